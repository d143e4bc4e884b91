/*
 * Turns a drawing into bitmap files: a single picture in a chosen format, or an icon holding
 * several sizes. Both exports check their arguments, render within the stroke budget and convert
 * the result to a wxImage before a file is written, so a failure up to there writes nothing. They
 * answer with a bool and give the reason in `message`, which is empty on success. The overloads
 * for qvSvgDocument only fetch the element model and pass it on. ShownBitmapSetFailure stands
 * apart and words the failures of a bitmap set for the user.
 */
#include "ui/DocumentExport.h"

#include "common/raster/ui/BitmapFile.h"
#include "common/raster/ui/BitmapSetExport.h"
#include "common/raster/BitmapFileWrite.h"
#include "common/raster/ui/ImageEncoding.h"
#include "common/raster/ui/RasterEncoders.h"
#include "common/text/TextConversion.h"
#include "ui/SvgBitmaps.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/quantize.h>

namespace sw {

namespace {

// Sizes must be unique and lie between 1 and 256, so no valid list is longer than this; the count
// check turns away a longer one before it is copied and sorted.
constexpr int kMaxIcoSizes = 256;
constexpr int kMaxIcoSide = 256;
// With the 20 system colours that the quantizer is asked to include, 236 + 20 = 256, the most a
// GIF palette holds.
constexpr int kGifColours = 236;
// Alpha below this becomes transparent: 127 disappears, 128 stays and is fully opaque.
constexpr int kGifAlphaThreshold = 128;

// Empty for a bare file name; the callers then skip the folder check and the path is relative to
// the working directory.
wxString FolderOf(const wxString& path) { return wxFileName(path).GetPath(); }

// A writer of one named file makes no folder: the folder of the path must
// already be there, as a save's must.
bool FolderIsThere(const wxString& folder)
{
    std::error_code error;
    // The overload with an error code does not throw on a file system error: a missing folder, a
    // plain file of that name and a path that can't be examined all give false.
    return std::filesystem::is_directory(std::filesystem::path(WxToPathBytes(folder)), error);
}

// An export never writes a picture that leaves out what the drawing holds:
// strokes past the render budget refuse the whole image instead.
wxString StrokeBudgetMessage()
{
    return _("The drawing's strokes exceed the safe rendering budget at this size (too many joins for their "
             "width). Simplify the paths or export a smaller size; nothing was written.");
}

// The PNM layout written by earlier versions: CR LF after the magic and the
// size, a single CR after the maximum value.
std::string EncodePnmWithCrLf(const wxImage& image)
{
    // An image 2 wide and 3 high gives "P6", CR LF, "2 3", CR LF, "255", CR and then 2 * 3 * 3 =
    // 18 bytes of RGB. Alpha is not written, so the caller flattens the image first.
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    std::string out = "P6\r\n" + std::to_string(w) + " " + std::to_string(h) + "\r\n255\r";
    // Widened before multiplying, so that a large image does not overflow int.
    out.append(reinterpret_cast<const char*>(image.GetData()), std::size_t(w) * std::size_t(h) * 3);
    return out;
}

bool EncodeGifForDocument(const wxImage& image, std::string& bytes, wxString& message)
{
    wxImage reduced;
    if (!wxQuantize::Quantize(image, reduced, kGifColours, nullptr,
                              wxQUANTIZE_FILL_DESTINATION_IMAGE | wxQUANTIZE_INCLUDE_WINDOWS_COLOURS) ||
        !reduced.IsOk()) {
        message = _("Can't Quantize RGB/A image.");
        return false;
    }
    // GIF has no partial transparency. The source's alpha is put on the reduced image, which has
    // the same dimensions, and is then cut to a mask at the threshold.
    if (image.HasAlpha()) {
        // InitAlpha expects an image without an alpha channel, so one left by the quantizer goes
        // first.
        if (reduced.HasAlpha())
            reduced.ClearAlpha();
        reduced.InitAlpha();
        std::memcpy(reduced.GetAlpha(), image.GetAlpha(),
                    std::size_t(image.GetWidth()) * std::size_t(image.GetHeight()));
        // A failure here sets no text of its own, so the general one prepared by the caller
        // stands.
        if (!reduced.ConvertAlphaToMask(kGifAlphaThreshold))
            return false;
    }
    return EncodeGifWithExactPalette(reduced, bytes);
}

}  // namespace

// Writes whichever format `options.format` names, not only PNG. The cheap checks come first, so a
// bad size or a missing folder is reported without rendering anything.
bool RenderSvgToPngFile(const wxlunasvg::Document* document, const BitmapExportOptions& options, const wxString& path,
                        wxString& message)
{
    message.clear();
    if (!document) {
        message = _("No document loaded.");
        return false;
    }
    if (path.empty()) {
        message = _("Output path is empty.");
        return false;
    }
    if (options.width < 1 || options.height < 1) {
        message = _("Invalid bitmap size.");
        return false;
    }
    const wxString folder = FolderOf(path);
    if (!folder.empty() && !FolderIsThere(folder)) {
        message = _("Output directory does not exist.");
        return false;
    }
    bool overBudget = false;
    const wxlunasvg::Bitmap rendered = RenderDocumentWithinBudget(document, options.width, options.height, overBudget);
    // Asked before the null check, so that a drawing over the budget gets its own message whatever
    // bitmap came back.
    if (overBudget) {
        message = StrokeBudgetMessage();
        return false;
    }
    if (rendered.isNull()) {
        message = _("Can't render SVG to bitmap.");
        return false;
    }
    wxImage image = ImageFromSvgBitmap(rendered);
    if (!image.IsOk()) {
        message = _("Can't convert rendered bitmap to RGB/A image.");
        return false;
    }
    // Set in advance as the reason for any failure below. Steps that know better overwrite it, and
    // success clears it at the end.
    message = _("Can't save bitmap to file") + " " + path;

    std::string bytes;
    bool encoded = false;
    // PNG, TGA, TIFF and 32-bit BMP are encoded from the image as converted. JPEG, PCX, PNM and
    // XPM are first flattened on the background colour, and 24-bit BMP with its key and matte
    // colours. Flattening works on `image` itself, so it has to come before the encoder.
    switch (options.format) {
    case kBitmapPng:
        encoded = EncodeImageBytes(image, wxBITMAP_TYPE_PNG, bytes);
        break;
    case kBitmapBmp32:
        encoded = EncodeImageAsBmp(image, options.bmpResolution, options.bmpV4Header, bytes);
        break;
    case kBitmapBmp24:
        encoded =
            FlattenImageWithKeyColour(image, options.transparencyColour, options.matteColour, options.bmp24Threshold) &&
            EncodeImageAsBmp(image, options.bmpResolution, options.bmpV4Header, bytes);
        break;
    case kBitmapGif:
        encoded = EncodeGifForDocument(image, bytes, message);
        break;
    case kBitmapJpeg:
        // Flattening replaces the image's data, and its options with it: the
        // quality is set on the flat image.
        encoded = FlattenImageOnColour(image, options.backgroundColour);
        image.SetOption(wxIMAGE_OPTION_QUALITY, options.jpegQuality);
        encoded = encoded && EncodeImageBytes(image, wxBITMAP_TYPE_JPEG, bytes);
        break;
    case kBitmapPcx:
        encoded =
            FlattenImageOnColour(image, options.backgroundColour) && EncodeImageBytes(image, wxBITMAP_TYPE_PCX, bytes);
        break;
    case kBitmapPnm:
        encoded = FlattenImageOnColour(image, options.backgroundColour);
        if (encoded)
            bytes = EncodePnmWithCrLf(image);
        break;
    case kBitmapTga:
        encoded = EncodeImageBytes(image, wxBITMAP_TYPE_TGA, bytes);
        break;
    case kBitmapTiff:
        encoded = EncodeImageBytes(image, wxBITMAP_TYPE_TIFF, bytes);
        break;
    case kBitmapXpm:
        encoded =
            FlattenImageOnColour(image, options.backgroundColour) && EncodeImageBytes(image, wxBITMAP_TYPE_XPM, bytes);
        break;
    default:
        message = _("Unsupported bitmap format.");
        return false;
    }
    if (!encoded)
        return false;
    std::string error;
    // The bytes are complete before the file is touched, so an encoding failure never reaches the
    // disk. The writer's own error text stays here; the user sees the general message.
    if (!WriteBitmapFileAtomically(sw::WxToPathBytes(path), bytes, error))
        return false;
    message.clear();
    return true;
}

bool ExportIcoFile(const wxlunasvg::Document* document, const std::vector<std::int32_t>& sizes, const wxString& path,
                   wxString& message)
{
    message.clear();
    if (!document) {
        message = _("No document loaded.");
        return false;
    }
    // A wxString can hold a null character, at which a C path would end, so the file named could
    // differ from the one asked for.
    if (path.empty() || path.Find(wxUniChar(0)) != wxNOT_FOUND) {
        message = _("Invalid ICO output path.");
        return false;
    }
    if (sizes.empty() || sizes.size() > std::size_t(kMaxIcoSizes)) {
        message = _("ICO sizes must contain between 1 and 256 unique pixel sizes.");
        return false;
    }
    // Sorting a copy leaves the caller's list alone, puts the extremes at the two ends and makes
    // duplicates neighbours: {48, 16, 48} becomes {16, 48, 48} and is refused. It also fixes the
    // order of the images, smallest first.
    std::vector<std::int32_t> sorted = sizes;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.front() < 1 || sorted.back() > kMaxIcoSide ||
        std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        message = _("ICO sizes must be unique and between 1 and 256 pixels.");
        return false;
    }
    std::vector<wxImage> images;
    // Running out of memory for a large set arrives here as an exception and is turned into an
    // ordinary failure.
    try {
        // Every size is rendered before anything is saved, so one that fails refuses the whole
        // icon.
        for (std::int32_t size : sorted) {
            bool overBudget = false;
            const wxlunasvg::Bitmap rendered = RenderDocumentWithinBudget(document, size, size, overBudget);
            if (overBudget) {
                message = StrokeBudgetMessage();
                return false;
            }
            if (rendered.isNull()) {
                message = _("Unable to render SVG for ICO export.");
                return false;
            }
            const wxImage image = ImageFromSvgBitmap(rendered);
            if (!image.IsOk()) {
                message = _("Unable to convert rendered ICO bitmap.");
                return false;
            }
            // The drawing is rendered into a square for each entry; an image of any other size is
            // refused, not rescaled.
            if (image.GetWidth() != size || image.GetHeight() != size) {
                message = _("Unable to produce the requested ICO image size.");
                return false;
            }
            // Copying a wxImage shares its pixels, so this does not duplicate them.
            images.push_back(image);
        }
    } catch (const std::exception&) {
        message = _("Unable to allocate or render the ICO images.");
        return false;
    }
    // Checked after rendering here, so a drawing that can't be rendered is reported ahead of a
    // missing folder.
    const wxString folder = FolderOf(path);
    if (!folder.empty() && !FolderIsThere(folder)) {
        message = _("Output directory does not exist.");
        return false;
    }
    std::string error;
    if (!SaveIcoFile(images, sw::WxToPathBytes(path), error)) {
        message = wxString::FromUTF8(error);
        return false;
    }
    return true;
}

