/*
 * Checks the text that BuildHelpText returns for a topic: the general page for an empty topic, a
 * list for a group, and full help for one operation. Lines splits a page so that rows can be
 * counted and read by index, while longer passages are searched as one string to fix their order.
 * Unknown topics get a short answer instead of a page.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/catalog/CommandCatalog.h"
#include "cli/catalog/HelpText.h"

namespace {

// Returns the lines without their line feeds and checks that the text ends with one. For "a\nb\n"
// start ends at 4, the full size; for "a\nb" it stops at 2, so the check fails and "b" is not
// returned.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text must end with a line feed";
    return lines;
}

TEST(CliHelp, GeneralUsage)
{
    const auto lines = Lines(swcli::BuildHelpText(""));
    // The sum follows the page: 3 heading lines, a blank line with the "Commands:" title, 31
    // operations, 4 further rows and 5 closing lines, 45 in all. It is an ASSERT because the lines
    // below index into the result.
    ASSERT_EQ(lines.size(), 3u + 2u + 31u + 4u + 5u);
    EXPECT_EQ(lines[0], "Shapewright CLI - API version 1");
    EXPECT_EQ(lines[1], "Usage: ShapewrightCli <command> [options]");
    EXPECT_EQ(lines[2], "Use shapewright-cli on macOS/Linux. No running GUI is required.");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Commands:");
    EXPECT_EQ(lines[5], "  inspect                Inspect SVG dimensions, elements and paints.");
    EXPECT_EQ(lines[5 + 29], "  sprite resource-update Explicitly update a qualified shared gradient or class style "
                             "for all its users.");
    EXPECT_EQ(lines[5 + 30], "  sprite sort            Sort qualified sprite icons by display name.");
    // Index 36 is 5 + 31, the first row after the operations.
    EXPECT_EQ(lines[36], "  command list                 Describe available operation IDs.");
    EXPECT_EQ(lines[39], "  --version                    Show the local version.");
    EXPECT_EQ(lines[40], "");
    EXPECT_EQ(lines.back(),
              "An explicit report may be written during dry-run; its parent directory must already exist.");
}

TEST(CliHelp, TopicsThatShareOrRefuseAText)
{
    EXPECT_EQ(swcli::BuildHelpText("command list"), swcli::BuildHelpText("command"));
    EXPECT_EQ(swcli::BuildHelpText("command describe"), swcli::BuildHelpText("command"));
    EXPECT_EQ(swcli::BuildHelpText("command"),
              "Shapewright CLI - API version 1\n"
              "Usage: ShapewrightCli command list [--format text|json]\n"
              "       ShapewrightCli command describe <name-or-id> [--format text|json]\n"
              "Lists only implemented file operations, not the GUI/MCP tool catalog.\n");
    for (const auto& d : swcli::CommandCatalog()) {
        // An operation's id and its command words have to lead to the same page.
        EXPECT_EQ(swcli::BuildHelpText(d.id), swcli::BuildHelpText(d.command)) << d.id;
    }
    // Topics are matched exactly, so a capital letter or a trailing space makes a group unknown.
    // "svg" begins some ids, but it is not a group.
    for (const char* unknown : {"Style", "style ", "frob", "svg"}) {
        EXPECT_EQ(swcli::BuildHelpText(unknown),
                  "Shapewright CLI - API version 1\nUnknown command. Use --help or command list.\n")
            << unknown;
    }
    // The usage line shows the command word, not the id "stroke.change".
    EXPECT_NE(swcli::BuildHelpText("stroke").find("Usage: ShapewrightCli stroke [options]\n"), std::string::npos);
}

TEST(CliHelp, GroupLists)
{
    struct Case {
        const char* group;
        std::size_t rows;
    };
    // The typed first element fixes the list's element type, since the bare braces after it have
    // none to deduce. The rows add up to 22 of the 31 operations; the others are not in a group.
    for (const Case c : {Case{"palette", 1}, {"color", 2}, {"style", 3}, {"transform", 4}, {"sprite", 12}}) {
        const auto lines = Lines(swcli::BuildHelpText(c.group));
        // Four lines come before the rows and two after them; the ASSERT protects the indexing
        // that follows.
        ASSERT_EQ(lines.size(), 4u + c.rows + 2u) << c.group;
        EXPECT_EQ(lines[1], "Usage: ShapewrightCli " + std::string(c.group) + " <operation> [options]");
        EXPECT_EQ(lines[3], "Operations:");
        for (std::size_t i = 0; i < c.rows; ++i) {
            // rfind with position 0 can match at the start alone, so this tests for a prefix. The
            // space after the group name keeps longer words from matching.
            EXPECT_EQ(lines[4 + i].rfind("  " + std::string(c.group) + " ", 0), 0u) << lines[4 + i];
        }
        EXPECT_EQ(lines.back(),
                  "Use " + std::string(c.group) + " <operation> --help for its typed options and examples.");
    }
    EXPECT_EQ(Lines(swcli::BuildHelpText("sprite"))[4], "  sprite list            List sprite entry IDs, titles and "
                                                        "protection status.");
}

TEST(CliHelp, OperationHelpNotes)
{
    const std::string exportHelp = swcli::BuildHelpText("export");
    // One long search string fixes the order as well as the wording: the last option, a blank
    // line, the input note, the output note, a blank line and then the examples.
    EXPECT_NE(exportHelp.find("  --current-color #RRGGBB           Opaque currentColor fallback; authored colors are "
                              "retained.\n"
                              "\n"
                              "Choose exactly one input mode: --input (repeatable), --input-dir, or --files-from.\n"
                              "Choose exactly one output mode: --output or --output-dir. In-place editing is not "
                              "supported.\n"
                              "\n"
                              "Examples:\n"
                              "  ShapewrightCli export --input assets/app.svg --type ico --sizes 16,24,32,48,256 "
                              "--output dist/app.ico\n"),
              std::string::npos);
    EXPECT_EQ(exportHelp.rfind("Shapewright CLI - API version 1\nUsage: ShapewrightCli export [options]\n"
                               "Create transparent PNG variants or a multi-size ICO.\n",
                               0),
              0u);
    // The leading line feed ties the match to the start of a line.
    EXPECT_NE(exportHelp.find("\n  --recursive                       Include subdirectories; requires --input-dir.\n"),
              std::string::npos);
    EXPECT_NE(exportHelp.find("\n  --format text|json                Result format"), std::string::npos);

    const std::string spriteList = swcli::BuildHelpText("sprite list");
    // The examples follow straight after the input note, so an operation that only reads gets no
    // output note.
    EXPECT_NE(spriteList.find("\n\nProvide exactly one explicit --input document. Entry selectors are exact "
                              "case-sensitive public IDs.\n\nExamples:\n"),
              std::string::npos);
    const std::string spriteExport = swcli::BuildHelpText("sprite export");
    // Here the output note comes directly after the input note, with no blank line between them.
    EXPECT_NE(spriteExport.find("public IDs.\nChoose exactly one output mode"), std::string::npos);
    const std::string styleList = swcli::BuildHelpText("style list");
    EXPECT_NE(
        styleList.find("rewritten.\n\nExamples:\n  ShapewrightCli style list --library team.qvstyle --format json\n"),
        std::string::npos);
    // With neither inputs nor outputs to choose from, both "Choose exactly" notes have to be
    // absent.
    EXPECT_EQ(styleList.find("Choose exactly"), std::string::npos);
}

}  // namespace
