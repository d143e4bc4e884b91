// Whether this desktop user has a VS Code the installed editor can set the
// extension up in, and the hand-off that asks the installed editor to do it.
#pragma once

#include <string>
#include <vector>

#include "ide/ExtensionPackage.h"
#include "ide/VSCodeInstallation.h"

namespace swinstall {

enum class VsCodeStatus { CouldNotCheck = 0, NotFound = 1, PortableOnly = 2, Found = 3 };

// Who runs the installer. Only a normal user at a display is the desktop
// user whose VS Code may be checked: a root run or one without a display
// checks nothing.
struct DesktopUser {
    bool verified = false;
    unsigned uid = 0;
};

DesktopUser CurrentDesktopUser(bool hasDisplay);

struct VsCodeCheckResult {
    VsCodeStatus status = VsCodeStatus::CouldNotCheck;
    bool userVerified = false;
    unsigned uid = 0;
    swide::VSCodeInstallation installation;
};

// With `folder` empty, searches `candidates` (the usual places, then PATH)
// and keeps the first valid Stable installation, else the first Insiders,
// else the first portable copy; with a folder, judges that folder alone.
VsCodeCheckResult CheckVsCodeForUser(const DesktopUser& user, const std::string& folder,
                                     const std::vector<std::string>& candidates);

// Whether the MAIN archive carries the VS Code extension package (in
// "Integrations") and the package passes the check the installed editor
// makes before it installs it: the metadata names this extension and the
// package has the stated size and SHA-256. Without one the wizard offers
// no extension installation.
bool PayloadCarriesVsCodePackage(const void* mainArchive, std::size_t size);

inline constexpr const char* kVsCodePackageNotIncludedMessage = swide::kVSCodePackageNotIncludedText;

// Found, for a verified user, with a root, and not portable.
bool IsVsCodeUsable(const VsCodeCheckResult& result);

// The switches handed to the editor; empty when the root could not be
// passed safely (a control character).
std::vector<std::string> VsCodeSwitches(const std::string& root);

// Starts the installed editor with the VS Code switches, after checking
// that the editor is a regular executable file (no link) in the folder and
// that the checked installation is still usable for the same user. On
// failure returns the message the user is shown, else empty.
std::string HandOffVsCodeExtension(const std::string& installDir, const DesktopUser& user,
                                   const VsCodeCheckResult& pageCheck, const std::vector<std::string>& candidates);

inline constexpr const char* kVsCodeGoneMessage =
    "The selected VS Code installation is no longer available for your user.";
inline constexpr const char* kEditorUnverifiedMessage = "The installed Shapewright executable could not be verified.";
inline constexpr const char* kUnsafeSwitchesMessage = "The selected installation options could not be passed safely.";

}  // namespace swinstall
