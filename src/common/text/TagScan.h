// Scanning of XML start tags in raw text, for the places that look at a tag
// before (or without) parsing the whole document.
#pragma once

#include <cstddef>
#include <string_view>

namespace sw {

// Index of the '>' that ends the tag whose inside begins at `from` (just past
// its '<'), passing over a '>' inside a quoted attribute value; npos when the
// text ends first.
std::size_t FindTagClose(std::string_view text, std::size_t from);

}  // namespace sw
