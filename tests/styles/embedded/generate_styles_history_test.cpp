// Embed Styles in Icon as the styles panel runs it: planned, prepared and
// submitted to the command history, where it is one undo step, and refused
// when an edit went through the history in between.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/history/CommandHistory.h"
#include "styles/embedded/GenerateStyles.h"
#include "styles/embedded/ImportMapping.h"
#include "support/ActiveDocumentHost.h"
#include "support/InstalledEngine.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using wxlunasvg::PropertyID;

namespace {

// Moves a shape as the canvas does, by writing its x.
class EmbedMoveShape : public sw::Command {
public:
    EmbedMoveShape(wxlunasvg::SVGElement* shape, std::string x)
        : m_shape(shape), m_x(std::move(x)), m_before(shape->getAttribute(PropertyID::X))
    {
    }
    void execute() override { m_shape->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::X, m_x); }
    void undo() override { m_shape->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::X, m_before); }
    void refresh() override {}

private:
    wxlunasvg::SVGElement* m_shape;
    std::string m_x;
    std::string m_before;
};

class EmbedHistoryIcon {
public:
    explicit EmbedHistoryIcon(const std::string& body)
    {
        loaded = document.LoadFromUtf8("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>" + body +
                                           "</svg>",
                                       wxString(), false);
        sw::InstallEditorHost(std::make_unique<style_test::ActiveDocumentHost>(document));
        sw::ForgetProvenSource();
    }
    ~EmbedHistoryIcon()
    {
        sw::InstallEditorHost(nullptr);
        sw::ForgetProvenSource();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const GeneratedStyle& style : plan.styles)
            names.push_back(style.name);
        return names;
    }
    // Plans with the default names, prepares and submits: one undo step.
    bool EmbedThroughHistory()
    {
        std::unique_ptr<sw::Command> command;
        if (!PlanGenerateStyles(document, plan, diagnostic, {}, {}) ||
            !PrepareGenerateStyles(document, plan, Names(), command, diagnostic, {}, {}))
            return false;
        history.Submit(std::move(command));
        return true;
    }

    style_test::InstalledEngine engine;
    qvSvgDocument document;
    sw::CommandHistory history;
    GenerateStylesPlan plan;
    Diagnostic diagnostic;
    bool loaded = false;
};

}  // namespace

TEST(EmbedStylesThroughHistory, TheEmbedIsOneStepThatUndoesAndRedoesExactly)
{
    EmbedHistoryIcon icon("<rect id='a' width='4' height='4' fill='#f00'/><rect id='b' x='5' width='4' height='4' "
                    "fill='red'/><circle cx='18' cy='4' r='3' fill='#00f' stroke='#000'/>");
    ASSERT_TRUE(icon.loaded);
    const std::string before = icon.document.GetSvgTextUtf8();
    ASSERT_TRUE(icon.EmbedThroughHistory()) << icon.diagnostic.message;
    ASSERT_EQ(icon.plan.styles.size(), 2u);
    EXPECT_EQ(icon.history.UndoCount(), 1u);
    const std::string after = icon.document.GetSvgTextUtf8();
    EXPECT_NE(after.find(".Style1 { fill: #f00; }"), std::string::npos) << after;
    EXPECT_NE(after.find(".Style2 { fill: #00f; stroke: #000; }"), std::string::npos) << after;
    EXPECT_TRUE(HasStyleSheet(icon.document));

    icon.history.Undo();
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
    EXPECT_FALSE(HasStyleSheet(icon.document));
    EXPECT_FALSE(icon.history.CanUndo());
    icon.history.Redo();
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), after);
    icon.history.Undo();
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
}

