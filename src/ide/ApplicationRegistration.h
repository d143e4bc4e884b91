// Remembering where the running editor lives, for the installed VS Code
// extension to start it, and the start-up switches with which the installer
// asks the editor to install that extension.
//
// The location is one JSON string of ASCII text (other characters as \u
// escapes), written owner-only (0600) in one step to
// $XDG_CONFIG_HOME/Shapewright/Integrations/VisualStudioCode/ApplicationPathJson
// (~/.config when the variable is unset or not absolute). An elevated
// editor writes nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "ide/IdeDiagnostic.h"

namespace swide {

using ApplicationPathWriter = std::function<bool(const std::string& json, Diagnostic& diagnostic)>;

// The file the location goes to.
std::string ApplicationPathJsonFile();

bool WriteApplicationPathJson(const std::string& json, Diagnostic& diagnostic);
bool RegisterApplicationForVSCode(const std::string& executablePath, bool elevated,
                                  const ApplicationPathWriter& writer, Diagnostic& diagnostic);
// The running program (/proc/self/exe), the elevation test and the file
// writer above.
bool RegisterCurrentApplicationForVSCode(Diagnostic& diagnostic);

// Exactly "--install-vscode-extension", or that, "--vscode-root" and a
// folder that passes IsSafeAbsolutePath; compared exactly. The folder, when
// asked for, is emptied first and filled only when one is accepted.
bool ReadIdeInstallSwitches(const std::vector<wxString>& arguments, wxString* folder);

}  // namespace swide
