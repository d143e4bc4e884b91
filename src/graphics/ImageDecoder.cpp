/*
 * Turns compressed image bytes, bare or inside a data URL, into a Surface of premultiplied 32-bit
 * pixels, or a default Surface when the input is refused. decodeDataUrl unpacks the payload and
 * hands it to decodeImage, which picks the decoder from the leading bytes alone: JPEG goes to
 * decodeJpeg, the rest to stb_image, with PNG chunk lengths checked first. Dimensions are tested
 * from the header before pixels are decoded, so oversized claims are turned down early. The
 * functions share no state between calls.
 */
#include "graphics/ImageDecoder.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

// Our own copy of stb_image's implementation, private to this file and cut
// down to three of the four formats the program accepts: JPEG goes through
// libjpeg-turbo instead, since the JPEG decoder of the stb_image release in
// Debian 12 (2.27) reads out of bounds on malformed huffman codes (found by
// mutating a valid JPEG under AddressSanitizer; fixed upstream in 2.28).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 32767
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace swgfx {

// Each test checks the length before it reads, so short input falls through to Unknown.
ImageFormat sniffImageFormat(const std::uint8_t* d, std::size_t n)
{
    if (!d)
        return ImageFormat::Unknown;
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(d, png, 8) == 0)
        return ImageFormat::Png;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
        return ImageFormat::Gif;
    if (n >= 14 && d[0] == 'B' && d[1] == 'M')
        return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

namespace {

// `mgr` must stay the first member: libjpeg passes back a pointer to it, and jpegErrorExit casts
// that to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process; the jump
// goes back to the setjmp in decodeJpeg instead.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// Warnings are dropped, so damage that libjpeg can work around neither prints nor stops the
// decode.
void jpegMessage(j_common_ptr, int) {}
void jpegOutput(j_common_ptr) {}

// The sides are bounded before they are multiplied, and the product is formed in 64 bits.
bool sizeAccepted(std::int64_t w, std::int64_t h)
{
    return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

// Decodes into *out (made here once the header is read). Only plain data
// lives in this frame, so that libjpeg's longjmp on an error skips no
// destructor; *out belongs to the caller.
bool decodeJpeg(const std::uint8_t* data, std::size_t size, Surface* out)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    err.mgr.output_message = jpegOutput;
    // Reached a second time, with a nonzero value, when a later libjpeg call fails. *out may then
    // hold a partly filled surface, which decodeImage discards.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !sizeAccepted(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Must be set between reading the header and starting the decode. Colours libjpeg cannot
    // convert to RGB end in the error exit.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || !sizeAccepted(cinfo.output_width, cinfo.output_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    *out = Surface::create(int(cinfo.output_width), int(cinfo.output_height));
    if (!*out) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out->flush();
    // The row comes from libjpeg's image pool, so jpeg_destroy_decompress frees it on the error
    // path too.
    JSAMPARRAY row =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 3, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            break;
        std::uint32_t* dst = out->row(y);
        const JSAMPLE* src = row[0];
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
            dst[x] = 0xFF000000u | (std::uint32_t(src[3 * x]) << 16) | (std::uint32_t(src[3 * x + 1]) << 8) |
                     std::uint32_t(src[3 * x + 2]);
    }
    // Finishing before every row is read is itself a libjpeg error, so a decode that stopped early
    // goes straight to destroy. An error raised while finishing also makes the result false.
    const bool complete = cinfo.output_scanline == cinfo.output_height;
    if (complete)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out->markDirty();
    return complete;
}

}  // namespace

