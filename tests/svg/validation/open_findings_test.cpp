// The findings of an open's source checks as the warnings box shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "svg/validation/OpenFindings.h"
#include "svg/validation/PrologChecks.h"

namespace {

// Only code, message and severity are filled in. The summary tests tell their findings apart by
// message, so one code serves them all.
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
    // One finding more than the summary lists: the fifth is replaced by the closing sentence, and
    // a blank line separates the entries.
    swsvg::SvgSourceValidationResult result;
    for (int i = 1; i <= 5; ++i)
        result.diagnostics.push_back(Finding(wxString::Format("Finding %d.", i)));
    const wxString summary = swsvg::FormatSourceFindingsSummary(result);
    EXPECT_EQ(summary, "Finding 1.\n\nFinding 2.\n\nFinding 3.\n\nFinding 4.\n\n"
                       "More diagnostics are available in Edit SVG Source.");

    // Exactly four findings fit, so the closing sentence must go. Setting the truncated flag
    // brings it back with the same four, since the checks themselves stopped early.
    result.diagnostics.resize(4);
    EXPECT_EQ(swsvg::FormatSourceFindingsSummary(result).Find("More diagnostics"), wxNOT_FOUND);
    result.truncated = true;
    EXPECT_NE(swsvg::FormatSourceFindingsSummary(result).Find("More diagnostics"), wxNOT_FOUND);
}

TEST(OpenFindings, ALongFindingIsCutTo237CharactersAndDots)
{
    swsvg::SvgSourceValidationResult result;
    // 237 characters and three dots make 240, so the 300 are cut well before their end.
    result.diagnostics.push_back(Finding(wxString('a', 300)));
    const wxString summary = swsvg::FormatSourceFindingsSummary(result);
    wxString joined = summary;
    // Line breaks put in by wrapping are taken out, so that only the length of the cut is
    // compared.
    joined.Replace("\n", "");
    EXPECT_EQ(joined, wxString('a', 237) + "...");
}

TEST(OpenFindings, CollectedFindings)
{
    swsvg::SvgSourceValidationResult empty;
    EXPECT_TRUE(swsvg::CollectSourceFindings(empty).empty());
    // Here the list stays empty and only the single diagnostic field is set: collecting has to
    // fall back on it, while a result with neither gives no findings.
    swsvg::SvgSourceValidationResult first;
    first.diagnostic = Finding("Only the first.");
    ASSERT_EQ(swsvg::CollectSourceFindings(first).size(), 1u);
    EXPECT_EQ(swsvg::CollectSourceFindings(first)[0].message, "Only the first.");
}

TEST(OpenFindings, ChecksOfAnOpen)
{
    // Being valid and having findings are separate answers: the UTF-32 bytes carry a finding and
    // still count as valid, whereas bad UTF-8 is neither decodable nor valid. Those UTF-32 bytes
    // need an explicit length, because a plain literal would end at its first zero byte.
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
        // Starts as the opposite of the expected answer, so a check that never sets it fails.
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
            // Only the start of the code is compared, and only for the first finding, so the order
            // of the findings matters here.
            EXPECT_TRUE(findings[0].code.StartsWith(wxString::FromUTF8(c.firstCode))) << findings[0].code;
        }
    }
}

