// Transform lists, shapes to paths and transforms baked into geometry.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "common/text/InlineStyleText.h"
#include "geometry/LivarotPathData.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgSanitizer.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEllipseKappa = 0.5522847498;

bool IsTransformSeparator(char c) { return c == ',' || sw::IsClassicSpace(c); }

// One argument: its value when it has a numeric prefix.
struct TransformArgument {
    double value = 0;
    bool readable = false;
};

double ArgumentOr(const std::vector<TransformArgument>& args, std::size_t index, double fallback)
{
    return index < args.size() && args[index].readable ? args[index].value : fallback;
}

// A shape outline in double precision, mapped before it is narrowed to the
// path's single precision.
struct ShapeOutline {
    enum class Kind { Move, Line, Cubic, Close };
    struct Command {
        Kind kind;
        double points[6];
    };
    std::vector<Command> commands;

    void MoveTo(double x, double y) { commands.push_back({Kind::Move, {x, y}}); }
    void LineTo(double x, double y) { commands.push_back({Kind::Line, {x, y}}); }
    void CubicTo(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        commands.push_back({Kind::Cubic, {x1, y1, x2, y2, x3, y3}});
    }
    void Close() { commands.push_back({Kind::Close, {}}); }

    swgfx::Path Mapped(const TransformMatrix& m) const
    {
        auto x = [&](const double* p) { return float(m.a * p[0] + m.c * p[1] + m.e); };
        auto y = [&](const double* p) { return float(m.b * p[0] + m.d * p[1] + m.f); };
        swgfx::Path path;
        for (const Command& command : commands) {
            const double* p = command.points;
            switch (command.kind) {
            case Kind::Move:
                path.moveTo(x(p), y(p));
                break;
            case Kind::Line:
                path.lineTo(x(p), y(p));
                break;
            case Kind::Cubic:
                path.cubicTo(x(p), y(p), x(p + 2), y(p + 2), x(p + 4), y(p + 4));
                break;
            case Kind::Close:
                path.close();
                break;
            }
        }
        return path;
    }
};

void AddEllipseOutline(ShapeOutline& outline, double cx, double cy, double rx, double ry)
{
    const double kx = rx * kEllipseKappa, ky = ry * kEllipseKappa;
    outline.MoveTo(cx - rx, cy);
    outline.CubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    outline.CubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    outline.CubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    outline.CubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    outline.Close();
}

// The rectangle as SVG draws it: radii taken from each other when one is
// missing and limited to half the sides; corners as elliptical quarter arcs.
void AddRectOutline(ShapeOutline& outline, double x, double y, double w, double h, double rx, double ry)
{
    if (!(rx > 0))
        rx = ry;
    if (!(ry > 0))
        ry = rx;
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (!(rx > 0) || !(ry > 0)) {
        outline.MoveTo(x, y);
        outline.LineTo(x + w, y);
        outline.LineTo(x + w, y + h);
        outline.LineTo(x, y + h);
        outline.Close();
        return;
    }
    const double right = x + w, bottom = y + h;
    const double kx = rx * kEllipseKappa, ky = ry * kEllipseKappa;
    outline.MoveTo(x + rx, y);
    outline.LineTo(right - rx, y);
    outline.CubicTo(right - rx + kx, y, right, y + ry - ky, right, y + ry);
    outline.LineTo(right, bottom - ry);
    outline.CubicTo(right, bottom - ry + ky, right - rx + kx, bottom, right - rx, bottom);
    outline.LineTo(x + rx, bottom);
    outline.CubicTo(x + rx - kx, bottom, x, bottom - ry + ky, x, bottom - ry);
    outline.LineTo(x, y + ry);
    outline.CubicTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    outline.Close();
}

double PrefixAttribute(const wxXmlNode* element, const char* name)
{
    return NumericPrefix(Trimmed(Attr(element, name)), 0.0);
}

swgfx::Matrix ToSinglePrecision(const TransformMatrix& m)
{
    return swgfx::Matrix(float(m.a), float(m.b), float(m.c), float(m.d), float(m.e), float(m.f));
}

std::string TwoDecimals(double value) { return FixedDecimals(value, 2); }

// A shape the element does not draw (no area) becomes a path without data,
// which draws nothing either; an outline would show under a stroke.
void ReplaceShapeWithMappedOutline(wxXmlNode* element, const ShapeOutline& outline, const TransformMatrix& m)
{
    if (outline.commands.empty()) {
        ReplaceWithPathElement(element, wxString());
        return;
    }
    const swgfx::Path path = outline.Mapped(m);
    ReplaceWithPathElement(element, Wide(sw::PathToSvgData(&path)));
}


