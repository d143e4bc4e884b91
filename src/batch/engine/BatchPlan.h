// A modifying batch planned in memory: the new content of every file that
// changes, every finding, the counters a review shows and, once planning
// succeeded, the identifier that the commit demands back. Nothing is written
// while planning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "batch/engine/BatchSelection.h"
#include "batch/options/BatchStyleSnapshot.h"

namespace sw {

struct IconExplorerBatchRequest {
    IconExplorerBatchOperation operation = IconExplorerBatchOperation::ApplyPalette;
    IconExplorerBatchSelection selection;
    IconExplorerBatchOptions options;
    wxString editorDocumentPath;
    bool hasEditorDocument = false;
};

// Optimize SVG Files only.
struct IconExplorerBatchByteMetrics {
    std::uint64_t originalBytes = 0;
    std::uint64_t plannedBytes = 0;
    std::uint64_t savedBytes = 0;
};

struct IconExplorerBatchPlanItem {
    wxString path;
    std::string fingerprint;
    std::string output;  // the new content; empty unless changed
    IconExplorerBatchItemState state = IconExplorerBatchItemState::failed;
    std::vector<IconExplorerBatchDiagnostic> diagnostics;
    std::optional<IconExplorerBatchByteMetrics> byteMetrics;
};

struct IconExplorerBatchPlan {
    IconExplorerBatchStatus status = IconExplorerBatchStatus::rejected;
    IconExplorerBatchOperation operation = IconExplorerBatchOperation::ApplyPalette;
    std::vector<IconExplorerBatchSelectionItem> items;
    std::uint64_t explorerGeneration = 0;
    std::uint64_t explorerRevision = 0;
    std::string explicitContext;
    IconExplorerBatchOptions options;
    std::string planId;  // empty unless planned
    std::uint64_t selectedCount = 0;
    std::uint64_t changedCount = 0;
    std::uint64_t unchangedCount = 0;
    std::uint64_t unsupportedCount = 0;
    std::uint64_t failedCount = 0;
    std::vector<IconExplorerBatchPlanItem> planItems;  // in selection order
    std::vector<IconExplorerBatchDiagnostic> diagnostics;
    std::optional<IconExplorerBatchByteMetrics> byteTotals;
    std::uint64_t processedCount = 0;  // files whose reading was attempted
};

// Valid colours without the three transparent marker colours, sorted by
// their packed value (red + 256 green + 65536 blue + 16777216 alpha), each
// packed value once.
std::vector<Colour> NormalizeBatchPalette(const std::vector<Colour>& colours);

// Whether the operation and its options are fit to plan. Apply Style needs
// the style services; without them it is never valid.
bool ValidateBatchOptions(const IconExplorerBatchRequest& request, const BatchStyleSnapshot* styles);

// Without style options, nothing to check. Otherwise the saved library is
// verified again and no selected file may be the library itself.
bool CheckPlanStyleLibrary(const IconExplorerBatchStyleOptions* style, const BatchStyleSnapshot* styles,
                           const std::vector<IconExplorerBatchSelectionItem>& items,
                           std::vector<IconExplorerBatchDiagnostic>& diagnostics);

std::uint64_t CountHiddenSelected(const std::vector<IconExplorerBatchSelectionItem>& items);

// red + 256 green + 65536 blue + 16777216 alpha.
std::uint32_t PackBatchColour(const Colour& colour);

}  // namespace sw
