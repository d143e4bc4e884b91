// The Explorer page in a real main window, driven by real keys and mouse
// (xdotool): the first folder, the grid on a real icon set with its sizes
// and backgrounds, filter and empty states, folder navigation and its
// history, the Recent folders menu, changes made on disk while the folder
// is shown, opening icons and new windows, and what is remembered across
// runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/languages/InterfaceLanguages.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/explorer/ExplorerPreviewController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/dialogs/NewDocumentDialog.h"
#include "editor/frame/MainFrame.h"
#include "common/settings/Settings.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerFolderTransactions.h"
#include "explorer/ui/BatchRenameDialog.h"
#include "explorer/ui/ExplorerFavoritesMenu.h"
#include "explorer/ui/IconExplorerHistoryButton.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "explorer/ui/SmallExplorerDialogs.h"
#include "explorer_ui_test_support.h"
#include "explorer_ui_wx_app.h"
#include "ui/support/ModalDriver.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/ClipboardFiles.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvMessageBox.h"
#include "ui/support/ActiveEventLoop.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace explorer_window_test {

namespace fs = std::filesystem;

// The preview test reads this icon's declared size back as wxSize(24, 24), so changing the width
// or height here breaks that check. Other tests only need a file that yields a thumbnail and write
// the same text under many names.
const char* const kSquareSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" fill=\"#2a7ae2\"/></svg>";

// Message boxes answered at once and kept for the test to read.
class RecordingServices : public sw::GuiDocumentServices {
public:
    // Message first, caption second, in the order the boxes came. Nothing clears the list during a
    // test, so it also holds boxes from earlier steps and earlier windows; a test that expects no
    // box checks that it is empty.
    std::vector<std::pair<std::string, std::string>> boxes;
    // Answers wxOK whatever buttons were asked for and opens no window, so the caller goes on at
    // once without a modal loop. Questions that tests answer with a key or a click are
    // qvMessageBoxDialog windows instead and do not land here.
    int MessageBox(const wxString& message, long, const wxString& caption, const std::vector<wxString>&) override
    {
        boxes.emplace_back(message.utf8_string(), caption.utf8_string());
        return wxOK;
    }
};

// Replaces an existing file of that name. The parent folder has to exist already: a stream that
// fails to open is not reported. Empty text gives a file of 0 bytes, which the
// unreadable-thumbnail test relies on.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A missing file reads as an empty string, because the iterator over an unopened stream is at its
// end at once. Callers wait for the file to exist before they compare its text.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes one word for the shell out of a path, whatever characters it holds. For example it's
// becomes 'it'\''s', which the shell joins back into it's.
std::string Quoted(const fs::path& path)
{
    std::string text = "'";
    for (const char c : path.string()) {
        // Nothing can be escaped inside single quotes, so a quote in the path closes the quoted
        // part, adds an escaped quote and opens a new quoted part.
        if (c == '\'')
            text += "'\\''";
        else
            text += c;
    }
    return text + "'";
}

// Gives each test its own folder, message recorder and settings store, but opens no window: a test
// first writes the files and stored keys it needs and then calls OpenWindow, because the window
// reads them when it starts. One window is open at a time; a test that wants a second calls
// CloseWindow first, and the store carries over to the next window.
class ExplorerWindowTest : public ::testing::Test {
protected:
    // The batch dialogs remember what was last confirmed in them (the
    // rename's base name among it): each test starts from none.
    explorer_ui_test::ScratchBatchSettings batchSettings;
    // Holds the folders a test makes as well as settings.conf. It stays empty when SetUp skips the
    // test, and removing an empty path does nothing.
    fs::path root;
    // Borrowed: SetUp gives the object away to InstallDocumentServices and keeps this pointer for
    // reading the boxes. It must not be used once TearDown has installed null.
    RecordingServices* services = nullptr;
    // Null while no window is open, which is how CloseWindow knows that it has nothing to do. The
    // toolkit owns the object, so it goes through Destroy() and not through delete.
    sw::MainFrame* frame = nullptr;
    // The window gets this as a plain pointer, so the store has to outlive it. TearDown therefore
    // closes the window before it resets the store.
    std::unique_ptr<wxFileConfig> store;
    // The folder watch registers with the active event loop.
    std::optional<wx_gui_test::ActiveEventLoop> activeLoop;

    // The order matters: the event loop is active before any window can start a folder watch, and
    // the root exists before MakeStore builds the path of settings.conf from it.
    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        activeLoop.emplace();
        // A short name: several tests type paths under it key by key.
        std::string pattern = (fs::temp_directory_path() / "swx.XXXXXX").string();
        // mkdtemp writes the chosen letters over the X's in the string itself, so the pattern is
        // the real folder name only after the call has succeeded.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        auto owned = std::make_unique<RecordingServices>();
        // The pointer is taken before the move, since the unique_ptr is empty afterwards.
        services = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
        store = MakeStore();
    }
    // Google Test calls this even when SetUp skipped or failed, so each step has to cope with a
    // null frame, an empty store and an empty root. The window goes first, as it uses the
    // services, the store, the files and the event loop that are taken away after it.
    void TearDown() override
    {
        CloseWindow();
        swsvg::InstallDocumentServices(nullptr);
        store.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
        activeLoop.reset();
    }
    // Each call opens settings.conf anew through an object of its own. A second store sees only
    // what the first has flushed to disk, so a test calls Flush() before it rereads. The empty
    // global file name together with the local-file flag keeps the settings to this one file.
    std::unique_ptr<wxFileConfig> MakeStore()
    {
        return std::make_unique<wxFileConfig>(wxS("Shapewright"), wxS("Quorvel"),
                                              wxString::FromUTF8((root / "settings.conf").string()), wxString(),
                                              wxCONFIG_USE_LOCAL_FILE);
    }
    // An ASSERT in here leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. With an empty start folder the window
    // comes up in the Editor and no listing is awaited.
    void OpenWindow(const fs::path& startFolder = {}, bool dark = false)
    {
        sw::MainFrameOptions options;
        // With no document made at the start, ActiveDocument() is null until a test opens an icon.
        // Several tests wait for it to become non-null as the sign that a double click worked.
        options.newDocumentAtStartup = false;
        options.darkAppearance = dark;
        options.settingsStore = store.get();
        if (!startFolder.empty()) {
            options.startInExplorer = true;
            options.explorerFolder = wxString::FromUTF8(startFolder.string());
        }
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(wxRect(0, 0, 1260, 960));
        frame->Show();
        // Keys from xdotool go to the window that holds the keyboard, so the frame is activated
        // before a test types anything.
        real_input::Activate(frame);
        real_input::Drain();
        if (!startFolder.empty()) {
            ASSERT_TRUE(WaitListed(startFolder))
                << "the start-up folder did not open: shown \"" << Shown().folderPath << "\" state "
                << static_cast<int>(Shown().scanState) << " settled " << Shown().scanSettled << " current \""
                << Explorer().CurrentFolder() << "\" pending " << Explorer().HasPendingNavigation() << " boxes "
                << services->boxes.size() << (services->boxes.empty() ? "" : " " + services->boxes.front().first);
        }
    }
    // Does nothing without a window, so a test may call it itself and TearDown may call it again.
    void CloseWindow()
    {
        if (!frame)
            return;
        // A test that stopped half-way can leave a dialog in its modal loop above the frame. Such
        // dialogs are cancelled before the frame they belong to is destroyed.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        // Null when the test opened no icon. Otherwise the document no longer counts as changed
        // when its window goes, as it would after the NoteChange() of the new-icon test.
        if (qvSvgDocument* document = frame->ActiveDocument())
            document->MarkSaved();
        // Destroy() on a top-level window only queues it; the toolkit deletes it when events are
        // next handled. Events are therefore pumped until the list of top-level windows is empty,
        // for at most 5 seconds, so that a following OpenWindow does not start beside the old
        // window.
        frame->Destroy();
        frame = nullptr;
        real_input::PumpUntil([] { return wxTopLevelWindows.empty(); }, 5000);
    }
    // These accessors read through the frame and are valid only between OpenWindow and
    // CloseWindow. The page object exists even before the Explorer is first shown, when
    // HasContent() is still false.
    sw::IconExplorerPage& Page() { return *frame->Workspaces().ExplorerPage(); }
    sw::IconExplorerThumbnailGrid& Grid() { return *Page().Grid(); }
    sw::ExplorerController& Explorer() { return frame->Explorer(); }
    // Waits fetch this again at every poll instead of holding one reference while events run,
    // since a scan or a selection can change what is shown in between.
    const sw::IconExplorerPresentation& Shown() { return Explorer().Presentation(); }
    // The folder watch hears the Explorer's own changes too and has it look
    // at the folder again a moment later; a command that comes meanwhile is
    // refused (the Explorer is not idle). WatchLooks before a change, and
    // AwaitTheWatchsLook with that count once it is made, let the next step
    // start once the watch's look at the change has run.
    std::uint64_t WatchLooks() { return Shown().monitorDiagnostics.refreshesStarted; }
    bool AwaitTheWatchsLook(std::uint64_t before)
    {
        return real_input::PumpUntil([&] {
            const sw::IconExplorerPresentation& shown = Shown();
            // Without a watch there is no look to wait for, and a settled scan is enough. With
            // one, the count has to pass the earlier value: after 3 looks before the change, 3
            // keeps waiting and 4 ends the wait. A count taken after the change may already
            // include the look, and the wait would then run out.
            return shown.scanSettled && !Explorer().Model()->IsScanning() &&
                   (!shown.monitorDiagnostics.watching || shown.monitorDiagnostics.refreshesStarted > before);
        });
    }
    // Uses the Explorer's own key function, so a test's path compares equal to the keys in
    // entries, selections and stored lists without the test knowing their form.
    std::string Key(const fs::path& path) { return sw::MakeExplorerPathKey(path.string()); }

    // True once the folder is the one shown and nothing is left to come. A settled scan alone
    // could still be the folder shown before, so the pending navigation, the shown path and the
    // controller's current folder are checked with it.
    bool WaitListed(const fs::path& folder, int ms = 15000)
    {
        const std::string key = Key(folder);
        return real_input::PumpUntil(
            [&] {
                const sw::IconExplorerPresentation& shown = Shown();
                return shown.scanSettled && !Explorer().HasPendingNavigation() &&
                       sw::MakeExplorerPathKey(shown.folderPath) == key &&
                       Explorer().CurrentFolder() == shown.folderPath;
            },
            ms);
    }
    // Every entry on screen has its thumbnail, or its failure, and the grid
    // has painted since.
    bool WaitThumbnails(int ms = 15000)
    {
        return real_input::PumpUntil(
            [&] {
                // The layout is read again at each poll, so a new thumbnail size or a scroll
                // changes which entries have to be ready.
                const sw::IconExplorerThumbnailGridLayout layout = Grid().Layout();
                const sw::IconExplorerPresentation& shown = Shown();
                // The visible range runs from firstVisible up to, but not including, endVisible.
                // With nothing visible the loop is skipped and the wait succeeds at once.
                for (std::uint64_t i = layout.firstVisible; i < layout.endVisible; ++i) {
                    // Only SVG files are expected to have a thumbnail slot; waiting for one on a
                    // folder or the parent entry would run into the time limit.
                    if (shown.entries[i].kind != sw::IconExplorerEntryKind::SvgFile)
                        continue;
                    bool done = false;
                    // State 0 counts as not ready, and anything else ends the wait for this entry,
                    // state 2 for a failed thumbnail included. An entry with no slot yet also
                    // keeps the wait going.
                    for (const sw::IconExplorerThumbnailSlot& slot : shown.thumbnails)
                        if (slot.index == i && slot.state != 0)
                            done = true;
                    if (!done)
                        return false;
                }
                return true;
            },
            ms);
    }
    // The position counts all entries of the grid, folders and the parent entry too, and is what
    // CellRect and the thumbnail slots use. Empty when the name is not listed or is filtered out.
    // A position is good only for the current listing and should be looked up again after a
    // rename, a deletion or another folder.
    std::optional<std::uint64_t> PositionOfName(const std::string& name)
    {
        const std::vector<sw::IconExplorerEntry>& entries = Grid().Entries();
        for (std::uint64_t i = 0; i < entries.size(); ++i)
            if (entries[i].displayName == name)
                return i;
        return std::nullopt;
    }
    // Scrolls the entry into view and lets the grid settle before it reads the rectangle, since
    // scrolling moves the cells. The point is in the middle across but a third of the way down,
    // towards the picture and away from the caption below it: a cell at (100, 200) of 120 by 150
    // gives (160, 250).
    wxPoint CellCentre(std::uint64_t position)
    {
        Grid().EnsureVisible(position);
        real_input::Drain();
        const wxRect cell = Grid().CellRect(position);
        return wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 3);
    }
    // Both presses come from one xdotool call, 80 ms apart, so the toolkit joins them into a
    // double click. Two real_input clicks on one spot would not do, as those are held apart on
    // purpose.
    void DoubleClick(const wxWindow* window, const wxPoint& client)
    {
        real_input::MoveTo(window, client);
        real_input::Run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
        real_input::Drain();
    }
    void Shot(const wxString& name) { wx_gui_test::KeepWindowShot(frame, name); }
    // Both texts must match exactly, and the search covers the boxes since the start of the test,
    // not just the last. A message that the system's own words follow on a second line has to be
    // compared up to the line break instead.
    bool SawBox(const std::string& message, const std::string& caption)
    {
        for (const auto& box : services->boxes)
            if (box.first == message && box.second == caption)
                return true;
        return false;
    }
};

