/*
 * Rewrites a standalone SVG so that its shapes carry canvas coordinates and resolved paint
 * themselves, nested viewports become groups and groups left without attributes are dissolved.
 * FlattenSpriteIconSvg runs FlattenOnce, which first turns percentage lengths into numbers, then
 * replaces strokes that scaled attributes cannot express by filled outlines, and last writes the
 * mapped geometry. The first two steps change the text and so start FlattenOnce again through
 * FlattenRestart, because the model's records are byte positions in the text they were read from.
 * Failures are returned through FlattenRefuse or thrown by FlattenFail; both end as unsupported
 * with the input handed back.
 */
#include "sprites/engine/SpriteFlatten.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "batch/transform/BadgeCutout.h"
#include "batch/transform/CutoutGradients.h"
#include "batch/transform/OutlineKernel.h"
#include "batch/transform/PaintOperationModel.h"
#include "batch/transform/PaintSource.h"
#include "batch/transform/PercentageLengths.h"
#include "batch/transform/StrokeOutline.h"
#include "common/paint/ColorText.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "sprites/engine/SpriteText.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/optimize/XmlTreeWriter.h"
#include "svg/validation/SourceHelpers.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsprite {

namespace {

using FlattenState = sw::IconExplorerBatchItemState;

// The budgets are compared with a plain "greater than", so a value equal to its limit still
// passes. They are counted per run of FlattenOnce, not over a whole chain of restarts.
constexpr int kFlattenShapeCommands = 20000;
constexpr long long kFlattenTotalCommands = 200000;
constexpr long long kFlattenAncestrySteps = 1000000;
constexpr std::size_t kFlattenGeometryBytes = 16777216;
constexpr long long kFlattenOutlineWork = 200000;
constexpr std::size_t kFlattenOutlineBytes = 16777216;
constexpr long long kFlattenClipWork = 200000;
// A percentage restart and an outline restart happen at most once each; the
// bound only keeps a fault in either from looping.
constexpr int kFlattenMaxRestarts = 4;
// The largest finite float, written as a double. A stroke scale above it could not be held by the
// renderer's float coordinates.
constexpr double kFlattenFloatMax = 3.4028234663852886e38;

// Leaves the helpers at any depth; the catch block in FlattenOnce turns the exception into a
// diagnostic. wxTRANSLATE only marks a message for the catalog, so the text travels untranslated.
[[noreturn]] void FlattenFail(const std::string& message) { throw std::runtime_error(message); }

const std::map<std::string, std::string, std::less<>>& FlattenDefaults()
{
    // A resolved value equal to its entry here is left out of the written shape, so a wrong entry
    // would silently drop a value that matters. Properties without an entry, such as
    // stroke-dasharray and display, are written whenever they are set. The "inherit" for color is
    // the same fallback FlattenShapeText reads it with, so an undeclared color adds nothing.
    static const std::map<std::string, std::string, std::less<>> defaults{
        {"fill", "black"},        {"stroke", "none"},        {"color", "inherit"},
        {"fill-opacity", "1"},    {"stroke-opacity", "1"},   {"fill-rule", "nonzero"},
        {"clip-rule", "nonzero"}, {"visibility", "visible"}, {"shape-rendering", "auto"},
        {"opacity", "1"},         {"stroke-width", "1"},     {"stroke-dashoffset", "0"},
        {"stroke-linecap", "butt"}, {"stroke-linejoin", "miter"}, {"stroke-miterlimit", "4"}};
    return defaults;
}

const std::set<std::string, std::less<>>& FlattenGeometryNames()
{
    // These attributes are skipped when a shape is copied with new geometry. Without that, the old
    // value would stand beside the mapped one and the tag could hold the same attribute twice,
    // which is not well-formed XML.
    static const std::set<std::string, std::less<>> names{"d",  "points", "x", "y",  "x1", "y1", "x2", "y2",
                                                          "width", "height", "cx", "cy", "r", "rx", "ry"};
    return names;
}

std::string FlattenAttribute(const wxXmlNode* node, const char* name)
{
    std::string value;
    // The result of the lookup is dropped, so this suits only callers that treat a missing
    // attribute like an empty one. FlattenNumber keeps that result because it must tell the two
    // apart.
    sw::ReadXmlAttribute(node, name, value);
    return value;
}

bool FlattenIsBlank(std::string_view text)
{
    // Tests for the four white space characters of XML; an empty text counts as blank.
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

// The renderer's colour of a paint text: alpha in the top byte.
bool FlattenRendererColour(std::string_view text, std::uint32_t& argb)
{
    sw::Colour colour;
    double alpha = 1;
    if (!sw::ParseRgbaColor(text, colour, alpha))
        return false;
    // Rounds to the nearest step, so an alpha of 0.5 gives 127.5 and then 128. Pure red at that
    // alpha becomes 0x80FF0000. The rounding matters because FlattenCheckOutlinePaints compares
    // the result bit by bit with the renderer's value.
    const auto a = static_cast<std::uint32_t>(std::lround(alpha * 255));
    argb = (a << 24) | (std::uint32_t(colour.Red()) << 16) | (std::uint32_t(colour.Green()) << 8) | colour.Blue();
    return true;
}

// State shared by one export and its restarts. It holds references, so the path and the
// diagnostics vector must outlive it. `ancestry` counts parent steps over the shapes of both
// passes and is set back to 0 when a run starts.
struct FlattenRun {
    const wxString& path;
    std::vector<sw::IconExplorerBatchDiagnostic>& diagnostics;
    long long ancestry = 0;
};

FlattenState FlattenRefuse(FlattenRun& run, std::string message)
{
    // Adds exactly one diagnostic per call. The returned state is meant to be passed straight up:
    // FlattenRestart hands on an unsupported state without refusing again, so a failure deep in a
    // restart is reported once.
    sw::IconExplorerBatchDiagnostic d;
    d.category = sw::IconExplorerBatchDiagnosticCategory::unsupported_svg;
    d.code = "sprite_flatten_unsupported";
    d.message = std::move(message);
    d.path = run.path;
    run.diagnostics.push_back(std::move(d));
    return FlattenState::unsupported;
}

// The clipping nested viewports above record `index`, outermost first.
std::vector<const sw::NestedViewport*> FlattenClipsAbove(const sw::PaintOperationModel& model,
                                                         const std::map<std::size_t, const sw::NestedViewport*>& byRecord,
                                                         std::size_t index, FlattenRun& run)
{
    std::vector<const sw::NestedViewport*> clips;
    // A negative parent marks the top of the tree. The walk goes from the shape outwards, so each
    // clip found is put in front of the earlier ones to get the outermost first.
    for (std::int64_t p = model.records[index].parent; p >= 0; p = model.records[static_cast<std::size_t>(p)].parent) {
        // Deep nesting times many shapes would make this walk quadratic, so the steps are added up
        // over the whole run instead of being limited per shape.
        if (++run.ancestry > kFlattenAncestrySteps)
            FlattenFail(wxTRANSLATE("Standalone export exceeds its ancestry work budget."));
        const auto found = byRecord.find(static_cast<std::size_t>(p));
        if (found != byRecord.end() && found->second->clip)
            clips.insert(clips.begin(), found->second);
    }
    return clips;
}

bool FlattenPointInside(const sw::NestedViewport& viewport, const wxlunasvg::Point& p)
{
    return sw::NestedViewportContainsPoint(viewport, p);
}

// The stroke box of a shape lies inside every clip when its four corners,
// mapped onto the canvas, do.
bool FlattenStrokeBoxInside(const swsvg::SourceElementRecord& record, const wxlunasvg::SVGElement* element,
                            double width, const wxlunasvg::Transform& m,
                            const std::vector<const sw::NestedViewport*>& clips)
{
    wxlunasvg::Rect box = element->strokeBoundingBox();
    const bool primitive = record.name == "rect" || record.name == "circle" || record.name == "ellipse";
    // A square cap on a dash sticks out along the tangent. On a circle its corner can therefore
    // lie further out than half the stroke width, and the simple box below would be too small.
    const bool squareDashed = sw::ReadInheritedPresentationValue(record.node, "stroke-linecap", "butt") == "square" &&
                              sw::ReadInheritedPresentationValue(record.node, "stroke-dasharray", "none") != "none";
    // The other primitives reach exactly half the stroke width beyond their fill box. A rect at
    // 10,10 of size 20 by 20 with a stroke of 4 gets the box 8,8 of size 24 by 24. Remaining
    // shapes keep the renderer's own stroke box, which may have to allow for joins and caps.
    if (primitive && !squareDashed) {
        const wxlunasvg::Rect fill = element->fillBoundingBox();
        const double half = width / 2;
        box = wxlunasvg::Rect(static_cast<float>(fill.x - half), static_cast<float>(fill.y - half),
                              static_cast<float>(fill.w + width), static_cast<float>(fill.h + width));
    }
    // An unusable box counts as not inside. That is the cautious answer, since the caller then
    // outlines the stroke instead of trusting that no clip cuts it.
    for (const float v : {box.x, box.y, box.w, box.h})
        if (!std::isfinite(v))
            return false;
    if (box.w < 0 || box.h < 0)
        return false;
    // The transform may rotate or skew, so the box is tested as four mapped points and not as a
    // new upright box. Each clip is a mapped rectangle and thus convex, so it holds the whole box
    // once it holds the corners.
    const wxlunasvg::Point corners[4] = {m.transformPoint(box.x, box.y), m.transformPoint(box.x + box.w, box.y),
                                         m.transformPoint(box.x + box.w, box.y + box.h),
                                         m.transformPoint(box.x, box.y + box.h)};
    for (const sw::NestedViewport* clip : clips)
        for (const wxlunasvg::Point& corner : corners)
            if (!FlattenPointInside(*clip, corner))
                return false;
    return true;
}

long long FlattenWork(const wxlunasvg::Path& path)
{
    const sw::PaintPathStatistics stats = sw::MeasurePaintPath(path);
    // Weighs a cubic 256 times as heavy as a command, since curves dominate the cost of outlining
    // and clipping. A path of 6 commands with 4 cubics costs 4 * 256 + 6 = 1030. Both the outline
    // and the clip budget are measured in this unit.
    return 256LL * stats.cubics + stats.commands;
}

const wxlunasvg::Path& FlattenShapePath(const wxlunasvg::SVGElement* element)
{
    // The cast is unchecked, so the element must be a geometry element; the callers pass entries
    // of the model's renderedGeometry. The returned reference belongs to the element and lives no
    // longer than the model.
    return static_cast<const wxlunasvg::SVGGeometryElement*>(element)->path();
}

// Checks the paints of a stroke that is to be outlined against what the
// renderer resolved for the shape.
void FlattenCheckOutlinePaints(const swsvg::SourceElementRecord& record, std::uint32_t rendererFill,
                               std::uint32_t rendererStroke, const std::string& stroke)
{
    const wxXmlNode* node = record.node;
    std::uint32_t argb = 0;
    // A stroke must be a url reference, currentColor or a readable colour. The parsed value is not
    // used here; the call only finds out whether the text can be read.
    if (stroke.rfind("url(", 0) != 0 && stroke != "currentColor" && !FlattenRendererColour(stroke, argb))
        FlattenFail(wxTRANSLATE("This nested viewport stroke cannot be outlined faithfully."));
    const std::string color = sw::ReadInheritedPresentationValue(node, "color", "black");
    if (stroke == "currentColor" && !FlattenRendererColour(color, argb))
        FlattenFail(wxTRANSLATE("The currentColor stroke context cannot be outlined safely."));
    // An outlined stroke becomes a fill on a new element, so currentColor must mean the same there
    // as it did for the renderer. Both paints are compared, because the shape's own fill stays in
    // the picture too. With color red the expected value is 0xFFFF0000; if the renderer resolved
    // black instead, the export is refused.
    const std::pair<const char*, std::uint32_t> paints[] = {{"fill", rendererFill}, {"stroke", rendererStroke}};
    for (const auto& [name, resolved] : paints) {
        const std::string value =
            sw::ReadInheritedPresentationValue(node, name, std::string_view(name) == "fill" ? "black" : "none");
        if (value != "currentColor")
            continue;
        if (!FlattenRendererColour(color, argb))
            FlattenFail(wxTRANSLATE("The authored currentColor value cannot be interpreted safely."));
        if (argb != resolved)
            FlattenFail(
                wxTRANSLATE("The renderer's inherited currentColor context is not qualified for stroke outlining; no "
                            "fixed RGB substitution was made."));
    }
}

// Intersects a canvas-space path with the clips above its shape.
std::string FlattenClip(const wxlunasvg::Path& mapped, const wxXmlNode* node,
                        const std::vector<const sw::NestedViewport*>& clips, long long& work, bool& clipped)
{
    wxlunasvg::Path current = mapped;
    std::string data = sw::ParsePaintPath(&mapped);
    // The shape's own fill rule applies only to its authored path. After one intersection the path
    // is new geometry that is read as nonzero, so `first` switches to the helper node from then
    // on.
    bool first = true;
    wxXmlNode nonzero(wxXML_ELEMENT_NODE, "path");
    nonzero.AddAttribute("fill-rule", "nonzero");
    for (const sw::NestedViewport* clip : clips) {
        // A cubic stays within the hull of its control points, so a path whose points, control
        // points included, all lie in the convex clip needs no cutting. Skipping it keeps the
        // curves exact and spends no work. The reverse need not hold: a control point outside
        // merely sends the path through the intersection.
        bool inside = true;
        for (wxlunasvg::PathIterator it(current); !it.isDone() && inside; it.next()) {
            wxlunasvg::Point p[3];
            const wxlunasvg::SegmentKind kind = it.currentSegment(p);
            // Number of points the segment carries: three for a cubic, none for a close, one for a
            // move or a line.
            const int count = kind == wxlunasvg::SegmentKind::CubicTo ? 3 : kind == wxlunasvg::SegmentKind::Close ? 0 : 1;
            for (int k = 0; k < count && inside; ++k)
                inside = FlattenPointInside(*clip, p[k]);
        }
        if (inside)
            continue;
        // Counted before the intersection starts, so an expensive path is refused instead of
        // computed. `work` belongs to the caller and adds up over all shapes and clips of the
        // geometry pass.
        work += FlattenWork(current);
        if (work > kFlattenClipWork)
            FlattenFail(wxTRANSLATE("Standalone clipping exceeds the total geometry work budget."));
        livarot::Shape a;
        // The final 0, and the 1 for the rectangle below, are the places of the two paths in
        // `sources`. The rebuilding step uses them to find the original curve of an edge, so
        // numbers and array order must change together.
        std::unique_ptr<livarot::Path> source = sw::IntersectCutout(current, first ? node : &nonzero, a, 0);
        const std::string rectangle = sw::NestedViewportClipPathData(*clip);
        wxlunasvg::Path rectanglePath;
        if (!rectanglePath.parse(rectangle.data(), rectangle.size()))
            FlattenFail(wxTRANSLATE("The viewport rectangle cannot be represented safely."));
        livarot::Shape b;
        std::unique_ptr<livarot::Path> rectangleSource = sw::IntersectCutout(rectanglePath, &nonzero, b, 1);
        livarot::Shape both;
        // Limits the crossings before the intersection runs; the check after it tests the result
        // as well. Two harmless-looking paths can cross each other very often.
        both.crossingLimit = 4LL * sw::kMaxCutoutShapeSize;
        if (both.Boolean(&a, &b, livarot::kBoolIntersection) != 0)
            FlattenFail(wxTRANSLATE("Viewport intersection failed."));
        sw::CheckCutoutIntersectionBudget(both);
        livarot::Path rebuilt;
        livarot::Path* sources[] = {source.get(), rectangleSource.get()};
        both.ConvertToPathNested(&rebuilt, 2, sources, false);
        const std::string text = sw::CutoutPathToSvg(rebuilt);
        clipped = true;
        first = false;
        // Nothing is left inside this clip, so further clips cannot matter. `clipped` is already
        // set, which makes the caller write a path with empty data instead of falling back to the
        // unclipped primitive.
        if (text.empty())
            return {};
        wxlunasvg::Path parsed;
        if (!parsed.parse(text.data(), text.size()))
            FlattenFail(wxTRANSLATE("Viewport intersection produced invalid geometry."));
        // The next clip works on the text as it was written and read back, so the returned data
        // and the path tested against the next clip stay the same geometry.
        data = sw::ParsePaintPath(&parsed);
        current = parsed;
    }
    return data;
}

double FlattenNumber(const wxXmlNode* node, const char* name, bool& present)
{
    std::string text;
    // An absent attribute gives 0 with `present` false, while one that is there but not a plain
    // number throws. FlattenShapeText tries the same names beforehand and picks a path instead, so
    // the throw is a second guard.
    present = sw::ReadXmlAttribute(node, name, text);
    if (!present)
        return 0;
    double value = 0;
    if (!swsvg::ParseSvgNumber(text, value, false, false))
        FlattenFail(wxTRANSLATE("A primitive coordinate cannot be mapped exactly."));
    return value;
}

// The mapped geometry attributes of a primitive under an axis-aligned
// transform, in name order; false when the primitive must become a path.
bool FlattenPrimitive(const swsvg::SourceElementRecord& record, const wxlunasvg::Transform& m, std::string& name,
                      std::map<std::string, std::string>& mapped)
{
    const wxXmlNode* node = record.node;
    // The shear parts b and c are not looked at, so the caller must have made sure that they are 0
    // and that a and d are not. A negative a or d mirrors the shape.
    const double a = m.a, d = m.d, e = m.e, f = m.f;
    name = record.name;
    bool present = false;
    if (record.name == "rect") {
        const double x = FlattenNumber(node, "x", present), y = FlattenNumber(node, "y", present);
        const double w = FlattenNumber(node, "width", present), h = FlattenNumber(node, "height", present);
        bool hasRx = false, hasRy = false;
        double rx = FlattenNumber(node, "rx", hasRx), ry = FlattenNumber(node, "ry", hasRy);
        // Under mirroring the right edge becomes the left one, so the width is added before
        // scaling. With x 2, width 10, a -1 and e 20 the new x is (2 + 10) * -1 + 20 = 8, and the
        // rect spans 8 to 18.
        mapped["x"] = sw::FormatSvgCoordinate((x + (a < 0 ? w : 0)) * a + e);
        mapped["y"] = sw::FormatSvgCoordinate((y + (d < 0 ? h : 0)) * d + f);
        mapped["width"] = sw::FormatSvgCoordinate(w * std::fabs(a));
        mapped["height"] = sw::FormatSvgCoordinate(h * std::fabs(d));
        // A missing radius takes the other's value, and each is cut to half its side before
        // scaling: rx 8 on a width of 10 with a scale of 2 gives 5 * 2 = 10. Both are written even
        // if one was authored, because unequal scales make them differ: rx 4 alone under 2 and 3
        // becomes 8 and 12.
        if (hasRx || hasRy) {
            if (!hasRx)
                rx = ry;
            if (!hasRy)
                ry = rx;
            mapped["rx"] = sw::FormatSvgCoordinate(std::fabs(a) * std::min(rx, w / 2));
            mapped["ry"] = sw::FormatSvgCoordinate(std::fabs(d) * std::min(ry, h / 2));
        }
        return true;
    }
    if (record.name == "circle") {
        const double cx = FlattenNumber(node, "cx", present), cy = FlattenNumber(node, "cy", present);
        const double r = FlattenNumber(node, "r", present);
        mapped["cx"] = sw::FormatSvgCoordinate(a * cx + e);
        mapped["cy"] = sw::FormatSvgCoordinate(d * cy + f);
        // Absolute values, so a mirrored circle stays a circle. Different scales need two radii: r
        // 5 under 2 and 3 becomes an ellipse with rx 10 and ry 15.
        if (std::fabs(a) == std::fabs(d)) {
            mapped["r"] = sw::FormatSvgCoordinate(r * std::fabs(a));
        } else {
            name = "ellipse";
            mapped["rx"] = sw::FormatSvgCoordinate(r * std::fabs(a));
            mapped["ry"] = sw::FormatSvgCoordinate(r * std::fabs(d));
        }
        return true;
    }
    const double cx = FlattenNumber(node, "cx", present), cy = FlattenNumber(node, "cy", present);
    const double rx = FlattenNumber(node, "rx", present), ry = FlattenNumber(node, "ry", present);
    mapped["cx"] = sw::FormatSvgCoordinate(a * cx + e);
    mapped["cy"] = sw::FormatSvgCoordinate(d * cy + f);
    mapped["rx"] = sw::FormatSvgCoordinate(rx * std::fabs(a));
    mapped["ry"] = sw::FormatSvgCoordinate(ry * std::fabs(d));
    return true;
}

bool FlattenHasDisplayNone(const wxXmlNode* node)
{
    // The display property is not inherited, yet "none" on any ancestor hides the shape. It is
    // looked up along the whole chain because the shape has to carry it itself once its groups are
    // gone.
    for (; node && node->GetType() == wxXML_ELEMENT_NODE; node = node->GetParent())
        if (sw::ReadOwnPresentationValue(node, "display") == "none")
            return true;
    return false;
}

// The text that replaces one painted shape in the geometry pass.
std::string FlattenShapeText(sw::PaintOperationModel& model, std::size_t shape, std::string& definitions, std::uint64_t& counter, long long& clipWork, FlattenRun& run,
                             const std::map<std::size_t, const sw::NestedViewport*>& byRecord)
{
    const wxlunasvg::SVGElement* element = model.renderedGeometry[shape];
    // renderedGeometry, geometryIndices and resolvedColours run in parallel: the same position
    // means the same shape. The records are numbered differently and are reached through
    // geometryIndices.
    const std::size_t index = model.geometryIndices[shape];
    const swsvg::SourceElementRecord& record = model.records[index];
    const wxXmlNode* node = record.node;
    const std::vector<const sw::NestedViewport*> clips = FlattenClipsAbove(model, byRecord, index, run);
    const wxlunasvg::Transform m = sw::ElementRootTransform(element);
    const wxlunasvg::Path& own = FlattenShapePath(element);
    const bool hasGeometry = !own.isNull();
    const wxlunasvg::Path mapped = sw::TransformCutoutPath(own, m);

    std::string fill = sw::ReadInheritedPresentationValue(node, "fill", "black");
    // The gradient is rewritten together with the shape's transform, since the coordinates it is
    // painted in change with the geometry. Markup it needs is gathered in `definitions`, which
    // FlattenOnce places in one defs element.
    if (hasGeometry)
        fill = sw::RewriteCutoutGradients(model, fill, element, definitions, counter, true, &m);
    std::string data = sw::ParsePaintPath(&mapped);
    bool clipped = false;
    // Clips act on the fill alone. A line has no area and a fill of none paints nothing, so
    // neither is cut. Strokes that may cross a clip were turned into filled paths by the outline
    // pass, so they arrive here as fills.
    if (hasGeometry && !clips.empty() && record.name != "line" && fill != "none")
        data = FlattenClip(mapped, node, clips, clipWork, clipped);

    // Sorted by name, which keeps the order of the written attributes the same from run to run.
    std::map<std::string, std::string> presentation;
    presentation["fill"] = fill;
    presentation["stroke"] = sw::ReadInheritedPresentationValue(node, "stroke", "none");
    presentation["color"] = sw::ReadInheritedPresentationValue(node, "color", "inherit");
    presentation["fill-opacity"] = sw::ReadInheritedPresentationValue(node, "fill-opacity", "1");
    presentation["stroke-opacity"] = sw::ReadInheritedPresentationValue(node, "stroke-opacity", "1");
    // An intersected path was rebuilt to be filled as nonzero. Keeping an authored evenodd could
    // open holes where its contours overlap.
    presentation["fill-rule"] = clipped ? "nonzero" : sw::ReadInheritedPresentationValue(node, "fill-rule", "nonzero");
    presentation["clip-rule"] = sw::ReadInheritedPresentationValue(node, "clip-rule", "nonzero");
    presentation["visibility"] = sw::ReadInheritedPresentationValue(node, "visibility", "visible");
    presentation["shape-rendering"] = sw::ReadInheritedPresentationValue(node, "shape-rendering", "auto");
    // Opacity is not inherited, so the shape's own value is read here. That of a group must act on
    // the group as a whole and is kept there by FlattenCleanGroups; multiplying it into the shapes
    // would let overlapping ones show through each other.
    presentation["opacity"] = sw::ReadResolvedPresentationValue(node, "opacity", "1");
    if (FlattenHasDisplayNone(node))
        presentation["display"] = "none";

    double scale = 1;
    const bool uniform = sw::UniformScaleOf(m, scale);
    const std::string dashes = sw::ReadInheritedPresentationValue(node, "stroke-dasharray", "none");
    if (presentation["stroke"] != "none") {
        // One width cannot describe a stroke that is stretched unevenly. The outline pass has
        // replaced most of these, but it passes over a width of 0, so such a stroke is refused
        // here when the scale is not uniform.
        if (!uniform || scale > kFlattenFloatMax)
            FlattenFail(wxTRANSLATE("The remaining stroke transform cannot be flattened safely."));
        presentation["stroke"] =
            sw::RewriteCutoutGradients(model, presentation["stroke"], element, definitions, counter, true, &m);
        // Lengths along the stroke grow with the scale: under a scale of 2 a width of 1.5 becomes
        // 3. The miter limit is a ratio and is copied unscaled.
        presentation["stroke-width"] = sw::FormatSvgCoordinate(scale * sw::ReadPaintNumber(node, "stroke-width", "1", true));
        presentation["stroke-dashoffset"] =
            sw::FormatSvgCoordinate(scale * sw::ReadPaintNumber(node, "stroke-dashoffset", "0", true));
        presentation["stroke-linecap"] = sw::ReadInheritedPresentationValue(node, "stroke-linecap", "butt");
        presentation["stroke-linejoin"] = sw::ReadInheritedPresentationValue(node, "stroke-linejoin", "miter");
        presentation["stroke-miterlimit"] = sw::ReadInheritedPresentationValue(node, "stroke-miterlimit", "4");
        if (dashes != "none") {
            std::vector<double> lengths;
            if (!sw::ParsePaintDashArray(dashes, lengths))
                FlattenFail(wxTRANSLATE("The stroke dash pattern cannot be flattened safely."));
            std::string written;
            // Each dash is scaled on its own: "4 2" under 0.5 becomes "2 1".
            for (const double length : lengths)
                written += (written.empty() ? "" : " ") + sw::FormatSvgCoordinate(scale * length);
            presentation["stroke-dasharray"] = written;
        }
    }

    const bool primitiveName = record.name == "rect" || record.name == "circle" || record.name == "ellipse";
    // An axis-aligned, unclipped rect, circle or ellipse can stay a primitive. A rotated or
    // sheared one, or one cut by a clip, has no such form and becomes a path.
    bool primitive = primitiveName && !clipped && !sw::IsDashedStrokedEllipse(record) && m.b == 0 && m.c == 0 &&
                     m.a != 0 && m.d != 0;
    // Mirroring changes the corner and the direction in which a primitive's outline starts, and
    // dashes are laid out from there. A visible dashed stroke therefore needs the mapped path,
    // which keeps the order of its points. Without dashes the start cannot be seen.
    if (primitive && (m.a < 0 || m.d < 0)) {
        const auto width = presentation.find("stroke-width");
        primitive = presentation["stroke"] == "none" || (width != presentation.end() && width->second == "0") ||
                    dashes == "none";
    }
    // Tries the numbers before anything is mapped, so a value with a unit leads to a path and not
    // to a refused export.
    if (primitive)
        for (const char* name : {"x", "y", "width", "height", "cx", "cy", "r", "rx", "ry"}) {
            std::string text;
            double value = 0;
            if (sw::ReadXmlAttribute(node, name, text) && !swsvg::ParseSvgNumber(text, value, false, false))
                primitive = false;
        }
    const bool identity = m.isIdentity();
    std::string name = "path";
    std::map<std::string, std::string> geometry;
    if (primitive && !identity)
        FlattenPrimitive(record, m, name, geometry);
    else if (primitive)
        name = record.name;

    // Under the identity transform the authored geometry attributes are copied as they are, so
    // their digits are not rewritten.
    const bool keepGeometry = primitive && identity;
    std::string text = "<" + name;
    const auto& presentationNames = swsvg::PresentationPropertyNames();
    // Carries over ids, classes and other attributes. Style, transform and presentation attributes
    // are left out because their effect is already in the geometry and in the resolved values
    // below; copying them would apply the transform twice.
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        const std::string attribute = sw::ToUtf8(a->GetName());
        if (attribute == "style" || attribute == "transform" || presentationNames.count(attribute))
            continue;
        if (!keepGeometry && FlattenGeometryNames().count(attribute))
            continue;
        text += sw::FormatPaintAttribute(attribute, sw::ToUtf8(a->GetValue()));
    }
    if (!primitive)
        text += sw::FormatPaintAttribute("d", data);
    for (const auto& [attribute, value] : geometry)
        text += sw::FormatPaintAttribute(attribute, value);
    const auto& defaults = FlattenDefaults();
    for (const auto& [attribute, value] : presentation) {
        const auto fallback = defaults.find(attribute);
        if (fallback != defaults.end() && fallback->second == value)
            continue;
        text += sw::FormatPaintAttribute(attribute, value);
    }
    return text + "/>";
}

void FlattenCollectReferences(const wxXmlNode* root, std::set<std::string>& ids)
{
    std::deque<const wxXmlNode*> queue{root};
    while (!queue.empty()) {
        const wxXmlNode* node = queue.front();
        queue.pop_front();
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
            const std::string name = sw::ToUtf8(a->GetName());
            const std::string value = sw::ToUtf8(a->GetValue());
            // These two hold a list of bare ids without a "#": "a b" names a and b. The search for
            // "#" below would miss them.
            if (name == "aria-labelledby" || name == "aria-describedby") {
                std::size_t i = 0;
                while (i < value.size()) {
                    while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == '\n' || value[i] == '\r'))
                        ++i;
                    std::size_t j = i;
                    while (j < value.size() && value[j] != ' ' && value[j] != '\t' && value[j] != '\n' && value[j] != '\r')
                        ++j;
                    if (j > i)
                        ids.insert(value.substr(i, j - i));
                    i = j;
                }
            }
            // Finds references wherever they stand in a value, so "url(#a) url(#b)" gives a and b.
            // A colour such as "#fff" adds the name fff as well, which can at worst keep an id
            // that nobody uses.
            for (std::size_t hash = value.find('#'); hash != std::string::npos; hash = value.find('#', hash + 1)) {
                std::size_t end = hash + 1;
                while (end < value.size() && value[end] != ')' && value[end] != '"' && value[end] != '\'' &&
                       value[end] != ' ' && value[end] != '\t' && value[end] != '\n' && value[end] != '\r')
                    ++end;
                ids.insert(value.substr(hash + 1, end - hash - 1));
            }
        }
        const wxString name = node->GetName();
        // The attributes of these elements have been read above, but their content is descriptive
        // and not drawn, so names in it do not keep an id alive.
        if (name == "metadata" || name == "title" || name == "desc")
            continue;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                queue.push_back(child);
    }
}

