// Editing the selection from the main window: the swatches' no-change test,
// the property edits from the bar and the C key, the fill rule of compound
// paths (one step, rolled back when a command throws), undo and redo from the
// menu and the bridge, Duplicate, and Delete, Rename and Select All.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include "commands/OutlineCommands.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/SimpleElementCommands.h"
#include "commands/history/CommandHistory.h"
#include "common/paint/ColorText.h"
#include "app/languages/InterfaceLanguages.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controlbar/ControlBarEvents.h"
#include "commands/RotateCommands.h"
#include "commands/TreeIndex.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/selection/support/HeldPathWorker.h"
#include "editor/dialogs/PathDialogs.h"
#include "editor/dialogs/ProgressDialogs.h"
#include "editor/dialogs/TransformDialogs.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "styles/embedded/StyleReaders.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/ThemedEntries.h"
#include "ui/support/RealInput.h"

namespace {

using selection_test_support::HeldPathWorker;
using selection_test_support::PressCancel;
using selection_test_support::ProgressWatch;
using selection_test_support::ShownProgressWindow;

// One icon serves the tests of the base fixture, and its shapes differ in ways they rely on. Red
// is written four ways: r1 and r2 as six digits in different letter case, r3 as a name, r4 as
// three digits. The group g1 has its own green fill over its red children. c1 and c2 have two
// subpaths, a 10 x 10 square with a 6 x 6 one inside, while s1 has one. Nine elements lie directly
// under the root, a number the Ctrl+A test checks, so a new top-level shape changes that test.
constexpr char kSelectionEditIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
    "<g id=\"g1\" fill=\"#00ff00\" opacity=\"0.5\"><rect id=\"r1\" x=\"1\" y=\"1\" width=\"4\" height=\"4\" fill=\"#ff0000\"/>"
    "<rect id=\"r2\" x=\"6\" y=\"1\" width=\"4\" height=\"4\" fill=\"#FF0000\"/></g>"
    "<rect id=\"r3\" x=\"11\" y=\"1\" width=\"4\" height=\"4\" fill=\"red\"/>"
    "<rect id=\"r4\" x=\"16\" y=\"1\" width=\"4\" height=\"4\" fill=\"#f00\"/>"
    "<rect id=\"sq\" x=\"21\" y=\"1\" width=\"4\" height=\"4\" stroke=\"#000000\" stroke-linecap=\"square\"/>"
    "<g id=\"empty\"/>"
    "<path id=\"c1\" d=\"M2 10H12V20H2Z M4 12H10V18H4Z\"/>"
    "<path id=\"c2\" d=\"M20 10H30V20H20Z M22 12H28V18H22Z\"/>"
    "<path id=\"s1\" d=\"M2 24H12V34H2Z\"/>"
    "<path id=\"open\" d=\"M20 24L30 24L30 34L20 34\" fill=\"none\" stroke=\"#000000\"/>"
    "</svg>";

// Opens a real main window on an icon and gives the tests short ways to select, read attributes,
// count undo steps and press keys. A test typically selects by id, runs a command and compares
// Steps() and Attr() with what it expects. The drawing options and the canvas selection are
// reached through global accessors and outlive a window, so set-up and tear-down put them back.
class SelectionEditTest : public frame_test::MainFrameFixture {
protected:
    // The options are reset before the window opens, so a default left by an earlier test in the
    // same process can't reach this window's controls.
    void SetUp() override
    {
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        WriteIconFile("sw-selection-edit-", kSelectionEditIcon);
        // A fatal assertion inside a helper returns from that helper alone. The wrapper carries
        // the failure up here, so set-up stops instead of going on without a window.
        ASSERT_NO_FATAL_FAILURE(OpenFrame(1100, 700));
    }
    // The canvas selection is made of raw element pointers and the point keys are built from
    // element serials. Both are emptied before the base tear-down, so neither refers to this
    // icon's elements afterwards.
    void TearDown() override
    {
        sw::ReplaceCanvasSelection({});
        sw::GetEditorSelection().selectedPointKeys.clear();
        MainFrameFixture::TearDown();
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
    }
    // Looks the element up anew on each call and gives null when no element has the id; the delete
    // and union tests rely on that null. Don't keep the pointer across a command or an undo:
    // converting a rectangle to a path, for example, puts an element of another type under the
    // same id.
    wxlunasvg::SVGElement* ById(const char* id)
    {
        return frame->ActiveDocument()->GetElementModel()->getElementById(id).element();
    }
    // An absent attribute reads as the empty string, so comparing with "" means "not there". The
    // id must exist, which is why tests that may lose an element assert ById() first.
    std::string Attr(const char* id, const char* name) { return wxlunasvg::Element(ById(id)).getAttribute(name); }
    // Selects through the layers list, then refreshes the selection info that commands and menu
    // states are checked against. The order of the ids is not the order of the selection: the list
    // holds the frontmost element first, so Select({"b1", "b2", "b3"}) still makes b1, the
    // bottom-most, the last selected.
    void Select(std::initializer_list<const char*> ids)
    {
        std::vector<wxlunasvg::SVGElement*> elements;
        for (const char* id : ids)
            elements.push_back(ById(id));
        frame->Layers().List()->DeselectAll();
        frame->Layers().List()->SelectElements(elements);
        frame->RefreshSelectionInfo();
    }
    // Counts the undo steps of the window's own history. Tests that make several edits compare it
    // with an earlier reading, since the count carries on from whatever they did before.
    std::size_t Steps() { return frame->Tools().History().UndoCount(); }
    // Opening spreads a style attribute into attributes; one written
    // afterwards stays as it is.
    void GiveC1AStyle() { ById("c1")->setAttribute("style", "fill:red;fill-rule:nonzero"); }
    // Asks the window for a menu item's check mark by sending the update event a menu would send.
    // GetSetChecked() is true only if a handler called Check(), so the result is false both for an
    // unchecked item and for an id that nothing answered.
    bool Checked(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return event.GetSetChecked() && event.GetChecked();
    }
    // Sends real key presses to the window, so shortcuts take the same way as a user's. The canvas
    // gets the focus first, and pending events are drained before the key goes out, so it doesn't
    // land in the control focused before. It returns void because ASSERT_TRUE needs that; callers
    // wrap it in ASSERT_NO_FATAL_FAILURE to stop with it.
    void Keys(const char* keys)
    {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        frame->GetCanvas()->SetFocus();
        real_input::Drain();
        real_input::Key(keys);
    }
};

// Calls the comparison directly with element lists, without a selection or a swatch. It compares
// text, not colour: "red" and "#f00" look the same as "#ff0000" yet count as different, so a
// swatch would still rewrite them to one form.
TEST_F(SelectionEditTest, PaintEqualsOnlyForTheSameSixDigitColourEverywhere)
{
    const sw::Colour red(255, 0, 0);
    const struct {
        std::vector<const char*> ids;
        sw::Colour colour;
        bool equal;
    } cases[] = {
        {{"r1", "r2"}, red, true},                        // either letter case
        {{"g1"}, red, true},                              // the group's shapes, not the group
        {{"r1", "r3"}, red, false},                       // a colour name differs
        {{"r1", "r4"}, red, false},                       // so does three-digit form
        {{"r1"}, sw::Colour(255, 0, 0, 128), false},      // "#FF000080" is another text
        {{"r1"}, sw::kNoPaintColour, false},              // reserved colours always apply
        {{"r1"}, sw::kCurrentColorMarker, false},
        {{"r1"}, sw::kGradientMarker, false},
        {{"r1"}, sw::Colour(), false},                    // not a colour
        {{}, red, false},                                 // nothing selected
        {{"empty"}, red, false},                          // nothing compared
    };
    for (const auto& c : cases) {
        std::vector<wxlunasvg::SVGElement*> elements;
        for (const char* id : c.ids)
            elements.push_back(ById(id));
        // The message names the first id and the alpha value, since several cases share r1 and
        // differ in the colour alone.
        EXPECT_EQ(sw::SelectionPaintEquals(elements, "fill", c.colour), c.equal)
            << (c.ids.empty() ? "-" : c.ids.front()) << " " << int(c.colour.Alpha());
    }
}

// Follows one step count through the whole test: 0 after painting red on red, 1 after rewriting
// two other spellings of red, 2 after "none", still 2 after "none" again, 3 after painting the
// group's shapes. Each part relies on the count the part before it left.
TEST_F(SelectionEditTest, SwatchRecordsAStepOnlyWhenSomethingChanges)
{
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    bar->SetPaintTarget(0);
    Select({"r1", "r2"});
    // r1 and r2 already hold this red in six-digit form, one in lower and one in upper case, so
    // there is nothing to record.
    bar->ApplyPaintColour(0, wxColour(255, 0, 0));
    EXPECT_EQ(Steps(), 0u);

    Select({"r3", "r4"});
    // The same colour as before, but r3 says "red" and r4 says "#f00". Neither text matches the
    // six-digit form, so both are rewritten in one step.
    bar->ApplyPaintColour(0, wxColour(255, 0, 0));
    EXPECT_EQ(Steps(), 1u);
    EXPECT_NE(Attr("r3", "fill"), "red");

    // "none" on shapes that have none already changes nothing: no step.
    bar->ApplyPaintColour(0, wxColour(0, 0, 0, 0));
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(Attr("r3", "fill"), "none");
    bar->ApplyPaintColour(0, wxColour(0, 0, 0, 0));
    EXPECT_EQ(Steps(), 2u);

    // A group's shapes change; the group keeps its own attributes.
    const std::string groupFill = Attr("g1", "fill");
    const std::string groupOpacity = Attr("g1", "opacity");
    // Without a value to start with, the comparison after painting would match two empty strings
    // and prove nothing about the group's opacity.
    ASSERT_FALSE(groupOpacity.empty());
    Select({"g1"});
    bar->ApplyPaintColour(0, wxColour(0, 0, 255));
    EXPECT_EQ(Steps(), 3u);
    EXPECT_EQ(Attr("g1", "fill"), groupFill);
    EXPECT_EQ(Attr("g1", "opacity"), groupOpacity);
    // Compared without regard to letter case, since the case of the hex digits is not what this
    // test fixes.
    EXPECT_TRUE(wxString::FromUTF8(Attr("r1", "fill")).IsSameAs(wxS("#0000ff"), false)) << Attr("r1", "fill");
    EXPECT_TRUE(wxString::FromUTF8(Attr("r2", "fill")).IsSameAs(wxS("#0000ff"), false)) << Attr("r2", "fill");
}

// Width and colour depend on each other. Zero takes the stroke off and also makes "no stroke" the
// default for new shapes, while a width on a shape without a stroke needs a colour to be seen at
// all, so black is added.
TEST_F(SelectionEditTest, StrokeWidthZeroRemovesTheStrokeAndAWidthAddsBlack)
{
    Select({"sq"});
    frame->ControlBarControls().Bar()->ApplyStrokeWidth(0.0);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().strokeColour, sw::kNoPaintColour);
    EXPECT_EQ(Attr("sq", "stroke"), "");
    EXPECT_EQ(Attr("sq", "stroke-width"), "");

