// Premultiplied ARGB words (alpha in the high byte, as cairo and the element
// model keep them) to a toolkit image with straight alpha.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/image.h>

namespace sw {

// `rowWords`: the distance in words from one row's start to the next.
wxImage ImageFromPremultiplied(const std::uint32_t* pixels, std::size_t rowWords, int width, int height);

}  // namespace sw
