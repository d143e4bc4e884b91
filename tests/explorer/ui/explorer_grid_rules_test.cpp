// The Explorer page's rules that need no window: keyboard moves in the grid,
// the size and background choices with their stored values, the compact
// width, the texts made from a presentation, the selection colours and the
// history button's glyph metrics.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/languages/InterfaceLanguages.h"
#include "explorer/ui/ExplorerGridRules.h"
#include "explorer/ui/IconExplorerHistoryButton.h"
#include "explorer_ui_wx_app.h"
#include "ui/ThumbnailSelectionColours.h"

namespace {

using sw::ExplorerGridMove;
using sw::MoveGridIndex;

// Each row is one key press in a small grid, with rows shorter than the column count and pages
// longer than the grid among them. The expected results show that a move past an end stops inside
// the grid and never wraps round.
TEST(ExplorerGridRules, MoveGridIndexTable)
{
    // Rows are filled by position, so the order of these fields is the order of the values in
    // every row of the table.
    struct Case {
        ExplorerGridMove move;
        // No value means that nothing is current yet. A position at or past the count, such as 12
        // of 10, is expected to behave the same way.
        std::optional<std::uint64_t> from;
        std::uint64_t count;
        std::uint64_t columns;
        std::uint64_t pageRows;
        // No value is expected only where the count is 0; a grid with entries gives an index for
        // every move in the table.
        std::optional<std::uint64_t> expected;
    };
    // The two page keys stop differently. PageDown from 3 over five rows would be 3 + 5 * 4 = 23
    // and ends on the last entry, 9, in another column. PageUp from 9 over seven rows keeps its
    // column and ends on 1, the top row's entry in that column.
    const Case cases[] = {
        // 10 entries in 4 columns: the last row holds 8 and 9.
        {ExplorerGridMove::Down, 9, 10, 4, 1, 9},
        {ExplorerGridMove::Up, 9, 10, 4, 1, 5},
        {ExplorerGridMove::Down, 6, 10, 4, 1, 9},
        {ExplorerGridMove::Down, 2, 10, 4, 1, 6},
        {ExplorerGridMove::Up, 2, 10, 4, 1, 2},
        {ExplorerGridMove::PageDown, 1, 10, 4, 1, 5},
        {ExplorerGridMove::PageDown, 5, 10, 4, 1, 9},
        {ExplorerGridMove::PageDown, 7, 10, 4, 1, 9},
        {ExplorerGridMove::PageDown, 3, 10, 4, 5, 9},
        {ExplorerGridMove::PageUp, 9, 10, 4, 1, 5},
        {ExplorerGridMove::PageUp, 9, 10, 4, 7, 1},
        {ExplorerGridMove::Left, 0, 10, 4, 1, 0},
        {ExplorerGridMove::Left, 4, 10, 4, 1, 3},
        {ExplorerGridMove::Right, 9, 10, 4, 1, 9},
        {ExplorerGridMove::Right, 3, 10, 4, 1, 4},
        {ExplorerGridMove::Home, 7, 10, 4, 1, 0},
        {ExplorerGridMove::End, 2, 10, 4, 1, 9},
        // Without a position every key goes to the first entry, End to the last.
        {ExplorerGridMove::Down, std::nullopt, 10, 4, 1, 0},
        {ExplorerGridMove::Right, std::nullopt, 10, 4, 1, 0},
        {ExplorerGridMove::End, std::nullopt, 10, 4, 1, 9},
        {ExplorerGridMove::Up, 12, 10, 4, 1, 0},
        // An empty grid has nowhere to go.
        {ExplorerGridMove::Down, std::nullopt, 0, 4, 1, std::nullopt},
        {ExplorerGridMove::End, 0, 0, 4, 1, std::nullopt},
        // One column, a page of three rows.
        {ExplorerGridMove::PageDown, 0, 5, 1, 3, 3},
        {ExplorerGridMove::PageDown, 3, 5, 1, 3, 4},
    };
    // EXPECT lets the loop run on after a mismatch, so one run reports every row that is wrong.
    for (const Case& c : cases) {
        // The trace names the failing row by the enum's number and the start. The start is read
        // only when there is one.
        SCOPED_TRACE(::testing::Message() << "move " << static_cast<int>(c.move) << " from "
                                          << (c.from ? std::to_string(*c.from) : std::string("none")));
        // Optionals are compared whole, so a result of entry 0 does not pass for no result.
        EXPECT_EQ(MoveGridIndex(c.move, c.from, c.count, c.columns, c.pageRows), c.expected);
    }
}

TEST(ExplorerGridRules, SizesAndBackgroundsAsStoredAndChosen)
{
    // A stored size outside the list becomes 128, and 128 px is chosen.
    for (const long stored : {100L, 0L, -64L, 512L})
        EXPECT_EQ(sw::NormalizeExplorerThumbnailSize(stored), 128) << stored;
    // 100 is not in the list, becomes 128 and so selects the third choice, index 2.
    EXPECT_EQ(sw::ExplorerThumbnailSizeIndex(sw::NormalizeExplorerThumbnailSize(100)), 2);
    // Index to size and back must give the same index for all five choices; two choices sharing a
    // size would fail here.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sw::ExplorerThumbnailSizeIndex(sw::ExplorerThumbnailSizeForIndex(i)), i);
    // -1 and 5 lie just outside the indices 0 to 4, and both fall back to the default size.
    EXPECT_EQ(sw::ExplorerThumbnailSizeForIndex(-1), 128);
    EXPECT_EQ(sw::ExplorerThumbnailSizeForIndex(5), 128);

    // The choice lists Light, Dark, Checkerboard, Borderless; the modes are
    // light 0, dark 1, borderless 2, checkerboard 3.
    EXPECT_EQ(static_cast<int>(sw::ExplorerPreviewBackgroundForIndex(3)), 2);
    // The last two choices are crossed against the mode numbers: index 2 is mode 3 and index 3 is
    // mode 2. Casting the index straight to the enum would swap checkerboard and borderless.
    EXPECT_EQ(static_cast<int>(sw::ExplorerPreviewBackgroundForIndex(2)), 3);
    EXPECT_EQ(static_cast<int>(sw::ExplorerPreviewBackgroundForIndex(0)), 0);
    EXPECT_EQ(static_cast<int>(sw::ExplorerPreviewBackgroundForIndex(1)), 1);
    // An index outside the list gives checkerboard, as do the stored values 7 and -1 below.
    EXPECT_EQ(static_cast<int>(sw::ExplorerPreviewBackgroundForIndex(9)), 3);
    EXPECT_EQ(static_cast<int>(sw::NormalizeExplorerPreviewBackground(7)), 3);
    EXPECT_EQ(static_cast<int>(sw::NormalizeExplorerPreviewBackground(-1)), 3);
    // Goes through every mode, so the two mappings must undo each other: borderless is mode 2, its
    // index is 3, and index 3 gives mode 2 again.
    for (int mode = 0; mode < 4; ++mode) {
        const auto background = static_cast<sw::ExplorerPreviewBackground>(mode);
        EXPECT_EQ(sw::ExplorerPreviewBackgroundForIndex(sw::ExplorerPreviewBackgroundIndex(background)), background);
    }
    // The limit itself is not compact: 679 is the last compact width.
    EXPECT_TRUE(sw::IsCompactExplorerWidth(679));
    EXPECT_FALSE(sw::IsCompactExplorerWidth(680));
}

// Builds a finished, non-refresh scan of a folder. The counts and the filter are taken as given
// and nothing is filtered here, so the caller must pass numbers that fit together.
sw::IconExplorerPresentation Shown(std::uint64_t discovered, std::uint64_t matching, std::string filter = {})
{
    sw::IconExplorerPresentation presentation;
    presentation.folderPath = "/icons";
    presentation.scanState = sw::IconExplorerScanState::Completed;
    presentation.svgFileCount = discovered;
    presentation.visibleSvgFileCount = matching;
    presentation.filterText = std::move(filter);
    return presentation;
}

// The expected texts are the English ones, so this test relies on no other interface language
// being active.
TEST(ExplorerGridRules, CountStatusAndEmptyTexts)
{
    EXPECT_EQ(sw::FormatExplorerCountText(Shown(182, 182)), wxS("182 icons"));
    EXPECT_EQ(sw::FormatExplorerCountText(Shown(1, 1)), wxS("1 icon"));
    EXPECT_EQ(sw::FormatExplorerCountText(Shown(12, 3, "ar")), wxS("3 of 12 icons"));
    sw::IconExplorerPresentation selected = Shown(12, 12);
    selected.selectedSvgFileCount = 2;
    // The middle dot is not ASCII, so the expected text is built from UTF-8 explicitly.
    EXPECT_EQ(sw::FormatExplorerCountText(selected), wxString::FromUTF8("12 icons \u00B7 2 selected"));

    // A default presentation has no folder, which asks for a different text than a folder without
    // SVG files.
    EXPECT_EQ(*sw::ExplorerEmptyStateText(sw::IconExplorerPresentation()), wxS("Open a folder to browse SVG icons."));
    EXPECT_EQ(*sw::ExplorerEmptyStateText(Shown(0, 0)), wxS("No SVG files in this folder."));
    EXPECT_EQ(*sw::ExplorerEmptyStateText(Shown(182, 0, "zzz")), wxS("No filenames match \"zzz\""));
    // An empty text is still a value: it says that there is nothing to show, while no value, as
    // for the refresh below, says to leave the text alone.
    EXPECT_EQ(*sw::ExplorerEmptyStateText(Shown(182, 182)), wxString());
    sw::IconExplorerPresentation scanning = Shown(0, 0);
    scanning.scanState = sw::IconExplorerScanState::Scanning;
    // Zero files during a scan is not a result yet, so the "No SVG files" text must not appear.
    EXPECT_EQ(*sw::ExplorerEmptyStateText(scanning), wxString());
    // A refresh of the folder shown keeps the old text.
    sw::IconExplorerPresentation refresh = Shown(0, 0);
    // Apart from this flag the presentation equals the one that gave "No SVG files in this
    // folder." above.
    refresh.scanIsRefresh = true;
    EXPECT_FALSE(sw::ExplorerEmptyStateText(refresh).has_value());

    sw::IconExplorerPresentation failed = Shown(0, 0);
    failed.scanState = sw::IconExplorerScanState::Failed;
    EXPECT_EQ(sw::FormatExplorerStatusText(failed), wxS("Folder scan failed."));
    // The message of the diagnostic becomes the reason after the colon; without one the sentence
    // ends in a full stop.
    failed.diagnostics.push_back({1, "/icons", "No such file or directory (ENOENT)"});
    EXPECT_EQ(sw::FormatExplorerStatusText(failed), wxS("Folder scan failed: No such file or directory (ENOENT)"));
    // The main window's notice speaks only for a refresh.
    EXPECT_EQ(sw::FormatExplorerScanNotice(failed), wxString());
    // The same failed presentation, reason included, now counts as a refresh, so only the flag can
    // account for the notice appearing.
    failed.scanIsRefresh = true;
    EXPECT_EQ(sw::FormatExplorerScanNotice(failed), wxS("Folder scan failed: No such file or directory (ENOENT)"));
    scanning.svgFileCount = 3;
    EXPECT_EQ(sw::FormatExplorerStatusText(scanning), wxString::FromUTF8("Scanning\u2026 \u00B7 3 icons discovered"));
    sw::IconExplorerPresentation previews = Shown(4, 4);
    previews.failedThumbnailSlots = 1;
    EXPECT_EQ(sw::FormatExplorerStatusText(previews), wxS("1 preview unavailable"));

    EXPECT_EQ(sw::ExplorerIconCountText(0), wxS("No Icon"));
    EXPECT_EQ(sw::ExplorerIconCountText(1), wxS("1 Icon"));
    EXPECT_EQ(sw::ExplorerIconCountText(7), wxS("7 Icons"));
    // A whole number is written without decimals, and a fraction keeps its own: 24 and 24.5.
    EXPECT_EQ(sw::ExplorerDocumentSizeText(24, 24.5), wxS("24x24.5 px"));
    // One side of zero is enough to leave the size out altogether.
    EXPECT_EQ(sw::ExplorerDocumentSizeText(0, 24), wxString());
}

TEST(ExplorerGridRules, SelectionColoursAndHistoryGlyph)
{
    // The colour passed in is an arbitrary one that is easy to recognise: the light set ignores
    // it, the dark set below uses it as its fill.
    const sw::ThumbnailSelectionColours light = sw::MakeThumbnailSelectionColours(false, wxColour(1, 2, 3));
    EXPECT_EQ(light.fill, wxColour(143, 191, 255));
    EXPECT_EQ(light.anchorOutline, wxColour(47, 128, 237));
    const sw::ThumbnailSelectionColours dark = sw::MakeThumbnailSelectionColours(true, wxColour(1, 2, 3));
    EXPECT_EQ(dark.fill, wxColour(1, 2, 3));
    EXPECT_EQ(dark.anchorOutline, wxColour(255, 255, 255));

    EXPECT_EQ(sw::IconExplorerHistoryButton::GlyphSize(96), wxSize(9, 5));
    EXPECT_EQ(sw::IconExplorerHistoryButton::PenWidth(96), 2);
    // 144 is one and a half times 96, so 9x5 becomes 13.5x7.5 and is expected rounded up to 14x8.
    // The pen stays 2 wide at both.
    EXPECT_EQ(sw::IconExplorerHistoryButton::GlyphSize(144), wxSize(14, 8));
    EXPECT_EQ(sw::IconExplorerHistoryButton::PenWidth(144), 2);
}

// The page's status and the main window's notice after a refresh speak the
// interface language; the system's words put into them stay as they are.
TEST(ExplorerGridRules, ScanTextsInGerman)
{
    long language = wxLANGUAGE_GERMAN;
    // Without the catalogue every comparison below would fail for the same reason, so the test
    // stops here and names the folder searched.
    ASSERT_TRUE(sw::InitInterfaceLanguage(language, sw::TranslationsFolder()))
        << "no German catalogue under " << sw::TranslationsFolder();
    struct Case {
        sw::IconExplorerScanState state;
        bool withReason;
        const char* status;
        const char* notice;
    };
    const Case cases[] = {
        {sw::IconExplorerScanState::Failed, false, "Ordnersuche fehlgeschlagen.", "Ordnersuche fehlgeschlagen."},
        {sw::IconExplorerScanState::Failed, true, "Ordnersuche fehlgeschlagen: No such file or directory (ENOENT)",
         "Ordnersuche fehlgeschlagen: No such file or directory (ENOENT)"},
        {sw::IconExplorerScanState::Cancelled, false, "Suche abgebrochen", "Suche abgebrochen"},
    };
    // Each row starts from a new presentation, so neither a diagnostic nor the refresh flag
    // carries over from the row before.
    for (const Case& c : cases) {
        sw::IconExplorerPresentation shown;
        shown.folderPath = "/icons";
        shown.scanState = c.state;
        if (c.withReason)
            shown.diagnostics.push_back({1, "/icons", "No such file or directory (ENOENT)"});
        EXPECT_EQ(sw::FormatExplorerStatusText(shown), wxString::FromUTF8(c.status));
        // Set only after the status was read: the notice stays empty unless the scan is a refresh.
        shown.scanIsRefresh = true;
        EXPECT_EQ(sw::FormatExplorerScanNotice(shown), wxString::FromUTF8(c.notice));
    }
    // The language is shared by the whole process, so it has to be released before the English
    // check and for tests that run later.
    sw::ReleaseInterfaceLanguage();
    // Back in English, the texts are the English ones again.
    sw::IconExplorerPresentation cancelled;
    cancelled.scanState = sw::IconExplorerScanState::Cancelled;
    cancelled.scanIsRefresh = true;
    EXPECT_EQ(sw::FormatExplorerScanNotice(cancelled), wxS("Scan cancelled"));
}

}  // namespace
