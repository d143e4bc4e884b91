#include "installer/engine/InstallerCommandLine.h"

#include <cstddef>

namespace swinstall {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A folder may still carry the double quotes a Windows-style line put round
// it; the shell normally removed them already.
std::string WithoutQuotes(const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The option letter of an argument: the character after a leading "-", "--"
// or "/", lower-cased; 0 for an argument that is no option.
char OptionLetter(const std::string& arg) {
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) {
        return 0;
    }
    std::size_t at = 1;
    if (arg[0] == '-' && arg[1] == '-' && arg.size() > 2) {
        at = 2;
    }
    return LowerAscii(arg[at]);
}

}  // namespace

InstallerOptions ParseInstallerArguments(const std::vector<std::string>& args) {
    InstallerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "/r") {
            options.repairMode = true;
            if (i + 1 < args.size()) {
                options.repairFolder = WithoutQuotes(args[i + 1]);
            } else {
                options.error = "The option /r needs the folder to repair.";
            }
            // A repair reads no other option.
            return options;
        }
    }

    bool shortcutSeen = false;
    bool thumbnailSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "/help" || arg == "--help") {
            options.helpRequested = true;
            continue;
        }
        switch (OptionLetter(arg)) {
        case '?':
        case 'h':
            options.helpRequested = true;
            break;
        case 'q':
            options.quietMode = true;
            options.installVsCodeExtension = false;
            options.installVisualStudioExtension = false;
            options.launchAfterInstall = false;
            options.createDesktopShortcut = shortcutSeen;
            options.installThumbnailExtension = thumbnailSeen;
            break;
        case 's':
            options.createDesktopShortcut = true;
            shortcutSeen = true;
            break;
        case 't':
            options.installThumbnailExtension = true;
            thumbnailSeen = true;
            break;
        case 'f':
            if (i + 1 < args.size()) {
                options.folderOption = WithoutQuotes(args[i + 1]);
                ++i;
            } else {
                options.error = "The option " + arg + " needs the installation folder.";
            }
            break;
        default:
            break;
        }
    }
    return options;
}

const char* InstallerHelpText() {
    return "Usage: Install [options]\n"
           "  /? or /h     show this help\n"
           "  /q           quiet mode: install without questions (exit code 1 on failure, 0 on success)\n"
           "  /s           create the desktop shortcut (not created by default in quiet mode)\n"
           "  /t           register the SVG thumbnailer (not registered by default in quiet mode)\n"
           "  /f <folder>  install into this folder\n"
           "  /r <folder>  repair the installation in this folder\n";
}

}  // namespace swinstall
