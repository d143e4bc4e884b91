// Dialogs open inside the work area of their display with their buttons on
// the screen: Export Icon to Multiple Bitmaps through its key, and a dialog
// taller than any screen, whose body then scrolls. The window manager's
// frame is read from the display server. Run on a 1280 x 720 screen as well
// (the "small-screen" entry). Screenshots: the whole screen with each dialog.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <optional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/dialogs/MultiBitmapExportDialog.h"
#include "frame_fixture.h"
#include "ui/DialogFrame.h"
#include "ui/SvgBitmaps.h"
#include "ui/DialogPlacement.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/ToolkitTheme.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace work_area_placement_test {

constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\"><rect width=\"20\" height=\"20\"/></svg>\n";

// The rectangle the display server gives the window with its frame.
wxRect FrameOnScreen(wxWindow* window)
{
    using OfOne = void* (*)(void*);
    struct GdkRect {
        int x, y, width, height;
    };
    using Extents = void (*)(void*, GdkRect*);
    static const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto extents = reinterpret_cast<Extents>(::dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
    void* gdkWindow = widgetWindow && window->GetHandle() ? widgetWindow(window->GetHandle()) : nullptr;
    if (!gdkWindow || !extents)
        return wxRect();
    GdkRect r{};
    extents(gdkWindow, &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

wxRect ScreenArea() { return wxDisplay(0u).GetGeometry(); }

// The whole screen with `shown` on it, once that window has painted.
void KeepScreenShot(wxWindow* shown, const wxString& name)
{
    wxString folder;
    if (!wxGetEnv(wxS("SW_GUI_SHOTS"), &folder) || folder.empty())
        return;
    wx_gui_test::PaintFrames(shown);
    wxImage shot;
    ASSERT_TRUE(wx_gui_test::ReadScreenArea(ScreenArea(), shot));
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(shot.SaveFile(folder + wxS("/") + name + wxS(".png"), wxBITMAP_TYPE_PNG));
}

// Waits until the shown dialog and every one of its standard buttons lie
// inside the work area as the display server has them, once the toolkit has
// placed the controls where the dialog's layout put them.
bool LiesInside(wxDialog& dialog)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    return real_input::PumpUntil(
        [&] {
            if (!dialog.IsShownOnScreen())
                return false;
            const wxRect frame = FrameOnScreen(&dialog);
            if (frame.IsEmpty() || !area.Contains(frame) || !real_input::ToolkitHasTheLayout(&dialog))
                return false;
            for (int id : {wxID_OK, wxID_CANCEL}) {
                wxWindow* button = dialog.FindWindow(id);
                if (button && !area.Contains(button->GetScreenRect()))
                    return false;
            }
            return true;
        },
        8000);
}

class WorkAreaPlacementTest : public frame_test::MainFrameFixture {
protected:
    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        WriteIconFile("placement-", kIcon);
        ASSERT_NO_FATAL_FAILURE(OpenFrame());
    }
    void TearDown() override
    {
        if (frame && frame->ActiveDocument())
            frame->ActiveDocument()->MarkSaved();
        MainFrameFixture::TearDown();
    }
    wxString ScreenName() const
    {
        const wxRect screen = ScreenArea();
        return wxString::Format(wxS("%dx%d"), screen.width, screen.height);
    }
};

// The first window of a fresh home takes the screen less a margin, and all
// of it, its frame, status bar and zoom box included, lies inside the work
// area: on a 1280 x 720 screen 1220 x 640.
TEST_F(WorkAreaPlacementTest, TheFirstWindowOfAFreshHomeFitsTheWorkArea)
{
    const wxString settings = wxFileName::CreateTempFileName(wxS("sw-first-window"));
    ASSERT_FALSE(settings.empty());
    wxRemoveFile(settings);
    {
        wxFileConfig store(wxS("Shapewright"), wxEmptyString, settings, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        options.settingsStore = &store;
        auto* first = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        first->Show();
        const wxRect screen = ScreenArea();
        const wxRect area = wxDisplay(0u).GetClientArea();
        const wxSize wanted(std::min(screen.width - sw::ScaleForDpi(60), area.width),
                            std::min(screen.height - sw::ScaleForDpi(80), area.height));
        EXPECT_TRUE(real_input::PumpUntil(
            [&] {
                const wxRect outside = FrameOnScreen(first);
                return first->IsShownOnScreen() && !outside.IsEmpty() && area.Contains(outside) &&
                       real_input::ToolkitHasTheLayout(first);
            },
            8000))
            << "the window lies at " << FrameOnScreen(first).x << "," << FrameOnScreen(first).y << " "
            << FrameOnScreen(first).width << "x" << FrameOnScreen(first).height << " on a work area of "
            << area.width << "x" << area.height;
        EXPECT_LE(first->GetSize().x, wanted.x);
        EXPECT_LE(first->GetSize().y, wanted.y);
        if (wxStatusBar* status = first->GetStatusBar()) {
            EXPECT_TRUE(area.Contains(status->GetScreenRect())) << "the status bar lies below the screen";
        }
        KeepScreenShot(first, wxS("first-window-") + ScreenName());
        first->Destroy();
        real_input::PumpUntil([&] { return wxTopLevelWindows.GetCount() <= 1; }, 5000);
    }
    wxRemoveFile(settings);
}

TEST_F(WorkAreaPlacementTest, MultipleBitmapsDialogOpensInsideTheWorkArea)
{
    sw::ExportController& exports = frame->Documents().Exports();
    bool shown = false;
    exports.runDialog = [&](wxDialog& dialog) {
        dialog.Show();
        shown = true;
        EXPECT_TRUE(LiesInside(dialog)) << "frame " << FrameOnScreen(&dialog).y << "+"
                                        << FrameOnScreen(&dialog).height;
        KeepScreenShot(&dialog, wxS("multiple-bitmaps-") + ScreenName());
        dialog.Hide();
        return wxID_CANCEL;
    };
    ASSERT_TRUE(real_input::Activate(frame));
    frame->GetCanvas()->SetFocus();
    real_input::Drain();
    real_input::Key("shift+ctrl+F3");
    ASSERT_TRUE(real_input::PumpUntil([&] { return shown; })) << "the dialog never came";
}

// A dialog taller than the screen keeps its buttons on the screen; its body
// scrolls and still holds every control.
TEST_F(WorkAreaPlacementTest, ATallDialogScrollsItsBody)
{
    wxDialog dialog(frame, wxID_ANY, wxS("Tall"), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
    auto* top = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 80; ++i)
        top->Add(new wxStaticText(&dialog, wxID_ANY, wxString::Format(wxS("Row %d of a long body"), i)), 0,
                 wxALL, 4);
    top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(top);
    ASSERT_GT(dialog.GetSizer()->GetMinSize().y, ScreenArea().height);
    dialog.Show();
    EXPECT_TRUE(LiesInside(dialog));
    auto* body = wxDynamicCast(dialog.FindWindow(wxS("dialog body")), wxScrolledWindow);
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->GetVirtualSize().y, body->GetClientSize().y);
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetParent(), &dialog) << "the buttons stay below the body";
    KeepScreenShot(&dialog, wxS("tall-dialog-") + ScreenName());
    dialog.Hide();
}

