// What a data: URL holds, read from its head only (a picture can be
// megabytes): the roads that keep or draw embedded pictures share one
// answer to which of them are plain raster images.
#pragma once

#include <string_view>

namespace sw {

// A data: URL whose media type is a raster image the image decoder reads or
// a browser shows as a picture only: PNG, JPEG, GIF, BMP or WebP. White space
// and control characters before the type and the case of the type do not
// count.
bool IsRasterDataUrl(std::string_view value);

}  // namespace sw
