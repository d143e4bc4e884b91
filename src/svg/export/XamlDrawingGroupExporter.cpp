/*
 * Turns an SVG element subtree into nested XAML DrawingGroup and GeometryDrawing markup, appended
 * to one output string. Control recurses through the containers and ends at each shape, where a
 * geometry tag is built first, then paints and pen values, and text is appended only once the
 * shape is known to have something to draw. Values travel as strings in which empty means "leave
 * this attribute out", so the helpers below return an empty string for absent or unusable input
 * instead of throwing. Opacity is folded into the colour where possible; what remains ends up on a
 * surrounding DrawingGroup. Hidden and unselected elements are dropped with everything beneath
 * them, and nesting beyond the depth limit ends the export with an exception.
 */
#include "svg/export/XamlDrawingGroupExporter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "common/text/NumberText.h"
#include "svg/export/ExportAttributes.h"
#include "svg/export/XamlCanvasExporter.h"
#include "svg/model/Element.h"
#include "svg/writer/NumberFormat.h"
#include "svg/writer/SvgDomSerializer.h"

namespace swsvg {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace {

using Selection = std::vector<std::uint32_t>;

std::string_view TrimClassic(std::string_view t)
{
    while (!t.empty() && sw::IsClassicSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && sw::IsClassicSpace(t.back()))
        t.remove_suffix(1);
    return t;
}

// Writes up to six significant digits: 2.0/3 gives "0.666667" and 2.5 gives "2.5". std::to_chars
// ignores the locale, so the decimal separator stays a point; a comma would split one coordinate
// into two. The longest text in this form is far below the 64 characters of the buffer.
std::string FormatGeneral(double value)
{
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    return std::string(buffer.data(), result.ptr);
}

// An element line: "<Name attrs>" or "<Name attrs/>" and a line feed.
std::string ValueOrZero(const SVGElement* e, PropertyID id, bool minify, int precision)
{
    // A missing attribute counts as 0, the SVG default for these coordinates. Without minify the
    // document's text is passed on exactly as written, so "1.50" stays "1.50" and no number check
    // happens here.
    const std::string* v = FindAttribute(e, id);
    std::string text = v ? *v : std::string("0");
    return minify ? ReformatNumberText(text, precision) : text;
}

// Lets circles and ellipses share one code path: the axis' own radius wins, then `r`, then "0". A
// circle with r="5" has neither rx nor ry, so both calls give "5".
std::string RadiusValue(const SVGElement* e, PropertyID own, bool minify, int precision)
{
    const std::string* v = FindAttribute(e, own);
    if (!v)
        v = FindAttribute(e, PropertyID::R);
    std::string text = v ? *v : std::string("0");
    return minify ? ReformatNumberText(text, precision) : text;
}

// The table's left column has to be lower case, because only the document's text is lowered before
// the comparison: "ROUND" matches "round" and gives "Round". A missing attribute or an unlisted
// word gives an empty string, and WriteXamlPen then omits the property.
std::string MapKeyword(const std::string* text,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> table)
{
    if (!text)
        return {};
    const std::string lower = ToLowerAscii(*text);
    for (const auto& [from, to] : table)
        if (lower == from)
            return std::string(to);
    return {};
}

// The stroke width as a number of user units, when it reads as a finite
// positive number; XAML measures dashes in multiples of it.
double PenThickness(const SVGElement* e)
{
    // The result is used as a divisor for dashes and dash offset, so zero, negative, infinite and
    // unreadable widths must not get through; they fall back to 1.
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke_Width))
        if (std::optional<double> w = ParseLengthNumber(*v); w && std::isfinite(*w) && *w > 0)
            return *w;
    return 1.0;
}

// Carries the settings that stay the same during one export, so the recursion passes only output,
// element and depth. The selection is held by pointer and not owned; it has to outlive the writer,
// which the two entry points ensure by using a temporary writer within a single call.
class DrawingWriter {
public:
    DrawingWriter(const Selection* selection, bool minify, int precision)
        : m_selection(selection), m_minify(minify), m_precision(precision)
    {
    }

    void Element(std::string& out, const SVGElement* e, int depth);
    void Children(std::string& out, const SVGElement* e, int depth);

private:
    void Shape(std::string& out, const SVGElement* e);

    const Selection* m_selection;
    bool m_minify;
    int m_precision;
};