// A dialog whose size was fixed smaller than its rows ask for (as one fitted
// before its controls had their real sizes) gets what they ask for when it
// shows: its buttons are not cut to slivers.
TEST_F(WorkAreaPlacementTest, ADialogSmallerThanItsRowsGrowsToThem)
{
    wxDialog dialog(frame, wxID_ANY, wxS("Cut"), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
    auto* top = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 6; ++i)
        top->Add(new wxStaticText(&dialog, wxID_ANY, wxString::Format(wxS("Row %d"), i)), 0, wxALL, 6);
    top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizer(top);
    const wxSize wanted = top->GetMinSize();
    dialog.SetClientSize(wanted.x, wanted.y / 2);
    dialog.Show();
    ASSERT_TRUE(LiesInside(dialog));
    EXPECT_GE(dialog.GetClientSize().y, wanted.y);
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_GE(ok->GetSize().y + 2, ok->GetBestSize().y) << "the OK button is cut";
    dialog.Hide();
}

// While the toolkit waits for the window manager's frame it can report a
// window being shown at a few pixels, and a moment later at the size the
// program gave it. Measured at a few pixels the window would be cut down to
// its minimum; the rule waits for the real size and applies to that one
// (here one larger than the area, which it brings inside).
TEST_F(WorkAreaPlacementTest, AWindowReportedAtAFewPixelsIsPlacedAtItsRealSize)
{
    wxDialog dialog(frame, wxID_ANY, wxS("Late size"), wxDefaultPosition, wxDefaultSize,
                    wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(&dialog, wxID_ANY, wxS("A row")), 0, wxALL, 6);
    top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizer(top);
    dialog.SetClientSize(2, 1);
    dialog.Show();
    real_input::Drain();
    EXPECT_LT(dialog.GetClientSize().y, top->GetMinSize().y) << "measured before its size was known";
    const wxRect area = wxDisplay(0u).GetClientArea();
    dialog.SetSize(area.width + 400, area.height + 300);
    ASSERT_TRUE(LiesInside(dialog)) << "the real size was not placed: " << dialog.GetSize().x << "x"
                                    << dialog.GetSize().y;
    dialog.Hide();
}

