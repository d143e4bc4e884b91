// swgfx UTF-8 iteration.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace swgfx {

// Decodes the code point at text[pos] and advances pos past it. Malformed
// sequences (bad lead or continuation bytes, overlong forms, surrogates,
// values above U+10FFFF, a truncated tail) give U+FFFD and advance by one
// byte. Returns false (pos unchanged) at the end of the text.
bool nextCodepoint(std::string_view text, std::size_t& pos, char32_t& out);

// Appends every code point of the text to `out`.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace swgfx
