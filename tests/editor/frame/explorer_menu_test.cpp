// The Explorer page's pop-up menu: its entries for what was right-clicked,
// the target it remembers while open, the Close and Save commands that
// check that target, and, with real clicks, what a right-click selects and
// what the menu then deletes or opens.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/documents/SaveMenuLabels.h"
#include "editor/controllers/explorer/ExplorerContextMenu.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/explorer/ExplorerMenuController.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "editor/controllers/window/WorkspaceMenus.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ExplorerBar.h"
#include "editor/panels/popup_keys.h"
#include "frame_wx_app.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/qvMessageBox.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

namespace fs = std::filesystem;

// Each round runs the pending events and then sleeps 10 ms, so the default of 20 rounds takes at
// least 200 ms. No condition is checked, so a caller that depends on a state still has to assert
// it afterwards.
void SettleExplorerMenu(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

// Clicks at a screen point and waits while `keys` answers the menu that
// opens.
void ClickAndAnswerMenu(wxPoint where, int button, const popup_test::PopupKeys& keys)
{
    // The pointer is moved and the events are run before the button goes down, so the window under
    // the pointer has seen the motion when the click arrives.
    wxUIActionSimulator input;
    input.MouseMove(where);
    SettleExplorerMenu(5);
    input.MouseClick(button);
    // The wait ends once `keys` has counted eight ticks, or after 200 rounds, about two seconds of
    // sleeping. The limit keeps a menu that never opens from hanging the test; the caller's own
    // checks then report it.
    for (int i = 0; i < 200 && keys.Ticks() < 8; ++i)
        SettleExplorerMenu(1);
}

// "id label" per entry, "-" for a separator and "(n)" after a submenu's
// label for its item count; a disabled entry is marked "[off]".
std::vector<std::string> ExplorerMenuEntries(const wxMenu& menu)
{
    // The whole menu becomes a flat list of strings, so one comparison covers ids, labels, order,
    // separators and enabled state together.
    std::vector<std::string> entries;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) {
            entries.push_back("-");
            continue;
        }
        // A submenu is written without its id, and its count includes its separators, as
        // GetMenuItemCount counts every item. The batch entry therefore reads "Batch Processing
        // (15)".
        std::string text = item->GetSubMenu()
                               ? item->GetItemLabel().utf8_string() + " (" +
                                     std::to_string(item->GetSubMenu()->GetMenuItemCount()) + ")"
                               : std::to_string(item->GetId()) + " " + item->GetItemLabel().utf8_string();
        if (!item->IsEnabled())
            text += " [off]";
        entries.push_back(text);
    }
    return entries;
}

sw::ExplorerContextMenuContent MenuContent(std::optional<int> kind, bool openDocument = false, bool modified = false,
                                           std::size_t selected = 0)
{
    // The save texts are the ones the label functions give without an inline host. The builder
    // receives them ready made, and the expected 6019 entry repeats the label word for word. An
    // empty `kind` stands for a click on no entry.
    sw::ExplorerContextMenuContent content;
    content.targetKind = kind;
    content.targetIsOpenDocument = openDocument;
    content.openDocumentModified = modified;
    content.saveLabel = "&Save\tCtrl-S";
    content.saveHelp = "Save the current SVG file.";
    content.selectedEntries = selected;
    return content;
}

