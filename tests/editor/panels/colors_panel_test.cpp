// The colours panel driven as a person drives it: real mouse drags and keys
// (xdotool) over the field, the hue strip, the value fields, the recent
// strip and the paint swatches, with a stand-in window that records every
// paint that would reach the control bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "commands/EditorSelection.h"
#include "editor/panels/ColorsPanel.h"
#include "editor/panels/ColorsValueEditorHost.h"
#include "editor/panels/EyedropperToolBarArt.h"
#include "editor/panels/SidePanelHost.h"
#include "editor/panels/frame_waits.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/PanelColours.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

using namespace sw;

namespace {

// One paint that reached the host. The tests read target 0 as the fill and 1 as the stroke: a left
// click on white is expected as {0, (255, 255, 255)}, and the same click with the right button
// would be {1, ...}.
struct PaintCall {
    int target;
    wxColour colour;
};

// Answers the panel's questions with fixed values and turns ApplyPaintColour into a list entry, so
// a test can check how many paints went out, in which order and with which alpha. There is no
// canvas or tool palette, so both window getters give null.
struct RecordingHost : SidePanelHost {
    // Borrowed from the fixture; null until LoadSvg has loaded a document, and ActiveElementModel
    // passes that null on.
    qvSvgDocument* document = nullptr;
    std::vector<PaintCall> paints;
    // Set to false, it makes ApplyPaintColour refuse, which is how a test plays a window that has
    // no control bar.
    bool controlBar = true;

    wxlunasvg::Document* ActiveElementModel() override { return document ? document->GetElementModel() : nullptr; }
    void SubmitCommand(std::unique_ptr<Command>) override {}
    wxWindow* CanvasWindow() override { return nullptr; }
    wxWindow* ToolPaletteWindow() override { return nullptr; }
    // A constant, so the active tool is never the reason why an editing target signature differs
    // between two calls.
    int ActiveToolId() const override { return 6001; }
    void CancelActiveTool() override {}
    void RefreshSelectionSummary() override {}
    void RepaintCanvas() override {}
    void ReturnFocusAfterPanelClick(wxWindow*) override {}
    void ShowStylesPane() override {}
    bool HasEmbeddedStyleState() const override { return false; }
    bool IsDarkAppearance() const override { return false; }
    // The result matters to the caller: false means that nothing was applied, and the panel must
    // then leave its recent colours as they are.
    bool ApplyPaintColour(int target, const wxColour& colour) override
    {
        if (!controlBar)
            return false;
        paints.push_back({target, colour});
        return true;
    }
    qvSvgDocument* ActiveSvgDocument() override { return document; }
};

// The casts are needed because a braced initialiser refuses to narrow an int. A value above 255
// would wrap, so callers stay in range: the largest computed one is 23 * 10 = 230.
ColorPanelRgb Rgb(int r, int g, int b)
{
    return ColorPanelRgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Compares the three channels and leaves alpha out. Where transparency carries the meaning, as
// with the none swatch, the test has to check Alpha() as well.
bool SameRgb(const wxColour& colour, int r, int g, int b)
{
    return colour.Red() == r && colour.Green() == g && colour.Blue() == b;
}

// The colour the display server shows at a point of a window.
wxColour ScreenPixel(wxWindow* window, const wxPoint& client)
{
    // Pending paints go out first; otherwise the pixel read back could still be the one from
    // before the last change.
    wx_gui_test::FlushWindowPaints(wxGetTopLevelParent(window));
    const wxPoint at = window->ClientToScreen(client);
    wxBitmap bitmap(1, 1, 24);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, 1, 1, &screen, at.x, at.y);
    // The bitmap is taken out of the DC before it is converted, since its content is to be relied
    // on only once no DC holds it.
    memory.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

// A private settings file installed as the application's store.
class ScratchConfig {
public:
    // Creates an empty temporary file and makes it the application-wide store. wxConfigBase::Set
    // hands back the store it replaces without deleting it, so the pointer is kept for the
    // destructor.
    ScratchConfig()
    {
        m_path = wxFileName::CreateTempFileName(wxS("colors-panel"));
        // With the local file flag alone, no system-wide settings file is merged in, and what a
        // test reads back is what it or the panel wrote.
        m_config = new wxFileConfig(wxS("Shapewright"), wxS("Quorvel"), m_path, wxString(), wxCONFIG_USE_LOCAL_FILE);
        m_previous = wxConfigBase::Set(m_config);
    }
    // The order counts. The earlier store goes back first, so the global pointer never refers to a
    // deleted object. The config is deleted before its file is removed, because wxFileConfig
    // writes unsaved changes from its destructor and would create the file again.
    ~ScratchConfig()
    {
        wxConfigBase::Set(m_previous);
        delete m_config;
        wxRemoveFile(m_path);
    }
    wxFileConfig& Store() { return *m_config; }

private:
    wxString m_path;
    // Owned here, though wxWidgets also holds it as the current store while this object lives.
    wxFileConfig* m_config = nullptr;
    // Kept to be put back, not owned; it may be null when no store was set before.
    wxConfigBase* m_previous = nullptr;
};

// Holds one frame with the panel in it, plus the host and document that the panel works on. Host
// and document are members, so they are destroyed after TearDown has closed the frame and the
// panel never outlives what it points to.
class ColorsPanelTest : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    // A child of the frame and deleted with it, so the pointer is stale once the frame is
    // destroyed. Remake replaces it; a test that builds its own frame leaves it null.
    ColorsPanel* panel = nullptr;
    RecordingHost host;
    qvSvgDocument document;

    // Closes the frame and then resets what the whole process shares: the selection, the
    // appearance and the palette. Without that a test that selects elements or turns the interface
    // dark would change the outcome of the next one.
    void TearDown() override
    {
        // Null when the test was skipped before it made a frame, or when it closed the frame
        // itself.
        if (frame)
            frame->Destroy();
        // Destroy only marks a top-level window; wxWidgets deletes it later, in idle time. The
        // wait gives that a chance to happen while host and document still exist.
        panels_test::AwaitFrameDrawn();
        // The selection can still hold elements of this fixture's document, which goes away right
        // after TearDown.
        sw::ClearSelection();
        SetEffectiveAppearance(kAppearanceLight);
        ResetInterfacePalette();
    }

    // Builds a frame with the panel filling it and returns when window manager, layout and
    // activation have settled. Tests turn the field's size into click points, so a size that
    // changed after Make returned would send those clicks to the wrong colour.
    void Make(SidePanelHost* side = nullptr, wxSize size = wxSize(260, 360))
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Colors", wxPoint(30, 30), size);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Without a host of its own the panel gets the recording one, so its paints end up in
        // host.paints.
        panel = new ColorsPanel(frame, side ? side : &host);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        // A failing ASSERT leaves just this helper, not the test that called it; the test goes on
        // with whatever has been built so far.
        ASSERT_TRUE(real_input::AwaitShownAtSize(frame, size));
        real_input::PumpUntil([&] { return modal_test::IsViewable(frame); }, 5000);
        panels_test::AwaitFrameDrawn();
        // A window manager under load may size the frame late: the panel's
        // layout follows that size.
        real_input::PumpUntil([this] { return panel->GetClientSize().y > 0 && panel->Field()->GetClientSize().x > 0; });
        // Tests that call the panel directly also run where xdotool is missing, so activation is
        // tried only where it can work.
        if (real_input::Available()) {
            ASSERT_TRUE(real_input::Activate(frame));
        }
        // Activation may bring the manager's last word on the frame's size;
        // the tests read the field's size once, so the panel must fill the
        // frame as it now is before they do.
        real_input::Drain();
        // Both conditions are needed: the panel must match the frame's present client area, and
        // the field must be wider than the 20 pixels that the tests take as their minimum.
        real_input::PumpUntil(
            [this] { return panel->GetSize() == frame->GetClientSize() && panel->Field()->GetClientSize().x > 20; });
    }

    // Closes the panel (which saves its state), lets `between` change the
    // store, and opens a new one.
    void Remake(const std::function<void()>& between = nullptr)
    {
        // The old panel has to be gone before `between` runs. It saves its state when it closes,
        // and a save that came later would overwrite the values the test has just put into the
        // store.
        frame->Destroy();
        panels_test::AwaitFrameDrawn();
        // Cleared so that TearDown does not destroy the same frame twice if Make fails before it
        // assigns a new one.
        frame = nullptr;
        if (between)
            between();
        Make();
    }

    // Clicks a little off the middle, to each side in turn: a click is never
    // near the last one, so it need not wait out the double-click time.
    void Focus(wxWindow* window)
    {
        // The sign flips on each call, starting with the left side. On a wide window two calls in
        // a row land 6 pixels left and 6 right of the middle, 12 apart; on one 16 pixels wide the
        // offset shrinks to 4, which keeps the click inside.
        m_focusSide = -m_focusSide;
        const wxSize size = window->GetClientSize();
        real_input::Click(window, wxPoint(size.x / 2 + m_focusSide * std::min(6, size.x / 4), size.y / 2));
    }
    // Either 1 or -1, shared by all windows of one test, so the sides also alternate when the
    // clicks go to different windows.
    int m_focusSide = 1;