// The value that draws: the element's own declaration or attribute, else,
// for an inherited property, the nearest ancestor's.
wxString DrawnValueOf(const wxXmlNode* element, const char* property, bool inherited)
{
    // Both names are made once, not once per ancestor: a shape deep in
    // expanded uses is asked about a dozen properties.
    static const wxString kStyle = wxS("style");
    const wxString name = wxString::FromAscii(property);
    for (const wxXmlNode* node = element; IsElement(node); node = node->GetParent()) {
        wxString value = sw::FindInlineStyleValue(node->GetAttribute(kStyle, wxString()), name);
        if (value.empty())
            value = node->GetAttribute(name, wxString());
        value = TrimSvgValue(value);
        if (!value.empty() && value != "inherit")
            return value;
        if (!inherited)
            break;
    }
    return wxString();
}

bool IsSet(const wxString& value) { return !value.empty() && value != "none"; }

// A clip, mask or filter is drawn in the user space of the element that
// names it, which includes the element's own transform.
bool DrawsInOwnUserSpace(const wxXmlNode* element)
{
    for (const char* property : {"clip-path", "mask", "filter"}) {
        if (IsSet(DrawnValueOf(element, property, false)))
            return true;
    }
    return false;
}

constexpr double kUniformTolerance = 1e-6;

// The scale of a matrix that scales both axes alike (rotation and mirroring
// allowed); 0 for any other matrix.
double UniformScale(const TransformMatrix& m)
{
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (!(sx > 0) || !std::isfinite(sx) || !std::isfinite(sy))
        return 0;
    const bool uniform = std::fabs(sx - sy) <= kUniformTolerance * std::max(sx, sy) &&
                         std::fabs(m.a * m.c + m.b * m.d) <= kUniformTolerance * sx * sy;
    return uniform ? sx : 0;
}

}  // namespace

bool IsTranslation(const TransformMatrix& m) { return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1; }

namespace {

bool ReadStrokeLength(const wxString& text, double& value)
{
    wxString number = text;
    if (number.EndsWith("px"))
        number.RemoveLast(2);
    return ParseFiniteNumber(TrimSvgValue(number), value);
}

// Whether the element's look survives its transform going into its
// coordinates, and, for a stroke under a uniform scale, the stroke lengths
// to write with it. Anything else keeps the transform: paints, clips, masks,
// filters and markers are laid out in the element's own user space, and a
// stroke under any other matrix is no longer a stroke of one width.
bool CanBakeTransform(const wxXmlNode* element, const TransformMatrix& m,
                      std::vector<std::pair<const char*, wxString>>& strokeLengths)
{
    if (DrawsInOwnUserSpace(element))
        return false;
    for (const char* property : {"marker-start", "marker-mid", "marker-end", "marker"}) {
        if (IsSet(DrawnValueOf(element, property, true)))
            return false;
    }
    for (const char* paint : {"fill", "stroke"}) {
        if (DrawnValueOf(element, paint, true).Lower().Contains("url("))
            return false;
    }
    if (!IsSet(DrawnValueOf(element, "stroke", true)) ||
        DrawnValueOf(element, "vector-effect", false) == "non-scaling-stroke")
        return true;
    const double scale = UniformScale(m);
    if (scale == 0)
        return false;
    if (scale == 1)
        return true;
    double width = 1;
    const wxString widthText = DrawnValueOf(element, "stroke-width", true);
    if (!widthText.empty() && !ReadStrokeLength(widthText, width))
        return false;
    strokeLengths.emplace_back("stroke-width", FormatMatrixNumber(width * scale));
    const wxString offsetText = DrawnValueOf(element, "stroke-dashoffset", true);
    double offset = 0;
    if (!offsetText.empty()) {
        if (!ReadStrokeLength(offsetText, offset))
            return false;
        strokeLengths.emplace_back("stroke-dashoffset", FormatMatrixNumber(offset * scale));
    }
    const std::string dashes = Utf8(DrawnValueOf(element, "stroke-dasharray", true));
    if (!dashes.empty() && dashes != "none") {
        std::string scaled;
        for (std::string_view field : SplitFields(dashes, IsTransformSeparator)) {
            double length = 0;
            if (!ReadStrokeLength(Wide(field), length))
                return false;
            if (!scaled.empty())
                scaled += ' ';
            scaled += Utf8(FormatMatrixNumber(length * scale));
        }
        strokeLengths.emplace_back("stroke-dasharray", Wide(scaled));
    }
    return true;
}

// Elements whose own transform would mean something else than a place: a
// clip path's moves the clip, a paint server's (read as its paint transform)
// moves the paint. Group transforms stay off them.
bool TakesPushedTransform(const wxXmlNode* element)
{
    static const char* const kElsewhere[] = {"clippath", "mask",           "pattern",       "marker",
                                             "filter",   "lineargradient", "radialgradient"};
    const std::string name = LowerNameOf(element);
    for (const char* elsewhere : kElsewhere) {
        if (name == elsewhere)
            return false;
    }
    return true;
}

bool InvertMatrix(const TransformMatrix& m, TransformMatrix& inverse)
{
    const double determinant = m.a * m.d - m.b * m.c;
    if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-300)
        return false;
    inverse.a = m.d / determinant;
    inverse.b = -m.b / determinant;
    inverse.c = -m.c / determinant;
    inverse.d = m.a / determinant;
    inverse.e = (m.c * m.f - m.d * m.e) / determinant;
    inverse.f = (m.b * m.e - m.a * m.f) / determinant;
    return true;
}

