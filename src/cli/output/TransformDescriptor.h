// The one canonical text of a transforming job's parameters. The export
// engine quotes it into the plan's fingerprint, so any changed parameter
// makes an earlier plan stale, and equal parameters give equal text.
#pragma once

#include <string>

#include <nlohmann/json.hpp>
#include <wx/string.h>

#include "cli/catalog/CommandLine.h"

namespace swcli {

// `library` and `palette` are the result's blocks of the named file the job
// read, or null. Compact JSON, members sorted, non-ASCII text as UTF-8.
// Throws the JSON library's out_of_range error for a block without "path"
// or "sha256".
std::string BuildTransformResult(const CommandLine& line, const nlohmann::json& library,
                                 const nlohmann::json& palette);

// Strict UTF-8 bytes of a toolkit string; empty for text that holds an
// unpaired surrogate.
std::string ToUtf8String(const wxString& text);

}  // namespace swcli
