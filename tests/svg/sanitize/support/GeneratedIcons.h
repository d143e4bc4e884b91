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
