// The layers list: rows, locks, publishing of the editor selection, and the
// list driven by real mouse and keys (xdotool) as a person drives it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "commands/ArrangeCommand.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/SimpleElementCommands.h"
#include "commands/history/CommandHistory.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/panels/SidePanelHost.h"
#include "editor/panels/frame_waits.h"
#include "geometry/PathEditor.h"
#include "platform/ui/KeyboardFocus.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "ui/SvgBitmaps.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

using namespace sw;

namespace {

// A window that stands for the canvas: it counts the arrow keys it is
// handed and takes them (as the canvas does when it nudges).
class FakeCanvas : public wxWindow {
public:
    // The key handlers do not skip their events, so a key ends here. The click is skipped, which
    // leaves the window's default handling of it in place.
    explicit FakeCanvas(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(120, 120))
    {
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent&) { ++keyDowns; });
        Bind(wxEVT_KEY_UP, [this](wxKeyEvent&) { ++keyUps; });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            ++clicks;
            event.Skip();
        });
    }
    int keyDowns = 0;
    int keyUps = 0;
    int clicks = 0;
};

// Answers the panel's questions from plain fields that a test may change while the list is open,
// as they are read on each call. `history` has to be set before the first command, since
// SubmitCommand uses it unchecked; without a document there is simply no model.
struct FakeSideHost : SidePanelHost {
    qvSvgDocument* document = nullptr;
    CommandHistory* history = nullptr;
    wxWindow* canvas = nullptr;
    int tool = 6001;
    bool embedded = false;
    bool dark = false;
    int stylesShown = 0;
    int cancels = 0;
    int summaries = 0;
    int focusReturns = 0;

    wxlunasvg::Document* ActiveElementModel() override { return document ? document->GetElementModel() : nullptr; }
    // Commands go straight into the test's history, so UndoCount tells how many steps a gesture
    // made.
    void SubmitCommand(std::unique_ptr<Command> command) override { history->Submit(std::move(command)); }
    wxWindow* CanvasWindow() override { return canvas; }
    wxWindow* ToolPaletteWindow() override { return nullptr; }
    int ActiveToolId() const override { return tool; }
    void CancelActiveTool() override { ++cancels; }
    void RefreshSelectionSummary() override { ++summaries; }
    void RepaintCanvas() override {}
    void ReturnFocusAfterPanelClick(wxWindow*) override { ++focusReturns; }
    void ShowStylesPane() override { ++stylesShown; }
    bool HasEmbeddedStyleState() const override { return embedded; }
    bool IsDarkAppearance() const override { return dark; }
};

// The commands reach the list as they reach it in the main window.
struct ListEditorHost : EditorHost {
    qvSvgDocument* document = nullptr;
    ElementListPanel* list = nullptr;
    // A second tool field beside the one in FakeSideHost. The editor code asks this host and the
    // panel asks the other, so a test that changes the tool sets both.
    int tool = 6001;

    qvSvgDocument* ActiveDocument() override { return document; }
    // The other calls that go to the list use the pointer unchecked, so it has to be set before
    // the host is installed.
    bool HasLayersList() const override { return list != nullptr; }
    void PopulateLayers(wxlunasvg::Document* model) override { list->Populate(model); }
    void ClearLayerSelection() override { list->DeselectAll(); }
    int SelectElementId(std::uint32_t serial) override { return list->SelectElementId(serial); }
    void SelectElementIds(const std::vector<std::uint32_t>& serials) override { list->SelectElementIds(serials); }
    bool CollectSelection() override { return list->CollectSelection(); }
    bool IsElementLocked(const wxlunasvg::SVGElement* e) const override { return list->IsElementLocked(e); }
    bool HasLockedDescendant(const wxlunasvg::SVGElement* e) const override { return list->HasLockedDescendant(e); }
    bool IsLockedForEditing(const wxlunasvg::SVGElement* e) const override { return list->IsLockedForEditing(e); }
    void NoteChangedElements(const std::vector<std::uint32_t>& serials) override
    {
        list->NoteChangedElements(serials);
    }
    int LayerRowCount() const override { return static_cast<int>(list->GetItemCount()); }
    wxlunasvg::SVGElement* LayerRowElement(int row) const override { return list->Row(row).element; }
    bool IsLayerRowSelected(int row) const override { return list->IsSelected(static_cast<std::size_t>(row)); }
    void SelectElements(const std::vector<wxlunasvg::SVGElement*>& elements) override
    {
        list->SelectElements(elements);
    }
    void ClearSelection() override
    {
        // Needs the `sw::` prefix: the bare name would find this member and call it again without
        // end. The shared selection is emptied first, then the rows.
        sw::ClearSelection();
        list->DeselectAll();
    }
    int ActiveToolId() const override { return tool; }
};

class ElementListTest : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    ElementListPanel* list = nullptr;
    FakeCanvas* canvas = nullptr;
    std::shared_ptr<FakeSideHost> side = std::make_shared<FakeSideHost>();
    ListEditorHost* editorHost = nullptr;
    std::unique_ptr<EditorHost> previousHost;
    qvSvgDocument document;
    CommandHistory history;
    // The number and text of each selection event, in order. With one row published they are that
    // row and its label; with two, -1 and an empty text.
    std::vector<std::pair<int, wxString>> events;
    // Where the list last handled the pointer's motion (its own handler runs
    // right after this one).
    wxPoint listMotion{-1, -1};

    // The list goes before the editor host that points at it is replaced. The editor selection is
    // shared by the whole process, so it is emptied last to keep elements of this test's document
    // out of the next test.
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        panels_test::AwaitFrameDrawn();
        InstallEditorHost(std::move(previousHost));
        sw::ClearSelection();
    }

    // Loads the document first, as the panel asks its host for the model. The editor host is
    // installed before the list is filled, and the waits at the end let the window reach its size
    // and be drawn, so that points computed by RowPoint hit their rows.
    void Open(const char* svg, bool dark = false)
    {
        ASSERT_TRUE(document.LoadFromData(wxString::FromUTF8(svg), wxString(), false));
        side->document = &document;
        side->history = &history;
        side->dark = dark;
        frame = new wxFrame(nullptr, wxID_ANY, "Layers", wxPoint(40, 40), wxSize(420, 420));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        list = new ElementListPanel(frame, side);
        canvas = new FakeCanvas(frame);
        side->canvas = canvas;
        sizer->Add(list, 1, wxEXPAND);
        sizer->Add(canvas, 0, wxEXPAND);
        frame->SetSizer(sizer);
        auto host = std::make_unique<ListEditorHost>();
        host->document = &document;
        host->list = list;
        // The host is moved away in the next statement; this pointer is kept so that a test can
        // still change its tool.
        editorHost = host.get();
        previousHost = InstallEditorHost(std::move(host));
        // A handler bound later runs earlier in wxWidgets, so this one notes the position before
        // the panel acts on it. Without Skip the panel would see no motion at all.
        list->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            listMotion = event.GetPosition();
            event.Skip();
        });
        list->Bind(EVT_ELEMENT_LIST_SELECTION_CHANGED,
                   [this](wxCommandEvent& event) { events.emplace_back(event.GetInt(), event.GetString()); });
        frame->Show();
        frame->Layout();
        list->Populate(document.GetElementModel());
        ASSERT_TRUE(real_input::AwaitShownAtSize(frame, wxSize(420, 420)));
        real_input::PumpUntil([&] { return modal_test::IsViewable(frame); }, 5000);
        panels_test::AwaitFrameDrawn();
    }

    // An icon of one path "p" of one subpath, opened; the path and its row.
    void OpenOnePath(wxlunasvg::SVGElement*& path, ElementListRow& row)
    {
        Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">
        <path id="p" d="M0 0L5 5"/></svg>)");
        path = ById("p");
        ASSERT_NE(path, nullptr);
        row.element = path;
    }
    // Finds an element by its row's label, so it sees just what the list shows: null for an
    // element without a row, for an id that was renamed away, and while a suspended list is empty.
    wxlunasvg::SVGElement* ById(const char* id) const
    {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->Row(i).label == id)
                return list->Row(i).element;
        return nullptr;
    }
    // Row numbers shift with each move, deletion and undo, so tests ask again rather than keep one
    // across a change.
    int RowOf(const char* id) const
    {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->Row(i).label == id)
                return i;
        return -1;
    }
    // Asks the list box about each row in turn and uses none of the panel's own record of the
    // selection. That makes it the measure the panel's listings are held against.
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < static_cast<int>(list->GetItemCount()); ++i)
            if (list->IsSelected(static_cast<std::size_t>(i)))
                rows.push_back(i);
        return rows;
    }
    // Gives the text as drawn, so a row without an id shows its placeholder, such as
    // "<rectangle>", where Row(i).label is no help.
    std::vector<wxString> Labels() const
    {
        std::vector<wxString> labels;
        for (int i = 0; i < list->RowCount(); ++i)
            labels.push_back(ElementListRowText(list->Row(i)));
        return labels;
    }
    // The middle of a row's name area, in list client coordinates.
    wxPoint RowPoint(int row, int x = -1) const
    {
        // Rows are 28 units high and the list is taken as not scrolled: at normal scale row 2 has
        // its middle at 2 * 28 + 14 = 70. A negative x means the name area at 150; tests pass 10
        // for the eye and 34 for the lock.
        const int h = ScaleForDpi(28);
        return wxPoint(x < 0 ? ScaleForDpi(150) : x, row * h + h / 2);
    }
    std::string Saved() const { return document.GetSvgText().utf8_string(); }
    void Shot(const char* name) { wx_gui_test::KeepWindowShot(frame, wxString::FromUTF8(name)); }
    // Tests with real input call this after Open and skip themselves when it is false. Checks
    // placed before the call still run where there is no xdotool.
    bool Ready()
    {
        if (!real_input::Available())
            return false;
        return real_input::Activate(frame);
    }
    // The press of a drag at `from`, once the list has taken it (it holds the
    // mouse from then on).
    bool PressToDrag(const wxPoint& from)
    {
        // The pointer is moved first, because xdotool presses the button wherever the pointer
        // stands.
        real_input::MoveTo(list, from);
        real_input::Run({"xdotool", "mousedown", "1"});
        return real_input::PumpUntil([&] { return list->HasCapture(); });
    }
    // The pointer moved with the button held, once the list has handled the
    // motion at `to`: the drag has started as the list sees it and `shown`
    // (the drop target the list marks) holds.
    bool MoveDragTo(const wxPoint& to, const std::function<bool()>& shown)
    {
        real_input::MoveTo(list, to);
        // Comparing with the exact point tells this motion from one still on its way from an
        // earlier move. IsDragging alone would be true from the first step on.
        return real_input::PumpUntil([&] { return listMotion == to && list->IsDragging() && shown(); });
    }
    // The release of a drag, once the list has ended it.
    bool ReleaseDrag()
    {
        real_input::Run({"xdotool", "mouseup", "1"});
        // Both have to end: a list that stopped dragging but still held the mouse would swallow
        // the next click of the test.
        const bool ended = real_input::PumpUntil([&] { return !list->IsDragging() && !list->HasCapture(); });
        panels_test::AwaitFrameDrawn();
        return ended;
    }
    // A whole drag from `from` to `to` in steps, released once the list marks
    // the drop target `shown` tells of.
    // The button comes up whatever happened, so that no later drag starts
    // with it held.
    void DragAndDrop(const wxPoint& from, const wxPoint& to, const std::function<bool()>& shown)
    {
        const bool pressed = PressToDrag(from);
        constexpr int kSteps = 4;
        bool dragging = pressed;
        int step = 1;
        // Three steps on the way, then the target itself as the fourth. From y 70 to y 86 the
        // pointer goes by 74, 78 and 82 before 86. When a step fails, `step` has already been
        // raised once, so the message below names it as `step - 1`.
        for (; dragging && step < kSteps; ++step)
            dragging = MoveDragTo(
                from + wxPoint((to.x - from.x) * step / kSteps, (to.y - from.y) * step / kSteps), [] { return true; });
        const bool marked = dragging && MoveDragTo(to, shown);
        // Gap, group row and last motion are read while the button is still down, as ending a drag
        // resets the drop target and the messages need the old values.
        const int gap = list->DropGap();
        const int group = list->DropGroupRow();
        const wxPoint motion = listMotion;
        const bool released = ReleaseDrag();
        // The checks wait until after the release. An ASSERT leaves the function at once, and an
        // earlier one would leave the button pressed.
        ASSERT_TRUE(pressed) << "the list did not take the press";
        ASSERT_TRUE(dragging) << "no drag by step " << step - 1 << "; the list's last motion at " << motion.x << ","
                              << motion.y;
        ASSERT_TRUE(marked) << "the drop target is not marked; gap " << gap << ", group row " << group
                            << ", the list's last motion at " << motion.x << "," << motion.y;
        ASSERT_TRUE(released);
    }
};

