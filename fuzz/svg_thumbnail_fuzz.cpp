// A thumbnail of any bytes: the first byte chooses the side (1 to 256) and
// the colour currentColor stands for; the rest are the file. Every result is
// a refusal or a bitmap whose longer side is the side asked for (or one less
// through rounding) and whose rows are exactly four bytes a pixel.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "shell-thumbnails/render/SvgThumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int side = 1 + data[0] % 256;
    const char* colour = (data[0] & 128) ? swthumb::kDarkDesktopColour : swthumb::kLightDesktopColour;
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
    const swthumb::ThumbnailResult result = swthumb::RenderSvgThumbnail(source, side, colour);
    if (result.status != swthumb::ThumbnailStatus::Rendered)
        return 0;
    const int width = result.bitmap.width(), height = result.bitmap.height();
    if (width < 1 || height < 1 || width > side || height > side || (width < side - 1 && height < side - 1) ||
        result.bitmap.stride() != 4 * width || result.bitmap.data() == nullptr)
        __builtin_trap();
    return 0;
}
