/*
 * Runs the command that adds a drawn shape against small icons built from text, and checks where
 * the new element lands, which attributes it gets and what undo and redo leave. A test fills an
 * attribute snapshot, sometimes with a drawing context beside it, executes the command and then
 * reads the document tree directly. The helpers look at parent and child links, so they show
 * whether an element is in the tree, not just whether it exists. The last test replaces the
 * process-wide editor host with a probe and has to put the old one back at its end.
 */
#include <gtest/gtest.h>

#include "commands/AddElementCommand.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/document/DocumentGradients.h"
#include "svg/model/StructureElements.h"

using namespace sw;

using namespace geometry_fixtures;
using wxlunasvg::ElementID;

namespace {

// Counts calls by kind in one number: a null path adds 1, a real path adds 100. A total of 1
// therefore proves a single clearing call and no call that set a path.
class AddElementProbeHost : public sw::EditorHost {
public:
    int tool = 0;
    int penCleared = 0;
    int ActiveToolId() const override { return tool; }
    void SetPenWorkingPath(const EditablePath* path) override { penCleared += path ? 100 : 1; }
};

ElementAttributeSnapshot DrawnRect()
{
    ElementAttributeSnapshot spec;
    spec.x = 10, spec.y = 10, spec.width = 20, spec.height = 10;
    spec.ApplyDrawingDefaults();
    return spec;
}

// Compares pointers and never reads through the node, so it can be asked about an element that
// undo has taken out of the tree.
bool AddedIsChildOf(const wxlunasvg::SVGElement* parent, const wxlunasvg::SVGNode* node)
{
    for (const wxlunasvg::SVGNode* child : parent->children())
        if (child == node)
            return true;
    return false;
}

std::string LastChildName(const wxlunasvg::SVGElement* parent)
{
    const wxlunasvg::SVGNode* last = parent->lastChild();
    return last && last->isElement()
               ? std::string(wxlunasvg::elementNameFromId(static_cast<const wxlunasvg::SVGElement*>(last)->id()))
               : std::string();
}

TEST(AddElement, PlacedBesideTheSelectionAndKeptAcrossUndoRedo)
{
    struct Case {
        const char* anchor;
        const char* expectedOrder;
    };
    // A group as anchor takes the new element inside, so the root's order stays "g r2" and so on;
    // a shape gets it directly behind; no anchor puts it at the root's end.
    const Case cases[] = {{"g", "g r2"}, {"r1", "r1 ? g r2"}, {nullptr, "r1 g r2 ?"}};
    for (const Case& c : cases) {
        auto document = LoadIcon("<rect id=\"r1\"/><g id=\"g\"><rect id=\"in\"/></g><rect id=\"r2\"/>");
        wxlunasvg::SVGElement* anchor = c.anchor ? ById(*document, c.anchor) : nullptr;
        sw::AddElementCommand command(ElementID::Rect, DrawnRect(), document.get(), anchor);
        command.execute();
        wxlunasvg::SVGElement* made = command.Element();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->id(), ElementID::Path);
        EXPECT_TRUE(command.Converted());
        EXPECT_FALSE(made->getAttribute("d").empty());
        const std::uint32_t serial = command.Serial();
        if (anchor && anchor->id() == ElementID::G) {
            EXPECT_EQ(anchor->lastChild(), made);
        } else {
            // The mark makes the new element's position readable in the id list: with r1 as anchor
            // the root reads "r1 ? g r2".
            made->setAttribute("id", "?");
            EXPECT_EQ(ChildIds(document->rootElement()), c.expectedOrder);
        }
        // Read before the undo, since the detached element can no longer be asked for the parent
        // it had.
        wxlunasvg::SVGElement* parent = made->parentElement();
        command.undo();
        EXPECT_FALSE(AddedIsChildOf(parent, made));
        // After undo the command answers with the anchor's serial, or 0 without an anchor, so the
        // former selection can be restored.
        EXPECT_EQ(command.Serial(), anchor ? static_cast<std::uint32_t>(anchor->serial()) : 0u);
        command.execute();
        // Redo must put back the same object under the same serial, not build a second one; later
        // commands may refer to it by either.
        EXPECT_EQ(command.Element(), made);
        EXPECT_EQ(command.Serial(), serial);
        EXPECT_TRUE(AddedIsChildOf(parent, made));
    }
}

