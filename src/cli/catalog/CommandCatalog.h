// The one fixed list of the 31 file operations of ShapewrightCli. The parser,
// the help texts, the arguments schema and command list/describe all take
// the operations from here; no other table names them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/catalog/OptionDescriptor.h"

namespace swcli {

struct CommandDescriptor {
    std::string_view id;       // stable dotted id, "svg.inspect"
    std::string_view command;  // command words as typed, "sprite resource-update"
    std::string_view summary;
    std::string_view description;
    bool writesOutputs = false;         // lists --output, --output-dir and --dry-run
    OptionList options;                 // help and describe order
    std::vector<std::string> examples;  // argument lines without the program name
    bool takesInputs = false;           // lists --input
};

inline constexpr std::size_t kCatalogSize = 31;

// Built once on first use (safe from several threads at once) and read-only
// afterwards; descriptors live until the process ends.
const std::vector<CommandDescriptor>& CommandCatalog();
std::vector<CommandDescriptor> BuildCommandCatalog();

// The option list of a sprite operation: --input as one explicit document,
// the common group, then optionally the output group and --entry-id.
OptionList MakeSingleDocumentOptions(bool includeOutputs, bool includeEntryId);

// Exact lookup by stable id or command words, in catalogue order; nullptr
// for a text that names no operation (the empty text included).
const CommandDescriptor* FindCommand(std::string_view idOrCommand);

// "style", "transform", "color", "palette" or "sprite", compared exactly.
bool IsCommandGroup(std::string_view word);

// False for a text that names no operation.
bool CommandWritesOutputs(std::string_view idOrCommand);

// The command words begin with "sprite " (the blank included).
bool IsSpriteCommandWords(std::string_view command);

}  // namespace swcli