// In the dark appearance a dialog with a light surface of its own (as the
// batch dialogs keep) draws its check boxes in the light variant: the box of
// a ticked check box is light on the light surface, not dark.
TEST_F(WorkAreaPlacementTest, ALightSurfaceGetsLightControlsInTheDarkAppearance)
{
    const std::optional<bool> before = sw::ToolkitPrefersDark();
    ASSERT_TRUE(sw::SetToolkitPrefersDark(true));
    wxDialog dialog(frame, wxID_ANY, wxS("Light surface"));
    dialog.SetBackgroundColour(sw::DialogBackgroundColour());
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxCheckBox(&dialog, wxID_ANY, wxS("Ticked"));
    box->SetValue(true);
    top->Add(box, 0, wxALL, 20);
    top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(top);
    dialog.Show();
    ASSERT_TRUE(LiesInside(dialog));
    wx_gui_test::PaintFrames(&dialog);
    // The label beside the box: dark text on the light surface, where the
    // dark variant writes it light (and all but invisible).
    const wxRect r = box->GetScreenRect();
    wxImage shot;
    ASSERT_TRUE(wx_gui_test::ReadScreenArea(wxRect(r.x + r.height, r.y, r.width - r.height, r.height), shot));
    int dark = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            dark += 0.299 * shot.GetRed(x, y) + 0.587 * shot.GetGreen(x, y) + 0.114 * shot.GetBlue(x, y) < 110;
    KeepScreenShot(&dialog, wxS("light-surface-dark-appearance-") + ScreenName());
    dialog.Hide();
    sw::SetToolkitPrefersDark(before.value_or(false));
    EXPECT_GT(dark, 20) << "the check box's label is drawn light on the light surface";
}

