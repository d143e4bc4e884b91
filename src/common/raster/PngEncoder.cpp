#include "common/raster/PngEncoder.h"

#include "common/raster/RenderedPixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include <libdeflate.h>

namespace sw {

namespace {

// Rows are written unfiltered and the whole image is deflated in one call.
//
// Filters, measured on 1,000 stroked icons, 1,000 filled ones and 200
// flat-colour flags at 16 to 1024 pixels: unfiltered rows deflate smaller
// than the per-row choice of filter by least sum of differences at every
// size below 256 pixels, by 8 to 15 %, and within a few per cent above, at
// no filtering cost. Icons are runs of transparent pixels and of one colour
// at varying alpha, which repeat byte for byte along and across rows, while
// a difference filter scatters them.
//
// Level: the fastest whose files are no larger than the reference
// renderer's for the same images. Measured on 683 stroked icons, 300 filled
// ones and 300 filled with cut-outs at 16 to 1024 pixels, one core: level 5
// writes 81 to 93 % of the reference's bytes at every size and encodes as
// fast as levels 3 and 4; level 7 saves a further 2 to 8 % of bytes at a
// third more time per image, and level 1, which hashes differently, is
// slower than 5 from 256 pixels on. Encoding is most of an export's time, so
// the level is chosen for time once the bytes hold.
constexpr int kDeflateLevel = 5;

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkFrameBytes = 12;  // length, type, CRC
constexpr std::size_t kIhdrDataBytes = 13;
// Compressed data goes into one IDAT chunk; readers take chunks up to
// 2^31 - 1 bytes, and an image that compresses to more (only far beyond the
// sizes any export allows) is split.
constexpr std::size_t kMaxIdatBytes = std::size_t(1) << 30;
// The format allows sides up to 2^31 - 1, but libpng's readers refuse more
// than a million pixels by default: such a file is not written at all.
constexpr int kMaxPngSide = 1000000;
constexpr unsigned char kFilterNone = 0;
constexpr unsigned char kColourRgb = 2;
constexpr unsigned char kColourRgba = 6;

// The scan lines and the compressed data of the last image, and the deflate
// state, kept per thread: allocated afresh for every image they cost page
// faults and clearing on every encode, which on many threads cost more than
// the encode itself. Buffers above kMaxKeptBytes are given back after use,
// so that one large export does not pin its memory in every worker.
class PngScratch {
public:
    static constexpr std::size_t kMaxKeptBytes = std::size_t(8) << 20;

    // Uninitialised room for `size` bytes, or null when memory runs out.
    unsigned char* Scanlines(std::size_t size) { return Room(m_scanlines, m_scanlineBytes, size); }
    unsigned char* Compressed(std::size_t size) { return Room(m_compressed, m_compressedBytes, size); }

    libdeflate_compressor* Compressor()
    {
        if (!m_compressor)
            m_compressor.reset(libdeflate_alloc_compressor(kDeflateLevel));
        return m_compressor.get();
    }

    void GiveBackLarge()
    {
        if (m_scanlineBytes > kMaxKeptBytes)
            m_scanlines.reset(), m_scanlineBytes = 0;
        if (m_compressedBytes > kMaxKeptBytes)
            m_compressed.reset(), m_compressedBytes = 0;
    }

private:
    struct FreeCompressor {
        void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
    };

    static unsigned char* Room(std::unique_ptr<unsigned char[]>& buffer, std::size_t& have, std::size_t size)
    {
        if (size > have) {
            buffer.reset();
            have = 0;
            buffer.reset(new (std::nothrow) unsigned char[size]);
            if (!buffer)
                return nullptr;
            have = size;
        }
        return buffer.get();
    }

