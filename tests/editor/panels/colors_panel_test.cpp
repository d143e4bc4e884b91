// The colours panel driven as a person drives it: real mouse drags and keys
// (xdotool) over the field, the hue strip, the value fields, the recent
// strip and the paint swatches, with a stand-in window that records every
// paint that would reach the control bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "commands/EditorSelection.h"
#include "editor/panels/ColorsPanel.h"
#include "editor/panels/SidePanelHost.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/PanelColours.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

using namespace sw;

namespace {

struct PaintCall {
    int target;
    wxColour colour;
};

struct RecordingHost : SidePanelHost {
    qvSvgDocument* document = nullptr;
    std::vector<PaintCall> paints;
    bool controlBar = true;

    wxlunasvg::Document* ActiveElementModel() override { return document ? document->GetElementModel() : nullptr; }
    void SubmitCommand(std::unique_ptr<Command>) override {}
    wxWindow* CanvasWindow() override { return nullptr; }
    wxWindow* ToolPaletteWindow() override { return nullptr; }
    int ActiveToolId() const override { return 6001; }
    void CancelActiveTool() override {}
    void RefreshSelectionSummary() override {}
    void RepaintCanvas() override {}
    void ReturnFocusAfterPanelClick(wxWindow*) override {}
    void ShowStylesPane() override {}
    bool HasEmbeddedStyleState() const override { return false; }
    bool IsDarkAppearance() const override { return false; }
    bool ApplyPaintColour(int target, const wxColour& colour) override
    {
        if (!controlBar)
            return false;
        paints.push_back({target, colour});
        return true;
    }
    qvSvgDocument* ActiveSvgDocument() override { return document; }
};

ColorPanelRgb Rgb(int r, int g, int b)
{
    return ColorPanelRgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

bool SameRgb(const wxColour& colour, int r, int g, int b)
{
    return colour.Red() == r && colour.Green() == g && colour.Blue() == b;
}

// The colour the display server shows at a point of a window.
wxColour ScreenPixel(wxWindow* window, const wxPoint& client)
{
    wx_gui_test::FlushWindowPaints(wxGetTopLevelParent(window));
    const wxPoint at = window->ClientToScreen(client);
    wxBitmap bitmap(1, 1, 24);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, 1, 1, &screen, at.x, at.y);
    memory.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

// A private settings file installed as the application's store.
class ScratchConfig {
public:
    ScratchConfig()
    {
        m_path = wxFileName::CreateTempFileName(wxS("colors-panel"));
        m_config = new wxFileConfig(wxS("Shapewright"), wxS("Quorvel"), m_path, wxString(), wxCONFIG_USE_LOCAL_FILE);
        m_previous = wxConfigBase::Set(m_config);
    }
    ~ScratchConfig()
    {
        wxConfigBase::Set(m_previous);
        delete m_config;
        wxRemoveFile(m_path);
    }
    wxFileConfig& Store() { return *m_config; }

private:
    wxString m_path;
    wxFileConfig* m_config = nullptr;
    wxConfigBase* m_previous = nullptr;
};

class ColorsPanelTest : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    ColorsPanel* panel = nullptr;
    RecordingHost host;
    qvSvgDocument document;

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        real_input::Pump(60);
        sw::ClearSelection();
        SetEffectiveAppearance(kAppearanceLight);
        ResetInterfacePalette();
    }

