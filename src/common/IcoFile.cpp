#include "common/IcoFile.h"

#include "common/BitmapFileWrite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include <zlib.h>

#include <wx/mstream.h>

namespace {

constexpr std::size_t kMaxIcoImages = 65535;
constexpr std::uint64_t kMaxUint32 = 0xFFFFFFFFull;
constexpr std::size_t kIcoHeaderSize = 6;
constexpr std::size_t kIcoDirEntrySize = 16;
constexpr std::size_t kDibHeaderSize = 40;

void PutLe16(std::string& out, std::uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void PutLe32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

struct IcoEntry {
    int width = 0;
    int height = 0;
    std::string payload;
};

// The DIB payload: header, bottom-up BGRA rows, then the AND mask rows.
void BuildDibPayload(const wxImage& image, std::string& out)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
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
// PNG is written here rather than by the toolkit's handler: the handler
// copies the image, lets libpng try every filter on every row, and takes
// fresh multi-MiB buffers each time, which made the large icon members the
// slowest part of every export. The result is the same image: 8 bits per
// channel, RGBA when the image has alpha and RGB otherwise.

void PutBe32(std::string& out, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void PutPngChunk(std::string& out, const char* type, const unsigned char* data, std::size_t length)
{
    PutBe32(out, std::uint32_t(length));
    const std::size_t start = out.size();
    out.append(type, 4);
    if (length > 0)
        out.append(reinterpret_cast<const char*>(data), length);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data() + start),
                            uInt(out.size() - start));
    PutBe32(out, std::uint32_t(crc));
}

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

unsigned char PaethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Filters one row of `length` bytes (`bpp` per pixel) with the given filter
// type into out[1..], out[0] being the type.
void FilterRow(int type, const unsigned char* row, const unsigned char* previous, std::size_t length,
               std::size_t bpp, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(type);
    unsigned char* o = out + 1;
    for (std::size_t i = 0; i < length; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = previous ? previous[i] : 0;
        const int c = previous && i >= bpp ? previous[i - bpp] : 0;
        int predicted = 0;
        switch (type) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = PaethPredictor(a, b, c); break;
        default: break;
        }
        o[i] = static_cast<unsigned char>(row[i] - predicted);
    }
}

// The buffers of one thread's PNG encodings, kept between images: the
// deflate state and the rows are set up once, not per image.
struct PngScratch {
    z_stream zs{};
    bool ready = false;
    std::vector<unsigned char> raw;      // the image as PNG rows
    std::vector<unsigned char> filtered; // filter byte and row, every row
    std::vector<unsigned char> trial;    // one row under a candidate filter
    std::vector<unsigned char> packed;   // deflate output
    ~PngScratch()
    {
        if (ready)
            deflateEnd(&zs);
    }
};

PngScratch& ThreadPngScratch()
{
    thread_local PngScratch scratch;
    return scratch;
}

