/*
 * Turns an SVG tree into the text of one SwiftUI Shape. Export drives the order: Begin settles the
 * view box, AddElement walks down from the root, and WriteSource wraps the collected commands in
 * Swift code. The walk hands a stack of transforms down to the shapes, while the commands gather
 * in m_body in the order the shapes are visited. Basic shapes are first turned into path data, so
 * a single writer maps the points and emits the commands. Failures are noted in m_writingFailed
 * and m_error, which Export checks before it returns any text.
 */
#include "svg/export/SwiftUIShapeExporter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "common/text/NumberText.h"
#include "graphics/Parsers.h"
#include "svg/export/ExportAttributes.h"
#include "svg/export/XamlCanvasExporter.h"
#include "svg/model/StructureElements.h"

namespace swsvg {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;
using wxlunasvg::Transform;

namespace {

// More decimals than any single-precision value can use.
constexpr int kMaxPrecision = 60;

// Compares within 0.000001 so that rounding noise in a matrix still counts as identity. AddElement
// then leaves the matrix off the stack, which spares Map one step for each point below that
// element.
bool IsIdentity(const Transform& t)
{
    return std::fabs(t.a - 1.f) < 0.000001f && std::fabs(t.b) < 0.000001f && std::fabs(t.c) < 0.000001f &&
           std::fabs(t.d - 1.f) < 0.000001f && std::fabs(t.e) < 0.000001f && std::fabs(t.f) < 0.000001f;
}

// Runs from the back of the stack because the innermost transform was pushed last and must act
// first. With a translate by (10, 0) pushed before a scale by 2, the point (1, 1) becomes (2, 2)
// and then (12, 2); the other direction would give (22, 2). An empty stack returns the point
// unchanged.
swgfx::Point Map(swgfx::Point p, const SwiftUIShapeExporter::TransformStack& stack)
{
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        const wxlunasvg::Point q = it->transformPoint(p.x, p.y);
        p = swgfx::Point{q.x, q.y};
    }
    return p;
}

// Gives WriteShape one attribute per shape kind to name in its error message. The default serves
// path, since WriteShape has already returned for kinds that are not shapes.
const char* GeometryAttributeName(ElementID kind)
{
    switch (kind) {
    case ElementID::Circle:
        return "r";
    case ElementID::Ellipse:
        return "rx";
    case ElementID::Line:
        return "x1";
    case ElementID::Polygon:
    case ElementID::Polyline:
        return "points";
    case ElementID::Rect:
        return "width";
    default:
        return "d";
    }
}

}  // namespace

// A true result makes AddElement return before it looks at the children, so a hidden group takes
// its whole subtree with it. Case and outer white space do not matter: " None " hides as well.
// Null counts as hidden.
bool IsHiddenForSwiftUI(const SVGElement* e)
{
    if (!e)
        return true;
    if (const std::string* d = FindAttribute(e, PropertyID::Display))
        if (ToLowerAscii(TrimWhitespace(*d)) == "none")
            return true;
    if (const std::string* v = FindAttribute(e, PropertyID::Visibility)) {
        const std::string t = ToLowerAscii(TrimWhitespace(*v));
        if (t == "hidden" || t == "collapse" || t == "collapsed")
            return true;
    }
    return false;
}

// Turning commas into spaces lets one skipping loop handle both separators, so "0,0 24, 24" reads
// as 0, 0, 24 and 24. The outputs are assigned after the fourth number has been read, so a false
// result leaves the caller's values untouched.
bool ReadViewBoxNumbers(std::string_view text, float& x, float& y, float& width, float& height)
{
    std::string t(text);
    std::replace(t.begin(), t.end(), ',', ' ');
    std::string_view rest = t;
    float values[4] = {};
    for (float& v : values) {
        while (!rest.empty() && sw::IsClassicSpace(rest.front()))
            rest.remove_prefix(1);
        const std::size_t length = sw::MatchDecimal(rest);
        if (length == 0 || sw::ReadDecimal(rest.substr(0, length), v) != sw::NumberRead::Ok)
            return false;
        rest.remove_prefix(length);
    }
    x = values[0];
    y = values[1];
    width = values[2];
    height = values[3];
    return true;
}

