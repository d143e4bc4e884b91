// The canonical text of an export plan and its SHA-256 fingerprint: the id a
// caller approves, computed again before anything is written so that a plan
// edited or gone stale on its way back is refused.
#pragma once

#include <string>
#include <vector>

#include "batch/engine/export/ExportRecords.h"

namespace sw {

class BatchStyleSnapshot;

// The style service serialises a saved style into the text; without one a
// plan that carries a style is written with an empty style text. With more
// than one worker the long per-input and per-output sections are written in
// pieces on that many threads and joined in order: the same text.
std::string WritePlanText(const IconExplorerExportPlan& plan, const BatchStyleSnapshot* styles = nullptr,
                          unsigned workers = 1);
std::string ComputePlanFingerprint(const IconExplorerExportPlan& plan, const BatchStyleSnapshot* styles = nullptr,
                                   unsigned workers = 1);

// Appends the count line and one line per diagnostic.
void WriteDiagnosticList(std::string& text, const std::vector<IconExplorerExportDiagnostic>& diagnostics);
bool SameDiagnostics(const std::vector<IconExplorerExportDiagnostic>& a,
                     const std::vector<IconExplorerExportDiagnostic>& b);

}  // namespace sw