// ---- rows ----------------------------------------------------------------

TEST_F(ElementListTest, RowsListDrawableElementsFrontmostFirstWithPlaceholders)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">
        <g><rect id="a" x="1" y="1" width="5" height="5"/><rect x="8" y="8" width="5" height="5"/></g>
        <text x="1" y="20">t</text><defs><circle cx="3" cy="3" r="2"/></defs>
        <path d="M0 0L5 5M10 10L12 12"/><path d="M0 0L5 5"/>
        <ellipse cx="20" cy="20" rx="10" ry="10"/><ellipse cx="20" cy="20" rx="10" ry="12"/>
        <line x1="0" y1="0" x2="3" y2="3"/><polygon points="0,0 4,0 4,4"/><polyline points="0,0 4,4"/>
        <clipPath><rect width="2" height="2"/></clipPath></svg>)");
    // The document read backwards. The text, the defs with their circle and the clipPath get no
    // row. An ellipse with equal radii (10 and 10) is called a circle, one with 10 and 12 an
    // ellipse. A path with a second move is a compound path.
    const std::vector<wxString> expected = {"<svg_icon>", "<polyline>", "<polygon>", "<line>",  "<ellipse>",
                                            "<circle>",   "<path>",     "<compound path>", "<group>",
                                            "<rectangle>", "a"};
    EXPECT_EQ(Labels(), expected);
    std::vector<int> depths;
    for (int i = 0; i < list->RowCount(); ++i)
        depths.push_back(list->Row(i).depth);
    // The root is at 0 and its children at 1; the group's two rectangles come right after it at 2,
    // the front one first.
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(list->GetItemCount(), 11u);
}

// A path's row text is kept between questions; it must follow every change
// of the data, including one to data of the same length.
TEST_F(ElementListTest, APathsRowTextFollowsEachChangeOfItsData)
{
    wxlunasvg::SVGElement* path = nullptr;
    ElementListRow row;
    // An ASSERT that fails inside a helper ends the helper alone, so the test has to ask whether
    // one did before it uses `path`.
    ASSERT_NO_FATAL_FAILURE(OpenOnePath(path, row));
    // The first two texts are both 16 characters long and differ in one letter, M or L. A text
    // kept by the length of the data would give the old answer for the second.
    std::vector<std::pair<std::string, bool>> steps = {
        {"M0 0L5 5M1 1L2 2", true}, {"M0 0L5 5L1 1L2 2", false}, {"M0 0L5 5M1 1L2 2", true},
        {"M0 0L5 5", false},        {"M0 0L5 5", false},         {"M0 0h5v5zM1 1h1v1z", true},
    };
    // Generated: one to six subpaths, each of one to three segments.
    for (int subpaths = 1; subpaths <= 6; ++subpaths)
        for (int segments = 1; segments <= 3; ++segments) {
            // Two subpaths of one segment give "M0 0L1 0M1 2L2 0", for example. The loops make 18
            // such texts, and those with two subpaths or more are expected to be compound.
            std::string d;
            for (int s = 0; s < subpaths; ++s) {
                d += "M" + std::to_string(s) + " " + std::to_string(2 * s);
                for (int k = 0; k < segments; ++k)
                    d += "L" + std::to_string(s + k + 1) + " " + std::to_string(k);
            }
            steps.emplace_back(d, subpaths >= 2);
        }
    for (const auto& [d, compound] : steps) {
        SCOPED_TRACE(d);
        // Set on the element itself, with no command and no rebuild, so nothing tells the list of
        // the change; the row text has to notice it by itself.
        ASSERT_TRUE(path->setAttribute("d", d));
        EXPECT_EQ(ElementListRowText(row), compound ? wxS("<compound path>") : wxS("<path>"));
        // The second question may be answered from the kept text and must agree with the first,
        // which had to look at new data.
        EXPECT_EQ(ElementListRowText(row), compound ? wxS("<compound path>") : wxS("<path>")) << "asked again";
    }
}

