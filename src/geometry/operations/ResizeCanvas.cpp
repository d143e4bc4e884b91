/*
 * Refits one SVG icon to a new canvas by editing its text, with the renderer's element model used
 * to check the artwork before and after the edit. ResizeSvgCanvas prepares and loads the source,
 * measures it, derives one scale-and-shift transform, writes that in as wrapper edits plus a
 * rebuilt root start tag, then loads and measures the result again before handing it out. The
 * element records hold offsets into the source, so edits are built against that text and must be
 * applied in a fixed order. Refusals after the option check go through AddResizeDiagnostic, whose
 * return value becomes the item's state.
 */
#include "geometry/operations/ResizeCanvas.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "common/text/TextNote.h"
#include "common/text/XmlText.h"
#include "geometry/operations/CanvasClipping.h"
#include "geometry/operations/GeometryOperations.h"
#include "geometry/operations/GeometrySource.h"
#include "svg/model/Element.h"
#include "svg/model/LayoutState.h"
#include "svg/model/StructureElements.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;

constexpr float kMinResize = 8.f;
constexpr float kMaxResize = 1024.f;

// Comparing with the floor lets 24 pass and refuses 24.5. Both limits are themselves allowed, and
// NaN and infinity fail the first test.
bool IsWholeSize(float value)
{
    return std::isfinite(value) && value >= kMinResize && value <= kMaxResize && value == std::floor(value);
}

// One replacement inside the copied start tag. The offset counts from the tag's own "<", not from
// the start of the source, and a length of 0 inserts.
struct TagEdit {
    std::size_t offset;
    std::size_t length;
    std::string text;
};

}  // namespace

// The returned state is chosen by the same flag as the category and code, so a caller can return
// this call directly and the diagnostic and the item state agree.
IconExplorerBatchItemState AddResizeDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               const wxString& path, const std::string& message, bool parseFailure,
                                               const TextNote& note)
{
    IconExplorerBatchDiagnostic diagnostic;
    diagnostic.category = parseFailure ? IconExplorerBatchDiagnosticCategory::parse_failure
                                       : IconExplorerBatchDiagnosticCategory::unsupported_svg;
    diagnostic.code = parseFailure ? "resize_parse_failure" : "resize_unsupported";
    diagnostic.message = message;
    diagnostic.note = note;
    diagnostic.path = path;
    diagnostics.push_back(std::move(diagnostic));
    return parseFailure ? IconExplorerBatchItemState::failed : IconExplorerBatchItemState::unsupported;
}

