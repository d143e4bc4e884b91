// What the Shared Resources dialog accepts: stop positions, stop colours and
// the value of one style property, and how a style's declarations are put
// together again after some rows changed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sprite_ui_wx_app.h"
#include "sprites/ui/SharedResourcesDialog.h"
#include "styles/embedded/EmbeddedCss.h"

namespace {

TEST(SharedResourceInput, StopOffsetsAreFractionsOrPercentages)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"50%", true},   {"0.5", true},  {" 1 ", true},  {"-0", true},    {"0", true},      {"100%", true},
        {"101%", false}, {"-1", false},  {"1.5", false}, {"0.5em", false}, {"", false},     {"%", false},
        {"nan", false},  {"inf", false}, {"0,5", false}, {"1e0", true},    {"50 %", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::IsValidStopOffset(wxString::FromUTF8(c.text)), c.valid) << "'" << c.text << "'";
}

TEST(SharedResourceInput, StopColoursAreCheckedOnlyWhenChanged)
{
    const struct {
        const char* text;
        const char* initial;
        bool accepted;
    } cases[] = {
        {"currentColor", "#ffffff", true},
        {"currentcolor", "#ffffff", false},
        {"#2288CC", "#ffffff", true},
        {"red", "#ffffff", true},
        {"not a colour", "#ffffff", false},
        // Untouched text is the sprite's own and passes as it is.
        {"not a colour", "not a colour", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::IsAcceptedStopColour(c.text, c.initial), c.accepted) << c.text;
}

TEST(SharedResourceInput, AStyleValueIsOneDeclarationOfItsProperty)
{
    std::string parsed;
    EXPECT_TRUE(sw::ReadSharedStyleValue("fill", "#2288cc", parsed));
    EXPECT_EQ(parsed, "#2288cc");
    EXPECT_FALSE(sw::ReadSharedStyleValue("fill", "red; stroke: blue", parsed));
    EXPECT_FALSE(sw::ReadSharedStyleValue("fill", "red !important", parsed));
    EXPECT_FALSE(sw::ReadSharedStyleValue("fill", "", parsed));
}

TEST(SharedResourceInput, MergingKeepsTheOrderDropsEmptiedAndAppendsNew)
{
    std::vector<swsvgstyles::Declaration> declared;
    swsvgstyles::Diagnostic diagnostic;
    ASSERT_TRUE(swsvgstyles::ParseDeclarations("fill: red; stroke: blue", declared, diagnostic));
    const auto format = [](std::vector<std::pair<std::string, std::string>> pairs) {
        std::vector<swsvgstyles::Declaration> out;
        for (auto& [name, value] : pairs) {
            swsvgstyles::Declaration declaration;
            declaration.name = name;
            declaration.value = value;
            out.push_back(declaration);
        }
        return swsvgstyles::FormatDeclarations(out);
    };
    // Stroke emptied: fill alone stays.
    EXPECT_EQ(sw::MergeSharedStyle(declared, {{"fill", "red"}, {"stroke", ""}, {"opacity", ""}}),
              format({{"fill", "red"}}));
    // Opacity filled in: after what was declared, fill's new value in place.
    EXPECT_EQ(sw::MergeSharedStyle(declared, {{"fill", "green"}, {"stroke", "blue"}, {"opacity", "0.5"}}),
              format({{"fill", "green"}, {"stroke", "blue"}, {"opacity", "0.5"}}));
}

}  // namespace
