// The arguments each bridge tool takes at the top level of its params, as
// the tool catalogue's schemas list them, and the one check the dispatcher
// runs before a tool's body: a member the schema does not list is refused.
//
// Callers may rely on:
// - only the names are checked here, never a value: each tool still reads
//   and checks its own members;
// - a tool that answers unlisted members itself, with its own text, and a
//   tool that ignores them by design are never refused here (see the .cpp);
// - params that are not an object are left to the tool.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace swmcp {

// The catalogue's names, generated from the companion's ToolCatalog.json:
// one line per tool, "<tool> [*] <argument> ...", "*" when its schema
// allows members it does not list.
std::string_view ToolArgumentNamesText();
// The names of the catalogue's path members, sorted, separated by single
// spaces: every argument holding text (a string or a list of strings) whose
// name ("path", "paths", "destination", or one ending in "_path", "Path",
// "_folder", "Folder", "_directory", "Directory") or description ("absolute
// path", "native path", "folder", "directory") says it names a file or a
// folder.
std::string_view ToolPathArgumentNamesText();

// The first member of `arguments` (in the JSON object's order, ascending
// bytes) that the schema of `tool` does not list; none when all are listed,
// when the tool is not checked here, or when `arguments` is not an object.
std::optional<std::string> FindUnexpectedToolArgument(std::string_view tool, const nlohmann::json& arguments);

// Which members of params a tool ever looks at, for a reader that builds
// only those: Every (the tool checks each member itself, allows unlisted
// ones, or is not checked here), Listed (only the listed names are read;
// an unlisted one is either ignored or answered with the refusal above,
// `refusesUnlisted` says which).
struct ArgumentReading {
    bool every = true;
    bool refusesUnlisted = false;
    // Sorted; empty unless `every` is false.
    const std::vector<std::string_view>* listed = nullptr;
    bool Lists(std::string_view name) const;
};
ArgumentReading ReadingOfArguments(std::string_view tool);

// A name a client sent, as a refusal quotes it: whole up to
// kQuotedNameBytes, else its first kQuotedNameBytes bytes (cut before a
// character that would not fit) and "… (N bytes)", so that a reply never
// grows with the name.
inline constexpr std::size_t kQuotedNameBytes = 64;
std::string QuotedName(std::string_view name);

// The text of the refusal: "Unexpected argument: <name>." (the name as
// QuotedName gives it).
std::string UnexpectedArgumentText(const std::string& name);

}  // namespace swmcp
