// Shortening and rounding of path data without floating point. Each number is
// read into an exact decimal, so a number that is not rounded keeps exactly
// its value, and rounding is decimal (1.005 at two decimals is 1.01, which a
// double would give as 1). The tokeniser follows the path grammar strictly
// and fails on anything it does not understand, so that a caller never
// rewrites data it misread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "svg/optimize/SvgBatchOptimizeOptions.h"

namespace swsvg {

// ± digits × 10^exponent. Normalised, `digits` has no leading or trailing
// zeros and zero is "0" with exponent 0 (its sign is kept: rounding may give
// a negative zero, written "-0").
struct DecimalNumber {
    bool negative = false;
    std::string digits = "0";
    std::int64_t exponent = 0;

    // Reads a number at `position` and moves it behind the number: an
    // optional sign, digits with an optional fraction (at least one digit),
    // then an optional exponent with at least one digit. An exponent above
    // 1,000,000 in magnitude fails. On failure `position` is of no use.
    static bool Parse(std::string_view text, std::size_t& position, DecimalNumber& number);
    void Normalize();
    // Half up on the magnitude, to `decimals` places; true when digits were
    // dropped.
    bool RoundToDecimals(std::uint32_t decimals);
    // The shortest of the integer ("12e3"), plain (".5", "100") and
    // scientific ("1.5e-7") spellings; the plain one wins a tie with the
    // integer one, and the scientific one must be strictly shorter.
    std::string ToShortestText() const;
};

struct PathToken {
    std::size_t start = 0;  // source range
    std::size_t end = 0;
    std::string text;  // what is written
    bool isCommand = false;
    bool isArcFlag = false;
};

// True when number text `b` written right behind number text `a` would be
// read differently, so a blank must stand between them.
bool NeedsNumberSeparator(std::string_view a, std::string_view b);
// Rewrites path data as the three path options of `options` ask. False, with
// `text` empty, for data that breaks the grammar (no leading moveto, a number
// without command, a comma behind a command letter, a bad arc flag, a
// malformed number). `rounded` is only ever set, never cleared. The data
// "none" comes back unchanged.
bool OptimizePathData(std::string_view data, const sw::SvgBatchOptimizeOptions& options, std::string& text,
                      bool& rounded);

}  // namespace swsvg
