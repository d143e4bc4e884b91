/*
 * Builds a throwaway library folder on disk and checks how its folders become groups and its files
 * become elements. The naming, id, search and path helpers are tested on plain strings. The last
 * case goes through the catalogue, which finds its folder by an environment variable and keeps its
 * list until a caller asks for a new scan, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "commands/library/ElementCatalogue.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own and removes it afterwards. Touch takes paths relative
// to that folder and creates the parent folders as needed.
class ElementLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sw-element-library-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failure without throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Touch(const std::string& relative)
    {
        const fs::path path = fs::path(root) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    }
    std::string root;
};

std::vector<std::string> Names(const std::vector<SwPredefinedElement>& elements)
{
    std::vector<std::string> names;
    for (const auto& element : elements)
        names.push_back(element.fileName);
    return names;
}

}  // namespace

TEST_F(ElementLibrary, ScansGroupsFilesAndLineVariants)
{
    // Covers the rules in one tree: extensions match in any case but .svgz does not count, dot
    // names are skipped, a file directly in the root belongs to no group, and a line file without
    // a filled partner makes no element. "Empty" stays a group although it holds no SVG.
    for (const char* file : {"Shapes/b.svg", "Shapes/A.svg", "Shapes/a2.svg", "Shapes/circle.SVG",
                             "Shapes/circle.svgz", "Shapes/.hidden.svg", "Shapes/line/b.svg", "Shapes/line/orphan.svg",
                             "Line/x.svg", ".secret/y.svg", "loose.svg", "Empty/readme.txt"})
        Touch(file);

    const std::vector<PredefinedElementGroup> groups = ScanElementLibrary(root);
    ASSERT_EQ(groups.size(), 2u) << "a root \"Line\" folder and hidden folders are no groups";
    EXPECT_EQ(groups[0].name, "Empty");
    EXPECT_TRUE(groups[0].elements.empty());
    const PredefinedElementGroup& shapes = groups[1];
    // The order ignores case; byte order would put "a2.svg" after "b.svg" no earlier than it does
    // here, but would not be told apart by "A.svg" alone.
    EXPECT_EQ(Names(shapes.elements), (std::vector<std::string>{"A.svg", "a2.svg", "b.svg", "circle.SVG"}));

    const SwPredefinedElement& b = shapes.elements[2];
    EXPECT_EQ(b.id, "shapes-b");
    EXPECT_EQ(b.name, "B");
    EXPECT_EQ(b.group, "Shapes");
    EXPECT_EQ(b.filledPath, root + "/Shapes/b.svg");
    EXPECT_TRUE(b.hasLineVariant);
    EXPECT_EQ(b.linePath, root + "/Shapes/line/b.svg");
    EXPECT_FALSE(shapes.elements[0].hasLineVariant);
    EXPECT_EQ(shapes.elements[0].linePath, "");

    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(ScanElementLibrary(root + "/none").empty());
}

TEST(ElementNaming, DisplayNamesIdsAndSearch)
{
    // Hyphens and underscores become spaces and each word's first letter is raised, while the
    // other letters stay, so "mIxed" gives "MIxed". Double spaces are kept. If nothing but
    // separators remains, the file name itself is shown.
    const struct {
        const char* file;
        const char* name;
    } names[] = {
        {"arrow-left_small.svg", "Arrow Left Small"},
        {"/x/y/---.svg", "---.svg"},
        {"two  spaces.svg", "Two  Spaces"},
        {"already Upper.svg", "Already Upper"},
        {"mIxed-case.svg", "MIxed Case"},
    };
    for (const auto& c : names)
        EXPECT_EQ(MakeElementDisplayName(c.file), c.name) << c.file;

    // Letters are lowered and a run of other characters becomes one hyphen, so both special
    // letters in "größer" together give one. Ids are not unique: "a b.svg" and "a-b.svg" get the
    // same one.
    const struct {
        const char* group;
        const char* file;
        const char* id;
    } ids[] = {
        {"Letters Numbers", "letter-upper-a.svg", "letters-numbers-letter-upper-a"},
        {"G", "a b.svg", "g-a-b"},
        {"G", "a-b.svg", "g-a-b"},
        {"--", "--.svg", "element"},
        {"Zeichen", "größer.svg", "zeichen-gr-er"},
    };
    for (const auto& c : ids)
        EXPECT_EQ(MakeElementId(c.group, c.file), c.id) << c.file;

    // The query is not trimmed, so a leading space prevents the match. "5" is found through the
    // file name, as the display name lacks it.
    const struct {
        const char* name;
        const char* file;
        const char* query;
        bool matches;
    } searches[] = {
        {"Circle Outline", "circle-outline.svg", "CIRCLE", true},
        {"Circle", "circle.svg", " CIRCLE", false},
        {"Star", "star-5.svg", "5", true},
        {"Star", "star.svg", "", true},
        {"Star", "star.svg", "moon", false},
    };
    for (const auto& c : searches)
        EXPECT_EQ(MatchesElementSearch(c.name, c.file, c.query), c.matches) << c.query;

    EXPECT_EQ(EnsureTrailingPathSeparator(""), "");
    EXPECT_EQ(EnsureTrailingPathSeparator("/a"), "/a/");
    EXPECT_EQ(EnsureTrailingPathSeparator("/a/"), "/a/");
}

TEST_F(ElementLibrary, CatalogueRescansOnlyWhenAsked)
{
    // Must be set before the folder is asked for, because the library path is built from it.
    ASSERT_EQ(::setenv("XDG_DATA_HOME", root.c_str(), 1), 0);
    const std::string folder = GetElementLibraryFolder();
    EXPECT_EQ(folder, root + "/Shapewright/Element Library");
    EXPECT_TRUE(fs::is_directory(folder));
    // This scan fills the kept list with the empty folder, so the next calls do not depend on what
    // an earlier test left there.
    EXPECT_TRUE(GetPredefinedElementGroups(true).empty());
    Touch("Shapewright/Element Library/G/a.svg");
    EXPECT_TRUE(GetPredefinedElementGroups(false).empty());
    ASSERT_EQ(GetPredefinedElementGroups(true).size(), 1u);
    ::unsetenv("XDG_DATA_HOME");
}