    // Selects all text of an editor and types over it.
    void TypeInto(wxTextCtrl* editor, const std::string& text)
    {
        // The real click brings the keyboard focus, which ctrl+a and the typed keys need, since
        // xdotool sends them to whatever is focused.
        Focus(editor);
        real_input::Key("ctrl+a");
        // Typing nothing would leave the selected text in place, so an empty entry has to be made
        // by deleting the selection.
        if (text.empty()) {
            real_input::Key("BackSpace");
        } else if (text[0] == '-') {
            // xdotool would read a leading minus as one of its options.
            real_input::Key("minus");
            // For "-1" the minus key has already replaced the selected text; the rest, "1", is
            // added after it.
            real_input::Type(text.substr(1));
        } else {
            real_input::Type(text);
        }
    }

    // Switches the value fields by index: 1 shows the RGB fields and 2 the HSL fields.
    void ChooseMode(int index)
    {
        // SetSelection changes the control without sending an event, so the choice event a user
        // would cause is built by hand and handed to the control's handler.
        panel->ModeChoice()->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, panel->ModeChoice()->GetId());
        event.SetInt(index);
        event.SetEventObject(panel->ModeChoice());
        panel->ModeChoice()->GetEventHandler()->ProcessEvent(event);
        panels_test::AwaitFrameDrawn();
    }

    // The host is given the document only once loading has succeeded, so a failed load leaves it
    // without one.
    void LoadSvg(const char* svg)
    {
        ASSERT_TRUE(document.LoadFromData(wxString::FromUTF8(svg), wxString(), false));
        host.document = &document;
    }

    // Needs a loaded document, because the element model is used unchecked.
    wxlunasvg::Element ById(const char* id) { return document.GetElementModel()->getElementById(id); }

    // Tells the panel directly that these elements are selected. The shared selection behind
    // WriteSelectedElements stays untouched, so the two can be set apart from each other. An empty
    // list means nothing is selected.
    void Sync(const std::vector<const char*>& ids)
    {
        std::vector<wxlunasvg::Element> selection;
        for (const char* id : ids)
            selection.push_back(ById(id));
        panel->SynchronizeSelectionColor(document.GetElementModel(), selection);
    }
};

// Follows single clicks and one long drag from pointer position to colour, and counts the paints
// to prove that a gesture applies once, at its release.
TEST_F(ColorsPanelTest, FieldAndStripMapPointsAndApplyOnRelease)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    ColorsPanel::PickerControl* field = panel->Field();
    const wxSize size = field->GetClientSize();
    ASSERT_GT(size.x, 20);
    ASSERT_GT(size.y, 20);

    // Top-left is white at any hue; the hue stays what it was.
    real_input::Click(field, wxPoint(0, 0));
    real_input::PumpUntil([&] { return !host.paints.empty(); });
    EXPECT_EQ(panel->State().current, Rgb(255, 255, 255));
    ASSERT_EQ(host.paints.size(), 1u);
    EXPECT_EQ(host.paints[0].target, 0);
    EXPECT_TRUE(SameRgb(host.paints[0].colour, 255, 255, 255));
    EXPECT_EQ(host.paints[0].colour.Alpha(), 255);

    // A right drag that ends outside the field is clamped to its edge
    // (bottom-right: black) and applies to the stroke, once.
    real_input::MoveTo(field, wxPoint(size.x / 2, size.y / 2));
    // Button 3 is the right one in X. Press and release are sent apart so that the pointer can
    // move between them.
    real_input::Run({"xdotool", "mousedown", "3"});
    panels_test::AwaitFrameDrawn();
    // 40 pixels past both edges. Clamped, this is the last column and row: full saturation at
    // brightness 0, which is black.
    real_input::MoveTo(field, wxPoint(size.x + 40, size.y + 40));
    real_input::Run({"xdotool", "mouseup", "3"});
    real_input::Drain();
    real_input::PumpUntil([&] { return host.paints.size() >= 2; });
    // One from the first click and one from this drag; the motion in between must not have added
    // any.
    ASSERT_EQ(host.paints.size(), 2u);
    EXPECT_EQ(host.paints[1].target, 1);
    EXPECT_EQ(panel->State().current, Rgb(0, 0, 0));
    EXPECT_FALSE(panel->IsDragActive());
    // Following a drag leaves the recent colours alone.
    EXPECT_TRUE(panel->State().recent.empty());
    // The working colour is what the user chose last.
    EXPECT_EQ(panel->WorkingColour(), Rgb(0, 0, 0));

    // The hue strip: its bottom row is hue 0 again, a row halfway is 180.
    ColorsPanel::PickerControl* strip = panel->HueStrip();
    real_input::Click(field, wxPoint(size.x - 1, 0));  // a saturated colour
    // Positions on the strip map to hue as row / (height - 1) * 360, so the last row, not the one
    // after it, stands for the full turn.
    const int stripHeight = strip->GetClientSize().y;
    real_input::Click(strip, wxPoint(3, (stripHeight - 1) / 2));
    // The tolerance is the hue of one row. With 301 rows the click hits row 150, exactly 180; with
    // 300 rows it hits row 149 of 299, about 179.4, still within 1.2.
    EXPECT_NEAR(panel->State().hue, 180.0, 360.0 / (stripHeight - 1) + 0.01);
    real_input::Click(strip, wxPoint(3, stripHeight - 1));
    // The last row works out as 360 degrees, which is brought back to 0 so that hue stays below
    // 360. The colour is then pure red.
    EXPECT_DOUBLE_EQ(panel->State().hue, 0.0);
    EXPECT_EQ(panel->State().current, Rgb(255, 0, 0));
    wx_gui_test::KeepWindowShot(frame, "colors-panel-light");
}

// A drag ends in one of two ways, by release of the button that began it or by Escape, and only
// the first may send a paint.
TEST_F(ColorsPanelTest, EscapeAndOtherButtonsNeverApply)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    panel->Recent();  // built
    ColorsPanel::PickerControl* field = panel->Field();
    const wxSize size = field->GetClientSize();
    real_input::Click(field, wxPoint(size.x - 1, 0));
    // A copy, not a reference, so it still holds the state from before the drag when the two are
    // compared.
    const ColorsPanelState before = panel->State();
    // The click above has applied a paint already; the checks below count from here.
    const std::size_t applied = host.paints.size();

    // Escape mid-drag: colour, hue and mode come back; nothing applied.
    real_input::MoveTo(field, wxPoint(size.x / 3, size.y / 3));
    real_input::Run({"xdotool", "mousedown", "1"});
    panels_test::AwaitFrameDrawn();
    real_input::MoveTo(field, wxPoint(size.x / 2, size.y - 5));
    // In mid-drag the panel already shows the colour under the pointer although nothing has been
    // applied, so there is something for Escape to take back.
    EXPECT_TRUE(panel->IsDragActive());
    EXPECT_FALSE(panel->State().current == before.current);
    real_input::Key("Escape");
    // The button is still down when Escape arrives. Its release must find no drag left and apply
    // nothing.
    real_input::Run({"xdotool", "mouseup", "1"});
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(host.paints.size(), applied);
    EXPECT_EQ(panel->State().current, before.current);
    EXPECT_DOUBLE_EQ(panel->State().hue, before.hue);
    EXPECT_FALSE(panel->IsDragActive());

    // Left press, right press, right release: nothing; the left release
    // then applies the fill.
    real_input::MoveTo(field, wxPoint(size.x / 2, size.y / 2));
    real_input::Run({"xdotool", "mousedown", "1"});
    panels_test::AwaitFrameDrawn();
    // The drag belongs to the left button. The right press and release that follow must neither
    // finish it nor turn it into a stroke.
    real_input::Run({"xdotool", "mousedown", "3"});
    panels_test::AwaitFrameDrawn();
    real_input::Run({"xdotool", "mouseup", "3"});
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(host.paints.size(), applied);
    real_input::Run({"xdotool", "mouseup", "1"});
    panels_test::AwaitFrameDrawn();
    // Exactly one more paint than before, and it is a fill: the button that started the drag
    // decides the target.
    ASSERT_EQ(host.paints.size(), applied + 1);
    EXPECT_EQ(host.paints.back().target, 0);
}

