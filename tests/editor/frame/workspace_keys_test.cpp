// The main window driven from the keyboard: workspace switches with F4 and
// F5, the per-workspace meaning of Ctrl+R and Ctrl+Shift+R, the commands the
// filter refuses, the focus return after editing commands, and the layout
// kept across workspaces and runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <dlfcn.h>
#include <map>
#include <sstream>

#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sstream.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "commands/SimpleElementCommands.h"
#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controlbar/ControlBar.h"
#include "ui/ThemedIndicators.h"
#include "editor/controllers/window/ClipboardWatch.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "frame_wx_app.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/support/RealInput.h"

namespace {

namespace fs = std::filesystem;

// A sprite whose active entry is as the test says.
class FakeSpriteRules : public sw::FrameSpriteRules {
public:
    bool sharedEditing = false;
    bool readOnly = false;
    bool manageable = true;
    bool IsSharedEditingActive() const override { return sharedEditing; }
    bool IsActiveEntryReadOnly() const override { return readOnly; }
    bool CanManageActiveEntry() const override { return manageable; }
};

std::unique_ptr<wxFileConfig> EmptyStore()
{
    wxStringInputStream empty(wxString{});
    return std::make_unique<wxFileConfig>(empty);
}

class WorkspaceKeysTest : public ::testing::Test {
protected:
    sw::MainFrame* frame = nullptr;
    fs::path explorerFolder;
    std::map<int, int> reached;
    // Outlives the window, which writes its layout when it is destroyed.
    std::unique_ptr<wxFileConfig> store = EmptyStore();

    void SetUp() override
    {
        explorerFolder = fs::temp_directory_path() / "sw-keys-explorer" / "Icons";
        fs::create_directories(explorerFolder);
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        real_input::Drain();
        sw::SetCurrentSettings(sw::Settings());
        fs::remove_all(explorerFolder.parent_path());
    }
    void Start(sw::MainFrameOptions options = {})
    {
        options.explorerFolder = wxString::FromUTF8(explorerFolder.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        // Every command that reaches the window's handlers is counted; the
        // window's own handlers still run.
        for (const int id : {6018, 6015, 6037, 6029, 6103, 6031, 5022, 6054})
            frame->Bind(
                wxEVT_MENU,
                [this](wxCommandEvent& event) {
                    ++reached[event.GetId()];
                    event.Skip();
                },
                id);
        frame->SetSize(1000, 700);
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(real_input::PumpUntil([&] { return frame->IsShownOnScreen(); }, 8000));
        real_input::Drain();
    }
    // Keys go to the canvas in the Editor, to whatever has the focus in the
    // Explorer; each returns once the window has handled it.
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        if (!frame->Workspaces().IsExplorerShown())
            frame->GetCanvas()->SetFocus();
        real_input::Drain();
        EXPECT_TRUE(frame_test::SimulatedChar(key, modifiers)) << "the key never reached the window";
    }
    // A key that opens or closes a menu, which then has the keyboard: the
    // press has gone through once `done` holds.
    void PressUntil(int key, int modifiers, const std::function<bool()>& done)
    {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        wxUIActionSimulator input;
        input.Char(key, modifiers);
        real_input::PumpUntil(done);
        real_input::Drain();
    }
    // The window decides where the focus rests once it has handled its
    // showing and activation: the canvas. It may hold the focus already
    // while that decision is still queued, which would then take the focus
    // back from whatever the test gives it next.
    bool AwaitRestOnCanvas()
    {
        return real_input::PumpUntil(
            [&] { return wxWindow::FindFocus() == frame->GetCanvas() && !frame->CanvasFocus().AtRestPending(); });
    }
    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(frame);
        frame->ProcessEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    }
};

