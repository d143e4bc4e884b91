/*
 * Writes an SVG tree as Android VectorDrawable XML. Export emits the vector element with its size,
 * then WriteElement recurses through the tree and the pieces come back as strings that the callers
 * join. Groups and uses become group elements, while basic shapes are turned into path data and
 * meet in WritePath, which settles paint and gradients. Opacity travels down as a factor and ends
 * up in the alpha values of the paths. The first problem is kept in error, and once it is set
 * Export returns an empty string.
 */
#include "svg/export/VectorDrawableExporter.h"

#include <algorithm>
#include <cmath>

#include "common/text/XmlText.h"
#include "svg/export/XamlCanvasExporter.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/NumberFormat.h"
#include "svg/writer/SvgDomSerializer.h"

namespace swsvg {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace {

// Multiplies the element's own opacity into what its ancestors passed down: 0.5 inside a group of
// 0.5 gives 0.25. Without the attribute the inherited factor passes through.
float Opacity(const SVGElement* e, float inherited)
{
    if (const std::string* v = FindAttribute(e, PropertyID::Opacity))
        return inherited * ParseUnitInterval(*v, 1.f);
    return inherited;
}

// WriteElement asks this before anything else is written for the element, so a hidden group leaves
// out its children too. The element must not be null.
bool IsHidden(const SVGElement* e)
{
    if (const std::string* d = FindAttribute(e, PropertyID::Display))
        if (ToLowerAscii(*d) == "none")
            return true;
    if (const std::string* v = FindAttribute(e, PropertyID::Visibility)) {
        const std::string t = ToLowerAscii(TrimWhitespace(*v));
        if (t == "hidden" || t == "collapse" || t == "collapsed")
            return true;
    }
    return false;
}

// Writes the paint of one side (fill or stroke): a url(#id) becomes a
// gradient id, anything else is read as a colour.
void ReadPaint(const SVGElement* e, const std::string& text, std::string& gradientId, ArgbColor& colour)
{
    std::string id = ExtractUrlId(text);
    if (!id.empty()) {
        gradientId = std::move(id);
        return;
    }
    // currentColor is the colour the element inherits, as the other
    // exporters read it.
    const bool current = ToLowerAscii(TrimWhitespace(text)) == "currentcolor";
    // A text that yields no colour leaves the output as it was, so the caller can tell from
    // present whether a paint was found.
    const ArgbColor c = ParseColor(current ? CurrentColourText(e) : text);
    if (c.present)
        colour = c;
}

}  // namespace

// Paint and stroke as the shape inherits them from its ancestors; the
// element opacity `o` multiplies down the groups instead.
PathPaint ReadPathPaint(const SVGElement* e, float o)
{
    PathPaint p;
    if (const std::string* v = InheritedAttribute(e, PropertyID::Fill))
        ReadPaint(e, *v, p.fillGradientId, p.fill);
    // SVG fills with black by default, so a shape for which neither a colour nor a gradient was
    // found is filled with opaque black. Stroke has no such default and stays absent.
    if (!p.fill.present && p.fillGradientId.empty())
        p.fill = ArgbColor{255, 0, 0, 0, true};
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke))
        ReadPaint(e, *v, p.strokeGradientId, p.stroke);
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke_Width))
        p.strokeWidth = ParseLength(*v, 0.f);
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke_Linecap))
        p.lineCap = ToLowerAscii(*v);
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke_Linejoin))
        p.lineJoin = ToLowerAscii(*v);
    if (const std::string* v = InheritedAttribute(e, PropertyID::Stroke_Miterlimit))
        p.miterLimit = ParseLength(*v, 4.f);
    o = Opacity(e, o);
    const std::string* fo = InheritedAttribute(e, PropertyID::Fill_Opacity);
    // Opacity and fill-opacity multiply: 0.5 for each under a group of 0.8 gives 0.2. Stroke
    // follows the same rule with its own attribute.
    p.fillAlpha = (fo ? ParseUnitInterval(*fo, 1.f) : 1.f) * o;
    const std::string* so = InheritedAttribute(e, PropertyID::Stroke_Opacity);
    p.strokeAlpha = (so ? ParseUnitInterval(*so, 1.f) : 1.f) * o;
    if (const std::string* v = InheritedAttribute(e, PropertyID::Fill_Rule))
        p.fillRule = ToLowerAscii(*v);
    return p;
}

