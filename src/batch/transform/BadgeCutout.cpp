/*
 * Cuts the filled silhouette of an overlay SVG, grown by a clearance, out of the shapes of a base
 * SVG and returns the edited source text. ApplyBadgeCutout drives the work: it outlines strokes in
 * both texts, unites the overlay's shapes in root user space, subtracts them from each filled base
 * element and writes the remainder back in that element's own coordinates. The helpers report
 * trouble by throwing, and ApplyBadgeCutout turns the exception into a diagnostic and hands back
 * the base text. Size limits are checked between the stages, so that one stage's result is bounded
 * before the next one works on it.
 */
#include "batch/transform/BadgeCutout.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <wx/xml/xml.h>

#include "batch/transform/CutoutGradients.h"
#include "batch/transform/OutlineKernel.h"
#include "batch/transform/PaintOperationModel.h"
#include "batch/transform/PaintOperations.h"
#include "batch/transform/PaintSource.h"
#include "batch/transform/StrokeOutline.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/operations/PaintBounds.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

namespace {

using CutoutState = IconExplorerBatchItemState;

constexpr const char* kCutoutWorkBudget = SW_TEXT("Cutout exceeds the bounded intersection work budget.");
constexpr const char* kCutoutTransformRange = SW_TEXT("Cutout transform is outside the finite numeric range.");

// The message becomes the diagnostic's text when ApplyBadgeCutout catches the exception, so it
// must read well to a user.
[[noreturn]] void FailCutout(const char* message) { throw std::runtime_error(message); }

// The attributes that describe a shape's geometry. BuildCutElementText leaves them out, since the
// new path carries its whole outline in d and a leftover x or width would mean nothing on it.
const std::set<std::string, std::less<>>& CutGeometryAttributeNames()
{
    static const std::set<std::string, std::less<>> names{"d",  "points", "x", "y",  "x1", "y1", "x2", "y2",
                                                          "width", "height", "cx", "cy", "r", "rx", "ry"};
    return names;
}

// Every crossing a sweep finds becomes a point of its result unless it
// meets another at the same place, so a sweep may stop once it has found
// several times more crossings than a result may hold points: a graph that
// crosses itself a million times is then refused at once, not after the
// whole sweep, while crossings that merge keep some room.
constexpr long long kMaxCutoutSweepCrossings = 4LL * kMaxCutoutShapeSize;

livarot::Shape& BoundedCutoutSweep(livarot::Shape& shape)
{
    // The limit has to be on the shape before its sweep starts. Returning the same shape lets a
    // caller set the limit and start the sweep in one expression.
    shape.crossingLimit = kMaxCutoutSweepCrossings;
    return shape;
}

// A sweep's answer, with giving up at the crossing bound raised as the
// work-budget refusal.
int CutoutSweepAnswer(int code)
{
    // Other codes pass through, and callers treat a nonzero one as the failure of their own step
    // with their own message.
    if (code == livarot::kSweepOverBudget)
        FailCutout(kCutoutWorkBudget);
    return code;
}

// An element takes part in the silhouette or the cut when it paints a
// visible fill with a path of its own; lines have no area to fill.
bool TakesPartInCutout(const wxlunasvg::SVGElement* element, const swsvg::SourceElementRecord& record)
{
    const wxXmlNode* node = record.node;
    if (IsElementUnpainted(node))
        return false;
    if (!IsPaintVisible(element, wxlunasvg::PropertyID::Fill, ReadPaintNumber(node, "fill-opacity", "1", true)))
        return false;
    // The cast is unchecked, so the element must be a geometry element; ApplyBadgeCutout takes its
    // elements from the model's renderedGeometry.
    if (static_cast<const wxlunasvg::SVGGeometryElement*>(element)->path().isNull())
        return false;
    return record.name != "line";
}

const wxlunasvg::Path& CutoutElementPath(const wxlunasvg::SVGElement* element)
{
    return static_cast<const wxlunasvg::SVGGeometryElement*>(element)->path();
}

bool ExtractCutoutModel(PaintOperationModel& model, std::string_view text, std::string& message)
{
    // The flag is dropped: text that does not parse and text that is not supported both come back
    // as false with a message.
    bool parseFailure = false;
    return ExtractPaintOperations(model, text, message, parseFailure, false);
}

}  // namespace

