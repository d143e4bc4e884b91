/*
 * Builds the help text for one topic and returns it as a string, without printing anything.
 * BuildHelpText sorts the topic into general, "command", group, single operation or unknown, and
 * the chosen writer appends to one shared stream. Operation and option rows are read from the same
 * catalogue that the parser checks against, so they follow changes there, while the surrounding
 * sentences are fixed text.
 */
#include "cli/catalog/HelpText.h"

#include <sstream>

#include "cli/catalog/CommandCatalog.h"

namespace swcli {

namespace {

// A width is a minimum: a field as wide or wider is written whole and the
// next text follows it directly.
void WritePadded(std::ostringstream& out, std::string_view text, std::size_t width)
{
    out << text;
    // Counting up from the text size avoids an unsigned subtraction that would wrap for long text.
    // Six bytes in a width of 23 get 17 spaces.
    for (std::size_t i = text.size(); i < width; ++i)
        out << ' ';
}

void WriteOperationRow(std::ostringstream& out, const CommandDescriptor& descriptor)
{
    out << "  ";
    // "sprite resource-update" has 22 characters, which leaves one space before the summary. A
    // longer command name needs a larger width.
    WritePadded(out, descriptor.command, 23);
    out << descriptor.summary << '\n';
}

void WriteGeneralUsage(std::ostringstream& out)
{
    out << "Usage: ShapewrightCli <command> [options]\n"
        << "Use shapewright-cli on macOS/Linux. No running GUI is required.\n"
        << "\n"
        << "Commands:\n";
    for (const CommandDescriptor& descriptor : CommandCatalog())
        WriteOperationRow(out, descriptor);
    // The parser recognizes these words itself instead of looking them up, so their rows are
    // written by hand with their own spacing.
    out << "  command list                 Describe available operation IDs.\n"
        << "  command describe <name|id>   Show typed options and capabilities.\n"
        << "  --help                       Show this help.\n"
        << "  --version                    Show the local version.\n"
        << "\n"
        << "Use <command> --help for options. Use --format json for one UTF-8 result on stdout.\n"
        << "Diagnostics/progress use stderr. --type selects image format; --format selects report format.\n"
        << "Files are unchanged by default; all generated assets require an explicit destination.\n"
        << "An explicit report may be written during dry-run; its parent directory must already exist.\n";
}

void WriteMetaHelp(std::ostringstream& out)
{
    out << "Usage: ShapewrightCli command list [--format text|json]\n"
        << "       ShapewrightCli command describe <name-or-id> [--format text|json]\n"
        << "Lists only implemented file operations, not the GUI/MCP tool catalog.\n";
}

void WriteGroupList(std::ostringstream& out, std::string_view group)
{
    out << "Usage: ShapewrightCli " << group << " <operation> [options]\n"
        << "\n"
        << "Operations:\n";
    for (const CommandDescriptor& descriptor : CommandCatalog()) {
        const std::string_view words = descriptor.command;
        // The size test keeps the index in range, and the space makes the group match as a whole
        // word: "style" takes "style list" but would not take "styles list".
        if (words.size() > group.size() && words.starts_with(group) && words[group.size()] == ' ')
            WriteOperationRow(out, descriptor);
    }
    out << "\n"
        << "Use " << group << " <operation> --help for its typed options and examples.\n";
}

void WriteOperationHelp(std::ostringstream& out, const CommandDescriptor& descriptor)
{
    out << "Usage: ShapewrightCli " << descriptor.command << " [options]\n"
        << descriptor.summary << '\n'
        << descriptor.description << '\n'
        << "\n"
        << "Options:\n";
    for (const OptionDescriptor& option : descriptor.options) {
        // Name and value hint are joined before padding, so that the descriptions line up whether
        // or not an option takes a value.
        std::string label(option.name);
        if (option.TakesValue()) {
            label += ' ';
            label += option.valueHint;
        }
        out << "  ";
        WritePadded(out, label, 34);
        out << option.description << '\n';
    }
    // Tested before takesInputs because the general sentence offers input modes that CheckRules
    // refuses for sprite commands.
    if (IsSpriteCommandWords(descriptor.command))
        out << "\nProvide exactly one explicit --input document. Entry selectors are exact case-sensitive public "
               "IDs.\n";
    else if (descriptor.takesInputs)
        out << "\nChoose exactly one input mode: --input (repeatable), --input-dir, or --files-from.\n";
    if (descriptor.writesOutputs)
        out << "Choose exactly one output mode: --output or --output-dir. In-place editing is not supported.\n";
    out << "\n"
        << "Examples:\n";
    for (const std::string& example : descriptor.examples)
        out << "  ShapewrightCli " << example << '\n';
}

}  // namespace

// The order of the tests matters: a group name lists its operations before FindCommand is tried. A
// topic that matches nothing still returns text, so the caller gets no separate sign of failure.
std::string BuildHelpText(std::string_view topic)
{
    std::ostringstream out;
    out << "Shapewright CLI - API version 1\n";
    if (topic.empty())
        WriteGeneralUsage(out);
    else if (topic == "command" || topic == "command list" || topic == "command describe")
        WriteMetaHelp(out);
    else if (IsCommandGroup(topic))
        WriteGroupList(out, topic);
    else if (const CommandDescriptor* descriptor = FindCommand(topic))
        WriteOperationHelp(out, *descriptor);
    else
        out << "Unknown command. Use --help or command list.\n";
    return out.str();
}

}  // namespace swcli
