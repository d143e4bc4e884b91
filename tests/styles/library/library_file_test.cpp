// The .qvstyle document: the fixed layout written byte for byte, reading it
// back, the screening of hostile text before any parser sees it, and the
// refusals of everything outside the vocabulary.
#include <gtest/gtest.h>

#include <string>

#include "styles/library/LibraryFile.h"

namespace {

using namespace swstyles;

// The writer's exact root start tag for id "lib" and name "Library", with attribute order
// included. It serves both as expected output and as the head of hand-written inputs, so a change
// here shifts both. The element is left open, so users of it must append the closing tag
// themselves.
const std::string kRoot =
    "<qv:StyleLibrary xmlns:qv=\"urn:quorvel:shapewright:styles:1\" "
    "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" "
    "xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" Version=\"1\" Id=\"lib\" Name=\"Library\">";

// Sets only the key and the name. The other members keep their defaults, which DefaultStyleLayout
// pins in written form: no fill, no stroke, inherited colour and a stroke width of 1.
ElementStyle Style(const std::string& key)
{
    ElementStyle style;
    style.key = key;
    style.name = "Style " + key;
    return style;
}

// A library that touches every brush and colour form.
StyleLibrary RichLibrary()
{
    // The ampersand, quotes and angle brackets all sit inside a quoted attribute once written, so
    // this name comes back whole only if the writer escapes it.
    StyleLibrary library{"lib-1", "Mine & \"yours\" <b>", {}};
    ElementStyle solid = Style("solid");
    solid.fill.kind = PaintKind::Solid;
    solid.fill.color = "#abc";
    solid.stroke.kind = PaintKind::CurrentColor;
    // The spaces and leading zeros are there to be normalised: this reads back as rgba(7,0,0,.50).
    // The alpha keeps its spelling, including the trailing zero.
    solid.colorContext = "rgba( 007 , 0 , 0 , .50 )";
    // Numbers are held as text. Percent, bare-dot and exponent spellings are mixed so that the
    // round trip shows they are not rewritten as plain decimals.
    solid.properties["opacity"] = "50%";
    solid.properties["fill-opacity"] = ".5";
    solid.properties["stroke-opacity"] = "1e-1";
    solid.properties["stroke-dasharray"] = "4 2";
    solid.properties["fill-rule"] = "evenodd";
    solid.properties["stroke-linecap"] = "round";
    solid.properties["stroke-linejoin"] = "bevel";
    library.styles.push_back(solid);

    ElementStyle gradients = Style("gradients");
    gradients.fill.kind = PaintKind::LinearGradient;
    gradients.fill.units = "userSpaceOnUse";
    gradients.fill.spread = "reflect";
    gradients.fill.transform = "rotate(30) translate(1,2)";
    // Only the coordinates named here count as authored. The file must record which ones those
    // are, because reading has to give back exactly x1 and y2, without defaults added for x2 and
    // y1.
    gradients.fill.coordinates = {{"x1", "10%"}, {"y2", "0.5"}};
    gradients.fill.stops = {{"0", "#FF000080", "1"}, {"50%", "currentColor", ".5"}, {"1", "rgba(1,2,3,0.25)", "100%"}};
    gradients.stroke.kind = PaintKind::RadialGradient;
    gradients.stroke.spread = "repeat";
    // A focal radius is usable only as zero: "0%" survives the round trip, while
    // StructuralRefusals has a radius of 1 refused as unsupported.
    gradients.stroke.coordinates = {{"cx", "40%"}, {"fr", "0%"}, {"r", "30%"}};
    gradients.stroke.stops = {{"0", "#000", "1"}};
    library.styles.push_back(gradients);
    return library;
}

std::string Written(const StyleLibrary& library)
{
    std::string text;
    Diagnostic d;
    // The ASSERT macros return from the function without a value, so they cannot be used in a
    // helper that returns a string. After a failure here the calling test goes on with whatever
    // text holds.
    EXPECT_TRUE(WriteStyleLibrary(library, text, d)) << d.code << ": " << d.message;
    return text;
}

Diagnostic ParseFailure(const std::string& text)
{
    StyleLibrary out;
    // A marker value: if a refused parse had cleared or partly filled the output, the id would no
    // longer match below.
    out.id = "untouched";
    Diagnostic d;
    // The excerpt is cut to 300 characters because one caller passes a document of 1025 styles.
    EXPECT_FALSE(ParseStyleLibrary(text, out, d)) << text.substr(0, 300);
    EXPECT_EQ(out.id, "untouched") << "a refusal leaves the output alone";
    return d;
}

// A document with one style whose parts are given.
std::string OneStyle(const std::string& styleAttributes, const std::string& content)
{
    // FillRule is left out of the fixed attributes and comes in through styleAttributes, so that a
    // case can give a wrong one. Callers that want an otherwise valid style must pass it.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + kRoot + "<qv:ElementStyle x:Key=\"k\" Name=\"n\" Opacity=\"1\" "
           "FillOpacity=\"1\" StrokeOpacity=\"1\" " + styleAttributes + ">" + content + "</qv:ElementStyle></qv:StyleLibrary>\n";
}

// This and the next two parts double as the default parts the writer emits, so DefaultStyleLayout
// uses them as expected output while other tests feed them to the reader.
const std::string kColor = "<qv:ElementStyle.Color><qv:InheritColor/></qv:ElementStyle.Color>";
const std::string kStroke = "<qv:ElementStyle.Stroke><qv:NoneBrush/></qv:ElementStyle.Stroke>";
// DashArray is present but empty, which means no dashes. Leaving the attribute out is a different
// case and is refused.
const std::string kGeometry =
    "<qv:StrokeGeometry Width=\"1\" LineCap=\"Butt\" LineJoin=\"Miter\" MiterLimit=\"4\" DashArray=\"\" "
    "DashOffset=\"0\" Units=\"SvgUserUnits\"/>";

// Surrounds the fill with valid parts in the order the writer uses: colour, fill, stroke,
// geometry. A refusal can then only come from the fill itself.
std::string WithFill(const std::string& fill)
{
    return OneStyle("FillRule=\"NonZero\"", kColor + "<qv:ElementStyle.Fill>" + fill + "</qv:ElementStyle.Fill>" +
                                                kStroke + kGeometry);
}

TEST(StyleLibraryFile, EmptyLibraryIsThreeLines)
{
    const std::string text = Written(StyleLibrary{"lib", "Library", {}});
    // Even without styles the root is written as a start and an end tag on separate lines, not as
    // a self-closing element.
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + kRoot + "\n</qv:StyleLibrary>\n");
    StyleLibrary back;
    Diagnostic d;
    ASSERT_TRUE(ParseStyleLibrary(text, back, d)) << d.message;
    EXPECT_EQ(back, (StyleLibrary{"lib", "Library", {}}));
    // A fresh object, so that the equality below cannot come from values left by the first parse.
    StyleLibrary withMark;
    ASSERT_TRUE(ParseStyleLibrary("\xEF\xBB\xBF" + text, withMark, d)) << d.code << ": " << d.message;
    EXPECT_EQ(withMark, back) << "a byte order mark before the declaration is accepted";
}

