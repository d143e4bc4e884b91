/*
 * Turns an SVG element tree into XAML text by walking it recursively and appending each element to
 * a string. Shape and text attributes take two steps: one set of functions writes them under SVG
 * names, then AppendXamlAttributes renames them. Keyed brushes and geometries are collected apart
 * from the body and placed at the head of the outermost Canvas, where StaticResource references
 * can find them. Circle, ellipse and gradient numbers that cannot be read raise an exception
 * naming the element and attribute, and nesting that is too deep raises one too.
 */
#include "svg/export/XamlCanvasExporter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "common/text/NumberText.h"
#include "common/text/XmlText.h"
#include "graphics/Parsers.h"
#include "svg/export/ExportAttributes.h"
#include "svg/model/Element.h"
#include "svg/writer/NumberFormat.h"
#include "svg/writer/SvgDomSerializer.h"

namespace swsvg {

using sw::TrimClassicSpace;
using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace {

using Selection = std::vector<std::uint32_t>;

// One rename from the SVG attribute name, as the attribute writers emit it, to the XAML property
// name.
struct NamePair {
    std::string_view svg;
    std::string_view xaml;
};

// SVG has one line cap where XAML has separate start and end caps, so "stroke-linecap-end" is a
// private name that WriteXamlShapeAttributes emits only to be renamed here. A new attribute
// written there needs an entry here too, or it reaches the output under its SVG name.
constexpr std::array<NamePair, 11> kShapeNames{{
    {"fill", "Fill"},
    {"stroke", "Stroke"},
    {"stroke-width", "StrokeThickness"},
    {"stroke-dasharray", "StrokeDashArray"},
    {"fill-rule", "FillRule"},
    {"stroke-linecap", "StrokeStartLineCap"},
    {"stroke-linecap-end", "StrokeEndLineCap"},
    {"stroke-linejoin", "StrokeLineJoin"},
    {"id", "x:Name"},
    {"opacity", "Opacity"},
    {"visibility", "Visibility"},
}};

// TextBlock and Run paint their glyphs with Foreground and have no Fill or Stroke, hence a table
// separate from the one for shapes.
constexpr std::array<NamePair, 4> kTextNames{{
    {"fill", "Foreground"},
    {"id", "x:Name"},
    {"opacity", "Opacity"},
    {"visibility", "Visibility"},
}};

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Every value of this writer but a paint goes through here: it comes from
// the icon, or is a number or keyword made from it.
void AttrIfAny(std::string& out, std::string_view name, std::string_view value)
{
    // An empty value means "leave the attribute out". The Map functions rely on this: they return
    // empty for a keyword they don't know, and the XAML default then applies.
    if (!value.empty())
        AppendXamlValue(out, name, value);
}

std::string_view KindName(const SVGElement* e)
{
    const std::string_view name = wxlunasvg::elementNameFromId(e->id());
    return name.empty() ? std::string_view("element") : name;
}

// Builds messages such as: Cannot export the circle element to XAML: its r value "abc" is not a
// number. Being noreturn lets callers such as Fraction end in a catch block without a return
// value.
[[noreturn]] void ThrowBadNumber(const SVGElement* e, std::string_view attribute, std::string_view value, bool range)
{
    std::string message = "Cannot export the ";
    message += KindName(e);
    message += " element to XAML: its ";
    message += attribute;
    message += " value \"";
    message += value;
    message += range ? "\" is out of range." : "\" is not a number.";
    // The exception type tells the two cases apart for the caller: out_of_range for a number too
    // large or too small to hold, invalid_argument for text that holds no number.
    if (range)
        throw std::out_of_range(message);
    throw std::invalid_argument(message);
}

// The leading number of the text, as the standard string-to-number
// conversion reads it: leading white space skipped, the longest decimal
// prefix taken, anything after it ignored.
template <typename T> T ReadLeadingNumber(const SVGElement* e, std::string_view attribute, std::string_view text)
{
    // Traced for " 12.5px": the space is dropped, MatchDecimal measures the prefix "12.5", and
    // "px" is never looked at. For "px" the length is 0 and the call throws. The messages quote
    // the full text, not the trimmed rest.
    std::string_view rest = text;
    while (!rest.empty() && sw::IsClassicSpace(rest.front()))
        rest.remove_prefix(1);
    const std::size_t length = sw::MatchDecimal(rest);
    if (length == 0)
        ThrowBadNumber(e, attribute, text, false);
    T value{};
    const sw::NumberRead read = sw::ReadDecimal(rest.substr(0, length), value);
    if (read == sw::NumberRead::Overflow || read == sw::NumberRead::Underflow)
        ThrowBadNumber(e, attribute, text, true);
    if (read != sw::NumberRead::Ok)
        ThrowBadNumber(e, attribute, text, false);
    return value;
}

std::string ValueOr(const SVGElement* e, PropertyID id, std::string_view fallback)
{
    const std::string* v = FindAttribute(e, id);
    return v ? *v : std::string(fallback);
}

// A missing attribute reads as "0". Outside compact mode the icon's text goes through unchanged,
// unit included; only compact mode reformats it to the given precision.
std::string Coordinate(const SVGElement* e, PropertyID id, bool compact, int precision)
{
    std::string v = ValueOr(e, id, "0");
    return compact ? ReformatNumberText(v, precision) : v;
}

// An opacity attribute as a number in 0..1 ("50%" allowed); nullopt when
// absent or unreadable.
std::optional<double> PaintOpacityValue(const std::string* v)
{
    if (!v)
        return std::nullopt;
    std::string_view t = TrimClassicSpace(*v);
    bool percent = false;
    if (!t.empty() && t.back() == '%') {
        percent = true;
        // The second trim accepts a space before the sign, so "50 %" reads the same as "50%".
        t = TrimClassicSpace(t.substr(0, t.size() - 1));
    }
    double value = 0;
    // Unreadable text gives nullopt instead of an exception, so a bad opacity acts as if it were
    // absent, unlike a bad radius or gradient offset.
    if (t.empty() || !TryParseSvgNumber(t, value) || !std::isfinite(value))
        return std::nullopt;
    if (percent)
        value /= 100.0;
    // The clamp comes after the percent division, so "150%" becomes 1.5 and then 1.
    return std::clamp(value, 0.0, 1.0);
}

std::optional<double> OpacityValue(const SVGElement* e, PropertyID id)
{
    return PaintOpacityValue(FindAttribute(e, id));
}

// rgb(), rgba(), hsl(), hsla() or currentColor: forms XAML cannot read.
bool IsColourFunction(std::string_view text)
{
    // The two prefixes also cover rgba and hsla. The parenthesis is required so that a plain word
    // starting with the same letters isn't taken for a function.
    const std::string lower = ToLowerAscii(TrimClassicSpace(text));
    return lower == "currentcolor" ||
           ((lower.rfind("rgb", 0) == 0 || lower.rfind("hsl", 0) == 0) && lower.find('(') != std::string::npos);
}

// A paint for a shape or text, as the attribute value is written: a
// reference to a brush resource, or the icon's paint as plain text
// (XamlLiteralValue). XAML has no opacity of its own on a brush
// attribute, so a paint opacity is folded into the colour's alpha. Colour
// functions and currentColor are resolved, since XAML reads neither. The
// opacity is left in `opacity` when it could not be folded (a brush
// resource), and cleared when it was.
std::string PaintValue(const SVGElement* e, const std::string& text, std::optional<double>& opacity, bool compact)
{
    const std::string trimmed(TrimClassicSpace(text));
    const std::string lower = ToLowerAscii(trimmed);
    const bool function = IsColourFunction(lower);
    // An opacity within 1e-6 of 1 changes nothing, so the colour can keep its own spelling instead
    // of being expanded to #AARRGGBB.
    const bool fold = opacity && std::fabs(*opacity - 1.0) > 1e-6;
    // A plain colour at full opacity skips this block. For "#FF0000" with opacity 0.5 the result
    // is "#80FF0000" and the opacity is cleared, so ReadPaints won't apply it a second time. Text
    // that can't be resolved falls through to the plain path with its opacity still set.
    if (lower != "none" && lower.rfind("url(", 0) != 0 && (function || fold)) {
        if (std::optional<std::string> colour =
                ResolveXamlColour(wxlunasvg::Element(const_cast<SVGElement*>(e)), trimmed, fold ? *opacity : 1.0)) {
            opacity.reset();
            return compact ? ShortenHexColor(*colour) : *colour;
        }
    }
    // From here on a remaining opacity means "not folded" to ReadPaints. A value of practically 1
    // has nothing left to apply, and a paint of none shows nothing, so both are cleared.
    if (opacity && !fold)
        opacity.reset();
    if (lower == "none")
        opacity.reset();
    // Alpha must move to the front before ShortenHexColor and the brush check see the text, since
    // XAML reads four and eight digit hex as alpha first.
    std::string v = CssHexToXamlHex(text);
    if (compact)
        v = ShortenHexColor(v);
    if (v == "none")
        v = "Transparent";
    // ToXamlStaticResource hands back its input when the text isn't a url reference, so a
    // difference means a markup extension was built. That one must keep its braces working, while
    // other text is written as a literal.
    std::string reference = ToXamlStaticResource(v);
    return reference != v ? reference : XamlLiteralValue(v);
}

// A paint value from PaintValue, already in its written form.
void PaintIfAny(std::string& out, std::string_view name, std::string_view value)
{
    // Uses AppendXmlAttribute and not AppendXamlValue, because PaintValue has already settled
    // whether braces are markup or literal text.
    if (!value.empty())
        AppendXmlAttribute(out, name, value);
}

std::string MapLineCap(const std::string& text)
{
    const std::string v = ToLowerAscii(text);
    if (v == "butt")
        return "Flat";
    if (v == "round")
        return "Round";
    if (v == "square")
        return "Square";
    return {};
}

std::string MapLineJoin(const std::string& text)
{
    const std::string v = ToLowerAscii(text);
    if (v == "miter")
        return "Miter";
    if (v == "round")
        return "Round";
    if (v == "bevel")
        return "Bevel";
    return {};
}

std::string MapFillRule(const std::string& text)
{
    const std::string v = ToLowerAscii(text);
    if (v == "nonzero")
        return "Nonzero";
    if (v == "evenodd")
        return "EvenOdd";
    return {};
}

// 1 is the XAML default for StrokeThickness, so the attribute can be dropped. The comparison is by
// spelling: a form not listed here, such as "1.000", is simply written out.
bool IsDefaultStrokeWidth(std::string_view v)
{
    return v == "1.00" || v == "1.0" || v == "1." || v == "1" || v == "1px";
}

// Attribute writers by item, in the order of the shape list.
void WriteId(std::string& out, const SVGElement* e, bool compact)
{
    // Compact output carries no x:Name. Keys of brushes and geometries are unaffected, since
    // ResourceBody writes x:Key from the id itself, and references depend on it.
    if (compact)
        return;
    if (const std::string* v = FindAttribute(e, PropertyID::Id))
        AttrIfAny(out, "id", *v);
}

// The result of ReadPaints. Both texts are complete attributes with a leading space, still under
// their SVG names, ready to be appended in any order.
struct Paints {
    std::string fill;  // attribute text, empty when none
    std::string stroke;
    double factor = 1.0;  // for the element's opacity
};

// The fill and stroke with their opacities folded in. An opacity that
// cannot be folded (the paint is a brush resource) becomes a factor of the
// element's opacity when that paint is the only one, which then means the
// same; with both paints painted it has no XAML form and is left out.
// Shapes and text blocks take the paints they inherit from their ancestors
// (XAML does not hand a Canvas's paint down to its shapes); a run inherits
// its block's Foreground in XAML itself and writes only its own.
Paints ReadPaints(const SVGElement* e, bool compact, bool withStroke, bool inherit = true)
{
    Paints paints;
    // Both lookups give a pointer to the attribute text, or null when there is none. The choice
    // applies to paints and paint opacities alike, so a run never picks up one of them from its
    // block.
    auto read = [&](PropertyID id) { return inherit ? InheritedAttribute(e, id) : FindAttribute(e, id); };
    const std::string* fill = read(PropertyID::Fill);
    const std::string* stroke = withStroke ? read(PropertyID::Stroke) : nullptr;
    // An absent paint counts as not painted here, the same as "none".
    auto painted = [](const std::string* v) { return v && ToLowerAscii(TrimClassicSpace(*v)) != "none"; };
    std::optional<double> fillOpacity = PaintOpacityValue(read(PropertyID::Fill_Opacity));
    std::optional<double> strokeOpacity =
        withStroke ? PaintOpacityValue(read(PropertyID::Stroke_Opacity)) : std::nullopt;
    if (fill) {
        PaintIfAny(paints.fill, "fill", PaintValue(e, *fill, fillOpacity, compact));
        // With fill "url(#g)", fill-opacity 0.5 and no stroke, factor becomes 0.5. An element
        // opacity of 0.8 is then written as 0.4 by WriteOpacity. With a stroke present the factor
        // stays 1, because element opacity would fade the stroke as well.
        if (fillOpacity && !painted(stroke))
            paints.factor *= *fillOpacity;
    }
    if (stroke) {
        PaintIfAny(paints.stroke, "stroke", PaintValue(e, *stroke, strokeOpacity, compact));
        if (strokeOpacity && !painted(fill))
            paints.factor *= *strokeOpacity;
    }
    return paints;
}

void WriteNumberAttr(std::string& out, const SVGElement* e, PropertyID id, std::string_view name, bool compact,
                     int precision)
{
    if (const std::string* v = FindAttribute(e, id))
        AttrIfAny(out, name, NormalizeNumberAttribute(*v, compact, precision));
}

void WriteOpacity(std::string& out, const SVGElement* e, double factor, bool compact, int precision)
{
    // The exact comparison is sound: factor starts at 1.0 and is only multiplied by opacities that
    // PaintValue left in place, which differ from 1 by more than 1e-6. In this case the icon's own
    // opacity text is kept, not recomputed.
    if (factor == 1.0) {
        WriteNumberAttr(out, e, PropertyID::Opacity, "opacity", compact, precision);
        return;
    }
    // An absent or unreadable element opacity counts as 1, so the factor alone is written.
    const double own = OpacityValue(e, PropertyID::Opacity).value_or(1.0);
    AttrIfAny(out, "opacity", FormatTrimmedNumber(static_cast<float>(own * factor), precision));
}

void WriteVisibility(std::string& out, const SVGElement* e)
{
    AttrIfAny(out, "visibility", ToXamlVisibility(wxlunasvg::Element(const_cast<SVGElement*>(e))));
}

// Holds the state of one export. The public functions create a fresh writer per call, so
// m_resources starts null, and CanvasElement is the only place that changes it.
class CanvasWriter {
public:
    CanvasWriter(bool compact, int precision) : m_compact(compact), m_precision(precision) {}

    void Element(std::string& out, const SVGElement* e, const Selection* selection, int depth);
    void Children(std::string& out, const SVGElement* e, const Selection* selection, int depth);

private:
    void Stops(std::string& out, const SVGElement* gradient);
    void CanvasElement(std::string& out, const SVGElement* e, const Selection* selection, int depth,
                       std::string_view openTag);
    void Resource(std::string& out, const SVGElement* e, int depth);
    void ResourceBody(std::string& out, const SVGElement* e, int depth);
    std::string Fraction(const SVGElement* e, PropertyID id, std::string_view name, std::string_view fallback);

    bool m_compact;
    int m_precision;
    // The resources of the outermost Canvas being written: keyed brushes and
    // geometries must come first in it, wherever the source has them.
    std::string* m_resources = nullptr;
};

// Writes a Canvas whose open tag the caller has prepared. The children go to a separate body
// first, since only after they are all written is it known which resources belong ahead of them.
void CanvasWriter::CanvasElement(std::string& out, const SVGElement* e, const Selection* selection, int depth,
                                 std::string_view openTag)
{
    std::string resources;
    std::string* const outer = m_resources;
    // Only the outermost Canvas redirects resources to its own string. In a nested Canvas the
    // pointer is already set, its local string stays empty, and its gradients end up at the top of
    // the whole text.
    if (!outer)
        m_resources = &resources;
    std::string body;
    try {
        Children(body, e, selection, depth);
    } catch (...) {
        // The pointer may refer to this call's local string, so it must be put back before the
        // exception leaves this frame.
        m_resources = outer;
        throw;
    }
    m_resources = outer;
    out += openTag;
    if (!resources.empty()) {
        out += "<Canvas.Resources>\n";
        out += resources;
        out += "</Canvas.Resources>\n";
    }
    out += body;
    out += "</Canvas>\n";
}

// A keyed resource goes to the resources of the enclosing Canvas; written
// on its own (no Canvas around it) it stays where it is.
void CanvasWriter::Resource(std::string& out, const SVGElement* e, int depth)
{
    // The body is built in its own string because a pattern or mask can contain further gradients.
    // Those are appended to the shared resources while this one is still being built, so they land
    // complete and ahead of the brush that uses them, and not in the middle of its markup.
    std::string text;
    ResourceBody(text, e, depth);
    (m_resources ? *m_resources : out) += text;
}

// Wraps PercentToXamlFraction, whose exceptions know only the text, and raises them again with the
// element and attribute named. The fallback is converted the same way, so "100%" becomes "1".
std::string CanvasWriter::Fraction(const SVGElement* e, PropertyID id, std::string_view name, std::string_view fallback)
{
    const std::string text = ValueOr(e, id, fallback);
    try {
        return PercentToXamlFraction(text);
    } catch (const std::invalid_argument&) {
        ThrowBadNumber(e, name, text, false);
    } catch (const std::out_of_range&) {
        ThrowBadNumber(e, name, text, true);
    }
}

void CanvasWriter::Stops(std::string& out, const SVGElement* gradient)
{
    for (const SVGNode* node : gradient->children()) {
        if (!node->isElement())
            continue;
        const auto* stop = static_cast<const SVGElement*>(node);
        // Other children of a gradient, such as a title or an animation, have no place in a
        // gradient brush and are passed over.
        if (stop->id() != ElementID::Stop)
            continue;
        std::string offset = ValueOr(stop, PropertyID::Offset, "0");
        const std::string stopColour = ValueOr(stop, PropertyID::Stop_Color, "#000");
        std::string colour = CssHexToXamlHex(stopColour);
        // Only functions and currentColor need resolving. If that fails, the text from the hex
        // conversion above is kept as it is.
        if (IsColourFunction(stopColour))
            if (std::optional<std::string> resolved =
                    ResolveXamlColour(wxlunasvg::Element(const_cast<SVGElement*>(stop)), stopColour, 1.0))
                colour = *resolved;
        if (m_compact) {
            // Rounding drops a "%"; keep it, since a percentage and a bare
            // fraction mean different offsets.
            const std::string trimmed = TrimWhitespace(offset);
            // The sign has to be noted before reformatting. For "50%" a result of "50" gets its
            // sign back and converts to 0.5; without it the offset would be 50.
            const bool percent = !trimmed.empty() && trimmed.back() == '%';
            offset = ReformatNumberText(offset, m_precision);
            if (percent && (offset.empty() || offset.back() != '%'))
                offset += '%';
            colour = ShortenHexColor(colour);
        }
        // Converted before the tag is opened. In compact mode an error message quotes the
        // reformatted offset, not the icon's spelling.
        std::string text;
        try {
            text = PercentToXamlFraction(offset);
        } catch (const std::invalid_argument&) {
            ThrowBadNumber(stop, "offset", offset, false);
        } catch (const std::out_of_range&) {
            ThrowBadNumber(stop, "offset", offset, true);
        }
        out += "<GradientStop";
        AppendXamlValue(out, "Offset", text);
        AppendXamlValue(out, "Color", colour);
        out += " />\n";
    }
}

// Text nodes are escaped and written where they stand, between the elements, which is how a
// TextBlock gets its plain text. Each level adds one to depth, which Element checks against the
// limit.
void CanvasWriter::Children(std::string& out, const SVGElement* e, const Selection* selection, int depth)
{
    for (const SVGNode* node : e->children()) {
        if (node->isTextNode())
            out += sw::kXmlTextEscaper(static_cast<const wxlunasvg::SVGTextNode*>(node)->data());
        else if (node->isElement())
            Element(out, static_cast<const SVGElement*>(node), selection, depth + 1);
    }
}

// Writes one keyed resource. The key is the element's id, and ToXamlStaticResource turns url(#id)
// into a reference to the same name, so the two must stay in step.
void CanvasWriter::ResourceBody(std::string& out, const SVGElement* e, int depth)
{
    switch (e->id()) {
    case ElementID::LinearGradient:
        out += "<LinearGradientBrush";
        AppendXamlValue(out, "x:Key", ValueOr(e, PropertyID::Id, "Gradient"));
        // The fallbacks are the SVG defaults for these attributes: a horizontal gradient from the
        // left edge to the right. "0%" and "100%" come out as "0,0" and "1,0".
        AppendXamlValue(out, "StartPoint",
                           Fraction(e, PropertyID::X1, "x1", "0%") + "," + Fraction(e, PropertyID::Y1, "y1", "0%"));
        AppendXamlValue(out, "EndPoint",
                           Fraction(e, PropertyID::X2, "x2", "100%") + "," + Fraction(e, PropertyID::Y2, "y2", "0%"));
        out += ">\n";
        Stops(out, e);
        out += "</LinearGradientBrush>\n";
        return;
    case ElementID::RadialGradient: {
        // An SVG radial gradient has a single radius, so the same fraction serves both axes. It is
        // converted before any output, as it may throw.
        const std::string r = Fraction(e, PropertyID::R, "r", "50%");
        out += "<RadialGradientBrush";
        AppendXamlValue(out, "x:Key", ValueOr(e, PropertyID::Id, "Gradient"));
        AppendXamlValue(out, "Center",
                           Fraction(e, PropertyID::Cx, "cx", "50%") + "," + Fraction(e, PropertyID::Cy, "cy", "50%"));
        AppendXamlValue(out, "RadiusX", r);
        AppendXamlValue(out, "RadiusY", r);
        out += ">\n";
        Stops(out, e);
        out += "</RadialGradientBrush>\n";
        return;
    }
    case ElementID::ClipPath: {
        // Joins the path data of the direct children into one geometry. The space keeps the last
        // number of one path apart from whatever the next begins with.
        std::string figures;
        for (const SVGNode* node : e->children()) {
            if (!node->isElement())
                continue;
            if (const std::string* d = FindAttribute(static_cast<const SVGElement*>(node), PropertyID::D)) {
                figures += *d;
                figures += ' ';
            }
        }
        out += "<PathGeometry";
        AppendXamlValue(out, "x:Key", ValueOr(e, PropertyID::Id, "ClipPath"));
        AppendXamlValue(out, "Figures", figures);
        out += "/>\n";
        return;
    }
    case ElementID::Mask:
    case ElementID::Pattern:
        out += "<VisualBrush";
        AppendXamlValue(out, "x:Key", ValueOr(e, PropertyID::Id, e->id() == ElementID::Mask ? "Mask" : "Pattern"));
        out += ">\n  <VisualBrush.Visual>\n";
        // The visual is one element: the children go into a Canvas.
        out += "<Canvas>\n";
        // This Canvas is written by hand and not through CanvasElement, so it never gathers
        // resources itself. Gradients among the children go to the enclosing Canvas when there is
        // one and stay inline otherwise.
        Children(out, e, nullptr, depth);
        out += "</Canvas>\n";
        out += "  </VisualBrush.Visual>\n</VisualBrush>\n";
        return;
    default:
        return;
    }
}

void CanvasWriter::Element(std::string& out, const SVGElement* e, const Selection* selection, int depth)
{
    // A null or unselected element leaves nothing in the output, and its children aren't visited.
    if (!e || !Selected(e, selection))
        return;
    // The recursion follows the nesting of the document, so this limit is what keeps a very deep
    // icon from exhausting the call stack.
    if (depth > kMaxExportDepth)
        throw std::length_error("Cannot export to XAML: elements are nested deeper than " +
                                std::to_string(kMaxExportDepth) + " levels.");
    const wxlunasvg::Element handle(const_cast<SVGElement*>(e));
    const bool c = m_compact;
    const int p = m_precision;

    switch (e->id()) {
    case ElementID::Svg: {
        // The open tag is assembled in full before the children are written, because CanvasElement
        // emits it only after it has their text. The namespaces belong here: the x: prefix is used
        // by every x:Name and x:Key further down.
        std::string open = "<Canvas xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
                           "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\"";
        if (const std::string* w = FindAttribute(e, PropertyID::Width))
            AppendXamlValue(open, "Width", *w);
        if (const std::string* h = FindAttribute(e, PropertyID::Height))
            AppendXamlValue(open, "Height", *h);
        AppendXamlAttributes(open, WriteXamlGroupAttributes(handle, c, p), false);
        open += ">\n";
        // The selection isn't passed on below an svg element; groups do pass it on.
        CanvasElement(out, e, nullptr, depth, open);
        return;
    }
    case ElementID::G:
    case ElementID::Symbol: {
        std::string open = "<Canvas";
        AppendXamlAttributes(open, WriteXamlGroupAttributes(handle, c, p), false);
        open += ">\n";
        CanvasElement(out, e, selection, depth, open);
        return;
    }
    case ElementID::Defs:
        // Inside a Canvas, definitions join its collected resources wherever the defs element
        // stands. A defs element exported on its own has no such place and opens a
        // Canvas.Resources element itself.
        if (m_resources) {
            Children(*m_resources, e, selection, depth);
            return;
        }
        out += "<Canvas.Resources>\n";
        Children(out, e, selection, depth);
        out += "</Canvas.Resources>\n";
        return;
    case ElementID::Rect: {
        const std::string rx = Coordinate(e, PropertyID::Rx, c, p);
        const std::string ry = Coordinate(e, PropertyID::Ry, c, p);
        out += "<Rectangle";
        AppendXamlValue(out, "Canvas.Left", Coordinate(e, PropertyID::X, c, p));
        AppendXamlValue(out, "Canvas.Top", Coordinate(e, PropertyID::Y, c, p));
        AppendXamlValue(out, "Width", Coordinate(e, PropertyID::Width, c, p));
        AppendXamlValue(out, "Height", Coordinate(e, PropertyID::Height, c, p));
        // A text comparison: a missing radius reads as "0" from Coordinate and leaves the
        // attribute out, giving square corners.
        if (rx != "0")
            AppendXamlValue(out, "RadiusX", rx);
        if (ry != "0")
            AppendXamlValue(out, "RadiusY", ry);
        // The final false leaves out the fill rule. Rectangle, Ellipse, Line and Path have no
        // FillRule property in XAML, while Polygon and Polyline do.
        AppendXamlAttributes(out, WriteXamlShapeAttributes(handle, c, p, false), false);
        out += "/>\n";
        return;
    }
    case ElementID::Circle:
    case ElementID::Ellipse: {
        // Reads the first attribute, then the fallback, then settles for 0. Because the radii fall
        // back to r, a circle and an ellipse share one code path. The text must be parsed here,
        // not copied, since the values are calculated with below.
        auto number = [&](PropertyID id, std::string_view name, PropertyID fallbackId, std::string_view fallbackName) {
            if (const std::string* v = FindAttribute(e, id))
                return ReadLeadingNumber<float>(e, name, *v);
            if (fallbackId != PropertyID::Unknown)
                if (const std::string* v = FindAttribute(e, fallbackId))
                    return ReadLeadingNumber<float>(e, fallbackName, *v);
            return 0.f;
        };
        const float cx = number(PropertyID::Cx, "cx", PropertyID::Unknown, {});
        const float cy = number(PropertyID::Cy, "cy", PropertyID::Unknown, {});
        const float rx = number(PropertyID::Rx, "rx", PropertyID::R, "r");
        const float ry = number(PropertyID::Ry, "ry", PropertyID::R, "r");
        out += "<Ellipse";
        // SVG places an ellipse by its centre and XAML by its top left corner. With cx 12, cy 12
        // and r 5 this gives Width and Height 10, and Left and Top 7.
        AppendXamlValue(out, "Width", FormatTrimmedNumber(2.f * rx, p));
        AppendXamlValue(out, "Height", FormatTrimmedNumber(2.f * ry, p));
        AppendXamlValue(out, "Canvas.Left", FormatTrimmedNumber(cx - rx, p));
        AppendXamlValue(out, "Canvas.Top", FormatTrimmedNumber(cy - ry, p));
        AppendXamlAttributes(out, WriteXamlShapeAttributes(handle, c, p, false), false);
        out += "/>\n";
        return;
    }
    case ElementID::Line:
        out += "<Line";
        AppendXamlValue(out, "X1", Coordinate(e, PropertyID::X1, c, p));
        AppendXamlValue(out, "Y1", Coordinate(e, PropertyID::Y1, c, p));
        AppendXamlValue(out, "X2", Coordinate(e, PropertyID::X2, c, p));
        AppendXamlValue(out, "Y2", Coordinate(e, PropertyID::Y2, c, p));
        AppendXamlAttributes(out, WriteXamlShapeAttributes(handle, c, p, false), false);
        out += "/>\n";
        return;
    case ElementID::Polygon:
    case ElementID::Polyline: {
        std::string points = ValueOr(e, PropertyID::Points, {});
        if (c)
            points = CollapseWhitespaceRuns(points);
        out += e->id() == ElementID::Polygon ? "<Polygon" : "<Polyline";
        AppendXamlValue(out, "Points", points);
        AppendXamlAttributes(out, WriteXamlShapeAttributes(handle, c, p), false);
        out += "/>\n";
        return;
    }
    case ElementID::Path: {
        std::string d = ValueOr(e, PropertyID::D, {});
        // Minifying must come before the fill rule is added, because the F prefix isn't part of
        // SVG path syntax.
        if (c)
            d = wxlunasvg::minifyPathData(d, p);
        // Path has no fill-rule property; the path mini-language carries it
        // as a leading F0 (even-odd) or F1 (non-zero).
        if (const std::string* rule = InheritedAttribute(e, PropertyID::Fill_Rule);
            rule && !TrimClassicSpace(d).empty()) {
            const std::string mapped = MapFillRule(*rule);
            // With an even-odd rule "M0 0H5V5Z" becomes "F0 M0 0H5V5Z". Empty data gets no prefix,
            // and neither does a rule that MapFillRule doesn't know.
            if (!mapped.empty())
                d = (mapped == "EvenOdd" ? "F0 " : "F1 ") + d;
        }
        out += "<Path";
        AppendXamlValue(out, "Data", d);
        AppendXamlAttributes(out, WriteXamlShapeAttributes(handle, c, p, false), false);
        out += "/>\n";
        return;
    }
    case ElementID::LinearGradient:
    case ElementID::RadialGradient:
    case ElementID::ClipPath:
    case ElementID::Mask:
    case ElementID::Pattern:
        Resource(out, e, depth);
        return;
    case ElementID::Image:
        out += "<Image";
        AppendXamlValue(out, "Source", ValueOr(e, PropertyID::Href, {}));
        AppendXamlValue(out, "Canvas.Left", ValueOr(e, PropertyID::X, "0"));
        AppendXamlValue(out, "Canvas.Top", ValueOr(e, PropertyID::Y, "0"));
        AppendXamlValue(out, "Width", ValueOr(e, PropertyID::Width, "0"));
        AppendXamlValue(out, "Height", ValueOr(e, PropertyID::Height, "0"));
        // An image has neither fill nor stroke, so the group attributes (name, opacity,
        // visibility) are all it needs.
        AppendXamlAttributes(out, WriteXamlGroupAttributes(handle, c, p), false);
        out += "/>\n";
        return;
    case ElementID::Text:
        out += "<TextBlock";
        // The final true selects the text table, so that fill becomes Foreground.
        AppendXamlAttributes(out, WriteXamlTextBlockAttributes(handle, c, p), true);
        out += ">";
        Children(out, e, selection, depth);
        out += "</TextBlock>\n";
        return;
    case ElementID::Tspan: {
        std::string text;
        for (const SVGNode* node : e->children())
            if (node->isTextNode())
                text += static_cast<const wxlunasvg::SVGTextNode*>(node)->data();
        out += "<Run";
        AppendXamlAttributes(out, WriteXamlRunAttributes(handle, c, p), true);
        AppendXamlValue(out, "Text", text);
        // No newline after a Run: white space between the inline elements of a TextBlock shows up
        // as a space.
        out += "/>";
        return;
    }
    // Without this case the default branch would write the style sheet's text into the Canvas as
    // content.
    case ElementID::Style:
        return;
    // These have no XAML counterpart, so their children are written straight into the surrounding
    // output without a wrapper.
    case ElementID::Marker:
    case ElementID::Use:
        Children(out, e, selection, depth);
        return;
    default:
        // The note carries the numeric element id, and the children are still written, so drawable
        // content below an unknown element isn't lost.
        out += "<!-- Unhandled element id " + std::to_string(static_cast<int>(e->id())) + " -->\n";
        Children(out, e, selection, depth);
        return;
    }
}

}  // namespace

// Works for any element, not only the svg root: a lone shape gives just its tag, and a lone
// gradient its brush in place. An exception from the writer passes through, so no partial text is
// returned.
std::string XamlCanvasExporter(wxlunasvg::Element element, const std::vector<std::uint32_t>* selection, bool compact,
                               int precision)
{
    std::string out;
    CanvasWriter(compact, precision).Element(out, RawElement(element), selection, 0);
    return out;
}

void WriteXamlChildren(wxlunasvg::Element element, std::string& out, const std::vector<std::uint32_t>* selection,
                       bool compact, int precision)
{
    if (const SVGElement* e = RawElement(element)) {
        // Collected separately so that the caller's string stays as it was when the writer throws.
        // No Canvas is open here, so gradients among the direct children are written where they
        // stand.
        std::string text;
        CanvasWriter(compact, precision).Children(text, e, selection, 0);
        out += text;
    }
}

// Produces the attributes under SVG names; AppendXamlAttributes must run over the result before it
// is valid on a XAML shape. Paint and stroke settings are looked up through the ancestors, while
// id, opacity and visibility are the element's own.
std::string WriteXamlShapeAttributes(wxlunasvg::Element element, bool compact, int precision, bool withFillRule)
{
    std::string out;
    const SVGElement* e = RawElement(element);
    if (!e)
        return out;
    WriteId(out, e, compact);
    const Paints paints = ReadPaints(e, compact, true);
    out += paints.fill;
    if (withFillRule)
        if (const std::string* v = InheritedAttribute(e, PropertyID::Fill_Rule))
            AttrIfAny(out, "fill-rule", MapFillRule(*v));
    out += paints.stroke;
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke_Width)) {
        // The inherited value is tested, so a default width on the element itself hides a wider
        // one set on a parent and nothing is written.
        if (!IsDefaultStrokeWidth(*v))
            AttrIfAny(out, "stroke-width", compact ? ReformatNumberText(*v, precision) : *v);
    }
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke_Linecap)) {
        // The one SVG cap is written twice, for the start and the end of the line. An unknown
        // keyword gives an empty string, and both are then left out.
        const std::string cap = MapLineCap(*v);
        AttrIfAny(out, "stroke-linecap", cap);
        AttrIfAny(out, "stroke-linecap-end", cap);
    }
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke_Dasharray))
        AttrIfAny(out, "stroke-dasharray", *v);
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke_Linejoin))
        AttrIfAny(out, "stroke-linejoin", MapLineJoin(*v));
    // Opacity isn't inherited: an opacity on a group is written on that group's Canvas, which
    // fades its content as a whole. Repeating it on the shapes would apply it twice.
    WriteOpacity(out, e, paints.factor, compact, precision);
    WriteVisibility(out, e);
    return out;
}