// Returns the unsupported state, so that a caller can record the reason and leave in one
// statement.
IconExplorerBatchItemState AddCutoutDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               const wxString& basePath, std::string message)
{
    IconExplorerBatchDiagnostic d;
    d.category = IconExplorerBatchDiagnosticCategory::unsupported_svg;
    d.code = "overlay_cutout_unsupported";
    d.message = std::move(message);
    d.path = basePath;
    diagnostics.push_back(std::move(d));
    return CutoutState::unsupported;
}

IconExplorerBatchItemState AddCutoutDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               const wxString& basePath, const TextNote& note)
{
    // The overload above appends the entry with the English text, so back() on the next line is
    // that same entry and the note joins its message.
    AddCutoutDiagnostic(diagnostics, basePath, EnglishNote(note));
    diagnostics.back().note = note;
    return CutoutState::unsupported;
}

// Tells whether a circle or ellipse has a stroke wider than zero with a dash pattern. Stroke,
// width and dashes may each come from an ancestor.
bool IsDashedStrokedEllipse(const swsvg::SourceElementRecord& record)
{
    if (record.name != "circle" && record.name != "ellipse")
        return false;
    const wxXmlNode* node = record.node;
    if (ReadInheritedPresentationValue(node, "stroke", "none") == "none")
        return false;
    double width = 0;
    // A width that cannot be read raises an error here; answering false would pass the ellipse off
    // as undashed.
    if (!swsvg::ParseSvgNumber(ReadInheritedPresentationValue(node, "stroke-width", "1"), width, true, true))
        FailCutout(SW_TEXT("An SVG paint number cannot be represented safely."));
    // Written as a negated comparison so that a width that is not a number is turned away along
    // with zero.
    if (!(width > 0))
        return false;
    return ReadInheritedPresentationValue(node, "stroke-dasharray", "none") != "none";
}

// Returns the element's path, with a dashed ellipse rebuilt to begin at its rightmost point.
// Dashes are laid out from the start of a path, so another starting point would shift the whole
// pattern. A dashed ellipse must consist of one move, four cubic curves and a close; anything else
// throws, while an undashed shape is returned as it is.
wxlunasvg::Path QualifyDashedEllipse(const swsvg::SourceElementRecord& record, const wxlunasvg::SVGElement* element)
{
    // Asked before the test for a null path, so an unreadable stroke width throws even when there
    // is no path.
    const bool dashed = IsDashedStrokedEllipse(record);
    const wxlunasvg::Path& own = CutoutElementPath(element);
    if (own.isNull())
        return {};
    if (!dashed)
        return own;
    constexpr const char* kTopology = SW_TEXT("A dashed ellipse has an unqualified primitive path topology.");
    wxlunasvg::Point move;
    wxlunasvg::Point cubics[4][3];
    int cubicCount = 0;
    bool moved = false, closed = false;
    for (wxlunasvg::PathIterator it(own); !it.isDone(); it.next()) {
        wxlunasvg::Point p[3];
        const wxlunasvg::SegmentKind kind = it.currentSegment(p);
        // The close must be the last segment; a second contour after it is refused.
        if (closed)
            FailCutout(kTopology);
        switch (kind) {
        case wxlunasvg::SegmentKind::MoveTo:
            if (moved)
                FailCutout(kTopology);
            moved = true;
            move = p[0];
            break;
        case wxlunasvg::SegmentKind::LineTo: FailCutout(kTopology);
        case wxlunasvg::SegmentKind::CubicTo:
            // The count is tested before the write below, because cubics has room for four curves
            // only.
            if (!moved || cubicCount == 4)
                FailCutout(kTopology);
            for (int k = 0; k < 3; ++k)
                cubics[cubicCount][k] = p[k];
            ++cubicCount;
            break;
        case wxlunasvg::SegmentKind::Close:
            if (!moved || cubicCount != 4)
                FailCutout(kTopology);
            closed = true;
            break;
        }
    }
    if (!closed)
        FailCutout(SW_TEXT("A dashed ellipse has no qualified four-quarter geometry."));
    // The quarter that begins at the rightmost point goes first. An element
    // model that starts ellipses at the top gets its second quarter first;
    // one that already starts at the rightmost point keeps its order.
    const auto startOf = [&](int k) { return k == 0 ? move : cubics[k - 1][2]; };
    // For a circle of radius 10 around the origin that starts at the top and runs clockwise, the
    // quarters start at x = 0, 10, 0 and -10. Quarter 1 wins, and the order written is 1, 2, 3, 0.
    // The strict comparison keeps the earlier quarter on a tie.
    int first = 0;
    for (int k = 1; k < 4; ++k)
        if (startOf(k).x > startOf(first).x)
            first = k;
    wxlunasvg::Path out;
    out.moveTo(startOf(first).x, startOf(first).y);
    for (int n = 0; n < 4; ++n) {
        const int k = (first + n) % 4;
        out.cubicTo(cubics[k][0].x, cubics[k][0].y, cubics[k][1].x, cubics[k][1].y, cubics[k][2].x, cubics[k][2].y);
    }
    out.close();
    return out;
}