// A path's row says "<compound path>" exactly when the editable path reads
// its data as two pieces or more, whatever the data holds: named data where
// a letter could be mistaken for a move or missed, and generated data.
TEST_F(ElementListTest, APathsRowTextIsWhatTheEditablePathReadsAsPieces)
{
    // Here the expected answer is not written down but read from EditablePath, so the row text and
    // the path editor cannot drift apart unnoticed, even on data that is not a valid path.
    wxlunasvg::SVGElement* path = nullptr;
    ElementListRow row;
    ASSERT_NO_FATAL_FAILURE(OpenOnePath(path, row));
    using namespace std::string_literals;
    // The hand-picked cases hold the letters of an exponent, relative moves, white space before
    // the first command, drawing after a close, lone commands and bytes outside ASCII. Texts with
    // a zero byte in them need the `s` suffix; a plain literal would end at that byte.
    std::vector<std::string> data = {
        "M0 0L5 5",
        "M0 0L5 5M1 1L2 2",
        "m0 0l5 5m1 1l2 2",
        "M0 0L5 5m1 1l2 2",
        "M0 0L1e-5 5m1 1",
        "M0 0L1e-5m1 1",
        "M0 0L1E5 5",
        "M0 0L1e+5 5e-2",
        "  M0 0L5 5",
        "\tm0 0\nl5 5",
        " \n M0 0L5 5 \n M1 1L2 2 ",
        "M0 0L5 5 ",
        "M0 0L5 5Z",
        "M0 0L5 5ZL2 2",
        "M0 0L5 5zM1 1",
        "M",
        "m",
        "Mm",
        "M0,0,5,5,1,1",
        "M0 0L5 5\0M1 1L2 2"s,
        "\0M0 0M1 1"s,
        "M0 0L5 5M1 1\xff"s,
        "M0 0L5 5\xc3\xa9M1 1"s,
        "M0 0\xe2\x80\xa8M1 1"s,
    };
    // Generated: commands, numbers, exponents and separators in any order.
    const char* const parts[] = {"M", "m", "L", "l", "Z", "z", "H", "c", "a", "0", "1.5", "-2", "1e-5", "E3",
                                 " ", ",", "\t", "\n", "e", "."};
    // A fixed start makes the same 500 texts on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition. The part is chosen from the upper bits, as the low bits of
    // such a generator repeat after a short while.
    unsigned state = 1761;
    for (int i = 0; i < 500; ++i) {
        std::string text;
        // Lengths run from 1 to 29 parts and then start over, so short broken texts come up as
        // often as long ones.
        const int length = 1 + i % 29;
        for (int j = 0; j < length; ++j) {
            state = state * 1103515245u + 12345u;
            text += parts[(state >> 16) % std::size(parts)];
        }
        data.push_back(text);
    }
    for (const std::string& d : data) {
        SCOPED_TRACE("d=\"" + d + "\"");
        ASSERT_TRUE(path->setAttribute("d", d));
        sw::EditablePath read;
        // Data that the editable path refuses to load counts as not compound, and its pieces are
        // not looked at.
        const bool compound = read.LoadFromElement(wxlunasvg::Element(path)) && read.subpaths.size() >= 2;
        EXPECT_EQ(ElementListRowText(row), compound ? wxS("<compound path>") : wxS("<path>"));
        EXPECT_EQ(ElementListRowText(row), compound ? wxS("<compound path>") : wxS("<path>")) << "asked again";
    }
}

// Hiding must change the eye and nothing in the picture: an element hidden by its own attribute
// still needs a thumbnail by which it can be recognised in the list.
TEST_F(ElementListTest, HiddenElementKeepsItsThumbnailAndShowsNoEye)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <rect id="shown" width="20" height="20" fill="#c00000"/>
        <rect id="hidden" width="20" height="20" fill="#c00000" visibility="hidden"/></svg>)");
    const int hiddenRow = RowOf("hidden");
    ASSERT_GE(hiddenRow, 0);
    EXPECT_FALSE(list->Row(hiddenRow).visible);
    EXPECT_TRUE(list->Row(RowOf("shown")).visible);
    for (const char* id : {"shown", "hidden"}) {
        // Both rectangles are the same red and fill the whole view box, so the middle of the 22
        // pixel picture must be red for each. The corner at 0,0 stays the light background, 240.
        const wxBitmap thumbnail = RenderElementThumbnail(ById(id), 22, false);
        ASSERT_TRUE(thumbnail.IsOk()) << id;
        const wxImage image = thumbnail.ConvertToImage();
        EXPECT_EQ(image.GetRed(11, 11), 0xc0) << id;
        EXPECT_EQ(image.GetGreen(11, 11), 0) << id;
        EXPECT_EQ(image.GetRed(0, 0), 240) << id;
    }
    // The element stays hidden for the canvas afterwards.
    EXPECT_TRUE(ById("hidden")->isVisibilityHidden());
    Shot("layers-hidden-light");
}

// Counts drawings rather than looking at pictures, since a needless redraw looks right and just
// costs time.
TEST_F(ElementListTest, ThumbnailsAreDrawnOnceAndAgainOnlyForWhatACommandChanged)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <g id="g"><rect id="a" width="5" height="5"/><rect id="b" x="6" width="5" height="5"/></g>
        <rect id="c" x="12" width="5" height="5"/></svg>)");
    list->Update();
    panels_test::AwaitFrameDrawn(list);
    const std::size_t first = list->ThumbnailRenderCount();
    // One each for the root, g, a, b and c.
    EXPECT_EQ(first, 5u);
    // A rebuild with nothing changed makes the rows again but must find the pictures still good.
    list->Populate(document.GetElementModel());
    list->Refresh();
    panels_test::AwaitFrameDrawn(list);
    EXPECT_EQ(list->ThumbnailRenderCount(), first);
    // Renaming b changes b and its group and root, not a or c.
    history.Submit(std::make_unique<RenameCommand>(document.GetElementModel(), ById("b"), wxS("b2"), wxS("b")));
    list->Refresh();
    panels_test::AwaitFrameDrawn(list);
    EXPECT_EQ(list->ThumbnailRenderCount(), first + 3);
}

// A row over a large subtree (the root of a large icon, a group of it) is
// drawn by a worker on its own copy of the tree: the window's thread draws
// only the small rows, and an edit below keeps the old picture up until the
// new one is in.
TEST_F(ElementListTest, LargeSubtreesGetTheirThumbnailsFromAWorker)
{
    // The group and the root above it are both large, while each rectangle is a small row of its
    // own. That puts both ways of drawing into one list.
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20"><g id="big">)";
    for (int i = 0; i < 2100; ++i)
        svg += "<rect id=\"r" + std::to_string(i) + "\" width=\"20\" height=\"20\" fill=\"#c00000\"/>";
    svg += "</g></svg>";
    Open(svg.c_str());
    list->Update();
    panels_test::AwaitFrameDrawn(list);
    wxlunasvg::SVGElement* big = ById("big");
    ASSERT_NE(big, nullptr);
    const int root = list->Row(0).element->serial();
    // The count of drawings made on the window's thread. It is taken once the visible small rows
    // are done, so a rise later on would mean that a large one was drawn here as well.
    const std::size_t small = list->ThumbnailRenderCount();
    // After the first paint the large rows have no picture yet and work is pending, so the paint
    // did not wait for the worker.
    EXPECT_EQ(list->CurrentThumbnail(big->serial()), nullptr);
    EXPECT_EQ(list->CurrentThumbnail(root), nullptr);
    EXPECT_TRUE(list->LargeThumbnailsPending());
    // Needs both parts. At the second use the old pictures are still up, so having a picture
    // proves nothing, and the pending flag tells when the new ones are in.
    const auto drawn = [&] {
        return !list->LargeThumbnailsPending() && list->CurrentThumbnail(big->serial()) &&
               list->CurrentThumbnail(root);
    };
    ASSERT_TRUE(real_input::PumpUntil(drawn, 20000));
    for (const int serial : {big->serial(), root}) {
        const wxImage image = list->CurrentThumbnail(serial)->ConvertToImage();
        EXPECT_EQ(image.GetRed(11, 11), 0xc0);
        EXPECT_EQ(image.GetGreen(11, 11), 0);
    }
    EXPECT_EQ(list->ThumbnailRenderCount(), small) << "nothing large drawn on the window's thread";

    // A recolour below: the small row is drawn again at once, the large
    // ones by the worker.
    history.Submit(std::make_unique<PatchAttributesCommand>(
        document.GetElementModel(), ById("r2099"), std::vector<AttributePatch>{{"fill", "#0000c0"}}));
    // r2099 is last in the document and as large as the others, so it covers them all and its new
    // colour shows in the pictures of the group and the root.
    list->Refresh();
    panels_test::AwaitFrameDrawn(list);
    EXPECT_TRUE(list->LargeThumbnailsPending());
    ASSERT_TRUE(real_input::PumpUntil(drawn, 20000));
    const wxImage image = list->CurrentThumbnail(big->serial())->ConvertToImage();
    EXPECT_EQ(image.GetRed(11, 11), 0);
    EXPECT_EQ(image.GetBlue(11, 11), 0xc0) << "the frontmost rect is blue now";
    // The one more is the row of r2099 itself; its group and the root went to the worker again.
    EXPECT_EQ(list->ThumbnailRenderCount(), small + 1);
}

// One path as heavy as thousands of elements (a compound path made of
// them) is drawn by the worker too; a path of a thousand pieces is not.
TEST_F(ElementListTest, AHeavyPathGetsItsThumbnailFromAWorker)
{
    // Each piece is 15 characters, so the heavy path has 2,100,000 characters of data and the
    // light one 15,000. Both are single elements without children, so the number of elements
    // cannot tell them apart.
    std::string heavy, light;
    for (int i = 0; i < 140000; ++i)
        heavy += "M0 0h20v20h-20z";
    for (int i = 0; i < 1000; ++i)
        light += "M0 0h20v20h-20z";
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
                            R"(<path id="light" fill="#0000c0" d=")" +
                            light + R"("/><path id="heavy" fill="#c00000" d=")" + heavy + R"("/></svg>)";
    Open(svg.c_str());
    list->Update();
    panels_test::AwaitFrameDrawn(list);
    wxlunasvg::SVGElement* heavyPath = ById("heavy");
    wxlunasvg::SVGElement* lightPath = ById("light");
    ASSERT_NE(heavyPath, nullptr);
    ASSERT_NE(lightPath, nullptr);
    const std::size_t small = list->ThumbnailRenderCount();
    // The light path has its picture straight after the first paint, while the heavy one in the
    // same list is still pending.
    EXPECT_NE(list->CurrentThumbnail(lightPath->serial()), nullptr) << "drawn at once";
    EXPECT_EQ(list->CurrentThumbnail(heavyPath->serial()), nullptr);
    EXPECT_TRUE(list->LargeThumbnailsPending());
    ASSERT_TRUE(real_input::PumpUntil(
        [&] { return !list->LargeThumbnailsPending() && list->CurrentThumbnail(heavyPath->serial()); }, 20000));
    const wxImage image = list->CurrentThumbnail(heavyPath->serial())->ConvertToImage();
    EXPECT_EQ(image.GetRed(11, 11), 0xc0);
    EXPECT_EQ(image.GetBlue(11, 11), 0);
    // The worker's drawing is not counted, so the number must be what it was before the wait.
    EXPECT_EQ(list->ThumbnailRenderCount(), small) << "nothing heavy drawn on the window's thread";
}