TEST(ExplorerContextMenu, EntriesFollowWhatWasRightClicked)
{
    // Joins the blocks in the order given. An empty block adds nothing, which is how
    // fileEntries({}) leaves Save and Close out.
    auto concat = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // This block has no separator at its start because it opens the menu for empty space. The
    // blocks that can only follow others bring their own leading "-", while the Open entries of a
    // file or folder end with one.
    const std::vector<std::string> navigation = {"6138 Back", "6139 Forward", "-", "13000 New Folder\u2026",
                                                 "6015 Refresh\tCtrl+R"};
    const std::vector<std::string> clipboard = {"-", "6034 &Copy\tCtrl+C", "6036 &Paste\tCtrl+V",
                                                "6031 Du&plicate\tCtrl+D"};
    // The 15 is the number of items in the batch submenu, so adding or removing a batch command
    // changes this text as well.
    const std::vector<std::string> sprite = {"-", "13039 Create SVG Sprite...", "Batch Processing (15)", "-",
                                             "6037 R&ename\tCtrl+Shift+R"};
    const std::vector<std::string> selectAll = {"-", "6038 Select &All\tCtrl-A"};
    // A file's entries, with the Save and Close block for the open document.
    const auto fileEntries = [&](std::vector<std::string> saveAndClose) {
        // Group in Folder stands between the clipboard and sprite blocks here and is not in the
        // folder or empty-space lists. Save and Close, when present, come between the navigation
        // and clipboard blocks.
        return concat({{"6016 Open Icon\tEnter", "13004 Open Icon in a New Window\u2026\tShift+Enter", "-"},
                       navigation,
                       saveAndClose,
                       clipboard,
                       {"13002 Group in Folder\u2026"},
                       sprite,
                       {"6032 &Delete\tDel"},
                       selectAll});
    };
    // The delete entry is passed in because its state follows the selection size: with two entries
    // selected it is "[off]", with one it is enabled. It also has its own id, 13003, where a
    // file's Delete has 6032.
    const auto folderEntries = [&](std::string deleteFolder) {
        return concat({{"6016 Open Folder\tEnter", "13005 Open in a New Window", "13006 Open in File Manager", "-"},
                       navigation,
                       clipboard,
                       sprite,
                       {deleteFolder},
                       selectAll});
    };

    const struct {
        const char* name;
        sw::ExplorerContextMenuContent content;
        std::vector<std::string> entries;
        // The value BuildExplorerContextMenu returns: 6016 when there is a target to open,
        // wxID_NONE when the click hit empty space.
        int defaultId;
    } cases[] = {
        {"empty space", {}, concat({navigation, clipboard, sprite, {"6032 &Delete\tDel"}, selectAll}), wxID_NONE},
        {"SVG file", MenuContent(sw::kExplorerEntrySvgFile), fileEntries({}), 6016},
        {"the open SVG file, unchanged", MenuContent(sw::kExplorerEntrySvgFile, true, false),
         fileEntries({"-", "6019 &Save\tCtrl-S [off]", "6021 &Close\tCtrl+W"}), 6016},
        {"the open SVG file, changed", MenuContent(sw::kExplorerEntrySvgFile, true, true),
         fileEntries({"-", "6019 &Save\tCtrl-S", "6021 &Close\tCtrl+W"}), 6016},
        {"folder, two selected", MenuContent(sw::kExplorerEntryFolder, false, false, 2),
         folderEntries("13003 Delete Folder [off]"), 6016},
        {"folder, one selected", MenuContent(sw::kExplorerEntryFolder, false, false, 1),
         folderEntries("13003 Delete Folder"), 6016},
        // Save and Close belong to a file target only.
        {"folder that is the open document", MenuContent(sw::kExplorerEntryFolder, true, true, 1),
         folderEntries("13003 Delete Folder"), 6016},
        {"an entry of another kind", MenuContent(3),
         concat({{"6016 Open Folder\tEnter", "-"}, navigation, clipboard, sprite, {"6032 &Delete\tDel"}, selectAll}),
         6016},
    };
    for (const auto& c : cases) {
        // The builder fills the menu it is given, so each case starts with an empty one; otherwise
        // the entries of earlier cases would be compared too.
        wxMenu menu;
        EXPECT_EQ(sw::BuildExplorerContextMenu(menu, c.content), c.defaultId) << c.name;
        EXPECT_EQ(ExplorerMenuEntries(menu), c.entries) << c.name;
    }
    // The batch submenu is the main window's batch menu.
    wxMenu menu;
    sw::BuildExplorerContextMenu(menu, {});
    wxMenu reference;
    sw::BuildBatchMenu(&reference);
    // The inner call finds the id by label and the outer one turns that id into the item, so the
    // test needs no fixed id for the submenu. The assertion below covers both a missing entry and
    // one without a submenu.
    const wxMenuItem* batch = menu.FindItem(menu.FindItem("Batch Processing"));
    ASSERT_TRUE(batch && batch->GetSubMenu());
    EXPECT_EQ(ExplorerMenuEntries(*batch->GetSubMenu()), ExplorerMenuEntries(reference));
}

TEST(ExplorerContextMenu, SaveLabelAndHelpNameTheInlineHost)
{
    EXPECT_EQ(sw::MakeSaveMenuLabel(std::nullopt), "&Save\tCtrl-S");
    EXPECT_EQ(sw::MakeSaveCommandHelp(std::nullopt), "Save the current SVG file.");
    swsvg::InlineSvgContext host;
    // The ampersand shows the difference between the two texts. In a menu label a single "&" marks
    // the mnemonic, so the name has to become "Docs && Notes" to be shown as typed; the help text
    // is no label and keeps "Docs & Notes".
    host.hostDisplayName = wxS("Docs & Notes");
    EXPECT_EQ(sw::MakeSaveMenuLabel(host), "&Update Inline SVG in Docs && Notes\tCtrl-S");
    EXPECT_EQ(sw::MakeSaveCommandHelp(host),
              "Save the inline SVG result for Docs & Notes. VS Code controls whether it is applied to the source.");
}

