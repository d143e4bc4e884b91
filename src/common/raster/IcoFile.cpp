/*
 * Assembles an ICO file from RGB and alpha planes. WriteIcoPixels first encodes each image into
 * its own payload, as a DIB below 256 pixels of width and as a PNG from there on, while adding up
 * the file size in 64 bits. Only when all of them fit does it write the header, the directory and
 * the payloads, in that order. Directory entries and payloads follow the input order, which the
 * running offsets depend on.
 */
#include "common/raster/IcoFile.h"

#include "common/text/ByteOrder.h"
#include "common/text/TextNote.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace sw {

namespace {

constexpr std::size_t kMaxIcoImages = 65535;
constexpr std::uint64_t kMaxUint32 = 0xFFFFFFFFull;
constexpr std::size_t kIcoHeaderSize = 6;
constexpr std::size_t kIcoDirEntrySize = 16;
constexpr std::size_t kDibHeaderSize = 40;

struct IcoEntry {
    int width = 0;
    int height = 0;
    std::string payload;
};

// The DIB payload: header, bottom-up BGRA rows, then the AND mask rows.
void BuildDibPayload(const PngPixels& image, std::string& out)
{
    const int w = image.width;
    const int h = image.height;
    const unsigned char* rgb = image.rgb;
    const unsigned char* alpha = image.alpha;
    // One bit per pixel, padded to whole 32-bit words: a width of 16 takes 4 bytes, a width of 48
    // takes 8.
    const std::size_t maskRow = std::size_t((w + 31) / 32) * 4;
    const std::size_t colourBytes = std::size_t(w) * std::size_t(h) * 4;
    const std::size_t maskBytes = maskRow * std::size_t(h);

    out.clear();
    out.reserve(kDibHeaderSize + colourBytes + maskBytes);
    PutLe32(out, 40);
    PutLe32(out, std::uint32_t(w));
    // The height is doubled because it counts the colour rows and the mask rows together; a 16 by
    // 16 image states 32.
    PutLe32(out, std::uint32_t(h) * 2);
    PutLe16(out, 1);
    PutLe16(out, 32);
    PutLe32(out, 0);
    PutLe32(out, std::uint32_t(colourBytes + maskBytes));
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);

    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            const unsigned char a = alpha[i];
            // Fully transparent pixels lose their colour and become four zero bytes.
            if (a == 0) {
                out.append(4, '\0');
            } else {
                out.push_back(char(rgb[i * 3 + 2]));
                out.push_back(char(rgb[i * 3 + 1]));
                out.push_back(char(rgb[i * 3]));
                out.push_back(char(a));
            }
        }
    }
    std::string row(maskRow, '\0');
    for (int y = h - 1; y >= 0; --y) {
        // The buffer is shared by all rows and bits are only ever switched on, so the previous
        // row's bits must go first.
        std::fill(row.begin(), row.end(), '\0');
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Partly
            // transparent pixels stay unmarked, their alpha being in the colour rows.
            if (alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] == 0)
                row[std::size_t(x / 8)] = char(std::uint8_t(row[std::size_t(x / 8)]) | (0x80u >> (x % 8)));
        }
        out += row;
    }
}

}  // namespace

bool WriteIcoPixels(const std::vector<PngPixels>& images, std::string& bytes, std::string& message)
{
    bytes.clear();
    if (images.empty() || images.size() > kMaxIcoImages) {
        message = SW_TEXT("ICO requires between 1 and 65535 images.");
        return false;
    }
    std::vector<IcoEntry> entries;
    entries.reserve(images.size());
    // Starts as the space before the first payload, 6 + 16 * 3 = 54 bytes for three images.
    std::uint64_t end = kIcoHeaderSize + kIcoDirEntrySize * images.size();
    for (const PngPixels& image : images) {
        if (!image.rgb || image.width < 1 || image.height < 1) {
            message = SW_TEXT("Invalid ICO image.");
            return false;
        }
        if (!image.alpha) {
            message = SW_TEXT("Unable to allocate ICO alpha channel.");
            return false;
        }
        IcoEntry entry;
        entry.width = image.width;
        entry.height = image.height;
        if (entry.width < 256) {
            const std::uint64_t w = std::uint64_t(entry.width);
            const std::uint64_t h = std::uint64_t(entry.height);
            // The same sum BuildDibPayload arrives at, taken in 64 bits before anything is
            // allocated: 16 by 16 gives 40 + 1024 + 64 = 1128.
            const std::uint64_t size = kDibHeaderSize + w * h * 4 + ((w + 31) / 32) * 4 * h;
            if (entry.height > 256 || size > kMaxUint32) {
                message = SW_TEXT("ICO bitmap dimensions are not representable.");
                return false;
            }
            BuildDibPayload(image, entry.payload);
        } else {
            if (!EncodePngPixels(image, entry.payload)) {
                message = SW_TEXT("Unable to encode ICO PNG image.");
                return false;
            }
            if (std::uint64_t(entry.payload.size()) > kMaxUint32) {
                message = SW_TEXT("ICO PNG image is too large.");
                return false;
            }
        }
        end += entry.payload.size();
        if (end > kMaxUint32) {
            message = SW_TEXT("ICO file exceeds its 32-bit offset limit.");
            return false;
        }
        entries.push_back(std::move(entry));
    }

    std::string out;
    out.reserve(std::size_t(end));
    PutLe16(out, 0);
    PutLe16(out, 1);
    PutLe16(out, std::uint32_t(entries.size()));
    // Neither this nor the additions below can wrap, since the total was held to 32 bits above.
    std::uint32_t offset = std::uint32_t(kIcoHeaderSize + kIcoDirEntrySize * entries.size());
    for (const IcoEntry& e : entries) {
        const bool narrow = e.width < 256;
        // A directory byte cannot hold 256, so 0 stands for it; a height of 256 wraps to 0 by the
        // remainder. PNG entries write 0 for both sides.
        out.push_back(char(narrow ? e.width : 0));
        out.push_back(char(narrow ? e.height % 256 : 0));
        out.push_back('\0');
        out.push_back('\0');
        PutLe16(out, 1);
        PutLe16(out, 32);
        PutLe32(out, std::uint32_t(e.payload.size()));
        PutLe32(out, offset);
        offset += std::uint32_t(e.payload.size());
    }
    for (const IcoEntry& e : entries)
        out += e.payload;
    // Assigned only at the end, so a refusal leaves the caller's bytes empty.
    bytes = std::move(out);
    return true;
}

}  // namespace sw