    // r3 has no stroke attribute in the icon, so the black checked below can only come from
    // setting the width.
    Select({"r3"});
    frame->ControlBarControls().Bar()->ApplyStrokeWidth(2.0);
    EXPECT_TRUE(wxString::FromUTF8(Attr("r3", "stroke")).IsSameAs(wxS("#000000"), false)) << Attr("r3", "stroke");
    EXPECT_EQ(Attr("r3", "stroke-width"), "2");
}

// The cap order is butt, round, square, numbered 0, 1, 2. The shape starts at square, so the first
// press wraps round to butt and the third comes back to square. Starting from the shape's own cap
// is what makes the first press land on 0.
TEST_F(SelectionEditTest, KeyCCyclesTheCapFromTheSelectedShape)
{
    // Real key presses need the tool and a display. The skip ends the test here, before anything
    // is selected or changed.
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    Select({"sq"});
    const char* expected[] = {"Butt", "Round", "Square"};
    for (int press = 0; press < 3; ++press) {
        ASSERT_NO_FATAL_FAILURE(Keys("c"));
        // The loop counter is also the expected cap: press 0 gives 0 for butt, press 1 gives 1,
        // press 2 gives 2.
        EXPECT_EQ(swstyles::CurrentDrawingOptions().lineCap, press) << press;
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString(" Line cap: ") + expected[press]);
    }
    EXPECT_EQ(Attr("sq", "stroke-linecap"), "square");
    EXPECT_EQ(Steps(), 3u);
    // The shape has no join attribute, and the SVG default is miter, so the next join after it is
    // round.
    ASSERT_NO_FATAL_FAILURE(Keys("j"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxS(" Line join: Round"));
    EXPECT_EQ(Attr("sq", "stroke-linejoin"), "round");
}

// Three paths are selected but two of them are compound. The command has to change those two in
// one step, leave the simple one without an attribute, and undo both together.
TEST_F(SelectionEditTest, EvenOddOnCompoundPathsIsOneStepAndLeavesSimplePathsAlone)
{
    GiveC1AStyle();
    Select({"c1", "c2", "s1"});
    EXPECT_TRUE(Enabled(sw::kCommandFillRuleEvenOdd));
    // c1 says nonzero in its style and c2 says nothing, which in SVG also means nonzero, so the
    // mixed selection still shows one common rule.
    EXPECT_TRUE(Checked(sw::kCommandFillRuleNonZero));
    EXPECT_FALSE(Checked(sw::kCommandFillRuleEvenOdd));
    Command(sw::kCommandFillRuleEvenOdd);
    EXPECT_EQ(Steps(), 1u);
    // A declaration in the style attribute wins over the attribute of the same name. The old rule
    // must leave the style, or the new attribute on c1 would have no effect; the other declaration
    // there stays.
    EXPECT_EQ(Attr("c1", "style"), "fill:red");
    EXPECT_EQ(Attr("c1", "fill-rule"), "evenodd");
    EXPECT_EQ(Attr("c2", "fill-rule"), "evenodd");
    EXPECT_EQ(Attr("s1", "fill-rule"), "");
    EXPECT_EQ(swstyles::CurrentDrawingOptions().fillRule, 1);
    EXPECT_TRUE(Checked(sw::kCommandFillRuleEvenOdd));
    // Both paths are changed inside one transaction. If it stayed open, later edits would not
    // become steps of their own.
    EXPECT_FALSE(frame->Tools().History().HasOpenTransaction());
    Command(sw::kCommandUndo);
    // Undo restores the style text as it was written, and c2 goes back to having no attribute
    // instead of an explicit nonzero.
    EXPECT_EQ(Attr("c1", "style"), "fill:red;fill-rule:nonzero");
    EXPECT_EQ(Attr("c2", "fill-rule"), "");

    // Simple paths only: the items are off and nothing is recorded.
    Select({"s1"});
    EXPECT_FALSE(Enabled(sw::kCommandFillRuleEvenOdd));
    // Calls the method directly, past the disabled menu item, to show that it refuses by itself
    // and says so with false.
    EXPECT_FALSE(frame->PathTools().SelectionEdit().ApplyFillRuleToSelection(wxS("evenodd")));
    EXPECT_EQ(Attr("s1", "fill-rule"), "");
    // A rule name other than the two known ones is refused as well.
    EXPECT_FALSE(frame->PathTools().SelectionEdit().ApplyFillRuleToSelection(wxS("sideways")));
}

// Menu and bridge work on the same history, so a step undone through one can be redone through the
// other. The bridge calls report by their result, with a text for the caller when there is nothing
// to do.
TEST_F(SelectionEditTest, UndoRedoDuplicateAndTheLinks)
{
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    EXPECT_FALSE(Enabled(sw::kCommandUndo));
    EXPECT_FALSE(Enabled(sw::kCommandRedo));
    wxString message;
    EXPECT_FALSE(frame->PathTools().SelectionEdit().UndoFromMcp(&message));
    EXPECT_EQ(message, wxS("Nothing to undo."));
    // The message pointer is optional: with null the call still returns false and writes no text.
    EXPECT_FALSE(frame->PathTools().SelectionEdit().RedoFromMcp(nullptr));

    Select({"r3"});
    bar->SetPaintTarget(0);
    bar->ApplyPaintColour(0, wxColour(0, 0, 255));
    EXPECT_TRUE(Enabled(sw::kCommandUndo));
    EXPECT_TRUE(frame->PathTools().SelectionEdit().UndoFromMcp(&message));
    EXPECT_EQ(Attr("r3", "fill"), "red");
    EXPECT_TRUE(Enabled(sw::kCommandRedo));
    Command(sw::kCommandRedo);
    EXPECT_NE(Attr("r3", "fill"), "red");
    Command(sw::kCommandUndo);
    EXPECT_EQ(Attr("r3", "fill"), "red");
    message.clear();
    // One step was undone, so the first redo succeeds and the second finds the stack empty and
    // fills in the message.
    EXPECT_TRUE(frame->PathTools().SelectionEdit().RedoFromMcp(&message));
    EXPECT_FALSE(frame->PathTools().SelectionEdit().RedoFromMcp(&message));
    EXPECT_EQ(message, wxS("Nothing to redo."));

    // A duplicate lies exactly on its original.
    Select({"r4"});
    EXPECT_TRUE(Enabled(sw::kCommandDuplicate));
    const std::size_t before = Steps();
    // After the blue was redone on r3, r4 is the one shape filled "#f00". Searching the root's
    // children for that text, with r4 left out, therefore finds just the new copy.
    Command(sw::kCommandDuplicate);
    EXPECT_EQ(Steps(), before + 1);
    int copies = 0;
    for (wxlunasvg::SVGNode* node = frame->ActiveDocument()->GetElementModel()->rootElement()->firstChild(); node;
         node = node->nextSibling()) {
        // The children of a node can be text as well as elements, so the cast below is valid only
        // after this check.
        if (!node->isElement() || node == ById("r4"))
            continue;
        const wxlunasvg::Element element(static_cast<wxlunasvg::SVGElement*>(node));
        if (element.getAttribute("fill") == "#f00") {
            ++copies;
            // The copy keeps x = 16 and y = 1, which shows that no offset is added.
            EXPECT_EQ(element.getAttribute("x"), "16");
            EXPECT_EQ(element.getAttribute("y"), "1");
        }
    }
    EXPECT_EQ(copies, 1);
    sw::ReplaceCanvasSelection({});
    frame->RefreshSelectionInfo();
    EXPECT_FALSE(Enabled(sw::kCommandDuplicate));

    std::vector<wxString> opened;
    // The opener is replaced by one that notes the address, so the test can read what would be
    // opened without starting a browser.
    frame->PathTools().SelectionEdit().SetWebAddressOpener([&](const wxString& address) { opened.push_back(address); });
    Command(sw::kCommandFindIcons);
    Command(sw::kCommandBuyIcons);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], frame->PathTools().SelectionEdit().FindIconsAddress());
    EXPECT_EQ(opened[1], frame->PathTools().SelectionEdit().BuyIconsAddress());
    EXPECT_TRUE(opened[0].StartsWith(wxS("https://")));
}

// Closing leaves the main window open with no active document. The undo handler can still be
// reached then, and must neither touch the history nor cause a repaint.
TEST_F(SelectionEditTest, UndoFromTheMenuWithoutADocumentDoesNothing)
{
    Select({"r3"});
    frame->ControlBarControls().Bar()->SetPaintTarget(0);
    frame->ControlBarControls().Bar()->ApplyPaintColour(0, wxColour(0, 0, 255));
    ASSERT_EQ(Steps(), 1u);
    // The fixture's file holds the change; Close asks nothing of a saved one.
    frame->ActiveDocument()->MarkSaved();
    Command(sw::kCommandClose);
    ASSERT_EQ(frame->ActiveDocument(), nullptr);
    // The canvas shows the closed icon's end with the next frame.
    Settle(5);
    // Read after the settling above, so a paint still due from closing the document is not counted
    // as one caused by undo.
    const int paints = frame->Documents().CanvasPaintCount();
    sw::CommandHistory& history = frame->Tools().History();
    const std::size_t steps = history.UndoCount();
    wxCommandEvent undo(wxEVT_MENU, sw::kCommandUndo);
    // The handler is called directly, so its own check for a document is what gets tested,
    // whatever state the menu item has.
    frame->PathTools().SelectionEdit().OnEditUndo(undo);
    Settle(5);
    EXPECT_EQ(history.UndoCount(), steps);
    EXPECT_EQ(frame->Documents().CanvasPaintCount(), paints);
}

