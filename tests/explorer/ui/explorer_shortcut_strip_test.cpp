// The folder and drive shortcut strip of the Explorer page in a real main
// window: when the folder row leaves it less width than it needs it scrolls
// in its viewport with the real wheel and follows the keyboard along its
// buttons; a real drag of an icon lights up the shortcut that would take it;
// rebuilding one kind of shortcut leaves the other's buttons alone; the
// arithmetic behind it as a table.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/ui/IconExplorerDriveShortcutViewport.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "explorer_ui_wx_app.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/ActiveEventLoop.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace explorer_shortcut_strip_test {

namespace fs = std::filesystem;

TEST(ShortcutStripArithmetic, WheelStepsFocusScrollsAndClamping)
{
    // Strip 500 wide in a viewport of 200: offsets run 0..300; one step 54.
    const struct {
        int offset, rotation, delta;
        std::optional<int> after;
        const char* what;
    } wheel[] = {
        {100, -120, 120, 154, "one notch towards the user reveals the right"},
        {100, 120, 120, 46, "one notch away reveals the left"},
        {100, -30, 120, 154, "a high-resolution step still moves a whole step"},
        {100, 30, 120, 46, "the same away from the user"},
        {100, -360, 120, 262, "three notches at once"},
        {280, -120, 120, 300, "never past the right end"},
        {20, 120, 120, 0, "never past the left end"},
        {100, -120, 0, 154, "no delta counts as one step"},
        {100, 0, 120, std::nullopt, "no rotation is not the strip's"},
    };
    for (const auto& c : wheel)
        EXPECT_EQ(sw::ShortcutOffsetAfterWheel(c.offset, c.rotation, c.delta, 54, 500, 200), c.after) << c.what;

    const struct {
        int x, w, offset, after;
        const char* what;
    } focus[] = {
        {50, 60, 100, 50, "a button left of the view scrolls to its left edge"},
        {120, 60, 100, 100, "a button in view stays where it is"},
        {280, 60, 100, 140, "a button right of the view scrolls to its right edge"},
        {460, 40, 0, 300, "the last button shows the strip's end"},
    };
    for (const auto& c : focus)
        EXPECT_EQ(sw::ShortcutOffsetShowing(c.x, c.w, c.offset, 500, 200), c.after) << c.what;

    EXPECT_EQ(sw::ClampShortcutOffset(-5, 500, 200), 0);
    EXPECT_EQ(sw::ClampShortcutOffset(400, 500, 200), 300);
    EXPECT_EQ(sw::ClampShortcutOffset(30, 150, 200), 0) << "a strip that fits never scrolls";
}