    void Make(SidePanelHost* side = nullptr, wxSize size = wxSize(260, 360))
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Colors", wxPoint(30, 30), size);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        panel = new ColorsPanel(frame, side ? side : &host);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        real_input::Pump(150);
        if (real_input::Available()) {
            ASSERT_TRUE(real_input::Activate(frame));
        }
    }

    // Closes the panel (which saves its state), lets `between` change the
    // store, and opens a new one.
    void Remake(const std::function<void()>& between = nullptr)
    {
        frame->Destroy();
        real_input::Pump(60);
        frame = nullptr;
        if (between)
            between();
        Make();
    }

    void Focus(wxWindow* window)
    {
        real_input::Click(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    }

    // Selects all text of an editor and types over it.
    void TypeInto(wxTextCtrl* editor, const std::string& text)
    {
        Focus(editor);
        real_input::Key("ctrl+a");
        if (text.empty()) {
            real_input::Key("BackSpace");
        } else if (text[0] == '-') {
            // xdotool would read a leading minus as one of its options.
            real_input::Key("minus");
            real_input::Type(text.substr(1));
        } else {
            real_input::Type(text);
        }
    }

    void ChooseMode(int index)
    {
        panel->ModeChoice()->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, panel->ModeChoice()->GetId());
        event.SetInt(index);
        event.SetEventObject(panel->ModeChoice());
        panel->ModeChoice()->GetEventHandler()->ProcessEvent(event);
        real_input::Pump(80);
    }

    void LoadSvg(const char* svg)
    {
        ASSERT_TRUE(document.LoadFromData(wxString::FromUTF8(svg), wxString(), false));
        host.document = &document;
    }

    wxlunasvg::Element ById(const char* id) { return document.GetElementModel()->getElementById(id); }

    void Sync(const std::vector<const char*>& ids)
    {
        std::vector<wxlunasvg::Element> selection;
        for (const char* id : ids)
            selection.push_back(ById(id));
        panel->SynchronizeSelectionColor(document.GetElementModel(), selection);
    }
};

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
    EXPECT_EQ(panel->State().current, Rgb(255, 255, 255));
    ASSERT_EQ(host.paints.size(), 1u);
    EXPECT_EQ(host.paints[0].target, 0);
    EXPECT_TRUE(SameRgb(host.paints[0].colour, 255, 255, 255));
    EXPECT_EQ(host.paints[0].colour.Alpha(), 255);

    // A right drag that ends outside the field is clamped to its edge
    // (bottom-right: black) and applies to the stroke, once.
    real_input::MoveTo(field, wxPoint(size.x / 2, size.y / 2));
    real_input::Run({"xdotool", "mousedown", "3"});
    real_input::Pump(60);
    real_input::MoveTo(field, wxPoint(size.x + 40, size.y + 40));
    real_input::Run({"xdotool", "mouseup", "3"});
    real_input::Pump(150);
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
    const int stripHeight = strip->GetClientSize().y;
    real_input::Click(strip, wxPoint(3, (stripHeight - 1) / 2));
    EXPECT_NEAR(panel->State().hue, 180.0, 360.0 / (stripHeight - 1) + 0.01);
    real_input::Click(strip, wxPoint(3, stripHeight - 1));
    EXPECT_DOUBLE_EQ(panel->State().hue, 0.0);
    EXPECT_EQ(panel->State().current, Rgb(255, 0, 0));
    wx_gui_test::KeepWindowShot(frame, "colors-panel-light");
}

TEST_F(ColorsPanelTest, EscapeAndOtherButtonsNeverApply)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    panel->Recent();  // built
    ColorsPanel::PickerControl* field = panel->Field();
    const wxSize size = field->GetClientSize();
    real_input::Click(field, wxPoint(size.x - 1, 0));
    const ColorsPanelState before = panel->State();
    const std::size_t applied = host.paints.size();

    // Escape mid-drag: colour, hue and mode come back; nothing applied.
    real_input::MoveTo(field, wxPoint(size.x / 3, size.y / 3));
    real_input::Run({"xdotool", "mousedown", "1"});
    real_input::Pump(60);
    real_input::MoveTo(field, wxPoint(size.x / 2, size.y - 5));
    EXPECT_TRUE(panel->IsDragActive());
    EXPECT_FALSE(panel->State().current == before.current);
    real_input::Key("Escape");
    real_input::Run({"xdotool", "mouseup", "1"});
    real_input::Pump(120);
    EXPECT_EQ(host.paints.size(), applied);
    EXPECT_EQ(panel->State().current, before.current);
    EXPECT_DOUBLE_EQ(panel->State().hue, before.hue);
    EXPECT_FALSE(panel->IsDragActive());

    // Left press, right press, right release: nothing; the left release
    // then applies the fill.
    real_input::MoveTo(field, wxPoint(size.x / 2, size.y / 2));
    real_input::Run({"xdotool", "mousedown", "1"});
    real_input::Pump(60);
    real_input::Run({"xdotool", "mousedown", "3"});
    real_input::Pump(60);
    real_input::Run({"xdotool", "mouseup", "3"});
    real_input::Pump(60);
    EXPECT_EQ(host.paints.size(), applied);
    real_input::Run({"xdotool", "mouseup", "1"});
    real_input::Pump(120);
    ASSERT_EQ(host.paints.size(), applied + 1);
    EXPECT_EQ(host.paints.back().target, 0);
}