// The Explorer's list as a test sets it up: entries by key, the current
// generation and the selection size.
class FakeExplorerResolver : public sw::ExplorerEntryResolver {
public:
    // A key that is not in the map resolves to nothing, just as an outdated generation does.
    std::map<std::string, sw::ExplorerResolvedEntry> entries;
    // A menu opened with 7 is current. Tests make one stale either by passing 6 or by raising this
    // to 8 while the menu is open.
    std::size_t generation = 7;
    std::size_t selected = 1;
    // Only the key and the generation are looked at, which is why tests may pass a preview entry
    // with an empty path: the answer is the stored entry with its full path and kind.
    std::optional<sw::ExplorerResolvedEntry> ResolveForContextMenu(std::size_t listed,
                                                                   const sw::ExplorerPreviewEntry& entry) const override
    {
        const auto found = entries.find(entry.key);
        if (listed != generation || found == entries.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<std::size_t> CurrentGeneration() const override { return generation; }
    bool IsActivationCurrent(const sw::ExplorerResolvedEntry&, std::size_t listed) const override
    {
        // The entry plays no part; an activation counts as current as long as its generation is.
        return listed == generation;
    }
    std::size_t SelectedEntryCount() const override { return selected; }
};

class ExplorerContextMenuFrame : public ::testing::Test {
protected:
    fs::path folder;
    fs::path iconPath;
    sw::MainFrame* frame = nullptr;
    // The fixture keeps its own reference beside the one it hands to the frame, so a test can
    // change the generation while a menu is open and the frame sees the change.
    std::shared_ptr<FakeExplorerResolver> resolver = std::make_shared<FakeExplorerResolver>();

    void SetUp() override
    {
        // The folder is named after the running test, so the tests of this fixture do not share
        // files. Removing it first clears what an interrupted run may have left there.
        folder = fs::temp_directory_path() /
                 (std::string("sw-explorer-menu-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        iconPath = folder / "icon.svg";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the frame is told to open it.
        std::ofstream(iconPath) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
                                   "<rect width=\"4\" height=\"4\"/></svg>";
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(iconPath.string());
        options.explorerFolder = wxString::FromUTF8(folder.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Show();
        frame->Raise();
        SettleExplorerMenu(30);
        // This entry has the path of the startup file, so a menu on it targets the open document.
        // The "sub" entry has another path and the folder kind, which gives the tests a target
        // that must not match.
        resolver->entries["icon"] = {{"icon", iconPath.string(), "icon.svg"}, sw::kExplorerEntrySvgFile};
        resolver->entries["sub"] = {{"sub", (folder / "sub").string(), "sub"}, sw::kExplorerEntryFolder};
        // Replaces the resolver after the window has been built and settled. From here on the
        // menu's targets come from the map above and not from what the Explorer has listed.
        frame->ExplorerContextMenus().SetResolver(resolver);
    }
    void TearDown() override
    {
        // The pointer is null when a test has already destroyed the window itself. Destroy only
        // queues a top-level window for deletion, so the rounds that follow let it go before its
        // folder is removed.
        if (frame)
            frame->Destroy();
        SettleExplorerMenu(3);
        fs::remove_all(folder);
    }
    // Gives screen coordinates, as both ShowContextMenu and the simulated mouse take them here.
    // The right-click test also needs this point to be free of thumbnails, because it expects the
    // empty-space menu.
    wxPoint PageCentre() const
    {
        wxWindow* page = frame->Workspaces().ExplorerPage();
        return page->ClientToScreen(wxPoint(page->GetClientSize().x / 2, page->GetClientSize().y / 2));
    }
};

TEST_F(ExplorerContextMenuFrame, TargetIsRememberedOnlyWhileTheMenuIsOpen)
{
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    // In the Editor workspace the Explorer's menu never opens.
    {
        popup_test::PopupKeys keys({});
        frame->ExplorerContextMenus().ShowContextMenu(
            PageCentre(), sw::ExplorerPreviewEntry{"icon", iconPath.string(), "icon.svg"}, 7);
        // Without a menu the call returns at once and the helper counts no tick. The cases below
        // use the same count the other way round, as proof that a menu did open.
        EXPECT_EQ(keys.Ticks(), 0);
    }
    frame->Workspaces().SwitchToExplorer();
    SettleExplorerMenu();
    ASSERT_TRUE(frame->Workspaces().IsExplorerShown());

    // In the last case generation 6 meets the resolver's 7, so nothing resolves and the menu is
    // the one for empty space. The same Down and Return that choose 6016 on a current entry then
    // land on Back, 6138.
    const struct {
        const char* name;
        std::optional<sw::ExplorerPreviewEntry> entry;
        std::size_t generation;
        std::vector<int> keys;
        bool targetWhileOpen;
        // Compared only when a target is expected; the 0 in the other cases is never read.
        std::size_t targetGeneration;
        int chosen;  // the command that runs, 0 for none
    } cases[] = {
        {"file, Escape", sw::ExplorerPreviewEntry{"icon", "", "icon.svg"}, 7, {}, true, 7, 0},
        {"file, first entry chosen",
         sw::ExplorerPreviewEntry{"icon", "", "icon.svg"},
         7,
         {WXK_DOWN, WXK_RETURN},
         true,
         7,
         6016},
        {"folder, first entry chosen",
         sw::ExplorerPreviewEntry{"sub", "", "sub"},
         7,
         {WXK_DOWN, WXK_RETURN},
         true,
         7,
         6016},
        {"empty space, Back chosen", std::nullopt, 7, {WXK_DOWN, WXK_RETURN}, false, 0, 6138},
        {"entry of an older presentation",
         sw::ExplorerPreviewEntry{"icon", "", "icon.svg"},
         6,
         {WXK_DOWN, WXK_RETURN},
         false,
         0,
         6138},
    };
    for (const auto& c : cases) {
        std::optional<sw::ExplorerContextTarget> seenOpen;
        std::vector<std::pair<int, bool>> commands;  // id, target remembered when it ran
        // Records the command together with whether the target still existed at that moment. The
        // event is not skipped, so its processing ends here and choosing Open does not go on to
        // open anything.
        const auto record = [&](wxCommandEvent& event) {
            commands.emplace_back(event.GetId(), frame->ExplorerContextMenus().Target().has_value());
        };
        // Unbind finds a functor by its address, so `record` and `enable` are named objects that
        // are passed unchanged to both calls. An equal lambda written out again would not match.
        frame->Bind(wxEVT_MENU, record, 6016);
        frame->Bind(wxEVT_MENU, record, 6138);
        // The window's own rules would turn Open and Back off here (nothing
        // focused, no history): the menu's entries are what is tested.
        const auto enable = [](wxUpdateUIEvent& event) { event.Enable(true); };
        frame->Bind(wxEVT_UPDATE_UI, enable, 6016);
        frame->Bind(wxEVT_UPDATE_UI, enable, 6138);
        bool ticked = false;
        {
            // The callback can run on several ticks, but only the first look is kept, so a later
            // tick that finds the target already gone cannot overwrite it. The helper has to exist
            // before ShowContextMenu, because the menu is answered while that call is running.
            popup_test::PopupKeys keys(c.keys, [&] {
                if (!ticked)
                    seenOpen = frame->ExplorerContextMenus().Target();
                ticked = true;
            });
            frame->ExplorerContextMenus().ShowContextMenu(PageCentre(), c.entry, c.generation);
            EXPECT_GT(keys.Ticks(), 0) << c.name;
        }
        // The handlers stay bound during this wait, so a command that is delivered only after the
        // menu has closed is still recorded, and a second, unwanted one would be noticed.
        SettleExplorerMenu();
        frame->Unbind(wxEVT_MENU, record, 6016);
        frame->Unbind(wxEVT_MENU, record, 6138);
        frame->Unbind(wxEVT_UPDATE_UI, enable, 6016);
        frame->Unbind(wxEVT_UPDATE_UI, enable, 6138);
        EXPECT_EQ(seenOpen.has_value(), c.targetWhileOpen) << c.name;
        if (c.targetWhileOpen && seenOpen) {
            EXPECT_EQ(seenOpen->generation, c.targetGeneration) << c.name;
            EXPECT_EQ(seenOpen->entry.entry.key, c.entry->key) << c.name;
        }
        EXPECT_FALSE(frame->ExplorerContextMenus().Target().has_value()) << c.name << ": cleared after the menu closed";
        // Exactly one command must have run, with the target still in place if there was one:
        // {6016, true} for a file, {6138, false} for empty space. This fixes the order in which
        // the target may be cleared, after the command and not when the menu closes.
        if (c.chosen)
            EXPECT_EQ(commands, (std::vector<std::pair<int, bool>>{{c.chosen, c.targetWhileOpen}})) << c.name;
        else
            EXPECT_TRUE(commands.empty()) << c.name;
    }
}

TEST_F(ExplorerContextMenuFrame, CloseFromAStaleMenuLeavesTheDocumentOpen)
{
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    frame->Workspaces().SwitchToExplorer();
    SettleExplorerMenu();
    EXPECT_TRUE(frame->ExplorerContextMenus().IsContextTargetTheOpenDocument())
        << "no target: the commands act as usual";

    // Looked at while the menu is open: the target names the open document
    // until the Explorer publishes a newer presentation.
    std::vector<bool> answers;
    bool closedWhileStale = false;
    {
        // All the steps belong to the first tick. Later ticks only count, so the generation is
        // raised once and Close is sent once.
        int tick = 0;
        popup_test::PopupKeys keys({}, [&] {
            if (tick == 0) {
                wx_gui_test::KeepWindowShot(frame, "explorer-context-menu-open-icon");
                answers.push_back(frame->ExplorerContextMenus().IsContextTargetTheOpenDocument());
                // The menu was opened with generation 7, so raising the current one to 8 makes its
                // target stale while it is still showing. The same question must now get the
                // answer false.
                resolver->generation = 8;
                answers.push_back(frame->ExplorerContextMenus().IsContextTargetTheOpenDocument());
                // Close is sent straight to the window instead of being picked from the menu. It
                // therefore runs at once, while the stale target is still remembered, and the next
                // line can read the result.
                wxCommandEvent close(wxEVT_MENU, 6021);
                frame->GetEventHandler()->ProcessEvent(close);
                closedWhileStale = frame->ActiveDocument() == nullptr;
            }
            ++tick;
        });
        frame->ExplorerContextMenus().ShowContextMenu(PageCentre(), sw::ExplorerPreviewEntry{"icon", "", "icon.svg"},
                                                      7);
    }
    // The document is checked a second time after these rounds, because a close that was put off
    // until the menu ended would not show in the flag.
    SettleExplorerMenu();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_FALSE(closedWhileStale);
    EXPECT_NE(frame->ActiveDocument(), nullptr);
    // A folder target or another file is never the open document.
    resolver->generation = 7;
    // The generation has to be back at 7 first. At 8 the entry would not resolve and the menu
    // would have no target, and without a target the question is answered true.
    for (const char* key : {"sub"}) {
        // Starts empty so that a menu that never opened differs from the answer false; the
        // comparison below fails in that case.
        std::optional<bool> answer;
        popup_test::PopupKeys keys({}, [&] {
            if (!answer)
                answer = frame->ExplorerContextMenus().IsContextTargetTheOpenDocument();
        });
        frame->ExplorerContextMenus().ShowContextMenu(PageCentre(), sw::ExplorerPreviewEntry{key, "", key}, 7);
        EXPECT_EQ(answer, std::optional<bool>(false)) << key;
    }
}

TEST_F(ExplorerContextMenuFrame, RightClickOnThePageOpensTheMenuAndTheBarMenusReachTheWindow)
{
    frame->Workspaces().SwitchToExplorer();
    SettleExplorerMenu();
    std::vector<int> commands;
    // This handler stays bound for the rest of the test and shares `commands` with the batch
    // handler below, which is why the list is cleared between the two parts.
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent& event) { commands.push_back(event.GetId()); }, 6138);
    // Back is off without history; the menu's first entry is what is tested.
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, 6138);
    {
        popup_test::PopupKeys keys({WXK_DOWN, WXK_RETURN});
        ClickAndAnswerMenu(PageCentre(), wxMOUSE_BTN_RIGHT, keys);
    }
    SettleExplorerMenu();
    EXPECT_EQ(commands, std::vector<int>{6138}) << "Back, the first entry for empty space";

    // The control bar's Batch Processing tool offers the window's batch
    // commands; the first, in sorted order, is the badge overlays.
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    ASSERT_NE(bar, nullptr);
    // The control bar keeps several Explorer tool bars, and explorerVariant is the index of the
    // one in use. A tool's rectangle has to come from that one.
    wxAuiToolBar* shown = bar->explorerToolBars[bar->explorerVariant];
    ASSERT_TRUE(shown && shown->IsShownOnScreen());
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent& event) { commands.push_back(event.GetId()); }, 13020);
    // The batch tool and its commands want selected icons; the menu's first
    // entry is what is tested.
    for (const int id : {12025, 13020})
        frame->Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
    // Applies the enabling handlers to the window and its children now, so the batch tool is on
    // before it is clicked.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    SettleExplorerMenu();
    commands.clear();
    {
        bool shot = false;
        popup_test::PopupKeys keys({WXK_DOWN, WXK_RETURN}, [&] {
            if (!shot)
                wx_gui_test::KeepWindowShot(frame, "explorer-bar-batch-menu");
            shot = true;
        });
        // The tool's rectangle is only meaningful once the bar is laid out. It is in the bar's own
        // coordinates, so the point is converted to the screen for the simulated click.
        real_input::AwaitLaidOut(shown);
        const wxRect rect = shown->GetToolRect(12025);
        ClickAndAnswerMenu(shown->ClientToScreen(wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2)),
                           wxMOUSE_BTN_LEFT, keys);
    }
    SettleExplorerMenu();
    EXPECT_EQ(commands, std::vector<int>{13020});

    // The Explorer bar's services are the window's while it exists.
    sw::ExplorerBarServices& services = sw::CurrentExplorerBarServices();
    EXPECT_TRUE(services.HasMainWindow());
    const std::optional<sw::ExplorerPreviewOptions> options = services.PreviewOptions();
    ASSERT_TRUE(options.has_value()) << "the page's grid answers";
    // The options are compared with the page's own values and not with constants, so the test
    // holds whatever size and background the page starts with.
    EXPECT_EQ(options->thumbnailSize, frame->Workspaces().ExplorerPage()->GetThumbnailSize());
    EXPECT_EQ(options->backgroundMode, static_cast<int>(frame->Workspaces().ExplorerPage()->GetPreviewBackground()));
    wxMenu batch;
    services.FillBatchMenu(batch);
    EXPECT_EQ(batch.GetMenuItemCount(), sw::BatchMenuEntries().size());
    // The window is destroyed here and not in TearDown, so the services can be asked again without
    // one. The null pointer keeps TearDown from destroying it twice, and the rounds carry out the
    // queued deletion first.
    frame->Destroy();
    frame = nullptr;
    SettleExplorerMenu(3);
    EXPECT_FALSE(sw::CurrentExplorerBarServices().HasMainWindow());
}