// Has no fill or stroke, because a Canvas doesn't pass them down; the shapes look them up through
// their ancestors instead.
std::string WriteXamlGroupAttributes(wxlunasvg::Element element, bool compact, int precision)
{
    std::string out;
    const SVGElement* e = RawElement(element);
    if (!e)
        return out;
    WriteId(out, e, compact);
    WriteNumberAttr(out, e, PropertyID::Opacity, "opacity", compact, precision);
    WriteVisibility(out, e);
    return out;
}

std::string WriteXamlTextBlockAttributes(wxlunasvg::Element element, bool compact, int precision)
{
    std::string out;
    const SVGElement* e = RawElement(element);
    if (!e)
        return out;
    WriteId(out, e, compact);
    // Without a stroke the fill is the only paint, so an opacity that can't be folded into a brush
    // always goes to the block's own opacity through the factor.
    const Paints paints = ReadPaints(e, compact, false);
    out += paints.fill;
    WriteOpacity(out, e, paints.factor, compact, precision);
    WriteVisibility(out, e);
    return out;
}

std::string WriteXamlRunAttributes(wxlunasvg::Element element, bool compact, int /*precision*/)
{
    std::string out;
    const SVGElement* e = RawElement(element);
    if (!e)
        return out;
    WriteId(out, e, compact);
    // A run has no opacity of its own; an opacity that does not fold into
    // its colour is left out.
    out += ReadPaints(e, compact, false, false).fill;
    return out;
}