TEST_F(ColorsPanelTest, TargetChangedDuringDragRevertsWithoutApplying)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    LoadSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
            R"(<rect id="a" width="4" height="4" fill="red"/><rect id="b" width="4" height="4" fill="blue"/></svg>)");
    Make();
    GetSelectedElements() = {ById("a")};
    ColorsPanel::PickerControl* field = panel->Field();
    const wxSize size = field->GetClientSize();
    const ColorsPanelState before = panel->State();
    real_input::MoveTo(field, wxPoint(size.x / 2, size.y / 2));
    real_input::Run({"xdotool", "mousedown", "1"});
    real_input::Pump(60);
    real_input::MoveTo(field, wxPoint(size.x / 3, size.y / 4));
    GetSelectedElements() = {ById("b")};  // the selection moved meanwhile
    real_input::Run({"xdotool", "mouseup", "1"});
    real_input::Pump(120);
    EXPECT_TRUE(host.paints.empty());
    EXPECT_EQ(panel->State().current, before.current);
    EXPECT_FALSE(panel->IsDragActive());

    // Only the drawing default stroke width moves: the target changed too.
    const std::string first = BuildEditingTargetSignature(&host);
    swstyles::DrawingOptions& defaults = swstyles::CurrentDrawingOptions();
    const double width = defaults.strokeWidth;
    defaults.strokeWidth = width + 1;
    EXPECT_NE(BuildEditingTargetSignature(&host), first);
    defaults.strokeWidth = width;
    EXPECT_EQ(BuildEditingTargetSignature(&host), first);
    // Only the modified state moves: changed as well.
    document.SetModified(true);
    EXPECT_NE(BuildEditingTargetSignature(&host), first);
    EXPECT_EQ(BuildEditingTargetSignature(nullptr), "");
}

TEST_F(ColorsPanelTest, PickerLabelsKeysAndGradientCache)
{
    ColorPanelHsv shown{359.5, 1, 1};
    std::vector<std::pair<double, double>> changes;
    frame = new wxFrame(nullptr, wxID_ANY, "Pickers", wxPoint(30, 30), wxSize(200, 200));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* strip = new ColorsPanel::PickerControl(
        frame, ColorsPanel::PickerControl::Kind::HueSpectrum, [&] { return shown; },
        [&](double a, double b) { changes.emplace_back(a, b); }, nullptr, nullptr, nullptr);
    auto* field = new ColorsPanel::PickerControl(
        frame, ColorsPanel::PickerControl::Kind::ColorField, [&] { return shown; },
        [&](double a, double b) { changes.emplace_back(a, b); }, nullptr, nullptr, nullptr);
    sizer->Add(strip, 0, wxEXPAND);
    sizer->Add(field, 1, wxEXPAND);
    strip->SetMinSize(wxSize(18, 10));
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    real_input::Pump(150);

    EXPECT_EQ(strip->GetLabel(), "Hue 0 degrees");
    EXPECT_EQ(field->GetLabel(), "Color field #FF0002; saturation 100%; brightness 100%");

    // Keys step the hue and the field without a drag; saturation stays in
    // range and is still reported.
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    strip->GetEventHandler()->ProcessEvent(down);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].first, 0.5, 1e-9);
    wxKeyEvent right(wxEVT_KEY_DOWN);
    right.m_keyCode = WXK_RIGHT;
    field->GetEventHandler()->ProcessEvent(right);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_DOUBLE_EQ(changes[1].first, 1.0);

    // The gradient is computed once per size and hue; a keyboard step that
    // keeps the hue reuses it.
    field->EnsureBitmap();
    const int builds = field->BitmapBuilds();
    shown.saturation = 0.5;
    field->Refresh();
    field->Update();
    field->EnsureBitmap();
    EXPECT_EQ(field->BitmapBuilds(), builds);
    frame->SetSize(wxSize(240, 220));
    frame->Layout();
    real_input::Pump(150);
    field->EnsureBitmap();
    EXPECT_EQ(field->BitmapBuilds(), builds + 1);
    shown.hue = 120;
    field->EnsureBitmap();
    EXPECT_EQ(field->BitmapBuilds(), builds + 2);
}

