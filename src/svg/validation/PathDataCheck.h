// Decides whether path data is complete, well-formed SVG path syntax within
// the limits of 1 MiB and 500,000 operands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "svg/validation/SourceDiagnostics.h"

namespace swsvg {

struct PathOperand {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

using PathOperandCallback =
    std::function<bool(char command, const std::array<PathOperand, 7>& operands, std::size_t count)>;

inline constexpr std::size_t kMaxPathDataBytes = 1048576;
inline constexpr std::size_t kMaxPathOperands = 500000;

// False for invalid data, when cancelled, or (with `limitHit` set) when the
// data is over a limit.
bool ValidatePathData(std::string_view data, bool& limitHit, const CancelCallback& cancel = {},
                      const PathOperandCallback& onOperands = {});
// Reads one number at `cursor` (sign, digits, fraction, exponent with its
// digits) and moves the cursor past it.
bool ScanPathNumber(std::string_view data, std::size_t& cursor);

}  // namespace swsvg