// Goes through three commands on one window. The selection is made again before each, because the
// one before may have changed it or the elements in it.
TEST_F(SelectionEditTest, DeleteRenameAndSelectAll)
{
    // Select All takes the top-level elements.
    Command(sw::kCommandSelectAll);
    const std::vector<wxlunasvg::SVGElement*> all = frame->Layers().Selection();
    EXPECT_NE(std::find(all.begin(), all.end(), ById("g1")), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), ById("s1")), all.end());
    // r1 lies inside g1. Selecting it beside its group would make later commands act on it twice
    // over, once alone and once through the group.
    EXPECT_EQ(std::find(all.begin(), all.end(), ById("r1")), all.end()) << "a group's children stay with it";

    // Rename opens the in-place editor on the first selected row.
    Select({"r3"});
    EXPECT_TRUE(Enabled(sw::kCommandRename));
    Command(sw::kCommandRename);
    Settle(5);
    // Checks that the editor is open; it is then ended without typing, so the delete below meets
    // the list in its normal state.
    EXPECT_TRUE(frame->Layers().List()->IsRenaming());
    frame->Layers().List()->EndRename();
    Settle(5);

    // Delete removes the selection as one step.
    Select({"r3"});
    EXPECT_TRUE(Enabled(sw::kCommandClear));
    Command(sw::kCommandClear);
    // The lookup gives null once the element has left the document, and finds one again after the
    // undo.
    EXPECT_EQ(ById("r3"), nullptr);
    Command(sw::kCommandUndo);
    EXPECT_NE(ById("r3"), nullptr);
    sw::ReplaceCanvasSelection({});
    frame->RefreshSelectionInfo();
    EXPECT_FALSE(Enabled(sw::kCommandClear));
}

// Runs the whole chain by keyboard: all nine top-level elements are selected, wrapped in one group
// in their old order, and unwrapped by one undo. The document text at the end must equal the text
// at the start, which also catches changed attributes or spacing that a check of the ids would
// miss.
TEST_F(SelectionEditTest, CtrlAThenCtrlGMakesOneGroupOfTheTopLevelAndCtrlZTakesItBack)
{
    const wxString before = frame->ActiveDocument()->GetSvgText();
    // Reads the document on each call instead of keeping elements, because grouping and undo
    // change what lies under the root. Nodes that are not elements are passed over.
    const auto topLevel = [&] {
        std::vector<std::string> ids;
        for (const wxlunasvg::Node& node :
             wxlunasvg::Node(frame->ActiveDocument()->GetElementModel()->rootElement()).toElement().children())
            if (node.isElement())
                ids.push_back(node.toElement().getAttribute("id"));
        return ids;
    };
    const std::vector<std::string> shown = topLevel();
    ASSERT_EQ(shown.size(), 9u);
    // In document order (the layers list holds the frontmost first).
    const auto selectedIds = [&] {
        std::vector<std::string> ids;
        for (wxlunasvg::SVGElement* element : frame->Layers().Selection())
            ids.push_back(wxlunasvg::Element(element).getAttribute("id"));
        std::reverse(ids.begin(), ids.end());
        return ids;
    };

    // The group stands for its two rectangles: they are not taken with it.
    ASSERT_NO_FATAL_FAILURE(Keys("ctrl+a"));
    // The key comes in from outside the process through the event loop, so the test pumps events
    // until the selection has grown to nine and fails if it never does.
    ASSERT_TRUE(real_input::PumpUntil([&] { return selectedIds().size() == shown.size(); }))
        << selectedIds().size() << " selected";
    EXPECT_EQ(selectedIds(), shown);

    const std::size_t steps = Steps();
    ASSERT_NO_FATAL_FAILURE(Keys("ctrl+g"));
    ASSERT_TRUE(real_input::PumpUntil([&] { return topLevel().size() == 1; })) << "no one group of all";
    // However many elements are moved, grouping is one step, so the single Ctrl+Z below is enough
    // to take it back.
    EXPECT_EQ(Steps(), steps + 1);
    const wxlunasvg::Node group = wxlunasvg::Node(frame->ActiveDocument()->GetElementModel()->rootElement())
                                      .toElement()
                                      .children()
                                      .front();
    ASSERT_TRUE(group.isElement());
    EXPECT_EQ(group.toElement().element()->id(), wxlunasvg::ElementID::G);
    std::vector<std::string> inside;
    for (const wxlunasvg::Node& node : group.toElement().children())
        if (node.isElement())
            inside.push_back(node.toElement().getAttribute("id"));
    EXPECT_EQ(inside, shown) << "the top-level elements, in their order";
    // g1 moves into the new group as a whole; its children stay its own and are not lifted out
    // beside it.
    EXPECT_EQ(wxlunasvg::Element(ById("r1")).parentElement().getAttribute("id"), "g1");

    ASSERT_NO_FATAL_FAILURE(Keys("ctrl+z"));
    ASSERT_TRUE(real_input::PumpUntil([&] { return topLevel().size() == shown.size(); }));
    EXPECT_EQ(frame->ActiveDocument()->GetSvgText(), before) << "undo gives the icon back exactly";
}

// Delete is a shortcut of the window and an editing key of the text box. With the box focused the
// key must reach the text alone: the element stays, no step is recorded, and one letter goes.
TEST_F(SelectionEditTest, DelInTheRenameBoxEditsTheNameNotTheIcon)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    Select({"r3"});
    ASSERT_TRUE(real_input::Activate(frame));
    // The canvas takes the keyboard once the window is active; the rename
    // box comes after that.
    Settle(40);
    Command(sw::kCommandRename);
    Settle(10);
    ASSERT_TRUE(frame->Layers().List()->IsRenaming());
    wxTextCtrl* box = frame->Layers().List()->RenameBox();
    ASSERT_NE(box, nullptr);
    box->SetFocus();
    // With "abc" in the box and the insertion point at 0, one Delete takes the letter after it and
    // leaves "bc". A key that reached neither the text nor the icon would leave "abc", so the two
    // cases can be told apart.
    box->SetValue(wxS("abc"));
    box->SetInsertionPoint(0);
    Settle(5);
    real_input::Key("Delete");
    Settle(10);
    EXPECT_NE(ById("r3"), nullptr);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(box->GetValue(), wxS("bc"));
    // The rename is ended before the window is torn down, so the box isn't left open over a list
    // that is going away.
    frame->Layers().List()->EndRename();
    Settle(5);
}

// With a point selected, the same key that deletes elements removes the point and keeps the path.
// The selection is set on the canvas directly, because points are selected there and not in the
// layers list.
TEST_F(SelectionEditTest, DelWithPointsSelectedRemovesThePoints)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    Command(sw::kToolDirectSelection);
    wxlunasvg::SVGElement* path = ById("open");
    sw::ReplaceCanvasSelection({path});
    frame->RefreshSelectionInfo();
    // The key joins the path's serial, the index of the point and the subpath. Index 1 in subpath
    // 0 is the corner at (30, 24).
    sw::GetEditorSelection().selectedPointKeys = {sw::MakePathPointKey(path->serial(), 1, 0)};
    const std::string before = Attr("open", "d");
    ASSERT_NO_FATAL_FAILURE(Keys("Delete"));
    // A fatal check, since reading the attribute on the next line needs the element to exist.
    ASSERT_NE(ById("open"), nullptr) << "the path went, not its point";
    EXPECT_NE(Attr("open", "d"), before);
    // Keys hold indices. After a point is removed an old index would name another point, so the
    // keys must go with it.
    EXPECT_TRUE(sw::GetEditorSelection().selectedPointKeys.empty());
    EXPECT_EQ(Steps(), 1u);
    wx_gui_test::KeepWindowShot(frame, wxS("selection-edit-delete-point"));
}

// The window as a fake: the history is real; Submit can be made to throw.
class FakeSelectionEditHost : public sw::SelectionEditHost {
public:
    sw::CommandHistory history;
    // Not owned: the tests lend the document of the open window, and its elements form the
    // selection below.
    qvSvgDocument* document = nullptr;
    std::vector<wxlunasvg::SVGElement*> selection;
    int submits = 0;
    // The number of the Submit call that throws, counted from 1. With 2 the first command goes
    // through and the second is refused. Zero never matches, because the counter is raised before
    // it is compared.
    int throwOnSubmit = 0;
    // Counts repaints, layer refills, status texts and selection refreshes together, so zero means
    // that none of these was asked for. Title updates and RefreshLayersNow() are not counted.
    int refreshes = 0;
    wxConfigBase* store = nullptr;

    qvSvgDocument* ActiveDocument() const override { return document; }
    std::vector<wxlunasvg::SVGElement*> Selection() const override { return selection; }
    // Leaves the selection as the test set it; nothing is added for groups.
    void ExtendSelectionWithDescendants() override {}
    void Submit(std::unique_ptr<sw::Command> command) override
    {
        // Throws before the command is handed on, so a refused command never reaches the history
        // and is destroyed with its pointer.
        if (++submits == throwOnSubmit)
            throw std::runtime_error("refused");
        history.Submit(std::move(command));
    }
    void Undo() override { history.Undo(); }
    void Redo() override { history.Redo(); }
    bool CanUndo() const override { return history.CanUndo(); }
    bool CanRedo() const override { return history.CanRedo(); }
    bool HasOpenTransaction() const override { return history.HasOpenTransaction(); }
    bool BeginTransaction(const std::string& name, const std::string& label) override
    {
        return history.BeginTransaction(name, label);
    }
    bool CommitTransaction(const std::string& name) override { return history.CommitTransaction(name); }
    bool RollbackTransaction(const std::string& name) override { return history.RollbackTransaction(name); }
    void RepaintCanvas() override { ++refreshes; }
    void PopulateLayers() override { ++refreshes; }
    void UpdateStatusText() override { ++refreshes; }
    void RefreshSelectionInfo() override { ++refreshes; }
    void UpdateTitle() override {}
    void SetStatusMessage(const wxString&) override { ++refreshes; }
    // No bar, so the controller under test has to manage without one.
    sw::ControlBar* GetControlBar() const override { return nullptr; }
    wxConfigBase* SettingsStore() const override { return store; }
    bool IsExplorerPageActive() const override { return false; }
    int ActiveToolId() const override { return 0; }
    void BeginLayerRename() override {}
    void SelectAllElements() override {}
    void OpenWebAddress(const wxString&) override {}
    wxWindow* DialogParent() const override { return nullptr; }
    void RefreshLayersNow() override {}
    void QueueCommand(int) override {}
    bool HasLayersList() const override { return false; }
    bool IsLockedForEditing(const wxlunasvg::SVGElement*) const override { return false; }
    void FinishPenPathForCommand() override {}
    bool IsControlKeyHeldForCommand() const override { return false; }
};

