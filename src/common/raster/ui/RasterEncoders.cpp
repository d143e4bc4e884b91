/*
 * Converts rendered premultiplied pixels into straight-alpha images and encodes those as bitmap
 * files. One dispatcher picks the road by format name: ICNS takes the whole list, and the other
 * formats take a private copy of the first image. Depending on the format, that copy keeps its
 * alpha, is flattened over a matte, or has its alpha turned into a mask colour. BMP with alpha and
 * PNM are written byte by byte here, while the rest end in a toolkit handler. A failure in the
 * dispatcher leaves the output empty and sets a message.
 */
#include "common/raster/ui/RasterEncoders.h"

#include "common/raster/ui/IcnsFile.h"
#include "common/raster/ui/ImageEncoding.h"
#include "common/text/ByteOrder.h"
#include "common/text/TextNote.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <wx/palette.h>
#include <wx/quantize.h>

namespace sw {

namespace {

constexpr const char* kUnsupportedFormat = "Unable to encode the requested sprite bitmap format in this build.";
constexpr int kJpegQuality = 90;
// One below the GIF limit of 256, which leaves room for the mask colour that the alpha conversion
// adds after the reduction.
constexpr int kGifColours = 255;
constexpr int kGifAlphaThreshold = 128;
constexpr unsigned kKeyAlphaLimit = 64;
constexpr unsigned kKeyMatte = 225;

bool EncodeWithHandler(wxImage image, wxBitmapType type, std::string& bytes)
{
    return EncodeImageBytes(image, type, bytes);
}

}  // namespace

bool ImageFromRenderedBitmap(const RenderedPixels& bitmap, wxImage& image)
{
    // Reset first, so that each failure below leaves the caller with an invalid image and not an
    // earlier picture.
    image = wxImage();
    if (!UsableRenderedPixels(bitmap))
        return false;
    const std::size_t pixels = std::size_t(bitmap.width) * std::size_t(bitmap.height);
    wxImage out(bitmap.width, bitmap.height, false);
    if (!out.IsOk())
        return false;
    // Every alpha byte is written below: skip the fill that InitAlpha does.
    unsigned char* plane = static_cast<unsigned char*>(std::malloc(pixels));
    if (!plane)
        return false;
    // wxImage releases this plane with free, which is why it is allocated with malloc and not new.
    out.SetAlpha(plane);  // the image owns the malloc'd plane
    unsigned char* rgb = out.GetData();
    unsigned char* alpha = out.GetAlpha();
    if (!rgb || !alpha)
        return false;
    UnpremultiplyRenderedPixels(bitmap, rgb, alpha);
    image = out;
    return true;
}

void FlattenAlphaForOpaqueFormat(wxImage& image, bool keyMode)
{
    // An image without alpha stays as it is, in key mode too: no pixel becomes magenta.
    if (!image.IsOk() || !image.HasAlpha())
        return;
    unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    const std::size_t n = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight());
    for (std::size_t i = 0; i < n; ++i) {
        // In key mode alpha 63 gives pure magenta, while alpha 64 is still blended with the grey
        // matte.
        const unsigned a = alpha[i];
        unsigned char* px = rgb + i * 3;
        if (keyMode && a < kKeyAlphaLimit) {
            px[0] = 255;
            px[1] = 0;
            px[2] = 255;
            continue;
        }
        const unsigned matte = keyMode ? kKeyMatte : 255;
        // Adding 127 rounds the division to the nearest value. Black at alpha 128 over white gives
        // (0 + 255 * 127 + 127) / 255 = 127.
        for (int c = 0; c < 3; ++c)
            px[c] = static_cast<unsigned char>((px[c] * a + matte * (255 - a) + 127) / 255);
    }
    // The plane can go only after the loop, which reads it through the alpha pointer.
    image.ClearAlpha();
}

void EncodeBmp32Image(const wxImage& image, std::string& bytes)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // Four bytes per pixel make each row a multiple of four, as BMP demands, so no row padding is
    // needed.
    const std::uint32_t pixelBytes = std::uint32_t(w) * std::uint32_t(h) * 4;
    std::string out;
    out.reserve(122 + pixelBytes);
    out += "BM";
    // The 14-byte file header and the 108-byte version-4 header put the pixels at offset 122; a 2
    // by 2 image makes a file of 16 + 122 = 138 bytes.
    PutLe32(out, pixelBytes + 122);
    PutLe32(out, 0);
    PutLe32(out, 122);
    PutLe32(out, 108);
    PutLe32(out, std::uint32_t(w));
    PutLe32(out, std::uint32_t(h));
    PutLe16(out, 1);
    PutLe16(out, 32);
    // Compression 3 says that the channel layout is given by masks, which follow below in the
    // order red, green, blue, alpha.
    PutLe32(out, 3);
    PutLe32(out, pixelBytes);
    // 3780 pixels per metre is about 96 dots per inch, horizontally and then vertically.
    PutLe32(out, 3780);
    PutLe32(out, 3780);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0x00FF0000);
    PutLe32(out, 0x0000FF00);
    PutLe32(out, 0x000000FF);
    PutLe32(out, 0xFF000000);
    // The sRGB colour space tag in little-endian byte order. With it readers ignore the endpoint
    // and gamma fields, so those 48 bytes can stay zero.
    out += "BGRs";
    out.append(48, '\0');
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    // The positive height in the header means that the bottom row comes first. The bytes go out as
    // blue, green, red, alpha to match the masks read as little-endian numbers.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            out.push_back(char(rgb[i * 3 + 2]));
            out.push_back(char(rgb[i * 3 + 1]));
            out.push_back(char(rgb[i * 3]));
            out.push_back(char(alpha ? alpha[i] : 255));
        }
    }
    bytes = std::move(out);
}