// A colour chosen for one element must not land on another. The selection is swapped between press
// and release, and then the signature that describes the editing target is checked for each thing
// that should change it.
TEST_F(ColorsPanelTest, TargetChangedDuringDragRevertsWithoutApplying)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    LoadSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
            R"(<rect id="a" width="4" height="4" fill="red"/><rect id="b" width="4" height="4" fill="blue"/></svg>)");
    Make();
    // The shared selection, not Sync, is what makes up the editing target here.
    WriteSelectedElements() = {ById("a")};
    ColorsPanel::PickerControl* field = panel->Field();
    const wxSize size = field->GetClientSize();
    // Taken before the press, since the drag changes the current colour as it goes and the revert
    // has to undo that.
    const ColorsPanelState before = panel->State();
    real_input::MoveTo(field, wxPoint(size.x / 2, size.y / 2));
    real_input::Run({"xdotool", "mousedown", "1"});
    panels_test::AwaitFrameDrawn();
    real_input::MoveTo(field, wxPoint(size.x / 3, size.y / 4));
    WriteSelectedElements() = {ById("b")};  // the selection moved meanwhile
    real_input::Run({"xdotool", "mouseup", "1"});
    panels_test::AwaitFrameDrawn();
    // The release came with the button that began the drag, so an apply would be due if the target
    // were still the same.
    EXPECT_TRUE(host.paints.empty());
    EXPECT_EQ(panel->State().current, before.current);
    EXPECT_FALSE(panel->IsDragActive());

    // Only the drawing default stroke width moves: the target changed too.
    const std::string first = BuildEditingTargetSignature(&host);
    // A reference to defaults shared by the whole process, so the width changed below has to be
    // put back by hand.
    swstyles::DrawingOptions& defaults = swstyles::CurrentDrawingOptions();
    const double width = defaults.strokeWidth;
    defaults.strokeWidth = width + 1;
    EXPECT_NE(BuildEditingTargetSignature(&host), first);
    defaults.strokeWidth = width;
    // With the old width restored the signature is the old one again, so it follows the value
    // itself and not the number of times it was set.
    EXPECT_EQ(BuildEditingTargetSignature(&host), first);
    // Only the modified state moves: changed as well.
    document.SetModified(true);
    EXPECT_NE(BuildEditingTargetSignature(&host), first);
    // An edit that leaves the modified state as it was changes it too.
    const std::string modified = BuildEditingTargetSignature(&host);
    document.NoteChange();
    // The document was already marked modified, so that flag cannot tell the two states apart; the
    // signature must also reflect the single change just noted.
    EXPECT_NE(BuildEditingTargetSignature(&host), modified);
    EXPECT_EQ(BuildEditingTargetSignature(nullptr), "");
}

// Tries the two picker controls without a panel around them. One callback gives them the colour to
// show, the other collects what they report, so the displayed colour changes only when the test
// changes it.
TEST_F(ColorsPanelTest, PickerLabelsKeysAndGradientCache)
{
    // Chosen right below the full turn. As a whole number 359.5 rounds to 360, which the label
    // must write as 0. As a colour it is red with a trace of blue: 0.5 / 60 * 255 is about 2,
    // hence #FF0002.
    ColorPanelHsv shown{359.5, 1, 1};
    // The pairs as the controls report them. For the strip the first number is the hue, for the
    // field it is the saturation.
    std::vector<std::pair<double, double>> changes;
    frame = new wxFrame(nullptr, wxID_ANY, "Pickers", wxPoint(30, 30), wxSize(200, 200));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* strip = new ColorsPanel::PickerControl(
        frame, ColorsPanel::PickerControl::Kind::HueSpectrum, [&] { return shown; },
        [&](double a, double b) { changes.emplace_back(a, b); }, nullptr, nullptr, nullptr);
    auto* field = new ColorsPanel::PickerControl(
        frame, ColorsPanel::PickerControl::Kind::ColorField, [&] { return shown; },
        [&](double a, double b) { changes.emplace_back(a, b); }, nullptr, nullptr, nullptr);
    // The strip keeps its own width and the field takes the rest, so widening the frame later
    // changes the field's size.
    sizer->Add(strip, 0, wxEXPAND);
    sizer->Add(field, 1, wxEXPAND);
    strip->SetMinSize(wxSize(18, 10));
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    ASSERT_TRUE(real_input::AwaitShownAtSize(frame, wxSize(200, 200)));
    real_input::PumpUntil([&] { return modal_test::IsViewable(frame); }, 5000);
    panels_test::AwaitFrameDrawn();

    EXPECT_EQ(strip->GetLabel(), "Hue 0 degrees");
    EXPECT_EQ(field->GetLabel(), "Color field #FF0002; saturation 100%; brightness 100%");

    // Keys step the hue and the field without a drag; saturation stays in
    // range and is still reported.
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    strip->GetEventHandler()->ProcessEvent(down);
    ASSERT_EQ(changes.size(), 1u);
    // One step down adds a degree: 359.5 + 1 = 360.5, which wraps to 0.5.
    EXPECT_NEAR(changes[0].first, 0.5, 1e-9);
    wxKeyEvent right(wxEVT_KEY_DOWN);
    right.m_keyCode = WXK_RIGHT;
    field->GetEventHandler()->ProcessEvent(right);
    ASSERT_EQ(changes.size(), 2u);
    // Saturation was 1 already, so the step to the right is cut off at 1, yet the change is
    // reported all the same.
    EXPECT_DOUBLE_EQ(changes[1].first, 1.0);

    // The gradient is computed once per size and hue; a keyboard step that
    // keeps the hue reuses it.
    field->EnsureBitmap();
    // Counting starts from a gradient that is known to exist; the checks below expect a fixed
    // number of builds on top of it.
    const int builds = field->BitmapBuilds();
    // Saturation only moves the marker. The gradient depends on size and hue, so even a full
    // repaint must not compute it again.
    shown.saturation = 0.5;
    field->Refresh();
    field->Update();
    field->EnsureBitmap();
    EXPECT_EQ(field->BitmapBuilds(), builds);
    const wxSize fieldBefore = field->GetClientSize();
    frame->SetSize(wxSize(240, 220));
    frame->Layout();
    // A window manager answers the resize some time later.
    real_input::PumpUntil([&] { return field->GetClientSize() != fieldBefore; });
    panels_test::AwaitFrameDrawn();
    field->EnsureBitmap();
    EXPECT_EQ(field->BitmapBuilds(), builds + 1);
    // Nothing tells the control that the colour has changed; EnsureBitmap asks for the present hue
    // and sees that it differs from the one it drew.
    shown.hue = 120;
    field->EnsureBitmap();
    EXPECT_EQ(field->BitmapBuilds(), builds + 2);

    // The focused field or strip, and only it, shows the focus mark.
    ASSERT_TRUE(real_input::Activate(frame));
    const int inset = ScaleForDpi(2);
    for (ColorsPanel::PickerControl* focused : {field, strip}) {
        ColorsPanel::PickerControl* other = focused == field ? strip : field;
        focused->SetFocus();
        // The display server grants the focus some time after SetFocus, so the check waits for it
        // instead of reading it at once.
        ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == focused; }));
        wx_gui_test::KeepWindowShot(frame, focused == field ? wxS("colors-field-focus") : wxS("colors-strip-focus"));
        EXPECT_TRUE(wx_gui_test::ShowsFocusMark(focused, inset)) << focused->GetLabel();
        // The field comes first and the strip second, so the second round also proves that the
        // field's mark goes away when it loses the focus.
        EXPECT_FALSE(wx_gui_test::ShowsFocusMark(other, inset)) << other->GetLabel();
    }
}

// Return commits valid text or keeps and tints invalid text; leaving the field throws invalid text
// away and brings the last good colour back.
TEST_F(ColorsPanelTest, HexEntryTakesCanonicalFormAndInvalidTextRestoresOnLeave)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    TypeInto(panel->HexEditor(), "abc");
    real_input::Key("Return");
    // Three digits are doubled one by one: a, b, c become AA, BB, CC, that is 170, 187, 204. The #
    // may be left out and is added in the canonical form.
    EXPECT_EQ(panel->State().current, Rgb(170, 187, 204));
    EXPECT_EQ(panel->HexEditor()->GetValue(), "#AABBCC");
    EXPECT_EQ(panel->WorkingColour(), Rgb(170, 187, 204));

    // Five digits fit neither the three-digit nor the six-digit form.
    TypeInto(panel->HexEditor(), "12345");
    real_input::Key("Return");
    // Return leaves the wrong text standing so that it can be corrected; the tint is what tells
    // the user.
    EXPECT_EQ(panel->HexEditor()->GetValue(), "12345");
    EXPECT_EQ(panel->HexEditor()->GetBackgroundColour(), ValueEditorBackgroundColour(false));
    EXPECT_EQ(panel->State().current, Rgb(170, 187, 204));
    wx_gui_test::KeepWindowShot(frame, "colors-panel-invalid-entry");
    Focus(panel->Target(0));  // leave the field
    EXPECT_EQ(panel->HexEditor()->GetValue(), "#AABBCC");
    EXPECT_EQ(panel->HexEditor()->GetBackgroundColour(), ValueEditorBackgroundColour(true));
}

