// The window's command table: every command reaches one handler (or says
// which part of the editor it waits for), update rules, the busy filter, the
// zoom commands and box, tool switching, the insertion gate and guard, and
// the recent-files pop-up, driven with real keys where a person would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "commands/history/CommandHistory.h"
#include "editor/actions/EditorActions.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/ZoomSteps.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/controllers/canvas/ZoomBoxController.h"
#include "editor/controllers/canvas/ZoomToolController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/RealInput.h"

namespace command_table_test {

namespace fs = std::filesystem;

// Drives a real main frame built on a small icon file and checks what its commands do to the
// tools, zoom, workspaces and status bar. The fixture writes the icon; a test then opens the
// frame, sends commands or keys, lets the event loop run with Settle or Pump, and compares the
// frame's state with a value noted beforehand. Waiting matters because refreshes, centring and
// menu work are deferred to the loop. Tests that need other start-up options build the frame
// themselves. The key-driven tests add a helper class on top and are skipped where no input tool
// is available.
const char kIcon[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"16\" viewBox=\"0 0 24 16\">"
                     "<rect id=\"a\" x=\"1\" y=\"1\" width=\"4\" height=\"4\"/>"
                     "<rect id=\"b\" x=\"8\" y=\"1\" width=\"4\" height=\"4\"/></svg>";

// Commands whose handlers come with later parts of the editor, by the part
// they wait for. A command listed here must not have a handler yet, and
// every command of the action table is either handled or listed.
const std::map<std::string, std::vector<std::pair<int, int>>>& WaitingCommands();

// Shared base for the tests here. SetUp just writes the icon file, so a test can still choose its
// own frame options before a window exists.
class CommandTableTest : public frame_test::MainFrameFixture {
protected:
    void SetUp() override { WriteIconFile("sw-command-table-", kIcon); }
    // Looks the element up again on each call, so a reload of the document leaves no stale pointer
    // behind. An active document and a known id are needed: the result is used without a null
    // check by Serial.
    wxlunasvg::SVGElement* ById(const char* id)
    {
        return frame->ActiveDocument()->GetElementModel()->getElementById(id).element();
    }
    // The serial number is what SelectByOrdinals takes as an ordinal.
    int Serial(const char* id) { return static_cast<int>(ById(id)->serial()); }
};

// The map is a function-local static, built on the first call and shared afterwards, so the
// returned reference stays valid. Both ends of a range belong to it: {12025, 12028} covers four
// ids, and a single id is written as a range with equal ends.
const std::map<std::string, std::vector<std::pair<int, int>>>& WaitingCommands()
{
    static const std::map<std::string, std::vector<std::pair<int, int>>> waiting = {
        {"Icon Explorer browser and batch commands",
         {{12023, 12023}, {12025, 12028}}},
        {"Start-up open", {{6124, 6124}}},
    };
    return waiting;
}

// Searches the ranges in turn and stops at the first hit. The name of the part is written only on
// a hit, so a caller's string stays as it was when the answer is false. For example 12026 lies in
// {12025, 12028} and gives true, while 12024 falls between the two ranges and gives false.
bool IsWaiting(int id, std::string* part = nullptr)
{
    for (const auto& [name, ranges] : WaitingCommands())
        for (const auto& [first, last] : ranges)
            if (id >= first && id <= last) {
                // The pointer is optional: a caller that needs just the yes or no passes nothing.
                if (part)
                    *part = name;
                return true;
            }
    return false;
}

// Walks the action table and sorts each id by two questions, handled and waiting. Exactly one of
// them must be true, so giving a listed command its handler means taking it off the waiting list
// in the same change.
TEST_F(CommandTableTest, EveryCommandReachesAHandlerOrWaitsForItsPart)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    std::vector<int> unaccounted;
    for (const sw::EditorAction& action : sw::EditorActions()) {
        std::string part;
        const bool handled = frame->CommandDispatch().HasMenuHandler(action.id);
        const bool waiting = IsWaiting(action.id, &part);
        if (handled && waiting)
            ADD_FAILURE() << action.id << " is handled but still listed as waiting for " << part;
        // Ids with neither answer are collected, so one run reports the whole set in a single
        // message.
        if (!handled && !waiting)
            unaccounted.push_back(action.id);
    }
    // The lambda sits in the streamed message, which gtest evaluates only when the check fails.
    EXPECT_TRUE(unaccounted.empty()) << [&] {
        std::string ids;
        for (const int id : unaccounted)
            ids += std::to_string(id) + " ";
        return "commands with neither a handler nor a waiting part: " + ids;
    }();
    // The recent-file range is one entry of the table.
    EXPECT_EQ(sw::CommandDispatchController::FindCommandEntry(wxEVT_MENU, sw::kCommandRecentFileFirst),
              sw::CommandDispatchController::FindCommandEntry(wxEVT_MENU, sw::kCommandRecentFileLast));
}

// Counts bindings twice over: first those wxWidgets holds on the live frame, then the rows of the
// static table. A second binding of an id would otherwise go unnoticed, as wxWidgets accepts it
// and the later one is asked first.
TEST_F(CommandTableTest, NoIdIsBoundTwiceForOneKind)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    for (const wxEventType kind : {wxEventType(wxEVT_MENU), wxEventType(wxEVT_UPDATE_UI)}) {
        std::map<int, int> bindings;
        // The cookie holds the position of the walk through the handler's entries, so it starts at
        // zero again for each event kind.
        std::size_t cookie = 0;
        for (wxDynamicEventTableEntry* entry = frame->GetFirstDynamicEntry(cookie); entry;
             entry = frame->GetNextDynamicEntry(cookie)) {
            // Entries for any id are left out, because they belong to no single command and would
            // have no finite range to count.
            if (entry->m_eventType != kind || entry->m_id == wxID_ANY)
                continue;
            // wxWidgets stores wxID_ANY as the last id when a binding covers one id. It is
            // replaced by the id itself, so the loop below counts once; a range such as 5051 to
            // 5070 adds one to each of its twenty ids.
            const int last = entry->m_lastId == wxID_ANY ? entry->m_id : entry->m_lastId;
            for (int id = entry->m_id; id <= last; ++id)
                ++bindings[id];
        }
        for (const auto& [id, count] : bindings) {
            // The Explorer context menu's target check sits in front of Save,
            // Save As and Close and passes them on; it handles nothing. The
            // Explorer's Select All, Delete and Rename sit in front of the
            // editor's and pass them on whenever the Explorer is not shown or
            // a text field has the keyboard. Copy, Paste and Duplicate (and
            // their enabling) act on the Explorer's files in front of the
            // editor's and pass them on while the Explorer is not shown.
            const bool explorerFiles =
                id == sw::kCommandCopy || id == sw::kCommandPaste || id == sw::kCommandDuplicate;
            // Copy, Paste and Duplicate are expected twice for commands and for updates alike. The
            // others in this list are expected twice for commands but once for updates, so a new
            // forwarding handler must be added under the right kind.
            const bool contextCheck = explorerFiles ||
                                      (kind == wxEVT_MENU && ((id >= sw::kCommandSave && id <= sw::kCommandClose) ||
                                                              id == sw::kCommandSelectAll || id == sw::kCommandClear ||
                                                              id == sw::kCommandRename));
            EXPECT_EQ(count, contextCheck ? 2 : 1) << "id " << id << " bound " << count << " times for "
                                << (kind == wxEVT_MENU ? "commands" : "updates");
        }
    }
    // The table itself keeps one row per id and kind.
    std::set<std::pair<wxEventType, int>> seen;
    // A set refuses a pair it already holds, so the second member of the insert result is false on
    // a duplicate row. A row for any id ends the inner loop before its first pass.
    for (const sw::CommandDispatchController::CommandEntry& entry : sw::CommandDispatchController::CommandTable())
        for (int id = entry.first; id <= entry.last && entry.first != wxID_ANY; ++id)
            EXPECT_TRUE(seen.insert({entry.kind, id}).second) << "id " << id;
}