// Pins the spelling of the defaults as well as the layout: two spaces before a style, four before
// each of its parts, and each part whole on one line.
TEST(StyleLibraryFile, DefaultStyleLayout)
{
    const std::string text = Written(StyleLibrary{"lib", "Library", {Style("a")}});
    const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + kRoot +
                                 "\n  <qv:ElementStyle x:Key=\"a\" Name=\"Style a\" Opacity=\"1\" FillOpacity=\"1\" "
                                 "StrokeOpacity=\"1\" FillRule=\"NonZero\">\n"
                                 "    " + kColor + "\n"
                                 "    <qv:ElementStyle.Fill><qv:NoneBrush/></qv:ElementStyle.Fill>\n"
                                 "    " + kStroke + "\n"
                                 "    " + kGeometry + "\n"
                                 "  </qv:ElementStyle>\n</qv:StyleLibrary>\n";
    EXPECT_EQ(text, expected);
}

TEST(StyleLibraryFile, WriteReadWriteGivesTheSameBytes)
{
    const std::string first = Written(RichLibrary());
    StyleLibrary back;
    Diagnostic d;
    ASSERT_TRUE(ParseStyleLibrary(first, back, d)) << d.code << ": " << d.message;
    // Bytes are compared instead of the two libraries, because the first write may already
    // normalise a value: "#abc" goes in and "#AABBCC" comes back. After that one step the text
    // must be stable.
    EXPECT_EQ(Written(back), first);

    // Styles are looked up by position, so these checks also rely on reading keeping the order in
    // which they were pushed.
    const ElementStyle& solid = back.styles.at(0);
    EXPECT_EQ(solid.properties.at("opacity"), "50%");
    EXPECT_EQ(solid.properties.at("fill-opacity"), ".5");
    EXPECT_EQ(solid.properties.at("stroke-opacity"), "1e-1");
    EXPECT_EQ(solid.fill.color, "#AABBCC") << "a short colour comes back long and upper-cased";
    EXPECT_EQ(solid.colorContext.value_or(""), "rgba(7,0,0,.50)");
    const ElementStyle& gradients = back.styles.at(1);
    EXPECT_EQ(gradients.fill.coordinates, (std::map<std::string, std::string>{{"x1", "10%"}, {"y2", "0.5"}}));
    EXPECT_EQ(gradients.fill.stops.at(0).color, "#FF000080");
    EXPECT_EQ(gradients.fill.stops.at(2).color, "rgba(1,2,3,0.25)");
    EXPECT_EQ(gradients.stroke.coordinates.at("fr"), "0%");
    EXPECT_EQ(back.name, "Mine & \"yours\" <b>");
    EXPECT_NE(first.find("qv:ColorAlpha=\".50\""), std::string::npos);
    // The channels 7,0,0 become 070000 and the hex alpha is FF, while the real alpha travels as
    // text in ColorAlpha. One alpha byte could not carry the spelling ".50". The reader holds to
    // the pairing: #80AABBCC together with a ColorAlpha is refused.
    EXPECT_NE(first.find("Color=\"#FF070000\" qv:ColorAlpha=\".50\""), std::string::npos);
}

