// Source text helpers, the plain viewport test and the viewBox, length and
// canvas readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/log.h>

#include "support/XmlTreeSupport.h"

using namespace sanitize_test;

namespace {

// The whole text must be one finite decimal number. Leading space is accepted but trailing space
// is not, and a unit, a hexadecimal form or a decimal comma refuses. Overflow (1e999) and
// underflow (1e-400) both refuse instead of giving infinity or zero.
TEST(SanitizeReaders, FiniteNumbers)
{
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1e999", false, 0}, {"nan", false, 0}, {"-inf", false, 0},     {"10px", false, 0},      {"5 ", false, 0},
        {" 5", true, 5},     {"", false, 0},    {"Infinity", false, 0}, {"undefined", false, 0}, {"-2.5e1", true, -25},
        {".5", true, 0.5},   {"+3", true, 3},   {"1e-400", false, 0},   {"0x10", false, 0},      {"1,5", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(swsvg::ParseFiniteNumber(c.text, value), c.ok) << c.text;
        // The value is compared just for accepted texts; what a refusal leaves in it is not fixed
        // by this test.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SanitizeReaders, LengthsAndPercentages)
{
    // A percentage is taken of the reference, so 50% of 24 is 12; other forms ignore it. The limit
    // is the range of a float, not of a double: 1e39 refuses, and so does 200% of 3e38, whose
    // product is 6e38. Of the units px alone is read, and it must follow the number without a gap.
    const struct {
        const char* text;
        double reference;
        bool ok;
        double value;
    } cases[] = {
        {"50%", 24, true, 12}, {"10px", 0, true, 10}, {"10 px", 0, false, 0}, {"1e39", 0, false, 0},
        {" 7 ", 0, true, 7},   {"10mm", 0, false, 0}, {"%", 10, false, 0},    {"200%", 3e38, false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(swsvg::ParseLengthOrPercent(c.text, c.reference, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SanitizeReaders, TrimsOnlyAsciiWhiteSpace)
{
    EXPECT_EQ(swsvg::TrimSvgValue(" \t\v\f\r\nabc \n"), "abc");
    // The literal is split because a hexadecimal escape takes as many hex digits as follow it;
    // written in one piece, "abc" would be swallowed by \xA0.
    const wxString noBreak = wxString::FromUTF8("\xC2\xA0"
                                                "abc");
    // A no-break space is not ASCII white space, so it must survive the trim.
    EXPECT_EQ(swsvg::TrimSvgValue(noBreak), noBreak);
    // The search ignores case and returns the index of the "<"; the declaration in front is seven
    // characters long, hence 7. Without a match the result is -1.
    EXPECT_EQ(swsvg::FindSvgStartTag("<?xml?><SVG>"), 7);
    EXPECT_EQ(swsvg::FindSvgStartTag("<g/>"), -1);
}

TEST(SanitizeReaders, LeadingCommentsAreKeptAndRestoredOnce)
{
    const wxString source = "<?xml version=\"1.0\"?>\n<!-- one --><!-- two -->\n<svg/>";
    const wxString comments = swsvg::ExtractSourceLeadingComments(source);
    // The comments come back one per line, each with a newline, although two of them shared a line
    // in the source.
    EXPECT_EQ(comments, "<!-- one -->\n<!-- two -->\n");

    // The first "<svg" inside a comment ends the search there.
    EXPECT_EQ(swsvg::ExtractSourceLeadingComments("<!-- a --><!-- <svg> --><svg/>"), "<!-- a -->\n");
    // Without an svg start tag there is no place the comments lead up to, so nothing is extracted.
    EXPECT_EQ(swsvg::ExtractSourceLeadingComments("<!-- a --><g/>"), "");

    // The insertion point is directly before the svg tag and therefore behind the XML declaration,
    // which has to stay first in the document.
    EXPECT_EQ(swsvg::RestoreLeadingComments("<?xml?>\n<svg/>", comments),
              "<?xml?>\n<!-- one -->\n<!-- two -->\n<svg/>");
    // A text that already has a comment before its root is returned unchanged, so restoring twice
    // cannot double the comments.
    EXPECT_EQ(swsvg::RestoreLeadingComments("<!-- x --><svg/>", comments), "<!-- x --><svg/>");
    EXPECT_EQ(swsvg::RestoreLeadingComments("<g/>", comments), "<g/>");
    EXPECT_EQ(swsvg::RestoreLeadingComments("<svg/>", ""), "<svg/>");

    // The UTF-8 form puts them where the wide one does.
    const wxString texts[] = {
        "<?xml?>\n<svg/>", "<!-- x --><svg/>", "<g/>", "<?xml?><SVG/>", "<sv<svg/>", wxString::FromUTF8("<g>\xC3\xA9</g><Svg/>"),
        "<sv",
    };
    // Each text is run with comments and with an empty string. "<sv<svg/>" checks that the search
    // recovers after a partial match, and "<sv" that it stops at the end of the text. In the text
    // with the accented letter, byte and character positions of the tag differ, so an offset taken
    // from one form would be wrong in the other.
    for (const wxString& text : texts)
        for (const wxString& added : {comments, wxString()})
            EXPECT_EQ(swsvg::RestoreLeadingCommentsUtf8(text.utf8_string(), added.utf8_string()),
                      swsvg::RestoreLeadingComments(text, added).utf8_string())
                << text;
}

TEST(SanitizeReaders, FileTextIsStrictUtf8)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sw-sanitize-read";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the path is returned and the file is read. Binary mode keeps the bytes exactly as given.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return wxString::FromUTF8((folder / name).string());
    };
    EXPECT_EQ(swsvg::ReadSvgFileText(write("good.svg", "<svg>\xC3\xA9</svg>")),
              wxString::FromUTF8("<svg>\xC3\xA9</svg>"));
    // The byte E9 would open a three-byte sequence in UTF-8, but a "<" follows it, so the text is
    // malformed. The reader answers with an empty string and does not replace the byte.
    EXPECT_EQ(swsvg::ReadSvgFileText(write("latin1.svg", "<svg>\xE9</svg>")), "");
    // A missing file and, below, a folder in place of a file give the same empty string as
    // malformed text.
    EXPECT_EQ(swsvg::ReadSvgFileText(wxString::FromUTF8((folder / "missing.svg").string())), "");
    EXPECT_EQ(swsvg::ReadSvgFileText(wxString::FromUTF8(folder.string())), "");
    std::filesystem::remove_all(folder);
}

TEST(SanitizeReaders, PlainViewportTest)
{
    // Plain means that width and height are bare numbers equal to the viewBox size. "24px" fails
    // although it is the same length, and a missing width fails as well. A well-formed
    // preserveAspectRatio is accepted, but one with an extra word is not. A root without a
    // namespace passes, a foreign namespace or an upper-case name does not.
    const struct {
        const char* svg;
        bool plain;
    } cases[] = {
        {R"~(<svg x="0" y="0" width="24" height="24" viewBox="0 0 24 24"/>)~", true},
        {R"~(<svg width="24" height="24" viewBox="0 0 24 24"/>)~", true},
        {R"~(<svg width="24px" height="24" viewBox="0 0 24 24"/>)~", false},
        {R"~(<svg width="24" height="24" viewBox="0 0 48 48"/>)~", false},
        {R"~(<svg width="24" height="24" viewBox="0 0 24 24" preserveAspectRatio="xMidYMid meet defer"/>)~", false},
        {R"~(<svg width="24" height="24" viewBox="0 0 24 24" preserveAspectRatio="none slice"/>)~", true},
        {R"~(<svg width="24" height="24" viewBox="0 0 24 24" overflow="auto"/>)~", false},
        {R"~(<svg width="24" height="24" viewBox="0 0 24 24" style="fill:red"/>)~", false},
        {R"~(<svg width="24" height="24" viewBox="0 0 24 24" transform=" none "/>)~", true},
        {R"~(<svg height="24" viewBox="0 0 24 24"/>)~", false},
        {R"~(<svg xmlns="http://example.com/other" width="24" height="24" viewBox="0 0 24 24"/>)~", false},
        {R"~(<SVG width="24" height="24" viewBox="0 0 24 24"/>)~", false},
    };
    for (const auto& c : cases) {
        auto document = ParseTree(c.svg);
        EXPECT_EQ(swsvg::IsPlainSvgViewport(document->GetRoot()), c.plain) << c.svg;
    }
    EXPECT_FALSE(swsvg::IsPlainSvgViewport(nullptr));

    // The two inner svg elements are written alike and differ just in the namespace they inherit,
    // so the test must look at ancestors and not only at the element's own attributes.
    auto nested = ParseTree(
        R"~(<svg xmlns="http://www.w3.org/2000/svg"><g>)~"
        R"~(<svg id="in" width="24" height="24" viewBox="0 0 24 24"/></g>)~"
        R"~(<g xmlns="http://example.com/x"><svg id="out" width="24" height="24" viewBox="0 0 24 24"/></g></svg>)~");
    EXPECT_TRUE(swsvg::IsPlainSvgViewport(ById(*nested, "in")));
    EXPECT_FALSE(swsvg::IsPlainSvgViewport(ById(*nested, "out")));
}

TEST(SanitizeReaders, ViewBoxValues)
{
    // Exactly four numbers are needed, separated by commas, white space or both. Units refuse, a
    // zero width refuses, and 1e39 is too large; a negative origin is fine.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"0 0 24 24", true},    {"0,0,24,24", true},    {" 0\t0\n24 , 24 ", true},
        {"0 0 24", false},      {"0 0 24 24 5", false}, {"0 0 0 24", false},
        {"0 0 24px 24", false}, {"0 0 1e39 24", false}, {"-5 -5 10 10", true},
    };
    for (const auto& c : cases) {
        // The box starts out as nines so that a refusal which leaves it untouched is noticed: a
        // failed parse must set it to zero.
        swsvg::ViewBoxRect box{9, 9, 9, 9};
        EXPECT_EQ(swsvg::ParseViewBoxValue(c.text, box), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(box.width, 0) << "not zero-filled: " << c.text;
        }
    }
}

TEST(SanitizeReaders, PixelDimensions)
{
    // The digits at the start are read and the rest is ignored, so "100%" gives 100 and "1e12"
    // gives 1. A fraction rounds up (24.2 to 25), and a value past the int range stops at its
    // maximum. -1 means no size: a leading space, sign or point, or a zero.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"24", 24},
        {"24.2", 25},
        {"100%", 100},
        {"100px", 100},
        {" 24", -1},
        {"-24", -1},
        {".5", -1},
        {"0", -1},
        {"24.", 24},
        {"1e12", 1},
        {"99999999999", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swsvg::ParsePixelDimension(c.text), c.value) << c.text;
}

TEST(SanitizeReaders, PixelSizeAndViewBoxOfRoot)
{
    // With a width but no height the pair is incomplete, so both sides come from the viewBox: 10
    // by 20, not 48 by 20.
    auto document = ParseTree(R"~(<svg width="48" viewBox="0 0 10 20"/>)~");
    const swsvg::PixelSize size = swsvg::ReadSvgPixelSize(*document);
    EXPECT_EQ(size.width, 10);
    EXPECT_EQ(size.height, 20);
    // A root that is not svg yields no size even though it carries width and height.
    EXPECT_TRUE(swsvg::ReadSvgPixelSize(*ParseTree("<g width='4' height='4'/>")).IsNone());

    swsvg::ViewBoxRect box;
    // A viewBox that is present but unusable refuses; the valid width and height beside it are not
    // used instead.
    EXPECT_FALSE(swsvg::ReadSvgViewBox(R"~(<svg width="24" height="24" viewBox="0 0 0 4"/>)~", box));
    // With no viewBox at all, the declared size takes its place.
    EXPECT_TRUE(swsvg::ReadSvgViewBox(R"~(<svg width="24" height="16"/>)~", box));
    EXPECT_EQ(box.width, 24);
    EXPECT_EQ(box.height, 16);
    EXPECT_FALSE(swsvg::ReadSvgViewBox("<svg", box));
}

TEST(SanitizeReaders, DeepTextIsRefusedBeforeParsing)
{
    // The text is well formed and balanced, 301 levels deep with the root, so depth is the reason
    // for the refusal.
    std::string deep = "<svg>";
    for (int i = 0; i < 300; ++i)
        deep += "<g>";
    for (int i = 0; i < 300; ++i)
        deep += "</g>";
    deep += "</svg>";
    wxXmlDocument document;
    EXPECT_FALSE(swsvg::LoadXmlWithinLimits(deep, document));
    // The document must stay empty after a refusal, so a caller cannot pick up a half-built tree.
    EXPECT_EQ(document.GetRoot(), nullptr);
    swsvg::ViewBoxRect box;
    // The viewBox reader has to apply the same limit, because it is handed raw text as well.
    EXPECT_FALSE(swsvg::ReadSvgViewBox(wxString::FromUTF8(deep.c_str()), box));
}

TEST(SanitizeReaders, AbsoluteLengths)
{
    // Absolute units are converted at 96 per inch, so 2.54cm gives 96. Relative units (em, %) have
    // no reference here and refuse. Zero and negative lengths refuse, and so does a unit in
    // capitals. Space around the length is allowed.
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1in", true, 96}, {"1pc", true, 16}, {"1", true, 1},     {"2.54cm", true, 96},
        {"+3px", true, 3}, {"1em", false, 0}, {"10%", false, 0},  {"-1", false, 0},
        {"0", false, 0},   {"1PX", false, 0}, {"1e2", true, 100}, {" 5mm ", true, 5 * 3.7795275590551185},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(swsvg::ParseSvgLength(c.text, value), c.ok) << c.text;
        if (c.ok) {
            // The unit factors are not exact in binary, so the comparison needs a small tolerance.
            EXPECT_NEAR(value, c.value, 1e-9) << c.text;
        }
    }
}

TEST(SanitizeReaders, CanvasInfo)
{
    // The longer side is limited to 1024: 2048 by 1024 is halved, and 2000 by 1000 is scaled by
    // 0.512 to 1024 by 512; both are mode 2. A declared size that differs from the viewBox but
    // fits the limit is mode 1. Mode 0 needs no change. The last row declares a size equal to its
    // viewBox, and that does not count as declared.
    const struct {
        const char* svg;
        int mode;
        double width, height;
        bool declared;
    } cases[] = {
        {R"~(<svg viewBox="0 0 2048 1024"/>)~", 2, 1024, 512, false},
        {R"~(<svg viewBox="0 0 2048 1024" width="512" height="256"/>)~", 1, 512, 256, true},
        {R"~(<svg viewBox="0 0 24 24" width="2000" height="1000"/>)~", 2, 1024, 512, true},
        {R"~(<svg viewBox="5 5 24 24" width="24" height="24"/>)~", 0, 24, 24, false},
    };
    for (const auto& c : cases) {
        swsvg::SvgCanvasInfo info;
        ASSERT_TRUE(swsvg::ReadSvgCanvasInfo(c.svg, info)) << c.svg;
        EXPECT_EQ(info.mode, c.mode) << c.svg;
        EXPECT_DOUBLE_EQ(info.target.width, c.width) << c.svg;
        EXPECT_DOUBLE_EQ(info.target.height, c.height) << c.svg;
        EXPECT_EQ(info.hasDeclaredSize, c.declared) << c.svg;
        // A changed canvas starts at the origin. The mode 0 row has its viewBox at 5 5 and is left
        // out of this check.
        if (c.mode != 0) {
            EXPECT_EQ(info.target.x, 0);
        }
    }
    swsvg::SvgCanvasInfo info;
    // With neither a viewBox nor a size there is nothing to derive a canvas from.
    EXPECT_FALSE(swsvg::ReadSvgCanvasInfo("<svg/>", info));
    // Only the root tag is read, but the whole text must still be sound:
    // the children's sizes do not count, and a fault after the root tag or
    // a root that is not svg refuses.
    const std::string rooted = R"~(<svg viewBox="0 0 24 24"><svg viewBox="0 0 4000 4000"/><g width="9"/></svg>)~";
    ASSERT_TRUE(swsvg::ReadSvgCanvasInfoUtf8(rooted, info));
    EXPECT_EQ(info.mode, 0);
    // 24 and not 4000 shows that the nested svg did not replace the root's viewBox.
    EXPECT_DOUBLE_EQ(info.source.width, 24);
    for (const char* refused : {R"~(<svg viewBox="0 0 24 24"><g></svg>)~", R"~(<svg viewBox="0 0 24 24"/><g/>)~",
                                R"~(<g viewBox="0 0 24 24"/>)~"})
        EXPECT_FALSE(swsvg::ReadSvgCanvasInfoUtf8(refused, info)) << refused;
}

// The canvas read from the root tag alone is the whole reading's, for the
// named texts and for generated roots of every mode; past the root tag
// nothing is read, so a fault there is left to the reading that follows.
TEST(SanitizeReaders, TheRootTagAloneGivesTheWholeReadingsCanvas)
{
    // The comparison is exact, without a tolerance: the two readings must agree to the last bit.
    const auto same = [](const swsvg::ViewBoxRect& a, const swsvg::ViewBoxRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    std::vector<std::string> texts = {
        R"~(<svg viewBox="0 0 2048 1024"/>)~",
        R"~(<svg viewBox="0 0 2048 1024" width="512" height="256"/>)~",
        R"~(<svg viewBox="0 0 24 24" width="2000" height="1000"/>)~",
        R"~(<svg viewBox="5 5 24 24" width="24" height="24"/>)~",
        R"~(<?xml version="1.0"?><!-- a --><svg viewBox="0 0 24 24"><svg viewBox="0 0 4000 4000"/></svg>)~",
        "<svg viewBox=\"0,0\t24\n24\" width=\" 24px \" height=\"2in\"><g/></svg>",
        R"~(<svg width="24" height="24"/>)~",
        R"~(<g viewBox="0 0 24 24"/>)~",
    };
    // Generated roots: view boxes and declared sizes around the limits,
    // with and without units, one or both sizes, in either order.
    unsigned seed = 176;
    // A small linear congruential generator with a fixed start, so a failing round comes up again
    // on the next run. Unsigned overflow wraps by definition. The lowest bits of such a generator
    // repeat quickly, so they are shifted out before the remainder is taken.
    const auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    const char* units[] = {"", "px", "pt", "mm", "in", "%", "em"};
    // The sides lie on both sides of the 1024 limit, with 0 for unusable boxes and fractions added
    // further down.
    const double sides[] = {0, 1, 24, 511.5, 1024, 1025, 3000, 1e6};
    for (int i = 0; i < 400; ++i) {
        std::string tag = "<svg";
        const auto size = [&](const char* name) {
            char number[64];
            // Seventeen significant digits carry a double through text unchanged, so values close
            // to the limit do not move while being written.
            std::snprintf(number, sizeof number, "%.17g", sides[next(8)] + next(3) * 0.25);
            tag += std::string(" ") + name + "=\"" + number + units[next(7)] + "\"";
        };
        // Width is placed before the viewBox and height after it, each in about half of the
        // rounds, so a root can have both, one or neither.
        if (next(2))
            size("width");
        char box[160];
        // The origin runs from -8 to 0 in x and from 0 to 8 in y; a side of 0 with nothing added
        // gives a box that must be refused.
        std::snprintf(box, sizeof box, " viewBox=\"%g %g %.17g %.17g\"", -1.0 * next(9), 1.0 * next(9),
                      sides[next(8)] + next(5), sides[next(8)] + next(5));
        // About one root in five goes without a viewBox, which leaves its declared size alone to
        // decide.
        if (next(5))
            tag += box;
        if (next(2))
            size("height");
        // The root tag ends either in ">" with content behind it or in "/>", so both endings are
        // read.
        tag += next(2) ? "><path d=\"M0 0H1\"/></svg>" : "/>";
        texts.push_back(tag);
    }
    int answered = 0;
    for (const std::string& text : texts) {
        swsvg::SvgCanvasInfo whole, root;
        const bool wholeRead = swsvg::ReadSvgCanvasInfoUtf8(text, whole);
        // Both readings must also refuse the same texts. The assertion ends the test at the first
        // difference, since comparing the canvases would mean nothing after it.
        ASSERT_EQ(swsvg::ReadSvgCanvasInfoOfRootTagUtf8(text, root), wholeRead) << text;
        answered += wholeRead ? 1 : 0;
        if (!wholeRead)
            continue;
        EXPECT_EQ(root.mode, whole.mode) << text;
        EXPECT_TRUE(same(root.source, whole.source)) << text;
        EXPECT_TRUE(same(root.target, whole.target)) << text;
        EXPECT_EQ(root.hasDeclaredSize, whole.hasDeclaredSize) << text;
    }
    // Two readers that refused everything would agree as well; the count makes sure that a good
    // part of the 408 texts was really compared.
    EXPECT_GT(answered, 200) << "the generated roots must mostly be readable canvases";

    // Silences the messages wxWidgets logs while the broken texts are parsed; logging resumes when
    // it goes out of scope.
    wxLogNull quiet;
    // This is the one permitted difference: the whole reading refuses the fault behind the root
    // tag, while the root tag reading still returns the canvas.
    for (const char* broken : {R"~(<svg viewBox="0 0 24 24"><g></svg>)~", R"~(<svg viewBox="0 0 24 24"/><g/>)~"}) {
        swsvg::SvgCanvasInfo info;
        EXPECT_FALSE(swsvg::ReadSvgCanvasInfoUtf8(broken, info)) << broken;
        ASSERT_TRUE(swsvg::ReadSvgCanvasInfoOfRootTagUtf8(broken, info)) << broken;
        EXPECT_DOUBLE_EQ(info.source.width, 24) << broken;
    }
    // Here the root tag itself is absent, never closed, or has an unquoted attribute value, so
    // there is nothing to read it from.
    for (const char* unreadable : {"", "text", R"~(<svg viewBox="0 0 24 24")~", R"~(<svg viewBox=0/>)~"}) {
        swsvg::SvgCanvasInfo info;
        EXPECT_FALSE(swsvg::ReadSvgCanvasInfoOfRootTagUtf8(unreadable, info)) << unreadable;
    }
}

TEST(SanitizeReaders, ViewportTransform)
{
    swsvg::SvgCanvasInfo info;
    info.source = {0, 0, 100, 50};
    info.target = {0, 0, 100, 100};
    info.hasDeclaredSize = true;
    // The scales are 100/100 = 1 across and 100/50 = 2 down. meet takes the smaller, leaving 50
    // units of height: the middle shifts by 25, YMax by 50. slice takes the larger, so the width
    // becomes 200 and half of the excess gives -50. none keeps both scales. A third word, a
    // keyword in the wrong case or an unknown one refuses.
    const struct {
        const char* aspect;
        bool ok;
        double a, d, e, f;
    } cases[] = {
        {"xMidYMid meet", true, 1, 1, 0, 25},
        {"none", true, 1, 2, 0, 0},
        {"xMinYMax", true, 1, 1, 0, 50},
        {"xMidYMid slice", true, 2, 2, -50, 0},
        {"xMidYMid meet defer", false, 0, 0, 0, 0},
        {"xmidYMid", false, 0, 0, 0, 0},
        {"xMidYMid cover", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto document = ParseTree(std::string("<svg preserveAspectRatio=\"") + c.aspect + "\"/>");
        swsvg::TransformMatrix m;
        EXPECT_EQ(swsvg::ComputeViewportTransform(document->GetRoot(), info, m), c.ok) << c.aspect;
        // After a refusal the matrix is not compared.
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(m.a, c.a) << c.aspect;
        EXPECT_DOUBLE_EQ(m.d, c.d) << c.aspect;
        EXPECT_DOUBLE_EQ(m.e, c.e) << c.aspect;
        EXPECT_DOUBLE_EQ(m.f, c.f) << c.aspect;
    }
}

}  // namespace
