/*
 * Rewrites the painted shapes of one SVG, either turning strokes into filled outlines or replacing
 * paints with generated gradients, and reports the outcome as diagnostics and an item state. The
 * source is first extracted into a model; a loop over the rendered shapes then only gathers
 * byte-range edits and, for gradients, shared definitions. The edits are applied together at the
 * end, and the result must pass the same extraction again before it reaches the caller. Any
 * refusal or exception on the way leaves the output equal to the input, so a file is converted as
 * a whole or not at all.
 */
#include "batch/transform/PaintOperations.h"

#include <cstdint>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include <wx/xml/xml.h>

#include "batch/transform/OutlineKernel.h"
#include "batch/transform/PaintOperationModel.h"
#include "batch/transform/PaintSource.h"
#include "batch/transform/StrokeOutline.h"
#include "common/paint/AutoGradient.h"
#include "common/paint/ColorText.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "geometry/operations/PaintBounds.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

namespace {

using Category = IconExplorerBatchDiagnosticCategory;
using State = IconExplorerBatchItemState;

// A failure that ends the run with its own diagnostic already chosen.
struct PaintFailure {
    Category category;
    std::string code;
    std::string message;
};

// Collects the diagnostics of one file and turns failures into the state to return. It keeps
// references to the path and the diagnostics list, so it must not outlive either of them.
class Run {
public:
    Run(std::string prefix, const wxString& path, std::vector<IconExplorerBatchDiagnostic>& diagnostics)
        : m_prefix(std::move(prefix)), m_path(path), m_diagnostics(diagnostics)
    {
    }

    void Add(Category category, std::string code, std::string message, TextNote note = {})
    {
        IconExplorerBatchDiagnostic d;
        d.category = category;
        d.code = std::move(code);
        d.message = std::move(message);
        d.path = m_path;
        d.note = std::move(note);
        m_diagnostics.push_back(std::move(d));
    }

    // Both outcomes stop the run, but only malformed input counts as failed; a well-formed source
    // that cannot be handled is unsupported. An empty message is replaced by a general one,
    // because extraction may refuse without giving a text.
    State ReportPaintFailure(const std::string& message, bool parseFailure, TextNote note = {})
    {
        if (parseFailure) {
            Add(Category::parse_failure, m_prefix + "parse_failure",
                message.empty() ? SW_TEXT("Invalid SVG/XML document.") : message, std::move(note));
            return State::failed;
        }
        Add(Category::unsupported_svg, m_prefix + "unsupported",
            message.empty() ? SW_TEXT("Unsupported SVG paint semantics.") : message, std::move(note));
        return State::unsupported;
    }

    // `text` holds a {count} field.
    // `note` counts with the plural lookup (TextNote::PluralCount).
    void ReportPaintCount(int count, const char* suffix, TextNote note)
    {
        // Zero counts leave no diagnostic, so callers can report every counter without testing it
        // first.
        if (count == 0)
            return;
        // Built in its own statement because the note is moved in the next call, and the
        // evaluation order of arguments would not guarantee that the text is read first.
        std::string message = EnglishNote(note);
        Add(Category::information, m_prefix + suffix, std::move(message), std::move(note));
    }

    PaintFailure Unsupported(std::string message) const
    {
        return {Category::unsupported_svg, m_prefix + "unsupported", std::move(message)};
    }

private:
    std::string m_prefix;
    const wxString& m_path;
    std::vector<IconExplorerBatchDiagnostic>& m_diagnostics;
};

// Packs alpha into the top byte, then red, green and blue, the layout of the model's resolved
// colours, so the two can be compared as integers. Red at alpha 0.5 gives round(127.5) = 128,
// hence 0x80FF0000.
std::uint32_t PackArgb(const sw::Colour& c, double alpha)
{
    const auto a = static_cast<std::uint32_t>(std::round(alpha * 255.0));
    return (a << 24) | (static_cast<std::uint32_t>(c.Red()) << 16) | (static_cast<std::uint32_t>(c.Green()) << 8) |
           c.Blue();
}

// Writes #RRGGBB with two digits per channel, high half first, so a channel of 10 becomes "0A" and
// keeps its leading zero. Alpha is not part of the text; gradient stops carry it separately as
// stop-opacity.
std::string HexColour(const sw::Colour& c)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const unsigned char v : {c.Red(), c.Green(), c.Blue()}) {
        text += digits[v >> 4];
        text += digits[v & 15];
    }
    return text;
}

