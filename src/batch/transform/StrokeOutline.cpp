/*
 * Converts a stroked shape into filled geometry and writes the markup that replaces it. The
 * stroke's style is read from the XML tree, its path is checked against work limits, dashed if
 * needed, outlined and merged into path data, and that data is then placed in a new path or group
 * element. The remaining functions work out paint references and transforms without depending on
 * that sequence. Nothing is kept between calls, and the source tree is only read.
 */
#include "batch/transform/StrokeOutline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include <wx/xml/xml.h>

#include "batch/transform/OutlineKernel.h"
#include "batch/transform/PaintSource.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/operations/PaintBounds.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

namespace {

constexpr double kMaxOutlineRange = 1000000;
constexpr int kMaxStrokeCommands = 2000;
constexpr int kMaxStrokeCubics = 64;
constexpr std::size_t kMaxDashValues = 1024;
constexpr double kMaxDashWork = 2000;
constexpr int kMaxOutlineCommands = 20000;
// Applies to the flattened outline, whose point count drives the cost of finding intersections.
constexpr std::size_t kMaxOutlinePoints = 2000;

[[noreturn]] void Fail(const char* message) { throw std::runtime_error(message); }

const std::set<std::string, std::less<>>& GeometryAttributeNames()
{
    static const std::set<std::string, std::less<>> names{"d",  "points", "x", "y",  "x1", "y1", "x2", "y2",
                                                          "width", "height", "cx", "cy", "r", "rx", "ry"};
    return names;
}

// Adds the isolated points' caps; butt caps add nothing. Both caps run the
// way the stroker's outlines run, so that the positive fill rule keeps them:
// an arc the other way round would cancel out and the dot would vanish.
void AddPointCaps(livarot::Path& outline, const std::vector<wxlunasvg::Point>& points, double width, int cap)
{
    // Example for a point at (10,10) with width 4: r is 2, so the round cap runs from (12,10)
    // through (8,10) and back, and the square cap has corners (12,8), (8,8), (8,12) and (12,12).
    const double r = width / 2;
    for (const wxlunasvg::Point& p : points) {
        const double x = p.x, y = p.y;
        if (cap == livarot::kCapRound) {
            outline.MoveTo(livarot::Point{x + r, y});
            // The circle is drawn as two halves, because an SVG-style arc whose start and end
            // coincide draws nothing.
            outline.ArcTo(livarot::Point{x - r, y}, r, r, 0, false, true);
            outline.ArcTo(livarot::Point{x + r, y}, r, r, 0, false, true);
            outline.Close();
        } else if (cap == livarot::kCapSquare) {
            outline.MoveTo(livarot::Point{x + r, y - r});
            outline.LineTo(livarot::Point{x - r, y - r});
            outline.LineTo(livarot::Point{x - r, y + r});
            outline.LineTo(livarot::Point{x + r, y + r});
            outline.Close();
        }
    }
}

// Returns the raw source between the start tag and the element's own end tag, so a child such as a
// title keeps its spelling and is not escaped again. The last "</" in the range belongs to the
// element itself; a self-closing element has no such range and gives an empty string.
std::string InnerContent(const swsvg::SourceElementRecord& record, std::string_view source)
{
    if (record.end <= record.startTagEnd)
        return {};
    const std::string_view element = source.substr(record.startTagEnd, record.end - record.startTagEnd);
    const std::size_t close = element.rfind("</");
    return std::string(close == std::string_view::npos ? element : element.substr(0, close));
}

}  // namespace

