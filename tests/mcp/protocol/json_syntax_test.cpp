#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "mcp/protocol/JsonSyntax.h"

namespace {

using swmcp::CheckJsonSyntax;
using swmcp::JsonSyntax;

// The scan agrees with the library on what is JSON, near every rule's edge.
TEST(JsonSyntax, AgreesWithTheLibrary)
{
    const char* const texts[] = {
        "0", "-0", "1.5e-3", "1E+2", "01", "-", "1.", ".5", "1e", "1e+", "+1", "0x1", "1 2", "  7  ", "\xEF\xBB\xBF{}",
        "\xEF\xBB{}", "true", "tru", "truex", "nul", "null ", "\"\"", "\"a\\\"b\"", "\"\\u00e9\"", "\"\\u00G9\"",
        "\"\\ud83d\\ude00\"", "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83dx\"", "\"\\ud83d\\u0041\"", "\"\\x\"", "\"a",
        "\"\x01\"", "\"\x7f\"", "\"\xc3\xa9\"", "\"\xc3\"", "\"\xc0\x80\"", "\"\xe0\x80\x80\"", "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"", "\"\xf0\x9f\x98\x80\"", "\"\xff\"", "[]", "[ ]", "[1,]", "[,1]", "[1 2]", "[[1],[2]]",
        "{}", "{ }", "{\"a\":1}", "{\"a\" : 1 , \"b\":[true,{}]}", "{\"a\"}", "{\"a\":}", "{a:1}", "{\"a\":1,}",
        "{\"a\":1 \"b\":2}", "{1:2}", "[1}", "{\"a\":1]", "", " ", "[", "]", "{\"a\":[1,{\"b\":null}]}x",
        "\x00", "[\"\\/\\b\\f\\n\\r\\t\"]", "/*c*/1", "1e400", "-1e400", "1e-400", "123456789012345678901234567890",
        "NaN", "Infinity",
    };
    for (const char* text : texts) {
        const std::string line(text);
        const JsonSyntax syntax = CheckJsonSyntax(line);
        const bool accepted = nlohmann::json::accept(line);
        if (syntax == JsonSyntax::NumberOutOfRange)
            continue;
        EXPECT_EQ(syntax == JsonSyntax::Valid, accepted) << "[" << line << "]";
    }
    const std::string nul("[\"a\0b\"]", 7);
    EXPECT_EQ(CheckJsonSyntax(nul), JsonSyntax::Invalid);
    // A NUL byte ends the text for the library, where a value may end.
    for (const std::string& text : {std::string("9\0x", 3), std::string("{}\0[", 4), std::string("[1\0]", 4),
                                    std::string("\0", 1), std::string("[\0", 2)})
        EXPECT_EQ(CheckJsonSyntax(text) == JsonSyntax::Valid, nlohmann::json::accept(text)) << text.size();
    EXPECT_EQ(CheckJsonSyntax("1e400"), JsonSyntax::NumberOutOfRange);
    EXPECT_EQ(CheckJsonSyntax(std::string(400, '9')), JsonSyntax::NumberOutOfRange);
}

// Long tokens and deep-enough nesting cost one pass: a 32 MiB string and
// number are checked without being copied.
TEST(JsonSyntax, LongTokens)
{
    const std::string text(32u * 1024u * 1024u, 'a');
    EXPECT_EQ(CheckJsonSyntax("{\"k\":\"" + text + "\"}"), JsonSyntax::Valid);
    EXPECT_EQ(CheckJsonSyntax("{\"k\":\"" + text + "}"), JsonSyntax::Invalid);
    EXPECT_EQ(CheckJsonSyntax("[" + std::string(1000, '[') + std::string(1000, ']') + "]"), JsonSyntax::Valid);
    EXPECT_EQ(CheckJsonSyntax("[" + std::string(1000, '[') + std::string(999, ']') + "]"), JsonSyntax::Invalid);
}

}  // namespace