void DrawingWriter::Children(std::string& out, const SVGElement* e, int depth)
{
    // The depth grows here and nowhere else, so every step down the tree, including those through
    // Marker and Use, counts towards the limit tested in Element.
    for (const SVGNode* node : e->children())
        if (node->isElement())
            Element(out, static_cast<const SVGElement*>(node), depth + 1);
}

void DrawingWriter::Element(std::string& out, const SVGElement* e, int depth)
{
    // This test comes before the depth check, so a subtree that is left out cannot trigger the
    // depth error, however deep it is.
    if (!e || !Selected(e, m_selection) || IsHiddenForXaml(ElementHandle(e)))
        return;
    // The recursion uses the call stack, so the limit bounds stack use as well as output. The
    // starting element has depth 0, and an element exactly at kMaxExportDepth is still written.
    if (depth > kMaxExportDepth)
        throw std::length_error("Cannot export to XAML: elements are nested deeper than " +
                                std::to_string(kMaxExportDepth) + " levels.");
    switch (e->id()) {
    case ElementID::Svg:
    case ElementID::G:
    case ElementID::Symbol: {
        // The children go into a separate string because the group's tags are wanted only if
        // something was drawn. A group whose content is entirely hidden, unselected or unpainted
        // therefore leaves no empty DrawingGroup, and this carries upwards through its parents.
        std::string children;
        Children(children, e, depth);
        if (children.empty())
            return;
        // A group's opacity applies to the group drawn as a whole, as the
        // shapes' own opacity does.
        const std::string opacity = XamlOpacityAttribute(ElementHandle(e), "opacity", m_minify, m_precision);
        out += "<DrawingGroup";
        if (IsNotUnitOpacity(opacity))
            AppendXamlValue(out, "Opacity", opacity);
        out += ">\n<DrawingGroup.Children>\n";
        out += children;
        out += "</DrawingGroup.Children>\n</DrawingGroup>\n";
        return;
    }
    // These add no group of their own: the children are written straight into the list of the
    // enclosing group.
    case ElementID::Marker:
    case ElementID::Use:
        Children(out, e, depth);
        return;
    case ElementID::Rect:
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::Line:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Path:
        Shape(out, e);
        return;
    // Other kinds write nothing, and their children are not visited either.
    default:
        return;
    }
}