class ShortcutStripTest : public ::testing::Test {
protected:
    fs::path root;
    sw::MainFrame* frame = nullptr;
    std::unique_ptr<wxFileConfig> store;
    // The folder watch registers with the active event loop.
    std::optional<wx_gui_test::ActiveEventLoop> activeLoop;

    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        activeLoop.emplace();
        std::string pattern = (fs::temp_directory_path() / "sws.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "shown");
        std::ofstream(root / "shown" / "square.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
               "<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" fill=\"#2a7ae2\"/></svg>";
        store = std::make_unique<wxFileConfig>(wxS("Shapewright"), wxS("Quorvel"),
                                               wxString::FromUTF8((root / "settings.conf").string()), wxString(),
                                               wxCONFIG_USE_LOCAL_FILE);
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        options.settingsStore = store.get();
        options.startInExplorer = true;
        options.explorerFolder = wxString::FromUTF8((root / "shown").string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(wxRect(0, 0, 1260, 800));
        frame->Show();
        ASSERT_TRUE(real_input::Activate(frame));
        real_input::Drain();
        ASSERT_TRUE(real_input::PumpUntil(
            [&] { return frame->Explorer().Presentation().scanSettled && !frame->Explorer().HasPendingNavigation(); },
            15000));
    }
    void TearDown() override
    {
        if (frame) {
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
            frame->Destroy();
            real_input::PumpUntil([] { return wxTopLevelWindows.empty(); }, 5000);
        }
        store.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
        activeLoop.reset();
    }
    sw::IconExplorerPage& Page() { return *frame->Workspaces().ExplorerPage(); }
    int Focused()
    {
        const std::vector<wxButton*>& buttons = Page().ShortcutButtons();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (wxWindow::FindFocus() == buttons[i])
                return static_cast<int>(i);
        return -1;
    }
    int Room() { return std::max(0, Page().ShortcutStrip()->GetSize().x - Page().ShortcutViewport()->GetClientSize().x); }
    // The button lies whole inside the viewport at the strip's offset.
    bool WholeInView(int index)
    {
        const wxRect place = Page().ShortcutButtons()[static_cast<std::size_t>(index)]->GetRect();
        const int offset = Page().ShortcutOffset();
        return place.x >= offset && place.GetRight() < offset + Page().ShortcutViewport()->GetClientSize().x &&
               Page().ShortcutStrip()->GetPosition().x == -offset;
    }
    void PressWaitingForFocus(const char* key, int index)
    {
        real_input::Key(key);
        EXPECT_TRUE(real_input::PumpUntil([&] { return Focused() == index; })) << key << " focused " << Focused();
    }
    void Wheel(const char* button, int expected)
    {
        real_input::Run({"xdotool", "click", button});
        real_input::Drain();
        EXPECT_TRUE(real_input::PumpUntil([&] { return Page().ShortcutOffset() == expected; }))
            << "wheel " << button << ": offset " << Page().ShortcutOffset() << ", expected " << expected;
    }
};

TEST_F(ShortcutStripTest, AStripWiderThanItsRoomScrollsByWheelAndFollowsTheKeys)
{
    std::vector<sw::IconExplorerFolderShortcut> folders;
    for (int i = 1; i <= 14; ++i) {
        const fs::path folder = root / ("place-" + std::to_string(i));
        fs::create_directories(folder);
        folders.push_back({wxString::Format(wxS("Place %02d"), i), folder, sw::MakeExplorerPathKey(folder.string())});
    }
    std::vector<sw::IconExplorerDriveShortcut> drives(2);
    drives[0].root = "/mnt/first";
    drives[0].key = sw::MakeExplorerPathKey(drives[0].root);
    drives[1].root = "/mnt/second";
    drives[1].key = sw::MakeExplorerPathKey(drives[1].root);
    drives[1].label = "Backup";
    Page().SetFolderShortcuts(folders);
    Page().SetDriveShortcuts(drives);
    real_input::Drain();

    sw::IconExplorerPage& page = Page();
    const std::vector<wxButton*> buttons = page.ShortcutButtons();
    ASSERT_EQ(buttons.size(), 16u);
    EXPECT_EQ(buttons[14]->GetLabel(), wxS("first"));
    EXPECT_EQ(buttons[15]->GetToolTipText(), wxS("Backup (second)"));
    ASSERT_TRUE(page.ShortcutViewport()->IsShown());
    EXPECT_EQ(page.ShortcutViewport()->GetName(), wxS("panel"));
    const int viewport = page.ShortcutViewport()->GetClientSize().x;
    EXPECT_GT(viewport, 0);
    ASSERT_GT(page.ShortcutStrip()->GetSize().x, viewport) << "the strip is wider than its room";
    EXPECT_GE(page.FolderBox()->GetParent()->GetSize().x, page.FromDIP(160)) << "the folder box keeps its minimum";
    // The row ends inside the page, its margin kept: the strip's last
    // button is cut by the strip's room, never by the window's edge.
    EXPECT_LE(page.ShortcutViewport()->GetScreenRect().GetRight(),
              page.ClientToScreen(wxPoint(page.GetClientSize().x - page.FromDIP(10), 0)).x)
        << "the shortcut strip reaches past the page";
    EXPECT_EQ(page.ShortcutOffset(), 0);
    wx_gui_test::KeepWindowShot(frame, wxS("shortcut-strip-start"));

    // The keyboard: End, Home, and Right across the folder buttons into the
    // drives; the focused button is always whole in view.
    buttons[0]->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Focused() == 0; }));
    PressWaitingForFocus("End", 15);
    EXPECT_EQ(page.ShortcutOffset(), Room()) << "the last button shows the strip's end";
    EXPECT_TRUE(WholeInView(15));
    EXPECT_EQ(page.LastFocusedShortcutKey(), drives[1].key);
    wx_gui_test::KeepWindowShot(frame, wxS("shortcut-strip-end"));
    PressWaitingForFocus("Home", 0);
    // The first button's left edge: the 2 DIP before it stay out of view.
    EXPECT_EQ(page.ShortcutOffset(), buttons[0]->GetPosition().x);
    EXPECT_TRUE(WholeInView(0));
    for (int i = 1; i <= 14; ++i) {
        PressWaitingForFocus("Right", i);
        EXPECT_TRUE(WholeInView(i)) << i;
    }
    EXPECT_EQ(page.LastFocusedShortcutKey(), drives[0].key) << "Right on the last folder goes to the first drive";
    PressWaitingForFocus("Left", 13);
    EXPECT_TRUE(WholeInView(13));
    PressWaitingForFocus("End", 15);
    const int atEnd = page.ShortcutOffset();
    // Right on the last button passes on: the strip does not move, and the
    // toolkit's own arrow navigation may take the focus out of the row.
    real_input::Key("Right");
    EXPECT_NE(Focused(), 14) << "Right on the last button moves nowhere along the strip";
    EXPECT_EQ(page.ShortcutOffset(), atEnd);

    // The real wheel over the strip: a notch moves three lines of 18 DIP,
    // and the strip stops at both ends.
    buttons[0]->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Focused() == 0; }));
    const int first = page.ShortcutOffset();
    const int step = 3 * page.FromDIP(18);
    // The toolkit places the moved strip's buttons at its next frame; the
    // pointer goes where the button is then.
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return buttons[1]->GetScreenPosition().x ==
               page.ShortcutViewport()->GetScreenPosition().x + buttons[1]->GetPosition().x - first;
    }));
    real_input::MoveTo(buttons[1], wxPoint(buttons[1]->GetSize().x / 2, buttons[1]->GetSize().y / 2));
    ASSERT_GT(Room(), first + 2 * step);
    Wheel("5", first + step);
    Wheel("5", first + 2 * step);
    wx_gui_test::KeepWindowShot(frame, wxS("shortcut-strip-wheel"));
    Wheel("4", first + step);
    Wheel("4", first);
    Wheel("4", 0);
    Wheel("4", 0);
    const int notches = Room() / step + 2;
    for (int i = 0; i < notches; ++i)
        real_input::Run({"xdotool", "click", "5"});
    real_input::Drain();
    EXPECT_TRUE(real_input::PumpUntil([&] { return page.ShortcutOffset() == Room(); })) << page.ShortcutOffset();

    // The same lists again change nothing: the buttons, the focus and the
    // offset stay.
    const int offset = page.ShortcutOffset();
    buttons[3]->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Focused() == 3; }));
    const int focusedOffset = page.ShortcutOffset();
    EXPECT_NE(focusedOffset, offset) << "focusing a button out of view scrolled to it";
    page.SetFolderShortcuts(folders);
    page.SetDriveShortcuts(drives);
    real_input::Drain();
    EXPECT_EQ(page.ShortcutButtons(), buttons);
    EXPECT_EQ(Focused(), 3);
    EXPECT_EQ(page.ShortcutOffset(), focusedOffset);

    // At the window's narrowest the strip keeps what is left over beside a
    // folder box of 160 DIP; a page too narrow to leave it any room hides
    // its viewport.
    frame->SetSize(wxSize(600, 800));
    ASSERT_TRUE(real_input::PumpUntil([&] { return page.GetSize().x < 700; }, 5000));
    EXPECT_GE(page.FolderBox()->GetParent()->GetSize().x, page.FromDIP(160));
    wx_gui_test::KeepWindowShot(frame, wxS("shortcut-strip-narrow"));
    page.SetSize(page.FromDIP(420), page.GetSize().y);
    EXPECT_FALSE(page.ShortcutViewport()->IsShown()) << "viewport " << page.ShortcutViewport()->GetSize().x;
    // No shortcut at all: hidden too.
    frame->SetSize(wxSize(1260, 800));
    page.SetFolderShortcuts({});
    page.SetDriveShortcuts({});
    real_input::Drain();
    EXPECT_FALSE(page.ShortcutViewport()->IsShown());
    EXPECT_TRUE(page.ShortcutButtons().empty());
}

