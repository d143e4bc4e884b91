#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/RequestReader.h"

namespace {

std::string Zeros(std::size_t count)
{
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i)
        text += i ? ",0" : "0";
    return text;
}

TEST(RequestReader, BuildsWhatTheDispatcherReadsAsTheLibraryWould)
{
    // Lines whose members the tool reads in full come out as a plain parse
    // of the same members: duplicates (the last wins), escaped names,
    // blanks, and members nobody reads dropped.
    const char* const lines[] = {
        R"({"jsonrpc":"2.0","id":7,"method":"sprite_inspect","params":{"b":[1,{"c":null}],"a":"x"}})",
        R"( { "id" : "q" , "method" : "sprite_inspect" , "params" : { "a" : 1 , "a" : 2 } , "extra" : [1,2] } )",
        R"({"\u0069d":1,"met\u0068od":"sprite_inspect","\u0070arams":{"k\"ey":"v\\"}})",
        R"({"id":1,"method":"sprite_inspect","params":[1,2,3]})",
        R"({"id":1,"method":"sprite_inspect","params":{},"params":{"z":true}})",
        R"({"method":"sprite_inspect"})",
        // Brackets, colons, quotes and backslashes inside strings.
        R"({"id":"]}\\\"[{","method":"sprite_inspect","params":{"a":"x\\\"y","b":[":",{"c:":"]}"}]}})",
        "\t{\r\n\"id\"\t:\n-1.5e-3 ,\"method\":\"sprite_inspect\",\"params\":{\"n\":[ 1 , [ ] , { } ]}}",
        R"({"id":"\u00e9\ud83d\ude00","method":"sprite_inspect","params":{"\u00e9":{"x":[true,false,null]}}})",
        // A byte order mark before the text, which the library passes over.
        "\xEF\xBB\xBF {\"id\":0,\"method\":\"sprite_inspect\",\"params\":{}}",
    };
    for (const char* line : lines) {
        const swmcp::ReadRequest read = swmcp::ReadRequestLine(line);
        ASSERT_EQ(read.status, swmcp::BoundedJsonStatus::Parsed) << line;
        nlohmann::json expected = nlohmann::json::parse(line);
        for (auto it = expected.begin(); it != expected.end();)
            it = it.key() == "id" || it.key() == "method" || it.key() == "params" ? std::next(it) : expected.erase(it);
        EXPECT_EQ(read.request, expected) << line;
        EXPECT_TRUE(read.isObject);
    }
}

TEST(RequestReader, KeepsOnlyTheMembersAToolReads)
{
    struct Case {
        const char* line;
        nlohmann::json params;
    };
    const Case cases[] = {
        // app_ping reads nothing of params and ignores the rest: a huge
        // member is never built.
        {R"({"id":1,"method":"app_ping","params":{"a":[)" "0,0,0" R"(],"k":{"x":1}}})", nlohmann::json::object()},
        // A tool that refuses unlisted members keeps the one it names (the
        // first in the object's order) by name only.
        {R"({"id":1,"method":"selection_set","params":{"zz":[1],"ordinals":[4],"b":{"q":1}}})",
         {{"b", nullptr}, {"ordinals", {4}}}},
        {R"({"id":1,"method":"selection.set","params":{"ordinals":[]}})", {{"ordinals", nlohmann::json::array()}}},
    };
    for (const Case& c : cases) {
        const swmcp::ReadRequest read = swmcp::ReadRequestLine(c.line);
        EXPECT_EQ(read.request.value("params", nlohmann::json()), c.params) << c.line;
    }
    const std::string huge = R"({"id":1,"method":"app_ping","params":{"a":[)" + Zeros(2000000) + "]}}";
    const swmcp::ReadRequest read = swmcp::ReadRequestLine(huge);
    EXPECT_EQ(read.request["params"], nlohmann::json::object());
    EXPECT_TRUE(read.oversizedMember.empty());
}

TEST(RequestReader, KeepsTheIdAsWritten)
{
    const char* const ids[] = {"18446744073709551617", "-0", "1e2", "1.50", "\"\\u0041\"", "null", "true"};
    for (const char* id : ids) {
        const std::string line = std::string(R"({"jsonrpc":"2.0","id":  )") + id + R"(  ,"method":"app_ping"})";
        const swmcp::ReadRequest read = swmcp::ReadRequestLine(line);
        EXPECT_EQ(read.idText, id);
        const nlohmann::json reply = swmcp::MakeJsonRpcError(read.request["id"], -32000, "no");
        const std::string text = swmcp::SerializeReplyWithId(reply, read.idText);
        EXPECT_EQ(text, R"({"error":{"code":-32000,"message":"no"},"id":)" + std::string(id) + R"(,"jsonrpc":"2.0"})");
        const nlohmann::json result = swmcp::MakeJsonRpcResult(read.request["id"], {{"message", "m"}});
        EXPECT_EQ(swmcp::SerializeReplyWithId(result, read.idText),
                  R"({"id":)" + std::string(id) + R"(,"jsonrpc":"2.0","result":{"message":"m"}})");
    }
    // Without a kept text the reply is written as before.
    const nlohmann::json plain = swmcp::MakeJsonRpcError(nullptr, -32600, "x");
    EXPECT_EQ(swmcp::SerializeReplyWithId(plain, ""), swmcp::SerializeReply(plain));
}