bool FlattenAncestorDeclares(const wxXmlNode* node, const wxString& name, const wxString& value)
{
    // The nearest declaration decides. If a prefix means u1 on the outer element and u2 on the one
    // between, an inner u1 is not redundant, although a more distant ancestor says the same.
    for (const wxXmlNode* p = node->GetParent(); p && p->GetType() == wxXML_ELEMENT_NODE; p = p->GetParent()) {
        wxString found;
        if (p->GetAttribute(name, &found))
            return found == value;
    }
    return false;
}

void FlattenCleanGroups(wxXmlNode* root)
{
    // Gathered over the whole tree before any group changes, since an id may be named by an
    // element that comes later.
    std::set<std::string> referenced;
    FlattenCollectReferences(root, referenced);
    std::vector<wxXmlNode*> groups;
    // Breadth first, so `groups` lists each group after the groups around it. The loop below
    // relies on that order.
    std::deque<wxXmlNode*> queue{root};
    while (!queue.empty()) {
        wxXmlNode* node = queue.front();
        queue.pop_front();
        if (node->GetName() == "g")
            groups.push_back(node);
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                queue.push_back(child);
    }
    // Read before anything is deleted, because the value may stand in a style attribute that the
    // loop removes.
    std::map<const wxXmlNode*, std::string> opacity;
    for (const wxXmlNode* group : groups)
        opacity[group] = sw::ReadResolvedPresentationValue(group, "opacity", "1");
    const auto& presentationNames = swsvg::PresentationPropertyNames();
    // Backwards, so inner groups come first. A group is then finished before its parent is
    // dissolved, and the namespace declarations of the groups around it are still in place when
    // FlattenAncestorDeclares looks for them.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        wxXmlNode* group = *it;
        // The names are gathered first, as deleting attributes while walking their linked list
        // would pull the current one from under the loop.
        std::vector<wxString> remove;
        for (const wxXmlAttribute* a = group->GetAttributes(); a; a = a->GetNext()) {
            const wxString name = a->GetName();
            const std::string utf8 = sw::ToUtf8(name);
            if (presentationNames.count(utf8) || utf8 == "style" || utf8 == "transform" || utf8 == "version")
                remove.push_back(name);
            else if ((utf8 == "xmlns" || utf8.rfind("xmlns:", 0) == 0) && FlattenAncestorDeclares(group, name, a->GetValue()))
                remove.push_back(name);
            else if (utf8 == "id" && !referenced.count(sw::ToUtf8(a->GetValue())))
                remove.push_back(name);
        }
        for (const wxString& name : remove)
            group->DeleteAttribute(name);
        // Written back as a plain attribute after the removal, which may have taken the authored
        // one. This also keeps the group alive below, since the opacity must apply to its children
        // together.
        if (opacity[group] != "1")
            group->AddAttribute("opacity", sw::FromUtf8(opacity[group]));
        wxXmlNode* parent = group->GetParent();
        // A group with an attribute left still means something, such as a referenced id or an
        // opacity. One without a parent cannot hand its children on.
        if (group->GetAttributes() || !parent)
            continue;
        // A title, desc or metadata belongs to the element around it. Dissolving the group would
        // attach it to the parent instead.
        bool described = false;
        for (const wxXmlNode* child = group->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE &&
                (child->GetName() == "title" || child->GetName() == "desc" || child->GetName() == "metadata"))
                described = true;
        if (described)
            continue;
        // Each child goes in front of the group, which keeps the painting order. RemoveChild
        // detaches a node without freeing it, and deleting a wxXmlNode frees its children, so the
        // group must be empty and unlinked before the delete.
        while (wxXmlNode* child = group->GetChildren()) {
            group->RemoveChild(child);
            parent->InsertChild(child, group);
        }
        parent->RemoveChild(group);
        delete group;
    }
}