// F5 from the Editor is the first time the Explorer is shown here, with no folder stored. The
// expected folder lies in the account's documents folder and not under root, so the test removes
// it itself, before and after.
TEST_F(ExplorerWindowTest, FirstF5CreatesTheIconsFolderAndShowsItEmpty)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    const fs::path icons = fs::path(wxStandardPaths::Get().GetDocumentsDir().utf8_string()) / "Shapewright Icons";
    std::error_code ignored;
    // With an old copy out of the way, the folder found later can only have been made by the key
    // press.
    fs::remove_all(icons, ignored);
    real_input::Key("F5");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Workspaces().IsExplorerShown(); }));
    ASSERT_TRUE(WaitListed(icons));
    EXPECT_TRUE(fs::is_directory(icons));
    EXPECT_EQ(Page().FolderBox()->GetValue().utf8_string(), Shown().folderPath);
    EXPECT_EQ(Page().CountLabel()->GetLabel(), wxS("0 icons"));
    EXPECT_EQ(Grid().EmptyStateText(), wxS("No SVG files in this folder."));
    Shot(wxS("explorer-first-f5-empty"));
    fs::remove_all(icons, ignored);
}

// Goes through 3 sizes and 4 backgrounds in a light and a dark window, 24 shots in all. The count
// of 182 belongs to the installed icon theme that is copied here, so another release of that theme
// can change it.
TEST_F(ExplorerWindowTest, IconSetAtEverySizeAndBackgroundWithFilter)
{
    const fs::path icons = root / "actions";
    fs::copy(fs::path("/usr/share/icons/Adwaita/scalable/actions"), icons);
    for (const bool dark : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(icons, dark));
        EXPECT_EQ(Page().CountLabel()->GetLabel(), wxS("182 icons"));
        for (const int size : {64, 128, 256}) {
            for (const auto background : {sw::ExplorerPreviewBackground::Light, sw::ExplorerPreviewBackground::Dark,
                                          sw::ExplorerPreviewBackground::Checkerboard,
                                          sw::ExplorerPreviewBackground::Borderless}) {
                Page().SelectThumbnailSize(size);
                Page().SelectPreviewBackground(background);
                // The demand is read straight after the choice, before any thumbnail is awaited:
                // the grid must ask for the new size and background at once and not only when it
                // next paints.
                EXPECT_EQ(Grid().LastDemand().logicalSize, size);
                EXPECT_EQ(Grid().LastDemand().background, static_cast<std::uint8_t>(background));
                ASSERT_TRUE(WaitThumbnails()) << size << " px";
                // Indexed by the background's numeric value, not by the order of the loop above.
                // Borderless has the value 2 and the checkerboard 3, so the last two names stand
                // the other way round from the loop.
                static const char* const names[] = {"light", "dark", "borderless", "checkerboard"};
                Shot(wxString::Format(wxS("explorer-grid-%d-%s-%s"), size, names[static_cast<int>(background)],
                                      dark ? wxS("dark") : wxS("light")));
            }
        }
        if (!dark) {
            // Typing in the filter box narrows the grid at each key.
            real_input::Click(Page().FilterBox(), wxPoint(20, Page().FilterBox()->GetSize().y / 2));
            real_input::Type("zzz");
            ASSERT_TRUE(real_input::PumpUntil([&] { return Grid().EmptyStateText() == wxS("No filenames match \"zzz\""); }));
            // The parent entry stays in the list under a filter that matches nothing, so the test
            // checks the kind of what is left and does not expect an empty list. The count label
            // leaves the parent entry out and says 0.
            for (const sw::IconExplorerEntry& entry : Grid().Entries())
                EXPECT_EQ(entry.kind, sw::IconExplorerEntryKind::ParentFolder) << entry.displayName;
            EXPECT_EQ(Page().CountLabel()->GetLabel(), wxS("0 of 182 icons"));
            Shot(wxS("explorer-filter-no-match"));
            real_input::Key("ctrl+a");
            real_input::Key("BackSpace");
            ASSERT_TRUE(real_input::PumpUntil([&] { return Page().CountLabel()->GetLabel() == wxS("182 icons"); }));
        }
        // Closed inside the loop because the next pass opens a new frame with the other
        // appearance, and OpenWindow simply overwrites the frame pointer.
        CloseWindow();
    }
}

// In Russian the thumbnails' size caption, drawn under each icon and given
// in its tooltip, writes the catalogue's unit, not the English "px".
TEST_F(ExplorerWindowTest, TheSizeCaptionWritesTheLanguagesUnit)
{
    long language = wxLANGUAGE_RUSSIAN;
    // Set before the window opens, so the page and its grid are made with the Russian catalogue in
    // place.
    ASSERT_TRUE(sw::InitInterfaceLanguage(language, sw::TranslationsFolder()));
    const fs::path folder = root / "sized";
    fs::create_directories(folder);
    WriteFile(folder / "a.svg", kSquareSvg);
    // Not wrapped in ASSERT_NO_FATAL_FAILURE, and the checks below are EXPECTs: leaving the test
    // early would skip ReleaseInterfaceLanguage at the end and leave later tests in Russian.
    OpenWindow(folder);
    if (!HasFatalFailure()) {
        EXPECT_TRUE(WaitThumbnails());
        // If the name is missing this falls back to the first entry, and the caption checks below
        // fail, which is better than reading an empty optional in a block that must not return
        // early.
        const std::uint64_t a = PositionOfName("a.svg").value_or(0);
        const wxString size = Grid().EntrySizeText(a);
        EXPECT_TRUE(size.EndsWith(wxString::FromUTF8(" пикс."))) << size.utf8_string();
        EXPECT_FALSE(size.Contains(wxS("px"))) << size.utf8_string();
        EXPECT_TRUE(Grid().BuildTooltipText(a).Contains(size)) << Grid().BuildTooltipText(a).utf8_string();
        Page().SelectThumbnailSize(128);
        EXPECT_TRUE(WaitThumbnails());
        Grid().Refresh();
        Grid().Update();
        Shot(wxS("explorer-size-caption-russian"));
    }
    // The window goes before the language it was made with is released.
    CloseWindow();
    sw::ReleaseInterfaceLanguage();
}

// Follows one icon through grid, editor and back: the open file is marked in the grid, and the
// next and previous commands step through the folder's listing while the editor is in front.
TEST_F(ExplorerWindowTest, UnreadableFileOpenIconMarkerAndAdjacentIcons)
{
    const fs::path folder = root / "set";
    fs::create_directories(folder);
    for (const char* name : {"a.svg", "b.svg", "c.svg", "d.svg"})
        WriteFile(folder / name, kSquareSvg);
    WriteFile(folder / "zero.svg", "");
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    ASSERT_TRUE(WaitThumbnails());
    const std::optional<std::uint64_t> zero = PositionOfName("zero.svg");
    ASSERT_TRUE(zero);
    bool failed = false;
    // Without any slot for the empty file the flag stays false and the check fails, so a thumbnail
    // that was never tried does not pass as one that failed.
    for (const sw::IconExplorerThumbnailSlot& slot : Shown().thumbnails)
        if (slot.index == *zero)
            failed = slot.state == 2;
    EXPECT_TRUE(failed) << "a 0-byte file has no thumbnail";

    // A double click opens the icon in the editor.
    const std::optional<std::uint64_t> a = PositionOfName("a.svg");
    ASSERT_TRUE(a);
    DoubleClick(&Grid(), CellCentre(*a));
    // Waits for the path and not just for some document, as the document can be there before its
    // file is known.
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return frame->ActiveDocument() && fs::path(frame->ActiveDocument()->GetFilePath().utf8_string()) == folder / "a.svg";
    }));
    EXPECT_FALSE(frame->Workspaces().IsExplorerShown());
    real_input::Key("F5");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Workspaces().IsExplorerShown(); }));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Grid().OpenDocumentEntry().has_value(); }));
    EXPECT_EQ(Grid().OpenDocumentEntry()->key, Key(folder / "a.svg"));
    ASSERT_TRUE(WaitThumbnails());
    Shot(wxS("explorer-open-marker-and-unavailable"));

    // From the editor, Next steps to b; a file deleted meanwhile (still
    // listed) is reported, not opened.
    frame->Workspaces().SwitchToEditor();
    real_input::Drain();
    // Sends the command straight to the frame's handlers. ProcessEvent returns after the handler
    // has run, so a box the command raises can be checked on the next line without a wait.
    const auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    // The argument true asks for the next icon and false for the one before. The parent entry
    // stands ahead of a.svg in the list but is no icon, so there is nothing before a.svg.
    ASSERT_TRUE(Explorer().FindAdjacentIcon(true).has_value());
    EXPECT_FALSE(Explorer().FindAdjacentIcon(false).has_value()) << "a is the first icon";
    command(sw::kCommandNextExplorerIcon);
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return fs::path(frame->ActiveDocument()->GetFilePath().utf8_string()) == folder / "b.svg";
    }));
    fs::remove(folder / "c.svg");
    // No events are pumped between the deletion and this command. The folder watch therefore has
    // had no turn to take c.svg off the list, and the command meets a listed file that is gone.
    command(sw::kCommandNextExplorerIcon);
    EXPECT_TRUE(SawBox("The selected icon is no longer available. Refresh Explorer and try again.",
                       "Error Opening File"));
    EXPECT_EQ(fs::path(frame->ActiveDocument()->GetFilePath().utf8_string()), folder / "b.svg");
}

// The first five folders are visited in turn, which fills the history with indices 0 to 4. The
// sixth is kept back for the step that opens a new folder from the middle of the history.
TEST_F(ExplorerWindowTest, NavigationHistoryBackForwardAndTypedPaths)
{
    std::vector<fs::path> folders;
    for (int i = 0; i < 6; ++i) {
        folders.push_back(root / ("f" + std::to_string(i)));
        fs::create_directories(folders.back() / "inner");
        WriteFile(folders.back() / "icon.svg", kSquareSvg);
    }
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folders[0]));
    // A path typed into the folder box.
    const auto typePath = [&](const fs::path& path) {
        real_input::Click(Page().FolderBox(), wxPoint(30, Page().FolderBox()->GetSize().y / 2));
        real_input::Key("ctrl+a");
        real_input::Type(path.string());
        real_input::Key("Return");
    };
    // Each folder is awaited before the next path is typed, since an opening that is still pending
    // would get in the way of the next one and blur the history.
    for (int i = 1; i < 5; ++i) {
        typePath(folders[i]);
        ASSERT_TRUE(WaitListed(folders[i])) << i;
    }
    ASSERT_EQ(Explorer().History().Entries().size(), 5u);
    EXPECT_EQ(Explorer().History().CurrentIndex(), 4);
    EXPECT_TRUE(Page().BackButton()->IsEnabled());
    EXPECT_FALSE(Page().ForwardButton()->IsEnabled());
    // Two steps back from index 4 end at index 2, the third folder. Going back moves only the
    // index and keeps the two folders ahead, so Forward becomes enabled.
    for (int back = 3; back >= 2; --back) {
        real_input::Click(Page().BackButton(), wxPoint(8, 8));
        ASSERT_TRUE(WaitListed(folders[back])) << back;
        EXPECT_EQ(Explorer().History().CurrentIndex(), back);
    }
    EXPECT_TRUE(Page().ForwardButton()->IsEnabled());
    // A new folder drops what lay ahead.
    typePath(folders[5]);
    ASSERT_TRUE(WaitListed(folders[5]));
    // From index 2 of five entries, the new folder replaces what lay at 3 and 4. The history is
    // now f0, f1, f2, f5: 4 entries with the last one, index 3, current.
    EXPECT_EQ(Explorer().History().Entries().size(), 4u);
    EXPECT_EQ(Explorer().History().CurrentIndex(), 3);

    // Entering a sub-folder with Enter, then Up through the parent entry.
    const std::optional<std::uint64_t> inner = PositionOfName("inner");
    ASSERT_TRUE(inner);
    // A single click only selects the folder; Return then enters it as the active entry.
    real_input::Click(&Grid(), CellCentre(*inner));
    real_input::Key("Return");
    ASSERT_TRUE(WaitListed(folders[5] / "inner"));
    ASSERT_FALSE(Grid().Entries().empty());
    EXPECT_EQ(Grid().Entries().front().kind, sw::IconExplorerEntryKind::ParentFolder);
    // The Up command is sent as a menu event, so the step does not depend on which control holds
    // the keyboard.
    wxCommandEvent up(wxEVT_MENU, sw::kCommandExplorerUp);
    frame->GetEventHandler()->ProcessEvent(up);
    ASSERT_TRUE(WaitListed(folders[5]));

    // A path that is not there is reported and the folder stays.
    typePath(root / "missing");
    EXPECT_TRUE(SawBox("Failed to open folder: " + (root / "missing").string(), "Open Folder"));
    EXPECT_EQ(Explorer().CurrentFolder(), folders[5].string());
    // Escape puts the shown folder back into the box.
    real_input::Key("Escape");
    EXPECT_EQ(Page().FolderBox()->GetValue().utf8_string(), folders[5].string());
}

