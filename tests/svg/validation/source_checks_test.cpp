/*
 * Runs the source checks from raw bytes to repair: decoding by byte-order mark and declaration,
 * the tokenizer scan, path data, the whole validation, the one-line text of a finding, the edits
 * that fix it and the prescan for imports. Small hand-written sources sit in tables beside the
 * verdict, message and byte offset they must give. Most validation tests go through Check, which
 * runs the toolkit-text entry and, for strict UTF-8, the UTF-8 entry and compares everything the
 * two report. Offsets count bytes of the UTF-8 text, so many expectations are found by searching
 * the source. Limits are tried at the last value that passes and just beyond it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "common/text/TextConversion.h"
#include "svg/validation/PathDataCheck.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/QuickFix.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/XmlTokenizer.h"

namespace {

using swsvg::SvgSourceDiagnostic;
using swsvg::SvgSourceSeverity;
using swsvg::SvgSourceValidationOptions;
using swsvg::SvgSourceValidationResult;

std::string Utf8(const wxString& text) { return sw::ToUtf8(text); }

// Everything a result tells its reader, in one comparable text.
std::string DescribeResult(const SvgSourceValidationResult& result)
{
    // The verdict and the truncated flag come first, so two results with equal findings still
    // differ when one of them dropped some.
    std::string out = result.valid ? "valid" : "invalid";
    out += result.truncated ? " truncated\n" : "\n";
    auto describe = [&out](const SvgSourceDiagnostic& d) {
        // The message and its format are both written, since equal English text could hide a lost
        // format and with it the translation.
        out += Utf8(d.code) + "|" + Utf8(d.message) + "|" + std::to_string(d.line) + ":" + std::to_string(d.column) +
               "|" + std::to_string(d.byteOffset) + "+" + std::to_string(d.byteLength) + "|" +
               std::to_string(static_cast<int>(d.severity)) + "|" + Utf8(d.suggestion) + "|" + Utf8(d.messageFormat) +
               (d.unsupportedEncoding ? "|unsupported" : "");
        for (const wxString& argument : d.messageArguments)
            out += "|arg " + Utf8(argument);
        for (const swsvg::SvgSourceEdit& edit : d.edits)
            out += "|edit " + std::to_string(edit.byteOffset) + " " + edit.expected + ">" + edit.replacement;
        out += "\n";
    };
    // The main finding is written apart from the list, so a difference in which finding was chosen
    // shows even when the lists agree.
    describe(result.diagnostic);
    for (const SvgSourceDiagnostic& d : result.diagnostics)
        describe(d);
    return out;
}

// Checks through the toolkit-text entry, and through the UTF-8 entry that
// opens use, which must come to the very same result.
SvgSourceValidationResult Check(const std::string& utf8, bool semantic = false, std::size_t cap = 100)
{
    // Both entries get the same options, so a difference between their results can come only from
    // the entry itself.
    SvgSourceValidationOptions options;
    options.checkSemantics = semantic;
    options.maxDiagnostics = cap;
    const SvgSourceValidationResult result = swsvg::ValidateSvgSource(sw::FromUtf8(utf8), {}, options);
    // Text that is not strict UTF-8, such as one holding a NUL, breaks what the second entry takes
    // for granted, so it goes through the first one alone.
    if (swsvg::IsStrictUtf8(utf8)) {
        EXPECT_EQ(DescribeResult(swsvg::ValidateSvgSourceUtf8(utf8, {}, options)), DescribeResult(result)) << utf8;
    }
    return result;
}

// The namespace is declared here, so elements in the body are SVG elements without a prefix. Byte
// offsets in the whole text are shifted by this start tag, which is why tests search the source
// for them.
std::string Svg(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">" + body + "</svg>";
}

// The severity has to be set for a warning: a diagnostic left as constructed counts as an error,
// which CapKeepsFirstError relies on.
SvgSourceDiagnostic Warning(const char* code)
{
    SvgSourceDiagnostic d;
    d.code = code;
    d.severity = SvgSourceSeverity::Warning;
    return d;
}

TEST(SourceDiagnostics, PositionsCountLinesAndCodePoints)
{
    // The literal is split because a hex escape takes in as many hex digits as follow, and the c
    // would become part of \xA9. The bytes are a, CR, LF, b, two for é, c, CR, d, LF, e, so CR LF,
    // a lone CR and a lone LF are all present. At offset 6 the c has column 3: é counts once
    // although it takes two bytes.
    const std::string text = "a\r\nb\xC3\xA9"
                             "c\rd\ne";
    const struct {
        std::int64_t offset;
        int line, column;
    } cases[] = {{0, 1, 1}, {3, 2, 1}, {6, 2, 3}, {8, 3, 1}, {10, 4, 1}, {11, 4, 2}};
    for (const auto& c : cases) {
        const SvgSourceDiagnostic d = swsvg::MakeDiagnosticAt("x", "m", &text, c.offset, 5);
        EXPECT_EQ(d.line, c.line) << c.offset;
        EXPECT_EQ(d.column, c.column) << c.offset;
    }
    // One byte is left from offset 10, so the asked length of 99 is cut down to 1.
    EXPECT_EQ(swsvg::MakeDiagnosticAt("x", "m", &text, 10, 99).byteLength, 1u);
    const SvgSourceDiagnostic outside = swsvg::MakeDiagnosticAt("x", "m", &text, 99, 1);
    EXPECT_EQ(outside.line, 0);
    EXPECT_EQ(outside.byteOffset, -1);
}

TEST(SourceDiagnostics, CapKeepsFirstError)
{
    // With room for one finding, w1 takes the place, w2 is dropped, and the error then pushes w1
    // out. Without that exchange a source full of warnings could hide the error that makes it
    // invalid.
    swsvg::DiagnosticSink sink(1);
    sink.Add(Warning("w1"));
    sink.Add(Warning("w2"));
    SvgSourceDiagnostic error;
    error.code = "e";
    sink.Add(error);
    const SvgSourceValidationResult r = sink.Take();
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].code, "e");
    EXPECT_EQ(r.diagnostic.code, "e");
    EXPECT_TRUE(r.truncated);
    EXPECT_FALSE(r.valid);
}

TEST(SourceDecoding, AcceptsAndRefusesByEncoding)
{
    // In Windows-1252 the byte 0x80 is the euro sign, U+20AC, which is E2 82 AC in UTF-8, while
    // 0x81 has no character. The two rows using this prefix therefore differ only in that last
    // byte.
    const std::string decl1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><svg>";
    const std::string declAscii = "<?xml version=\"1.0\" encoding=\"us-ascii\"?><svg>";
    // The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer
    // one has to be recognised first. Rows with NUL bytes before their end give an explicit
    // length, since a plain literal would stop at the first NUL.
    const struct {
        std::string bytes;
        bool ok;
        const char* expectedText;  // UTF-8 of the decoded text when ok
        const char* message;       // when refused
        bool unsupported;
    } cases[] = {
        {"\xEF\xBB\xBF", true, "", nullptr, false},
        {decl1252 + "\x80", true, "<?xml version=\"1.0\" encoding=\"windows-1252\"?><svg>\xE2\x82\xAC", nullptr, false},
        {decl1252 + "\x81", false, nullptr, "The SVG source contains an undefined Windows-1252 byte.", false},
        {declAscii + "\x80", false, nullptr, "The SVG source contains bytes invalid for its declared encoding.", false},
        {std::string("\x00\x00\x00\x3C", 4), false, nullptr,
         "UTF-32 SVG source is not supported by the source repair editor.", true},
        {std::string("\xFF\xFE\x00\x00", 4), false, nullptr,
         "UTF-32 SVG source is not supported by the source repair editor.", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF8\"?><svg/>", true,
         "<?xml version=\"1.0\" encoding=\"UTF8\"?><svg/>", nullptr, false},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg/>", false, nullptr,
         "The XML encoding declaration does not match the UTF-8 byte-order mark.", false},
        {"<?xml version=\"1.0\" encoding=\"koi8-r\"?><svg/>", false, nullptr,
         "The XML encoding declaration is not supported by the source repair editor.", true},
        {"<svg>\xC3</svg>", false, nullptr,
         "The SVG source is not valid UTF-8. Its bytes have not been replaced or guessed.", false},
        {std::string("\xFF\xFE<\0s\0", 6), true, "<s", nullptr, false},
        {std::string("\xFF\xFE<\0s", 5), false, nullptr, "The UTF-16 SVG source ends with an incomplete code unit.",
         false},
        {std::string("\xFE\xFF\x00<", 4), true, "<", nullptr, false},
        {std::string("\xFF\xFE\x00\xDC", 4), false, nullptr, "The UTF-16 SVG source contains an unpaired surrogate.",
         false},
        {std::string("\xFF\xFE\x00\xD8", 4), false, nullptr,
         "The UTF-16 SVG source contains an incomplete surrogate pair.", false},
        // Pictures opened as icons are named for what they are.
        {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false, nullptr,
         "The file is not an SVG file: it holds a PNG image.", false},
        {std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), false, nullptr,
         "The file is not an SVG file: it holds a JPEG image.", false},
        {"GIF89a\x01\0\x01\0", false, nullptr, "The file is not an SVG file: it holds a GIF image.", false},
    };
    for (const auto& c : cases) {
        wxString text;
        SvgSourceDiagnostic d;
        const bool ok = swsvg::DecodeSourceBytes(c.bytes, text, d);
        // The UTF-8 form the checks read decides alike.
        std::string utf8 = "stale";
        SvgSourceDiagnostic utf8Failure;
        // The output string starts out stale, so a refusal that leaves old text in it is caught by
        // the emptiness check below.
        EXPECT_EQ(swsvg::DecodeSourceBytesToUtf8(c.bytes, utf8, utf8Failure), c.ok) << c.bytes;
        // Read in place, the text is the bytes themselves or the same copy.
        std::string inPlace;
        swsvg::SvgSourceDiagnostic inPlaceFailure;
        bool same = false;
        EXPECT_EQ(swsvg::DecodeSourceBytesToUtf8(c.bytes, inPlace, inPlaceFailure, &same), c.ok) << c.bytes;
        // When the flag is set, the source bytes are the text and the string is not to be read. A
        // refused source must leave the flag unset and the string empty, because its bytes would
        // otherwise be compared with the empty result.
        EXPECT_EQ(same ? c.bytes : inPlace, utf8) << c.bytes;
        EXPECT_EQ(inPlaceFailure.code, utf8Failure.code) << c.bytes;
        EXPECT_EQ(ok, c.ok) << c.bytes;
        if (c.ok) {
            EXPECT_EQ(Utf8(text), c.expectedText);
            EXPECT_EQ(utf8, c.expectedText);
        } else {
            EXPECT_TRUE(text.empty());
            EXPECT_TRUE(utf8.empty());
            EXPECT_EQ(Utf8(d.message), c.message) << c.bytes;
            EXPECT_EQ(Utf8(utf8Failure.message), c.message) << c.bytes;
            EXPECT_EQ(d.unsupportedEncoding, c.unsupported) << c.bytes;
            EXPECT_EQ(d.line, 0);
        }
    }
}

TEST(SourceDecoding, Utf16DeclarationMustMatchByteOrder)
{
    // Writes ASCII as little-endian UTF-16: the mark FF FE, then the character's byte followed by
    // a zero byte.
    auto le = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (char c : ascii) {
            out += c;
            out += '\0';
        }
        return out;
    };
    // The name utf-16 states no byte order and agrees with either mark. The name utf-16be
    // contradicts the little-endian bytes, and utf-8 contradicts both bytes and mark.
    const struct {
        const char* encoding;
        bool ok;
    } cases[] = {{"utf-16", true}, {"utf-16le", true}, {"utf-16be", false}, {"utf-8", false}};
    for (const auto& c : cases) {
        wxString text;
        SvgSourceDiagnostic d;
        const std::string source = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?><svg/>";
        EXPECT_EQ(swsvg::DecodeSourceBytes(le(source), text, d), c.ok) << c.encoding;
        if (!c.ok) {
            EXPECT_EQ(Utf8(d.message), "The XML encoding declaration does not match the UTF-16 source bytes.");
        }
    }
}

TEST(SourceDecoding, SizeLimits)
{
    wxString text;
    SvgSourceDiagnostic d;
    // 33,554,433 is one byte over 32 MiB and breaks the 16 MiB limit as well. The message names
    // the file limit, so the raw size is judged before the decoded text.
    EXPECT_FALSE(swsvg::DecodeSourceBytes(std::string(33554433, ' '), text, d));
    EXPECT_EQ(Utf8(d.message), "SVG source files for repair are limited to 32 MiB.");
    EXPECT_EQ(d.code, "svg.source.resource_limit");
    EXPECT_FALSE(swsvg::DecodeSourceBytes(std::string(16777217, ' '), text, d));
    EXPECT_EQ(Utf8(d.message), "Source checks are limited to 16 MiB of decoded UTF-8 text.");
    // Exactly 16 MiB passes, so the decoded limit is inclusive.
    EXPECT_TRUE(swsvg::DecodeSourceBytes(std::string(16777216, ' '), text, d));
}

TEST(SourceDecoding, StrictUtf8AndDeclarations)
{
    // The refused rows each break one rule: C0 80 and E0 9F BF are longer forms than their
    // characters need, ED A0 80 is a surrogate, F4 90 80 80 lies beyond U+10FFFF, E2 82 is cut
    // short and a lone 80 continues nothing. A NUL is correct UTF-8 but is refused as well.
    const struct {
        std::string bytes;
        bool ok;
    } utf8[] = {{"", true},
                {"a\xC3\xA9", true},
                {std::string("a\0", 2), false},
                {"\xC0\x80", false},
                {"\xE0\x9F\xBF", false},
                {"\xED\xA0\x80", false},
                {"\xF4\x90\x80\x80", false},
                {"\xE2\x82", false},
                {"\xF0\x9F\x98\x80", true},
                {"\x80", false}};
    for (const auto& c : utf8) {
        EXPECT_EQ(swsvg::IsStrictUtf8(c.bytes), c.ok) << c.bytes;
        // After and before runs of ASCII of every length around the eight
        // bytes the check passes over at once, the verdict stays.
        for (std::size_t before = 1; before <= 17; ++before)
            for (const std::size_t after : {0, 1, 7, 8, 9}) {
                // Padding cannot repair a bad case. The cut-off E2 82, for one, now meets the
                // letter b, which is no continuation byte.
                const std::string padded = std::string(before, 'a') + c.bytes + std::string(after, 'b');
                EXPECT_EQ(swsvg::IsStrictUtf8(padded), c.ok) << c.bytes << " with " << before << " and " << after;
            }
    }
    // A NUL at any place of a long ASCII run.
    for (std::size_t at = 0; at < 24; ++at) {
        // Twenty-four bytes are three blocks of eight, so the NUL visits each place of a first, a
        // middle and a last block.
        std::string text(24, 'z');
        text[at] = '\0';
        EXPECT_FALSE(swsvg::IsStrictUtf8(text)) << at;
    }
    // The declaration is recognised only at the very start and with white space after its xml. A
    // leading space or the run-together form gives an empty value instead of the name in the
    // quotes.
    EXPECT_EQ(swsvg::FindDeclaredEncoding("<?xml version='1.0' encoding='latin1'?>").value, "latin1");
    EXPECT_EQ(swsvg::FindDeclaredEncoding(" <?xml encoding='latin1'?>").value, "");
    EXPECT_EQ(swsvg::FindDeclaredEncoding("<?xmlencoding='latin1'?>").value, "");
    // The text handed back is UTF-8 from now on, so the old encoding name is rewritten to agree
    // with it. A source without a declaration does not get one.
    EXPECT_EQ(Utf8(swsvg::DecodeSourceAsUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg/>")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg/>");
    EXPECT_EQ(Utf8(swsvg::DecodeSourceAsUtf8("<svg/>")), "<svg/>");
}

TEST(XmlTokenizer, EntitiesAndDoctype)
{
    // Offset and length cover the whole reference: in <svg>a&nbsp;b the ampersand is byte 6 and
    // &nbsp; has 6 bytes. For a DOCTYPE the finding is the one bracket that opens the internal
    // subset, and a bracket inside a quoted identifier does not count. A lone ampersand, comments
    // and CDATA pass this scan.
    const struct {
        std::string source;
        bool ok;
        std::int64_t offset;
        std::uint64_t length;
    } cases[] = {
        {"<svg a=\"&amp;&lt;&gt;&quot;&apos;&#32;&#x20;\">&amp;</svg>", true, -1, 0},
        {"<svg>a&nbsp;b</svg>", false, 6, 6},
        {"<svg t=\"&nbsp;\"/>", false, 8, 6},
        {"<svg>a & b</svg>", true, -1, 0},
        {"<!DOCTYPE svg SYSTEM \"x[y\"><svg/>", true, -1, 0},
        {"<!DOCTYPE svg [<!ENTITY a \"b\">]><svg/>", false, 14, 1},
        {"<svg><!-- &nbsp; --><![CDATA[&nbsp;]]></svg>", true, -1, 0},
    };
    for (const auto& c : cases) {
        std::vector<swsvg::ScannedElement> elements;
        SvgSourceDiagnostic d;
        EXPECT_EQ(swsvg::TokenizeXmlForChecks(c.source, elements, d, {}), c.ok) << c.source;
        if (!c.ok) {
            EXPECT_EQ(d.code, "svg.source.entity");
            EXPECT_EQ(d.byteOffset, c.offset) << c.source;
            EXPECT_EQ(d.byteLength, c.length) << c.source;
        }
    }
}

TEST(XmlTokenizer, Limits)
{
    // Builds groups nested to the given depth, with a self-closing one inside the innermost if
    // wanted.
    auto nested = [](int levels, bool selfClosingInner) {
        std::string s;
        for (int i = 0; i < levels; ++i)
            s += "<g>";
        if (selfClosingInner)
            s += "<g/>";
        for (int i = 0; i < levels; ++i)
            s += "</g>";
        return s;
    };
    std::vector<swsvg::ScannedElement> elements;
    SvgSourceDiagnostic d;
    EXPECT_TRUE(swsvg::TokenizeXmlForChecks(nested(256, false), elements, d, {}));
    // A self-closing element takes a level although nothing can be inside it: 255 open groups and
    // one such element reach 256 and pass, while 256 and one are refused below.
    EXPECT_TRUE(swsvg::TokenizeXmlForChecks(nested(255, true), elements, d, {}));
    elements.clear();
    EXPECT_FALSE(swsvg::TokenizeXmlForChecks(nested(256, true), elements, d, {}));
    EXPECT_EQ(Utf8(d.message), "Source checks are limited to 100,000 elements and 256 nested levels.");
    // The 256 start tags take 3 bytes apiece, so the first element too deep begins at byte 768.
    // The finding covers its whole tag of 4 bytes.
    EXPECT_EQ(d.byteOffset, 256 * 3);
    EXPECT_EQ(d.byteLength, 4u);

    // Gives four attributes to an element, so 200,000 of them need 50,000 elements. That is well
    // below the element limit, which would otherwise stop the scan first.
    auto attributes = [](int count) {
        std::string s = "<svg>";
        for (int i = 0; i < count; i += 4)
            s += "<g a=\"1\" b=\"1\" c=\"1\" d=\"1\"/>";
        return s + "</svg>";
    };
    elements.clear();
    EXPECT_TRUE(swsvg::TokenizeXmlForChecks(attributes(200000), elements, d, {}));
    elements.clear();
    // Since the helper adds attributes in fours, 200,004 is the smallest count over the limit it
    // can build.
    EXPECT_FALSE(swsvg::TokenizeXmlForChecks(attributes(200004), elements, d, {}));
    EXPECT_EQ(Utf8(d.message), "Source checks are limited to 200,000 XML attributes.");
    EXPECT_EQ(d.byteLength, 1u);

    // The 100,000 groups are within the limit by themselves; the root makes the one element too
    // many.
    std::string many = "<svg>";
    for (int i = 0; i < 100000; ++i)
        many += "<g/>";
    elements.clear();
    EXPECT_FALSE(swsvg::TokenizeXmlForChecks(many + "</svg>", elements, d, {}));
    EXPECT_EQ(d.code, "svg.source.resource_limit");
}

TEST(XmlTokenizer, RecordsPositions)
{
    const std::string s = "<s:svg xmlns:s=\"u\"><s:rect fil='1'/>x</s:svg>";
    std::vector<swsvg::ScannedElement> elements;
    SvgSourceDiagnostic d;
    ASSERT_TRUE(swsvg::TokenizeXmlForChecks(s, elements, d, {}));
    ASSERT_EQ(elements.size(), 2u);
    // The recorded offset is behind the two bytes of the end tag's opening, at the prefix. A
    // caller that wants the local name has to step over s: first.
    EXPECT_EQ(elements[0].endTagNameOffset, static_cast<std::int64_t>(s.find("</s:svg>") + 2));
    EXPECT_TRUE(elements[1].selfClosing);
    // FindAttribute gives a null pointer for a name that is not there, so the test must stop here
    // before reading through it.
    const swsvg::ScannedAttribute* fil = elements[1].FindAttribute("fil");
    ASSERT_NE(fil, nullptr);
    // An attribute's end lies behind its closing quote, while the value's two offsets leave the
    // quotes out. The first pair suits marking the attribute, the second replacing what it holds.
    EXPECT_EQ(s.substr(fil->nameOffset, fil->endOffset - fil->nameOffset), "fil='1'");
    EXPECT_EQ(s.substr(fil->valueOffset, fil->valueEndOffset - fil->valueOffset), "1");
    // An unclosed quote ends the scan with success; the parser reports it.
    elements.clear();
    EXPECT_TRUE(swsvg::TokenizeXmlForChecks("<svg a=\"1><g/></svg>", elements, d, {}));
}

TEST(PathData, Grammar)
{
    // Numbers may touch where the grammar can still part them. In 0110 the two arc flags take one
    // digit each and leave 10 as the x coordinate, and m1.5.5-2e-3,4 reads as 1.5, .5, -2e-3 and
    // 4. Blank data is valid, but a doubled or trailing comma and a flag other than 0 or 1 are
    // not.
    const struct {
        const char* d;
        bool ok;
    } cases[] = {{"M0,0L10,10", true},
                 {"M0 0 10 10", true},
                 {"M0,,0", false},
                 {"M,0 0", false},
                 {"L10 10", false},
                 {"  \t", true},
                 {"M0 0A5 5 0 0110 10", true},
                 {"M0 0A5 5 0 2 1 10 10", false},
                 {"M0 0L1 1,", false},
                 {"M0 0L1 -", false},
                 {"M0 0L1 1e", false},
                 {"M0 0Z M1 1", true},
                 {"M0 0Z1", false},
                 {"M0,0L10", false},
                 {"m1.5.5-2e-3,4Z", true},
                 {"M0 0h1v1H0z", true}};
    for (const auto& c : cases) {
        // Starting from true shows that the call itself resets the flag. False beside a refusal
        // means bad syntax and not data that is too large.
        bool limit = true;
        EXPECT_EQ(swsvg::ValidatePathData(c.d, limit), c.ok) << c.d;
        EXPECT_FALSE(limit);
    }
    // M0 brings the first operand and the loop 499,999 more, which makes exactly 500,000. The
    // number is even, so the last coordinate pair is complete.
    std::string operands = "M0";
    for (int i = 1; i < 500000; ++i)
        operands += " 0";
    bool limit = false;
    EXPECT_TRUE(swsvg::ValidatePathData(operands, limit));
    // Two operands are added so that the pairs still come out even and the count is the sole
    // reason to refuse.
    EXPECT_FALSE(swsvg::ValidatePathData(operands + " 0 0", limit));
    EXPECT_TRUE(limit);
    // One byte over 1 MiB. Blank data is valid path data, so it can fail here for its length
    // alone.
    EXPECT_FALSE(swsvg::ValidatePathData(std::string(1048577, ' '), limit));
    EXPECT_TRUE(limit);
}

TEST(SourceValidation, StopsWithPositionedFindings)
{
    // The attribute's text is kept by itself because both its place in the source and its length
    // are expected values: the finding covers name, quotes and value.
    const std::string dAttr = "d=\"M0,0L10\"";
    const std::string pathSource = Svg("<path " + dAttr + "/>");
    // The mark for an unchecked offset is -2 because -1 is a real answer, meaning no position. A
    // null message likewise leaves the text unchecked and compares the code alone. The offset 30
    // of the encoding row is the first byte of the declared name, behind its quote.
    const struct {
        std::string source;
        const char* code;
        const char* message;
        std::int64_t offset;  // -2: not checked
    } cases[] = {
        {"", "svg.source.xml", "SVG source is empty.", 0},
        {Svg("<rect x=\"3.5e38\"/>"), "svg.source.number",
         "An SVG numeric attribute or CSS property contains a non-finite or out-of-range number.", -2},
        {pathSource, "svg.source.path",
         "The path's d attribute contains incomplete or invalid SVG path commands or numbers.",
         static_cast<std::int64_t>(pathSource.find(dAttr))},
        {"<html/>", "svg.source.not_svg", "The document root must be an SVG <svg> element.", 0},
        {"<s:svg/>", "svg.source.not_svg", "The SVG root uses an incorrect or undefined SVG namespace.", 0},
        {"<svg xmlns=\"urn:x\"/>", "svg.source.not_svg", "The SVG root uses an incorrect or undefined SVG namespace.",
         5},
        {"<?xml version=\"1.0\" encoding=\"koi8-r\"?><svg/>", "svg.source.encoding",
         "The XML encoding declaration is not supported by the source repair editor.", 30},
        {"<svg>&nbsp;</svg>", "svg.source.entity",
         "Custom or external XML entities are not supported. Use ordinary SVG text or numeric character references.",
         5},
        {"<svg><g></svg>", "svg.source.xml", nullptr, -2},
        {Svg("<path d=\"none\"/>"), "svg.source.path", nullptr, -2},
        {Svg("<rect style=\"stroke-width:1e40\"/>"), "svg.source.number", nullptr, -2},
        {Svg("<style>rect{stroke-width:1e40}</style>"), "svg.source.number", nullptr, -2},
    };
    for (const auto& c : cases) {
        const SvgSourceValidationResult r = Check(c.source);
        EXPECT_FALSE(r.valid) << c.source;
        EXPECT_EQ(r.diagnostic.code, c.code) << c.source;
        if (c.message) {
            EXPECT_EQ(Utf8(r.diagnostic.message), c.message) << c.source;
        }
        if (c.offset != -2) {
            EXPECT_EQ(r.diagnostic.byteOffset, c.offset) << c.source;
        }
    }
    const SvgSourceValidationResult empty = Check("");
    EXPECT_EQ(empty.diagnostic.line, 1);
    EXPECT_EQ(empty.diagnostic.column, 1);
    const SvgSourceValidationResult path = Check(pathSource);
    EXPECT_EQ(path.diagnostic.byteLength, dAttr.size());
    const SvgSourceValidationResult xml = Check("<svg>\n<g></svg>");
    // The finding belongs to the second line, where the unclosed group meets the root's end tag,
    // not to the start of the document.
    EXPECT_EQ(xml.diagnostic.line, 2);
}

TEST(SourceValidation, Passes)
{
    // 3.4028234663852886e38 is the largest float, so the range includes its end. A root without a
    // namespace passes, as does a prefixed one whose prefix is declared. The text is already
    // decoded, so naming UTF-16 does no harm. Numbers are not checked inside metadata, nor on
    // title and foreignObject or the content of the latter.
    const std::string cases[] = {
        Svg("<rect x=\"3.4028234663852886e38\"/>"),
        "<svg/>",
        "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"/>",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><svg/>",
        Svg("<metadata><x y=\"1e99\"/></metadata><title x=\"1e99\"/><foreignObject x=\"1e99\"><p x=\"1e99\"/>"
            "</foreignObject>"),
        Svg("<path d=\"M0 0L1 1\"/>"),
    };
    for (const auto& c : cases) {
        const SvgSourceValidationResult r = Check(c);
        EXPECT_TRUE(r.valid) << c << " " << Utf8(r.diagnostic.message);
        EXPECT_TRUE(r.diagnostics.empty());
    }
}

TEST(SourceValidation, SizeLimitAndUnpairedSurrogate)
{
    // White space after the root is allowed in XML, so blanks can bring the document to exactly
    // 16,777,216 bytes without making it invalid. The one blank added afterwards breaks the size
    // limit alone.
    const std::string head = Svg("");
    std::string exact = head + std::string(16777216 - head.size(), ' ');
    EXPECT_TRUE(Check(exact).valid);
    exact += ' ';
    EXPECT_EQ(Utf8(Check(exact).diagnostic.message), "Source checks are limited to 16 MiB of decoded UTF-8 text.");
    // A lone surrogate does not convert: it is reported as such, not as an
    // empty source.
    wxString lone = wxS("<svg/>");
    lone += wxUniChar(0xD800);
    // Called directly, because Check takes UTF-8 and a lone surrogate has no form there.
    const SvgSourceValidationResult r = swsvg::ValidateSvgSource(lone);
    EXPECT_EQ(r.diagnostic.code, "svg.source.encoding");
    EXPECT_EQ(Utf8(r.diagnostic.message), "SVG source contains an invalid Unicode sequence or a null character.");
}

TEST(SourceValidation, SemanticFindingsAndCap)
{
    // With the semantic checks on, the bad path does not end the run: the misspelt attribute of
    // the later element is reported too. The result is invalid because of the path, as the other
    // finding is a warning.
    const std::string source = Svg("<path d=\"M0,0L10\"/><rect fil=\"red\"/>");
    const SvgSourceValidationResult r = Check(source, true);
    EXPECT_FALSE(r.valid);
    ASSERT_EQ(r.diagnostics.size(), 2u);
    EXPECT_EQ(r.diagnostics[0].code, "svg.source.path");
    EXPECT_EQ(r.diagnostics[1].code, "svg.semantic.attribute");
    EXPECT_EQ(r.diagnostics[1].severity, SvgSourceSeverity::Warning);
    EXPECT_EQ(Utf8(r.diagnostics[1].message), "Unknown SVG attribute 'fil'.");
    EXPECT_EQ(r.diagnostics[1].suggestion, "fill");
    ASSERT_EQ(r.diagnostics[1].edits.size(), 1u);
    // The edit covers the three bytes of the name and leaves the value alone. It carries the text
    // it expects to find, so that PrepareDiagnosticFix can compare it with the source as it then
    // is.
    EXPECT_EQ(r.diagnostics[1].edits[0].byteOffset, source.find("fil="));
    EXPECT_EQ(r.diagnostics[1].edits[0].expected, "fil");
    EXPECT_EQ(r.diagnostics[1].edits[0].replacement, "fill");

    // Two misspelt names stand before the bad number, yet the single place goes to the error, and
    // the truncated flag tells that findings were left out.
    const SvgSourceValidationResult capped = Check(Svg("<rect fil=\"red\" strok=\"red\" x=\"1e99\"/>"), true, 1);
    ASSERT_EQ(capped.diagnostics.size(), 1u);
    EXPECT_EQ(capped.diagnostics[0].code, "svg.source.number");
    EXPECT_TRUE(capped.truncated);
    EXPECT_FALSE(capped.valid);

    const std::string css = Svg("<rect style=\"colour:red\"/>");
    const SvgSourceValidationResult c = Check(css, true);
    ASSERT_EQ(c.diagnostics.size(), 1u);
    EXPECT_EQ(c.diagnostics[0].code, "svg.semantic.css_property");
    EXPECT_EQ(c.diagnostics[0].suggestion, "color");
    ASSERT_EQ(c.diagnostics[0].edits.size(), 1u);
    // For a style property the edit points inside the attribute's value, at the property name, so
    // other declarations in it stay as written.
    EXPECT_EQ(c.diagnostics[0].edits[0].byteOffset, css.find("colour"));
    EXPECT_EQ(c.diagnostics[0].edits[0].expected, "colour");
    // With semantic checks the keyword none is accepted as path data, in capitals and with blanks
    // around it. Without them d="none" is refused, as the table of positioned findings has it.
    EXPECT_TRUE(Check(Svg("<path d=\" NONE \"/>"), true).valid);
}

TEST(SourceValidation, Cancellation)
{
    const SvgSourceValidationResult r = swsvg::ValidateSvgSource("<svg/>", [] { return true; });
    EXPECT_EQ(r.diagnostic.code, "svg.source.cancelled");
    EXPECT_EQ(Utf8(r.diagnostic.message), "Source check cancelled.");

    // Repeats a path of about 800 bytes until 16,000,000 bytes are reached. That is long enough
    // for many cancellation questions, yet below the 16 MiB limit, and with some 19,600 elements
    // and twice as many attributes it stays within the other limits too. Cancellation is then the
    // one thing that can end the check early.
    std::string big = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    std::string d = "M1 2";
    while (d.size() < 790)
        d += " L3.25 4.5";
    while (big.size() < 16000000)
        big += "<path fill=\"red\" d=\"" + d + "\"/>";
    big += "</svg>";
    const wxString text = sw::FromUtf8(big);
    // Cancelled at different stages (conversion, tokenizing, parse, walk):
    // at shares of the times an uncancelled check asks, the check ends at
    // the question answered yes, whatever the machine's pace.
    SvgSourceValidationOptions options;
    options.checkSemantics = true;
    std::uint64_t asked = 0;
    // A first run that is told to go on counts how often the check asks. The cancelled runs below
    // are placed by that count, so they must use the same text and options.
    const SvgSourceValidationResult whole = swsvg::ValidateSvgSource(
        text,
        [&] {
            ++asked;
            return false;
        },
        options);
    ASSERT_NE(whole.diagnostic.code, "svg.source.cancelled");
    // With too few questions the percentages below would fall together on the same early ones and
    // no longer reach different stages.
    ASSERT_GT(asked, 20u);
    for (const std::uint64_t percent : {2, 20, 45, 70, 95}) {
        // Whole-number division gives 0 for 2 percent of fewer than 50 questions, so the first
        // question is the least that is used.
        const std::uint64_t at = std::max<std::uint64_t>(1, asked * percent / 100);
        std::uint64_t questions = 0;
        const SvgSourceValidationResult c = swsvg::ValidateSvgSource(
            text, [&] { return ++questions >= at; }, options);
        EXPECT_EQ(c.diagnostic.code, "svg.source.cancelled") << percent << "% of " << asked;
        // One more look tells the result its cause.
        EXPECT_LE(questions, at + 1) << percent << "%: went on after the yes";
    }
}

TEST(SourceValidation, TwoThreadsAtOnce)
{
    // As in the program: the toolkit knows its main thread, so the workers'
    // log silencing is per thread.
    static wxInitializer toolkit;
    // The initializer is static so that the toolkit stays set up until the program ends. If it
    // failed, the workers would run without the state this test depends on.
    ASSERT_TRUE(toolkit.IsOk());
    const std::string good = Svg("<rect fil=\"red\" style=\"colour:red\"/><path d=\"M0 0L1 1\"/>");
    // The toolkit creates its per-thread log state lazily inside its own
    // (uninstrumented) library; one worker first lets it do so before the
    // two run side by side.
    std::thread([&] { Check(good, true); }).join();
    std::vector<std::thread> threads;
    // Both workers add to this count, so it has to be atomic; the source they share is only read.
    std::atomic<int> failures{0};
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            // Two findings are due in each round, for fil and for colour, while the path is valid.
            // Check runs both entries and compares them, so state shared between threads would
            // show as a wrong count or as differing results.
            for (int i = 0; i < 50; ++i)
                if (Check(good, true).diagnostics.size() != 2)
                    ++failures;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(DiagnosticText, FormatsOneLine)
{
    SvgSourceDiagnostic fil;
    fil.code = "svg.semantic.attribute";
    fil.messageFormat = "Unknown SVG attribute '%s'.";
    fil.messageArguments = {"fil"};
    fil.message = "Unknown SVG attribute 'fil'.";
    fil.suggestion = "fill";
    fil.line = 4;
    fil.column = 9;
    EXPECT_EQ(FormatDiagnosticLine(fil, true), "Line 4, column 9: Unknown SVG attribute 'fil'. Suggestion: fill");
    EXPECT_EQ(FormatDiagnosticLine(fil, false), "Unknown SVG attribute 'fil'. Suggestion: fill");
    // Column 0 means that the column is unknown: the line number is still shown and the column
    // part left out.
    SvgSourceDiagnostic noColumn = fil;
    noColumn.column = 0;
    noColumn.line = 3;
    EXPECT_EQ(FormatDiagnosticLine(noColumn, true), "Line 3: Unknown SVG attribute 'fil'. Suggestion: fill");
    // Without a line the column means nothing, so the whole position goes although column 9 is
    // still set.
    SvgSourceDiagnostic noLine = fil;
    noLine.line = 0;
    EXPECT_EQ(FormatDiagnosticLine(noLine, true), "Unknown SVG attribute 'fil'. Suggestion: fill");
    // A finding with neither message nor format gives an empty line, and its position and
    // suggestion are not shown by themselves.
    SvgSourceDiagnostic empty;
    empty.line = 2;
    empty.suggestion = "x";
    EXPECT_EQ(FormatDiagnosticLine(empty, true), "");
    SvgSourceDiagnostic three = fil;
    // The copied message still speaks of 'fil', but the line is built from format and arguments,
    // which take precedence over it.
    three.messageFormat = "%s %s %s";
    three.messageArguments = {"a", "b", "c"};
    three.suggestion.clear();
    // Any number of arguments fills its format: the import's warnings name
    // an attribute, its value and its element.
    EXPECT_EQ(FormatDiagnosticLine(three, false), "a b c");
    SvgSourceDiagnostic counted = fil;
    // The argument is a text although the format asks for a number: it goes in as it stands, where
    // a real printf call would need an integer.
    counted.messageFormat = "%zu further warnings are not listed.";
    counted.messageArguments = {"7"};
    counted.suggestion.clear();
    EXPECT_EQ(FormatDiagnosticLine(counted, false), "7 further warnings are not listed.");
    // A sentence with a count keeps both English forms and its count: the
    // English line takes the one of its number, as the message does.
    for (const std::uint64_t count : {0u, 1u, 2u, 21u}) {
        // Of the counts tried, 1 alone takes the singular. 21 is there because some languages use
        // their singular form for it, which English must not do.
        SvgSourceDiagnostic plural = fil;
        plural.suggestion.clear();
        SetDiagnosticPlural(plural, "%zu further warning is not listed.", "%zu further warnings are not listed.", count,
                            {wxString::Format("%llu", static_cast<unsigned long long>(count))});
        const wxString english = wxString::Format(count == 1 ? "%llu further warning is not listed."
                                                             : "%llu further warnings are not listed.",
                                                  static_cast<unsigned long long>(count));
        EXPECT_EQ(plural.message, english);
        EXPECT_EQ(EnglishDiagnosticLine(plural, false), english);
        EXPECT_EQ(FormatDiagnosticLine(plural, false), english);  // no catalogue: the English forms
        // A plain message set afterwards forgets the count's forms.
        SetDiagnosticMessage(plural, "Plain %s.", {"text"});
        // The plural forms set before must be gone, or the line would still show the counted
        // sentence instead of this one.
        EXPECT_EQ(FormatDiagnosticLine(plural, false), "Plain text.");
    }
}

TEST(QuickFix, VerifiesAgainstCurrentText)
{
    const std::string source =
        "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g>\n<rect\n        fil=\"red\"/>\n</g></svg>";
    const SvgSourceValidationResult r = Check(source, true);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    const SvgSourceDiagnostic& fil = r.diagnostics[0];
    EXPECT_EQ(fil.line, 4);
    EXPECT_EQ(fil.column, 9);
    EXPECT_EQ(FormatDiagnosticLine(fil, true), "Line 4, column 9: Unknown SVG attribute 'fil'. Suggestion: fill");
    std::vector<swsvg::SvgSourceEdit> edits;
    EXPECT_TRUE(swsvg::PrepareDiagnosticFix(sw::FromUtf8(source), fil, edits));
    EXPECT_EQ(edits.size(), 1u);
    // The text moved by one byte: the edit no longer matches.
    EXPECT_FALSE(swsvg::PrepareDiagnosticFix(sw::FromUtf8(" " + source), fil, edits));
    // A refused fix also empties the list, which still held the edit of the successful call before
    // it. A caller that overlooks the verdict then has nothing to apply.
    EXPECT_TRUE(edits.empty());
    // The same edit twice covers the same bytes. After the first replacement the second would hit
    // changed text, so overlapping edits refuse the whole fix.
    SvgSourceDiagnostic twice = fil;
    twice.edits.push_back(fil.edits[0]);
    EXPECT_FALSE(swsvg::PrepareDiagnosticFix(sw::FromUtf8(source), twice, edits));
    SvgSourceDiagnostic pastEnd = fil;
    // One byte is left from here, but the edit expects the three of fil. The comparison must fail
    // at the end of the text without reading beyond it.
    pastEnd.edits[0].byteOffset = source.size() - 1;
    EXPECT_FALSE(swsvg::PrepareDiagnosticFix(sw::FromUtf8(source), pastEnd, edits));
}

TEST(QuickFix, EditsByFindingKind)
{
    // The suggested name already exists: no edit.
    EXPECT_TRUE(Check(Svg("<rect fil=\"red\" fill=\"red\"/>"), true).diagnostics[0].edits.empty());
    // A prefixed unknown element: edits at the local names only.
    const std::string prefixed = "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:rectt></s:rectt></s:svg>";
    // Start and end tag have to be renamed together, since changing one of them alone would leave
    // the document not well formed.
    const SvgSourceValidationResult p = Check(prefixed, true);
    ASSERT_EQ(p.diagnostics.size(), 1u);
    ASSERT_EQ(p.diagnostics[0].edits.size(), 2u);
    // The edit of the end tag comes first. Replacing from the back leaves the offset of the
    // earlier edit right even though the name changes its length.
    EXPECT_EQ(p.diagnostics[0].edits[0].byteOffset, prefixed.find("rectt>", prefixed.find("</s:")));
    EXPECT_EQ(p.diagnostics[0].edits[1].byteOffset, prefixed.find("rectt"));
    // A style value with an entity reference: the raw and parsed values differ.
    EXPECT_TRUE(Check(Svg("<rect style=\"colour:red;content:&quot;&quot;\"/>"), true).diagnostics[0].edits.empty());
}

TEST(PrologChecks, ImportPrescan)
{
    const std::string doctype =
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" 'https://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>";
    // One level more than the 256 allowed. The table also uses this text without its first 3 and
    // last 4 bytes, which takes off the outermost group and leaves exactly 256 levels that pass.
    std::string deep;
    for (int i = 0; i < 257; ++i)
        deep += "<g>";
    for (int i = 0; i < 257; ++i)
        deep += "</g>";
    // An empty message beside a refusal stands for broken structure: a second DOCTYPE, an unclosed
    // group or a stray end tag gets no words of its own here. The name utf8 without its hyphen is
    // refused by this prescan, although DecodeSourceBytes takes UTF8.
    const struct {
        std::string source;
        bool ok;
        const char* message;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg/>", true, ""},
        {"<?xml version=\"1.0\" encoding=\"utf8\"?><svg/>", false,
         "Unsupported SVG encoding. Use UTF-8, US-ASCII, or ASCII-only ISO-8859-1 source."},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg>\xC3\xA9</svg>", false,
         "SVG declares ISO-8859-1 but contains non-ASCII bytes or a conflicting byte-order mark. Convert the file to "
         "UTF-8; changing only its encoding declaration is not sufficient."},
        {"<?xml version=\"1.0\"?><svg/>", true, ""},
        {"<?xml-stylesheet href=\"a.css\"?><svg/>", false,
         "Processing instructions and external stylesheets are not supported."},
        {doctype + "<svg/>", true, ""},
        {"<!DOCTYPE svg [<!ENTITY a 'b'>]><svg/>", false,
         "Custom entities and external XML declarations are not supported."},
        {doctype + doctype + "<svg/>", false, ""},
        {"<svg><g></svg>", false, ""},
        {"</g>", false, ""},
        {"<svg a='>'/>", true, ""},
        {deep.substr(3, deep.size() - 7), true, ""},
        {deep, false, "SVG nesting exceeds the supported geometry limit."},
    };
    for (const auto& c : cases) {
        // The second argument starts as a copy of the source, and the prescan changes that copy
        // where the parser is to see something else.
        std::string prepared = c.source;
        std::vector<swsvg::ElementSpan> spans;
        std::string message;
        EXPECT_EQ(swsvg::CheckXmlPrologForImport(c.source, prepared, spans, message), c.ok) << c.source;
        EXPECT_EQ(message, c.message) << c.source;
    }
    std::string source = doctype + "<svg/>";
    std::string prepared = source;
    std::vector<swsvg::ElementSpan> spans;
    std::string message;
    ASSERT_TRUE(swsvg::CheckXmlPrologForImport(source, prepared, spans, message));
    // The DOCTYPE is overwritten with as many spaces, not cut out, so the bytes behind it keep
    // their offsets and the spans fit both texts.
    EXPECT_EQ(prepared, std::string(doctype.size(), ' ') + "<svg/>");
    ASSERT_EQ(spans.size(), 1u);
    // A self-closing element has no end tag, so its span ends where its start tag does.
    EXPECT_EQ(spans[0].end, spans[0].startTagEnd);
    source = "\xEF\xBB\xBF<svg></svg>";
    prepared = source;
    spans.clear();
    ASSERT_TRUE(swsvg::CheckXmlPrologForImport(source, prepared, spans, message));
    EXPECT_EQ(prepared, "<svg></svg>");
    // Spans count in the source, where the root stands behind the three bytes of the mark. The
    // prepared text has lost the mark, so the same element starts at 0 there, and the two offsets
    // must not be mixed.
    EXPECT_EQ(spans[0].start, 3u);
    EXPECT_EQ(spans[0].end, source.size());

    // An empty copy is filled only where the text changes.
    const struct {
        std::string source;
        std::string prepared;
    } lazy[] = {
        {"<svg><g/></svg>", ""},
        {doctype + "<svg/>", std::string(doctype.size(), ' ') + "<svg/>"},
        {"\xEF\xBB\xBF<svg/>", "<svg/>"},
    };
    for (const auto& c : lazy) {
        // An empty result after success means that the source can be used as it is. This holds for
        // the plain document in the first row, while a DOCTYPE or a byte-order mark makes the
        // prescan fill the copy.
        prepared.clear();
        spans.clear();
        ASSERT_TRUE(swsvg::CheckXmlPrologForImport(c.source, prepared, spans, message)) << c.source;
        EXPECT_EQ(prepared, c.prepared) << c.source;
    }
}

}  // namespace