// The second of two paths fails, after the first was already changed inside the open transaction.
// The exception must reach the caller, but only after the rollback: no open transaction, no step
// and the first path's old style text.
TEST_F(SelectionEditTest, AThrowInsideSetFillRuleRollsTheTransactionBack)
{
    GiveC1AStyle();
    FakeSelectionEditHost host;
    host.document = frame->ActiveDocument();
    host.selection = {ById("c1"), ById("c2")};
    host.throwOnSubmit = 2;
    sw::SelectionEditController edit(host);
    EXPECT_THROW(edit.ApplyFillRuleToSelection(wxS("evenodd")), std::runtime_error);
    EXPECT_FALSE(host.history.HasOpenTransaction());
    EXPECT_EQ(host.history.UndoCount(), 0u);
    // The first path's change went with the rollback.
    EXPECT_EQ(Attr("c1", "style"), "fill:red;fill-rule:nonzero");
    EXPECT_EQ(Attr("c1", "fill-rule"), "");

    // A later edit is a step of its own again.
    host.throwOnSubmit = 0;
    EXPECT_TRUE(edit.ApplyFillRuleToSelection(wxS("evenodd")));
    EXPECT_EQ(host.history.UndoCount(), 1u);
    EXPECT_FALSE(host.history.HasOpenTransaction());
}

// Two separate promises: a failed undo from the bridge reports its text without refreshing
// anything, and the default fill rule is written to the settings store in a cleaned form or not at
// all.
TEST_F(SelectionEditTest, BridgeUndoOnAnEmptyStackRefreshesNothingAndRulesAreStored)
{
    FakeSelectionEditHost host;
    host.document = frame->ActiveDocument();
    const std::filesystem::path storeFile = std::filesystem::temp_directory_path() / "sw-selection-edit-store.conf";
    // A file left by an earlier run would bring its stored rule with it, and the reads below could
    // then pass without anything having been written.
    std::filesystem::remove(storeFile);
    // Uses the given local file alone, so the test neither reads nor changes the settings of an
    // installed editor.
    wxFileConfig store(wxS("sw-test"), wxEmptyString, wxString::FromUTF8(storeFile.string()), wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
    host.store = &store;
    sw::SelectionEditController edit(host);
    wxString message;
    EXPECT_FALSE(edit.UndoFromMcp(&message));
    EXPECT_EQ(message, wxS("Nothing to undo."));
    EXPECT_EQ(host.refreshes, 0);

    host.selection = {ById("s1")};
    // Blanks and capitals are accepted: " EvenOdd " is stored as "evenodd".
    edit.SetDefaultCompoundFillRule(wxS(" EvenOdd "));
    EXPECT_EQ(store.Read(wxS("Options/DefaultCompoundFillRule"), wxString()), wxS("evenodd"));
    // Storing a default doesn't change what may be edited: the selected path has one subpath, so
    // nothing is applied and no step is made.
    EXPECT_FALSE(edit.ApplyFillRuleToSelection(wxS("evenodd")));
    EXPECT_EQ(host.history.UndoCount(), 0u);
    // An unknown name is ignored instead of replacing the stored rule, so the read that follows
    // still gives "evenodd".
    edit.SetDefaultCompoundFillRule(wxS("bogus"));
    EXPECT_EQ(store.Read(wxS("Options/DefaultCompoundFillRule"), wxString()), wxS("evenodd"));

    std::filesystem::remove(storeFile);
}

// The dash default is set in the options shared by the process, so without a reset on creation the
// next document would draw with the dashes of the one before. The bar has to show preset 0 as
// well, or it would disagree with the options.
TEST_F(SelectionEditTest, ANewDocumentClearsTheDefaultDash)
{
    swstyles::CurrentDrawingOptions().dashArray = "4 2";
    swstyles::CurrentDrawingOptions().dashOffset = "1";
    wxString error;
    ASSERT_TRUE(frame->Documents().CreateNewDocument(wxS("fresh"), 24, 24, true, &error)) << error;
    EXPECT_EQ(swstyles::CurrentDrawingOptions().dashArray, "");
    EXPECT_EQ(swstyles::CurrentDrawingOptions().dashOffset, "");
    EXPECT_EQ(frame->ControlBarControls().Bar()->GetDashPreset(), 0);
}

// Message boxes land in a list instead of on screen.
class RecordingServices : public swsvg::DocumentServices {
public:
    // Points to a list the test owns. The list must outlive these services, so the fixtures
    // uninstall them in TearDown(), while their members still exist.
    std::vector<std::pair<wxString, wxString>>* shown;
    explicit RecordingServices(std::vector<std::pair<wxString, wxString>>* log) : shown(log) {}
    // Answers OK at once. A real box would wait for a click and hold the test; here the message
    // and its caption can be compared afterwards.
    int MessageBox(const wxString& message, long, const wxString& caption, const std::vector<wxString>&) override
    {
        shown->emplace_back(message, caption);
        return wxOK;
    }
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return {}; }
};

// The sizes are picked for the sums below. "b" (6 x 2) and "c" (3 x 4) both cover 12 square units,
// "mid" has its centre at (20, 15), the middle of the 40 x 30 document, and "v" is a vertical line
// with width 0 and height 10. t1 and t2 have the same data, so one can serve as the reference for
// the other.
constexpr char kArrangeIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\" viewBox=\"0 0 40 30\">"
    "<rect id=\"a\" x=\"2\" y=\"2\" width=\"4\" height=\"4\"/>"
    "<rect id=\"b\" x=\"10\" y=\"2\" width=\"6\" height=\"2\"/>"
    "<rect id=\"c\" x=\"30\" y=\"2\" width=\"3\" height=\"4\"/>"
    "<rect id=\"mid\" x=\"18\" y=\"13\" width=\"4\" height=\"4\"/>"
    "<line id=\"v\" x1=\"5\" y1=\"20\" x2=\"5\" y2=\"30\" stroke=\"#000000\"/>"
    "<path id=\"t1\" d=\"M20 20L30 20L30 24Z\"/>"
    "<path id=\"t2\" d=\"M20 20L30 20L30 24Z\"/>"
    "<g id=\"outer\"><g id=\"inner\"><path id=\"deep\" d=\"M1 1H3V3Z\"/></g>"
    "<path id=\"p\" d=\"M5 5H8V8Z\"/></g>"
    "<circle id=\"o\" cx=\"35\" cy=\"25\" r=\"3\"/>"
    "</svg>";

// Runs alignment, transform, grouping and compound path commands with dialogs answered by a
// function and message boxes kept in a list, so no command waits for a user.
class SelectionArrangeTest : public SelectionEditTest {
protected:
    std::vector<std::pair<wxString, wxString>> messages;

    // Doesn't call the base set-up, which would write the other icon and open the window on it.
    // The remembered dialog values and units are reset because they outlast a window, and the
    // services go in before the window opens so that a message shown while opening is recorded
    // too.
    void SetUp() override
    {
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        sw::CurrentTransformDialogMemory() = sw::TransformDialogMemory{};
        sw::ScaleDialog::SetRememberedUnits(sw::kScaleUnitsPercent);
        WriteIconFile("sw-selection-arrange-", kArrangeIcon);
        swsvg::InstallDocumentServices(std::make_unique<RecordingServices>(&messages));
        ASSERT_NO_FATAL_FAILURE(OpenFrame(1100, 700));
    }
    void TearDown() override
    {
        // The runners are lambdas that may refer to locals of the test body, which no longer exist
        // here. The runner is dropped first, while the window that holds it is still there.
        frame->PathTools().SelectionEdit().SetDialogRunner({});
        SelectionEditTest::TearDown();
        // After the window has gone, so messages during its closing still go to the recording
        // list.
        swsvg::InstallDocumentServices(nullptr);
        sw::ScaleDialog::SetRememberedUnits(sw::kScaleUnitsPercent);
    }
    wxlunasvg::Box Box(const char* id) { return wxlunasvg::Element(ById(id)).computeBoundingBox(); }
};

// The parts build on each other: "a" is moved to the right edge and "c" onto "b", and the
// distribution at the end starts from those places.
TEST_F(SelectionArrangeTest, AlignCenterAndDistribute)
{
    // One element aligns within the document.
    Select({"a"});
    // With a single element there is nothing else to align to, so the document's right edge at 40
    // is used and "a" comes to lie from 36 to 40.
    Command(sw::kCommandAlignRight);
    EXPECT_FLOAT_EQ(Box("a").x + Box("a").w, 40.f);
    EXPECT_EQ(Steps(), 1u);

    // Equal areas (6 x 2 and 3 x 4): the larger width + height, "b" with 8
    // against 7, is the one the other is centred on.
    Select({"c", "b"});
    EXPECT_TRUE(Enabled(sw::kCommandCenterOnLargest));
    Command(sw::kCommandCenterOnLargest);
    // "b" spans 10 to 16 and 2 to 4, so its centre is (13, 3). "c" moves there and "b" stays at x
    // = 10.
    EXPECT_FLOAT_EQ(Box("c").x + Box("c").w / 2, 13.f);
    EXPECT_FLOAT_EQ(Box("c").y + Box("c").h / 2, 3.f);
    EXPECT_FLOAT_EQ(Box("b").x, 10.f);

    // A selection already in the middle records nothing.
    Select({"mid"});
    const std::size_t steps = Steps();
    Command(sw::kCommandCenterBoth);
    EXPECT_EQ(Steps(), steps);

    // Three: the outer two stay, the middle one goes halfway.
    Select({"a", "mid", "c"});
    EXPECT_TRUE(Enabled(sw::kCommandDistributeHorizontally));
    // After the moves above "a" is centred on 38 and "c" on 13, so "mid" goes from 20 to 25.5. The
    // sum is the same whichever of the two lies further left.
    const float left = Box("a").x + Box("a").w / 2;
    const float right = Box("c").x + Box("c").w / 2;
    Command(sw::kCommandDistributeHorizontally);
    EXPECT_FLOAT_EQ(Box("mid").x + Box("mid").w / 2, (left + right) / 2);
    Select({"a", "mid"});
    // Two elements have nothing between them to place, so the item needs at least three, while
    // Bring Up works with two.
    EXPECT_FALSE(Enabled(sw::kCommandDistributeHorizontally));
    EXPECT_TRUE(Enabled(sw::kCommandBringUp));
    sw::ReplaceCanvasSelection({});
    frame->RefreshSelectionInfo();
    EXPECT_FALSE(Enabled(sw::kCommandAlignLeft));
}