// Renames SVG attribute names to XAML ones in text produced by the Write functions above, then
// appends it. Names that aren't in the chosen table pass through unchanged.
void AppendXamlAttributes(std::string& out, std::string_view attributeText, bool textForm)
{
    if (attributeText.empty())
        return;
    std::string text(attributeText);
    auto map = [&](const auto& table) {
        for (const NamePair& pair : table) {
            // The leading space and the trailing equals sign and quote make the match exact: "
            // stroke=" doesn't hit stroke-width, and " fill=" doesn't hit fill-rule. One
            // replacement per pair is enough, since the writers emit each name at most once.
            const std::string from = " " + std::string(pair.svg) + "=\"";
            const std::size_t at = text.find(from);
            if (at != std::string::npos)
                text.replace(at, from.size(), " " + std::string(pair.xaml) + "=\"");
        }
    };
    if (textForm)
        map(kTextNames);
    else
        map(kShapeNames);
    out += text;
}

std::string ToXamlVisibility(wxlunasvg::Element element)
{
    const SVGElement* e = RawElement(element);
    if (!e)
        return {};
    std::string result;
    if (const std::string* v = FindAttribute(e, PropertyID::Visibility)) {
        const std::string lower = ToLowerAscii(*v);
        // Visible is the XAML default, so an empty result leaves the attribute out.
        if (lower == "visible" || lower == "inherit")
            result.clear();
        else if (lower == "hidden")
            result = "Hidden";
        else if (lower == "collapse" || lower == "collapsed")
            result = "Collapsed";
        else
            result = lower;
    }
    // Checked last because display wins over visibility: visibility "hidden" together with display
    // "none" gives Collapsed, not Hidden.
    if (const std::string* d = FindAttribute(e, PropertyID::Display))
        if (ToLowerAscii(*d) == "none")
            return "Collapsed";
    return result;
}

