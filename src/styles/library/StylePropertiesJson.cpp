/*
 * Converts a style and its paints into JSON objects. StylePropertiesJson builds the outer object
 * and calls PaintJson for the fill and the stroke, which adds only the keys that suit the paint's
 * kind. Nothing is validated or reformatted on the way.
 */
#include "styles/library/StylePropertiesJson.h"

namespace swstyles {

namespace {

// A value outside the enumeration also ends up as "none".
const char* PaintKindName(PaintKind kind)
{
    switch (kind) {
    case PaintKind::Solid:
        return "solid";
    case PaintKind::CurrentColor:
        return "currentColor";
    case PaintKind::LinearGradient:
        return "linearGradient";
    case PaintKind::RadialGradient:
        return "radialGradient";
    case PaintKind::None:
        break;
    }
    return "none";
}

}  // namespace

nlohmann::json PaintJson(const Paint& paint)
{
    nlohmann::json json = {{"kind", PaintKindName(paint.kind)}};
    if (paint.kind == PaintKind::Solid)
        json["color"] = paint.color;
    if (paint.kind == PaintKind::LinearGradient || paint.kind == PaintKind::RadialGradient) {
        // An explicit object keeps an empty set of coordinates as {}, where a default-constructed
        // value would be null.
        nlohmann::json coordinates = nlohmann::json::object();
        for (const auto& [name, value] : paint.coordinates)
            coordinates[name] = value;
        // An array is used because the order of stops carries meaning.
        nlohmann::json stops = nlohmann::json::array();
        for (const PaintStop& stop : paint.stops)
            stops.push_back({{"offset", stop.offset}, {"color", stop.color}, {"opacity", stop.opacity}});
        json["gradient"] = {{"units", paint.units},
                            {"spread", paint.spread},
                            {"interpolation", paint.interpolation},
                            {"transform", paint.transform},
                            {"coordinates", std::move(coordinates)},
                            {"stops", std::move(stops)}};
    }
    return json;
}

nlohmann::json StylePropertiesJson(const ElementStyle& style)
{
    // Starts as an object for the same reason as the coordinates in PaintJson.
    nlohmann::json properties = nlohmann::json::object();
    for (const auto& [name, value] : style.properties)
        properties[name] = value;
    // Both arms of the authoredColor choice are wrapped as JSON because a conditional expression
    // needs one common type.
    return {{"style_key", style.key},
            {"name", style.name},
            {"fill", PaintJson(style.fill)},
            {"stroke", PaintJson(style.stroke)},
            {"properties", std::move(properties)},
            {"authoredColor", style.colorContext ? nlohmann::json(*style.colorContext) : nlohmann::json(nullptr)}};
}

}  // namespace swstyles
