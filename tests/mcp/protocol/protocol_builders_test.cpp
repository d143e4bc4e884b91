/*
 * Checks the pieces between raw request bytes and the reply text. The catalogue tests pin the tool
 * names, their restricted subsets and the capabilities object built from them. The envelope test
 * pins the exact JSON of results, errors and rejections. The line tests feed bytes to a
 * RequestLineBuffer with Append and take finished lines out with TakeLine, so a line may arrive in
 * any number of pieces and an unfinished one waits in the buffer for the next Append.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/RequestLines.h"
#include "mcp/protocol/ToolCatalogue.h"

namespace {

TEST(ToolCatalogue, NamesListsAndCanonicalForm)
{
    const auto& names = swmcp::GetToolCatalogue();
    // Ends the test on a wrong count, so front() and back() are never called on an empty list.
    ASSERT_EQ(names.size(), 175u);
    EXPECT_EQ(names.front(), "sprite_inspect");
    EXPECT_EQ(names.back(), "explorer_batch_auto_gradient");
    // adjacent_find sees only neighbours, so equal names must be sorted together first. The copy
    // is sorted because the catalogue has an order of its own, whose ends are checked above.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "names are distinct";
    EXPECT_EQ(swmcp::GetSpriteQualifiedTools().size(), 18u);
    EXPECT_EQ(swmcp::GetSharedEditingAllowedTools().size(), 11u);
    // The two loops prove that the sets are nested: the 11 shared editing tools are among the 18
    // sprite tools, and those are among the 175 of the catalogue.
    for (const auto& name : swmcp::GetSpriteQualifiedTools())
        EXPECT_TRUE(swmcp::IsCatalogueTool(name)) << name;
    for (const auto& name : swmcp::GetSharedEditingAllowedTools())
        EXPECT_TRUE(swmcp::IsSpriteQualifiedTool(name)) << name;
    EXPECT_FALSE(swmcp::IsCatalogueTool("APP_PING"));
    EXPECT_TRUE(swmcp::IsLifecycleGuardExempt("app_getCapabilities"));
    EXPECT_FALSE(swmcp::IsLifecycleGuardExempt("app_get_workspace"));
    EXPECT_EQ(swmcp::CanonicalizeMethodName("explorer.batch.center_fit"), "explorer_batch_center_fit");
}

TEST(ToolCatalogue, CapabilitiesForPlainAndSpriteDocuments)
{
    const nlohmann::json plain = swmcp::MakeCapabilitiesJson(std::nullopt);
    EXPECT_EQ(plain["tools"].size(), 175u);
    EXPECT_TRUE(plain["supportsUndoTransactions"] && plain["supportsDomMutation"] && plain["supportsPaletteTools"] &&
                plain["supportsStyleLibraryTools"]);
    EXPECT_FALSE(plain.contains("activeDocumentRestrictions"));
    // The flag tells whether shared editing is active. Turning it on narrows the same restrictions
    // object: allowed tools go from 18 to 11 and settable preference keys from 4 to none.
    const nlohmann::json sprite = swmcp::MakeCapabilitiesJson(swmcp::ActiveSpriteState{false});
    const nlohmann::json& open = sprite["activeDocumentRestrictions"];
    EXPECT_EQ(open["allowedTools"].size(), 18u);
    EXPECT_EQ(open["prefsSetAllowedKeys"].size(), 4u);
    EXPECT_EQ(open["spriteManagementAvailable"], true);
    const nlohmann::json shared = swmcp::MakeCapabilitiesJson(swmcp::ActiveSpriteState{true});
    const nlohmann::json& editing = shared["activeDocumentRestrictions"];
    EXPECT_EQ(editing["allowedTools"].size(), 11u);
    EXPECT_EQ(editing["prefsSetAllowedKeys"].size(), 0u);
    EXPECT_EQ(editing["sharedEditingActive"], true);
    EXPECT_EQ(editing["containerType"], "svg-sprite");
}

TEST(JsonRpcEnvelopes, IdsKeysAndRejections)
{
    // The library keeps object members sorted by name, so the whole text can be compared whatever
    // order the envelope was filled in.
    EXPECT_EQ(swmcp::SerializeReply(swmcp::MakeJsonRpcResult(7, {{"message", "m"}})),
              R"({"id":7,"jsonrpc":"2.0","result":{"message":"m"}})");
    EXPECT_EQ(swmcp::SerializeReply(swmcp::MakeJsonRpcError(nullptr, -32601, "Unknown method.")),
              R"({"error":{"code":-32601,"message":"Unknown method."},"id":null,"jsonrpc":"2.0"})");
    const nlohmann::json rejection =
        swmcp::MakeJsonRpcRejection("a", -32602, "invalid_arguments", "Missing target.");
    EXPECT_EQ(rejection["id"], "a");
    EXPECT_EQ(rejection["error"]["data"]["status"], "rejected");
    EXPECT_EQ(rejection["error"]["data"]["diagnostics"],
              nlohmann::json::parse(R"([{"category":"invalid_arguments","message":"Missing target."}])"));
    EXPECT_TRUE(swmcp::IsStringArgument({{"mode", "apply"}}, "mode", "apply"));
    // A value of another type, or params that are no object, gives false instead of the library's
    // type error.
    EXPECT_FALSE(swmcp::IsStringArgument({{"mode", 1}}, "mode", "apply"));
    EXPECT_FALSE(swmcp::IsStringArgument({{"mode", true}}, "mode", "apply"));
    EXPECT_FALSE(swmcp::IsStringArgument(nlohmann::json::array({"apply"}), "mode", "apply"));
    // Text that is not UTF-8 is replaced rather than thrown.
    EXPECT_NO_THROW(swmcp::SerializeReply(swmcp::MakeJsonRpcError(1, -32000, std::string("\xff"))));
}

// Takes lines until TakeLine returns anything but Line. NeedMore and TooLong both end the loop, so
// a caller sees only the finished lines; the bytes of an open line stay in the buffer.
std::vector<std::string> CutAll(swmcp::RequestLineBuffer& buffer)
{
    std::vector<std::string> lines;
    std::string line;
    while (buffer.TakeLine(line) == swmcp::RequestLineBuffer::Result::Line)
        lines.push_back(line);
    return lines;
}

TEST(RequestLines, LineEndsEmptyLinesAndSplits)
{
    // Just one CR before the LF belongs to the line end, so "a\r\r\n" gives "a\r". Lines left
    // empty are skipped, not returned. In "ab", "c\nd" the line "abc" is joined across two pieces,
    // and the "d" after it is not returned, as no LF follows.
    struct Case {
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    } cases[] = {
        {{"a\nb\n"}, {"a", "b"}},
        {{"a\r\n"}, {"a"}},
        {{"a\r\r\n"}, {"a\r"}},
        {{"\n\r\n\n"}, {}},
        {{"ab", "c\nd"}, {"abc"}},
        {{"x", "", "y\n"}, {"xy"}},
    };
    for (const Case& c : cases) {
        swmcp::RequestLineBuffer buffer;
        std::vector<std::string> got;
        for (const std::string& piece : c.pieces) {
            buffer.Append(piece.data(), piece.size());
            for (auto& line : CutAll(buffer))
                got.push_back(line);
        }
        EXPECT_EQ(got, c.lines) << c.pieces.front();
    }
    swmcp::RequestLineBuffer rest;
    rest.Append("a\nbc", 4);
    EXPECT_EQ(CutAll(rest), std::vector<std::string>{"a"});
    // Pending counts the bytes after the last line taken, here "bc".
    EXPECT_EQ(rest.Pending(), 2u);
    EXPECT_FALSE(rest.HasLine());
}

TEST(RequestLines, LimitOnOpenAndCompleteLines)
{
    const std::size_t limit = swmcp::kRequestLineLimit;
    std::string line;
    {
        swmcp::RequestLineBuffer buffer;
        const std::string exact(limit, 'x');
        buffer.Append(exact.data(), exact.size());
        buffer.Append("\r\n", 2);
        EXPECT_EQ(buffer.TakeLine(line), swmcp::RequestLineBuffer::Result::Line);
        EXPECT_EQ(line.size(), limit);
    }
    {
        swmcp::RequestLineBuffer buffer;
        // With no LF yet, the last byte could still be the CR of a line end, which does not count
        // toward the limit. So limit + 1 bytes must wait, and one byte more settles it: the line
        // is too long however it ends.
        const std::string over(limit + 1, 'x');
        buffer.Append(over.data(), over.size());
        EXPECT_EQ(buffer.TakeLine(line), swmcp::RequestLineBuffer::Result::NeedMore) << "may still be a CR";
        buffer.Append("x", 1);
        EXPECT_EQ(buffer.TakeLine(line), swmcp::RequestLineBuffer::Result::TooLong);
        EXPECT_FALSE(buffer.WantsInput());
    }
    {
        swmcp::RequestLineBuffer buffer;
        const std::string over(limit + 1, 'x');
        buffer.Append(over.data(), over.size());
        // The LF settles it at once here: the byte before it is an x, not a CR, so the line holds
        // limit + 1 bytes.
        buffer.Append("\n", 1);
        EXPECT_EQ(buffer.TakeLine(line), swmcp::RequestLineBuffer::Result::TooLong);
    }
}

TEST(RequestLines, ManySmallPiecesStayLinear)
{
    // One byte at a time over many lines: each byte is scanned once, so this
    // finishes at once; a rescan from the front would take minutes.
    swmcp::RequestLineBuffer buffer;
    std::string line;
    std::size_t count = 0;
    const std::string text = std::string(200000, 'y') + "\n";
    for (int repeat = 0; repeat < 5; ++repeat) {
        // TakeLine runs after each byte, about a million times in all. Scanning from the front
        // each time would read some 20 billion bytes for one line of 200000.
        for (const char c : text) {
            buffer.Append(&c, 1);
            if (buffer.TakeLine(line) == swmcp::RequestLineBuffer::Result::Line)
                ++count;
        }
    }
    EXPECT_EQ(count, 5u);
    // Lines taken out leave nothing behind, their LF included.
    EXPECT_EQ(buffer.Pending(), 0u);
}

}  // namespace
