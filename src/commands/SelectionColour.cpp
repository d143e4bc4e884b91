/*
 * Finds the one colour a selection can be said to have, or none if its shapes disagree or cannot
 * be judged. Each shape's paint is resolved by walking up its ancestors, then turned into RGB,
 * with stroke standing in when fill is none. The selection is walked with an explicit stack that
 * opens groups and stops at the first conflict or at the element limit. Reading and parsing are
 * passed in as callables, so the walk itself does not depend on how a property is stored.
 */
#include "commands/SelectionColour.h"

#include <algorithm>
#include <unordered_set>

#include "common/paint/ColorText.h"
#include "common/text/XmlText.h"
#include "svg/model/Element.h"
#include "svg/validation/SvgVocabulary.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

// Counts the element itself as the first step, so 1024 elements are read at most and a longer
// chain ends without an answer.
constexpr int kMaxInheritanceSteps = 1024;

std::string InitialPaint(std::string_view property) { return property == "fill" ? "black" : "none"; }

}  // namespace

std::string ReadPresentationProperty(const wxlunasvg::Element& element, std::string_view property)
{
    // The length is passed explicitly because a string_view need not end in a null character.
    return std::string(
        swsvg::GetPresentationValue(element, wxString::FromUTF8(property.data(), property.size())).utf8_str());
}

std::optional<ColorPanelRgb> ParsePanelColour(std::string_view text)
{
    sw::Colour colour;
    if (!ParseCssColor(text, colour))
        return std::nullopt;
    return ColorPanelRgb{colour.Red(), colour.Green(), colour.Blue()};
}

std::optional<std::string> ResolveInheritedPaint(const wxlunasvg::Element& element, std::string_view property,
                                                 const PresentationReader& reader)
{
    wxlunasvg::Element current = element;
    for (int steps = 1; current; ++steps) {
        if (steps > kMaxInheritanceSteps)
            return std::nullopt;
        const std::string raw = reader(current, property);
        const std::string_view trimmed = sw::TrimXmlSpace(raw);
        // Lower case is used only to recognise keywords. The value returned keeps its own case,
        // which matters for something like url(#Id).
        const std::string lower = swsvg::AsciiLower(trimmed);
        if (lower == "initial")
            return InitialPaint(property);
        // Empty, inherit and unset all continue to the parent, since fill and stroke are inherited
        // properties. A path without a fill, in a group with "inherit", under an svg with " red "
        // resolves to "red".
        if (!trimmed.empty() && lower != "inherit" && lower != "unset")
            return std::string(trimmed);
        current = current.parentElement();
    }
    return InitialPaint(property);
}

std::optional<ColorPanelRgb> ElementDisplayColour(const wxlunasvg::Element& element, const PresentationReader& reader,
                                                  const PanelColourParser& parser)
{
    std::optional<std::string> paint = ResolveInheritedPaint(element, "fill", reader);
    if (!paint)
        return std::nullopt;
    // Stroke is consulted only when fill resolves to none, so a shape with both shows its fill.
    if (swsvg::AsciiLower(*paint) == "none") {
        paint = ResolveInheritedPaint(element, "stroke", reader);
        if (!paint || swsvg::AsciiLower(*paint) == "none")
            return std::nullopt;
    }
    const std::string lower = swsvg::AsciiLower(*paint);
    if (lower == "currentcolor" || lower.rfind("url(", 0) == 0)
        return std::nullopt;
    // Handled before the parser is asked, so transparent always shows as black.
    if (lower == "transparent")
        return ColorPanelRgb{0, 0, 0};
    return parser(*paint);
}

SelectionColourSummary SummarizeSelectionColour(const wxlunasvg::Document* document,
                                                const std::vector<wxlunasvg::Element>& selection,
                                                const PresentationReader& reader, const PanelColourParser& parser)
{
    using wxlunasvg::ElementID;
    // Every early return below leaves the colour unset, but once past the argument check the key
    // is already filled, so a result without a colour can still be matched to its selection.
    SelectionColourSummary summary;
    summary.document = document;
    if (!document || !reader || !parser)
        return summary;
    std::vector<wxlunasvg::SVGElement*> stack;
    for (const wxlunasvg::Element& handle : selection)
        if (wxlunasvg::SVGElement* element = handle.element()) {
            summary.key.emplace_back(reinterpret_cast<std::uintptr_t>(element), element->serial());
            stack.push_back(element);
        }
    // Sorted and stripped of duplicates, so the key does not depend on the order of selection or
    // on an element listed twice.
    std::sort(summary.key.begin(), summary.key.end());
    summary.key.erase(std::unique(summary.key.begin(), summary.key.end()), summary.key.end());
    if (stack.size() > kMaxSummarizedElements)
        return summary;

    std::unordered_set<const wxlunasvg::SVGElement*> visited;
    std::optional<ColorPanelRgb> shared;
    while (!stack.empty()) {
        wxlunasvg::SVGElement* element = stack.back();
        stack.pop_back();
        // A shape selected together with its group is reached twice but judged once.
        if (!visited.insert(element).second)
            continue;
        if (visited.size() > kMaxSummarizedElements)
            return summary;
        const wxlunasvg::ElementID kind = element->id();
        if (wxlunasvg::isBasicShapeKind(kind)) {
            const std::optional<ColorPanelRgb> colour =
                ElementDisplayColour(wxlunasvg::Element(element), reader, parser);
            // One shape without a usable colour settles the matter just as a differing one does:
            // red, red, blue stops at blue with no colour.
            if (!colour || (shared && !(*shared == *colour)))
                return summary;
            shared = colour;
        } else if (kind == ElementID::G || kind == ElementID::Svg) {
            for (wxlunasvg::SVGNode* child = element->firstChild(); child; child = child->nextSibling()) {
                if (!child->isElement())
                    continue;
                // Checked before each push, so a group with a huge number of children cannot grow
                // the stack past the limit.
                if (stack.size() + visited.size() >= kMaxSummarizedElements)
                    return summary;
                stack.push_back(static_cast<wxlunasvg::SVGElement*>(child));
            }
        } else if (!wxlunasvg::isHiddenKind(kind) && kind != ElementID::Style) {
            return summary;  // images, text, uses and kinds nobody can judge
        }
    }
    // Still empty when no basic shape was met, as with an empty group.
    summary.colour = shared;
    return summary;
}

}  // namespace sw