SwiftUIShapeExporter::SwiftUIShapeExporter(const wxlunasvg::Document* document, int precision)
    : m_document(document), m_precision(std::clamp(precision, 0, kMaxPrecision))
{
}

// Picks the view box from the best source there is: a usable viewBox attribute wins over the
// intrinsic size, which wins over the bounding box, with 24 as the last resort. Width and height
// must end up positive because the generated Swift divides by them.
void SwiftUIShapeExporter::Begin(wxlunasvg::Element rootHandle)
{
    const auto* root = static_cast<const SVGElement*>(rootHandle.node());
    m_vbX = 0.f;
    m_vbY = 0.f;
    m_vbW = 0.f;
    m_vbH = 0.f;
    if (m_document && root && root == m_document->rootElement()) {
        m_vbW = m_document->rootElement()->intrinsicWidth();
        m_vbH = m_document->rootElement()->intrinsicHeight();
    }
    // The negated comparison also catches NaN, which a test for "less than or equal to 0" would
    // let through.
    if (!(m_vbW > 0.f) || !(m_vbH > 0.f)) {
        // The size of -1 used without a document fails both tests below and so leads to 24 by 24.
        // Width and height fall back separately: a drawing 10 wide and 0 high gets 10 by 24.
        const wxlunasvg::Box b = m_document ? m_document->boundingBox() : wxlunasvg::Box(0, 0, -1, -1);
        m_vbX = b.x;
        m_vbY = b.y;
        m_vbW = b.w > 0.f ? b.w : 24.f;
        m_vbH = b.h > 0.f ? b.h : 24.f;
    }
    if (root) {
        if (const std::string* vb = FindAttribute(root, PropertyID::ViewBox)) {
            float x = 0, y = 0, w = 0, h = 0;
            if (ReadViewBoxNumbers(*vb, x, y, w, h) && w > 0.f && h > 0.f) {
                m_vbX = x;
                m_vbY = y;
                m_vbW = w;
                m_vbH = h;
            }
        }
    }
}

// Visits one element and what it draws. The stack is taken by value, so a transform pushed here
// reaches this element's subtree and is gone again for its siblings. The early returns all come
// before m_active grows, which keeps the push and the pop below in balance.
void SwiftUIShapeExporter::AddElement(const SVGElement* e, TransformStack stack)
{
    if (!e || IsHiddenForSwiftUI(e))
        return;
    if (static_cast<int>(m_active.size()) >= kMaxExportDepth)
        return;
    // The counters grow inside a use and are not lowered when it ends, so they bound all
    // expansions of one export together. Elements outside a use are still written after the limit
    // is reached.
    if (m_useDepth > 0 && (++m_expanded > wxlunasvg::kMaxSvgElements ||
                           (m_expandedBytes += AttributeTextBytes(e)) > wxlunasvg::kMaxUseCopyBytes))
        return;
    const Transform local = e->localTransform();
    if (!IsIdentity(local))
        stack.push_back(local);
    m_active.push_back(e);
    switch (e->id()) {
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::Line:
    case ElementID::Path:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Rect:
        WriteShape(e, e->id(), stack);
        break;
    case ElementID::Use:
        AddUse(e, stack);
        break;
    // Definitions draw nothing where they stand. A path inside defs can still appear, because
    // AddUse looks its target up by id and visits it directly.
    case ElementID::Defs:
    case ElementID::ClipPath:
    case ElementID::Mask:
    case ElementID::Pattern:
    case ElementID::LinearGradient:
    case ElementID::RadialGradient:
    case ElementID::Stop:
    case ElementID::Style:
        break;
    default:
        AddChildren(e, stack);
        break;
    }
    m_active.pop_back();
}

