// The rules of the Explorer page that need no window: keyboard moves in the
// thumbnail grid, the size and background choices and their stored values,
// the compact layout width, and the texts the page builds from a
// presentation (count, status line, the grid's empty-state text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <wx/string.h>

#include "explorer/model/IconExplorerController.h"

namespace sw {

enum class ExplorerGridMove : std::uint8_t {
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
    Home = 4,
    End = 5,
    PageUp = 6,
    PageDown = 7,
};

// The position a navigation key moves to in a grid of `count` entries laid
// out in `columns` columns, `pageRows` rows to a page; none for an empty
// grid. Without a position (or one past the end) every key but End goes to
// the first entry, End to the last.
std::optional<std::uint64_t> MoveGridIndex(ExplorerGridMove move, std::optional<std::uint64_t> position,
                                           std::uint64_t count, std::uint64_t columns, std::uint64_t pageRows);

// Preview backgrounds as stored and as the grid draws them.
enum class ExplorerPreviewBackground : std::uint8_t { Light = 0, Dark = 1, Borderless = 2, Checkerboard = 3 };

inline constexpr int kExplorerThumbnailSizes[] = {64, 96, 128, 192, 256};
inline constexpr int kExplorerDefaultThumbnailSize = 128;
inline constexpr int kExplorerMinimumThumbnailSize = 32;
// The filter row stacks below this client width (DIP).
inline constexpr int kExplorerCompactWidth = 680;

// A stored size that is not one of the choice's becomes 128.
int NormalizeExplorerThumbnailSize(long stored);
// The choice's item for a size; the 128 px item for any other size.
int ExplorerThumbnailSizeIndex(int size);
// An index outside the list reads as 128.
int ExplorerThumbnailSizeForIndex(int index);
// Stored modes other than 0, 1 or 2 are the checkerboard.
ExplorerPreviewBackground NormalizeExplorerPreviewBackground(long stored);
// The choice lists Light, Dark, Checkerboard, Borderless.
int ExplorerPreviewBackgroundIndex(ExplorerPreviewBackground background);
ExplorerPreviewBackground ExplorerPreviewBackgroundForIndex(int index);
bool IsCompactExplorerWidth(int clientWidthDip);

// "12 icons", "3 of 12 icons", then " · 2 selected" when any is selected.
wxString FormatExplorerCountText(const IconExplorerPresentation& presentation);
// The page's status line (kept, not shown): the scan state, its first issue
// and the unavailable previews.
wxString FormatExplorerStatusText(const IconExplorerPresentation& presentation);
// What the grid says when it has nothing to show; none while a refresh of
// the folder shown runs (the old text stays).
std::optional<wxString> ExplorerEmptyStateText(const IconExplorerPresentation& presentation);
// The main window's status-bar notice: only for a refresh that was
// cancelled or failed.
wxString FormatExplorerScanNotice(const IconExplorerPresentation& presentation);

// Whether the background makes the thumbnail's currentColor follow the
// theme: 1 black on the light theme, 2 white on the dark theme; 0 when the
// background decides.
std::uint8_t ExplorerCurrentColorMode(ExplorerPreviewBackground background, bool dark);

// "24x24 px", "3 Icons", "No Icon" or empty: the size line under a file and
// in its tool tip; a folder's line is its icon count.
wxString ExplorerIconCountText(std::uint64_t count);
wxString ExplorerDocumentSizeText(double width, double height);

}  // namespace sw