TEST_F(CommandTableTest, RecentFileIdsOpenTheirEntries)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    // The folder lies beside the fixture's icon file and is removed at the end of the test.
    const fs::path folder = file.parent_path() / "sw-command-table-recent";
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (int i = 0; i < 20; ++i) {
        files.push_back(folder / ("icon" + std::to_string(i) + ".svg"));
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before a command tries to open it.
        std::ofstream(files.back()) << kIcon;
    }
    // The last noted file is entry 1 (5051), the first one entry 20 (5070).
    for (const fs::path& path : files)
        frame->Menus().NoteRecentFile(wxString::FromUTF8(path.string()));
    // Twenty entries are needed for the last id of the range to have a file behind it.
    ASSERT_EQ(frame->Menus().FileHistory().GetCount(), 20u);
    // Opening a file moves it to the top, so entry 1 is opened first.
    Command(sw::kCommandRecentFileFirst);
    // icon19 was noted last and is entry 1 already, so opening it leaves the order alone. Entry 20
    // is therefore still icon0 for the next command; opening them the other way round would push
    // icon0 to the top and shift the rest.
    EXPECT_EQ(frame->ActiveDocument()->GetFilePath().utf8_string(), files.back().string());
    Command(sw::kCommandRecentFileLast);
    EXPECT_EQ(frame->ActiveDocument()->GetFilePath().utf8_string(), files.front().string());
    fs::remove_all(folder);
}