TEST(StyleLibraryFile, OtherPrefixesReadAsTheCanonicalOnes)
{
    const std::string canonical = Written(RichLibrary());
    // The search resumes after the inserted text, so a replacement is not scanned again. Two
    // passes are needed for the prefix, since "qv:" matches its uses but not its declaration,
    // where "qv" is followed by an equals sign.
    auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
        for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
            s.replace(p, from.size(), to);
        return s;
    };
    // The style namespace under the prefix s.
    const std::string prefixed = replaceAll(replaceAll(canonical, "qv:", "s:"), "xmlns:qv=", "xmlns:s=");
    // The style namespace as the default one (its attributes keep a prefix),
    // the presentation namespace under p.
    std::string swapped = replaceAll(prefixed, "xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"",
                                     "xmlns:p=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
                                     "xmlns=\"urn:quorvel:shapewright:styles:1\"");
    // These elements had no prefix and relied on the default namespace. Once that namespace
    // becomes the style one, they need p: to keep their meaning. Start and end tags are replaced
    // separately because "<GradientStop" does not match "</GradientStop".
    for (const char* brush : {"SolidColorBrush", "LinearGradientBrush", "RadialGradientBrush", "GradientStop"}) {
        swapped = replaceAll(swapped, std::string("<") + brush, std::string("<p:") + brush);
        swapped = replaceAll(swapped, std::string("</") + brush, std::string("</p:") + brush);
    }
    // Only tags lose the prefix. In XML a default namespace does not apply to attributes, so one
    // such as s:ColorAlpha must keep its prefix, and the declaration of s stays on the root.
    swapped = replaceAll(replaceAll(swapped, "<s:", "<"), "</s:", "</");
    StyleLibrary a, b;
    Diagnostic d;
    ASSERT_TRUE(ParseStyleLibrary(canonical, a, d)) << d.message;
    for (const std::string& variant : {prefixed, swapped}) {
        ASSERT_TRUE(ParseStyleLibrary(variant, b, d)) << d.code << ": " << d.message << "\n" << variant;
        EXPECT_EQ(a, b);
    }

    // The x and presentation namespaces may stay undeclared while nothing in the document uses
    // them. The XML declaration is optional as well.
    const std::string onlyStyleNamespace =
        "<qv:StyleLibrary xmlns:qv=\"urn:quorvel:shapewright:styles:1\" Version=\"1\" Id=\"a\" Name=\"A\"/>";
    EXPECT_TRUE(ParseStyleLibrary(onlyStyleNamespace, a, d)) << d.message;

    // In order: a foreign namespace, no namespace, an unknown root attribute, and a declaration
    // below the root. The last one binds the same address the root already declares, so it is its
    // place that is refused, not its value. That style also lacks its attributes and parts, yet
    // the namespace is what gets reported.
    for (const std::string& bad :
         {std::string("<qv:StyleLibrary xmlns:qv=\"urn:other\" Version=\"1\" Id=\"a\" Name=\"A\"/>"),
          std::string("<StyleLibrary Version=\"1\" Id=\"a\" Name=\"A\"/>"),
          std::string("<qv:StyleLibrary xmlns:qv=\"urn:quorvel:shapewright:styles:1\" Version=\"1\" Id=\"a\" "
                      "Name=\"A\" Other=\"1\"/>"),
          kRoot + "<qv:ElementStyle xmlns:y=\"urn:quorvel:shapewright:styles:1\"/></qv:StyleLibrary>"}) {
        const Diagnostic failure = ParseFailure(bad);
        EXPECT_EQ(failure.code, "styles.xml_namespace") << bad;
    }
}

