// The control bar: its state and refresh rules, the line-style menus, the
// appliers and the events they send, the workspace switch, and the fields,
// swatches and buttons driven through the virtual display's input.
#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "bar_popup_menu.h"
#include "common/settings/Settings.h"
#include "ui/InterfaceState.h"
#include "ui/InterfaceWindows.h"
#include "controlbar_wx_app.h"
#include "editor/controlbar/ControlBar.h"
#include "styles/library/DrawingDefaults.h"

namespace {

// The selected flag decides where most edits go. Without a selection the bar writes the drawing
// options and reports the property here; with one it sends an event and leaves the options alone.
class FakeBarHost : public sw::ControlBarHost {
public:
    bool selected = false;
    // Property names in call order with repeats kept, so comparing the whole list also proves that
    // nothing else was synced.
    std::vector<wxString> syncs;
    bool HasSelection() const override { return selected; }
    void SyncDrawingDefaultsStyle(const wxString& property) override { syncs.push_back(property); }
};

// Notes the bar's paint target at the moment the menu is asked for and opens nothing, so a swatch
// click returns at once. The bar takes ownership of this object, which is why the list belongs to
// the test.
class FakeColourMenu : public sw::ControlBarColourMenu {
public:
    std::vector<int>* shownTargets;
    explicit FakeColourMenu(std::vector<int>* targets) : shownTargets(targets) {}
    void Show(sw::ControlBar& bar, wxWindow*) override { shownTargets->push_back(bar.GetPaintTarget()); }
    void OnCommand(sw::ControlBar&, wxCommandEvent&) override {}
};

// The custom dash dialog answered by the test.
class ScriptedBar : public sw::ControlBar {
public:
    using ControlBar::ControlBar;
    // The answers are set before the menu command is sent; confirm set to false plays a cancelled
    // dialog.
    bool confirm = true;
    wxString pattern, offset;
    int cap = 0;

protected:
    bool RunCustomDashDialog(wxString& p, wxString& o, int& c) override
    {
        // Returns before touching the references, as a cancelled dialog must leave the caller's
        // values alone.
        if (!confirm)
            return false;
        p = pattern, o = offset, c = cap;
        return true;
    }
};

// Everything the bar sent, in order, with what the receiver saw.
struct SentEvent {
    // The first four members are filled by position from a braced list in SetUp, so their order
    // must stay type, integer, extra, text.
    wxEventType type;
    int integer = 0;
    // The stroke width event carries its value here, in thousandths.
    long extra = 0;
    wxString text{};
    wxString dash{}, offset{};
    int cap = 0;
    bool setCap = false;
    // Edges of the rectangle, not a position with a size: a box at x 10 that is 20 wide has right
    // 30.
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Builds a shown bar in a frame for each test and records in sent what the bar emits. Tests reach
// the bar in three ways: through its setters followed by UpdateControls, through menu commands
// handed straight to it, or through simulated mouse and keyboard input, which needs the frame on
// screen.
class ControlBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings and drawing options are global, so they are reset both here and in TearDown;
        // otherwise a width or cap set by one test would show up in the next.
        sw::SetCurrentSettings(sw::Settings{});
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        frame = controlbar_test::NewBarFrame(wxS("control bar"), wxPoint(0, 0), wxSize(1200, 120));
        // The frame is the parent and deletes the bar, so the fixture keeps plain pointers to
        // both.
        bar = new ScriptedBar(frame, wxID_ANY, nullptr);
        bar->SetHost(&host);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar, 0, wxEXPAND);
        frame->SetSizer(sizer);
        // These seven share wxCommandEvent and can use one handler. The type is stored with the
        // payload, since that is the only way to tell them apart afterwards.
        for (wxEventType type : {sw::EVT_CONTROLBAR_FILL_COLOUR, sw::EVT_CONTROLBAR_STROKE_COLOUR,
                                 sw::EVT_CONTROLBAR_STROKE_WIDTH, sw::EVT_CONTROLBAR_OPACITY,
                                 sw::EVT_CONTROLBAR_LINECAP, sw::EVT_CONTROLBAR_LINEJOIN, sw::EVT_CONTROLBAR_FILL_RULE})
            bar->Bind(wxEventTypeTag<wxCommandEvent>(type), [this](wxCommandEvent& e) {
                sent.push_back({e.GetEventType(), e.GetInt(), e.GetExtraLong(), e.GetString()});
            });
        // Dash and rectangle events have classes of their own with named fields, so each needs a
        // separate handler that copies them.
        bar->Bind(sw::EVT_CONTROLBAR_STROKE_DASH, [this](sw::StrokeDashEvent& e) {
            SentEvent s{e.GetEventType()};
            s.dash = e.dashArray, s.offset = e.dashOffset, s.cap = e.lineCap, s.setCap = e.setLineCap;
            sent.push_back(s);
        });
        bar->Bind(sw::EVT_CONTROLBAR_POS_SIZE, [this](sw::PosSizeEvent& e) {
            SentEvent s{e.GetEventType()};
            s.left = e.left, s.top = e.top, s.right = e.right, s.bottom = e.bottom;
            sent.push_back(s);
        });
        frame->Show();
        frame->Layout();
        controlbar_test::AwaitShown(frame);
    }
    void TearDown() override
    {
        // Destroying a frame is deferred, so pending events are drained while host and sent, which
        // the bar and its handlers refer to, still exist.
        frame->Destroy();
        real_input::Drain();
        sw::SetCurrentSettings(sw::Settings{});
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
    }
    // ProcessEvent runs the handler before it returns, so a test can check the result on the next
    // line without opening a popup.
    void Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        bar->GetEventHandler()->ProcessEvent(event);
    }
    void FocusAndType(wxWindow* field, const char* text)
    {
        // Focus has to settle before the keys are sent. Ctrl+A selects the old text so that the
        // typed text replaces it, and Enter commits the value.
        field->SetFocus();
        real_input::Drain();
        wxUIActionSimulator input;
        input.Char('a', wxMOD_CONTROL);
        input.Text(text);
        input.Char(WXK_RETURN);
        real_input::Drain();
    }

    FakeBarHost host;
    wxFrame* frame = nullptr;
    ScriptedBar* bar = nullptr;
    std::vector<SentEvent> sent;
};