// The real Explorer on a folder of three icons, driven by real clicks and
// keys: what a right-click selects and what its menu then acts on.
class ExplorerRightClickTest : public ::testing::Test {
protected:
    fs::path folder;
    sw::MainFrame* frame = nullptr;

    void SetUp() override
    {
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does,
        // which is why it checks `frame` before using it.
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        // The process id and the test name together keep parallel runs and the tests of this
        // fixture out of each other's folders.
        folder = fs::temp_directory_path() /
                 (std::string("sw-explorer-right-click-") + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* name : {"a.svg", "b.svg", "c.svg"})
            std::ofstream(folder / name) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
                                            "<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" fill=\"#2a7ae2\"/></svg>";
        sw::MainFrameOptions options;
        // With no document at startup, the first test can show at its end that opening an icon in
        // a new window left this one without a document.
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(wxRect(0, 0, 1000, 760));
        frame->Show();
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        frame->Workspaces().SwitchToExplorer();
        ASSERT_TRUE(frame->Explorer().OpenFolder(folder.string(), sw::ExplorerNavigationReason::Explicit, true));
        ASSERT_TRUE(real_input::PumpUntil(
            [&] {
                const sw::IconExplorerPresentation& shown = frame->Explorer().Presentation();
                // All three conditions are needed: the path may already be right while the scan is
                // still running, and the count shows that the icons themselves have arrived.
                return shown.folderPath == folder.string() && shown.scanSettled && IconCount() == 3;
            },
            10000))
            << "the Explorer never listed " << folder;
        real_input::Drain();
    }
    void TearDown() override
    {
        // A test that failed with a dialog open would leave that dialog's loop running. Ending it
        // comes first, then the window goes, and the folder is removed after the wait for the last
        // top-level window.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        if (frame)
            frame->Destroy();
        real_input::PumpUntil([] { return wxTopLevelWindows.empty(); }, 5000);
        fs::remove_all(folder);
    }
    sw::IconExplorerThumbnailGrid& Grid() { return *frame->Workspaces().ExplorerPage()->Grid(); }
    std::size_t IconCount()
    {
        std::size_t count = 0;
        // The comparison adds 1 for each SVG file and 0 for anything else, so folders in the
        // listing do not count.
        for (const sw::IconExplorerEntry& entry : frame->Explorer().Presentation().entries)
            count += entry.kind == sw::IconExplorerEntryKind::SvgFile;
        return count;
    }
    std::vector<std::string> SelectedNames()
    {
        std::vector<std::string> names;
        // The names keep the order of the presentation's selection, so tests that compare the list
        // also compare that order.
        for (const sw::IconExplorerEntryId& id : frame->Explorer().Presentation().selectedIds)
            names.push_back(fs::path(id.path).filename().string());
        return names;
    }
    // The middle of the thumbnail of `name`, in the grid's coordinates.
    wxPoint Cell(const std::string& name)
    {
        const std::vector<sw::IconExplorerEntry>& entries = Grid().Entries();
        for (std::uint64_t i = 0; i < entries.size(); ++i)
            if (entries[i].displayName == name) {
                const wxRect cell = Grid().CellRect(i);
                // A third of the way down keeps the point on the thumbnail. A cell at (10, 20)
                // that is 90 wide and 120 high gives (55, 60).
                return wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 3);
            }
        // This records a failure but does not stop the test; the caller goes on with the point (0,
        // 0).
        ADD_FAILURE() << name << " is not in the grid";
        return {};
    }
};

