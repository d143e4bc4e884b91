/*
 * Turns one large rendering of a document into a set of bitmap files in several sizes and formats.
 * The master is rendered once; the user's choice is expanded into a list of sizes, and each size
 * is scaled down or up from the master, not rendered again. PNG, BMP and JPEG get one file per
 * entry, while ICO and ICNS gather the distinct sizes into a single file. A cache shared by the
 * formats of one export keeps scaled images for reuse. Outcomes collect in the report: paths as
 * they are written, and failures both as English text and as parts.
 */
#include "common/raster/ui/BitmapSetExport.h"

#include "graphics/Canvas.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/raster/ui/BitmapFile.h"
#include "common/raster/BitmapFileWrite.h"
#include "common/raster/ui/IcnsFile.h"
#include "common/raster/ui/ImageEncoding.h"
#include "common/raster/ui/RasterEncoders.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return (std::filesystem::path(folder) / name).string();
}

// Files one failed format in English and in parts.
void Fail(BitmapSetReport& report, BitmapSetFailure::Kind kind, const std::string& format,
          const std::string& path = {}, const std::string& reason = {})
{
    switch (kind) {
    case BitmapSetFailure::Kind::folder:
        report.failures.push_back(format + ": the folder " + path + " could not be created");
        break;
    case BitmapSetFailure::Kind::nothing_rendered:
        report.failures.push_back(format + ": nothing was rendered");
        break;
    case BitmapSetFailure::Kind::write:
        report.failures.push_back(format + ": " + path + ": " + reason);
        break;
    }
    report.failed.push_back({kind, format, path, reason});
}

// Looks again after creating, because success is judged by the folder being there and not by the
// return value of create_directories. A failure is already filed in the report when this returns
// false, so callers just return.
bool EnsureFolder(const std::string& folder, BitmapSetReport& report, const std::string& format)
{
    std::error_code error;
    const std::filesystem::path path(folder);
    if (std::filesystem::is_directory(path, error))
        return true;
    std::filesystem::create_directories(path, error);
    if (!error && std::filesystem::is_directory(path, error))
        return true;
    Fail(report, BitmapSetFailure::Kind::folder, format, folder);
    return false;
}

// The cache is keyed by size alone, so one cache must serve one master only. wxImage assignment
// shares pixels between objects; the deep copies, both into and out of the cache, keep later
// changes such as flattening away from the cached image. Without a cache the image is scaled on
// each call. A master that is not square would be stretched, as both sides are set to `size`.
wxImage ScaledSquare(const wxImage& master, int size, ScaledImageCache* cache)
{
    if (cache) {
        const auto found = cache->find(size);
        if (found != cache->end())
            return found->second.Copy();
    }
    wxImage scaled = master.GetWidth() == size && master.GetHeight() == size
                         ? master.Copy()
                         : master.Scale(size, size, wxIMAGE_QUALITY_HIGH);
    if (cache)
        (*cache)[size] = scaled.Copy();
    return scaled;
}

// Takes the image by value because the formats without transparency flatten it before encoding. On
// failure `error` holds the reason that the caller files in the report.
bool WriteRasterEntry(wxImage image, const std::string& path, BitmapSetKind kind, const BitmapSetOutput& output,
                      std::string& error)
{
    std::string bytes;
    switch (kind) {
    case BitmapSetKind::Png:
        if (!EncodePngImage(image, bytes)) {
            error = "the PNG could not be encoded";
            return false;
        }
        return WriteBitmapFileAtomically(path, bytes, error);
    case BitmapSetKind::Bmp32:
        return SaveImageAsBmp(image, path, output.ppi, output.bmpV4Header, &error);
    case BitmapSetKind::Bmp24:
        // Pixels at or below the threshold get the exact key colour and the others are blended
        // over the matte, so soft edges do not pick up the key. Flattening also removes the alpha
        // plane, which makes SaveImageAsBmp write 24 bits and leaves bmpV4Header without effect.
        if (!FlattenImageWithKeyColour(image, output.transparency, output.matte, output.bmp24Threshold)) {
            error = "out of memory";
            return false;
        }
        return SaveImageAsBmp(image, path, output.ppi, output.bmpV4Header, &error);
    case BitmapSetKind::Jpeg:
        if (!FlattenImageOnColour(image, output.background)) {
            error = "out of memory";
            return false;
        }
        // The JPEG handler reads the quality from the image's options, so it has to be set before
        // the encode.
        image.SetOption(wxIMAGE_OPTION_QUALITY, output.jpegQuality);
        if (!EncodeImageBytes(image, wxBITMAP_TYPE_JPEG, bytes)) {
            error = "the JPEG could not be encoded";
            return false;
        }
        return WriteBitmapFileAtomically(path, bytes, error);
    }
    return false;
}