// ---- locks ---------------------------------------------------------------

TEST_F(ElementListTest, LockingAGroupLocksAllBelowAndUnlockingFreesAll)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <g id="g"><rect id="a" width="5" height="5"/><text id="t">x</text></g>
        <g id="h"><rect id="only" width="5" height="5"/></g><rect id="free" width="3" height="3"/></svg>)");
    // A text has no row in the list, so ById cannot find it; it is looked for among the group's
    // child nodes. A lock on the group has to reach it all the same.
    wxlunasvg::SVGElement* text = nullptr;
    for (wxlunasvg::SVGNode* node = ById("g")->firstChild(); node; node = node->nextSibling())
        if (node->isElement() && static_cast<wxlunasvg::SVGElement*>(node)->id() == wxlunasvg::ElementID::Text)
            text = static_cast<wxlunasvg::SVGElement*>(node);
    ASSERT_TRUE(text);

    list->ToggleLock(RowOf("g"));
    EXPECT_TRUE(list->IsElementLocked(ById("g")));
    EXPECT_TRUE(list->IsElementLocked(ById("a")));
    EXPECT_TRUE(list->IsElementLocked(text));
    EXPECT_TRUE(list->IsFullyLocked(ById("g")));
    // A rebuild keeps the text's lock, so the group stays fully locked.
    list->Populate(document.GetElementModel());
    EXPECT_TRUE(list->IsElementLocked(text));
    EXPECT_TRUE(list->IsFullyLocked(ById("g")));
    // Unlocking the group frees what locking it locked, including the text that has no row to
    // unlock it by.
    list->ToggleLock(RowOf("g"));
    EXPECT_FALSE(list->IsElementLocked(ById("g")));
    EXPECT_FALSE(list->IsElementLocked(ById("a")));
    EXPECT_FALSE(list->IsElementLocked(text));

    // Only child locked: the group shows the lock without being in the set,
    // cannot be selected, and its other children (none here; free) can.
    list->ToggleLock(RowOf("only"));
    EXPECT_FALSE(list->IsElementLocked(ById("h")));
    EXPECT_TRUE(list->IsFullyLocked(ById("h")));
    EXPECT_TRUE(list->IsLockedForEditing(ById("h")));
    // A refused selection answers -1, here for a group that is locked through its child and for
    // the locked child itself.
    EXPECT_EQ(list->SelectElementId(ById("h")->serial()), -1);
    EXPECT_EQ(list->SelectElementId(ById("only")->serial()), -1);
    // Selecting by a list of serials has to pass over locked elements too, not just the call for a
    // single one.
    list->SelectElementIds({static_cast<std::uint32_t>(ById("only")->serial())});
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(list->SelectElementId(ById("free")->serial()), RowOf("free"));

    // Locks never reach the file.
    const std::string withLocks = Saved();
    list->ToggleLock(RowOf("only"));
    // The saved text is the same with and without the lock, so locking leaves no trace in the
    // document.
    EXPECT_EQ(Saved(), withLocks);
    EXPECT_EQ(withLocks.find("lock"), std::string::npos);
    Shot("layers-locked-light");
}

// One locked child among two is enough to bar the group, though the group is not fully locked:
// selecting the group would let an edit reach the locked child through it. The free child stays
// selectable.
TEST_F(ElementListTest, GroupWithALockedChildCannotBeSelectedButItsOtherChildrenCan)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <g id="g"><rect id="a" width="5" height="5"/><rect id="b" x="6" width="5" height="5"/></g></svg>)");
    list->ToggleLock(RowOf("a"));
    EXPECT_FALSE(list->IsFullyLocked(ById("g")));
    EXPECT_EQ(list->SelectElementId(ById("g")->serial()), -1);
    EXPECT_EQ(list->SelectElementId(ById("b")->serial()), RowOf("b"));
    ASSERT_EQ(GetSelectedElements().size(), 1u);
    EXPECT_EQ(GetSelectedElements()[0].element(), ById("b"));
}

TEST_F(ElementListTest, LockingASelectedRowUnselectsItDropsItsPointsThenSendsTheEvent)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <path id="p" d="M1 1L9 9"/><rect id="r" width="3" height="3"/></svg>)");
    const int p = ById("p")->serial();
    list->SelectElementIds({static_cast<std::uint32_t>(p)});
    // Two points of the path and one of the rectangle, which is not selected. All three must be
    // gone by the time the event is sent.
    GetEditorSelection().selectedPointKeys = {MakePathPointKey(p, 0, 0), MakePathPointKey(p, 1, 0),
                                              MakePathPointKey(ById("r")->serial(), 0, 0)};
    events.clear();
    // Both start with values the checks would reject, so a handler that did not run cannot pass
    // for one that saw the right state.
    std::size_t pointsAtEvent = 99;
    bool selectedAtEvent = true;
    // Runs before the recorder bound in Open, as the later binding comes first, and looks at the
    // state in the middle of the event. Skip passes the event on, or `events` would stay empty.
    list->Bind(EVT_ELEMENT_LIST_SELECTION_CHANGED, [&](wxCommandEvent& event) {
        pointsAtEvent = GetEditorSelection().selectedPointKeys.size();
        selectedAtEvent = list->IsSelected(static_cast<std::size_t>(RowOf("p")));
        event.Skip();
    });
    list->ToggleLock(RowOf("r"));
    EXPECT_TRUE(events.empty()) << "an unselected row locks without an event";
    list->ToggleLock(RowOf("p"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(pointsAtEvent, 0u);
    EXPECT_FALSE(selectedAtEvent);
    EXPECT_TRUE(GetSelectedElements().empty());
    EXPECT_TRUE(GetEditorSelection().EditedPaths().empty());
}

// ---- publishing ----------------------------------------------------------

TEST_F(ElementListTest, PublishingSplitsCompoundPathsAndNamesTheOnlyRow)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <path id="three" d="M0 0L2 2M4 4L6 6M8 8L9 9"/><path id="one" d="M0 0L2 2"/></svg>)");
    list->SelectElementId(ById("three")->serial());
    list->NotifySelectionChanged();
    // One selected row gives three edited paths, one for each move in its data, and all carry the
    // serial of the one element they came from.
    EXPECT_EQ(GetEditorSelection().EditedPaths().size(), 3u);
    for (const EditablePath& path : GetEditorSelection().EditedPaths())
        EXPECT_EQ(path.elementSerial, ById("three")->serial());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().first, RowOf("three"));
    EXPECT_EQ(events.back().second, "three");
    // Adds to the selection instead of replacing it, so the count goes from 3 to 3 + 1 = 4. With
    // two rows selected the event can name no single one.
    list->SelectElementId(ById("one")->serial());
    list->NotifySelectionChanged();
    EXPECT_EQ(GetEditorSelection().EditedPaths().size(), 4u);
    EXPECT_EQ(events.back().first, -1);
    EXPECT_TRUE(events.back().second.empty());
}

// The panel may keep its own record of the selected rows to save asking about all of them. This
// holds that record against changes that never went through the panel.
TEST_F(ElementListTest, PublishingFindsEveryRowHoweverTheListBoxWasSelected)
{
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)";
    for (int i = 0; i < 80; ++i)
        svg += "<rect id=\"r" + std::to_string(i) + "\" width=\"2\" height=\"2\"/>";
    Open((svg + "</svg>").c_str());
    // The list box's own handlers (Shift clicks, keys, Ctrl+A) select rows
    // without going through the panel; a publish must still find them all.
    wxVListBox& box = *list;
    // The steps build on one another and must stay in this order: the range from 20 to 30 is added
    // after row 40 was taken out, and "all but one" needs everything selected by the step before
    // it.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"through the panel", [&] { for (int row : {3, 40, 77}) list->Select(static_cast<std::size_t>(row)); }},
        {"behind its back, far away", [&] { box.Select(1); box.Select(79); }},
        {"one unselected behind its back", [&] { box.Select(40, false); }},
        {"a range behind its back", [&] { box.SelectRange(20, 30); }},
        {"all", [&] { box.SelectAll(); }},
        {"all but one", [&] { box.Select(55, false); }},
        {"none, then one behind its back", [&] { box.DeselectAll(); box.Select(12); }},
        {"one through the panel after", [&] { list->SetSelection(64); }},
        {"none through the panel", [&] { list->DeselectAll(); }},
    };
    for (const auto& step : steps) {
        step.change();
        list->CollectSelection();
        // The published rows, the number of published elements and the panel's own list of rows
        // are each compared with what the list box says row by row.
        EXPECT_EQ(GetEditorSelection().selectedLayerRows, SelectedRows()) << step.what;
        EXPECT_EQ(GetSelectedElements().size(), SelectedRows().size()) << step.what;
        std::vector<int> recorded;
        list->GetSelectedRows(recorded);
        EXPECT_EQ(recorded, SelectedRows()) << step.what;
    }
}

