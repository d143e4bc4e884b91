// Screening the CSS of an SVG source before a style is applied to its text:
// only the small subset whose effect the program can model exactly passes,
// within a budget shared by every check made on one source.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace swstyles {

struct CssBudget {
    std::uint64_t selectors = 0;
    std::uint64_t declarations = 0;
    std::uint64_t estimatedVisits = 0;
    std::uint64_t expandedBytes = 0;
    bool exceeded = false;
};

inline constexpr std::uint64_t kMaxCssDeclarations = 32768;
inline constexpr std::uint64_t kMaxCssSelectors = 4096;
inline constexpr std::uint64_t kMaxCssVisits = 2000000;
inline constexpr std::uint64_t kMaxCssExpandedBytes = 33554432;
inline constexpr int kMaxCssSelectorParts = 32;

// A failing check leaves `error` empty where the caller's own message fits.
bool CheckSourceCssDeclarations(std::string_view text, std::string& error, CssBudget* budget);
bool CheckSourceStyleSheet(std::string_view text, std::string& error, CssBudget& budget);
bool IsSimpleCssSelector(std::string_view selector);
// Comments become spaces of the same length; false on an unterminated
// comment or string.
bool BlankCssComments(std::string& text);

}  // namespace swstyles
