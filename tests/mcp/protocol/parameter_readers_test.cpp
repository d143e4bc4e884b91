/*
 * Checks how one typed value is read from JSON params. The first test pins what is left to the
 * JSON library, its error texts included, and compares those texts through FailureText. The second
 * runs a table of numbers through 32-bit reads and expects ArgumentRangeError for those that do
 * not fit.
 */
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp/protocol/ParameterReaders.h"

namespace {

using nlohmann::json;

// Reads the key as a double and returns the text of what was thrown. A read that succeeds gives an
// empty text, which matches no expected message.
std::string FailureText(const json& params, const char* key)
{
    try {
        (void)swmcp::ReadArgument<double>(params, key, 1.0);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

TEST(ParameterReaders, LibraryConversionsAndTexts)
{
    EXPECT_EQ(swmcp::ReadArgument<double>(json{{"scale", 2}}, "scale", 1.0), 2.0);
    EXPECT_EQ(swmcp::ReadArgument<double>(json::object(), "scale", 1.0), 1.0);
    EXPECT_EQ(FailureText(json{{"scale", true}}, "scale"),
              "[json.exception.type_error.302] type must be number, but is boolean");
    EXPECT_EQ(FailureText(json{{"scale", "2"}}, "scale"),
              "[json.exception.type_error.302] type must be number, but is string");
    EXPECT_EQ(FailureText(json::array({1}), "scale"),
              "[json.exception.type_error.306] cannot use value() with array");
    EXPECT_THROW(swmcp::ReadArgument<bool>(json{{"force", 1}}, "force", false), json::type_error);
    // A boolean reads as 1 for int32_t, though double refuses it above and bool refuses the number
    // 1.
    EXPECT_EQ(swmcp::ReadArgument<std::int32_t>(json{{"width", true}}, "width", 0), 1);
    EXPECT_EQ(swmcp::ReadArgument<std::string>(json::object(), "mode", "plan"), "plan");
    EXPECT_THROW(swmcp::ReadArgument<std::int32_t>(json::array(), "width", 0), json::type_error);
    EXPECT_TRUE(swmcp::ReadParams(json{{"method", "x"}}).is_object());
}

TEST(ParameterReaders, IntegersMustFitTheirTarget)
{
    // Fractions are cut toward zero, so 32.9 fits as 32. Both ends belong to the range:
    // -2147483648 fits, 2147483648 is one too many. Where fits is false, expected is not read.
    struct Case {
        json value;
        bool fits;
        std::int64_t expected;
    } cases[] = {
        {32.9, true, 32},
        {-0.5, true, 0},
        {1e300, false, 0},
        {-1e300, false, 0},
        {json(std::numeric_limits<double>::quiet_NaN()), false, 0},
        {json(std::uint64_t{5000000000}), false, 0},
        {json(std::int64_t{-2147483648}), true, -2147483648},
        {json(std::int64_t{2147483648}), false, 0},
    };
    for (const Case& c : cases) {
        const json params{{"width", c.value}};
        if (c.fits) {
            EXPECT_EQ(swmcp::ReadArgument<std::int32_t>(params, "width", 0), c.expected) << c.value;
        } else {
            try {
                (void)swmcp::ReadArgument<std::int32_t>(params, "width", 0);
                ADD_FAILURE() << c.value << " was accepted";
            } catch (const swmcp::ArgumentRangeError& error) {
                EXPECT_STREQ(error.what(), "width is out of range.");
            }
        }
    }
    // A plain cast would wrap -1 to 4294967295, which is the largest value the type holds and is
    // accepted below.
    EXPECT_THROW(swmcp::ReadArgument<std::uint32_t>(json{{"height", -1}}, "height", 32u), swmcp::ArgumentRangeError);
    EXPECT_EQ(swmcp::ReadArgument<std::uint32_t>(json{{"height", 4294967295.0}}, "height", 32u), 4294967295u);
}

}  // namespace
