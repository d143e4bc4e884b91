// Whole-window screenshots read what the display server shows: a frame of a
// known colour with a menu bar and a status bar comes back as those pixels,
// and a dialog lying over the frame is in the picture.
#include "bitmaps_wx_app.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace {

bool Near(const wxImage& image, int x, int y, const wxColour& colour)
{
    constexpr int kTolerance = 8;
    return std::abs(image.GetRed(x, y) - colour.Red()) <= kTolerance &&
           std::abs(image.GetGreen(x, y) - colour.Green()) <= kTolerance &&
           std::abs(image.GetBlue(x, y) - colour.Blue()) <= kTolerance;
}

wxImage LoadShot(const wxString& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_PNG);
    return image;
}

class WindowShotTest : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;

    void SetUp() override
    {
        wxString folder;
        if (!wxGetEnv(wxS("SW_GUI_SHOTS"), &folder) || folder.empty())
            GTEST_SKIP() << "screenshots are taken under the GUI harness only";
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Shot"), wxPoint(40, 40), wxSize(400, 300));
        auto* bar = new wxMenuBar;
        auto* menu = new wxMenu;
        menu->Append(wxID_EXIT, wxS("E&xit"));
        bar->Append(menu, wxS("&File"));
        frame->SetMenuBar(bar);
        frame->CreateStatusBar();
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(wxColour(200, 30, 40));
        frame->Show();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        wxYield();
    }
};

TEST_F(WindowShotTest, TheFrameComesBackWithItsColourMenuBarAndStatusBar)
{
    const wxString path = wx_gui_test::KeepWindowShot(panel, wxS("window-shot-frame"));
    ASSERT_FALSE(path.empty());
    const wxImage image = LoadShot(path);
    ASSERT_TRUE(image.IsOk());
    // The picture is the toplevel, not only the panel asked for.
    EXPECT_EQ(image.GetSize(), frame->GetSize());
    const wxRect inside(frame->ScreenToClient(panel->GetScreenPosition()), panel->GetSize());
    const wxPoint middle(inside.x + inside.width / 2, inside.y + inside.height / 2);
    const wxPoint offset = frame->GetClientAreaOrigin();
    // Without a window manager the toplevel has no border, so client and
    // picture coordinates differ by the menu bar alone.
    EXPECT_TRUE(Near(image, middle.x + offset.x, middle.y + offset.y, wxColour(200, 30, 40)));
    EXPECT_FALSE(Near(image, 5, 5, wxColour(200, 30, 40))) << "the menu bar is in the picture";
    EXPECT_FALSE(Near(image, 5, image.GetHeight() - 3, wxColour(200, 30, 40))) << "the status bar is in the picture";
}

TEST_F(WindowShotTest, ADialogOverTheFrameIsInThePicture)
{
    auto* dialog =
        new wxDialog(frame, wxID_ANY, wxS("Over"), frame->GetScreenPosition() + wxPoint(100, 80), wxSize(120, 90));
    dialog->SetBackgroundColour(wxColour(20, 180, 60));
    dialog->Show();
    const wxString path = wx_gui_test::KeepWindowShot(panel, wxS("window-shot-dialog"));
    ASSERT_FALSE(path.empty());
    const wxImage image = LoadShot(path);
    ASSERT_TRUE(image.IsOk());
    const wxPoint inDialog = dialog->GetScreenPosition() + wxPoint(60, 45) - frame->GetScreenPosition();
    EXPECT_TRUE(Near(image, inDialog.x, inDialog.y, wxColour(20, 180, 60)));
    dialog->Destroy();
}

}  // namespace
