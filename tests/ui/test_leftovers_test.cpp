// What a window test leaves behind is found and ended at its end: a window
// left open, and a dialog that a call queued for later brings up, which is
// taken without being shown; a window already on its way out is no leftover.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/msgdlg.h>

#include "bitmaps_wx_app.h"
#include "ui/support/TestLeftovers.h"

namespace {

TEST(TestLeftovers, WindowsLeftOpenAndDialogsBroughtUpLaterAreFoundAndEnded)
{
    using wx_gui_test::EndWhatTheTestLeft;
    // From what this program's earlier tests left.
    EndWhatTheTestLeft::End();

    auto* kept = new wxFrame(nullptr, wxID_ANY, wxS("kept open"));
    kept->Show();
    auto* going = new wxFrame(nullptr, wxID_ANY, wxS("on its way out"));
    going->Show();
    going->Destroy();
    int answer = 0;
    wxTheApp->CallAfter([&answer] {
        wxMessageDialog box(nullptr, wxS("The file was moved."), wxS("Later"), wxOK | wxCANCEL);
        answer = box.ShowModal();
    });
    std::vector<std::string> stepped;
    const std::vector<std::string> left = EndWhatTheTestLeft::End(
        [&](std::vector<std::string>& found) { found.push_back("before"); },
        [&](std::vector<std::string>& found) {
            stepped = found;
            found.push_back("after");
        });
    EXPECT_EQ(left, (std::vector<std::string>{"before", "a dialog (Later): The file was moved.",
                                              "a window left open: kept open", "after"}));
    EXPECT_EQ(stepped.size(), 3u) << "the last step sees what the ending found";
    EXPECT_EQ(answer, wxID_CANCEL) << "the dialog is answered without being shown";
    EXPECT_TRUE(wxTopLevelWindows.empty()) << "every window is gone";
    EXPECT_TRUE(EndWhatTheTestLeft::End().empty()) << "nothing is left twice";
}

}  // namespace