// Despite its name this returns SVG path data for the area the stroke covers. An empty string
// means that the stroke paints nothing, for example when dashing leaves no path; geometry that
// cannot be outlined within the limits throws instead.
std::string ReadStrokeStyle(const wxlunasvg::Path* path, const wxXmlNode* node, double width)
{
    if (!path || path->isNull())
        Fail(SW_TEXT("An empty stroke has no outline geometry."));
    const std::string capText = ReadInheritedPresentationValue(node, "stroke-linecap", "butt");
    const std::string joinText = ReadInheritedPresentationValue(node, "stroke-linejoin", "miter");
    // Unknown keywords fall back to butt caps here and miter joins below, which are the SVG
    // defaults.
    const int cap = capText == "round" ? livarot::kCapRound : capText == "square" ? livarot::kCapSquare
                                                                                   : livarot::kCapButt;
    const int join = joinText == "round" ? livarot::kJoinRound : joinText == "bevel" ? livarot::kJoinBevel
                                                                                      : livarot::kJoinMiter;
    const double miterLimit = ReadPaintNumber(node, "stroke-miterlimit", "4", true);

    const PaintPathStatistics stats = MeasurePaintPath(*path);
    const double miterProduct = width * miterLimit;
    // Limits are tested before any outline is built, so oversized input costs little. The negated
    // comparisons also catch NaN, and the lower bound on the width rules out zero and negative
    // strokes.
    if (stats.commands > kMaxStrokeCommands || stats.cubics > kMaxStrokeCubics ||
        !std::isfinite(stats.controlPolygonLength) || stats.controlPolygonLength > kMaxOutlineRange ||
        !(stats.largestCoordinate <= kMaxOutlineRange) || !(width >= 0.000001) || !(width <= kMaxOutlineRange) ||
        !IsRendererFinite(miterProduct) || miterProduct > kMaxOutlineRange)
        Fail(SW_TEXT("Stroke exceeds the bounded numeric/geometry range for safe outlining."));

    std::vector<wxlunasvg::Point> isolated;
    wxlunasvg::Path drawing;
    // Subpaths of zero length have no direction to offset, so they are taken out as points and get
    // their caps separately further down.
    SeparateZeroLengthSubpaths(*path, isolated, drawing);
    std::unique_ptr<livarot::Path> curves = BuildOutlinePath(drawing);
    // Fewer than two commands cannot form a segment; that is acceptable only while there are
    // isolated points left to cap.
    if (curves->commands.size() < 2 && isolated.empty())
        Fail(SW_TEXT("A degenerate point stroke cannot be outlined safely."));

    const std::string dashText = ReadInheritedPresentationValue(node, "stroke-dasharray", "none");
    if (dashText != "none") {
        std::vector<double> dashes;
        if (!ParsePaintDashArray(dashText, dashes) || dashes.size() > kMaxDashValues)
            Fail(SW_TEXT("Unsupported dash array; lengths require comma or whitespace separators."));
        if (dashes.size() % 2 == 1)
            dashes.insert(dashes.end(), dashes.begin(), dashes.end());
        double sum = 0;
        for (const double d : dashes)
            sum += d;
        // A list whose values are all zero is treated as no dashing, as SVG specifies, and it
        // would also make the division by the sum below meaningless.
        if (sum > 0) {
            const std::string data = ParsePaintPath(path);
            wxlunasvg::Path fresh;
            if (!fresh.parse(data.data(), data.size()))
                Fail(SW_TEXT("Dash source path could not be parsed."));
            // Dashing runs on an enlarged copy so that thin strokes keep their precision. Width 2
            // gives a scale of 25, width 100 would give 0.5 and is raised to 1, and width 0.001 is
            // held at 10000.
            const double scale = std::max(1.0, std::min(50.0 / width, 10000.0));
            const double cycles = std::ceil(stats.controlPolygonLength / sum);
            // Estimates the number of dash steps. A length of 100 with dashes "5 3" has a sum of 8
            // and 13 cycles, so one subpath costs (13 + 1 + 1) * 2 = 30 against the limit of 2000.
            const double work = (cycles + stats.subpaths + 1) * static_cast<double>(dashes.size());
            // The scaled size is limited as well, and paths with curves have an extra limit on
            // scaled length, since curves have to be subdivided.
            if (!IsRendererFinite(sum) || !std::isfinite(work) || work > kMaxDashWork ||
                scale * stats.largestCoordinate > 10000000 ||
                (stats.cubics > 0 && scale * stats.controlPolygonLength * 64 > 1000000))
                Fail(SW_TEXT("Dash geometry exceeds the bounded outlining/flattening work budget."));

            wxlunasvg::Path scaled;
            for (wxlunasvg::PathIterator it(fresh); !it.isDone(); it.next()) {
                wxlunasvg::Point p[3];
                const auto s = static_cast<float>(scale);
                switch (it.currentSegment(p)) {
                case wxlunasvg::SegmentKind::MoveTo: scaled.moveTo(p[0].x * s, p[0].y * s); break;
                case wxlunasvg::SegmentKind::LineTo: scaled.lineTo(p[0].x * s, p[0].y * s); break;
                case wxlunasvg::SegmentKind::CubicTo:
                    scaled.cubicTo(p[0].x * s, p[0].y * s, p[1].x * s, p[1].y * s, p[2].x * s, p[2].y * s);
                    break;
                case wxlunasvg::SegmentKind::Close: scaled.close(); break;
                }
            }
            std::vector<float> scaledDashes;
            float scaledSum = 0.f;
            for (const double d : dashes) {
                const double product = d * scale;
                // A positive dash that becomes zero as a float would change the pattern, so it is
                // refused; a dash written as zero is allowed.
                if (!IsRendererFinite(product) || (d != 0 && static_cast<float>(product) == 0.f))
                    Fail(SW_TEXT("Dash length exceeds the numeric range."));
                scaledDashes.push_back(static_cast<float>(product));
                scaledSum += scaledDashes.back();
            }
            // Reducing the offset by whole patterns keeps it small before scaling: 27 with a sum
            // of 8 becomes 3. The sign is kept, so a negative offset remains negative.
            const double offset = std::fmod(ReadPaintNumber(node, "stroke-dashoffset", "0", true), sum);
            if (!IsRendererFinite(scale * sum) || !IsRendererFinite(scaledSum) || !IsRendererFinite(offset * scale))
                Fail(SW_TEXT("Scaled dash sum or offset exceeds the numeric range."));
            const wxlunasvg::Path dashed =
                DashPaintPath(scaled, static_cast<float>(offset * scale), scaledDashes, scale);
            if (dashed.isNull())
                return {};
            // The points found on the undashed path no longer apply, because the dashed path
            // brings its own, such as dots from zero-length dashes.
            isolated.clear();
            SeparateZeroLengthSubpaths(dashed, isolated, drawing);
            curves = BuildOutlinePath(drawing);
        }
    }

    livarot::Path outline;
    if (curves->commands.size() >= 2)
        curves->BuildStrokeOutline(&outline, width / 2, join, cap, width * miterLimit / 2);
    // The caps join the same outline before flattening, so the merge below also unites dots that
    // overlap the stroke.
    AddPointCaps(outline, isolated, width, cap);
    // Isolated points with butt caps end here, since they paint nothing.
    if (outline.commands.empty())
        return {};
    if (outline.commands.size() > static_cast<std::size_t>(kMaxOutlineCommands))
        Fail(SW_TEXT("Stroke outline exceeds the geometry limit."));

    // The flattening error follows the width up to a cap: width 1 gives 0.005, while widths of 2
    // and above give 0.01.
    const double tolerance = std::min(width * 0.005, 0.01);
    // Must come before the flattening, which does the work that this check limits.
    CheckRoundSubdivisionBudget(outline, tolerance);
    outline.Flatten(tolerance);
    if (outline.points.size() > kMaxOutlinePoints)
        Fail(SW_TEXT("Stroke outline exceeds the bounded intersection work budget."));
    livarot::Shape graph, merged;
    outline.FillShape(&graph, 0);
    // The raw outline crosses itself at joins and where the stroke overlaps. Building the shape
    // with the positive rule turns those crossings into one boundary, so an area covered twice is
    // still filled once.
    merged.BuildFromGraph(&graph, livarot::kFillPositive);
    livarot::Path result;
    livarot::Path* sources[] = {&outline};
    // The flattened outline must still be alive here, because it is passed as the source path for
    // the conversion.
    merged.ConvertToPathNested(&result, 1, sources, false);
    if (result.commands.size() > static_cast<std::size_t>(kMaxOutlineCommands))
        Fail(SW_TEXT("Result exceeds the outline command limit."));

    std::ostringstream stream = livarot::InitPathTextStream();
    stream.precision(12);
    result.WriteSvgData(stream);
    std::string text = stream.str();
    // Trailing spaces go first so that the test below recognises output without any commands.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty())
        Fail(SW_TEXT("A visible degenerate stroke could not be represented as filled geometry."));
    // The generated text is parsed again and its numbers are checked, so writing it with 12 digits
    // cannot let unreadable or infinite coordinates through.
    swgfx::Path check;
    if (!swsvg::AreNumberTokensRepresentable(text) || !swgfx::parsePathData(check, text) ||
        !swsvg::HasOnlyFiniteNumbersUtf8(text))
        Fail(SW_TEXT("Generated stroke outline is not finite valid geometry."));
    return text;
}