bool EncodePngPixels(const unsigned char* rgb, const unsigned char* alpha, int width, int height, std::string& bytes)
{
    if (!rgb || width < 1 || height < 1)
        return false;
    PngScratch& s = ThreadPngScratch();
    const std::size_t bpp = alpha ? 4 : 3;
    const std::size_t rowBytes = std::size_t(width) * bpp;
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    s.raw.resize(rowBytes * std::size_t(height));
    if (alpha) {
        unsigned char* o = s.raw.data();
        for (std::size_t i = 0; i < pixels; ++i, o += 4) {
            o[0] = rgb[i * 3];
            o[1] = rgb[i * 3 + 1];
            o[2] = rgb[i * 3 + 2];
            o[3] = alpha[i];
        }
    } else {
        std::memcpy(s.raw.data(), rgb, pixels * 3);
    }
    s.filtered.resize((rowBytes + 1) * std::size_t(height));
    const bool adaptive = width < kAdaptiveFilterBelowSide && height < kAdaptiveFilterBelowSide;
    s.trial.resize(rowBytes + 1);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = s.raw.data() + std::size_t(y) * rowBytes;
        const unsigned char* previous = y > 0 ? row - rowBytes : nullptr;
        unsigned char* out = s.filtered.data() + std::size_t(y) * (rowBytes + 1);
        if (!adaptive) {
            out[0] = 0;
            std::memcpy(out + 1, row, rowBytes);
            continue;
        }
        // The usual heuristic: the filter whose output, read as signed
        // bytes, has the smallest sum of magnitudes.
        std::uint64_t best = ~std::uint64_t(0);
        for (int type = 0; type <= 4; ++type) {
            FilterRow(type, row, previous, rowBytes, bpp, s.trial.data());
            std::uint64_t sum = 0;
            for (std::size_t i = 1; i <= rowBytes; ++i)
                sum += std::uint64_t(std::abs(int(static_cast<signed char>(s.trial[i]))));
            if (sum < best) {
                best = sum;
                std::memcpy(out, s.trial.data(), rowBytes + 1);
            }
        }
    }

    if (!s.ready) {
        if (deflateInit2(&s.zs, kSmallImageLevel, Z_DEFLATED, 15, 8, kDeflateStrategy) != Z_OK)
            return false;
        s.ready = true;
    } else if (deflateReset(&s.zs) != Z_OK) {
        return false;
    }
    if (deflateParams(&s.zs, DeflateLevelFor(s.filtered.size()), kDeflateStrategy) != Z_OK)
        return false;
    s.packed.resize(deflateBound(&s.zs, uLong(s.filtered.size())));
    s.zs.next_in = s.filtered.data();
    s.zs.avail_in = uInt(s.filtered.size());
    s.zs.next_out = s.packed.data();
    s.zs.avail_out = uInt(s.packed.size());
    if (deflate(&s.zs, Z_FINISH) != Z_STREAM_END)
        return false;
    const unsigned char* packedData = s.packed.data();
    const std::size_t packedSize = s.packed.size() - s.zs.avail_out;

    std::string out;
    out.reserve(packedSize + 64);
    out.append("\x89PNG\r\n\x1A\n", 8);
    unsigned char header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>((std::uint32_t(width) >> (8 * (3 - i))) & 0xFF);
        header[4 + i] = static_cast<unsigned char>((std::uint32_t(height) >> (8 * (3 - i))) & 0xFF);
    }
    header[8] = 8;                    // bits per channel
    header[9] = alpha ? 6 : 2;        // RGBA or RGB
    header[10] = header[11] = header[12] = 0;
    PutPngChunk(out, "IHDR", header, sizeof header);
    PutPngChunk(out, "IDAT", packedData, packedSize);
    PutPngChunk(out, "IEND", nullptr, 0);
    bytes = std::move(out);
    return true;
}

// The toolkit's TIFF writer marks the alpha sample as "unspecified", which
// readers take as premultiplied and so lighten translucent pixels. Our alpha
// is straight: the ExtraSamples entry of the first directory is set to
// "unassociated alpha". False when the file has no such entry to mend.
bool MarkTiffAlphaUnassociated(std::string& tiff)
{
    if (tiff.size() < 8)
        return false;
    const bool little = tiff.compare(0, 4, std::string("II*\0", 4)) == 0;
    if (!little && tiff.compare(0, 4, std::string("MM\0*", 4)) != 0)
        return false;
    auto u8 = [&tiff](std::size_t at) { return std::uint32_t(static_cast<unsigned char>(tiff[at])); };
    auto u16 = [&](std::size_t at) { return little ? u8(at) | u8(at + 1) << 8 : u8(at) << 8 | u8(at + 1); };
    auto u32 = [&](std::size_t at) {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    const std::size_t directory = u32(4);
    if (directory + 2 > tiff.size())
        return false;
    const std::size_t entries = u16(directory);
    if (directory + 2 + entries * 12 > tiff.size())
        return false;
    constexpr std::uint32_t kExtraSamplesTag = 338;
    constexpr std::uint32_t kShortType = 3;
    constexpr std::uint32_t kUnassociatedAlpha = 2;
    for (std::size_t k = 0; k < entries; ++k) {
        const std::size_t entry = directory + 2 + k * 12;
        if (u16(entry) != kExtraSamplesTag)
            continue;
        // One SHORT value sits in the entry itself, at the start of its
        // value field whatever the byte order.
        if (u16(entry + 2) != kShortType || u32(entry + 4) != 1)
            return false;
        tiff[entry + 8] = char(little ? kUnassociatedAlpha : 0);
        tiff[entry + 9] = char(little ? 0 : kUnassociatedAlpha);
        return true;
    }
    return false;
}

} // namespace

void EnsureRasterImageHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
            wxImage::AddHandler(new wxBMPHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
            wxImage::AddHandler(new wxGIFHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PCX))
            wxImage::AddHandler(new wxPCXHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNM))
            wxImage::AddHandler(new wxPNMHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_TGA))
            wxImage::AddHandler(new wxTGAHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_TIFF))
            wxImage::AddHandler(new wxTIFFHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM))
            wxImage::AddHandler(new wxXPMHandler);
    });
}

bool EncodePngImage(const wxImage& image, std::string& bytes)
{
    bytes.clear();
    if (!image.IsOk())
        return false;
    return EncodePngPixels(image.GetData(), image.HasAlpha() ? image.GetAlpha() : nullptr, image.GetWidth(),
                           image.GetHeight(), bytes);
}