// The three fields of a mode are checked and committed together, so one bad number holds back the
// whole colour and one Return takes all three values.
TEST_F(ColorsPanelTest, RgbAndHslEntryCommitAsAGroup)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    ChooseMode(1);
    ASSERT_TRUE(panel->RgbEditors()[0]->IsShownOnScreen());
    const auto& rgb = panel->RgbEditors();
    // Moving on to the next field leaves the number just typed in place: the first Return comes
    // after the third field and still finds 10 and 20 in the other two.
    TypeInto(rgb[0], "10");
    TypeInto(rgb[1], "20");
    TypeInto(rgb[2], "30");
    real_input::Key("Return");
    EXPECT_EQ(panel->State().current, Rgb(10, 20, 30));

    struct Bad {
        const char* text;
    };
    // One below the range, one above it and no number at all. Each is put into green while red and
    // blue stay valid.
    for (const Bad bad : {Bad{"-1"}, Bad{"256"}, Bad{""}}) {
        TypeInto(rgb[1], bad.text);
        real_input::Key("Return");
        EXPECT_EQ(panel->State().current, Rgb(10, 20, 30)) << bad.text;
        // All three are tinted, although just the green one is wrong, because they stand or fall
        // as a group.
        for (wxTextCtrl* editor : rgb)
            EXPECT_EQ(editor->GetBackgroundColour(), ValueEditorBackgroundColour(false)) << bad.text;
    }
    // Correcting the green field is enough. Red and blue still hold 10 and 30, and the tint goes
    // from all three.
    TypeInto(rgb[1], "200");
    real_input::Key("Return");
    EXPECT_EQ(panel->State().current, Rgb(10, 200, 30));
    for (wxTextCtrl* editor : rgb)
        EXPECT_EQ(editor->GetBackgroundColour(), ValueEditorBackgroundColour(true));

    // Tab walks the three fields and leaves the group after blue.
    Focus(rgb[0]);
    real_input::Key("Tab");
    EXPECT_EQ(wxWindow::FindFocus(), rgb[1]);
    real_input::Key("Tab");
    EXPECT_EQ(wxWindow::FindFocus(), rgb[2]);
    real_input::Key("Tab");
    EXPECT_NE(wxWindow::FindFocus(), rgb[0]);
    EXPECT_NE(wxWindow::FindFocus(), rgb[2]);

    ChooseMode(2);
    const auto& hsl = panel->HslEditors();
    // 360 is accepted as a hue and written back as 0, the same angle, so the colour is plain red.
    TypeInto(hsl[0], "360");
    TypeInto(hsl[1], "100");
    TypeInto(hsl[2], "50");
    real_input::Key("Return");
    EXPECT_EQ(panel->State().current, Rgb(255, 0, 0));
    EXPECT_EQ(hsl[0]->GetValue(), "0");

    // Lightness still holds 50 from the entry before. With no saturation that gives 0.5 * 255 =
    // 127.5, rounded to 128 in each channel.
    TypeInto(hsl[0], "200");
    TypeInto(hsl[1], "0");
    real_input::Key("Return");
    EXPECT_EQ(panel->State().current, Rgb(128, 128, 128));
    EXPECT_EQ(hsl[0]->GetValue(), "200");
    // A grey has no hue of its own, so working it out from the RGB value would lose the 200. The
    // panel has to keep the typed hue beside the colour.
    EXPECT_DOUBLE_EQ(panel->State().hue, 200.0);
}

// Reads a store with good, repeated and unusable values, then closes and reopens the panel to see
// what was saved and what it falls back to.
TEST_F(ColorsPanelTest, StatePersistsAndBadStoredValuesFallBack)
{
    // In place before Make, since the panel loads its state while it is being created.
    ScratchConfig config;
    wxFileConfig& store = config.Store();
    const wxString group = "Persistent_Options/ColorPanel/V1/";
    store.Write(group + "Mode", "hex");
    store.Write(group + "WorkingColor", "#00FF00");
    store.Write(group + "LastHue", "text");
    // More than the 24 entries the list can hold, and more than the 30 written below.
    store.Write(group + "RecentCount", 100L);
    for (int n = 1; n <= 30; ++n)
        store.Write(group + wxString::Format("Recent/%d", n), wxString::Format("#0000%02X", n));
    store.Write(group + "Recent/2", "#000001");  // a repeat of the first
    Make();
    EXPECT_EQ(panel->State().mode, ColorValueMode::Hex);
    EXPECT_EQ(panel->State().current, Rgb(0, 255, 0));
    // The stored hue is no number, so it is worked out from the stored colour instead: pure green
    // gives 120.
    EXPECT_DOUBLE_EQ(panel->State().hue, 120.0);
    ASSERT_EQ(panel->State().recent.size(), 23u);  // 24 read, one repeat dropped
    EXPECT_EQ(panel->State().recent.front(), Rgb(0, 0, 1));
    // Entry 24 is the last one read. The place freed by the repeat is not filled from entry 25, or
    // the last blue would be 25 and the size 24.
    EXPECT_EQ(panel->State().recent.back(), Rgb(0, 0, 24));
    // The RGB and HSL fields, made when first asked for, hold the colour.
    ASSERT_EQ(panel->RgbEditors().size(), 3u);
    EXPECT_EQ(panel->RgbEditors()[1]->GetValue(), "255");
    // Pure green has a lightness of 50%.
    EXPECT_EQ(panel->HslEditors()[2]->GetValue(), "50");

    ChooseMode(1);
    wxString mode;
    // Read while the panel is still open: a change of mode is stored at once and does not wait for
    // the close.
    EXPECT_TRUE(store.Read(group + "Mode", &mode));
    EXPECT_EQ(mode, "RGB");
    Remake();
    EXPECT_EQ(panel->State().mode, ColorValueMode::Rgb);
    EXPECT_EQ(panel->ModeChoice()->GetSelection(), 1);
    // A start in RGB mode shows the RGB fields with the colour at once.
    ASSERT_EQ(panel->RgbEditors().size(), 3u);
    EXPECT_EQ(panel->RgbEditors()[0]->GetValue(), "0");
    EXPECT_EQ(panel->RgbEditors()[1]->GetValue(), "255");
    EXPECT_TRUE(panel->RgbEditors()[1]->IsShownOnScreen());
    EXPECT_FALSE(panel->HexEditor()->IsShownOnScreen());

    // 360 lies just outside the valid range, which runs from 0 up to but not including 360; -5 is
    // below it and abc is no number. In each case the hue comes from the green working colour
    // again.
    for (const char* hue : {"360", "-5", "abc"}) {
        Remake([&] {
            store.Write(group + "LastHue", hue);
            // A negative count reads as an empty list, even though the single entries are still in
            // the store.
            store.Write(group + "RecentCount", -3L);
        });
        EXPECT_DOUBLE_EQ(panel->State().hue, 120.0) << hue;
        EXPECT_TRUE(panel->State().recent.empty());
    }
    // A usable stored hue wins over the one of the colour: green alone would give 120.
    Remake([&] { store.Write(group + "LastHue", 42.5); });
    EXPECT_DOUBLE_EQ(panel->State().hue, 42.5);
}

TEST_F(ColorsPanelTest, WithoutAStoreNothingIsWritten)
{
    // Leaves the application without a store. Set returns the old one, which now belongs to the
    // test until it is put back.
    wxConfigBase* previous = wxConfigBase::Set(nullptr);
    Make();
    EXPECT_EQ(panel->State().current, Rgb(0, 0, 0));
    EXPECT_EQ(panel->State().mode, ColorValueMode::Hex);
    // Applying a colour also changes saved state, so this call has to cope with having nowhere to
    // write.
    panel->ApplyColor(Rgb(1, 2, 3), ColorPanelApplyChannel::Fill);
    // Get(false) only looks. Called without the argument, wxConfigBase::Get may create a default
    // store, which is what the panel must not have caused either.
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
    wxConfigBase::Set(previous);
}

// Selecting elements changes the colour that is shown but not the one the user chose last, and it
// sends no paint.
TEST_F(ColorsPanelTest, FollowsTheSelectionWithoutTouchingTheWorkingColour)
{
    LoadSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
            R"(<rect id="r1" width="4" height="4" fill="#ff0000"/><rect id="r2" width="4" height="4" fill="red"/>)"
            R"(<rect id="blue" width="4" height="4" fill="blue"/><rect id="grey" width="4" height="4" fill="#808080"/>)"
            R"(<rect id="green" width="4" height="4" fill="none" stroke="#00ff00"/></svg>)");
    Make();
    // The two fills are written differently, #ff0000 and red, but count as the same colour.
    Sync({"r1", "r2"});
    EXPECT_EQ(panel->State().current, Rgb(255, 0, 0));
    const int repaints = panel->SyncRepaints();
    Sync({"r1", "r2"});
    // The same selection again changes nothing, so it must not cost a repaint.
    EXPECT_EQ(panel->SyncRepaints(), repaints);
    // With blue added the fills no longer agree, and the red shown before stays.
    Sync({"r1", "r2", "blue"});
    EXPECT_EQ(panel->State().current, Rgb(255, 0, 0));
    Sync({"green"});
    // This element has fill none, so its stroke supplies the colour.
    EXPECT_EQ(panel->State().current, Rgb(0, 255, 0));
    EXPECT_DOUBLE_EQ(panel->State().hue, 120.0);
    Sync({"grey"});
    EXPECT_EQ(panel->State().current, Rgb(128, 128, 128));
    // Grey has no hue, so the 120 left by the green element stays.
    EXPECT_DOUBLE_EQ(panel->State().hue, 120.0);
    Sync({});
    EXPECT_EQ(panel->State().current, Rgb(128, 128, 128));
    // Still the black it had at the start, after all the colours shown above.
    EXPECT_EQ(panel->WorkingColour(), Rgb(0, 0, 0));
    EXPECT_TRUE(host.paints.empty());
}