const char* KindName(BitmapSetKind kind)
{
    switch (kind) {
    case BitmapSetKind::Png:
        return "PNG";
    case BitmapSetKind::Bmp32:
        return "BMP";
    case BitmapSetKind::Bmp24:
        return "24-bit BMP";
    case BitmapSetKind::Jpeg:
        return "JPEG";
    }
    return "";
}

// Rounds to the nearest pixel, halves upwards: 150 % of 17 is (2550 + 50) / 100 = 26.
int ScaledSize(int percent, int nativeSize) { return (percent * nativeSize + 50) / 100; }

}  // namespace

// Two decimals with the trailing zeros and then a bare point removed: 150 gives "1.50" and "1.5x",
// 100 gives "1.00", "1." and "1x". The point stops the trimming, so 1000 becomes "10x" and not
// "1x".
std::string ScaleFactorLabel(int percent)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", percent / 100.0);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + "x";
}

// Lists preset sizes, then custom ones, then multiples of the native size. Equal sizes are kept,
// since their labels can differ: for a native size of 16, "32px" and "2x" are two files of 32
// pixels.
std::vector<BitmapSizeEntry> BitmapSetEntries(const BitmapSetChoice& choice, int nativeSize)
{
    std::vector<BitmapSizeEntry> entries;
    for (std::size_t i = 0; i < choice.pixelSizes.size(); ++i)
        if (choice.pixelSizes[i])
            entries.push_back({kBitmapSetPixelSizes[i], std::to_string(kBitmapSetPixelSizes[i]) + "px"});
    // The range is checked here as well as in ParseCustomSizeList, because a choice can be filled
    // in without going through the parser.
    if (choice.custom)
        for (int size : choice.customSizes)
            if (size >= kMinBitmapSetSize && size <= kMaxBitmapSetSize)
                entries.push_back({size, std::to_string(size) + "px"});
    for (std::size_t i = 0; i < choice.scales.size(); ++i)
        if (choice.scales[i]) {
            const int size = ScaledSize(kBitmapSetScalePercents[i], nativeSize);
            // A multiple of a tiny icon can round to nothing.
            if (size >= kMinBitmapSetSize)
                entries.push_back({size, ScaleFactorLabel(kBitmapSetScalePercents[i])});
        }
    return entries;
}

// An icon container needs each size once, whatever its label: entries of 32, 16 and 32 pixels
// become 16, 32. Sorting comes first because std::unique drops only neighbouring duplicates, and
// it gives the ascending order in which the images are passed on.
std::vector<int> BitmapSetIconSizes(const BitmapSetChoice& choice, int nativeSize)
{
    std::vector<int> sizes;
    for (const BitmapSizeEntry& entry : BitmapSetEntries(choice, nativeSize))
        sizes.push_back(entry.size);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

// Splits at semicolons and silently drops what is not a whole number in the permitted range, so
// "16; 24px;;48" yields 16 and 48. Order and duplicates are kept.
std::vector<int> ParseCustomSizeList(const std::string& text)
{
    std::vector<int> sizes;
    std::size_t start = 0;
    // `<=` lets the last piece through even when it is empty; `start` then becomes size + 1, which
    // ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::size_t first = start;
        std::size_t last = end;
        while (first < last && (text[first] == ' ' || text[first] == '\t'))
            ++first;
        while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
            --last;
        int value = 0;
        const auto [next, error] = std::from_chars(text.data() + first, text.data() + last, value);
        // The number must fill the trimmed piece, which rejects "24px"; a value too large for an
        // int comes back as an error from from_chars.
        if (first < last && error == std::errc() && next == text.data() + last && value >= kMinBitmapSetSize &&
            value <= kMaxBitmapSetSize)
            sizes.push_back(value);
        start = end + 1;
    }
    return sizes;
}

