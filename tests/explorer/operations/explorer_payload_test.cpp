/*
 * Tests the binary form in which dragged icons travel between explorer windows, and the reader
 * that weighs it against the dropped paths. Helpers build payloads either from real files, whose
 * identity is read from disk, or from invented paths when only the format matters. The tests
 * encode and decode them, damage single bytes of a good encoding to see it refused, and break
 * single fields to test the validity rules. The reader tests depend on order, because the payload
 * is encoded before one of its files is rewritten.
 */
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerDragPayload.h"
#include "support/OperationFixtures.h"

namespace {

using ops_test::ScratchFolder;

// The identity is read from the disk at this call, so the file has to exist first, and a later
// write to it makes the item out of date.
sw::IconExplorerDragItem ItemFor(const std::string& path)
{
    sw::IconExplorerDragItem item;
    item.snapshot.path = path;
    item.snapshot.key = sw::MakeExplorerPathKey(path);
    std::error_code error;
    sw::QueryExplorerFileIdentity(path, item.snapshot.identity, error);
    return item;
}

// Names this process as the sender, with its real process id and a new window id.
sw::IconExplorerDragPayload PayloadOf(const std::string& folder, const std::vector<std::string>& paths)
{
    sw::IconExplorerDragPayload payload;
    payload.sourceFolder = folder;
    payload.sourceFolderKey = sw::MakeExplorerPathKey(folder);
    payload.sourceGeneration = 4;
    payload.senderWindowId = sw::MakeExplorerSenderWindowId();
    payload.senderProcessId = static_cast<std::uint32_t>(::getpid());
    for (const std::string& path : paths)
        payload.items.push_back(ItemFor(path));
    return payload;
}

// Synthetic items of one folder that need not exist on disk.
sw::IconExplorerDragPayload LargePayload(std::size_t count)
{
    sw::IconExplorerDragPayload payload = PayloadOf("/srv/icons", {});
    for (std::size_t i = 0; i < count; ++i) {
        sw::IconExplorerDragItem item;
        item.snapshot.path = "/srv/icons/icon-" + std::to_string(i) + ".svg";
        item.snapshot.key = item.snapshot.path;
        // The index goes into the identity, so no two items share one and a decoder that mixed
        // items up would be noticed.
        item.snapshot.identity = {100 + i, 5, sw::IconExplorerFileIdPair{9, i}};
        // Sets the flag on items 0, 3, 6 and so on, so both values occur in a payload of two or
        // more.
        item.openInEditor = i % 3 == 0;
        payload.items.push_back(item);
    }
    return payload;
}

std::optional<sw::IconExplorerDragPayload> Decode(const std::vector<std::uint8_t>& bytes)
{
    return sw::DecodeExplorerDragPayload(bytes.data(), bytes.size());
}

TEST(ExplorerDragPayload, RoundTripAndLimits)
{
    // 10000 items is the largest count accepted; one more makes the encoder return no bytes at
    // all.
    const sw::IconExplorerDragPayload big = LargePayload(10000);
    const std::vector<std::uint8_t> bytes = sw::EncodeExplorerDragPayload(big);
    ASSERT_FALSE(bytes.empty());
    // Eight bytes are compared for seven characters, so the terminating NUL is part of the magic.
    ASSERT_EQ(std::memcmp(bytes.data(), "SWDND02", 8), 0);
    const auto decoded = Decode(bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->items.size(), 10000u);
    EXPECT_EQ(decoded->items[9999].snapshot.path, big.items[9999].snapshot.path);
    // The last index shows that the final item survived whole, not just that the count is right.
    EXPECT_EQ(decoded->items[9999].snapshot.identity.fileId->fileIndex, 9999u);
    EXPECT_TRUE(decoded->items[0].openInEditor);
    EXPECT_EQ(decoded->senderWindowId, big.senderWindowId);
    EXPECT_TRUE(sw::EncodeExplorerDragPayload(LargePayload(10001)).empty());
    EXPECT_NE(big.senderWindowId, 0u);
}

TEST(ExplorerDragPayload, ANameThatIsNotUtf8TravelsAsItsBytes)
{
    sw::IconExplorerDragPayload payload = LargePayload(2);
    // The byte FF never occurs in UTF-8, but a Linux file name may hold it, so the path must come
    // back byte for byte and not be replaced or refused.
    payload.items[1].snapshot.path = "/srv/icons/bad\xff.svg";
    payload.items[1].snapshot.key = payload.items[1].snapshot.path;
    ASSERT_TRUE(payload.IsValid());
    const auto decoded = Decode(sw::EncodeExplorerDragPayload(payload));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->items[1].snapshot.path, "/srv/icons/bad\xff.svg");
}