TEST_F(ColorsPanelTest, HexEntryTakesCanonicalFormAndInvalidTextRestoresOnLeave)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    TypeInto(panel->HexEditor(), "abc");
    real_input::Key("Return");
    EXPECT_EQ(panel->State().current, Rgb(170, 187, 204));
    EXPECT_EQ(panel->HexEditor()->GetValue(), "#AABBCC");
    EXPECT_EQ(panel->WorkingColour(), Rgb(170, 187, 204));

    TypeInto(panel->HexEditor(), "12345");
    real_input::Key("Return");
    EXPECT_EQ(panel->HexEditor()->GetValue(), "12345");
    EXPECT_EQ(panel->HexEditor()->GetBackgroundColour(), ValueEditorBackgroundColour(false));
    EXPECT_EQ(panel->State().current, Rgb(170, 187, 204));
    wx_gui_test::KeepWindowShot(frame, "colors-panel-invalid-entry");
    Focus(panel->Target(0));  // leave the field
    EXPECT_EQ(panel->HexEditor()->GetValue(), "#AABBCC");
    EXPECT_EQ(panel->HexEditor()->GetBackgroundColour(), ValueEditorBackgroundColour(true));
}

TEST_F(ColorsPanelTest, RgbAndHslEntryCommitAsAGroup)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    ChooseMode(1);
    ASSERT_TRUE(panel->RgbEditors()[0]->IsShownOnScreen());
    const auto& rgb = panel->RgbEditors();
    TypeInto(rgb[0], "10");
    TypeInto(rgb[1], "20");
    TypeInto(rgb[2], "30");
    real_input::Key("Return");
    EXPECT_EQ(panel->State().current, Rgb(10, 20, 30));

    struct Bad {
        const char* text;
    };
    for (const Bad bad : {Bad{"-1"}, Bad{"256"}, Bad{""}}) {
        TypeInto(rgb[1], bad.text);
        real_input::Key("Return");
        EXPECT_EQ(panel->State().current, Rgb(10, 20, 30)) << bad.text;
        for (wxTextCtrl* editor : rgb)
            EXPECT_EQ(editor->GetBackgroundColour(), ValueEditorBackgroundColour(false)) << bad.text;
    }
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
    TypeInto(hsl[0], "360");
    TypeInto(hsl[1], "100");
    TypeInto(hsl[2], "50");
    real_input::Key("Return");
    EXPECT_EQ(panel->State().current, Rgb(255, 0, 0));
    EXPECT_EQ(hsl[0]->GetValue(), "0");

    TypeInto(hsl[0], "200");
    TypeInto(hsl[1], "0");
    real_input::Key("Return");
    EXPECT_EQ(panel->State().current, Rgb(128, 128, 128));
    EXPECT_EQ(hsl[0]->GetValue(), "200");
    EXPECT_DOUBLE_EQ(panel->State().hue, 200.0);
}

