/*
 * Works out, from the selected elements, the values the control bar shows, and separately the
 * status bar texts. SummarizeSelection drives the helpers: an empty selection is answered from the
 * drawing options alone, otherwise the kind, fill rule, head element and dash follow in that
 * order. The fill rule walk goes down into groups, while the head and dash steps look only at the
 * selected elements themselves. The drawing options are both input and output: they supply the
 * empty selection's values, and are overwritten only when the selection is one element that is
 * neither a group nor the root.
 */
#include "editor/controllers/selection/SelectionSummary.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include <wx/translation.h>

#include "commands/EditorSelection.h"
#include "common/paint/GradientData.h"
#include "geometry/PathEditor.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;

bool IsGroupOrRoot(const wxlunasvg::SVGElement* element)
{
    const ElementID kind = element->id();
    return kind == ElementID::G || kind == ElementID::Svg;
}

bool IsDashable(const wxlunasvg::SVGElement* element)
{
    switch (element->id()) {
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::Line:
    case ElementID::Path:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Rect:
    case ElementID::Text:
    case ElementID::Tspan:
        return true;
    default:
        return false;
    }
}

// The element's own attribute, not a value its style attribute or a style
// sheet put there: the model keeps every source in one list, each with the
// specificity it was written at.
std::string OwnAttribute(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id)
{
    const wxlunasvg::AttributeEntry* entry = element->findAttribute(id);
    // An entry from a style source counts as no attribute here, so the caller sees an empty text
    // and goes on to StyleValue or a default.
    if (!entry || entry->specificity == wxlunasvg::kSpecificityStyleAttribute ||
        entry->specificity == wxlunasvg::kSpecificityStyleSheet)
        return std::string();
    return entry->value;
}

// The value the element's `style` attribute gave the property; empty
// without. The model keeps it as an entry of the style's specificity.
std::string StyleValue(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id)
{
    const wxlunasvg::AttributeEntry* entry = element->findAttribute(id);
    return entry && entry->specificity == wxlunasvg::kSpecificityStyleAttribute ? entry->value : std::string();
}

