#include "common/raster/IcoFile.h"

#include "common/text/ByteOrder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include <png.h>
#include <zlib.h>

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
    const std::size_t maskRow = std::size_t((w + 31) / 32) * 4;
    const std::size_t colourBytes = std::size_t(w) * std::size_t(h) * 4;
    const std::size_t maskBytes = maskRow * std::size_t(h);

    out.clear();
    out.reserve(kDibHeaderSize + colourBytes + maskBytes);
    PutLe32(out, 40);
    PutLe32(out, std::uint32_t(w));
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
        std::fill(row.begin(), row.end(), '\0');
        for (int x = 0; x < w; ++x) {
            if (alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] == 0)
                row[std::size_t(x / 8)] = char(std::uint8_t(row[std::size_t(x / 8)]) | (0x80u >> (x % 8)));
        }
        out += row;
    }
}

// --- PNG -------------------------------------------------------------------
//
// PNG is written by libpng directly rather than through the toolkit's
// handler: the handler copies the image and always lets libpng try every
// filter on every row, which made the large icon members the slowest part of
// every export. The result is the same image: 8 bits per channel, straight
// RGBA when the image has alpha and RGB otherwise.

// Measured on real icon sets (stroked and filled shapes on transparency):
// from 64 pixels up, unfiltered rows deflate as small as the per-row choice
// of filter gives, or smaller (large icons are mostly runs of transparent
// pixels), at less than half the time. Below that the choice costs almost
// nothing and helps shaded images.
constexpr int kAdaptiveFilterBelowSide = 64;

// Deflate settings by size, measured on the same sets: the "filtered"
// strategy gives smaller members at every size, and from 256 pixels up
// level 4 is both smaller and faster than the default level 6 (long runs of
// transparency are where the default's extra effort goes).
constexpr std::size_t kFastLevelFromBytes = std::size_t(256) * (256 * 4 + 1);
constexpr int kSmallImageLevel = 6;
constexpr int kLargeImageLevel = 4;
constexpr int kDeflateStrategy = Z_FILTERED;

int DeflateLevelFor(std::size_t filteredBytes)
{
    return filteredBytes >= kFastLevelFromBytes ? kLargeImageLevel : kSmallImageLevel;
}

// Where libpng's output goes. An allocation failure cannot be thrown through
// libpng's C frames: it is noted and turned into a libpng error instead.
struct PngSink {
    std::string* out = nullptr;
    bool outOfMemory = false;
};

void AppendPngBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->out->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::exception&) {
        sink->outOfMemory = true;
    }
    if (sink->outOfMemory)
        png_error(png, "out of memory for the encoded image");
}

void FlushNothing(png_structp) {}

// libpng's and zlib's working memory (the deflate window and tables, a few
// hundred KiB) kept per thread between images. Given back to malloc after
// every image, it made the allocator trim and refault a worker's heap for
// each encode, which on many threads costs more than the encode itself.
class PngWorkingMemory {
public:
    ~PngWorkingMemory()
    {
        for (const Block& block : m_blocks)
            std::free(block.memory);
    }

    void* Take(std::size_t size)
    {
        for (std::size_t i = m_blocks.size(); i-- > 0;) {
            if (m_blocks[i].size != size)
                continue;
            void* memory = m_blocks[i].memory;
            m_kept -= size;
            m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(i));
            m_sizes.emplace_back(memory, size);
            return memory;
        }
        void* memory = std::malloc(size == 0 ? 1 : size);
        if (memory) {
            try {
                m_sizes.emplace_back(memory, size);
            } catch (const std::exception&) {
                std::free(memory);
                return nullptr;
            }
        }
        return memory;
    }

    void Give(void* memory)
    {
        if (!memory)
            return;
        for (std::size_t i = m_sizes.size(); i-- > 0;) {
            if (m_sizes[i].first != memory)
                continue;
            const std::size_t size = m_sizes[i].second;
            m_sizes.erase(m_sizes.begin() + std::ptrdiff_t(i));
            if (m_kept + size <= kMaxKeptBytes && m_blocks.size() < kMaxKeptBlocks) {
                try {
                    m_blocks.push_back({memory, size});
                    m_kept += size;
                    return;
                } catch (const std::exception&) {
                }
            }
            break;
        }
        std::free(memory);
    }

private:
    static constexpr std::size_t kMaxKeptBytes = std::size_t(4) << 20;
    static constexpr std::size_t kMaxKeptBlocks = 32;
    struct Block {
        void* memory;
        std::size_t size;
    };
    std::vector<Block> m_blocks;  // free, kept for the next image
    std::vector<std::pair<void*, std::size_t>> m_sizes;  // handed out
    std::size_t m_kept = 0;
};

PngWorkingMemory& ThreadPngMemory()
{
    thread_local PngWorkingMemory memory;
    return memory;
}

png_voidp TakePngMemory(png_structp, png_alloc_size_t size) { return ThreadPngMemory().Take(size); }

void GivePngMemory(png_structp, png_voidp memory) { ThreadPngMemory().Give(memory); }