// A drag of the real pointer through waypoints (screen points), run by a
// shell beside the window: the drag loop runs inside this thread's event
// handling, so the shell waits at each waypoint for a file that a timer of
// the window writes once that stop's condition holds (the first stop: the
// drag has started). The button is let go after the last stop.
class WaypointDrag {
public:
    struct Stop {
        wxPoint at;
        std::function<bool()> reached;
        std::function<void()> then;
    };
    WaypointDrag(const fs::path& folder, wxPoint from, std::vector<Stop> stops)
        : m_folder(folder), m_stops(std::move(stops))
    {
        std::ostringstream script;
        const auto move = [&](wxPoint p) { script << "xdotool mousemove " << p.x << ' ' << p.y << "; "; };
        move(from);
        script << "xdotool mousedown 1; ";
        for (int i = 1; i <= 4; ++i)
            move(from + wxPoint(4 * i, 4 * i));
        wxPoint last = from + wxPoint(16, 16);
        for (std::size_t i = 0; i < m_stops.size(); ++i) {
            fs::remove(Flag(i));
            for (int step = 1; step <= 6; ++step)
                move(last + wxPoint((m_stops[i].at.x - last.x) * step / 6, (m_stops[i].at.y - last.y) * step / 6));
            last = m_stops[i].at;
            // XDND hands on motion only as it comes: a one-pixel wiggle
            // keeps it coming until the window has seen the stop.
            script << "n=0; until [ -e '" << Flag(i).string()
                   << "' ] || [ $n -gt 200 ]; do n=$((n+1)); xdotool mousemove_relative -- 1 0; sleep 0.05; "
                      "xdotool mousemove_relative -- -1 0; done; ";
        }
        script << "xdotool mouseup 1; ";
        m_script = script.str();
    }
    // True when every stop was reached in turn.
    bool Run()
    {
        wxTimer watch;
        std::size_t next = 0;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (next < m_stops.size() && m_stops[next].reached()) {
                if (m_stops[next].then)
                    m_stops[next].then();
                std::ofstream(Flag(next)) << "1";
                ++next;
            }
        });
        watch.Start(30);
        const bool ran = real_input::RunWhilePumping(m_script, 40000);
        watch.Stop();
        real_input::Drain();
        return ran && next == m_stops.size();
    }