TEST_F(CommandTableTest, DocumentCommandsWaitForADocumentAndTheWebLinksDoNot)
{
    // The frame is built here and not with OpenFrame, because the test needs a window that starts
    // without a document.
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->Show();
    Settle(20);
    ASSERT_EQ(frame->ActiveDocument(), nullptr);
    // The web links need no document; until their handlers come they stay
    // off like every command nothing handles.
    EXPECT_NE(sw::CommandDispatchController::FindCommandEntry(wxEVT_UPDATE_UI, sw::kCommandFindIcons), nullptr);
    // Comparing the enabled state with the presence of a handler keeps the check true both before
    // and after the handler is added.
    EXPECT_EQ(frame->CommandDispatch().HasMenuHandler(sw::kCommandFindIcons), Enabled(sw::kCommandFindIcons));
    EXPECT_EQ(frame->CommandDispatch().HasMenuHandler(sw::kCommandBuyIcons), Enabled(sw::kCommandBuyIcons));
    // Ids that must be off while there is no active document. The shorter list further down names
    // those checked as on once the file is open.
    const int needsDocument[] = {6001, 6002, 6003, 6004, 6005, 6006, 6008, 6009, 6010, 6011, 6043, 6048, 6050, 6056,
                                 6131};
    for (const int id : needsDocument)
        EXPECT_FALSE(Enabled(id)) << id;
    // Nothing to zoom: the box is off and fields 1 and 2 are empty.
    EXPECT_FALSE(frame->Tools().ZoomBox()->Box()->IsEnabled());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), wxString());
    // A fresh profile has no recent files: Ctrl+R is not offered.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              wxS(" Press Ctrl+N to create a new document - Ctrl+O to open a file."));

    ASSERT_TRUE(frame->Documents().OpenDocument(wxString::FromUTF8(file.string())));
    Settle(10);
    for (const int id : {6001, 6008, 6009, 6010, 6011, 6131})
        EXPECT_TRUE(Enabled(id)) << id;
    // The size comes from the width and height of kIcon, so changing the icon changes this text.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), wxS("Canvas: 24x16 px"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxS(" Ready - Press F1 for Help - F3 for Source Code"));
}