bool EncodeGifImage(const wxImage& image, std::string& bytes)
{
    if (!image.IsOk())
        return false;
    wxImage reduced;
    if (!wxQuantize::Quantize(image, reduced, kGifColours, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE) ||
        !reduced.IsOk())
        return false;
    const std::size_t n = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight());
    if (image.HasAlpha()) {
        // InitAlpha refuses an image that already has alpha, so any plane left from the reduction
        // must go first.
        if (reduced.HasAlpha())
            reduced.ClearAlpha();
        reduced.InitAlpha();
        if (!reduced.GetAlpha())
            return false;
        // The reduction keeps the image's size, so the original plane fits pixel for pixel. The
        // conversion below then turns alpha 127 into the mask colour and keeps alpha 128 as
        // opaque.
        std::memcpy(reduced.GetAlpha(), image.GetAlpha(), n);
        if (!reduced.ConvertAlphaToMask(kGifAlphaThreshold))
            return false;
    }
    return EncodeGifWithExactPalette(reduced, bytes);
}

bool EncodeGifWithExactPalette(wxImage reduced, std::string& bytes)
{
    if (!reduced.IsOk())
        return false;
    const std::size_t n = std::size_t(reduced.GetWidth()) * std::size_t(reduced.GetHeight());
    // Distinct colours in the order of their 24-bit value.
    std::vector<std::uint8_t> seen(std::size_t(1) << 21, 0);
    std::size_t count = 0;
    const unsigned char* rgb = reduced.GetData();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = std::uint32_t(rgb[i * 3]) << 16 | std::uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
        // One bit for each of the 2^24 colours: colour 10 is bit 2 of byte 1, and the second pass
        // gets it back as 1 * 8 + 2.
        std::uint8_t& bits = seen[c >> 3];
        if (!(bits & (1u << (c & 7)))) {
            bits = std::uint8_t(bits | (1u << (c & 7)));
            // A GIF palette index is one byte, so the 257th distinct colour ends the attempt;
            // nothing is reduced further here.
            if (++count > 256)
                return false;
        }
    }
    if (count == 0)
        return false;
    std::vector<unsigned char> r, g, b;
    for (std::size_t byte = 0; byte < seen.size(); ++byte) {
        if (!seen[byte])
            continue;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (!(seen[byte] & (1u << bit)))
                continue;
            const std::uint32_t c = std::uint32_t(byte * 8 + bit);
            r.push_back(static_cast<unsigned char>(c >> 16));
            g.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
            b.push_back(static_cast<unsigned char>(c & 0xFF));
        }
    }
    reduced.SetPalette(wxPalette(int(r.size()), r.data(), g.data(), b.data()));
    return EncodeImageBytes(reduced, wxBITMAP_TYPE_GIF, bytes);
}

void EncodePnmImage(const wxImage& image, std::string& bytes)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // A 3 by 2 image gets the size line "3 2", the maximum value 255 and then 18 raw bytes, top
    // row first.
    std::string out = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    out.append(reinterpret_cast<const char*>(image.GetData()), std::size_t(w) * std::size_t(h) * 3);
    bytes = std::move(out);
}

bool EncodeRasterFormat(const std::vector<wxImage>& images, const std::string& format, std::string& bytes,
                        std::string& message)
{
    bytes.clear();
    if (format == "icns") {
        if (images.empty() || !WriteIcnsFile(images, bytes)) {
            bytes.clear();
            message = SW_TEXT("Unable to encode the ICNS image.");
            return false;
        }
        return true;
    }
    if (images.empty() || !images.front().IsOk()) {
        message = kUnsupportedFormat;
        return false;
    }
    // Assigning a wxImage only shares its pixels, and flattening writes through the raw pointer,
    // so a deep copy is needed to keep the caller's image unchanged.
    wxImage image = images.front().Copy();
    bool ok = false;
    if (format == "bmp") {
        EncodeBmp32Image(image, bytes);
        ok = true;
    } else if (format == "bmp24") {
        FlattenAlphaForOpaqueFormat(image, true);
        ok = EncodeWithHandler(image, wxBITMAP_TYPE_BMP, bytes);
    } else if (format == "jpeg") {
        image.SetOption(wxIMAGE_OPTION_QUALITY, kJpegQuality);
        FlattenAlphaForOpaqueFormat(image, false);
        ok = EncodeWithHandler(image, wxBITMAP_TYPE_JPEG, bytes);
    } else if (format == "pcx") {
        FlattenAlphaForOpaqueFormat(image, false);
        ok = EncodeWithHandler(image, wxBITMAP_TYPE_PCX, bytes);
    } else if (format == "pnm") {
        FlattenAlphaForOpaqueFormat(image, false);
        EncodePnmImage(image, bytes);
        ok = true;
    } else if (format == "xpm") {
        FlattenAlphaForOpaqueFormat(image, false);
        ok = EncodeWithHandler(image, wxBITMAP_TYPE_XPM, bytes);
    } else if (format == "gif") {
        ok = EncodeGifImage(image, bytes);
    } else if (format == "png") {
        ok = EncodeWithHandler(image, wxBITMAP_TYPE_PNG, bytes);
    } else if (format == "tga") {
        ok = EncodeWithHandler(image, wxBITMAP_TYPE_TGA, bytes);
    } else if (format == "tiff") {
        ok = EncodeWithHandler(image, wxBITMAP_TYPE_TIFF, bytes);
    }
    // An unknown format name arrives here with ok still false and is reported just like a handler
    // that failed.
    if (!ok) {
        bytes.clear();
        message = kUnsupportedFormat;
    }
    return ok;
}

}  // namespace sw