// The leading number of a text ("2px" is 2); 0 without one.
double LeadingNumber(const std::string& text)
{
    // std::from_chars does not skip leading blanks, so they are stepped over first.
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    (void)end;
    // std::from_chars also accepts "inf" and "nan"; the finite check turns those into 0, like a
    // failed or out-of-range parse.
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

// Reduces every cap other than exactly "round" or "square" to the empty text, so "butt" and a
// missing cap look the same to the preset match.
wxString CapText(const wxString& cap) { return cap == wxS("round") || cap == wxS("square") ? cap : wxString(); }

// A paint attribute as a swatch colour; "url(#id)" is the gradient marker
// when `document` has that element, opaque black otherwise.
Colour PaintOf(const std::string& text, const wxlunasvg::Document* document, bool fill, GradientData* gradient)
{
    if (text.rfind("url(#", 0) == 0) {
        // Skips the five characters of "url(#" and drops the closing bracket: "url(#g1)" gives
        // "g1".
        std::string id = text.substr(5);
        std::erase(id, ')');
        if (!document || !document->getElementById(id).element())
            return Colour(0, 0, 0, 255);
        // The caller passes null when several elements are selected; the marker is still returned,
        // but no gradient is stored.
        if (gradient) {
            const wxString svg = swsvg::GetGradientSvgById(document, wxString::FromUTF8(id));
            // Parsed into a local first, so a definition that fails halfway cannot leave a
            // half-filled gradient in the caller's object.
            GradientData parsed;
            // A definition the reader does not take keeps the previous one.
            if (ParseGradientData(svg.utf8_string(), parsed))
                *gradient = std::move(parsed);
        }
        return kGradientMarker;
    }
    return fill ? ParseSvgPaintColor(text) : ParseSvgPaintColorWithCurrentMarker(text);
}

// One element's dash as shown and as compared: `dash` and `offset` are the texts for the bar,
// while `key` alone decides whether two elements have the same dash.
struct DashReading {
    wxString dash;
    wxString offset;
    int preset = 0;
    wxString key;
};

// The four texts a dash reading is made of, as the element stores them.
using RawDashTexts = std::array<std::string_view, 4>;

// The returned views point into the element's stored attribute texts, so they hold only while
// those attributes stay unchanged. A missing attribute leaves an empty view.
RawDashTexts RawDashOf(const wxlunasvg::SVGElement* element)
{
    using wxlunasvg::PropertyID;
    RawDashTexts raw;
    // The loop below indexes this list by the size of RawDashTexts, so the two must keep the same
    // length.
    const PropertyID ids[] = {PropertyID::Stroke_Dasharray, PropertyID::Stroke_Dashoffset, PropertyID::Stroke_Linecap,
                              PropertyID::Stroke_Width};
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (const wxlunasvg::AttributeEntry* entry = element->findAttribute(ids[i]))
            raw[i] = entry->value;
    return raw;
}

DashReading ReadDash(wxlunasvg::SVGElement* element)
{
    const wxlunasvg::Element e(element);
    DashReading reading;
    const wxString array = swsvg::GetPresentationValue(e, wxS("stroke-dasharray"));
    const wxString offset = swsvg::GetPresentationValue(e, wxS("stroke-dashoffset"));
    const wxString cap = swsvg::GetPresentationValue(e, wxS("stroke-linecap"));
    const wxString widthText = swsvg::GetPresentationValue(e, wxS("stroke-width"));
    // Without a stroke-width the SVG initial value of 1 applies; the preset match needs a width as
    // well as the dash texts.
    const double width = widthText.empty() ? 1.0 : LeadingNumber(widthText.utf8_string());
    reading.preset = swsvg::MatchDashPreset(array, offset, width, CapText(cap));
    // The stored text is the fallback: it is replaced by the formatted numbers only when
    // ParseDashArray accepts it.
    reading.dash = array;
    std::vector<double> dashes;
    if (swsvg::ParseDashArray(array, dashes))
        reading.dash = swsvg::FormatDashArray(dashes);
    reading.dash.Trim(true).Trim(false);
    reading.offset = offset;
    reading.offset.Trim(true).Trim(false);
    if (!reading.offset.empty()) {
        const std::string text = reading.offset.utf8_string();
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // An offset that is zero for practical purposes is shown as empty. The whole text has to
        // be a number: "0.00005" is cleared, while "0px" stays because parsing stops before the
        // unit.
        if (error == std::errc() && end == text.data() + text.size() && std::fabs(value) <= 1e-4)
            reading.offset.clear();
    }
    // Elements on the same preset compare equal by its number even if their dash texts differ, say
    // through different stroke widths. A custom dash (6) compares by dash, offset and lower-case
    // cap; the bars in that key keep it from equalling a bare preset number.
    reading.key = reading.preset == 6 ? reading.dash + wxS("|") + reading.offset + wxS("|") + cap.Lower()
                                      : wxString::Format(wxS("%d"), reading.preset);
    return reading;
}

}  // namespace

wxString ElementKindLabel(wxlunasvg::SVGElement* element)
{
    switch (element->id()) {
    case ElementID::Circle:
        return _("Circle");
    case ElementID::Ellipse:
        return wxGETTEXT_IN_CONTEXT("element", "Ellipse");
    case ElementID::G:
        return wxGETTEXT_IN_CONTEXT("element", "Group");
    case ElementID::Line:
        return wxGETTEXT_IN_CONTEXT("element", "Line");
    case ElementID::Path:
        // One element id covers both labels, so the path itself has to be examined to tell them
        // apart.
        return IsCompoundPathElement(element) ? wxGETTEXT_IN_CONTEXT("element", "Compound Path") : _("Path");
    case ElementID::Polygon:
        return _("Polygon");
    case ElementID::Polyline:
        return _("Polyline");
    case ElementID::Rect:
        return wxGETTEXT_IN_CONTEXT("element", "Rectangle");
    case ElementID::Svg:
        return wxS("SVG");
    default:
        return wxString();
    }
}

