// The whole-icon style rewrites as the window submits them: each prepared
// command goes through the command history, whose automatic-style wrapper
// runs around it, and every step undoes to the exact text before it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/AddElementCommand.h"
#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/history/CommandHistory.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/EnableStyleSheet.h"
#include "styles/embedded/GenerateStyles.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/RemoveStyles.h"
#include "support/ActiveDocumentHost.h"
#include "support/InstalledEngine.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;

namespace {

// Holds an icon with the editor host and history it needs for commands. The constructor cannot use
// a fatal assertion, so it records the load result and each test asserts it first.
class RewrittenIcon {
public:
    explicit RewrittenIcon(const std::string& body)
    {
        loaded = document.LoadFromUtf8("<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' "
                                       "viewBox='0 0 24 24'>" +
                                           body + "</svg>",
                                       wxString(), false);
        sw::InstallEditorHost(std::make_unique<style_test::ActiveDocumentHost>(document));
        // Called here and again in the destructor, so that what it forgets does not pass from one
        // icon to the next.
        sw::ForgetProvenSource();
    }
    ~RewrittenIcon()
    {
        // A destructor body runs before the members are destroyed, so the host built on this
        // document is taken down while the document still exists.
        sw::InstallEditorHost(nullptr);
        sw::ForgetProvenSource();
    }
    std::string Text() const { return document.GetSvgTextUtf8(); }
    std::shared_ptr<DocumentStyles> Styles() const
    {
        return std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    }
    // A rectangle drawn as the rectangle tool adds it.
    wxlunasvg::SVGElement* Draw(float x, const std::string& fill)
    {
        sw::ElementAttributeSnapshot spec;
        spec.x = x, spec.y = 1, spec.width = 4, spec.height = 4;
        spec.ApplyDrawingDefaults();
        // Set after the drawing defaults, so that the caller's colour is the one that stands.
        spec.fill = fill;
        auto command =
            std::make_unique<sw::AddElementCommand>(ElementID::Rect, spec, document.GetElementModel(), nullptr);
        // The history takes the command over, so the plain pointer is fetched before the move. It
        // is good only while the history keeps that command.
        sw::AddElementCommand* added = command.get();
        history.Submit(std::move(command));
        return added->Element();
    }

    // Members are destroyed in reverse order: the history with its commands goes first, then the
    // document those commands work on, and the engine last.
    style_test::InstalledEngine engine;
    qvSvgDocument document;
    sw::CommandHistory history;
    bool loaded = false;
};

}  // namespace