// Accepts exactly one url reference with optional spaces and quotes: " url( '#g1' ) " becomes
// "{StaticResource g1}". At the first thing that doesn't fit, the input comes back untouched,
// which PaintValue uses to tell the two outcomes apart.
std::string ToXamlStaticResource(std::string_view paint)
{
    const std::string_view t = paint;
    const std::size_t n = t.size();
    std::size_t i = 0;
    auto skip = [&] {
        while (i < n && sw::IsClassicSpace(t[i]))
            ++i;
    };
    auto unchanged = [&] { return std::string(paint); };
    skip();
    // The length is checked first so that substr never starts beyond the text and a short paint
    // such as "red" is turned away early.
    if (n - i < 4 || ToLowerAscii(t.substr(i, 4)) != "url(")
        return unchanged();
    i += 4;
    skip();
    char quote = 0;
    if (i < n && (t[i] == '\'' || t[i] == '"'))
        quote = t[i++];
    skip();
    if (i >= n || t[i] != '#')
        return unchanged();
    ++i;
    const std::size_t idStart = i;
    // The id ends at either kind of quote, a parenthesis or white space. Whether that character is
    // the right one is decided by the checks that follow.
    while (i < n && t[i] != '\'' && t[i] != '"' && t[i] != ')' && !sw::IsClassicSpace(t[i]))
        ++i;
    if (i == idStart)
        return unchanged();
    const std::string_view id = t.substr(idStart, i - idStart);
    // Inside the reference these would end it, or open a markup extension
    // of the icon's own.
    if (id.find_first_of("{}\\,=") != std::string_view::npos)
        return unchanged();
    skip();
    if (quote) {
        // The closing quote must be the one that opened the reference, so url('#a") is refused.
        if (i >= n || t[i] != quote)
            return unchanged();
        ++i;
    }
    skip();
    if (i >= n || t[i] != ')')
        return unchanged();
    ++i;
    skip();
    // Nothing may follow the parenthesis: "url(#a) red", with a fallback colour, isn't turned into
    // a reference.
    if (i != n)
        return unchanged();
    return "{StaticResource " + std::string(id) + "}";
}

