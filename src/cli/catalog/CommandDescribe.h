// command list and command describe: the catalogue as JSON for scripts and
// agents. Every call builds fresh values; nothing is cached.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/catalog/CommandCatalog.h"

namespace swcli {

inline constexpr int kApiVersion = 1;
inline constexpr int kSchemaVersion = 1;

// {"apiVersion": 1, "commands": [31 describe objects], "schemaVersion": 1}.
nlohmann::json ListCommands();
// The describe object of one operation, exactly 23 members.
nlohmann::json DescribeCommand(const CommandDescriptor& descriptor);
// JSON null when the text names no operation.
nlohmann::json DescribeCommandByNameOrId(std::string_view nameOrId);
// The fixed top-level schema of the result envelope.
nlohmann::json BuildResultSchema();

}  // namespace swcli
