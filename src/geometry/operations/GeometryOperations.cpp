/*
 * Turns one geometry action into a single matrix and writes it into the SVG as text.
 * ApplyGeometryOperation drives the work: PrepareGeometrySource vets the source and yields the
 * element records and the canvas, the loaded document is measured, the action becomes a matrix,
 * and BuildTransformWrapperEdits and ApplyTextEdits produce the new text. That text is parsed and
 * measured afresh before it replaces the output. Outcomes travel through the diagnostics vector
 * and the returned state, so a step that stops early leaves the output equal to the source.
 */
#include "geometry/operations/GeometryOperations.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "common/text/TextNote.h"
#include "geometry/operations/CanvasClipping.h"
#include "geometry/operations/GeometrySource.h"
#include "svg/model/LayoutState.h"
#include "svg/model/StructureElements.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

namespace {

// 2^-20: closer than this the artwork is already where centring puts it.
constexpr double kInPlaceTolerance = 9.5367431640625e-07;
constexpr double kDegreesToRadians = 0.017453292519943295;

// Quarter turns use exact 0 and 1 entries instead of sines and cosines, so no rounding enters the
// linear part. The translation keeps (cx, cy) in place: x' = cx + cy - y and y' = x + cy - cx.
// With the centre at (12, 12), the corner (24, 0) goes to (24, 24), which is clockwise because y
// points down.
GeometryTransform RotateRight(double cx, double cy) { return {0, 1, -1, 0, cx + cy, cy - cx}; }
GeometryTransform RotateLeft(double cx, double cy) { return {0, -1, 1, 0, cx - cy, cx + cy}; }
GeometryTransform Rotate180(double cx, double cy) { return {-1, 0, 0, -1, 2 * cx, 2 * cy}; }

// Hands back the state it was given, so a caller can record the diagnostic and return in one
// statement.
IconExplorerBatchItemState AddOutcome(std::vector<IconExplorerBatchDiagnostic>& diagnostics, const wxString& path,
                                      IconExplorerBatchDiagnosticCategory category, const char* code,
                                      const char* message, IconExplorerBatchItemState state)
{
    IconExplorerBatchDiagnostic diagnostic;
    diagnostic.category = category;
    diagnostic.code = code;
    diagnostic.message = message;
    diagnostic.path = path;
    diagnostics.push_back(std::move(diagnostic));
    return state;
}

// Measures a document from its root with identity transforms except
// `operation`.
bool MeasureDocument(const wxlunasvg::Document& document, const GeometryTransform& operation, PaintBounds& painted,
                     PaintBounds& geometry, std::string* message, bool* strokes)
{
    return MeasurePaintedBounds(document.rootElement(), wxlunasvg::InheritedStyleState(), GeometryTransform(), false,
                                painted, geometry, operation, 0, message, strokes);
}

}  // namespace

// Category, code and returned state all follow from parseFailure, so they cannot disagree.
IconExplorerBatchItemState AddGeometryDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                 const wxString& path, const std::string& message, bool parseFailure,
                                                 const TextNote& note)
{
    IconExplorerBatchDiagnostic diagnostic;
    diagnostic.category = parseFailure ? IconExplorerBatchDiagnosticCategory::parse_failure
                                       : IconExplorerBatchDiagnosticCategory::unsupported_svg;
    diagnostic.code = parseFailure ? "geometry_parse_failure" : "geometry_unsupported";
    diagnostic.message = message;
    diagnostic.note = note;
    diagnostic.path = path;
    diagnostics.push_back(std::move(diagnostic));
    return parseFailure ? IconExplorerBatchItemState::failed : IconExplorerBatchItemState::unsupported;
}

GeometryTransform CustomRotationMatrix(double degrees, double cx, double cy)
{
    // Folds the angle into -180 to 180: 350 becomes -10 and -270 becomes 90. The sign is kept, so
    // both ends of the range can occur and are tested below.
    double r = std::fmod(degrees, 360.0);
    if (r > 180)
        r -= 360;
    if (r < -180)
        r += 360;
    if (r == 0)
        return GeometryTransform();
    if (r == 90)
        return RotateRight(cx, cy);
    if (r == -90)
        return RotateLeft(cx, cy);
    if (r == 180 || r == -180)
        return Rotate180(cx, cy);
    // Splits off the nearest quarter turn, so that sine and cosine are taken of at most 45 degrees
    // either way. For 100, q is 1 and rho is 10 degrees; for -100, q is -1 and rho is -10 degrees.
    // The second modulo is needed because % keeps the sign in C++: q = -1 must select k = 3.
    const double q = std::round(r / 90);
    const int k = ((static_cast<int>(q) % 4) + 4) % 4;
    const double rho = (r - 90 * q) * kDegreesToRadians;
    const double s = std::sin(rho), c = std::cos(rho);
    double cosT = c, sinT = s;
    // Puts the quarter turns back by swapping and negating, from cos(t + 90) = -sin t and sin(t +
    // 90) = cos t. At 100 degrees cosT is -sin 10, about -0.174, and sinT is cos 10, about 0.985.
    if (k == 1) {
        cosT = -s;
        sinT = c;
    } else if (k == 2) {
        cosT = -c;
        sinT = -s;
    } else if (k == 3) {
        cosT = s;
        sinT = -c;
    }
    // Exact multiples of 90 have returned by now, so rho is 0 here when a tiny angle underflows in
    // the conversion to radians. ApplyGeometryOperation catches the exception and reports the file
    // as unsupported.
    if (rho == 0 || !std::isfinite(rho) || !std::isfinite(cosT) || !std::isfinite(sinT))
        throw std::runtime_error("Custom rotation is outside the renderer's numeric range");
    // The last two entries are the translation that maps (cx, cy) to itself.
    return {cosT, sinT, -sinT, cosT, cx - cosT * cx + sinT * cy, cy - sinT * cx - cosT * cy};
}