// Produces the nested aapt:attr element that holds a gradient in place of a plain colour. Android
// wants gradient coordinates in viewport units, so fractions of the bounding box are converted
// here. The stops are expected to have passed ResolveGradient, which filters out gradients Android
// would reject.
std::string WriteGradientAttr(const GradientInfo& info, const wxlunasvg::Box& box, bool stroke, int precision)
{
    auto F = [&](float v) { return FormatTrimmedNumber(v, precision); };
    std::string out =
        stroke ? "    <aapt:attr name=\"android:strokeColor\">\n" : "    <aapt:attr name=\"android:fillColor\">\n";
    out += "      <gradient";
    if (info.isLinear) {
        float sx = info.x1, sy = info.y1, ex = info.x2, ey = info.y2;
        // Box-relative values are fractions: in a box at (10, 20) sized 100 by 50, the point (0.5,
        // 0.5) becomes (60, 45). Coordinates in user space are written as they are.
        if (!info.userSpaceOnUse) {
            sx = box.w * info.x1 + box.x;
            sy = box.h * info.y1 + box.y;
            ex = box.w * info.x2 + box.x;
            ey = box.h * info.y2 + box.y;
        }
        out += "\n        android:type=\"linear\"";
        out += "\n        android:startX=\"" + F(sx) + "\"";
        out += "\n        android:startY=\"" + F(sy) + "\"";
        out += "\n        android:endX=\"" + F(ex) + "\"";
        out += "\n        android:endY=\"" + F(ey) + "\"";
    } else {
        float ccx = info.cx, ccy = info.cy, rr = info.r;
        if (!info.userSpaceOnUse) {
            ccx = box.w * info.cx + box.x;
            ccy = box.h * info.cy + box.y;
            // Android's radial gradient has a single radius, so the longer side scales it: r = 0.5
            // in a box of 100 by 50 gives 50. ResolveGradient uses the same formula for its test,
            // and the two must stay alike.
            rr = std::max(box.w, box.h) * info.r;
        }
        if (rr < 0.f)
            rr = 0.f;
        out += "\n        android:type=\"radial\"";
        out += "\n        android:centerX=\"" + F(ccx) + "\"";
        out += "\n        android:centerY=\"" + F(ccy) + "\"";
        out += "\n        android:gradientRadius=\"" + F(rr) + "\"";
    }
    // For other spread values no tileMode is written, which leaves Android's default, clamp.
    if (info.spread == "repeat")
        out += "\n        android:tileMode=\"repeat\"";
    else if (info.spread == "mirror")
        out += "\n        android:tileMode=\"mirror\"";
    out += ">\n";
    // Offsets lie between 0 and 1, so they get at least two decimals; at precision 0 an offset of
    // 0.25 would otherwise collapse to 0.
    const int p2 = std::max(precision, 2);
    for (const GradientStopInfo& s : info.stops) {
        out += "        <item android:offset=\"" + FormatTrimmedNumber(std::clamp(s.offset, 0.f, 1.f), p2) +
               "\" android:color=\"" + ArgbColorToHex(ArgbColor{s.A, s.R, s.G, s.B, true}) + "\"/>\n";
    }
    out += "      </gradient>\n    </aapt:attr>\n";
    return out;
}

// Gives the id without outer white space, or an empty string for a null element or a missing id.
// WriteElement checks this same text before WriteNameAttribute puts it out.
std::string ElementExportName(const SVGElement* e)
{
    const std::string* id = e ? FindAttribute(e, PropertyID::Id) : nullptr;
    return id ? TrimWhitespace(*id) : std::string();
}

