// Puts the sprite workspace into a main window: the sprite panel under the
// canvas and the "&Sprite" menu in the menu bar, both present exactly while
// the canvas shows an icon of a symbol sprite (and the editor page is
// shown). The window itself is not changed: the controller finds the
// canvas's page, adds the panel to its sizer and follows the shown document
// at idle time, comparing the session and its revisions, so a refresh costs
// a few comparisons when nothing changed.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

namespace sw {

class MainFrame;
class SpriteToolBar;
class SpriteWorkspacePanel;

// Installs the workspace into `frame`; it lives as long as the window.
void InstallSpriteWorkspace(MainFrame& frame);
// Import SVG Files asks this instead of the file dialog while it is set;
// an empty list is a cancel.
void SetSpriteImportChooserForTesting(std::function<std::vector<wxString>()> chooser);
// Open Legacy SVG Sprite asks this instead of the file dialog while it is
// set; an empty path is a cancel.
void SetLegacySheetChooserForTesting(std::function<wxString()> chooser);
// The sprite tool bar installed into `frame`, or null.
SpriteToolBar* FindSpriteToolBar(const MainFrame& frame);
// The panel installed into `frame`, or null.
SpriteWorkspacePanel* FindSpriteWorkspacePanel(const MainFrame& frame);

}  // namespace sw
