/*
 * Reads the arguments into the caller's CommandLine in stages and stops at the first refusal. One
 * Parser serves one call: Run resets the result, checks the bytes, takes the command from the
 * leading words, then walks the remaining arguments through ReadOption or ReadPositional. The
 * command has to be settled first, because its descriptor lists the accepted options and some
 * values are judged by command. ApplyValue checks a value and stores it, while rules that tie
 * options together wait for CheckRules, so options may come in any order. Failures go through
 * AppendUsageError, whose false result is passed up.
 */
#include "cli/catalog/CommandLineParser.h"

#include <algorithm>
#include <bitset>
#include <exception>
#include <initializer_list>
#include <utility>

#include <wx/strconv.h>
#include <wx/string.h>

#include "cli/catalog/CommandCatalog.h"

namespace swcli {

namespace {

// Ends with a space because the reason found by IsValidUtf8 is appended to it; for a NUL byte it
// stands alone.
constexpr std::string_view kEncodingPrefix = "Arguments must be valid UTF-8 without embedded NUL bytes. ";

// Used only where a command word is expected. Further along the line, ReadOption handles both
// spellings by turning -h into --help.
bool IsHelpWord(std::string_view word) { return word == "--help" || word == "-h"; }

// On Linux an argument's bytes are the path's bytes; the encoding check has
// already refused anything that is not UTF-8.
std::filesystem::path PathFromUtf8(std::string_view value) { return std::filesystem::path(std::string(value)); }

// What one parse keeps while it reads the arguments.
class Parser {
public:
    // Keeps references to all three objects, so they must outlive the Parser; option values are
    // also read as views into the arguments.
    Parser(const std::vector<std::string>& arguments, CommandLine& line, std::vector<Diagnostic>& diagnostics)
        : m_args(arguments), m_line(line), m_diagnostics(diagnostics)
    {
    }

    bool Run();

private:
    // Returns false in every case, so a check can report and leave in one statement: return
    // Fail(...).
    bool Fail(std::string_view code, std::string message)
    {
        return AppendUsageError(m_diagnostics, code, std::move(message));
    }
    // Tells whether an option was on the command line, whatever its value. ReadOption sets the bit
    // only for options not marked repeatable, so this cannot be asked about a repeatable one.
    bool Given(OptionId id) const { return m_seen.test(static_cast<std::size_t>(id)); }
    bool CheckEncoding();
    bool ReadCommandWords(std::size_t& next);
    bool ReadOption(std::size_t& index);
    bool ReadPositional(std::size_t& index);
    bool ApplyValue(const OptionDescriptor& option, std::string_view value);
    bool Complete();
    bool CheckRules();

