/*
 * Turns a colour scan into what the dialogs list: entries in a fixed order without duplicates, a
 * swatch for each colour and a text of the findings. Sorting comes before the removal of
 * duplicates, which compares neighbours only. InventorySwatches keeps one bundle per colour, and a
 * bundle draws its bitmap when a window first asks for it, so long lists cost little until they
 * are shown.
 */
#include "explorer/ui/BatchColourInventory.h"

#include <algorithm>
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/math.h>

#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "ui/PaintSwatches.h"

namespace sw {

namespace {

// A swatch drawn only at the size a window asks for, when it asks: a list
// of hundreds of colours shows a dozen of them at one scale.
class LazySwatchBundle : public wxBitmapBundleImpl {
public:
    explicit LazySwatchBundle(const wxColour& colour) : m_colour(colour) {}
    wxSize GetDefaultSize() const override { return wxSize(kInventorySwatchWidthDip, kInventorySwatchHeightDip); }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override
    {
        // At a scale of 1.5 the 24 by 14 swatch becomes 36 by 21. The floor of 1 keeps a tiny
        // scale from asking for an empty bitmap.
        return wxSize(std::max(1, wxRound(kInventorySwatchWidthDip * scale)),
                      std::max(1, wxRound(kInventorySwatchHeightDip * scale)));
    }
    wxBitmap GetBitmap(const wxSize& size) override
    {
        // Holds the last size only: windows at two scales that ask in turn make it draw each time.
        if (!m_drawn.IsOk() || m_drawn.GetSize() != size)
            m_drawn = MakeColorSwatchBitmap(m_colour, size.x, size.y);
        return m_drawn;
    }

private:
    wxColour m_colour;
    wxBitmap m_drawn;
};

std::uint32_t InventoryRgbKey(const Colour& colour)
{
    // Red takes the highest of the three bytes, so comparing keys compares red, then green, then
    // blue: (1, 2, 3) gives 0x010203.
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
                         // Two currentColor entries rank as equal; answering true both ways round
                         // would break the ordering the sort requires.
                         if (a.isCurrentColor)
                             return false;
                         return InventoryRgbKey(a.color) < InventoryRgbKey(b.color);
                     });
    // Among equal colours the stable sort left the first of the input in front, and that one
    // stays.
    sorted.erase(RemoveAdjacentDuplicateInventoryColours(sorted), sorted.end());
    return sorted;
}

const wxBitmapBundle& InventorySwatches::Of(const wxColour& colour)
{
    // Alpha is part of this key, unlike the sort's, so the marker (1, 0, 1, 0) and an opaque (1,
    // 0, 1) get separate swatches.
    const std::uint32_t key = (static_cast<std::uint32_t>(colour.Red()) << 24) |
                              (static_cast<std::uint32_t>(colour.Green()) << 16) |
                              (static_cast<std::uint32_t>(colour.Blue()) << 8) | colour.Alpha();
    auto found = m_bundles.find(key);
    // The bundle takes ownership of the new implementation. Later insertions do not move the map's
    // elements, so references handed out before stay valid.
    if (found == m_bundles.end())
        found = m_bundles.emplace(key, wxBitmapBundle::FromImpl(new LazySwatchBundle(colour))).first;
    return found->second;
}

wxString InventoryDiagnosticsText(const std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    wxString text;
    for (const IconExplorerBatchDiagnostic& diagnostic : diagnostics) {
        text << wxS("[") << wxString::FromUTF8(diagnostic.code) << wxS("] ") << ShownDiagnosticMessage(diagnostic)
             << wxS("\n");
        if (!diagnostic.path.empty())
            text << diagnostic.path << wxS("\n");
        text << wxS("\n");
    }
    return text;
}

}  // namespace sw
