/*
 * Exercises the undoable commands that change an icon's size, id, title, description and aspect
 * ratio. Each test loads the same small icon, lets the document prepare a command into a
 * unique_ptr, then executes or undoes it and reads the document back. A true result with a null
 * command means that the request was valid but changes nothing; false means that no command could
 * be prepared, with the reason in the error string. A prepared command is bound to the document it
 * was prepared for and refuses to run once the state it relies on has changed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"

using namespace sw;

namespace {

// Has a viewBox but no width or height, so both size texts start empty and an explicit size has to
// come from the viewBox: 32 by 32.
const char kIcon[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"icon\" viewBox=\"0 0 32 32\"><rect width=\"8\" "
                     "height=\"8\"/></svg>";

// Turns a refusal into its message so that tests can compare it. An empty string means that the
// command ran; exceptions other than std::runtime_error pass through and fail the test.
std::string ErrorOf(Command& command)
{
    try {
        command.execute();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(QvDocumentProperties, ExplicitSizeOffAndOnKeepsTheTexts)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kIcon), wxString(), true));
    std::unique_ptr<Command> command;
    wxString error;
    ASSERT_TRUE(doc.PrepareExplicitDimensionsCommand(true, command, &error, {}));
    EXPECT_EQ(command, nullptr);  // nothing to remove

    ASSERT_TRUE(doc.PrepareExplicitDimensionsCommand(false, command, &error, {}));
    ASSERT_NE(command, nullptr);
    command->execute();
    EXPECT_EQ(doc.GetWidthText(), "32");
    EXPECT_EQ(doc.GetHeightText(), "32");
    EXPECT_TRUE(doc.GetSvgText().Contains(wxS("width=\"32\"")));

    std::unique_ptr<Command> off;
    // Prepared only after the previous command ran, because whether there is anything to remove is
    // decided against the state at preparation.
    ASSERT_TRUE(doc.PrepareExplicitDimensionsCommand(true, off, &error, {}));
    off->execute();
    EXPECT_EQ(doc.GetWidthText(), "");
    std::unique_ptr<Command> on;
    ASSERT_TRUE(doc.PrepareExplicitDimensionsCommand(false, on, &error, {}));
    on->execute();
    EXPECT_EQ(doc.GetWidthText(), "32");
    on->undo();
    EXPECT_EQ(doc.GetWidthText(), "");
    on->execute();  // redo skips the comparison
    EXPECT_EQ(doc.GetHeightText(), "32");
}

TEST(QvDocumentProperties, RequestsThatChangeNothingPrepareNoCommand)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kIcon), wxString(), true));
    std::unique_ptr<Command> command;
    // The order is width, height, id, title, description, preserveAspectRatio. The padded " icon "
    // counts as the current id, so blanks around a value are no change.
    const wxString same[6] = {wxS(""), wxS(""), wxS(" icon "), wxS(""), wxS(""), wxS("")};
    ASSERT_TRUE(doc.PrepareIconPropertiesCommand(same, command, nullptr, {}));
    EXPECT_EQ(command, nullptr);

    const wxString changed[6] = {wxS(" 48 "), wxS("48"), wxS(" new-id "), wxS("T"), wxS("D"), wxS("xMinYMin slice")};
    ASSERT_TRUE(doc.PrepareIconPropertiesCommand(changed, command, nullptr, {}));
    ASSERT_NE(command, nullptr);
    command->execute();
    EXPECT_EQ(doc.GetWidthText(), "48");
    EXPECT_EQ(doc.GetRootId(), "new-id");
    EXPECT_EQ(doc.GetTitle(), "T");
    EXPECT_EQ(doc.GetPreserveAspectRatio(), "xMinYMin slice");
    // Looking up an element by id must follow the rename, here and again after the undo.
    EXPECT_FALSE(doc.GetElementModel()->getElementById("new-id").isNull());
    command->undo();
    EXPECT_EQ(doc.GetRootId(), "icon");
    EXPECT_EQ(doc.GetTitle(), "");
    EXPECT_EQ(doc.GetPreserveAspectRatio(), "");
    EXPECT_FALSE(doc.GetElementModel()->getElementById("icon").isNull());

    // Clearing preserveAspectRatio removes the attribute.
    command->execute();
    const wxString cleared[6] = {wxS("48"), wxS("48"), wxS("new-id"), wxS("T"), wxS("D"), wxS("")};
    std::unique_ptr<Command> clear;
    ASSERT_TRUE(doc.PrepareIconPropertiesCommand(cleared, clear, nullptr, {}));
    clear->execute();
    // The getter returns an empty text after the undo above too, so the element itself is asked
    // whether the attribute is gone.
    EXPECT_FALSE(doc.GetElementModel()->rootElement()->hasAttribute(wxlunasvg::PropertyID::PreserveAspectRatio));
}

TEST(QvDocumentProperties, CommandsRefuseAChangedDocument)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kIcon), wxString(), true));
    const wxString request[6] = {wxS(""), wxS(""), wxS("icon"), wxS("Title"), wxS(""), wxS("")};
    std::unique_ptr<Command> first;
    ASSERT_TRUE(doc.PrepareIconPropertiesCommand(request, first, nullptr, {}));
    // The same bytes are loaded again, so it is the reload itself, not a difference in content,
    // that makes the command stale.
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kIcon), wxString(), true));
    EXPECT_EQ(ErrorOf(*first), "The SVG document changed after preparing the responsive command.");

    // A title changed by another command between preparation and execution.
    std::unique_ptr<Command> full, sizeOnly, other;
    ASSERT_TRUE(doc.PrepareIconPropertiesCommand(request, full, nullptr, {}));
    ASSERT_TRUE(doc.PrepareExplicitDimensionsCommand(false, sizeOnly, nullptr, {}));
    const wxString otherTitle[6] = {wxS(""), wxS(""), wxS("icon"), wxS("Other"), wxS(""), wxS("")};
    // All three commands are prepared against the same state. Running this one changes the title,
    // which stops the full properties command but not the size command, as that one does not
    // depend on the title.
    ASSERT_TRUE(doc.PrepareIconPropertiesCommand(otherTitle, other, nullptr, {}));
    other->execute();
    EXPECT_EQ(ErrorOf(*full), "The icon's properties changed after preparing the command.");
    EXPECT_EQ(ErrorOf(*sizeOnly), "");
    EXPECT_EQ(doc.GetTitle(), "Other");

    qvSvgDocument empty;
    wxString error;
    std::unique_ptr<Command> none;
    EXPECT_FALSE(empty.PrepareIconPropertiesCommand(request, none, &error, {}));
    EXPECT_EQ(error, "No SVG icon is open.");
}

}  // namespace