// Answers the pop-up menu once it holds the input: `onOpen` looks at the
// program while the menu shows, then `keys` (xdotool names) are typed into
// the menu as a person would. The menu runs inside an event handler, so
// nothing here runs a loop of the toolkit's.
class WhenMenuOpen {
public:
    WhenMenuOpen(std::function<void()> onOpen, std::vector<std::string> keys)
        : m_onOpen(std::move(onOpen)), m_keys(std::move(keys))
    {
        // The timer asks every 100 ms whether a GTK widget holds the input grab, which an open
        // pop-up menu does. The object must be created before the click that opens the menu and
        // live until the keys are sent.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            using Current = void* (*)();
            // The function is looked up by name at run time, so the test needs no GTK header. If
            // the symbol is not found, `opened` stays false and no key is typed.
            static const auto current = reinterpret_cast<Current>(::dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
            if (opened || !current || !current())
                return;
            // The flag is set and the timer stopped before anything else, so the callback and the
            // keys run once for each object.
            opened = true;
            m_timer.Stop();
            m_onOpen();
            std::vector<std::string> words{"xdotool", "key", "--delay", "40"};
            words.insert(words.end(), m_keys.begin(), m_keys.end());
            real_input::RunProgram(words);
        });
        m_timer.Start(100);
    }
    bool opened = false;