// A window shows a finding from its format and arguments, the command line
// and the bridge its message: each finding an open can meet carries the
// format its English message was filled from, so that both read the same in
// English. Only the XML parser's own reasons come without one.
TEST(OpenFindings, EachFindingCarriesTheFormatItsMessageWasFilledFrom)
{
    // Leaves the svg element open; the cases append their content and the closing tag. The viewBox
    // and namespace are in place so that the flaw under test is the one each case adds.
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";
    // The arguments are the words from the source that the message quotes, such as "colr" for the
    // misspelt property; findings that quote nothing expect an empty list. The odd UTF-16 text is
    // a two-byte mark and three more bytes, which leaves half a code unit at the end.
    const struct {
        const char* name;
        std::string bytes;
        const char* code;
        std::vector<wxString> arguments;
        bool parserReason = false;
    } cases[] = {
        {"empty", "", "svg.source.xml", {}},
        {"a PNG picture", std::string("\x89PNG\r\n\x1A\n\0\0", 10), "svg.source.encoding", {}},
        {"odd UTF-16", std::string("\xFF\xFE<\0s", 5), "svg.source.encoding", {}},
        {"bad UTF-8", "<svg>\xC3</svg>", "svg.source.encoding", {}},
        {"UTF-32", std::string("\x00\x00\x00\x3C", 4), "svg.source.check_unavailable", {}},
        {"another root", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>", "svg.source.not_svg", {}},
        {"a foreign namespace", "<svg xmlns=\"urn:other\"/>", "svg.source.not_svg", {}},
        {"a custom entity", head + "<text>&logo;</text></svg>", "svg.source.entity", {}},
        {"an internal subset", "<!DOCTYPE svg [<!ENTITY a \"b\">]>" + head + "</svg>", "svg.source.entity", {}},
        {"a broken path", head + "<path d=\"M0 0 L\"/></svg>", "svg.source.path", {}},
        {"a number past a float", head + "<rect width=\"1e999\" height=\"2\"/></svg>", "svg.source.number", {}},
        {"an unknown attribute",
         head + "<rect width=\"2\" height=\"2\" fil=\"red\"/></svg>",
         "svg.semantic.attribute",
         {"fil"}},
        {"an unknown element", head + "<rectt/></svg>", "svg.semantic.element", {"rectt"}},
        {"an unknown CSS property",
         head + "<rect width=\"2\" height=\"2\" style=\"colr:red\"/></svg>",
         "svg.semantic.css_property",
         {"colr"}},
        {"a bad CSS value",
         head + "<rect width=\"2\" height=\"2\" style=\"opacity:loud\"/></svg>",
         "svg.semantic.css_value",
         {"opacity"}},
        {"a bad attribute value",
         head + "<rect width=\"2\" height=\"2\" fill-rule=\"sideways\"/></svg>",
         "svg.semantic.value",
         {"fill-rule"}},
        {"a mismatched tag", head + "<g></svg>", "svg.source.xml", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool decodable = false;
        std::string decoded;
        const auto findings =
            swsvg::CollectSourceFindings(swsvg::RunOpenSourceChecks(c.bytes, decodable, true, decoded));
        // Searched by exact code, since a source may give other findings ahead of the expected
        // one.
        const auto found = std::find_if(findings.begin(), findings.end(), [&](const swsvg::SvgSourceDiagnostic& f) {
            return f.code == wxString::FromUTF8(c.code);
        });
        // Has to stop the test: the end iterator is dereferenced on the next line.
        ASSERT_NE(found, findings.end());
        const swsvg::SvgSourceDiagnostic& finding = *found;
        ASSERT_FALSE(finding.message.empty());
        // The parser's own reason has no format, so there is nothing to fill in and the remaining
        // comparisons are skipped.
        if (c.parserReason) {
            EXPECT_TRUE(finding.messageFormat.empty()) << finding.messageFormat;
            continue;
        }
        EXPECT_FALSE(finding.messageFormat.empty()) << finding.message;
        EXPECT_EQ(finding.messageArguments, c.arguments);
        // The round trip: format and arguments have to rebuild the message character for
        // character, so changing the wording in one place only fails here.
        EXPECT_EQ(swsvg::FillDiagnosticFormat(finding.messageFormat, finding.messageArguments), finding.message);
        // The line may go on after the message, so just its beginning is compared.
        EXPECT_EQ(swsvg::EnglishDiagnosticLine(finding, false).Left(finding.message.length()), finding.message);
    }
}

// The import's prolog refusals are plain texts; the one that names the
// declared encoding gives it back as the argument of its format.
TEST(OpenFindings, PrologRefusalsGiveBackTheirFormat)
{
    // Only the first case expects an argument. The unknown encoding expects none, although its
    // source names one too.
    const struct {
        const char* name;
        std::string source;
        std::vector<std::string> arguments;
    } cases[] = {
        {"ASCII declared, other bytes",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><svg>\xC3\xA9</svg>",
         {"US-ASCII"}},
        {"an unknown encoding", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><svg/>", {}},
        {"a processing instruction", "<?xml-stylesheet href=\"a.css\"?><svg/>", {}},
        {"a document type of its own", "<!DOCTYPE svg SYSTEM \"x.dtd\"><svg/>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string prepared;
        std::vector<swsvg::ElementSpan> elements;
        std::string message;
        // False means the import refuses the source, and the message then holds the reason that is
        // looked up next.
        ASSERT_FALSE(swsvg::CheckXmlPrologForImport(c.source, prepared, elements, message));
        std::string format;
        std::vector<std::string> arguments;
        // Works backwards from the finished English text: it finds the format that could have
        // produced it and cuts the arguments out.
        ASSERT_TRUE(swsvg::FindPrologMessageFormat(message, format, arguments)) << message;
        EXPECT_EQ(arguments, c.arguments);
        std::vector<wxString> wide;
        // The prolog check deals in UTF-8 strings, while the filling takes wxString, so both
        // format and arguments are converted before the comparison.
        for (const std::string& argument : arguments)
            wide.push_back(wxString::FromUTF8(argument));
        EXPECT_EQ(swsvg::FillDiagnosticFormat(wxString::FromUTF8(format), wide), wxString::FromUTF8(message));
    }
    std::string format;
    std::vector<std::string> arguments;
    // A text that resembles a refusal but fits no format is turned down, as is an empty one, and
    // the format stays empty after both.
    EXPECT_FALSE(swsvg::FindPrologMessageFormat("SVG declares  but nothing else.", format, arguments));
    EXPECT_FALSE(swsvg::FindPrologMessageFormat("", format, arguments));
    EXPECT_TRUE(format.empty());
}

TEST(OpenFindings, MessageTextBreaksAt72)
{
    // A line of exactly 72 characters stays whole. The 73rd goes to a new line even though there
    // is no blank to break at, so a long word is split rather than left to overflow.
    EXPECT_EQ(swsvg::WrapMessageText(wxString('x', 72)), wxString('x', 72));
    EXPECT_EQ(swsvg::WrapMessageText(wxString('x', 73)), wxString('x', 72) + "\nx");
}

}  // namespace
