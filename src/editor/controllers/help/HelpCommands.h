// The Help menu's small commands and the File menu's IDE installers: About,
// the help and suggestion pages, the program's working folders (MCP files,
// colour palettes, styles, Element Library). Failures are shown in message
// boxes: the program's log goes to the standard error stream, which the user
// does not see.
#pragma once

#include <functional>

#include <wx/string.h>

class wxFrame;
class wxWindow;

namespace sw {

// The VS Code extension dialog lives in a library above the editor's
// controllers; the program installs its opener at start-up. Without one the
// command says the installation is not available.
using CodeExtensionDialogOpener = std::function<void(wxWindow* parent)>;
void SetCodeExtensionDialogOpener(CodeExtensionDialogOpener opener);

class HelpCommandController {
public:
    struct Host {
        wxFrame* window = nullptr;
        // The program's per-user data folder.
        std::function<wxString()> dataFolder;
        // The Styles folder; empty when the data folder is not known.
        std::function<wxString()> stylesFolder;
        // The web site's host name.
        std::function<wxString()> webSiteHost;
        // A message box (message, caption, style) that tests can answer.
        std::function<void(const wxString&, const wxString&, long)> message;
        // The default browser on an address; false when it could not start.
        std::function<bool(const wxString& url)> openUrl;
        // The file manager on a folder, made first when `create` is set.
        std::function<bool(const wxString& folder, bool create)> openFolder;
        // The About box, modal.
        std::function<void()> showAbout;
        // The Explorer workspace on the Element Library folder.
        std::function<void(const wxString& folder)> showFolderInExplorer;
        // The window is closing, a document operation or Save All runs, or a
        // modal dialog is shown: the IDE commands do nothing.
        std::function<bool()> ideCommandsBlocked;
    };

    // Empty folder, page, About and opening functions of `host` take the
    // program's own.
    explicit HelpCommandController(Host host);
    void Bind();

    void OnHelp();
    void OnSuggestFeatures();
    void OnInstallCodeExtension();
    void OnInstallIdeExtension();
    void OnOpenMcpFilesFolder();
    void OnOpenColorPalettesFolder();
    void OnOpenStylesFolder();
    void OnOpenElementLibraryFolder();

    // "https://" + host + path.
    static wxString PageAddress(const wxString& host, const wxString& path);
    // The folder below the data folder, with one separator between.
    static wxString DataSubfolder(const wxString& dataFolder, const wxString& name);

private:
    void OpenDataSubfolder(const wxString& name);

    Host m_host;
};

}  // namespace sw
