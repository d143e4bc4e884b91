// Small icons made from a seed, mixing what an open must carry over as it
// stands: inherit, currentColor and opacity keywords in attributes and in
// styles, nested viewports and symbols with offset viewBoxes and
// preserveAspectRatio, transforms on groups, and circles. The same seed
// always gives the same icons, so a failure names an icon that can be made
// again.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace generated_icons {

struct GeneratedIcon {
    std::string name;      // seed and index, for failure messages
    std::string families;  // the families the icon mixes, comma separated
    // The complete SVG document, root element included.
    std::string text;
};

// Next builds the root and asks Part for its content. Part and Shapes call each other with a
// falling depth until only plain shapes are left, and Paint, Transform and the small pickers fill
// in the attributes. All choices draw on the one random engine, so adding, removing or reordering
// a single draw changes everything generated after it.
class IconGenerator {
public:
    explicit IconGenerator(std::uint32_t seed) : m_seed(seed), m_random(seed) {}

    // Each call continues the random sequence where the last one stopped. To get icon 5 of a seed
    // again, make a new generator with that seed and call this five times.
    GeneratedIcon Next()
    {
        ++m_index;
        // Families and symbol ids belong to one icon and start afresh; the index and the random
        // engine carry on.
        m_families.clear();
        m_ids = 0;
        std::string body;
        const int parts = Between(1, 3);
        // Depth 2 allows at most three containers inside each other: Part(2) can lead to Part(1)
        // and that to Part(0), whose content is plain shapes.
        for (int i = 0; i < parts; ++i)
            body += Part(2);
        GeneratedIcon icon;
        icon.name = "seed " + std::to_string(m_seed) + " icon " + std::to_string(m_index);
        // Decided before the families are joined below, since it may add one. The result is kept
        // in a variable because the viewBox needs it again.
        const bool offsetRoot = Chance(4);
        if (offsetRoot)
            Note("offset root");
        // Joined in the order in which the icon first met them, with a comma only between names.
        for (const std::string& family : m_families)
            icon.families += (icon.families.empty() ? "" : ",") + family;
        // One icon in three gets a colour on the root, which gives currentColor something other
        // than the initial black to resolve to when no group in between sets one.
        icon.text = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" ") +
                    "width=\"24\" height=\"24\" viewBox=\"" + (offsetRoot ? "-2 -2 24 24" : "0 0 24 24") + "\"" +
                    (Chance(3) ? " color=\"" + Color() + "\"" : std::string()) + ">" + body + "</svg>";
        return icon;
    }

    // These names repeat by hand the ones passed to Note in this class. Whoever adds a family
    // there has to add it here too, as nothing in the code ties the two together.
    static std::vector<std::string> AllFamilies()
    {
        return {"paint keywords", "opacity keywords", "group transform", "nested viewport", "symbol use", "circle",
                "offset root"};
    }