// An empty name writes no attribute. Escaping is needed because an id may hold a quote or an
// ampersand, which would break the markup.
void WriteNameAttribute(std::string& out, const SVGElement* e)
{
    const std::string name = ElementExportName(e);
    if (!name.empty())
        out += " android:name=\"" + sw::kXmlMarkupEscaper(name) + "\"";
}

// Runs one complete export and resets the walk state first, so the same object can be used again.
// The size comes from the intrinsic size when the handle is the document's root, otherwise from
// the bounding box, with 24 for a side that is not positive.
std::string VectorDrawableExporter::Export(wxlunasvg::Element rootHandle)
{
    const auto* root = static_cast<const SVGElement*>(rootHandle.node());
    if (!root || !document)
        return {};
    auto F = [&](float v) { return FormatTrimmedNumber(v, precision); };
    float w = 0.f, h = 0.f;
    if (root == document->rootElement()) {
        w = document->rootElement()->intrinsicWidth();
        h = document->rootElement()->intrinsicHeight();
    }
    if (!(w > 0.f) || !(h > 0.f)) {
        const wxlunasvg::Box box = document->boundingBox();
        w = box.w > 0.f ? box.w : 24.f;
        h = box.h > 0.f ? box.h : 24.f;
    }
    // A size that writes as 0 at this precision makes the drawable fail to
    // inflate; the smallest size the precision can write stands in for it.
    auto positive = [&](float& v, const char* what) {
        // Tests the value as it will be written, not the float itself. At precision 2 a width of
        // 0.004 is positive but writes as 0, so 0.01 takes its place and a message records the
        // change. The export goes on.
        if (std::fabs(ParseLength(F(v), 0.f)) > 0.f)
            return;
        v = std::pow(10.f, -static_cast<float>(std::clamp(precision, 0, 6)));
        messages.push_back(std::string("the document's ") + what + " rounds to 0; the viewport uses " + F(v));
    };
    // The lists must be cleared before the two calls below, because those calls may add messages.
    messages.clear();
    error.clear();
    positive(w, "width");
    positive(h, "height");
    std::string out = "<vector xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
                      "        xmlns:aapt=\"http://schemas.android.com/aapt\"\n";
    out += "        android:width=\"" + F(w) + "dp\"\n";
    out += "        android:height=\"" + F(h) + "dp\"\n";
    out += "        android:viewportWidth=\"" + F(w) + "\"\n";
    out += "        android:viewportHeight=\"" + F(h) + "\"";
    // The root's opacity goes on the vector element. That is why the walk below starts with a
    // factor of 1; passing the root's opacity down as well would apply it twice.
    if (const std::string* v = FindAttribute(root, PropertyID::Opacity)) {
        const float a = ParseUnitInterval(*v, 1.f);
        if (std::fabs(a - 1.f) > 0.000001f)
            out += "\n        android:alpha=\"" + FormatTrimmedNumber(a, std::max(precision, 2)) + "\"";
    }
    out += ">\n";
    // Starting with the root in m_active makes a use that refers to the root count as a cycle,
    // even though the root itself does not pass through WriteElement.
    m_active.assign(1, root);
    m_useDepth = 0;
    m_expanded = 0;
    m_expandedBytes = 0;
    for (const SVGNode* node : root->children())
        if (node->isElement())
            out += WriteElement(static_cast<const SVGElement*>(node), 1.f);
    m_active.clear();
    out += "</vector>\n";
    // The copied texts are checked where they are written; this catches
    // anything else that reaches the output from the document.
    if (error.empty()) {
        const std::string what = DescribeUnwritableText(out);
        if (!what.empty())
            error = "the VectorDrawable text would hold " + what;
    }
    if (!error.empty())
        return {};
    return out;
}

