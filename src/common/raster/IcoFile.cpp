#include "common/raster/IcoFile.h"

#include "common/raster/BitmapFileWrite.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>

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

bool EncodeImageBytes(const wxImage& image, wxBitmapType type, std::string& bytes)
{
    bytes.clear();
    if (!image.IsOk())
        return false;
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
    if (stream.CopyTo(bytes.data(), bytes.size()) != bytes.size()) {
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