TEST_F(WorkspaceKeysTest, F4AndF5SwitchWorkspacesAndCtrlRFollowsThem)
{
    Start();
    Press('R', wxMOD_CONTROL);
    EXPECT_EQ(reached[6018], 1) << "recent files in the Editor";
    EXPECT_EQ(reached[6015], 0);
    wx_gui_test::KeepWindowShot(frame, wxS("editor-workspace"));

    Press(WXK_F5);
    ASSERT_TRUE(frame->Workspaces().IsExplorerShown());
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvel Shapewright - Folder \"Icons\""));
    EXPECT_TRUE(frame->GetMenuBar()->FindItem(sw::kCommandShowExplorer)->IsChecked());
    wx_gui_test::KeepWindowShot(frame, wxS("explorer-workspace"));
    Press('R', wxMOD_CONTROL);
    EXPECT_EQ(reached[6015], 1) << "refresh in the Explorer";
    EXPECT_EQ(reached[6018], 1);
    // Ctrl+Shift+R is the Explorer's Rename and leaves Snap to Grid alone;
    // the Explorer's renaming is not built yet, so its item is disabled and
    // the key does nothing.
    Press('R', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_FALSE(Enabled(6037));
    EXPECT_EQ(reached[6103], 0);
    // Ctrl+Z does nothing here, and the tools are disabled.
    Press('Z', wxMOD_CONTROL);
    EXPECT_EQ(reached[6029], 0);
    EXPECT_FALSE(Enabled(6001));
    EXPECT_FALSE(Enabled(6029));

    Press(WXK_F4);
    ASSERT_FALSE(frame->Workspaces().IsExplorerShown());
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvel Shapewright - ") + frame->ActiveDocument()->GetDisplayTitle());
    EXPECT_TRUE(Enabled(6001));
    const bool snapped = frame->GetMenuBar()->FindItem(sw::kCommandSnapToGrid)->IsChecked();
    Press('R', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(reached[6103], 1) << "Snap to Grid in the Editor";
    EXPECT_NE(frame->GetMenuBar()->FindItem(sw::kCommandSnapToGrid)->IsChecked(), snapped);
    EXPECT_EQ(reached[6037], 0);
}

TEST_F(WorkspaceKeysTest, SpriteRulesRefuseCommandsWithAStatusMessage)
{
    Start();
    auto rules = std::make_shared<FakeSpriteRules>();
    frame->CommandDispatch().SetSpriteRules(rules);
    EXPECT_TRUE(Enabled(sw::kCommandPreferences));
    Press(WXK_F2);
    EXPECT_EQ(reached[5022], 1) << "allowed: the command runs once";
    reached.clear();

    rules->sharedEditing = true;
    EXPECT_FALSE(Enabled(sw::kCommandPreferences));
    Press(WXK_F2);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              wxS("Finish shared-symbol editing before changing preferences."));
    EXPECT_EQ(reached[5022], 0) << "no sheet";

    rules->sharedEditing = false;
    rules->readOnly = true;
    frame->SetStatusText(wxString(), 0);
    EXPECT_FALSE(Enabled(sw::kCommandAnalyzeCleanUp));
    // Undo stays with the history, read-only entry or not: one step to undo
    // (an edit that changes the icon; one that changes nothing is no step).
    wxlunasvg::Document* tree = frame->ActiveDocument()->GetElementModel();
    frame->Tools().History().Submit(std::make_unique<sw::PatchAttributesCommand>(
        tree, tree->rootElement(), std::vector<sw::AttributePatch>{{"opacity", "0.5", false}}));
    EXPECT_TRUE(Enabled(sw::kCommandUndo));
    Press(WXK_F5, wxMOD_CONTROL);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              wxS("This operation is not available for this sprite in the first test build."));
    EXPECT_EQ(reached[6054], 0);

    // Other command events are refused silently.
    frame->SetStatusText(wxString(), 0);
    wxCommandEvent button(wxEVT_BUTTON, sw::kCommandBadgeOverlay);
    EXPECT_TRUE(frame->ProcessEvent(button));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString());
}

