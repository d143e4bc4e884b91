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
