/*
 * Reads a data: URL up to its first ';' or ',', lower-cases that head and compares it with a short
 * list of raster types.
 */
#include "common/text/DataUrlText.h"

#include <string>

namespace sw {

bool IsRasterDataUrl(std::string_view value)
{
    // Longer than any accepted type: the head is not read further.
    constexpr std::size_t kLongestHead = 32;
    std::string head;
    for (const char c : value) {
        if (c == ';' || c == ',' || head.size() > kLongestHead)
            break;
        if (static_cast<unsigned char>(c) > 0x20)
            head += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (std::string_view type : {"data:image/png", "data:image/jpeg", "data:image/jpg", "data:image/gif",
                                  "data:image/bmp", "data:image/webp"}) {
        // The whole head has to match, so "data:image/svg+xml;base64,..." is no raster image.
        if (head == type)
            return true;
    }
    return false;
}

}  // namespace sw