// Accelerators and the bridge send commands without an update pass: while a
// document operation runs, the filter refuses document edits itself.
TEST_F(CommandTableTest, BusyDocumentOperationRefusesEditsSilently)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    // Selecting and duplicating is there to give the history a step that the undo below could take
    // back.
    frame->GetCanvas()->SelectAll(false);
    Command(sw::kCommandDuplicate);
    frame->SetStatusText(wxS("before"), 0);
    const std::size_t steps = frame->Tools().History().UndoCount();
    ASSERT_GE(steps, 0u);
    {
        // The returned pointer is a scope token: the document operation counts as running while it
        // is held. The braces end it, and the checks after them rely on that.
        std::shared_ptr<void> busy = frame->Documents().ScopeDocumentOperation();
        // The event goes straight to the dispatcher, so no menu or update pass can stop it first
        // and the filter has to.
        wxCommandEvent undo(wxEVT_MENU, sw::kCommandUndo);
        frame->CommandDispatch().ProcessSafely(undo);
        Settle(3);
        EXPECT_EQ(frame->Tools().History().UndoCount(), steps);
        EXPECT_FALSE(Enabled(sw::kCommandUndo));
        EXPECT_FALSE(frame->Tools().CanInsertIntoEditor());
        // The refusal is silent: the text put there before the operation must still stand.
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxS("before"));
    }
    if (steps > 0) {
        // The same command works once the token is gone, which shows that the running operation
        // was the reason for the refusal. One undo takes the count down by one.
        wxCommandEvent undo(wxEVT_MENU, sw::kCommandUndo);
        frame->CommandDispatch().ProcessSafely(undo);
        Settle(3);
        EXPECT_EQ(frame->Tools().History().UndoCount(), steps - 1);
    }
    EXPECT_TRUE(frame->Tools().CanInsertIntoEditor());
}

TEST_F(CommandTableTest, StylesRefreshRequestsCoalesce)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    // Opening the frame may already have run refreshes, so the test compares with a starting count
    // and not with zero.
    const int before = frame->Tools().StylesAvailabilityRefreshCount();
    // Three requests arrive before the event loop runs again, so they share one refresh.
    frame->Tools().QueueStylesAvailabilityRefresh();
    frame->Tools().QueueStylesAvailabilityRefresh();
    frame->Tools().QueueStylesAvailabilityRefresh();
    Settle(5);
    EXPECT_EQ(frame->Tools().StylesAvailabilityRefreshCount(), before + 1);
    // A request made after that refresh has run must start a new one, so the pending mark may not
    // stay set.
    frame->Tools().QueueStylesAvailabilityRefresh();
    Settle(5);
    EXPECT_EQ(frame->Tools().StylesAvailabilityRefreshCount(), before + 2);
}

TEST_F(CommandTableTest, ZoomStepsAtTheEndsAndTheUsersZoomWins)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    // A reference to the live state, so the test can plant a pending set-up and see the commands
    // change it. A generation other than 0 stands for a waiting set-up, and 0 for none; 7 is just
    // a recognisable value.
    auto& state = *frame->Workspaces().State();
    frame->Tools().Zoom().SetCanvasZoom(2000.f);
    // Taken after the zoom is set and before the command, so that a difference can come only from
    // the refused step.
    const std::uint64_t counter = state.transitionCounter;
    state.generation = 7;
    Command(sw::kCommandZoomIn);
    EXPECT_EQ(frame->GetCanvas()->GetZoom(), 2000.f);
    EXPECT_EQ(state.transitionCounter, counter);
    EXPECT_EQ(state.generation, 7u) << "a refused step leaves the pending set-up alone";
    frame->Tools().Zoom().SetCanvasZoom(1.f);
    // The mark is planted again after SetCanvasZoom, so the check does not depend on what setting
    // the zoom did to it.
    state.generation = 7;
    Command(sw::kCommandZoomOut);
    EXPECT_EQ(frame->GetCanvas()->GetZoom(), 1.f);
    EXPECT_EQ(state.generation, 7u);

    // A step taken while a viewport set-up waits cancels that set-up.
    Command(sw::kCommandZoomIn);
    EXPECT_EQ(frame->GetCanvas()->GetZoom(), 2.f);
    EXPECT_EQ(state.generation, 0u);
    EXPECT_NE(state.transitionCounter, counter);

    // The applied factor and the step Zoom In goes on from.
    frame->Tools().Zoom().SetCanvasZoom(2.6f);
    // The current step is the nearest one, and a tie goes down. 2.6 is 0.4 away from 3 and 0.6
    // from 2, so it gives 3; 2.5 is equally far from both and gives 2.
    EXPECT_EQ(sw::ZoomSteps()[static_cast<std::size_t>(sw::CurrentZoomStep())], 3.f);
    frame->Tools().Zoom().SetCanvasZoom(2.5f);
    EXPECT_EQ(frame->GetCanvas()->GetZoom(), 2.5f);
    EXPECT_EQ(sw::ZoomSteps()[static_cast<std::size_t>(sw::CurrentZoomStep())], 2.f);
    // The box shows the applied factor and not the step: 2.5 times 100 gives 250%.
    EXPECT_EQ(frame->Tools().ZoomBox()->Box()->GetValue(), wxS("250%"));
}