// Declared ahead because FlattenOnce and FlattenRestart call each other.
FlattenState FlattenOnce(FlattenRun& run, std::string_view input, std::string& output, int restarts);

// A restarted run on rewritten text; its text becomes the output only when
// it does not refuse.
FlattenState FlattenRestart(FlattenRun& run, std::string_view original, const std::string& rewritten,
                            std::string& output, int restarts)
{
    // The first run counts as 0, so at most four restarts follow it.
    if (restarts >= kFlattenMaxRestarts)
        return FlattenRefuse(run, wxTRANSLATE("The standalone SVG projection cannot be parsed safely."));
    std::string restarted;
    const FlattenState state = FlattenOnce(run, rewritten, restarted, restarts + 1);
    if (state == FlattenState::unsupported)
        return state;
    output = std::move(restarted);
    // The inner run compared its result with the rewritten text, so its own changed or unchanged
    // says nothing about this run's input. The comparison is made anew.
    return output == original ? FlattenState::unchanged : FlattenState::changed;
}

FlattenState FlattenOnce(FlattenRun& run, std::string_view input, std::string& output, int restarts)
{
    // Holds the input from the start, so a refusal at any later point leaves it there.
    output.assign(input);
    // A restart is a run of its own, with budgets counted afresh.
    run.ancestry = 0;
    try {
        std::string materialized, message;
        if (!sw::MaterializePercentageLengths(input, materialized, message))
            return FlattenRefuse(run, message.empty()
                                          ? wxTRANSLATE("The sprite percentage lengths cannot be materialized safely.")
                                          : message);
        // The model is read only from text free of percentages. A rewritten text needs a new run,
        // as positions found in one text do not fit the other.
        if (materialized != input)
            return FlattenRestart(run, input, materialized, output, restarts);

        sw::PaintOperationModel model;
        bool parseFailure = false;
        if (!sw::ExtractPaintOperations(model, input, message, parseFailure, true))
            return FlattenRefuse(
                run, message.empty() ? wxTRANSLATE("The standalone SVG projection cannot be parsed safely.") : message);
        // Points into model.nestedViewports, so that vector must not change while the map is used.
        std::map<std::size_t, const sw::NestedViewport*> byRecord;
        for (const sw::NestedViewport& viewport : model.nestedViewports)
            byRecord[viewport.index] = &viewport;

        long long commands = 0;
        for (const wxlunasvg::SVGElement* element : model.renderedGeometry) {
            const wxlunasvg::Path& path = FlattenShapePath(element);
            if (path.isNull())
                continue;
            // Counted for the whole document before any shape is outlined or clipped, so that an
            // oversized icon costs little.
            const int count = sw::MeasurePaintPath(path).commands;
            commands += count;
            if (count > kFlattenShapeCommands || commands > kFlattenTotalCommands)
                return FlattenRefuse(run, wxTRANSLATE("Standalone export exceeds its total path command budget."));
        }
        // A null path draws nothing, but the element may have authored geometry that a mapped path
        // would lose, so the export is refused. A path element with blank data has nothing to lose
        // and passes.
        for (std::size_t i = 0; i < model.renderedGeometry.size(); ++i) {
            const swsvg::SourceElementRecord& record = model.records[model.geometryIndices[i]];
            if (!FlattenShapePath(model.renderedGeometry[i]).isNull())
                continue;
            if (record.name == "path" && FlattenIsBlank(FlattenAttribute(record.node, "d")))
                continue;
            return FlattenRefuse(
                run, wxTRANSLATE("Dormant SVG geometry cannot be flattened without losing its authored shape."));
        }

        // Outline pass.
        std::vector<sw::SourceEdit> outlines;
        std::string definitions;
        std::uint64_t counter = 1;
        long long outlineWork = 0;
        std::size_t outlineBytes = 0;
        for (std::size_t i = 0; i < model.renderedGeometry.size(); ++i) {
            const wxlunasvg::SVGElement* element = model.renderedGeometry[i];
            const std::size_t index = model.geometryIndices[i];
            const swsvg::SourceElementRecord& record = model.records[index];
            if (FlattenShapePath(element).isNull())
                continue;
            if (record.name == "path" && FlattenIsBlank(FlattenAttribute(record.node, "d")))
                continue;
            const std::vector<const sw::NestedViewport*> clips = FlattenClipsAbove(model, byRecord, index, run);
            const std::string stroke = sw::ReadInheritedPresentationValue(record.node, "stroke", "none");
            if (stroke == "none")
                continue;
            const double width = sw::ReadPaintNumber(record.node, "stroke-width", "1", true);
            if (width == 0)
                continue;
            const wxlunasvg::Transform m = sw::ElementRootTransform(element);
            double scale = 1;
            // Three cases need an outline: a dashed ellipse or circle stroke, a transform that
            // scales unevenly, and a stroke that may reach over a clip. The box is tested last and
            // only if there is a clip.
            const bool needs = sw::IsDashedStrokedEllipse(record) || !sw::UniformScaleOf(m, scale) ||
                               (!clips.empty() && !FlattenStrokeBoxInside(record, element, width, m, clips));
            if (!needs)
                continue;
            const auto& colours = model.resolvedColours[i];
            FlattenCheckOutlinePaints(record, colours.first, colours.second, stroke);
            const wxlunasvg::Path geometry = sw::QualifyDashedEllipse(record, element);
            outlineWork += FlattenWork(geometry);
            if (outlineWork > kFlattenOutlineWork)
                return FlattenRefuse(run, wxTRANSLATE("Standalone stroke outlining exceeds its total work budget."));
            const std::string outline = sw::ReadStrokeStyle(&geometry, record.node, width);
            if (outline.empty())
                continue;
            // A url stroke is painted through its gradient, so it goes through the same rewriting
            // as a fill. Other paints are kept as text.
            const std::string paint = stroke.rfind("url(", 0) == 0
                                          ? sw::RewriteCutoutGradients(model, stroke, element, definitions, counter, false)
                                          : stroke;
            std::string replacement = sw::ShapeToPathElement(record, input, outline, paint);
            outlineBytes += replacement.size();
            if (outlineBytes > kFlattenOutlineBytes)
                return FlattenRefuse(run, wxTRANSLATE("Standalone stroke outlines exceed the output byte budget."));
            // The edits refer to positions in `input` and are collected, not applied one by one,
            // because a replacement of another length would shift the positions after it.
            outlines.push_back({static_cast<std::size_t>(record.start), static_cast<std::size_t>(record.end),
                                std::move(replacement)});
        }
        // The first record is the root. An edit with equal start and end inserts without
        // replacing, here right behind the root's start tag.
        const auto rootTagEnd = static_cast<std::size_t>(model.records.front().startTagEnd);
        if (!outlines.empty()) {
            if (!definitions.empty())
                outlines.push_back({rootTagEnd, rootTagEnd, "<defs>" + definitions + "</defs>"});
            const std::string outlined = sw::ApplySourceEdits(input, std::move(outlines));
            // The outlines are now ordinary filled paths. The new run maps and clips them like
            // other shapes.
            return FlattenRestart(run, input, outlined, output, restarts);
        }

        // Geometry pass.
        std::vector<sw::SourceEdit> edits;
        std::size_t geometryBytes = 0;
        long long clipWork = 0;
        // Throws instead of returning a state, since a lambda cannot leave the function around it;
        // the catch block refuses in the same way.
        const auto count = [&](std::size_t bytes) {
            geometryBytes += bytes;
            if (geometryBytes > kFlattenGeometryBytes)
                FlattenFail(wxTRANSLATE("Standalone geometry exceeds the output byte budget."));
        };
        for (std::size_t i = 0; i < model.renderedGeometry.size(); ++i) {
            const swsvg::SourceElementRecord& record = model.records[model.geometryIndices[i]];
            std::string text = FlattenShapeText(model, i, definitions, counter, clipWork, run, byRecord);
            count(text.size());
            edits.push_back({static_cast<std::size_t>(record.start), static_cast<std::size_t>(record.end), std::move(text)});
        }
        // The shapes inside already carry the viewport's transform and clipping, so it can become
        // a group. Only its two tags are replaced, which keeps these edits apart from those of the
        // shapes between them.
        for (const sw::NestedViewport& viewport : model.nestedViewports) {
            const swsvg::SourceElementRecord& record = model.records[viewport.index];
            std::string tag = "<g";
            for (const wxXmlAttribute* a = record.node->GetAttributes(); a; a = a->GetNext())
                tag += sw::FormatPaintAttribute(sw::ToUtf8(a->GetName()), sw::ToUtf8(a->GetValue()));
            // A self-closing element ends where its start tag ends and has no closing tag to
            // replace.
            const bool empty = record.end == record.startTagEnd;
            tag += empty ? "/>" : ">";
            count(tag.size());
            edits.push_back({static_cast<std::size_t>(record.start), static_cast<std::size_t>(record.startTagEnd), tag});
            if (empty)
                continue;
            // The record ends just behind its own closing tag, so the last "</" before that point
            // opens it, even after nested elements. A match in front of the start tag's end would
            // belong to another element.
            const std::size_t close = record.end >= 2 ? input.rfind("</", record.end - 1) : std::string_view::npos;
            if (close == std::string_view::npos || close < record.startTagEnd)
                return FlattenRefuse(run, wxTRANSLATE("The viewport source range is invalid."));
            count(4);
            edits.push_back({close, static_cast<std::size_t>(record.end), "</g>"});
        }
        if (!definitions.empty()) {
            std::string defs = "<defs>" + definitions + "</defs>";
            count(defs.size());
            edits.push_back({rootTagEnd, rootTagEnd, std::move(defs)});
        }
        const std::string rewritten = sw::ApplySourceEdits(input, std::move(edits));

        wxXmlDocument document;
        {
            // Keeps wxWidgets from showing its own parser messages; the failure is reported as a
            // diagnostic instead.
            wxLogNull quiet;
            if (!swsvg::LoadXmlTreeInOnePass(rewritten, document, false) || !document.GetRoot())
                return FlattenRefuse(run, wxTRANSLATE("The flattened geometry could not be read safely."));
        }
        // Comes after the edits because groups can lose their transforms and paints only once the
        // shapes carry them.
        FlattenCleanGroups(document.GetRoot());
        std::string written;
        bool saved = false;
        {
            wxLogNull quiet;
            saved = swsvg::WriteXmlTreeAsUtf8(document, wxXML_NO_INDENTATION, written);
        }
        if (!saved)
            return FlattenRefuse(run, wxTRANSLATE("The flattened geometry could not be serialized safely."));
        // The written text is read again in full, so a result that the model itself could not
        // accept is refused before it reaches `output`.
        sw::PaintOperationModel check;
        std::string checkMessage;
        bool checkParse = false;
        if (!sw::ExtractPaintOperations(check, written, checkMessage, checkParse, false))
            return FlattenRefuse(
                run, ComposedText(sw::TextNote(SW_TEXT("The standalone result failed bounded validation: {reason}"))
                                      .Part("reason", ReasonNote(wxString::FromUTF8(checkMessage))))
                         .utf8_string());
        output = std::move(written);
        return output == input ? FlattenState::unchanged : FlattenState::changed;
    } catch (const std::exception& error) {
        // Catches what FlattenFail throws and also standard exceptions such as a failed
        // allocation. The input is restored before the refusal.
        output.assign(input);
        return FlattenRefuse(run, error.what());
    }
}

}  // namespace

sw::IconExplorerBatchItemState FlattenSpriteIconSvg(const wxString& path, std::string_view input, std::string& output,
                                                    std::vector<sw::IconExplorerBatchDiagnostic>& diagnostics)
{
    FlattenRun run{path, diagnostics};
    // The result is built in a string of its own and `output` is set last. `input` is therefore
    // still intact while the runs read it, even if it views the caller's output string.
    std::string result;
    const FlattenState state = FlattenOnce(run, input, result, 0);
    output = state == FlattenState::unsupported ? std::string(input) : std::move(result);
    return state;
}

}  // namespace swsprite