TEST_F(ControlBarTest, StartsInTheEditorFace)
{
    EXPECT_FALSE(bar->IsExplorerWorkspace());
    EXPECT_FALSE(bar->GetWorkspaceSwitch()->IsOn());
    EXPECT_FALSE(bar->GetIconNavigationBar()->IsShown());
    EXPECT_TRUE(bar->GetEditorPanel()->IsShown());
    EXPECT_FALSE(bar->GetExplorerPanel()->IsShown());
    EXPECT_FALSE(bar->GetFillRuleChoice()->IsShown());
    EXPECT_FALSE(bar->GetSelectionLabel()->IsShown());
    EXPECT_TRUE(bar->GetFeedbackToolBar()->IsShown());
    // The button and the tool bar sit inside the editor panel, so hiding that panel for the other
    // workspace hides them too.
    EXPECT_EQ(bar->GetFillButton()->GetParent(), bar->GetEditorPanel());
    EXPECT_EQ(bar->GetViewToolBar()->GetParent(), bar->GetEditorPanel());
    // The bounds start out shown. It takes an empty rectangle and an UpdateControls call to hide
    // them, as a later test does.
    EXPECT_TRUE(bar->AreBoundsShown());
}

TEST_F(ControlBarTest, StrokeWidthRangeFollowsTheWidthAndNoStroke)
{
    // A fully transparent stroke shows width 0 whatever was set, so 3.0 becomes 0. The maximum is
    // 10 but grows to fit a larger width, so 25 gives 25. The 2.5 row comes after it on purpose:
    // the maximum must drop back to 10.
    const struct {
        wxColour stroke;
        double width;
        double shown, max;
    } cases[] = {
        {wxColour(0, 0, 0, 0), 3.0, 0.0, 10.0},
        {wxColour(0, 0, 0, 255), 25.0, 25.0, 25.0},
        {wxColour(0, 0, 0, 255), 2.5, 2.5, 10.0},
    };
    for (const auto& c : cases) {
        bar->SetStrokeColour(c.stroke);
        bar->SetStrokeWidth(c.width);
        bar->UpdateControls();
        EXPECT_DOUBLE_EQ(bar->GetStrokeWidth(), c.shown);
        EXPECT_DOUBLE_EQ(bar->GetStrokeWidthSpin()->GetValue(), c.shown);
        EXPECT_DOUBLE_EQ(bar->GetStrokeWidthSpin()->GetSpinCtrl()->GetMax(), c.max);
    }
}

