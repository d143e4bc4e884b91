/*
 * Splits one host into five smaller ones, and builds and binds a controller from each in the
 * constructor: panes, close, help, updates, What's New. The callbacks are copied across, so the
 * host parameter can go once the constructor ends, while the window, layout and store stay
 * borrowed pointers that must outlive the controllers. Message boxes go through the current
 * document services, and web hosts are read from the store with a built-in fallback.
 */
#include "editor/controllers/dispatch/WindowCommandController.h"

#include <wx/config.h>
#include <wx/frame.h>

#include "editor/controllers/help/HelpCommands.h"
#include "editor/controllers/panes/PaneCommands.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "editor/controllers/help/UpdateCheck.h"
#include "editor/controllers/help/WebRequestService.h"
#include "editor/controllers/help/WhatsNew.h"
#include "editor/controllers/dispatch/WindowCloseController.h"
#include "svg/document/DocumentServices.h"

namespace sw {

namespace {

// The maker's hosts; the settings may name others (a test server).
constexpr const char* kDefaultWebSiteHost = "www.quorvel.com";
constexpr const char* kDefaultUpdateHost = "update.quorvel.com";

// A null store, a missing key and an empty value all give the fallback. The callers wrap this in a
// callback, so a changed setting counts from the next command on without rebuilding anything.
wxString StoredWebHost(wxConfigBase* store, const wxString& key, const char* fallback)
{
    const wxString host = store ? store->Read(key, wxString()) : wxString();
    return host.empty() ? wxString::FromUTF8(fallback) : host;
}

int WindowCommandMessage(const wxString& message, const wxString& caption, long style)
{
    return swsvg::CurrentDocumentServices().MessageBox(message, style, caption, {});
}

}  // namespace

WindowCommandController::WindowCommandController(Host host)
{
    wxConfigBase* store = host.store;

    PaneCommandController::Host panes;
    panes.window = host.window;
    panes.layout = host.layout;
    panes.store = store;
    panes.canvas = host.canvas;
    panes.hasDocument = host.hasDocument;
    panes.updateControlBar = host.updateControlBar;
    panes.explorerPageShown = host.explorerShown;
    // The Explorer's preview follows its selection once the browser lists
    // entries; until then there is nothing to refresh.
    panes.refreshExplorerPreview = {};
    panes.message = [](const wxString& message, const wxString& caption, long style) {
        WindowCommandMessage(message, caption, style);
    };
    m_panes = std::make_unique<PaneCommandController>(std::move(panes));
    m_panes->Bind();

    WindowCloseController::Host close;
    close.documentOperationRunning = host.documentOperationRunning;
    // The service is looked up at each close request, so one installed after this constructor is
    // still seen. With no service installed, no request counts as running.
    close.webRequestRunning = [] {
        const WebRequestService* service = CurrentWebRequestService();
        return service && service->IsRequestRunning();
    };
    close.confirmDiscardStyles = host.confirmDiscardStyles;
    // Copied out so that the callback holds the pointer itself; a reference to the host parameter
    // would dangle after the constructor.
    PaneLayoutController* layout = host.layout;
    close.leaveFocusMode = [layout] { layout->LeaveFocusModeForClose(); };
    close.askToSave = host.confirmWindowClose;
    close.closing = host.closing;
    m_close = std::make_unique<WindowCloseController>(std::move(close));
    m_close->Bind(*host.window);

    HelpCommandController::Host help;
    help.window = host.window;
    help.webSiteHost = [store] { return StoredWebHost(store, wxS("Options/WebSiteHost"), kDefaultWebSiteHost); };
    help.message = [](const wxString& message, const wxString& caption, long style) {
        WindowCommandMessage(message, caption, style);
    };
    help.showFolderInExplorer = host.showFolderInExplorer;
    help.ideCommandsBlocked = host.ideCommandsBlocked;
    m_help = std::make_unique<HelpCommandController>(std::move(help));
    m_help->Bind();

    UpdateCheckController::Host updates;
    updates.window = host.window;
    updates.store = store;
    updates.updateHost = [store] { return StoredWebHost(store, wxS("Options/UpdateServerHost"), kDefaultUpdateHost); };
    // Passed directly, unlike the pane and help wrappers, which drop the button: the update check
    // receives the box's answer.
    updates.message = &WindowCommandMessage;
    updates.askToSave = host.askToSave;
    updates.closeWindow = host.closeAfterAnswer;
    updates.programVersion = host.programVersion;
    m_updates = std::make_unique<UpdateCheckController>(std::move(updates));
    m_updates->Bind();

    WhatsNewController::Host whatsNew;
    whatsNew.window = host.window;
    whatsNew.store = store;
    m_whatsNew = std::make_unique<WhatsNewController>(std::move(whatsNew));
    m_whatsNew->Bind();
}

// Defined here because the header has the controllers as forward declarations, and unique_ptr
// needs the complete types to delete them.
WindowCommandController::~WindowCommandController() = default;

// The null test covers the time before the constructor has built the close controller.
bool WindowCommandController::IsClosing() const { return m_close && m_close->IsClosing(); }

}  // namespace sw
