// Settings that the geometry and value-text helpers read, at their default
// values. The settings store of the application replaces these accessors
// when it is built; until then every caller sees the defaults.
#pragma once

namespace sw {

// Options/DecimalPrecision: decimals of numbers written into SVG attributes
// and path data.
inline constexpr int kDefaultDecimalPrecision = 2;

inline int DecimalPrecision() { return kDefaultDecimalPrecision; }

}  // namespace sw