// Both stored folders fail to open, but only the deleted one is forgotten. The other may come back
// when its disk does, so it has to survive a failure, whether chosen in the menu or opened by a
// call.
TEST_F(ExplorerWindowTest, RecentFoldersMenuForgetsOnlyDeletedFolders)
{
    // One folder on a card that is not there, one deleted from a present disk.
    const fs::path gone = root / "gone";
    const std::string card = "/media/nobody-here/CARD/icons";
    // Written before the window opens, because that is when the stored lists are read. Each entry
    // needs its path and the key made from it.
    store->Write(wxS("/Persistent_Options/IconExplorer/RecentFolders/Count"), 2L);
    store->Write(wxS("/Persistent_Options/IconExplorer/RecentFolders/0/Path"), wxString::FromUTF8(card));
    store->Write(wxS("/Persistent_Options/IconExplorer/RecentFolders/0/Key"), wxString::FromUTF8(Key(card)));
    store->Write(wxS("/Persistent_Options/IconExplorer/RecentFolders/1/Path"), wxString::FromUTF8(gone.string()));
    store->Write(wxS("/Persistent_Options/IconExplorer/RecentFolders/1/Key"), wxString::FromUTF8(Key(gone)));
    const fs::path here = root / "here";
    fs::create_directories(here);
    WriteFile(here / "one.svg", kSquareSvg);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(here));
    // Still the two stored entries: opening the start folder did not put that folder among the
    // recent ones.
    ASSERT_EQ(Explorer().RecentFolders().Entries().size(), 2u);
    ASSERT_TRUE(Page().HistoryButton()->IsEnabled());

    // The menu under the history button, chosen by keys: its last item.
    bool shot = false;
    // An open popup menu runs an event loop of its own, and the click below may not return until
    // the menu closes. The timer also fires inside that loop, so the keys are sent from there.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!shot) {
            shot = true;
            Shot(wxS("explorer-recent-folders-menu"));
            // With nothing chosen yet, Up goes to the menu's last item, which is the deleted
            // folder stored second.
            real_input::Key("Up");
            real_input::Key("Return");
        }
    });
    timer.StartOnce(600);
    real_input::Click(Page().HistoryButton(), wxPoint(10, 8));
    ASSERT_TRUE(real_input::PumpUntil([&] { return shot && !services->boxes.empty(); }));
    EXPECT_TRUE(SawBox("Failed to open folder: " + gone.string(), "Open Folder"));
    ASSERT_EQ(Explorer().RecentFolders().Entries().size(), 1u);
    EXPECT_EQ(Explorer().RecentFolders().Entries().front().path, card);

    // The card's folder stays after its failure.
    EXPECT_FALSE(Explorer().OpenFolder(card, sw::ExplorerNavigationReason::RecentFolder, true));
    ASSERT_EQ(Explorer().RecentFolders().Entries().size(), 1u);
    // The new store object reads from disk, so pending values are flushed first. The default of -1
    // keeps a missing count apart from a count of 1.
    store->Flush();
    std::unique_ptr<wxFileConfig> reread = MakeStore();
    EXPECT_EQ(reread->ReadLong(wxS("/Persistent_Options/IconExplorer/RecentFolders/Count"), -1), 1);
}

// Writes stored lists that break their own rules and checks what the window makes of them. The
// window opens without a folder, so that no navigation of its own mixes with the loaded history.
TEST_F(ExplorerWindowTest, StoredListsLoadByTheirRules)
{
    const std::string a = (root / "A").string();
    const std::string b = (root / "B").string();
    const wxString history = wxS("/Persistent_Options/IconExplorer/NavigationHistoryV1/");
    const auto writeHistory = [&](long version) {
        // Clears what the first window and the first pass left behind, so the second pass differs
        // from the first only in the version number.
        store->DeleteAll();
        store->Write(history + wxS("Version"), version);
        store->Write(history + wxS("Count"), 3L);
        store->Write(history + wxS("CurrentIndex"), 1L);
        // The same folder twice in a row loads as one entry. The list a, a, b becomes a, b, and
        // the stored index 1, which meant the second a, becomes 0.
        const std::string paths[] = {a, a, b};
        for (int i = 0; i < 3; ++i) {
            store->Write(history + wxString::Format(wxS("%d/Path"), i), wxString::FromUTF8(paths[i]));
            store->Write(history + wxString::Format(wxS("%d/Key"), i), wxString::FromUTF8(Key(paths[i])));
        }
        const wxString recent = wxS("/Persistent_Options/IconExplorer/RecentFolders/");
        // The count claims 500 entries while only 25 are written. Loading must neither trust the
        // count nor keep more than 20 folders.
        store->Write(recent + wxS("Count"), 500L);
        for (int i = 0; i < 25; ++i) {
            const std::string path = (root / ("r" + std::to_string(i))).string();
            store->Write(recent + wxString::Format(wxS("%d/Path"), i), wxString::FromUTF8(path));
            store->Write(recent + wxString::Format(wxS("%d/Key"), i), wxString::FromUTF8(Key(path)));
        }
        store->Flush();
    };
    writeHistory(1);
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    ASSERT_EQ(Explorer().History().Entries().size(), 2u);
    EXPECT_EQ(Explorer().History().Entries()[0].path, a);
    EXPECT_EQ(Explorer().History().Entries()[1].path, b);
    EXPECT_EQ(Explorer().History().CurrentIndex(), 0);
    EXPECT_EQ(Explorer().RecentFolders().Entries().size(), 20u);
    EXPECT_EQ(Page().RecentFolders().size(), 20u);
    CloseWindow();

    // History of another version is passed over as a whole: no entries, and -1 as the current
    // index.
    writeHistory(2);
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    EXPECT_TRUE(Explorer().History().Entries().empty());
    EXPECT_EQ(Explorer().History().CurrentIndex(), -1);
}

TEST_F(ExplorerWindowTest, ChangesOnDiskShowWithinASecond)
{
    const fs::path folder = root / "live";
    fs::create_directories(folder);
    for (const char* name : {"keep.svg", "gone.svg", "old.svg"})
        WriteFile(folder / name, kSquareSvg);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    const auto listed = [&](const std::string& name) { return PositionOfName(name).has_value(); };
    // An empty name on either side means that there is nothing to check there, as for a plain
    // deletion or a plain copy.
    struct Change {
        std::string shell;
        std::string appears;
        std::string disappears;
    };
    // Every step starts from what the one before left. Of keep, gone and old there remain keep,
    // added and new, which is why the label says 3 icons at the end.
    const Change changes[] = {
        {"rm " + Quoted(folder / "gone.svg"), "", "gone.svg"},
        {"cp " + Quoted(folder / "keep.svg") + " " + Quoted(folder / "added.svg"), "added.svg", ""},
        {"mv " + Quoted(folder / "old.svg") + " " + Quoted(folder / "new.svg"), "new.svg", "old.svg"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.shell);
        // Events are handled while the shell works, so the watch may already have shown the change
        // when the clock starts on the next line. The second allowed is counted from the end of
        // the shell command.
        ASSERT_TRUE(real_input::RunWhilePumping(change.shell));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(real_input::PumpUntil(
            [&] {
                return (change.appears.empty() || listed(change.appears)) &&
                       (change.disappears.empty() || !listed(change.disappears));
            },
            1000));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        EXPECT_LE(took.count(), 1000);
    }
    EXPECT_EQ(Page().CountLabel()->GetLabel(), wxS("3 icons"));

    // The shown folder deleted: Refresh reports it.
    ASSERT_TRUE(real_input::RunWhilePumping("rm -rf " + Quoted(folder)));
    // The lower right corner of the grid lies clear of the few cells, so the click gives the grid
    // the keyboard without choosing an icon.
    real_input::Click(&Grid(), wxPoint(Grid().GetClientSize().x - 10, Grid().GetClientSize().y - 10));
    real_input::Key("ctrl+r");
    EXPECT_TRUE(real_input::PumpUntil([&] {
        return frame->GetStatusBar() && frame->GetStatusBar()->GetStatusText(0).Contains(wxS("Folder scan failed"));
    }, 5000)) << frame->GetStatusBar()->GetStatusText(0);
    Shot(wxS("explorer-shown-folder-deleted"));
}

// Press and release are sent as two xdotool calls, so the selection can be looked at while the
// button is still down. Acting on the press already would lose a group of files before it could be
// dragged.
TEST_F(ExplorerWindowTest, KeysSelectFilesOnlyAndAPressOnTheSelectionActsOnRelease)
{
    const fs::path folder = root / "keys";
    fs::create_directories(folder / "sub");
    for (const char* name : {"a.svg", "b.svg", "c.svg"})
        WriteFile(folder / name, kSquareSvg);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    const wxSize client = Grid().GetClientSize();
    // Gives the grid the keyboard without selecting anything, so the three selected files
    // afterwards come from Ctrl+A alone.
    real_input::Click(&Grid(), wxPoint(client.x - 10, client.y - 10));
    real_input::Key("ctrl+a");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().selectedIds.size() == 3; }));
    for (const sw::IconExplorerEntryId& id : Shown().selectedIds)
        EXPECT_NE(id.key, Key(folder / "sub")) << "Ctrl+A selects files only";
    EXPECT_EQ(Page().CountLabel()->GetLabel(), wxString::FromUTF8("3 icons \u00B7 3 selected"));
    // A press on a selected file keeps the selection until the release.
    const std::optional<std::uint64_t> b = PositionOfName("b.svg");
    ASSERT_TRUE(b);
    real_input::MoveTo(&Grid(), CellCentre(*b));
    // From here until mouseup the button is held, so nothing that can leave the test early stands
    // in between; the check in the middle is an EXPECT.
    real_input::Run({"xdotool", "mousedown", "1"});
    real_input::Drain();
    EXPECT_EQ(Shown().selectedIds.size(), 3u);
    real_input::Run({"xdotool", "mouseup", "1"});
    real_input::Drain();
    // With no drag in between, the release makes the pressed file the only selected one.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().selectedIds.size() == 1; }));
    EXPECT_EQ(Shown().selectedIds.front().key, Key(folder / "b.svg"));
    // The preview pane shows the one selected file.
    EXPECT_EQ(frame->ExplorerPreview().State(), sw::ExplorerPreviewState::Shown);
    EXPECT_EQ(frame->ExplorerPreview().Size(), wxSize(24, 24));
    // Arrow keys move the focus and the selection; Escape clears it.
    real_input::Key("Right");
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return Shown().selectedIds.size() == 1 && Shown().selectedIds.front().key == Key(folder / "c.svg");
    }));
    real_input::Key("Escape");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().selectedIds.empty(); }));
    EXPECT_EQ(frame->ExplorerPreview().State(), sw::ExplorerPreviewState::None);
}

// A small script takes the program's place and records the arguments it is started with. The
// number of arguments is recorded too, so a path split in two or joined with its neighbour shows
// up.
TEST_F(ExplorerWindowTest, NewWindowsStartFromAnArgumentVectorAndStaleRequestsDoNothing)
{
    const fs::path folder = root / "spawn";
    fs::create_directories(folder / "sub");
    // The name holds quotes, spaces and something that reads like an option. Passed as one
    // argument it arrives whole; pasted into a command line it would come apart into several.
    const fs::path crafted = folder / "a\" --mcp \".svg";
    WriteFile(crafted, kSquareSvg);
    // A stand-in program that writes the arguments it was given.
    const fs::path record = root / "arguments.txt";
    const fs::path program = root / "record-arguments.sh";
    // The script writes to a .part file and renames it when done. The record thus appears
    // complete, and a test that waits for it to exist cannot read half of it.
    WriteFile(program, "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > " +
                           Quoted(record) + ".part && mv " + Quoted(record) + ".part " + Quoted(record) + "\n");
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    // The second hook gives the path of the program to start, and the first is left empty. It has
    // to be set before the first Shift+Return, which would otherwise start the usual program.
    Explorer().SetProcessHooks({}, [program] { return program.string(); });

    const std::optional<std::uint64_t> file = PositionOfName(crafted.filename().string());
    ASSERT_TRUE(file);
    real_input::Click(&Grid(), CellCentre(*file));
    real_input::Key("shift+Return");
    ASSERT_TRUE(real_input::PumpUntil([&] { return fs::exists(record); }, 10000));
    EXPECT_EQ(ReadFile(record), "1\n" + crafted.string() + "\n");
    // Removed after each start, since the next wait looks only for the file's existence and would
    // be satisfied by the old record.
    fs::remove(record);

    const std::optional<std::uint64_t> sub = PositionOfName("sub");
    ASSERT_TRUE(sub);
    real_input::Click(&Grid(), CellCentre(*sub));
    real_input::Key("shift+Return");
    ASSERT_TRUE(real_input::PumpUntil([&] { return fs::exists(record); }, 10000));
    // A folder starts the new window with three arguments: the two options and the path as a
    // separate one. A file, above, is passed as its path alone.
    EXPECT_EQ(ReadFile(record), "3\n--new-explorer-window\n--explorer-startup-folder\n" + (folder / "sub").string() + "\n");
    EXPECT_EQ(Explorer().CurrentFolder(), folder.string()) << "a new window, not this one, opens the folder";
    fs::remove(record);
    // The same from the command, for the one selected folder.
    ASSERT_TRUE(real_input::PumpUntil([&] { return Explorer().ResolveSelectedFolder().has_value(); }));
    wxCommandEvent command(wxEVT_MENU, sw::kCommandExplorerOpenInNewWindow);
    frame->GetEventHandler()->ProcessEvent(command);
    ASSERT_TRUE(real_input::PumpUntil([&] { return fs::exists(record); }, 10000));
    EXPECT_EQ(ReadFile(record), "3\n--new-explorer-window\n--explorer-startup-folder\n" + (folder / "sub").string() + "\n");
    fs::remove(record);

    // A request from an older listing does nothing.
    sw::IconExplorerActivationRequest stale;
    stale.source = sw::IconExplorerActivationSource::Keyboard;
    // The entry is real and could be opened; only the generation does not match the listing. If a
    // document opened now, the generation was not checked.
    stale.generation = Shown().generation + 7;
    stale.entry = Grid().Entries()[*file].id;
    stale.openInNewWindow = false;
    Explorer().OnActivation(stale);
    real_input::Drain();
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
    EXPECT_TRUE(frame->Workspaces().IsExplorerShown());
}

