/*
 * Feeds the numeric checks texts on both sides of the float limit, from single attribute values
 * through style declarations to whole XML trees and finished vector output. Tables pair each input
 * with its verdict or exact message, so a reworded message fails here too. The attribute and tree
 * checks answer with a bool, while the output check answers by throwing SvgNumericError.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "svg/validation/NumericChecks.h"
#include "svg/writer/SvgNumericError.h"

using namespace swsvg;

namespace {

TEST(NumericChecks, FiniteNumbersInAttributeText)
{
    // The limit is the largest float, about 3.4028e38: 39 digits starting 1234 make 1.2e38 and
    // pass, 40 make 1.2e39 and fail. Numbers too small for a float pass, as does an exponent
    // without digits. A second dot or a minus starts a new number, so "1e2.5e40" is 1e2 followed
    // by .5e40 and fails. The words inf, nan and #ind fail in any letter case, even inside
    // "xinfx".
    const struct {
        const char* value;
        bool ok;
    } cases[] = {
        {"3.4028234663852886e38", true},
        {"3.5e38", false},
        {"-3.5e38", false},
        {"1e-50", true},
        {"1e", true},
        {"1e+", true},
        {"e5", true},
        {"NaN", false},
        {"-Inf", false},
        {"1.#IND", false},
        {"12px", true},
        {"rotate(45 10 10)", true},
        {"1e3px", true},
        {"1e39", false},
        {"Infinity", false},
        {"M0 0L1e400 2", false},
        {"M0 0L3.5E38 2", false},
        {"M0 0L1 2 nAn", false},
        {"1.#ind", false},
        {"", true},
        // Where one number ends and the next begins, and when a value is read.
        {"12345678901234567890", true},
        {"123456789012345678901234567890123456789", true},
        {"1000000000000000000000000000000000000000", false},
        {"-.5e40", false},
        {"5.e40", false},
        {"+-1e40", false},
        {".e40", true},
        {"1e+40", false},
        {"1E-400", true},
        {"1e2.5e40", false},
        {"1-3.5e39", false},
        {"M0,0L10,20 30.5,4.25z", true},
        {"xinfx", false},
        {"iNF", false},
        {"#InD", false},
        {"1nan", false},
        {"na", true},
        {"in", true},
        {"#in", true},
        {"i", true},
        // Long runs of number characters made of short numbers, and long
        // numbers inside path data.
        {"1.2.3.4.5.6.7.8.9.0.1.2.3", true},
        {"M1-2-3-4-5-6-7-8-9-1-2-3-4-5L0 0", true},
        {"M0 0L-123456789012345678901234567890123456789 1", true},
        {"M0 0L-1234567890123456789012345678901234567890 1", false},
        {"M0 0L1.234567890123456789012345678901234567890123e2 1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swsvg::HasOnlyFiniteNumbers(c.value), c.ok) << c.value;
        EXPECT_EQ(swsvg::HasOnlyFiniteNumbersUtf8(c.value), c.ok) << c.value;
        // Long texts are looked at many bytes at a time: the verdict is the
        // same wherever in one the value stands.
        for (std::size_t at = 0; at <= 40; ++at) {
            // The blanks before and after add up to 40, so the length stays the same while the
            // value moves through 41 offsets.
            const std::string text = std::string(at, ' ') + c.value + std::string(40 - at, ' ');
            EXPECT_EQ(swsvg::HasOnlyFiniteNumbersUtf8(text), c.ok) << '"' << text << '"';
        }
    }
    // Attribute names are compared with their letter case.
    EXPECT_TRUE(swsvg::IsNumericAttribute("viewBox"));
    EXPECT_FALSE(swsvg::IsNumericAttribute("viewbox"));
}

TEST(NumericChecks, StyleDeclarations)
{
    wxString message;
    // The property is recognised despite its capitals and the blank before the colon, and the
    // message names it in lower case.
    EXPECT_FALSE(swsvg::CheckStyleNumbers("fill:red; Stroke-Width : 1e40", &message));
    EXPECT_EQ(message, "SVG contains a non-finite or out-of-range number in style property stroke-width.");
    // Numbers inside var() and url() do not count, not even 1e99.
    EXPECT_TRUE(swsvg::CheckStyleNumbers("stroke-width: var(--w, 1e99); fill: url(#a1e99)"));
    // The colon of a selector must not hide the declaration within the braces.
    EXPECT_FALSE(swsvg::CheckStyleNumbers("a:hover { stroke-width: 1e40 }"));
    EXPECT_TRUE(swsvg::CheckStyleNumbers("/* stroke-width: 1e40 */ font-family: 'x;1e99'"));
    // A comment, a string and a url() each shrink to one blank. The escaped quote does not end the
    // string, and the inner parentheses belong to the url. The two blanks before d are the
    // original one and the one left by the url.
    EXPECT_EQ(swsvg::BlankCssNonNumericParts("a/*c*/b'q\\'x'c URL(x(y))d"), "a b c  d");
}

TEST(NumericChecks, TreesAndVectorOutput)
{
    // An empty message means the tree passes. Prefixes are dropped from the reported element name,
    // metadata and desc are skipped, and Path @Data is judged only with the xaml flag, hence the
    // same Canvas twice.
    const struct {
        const char* xml;
        bool xaml;
        const char* message;
    } cases[] = {
        {"<svg><svg:rect xmlns:svg='s' x='1e400'/></svg>", false,
         "SVG contains a non-finite or out-of-range number in rect @x."},
        {"<svg><metadata><rect x='nan'/></metadata><desc>inf</desc></svg>", false, ""},
        {"<svg><style>rect { stroke-width: 1e40 }</style></svg>", false,
         "SVG contains a non-finite or out-of-range number in style property stroke-width."},
        {"<Canvas><Path Data='M0 0L1e39 1'/></Canvas>", true,
         "SVG contains a non-finite or out-of-range number in Path @Data."},
        {"<Canvas><Path Data='M0 0L1e39 1'/></Canvas>", false, ""},
    };
    for (const auto& c : cases) {
        wxMemoryInputStream stream(c.xml, std::strlen(c.xml));
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(stream)) << c.xml;
        wxString message;
        EXPECT_EQ(swsvg::CheckTreeNumbers(document.GetRoot(), &message, c.xaml), *c.message == '\0') << c.xml;
        EXPECT_EQ(message, c.message) << c.xml;
    }

    EXPECT_NO_THROW(swsvg::CheckVectorOutput("<Canvas Width='10'/>"));
    for (const char* bad : {"", "<Canvas>"}) {
        // Caught by hand because the text matters as well as the type; a quiet return is reported
        // by ADD_FAILURE.
        try {
            swsvg::CheckVectorOutput(bad);
            ADD_FAILURE() << "no error for '" << bad << "'";
        } catch (const SvgNumericError& error) {
            EXPECT_STREQ(error.what(), "Vector output is empty or is not valid XML.");
        }
    }
    // Well-formed this time, so it is the number beyond the float range that has to throw.
    EXPECT_THROW(swsvg::CheckVectorOutput("<Canvas Width='1e39'/>"), SvgNumericError);
}

}  // namespace