bool OptionsValid(const IconExplorerBatchAutoGradientOptions& o)
{
    // The casts to unsigned let one upper bound reject negative values too: an angle of -1 becomes
    // 4294967295 and fails the test against 359. A replacement colour other than 0 is accepted
    // only together with the switch that makes use of it.
    return static_cast<std::uint32_t>(o.target) <= 2 && static_cast<std::uint32_t>(o.type) <= 1 &&
           static_cast<std::uint32_t>(o.angle) <= 359 && static_cast<std::uint32_t>(o.force) >= 1 &&
           static_cast<std::uint32_t>(o.force) <= 50 && o.currentColor <= 0xFFFFFF &&
           (o.convertCurrentColor || o.currentColor == 0);
}

}  // namespace

// Reduces a gradient to one representative colour: the stop nearest the middle if it is close
// enough, otherwise the average of all stops. A gradient without stops takes them from the one it
// references. Returns false for a missing id, an unreadable stop, a reference that is not local or
// a cycle; the outputs are written only on success.
bool LocalGradientBaseColor(const PaintOperationModel& model, const std::string& id, sw::Colour& colour,
                            double& opacity)
{
    // Ids already followed. Without them, two stopless gradients that reference each other would
    // keep this loop running forever.
    std::set<std::string> visited;
    std::string current = id;
    for (;;) {
        visited.insert(current);
        const auto found = model.gradientsById.find(current);
        if (found == model.gradientsById.end())
            return false;
        const wxXmlNode* gradient = found->second;
        struct Stop {
            double offset;
            sw::Colour colour;
            double alpha;
        };
        std::vector<Stop> stops;
        double previous = 0;
        for (const wxXmlNode* child = gradient->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "stop")
                continue;
            std::string text = ReadResolvedPresentationValue(child, "stop-color", "black");
            // The keyword has no colour of its own, so it is resolved through the color property
            // as seen from the stop.
            if (text == "currentColor")
                text = ReadInheritedPresentationValue(child, "color", "black");
            Stop stop{};
            if (!ParseRgbaColor(text, stop.colour, stop.alpha))
                return false;
            // The colour's own alpha and stop-opacity multiply: 0.5 in the colour and 0.5 in the
            // property give 0.25.
            stop.alpha *= ReadPaintNumber(child, "stop-opacity", "1", false);
            wxString offsetText;
            if (!child->GetAttribute("offset", &offsetText))
                offsetText = "0";
            if (!swsvg::ParseSvgNumber(sw::ToUtf8(offsetText), stop.offset, false, true))
                return false;
            // Offsets are limited to 0 to 1 and may not fall below the preceding stop, as SVG
            // requires. Offsets 0.6 then 0.4 become 0.6 and 0.6; 1.7 becomes 1.
            stop.offset = std::fmax(previous, std::fmin(stop.offset, 1.0));
            previous = stop.offset;
            stops.push_back(stop);
        }
        if (stops.empty()) {
            wxString href;
            // The plain href takes precedence; the xlink form is read only when it is absent. If
            // neither exists, the text stays empty and is rejected by the length test below.
            if (!gradient->GetAttribute("href", &href))
                gradient->GetAttribute("xlink:href", &href);
            const std::string target = sw::ToUtf8(href);
            if (target.size() < 2 || target[0] != '#' || visited.contains(target.substr(1)))
                return false;
            current = target.substr(1);
            continue;
        }
        // The comparison is strict, so of two equally near stops the earlier one wins: offsets
        // 0.48 and 0.52 would normally leave the choice to document order.
        const Stop* nearest = &stops.front();
        for (const Stop& s : stops)
            if (std::fabs(s.offset - 0.5) < std::fabs(nearest->offset - 0.5))
                nearest = &s;
        // A stop this close to the centre stands for the gradient by itself. With stops at 0, 0.5
        // and 1 the middle colour is taken unmixed.
        if (std::fabs(nearest->offset - 0.5) <= 0.05) {
            colour = nearest->colour;
            opacity = nearest->alpha;
            return true;
        }
        // The plain mean ignores the spacing of the stops. Black at 0 and white at 1 give 127.5
        // per channel, rounded to 128. The division is sound because an empty list never gets
        // here.
        double r = 0, g = 0, b = 0, a = 0;
        for (const Stop& s : stops) {
            r += s.colour.Red();
            g += s.colour.Green();
            b += s.colour.Blue();
            a += s.alpha;
        }
        const double n = static_cast<double>(stops.size());
        colour = sw::Colour(static_cast<unsigned char>(std::round(r / n)), static_cast<unsigned char>(std::round(g / n)),
                            static_cast<unsigned char>(std::round(b / n)));
        opacity = a / n;
        return true;
    }
}

