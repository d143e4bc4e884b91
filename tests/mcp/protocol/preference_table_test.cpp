/*
 * Checks the table of known preferences and the rules applied to values meant for it. The first
 * test finds a row by its key with FindPref, then gives that row and a JSON value to
 * CheckPrefValue. The second passes whole params objects to AreSpriteSafePrefsKeys, which judges
 * keys, values and the object's shape together.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp/protocol/PreferenceTable.h"

namespace {

using nlohmann::json;

TEST(PreferenceTable, TypesRangesAndMessages)
{
    ASSERT_EQ(swmcp::GetPrefsTable().size(), 22u);
    EXPECT_EQ(swmcp::FindPref("options/DefaultDocWidth"), nullptr);
    // The ends of a range belong to it: 4 and 4096 pass for the width, 3 and 4097 do not. Types
    // are strict, so 32.5 is refused rather than cut to 32, and a boolean row takes the number 1
    // but not 2 or 3.
    struct Case {
        const char* key;
        json value;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {"Options/DefaultDocWidth", 4, nullptr},
        {"Options/DefaultDocWidth", 4096, nullptr},
        {"Options/DefaultDocWidth", 3, "Options/DefaultDocWidth out of range."},
        {"Options/DefaultDocWidth", 4097, "Options/DefaultDocWidth out of range."},
        {"Options/DefaultDocWidth", 32.5, "Options/DefaultDocWidth must be integer."},
        {"Options/DefaultDocWidth", true, "Options/DefaultDocWidth must be integer."},
        {"Options/DefaultDocWidth", json(18446744073709551615ull), "Options/DefaultDocWidth out of range."},
        {"UI/PreviewPanelScalePercent", 50, nullptr},
        {"UI/PreviewPanelScalePercent", 1001, "UI/PreviewPanelScalePercent out of range."},
        {"Options/SvgCodeIndentSpaces", 0, "Options/SvgCodeIndentSpaces out of range."},
        {"Options/DecimalPrecision", -1, "Options/DecimalPrecision out of range."},
        {"Options/DrawCheckerBoard", 1, nullptr},
        {"Options/DrawCheckerBoard", 2, "Options/DrawCheckerBoard must be boolean."},
        {"Options/DrawCheckerBoard", "true", "Options/DrawCheckerBoard must be boolean."},
        {"UI/PreviewPanelPixelMode", 3, "UI/PreviewPanelPixelMode must be boolean (or 0/1)."},
    };
    for (const Case& c : cases) {
        const swmcp::PrefRow* row = swmcp::FindPref(c.key);
        // Has to end the test on a null row, since the next call dereferences it.
        ASSERT_NE(row, nullptr) << c.key;
        swmcp::PrefValue checked;
        std::string message;
        const bool accepted = swmcp::CheckPrefValue(*row, c.value, checked, message);
        EXPECT_EQ(accepted, c.refusal == nullptr) << c.key << " " << c.value;
        if (c.refusal) {
            EXPECT_EQ(message, c.refusal) << c.key << " " << c.value;
        }
    }
}

TEST(PreferenceTable, SpriteSafeParameters)
{
    EXPECT_EQ(swmcp::GetSpriteSafePrefsKeys().size(), 4u);
    EXPECT_TRUE(swmcp::AreSpriteSafePrefsKeys(json{{"values", {{"Options/SvgCodeIndent", true}}}}));
    EXPECT_TRUE(swmcp::AreSpriteSafePrefsKeys(json{{"values", {{"Options/DecimalPrecision", 5}}}}));
    EXPECT_FALSE(swmcp::AreSpriteSafePrefsKeys(json{{"values", {{"Options/DrawGridInBack", true}}}}));
    // The value counts as well as the key: the same key passes with 5 and fails with 6.
    EXPECT_FALSE(swmcp::AreSpriteSafePrefsKeys(json{{"values", {{"Options/DecimalPrecision", 6}}}}));
    EXPECT_FALSE(
        swmcp::AreSpriteSafePrefsKeys(json{{"values", {{"Options/SvgCodeIndent", true}}}, {"extra", 1}}));
    // An empty values object is refused too, so at least one key has to be given.
    EXPECT_FALSE(swmcp::AreSpriteSafePrefsKeys(json{{"values", json::object()}}));
}

}  // namespace
