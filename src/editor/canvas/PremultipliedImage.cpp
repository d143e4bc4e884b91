/*
 * Converts premultiplied words to the separate colour and alpha planes of wxImage by dividing each
 * colour channel by its alpha.
 */
#include "editor/canvas/PremultipliedImage.h"

#include <algorithm>

namespace sw {

wxImage ImageFromPremultiplied(const std::uint32_t* pixels, std::size_t rowWords, int width, int height)
{
    // The pixels are left uncleared because the loops write every one.
    wxImage image(width, height, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * rowWords;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            const unsigned a = pixel >> 24;
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            alpha[i] = static_cast<unsigned char>(a);
            // Nothing can be recovered at alpha 0, and dividing by it must be avoided.
            if (a == 0) {
                rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = 0;
                continue;
            }
            const auto straight = [a](unsigned c) {
                // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives 16384 / 128 = 128. The
                // cap covers a channel larger than its alpha.
                return static_cast<unsigned char>(std::min(255u, (c * 255 + a / 2) / a));
            };
            rgb[3 * i] = straight((pixel >> 16) & 0xFF);
            rgb[3 * i + 1] = straight((pixel >> 8) & 0xFF);
            rgb[3 * i + 2] = straight(pixel & 0xFF);
        }
    }
    return image;
}

}  // namespace sw
