#include "common/palette/ColorObject.h"

#include <cmath>
#include <cstdint>

namespace sw {

namespace {

std::int32_t ColorObjectInteger(const nlohmann::json& value)
{
    if (value.is_number_unsigned())
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::uint64_t>()));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::int64_t>()));
}

}  // namespace

bool ReadColorObject(const nlohmann::json& value, sw::Colour& colour, std::string& message)
{
    if (!value.is_object()) {
        message = "color must be an object.";
        return false;
    }
    int parts[3] = {0, 0, 0};
    const char* letters[3] = {"r", "g", "b"};
    for (int i = 0; i < 3; ++i) {
        const auto it = value.find(letters[i]);
        if (it == value.end() || !it->is_number_integer()) {
            message = std::string("color.") + letters[i] + " must be an integer.";
            return false;
        }
        const std::int32_t part = ColorObjectInteger(*it);
        if (part < 0 || part > 255) {
            message = std::string("color.") + letters[i] + " must be between 0 and 255.";
            return false;
        }
        parts[i] = part;
    }
    const auto alpha = value.find("a");
    if (alpha == value.end()) {
        message = "color.a is required.";
        return false;
    }
    if (!alpha->is_number()) {
        message = "color.a must be a number.";
        return false;
    }
    const double a = alpha->get<double>();
    if (!(a >= 0 && a <= 1)) {
        message = "color.a must be between 0 and 1.";
        return false;
    }
    colour = sw::Colour(static_cast<unsigned char>(parts[0]), static_cast<unsigned char>(parts[1]),
                        static_cast<unsigned char>(parts[2]), static_cast<unsigned char>(std::lround(a * 255)));
    if (!colour.IsOk()) {
        message = "Invalid color value.";
        return false;
    }
    return true;
}

}  // namespace sw