bool RenderSvgToPngFile(const qvSvgDocument* document, const BitmapExportOptions& options, const wxString& path,
                        wxString& message)
{
    // A null document becomes a null model, so the overload above answers with "No document
    // loaded." and the check lives in one place.
    return RenderSvgToPngFile(document ? document->GetElementModel() : nullptr, options, path, message);
}

bool ExportIcoFile(const qvSvgDocument* document, const std::vector<std::int32_t>& sizes, const wxString& path,
                   wxString& message)
{
    return ExportIcoFile(document ? document->GetElementModel() : nullptr, sizes, path, message);
}

wxString ShownBitmapSetFailure(const BitmapSetFailure& failure)
{
    const wxString format = wxString::FromUTF8(failure.format);
    // The first two kinds return a complete sentence. A write failure leaves the switch and is put
    // together below as format, path and reason.
    switch (failure.kind) {
    case BitmapSetFailure::Kind::folder:
        return wxString::Format(_("%s: the folder %s could not be created"), format, FromUtf8Marked(failure.path));
    case BitmapSetFailure::Kind::nothing_rendered:
        return wxString::Format(_("%s: nothing was rendered"), format);
    case BitmapSetFailure::Kind::write:
        break;
    }
    const wxString reason = FromUtf8Marked(failure.reason);
    // Only a reason with text is looked up, since a gettext catalogue keeps its header under the
    // empty key.
    return format + wxS(": ") + FromUtf8Marked(failure.path) + wxS(": ") +
           (reason.empty() ? reason : wxGetTranslation(reason));
}

}  // namespace sw