// Converts "50%" to "0.5" and "0.25" to "0.25", with at most three decimals. Values aren't
// clamped, so "150%" gives "1.5". Throws invalid_argument without a leading number and
// out_of_range when it can't be held.
std::string PercentToXamlFraction(std::string_view text)
{
    std::string_view t = text;
    while (!t.empty() && sw::IsClassicSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && sw::IsClassicSpace(t.back()))
        t.remove_suffix(1);
    bool percent = false;
    if (!t.empty() && t.back() == '%') {
        percent = true;
        t.remove_suffix(1);
    }
    // Only the leading number counts, so anything between it and the end, such as a space before
    // the percent sign, is ignored.
    const std::size_t length = sw::MatchDecimal(t);
    if (length == 0)
        throw std::invalid_argument("\"" + std::string(text) + "\" is not a number.");
    double value = 0;
    const sw::NumberRead read = sw::ReadDecimal(t.substr(0, length), value);
    if (read == sw::NumberRead::Overflow || read == sw::NumberRead::Underflow)
        throw std::out_of_range("\"" + std::string(text) + "\" is out of range.");
    if (read != sw::NumberRead::Ok)
        throw std::invalid_argument("\"" + std::string(text) + "\" is not a number.");
    if (percent)
        value /= 100.0;
    // The largest double has 309 digits before the point; with a sign, the point and three
    // decimals it still fits in 400 characters, so to_chars can't run out of room here. It also
    // ignores the locale, so the decimal separator is always a point.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
    std::string out(buffer.data(), result.ptr);
    // Zeros may be stripped only behind a decimal point, or "100" would shrink to "1". "0.500"
    // becomes "0.5", and "1.000" loses its zeros and then the point.
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0')
            out.pop_back();
        if (!out.empty() && out.back() == '.')
            out.pop_back();
    }
    // A tiny negative value such as -0.0001 rounds to "-0.000" and is stripped to "-0".
    if (out == "-0")
        out = "0";
    return out;
}