    const std::vector<std::string>& m_args;
    CommandLine& m_line;
    std::vector<Diagnostic>& m_diagnostics;
    // Descriptor found for the command words, not owned here. It stays null for help, version and
    // the two "command" operations, and that null is what selects m_metaOptions and skips
    // CheckRules.
    const CommandDescriptor* m_matched = nullptr;
    // Accepted options when no descriptor matched; filled in Run after the command words are read
    // and left empty otherwise.
    OptionList m_metaOptions;
    // Set by a leading help word or by the Help option. Complete acts on it only after the
    // remaining arguments have been read.
    bool m_helpRequested = false;
    // One bit per OptionId, indexed by its numeric value, so ids have to stay below
    // kOptionIdCount.
    std::bitset<kOptionIdCount> m_seen;
    // Running total of the bytes in m_line.ids, kept so that the limit across all IDs needs no new
    // sum for each one.
    std::size_t m_idBytes = 0;
};

bool Parser::Run()
{
    m_line = CommandLine{};
    // Has to follow the reset, which would wipe it, and come before the first check that can fail,
    // so that the format is already set when an error is reported.
    if (RequestsJsonOutput(m_args))
        m_line.format = "json";
    if (!CheckEncoding())
        return false;
    // An empty argument list is a request for general help, not an error. Returning here also lets
    // ReadCommandWords read the first argument without a size check.
    if (m_args.empty()) {
        m_line.command = "help";
        return true;
    }
    std::size_t index = 0;
    if (!ReadCommandWords(index))
        return false;

    // These commands fix part of their request by name alone. The action numbers share one field
    // with --axis, which stores 5 or 6 for a flip, so a new action needs a number not used in
    // either place.
    if (m_line.command == "transform fit")
        m_line.geometry.action = 1;
    else if (m_line.command == "transform rotate")
        m_line.geometry.action = 7;
    else if (m_line.command == "color current-color")
        m_line.colorTo = "currentColor";

    // With no descriptor there is no option list to check against, so only the format and help
    // options are accepted.
    if (!m_matched)
        m_metaOptions = {MakeFormatOption(), MakeHelpOption()};
    // A help word read by ReadCommandWords did not pass through ReadOption, so its bit is set
    // here; a later --help is then treated as a repeat of it.
    if (m_helpRequested)
        m_seen.set(static_cast<std::size_t>(OptionId::Help));

    while (index < m_args.size()) {
        // Building a native path or a string can throw. Turning that into a usage error keeps the
        // promise that a bad argument ends in false and a diagnostic, not in an exception.
        try {
            const std::string& argument = m_args[index];
            // The empty test comes first because front() needs at least one character. An empty
            // argument counts as positional, while a lone "-" goes to ReadOption and is looked up
            // as an option name.
            const bool ok = !argument.empty() && argument.front() == '-' ? ReadOption(index) : ReadPositional(index);
            if (!ok)
                return false;
        } catch (const std::exception&) {
            return Fail("cli.invalid_argument",
                        "An argument could not be represented as a native path or command option.");
        }
        // Both readers leave index on the last argument they used, so one step is right in each
        // case. With "--width" at 3 and "64" at 4, ReadOption returns with index 4 and reading
        // goes on at 5.
        ++index;
    }
    return Complete();
}

// Covers the whole list before anything is interpreted, so later steps can put arguments into
// messages and paths without checking their encoding again. It stops at the first bad argument.
bool Parser::CheckEncoding()
{
    for (const std::string& argument : m_args) {
        // NUL needs its own test because it is a valid UTF-8 character. This refusal names no
        // path, unlike the one below.
        if (argument.find('\0') != std::string::npos)
            return Fail("cli.argument_encoding", std::string(kEncodingPrefix));
        std::string message;
        if (!IsValidUtf8(argument, message)) {
            // The argument is named (usually a path), so that the refusal
            // says which one; the text form shows its bytes escaped.
            Fail("cli.argument_encoding", std::string(kEncodingPrefix) + message);
            m_diagnostics.back().path = std::filesystem::path(argument);
            return false;
        }
    }
    return true;
}

// Sets the command and leaves in next the index of the first unread argument: 1 after "resize", 2
// after "style list". Needs at least one argument. m_matched is set only on the last path, for a
// catalogue operation.
bool Parser::ReadCommandWords(std::size_t& next)
{
    const std::string& word = m_args[0];
    if (IsHelpWord(word)) {
        m_line.command = "help";
        m_helpRequested = true;
        next = 1;
        return true;
    }
    if (word == "--version") {
        m_line.command = "version";
        next = 1;
        return true;
    }
    // Handled before the catalogue is asked. The stored names are hyphenated, "command-list" and
    // "command-describe", and ReadPositional and Complete compare against exactly those spellings.
    if (word == "command") {
        if (m_args.size() < 2)
            return Fail("cli.command_required", "Use command list or command describe <name-or-id>.");
        const std::string& second = m_args[1];
        if (second == "list") {
            m_line.command = "command-list";
        } else if (second == "describe") {
            m_line.command = "command-describe";
        } else if (IsHelpWord(second)) {
            m_line.command = "help";
            m_line.helpTopic = "command";
            m_helpRequested = true;
        } else {
            return Fail("cli.unknown_command", "Unknown command group operation: " + second);
        }
        next = 2;
        return true;
    }
    std::string words = word;
    // A group needs a second word, and apart from the help words whatever follows is taken as the
    // operation. "style --format" is therefore looked up as a command and refused as unknown, not
    // read as an option.
    if (IsCommandGroup(word)) {
        if (m_args.size() < 2)
            return Fail("cli.command_required", word + " requires an operation. Use " + word + " --help.");
        if (IsHelpWord(m_args[1])) {
            m_line.command = "help";
            m_line.helpTopic = word;
            m_helpRequested = true;
            next = 2;
            return true;
        }
        // Joined with one space to match the form in the catalogue: "style" and "list" become
        // "style list".
        words += ' ';
        words += m_args[1];
        next = 2;
    } else {
        next = 1;
    }
    // FindCommand also knows stable ids; only command words start a command line.
    const CommandDescriptor* found = FindCommand(words);
    if (!found || found->command != words)
        return Fail("cli.unknown_command", "Unknown command: " + words + ". Use --help or command list.");
    m_matched = found;
    m_line.command = std::string(found->command);
    return true;
}

// Looks up one option, refuses a repeat, finds its value and hands both to ApplyValue. When the
// value is the next argument, index moves onto it.
bool Parser::ReadOption(std::size_t& index)
{
    const std::string& argument = m_args[index];
    // Only the first "=" splits, so "--id=a=b" gives the name --id and the value a=b. Without one,
    // substr up to npos keeps the whole argument as the name.
    const std::size_t equals = argument == "-h" ? std::string::npos : argument.find('=');
    const std::string name = argument == "-h" ? std::string("--help") : argument.substr(0, equals);

    const OptionList& allowed = m_matched ? m_matched->options : m_metaOptions;
    const auto option = std::find_if(allowed.begin(), allowed.end(),
                                     [&](const OptionDescriptor& candidate) { return candidate.name == name; });
    if (option == allowed.end())
        return Fail("cli.unknown_option", "Unsupported option for this command: " + name);

    // The bit is set before the value is checked. That does no harm, since a bad value ends the
    // parse.
    if (!option->repeatable) {
        const std::size_t bit = static_cast<std::size_t>(option->id);
        if (m_seen.test(bit))
            return Fail("cli.repeated_option", "Option must not be repeated: " + name);
        m_seen.set(bit);
    }

    std::string_view value;
    if (option->TakesValue()) {
        if (equals != std::string::npos) {
            // A value after "=" is not tested for leading dashes, so text that starts with two
            // dashes has to be written this way, as in --name=--draft.
            value = std::string_view(argument).substr(equals + 1);
        } else if (index + 1 < m_args.size() && !m_args[index + 1].starts_with("--") && m_args[index + 1] != "-h") {
            // One leading dash is a value: "--angle -90".
            value = m_args[++index];
        } else {
            return Fail("cli.missing_value", "Missing value for " + name);
        }
        // Catches "--input=" as well as an empty next argument. ApplyValue relies on it: its cases
        // do not test for empty values themselves.
        if (value.empty())
            return Fail("cli.empty_value", "Empty value for " + name);
    } else if (equals != std::string::npos) {
        return Fail("cli.unexpected_value", "This flag takes no value: " + name);
    }
    return ApplyValue(*option, value);
}

// Only "command describe" takes a positional argument, and only until its target is filled; others
// are refused. An empty argument leaves the target empty, so Complete still reports it as missing.
bool Parser::ReadPositional(std::size_t& index)
{
    const std::string& argument = m_args[index];
    if (m_line.command == "command-describe" && m_line.describeTarget.empty()) {
        m_line.describeTarget = argument;
        // "command describe style list" names the operation "style list".
        if (IsCommandGroup(argument) && index + 1 < m_args.size() && !m_args[index + 1].empty() &&
            m_args[index + 1].front() != '-') {
            m_line.describeTarget += ' ';
            m_line.describeTarget += m_args[++index];
        }
        return true;
    }
    return Fail("cli.unexpected_argument", "Unexpected positional argument: " + argument + ". Inputs require --input.");
}

// Reads one word of a fixed set into `out`; false for any other word.
template <typename T>
bool PickWord(std::string_view value, std::initializer_list<std::pair<std::string_view, T>> words, T& out)
{
    for (const auto& [word, result] : words) {
        if (value == word) {
            // Written only on a match, so a refused word leaves the earlier value in place.
            out = result;
            return true;
        }
    }
    return false;
}

// Both bounds are inclusive, and out keeps its old value on failure. Callers can therefore pass a
// field of the result directly.
bool ReadIntegerIn(std::string_view value, std::int32_t low, std::int32_t high, std::int32_t& out)
{
    std::int32_t parsed = 0;
    if (!ParseNonNegativeInteger(value, parsed) || parsed < low || parsed > high)
        return false;
    out = parsed;
    return true;
}

// The size limit counts UTF-8 bytes, not characters. An empty value also gives false, because it
// decodes to an empty string.
bool IsSpriteText(std::string_view value)
{
    if (value.size() > kMaxSpriteTextBytes || value.find('\0') != std::string_view::npos)
        return false;
    // The sprite engine takes toolkit strings; the strict converter yields an
    // empty string for anything it cannot decode.
    const wxString decoded(value.data(), wxMBConvUTF8(), value.size());
    return !decoded.empty();
}

// Checks one value and stores it in the field for its option. Ranges and words are settled here;
// whether an option fits with the others is not, because later arguments are still unread. For
// flags the value is empty and ignored.
bool Parser::ApplyValue(const OptionDescriptor& option, std::string_view value)
{
    CommandLine& l = m_line;
    const std::string_view command = l.command;
    switch (option.id) {
    case OptionId::Help:
        m_helpRequested = true;
        return true;
    // Replaces the format found by the early scan. An unknown word leaves that earlier choice
    // standing for the error report.
    case OptionId::Format:
        if (value != "text" && value != "json")
            return Fail("cli.invalid_format", "--format must be text or json.");
        l.format = std::string(value);
        return true;
    case OptionId::Report:
        l.report = PathFromUtf8(value);
        return true;
    case OptionId::Overwrite:
        l.overwrite = true;
        return true;
    case OptionId::Input:
        // Tested before adding, so the 4096th input is accepted and the next one refused.
        if (l.inputSelection.inputs.size() >= kMaxExplicitInputs)
            return Fail("cli.too_many_inputs", "At most 4096 explicit input files are supported.");
        l.inputSelection.inputs.push_back(PathFromUtf8(value));
        return true;
    case OptionId::InputDir:
        l.inputSelection.inputDirectory = PathFromUtf8(value);
        return true;
    case OptionId::FilesFrom:
        l.inputSelection.filesFrom = PathFromUtf8(value);
        return true;
    case OptionId::Recursive:
        l.inputSelection.recursive = true;
        return true;
    case OptionId::Output:
        l.output = PathFromUtf8(value);
        return true;
    case OptionId::OutputDir:
        l.outputDir = PathFromUtf8(value);
        return true;
    case OptionId::DryRun:
        l.dryRun = true;
        return true;
    // The accepted words depend on the command: svg or png for a sprite export, png or ico
    // otherwise. This works wherever the option stands, as the command is fixed before options are
    // read.
    case OptionId::AssetType:
        if (command == "sprite export") {
            if (value != "svg" && value != "png")
                return Fail("cli.invalid_type", "Sprite export --type must be svg or png.");
        } else if (value != "png" && value != "ico") {
            return Fail("cli.invalid_type", "--type must be png or ico.");
        }
        l.assetType = std::string(value);
        return true;
    case OptionId::Sizes:
        if (!ParseSizeList(value, l.sizes))
            return Fail("cli.invalid_sizes",
                        "--sizes requires 1..32 unique comma-separated positive integer sizes, at most 2048.");
        return true;
    case OptionId::CurrentColor: {
        std::uint32_t rgba = 0;
        if (!ParseOpaqueRgb(value, rgba))
            return Fail("cli.invalid_current_color", "--current-color must be an opaque #RRGGBB color.");
        // The shift drops the lowest byte, so 0x336699FF becomes 0x336699. The gradient settings
        // hold 24 bits, while the other commands keep the full 32-bit value.
        if (command == "auto-gradient")
            l.autoGradient.currentColor = rgba >> 8;
        else
            l.currentColor = rgba;
        return true;
    }
    case OptionId::RoundCoordinates:
        l.optimize.roundPathCoordinates = true;
        return true;
    // Accepted here even without --round-coordinates, which may still follow; CheckRules refuses
    // the pair if it never came.
    case OptionId::DecimalPlaces: {
        std::int32_t places = 0;
        if (!ReadIntegerIn(value, 0, 5, places))
            return Fail("cli.invalid_decimal_places", "--decimal-places must be an integer from 0 through 5.");
        l.optimize.decimalPrecision = static_cast<std::uint32_t>(places);
        return true;
    }
    case OptionId::FailOn:
        if (value != "error" && value != "warning")
            return Fail("cli.invalid_fail_on", "--fail-on must be error or warning.");
        l.failOn = std::string(value);
        return true;
    case OptionId::StyleLibrary:
        l.styleLibrary = PathFromUtf8(value);
        return true;
    case OptionId::StyleKey: {
        // Compares against ASCII ranges instead of using the character functions, whose answer can
        // depend on the locale. The lower limit of one character comes from the empty check in
        // ReadOption.
        const bool valid = value.size() <= kMaxStyleKeyBytes && std::all_of(value.begin(), value.end(), [](char c) {
                               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                      c == '-' || c == '_';
                           });
        if (!valid)
            return Fail("cli.invalid_style_key", "--style-key must contain 1..96 ASCII letters, digits, hyphens or "
                                                 "underscores, as listed by style list.");
        l.styleKey = std::string(value);
        return true;
    }
    case OptionId::StyleMode:
        if (!PickWord<std::int32_t>(value, {{"complete", 0}, {"fill", 1}, {"stroke", 2}}, l.styleMode))
            return Fail("cli.invalid_style_mode", "--mode must be complete, fill or stroke.");
        return true;
    // Parsed into a local first, so that a negative number is refused without reaching the
    // geometry settings.
    case OptionId::Margin: {
        double margin = 0;
        if (!ParseFiniteNumber(value, margin) || margin < 0)
            return Fail("cli.invalid_margin", "--margin must be a finite nonnegative number in SVG units.");
        l.geometry.margin = margin;
        return true;
    }
    case OptionId::RotateAngle:
        if (!ParseFiniteNumber(value, l.geometry.angleDegrees))
            return Fail("cli.invalid_angle", "--angle must be a finite signed number of degrees.");
        return true;
    case OptionId::Axis:
        // The only place that sets the action for a flip: Run presets fit and rotate but has no
        // value for it.
        if (!PickWord<std::int32_t>(value, {{"horizontal", 5}, {"vertical", 6}}, l.geometry.action))
            return Fail("cli.invalid_axis", "--axis must be horizontal or vertical.");
        return true;
    case OptionId::Id:
        // The search compares exact bytes, so "Icon" and "icon" are two IDs. It is a linear scan,
        // kept short by the limit of 256.
        if (l.ids.size() >= kMaxIds || std::find(l.ids.begin(), l.ids.end(), value) != l.ids.end())
            return Fail("cli.invalid_id",
                        "--id accepts at most 256 unique nonempty exact IDs; do not repeat the same ID.");
        // Both limits are tested before anything is added. Thirty-two IDs of 1024 bytes reach
        // 32768 exactly and pass; one more byte in a further ID is refused.
        if (value.size() > kMaxIdBytes || m_idBytes + value.size() > kMaxIdTotalBytes)
            return Fail("cli.id_size_limit",
                        "--id accepts at most 1024 UTF-8 bytes per ID and 32768 UTF-8 bytes across all IDs.");
        m_idBytes += value.size();
        l.ids.emplace_back(value);
        return true;
    // The flag passed to NormalizeColorValue decides whether the word currentColor is accepted.
    // Only "color replace" may search for it; --to accepts it for whichever command offers that
    // option.
    case OptionId::From:
        if (command == "color replace") {
            if (!NormalizeColorValue(value, true, l.colorFrom))
                return Fail("cli.invalid_from", "--from must be #RRGGBB or exactly currentColor.");
        } else if (!NormalizeColorValue(value, false, l.colorFrom)) {
            return Fail("cli.invalid_from", "--from must be an opaque #RRGGBB color.");
        }
        return true;
    case OptionId::To:
        if (!NormalizeColorValue(value, true, l.colorTo))
            return Fail("cli.invalid_to", "--to must be #RRGGBB or exactly currentColor.");
        return true;
    case OptionId::Target:
        // Here both is 0, fill 1 and stroke 2, whereas --target of the gradient command uses fill
        // 0, stroke 1 and both 2. The two tables cannot be merged.
        if (!PickWord<std::int32_t>(value, {{"fill", 1}, {"stroke", 2}, {"both", 0}}, l.colorTarget))
            return Fail("cli.invalid_target", "--target must be fill, stroke or both.");
        return true;
    case OptionId::StrokeWidth: {
        double width = 0;
        if (!ParseFiniteNumber(value, width) || width < 0 || width > 1024)
            return Fail("cli.invalid_stroke_width", "--width must be a finite number from 0 through 1024 SVG units.");
        l.stroke.width = width;
        return true;
    }
    case OptionId::Cap:
        if (value != "butt" && value != "round" && value != "square")
            return Fail("cli.invalid_cap", "--cap must be butt, round or square.");
        l.stroke.cap = std::string(value);
        return true;
    case OptionId::Join:
        if (value != "miter" && value != "round" && value != "bevel")
            return Fail("cli.invalid_join", "--join must be miter, round or bevel.");
        l.stroke.join = std::string(value);
        return true;
    case OptionId::Color: {
        // Filled separately and moved over on success, so that a refused color does not leave
        // stroke.color set; CheckRules reads a set field as a requested change.
        std::string color;
        if (!NormalizeColorValue(value, true, color))
            return Fail("cli.invalid_stroke_color", "--color must be #RRGGBB or exactly currentColor.");
        l.stroke.color = std::move(color);
        return true;
    }
    // Width and height share one check and differ only in the field written. Whole numbers from 8
    // through 1024 convert to float exactly.
    case OptionId::ResizeWidth:
    case OptionId::ResizeHeight: {
        std::int32_t size = 0;
        if (!ReadIntegerIn(value, 8, 1024, size))
            return Fail("cli.invalid_resize_dimension",
                        "Resize --width and --height must be integers from 8 through 1024 SVG units.");
        (option.id == OptionId::ResizeWidth ? l.resize.width : l.resize.height) = static_cast<float>(size);
        return true;
    }
    case OptionId::Versions:
        if (!ParseVersionList(value, l.versions))
            return Fail("cli.invalid_versions",
                        "--versions requires one or more unique comma-separated names: hot, disabled, dark.");
        return true;
    case OptionId::PaletteLibrary:
        l.paletteLibrary = PathFromUtf8(value);
        return true;
    case OptionId::GradientTarget:
        if (!PickWord<std::int32_t>(value, {{"fill", 0}, {"stroke", 1}, {"both", 2}}, l.autoGradient.target))
            return Fail("cli.invalid_gradient_target", "Auto Gradient --target must be fill, stroke or both.");
        return true;
    case OptionId::GradientType:
        if (!PickWord<std::int32_t>(value, {{"linear", 0}, {"radial", 1}}, l.autoGradient.type))
            return Fail("cli.invalid_gradient_type", "Auto Gradient --type must be linear or radial.");
        return true;
    case OptionId::GradientAngle:
        if (!ReadIntegerIn(value, 0, 359, l.autoGradient.angle))
            return Fail("cli.invalid_gradient_angle",
                        "Auto Gradient --angle must be an integer from 0 through 359 degrees.");
        return true;
    case OptionId::GradientForce:
        if (!ReadIntegerIn(value, 1, 50, l.autoGradient.force))
            return Fail("cli.invalid_gradient_force", "Auto Gradient --force must be an integer from 1 through 50.");
        return true;
    case OptionId::ReplaceExistingGradients:
        l.autoGradient.replaceExistingGradients = true;
        return true;
    case OptionId::ConvertCurrentColor:
        l.autoGradient.convertCurrentColor = true;
        return true;
    // Four text options share one check; the reference below picks the field by id. The value is
    // stored as the original UTF-8 bytes, not as the decoded toolkit string.
    case OptionId::EntryId:
    case OptionId::NewId:
    case OptionId::Name:
    case OptionId::ResourceId: {
        if (!IsSpriteText(value))
            return Fail("cli.sprite.invalid_text",
                        "Sprite identifiers/titles require valid nonempty UTF-8, at most 1024 bytes.");
        std::string& target = option.id == OptionId::EntryId ? l.entryId
                              : option.id == OptionId::NewId ? l.newId
                              : option.id == OptionId::Name  ? l.entryName
                                                             : l.resourceId;
        target = std::string(value);
        return true;
    }
    case OptionId::SvgFile:
        l.svgFile = PathFromUtf8(value);
        return true;
    // Only the fixed range is checked. How many entries the document holds is not known while
    // parsing.
    case OptionId::Position: {
        std::int32_t position = 0;
        if (!ReadIntegerIn(value, 0, 4095, position))
            return Fail("cli.sprite.invalid_position", "--position requires a zero-based integer from 0 through 4095.");
        l.position = position;
        return true;
    }
    case OptionId::ResourceFile:
        l.resourceFile = PathFromUtf8(value);
        return true;
    case OptionId::ResourceType:
        if (value != "gradient" && value != "style")
            return Fail("cli.sprite.invalid_resource_type", "--resource-type must be gradient or style.");
        l.resourceType = std::string(value);
        return true;
    case OptionId::All:
        l.allEntries = true;
        return true;
    }
    // Reached only for an id without a case above, which is then accepted and stores nothing. A
    // new OptionId needs its own case.
    return true;
}

// Runs once all arguments have been accepted. Help comes first, so "resize --help" succeeds
// without inputs, yet "resize --width 5 --help" has already failed on the range of the width.
bool Parser::Complete()
{
    if (m_helpRequested) {
        if (m_matched)
            m_line.helpTopic = std::string(m_matched->command);
        else if (m_line.command == "command-list")
            m_line.helpTopic = "command list";
        else if (m_line.command == "command-describe")
            m_line.helpTopic = "command describe";
        m_line.command = "help";
        return true;
    }
    if (m_line.command == "command-describe") {
        if (m_line.describeTarget.empty())
            return Fail("cli.command_required", "command describe requires a command name or stable ID.");
        // Unlike the lookup in ReadCommandWords, this takes whatever FindCommand knows, stable ids
        // included.
        if (!FindCommand(m_line.describeTarget))
            return Fail("cli.unknown_command", "Unknown command descriptor: " + m_line.describeTarget);
        return true;
    }
    if (!m_matched)
        return true;
    return CheckRules();
}

// Checks what only the complete set of options can show. Needs m_matched, which Complete has
// tested. The first broken rule ends the check, so the order of the rules decides which message
// appears.
bool Parser::CheckRules()
{
    const CommandLine& l = m_line;
    // A view into the stored command, so the command must not be changed while the rules run.
    const std::string_view c = l.command;
    const InputSelection& in = l.inputSelection;
    // Counts the modes in use, from 0 to 3. Several --input options count as one mode, so three
    // files give 1, but one file together with --input-dir gives 2.
    const int inputModes = int(!in.inputs.empty()) + int(in.inputDirectory.has_value()) + int(in.filesFrom.has_value());
    const bool sprite = IsSpriteCommandWords(c);
    auto oneOf = [&](std::initializer_list<std::string_view> commands) {
        return std::find(commands.begin(), commands.end(), c) != commands.end();
    };

    if (m_matched->takesInputs && inputModes != 1)
        return Fail("cli.input_selection",
                    "Choose exactly one input mode: repeated --input, --input-dir, or --files-from.");
    if (m_matched->takesInputs && in.recursive && !in.inputDirectory)
        return Fail("cli.recursive_requires_directory", "--recursive requires --input-dir.");
    // Equal answers mean that both or neither were given, and each of those is refused.
    if (m_matched->writesOutputs && l.output.has_value() == l.outputDir.has_value())
        return Fail("cli.output_selection", "Choose exactly one destination: --output or --output-dir.");
    // Stricter than the rule for input modes: a directory or a file list passes that one but
    // leaves inputs empty and fails here.
    if (sprite && in.inputs.size() != 1)
        return Fail("cli.sprite.single_input", "Sprite operations require exactly one explicit --input document.");
    if (oneOf({"sprite inspect", "sprite duplicate", "sprite rename", "sprite remove", "sprite reorder"}) &&
        l.entryId.empty())
        return Fail("cli.sprite.entry_required",
                    "Select the exact public ID with --entry-id; display names and implicit first entries are not "
                    "accepted.");
    if (c == "sprite export") {
        // True when both sides agree: --all together with an ID, or neither of them.
        if (l.allEntries == !l.entryId.empty())
            return Fail("cli.sprite.export_scope", "Choose exactly one sprite export scope: --entry-id or --all.");
        // Written through m_line because l is a const reference to the same object. The two type
        // checks below therefore see the default, and a missing --type is judged as svg.
        if (m_line.assetType.empty())
            m_line.assetType = "svg";
        if (l.assetType == "png" && l.sizes.empty())
            return Fail("cli.sprite.export_sizes",
                        "PNG sprite export requires --sizes with 1..32 unique sizes from 1 through 2048.");
        if (l.assetType == "svg" && (!l.sizes.empty() || Given(OptionId::CurrentColor)))
            return Fail("cli.sprite.export_svg_options",
                        "--sizes and --current-color are PNG options; omit them for standalone SVG output.");
        // One file can hold one result only. A single entry at one PNG size may use --output;
        // "--sizes 16,32" may not.
        if (l.output && (l.allEntries || l.sizes.size() >= 2))
            return Fail("cli.sprite.export_output", "Exporting all icons or multiple PNG sizes requires --output-dir.");
    }
    if (c == "sprite rename" && l.entryName.empty() && l.newId.empty())
        return Fail("cli.sprite.rename_required", "sprite rename requires --name or --new-id.");
    if (c == "sprite reorder" && !l.position)
        return Fail("cli.sprite.position_required", "sprite reorder requires --position.");
    if (c == "sprite resource-update" && (l.resourceId.empty() || !l.resourceFile))
        return Fail("cli.sprite.resource_required", "Shared edits require --resource-id and --resource-file.");
    if (c == "export" && (l.assetType.empty() || l.sizes.empty()))
        return Fail("cli.export_options", "export requires --type png|ico and --sizes pixels,... .");
    // The rule above has ensured that the list is not empty, as back() needs. Only the last size
    // is compared, which limits them all when the list is in ascending order.
    if (c == "export" && l.assetType == "ico" && l.sizes.back() > 256)
        return Fail("cli.invalid_sizes", "ICO sizes must be between 1 and 256 pixels.");
    // Asks whether the option was given, since 0 is a valid precision and the stored number alone
    // would not show it.
    if (Given(OptionId::DecimalPlaces) && !l.optimize.roundPathCoordinates)
        return Fail("cli.rounding_required",
                    "--decimal-places requires --round-coordinates; rounding can change appearance.");
    if (oneOf({"style list", "style inspect", "style apply"}) && !l.styleLibrary)
        return Fail("cli.library_required", "This style command requires --library with an explicit .qvstyle file.");
    if (oneOf({"style inspect", "style apply"}) && l.styleKey.empty())
        return Fail("cli.style_key_required", "This style command requires an exact --style-key from style list.");
    // Zero degrees is a valid angle, so the test is for the option and not for its value.
    if (c == "transform rotate" && !Given(OptionId::RotateAngle))
        return Fail("cli.angle_required", "transform rotate requires --angle with finite signed degrees.");
    if (c == "transform flip" && !Given(OptionId::Axis))
        return Fail("cli.axis_required", "transform flip requires --axis horizontal|vertical.");
    if (c == "color replace" && (l.colorFrom.empty() || l.colorTo.empty()))
        return Fail("cli.replacement_required",
                    "color replace requires --from and --to, each #RRGGBB or currentColor.");
    if (c == "stroke" && !l.stroke.width && !l.stroke.cap && !l.stroke.join && !l.stroke.color)
        return Fail("cli.stroke_change_required", "stroke requires at least one of --width, --cap, --join or --color.");
    if (c == "resize" && (!Given(OptionId::ResizeWidth) || !Given(OptionId::ResizeHeight)))
        return Fail("cli.resize_dimensions_required",
                    "resize requires both --width and --height, each an integer from 8 through 1024.");
    if (c == "make-versions" && l.versions.empty())
        return Fail("cli.versions_required",
                    "make-versions requires --versions with one or more of hot, disabled, dark.");
    // inputs holds only the paths given with --input. What a directory or a file list expands to
    // is not looked up while parsing.
    if (c == "make-versions" && l.output && (l.versions.size() != 1 || in.inputs.size() >= 2))
        return Fail("cli.versions_output_selection",
                    "make-versions --output requires one source and one selected version; use --output-dir for "
                    "multiple outputs.");
    if (c == "palette apply" && !l.paletteLibrary)
        return Fail("cli.palette_library_required", "palette apply requires --library with an explicit .qvpal file.");
    // Tests for the option because black is stored as 0, which could not be told from an unset
    // color.
    if (c == "auto-gradient" && Given(OptionId::CurrentColor) && !l.autoGradient.convertCurrentColor)
        return Fail("cli.gradient_conversion_required",
                    "Auto Gradient --current-color requires --convert-current-color, even when the supplied color is "
                    "black.");
    return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::vector<Diagnostic>& diagnostics)
{
    // A new Parser for each call starts with no options seen and no ID bytes counted, so repeated
    // calls do not affect each other.
    return Parser(arguments, line, diagnostics).Run();
}

bool RequestsJsonOutput(const std::vector<std::string>& arguments)
{
    // Looks at raw text and knows nothing of commands or repeats. A match anywhere is enough:
    // "--format text --format=json" gives true.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--format=json")
            return true;
        if (arguments[i] == "--format" && i + 1 < arguments.size() && arguments[i + 1] == "json")
            return true;
    }
    return false;
}

bool AppendUsageError(std::vector<Diagnostic>& diagnostics, std::string_view code, std::string message)
{
    // The fields are filled by position, so this line depends on their order in Diagnostic.
    diagnostics.push_back(Diagnostic{std::string(code), std::move(message), "error", {}, 2});
    return false;
}

}  // namespace swcli