private:
    fs::path Flag(std::size_t i) const { return m_folder / ("drag-stop-" + std::to_string(i)); }
    fs::path m_folder;
    std::vector<Stop> m_stops;
    std::string m_script;
};

bool LooksLit(wxButton* button)
{
    return button->GetBackgroundColour() == wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
}
bool LooksEmphasized(wxButton* button)
{
    return button->GetFont().GetNumericWeight() == wxFONTWEIGHT_BOLD &&
           button->GetForegroundColour() == wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
}

TEST_F(ShortcutStripTest, ADraggedIconLightsUpTheShortcutThatTakesItAndDragNavigationEmphasizesIt)
{
    const fs::path target = root / "target";
    fs::create_directories(target);
    const fs::path gone = root / "gone";
    std::vector<sw::IconExplorerFolderShortcut> folders = {
        {wxS("Gone"), gone, sw::MakeExplorerPathKey(gone.string())},
        {wxS("Target"), target, sw::MakeExplorerPathKey(target.string())},
    };
    sw::IconExplorerPage& page = Page();
    page.SetFolderShortcuts(folders);
    page.SetDriveShortcuts({});
    real_input::Drain();
    ASSERT_EQ(page.ShortcutButtons().size(), 2u);
    wxButton* goneButton = page.ShortcutButtons()[0];
    wxButton* targetButton = page.ShortcutButtons()[1];
    ASSERT_TRUE(page.ShortcutViewport()->IsShown());
    ASSERT_TRUE(real_input::Activate(frame));
    // The toolkit places laid-out buttons at its next frame; the drag aims
    // at where they are then.
    const auto placed = [&](wxButton* button) {
        return button->GetScreenPosition().x == page.ShortcutViewport()->GetScreenPosition().x +
                                                    page.ShortcutStrip()->GetPosition().x + button->GetPosition().x;
    };
    ASSERT_TRUE(real_input::PumpUntil([&] {
        real_input::AwaitFrame(targetButton->GetScreenPosition());
        return placed(goneButton) && placed(targetButton);
    }));

    sw::IconExplorerThumbnailGrid* grid = page.Grid();
    std::optional<std::uint64_t> square;
    for (std::uint64_t i = 0; i < grid->Entries().size(); ++i)
        if (fs::path(grid->Entries()[i].id.path).filename() == "square.svg")
            square = i;
    ASSERT_TRUE(square);
    grid->EnsureVisible(*square);
    real_input::Drain();
    const wxRect cell = grid->CellRect(*square);
    const wxPoint tile = grid->ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 3));
    const auto centre = [](wxButton* button) {
        return button->GetScreenPosition() + wxPoint(button->GetSize().x / 2, button->GetSize().y / 2);
    };
    const auto status = [&] { return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText(0) : wxString(); };
    bool refusedPlain = false;
    bool armedLooks = false;
    bool disarmedLooks = false;
    WaypointDrag drag(
        root, tile,
        {
            {tile + wxPoint(24, 24), [&] { return grid->IsDragInProgress(); }, {}},
            // The feedback refuses a shortcut whose folder is gone: the
            // button stays plain.
            {centre(goneButton),
             [&] { return status().Contains(wxS("The drop folder is no longer available.")); },
             [&] {
                 refusedPlain = page.ShortcutDropHoverKey().empty() && !LooksLit(goneButton);
                 wx_gui_test::KeepWindowShot(frame, wxS("shortcut-drop-refused"));
             }},
            {centre(targetButton), [&] { return page.ShortcutDropHoverKey() == folders[1].key; },
             [&] {
                 EXPECT_TRUE(LooksLit(targetButton));
                 EXPECT_FALSE(LooksEmphasized(targetButton)) << "not armed yet";
                 EXPECT_FALSE(LooksLit(goneButton)) << "the button left behind is plain again";
                 wx_gui_test::KeepWindowShot(frame, wxS("shortcut-drop-hover"));
                 page.SetDragNavigationArmed(true);
                 armedLooks = LooksLit(targetButton) && LooksEmphasized(targetButton) &&
                              grid->IsDragNavigationArmed() && !LooksEmphasized(goneButton);
                 wx_gui_test::KeepWindowShot(frame, wxS("shortcut-drop-hover-armed"));
                 page.SetDragNavigationArmed(false);
                 disarmedLooks = LooksLit(targetButton) && !LooksEmphasized(targetButton) &&
                                 targetButton->GetFont().GetNumericWeight() == wxFONTWEIGHT_NORMAL &&
                                 !grid->IsDragNavigationArmed();
             }},
        });
    ASSERT_TRUE(drag.Run()) << "the drag did not reach every stop; status: " << status().utf8_string();
    EXPECT_TRUE(refusedPlain) << "a refused drag lit the button";
    EXPECT_TRUE(armedLooks) << "armed drag navigation shows the hovered shortcut bold in highlight text";
    EXPECT_TRUE(disarmedLooks) << "disarming puts the normal weight and colour back";
    // The drop ends the hover: the button is plain again and the icon landed.
    EXPECT_TRUE(real_input::PumpUntil([&] { return page.ShortcutDropHoverKey().empty() && !LooksLit(targetButton); }));
    EXPECT_TRUE(real_input::PumpUntil([&] { return fs::exists(target / "square.svg"); }, 5000));
}