TEST(RequestReader, PacksALongOrdinalListUpToItsFirstRefusedEntry)
{
    using Fault = swmcp::PackedIntegerArray::Fault;
    struct Case {
        std::string tail;
        Fault fault;
        std::size_t values;
    };
    const std::size_t count = swmcp::kPackedArrayFrom + 10;
    const Case cases[] = {
        {"", Fault::None, count},
        {",2147483648,1.5", Fault::OutOfRange, count},
        {",1.5,2147483648", Fault::NotInteger, count},
        {",18446744073709551616", Fault::NotInteger, count},
        {",18446744073709551615", Fault::OutOfRange, count},
        {",-2147483648,\"7\"", Fault::NotInteger, count + 1},
        {",1e2", Fault::NotInteger, count},
        {",[1]", Fault::NotInteger, count},
    };
    for (const Case& c : cases) {
        const std::string line =
            R"({"id":1,"method":"selection_set","params":{"ordinals":[ )" + Zeros(count) + c.tail + " ]}}";
        const swmcp::ReadRequest read = swmcp::ReadRequestLine(line);
        ASSERT_TRUE(read.packed.has_value()) << c.tail;
        EXPECT_EQ(read.packed->member, "ordinals");
        EXPECT_EQ(read.packed->fault, c.fault) << c.tail;
        EXPECT_EQ(read.packed->values.size(), c.values) << c.tail;
        EXPECT_EQ(read.request["params"].count("ordinals"), 0u);
    }
    // A short list stays JSON, as the tool has always read it.
    const swmcp::ReadRequest shortList =
        swmcp::ReadRequestLine(R"({"id":1,"method":"selection_set","params":{"ordinals":[1,2]}})");
    EXPECT_FALSE(shortList.packed.has_value());
    EXPECT_EQ(shortList.request["params"]["ordinals"], nlohmann::json({1, 2}));
}