TEST(ExplorerDragPayload, DecoderRefusals)
{
    const std::vector<std::uint8_t> good = sw::EncodeExplorerDragPayload(LargePayload(2));
    // Every refusal below starts from this blob, so it has to decode first or the refusals would
    // prove nothing.
    ASSERT_TRUE(Decode(good));
    // Offsets: acknowledgement byte 40; the last item ends with its two flags.
    auto with = [&](std::size_t at, std::uint8_t value) {
        // Works on a copy, so each row differs from the good blob in one byte only.
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    auto countAt = [&] {
        // Finds the item count behind two strings that each follow a four-byte length. The low two
        // length bytes, lowest first, are enough for a short path: "/srv/icons" has 10 bytes, so
        // the count lies at 42 + 4 + 10 + 4 + 10 = 70.
        const std::uint32_t folderLength = good[42] | good[43] << 8;
        return 42 + 4 + folderLength + 4 + folderLength;  // the key has the folder's length here
    }();
    auto withCount = [&](std::uint32_t count) {
        std::vector<std::uint8_t> bytes = good;
        // Writes the count lowest byte first: 10001 is 0x2711 and becomes 11 27 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[countAt + i] = static_cast<std::uint8_t>(count >> (8 * i));
        return bytes;
    };
    std::vector<std::uint8_t> extra = good;
    extra.push_back(0);
    const struct {
        const char* label;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"8 bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"16,777,217 bytes", [&] {
             // One byte over 16 MiB. It begins with the good blob, so the magic and the header are
             // in order.
             std::vector<std::uint8_t> bytes(16777217, 0);
             std::memcpy(bytes.data(), good.data(), good.size());
             return bytes;
         }()},
        {"bad magic", with(6, '3')},
        {"acknowledgement 2", with(40, 2)},
        {"unsaved flag 2", with(good.size() - 1, 2)},
        {"open flag 2", with(good.size() - 2, 2)},
        {"one byte after the last item", extra},
        {"0 items", withCount(0)},
        {"10,001 items", withCount(10001)},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"a NUL byte in the folder", with(46, 0)},
    };
    // The label names the failing row, since the bytes themselves would be unreadable in the
    // output.
    for (const auto& c : refused)
        EXPECT_FALSE(Decode(c.bytes)) << c.label;
    EXPECT_FALSE(sw::DecodeExplorerDragPayload(nullptr, 0));
}

TEST(ExplorerDragPayload, ValidityRules)
{
    sw::IconExplorerDragPayload payload = LargePayload(2);
    EXPECT_TRUE(payload.IsValid());
    // Applies one change to a copy and returns whether that copy is still valid, so true means the
    // change is allowed. The shared payload stays intact for the next check.
    auto broken = [&](auto change) {
        sw::IconExplorerDragPayload copy = payload;
        change(copy);
        return copy.IsValid();
    };
    EXPECT_FALSE(broken([](auto& p) { p.senderProcessId = 0; }));
    // Two items with the same key are refused.
    EXPECT_FALSE(broken([](auto& p) { p.items[1].snapshot.key = p.items[0].snapshot.key; }));
    // Items must lie directly in the source folder, not in a folder below it.
    EXPECT_FALSE(broken([](auto& p) { p.items[1].snapshot.path = "/srv/icons/sub/a.svg"; }));
    // A payload marked as made from a file list is freed from two rules at once: its items may
    // come from other folders, and it needs no sender process.
    EXPECT_TRUE(broken([](auto& p) {
        p.items[1].snapshot.path = "/srv/icons/sub/a.svg";
        p.fromFileList = true;
        p.senderProcessId = 0;
    }));
    // The key must fit the source folder, and a difference in case alone is enough to refuse it.
    EXPECT_FALSE(broken([](auto& p) { p.hiddenByFilterCount = 0, p.sourceFolderKey = "/srv/Icons"; }));
    // The source folder must be an absolute path.
    EXPECT_FALSE(broken([](auto& p) { p.sourceFolder = "srv/icons"; }));
}

