/*
 * Exercises recolouring of SVG icons at three levels: whole text in and out, the adjustment walk
 * over a loaded document, and the helpers that normalise presentation values and enforce limits.
 * Most text tests build an icon with Icon and Path, run it through Transform and compare the exact
 * output, because source text around a changed colour must survive as written. Refusals are
 * checked together with their side effects: no output, no changed flag, and a parse failure kept
 * apart from other reasons. Several limits are tested on both sides of the boundary, so their
 * counts are exact and cannot be rounded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "batch/transform/IconColorAdjustment.h"
#include "batch/transform/IconColorTransform.h"
#include "common/paint/ColourAdjustment.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace icon_color_transform_test {

std::string Icon(const std::string& body)
{
    return R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)x" + body + "</svg>";
}

// Carries no leading or trailing space; Path supplies the one before it.
const char* const kSquare = R"x(d="M0 0h1v1z")x";

struct Transformed {
    bool ok = false;
    bool changed = false;
    bool parseFailed = false;
    std::string output;
    std::string message;
};

// Collects the call's separate out-parameters in one value. The defaults suit modes tested without
// parameters; a palette is passed only by the palette tests.
Transformed Transform(const std::string& text, int mode, double first = 0, double second = 0,
                      const std::vector<sw::Colour>& palette = {})
{
    Transformed t;
    t.ok = sw::TransformSvgIconColors(text, mode, first, second, t.output, t.changed, t.message, &t.parseFailed,
                                      palette);
    return t;
}

// The attributes follow the closing quote of d directly, so a non-empty argument must begin with a
// space.
std::string Path(const std::string& attributes) { return "<path " + std::string(kSquare) + attributes + "/>"; }

// Stylesheet rules and style declarations outrank presentation attributes. Where one of them sets
// a paint, the new value is therefore expected in the style attribute as well as in the plain
// attribute; otherwise the old colour would still be drawn.
TEST(IconColorTransform, RewritesOnlyTheChangedColours)
{
    struct Case {
        std::string body;
        int mode;
        std::string expected;
    };
    // Both columns hold only the body, and Icon wraps them alike. In the second row the style's
    // #fff beats the attribute's #000, so both places receive the inverse of white and the single
    // quotes stay. #abc stands for #AABBCC, which inverts to 255-170=85, 255-187=68 and
    // 255-204=51, or #554433. An alpha of 0.5 is 127.5 out of 255 and is written as hex 80.
    const std::vector<Case> cases = {
        // The group's fill reaches the path in the model; the path gains
        // its own value and the group keeps what the author wrote.
        {R"x(<g fill="#F00">)x" + Path("") + "</g>", sw::kIconColorInvert,
         R"x(<g fill="#F00">)x" + Path(R"x( fill="#00FFFF")x") + "</g>"},
        {Path(R"x( fill='#000' style="fill:#fff")x"), sw::kIconColorInvert,
         Path(R"x( fill='#000000' style="fill:#fff;fill:#000000;")x")},
        {Path(R"x( fill="#F00")x"), sw::kIconColorDisabled, Path(R"x( fill="#363636" opacity="0.5")x")},
        // Text-only elements are not in the model; the rest still pair up.
        {"<title>t</title><desc>d</desc><metadata><x:y xmlns:x=\"urn:a\"/></metadata>" + Path(R"x( fill="#F00")x"),
         sw::kIconColorInvert,
         "<title>t</title><desc>d</desc><metadata><x:y xmlns:x=\"urn:a\"/></metadata>" + Path(R"x( fill="#00FFFF")x")},
        // The fill nobody states paints the initial black: inverted as well.
        {"<g><circle cx=\"1\" cy=\"1\" r=\"1\" stroke=\"#000\"/></g>", sw::kIconColorInvert,
         "<g><circle cx=\"1\" cy=\"1\" r=\"1\" stroke=\"#FFFFFF\" fill=\"#FFFFFF\"/></g>"},
        // Written as 1, the opacity reaches the walk as 1.000000; still opaque.
        {Path(R"x( fill="#F00" opacity="1")x"), sw::kIconColorDisabled, Path(R"x( fill="#363636" opacity="0.5")x")},
        {Path(R"x( fill="#F00" opacity="0.8")x"), sw::kIconColorDisabled, Path(R"x( fill="#363636" opacity="0.8")x")},
        {"<style>path{stroke:red}</style>" + Path(R"x( fill="#abc")x"), sw::kIconColorInvert,
         "<style>path{stroke:red}</style>" +
             Path(R"x( fill="#554433" stroke="#00FFFF" style="fill:#554433;stroke:#00FFFF;")x")},
        // Names and functional colours change as hex does; an alpha below 1
        // stays in the written colour.
        {Path(R"x( fill="red" stroke="rgba(0, 0, 255, 0.5)")x"), sw::kIconColorInvert,
         Path(R"x( fill="#00FFFF" stroke="#FFFF0080")x")},
        {Path(R"x( style="fill:Red")x"), sw::kIconColorDisabled,
         Path(R"x( style="fill:Red;fill:#363636;opacity:0.5;" fill="#363636" opacity="0.5")x")},
        {"<!-- keep --><defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ffffff\"/></linearGradient>"
         "</defs>" + Path(R"x( fill="url(#g)")x"),
         sw::kIconColorDark,
         "<!-- keep --><defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#000000\"/></linearGradient>"
         "</defs>" + Path(R"x( fill="url(#g)")x")},
    };
    for (const Case& c : cases) {
        const Transformed t = Transform(Icon(c.body), c.mode);
        EXPECT_TRUE(t.ok) << c.body << ": " << t.message;
        EXPECT_TRUE(t.changed) << c.body;
        EXPECT_EQ(t.output, Icon(c.expected)) << c.body;
    }
}

TEST(IconColorTransform, UnchangedTextComesBackByteForByte)
{
    // The declaration and doctype are not part of the drawn tree, so they would be the first to be
    // lost if the text were written out again.
    const std::string doctype =
        R"x(<?xml version="1.0"?><!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" )x"
        R"x("http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">)x";
    struct Case {
        std::string text;
        int mode;
        double first;
        double second;
    };
    // Levels from 0 to 255 map each channel onto itself, and currentColor has no fixed value to
    // adjust, so none of these rows may report a change.
    const std::vector<Case> cases = {
        // Transparent draws nothing whatever its channels.
        {Icon(Path(R"x( fill="transparent" stroke="rgba(255,0,0,0)")x")), sw::kIconColorInvert, 0, 0},
        {Icon(Path(R"x( fill="#123456")x")), sw::kIconColorLevels, 0, 255},
        {doctype + Icon(Path(R"x( fill="currentColor" stroke="currentColor")x")), sw::kIconColorHot, 0, 0},
        {Icon(Path(R"x( fill="currentColor")x")), sw::kIconColorDark, 0, 0},
    };
    for (const Case& c : cases) {
        const Transformed t = Transform(c.text, c.mode, c.first, c.second);
        EXPECT_TRUE(t.ok) << t.message;
        EXPECT_FALSE(t.changed);
        EXPECT_EQ(t.output, c.text);
    }
}

// Every spelling of one colour the renderer draws comes out of every
// adjustment as its hex spelling does.
TEST(IconColorTransform, EverySpellingOfAColourChangesAsItsHexDoes)
{
    // Returns the first fill value. The search text is seven characters long, hence the +7 and the
    // -7 when the length is worked out. Its leading space keeps out attributes whose names merely
    // end in fill, and spaces inside the value are kept, so " red " comes back whole.
    const auto fillOf = [](const std::string& text) {
        const std::size_t at = text.find(" fill=\"");
        return at == std::string::npos ? std::string("(none)") : text.substr(at + 7, text.find('"', at + 7) - at - 7);
    };
    const struct {
        const char* hex;
        std::vector<std::string> spellings;
    } colours[] = {
        {"#FF0000", {"red", "RED", "Red", " red ", "rgb(255,0,0)", "RGB( 255 , 0 , 0 )", "rgb(100%,0%,0%)",
                     "rgba(255,0,0,1)", "#f00"}},
        {"#008080", {"teal", "rgb(0,128,128)", "rgba(0, 128, 128, 1.0)"}},
        {"#FFA500", {"orange", "rgb(255,165,0)"}},
    };
    // The last three modes get parameters that really move colours; neutral ones would make the
    // comparison prove little.
    const struct {
        int mode;
        double first, second;
    } modes[] = {
        {sw::kIconColorHot, 0, 0},          {sw::kIconColorDisabled, 0, 0},
        {sw::kIconColorDark, 0, 0},         {sw::kIconColorDesaturate, 0, 0},
        {sw::kIconColorInvert, 0, 0},       {sw::kIconColorBrightnessContrast, 40, 20},
        {sw::kIconColorHueSaturation, 90, -30}, {sw::kIconColorLevels, 20, 200},
    };
    for (const auto& colour : colours) {
        for (const auto& mode : modes) {
            // The hex spelling is run first and serves as the reference for every other spelling
            // in the same mode.
            const Transformed hex =
                Transform(Icon(Path(std::string(" fill=\"") + colour.hex + "\"")), mode.mode, mode.first, mode.second);
            ASSERT_TRUE(hex.ok) << colour.hex << " mode " << mode.mode << ": " << hex.message;
            for (const std::string& spelling : colour.spellings) {
                const Transformed t =
                    Transform(Icon(Path(" fill=\"" + spelling + "\"")), mode.mode, mode.first, mode.second);
                // None of the listed spellings equals its hex text. When a mode maps the colour
                // onto itself, the reference still holds that hex, so the comparison below expects
                // changed to be true even then.
                EXPECT_TRUE(t.ok) << spelling << " mode " << mode.mode << ": " << t.message;
                // A colour an adjustment maps onto itself stays as written.
                EXPECT_EQ(t.changed, hex.changed || fillOf(hex.output) != spelling)
                    << spelling << " mode " << mode.mode;
                // The resulting colour is compared only if the reference moved; otherwise the ok
                // and changed flags are all that is checked.
                if (hex.changed) {
                    EXPECT_EQ(fillOf(t.output), fillOf(hex.output)) << spelling << " mode " << mode.mode;
                }
            }
        }
    }
}

TEST(IconColorTransform, RefusalsNameTheReason)
{
    std::string deep;
    std::string closing;
    // With the root and the innermost empty group, 255 wrappers give 257 nested elements.
    for (int i = 0; i < 255; ++i) {
        deep += "<g>";
        closing += "</g>";
    }
    struct Case {
        std::string text;
        int mode;
        std::string message;
        bool parseFailed;
    };
    // The image sits inside metadata, where it would not be drawn, and is refused all the same.
    // Mode 9 is outside the accepted modes, and the unfinished tag is the one row that counts as a
    // parse failure.
    const std::vector<Case> cases = {
        {Icon("<metadata><image/></metadata>" + Path("")), sw::kIconColorInvert,
         "Batch export does not support script or foreignObject elements, or images other than embedded PNG, JPEG, "
         "GIF, BMP or WebP pictures.",
         false},
        {Icon(Path(R"x( style="opacity:1 !important" fill="#f00")x")), sw::kIconColorInvert,
         "Unsupported dynamic or important SVG color style.", false},
        {Icon(Path(R"x( style="fill:#f00 !important")x")), sw::kIconColorInvert,
         "Important paint declarations are not supported by the SVG renderer.", false},
        {Icon(deep + "<g/>" + closing), sw::kIconColorInvert, "SVG nesting exceeds the supported limit.", false},
        {Icon(Path(R"x( fill="#f00")x")), sw::kIconColorLevels, "Invalid icon color adjustment parameters.", false},
        {Icon(Path(R"x( fill="#f00")x")), 9, "Invalid icon color adjustment parameters.", false},
        {"<svg", sw::kIconColorInvert, "", true},
    };
    for (const Case& c : cases) {
        // Used for both parameters. Levels then gets 100 and 100, a range with no width, which is
        // invalid; the other modes get zeros.
        const double second = c.mode == sw::kIconColorLevels ? 100 : 0;
        const Transformed t = Transform(c.text, c.mode, second, second);
        EXPECT_FALSE(t.ok) << c.text;
        EXPECT_FALSE(t.changed);
        EXPECT_TRUE(t.output.empty());
        // An empty expected message means that the parser's wording is not pinned down.
        if (!c.message.empty()) {
            EXPECT_EQ(t.message, c.message) << c.text.substr(0, 200);
        }
        EXPECT_EQ(t.parseFailed, c.parseFailed) << c.text.substr(0, 200);
    }
}

TEST(IconColorTransform, PaletteWorkIsBoundedBeforeMatching)
{
    // Red runs through 0 to 255 and green through 0 to 15, so all 4096 entries differ.
    std::vector<sw::Colour> palette;
    for (int i = 0; i < 4096; ++i)
        palette.emplace_back(static_cast<unsigned char>(i & 0xFF), static_cast<unsigned char>(i >> 8), 0);
    std::string paths;
    for (int i = 0; i < 96; ++i)
        paths += Path(R"x( fill="#0a0000")x");
    // The root counts as a colour element of its own: 97 in all.
    const Transformed within = Transform(Icon(paths), sw::kIconColorPalette, 0, 0, palette);
    EXPECT_TRUE(within.ok) << within.message;
    // The figures fit five palette searches per element: 97 x 5 x 4096 = 1,986,560 stays under two
    // million, while one more path gives 98 x 5 x 4096 = 2,007,040. The added path states no fill,
    // yet it counts.
    const Transformed over = Transform(Icon(paths + Path("")), sw::kIconColorPalette, 0, 0, palette);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.message, "SVG palette matching exceeds the supported work budget (2,000,000 color comparisons).");
    // Entry 4097 is refused even for a single path, whose work is far below the budget, so the
    // palette's size has a limit of its own.
    palette.emplace_back(1, 1, 1);
    EXPECT_FALSE(Transform(Icon(Path("")), sw::kIconColorPalette, 0, 0, palette).ok);
    const Transformed snapped = Transform(Icon(Path(R"x( fill="red")x")), sw::kIconColorPalette, 0, 0,
                                          {sw::Colour(250, 0, 0), sw::Colour(0, 0, 250)});
    EXPECT_EQ(snapped.output, Icon(Path(R"x( fill="#FA0000")x")));
}

TEST(IconColorTransform, Versions)
{
    std::string output;
    std::string message;
    EXPECT_FALSE(sw::MakeSvgIconVersion(Icon(Path("")), 3, output, message));
    EXPECT_EQ(message, "Invalid SVG icon version.");
    EXPECT_TRUE(output.empty());

    // The grey agrees with luminance weights 0.2126, 0.7152 and 0.0722: 51, 102 and 153 give 10.8
    // + 72.9 + 11.0, about 95, which is 5F.
    ASSERT_TRUE(sw::MakeSvgIconVersion(Icon(Path(R"x( fill="#336699")x")), 1, output, message)) << message;
    EXPECT_EQ(output, Icon(Path(R"x( fill="#5F5F5F" opacity="0.5")x")));
    // #328CE6 and #0080FF share a hue of about 210 degrees; the result is that hue at full
    // strength. Pure blue is already there and white has no hue, so both stay.
    ASSERT_TRUE(sw::MakeSvgIconVersion(
        Icon(Path(R"x( fill="#328CE6")x") + Path(R"x( fill="#0000FF")x") + Path(R"x( fill="#FFFFFF")x")), 0, output,
        message));
    EXPECT_EQ(output, Icon(Path(R"x( fill="#0080FF")x") + Path(R"x( fill="#0000FF")x") + Path(R"x( fill="#FFFFFF")x")));
    ASSERT_TRUE(sw::MakeSvgIconVersion(Icon(Path(R"x( fill="#fff" stroke="#f00")x")), 2, output, message));
    // Pure red keeps its lightness; the text comes back in the long form.
    EXPECT_EQ(output, Icon(Path(R"x( fill="#000000" stroke="#FF0000")x")));

    // currentColor keeps its spelling but its path is still dimmed, so an untouched paint does not
    // mean an untouched element.
    const std::string painted = Icon(Path(R"x( fill="currentColor")x") + "<g>" + Path("") + "</g>");
    ASSERT_TRUE(sw::MakeSvgIconVersion(painted, 1, output, message));
    // The second path paints the initial black, which stays black (grey of
    // black) and is dimmed like every other colour.
    EXPECT_EQ(output, Icon(Path(R"x( fill="currentColor" opacity="0.5")x") + "<g>" + Path(R"x( opacity="0.5")x") +
                           "</g>"));
}

// The model reads a copy written with an XML declaration and tags of the
// writer's own form, a little longer than the source: a source of exactly
// the size limit is still adjusted. A result the adjustment itself takes
// past the limit is refused as too large, not as unparsable.
TEST(IconColorTransform, SourceAtTheSizeLimit)
{
    // Two hundred paths of long data, padded with spaces inside the last.
    std::string data;
    // Each step adds ten characters, so the data ends at exactly 80,000. The 200 paths then take
    // about 16.0 million bytes and leave room for padding below the limit.
    while (data.size() < 80000)
        data += "L20 2L2 20";
    std::string body;
    for (int i = 0; i < 200; ++i)
        body += R"x(<path fill="#328CE6" d="M2 2)x" + data + R"x(z"/>)x";
    const std::string tail = R"x(<path fill="#328CE6" d="M2 2z)x";
    const std::string end = R"x("/></svg>)x";
    std::string atLimit = Icon(body);
    // Six is the length of the closing svg tag, which end puts back after the padding.
    atLimit.erase(atLimit.size() - 6);
    atLimit += tail + std::string(16777216 - atLimit.size() - tail.size() - end.size(), ' ') + end;
    ASSERT_EQ(atLimit.size(), 16777216u);

    const Transformed hot = Transform(atLimit, 0);
    EXPECT_TRUE(hot.ok) << hot.message;
    EXPECT_TRUE(hot.changed);
    // A seven-character hex colour replaces another, so the length must not move by a byte.
    EXPECT_EQ(hot.output.size(), atLimit.size());
    EXPECT_EQ(hot.output.find(R"x(fill="#328CE6")x"), std::string::npos);

    // Each of the 201 paths gains 14 characters for the opacity attribute, 2,814 bytes past a
    // limit that the source already fills.
    const Transformed disabled = Transform(atLimit, 1);  // adds an opacity
    EXPECT_FALSE(disabled.ok);
    EXPECT_FALSE(disabled.parseFailed);
    EXPECT_EQ(disabled.message, "Adjusted SVG exceeds the 16 MiB limit.");
}

TEST(IconColorAdjustmentWalk, DisabledCountsAnyOpacityOfOneAsOpaque)
{
    // The empty string stands for an attribute that is present without a value; it must count as
    // opaque too.
    for (const char* opacity : {"1", "1.0", "1.000000", ""}) {
        const std::string text = Icon(Path(" fill=\"#F00\" opacity=\"" + std::string(opacity) + "\""));
        auto document = wxlunasvg::Document::loadFromData(text);
        ASSERT_TRUE(document);
        std::vector<std::string> written;
        // Called for each attribute write, so the recorded names show both which attributes are
        // written and in what order: fill before opacity.
        const sw::BeforeColourWrite record = [&](wxlunasvg::SVGElement&, wxlunasvg::PropertyID, const char* name) {
            written.emplace_back(name);
        };
        const sw::IconColorAdjustmentResult result =
            sw::ApplyIconColorAdjustment(document.get(), sw::kIconColorDisabled, 0, 0, {}, record, false);
        EXPECT_TRUE(result.valid && result.changed);
        EXPECT_EQ(result.colorElements, 1u);
        EXPECT_EQ(written, (std::vector<std::string>{"fill", "opacity"})) << opacity;
        wxlunasvg::SVGElement* path = nullptr;
        // Children can be nodes other than elements, so the type is checked before the cast.
        for (wxlunasvg::SVGNode* child : document->rootElement()->children())
            if (child->isElement())
                path = static_cast<wxlunasvg::SVGElement*>(child);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->getAttribute(wxlunasvg::PropertyID::Opacity), "0.5") << opacity;
    }
    auto document = wxlunasvg::Document::loadFromData(Icon(Path(R"x( fill="#F00")x")));
    // Valid and changed are separate answers: a neutral range is accepted and alters nothing,
    // whereas a lower bound of 200 above an upper bound of 100 is not valid at all.
    const sw::IconColorAdjustmentResult neutral =
        sw::ApplyIconColorAdjustment(document.get(), sw::kIconColorLevels, 0, 255, {}, {}, true);
    EXPECT_TRUE(neutral.valid);
    EXPECT_FALSE(neutral.changed);
    EXPECT_FALSE(sw::ApplyIconColorAdjustment(document.get(), sw::kIconColorLevels, 200, 100, {}, {}, false).valid);
}

TEST(IconColorPresentationTree, NormalisesThenPushesGroupValuesDown)
{
    wxStringInputStream in(
        R"x(<svg><g fill="red" stroke-width="2" opacity="50%"><path fill="blue" opacity="1.5" )x"
        R"x(style="stroke-width:-3px;fill-opacity:2"/><g><rect/></g></g></svg>)x");
    wxXmlDocument document(in);
    ASSERT_TRUE(document.IsOk());
    sw::NormalizePresentationTree(document.GetRoot());
    // The markup has no whitespace between tags, so each first child or next sibling is the
    // element itself and not a text node.
    wxXmlNode* group = document.GetRoot()->GetChildren();
    wxXmlNode* path = group->GetChildren();
    wxXmlNode* rect = path->GetNext()->GetChildren();
    // Inherited properties leave the group and land on the shapes below it; the rect gets red
    // through an inner group that keeps nothing. Opacity applies to a group as a whole, so it
    // stays there, with 50% coming out as 1. The path keeps its own blue, its opacity of 1.5 is
    // cut to 1, and its negative stroke width becomes 0.
    EXPECT_FALSE(group->HasAttribute("fill"));
    EXPECT_FALSE(group->HasAttribute("stroke-width"));
    EXPECT_EQ(group->GetAttribute("opacity"), "1");
    EXPECT_EQ(path->GetAttribute("fill"), "blue");
    EXPECT_EQ(path->GetAttribute("stroke-width"), "2");
    EXPECT_EQ(path->GetAttribute("opacity"), "1.000000");
    EXPECT_EQ(path->GetAttribute("style"), "stroke-width:0;fill-opacity:1.000000");
    EXPECT_EQ(rect->GetAttribute("fill"), "red");
    EXPECT_FALSE(path->GetNext()->HasAttribute("fill"));
}

TEST(IconColorBudgets, CssAndPresentationLimits)
{
    // The counter does not know comments: the semicolon inside one splits the text into three
    // pieces. Blanking comments first gives the true two, while a semicolon inside quotes never
    // splits. An unclosed comment empties the whole text.
    EXPECT_EQ(sw::CountCssDeclarations("fill:red;/* a;b */stroke:blue"), 3u);
    EXPECT_EQ(sw::CountCssDeclarations(sw::BlankColorCssComments("fill:red;/* a;b */stroke:blue")), 2u);
    EXPECT_EQ(sw::CountCssDeclarations("fill:url('a;b')"), 1u);
    EXPECT_EQ(sw::BlankColorCssComments("fill:red /* open"), "");

    // Builds p0 to p4096, which is 4097 selectors in a single rule.
    std::string selectors = "p0";
    for (int i = 1; i < 4097; ++i)
        selectors += ",p" + std::to_string(i);
    const std::string over = Icon("<style>" + selectors + "{fill:red}</style>");
    std::string accepted;
    std::string message;
    EXPECT_FALSE(sw::CheckColorAdjustmentSource(over, accepted, message));
    EXPECT_TRUE(accepted.empty());

    // The figures fit 4,000 bytes per record for the 1,000-character fill: 8389 x 4000 =
    // 33,556,000 exceeds 32 MiB, or 33,554,432, while 8388 x 4000 = 33,552,000 does not.
    std::vector<swsvg::SourceElementRecord> records(8389);
    wxXmlNode group(wxXML_ELEMENT_NODE, "svg");
    group.AddAttribute("fill", wxString('a', 1000));
    for (auto& record : records)
        record.name = "path";
    records[0].name = "svg";
    // The record only points at the node, so group has to outlive both budget checks.
    records[0].node = &group;
    EXPECT_FALSE(sw::CheckPresentationExpansionBudget(records, message));
    EXPECT_EQ(message, "SVG color preparation exceeds the 32 MiB expanded presentation-text safety limit.");
    // Drops the last path and leaves the root at index 0, so the inherited fill still applies to
    // the rest.
    records.pop_back();
    EXPECT_TRUE(sw::CheckPresentationExpansionBudget(records, message));
}

}  // namespace icon_color_transform_test
