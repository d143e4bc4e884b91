/*
 * Carries a string state and a count of open brackets through one pass, and answers with the
 * highest that count has been.
 */
#include "common/text/JsonNesting.h"

namespace sw {

std::size_t JsonNestingDepth(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                // Testing at each new maximum is enough: with limit 2, "[[[" returns 3 at its
                // third bracket.
                if (deepest > limit)
                    return limit + 1;
            }
            break;
        case ']':
        case '}':
            // A stray closer is the parser's business; it must not make the
            // count wrap.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

}  // namespace sw
