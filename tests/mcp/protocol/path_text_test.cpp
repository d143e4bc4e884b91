#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/PathText.h"

namespace {

using swmcp::PathTextForReply;
using swmcp::UnescapePathText;

// A path that is UTF-8 is written as it is; any other is escaped, its
// marker too, so that two names never share one text.
TEST(PathText, EscapesWhatIsNotUtf8AndItsOwnMarker)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"/home/a/b.svg", "/home/a/b.svg"},
        {"/home/a/\xef\xbf\xbd.svg", "/home/a/\xef\xbf\xbd.svg"},
        {"/home/a/50%.svg", "/home/a/50%.svg"},
        {"/home/a/\xff.svg", "bytes:/home/a/%FF.svg"},
        {"/home/a/\xff%41.svg", "bytes:/home/a/%FF%2541.svg"},
        {"/h/\xc3\xa9\xc3/\xe2\x82", "bytes:/h/\xc3\xa9%C3/%E2%82"},
        {"/h/\xed\xa0\x80", "bytes:/h/%ED%A0%80"},
        {"bytes:/x", "bytes:bytes:/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathTextForReply(c.bytes), c.text);
        const bool escaped = c.text != c.bytes;
        EXPECT_EQ(swmcp::PathNeedsEscape(c.bytes), escaped);
        if (escaped) {
            EXPECT_EQ(UnescapePathText(c.text), c.bytes);
        }
    }
    // Text that is no escaped path is left to the tool as it stands.
    for (const char* text : {"/home/a/%FF.svg", "bytes:/a/%F", "bytes:/a/%G0", "bytes:/a/%"})
        EXPECT_FALSE(UnescapePathText(text).has_value()) << text;
}

// Any bytes come back from their reply text; two different names never
// give one text; and the text is always UTF-8 a reply can carry.
TEST(PathText, EveryNameRoundTripsAndStaysDistinct)
{
    std::mt19937 random(29140);
    const char alphabet[] = {'/', 'a', '%', '\xff', '\xc3', '\xa9', '\xef', '\xbf', '\xbd', '\x80', 'b', ':'};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = "/";
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            bytes += alphabet[random() % sizeof(alphabet)];
        const std::string text = PathTextForReply(bytes);
        EXPECT_NO_THROW((void)nlohmann::json(text).dump()) << text;
        const std::optional<std::string> back = UnescapePathText(text);
        EXPECT_EQ(back.value_or(text), bytes) << text;
        EXPECT_EQ(back.has_value(), swmcp::PathNeedsEscape(bytes)) << text;
    }
}

// Every stray byte and every character from U+100000 to U+1000FF, in one
// folder: each name has a reply text of its own that gives its bytes back,
// the stray byte escaped and the real character written as it is.
TEST(PathText, StrayBytesAndPlaneCharactersAreTwoNames)
{
    std::map<std::string, std::string> texts;
    for (unsigned value = 0; value <= 0xFF; ++value) {
        const std::uint32_t code = 0x100000u + value;
        const std::string character = {static_cast<char>(0xF0 | (code >> 18)),
                                       static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
                                       static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                                       static_cast<char>(0x80 | (code & 0x3F))};
        std::vector<std::string> names = {"/d/bad" + character + ".svg"};
        if (value >= 0x80)
            names.push_back("/d/bad" + std::string(1, static_cast<char>(value)) + ".svg");
        for (const std::string& name : names) {
            const std::string text = PathTextForReply(name);
            EXPECT_NO_THROW((void)nlohmann::json(text).dump()) << text;
            EXPECT_EQ(UnescapePathText(text).value_or(text), name) << text;
            const auto [at, fresh] = texts.emplace(text, name);
            EXPECT_TRUE(fresh) << "one text for " << name << " and " << at->second;
        }
        EXPECT_EQ(PathTextForReply(names[0]), names[0]);
    }
}

// Path arguments of every tool are unescaped where they are, and nothing
// else is: other members, and text that only looks escaped elsewhere.
TEST(PathText, UnescapesTheToolsPathArgumentsOnly)
{
    nlohmann::json arguments = {
        {"path", "bytes:/a/%FF.svg"},
        {"paths", {"bytes:/a/%FF.svg", "/a/plain.svg", 7}},
        {"output_folder", "bytes:/out/%E9"},
        {"name", "bytes:/a/%FF.svg"},
        {"overlays", {{{"path", "bytes:/o/%FF.svg"}, {"suffix", "bytes:%FF"}}}},
        {"target", {{"path", "bytes:/t/%FF"}}},
        {"destination", "bytes:/d/%G"},
    };
    swmcp::UnescapePathArguments(arguments);
    EXPECT_EQ(arguments["path"], "/a/\xff.svg");
    EXPECT_EQ(arguments["paths"], nlohmann::json({"/a/\xff.svg", "/a/plain.svg", 7}));
    EXPECT_EQ(arguments["output_folder"], "/out/\xe9");
    EXPECT_EQ(arguments["name"], "bytes:/a/%FF.svg");
    EXPECT_EQ(arguments["overlays"][0]["path"], "/o/\xff.svg");
    EXPECT_EQ(arguments["overlays"][0]["suffix"], "bytes:%FF");
    EXPECT_EQ(arguments["target"]["path"], "/t/\xff");
    EXPECT_EQ(arguments["destination"], "bytes:/d/%G");
}

}  // namespace

namespace {

// A NUL in any path member, at any depth and in any list, is found by its
// member's name; elsewhere it is left to the tool.
TEST(PathText, FindsTheFirstPathHoldingNul)
{
    const std::string nul("a.svg\0.png", 10);
    const struct {
        nlohmann::json arguments;
        std::string member;
    } cases[] = {
        {{{"path", nul}}, "path"},
        {{{"paths", {"/a.svg", nul}}}, "paths"},
        {{{"overlays", {{{"path", nul}}}}}, "path"},
        {{{"output_folder", nul}, {"name", nul}}, "output_folder"},
        {{{"name", nul}, {"svg", nul}}, ""},
        {{{"path", "/a.svg"}, {"paths", {"/b.svg", 7}}}, ""},
        {nlohmann::json::array({{{"path", nul}}}), "path"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swmcp::FindPathArgumentWithNul(c.arguments), c.member) << c.arguments.dump();
}

// A refusal quoting a long path argument quotes its first 4,096 bytes (never
// half a character) and says it was cut; short texts and other texts stay.
TEST(PathText, LongQuotedPathsAreCut)
{
    for (const std::string& piece : {std::string("a"), std::string("\xc3\xa9"), std::string("\xf0\x9f\x98\x80")}) {
        std::string path = "/";
        while (path.size() < 200000)
            path += piece;
        const nlohmann::json arguments = {{"paths", {path}}};
        nlohmann::json reply = swmcp::MakeJsonRpcRejection(1, -32000, "x", "Cannot read " + path + ": gone.");
        swmcp::CutQuotedPathArgumentsInReply(reply, arguments);
        const std::string message = reply["error"]["message"];
        EXPECT_LT(message.size(), 4200u);
        EXPECT_NE(message.find("bytes)"), std::string::npos) << message.substr(4000);
        EXPECT_EQ(message.substr(0, 13), "Cannot read /");
        EXPECT_NO_THROW((void)reply.dump()) << "cut on a character's boundary";
        EXPECT_EQ(reply["error"]["data"]["diagnostics"][0]["message"], message);
    }
    EXPECT_EQ(swmcp::CutQuotedPathArguments("short", {{"path", std::string(5000, 'a')}}), "short");
}

}  // namespace