private:
    std::function<void()> m_onOpen;
    std::vector<std::string> m_keys;
    wxTimer m_timer;
};

// Answers each question box shown while it lives by clicking its Yes
// button, and keeps the questions.
class YesToQuestions {
public:
    YesToQuestions()
    {
        // A question box runs its own event loop, so the code that caused it is blocked until the
        // box ends. The timer still fires in that loop and can answer from there.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // The waits below run events, so the timer can fire again before this call is done.
            // The flag keeps such a tick from recording and clicking the same box twice.
            if (m_busy)
                return;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* box = dynamic_cast<qvMessageBoxDialog*>(window); box && box->IsModal()) {
                    m_busy = true;
                    questions.push_back(box->GetMessageText().utf8_string());
                    wx_gui_test::KeepWindowShot(box, wxS("explorer-right-click-question"));
                    real_input::Activate(box);
                    if (wxWindow* yes = box->FindWindow(wxID_YES))
                        real_input::Click(yes, wxPoint(yes->GetSize().x / 2, yes->GetSize().y / 2));
                    real_input::PumpUntil([&] { return !box->IsModal(); });
                    // If the click did not end the box, it is ended with No. The test then fails
                    // on its own checks instead of hanging, and the action is declined.
                    if (box->IsModal())
                        box->EndModal(wxID_NO);
                    m_busy = false;
                    // One box is handled in each tick. The list of top-level windows may have
                    // changed while events ran, so the loop must not go on with it.
                    return;
                }
        });
        m_timer.Start(100);
    }
    std::vector<std::string> questions;