// A listing is given again only while nothing could have changed the
// selection, and the rows known selected are taken unasked only while
// nothing could have unselected one: generated runs of the panel's calls,
// rebuilds, and the list box's own changes (which its handlers make while
// an event is handled), each listing against every row asked.
TEST_F(ElementListTest, ListingsFollowGeneratedRunsOfSelectionChanges)
{
    constexpr int kRows = 60;
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)";
    for (int i = 0; i < kRows; ++i)
        svg += "<rect id=\"r" + std::to_string(i) + "\" width=\"2\" height=\"2\"/>";
    Open((svg + "</svg>").c_str());
    wxVListBox& box = *list;
    // Any start but zero will do, as zero would make the shifts below give zero for good. Being
    // fixed, it gives the same run of steps each time, so the step number in a failure can be
    // found again.
    std::uint32_t state = 0x2545F491u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // Takes the count anew on each call, because deletions make the list shorter while the run
    // goes on.
    auto row = [&] { return static_cast<std::size_t>(next() % static_cast<std::uint32_t>(list->RowCount())); };
    // Capped at half of the 60 rectangles, so that the later steps still have rows to choose from.
    int removed = 0;
    for (int step = 0; step < 600; ++step) {
        // Kinds 8 and 9 fall to the default and change nothing. About every fifth step therefore
        // asks again about an unchanged selection, which is when an earlier listing may be given
        // out again.
        const unsigned kind = next() % 10;
        std::string what;
        switch (kind) {
        case 0:
            what = "select";
            list->Select(row(), next() % 3 != 0);
            break;
        case 1: {
            what = "range";
            const std::size_t a = row(), b = row();
            // Two free draws come in either order, so the range is put low end first.
            list->SelectRange(std::min(a, b), std::max(a, b));
            break;
        }
        case 2:
            what = "toggle";
            list->Toggle(row());
            break;
        case 3:
            // A quarter of these steps empties the selection; the others set one row.
            what = next() % 4 == 0 ? "none" : "one more";
            if (what == "none")
                list->DeselectAll();
            else
                list->SetSelection(static_cast<int>(row()));
            break;
        case 4: {
            what = "by serials";
            // Eight draws may name a row twice, so repeated serials are part of the test. Half of
            // the time the selection is emptied first, otherwise the rows add to what is there.
            std::vector<std::uint32_t> serials;
            for (int k = 0; k < 8; ++k)
                serials.push_back(static_cast<std::uint32_t>(list->Row(static_cast<int>(row())).element->serial()));
            if (next() % 2)
                list->DeselectAll();
            list->SelectElementIds(serials);
            break;
        }
        case 5:
            what = "rebuilt";
            // Now and then with a row fewer: the rows after it move up.
            if (removed < kRows / 2 && next() % 2) {
                what = "rebuilt without a row";
                ++removed;
                history.Submit(std::make_unique<DeleteCommand>(
                    std::vector<wxlunasvg::SVGElement*>{list->Row(static_cast<int>(row())).element}));
            }
            // Runs with and without a deletion before it. Rows are built anew either way, and the
            // record of selected rows has to follow them to their new numbers.
            list->Populate(document.GetElementModel());
            break;
        case 6: {
            // As a click or a key does: the list box's handler changes the
            // selection while the event is handled.
            what = "the list box's own change";
            // Sent through the panel's own event handling ahead of the change, so the panel has
            // the same sign as with real input that its rows may have changed.
            wxMouseEvent event(wxEVT_MOTION);
            event.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(event);
            const std::size_t at = row();
            switch (next() % 4) {
            case 0:
                box.Select(at, next() % 2 == 0);
                break;
            case 1:
                box.Toggle(at);
                break;
            case 2:
                // A plain click: that row alone.
                box.DeselectAll();
                box.Select(at);
                break;
            default:
                // One row for another: the count stays.
                box.Select(row(), false);
                box.Select(at);
                break;
            }
            break;
        }
        case 7:
            what = "everything";
            list->SelectAll();
            break;
        default:
            what = "asked again";
            break;
        }
        std::vector<int> recorded;
        list->GetSelectedRows(recorded);
        // Checked after each step, and ASSERT ends the run at the first difference; later ones
        // would merely follow from it.
        ASSERT_EQ(recorded, SelectedRows()) << "step " << step << ": " << what;
        // Published in about a third of the steps, so that the next change meets both a selection
        // just published and one that is not.
        if (next() % 3 == 0) {
            list->CollectSelection();
            ASSERT_EQ(GetEditorSelection().selectedLayerRows, SelectedRows()) << "step " << step << ": " << what;
        }
    }
}

TEST_F(ElementListTest, RebuildsKeepLabelsInStepWithTheIds)
{
    // Rebuilds move a row's label over when its element and id are as before.
    const std::string cafe = "caf\xc3\xa9";
    const std::string plaen = "pl\xc3\xa4n";
    Open((R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20"><rect id=")" + cafe +
          R"(" width="5" height="5"/><rect id="plain" width="5" height="5"/></svg>)")
             .c_str());
    list->Populate(document.GetElementModel());
    // "plain" comes later in the document and so stands in row 1; the other rectangle in row 2
    // keeps its label through all the renames.
    const auto labels = [&](const std::string& second) {
        return std::vector<wxString>{"<svg_icon>", wxString::FromUTF8(second), wxString::FromUTF8(cafe)};
    };
    EXPECT_EQ(Labels(), labels("plain"));
    // An ASCII id, one outside ASCII, and back.
    for (const std::string& to : {std::string("plan"), plaen, std::string("plain")}) {
        wxlunasvg::SVGElement* element = list->Row(1).element;
        // The new name comes first and the old one second. The old one is read from the row, so
        // each round also relies on the label left by the round before.
        history.Submit(std::make_unique<RenameCommand>(document.GetElementModel(), element, wxString::FromUTF8(to),
                                                       list->Row(1).label));
        EXPECT_EQ(Labels(), labels(to)) << to;
        // The row must still hold the same element: a rename changes its label and not the object
        // behind it.
        EXPECT_EQ(list->Row(1).element, element) << to;
    }
}

TEST_F(ElementListTest, DirectSelectionKeepsAHiddenRowSelectedButUnpublished)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <path id="h" d="M0 0L2 2" visibility="hidden"/><path id="v" d="M0 0L3 3"/></svg>)");
    list->SelectElementIds({static_cast<std::uint32_t>(ById("h")->serial()),
                            static_cast<std::uint32_t>(ById("v")->serial())});
    // Both hosts have to name the same tool, as the list asks one and the editor code the other.
    side->tool = editorHost->tool = kDirectSelectionToolId;
    GetEditorSelection().selectedPointKeys = {MakePathPointKey(ById("h")->serial(), 0, 0),
                                              MakePathPointKey(ById("v")->serial(), 0, 0)};
    list->CollectSelection();
    // The row stays selected in the list box while its element is missing from the published
    // selection and its point is dropped; the visible path keeps both.
    EXPECT_TRUE(list->IsSelected(static_cast<std::size_t>(RowOf("h"))));
    ASSERT_EQ(GetSelectedElements().size(), 1u);
    EXPECT_EQ(GetSelectedElements()[0].element(), ById("v"));
    EXPECT_EQ(GetEditorSelection().selectedPointKeys,
              (std::vector<PathPointKey>{MakePathPointKey(ById("v")->serial(), 0, 0)}));
}

TEST_F(ElementListTest, SuspensionEmptiesTheListAndResumingReselectsBySerialWithoutPublishing)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <rect id="a" width="3" height="3"/><rect id="b" width="3" height="3"/></svg>)");
    const int a = ById("a")->serial();
    list->SelectElementIds({static_cast<std::uint32_t>(a)});
    // A rename box is left open on purpose, so that suspending has to close it. The id is still
    // "a" afterwards, so the name was not committed.
    list->BeginRename(RowOf("a"));
    ASSERT_TRUE(list->IsRenaming());
    list->SetSuspended(true);
    EXPECT_FALSE(list->IsRenaming());
    EXPECT_EQ(list->GetItemCount(), 0u);
    EXPECT_FALSE(list->IsEnabled());
    EXPECT_EQ(ById("a")->getAttribute("id"), "a");
    // A rebuild meanwhile moves the rows: b goes first.
    history.Submit(std::make_unique<ArrangeCommand>(document.GetElementModel(),
                                                    std::vector<wxlunasvg::SVGElement*>{ById("b")},
                                                    kArrangeSendToBottom, 0, false));
    // A command that reaches the list while it is suspended must not fill it again.
    EXPECT_EQ(list->GetItemCount(), 0u);
    events.clear();
    // Emptied by hand, so that anything found in it after resuming could only have been put there
    // by the resuming itself.
    sw::ClearSelection();
    list->SetSuspended(false);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(GetSelectedElements().empty()) << "resuming does not publish";
    // With b at the bottom the rows are root, a, b, so a has gone from row 2 to row 1. Restoring
    // by row number would select b.
    EXPECT_EQ(SelectedRows(), (std::vector<int>{RowOf("a")}));
    EXPECT_TRUE(list->IsEnabled());
}