TEST_F(ShortcutStripTest, RebuildingOneKindKeepsTheOtherKindsButtons)
{
    sw::IconExplorerPage& page = Page();
    const fs::path a = root / "a";
    const fs::path b = root / "b";
    const fs::path c = root / "c";
    for (const fs::path& folder : {a, b, c})
        fs::create_directories(folder);
    const auto shortcut = [](const wxString& label, const fs::path& path) {
        return sw::IconExplorerFolderShortcut{label, path, sw::MakeExplorerPathKey(path.string())};
    };
    std::vector<sw::IconExplorerDriveShortcut> drives(2);
    drives[0].root = "/mnt/one";
    drives[0].key = sw::MakeExplorerPathKey(drives[0].root);
    drives[1].root = "/mnt/two";
    drives[1].key = sw::MakeExplorerPathKey(drives[1].root);
    page.SetFolderShortcuts({shortcut(wxS("A"), a)});
    page.SetDriveShortcuts(drives);
    real_input::Drain();
    const std::vector<wxButton*> before = page.ShortcutButtons();
    ASSERT_EQ(before.size(), 3u);

    // More folder shortcuts: new folder buttons in front, the same drive
    // buttons behind them, in the strip's order too.
    page.SetFolderShortcuts({shortcut(wxS("B"), b), shortcut(wxS("C"), c)});
    real_input::Drain();
    const std::vector<wxButton*> folderRebuilt = page.ShortcutButtons();
    ASSERT_EQ(folderRebuilt.size(), 4u);
    EXPECT_EQ(folderRebuilt[0]->GetLabel(), wxS("B"));
    EXPECT_EQ(folderRebuilt[1]->GetLabel(), wxS("C"));
    EXPECT_EQ(folderRebuilt[2], before[1]) << "the drive buttons are the same objects";
    EXPECT_EQ(folderRebuilt[3], before[2]);
    const wxSizerItemList& items = page.ShortcutStrip()->GetSizer()->GetChildren();
    ASSERT_EQ(items.size(), 4u);
    std::size_t i = 0;
    for (const wxSizerItem* item : items)
        EXPECT_EQ(item->GetWindow(), folderRebuilt[i++]) << "sizer place " << i - 1;
    EXPECT_LT(folderRebuilt[1]->GetPosition().x, folderRebuilt[2]->GetPosition().x);

    // The keys step along the new order: Right on the last folder button
    // goes to the first drive, though that drive button was made when there
    // was one folder button.
    folderRebuilt[1]->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Focused() == 1; }));
    PressWaitingForFocus("Right", 2);
    PressWaitingForFocus("Right", 3);
    PressWaitingForFocus("Home", 0);

    // New drives: the folder buttons stay.
    drives.pop_back();
    page.SetDriveShortcuts(drives);
    real_input::Drain();
    const std::vector<wxButton*> driveRebuilt = page.ShortcutButtons();
    ASSERT_EQ(driveRebuilt.size(), 3u);
    EXPECT_EQ(driveRebuilt[0], folderRebuilt[0]);
    EXPECT_EQ(driveRebuilt[1], folderRebuilt[1]);
    EXPECT_EQ(driveRebuilt[2]->GetLabel(), wxS("one"));
    EXPECT_EQ(Focused(), 0) << "the focused folder button lived through the drives' rebuild";

    // A folder whose name is not UTF-8 shows its name with the byte marked,
    // not an empty tool tip.
    const fs::path odd = root / std::string("odd\xff");
    fs::create_directories(odd);
    page.SetFolderShortcuts({shortcut(wxS("Odd"), odd)});
    real_input::Drain();
    ASSERT_EQ(page.ShortcutButtons().size(), 2u);
    const wxString tip = page.ShortcutButtons()[0]->GetToolTipText();
    EXPECT_TRUE(tip.EndsWith(wxString(wxS("odd")) + wxUniChar(0xFFFD))) << tip.utf8_string();
    EXPECT_EQ(page.ShortcutButtons()[1], driveRebuilt[2]);
}

