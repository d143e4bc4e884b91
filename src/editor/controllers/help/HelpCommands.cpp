/*
 * Carries out the Help menu's commands: web pages, the About box, the extension installers and the
 * user's data folders. The handlers reach the outside through the callbacks in m_host, so a host
 * can replace browser, file manager or message box. The constructor must run first to fill in
 * defaults, then Bind connects the menu ids to the handlers. The Visual Studio Code dialog comes
 * from an opener shared by the whole process, which can be installed separately from any
 * controller.
 */
#include "editor/controllers/help/HelpCommands.h"

#include <filesystem>
#include <system_error>

#include <wx/frame.h>
#include <wx/translation.h>

#include <wx/utils.h>

#include "editor/actions/ActionIds.h"
#include "editor/controllers/window/FileManagerFolder.h"
#include "editor/dialogs/AboutDialogs.h"
#include "platform/UserFolders.h"
#include "styles/library/LibraryStore.h"
#include "ui/DialogPlacement.h"

namespace sw {

namespace {

// A function-local static is built on first use, so an opener can be installed even while other
// globals are still being initialised.
CodeExtensionDialogOpener& InstalledCodeExtensionOpener()
{
    static CodeExtensionDialogOpener opener;
    return opener;
}

}  // namespace

// A later call replaces the earlier opener; an empty one brings back the "not available yet"
// message.
void SetCodeExtensionDialogOpener(CodeExtensionDialogOpener opener) { InstalledCodeExtensionOpener() = std::move(opener); }

// No slash is added between the parts, so path has to begin with one, and host comes without a
// scheme.
wxString HelpCommandController::PageAddress(const wxString& host, const wxString& path)
{
    return wxS("https://") + host + path;
}

// Adds a slash only where it is lacking: "/data" and "/data/" with "MCP" both give "/data/MCP".
wxString HelpCommandController::DataSubfolder(const wxString& dataFolder, const wxString& name)
{
    return dataFolder.EndsWith(wxS("/")) ? dataFolder + name : dataFolder + wxS("/") + name;
}

HelpCommandController::HelpCommandController(Host host) : m_host(std::move(host))
{
    // Callbacks the host has set are kept. webSiteHost, ideCommandsBlocked, message and
    // showFolderInExplorer get no default here, so the host has to supply them.
    if (!m_host.dataFolder)
        m_host.dataFolder = [] { return wxString::FromUTF8(swplatform::UserDataFolder()); };
    if (!m_host.stylesFolder)
        m_host.stylesFolder = [] { return wxString::FromUTF8(swstyles::GetStylesDirectory().string()); };
    if (!m_host.openUrl)
        m_host.openUrl = [](const wxString& url) { return wxLaunchDefaultBrowser(url); };
    if (!m_host.openFolder)
        m_host.openFolder = [](const wxString& folder, bool create) { return OpenFolderInExplorer(folder, create); };
    if (!m_host.showAbout)
        m_host.showAbout = [window = m_host.window] {
            // ShowModal returns only once the dialog is closed, so it can live on the stack, and
            // it has to be placed beforehand.
            qvAboutDialog dialog(window);
            CentreDialogOnParentDisplay(&dialog);
            dialog.ShowModal();
        };
}

// Needs a non-null window. The bindings capture this, so the controller has to live as long as the
// window can send these events.
void HelpCommandController::Bind()
{
    wxFrame& window = *m_host.window;
    const struct {
        int id;
        void (HelpCommandController::*handler)();
    } rows[] = {
        {kCommandHelp, &HelpCommandController::OnHelp},
        {kCommandSuggestFeatures, &HelpCommandController::OnSuggestFeatures},
        {kCommandInstallCodeExtension, &HelpCommandController::OnInstallCodeExtension},
        {kCommandInstallIdeExtension, &HelpCommandController::OnInstallIdeExtension},
        {kCommandOpenMcpFilesFolder, &HelpCommandController::OnOpenMcpFilesFolder},
        {kCommandOpenColorPalettesFolder, &HelpCommandController::OnOpenColorPalettesFolder},
        {kCommandOpenStylesFolder, &HelpCommandController::OnOpenStylesFolder},
        {kCommandOpenElementLibraryFolder, &HelpCommandController::OnOpenElementLibraryFolder},
    };
    for (const auto& row : rows) {
        // Copied because rows is gone when Bind returns, while the lambda keeps the member
        // pointer.
        auto handler = row.handler;
        window.Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, row.id);
    }
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_host.showAbout(); }, kCommandAbout);
}

void HelpCommandController::OnHelp()
{
    m_host.openUrl(PageAddress(m_host.webSiteHost(), wxS("/shapewright/help/index.html")));
}

void HelpCommandController::OnSuggestFeatures()
{
    m_host.openUrl(PageAddress(m_host.webSiteHost(), wxS("/shapewright/suggest.html")));
}

void HelpCommandController::OnInstallCodeExtension()
{
    if (m_host.ideCommandsBlocked())
        return;
    // Looked up at each click, so an opener installed after Bind still takes effect.
    if (const CodeExtensionDialogOpener& opener = InstalledCodeExtensionOpener()) {
        opener(m_host.window);
        return;
    }
    m_host.message(_("Installing the Visual Studio Code extension is not available yet."),
                   _("Install Visual Studio Code Extension"), wxOK | wxICON_INFORMATION);
}

void HelpCommandController::OnInstallIdeExtension()
{
    if (m_host.ideCommandsBlocked())
        return;
    m_host.message(_("The Visual Studio extension is not available on this platform."),
                   _("Install Visual Studio Extension"), wxOK | wxICON_INFORMATION);
}

void HelpCommandController::OpenDataSubfolder(const wxString& name)
{
    const wxString folder = DataSubfolder(m_host.dataFolder(), name);
    // The true asks for the folder to be created when it is missing.
    if (!m_host.openFolder(folder, true))
        m_host.message(wxString::Format(_("Failed to open folder: %s"), folder), wxString(), wxOK | wxICON_ERROR);
}

void HelpCommandController::OnOpenMcpFilesFolder() { OpenDataSubfolder(wxS("MCP")); }

void HelpCommandController::OnOpenColorPalettesFolder() { OpenDataSubfolder(wxS("Color Palettes")); }

void HelpCommandController::OnOpenStylesFolder()
{
    const wxString folder = m_host.stylesFolder();
    std::error_code error;
    // With the error_code overload, a missing or unreadable path answers false instead of
    // throwing, and so leads to the message.
    if (folder.empty() || !std::filesystem::is_directory(std::filesystem::path(folder.utf8_string()), error)) {
        m_host.message(_("The Styles folder is created when you first save or import a library."),
                       _("Open Styles Folder"), wxOK | wxICON_INFORMATION);
        return;
    }
    if (!m_host.openFolder(folder, false))
        m_host.message(wxString::Format(_("Failed to open folder: %s"), folder), _("Open Styles Folder"),
                       wxOK | wxICON_ERROR);
}

void HelpCommandController::OnOpenElementLibraryFolder()
{
    m_host.showFolderInExplorer(DataSubfolder(m_host.dataFolder(), wxS("Element Library")));
}

}  // namespace sw
