// The colour object the automation tools take for swatches and gradient
// stops: {"r", "g", "b"} integers 0 to 255 and "a" the opacity 0 to 1, all
// four required.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "common/paint/ColorText.h"

namespace sw {

// False with a one-sentence message naming the member at fault. The
// components are checked r, g, b, then a; alpha is a * 255 rounded half
// away from zero. Components are compared by their whole value, so an
// integer past 32 bits is out of range, never wrapped into it.
bool ReadColorObject(const nlohmann::json& value, sw::Colour& colour, std::string& message);

}  // namespace sw