using PushedTransforms = std::unordered_map<const wxXmlNode*, TransformMatrix>;

bool IsNestedViewport(const wxXmlNode* element)
{
    return LowerNameOf(element) == "svg" && IsElement(element->GetParent());
}

// A plain number, or nothing (which counts as 0).
bool ReadViewportPosition(const wxXmlNode* element, const char* name, double& value)
{
    const std::string text = Trimmed(Attr(element, name));
    value = 0;
    return text.empty() || ParseFiniteNumber(Wide(text), value);
}

// A nested viewport maps its content inside its own box: a transform in front
// of it can only move the box, by its x and y, and only when it is a plain
// translation and the box has no transform of its own.
bool ViewportsTakeTransform(const wxXmlNode* node, const TransformMatrix& m)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child) || !IsNestedViewport(child))
            continue;
        double x = 0, y = 0;
        if (m.a != 1 || m.b != 0 || m.c != 0 || m.d != 1 || child->HasAttribute("transform") ||
            !ReadViewportPosition(child, "x", x) || !ReadViewportPosition(child, "y", y))
            return false;
    }
    return true;
}

void PushTransformsDown(wxXmlNode* node, PushedTransforms& pushed)
{
    if (!IsElement(node))
        return;
    const std::string name = LowerNameOf(node);
    if (name != "svg" && name != "g")
        return;
    wxString own;
    TransformMatrix m;
    // A group that is clipped, masked or filtered as a whole keeps its
    // transform: the clip is laid out in the group's own user space. So does
    // a nested viewport, whose transform stands outside its viewBox mapping,
    // and a group holding a viewport the transform cannot move.
    if (!node->GetAttribute("transform", &own) || DrawsInOwnUserSpace(node) || IsNestedViewport(node) ||
        (ParseTransformList(own, m), !ViewportsTakeTransform(node, m))) {
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            PushTransformsDown(child, pushed);
        return;
    }
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child) || !TakesPushedTransform(child))
            continue;
        if (IsNestedViewport(child)) {
            double x = 0, y = 0;
            ReadViewportPosition(child, "x", x);
            ReadViewportPosition(child, "y", y);
            SetNodeAttribute(child, "x", FormatMatrixNumber(x + m.e));
            SetNodeAttribute(child, "y", FormatMatrixNumber(y + m.f));
            PushTransformsDown(child, pushed);
            continue;
        }
        TransformMatrix c;
        const wxString childTransform = child->GetAttribute("transform", wxString());
        if (!childTransform.empty())
            ParseTransformList(childTransform, c);
        SetNodeAttribute(child, "transform", FormatMatrixTransform(MultiplyMatrix(m, c)));
        pushed[child] = m;
        PushTransformsDown(child, pushed);
    }
    DeleteAllAttributes(node, "transform");
}