void DrawingWriter::Shape(std::string& out, const SVGElement* e)
{
    const bool minify = m_minify;
    const int p = m_precision;
    const wxlunasvg::Element handle = ElementHandle(e);
    const ElementID kind = e->id();

    // 1. Geometry.
    std::string geometry;
    // Each case leaves its tag open, and the closing "/>" is added once after the switch. The
    // early returns are harmless to the output because `out` has not been touched yet.
    switch (kind) {
    case ElementID::Rect: {
        const std::string rx = ValueOrZero(e, PropertyID::Rx, minify, p);
        const std::string ry = ValueOrZero(e, PropertyID::Ry, minify, p);
        geometry = "<RectangleGeometry";
        // Rect takes one comma-separated value in the order x, y, width, height: y="2" width="10"
        // height="4" without an x gives "0,2,10,4".
        AppendXamlValue(geometry, "Rect",
                           ValueOrZero(e, PropertyID::X, minify, p) + "," + ValueOrZero(e, PropertyID::Y, minify, p) +
                               "," + ValueOrZero(e, PropertyID::Width, minify, p) + "," +
                               ValueOrZero(e, PropertyID::Height, minify, p));
        // The comparison is with the text "0", which is also what ValueOrZero gives for a missing
        // attribute, so square corners normally need no radius attributes.
        if (rx != "0")
            AppendXamlValue(geometry, "RadiusX", rx);
        if (ry != "0")
            AppendXamlValue(geometry, "RadiusY", ry);
        break;
    }
    case ElementID::Circle:
    case ElementID::Ellipse:
        geometry = "<EllipseGeometry";
        AppendXamlValue(geometry, "Center",
                           ValueOrZero(e, PropertyID::Cx, minify, p) + "," + ValueOrZero(e, PropertyID::Cy, minify, p));
        AppendXamlValue(geometry, "RadiusX", RadiusValue(e, PropertyID::Rx, minify, p));
        AppendXamlValue(geometry, "RadiusY", RadiusValue(e, PropertyID::Ry, minify, p));
        break;
    case ElementID::Line:
        geometry = "<LineGeometry";
        AppendXamlValue(geometry, "StartPoint",
                           ValueOrZero(e, PropertyID::X1, minify, p) + "," + ValueOrZero(e, PropertyID::Y1, minify, p));
        AppendXamlValue(geometry, "EndPoint",
                           ValueOrZero(e, PropertyID::X2, minify, p) + "," + ValueOrZero(e, PropertyID::Y2, minify, p));
        break;
    case ElementID::Polygon:
    case ElementID::Polyline: {
        const std::string* points = FindAttribute(e, PropertyID::Points);
        const std::string figures = PointsToPathFigures(points ? std::string_view(*points) : std::string_view(),
                                                        kind == ElementID::Polygon, minify, p);
        // No usable points means no geometry, and the whole shape is skipped.
        if (figures.empty())
            return;
        geometry = "<PathGeometry";
        AppendXamlValue(geometry, "Figures", figures);
        AppendXamlValue(geometry, "FillRule", XamlFillRule(handle));
        break;
    }
    case ElementID::Path: {
        const std::string* d = FindAttribute(e, PropertyID::D);
        if (!d || d->empty())
            return;
        geometry = "<PathGeometry";
        AppendXamlValue(geometry, "Figures", minify ? wxlunasvg::minifyPathData(*d, p) : *d);
        AppendXamlValue(geometry, "FillRule", XamlFillRule(handle));
        break;
    }
    default:
        return;
    }
    geometry += "/>\n";

    // 2. Paint values.
    std::string fillBrush;
    std::string fillOpacity;
    // A line has no interior, so both fill strings stay empty for it and only the stroke can
    // paint.
    if (kind != ElementID::Line) {
        fillOpacity = XamlOpacityAttribute(handle, "fill-opacity", minify, p);
        if (kind != ElementID::Polyline) {
            const std::string* fill = InheritedAttribute(e, PropertyID::Fill);
            // SVG's initial fill is black while its initial stroke is none, so a missing fill
            // becomes "Black" and a missing stroke an empty string.
            fillBrush = fill ? XamlBrushColor(*fill, minify) : std::string("Black");
        }
    }
    const std::string* stroke = InheritedAttribute(e, PropertyID::Stroke);
    std::string strokeBrush = stroke ? XamlBrushColor(*stroke, minify) : std::string();
    std::string thickness;
    // A missing or unreadable width leaves `thickness` empty, which WriteXamlPen takes as 1.
    // PenThickness falls back to the same value, so dashes and pen agree.
    if (const std::string* w = InheritedAttribute(e, PropertyID::Stroke_Width))
        if (std::optional<double> v = ParseLengthNumber(*w))
            thickness = FormatXamlNumber(*v, minify, p);
    const std::string lineCap = MapKeyword(InheritedAttribute(e, PropertyID::Stroke_Linecap),
                                           {{"butt", "Flat"}, {"round", "Round"}, {"square", "Square"}});
    const std::string lineJoin = MapKeyword(InheritedAttribute(e, PropertyID::Stroke_Linejoin),
                                            {{"miter", "Miter"}, {"round", "Round"}, {"bevel", "Bevel"}});
    // Dash lengths and offset must be divided by the same width. With stroke-width 2, dashes
    // "10,5" become "5,2.5" and an offset of 4 becomes 2.
    const double pen = PenThickness(e);
    const std::string dashes = XamlDashArray(handle, minify, p, pen);
    std::string dashOffset;
    if (const std::string* o = InheritedAttribute(e, PropertyID::Stroke_Dashoffset))
        if (std::optional<double> v = ParseLengthNumber(*o))
            dashOffset = FormatXamlNumber(*v / pen, minify, p);
    std::string opacity = XamlOpacityAttribute(handle, "opacity", minify, p);
    std::string strokeOpacity = XamlOpacityAttribute(handle, "stroke-opacity", minify, p);

    // 3. Opacity folded into the colours: a brush given as an attribute has
    // no opacity of its own. Colour functions and currentColor are
    // resolved, since XAML reads neither; colours that keep their own
    // opacity still need XAML's alpha-first order.
    FoldBrushOpacity(handle, fillBrush, fillOpacity, minify);
    FoldBrushOpacity(handle, strokeBrush, strokeOpacity, minify);

    // 4. Nothing to paint with.
    if (fillBrush.empty() && strokeBrush.empty())
        return;

    // A brush resource's opacity that did not fold: when its paint is the
    // only one, the drawing's opacity means the same; with both paints it
    // has no form here and is left out.
    const std::string& leftover = !fillOpacity.empty() ? fillOpacity : strokeOpacity;
    // FoldBrushOpacity clears the opacity of an empty brush, so when one brush is empty the
    // leftover surely belongs to the other. The two factors are multiplied: opacity 0.5 with a
    // leftover of 0.4 gives 0.2 for the drawing.
    if (!leftover.empty() && (fillBrush.empty() || strokeBrush.empty())) {
        double own = 1.0;
        double paint = 1.0;
        if (!opacity.empty())
            TryParseSvgNumber(opacity, own);
        TryParseSvgNumber(leftover, paint);
        opacity = FormatXamlNumber(own * paint, minify, p);
    }

    // GeometryDrawing has no Opacity property, so a shape's opacity needs a DrawingGroup around
    // it. The same flag decides on the closing tags at the end, which keeps the markup balanced;
    // it must not be recomputed in between.
    const bool group = IsNotUnitOpacity(opacity);
    if (group) {
        out += "<DrawingGroup";
        AppendXamlValue(out, "Opacity", opacity);
        out += ">\n<DrawingGroup.Children>\n";
    }
    out += "<GeometryDrawing";
    // The brush is written with AppendXmlAttribute because XamlBrushColor has already told
    // references from literal text, and a "{StaticResource ...}" value has to remain a markup
    // extension.
    if (!fillBrush.empty())
        AppendXmlAttribute(out, "Brush", fillBrush);
    out += ">\n";
    WriteXamlPen(out, strokeBrush, thickness, lineCap, lineJoin, dashes, dashOffset);
    out += "<GeometryDrawing.Geometry>\n";
    out += geometry;
    out += "</GeometryDrawing.Geometry>\n</GeometryDrawing>\n";
    if (group)
        out += "</DrawingGroup.Children>\n</DrawingGroup>\n";
}

}  // namespace