// Returns true when the text cannot be written, and the caller then drops the element. Just the
// first problem is recorded, with element and attribute named, since one is enough to refuse the
// export.
bool VectorDrawableExporter::Unwritable(const SVGElement* e, const char* attribute, std::string_view text)
{
    const std::string what = DescribeUnwritableText(text);
    if (what.empty())
        return false;
    if (error.empty()) {
        error = "<" + std::string(wxlunasvg::elementNameFromId(e->id())) + "> attribute '" + attribute + "' holds " +
                what + ", which a VectorDrawable cannot hold";
    }
    return true;
}

// Central dispatch of the walk: it applies the limits, keeps m_active in step and picks the writer
// for the element's kind. An empty string means the element adds nothing, and callers append it
// without a check.
std::string VectorDrawableExporter::WriteElement(const SVGElement* e, float o)
{
    if (!e || IsHidden(e))
        return {};
    // m_active already holds the root, so its size equals the depth of this element. The deepest
    // one written lies kMaxExportDepth levels below the root, and a use counts as a level of its
    // own.
    if (static_cast<int>(m_active.size()) > kMaxExportDepth)
        return {};
    // Bounds the growth from nested uses, where ten references to a group of ten references
    // already give a hundred copies. The counters are reset in Export, not per use, so the limit
    // covers the whole document.
    if (m_useDepth > 0 && (++m_expanded > wxlunasvg::kMaxSvgElements ||
                           (m_expandedBytes += AttributeTextBytes(e)) > wxlunasvg::kMaxUseCopyBytes))
        return {};
    if (Unwritable(e, "id", ElementExportName(e)))
        return {};
    m_active.push_back(e);
    std::string out;
    switch (e->id()) {
    case ElementID::G:
        out = WriteGroup(e, o);
        break;
    case ElementID::Path:
        out = WritePathElement(e, o);
        break;
    case ElementID::Rect:
        out = WriteRect(e, o);
        break;
    case ElementID::Circle:
        out = WriteCircle(e, o);
        break;
    case ElementID::Ellipse:
        out = WriteEllipse(e, o);
        break;
    case ElementID::Line:
        out = WriteLine(e, o);
        break;
    case ElementID::Polygon:
        out = WritePolygon(e, o);
        break;
    case ElementID::Polyline:
        out = WritePolyline(e, o);
        break;
    case ElementID::Use:
        out = WriteUse(e, o);
        break;
    // Definitions write nothing in place. Gradients are fetched by id in ResolveGradient, and a
    // shape inside defs appears when WriteUse visits it as a target.
    case ElementID::ClipPath:
    case ElementID::Defs:
    case ElementID::LinearGradient:
    case ElementID::RadialGradient:
    case ElementID::Mask:
    case ElementID::Pattern:
    case ElementID::Stop:
    case ElementID::Style:
        break;
    default:
        out = WriteChildren(e, o);
        break;
    }
    m_active.pop_back();
    return out;
}

std::string VectorDrawableExporter::WriteChildren(const SVGElement* e, float o)
{
    o = Opacity(e, o);
    std::string out;
    for (const SVGNode* node : e->children())
        if (node->isElement())
            out += WriteElement(static_cast<const SVGElement*>(node), o);
    return out;
}