TEST_F(ColorsPanelTest, StatePersistsAndBadStoredValuesFallBack)
{
    ScratchConfig config;
    wxFileConfig& store = config.Store();
    const wxString group = "Persistent_Options/ColorPanel/V1/";
    store.Write(group + "Mode", "hex");
    store.Write(group + "WorkingColor", "#00FF00");
    store.Write(group + "LastHue", "text");
    store.Write(group + "RecentCount", 100L);
    for (int n = 1; n <= 30; ++n)
        store.Write(group + wxString::Format("Recent/%d", n), wxString::Format("#0000%02X", n));
    store.Write(group + "Recent/2", "#000001");  // a repeat of the first
    Make();
    EXPECT_EQ(panel->State().mode, ColorValueMode::Hex);
    EXPECT_EQ(panel->State().current, Rgb(0, 255, 0));
    EXPECT_DOUBLE_EQ(panel->State().hue, 120.0);
    ASSERT_EQ(panel->State().recent.size(), 23u);  // 24 read, one repeat dropped
    EXPECT_EQ(panel->State().recent.front(), Rgb(0, 0, 1));
    EXPECT_EQ(panel->State().recent.back(), Rgb(0, 0, 24));

    ChooseMode(1);
    wxString mode;
    EXPECT_TRUE(store.Read(group + "Mode", &mode));
    EXPECT_EQ(mode, "RGB");
    Remake();
    EXPECT_EQ(panel->State().mode, ColorValueMode::Rgb);
    EXPECT_EQ(panel->ModeChoice()->GetSelection(), 1);

    for (const char* hue : {"360", "-5", "abc"}) {
        Remake([&] {
            store.Write(group + "LastHue", hue);
            store.Write(group + "RecentCount", -3L);
        });
        EXPECT_DOUBLE_EQ(panel->State().hue, 120.0) << hue;
        EXPECT_TRUE(panel->State().recent.empty());
    }
    Remake([&] { store.Write(group + "LastHue", 42.5); });
    EXPECT_DOUBLE_EQ(panel->State().hue, 42.5);
}

TEST_F(ColorsPanelTest, WithoutAStoreNothingIsWritten)
{
    wxConfigBase* previous = wxConfigBase::Set(nullptr);
    Make();
    EXPECT_EQ(panel->State().current, Rgb(0, 0, 0));
    EXPECT_EQ(panel->State().mode, ColorValueMode::Hex);
    panel->ApplyColor(Rgb(1, 2, 3), ColorPanelApplyChannel::Fill);
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
    wxConfigBase::Set(previous);
}

TEST_F(ColorsPanelTest, FollowsTheSelectionWithoutTouchingTheWorkingColour)
{
    LoadSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
            R"(<rect id="r1" width="4" height="4" fill="#ff0000"/><rect id="r2" width="4" height="4" fill="red"/>)"
            R"(<rect id="blue" width="4" height="4" fill="blue"/><rect id="grey" width="4" height="4" fill="#808080"/>)"
            R"(<rect id="green" width="4" height="4" fill="none" stroke="#00ff00"/></svg>)");
    Make();
    Sync({"r1", "r2"});
    EXPECT_EQ(panel->State().current, Rgb(255, 0, 0));
    const int repaints = panel->SyncRepaints();
    Sync({"r1", "r2"});
    EXPECT_EQ(panel->SyncRepaints(), repaints);
    Sync({"r1", "r2", "blue"});
    EXPECT_EQ(panel->State().current, Rgb(255, 0, 0));
    Sync({"green"});
    EXPECT_EQ(panel->State().current, Rgb(0, 255, 0));
    EXPECT_DOUBLE_EQ(panel->State().hue, 120.0);
    Sync({"grey"});
    EXPECT_EQ(panel->State().current, Rgb(128, 128, 128));
    EXPECT_DOUBLE_EQ(panel->State().hue, 120.0);
    Sync({});
    EXPECT_EQ(panel->State().current, Rgb(128, 128, 128));
    EXPECT_EQ(panel->WorkingColour(), Rgb(0, 0, 0));
    EXPECT_TRUE(host.paints.empty());
}

TEST_F(ColorsPanelTest, ApplyKeepsRecentColoursNewestFirstWithoutRepeats)
{
    Make();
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
    panel->ApplyColor(Rgb(99, 0, 0), ColorPanelApplyChannel::Fill);
    EXPECT_EQ(panel->State().recent.front(), Rgb(10, 0, 0));
}