void SwiftUIShapeExporter::AddChildren(const SVGElement* e, const TransformStack& stack)
{
    for (const SVGNode* node : e->children())
        if (node->isElement())
            AddElement(static_cast<const SVGElement*>(node), stack);
}

// Draws the referenced element as if it stood in place of the use. The stack already holds the
// use's own transform, since AddElement pushed it before coming here. Both "#id" and the url(#id)
// form are understood; an empty or unknown id adds nothing.
void SwiftUIShapeExporter::AddUse(const SVGElement* use, const TransformStack& stack)
{
    if (!m_document)
        return;
    const std::string href = TrimWhitespace(use->getAttribute(PropertyID::Href));
    const std::string id = !href.empty() && href.front() == '#' ? href.substr(1) : ExtractUrlId(href);
    if (id.empty())
        return;
    const SVGElement* target = m_document->getElementById(id).element();
    // m_active holds the use itself and everything it is nested in, so a use inside group A that
    // refers to A is dropped here instead of recursing without end.
    if (!target || std::find(m_active.begin(), m_active.end(), target) != m_active.end())
        return;
    ++m_useDepth;
    AddElement(target, stack);
    --m_useDepth;
}

// Reduces each shape kind to path data, so that WritePathCommands is the one place that knows how
// to emit Swift. Empty data means there is nothing to draw and is not an error.
void SwiftUIShapeExporter::WriteShape(const SVGElement* e, ElementID kind, const TransformStack& stack)
{
    const int p = m_precision;
    std::string data;
    switch (kind) {
    case ElementID::Circle:
        data = CircleToPathData(AttributeLength(e, PropertyID::Cx), AttributeLength(e, PropertyID::Cy),
                                AttributeLength(e, PropertyID::R), p);
        break;
    case ElementID::Ellipse: {
        // An ellipse without its own rx or ry takes the value of r for that radius.
        auto radius = [&](PropertyID own) { return AttributeLength(e, e->hasAttribute(own) ? own : PropertyID::R); };
        data = EllipseToPathData(AttributeLength(e, PropertyID::Cx), AttributeLength(e, PropertyID::Cy),
                                 radius(PropertyID::Rx), radius(PropertyID::Ry), p);
        break;
    }
    case ElementID::Line:
        data = LineToPathData(AttributeLength(e, PropertyID::X1), AttributeLength(e, PropertyID::Y1),
                              AttributeLength(e, PropertyID::X2), AttributeLength(e, PropertyID::Y2), p);
        break;
    case ElementID::Path:
        data = e->getAttribute(PropertyID::D);
        break;
    case ElementID::Polygon:
        data = PointsToPathData(e->getAttribute(PropertyID::Points), true, p);
        break;
    case ElementID::Polyline:
        data = PointsToPathData(e->getAttribute(PropertyID::Points), false, p);
        break;
    case ElementID::Rect:
        data = RectToPathData(AttributeLength(e, PropertyID::X), AttributeLength(e, PropertyID::Y),
                              AttributeLength(e, PropertyID::Width), AttributeLength(e, PropertyID::Height),
                              AttributeLength(e, PropertyID::Rx), AttributeLength(e, PropertyID::Ry), p);
        break;
    default:
        return;
    }
    if (data.empty())
        return;
    // Remembers where this shape's text begins, so that the first failing shape can be cut off
    // again. The failure flags are cleared per shape, which ties the error message to the right
    // element.
    const std::size_t before = m_body.size();
    m_writingFailed = false;
    m_sourceNonFinite = false;
    WritePathCommands(data, stack);
    if (m_writingFailed && m_error.empty()) {
        // Finite source numbers that overflow only once mapped came from
        // the transforms on the way to the element.
        const char* attribute = m_sourceNonFinite ? GeometryAttributeName(kind) : "transform";
        m_error = "<" + std::string(wxlunasvg::elementNameFromId(kind)) + "> attribute '" + attribute +
                  "' gives a number that is not finite";
        m_body.resize(before);
    }
}

