// The reports of the Explorer's file-operation tools, shared with their
// tests: a paste or duplicate's result object, and the category of a
// grouping's failure.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerFolderTransactions.h"

namespace swmcp {

// {status ("planned" for a dry run, "failed", "completed"), operation,
// summary, paths, diagnostics (one {category, error} on failure),
// explorer_generation, explorer_revision}.
nlohmann::json MakeFileOperationResultJson(const std::string& operation, const sw::IconExplorerCopyMoveResult& result,
                                           std::uint64_t generation, std::uint64_t revision);
// Empty for a grouping that succeeded.
std::string FolderOperationCategory(const sw::IconExplorerGroupIconsResult& result);

}  // namespace swmcp