TEST(ExplorerDragPayload, InboundReader)
{
    ScratchFolder folder;
    const std::string a = folder.WriteIcon("a.svg");
    const std::string b = folder.WriteIcon("b.svg");
    const std::string c = folder.WriteIcon("c.svg");
    const std::string png = folder.Write("d.png", "not an icon");
    const sw::IconExplorerDragPayload payload = PayloadOf(folder.Text(), {a, b});
    const std::vector<std::uint8_t> blob = sw::EncodeExplorerDragPayload(payload);
    ASSERT_FALSE(blob.empty());

    // The blob always describes a and b; only the dropped paths and the trust flag vary between
    // calls.
    auto read = [&](const std::vector<std::string>& paths, bool trust) {
        return sw::ReadExplorerInboundPayload(blob.data(), blob.size(), paths, trust, {});
    };
    // Kind 1 is the private payload taken as it is, kind 2 a payload rebuilt from the dropped
    // paths, and kind 0 a drop without a usable icon.
    EXPECT_EQ(read({a, b}, true).kind, 1);
    EXPECT_EQ(read({a, b}, false).kind, 2);
    // Reordered: the private list does not describe this drop.
    const sw::IconExplorerInboundPayload reordered = read({b, a}, true);
    EXPECT_EQ(reordered.kind, 2);
    ASSERT_TRUE(reordered.payload);
    // The order follows the drop, with b first, and not the blob.
    EXPECT_EQ(reordered.payload->items[0].snapshot.path, b);

    // Four paths give three items and one counted as unsupported; the PNG does not spoil the rest
    // of the drop.
    const sw::IconExplorerInboundPayload mixed = read({a, b, c, png}, true);
    EXPECT_EQ(mixed.kind, 2);
    EXPECT_EQ(mixed.unsupportedCount, 1u);
    ASSERT_TRUE(mixed.payload);
    EXPECT_EQ(mixed.payload->items.size(), 3u);
    EXPECT_EQ(read({png}, true).kind, 0);
    EXPECT_EQ(read({png}, true).unsupportedCount, 1u);

    // A file changed since the drag began: the private payload is not used.
    folder.Write("a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"1\"/></svg>");
    // The blob still holds the identity a.svg had before the write, so the same paths that gave
    // kind 1 above now fall back to the path list.
    EXPECT_EQ(read({a, b}, true).kind, 2);
}

TEST(ExplorerDragPayload, SenderTrust)
{
    EXPECT_TRUE(sw::IsTrustedExplorerSender(static_cast<std::uint32_t>(::getpid())));
    EXPECT_FALSE(sw::IsTrustedExplorerSender(0));
    EXPECT_FALSE(sw::IsTrustedExplorerSender(1));  // init: another program, another user
    // The extension is matched without regard to case, a bare ".svg" is a hidden name without an
    // extension, and "svgz" does not pass as a longer match.
    EXPECT_TRUE(sw::HasSvgExtension("/a/b.SVG"));
    EXPECT_FALSE(sw::HasSvgExtension("/a/.svg"));
    EXPECT_FALSE(sw::HasSvgExtension("/a/b.svgz"));
}

}  // namespace

namespace {

// The fuzzer's seed is a blob this decoder accepts.
TEST(ExplorerDragPayload, FuzzSeedDecodes)
{
    // Located from this source's own path, so moving the test or the corpus breaks the lookup.
    const std::filesystem::path seed = std::filesystem::path(__FILE__).parent_path() / "../../../fuzz/corpus" /
                                       "explorer_payload_fuzz/three-items.bin";
    const std::string bytes = ops_test::ReadText(seed.string());
    const auto decoded =
        sw::DecodeExplorerDragPayload(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->items.size(), 3u);
    // Encoding the decoded payload again must give the same length, so no field of the seed is
    // dropped or padded on the way.
    EXPECT_EQ(sw::EncodeExplorerDragPayload(*decoded).size(), bytes.size());
}

}  // namespace
