// The tool palette in the main window: a click on a drawing tool selects it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/uiaction.h>

#include "editor/frame/MainFrame.h"
#include "frame_wx_app.h"

namespace {

// Each round dispatches the waiting events, then sleeps 5 ms so that newly arriving ones are there
// for the next; 30 rounds take at least 150 ms.
void SettlePalette(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

TEST(MainFrameToolPalette, ClicksSelectTheDrawingTools)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-tool-palette-frame.svg";
    // The temporary stream closes at the end of this statement, so the icon is on disk before the
    // frame is given its path.
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"/>";
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(file.string());
    auto* frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->SetSize(1000, 700);
    frame->Show();
    SettlePalette(30);
    wxAuiToolBar* palette = frame->ToolPalette().Palette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->IsShownOnScreen());
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    std::vector<int> reached;
    frame->Bind(
        wxEVT_MENU,
        [&](wxCommandEvent& event) {
            reached.push_back(event.GetId());
            // Without Skip the event would stop here and not reach the handlers bound before this
            // one.
            event.Skip();
        },
        6001, 6007);

    wxUIActionSimulator input;
    for (int id = 6007; id >= 6001; --id) {
        const wxRect rect = palette->GetToolRect(id);
        ASSERT_FALSE(rect.IsEmpty()) << id;
        // GetToolRect answers in the palette's client coordinates, while the simulator moves in
        // screen coordinates.
        input.MouseMove(palette->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        SettlePalette(3);
        input.MouseClick();
        SettlePalette(10);
        EXPECT_EQ(frame->Tools().ActiveToolId(), id);
    }
    // Equality also catches a click that sends its command twice or out of order.
    EXPECT_EQ(reached, (std::vector<int>{6007, 6006, 6005, 6004, 6003, 6002, 6001}));
    // Refreshes the check marks now; 6001 was clicked last, and 6008, never clicked, must be
    // unchecked too.
    palette->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    SettlePalette(5);
    for (int id = 6001; id <= 6008; ++id)
        EXPECT_EQ(palette->GetToolToggled(id), id == 6001) << "only the tool in use is checked: " << id;
    wx_gui_test::KeepWindowShot(frame, wxS("frame-tool-palette"));
    frame->Destroy();
    SettlePalette(5);
    std::filesystem::remove(file);
}

}  // namespace
