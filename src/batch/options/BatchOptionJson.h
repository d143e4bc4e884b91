// The names and the JSON form under which automation clients see the batch
// option records: the tool that reports a plan of each operation, and the
// option members a plan or a result carries.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "batch/options/BatchOptionRecords.h"

namespace sw {

// The automation tool that plans and applies an operation;
// "explorer_batch" for Apply Style and for values outside the operations.
const char* ExplorerBatchOperationToolName(IconExplorerBatchOperation operation);

// "#" and the red, green and blue bytes as six upper-case hexadecimal digits.
std::string ColorToHexString(const Colour& colour);

// Adds the members of the record held by the options to a report. Palette,
// resize, stroke, outline and style records add nothing; members that only
// mean something in one mode (a rounding precision, a fit margin, a custom
// angle, a selected source colour, a fixed currentColor) are written only
// in that mode.
void BatchOptionsToJson(nlohmann::json& data, const IconExplorerBatchOptions& options);

}  // namespace sw
