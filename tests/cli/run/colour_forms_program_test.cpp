// Every colour spelling the value checks call valid, in an attribute, a
// style attribute and a style sheet, through the command line's gates:
// check, inspect and export pass it, and the exported pixels are those of
// its hex spelling. CSS functions the kept-CSS grammar refuses are named as
// the unsupported CSS they are, never as a script.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "cli/run/support/CliProgram.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using swcli_test::RunCli;

// `hex` has to give the same pixels as `written`, alpha included: 0.2 × 255 = 51 = 0x33, so
// hsla(0,100%,50%,0.2) pairs with #ff000033.
struct ColourForm {
    const char* written;
    const char* hex;
};

// A row's index becomes part of its file names, so rows can be added or moved freely. The expected
// values are worked out by hand: 0.5turn is 180 degrees, which is cyan #00ffff, and the short
// #f003 doubles each digit to #ff000033. RebeccaPurple is in mixed case because CSS colour names
// ignore case.
const ColourForm kForms[] = {
    {"hsl(0,100%,50%)", "#ff0000"},
    {"hsl(120deg,100%,50%)", "#00ff00"},
    {"hsl(240 100% 50%)", "#0000ff"},
    {"hsl(0.5turn 100% 50%)", "#00ffff"},
    {"hsla(0,100%,50%,0.2)", "#ff000033"},
    {"hsl(240 100% 50% / 20%)", "#0000ff33"},
    {"rgb(255 0 0)", "#ff0000"},
    {"hsl(120 100 50)", "#00ff00"},
    {"rgb(none 0 100%)", "#0000ff"},
    {"rgb(0 0 255 / 0.2)", "#0000ff33"},
    {"rgb(0%, 100%, 0%)", "#00ff00"},
    {"rgba(0,0,255,0.2)", "#0000ff33"},
    {"RebeccaPurple", "#663399"},
    {"#f003", "#ff000033"},
};

// These words select the branch in Icon and also start the file names, so they must stay distinct
// and fit for a path.
const char* const kPlaces[] = {"attribute", "style", "sheet"};

// The rect fills only the left 12 of 24 units, so a drawn icon has both painted and empty pixels.
// The colour is pasted in unescaped: a double quote in it would end the attribute, which is why
// the image-set row quotes its name with single quotes.
std::string Icon(const std::string& colour, const std::string& place)
{
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                             "viewBox=\"0 0 24 24\">";
    if (place == "attribute")
        return open + "<rect width=\"12\" height=\"24\" fill=\"" + colour + "\"/></svg>";
    if (place == "style")
        return open + "<rect width=\"12\" height=\"24\" style=\"fill:" + colour + "\"/></svg>";
    // Any place other than the first two lands here, so a new word in kPlaces needs its own branch
    // above.
    return open + "<style>.a{fill:" + colour + "}</style><rect class=\"a\" width=\"12\" height=\"24\"/></svg>";
}

// Gives each test its own directory, so fixed names such as refused.svg cannot clash between tests
// that run at the same time.
class ColourFormsProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/sw-colour-forms-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // The error_code overload reports failure without throwing. TearDown also runs when SetUp
        // failed, and root is then still empty.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Replaces a file of the same name. The temporary stream is closed at the end of its
    // statement, so the bytes are written out before the path goes to a program run.
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = root / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A file that cannot be opened reads as an empty string, so callers have to check for
    // emptiness themselves.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root;
};

