// The program folder comes from the running program itself, whatever argv[0]
// says, and the catalogues lie in its locale folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ProgramFolder.h"
#include "ui/ProgramPath.h"

namespace {

TEST(ProgramFolder, ComesFromTheRunningProgramNotFromArgv0)
{
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(sw::ProgramPathOfThisProcess().utf8_string(), self.string());
    wxString name;
    sw::SplitProgramPath(sw::ProgramPathOfThisProcess(), name);
    EXPECT_EQ(name.utf8_string(), self.filename().string());
    EXPECT_EQ(sw::ProgramFolder().utf8_string(), self.parent_path().string());
    EXPECT_EQ(sw::CatalogueFolder().utf8_string(), (self.parent_path() / "locale").string());
}

}  // namespace