// 680 device-independent pixels is the first width with the full layout, and 679 is still compact.
// FromDIP keeps the limit right on a scaled display.
TEST_F(ExplorerWindowTest, PageLayoutAndChoicesAsStored)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    sw::IconExplorerPage& page = Page();
    page.SetSize(page.FromDIP(679), 500);
    page.UpdateCompactLayout();
    EXPECT_TRUE(page.IsCompactLayout());
    page.SetSize(page.FromDIP(680), 500);
    page.UpdateCompactLayout();
    EXPECT_FALSE(page.IsCompactLayout());

    // A stored size that is not in the list shows 128 px; Borderless stores 2.
    int storedSize = 0;
    long storedBackground = -1;
    sw::IconExplorerPageSettings settings;
    // 100 is not among the sizes offered, so the page takes 128, the third choice (index 2). The
    // background value 7 is out of range as well and becomes the checkerboard.
    settings.thumbnailSize = 100;
    settings.background = 7;
    settings.storeThumbnailSize = [&](int size) { storedSize = size; };
    settings.storeBackground = [&](long mode) { storedBackground = mode; };
    // A second page beside the window's own, with its own settings and callbacks. These callbacks
    // refer to local variables of this test, so the page is destroyed before the test ends.
    auto* second = new sw::IconExplorerPage(frame, wxFont(), 22, settings);
    EXPECT_EQ(second->SizeChoice()->GetSelection(), 2);
    EXPECT_EQ(second->GetThumbnailSize(), 128);
    EXPECT_EQ(second->BackgroundChoice()->GetSelection(), 2) << "7 reads as the checkerboard";
    // The order of the choice differs from the stored values. Choice 3 is Borderless, which is
    // stored as 2, while the checkerboard is choice 2 and has the value 3. Storing the choice's
    // index would swap the two.
    second->BackgroundChoice()->SetSelection(3);
    second->ApplyPreviewBackgroundChoice();
    EXPECT_EQ(storedBackground, 2);
    EXPECT_EQ(second->GetPreviewBackground(), sw::ExplorerPreviewBackground::Borderless);
    second->SelectThumbnailSize(256);
    EXPECT_EQ(storedSize, 256);
    // The filter box reports every edit with its whole text, spaces kept;
    // the page's own writes report nothing.
    std::vector<std::string> filters;
    second->SetFilterAction([&](const std::string& text) { filters.push_back(text); });
    second->FilterBox()->SetValue(wxS(" ab "));
    sw::IconExplorerPresentation presentation;
    presentation.filterText = "xyz";
    // The page writes the text into its own box here. The filter action must not run for it, or
    // the controller would get its own value back as if it were a new edit.
    second->ApplyPresentation(presentation);
    EXPECT_EQ(second->FilterBox()->GetValue(), wxS("xyz"));
    second->ClearFilter();
    // One report for the edit and one for clearing the box; the text written by ApplyPresentation
    // in between added none.
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0], " ab ");
    EXPECT_EQ(filters[1], "");
    second->ClearFilter();
    EXPECT_EQ(filters.size(), 2u) << "an empty box reports nothing";
    // Enter with a quoted path passes it unquoted.
    std::vector<std::string> paths;
    second->SetFolderPathAction([&](const std::filesystem::path& path) { paths.push_back(path.string()); });
    second->FolderBox()->SetValue(wxS("\"/tmp/some folder\""));
    // The event is built by hand and given to the box, which runs the same handler as the Enter
    // key without needing this page on screen.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, second->FolderBox()->GetId());
    enter.SetEventObject(second->FolderBox());
    second->FolderBox()->GetEventHandler()->ProcessEvent(enter);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], "/tmp/some folder");
    EXPECT_EQ(second->FolderBox()->GetValue(), wxS("/tmp/some folder"));
    second->Destroy();
}


// Ends each message box once shown, keeping what it said (the boxes the
// folder dialogs show over themselves come from the toolkit's own loop).
class MessageBoxRecorder {
public:
    // In the order the boxes were shown. This is separate from RecordingServices::boxes, which
    // gets the messages that go through the document services.
    std::vector<std::string> messages;
    MessageBoxRecorder()
    {
        // Timers keep firing inside a modal loop, so boxes are answered even while the code that
        // opened them is still waiting. A box that was ended is no longer modal and is not
        // recorded a second time, even if it is still in the window list.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* box = dynamic_cast<qvMessageBoxDialog*>(window); box && box->IsModal()) {
                    messages.push_back(box->GetMessageText().utf8_string());
                    box->EndModal(wxID_OK);
                }
        });
        m_timer.Start(50);
    }

private:
    // Stops with the recorder, so boxes are answered only while the recorder is in scope.
    wxTimer m_timer;
};

// Runs `script` inside the modal loop of each T shown, with the count of
// earlier runs; a dialog the script leaves open fails the test.
template <class T> class WhenShown {
public:
    // The script runs from a timer, within the dialog's own modal loop, while the test is still
    // inside the call that opened the dialog. Create the object before that call. An ASSERT in the
    // script leaves only the script; the check after it then closes the dialog.
    explicit WhenShown(std::function<void(T&, int)> script) : m_script(std::move(script))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // The script pumps events, so this timer fires again while it is still at work.
            // Without the flag the same dialog would be handed to the script a second time from
            // within the first.
            if (m_running)
                return;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) {
                    m_running = true;
                    real_input::Activate(dialog);
                    // The count is raised only after the script returns: the first dialog gets 0,
                    // and a test that waits for runs == 1 knows the script has finished.
                    m_script(*dialog, runs);
                    ++runs;
                    // Cancels a dialog the script left open. Otherwise its modal loop would go on
                    // and the test would hang instead of failing.
                    if (dialog->IsModal()) {
                        ADD_FAILURE() << "the dialog did not end";
                        dialog->EndModal(wxID_CANCEL);
                    }
                    m_running = false;
                    // Stops after one dialog. The script has handled events, which may have
                    // changed the window list, so the loop must not go on over it; the next tick
                    // finds any other dialog.
                    return;
                }
        });
        m_timer.Start(50);
    }
    // Goes on counting over the object's whole life, so one object can serve several dialogs of a
    // test, and the script can tell them apart by this number.
    int runs = 0;

private:
    std::function<void(T&, int)> m_script;
    wxTimer m_timer;
    bool m_running = false;
};

void DialogShot(wxWindow* window, const wxString& name) { wx_gui_test::KeepWindowShot(window, name); }

// Takes one folder through the dialog and one through a direct call, and checks that only one
// change runs at a time. The recorder answers the taken-name box while the dialog's script waits
// for it, as the two have separate timers.
TEST_F(ExplorerWindowTest, NewFolderFromTheButtonRefusesTakenNamesAndSelectsTheFolder)
{
    const fs::path folder = root / "set";
    fs::create_directories(folder / "taken");
    WriteFile(folder / "a.svg", kSquareSvg);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    MessageBoxRecorder boxes;
    wxString busyWhileModal;
    // Starts as true so that the check for false below also fails if the script never ran.
    bool createdWhileModal = true;
    WhenShown<sw::NewExplorerFolderDialog> script([&](sw::NewExplorerFolderDialog& dialog, int) {
        // Only the dialog's own callback may create while it is shown.
        createdWhileModal = Explorer().CreateFolderFromMcp(wxS("other"), nullptr, &busyWhileModal, nullptr, nullptr);
        real_input::Type("taken");
        real_input::Key("Return");
        ASSERT_TRUE(real_input::PumpUntil([&] { return boxes.messages.size() == 1; }));
        EXPECT_TRUE(dialog.IsModal()) << "a taken name keeps the dialog open";
        DialogShot(&dialog, wxS("explorer-new-folder-dialog"));
        // The refused name is still in the box, so it is selected and typed over.
        real_input::Key("ctrl+a");
        real_input::Type("Fresh");
        real_input::Key("Return");
        real_input::PumpUntil([&] { return !dialog.IsModal(); });
    });
    // Read before the click, because the new folder itself sets off the watch's look that
    // AwaitTheWatchsLook waits for later.
    std::uint64_t watchLooks = WatchLooks();
    real_input::Click(Page().NewFolderButton(), wxPoint(8, Page().NewFolderButton()->GetSize().y / 2));
    ASSERT_TRUE(real_input::PumpUntil([&] { return script.runs == 1 && fs::is_directory(folder / "Fresh"); }, 15000));
    EXPECT_FALSE(createdWhileModal);
    EXPECT_EQ(busyWhileModal, wxS("The Explorer workspace is busy."));
    EXPECT_FALSE(fs::exists(folder / "other"));
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0], "A folder with that name already exists.");
    // The folder is on disk before the listing has it. The new scan has to settle before its
    // selection can be checked.
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return Shown().scanSettled && Shown().selectedIds.size() == 1 &&
               Shown().selectedIds.front().key == Key(folder / "Fresh");
    }));
    ASSERT_FALSE(Explorer().RecentFolders().Entries().empty());
    EXPECT_EQ(Explorer().RecentFolders().Entries().front().key, Key(folder / "Fresh"));
    EXPECT_FALSE(Explorer().IsMutationRunning());
    Shot(wxS("explorer-new-folder-selected"));
    ASSERT_TRUE(AwaitTheWatchsLook(watchLooks));

    // One change at a time: while a mutation holds the mark, a second one
    // and a creation are refused, and nothing is made.
    ASSERT_TRUE(Explorer().BeginMutation());
    wxString second;
    EXPECT_FALSE(Explorer().BeginMutation(&second));
    EXPECT_EQ(second, wxS("Explorer mutation is busy."));
    wxString create;
    EXPECT_FALSE(Explorer().CreateFolderFromMcp(wxS("later"), nullptr, &create, nullptr, nullptr));
    EXPECT_EQ(create, wxS("The Explorer workspace is busy."));
    Explorer().EndMutation();
    EXPECT_FALSE(fs::exists(folder / "later"));

    // From a calling program: the created path and the refresh come back.
    std::string created;
    bool started = false;
    bool pending = false;
    wxString error;
    watchLooks = WatchLooks();
    ASSERT_TRUE(Explorer().CreateFolderFromMcp(wxS("Called"), &created, &error, &started, &pending)) << error;
    EXPECT_EQ(fs::path(created), folder / "Called");
    EXPECT_TRUE(started);
    EXPECT_TRUE(pending);
    ASSERT_TRUE(AwaitTheWatchsLook(watchLooks));
    // A file in the way has a text of its own, different from the one for a folder that already
    // exists.
    EXPECT_FALSE(Explorer().CreateFolderFromMcp(wxS("a.svg"), nullptr, &error, nullptr, nullptr));
    EXPECT_EQ(error, wxS("A file with that name already exists."));
}


// Deleting depends on the background count of what a folder holds, so the test waits for that
// count before it reads whether the command is available.
TEST_F(ExplorerWindowTest, DeleteFolderOnlyForAnEmptyCountedFolderAndAsksFirst)
{
    const fs::path folder = root / "set";
    fs::create_directories(folder / "empty");
    fs::create_directories(folder / "other");
    WriteFile(folder / "other" / "notes.txt", "x");
    WriteFile(folder / "a.svg", kSquareSvg);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    const auto countDone = [&](const fs::path& sub) {
        // State 0 is a count still under way. Until it changes, a folder that may not be deleted
        // looks the same as one not yet counted.
        for (const sw::IconExplorerFolderCount& count : Shown().folderCounts)
            if (count.key == Key(sub) && count.state != 0)
                return true;
        return false;
    };
    const auto select = [&](const char* name) {
        const std::optional<std::uint64_t> position = PositionOfName(name);
        ASSERT_TRUE(position) << name;
        real_input::Click(&Grid(), CellCentre(*position));
        ASSERT_TRUE(real_input::PumpUntil([&] {
            return Shown().selectedIds.size() == 1 && Shown().selectedIds.front().key == Key(folder / name);
        }));
    };
    // A folder holding only a non-SVG file is never deletable from here.
    ASSERT_NO_FATAL_FAILURE(select("other"));
    // Once the count is in, the refusal below comes from the folder's contents and not from a
    // count that has not finished.
    ASSERT_TRUE(real_input::PumpUntil([&] { return countDone(folder / "other"); }, 10000));
    EXPECT_FALSE(Explorer().CanDeleteSelectedFolder());
    ASSERT_NO_FATAL_FAILURE(select("empty"));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Explorer().CanDeleteSelectedFolder(); }, 10000));

    std::vector<std::string> questions;
    // The first question is answered with the default, No, and the second with a click on Yes.
    // Both ways of asking for the deletion, the menu command and the Delete key, go through this
    // one script.
    WhenShown<qvMessageBoxDialog> answer([&](qvMessageBoxDialog& box, int run) {
        questions.push_back(box.GetMessageText().utf8_string());
        if (run == 0) {
            // No is the default.
            real_input::Key("Return");
        } else {
            DialogShot(&box, wxS("explorer-delete-folder-question"));
            wxWindow* yes = box.FindWindow(wxID_YES);
            ASSERT_TRUE(yes);
            real_input::Click(yes, wxPoint(yes->GetSize().x / 2, yes->GetSize().y / 2));
        }
        real_input::PumpUntil([&] { return !box.IsModal(); });
    });
    const auto deleteFolder = [&] {
        wxCommandEvent command(wxEVT_MENU, sw::kCommandExplorerDeleteFolder);
        command.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(command);
    };
    // ProcessEvent returns only after the question has been answered inside it, so the run count
    // can be checked at once.
    deleteFolder();
    ASSERT_EQ(answer.runs, 1);
    EXPECT_TRUE(fs::is_directory(folder / "empty")) << "No deletes nothing";
    // The question has gone: a window manager hands the keyboard back to the
    // window; without one the keyboard stays on no window.
    ASSERT_TRUE(real_input::Activate(frame));
    // The Delete key chooses the folder deletion for one selected folder.
    const std::uint64_t watchLooks = WatchLooks();
    real_input::Key("Delete");
    ASSERT_TRUE(real_input::PumpUntil([&] { return answer.runs == 2; }));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "Delete folder \"empty\"?\n\nThis action cannot be undone.");
    EXPECT_FALSE(fs::exists(folder / "empty"));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().scanSettled && !PositionOfName("empty"); }));
    EXPECT_TRUE(services->boxes.empty()) << services->boxes.front().first;
    ASSERT_TRUE(AwaitTheWatchsLook(watchLooks));

    // A calling program: a listed SVG file and a folder that is not empty.
    sw::IconExplorerDeleteFolderResult result;
    wxString error;
    // Calls from a program get a status and a text instead of a question: a file is not eligible,
    // and a folder with contents is not empty. The question script must not run for either.
    EXPECT_FALSE(Explorer().DeleteFolder((folder / "a.svg").string(), &result, &error, nullptr));
    EXPECT_EQ(result.status, sw::IconExplorerDeleteFolderStatus::NotEligible);
    EXPECT_EQ(error, wxS("The folder is not an eligible direct child of the current Explorer folder."));
    EXPECT_FALSE(Explorer().DeleteFolder((folder / "other").string(), &result, &error, nullptr));
    EXPECT_EQ(result.status, sw::IconExplorerDeleteFolderStatus::NotEmpty);
    // Only the first line is fixed; details can follow after the line break.
    EXPECT_EQ(error.BeforeFirst('\n'), wxS("The folder is not empty."));
    EXPECT_TRUE(fs::exists(folder / "other" / "notes.txt"));
    Shot(wxS("explorer-delete-folder-done"));
}