bool EncodePngPixels(const PngPixels& pixels, std::string& bytes)
{
    bytes.clear();
    return EncodePngPixels(pixels.rgb, pixels.alpha, pixels.width, pixels.height, bytes);
}

bool EncodeImageBytes(const wxImage& image, wxBitmapType type, std::string& bytes)
{
    bytes.clear();
    if (!image.IsOk())
        return false;
    // A mask without alpha becomes alpha in the toolkit's PNG; such images
    // (from outside the renderer) keep going that way.
    if (type == wxBITMAP_TYPE_PNG && (image.HasAlpha() || !image.HasMask()))
        return EncodePngImage(image, bytes);
    EnsureRasterImageHandlers();
    wxImage work = image;
    if (type == wxBITMAP_TYPE_PNG) {
        work.SetOption(wxIMAGE_OPTION_PNG_FORMAT, 0); // colour, alpha when present
        work.SetOption(wxIMAGE_OPTION_PNG_BITDEPTH, 8);
    }
    wxMemoryOutputStream stream;
    if (!work.SaveFile(stream, type) || !stream.IsOk())
        return false;
    const wxFileOffset size = stream.GetSize();
    if (size <= 0)
        return false;
    bytes.resize(std::size_t(size));
    if (stream.CopyTo(bytes.data(), bytes.size()) != bytes.size()
        || (type == wxBITMAP_TYPE_TIFF && work.HasAlpha() && !MarkTiffAlphaUnassociated(bytes))) {
        bytes.clear();
        return false;
    }
    return true;
}

bool WriteIcoFile(const std::vector<wxImage>& images, std::string& bytes, std::string& message)
{
    bytes.clear();
    if (images.empty() || images.size() > kMaxIcoImages) {
        message = "ICO requires between 1 and 65535 images.";
        return false;
    }
    std::vector<IcoEntry> entries;
    entries.reserve(images.size());
    std::uint64_t end = kIcoHeaderSize + kIcoDirEntrySize * images.size();
    for (const wxImage& source : images) {
        if (!source.IsOk() || source.GetWidth() < 1 || source.GetHeight() < 1) {
            message = "Invalid ICO image.";
            return false;
        }
        wxImage copy = source.Copy();
        if (!copy.IsOk()) {
            message = "Unable to copy ICO image.";
            return false;
        }
        if (!copy.HasAlpha())
            copy.InitAlpha(); // mask-colour pixels become transparent
        copy.SetMask(false);
        if (!copy.GetAlpha() || !copy.GetData()) {
            message = "Unable to allocate ICO alpha channel.";
            return false;
        }
        IcoEntry entry;
        entry.width = copy.GetWidth();
        entry.height = copy.GetHeight();
        if (entry.width < 256) {
            const std::uint64_t w = std::uint64_t(entry.width);
            const std::uint64_t h = std::uint64_t(entry.height);
            const std::uint64_t size = kDibHeaderSize + w * h * 4 + ((w + 31) / 32) * 4 * h;
            if (entry.height > 256 || size > kMaxUint32) {
                message = "ICO bitmap dimensions are not representable.";
                return false;
            }
            BuildDibPayload(copy, entry.payload);
        } else {
            wxImage png = copy;
            png.SetOption(wxIMAGE_OPTION_PNG_FORMAT, 0);
            png.SetOption(wxIMAGE_OPTION_PNG_BITDEPTH, 8);
            EnsureRasterImageHandlers();
            wxMemoryOutputStream stream;
            if (!png.SaveFile(stream, wxBITMAP_TYPE_PNG) || !stream.IsOk() || stream.GetSize() <= 0) {
                message = "Unable to encode ICO PNG image.";
                return false;
            }
            if (std::uint64_t(stream.GetSize()) > kMaxUint32) {
                message = "ICO PNG image is too large.";
                return false;
            }
            entry.payload.resize(std::size_t(stream.GetSize()));
            if (stream.CopyTo(entry.payload.data(), entry.payload.size()) != entry.payload.size()) {
                message = "Unable to retrieve complete ICO PNG image.";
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

bool SaveIcoFile(const std::vector<wxImage>& images, const std::string& path, std::string& message)
{
    message.clear();
    try {
        std::string bytes;
        if (!WriteIcoFile(images, bytes, message))
            return false;
        std::string error;
        if (!WriteBitmapFileAtomically(path, bytes, error)) {
            message = error;
            return false;
        }
        return true;
    } catch (const std::exception&) {
        message = "Unable to allocate, encode or write the ICO file.";
        return false;
    }
}