std::string FormatTransformMatrix(const GeometryTransform& m)
{
    return "matrix(" + FormatGeometryNumber(m.a) + " " + FormatGeometryNumber(m.b) + " " + FormatGeometryNumber(m.c) +
           " " + FormatGeometryNumber(m.d) + " " + FormatGeometryNumber(m.e) + " " + FormatGeometryNumber(m.f) + ")";
}

// Relies on records being in document order with the root at index 0. Root children rect, circle,
// defs, rect give two runs and four edits: one group around rect and circle, one around the last
// rect. Runs do not overlap and are closed in order, which gives the ascending offsets
// ApplyTextEdits needs. Edits come in open and close pairs, which the element count in
// ApplyGeometryOperation depends on.
std::vector<GeometryTextEdit> BuildTransformWrapperEdits(const std::vector<swsvg::SourceElementRecord>& records,
                                                         const GeometryTransform& m)
{
    const std::string open = "<g transform=\"" + FormatTransformMatrix(m) + "\">";
    std::vector<GeometryTextEdit> edits;
    bool running = false;
    std::size_t runStart = 0, runEnd = 0;
    auto closeRun = [&] {
        if (!running)
            return;
        edits.push_back({runStart, open});
        edits.push_back({runEnd, "</g>"});
        running = false;
    };
    for (std::size_t i = 1; i < records.size(); ++i) {
        const swsvg::SourceElementRecord& record = records[i];
        // Deeper elements move with the root child that holds them; wrapping them as well would
        // apply the matrix twice. Skipping them also keeps them from ending a run.
        if (record.parent != 0)
            continue;
        if (swsvg::IsGroupOrBasicShapeElementName(record.name)) {
            if (!running) {
                running = true;
                runStart = static_cast<std::size_t>(record.start);
            }
            // The end moves on with each further sibling, so text or comments between two members
            // of a run fall inside the group.
            runEnd = static_cast<std::size_t>(record.end);
        } else {
            closeRun();
        }
    }
    // A run that reaches the last root child has no later element to close it.
    closeRun();
    return edits;
}

// The edits must be sorted by offset and lie within the source. The length edit.offset - from is
// unsigned, so a backward step would wrap to a huge value and copy text twice. Inserting X at 1
// and Y at 3 into abcd gives aXbcYd.
std::string ApplyTextEdits(std::string_view source, const std::vector<GeometryTextEdit>& edits)
{
    std::size_t added = 0;
    for (const GeometryTextEdit& edit : edits)
        added += edit.text.size();
    std::string result;
    result.reserve(source.size() + added);
    std::size_t from = 0;
    for (const GeometryTextEdit& edit : edits) {
        result.append(source.substr(from, edit.offset - from));
        result.append(edit.text);
        from = edit.offset;
    }
    result.append(source.substr(from));
    return result;
}