TEST_F(WorkspaceKeysTest, EditingCommandsFromTheMenuReturnTheFocusToTheCanvas)
{
    Start();
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    // A pane whose focus the canvas commands hand back (the control bar's
    // place).
    auto* bar = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(120, 40));
    auto* field = new wxButton(bar, wxID_ANY, wxS("field"));
    frame->CanvasFocus().SetPanes(bar, nullptr, nullptr);
    int duplicates = 0;
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++duplicates; }, sw::kCommandDuplicate);

    // Duplicate is enabled, and its key taken, only with something selected.
    sw::ReplaceCanvasSelection({frame->ActiveDocument()->GetElementModel()->rootElement()});
    ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
    // The field takes the focus once the window has come to rest.
    ASSERT_TRUE(AwaitRestOnCanvas()) << "the window did not come to rest on the canvas";
    field->SetFocus();
    real_input::Drain();
    ASSERT_EQ(wxWindow::FindFocus(), field);
    wxCommandEvent scripted(wxEVT_MENU, sw::kCommandDuplicate);
    EXPECT_TRUE(frame->CommandDispatch().ProcessSafely(scripted));
    real_input::Drain();
    EXPECT_EQ(duplicates, 1);
    EXPECT_EQ(wxWindow::FindFocus(), field) << "a scripted command leaves the focus alone";

    EXPECT_TRUE(frame_test::SimulatedChar('D', wxMOD_CONTROL)) << "the key never reached the window";
    EXPECT_EQ(duplicates, 2);
    EXPECT_EQ(wxWindow::FindFocus(), frame->GetCanvas()) << "the menu command returns it to the canvas";
    sw::ReplaceCanvasSelection({});
}

TEST_F(WorkspaceKeysTest, LayoutSettingsAndScaledFurniture)
{
    // A stored layout that shows Layers loses to the setting that hides it.
    sw::Settings settings;
    settings.showLayersPanel = false;
    sw::SetCurrentSettings(settings);
    {
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        options.settingsStore = store.get();
        Start(options);
        EXPECT_FALSE(frame->PaneLayout().Manager().GetPane(wxS("Layers")).IsShown());
        frame->PaneLayout().Manager().GetPane(wxS("Layers")).Show(true);
        frame->PaneLayout().Manager().Update();
        frame->Destroy();
        frame = nullptr;
        real_input::Drain();
    }
    wxString saved;
    ASSERT_TRUE(store->Read(wxS("UI/perspective_v2"), &saved));
    EXPECT_TRUE(saved.Contains(wxS("name=Layers"))) << "written at teardown";
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    options.settingsStore = store.get();
    Start(options);
    EXPECT_FALSE(frame->PaneLayout().Manager().GetPane(wxS("Layers")).IsShown());

    // The Explorer hides the side panes and writes the Editor layout; the
    // Editor gets them back.
    settings.showLayersPanel = true;
    sw::SetCurrentSettings(settings);
    frame->PaneLayout().Manager().GetPane(wxS("Layers")).Show(true);
    frame->PaneLayout().Manager().Update();
    store->DeleteEntry(wxS("UI/perspective_v2"));
    frame->Workspaces().SwitchToExplorer();
    EXPECT_FALSE(frame->PaneLayout().Manager().GetPane(wxS("Layers")).IsShown());
    EXPECT_FALSE(frame->PaneLayout().Manager().GetPane(wxS("IconPreview")).IsShown());
    ASSERT_TRUE(store->Read(wxS("UI/perspective_v2"), &saved));
    EXPECT_TRUE(saved.Contains(wxS("name=Layers;")));
    EXPECT_EQ(frame->PaneLayout().ScreenPpi(), 96);
    frame->Workspaces().SwitchToEditor();
    EXPECT_TRUE(frame->PaneLayout().Manager().GetPane(wxS("Layers")).IsShown());
}

TEST_F(WorkspaceKeysTest, At144DotsPerInchTheFurnitureIsScaledByOneAndAHalf)
{
    store->Write(wxS("UI/ScreenPPI"), 96L);
    store->Write(wxS("UI/perspective_v2"), wxS("layout2|name=Layers;caption=X;state=0;dir=2;layer=1;row=0;pos=2;"
                                               "prop=100000;bestw=999;besth=999;minw=-1;minh=-1;maxw=-1;maxh=-1;"
                                               "floatx=-1;floaty=-1;floatw=-1;floath=-1|"));
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    options.screenPpi = 144;
    options.settingsStore = store.get();
    Start(options);
    EXPECT_DOUBLE_EQ(sw::DisplayScaleFactor(), 1.5);
    EXPECT_EQ(frame->PaneLayout().Manager().GetArtProvider()->GetMetric(wxAUI_DOCKART_CAPTION_SIZE), 36);
    EXPECT_EQ(frame->GetMinSize(), wxSize(900, 600));
    EXPECT_EQ(sw::StatusFieldWidth(0), -1);
    EXPECT_EQ(sw::StatusFieldWidth(1), 225);
    EXPECT_EQ(sw::StatusFieldWidth(2), 144);
    EXPECT_EQ(frame->PaneLayout().Manager().GetPane(wxS("Layers")).best_size, wxSize(345, 4 * 345));
    EXPECT_EQ(store->ReadLong(wxS("UI/ScreenPPI"), 0), 144) << "the resolution is remembered";
    EXPECT_EQ(frame->PaneLayout().Manager().GetPane(wxS("Layers")).caption, wxS("Layers"))
        << "a layout from another resolution is not restored";
    frame->Destroy();
    frame = nullptr;
    real_input::Drain();
    sw::SetDisplayScaleFactor(1.0);
}