// Builds one of two replacements. A line, or a shape with fill "none", becomes a single path
// holding the outline. Any other shape becomes a group with the original shape, stroke removed,
// and the outline painted after it. In both, the stroke's paint and opacity become the fill and
// fill-opacity of the outline.
std::string ShapeToPathElement(const swsvg::SourceElementRecord& record, std::string_view source,
                               std::string_view outlineData, std::string_view paint)
{
    const wxXmlNode* node = record.node;
    const std::string inner = InnerContent(record, source);
    const std::string fill = ReadInheritedPresentationValue(node, "fill", "black");
    const std::string strokeOpacity = ReadInheritedPresentationValue(node, "stroke-opacity", "1");
    std::string out;
    if (record.name == "line" || fill == "none") {
        // These are written afresh below; copying them as well would put the same attribute on the
        // element twice.
        static const std::set<std::string, std::less<>> dropped{"fill", "fill-opacity", "fill-rule", "stroke"};
        out = "<path";
        std::string style;
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
            const std::string name = sw::ToUtf8(a->GetName());
            if (name == "style") {
                style = sw::ToUtf8(a->GetValue());
                // The style is held back until its declarations are filtered, since a fill left in
                // it would override the new fill attribute.
                continue;
            }
            if (GeometryAttributeNames().contains(name) || dropped.contains(name))
                continue;
            out += FormatPaintAttribute(name, sw::ToUtf8(a->GetValue()));
        }
        std::map<std::string, std::string> declarations;
        swsvg::ParsePresentationStyle(style, declarations);
        std::string kept;
        for (const auto& [name, value] : declarations)
            if (!dropped.contains(name))
                kept += name + ":" + value + ";";
        if (!kept.empty())
            out += FormatPaintAttribute("style", kept);
        out += FormatPaintAttribute("d", outlineData) + FormatPaintAttribute("fill", paint) +
               FormatPaintAttribute("fill-opacity", strokeOpacity) + FormatPaintAttribute("fill-rule", "nonzero") +
               FormatPaintAttribute("stroke", "none");
        // The inner content is raw source and goes in unescaped, unlike the attribute values.
        out += inner.empty() ? "/>" : ">" + inner + "</path>";
        return out;
    }
    // The group takes over the id, transform, opacity and other attributes, so that they act once
    // on fill and stroke together. With an opacity of 0.5 on the group, the overlap of the two is
    // not blended twice.
    out = "<g";
    std::string geometry;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        // Geometry attributes go to the inner shape and all others to the group: a rect with x,
        // width and id yields a group with the id around a rect with x and width.
        const std::string name = sw::ToUtf8(a->GetName());
        (GeometryAttributeNames().contains(name) ? geometry : out) +=
            FormatPaintAttribute(name, sw::ToUtf8(a->GetValue()));
    }
    // Fill values are written out on the shape itself, because its own attributes outrank whatever
    // it would inherit from the group's style or attributes.
    out += ">" + inner + "<" + record.name + geometry + FormatPaintAttribute("fill", fill) +
           FormatPaintAttribute("fill-rule", ReadInheritedPresentationValue(node, "fill-rule", "nonzero")) +
           FormatPaintAttribute("fill-opacity", ReadInheritedPresentationValue(node, "fill-opacity", "1")) +
           " stroke=\"none\" opacity=\"1\"/>";
    // The outline comes after the shape because SVG paints in document order and draws a stroke
    // over the fill by default.
    out += "<path" + FormatPaintAttribute("d", outlineData) + FormatPaintAttribute("fill", paint) +
           FormatPaintAttribute("fill-opacity", strokeOpacity) +
           " fill-rule=\"nonzero\" stroke=\"none\" opacity=\"1\"/></g>";
    return out;
}