// Maps a path through an affine matrix by mapping its points, which is exact for curves too, since
// the image of a cubic curve is the cubic curve of the mapped control points. A null path gives an
// empty one, and a coordinate that leaves the finite range throws.
wxlunasvg::Path TransformCutoutPath(const wxlunasvg::Path& path, const wxlunasvg::Transform& m)
{
    if (path.isNull())
        return {};
    const auto map = [&](const wxlunasvg::Point& p) {
        const wxlunasvg::Point q = m.transformPoint(p);
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            FailCutout(kCutoutTransformRange);
        return q;
    };
    wxlunasvg::Path out;
    bool any = false;
    for (wxlunasvg::PathIterator it(path); !it.isDone(); it.next()) {
        wxlunasvg::Point p[3];
        switch (it.currentSegment(p)) {
        case wxlunasvg::SegmentKind::MoveTo: {
            const auto q = map(p[0]);
            out.moveTo(q.x, q.y);
            any = true;
            break;
        }
        case wxlunasvg::SegmentKind::LineTo: {
            const auto q = map(p[0]);
            out.lineTo(q.x, q.y);
            any = true;
            break;
        }
        case wxlunasvg::SegmentKind::CubicTo: {
            const auto q0 = map(p[0]), q1 = map(p[1]), q2 = map(p[2]);
            out.cubicTo(q0.x, q0.y, q1.x, q1.y, q2.x, q2.y);
            any = true;
            break;
        }
        case wxlunasvg::SegmentKind::Close:
            // A close that comes before any other segment has no contour to end and is dropped.
            if (any)
                out.close();
            break;
        }
    }
    return out;
}

// Undoes TransformCutoutPath for the same matrix. The inverse is worked out in double and narrowed
// to float only for the finished coordinates, which keeps rounding small. With a = d = 2, b = c =
// 0, e = 10 and f = 0 the determinant is 4, ia is 0.5 and ie is -5, so root x = 30 goes back to
// 10, and 2 * 10 + 10 is 30 again.
wxlunasvg::Path InverseTransformCutoutPath(const wxlunasvg::Path& path, const wxlunasvg::Transform& m)
{
    const double a = m.a, b = m.b, c = m.c, d = m.d, e = m.e, f = m.f;
    const double det = a * d - b * c;
    // The model refuses singular transforms on the way in; a matrix that is
    // singular all the same cannot carry the cut back into the element.
    if (!std::isfinite(det) || det == 0)
        FailCutout(kCutoutTransformRange);
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double ie = (c * f - d * e) / det, iff = (b * e - a * f) / det;
    // A determinant can be nonzero and still so small that the divisions overflow, so the six
    // results are tested as well.
    for (const double v : {ia, ib, ic, id, ie, iff})
        if (!std::isfinite(v))
            FailCutout(kCutoutTransformRange);
    const auto map = [&](const wxlunasvg::Point& p) {
        const auto x = static_cast<float>(ia * p.x + ic * p.y + ie);
        const auto y = static_cast<float>(ib * p.x + id * p.y + iff);
        if (!std::isfinite(x) || !std::isfinite(y))
            FailCutout(kCutoutTransformRange);
        return wxlunasvg::Point(x, y);
    };
    wxlunasvg::Path out;
    for (wxlunasvg::PathIterator it(path); !it.isDone(); it.next()) {
        wxlunasvg::Point p[3];
        switch (it.currentSegment(p)) {
        case wxlunasvg::SegmentKind::MoveTo: {
            const auto q = map(p[0]);
            out.moveTo(q.x, q.y);
            break;
        }
        case wxlunasvg::SegmentKind::LineTo: {
            const auto q = map(p[0]);
            out.lineTo(q.x, q.y);
            break;
        }
        case wxlunasvg::SegmentKind::CubicTo: {
            const auto q0 = map(p[0]), q1 = map(p[1]), q2 = map(p[2]);
            out.cubicTo(q0.x, q0.y, q1.x, q1.y, q2.x, q2.y);
            break;
        }
        case wxlunasvg::SegmentKind::Close: out.close(); break;
        }
    }
    return out;
}