TEST_F(ControlBarTest, BoundsShowAndHideWithOneLayoutPerChange)
{
    // Four zero edges mean there is nothing to show, and all four fields hide along with their
    // labels.
    bar->SetSelectionBounds(0, 0, 0, 0);
    bar->UpdateControls();
    EXPECT_FALSE(bar->AreBoundsShown());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(bar->GetBoundsSpin(i)->IsShown());
        EXPECT_FALSE(bar->GetBoundsLabel(i)->IsShown());
    }
    // The counter is compared with its value at this point, because the number of layouts done so
    // far does not matter. A refresh that changes nothing must not add one.
    const int layouts = bar->GetBoundsLayoutCount();
    bar->UpdateControls();
    EXPECT_EQ(bar->GetBoundsLayoutCount(), layouts);

    // One edge other than zero is enough to bring the fields back, even for a box with no width.
    // Two refreshes follow, and they may cost one layout between them.
    bar->SetSelectionBounds(0, 0, 0, 5);
    bar->UpdateControls();
    bar->UpdateControls();
    EXPECT_TRUE(bar->AreBoundsShown());
    EXPECT_TRUE(bar->GetBoundsSpin(3)->IsShown());
    EXPECT_EQ(bar->GetBoundsLayoutCount(), layouts + 1);
    // Field 3 is the height: bottom 5 minus top 0.
    EXPECT_DOUBLE_EQ(bar->GetBoundsSpin(3)->GetValue(), 5.0);
}

TEST_F(ControlBarTest, DashButtonGlyphFollowsThePreset)
{
    // Presets 0, 3 and 6 use the glyph of the same number and -1 uses glyph 7. Values out of range
    // fall back to 0, including 7 itself, although a glyph 7 exists.
    const struct {
        int preset, glyph;
    } cases[] = {{0, 0}, {3, 3}, {6, 6}, {-1, 7}, {7, 0}, {-5, 0}};
    for (const auto& c : cases) {
        bar->SetDash(wxString(), wxString(), c.preset);
        bar->UpdateControls();
        EXPECT_EQ(bar->GetDashGlyphIndex(), c.glyph) << c.preset;
    }
}

TEST_F(ControlBarTest, FillRuleChoiceSelectionAndVisibility)
{
    // The first argument is the rule, the second whether the choice applies at all. Neither
    // reaches the control until UpdateControls runs.
    bar->SetFillRule(1, true);
    bar->UpdateControls();
    EXPECT_TRUE(bar->GetFillRuleChoice()->IsShown());
    EXPECT_EQ(bar->GetFillRuleChoice()->GetSelection(), 1);
    // A rule of -1 leaves the choice visible but with no entry selected.
    bar->SetFillRule(-1, true);
    bar->UpdateControls();
    EXPECT_EQ(bar->GetFillRuleChoice()->GetSelection(), wxNOT_FOUND);
    bar->SetFillRule(0, false);
    bar->UpdateControls();
    EXPECT_FALSE(bar->GetFillRuleChoice()->IsShown());
}

TEST_F(ControlBarTest, CursorPositionText)
{
    bar->SetCursorPosition(12.5f, 3.f);
    EXPECT_EQ(bar->GetInfoLabel()->GetLabel(), wxS("12.5, 3.0"));
    // An x of exactly -10000 clears the label, whatever y is. The next call shows that it is not a
    // lower limit, as -10000.5 is printed like any other position. The label changes at once,
    // without UpdateControls.
    bar->SetCursorPosition(-10000.f, 7.f);
    EXPECT_EQ(bar->GetInfoLabel()->GetLabel(), wxString());
    bar->SetCursorPosition(-10000.5f, 7.f);
    EXPECT_EQ(bar->GetInfoLabel()->GetLabel(), wxS("-10000.5, 7.0"));
}