TEST(StyleRewritesThroughHistory, EnableDrawAndRemoveEachUndoToTheTextBefore)
{
    RewrittenIcon icon("");
    ASSERT_TRUE(icon.loaded);
    // Collects the text after each stage: index 0 the loaded icon, 1 the enabled empty sheet, 2
    // both drawings. The undo steps below are compared with these.
    std::vector<std::string> texts = {icon.Text()};

    std::unique_ptr<sw::Command> command;
    Diagnostic diagnostic;
    ASSERT_TRUE(PrepareEnableEmptyStyleSheet(icon.document, command, diagnostic, {})) << diagnostic.message;
    ASSERT_TRUE(command);
    icon.history.Submit(std::move(command));
    texts.push_back(icon.Text());
    EXPECT_NE(texts.back().find("<style type=\"text/css\"/>"), std::string::npos) << texts.back();

    // Drawing on the enabled sheet lands in rules.
    wxlunasvg::SVGElement* first = icon.Draw(1, "#f00");
    wxlunasvg::SVGElement* second = icon.Draw(8, "#f00");
    // Both rectangles have the same fill and the same defaults, so the second must reuse the first
    // one's class instead of getting a new one.
    EXPECT_EQ(first->getAttribute(PropertyID::Class), "Style1");
    EXPECT_EQ(second->getAttribute(PropertyID::Class), "Style1");
    texts.push_back(icon.Text());
    EXPECT_NE(texts.back().find(".Style1 { fill: #f00;"), std::string::npos) << texts.back();

    std::size_t count = 0;
    ASSERT_TRUE(PrepareRemoveEmbeddedStyles(icon.document, command, count, diagnostic, {}, {}, {}))
        << diagnostic.message;
    ASSERT_TRUE(command);
    // The count is 2 although both rectangles carry the one class Style1.
    EXPECT_EQ(count, 2u);
    icon.history.Submit(std::move(command));
    const std::string removed = icon.Text();
    EXPECT_EQ(removed.find("<style"), std::string::npos) << removed;
    EXPECT_EQ(removed.find("class="), std::string::npos) << removed;
    // With the sheet and the class attributes gone, this text can only come from the rectangles,
    // so the look has moved onto the elements themselves.
    EXPECT_NE(removed.find("fill: #f00;"), std::string::npos) << removed;
    EXPECT_FALSE(HasStyleSheet(icon.document));

    // Undo walks back through the same texts: remove, the two drawings, enable.
    icon.history.Undo();
    EXPECT_EQ(icon.Text(), texts[2]);
    // Each drawing was submitted as a step of its own, so it takes two undos to get back to the
    // empty sheet; the text between them was not recorded.
    icon.history.Undo();
    icon.history.Undo();
    EXPECT_EQ(icon.Text(), texts[1]);
    icon.history.Undo();
    EXPECT_EQ(icon.Text(), texts[0]);
    EXPECT_FALSE(HasStyleSheet(icon.document));
    // Redo runs through all four steps from the loaded icon and must end in the same text as the
    // first pass.
    while (icon.history.CanRedo())
        icon.history.Redo();
    EXPECT_EQ(icon.Text(), removed);
}

TEST(StyleRewritesThroughHistory, EmbedThenRemoveGivesBackAnIconThatLooksTheSame)
{
    // The two rectangles spell one colour as #f00 and red and differ in position and id, yet they
    // must share a style. With the group's opacity and the circle that makes three styles.
    RewrittenIcon icon("<g id='g' opacity='0.5'><rect id='a' width='4' height='4' fill='#f00' stroke='#000'/>"
                       "<rect id='b' x='6' width='4' height='4' fill='red' stroke='#000'/></g>"
                       "<circle cx='18' cy='6' r='3' fill='#00f'/>");
    ASSERT_TRUE(icon.loaded);
    const std::string original = icon.Text();

    GenerateStylesPlan plan;
    Diagnostic diagnostic;
    ASSERT_TRUE(PlanGenerateStyles(icon.document, plan, diagnostic, {}, {})) << diagnostic.message;
    // The plan's own names are passed back unchanged, one for each planned style and in the same
    // order.
    std::vector<std::string> names;
    for (const GeneratedStyle& style : plan.styles)
        names.push_back(style.name);
    EXPECT_EQ(names.size(), 3u) << "the group, the two rectangles of one look, the circle";
    std::unique_ptr<sw::Command> command;
    ASSERT_TRUE(PrepareGenerateStyles(icon.document, plan, names, command, diagnostic, {}, {}))
        << diagnostic.message;
    icon.history.Submit(std::move(command));
    const std::string embedded = icon.Text();

    std::size_t count = 0;
    ASSERT_TRUE(PrepareRemoveEmbeddedStyles(icon.document, command, count, diagnostic, {}, {}, {}))
        << diagnostic.message;
    // Submitting moved the earlier command out of this pointer, so the check shows that the
    // removal really supplied a new one.
    ASSERT_TRUE(command);
    icon.history.Submit(std::move(command));
    const std::string removed = icon.Text();
    EXPECT_EQ(removed.find("<style"), std::string::npos) << removed;
    // The removal is proved to look like the embedded icon, which was proved
    // to look like the original; check the ends against each other too.
    EXPECT_TRUE(CheckRemovalRendering(original, removed, 5, diagnostic)) << diagnostic.message;

    // The first undo restores the embedded form, the second the loaded text. Both are compared as
    // exact text, which is stricter than the rendering check above.
    icon.history.Undo();
    EXPECT_EQ(icon.Text(), embedded);
    icon.history.Undo();
    EXPECT_EQ(icon.Text(), original);
}
