// Decides whether path data is complete, well-formed SVG path syntax within
// the limits of 1 MiB and 500,000 operands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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

// Rounds one number token to `precision` decimals (0..5). `replacement` stays
// empty when the token may be kept as written: within the precision, or
// written with an exponent whose value rounding does not change (its bytes
// are kept rather than spelled out in fixed notation).
bool FormatRoundedPathOperands(std::string_view token, int precision, double& unrounded, double& rounded,
                     std::string& replacement);

// The pen of a path walk: current point and start of the current subpath.
struct PenPosition {
    double x = 0;
    double y = 0;
    double startX = 0;
    double startY = 0;

    // Moves the pen by one operand set; true when the set draws something
    // (leaves the current point, or bends away from it through a control
    // point). Move-to and close-path never draw.
    bool Advance(char command, const double* values, std::size_t count);
};

// Rewrites path data with every number rounded to `precision` decimals,
// keeping letters, separators and flags byte for byte. False (and `out`
// untouched) when nothing needs rounding, the data is invalid, or rounding
// would collapse a drawing segment or an arc radius.
bool PrepareRoundedSvgPath(std::string_view data, int precision, std::string& out);

}  // namespace swsvg