// Writes a group element and its children. VectorDrawable groups have no alpha, so the opacity is
// passed on to the paths, while the transform stays on the group and Android applies it to
// everything inside.
std::string VectorDrawableExporter::WriteGroup(const SVGElement* e, float o)
{
    o = Opacity(e, o);
    std::string out = "  <group";
    WriteNameAttribute(out, e);
    const wxlunasvg::Transform m = e->localTransform();
    // The scales are the lengths of the matrix columns, and the angle is the direction of the
    // first one. For a rotation by 90 degrees after a scale by (2, 3), the columns are (0, 2) and
    // (-3, 0), which gives 2, 3 and 90.
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    float rotation = 0.f;
    if (sx != 0.f && sy != 0.f) {
        const float theta = std::atan2(m.b, m.a);
        // Square roots lose the sign, so a mirrored matrix has to be recognised here. With a = 1
        // and d = -1 the angle is 0 and the tested value is -1, so sy becomes -1. A flip along x
        // comes out as a rotation by 180 degrees with sy = -1, which is the same mapping.
        if (std::cos(theta) * m.d - std::sin(theta) * m.c <= 0.f)
            sy = -sy;
        rotation = theta * 57.295776f;
    }
    auto F = [&](float v) { return FormatTrimmedNumber(v, precision); };
    // Attributes equal to Android's defaults, 0 for translation and rotation and 1 for scale, are
    // left out to keep the output short.
    if (std::fabs(m.e) > 0.000001f)
        out += " android:translateX=\"" + F(m.e) + "\"";
    if (std::fabs(m.f) > 0.000001f)
        out += " android:translateY=\"" + F(m.f) + "\"";
    // The matrix is taken apart about the origin, and Android scales and
    // rotates about the pivot: the pivot stays at its default, the origin.
    if (std::fabs(rotation) > 0.00001f)
        out += " android:rotation=\"" + FormatTrimmedNumber(rotation, std::max(precision, 1)) + "\"";
    if (std::fabs(sx - 1.f) > 0.000001f)
        out += " android:scaleX=\"" + F(sx) + "\"";
    if (std::fabs(sy - 1.f) > 0.000001f)
        out += " android:scaleY=\"" + F(sy) + "\"";
    out += ">\n";
    for (const SVGNode* node : e->children())
        if (node->isElement())
            out += WriteElement(static_cast<const SVGElement*>(node), o);
    out += "  </group>\n";
    return out;
}

// The d text is handed on as it stands; a path without the attribute writes nothing.
std::string VectorDrawableExporter::WritePathElement(const SVGElement* e, float o)
{
    const std::string* d = FindAttribute(e, PropertyID::D);
    if (!d)
        return {};
    return WritePath(e, *d, o);
}

// VectorDrawable knows no basic shapes, so this method and the ones after it build path data at
// the export precision and leave the rest to WritePath.
std::string VectorDrawableExporter::WriteRect(const SVGElement* e, float o)
{
    return WritePath(e,
                     RectToPathData(AttributeLength(e, PropertyID::X), AttributeLength(e, PropertyID::Y),
                                    AttributeLength(e, PropertyID::Width), AttributeLength(e, PropertyID::Height),
                                    AttributeLength(e, PropertyID::Rx), AttributeLength(e, PropertyID::Ry), precision),
                     o);
}

std::string VectorDrawableExporter::WriteCircle(const SVGElement* e, float o)
{
    return WritePath(e,
                     CircleToPathData(AttributeLength(e, PropertyID::Cx), AttributeLength(e, PropertyID::Cy),
                                      AttributeLength(e, PropertyID::R), precision),
                     o);
}

std::string VectorDrawableExporter::WriteEllipse(const SVGElement* e, float o)
{
    // A radius the ellipse does not carry itself is read from r.
    auto radius = [&](PropertyID own) { return AttributeLength(e, e->hasAttribute(own) ? own : PropertyID::R); };
    return WritePath(e,
                     EllipseToPathData(AttributeLength(e, PropertyID::Cx), AttributeLength(e, PropertyID::Cy),
                                       radius(PropertyID::Rx), radius(PropertyID::Ry), precision),
                     o);
}

std::string VectorDrawableExporter::WriteLine(const SVGElement* e, float o)
{
    return WritePath(e,
                     LineToPathData(AttributeLength(e, PropertyID::X1), AttributeLength(e, PropertyID::Y1),
                                    AttributeLength(e, PropertyID::X2), AttributeLength(e, PropertyID::Y2), precision),
                     o);
}

// The true flag closes the outline back to the first point; WritePolyline passes false and leaves
// it open.
std::string VectorDrawableExporter::WritePolygon(const SVGElement* e, float o)
{
    return WritePath(e, PointsToPathData(e->getAttribute(PropertyID::Points), true, precision), o);
}

std::string VectorDrawableExporter::WritePolyline(const SVGElement* e, float o)
{
    return WritePath(e, PointsToPathData(e->getAttribute(PropertyID::Points), false, precision), o);
}

