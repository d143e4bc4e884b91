// The command-line grammar and the bridge port choice.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

// Feeds word lists, port settings and paths to the command-line functions as tables and compares
// the results. Words builds the argument vectors, decoding each literal as UTF-8 into a string of
// its own. The functions under test take and return plain values, so no test leaves state for
// another.
std::vector<wxString> Words(std::initializer_list<const char*> words)
{
    std::vector<wxString> out;
    for (const char* w : words)
        out.push_back(wxString::FromUTF8(w));
    return out;
}

TEST(CommandLine, SpriteEntryMisuseIsRejected)
{
    // The two lengths sit on either side of the limit: an id of 1024 characters is accepted, one
    // of 1025 is refused.
    const std::string id1024(1024, 'a');
    const std::string id1025(1025, 'a');
    struct Case {
        std::vector<wxString> words;
        bool rejected;
    };
    const Case cases[] = {
        {Words({"--sprite-entry", "a", "--sprite-entry", "b", "s.svg"}), true},
        {Words({"--sprite-entry", id1024.c_str(), "s.svg"}), false},
        {Words({"--sprite-entry", id1025.c_str(), "s.svg"}), true},
        {Words({"--sprite-entry", "", "s.svg"}), true},
        {Words({"--sprite-entry", "--x", "s.svg"}), true},
        {Words({"--sprite-entry", "a\tb", "s.svg"}), true},
        {Words({"--sprite-entry", "icon"}), true},
        {Words({"--sprite-entry"}), true},
        {Words({"icon.svg"}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw::IsRejectedRequest(sw::ParseCommandLine(c.words)), c.rejected)
            << c.words.front().Left(40).utf8_string() << " ... (" << c.words.size() << " words)";
}

TEST(CommandLine, WordsAndSwitches)
{
    // A word that starts with dashes is not taken as the id, yet s.svg is still found as the file,
    // so filePath alone does not show that a request was rejected.
    auto request = sw::ParseCommandLine(Words({"--sprite-entry", "--x", "s.svg"}));
    EXPECT_EQ(request.filePath, wxS("s.svg"));
    request = sw::ParseCommandLine(Words({"--SPRITE-ENTRY", "id", "f.svg"}));
    EXPECT_EQ(request.filePath, wxS("--SPRITE-ENTRY"));
    EXPECT_FALSE(request.invalid);
    request = sw::ParseCommandLine(Words({"-psn_0_1", "--New-Explorer-Window", "a.svg", "b.svg", "--MCP"}));
    EXPECT_EQ(request.openExplorerWindow, 1);
    EXPECT_EQ(request.filePath, wxS("a.svg"));
    // Of two links the last wins, while of the two plain files above the first does.
    request = sw::ParseCommandLine(Words({"shapewright://x", "SHAPEWRIGHT://y"}));
    EXPECT_TRUE(request.hasDeepLink);
    EXPECT_EQ(request.filePath, wxS("SHAPEWRIGHT://y"));
    request = sw::ParseCommandLine(Words({"--explorer-startup-folder"}));
    EXPECT_EQ(request.openExplorerWindow, 1);
    EXPECT_TRUE(request.explorerStartupFolder.empty());
    EXPECT_TRUE(sw::HasMcpSwitch(Words({"prog", "-Mcp"})));
    // The first word counts as the program name, so a switch standing there is not seen.
    EXPECT_FALSE(sw::HasMcpSwitch(Words({"--mcp"})));
}

TEST(CommandLine, McpPortFromEnvironmentOrStore)
{
    struct Case {
        std::optional<wxString> environment;
        long stored;
        unsigned expected;
    };
    // A variable that is set but unusable, even empty, gives 61337 and does not fall back to the
    // stored 5000. The stored port counts when the variable is unset, and 0 or 65536 there is out
    // of range.
    const Case cases[] = {
        {wxString(wxS("abc")), 5000, 61337},
        {wxString(wxS("0")), 5000, 61337},
        {wxString(wxS("70000")), 5000, 61337},
        {wxString(), 5000, 61337},
        {wxString(wxS("8080")), 5000, 8080},
        {std::nullopt, 5000, 5000},
        {std::nullopt, 0, 61337},
        {std::nullopt, 65536, 61337},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw::ChooseMcpPort(c.environment, c.stored), c.expected)
            << (c.environment ? c.environment->utf8_string() : std::string("(unset)")) << " / " << c.stored;
}

}  // namespace

namespace {

TEST(CommandLine, TheFileArgumentIsReadAgainstTheStartFolder)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // Dots are resolved after joining: from /home/u/work, ../other drops work and gives
    // /home/u/other. An empty path stays empty instead of naming the folder.
    const Case cases[] = {
        {"icon.svg", "/home/u/work/icon.svg"},
        {"sub/icon.svg", "/home/u/work/sub/icon.svg"},
        {"./icon.svg", "/home/u/work/icon.svg"},
        {"../other/icon.svg", "/home/u/other/icon.svg"},
        {"/abs/icon.svg", "/abs/icon.svg"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw::AbsoluteArgumentPath(wxString::FromUTF8(c.path), wxS("/home/u/work")).utf8_string(),
                  c.expected)
            << c.path;
}

}  // namespace
