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
#include "styles/embedded/ComputedValues.h"
#include "styles/embedded/DocumentStyles.h"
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
    // The old x is read here, at construction, so build the command right before submitting it;
    // undo would overwrite an edit made in between.
    EmbedMoveShape(wxlunasvg::SVGElement* shape, std::string x)
        : m_shape(shape), m_x(std::move(x)), m_before(shape->getAttribute(PropertyID::X))
    {
    }
    void execute() override { m_shape->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::X, m_x); }
    void undo() override { m_shape->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::X, m_before); }
    void refresh() override {}

private:
    // Not owned. The shape belongs to the document, which must stay loaded for as long as the
    // command sits in a history.
    wxlunasvg::SVGElement* m_shape;
    std::string m_x;
    std::string m_before;
};

// One icon with what the embed needs around it: engine, editor host, history and the latest plan.
// Each constructor installs a host for its own document, so finish the work on one icon's history
// before building the next icon.
class EmbedHistoryIcon {
public:
    explicit EmbedHistoryIcon(const std::string& body)
    {
        // The result is kept for the test to assert, because a fatal gtest assertion cannot be
        // used in a constructor.
        loaded = document.LoadFromUtf8("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>" + body +
                                           "</svg>",
                                       wxString(), false);
        sw::InstallEditorHost(std::make_unique<style_test::ActiveDocumentHost>(document));
        sw::ForgetProvenSource();
    }
    ~EmbedHistoryIcon()
    {
        // This body runs before the members are destroyed, so the host is taken away while the
        // document it refers to still exists.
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
        // Preparing runs only when planning succeeded. If either fails, nothing is submitted and
        // the diagnostic tells why.
        if (!PlanGenerateStyles(document, plan, diagnostic, {}, {}) ||
            !PrepareGenerateStyles(document, plan, Names(), command, diagnostic, {}, {}))
            return false;
        // Submitting executes the command as well as recording it; the tests read the changed text
        // right afterwards.
        history.Submit(std::move(command));
        return true;
    }

    // Members are built in this order and destroyed in reverse. The engine is there before the
    // document loads and goes last, and the history drops its commands, with their pointers to
    // shapes, while the document is still alive.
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
    // Three shapes give two styles: #f00 and red are the same colour, so the two rects share
    // Style1, written as the first one spells it. The circle differs in fill and stroke and gets
    // Style2.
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
    // Only the position changes, which has no part in the fill being embedded, and the plan still
    // counts as stale. The shape has no x in the source, so the move adds one.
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
    // The move is the one step in the history; the refused embed added none.
    EXPECT_EQ(icon.history.UndoCount(), 1u);
}

