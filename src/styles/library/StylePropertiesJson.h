// The JSON forms of a saved style and of one of its paints, shared by the
// command-line program and the agent tools so that both describe a style in
// the same words.
#pragma once

#include <nlohmann/json.hpp>

#include "styles/library/ElementStyle.h"

namespace swstyles {

// "kind" ("none", "solid", "currentColor", "linearGradient",
// "radialGradient"); "color" for a solid paint; "gradient" with "units",
// "spread", "interpolation", "transform", "coordinates" and "stops" for the
// two gradient kinds. Texts are given as stored.
nlohmann::json PaintJson(const Paint& paint);

// "style_key", "name", "fill", "stroke", "properties" (an object of the
// appearance property texts) and "authoredColor" (null when the style has
// none).
nlohmann::json StylePropertiesJson(const ElementStyle& style);

}  // namespace swstyles