// The runner stands in for showing the dialog: it reads the fields as the command filled them,
// types new values and answers OK. What the next dialog shows is then proof that the values were
// remembered.
TEST_F(SelectionArrangeTest, DialogsStartFromTheirRememberedValues)
{
    std::vector<double> shown;
    frame->PathTools().SelectionEdit().SetDialogRunner([&](wxDialog& dialog) {
        if (auto* scale = dynamic_cast<sw::ScaleDialog*>(&dialog)) {
            shown = {scale->GetWidthField()->GetValue(), scale->GetHeightField()->GetValue()};
            scale->GetWidthField()->SetValue(200);
            scale->GetHeightField()->SetValue(50);
        } else if (auto* matrix = dynamic_cast<sw::MatrixDialog*>(&dialog)) {
            shown.clear();
            for (int i = 0; i < 6; ++i)
                shown.push_back(matrix->GetField(i)->GetValue());
        }
        return static_cast<int>(wxID_OK);
    });
    Select({"a"});
    Command(sw::kCommandElementScale);
    EXPECT_EQ(shown, (std::vector<double>{100, 100}));
    // 200 % and 50 % about the centre of (2, 2, 6, 6).
    EXPECT_FLOAT_EQ(Box("a").x, 0.f);
    EXPECT_FLOAT_EQ(Box("a").w, 8.f);
    EXPECT_FLOAT_EQ(Box("a").y, 3.f);
    EXPECT_FLOAT_EQ(Box("a").h, 2.f);
    Command(sw::kCommandElementScale);
    EXPECT_EQ(shown, (std::vector<double>{200, 50}));

    Select({"t1"});
    Command(sw::kCommandElementMatrix);
    // The identity matrix, so confirming the dialog without typing leaves the path where it is.
    EXPECT_EQ(shown, (std::vector<double>{1, 0, 0, 1, 0, 0}));

    // Pixels, a selection of width 0: the width stays at 100 %.
    sw::ScaleDialog::SetRememberedUnits(sw::kScaleUnitsPixels);
    frame->PathTools().SelectionEdit().SetDialogRunner([&](wxDialog& dialog) {
        if (auto* scale = dynamic_cast<sw::ScaleDialog*>(&dialog)) {
            EXPECT_EQ(scale->GetUnits(), sw::kScaleUnitsPixels);
            scale->GetHeightField()->SetValue(20);
        }
        return static_cast<int>(wxID_OK);
    });
    Select({"v"});
    Command(sw::kCommandElementScale);
    EXPECT_DOUBLE_EQ(sw::CurrentTransformDialogMemory().widthPercent, 100.0);
    EXPECT_DOUBLE_EQ(sw::CurrentTransformDialogMemory().heightPercent, 200.0);

    // Cancel changes nothing and keeps the remembered values.
    frame->PathTools().SelectionEdit().SetDialogRunner([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
    const std::size_t steps = Steps();
    Command(sw::kCommandElementScale);
    EXPECT_EQ(Steps(), steps);
    EXPECT_DOUBLE_EQ(sw::CurrentTransformDialogMemory().heightPercent, 200.0);
}

// The dialog counts angles the opposite way to the command, so 90 typed by the user must equal a
// direct turn by -90. Shapes that are not paths are converted first, as a step of their own.
TEST_F(SelectionArrangeTest, RotateTurnsTheOtherWayAndConvertsShapesFirst)
{
    frame->PathTools().SelectionEdit().SetDialogRunner([](wxDialog& dialog) {
        if (auto* rotate = dynamic_cast<sw::RotateDialog*>(&dialog))
            rotate->GetAngleField()->SetValue(90);
        return static_cast<int>(wxID_OK);
    });
    Select({"t1"});
    Command(sw::kCommandElementRotate);
    EXPECT_EQ(Steps(), 1u);
    // The same path turned by -90 directly.
    frame->Tools().History().Submit(std::make_unique<sw::RotateCommand>(
        std::vector<wxlunasvg::SVGElement*>{ById("t2")}, -90.0));
    EXPECT_EQ(Attr("t1", "d"), Attr("t2", "d"));
    // Rules out the case where both paths were left unturned, which would also make them equal.
    EXPECT_NE(Attr("t1", "d"), "M20 20L30 20L30 24Z");

    // A rectangle: the conversion and the rotation are two steps.
    Select({"b"});
    const std::size_t before = Steps();
    Command(sw::kCommandElementRotate);
    EXPECT_EQ(Steps(), before + 2);
    EXPECT_EQ(ById("b")->id(), wxlunasvg::ElementID::Path);
    // The first undo takes back the rotation alone and leaves a path; the second takes back the
    // conversion and the rectangle returns.
    Command(sw::kCommandUndo);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(ById("b")->id(), wxlunasvg::ElementID::Path);
    Command(sw::kCommandUndo);
    EXPECT_EQ(ById("b")->id(), wxlunasvg::ElementID::Rect);
}

// "a" lies under the root and "p" inside a group, so there is no one parent to hold a common
// group. Refusals show a message and record nothing. Ungroup works out its targets first: the
// parent group for a path within one, and the outer group alone when a group inside it is selected
// too.
TEST_F(SelectionArrangeTest, GroupingRefusalsAndUngroup)
{
    Select({"a", "p"});
    Command(sw::kCommandGroup);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, wxS("Can't group elements that are from different groups."));
    EXPECT_EQ(messages[0].second, wxS("Grouping Elements"));
    frame->Layers().List()->DeselectAll();
    // The root is put into the canvas selection directly instead of through the layers list, so
    // the command meets it whatever the list offers.
    sw::ReplaceCanvasSelection({frame->ActiveDocument()->GetElementModel()->rootElement()});
    Command(sw::kCommandGroup);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].first, wxS("Can't group the root element."));
    EXPECT_EQ(Steps(), 0u);

    // A path inside a group dissolves that group.
    Select({"p"});
    EXPECT_TRUE(Enabled(sw::kCommandUngroup));
    EXPECT_EQ(frame->PathTools().SelectionEdit().CollectUngroupTargets(),
              std::vector<wxlunasvg::SVGElement*>{ById("outer")});
    // Nested selected groups: the outer one only.
    Select({"outer", "inner"});
    // Collecting the targets changes nothing. It is checked apart from the command, so a wrong
    // choice shows up before the group is dissolved.
    EXPECT_EQ(frame->PathTools().SelectionEdit().CollectUngroupTargets(),
              std::vector<wxlunasvg::SVGElement*>{ById("outer")});
    Command(sw::kCommandUngroup);
    EXPECT_EQ(ById("outer"), nullptr);
    // Dissolving the outer group moves its children up; the inner group stays a group.
    EXPECT_NE(ById("inner"), nullptr);
    EXPECT_EQ(Steps(), 1u);
}

// Converting the rectangle and joining it with the path share one transaction. One undo therefore
// brings back both the rectangle and the second path, unlike the rotation, where the conversion is
// a step of its own.
TEST_F(SelectionArrangeTest, CompoundPathsConvertShapesInOneStep)
{
    Select({"a", "t1"});
    EXPECT_TRUE(Enabled(sw::kCommandMakeCompoundPath));
    Command(sw::kCommandMakeCompoundPath);
    EXPECT_EQ(Steps(), 1u);
    // The last selected (the bottom-most) takes the data.
    EXPECT_EQ(ById("t1"), nullptr);
    ASSERT_NE(ById("a"), nullptr);
    EXPECT_EQ(ById("a")->id(), wxlunasvg::ElementID::Path);
    EXPECT_FALSE(frame->Tools().History().HasOpenTransaction());
    // The tool change is looked at after events have run, since it may follow the command instead
    // of happening inside it.
    Settle(5);
    EXPECT_EQ(frame->Tools().ActiveToolId(), sw::kToolDirectSelection);
    Command(sw::kCommandUndo);
    ASSERT_NE(ById("a"), nullptr);
    EXPECT_EQ(ById("a")->id(), wxlunasvg::ElementID::Rect);
    EXPECT_NE(ById("t1"), nullptr);

    // A transaction already open: refused, nothing changes.
    Select({"a", "t1"});
    // The command needs a transaction of its own. With one already open it must refuse and convert
    // nothing, and the foreign transaction stays for its owner to roll back by name.
    ASSERT_TRUE(frame->Tools().History().BeginTransaction("ui.test.1", "Test"));
    Command(sw::kCommandMakeCompoundPath);
    // Calling back() on an empty vector is undefined, so an empty list has to stop the test here.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().first, wxS("Unable to preserve the selected path transforms in a compound path."));
    EXPECT_EQ(messages.back().second, wxS("Compound Path"));
    EXPECT_EQ(ById("a")->id(), wxlunasvg::ElementID::Rect);
    frame->Tools().History().RollbackTransaction("ui.test.1");

    // Convert To Path of a circle leaves the Path Editor in use.
    Command(sw::kToolSelection);
    Select({"o"});
    EXPECT_TRUE(Enabled(sw::kCommandConvertToPath));
    Command(sw::kCommandConvertToPath);
    Settle(5);
    EXPECT_EQ(ById("o")->id(), wxlunasvg::ElementID::Path);
    EXPECT_EQ(frame->Tools().ActiveToolId(), sw::kToolDirectSelection);
    Select({"t1"});
    EXPECT_FALSE(Enabled(sw::kCommandConvertToPath));
}

// An icon whose square is bound to a class of its own style sheet: joining
// it into a compound path would drop the binding, so the style guard
// refuses after the square was already converted to a path.
constexpr char kStyledCompoundIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\" viewBox=\"0 0 40 30\">"
    "<style>.tint{fill:#1E90FF}</style>"
    "<rect id=\"a\" class=\"tint\" x=\"2\" y=\"2\" width=\"4\" height=\"4\"/>"
    "<rect id=\"b\" x=\"10\" y=\"2\" width=\"6\" height=\"2\"/>"
    "<path id=\"t1\" d=\"M20 20L30 20L30 24Z\"/>"
    "</svg>";

// The editor's own services with the style information after the open
// answered OK.
class StyledIconServices : public sw::GuiDocumentServices {
public:
    int MessageBoxWithCheck(const wxString&, long, const wxString&, const std::vector<wxString>&, const wxString&,
                            bool&) override
    {
        return wxID_NO;
    }
};

// Opens the icon with the readers for embedded style sheets installed, so the class on the square
// is really bound to its rule and the guard has something to protect.
class StyledCompoundTest : public SelectionEditTest {
protected:
    void SetUp() override
    {
        swsvg::InstallDocumentServices(std::make_unique<StyledIconServices>());
        // The readers go in before the window opens, because the sheet is bound when the icon is
        // loaded. They are removed after the window has closed.
        swsvgstyles::InstallEmbeddedStyleReaders();
        WriteIconFile("sw-selection-styled-", kStyledCompoundIcon);
        ASSERT_NO_FATAL_FAILURE(OpenFrame(1100, 700));
    }
    void TearDown() override
    {
        SelectionEditTest::TearDown();
        swsvg::SetEmbeddedStyleReader(nullptr);
        swsvg::InstallDocumentServices(nullptr);
    }
};