TEST(AddElement, ShapeKindKeptWhenDrawingAsPathIsOff)
{
    auto document = LoadIcon("");
    sw::ElementAttributeSnapshot spec;
    spec.cx = 5, spec.cy = 5, spec.rx = 3, spec.ry = 2;
    spec.ApplyDrawingDefaults();
    sw::DrawingContext context;
    // With the default context the rect of the first test became a path; turning this off keeps
    // the element kind that was asked for.
    context.newDrawingAsPath = false;
    sw::AddElementCommand command(ElementID::Ellipse, spec, document.get(), nullptr, context);
    command.execute();
    EXPECT_EQ(LastChildName(document->rootElement()), "ellipse");
}

TEST(AddElement, LineGetsAVisibleStrokeAndNoFill)
{
    auto document = LoadIcon("");
    sw::ElementAttributeSnapshot spec;
    spec.x1 = 0, spec.y1 = 0, spec.x2 = 10, spec.y2 = 10;
    spec.stroke.clear();
    spec.strokeWidth.clear();
    spec.strokeLinecap.clear();
    sw::DrawingContext context;
    // An invisible pen, colour none and width 0, would leave a line that cannot be seen. The
    // command falls back to "#000000" and width 1, while the cap index 1 is still honoured as
    // "round".
    context.strokeColour = sw::Colour(0, 0, 0, 0);
    context.strokeWidth = 0.f;
    context.lineCap = 1;
    context.newDrawingAsPath = false;
    sw::AddElementCommand command(ElementID::Line, spec, document.get(), nullptr, context);
    command.execute();
    wxlunasvg::SVGElement* line = command.Element();
    EXPECT_EQ(line->getAttribute("stroke"), "#000000");
    EXPECT_EQ(line->getAttribute("stroke-width"), "1");
    EXPECT_EQ(line->getAttribute("stroke-linecap"), "round");
    EXPECT_EQ(line->getAttribute("fill"), "none");
}

TEST(AddElement, DrawingGradientGetsAFreeIdAndUndoRemovesIt)
{
    // The id is held by a plain rect, not by a gradient, and still counts as taken, so the new
    // gradient becomes SVGID_2_.
    auto document = LoadIcon("<rect id=\"SVGID_1_\"/>");
    sw::DrawingContext context;
    // This zero-alpha colour is a marker, not a paint: it makes the command fill with a gradient
    // and write its definition.
    context.fillColour = sw::Colour(1, 2, 0, 0);
    sw::AddElementCommand command(ElementID::Rect, DrawnRect(), document.get(), nullptr, context);
    command.execute();
    EXPECT_EQ(command.Element()->getAttribute("fill"), "url(#SVGID_2_)");
    EXPECT_EQ(swsvg::CaptureGradientDefinitions(document.get()).size(), 1u);
    command.undo();
    EXPECT_TRUE(swsvg::CaptureGradientDefinitions(document.get()).empty());
}

TEST(AddElement, UndoEndsThePenDrawing)
{
    auto previous = sw::InstallEditorHost(std::make_unique<AddElementProbeHost>());
    auto& host = static_cast<AddElementProbeHost&>(sw::CurrentEditorHost());
    auto document = LoadIcon("");
    sw::ElementAttributeSnapshot spec;
    spec.d = "M0 0L5 5";
    spec.ApplyDrawingDefaults();
    // Tool 0 comes first and must add nothing to the count; the undo under the pen tool adds the
    // single 1.
    for (int tool : {0, sw::kPenToolId}) {
        host.tool = tool;
        sw::AddElementCommand command(ElementID::Path, spec, document.get(), nullptr);
        command.execute();
        command.undo();
    }
    EXPECT_EQ(host.penCleared, 1);
    sw::InstallEditorHost(std::move(previous));
}

}  // namespace