std::vector<wxlunasvg::SVGElement*> CollectFillRuleTargets(const std::vector<wxlunasvg::SVGElement*>& selection)
{
    std::vector<wxlunasvg::SVGElement*> paths;
    std::unordered_set<const wxlunasvg::SVGElement*> seen;
    // An explicit stack: nesting is bounded by the element model, but the
    // walk does not lean on that.
    std::vector<wxlunasvg::SVGElement*> pending(selection.rbegin(), selection.rend());
    while (!pending.empty()) {
        wxlunasvg::SVGElement* element = pending.back();
        pending.pop_back();
        // Marked when taken off the stack, so the first visit fixes the position. With a group and
        // its own child path both selected, in that order, the path is reported once, at the
        // group's place.
        if (!element || !seen.insert(element).second)
            continue;
        if (IsGroupOrRoot(element)) {
            std::vector<wxlunasvg::SVGElement*> children;
            // Non-element nodes are left out, which is what makes the cast valid.
            for (wxlunasvg::SVGNode* node : element->children())
                if (node->isElement())
                    children.push_back(static_cast<wxlunasvg::SVGElement*>(node));
            // Pushed in reverse because the stack hands back the last one first: children a, b go
            // on as b, a and come off as a, b.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        } else if (IsCompoundPathElement(element)) {
            paths.push_back(element);
        }
    }
    return paths;
}