TEST_F(StyledCompoundTest, AStyleGuardRefusalAfterTheConversionLeavesNothingOpen)
{
    ASSERT_TRUE(frame->ActiveDocument()->HasEmbeddedStyles()) << "the icon opens with its sheet bound";
    Select({"a", "t1"});
    // The handler is called directly so that the exception reaches EXPECT_THROW, instead of
    // passing through the event dispatch first.
    wxCommandEvent event(wxEVT_MENU, sw::kCommandMakeCompoundPath);
    EXPECT_THROW(frame->PathTools().SelectionEdit().OnPathMakeCompoundPath(event), swsvg::PreservationError);
    EXPECT_FALSE(frame->Tools().History().HasOpenTransaction());
    EXPECT_EQ(Steps(), 0u);
    ASSERT_NE(ById("a"), nullptr);
    // The square had already become a path when the refusal came. Finding a rectangle again shows
    // that the conversion was rolled back with the transaction.
    EXPECT_EQ(ById("a")->id(), wxlunasvg::ElementID::Rect);
    // The next edit is a step of its own, and the square keeps its class.
    Select({"b"});
    Command(sw::kCommandAlignLeft);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_NE(frame->ActiveDocument()->GetSvgTextUtf8().find("class=\"tint\""), std::string::npos);
}

// Compares whole document texts, so the class, the attributes and their order must come back
// exactly after undo, and again after redo.
TEST_F(StyledCompoundTest, ConvertedShapesKeepTheirClassThroughUndoAndRedo)
{
    const std::string before = frame->ActiveDocument()->GetSvgTextUtf8();
    Select({"a"});
    Command(sw::kCommandConvertToPath);
    ASSERT_EQ(Steps(), 1u);
    const std::string converted = frame->ActiveDocument()->GetSvgTextUtf8();
    EXPECT_NE(converted.find("class=\"tint\""), std::string::npos) << converted;
    frame->Tools().History().Undo();
    EXPECT_EQ(frame->ActiveDocument()->GetSvgTextUtf8(), before);
    frame->Tools().History().Redo();
    EXPECT_EQ(frame->ActiveDocument()->GetSvgTextUtf8(), converted);
    // Later edits still find every styled shape's binding.
    frame->Tools().History().Undo();
    // The undo before leaves no step, so the count of 1 below is this alignment alone. It also
    // shows that the style guard still accepts an edit after the conversion was undone and redone.
    Select({"b"});
    Command(sw::kCommandAlignRight);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(SelectionArrangeTest, KeysGroupUndoAndRedo)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    Select({"a", "b"});
    ASSERT_NO_FATAL_FAILURE(Keys("ctrl+g"));
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(ById("a")->parentElement()->id(), wxlunasvg::ElementID::G);
    ASSERT_NO_FATAL_FAILURE(Keys("ctrl+z"));
    EXPECT_EQ(ById("a")->parentElement(), frame->ActiveDocument()->GetElementModel()->rootElement());
    ASSERT_NO_FATAL_FAILURE(Keys("shift+ctrl+z"));
    EXPECT_EQ(ById("a")->parentElement()->id(), wxlunasvg::ElementID::G);
}

// The places decide what the path commands give. b1 and b2 overlap between 40 and 50, b3 overlaps
// both, and "sq" meets none of them. "line" has its middle point on a straight run. The middle
// anchor of "smooth" has its handles above and below on one vertical line, so it is no corner.
constexpr char kPathOpsIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"60\" viewBox=\"0 0 60 60\">"
    "<path id=\"sq\" d=\"M0 0L10 0L10 10L0 10Z\" fill=\"#3366cc\"/>"
    "<path id=\"line\" d=\"M0 20L10 20L20 20\" fill=\"none\" stroke=\"#000000\"/>"
    "<path id=\"smooth\" d=\"M0 30C0 25 10 25 10 30C10 35 20 35 20 30\" fill=\"none\" stroke=\"#000000\"/>"
    "<path id=\"b1\" d=\"M30 30H50V50H30Z\" fill=\"#cc3333\" stroke=\"#000000\"/>"
    "<path id=\"b2\" d=\"M40 40H58V58H40Z\" fill=\"#33cc33\" stroke=\"#000000\"/>"
    "<path id=\"b3\" d=\"M35 45H45V55H35Z\" fill=\"#3333cc\" stroke=\"#000000\"/>"
    "<rect id=\"r\" x=\"32\" y=\"2\" width=\"10\" height=\"10\" fill=\"#999999\"/>"
    "<g id=\"grp\"><path id=\"inside\" d=\"M36 6H48V14H36Z\"/></g>"
    "</svg>";

// Adds to the base fixture what the point and path commands need: anchors selected by index,
// answers to the radius dialog, and a way to act while a command is being worked on another
// thread.
class SelectionPathOpsTest : public SelectionEditTest {
protected:
    std::vector<std::pair<wxString, wxString>> messages;

    void SetUp() override
    {
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        // The radius and the other remembered values outlast a window, and several tests check the
        // first value a dialog shows, so they start from the defaults each time and are reset
        // again at the end.
        sw::SelectionEditController::ResetPathDialogMemory();
        WriteIconFile("sw-selection-path-ops-", kPathOpsIcon);
        swsvg::InstallDocumentServices(std::make_unique<RecordingServices>(&messages));
        ASSERT_NO_FATAL_FAILURE(OpenFrame(1100, 700));
    }
    void TearDown() override
    {
        frame->PathTools().SelectionEdit().SetDialogRunner({});
        SelectionEditTest::TearDown();
        swsvg::InstallDocumentServices(nullptr);
        sw::SelectionEditController::ResetPathDialogMemory();
    }
    // The Path Editor on `id` with the anchors `indices` of its first
    // subpath selected.
    void SelectAnchors(const char* id, std::initializer_list<int> indices)
    {
        if (frame->Tools().ActiveToolId() != sw::kToolDirectSelection)
            Command(sw::kToolDirectSelection);
        wxlunasvg::SVGElement* path = ById(id);
        sw::ReplaceCanvasSelection({path});
        frame->RefreshSelectionInfo();
        auto& keys = sw::GetEditorSelection().selectedPointKeys;
        keys.clear();
        for (const int index : indices)
            keys.push_back(sw::MakePathPointKey(path->serial(), index, 0));
    }
    // Answers the Round Corners dialog with `text`, keeping what it showed.
    void AnswerRadius(const wxString& text, wxString* shown = nullptr)
    {
        frame->PathTools().SelectionEdit().SetDialogRunner([text, shown](wxDialog& dialog) {
            auto* entry = dynamic_cast<wxTextEntryDialog*>(&dialog);
            if (!entry)
                return static_cast<int>(wxID_CANCEL);
            if (shown)
                *shown = entry->GetValue();
            entry->SetValue(text);
            return static_cast<int>(wxID_OK);
        });
    }
    // Gives the points as the editor holds them, handles included, so a rounded corner adds more
    // than its visible anchors.
    std::vector<sw::PathPoint> Points(const char* id)
    {
        sw::EditablePath path;
        path.LoadFromElement(wxlunasvg::Element(ById(id)));
        return path.points;
    }
    // What a test does while a command worked apart shows its progress:
    // lets it finish, presses Cancel, or changes the document meanwhile;
    // then lets the held worker go.
    enum class Then { Finish, Cancel, EditMeanwhile };
    // Called from the progress window while the worker is held back, so the cancel or the edit is
    // certain to come before the result. The release is last and happens in all three cases;
    // without it the worker would stay held and the command could not end.
    void WhileWorked(Then then, qvProgressDialog& dialog, HeldPathWorker& worker)
    {
        if (then == Then::Cancel) {
            PressCancel(dialog);
        } else if (then == Then::EditMeanwhile) {
            // b3 is not among the paths being worked on. The change shows that any edit of the
            // document in the meantime drops the result, not just one to its targets.
            ById("b3")->setAttribute("fill", "#123456");
            frame->ActiveDocument()->NoteChange();
        }
        worker.Release();
    }
};

// Rounds the corner (10, 0) of a 10 x 10 square with radius 2. At a right angle the arc begins as
// far from the corner as the radius is long, so it runs from (8, 0) to (10, 2).
TEST_F(SelectionPathOpsTest, RoundCornersOnARightAngle)
{
    const std::size_t before = Points("sq").size();
    SelectAnchors("sq", {1});
    EXPECT_TRUE(Enabled(sw::kCommandRoundCorners));
    wxString shown;
    AnswerRadius(wxS("2"), &shown);
    Command(sw::kCommandRoundCorners);
    // The dialog opens with the default radius, shown with two decimals.
    EXPECT_EQ(shown, wxS("2.00"));
    EXPECT_EQ(Steps(), 1u);
    const std::vector<sw::PathPoint> points = Points("sq");
    // One point gives way to four, the start of the arc, two handles and its end, which makes
    // three more. They take the indices 1 to 4.
    ASSERT_EQ(points.size(), before + 3);
    // T1 and T2 two units from the corner (10, 0) along each edge.
    EXPECT_NEAR(points[1].x, 8.f, 1e-3);
    EXPECT_NEAR(points[1].y, 0.f, 1e-3);
    EXPECT_NEAR(points[4].x, 10.f, 1e-3);
    EXPECT_NEAR(points[4].y, 2.f, 1e-3);
    // The old index would now name the start of the arc and not the corner, so the point selection
    // is dropped.
    EXPECT_TRUE(sw::GetEditorSelection().selectedPointKeys.empty());
    EXPECT_DOUBLE_EQ(sw::SelectionEditController::RememberedRoundRadius(), 2.0);
}