// Covers a refused name, a copy into a new folder and a refused move. The dialog comes up twice
// within one command, so the script tells the two apart by its run number.
TEST_F(ExplorerWindowTest, GroupInFolderReopensOnATakenNameThenOpensTheGroup)
{
    const fs::path folder = root / "set";
    fs::create_directories(folder / "taken");
    for (const char* name : {"a.svg", "b.svg", "c.svg"})
        WriteFile(folder / name, kSquareSvg);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    const std::optional<std::uint64_t> a = PositionOfName("a.svg");
    const std::optional<std::uint64_t> b = PositionOfName("b.svg");
    ASSERT_TRUE(a && b);
    real_input::Click(&Grid(), CellCentre(*a));
    // Select All takes every SVG file and leaves the folder out.
    real_input::Key("ctrl+a");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().selectedIds.size() == 3; }));
    for (const sw::IconExplorerEntryId& id : Shown().selectedIds)
        EXPECT_NE(id.key, Key(folder / "taken"));
    // Back to one selected file, so that the Ctrl+click below adds the second and exactly two are
    // grouped.
    real_input::Click(&Grid(), CellCentre(*a));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().selectedIds.size() == 1; }));
    const wxPoint second = CellCentre(*b);
    real_input::MoveTo(&Grid(), second);
    // Key down, click and key up are sent in one call, so Ctrl is held for the click and is not
    // left pressed for the keys that follow.
    real_input::Run({"xdotool", "keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    real_input::Drain();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().selectedIds.size() == 2; }));

    std::vector<wxString> shownNames;
    // Taken before the command, so that the look set off by the refused first attempt counts as a
    // new one inside the second run.
    const std::uint64_t watchLooks = WatchLooks();
    WhenShown<sw::IconExplorerGroupIconsDialog> script([&](sw::IconExplorerGroupIconsDialog& dialog, int run) {
        shownNames.push_back(dialog.GetFolderName());
        if (run == 0) {
            real_input::Type("taken");
            real_input::Key("Return");
        } else {
            // The refused attempt left its journal's traces in the folder,
            // and the folder watch has the Explorer list it again, as it
            // does while a person types the next name: the icons selected
            // are still the ones grouped.
            EXPECT_TRUE(AwaitTheWatchsLook(watchLooks)) << "the folder watch's look at the refused attempt did not end";
            DialogShot(&dialog, wxS("explorer-group-in-folder"));
            real_input::Key("ctrl+a");
            real_input::Type("Pair");
            real_input::Key("Return");
        }
        real_input::PumpUntil([&] { return !dialog.IsModal(); });
    });
    wxCommandEvent command(wxEVT_MENU, sw::kCommandExplorerGroupInFolder);
    command.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(command);
    // Both dialogs ran within the ProcessEvent call above, so no wait is needed here.
    ASSERT_EQ(script.runs, 2);
    EXPECT_EQ(shownNames[1], wxS("taken")) << "the typed name comes back";
    ASSERT_FALSE(services->boxes.empty());
    // The system's words follow the sentence.
    EXPECT_EQ(services->boxes.front().first.substr(0, services->boxes.front().first.find('\n')),
              "A folder with this name already exists.");
    EXPECT_EQ(services->boxes.front().second, "Group in Folder");
    // Without "Move" the icons are copied, and the new folder opens.
    EXPECT_TRUE(fs::exists(folder / "Pair" / "a.svg"));
    EXPECT_TRUE(fs::exists(folder / "Pair" / "b.svg"));
    // The originals are still in place, which tells a copy from a move; c.svg was not selected and
    // must be missing from the new folder.
    EXPECT_TRUE(fs::exists(folder / "a.svg"));
    EXPECT_FALSE(fs::exists(folder / "Pair" / "c.svg"));
    ASSERT_TRUE(WaitListed(folder / "Pair"));
    ASSERT_TRUE(WaitThumbnails());
    Shot(wxS("explorer-group-opened"));

    // Moving the icon the editor holds is refused, and nothing moves.
    ASSERT_TRUE(Explorer().OpenFolder(folder.string(), sw::ExplorerNavigationReason::Explicit, true));
    ASSERT_TRUE(WaitListed(folder));
    const std::optional<std::uint64_t> c = PositionOfName("c.svg");
    ASSERT_TRUE(c);
    DoubleClick(&Grid(), CellCentre(*c));
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument() != nullptr; }));
    real_input::Key("F5");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Workspaces().IsExplorerShown(); }));
    ASSERT_TRUE(WaitListed(folder));
    const std::optional<sw::IconExplorerResolvedFileOperationTarget> target =
        Explorer().Model()->ResolveFileTargetByPath((folder / "c.svg").string());
    ASSERT_TRUE(target);
    wxString error;
    sw::IconExplorerGroupIconsResult result;
    // The argument true asks for a move. The document open in the editor would lose its file, so
    // the request is refused before the folder is made.
    EXPECT_FALSE(Explorer().GroupIconsFromMcp({*target}, wxS("Moved"), true, &result, &error, nullptr, nullptr));
    EXPECT_EQ(error, wxS("Close the selected icon in the Editor before moving it."));
    EXPECT_TRUE(fs::exists(folder / "c.svg"));
    EXPECT_FALSE(fs::exists(folder / "Moved"));
}

// First checks the menu as built from given lists, then drives it in the window with real keys:
// add with an empty name, add, open, remove.
TEST_F(ExplorerWindowTest, FavoritesMenuAddsTheShownFolderManagesAndOpensIt)
{
    const fs::path folder = root / "set";
    fs::create_directories(folder / "sub");
    WriteFile(folder / "sub" / "a.svg", kSquareSvg);
    const sw::IconExplorerFavoritesStore store = sw::DefaultExplorerFavoritesStore();
    std::error_code ignored;
    // The store is the default one and may hold favourites from an earlier test, so its file is
    // removed to start with none.
    fs::remove(store.File(), ignored);

    // With none, the menu offers only adding and managing.
    {
        sw::FavoritesMenuIds ids;
        const std::unique_ptr<wxMenu> menu = sw::BuildFavoritesMenu(nullptr, {}, folder, ids);
        const wxMenuItemList& items = menu->GetMenuItems();
        ASSERT_EQ(items.size(), 4u);
        // The iterator moves within the checks themselves, so their order is the order of the
        // menu: the disabled note, a separator, Add, Manage. Leaving out one check shifts the ones
        // after it.
        auto item = items.begin();
        EXPECT_EQ((*item)->GetItemLabelText(), wxS("No favorite folders"));
        EXPECT_FALSE((*item)->IsEnabled());
        EXPECT_TRUE((*++item)->IsSeparator());
        EXPECT_EQ((*++item)->GetItemLabelText(), wxS("Add Current Folder..."));
        EXPECT_TRUE((*item)->IsEnabled());
        EXPECT_EQ((*++item)->GetItemLabelText(), wxS("Manage Favorites..."));
        // With no folder shown there is nothing to add, so that item is off although the menu
        // still has it.
        const std::unique_ptr<wxMenu> nothingShown = sw::BuildFavoritesMenu(nullptr, {}, fs::path(), ids);
        EXPECT_FALSE(nothingShown->IsEnabled(ids.add));
        // A tab in a menu label would start the shortcut column and a single ampersand would mark
        // the next letter, so the tab becomes a space and the ampersand is doubled.
        EXPECT_EQ(sw::FormatFavoriteMenuLabel("Tabs\tand & more", nullptr), wxS("Tabs and && more"));
    }

    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder / "sub"));
    bool menuOpen = false;
    // Skip() passes the event on, so the window's own menu handlers still see it.
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        menuOpen = true;
        event.Skip();
    });
    frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        menuOpen = false;
        event.Skip();
    });
    // Opens the menu with a real click and, once it is up, presses `keys`.
    const auto choose = [&](const std::vector<std::string>& keys, const wxString& shot) {
        wxTimer script;
        bool pressed = false;
        script.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!menuOpen || pressed)
                return;
            // Set before anything is sent, since Drain and Key handle events and this timer could
            // otherwise run its keys twice.
            pressed = true;
            script.Stop();
            real_input::Drain();
            if (!shot.empty())
                Shot(shot);
            for (const std::string& key : keys)
                real_input::Key(key);
        });
        script.Start(50);
        wxButton* button = Page().FavoritesButton();
        ASSERT_TRUE(button->IsEnabled());
        real_input::Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
        // Waits for the menu to close as well as for the keys, so the next step does not start
        // under an open menu.
        ASSERT_TRUE(real_input::PumpUntil([&] { return pressed && !menuOpen; }, 10000));
    };
    MessageBoxRecorder boxes;
    std::vector<wxString> proposed;
    // The first run empties the name, and the second accepts the proposed one. The same object
    // stays in place for both choices of the menu item.
    WhenShown<sw::ExplorerTextEntryDialog> name([&](sw::ExplorerTextEntryDialog& dialog, int run) {
        proposed.push_back(dialog.GetValue());
        if (run == 0) {
            real_input::Key("ctrl+a");
            real_input::Key("BackSpace");
        } else {
            DialogShot(&dialog, wxS("explorer-favorites-name"));
        }
        real_input::Key("Return");
        real_input::PumpUntil([&] { return !dialog.IsModal(); });
    });
    // "Add Current Folder...": a blank name is told and adds nothing.
    ASSERT_NO_FATAL_FAILURE(choose({"Up", "Up", "Return"}, wxS("explorer-favorites-menu-empty")));
    ASSERT_TRUE(real_input::PumpUntil([&] { return boxes.messages.size() == 1; }));
    EXPECT_EQ(boxes.messages[0], "Please enter a name.");
    EXPECT_FALSE(fs::exists(store.File()));
    ASSERT_NO_FATAL_FAILURE(choose({"Up", "Up", "Return"}, wxString()));
    ASSERT_TRUE(real_input::PumpUntil([&] { return name.runs == 2 && fs::exists(store.File()); }));
    EXPECT_EQ(proposed.back(), wxS("sub"));
    std::vector<sw::IconExplorerFavorite> favorites;
    sw::IconExplorerFavoritesDiagnostic diagnostic;
    ASSERT_TRUE(store.Load(favorites, diagnostic)) << diagnostic.message;
    ASSERT_EQ(favorites.size(), 1u);
    EXPECT_EQ(favorites[0].name, "sub");
    EXPECT_EQ(favorites[0].path, folder / "sub");

    // Elsewhere, the favourite opens its folder.
    ASSERT_TRUE(Explorer().OpenFolder(folder.string(), sw::ExplorerNavigationReason::Explicit, true));
    ASSERT_TRUE(WaitListed(folder));
    // Down now reaches the first item, which is the favourite, as the note for an empty list is
    // gone.
    ASSERT_NO_FATAL_FAILURE(choose({"Down", "Return"}, wxS("explorer-favorites-menu")));
    ASSERT_TRUE(WaitListed(folder / "sub"));

    // Manage Favorites: Delete removes the shortcut, not the folder.
    std::size_t listed = 0;
    WhenShown<sw::FavoritesManager> manage([&](sw::FavoritesManager& dialog, int) {
        listed = dialog.Entries().size();
        EXPECT_EQ(dialog.PathBox()->GetValue().utf8_string(), (folder / "sub").string());
        DialogShot(&dialog, wxS("explorer-favorites-manage"));
        real_input::Key("Delete");
        // The list in the dialog empties first; the path box is checked after that, as it shows
        // the chosen entry.
        real_input::PumpUntil([&] { return dialog.Entries().empty(); });
        EXPECT_TRUE(dialog.PathBox()->GetValue().empty());
        real_input::Key("Escape");
        real_input::PumpUntil([&] { return !dialog.IsModal(); });
    });
    ASSERT_NO_FATAL_FAILURE(choose({"Up", "Return"}, wxString()));
    ASSERT_TRUE(real_input::PumpUntil([&] { return manage.runs == 1; }));
    EXPECT_EQ(listed, 1u);
    ASSERT_TRUE(store.Load(favorites, diagnostic));
    EXPECT_TRUE(favorites.empty());
    EXPECT_TRUE(fs::is_directory(folder / "sub"));
    // Still the one box about the missing name: adding, opening and managing brought up no other.
    EXPECT_EQ(boxes.messages.size(), 1u);
}

// The enabled state the window's update handlers give a command now.
bool CommandEnabled(sw::MainFrame* frame, int id)
{
    wxUpdateUIEvent update(id);
    update.SetEventObject(frame);
    frame->ProcessWindowEvent(update);
    // GetEnabled() means something only if a handler has set it. A command that no handler
    // answered counts as disabled here.
    return update.GetSetEnabled() && update.GetEnabled();
}

