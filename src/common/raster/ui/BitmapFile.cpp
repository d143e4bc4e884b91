/*
 * Builds BMP files byte by byte in a string and composes images over a solid colour. The encoder
 * finishes the whole file in memory before the save function hands it to the atomic writer, so an
 * image it refuses never reaches the disk. Bit depth follows the image alone: 32 bits with an
 * alpha plane, 24 without. A caller who wants a 24-bit file from a transparent image therefore
 * flattens first and saves second.
 */
#include "common/raster/ui/BitmapFile.h"

#include "common/raster/BitmapFileWrite.h"
#include "common/text/ByteOrder.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "common/settings/Settings.h"
#include "common/text/TextNote.h"

namespace sw {

namespace {

// A stored value outside 1 to 100000 gives way to the default. The upper bound also keeps the
// product with 3937 in EncodeImageAsBmp within an int.
int ConfiguredSavePpi()
{
    const int ppi = CurrentSettings().defaultSaveBitmapPpi;
    return ppi > 0 && ppi <= 100000 ? ppi : kDefaultSaveBitmapPpi;
}

// Shared by both flattenings: `key` applies to pixels at or below the
// threshold when given.
bool Flatten(wxImage& image, const wxColour& background, const wxColour* key, int threshold)
{
    if (!image.IsOk() || !image.HasAlpha())
        return true;
    const std::uint64_t n = std::uint64_t(image.GetWidth()) * std::uint64_t(image.GetHeight());
    if (n > std::numeric_limits<std::size_t>::max() / 3)
        return false;
    // malloc rather than new[], because wxImage releases its pixels with free(). Composing into a
    // separate buffer leaves the image untouched when the allocation fails.
    unsigned char* out = static_cast<unsigned char*>(std::malloc(std::size_t(n) * 3));
    if (!out)
        return false;
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    const unsigned bg[3] = {background.Red(), background.Green(), background.Blue()};
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        const unsigned a = alpha[i];
        // Compared as int, so that a negative threshold matches no pixel; 0 matches just the fully
        // transparent ones.
        if (key && int(a) <= threshold) {
            out[i * 3] = key->Red();
            out[i * 3 + 1] = key->Green();
            out[i * 3 + 2] = key->Blue();
            continue;
        }
        // Straight-alpha blend, rounded down: channel 0 at alpha 128 over background 255 gives 127
        // * 255 / 255 = 127.
        for (int c = 0; c < 3; ++c)
            out[i * 3 + std::size_t(c)] =
                static_cast<unsigned char>(((255 - a) * bg[c] + rgb[i * 3 + std::size_t(c)] * a) / 255);
    }
    // Not before the loop has ended: `rgb` and `alpha` point into the image's own planes.
    image.ClearAlpha();
    image.SetData(out);  // the image takes the malloc'd buffer
    return true;
}

}  // namespace

bool EncodeImageAsBmp(const wxImage& image, int dpi, bool useV4Header, std::string& bytes)
{
    bytes.clear();
    if (!image.IsOk() || image.GetWidth() < 1 || image.GetHeight() < 1)
        return false;
    const bool alpha = image.HasAlpha();
    const bool v4 = useV4Header && alpha;
    const unsigned bits = alpha ? 32 : 24;
    const std::uint64_t w = std::uint64_t(image.GetWidth());
    const std::uint64_t h = std::uint64_t(image.GetHeight());
    // Rows are padded to whole 4-byte words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes with one of padding.
    const std::uint64_t rowSize = ((bits * w + 31) / 32) * 4;
    const std::uint32_t infoSize = v4 ? 108 : 40;
    const std::uint64_t pixelBytes = rowSize * h;
    const std::uint64_t fileSize = 14 + infoSize + pixelBytes;
    if (fileSize > 0xFFFFFFFFull)
        return false;
    // Pixels per inch to pixels per metre: 96 becomes 377952 / 100 = 3779.
    const std::uint32_t ppm = std::uint32_t((dpi > 0 ? dpi : ConfiguredSavePpi()) * 3937 / 100);

    std::string out;
    out.reserve(std::size_t(fileSize));
    out += "BM";
    PutLe32(out, std::uint32_t(fileSize));
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe32(out, 14 + infoSize);
    PutLe32(out, infoSize);
    PutLe32(out, std::uint32_t(w));
    PutLe32(out, std::uint32_t(h));
    PutLe16(out, 1);
    PutLe16(out, bits);
    PutLe32(out, v4 ? 3 : 0);
    PutLe32(out, std::uint32_t(pixelBytes));
    PutLe32(out, ppm);
    PutLe32(out, ppm);
    PutLe32(out, 0);
    PutLe32(out, 0);
    if (v4) {
        PutLe32(out, 0x00FF0000);
        PutLe32(out, 0x0000FF00);
        PutLe32(out, 0x000000FF);
        PutLe32(out, 0xFF000000);
        out.append(4 + 36 + 12, '\0');  // colour space type, end points, gammas
    }
    const unsigned char* rgb = image.GetData();
    const unsigned char* a = image.GetAlpha();
    // The positive height in the header declares the rows bottom-up, so the last row is written
    // first.
    for (std::uint64_t y = h; y-- > 0;) {
        const std::size_t rowStart = out.size();
        for (std::uint64_t x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y * w + x);
            // With the 40-byte header a reader may ignore the fourth byte, so clear pixels lose
            // their hidden colour here; the V4 form keeps it.
            if (alpha && !v4 && a[i] == 0) {
                out.append(4, '\0');
                continue;
            }
            out.push_back(char(rgb[i * 3 + 2]));
            out.push_back(char(rgb[i * 3 + 1]));
            out.push_back(char(rgb[i * 3]));
            if (alpha)
                out.push_back(char(a[i]));
        }
        out.append(std::size_t(rowSize) - (out.size() - rowStart), '\0');
    }
    bytes = std::move(out);
    return true;
}

bool SaveImageAsBmp(const wxImage& image, const std::string& path, int dpi, bool useV4Header, std::string* error)
{
    std::string bytes, message;
    bool ok = false;
    try {
        if (!EncodeImageAsBmp(image, dpi, useV4Header, bytes))
            message = SW_TEXT("The image cannot be written as a BMP file.");
        else
            ok = WriteBitmapFileAtomically(path, bytes, message);
    } catch (const std::bad_alloc&) {
        message = SW_TEXT("Not enough memory to write the BMP file.");
    }
    if (error)
        *error = ok ? std::string() : message;
    return ok;
}

bool FlattenImageOnColour(wxImage& image, const wxColour& background) { return Flatten(image, background, nullptr, 0); }

bool FlattenImageWithKeyColour(wxImage& image, const wxColour& key, const wxColour& background, int threshold)
{
    return Flatten(image, background, &key, threshold);
}

}  // namespace sw