TEST(ControlBarHelpers, ConcreteColoursAndPaintTexts)
{
    // An invalid colour, or one with alpha 0, is not concrete, whatever its red, green and blue
    // hold.
    EXPECT_FALSE(sw::IsConcreteColour(wxColour()));
    EXPECT_FALSE(sw::IsConcreteColour(wxColour(1, 2, 0, 0)));
    EXPECT_FALSE(sw::IsConcreteColour(wxColour(0, 0, 0, 0)));
    EXPECT_FALSE(sw::IsConcreteColour(wxColour(1, 0, 1, 0)));
    EXPECT_TRUE(sw::IsConcreteColour(wxColour(1, 2, 0, 255)));
    // Alpha is written as a fourth pair unless the colour is opaque, so 128 ends in 80 and the
    // alpha 0 markers keep all their digits.
    EXPECT_EQ(sw::ControlBarPaintText(wxColour(1, 2, 0, 0)), wxS("#01020000"));
    EXPECT_EQ(sw::ControlBarPaintText(wxColour(1, 0, 1, 0)), wxS("#01000100"));
    EXPECT_EQ(sw::ControlBarPaintText(wxColour(171, 205, 239, 255)), wxS("#ABCDEF"));
    EXPECT_EQ(sw::ControlBarPaintText(wxColour(255, 0, 0, 128)), wxS("#FF000080"));
}