// Builds the gradient for one paint of one shape, without an id, so that equal gradients yield
// equal text and can be shared. Throws std::runtime_error when the shape's bounds, or the widened
// bounds of a flat stroke, cannot be used; the caller turns that into a refusal.
AutoGradientElement BuildAutoGradientElement(const IconExplorerBatchAutoGradientOptions& options,
                                             const sw::Colour& base, double opacity,
                                             const wxlunasvg::SVGElement* element, const wxXmlNode* node,
                                             PaintChannel channel)
{
    const GradientData gradient = BuildAutoGradient(base, options.type == 1 ? 1 : 0, options.angle, options.force);
    const wxlunasvg::Rect box = element->fillBoundingBox();
    for (const float v : {box.x, box.y, box.w, box.h})
        if (!IsRendererFinite(v))
            throw std::runtime_error(SW_TEXT("Gradient geometry has no finite bounds."));
    AutoGradientElement out;
    out.name = gradient.kind == 1 ? "radialGradient" : "linearGradient";
    // SVG does not apply objectBoundingBox units to a box without width or height, so the stroke
    // of a straight horizontal or vertical line would lose its gradient. Such strokes get
    // user-space units and a matrix instead.
    if (channel == PaintChannel::Stroke && (!(box.w > 0) || !(box.h > 0))) {
        const double h = ReadPaintNumber(node, "stroke-width", "1", true) * 0.5;
        // Widens the box by half the stroke width on each side. A horizontal line from 0,5 to 24,5
        // with width 2 gives x -1, y 4, width 26 and height 2; the matrix stretches the unit
        // square over that area, so the coordinates below serve both cases.
        const double w = box.w + 2 * h, hh = box.h + 2 * h, x = box.x - h, y = box.y - h;
        if (!(w > 0) || !(hh > 0) || !IsRendererFinite(x + w) || !IsRendererFinite(y + hh))
            throw std::runtime_error(SW_TEXT("Degenerate stroke has no finite gradient envelope."));
        out.body = FormatPaintAttribute("gradientUnits", "userSpaceOnUse") +
                   FormatPaintAttribute("gradientTransform", "matrix(" + FormatSvgCoordinate(w) + " 0 0 " +
                                                                 FormatSvgCoordinate(hh) + " " + FormatSvgCoordinate(x) +
                                                                 " " + FormatSvgCoordinate(y) + ")");
    } else {
        out.body = FormatPaintAttribute("gradientUnits", "objectBoundingBox");
    }
    const auto coordinate = [&](const char* name, double value) {
        out.body += FormatPaintAttribute(name, FormatGradientCoordinate(value));
    };
    const int angle = static_cast<int>(gradient.angle);
    if (gradient.kind != 1) {
        double x1, y1, x2, y2;
        switch (angle) {
        // The quarter turns are written out because the cosine of 90 degrees, computed in double
        // precision, is not exactly 0.
        case 0: x1 = 0, y1 = 0.5, x2 = 1, y2 = 0.5; break;
        case 90: x1 = 0.5, y1 = 0, x2 = 0.5, y2 = 1; break;
        case 180: x1 = 1, y1 = 0.5, x2 = 0, y2 = 0.5; break;
        case 270: x1 = 0.5, y1 = 1, x2 = 0.5, y2 = 0; break;
        default: {
            // Degrees to radians, then half a unit either way from the centre 0.5,0.5. For 45
            // degrees both offsets are about 0.354, so the axis runs from 0.146,0.146 to
            // 0.854,0.854.
            const double theta = gradient.angle * 0.017453292519943295;
            const double dx = 0.5 * std::cos(theta), dy = 0.5 * std::sin(theta);
            x1 = 0.5 - dx, y1 = 0.5 - dy, x2 = 0.5 + dx, y2 = 0.5 + dy;
        }
        }
        coordinate("x1", x1);
        coordinate("y1", y1);
        coordinate("x2", x2);
        coordinate("y2", y2);
    } else {
        double cx, cy;
        switch (angle) {
        case 0: cx = 0.32, cy = 0.5; break;
        case 90: cx = 0.5, cy = 0.32; break;
        case 180: cx = 0.68, cy = 0.5; break;
        case 270: cx = 0.5, cy = 0.68; break;
        // Centre and radius arrive as percentages of the box and are written as fractions, so 50
        // becomes 0.5.
        default: cx = gradient.cx / 100, cy = gradient.cy / 100;
        }
        coordinate("cx", cx);
        coordinate("cy", cy);
        coordinate("r", gradient.r / 100);
    }
    // Closes the start tag that FormatGradientElement opens. Attributes must therefore be appended
    // before this point and child elements after it.
    out.body += ">";
    // The stops differ in offset and colour but share one opacity, which carries the transparency
    // of the replaced paint over to the gradient.
    for (const GradientStop& stop : gradient.stops)
        out.body += "<stop" + FormatPaintAttribute("offset", FormatSvgCoordinate(stop.offset)) +
                    FormatPaintAttribute("stop-color", HexColour(stop.colour)) +
                    FormatPaintAttribute("stop-opacity", FormatSvgCoordinate(opacity)) + "/>";
    return out;
}

