// SHA-256 of a byte string (FIPS 180-4), for the fingerprints that results
// and records carry so that a later reader can tell the very same bytes.
#pragma once

#include <string>
#include <string_view>

namespace sw {

// 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace sw