// A `use` draws its target with the target's own transform. Where the
// push-down put group transforms X in front of the target's transform, the
// use, which received its own groups' transforms already, takes X back out:
// its transform becomes U translate(x y) X^-1 with x and y folded in.
void CompensateUses(wxXmlNode* first, const std::unordered_map<std::string, TransformMatrix>& targets)
{
    for (wxXmlNode* node = first; node; node = node->GetNext()) {
        if (!IsElement(node))
            continue;
        if (LowerNameOf(node) == "use") {
            std::string reference = Trimmed(Attr(node, "href"));
            if (reference.empty())
                reference = Trimmed(Attr(node, "xlink:href"));
            const auto found = reference.size() > 1 && reference[0] == '#' ? targets.find(reference.substr(1))
                                                                             : targets.end();
            TransformMatrix inverse;
            double x = 0, y = 0;
            const wxString xText = node->GetAttribute("x", "0"), yText = node->GetAttribute("y", "0");
            if (found != targets.end() && InvertMatrix(found->second, inverse) &&
                ReadStrokeLength(xText, x) && ReadStrokeLength(yText, y)) {
                TransformMatrix u;
                ParseTransformList(node->GetAttribute("transform", wxString()), u);
                const TransformMatrix moved = MultiplyMatrix(u, TransformMatrix{1, 0, 0, 1, x, y});
                SetNodeAttribute(node, "transform", FormatMatrixTransform(MultiplyMatrix(moved, inverse)));
                DeleteAllAttributes(node, "x");
                DeleteAllAttributes(node, "y");
            }
        }
        CompensateUses(node->GetChildren(), targets);
    }
}
}  // namespace

// ---- Transform lists ----

TransformMatrix MultiplyMatrix(const TransformMatrix& p, const TransformMatrix& q)
{
    TransformMatrix r;
    r.a = p.a * q.a + p.c * q.b;
    r.b = p.b * q.a + p.d * q.b;
    r.c = p.a * q.c + p.c * q.d;
    r.d = p.b * q.c + p.d * q.d;
    r.e = p.a * q.e + p.c * q.f + p.e;
    r.f = p.b * q.e + p.d * q.f + p.f;
    return r;
}

bool ParseTransformList(const wxString& text, TransformMatrix& out)
{
    out = TransformMatrix();
    const std::string list = Trimmed(LowerAscii(Utf8(text)));
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t close = list.find(')', start);
        if (close == std::string::npos)
            close = list.size();
        const std::string item = Trimmed(std::string_view(list).substr(start, close - start));
        start = close + 1;
        const std::size_t open = item.find('(');
        if (open == std::string::npos)
            continue;
        const std::string name = Trimmed(std::string_view(item).substr(0, open));
        const std::string argumentText = Trimmed(std::string_view(item).substr(open + 1));
        std::vector<TransformArgument> args;
        for (std::string_view field : SplitFields(argumentText, IsTransformSeparator)) {
            TransformArgument argument;
            if (sw::MatchDecimal(field) > 0) {
                argument.value = NumericPrefix(field, 0.0);
                argument.readable = true;
            }
            args.push_back(argument);
        }
        TransformMatrix t;
        if (name == "translate") {
            t.e = ArgumentOr(args, 0, 0);
            t.f = ArgumentOr(args, 1, 0);
        } else if (name == "scale") {
            t.a = ArgumentOr(args, 0, 1);
            t.d = args.size() < 2 ? t.a : ArgumentOr(args, 1, 1);
        } else if (name == "rotate") {
            const double r = ArgumentOr(args, 0, 0) * kPi / 180.0;
            t.a = std::cos(r);
            t.b = std::sin(r);
            t.c = -std::sin(r);
            t.d = std::cos(r);
            if (args.size() == 3) {
                const double cx = ArgumentOr(args, 1, 0), cy = ArgumentOr(args, 2, 0);
                t.e = cx - cx * std::cos(r) + cy * std::sin(r);
                t.f = cy - cx * std::sin(r) - cy * std::cos(r);
            }
        } else if (name == "matrix") {
            // An unreadable entry takes the identity's value at its place.
            if (args.size() == 6) {
                t.a = ArgumentOr(args, 0, 1);
                t.b = ArgumentOr(args, 1, 0);
                t.c = ArgumentOr(args, 2, 0);
                t.d = ArgumentOr(args, 3, 1);
                t.e = ArgumentOr(args, 4, 0);
                t.f = ArgumentOr(args, 5, 0);
            }
        } else if (name == "skewx") {
            if (!args.empty())
                t.c = std::tan(ArgumentOr(args, 0, 0) * kPi / 180.0);
        } else if (name == "skewy") {
            if (!args.empty())
                t.b = std::tan(ArgumentOr(args, 0, 0) * kPi / 180.0);
        } else {
            continue;
        }
        out = MultiplyMatrix(out, t);
    }
    return true;
}

