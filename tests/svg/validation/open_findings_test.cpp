// The findings of an open's source checks as the warnings box shows them.
#include <gtest/gtest.h>

#include <string>

#include "svg/validation/OpenFindings.h"

namespace {

swsvg::SvgSourceDiagnostic Finding(const wxString& message)
{
    swsvg::SvgSourceDiagnostic diagnostic;
    diagnostic.code = wxS("svg.semantic.test");
    diagnostic.message = message;
    diagnostic.severity = swsvg::SvgSourceSeverity::Warning;
    return diagnostic;
}

TEST(OpenFindings, SummaryListsFourFindingsAndSaysWhenThereAreMore)
{
    swsvg::SvgSourceValidationResult result;
    for (int i = 1; i <= 5; ++i)
        result.diagnostics.push_back(Finding(wxString::Format("Finding %d.", i)));
    const wxString summary = swsvg::FormatSourceFindingsSummary(result);
    EXPECT_EQ(summary, "Finding 1.\n\nFinding 2.\n\nFinding 3.\n\nFinding 4.\n\n"
                       "More diagnostics are available in Edit SVG Source.");

    result.diagnostics.resize(4);
    EXPECT_EQ(swsvg::FormatSourceFindingsSummary(result).Find("More diagnostics"), wxNOT_FOUND);
    result.truncated = true;
    EXPECT_NE(swsvg::FormatSourceFindingsSummary(result).Find("More diagnostics"), wxNOT_FOUND);
}

TEST(OpenFindings, ALongFindingIsCutTo237CharactersAndDots)
{
    swsvg::SvgSourceValidationResult result;
    result.diagnostics.push_back(Finding(wxString('a', 300)));
    const wxString summary = swsvg::FormatSourceFindingsSummary(result);
    wxString joined = summary;
    joined.Replace("\n", "");
    EXPECT_EQ(joined, wxString('a', 237) + "...");
}

TEST(OpenFindings, CollectedFindings)
{
    swsvg::SvgSourceValidationResult empty;
    EXPECT_TRUE(swsvg::CollectSourceFindings(empty).empty());
    swsvg::SvgSourceValidationResult first;
    first.diagnostic = Finding("Only the first.");
    ASSERT_EQ(swsvg::CollectSourceFindings(first).size(), 1u);
    EXPECT_EQ(swsvg::CollectSourceFindings(first)[0].message, "Only the first.");
}

TEST(OpenFindings, ChecksOfAnOpen)
{
    const struct {
        const char* name;
        std::string bytes;
        bool decodable;
        bool valid;
        const char* firstCode;  // of the findings; empty: none
    } cases[] = {
        {"clean",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect width=\"4\" height=\"4\"/></svg>", true,
         true, ""},
        {"broken XML", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>", true, false, "svg.source.xml"},
        {"UTF-32: the importer's affair", std::string("\x00\x00\x00\x3C", 4), false, true,
         "svg.source.check_unavailable"},
        {"bad UTF-8", "<svg>\xC3</svg>", false, false, "svg.source.encoding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool decodable = !c.decodable;
        std::string decoded;
        const swsvg::SvgSourceValidationResult result = swsvg::RunOpenSourceChecks(c.bytes, decodable, true, decoded);
        EXPECT_EQ(decodable, c.decodable);
        EXPECT_EQ(result.valid, c.valid);
        const auto findings = swsvg::CollectSourceFindings(result);
        if (*c.firstCode == '\0') {
            EXPECT_TRUE(findings.empty());
        } else {
            ASSERT_FALSE(findings.empty());
            EXPECT_TRUE(findings[0].code.StartsWith(wxString::FromUTF8(c.firstCode))) << findings[0].code;
        }
    }
}

TEST(OpenFindings, MessageTextBreaksAt72)
{
    EXPECT_EQ(swsvg::WrapMessageText(wxString('x', 72)), wxString('x', 72));
    EXPECT_EQ(swsvg::WrapMessageText(wxString('x', 73)), wxString('x', 72) + "\nx");
}

}  // namespace