TEST_F(CommandTableTest, ZoomToolRemembersTheFirstToolAndLeavingThePathEditorCancelsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    Command(sw::kToolEllipse);
    Command(sw::kToolZoom);
    // The second Zoom command comes while the zoom tool is active. It must not record the zoom
    // tool as the previous one, or restoring would lead nowhere.
    Command(sw::kToolZoom);
    EXPECT_EQ(frame->Tools().Zoom().PreviousToolId(), sw::kToolEllipse);
    frame->Tools().Zoom().RestorePreviousTool();
    Settle(3);
    EXPECT_EQ(frame->Tools().ActiveToolId(), sw::kToolEllipse);

    // The palette follows the active tool.
    wxAuiToolBar* palette = frame->ToolPalette().Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->GetToolToggled(sw::kToolEllipse));
    EXPECT_FALSE(palette->GetToolToggled(sw::kToolSelection));

    // Without a recorded tool the Selection tool comes back.
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(file.string());
    // A new frame has recorded no tool, which reads as 0. The pointer is local to the test, so the
    // test closes this window itself.
    auto* second = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    second->Show();
    Settle(20);
    EXPECT_EQ(second->Tools().Zoom().PreviousToolId(), 0);
    second->Tools().Zoom().RestorePreviousTool();
    Settle(3);
    EXPECT_EQ(second->Tools().ActiveToolId(), sw::kToolSelection);
    frame_test::DestroyUnasked(second);
    Settle(3);
}

TEST_F(CommandTableTest, TwoQuickResizesCentreOnce)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    // The command is a toggle, so it is sent only when centring is off; sending it blindly could
    // switch centring off.
    if (!frame->Tools().Zoom().IsAutoCenterOn())
        Command(sw::kCommandAutoCenter);
    ASSERT_TRUE(frame->Tools().Zoom().IsAutoCenterOn());
    const int before = frame->Tools().Zoom().AutoCentersRun();
    // Both requests come before the loop runs, so the first deferred call serves them together.
    frame->Tools().Zoom().ScheduleAutoCenterAfterLayout();
    frame->Tools().Zoom().ScheduleAutoCenterAfterLayout();
    Settle(10);
    EXPECT_EQ(frame->Tools().Zoom().AutoCentersRun(), before + 1);

    // A zoom between the resize and the deferred call keeps the user's zoom.
    frame->Tools().Zoom().ScheduleAutoCenterAfterLayout();
    // Setting the zoom drops the request that is still waiting: the run count does not move and 7
    // stays.
    frame->Tools().Zoom().SetCanvasZoom(7.f);
    Settle(10);
    EXPECT_EQ(frame->Tools().Zoom().AutoCentersRun(), before + 1);
    EXPECT_EQ(frame->GetCanvas()->GetZoom(), 7.f);
    Command(sw::kCommandAutoCenter);
    EXPECT_FALSE(frame->Tools().Zoom().IsAutoCenterOn());
}

