// The main window knows which editing view last had the user's attention:
// the canvas takes the part when it gets the focus, on a press and on a
// right-click, and the window forgets it when the canvas goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/frame/MainFrame.h"
#include "frame_wx_app.h"

namespace {

namespace fs = std::filesystem;

void SettleFocus(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

TEST(MainFrameFocusedView, TheCanvasTakesItOnFocusAndOnAPress)
{
    const fs::path file = fs::temp_directory_path() / "sw-focused-view.svg";
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><rect x=\"2\" "
                           "y=\"2\" width=\"8\" height=\"8\"/></svg>";
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(file.string());
    auto* frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->SetSize(1000, 700);
    frame->Show();
    SettleFocus(30);
    sw::SvgCanvas* canvas = frame->GetCanvas();
    ASSERT_NE(canvas, nullptr);

    // Another window with the focus says nothing about the editing view.
    auto* other = new wxTextCtrl(frame, wxID_ANY);
    other->SetFocus();
    SettleFocus();
    canvas->SetFocus();
    SettleFocus();
    EXPECT_EQ(frame->Tools().FocusedEditingView(), canvas);

    // A press on the canvas while the focus sits elsewhere.
    other->SetFocus();
    SettleFocus();
    wxUIActionSimulator input;
    input.MouseMove(canvas->ClientToScreen(wxPoint(canvas->GetClientSize().x - 20, canvas->GetClientSize().y / 2)));
    SettleFocus(4);
    input.MouseClick();
    SettleFocus();
    EXPECT_EQ(frame->Tools().FocusedEditingView(), canvas);

    frame->Destroy();
    SettleFocus(5);
    fs::remove(file);
}

}  // namespace
