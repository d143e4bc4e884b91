#include "app/IdeSetupRun.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "editor/controllers/help/HelpCommands.h"
#include "ide/ApplicationRegistration.h"
#include "ide/ExtensionPackage.h"
#include "ide/ui/DialogIdeIntegrations.h"
#include "ide/ui/IntegrationDialogFrame.h"
#include "ui/StockButtonLabels.h"

namespace sw {

namespace {

const wxString kVisualStudioSwitch = wxS("--install-visual-studio-extension");
const wxString kThenVisualStudioSwitch = wxS("--then-install-visual-studio-extension");

// The Visual Studio extension installer needs the Windows programs of a
// Visual Studio installation; here the command says so.
void ShowVisualStudioUnavailable()
{
    MessageBoxInLanguage(_("The Visual Studio extension is not available on this platform."),
                         _("Install Visual Studio Extension"), wxOK | wxICON_INFORMATION, nullptr);
}

// A build of the suite may come without the extension package beside the
// editor: then the request has nothing to install, and says so rather than
// asking for a reinstallation that would not bring one. A package that is
// there but damaged is the dialog's to report.
bool VsCodePackageMissing()
{
    return !swide::VSCodePackageIncluded(swide::GetIntegrationsFolder().utf8_string());
}

}  // namespace

bool IsIdeSetupRun(const std::vector<wxString>& arguments)
{
    for (const wxString& word : arguments)
        if (word == kVisualStudioSwitch || word == kThenVisualStudioSwitch ||
            word.IsSameAs(wxS("--install-vscode-extension"), false) || word.IsSameAs(wxS("--vscode-root"), false))
            return true;
    return false;
}

void RunIdeSetup(std::vector<wxString> arguments)
{
    const bool visualStudioOnly = arguments.size() == 1 && arguments[0] == kVisualStudioSwitch;
    const bool thenVisualStudio = arguments.size() >= 2 && arguments.back() == kThenVisualStudioSwitch;
    if (thenVisualStudio)
        arguments.pop_back();
    if (visualStudioOnly) {
        ShowVisualStudioUnavailable();
        return;
    }
    bool visualStudioSwitch = false;
    for (const wxString& word : arguments)
        if (word == kVisualStudioSwitch || word == kThenVisualStudioSwitch)
            visualStudioSwitch = true;
    wxString folder;
    const bool valid = swide::ReadIdeInstallSwitches(arguments, &folder);
    if (valid && (!visualStudioSwitch || thenVisualStudio)) {
        if (VsCodePackageMissing())
            MessageBoxInLanguage(wxGetTranslation(swide::kVSCodePackageNotIncludedText),
                                 _("Visual Studio Code Extension"), wxOK | wxICON_INFORMATION, nullptr);
        else
            swide::RunIdeInstallDialog(folder);
        if (thenVisualStudio)
            ShowVisualStudioUnavailable();
        return;
    }
    if (visualStudioSwitch || thenVisualStudio)
        MessageBoxInLanguage(
            _("The extension setup request is invalid. Open Shapewright and use the extension installation "
              "command in the File menu."),
            _("Install Visual Studio Extension"), wxOK | wxICON_ERROR, nullptr);
    else
        MessageBoxInLanguage(
            _("The Visual Studio Code setup request is invalid.\n\nInstall the extension from Shapewright "
              "using File > Install Visual Studio Code Extension..."),
            _("Visual Studio Code Extension"), wxOK | wxICON_ERROR, nullptr);
}

void InstallCodeExtensionDialogOpener()
{
    SetCodeExtensionDialogOpener([](wxWindow* parent) {
        swide::DialogIdeIntegrations dialog(parent, false, wxString());
        dialog.ShowModal();
    });
}

}  // namespace sw