// The recent list holds 24 colours, newest first, and a colour that is applied again moves to the
// front instead of appearing twice.
TEST_F(ColorsPanelTest, ApplyKeepsRecentColoursNewestFirstWithoutRepeats)
{
    Make();
    // One more than fits. The first colour, red 0, drops out, which leaves 24 down to 1.
    for (int i = 0; i < 25; ++i)
        panel->ApplyColor(Rgb(i, 0, 0), ColorPanelApplyChannel::Fill);
    ASSERT_EQ(panel->State().recent.size(), 24u);
    EXPECT_EQ(panel->State().recent.front(), Rgb(24, 0, 0));
    EXPECT_EQ(panel->State().recent.back(), Rgb(1, 0, 0));
    panel->ApplyColor(Rgb(10, 0, 0), ColorPanelApplyChannel::Stroke);
    ASSERT_EQ(panel->State().recent.size(), 24u);
    EXPECT_EQ(panel->State().recent.front(), Rgb(10, 0, 0));
    EXPECT_EQ(std::count(panel->State().recent.begin(), panel->State().recent.end(), Rgb(10, 0, 0)), 1);
    EXPECT_EQ(host.paints.back().target, 1);

    // Without a control bar nothing is applied and nothing recorded.
    host.controlBar = false;
    // The host now answers false, so red 99 must not show up at the front of the list.
    panel->ApplyColor(Rgb(99, 0, 0), ColorPanelApplyChannel::Fill);
    EXPECT_EQ(panel->State().recent.front(), Rgb(10, 0, 0));
}

// Covers how many swatches fit, where they lie and which gesture applies what. Swatches repeat
// every 21 pixels, so swatch n starts at n * 21, and the tests aim 8 pixels into it.
TEST_F(ColorsPanelTest, RecentStripShowsWhatFitsAndAppliesByMouseAndKeys)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    for (int i = 0; i < 24; ++i)
        panel->ApplyColor(Rgb(i * 10, 0, 0), ColorPanelApplyChannel::Fill);
    // Newest first: order[0] is red 230 and order[1] is red 220. Kept as a copy, because the strip
    // must leave this order alone.
    const std::vector<ColorPanelRgb> order = panel->State().recent;
    host.paints.clear();
    ColorsPanel::RecentControl* strip = panel->Recent();
    struct Width {
        int width;
        int visible;
    };
    // A fifth swatch would start at 84. In 100 pixels that leaves 16, too few, so four are shown;
    // 104 leaves 20, enough for five. A swatch that does not fit is left out, not cut.
    for (const Width w : {Width{100, 4}, Width{104, 5}, Width{0, 0}}) {
        strip->SetSize(wxSize(w.width, 17));
        EXPECT_EQ(strip->VisibleCount(), w.visible) << w.width;
    }
    // Lets the sizer give the strip its proper size back after the widths forced on it above; the
    // clicks below need it.
    frame->Layout();
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(strip->IndexAtPoint(wxPoint(17, 5)), -1);  // the gap
    EXPECT_EQ(strip->IndexAtPoint(wxPoint(21, 5)), 1);

    // Press on swatch 2, release on swatch 3: nothing.
    real_input::MoveTo(strip, wxPoint(2 * 21 + 8, 8));
    real_input::Run({"xdotool", "mousedown", "1"});
    panels_test::AwaitFrameDrawn();
    // Still inside the strip but on another swatch; press and release must meet on the same one to
    // apply.
    real_input::MoveTo(strip, wxPoint(3 * 21 + 8, 8));
    real_input::Run({"xdotool", "mouseup", "1"});
    panels_test::AwaitFrameDrawn();
    EXPECT_TRUE(host.paints.empty());

    // A right press applies the stroke at once, before any release.
    real_input::MoveTo(strip, wxPoint(21 + 8, 8));
    real_input::Run({"xdotool", "mousedown", "3"});
    panels_test::AwaitFrameDrawn();
    ASSERT_EQ(host.paints.size(), 1u);
    EXPECT_EQ(host.paints[0].target, 1);
    EXPECT_TRUE(SameRgb(host.paints[0].colour, order[1].red, 0, 0));
    real_input::Run({"xdotool", "mouseup", "3"});
    panels_test::AwaitFrameDrawn();
    // A press with the mouse also moves the keyboard position, so the keys below start from swatch
    // 1.
    EXPECT_EQ(strip->FocusIndex(), 1);

    // Two steps left from index 1: the first reaches 0 and the second must stay there instead of
    // going to -1 or round to the end.
    real_input::Key("Left");
    real_input::Key("Left");
    EXPECT_EQ(strip->FocusIndex(), 0);
    real_input::Key("Return");
    ASSERT_EQ(host.paints.size(), 2u);
    EXPECT_EQ(host.paints[1].target, 0);
    EXPECT_TRUE(SameRgb(host.paints[1].colour, order[0].red, 0, 0));
    real_input::Key("shift+F10");
    ASSERT_EQ(host.paints.size(), 3u);
    EXPECT_EQ(host.paints[2].target, 1);
    // Applying from the strip keeps the list's order.
    EXPECT_EQ(panel->State().recent, order);

    EXPECT_EQ(strip->AccessibleName(0), "Recent colors");
    // For accessibility 0 is the strip itself and the swatches count from 1, so child 1 is
    // order[0]. Its red of 230 is E6, which gives #E60000.
    EXPECT_EQ(strip->AccessibleName(1), wxString::Format("#%02X0000. Left-click applies Fill; Right-click applies Stroke.",
                                                          order[0].red));
    EXPECT_EQ(strip->AccessibleDefaultAction(0), "");
    // One past the last visible swatch: an empty answer and no access beyond the list.
    EXPECT_EQ(strip->AccessibleName(strip->VisibleCount() + 1), "");
}

// Target 0 is the current colour; 1 to 4 are white, black, keyword and none. A left click applies
// on release, a right press at once.
TEST_F(ColorsPanelTest, PaintSwatchesApplyTheirPaints)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    ColorsPanel::PaintTargetControl* white = panel->Target(1);
    ColorsPanel::PaintTargetControl* black = panel->Target(2);
    ColorsPanel::PaintTargetControl* keyword = panel->Target(3);
    ColorsPanel::PaintTargetControl* none = panel->Target(4);

    // White pressed, released outside: nothing.
    real_input::MoveTo(white, wxPoint(10, 10));
    real_input::Run({"xdotool", "mousedown", "1"});
    panels_test::AwaitFrameDrawn();
    // 70 pixels further down, outside the swatch, so the release must not count as a click.
    real_input::MoveTo(white, wxPoint(10, 80));
    real_input::Run({"xdotool", "mouseup", "1"});
    panels_test::AwaitFrameDrawn();
    EXPECT_TRUE(host.paints.empty());

    real_input::Click(black, wxPoint(10, 10));
    ASSERT_EQ(host.paints.size(), 1u);
    EXPECT_EQ(host.paints[0].target, 0);
    EXPECT_TRUE(SameRgb(host.paints[0].colour, 0, 0, 0));
    EXPECT_EQ(host.paints[0].colour.Alpha(), 255);
    // The fixed swatches leave the recent list alone; the current-colour swatch at the end of the
    // test does add to it.
    EXPECT_TRUE(panel->State().recent.empty());

    // A right press on none applies it to the stroke before the release.
    real_input::MoveTo(none, wxPoint(10, 10));
    real_input::Run({"xdotool", "mousedown", "3"});
    panels_test::AwaitFrameDrawn();
    ASSERT_EQ(host.paints.size(), 2u);
    EXPECT_EQ(host.paints[1].target, 1);
    // None is sent as a fully transparent colour.
    EXPECT_EQ(host.paints[1].colour.Alpha(), 0);
    real_input::Run({"xdotool", "mouseup", "3"});
    panels_test::AwaitFrameDrawn();

    Focus(keyword);
    // Taken after Focus, because Focus is a real left click and has itself applied the keyword
    // paint to the fill.
    const std::size_t before = host.paints.size();
    real_input::Key("F10");
    EXPECT_EQ(host.paints.size(), before);
    real_input::Key("shift+F10");
    ASSERT_EQ(host.paints.size(), before + 1);
    EXPECT_EQ(host.paints.back().target, 1);
    // This paint is the marker (1, 0, 1) with alpha 0. None is transparent too, so here the
    // channels are checked along with the alpha.
    EXPECT_TRUE(SameRgb(host.paints.back().colour, 1, 0, 1));
    EXPECT_EQ(host.paints.back().colour.Alpha(), 0);

    // The current-colour swatch describes the colour and records it.
    TypeInto(panel->HexEditor(), "123456");
    real_input::Key("Return");
    EXPECT_EQ(panel->Target(0)->GetLabel(), "Selected solid color #123456");
    EXPECT_EQ(panel->Target(0)->GetToolTipText(), "Left-click for FILL - Right-click for STROKE");
    real_input::Click(panel->Target(0), wxPoint(10, 10));
    EXPECT_TRUE(SameRgb(host.paints.back().colour, 0x12, 0x34, 0x56));
    ASSERT_EQ(panel->State().recent.size(), 1u);
}