private:
    wxTimer m_timer;
    bool m_busy = false;
};

TEST_F(ExplorerRightClickTest, TheRightClickedIconIsSelectedFirstAndTheMenuActsOnIt)
{
    std::vector<std::string> spawned;
    // The first hook keeps the arguments and reports success, so no second program is started. The
    // second one gives the program path that must come first in those arguments.
    frame->Explorer().SetProcessHooks(
        [&](const std::vector<std::string>& argv, std::string*) {
            spawned = argv;
            return true;
        },
        [] { return std::string("/opt/shapewright/Shapewright"); });
    const auto rightClick = [&](const char* name) {
        real_input::MoveTo(&Grid(), Cell(name));
        real_input::Run({"xdotool", "click", "3"});
    };

    // Another icon is selected before the right-click, so a menu that acted on the old selection
    // would delete a.svg and be caught.
    real_input::Click(&Grid(), Cell("a.svg"));
    ASSERT_TRUE(real_input::PumpUntil([&] { return SelectedNames() == std::vector<std::string>{"a.svg"}; }));

    // a.svg selected, b.svg right-clicked, Delete chosen from its menu, Yes.
    std::vector<std::string> selectedWhileOpen;
    std::optional<sw::ExplorerContextTarget> target;
    // The "d" is the mnemonic of "&Delete", so the entry is chosen without counting the ones above
    // it. Selection and target are copied while the menu is open, because the target is gone once
    // it closes.
    WhenMenuOpen menu(
        [&] {
            selectedWhileOpen = SelectedNames();
            target = frame->ExplorerContextMenus().Target();
        },
        {"d"});
    YesToQuestions answers;
    rightClick("b.svg");
    // The wait runs the events for the whole chain: the menu, the question, the deletion. Both
    // helpers must still be alive here, since their timers give the answers.
    ASSERT_TRUE(real_input::PumpUntil([&] { return !fs::exists(folder / "b.svg"); }, 10000))
        << "b.svg was not deleted; questions: " << answers.questions.size();
    EXPECT_TRUE(menu.opened);
    EXPECT_EQ(selectedWhileOpen, std::vector<std::string>{"b.svg"}) << "the right-clicked icon is selected first";
    ASSERT_TRUE(target) << "the menu was opened on the icon";
    EXPECT_EQ(fs::path(target->entry.entry.path).filename(), "b.svg");
    EXPECT_EQ(target->entry.kind, sw::kExplorerEntrySvgFile) << "so it offers Open Icon and its new window";
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0], "Permanently delete \"b.svg\"?\n\nThis file will be permanently deleted and "
                                    "cannot be restored by Shapewright.");
    EXPECT_TRUE(fs::exists(folder / "a.svg"));
    EXPECT_TRUE(fs::exists(folder / "c.svg"));
    // The listing follows the disk with a delay. It has to show two icons before the next
    // right-click, as the position of c.svg is read from the grid and changes when b.svg goes.
    ASSERT_TRUE(real_input::PumpUntil([&] { return IconCount() == 2; }, 10000));
    wx_gui_test::KeepWindowShot(frame, wxS("explorer-right-click-deleted-b"));

    // Open Icon in a New Window, the menu's second item, on c.svg.
    WhenMenuOpen second([] {}, {"Down", "Down", "Return"});
    rightClick("c.svg");
    ASSERT_TRUE(real_input::PumpUntil([&] { return !spawned.empty(); }, 10000)) << "no new window was started";
    EXPECT_EQ(spawned, (std::vector<std::string>{"/opt/shapewright/Shapewright", (folder / "c.svg").string()}));
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"c.svg"});
    EXPECT_FALSE(frame->ExplorerContextMenus().Target()) << "the target goes with the menu";
    EXPECT_EQ(frame->ActiveDocument(), nullptr) << "this window opened nothing";
}