std::string XamlDrawingGroupExporter(wxlunasvg::Element element, const std::vector<std::uint32_t>* selection,
                                     bool minify, int precision)
{
    std::string out;
    // The starting element passes through the same tests as any other, so a hidden or unselected
    // one gives an empty string.
    DrawingWriter(selection, minify, precision).Element(out, RawElement(element), 0);
    return out;
}

void WriteDrawingGroupChildren(std::string& out, wxlunasvg::Element element,
                               const std::vector<std::uint32_t>* selection, bool minify, int precision)
{
    if (const SVGElement* e = RawElement(element)) {
        // The text is collected apart and appended only on success, so if the depth limit throws,
        // the caller's `out` is unchanged. The element itself is not written or tested for
        // visibility; its children start at depth 1.
        std::string text;
        DrawingWriter(selection, minify, precision).Children(text, e, 0);
        out += text;
    }
}

void WriteXamlPen(std::string& out, std::string_view strokeBrush, std::string_view thickness, std::string_view lineCap,
                  std::string_view lineJoin, std::string_view dashes, std::string_view dashOffset)
{
    // Without a brush, or with a width of zero, nothing is appended and the drawing simply has no
    // Pen element. Callers can therefore call this unconditionally.
    if (strokeBrush.empty())
        return;
    const std::string_view width = thickness.empty() ? std::string_view("1") : thickness;
    if (IsZeroNumberText(width))
        return;
    out += "<GeometryDrawing.Pen>\n<Pen";
    AppendXmlAttribute(out, "Brush", strokeBrush);
    AppendXamlValue(out, "Thickness", width);
    // SVG has one cap setting for both ends of a line, XAML has one property for each, so the
    // value is written twice.
    if (!lineCap.empty()) {
        AppendXamlValue(out, "StartLineCap", lineCap);
        AppendXamlValue(out, "EndLineCap", lineCap);
    }
    if (!lineJoin.empty())
        AppendXamlValue(out, "LineJoin", lineJoin);
    // The Pen tag is still open at this point. Without dashes it closes itself, and the offset is
    // dropped because it has no meaning on a solid line; with dashes it must become a parent
    // element to hold the DashStyle.
    if (dashes.empty()) {
        out += "/>\n</GeometryDrawing.Pen>\n";
        return;
    }
    out += ">\n<Pen.DashStyle><DashStyle";
    AppendXamlValue(out, "Dashes", dashes);
    if (!dashOffset.empty())
        AppendXamlValue(out, "Offset", dashOffset);
    out += "/></Pen.DashStyle>\n</Pen>\n</GeometryDrawing.Pen>\n";
}