TEST_F(SelectionPathOpsTest, RoundCornersLimitsAndRefusals)
{
    // Too large: 99 % of the room of 10.
    SelectAnchors("sq", {1});
    AnswerRadius(wxS("40"));
    Command(sw::kCommandRoundCorners);
    std::vector<sw::PathPoint> points = Points("sq");
    ASSERT_GE(points.size(), 5u);
    // A radius of 40 doesn't fit on edges of 10, so the distance is held to 9.9. The arc starts at
    // 10 - 9.9 = 0.1 on one edge and ends at 9.9 on the other.
    EXPECT_NEAR(points[1].x, 0.1f, 1e-3);
    EXPECT_NEAR(points[4].y, 9.9f, 1e-3);

    // Texts that are no positive number: nothing, the radius stays.
    for (const wxString text : {wxS("abc"), wxS("0"), wxS("-1"), wxS("")}) {
        SelectAnchors("sq", {2});
        const std::size_t steps = Steps();
        const std::string d = Attr("sq", "d");
        AnswerRadius(text);
        Command(sw::kCommandRoundCorners);
        EXPECT_EQ(Steps(), steps) << text;
        EXPECT_EQ(Attr("sq", "d"), d) << text;
        // The remembered radius is the 40 that was typed, not the 9.9 that was used, and a text
        // that is refused doesn't replace it.
        EXPECT_DOUBLE_EQ(sw::SelectionEditController::RememberedRoundRadius(), 40.0) << text;
    }

    // Straight through: the directions are opposite, the tangent distance
    // practically zero, nothing is recorded.
    SelectAnchors("line", {1});
    const std::size_t steps = Steps();
    const std::string straight = Attr("line", "d");
    AnswerRadius(wxS("2"));
    Command(sw::kCommandRoundCorners);
    EXPECT_EQ(Attr("line", "d"), straight);
    EXPECT_EQ(Steps(), steps);

    // A smooth anchor and the open ends are no corners.
    const struct {
        const char* id;
        int index;
    } refused[] = {{"smooth", 3}, {"line", 0}, {"line", 2}};
    for (const auto& r : refused) {
        SelectAnchors(r.id, {r.index});
        EXPECT_FALSE(Enabled(sw::kCommandRoundCorners)) << r.id << " " << r.index;
        const std::string d = Attr(r.id, "d");
        AnswerRadius(wxS("2"));
        // Sent although the item is disabled, so the command has to refuse by itself and leave the
        // data as it was.
        Command(sw::kCommandRoundCorners);
        EXPECT_EQ(Attr(r.id, "d"), d) << r.id;
    }
}

// The element that survives differs by command: subtracting keeps the bottom-most path, since the
// others are cut out of it, and union keeps the topmost. Id and fill of the survivor must stay.
TEST_F(SelectionPathOpsTest, BooleansKeepTheRightElement)
{
    // Subtract keeps the bottom-most (the last selected) with its id.
    Select({"b1", "b2", "b3"});
    EXPECT_TRUE(Enabled(sw::kCommandPathSubtract));
    const std::string fill = Attr("b1", "fill");
    Command(sw::kCommandPathSubtract);
    EXPECT_EQ(Steps(), 1u);
    // Asserted before the fill is read, which needs the element to exist.
    ASSERT_NE(ById("b1"), nullptr);
    EXPECT_EQ(ById("b2"), nullptr);
    EXPECT_EQ(ById("b3"), nullptr);
    EXPECT_EQ(Attr("b1", "fill"), fill);
    Command(sw::kCommandUndo);

    // Union keeps the topmost.
    Command(sw::kToolSelection);
    Select({"b1", "b2", "b3"});
    Command(sw::kCommandPathUnion);
    ASSERT_NE(ById("b3"), nullptr);
    EXPECT_EQ(ById("b1"), nullptr);
    EXPECT_EQ(ById("b2"), nullptr);
    Settle(5);
    EXPECT_EQ(frame->Tools().ActiveToolId(), sw::kToolDirectSelection);
    wx_gui_test::KeepWindowShot(frame, wxS("selection-edit-after-union"));
}

// Starts with paths under different parents, which are refused with a message, then combines a
// rectangle with a path, and last checks which items are enabled for a shape and a group.
TEST_F(SelectionPathOpsTest, BooleanRefusalsAndShapes)
{
    Select({"b1", "inside"});
    Command(sw::kCommandPathUnion);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, wxS("Can't make union of path elements that are from different groups."));
    EXPECT_EQ(messages[0].second, wxS("Union Paths"));
    EXPECT_EQ(Steps(), 0u);

    // A rectangle is converted first: two steps.
    Select({"r", "b1"});
    Command(sw::kCommandPathUnion);
    EXPECT_EQ(Steps(), 2u);
    Settle(5);
    EXPECT_EQ(frame->Tools().ActiveToolId(), sw::kToolDirectSelection);

    // Simplify and Offset want a path; Outline Stroke no group.
    Command(sw::kToolSelection);
    Select({"r"});
    // Takes back the union and then the conversion, so "r" is a rectangle again for the checks
    // that follow. It is selected anew afterwards because the undo brings back another element.
    Command(sw::kCommandUndo);
    Command(sw::kCommandUndo);
    Select({"r"});
    EXPECT_FALSE(Enabled(sw::kCommandSimplifyPath));
    EXPECT_FALSE(Enabled(sw::kCommandOffsetPath));
    EXPECT_TRUE(Enabled(sw::kCommandOutlineStroke));
    Select({"grp"});
    EXPECT_FALSE(Enabled(sw::kCommandOutlineStroke));
    EXPECT_FALSE(Enabled(sw::kCommandPathUnion));
}

// A combination the geometry refuses is shown under the command's name and
// changes nothing; it never leaves the menu as an exception.
TEST_F(SelectionPathOpsTest, BooleansTheGeometryRefusesShowTheRefusal)
{
    // Two paths that do not meet: nothing is left to draw.
    const wxString before = frame->ActiveDocument()->GetSvgText(nullptr, false);
    // "sq" ends at 10 and "b2" begins at 40, so their intersection is empty.
    Select({"sq", "b2"});
    Command(sw::kCommandPathIntersect);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, wxS("Intersect Paths"));
    EXPECT_EQ(messages[0].first, wxS("The path operation leaves nothing to draw; the paths are unchanged."));
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(frame->ActiveDocument()->GetSvgText(nullptr, false), before);
}

// The refusals the geometry and the path commands write in English reach
// the editor's message box in the interface language, a refusal's limit
// put into the translated text.
constexpr char kRefusedPathOpsIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"60\" viewBox=\"0 0 60 60\">"
    "<path id=\"sq\" d=\"M0 0L10 0L10 10L0 10Z\" fill=\"#3366cc\"/>"
    "<path id=\"far\" d=\"M40 40H58V58H40Z\" fill=\"#33cc33\"/>"
    "<path id=\"dashed\" d=\"M8888888888888888888888888888888812 2a1 10 1 0 0.001 8z\" fill=\"none\" "
    "stroke=\"#000\" stroke-width=\"1\" stroke-dasharray=\"0.8 0.4\"/>"
    "</svg>";

// Runs the refusals with the German catalogue loaded, so both the caption and the text of a
// message are checked in translation.
class PathRefusalsInGermanTest : public SelectionEditTest {
protected:
    std::vector<std::pair<wxString, wxString>> messages;
    // Remembers whether the catalogue was loaded. TearDown() also runs after a failed SetUp(), and
    // must not release a language that was never set.
    bool translated = false;

    void SetUp() override
    {
        long language = wxLANGUAGE_GERMAN;
        // Loaded before the window opens, so its texts are made in German from the start, and
        // released after the window has gone.
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        WriteIconFile("sw-path-refusals-", kRefusedPathOpsIcon);
        swsvg::InstallDocumentServices(std::make_unique<RecordingServices>(&messages));
        ASSERT_NO_FATAL_FAILURE(OpenFrame(1100, 700));
    }
    void TearDown() override
    {
        SelectionEditTest::TearDown();
        swsvg::InstallDocumentServices(nullptr);
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
};

TEST_F(PathRefusalsInGermanTest, BooleanAndOutlineRefusalsReadInGerman)
{
    const wxString before = frame->ActiveDocument()->GetSvgText(nullptr, false);
    Select({"sq", "far"});
    Command(sw::kCommandPathIntersect);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, wxS("Schnittmenge der Pfade"));
    EXPECT_EQ(messages[0].first,
              wxString::FromUTF8("Die Pfadoperation lässt nichts zum Zeichnen übrig; die Pfade bleiben unverändert."));

    // Emptied so that the next refusal is again the first entry and the count of 1 belongs to it
    // alone.
    messages.clear();
    Select({"dashed"});
    Command(sw::kCommandOutlineStroke);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, wxS("Kontur in Pfad umwandeln"));
    // The number is put into the translated sentence, so a message matched as fixed text would
    // stay in English here.
    EXPECT_EQ(messages[0].first, wxString::FromUTF8("Die Kontur ist zu komplex zum Umwandeln: das Ergebnis bräuchte "
                                                    "mehr als 200000 Striche; der Pfad bleibt unverändert."));
    EXPECT_EQ(frame->ActiveDocument()->GetSvgText(nullptr, false), before);
}

TEST_F(SelectionPathOpsTest, SimplifyAndOffsetStartFromTheirRememberedValues)
{
    std::vector<double> shown;
    frame->PathTools().SelectionEdit().SetDialogRunner([&](wxDialog& dialog) {
        if (auto* simplify = dynamic_cast<sw::SimplifyPathDialog*>(&dialog))
            shown.push_back(simplify->GetValueField()->GetValue());
        if (auto* offset = dynamic_cast<sw::OffsetPathDialog*>(&dialog)) {
            shown.push_back(offset->GetValueField()->GetValue());
            offset->GetValueField()->SetValue(2.0);
        }
        return static_cast<int>(wxID_OK);
    });
    Select({"b1"});
    Command(sw::kCommandSimplifyPath);
    Command(sw::kCommandOffsetPath);
    Command(sw::kCommandOffsetPath);
    EXPECT_EQ(shown, (std::vector<double>{0.1, 1.0, 2.0}));
    EXPECT_EQ(Steps(), 3u);
}

