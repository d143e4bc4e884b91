/*
 * Runs the undoable command that swaps a document's style model, the attribute lists of given
 * elements and, if asked, the root colour. Each test builds a small icon, hands the new state to
 * the command, and compares the document after execute and after undo. Undo has to restore the
 * earlier state exactly, including the order and level of attributes.
 */
#include <gtest/gtest.h>

#include "styles/embedded/StyleEditCommand.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Property.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;

namespace {

struct Fixture {
    qvSvgDocument document;
    wxlunasvg::SVGElement* path = nullptr;

    Fixture()
    {
        EXPECT_TRUE(document.LoadFromUtf8("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8' color='red'>"
                                          "<path class='a' fill='red' stroke='blue' d='M0 0h4v4z'/></svg>",
                                          wxString(), false));
        // The icon has a single path, so the loop needs no early exit. The pointer belongs to the
        // document and is valid only as long as the fixture.
        for (wxlunasvg::SVGElement* element : document.GetElements())
            if (element->id() == wxlunasvg::ElementID::Path)
                path = element;
        EXPECT_NE(path, nullptr);
    }

    // Writes id, specificity and value of the attributes in list order, so a change of level or
    // order shows up even where the values are equal.
    std::string Describe() const
    {
        std::string text;
        for (const wxlunasvg::AttributeEntry& entry : path->attributes())
            text += std::to_string(static_cast<int>(entry.id)) + "@" + std::to_string(entry.specificity) + "=" +
                    entry.value + ";";
        return text;
    }
};

}  // namespace

TEST(StyleEditCommand, ExchangesModelAttributesAndRootColourExactly)
{
    Fixture f;
    const std::string before = f.Describe();
    const auto oldStyles = f.document.GetEmbeddedStyles();
    const std::string oldColour = f.document.GetRootColorText();

    auto styles = std::make_shared<DocumentStyles>();
    styles->sheetEnabled = true;
    // The list replaces the path's attributes as a whole. It names no stroke, so the path must
    // have none after execute, although it was loaded with a blue one.
    wxlunasvg::AttributeList list = {{wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, "blue"},
                                     {wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Class, "b"}};
    std::vector<ElementAttributes> attributes;
    attributes.emplace_back(f.path, list);
    int refreshed = 0;
    // The final true lets the command set the root colour; with false, as in the next test, the
    // colour passed in is ignored.
    auto command = MakeEditCommand(f.document, styles, std::move(attributes), "green", [&] { ++refreshed; }, true);

    command->undo();  // before execute: nothing
    EXPECT_EQ(f.Describe(), before);
    // The second round shows that execute works again after an undo. The doubled execute matters
    // because a plain second exchange would put the old state back.
    for (int round = 0; round < 2; ++round) {
        command->execute();
        command->execute();  // a second execute changes nothing
        EXPECT_EQ(f.document.GetEmbeddedStyles(), styles);
        EXPECT_EQ(f.path->getAttribute(wxlunasvg::PropertyID::Fill), "blue");
        EXPECT_EQ(f.path->getAttribute(wxlunasvg::PropertyID::Class), "b");
        EXPECT_FALSE(f.path->hasAttribute(wxlunasvg::PropertyID::Stroke));
        EXPECT_EQ(f.document.GetRootColorText(), "green");
        // Only the new styles may be registered for the model, so the replaced ones must not
        // linger in the list.
        EXPECT_EQ(RegisteredDocumentStyles(f.document.GetElementModel()),
                  (std::vector<std::shared_ptr<DocumentStyles>>{styles}));
        command->undo();
        EXPECT_EQ(f.Describe(), before);
        EXPECT_EQ(f.document.GetEmbeddedStyles(), oldStyles);
        EXPECT_EQ(f.document.GetRootColorText(), oldColour);
    }
    command->refresh();
    EXPECT_EQ(refreshed, 1);
}

TEST(StyleEditCommand, WithoutPresentationTheRootColourStays)
{
    Fixture f;
    const std::string colour = f.document.GetRootColorText();
    auto styles = std::make_shared<DocumentStyles>();
    auto command = MakeEditCommand(f.document, styles, {}, "green", {}, false);
    command->execute();
    EXPECT_EQ(f.document.GetRootColorText(), colour);
    EXPECT_EQ(f.document.GetEmbeddedStyles(), styles);
    command->refresh();  // no callback: nothing happens
    command->undo();
    // The icon was loaded without a sheet, so undo has to bring back a null style model and not an
    // empty one.
    EXPECT_EQ(f.document.GetEmbeddedStyles(), nullptr);
}