// An empty bitmap can mean a missing document, a failed rendering or an exceeded budget;
// `overBudget` is true only for the last. A drawing cut short by the budget is discarded, not
// returned half done.
wxlunasvg::Bitmap RenderDocumentWithinBudget(const wxlunasvg::Document* document, int width, int height,
                                             bool& overBudget)
{
    overBudget = false;
    if (!document)
        return wxlunasvg::Bitmap();
    // Must exist before the rendering starts and be asked before it goes out of scope.
    swgfx::StrokeBudgetScope strokes;
    wxlunasvg::Bitmap bitmap = document->renderToBitmap(width, height, 0);
    overBudget = strokes.exceeded();
    return overBudget ? wxlunasvg::Bitmap() : bitmap;
}

// Renders the square image from which all sizes are scaled. An invalid image means failure, and
// `overBudget`, when given, tells an exceeded budget from the other causes; it is reset first so
// that early returns leave it false.
wxImage RenderBitmapSetMaster(const wxlunasvg::Document* document, double width, double height, bool keepProportions,
                              bool* overBudget)
{
    if (overBudget)
        *overBudget = false;
    if (!document || !document->rootElement())
        return wxImage();
    swgfx::StrokeBudgetScope strokes;
    wxlunasvg::Bitmap bitmap;
    if (keepProportions && width > 0 && height > 0) {
        // The longer side fills the square and the shorter one is centred: with a master side of
        // M, a 200 by 100 drawing is scaled by M / 200 to M by M / 2 and moved down by M / 4.
        const double scale = kBitmapSetMasterSize / std::max(width, height);
        bitmap = wxlunasvg::Bitmap(kBitmapSetMasterSize, kBitmapSetMasterSize);
        if (!bitmap.valid())
            return wxImage();
        // Starts from transparent pixels, so whatever the drawing does not cover stays clear.
        bitmap.clear(0);
        const wxlunasvg::Matrix matrix(static_cast<float>(scale), 0.f, 0.f, static_cast<float>(scale),
                                       static_cast<float>((kBitmapSetMasterSize - scale * width) / 2),
                                       static_cast<float>((kBitmapSetMasterSize - scale * height) / 2));
        document->render(bitmap, matrix);
    } else {
        bitmap = document->renderToBitmap(kBitmapSetMasterSize, kBitmapSetMasterSize);
    }
    if (strokes.exceeded()) {
        if (overBudget)
            *overBudget = true;
        return wxImage();
    }
    if (!bitmap.valid())
        return wxImage();
    wxImage image;
    // The view only borrows the bytes, so `bitmap` must live until the conversion is done.
    const RenderedPixels pixels{bitmap.width(), bitmap.height(), bitmap.stride(), bitmap.data()};
    if (!ImageFromRenderedBitmap(pixels, image))
        return wxImage();
    return image;
}

bool ExportScaledBitmapSet(const std::string& folder, const std::string& base, const wxImage& master, int nativeSize,
                           const std::string& extension, BitmapSetKind kind, const BitmapSetChoice& choice,
                           const BitmapSetOutput& output, BitmapSetReport& report, ScaledImageCache* cache)
{
    const std::vector<BitmapSizeEntry> entries = BitmapSetEntries(choice, nativeSize);
    if (entries.empty())
        return true;
    const std::string format = KindName(kind);
    if (!master.IsOk()) {
        Fail(report, BitmapSetFailure::Kind::nothing_rendered, format);
        return false;
    }
    if (!EnsureFolder(folder, report, format))
        return false;
    EnsureRasterImageHandlers();
    for (const BitmapSizeEntry& entry : entries) {
        const std::string path = JoinPath(folder, base + "@" + entry.label + extension);
        std::string error;
        if (!WriteRasterEntry(ScaledSquare(master, entry.size, cache), path, kind, output, error)) {
            Fail(report, BitmapSetFailure::Kind::write, format, path, error);
            return false;
        }
        report.written.push_back(path);
    }
    return true;
}