// Every update of the window's commands asks many of them whether the
// selected icons allow them: the selection's targets are worked out once for
// it, and the commands are enabled as the selection says.
TEST_F(ExplorerRightClickTest, AnUpdateOfTheCommandsWorksTheSelectionOutOnce)
{
    sw::IconExplorerController& model = *frame->Explorer().Model();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // The loop at the end passes over commands the menu bar does not have. This makes sure that at
    // least one of the five is really checked.
    ASSERT_NE(bar->FindItem(sw::kCommandBatchReplaceColors), nullptr);
    const std::vector<int> ids{sw::kCommandBatchReplaceColors, sw::kCommandCopy, sw::kCommandDuplicate,
                               sw::kCommandExplorerGroupInFolder, sw::kCommandExplorerDelete};
    const auto keyOf = [&](const std::string& name) {
        for (const sw::IconExplorerEntry& entry : frame->Explorer().Presentation().entries)
            if (entry.name == name)
                return entry.id.key;
        ADD_FAILURE() << name << " is not listed";
        return std::string();
    };
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool enabled;
    };
    for (const Case& c : {Case{"all three", {"a.svg", "b.svg", "c.svg"}, true}, Case{"one", {"b.svg"}, true},
                          Case{"none", {}, false}}) {
        std::vector<std::string> keys;
        for (const std::string& name : c.names)
            keys.push_back(keyOf(name));
        ASSERT_TRUE(model.SelectPaths(keys)) << c.what;
        ASSERT_EQ(SelectedNames(), c.names) << c.what;
        // The counter is read before the updates and only the difference is judged, so work done
        // by the selection itself or by earlier cases does not count.
        const std::uint64_t before = model.SelectedFileTargetResolutions();
        // With three passes, working the selection out anew in each would already add at least 3,
        // over the limit of 2, and doing it for each command would add far more.
        for (int pass = 0; pass < 3; ++pass)
            frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_LE(model.SelectedFileTargetResolutions() - before, 2u) << c.what << ": the selected and the shown list";
        for (const int id : ids) {
            if (wxMenuItem* item = bar->FindItem(id)) {
                EXPECT_EQ(item->IsEnabled(), c.enabled) << c.what << ", command " << id;
            }
        }
    }
}

}  // namespace
