/*
 * Checks a counter of JSON bracket depth and a parser that builds a full value only for lines
 * within a depth bound. A line past the bound yields just its envelope: whether it is an object,
 * its id and method, and the names of the members that hold the deep part. Malformed text is
 * reported as not JSON whether or not it is deep, with a separate flag for the depth. Both groups
 * of tests build their nested input with the same helper.
 */
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "common/text/JsonNesting.h"
#include "mcp/protocol/BoundedJson.h"

namespace {

// Arrays(3) is "[[[]]]": balanced, valid JSON with exactly that depth.
std::string Arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonNesting, CountsBracketsOutsideStrings)
{
    struct Case {
        std::string text;
        std::size_t depth;
    };
    const Case cases[] = {
        {"0", 0},
        {"[]", 1},
        {"{\"a\":[{}]}", 3},
        {"\"[[[[\"", 0},
        {"[\"\\\"[[\"]", 1},       // an escaped quote does not end the string
        {"[\"\\\\\",[]]", 2},      // an escaped backslash does
        {"]]][]", 1},              // stray closers do not wrap the count
        {Arrays(1024), 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw::JsonNestingDepth(c.text, 2000), c.depth) << c.text;
    // The count stops one past the limit: 5000 levels with a limit of 16 give 17, enough to tell
    // that the limit was passed.
    EXPECT_EQ(sw::JsonNestingDepth(Arrays(5000), 16), 17u);
    EXPECT_TRUE(sw::JsonNestsDeeperThan(Arrays(17), 16));
    // The limit itself is allowed; only 17 levels are deeper than 16.
    EXPECT_FALSE(sw::JsonNestsDeeperThan(Arrays(16), 16));
}

TEST(BoundedJson, WithinTheBoundIsParsed)
{
    // The object adds one level to the 1023 arrays, so this line is 1024 deep and must still be
    // parsed.
    const swmcp::BoundedJson parsed = swmcp::ParseBoundedJson("{\"id\":" + Arrays(1023) + "}");
    EXPECT_EQ(parsed.status, swmcp::BoundedJsonStatus::Parsed);
    EXPECT_TRUE(parsed.value.is_object());
    const swmcp::BoundedJson broken = swmcp::ParseBoundedJson("{\"id\":");
    EXPECT_EQ(broken.status, swmcp::BoundedJsonStatus::NotJson);
    EXPECT_FALSE(broken.deep);
    EXPECT_FALSE(broken.error.empty());
}

TEST(BoundedJson, PastTheBoundOnlyTheEnvelopeIsRead)
{
    const std::string deep = Arrays(100000);
    struct Case {
        std::string line;
        bool isObject;
        bool hasId;
        std::string id;  // dumped
        std::string method;
        std::string deepMember;
        std::string deepParamsMember;
    };
    // An id that is itself the deep part counts as present but reads as null, which hasId tells
    // apart from an absent id. deepParamsMember is filled only when the depth lies in a member of
    // params; when params itself is the deep array it stays empty.
    const Case cases[] = {
        {deep, false, false, "null", "", "", ""},
        {"{\"id\":7,\"method\":\"app_ping\",\"params\":" + deep + "}", true, true, "7", "app_ping", "params", ""},
        {"{\"method\":\"tools/call\",\"id\":\"x\",\"params\":{\"name\":\"a\",\"arguments\":{\"k\":" + deep + "}}}", true,
         true, "\"x\"", "tools/call", "params", "arguments"},
        {"{\"jsonrpc\":\"2.0\",\"id\":" + deep + ",\"method\":\"ping\"}", true, true, "null", "ping", "id", ""},
        {"{\"method\":\"ping\",\"other\":" + deep + "}", true, false, "null", "ping", "other", ""},
        // A member of the deep part named like the envelope's changes nothing.
        {"{\"id\":1,\"x\":[{\"id\":2,\"method\":\"no\"," "\"d\":" + deep + "}]}", true, true, "1", "", "x", ""},
    };
    for (const Case& c : cases) {
        const swmcp::BoundedJson parsed = swmcp::ParseBoundedJson(c.line);
        // The label is cut to 80 bytes because each line holds 200000 brackets.
        ASSERT_EQ(parsed.status, swmcp::BoundedJsonStatus::TooDeep) << c.line.substr(0, 80);
        EXPECT_TRUE(parsed.deep);
        EXPECT_EQ(parsed.envelope.isObject, c.isObject) << c.line.substr(0, 80);
        EXPECT_EQ(parsed.envelope.hasId, c.hasId) << c.line.substr(0, 80);
        EXPECT_EQ(parsed.envelope.id.dump(), c.id) << c.line.substr(0, 80);
        EXPECT_EQ(parsed.envelope.method, c.method) << c.line.substr(0, 80);
        EXPECT_EQ(parsed.envelope.deepMember, c.deepMember) << c.line.substr(0, 80);
        EXPECT_EQ(parsed.envelope.deepParamsMember, c.deepParamsMember) << c.line.substr(0, 80);
    }
    const swmcp::BoundedJson unclosed = swmcp::ParseBoundedJson(std::string(100000, '['));
    EXPECT_EQ(unclosed.status, swmcp::BoundedJsonStatus::NotJson);
    // Unclosed brackets make the text invalid, but the flag still records that it went past the
    // bound, unlike the short broken line above.
    EXPECT_TRUE(unclosed.deep);
}

}  // namespace