// Replaces the dialog and the refusal message with callbacks, so the whole loop of asking,
// refusing and asking again runs without a person.
TEST_F(CommandTableTest, SetZoomLevelAsksAgainUntilTheTextIsAZoom)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    std::vector<wxString> shown;
    int refusals = 0;
    std::vector<wxString> typed = {wxS("abc"), wxS("400%")};
    // The text goes in as the proposed value and comes out as the typed one. The number of calls
    // so far picks the answer, so typed must hold one answer for each expected round. Here round
    // one shows 200% and returns abc, which is refused; round two shows abc and returns 400%,
    // which sets the zoom to 4.
    frame->Tools().Zoom().SetZoomDialogRunner([&](wxWindow*, wxString& text) {
        shown.push_back(text);
        text = typed[shown.size() - 1];
        return wxID_OK;
    });
    frame->Tools().Zoom().SetRefusalNotice([&](wxWindow*) { ++refusals; });
    frame->Tools().Zoom().SetCanvasZoom(2.f);
    Command(sw::kCommandSetZoomLevel);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], wxS("200%"));
    EXPECT_EQ(shown[1], wxS("abc")) << "the dialog comes back with the rejected text";
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(frame->GetCanvas()->GetZoom(), 4.f);

    // Cancel changes nothing.
    shown.clear();
    frame->Tools().Zoom().SetZoomDialogRunner([&](wxWindow*, wxString& text) {
        shown.push_back(text);
        // The callback changes the text and still cancels, so 800% must be ignored because of the
        // return code.
        text = wxS("800%");
        return wxID_CANCEL;
    });
    Command(sw::kCommandSetZoomLevel);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(frame->GetCanvas()->GetZoom(), 4.f);
}

// The gate answers whether insertion is possible now; the guard is a callable captured at one
// moment that later answers whether that moment's editor state still holds.
TEST_F(CommandTableTest, InsertionGuardAndOrdinals)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    ASSERT_TRUE(frame->Tools().CanInsertIntoEditor());
    EXPECT_TRUE(Enabled(sw::kToolText));

    // An ordinary edit keeps the guard.
    std::function<bool()> guard = frame->Tools().CaptureEditorInsertionGuard();
    ASSERT_TRUE(guard);
    frame->GetCanvas()->SelectAll(false);
    Command(sw::kCommandDuplicate);
    EXPECT_TRUE(guard());

    // A trip to the Explorer and back does not.
    frame->Workspaces().SwitchToExplorer();
    Settle(5);
    EXPECT_FALSE(frame->Tools().CanInsertIntoEditor());
    // While the gate is closed there is nothing to guard, so the returned function is empty.
    EXPECT_FALSE(frame->Tools().CaptureEditorInsertionGuard());
    frame->Workspaces().SwitchToEditor();
    Settle(5);
    // The old guard stays false even though the editor is shown again, so code that held it across
    // the trip must capture a new one.
    EXPECT_FALSE(guard());

    Settle(5);
    wxString message;
    EXPECT_TRUE(frame->Layers().SelectByOrdinals({Serial("a")}, &message));
    ASSERT_EQ(frame->Layers().Selection().size(), 1u);
    // One unknown ordinal refuses the whole request: b exists but is not selected, and the message
    // names just the missing number.
    EXPECT_FALSE(frame->Layers().SelectByOrdinals({Serial("b"), 999999}, &message));
    EXPECT_EQ(message, wxS("Ordinal(s) not found: 999999"));
    ASSERT_EQ(frame->Layers().Selection().size(), 1u) << "the selection stays";
    EXPECT_EQ(frame->Layers().Selection()[0], ById("a"));
    // An empty list is a valid request that clears the selection, not an error.
    EXPECT_TRUE(frame->Layers().SelectByOrdinals({}, &message));
    EXPECT_TRUE(frame->Layers().Selection().empty());

    // Nor does a reload of the document.
    guard = frame->Tools().CaptureEditorInsertionGuard();
    ASSERT_TRUE(guard);
    ASSERT_TRUE(frame->GetCanvas()->LoadSvgText(wxString::FromUTF8(kIcon), wxString::FromUTF8(file.string())));
    EXPECT_FALSE(guard());
}