// The envelope's own members within the budget the params have: an id
// that is an array or object, a jsonrpc of any size and a method longer
// than any tool's name are never built; the last member of a name wins.
TEST(RequestReader, BuildsNoEnvelopeMemberPastWhatTheReplyNeeds)
{
    const std::string zeros = "[" + Zeros(3000000) + "]";
    const std::string longText = "\"" + std::string(6000000, 'a') + "\"";
    struct Case {
        std::string line;
        bool idNotScalar;
        bool methodTooLong;
        nlohmann::json request;  // what was built
    };
    const Case cases[] = {
        {R"({"id":)" + zeros + R"(,"method":"app_ping","params":{"a":1}})", true, false, {{"method", "app_ping"}}},
        {R"({"id":{"k":)" + zeros + R"(},"method":"app_ping"})", true, false, {{"method", "app_ping"}}},
        {R"({"id":[1],"id":7,"method":"app_ping"})", false, false, {{"id", 7}, {"method", "app_ping"}}},
        {R"({"id":7,"id":[1],"method":"app_ping"})", true, false, {{"method", "app_ping"}}},
        {R"({"id":1,"jsonrpc":)" + longText + R"(,"method":"app_ping"})", false, false,
         {{"id", 1}, {"method", "app_ping"}}},
        {R"({"id":1,"jsonrpc":)" + zeros + R"(,"method":"app_ping"})", false, false, {{"id", 1}, {"method", "app_ping"}}},
        {R"({"id":1,"method":)" + longText + "}", false, true, {{"id", 1}}},
        {R"({"id":1,"method":")" + std::string(257, 'm') + R"("})", false, true, {{"id", 1}}},
        {R"({"id":1,"method":")" + std::string(256, 'm') + R"("})", false, false,
         {{"id", 1}, {"method", std::string(256, 'm')}}},
        // Not a string: an empty value of its type, which reads as the
        // library's own type error.
        {R"({"id":1,"method":)" + zeros + "}", false, false, {{"id", 1}, {"method", nlohmann::json::array()}}},
        {R"({"id":1,"method":{"a":1}})", false, false, {{"id", 1}, {"method", nlohmann::json::object()}}},
        {R"({"id":1,"method":12})", false, false, {{"id", 1}, {"method", 0}}},
        {R"({"id":1,"method":null})", false, false, {{"id", 1}, {"method", nullptr}}},
    };
    for (const Case& c : cases) {
        const swmcp::ReadRequest read = swmcp::ReadRequestLine(c.line);
        const std::string head = c.line.substr(0, 40);
        ASSERT_EQ(read.status, swmcp::BoundedJsonStatus::Parsed) << head;
        EXPECT_EQ(read.idNotScalar, c.idNotScalar) << head;
        EXPECT_EQ(read.methodTooLong, c.methodTooLong) << head;
        EXPECT_EQ(read.request, c.request) << head;
        if (c.idNotScalar) {
            EXPECT_TRUE(read.idText.empty()) << head;
        }
    }
    EXPECT_TRUE(swmcp::ReadRequestLine(R"({"jsonrpc":"2.0","method":"a"})").jsonrpc20);
    EXPECT_TRUE(swmcp::ReadRequestLine(R"({"jsonrpc":"\u0032.0","method":"a"})").jsonrpc20);
    EXPECT_FALSE(swmcp::ReadRequestLine(R"({"jsonrpc":2.0,"method":"a"})").jsonrpc20);
    EXPECT_FALSE(swmcp::ReadRequestLine(R"({"method":"a"})").jsonrpc20);

    // A string id counts against the budget it shares with params: a
    // long id leaves less room for the members built after it.
    const std::string idText = std::string(9u * 1024u * 1024u, 'i');
    const std::string keys = R"(,"method":"prefs_get","params":{"keys":[)" + Zeros(500000) + "]}}";
    EXPECT_EQ(swmcp::ReadRequestLine(R"({"id":")" + idText + "\"" + keys).oversizedMember, "keys");
    EXPECT_EQ(swmcp::ReadRequestLine(R"({"id":1,"pad":")" + idText + "\"" + keys).oversizedMember, "");
}

TEST(RequestReader, NamesAMemberTooLargeToBuild)
{
    // About 1.1 million numbers: 2.2 MB of text, over 16 MiB built.
    const std::string line = R"({"id":1,"method":"prefs_get","params":{"keys":[)" + Zeros(1100000) + "]}}";
    const swmcp::ReadRequest read = swmcp::ReadRequestLine(line);
    EXPECT_EQ(read.oversizedMember, "keys");
    EXPECT_EQ(read.oversizedValues, 1100001u);
    EXPECT_EQ(swmcp::OversizedArgumentText(read.oversizedMember, read.oversizedValues),
              "Argument keys is too large to read: it holds 1100001 values.");
}

TEST(RequestReader, AnswersBrokenAndDeepLinesAsTheBoundedReading)
{
    const std::string broken = R"({"id":1,"method":"app_ping",)";
    const swmcp::ReadRequest notJson = swmcp::ReadRequestLine(broken);
    EXPECT_EQ(notJson.status, swmcp::BoundedJsonStatus::NotJson);
    EXPECT_EQ(notJson.error, swmcp::ParseBoundedJson(broken).error);

    const std::string deep =
        R"({"id":3,"method":"app_ping","params":)" + std::string(2000, '[') + std::string(2000, ']') + "}";
    const swmcp::ReadRequest tooDeep = swmcp::ReadRequestLine(deep);
    EXPECT_EQ(tooDeep.status, swmcp::BoundedJsonStatus::TooDeep);
    EXPECT_TRUE(tooDeep.isObject);
    EXPECT_EQ(tooDeep.envelope.id, 3);
    EXPECT_EQ(tooDeep.envelope.deepMember, "params");

    const swmcp::ReadRequest array = swmcp::ReadRequestLine("[" + Zeros(3000000) + "]");
    EXPECT_EQ(array.status, swmcp::BoundedJsonStatus::Parsed);
    EXPECT_FALSE(array.isObject);
    EXPECT_TRUE(array.request.is_array());
}

