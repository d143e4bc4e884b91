/*
 * Checks two ways of telling whether a plan still fits the current state. The first half turns a
 * folder and its selected files into a JSON document, hashes it, and shows which changes alter the
 * digest and which do not. The second half asks BatchSettingsStillHold whether the palette or
 * drawing colour a plan was built with still applies. The helpers build fixed values, and the
 * tests vary them one at a time so that a failure points to a single cause.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "batch/engine/BatchPlan.h"
#include "common/paint/ColorText.h"
#include "common/palette/ColorPalette.h"
#include "mcp/tools/ExplorerContext.h"

namespace {

using sw::IconExplorerResolvedFileOperationTarget;

sw::IconExplorerResolvedFolderMutationTarget IconsFolder()
{
    sw::IconExplorerResolvedFolderMutationTarget folder;
    // The generation does not appear in the document expected below, so it plays no part in the
    // digest.
    folder.generation = 3;
    folder.source.token.number = 1;
    folder.source.resolvedPath = "/icons";
    folder.source.resolvedKey = "/icons";
    sw::IconExplorerFolderIdentity identity;
    identity.volumeSerial = 2049;
    // 0x39 is 57 and 0x30 is 48, and 57 + 48 * 256 = 12345. The document lists all sixteen bytes
    // in decimal, so the remaining fourteen have to stay zero.
    identity.fileId[0] = 0x39;  // inode 12345, low byte first
    identity.fileId[1] = 0x30;
    folder.source.folderIdentity = identity;
    return folder;
}

IconExplorerResolvedFileOperationTarget IconFile(const std::string& path, std::uint64_t size, std::int64_t modified,
                                                 std::uint64_t inode)
{
    IconExplorerResolvedFileOperationTarget target;
    target.entry.id.path = path;
    // Path and key start out equal. Tests that need them to differ overwrite one of them
    // afterwards.
    target.entry.id.key = path;
    target.entry.fileIdentity.size = size;
    target.entry.fileIdentity.lastWriteTime = modified;
    target.entry.fileIdentity.fileId = sw::IconExplorerFileIdPair{2049, inode};
    return target;
}

std::string Fingerprint(const std::vector<IconExplorerResolvedFileOperationTarget>& targets)
{
    nlohmann::json document;
    std::string duplicate;
    // This is EXPECT and not ASSERT because ASSERT can only be used in functions returning void. A
    // refusal is recorded as a failure and the hash is still returned.
    EXPECT_TRUE(swmcp::MakeExplorerFingerprintDocument(IconsFolder(), targets, document, duplicate));
    return swmcp::HashExplorerFingerprintDocument(document);
}

// The hashed text and its digest were worked out independently of this
// code (a general JSON writer with sorted keys and no spaces, then
// SHA-256), so a change of key, order, spacing or number form shows here.
TEST(ExplorerSourceFingerprint, DocumentHasTheLinuxIdentityFormAndAFixedDigest)
{
    // b.svg is given first, yet the document must list a.svg first. The negative time and the
    // 17-digit time must both come out as plain integers, since a floating-point form would change
    // the hashed text.
    const std::vector<IconExplorerResolvedFileOperationTarget> targets = {
        IconFile("/icons/b.svg", 20, -5, 78), IconFile("/icons/a.svg", 10, 17000000000000000, 77)};
    nlohmann::json document;
    std::string duplicate;
    ASSERT_TRUE(swmcp::MakeExplorerFingerprintDocument(IconsFolder(), targets, document, duplicate));
    EXPECT_EQ(document.dump(),
              R"({"inputs":[{"device":2049,"file":77,"modified":17000000000000000,"path":"/icons/a.svg","size":10},)"
              R"({"device":2049,"file":78,"modified":-5,"path":"/icons/b.svg","size":20}],"root":"/icons",)"
              R"("root_file":[57,48,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"root_volume":2049,"schema":1,"source_id":1,)"
              R"("source_kind":0})");
    EXPECT_EQ(swmcp::HashExplorerFingerprintDocument(document),
              "8418104c4a569f5acf70a6e5b6321ffdf543396a09f63f9f9d09976e7f6df814");
}

TEST(ExplorerSourceFingerprint, OrderOfInputsDoesNotMatterButEveryStampDoes)
{
    // Sizes, times and inodes all differ, so mixing up the stamps of two files would show in the
    // digest.
    const IconExplorerResolvedFileOperationTarget a = IconFile("/icons/a.svg", 10, 100, 77);
    const IconExplorerResolvedFileOperationTarget b = IconFile("/icons/ab.svg", 20, 200, 78);
    const IconExplorerResolvedFileOperationTarget c = IconFile("/icons/b.svg", 30, 300, 79);
    const std::string base = Fingerprint({a, b, c});
    // SHA-256 gives 32 bytes, written as 64 hex digits.
    EXPECT_EQ(base.size(), 64u);
    EXPECT_EQ(Fingerprint({c, a, b}), base);
    EXPECT_EQ(Fingerprint({b, c, a}), base);

    // Each change touches one field of a copy of the middle file, while a and c stay as they are.
    // The label names the field when a case fails.
    struct Change {
        const char* what;
        std::function<void(IconExplorerResolvedFileOperationTarget&)> apply;
    };
    const std::vector<Change> changes = {
        {"size", [](auto& t) { t.entry.fileIdentity.size += 1; }},
        {"time", [](auto& t) { t.entry.fileIdentity.lastWriteTime += 1; }},
        {"inode", [](auto& t) { t.entry.fileIdentity.fileId->fileIndex += 1; }},
        {"device", [](auto& t) { t.entry.fileIdentity.fileId->volumeSerial += 1; }},
        {"key", [](auto& t) { t.entry.id.key = "/icons/b2.svg"; }},
    };
    for (const Change& change : changes) {
        // A fresh copy for each round keeps the changes from adding up.
        IconExplorerResolvedFileOperationTarget changed = b;
        change.apply(changed);
        EXPECT_NE(Fingerprint({a, changed, c}), base) << change.what;
    }

    // Another folder under the same name: another identity.
    nlohmann::json document;
    std::string duplicate;
    sw::IconExplorerResolvedFolderMutationTarget replaced = IconsFolder();
    // The path and key of the folder stay the same and only its file ID moves from 12345 to 12346,
    // so the name alone cannot keep the digest.
    replaced.source.folderIdentity->fileId[0] += 1;
    ASSERT_TRUE(swmcp::MakeExplorerFingerprintDocument(replaced, {a, b, c}, document, duplicate));
    EXPECT_NE(swmcp::HashExplorerFingerprintDocument(document), base);
}

TEST(ExplorerSourceFingerprint, TwoSpellingsOfOneKeyAreRefusedNamingTheSecond)
{
    IconExplorerResolvedFileOperationTarget first = IconFile("/icons/a.svg", 10, 100, 77);
    IconExplorerResolvedFileOperationTarget second = first;
    // Only the path differs and the key stays shared, so duplicates have to be found by key. The
    // path is what gets reported, as it tells the two entries apart.
    second.entry.id.path = "/icons/./a.svg";
    nlohmann::json document;
    std::string duplicate;
    EXPECT_FALSE(swmcp::MakeExplorerFingerprintDocument(IconsFolder(), {first, second}, document, duplicate));
    EXPECT_EQ(duplicate, "/icons/./a.svg");
}

}  // namespace

namespace {

// The options are filled first and then stored in the plan as a whole, so the plan holds its own
// copy of the palette name and colours.
sw::IconExplorerBatchPlan PalettePlan(const std::string& name, std::vector<sw::Colour> colours)
{
    sw::IconExplorerBatchPlan plan;
    plan.operation = sw::IconExplorerBatchOperation::ApplyPalette;
    sw::IconExplorerBatchPaletteOptions options;
    options.paletteName = name;
    options.colors = std::move(colours);
    plan.options = options;
    return plan;
}

TEST(ExplorerBatchSettings, PalettePlansNeedTheSamePaletteWithTheSameUsableColours)
{
    const sw::Colour red(200, 0, 0);
    const sw::Colour blue(0, 0, 200);
    const sw::Colour marker(1, 0, 1, 0);  // the currentColor marker: never a palette colour to map to
    sw::ColorPalette blues("Blues");
    // Dropping the marker, whose alpha is 0, leaves red and blue in that order, which is exactly
    // what the plan holds.
    blues.colors = {red, marker, blue};
    sw::ColorPalette reds("Reds");
    // Same colours as the plan under another name, so the name has to be compared as well.
    reds.colors = {red, blue};
    sw::ColorPalette recoloured("Blues");
    // Same name as the plan but without blue, so matching names are not enough.
    recoloured.colors = {red};
    const sw::IconExplorerBatchPlan plan = PalettePlan("Blues", {red, blue});
    struct Case {
        const char* what;
        const sw::ColorPalette* current;
        bool holds;
    };
    const Case cases[] = {
        {"same palette, its marker filtered as at planning", &blues, true},
        {"another palette selected", &reds, false},
        {"the palette's colours changed", &recoloured, false},
        {"no palette selected", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swmcp::BatchSettingsStillHold(plan, false, c.current, sw::Colour(0, 0, 0)), c.holds) << c.what;
}

TEST(ExplorerBatchSettings, OnlyStrokePlansThatTookTheDrawingColourFollowIt)
{
    sw::IconExplorerBatchPlan plan;
    plan.operation = sw::IconExplorerBatchOperation::ChangeLineStroke;
    sw::IconExplorerBatchStrokeOptions stroke;
    // The plan was made with opaque black, the colour each drawing colour below is measured
    // against.
    stroke.color = sw::Colour(0, 0, 0);
    plan.options = stroke;
    struct Case {
        const char* what;
        bool tookCurrent;
        sw::Colour drawing;
        bool holds;
    };
    // In the third row the alpha of 0 makes 10, 20, 30 count as black, which equals the planned
    // stroke. The last row has a different drawing colour but did not take it, so the plan holds.
    const Case cases[] = {
        {"drawing colour unchanged", true, sw::Colour(0, 0, 0), true},
        {"drawing colour changed", true, sw::Colour(10, 20, 30), false},
        {"transparent drawing colour stands for black", true, sw::Colour(10, 20, 30, 0), true},
        {"explicit colour ignores the drawing colour", false, sw::Colour(10, 20, 30), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swmcp::BatchSettingsStillHold(plan, c.tookCurrent, nullptr, c.drawing), c.holds) << c.what;

    sw::IconExplorerBatchPlan other;
    other.operation = sw::IconExplorerBatchOperation::OptimizeSvgFiles;
    other.options = sw::SvgBatchOptimizeOptions{};
    // This plan uses neither palette nor drawing colour, so it holds even with the flag set, no
    // palette and a different colour.
    EXPECT_TRUE(swmcp::BatchSettingsStillHold(other, true, nullptr, sw::Colour(1, 2, 3)));
}

}  // namespace
