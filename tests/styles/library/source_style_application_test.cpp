// Styles applied to SVG source text by editing only the bytes they change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "styles/library/SourceStyleApplication.h"

namespace {

using namespace swstyles;

// Without a stroke colour the stroke keeps its default state, so a complete application of this
// style writes a fill and no stroke.
ElementStyle SolidStyle(const std::string& fill, const std::string& stroke = "")
{
    ElementStyle style;
    style.key = "s";
    style.name = "S";
    style.fill.kind = PaintKind::Solid;
    style.fill.color = fill;
    if (!stroke.empty()) {
        style.stroke.kind = PaintKind::Solid;
        style.stroke.color = stroke;
    }
    return style;
}

// Gathers the result and the three outputs of one application, so a test can compare two runs side
// by side.
struct Applied {
    bool ok = false;
    std::string output;
    Diagnostic diagnostic;
    std::uint64_t count = 0;
};

// An empty ID list asks for all artwork that can be styled, while a filled one limits the edit to
// those elements and what they contain. The mode goes to the mapper as a plain number.
Applied Apply(const std::string& source, const ElementStyle& style, ApplyMode mode = ApplyMode::Complete,
              const std::vector<std::string>& ids = {})
{
    Applied a;
    a.ok = MapStyleEditToSource(style, static_cast<std::uint32_t>(mode), ids, source, a.output, a.diagnostic,
                                a.count);
    return a;
}

const std::string kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";

TEST(SourceStyleApplication, NewStyleAttributeIsTheOnlyChange)
{
    // The comment, line breaks and uneven spaces would be lost if the document were parsed and
    // written out again. Their survival shows that the new attribute is inserted into the original
    // text.
    const std::string source = kHead + "\n  <!-- keep -->\n  <rect   id=\"a\" width=\"1\" height=\"1\"/>\n</svg>\n";
    Applied a = Apply(source, SolidStyle("#FF0000"));
    ASSERT_TRUE(a.ok) << a.diagnostic.code << " " << a.diagnostic.message;
    EXPECT_EQ(a.count, 1u);
    const std::string expected = kHead +
                                 "\n  <!-- keep -->\n  <rect   id=\"a\" width=\"1\" height=\"1\" style=\"fill:#FF0000;"
                                 "\"/>\n</svg>\n";
    EXPECT_EQ(a.output, expected);
    // Applying the same style to its own result must change nothing, so repeated use does not pile
    // up declarations.
    Applied again = Apply(a.output, SolidStyle("#FF0000"));
    ASSERT_TRUE(again.ok) << again.diagnostic.message;
    EXPECT_EQ(again.output, a.output);
}

TEST(SourceStyleApplication, ExistingStyleKeepsItsQuotesAndText)
{
    // The existing declaration has no closing semicolon, so one has to be added before the stroke.
    // Without it, both would run together into one broken value. The single quotes of the
    // attribute stay.
    const std::string source = kHead + "<rect id=\"a\" style='fill:#FF0000' width=\"1\" height=\"1\"/></svg>";
    Applied a = Apply(source, SolidStyle("#FF0000", "#0000FF"), ApplyMode::Stroke);
    ASSERT_TRUE(a.ok) << a.diagnostic.message;
    EXPECT_EQ(a.output, kHead + "<rect id=\"a\" style='fill:#FF0000;stroke:#0000FF;' width=\"1\" height=\"1\"/></svg>");

    // Here the text already ends with a semicolon and two spaces. The stroke goes after the
    // spaces, and a second semicolon would create an empty declaration, which the CSS check
    // refuses.
    const std::string ending = kHead + "<rect id=\"a\" style=\"fill:#FF0000;  \" width=\"1\" height=\"1\"/></svg>";
    Applied b = Apply(ending, SolidStyle("#FF0000", "#0000FF"), ApplyMode::Stroke);
    ASSERT_TRUE(b.ok) << b.diagnostic.message;
    EXPECT_EQ(b.output,
              kHead + "<rect id=\"a\" style=\"fill:#FF0000;  stroke:#0000FF;\" width=\"1\" height=\"1\"/></svg>");
}

TEST(SourceStyleApplication, GradientsGoInOneDefsBlockFirst)
{
    ElementStyle style;
    style.key = "g";
    style.name = "G";
    style.fill.kind = PaintKind::LinearGradient;
    style.fill.stops = {{"0", "#FF0000", "1"}, {"1", "#0000FF", "1"}};
    // The group already uses the first generated ID, so the new gradient has to take number 2.
    // Using 1 again would make a duplicate ID.
    const std::string source = kHead + "<g id=\"sw-style-gradient-1\"><rect width=\"1\" height=\"1\"/></g>"
                                       "<circle r=\"2\"/></svg>";
    Applied a = Apply(source, style);
    ASSERT_TRUE(a.ok) << a.diagnostic.code << " " << a.diagnostic.message;
    EXPECT_EQ(a.count, 2u);
    // A match at position 0 means the output begins with the head and the new defs block directly
    // follows it, ahead of the artwork.
    EXPECT_EQ(a.output.find(kHead + "<defs style=\"color:inherit;\"><linearGradient id=\"sw-style-gradient-2\""), 0u)
        << a.output;
    // Two shapes were styled, but a search after the first closing tag must find no further defs
    // block.
    EXPECT_EQ(a.output.find("<defs", a.output.find("</defs>")), std::string::npos);
    EXPECT_NE(a.output.find("<rect width=\"1\" height=\"1\" style=\"fill:url(#sw-style-gradient-2);\"/>"),
              std::string::npos)
        << a.output;
    // The second run has to recognise the gradient it wrote before; a third ID or another block
    // would make the texts differ.
    Applied again = Apply(a.output, style);
    ASSERT_TRUE(again.ok) << again.diagnostic.message;
    EXPECT_EQ(again.output, a.output);
}

TEST(SourceStyleApplication, RefusedSourcesStayUnchanged)
{
    // In each case the rectangle alone could be styled, so one unsuitable element or attribute
    // refuses the whole source. The ID inside metadata still counts as a duplicate, although
    // metadata is not artwork.
    struct Case {
        std::string body;
        std::string code;
        std::string message;
    } cases[] = {
        {"<use href=\"#a\"/><rect id=\"a\" width=\"1\" height=\"1\"/>", "styles.unsupported_reference",
         "Expand SVG use references before applying styles."},
        {"<metadata><x id=\"a\"/></metadata><rect id=\"a\" width=\"1\" height=\"1\"/>", "styles.duplicate_id",
         "The SVG contains duplicate ID 'a'; make IDs unique before applying a style."},
        {"<unknown/><rect width=\"1\" height=\"1\"/>", "styles.unsupported_element",
         "The SVG element 'unknown' cannot be mapped faithfully for styles."},
        // What the command line's check refuses is named in its words.
        {"<a href=\"other.svg\"><rect width=\"1\" height=\"1\"/></a>", "styles.external_resource",
         "Scripts, active content and references outside the file are not supported: the href attribute of the a element."},
        {"<rect style=\"fill:red;;stroke:blue\" width=\"1\" height=\"1\"/>", "styles.unsupported_css",
         "Empty CSS declarations are not supported by the SVG renderer."},
        {"<style media=\"print\">rect{fill:red}</style><rect width=\"1\" height=\"1\"/>", "styles.unsupported_css",
         "The SVG stylesheet cannot be mapped safely."},
        {"<rect onclick=\"x()\" width=\"1\" height=\"1\"/>", "styles.external_resource",
         "Scripts, active content and references outside the file are not supported: the onclick attribute of the rect element."},
    };
    for (const Case& c : cases) {
        const std::string source = kHead + c.body + "</svg>";
        Applied a = Apply(source, SolidStyle("#00FF00"));
        EXPECT_FALSE(a.ok) << c.body;
        EXPECT_EQ(a.diagnostic.code, c.code) << c.body;
        EXPECT_EQ(a.diagnostic.message, c.message) << c.body;
        // On refusal the output is the full source and not an empty string, so a caller that uses
        // it keeps the original document.
        EXPECT_EQ(a.output, source);
    }
    std::string sheet = "<style>";
    // Classes 0 to 4096 make 4,097 selectors, one more than the stylesheet budget allows. This
    // limit has its own code, apart from unsupported CSS.
    for (int i = 0; i < 4097; ++i)
        sheet += ".c" + std::to_string(i) + "{fill:red}";
    sheet += "</style>";
    Applied limit = Apply(kHead + sheet + "<rect width=\"1\" height=\"1\"/></svg>", SolidStyle("#00FF00"));
    EXPECT_EQ(limit.diagnostic.code, "styles.source_limit");
}

TEST(SourceStyleApplication, RequestedIds)
{
    // The source mixes artwork with things that cannot be targets: a gradient in defs and a text
    // element. The rectangle b lies outside the group, to show where a group's edit ends.
    const std::string source = kHead + "<defs><linearGradient id=\"lg\"><stop/></linearGradient></defs>"
                                       "<g id=\"g\"><rect id=\"a\" width=\"1\" height=\"1\"/></g>"
                                       "<rect id=\"b\" width=\"1\" height=\"1\"/><text id=\"t\">x</text></svg>";
    Applied group = Apply(source, SolidStyle("#00FF00"), ApplyMode::Complete, {"g"});
    ASSERT_TRUE(group.ok) << group.diagnostic.message;
    // Asking for the group counts the one rectangle inside it, not the group itself, and b must
    // not gain a style attribute.
    EXPECT_EQ(group.count, 1u);
    EXPECT_EQ(group.output.find("id=\"b\" width=\"1\" height=\"1\" style"), std::string::npos);

    Applied all = Apply(source, SolidStyle("#00FF00"));
    ASSERT_TRUE(all.ok);
    // Without IDs, both rectangles are styled. The text and the gradient are passed over, although
    // asking for either by ID is an error below.
    EXPECT_EQ(all.count, 2u);

    // The last case repeats one ID 257 times, so it is also full of duplicates and names an ID
    // that is not there. Getting the limit code shows that the number of targets is checked before
    // the IDs themselves.
    struct Case {
        std::vector<std::string> ids;
        std::string code;
    } cases[] = {
        {{"lg"}, "styles.invalid_target"},
        {{"t"}, "styles.invalid_target"},
        {{"a", "a"}, "styles.invalid_id"},
        {{""}, "styles.invalid_id"},
        {{"zz", "yy"}, "styles.missing_id"},
        {std::vector<std::string>(257, "x"), "styles.target_limit"},
    };
    for (const Case& c : cases) {
        Applied a = Apply(source, SolidStyle("#00FF00"), ApplyMode::Complete, c.ids);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.diagnostic.code, c.code);
        EXPECT_EQ(a.output, source);
    }
    // Two IDs are missing and the message names one of them: yy, although zz was requested first.
    Applied missing = Apply(source, SolidStyle("#00FF00"), ApplyMode::Complete, {"zz", "yy"});
    EXPECT_EQ(missing.diagnostic.message, "The SVG does not contain requested artwork ID 'yy'.");
}