// The fourth file is opened in the editor first, so the same listing holds three icons that may be
// deleted and one that may not.
TEST_F(ExplorerWindowTest, DeleteAsksOnceForTheSelectionAndNeverDeletesTheOpenIcon)
{
    const fs::path folder = root / "set";
    fs::create_directories(folder);
    for (const char* name : {"a.svg", "b.svg", "c.svg", "d.svg"})
        WriteFile(folder / name, kSquareSvg);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    const std::optional<std::uint64_t> d = PositionOfName("d.svg");
    ASSERT_TRUE(d);
    DoubleClick(&Grid(), CellCentre(*d));
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument() != nullptr; }));
    real_input::Key("F5");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Workspaces().IsExplorerShown(); }));
    ASSERT_TRUE(WaitListed(folder));
    const auto ctrlClick = [&](const char* name) {
        const std::optional<std::uint64_t> position = PositionOfName(name);
        ASSERT_TRUE(position) << name;
        real_input::MoveTo(&Grid(), CellCentre(*position));
        real_input::Run({"xdotool", "keydown", "ctrl", "click", "1", "keyup", "ctrl"});
        real_input::Drain();
    };
    // One plain click and two Ctrl+clicks select a, b and c, which gives the 3 in the question.
    // The open d.svg stays out of it.
    real_input::Click(&Grid(), CellCentre(*PositionOfName("a.svg")));
    ASSERT_NO_FATAL_FAILURE(ctrlClick("b.svg"));
    ASSERT_NO_FATAL_FAILURE(ctrlClick("c.svg"));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().selectedIds.size() == 3; }));
    EXPECT_TRUE(CommandEnabled(frame, sw::kCommandClear));

    std::vector<std::string> questions;
    std::vector<std::string> captions;
    WhenShown<qvMessageBoxDialog> answer([&](qvMessageBoxDialog& box, int run) {
        questions.push_back(box.GetMessageText().utf8_string());
        captions.push_back(box.GetTitle().utf8_string());
        if (run == 0) {
            // No is the default.
            real_input::Key("Return");
        } else {
            DialogShot(&box, wxS("explorer-delete-icons-question"));
            wxWindow* yes = box.FindWindow(wxID_YES);
            ASSERT_TRUE(yes);
            real_input::Click(yes, wxPoint(yes->GetSize().x / 2, yes->GetSize().y / 2));
        }
        real_input::PumpUntil([&] { return !box.IsModal(); });
    });
    real_input::Key("Delete");
    ASSERT_TRUE(real_input::PumpUntil([&] { return answer.runs == 1; }));
    for (const char* name : {"a.svg", "b.svg", "c.svg"})
        EXPECT_TRUE(fs::exists(folder / name)) << "No deletes nothing: " << name;
    // Answering No has to give back the mutation mark. If it stayed, the second Delete would be
    // refused as busy.
    EXPECT_FALSE(Explorer().IsMutationRunning());
    // The question has gone: a window manager hands the keyboard back to the
    // window; without one the keyboard stays on no window.
    ASSERT_TRUE(real_input::Activate(frame));
    real_input::Key("Delete");
    ASSERT_TRUE(real_input::PumpUntil([&] { return answer.runs == 2; }));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "Permanently delete 3 selected icons?\n\nThese files will be permanently deleted and cannot "
                            "be restored by Shapewright.");
    EXPECT_EQ(captions[0], "Delete SVG Files");
    for (const char* name : {"a.svg", "b.svg", "c.svg"})
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().scanSettled && !PositionOfName("a.svg"); }));
    EXPECT_FALSE(Explorer().IsMutationRunning());
    EXPECT_TRUE(services->boxes.empty()) << services->boxes.front().first;
    Shot(wxS("explorer-delete-icons-done"));

    // The icon open in the editor: Delete is off and the key deletes nothing.
    real_input::Click(&Grid(), CellCentre(*PositionOfName("d.svg")));
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return Shown().selectedIds.size() == 1 && Shown().selectedIds.front().key == Key(folder / "d.svg");
    }));
    EXPECT_FALSE(CommandEnabled(frame, sw::kCommandClear));
    EXPECT_FALSE(CommandEnabled(frame, sw::kCommandExplorerDelete));
    ASSERT_TRUE(real_input::Activate(frame));
    // The key and the command are both tried, as the command could still act when sent directly
    // although its item is disabled. The run count of 2 shows that no further question came up.
    real_input::Key("Delete");
    wxCommandEvent command(wxEVT_MENU, sw::kCommandClear);
    command.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(command);
    real_input::Drain();
    EXPECT_EQ(answer.runs, 2);
    EXPECT_TRUE(fs::exists(folder / "d.svg"));
}

// One text dialog serves the folder rename and the single file, while the range of files gets the
// batch dialog. Each change is followed by a wait for the watch's look, as a command that meets
// that look is refused.
TEST_F(ExplorerWindowTest, RenameAFolderAFileAndTwelveFilesFromTheKeyboard)
{
    const fs::path folder = root / "set";
    fs::create_directories(folder / "sub");
    for (int i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "icon-%02d.svg", i);
        WriteFile(folder / name, kSquareSvg);
    }
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    // Clicks an entry and waits until it is selected, the window holds the keyboard and renaming
    // is possible. A rename key sent earlier could be lost without any message.
    const auto select = [&](const char* name) {
        const std::optional<std::uint64_t> position = PositionOfName(name);
        ASSERT_TRUE(position) << name;
        real_input::Click(&Grid(), CellCentre(*position));
        ASSERT_TRUE(real_input::PumpUntil([&] {
            return Shown().selectedIds.size() == 1 && Shown().selectedIds.front().key == Key(folder / name);
        }));
        // The keys that follow go where the window manager sends them: after
        // a dialog the window may take a moment to have the keyboard again.
        ASSERT_TRUE(real_input::PumpUntil([&] {
            return real_input::HoldsTheKeyboard(frame) && Explorer().CanRenameSelection();
        }));
    };

    const auto awaitWatchLook = [&](std::uint64_t before) {
        ASSERT_TRUE(AwaitTheWatchsLook(before)) << "the folder watch's look at the change did not end";
    };

    // A folder: a name Windows reserves is told and the dialog comes back
    // with it; a valid one renames.
    std::vector<std::pair<wxString, wxString>> offered;  // title, text
    // The selected part of the text each time the dialog opened, from the first position up to but
    // not including the second.
    std::vector<std::pair<long, long>> selections;
    WhenShown<sw::ExplorerTextEntryDialog> entry([&](sw::ExplorerTextEntryDialog& dialog, int run) {
        offered.emplace_back(dialog.GetTitle(), dialog.GetValue());
        long from = 0;
        long to = 0;
        dialog.GetTextCtrl()->GetSelection(&from, &to);
        selections.emplace_back(from, to);
        // Runs 0 and 1 belong to the folder, run 2 to the file. The count goes on over both
        // commands, so another dialog added before these would shift the branches.
        if (run == 0) {
            real_input::Type("CON");
        } else if (run == 1) {
            DialogShot(&dialog, wxS("explorer-rename-folder-again"));
            real_input::Key("ctrl+a");
            real_input::Type("Renamed");
        } else {
            // Only the name before ".svg" is selected: typing keeps it.
            real_input::Type("alpha");
        }
        real_input::Key("Return");
        real_input::PumpUntil([&] { return !dialog.IsModal(); });
    });
    ASSERT_NO_FATAL_FAILURE(select("sub"));
    std::uint64_t watchLooks = WatchLooks();
    real_input::Key("ctrl+shift+r");
    ASSERT_TRUE(
        real_input::PumpUntil([&] { return entry.runs == 2 && fs::is_directory(folder / "Renamed"); }, 10000));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], std::make_pair(wxString(wxS("Rename Folder")), wxString(wxS("sub"))));
    EXPECT_EQ(offered[1].second, wxS("CON")) << "the typed name comes back";
    EXPECT_TRUE(SawBox("That name is reserved by Windows. Choose another folder name.", "Rename Folder"));
    EXPECT_FALSE(fs::exists(folder / "sub"));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().scanSettled && PositionOfName("Renamed"); }));
    EXPECT_FALSE(Explorer().IsMutationRunning());
    ASSERT_NO_FATAL_FAILURE(awaitWatchLook(watchLooks));

    // One file.
    ASSERT_NO_FATAL_FAILURE(select("icon-03.svg"));
    watchLooks = WatchLooks();
    real_input::Key("ctrl+shift+r");
    ASSERT_TRUE(real_input::PumpUntil([&] { return entry.runs == 3 && fs::exists(folder / "alpha.svg"); }, 10000))
        << "the rename dialog was shown " << entry.runs << " times, rename enabled " << Explorer().CanRenameSelection()
        << ", the window holds the keyboard " << real_input::HoldsTheKeyboard(frame) << ", scanning "
        << Explorer().Model()->IsScanning() << ", watch refreshes " << WatchLooks();
    EXPECT_EQ(offered[2], std::make_pair(wxString(wxS("Rename SVG File")), wxString(wxS("icon-03.svg"))));
    // The first 7 characters are icon-03. Typing alpha replaces just those, and the result is
    // alpha.svg.
    EXPECT_EQ(selections[2], std::make_pair(0L, 7L));
    EXPECT_FALSE(fs::exists(folder / "icon-03.svg"));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().scanSettled && PositionOfName("alpha.svg"); }));
    ASSERT_NO_FATAL_FAILURE(awaitWatchLook(watchLooks));

    // Twelve files in list order, chosen as a range; the proposal drops the
    // number after the hyphen of the file the keyboard is on.
    ASSERT_NO_FATAL_FAILURE(select("alpha.svg"));
    // alpha.svg now sorts first, and icon-03 is gone. From there to icon-12 the range holds alpha,
    // icon-01, icon-02 and icon-04 to icon-12: twelve files.
    real_input::MoveTo(&Grid(), CellCentre(*PositionOfName("icon-12.svg")));
    real_input::Run({"xdotool", "keydown", "shift", "click", "1", "keyup", "shift"});
    real_input::Drain();
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().selectedIds.size() == 12; }));
    // The range is the window's selection once the Explorer has taken it in:
    // Rename follows then, and its key goes once it is enabled.
    ASSERT_TRUE(real_input::PumpUntil(
        [&] { return CommandEnabled(frame, sw::kCommandRename) && real_input::HoldsTheKeyboard(frame); }));
    wxString proposal;
    wxString busyWorkspace;
    wxString busyFolder;
    WhenShown<sw::IconExplorerBatchRenameDialog> batch([&](sw::IconExplorerBatchRenameDialog& dialog, int) {
        proposal = dialog.GetStemCtrl()->GetValue();
        // Calling programs meet the open dialog.
        EXPECT_FALSE(Explorer().SetWorkspaceFromMcp(false, &busyWorkspace));
        EXPECT_FALSE(Explorer().OpenFolderFromMcp(folder.string(), &busyFolder, false));
        // The hyphen and the padding are set apart from the stem. With twelve files the numbers
        // get two digits, so stem becomes stem-01 to stem-12.
        dialog.GetHyphenBox()->SetValue(true);
        dialog.GetPadBox()->SetValue(true);
        DialogShot(&dialog, wxS("explorer-batch-rename"));
        // Activating the dialog does not say which control has the keyboard, so the stem box gets
        // the focus before its text is typed over.
        dialog.GetStemCtrl()->SetFocus();
        real_input::Key("ctrl+a");
        real_input::Type("stem");
        real_input::Key("Return");
        real_input::PumpUntil([&] { return !dialog.IsModal(); });
    });
    watchLooks = WatchLooks();
    real_input::Key("ctrl+shift+r");
    ASSERT_TRUE(
        real_input::PumpUntil([&] { return batch.runs == 1 && fs::exists(folder / "stem-12.svg"); }, 10000))
        << "dialog shown " << batch.runs << " times";
    EXPECT_EQ(proposal, wxS("icon"));
    EXPECT_EQ(busyWorkspace, wxS("The workspace is busy."));
    EXPECT_EQ(busyFolder, wxS("The Explorer workspace is busy."));
    std::vector<std::string> names;
    // Folders are left out, since the renamed one stands beside the files. The sorted names must
    // equal the expected twelve exactly, so a leftover file fails the test as well as a missing
    // one.
    for (const fs::directory_entry& item : fs::directory_iterator(folder))
        if (item.is_regular_file())
            names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (int i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "stem-%02d.svg", i);
        expected.push_back(name);
    }
    EXPECT_EQ(names, expected);
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().scanSettled && PositionOfName("stem-01.svg"); }));
    EXPECT_FALSE(Explorer().IsMutationRunning());
    ASSERT_NO_FATAL_FAILURE(awaitWatchLook(watchLooks));
    Shot(wxS("explorer-batch-renamed"));

    // Calling programs: a folder rename and its refusals, and the rescan
    // that only a mutation's holder may ask for.
    std::string renamed;
    wxString error;
    EXPECT_FALSE(Explorer().RenameFolderFromMcp((folder / "stem-01.svg").string(), wxS("x"), &renamed, &error));
    EXPECT_EQ(error, wxS("The folder is not an eligible direct child of the current Explorer folder."));
    watchLooks = WatchLooks();
    // Made directly on disk, so the model has to list it before the refusal is tested. Waiting for
    // both the scan and the watch keeps the refusal from being a busy one.
    fs::create_directories(folder / "Taken");
    ASSERT_TRUE(Explorer().Model()->Refresh());
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().scanSettled && PositionOfName("Taken"); }));
    ASSERT_NO_FATAL_FAILURE(awaitWatchLook(watchLooks));
    EXPECT_FALSE(Explorer().RenameFolderFromMcp((folder / "Renamed").string(), wxS("Taken"), &renamed, &error));
    EXPECT_EQ(error.BeforeFirst('\n'), wxS("A file or folder with that name already exists."));
    EXPECT_TRUE(renamed.empty());
    watchLooks = WatchLooks();
    ASSERT_TRUE(Explorer().RenameFolderFromMcp((folder / "Renamed").string(), wxS("Again"), &renamed, &error))
        << error;
    EXPECT_EQ(fs::path(renamed), folder / "Again");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().scanSettled && PositionOfName("Again"); }));
    ASSERT_NO_FATAL_FAILURE(awaitWatchLook(watchLooks));
    // Refused because no mutation is held. The same kind of request succeeds below, between
    // BeginMutation and EndMutation.
    EXPECT_FALSE(Explorer().RefreshExplorerChangedPaths({}, &error));
    EXPECT_EQ(error, wxS("Explorer is not ready to refresh changed files."));
    WriteFile(folder / "made.svg", kSquareSvg);
    ASSERT_TRUE(Explorer().BeginMutation());
    EXPECT_TRUE(Explorer().RefreshExplorerSelecting({(folder / "made.svg").string()}, &error)) << error;
    Explorer().EndMutation();
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return Shown().scanSettled && Shown().selectedIds.size() == 1 &&
               Shown().selectedIds.front().key == Key(folder / "made.svg");
    }));
}
// A window that starts in the Editor makes the Explorer page's controls only
// when the Explorer is first shown; what the controller handed the page
// before (folder, listing, filter, selection, recent folders, the stored
// choices) shows then as on a page made at once. A window that starts in the
// Explorer makes them with the window.
TEST_F(ExplorerWindowTest, ThePageIsMadeWhenFirstShownWithWhatItWasHandedBefore)
{
    const fs::path icons = root / "icons";
    fs::create_directories(icons / "sub");
    for (const char* name : {"alpha.svg", "beta.svg", "gamma.svg"})
        WriteFile(icons / name, kSquareSvg);
    // A recent folder and the thumbnail choices of an earlier run.
    const fs::path earlier = root / "earlier";
    fs::create_directories(earlier);
    const wxString recent = wxS("/Persistent_Options/IconExplorer/RecentFolders/");
    store->Write(recent + wxS("Count"), 1L);
    store->Write(recent + wxS("0/Path"), wxString::FromUTF8(earlier.string()));
    store->Write(recent + wxS("0/Key"), wxString::FromUTF8(Key(earlier)));
    store->Flush();
    struct StoredChoices {
        // The member is set before the constructor's body runs, so it keeps the settings as they
        // were. The destructor puts them back even when an ASSERT leaves the test early.
        sw::Settings before = sw::CurrentSettings();
        StoredChoices()
        {
            sw::Settings next = before;
            next.thumbnailSize = 192;
            next.thumbnailBackground = static_cast<int>(sw::ExplorerPreviewBackground::Dark);
            sw::SetCurrentSettings(next);
        }
        ~StoredChoices() { sw::SetCurrentSettings(before); }
    } stored;

    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    // The checks up to SwitchToExplorer have to leave the page without controls. Anything here
    // that makes them early, such as a query for a control, would defeat the test.
    ASSERT_FALSE(frame->Workspaces().IsExplorerShown());
    EXPECT_FALSE(Page().HasContent()) << "the page's controls were made with the window";

    // While the page is hidden: a folder listed, a filter and a selection,
    // as a caller's requests set them.
    ASSERT_TRUE(Explorer().OpenFolder(icons.string(), sw::ExplorerNavigationReason::Explicit, false));
    ASSERT_TRUE(WaitListed(icons));
    sw::IconExplorerController& model = *Explorer().Model();
    // Of the three names only beta.svg contains "et", and the folder sub does not. That gives the
    // label 1 of 3 icons once the page is shown.
    model.SetFilterText("et");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().filterText == "et" && Shown().scanSettled; }));
    const std::string beta = Key(icons / "beta.svg");
    ASSERT_TRUE(model.SelectPaths({beta}, beta));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Shown().selectedIds.size() == 1; }));
    // Asked while the page has no grid, so the answer comes from what the page was handed. It is
    // kept to compare with the answer of the real grid later.
    const std::optional<sw::IconExplorerEntryId> activeHidden = Page().GetActiveEntry();
    ASSERT_TRUE(activeHidden.has_value());
    EXPECT_EQ(activeHidden->key, beta);
    EXPECT_EQ(Page().GetThumbnailSize(), 192);
    EXPECT_EQ(Page().GetPreviewBackground(), sw::ExplorerPreviewBackground::Dark);
    EXPECT_EQ(Page().FolderPath().utf8_string(), Shown().folderPath);
    EXPECT_FALSE(Page().HasContent()) << "a listing or a query made the page's controls";

    frame->Workspaces().SwitchToExplorer();
    ASSERT_TRUE(frame->Workspaces().IsExplorerShown());
    ASSERT_TRUE(Page().HasContent());
    real_input::Drain();
    EXPECT_EQ(Page().FolderBox()->GetValue().utf8_string(), Shown().folderPath);
    EXPECT_EQ(Page().FilterBox()->GetValue(), wxS("et"));
    // The sizes have to agree before the loop reads both lists by the same index.
    ASSERT_EQ(Grid().Entries().size(), Shown().entries.size());
    for (std::size_t i = 0; i < Shown().entries.size(); ++i)
        EXPECT_EQ(Grid().Entries()[i].id, Shown().entries[i].id) << i;
    EXPECT_EQ(Grid().SelectionSet().size(), 1u);
    EXPECT_EQ(Page().GetActiveEntry(), activeHidden);
    EXPECT_EQ(Page().CountLabel()->GetLabel(), wxString::FromUTF8("1 of 3 icons \u00B7 1 selected"));
    EXPECT_TRUE(Page().HistoryButton()->IsEnabled()) << "the stored recent folder";
    EXPECT_EQ(Page().SizeChoice()->GetStringSelection(), wxS("192 px"));
    EXPECT_EQ(Page().GetPreviewBackground(), sw::ExplorerPreviewBackground::Dark);
    ASSERT_FALSE(Page().ShortcutButtons().empty());
    EXPECT_EQ(Page().ShortcutButtons()[0]->GetLabel(), wxS("Documents"));
    Shot(wxS("explorer-page-made-on-first-show"));
    CloseWindow();

    // The other way in: with a start folder the Explorer is in front from the beginning, and the
    // controls are there without a call to SwitchToExplorer.
    ASSERT_NO_FATAL_FAILURE(OpenWindow(icons));
    EXPECT_TRUE(frame->Workspaces().IsExplorerShown());
    EXPECT_TRUE(Page().HasContent());
    EXPECT_EQ(Page().FolderBox()->GetValue().utf8_string(), Shown().folderPath);
    EXPECT_EQ(Page().CountLabel()->GetLabel(), wxS("3 icons"));
    EXPECT_TRUE(Page().HistoryButton()->IsEnabled());
    EXPECT_EQ(Page().SizeChoice()->GetStringSelection(), wxS("192 px"));
}