// With nothing selected the dash menu writes the options and sends nothing.
TEST_F(ControlBarTest, DashPresetsFollowTheStrokeWidth)
{
    // The id is kDashMenuSolid plus the preset number. Presets 1 and 5 follow the width: at 3.0
    // their gap is 6, twice the width. At 0.25 preset 5 gives .5 but preset 1 gives 1, so a very
    // thin line does not get the doubled width there. Both also set cap 1, while 2 and 3 leave the
    // cap alone.
    const struct {
        double width;
        int id;
        const char* dash;
        int cap;  // expected cap; the bar starts at butt (0)
    } cases[] = {
        {3.0, sw::kDashMenuSolid + 1, "0 6", 1},    {3.0, sw::kDashMenuSolid + 5, "6 6", 1},
        {3.0, sw::kDashMenuSolid + 3, "5 4", 0},    {0.25, sw::kDashMenuSolid + 1, "0 1", 1},
        {0.25, sw::kDashMenuSolid + 5, ".5 .5", 1}, {3.0, sw::kDashMenuSolid + 2, "2.5 3.5", 0},
    };
    for (const auto& c : cases) {
        sw::SetCurrentSettings(sw::Settings{});
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        bar->SetLineCap(0);
        // Each round starts from a custom dash with an offset, so an empty offset afterwards
        // proves that the preset cleared it.
        bar->SetDash(wxS("1 1"), wxS("2"), 6);
        bar->SetStrokeWidth(c.width);
        Menu(c.id);
        EXPECT_EQ(bar->GetDashArray(), wxString(c.dash)) << c.width << " " << c.id;
        EXPECT_TRUE(bar->GetDashOffset().empty());
        EXPECT_EQ(bar->GetLineCap(), c.cap);
        EXPECT_EQ(swstyles::CurrentDrawingOptions().dashArray, c.dash);
        EXPECT_EQ(swstyles::CurrentDrawingOptions().lineCap, c.cap);
    }
    // Solid drops the dash and offset but keeps the cap, so 2 must survive.
    bar->SetLineCap(2);
    Menu(sw::kDashMenuSolid);
    EXPECT_TRUE(bar->GetDashArray().empty());
    EXPECT_TRUE(bar->GetDashOffset().empty());
    EXPECT_EQ(bar->GetLineCap(), 2);
    EXPECT_EQ(bar->GetDashGlyphIndex(), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(host.syncs.back(), wxS("stroke-dash"));
}

TEST_F(ControlBarTest, CustomDashResults)
{
    // The preset is worked out again from the confirmed pattern: 5 4 is recognised as preset 3, 4
    // 2 1 2 matches none and becomes 6, and an empty pattern becomes 0.
    const struct {
        bool confirm;
        const char *pattern, *offset;
        int cap;
        const char *wantDash, *wantOffset;
        int wantCap, wantPreset;
    } cases[] = {
        {true, "4 2 1 2", "1", 0, "4 2 1 2", "1", 0, 6},
        {true, "5 4", "", 0, "5 4", "", 0, 3},
        {true, "", "3", 2, "", "", 1, 0},          // empty pattern: offset cleared, cap kept
        {false, "9 9", "9", 2, "7 7", "1", 1, 6},  // cancelled: nothing changes
    };
    for (const auto& c : cases) {
        // The starting cap, dash and offset differ from the confirmed answers, so a value left
        // over from before would be noticed.
        bar->SetLineCap(1);
        bar->SetDash(wxS("7 7"), wxS("1"), 6);
        bar->confirm = c.confirm;
        bar->pattern = c.pattern, bar->offset = c.offset, bar->cap = c.cap;
        Menu(sw::kDashMenuCustom);
        EXPECT_EQ(bar->GetDashArray(), wxString(c.wantDash)) << c.pattern;
        EXPECT_EQ(bar->GetDashOffset(), wxString(c.wantOffset)) << c.pattern;
        EXPECT_EQ(bar->GetLineCap(), c.wantCap) << c.pattern;
        EXPECT_EQ(bar->GetDashPreset(), c.wantPreset) << c.pattern;
    }
}

TEST_F(ControlBarTest, LineCapWithoutSelectionSetsTheOptionOnly)
{
    Menu(sw::kLineCapMenuFirst + 2);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().lineCap, 2);
    // Comparing the whole list means one sync and no more for the cap change.
    EXPECT_EQ(host.syncs, std::vector<wxString>{wxS("stroke-linecap")});
    EXPECT_TRUE(sent.empty());
    Menu(sw::kLineJoinMenuFirst + 1);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().lineJoin, 1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ControlBarTest, SelectionEditsTravelAsEvents)
{
    // With a selection each edit below travels as one event, in call order. SetStrokeWidth and
    // SetPaintTarget are plain setters and send nothing, which is why the count is 8.
    host.selected = true;
    Menu(sw::kLineCapMenuFirst + 1);
    bar->ApplyStrokeWidth(1.2345);
    bar->ApplyStrokeWidth(0.0);
    bar->ApplyOpacity(40);
    Menu(sw::kLineJoinMenuFirst + 2);
    // Sets the width that the dash preset is computed from, so the dot gap is 6.
    bar->SetStrokeWidth(3);
    Menu(sw::kDashMenuSolid + 1);
    bar->SetPaintTarget(0);
    bar->ApplyPaintColour(bar->GetPaintTarget(), wxColour(1, 2, 0, 0));
    bar->SetPaintTarget(1);
    bar->ApplyPaintColour(bar->GetPaintTarget(), wxColour(255, 0, 0, 128));
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0].type, sw::EVT_CONTROLBAR_LINECAP);
    EXPECT_EQ(sent[0].integer, 1);
    EXPECT_EQ(sent[1].type, sw::EVT_CONTROLBAR_STROKE_WIDTH);
    // 1.2345 times 1000 is 1234.5, sent as the whole number 1234. The value travels in the extra
    // long and GetInt stays 0.
    EXPECT_EQ(sent[1].extra, 1234);
    EXPECT_EQ(sent[1].integer, 0);
    // A width of 0 is still sent, not treated as no change.
    EXPECT_EQ(sent[2].extra, 0);
    EXPECT_EQ(sent[3].type, sw::EVT_CONTROLBAR_OPACITY);
    EXPECT_EQ(sent[3].integer, 40);
    EXPECT_EQ(sent[4].type, sw::EVT_CONTROLBAR_LINEJOIN);
    EXPECT_EQ(sent[4].integer, 2);
    EXPECT_EQ(sent[5].type, sw::EVT_CONTROLBAR_STROKE_DASH);
    EXPECT_EQ(sent[5].dash, wxS("0 6"));
    EXPECT_EQ(sent[5].cap, 1);
    // Tells the receiver that the cap belongs to the dash and has to be applied with it.
    EXPECT_TRUE(sent[5].setCap);
    EXPECT_EQ(sent[6].type, sw::EVT_CONTROLBAR_FILL_COLOUR);
    // The colour travels as text with its alpha, so the receiver can still recognise a marker such
    // as 1, 2, 0, 0.
    EXPECT_EQ(sent[6].text, wxS("#01020000"));
    EXPECT_EQ(sent[7].type, sw::EVT_CONTROLBAR_STROKE_COLOUR);
    EXPECT_EQ(sent[7].text, wxS("#FF000080"));
    // The options were left to the receiver.
    EXPECT_EQ(swstyles::CurrentDrawingOptions().lineCap, 0);
    EXPECT_DOUBLE_EQ(swstyles::CurrentDrawingOptions().strokeWidth, 1.0);
    EXPECT_TRUE(host.syncs.empty());
}

