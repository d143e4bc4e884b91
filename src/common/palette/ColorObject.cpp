/*
 * Turns a JSON value into an sw::Colour, checking one member at a time and stopping at the first
 * that fails, with the reason left in message. The caller's colour is assigned after the member
 * checks pass, so a refused member leaves it as it was. On success message is not touched.
 */
#include "common/palette/ColorObject.h"

#include <cmath>
#include <cstdint>

namespace sw {

namespace {

// The integer's own value, clamped to 64 bits: a number past 32 bits is
// refused by the range check rather than wrapped into it (2^32 + 5 would
// otherwise read as 5).
std::int64_t ColorObjectInteger(const nlohmann::json& value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
                   ? INT64_MAX
                   : static_cast<std::int64_t>(value.get<std::uint64_t>());
    return value.get<std::int64_t>();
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
        // A number written with a fraction, such as 255.0, is a floating value in JSON and is
        // refused here even though it is whole.
        if (it == value.end() || !it->is_number_integer()) {
            message = std::string("color.") + letters[i] + " must be an integer.";
            return false;
        }
        const std::int64_t part = ColorObjectInteger(*it);
        if (part < 0 || part > 255) {
            message = std::string("color.") + letters[i] + " must be between 0 and 255.";
            return false;
        }
        parts[i] = static_cast<int>(part);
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
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(a >= 0 && a <= 1)) {
        message = "color.a must be between 0 and 1.";
        return false;
    }
    // An opacity of 0.5 gives 127.5 and is stored as 128.
    colour = sw::Colour(static_cast<unsigned char>(parts[0]), static_cast<unsigned char>(parts[1]),
                        static_cast<unsigned char>(parts[2]), static_cast<unsigned char>(std::lround(a * 255)));
    if (!colour.IsOk()) {
        message = "Invalid color value.";
        return false;
    }
    return true;
}

}  // namespace sw