// Completes the element around the prepared body. An empty id leaves the attribute out, which is
// the form used as the key for finding equal gradients.
std::string FormatGradientElement(const AutoGradientElement& element, std::string_view id)
{
    std::string text = "<" + element.name;
    if (!id.empty())
        text += FormatPaintAttribute("id", id);
    return text + element.body + "</" + element.name + ">";
}

// Runs one operation on one source. An outline request wins when both options are given, and
// outlining is also chosen when both are null, so the gradient options are dereferenced only when
// present. On every result but changed, the output holds the input unaltered.
IconExplorerBatchItemState ApplyPaintOperation(const IconExplorerBatchOutlineOptions* outline,
                                               const IconExplorerBatchAutoGradientOptions* autoGradient,
                                               const wxString& path, std::string_view input, std::string& output,
                                               std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    // Set before any check, so that the early returns below need not restore it.
    output.assign(input);
    const bool outlining = outline != nullptr || autoGradient == nullptr;
    Run run(outlining ? "outline_" : "auto_gradient_", path, diagnostics);
    if (!outlining && !OptionsValid(*autoGradient)) {
        run.Add(Category::validation_failure, "auto_gradient_invalid_options",
                SW_TEXT("Invalid Auto Gradient options."));
        return State::failed;
    }
    try {
        PaintOperationModel model;
        std::string message;
        bool parseFailure = false;
        TextNote refusal;
        if (!ExtractPaintOperations(model, input, message, parseFailure, false, &refusal))
            return run.ReportPaintFailure(message, parseFailure, std::move(refusal));

        std::vector<SourceEdit> edits;
        std::string definitions;
        // Maps a gradient's text without id to the id it was defined under, so shapes with
        // identical gradients refer to one definition.
        std::map<std::string, std::string> idsByText;
        int nextNumber = 1;
        int hidden = 0, currentColors = 0, existing = 0, changed = 0;

        const auto readColor = [](const wxXmlNode* node, sw::Colour& colour, double& alpha) {
            return ParseRgbaColor(ReadInheritedPresentationValue(node, "color", "black"), colour, alpha);
        };

        // Rendered shapes, geometry indices and resolved colours pair up by position, so one index
        // serves all three. A return from inside this loop drops the edits gathered so far.
        for (std::size_t i = 0; i < model.renderedGeometry.size(); ++i) {
            const wxlunasvg::SVGElement* element = model.renderedGeometry[i];
            const swsvg::SourceElementRecord& record = model.records[model.geometryIndices[i]];
            const wxXmlNode* node = record.node;
            // Unpainted shapes are counted and left as written, since neither operation would have
            // a visible effect on them.
            if (IsElementUnpainted(node)) {
                ++hidden;
                continue;
            }
            // The cast relies on the list holding only shapes that own a path, as collected during
            // extraction.
            const wxlunasvg::Path* shapePath = &static_cast<const wxlunasvg::SVGGeometryElement*>(element)->path();
            if (shapePath->isNull())
                continue;
            ParsePaintPath(shapePath);
            const std::string stroke = ReadInheritedPresentationValue(node, "stroke", "none");

            if (outlining) {
                const double width = ReadPaintNumber(node, "stroke-width", "1", true);
                // Nothing is drawn for these strokes, so outlining them would only replace a shape
                // without need.
                if (stroke == "none" || width == 0 || ReadPaintNumber(node, "stroke-opacity", "1", true) == 0)
                    continue;
                sw::Colour colour;
                double alpha = 0;
                if (stroke == "currentColor") {
                    if (!readColor(node, colour, alpha))
                        return run.ReportPaintFailure(
                            SW_TEXT("The authored currentColor value cannot be interpreted safely."), false);
                } else if (!ParseRgbaColor(stroke, colour, alpha)) {
                    return run.ReportPaintFailure(
                        SW_TEXT("Gradient or pattern strokes are not supported by Outline Strokes; this file remains "
                                "unchanged."),
                        false);
                }
                if (alpha == 0)
                    continue;
                // Before a shape is replaced, each currentColor it uses, fill included, must
                // resolve from the source to the very colour the renderer found. A mismatch means
                // the two read the inheritance differently, and the drawing could change.
                for (const PaintChannel channel : {PaintChannel::Fill, PaintChannel::Stroke}) {
                    const bool fill = channel == PaintChannel::Fill;
                    if (ReadInheritedPresentationValue(node, fill ? "fill" : "stroke", fill ? "black" : "none") !=
                        "currentColor")
                        continue;
                    sw::Colour c;
                    double a = 0;
                    if (!readColor(node, c, a))
                        return run.ReportPaintFailure(
                            SW_TEXT("The authored currentColor value cannot be interpreted safely."), false);
                    const auto resolved = fill ? model.resolvedColours[i].first : model.resolvedColours[i].second;
                    if (PackArgb(c, a) != resolved) {
                        run.Add(Category::unsupported_svg, "outline_current_color_renderer_context",
                                SW_TEXT("The SVG renderer resolves inherited currentColor differently in this "
                                        "authored attribute context. The original file is unchanged; no fixed RGB "
                                        "color was substituted."));
                        return State::unsupported;
                    }
                }
                const std::string data = ReadStrokeStyle(shapePath, node, width);
                // No outline data means there is nothing to put in place of the stroke, so the
                // shape stays as it is.
                if (data.empty())
                    continue;
                // Replaces the whole element, children included. Shapes are collected by entering
                // only svg and g, so none lies within another and these ranges cannot overlap.
                edits.push_back({static_cast<std::size_t>(record.start), static_cast<std::size_t>(record.end),
                                 ShapeToPathElement(record, input, data, stroke)});
                ++changed;
                continue;
            }

            // Gathers both channels first, so that a shape with a new fill and a new stroke gets a
            // single edit of its start tag rather than two that overlap.
            std::map<std::string, std::string> properties;
            for (const PaintChannel channel : {PaintChannel::Fill, PaintChannel::Stroke}) {
                const bool fill = channel == PaintChannel::Fill;
                // Target 0 means fills only, target 1 strokes only, and the remaining value 2 lets
                // both through.
                if ((fill && autoGradient->target == 1) || (!fill && autoGradient->target == 0))
                    continue;
                const std::string paint = fill ? ReadInheritedPresentationValue(node, "fill", "black") : stroke;
                if (paint == "none")
                    continue;
                if (!fill && ReadPaintNumber(node, "stroke-width", "1", true) == 0)
                    continue;
                // A line encloses no area, so its fill is never visible, even though the default
                // fill is black.
                if (fill && record.name == "line")
                    continue;
                sw::Colour base;
                double opacity = 0;
                if (paint == "currentColor") {
                    if (!autoGradient->convertCurrentColor) {
                        ++currentColors;
                        continue;
                    }
                    // Only the alpha of the authored colour is kept; its red, green and blue give
                    // way to the colour from the options.
                    sw::Colour ignored;
                    if (!readColor(node, ignored, opacity))
                        return run.ReportPaintFailure(
                            SW_TEXT("The authored currentColor alpha cannot be interpreted safely."), false);
                    const std::uint32_t rgb = autoGradient->currentColor;
                    // Each cast keeps the lowest eight bits of the shifted value: 0x3366CC splits
                    // into 0x33, 0x66 and 0xCC.
                    base = sw::Colour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                                      static_cast<unsigned char>(rgb));
                } else if (paint.size() >= 4 && paint.compare(0, 4, "url(") == 0) {
                    if (!autoGradient->replaceExistingGradients) {
                        ++existing;
                        continue;
                    }
                    if (!LocalGradientBaseColor(model, UrlReferenceId(paint), base, opacity))
                        return run.ReportPaintFailure(
                            SW_TEXT("The existing local gradient cannot supply a supported base color."), false);
                } else if (!ParseRgbaColor(paint, base, opacity)) {
                    return run.ReportPaintFailure(
                        SW_TEXT("A targeted paint is not a supported solid or local gradient."), false);
                }
                // A fully transparent paint stays invisible as a gradient too, so it is left
                // alone.
                if (opacity == 0)
                    continue;
                const AutoGradientElement gradient =
                    BuildAutoGradientElement(*autoGradient, base, opacity, element, node, channel);
                const std::string key = FormatGradientElement(gradient, "");
                auto known = idsByText.find(key);
                if (known == idsByText.end()) {
                    std::string id;
                    // Skips ids the document already uses. If sw-batch-gradient-1 is taken, the
                    // first new definition becomes number 2; the counter never goes back, so
                    // numbers are not reused.
                    do
                        id = "sw-batch-gradient-" + std::to_string(nextNumber++);
                    while (model.ids.contains(id));
                    model.ids.insert(id);
                    definitions += FormatGradientElement(gradient, id);
                    known = idsByText.emplace(key, id).first;
                }
                properties[fill ? "fill" : "stroke"] = "url(#" + known->second + ")";
                ++changed;
            }
            // Only the start tag is replaced, so children such as a title keep their bytes.
            if (!properties.empty())
                edits.push_back({static_cast<std::size_t>(record.start), static_cast<std::size_t>(record.startTagEnd),
                                 RewriteStartTag(record, properties)});
        }

        if (!definitions.empty()) {
            // An empty range makes this a pure insertion, directly behind the start tag of the
            // first record.
            const auto at = static_cast<std::size_t>(model.records.front().startTagEnd);
            edits.push_back({at, at, "<defs>" + definitions + "</defs>"});
        }
        // Shared by the unchanged and the changed result, so that preserved paints are reported
        // even when nothing was edited.
        const auto reportCounts = [&] {
            const auto counted = [](int count) { return static_cast<std::uint64_t>(count < 0 ? 0 : count); };
            run.ReportPaintCount(hidden, "hidden_preserved",
                                 TextNote::PluralCount("{count} hidden element(s) preserved.",
                                                       "{count} hidden element(s) preserved.", counted(hidden)));
            run.ReportPaintCount(currentColors, "current_color_preserved",
                                 TextNote::PluralCount("{count} currentColor paint(s) preserved.",
                                                       "{count} currentColor paint(s) preserved.", counted(currentColors)));
            run.ReportPaintCount(existing, "existing_preserved",
                                 TextNote::PluralCount("{count} existing gradient paint(s) preserved.",
                                                       "{count} existing gradient paint(s) preserved.", counted(existing)));
        };
        if (edits.empty()) {
            reportCounts();
            return State::unchanged;
        }
        const std::string edited = ApplySourceEdits(input, edits);
        // A second model is needed because a model can be filled only once.
        PaintOperationModel check;
        std::string checkMessage;
        bool checkParse = false;
        TextNote checkNote;
        // The generated text must satisfy the same rules as the input. A parse failure here is
        // still reported as unsupported, because the source itself was well-formed.
        if (!ExtractPaintOperations(check, edited, checkMessage, checkParse, false, &checkNote)) {
            TextNote note = TextNote(SW_TEXT("Generated SVG validation failed: {reason}"))
                                .Part("reason", checkNote.empty() ? TextNote(checkMessage) : checkNote);
            return run.ReportPaintFailure(EnglishNote(note), false, std::move(note));
        }
        // The caller's output is replaced only now, after the check has passed.
        output = edited;
        reportCounts();
        const auto changedCount = static_cast<std::uint64_t>(changed < 0 ? 0 : changed);
        run.ReportPaintCount(changed, "changed",
                             outlining ? TextNote::PluralCount("{count} stroke(s) outlined.",
                                                               "{count} stroke(s) outlined.", changedCount)
                                       : TextNote::PluralCount("{count} paint(s) converted to gradients.",
                                                               "{count} paint(s) converted to gradients.", changedCount));
        return State::changed;
    } catch (const std::exception& error) {
        // Puts the input back whatever point the exception came from, such as unusable gradient
        // bounds or a transform outside the renderer's range.
        output.assign(input);
        return run.ReportPaintFailure(error.what(), false);
    }
}

}  // namespace sw