// Three places times 14 forms make 42 pairs, so each command gets 84 inputs in one run and a
// single refused file spoils its exit code. The pixel comparison has to follow the command loop,
// because export is what fills the png directory.
TEST_F(ColourFormsProgram, EveryValidSpellingPassesEveryGateAndExportsAsItsHex)
{
    // One run per command over every file, as a batch would give them.
    std::vector<std::string> inputs;
    std::vector<std::pair<std::string, std::string>> pairs;  // written, hex (file stems)
    for (const std::string place : kPlaces) {
        for (std::size_t i = 0; i < std::size(kForms); ++i) {
            // All places export into one directory, so the stem carries both place and index, as
            // in attribute-0 and attribute-0-hex.
            const std::string stem = place + "-" + std::to_string(i);
            inputs.push_back(Write(stem + ".svg", Icon(kForms[i].written, place)).string());
            inputs.push_back(Write(stem + "-hex.svg", Icon(kForms[i].hex, place)).string());
            pairs.emplace_back(stem, stem + "-hex");
        }
    }
    const fs::path out = root / "png";
    fs::create_directory(out);
    const std::vector<std::vector<std::string>> commands = {
        {"check"}, {"inspect"}, {"export", "--type", "png", "--sizes", "24", "--output-dir", out.string()}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> arguments = command;
        for (const std::string& input : inputs) {
            arguments.push_back("--input");
            arguments.push_back(input);
        }
        arguments.push_back("--format");
        arguments.push_back("json");
        const auto result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(result.out.find("Scripts"), std::string::npos) << result.out;
        // Looked for apart from the exit code, so that a finding which leaves the code at 0 still
        // fails the test.
        EXPECT_EQ(result.out.find("unsupported_resource"), std::string::npos) << result.out;
    }
    for (const auto& [written, hex] : pairs) {
        SCOPED_TRACE(written);
        // Export names an image after the input's stem and its size: sheet-3.svg becomes
        // sheet-3-24x24.png.
        const std::string drawn = Read(out / (written + "-24x24.png"));
        // Without this check two missing images would both read as empty and compare equal.
        EXPECT_FALSE(drawn.empty());
        // Compares the encoded PNG bytes, so the two files must match in everything and not just
        // in their pixels.
        EXPECT_EQ(drawn, Read(out / (hex + "-24x24.png")));
    }
}

TEST_F(ColourFormsProgram, RefusedFunctionsAreNamedAsUnsupportedCss)
{
    // `named` is the wording expected right after "Unsupported CSS: " in the message.
    const struct {
        const char* value;
        const char* named;
    } refused[] = {
        {"var(--accent)", "the var() function"},
        {"calc(1)", "the calc() function"},
        {"image-set('a.png' 1x)", "the image-set() function"},
    };
    for (const std::string place : kPlaces) {
        for (const auto& c : refused) {
            SCOPED_TRACE(std::string(c.value) + " in the " + place);
            const fs::path input = Write("refused.svg", Icon(c.value, place));
            for (const char* command : {"check", "export"}) {
                std::vector<std::string> arguments = {command, "--input", input.string(), "--format", "json"};
                // Only export takes these options; check runs with the input and format alone.
                if (std::string(command) == "export")
                    arguments.insert(arguments.end(),
                                     {"--type", "png", "--sizes", "24", "--output-dir", (root / "out").string()});
                const auto result = RunCli(arguments);
                EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
                // With exceptions turned off, bad JSON gives a discarded value. The is_object
                // check then fails and prints the raw output, where a throw would hide it.
                const json envelope = json::parse(result.out, nullptr, false);
                ASSERT_TRUE(envelope.is_object()) << result.out;
                EXPECT_EQ(result.out.find("Scripts"), std::string::npos) << result.out;
                // The gate names the function; a value the attribute's own
                // grammar refuses first is refused by that check instead.
                bool refusedByName = false;
                for (const json& diagnostic : envelope["diagnostics"]) {
                    const std::string message = diagnostic.value("message", "");
                    if (diagnostic["code"] == "cli.svg.unsupported_resource") {
                        // rfind with position 0 is a prefix test. For var(--accent) the message
                        // must begin "Unsupported CSS: the var() function in the "; what follows
                        // is left open.
                        EXPECT_EQ(message.rfind("Unsupported CSS: " + std::string(c.named) + " in the ", 0), 0u)
                            << message;
                        refusedByName = true;
                    } else if (diagnostic["code"] == "svg.semantic.value" ||
                               diagnostic["code"] == "svg.semantic.css_value") {
                        refusedByName = true;
                    }
                }
                // One accepted diagnostic is enough, and others may stand beside it.
                EXPECT_TRUE(refusedByName) << result.out;
            }
        }
    }
}

}  // namespace