TEST_F(ColorsPanelTest, DarkAppearanceHighlightsAndShot)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    // Appearance and palette are both switched before Make so that the panel is built dark from
    // the start; TearDown turns them back.
    SetEffectiveAppearance(kAppearanceDark);
    SetInterfacePaletteForAppearance(kAppearanceDark);
    Make();
    panel->ApplyColor(Rgb(36, 130, 198), ColorPanelApplyChannel::Fill);
    ColorsPanel::PaintTargetControl* white = panel->Target(1);
    real_input::MoveTo(white, wxPoint(1, white->GetClientSize().y / 2));
    // A second move, one pixel on, makes sure that motion happens inside the swatch even if the
    // pointer had already been at the first point.
    real_input::MoveTo(white, wxPoint(2, white->GetClientSize().y / 2));
    // The highlight shows once the target has taken the motion and drawn.
    EXPECT_TRUE(real_input::PumpUntil(
        [&] { return SameRgb(ScreenPixel(white, wxPoint(1, white->GetClientSize().y / 2)), 46, 88, 143); }));
    wx_gui_test::KeepWindowShot(frame, "colors-panel-dark");
}

// Pure arithmetic without a window: the editor gets a margin of `dip` pixels and is centred in the
// height that is left.
TEST(ColorsValueEditorHostLayout, CentresTheEditorRoundingTheOddPixelDown)
{
    struct Case {
        const char* name;
        int width, height, dip, editorHeight;
        wxRect expected;
    };
    // For 30 high, the margins leave 28 and the editor of 21 leaves 7 spare: 4 go above and 3
    // below, so y is 1 + 4 = 5. For 31 high, 8 are spare, 4 on each side, and y is 5 again. With
    // margins of 2 the room is 26, 5 are spare, 3 go above, and y is 2 + 3 = 5.
    const Case cases[] = {
        {"30 high around 21", 100, 30, 1, 21, wxRect(1, 5, 98, 21)},
        {"31 high leaves the odd pixel below", 100, 31, 1, 21, wxRect(1, 5, 98, 21)},
        {"1 high: no margin, editor 1", 100, 1, 1, 21, wxRect(1, 0, 98, 1)},
        {"editor taller than the room", 50, 10, 1, 21, wxRect(1, 1, 48, 8)},
        {"negative size counts as nothing", -5, -7, 1, 21, wxRect(1, 0, 0, 0)},
        {"twice the pixels", 100, 30, 2, 21, wxRect(2, 5, 96, 21)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceValueEditor(c.width, c.height, c.dip, c.editorHeight), c.expected) << c.name;
}

// The cursor must show on light and dark ground alike, so the icon is drawn twice: a wide white
// stroke below and a narrower black one on top.
TEST(EyedropperCursor, DrawsTheIconWhiteAndWideUnderItselfBlack)
{
    const std::string cursor = BuildEyedropperCursorSvg(kEyedropperIconSvg);
    // A cursor has no surrounding text colour to inherit, so the icon's placeholder must have been
    // replaced everywhere.
    EXPECT_EQ(cursor.find("currentColor"), std::string::npos);
    // White is 4 wide and black 2, which leaves a white rim of 1 unit on either side of the black
    // line.
    const std::size_t white = cursor.find("stroke=\"#ffffff\" stroke-width=\"4\"");
    const std::size_t black = cursor.find("stroke=\"#000000\" stroke-width=\"2\"");
    ASSERT_NE(white, std::string::npos) << cursor;
    ASSERT_NE(black, std::string::npos) << cursor;
    EXPECT_LT(white, black) << "the black pipette is drawn over the white one";
    // rfind with position 0 can match at the very start alone, so this reads as "begins with
    // <svg".
    EXPECT_EQ(cursor.rfind("<svg", 0), 0u);
    EXPECT_EQ(cursor.find("<svg", 1), std::string::npos) << "one document, not two";
    // The closing tag is 6 characters long, so nothing may follow it.
    EXPECT_EQ(cursor.substr(cursor.size() - 6), "</svg>");
    // Builds a real cursor from the text, which shows that the result can be rendered and not just
    // that it contains the right words.
    const HiDpiCursor made(wxString::FromUTF8(cursor), 24, 3, 21);
    EXPECT_TRUE(made.IsOk());
}

TEST_F(ColorsPanelTest, ValueHostsTintInsideTheirFrameAndFocusTheirEditor)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    wxTextCtrl* editor = panel->HexEditor();
    // Within this test the name hides the fixture's recording host; here it is the window around
    // the text control that draws the frame and its tint.
    auto* host = dynamic_cast<ColorsValueEditorHost*>(editor->GetParent());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(editor->GetName(), "HEX color value");
    EXPECT_EQ(panel->RgbEditors()[2]->GetName(), "Blue 0 to 255");
    EXPECT_EQ(panel->HslEditors()[0]->GetName(), "Hue 0 to 359");
    const wxRect placed = editor->GetRect();
    EXPECT_GE(placed.y, 0);
    // GetBottom is the last row inside the rectangle, so it is compared with height - 1.
    EXPECT_LE(placed.GetBottom(), host->GetClientSize().y - 1);

    // A click on the frame, beside the text, focuses the editor, and the
    // whole text is selected once the click has been handled.
    Focus(panel->Target(1));
    // A counter that must go up when the editor gains the focus. A queued selection can compare it
    // to tell whether a later arrival has replaced it.
    const unsigned before = host->FocusGeneration();
    // Column 0 belongs to the frame and not to the text control, so the click has to be passed on
    // by the surrounding window.
    real_input::Click(host, wxPoint(0, host->GetClientSize().y / 2));
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(wxWindow::FindFocus(), editor);
    EXPECT_GT(host->FocusGeneration(), before);
    // Both start at -1, a value no selection has, so a call that failed to fill them would be
    // noticed.
    long from = -1, to = -1;
    editor->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, editor->GetLastPosition());

    // Away and back before the queued selection runs: only the last arrival
    // selects, and nothing goes wrong with the stale one.
    editor->SetSelection(1, 1);
    // The two focus changes follow each other without an event loop in between, so the selection
    // queued by the first arrival is still waiting when the second comes.
    panel->Target(1)->SetFocus();
    editor->SetFocus();
    panels_test::AwaitFrameDrawn();
    editor->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, editor->GetLastPosition());

    // An invalid entry tints the inside of the native frame, not only the
    // text control.
    real_input::Type("12345");
    real_input::Key("Return");
    EXPECT_EQ(host->GetBackgroundColour(), ValueEditorBackgroundColour(false));
    EXPECT_EQ(editor->GetBackgroundColour(), ValueEditorBackgroundColour(false));
    wx_gui_test::KeepWindowShot(frame, "colors-panel-invalid-hex-host");
    Focus(panel->Target(0));
    EXPECT_EQ(host->GetBackgroundColour(), ValueEditorBackgroundColour(true));
}

// Replaces the panel's sampling and messages for one test.
class StubEyedropper {
public:
    std::vector<wxString> messages;
    int runs = 0;
    // What the next sampling run returns. It runs in the middle of PickScreenColor, so a test can
    // change the selection or close the panel at that moment. Left empty, it gives a default
    // result, which the panel treats like Escape.
    std::function<ScreenColorSampleResult()> next;

    // Both services capture `this`, so the stub has to stay where it is and live as long as they
    // are installed. Tests declare it before Make.
    StubEyedropper()
    {
        m_previous = SetEyedropperServices(
            {[this](wxWindow* owner, const wxCursor& cursor) {
                 // Counted before `next` runs, so code inside `next` already sees its own run in
                 // the number.
                 ++runs;
                 EXPECT_NE(owner, nullptr);
                 EXPECT_TRUE(cursor.IsOk());
                 return next ? next() : ScreenColorSampleResult{};
             },
             [this](wxWindow*, const wxString& message, const wxString& caption) {
                 EXPECT_EQ(caption, "Screen eyedropper");
                 messages.push_back(message);
             }});
    }
    // Puts the real services back before the captured `this` goes away.
    ~StubEyedropper() { SetEyedropperServices(m_previous); }

private:
    EyedropperServices m_previous;
};

