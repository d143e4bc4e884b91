// The sprite edits of the command-line program: one structural change, a
// shared-resource replacement or a new sprite, computed from one input's
// bytes as complete new text. Nothing is written here; the export engine
// stages and commits what this returns.
#pragma once

#include <functional>
#include <string>

#include "cli/catalog/CommandLine.h"

namespace swcli {

// The edit named by the command words ("sprite create", "add", "duplicate",
// "rename", "remove", "reorder", "sort", "resource-update") on `source`;
// `auxiliary` holds the --svg-file or --resource-file bytes, or nothing.
// True with UTF-8 text (its declaration, if any, naming UTF-8) in `output`;
// false with the reason in `error` and `output` untouched.
bool RunSpriteEdit(const CommandLine& line, const std::string& source, const std::string& auxiliary,
                   const std::function<bool()>& cancelRequested, std::string& output, std::string& error);

}  // namespace swcli