// A combination is worked on another thread: while it runs the window
// thread keeps answering, a progress window with Cancel shows over a
// disabled editor, and the result comes as one undoable step. Cancel, or a
// change of the document meanwhile, leaves the paths and the history alone.
TEST_F(SelectionPathOpsTest, ACombinationRunsApartWithProgressAndCancel)
{
    const std::string b2 = Attr("b2", "d");
    for (const Then then : {Then::Cancel, Then::EditMeanwhile, Then::Finish}) {
        SCOPED_TRACE(static_cast<int>(then));
        // Created before the command starts, so the worker is held from the beginning and the
        // progress window has time to appear.
        HeldPathWorker worker;
        Command(sw::kToolSelection);
        Select({"b1", "b2"});
        const std::size_t steps = Steps();
        bool editorDisabled = false, queuedCallRan = false;
        // Queued before the command and run by the event loop. It can only run while the command
        // is under way if the window thread goes on handling events; a blocked thread would leave
        // the flag false.
        frame->CallAfter([&] { queuedCallRan = true; });
        ProgressWatch watch(
            [&](qvProgressDialog& dialog) {
                // Read while the progress window is up, because the editor is enabled again by the
                // time the command returns.
                editorDisabled = !frame->IsEnabled();
                if (then == Then::Finish)
                    wx_gui_test::KeepWindowShot(&dialog, wxS("selection-edit-combination-progress"));
                WhileWorked(then, dialog, worker);
            },
            [&] { return queuedCallRan; });
        Command(sw::kCommandPathExclude);
        watch.Stop();
        EXPECT_TRUE(watch.Saw());
        EXPECT_TRUE(editorDisabled);
        EXPECT_TRUE(frame->IsEnabled());
        EXPECT_EQ(ShownProgressWindow(), nullptr);
        EXPECT_FALSE(worker.OnWindowThread());
        EXPECT_TRUE(messages.empty());
        // The top-most path receives the result.
        if (then != Then::Finish) {
            // Neither a cancelled nor an outdated result may reach the history. The edit made in
            // between is written directly on the element, so it adds no step of its own either.
            EXPECT_EQ(Steps(), steps);
            ASSERT_NE(ById("b1"), nullptr);
            EXPECT_EQ(Attr("b2", "d"), b2);
            continue;
        }
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(ById("b1"), nullptr);
        EXPECT_NE(Attr("b2", "d"), b2);
        Command(sw::kCommandUndo);
        ASSERT_NE(ById("b1"), nullptr);
        EXPECT_EQ(Attr("b2", "d"), b2);
        Command(sw::kCommandRedo);
        EXPECT_EQ(ById("b1"), nullptr);
    }
}

// Simplify and Offset work every path's new data on the same worker road:
// the progress window over a disabled editor, then one step of exactly what
// the rewrite gives for the paths as they were; Cancel, or a change of the
// document meanwhile, leaves the paths and the history alone.
TEST_F(SelectionPathOpsTest, SimplifyAndOffsetRunApartWithProgressAndCancel)
{
    frame->PathTools().SelectionEdit().SetDialogRunner([](wxDialog&) { return static_cast<int>(wxID_OK); });
    for (const bool offset : {false, true}) {
        for (const Then then : {Then::Cancel, Then::EditMeanwhile, Then::Finish}) {
            SCOPED_TRACE(std::string(offset ? "offset " : "simplify ") + std::to_string(static_cast<int>(then)));
            const std::vector<std::string> before{Attr("b1", "d"), Attr("b2", "d")};
            HeldPathWorker worker;
            Command(sw::kToolSelection);
            Select({"b1", "b2"});
            const std::size_t steps = Steps();
            bool editorDisabled = false;
            ProgressWatch watch([&](qvProgressDialog& dialog) {
                editorDisabled = !frame->IsEnabled();
                WhileWorked(then, dialog, worker);
            });
            Command(offset ? sw::kCommandOffsetPath : sw::kCommandSimplifyPath);
            watch.Stop();
            EXPECT_TRUE(watch.Saw());
            EXPECT_TRUE(editorDisabled);
            EXPECT_TRUE(frame->IsEnabled());
            EXPECT_FALSE(worker.OnWindowThread());
            EXPECT_TRUE(messages.empty());
            if (then != Then::Finish) {
                EXPECT_EQ(Steps(), steps);
                EXPECT_EQ(Attr("b1", "d"), before[0]);
                EXPECT_EQ(Attr("b2", "d"), before[1]);
                continue;
            }
            EXPECT_EQ(Steps(), steps + 1);
            const std::vector<std::string> applied{Attr("b1", "d"), Attr("b2", "d")};
            EXPECT_NE(applied[0], before[0]);
            // The same rewrite worked out on the window's thread as the
            // command runs gives the same paths.
            Command(sw::kCommandUndo);
            std::vector<wxlunasvg::SVGElement*> targets{ById("b1"), ById("b2")};
            std::vector<sw::ElementAttributeSnapshot> snapshots(targets.size());
            for (std::size_t i = 0; i < targets.size(); ++i)
                snapshots[i].Capture(targets[i]);
            // Takes the value the command itself remembered from the dialog, so both runs use the
            // same number without repeating the default here.
            const auto value = static_cast<float>(offset ? sw::LastPathDialogValues().offsetDistance
                                                         : sw::LastPathDialogValues().simplifyTolerance);
            if (offset)
                frame->Tools().History().Submit(
                    std::make_unique<sw::OffsetPathCommand>(targets, std::move(snapshots), value));
            else
                frame->Tools().History().Submit(
                    std::make_unique<sw::SimplifyPathCommand>(targets, std::move(snapshots), value));
            EXPECT_EQ(Attr("b1", "d"), applied[0]);
            EXPECT_EQ(Attr("b2", "d"), applied[1]);
            Command(sw::kCommandUndo);
            EXPECT_EQ(Attr("b1", "d"), before[0]);
            EXPECT_EQ(Attr("b2", "d"), before[1]);
        }
    }
}

// Holding Ctrl makes a union outline the strokes first, which shows as a second step. That is
// meant for the user at the window; a command from the bridge must not change because a key
// happens to be down.
TEST_F(SelectionPathOpsTest, CtrlOutlinesOnlyForTheUsersOwnCommand)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ASSERT_TRUE(real_input::Activate(frame));
    // The bridge's union while Ctrl is down: the union alone.
    Select({"b1", "b2"});
    real_input::Run({"xdotool", "keydown", "ctrl"});
    real_input::Pump(100);
    wxCommandEvent bridge(wxEVT_MENU, sw::kCommandPathUnion);
    bridge.SetEventObject(frame);
    // The bridge's way in. The same command id is sent further down through the window's own event
    // handler, so the way in is the one difference between the two runs.
    frame->CommandDispatch().ProcessSafely(bridge);
    // Read before the undo below takes the step away; the check itself waits until the key is
    // released.
    const std::size_t bridgeSteps = Steps();
    // The same from the window itself with Ctrl down outlines first.
    Command(sw::kCommandUndo);
    Command(sw::kToolSelection);
    Select({"b1", "b2"});
    wxCommandEvent own(wxEVT_MENU, sw::kCommandPathUnion);
    own.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(own);
    // The key is released before the results are checked, so it isn't left down for the tests that
    // follow.
    real_input::Run({"xdotool", "keyup", "ctrl"});
    real_input::Pump(100);
    EXPECT_EQ(bridgeSteps, 1u);
    EXPECT_EQ(Steps(), 2u);
}

// Goes through the real dialog instead of a runner. The dialog is modal and has its own event
// loop, so a timer, which still fires there, finds it and types the answer.
TEST_F(SelectionPathOpsTest, CtrlAltRShowsTheDialogAndRounds)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    SelectAnchors("sq", {1});
    const std::size_t before = Points("sq").size();
    wxString caption;
    wxTimer driver;
    bool answered = false;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The timer ticks every 100 ms and may fire again before the dialog has closed. The flag
        // makes sure the answer is typed once.
        if (answered)
            return;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* entry = dynamic_cast<wxTextEntryDialog*>(window); entry && entry->IsShown()) {
                answered = true;
                caption = entry->GetTitle();
                wx_gui_test::KeepWindowShot(entry, wxS("selection-edit-round-corners-dialog"));
                // Selects the radius already in the field, so the typed 3 replaces it instead of
                // being added to it.
                real_input::Run({"xdotool", "key", "ctrl+a"});
                real_input::Run({"xdotool", "type", "3"});
                real_input::Run({"xdotool", "key", "Return"});
            }
    });
    // Started before the keys are sent, because the dialog may open and wait before Keys()
    // returns.
    driver.Start(100);
    ASSERT_NO_FATAL_FAILURE(Keys("ctrl+alt+r"));
    // Waits for the step as well as the answer, since the rounding is done after the dialog has
    // closed. The limit of 8 seconds keeps a missing dialog from holding the test for ever.
    real_input::PumpUntil([&] { return answered && Steps() == 1u; }, 8000);
    driver.Stop();
    EXPECT_EQ(caption, wxS("Round Corners"));
    EXPECT_EQ(Points("sq").size(), before + 3);
    EXPECT_DOUBLE_EQ(sw::SelectionEditController::RememberedRoundRadius(), 3.0);
    Settle(10);
    wx_gui_test::KeepWindowShot(frame, wxS("selection-edit-after-round-corners"));
}

}  // namespace

// A history step between one path and many refits the bar to its new
// selection text; the bar's tool bars are painted with the next frame, not
// inside the step, and show what they showed before the step.
TEST_F(SelectionEditTest, AStepBetweenOnePathAndManyPaintsTheBarsToolBarsWithTheNextFrame)
{
    sw::ControlBar& bar = *frame->ControlBarControls().Bar();
    int toolBarPaints = 0;
    for (wxAuiToolBar* toolBar : {bar.GetViewToolBar(), bar.GetFeedbackToolBar()})
        toolBar->Bind(wxEVT_PAINT, [&toolBarPaints](wxPaintEvent& event) {
            ++toolBarPaints;
            event.Skip();
        });
    Select({"c1", "c2", "s1"});
    // Paints still due from opening and selecting are dealt with first, before the texts are read
    // and the steps begin.
    real_input::Drain();
    const wxString manyShown = bar.GetSelectionText();
    const wxString codeShown = bar.GetViewToolBar()->GetToolLabel(sw::kControlBarCodeTool);
    Command(sw::kCommandMakeCompoundPath);
    ASSERT_EQ(Steps(), 1u);
    ASSERT_EQ(frame->Layers().Selection().size(), 1u);
    const wxString oneShown = bar.GetSelectionText();
    // If both selections gave the same text, the bar would have nothing to refit and the test
    // would pass without testing it.
    ASSERT_NE(oneShown, manyShown);

    // Undo goes back from one path to three, redo from three to one.
    for (const int step : {sw::kCommandUndo, sw::kCommandRedo, sw::kCommandUndo}) {
        toolBarPaints = 0;
        wxCommandEvent event(wxEVT_MENU, step);
        event.SetEventObject(frame);
        // Processed directly, so the handler has finished when this returns and no queued paint
        // has run in between. A count above zero can only come from a paint forced inside the
        // step.
        frame->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(toolBarPaints, 0) << step << ": a tool bar was painted inside the step";
        EXPECT_EQ(bar.GetSelectionText(), step == sw::kCommandRedo ? oneShown : manyShown) << step;
        // Lets the delayed painting happen now, outside the measured part; the counter is set back
        // at the start of the next round.
        real_input::Drain();
    }
    EXPECT_EQ(frame->Layers().Selection().size(), 3u);
    // The three rounds end on an undo, so the three paths are selected again and the label must be
    // the one read before the first command.
    EXPECT_EQ(bar.GetViewToolBar()->GetToolLabel(sw::kControlBarCodeTool), codeShown);
}