bool IsHiddenForXaml(wxlunasvg::Element element)
{
    const SVGElement* e = RawElement(element);
    if (!e)
        return false;
    // Looks at the element's own attributes, not inherited ones. Descendants of a hidden element
    // need no test of their own, since the writer never descends into it. A null element counts as
    // not hidden, so callers test for null separately.
    if (const std::string* v = FindAttribute(e, PropertyID::Visibility)) {
        const std::string lower = ToLowerAscii(*v);
        if (lower == "hidden" || lower == "collapse" || lower == "collapsed")
            return true;
    }
    if (const std::string* d = FindAttribute(e, PropertyID::Display))
        return ToLowerAscii(*d) == "none";
    return false;
}

std::string XamlBrushColor(std::string_view paint, bool minify)
{
    if (paint.empty())
        return {};
    const std::string lower = ToLowerAscii(paint);
    if (lower == "none")
        return {};
    if (lower == "transparent")
        return "Transparent";
    std::string text(paint);
    if (minify)
        text = ShortenHexColor(text);
    // ToXamlStaticResource returns its input unchanged when it is no local reference, so a
    // difference is the sign that one was found: "url(#g)" gives "{StaticResource g}". Everything
    // else goes through XamlLiteralValue so that text from the document is not read as a markup
    // extension.
    std::string reference = ToXamlStaticResource(text);
    return reference != text ? reference : XamlLiteralValue(text);
}

std::string FormatXamlNumber(double number, bool minify, int precision)
{
    if (minify)
        return FormatTrimmedNumber(static_cast<float>(number), precision);
    return FormatGeneral(number);
}

std::optional<double> ParseLengthNumber(std::string_view text)
{
    std::string_view t = TrimClassic(text);
    if (t.empty())
        return std::nullopt;
    // The suffix is removed, not converted: "3px" gives 3 and "50%" gives 50. White space before
    // the suffix is trimmed as well, and text that consists of a suffix alone ends up empty, hence
    // the second empty test below.
    if (t.back() == '%')
        t = TrimClassic(t.substr(0, t.size() - 1));
    if (t.size() > 1 && ToLowerAscii(t.substr(t.size() - 2)) == "px")
        t = TrimClassic(t.substr(0, t.size() - 2));
    if (t.empty())
        return std::nullopt;
    double value = 0;
    if (!TryParseSvgNumber(t, value))
        return std::nullopt;
    return value;
}

std::string XamlOpacityAttribute(wxlunasvg::Element element, std::string_view name, bool minify, int precision)
{
    const SVGElement* e = RawElement(element);
    if (!e)
        return {};
    // The element's own opacity; fill and stroke opacity as it inherits them.
    const PropertyID id = wxlunasvg::propertyIdFromName(name);
    // Group opacity is not inherited in SVG: a parent's value already acts on the parent's own
    // group, and reading it again on each child would apply it twice. Fill and stroke opacity do
    // inherit, so they are looked up through the ancestors.
    const std::string* text = id == PropertyID::Opacity ? FindAttribute(e, id) : InheritedAttribute(e, id);
    if (!text)
        return {};
    std::string_view t = TrimClassic(*text);
    if (t.empty())
        return {};
    bool percent = false;
    if (t.back() == '%') {
        percent = true;
        t = TrimClassic(t.substr(0, t.size() - 1));
    }
    double value = 0;
    if (!TryParseSvgNumber(t, value))
        return {};
    // Percentages are scaled before clamping, otherwise "50%" would be cut to 1 instead of
    // becoming 0.5. After the clamp "1.7" gives 1 and "-0.2" gives 0.
    if (percent)
        value /= 100.0;
    value = std::clamp(value, 0.0, 1.0);
    if (minify)
        return FormatTrimmedNumber(static_cast<float>(value), precision);
    return FormatGeneral(value);
}

