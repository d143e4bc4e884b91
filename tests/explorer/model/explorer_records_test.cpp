/*
 * Checks the limits on scan messages and scan diagnostics: how long a text may get, in what order
 * problems come out and how many survive. Diagnostics go into a set through Add and leave through
 * Drain, sorted by path and then code, without duplicates and at most 256 long. When more were
 * added, a marker carrying the path given to Drain takes the last place. FinishScan and
 * MergeExplorerScanDiagnostics then work on such lists, and the tests follow the marker through
 * both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explorer/model/ExplorerScanRecords.h"
#include "explorer/model/ExplorerSource.h"

namespace {

using Diagnostic = sw::IconExplorerScanDiagnostic;

// Pads to four digits so that text order equals number order: 9 gives f0009 and sorts before
// f0010. The number must stay within 0 to 9999, since with a fifth digit 4 - size wraps round to a
// huge count.
std::string NumberedPath(int i)
{
    std::string number = std::to_string(i);
    return "/icons/f" + std::string(4 - number.size(), '0') + number + ".svg";
}

TEST(ExplorerScanMessages, AreCutAtCharacterBoundaries)
{
    EXPECT_EQ(sw::TruncateScanMessage(std::string(512, 'a')), std::string(512, 'a'));
    // One byte over the limit. The marker takes 14 bytes, so 498 of the text remain: 498 + 14 =
    // 512.
    const std::string cut = sw::TruncateScanMessage(std::string(513, 'a'));
    EXPECT_EQ(cut, std::string(498, 'a') + "...[truncated]");
    EXPECT_EQ(cut.size(), 512u);
    // "é" (two bytes) across byte 498: the cut moves before its lead byte.
    const std::string text = std::string(497, 'a') + "\xC3\xA9" + std::string(40, 'b');
    // 497 + 14 = 511, one byte under the limit, because half a character is not kept.
    EXPECT_EQ(sw::TruncateScanMessage(text), std::string(497, 'a') + "...[truncated]");
    EXPECT_EQ(sw::MakeScanDiagnostic(sw::IconExplorerScanDiagnosticCode::EntryUnavailable, "/a",
                                     std::make_error_code(std::errc::permission_denied), "unused")
                  .message,
              "Permission denied (EACCES)");
}

TEST(ExplorerScanDiagnostics, AreSortedUniqueAndCapped)
{
    sw::ExplorerScanDiagnosticSet set;
    // 257 distinct entries, added backwards so that the sorted result cannot come from the order
    // of adding.
    for (int i = 256; i >= 0; --i)
        set.Add({6, NumberedPath(i), "entry status unavailable"});
    set.Add({6, NumberedPath(3), "entry status unavailable"});
    const std::vector<Diagnostic> drained = set.Drain("/icons");
    // 255 entries plus the marker; entries 255 and 256 fall out.
    ASSERT_EQ(drained.size(), 256u);
    for (int i = 0; i < 255; ++i) {
        EXPECT_EQ(drained[static_cast<std::size_t>(i)].path, NumberedPath(i));
    }
    EXPECT_EQ(drained.back().message, "additional scan diagnostics suppressed");
    EXPECT_EQ(drained.back().path, "/icons");

    for (int i = 0; i < 256; ++i)
        set.Add({6, NumberedPath(i), "x"});
    EXPECT_EQ(set.Drain("/icons").size(), 256u) << "256 fit without a marker";

    // One file's problems stay together, by code.
    set.Add({8, "/icons/b.svg", "m"});
    set.Add({6, "/icons/b.svg", "m"});
    set.Add({6, "/icons/a.svg", "m"});
    const std::vector<Diagnostic> ordered = set.Drain("/icons");
    // Three and no more: the Drain before this one left the set empty.
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].path, "/icons/a.svg");
    EXPECT_EQ(ordered[1].code, 6u);
    EXPECT_EQ(ordered[2].code, 8u);
}

TEST(ExplorerScanDiagnostics, AnOverflowedOutcomePutsTheMarkerBeforeTheEntries)
{
    sw::IconExplorerSource source;
    source.resolvedPath = "/icons";
    sw::ExplorerScanDiagnosticSet set;
    for (int i = 0; i < 300; ++i)
        set.Add({6, NumberedPath(i), "m"});
    // Drain puts the marker last, after entries 0 to 254, and FinishScan moves it to the front.
    const sw::IconExplorerScanOutcome outcome =
        sw::FinishScan(source, sw::IconExplorerScanOutcomeState::Completed, set.Drain("/icons"));
    ASSERT_EQ(outcome.diagnostics.size(), 256u);
    EXPECT_EQ(outcome.diagnostics.front().message, "additional scan diagnostics suppressed");
    EXPECT_EQ(outcome.diagnostics.back().path, NumberedPath(254));
}

TEST(ExplorerScanDiagnostics, MergesKeepTheCapAndTheMarker)
{
    std::vector<Diagnostic> first, second;
    for (int i = 0; i < 200; ++i)
        first.push_back({6, NumberedPath(i), "m"});
    for (int i = 200; i < 300; ++i)
        second.push_back({6, NumberedPath(i), "m"});
    const std::vector<Diagnostic> merged = sw::MergeExplorerScanDiagnostics(first, second, "/icons");
    ASSERT_EQ(merged.size(), 256u);
    EXPECT_EQ(merged[254].path, NumberedPath(254));
    EXPECT_EQ(merged.back().message, "additional scan diagnostics suppressed");

    const std::vector<Diagnostic> three(first.begin(), first.begin() + 3);
    // The incoming marker is known by its message, not its path: it comes back once, with the root
    // path of the merge.
    const std::vector<Diagnostic> marked = sw::MergeExplorerScanDiagnostics(
        three, {{6, "/elsewhere", "additional scan diagnostics suppressed"}}, "/icons");
    ASSERT_EQ(marked.size(), 4u);
    EXPECT_EQ(marked.back().path, "/icons");
    EXPECT_EQ(sw::MergeExplorerScanDiagnostics(three, three, "/icons"), three);
}

}  // namespace
