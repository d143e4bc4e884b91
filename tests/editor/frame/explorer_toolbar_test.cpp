// The Explorer tool bar of the control bar, driven by real clicks on its
// plain buttons: each acts as its menu command does. Screenshot: the bar
// over the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/timer.h>

#include "editor/actions/ActionIds.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

namespace fs = std::filesystem;
using namespace sw;

// Closes each modal dialog shown while it lives, and keeps their titles.
class CancelDialogs {
public:
    CancelDialogs()
    {
        // A modal dialog blocks the code that opened it, but its loop still runs this timer. The
        // helper must therefore exist before the click that opens the dialog.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                    // The title is read before the dialog is ended. The return then leaves the
                    // window list, which may change; a further dialog waits for the next tick, 50
                    // ms later.
                    titles.push_back(dialog->GetTitle().utf8_string());
                    dialog->EndModal(wxID_CANCEL);
                    return;
                }
        });
        m_timer.Start(50);
    }
    std::vector<std::string> titles;

private:
    wxTimer m_timer;
};

class ExplorerToolBarTest : public ::testing::Test {
protected:
    // The icons lie one level below `root`, so the Up button leads to a folder that also belongs
    // to the test, and removing `root` clears both.
    fs::path root;
    fs::path folder;
    sw::MainFrame* frame = nullptr;