bool IsNotUnitOpacity(std::string_view text)
{
    // Empty text means no opacity was given, which is the same as 1. Text that cannot be read
    // counts as different from 1, and the tolerance lets a value such as 0.9999999 pass as full
    // opacity.
    if (text.empty())
        return false;
    double value = 0;
    if (!TryParseSvgNumber(text, value))
        return true;
    return std::fabs(value - 1.0) > 0.000001;
}

bool IsZeroNumberText(std::string_view text)
{
    while (!text.empty() && sw::IsClassicSpace(text.front()))
        text.remove_prefix(1);
    // Only the number at the start is read, and whatever follows it is ignored. Text without a
    // number is not zero, so a pen with such a width is still written.
    const std::size_t length = sw::MatchDecimal(text);
    if (length == 0)
        return false;
    float value = 0;
    if (sw::ReadDecimal(text.substr(0, length), value) != sw::NumberRead::Ok)
        return false;
    return value == 0.f;
}

std::string MapFillRuleName(std::string_view text)
{
    const std::string lower = ToLowerAscii(text);
    if (lower == "nonzero")
        return "Nonzero";
    if (lower == "evenodd")
        return "EvenOdd";
    return {};
}

std::string XamlFillRule(wxlunasvg::Element element)
{
    const SVGElement* e = RawElement(element);
    if (e) {
        // The order matters: fill-rule decides if it holds a known word, otherwise clip-rule is
        // tried, and without either the result is SVG's default, nonzero.
        for (PropertyID id : {PropertyID::Fill_Rule, PropertyID::Clip_Rule})
            if (const std::string* v = InheritedAttribute(e, id))
                if (std::string rule = MapFillRuleName(*v); !rule.empty())
                    return rule;
    }
    return "Nonzero";
}

std::string XamlDashArray(wxlunasvg::Element element, bool minify, int precision, double penThickness)
{
    const SVGElement* e = RawElement(element);
    const std::string* text = e ? InheritedAttribute(e, PropertyID::Stroke_Dasharray) : nullptr;
    if (!text)
        return {};
    const std::string lower = ToLowerAscii(TrimClassic(*text));
    if (lower.empty() || lower == "none")
        return {};
    // Guards the division below for callers that pass a width other than the one from
    // PenThickness.
    if (!std::isfinite(penThickness) || penThickness <= 0)
        penThickness = 1.0;
    std::string out;
    std::string_view rest = *text;
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !sw::IsClassicSpace(rest[end]) && rest[end] != ',')
            ++end;
        const std::string_view token = rest.substr(0, end);
        // Removes the token together with its separator. The std::min is needed for the last
        // token, which has no separator: remove_prefix beyond the end is undefined behaviour.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // A comma followed by a space yields an empty token: "10, 5" splits into "10", "" and "5".
        // Tokens that are not numbers are skipped in the same way, without leaving a stray comma
        // in the result.
        if (token.empty())
            continue;
        if (std::optional<double> v = ParseLengthNumber(token)) {
            if (!out.empty())
                out += ',';
            out += FormatXamlNumber(*v / penThickness, minify, precision);
        }
    }
    return out;
}

std::string PointsToPathFigures(std::string_view points, bool closed, bool minify, int precision)
{
    if (points.empty())
        return {};
    std::string text = CollapseWhitespaceRuns(points);
    if (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty())
        return {};
    // In path syntax the pairs after the first one of an "M" are implicit line segments, so the
    // point list can be used as it is: "0,0 10,0 10,5" becomes "M 0,0 10,0 10,5", with " Z" added
    // for a closed shape.
    std::string figures = "M " + text;
    if (closed)
        figures += " Z";
    return minify ? wxlunasvg::minifyPathData(figures, precision) : figures;
}

