// What a typed zoom means, and the factor the zoom commands apply.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "editor/canvas/ZoomSteps.h"
#include "editor/canvas/ZoomText.h"

namespace {

using Kind = sw::ZoomTextMeaning::Kind;

// Each row runs through ParseZoomText by itself. A bare number counts as a percentage, so "250"
// and "250%" both give the factor 2.5. The parser sets no upper bound at the largest step:
// "300000%" gives 3000, although ClampZoomFactor stops at 2000.
TEST(ZoomTextTest, SpellingsOfOneZoom)
{
    const struct {
        const char* text;
        Kind kind;
        double factor;
    } cases[] = {
        {"250%", Kind::Factor, 2.5},
        {"250", Kind::Factor, 2.5},
        {" 250 % ", Kind::Factor, 2.5},
        {"250,0", Kind::Factor, 2.5},
        {"1:1", Kind::Factor, 1},
        {"Actual", Kind::Factor, 1},
        {"100", Kind::Factor, 1},
        {"5%", Kind::Factor, 0.05},
        {"300000%", Kind::Factor, 3000},
        {"Fit-Canvas", Kind::FitCanvas, 0},
        {"fit_canvas", Kind::FitCanvas, 0},
        {"FIT   CANVAS", Kind::FitCanvas, 0},
        {"Fit Canvas", Kind::FitCanvas, 0},
        {"0", Kind::Invalid, 0},
        {"-5", Kind::Invalid, 0},
        {"abc", Kind::Invalid, 0},
        {"", Kind::Invalid, 0},
        {"   ", Kind::Invalid, 0},
        {"%", Kind::Invalid, 0},
        {"1e999", Kind::Invalid, 0},
        {"inf", Kind::Invalid, 0},
        {"nan", Kind::Invalid, 0},
        {"12abc", Kind::Invalid, 0},
        {"fitcanvas", Kind::Invalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const sw::ZoomTextMeaning meaning = sw::ParseZoomText(c.text);
        EXPECT_EQ(meaning.kind, c.kind);
        // The 0 in the FitCanvas and Invalid rows only fills the column and is never compared.
        if (c.kind == Kind::Factor) {
            EXPECT_DOUBLE_EQ(meaning.factor, c.factor);
        }
    }
}

// Parsing and applying are separate: a typed 5% is read as 0.05, and ClampZoomFactor then raises
// it to 1.
TEST(ZoomTextTest, AppliedFactorsStayWithinTheSteps)
{
    EXPECT_EQ(sw::ClampZoomFactor(0.05f), 1.f);
    EXPECT_EQ(sw::ClampZoomFactor(0.5f), 1.f);
    EXPECT_EQ(sw::ClampZoomFactor(3000.f), 2000.f);
    EXPECT_EQ(sw::ClampZoomFactor(2.5f), 2.5f);
    // NaN and infinity both fall back to 1, so infinity does not end at the upper limit of 2000.
    EXPECT_EQ(sw::ClampZoomFactor(std::numeric_limits<float>::quiet_NaN()), 1.f);
    EXPECT_EQ(sw::ClampZoomFactor(std::numeric_limits<float>::infinity()), 1.f);
    // The nearer step wins; on equal distance the lower one.
    EXPECT_EQ(sw::ZoomSteps()[static_cast<std::size_t>(sw::NearestZoomStep(2.6f))], 3.f);
    // NearestZoomStep returns an index into ZoomSteps(), not a factor. 2.5 is exact in a float and
    // lies 0.5 from both 2 and 3, so this is a true tie.
    EXPECT_EQ(sw::ZoomSteps()[static_cast<std::size_t>(sw::NearestZoomStep(2.5f))], 2.f);
}

TEST(ZoomTextTest, PercentTexts)
{
    EXPECT_EQ(sw::FormatZoomPercent(2.5f), wxS("250%"));
    EXPECT_EQ(sw::FormatZoomPercent(1.f), wxS("100%"));
}

}  // namespace
