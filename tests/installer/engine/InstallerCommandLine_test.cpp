/*
 * Checks how ParseInstallerArguments turns an argument list into InstallerOptions, by a table of
 * accepted lines and a few lines whose last option lacks its value. Problems are reported in the
 * error text of the result, so the table also demands that this text stays empty.
 */
#include "installer/engine/InstallerCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using swinstall::InstallerOptions;
using swinstall::ParseInstallerArguments;

// One row: the arguments, then the options expected from them. The six flags stand in the order
// declared here, so a new one has to be added at the same place in each row.
struct LineCase {
    std::vector<std::string> args;
    bool quiet, shortcut, thumbnail, launch, help, repair;
    std::string folder;
    std::string repairFolder;
};

TEST(InstallerCommandLine, OptionsTable) {
    // Without /q the shortcut, thumbnail and launch options start as true. /q turns them off, and
    // /s or /t turns its own back on whether it comes before or after /q. When /r is given along
    // with /help, repair wins and help stays false.
    const LineCase cases[] = {
        {{}, false, true, true, true, false, false, "", ""},
        {{"/q"}, true, false, false, false, false, false, "", ""},
        {{"/q", "/s", "/t", "/f", "/opt/sw"}, true, true, true, false, false, false, "/opt/sw", ""},
        {{"/s", "/q"}, true, true, false, false, false, false, "", ""},
        {{"/t", "/q"}, true, false, true, false, false, false, "", ""},
        {{"/q", "-f", "/a b"}, true, false, false, false, false, false, "/a b", ""},
        {{"/q", "/F", "\"/quoted\""}, true, false, false, false, false, false, "/quoted", ""},
        // A folder holding "/r" is a folder, not a repair.
        {{"/q", "/f", "/home/u/repo"}, true, false, false, false, false, false, "/home/u/repo", ""},
        {{"/r", "/home/u/opt"}, false, true, true, true, false, true, "", "/home/u/opt"},
        {{"/help", "/r", "/x"}, false, true, true, true, false, true, "", "/x"},
        {{"/help"}, false, true, true, true, true, false, "", ""},
        {{"--help"}, false, true, true, true, true, false, "", ""},
        {{"/Help"}, false, true, true, true, true, false, "", ""},
        {{"-?"}, false, true, true, true, true, false, "", ""},
        {{"/quiet"}, true, false, false, false, false, false, "", ""},
        {{"plain", "/x"}, false, true, true, true, false, false, "", ""},
    };
    for (const LineCase& c : cases) {
        std::string line;
        // Used for the trace alone, so that a failure shows which arguments were parsed.
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const InstallerOptions o = ParseInstallerArguments(c.args);
        EXPECT_EQ(o.quietMode, c.quiet);
        EXPECT_EQ(o.createDesktopShortcut, c.shortcut);
        EXPECT_EQ(o.installThumbnailExtension, c.thumbnail);
        EXPECT_EQ(o.launchAfterInstall, c.launch);
        EXPECT_EQ(o.helpRequested, c.help);
        EXPECT_EQ(o.repairMode, c.repair);
        EXPECT_EQ(o.folderOption, c.folder);
        EXPECT_EQ(o.repairFolder, c.repairFolder);
        EXPECT_TRUE(o.error.empty()) << o.error;
        EXPECT_FALSE(o.installVsCodeExtension);
        EXPECT_FALSE(o.installVisualStudioExtension);
    }
}

TEST(InstallerCommandLine, MissingValuesAreNamed) {
    EXPECT_NE(ParseInstallerArguments({"/q", "/f"}).error.find("/f"), std::string::npos);
    // repairMode is set even though the folder is missing, so the flag alone does not mean a
    // usable repair request; the error has to be looked at as well.
    const InstallerOptions repair = ParseInstallerArguments({"/r"});
    EXPECT_TRUE(repair.repairMode);
    EXPECT_NE(repair.error.find("/r"), std::string::npos);
}

}  // namespace