namespace {

// Every chunk's stated length must fit in the bytes that follow it: the PNG
// decoder sizes its buffer from the stated lengths of the data chunks before
// it reads them, so a few bytes claiming gigabytes would reserve gigabytes.
bool pngChunksFit(const std::uint8_t* data, std::size_t size)
{
    // Starts after the 8-byte signature. A chunk takes 12 bytes besides its data (length, type and
    // checksum, 4 each), so a 13-byte IHDR moves `at` from 8 to 33.
    std::size_t at = 8;
    while (at < size) {
        if (size - at < 12)
            return false;
        const std::uint32_t length = (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
                                     (std::uint32_t(data[at + 2]) << 8) | std::uint32_t(data[at + 3]);
        // At least 12 bytes remain here, so the subtraction cannot wrap.
        if (length > 0x7FFFFFFFu || length > size - at - 12)
            return false;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += 12 + std::size_t(length);
        // Bytes after IEND are ignored; running out of data without meeting it fails.
        if (end)
            return true;
    }
    return false;
}

}  // namespace

Surface decodeImage(const std::uint8_t* data, std::size_t size)
{
    // stb_image takes the length as an int, hence the INT_MAX limit beside the layer's own.
    if (!data || size == 0 || size > kMaxImageBytes || size > std::size_t(INT_MAX))
        return {};
    const ImageFormat format = sniffImageFormat(data, size);
    if (format == ImageFormat::Unknown)
        return {};
    if (format == ImageFormat::Jpeg) {
        Surface out;
        if (!decodeJpeg(data, size, &out))
            return {};
        return out;
    }
    if (format == ImageFormat::Png && !pngChunksFit(data, size))
        return {};
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp))
        return {};
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide || std::int64_t(w) * h > kMaxImagePixels)
        return {};
    // Asking for 4 channels gives RGBA whatever the file holds, so `comp` does not affect the loop
    // below.
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!pixels)
        return {};
    Surface out;
    // The load writes w and h again, so they are checked once more before they size the surface.
    if (w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide && std::int64_t(w) * h <= kMaxImagePixels)
        out = Surface::create(w, h);
    if (out) {
        out.flush();
        for (int y = 0; y < h; ++y) {
            const stbi_uc* src = pixels + std::size_t(y) * std::size_t(w) * 4;
            std::uint32_t* dst = out.row(y);
            for (int x = 0; x < w; ++x) {
                // stb_image returns straight alpha, so colours are multiplied by it here, with 127
                // added to round to nearest: r = 200 at a = 128 gives 25727 / 255 = 100. The two
                // shortcuts give what the formula would.
                const std::uint32_t r = src[4 * x], g = src[4 * x + 1], b = src[4 * x + 2], a = src[4 * x + 3];
                if (a == 255)
                    dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
                else if (a == 0)
                    dst[x] = 0;
                else
                    dst[x] = (a << 24) | (((r * a + 127) / 255) << 16) | (((g * a + 127) / 255) << 8) |
                             ((b * a + 127) / 255);
            }
        }
        out.markDirty();
    }
    // Also runs when no surface could be made, so the buffer is freed either way.
    stbi_image_free(pixels);
    return out;
}

// Appends to `out`, and on false leaves there whatever was decoded before the bad character.
// Whitespace is skipped and missing padding is accepted.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out)
{
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    out.reserve(out.size() + text.size() / 4 * 3);
    for (const char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=') {
            padding = true;
            continue;
        } else if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f')
            continue;
        else
            return false;
        if (padding)
            return false;  // data after padding
        // `bits` counts the bits not yet written; older ones shift out of the top of `acc`
        // harmlessly. "TWE=" gives 0x4D after W with 4 bits left, then 0x61 after E with 2 left,
        // and those are dropped.
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(std::uint8_t((acc >> bits) & 0xFF));
        }
    }
    return true;
}

Surface decodeDataUrl(std::string_view url)
{
    if (url.size() < 5 || url.compare(0, 5, "data:") != 0)
        return {};
    // The first comma ends the header; later ones belong to the payload.
    const std::size_t comma = url.find(',');
    if (comma == std::string_view::npos)
        return {};
    const std::string_view header = url.substr(5, comma - 5);
    const std::string_view payload = url.substr(comma + 1);
    if (payload.size() > kMaxImageBytes * 2)
        return {};
    std::vector<std::uint8_t> bytes;
    // The marker must be the last part of the header, in lower case. The media type before it is
    // not consulted.
    const bool base64 = header.size() >= 7 && header.compare(header.size() - 7, 7, ";base64") == 0;
    if (base64) {
        if (!decodeBase64(payload, bytes))
            return {};
    } else {
        bytes.reserve(payload.size());
        for (std::size_t i = 0; i < payload.size(); ++i) {
            const char c = payload[i];
            // "%41" becomes the byte 0x41, and the loop's own increment passes the third
            // character. A percent sign without two hex digits after it is kept as it stands.
            if (c == '%' && i + 2 < payload.size()) {
                auto hex = [](char h) {
                    // Setting bit 0x20 folds A-F onto a-f; digits are tested on the unchanged
                    // character.
                    const char l = char(h | 0x20);
                    return h >= '0' && h <= '9' ? h - '0' : (l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1);
                };
                const int hi = hex(payload[i + 1]), lo = hex(payload[i + 2]);
                if (hi >= 0 && lo >= 0) {
                    bytes.push_back(std::uint8_t(hi * 16 + lo));
                    i += 2;
                    continue;
                }
            }
            bytes.push_back(std::uint8_t(c));
        }
    }
    return decodeImage(bytes.data(), bytes.size());
}

}  // namespace swgfx
