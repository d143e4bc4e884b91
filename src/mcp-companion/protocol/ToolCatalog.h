// The companion's tool catalogue: for each of the editor's 175 bridge tools
// its name, an English description and a JSON Schema of its arguments, in
// the order tools/list presents them. The text is ToolCatalog.json beside
// this header, compiled into the program when it is built.
//
// The catalogue is a contract with the editor: each schema describes what the
// editor's tool reads and checks. The companion itself never checks
// arguments against a schema; it only forwards them.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/ToolProfile.h"

namespace swmcp {

// The embedded ToolCatalog.json.
std::string_view ToolCatalogJson();

// Parses a catalogue text strictly (one JSON value, nothing after it);
// throws the JSON library's parse error.
nlohmann::json ParseToolCatalog(std::string_view text);

// The embedded catalogue, parsed on the first call (thread-safe; a failed
// parse throws and the next call tries again) and kept for the process.
const nlohmann::json& LoadToolCatalog();

// The tools of `profile`, in catalogue order. Throws std::runtime_error when
// the catalogue is not an array of objects with unique string names, or when
// a profile list names a tool twice or one the catalogue lacks; every
// profile's lists are checked, the full profile's too.
nlohmann::json ValidateToolCatalog(const nlohmann::json& catalogue, ToolProfile profile);

}  // namespace swmcp