// Takes the text between the first "#" and the next quote, bracket or white space: "url(#a)" and
// "url('#a') red" both give "a". A hex colour such as "#fff" has no terminator and gives an empty
// string.
std::string UrlReferenceId(std::string_view paint)
{
    const std::size_t hash = paint.find('#');
    if (hash == std::string_view::npos)
        return {};
    const std::size_t end = paint.find_first_of("'\") \t\r\n", hash);
    if (end == std::string_view::npos)
        return {};
    return std::string(paint.substr(hash + 1, end - hash - 1));
}

wxlunasvg::Transform ElementRootTransform(const wxlunasvg::SVGElement* element)
{
    std::vector<const wxlunasvg::SVGElement*> chain;
    // The loop stops at the element without a parent, so the root's own transform is not part of
    // the result. For a null element or the root itself the chain is empty.
    for (const wxlunasvg::SVGElement* e = element; e && e->parentElement(); e = e->parentElement())
        chain.push_back(e);
    wxlunasvg::Transform m;
    // The chain was gathered from the inside out, so it is walked backwards to multiply the
    // outermost transform first; matrix products depend on this order.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        m = m.multiply((*it)->localTransform());
    return m;
}

// Accepts a matrix whose two axis vectors have equal length and are perpendicular. For a=0, b=2,
// c=-2, d=0 both squared lengths are 4 and the product is 0, so the scale is 2. Mirrored matrices
// pass too, and `scale` is left alone on false.
bool UniformScaleOf(const wxlunasvg::Transform& m, double& scale)
{
    const double s1 = static_cast<double>(m.a) * m.a + static_cast<double>(m.b) * m.b;
    const double s2 = static_cast<double>(m.c) * m.c + static_cast<double>(m.d) * m.d;
    const double product = static_cast<double>(m.c) * m.a + static_cast<double>(m.d) * m.b;
    // The comparisons are exact, so a rotation whose float coefficients are slightly off counts as
    // non-uniform. NaN in any of the four coefficients is refused as well.
    if (!(s1 > 0) || s1 != s2 || product != 0)
        return false;
    const double s = std::sqrt(s1);
    if (!IsRendererFinite(s) || !(s > 0))
        return false;
    scale = s;
    return true;
}

}  // namespace sw