// A successful pick. Button 0 stands for the left button and leads to the fill, 1 for the right
// one and the stroke.
ScreenColorSampleResult Picked(int r, int g, int b, int button)
{
    ScreenColorSampleResult result;
    result.status = ScreenColorSampleResult::Picked;
    result.red = static_cast<std::uint8_t>(r);
    result.green = static_cast<std::uint8_t>(g);
    result.blue = static_cast<std::uint8_t>(b);
    result.button = button;
    return result;
}

// Goes through the ways a sampling run can end: picked, cancelled, failed, target changed and
// started twice. The expected colour and paint count carry over from one step to the next, so the
// steps cannot be reordered freely.
TEST_F(ColorsPanelTest, EyedropperOutcomes)
{
    StubEyedropper stub;
    Make();
    LoadSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
            "<rect id=\"a\" width=\"4\" height=\"4\" fill=\"#ff0000\"/><rect id=\"b\" width=\"4\" height=\"4\"/></svg>");
    // Gives the panel a recent colour and a working colour to start with, so that a pick which
    // wrongly changed the recent list would show.
    panel->ApplyColor(Rgb(0, 0, 255), ColorPanelApplyChannel::Fill);
    host.paints.clear();
    const std::vector<ColorPanelRgb> recent = panel->State().recent;

    // A left pick is the fill, a right pick the stroke; the panel shows the
    // colour, stores it as the working colour, leaves the recent colours and
    // puts the keyboard focus on the eyedropper.
    stub.next = [] { return Picked(0x12, 0xAB, 0x3C, 0); };
    panel->PickScreenColor();
    ASSERT_EQ(host.paints.size(), 1u);
    EXPECT_EQ(host.paints[0].target, 0);
    EXPECT_TRUE(SameRgb(host.paints[0].colour, 0x12, 0xAB, 0x3C));
    EXPECT_EQ(host.paints[0].colour.Alpha(), 255);
    EXPECT_EQ(panel->State().current, Rgb(0x12, 0xAB, 0x3C));
    EXPECT_EQ(panel->WorkingColour(), Rgb(0x12, 0xAB, 0x3C));
    EXPECT_EQ(panel->HexEditor()->GetValue(), "#12AB3C");
    EXPECT_EQ(panel->State().recent, recent);
    EXPECT_FALSE(panel->IsEyedropperRunning());
    panels_test::AwaitFrameDrawn();
    // The focus is checked after the wait, once the events that followed the pick have been
    // handled.
    EXPECT_EQ(wxWindow::FindFocus(), panel->EyedropperBar());

    // A grey keeps the hue; the right button goes to the stroke.
    const double hue = panel->State().hue;
    stub.next = [] { return Picked(128, 128, 128, 1); };
    panel->PickScreenColor();
    ASSERT_EQ(host.paints.size(), 2u);
    EXPECT_EQ(host.paints[1].target, 1);
    EXPECT_DOUBLE_EQ(panel->State().hue, hue);

    // Escape: nothing at all.
    stub.next = [] { return ScreenColorSampleResult{}; };
    panel->PickScreenColor();
    // Still the two paints from the picks above; a cancelled run also shows no message.
    EXPECT_EQ(host.paints.size(), 2u);
    EXPECT_TRUE(stub.messages.empty());

    // A failed capture names the system error and changes nothing.
    stub.next = [] {
        ScreenColorSampleResult failed;
        failed.status = ScreenColorSampleResult::Failed;
        failed.error = kSamplerErrorNotSupported;
        return failed;
    };
    panel->PickScreenColor();
    ASSERT_EQ(stub.messages.size(), 1u);
    // The number in the text is the error code that the result carried, so a user can report it.
    EXPECT_EQ(stub.messages[0],
              "The screen color could not be captured (system error 50). No color was changed.");
    // The grey of the last successful pick.
    EXPECT_EQ(panel->State().current, Rgb(128, 128, 128));
    EXPECT_EQ(host.paints.size(), 2u);

    // The selection changed while sampling: nothing applied, colour kept.
    stub.next = [this] {
        sw::WriteSelectedElements() = {ById("a")};
        return Picked(9, 9, 200, 0);
    };
    // The sampler itself reports success with (9, 9, 200). The panel has to compare the target
    // from before and after the run and drop the colour.
    panel->PickScreenColor();
    ASSERT_EQ(stub.messages.size(), 2u);
    EXPECT_EQ(stub.messages[1], "The editing target changed while sampling. No color was applied. Please try again.");
    EXPECT_EQ(panel->State().current, Rgb(128, 128, 128));
    EXPECT_EQ(host.paints.size(), 2u);

    // A second start while sampling is ignored, and so is the selection.
    int nested = 0;
    stub.next = [&] {
        EXPECT_TRUE(panel->IsEyedropperRunning());
        const int before = stub.runs;
        panel->PickScreenColor();
        // The outer run is already in `before`, so the difference counts just the inner attempt
        // and must be 0.
        nested = stub.runs - before;
        // Element a is red, so following the selection here would replace the grey.
        Sync({"a"});
        EXPECT_EQ(panel->State().current, Rgb(128, 128, 128)) << "no following while sampling";
        return ScreenColorSampleResult{};
    };
    panel->PickScreenColor();
    EXPECT_EQ(nested, 0);
    EXPECT_FALSE(panel->IsEyedropperRunning());
}

// Sampling runs an event loop in which the user can close the window. When the sampler returns,
// the panel object is gone, and PickScreenColor must notice that before it touches any member.
TEST_F(ColorsPanelTest, PanelClosedWhileSamplingIsLeftAlone)
{
    StubEyedropper stub;
    Make();
    stub.next = [this] {
        frame->Destroy();
        // Waits for the real deletion, so the pick is returned into a call whose panel no longer
        // exists and not merely one that is marked for it.
        panels_test::AwaitFrameDrawn();
        frame = nullptr;
        return Picked(1, 2, 3, 0);
    };
    wxFrame* owner = frame;
    ColorsPanel* gone = panel;
    ASSERT_NE(owner, nullptr);
    gone->PickScreenColor();
    // The sampler did return a valid colour, yet it must reach neither the host nor a message box.
    EXPECT_TRUE(host.paints.empty());
    EXPECT_TRUE(stub.messages.empty());
}