// Parses the data and appends one line of Swift per command to m_body. The points kept in current
// and start are mapped ones, so later comparisons happen in the same coordinates as the output.
// Data that does not parse writes no line.
void SwiftUIShapeExporter::WritePathCommands(std::string_view pathData, const TransformStack& stack)
{
    swgfx::Path path;
    if (!swgfx::parsePathData(path, pathData, swgfx::PathParseFailure::AddNothing))
        return;
    bool haveCurrent = false;
    swgfx::Point current, start;
    std::string& lines = m_body;
    for (swgfx::PathIterator it(path); !it.done(); it.next()) {
        swgfx::Point pts[3];
        const swgfx::PathCommand command = it.current(pts);
        lines += "        ";
        switch (command) {
        case swgfx::PathCommand::MoveTo: {
            const swgfx::Point m = Map(pts[0], stack);
            if (!std::isfinite(pts[0].x) || !std::isfinite(pts[0].y))
                m_sourceNonFinite = true;
            lines += "path.move(to: ";
            AppendPoint(lines, m.x, m.y);
            lines += ')';
            current = start = m;
            haveCurrent = true;
            break;
        }
        case swgfx::PathCommand::LineTo: {
            const swgfx::Point l = Map(pts[0], stack);
            lines += "path.addLine(to: ";
            AppendPoint(lines, l.x, l.y);
            lines += ')';
            current = l;
            haveCurrent = true;
            break;
        }
        case swgfx::PathCommand::CubicTo: {
            const swgfx::Point c1 = Map(pts[0], stack);
            const swgfx::Point c2 = Map(pts[1], stack);
            const swgfx::Point end = Map(pts[2], stack);
            bool quadratic = false;
            swgfx::Point control;
            if (haveCurrent) {
                // A quadratic curve raised to a cubic has both controls at
                // (3C - P) / 2 of its single control C.
                const float q1x = (3.f * c1.x - current.x) * 0.5f;
                const float q1y = (3.f * c1.y - current.y) * 0.5f;
                const float q2x = (3.f * c2.x - end.x) * 0.5f;
                const float q2y = (3.f * c2.y - end.y) * 0.5f;
                // Solves each cubic control for the single control it would come from and accepts
                // a match. From (0, 0) to (6, 0) with controls (2, 4) and (4, 4), both sides give
                // (3, 6), so one quadratic is written. This works on mapped points because affine
                // transforms keep the relation. NaN fails the comparison and goes on to addCurve,
                // where AppendNumber reports it.
                if (std::fabs(q1x - q2x) <= 0.0001f && std::fabs(q1y - q2y) <= 0.0001f) {
                    quadratic = true;
                    control = swgfx::Point{(q1x + q2x) * 0.5f, (q1y + q2y) * 0.5f};
                }
            }
            if (quadratic) {
                lines += "path.addQuadCurve(to: ";
                AppendPoint(lines, end.x, end.y);
                lines += ", control: ";
                AppendPoint(lines, control.x, control.y);
                lines += ')';
            } else {
                lines += "path.addCurve(to: ";
                AppendPoint(lines, end.x, end.y);
                lines += ", control1: ";
                AppendPoint(lines, c1.x, c1.y);
                lines += ", control2: ";
                AppendPoint(lines, c2.x, c2.y);
                lines += ')';
            }
            current = end;
            haveCurrent = true;
            break;
        }
        case swgfx::PathCommand::Close:
            lines += "path.closeSubpath()";
            // Closing moves the pen back to the start of the subpath; a curve that follows without
            // a move needs that point for the quadratic test.
            current = start;
            break;
        }
        lines += '\n';
        m_hasCommands = true;
    }
}

std::string SwiftUIShapeExporter::FormatNumber(float value) const
{
    std::string out;
    AppendNumber(out, value);
    return out;
}

