/*
 * Measures how far painted bounds reach past each side of a canvas, before and after an operation,
 * and turns an overrun of the result into one warning. Overrun yields the side values for both
 * states in output units with a shared tolerance, so ReportCanvasClipping can compare them side by
 * side. The same values go into the sentence, as text from FormatGeometryNumber, and into the
 * structured report.
 */
#include "geometry/operations/CanvasClipping.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/text/TextNote.h"

namespace sw {

namespace {

// 2^-20 of the canvas's largest extent or coordinate.
constexpr double kToleranceFactor = 9.5367431640625e-07;

IconExplorerBatchClippingSides Overrun(const PaintBounds& bounds, const CanvasRect& r, double scale, double tolerance)
{
    IconExplorerBatchClippingSides sides;
    if (!bounds.valid)
        return sides;
    // Scaling comes before this test, so the tolerance is in output units. An overrun of 0.5 at
    // scale 2 counts as 1. Anything within the tolerance, inside the canvas or NaN becomes exactly
    // 0.
    auto keep = [tolerance](double value) { return value > tolerance ? value : 0.0; };
    sides.left = keep((r.x - bounds.minX) * scale);
    sides.top = keep((r.y - bounds.minY) * scale);
    sides.right = keep((bounds.maxX - (r.x + r.width)) * scale);
    sides.bottom = keep((bounds.maxY - (r.y + r.height)) * scale);
    return sides;
}

}  // namespace

std::string FormatGeometryNumber(double value)
{
    if (value == 0)
        return "0";
    char buffer[64];
    // At 17 significant digits the text with sign and exponent stays far below 64 characters, so
    // the conversion cannot run out of room.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

void ReportCanvasClipping(const CanvasRect& canvas, const PaintBounds& input, const PaintBounds& output, bool strokes,
                          const wxString& path, std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                          const std::optional<CanvasRect>& inputCanvas, double scale)
{
    // Coordinates count as well as sizes, since rounding error grows with distance from the
    // origin. A canvas of 32 by 32 at the origin gives about 0.00003.
    const double tolerance =
        kToleranceFactor * std::max({canvas.width, canvas.height, std::fabs(canvas.x), std::fabs(canvas.y),
                                     std::fabs(canvas.x + canvas.width), std::fabs(canvas.y + canvas.height)});
    const IconExplorerBatchClippingSides before = Overrun(input, inputCanvas.value_or(canvas), scale, tolerance);
    const IconExplorerBatchClippingSides after = Overrun(output, canvas, 1.0, tolerance);

    const double beforeSides[4] = {before.left, before.top, before.right, before.bottom};
    const double afterSides[4] = {after.left, after.top, after.right, after.bottom};
    static const char* const kNames[4] = {"left", "top", "right", "bottom"};
    bool inputOutside = false, introduced = false, worsened = false;
    std::string list;
    for (int i = 0; i < 4; ++i) {
        // Noted before the skip below, so an input overrun counts even on a side where the output
        // fits.
        if (beforeSides[i] > 0)
            inputOutside = true;
        if (!(afterSides[i] > 0))
            continue;
        if (!list.empty())
            list += ", ";
        list += kNames[i];
        list += '=';
        list += FormatGeometryNumber(afterSides[i]);
        // The exact comparison holds because Overrun returns a plain 0 for a side within
        // tolerance. An existing overrun is worsened only by growth beyond the tolerance, and
        // different sides can set both flags.
        if (beforeSides[i] == 0)
            introduced = true;
        else if (beforeSides[i] > 0 && afterSides[i] - beforeSides[i] > tolerance)
            worsened = true;
    }
    if (list.empty())
        return;

    TextNote note = TextNote(inputCanvas ? SW_TEXT("Painted artwork extends beyond the requested canvas (SVG units): "
                                                   "{sides}.")
                                         : SW_TEXT("Painted artwork extends beyond the unchanged canvas (SVG units): "
                                                   "{sides}."))
                        .Value("sides", list);
    // Each further sentence follows after a blank, translated on its own.
    const auto follow = [&note](bool applies, const char* sentence) {
        // The text so far becomes the first part of a new note, so the calls below fix the order
        // of the sentences.
        if (applies)
            note = TextNote("{before} {after}").Part("before", note).Part("after", TextNote(sentence));
    };
    follow(inputOutside, SW_TEXT("The input already extends outside the canvas."));
    follow(introduced, SW_TEXT("The operation introduces overrun on at least one side."));
    follow(worsened, SW_TEXT("The operation increases an existing side overrun."));
    follow(strokes, SW_TEXT("Stroke bounds are conservative and may overestimate visible clipping."));

    IconExplorerBatchDiagnostic diagnostic;
    diagnostic.category = IconExplorerBatchDiagnosticCategory::review_warning;
    diagnostic.code = "geometry_canvas_clipping";
    // The English text has to be made before the note is moved away.
    diagnostic.message = EnglishNote(note);
    diagnostic.note = std::move(note);
    diagnostic.path = path;
    diagnostic.phase = "transform";
    diagnostic.cause = "painted_bounds_outside_canvas";
    diagnostic.clipping = IconExplorerBatchClippingReport{before, after, tolerance, strokes, introduced, worsened};
    diagnostics.push_back(std::move(diagnostic));
}

}  // namespace sw
