/*
 * Turns icon sizes into separated text and gives them a sort order.
 */
#include "common/text/SizeLists.h"

#include <climits>
#include <string>

namespace sw {

wxString JoinSizeList(const std::vector<unsigned>& sizes)
{
    wxString out;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0)
            out += ";";
        out += std::to_string(sizes[i]);
    }
    return out;
}

int CompareSizes(int first, int second)
{
    // Widened before subtracting: INT_MIN minus 1 would overflow int, but here it is limited to
    // INT_MIN.
    const long long difference = static_cast<long long>(first) - second;
    if (difference > INT_MAX)
        return INT_MAX;
    if (difference < INT_MIN)
        return INT_MIN;
    return static_cast<int>(difference);
}

}  // namespace sw
