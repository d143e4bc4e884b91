/*
 * Turns SVG text into images and then into the bytes of one bitmap file. A request first splits by
 * format: ICO and single-size PNG go straight to the batch encoder, while the others have their
 * sizes checked and turned into width and height pairs. Those pairs are rendered in order into a
 * list of images, which the raster encoder then writes in the requested format. Sizes and colour
 * are checked before rendering, so a bad request costs no drawing.
 */
#include "common/raster/ui/ImageRender.h"

#include "common/raster/ui/IcnsFile.h"
#include "common/raster/ui/RasterEncoders.h"
#include "common/text/TextNote.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace sw {

namespace {

constexpr int kMaxSpriteSizes = 32;
constexpr int kMaxSpriteSide = 2048;
constexpr int kMaxIcnsSide = 1024;

bool SpriteSizesDistinct(const std::vector<std::int32_t>& sorted)
{
    // Compares neighbours only, so the input must be sorted: 16, 32, 16 would pass as distinct.
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

bool IsOpaqueSpriteColour(const wxColour& colour) { return colour.IsOk() && colour.Alpha() == wxALPHA_OPAQUE; }

}  // namespace

bool RenderSvgAtSizes(const std::string& svgText, const wxColour& colour, const std::vector<std::pair<int, int>>& sizes,
                      std::vector<wxImage>& images, std::string& message)
{
    // Copies each rendered view into an image that owns its pixels, so the results do not depend
    // on the renderer's buffer.
    const auto keep = [&images](const RenderedPixels& pixels, std::string& failure) {
        wxImage image;
        if (!ImageFromRenderedBitmap(pixels, image)) {
            failure = SW_TEXT("Unable to allocate batch image pixels.");
            return false;
        }
        images.push_back(std::move(image));
        return true;
    };
    return RenderSvgPixelsAtSizes(svgText, ColourFromToolkit(colour), sizes, keep, message);
}

bool ExportSpriteEntryBitmap(const std::string& svgText, const wxColour& colour, const std::string& format,
                             const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message)
{
    bytes.clear();
    message.clear();
    // The number of sizes decides what PNG means: one entry is a square batch size, while two
    // entries, such as 64 and 32, go on below as the width and height of one image.
    if (format == "ico" || (format == "png" && sizes.size() == 1))
        return EncodeBatchRaster(svgText, colour, format, sizes, bytes, message);
    try {
        std::vector<std::pair<int, int>> pairs;
        if (format == "icns") {
            std::vector<std::int32_t> sorted = sizes;
            std::sort(sorted.begin(), sorted.end());
            bool valid = !sorted.empty() && sorted.size() <= std::size_t(kMaxSpriteSizes) && sorted.front() >= 1 &&
                         sorted.back() <= kMaxIcnsSide && SpriteSizesDistinct(sorted);
            // Being in range is not enough: 100 passes the limits above but has no ICNS type, so
            // it fails here.
            for (std::int32_t s : sorted)
                valid = valid && IcnsTypeForSize(s).has_value();
            if (!valid) {
                message = SW_TEXT("ICNS supports square sizes of 16, 32, 64, 128, 256, 512 or 1024 pixels.");
                return false;
            }
            for (std::int32_t s : sorted)
                pairs.emplace_back(s, s);
        } else {
            if (sizes.size() != 2 || sizes[0] < 1 || sizes[0] > kMaxSpriteSide || sizes[1] < 1 ||
                sizes[1] > kMaxSpriteSide) {
                message = SW_TEXT("Enter a bitmap width and height from 1 to 2048 pixels.");
                return false;
            }
            pairs.emplace_back(sizes[0], sizes[1]);
        }
        if (!IsOpaqueSpriteColour(colour)) {
            message = SW_TEXT("The currentColor fallback must be an opaque color.");
            return false;
        }
        std::vector<wxImage> images;
        if (!RenderSvgAtSizes(svgText, colour, pairs, images, message))
            return false;
        // The encoder receives the whole list; for ICNS it holds one image per size, smallest
        // first, otherwise a single image.
        if (!EncodeRasterFormat(images, format, bytes, message)) {
            bytes.clear();
            return false;
        }
        return true;
    } catch (const std::exception&) {
        // Drops partly written output, so a caller that gets false after an exception finds no
        // bytes.
        bytes.clear();
        message = SW_TEXT("Unable to allocate, parse or encode the sprite raster images.");
        return false;
    }
}

}  // namespace sw
