// The built program from outside: no display, arguments as bytes, stdout,
// stderr and the exit code as a script reads them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/run/support/CliProgram.h"

namespace {

using nlohmann::json;
using swcli_test::RunCli;

// Counts line feeds, so a last line without one is not counted.
std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// For runs that asked for JSON. The two checks do not stop the test, so output that is not JSON
// goes on to parse, which throws and fails the test there.
json OneJsonLine(const swcli_test::ProgramResult& result)
{
    EXPECT_EQ(CountLines(result.out), 1u) << result.out;
    EXPECT_TRUE(result.err.empty()) << result.err;
    return json::parse(result.out);
}

TEST(CliProgram, NoArgumentsPrintTheGeneralUsage)
{
    const auto result = RunCli({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.empty()) << result.err;
    EXPECT_EQ(result.out.rfind("Shapewright CLI - API version 1\nUsage: ShapewrightCli <command> [options]\n", 0), 0u);
    // 31 operation rows and the 4 fixed rows between "Commands:" and the empty line.
    const auto begin = result.out.find("Commands:\n") + 10;
    // The cut runs to end + 1 so that it takes in the line feed closing the last row; without it
    // the count would be 34.
    const auto end = result.out.find("\n\n", begin);
    EXPECT_EQ(CountLines(result.out.substr(begin, end + 1 - begin)), 35u);
}

TEST(CliProgram, Version)
{
    auto result = RunCli({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "Shapewright CLI 2.30.0 (API 1)\n");
    EXPECT_TRUE(result.err.empty());

    result = RunCli({"--version", "--format", "json"});
    EXPECT_EQ(result.exitCode, 0);
    // Tested on the raw text, because the order of keys can no longer be seen once it is parsed.
    EXPECT_EQ(result.out.rfind(R"({"apiVersion":1,)", 0), 0u) << result.out;
    const json envelope = OneJsonLine(result);
    EXPECT_EQ(envelope["version"], "2.30.0");
    EXPECT_EQ(envelope["command"], "version");
    EXPECT_EQ(envelope["status"], "completed");
}

TEST(CliProgram, UsageErrorsAsJson)
{
    // messageStart is compared as a prefix, so a row may leave out the end of a long message.
    struct Case {
        std::vector<std::string> args;
        const char* code;
        std::string messageStart;
    };
    // Some rows pin down finer rules. In "--angle --margin 1" the next option is not taken as the
    // value of --angle. A repeated -h is reported under its long name. In "16,512" the 512 is
    // above the ICO limit of 256. "Style" is unknown because command names are case-sensitive.
    const Case cases[] = {
        {{"frob"}, "cli.unknown_command", "Unknown command: frob. Use --help or command list."},
        {{"svg.inspect"}, "cli.unknown_command", "Unknown command: svg.inspect. Use --help or command list."},
        {{"transform", "rotate", "--angle", "--margin", "1"}, "cli.missing_value", "Missing value for --angle"},
        {{"inspect", "--overwrite="}, "cli.unexpected_value", "This flag takes no value: --overwrite"},
        {{"-h", "-h"}, "cli.repeated_option", "Option must not be repeated: --help"},
        {{"export", "--input", "a.svg", "--output", "a.ico", "--type", "ico", "--sizes", "16,512"},
         "cli.invalid_sizes",
         "ICO sizes must be between 1 and 256 pixels."},
        {{"\xFF"},
         "cli.argument_encoding",
         "Arguments must be valid UTF-8 without embedded NUL bytes. Invalid UTF-8 byte sequence at zero-based byte "
         "offset 0. Re-save or export the file as UTF-8; changing only its encoding declaration is not sufficient."},
        {{"auto-gradient", "--input", "a.svg", "--output", "o.svg", "--current-color", "#FF8000"},
         "cli.gradient_conversion_required",
         "Auto Gradient --current-color requires --convert-current-color"},
        {{"Style", "--help"}, "cli.unknown_command", "Unknown command: Style."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // The format request comes after the faulty arguments and must still be obeyed, so a
        // script gets JSON even for a line that does not parse.
        args.insert(args.end(), {"--format", "json"});
        SCOPED_TRACE(testing::PrintToString(args));
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitCode, 2);
        const json envelope = OneJsonLine(result);
        EXPECT_EQ(envelope["status"], "failed");
        EXPECT_EQ(envelope["exitCode"], 2);
        // A usage error is reported once, and the test stops here if not, before entry 0 is read.
        ASSERT_EQ(envelope["diagnostics"].size(), 1u);
        EXPECT_EQ(envelope["diagnostics"][0]["code"], c.code);
        EXPECT_EQ(envelope["diagnostics"][0]["message"].get<std::string>().rfind(c.messageStart, 0), 0u)
            << envelope["diagnostics"][0]["message"];
    }
    // The raw byte leaves the command unrecognised.
    EXPECT_EQ(json::parse(RunCli({"\xFF", "--format=json"}).out)["command"], "");
}

TEST(CliProgram, UsageErrorsAsText)
{
    auto result = RunCli({"frob"});
    EXPECT_EQ(result.exitCode, 2);
    // The summary starts with the command's name, which is empty when no command was recognised.
    // The error itself goes to stderr.
    EXPECT_EQ(result.out, ": failed; reviewed 0, planned 0, written 0, warnings 0\n");
    EXPECT_EQ(result.err, "error [cli.unknown_command]: Unknown command: frob. Use --help or command list.\n");
    // "style --format json" would name the operation "style --format".
    result = RunCli({"style"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, ": failed; reviewed 0, planned 0, written 0, warnings 0\n");
    EXPECT_EQ(result.err, "error [cli.command_required]: style requires an operation. Use style --help.\n");
    // "inf" is refused as an angle. The command was recognised before that, so the summary below
    // does start with "transform rotate".
    result = RunCli({"transform", "rotate", "--angle", "inf"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "transform rotate: failed; reviewed 0, planned 0, written 0, warnings 0\n");
}

// Exit code 3 marks an input failure, where a usage error gives 2. The paths do not exist, so
// getting 3 shows that the arguments were accepted and the program went on to read. The dry run of
// sprite export must fail in the same way.
TEST(CliProgram, SpriteExportReadsItsInputAfterACleanParse)
{
    // The program installs its sprite export service, so a clean parse goes
    // on to the input stage like every other operation.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"sprite", "export", "--input", "/nonexistent/s.svg", "--all", "--output-dir", "d",
                                   "--dry-run", "--format", "json"},
          std::vector<std::string>{"transform", "fit", "--input", "/nonexistent/a.svg", "--output-dir",
                                   "/nonexistent/out", "--format", "json"}}) {
        const auto result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, 3) << result.out;
        const json envelope = OneJsonLine(result);
        EXPECT_EQ(envelope["status"], "failed");
        // Only the "cli.input." family is required, not one exact code.
        EXPECT_EQ(envelope["diagnostics"][0]["code"].get<std::string>().rfind("cli.input.", 0), 0u) << result.out;
    }
}

TEST(CliProgram, HelpTexts)
{
    auto result = RunCli({"sprite", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    // This 12 is the length of "Operations:\n". The 12u below is the number of sprite operations
    // and only happens to be equal, so a new operation changes that one alone.
    const auto begin = result.out.find("Operations:\n") + 12;
    EXPECT_EQ(CountLines(result.out.substr(begin, result.out.find("\n\n", begin) + 1 - begin)), 12u);
    // Asking for help does not excuse an unknown command name.
    EXPECT_EQ(RunCli({"Style", "--help"}).exitCode, 2);
    // Help wins over the describe operation and its argument: the text is the same as for
    // "command" alone.
    EXPECT_EQ(RunCli({"command", "describe", "svg.check", "--help"}).out, RunCli({"command", "--help"}).out);
    const auto check = RunCli({"check", "--help"}).out;
    EXPECT_NE(check.find("Usage: ShapewrightCli check [options]\n"), std::string::npos);
    const auto exportHelp = RunCli({"export", "-h"}).out;
    // The match runs across several paragraphs, so it fixes their order and the empty lines
    // between them as well as their words.
    EXPECT_NE(exportHelp.find("retained.\n\nChoose exactly one input mode: --input (repeatable), --input-dir, or "
                              "--files-from.\nChoose exactly one output mode: --output or --output-dir. In-place "
                              "editing is not supported.\n\nExamples:\n"),
              std::string::npos);
    // The help text has many lines, but JSON escapes its line feeds, so the output is still one
    // line.
    const json inJson = OneJsonLine(RunCli({"inspect", "--help", "--format", "json"}));
    EXPECT_EQ(
        inJson["help"].get<std::string>().rfind("Shapewright CLI - API version 1\nUsage: ShapewrightCli inspect", 0),
        0u);
}

// A new command has to be added to the golden file and to the count of 31 here, and it also raises
// the 35 rows expected in the general usage test.
TEST(CliProgram, CommandListMatchesTheGoldenFile)
{
    const auto result = RunCli({"command", "list", "--format", "json"});
    EXPECT_EQ(result.exitCode, 0);
    const json envelope = OneJsonLine(result);
    // Built from the source directory given at compile time, so the test finds the file whatever
    // directory it is run from.
    std::ifstream golden(std::filesystem::path(SW_SOURCE_DIR) / "tests/cli/run/golden/command-list.json");
    ASSERT_TRUE(golden) << "golden file missing";
    const json expected = json::parse(golden);
    // Compares parsed values, so spacing and key order in the golden file do not matter.
    EXPECT_EQ(envelope["catalog"], expected);
    EXPECT_EQ(envelope["catalog"]["commands"].size(), 31u);

    // Text form prints the catalog alone, indented.
    const auto text = RunCli({"command", "list"});
    // Here the bytes count: the output must equal the golden data written again with an indent of
    // two and a final line feed.
    EXPECT_EQ(text.out, expected.dump(2) + "\n");
    const auto describe = RunCli({"command", "describe", "style", "list"});
    EXPECT_EQ(describe.exitCode, 0);
    // Index 4 is the place of "style list" in the golden list. A command inserted before it moves
    // that place.
    EXPECT_EQ(json::parse(describe.out), expected["commands"][4]);
}

TEST(CliProgram, StableBytesAcrossRunsAndLocales)
{
    // The lines cover the catalog, a command with a fractional value, a usage error and the
    // general usage.
    const std::vector<std::vector<std::string>> lines = {
        {"command", "list", "--format", "json"},
        {"transform", "fit", "--input", "a.svg", "--margin", "0.5", "--output", "o.svg", "--format=json"},
        {"frob", "--format", "json"},
        {}};
    swcli_test::ProgramOptions german;
    // German number format uses a decimal comma, so code that followed the locale could misread
    // the margin 0.5 or print numbers differently.
    german.environment = {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}};
    for (const auto& line : lines) {
        // The first two runs share the default environment and show that output is repeatable; the
        // third changes only the locale.
        const auto first = RunCli(line), second = RunCli(line), localised = RunCli(line, german);
        EXPECT_EQ(first.out, second.out);
        EXPECT_EQ(first.out, localised.out);
        EXPECT_EQ(first.exitCode, localised.exitCode);
        // Guards the comparisons above, since runs that all printed nothing would also be equal.
        EXPECT_FALSE(first.out.empty());
    }
}

}  // namespace
