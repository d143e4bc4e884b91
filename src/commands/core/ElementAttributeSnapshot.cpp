/*
 * Copies an element's geometry and paint attributes into a snapshot and writes them back in two
 * ways. The Apply methods push the snapshot's current values onto an element, formatting numbers
 * anew, while the Restore methods put back the stored texts and remove attributes that were
 * absent. Geometry is therefore held twice, as parsed numbers and as exact texts with a presence
 * flag, whereas paint is held as text alone, with empty meaning absent. Capture must run before
 * RestoreGeometry can use the exact texts; without it the numeric fields are formatted instead.
 * Every write uses the same program specificity.
 */
#include "commands/core/ElementAttributeSnapshot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "common/settings/SettingsDefaults.h"
#include "svg/model/Element.h"
#include "svg/writer/ValueText.h"

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

namespace {

const std::string& Stored(const SVGElement* element, PropertyID id) { return element->getAttribute(id); }

// The leading decimal number of the text as the C library reads it ("12px"
// gives 12, "1e1" 10), 0 when there is none; read without the user's locale.
float CapturedNumber(const std::string& text) { return static_cast<float>(swsvg::AtofClassic(text)); }

// The geometry attributes in the order of geometryTexts.
constexpr std::array<PropertyID, ElementAttributeSnapshot::kGeometryAttributeCount> kSnapshotGeometryIds = {
    PropertyID::X,  PropertyID::Y,  PropertyID::Width, PropertyID::Height, PropertyID::Cx,
    PropertyID::Cy, PropertyID::R,  PropertyID::Rx,    PropertyID::Ry,     PropertyID::X1,
    PropertyID::Y1, PropertyID::X2, PropertyID::Y2,    PropertyID::D,      PropertyID::Points,
};

// Indices into kSnapshotGeometryIds of the attributes each kind draws from.
const std::vector<std::size_t>& SnapshotGeometrySlots(wxlunasvg::ElementID kind)
{
    using wxlunasvg::ElementID;
    // The numbers are positions in kSnapshotGeometryIds, so reordering that array means changing
    // these lists too: an ellipse's {4, 5, 7, 8} are Cx, Cy, Rx and Ry. A rect lists only X, Y,
    // Width and Height, so a restore leaves its Rx and Ry alone.
    static const std::vector<std::size_t> circle = {4, 5, 6}, ellipse = {4, 5, 7, 8}, line = {9, 10, 11, 12},
                                          rect = {0, 1, 2, 3}, path = {13}, poly = {14}, none;
    switch (kind) {
    case ElementID::Circle:
        return circle;
    case ElementID::Ellipse:
        return ellipse;
    case ElementID::Line:
        return line;
    case ElementID::Rect:
        return rect;
    case ElementID::Path:
        return path;
    case ElementID::Polygon:
    case ElementID::Polyline:
        return poly;
    default:
        return none;
    }
}

// Writes the text in place, or takes the attribute off when it was absent.
void RestoreExact(SVGElement* element, PropertyID id, bool present, const std::string& text)
{
    // The flag decides, not the text: an attribute that was present but empty is written back
    // empty rather than removed.
    if (present)
        element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
    else
        element->removeAttribute(id);
}

void Write(SVGElement* element, PropertyID id, const std::string& text)
{
    element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
}

// Skipping empty text means the element keeps whatever value it already has, so this call cannot
// clear an attribute.
void WriteIfSet(SVGElement* element, PropertyID id, const std::string& text)
{
    if (!text.empty())
        Write(element, id, text);
}

// The precision is read from the settings at each call, so the same float can give different text
// after the setting changes.
std::string Number(float value) { return swsvg::FormatCompactNumber(value, sw::DecimalPrecision()); }

// Drops the top byte (alpha) and writes the rest as six hex digits: 0x80FF3366 gives "#FF3366".
// The buffer holds exactly the hash, six digits and the terminating null.
std::string HtmlColour(unsigned argb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    return text;
}

}  // namespace