namespace {

// The shared path of ICO and ICNS. All sizes are held in memory together and go into one file
// without a size label, so the report gains one path or one failure.
bool ExportIconContainer(const std::string& folder, const std::string& base, const wxImage& master, int nativeSize,
                         const std::string& extension, const BitmapSetChoice& choice, BitmapSetReport& report,
                         bool icns, ScaledImageCache* cache)
{
    const std::vector<int> sizes = BitmapSetIconSizes(choice, nativeSize);
    if (sizes.empty())
        return true;
    const std::string format = icns ? "ICNS" : "ICO";
    if (!master.IsOk()) {
        Fail(report, BitmapSetFailure::Kind::nothing_rendered, format);
        return false;
    }
    if (!EnsureFolder(folder, report, format))
        return false;
    std::vector<wxImage> images;
    images.reserve(sizes.size());
    for (int size : sizes)
        images.push_back(ScaledSquare(master, size, cache));
    const std::string path = JoinPath(folder, base + extension);
    std::string message;
    const bool written = icns ? ExportIcnsFile(images, path, &message) : SaveIcoFile(images, path, message);
    if (!written) {
        Fail(report, BitmapSetFailure::Kind::write, format, path, message);
        return false;
    }
    report.written.push_back(path);
    return true;
}

}  // namespace

bool ExportIcoFromSizes(const std::string& folder, const std::string& base, const wxImage& master, int nativeSize,
                        const std::string& extension, const BitmapSetChoice& choice, BitmapSetReport& report,
                        ScaledImageCache* cache)
{
    return ExportIconContainer(folder, base, master, nativeSize, extension, choice, report, false, cache);
}

bool ExportIcnsFromSizes(const std::string& folder, const std::string& base, const wxImage& master, int nativeSize,
                         const std::string& extension, const BitmapSetChoice& choice, BitmapSetReport& report,
                         ScaledImageCache* cache)
{
    return ExportIconContainer(folder, base, master, nativeSize, extension, choice, report, true, cache);
}

// Runs the chosen formats against one cache, which is valid because they share the master: a size
// used by several formats is scaled once. Returns true only if no chosen format failed, and also
// when none is chosen.
bool ExportBitmapSet(const std::string& folder, const std::string& base, const wxImage& master, int nativeSize,
                     const BitmapSetChoice& choice, const BitmapSetOutput& output, BitmapSetReport& report)
{
    bool ok = true;
    ScaledImageCache cache;
    // The call stands before `&& ok` on purpose: the other way round, one failed format would
    // short-circuit and skip those after it.
    if (choice.formats[0])
        ok = ExportScaledBitmapSet(folder, base, master, nativeSize, ".png", BitmapSetKind::Png, choice, output,
                                   report, &cache) && ok;
    if (choice.formats[1])
        ok = ExportScaledBitmapSet(folder, base, master, nativeSize, ".bmp", BitmapSetKind::Bmp32, choice, output,
                                   report, &cache) && ok;
    // Both BMP kinds use the same labels, so the 24-bit files need their own ending when both are
    // chosen; otherwise they would replace the 32-bit ones.
    if (choice.formats[2])
        ok = ExportScaledBitmapSet(folder, base, master, nativeSize, choice.formats[1] ? "_24bpp.bmp" : ".bmp",
                                   BitmapSetKind::Bmp24, choice, output, report, &cache) && ok;
    if (choice.formats[3])
        ok = ExportScaledBitmapSet(folder, base, master, nativeSize, ".jpg", BitmapSetKind::Jpeg, choice, output,
                                   report, &cache) && ok;
    if (choice.formats[4])
        ok = ExportIcoFromSizes(folder, base, master, nativeSize, ".ico", choice, report, &cache) && ok;
    if (choice.formats[5])
        ok = ExportIcnsFromSizes(folder, base, master, nativeSize, ".icns", choice, report, &cache) && ok;
    return ok;
}

}  // namespace sw
