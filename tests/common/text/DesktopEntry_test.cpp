#include "common/text/DesktopEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The program an entry starts, read back in the form the quoting wrote, so
// that the editor can tell its own entry from another program's.
TEST(DesktopEntry, ExecProgramReadsBackTheQuotedForm)
{
    for (const char* path : {"/opt/sw/Shapewright", "/home/u/my apps/Shapewright", "/a\"b/c d"}) {
        std::string quoted;
        ASSERT_TRUE(sw::QuoteDesktopExecArgument(path, quoted)) << path;
        const std::string entry = sw::BuildSchemeDesktopEntry(quoted, "/icon.svg");
        EXPECT_EQ(sw::DesktopEntryExecProgram(entry), quoted) << path;
    }
    EXPECT_EQ(sw::DesktopEntryExecProgram("[Desktop Entry]\nName=x\n"), "");
    EXPECT_EQ(sw::DesktopEntryExecProgram("[Desktop Entry]\nExec=/bin/other %F"), "/bin/other");
}

}  // namespace
