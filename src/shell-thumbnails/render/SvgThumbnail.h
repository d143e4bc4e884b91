// The thumbnail of one SVG file for the desktop's thumbnail service: the
// file's bytes drawn so that their longer side is the size asked for.
//
// Callers may rely on this: nothing is read or allocated for a size outside
// 1..kMaxThumbnailSide; the colour replaces the exact bytes "currentColor"
// only, wherever they occur, and no replaced text is scanned again; the
// element model's own limits on elements, depth and rendering hold as they
// do in the editor, while the source may be as large as this program reads
// (kMaxThumbnailSourceBytes, not the editor's 16 MiB); the pixels are premultiplied ARGB words,
// transparent where the icon draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "svg/model/wxlunasvg.h"

namespace swthumb {

constexpr int kMaxThumbnailSide = 4096;
// The largest file a thumbnail is made of, refused before any buffer.
constexpr std::uint64_t kMaxThumbnailSourceBytes = std::uint64_t(64) * 1024 * 1024;
constexpr std::uint64_t kMaxThumbnailPixels = std::uint64_t(16) * 1024 * 1024;

// The colour "currentColor" stands for: white on a dark desktop, black on a
// light one.
constexpr const char* kDarkDesktopColour = "#FFFFFF";
constexpr const char* kLightDesktopColour = "#000000";

enum class ThumbnailStatus {
    Rendered,
    BadSize,         // the side asked for is outside 1..kMaxThumbnailSide
    EmptySource,     // no bytes
    SourceTooLarge,  // more than kMaxThumbnailSourceBytes
    NotSvg,          // the text is no SVG document the model accepts
    TooManyElements, // more elements than the element model builds
    NoUsableSize,    // the root's size is zero, negative or not finite
    TooManyPixels,   // the bitmap would exceed kMaxThumbnailPixels
    RenderFailed,    // no bitmap, or one of another shape than asked for
    PathTooComplex,  // the rasteriser gave up on a path, which would be missing
    StrokeTooCostly, // a stroke past the rendering budget, which would be left out
};

struct ThumbnailResult {
    ThumbnailStatus status = ThumbnailStatus::RenderFailed;
    // Set when rendered: width × height pixels, rows 4 × width bytes apart.
    wxlunasvg::Bitmap bitmap;
};

// `source` with every "currentColor" replaced by `colour`.
std::string SubstituteCurrentColor(std::string_view source, std::string_view colour);

// The bitmap size for a root of intrinsic size w × h at longer side `side`:
// false when the size is unusable or out of range.
bool ThumbnailBitmapSize(double w, double h, int side, int& width, int& height);

ThumbnailResult RenderSvgThumbnail(std::string_view source, int side, std::string_view colour);

// One line for the status, for the program's standard error.
const char* ThumbnailStatusText(ThumbnailStatus status);

}  // namespace swthumb