TEST_F(ControlBarTest, BoundsAreSentAsARectangleSelectedOrNot)
{
    // The host reports no selection here, yet the rectangle is still sent: bounds do not take the
    // route through the drawing options.
    bar->SetSelectionBounds(0, 0, 20, 30);
    bar->UpdateControls();
    bar->GetBoundsSpin(0)->SetValue(10);
    wxSpinDoubleEvent change(wxEVT_SPINCTRLDOUBLE, sw::kControlBarX);
    bar->GetEventHandler()->ProcessEvent(change);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, sw::EVT_CONTROLBAR_POS_SIZE);
    EXPECT_EQ(sent[0].left, 10.f);
    EXPECT_EQ(sent[0].top, 0.f);
    // Changing x moves the box and keeps its width: 10 plus 20 gives 30. The vertical edges stay
    // at 0 and 30.
    EXPECT_EQ(sent[0].right, 30.f);
    EXPECT_EQ(sent[0].bottom, 30.f);
}

TEST_F(ControlBarTest, FillRuleIsSentOnlyWhileItsChoiceApplies)
{
    host.selected = true;
    // The handler is called directly, so its own check is tested and not just the hidden control.
    // A selection is present, but the choice does not apply yet, so nothing may be sent.
    wxCommandEvent choose(wxEVT_CHOICE, sw::kControlBarFillRule);
    choose.SetInt(1);
    bar->OnFillRuleChoice(choose);
    EXPECT_TRUE(sent.empty());
    bar->SetFillRule(0, true);
    bar->UpdateControls();
    bar->OnFillRuleChoice(choose);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, sw::EVT_CONTROLBAR_FILL_RULE);
    EXPECT_EQ(sent[0].integer, 1);
    EXPECT_EQ(sent[0].text, wxS("evenodd"));
    // The bar takes over the new rule at once, without waiting for the receiver to report it back.
    EXPECT_EQ(bar->GetFillRule(), 1);
    // Leaving the editor face hides and disables the choice, and the handler must then ignore a
    // late event, so the count stays at 1.
    bar->SetWorkspace(true);
    EXPECT_FALSE(bar->GetFillRuleChoice()->IsShown());
    EXPECT_FALSE(bar->GetFillRuleChoice()->IsEnabled());
    choose.SetInt(0);
    bar->OnFillRuleChoice(choose);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ControlBarTest, WorkspaceFaces)
{
    // Availability is remembered apart from the workspace. The navigation bar shows when it is
    // available and the editor face is up, so returning to the editor brings it back without a
    // second call here.
    bar->SetIconNavigationAvailable(true);
    EXPECT_TRUE(bar->GetIconNavigationBar()->IsShown());
    bar->SetWorkspace(true);
    EXPECT_TRUE(bar->IsExplorerWorkspace());
    EXPECT_TRUE(bar->GetWorkspaceSwitch()->IsOn());
    EXPECT_FALSE(bar->GetEditorPanel()->IsShown());
    EXPECT_TRUE(bar->GetExplorerPanel()->IsShown());
    EXPECT_FALSE(bar->GetIconNavigationBar()->IsShown());
    EXPECT_TRUE(bar->GetWorkspaceSwitch()->AccessibleName().Contains(wxS("Explorer selected")));
    bar->SetWorkspace(false);
    EXPECT_TRUE(bar->GetIconNavigationBar()->IsShown());
    EXPECT_TRUE(bar->GetEditorPanel()->IsShown());
}

TEST_F(ControlBarTest, SwitchClickAsksTheWindowAndKeepsItsFace)
{
    std::vector<int> asked;
    // Bound on the frame, because the switch sends its request up to the window. The integer is
    // the wanted state: 1 for the explorer, 0 for the editor.
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent& e) { asked.push_back(e.GetInt()); }, sw::kCommandToggleWorkspace);
    modal_test::ClickWindow(bar->GetWorkspaceSwitch());
    ASSERT_EQ(asked, std::vector<int>{1});
    // A click is a request and does not flip the switch. Only SetWorkspace changes the face, so a
    // window that ignores the request leaves switch and panels in agreement.
    EXPECT_FALSE(bar->GetWorkspaceSwitch()->IsOn());
    EXPECT_FALSE(bar->IsExplorerWorkspace());
    bar->SetWorkspace(true);
    modal_test::ClickWindow(bar->GetWorkspaceSwitch());
    EXPECT_EQ(asked, (std::vector<int>{1, 0}));
    EXPECT_TRUE(bar->GetWorkspaceSwitch()->IsOn());
}

