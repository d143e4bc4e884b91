// How deep a JSON text nests, found by one forward scan of its bytes with no
// recursion and no allocation. Brackets inside strings (escapes included)
// do not count; the text is not otherwise checked, so a caller that wants
// the value still parses it afterwards. JSON values are copied, written and
// compared by recursive code, so a text read from outside is measured here
// first and refused when it nests past the caller's limit.
#pragma once

#include <cstddef>
#include <string_view>

namespace sw {

// The deepest nesting of arrays and objects in `text`; the scan stops as
// soon as it passes `limit` and then answers limit + 1. A scalar nests 0
// deep, "[]" and "{}" 1 deep.
std::size_t JsonNestingDepth(std::string_view text, std::size_t limit);

inline bool JsonNestsDeeperThan(std::string_view text, std::size_t limit)
{
    return JsonNestingDepth(text, limit) > limit;
}

}  // namespace sw