// Wraps the target in a group that carries the use's name and its x and y as a translation. The
// target is written afresh for each use, because the output has no references between elements.
std::string VectorDrawableExporter::WriteUse(const SVGElement* e, float o)
{
    const SVGElement* target = document ? ResolveHref(*document, e) : nullptr;
    if (!target)
        return {};
    // A target that is already being written (the use itself, an ancestor,
    // or an element reached through an enclosing use) would repeat forever.
    if (std::find(m_active.begin(), m_active.end(), target) != m_active.end())
        return {};
    const std::string* xs = FindAttribute(e, PropertyID::X);
    const std::string* ys = FindAttribute(e, PropertyID::Y);
    const float tx = ParseLength(xs ? std::string_view(*xs) : std::string_view("0"), 0.f);
    const float ty = ParseLength(ys ? std::string_view(*ys) : std::string_view("0"), 0.f);
    std::string out = "  <group";
    WriteNameAttribute(out, e);
    if (std::fabs(tx) > 0.000001f)
        out += " android:translateX=\"" + FormatTrimmedNumber(tx, precision) + "\"";
    if (std::fabs(ty) > 0.000001f)
        out += " android:translateY=\"" + FormatTrimmedNumber(ty, precision) + "\"";
    out += ">\n";
    o = Opacity(e, o);
    // While the depth is above 0, WriteElement charges the elements it visits to the expansion
    // limits. The decrement has to follow the call so that later siblings are not charged.
    ++m_useDepth;
    out += WriteElement(target, o);
    --m_useDepth;
    out += "  </group>\n";
    return out;
}

namespace {

// What a gradient reference paints with. Android refuses to inflate a
// gradient of fewer than two colours or a radial one without a positive
// radius, so those become the flat paint they draw as: nothing for no stops,
// the colour of the only or last stop otherwise.
enum class GradientUse { Gradient, Solid, Nothing };

// Decides how a gradient reference can be drawn and fills info along the way. An unknown id or a
// gradient without stops paints nothing. A gradient from red to blue whose start and end coincide
// yields solid blue, the last stop.
GradientUse ResolveGradient(const wxlunasvg::Document* document, const std::string& id, const wxlunasvg::Box& box,
                            GradientInfo& info, ArgbColor& solid)
{
    const SVGElement* g = document ? document->getElementById(id).element() : nullptr;
    if (!g)
        return GradientUse::Nothing;
    CollectGradient(*document, g, info);
    if (info.stops.empty())
        return GradientUse::Nothing;
    const float radius = info.userSpaceOnUse ? info.r : std::max(box.w, box.h) * info.r;
    // The negated comparison sends a NaN radius to the flat colour as well. A box-relative radial
    // gradient on a shape of zero size also ends here, since its radius is 0.
    const bool degenerate = info.isLinear ? (info.x1 == info.x2 && info.y1 == info.y2) : !(radius > 0.f);
    if (info.stops.size() < 2 || degenerate) {
        const GradientStopInfo& last = info.stops.back();
        solid = ArgbColor{last.A, last.R, last.G, last.B, true};
        return GradientUse::Solid;
    }
    return GradientUse::Gradient;
}

}  // namespace

