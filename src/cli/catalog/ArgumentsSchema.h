// The JSON Schema 2020-12 document of one operation's arguments: one property
// per option (the name without its leading dashes) and the rules between
// options. It is descriptive: the program never validates against it, the
// parser checks the same rules itself.
#pragma once

#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/catalog/CommandCatalog.h"

namespace swcli {

// Built anew on every call.
nlohmann::json BuildArgumentsSchema(const CommandDescriptor& descriptor);

// {"required": [name], "not": {"anyOf": [{"required": [other]}, ...]}}: the
// name is present and none of the others is. Needs at least one other name.
nlohmann::json BuildExclusiveRequirement(std::string_view name, std::initializer_list<std::string_view> others);

}  // namespace swcli