// The application sets GTK's prefer-dark flag before its first window; the
// test does the same through the GTK already loaded in the process.
void SetToolkitDarkForTest(bool dark)
{
    using DefaultSettings = void* (*)();
    using SetProperty = void (*)(void*, const char*, ...);
    const auto settings = reinterpret_cast<DefaultSettings>(::dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto set = reinterpret_cast<SetProperty>(::dlsym(RTLD_DEFAULT, "g_object_set"));
    if (settings && set && settings())
        set(settings(), "gtk-application-prefer-dark-theme", dark ? 1 : 0, nullptr);
}

TEST_F(WorkspaceKeysTest, ThemeColoursFollowTheAppearance)
{
    const struct {
        bool dark;
        wxColour pane, window, line, accent, muted, sash, border;
    } cases[] = {
        {false,
         {240, 240, 240},
         {240, 240, 240},
         {208, 208, 208},
         {60, 60, 60},
         {60, 60, 60},
         {195, 195, 195},
         {255, 255, 255}},
        {true, {32, 32, 32}, {32, 32, 32}, {70, 70, 70}, {255, 255, 255}, {230, 230, 234}, {90, 90, 90}, {20, 20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        sw::ResetInterfacePalette();
        SetToolkitDarkForTest(c.dark);
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = true;
        options.darkAppearance = c.dark;
        Start(options);
        EXPECT_EQ(sw::LightPaneColour(), c.pane);
        EXPECT_EQ(sw::LightWindowColour(), c.window);
        EXPECT_EQ(sw::LightLineColour(), c.line);
        EXPECT_EQ(sw::AccentColour(), c.accent);
        EXPECT_EQ(sw::MutedTextColour(), c.muted);
        EXPECT_EQ(sw::SashColour(), c.sash);
        wxAuiDockArt* art = frame->PaneLayout().Manager().GetArtProvider();
        EXPECT_EQ(art->GetColour(wxAUI_DOCKART_BORDER_COLOUR), c.border);
        EXPECT_EQ(art->GetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR), c.accent);
        EXPECT_EQ(frame->GetStatusBar()->GetBackgroundColour(), c.window);
        wx_gui_test::KeepWindowShot(frame, c.dark ? wxS("editor-dark") : wxS("editor-light"));
        frame->Workspaces().SwitchToExplorer();
        wx_gui_test::KeepWindowShot(frame, c.dark ? wxS("explorer-dark") : wxS("explorer-light"));
        frame->Destroy();
        frame = nullptr;
        real_input::Drain();
    }
    SetToolkitDarkForTest(false);
    // Any other appearance leaves the colours as they are.
    sw::ResetInterfacePalette();
    sw::SetInterfacePaletteForAppearance(0);
    EXPECT_EQ(sw::LightPaneColour(), wxColour(235, 235, 236));
}

TEST_F(WorkspaceKeysTest, MenusOpenFromTheKeyboard)
{
    Start();
    wxMenu* view = frame->GetMenuBar()->GetMenu(5);
    bool viewOpened = false;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        viewOpened = viewOpened || event.GetMenu() == view;
        event.Skip();
    });
    int menusClosed = 0;
    frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        ++menusClosed;
        event.Skip();
    });
    PressUntil('V', wxMOD_ALT, [&] { return viewOpened; });
    EXPECT_TRUE(viewOpened) << "Alt+V opens the View menu";
    wx_gui_test::KeepWindowShot(frame, wxS("view-menu-open"));
    PressUntil(WXK_ESCAPE, wxMOD_NONE, [&] { return menusClosed > 0; });
    Press(WXK_F5);
    ASSERT_TRUE(frame->Workspaces().IsExplorerShown());
    wxMenu* explorer = frame->Menus().ExplorerMenu();
    bool explorerOpened = false;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        explorerOpened = explorerOpened || event.GetMenu() == explorer;
        event.Skip();
    });
    const int closedBefore = menusClosed;
    PressUntil('X', wxMOD_ALT, [&] { return explorerOpened; });
    EXPECT_TRUE(explorerOpened) << "Alt+X opens the Explorer menu";
    wx_gui_test::KeepWindowShot(frame, wxS("explorer-menu-open"));
    PressUntil(WXK_ESCAPE, wxMOD_NONE, [&] { return menusClosed > closedBefore; });
}