// ---- visibility ----------------------------------------------------------

TEST_F(ElementListTest, EyeOnAnInheritedHiddenRowShowsItAndItsListedDescendantsInOneStep)
{
    // Neither "inner" nor "r" has a visibility of its own; both take "hidden" from the nameless
    // outer group. Removing an attribute would therefore show nothing, so "visible" has to be
    // written.
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <g visibility="hidden"><g id="inner"><rect id="r" width="3" height="3"/></g></g></svg>)");
    ASSERT_FALSE(list->Row(RowOf("inner")).visible);
    const std::string before = Saved();
    list->ToggleVisibility(RowOf("inner"));
    // Writing to the group and its descendant is one undo step, and undoing it restores the saved
    // text exactly.
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(ById("r")->getAttribute("visibility"), "visible");
    EXPECT_TRUE(list->Row(RowOf("inner")).visible);
    EXPECT_TRUE(list->Row(RowOf("r")).visible);
    history.Undo();
    EXPECT_FALSE(list->Row(RowOf("r")).visible);
    EXPECT_EQ(Saved(), before);
}

// ---- real input ----------------------------------------------------------

TEST_F(ElementListTest, ClicksSelectWithCtrlAndShiftAndTheEyeAndLockColumnsToggle)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <rect id="d" width="3" height="3"/><rect id="c" width="3" height="3"/>
        <rect id="b" width="3" height="3"/><rect id="a" width="3" height="3"/></svg>)");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    // The rows are root, a, b, c, d from 0 to 4, as the last rectangle in the document is the
    // front one.
    real_input::Click(list, RowPoint(1));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
    real_input::MoveTo(list, RowPoint(3));
    // One xdotool call does all three, so Shift is surely down at the click and up before the next
    // action.
    real_input::Run({"xdotool", "keydown", "shift", "click", "1", "keyup", "shift"});
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3}));
    // Ctrl adds a row; on a selected row it never removes the pressed one.
    real_input::MoveTo(list, RowPoint(4));
    real_input::Run({"xdotool", "keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
    real_input::MoveTo(list, RowPoint(2));
    real_input::Run({"xdotool", "keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
    // The list box and the published selection are two records; real clicks have to bring both
    // along.
    EXPECT_EQ(GetSelectedElements().size(), 4u);
    Shot("layers-selected-light");

    // The eye hides (one command), the lock locks and unselects.
    real_input::Click(list, RowPoint(RowOf("b"), ScaleForDpi(10)));
    EXPECT_EQ(ById("b")->getAttribute("visibility"), "hidden");
    // Stays at 1 through the locking below as well: hiding goes through the history, a lock does
    // not.
    EXPECT_EQ(history.UndoCount(), 1u);
    real_input::Click(list, RowPoint(RowOf("c"), ScaleForDpi(34)));
    EXPECT_TRUE(list->IsElementLocked(ById("c")));
    EXPECT_FALSE(list->IsSelected(static_cast<std::size_t>(RowOf("c"))));
    // The eye of a locked row does nothing; its lock unlocks.
    real_input::Click(list, RowPoint(RowOf("c"), ScaleForDpi(10)));
    EXPECT_FALSE(ById("c")->hasAttribute("visibility"));
    EXPECT_EQ(history.UndoCount(), 1u);
    Shot("layers-hidden-locked-light");
    real_input::Click(list, RowPoint(RowOf("c"), ScaleForDpi(34)));
    EXPECT_FALSE(list->IsElementLocked(ById("c")));
    // A press on a locked row's name changes nothing.
    list->ToggleLock(RowOf("d"));
    // Compared with the selection before the press rather than with fixed rows, since the locking
    // above has already changed it.
    const std::vector<int> before = SelectedRows();
    real_input::Click(list, RowPoint(RowOf("d")));
    EXPECT_EQ(SelectedRows(), before);
}

TEST_F(ElementListTest, DarkRowsDrawSelectionLocksAndHiddenRows)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <g id="g"><rect id="a" width="9" height="9" fill="#3080f0"/></g>
        <circle id="c" cx="10" cy="10" r="8" fill="#f0a030" visibility="hidden"/></svg>)",
         true);
    list->ToggleLock(RowOf("g"));
    // A hidden element can be selected, unlike one in a locked group, so the picture kept below
    // shows both states side by side.
    list->SelectElementId(ById("c")->serial());
    list->Refresh();
    const wxBitmap thumbnail = RenderElementThumbnail(ById("c"), 22, true);
    // The corner is the dark background, 48, where the light one has 240.
    EXPECT_EQ(thumbnail.ConvertToImage().GetRed(0, 0), 48);
    Shot("layers-dark");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    // The insertion line right below the pressed row: shown, and the drop
    // there changes nothing.
    const int h = ScaleForDpi(28);
    // The rows are root, c, g, a. Gap n lies above row n, so gap 2 at y 2 * 28 + 2 = 58 is the
    // place right below c, where c already is. The line is marked, but the drop adds no undo step.
    const wxPoint press = RowPoint(RowOf("c"));
    const bool pressed = PressToDrag(press);
    EXPECT_TRUE(pressed) << "the list did not take the press";
    EXPECT_TRUE(pressed && MoveDragTo(wxPoint(press.x, RowOf("g") * h + 2),
                                      [&] { return list->DropGap() == RowOf("g"); }))
        << "gap " << list->DropGap();
    Shot("layers-insertion-line-dark");
    EXPECT_TRUE(ReleaseDrag());
    EXPECT_EQ(history.UndoCount(), 0u);
}

TEST_F(ElementListTest, PressingOneOfThreeSelectedRowsLeavesItAloneSelectedAndTinyMotionDrags)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <rect id="c" width="3" height="3"/><rect id="b" width="3" height="3"/>
        <rect id="a" width="3" height="3"/></svg>)");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    // All three are selected, and a click without motion on one of them then leaves that one
    // alone. Were the others dropped at the press already, a drag could not carry several rows.
    list->SelectElementIds({static_cast<std::uint32_t>(ById("a")->serial()),
                            static_cast<std::uint32_t>(ById("b")->serial()),
                            static_cast<std::uint32_t>(ById("c")->serial())});
    real_input::Click(list, RowPoint(RowOf("b")));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{RowOf("b")}));
    EXPECT_EQ(history.UndoCount(), 0u);

    // One pixel of motion is a drag; dropping right above or below the
    // pressed row changes nothing.
    const int h = ScaleForDpi(28);
    const wxPoint from = RowPoint(RowOf("b"));
    ASSERT_TRUE(PressToDrag(from));
    EXPECT_TRUE(MoveDragTo(from + wxPoint(0, 1), [] { return true; })) << "one pixel starts no drag";
    // Gap 2 is the upper edge of b itself. The pointer goes from the row's middle at 70 to 58,
    // still on the pressed row, and a gap is marked all the same.
    EXPECT_TRUE(MoveDragTo(wxPoint(from.x, RowOf("b") * h + 2), [&] { return list->DropGap() == RowOf("b"); }))
        << "gap " << list->DropGap();
    EXPECT_TRUE(ReleaseDrag());
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(history.UndoCount(), 0u);
    // The other edge: gap 3 at 3 * 28 + 2 = 86, between b and c. Both edges leave b where it is,
    // so the undo count stays at 0.
    ASSERT_NO_FATAL_FAILURE(DragAndDrop(from, wxPoint(from.x, (RowOf("b") + 1) * h + 2),
                                        [&] { return list->DropGap() == RowOf("b") + 1; }));
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_EQ(Labels(), (std::vector<wxString>{"<svg_icon>", "a", "b", "c"}));
}

TEST_F(ElementListTest, SuspendingMidDragResetsItAndTheReleaseMovesNothing)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <g id="g"><rect id="in" width="3" height="3"/></g>
        <rect id="b" width="3" height="3"/><rect id="a" width="3" height="3"/></svg>)");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    const int h = ScaleForDpi(28);
    const wxPoint from = RowPoint(RowOf("a"));
    real_input::MoveTo(list, from);
    real_input::Run({"xdotool", "mousedown", "1"});
    panels_test::AwaitFrameDrawn();
    // Over the group's middle: a drop would go into it.
    real_input::MoveTo(list, wxPoint(from.x, RowOf("g") * h + h / 2));
    ASSERT_TRUE(list->IsDragging());
    // The rows are root, a, b, g, in, so the middle of g is at 3 * 28 + 14 = 98. The check makes
    // sure that there is a live drop target for the suspension to clear.
    ASSERT_EQ(list->DropGroupRow(), RowOf("g"));
    list->SetSuspended(true);
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(list->DropGap(), -1);
    EXPECT_EQ(list->DropGroupRow(), -1);
    // The button is released for real while the list is suspended: the release has to find no drag
    // to finish, and a button left down would spoil later tests.
    real_input::Run({"xdotool", "mouseup", "1"});
    panels_test::AwaitFrameDrawn();
    list->SetSuspended(false);
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_FALSE(list->IsDragging());
    // The same order as at the start, so neither the release nor the resuming carried out the
    // drop.
    EXPECT_EQ(Labels(), (std::vector<wxString>{"<svg_icon>", "a", "b", "g", "in"}));
}

