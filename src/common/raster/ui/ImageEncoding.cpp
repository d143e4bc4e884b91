/*
 * Turns wxImage pictures into file bytes in memory and saves icon sets as ICO files. PNGs normally
 * go straight to the pixel encoder, while other formats pass through the toolkit's handlers, which
 * are registered on first use. TIFF output with alpha is then patched in place. ICO writing works
 * on private copies with a plain alpha plane and hands their raw pixel pointers to the ICO writer.
 */
#include "common/raster/ui/ImageEncoding.h"

#include "common/raster/BitmapFileWrite.h"
#include "common/text/TextNote.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include <wx/mstream.h>

namespace sw {

namespace {

// The image count in an ICO header is a 16-bit field.
constexpr std::size_t kMaxIcoImageCount = 65535;

// The toolkit's TIFF writer marks the alpha sample as "unspecified", which
// readers take as premultiplied and so lighten translucent pixels. Our alpha
// is straight: the ExtraSamples entry of the first directory is set to
// "unassociated alpha". False when the file has no such entry to mend.
bool MarkTiffAlphaUnassociated(std::string& tiff)
{
    if (tiff.size() < 8)
        return false;
    // The length is passed explicitly because the signature contains a zero byte, at which a plain
    // C string would end.
    const bool little = tiff.compare(0, 4, std::string("II*\0", 4)) == 0;
    if (!little && tiff.compare(0, 4, std::string("MM\0*", 4)) != 0)
        return false;
    // These readers check no bounds themselves; each use has to be covered by a size test before
    // it.
    auto u8 = [&tiff](std::size_t at) { return std::uint32_t(static_cast<unsigned char>(tiff[at])); };
    auto u16 = [&](std::size_t at) { return little ? u8(at) | u8(at + 1) << 8 : u8(at) << 8 | u8(at + 1); };
    auto u32 = [&](std::size_t at) { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    const std::size_t directory = u32(4);
    if (directory + 2 > tiff.size())
        return false;
    const std::size_t entries = u16(directory);
    // With the whole table known to fit, the loop can read any 12-byte entry without further
    // tests. A directory at 8 with 3 entries needs 8 + 2 + 36 = 46 bytes.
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
        // The 16-bit value 2 is written in the file's own byte order: 02 00 for "II", 00 02 for
        // "MM".
        tiff[entry + 8] = char(little ? kUnassociatedAlpha : 0);
        tiff[entry + 9] = char(little ? 0 : kUnassociatedAlpha);
        return true;
    }
    return false;
}

}  // namespace

// Handlers are kept in one list for the whole program, so registration runs once even when several
// threads arrive together. Each type is looked up first, so a handler added elsewhere is not
// doubled; wxImage takes ownership of the new ones.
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

// Passes borrowed pointers into the image, with null for a missing alpha plane. An invalid image
// gives false and empty `bytes`.
bool EncodePngImage(const wxImage& image, std::string& bytes)
{
    bytes.clear();
    if (!image.IsOk())
        return false;
    return EncodePngPixels(PngPixels{image.GetData(), image.HasAlpha() ? image.GetAlpha() : nullptr,
                                     image.GetWidth(), image.GetHeight()},
                           bytes);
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
    // The caller's image is const, so the PNG options are set on a second wxImage.
    wxImage work = image;
    if (type == wxBITMAP_TYPE_PNG) {
        work.SetOption(wxIMAGE_OPTION_PNG_FORMAT, 0);  // colour, alpha when present
        work.SetOption(wxIMAGE_OPTION_PNG_BITDEPTH, 8);
    }
    wxMemoryOutputStream stream;
    if (!work.SaveFile(stream, type) || !stream.IsOk())
        return false;
    // Zero or a negative size (the toolkit's invalid offset) must be caught before the cast, which
    // would turn -1 into a huge length.
    const wxFileOffset size = stream.GetSize();
    if (size <= 0)
        return false;
    bytes.resize(std::size_t(size));
    // A short copy counts as failure. So does a TIFF with alpha whose entry could not be set,
    // since its readers would misjudge the translucent pixels.
    if (stream.CopyTo(bytes.data(), bytes.size()) != bytes.size() ||
        (type == wxBITMAP_TYPE_TIFF && work.HasAlpha() && !MarkTiffAlphaUnassociated(bytes))) {
        bytes.clear();
        return false;
    }
    return true;
}

bool WriteIcoFile(const std::vector<wxImage>& images, std::string& bytes, std::string& message)
{
    bytes.clear();
    if (images.empty() || images.size() > kMaxIcoImageCount) {
        message = SW_TEXT("ICO requires between 1 and 65535 images.");
        return false;
    }
    // Copies with an alpha plane and no mask: mask-colour pixels become
    // transparent, and the callers' images stay as they were.
    std::vector<wxImage> copies;
    copies.reserve(images.size());
    std::vector<PngPixels> pixels;
    pixels.reserve(images.size());
    for (const wxImage& source : images) {
        if (!source.IsOk() || source.GetWidth() < 1 || source.GetHeight() < 1) {
            message = SW_TEXT("Invalid ICO image.");
            return false;
        }
        // Copy() duplicates the pixel data; plain assignment would share it with the caller's
        // image.
        wxImage copy = source.Copy();
        if (!copy.IsOk()) {
            message = SW_TEXT("Unable to copy ICO image.");
            return false;
        }
        // InitAlpha turns a mask into alpha, 0 for pixels of the mask colour and 255 for the rest,
        // so it must run before the mask is dropped. A picture that already has alpha keeps it,
        // and its mask is simply removed.
        if (!copy.HasAlpha())
            copy.InitAlpha();
        copy.SetMask(false);
        if (!copy.GetAlpha() || !copy.GetData()) {
            message = SW_TEXT("Unable to allocate ICO alpha channel.");
            return false;
        }
        // Taken only now, because InitAlpha allocates the alpha plane. The pointers belong to the
        // image moved into `copies`, which must outlive the WriteIcoPixels call.
        pixels.push_back(PngPixels{copy.GetData(), copy.GetAlpha(), copy.GetWidth(), copy.GetHeight()});
        copies.push_back(std::move(copy));
    }
    return WriteIcoPixels(pixels, bytes, message);
}

// Encodes the whole file in memory before touching the disk, so a failed encoding never reaches
// `path`. `message` is empty after success, and an exception, such as failed allocation, becomes
// false with a general message.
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
        message = SW_TEXT("Unable to allocate, encode or write the ICO file.");
        return false;
    }
}

}  // namespace sw