TEST_F(CommandTableTest, AModalDialogTurnsInsertionOff)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    wxDialog dialog(frame, wxID_ANY, wxS("modal"));
    bool checked = false;
    // Queued before ShowModal, the checks run inside the dialog's own event loop. They must also
    // end the dialog, or ShowModal would not return.
    dialog.CallAfter([&] {
        EXPECT_FALSE(frame->Tools().CanInsertIntoEditor());
        EXPECT_FALSE(Enabled(sw::kToolText));
        EXPECT_FALSE(Enabled(sw::kCommandElementLibrary));
        EXPECT_FALSE(Enabled(sw::kCommandAddFromLibrary));
        checked = true;
        dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    // Shows that the queued checks ran, as a dialog closed some other way would skip them.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(frame->Tools().CanInsertIntoEditor());
}

// Real keys: Num +, Num -, Alt+C, Num * and the zoom box with Enter and
// Escape, light and dark.
class ZoomKeysTest : public CommandTableTest {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before the icon file is written, and gtest then leaves out
        // the test body.
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        CommandTableTest::SetUp();
    }
    // Opens the window in the chosen appearance and gives the canvas the keyboard, since real keys
    // go to whatever has the focus. It uses fatal asserts, which end only this function, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void OpenWith(bool dark)
    {
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        options.darkAppearance = dark;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Show();
        Settle(30);
        ASSERT_NE(frame->ActiveDocument(), nullptr);
        ASSERT_TRUE(real_input::Activate(frame));
        frame->GetCanvas()->SetFocus();
        real_input::Pump(100);
    }
    void TypeIntoZoomBox(const std::string& text, const std::string& finish)
    {
        qvThemedComboBox* box = frame->Tools().ZoomBox()->Box();
        // xdotool's synchronous move waits for the pointer to move: it must
        // not be on the box already.
        real_input::MoveTo(frame->GetCanvas(), wxPoint(40, 40));
        real_input::Click(box, wxPoint(box->GetClientSize().GetWidth() / 3, box->GetClientSize().GetHeight() / 2));
        // Selects the old text so that typing replaces it and does not add to it.
        real_input::Key("ctrl+a");
        real_input::Type(text);
        real_input::Key(finish);
    }
};

TEST_F(ZoomKeysTest, KeypadAndZoomBoxLightAndDark)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_NO_FATAL_FAILURE(OpenWith(dark));
        // Starts in the middle of the range, where a step is possible both up and down.
        frame->Tools().Zoom().SetCanvasZoom(4.f);
        const float start = frame->GetCanvas()->GetZoom();
        real_input::Key("KP_Add");
        // Real keys arrive through the display some time later, so the result is polled for and
        // not read at once.
        EXPECT_TRUE(real_input::PumpUntil([&] { return frame->GetCanvas()->GetZoom() > start; })) << "Num +";
        const float larger = frame->GetCanvas()->GetZoom();
        real_input::Key("KP_Subtract");
        EXPECT_TRUE(real_input::PumpUntil([&] { return frame->GetCanvas()->GetZoom() < larger; })) << "Num -";

        // 1 is the lowest zoom, so a fit that enlarges the small icon is visible as a larger
        // value.
        frame->Tools().Zoom().SetCanvasZoom(1.f);
        real_input::Key("alt+c");
        EXPECT_TRUE(real_input::PumpUntil([&] { return frame->GetCanvas()->GetZoom() > 1.f; })) << "Alt+C fits";

        int asked = 0;
        frame->Tools().Zoom().SetZoomDialogRunner([&](wxWindow*, wxString&) {
            ++asked;
            return wxID_CANCEL;
        });
        frame->GetCanvas()->SetFocus();
        real_input::Key("KP_Multiply");
        EXPECT_TRUE(real_input::PumpUntil([&] { return asked == 1; })) << "Num *";

        TypeIntoZoomBox("250", "Return");
        // The box accepts a number without the percent sign. 2.5 has an exact float value, so
        // comparing for equality is sound here.
        EXPECT_TRUE(real_input::PumpUntil([&] { return frame->GetCanvas()->GetZoom() == 2.5f; }))
            << "zoom " << frame->GetCanvas()->GetZoom();
        EXPECT_EQ(frame->Tools().ZoomBox()->Box()->GetValue(), wxS("250%"));
        wx_gui_test::KeepWindowShot(frame, dark ? wxS("zoom_box_dark") : wxS("zoom_box_light"));

        // Escape drops the typed text: the box goes back to the applied zoom and the canvas does
        // not move.
        TypeIntoZoomBox("123", "Escape");
        EXPECT_EQ(frame->Tools().ZoomBox()->Box()->GetValue(), wxS("250%"));
        EXPECT_EQ(frame->GetCanvas()->GetZoom(), 2.5f);

        TypeIntoZoomBox("abc", "Return");
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxS(" Invalid zoom value"));
        EXPECT_EQ(frame->Tools().ZoomBox()->Box()->GetValue(), wxS("250%"));

        frame_test::DestroyUnasked(frame);
        // Cleared so that nothing later uses the destroyed window; the next pass opens a new one.
        frame = nullptr;
        Settle(10);
    }
}