void ElementAttributeSnapshot::Capture(const SVGElement* element)
{
    // A null element leaves the snapshot as it was, with geometryCaptured unchanged.
    if (!element)
        return;
    // The numeric fields lose units and anything else after the number ("12px" becomes 12); the
    // loop below keeps the full texts for an exact restore.
    x = CapturedNumber(Stored(element, PropertyID::X));
    y = CapturedNumber(Stored(element, PropertyID::Y));
    width = CapturedNumber(Stored(element, PropertyID::Width));
    height = CapturedNumber(Stored(element, PropertyID::Height));
    cx = CapturedNumber(Stored(element, PropertyID::Cx));
    cy = CapturedNumber(Stored(element, PropertyID::Cy));
    r = CapturedNumber(Stored(element, PropertyID::R));
    rx = CapturedNumber(Stored(element, PropertyID::Rx));
    ry = CapturedNumber(Stored(element, PropertyID::Ry));
    x1 = CapturedNumber(Stored(element, PropertyID::X1));
    y1 = CapturedNumber(Stored(element, PropertyID::Y1));
    x2 = CapturedNumber(Stored(element, PropertyID::X2));
    y2 = CapturedNumber(Stored(element, PropertyID::Y2));
    d = Stored(element, PropertyID::D);
    points = Stored(element, PropertyID::Points);
    // Looks up the entry itself, because only a null entry tells an absent attribute from one
    // stored with empty text.
    for (std::size_t i = 0; i < kSnapshotGeometryIds.size(); ++i) {
        const wxlunasvg::AttributeEntry* entry = element->findAttribute(kSnapshotGeometryIds[i]);
        geometryTexts[i].present = entry != nullptr;
        geometryTexts[i].text = entry ? entry->value : std::string();
    }
    geometryCaptured = true;
    CapturePaint(element);
}

// Can be called without Capture to take paint alone; geometryCaptured then stays as it was.
void ElementAttributeSnapshot::CapturePaint(const SVGElement* element)
{
    if (!element)
        return;
    stroke = Stored(element, PropertyID::Stroke);
    strokeWidth = Stored(element, PropertyID::Stroke_Width);
    strokeOpacity = Stored(element, PropertyID::Stroke_Opacity);
    strokeLinecap = Stored(element, PropertyID::Stroke_Linecap);
    strokeDasharray = Stored(element, PropertyID::Stroke_Dasharray);
    strokeDashoffset = Stored(element, PropertyID::Stroke_Dashoffset);
    strokeLinejoin = Stored(element, PropertyID::Stroke_Linejoin);
    strokeMiterlimit = Stored(element, PropertyID::Stroke_Miterlimit);
    fill = Stored(element, PropertyID::Fill);
    fillOpacity = Stored(element, PropertyID::Fill_Opacity);
    fillRule = Stored(element, PropertyID::Fill_Rule);
    opacity = Stored(element, PropertyID::Opacity);
    color = Stored(element, PropertyID::Color);
    style = Stored(element, PropertyID::Style);
}

void ElementAttributeSnapshot::ApplyPaint(SVGElement* element) const
{
    if (!element)
        return;
    // Style and the two dash attributes are written even when empty, so an earlier style or dash
    // pattern on the element is overwritten. The other properties are skipped when empty and keep
    // the element's own value.
    Write(element, PropertyID::Style, style);
    WriteIfSet(element, PropertyID::Stroke, stroke);
    WriteIfSet(element, PropertyID::Stroke_Width, strokeWidth);
    WriteIfSet(element, PropertyID::Stroke_Opacity, strokeOpacity);
    WriteIfSet(element, PropertyID::Stroke_Linecap, strokeLinecap);
    Write(element, PropertyID::Stroke_Dasharray, strokeDasharray);
    Write(element, PropertyID::Stroke_Dashoffset, strokeDashoffset);
    WriteIfSet(element, PropertyID::Stroke_Linejoin, strokeLinejoin);
    WriteIfSet(element, PropertyID::Stroke_Miterlimit, strokeMiterlimit);
    WriteIfSet(element, PropertyID::Fill, fill);
    WriteIfSet(element, PropertyID::Fill_Opacity, fillOpacity);
    WriteIfSet(element, PropertyID::Fill_Rule, fillRule);
    WriteIfSet(element, PropertyID::Opacity, opacity);
    WriteIfSet(element, PropertyID::Color, color);
}

void ElementAttributeSnapshot::ApplyGeometry(SVGElement* element) const
{
    if (!element)
        return;
    using wxlunasvg::ElementID;
    // Writes the numeric fields, not geometryTexts, so values changed since the capture take
    // effect and a captured "12px" goes out without its unit. Kinds with no case here still
    // receive the paint below.
    switch (element->id()) {
    case ElementID::Circle:
        Write(element, PropertyID::Cx, Number(cx));
        Write(element, PropertyID::Cy, Number(cy));
        Write(element, PropertyID::R, Number(r));
        break;
    case ElementID::Ellipse:
        Write(element, PropertyID::Cx, Number(cx));
        Write(element, PropertyID::Cy, Number(cy));
        Write(element, PropertyID::Rx, Number(rx));
        Write(element, PropertyID::Ry, Number(ry));
        break;
    case ElementID::Line:
        Write(element, PropertyID::X1, Number(x1));
        Write(element, PropertyID::Y1, Number(y1));
        Write(element, PropertyID::X2, Number(x2));
        Write(element, PropertyID::Y2, Number(y2));
        break;
    case ElementID::Rect:
        Write(element, PropertyID::X, Number(x));
        Write(element, PropertyID::Y, Number(y));
        Write(element, PropertyID::Width, Number(width));
        Write(element, PropertyID::Height, Number(height));
        break;
    case ElementID::Path:
        Write(element, PropertyID::D, d);
        break;
    case ElementID::Polygon:
    case ElementID::Polyline:
        Write(element, PropertyID::Points, points);
        break;
    default:
        break;
    }
    ApplyPaint(element);
}