// Brings a brush into its final XAML form and empties `opacity` once it is accounted for. Only a
// resource reference or "Transparent" with an opacity other than 1 leaves it set, and Shape then
// tries to move it to the drawing. Every successful fold returns at once: its colour already has
// alpha first, and running CssHexToXamlHex on it would move the channels a second time.
void FoldBrushOpacity(wxlunasvg::Element element, std::string& brush, std::string& opacity, bool minify)
{
    if (brush.empty() || brush == "Transparent" || brush.rfind("{StaticResource", 0) == 0) {
        if (brush.empty() || !IsNotUnitOpacity(opacity))
            opacity.clear();
        return;
    }
    if (!opacity.empty() && FoldOpacityIntoColor(brush, opacity, minify)) {
        opacity.clear();
        return;
    }
    const std::string lower = ToLowerAscii(TrimClassic(brush));
    const bool function = lower == "currentcolor" || ((lower.rfind("rgb", 0) == 0 || lower.rfind("hsl", 0) == 0) &&
                                                      lower.find('(') != std::string::npos);
    // Colour functions and currentColor have to be resolved even without an opacity, with 1 as the
    // factor. A named colour is resolved only when there is an opacity to fold in; otherwise its
    // name is kept.
    if (function || !opacity.empty()) {
        double value = 1.0;
        if (!opacity.empty())
            TryParseSvgNumber(opacity, value);
        if (std::optional<std::string> colour = ResolveXamlColour(element, brush, value)) {
            brush = minify ? ShortenHexColor(*colour) : *colour;
            opacity.clear();
            return;
        }
    }
    // Reached by colours without an opacity and by text that is no colour. For the latter the
    // opacity is dropped and the text stays; a hexadecimal colour with its own alpha is reordered,
    // "#FF000080" to "#80FF0000".
    opacity.clear();
    brush = CssHexToXamlHex(brush);
}

bool FoldOpacityIntoColor(std::string& brush, std::string_view opacity, bool minify)
{
    if (brush.empty() || opacity.empty())
        return false;
    double value = 0;
    if (!TryParseSvgNumber(opacity, value))
        return false;
    value = std::clamp(value, 0.0, 1.0);
    const std::optional<ArgbBytes> colour = ParseArgbHex(brush);
    if (!colour)
        return false;
    // Multiplies the colour's own alpha rather than replacing it: "#FF000080" with opacity 0.5 has
    // alpha 128, which becomes 64, and the result without minify is "#40FF0000". On failure the
    // function returns false and `brush` is unchanged.
    const double alpha = std::min(255.0, std::round(double(colour->alpha) * value));
    brush = FormatArgbHex(static_cast<std::uint8_t>(alpha), colour->red, colour->green, colour->blue, minify);
    return true;
}

std::optional<ArgbBytes> ParseArgbHex(std::string_view text)
{
    if (text.empty() || text.front() != '#')
        return std::nullopt;
    const std::size_t n = text.size();
    // The lengths include the "#": three or four single digits, or three or four pairs.
    if (n != 4 && n != 5 && n != 7 && n != 9)
        return std::nullopt;
    // All digits are checked first because HexDigitValue reports a bad one as a negative number,
    // which the casts below would turn into a plausible channel value.
    for (std::size_t i = 1; i < n; ++i)
        if (sw::HexDigitValue(text[i]) < 0)
            return std::nullopt;
    // A single digit stands for the same digit twice, and multiplying by 17 does that: "A" is 10
    // and gives 170, which is hexadecimal AA.
    auto digit = [&](std::size_t i) { return static_cast<std::uint8_t>(17 * sw::HexDigitValue(text[i])); };
    auto pair = [&](std::size_t i) {
        return static_cast<std::uint8_t>(16 * sw::HexDigitValue(text[i]) + sw::HexDigitValue(text[i + 1]));
    };
    ArgbBytes c;
    if (n == 4 || n == 5) {
        c.red = digit(1);
        c.green = digit(2);
        c.blue = digit(3);
        // Alpha is read from the end, as CSS writes it, whereas FormatArgbHex puts it first.
        // Output of that function must therefore not be parsed here again.
        if (n == 5)
            c.alpha = digit(4);
    } else {
        c.red = pair(1);
        c.green = pair(3);
        c.blue = pair(5);
        if (n == 9)
            c.alpha = pair(7);
    }
    return c;
}

std::string FormatArgbHex(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool minify)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "#";
    // The order of this list is the XAML channel order, with alpha in front. Each byte gives its
    // high digit, then its low one: 64 becomes "40".
    for (std::uint8_t channel : {alpha, red, green, blue}) {
        out.push_back(kDigits[channel >> 4]);
        out.push_back(kDigits[channel & 0xF]);
    }
    return minify ? ShortenHexColor(out) : out;
}

}  // namespace swsvg
