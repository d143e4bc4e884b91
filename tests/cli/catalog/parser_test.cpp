/*
 * Feeds argument vectors to swcli::ParseCommandLine and checks the outcome flag, the filled
 * CommandLine and the diagnostics, which Parse bundles into one value. Input builds most vectors
 * by putting a command's words in front of its options. The first tests pin refusals, from exact
 * messages down to codes alone, and the size limits on ids and inputs; the later ones pin stored
 * values, command keys, help topics and what survives a refusal. The last test covers
 * swcli::RequestsJsonOutput, which looks at the raw arguments by itself. Each Parse call starts
 * from a fresh result, so no state passes between rows or tests.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/catalog/CommandLineParser.h"

namespace {

using Args = std::vector<std::string>;

// Holds both outputs of one parse whatever the verdict. A test may read line after a refusal,
// because options stored before the fault stay in it.
struct Parsed {
    bool ok = false;
    swcli::CommandLine line;
    std::vector<swcli::Diagnostic> diagnostics;
};

// Starts with an empty line and an empty diagnostics list, so a diagnostic count of 1 in a test
// belongs to this call alone.
Parsed Parse(const Args& args)
{
    Parsed parsed;
    parsed.ok = swcli::ParseCommandLine(args, parsed.line, parsed.diagnostics);
    return parsed;
}

// Turns "sprite export" plus {"--all"} into {"sprite", "export", "--all"}. Command words must be
// separate arguments, as a shell would deliver them. Arguments that start with no command, or that
// test the command words themselves, are passed to Parse directly instead.
Args Input(Args rest, const char* command = "inspect")
{
    Args args;
    std::string words = command;
    // Each pass takes the text before the first space, then the increment erases that text and the
    // space. The erase must come after the push, since both rely on the same value of space.
    for (std::size_t space; (space = words.find(' ')) != std::string::npos; words.erase(0, space + 1))
        args.push_back(words.substr(0, space));
    // The last word has no space after it, so the loop never pushes it. A one-word command such as
    // "inspect" skips the loop and is pushed only here.
    args.push_back(words);
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

TEST(CliParser, RefusesWithOneUsageDiagnostic)
{
    // message is a std::string, unlike code, because the encoding rows build theirs by joining
    // encodingPrefix with a sentence about the offset.
    struct Case {
        Args args;
        const char* code;
        std::string message;
    };
    // The prefix keeps its trailing space. For the argument with an embedded NUL it is the whole
    // expected message, since those bytes are valid UTF-8 and there is no bad offset to report.
    // That row gives std::string a length of 3; without it the text would end at the NUL and
    // arrive as a plain "a".
    const std::string encodingPrefix = "Arguments must be valid UTF-8 without embedded NUL bytes. ";
    const std::string offset0 = "Invalid UTF-8 byte sequence at zero-based byte offset 0. Re-save or export the file "
                                "as UTF-8; changing only its encoding declaration is not sufficient.";
    // Several rows fix which fault wins. "export --help --sizes 0" is refused for the size, so
    // asking for help does not excuse a bad value. "command describe a b" reports the extra b, not
    // the unknown name a. A repeated option is found whichever way it is spelled: --format=json
    // followed by --format text counts as two. The sizes 16,512 are refused for ico because 512
    // exceeds its limit of 256, though it is below the general limit of 2048.
    const Case cases[] = {
        {{"frob", "--format", "json"}, "cli.unknown_command", "Unknown command: frob. Use --help or command list."},
        {{"svg.inspect"}, "cli.unknown_command", "Unknown command: svg.inspect. Use --help or command list."},
        {{"help"}, "cli.unknown_command", "Unknown command: help. Use --help or command list."},
        {{"--format", "json"}, "cli.unknown_command", "Unknown command: --format. Use --help or command list."},
        {{"style"}, "cli.command_required", "style requires an operation. Use style --help."},
        {{"style", "frobnicate"},
         "cli.unknown_command",
         "Unknown command: style frobnicate. Use --help or command list."},
        {{"Style", "--help"}, "cli.unknown_command", "Unknown command: Style. Use --help or command list."},
        {{"command"}, "cli.command_required", "Use command list or command describe <name-or-id>."},
        {{"command", "frob"}, "cli.unknown_command", "Unknown command group operation: frob"},
        {{"command", "describe"}, "cli.command_required", "command describe requires a command name or stable ID."},
        {{"command", "describe", "nope"}, "cli.unknown_command", "Unknown command descriptor: nope"},
        {{"command", "describe", "a", "b"},
         "cli.unexpected_argument",
         "Unexpected positional argument: b. Inputs require --input."},
        {{"command", "describe", "inspect", "b"},
         "cli.unexpected_argument",
         "Unexpected positional argument: b. Inputs require --input."},
        {{"--version", "extra"},
         "cli.unexpected_argument",
         "Unexpected positional argument: extra. Inputs require --input."},
        {Input({"--angle", "--margin", "1"}, "transform rotate"), "cli.missing_value", "Missing value for --angle"},
        {Input({"--angle="}, "transform rotate"), "cli.empty_value", "Empty value for --angle"},
        {Input({"--angle", ""}, "transform rotate"), "cli.empty_value", "Empty value for --angle"},
        {Input({"--input", "a.svg", "--overwrite="}), "cli.unexpected_value", "This flag takes no value: --overwrite"},
        {Input({"--overwrite=x"}), "cli.unexpected_value", "This flag takes no value: --overwrite"},
        {{"-h", "-h"}, "cli.repeated_option", "Option must not be repeated: --help"},
        {Input({"--format", "json", "--format=json"}), "cli.repeated_option", "Option must not be repeated: --format"},
        {Input({"--name", "-h"}, "sprite rename"), "cli.missing_value", "Missing value for --name"},
        {Input({"--frob=1"}), "cli.unknown_option", "Unsupported option for this command: --frob"},
        {Input({"-x"}), "cli.unknown_option", "Unsupported option for this command: -x"},
        {Input({"--"}), "cli.unknown_option", "Unsupported option for this command: --"},
        {Input({"-"}), "cli.unknown_option", "Unsupported option for this command: -"},
        {Input({"a.svg"}), "cli.unexpected_argument", "Unexpected positional argument: a.svg. Inputs require --input."},
        {Input({"--input", "a.svg", "--output", "a.ico", "--type", "ico", "--sizes", "16,512"}, "export"),
         "cli.invalid_sizes", "ICO sizes must be between 1 and 256 pixels."},
        {Input({"--help", "--sizes", "0"}, "export"), "cli.invalid_sizes",
         "--sizes requires 1..32 unique comma-separated positive integer sizes, at most 2048."},
        {{"\xFF"}, "cli.argument_encoding", encodingPrefix + offset0},
        {{"inspect", "--input", "a\xC3"},
         "cli.argument_encoding",
         encodingPrefix + "Invalid UTF-8 byte sequence at zero-based byte offset 1. Re-save or export the file as "
                          "UTF-8; changing only its encoding declaration is not sufficient."},
        {{"inspect", std::string("a\0b", 3)}, "cli.argument_encoding", encodingPrefix},
        {Input({"--input", "a.svg", "--format=json", "--format", "text"}), "cli.repeated_option",
         "Option must not be repeated: --format"},
        {Input({"--input", "a.svg", "--format", "xml"}), "cli.invalid_format", "--format must be text or json."},
        // Rules between options, in order.
        {Input({}), "cli.input_selection",
         "Choose exactly one input mode: repeated --input, --input-dir, or --files-from."},
        {Input({"--input", "a.svg", "--input-dir", "d"}), "cli.input_selection",
         "Choose exactly one input mode: repeated --input, --input-dir, or --files-from."},
        {Input({"--input", "a.svg", "--recursive"}), "cli.recursive_requires_directory",
         "--recursive requires --input-dir."},
        {Input({"--input", "a.svg"}, "optimize"), "cli.output_selection",
         "Choose exactly one destination: --output or --output-dir."},
        {Input({"--input", "a.svg", "--output", "o", "--output-dir", "d"}, "optimize"), "cli.output_selection",
         "Choose exactly one destination: --output or --output-dir."},
        {Input({"--input-dir", "d"}, "sprite list"), "cli.unknown_option",
         "Unsupported option for this command: --input-dir"},
        {Input({"--input", "a.svg", "--input", "b.svg"}, "sprite list"), "cli.repeated_option",
         "Option must not be repeated: --input"},
        // A sprite operation lists one non-repeatable --input, so the input
        // mode rule is the one that refuses a missing document.
        {Input({"--format", "json"}, "sprite list"), "cli.input_selection",
         "Choose exactly one input mode: repeated --input, --input-dir, or --files-from."},
        {Input({"--input", "s.svg"}, "sprite inspect"), "cli.sprite.entry_required",
         "Select the exact public ID with --entry-id; display names and implicit first entries are not accepted."},
        {Input({"--input", "s.svg", "--output-dir", "d"}, "sprite export"), "cli.sprite.export_scope",
         "Choose exactly one sprite export scope: --entry-id or --all."},
        {Input({"--input", "s.svg", "--output-dir", "d", "--all", "--entry-id", "x"}, "sprite export"),
         "cli.sprite.export_scope", "Choose exactly one sprite export scope: --entry-id or --all."},
        {Input({"--input", "s.svg", "--output-dir", "d", "--all", "--type", "png"}, "sprite export"),
         "cli.sprite.export_sizes", "PNG sprite export requires --sizes with 1..32 unique sizes from 1 through 2048."},
        {Input({"--input", "s.svg", "--output-dir", "d", "--all", "--sizes", "16"}, "sprite export"),
         "cli.sprite.export_svg_options",
         "--sizes and --current-color are PNG options; omit them for standalone SVG output."},
        {Input({"--input", "s.svg", "--output-dir", "d", "--all", "--current-color", "#000000"}, "sprite export"),
         "cli.sprite.export_svg_options",
         "--sizes and --current-color are PNG options; omit them for standalone SVG output."},
        {Input({"--input", "s.svg", "--output", "o.png", "--entry-id", "a", "--type", "png", "--sizes", "16,32"},
               "sprite export"),
         "cli.sprite.export_output", "Exporting all icons or multiple PNG sizes requires --output-dir."},
        {Input({"--input", "s.svg", "--output", "o", "--entry-id", "a"}, "sprite rename"), "cli.sprite.rename_required",
         "sprite rename requires --name or --new-id."},
        {Input({"--input", "s.svg", "--output", "o", "--entry-id", "a"}, "sprite reorder"),
         "cli.sprite.position_required", "sprite reorder requires --position."},
        {Input({"--input", "s.svg", "--output", "o", "--resource-id", "r"}, "sprite resource-update"),
         "cli.sprite.resource_required", "Shared edits require --resource-id and --resource-file."},
        {Input({"--input", "a.svg", "--output", "o", "--type", "png"}, "export"), "cli.export_options",
         "export requires --type png|ico and --sizes pixels,... ."},
        {Input({"--input", "a.svg", "--output", "o", "--decimal-places", "2"}, "optimize"), "cli.rounding_required",
         "--decimal-places requires --round-coordinates; rounding can change appearance."},
        {Input({}, "style list"), "cli.library_required",
         "This style command requires --library with an explicit .qvstyle file."},
        {Input({"--library", "l"}, "style inspect"), "cli.style_key_required",
         "This style command requires an exact --style-key from style list."},
        {Input({"--input", "a.svg", "--output", "o"}, "transform rotate"), "cli.angle_required",
         "transform rotate requires --angle with finite signed degrees."},
        {Input({"--input", "a.svg", "--output", "o"}, "transform flip"), "cli.axis_required",
         "transform flip requires --axis horizontal|vertical."},
        {Input({"--input", "a.svg", "--output", "o", "--from", "#000000"}, "color replace"), "cli.replacement_required",
         "color replace requires --from and --to, each #RRGGBB or currentColor."},
        {Input({"--input", "a.svg", "--output", "o"}, "stroke"), "cli.stroke_change_required",
         "stroke requires at least one of --width, --cap, --join or --color."},
        {Input({"--input", "a.svg", "--output", "o", "--width", "16"}, "resize"), "cli.resize_dimensions_required",
         "resize requires both --width and --height, each an integer from 8 through 1024."},
        {Input({"--input", "a.svg", "--output", "o"}, "make-versions"), "cli.versions_required",
         "make-versions requires --versions with one or more of hot, disabled, dark."},
        {Input({"--input", "a.svg", "--output", "o", "--versions", "hot,dark"}, "make-versions"),
         "cli.versions_output_selection",
         "make-versions --output requires one source and one selected version; use --output-dir for multiple outputs."},
        {Input({"--input", "a.svg", "--output-dir", "d"}, "palette apply"), "cli.palette_library_required",
         "palette apply requires --library with an explicit .qvpal file."},
        {Input({"--input", "a.svg", "--output", "o", "--current-color", "#FF8000"}, "auto-gradient"),
         "cli.gradient_conversion_required",
         "Auto Gradient --current-color requires --convert-current-color, even when the supplied color is black."},
    };
    // Rows are independent of each other, but the ASSERT below returns from the whole test, so a
    // row with a wrong diagnostic count also hides the rows after it.
    for (const auto& c : cases) {
        // Prints the arguments with each failure in this row; the checks below would otherwise all
        // report the same source lines.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed parsed = Parse(c.args);
        EXPECT_FALSE(parsed.ok);
        // Exactly one diagnostic proves that parsing stops at the first fault instead of listing
        // them all. It must be an ASSERT, because front() on an empty vector is undefined.
        ASSERT_EQ(parsed.diagnostics.size(), 1u);
        const auto& d = parsed.diagnostics.front();
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.severity, "error");
        // The same exit code is expected for unknown commands, bad values and broken rules between
        // options alike. For the path check that follows, the encoding rows put the bad argument
        // last, which is why args.back() is the one to compare; a new encoding row has to do the
        // same.
        EXPECT_EQ(d.exitCode, 2);
        // An argument that is not UTF-8 is named; nothing else names a path.
        if (d.code == "cli.argument_encoding" && d.message != encodingPrefix)
            EXPECT_EQ(d.path.native(), c.args.back());
        else
            EXPECT_TRUE(d.path.empty());
    }
}

// Most rows leave out options that the command needs, yet expect the code of the bad value.
// "stroke --cap flat" has neither input nor destination and must still give cli.invalid_cap, so
// values are checked before the rules between options.
TEST(CliParser, RefusesBadValues)
{
    // Only the code is compared here, so rewording a message does not touch this table. The
    // command is kept apart from its options because Input splits it into words.
    struct Case {
        const char* command;
        Args options;
        const char* code;
    };
    // Many rows sit just outside a limit: size 2049, width 7 for resize, position 4096, a name of
    // 1025 bytes. Keywords are case-sensitive, so "Hot" and "Fill" fail. The same option can
    // differ by command: --type refuses svg for export and ico for sprite export. "--margin -1" is
    // refused as a bad margin, not as a missing value, so a negative number is read as a value
    // even though it starts with a dash.
    const Case cases[] = {
        {"transform fit", {"--margin", "1e400"}, "cli.invalid_margin"},
        {"transform fit", {"--margin", "-1"}, "cli.invalid_margin"},
        {"transform rotate", {"--angle", "inf"}, "cli.invalid_angle"},
        {"transform rotate", {"--angle", "nan"}, "cli.invalid_angle"},
        {"transform rotate", {"--angle", "+-5"}, "cli.invalid_angle"},
        {"transform rotate", {"--angle", "1e-400"}, "cli.invalid_angle"},
        {"export", {"--sizes", "16,,32"}, "cli.invalid_sizes"},
        {"export", {"--sizes", "2049"}, "cli.invalid_sizes"},
        {"export", {"--type", "svg"}, "cli.invalid_type"},
        {"sprite export", {"--type", "ico"}, "cli.invalid_type"},
        {"make-versions", {"--versions", "Hot"}, "cli.invalid_versions"},
        {"make-versions", {"--versions", "hot,hot"}, "cli.invalid_versions"},
        {"color replace", {"--to", "CurrentColor"}, "cli.invalid_to"},
        {"color current-color", {"--from", "currentColor"}, "cli.invalid_from"},
        {"style apply", {"--style-key", std::string(97, 'a')}, "cli.invalid_style_key"},
        {"style apply", {"--style-key", "a.b"}, "cli.invalid_style_key"},
        {"style apply", {"--mode", "Fill"}, "cli.invalid_style_mode"},
        {"style apply", {"--id", "a", "--id", "a"}, "cli.invalid_id"},
        {"style apply", {"--id", std::string(1025, 'i')}, "cli.id_size_limit"},
        {"stroke", {"--width", "1024.5"}, "cli.invalid_stroke_width"},
        {"stroke", {"--cap", "flat"}, "cli.invalid_cap"},
        {"stroke", {"--color", "red"}, "cli.invalid_stroke_color"},
        {"resize", {"--width", "7"}, "cli.invalid_resize_dimension"},
        {"resize", {"--height", "16.0"}, "cli.invalid_resize_dimension"},
        {"auto-gradient", {"--angle", "360"}, "cli.invalid_gradient_angle"},
        {"auto-gradient", {"--force", "0"}, "cli.invalid_gradient_force"},
        {"auto-gradient", {"--target", "all"}, "cli.invalid_gradient_target"},
        {"auto-gradient", {"--type", "conic"}, "cli.invalid_gradient_type"},
        {"auto-gradient", {"--current-color", "#FFF"}, "cli.invalid_current_color"},
        {"optimize", {"--decimal-places", "6"}, "cli.invalid_decimal_places"},
        {"check", {"--fail-on", "info"}, "cli.invalid_fail_on"},
        {"sprite reorder", {"--position", "4096"}, "cli.sprite.invalid_position"},
        {"sprite rename", {"--name", std::string(1025, 'n')}, "cli.sprite.invalid_text"},
        {"sprite resource-update", {"--resource-type", "css"}, "cli.sprite.invalid_resource_type"},
        {"color replace", {"--target", "none"}, "cli.invalid_target"},
        {"transform flip", {"--axis", "diagonal"}, "cli.invalid_axis"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(Input(c.options, c.command));
        // The parentheses matter: they make " " + PrintToString a std::string first. Without them
        // the sum would begin by adding two char pointers, which does not compile.
        SCOPED_TRACE(c.command + (" " + testing::PrintToString(c.options)));
        EXPECT_FALSE(parsed.ok);
        // Guards front() below, and also shows that a bad value does not bring a second diagnostic
        // about the options these rows leave out.
        ASSERT_EQ(parsed.diagnostics.size(), 1u);
        EXPECT_EQ(parsed.diagnostics.front().code, c.code);
    }
}

// Covers three limits on --id: how many there are, the bytes in one, and the bytes in all of them
// together. Each step stays clear of the other limits so that the code can only come from the one
// under test.
TEST(CliParser, IdLimitsCountInBytes)
{
    // --from and --to are left out on purpose. If the ids are accepted, parsing goes on to the
    // rule that color replace needs both, so cli.replacement_required is the sign that the ids
    // passed.
    Args options = {"--input", "a.svg", "--output", "o"};
    // Ids id0 to id255 are all different, because a repeated id is itself refused with
    // cli.invalid_id.
    for (int i = 0; i < 256; ++i)
        options.insert(options.end(), {"--id", "id" + std::to_string(i)});
    Parsed parsed = Parse(Input(options, "color replace"));
    ASSERT_EQ(parsed.diagnostics.size(), 1u);
    EXPECT_EQ(parsed.diagnostics[0].code, "cli.replacement_required");
    // The ids are still in line although the parse as a whole failed, which shows that all 256
    // were taken.
    EXPECT_EQ(parsed.line.ids.size(), 256u);
    // The 257th id differs from the others. A repeat would give the same cli.invalid_id and prove
    // nothing about the count.
    options.insert(options.end(), {"--id", "one-more"});
    // at(0) throws when there is no diagnostic, so an accepted line fails the test instead of
    // reading past the end.
    EXPECT_EQ(Parse(Input(options, "color replace")).diagnostics.at(0).code, "cli.invalid_id");

    // 1024 characters of two bytes each pass a character count but not the byte limit.
    std::string wide;
    for (int i = 0; i < 1024; ++i)
        wide += "\xC3\xA9";
    // The text is 2048 bytes of valid UTF-8, so it gets through the encoding check and is stopped
    // by the id size.
    EXPECT_EQ(Parse(Input({"--id", wide}, "color replace")).diagnostics.at(0).code, "cli.id_size_limit");
    Args total;
    // Each id is 1001 or 1002 bytes, shorter than the 1025 refused elsewhere, and 33 is far below
    // the count limit, so only the sum of 33056 bytes can be at fault. Letters repeat after 26
    // ids, and the number at the end keeps them different: ids 0 and 26 both start with a run of
    // "a" but end in 0 and 26.
    for (int i = 0; i < 33; ++i)
        total.insert(total.end(), {"--id", std::string(1000, static_cast<char>('a' + i % 26)) + std::to_string(i)});
    EXPECT_EQ(Parse(Input(total, "color replace")).diagnostics.at(0).code, "cli.id_size_limit");
}

TEST(CliParser, TooManyExplicitInputs)
{
    Args options;
    // 4097 is one more than the message allows. The names differ, so the count is the only thing
    // wrong with them.
    for (int i = 0; i < 4097; ++i)
        options.insert(options.end(), {"--input", "f" + std::to_string(i) + ".svg"});
    const Parsed parsed = Parse(Input(options));
    ASSERT_EQ(parsed.diagnostics.size(), 1u);
    EXPECT_EQ(parsed.diagnostics[0].code, "cli.too_many_inputs");
    EXPECT_EQ(parsed.diagnostics[0].message, "At most 4096 explicit input files are supported.");
}

// Lines here are complete, so ok is asserted before the stored fields are read; the one exception
// is the list of 33 sizes, which must be refused.
TEST(CliParser, StoresValues)
{
    // The blank before the comma is dropped and the sizes come back in ascending order. A single
    // --output with two PNG sizes is accepted for export, while sprite export refuses that pairing
    // and wants --output-dir.
    Parsed p = Parse(Input({"--input", "a.svg", "--output", "o", "--type", "png", "--sizes", "32 ,16"}, "export"));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line.sizes, (std::vector<std::int32_t>{16, 32}));
    EXPECT_EQ(p.line.assetType, "png");
    // No color was given, so this is the default: opaque black, with red in the top byte and alpha
    // in the lowest.
    EXPECT_EQ(p.line.currentColor, 0x000000FFu);

    Args many = {"--input", "a.svg", "--output-dir", "d", "--type", "png", "--sizes"};
    std::string sizes;
    // Builds "1,2,...,33". Every size is unique and within range, leaving the count, one over 32,
    // as the only fault.
    for (int i = 1; i <= 33; ++i)
        sizes += (i > 1 ? "," : "") + std::to_string(i);
    many.push_back(sizes);
    EXPECT_EQ(Parse(Input(many, "export")).diagnostics.at(0).code, "cli.invalid_sizes");

    // Versions come back in a fixed order, not as typed: "dark,hot" yields hot first. Two versions
    // need --output-dir here, since --output takes only one.
    p = Parse(Input({"--input", "a.svg", "--output-dir", "d", "--versions", "dark,hot"}, "make-versions"));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.line.versions.size(), 2u);
    EXPECT_EQ(p.line.versions[0].suffix, "-hot");
    EXPECT_EQ(p.line.versions[1].suffix, "-dark");

    p = Parse(
        Input({"--input", "a.svg", "--output", "o", "--from", "#ff8000", "--to", "currentColor"}, "color replace"));
    ASSERT_TRUE(p.ok);
    // Hex digits are stored in upper case, so #ff8000 and #FF8000 end up equal, while the keyword
    // currentColor keeps its exact spelling.
    EXPECT_EQ(p.line.colorFrom, "#FF8000");
    EXPECT_EQ(p.line.colorTo, "currentColor");
    EXPECT_EQ(p.line.colorTarget, 0);

    p = Parse(Input({"--input", "a.svg", "--output", "o"}, "color current-color"));
    ASSERT_TRUE(p.ok);
    // This command fills colorTo by itself; no --to was passed.
    EXPECT_EQ(p.line.colorTo, "currentColor");

    p = Parse(Input({"--input", "a.svg", "--output", "o", "--convert-current-color", "--current-color", "#FF8000"},
                    "auto-gradient"));
    ASSERT_TRUE(p.ok);
    // 16744448 is 0xFF8000: auto-gradient stores the color as plain RGB without an alpha byte, in
    // its own options. The general currentColor keeps its default, as the next check shows.
    EXPECT_EQ(p.line.autoGradient.currentColor, 16744448u);
    EXPECT_EQ(p.line.currentColor, 0x000000FFu);
    p = Parse(
        Input({"--input", "a.svg", "--output", "o", "--type", "png", "--sizes", "16", "--current-color", "#FF8000"},
              "export"));
    ASSERT_TRUE(p.ok);
    // The same #FF8000 given to export goes to the general field with alpha FF appended, so the
    // two currentColor fields must not be swapped or compared directly.
    EXPECT_EQ(p.line.currentColor, 0xFF8000FFu);

    p = Parse(Input({"--input", "a.svg", "--output", "o", "--margin", "-0"}, "transform fit"));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line.geometry.action, 1);
    EXPECT_EQ(p.line.geometry.margin, 0.0);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check. Input "-0" passes
    // as a margin, where "-1" is refused, and must be stored without its minus sign.
    EXPECT_FALSE(std::signbit(p.line.geometry.margin));

    // "-90" follows as a separate argument and is taken as the value, whereas "--margin" in the
    // same place gives cli.missing_value.
    p = Parse(Input({"--input", "a.svg", "--output", "o", "--angle", "-90"}, "transform rotate"));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line.geometry.action, 7);
    EXPECT_EQ(p.line.geometry.angleDegrees, -90.0);
    p = Parse(Input({"--input", "a.svg", "--output", "o", "--angle=+5"}, "transform rotate"));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line.geometry.angleDegrees, 5.0);

    p = Parse(Input({"--input", "a.svg", "--output", "o", "--axis", "vertical"}, "transform flip"));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line.geometry.action, 6);

    p = Parse(Input({"--input-dir", "d", "--recursive", "--output-dir", "o", "--width", "48", "--height", "32",
                     "--dry-run", "--report=r.json", "--overwrite"},
                    "resize"));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line.resize.width, 48.0f);
    EXPECT_EQ(p.line.resize.height, 32.0f);
    // No option above sets these two, so they are on by default.
    EXPECT_TRUE(p.line.resize.preserveAspectRatio && p.line.resize.centered);
    EXPECT_TRUE(p.line.dryRun && p.line.overwrite && p.line.inputSelection.recursive);
    EXPECT_EQ(p.line.report->native(), "r.json");
    EXPECT_EQ(p.line.inputSelection.inputDirectory->native(), "d");

    p = Parse(Input({"--input", "a.svg", "--output", "o", "--round-coordinates", "--decimal-places", "5"}, "optimize"));
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.line.optimize.roundPathCoordinates);
    // 5 is accepted and 6 is refused in RefusesBadValues, so this is the upper edge. It also needs
    // --round-coordinates, without which the line would fail.
    EXPECT_EQ(p.line.optimize.decimalPrecision, 5);
    EXPECT_TRUE(p.line.optimize.compactFormatting && p.line.optimize.shortenHexColors);

    p = Parse(Input({"--input", "s.svg", "--output-dir", "d", "--entry-id", "home"}, "sprite export"));
    ASSERT_TRUE(p.ok);
    // With no --type, sprite export falls back to svg, which is also why it needs no --sizes.
    EXPECT_EQ(p.line.assetType, "svg");
    EXPECT_EQ(p.line.entryId, "home");

    p = Parse(Input({"--input", "a.svg", "--input", "b.svg", "--format", "json"}));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line.command, "inspect");
    EXPECT_EQ(p.line.format, "json");
    // inspect keeps both files, while sprite list refuses a second --input.
    EXPECT_EQ(p.line.inputSelection.inputs.size(), 2u);
}

TEST(CliParser, CommandKeysAndHelpTopics)
{
    // command is the key stored in line.command, joined by a hyphen as in "command-list". topic
    // holds the words that came before the help flag, joined by spaces, and target holds what
    // follows "command describe".
    struct Case {
        Args args;
        const char* command;
        const char* topic;
        const char* target;
    };
    // An empty argument list counts as a request for help, not as a fault. Help also lifts the
    // need for other options: "sprite export -h" has no input, scope or destination and still
    // succeeds. describe takes a stable ID such as svg.inspect, although the same text is refused
    // as a command, and stores the target as typed.
    const Case cases[] = {
        {{}, "help", "", ""},
        {{"--help"}, "help", "", ""},
        {{"-h", "--format", "json"}, "help", "", ""},
        {{"--version"}, "version", "", ""},
        {{"--version", "--format", "json"}, "version", "", ""},
        {{"command", "list"}, "command-list", "", ""},
        {{"command", "-h"}, "help", "command", ""},
        {{"command", "list", "--help"}, "help", "command list", ""},
        {{"command", "describe", "--help"}, "help", "command describe", ""},
        {{"command", "describe", "svg.inspect"}, "command-describe", "", "svg.inspect"},
        {{"command", "describe", "inspect"}, "command-describe", "", "inspect"},
        {{"command", "describe", "style", "list"}, "command-describe", "", "style list"},
        {{"style", "--help"}, "help", "style", ""},
        {{"inspect", "--help"}, "help", "inspect", ""},
        {{"sprite", "export", "-h"}, "help", "sprite export", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed p = Parse(c.args);
        EXPECT_TRUE(p.ok);
        EXPECT_TRUE(p.diagnostics.empty());
        EXPECT_EQ(p.line.command, c.command);
        EXPECT_EQ(p.line.helpTopic, c.topic);
        EXPECT_EQ(p.line.describeTarget, c.target);
    }
}

TEST(CliParser, KeepsWhatWasStoredBeforeAFault)
{
    // inspect does not support --dry-run. Parsing stops there, but the command and the format read
    // before it must stay in line, so a fault may not reset it.
    const Parsed p = Parse({"inspect", "--format=json", "--dry-run"});
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.line.command, "inspect");
    EXPECT_EQ(p.line.format, "json");
    EXPECT_EQ(p.diagnostics.at(0).code, "cli.unknown_option");
    // optimize does accept --dry-run, so the flag is stored before --frob ends the parse. This
    // line also lacks an input, which does not matter, as the unknown option is met first.
    const Parsed q = Parse({"optimize", "--dry-run", "--frob"});
    EXPECT_TRUE(q.line.dryRun);
}

// The scan needs no valid command line: a lone --format=json or an unknown word "x" before it is
// enough to give an answer.
TEST(CliParser, JsonPrescan)
{
    struct Case {
        Args args;
        bool json;
    };
    // The value must come right after the option and match in case, so "json --format" and "JSON"
    // give false. In the last row one json is enough even after text, although ParseCommandLine
    // refuses a repeated --format.
    const Case cases[] = {{{}, false},
                          {{"--format=json"}, true},
                          {{"x", "--format", "json"}, true},
                          {{"--format", "JSON"}, false},
                          {{"--format"}, false},
                          {{"json", "--format"}, false},
                          {{"--format=text", "--format=json"}, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(swcli::RequestsJsonOutput(c.args), c.json) << testing::PrintToString(c.args);
    }
}

}  // namespace