// Points and edges are limited separately, and a shape exactly at the limit passes. It is called
// on a sweep's result before that result is used as input for another step.
void CheckCutoutIntersectionBudget(const livarot::Shape& shape)
{
    if (shape.PointCount() > kMaxCutoutShapeSize || shape.EdgeCount() > kMaxCutoutShapeSize)
        FailCutout(kCutoutWorkBudget);
}

// Resolves one path into a filled shape under the node's fill rule; the subtraction itself happens
// in ApplyBadgeCutout. The shape's edges are tagged with sourcePath, and the flattened path that
// is returned is what those tags refer to, so it must stay alive until the shape has been
// converted back into curves.
std::unique_ptr<livarot::Path> IntersectCutout(const wxlunasvg::Path& path, const wxXmlNode* node,
                                               livarot::Shape& shape, int sourcePath)
{
    // The path is measured first, because flattening a huge or very long path would already cost
    // the work that the limits are there to prevent. The negated comparison on the largest
    // coordinate also refuses a value that is not a number.
    const PaintPathStatistics stats = MeasurePaintPath(path);
    if (stats.commands > kMaxCutoutPathCommands || stats.cubics > kMaxCutoutPathCubics ||
        !IsRendererFinite(stats.controlPolygonLength) || stats.controlPolygonLength > kMaxCutoutRange ||
        !(stats.largestCoordinate <= kMaxCutoutRange))
        FailCutout(SW_TEXT("Cutout exceeds the bounded numeric/geometry range."));
    std::unique_ptr<livarot::Path> flattened = BuildOutlinePath(path);
    // The expected subdivision is checked before flattening and the real number of points after
    // it.
    CheckRoundSubdivisionBudget(*flattened, kCutoutTolerance);
    flattened->Flatten(kCutoutTolerance);
    if (flattened->points.size() > kMaxCutoutFlattenedPoints)
        FailCutout(SW_TEXT("Cutout exceeds the bounded subdivision work budget."));
    livarot::Shape graph;
    flattened->FillShape(&graph, sourcePath, false, true, false);
    // Any rule other than evenodd, including an unknown word, is taken as nonzero.
    const int rule = ReadInheritedPresentationValue(node, "fill-rule", "nonzero") == "evenodd" ? livarot::kFillEvenOdd
                                                                                              : livarot::kFillNonZero;
    if (CutoutSweepAnswer(BoundedCutoutSweep(shape).BuildFromGraph(&graph, rule)) != 0)
        FailCutout(SW_TEXT("Cutout fill topology could not be resolved."));
    CheckCutoutIntersectionBudget(shape);
    return flattened;
}

// Writes a livarot path as SVG path data and reads the text back before trusting it to a document.
// An empty path gives an empty string without an error, which callers read as no geometry left.
std::string CutoutPathToSvg(const livarot::Path& path)
{
    if (path.commands.size() > kMaxCutoutTextCommands)
        FailCutout(SW_TEXT("Cutout exceeds the command limit."));
    std::ostringstream stream = livarot::InitPathTextStream();
    stream.precision(12);
    path.WriteSvgData(stream);
    std::string text = stream.str();
    if (!text.empty()) {
        swgfx::Path check;
        if (!swsvg::AreNumberTokensRepresentable(text) ||
            !swgfx::parsePathData(check, text, swgfx::PathParseFailure::AddNothing))
            FailCutout(SW_TEXT("Cutout produced invalid geometry."));
    }
    return text;
}