// Covers the ways to start the eyedropper, then how its button draws the focus, then what it tells
// an accessibility client. stub.runs keeps counting through the whole test: 1 after the click, 4
// after the keys, 5 after the default action.
TEST_F(ColorsPanelTest, EyedropperBarStartsByClickKeysAndItsAccessibleAction)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    StubEyedropper stub;
    Make();
    wxAuiToolBar* bar = panel->EyedropperBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetName(), "Screen eyedropper");
    EXPECT_EQ(bar->GetToolTipText(), "Pick a screen color: left-click for Fill, right-click for Stroke, Escape to cancel");
    EXPECT_EQ(bar->GetToolCount(), 1u);
    // Equal limits fix the bar's size, so the layout can neither stretch nor squeeze it.
    EXPECT_EQ(bar->GetMinSize(), bar->GetMaxSize());

    real_input::Click(bar, wxPoint(bar->GetClientSize().x / 2, bar->GetClientSize().y / 2));
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(stub.runs, 1);

    // From the keyboard: Return, space and keypad Enter start it, other
    // keys do not.
    bar->SetFocus();
    panels_test::AwaitFrameDrawn();
    ASSERT_EQ(wxWindow::FindFocus(), bar);
    for (const char* key : {"Return", "space", "KP_Enter"})
        real_input::Key(key);
    EXPECT_EQ(stub.runs, 4);
    real_input::Key("a");
    EXPECT_EQ(stub.runs, 4);

    // Its art draws the focus as the tool bars' dotted rectangle 1 pixel
    // inside the button, at 3:1 at least against the ground, only while the
    // bar has the keyboard focus; the rest of the button is the same either
    // way.
    real_input::MoveTo(panel->Target(1), wxPoint(2, 2));  // no hover shade
    // The bar's single tool carries the same id as the bar itself, so that id finds it here and in
    // FindTool.
    const wxRect button = bar->GetToolRect(bar->GetId());
    const wxRect ring = wxRect(button).Deflate(1);
    wxAuiToolBarItem* item = bar->FindTool(bar->GetId());
    ASSERT_NE(item, nullptr);
    // Draws the button into a bitmap through the same art class, with the bar passed in so that
    // the art can ask about its focus. The bitmap reaches from the bar's origin to the button's
    // far corner, so its pixels have the bar's coordinates.
    const auto drawn = [&] {
        wxBitmap bitmap(button.GetRight() + 1, button.GetBottom() + 1, 24);
        wxMemoryDC memory(bitmap);
        EyedropperToolBarArt art;
        art.DrawPlainBackground(memory, bar, wxRect(wxPoint(0, 0), bitmap.GetSize()));
        art.DrawButton(memory, bar, *item, button);
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    bar->SetFocus();
    panels_test::AwaitFrameDrawn();
    ASSERT_EQ(wxWindow::FindFocus(), bar);
    const wxImage focused = drawn();
    wx_gui_test::KeepWindowShot(frame, "colors-panel-eyedropper-focused");
    panel->HexEditor()->SetFocus();
    panels_test::AwaitFrameDrawn();
    ASSERT_NE(wxWindow::FindFocus(), bar);
    const wxImage unfocused = drawn();
    // Pixels that differ between the two images, split into those on the ring with enough contrast
    // and those anywhere else.
    int onRing = 0, offRing = 0;
    for (int y = 0; y < focused.GetHeight(); ++y)
        for (int x = 0; x < focused.GetWidth(); ++x) {
            if (focused.GetRed(x, y) == unfocused.GetRed(x, y) && focused.GetGreen(x, y) == unfocused.GetGreen(x, y) &&
                focused.GetBlue(x, y) == unfocused.GetBlue(x, y))
                continue;
            // On one of the four border lines and also inside the rectangle; the lines alone would
            // run on past its corners.
            const bool edge = (x == ring.x || x == ring.GetRight() || y == ring.y || y == ring.GetBottom()) &&
                              ring.Contains(x, y);
            if (!edge)
                ++offRing;
            else if (ContrastRatio(wxColour(focused.GetRed(x, y), focused.GetGreen(x, y), focused.GetBlue(x, y)),
                                   wxColour(unfocused.GetRed(x, y), unfocused.GetGreen(x, y),
                                            unfocused.GetBlue(x, y))) >= 3.0)  // the pen, softened, reads
                ++onRing;
        }
    // The rectangle is dotted, so only part of its pixels change; a handful is enough to prove
    // that it is there.
    EXPECT_GT(onRing, 8);
    EXPECT_EQ(offRing, 0);
    // The plain background is the bar's own colour, the panel's.
    EXPECT_EQ(wxColour(unfocused.GetRed(0, 0), unfocused.GetGreen(0, 0), unfocused.GetBlue(0, 0)),
              ThemePanelBackgroundColour());

    // What an accessibility client is told.
    const EyedropperAccessible& answers = panel->EyedropperAnswers();
    wxString text;
    EXPECT_EQ(answers.GetName(0, &text), EyedropperAccessible::Answer::Ok);
    EXPECT_EQ(text, "Screen eyedropper");
    EXPECT_EQ(answers.GetDefaultAction(0, &text), EyedropperAccessible::Answer::Ok);
    EXPECT_EQ(text, "Screen eyedropper");
    // The bar presents itself as one element without children, so 0 is the one valid id.
    EXPECT_EQ(answers.GetName(1, &text), EyedropperAccessible::Answer::InvalidArgument);
    EXPECT_EQ(answers.GetName(0, nullptr), EyedropperAccessible::Answer::InvalidArgument);
    EXPECT_EQ(answers.GetHelpText(0, &text), EyedropperAccessible::Answer::Ok);
    EXPECT_TRUE(text.empty()) << "no help provider is installed";
    // Starts at -1 so that the expected 0 has to be written by the call.
    int children = -1;
    EXPECT_EQ(answers.GetChildCount(&children), EyedropperAccessible::Answer::Ok);
    EXPECT_EQ(children, 0);
    EyedropperAccessible::Role role{};
    EXPECT_EQ(answers.GetRole(0, &role), EyedropperAccessible::Answer::Ok);
    EXPECT_EQ(role, EyedropperAccessible::Role::PushButton);
    std::uint32_t state = 0;
    EXPECT_EQ(answers.GetState(0, &state), EyedropperAccessible::Answer::Ok);
    // The focus is still in the hex field from the drawing check, so the bar is focusable but not
    // focused.
    EXPECT_EQ(state, EyedropperAccessible::kStateFocusable);
    bar->SetFocus();
    panels_test::AwaitFrameDrawn();
    answers.GetState(0, &state);
    EXPECT_EQ(state, EyedropperAccessible::kStateFocusable | EyedropperAccessible::kStateFocused);

    // The default action is queued: it starts the eyedropper only after the
    // call returned, and never on a hidden or disabled bar.
    EXPECT_EQ(answers.DoDefaultAction(0), EyedropperAccessible::Answer::Ok);
    // Unchanged right after the call. Sampling blocks until the user picks, and a client waiting
    // for its answer must not be held up by that.
    EXPECT_EQ(stub.runs, 4);
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(stub.runs, 5);
    EXPECT_EQ(answers.DoDefaultAction(2), EyedropperAccessible::Answer::InvalidArgument);
    bar->Disable();
    EXPECT_EQ(answers.DoDefaultAction(0), EyedropperAccessible::Answer::False);
    answers.GetState(0, &state);
    EXPECT_TRUE(state & EyedropperAccessible::kStateUnavailable);
    // Enabled again first, so the next refusal can come from the hidden state alone.
    bar->Enable();
    bar->Hide();
    EXPECT_EQ(answers.DoDefaultAction(0), EyedropperAccessible::Answer::False);
    answers.GetState(0, &state);
    EXPECT_TRUE(state & EyedropperAccessible::kStateInvisible);
    EXPECT_TRUE(state & EyedropperAccessible::kStateOffscreen);
    // Gives a wrongly queued start the time to run before the count is checked.
    panels_test::AwaitFrameDrawn();
    EXPECT_EQ(stub.runs, 5);
}

// The real sampler over windows of known colours, clicked with the real
// mouse: the picked colour reaches the fill or the stroke.
TEST_F(ColorsPanelTest, EyedropperPicksFromTheScreenWithTheRealMouse)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    // Placed to the right of the panel's frame, which begins at 30 and is 260 wide, so neither
    // window covers the other.
    auto* board = new wxFrame(nullptr, wxID_ANY, "Board", wxPoint(320, 40), wxSize(200, 120));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxPanel(board);
    left->SetBackgroundColour(wxColour(0x12, 0xAB, 0x3C));
    auto* right = new wxPanel(board);
    right->SetBackgroundColour(wxColour(0xC0, 0xFF, 0xEE));
    sizer->Add(left, 1, wxEXPAND);
    sizer->Add(right, 1, wxEXPAND);
    board->SetSizer(sizer);
    board->Show();
    board->Layout();
    real_input::PumpUntil([&] { return modal_test::IsViewable(board); }, 5000);
    panels_test::AwaitFrameDrawn();
    wx_gui_test::FlushWindowPaints(board);

    // `over` is the window to click and `button` the X button number as xdotool takes it: 1 for
    // left, 3 for right.
    struct Case {
        const char* name;
        wxWindow* over;
        const char* button;
        int target;
        wxColour expected;
    };
    const Case cases[] = {
        {"left click applies the fill", left, "1", 0, wxColour(0x12, 0xAB, 0x3C)},
        {"right click applies the stroke", right, "3", 1, wxColour(0xC0, 0xFF, 0xEE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.paints.clear();
        // PickScreenColor does not return until a colour is picked, so the click has to come from
        // a timer that fires while it waits.
        wxTimer script;
        script.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            real_input::MoveTo(c.over, wxPoint(c.over->GetClientSize().x / 2, c.over->GetClientSize().y / 2));
            real_input::Run({"xdotool", "click", c.button});
        });
        wxTimer watchdog;  // a run that never ends fails instead of hanging
        watchdog.Bind(wxEVT_TIMER, [](wxTimerEvent&) { real_input::Run({"xdotool", "key", "Escape"}); });
        // The delay lets the sampler get ready before the click; a click that came earlier would
        // go to the board as an ordinary one.
        script.StartOnce(400);
        watchdog.StartOnce(6000);
        panel->PickScreenColor();
        script.Stop();
        // A run that ended in time must take its watchdog with it, or a late Escape could cancel
        // the next case.
        watchdog.Stop();
        // One click, one paint. Had the watchdog ended the run, the list would be empty and the
        // test would stop here.
        ASSERT_EQ(host.paints.size(), 1u);
        EXPECT_EQ(host.paints[0].target, c.target);
        EXPECT_TRUE(SameRgb(host.paints[0].colour, c.expected.Red(), c.expected.Green(), c.expected.Blue()))
            << host.paints[0].colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
        EXPECT_EQ(panel->State().current,
                  Rgb(c.expected.Red(), c.expected.Green(), c.expected.Blue()));
    }

    // Escape while sampling: silent, nothing applied.
    host.paints.clear();
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [](wxTimerEvent&) { real_input::Run({"xdotool", "key", "Escape"}); });
    // No watchdog is needed this time, since the scripted key is itself what ends the run.
    escape.StartOnce(400);
    panel->PickScreenColor();
    EXPECT_TRUE(host.paints.empty());
    // The fixture knows only its own frame, so the board is closed here.
    board->Destroy();
    panels_test::AwaitFrameDrawn();
}

}  // namespace