bool IsReadableTransformList(const wxString& text)
{
    swgfx::Matrix matrix;
    return swgfx::parseTransform(matrix, Utf8(text));
}

wxString FormatMatrixNumber(double value)
{
    if (value == 0)
        return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    if (result.ec != std::errc())
        return "0";
    return Wide(std::string_view(buffer, std::size_t(result.ptr - buffer)));
}

wxString FormatMatrixTransform(const TransformMatrix& m)
{
    return "matrix(" + FormatMatrixNumber(m.a) + " " + FormatMatrixNumber(m.b) + " " + FormatMatrixNumber(m.c) + " " +
           FormatMatrixNumber(m.d) + " " + FormatMatrixNumber(m.e) + " " + FormatMatrixNumber(m.f) + ")";
}

void PushGroupTransformsDown(wxXmlNode* node)
{
    PushedTransforms pushed;
    PushTransformsDown(node, pushed);
    std::unordered_map<std::string, TransformMatrix> targets;
    for (const auto& [element, matrix] : pushed) {
        const std::string id = Trimmed(Attr(element, "id"));
        if (!id.empty())
            targets.emplace(id, matrix);
    }
    if (!targets.empty())
        CompensateUses(node, targets);
}

// ---- Basic shapes to paths and baked transforms ----

bool IsGeometryElementName(const wxString& name)
{
    return name == wxS("path") || name == wxS("rect") || name == wxS("circle") || name == wxS("ellipse") ||
           name == wxS("line") || name == wxS("polyline") || name == wxS("polygon");
}

wxString EllipseToCubicPathData(double cx, double cy, double rx, double ry)
{
    const double kx = rx * kEllipseKappa, ky = ry * kEllipseKappa;
    auto p = [](double x, double y) { return TwoDecimals(x) + "," + TwoDecimals(y); };
    const std::string data = "M" + p(cx - rx, cy) + " C" + p(cx - rx, cy - ky) + "," + p(cx - kx, cy - ry) + "," +
                             p(cx, cy - ry) + " C" + p(cx + kx, cy - ry) + "," + p(cx + rx, cy - ky) + "," +
                             p(cx + rx, cy) + " C" + p(cx + rx, cy + ky) + "," + p(cx + kx, cy + ry) + "," +
                             p(cx, cy + ry) + " C" + p(cx - kx, cy + ry) + "," + p(cx - rx, cy + ky) + "," +
                             p(cx - rx, cy) + "z";
    return Wide(data);
}

void ReplaceWithPathElement(wxXmlNode* element, const wxString& pathData)
{
    if (!IsElement(element))
        return;
    static const char* const kDropped[] = {"cx", "cy", "r", "rx", "ry", "x", "y", "width", "height", "transform"};
    element->SetName("path");
    std::vector<std::pair<wxString, wxString>> kept;
    for (const wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext()) {
        const std::string lower = LowerAscii(Utf8(attribute->GetName()));
        bool dropped = false;
        for (const char* name : kDropped)
            dropped = dropped || lower == name;
        if (!dropped)
            kept.emplace_back(Wide(lower), attribute->GetValue());
    }
    while (wxXmlAttribute* attribute = element->GetAttributes())
        element->DeleteAttribute(attribute->GetName());
    for (const auto& [name, value] : kept)
        SetNodeAttribute(element, name, value);
    SetNodeAttribute(element, "d", pathData);
}

bool TransformPathData(wxXmlNode* element, const TransformMatrix& matrix)
{
    if (!IsElement(element))
        return false;
    const std::string data = Attr(element, "d");
    if (data.empty())
        return true;
    swgfx::Path path;
    // A path that does not read whole would lose its tail here: it stays as written.
    if (!swgfx::parsePathData(path, data, swgfx::PathParseFailure::AddNothing))
        return false;
    path.transform(ToSinglePrecision(matrix));
    SetNodeAttribute(element, "d", Wide(sw::PathToSvgData(&path)));
    return true;
}

void TransformLineEnds(wxXmlNode* element, const TransformMatrix& m)
{
    if (!IsElement(element))
        return;
    const double x1 = PrefixAttribute(element, "x1"), y1 = PrefixAttribute(element, "y1");
    const double x2 = PrefixAttribute(element, "x2"), y2 = PrefixAttribute(element, "y2");
    SetNodeAttribute(element, "x1", Wide(TwoDecimals(m.a * x1 + m.c * y1 + m.e)));
    SetNodeAttribute(element, "y1", Wide(TwoDecimals(m.b * x1 + m.d * y1 + m.f)));
    SetNodeAttribute(element, "x2", Wide(TwoDecimals(m.a * x2 + m.c * y2 + m.e)));
    SetNodeAttribute(element, "y2", Wide(TwoDecimals(m.b * x2 + m.d * y2 + m.f)));
}

