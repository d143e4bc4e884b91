// The installer's command line: quiet, repair, help and the options a quiet
// run takes, read from the argument vector (no shell-style text is parsed
// again).
#pragma once

#include <string>
#include <vector>

namespace swinstall {

struct InstallerOptions {
    bool helpRequested = false;
    bool quietMode = false;
    bool repairMode = false;
    std::string repairFolder;
    std::string folderOption;
    bool createDesktopShortcut = true;
    bool launchAfterInstall = true;
    bool installThumbnailExtension = true;
    bool installVsCodeExtension = false;
    bool installVisualStudioExtension = false;
    // Set when the line cannot be obeyed ("/r" without a folder); the text
    // names what is wrong.
    std::string error;
};

// Arguments after the program name. "/r" repairs only as an argument of its
// own, followed by the folder: a folder such as /home/u/repo holds "/r" too.
// Every other argument that starts with "-" or "/" counts by its first
// letter (case-insensitive), so "/help", "--help", "-?" ask for help and
// "/F", "-f" take the next argument as the installation folder.
InstallerOptions ParseInstallerArguments(const std::vector<std::string>& args);

// The help text the installer prints for help requests.
const char* InstallerHelpText();

}  // namespace swinstall