TEST(StyleLibraryFile, StructuralRefusals)
{
    struct Case {
        std::string text;
        // A null code marks a document that must parse.
        const char* code;
        const char* message;  // nullptr: not compared
    };
    // Opaque red: the hex order is alpha, red, green, blue.
    const std::string solidFill = "<SolidColorBrush Color=\"#FFFF0000\"/>";
    // Several rows hold more than one fault, and the expected code fixes which is reported. A
    // wrong FillRule wins over missing parts, and a foreign child in a gradient wins over the bad
    // colour beside it; the next row, with the colour alone, gives styles.color. Spelling counts:
    // radii of 50% and 50.0% are not equal, and "butt" is not "Butt". The coordinate mask must
    // name whatever departs from the default, so a start of 10%,0% with an empty mask is refused.
    const Case cases[] = {
        {OneStyle("FillRule=\"nonzero\"", kColor), "styles.property", "FillRule must be NonZero or EvenOdd."},
        {OneStyle("FillRule=\"NonZero\"", kColor + kStroke + "<qv:ElementStyle.Fill>" + solidFill +
                                              "</qv:ElementStyle.Fill>"),
         "styles.incomplete", nullptr},
        {WithFill(solidFill + solidFill), "styles.brush", "A paint property requires exactly one brush."},
        {WithFill("<!-- note -->" + solidFill), nullptr, nullptr},
        {WithFill("<Brush/>"), "styles.brush", "Unsupported brush object: Brush."},
        {WithFill("<SolidColorBrush Color=\"#80AABBCC\" qv:ColorAlpha=\"0.5\"/>"), "styles.color", nullptr},
        {WithFill("<SolidColorBrush Color=\"#FFAABBCC\" Opacity=\"1\"/>"), "styles.xml_attribute",
         "Unsupported or duplicate style attribute: Opacity."},
        {WithFill("<qv:NoneBrush>x</qv:NoneBrush>"), "styles.xml_content", nullptr},
        {WithFill("<qv:NoneBrush><qv:NoneBrush/></qv:NoneBrush>"), "styles.xml_content",
         "This style value must not contain child objects."},
        {OneStyle("FillRule=\"NonZero\"", kColor + kColor), "styles.xml_duplicate", nullptr},
        {OneStyle("FillRule=\"NonZero\"", "<qv:Other/>"), "styles.xml_element", "Unsupported style object: qv:Other."},
        {WithFill("<LinearGradientBrush MappingMode=\"RelativeToBoundingBox\" SpreadMethod=\"Pad\" "
                  "ColorInterpolationMode=\"SRgbLinearInterpolation\" StartPoint=\"0%,0%\" EndPoint=\"100%,0%\" "
                  "qv:Coordinates=\"x1 x1\"><GradientStop Offset=\"0\" Color=\"#FF000000\"/></LinearGradientBrush>"),
         "styles.gradient_coordinate", "Duplicate gradient coordinate."},
        {WithFill("<LinearGradientBrush MappingMode=\"RelativeToBoundingBox\" SpreadMethod=\"Pad\" "
                  "ColorInterpolationMode=\"SRgbLinearInterpolation\" StartPoint=\"10%,0%\" EndPoint=\"100%,0%\" "
                  "qv:Coordinates=\"\"><GradientStop Offset=\"0\" Color=\"#FF000000\"/></LinearGradientBrush>"),
         "styles.gradient_coordinate", "The authored-coordinate mask disagrees with the brush geometry."},
        {WithFill("<RadialGradientBrush MappingMode=\"RelativeToBoundingBox\" SpreadMethod=\"Pad\" "
                  "ColorInterpolationMode=\"SRgbLinearInterpolation\" Center=\"50%,50%\" GradientOrigin=\"50%,50%\" "
                  "RadiusX=\"50%\" RadiusY=\"50.0%\"><GradientStop Offset=\"0\" Color=\"#FF000000\"/>"
                  "</RadialGradientBrush>"),
         "styles.gradient_coordinate", "A radial brush requires SVG center/focus coordinates and equal radii."},
        {WithFill("<RadialGradientBrush MappingMode=\"RelativeToBoundingBox\" SpreadMethod=\"Pad\" "
                  "ColorInterpolationMode=\"SRgbLinearInterpolation\" Center=\"50%,50%\" GradientOrigin=\"50%,50%\" "
                  "RadiusX=\"50%\" RadiusY=\"50%\" qv:FocalRadius=\"1\" qv:Coordinates=\"fr\"><GradientStop "
                  "Offset=\"0\" Color=\"#FF000000\"/></RadialGradientBrush>"),
         "styles.gradient_unsupported", nullptr},
        {WithFill("<RadialGradientBrush MappingMode=\"RelativeToBoundingBox\" SpreadMethod=\"Pad\" "
                  "ColorInterpolationMode=\"SRgbLinearInterpolation\" Center=\"50%,50%\" GradientOrigin=\"50%,50%\" "
                  "RadiusX=\"50%\" RadiusY=\"50%\" qv:FocalRadius=\"0.0\" qv:Coordinates=\"\"><GradientStop "
                  "Offset=\"0\" Color=\"#FF000000\"/></RadialGradientBrush>"),
         "styles.gradient_coordinate", "The authored-coordinate mask disagrees with the brush geometry."},
        {WithFill("<LinearGradientBrush MappingMode=\"RelativeToBoundingBox\" SpreadMethod=\"Pad\" "
                  "ColorInterpolationMode=\"SRgbLinearInterpolation\" StartPoint=\"0%,0%\" EndPoint=\"100%,0%\">"
                  "<GradientStop Offset=\"0\" qv:CurrentColor=\"True\"/></LinearGradientBrush>"),
         "styles.gradient_stop", "A symbolic stop cannot also contain a concrete color."},
        {WithFill("<LinearGradientBrush MappingMode=\"RelativeToBoundingBox\" SpreadMethod=\"Pad\" "
                  "ColorInterpolationMode=\"SRgbLinearInterpolation\" StartPoint=\"0%,0%\" EndPoint=\"100%,0%\">"
                  "<GradientStop Color=\"#FF000000\"/></LinearGradientBrush>"),
         "styles.gradient_stop", nullptr},
        {WithFill("<LinearGradientBrush MappingMode=\"RelativeToBoundingBox\" SpreadMethod=\"Pad\" "
                  "ColorInterpolationMode=\"SRgbLinearInterpolation\" StartPoint=\"0%,0%\" EndPoint=\"100%,0%\">"
                  "<GradientStop Offset=\"0\" Color=\"bad\"/><Stop/></LinearGradientBrush>"),
         "styles.gradient_stop", "A gradient contains only inert GradientStop entries."},
        {WithFill("<LinearGradientBrush MappingMode=\"RelativeToBoundingBox\" SpreadMethod=\"Pad\" "
                  "ColorInterpolationMode=\"SRgbLinearInterpolation\" StartPoint=\"0%,0%\" EndPoint=\"100%,0%\">"
                  "<GradientStop Offset=\"0\" Color=\"bad\"/></LinearGradientBrush>"),
         "styles.color", "XAML Color must use #AARRGGBB with optional exact alpha."},
        {WithFill("<LinearGradientBrush SpreadMethod=\"Pad\" ColorInterpolationMode=\"SRgbLinearInterpolation\" "
                  "StartPoint=\"0%,0%\" EndPoint=\"100%,0%\"><GradientStop Offset=\"0\" Color=\"#FF000000\"/>"
                  "</LinearGradientBrush>"),
         "styles.gradient", nullptr},
        {OneStyle("FillRule=\"NonZero\"",
                  kColor + "<qv:ElementStyle.Fill>" + solidFill + "</qv:ElementStyle.Fill>" + kStroke +
                      "<qv:StrokeGeometry Width=\"1\" LineCap=\"butt\" LineJoin=\"Miter\" MiterLimit=\"4\" "
                      "DashArray=\"\" DashOffset=\"0\" Units=\"SvgUserUnits\"/>"),
         "styles.stroke", "Unsupported stroke cap or join."},
        {OneStyle("FillRule=\"NonZero\"",
                  kColor + "<qv:ElementStyle.Fill>" + solidFill + "</qv:ElementStyle.Fill>" + kStroke +
                      "<qv:StrokeGeometry Width=\"1\" LineCap=\"Butt\" LineJoin=\"Miter\" MiterLimit=\"4\" "
                      "DashOffset=\"0\" Units=\"SvgUserUnits\"/>"),
         "styles.stroke", "DashArray must be explicit."},
        {OneStyle("FillRule=\"NonZero\"", "<qv:ElementStyle.Color><qv:SolidColor Color=\"red\"/></qv:ElementStyle.Color>"),
         "styles.color", "Authored color requires #AARRGGBB with optional exact alpha."},
        {OneStyle("FillRule=\"NonZero\"", "<qv:ElementStyle.Color><qv:Tint/></qv:ElementStyle.Color>"), "styles.color",
         "Unsupported color context."},
        {kRoot + "text</qv:StyleLibrary>", "styles.xml_content", nullptr},
        {kRoot + "<qv:Other/></qv:StyleLibrary>", "styles.xml_element",
         "A library may contain only complete qv:ElementStyle objects."},
        {"<qv:StyleLibrary xmlns:qv=\"urn:quorvel:shapewright:styles:1\" Version=\"2\" Id=\"a\" Name=\"A\"/>",
         "styles.version", nullptr},
        {"<a></b>", "styles.xml", "The style library is not valid XML."},
    };
    for (const Case& c : cases) {
        StyleLibrary out;
        Diagnostic d;
        const bool ok = ParseStyleLibrary(c.text, out, d);
        // Leaves before the comparisons below, since a null code is no string to compare with.
        if (c.code == nullptr) {
            EXPECT_TRUE(ok) << d.code << ": " << d.message << "\n" << c.text;
            continue;
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(d.code, c.code) << d.message << "\n" << c.text;
        if (c.message != nullptr) {
            EXPECT_EQ(d.message, c.message) << c.text;
        }
    }
}

TEST(StyleLibraryFile, StructureIsCheckedBeforeValues)
{
    // An opacity of 9 is well formed but out of range, so this style is complete in structure and
    // wrong only in a value.
    const std::string badOpacity = "<qv:ElementStyle x:Key=\"a\" Name=\"n\" Opacity=\"9\" FillOpacity=\"1\" "
                                   "StrokeOpacity=\"1\" FillRule=\"NonZero\">" + kColor +
                                   "<qv:ElementStyle.Fill><qv:NoneBrush/></qv:ElementStyle.Fill>" + kStroke + kGeometry +
                                   "</qv:ElementStyle>";
    const std::string incomplete = "<qv:ElementStyle x:Key=\"b\" Name=\"n\" Opacity=\"1\" FillOpacity=\"1\" "
                                   "StrokeOpacity=\"1\" FillRule=\"NonZero\">" + kColor + "</qv:ElementStyle>";
    // The bad value comes first in the document, yet the incomplete second style is what gets
    // reported: values are judged only after the structure of the whole library. The next line
    // shows the same value refused once nothing else is wrong.
    EXPECT_EQ(ParseFailure(kRoot + badOpacity + incomplete + "</qv:StyleLibrary>").code, "styles.incomplete");
    EXPECT_EQ(ParseFailure(kRoot + badOpacity + "</qv:StyleLibrary>").code, "styles.property");

    // One style over the limit of 1024. Each also carries the bad opacity, so the count has to be
    // checked before the values.
    std::string many = kRoot;
    for (int i = 0; i < 1025; ++i) {
        std::string style = badOpacity;
        // The first quoted a is the key, and its three characters are swapped for a new one, such
        // as "s7" when i is 7. Distinct keys rule out a refusal for duplicates.
        style.replace(style.find("\"a\""), 3, "\"s" + std::to_string(i) + "\"");
        many += style;
    }
    const Diagnostic d = ParseFailure(many + "</qv:StyleLibrary>");
    EXPECT_EQ(d.message, "A library may contain at most 1024 styles.");
}

// Writes the whole library anew and drops the diagnostic. False stands for any refusal, so it
// means "too large" only while the library is otherwise valid.
bool Fits(const StyleLibrary& library)
{
    std::string text;
    Diagnostic d;
    return WriteStyleLibrary(library, text, d);
}

TEST(StyleLibraryFile, WriterRefusesMoreThanFourMebibytes)
{
    // Grow a library to exactly the limit: whole styles of 512 stops, then
    // one style with as many stops as fit, then names one byte at a time.
    StyleLibrary library{"big", "Big", {}};
    // The key comes from the current number of styles, so it is unique as long as the result is
    // pushed before the next call. A probe that is popped again frees its key for the next probe.
    auto gradientStyle = [&](std::size_t stops) {
        ElementStyle style = Style("s" + std::to_string(library.styles.size()));
        // The exact length matters later: a name longer than 1000 is one that the byte-by-byte
        // step has extended.
        style.name = std::string(1000, 'n');
        for (Paint* paint : {&style.fill, &style.stroke}) {
            paint->kind = PaintKind::LinearGradient;
            // Fill and stroke share the count, at most 256 each and at least one: 512 gives 256
            // and 256, 300 gives 256 and 44, and 100 gives 100 and 1.
            paint->stops.assign(std::max<std::size_t>(1, std::min<std::size_t>(stops, 256)), PaintStop{"0", "#000", "1"});
            stops -= std::min<std::size_t>(stops, 256);
        }
        return style;
    };
    // Stops at the first style that does not fit, which is then popped. With 512 stops of more
    // than 40 bytes each, a style takes over 20,000 bytes, so the size limit is reached near 200
    // styles, well before the limit of 1024 styles.
    do {
        library.styles.push_back(gradientStyle(512));
    } while (Fits(library));
    library.styles.pop_back();
    // A binary search in which low is taken to fit and high is known not to, as 512 stops at this
    // position just failed. Nine halvings bring them next to each other. That low fits is
    // confirmed by the assertion after the loop.
    std::size_t low = 0, high = 512;
    while (low + 1 < high) {
        const std::size_t middle = (low + high) / 2;
        library.styles.push_back(gradientStyle(middle));
        (Fits(library) ? low : high) = middle;
        library.styles.pop_back();
    }
    library.styles.push_back(gradientStyle(low));
    ASSERT_TRUE(Fits(library));
    // Each added n is exactly one byte in the file, as it needs no escaping. The room left is less
    // than one more stop, so the loop is short. The check runs before each addition, so the last
    // addition is the one that breaks the limit.
    for (std::size_t i = 0; Fits(library); i = (i + 1) % library.styles.size())
        library.styles[i].name += 'n';
    // The last step went one byte over: this is the limit plus one.
    std::string output = "previous";
    Diagnostic d;
    EXPECT_FALSE(WriteStyleLibrary(library, output, d));
    EXPECT_EQ(d.code, "styles.xml_limits");
    EXPECT_EQ(d.message, "Serialized library exceeds the 4 MiB limit.");
    EXPECT_EQ(output, "previous");
    // Taking one letter off any extended name brings the size back to the limit. At least one
    // exists, because the library still fitted when the loop above began.
    for (ElementStyle& style : library.styles)
        if (style.name.size() > 1000) {
            style.name.pop_back();
            break;
        }
    ASSERT_TRUE(WriteStyleLibrary(library, output, d)) << d.message;
    // The limit is inclusive: a document of exactly this many bytes is accepted.
    EXPECT_EQ(output.size(), kMaxLibraryBytes);
}

TEST(StyleLibraryScreening, RawTextRefusals)
{
    struct Case {
        std::string text;
        const char* code;  // nullptr: passes
        const char* message;
    };
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Built from the inside out: twelve wrappings give the deepest nesting that passes, and one
    // more gives the shallowest that fails.
    std::string nest12, nest13;
    for (int i = 0; i < 12; ++i)
        nest12 = "<a>" + nest12 + "</a>";
    nest13 = "<a>" + nest12 + "</a>";
    // The scan knows markup, not vocabulary, so a bare "a" element passes, and so does empty text.
    // A declaration counts as one only at the very start or right after a byte order mark; a
    // single space before it makes it a processing instruction. The dashes that open a comment
    // cannot also close it, and a ">" inside quotes does not end a tag. The text with a zero byte
    // is built with its length, 3 + 1 + 4 = 8, because a plain literal would end at that byte. C0
    // AF is an overlong form of "/", which is not valid UTF-8.
    const Case cases[] = {
        {"\xEF\xBB\xBF" + decl + "<a/>", nullptr, nullptr},
        {" " + decl + "<a/>", "styles.xml_unsafe", "Processing instructions are not supported."},
        {decl + "<a/>" + decl, "styles.xml_unsafe", "Processing instructions are not supported."},
        {"<?xml version=\"1.0\"?><a/>", nullptr, nullptr},
        {"<?xml version=\"1.0\" encoding=\"utf8\"?><a/>", "styles.xml_encoding", "Style libraries use UTF-8 encoding."},
        {"<a><!----></a>", nullptr, nullptr},
        {"<a><!--></a>", "styles.xml", "Unterminated XML comment."},
        {"<a><![CDATA[x]]></a>", "styles.xml_unsafe", "DTD, entities and CDATA are not allowed in style libraries."},
        {"<!DOCTYPE a><a/>", "styles.xml_unsafe", "DTD, entities and CDATA are not allowed in style libraries."},
        {"<a b=\">\"/>", nullptr, nullptr},
        {nest12, nullptr, nullptr},
        {nest13, "styles.xml_limits", "Invalid or excessive style nesting."},
        {"</a>", "styles.xml_limits", "Invalid or excessive style nesting."},
        {"<a", "styles.xml", "Unterminated XML element."},
        {"<a>", "styles.xml", "Unclosed style element."},
        {std::string("<a>\0</a>", 8), "styles.xml_limits", "The style library must be valid UTF-8 and no larger than 4 MiB."},
        {"<a>\xC0\xAF</a>", "styles.xml_limits", nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Diagnostic d;
        const bool ok = ScanStyleLibraryText(c.text, d);
        EXPECT_EQ(ok, c.code == nullptr) << c.text;
        if (c.code != nullptr) {
            EXPECT_EQ(d.code, c.code) << c.text;
            if (c.message != nullptr) {
                EXPECT_EQ(d.message, c.message) << c.text;
            }
        }
    }
}

TEST(StyleLibraryScreening, SizeAndTagLimits)
{
    Diagnostic d;
    // Spaces alone suffice here, since the scan does not ask for a root element and nothing but
    // the size can cause a refusal.
    std::string exact(kMaxLibraryBytes, ' ');
    EXPECT_TRUE(ScanStyleLibraryText(exact, d));
    exact += ' ';
    EXPECT_FALSE(ScanStyleLibraryText(exact, d));
    EXPECT_EQ(d.code, "styles.xml_limits");

    // The root is the first tag, so counting from 1 adds one less than the limit and the total
    // meets it exactly. End tags are not counted. The text is about 2.2 million bytes, well under
    // the size limit, so the tag count alone decides.
    std::string tags = "<r>";
    for (std::size_t i = 1; i < kMaxLibraryTags; ++i)
        tags += "<b/>";
    EXPECT_TRUE(ScanStyleLibraryText(tags + "</r>", d)) << "550,000 tags";
    EXPECT_FALSE(ScanStyleLibraryText(tags + "<b/></r>", d));
    EXPECT_EQ(d.message, "Too many style objects.");
}

TEST(StyleLibraryScreening, NamespaceDeclarationsBelongToTheRoot)
{
    // The first document has a declaration with an empty prefix, the second an attribute whose
    // prefix p is never declared.
    for (const std::string& bad :
         {std::string("<qv:StyleLibrary xmlns:qv=\"urn:quorvel:shapewright:styles:1\" xmlns=\"urn:quorvel:shapewright:"
                      "styles:1\" xmlns:=\"urn:quorvel:shapewright:styles:1\" Version=\"1\" Id=\"a\" Name=\"A\"/>"),
          kRoot + "<qv:ElementStyle x:Key=\"a\" p:Color=\"1\" Color=\"2\"/></qv:StyleLibrary>"}) {
        StyleLibrary out;
        Diagnostic d;
        EXPECT_FALSE(ParseStyleLibrary(bad, out, d));
        // Either code will do: the test demands a refusal, not that it come from a particular
        // stage of reading.
        EXPECT_TRUE(d.code == "styles.xml_namespace" || d.code == "styles.xml") << d.code << " " << bad;
    }
    // Two attributes that both become Color.
    const std::string twoColors =
        "<qv:StyleLibrary xmlns:qv=\"urn:quorvel:shapewright:styles:1\" xmlns:p=\"http://schemas.microsoft.com/winfx/"
        "2006/xaml/presentation\" Version=\"1\" Id=\"a\" Name=\"A\"><qv:ElementStyle p:Color=\"1\" Color=\"2\"/>"
        "</qv:StyleLibrary>";
    EXPECT_EQ(ParseFailure(twoColors).code, "styles.xml_namespace");
}

}  // namespace