SelectionSummary SummarizeSelection(const std::vector<wxlunasvg::SVGElement*>& selection,
                                    const wxlunasvg::Document* document, swstyles::DrawingOptions& options)
{
    SelectionSummary summary;
    if (selection.empty()) {
        summary.kind = _("No Selection");
        summary.hasHead = true;
        summary.fill = options.fillColour;
        summary.stroke = options.strokeColour;
        summary.strokeWidth = options.strokeWidth;
        summary.opacity = options.opacity;
        summary.lineCap = options.lineCap;
        summary.lineJoin = options.lineJoin;
        // With nothing selected the bar shows a definite rule, so any option value other than 1
        // reads as non-zero.
        summary.fillRule = options.fillRule == 1 ? 1 : 0;
        summary.dashArray = wxString::FromUTF8(options.dashArray);
        summary.dashOffset = wxString::FromUTF8(options.dashOffset);
        // The inverse of the cap numbering used for the head element below: 1 is round, 2 is
        // square, anything else has no cap text.
        const wxString cap = options.lineCap == 1 ? wxS("round") : options.lineCap == 2 ? wxS("square") : wxString();
        summary.dashPreset = swsvg::MatchDashPreset(summary.dashArray, summary.dashOffset, options.strokeWidth, cap);
        summary.dashEnabled = true;
        return summary;
    }
    const bool single = selection.size() == 1;
    summary.kind = single ? ElementKindLabel(selection.front()) : _("Multi-Selection");

    // Fill rule over the compound paths, also inside selected groups.
    const std::vector<wxlunasvg::SVGElement*> compound = CollectFillRuleTargets(selection);
    summary.fillRuleFromSelection = !compound.empty();
    // The first path sets the rule and the first disagreement ends the walk: rules 1, 1, 0 give -1
    // at the third path. Without compound paths the default of -1 stays.
    for (std::size_t i = 0; i < compound.size(); ++i) {
        const int rule = swsvg::IsEvenOddRule(swsvg::GetElementFillRule(wxlunasvg::Element(compound[i]))) ? 1 : 0;
        if (i == 0) {
            summary.fillRule = rule;
        } else if (rule != summary.fillRule) {
            summary.fillRule = -1;
            break;
        }
    }

    // Groups are passed over, not entered, so a selection of groups only has no head and leaves
    // the drawing options untouched.
    wxlunasvg::SVGElement* head = nullptr;
    for (wxlunasvg::SVGElement* element : selection) {
        if (!IsGroupOrRoot(element)) {
            head = element;
            break;
        }
    }
    if (head) {
        summary.hasHead = true;
        using wxlunasvg::PropertyID;
        const wxlunasvg::Element e(head);
        summary.stroke =
            PaintOf(OwnAttribute(head, PropertyID::Stroke), document, false, single ? &options.strokeGradient : nullptr);
        summary.fill =
            PaintOf(OwnAttribute(head, PropertyID::Fill), document, true, single ? &options.fillGradient : nullptr);
        std::string width = OwnAttribute(head, PropertyID::Stroke_Width);
        // The attribute wins over the style attribute; a style sheet's width is not used by either
        // reader, and with neither the width is 1.
        if (width.empty())
            width = StyleValue(head, PropertyID::Stroke_Width);
        summary.strokeWidth = width.empty() ? 1.0 : LeadingNumber(width);
        // Opacity from the attribute only: the bar's field edits the
        // attribute, not the style.
        const std::string opacity = OwnAttribute(head, PropertyID::Opacity);
        summary.opacity = opacity.empty() ? 100 : swsvg::ParseOpacityPercent(opacity);
        std::string cap = OwnAttribute(head, PropertyID::Stroke_Linecap);
        if (cap.empty())
            cap = StyleValue(head, PropertyID::Stroke_Linecap);
        summary.lineCap = cap == "round" ? 1 : cap == "square" ? 2 : 0;
        const wxString join = swsvg::GetPresentationValue(e, wxS("stroke-linejoin"));
        summary.lineJoin = join == wxS("round") ? 1 : join == wxS("bevel") ? 2 : 0;
        // With several elements selected, the head's values are shown but do not become the
        // defaults for new shapes.
        if (single) {
            options.strokeColour = summary.stroke;
            options.fillColour = summary.fill;
            options.strokeWidth = summary.strokeWidth;
            options.opacity = summary.opacity;
            options.lineCap = summary.lineCap;
            options.lineJoin = summary.lineJoin;
        }
    }

    // The dash walk stops at the first element that differs. Elements whose
    // dash texts are the very texts of the element before share its reading,
    // so a large uniform selection is compared without parsing each one.
    bool first = true;
    wxString key;
    RawDashTexts previous;
    for (wxlunasvg::SVGElement* element : selection) {
        if (!IsDashable(element))
            continue;
        const RawDashTexts raw = RawDashOf(element);
        // The comparison is by characters, not by address. The test of `first` matters because
        // `previous` starts as four empty views: a first element without dash attributes would
        // otherwise match them and never be read.
        if (!first && raw == previous)
            continue;
        previous = raw;
        const DashReading reading = ReadDash(element);
        if (first) {
            first = false;
            summary.dashArray = reading.dash;
            summary.dashOffset = reading.offset;
            summary.dashPreset = reading.preset;
            key = reading.key;
        } else if (reading.key != key) {
            // Only the preset reports the difference; the dash and offset texts remain those of
            // the first dashable element.
            summary.dashPreset = -1;
            break;
        }
    }
    // `first` is cleared by the first dashable element, so the dash is enabled exactly when there
    // was one.
    summary.dashEnabled = !first;
    if (single && head) {
        options.dashArray = summary.dashArray.utf8_string();
        options.dashOffset = summary.dashOffset.utf8_string();
    }
    return summary;
}

StatusTexts ComposeStatusTexts(bool loaded, double width, double height, bool hasRecentFiles)
{
    StatusTexts texts;
    if (!loaded) {
        texts.message =
            hasRecentFiles
                ? _(" Press Ctrl+N to create a new document - Ctrl+O to open a file - Ctrl+R to open a recent file.")
                : _(" Press Ctrl+N to create a new document - Ctrl+O to open a file.");
        // Set to an empty text, not left unset, so that the field is cleared.
        texts.canvasSize = wxString();
        return texts;
    }
    // Sizes are rounded to whole pixels: 23.6 by 16 is shown as "24x16 px".
    if (width > 0 && height > 0)
        texts.canvasSize = _("Canvas:") + wxS(" ") + wxString::Format(wxS("%.0fx%.0f px"), width, height);
    texts.message = wxS(" ") + _("Ready - Press F1 for Help - F3 for Source Code");
    return texts;
}

}  // namespace sw