TEST_F(ControlBarTest, SwatchClicksOpenTheColourMenuForTheirPaint)
{
    std::vector<int> targets;
    bar->SetColourMenu(std::make_unique<FakeColourMenu>(&targets));
    modal_test::ClickWindow(bar->GetStrokeButton());
    modal_test::ClickWindow(bar->GetFillButton());
    // Stroke is clicked first, so 1 comes before 0. The target must be set before Show is called,
    // since the fake menu reads it there.
    EXPECT_EQ(targets, (std::vector<int>{1, 0}));
}

TEST_F(ControlBarTest, DashButtonMenuPicksAPresetByItsMnemonic)
{
    bar->SetStrokeWidth(2);
    // Opens the real popup and types the mnemonic, so this also covers the label of preset 4. Its
    // pattern at width 2 is 9 4.5.
    controlbar_test::ClickAndTypeIntoMenu(bar->GetDashButton(), 'l');
    EXPECT_EQ(bar->GetDashArray(), wxS("9 4.5"));
    EXPECT_EQ(bar->GetDashPreset(), 4);
}

TEST_F(ControlBarTest, TypedValuesWithEnterReachTheOptionsAndEvents)
{
    // An opaque stroke is needed first, because with a transparent one the width field shows 0.
    bar->SetStrokeColour(wxColour(0, 0, 0, 255));
    bar->UpdateControls();
    FocusAndType(bar->GetStrokeWidthSpin()->GetSpinCtrl(), "2.5");
    EXPECT_DOUBLE_EQ(swstyles::CurrentDrawingOptions().strokeWidth, 2.5);
    FocusAndType(bar->GetOpacitySpin()->GetSpinCtrl(), "55");
    EXPECT_EQ(swstyles::CurrentDrawingOptions().opacity, 55);

    host.selected = true;
    bar->SetSelectionBounds(0, 0, 20, 30);
    bar->UpdateControls();
    sent.clear();
    // The rows build on each other, each starting from the box the one before left. Y 5 moves
    // 0..30 to 5..35, width 4 puts right at 10 + 4 = 14, and height 6 puts bottom at 5 + 6 = 11.
    // Reordering them changes the expected edges.
    const struct {
        int field;
        const char* text;
        float left, top, right, bottom;
    } cases[] = {
        {0, "10", 10, 0, 30, 30},
        {1, "5", 10, 5, 30, 35},
        {2, "4", 10, 5, 14, 35},
        {3, "6", 10, 5, 14, 11},
    };
    for (const auto& c : cases) {
        sent.clear();
        FocusAndType(bar->GetBoundsSpin(c.field)->GetSpinCtrl(), c.text);
        ASSERT_FALSE(sent.empty()) << c.field;
        // The last event is compared, so a field may report more than once while it is typed into,
        // as long as it ends on the right box.
        const SentEvent& last = sent.back();
        EXPECT_EQ(last.type, sw::EVT_CONTROLBAR_POS_SIZE);
        EXPECT_FLOAT_EQ(last.left, c.left) << c.field;
        EXPECT_FLOAT_EQ(last.top, c.top) << c.field;
        EXPECT_FLOAT_EQ(last.right, c.right) << c.field;
        EXPECT_FLOAT_EQ(last.bottom, c.bottom) << c.field;
    }
    wx_gui_test::KeepWindowShot(frame, wxS("controlbar-editor-face"));
}

TEST_F(ControlBarTest, SpinArrowKeysStepTheWidthAndOpacity)
{
    bar->SetStrokeColour(wxColour(0, 0, 0, 255));
    bar->SetStrokeWidth(1);
    bar->UpdateControls();
    bar->GetStrokeWidthSpin()->GetSpinCtrl()->SetFocus();
    real_input::Drain();
    // One Up adds 0.25. The new width must reach both the bar and the drawing options, as nothing
    // is selected.
    modal_test::PressKey(WXK_UP);
    EXPECT_DOUBLE_EQ(bar->GetStrokeWidth(), 1.25);
    EXPECT_DOUBLE_EQ(swstyles::CurrentDrawingOptions().strokeWidth, 1.25);
    bar->GetOpacitySpin()->GetSpinCtrl()->SetFocus();
    real_input::Drain();
    modal_test::PressKey(WXK_DOWN);
    EXPECT_EQ(bar->GetOpacity(), 90);
}

