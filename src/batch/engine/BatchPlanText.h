// The identifier of a planned batch: a fingerprint of a text that says
// everything the plan says (operation, Explorer state, options, every file's
// key, content fingerprint, state, output fingerprint and findings, byte
// counts). The commit rebuilds it from the plan it is handed, so a plan
// altered after planning, or approved under another identifier, is caught.
// The text is never stored or shown.
//
// Numbers are written without the locale: options' floats with 9 significant
// digits, geometry and clipping values with 17.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/engine/BatchPlan.h"

namespace sw {

// "style|unavailable" for Apply Style without style services.
std::string BatchOptionsText(const IconExplorerBatchOptions& options, const BatchStyleSnapshot* styles);
void AppendBatchDiagnosticsText(std::string& text, const std::vector<IconExplorerBatchDiagnostic>& diagnostics);
std::string MakeBatchPlanText(const IconExplorerBatchPlan& plan, const BatchStyleSnapshot* styles);
// "sw2-" and 32 lowercase hexadecimal digits.
std::string MakeBatchPlanId(const IconExplorerBatchPlan& plan, const BatchStyleSnapshot* styles);
std::string FormatHex64(std::uint64_t value);

}  // namespace sw