// Where the pointer stands on a group's row decides the drop: the middle puts the rows into the
// group, the band at the top puts them above it.
TEST_F(ElementListTest, DraggingRowsMovesThemIntoOrAboveGroupsOneUndoStepPerDrop)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <g id="g"><rect id="in" width="3" height="3"/><g id="child"><rect id="deep" width="3" height="3"/></g></g>
        <rect id="y" width="3" height="3"/><rect id="x" width="3" height="3"/></svg>)");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    const int h = ScaleForDpi(28);
    // Rows: svg, x, y, g, child, deep, in.
    ASSERT_EQ(Labels(), (std::vector<wxString>{"<svg_icon>", "x", "y", "g", "child", "deep", "in"}));
    list->SelectElementIds({static_cast<std::uint32_t>(ById("x")->serial()),
                            static_cast<std::uint32_t>(ById("y")->serial())});
    // Onto the middle of g: x and y become its frontmost children.
    const wxPoint pressX = RowPoint(RowOf("x"));
    // Pressing one row of a selection and moving takes the whole selection along, so y goes with
    // x.
    ASSERT_TRUE(PressToDrag(pressX));
    EXPECT_TRUE(MoveDragTo(wxPoint(pressX.x, RowOf("g") * h + h / 2),
                           [&] { return list->DropGroupRow() == RowOf("g"); }))
        << "group row " << list->DropGroupRow();
    Shot("layers-drop-into-light");
    EXPECT_TRUE(ReleaseDrag());
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(ById("x")->parentElement(), ById("g"));
    EXPECT_EQ(ById("y")->parentElement(), ById("g"));
    // The dropped rows come in front of the children already there and keep their own order, x
    // before y.
    EXPECT_EQ(Labels(), (std::vector<wxString>{"<svg_icon>", "g", "x", "y", "child", "deep", "in"}));
    history.Undo();
    EXPECT_EQ(Labels(), (std::vector<wxString>{"<svg_icon>", "x", "y", "g", "child", "deep", "in"}));

    // A gap above a row shows an insertion line; on g's top 8 px the two go
    // above g (they are there already, so move below the last row first).
    list->DeselectAll();
    list->SelectElementIds({static_cast<std::uint32_t>(ById("x")->serial()),
                            static_cast<std::uint32_t>(ById("y")->serial())});
    ASSERT_TRUE(PressToDrag(pressX));
    // There are seven rows, 0 to 6, so gap 7 is the one after the last. At 7 * 28 - 2 = 194 the
    // pointer is still on row 6, two pixels above its lower edge.
    EXPECT_TRUE(MoveDragTo(wxPoint(pressX.x, 7 * h - 2), [&] { return list->DropGap() == 7; }))
        << "gap " << list->DropGap();
    Shot("layers-insertion-line-light");
    EXPECT_TRUE(ReleaseDrag());
    EXPECT_EQ(history.UndoCount(), 1u);
    // Below the last row: below "in" in its parent g (in document order
    // before it), keeping their order.
    EXPECT_EQ(ById("x")->parentElement(), ById("g"));
    EXPECT_EQ(Labels(), (std::vector<wxString>{"<svg_icon>", "g", "child", "deep", "in", "x", "y"}));
    history.Undo();
    list->DeselectAll();
    list->SelectElementIds({static_cast<std::uint32_t>(ById("x")->serial())});
    // x onto the top edge band of g: above g.
    ASSERT_NO_FATAL_FAILURE(DragAndDrop(RowPoint(RowOf("x")), wxPoint(pressX.x, RowOf("g") * h + 3),
                                        [&] { return list->DropGap() == RowOf("g"); }));
    // At 3 * 28 + 3 = 87 the pointer is in the top band of g, while 98 would be its middle. So x
    // lands between y and g as a child of the root, not of g.
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(ById("x")->parentElement(), ById("g")->parentElement());
    EXPECT_EQ(Labels(), (std::vector<wxString>{"<svg_icon>", "y", "x", "g", "child", "deep", "in"}));
}

TEST_F(ElementListTest, AGroupDroppedAtItsDescendantOrIntoItsChildMovesOnlyAsACopyWithAlt)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <g id="g"><rect id="in" width="3" height="3"/><g id="child"><rect id="deep" width="3" height="3"/></g></g>
        </svg>)");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    const int h = ScaleForDpi(28);
    // Rows: svg, g, child, deep, in.
    list->SelectElementIds({static_cast<std::uint32_t>(ById("g")->serial())});
    const wxPoint press = RowPoint(RowOf("g"));
    // At the gap above "in", a descendant: nothing, with or without Alt.
    real_input::Drag(list, press, wxPoint(press.x, RowOf("in") * h + 2));
    EXPECT_EQ(history.UndoCount(), 0u);
    // Onto the middle of its own child group: nothing.
    real_input::Drag(list, press, wxPoint(press.x, RowOf("child") * h + h / 2));
    EXPECT_EQ(history.UndoCount(), 0u);
    // With Alt: a copy goes into the child.
    real_input::MoveTo(list, press);
    // Alt goes down before the button and comes up after it, so the release still sees it held and
    // makes a copy.
    real_input::Run({"xdotool", "keydown", "alt", "mousedown", "1"});
    panels_test::AwaitFrameDrawn();
    // Two pixels short of the target first, so that the last move is a motion of a drag already
    // under way.
    real_input::MoveTo(list, wxPoint(press.x, RowOf("child") * h + h / 2 - 2));
    real_input::MoveTo(list, wxPoint(press.x, RowOf("child") * h + h / 2));
    Shot("layers-drop-copy-light");
    real_input::Run({"xdotool", "mouseup", "1", "keyup", "alt"});
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(history.UndoCount(), 1u);
    // The original must stay under the root; the copy is the new group counted below among the
    // children of "child".
    EXPECT_EQ(ById("g")->parentElement(), list->Row(0).element);
    int copies = 0;
    // Goes by parent and element kind, as the copy's id is not known here. "deep" is a rectangle
    // and does not count.
    for (int i = 0; i < list->RowCount(); ++i)
        copies += list->Row(i).element->parentElement() == ById("child") &&
                  list->Row(i).element->id() == wxlunasvg::ElementID::G;
    EXPECT_EQ(copies, 1);
}

TEST_F(ElementListTest, DoubleClickRenamesInPlaceEnterCommitsEscapeAndCanvasClickKeep)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <g id="g"><rect id="old" width="3" height="3"/></g></svg>)");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    const int row = RowOf("old");
    const wxPoint point = RowPoint(row);
    real_input::MoveTo(list, point);
    // Two clicks 80 milliseconds apart, made by one xdotool call so that they count as a double
    // click.
    real_input::Run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
    panels_test::AwaitFrameDrawn();
    ASSERT_TRUE(list->IsRenaming());
    wxTextCtrl* box = list->RenameBox();
    ASSERT_TRUE(box);
    const wxRect r = list->GetItemRect(static_cast<std::size_t>(row));
    // At normal scale this is 36 + 48 + 48 = 132 to the right of the row's left edge and 6 below
    // its top. Each length is scaled by itself, so any rounding matches at other scales too.
    EXPECT_EQ(box->GetPosition(),
              wxPoint(r.x + ScaleForDpi(36) + 2 * ScaleForDpi(24) + ScaleForDpi(24) * 2, r.y + ScaleForDpi(6)));
    EXPECT_EQ(box->GetValue(), "old");
    {
        // The box is named for a reader; the accessibility layer is looked
        // up in the process, as the toolkit's headers do not bring it.
        using Accessible = void* (*)(void*);
        using Name = const char* (*)(void*);
        const auto accessibleOf = reinterpret_cast<Accessible>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_accessible"));
        const auto nameOf = reinterpret_cast<Name>(::dlsym(RTLD_DEFAULT, "atk_object_get_name"));
        ASSERT_TRUE(accessibleOf && nameOf);
        void* object = accessibleOf(box->GetHandle());
        ASSERT_TRUE(object);
        // A missing name becomes an empty text, so that the comparison fails with a message.
        const char* name = nameOf(object);
        EXPECT_STREQ(name ? name : "", "Layer name");
    }
    Shot("layers-rename-light");
    real_input::Key("Escape");
    EXPECT_FALSE(list->IsRenaming());
    EXPECT_EQ(ById("old")->getAttribute("id"), "old");
    // The keys come back to the list, on the row: the next arrow goes
    // where the list sends it, not into whatever window is next.
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(wxWindow::FindFocus(), list) << "Escape leaves the keys nowhere";
    EXPECT_TRUE(swplatform::HoldsKeyboardFocus(*list));
    // Counted from here, so that the check concerns the one arrow sent next and no earlier key.
    const int downs = canvas->keyDowns;
    real_input::Key("Up");
    EXPECT_EQ(canvas->keyDowns, downs + 1) << "the list hands arrows to the canvas";

    // A click on the canvas keeps the name.
    list->BeginRename(row);
    panels_test::AwaitFrameDrawn();
    real_input::Type("zzz");
    real_input::Click(canvas, wxPoint(20, 20));
    panels_test::AwaitFrameDrawn();
    EXPECT_FALSE(list->IsRenaming());
    EXPECT_EQ(ById("old")->getAttribute("id"), "old");
    EXPECT_EQ(history.UndoCount(), 0u);

    // Arrows move the text cursor, not the elements; Enter renames.
    list->BeginRename(row);
    panels_test::AwaitFrameDrawn();
    // The typed text replaces "old", and the space at its end does not reach the name: the row is
    // found below as "new".
    real_input::Type("new ");
    const int downsBefore = canvas->keyDowns;
    real_input::Key("Left");
    real_input::Key("Right");
    // While the box is open it keeps the arrows; the same keys went to the canvas from the list a
    // moment ago.
    EXPECT_EQ(canvas->keyDowns, downsBefore);
    EXPECT_TRUE(list->IsRenaming());
    real_input::Key("Return");
    EXPECT_FALSE(list->IsRenaming());
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(wxWindow::FindFocus(), list) << "Enter leaves the keys nowhere";
    // The row number is the same as before, since a rename moves nothing.
    EXPECT_EQ(RowOf("new"), row);
    wxlunasvg::SVGElement* renamed = ById("new");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->getAttribute("id"), "new");
    // Neither Escape nor the click on the canvas made a command, so Enter's rename is the first.
    EXPECT_EQ(history.UndoCount(), 1u);
    history.Undo();
    EXPECT_EQ(renamed->getAttribute("id"), "old");
}

