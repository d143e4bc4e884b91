// swgfx image decoding: PNG, GIF and BMP with stb_image, JPEG with
// libjpeg-turbo; no other format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/Surface.h"

namespace swgfx {

// Largest image accepted, checked from the header before any decoding.
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;  // 64 Mpx
constexpr int kMaxImageSide = kMaxSurfaceSide;
// Largest encoded input accepted (bytes).
constexpr std::size_t kMaxImageBytes = std::size_t(64) << 20;

enum class ImageFormat : std::uint8_t { Unknown = 0, Png, Jpeg, Gif, Bmp };

// The format told by the first bytes (signature), Unknown otherwise.
ImageFormat sniffImageFormat(const std::uint8_t* data, std::size_t size);

// Decodes a PNG, JPEG, GIF (first frame) or BMP image into a new surface of
// premultiplied pixels. Null for any other format, a corrupt image, an image
// over kMaxImagePixels or kMaxImageSide, input over kMaxImageBytes, or no
// memory. Safe on any thread.
Surface decodeImage(const std::uint8_t* data, std::size_t size);

// Base64 (standard alphabet, "=" padding optional, white space skipped)
// into bytes appended to `out`. False on any other character.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out);

// A "data:" URL: the text after the first "," is base64 when ";base64"
// stands before that comma, else percent-encoded bytes; the bytes are
// decoded by decodeImage. Null for anything else (no "data:" prefix, no
// comma, bad encoding, an undecodable image).
Surface decodeDataUrl(std::string_view url);

}  // namespace swgfx
