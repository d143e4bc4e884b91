// The services the editor's main window and its dialogs call on through the
// seams of the lower layers, which the application fills in at start-up.
#pragma once

class wxConfigBase;

namespace sw {

// Installs them all: the document road aware of inline sessions, the style
// readers, the Preferences sheet, web requests, sprites, the drawing
// defaults' style services, the Styles tab (reading and writing its state
// in `settingsStore`, which may be null), the Explorer's Apply Style
// dialog and the code extension dialog. Before the main window is made.
void InstallEditorServices(wxConfigBase* settingsStore);
// Takes back what InstallEditorServices installed that holds state.
void UninstallEditorServices();

}  // namespace sw