void ElementAttributeSnapshot::RestoreGeometry(SVGElement* element) const
{
    if (!element)
        return;
    if (!geometryCaptured) {
        // Nothing was read from an element: the values are the caller's own.
        ElementAttributeSnapshot geometryOnly = *this;
        // Must be set before the recursive call, which would otherwise enter this branch again
        // without end.
        geometryOnly.geometryCaptured = true;
        // Same order as the first 13 entries of kSnapshotGeometryIds; slots 13 and 14 are the D
        // and Points texts, filled separately.
        const float numbers[] = {x, y, width, height, cx, cy, r, rx, ry, x1, y1, x2, y2};
        for (std::size_t i = 0; i < 13; ++i)
            geometryOnly.geometryTexts[i] = {true, Number(numbers[i])};
        geometryOnly.geometryTexts[13] = {true, d};
        geometryOnly.geometryTexts[14] = {true, points};
        geometryOnly.RestoreGeometry(element);
        return;
    }
    // Touches only the attributes the element's kind draws from; for a kind with no slots the loop
    // does nothing.
    for (std::size_t slot : SnapshotGeometrySlots(element->id()))
        RestoreExact(element, kSnapshotGeometryIds[slot], geometryTexts[slot].present, geometryTexts[slot].text);
}

void ElementAttributeSnapshot::RestorePaint(SVGElement* element) const
{
    if (!element)
        return;
    const std::pair<PropertyID, const std::string*> texts[] = {
        {PropertyID::Style, &style},
        {PropertyID::Stroke, &stroke},
        {PropertyID::Stroke_Width, &strokeWidth},
        {PropertyID::Stroke_Opacity, &strokeOpacity},
        {PropertyID::Stroke_Linecap, &strokeLinecap},
        {PropertyID::Stroke_Dasharray, &strokeDasharray},
        {PropertyID::Stroke_Dashoffset, &strokeDashoffset},
        {PropertyID::Stroke_Linejoin, &strokeLinejoin},
        {PropertyID::Stroke_Miterlimit, &strokeMiterlimit},
        {PropertyID::Fill, &fill},
        {PropertyID::Fill_Opacity, &fillOpacity},
        {PropertyID::Fill_Rule, &fillRule},
        {PropertyID::Opacity, &opacity},
        {PropertyID::Color, &color},
    };
    // Unlike ApplyPaint, an empty text here removes the attribute, so paint added after the
    // capture comes off again.
    for (const auto& [id, text] : texts)
        RestoreExact(element, id, !text->empty(), *text);
}

// Only fills the snapshot; ApplyPaint or ApplyGeometry carries the values to an element. Style,
// color, fill rule, miter limit and the separate fill and stroke opacities keep their earlier
// values.
void ElementAttributeSnapshot::ApplyDrawingDefaults(const DrawingPaintOptions& options)
{
    const int precision = sw::DecimalPrecision();
    // Zero means no paint, and the currentColor marker has to be tested before HtmlColour, which
    // would turn it into an ordinary hex colour.
    if (options.fillColor == 0)
        fill = "none";
    else if (options.fillColor == kDrawingCurrentColor)
        fill = "currentColor";
    else
        fill = HtmlColour(options.fillColor);

    // With both texts empty, ApplyPaint writes neither stroke nor width, whereas a fill of zero is
    // written out as "none".
    if (options.strokeColor == 0) {
        stroke.clear();
        strokeWidth.clear();
    } else {
        stroke =
            options.strokeColor == kDrawingCurrentColor ? std::string("currentColor") : HtmlColour(options.strokeColor);
        strokeWidth = swsvg::FormatCompactNumber(static_cast<float>(options.strokeWidth), precision);
    }

    // Out-of-range values are clamped first, so 150 counts as 100 and gives empty text, which
    // ApplyPaint skips. Dividing by 100.0 keeps the fraction: 35 becomes 0.35 before formatting.
    const int percent = std::clamp(options.opacityPercent, 0, 100);
    opacity = percent == 100 ? std::string() : swsvg::FormatCompactNumber(percent / 100.0, precision);

    // Any value other than 1 or 2 gives empty text, so ApplyPaint writes no cap; the join below
    // works the same way.
    strokeLinecap = options.lineCap == 1 ? "round" : options.lineCap == 2 ? "square" : "";
    strokeDasharray = options.dashArray;
    strokeDashoffset = options.dashOffset;
    strokeLinejoin = options.lineJoin == 1 ? "round" : options.lineJoin == 2 ? "bevel" : "";
}