// Works in two passes: the scan only records edits while it holds positions in the tag, and the
// tag is changed once the scan is over. Other attributes keep their text, order and spacing.
std::string RewriteRootSize(std::string_view source, const swsvg::SourceElementRecord& root, double width,
                            double height)
{
    std::string tag(
        source.substr(static_cast<std::size_t>(root.start), static_cast<std::size_t>(root.startTagEnd - root.start)));
    const std::string widthText = FormatGeometryNumber(width);
    const std::string heightText = FormatGeometryNumber(height);
    const std::string viewBoxText = "0 0 " + widthText + " " + heightText;

    std::vector<TagEdit> edits;
    bool hasWidth = false, hasHeight = false, hasViewBox = false;
    // Skips "<" and the element name, so the length of the record's name must equal that of the
    // name written in the tag.
    std::size_t i = 1 + root.name.size();
    for (;;) {
        while (i < tag.size() && IsXmlSpace(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] == '/' || tag[i] == '>')
            break;
        const std::size_t nameStart = i;
        while (i < tag.size() && !IsXmlSpace(tag[i]) && tag[i] != '=')
            ++i;
        const std::string_view name = std::string_view(tag).substr(nameStart, i - nameStart);
        while (i < tag.size() && IsXmlSpace(tag[i]))
            ++i;
        // An attribute without "=" cannot be stepped over by this scan. ResizeSvgCanvas turns this
        // exception, and the two below, into a diagnostic.
        if (i >= tag.size() || tag[i] != '=')
            throw std::runtime_error("Invalid root attribute");
        ++i;
        while (i < tag.size() && IsXmlSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            throw std::runtime_error("Invalid root attribute quote");
        const char quote = tag[i];
        const std::size_t valueStart = i + 1;
        // Only the quote that opened the value can close it, so a ">", a "/" or the other kind of
        // quote inside a value does not end the scan early.
        const std::size_t valueEnd = tag.find(quote, valueStart);
        if (valueEnd == std::string::npos)
            throw std::runtime_error("Unterminated root attribute");
        if (name == "width") {
            hasWidth = true;
            edits.push_back({valueStart, valueEnd - valueStart, widthText});
        } else if (name == "height") {
            hasHeight = true;
            edits.push_back({valueStart, valueEnd - valueStart, heightText});
        } else if (name == "viewBox") {
            hasViewBox = true;
            edits.push_back({valueStart, valueEnd - valueStart, viewBoxText});
        }
        i = valueEnd + 1;
    }
    std::string added;
    if (!hasWidth)
        added += " width=\"" + widthText + "\"";
    if (!hasHeight)
        added += " height=\"" + heightText + "\"";
    if (!hasViewBox)
        added += " viewBox=\"" + viewBoxText + "\"";
    if (!added.empty()) {
        // Finds the place before the closing ">" or, in a self-closed tag, before the "/". For
        // <svg/> the size is 6, so close goes from 5 to 4 and the new attributes follow the name.
        std::size_t close = tag.size() - 1;
        if (tag.size() >= 2 && tag[tag.size() - 2] == '/')
            --close;
        edits.push_back({close, 0, added});
    }
    // Edits run from the back of the tag to the front, because a replacement of another length
    // moves everything after it. Changing 8 to 1024 shifts later offsets by 3 and leaves the
    // earlier ones valid.
    std::sort(edits.begin(), edits.end(), [](const TagEdit& a, const TagEdit& b) { return a.offset > b.offset; });
    for (const TagEdit& edit : edits)
        tag.replace(edit.offset, edit.length, edit.text);
    return tag;
}

bool HasNoViewportPercentage(const wxlunasvg::SVGElement* gradient, PropertyID attribute, std::string_view fallback,
                             GradientKind kind)
{
    const std::string value = GradientAttributeValue(gradient, attribute, fallback, kind);
    if (value.empty() || value.find('%') == std::string::npos)
        return true;
    double number = 0;
    // Zero percent is zero on a canvas of any size, so "0%" passes while "50%" does not. Text that
    // holds a percent sign but cannot be parsed counts as dependent on the viewport.
    return swsvg::ParseSvgNumber(value, number, false, true) && number == 0;
}

// Visits a parent before its children and stops at the first dependent gradient. A gradient is
// judged whether or not a shape refers to it.
bool CheckViewportRelativeGradients(const wxlunasvg::SVGElement* element, bool canvasSizeChanges)
{
    if (!canvasSizeChanges)
        return true;
    const ElementID kind = element->id();
    // The units are looked up along the href chain too, so userSpaceOnUse may be inherited. With
    // objectBoundingBox, percentages refer to the box of the painted shape, which scales with the
    // artwork, so they need no check.
    if ((kind == ElementID::LinearGradient || kind == ElementID::RadialGradient) &&
        GradientAttributeValue(element, PropertyID::GradientUnits, "objectBoundingBox", GradientKind::Any) ==
            "userSpaceOnUse") {
        if (kind == ElementID::LinearGradient) {
            const GradientKind linear = GradientKind::Linear;
            // The fallbacks stand in for absent attributes. A userSpaceOnUse linear gradient with
            // no x2 along its chain therefore counts as 100% and is refused, although its text
            // shows no percentage.
            if (!HasNoViewportPercentage(element, PropertyID::X1, "0%", linear) ||
                !HasNoViewportPercentage(element, PropertyID::Y1, "0%", linear) ||
                !HasNoViewportPercentage(element, PropertyID::X2, "100%", linear) ||
                !HasNoViewportPercentage(element, PropertyID::Y2, "0%", linear))
                return false;
        } else {
            const GradientKind radial = GradientKind::Radial;
            if (!HasNoViewportPercentage(element, PropertyID::Cx, "50%", radial) ||
                !HasNoViewportPercentage(element, PropertyID::Cy, "50%", radial) ||
                !HasNoViewportPercentage(element, PropertyID::R, "50%", radial))
                return false;
            // An absent focal point follows the centre, so the centre's value is its fallback.
            // With cx at 12 and no fx, fx is judged as 12 and passes; an fx of 30% is refused.
            const std::string cx = GradientAttributeValue(element, PropertyID::Cx, "50%", radial);
            const std::string cy = GradientAttributeValue(element, PropertyID::Cy, "50%", radial);
            if (!HasNoViewportPercentage(element, PropertyID::Fx, cx, radial) ||
                !HasNoViewportPercentage(element, PropertyID::Fy, cy, radial))
                return false;
        }
    }
    // The isElement test must come before the cast, which is valid only for elements; other nodes
    // are passed over.
    for (wxlunasvg::SVGNode* child : element->children())
        if (child->isElement() &&
            !CheckViewportRelativeGradients(static_cast<const wxlunasvg::SVGElement*>(child), canvasSizeChanges))
            return false;
    return true;
}

// Checks on the source come before any text is edited, and checks on the result come before the
// output is replaced. A custom rewriter must return the whole start tag, brackets included, since
// its text takes the place of the old one.
IconExplorerBatchItemState ResizeSvgCanvas(const IconExplorerBatchResizeOptions& options, const wxString& path,
                                           std::string_view source, std::string& output,
                                           std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                           RootSizeRewriter rewriter)
{
    output.assign(source);
    // Options are judged before the source is parsed and have their own category and code, so a
    // bad request can be told from a bad icon.
    if (!IsWholeSize(options.width) || !IsWholeSize(options.height) || !options.preserveAspectRatio ||
        !options.centered) {
        IconExplorerBatchDiagnostic diagnostic;
        diagnostic.category = IconExplorerBatchDiagnosticCategory::validation_failure;
        diagnostic.code = "resize_invalid_options";
        diagnostic.message = SW_TEXT("Resize requires integer dimensions 8..1024 and proportional centered scaling.");
        diagnostic.path = path;
        diagnostics.push_back(std::move(diagnostic));
        return IconExplorerBatchItemState::failed;
    }
    // Whole floats up to 1024 convert to double exactly, so the equality tests against W and H
    // below carry no rounding from the options.
    const double W = options.width, H = options.height;
    // Every refusal is a diagnostic: a start tag the rewriter cannot read, an
    // exhausted resource or a gradient length met while measuring ends here,
    // with the source left in the output.
    try {
        PreparedGeometrySource prepared;
        std::string message;
        const GeometryRefusal refusal = PrepareGeometrySource(source, prepared, message);
        if (refusal != GeometryRefusal::None)
            return AddResizeDiagnostic(diagnostics, path, message, refusal == GeometryRefusal::ParseFailure,
                                       prepared.note);
        const CanvasRect canvas = prepared.canvas;
        if (!IsCanvasSizeUsable(canvas) || !IsCanvasExtentUsable(canvas))
            return AddResizeDiagnostic(diagnostics, path,
                                       SW_TEXT("Canvas dimensions are empty or outside the renderer's numeric range."),
                                       false);
        prepared.document = wxlunasvg::Document::loadFromData(prepared.text.data(), prepared.text.size());
        if (!prepared.document)
            return AddResizeDiagnostic(diagnostics, path, SW_TEXT("The SVG renderer could not load this document."),
                                       true);
        // Owned by the document inside `prepared`, which must stay alive for as long as the root
        // is used.
        const wxlunasvg::SVGRootElement* root = prepared.document->rootElement();

        PaintBounds input, inputGeometry;
        std::string walk;
        bool inputStrokes = false;
        // The walk message is filled only by a stroke-transform refusal; after other failures it
        // stays empty and the general range text is used. The mapping check takes the geometry
        // box, so shapes that paint nothing count too.
        if (!MeasurePaintedBounds(root, wxlunasvg::InheritedStyleState(), GeometryTransform(), false, input,
                                  inputGeometry, GeometryTransform(), 0, &walk, &inputStrokes) ||
            !CheckCanvasMapping(*prepared.document, inputGeometry))
            return AddResizeDiagnostic(
                diagnostics, path,
                walk.empty() ? SW_TEXT("Artwork or its viewport exceeds the renderer's finite numeric range.") : walk,
                false);

        // Both the canvas and the size the renderer reports must match; if only one does, the file
        // is still rewritten. The canvas origin is not compared, so a canvas of the right size
        // starting at (4, 4) stays there.
        if (canvas.width == W && canvas.height == H && root->intrinsicWidth() == W && root->intrinsicHeight() == H) {
            ReportCanvasClipping(canvas, input, input, inputStrokes, path, diagnostics, std::nullopt, 1.0);
            return IconExplorerBatchItemState::unchanged;
        }
        // When only the intrinsic size differs, the flag is false and the check passes at once.
        if (!CheckViewportRelativeGradients(root, canvas.width != W || canvas.height != H))
            return AddResizeDiagnostic(diagnostics, path,
                                       SW_TEXT("Viewport-relative userSpaceOnUse gradient coordinates cannot be "
                                               "preserved when resizing this canvas. Use explicit numeric gradient "
                                               "coordinates first."),
                                       false);

        // The smaller ratio wins, so the whole old canvas fits. For a 24 by 12 canvas at (10, 0)
        // and a 48 by 48 request, the ratios are 4 and 2, s is 2, and the shifts are -20 and 12: x
        // runs from 0 to 48 and y from 12 to 36. The canvas size check above keeps the divisors
        // from being zero.
        const double s = H / canvas.height < W / canvas.width ? H / canvas.height : W / canvas.width;
        const GeometryTransform fit{
            s, 0, 0, s, (W - s * canvas.width) * 0.5 - s * canvas.x, (H - s * canvas.height) * 0.5 - s * canvas.y};
        // Written as !(s > 0) so that NaN is refused as well. The float test catches a scale such
        // as 1e-50, which is positive in double precision but zero in the renderer's single
        // precision.
        if (!IsRendererSafeMatrix(fit) || !(s > 0) || static_cast<float>(s) == 0.f)
            return AddResizeDiagnostic(diagnostics, path,
                                       SW_TEXT("The requested resize exceeds the renderer's numeric range."), false);
        PaintBounds fitted, fittedGeometry;
        // Tries the fit on the model before any text is written. Only the answer matters here; the
        // two boxes are not read afterwards.
        if (!MeasurePaintedBounds(root, wxlunasvg::InheritedStyleState(), GeometryTransform(), false, fitted,
                                  fittedGeometry, fit, 0, nullptr, nullptr))
            return AddResizeDiagnostic(diagnostics, path,
                                       SW_TEXT("Resized artwork exceeds the renderer's finite numeric range."), false);

        const std::vector<GeometryTextEdit> edits = BuildTransformWrapperEdits(prepared.records, fit);
        const swsvg::SourceElementRecord& rootRecord = prepared.records.front();
        // The rewriter gets the untouched source, because the record's offsets refer to that text.
        const std::string rootTag = rewriter(source, rootRecord, W, H);
        const auto rootStart = static_cast<std::size_t>(rootRecord.start);
        const auto rootLength = static_cast<std::size_t>(rootRecord.startTagEnd - rootRecord.start);

        // The groups and the new size add bytes and elements: a source at the
        // limits gives a result that no loader of this system would open. The
        // edits only insert, so the size is known before the result is written.
        std::size_t size = source.size() - rootLength + rootTag.size();
        for (const GeometryTextEdit& edit : edits)
            size += edit.text.size();
        if (size > kMaxGeometrySourceBytes)
            return AddResizeDiagnostic(diagnostics, path, SW_TEXT("The resized SVG exceeds the 16 MiB geometry limit."),
                                       false);
        // The edits come in pairs, an opening and a closing tag for each group, so half their
        // number is the number of added elements.
        if (prepared.records.size() + edits.size() / 2 > kMaxGeometryElements)
            return AddResizeDiagnostic(diagnostics, path,
                                       SW_TEXT("The resized SVG exceeds the 20,000-element geometry limit."), false);
        std::string result = ApplyTextEdits(source, edits);
        // The wrapper edits lie after the root's start tag, so its offset and length still hold in
        // the edited text. Replacing the tag first would move the places the edits point to.
        result.replace(rootStart, rootLength, rootTag);
        // Left empty unless the check must change the text: the result is
        // then read as it stands, not copied.
        std::string working;
        std::vector<swsvg::SourceElementRecord> records;
        std::string ignored;
        if (!swsvg::CheckXmlPrologForImport(result, working, records, ignored))
            return AddResizeDiagnostic(diagnostics, path, SW_TEXT("Could not validate the resized SVG."), false);
        // The adjusted text serves only this load; the output below is still `result` as edited.
        const std::unique_ptr<wxlunasvg::Document> written =
            wxlunasvg::Document::loadFromData(working.empty() ? result : working);
        PaintBounds output2, outputGeometry;
        bool outputStrokes = false;
        // The null test must stay first, since the later conditions use the document. The file is
        // read back, so the size and range are confirmed on the text itself and not just on the
        // computed fit.
        if (!written || written->rootElement()->intrinsicWidth() != W ||
            written->rootElement()->intrinsicHeight() != H ||
            !MeasurePaintedBounds(written->rootElement(), wxlunasvg::InheritedStyleState(), GeometryTransform(), false,
                                  output2, outputGeometry, GeometryTransform(), 0, nullptr, &outputStrokes) ||
            !CheckCanvasMapping(*written, outputGeometry))
            return AddResizeDiagnostic(diagnostics, path,
                                       SW_TEXT("The resized SVG exceeds the renderer's finite numeric range."), false);
        // The first box is in old canvas units and the second in new ones, so the old canvas and
        // the scale are passed along to relate them.
        ReportCanvasClipping(CanvasRect{0, 0, W, H}, input, output2, inputStrokes || outputStrokes, path, diagnostics,
                             canvas, s);
        output = std::move(result);
        return IconExplorerBatchItemState::changed;
    } catch (const std::exception&) {
        // Exceptions give unsupported, not failed, and diagnostics appended before the throw stay
        // in the list.
        output.assign(source);
        return AddResizeDiagnostic(diagnostics, path, SW_TEXT("SVG geometry could not be measured safely."), false);
    }
}

}  // namespace sw