TEST_F(ZoomKeysTest, ZoomBoxAtOneAndAHalf)
{
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(file.string());
    // 144 is one and a half times the usual 96 pixels per inch.
    options.screenPpi = 144;
    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->SetSize(1400, 900);
    frame->Show();
    Settle(30);
    const wxSize box = frame->Tools().ZoomBox()->Box()->GetSize();
    EXPECT_LE(box.GetWidth(), 123);
    wxRect field;
    ASSERT_TRUE(frame->GetStatusBar()->GetFieldRect(2, field));
    // The height is checked only when the status bar field has room for it.
    if (field.height >= 27) {
        EXPECT_GE(box.GetHeight(), 26);
    }
    frame_test::DestroyUnasked(frame);
    frame = nullptr;
    Settle(10);
}

TEST_F(ZoomKeysTest, CtrlRThenEnterOpensTheFirstRecentFile)
{
    ASSERT_NO_FATAL_FAILURE(OpenWith(false));
    const fs::path folder = file.parent_path() / "sw-command-table-popup";
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (const char* name : {"alpha.svg", "beta.svg", "gamma.svg"}) {
        files.push_back(folder / name);
        std::ofstream(files.back()) << kIcon;
        // Noted in this order, gamma.svg ends up as the first entry, which is why the last path is
        // the one expected to open.
        frame->Menus().NoteRecentFile(wxString::FromUTF8(files.back().string()));
    }
    // While the pop-up's own loop runs: a picture, then Enter on the entry
    // that came highlighted.
    bool pictured = false;
    auto opened = [&](wxMenuEvent& event) {
        // Lets other handlers of the menu event run as well.
        event.Skip();
        if (pictured)
            return;
        pictured = true;
        // The event comes while the menu is opening, so the picture and the key are put off until
        // the pop-up's loop is running.
        frame->CallAfter([&] {
            real_input::Pump(300);
            wx_gui_test::KeepWindowShot(frame, wxS("recent_files_popup"));
            real_input::Key("Return");
        });
    };
    frame->Bind(wxEVT_MENU_OPEN, opened);
    frame->GetCanvas()->SetFocus();
    real_input::Key("ctrl+r");
    EXPECT_TRUE(real_input::PumpUntil([&] {
        // The document is checked for null first, because the condition is polled while one file
        // gives way to another.
        return frame->ActiveDocument() &&
               frame->ActiveDocument()->GetFilePath() == wxString::FromUTF8(files.back().string());
    })) << "Enter opened " << (frame->ActiveDocument() ? frame->ActiveDocument()->GetFilePath().utf8_string() : "");
    EXPECT_TRUE(pictured);
    // The handler refers to locals of this test and must go before they do. Unbind finds a functor
    // by its identity, so it needs the same named object that was bound.
    frame->Unbind(wxEVT_MENU_OPEN, opened);
    fs::remove_all(folder);
}

}  // namespace command_table_test
