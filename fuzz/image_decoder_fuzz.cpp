// The image decoder on any bytes, as bytes and as the text of a data URL.
// A decoded image keeps to the size limits, its format was told by its
// signature, and its pixels are premultiplied (no channel above alpha).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "graphics/ImageDecoder.h"
#include "graphics/Surface.h"

namespace {

void CheckSurface(const swgfx::Surface& surface, const char* road)
{
    const int width = surface.width(), height = surface.height();
    const std::string where = std::string(road) + ": " + std::to_string(width) + " x " + std::to_string(height);
    swfuzz::Require(width >= 1 && height >= 1 && width <= swgfx::kMaxImageSide && height <= swgfx::kMaxImageSide &&
                        std::int64_t(width) * height <= swgfx::kMaxImagePixels,
                    "a decoded image keeps to the size limits", where);
    swfuzz::Require(surface.stride() == width * 4, "rows are width * 4 bytes apart", where);
    surface.flush();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = surface.row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (r > a || g > a || b > a)
                swfuzz::Fail("decoded pixels are premultiplied",
                             where + " at " + std::to_string(x) + ", " + std::to_string(y));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const swgfx::Surface surface = swgfx::decodeImage(data, size);
    if (surface) {
        swfuzz::Require(swgfx::sniffImageFormat(data, size) != swgfx::ImageFormat::Unknown,
                        "only a known signature decodes");
        CheckSurface(surface, "bytes");
    }
    const swgfx::Surface fromUrl = swgfx::decodeDataUrl(swfuzz::AsText(data, size));
    if (fromUrl)
        CheckSurface(fromUrl, "data URL");
    return 0;
}