private:
    // Both ends are included, and low must not be greater than high. The distribution is made anew
    // for each draw, so the engine holds all the random state.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // True once in oneIn draws on average: Chance(4) is true for one of the four values 1 to 4,
    // and Chance(1) is always true.
    bool Chance(int oneIn) { return Between(1, oneIn) == 1; }
    // N is deduced from the array, so a list can grow without a count to update. Each entry has
    // the same odds, and listing one twice doubles its share.
    template <typename T, std::size_t N> const T& Pick(const T (&items)[N]) { return items[Between(0, int(N) - 1)]; }

    // A plain search through a handful of names; a vector rather than a set keeps the order of
    // first mention.
    void Note(const std::string& family)
    {
        for (const std::string& known : m_families)
            if (known == family)
                return;
        m_families.push_back(family);
    }

    std::string Number(int low, int high) { return std::to_string(Between(low, high)); }

    std::string Color()
    {
        static const char* const kColors[] = {"#00ff00", "#d02020", "#2040e0", "orange", "#808000", "teal"};
        return Pick(kColors);
    }

    std::string Opacity()
    {
        // The value "1" is fully opaque, so an opacity that changes nothing is also written out at
        // times.
        static const char* const kOpacities[] = {"0.5", "0.8", "0.3", "1"};
        return Pick(kOpacities);
    }

    // One presentation property written as an attribute, as a style
    // declaration, or not at all; `style` collects the declarations.
    void Property(std::string& attributes, std::string& style, const std::string& name, const std::string& value)
    {
        // The three outcomes are equally likely.
        switch (Between(0, 2)) {
        case 0:
            // Each attribute brings its own leading space, so the result can be set right after a
            // tag name or another attribute. The value is not escaped and must hold no quotes or
            // markup.
            attributes += " " + name + "=\"" + value + "\"";
            break;
        case 1:
            // The semicolon goes in front of every declaration but the first, so the list neither
            // starts nor ends with one.
            style += (style.empty() ? "" : ";") + name + ":" + value;
            break;
        // Left out altogether, so the element inherits the property or falls back to its initial
        // value.
        default:
            break;
        }
    }

    static std::string WithStyle(const std::string& attributes, const std::string& style)
    {
        // Without declarations no style attribute is written, rather than an empty one. With some,
        // the result again starts with a space.
        return style.empty() ? attributes : attributes + " style=\"" + style + "\"";
    }

    // The paint a shape or group may carry: keywords as often as values.
    std::string Paint(bool group)
    {
        std::string attributes;
        std::string style;
        // Two of the four entries are empty and mean a literal colour, so keywords and colours
        // each come up half of the time.
        static const char* const kPaintWords[] = {"inherit", "currentColor", "", ""};
        // Draws one paint and hands it to Property, which decides where it is written. Fill and
        // stroke go through the same steps.
        auto paint = [&](const char* name) {
            std::string value = Pick(kPaintWords);
            if (value.empty())
                value = Color();
            else
                Note("paint keywords");
            // On a group, half of the inherit draws turn into a colour. That leaves inherit at 1
            // in 8, currentColor at 1 in 4 and a colour at 5 in 8, so shapes below have more often
            // a real value to inherit.
            if (group && value == "inherit" && Chance(2))
                value = Color();
            Property(attributes, style, name, value);
        };
        paint("fill");
        // The width is drawn only together with a stroke paint. Paint and width are placed
        // independently, so one may be an attribute while the other sits in the style.
        if (Chance(2)) {
            paint("stroke");
            Property(attributes, style, "stroke-width", Chance(3) ? "inherit" : Number(1, 3));
        }
        if (Chance(2)) {
            // Opacity is not inherited by default. The inherit keyword makes an element take its
            // parent's value on top of the parent's own effect: 0.5 inside 0.5 shows at 0.25.
            const std::string value = Chance(2) ? "inherit" : Opacity();
            if (value == "inherit")
                Note("opacity keywords");
            Property(attributes, style, "opacity", value);
        }
        // Unlike opacity, these two properties are inherited by default, so a value on a group
        // reaches the shapes inside it.
        if (Chance(4)) {
            Note("opacity keywords");
            Property(attributes, style, Chance(2) ? "fill-opacity" : "stroke-opacity",
                     Chance(2) ? "inherit" : Opacity());
        }
        // Sets what currentColor means for the group itself and for the content below it. For a
        // shape the first test already fails, and no random draw is spent.
        if (group && Chance(2))
            Property(attributes, style, "color", Color());
        return WithStyle(attributes, style);
    }

    std::string Transform()
    {
        switch (Between(0, 3)) {
        case 0:
            return "translate(" + Number(-3, 3) + " " + Number(-3, 3) + ")";
        case 1:
            return "scale(" + std::string(Chance(2) ? "0.5" : "1.5") + ")";
        case 2:
            // Turning about the middle of the 24 by 24 icon keeps shapes near where they were; a
            // turn about the origin would swing many of them out of view.
            return "rotate(" + Number(-40, 40) + " 12 12)";
        default:
            // Two functions in one list, to test their order. The scale applies first: (4, 4)
            // becomes (3, 5), then the translation moves it to (5, 6).
            return "translate(2 1) scale(0.75 1.25)";
        }
    }

    std::string Shape()
    {
        // Paint and transform are drawn before the kind of shape, in statements of their own.
        const std::string paint = Paint(false);
        const std::string transform = Chance(4) ? " transform=\"" + Transform() + "\"" : std::string();
        // The number ranges keep a shape without a transform inside the icon: a circle reaches
        // from 6 - 6 = 0 to 18 + 6 = 24 at most, and a rect ends at 10 + 12 = 22.
        switch (Between(0, 3)) {
        case 0:
            Note("circle");
            return "<circle cx=\"" + Number(6, 18) + "\" cy=\"" + Number(6, 18) + "\" r=\"" + Number(2, 6) + "\"" +
                   transform + paint + "/>";
        case 1:
            return "<rect x=\"" + Number(1, 10) + "\" y=\"" + Number(1, 10) + "\" width=\"" + Number(4, 12) +
                   "\" height=\"" + Number(4, 12) + "\"" + transform + paint + "/>";
        case 2:
            return "<ellipse cx=\"12\" cy=\"" + Number(8, 16) + "\" rx=\"" + Number(3, 9) + "\" ry=\"" +
                   Number(2, 6) + "\"" + transform + paint + "/>";
        default:
            // A closed triangle. Its corners come from ranges that lie apart, so no two of them
            // can coincide: the second is right of the first, and the third is below both.
            return "<path d=\"M" + Number(2, 8) + " " + Number(2, 8) + "L" + Number(14, 22) + " " + Number(4, 12) +
                   "L" + Number(6, 18) + " " + Number(14, 22) + "Z\"" + transform + paint + "/>";
        }
    }

    std::string Shapes(int depth)
    {
        std::string shapes;
        const int count = Between(1, 3);
        // At depth 0 the first test fails, so neither a draw nor a call to Part is made; this is
        // what ends the recursion. Above that, one item in three is another part.
        for (int i = 0; i < count; ++i)
            shapes += depth > 0 && Chance(3) ? Part(depth - 1) : Shape();
        return shapes;
    }

    std::string Box()
    {
        // Most of these boxes start away from the origin, so a reader that drops the offset shifts
        // the content. Ratios of 1:2 and 2:1 beside the square ones make preserveAspectRatio
        // matter.
        static const char* const kBoxes[] = {"5 5 10 10", "-4 2 16 16", "0 0 12 24", "3 -3 20 10", "0 0 24 24"};
        return Pick(kBoxes);
    }

    std::string AspectRatio()
    {
        static const char* const kRatios[] = {"", "xMidYMid meet", "xMinYMax meet", "xMaxYMin slice", "none"};
        const std::string ratio = Pick(kRatios);
        // The empty entry leaves the attribute out, and SVG then applies xMidYMid meet, the same
        // as the second entry spelled out.
        return ratio.empty() ? std::string() : " preserveAspectRatio=\"" + ratio + "\"";
    }

    // A group, a nested viewport or a symbol shown by a use.
    std::string Part(int depth)
    {
        // Symbols are rarer: an icon holding one is a sprite, which opens
        // through its own road.
        const int kind = Between(0, 9);
        // Ten equal draws are split into weights: 0 to 2 make a group, 3 to 5 a nested viewport, 6
        // alone a symbol, and 7 to 9 a single shape.
        switch (kind < 3 ? 0 : kind < 6 ? 1 : kind < 7 ? 2 : 3) {
        case 0: {
            // Drawn once and kept, because both the family note and the markup depend on the same
            // answer.
            const bool transformed = Chance(2);
            if (transformed)
                Note("group transform");
            return "<g" + (transformed ? " transform=\"" + Transform() + "\"" : std::string()) + Paint(true) + ">" +
                   Shapes(depth) + "</g>";
        }
        case 1:
            Note("nested viewport");
            // With an offset of at most 4 and a size of at most 20, the viewport ends at 24 or
            // before and stays inside its parent when that is the root without an offset.
            return "<svg x=\"" + Number(0, 4) + "\" y=\"" + Number(0, 4) + "\" width=\"" + Number(10, 20) +
                   "\" height=\"" + Number(10, 20) + "\" viewBox=\"" + Box() + "\"" + AspectRatio() + Paint(true) +
                   ">" + Shapes(depth) + "</svg>";
        case 2: {
            Note("symbol use");
            // Numbered from 1 within the icon, so several symbols in one icon do not share an id.
            const std::string id = "sym" + std::to_string(++m_ids);
            // The content is made at depth 0 and therefore holds plain shapes only; no symbol can
            // contain another one or a use. The paint goes on the use, from which the shapes in
            // the symbol inherit, and its width and height set the viewport that the symbol's
            // viewBox is fitted to.
            return "<defs><symbol id=\"" + id + "\" viewBox=\"" + Box() + "\"" + AspectRatio() + ">" +
                   Shapes(0) + "</symbol></defs><use href=\"#" + id + "\" x=\"" + Number(0, 4) + "\" y=\"" +
                   Number(0, 4) + "\" width=\"" + Number(10, 20) + "\" height=\"" + Number(10, 20) + "\"" +
                   Paint(true) + "/>";
        }
        default:
            return Shape();
        }
    }

    // Kept only for the icon names; the engine has its own copy of the state and moves on with
    // each draw.
    std::uint32_t m_seed;
    std::mt19937 m_random;
    int m_index = 0;
    int m_ids = 0;
    std::vector<std::string> m_families;
};