// The bar's number fields at their own sizes and the fill-rule choice, in
// both appearances: whole arrows, a dark field with readable text.
TEST(ControlBarLook, ScreenshotsLightAndDark)
{
    // This test does not use the fixture, so it has to put back the settings, the appearance and
    // the colour source itself.
    const sw::Settings saved = sw::CurrentSettings();
    for (const int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        const bool dark = appearance == sw::kAppearanceDark;
        modal_test::UseAppearance(appearance);
        // The flag is captured by value, because the function is kept and called later, while the
        // window paints.
        sw::SetThemedPaneColoursSource([dark] {
            return dark ? sw::ThemedPaneColours{wxColour(32, 32, 32), wxColour(230, 230, 234)}
                        : sw::ThemedPaneColours{wxColour(240, 240, 240), wxColour(60, 60, 60)};
        });
        // Declared before the bar that points to it, and the frame is destroyed before this goes
        // out of scope.
        FakeBarHost host;
        host.selected = true;
        auto* frame = controlbar_test::NewBarFrame(wxS("control bar"), wxPoint(0, 0), wxSize(1240, 60));
        auto* bar = new sw::ControlBar(frame, wxID_ANY, nullptr);
        bar->SetHost(&host);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar, 0, wxEXPAND);
        frame->SetSizer(sizer);
        bar->SetStrokeColour(wxColour(0, 0, 0, 255));
        bar->SetFillRule(1, true);
        // Fractional edges give a width of 100.5 and a height of 40.25, so the pictures show
        // fields with decimals.
        bar->SetSelectionBounds(10, 5, 110.5, 45.25);
        bar->UpdateControls();
        frame->Show();
        frame->Layout();
        controlbar_test::AwaitShown(frame);
        EXPECT_TRUE(bar->GetBoundsSpin(2)->IsShown());
        wx_gui_test::KeepWindowShot(frame, dark ? wxS("controlbar-dark") : wxS("controlbar-light"));
        frame->Destroy();
        real_input::Drain();
        // The source is removed once the window is gone, so later tests do not inherit these
        // colours.
        sw::SetThemedPaneColoursSource(nullptr);
    }
    modal_test::UseAppearance(sw::kAppearanceLight);
    sw::SetCurrentSettings(saved);
}

}  // namespace

// A fit that takes the tool texts away and gives them back lays the tool
// bars out at once but paints them with the next frame: a paint inside the
// fit takes every repaint pending in the window with it.
TEST_F(ControlBarTest, AFitLaysTheToolBarsOutAndPaintsThemWithTheNextFrame)
{
    int paints = 0;
    for (wxAuiToolBar* toolBar : {bar->GetViewToolBar(), bar->GetFeedbackToolBar()})
        toolBar->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
            ++paints;
            // Without Skip the tool bar's own paint handler would not run and it would stay
            // undrawn.
            event.Skip();
        });
    // Sums the size events both tool bars have handled. The total itself means nothing; the test
    // looks at whether it grows.
    const auto laidOut = [&] {
        return static_cast<sw::BarToolBar*>(bar->GetViewToolBar())->SizeHandledCount() +
               static_cast<sw::BarToolBar*>(bar->GetFeedbackToolBar())->SizeHandledCount();
    };
    // The code tool's label stands for all the tool texts: it is empty when the fit has taken them
    // away.
    const auto codeText = [&] { return bar->GetViewToolBar()->GetToolLabel(sw::kControlBarCodeTool); };
    wxString fullCode;
    // Wide, narrow, wide: the texts are there, go away and come back. The 2000 in the check below
    // merely separates the two widths.
    for (const int width : {2400, 1000, 2400}) {
        frame->SetSize(wxSize(width, 120));
        frame->Layout();
        // Read after Layout, so that layouts caused by the resize are not credited to the fit. The
        // paint count is cleared at the same point.
        const int before = laidOut();
        paints = 0;
        bar->FitEditorControls();
        EXPECT_EQ(codeText().empty(), width < 2000) << width;
        // Filled on the first wide pass and kept, so the final check can tell that the label came
        // back unchanged.
        if (fullCode.empty())
            fullCode = codeText();
        EXPECT_GT(laidOut(), before) << width << ": the tool bars were not laid out";
        // No events are pumped between the reset and this check, so a count above 0 means a paint
        // was forced from inside the fit.
        EXPECT_EQ(paints, 0) << width << ": a tool bar was painted inside the fit";
        EXPECT_TRUE(real_input::PumpUntil([&] { return paints > 0; }, 5000)) << width << ": never painted";
    }
    EXPECT_EQ(codeText(), fullCode);
}