// Requests from programs return a result and words in place of a box. They follow the same history
// and the same rule that a second opening is refused while one is pending.
TEST_F(ExplorerWindowTest, FolderAndHistoryRequestsOfCallingPrograms)
{
    const fs::path folder = root / "set";
    fs::create_directories(folder / "inner");
    WriteFile(folder / "a.svg", kSquareSvg);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    // With the Editor in front, the check after the request shows that opening a folder also
    // brings the Explorer forward.
    frame->Workspaces().SwitchToEditor();
    real_input::Drain();
    wxString error;

    // The child and the parent, each shown in the Explorer.
    ASSERT_TRUE(Explorer().OpenChildFolderFromMcp((folder / "inner").string(), &error)) << error;
    EXPECT_TRUE(frame->Workspaces().IsExplorerShown());
    // While that opening is pending, neither is asked again, and Back is
    // not offered though the history holds the folder before.
    EXPECT_TRUE(Explorer().HasPendingNavigation());
    EXPECT_FALSE(Explorer().OpenParentFolderFromMcp(folder.string(), &error));
    EXPECT_EQ(error, wxS("The Explorer workspace is busy."));
    EXPECT_FALSE(Explorer().CanGoBack());
    ASSERT_TRUE(WaitListed(folder / "inner"));
    EXPECT_TRUE(Explorer().CanGoBack());
    EXPECT_FALSE(Explorer().CanGoForward());
    // The history is now set, then inner, with inner current: one folder behind and none ahead.
    // After going back it is the other way round.
    EXPECT_EQ(Explorer().PreviousHistoryFolder(), std::optional<std::string>(folder.string()));
    EXPECT_FALSE(Explorer().NextHistoryFolder());
    ASSERT_TRUE(Explorer().GoBackFromMcp(&error)) << error;
    ASSERT_TRUE(WaitListed(folder));
    EXPECT_EQ(Explorer().NextHistoryFolder(), std::optional<std::string>((folder / "inner").string()));
    EXPECT_FALSE(Explorer().PreviousHistoryFolder());
    EXPECT_FALSE(Explorer().GoBackFromMcp(&error));
    EXPECT_EQ(error, wxS("The folder could not be opened in Explorer."));
    ASSERT_TRUE(Explorer().OpenParentFolderFromMcp(root.string(), &error)) << error;
    ASSERT_TRUE(WaitListed(root));

    // A folder that is not there: the words only when the user saw none.
    EXPECT_FALSE(Explorer().OpenFolderFromMcp((root / "missing").string(), &error, false));
    EXPECT_EQ(error, wxS("The folder could not be opened in Explorer."));
    // Filled beforehand, so an empty text afterwards shows that the call cleared it and did not
    // just leave it alone.
    error = wxS("unchanged");
    EXPECT_FALSE(Explorer().OpenFolderFromMcp((root / "missing").string(), &error, true));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_FALSE(services->boxes.empty()) << "the failure was shown to the user";
    ASSERT_TRUE(Explorer().OpenFolderFromMcp(folder.string(), &error, false)) << error;
    ASSERT_TRUE(WaitListed(folder));

    // The clipboard's files.
    std::vector<wxString> paths;
    EXPECT_FALSE(Explorer().ReadClipboardFilePathsFromMcp(nullptr, &error));
    EXPECT_EQ(error, wxS("No clipboard output was provided."));
    if (wxTheClipboard->Open()) {
        // The clipboard takes over the data object, so it is not deleted here. Plain text stands
        // on it now, so the refusal below is about the kind of contents and not about an empty
        // clipboard.
        wxTheClipboard->SetData(new wxTextDataObject(wxS("plain text")));
        wxTheClipboard->Close();
    }
    EXPECT_FALSE(Explorer().ReadClipboardFilePathsFromMcp(&paths, &error));
    EXPECT_EQ(error, wxS("The clipboard does not contain file paths."));
    ASSERT_TRUE(sw::WriteClipboardFilePaths({wxString::FromUTF8((folder / "a.svg").string())}));
    EXPECT_TRUE(Explorer().ReadClipboardFilePathsFromMcp(&paths, &error)) << error;
    EXPECT_EQ(paths, (std::vector<wxString>{wxString::FromUTF8((folder / "a.svg").string())}));
}

// The settings store of one run, for the keys read through the engine.
class RunStore : public sw::SettingsStore {
public:
    // Open to the test, which reads a written setting straight from here by its key.
    std::map<std::string, std::string> values;
    // Returns false for an unknown key and leaves the caller's value as it was.
    bool ReadText(const std::string& key, std::string& value) const override
    {
        const auto found = values.find(key);
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
    void WriteText(const std::string& key, const std::string& value) override { values[key] = value; }
};

TEST_F(ExplorerWindowTest, NewIconFromThePageIsAutoSavedIntoTheShownFolder)
{
    const fs::path folder = root / "set";
    fs::create_directories(folder);
    for (const char* name : {"a.svg", "b.svg"})
        WriteFile(folder / name, kSquareSvg);
    RunStore settings;
    // Puts the earlier store back when the test ends, an early return included. It is declared
    // after the settings object, so it is destroyed first and the global pointer does not outlast
    // that object.
    struct Installed {
        sw::SettingsStore* previous = sw::CurrentSettingsStore();
        explicit Installed(sw::SettingsStore* store) { sw::InstallSettingsStore(store); }
        ~Installed() { sw::InstallSettingsStore(previous); }
    } installed(&settings);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(folder));
    const auto command = [&](int id, bool checked = false) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        // The event's integer carries the state of a check item, as a real menu sends it; plain
        // commands leave it at 0.
        event.SetInt(checked ? 1 : 0);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    const auto checkedNow = [&](int id) {
        wxUpdateUIEvent update(id);
        update.SetEventObject(frame);
        frame->ProcessWindowEvent(update);
        // Needs both: a handler that set the check mark and a mark that is on. An item nobody
        // answers for counts as not checked.
        return update.GetSetChecked() && update.GetChecked();
    };

    // Auto Save Icons is a check item over one setting.
    EXPECT_FALSE(checkedNow(sw::kCommandExplorerAutoSave));
    command(sw::kCommandExplorerAutoSave, true);
    EXPECT_EQ(settings.values["UI/IconExplorerAutoSaveIcons"], "1");
    EXPECT_TRUE(checkedNow(sw::kCommandExplorerAutoSave));

    // The Preview items set the grid and are checked by its values.
    command(sw::kCommandPreviewDark);
    EXPECT_EQ(Page().GetPreviewBackground(), sw::ExplorerPreviewBackground::Dark);
    EXPECT_TRUE(checkedNow(sw::kCommandPreviewDark));
    EXPECT_FALSE(checkedNow(sw::kCommandPreviewCheckerboard));
    command(sw::kCommandPreviewSize96);
    EXPECT_EQ(Page().GetThumbnailSize(), 96);
    EXPECT_TRUE(checkedNow(sw::kCommandPreviewSize96));
    command(sw::kCommandPreviewBorderless);
    EXPECT_TRUE(checkedNow(sw::kCommandPreviewBorderless));