// CSS puts alpha last in hex colours and XAML puts it first. Only the four and eight digit forms
// carry alpha, so other lengths, and text with a character that isn't a hex digit, are returned
// unchanged.
std::string CssHexToXamlHex(std::string_view text)
{
    if ((text.size() != 5 && text.size() != 9) || text.front() != '#')
        return std::string(text);
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!IsHex(text[i]))
            return std::string(text);
    // "#F008" becomes "#8F00", and in the long form "#11223344" becomes "#44112233".
    if (text.size() == 5)
        return "#" + std::string(text.substr(4, 1)) + std::string(text.substr(1, 3));
    return "#" + std::string(text.substr(7, 2)) + std::string(text.substr(1, 6));
}

// Resolves any colour the parser knows to #AARRGGBB, multiplying its own alpha by the given
// opacity. "rgb(255,128,0)" with opacity 0.5 gives "#80FF8000". Returns nullopt when the text
// isn't entirely a colour.
std::optional<std::string> ResolveXamlColour(wxlunasvg::Element element, std::string_view text, double opacity)
{
    std::string_view t = TrimClassicSpace(text);
    const std::string lower = ToLowerAscii(t);
    const SVGElement* e = RawElement(element);
    // Declared outside the branch because t becomes a view into it and is still read by the parser
    // below.
    std::string inherited;
    if (lower == "currentcolor") {
        // The colour property inherits; a currentColor there means the
        // parent's colour.
        inherited = CurrentColourText(e);
        t = inherited;
    }
    swgfx::Color colour;
    // The parser's result is compared with the full length, so a colour followed by other text is
    // refused rather than cut short.
    if (t.empty() || swgfx::parseColor(colour, t) != static_cast<int>(t.size()))
        return std::nullopt;
    // Clamping before scaling keeps the result within 0 to 255, so the narrowing cast can't wrap.
    // Rounding is to nearest: 0.5 gives 127.5, then 128, written as 80.
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "#";
    // Alpha is first in this list because that is the order XAML reads. Each byte gives two
    // digits, the high one first.
    for (std::uint8_t channel : {byte(colour.a * opacity), byte(colour.r), byte(colour.g), byte(colour.b)}) {
        out.push_back(kDigits[channel >> 4]);
        out.push_back(kDigits[channel & 0xF]);
    }
    return out;
}

}  // namespace swsvg
