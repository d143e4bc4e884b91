// Small operations the main window and the command handlers around it share:
// version and zoom texts, the modal-dialog test, bringing a frame forward,
// opening a folder in the file manager and the layout settings accessors.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <wx/string.h>

class wxConfigBase;
class wxFrame;

namespace sw {

// The program's own version.
inline constexpr int kProgramVersionMajor = 2;
inline constexpr int kProgramVersionMinor = 30;

// "%d.%02d": 2 and 5 give "2.05".
wxString FormatVersion(int major, int minor);
// Reads "major.minor" (minor 0 when absent) and compares major * 100 + minor
// with the given pair: -1, 0 or 1; 0 when the text starts with no number.
// "2.3" against 2.30 is -1: the minor part is an integer, not a fraction.
int CompareVersion(const wxString& text, int major, int minor);
// Zoom factor as a whole percentage, halves away from zero: 0.125 -> "13%".
wxString FormatZoomPercent(float zoom);

// True when a shown top-level window of the program is a modal dialog.
bool IsModalDialogShown();

// De-minimises (keeping a maximised window maximised), shows and raises the
// frame, and asks for the user's attention when it is not the active window.
void BringFrameToFront(wxFrame* frame);

// The file manager on a folder, started by argument vector ("xdg-open",
// folder). With create set the folder is made when missing; otherwise it
// must exist. True when the program was started.
bool OpenFolderInExplorer(const wxString& folder, bool create);

// Read, write and remove one text entry of the settings store; each does
// nothing (read gives no value) without a store.
struct MainUiLayoutConfigAccess {
    std::function<std::optional<std::string>(const std::string& key)> read;
    std::function<void(const std::string& key, const std::string& value)> write;
    std::function<void(const std::string& key)> remove;
};
MainUiLayoutConfigAccess MainUiLayoutConfig(wxConfigBase* store);

inline constexpr const char* kMainLayoutKey = "UI/perspective_v2";

}  // namespace sw