// Builds the text that replaces one base element. With path data it becomes a path; without, a g
// element that paints nothing itself but keeps the other attributes, such as an id or a transform,
// and the child content, so references to the element still find it.
std::string BuildCutElementText(const swsvg::SourceElementRecord& record, std::string_view source,
                                std::string_view pathData, std::string_view fill)
{
    static const std::set<std::string, std::less<>> paint{"style", "fill", "fill-rule", "stroke"};
    const bool drawn = !pathData.empty();
    const wxXmlNode* node = record.node;
    std::string out = drawn ? "<path" : "<g";
    std::string style;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = sw::ToUtf8(a->GetName());
        if (name == "style")
            style = sw::ToUtf8(a->GetValue());
        if (CutGeometryAttributeNames().contains(name) || paint.contains(name))
            continue;
        out += FormatPaintAttribute(name, sw::ToUtf8(a->GetValue()));
    }
    std::map<std::string, std::string> declarations;
    swsvg::ParsePresentationStyle(style, declarations);
    // Style declarations win over presentation attributes, so a fill left in the style would
    // override the new fill attribute written below.
    for (const char* name : {"fill", "fill-rule", "stroke"})
        declarations.erase(name);
    if (!declarations.empty()) {
        std::string kept;
        for (const auto& [name, value] : declarations)
            kept += name + ":" + value + ";";
        out += FormatPaintAttribute("style", kept);
    }
    // The sweep has already resolved the element's own fill rule, so nonzero is right for the new
    // outline. The explicit stroke none keeps a stroke set on an ancestor from being drawn along
    // the cut edge.
    if (drawn)
        out += FormatPaintAttribute("d", pathData) + FormatPaintAttribute("fill", fill) +
               FormatPaintAttribute("fill-rule", "nonzero") + FormatPaintAttribute("stroke", "none");
    // Both offsets are equal when the element is a single self-closing tag, which has no content
    // to carry over.
    if (record.end == record.startTagEnd)
        return out + "/>";
    out += ">";
    const std::string_view element = source.substr(record.startTagEnd, record.end - record.startTagEnd);
    // The last end tag in the range is the element's own, since those of its children come
    // earlier: in <title>A</title></rect> the search stops at </rect>. The name of the new end tag
    // must match the one opened above.
    const std::size_t close = element.rfind("</");
    out += element.substr(0, close == std::string_view::npos ? element.size() : close);
    return out + (drawn ? "</path>" : "</g>");
}