TEST(SourceStyleApplication, Helpers)
{
    // Just the quote that delimits the attribute is escaped, and the other kind stays as it is.
    // The ampersand and angle brackets are replaced as well.
    EXPECT_EQ(EscapeAttributeText("a\"b'<&>", '"'), "a&quot;b'&lt;&amp;&gt;");
    EXPECT_EQ(EscapeAttributeText("a\"b'", '\''), "a\"b&apos;");
    // The closing bracket inside the quoted value and the spaces around the equals sign would
    // mislead a plain search for the end of the tag or for the attribute.
    const std::string tag = "<rect a = 'x>' style=\"f\" >";
    StyleAttributeSpan span;
    ASSERT_TRUE(FindStyleAttribute(tag, 0, tag.size(), span));
    EXPECT_TRUE(span.present);
    // The span covers the value without its quotes, so a replacement leaves the quotes in place.
    EXPECT_EQ(tag.substr(span.valueStart, span.valueEnd - span.valueStart), "f");
    // A new attribute would go directly before the final bracket, which is the last character of
    // this tag.
    EXPECT_EQ(span.insertOffset, tag.size() - 1);
    // An unquoted attribute value makes the search fail, which differs from succeeding with no
    // style attribute present.
    EXPECT_FALSE(FindStyleAttribute("<rect a=b>", 0, 10, span));
}

}  // namespace