TEST_F(ElementListTest, ArrowsGoToTheCanvasHomeAndEndMoveAndPublish)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <rect id="b" width="3" height="3"/><rect id="a" width="3" height="3"/></svg>)");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    real_input::Click(list, RowPoint(RowOf("a")));
    list->SetFocus();
    panels_test::AwaitFrameDrawn();
    // Four arrows and one from the keypad, which has a key code of its own and must be passed on
    // just the same. The canvas gets a press and a release for each, hence 5 and 5.
    for (const char* key : {"Left", "Up", "Right", "Down", "KP_Left"})
        real_input::Key(key);
    EXPECT_EQ(canvas->keyDowns, 5);
    EXPECT_EQ(canvas->keyUps, 5);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{RowOf("a")}));
    events.clear();
    // The rows are root, a, b, so End goes to b in row 2 and Home to the root in row 0. Unlike the
    // arrows, both move the selection and publish it.
    real_input::Key("End");
    EXPECT_EQ(SelectedRows(), (std::vector<int>{RowOf("b")}));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().second, "b");
    EXPECT_EQ(GetSelectedElements().size(), 1u);
    EXPECT_EQ(GetSelectedElements()[0].element(), ById("b"));
    real_input::Key("Home");
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(events.back().first, 0);
}

TEST_F(ElementListTest, RightClickFixesTheSelectionAndOpensTheElementMenu)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <rect id="c" width="3" height="3"/><rect id="b" width="3" height="3"/>
        <rect id="a" width="3" height="3"/></svg>)");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    std::vector<int> ids;
    std::vector<wxString> labels;
    std::vector<int> selectedAtOpen;
    // The menu is closed with Escape, or its third item from the end is
    // chosen with the keys.
    bool choose = false;
    // An open menu runs its own event loop and holds up the test until it closes. The keys that
    // close it must therefore come from a timer, which goes on firing in that loop.
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (choose)
            real_input::Run({"xdotool", "key", "--delay", "60", "Up", "Up", "Up", "Return"});
        else
            real_input::Run({"xdotool", "key", "Escape"});
    });
    list->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        // Recorded once per emptied `ids`, so that a submenu opening later cannot overwrite the
        // rows and labels of the menu itself.
        if (wxMenu* menu = event.GetMenu(); menu && ids.empty()) {
            for (wxMenuItem* item : menu->GetMenuItems()) {
                ids.push_back(item->IsSeparator() ? 0 : item->GetId());
                labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
            }
            selectedAtOpen = SelectedRows();
        }
        // Gives the menu time to come up on the screen before the keys are sent.
        closer.StartOnce(300);
    });
    list->SelectElementIds({static_cast<std::uint32_t>(ById("a")->serial()),
                            static_cast<std::uint32_t>(ById("b")->serial())});
    real_input::MoveTo(list, RowPoint(RowOf("c")));
    real_input::Run({"xdotool", "click", "3"});
    real_input::PumpUntil([&] { return !ids.empty(); }, 3000);
    panels_test::AwaitFrameDrawn();
    // a and b were selected, and the right press on c replaced them before the menu opened. The
    // check uses what was seen at the opening, since the commands in the menu work on that
    // selection.
    EXPECT_EQ(selectedAtOpen, (std::vector<int>{RowOf("c")}));
    ASSERT_EQ(ids.size(), 23u);
    EXPECT_EQ(labels[15], "Fill Rule");
    EXPECT_EQ(labels[19], "Edit Icon Styles...");
    std::vector<int> shown;
    // Entries 15 and 19 are known by their labels, checked above, and not by a number, so they are
    // masked with -1. Separators were recorded as 0.
    for (std::size_t i = 0; i < ids.size(); ++i)
        shown.push_back(i == 15 || i == 19 ? -1 : ids[i]);
    EXPECT_EQ(shown, (std::vector<int>{6033, 6034, 6036, 6031, 0, 6064, 6065, 6066, 6067, 0, 6068, 6081, 0, 6082,
                                       6083, -1, 6086, 6087, 0, -1, 0, 6037, 6032}));

    // A locked row is unselected by the right button.
    list->ToggleLock(RowOf("c"));
    // Selects the locked row directly, so that the right button has something to undo.
    list->Select(static_cast<std::size_t>(RowOf("c")));
    // Emptied so that the handler records again and the wait below does not end at once on the old
    // entries.
    ids.clear();
    real_input::MoveTo(list, RowPoint(RowOf("c")));
    real_input::Run({"xdotool", "click", "3"});
    real_input::PumpUntil([&] { return !ids.empty(); }, 3000);
    panels_test::AwaitFrameDrawn();
    EXPECT_TRUE(selectedAtOpen.empty());

    // "Edit Icon Styles..." opens the styles pane.
    choose = true;
    // Counted from the end of the recorded menu, the keys pass entry 22, entry 21, the separator
    // at 20, which cannot be chosen, and stop at 19, "Edit Icon Styles...".
    real_input::MoveTo(list, RowPoint(RowOf("a")));
    real_input::Run({"xdotool", "click", "3"});
    real_input::PumpUntil([&] { return side->stylesShown > 0; }, 3000);
    EXPECT_EQ(side->stylesShown, 1);
}

TEST_F(ElementListTest, TooltipsNameTheColumnsAndClassesOnlyWithEmbeddedStyles)
{
    Open(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <rect id="a" class="accent big" width="3" height="3"/></svg>)");
    if (!Ready())
        GTEST_SKIP() << "needs xdotool and a display";
    const int row = RowOf("a");
    // Entering the window is no motion yet.
    // Each check waits until the list has taken the motion (it sets its
    // tooltip then).
    const auto tip = [&](const std::function<bool(const wxString&)>& wanted) {
        // Polls, because the tooltip changes when the list handles the motion, which is later than
        // the pointer's arrival.
        return real_input::PumpUntil([&] { return wanted(list->GetToolTipText()); });
    };
    real_input::MoveTo(list, RowPoint(row, ScaleForDpi(12)));
    real_input::MoveTo(list, RowPoint(row, ScaleForDpi(10)));
    EXPECT_TRUE(tip([](const wxString& text) { return text == "Show/Hide"; })) << list->GetToolTipText();
    real_input::MoveTo(list, RowPoint(row, ScaleForDpi(34)));
    EXPECT_TRUE(tip([](const wxString& text) { return text == "Lock/Unlock"; })) << list->GetToolTipText();
    real_input::MoveTo(list, RowPoint(row));
    // Over the name there is no tip, though the element has classes, as long as the host reports
    // no embedded styles.
    EXPECT_TRUE(tip([](const wxString& text) { return text.empty(); })) << list->GetToolTipText();
    side->embedded = true;
    // Three pixels aside, since a move to where the pointer already stands brings no motion and so
    // no new tooltip. The host's flag is read on that motion.
    real_input::MoveTo(list, RowPoint(row) + wxPoint(3, 0));
    EXPECT_TRUE(tip([](const wxString& text) { return text.StartsWith("Embedded classes: accent big\n"); }))
        << list->GetToolTipText();
}

}  // namespace
