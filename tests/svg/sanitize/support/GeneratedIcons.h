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
    std::string text;
};

class IconGenerator {
public:
    explicit IconGenerator(std::uint32_t seed) : m_seed(seed), m_random(seed) {}

    GeneratedIcon Next()
    {
        ++m_index;
        m_families.clear();
        m_ids = 0;
        std::string body;
        const int parts = Between(1, 3);
        for (int i = 0; i < parts; ++i)
            body += Part(2);
        GeneratedIcon icon;
        icon.name = "seed " + std::to_string(m_seed) + " icon " + std::to_string(m_index);
        const bool offsetRoot = Chance(4);
        if (offsetRoot)
            Note("offset root");
        for (const std::string& family : m_families)
            icon.families += (icon.families.empty() ? "" : ",") + family;
        icon.text = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" ") +
                    "width=\"24\" height=\"24\" viewBox=\"" + (offsetRoot ? "-2 -2 24 24" : "0 0 24 24") + "\"" +
                    (Chance(3) ? " color=\"" + Color() + "\"" : std::string()) + ">" + body + "</svg>";
        return icon;
    }

    static std::vector<std::string> AllFamilies()
    {
        return {"paint keywords", "opacity keywords", "group transform", "nested viewport", "symbol use", "circle",
                "offset root"};
    }

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool Chance(int oneIn) { return Between(1, oneIn) == 1; }
    template <typename T, std::size_t N> const T& Pick(const T (&items)[N]) { return items[Between(0, int(N) - 1)]; }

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
        static const char* const kOpacities[] = {"0.5", "0.8", "0.3", "1"};
        return Pick(kOpacities);
    }

    // One presentation property written as an attribute, as a style
    // declaration, or not at all; `style` collects the declarations.
    void Property(std::string& attributes, std::string& style, const std::string& name, const std::string& value)
    {
        switch (Between(0, 2)) {
        case 0:
            attributes += " " + name + "=\"" + value + "\"";
            break;
        case 1:
            style += (style.empty() ? "" : ";") + name + ":" + value;
            break;
        default:
            break;
        }
    }

    static std::string WithStyle(const std::string& attributes, const std::string& style)
    {
        return style.empty() ? attributes : attributes + " style=\"" + style + "\"";
    }

    // The paint a shape or group may carry: keywords as often as values.
    std::string Paint(bool group)
    {
        std::string attributes;
        std::string style;
        static const char* const kPaintWords[] = {"inherit", "currentColor", "", ""};
        auto paint = [&](const char* name) {
            std::string value = Pick(kPaintWords);
            if (value.empty())
                value = Color();
            else
                Note("paint keywords");
            if (group && value == "inherit" && Chance(2))
                value = Color();
            Property(attributes, style, name, value);
        };
        paint("fill");
        if (Chance(2)) {
            paint("stroke");
            Property(attributes, style, "stroke-width", Chance(3) ? "inherit" : Number(1, 3));
        }
        if (Chance(2)) {
            const std::string value = Chance(2) ? "inherit" : Opacity();
            if (value == "inherit")
                Note("opacity keywords");
            Property(attributes, style, "opacity", value);
        }
        if (Chance(4)) {
            Note("opacity keywords");
            Property(attributes, style, Chance(2) ? "fill-opacity" : "stroke-opacity",
                     Chance(2) ? "inherit" : Opacity());
        }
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
            return "rotate(" + Number(-40, 40) + " 12 12)";
        default:
            return "translate(2 1) scale(0.75 1.25)";
        }
    }

    std::string Shape()
    {
        const std::string paint = Paint(false);
        const std::string transform = Chance(4) ? " transform=\"" + Transform() + "\"" : std::string();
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
            return "<path d=\"M" + Number(2, 8) + " " + Number(2, 8) + "L" + Number(14, 22) + " " + Number(4, 12) +
                   "L" + Number(6, 18) + " " + Number(14, 22) + "Z\"" + transform + paint + "/>";
        }
    }

    std::string Shapes(int depth)
    {
        std::string shapes;
        const int count = Between(1, 3);
        for (int i = 0; i < count; ++i)
            shapes += depth > 0 && Chance(3) ? Part(depth - 1) : Shape();
        return shapes;
    }

    std::string Box()
    {
        static const char* const kBoxes[] = {"5 5 10 10", "-4 2 16 16", "0 0 12 24", "3 -3 20 10", "0 0 24 24"};
        return Pick(kBoxes);
    }

    std::string AspectRatio()
    {
        static const char* const kRatios[] = {"", "xMidYMid meet", "xMinYMax meet", "xMaxYMin slice", "none"};
        const std::string ratio = Pick(kRatios);
        return ratio.empty() ? std::string() : " preserveAspectRatio=\"" + ratio + "\"";
    }

    // A group, a nested viewport or a symbol shown by a use.
    std::string Part(int depth)
    {
        // Symbols are rarer: an icon holding one is a sprite, which opens
        // through its own road.
        const int kind = Between(0, 9);
        switch (kind < 3 ? 0 : kind < 6 ? 1 : kind < 7 ? 2 : 3) {
        case 0: {
            const bool transformed = Chance(2);
            if (transformed)
                Note("group transform");
            return "<g" + (transformed ? " transform=\"" + Transform() + "\"" : std::string()) + Paint(true) + ">" +
                   Shapes(depth) + "</g>";
        }
        case 1:
            Note("nested viewport");
            return "<svg x=\"" + Number(0, 4) + "\" y=\"" + Number(0, 4) + "\" width=\"" + Number(10, 20) +
                   "\" height=\"" + Number(10, 20) + "\" viewBox=\"" + Box() + "\"" + AspectRatio() + Paint(true) +
                   ">" + Shapes(depth) + "</svg>";
        case 2: {
            Note("symbol use");
            const std::string id = "sym" + std::to_string(++m_ids);
            return "<defs><symbol id=\"" + id + "\" viewBox=\"" + Box() + "\"" + AspectRatio() + ">" +
                   Shapes(0) + "</symbol></defs><use href=\"#" + id + "\" x=\"" + Number(0, 4) + "\" y=\"" +
                   Number(0, 4) + "\" width=\"" + Number(10, 20) + "\" height=\"" + Number(10, 20) + "\"" +
                   Paint(true) + "/>";
        }
        default:
            return Shape();
        }
    }

    std::uint32_t m_seed;
    std::mt19937 m_random;
    int m_index = 0;
    int m_ids = 0;
    std::vector<std::string> m_families;
};

}  // namespace generated_icons

// Icons for the edit roads (Convert to Path, paste, Resize Icon): each row
// holds one thing an edit must carry along whole, or refuse by name.
namespace generated_icons {

struct NamedIcon {
    std::string name;
    std::string text;
};

inline std::string EditRoadSvg(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
           "height=\"24\" viewBox=\"0 0 24 24\">" +
           body + "</svg>";
}

inline std::vector<NamedIcon> EditRoadIcons()
{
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
