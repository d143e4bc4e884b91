// The option record of the "Optimize SVG Files" batch operation. It belongs
// to the batch engine's option records (hence its namespace); it sits here
// because the optimiser is its only reader.
#pragma once

#include <cstdint>

namespace sw {

struct SvgBatchOptimizeOptions {
    bool compactFormatting = true;       // "compact_formatting"
    bool shortenHexColors = true;        // "shorten_hex_colors"
    bool compactPathNumbers = true;      // "compact_path_numbers"
    bool roundPathCoordinates = false;   // "round_path_coordinates"
    std::uint32_t decimalPrecision = 3;  // "decimal_precision", valid 0 to 5
};

}  // namespace sw