// Writes one path element for any shape. Paint is read first, then gradients are settled, because
// the attributes further down depend on whether a real gradient remains.
std::string VectorDrawableExporter::WritePath(const SVGElement* e, const std::string& pathData, float o)
{
    PathPaint p = ReadPathPaint(e, o);
    const wxlunasvg::Box box = wxlunasvg::Element(const_cast<SVGElement*>(e)).computeBoundingBox();
    GradientInfo fillInfo, strokeInfo;
    // After this step a non-empty id means a gradient that Android accepts, with info filled in
    // for WriteGradientAttr. In the other cases the id is empty and colour holds the flat paint or
    // its default value. The code below relies on that and does not look the gradient up again.
    auto settle = [&](std::string& id, ArgbColor& colour, GradientInfo& info) {
        if (id.empty())
            return;
        ArgbColor solid;
        const GradientUse use = ResolveGradient(document, id, box, info, solid);
        if (use == GradientUse::Gradient)
            return;
        colour = use == GradientUse::Solid ? solid : ArgbColor{};
        id.clear();
    };
    settle(p.fillGradientId, p.fill, fillInfo);
    settle(p.strokeGradientId, p.stroke, strokeInfo);
    const std::string data = minify ? wxlunasvg::minifyPathData(pathData, precision) : pathData;
    // The check runs on the raw text, ahead of escaping, so the error can name the element the
    // text came from.
    if (Unwritable(e, e->id() == ElementID::Path ? "d" : "points", data))
        return {};
    auto F = [&](float v) { return FormatTrimmedNumber(v, precision); };
    auto F2 = [&](float v) { return FormatTrimmedNumber(v, std::max(precision, 2)); };

    std::string out = "  <path android:pathData=\"" + sw::kXmlMarkupEscaper(data) + "\"";
    WriteNameAttribute(out, e);
    if (!p.fillRule.empty())
        out += p.fillRule == "evenodd" ? " android:fillType=\"evenOdd\"" : " android:fillType=\"nonZero\"";
    if (!p.fillGradientId.empty() || !p.fill.present)
        out += " android:fillColor=\"#00000000\"";
    else
        out += " android:fillColor=\"" + ArgbColorToHex(p.fill) + "\"";
    if (!p.strokeGradientId.empty())
        out += " android:strokeColor=\"#00000000\"";
    else if (p.stroke.present)
        out += " android:strokeColor=\"" + ArgbColorToHex(p.stroke) + "\"";
    if (p.strokeWidth > 0.f)
        out += " android:strokeWidth=\"" + F(p.strokeWidth) + "\"";
    // An unknown cap is written as butt and an unknown join as miter, the SVG initial values. When
    // the document gives none, the attribute is left out.
    if (!p.lineCap.empty()) {
        const char* cap = p.lineCap == "round" ? "round" : p.lineCap == "square" ? "square" : "butt";
        out.append(" android:strokeLineCap=\"").append(cap).append("\"");
    }
    if (!p.lineJoin.empty()) {
        const char* join = p.lineJoin == "round" ? "round" : p.lineJoin == "bevel" ? "bevel" : "miter";
        out.append(" android:strokeLineJoin=\"").append(join).append("\"");
    }
    // SVG and Android share 4 as the default miter limit, so that value needs no attribute.
    if (p.miterLimit != 4.f)
        out += " android:strokeMiterLimit=\"" + F(p.miterLimit) + "\"";
    // Alpha is written where there is a paint for it to act on and it differs from 1. F2 keeps at
    // least two decimals, because at precision 0 an alpha of 0.25 would write as 0 and hide the
    // shape.
    if ((p.fill.present || !p.fillGradientId.empty()) && std::fabs(p.fillAlpha - 1.f) > 0.000001f)
        out += " android:fillAlpha=\"" + F2(p.fillAlpha) + "\"";
    if ((p.stroke.present || !p.strokeGradientId.empty()) && p.strokeWidth > 0.f &&
        std::fabs(p.strokeAlpha - 1.f) > 0.000001f)
        out += " android:strokeAlpha=\"" + F2(p.strokeAlpha) + "\"";
    // Without a gradient the element has no children and can close itself; otherwise the gradients
    // follow as nested elements, fill before stroke.
    if (p.fillGradientId.empty() && p.strokeGradientId.empty()) {
        out += " />\n";
        return out;
    }
    out += ">\n";
    if (!p.fillGradientId.empty())
        out += WriteGradientAttr(fillInfo, box, false, precision);
    if (!p.strokeGradientId.empty())
        out += WriteGradientAttr(strokeInfo, box, true, precision);
    out += "  </path>\n";
    return out;
}

}  // namespace swsvg