TEST_F(ColorsPanelTest, RecentStripShowsWhatFitsAndAppliesByMouseAndKeys)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not available";
    Make();
    for (int i = 0; i < 24; ++i)
        panel->ApplyColor(Rgb(i * 10, 0, 0), ColorPanelApplyChannel::Fill);
    const std::vector<ColorPanelRgb> order = panel->State().recent;
    host.paints.clear();
    ColorsPanel::RecentControl* strip = panel->Recent();
    struct Width {
        int width;
        int visible;
    };
    for (const Width w : {Width{100, 4}, Width{104, 5}, Width{0, 0}}) {
        strip->SetSize(wxSize(w.width, 17));
        EXPECT_EQ(strip->VisibleCount(), w.visible) << w.width;
    }
    frame->Layout();
    real_input::Pump(80);
    EXPECT_EQ(strip->IndexAtPoint(wxPoint(17, 5)), -1);  // the gap
    EXPECT_EQ(strip->IndexAtPoint(wxPoint(21, 5)), 1);

    // Press on swatch 2, release on swatch 3: nothing.
    real_input::MoveTo(strip, wxPoint(2 * 21 + 8, 8));
    real_input::Run({"xdotool", "mousedown", "1"});
    real_input::Pump(60);
    real_input::MoveTo(strip, wxPoint(3 * 21 + 8, 8));
    real_input::Run({"xdotool", "mouseup", "1"});
    real_input::Pump(100);
    EXPECT_TRUE(host.paints.empty());

    // A right press applies the stroke at once, before any release.
    real_input::MoveTo(strip, wxPoint(21 + 8, 8));
    real_input::Run({"xdotool", "mousedown", "3"});
    real_input::Pump(100);
    ASSERT_EQ(host.paints.size(), 1u);
    EXPECT_EQ(host.paints[0].target, 1);
    EXPECT_TRUE(SameRgb(host.paints[0].colour, order[1].red, 0, 0));
    real_input::Run({"xdotool", "mouseup", "3"});
    real_input::Pump(60);
    EXPECT_EQ(strip->FocusIndex(), 1);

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
    EXPECT_EQ(strip->AccessibleName(1), wxString::Format("#%02X0000. Left-click applies Fill; Right-click applies Stroke.",
                                                          order[0].red));
    EXPECT_EQ(strip->AccessibleDefaultAction(0), "");
    EXPECT_EQ(strip->AccessibleName(strip->VisibleCount() + 1), "");
}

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
    real_input::Pump(60);
    real_input::MoveTo(white, wxPoint(10, 80));
    real_input::Run({"xdotool", "mouseup", "1"});
    real_input::Pump(100);
    EXPECT_TRUE(host.paints.empty());

    real_input::Click(black, wxPoint(10, 10));
    ASSERT_EQ(host.paints.size(), 1u);
    EXPECT_EQ(host.paints[0].target, 0);
    EXPECT_TRUE(SameRgb(host.paints[0].colour, 0, 0, 0));
    EXPECT_EQ(host.paints[0].colour.Alpha(), 255);
    EXPECT_TRUE(panel->State().recent.empty());

    // A right press on none applies it to the stroke before the release.
    real_input::MoveTo(none, wxPoint(10, 10));
    real_input::Run({"xdotool", "mousedown", "3"});
    real_input::Pump(100);
    ASSERT_EQ(host.paints.size(), 2u);
    EXPECT_EQ(host.paints[1].target, 1);
    EXPECT_EQ(host.paints[1].colour.Alpha(), 0);
    real_input::Run({"xdotool", "mouseup", "3"});
    real_input::Pump(60);

    Focus(keyword);
    const std::size_t before = host.paints.size();
    real_input::Key("F10");
    EXPECT_EQ(host.paints.size(), before);
    real_input::Key("shift+F10");
    ASSERT_EQ(host.paints.size(), before + 1);
    EXPECT_EQ(host.paints.back().target, 1);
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
    SetEffectiveAppearance(kAppearanceDark);
    SetInterfacePaletteForAppearance(kAppearanceDark);
    Make();
    panel->ApplyColor(Rgb(36, 130, 198), ColorPanelApplyChannel::Fill);
    ColorsPanel::PaintTargetControl* white = panel->Target(1);
    real_input::MoveTo(white, wxPoint(1, white->GetClientSize().y / 2));
    real_input::MoveTo(white, wxPoint(2, white->GetClientSize().y / 2));
    EXPECT_TRUE(SameRgb(ScreenPixel(white, wxPoint(1, white->GetClientSize().y / 2)), 46, 88, 143));
    wx_gui_test::KeepWindowShot(frame, "colors-panel-dark");
}

}  // namespace
