// The start-up that installs an IDE extension and opens no main window: the
// installer starts the editor with --install-vscode-extension (optionally
// --vscode-root and a folder, optionally --then-install-visual-studio-extension
// last), or with --install-visual-studio-extension alone.
#pragma once

#include <vector>

#include <wx/string.h>

namespace sw {

// Any argument is "--install-visual-studio-extension" or
// "--then-install-visual-studio-extension" (exact), or
// "--install-vscode-extension" or "--vscode-root" in any letter case.
bool IsIdeSetupRun(const std::vector<wxString>& arguments);

// Carries out the request: the VS Code dialog for a valid VS Code request,
// the Visual Studio message (the extension needs Windows) when asked for,
// or the message that the request is invalid. Returns once every window it
// showed has closed and the installation it started has reported.
void RunIdeSetup(std::vector<wxString> arguments);

// Gives the File menu's VS Code command its dialog.
void InstallCodeExtensionDialogOpener();

}  // namespace sw
