// The window's panes and Focus Mode, its close request, its one periodic
// timer, and the Help menu's commands (help pages, folders, updates, What's
// New): each is a controller beside the window, built here with what it
// needs of the window.
#include "editor/frame/MainFrame.h"

#include <wx/config.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/CanvasToolsController.h"
#include "editor/controllers/DocumentController.h"
#include "editor/controllers/HelpCommands.h"
#include "editor/controllers/MainWindowTimer.h"
#include "editor/controllers/PaneCommands.h"
#include "editor/controllers/RecoveryController.h"
#include "editor/controllers/SourceWindowController.h"
#include "editor/controllers/TopLevelWindows.h"
#include "editor/controllers/UpdateCheck.h"
#include "editor/controllers/WebRequestService.h"
#include "editor/controllers/WhatsNew.h"
#include "editor/controllers/WindowCloseController.h"
#include "editor/controllers/WorkspaceController.h"
#include "editor/controllers/ZoomToolController.h"
#include "editor/frame/ProgramVersion.h"
#include "editor/frame/StylesPanelInterface.h"

namespace sw {

namespace {

// The maker's hosts; the settings may name others (a test server).
constexpr const char* kDefaultWebSiteHost = "www.quorvel.com";
constexpr const char* kDefaultUpdateHost = "update.quorvel.com";

// A missing store, a missing key and an empty value all give the fallback, so clearing the setting
// brings the default host back.
wxString StoredHost(wxConfigBase* store, const wxString& key, const char* fallback)
{
    const wxString host = store ? store->Read(key, wxString()) : wxString();
    return host.empty() ? wxString::FromUTF8(fallback) : host;
}

// MessageBox takes the style before the caption, the reverse of this function's order, which is
// the order the controllers' message callbacks use.
int Message(const wxString& message, const wxString& caption, long style)
{
    return swsvg::CurrentDocumentServices().MessageBox(message, style, caption, {});
}

}  // namespace

// False until BuildWindowCommands has created the close controller, so early callers get a plain
// answer.
bool MainFrame::IsClosing() const { return m_close && m_close->IsClosing(); }

// Fills a Host of callbacks for each controller and moves it in. The callbacks look up members
// when they are called, not now, so members that may still be null, such as m_tools and
// m_recovery, are tested inside them. The pane layout and source window are used at once and must
// already exist.
void MainFrame::BuildWindowCommands()
{
    // May be null; the closing callback and StoredHost test it before use.
    wxConfigBase* store = m_options.settingsStore;
    // The pane layout and the source window need each other; linking them by callbacks spares
    // either from holding the other.
    m_paneLayout->SetSourceWindow([this] { return m_sourceWindow->PlainWindow(); });
    m_sourceWindow->SetFocusModeQuery([this] { return m_paneLayout->IsFocusModeActive(); });
    // Focus Mode changes the room the canvas has, so with auto-center on the canvas is centered
    // and fitted again. With it off the user's view is left alone.
    m_paneLayout->SetFocusModeChanged([this] {
        UpdateControlBar();
        if (m_tools && m_tools->Zoom().IsAutoCenterOn())
            m_tools->Zoom().CenterCanvas(true);
    });

    PaneCommandController::Host panes;
    panes.window = this;
    panes.layout = m_paneLayout.get();
    panes.store = store;
    panes.canvas = [this] { return m_canvas; };
    panes.hasDocument = [this] { return ActiveDocument() != nullptr; };
    panes.updateControlBar = [this] { UpdateControlBar(); };
    panes.explorerPageShown = [this] { return IsExplorerShown(); };
    // The Explorer's preview follows its selection once the browser lists
    // entries; until then there is nothing to refresh.
    panes.refreshExplorerPreview = {};
    panes.message = [](const wxString& message, const wxString& caption, long style) {
        Message(message, caption, style);
    };
    m_paneCommands = std::make_unique<PaneCommandController>(std::move(panes));
    m_paneCommands->Bind();

    WindowCloseController::Host close;
    close.documentOperationRunning = [this] { return m_documents->IsDocumentOperationRunning(); };
    close.webRequestRunning = [] {
        const WebRequestService* service = CurrentWebRequestService();
        return service && service->IsRequestRunning();
    };
    // Without a Styles panel there are no pending style changes to lose, so the close may go on.
    close.confirmDiscardStyles = [this] {
        StylesPanelInterface* panel = StylesPanel();
        return !panel || panel->ConfirmDiscardPendingChanges();
    };
    close.leaveFocusMode = [this] { m_paneLayout->LeaveFocusModeForClose(); };
    close.askToSave = [this] { return m_documents->ConfirmWindowClose(); };
    // The state is marked closed before the rest, so that whatever the later steps set off already
    // sees a closed workspace.
    close.closing = [this, store] {
        // Explorer callbacks and its controller's shutdown come with the
        // Explorer's browser; until then nothing of it can reach the window.
        IncrementTransitionCounter(m_workspaceState->transitionCounter);
        m_workspaceState->generation = 0;
        // From here CanInsertIntoEditor is false, so insertion guards captured earlier refuse as
        // well.
        m_workspaceState->closed = true;
        // Toggle works both ways, so it is called only while a source window exists; otherwise it
        // could open one during the close.
        if (m_sourceWindow->Window())
            m_sourceWindow->Toggle();
        if (store) {
            // Moves the store into the group and puts the old path back at the end of the block.
            // The trailing slash matters: wxConfigPathChanger takes the part before the last slash
            // as the path, so without it the list would be saved at the root.
            wxConfigPathChanger group(store, wxS("/RecentFiles/"));
            m_menus->FileHistory().Save(*store);
        }
    };
    m_close = std::make_unique<WindowCloseController>(std::move(close));
    m_close->Bind(*this);

    HelpCommandController::Host help;
    help.window = this;
    // The host is read at each call, so a changed setting takes effect without building the
    // controller again.
    help.webSiteHost = [store] { return StoredHost(store, wxS("Options/WebSiteHost"), kDefaultWebSiteHost); };
    help.message = [](const wxString& message, const wxString& caption, long style) {
        Message(message, caption, style);
    };
    help.showFolderInExplorer = [this](const wxString& folder) {
        m_workspaces->SetFolder(folder);
        m_workspaces->SwitchToExplorer();
    };
    // Any one of the three is enough to block: a closed workspace, a running document operation or
    // an open modal dialog.
    help.ideCommandsBlocked = [this] {
        return m_workspaceState->closed || m_documents->IsDocumentOperationRunning() || IsModalDialogShown();
    };
    m_help = std::make_unique<HelpCommandController>(std::move(help));
    m_help->Bind();

    UpdateCheckController::Host updates;
    updates.window = this;
    updates.store = store;
    updates.updateHost = [store] { return StoredHost(store, wxS("Options/UpdateServerHost"), kDefaultUpdateHost); };
    // Passed directly, so the user's answer comes back to the controller; the pane and help
    // callbacks drop it.
    updates.message = &Message;
    updates.askToSave = [this] { return m_documents->AskToSave(); };
    // Version 2.30 becomes 2 * 100 + 30 = 230, the same scale CompareVersion uses.
    updates.programVersion = kProgramVersionMajor * 100 + kProgramVersionMinor;
    m_updates = std::make_unique<UpdateCheckController>(std::move(updates));
    m_updates->Bind();

    WhatsNewController::Host whatsNew;
    whatsNew.window = this;
    whatsNew.store = store;
    m_whatsNew = std::make_unique<WhatsNewController>(std::move(whatsNew));
    m_whatsNew->Bind();

    MainWindowTimer::Steps steps;
    // The Explorer's auto-scroll and drag navigation come with its browser.
    steps.detachInlineSession = [this] { m_documents->ReleaseDetachedInlineSvgSessionOwner(); };
    steps.saveAllStep = [this] { m_documents->AdvanceDocumentWindowCoordinator(); };
    steps.checkDocumentsOnDisk = [this] { m_documents->CheckDocumentChangedOnDisk(); };
    steps.deferredViewport = [this] { m_documents->RetryPendingViewport(); };
    steps.autoSave = [this](std::int64_t nowMs) {
        if (m_recovery)
            m_recovery->AutoSaveTick(wxLongLong(nowMs));
    };
    steps.infoTip = [this] {
        if (m_canvas)
            m_canvas->UpdateInfoMessagePopup();
    };
    // Covers both stages: a close that is still being decided, and a workspace already marked
    // closed.
    steps.closing = [this] { return m_workspaceState->closed || IsClosing(); };
    // Built last, when the close controller that its closing step asks through IsClosing exists.
    m_timer = std::make_unique<MainWindowTimer>(*this, std::move(steps));
}

}  // namespace sw