    // The control bar's previous and next icon buttons are shown for an
    // icon opened from the Explorer only.
    const auto iconButtonsShown = [&] {
        // Walks the control bar's windows with a stack until it finds the toolbar that has the
        // next-icon tool, and reports whether that bar is shown. The stack may start with a null
        // pointer, which is passed over; if there is no such toolbar the answer is false.
        std::vector<wxWindow*> open{frame->ControlBarControls().BarWindow()};
        while (!open.empty()) {
            wxWindow* at = open.back();
            open.pop_back();
            if (!at)
                continue;
            if (auto* bar = dynamic_cast<wxAuiToolBar*>(at); bar && bar->FindTool(sw::kCommandNextExplorerIcon))
                return bar->IsShown();
            for (wxWindow* child : at->GetChildren())
                open.push_back(child);
        }
        return false;
    };
    EXPECT_FALSE(iconButtonsShown());
    // An icon opened from here makes the New Icon dialog show next time.
    DoubleClick(&Grid(), CellCentre(*PositionOfName("a.svg")));
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument() != nullptr; }));
    EXPECT_TRUE(iconButtonsShown());
    real_input::Key("F5");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Workspaces().IsExplorerShown(); }));
    ASSERT_TRUE(WaitListed(folder));
    WhenShown<sw::NewDocumentDialog> name([&](sw::NewDocumentDialog& dialog, int run) {
        // The second run comes from Ctrl+N near the end and cancels, to show that the open icon
        // stays. The first run names the new icon and accepts.
        if (run > 0) {
            real_input::Key("Escape");
            real_input::PumpUntil([&] { return !dialog.IsModal(); });
            return;
        }
        dialog.GetNameField()->SetFocus();
        real_input::Key("ctrl+a");
        real_input::Type("Star");
        DialogShot(&dialog, wxS("explorer-new-icon-dialog"));
        wxWindow* ok = dialog.FindWindow(wxID_OK);
        ASSERT_TRUE(ok);
        real_input::Click(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
        real_input::PumpUntil([&] { return !dialog.IsModal(); });
    });
    wxButton* newIcon = Page().NewIconButton();
    ASSERT_TRUE(real_input::PumpUntil([&] { return newIcon->IsEnabled(); }));
    real_input::Click(newIcon, wxPoint(newIcon->GetSize().x / 2, newIcon->GetSize().y / 2));
    // A new icon is a document without a file path. Waiting for the empty path tells it from
    // a.svg, which was the active document before.
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return name.runs == 1 && frame->ActiveDocument() && frame->ActiveDocument()->GetFilePath().empty();
    }));
    EXPECT_EQ(frame->ActiveDocument()->GetFileName(), wxS("Star"));
    EXPECT_FALSE(Explorer().IsActivationRunning());
    EXPECT_FALSE(iconButtonsShown()) << "a new icon has no neighbours in the folder";
    // Marks the new icon as changed, so there is something to save when the next icon is opened.
    frame->ActiveDocument()->NoteChange();
    // The dialog has gone: a window manager hands the keyboard back to the
    // window; without one the keyboard stays on no window.
    ASSERT_TRUE(real_input::Activate(frame));

    // Opening another icon of the folder saves the new one there, unasked.
    real_input::Key("F5");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Workspaces().IsExplorerShown(); }));
    ASSERT_TRUE(WaitListed(folder));
    DoubleClick(&Grid(), CellCentre(*PositionOfName("b.svg")));
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return frame->ActiveDocument() &&
               fs::path(frame->ActiveDocument()->GetFilePath().utf8_string()) == folder / "b.svg";
    }));
    EXPECT_TRUE(fs::exists(folder / "Star.svg"));
    // No question was asked on the way. The file exists because the check item was turned on at
    // the start of the test.
    EXPECT_TRUE(services->boxes.empty()) << services->boxes.front().first;
    real_input::Key("F5");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Workspaces().IsExplorerShown() && PositionOfName("Star.svg"); }));
    ASSERT_TRUE(WaitThumbnails());
    Shot(wxS("explorer-new-icon-saved"));

    // The general New on the Explorer page is the Explorer's New Icon; a
    // cancelled dialog leaves the open icon.
    real_input::Key("ctrl+n");
    ASSERT_TRUE(real_input::PumpUntil([&] { return name.runs == 2; }));
    EXPECT_EQ(fs::path(frame->ActiveDocument()->GetFilePath().utf8_string()), folder / "b.svg");
    EXPECT_FALSE(Explorer().IsActivationRunning());

    // The window tells the folder monitor of each file it saves; one
    // outside the shown folder (which the system's notes never report) is
    // counted as no change of it.
    const std::uint64_t ignored = Shown().monitorDiagnostics.notesIgnored;
    wxString error;
    ASSERT_TRUE(frame->Documents().SaveDocumentAsFromMcp(wxString::FromUTF8((root / "elsewhere.svg").string()), &error))
        << error;
    EXPECT_EQ(Shown().monitorDiagnostics.notesIgnored, ignored + 1);
}
}  // namespace explorer_window_test

namespace explorer_accessible_test {

namespace fs = std::filesystem;

// Builds an entry for a path that need not exist, as the grid is given its list directly. The key
// is made from the path in the usual way, so entries of different names have different ids.
sw::IconExplorerEntry MakeEntry(sw::IconExplorerEntryKind kind, const std::string& name)
{
    sw::IconExplorerEntry entry;
    entry.kind = kind;
    entry.id.token.number = 1;
    entry.id.path = "/icons/" + name;
    entry.id.key = sw::MakeExplorerPathKey(entry.id.path);
    entry.displayName = name;
    return entry;
}

// The grid's answers to accessibility clients, on a grid of its own.
TEST(ExplorerGridAccessible, ChildrenRolesActionsSelectionAndNavigation)
{
    // The grid stands in a bare frame without page or controller. What a client asks for is
    // therefore seen only in the two callbacks below, and nothing is selected or opened in answer
    // to it.
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("grid"), wxPoint(0, 0), wxSize(700, 500));
    auto* grid = new sw::IconExplorerThumbnailGrid(frame);
    frame->Show();
    real_input::Drain();
    // The rows below need the grid at its width: on a loaded display the
    // frame's size can arrive after the first round trip.
    ASSERT_TRUE(real_input::PumpUntil([&] { return grid->GetClientSize().x > 400; }, 10000));
    std::vector<sw::IconExplorerActivationSource> activations;
    std::vector<std::string> activated;
    grid->SetActivationAction([&](sw::IconExplorerActivationSource source, const sw::IconExplorerEntryId& id, bool) {
        activations.push_back(source);
        activated.push_back(id.path);
    });
    std::vector<sw::IconExplorerInteractionRequest> requests;
    grid->SetInteractionAction([&](const sw::IconExplorerInteractionRequest& request) { requests.push_back(request); });
    sw::IconExplorerGridAccessible& access = grid->Accessible();

    // Empty: no children, nothing to navigate to.
    EXPECT_EQ(access.GetChildCount(), 0);
    int to = -1;
    EXPECT_EQ(access.Navigate(sw::ExplorerAccessDirection::FirstChild, 0, to), sw::ExplorerAccessResult::False);

    // Child 0 is the grid itself, and child n is entry n - 1. Child 1 is the folder sub and child
    // 2 is icon0.svg; with nine icons the last child is 10.
    std::vector<sw::IconExplorerEntry> entries{MakeEntry(sw::IconExplorerEntryKind::Folder, "sub")};
    for (int i = 0; i < 9; ++i)
        entries.push_back(MakeEntry(sw::IconExplorerEntryKind::SvgFile, "icon" + std::to_string(i) + ".svg"));
    // Entry 2, icon1.svg, is handed over as selected and active, so it has to come back as child
    // 3.
    grid->SetPresentation(entries, {entries[2].id}, entries[2].id, 1, true, {});
    ASSERT_EQ(access.GetChildCount(), 10);
    wxString text;
    sw::ExplorerAccessRole role{};
    EXPECT_EQ(access.GetName(0, text), sw::ExplorerAccessResult::Ok);
    EXPECT_EQ(text, wxS("Icon thumbnails"));
    // A folder is an item of the list like the icons, no tree's item.
    ASSERT_EQ(access.GetRole(1, role), sw::ExplorerAccessResult::Ok);
    EXPECT_EQ(role, sw::ExplorerAccessRole::ListItem);
    access.GetDefaultAction(1, text);
    EXPECT_EQ(text, wxS("Open Folder"));
    ASSERT_EQ(access.GetRole(2, role), sw::ExplorerAccessResult::Ok);
    EXPECT_EQ(role, sw::ExplorerAccessRole::ListItem);
    access.GetDefaultAction(2, text);
    EXPECT_EQ(text, wxS("Open File"));
    EXPECT_EQ(access.GetDescription(2, text), sw::ExplorerAccessResult::NotImplemented) << "a plain file, not open";
    sw::ExplorerAccessState state;
    access.GetState(3, state);
    EXPECT_TRUE(state.selected);
    access.GetState(4, state);
    EXPECT_FALSE(state.selected);
    std::vector<int> selections;
    access.GetSelections(selections);
    EXPECT_EQ(selections, std::vector<int>{3});
    EXPECT_EQ(access.GetName(11, text), sw::ExplorerAccessResult::InvalidArgument);

    // Selection flags that contradict each other change nothing.
    EXPECT_EQ(access.Select(4, sw::kExplorerAccTakeSelection | sw::kExplorerAccAddSelection),
              sw::ExplorerAccessResult::InvalidArgument);
    EXPECT_EQ(access.Select(4, 32), sw::ExplorerAccessResult::InvalidArgument);
    EXPECT_TRUE(requests.empty());
    // The grid only asks for the selection: one request goes to its owner, and the list itself is
    // unchanged. Child 4 is entry 3, icon2.svg.
    EXPECT_EQ(access.Select(4, sw::kExplorerAccTakeSelection), sw::ExplorerAccessResult::Ok);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, static_cast<std::uint8_t>(sw::IconExplorerInteractionKind::AccessibleSelect));
    EXPECT_EQ(requests[0].entry->path, "/icons/icon2.svg");
    EXPECT_EQ(requests[0].selectionFlags, sw::kExplorerAccTakeSelection);

    // Navigation: by one, and by rows with the grid's columns.
    EXPECT_EQ(access.Navigate(sw::ExplorerAccessDirection::Previous, 1, to), sw::ExplorerAccessResult::False);
    EXPECT_EQ(access.Navigate(sw::ExplorerAccessDirection::Next, 10, to), sw::ExplorerAccessResult::False);
    EXPECT_EQ(access.Navigate(sw::ExplorerAccessDirection::LastChild, 0, to), sw::ExplorerAccessResult::Ok);
    EXPECT_EQ(to, 10);
    const std::uint64_t columns = grid->Layout().columns;
    ASSERT_GT(columns, 1u);
    EXPECT_EQ(access.Navigate(sw::ExplorerAccessDirection::Down, 1, to), sw::ExplorerAccessResult::Ok);
    // Down goes one row on and stops at the last child. With 5 columns it goes from 1 to 6; with
    // 12 columns 13 would be past the end, so the answer is 10.
    EXPECT_EQ(to, static_cast<int>(std::min<std::uint64_t>(1 + columns, 10)));

    // After the list moved, a child the client has not looked at again
    // answers false instead of opening another file; naming it first works.
    access.DoDefaultAction(5);
    ASSERT_EQ(activated, std::vector<std::string>{"/icons/icon3.svg"});
    EXPECT_EQ(activations.front(), sw::IconExplorerActivationSource::Accessibility);
    std::vector<sw::IconExplorerEntry> moved = entries;
    // Takes icon0.svg from the second place to the end. Every other icon moves up by one, so child
    // 5 is now icon4.svg where it was icon3.svg.
    std::rotate(moved.begin() + 1, moved.begin() + 2, moved.end());
    grid->SetPresentation(moved, {}, std::nullopt, 2, false, {});
    EXPECT_EQ(access.DoDefaultAction(5), sw::ExplorerAccessResult::False);
    EXPECT_EQ(activated.size(), 1u);
    // Asking for the name lets the client learn what child 5 is now, and from then on the action
    // on it is accepted.
    access.GetName(5, text);
    EXPECT_EQ(text, wxS("icon4.svg"));
    EXPECT_EQ(access.DoDefaultAction(5), sw::ExplorerAccessResult::Ok);
    EXPECT_EQ(activated.back(), "/icons/icon4.svg");

    // The open document's description says so.
    grid->SetOpenDocumentEntry(moved[4].id, false);
    EXPECT_EQ(access.GetDescription(5, text), sw::ExplorerAccessResult::Ok);
    EXPECT_EQ(text, wxS("Open in Editor"));
    frame->Destroy();
    real_input::Drain();
}

// A reader speaks the grid's name in the interface language; the window keeps
// its English name for lookups.
TEST(ExplorerGridAccessible, TheGridsSpokenNameIsInTheInterfaceLanguage)
{
    long language = wxLANGUAGE_GERMAN;
    // Set before the grid is made. The spoken name is then German while GetName() keeps the fixed
    // English one, so code that finds the window by name works in each language.
    ASSERT_TRUE(sw::InitInterfaceLanguage(language, sw::TranslationsFolder()));
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("grid"), wxPoint(0, 0), wxSize(300, 200));
    auto* grid = new sw::IconExplorerThumbnailGrid(frame);
    wxString name;
    EXPECT_EQ(grid->Accessible().GetName(0, name), sw::ExplorerAccessResult::Ok);
    EXPECT_EQ(name, wxString::FromUTF8("Icon-Miniaturen"));
    EXPECT_EQ(grid->GetName(), wxS("Icon thumbnails"));
    frame->Destroy();
    // Destroy() leaves the frame to be deleted while events are handled, so this lets it go before
    // the language is released.
    real_input::Drain();
    sw::ReleaseInterfaceLanguage();
}

}  // namespace explorer_accessible_test