TEST(EmbedStylesThroughHistory, AShapeMovedAfterTheAnalysisMakesThePlanStale)
{
    EmbedHistoryIcon icon("<rect id='a' width='4' height='4' fill='#f00'/>");
    ASSERT_TRUE(icon.loaded);
    ASSERT_TRUE(PlanGenerateStyles(icon.document, icon.plan, icon.diagnostic, {}, {})) << icon.diagnostic.message;
    icon.history.Submit(
        std::make_unique<EmbedMoveShape>(icon.document.GetElementModel()->getElementById("a").element(), "6"));
    const std::string moved = icon.document.GetSvgTextUtf8();

    std::unique_ptr<sw::Command> command;
    EXPECT_FALSE(PrepareGenerateStyles(icon.document, icon.plan, icon.Names(), command, icon.diagnostic, {}, {}));
    EXPECT_FALSE(command);
    EXPECT_EQ(icon.diagnostic.code, "svg.styles.generate_stale");
    EXPECT_EQ(icon.diagnostic.message,
              "The icon changed after analysis. Run Embed Styles in Icon again to review its current appearance.");
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), moved);
    EXPECT_EQ(icon.history.UndoCount(), 1u);
}

// Gradients outside the definitions, nested groups and strokes: embedding
// keeps every reference, and undo gives the saved text back byte for byte.
TEST(EmbedStylesThroughHistory, GradientsAndGroupsKeepTheirReferencesAndUndoExactly)
{
    EmbedHistoryIcon icon(
        "<linearGradient id='g'><stop offset='0' stop-color='#0a0'/><stop offset='1' stop-color='#00a'/>"
        "</linearGradient>"
        "<g opacity='0.5'><g stroke='#000'><rect id='a' width='10' height='10' fill='url(#g)'/>"
        "<path id='l' d='M2 20h10' fill='none' stroke-width='2' stroke-linecap='round'/></g></g>"
        "<rect id='d' x='20' y='20' width='2' height='2' fill='url(#g)'/>");
    ASSERT_TRUE(icon.loaded);
    const std::string before = icon.document.GetSvgTextUtf8();
    ASSERT_TRUE(icon.EmbedThroughHistory()) << icon.diagnostic.message;
    EXPECT_EQ(icon.history.UndoCount(), 1u);
    const std::string after = icon.document.GetSvgTextUtf8();
    EXPECT_NE(after.find("url(#g)"), std::string::npos) << after;
    EXPECT_NE(after.find("<linearGradient"), std::string::npos) << after;

    icon.history.Undo();
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
    icon.history.Redo();
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), after);
    icon.history.Undo();
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
}

// Clips, masks, patterns, markers, text, use and images cannot be kept by a
// styled icon (it would neither reconcile after an edit nor open again), so
// the analysis refuses before any name is offered, and nothing changes.
TEST(EmbedStylesThroughHistory, ResourcesTheAutomaticSheetCannotKeepLeaveTheIconAsItWas)
{
    EmbedHistoryIcon icon(
        "<defs><clipPath id='c'><rect width='12' height='12'/></clipPath>"
        "<mask id='m'><rect width='24' height='24' fill='#fff'/></mask>"
        "<pattern id='p' width='4' height='4' patternUnits='userSpaceOnUse'><rect width='2' height='2' fill='#333'/>"
        "</pattern>"
        "<marker id='k' markerWidth='4' markerHeight='4' refX='2' refY='2'><circle cx='2' cy='2' r='1' fill='#f00'/>"
        "</marker>"
        "<path id='shape' d='M0 0h3v3z'/></defs>"
        "<g clip-path='url(#c)'><rect id='a' width='10' height='10' fill='#0a0'/></g>"
        "<rect id='b' x='12' width='10' height='10' fill='url(#p)' mask='url(#m)'/>"
        "<path id='l' d='M2 20h10' stroke='#000' fill='none' marker-end='url(#k)'/>"
        "<text x='14' y='20' font-size='4' fill='#000'>Hi</text>"
        "<use href='#shape' x='18' y='14' fill='#f00'/>"
        "<image x='2' y='12' width='2' height='2' href='data:image/png;base64,"
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=='/>");
    ASSERT_TRUE(icon.loaded);
    const std::string before = icon.document.GetSvgTextUtf8();
    EXPECT_FALSE(PlanGenerateStyles(icon.document, icon.plan, icon.diagnostic, {}, {}));
    EXPECT_EQ(icon.diagnostic.code, "svg.styles.unsupported_content");
    EXPECT_FALSE(icon.plan.snapshot);
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
    EXPECT_EQ(icon.history.UndoCount(), 0u);
    EXPECT_FALSE(HasStyleSheet(icon.document));
}