TEST_F(ShortcutStripTest, AFolderWhoseNameIsNotUtf8ShowsMarkedAndOpensByItsOwnBytes)
{
    const fs::path odd = root / std::string("odd\xff");
    fs::create_directories(odd);
    std::ofstream(odd / "dot.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";
    ASSERT_TRUE(frame->Explorer().OpenFolder(odd.string(), sw::ExplorerNavigationReason::Explicit, false));
    ASSERT_TRUE(real_input::PumpUntil(
        [&] {
            return frame->Explorer().Presentation().scanSettled && !frame->Explorer().HasPendingNavigation() &&
                   frame->Explorer().Presentation().folderPath == odd.string();
        },
        15000));
    sw::IconExplorerPage& page = Page();
    const wxString shown = page.FolderBox()->GetValue();
    EXPECT_TRUE(shown.EndsWith(wxString(wxS("odd")) + wxUniChar(0xFFFD))) << shown.utf8_string();
    // Enter on the box as shown hands on the folder's own bytes.
    std::optional<fs::path> chosen;
    page.SetFolderPathAction([&](const fs::path& path) { chosen = path; });
    page.FocusFolderBox();
    ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == page.FolderBox(); }));
    real_input::Key("End");
    real_input::Key("Return");
    ASSERT_TRUE(real_input::PumpUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(chosen->string(), odd.string());
}

}  // namespace explorer_shortcut_strip_test
