// The program folder comes from the running program itself, whatever argv[0]
// says, and the catalogues lie in its locale folder.
#include <gtest/gtest.h>

#include <cstdlib>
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

// An installation carries the starter style libraries in the data folder,
// a build beside the program: the data folder is asked first, and both are.
TEST(ProgramFolder, StarterStylesComeFromTheDataFolderThenBesideTheProgram)
{
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string kept = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", "/tmp/sw-data-home", 1);
    wxString name;
    sw::SplitProgramPath(sw::ProgramPathOfThisProcess(), name);
    const std::vector<std::filesystem::path> folders = sw::StarterStyleLibraryFolders();
    if (previous)
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], std::filesystem::path("/tmp/sw-data-home/Shapewright/StyleLibraries"));
    EXPECT_EQ(folders[1], self.parent_path() / "StyleLibraries");
}

}  // namespace
