/*
 * Finds a settings program for the running desktop and starts it. The desktop names from the
 * environment are taken in their given order, and each is matched against a fixed table whose rows
 * also need their program to be present in PATH. The first row that passes both tests supplies the
 * argument vector, which the opening function hands to a detached start.
 */
#include "platform/DefaultApplications.h"

#include <filesystem>
#include <system_error>

#include "platform/OwnerOnlyFiles.h"

namespace swplatform {

namespace {

// The first element of argv is the program looked up in PATH, so argv must not be empty.
struct Chooser {
    const char* desktop;  // as XDG_CURRENT_DESKTOP names it
    std::vector<std::string> argv;
};

// Each desktop's settings page for default programs, in the order tried.
const std::vector<Chooser>& Choosers()
{
    // Order matters where a desktop has two rows: for KDE, kcmshell6 wins when both programs are
    // installed, and kcmshell5 is reached when the first is not in PATH.
    static const std::vector<Chooser> table{
        {"GNOME", {"gnome-control-center", "default-apps"}},
        {"Unity", {"gnome-control-center", "default-apps"}},
        {"KDE", {"kcmshell6", "kcm_filetypes"}},
        {"KDE", {"kcmshell5", "filetypes"}},
        {"XFCE", {"xfce4-mime-settings"}},
        {"X-Cinnamon", {"cinnamon-settings", "default"}},
        {"MATE", {"mate-default-applications-properties"}},
        {"LXQt", {"lxqt-config-file-associations"}},
    };
    return table;
}

bool InPath(const std::string& name)
{
    const std::string path = GetEnvironmentText("PATH");
    std::size_t at = 0;
    // The bound includes the size so that the last part is handled too. For "/usr/bin:/bin" (13
    // characters) the parts start at 0 and 9, and the next start, 14, ends the loop. An empty PATH
    // gives one empty part, which is skipped.
    while (at <= path.size()) {
        std::size_t end = path.find(':', at);
        if (end == std::string::npos)
            end = path.size();
        const std::string folder = path.substr(at, end - at);
        std::error_code ignored;
        // Empty and relative parts do not count, so the answer does not depend on the working
        // folder. A folder that cannot be read just gives false through the error code, with no
        // exception.
        if (!folder.empty() && folder.front() == '/' &&
            std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ignored))
            return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

std::vector<std::string> DefaultApplicationChooser()
{
    const std::string desktops = GetEnvironmentText("XDG_CURRENT_DESKTOP");
    std::size_t at = 0;
    while (at <= desktops.size()) {
        std::size_t end = desktops.find(':', at);
        if (end == std::string::npos)
            end = desktops.size();
        const std::string desktop = desktops.substr(at, end - at);
        // With "ubuntu:GNOME" the first name matches no row and the second finds the GNOME one.
        // Names are compared exactly, case included.
        for (const Chooser& chooser : Choosers()) {
            if (desktop == chooser.desktop && InPath(chooser.argv.front()))
                return chooser.argv;
        }
        at = end + 1;
    }
    return {};
}

bool OpenDefaultApplicationChooser(const ChildSetting& setting)
{
    const std::vector<std::string> argv = DefaultApplicationChooser();
    return !argv.empty() && SpawnDetachedProgram(argv, nullptr, setting);
}

}  // namespace swplatform