bool TransformPointList(wxXmlNode* element, const wxString& name, const TransformMatrix& m)
{
    if (!IsElement(element))
        return false;
    const std::string value = Utf8(element->GetAttribute(name, wxString()));
    if (value.empty())
        return true;
    const auto fields = SplitFields(value, IsTransformSeparator);
    if (fields.size() % 2 != 0)
        return false;
    std::string points;
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        const double x = NumericPrefix(fields[i], 0.0), y = NumericPrefix(fields[i + 1], 0.0);
        if (!points.empty())
            points += ' ';
        points += TwoDecimals(m.a * x + m.c * y + m.e) + "," + TwoDecimals(m.b * x + m.d * y + m.f);
    }
    SetNodeAttribute(element, name, Wide(points));
    return true;
}

void BakeTransformIntoGeometry(wxXmlNode* element, const UseTargets* targets)
{
    wxString transform;
    if (!IsElement(element) || !element->GetAttribute("transform", &transform))
        return;
    TransformMatrix m;
    ParseTransformList(transform, m);
    if (targets && targets->IsDrawnAgain(element) && !IsTranslation(m))
        return;
    // Only these shapes take a transform into their coordinates; the rest
    // are not asked about their drawn properties at all.
    const std::string name = LowerNameOf(element);
    static const char* const kMappable[] = {"rect", "circle", "ellipse", "line", "polyline", "polygon", "path"};
    if (std::none_of(std::begin(kMappable), std::end(kMappable), [&name](const char* shape) { return name == shape; }))
        return;
    std::vector<std::pair<const char*, wxString>> strokeLengths;
    if (!CanBakeTransform(element, m, strokeLengths))
        return;
    bool mapped = false;
    if (name == "rect") {
        const double w = PrefixAttribute(element, "width"), h = PrefixAttribute(element, "height");
        ShapeOutline outline;
        if (w > 0 && h > 0)
            AddRectOutline(outline, PrefixAttribute(element, "x"), PrefixAttribute(element, "y"), w, h,
                           PrefixAttribute(element, "rx"), PrefixAttribute(element, "ry"));
        ReplaceShapeWithMappedOutline(element, outline, m);
        mapped = true;
    } else if (name == "circle" || name == "ellipse") {
        const bool circle = name == "circle";
        const double rx = PrefixAttribute(element, circle ? "r" : "rx");
        const double ry = PrefixAttribute(element, circle ? "r" : "ry");
        ShapeOutline outline;
        if (rx > 0 && ry > 0)
            AddEllipseOutline(outline, PrefixAttribute(element, "cx"), PrefixAttribute(element, "cy"), rx, ry);
        ReplaceShapeWithMappedOutline(element, outline, m);
        mapped = true;
    } else if (name == "line") {
        TransformLineEnds(element, m);
        mapped = true;
    } else if (name == "polyline" || name == "polygon") {
        mapped = TransformPointList(element, "points", m);
    } else if (name == "path") {
        mapped = TransformPathData(element, m);
    }
    // What could not be mapped keeps its transform, so it still draws where
    // the source put it.
    if (!mapped)
        return;
    DeleteAllAttributes(element, "transform");
    for (const auto& [property, value] : strokeLengths)
        SetPresentationAttribute(element, property, value);
}

wxString WritePathDataExact(const swgfx::Path& path)
{
    std::string data;
    swgfx::Point points[3];
    for (swgfx::PathIterator it(path); !it.done(); it.next()) {
        int count = 0;
        switch (it.current(points)) {
        case swgfx::PathCommand::MoveTo:
            data += 'M';
            count = 1;
            break;
        case swgfx::PathCommand::LineTo:
            data += 'L';
            count = 1;
            break;
        case swgfx::PathCommand::CubicTo:
            data += 'C';
            count = 3;
            break;
        case swgfx::PathCommand::Close:
            data += 'Z';
            break;
        }
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                data += ' ';
            data += Utf8(FormatMatrixNumber(points[i].x)) + " " + Utf8(FormatMatrixNumber(points[i].y));
        }
    }
    return Wide(data);
}

}  // namespace swsvg
