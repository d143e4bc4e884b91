// What the two colour dialogs of the in-place batches (Replace Colors and
// Convert to currentColor) share about the colour inventory the runner
// scanned: the rescan the dialogs ask for when their scope changes, the
// order in which the found colours are listed, and the text of the files
// that failed to scan.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/string.h>

#include "batch/engine/BatchSelection.h"
#include "batch/options/BatchOptionRecords.h"

class wxWindow;

namespace sw {

// Scans the selection again for another target, synchronously, with the
// runner's own progress window over `parent`. A status of `cancelled` means
// the user stopped it; the dialog then keeps what it showed.
using ExplorerColorRescan =
    std::function<IconExplorerReplaceColorInventory(IconExplorerBatchColorTarget target, wxWindow* parent)>;

// Statuses 1 and 2: the scan finished, possibly with files that failed.
bool IsUsableColorInventory(const IconExplorerReplaceColorInventory& inventory);

// The target of a choice's item index: 1 and 2 as such, anything else 0.
IconExplorerBatchColorTarget ColorTargetFromIndex(int index);

// The colours of the record and of the toolkit, alpha included.
wxColour ToolkitColourOf(const Colour& colour);
Colour BatchColourOf(const wxColour& colour);

// currentColor entries first, then the others by red, green and blue
// ascending; each colour once (alpha is not compared).
std::vector<IconExplorerReplaceColorEntry> SortedInventoryEntries(
    const std::vector<IconExplorerReplaceColorEntry>& entries);

// "[code] message", then the path when there is one, then an empty line, for
// each finding in order.
wxString InventoryDiagnosticsText(const std::vector<IconExplorerBatchDiagnostic>& diagnostics);

// Swatch size of the colour lists, in DIP.
constexpr int kInventorySwatchWidthDip = 24;
constexpr int kInventorySwatchHeightDip = 14;

// The list swatches of one dialog, each drawn once, when the list first
// shows it: a rescan for another scope finds mostly the same colours, and
// drawing swatches is what listing an inventory costs.
class InventorySwatches {
public:
    // The swatch of the colour; the currentColor marker (1, 0, 1, 0) gives
    // the currentColor symbol.
    const wxBitmapBundle& Of(const wxColour& colour);

private:
    std::unordered_map<std::uint32_t, wxBitmapBundle> m_bundles;
};

}  // namespace sw
