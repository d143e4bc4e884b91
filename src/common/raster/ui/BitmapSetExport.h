// A family of bitmap files from one master image: PNG, 32-bit BMP, 24-bit
// BMP and JPEG files at fixed pixel sizes, custom sizes and multiples of
// the icon's native size, plus one ICO and one ICNS holding all sizes.
// Every file is a resampling of the same master (the icon rendered once at
// 2048 x 2048), and every file is written atomically.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/image.h>

namespace wxlunasvg {
class Bitmap;
class Document;
}

namespace sw {

inline constexpr int kBitmapSetMasterSize = 2048;
// Custom sizes outside this range are not offered: a stored 100000 would
// ask for a 10^10-pixel image.
inline constexpr int kMinBitmapSetSize = 1;
inline constexpr int kMaxBitmapSetSize = 2048;

inline constexpr int kBitmapSetPixelSizes[16] = {16, 20, 24, 32, 40, 48, 60, 64, 80, 96, 128, 256, 512, 768, 1024, 2048};
inline constexpr int kBitmapSetScalePercents[8] = {100, 125, 150, 200, 300, 400, 500, 1000};

enum class BitmapSetKind { Png = 0, Bmp32 = 1, Bmp24 = 2, Jpeg = 3 };

struct BitmapSetChoice {
    // PNG, BMP 32-bit, BMP 24-bit, JPEG, ICO, ICNS.
    std::array<bool, 6> formats{};
    std::array<bool, 8> scales{};
    std::array<bool, 16> pixelSizes{};
    bool custom = false;
    std::vector<int> customSizes;
};

// Built on the export's worker: its colours are its own, never the toolkit's
// stock ones (their shared data counts its holders without a lock).
struct BitmapSetOutput {
    wxColour background = wxColour(255, 255, 255);
    wxColour transparency = wxColour(255, 0, 255);
    wxColour matte = wxColour(225, 225, 225);
    int bmp24Threshold = 64;
    int jpegQuality = 90;
    int ppi = 96;
    bool bmpV4Header = false;
};

struct BitmapSizeEntry {
    int size = 0;
    std::string label;
};

// "1x", "1.25x", "1.5x", "10x": the factor with two decimals, trailing
// zeros and a trailing point removed.
std::string ScaleFactorLabel(int percent);
// The raster files' entries in writing order: fixed sizes, custom sizes,
// scales; neither sorted nor unique.
std::vector<BitmapSizeEntry> BitmapSetEntries(const BitmapSetChoice& choice, int nativeSize);
// The icon containers' sizes: the same sizes ascending, once each.
std::vector<int> BitmapSetIconSizes(const BitmapSetChoice& choice, int nativeSize);
// Stored custom-size text ("20;36"): tokens that are not whole numbers in
// 1..2048 are dropped.
std::vector<int> ParseCustomSizeList(const std::string& text);

// The document (of the given native size) rendered at 2048 x 2048 on a
// transparent ground: stretched to the square, or (keepProportions) scaled
// and centred. Invalid image when nothing can be rendered, and also when
// its strokes are past the render budget (then `overBudget`, when given, is
// set): a set is never made from a picture that leaves them out.
wxImage RenderBitmapSetMaster(const wxlunasvg::Document* document, double width, double height,
                              bool keepProportions, bool* overBudget = nullptr);

// The document scaled to fill width x height on a transparent ground, or a
// null bitmap, with `overBudget` set, when its strokes are past the render
// budget: an export writes nothing rather than a picture that leaves them
// out.
wxlunasvg::Bitmap RenderDocumentWithinBudget(const wxlunasvg::Document* document, int width, int height,
                                             bool& overBudget);

// One format that failed, in parts, for a window to word in the interface
// language: a folder that could not be made, a picture that did not render,
// or a file the writer refused (its reason as the writer gave it).
struct BitmapSetFailure {
    enum class Kind { folder, nothing_rendered, write };
    Kind kind = Kind::write;
    std::string format;
    std::string path;
    std::string reason;
};

// The files written and the formats that failed, by name, with the reason:
// `failures` in English, `failed` the same in parts.
struct BitmapSetReport {
    std::vector<std::string> written;
    std::vector<std::string> failures;
    std::vector<BitmapSetFailure> failed;
};

// The master resampled to each square size, shared by the formats of one
// run so that a size is resampled once.
using ScaledImageCache = std::map<int, wxImage>;

// One raster kind: every entry as "<base>@<label><extension>" in `folder`
// (created with its parents when missing). The first failure ends the kind.
bool ExportScaledBitmapSet(const std::string& folder, const std::string& base, const wxImage& master, int nativeSize,
                           const std::string& extension, BitmapSetKind kind, const BitmapSetChoice& choice,
                           const BitmapSetOutput& output, BitmapSetReport& report,
                           ScaledImageCache* cache = nullptr);
bool ExportIcoFromSizes(const std::string& folder, const std::string& base, const wxImage& master, int nativeSize,
                        const std::string& extension, const BitmapSetChoice& choice, BitmapSetReport& report,
                        ScaledImageCache* cache = nullptr);
bool ExportIcnsFromSizes(const std::string& folder, const std::string& base, const wxImage& master, int nativeSize,
                         const std::string& extension, const BitmapSetChoice& choice, BitmapSetReport& report,
                         ScaledImageCache* cache = nullptr);

// Every chosen format in order (PNG, BMP, 24-bit BMP, JPEG, ICO, ICNS); a
// failed format does not stop the others. True when none failed.
bool ExportBitmapSet(const std::string& folder, const std::string& base, const wxImage& master, int nativeSize,
                     const BitmapSetChoice& choice, const BitmapSetOutput& output, BitmapSetReport& report);

}  // namespace sw
