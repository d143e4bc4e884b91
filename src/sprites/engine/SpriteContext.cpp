/*
 * Decides whether rectangles overlap, whether an element paints a stroke, and whether its lengths
 * are plain numbers. The rectangle tests work on {x, y, width, height} vectors such as
 * ReadViewportCell fills, and answer false for a malformed one, so a caller can't mistake it for a
 * disjoint one. The stroke and length checks look at attributes, then at the style attribute, then
 * at class rules reached through ForEachClassRule. They only set flags and messages and never
 * clear them, so one variable or LengthCheck can gather findings over many elements and must start
 * out fresh.
 */
#include "sprites/engine/SpriteContext.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteXml.h"
#include "sprites/engine/SpriteStyles.h"

namespace swsprite {

namespace {

bool IsGeometryName(std::string_view name)
{
    // The transparent comparator lets count take the string_view without building a std::string.
    static const std::set<std::string, std::less<>> names = {"x",  "y",  "x1", "y1", "x2", "y2",    "cx",
                                                             "cy", "r",  "rx", "ry", "width", "height"};
    return names.count(name) != 0;
}

template <typename Visit>
void ForEachClassRule(const wxXmlNode* element, const ClassRuleMap& rules, Visit visit)
{
    wxString value;
    if (!element->GetAttribute(wxS("class"), &value))
        return;
    for (const std::string& name : swsvgstyles::SplitClassList(sw::ToUtf8(value))) {
        const auto it = rules.find(name);
        if (it != rules.end() && it->second)
            visit(*it->second);
    }
}

}  // namespace

// Only a nested svg with no transform and with hidden overflow qualifies, because otherwise its
// artwork could paint outside the rectangle. The rectangle is written on success only.
bool ReadViewportCell(const wxXmlNode* element, std::vector<double>& rectangle)
{
    if (!element || element->GetName() != "svg" || element->HasAttribute(wxS("transform")))
        return false;
    const std::string overflow = element->HasAttribute(wxS("overflow")) ? AttributeUtf8(element, "overflow") : "hidden";
    if (TrimXmlSpace(overflow) != "hidden")
        return false;
    // The size starts at -1 so that it fails the positive test below unless a real value is read;
    // x and y fall back to 0.
    double x = 0, y = 0, width = -1, height = -1;
    if (!ReadNumberAttribute(element, "x", x, 0) || !ReadNumberAttribute(element, "y", y, 0) ||
        !ReadNumberAttribute(element, "width", width, -1) || !ReadNumberAttribute(element, "height", height, -1) ||
        !(width > 0) || !(height > 0))
        return false;
    std::string box;
    if (!ReadViewBox(element, box))
        return false;
    rectangle = {x, y, width, height};
    return true;
}

// Edges that touch count as disjoint: {0,0,24,24} and {24,0,24,24} pass because 24 >= 0 + 24.
bool RectanglesDisjoint(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != 4 || b.size() != 4)
        return false;
    return b[0] >= a[0] + a[2] || a[0] >= b[0] + b[2] || b[1] >= a[1] + a[3] || a[1] >= b[1] + b[3];
}

bool RectanglesPairwiseDisjoint(std::vector<std::vector<double>> rectangles)
{
    // Finite sums also rule out NaN coordinates, which would break the ordering that the sort
    // relies on.
    for (const auto& r : rectangles)
        if (r.size() != 4 || !(r[2] > 0) || !(r[3] > 0) || !std::isfinite(r[0] + r[2]) || !std::isfinite(r[1] + r[3]))
            return false;
    std::sort(rectangles.begin(), rectangles.end());
    // Active rectangles keyed by (y, rank) with their bottom edges; pending
    // removals keyed by right edge.
    std::map<std::pair<double, std::size_t>, double> active;
    std::multimap<double, std::pair<double, std::size_t>> removals;
    for (std::size_t rank = 0; rank < rectangles.size(); ++rank) {
        const auto& r = rectangles[rank];
        while (!removals.empty() && removals.begin()->first <= r[0]) {
            active.erase(removals.begin()->second);
            removals.erase(removals.begin());
        }
        // The active rectangles all cross the current x and don't overlap each other, so their
        // vertical ranges are disjoint and only the two neighbours need a test. With {0,0,24,24}
        // active, {12,12,24,24} fails because the lower neighbour ends at 24, past 12.
        const auto above = active.lower_bound({r[1], 0});
        if (above != active.end() && r[1] + r[3] > above->first.first)
            return false;
        if (above != active.begin() && std::prev(above)->second > r[1])
            return false;
        active.emplace(std::make_pair(r[1], rank), r[1] + r[3]);
        removals.emplace(r[0] + r[2], std::make_pair(r[1], rank));
    }
    return true;
}