// The menus answer Alt and their letter wherever the focus rests in the
// Editor: the workspace switch holds it first while the window opens.
TEST_F(WorkspaceKeysTest, MenusOpenFromTheKeyboardWhereverTheFocusRests)
{
    Start();
    ASSERT_TRUE(AwaitRestOnCanvas());
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    bool fileOpened = false;
    int menusClosed = 0;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        fileOpened = fileOpened || event.GetMenu() == file;
        event.Skip();
    });
    frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        ++menusClosed;
        event.Skip();
    });
    const struct {
        const char* holder;
        wxWindow* window;
    } cases[] = {
        {"the canvas", frame->GetCanvas()},
        {"the workspace switch", frame->ControlBarControls().Bar()->GetWorkspaceSwitch()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        c.window->SetFocus();
        ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == c.window; }));
        real_input::Drain();
        fileOpened = false;
        const int closedBefore = menusClosed;
        wxUIActionSimulator input;
        input.Char('F', wxMOD_ALT);
        EXPECT_TRUE(real_input::PumpUntil([&] { return fileOpened; })) << "Alt+F opens the File menu";
        PressUntil(WXK_ESCAPE, wxMOD_NONE, [&] { return menusClosed > closedBefore; });
        // Nothing else came of the keys: the switch still shows the Editor.
        EXPECT_FALSE(frame->Workspaces().IsExplorerShown());
    }
}

TEST_F(WorkspaceKeysTest, ExplorerStatusEditorReturnAndPanelFocus)
{
    Start();
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    frame->Workspaces().UpdateExplorerStatusText(wxS("Scan cancelled"));
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0), wxS(" Scan cancelled")) << "only in the Explorer";

    frame->Workspaces().SwitchToExplorer();
    frame->Workspaces().UpdateExplorerStatusText(wxS("Scan cancelled"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxS(" Scan cancelled"));
    frame->Workspaces().UpdateExplorerStatusText(wxString());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString());

    frame->Workspaces().ShowEditorIfDocumentOpen();
    EXPECT_TRUE(frame->Workspaces().IsExplorerShown()) << "an icon without unsaved changes does not call the Editor";
    frame->ActiveDocument()->NoteChange();
    frame->Workspaces().ShowEditorIfDocumentOpen();
    EXPECT_FALSE(frame->Workspaces().IsExplorerShown());
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvel Shapewright - ") + frame->ActiveDocument()->GetDisplayTitle() + wxS("*"))
        << "a new icon, named Icon and its number, with changes";

    // A click in the layers list hands the focus back to the canvas; a click
    // elsewhere does not.
    auto* layers = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(120, 40));
    auto* row = new wxButton(layers, wxID_ANY, wxS("row"));
    auto* elsewhere = new wxButton(frame, wxID_ANY, wxS("elsewhere"), wxPoint(0, 60));
    frame->CanvasFocus().SetPanes(nullptr, layers, nullptr);
    ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
    ASSERT_TRUE(AwaitRestOnCanvas()) << "the window did not come to rest on the canvas";
    // The buttons made just now take the focus once the toolkit has mapped
    // them.
    ASSERT_TRUE(real_input::PumpUntil([&] { return elsewhere->IsShownOnScreen() && row->IsShownOnScreen(); }));
    elsewhere->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == elsewhere; }))
        << "the button never took the focus";
    frame->CanvasFocus().ReturnAfterPanelClick(elsewhere);
    real_input::Drain();
    EXPECT_EQ(wxWindow::FindFocus(), elsewhere);
    row->SetFocus();
    ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == row; }));
    frame->CanvasFocus().ReturnAfterPanelClick(row);
    real_input::Drain();
    EXPECT_EQ(wxWindow::FindFocus(), frame->GetCanvas());
}