// Returns changed with the cut document in out, unchanged when the result equals the base, or a
// refusal with a diagnostic. The overlay is expected in the base's root coordinates, as no
// placement is applied here.
IconExplorerBatchItemState ApplyBadgeCutout(const wxString& basePath, std::string_view base, std::string_view overlay,
                                            double clearance, std::string& out,
                                            std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    // The output starts as the base and is replaced only after the result has passed its check, so
    // each early return leaves the base text in it.
    out.assign(base);
    // The finite test is needed on its own, because a value that is not a number would pass both
    // comparisons.
    if (!std::isfinite(clearance) || clearance < 0 || clearance > kMaxCutoutClearance)
        return AddCutoutDiagnostic(diagnostics, basePath, SW_TEXT("Cutout clearance is outside the supported numeric range."));
    try {
        // The steps below look at fills only. Turning strokes into filled outlines first lets a
        // stroked line in the overlay cut, and one in the base be cut. Problems in the overlay are
        // reported under the base's path as well.
        const IconExplorerBatchOutlineOptions outline;
        std::string outlinedBase, outlinedOverlay;
        CutoutState state = ApplyPaintOperation(&outline, nullptr, basePath, base, outlinedBase, diagnostics);
        if (state == CutoutState::unsupported || state == CutoutState::failed)
            return state;
        state = ApplyPaintOperation(&outline, nullptr, basePath, overlay, outlinedOverlay, diagnostics);
        if (state == CutoutState::unsupported || state == CutoutState::failed)
            return state;

        PaintOperationModel baseModel, overlayModel;
        std::string message;
        if (!ExtractCutoutModel(baseModel, outlinedBase, message) || !ExtractCutoutModel(overlayModel, outlinedOverlay, message))
            return AddCutoutDiagnostic(diagnostics, basePath, message);

        // The badge's silhouette in root user space, one union per shape so
        // that its size is bounded after every step.
        livarot::Shape silhouette;
        bool haveSilhouette = false;
        for (std::size_t i = 0; i < overlayModel.renderedGeometry.size(); ++i) {
            const wxlunasvg::SVGElement* element = overlayModel.renderedGeometry[i];
            // geometryIndices runs parallel to renderedGeometry and leads from the drawn element
            // to its source record, which holds the attributes and text offsets.
            const swsvg::SourceElementRecord& record = overlayModel.records[overlayModel.geometryIndices[i]];
            if (!TakesPartInCutout(element, record))
                continue;
            // Elements can sit under different transforms, so they are brought into one coordinate
            // space before they are combined.
            const wxlunasvg::Path mapped = TransformCutoutPath(CutoutElementPath(element), ElementRootTransform(element));
            livarot::Shape shape;
            IntersectCutout(mapped, record.node, shape, 0);
            // A shape without edges encloses no area and is skipped.
            if (shape.EdgeCount() == 0)
                continue;
            // The first shape is copied because there is nothing yet to unite it with. Later
            // unions go into a fresh shape, since the silhouette is itself an operand.
            if (!haveSilhouette) {
                silhouette.CopyGraph(&shape);
                haveSilhouette = true;
                continue;
            }
            livarot::Shape united;
            if (CutoutSweepAnswer(BoundedCutoutSweep(united).Boolean(&silhouette, &shape, livarot::kBoolUnion)) != 0)
                return AddCutoutDiagnostic(diagnostics, basePath, SW_TEXT("Overlay silhouette union failed."));
            CheckCutoutIntersectionBudget(united);
            silhouette.CopyGraph(&united);
        }
        if (!haveSilhouette)
            return AddCutoutDiagnostic(diagnostics, basePath, SW_TEXT("The overlay has no filled geometry for a badge cutout."));

        livarot::Shape grown, mask;
        if (clearance > 0) {
            // Growing an outline can make its contours overlap or fold over, so a second sweep
            // with the positive fill rule merges them into a plain area. A clearance of 2 turns a
            // square 10 units wide into one 14 units wide with rounded corners.
            if (grown.Offset(&silhouette, clearance, livarot::kJoinRound, 4) != 0 ||
                CutoutSweepAnswer(BoundedCutoutSweep(mask).BuildFromGraph(&grown, livarot::kFillPositive)) != 0)
                return AddCutoutDiagnostic(diagnostics, basePath, SW_TEXT("Overlay clearance offset failed."));
            CheckCutoutIntersectionBudget(mask);
        } else {
            mask.CopyGraph(&silhouette);
        }

        // The mask goes through text and back into a path so that IntersectCutout can treat it
        // like an element, with the same limits and a flattened source of its own.
        livarot::Path maskContours;
        mask.ConvertToPath(&maskContours);
        const std::string maskText = CutoutPathToSvg(maskContours);
        wxlunasvg::Path maskPath;
        if (maskText.empty() || !maskPath.parse(maskText.data(), maskText.size()) || maskPath.isEmpty())
            return AddCutoutDiagnostic(diagnostics, basePath, SW_TEXT("Overlay clearance mask is empty or invalid."));
        // This node only hands the fill rule to IntersectCutout. It has no parent to inherit
        // another value from.
        wxXmlNode maskNode(wxXML_ELEMENT_NODE, "path");
        maskNode.AddAttribute("fill-rule", "nonzero");
        livarot::Shape maskShape;
        // The tag 1 tells the mask's edges from those of a base element, tagged 0. maskSource is
        // used in every pass of the loop below and must outlive it.
        std::unique_ptr<livarot::Path> maskSource = IntersectCutout(maskPath, &maskNode, maskShape, 1);

        // The offsets refer to outlinedBase, so the edits are collected and applied together;
        // applying one at once would move the positions of those after it.
        std::vector<SourceEdit> cuts;
        // The definitions and the counter are shared by all elements, and the collected
        // definitions are inserted once after the loop.
        std::string definitions;
        std::uint64_t counter = 1;
        for (std::size_t i = 0; i < baseModel.renderedGeometry.size(); ++i) {
            const wxlunasvg::SVGElement* element = baseModel.renderedGeometry[i];
            const swsvg::SourceElementRecord& record = baseModel.records[baseModel.geometryIndices[i]];
            if (!TakesPartInCutout(element, record))
                continue;
            const wxlunasvg::Transform m = ElementRootTransform(element);
            const wxlunasvg::Path mapped = TransformCutoutPath(CutoutElementPath(element), m);
            livarot::Shape shape;
            std::unique_ptr<livarot::Path> source = IntersectCutout(mapped, record.node, shape, 0);
            // An element without area gets no edit and keeps its source text.
            if (shape.EdgeCount() == 0)
                continue;
            livarot::Shape cut;
            // The operand order matters: the element comes first and the mask is taken away from
            // it.
            if (CutoutSweepAnswer(BoundedCutoutSweep(cut).Boolean(&shape, &maskShape, livarot::kBoolDifference)) != 0)
                return AddCutoutDiagnostic(diagnostics, basePath, SW_TEXT("Base/overlay vector subtraction failed."));
            CheckCutoutIntersectionBudget(cut);
            livarot::Path rebuilt;
            // The position in this array must match the sourcePath tag given to IntersectCutout: 0
            // for the element, 1 for the mask.
            livarot::Path* sources[] = {source.get(), maskSource.get()};
            cut.ConvertToPathNested(&rebuilt, 2, sources, false);
            const std::string cutText = CutoutPathToSvg(rebuilt);

            std::string pathData;
            // Empty text means that the badge covers the whole element. pathData then stays empty,
            // and the element is replaced by a group.
            if (!cutText.empty()) {
                wxlunasvg::Path parsed;
                if (!parsed.parse(cutText.data(), cutText.size()))
                    return AddCutoutDiagnostic(diagnostics, basePath, SW_TEXT("Cutout geometry could not be parsed."));
                // The replacement keeps its transform attribute and its ancestors, so the geometry
                // has to return to local coordinates or it would be transformed twice.
                const wxlunasvg::Path local = InverseTransformCutoutPath(parsed, m);
                pathData = ParsePaintPath(&local);
            }
            std::string fill;
            // Cutting can shrink the bounding box that a gradient in objectBoundingBox units is
            // measured against, so the fill is passed through RewriteCutoutGradients and not
            // copied. Black is the fill SVG uses when none is given.
            if (!pathData.empty())
                fill = RewriteCutoutGradients(baseModel, ReadInheritedPresentationValue(record.node, "fill", "black"),
                                              element, definitions, counter, false);
            // The edit is added even when the mask does not touch the element, so a filled element
            // with an area comes out as a path or a group in either case.
            cuts.push_back({static_cast<std::size_t>(record.start), static_cast<std::size_t>(record.end),
                            BuildCutElementText(record, outlinedBase, pathData, fill)});
        }
        if (!definitions.empty()) {
            // Equal start and end offsets make this an insertion, placed directly after the first
            // record's start tag.
            const auto at = static_cast<std::size_t>(baseModel.records.front().startTagEnd);
            cuts.push_back({at, at, "<defs>" + definitions + "</defs>"});
        }
        std::string result = ApplySourceEdits(outlinedBase, std::move(cuts));

        // The finished text must pass the same extraction as the inputs before it may replace the
        // output.
        PaintOperationModel check;
        std::string checkMessage;
        if (!ExtractCutoutModel(check, result, checkMessage))
            return AddCutoutDiagnostic(
                diagnostics, basePath,
                TextNote(SW_TEXT("Generated cutout SVG validation failed: {reason}")).Part("reason", TextNote(checkMessage)));
        // Compared with the original base, not the outlined one, so a document altered only by
        // stroke outlining still counts as changed. The comparison has to come before the move,
        // which empties result.
        const bool same = result == base;
        out = std::move(result);
        return same ? CutoutState::unchanged : CutoutState::changed;
    } catch (const std::exception& error) {
        // Diagnostics added before the exception stay in the list, and this one follows them.
        out.assign(base);
        return AddCutoutDiagnostic(diagnostics, basePath, error.what());
    }
}

}  // namespace sw
