#include "common/text/TagScan.h"

namespace sw {

std::size_t FindTagClose(std::string_view text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // A quoted value (megabytes at times) is passed over in one
            // search for its closing quote.
            i = text.find(c, i + 1);
            if (i == std::string_view::npos)
                return std::string_view::npos;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace sw