// ---- Content an open must keep as written ----
//
// Values outside what a normalising step reads (coordinate lists, keywords,
// percentages, units), text whose whitespace draws, properties and
// references the element model does not draw by itself, and comments inside
// text, titles, descriptions and style sheets. Named rows first; the
// generator below mixes the same families at random.

struct KeptContentRow {
    // Name and family are free text for messages and for the list of families in an icon. All
    // members point to string literals, so rows can be copied without owning anything.
    const char* name;
    const char* family;
    const char* body;  // the content of a 24 by 24 icon
    // Where resvg reads the source otherwise than SVG 2 and XML say, why;
    // such a row is not compared by resvg, nor mixed into generated icons.
    const char* resvgDeparts = nullptr;
};

// The table is built on the first call and then shared: a static in an inline function is one
// object for the whole program. The reference stays valid until the program ends.
inline const std::vector<KeptContentRow>& KeptContentRows()
{
    // The raw strings use a ~ delimiter because bodies such as url(#g)" contain the two characters
    // that would end a plain one. Rows may use only the ids a, b and g, since KeptContentGenerator
    // renames no others. Some values depend on their surroundings: in a 24 by 24 viewport a dash
    // array of 10% 5% means 2.4 and 1.2, and 0.5em 1em at font size 4 means 2 and 4, so copying
    // just the numbers would change the drawing.
    static const std::vector<KeptContentRow> rows = {
        {"text x list", "text lists", R"~(<text x="2 8 14" y="14" font-size="9" fill="#2040e0">ABC</text>)~"},
        {"text y list", "text lists", R"~(<text x="3" y="10 14 18" font-size="9" fill="#2040e0">ABC</text>)~"},
        {"text dx dy lists", "text lists",
         R"~(<text x="2" y="12" dx="0 3 3" dy="0 4 -4" font-size="8" fill="#2040e0">ABC</text>)~"},
        {"tspan x list", "text lists",
         R"~(<text y="14" font-size="9" fill="#2040e0"><tspan x="2 9 16">ABC</tspan></text>)~"},
        {"mixed tspan", "text whitespace",
         R"~(<text x="1" y="14" font-size="7" fill="#2040e0">A<tspan fill="#d02020">BCD</tspan>E</text>)~"},
        {"word split by tspan", "text whitespace",
         R"~(<text x="1" y="14" font-size="7" fill="#2040e0">Mid<tspan fill="#d02020">dle</tspan></text>)~"},
        {"tspans with a space between", "text whitespace",
         R"~(<text x="1" y="14" font-size="8" fill="#2040e0"><tspan>A</tspan> <tspan fill="#d02020">B</tspan></text>)~"},
        {"tspans with a line between", "text whitespace",
         "<text x=\"1\" y=\"14\" font-size=\"8\" fill=\"#2040e0\"><tspan>A</tspan>\n  <tspan "
         "fill=\"#d02020\">B</tspan></text>"},
        {"preserved spaces", "text whitespace",
         R"~(<text x="1" y="14" font-size="7" fill="#2040e0" xml:space="preserve"><tspan>A</tspan>   <tspan>B</tspan> C</text>)~"},
        {"ellipse ry auto", "length keywords", R"~(<ellipse cx="12" cy="12" rx="8" ry="auto" fill="#2040e0"/>)~"},
        {"rect rx auto", "length keywords",
         R"~(<rect x="2" y="2" width="20" height="20" rx="6" ry="auto" fill="#2040e0"/>)~"},
        {"stroke width in mm", "length units",
         R"~(<path d="M2 12H22" stroke="#2040e0" stroke-width="1mm" fill="none"/>)~"},
        {"stroke width in style mm", "length units",
         R"~(<path d="M2 12H22" style="stroke:#2040e0;stroke-width:1mm;fill:none"/>)~"},
        {"dash array in percent", "dash arrays",
         R"~(<path d="M2 12H22" stroke="#2040e0" stroke-width="3" stroke-dasharray="10% 5%" fill="none"/>)~"},
        {"dash array in style percent", "dash arrays",
         R"~(<path d="M2 12H22" style="stroke:#2040e0;stroke-width:3;stroke-dasharray:10% 5%;fill:none"/>)~"},
        {"dash array in mm", "dash arrays",
         R"~(<path d="M2 12H22" stroke="#2040e0" stroke-width="3" stroke-dasharray="1mm,2px" fill="none"/>)~"},
        {"dash array in em", "dash arrays",
         R"~(<path d="M2 12H22" stroke="#2040e0" stroke-width="3" font-size="4" stroke-dasharray="0.5em 1em" fill="none"/>)~"},
        {"dash array none under a dashed group", "dash arrays",
         R"~(<g stroke-dasharray="2 2" stroke="#2040e0" stroke-width="3" fill="none"><path d="M2 12H22" stroke-dasharray="none"/></g>)~"},
        {"closed zero-length subpath, square cap", "zero-length subpaths",
         R"~(<path d="M12 12 z" stroke="#2040e0" stroke-width="8" stroke-linecap="square"/>)~"},
        {"closed zero-length subpath, round cap", "zero-length subpaths",
         R"~(<path d="M12 12z" stroke="#2040e0" stroke-width="8" stroke-linecap="round"/>)~"},
        {"zero-length line, round cap", "zero-length subpaths",
         R"~(<path d="M12 12L12 12" stroke="#2040e0" stroke-width="8" stroke-linecap="round"/>)~"},
        {"paint order", "paint-order",
         R"~(<rect x="5" y="5" width="14" height="14" fill="#00ff00" stroke="#d02020" stroke-width="6" paint-order="stroke"/>)~"},
        {"paint order in style", "paint-order",
         R"~(<rect x="5" y="5" width="14" height="14" style="fill:#00ff00;stroke:#d02020;stroke-width:6;paint-order:stroke markers"/>)~"},
        {"non-scaling stroke", "vector-effect",
         R"~(<g transform="translate(2 2)"><path d="M2 6H18" stroke="#2040e0" stroke-width="2" fill="none" vector-effect="non-scaling-stroke"/></g><path d="M2 16H22" style="stroke:#d02020;stroke-width:1;vector-effect:non-scaling-stroke"/>)~"},
        {"blend mode", "mix-blend-mode",
         R"~(<rect x="2" y="2" width="14" height="14" fill="#00ff00"/><rect x="8" y="8" width="14" height="14" fill="#d02020" mix-blend-mode="multiply"/>)~"},
        {"blend mode in an isolated group", "mix-blend-mode",
         R"~(<rect x="2" y="2" width="20" height="20" fill="#2040e0"/><g isolation="isolate"><rect x="2" y="2" width="14" height="14" fill="#00ff00"/><rect x="8" y="8" width="14" height="14" fill="#d02020" style="mix-blend-mode:screen"/></g>)~"},
        {"focal radius in the box under a transform", "focal radius",
         R"~(<defs><radialGradient id="g" cx="50%" cy="50%" r="50%" fx="35%" fy="40%" fr="25%" gradientTransform="rotate(30 0.5 0.5)"><stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#2040e0"/></radialGradient></defs><g transform="rotate(25 12 12)"><rect x="5" y="6" width="14" height="12" fill="url(#g)"/></g>)~"},
        {"focal radius in the box", "focal radius",
         R"~(<defs><radialGradient id="g" fx="0.3" fy="0.3" fr="0.2" gradientTransform="translate(0.1 0)"><stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#2040e0"/></radialGradient></defs><rect x="2" y="4" width="20" height="16" fill="url(#g)"/>)~"},
        {"focal radius in user space", "focal radius",
         R"~(<defs><radialGradient id="g" gradientUnits="userSpaceOnUse" cx="6" cy="6" r="5" fx="4.5" fy="5" fr="2" gradientTransform="scale(2)"><stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#2040e0"/></radialGradient></defs><rect x="1" y="1" width="22" height="22" fill="url(#g)"/>)~"},
        {"focal radius in user space as a percentage", "focal radius",
         R"~(<defs><radialGradient id="g" gradientUnits="userSpaceOnUse" cx="12" cy="12" r="50%" fr="15%" gradientTransform="translate(1 0) scale(0.8)"><stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#2040e0"/></radialGradient></defs><g transform="rotate(15 12 12)"><circle cx="12" cy="12" r="10" fill="url(#g)"/></g>)~"},
        {"focal radius through href", "focal radius",
         R"~(<defs><radialGradient id="a" fr="0.25"><stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#2040e0"/></radialGradient><radialGradient id="g" href="#a" fx="0.4" gradientTransform="scale(1 0.8)"/></defs><g transform="translate(1 2) skewX(10)"><rect x="2" y="2" width="16" height="18" fill="url(#g)"/></g>)~"},
        {"colour interpolation on a shape", "color-interpolation",
         R"~(<defs><linearGradient id="g" color-interpolation="linearRGB"><stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#d02020"/></linearGradient></defs><rect x="2" y="2" width="20" height="9" fill="url(#g)" color-interpolation="linearRGB"/><rect x="2" y="13" width="20" height="9" style="fill:#2040e0;color-interpolation:linearRGB"/>)~"},
        {"filter colour space on a filter", "color-interpolation-filters",
         R"~(<defs><filter id="g" color-interpolation-filters="sRGB"><feComponentTransfer><feFuncG type="linear" slope="0.5"/><feFuncB type="linear" slope="0.5"/></feComponentTransfer></filter></defs><rect x="3" y="3" width="18" height="18" fill="#00ffff" filter="url(#g)"/>)~"},
        {"filter colour space on a shape", "color-interpolation-filters",
         R"~(<defs><filter id="g"><feComponentTransfer><feFuncG type="linear" slope="0.5"/><feFuncB type="linear" slope="0.5"/></feComponentTransfer></filter></defs><rect x="3" y="3" width="8" height="18" fill="#00ffff" filter="url(#g)" color-interpolation-filters="sRGB"/><g color-interpolation-filters="sRGB"><rect x="13" y="3" width="8" height="18" fill="#00ffff" style="filter:url(#g)"/></g>)~"},
        {"gradient with href before xlink:href", "both hrefs",
         R"~(<defs><linearGradient id="a"><stop stop-color="#00ff00"/></linearGradient><linearGradient id="b"><stop stop-color="#d02020"/></linearGradient><linearGradient id="g" href="#a" xlink:href="#b"/></defs><rect width="24" height="24" fill="url(#g)"/>)~"},
        {"gradient with xlink:href before href", "both hrefs",
         R"~(<defs><linearGradient id="a"><stop stop-color="#00ff00"/></linearGradient><linearGradient id="b"><stop stop-color="#d02020"/></linearGradient><linearGradient id="g" xlink:href="#b" href="#a"/></defs><rect width="24" height="24" fill="url(#g)"/>)~",
         "resvg takes the first of the two"},
        {"use with both hrefs", "both hrefs",
         R"~(<defs><rect id="a" x="2" y="2" width="8" height="8" fill="#00ff00"/><circle id="b" cx="16" cy="16" r="6" fill="#d02020"/></defs><use xlink:href="#b" href="#a"/>)~",
         "resvg takes xlink:href on a use"},
        {"use with href before xlink:href", "both hrefs",
         R"~(<defs><rect id="a" x="2" y="2" width="8" height="8" fill="#00ff00"/><circle id="b" cx="16" cy="16" r="6" fill="#d02020"/></defs><use href="#a" xlink:href="#b"/>)~",
         "resvg takes xlink:href on a use"},
        {"comment in text", "comments",
         R"~(<text x="1" y="14" font-size="6" fill="#2040e0">Hello<!-- hidden note --> world</text>)~"},
        {"comment in tspan", "comments",
         R"~(<text x="1" y="14" font-size="6" fill="#2040e0"><tspan>Hel<!-- hidden note -->lo</tspan></text>)~"},
        {"markup-like comment in text", "comments",
         R"~(<text x="1" y="14" font-size="6" fill="#2040e0">A<!-- hidden <tspan>B</tspan> & "q" -->C</text>)~"},
        {"comment beside CDATA and entities", "comments",
         R"~(<text x="1" y="14" font-size="6" fill="#2040e0">&amp;<![CDATA[<B>]]><!-- hidden -->&#67;</text>)~"},
        {"comment in title", "comments",
         R"~(<title>Save<!-- hidden note --></title><rect x="4" y="4" width="16" height="16" fill="#2040e0"/>)~"},
        {"markup-like comment in title", "comments",
         R"~(<title>Sa<!-- hidden <b>x</b> & -->ve</title><rect x="4" y="4" width="16" height="16" fill="#2040e0"/>)~"},
        {"comment in desc", "comments",
         R"~(<desc>Icon<!-- hidden note --></desc><rect x="4" y="4" width="16" height="16" fill="#2040e0"/>)~"},
        {"comment in style", "comments",
         R"~(<style> .b { fill: #00ff00 }<!-- .b { fill: #d02020 } --></style><rect class="b" x="4" y="4" width="16" height="16" fill="#2040e0"/>)~"},
        {"comment first in style", "comments",
         R"~(<style><!-- .b { fill: #d02020 } --> .b { fill: #00ff00 }</style><rect class="b" x="4" y="4" width="16" height="16" fill="#2040e0"/>)~",
         "resvg reads only the text before the first comment of a style sheet"},
        {"comment beside CDATA in style", "comments",
         R"~(<style><![CDATA[ .b { fill: #00ff00 } ]]><!-- .b { fill: #d02020 } --></style><rect class="b" x="4" y="4" width="16" height="16" fill="#2040e0"/>)~"},
    };
    return rows;
}

// Icons that mix the families of the rows above with plain shapes, from a
// seed as IconGenerator makes its icons.
class KeptContentGenerator {
public:
    explicit KeptContentGenerator(std::uint32_t seed) : m_seed(seed), m_random(seed) {}

    // Draws up to three rows, makes their ids unique, wraps some in a moved group and joins them
    // under one root. A skipped draw is not repeated, so an icon can hold fewer parts than were
    // drawn, or none at all.
    GeneratedIcon Next()
    {
        ++m_index;
        const std::vector<KeptContentRow>& rows = KeptContentRows();
        GeneratedIcon icon;
        icon.name = "kept seed " + std::to_string(m_seed) + " icon " + std::to_string(m_index);
        std::string body;
        const int parts = Between(1, 3);
        for (int i = 0; i < parts; ++i) {
            // Rows are drawn with equal odds and may repeat within an icon, which is why even two
            // copies of the same row need different ids.
            const KeptContentRow& row = rows[std::size_t(Between(0, int(rows.size()) - 1))];
            if (row.resvgDeparts)
                continue;
            // Ids of paint servers and use targets stay unique in one icon.
            std::string piece = row.body;
            // The position of the part serves as suffix. In the second part, id="g" becomes
            // id="g1", and the references "#g" and (#g) become "#g1" and (#g1), so they still
            // match.
            const std::string suffix = std::to_string(i);
            // The three forms cover the definition, a quoted href and a url() reference. Each
            // includes its closing character, so a colour such as "#d02020" or an attribute like
            // class="b" is left alone.
            for (const char* id : {"a", "b", "g"}) {
                for (const std::string& form :
                     {std::string("id=\"") + id + "\"", std::string("\"#") + id + "\"", std::string("(#") + id + ")"}) {
                    // Puts the suffix in front of the closing quote or bracket: (#g) is cut to
                    // (#g, then 1 and ) are added.
                    const std::string to = form.substr(0, form.size() - 1) + suffix + form.back();
                    // The search goes on behind the inserted text, so each place is changed once.
                    for (std::size_t at = piece.find(form); at != std::string::npos;
                         at = piece.find(form, at + to.size()))
                        piece.replace(at, form.size(), to);
                }
            }
            // One title and one description per icon.
            if ((piece.find("<title>") != std::string::npos && body.find("<title>") != std::string::npos) ||
                (piece.find("<desc>") != std::string::npos && body.find("<desc>") != std::string::npos))
                continue;
            // One part in three is moved by whole units from -2 to 2. This comes after the skips,
            // so a part that is dropped spends no draws on it.
            if (Between(0, 2) == 0)
                piece = "<g transform=\"translate(" + std::to_string(Between(-2, 2)) + " " +
                        std::to_string(Between(-2, 2)) + ")\">" + piece + "</g>";
            // Reached only by parts that are kept, so a skipped row adds no family to the list.
            if (icon.families.find(row.family) == std::string::npos)
                icon.families += (icon.families.empty() ? "" : ",") + std::string(row.family);
            body += piece;
        }
        // The xlink prefix has to be declared on the root, because some rows use xlink:href
        // without declaring it themselves.
        icon.text =
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                        "width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">") +
            body + "</svg>";
        return icon;
    }

private:
    // Both ends are included, as in IconGenerator; the caller passes the row count minus one to
    // stay inside the table.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // Goes into the icon names only, so a failure tells which seed to start from.
    std::uint32_t m_seed;
    std::mt19937 m_random;
    int m_index = 0;
};

}  // namespace generated_icons

// Icons for the edit roads (Convert to Path, paste, Resize Icon): each row
// holds one thing an edit must carry along whole, or refuse by name.
namespace generated_icons {

// An icon with a fixed text, so unlike the generated ones it needs neither a seed nor a list of
// families.
struct NamedIcon {
    std::string name;
    std::string text;
};

// Wraps the body in a 24 by 24 root whose user units equal its pixels. The body is inserted as it
// stands and must be well-formed markup with its special characters already escaped.
inline std::string EditRoadSvg(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
           "height=\"24\" viewBox=\"0 0 24 24\">" +
           body + "</svg>";
}

// Returns a new vector on every call, which the caller owns and may change. Each icon is a
// document of its own, so ids like "g" and "k" can recur between rows, but a row must define
// whatever it refers to.
inline std::vector<NamedIcon> EditRoadIcons()
{
    // Some rows show their point only in numbers. The nested svg doubles its content, so the rect
    // at (1, 1) sized 6 by 3 draws at (6, 6) sized 12 by 6. A width of 40% is 9.6 units. The
    // gradient in the moved group runs from x = 3 to 15 in the icon, as user space is that of the
    // painted shape. The last icon writes its own root, because color and fill must sit on the svg
    // element, where EditRoadSvg has no place for them.
    return {
        {"rect with clip-path",
         EditRoadSvg("<defs><clipPath id=\"k\"><circle cx=\"12\" cy=\"12\" r=\"7\"/></clipPath></defs>"
                     "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"#d02020\" clip-path=\"url(#k)\"/>")},
        {"masked rect",
         EditRoadSvg("<defs><mask id=\"m\"><rect width=\"24\" height=\"12\" fill=\"#ffffff\"/></mask></defs>"
                     "<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" fill=\"#2040e0\" mask=\"url(#m)\"/>")},
        {"polyline with markers",
         EditRoadSvg("<defs><marker id=\"a\" markerWidth=\"4\" markerHeight=\"4\" refX=\"2\" refY=\"2\" "
                     "markerUnits=\"userSpaceOnUse\"><rect width=\"4\" height=\"4\" fill=\"#d02020\"/></marker></defs>"
                     "<polyline points=\"4,4 12,18 20,6\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\" "
                     "marker-start=\"url(#a)\" marker-mid=\"url(#a)\" marker-end=\"url(#a)\"/>")},
        {"gradient through an href chain",
         EditRoadSvg("<defs><linearGradient id=\"base\"><stop offset=\"0\" stop-color=\"#d02020\"/>"
                     "<stop offset=\"1\" stop-color=\"#2040e0\"/></linearGradient>"
                     "<linearGradient id=\"g\" href=\"#base\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"/></defs>"
                     "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"url(#g)\"/>")},
        {"radial gradient with a focal radius",
         EditRoadSvg("<defs><radialGradient id=\"g\" fx=\"0.35\" fy=\"0.4\" fr=\"0.25\"><stop offset=\"0\" "
                     "stop-color=\"#00ff00\"/><stop offset=\"1\" stop-color=\"#2040e0\"/></radialGradient></defs>"
                     "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"url(#g)\"/>")},
        {"group with a filter",
         EditRoadSvg("<defs><filter id=\"f\"><feColorMatrix type=\"matrix\" values=\"0 0 0 0 0  0 1 0 0 0  "
                     "0 0 0 0 0  0 0 0 1 0\"/></filter></defs>"
                     "<g filter=\"url(#f)\"><rect x=\"4\" y=\"4\" width=\"16\" height=\"16\" fill=\"#ffffff\"/></g>")},
        {"clip path using a rect in defs",
         EditRoadSvg("<defs><rect id=\"r\" x=\"6\" y=\"6\" width=\"12\" height=\"12\"/>"
                     "<clipPath id=\"k\"><use href=\"#r\"/></clipPath></defs>"
                     "<circle cx=\"12\" cy=\"12\" r=\"9\" fill=\"#808000\" clip-path=\"url(#k)\"/>")},
        {"nested svg with content",
         EditRoadSvg("<svg x=\"4\" y=\"4\" width=\"16\" height=\"16\" viewBox=\"0 0 8 8\">"
                     "<rect x=\"1\" y=\"1\" width=\"6\" height=\"3\" fill=\"#d02020\"/></svg>")},
        {"use with x and y", EditRoadSvg("<defs><rect id=\"u\" width=\"6\" height=\"6\" fill=\"#2040e0\"/></defs>"
                                         "<use href=\"#u\" x=\"3\" y=\"4\"/><use href=\"#u\" x=\"14\" y=\"12\"/>")},
        {"dashed stroke",
         EditRoadSvg("<circle cx=\"12\" cy=\"12\" r=\"8\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\" "
                     "stroke-dasharray=\"4 3\" stroke-dashoffset=\"1\"/>"
                     "<path d=\"M3 21H21\" stroke=\"#d02020\" style=\"stroke-dasharray:2 2\"/>")},
        {"text",
         EditRoadSvg(
             "<text x=\"4\" y=\"16\" font-family=\"Liberation Sans\" font-size=\"10\" fill=\"#000000\">Ab</text>")},
        {"width 40%", EditRoadSvg("<rect x=\"2\" y=\"2\" width=\"40%\" height=\"10\" fill=\"#d02020\"/>")},
        {"three nested group transforms",
         EditRoadSvg("<g transform=\"translate(2 1)\"><g transform=\"rotate(20 12 12)\"><g transform=\"scale(0.8)\">"
                     "<circle cx=\"12\" cy=\"12\" r=\"5\" fill=\"#2040e0\" stroke=\"#000000\"/></g></g></g>")},
        {"user-space gradient in a moved group",
         EditRoadSvg("<defs><linearGradient id=\"ug\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"12\" "
                     "y2=\"0\"><stop offset=\"0\" stop-color=\"#d02020\"/><stop offset=\"1\" stop-color=\"#2040e0\"/>"
                     "</linearGradient></defs><g transform=\"translate(3 3)\" stroke=\"#000000\" stroke-width=\"1.5\">"
                     "<rect width=\"14\" height=\"14\" rx=\"3\" fill=\"url(#ug)\"/></g>")},
        {"pattern fill", EditRoadSvg("<defs><pattern id=\"p\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\">"
                                     "<rect width=\"2\" height=\"2\" fill=\"#000000\"/></pattern></defs>"
                                     "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"url(#p)\"/>")},
        {"rect and circle naming markers",
         EditRoadSvg("<defs><marker id=\"b\" markerWidth=\"4\" markerHeight=\"4\" refX=\"2\" refY=\"2\" "
                     "markerUnits=\"userSpaceOnUse\"><circle cx=\"2\" cy=\"2\" r=\"2\" fill=\"#d02020\"/></marker>"
                     "</defs><rect x=\"3\" y=\"3\" width=\"8\" height=\"8\" rx=\"2\" fill=\"#2040e0\" "
                     "style=\"marker-end:url(#b)\"/><circle cx=\"16\" cy=\"16\" r=\"4\" fill=\"#808000\" "
                     "marker-start=\"url(#b)\" marker-mid=\"url(#b)\"/>")},
        {"root colour in a pattern and a shape",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
         "color=\"#d02020\" fill=\"#2040e0\"><defs><pattern id=\"q\" width=\"6\" height=\"6\" "
         "patternUnits=\"userSpaceOnUse\"><rect width=\"3\" height=\"6\" fill=\"currentColor\"/></pattern></defs>"
         "<rect x=\"2\" y=\"2\" width=\"20\" height=\"10\" fill=\"url(#q)\"/>"
         "<circle cx=\"12\" cy=\"18\" r=\"4\" stroke=\"currentColor\"/></svg>"},
    };
}

}  // namespace generated_icons
