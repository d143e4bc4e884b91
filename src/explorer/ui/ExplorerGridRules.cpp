/*
 * Turns grid positions, stored settings and an IconExplorerPresentation into positions, choices
 * and display texts, without touching a window. The functions keep no state between calls: each
 * result comes from the arguments and, for texts, from the active translation catalogue.
 * Out-of-range input is mapped to a usable value instead of being reported. The text builders
 * share PluralCount for the plural form, then put the full 64-bit numbers into the chosen format
 * themselves.
 */
#include "explorer/ui/ExplorerGridRules.h"

#include <iterator>
#include <algorithm>
#include <cmath>

#include <wx/intl.h>
#include <wx/translation.h>

#include "common/text/TextNote.h"
#include "ui/ShownNote.h"

namespace sw {

// Entries are numbered row by row, so the row is the position divided by the columns and the
// column is the remainder. With 4 columns, position 6 is row 1, column 2. The results stay below
// `count`, which keeps the unsigned arithmetic from wrapping.
std::optional<std::uint64_t> MoveGridIndex(ExplorerGridMove move, std::optional<std::uint64_t> position,
                                           std::uint64_t count, std::uint64_t columns, std::uint64_t pageRows)
{
    if (count == 0)
        return std::nullopt;
    // This also covers a position left over from a longer list, for example 9 after a filter has
    // cut the list to 5 entries. The code below relies on a position smaller than `count`.
    if (!position || *position >= count)
        return move == ExplorerGridMove::End ? count - 1 : 0;
    // A grid that reports 0 columns or 0 rows to a page is treated as having one, which avoids a
    // division by zero and lets the page keys still move.
    const std::uint64_t c = std::max<std::uint64_t>(columns, 1);
    const std::uint64_t r = std::max<std::uint64_t>(pageRows, 1);
    const std::uint64_t at = *position;
    const std::uint64_t row = at / c;
    const std::uint64_t column = at % c;
    switch (move) {
    case ExplorerGridMove::Left:
        return at == 0 ? 0 : at - 1;
    case ExplorerGridMove::Right:
        return at + 1 < count ? at + 1 : at;
    case ExplorerGridMove::Up:
        return at >= c ? at - c : at;
    case ExplorerGridMove::Down:
        // With no entry straight below, Down goes to the last entry rather than staying. With 10
        // entries in 4 columns, 7 would lead to 11, so the result is 9. Up differs: in the first
        // row it stays where it is.
        return at + c < count ? at + c : count - 1;
    case ExplorerGridMove::Home:
        return 0;
    case ExplorerGridMove::End:
        return count - 1;
    case ExplorerGridMove::PageUp:
        // The column is kept even when the move stops at the first row. The comparison comes
        // before the subtraction because row - r would wrap for a row smaller than the page.
        return column + c * (row > r ? row - r : 0);
    case ExplorerGridMove::PageDown: {
        const std::uint64_t lastRow = (count - 1) / c;
        // The distance to the last row is compared instead of row + r with lastRow; it cannot be
        // negative because the position lies inside the grid.
        const std::uint64_t targetRow = lastRow - row < r ? lastRow : row + r;
        // The last row may be partly filled, so the column is limited to its final entry. With 10
        // entries in 4 columns, a long page from position 3 reaches row 2, which holds 2 entries:
        // 2 * 4 + min(3, 1) gives 9.
        const std::uint64_t inTargetRow = std::min(c, count - targetRow * c);
        return targetRow * c + std::min(column, inTargetRow - 1);
    }
    }
    return at;
}

// The comparison is made on the long itself, so a large stored number is not narrowed to int
// before it is checked. Sizes are matched exactly, not rounded: 100 becomes 128, not 96.
int NormalizeExplorerThumbnailSize(long stored)
{
    for (const int size : kExplorerThumbnailSizes)
        if (stored == size)
            return size;
    return kExplorerDefaultThumbnailSize;
}

int ExplorerThumbnailSizeIndex(int size)
{
    for (int i = 0; i < static_cast<int>(std::size(kExplorerThumbnailSizes)); ++i)
        if (kExplorerThumbnailSizes[i] == size)
            return i;
    // This is the place of 128 in kExplorerThumbnailSizes. It has to be changed by hand if entries
    // are added before 128 or the default size changes.
    return 2;
}

int ExplorerThumbnailSizeForIndex(int index)
{
    // A choice without a selection reports -1 in wxWidgets, which ends here as well.
    if (index < 0 || index >= static_cast<int>(std::size(kExplorerThumbnailSizes)))
        return kExplorerDefaultThumbnailSize;
    return kExplorerThumbnailSizes[index];
}

ExplorerPreviewBackground NormalizeExplorerPreviewBackground(long stored)
{
    // The values are listed one by one because the cast itself checks nothing. A stored 3 is
    // already the checkerboard's own number and reaches the same result through the last line.
    if (stored == 0 || stored == 1 || stored == 2)
        return static_cast<ExplorerPreviewBackground>(stored);
    return ExplorerPreviewBackground::Checkerboard;
}

// The choice's order is not the enum's: Borderless is 2 in the enum but item 3, and Checkerboard
// is 3 but item 2. Casting between the two would swap them, so this function and
// ExplorerPreviewBackgroundForIndex must be changed together.
int ExplorerPreviewBackgroundIndex(ExplorerPreviewBackground background)
{
    switch (background) {
    case ExplorerPreviewBackground::Light:
        return 0;
    case ExplorerPreviewBackground::Dark:
        return 1;
    case ExplorerPreviewBackground::Borderless:
        return 3;
    case ExplorerPreviewBackground::Checkerboard:
        break;
    }
    return 2;
}

ExplorerPreviewBackground ExplorerPreviewBackgroundForIndex(int index)
{
    switch (index) {
    case 0:
        return ExplorerPreviewBackground::Light;
    case 1:
        return ExplorerPreviewBackground::Dark;
    case 3:
        return ExplorerPreviewBackground::Borderless;
    // Item 2 arrives here together with -1 and other unlisted indexes, so no selection reads as
    // the checkerboard.
    default:
        return ExplorerPreviewBackground::Checkerboard;
    }
}

// The limit itself is not compact: 679 stacks the row, 680 does not.
bool IsCompactExplorerWidth(int clientWidthDip) { return clientWidthDip < kExplorerCompactWidth; }

namespace {

wxString PluralCount(const wxString& singular, const wxString& plural, std::uint64_t count)
{
    // The catalogue picks the form; untranslated, 1 is singular.
    const unsigned n = static_cast<unsigned>(std::min<std::uint64_t>(count, 1000000000u));
    return wxGetTranslation(singular, plural, n);
}

wxString FromUtf8Text(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// The scan's own words in the interface language; the system's error text
// and a path are found in no catalogue and show as they are.
wxString ShownScanMessage(const IconExplorerScanDiagnostic& diagnostic)
{
    return ShownMessage(sw::TextNote(), diagnostic.message);
}

}  // namespace

wxString FormatExplorerCountText(const IconExplorerPresentation& presentation)
{
    wxString text;
    const auto discovered = static_cast<unsigned long long>(presentation.svgFileCount);
    if (!presentation.filterText.empty()) {
        // The total picks the plural form, not the visible count, so one match among twelve reads
        // "1 of 12 icons".
        text.Printf(PluralCount("%llu of %llu icon", "%llu of %llu icons", presentation.svgFileCount),
                    static_cast<unsigned long long>(presentation.visibleSvgFileCount), discovered);
    } else {
        text.Printf(PluralCount("%llu icon", "%llu icons", presentation.svgFileCount), discovered);
    }
    if (presentation.selectedSvgFileCount != 0) {
        text += wxS(" \u00B7 ");
        const auto selected = static_cast<unsigned long long>(presentation.selectedSvgFileCount);
        // Both English forms are the same, but the plural call lets a translation inflect the word
        // with the number.
        text += wxString::Format(wxPLURAL("%llu selected", "%llu selected", selected), selected);
    }
    return text;
}

wxString FormatExplorerStatusText(const IconExplorerPresentation& presentation)
{
    wxString status;
    const std::vector<IconExplorerScanDiagnostic>& issues = presentation.diagnostics;
    switch (presentation.scanState) {
    case IconExplorerScanState::Scanning:
        status = _("Scanning") + wxS("\u2026");
        if (presentation.svgFileCount != 0)
            status += wxS(" \u00B7 ") +
                      wxString::Format(PluralCount("%llu icon discovered", "%llu icons discovered",
                                                   presentation.svgFileCount),
                                       static_cast<unsigned long long>(presentation.svgFileCount));
        break;
    case IconExplorerScanState::Cancelling:
        status = _("Cancelling") + wxS("\u2026");
        break;
    case IconExplorerScanState::Cancelled:
        status = _("Scan cancelled");
        break;
    case IconExplorerScanState::Failed:
        status = issues.empty() ? _("Folder scan failed.")
                                : wxString::Format(_("Folder scan failed: %s"), ShownScanMessage(issues.front()));
        break;
    // A finished or idle scan without issues adds no text, so the status can remain empty up to
    // the thumbnail part below.
    case IconExplorerScanState::Idle:
    case IconExplorerScanState::Completed:
        if (!issues.empty())
            status = wxString::Format(_("Scan issues: %llu. First: %s"), static_cast<unsigned long long>(issues.size()),
                                      ShownScanMessage(issues.front()));
        break;
    }
    if (presentation.failedThumbnailSlots != 0) {
        // The separator is added only after existing text, so a status that has nothing but failed
        // previews does not start with a dot.
        if (!status.empty())
            status += wxS(" \u00B7 ");
        status += wxString::Format(PluralCount("%llu preview unavailable", "%llu previews unavailable",
                                               presentation.failedThumbnailSlots),
                                   static_cast<unsigned long long>(presentation.failedThumbnailSlots));
    }
    return status;
}

std::optional<wxString> ExplorerEmptyStateText(const IconExplorerPresentation& presentation)
{
    // This is tested before the refresh flag, so the prompt appears whenever no folder is set.
    if (presentation.folderPath.empty())
        return _("Open a folder to browse SVG icons.");
    if (presentation.scanIsRefresh)
        return std::nullopt;
    switch (presentation.scanState) {
    case IconExplorerScanState::Scanning:
    case IconExplorerScanState::Cancelling:
    case IconExplorerScanState::Cancelled:
    case IconExplorerScanState::Failed:
        // An empty string is a real answer, an empty text, while nullopt above tells the caller to
        // leave the old text alone.
        return wxString();
    default:
        break;
    }
    // The filter is tested before the empty folder, so a folder without SVG files still answers
    // "No filenames match" while a filter is set.
    if (!presentation.filterText.empty() && presentation.visibleSvgFileCount == 0)
        return wxString::Format(_("No filenames match \"%s\""), FromUtf8Text(presentation.filterText));
    // The Completed test keeps an Idle page from claiming that a folder is empty when its scan has
    // not finished.
    if (presentation.scanState == IconExplorerScanState::Completed && presentation.svgFileCount == 0)
        return _("No SVG files in this folder.");
    return wxString();
}

wxString FormatExplorerScanNotice(const IconExplorerPresentation& presentation)
{
    if (!presentation.scanIsRefresh)
        return wxString();
    if (presentation.scanState == IconExplorerScanState::Cancelled)
        return _("Scan cancelled");
    if (presentation.scanState == IconExplorerScanState::Failed) {
        if (presentation.diagnostics.empty())
            return _("Folder scan failed.");
        return wxString::Format(_("Folder scan failed: %s"), FromUtf8Text(presentation.diagnostics.front().message));
    }
    return wxString();
}

std::uint8_t ExplorerCurrentColorMode(ExplorerPreviewBackground background, bool dark)
{
    // These two follow the theme. Light and Dark give 0 whatever the theme is.
    if (background == ExplorerPreviewBackground::Borderless || background == ExplorerPreviewBackground::Checkerboard)
        return dark ? 2 : 1;
    return 0;
}

wxString ExplorerIconCountText(std::uint64_t count)
{
    if (count == 0)
        return _("No Icon");
    return wxString::Format(PluralCount(wxS("%llu Icon"), wxS("%llu Icons"), count),
                            static_cast<unsigned long long>(count));
}

wxString ExplorerDocumentSizeText(double width, double height)
{
    // Unknown or unusable sizes, including NaN and infinity, yield an empty line rather than
    // something like "0x0 px".
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return wxString();
    // Translators: an icon's width and height in pixels, under its
    // thumbnail and in its tooltip; give the unit as your language writes
    // it. The numbers come in the order of the two %g (or as %1$g, %2$g).
    wxString text = _("%gx%g px");
    // "%g" through the C library would follow the locale's decimal mark: the
    // numbers are written here, locale-free, in the format's places.
    const wxString numbers[] = {wxString::FromCDouble(width, -1), wxString::FromCDouble(height, -1)};
    // Numbered places let a translation put the height before the width. Both must be present;
    // otherwise the loop below fills plain "%g" places from left to right.
    if (text.Contains(wxS("%1$g")) && text.Contains(wxS("%2$g"))) {
        text.Replace(wxS("%1$g"), numbers[0]);
        text.Replace(wxS("%2$g"), numbers[1]);
        return text;
    }
    for (const wxString& number : numbers) {
        // The inserted number contains no "%g", so the next search finds the following place:
        // "%gx%g px" becomes "24x%g px", then "24x24 px". A translation with fewer places ends the
        // loop early, and the remaining number is left out.
        const int at = text.Find(wxS("%g"));
        if (at == wxNOT_FOUND)
            break;
        text = text.Left(static_cast<std::size_t>(at)) + number + text.Mid(static_cast<std::size_t>(at) + 2);
    }
    return text;
}

}  // namespace sw