// The program's own drawn controls and the toolkit's follow the surface: a
// choice, a number field, a text field and a button on a light surface in the
// dark appearance are light inside from their first paint, as they are on the
// light appearance's surfaces, and a ticked box reads on it.
TEST_F(WorkAreaPlacementTest, OwnDrawnFieldsFollowALightSurfaceInTheDarkAppearance)
{
    modal_test::UseAppearance(sw::kAppearanceDark);
    wxDialog dialog(frame, wxID_ANY, wxS("Light surface fields"));
    dialog.SetBackgroundColour(sw::DialogBackgroundColour());
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxArrayString items;
    items.Add(wxS("90"));
    auto* choice = new qvThemedChoice(&dialog, wxID_ANY, wxDefaultPosition, wxSize(dialog.FromDIP(160), -1), items);
    auto* number = new wxQvSpinCtrlDouble(&dialog, wxID_ANY, wxS("15"), wxDefaultPosition,
                                          wxSize(dialog.FromDIP(160), dialog.FromDIP(22)), wxSP_ARROW_KEYS, 1, 50, 15, 1);
    // The toolkit's own controls, on a scrolled panel of the light surface
    // as the batch dialogs hold theirs.
    auto* panel = new wxScrolledWindow(&dialog, wxID_ANY);
    panel->SetBackgroundColour(sw::DialogBackgroundColour());
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxTextCtrl(panel, wxID_ANY, wxS("15"), wxDefaultPosition, wxSize(dialog.FromDIP(160), -1), 0,
                                wxDefaultValidator, wxS("text field"));
    auto* button = new wxButton(panel, wxID_ANY, wxS("Go"), wxDefaultPosition, wxSize(dialog.FromDIP(160), -1), 0,
                                wxDefaultValidator, wxS("button"));
    auto* box = new wxCheckBox(panel, wxID_ANY, wxS("Ticked"));
    box->SetValue(true);
    column->Add(text, 0, wxALL, 20);
    column->Add(button, 0, wxALL, 20);
    column->Add(box, 0, wxALL, 20);
    panel->SetSizer(column);
    top->Add(choice, 0, wxALL, 20);
    top->Add(number, 0, wxALL, 20);
    top->Add(panel, 0, wxEXPAND);
    top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(top);
    dialog.Show();
    ASSERT_TRUE(LiesInside(dialog));
    wx_gui_test::PaintFrames(&dialog);
    KeepScreenShot(&dialog, wxS("light-surface-fields-dark-appearance-") + ScreenName());
    for (wxWindow* field : {static_cast<wxWindow*>(choice), static_cast<wxWindow*>(number),
                            static_cast<wxWindow*>(text), static_cast<wxWindow*>(button)}) {
        // The right half of the text area, where no digits are (past the
        // button's centred label).
        const wxRect r = field->GetScreenRect();
        const int from = field == button ? r.width * 5 / 8 : r.width / 2;
        wxImage shot;
        ASSERT_TRUE(wx_gui_test::ReadScreenArea(wxRect(r.x + from, r.y + 4, r.width / 4, r.height - 8), shot));
        double light = 0;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                light += 0.299 * shot.GetRed(x, y) + 0.587 * shot.GetGreen(x, y) + 0.114 * shot.GetBlue(x, y);
        light /= std::max(1, shot.GetWidth() * shot.GetHeight());
        // Grey (about 190 to 200) is a field or button caught half-way from
        // the dark look to the light one.
        EXPECT_GT(light, 230) << field->GetName() << " is not light inside on the light surface";
    }
    // The ticked box: a light tick on the theme's blue, not a dark box.
    const wxRect r = box->GetScreenRect();
    wxImage shot;
    ASSERT_TRUE(wx_gui_test::ReadScreenArea(wxRect(r.x, r.y, r.height, r.height), shot));
    int blue = 0;
    int tick = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x) {
            blue += shot.GetBlue(x, y) - shot.GetRed(x, y) > 100;
            tick += shot.GetRed(x, y) > 250 && shot.GetGreen(x, y) > 250 && shot.GetBlue(x, y) > 250;
        }
    EXPECT_GT(blue, 30) << "the ticked box has no coloured fill";
    EXPECT_GT(tick, 5) << "the ticked box's tick is not light";
    dialog.Hide();
    modal_test::UseAppearance(sw::kAppearanceLight);
}

TEST(WorkAreaRule, FitsRectangles)
{
    const wxRect area(0, 0, 1280, 690);
    const struct {
        wxRect window, parent, fitted;
    } cases[] = {
        {{100, 100, 400, 300}, {0, 0, 1280, 690}, {100, 100, 400, 300}},  // inside: kept
        {{100, -20, 400, 300}, {}, {100, 0, 400, 300}},                     // above: moved in
        {{1100, 600, 400, 300}, {}, {880, 390, 400, 300}},                  // past the corner
        {{200, 0, 800, 900}, {0, 0, 1280, 690}, {240, 0, 800, 690}},        // too tall: centred, cut
        {{-50, -50, 1400, 900}, {}, {0, 0, 1280, 690}},                     // larger both ways
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::FitRectIntoWorkArea(c.window, c.parent, area), c.fitted)
            << c.window.x << "," << c.window.y << " " << c.window.width << "x" << c.window.height;
}

}  // namespace work_area_placement_test