namespace {

using swmcp::DiagnoseJsonSyntax;
using swmcp::JsonSyntaxMessage;

// Where each rule finds its fault, and why: the offset of the byte at
// fault (of the number, when it is out of range).
TEST(JsonSyntax, TellsWhereAndWhy)
{
    struct Case {
        std::string text;
        std::size_t at;
        const char* reason;
    };
    const Case cases[] = {
        {"", 0, "unexpected end of input, a value expected"},
        {"[1,", 3, "unexpected end of input, a value expected"},
        {"{\"a\":1 \"b\":2}", 7, "',' or '}' expected"},
        {"[1 2]", 3, "',' or ']' expected"},
        {"{\"a\"}", 4, "':' expected"},
        {"{a:1}", 1, "a member name expected"},
        {"{\"a\":1,}", 7, "a member name expected"},
        {"1 2", 2, "text after the value"},
        {"[tru]", 4, "invalid literal"},
        {"nul", 3, "unexpected end of input in a literal"},
        {"-x", 1, "a digit expected"},
        {"1.", 2, "a digit expected after '.'"},
        {"1e+", 3, "a digit expected in the exponent"},
        {"+1", 0, "unexpected character, a value expected"},
        {"\"ab", 3, "unexpected end of input in a string"},
        {"[\"a\tb\"]", 3, "control character in a string"},
        {"[\"a\xff\"]", 3, "ill-formed UTF-8 in a string"},
        {"[\"a\xc3\"]", 3, "ill-formed UTF-8 in a string"},
        {"\"\\x\"", 1, "invalid escape in a string"},
        {"\"\\u00G9\"", 1, "invalid \\u escape in a string"},
        {"\"ab\\ude00\"", 3, "unpaired surrogate escape in a string"},
        {"[0,1e400]", 3, "number out of range"},
        {"{\"id\":-1e999,\"x\":[}", 6, "number out of range"},
    };
    for (const Case& c : cases) {
        const swmcp::JsonSyntaxFault fault = DiagnoseJsonSyntax(c.text);
        EXPECT_NE(fault.syntax, JsonSyntax::Valid) << c.text;
        EXPECT_EQ(fault.at, c.at) << c.text;
        EXPECT_STREQ(fault.reason, c.reason) << c.text;
        const std::string message = JsonSyntaxMessage(c.text, fault);
        EXPECT_NE(message.find("at byte " + std::to_string(c.at) + ": " + c.reason), std::string::npos) << message;
    }
    // What is quoted reads as text: control bytes and broken UTF-8 by
    // their values, whole characters as they are.
    const std::string text = "[\"\xc3\xa9t\xc3\xa9\xff\"]";
    EXPECT_EQ(JsonSyntaxMessage(text, DiagnoseJsonSyntax(text)),
              "Parse error at byte 7: ill-formed UTF-8 in a string; read '\"\xc3\xa9t\xc3\xa9\\xFF'.");
    EXPECT_EQ(JsonSyntaxMessage("[\"\t", DiagnoseJsonSyntax("[\"\t")),
              "Parse error at byte 2: control character in a string; read '\"\\x09'.");
}

// However long the failing token, the message quotes its last 64 bytes at
// most, and says how long it was; so do generated lines of every kind of
// fault at every length around the bound.
TEST(JsonSyntax, MessagesStayBoundedWhateverTheToken)
{
    const std::string big(8u * 1024u * 1024u, '9');
    const std::string letters(8u * 1024u * 1024u, 'a');
    const std::string lines[] = {
        "{\"id\":" + big + "}",
        "{\"id\":1,\"params\":{\"a\":\"" + letters + "\t\"}}",
        "{\"id\":1,\"params\":{\"a\":\"" + letters + "\xff\"}}",
        "{\"id\":1,\"params\":[" + big + "]}",
        "{\"id\":1,\"params\":\"" + letters,
    };
    for (const std::string& line : lines) {
        const swmcp::JsonSyntaxFault fault = DiagnoseJsonSyntax(line);
        ASSERT_NE(fault.syntax, JsonSyntax::Valid);
        const std::string message = JsonSyntaxMessage(line, fault);
        EXPECT_LT(message.size(), 300u) << message;
        EXPECT_NE(message.find("(the last 64 of its "), std::string::npos) << message;
    }
    const char* const kinds[] = {"\t", "\xff", "\\q", "\x01"};
    for (std::size_t length = 55; length < 75; ++length) {
        for (const char* kind : kinds) {
            const std::string line = "[\"" + std::string(length, 'x') + kind + "\"]";
            const swmcp::JsonSyntaxFault fault = DiagnoseJsonSyntax(line);
            ASSERT_EQ(fault.syntax, JsonSyntax::Invalid) << line;
            EXPECT_EQ(fault.at, 2 + length) << line;
            const std::string message = JsonSyntaxMessage(line, fault);
            const std::size_t open = message.find("read '");
            ASSERT_NE(open, std::string::npos) << message;
            const std::size_t close = message.find('\'', open + 6);
            const std::string quoted = message.substr(open + 6, close - open - 6);
            // The quote ends at the faulty byte, shown by its value.
            const bool cut = length + 2 > swmcp::kQuotedTokenBytes;
            EXPECT_EQ(quoted.rfind("\xe2\x80\xa6", 0) == 0, cut) << message;
            EXPECT_LE(quoted.size(), swmcp::kQuotedTokenBytes + 3 * 3 + 3) << message;
            EXPECT_TRUE(nlohmann::json::accept(nlohmann::json(message).dump())) << message;
        }
    }
}

}  // namespace