void HasVisibleStroke(const wxXmlNode* element, bool& visible, const ClassRuleMap& rules)
{
    wxString stroke;
    if (element->GetAttribute(wxS("stroke"), &stroke) && TrimXmlSpace(sw::ToUtf8(stroke)) != "none")
        visible = true;
    const std::string styled = PlainStyleValue(element, "stroke");
    if (!styled.empty() && TrimXmlSpace(styled) != "none")
        visible = true;
    // The cascade isn't resolved here: a class rule with a stroke counts even if another
    // declaration sets none.
    ForEachClassRule(element, rules, [&visible](const swsvgstyles::Rule& rule) {
        for (const auto& declaration : rule.declarations)
            if (declaration.name == "stroke" && TrimXmlSpace(declaration.value) != "none")
                visible = true;
    });
}

// Accepts "12", "12px" and "50%" as one length. A dash array may be "none" or several numbers, but
// no unit is removed from it.
bool IsPlainLengthValue(std::string_view value, bool dashArray)
{
    if (dashArray && value == "none")
        return true;
    if (!dashArray) {
        if (!value.empty() && value.back() == '%')
            value.remove_suffix(1);
        else if (value.size() >= 3 && value.substr(value.size() - 2) == "px")
            value.remove_suffix(2);
    }
    std::vector<double> numbers;
    if (!ParseNumberList(value, numbers) || numbers.empty())
        return false;
    return dashArray || numbers.size() == 1;
}

void CheckStrokeLengths(std::string_view property, std::string_view value, LengthCheck& check)
{
    if (property != "stroke-width" && property != "stroke-dashoffset" && property != "stroke-dasharray")
        return;
    if (value.find('%') != std::string_view::npos)
        check.usesPercentages = true;
    if (!IsPlainLengthValue(TrimXmlSpace(value), property == "stroke-dasharray"))
        check.message = wxTRANSLATE("Contextual lengths under mapped symbol instances require protected mode.");
}

void CheckContextualGeometry(const wxXmlNode* element, bool geometry, LengthCheck& check)
{
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = sw::ToUtf8(a->GetName());
        const std::string value = sw::ToUtf8(a->GetValue());
        if (geometry && IsGeometryName(name)) {
            if (value.find('%') != std::string::npos)
                check.usesPercentages = true;
            if (!IsPlainLengthValue(TrimXmlSpace(value), false))
                check.message =
                    wxTRANSLATE("Contextual geometry under mapped symbol instances requires protected mode.");
        }
        CheckStrokeLengths(name, value, check);
    }
    wxString style;
    std::vector<swsvgstyles::Declaration> declarations;
    if (element->GetAttribute(wxS("style"), &style) && ReadPlainStyleDeclarations(sw::ToUtf8(style), declarations))
        for (const auto& declaration : declarations)
            CheckStrokeLengths(declaration.name, declaration.value, check);
    // Without rules the class check is skipped; the geometry flag affects attributes only, so
    // stroke lengths are checked either way.
    if (check.rules)
        ForEachClassRule(element, *check.rules, [&check](const swsvgstyles::Rule& rule) {
            for (const auto& declaration : rule.declarations)
                CheckStrokeLengths(declaration.name, declaration.value, check);
        });
}

}  // namespace swsprite