// Appends to diagnostics without clearing it, so entries from earlier calls survive. The order of
// steps matters: the canvas must be known before the margin can be judged, and the source artwork
// must be measured before centre and fit can derive a matrix.
IconExplorerBatchItemState ApplyGeometryOperation(const IconExplorerBatchGeometryOptions& options, const wxString& path,
                                                  std::string_view source, std::string& output,
                                                  std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    using Category = IconExplorerBatchDiagnosticCategory;
    using State = IconExplorerBatchItemState;
    output.assign(source);
    if (!options.IsValid())
        return AddOutcome(diagnostics, path, Category::validation_failure, "geometry_invalid_options",
                          SW_TEXT("Invalid geometry operation, margin or custom angle."), State::failed);
    const auto action = static_cast<GeometryAction>(options.action);
    try {
        PreparedGeometrySource prepared;
        std::string message;
        const GeometryRefusal refusal = PrepareGeometrySource(source, prepared, message);
        if (refusal != GeometryRefusal::None)
            return AddGeometryDiagnostic(diagnostics, path, message, refusal == GeometryRefusal::ParseFailure,
                                         prepared.note);
        const CanvasRect canvas = prepared.canvas;
        if (!IsCanvasSizeUsable(canvas))
            return AddGeometryDiagnostic(diagnostics, path, SW_TEXT("Canvas dimensions are empty or out of range."),
                                         false);
        if (!IsCanvasExtentUsable(canvas))
            return AddGeometryDiagnostic(
                diagnostics, path,
                SW_TEXT("The canvas extent cannot be represented at this origin in the renderer's numeric range."),
                false);
        // On a 24 by 24 canvas a margin of 11 leaves a 2 by 2 interior, while 12 leaves nothing
        // and is refused. Written as a negated test, the condition also refuses a NaN margin.
        if (action == GeometryAction::fit && !(options.margin < canvas.width / 2 && options.margin < canvas.height / 2))
            return AddOutcome(diagnostics, path, Category::validation_failure, "geometry_invalid_margin",
                              SW_TEXT("The margin must leave positive interior width and height."), State::failed);

        // prepared.text views either the caller's source or prepared.working, so neither may
        // change while the text is in use.
        prepared.document = wxlunasvg::Document::loadFromData(prepared.text.data(), prepared.text.size());
        if (!prepared.document)
            return AddGeometryDiagnostic(diagnostics, path, SW_TEXT("The SVG renderer could not load this document."),
                                         true);
        // The painted bounds drive centre, fit and the clipping report; the geometry bounds feed
        // the canvas mapping check. If measuring fails with walk still empty, the general range
        // message is used.
        PaintBounds input, inputGeometry;
        std::string walk;
        bool inputStrokes = false;
        if (!MeasureDocument(*prepared.document, GeometryTransform(), input, inputGeometry, &walk, &inputStrokes))
            return AddGeometryDiagnostic(
                diagnostics, path,
                walk.empty() ? SW_TEXT("Artwork exceeds the renderer's finite numeric range.") : walk, false);
        if (!CheckCanvasMapping(*prepared.document, inputGeometry))
            return AddGeometryDiagnostic(diagnostics, path,
                                         SW_TEXT("Canvas mapping exceeds the renderer's finite numeric range."), false);
        // Must precede the width, height and midpoint arithmetic below, which needs valid bounds.
        if (!input.valid)
            return AddOutcome(diagnostics, path, Category::information, "geometry_no_painted_artwork",
                              SW_TEXT("No supported painted artwork was found; the source is unchanged."),
                              State::unchanged);

        // Artwork that stays where it is may still reach past the canvas, so clipping is reported
        // here too, with the same bounds as before and after.
        auto unchanged = [&] {
            ReportCanvasClipping(canvas, input, input, inputStrokes, path, diagnostics, std::nullopt, 1.0);
            return State::unchanged;
        };
        const double cx = canvas.x + canvas.width / 2, cy = canvas.y + canvas.height / 2;
        const double pw = input.maxX - input.minX, ph = input.maxY - input.minY;
        GeometryTransform m;
        switch (action) {
        case GeometryAction::center:
        case GeometryAction::fit: {
            double s = 1;
            if (action == GeometryAction::fit) {
                // A flat extent puts no limit on the scale, so HUGE_VAL lets the other axis decide
                // and avoids a division by zero. Artwork of 10 by 5 on a 24 by 24 canvas with
                // margin 2 gives sx = 2 and sy = 4, so s = 2. A single point has no size to fit
                // and is just centred.
                const double sx = pw > 0 ? (canvas.width - 2 * options.margin) / pw : HUGE_VAL;
                const double sy = ph > 0 ? (canvas.height - 2 * options.margin) / ph : HUGE_VAL;
                s = (pw == 0 && ph == 0) ? 1 : std::min(sx, sy);
            }
            // The offset tolerance grows with the canvas: at width 24 it is about 0.000023 units.
            // Below width 1 it stays at the value for 1. For centre, s is 1 and the position alone
            // decides.
            if (std::fabs(s - 1) <= kInPlaceTolerance &&
                std::fabs(cx - (input.minX + pw / 2)) <= std::max(1.0, canvas.width) * kInPlaceTolerance &&
                std::fabs(cy - (input.minY + ph / 2)) <= std::max(1.0, canvas.height) * kInPlaceTolerance)
                return unchanged();
            // A positive double can still become 0 as a float, which would collapse the artwork.
            if (!(s > 0) || static_cast<float>(s) == 0.f)
                return AddGeometryDiagnostic(diagnostics, path,
                                             SW_TEXT("The fit scale is outside the renderer's numeric range."), false);
            // Scales and moves the artwork's midpoint onto the canvas centre. With x from 2 to 12,
            // s = 2 and cx = 12, the translation is 12 - 7 * 2 = -2, so the artwork spans 2 to 22.
            m = {s, 0, 0, s, cx - (pw / 2 + input.minX) * s, cy - (ph / 2 + input.minY) * s};
            break;
        }
        case GeometryAction::rotate_left:
            m = RotateLeft(cx, cy);
            break;
        case GeometryAction::rotate_right:
            m = RotateRight(cx, cy);
            break;
        case GeometryAction::rotate_180:
            m = Rotate180(cx, cy);
            break;
        case GeometryAction::flip_horizontal:
            // Mirrors about the vertical line through the centre, x' = 2 * cx - x: with cx = 12, x
            // = 3 goes to 21.
            m = {-1, 0, 0, 1, 2 * cx, 0};
            break;
        case GeometryAction::flip_vertical:
            m = {1, 0, 0, -1, 0, 2 * cy};
            break;
        case GeometryAction::rotate_custom:
            // Whole turns such as 720 or -360 would give the identity matrix and groups that move
            // nothing.
            if (std::fmod(options.angleDegrees, 360.0) == 0)
                return unchanged();
            m = CustomRotationMatrix(options.angleDegrees, cx, cy);
            break;
        }
        if (!IsRendererSafeMatrix(m))
            return AddGeometryDiagnostic(
                diagnostics, path, SW_TEXT("The resulting transform exceeds the renderer's numeric range."), false);
        // Tries the matrix on the document already loaded, so artwork that leaves the range is
        // refused before new text is built.
        PaintBounds moved, movedGeometry;
        if (!MeasureDocument(*prepared.document, m, moved, movedGeometry, nullptr, nullptr) || !moved.valid)
            return AddGeometryDiagnostic(
                diagnostics, path, SW_TEXT("Transformed artwork exceeds the renderer's finite numeric range."), false);
        const std::vector<GeometryTextEdit> edits = BuildTransformWrapperEdits(prepared.records, m);
        if (edits.empty())
            return AddGeometryDiagnostic(diagnostics, path, SW_TEXT("No transformable root artwork was found."), false);
        // The groups add bytes and elements: a source at the limits gives a
        // result that no loader of this system would open again. The edits
        // only insert, so the result's size is known before it is written.
        std::size_t added = 0;
        for (const GeometryTextEdit& edit : edits)
            added += edit.text.size();
        if (source.size() + added > kMaxGeometrySourceBytes)
            return AddGeometryDiagnostic(diagnostics, path,
                                         SW_TEXT("The transformed SVG exceeds the 16 MiB geometry limit."), false);
        // Two edits make one added group: 19,999 elements and two runs come to 20,001 and are
        // refused.
        if (prepared.records.size() + edits.size() / 2 > kMaxGeometryElements)
            return AddGeometryDiagnostic(
                diagnostics, path, SW_TEXT("The transformed SVG exceeds the 20,000-element geometry limit."), false);
        std::string result = ApplyTextEdits(source, edits);

        // Left empty unless the check must change the text: the result is
        // then read as it stands, not copied.
        std::string working;
        std::vector<swsvg::SourceElementRecord> records;
        std::string ignored;
        // The new text passes through the same prolog check as the source did.
        if (!swsvg::CheckXmlPrologForImport(result, working, records, ignored))
            return AddGeometryDiagnostic(diagnostics, path, SW_TEXT("Could not validate the transformed SVG."), false);
        const std::unique_ptr<wxlunasvg::Document> written =
            wxlunasvg::Document::loadFromData(working.empty() ? result : working);
        // Measures with no extra operation, because the matrix is now part of the text. This tests
        // the numbers as formatted, not the values held in m.
        PaintBounds outputBounds, outputGeometry;
        bool outputStrokes = false;
        if (!written ||
            !MeasureDocument(*written, GeometryTransform(), outputBounds, outputGeometry, nullptr, &outputStrokes) ||
            !outputBounds.valid || !CheckCanvasMapping(*written, outputGeometry))
            return AddGeometryDiagnostic(
                diagnostics, path, SW_TEXT("The resulting SVG exceeds the renderer's finite numeric range."), false);
        ReportCanvasClipping(canvas, input, outputBounds, inputStrokes || outputStrokes, path, diagnostics,
                             std::nullopt, 1.0);
        // The output is replaced last, once the written text has loaded and been measured.
        output = std::move(result);
        return State::changed;
    } catch (const std::exception&) {
        // Restores the copy of the source whatever step threw, including CustomRotationMatrix.
        output.assign(source);
        return AddGeometryDiagnostic(diagnostics, path, SW_TEXT("SVG geometry could not be measured safely."), false);
    }
}

}  // namespace sw