    void SetUp() override
    {
        // TearDown runs after a skip too, with `frame` still null.
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        root = fs::temp_directory_path() / ("sw-explorer-bar-" + std::to_string(::getpid()));
        folder = root / "icons";
        fs::remove_all(root);
        fs::create_directories(folder);
        for (const char* name : {"a.svg", "b.svg", "c.svg"})
            std::ofstream(folder / name) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
                                            "<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" fill=\"#2a7ae2\"/></svg>";
        sw::MainFrameOptions options;
        // No document is open at the start, so the one found after clicking Open can only have
        // come from that click.
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(wxRect(0, 0, 1250, 760));
        frame->Show();
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        frame->Workspaces().SwitchToExplorer();
        ASSERT_TRUE(Show(folder));
    }
    void TearDown() override
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        if (frame)
            frame->Destroy();
        real_input::PumpUntil([] { return wxTopLevelWindows.empty(); }, 5000);
        fs::remove_all(root);
    }
    bool Show(const fs::path& path)
    {
        // False at once if the folder is refused; otherwise the result of waiting up to ten
        // seconds for the listing.
        if (!frame->Explorer().OpenFolder(path.string(), sw::ExplorerNavigationReason::Explicit, true))
            return false;
        return Shown(path);
    }
    bool Shown(const fs::path& path)
    {
        // Kept apart from Show because Up and Back change the folder through the tool bar, and
        // only the waiting is needed then.
        return real_input::PumpUntil(
            [&] {
                const sw::IconExplorerPresentation& shown = frame->Explorer().Presentation();
                return shown.folderPath == path.string() && shown.scanSettled;
            },
            10000);
    }
    sw::IconExplorerThumbnailGrid& Grid() { return *frame->Workspaces().ExplorerPage()->Grid(); }
    wxPoint Cell(const std::string& name)
    {
        const std::vector<sw::IconExplorerEntry>& entries = Grid().Entries();
        for (std::uint64_t i = 0; i < entries.size(); ++i)
            if (entries[i].displayName == name) {
                const wxRect cell = Grid().CellRect(i);
                // The point lies a third of the way down the cell: one at (10, 20), 90 wide and
                // 120 high, gives (55, 60). An unknown name records a failure and gives (0, 0).
                return wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 3);
            }
        ADD_FAILURE() << name << " is not in the grid";
        return {};
    }
    void Select(const std::string& name)
    {
        real_input::Click(&Grid(), Cell(name));
        // A failed assertion in a helper only leaves the helper, so callers wrap this in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. The size is checked first, so an empty
        // selection is never indexed.
        ASSERT_TRUE(real_input::PumpUntil([&] {
            const auto& selected = frame->Explorer().Presentation().selectedIds;
            return selected.size() == 1 && fs::path(selected[0].path).filename() == name;
        })) << name << " was never selected";
    }
    wxAuiToolBar* ShownBar()
    {
        sw::ControlBar* bar = frame->ControlBarControls().Bar();
        // Null when there is no control bar; OnBar and ClickTool both check for that before they
        // use the result.
        return bar ? bar->explorerToolBars[bar->explorerVariant] : nullptr;
    }
    // Whether the bar the window's width shows holds the tool (a narrower
    // one moves some into its More menu).
    bool OnBar(int id)
    {
        wxAuiToolBar* shown = ShownBar();
        return shown && shown->FindTool(id);
    }
    // A real click in the middle of the shown bar's tool, once the window
    // says the tool is on.
    void ClickTool(int id)
    {
        wxAuiToolBar* shown = ShownBar();
        ASSERT_TRUE(shown && shown->IsShownOnScreen());
        ASSERT_NE(shown->FindTool(id), nullptr) << id << " is not on the shown bar";
        // Each poll has the bar ask the command handlers again, so a tool that depends on a
        // selection or on history is noticed as soon as it comes on.
        ASSERT_TRUE(real_input::PumpUntil([&] {
            shown->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
            return shown->GetToolEnabled(id);
        })) << id << " never came on";
        // The rectangle is read only after the layout has settled, since the click goes to its
        // middle.
        real_input::AwaitLaidOut(shown);
        const wxRect rect = shown->GetToolRect(id);
        real_input::Click(shown, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    std::size_t SvgFilesOnDisk() const
    {
        std::size_t count = 0;
        // Counts the files on disk and not the Explorer's entries, so Duplicate is judged by what
        // it wrote. Subfolders are not searched.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            count += entry.path().extension() == ".svg";
        return count;
    }
};

TEST_F(ExplorerToolBarTest, PlainButtonsActOnARealClick)
{
    // Wide enough for the full bar on a 1600 px screen; a narrower screen
    // shows a shorter bar, whose tools are clicked the same way.
    const wxRect work = wxDisplay(frame).GetClientArea();
    // On a work area 1600 wide the window gets 1580; on one 1280 wide it gets all 1280. The wait
    // that follows matters because the width decides which bar is shown and so which tools can be
    // clicked.
    frame->SetSize(wxRect(work.x, work.y, std::min(work.width, 1580), std::min(work.height, 900)));
    real_input::AwaitShownAtSize(frame, frame->GetSize());
    wx_gui_test::KeepWindowShot(frame, wxString::Format(wxS("explorer-bar-%d"), wxDisplay(frame).GetGeometry().width));
    // Up, then Back.
    ClickTool(kCommandExplorerUp);
    EXPECT_TRUE(Shown(root)) << "Up did not show the parent folder";
    // Back needs the history entry that Up has just made, so the two clicks cannot change places.
    ClickTool(kCommandExplorerBack);
    EXPECT_TRUE(Shown(folder)) << "Back did not return";

    // Duplicate makes a copy of the selected icon.
    if (OnBar(kCommandDuplicate)) {
        // The folder starts with three icons, so one copy makes four.
        ASSERT_NO_FATAL_FAILURE(Select("a.svg"));
        ClickTool(kCommandDuplicate);
        EXPECT_TRUE(real_input::PumpUntil([&] { return SvgFilesOnDisk() == 4; })) << "Duplicate made no copy";
    }

    // New Folder, Rename and Group in Folder ask in their dialogs.
    for (const int id : {kCommandExplorerNewFolder, kCommandRename, kCommandExplorerGroupInFolder}) {
        // Puts the command's id into each failure message, as the three commands share the same
        // checks.
        SCOPED_TRACE(id);
        if (!OnBar(id))
            continue;
        // The icon is selected anew for each command, and the helper is created before the click
        // with an empty title list, so a title can only come from the dialog of this command.
        ASSERT_NO_FATAL_FAILURE(Select("b.svg"));
        CancelDialogs dialogs;
        ClickTool(id);
        EXPECT_TRUE(real_input::PumpUntil([&] { return !dialogs.titles.empty(); })) << "no dialog asked";
    }

    // Open takes the selected icon into the editor.
    ASSERT_NO_FATAL_FAILURE(Select("c.svg"));
    ClickTool(kCommandExplorerOpen);
    // The document may appear some time after the click, so the null check is part of the
    // condition that is polled. Only the file name is compared, not the whole path.
    EXPECT_TRUE(real_input::PumpUntil([&] {
        const qvSvgDocument* document = frame->ActiveDocument();
        return document && fs::path(document->GetFileName().utf8_string()).filename() == "c.svg";
    })) << "Open did not open the icon";
}

}  // namespace