// A line that is no JSON, in the reader and in the bounded reading the
// companion uses alike, is answered with the reason and the byte, never
// with the token it failed in, however long; a deep one too.
TEST(RequestReader, BadLinesAreToldInABoundedMessage)
{
    const std::string digits(4u * 1024u * 1024u, '9');
    const std::string text(4u * 1024u * 1024u, 'a');
    struct Case {
        std::string line;
        std::string says;
    };
    const Case cases[] = {
        {R"({"id":)" + digits + R"(,"method":"app_ping"})", "at byte 6: number out of range"},
        {R"({"id":1,"method":"app_ping","params":{"a":")" + text + "\t\"}}", "control character in a string"},
        {R"({"id":1,"method":"app_ping","params":{"a":")" + text + "\xff\"}}", "ill-formed UTF-8 in a string"},
        {R"({"id":1,"method":"app_ping","params":{"a":)" + digits + "}}", "number out of range"},
        {"{\"id\":1,\"params\":" + std::string(3000, '[') + "\"" + text, "unexpected end of input in a string"},
    };
    for (const Case& c : cases) {
        const swmcp::ReadRequest read = swmcp::ReadRequestLine(c.line);
        ASSERT_EQ(read.status, swmcp::BoundedJsonStatus::NotJson) << c.says;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
        EXPECT_LT(read.error.size(), 300u) << read.error;
        const swmcp::BoundedJson bounded = swmcp::ParseBoundedJson(c.line);
        EXPECT_EQ(bounded.status, swmcp::BoundedJsonStatus::NotJson);
        EXPECT_EQ(bounded.error, read.error);
    }
}

// A long id is copied once from the line and never built: the reply
// writes that text where the id goes, exactly as the client wrote it.
TEST(RequestReader, EchoesALongIdFromItsTextAlone)
{
    const std::string ids[] = {
        "\"" + std::string(swmcp::kBuiltIdBytes, 'i') + "\"",
        "\"" + std::string(3u * 1024u * 1024u, 'i') + "\\u00e9\\\"\"",
        "1." + std::string(swmcp::kBuiltIdBytes * 2, '0') + "1",
    };
    for (const std::string& id : ids) {
        const swmcp::ReadRequest read = swmcp::ReadRequestLine(R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"app_ping"})");
        ASSERT_EQ(read.status, swmcp::BoundedJsonStatus::Parsed);
        EXPECT_EQ(read.idText, id);
        const nlohmann::json& held = read.request["id"];
        EXPECT_EQ(held.is_string(), id[0] == '"');
        if (held.is_string()) {
            EXPECT_EQ(held.get<std::string>().empty(), id.size() > swmcp::kBuiltIdBytes);
        }
        const nlohmann::json reply = swmcp::MakeJsonRpcError(held, -32000, "no");
        const swmcp::ReplyPieces pieces = swmcp::SplitReplyAroundId(reply, read.idText);
        EXPECT_EQ(pieces.head, R"({"error":{"code":-32000,"message":"no"},"id":)");
        EXPECT_EQ(pieces.id, id);
        EXPECT_EQ(pieces.tail, R"(,"jsonrpc":"2.0"})");
        const std::string text = pieces.head + pieces.id + pieces.tail;
        EXPECT_EQ(nlohmann::json::parse(text)["id"], nlohmann::json::parse(id));
    }
}

// A string member is decoded by the reader itself (in one text of its
// final room): whatever the string holds, the value is the library's, and a
// string the library refuses is refused. Named pieces and generated strings.
TEST(RequestReader, StringMembersReadAsTheLibraryReadsThem)
{
    const char* const pieces[] = {
        "a", " ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\\\"", "\\\\", "\\/", "\\b", "\\f",
        "\\n", "\\r", "\\t", "\\u0000", "\\u00e9", "\\uFFFF", "\\ud83d\\ude00", "\\uDBFF\\uDFFF", "\x7f", "<svg/>",
        // What the grammar or UTF-8 refuses.
        "\\ud83d", "\\ude00", "\\ud83dx", "\\x", "\\u12", "\x01", "\t", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80",
        "\xff", "\xe2\x82", "\xc3",
    };
    std::vector<std::string> values = {"", "\\u0041\\u0042", "\xf0\x9f\x98\x80\xc3\xa9"};
    std::mt19937 random(174);
    for (int i = 0; i < 400; ++i) {
        std::string value;
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int j = 0; j < count; ++j)
            value += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        values.push_back(value);
    }
    for (const std::string& value : values) {
        const std::string member = "\"" + value + "\"";
        const std::string line = R"({"id":1,"method":"document_setSvg","params":{"svg":)" + member + "}}";
        const swmcp::ReadRequest read = swmcp::ReadRequestLine(line);
        if (!nlohmann::json::accept(line)) {
            EXPECT_NE(read.status, swmcp::BoundedJsonStatus::Parsed) << line;
            continue;
        }
        ASSERT_EQ(read.status, swmcp::BoundedJsonStatus::Parsed) << line;
        EXPECT_EQ(read.request["params"]["svg"], nlohmann::json::parse(member)) << line;
    }
}

}  // namespace