// libpng's default handlers print to stderr; a failure here is reported to
// the caller as a failed encode instead.
[[noreturn]] void FailPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnorePngWarning(png_structp, png_const_charp) {}

// The part of the encode that libpng may leave by longjmp: no object here
// needs destroying, and nothing assigned after setjmp is read after it.
// `row` holds one RGBA row when there is alpha.
bool WritePngRows(png_structp png, png_infop info, const unsigned char* rgb, const unsigned char* alpha, int width,
                  int height, unsigned char* row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const std::size_t rowBytes = std::size_t(width) * (alpha ? 4 : 3);
    const bool adaptive = width < kAdaptiveFilterBelowSide && height < kAdaptiveFilterBelowSide;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, adaptive ? PNG_ALL_FILTERS : PNG_FILTER_NONE);
    png_set_compression_level(png, DeflateLevelFor((rowBytes + 1) * std::size_t(height)));
    png_set_compression_strategy(png, kDeflateStrategy);
    png_write_info(png, info);
    const std::size_t w = std::size_t(width);
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = rgb + std::size_t(y) * w * 3;
        if (!alpha) {
            png_write_row(png, source);
            continue;
        }
        const unsigned char* a = alpha + std::size_t(y) * w;
        unsigned char* o = row;
        for (std::size_t x = 0; x < w; ++x, o += 4) {
            o[0] = source[x * 3];
            o[1] = source[x * 3 + 1];
            o[2] = source[x * 3 + 2];
            o[3] = a[x];
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

bool EncodePngPixels(const unsigned char* rgb, const unsigned char* alpha, int width, int height, std::string& bytes)
{
    bytes.clear();
    if (!rgb || width < 1 || height < 1)
        return false;
    // One RGBA row and the output of each thread, kept between images: the
    // output grows to the thread's largest image once, and each result is
    // then copied out at its exact size.
    thread_local std::vector<unsigned char> row;
    thread_local std::string encoded;
    encoded.clear();
    PngSink sink;
    sink.out = &encoded;
    try {
        if (alpha)
            row.resize(std::size_t(width) * 4);
    } catch (const std::exception&) {
        return false;
    }
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning, nullptr,
                                                TakePngMemory, GivePngMemory);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_set_write_fn(png, &sink, AppendPngBytes, FlushNothing);
    const bool ok = WritePngRows(png, info, rgb, alpha, width, height, alpha ? row.data() : nullptr);
    png_destroy_write_struct(&png, &info);
    if (!ok)
        return false;
    try {
        bytes.assign(encoded);
    } catch (const std::exception&) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace

bool EncodePngPixels(const PngPixels& pixels, std::string& bytes)
{
    bytes.clear();
    return EncodePngPixels(pixels.rgb, pixels.alpha, pixels.width, pixels.height, bytes);
}

bool WriteIcoPixels(const std::vector<PngPixels>& images, std::string& bytes, std::string& message)
{
    bytes.clear();
    if (images.empty() || images.size() > kMaxIcoImages) {
        message = "ICO requires between 1 and 65535 images.";
        return false;
    }
    std::vector<IcoEntry> entries;
    entries.reserve(images.size());
    std::uint64_t end = kIcoHeaderSize + kIcoDirEntrySize * images.size();
    for (const PngPixels& image : images) {
        if (!image.rgb || image.width < 1 || image.height < 1) {
            message = "Invalid ICO image.";
            return false;
        }
        if (!image.alpha) {
            message = "Unable to allocate ICO alpha channel.";
            return false;
        }
        IcoEntry entry;
        entry.width = image.width;
        entry.height = image.height;
        if (entry.width < 256) {
            const std::uint64_t w = std::uint64_t(entry.width);
            const std::uint64_t h = std::uint64_t(entry.height);
            const std::uint64_t size = kDibHeaderSize + w * h * 4 + ((w + 31) / 32) * 4 * h;
            if (entry.height > 256 || size > kMaxUint32) {
                message = "ICO bitmap dimensions are not representable.";
                return false;
            }
            BuildDibPayload(image, entry.payload);
        } else {
            if (!EncodePngPixels(image, entry.payload)) {
                message = "Unable to encode ICO PNG image.";
                return false;
            }
            if (std::uint64_t(entry.payload.size()) > kMaxUint32) {
                message = "ICO PNG image is too large.";
                return false;
            }
        }
        end += entry.payload.size();
        if (end > kMaxUint32) {
            message = "ICO file exceeds its 32-bit offset limit.";
            return false;
        }
        entries.push_back(std::move(entry));
    }

    std::string out;
    out.reserve(std::size_t(end));
    PutLe16(out, 0);
    PutLe16(out, 1);
    PutLe16(out, std::uint32_t(entries.size()));
    std::uint32_t offset = std::uint32_t(kIcoHeaderSize + kIcoDirEntrySize * entries.size());
    for (const IcoEntry& e : entries) {
        const bool narrow = e.width < 256;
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
    bytes = std::move(out);
    return true;
}

}  // namespace sw
