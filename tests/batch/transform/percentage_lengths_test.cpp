/*
 * Checks that sw::MaterializePercentageLengths turns percentage lengths in SVG text into plain
 * numbers. Doc wraps a body in a root element, Materialize runs the conversion, and the tests
 * search the returned text for the expected attributes. The cases cover text that must come back
 * unchanged, lengths measured against the enclosing viewBox, a group style inherited by children,
 * and input that must be refused with a given message.
 */
#include <gtest/gtest.h>

#include <string>

#include "batch/transform/PercentageLengths.h"

namespace {

struct Materialized {
    bool ok = false;
    std::string result;
    std::string message;
};

Materialized Materialize(const std::string& text)
{
    Materialized m;
    m.ok = sw::MaterializePercentageLengths(text, m.result, m.message);
    return m;
}

std::string Doc(const std::string& body, const char* viewBox = "0 0 24 24")
{
    return std::string(R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox=")x") + viewBox + "\">" + body + "</svg>";
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST(PercentageLengths, SourcesWithNothingToResolveComeBackAsGiven)
{
    // The last entry needs its std::string wrapper because the braced list deduces a single
    // element type. It is malformed markup, yet succeeds because it holds no percent sign.
    for (const std::string& text :
         {Doc("<rect width=\"5\" height=\"5\"/>"), Doc("<!-- 50% --><rect width=\"5\" height=\"5\" opacity=\"50%\"/>"),
          Doc("<metadata><rect width=\"50%\" height=\"5\"/></metadata>"), std::string("no percent at all <")}) {
        const Materialized m = Materialize(text);
        EXPECT_TRUE(m.ok) << text << m.message;
        EXPECT_EQ(m.result, text);
    }
}

TEST(PercentageLengths, ResolvedAgainstTheNearestViewport)
{
    const Materialized m = Materialize(Doc(R"x(<rect width="50%" height="25%" stroke-width="10%" x="-50%"/>)x"
                                           R"x(<svg viewBox="0 0 10 10" width="5" height="5"><circle r="10%" cx="50%"/></svg>)x"));
    ASSERT_TRUE(m.ok) << m.message;
    EXPECT_TRUE(Contains(m.result, R"x(width="12")x")) << m.result;
    EXPECT_TRUE(Contains(m.result, R"x(height="6")x"));
    EXPECT_TRUE(Contains(m.result, R"x(x="-12")x"));
    // A stroke width belongs to neither axis, so its base is sqrt((w*w + h*h) / 2), here 24; 10%
    // is 2.4, written with 17 significant digits.
    EXPECT_TRUE(Contains(m.result, R"x(stroke-width="2.3999999999999999")x"));
    // The nested viewBox of 10 is the base, not the width of 5, which would give 2.5 here.
    EXPECT_TRUE(Contains(m.result, R"x(cx="5")x"));
    EXPECT_TRUE(Contains(m.result, R"x(r="1")x"));
}

TEST(PercentageLengths, GroupStyleDeclarationsMoveToAttributes)
{
    const Materialized m = Materialize(Doc(R"x(<g style="opacity:.5;stroke-width:10%"><path d="M0 0h4"/>)x"
                                           R"x(<path d="M0 0h4" stroke-width="3"/></g>)x", "0 0 10 10"));
    ASSERT_TRUE(m.ok) << m.message;
    EXPECT_TRUE(Contains(m.result, R"x(<g style="opacity:.5;" stroke-width="1")x")) << m.result;
    // The path without its own width receives the group's number, 10% of 10.
    EXPECT_TRUE(Contains(m.result, R"x(<path d="M0 0h4" stroke-width="1"/>)x")) << m.result;
    EXPECT_TRUE(Contains(m.result, R"x(<path d="M0 0h4" stroke-width="3"/>)x")) << m.result;
}

TEST(PercentageLengths, Refusals)
{
    // The numeric case asks for 1e20% of 1e30, which is 1e48: a double holds it, but a float ends
    // near 3.4e38.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {R"x(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect width="50%" height="5"/></svg>)x",
         "Percentage lengths require a finite positive logical SVG viewport."},
        {Doc(R"x(<rect width="5" height="5"/><svg width="5" height="5"><rect width="1" height="1" opacity="5%"/></svg>)x"),
         "Percentage lengths require a finite positive logical SVG viewport."},
        {Doc(R"x(<rect width="5px%" height="5"/>)x"), "An SVG percentage length has no finite logical viewport."},
        {Doc(R"x(<rect width="1e20%" height="5"/>)x", "0 0 1e30 1e30"), "A materialized SVG percentage length exceeds the numeric range."},
        {Doc(R"x(<rect width="5" height="5"/>)x") + "<!-- % --><", ""},
    };
    for (const auto& c : cases) {
        const Materialized m = Materialize(c.text);
        EXPECT_FALSE(m.ok) << c.text;
        // An empty expected message checks the refusal alone.
        if (*c.message) {
            EXPECT_EQ(m.message, c.message) << c.text;
        }
    }
    // One byte more than 2^24, filled with percent signs so that the text cannot pass as having
    // nothing to resolve.
    const Materialized big = Materialize(std::string(16777217, '%'));
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.message, "SVG exceeds the bounded percentage materialization size.");
}

}  // namespace