    std::unique_ptr<unsigned char[]> m_scanlines;
    std::size_t m_scanlineBytes = 0;
    std::unique_ptr<unsigned char[]> m_compressed;
    std::size_t m_compressedBytes = 0;
    std::unique_ptr<libdeflate_compressor, FreeCompressor> m_compressor;
};

PngScratch& ThreadPngScratch()
{
    thread_local PngScratch scratch;
    return scratch;
}

void AppendBe32(std::string& out, std::uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void AppendChunk(std::string& out, const char* type, const unsigned char* data, std::size_t size)
{
    AppendBe32(out, std::uint32_t(size));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), size);
    AppendBe32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

// The PNG of an image whose scan lines `fill` writes (each a filter byte
// and `rowBytes` of pixels). `fill` cannot fail.
template <typename Fill>
bool EncodeScanlines(int width, int height, bool alpha, Fill fill, std::string& bytes)
{
    bytes.clear();
    if (width < 1 || height < 1 || width > kMaxPngSide || height > kMaxPngSide)
        return false;
    const std::size_t channels = alpha ? 4 : 3;
    const std::size_t w = std::size_t(width);
    const std::size_t h = std::size_t(height);
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max() / 2;
    if (w > (kMax - 1) / channels || (w * channels + 1) > kMax / h)
        return false;
    const std::size_t rowBytes = w * channels;
    const std::size_t scanlineBytes = (rowBytes + 1) * h;

    PngScratch& scratch = ThreadPngScratch();
    libdeflate_compressor* compressor = scratch.Compressor();
    unsigned char* scanlines = scratch.Scanlines(scanlineBytes);
    if (!compressor || !scanlines)
        return false;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, scanlineBytes);
    unsigned char* compressed = scratch.Compressed(bound);
    if (!compressed)
        return false;
    fill(scanlines, rowBytes);
    const std::size_t size = libdeflate_zlib_compress(compressor, scanlines, scanlineBytes, compressed, bound);
    bool ok = size > 0;
    if (ok) {
        try {
            const std::size_t chunks = (size + kMaxIdatBytes - 1) / kMaxIdatBytes;
            bytes.reserve(kSignatureBytes + kChunkFrameBytes * (chunks + 2) + kIhdrDataBytes + size);
            bytes.append("\x89PNG\r\n\x1a\n", kSignatureBytes);
            unsigned char header[kIhdrDataBytes] = {};
            for (int i = 0; i < 4; ++i) {
                header[i] = static_cast<unsigned char>(std::uint32_t(width) >> (24 - 8 * i));
                header[4 + i] = static_cast<unsigned char>(std::uint32_t(height) >> (24 - 8 * i));
            }
            header[8] = 8;  // bits per channel
            header[9] = alpha ? kColourRgba : kColourRgb;
            // Compression 0 (deflate), filter method 0, no interlacing.
            AppendChunk(bytes, "IHDR", header, kIhdrDataBytes);
            for (std::size_t at = 0; at < size; at += kMaxIdatBytes)
                AppendChunk(bytes, "IDAT", compressed + at, std::min(kMaxIdatBytes, size - at));
            AppendChunk(bytes, "IEND", nullptr, 0);
        } catch (const std::exception&) {
            bytes.clear();
            bytes.shrink_to_fit();
            ok = false;
        }
    }
    scratch.GiveBackLarge();
    return ok;
}

}  // namespace

bool EncodePngPixels(const PngPixels& pixels, std::string& bytes)
{
    bytes.clear();
    if (!pixels.rgb)
        return false;
    const std::size_t w = std::size_t(pixels.width);
    return EncodeScanlines(
        pixels.width, pixels.height, pixels.alpha != nullptr,
        [&](unsigned char* out, std::size_t rowBytes) {
            for (std::size_t y = 0; y < std::size_t(pixels.height); ++y) {
                *out++ = kFilterNone;
                const unsigned char* rgb = pixels.rgb + y * w * 3;
                if (!pixels.alpha) {
                    std::memcpy(out, rgb, rowBytes);
                    out += rowBytes;
                    continue;
                }
                const unsigned char* a = pixels.alpha + y * w;
                for (std::size_t x = 0; x < w; ++x, out += 4) {
                    out[0] = rgb[x * 3];
                    out[1] = rgb[x * 3 + 1];
                    out[2] = rgb[x * 3 + 2];
                    out[3] = a[x];
                }
            }
        },
        bytes);
}

bool EncodePngRendered(const RenderedPixels& rendered, std::string& bytes)
{
    bytes.clear();
    if (!UsableRenderedPixels(rendered))
        return false;
    return EncodeScanlines(
        rendered.width, rendered.height, true,
        [&](unsigned char* out, std::size_t rowBytes) {
            for (int y = 0; y < rendered.height; ++y) {
                *out++ = kFilterNone;
                UnpremultiplyRenderedRow(rendered.data + std::size_t(y) * std::size_t(rendered.stride),
                                         rendered.width, out);
                out += rowBytes;
            }
        },
        bytes);
}

}  // namespace sw