// Gradients outside the definitions, nested groups and strokes: embedding
// keeps every reference, and undo gives the saved text back byte for byte.
TEST(EmbedStylesThroughHistory, GradientsAndGroupsKeepTheirReferencesAndUndoExactly)
{
    // Both rects use the same gradient, but a inherits a stroke from its group and d does not. The
    // gradient stands outside any defs element and has to survive under its id for both.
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

namespace {

// Parses both texts afresh and compares the rendered pictures, since embedding moves paint into
// classes and the texts differ. A text that does not parse counts as not alike, and the null
// checks come first because the comparison dereferences both.
bool DrawsAlike(const std::string& first, const std::string& second)
{
    const std::unique_ptr<wxlunasvg::Document> a = wxlunasvg::Document::loadFromData(first);
    const std::unique_ptr<wxlunasvg::Document> b = wxlunasvg::Document::loadFromData(second);
    return a && b && CompareRenderedIcons(*a, *b) == RenderComparison::Identical;
}

}  // namespace

// Clips, masks, patterns, markers, a filter primitive, text, use and an image: the
// definitions and what lies in them get no class, the text, use and image
// keep their own attributes (with the note saying so), and the styled icon
// draws as before, opens again, takes an edit and saves with that look.
TEST(EmbedStylesThroughHistory, RichContentKeepsItsLookThroughEmbedReopenEditAndSave)
{
    // The shapes inside the definitions carry paint of their own, so they stay without a class
    // because of where they are, not for lack of paint. The path named shape is drawn only through
    // the use element.
    const std::string rich =
        "<defs><clipPath id='c'><rect id='cr' width='12' height='12' fill='#123'/></clipPath>"
        "<mask id='m'><rect id='mr' width='24' height='24' fill='#fff'/></mask>"
        "<pattern id='p' width='4' height='4' patternUnits='userSpaceOnUse'><rect id='pr' width='2' height='2' "
        "fill='#333'/></pattern>"
        "<marker id='k' markerWidth='4' markerHeight='4' refX='2' refY='2'><circle id='kc' cx='2' cy='2' r='1' "
        "fill='#f00'/></marker>"
        "<filter id='f'><feGaussianBlur stdDeviation='0.5'/></filter>"
        "<path id='shape' d='M0 0h3v3z' fill='#0a0'/></defs>"
        "<g clip-path='url(#c)' transform='translate(1 1)'><rect id='a' width='10' height='10' fill='#0a0'/>"
        "<circle id='o' cx='5' cy='5' r='3' transform='scale(1.1)' fill='#fc0' stroke='#000' stroke-width='0.5'/>"
        "</g>"
        "<rect id='b' x='12' width='10' height='10' fill='url(#p)' mask='url(#m)'/>"
        "<path id='l' d='M2 20h10' stroke='#000' fill='none' marker-end='url(#k)'/>"
        "<text x='14' y='20' font-size='4' fill='#000'>Hi<tspan fill='#f00'>!</tspan></text>"
        "<use href='#shape' x='18' y='14'/>"
        "<image x='2' y='12' width='2' height='2' href='data:image/png;base64,"
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=='/>";
    EmbedHistoryIcon icon(rich);
    ASSERT_TRUE(icon.loaded);
    const std::string before = icon.document.GetSvgTextUtf8();
    ASSERT_TRUE(icon.EmbedThroughHistory()) << icon.diagnostic.message;
    ASSERT_FALSE(icon.plan.notes.empty());
    EXPECT_EQ(icon.plan.notes.back(),
              "Text, images and other unsupported element types keep their original local appearance. Styles are "
              "created for supported shapes and groups.");
    // a, o, b and l, nothing inside the definitions.
    EXPECT_EQ(icon.plan.elementCount, 4u);
    for (const char* inside : {"cr", "mr", "pr", "kc", "shape"})
        EXPECT_EQ(icon.document.GetElementModel()->getElementById(inside).element()->getAttribute(PropertyID::Class),
                  "")
            << inside;
    // Kept as text because the undo below takes the sheet out of the document; the reopened icon
    // is loaded from this copy.
    const std::string embedded = icon.document.GetSvgTextForSaveUtf8();
    EXPECT_TRUE(HasStyleSheet(icon.document));
    EXPECT_TRUE(DrawsAlike(before, embedded)) << embedded;
    for (const char* kept : {"clip-path=\"url(#c)\"", "mask=\"url(#m)\"", "marker-end=\"url(#k)\"",
                             "transform=\"scale(1.1)\"", "<feGaussianBlur", "<tspan",
                             "data:image/png;base64,"})
        EXPECT_NE(embedded.find(kept), std::string::npos) << kept << "\n" << embedded;

    icon.history.Undo();
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
    EXPECT_FALSE(HasStyleSheet(icon.document));

    // Opened as a file is opened, edited and saved.
    EmbedHistoryIcon reopened("");
    ASSERT_TRUE(reopened.document.LoadFromUtf8(embedded, wxString(), true));
    ASSERT_TRUE(HasStyleSheet(reopened.document));
    EXPECT_TRUE(DrawsAlike(before, reopened.document.GetSvgTextForSaveUtf8()));
    wxlunasvg::SVGElement* moved = reopened.document.GetElementModel()->getElementById("b").element();
    ASSERT_TRUE(moved);
    // Submitted before the next icon is built, because that constructor installs a host for its
    // own document.
    reopened.history.Submit(std::make_unique<EmbedMoveShape>(moved, "11"));
    const std::string edited = reopened.document.GetSvgTextForSaveUtf8();
    // The original source with b at x 11 instead of 12, and never embedded. The search text runs
    // from the rect's opening bracket to the quote after 12, which is 19 characters, so the tail
    // starts at the space before width.
    EmbedHistoryIcon expected(rich.substr(0, rich.find("<rect id='b' x='12'")) + "<rect id='b' x='11'" +
                              rich.substr(rich.find("<rect id='b' x='12'") + 19));
    ASSERT_TRUE(expected.loaded);
    // Moving b after embedding has to look the same as moving it in the plain source, with its
    // pattern and mask still applied.
    EXPECT_TRUE(DrawsAlike(expected.document.GetSvgTextUtf8(), edited)) << edited;
    qvSvgDocument saved;
    EXPECT_TRUE(saved.LoadFromUtf8(edited, wxString(), true));

}