void SwiftUIShapeExporter::AppendNumber(std::string& out, float value) const
{
    // Swift has no literal for infinity or NaN; the caller refuses the export.
    if (!std::isfinite(value)) {
        m_writingFailed = true;
        out += '0';
        return;
    }
    // Without this a tiny negative value would keep its sign, and -0.00000001 would print as
    // "-0.00" at two decimals.
    if (std::fabs(value) < 0.0000001f)
        value = 0.f;
    // The largest float has 39 digits before the point; with a sign, the point and 60 decimals
    // that is 101 characters, so the buffer has ample room. Unlike printf, to_chars ignores the
    // locale, so the decimal separator is a point.
    std::array<char, 512> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                      std::chars_format::fixed, m_precision);
    if (result.ec != std::errc{}) {
        m_writingFailed = true;
        out += '0';
        return;
    }
    out.append(buffer.data(), result.ptr);
}

// The name written here must match the nested function that WriteSource declares ahead of the
// commands.
void SwiftUIShapeExporter::AppendPoint(std::string& out, float x, float y) const
{
    out += "mapPoint(";
    AppendNumber(out, x);
    out += ", ";
    AppendNumber(out, y);
    out += ')';
}

// The generated mapPoint scales the axes independently, so the drawing stretches to fill the
// rectangle. With vbX 0, vbW 24 and a rectangle 48 wide, sx is 2 and x = 12 lands 24 to the right
// of minX. Without commands the source is still complete and returns an empty path.
std::string SwiftUIShapeExporter::WriteSource() const
{
    std::string out = "import SwiftUI\n\n"
                      "struct IconShape: Shape {\n"
                      "    func path(in rect: CGRect) -> Path {\n"
                      "        var path = Path()\n";
    out += "        let vbX: CGFloat = " + FormatNumber(m_vbX) + "\n";
    out += "        let vbY: CGFloat = " + FormatNumber(m_vbY) + "\n";
    out += "        let vbW: CGFloat = " + FormatNumber(m_vbW) + "\n";
    out += "        let vbH: CGFloat = " + FormatNumber(m_vbH) + "\n";
    out += "        let sx = rect.width / vbW\n"
           "        let sy = rect.height / vbH\n"
           "        func mapPoint(_ x: CGFloat, _ y: CGFloat) -> CGPoint {\n"
           "            CGPoint(x: rect.minX + (x - vbX) * sx,\n"
           "                    y: rect.minY + (y - vbY) * sy)\n"
           "        }\n";
    if (m_hasCommands)
        out += m_body;
    out += "        return path\n"
           "    }\n"
           "}\n";
    return out;
}

std::string SwiftUIShapeExporter::Export(const wxlunasvg::Document* document, int precision, std::string* error)
{
    if (error)
        error->clear();
    if (!document || !document->rootElement())
        return {};
    SwiftUIShapeExporter exporter(document, precision);
    const wxlunasvg::Element root(document->rootElement());
    exporter.Begin(root);
    exporter.AddElement(document->rootElement(), {});
    // A failing shape may have left the flag set. Clearing it makes the flag speak for the
    // view-box numbers alone, and the test on m_error below lets a shape's message take
    // precedence.
    exporter.m_writingFailed = false;
    std::string source = exporter.WriteSource();
    if (exporter.m_writingFailed && exporter.m_error.empty())
        exporter.m_error = "<svg> attribute 'viewBox' gives a number that is not finite";
    // Swift source is UTF-8 and a control character breaks its literals;
    // whatever reaches it from the document must not carry either in.
    if (exporter.m_error.empty()) {
        const std::string what = DescribeUnwritableText(source);
        if (!what.empty())
            exporter.m_error = "the SwiftUI source would hold " + what;
    }
    if (!exporter.m_error.empty()) {
        if (error)
            *error = exporter.m_error;
        return {};
    }
    return source;
}

}  // namespace swsvg
