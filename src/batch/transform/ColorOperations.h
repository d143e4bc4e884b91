// Replace Colors, Convert to currentColor, stroke changes and the colour
// inventory of one SVG text. The effective paint of every element is found
// through the style sheet, the style attribute and inheritance, and only the
// bytes of the values that change are rewritten: everything else the author
// wrote comes back as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"
#include "batch/options/BatchOptionRecords.h"
#include "common/paint/ColorText.h"

namespace sw {

// The stroke changes of the command-line program: each enabled field is
// applied to every stroked shape (or to those below the target IDs).
struct StrokeChangeOptions {
    double width = 0;
    bool widthEnabled = false;
    std::string cap;  // "butt", "round" or "square"
    bool capEnabled = false;
    std::string join;  // "miter", "round" or "bevel"
    bool joinEnabled = false;
    std::string color;  // "currentColor" or "#RRGGBB"
    bool colorEnabled = false;
    std::vector<std::string> targetIds;
};

struct ColorInventoryEntry {
    Colour colour;  // opaque; black for the currentColor entry
    bool isCurrentColor = false;
};

// The engine under the four entries. `output`, when given, ends holding the
// changed text on changed and the source otherwise. `targetIds` null or
// empty: every element counts.
IconExplorerBatchItemState ApplyColorOperation(const IconExplorerBatchReplaceColorsOptions& options,
                                               const wxString& path, std::string_view source, std::string* output,
                                               std::vector<ColorInventoryEntry>* inventory,
                                               std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               const IconExplorerBatchCurrentColorOptions* currentColor,
                                               const std::vector<std::string>* targetIds,
                                               const StrokeChangeOptions* stroke);

IconExplorerBatchItemState ReplaceSvgColors(const IconExplorerBatchReplaceColorsOptions& options, const wxString& path,
                                            std::string_view source, std::string& output,
                                            std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                            const std::vector<std::string>* targetIds = nullptr);
IconExplorerBatchItemState ConvertToCurrentColor(const IconExplorerBatchCurrentColorOptions& options,
                                                 const wxString& path, std::string_view source, std::string& output,
                                                 std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                 const std::vector<std::string>* targetIds = nullptr);
IconExplorerBatchItemState ApplyStrokeOperation(const StrokeChangeOptions& options, const wxString& path,
                                                std::string_view source, std::string& output,
                                                std::vector<IconExplorerBatchDiagnostic>& diagnostics);
// The list is cleared first and filled on unchanged: the currentColor entry
// first, then colours by red, green and blue.
IconExplorerBatchItemState BuildColorInventory(const wxString& path, std::string_view source,
                                               std::vector<ColorInventoryEntry>& inventory,
                                               std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               IconExplorerBatchColorTarget target = IconExplorerBatchColorTarget::Both);

}  // namespace sw