TEST_F(WorkspaceKeysTest, ClipboardChangesRefreshTheExplorerOncePerTurn)
{
    Start();
    ASSERT_TRUE(frame->ClipboardCommands().Watch().IsListening());
    int refreshes = 0;
    frame->ClipboardCommands().Watch().SetRefresh([&] { ++refreshes; });
    frame->ClipboardCommands().Watch().ScheduleRefresh();
    frame->ClipboardCommands().Watch().ScheduleRefresh();
    real_input::Drain();
    EXPECT_EQ(refreshes, 1) << "two changes in one turn, one refresh";

    refreshes = 0;
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxS("copied")));
    wxTheClipboard->Close();
    real_input::PumpUntil([&] { return refreshes > 0; }, 2000);
    EXPECT_GE(refreshes, 1) << "the clipboard changing hands is noticed";

    frame->Destroy();
    frame = nullptr;
    real_input::Drain();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxS("after the window")));
    wxTheClipboard->Close();
    real_input::Drain();
}

TEST_F(WorkspaceKeysTest, WindowPlacementComesBackFromTheSettings)
{
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    options.settingsStore = store.get();
    Start(options);
    frame->SetSize(70, 80, 960, 880);
    // The window manager answers the new size later.
    real_input::PumpUntil([&] {
        const wxSize size = frame->GetSize();
        return size.GetWidth() == 960 && size.GetHeight() >= 880;
    });
    real_input::Drain();
    frame->Destroy();
    frame = nullptr;
    real_input::Drain();
    EXPECT_EQ(store->ReadLong(wxS("/Persistent_Options/Window/frame/w"), 0), 960);
    const long height = store->ReadLong(wxS("/Persistent_Options/Window/frame/h"), 0);
    EXPECT_GE(height, 880);

    frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    EXPECT_EQ(frame->GetSize().GetWidth(), 960);
    // A window manager's frame may take a few pixels of the height it gave.
    EXPECT_NEAR(frame->GetSize().GetHeight(), height, 8);
}

TEST_F(WorkspaceKeysTest, FocusModePanesSurviveTheExplorerAndMenuCommandsLeaveIt)
{
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = true;
    options.settingsStore = store.get();
    Start(options);
    wxAuiManager& panes = frame->PaneLayout().Manager();
    ASSERT_TRUE(panes.GetPane(wxS("Layers")).IsShown());
    frame->PaneLayout().EnterFocusMode();
    EXPECT_FALSE(panes.GetPane(wxS("Layers")).IsShown());

    // The Editor layout written on the way to the Explorer shows the panes
    // Focus Mode hid; back in the Editor they are hidden again.
    frame->Workspaces().SwitchToExplorer();
    wxString saved;
    ASSERT_TRUE(store->Read(wxS("UI/perspective_v2"), &saved));
    wxAuiManager probe;
    wxFrame other(nullptr, wxID_ANY, wxS("probe"));
    probe.SetManagedWindow(&other);
    auto* layers = new wxPanel(&other);
    probe.AddPane(layers, wxAuiPaneInfo().Name(wxS("Layers")).Hide());
    ASSERT_TRUE(probe.LoadPerspective(saved, false));
    EXPECT_TRUE(probe.GetPane(wxS("Layers")).IsShown());
    probe.UnInit();
    frame->Workspaces().SwitchToEditor();
    EXPECT_FALSE(panes.GetPane(wxS("Layers")).IsShown());
    EXPECT_TRUE(frame->PaneLayout().IsFocusModeActive());

    // Opening a menu leaves Focus Mode alone; a pane command from the menu
    // leaves it first (every pane comes back), then toggles its own pane.
    wxCommandEvent zoom(wxEVT_MENU, sw::kCommandZoomIn);
    frame->ProcessEvent(zoom);
    EXPECT_TRUE(frame->PaneLayout().IsFocusModeActive());
    wxCommandEvent layersCommand(wxEVT_MENU, sw::kCommandLayersPanel);
    frame->ProcessEvent(layersCommand);
    EXPECT_FALSE(frame->PaneLayout().IsFocusModeActive());
    EXPECT_TRUE(panes.GetPane(wxS("ColorPalettes")).IsShown());
    EXPECT_FALSE(panes.GetPane(wxS("Layers")).IsShown());
}

}  // namespace
