// The installer's small windows, painted in its colour set: the exit
// question, the file-copy error, the command-line help and its message box.
#pragma once

#include <string>

#include <wx/string.h>

#include "installer/engine/InstallCopy.h"

class wxWindow;

namespace swinstall {

// True when the user chose "Exit Install" (also Escape); false for Resume.
bool AskExitInstallation(wxWindow* owner);

// The file-copy error: Retry (default), Abort (also Escape), Ignore,
// Ignore All.
CopyAnswer AskCopyError(wxWindow* owner, const std::string& path, const InstallerNote& problem);

// The command-line help with Print and Close.
void ShowCommandLineHelp(wxWindow* owner);

// A message box with the installer's caption; `style` as wxMessageBox
// (wxOK or wxYES_NO, with or without wxCANCEL). Its buttons are labelled
// from the installer's catalogues, which hold the toolkit's texts too.
int InstallerMessage(wxWindow* owner, const wxString& text, const wxString& caption, long style);

// Appends a line to the file SW_INSTALLER_TRACE names (nothing when it is
// unset): the GUI tests read the windows' state there, since they cannot
// see into them.
void TraceLine(const std::string& line);

// An HTML document of the installer, coloured for the current set.
wxString ThemedDocument(const std::string& resourceName);

}  // namespace swinstall
