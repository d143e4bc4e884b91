/*
 * Covers how a batch engine turns chosen paths into a selection and then gathers the colours of
 * the selected files. Selecting resolves and filters the paths, removes repeats, sorts the items
 * and stores a fingerprint of each file's bytes; refused paths end up as diagnostics. Discovery
 * takes those items later and compares the files with the stored fingerprints, so the order of
 * selecting, changing a file and discovering decides the outcome. Most discovery tests use a small
 * stub collector, and the last one runs the engine's own.
 */
#include <unistd.h>

#include <filesystem>

#include "batch/engine/BatchSelection.h"
#include "support/batch_engine_fixture.h"

namespace sw {
namespace {

using testing::BatchScratch;
using Category = IconExplorerBatchDiagnosticCategory;

class BatchSelectionTest : public BatchScratch {
protected:
    // Clears the list first, so that the counts and indexes in a test refer to the latest call
    // alone. The 7 and 9 are arbitrary marks that must come back as generation and revision.
    std::optional<IconExplorerBatchSelection> Select(const std::vector<wxString>& selected,
                                                     const std::vector<wxString>& hidden = {})
    {
        diagnostics.clear();
        return ReadBatchSelection(engine, selected, hidden, 7, 9, &diagnostics);
    }

    IconExplorerBatchEngine engine;
    std::vector<IconExplorerBatchDiagnostic> diagnostics;
};

TEST(BatchFingerprint, HasTheFixedFormAndSeesEveryByte)
{
    const std::string empty = Fnv128Hex("");
    // 7 characters of prefix and 32 hex digits make 39.
    EXPECT_EQ(empty.size(), 39u);
    // With no input, 64-bit FNV-1a yields its offset basis, which is the first half here.
    EXPECT_EQ(empty.rfind("fnv128:cbf29ce484222325", 0), 0u);
    // Position 23 is 7 + 16, the start of the second half. It must differ from the first, or the
    // longer form would hold the same 64 bits twice.
    EXPECT_NE(empty.substr(23), "cbf29ce484222325");
    // The standard 64-bit FNV-1a of "a".
    EXPECT_EQ(Fnv128Hex("a").substr(7, 16), "af63dc4c8601ec8c");
    EXPECT_NE(Fnv128Hex("ab"), Fnv128Hex("ba"));
    // One zero byte is input too; code that stopped at a terminator would take it for the empty
    // string.
    EXPECT_NE(Fnv128Hex(std::string(1, '\0')), empty);
}

TEST_F(BatchSelectionTest, OneFileNamedTwiceOrThroughALinkIsOneItem)
{
    Write("a.svg", "<svg/>");
    std::filesystem::create_symlink(Path("a.svg"), Path("link.svg"));
    // The folder must exist, because the system resolves "sub/.." by entering it.
    std::filesystem::create_directory(Path("sub"));
    const auto selection = Select({WxPath("a.svg"), WxPath("./a.svg"), WxPath("link.svg"),
                                   wxString::FromUTF8((m_root / "sub" / ".." / "a.svg").string())});
    ASSERT_TRUE(selection);
    ASSERT_EQ(selection->items.size(), 1u);
    // Four spellings of one file leave a single item, and the link is reported under the name of
    // its target.
    EXPECT_EQ(selection->items[0].path, WxPath("a.svg"));
    EXPECT_EQ(selection->items[0].fingerprint, Fnv128Hex("<svg/>"));
    EXPECT_EQ(selection->explorerGeneration, 7u);
    EXPECT_EQ(selection->explorerRevision, 9u);
    EXPECT_TRUE(selection->explicitContext.empty());
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(BatchSelectionTest, OnlyRegularFilesEndingInSvgPass)
{
    // The extension is matched without regard to case, but ".svgz" is not taken for ".svg".
    Write("Upper.SVG", "<svg/>");
    Write("packed.svgz", "x");
    Write("notes.txt", "x");
    std::filesystem::create_directory(Path("folder.svg"));
    std::filesystem::create_symlink(Path("gone.svg"), Path("dangling.svg"));

    const auto selection = Select({WxPath("packed.svgz"), WxPath("Upper.SVG"), WxPath("folder.svg"),
                                   WxPath("notes.txt"), WxPath("missing.svg"), WxPath("dangling.svg")});
    ASSERT_TRUE(selection);
    ASSERT_EQ(selection->items.size(), 1u);
    EXPECT_EQ(selection->items[0].path, WxPath("Upper.SVG"));
    // Six paths minus the one accepted. Findings follow the order of the input, and Upper.SVG adds
    // none, so index 1 is the folder and index 3 the missing file.
    ASSERT_EQ(diagnostics.size(), 5u);
    for (const auto& diagnostic : diagnostics) {
        EXPECT_EQ(diagnostic.code, "batch.selection.invalid_svg");
        EXPECT_EQ(diagnostic.category, Category::invalid_selection);
        EXPECT_EQ(diagnostic.message.rfind("Selection is not a readable regular SVG file", 0), 0u);
    }
    // The path as the caller gave it; a folder or extension gives no error
    // text, a missing file does.
    EXPECT_EQ(diagnostics[0].path, WxPath("packed.svgz"));
    EXPECT_EQ(diagnostics[1].message, "Selection is not a readable regular SVG file");
    EXPECT_NE(diagnostics[3].message.find(": "), std::string::npos);
}

TEST_F(BatchSelectionTest, AllRefusedEndsEmptyAndUnreadableFilesAreNamed)
{
    EXPECT_FALSE(Select({WxPath("none.svg"), WxPath("x.txt")}));
    // One finding for each refused path, then a closing one for the selection as a whole, which
    // therefore has no path.
    ASSERT_EQ(diagnostics.size(), 3u);
    EXPECT_EQ(diagnostics.back().code, "batch.selection.empty");
    EXPECT_EQ(diagnostics.back().message, "No eligible SVG files were selected");
    EXPECT_TRUE(diagnostics.back().path.empty());
    EXPECT_EQ(diagnostics.back().phase, "preflight");

    // Without a list the findings are dropped, the answer is the same.
    EXPECT_FALSE(ReadBatchSelection(engine, {WxPath("none.svg")}, {}, 0, 0, nullptr));

    Write("locked.svg", "<svg/>");
    Write("ok.svg", "<svg/>");
    std::filesystem::permissions(Path("locked.svg"), std::filesystem::perms::none);
    // Root can read a file whatever its permission bits, so the check would fail there.
    if (geteuid() != 0) {
        const auto selection = Select({WxPath("locked.svg"), WxPath("ok.svg")});
        ASSERT_TRUE(selection);
        EXPECT_EQ(selection->items.size(), 1u);
        ASSERT_EQ(diagnostics.size(), 1u);
        // The code tells the kind of failure, while the cause keeps the step at which it occurred.
        EXPECT_EQ(diagnostics[0].code, "batch.permission_denied");
        EXPECT_EQ(diagnostics[0].category, Category::permission_denied);
        EXPECT_EQ(diagnostics[0].cause, "batch.selection.read_failed");
        EXPECT_EQ(diagnostics[0].path, WxPath("locked.svg"));
    }
}

TEST_F(BatchSelectionTest, ItemsAreSortedByExactKeyAndHiddenOnlyMarksSelectedFiles)
{
    // Each file holds its own name, so the contents differ. The test needs a file system that
    // tells A.svg from a.svg.
    for (const char* name : {"b.svg", "A.svg", "a.svg", "c.svg"})
        Write(name, name);
    // The hidden list matches by file and not by spelling, so "./b.svg" marks b.svg. d.svg was not
    // selected and adds no item.
    const auto selection = Select({WxPath("c.svg"), WxPath("b.svg"), WxPath("a.svg"), WxPath("A.svg")},
                                  {WxPath("./b.svg"), WxPath("d.svg")});
    ASSERT_TRUE(selection);
    ASSERT_EQ(selection->items.size(), 4u);
    // Byte order puts 'A' (65) before 'a' (97). Index 2 is b.svg, the one hidden item.
    const char* order[] = {"A.svg", "a.svg", "b.svg", "c.svg"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(selection->items[i].path, WxPath(order[i]));
        EXPECT_EQ(selection->items[i].hidden, i == 2);
    }
    EXPECT_NE(selection->items[0].fingerprint, selection->items[1].fingerprint);
}

TEST_F(BatchSelectionTest, SameFileByKeyOrIdentity)
{
    Write("a.svg", "x");
    Write("b.svg", "x");
    // A hard link has another path but the same file identity, so comparing paths alone would miss
    // it.
    std::filesystem::create_hard_link(Path("a.svg"), Path("hard.svg"));
    EXPECT_TRUE(IsSameBatchFile(WxPath("a.svg"), WxPath("./a.svg")));
    EXPECT_TRUE(IsSameBatchFile(WxPath("a.svg"), WxPath("hard.svg")));
    // Equal contents don't make two files the same.
    EXPECT_FALSE(IsSameBatchFile(WxPath("a.svg"), WxPath("b.svg")));
    EXPECT_FALSE(IsSameBatchFile(WxPath("a.svg"), WxPath("A.svg")));
    // Neither file exists, so there is no identity to compare, and two failed lookups must not
    // count as a match.
    EXPECT_FALSE(IsSameBatchFile(WxPath("gone.svg"), WxPath("other.svg")));
    // The doubled slash and the dot go, "z/.." cancels out, and the case of the name stays.
    EXPECT_EQ(BatchPathKey("/x//y/./z/../Icon.svg"), "/x/y/Icon.svg");
}

class BatchColorDiscovery : public BatchScratch {
protected:
    // Stands in for the colour service: every "#rrggbb" and "currentColor"
    // in the bytes.
    static IconExplorerBatchItemState Collect(const wxString&, std::string_view bytes,
                                              std::vector<IconExplorerReplaceColorEntry>& colors,
                                              std::vector<IconExplorerBatchDiagnostic>&, IconExplorerBatchColorTarget)
    {
        // The opacity is taken from the position of the '#', so one colour found at two places has
        // different opacities and the engine has to ignore them when merging. The remainder is at
        // most 254, so an opacity of 255 in a result can't come from here. The target is ignored,
        // so Fill and Stroke look alike through this stub.
        for (std::size_t at = bytes.find('#'); at != std::string_view::npos; at = bytes.find('#', at + 1)) {
            // Six hex digits must follow the '#'. "ff0000" splits into 255, 0 and 0.
            const unsigned value = std::stoul(std::string(bytes.substr(at + 1, 6)), nullptr, 16);
            colors.push_back({Colour(value >> 16, (value >> 8) & 255, value & 255, at % 255), false});
        }
        if (bytes.find("currentColor") != std::string_view::npos)
            colors.push_back({Colour(), true});
        return IconExplorerBatchItemState::unchanged;
    }

    IconExplorerBatchSelection SelectAll(const std::vector<std::string>& names)
    {
        std::vector<wxString> paths;
        for (const auto& name : names)
            paths.push_back(WxPath(name));
        auto selection = ReadBatchSelection(engine, paths, {}, 0, 0, nullptr);
        // Not an ASSERT, since those need a function returning void. On failure the caller gets an
        // empty selection.
        EXPECT_TRUE(selection);
        return selection ? *selection : IconExplorerBatchSelection{};
    }

    IconExplorerBatchEngine engine{IconExplorerBatchHooks{}, Collect};
};

TEST_F(BatchColorDiscovery, CollectsEachColourOnceCurrentColorFirst)
{
    Write("a.svg", "#ff0000 #00ff00");
    Write("b.svg", "#ff0000 currentColor #0000ff");
    const auto selection = SelectAll({"a.svg", "b.svg"});
    const auto inventory = engine.DiscoverBatchColors(selection.items, {}, {}, IconExplorerBatchColorTarget::Both);
    EXPECT_EQ(inventory.status, IconExplorerBatchStatus::completed);
    // Five finds make four entries because red is in both files. After currentColor the order
    // rises by red, then green, then blue.
    ASSERT_EQ(inventory.colors.size(), 4u);
    EXPECT_TRUE(inventory.colors[0].isCurrentColor);
    // The currentColor entry is listed as opaque black, so its flag is what sets it apart from a
    // real black.
    EXPECT_EQ(inventory.colors[0].color, Colour(0, 0, 0, 255));
    EXPECT_EQ(inventory.colors[1].color, Colour(0, 0, 255, 255));
    EXPECT_EQ(inventory.colors[2].color, Colour(0, 255, 0, 255));
    EXPECT_EQ(inventory.colors[3].color, Colour(255, 0, 0, 255));
    EXPECT_FALSE(inventory.colors[3].isCurrentColor);
}

TEST_F(BatchColorDiscovery, StopsAtStaleFilesEditorConflictAndCancellation)
{
    Write("a.svg", "#ff0000");
    Write("b.svg", "#00ff00");
    // Selected once for all the steps below. The runs up to the cancelled one need both files as
    // they are now, so the changes to b.svg come last.
    const auto selection = SelectAll({"a.svg", "b.svg"});

    auto run = [&](const IconExplorerBatchEditorDocument& editor, const std::function<bool()>& cancel,
                   IconExplorerBatchColorTarget target = IconExplorerBatchColorTarget::Fill) {
        return engine.DiscoverBatchColors(selection.items, editor, cancel, target);
    };

    // 3 stands for a target outside the accepted ones. An empty item list is refused with a
    // diagnostic as well.
    auto invalid = run({}, {}, static_cast<IconExplorerBatchColorTarget>(3));
    EXPECT_EQ(invalid.status, IconExplorerBatchStatus::rejected);
    ASSERT_EQ(invalid.diagnostics.size(), 1u);
    EXPECT_EQ(invalid.diagnostics[0].message, "Color discovery selection or scope is invalid");
    EXPECT_EQ(engine.DiscoverBatchColors({}, {}, {}, IconExplorerBatchColorTarget::Both).diagnostics[0].code,
              "batch.request.invalid");

    // The editor's path is matched by file, while the finding names the item's own path. With the
    // flag false the same document is no obstacle.
    auto conflict = run({WxPath("./b.svg"), true}, {});
    EXPECT_EQ(conflict.status, IconExplorerBatchStatus::rejected);
    ASSERT_EQ(conflict.diagnostics.size(), 1u);
    EXPECT_EQ(conflict.diagnostics[0].code, "batch.current_editor_conflict");
    EXPECT_EQ(conflict.diagnostics[0].path, WxPath("b.svg"));
    EXPECT_EQ(run({WxPath("b.svg"), false}, {}).status, IconExplorerBatchStatus::completed);

    int polls = 0;
    // The first poll lets a.svg through and the second stops at b.svg. The red already found in
    // a.svg is not handed out.
    auto cancelled = run({}, [&polls] { return ++polls == 2; });
    EXPECT_EQ(cancelled.status, IconExplorerBatchStatus::cancelled);
    EXPECT_EQ(cancelled.diagnostics.back().code, "batch.cancelled");
    EXPECT_EQ(cancelled.diagnostics.back().path, WxPath("b.svg"));
    EXPECT_TRUE(cancelled.colors.empty());

    // The new text is as long as the old one, 7 bytes, so the size would not give the change away;
    // the fingerprint does.
    Write("b.svg", "#0000ff");
    auto stale = run({}, {});
    EXPECT_EQ(stale.status, IconExplorerBatchStatus::rejected);
    EXPECT_TRUE(stale.colors.empty());
    ASSERT_EQ(stale.diagnostics.size(), 1u);
    EXPECT_EQ(stale.diagnostics[0].code, "batch.selection.stale");
    EXPECT_EQ(stale.diagnostics[0].category, Category::stale_selection);

    // A vanished file is treated more mildly than a changed one: the run goes on, keeps the red
    // from a.svg and reports the read failure.
    std::filesystem::remove(Path("b.svg"));
    auto missing = run({}, {});
    EXPECT_EQ(missing.status, IconExplorerBatchStatus::completed_with_diagnostics);
    ASSERT_EQ(missing.colors.size(), 1u);
    EXPECT_EQ(missing.diagnostics[0].code, "batch.input.read_failed");
}

TEST_F(BatchColorDiscovery, ByDefaultTheColourServiceReadsTheIcons)
{
    // Paint through attributes, a style attribute, a sheet and currentColor;
    // one colour at two opacities is one entry.
    Write("a.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><style>.s{fill:#0000ff}</style>"
                      "<rect width='4' height='4' fill='#ff0000'/><rect class='s' width='4' height='4'/>"
                      "<path d='M0 0h4v4z' style='fill:#ff0000;fill-opacity:.5'/></svg>");
    // A fill of none gives no entry, so this file adds just its stroke.
    Write("b.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                      "<path d='M0 0h4v4z' fill='none' stroke='currentColor'/></svg>");
    // Built without the stub. SelectAll still uses the fixture's engine, which only supplies the
    // items.
    IconExplorerBatchEngine plain;
    const auto selection = SelectAll({"a.svg", "b.svg"});
    const auto inventory = plain.DiscoverBatchColors(selection.items, {}, {}, IconExplorerBatchColorTarget::Both);
    EXPECT_EQ(inventory.status, IconExplorerBatchStatus::completed);
    // a.svg gives blue and red, with the half-opaque red merged into the full one, and b.svg gives
    // currentColor.
    ASSERT_EQ(inventory.colors.size(), 3u);
    EXPECT_TRUE(inventory.colors[0].isCurrentColor);
    EXPECT_EQ(inventory.colors[1].color, Colour(0, 0, 255, 255));
    EXPECT_EQ(inventory.colors[2].color, Colour(255, 0, 0, 255));

    // a.svg has no stroke, so its two fill colours drop out.
    const auto strokes = plain.DiscoverBatchColors(selection.items, {}, {}, IconExplorerBatchColorTarget::Stroke);
    ASSERT_EQ(strokes.colors.size(), 1u);
    EXPECT_TRUE(strokes.colors[0].isCurrentColor);
}

}  // namespace
}  // namespace sw
