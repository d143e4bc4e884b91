#include "explorer/ui/BatchColourInventory.h"

#include <algorithm>
#include <cstdint>

#include "explorer/ui/BatchDialogFrame.h"

namespace sw {

namespace {

std::uint32_t InventoryRgbKey(const Colour& colour)
{
    return (static_cast<std::uint32_t>(colour.Red()) << 16) | (static_cast<std::uint32_t>(colour.Green()) << 8) |
           colour.Blue();
}

}  // namespace

bool IsUsableColorInventory(const IconExplorerReplaceColorInventory& inventory)
{
    return inventory.status == IconExplorerBatchStatus::completed ||
           inventory.status == IconExplorerBatchStatus::completed_with_diagnostics;
}

IconExplorerBatchColorTarget ColorTargetFromIndex(int index)
{
    if (index == 1)
        return IconExplorerBatchColorTarget::Fill;
    if (index == 2)
        return IconExplorerBatchColorTarget::Stroke;
    return IconExplorerBatchColorTarget::Both;
}

wxColour ToolkitColourOf(const Colour& colour)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

Colour BatchColourOf(const wxColour& colour)
{
    return Colour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

std::vector<IconExplorerReplaceColorEntry> SortedInventoryEntries(
    const std::vector<IconExplorerReplaceColorEntry>& entries)
{
    std::vector<IconExplorerReplaceColorEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const IconExplorerReplaceColorEntry& a, const IconExplorerReplaceColorEntry& b) {
                         if (a.isCurrentColor != b.isCurrentColor)
                             return a.isCurrentColor;
                         if (a.isCurrentColor)
                             return false;
                         return InventoryRgbKey(a.color) < InventoryRgbKey(b.color);
                     });
    sorted.erase(RemoveAdjacentDuplicateInventoryColours(sorted), sorted.end());
    return sorted;
}

wxString InventoryDiagnosticsText(const std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    wxString text;
    for (const IconExplorerBatchDiagnostic& diagnostic : diagnostics) {
        text << wxS("[") << wxString::FromUTF8(diagnostic.code) << wxS("] ") << wxString::FromUTF8(diagnostic.message)
             << wxS("\n");
        if (!diagnostic.path.empty())
            text << diagnostic.path << wxS("\n");
        text << wxS("\n");
    }
    return text;
}

}  // namespace sw
