#include "shell-thumbnails/render/SvgThumbnail.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/Canvas.h"
#include "svg/model/StructureElements.h"

namespace swthumb {

namespace {

constexpr std::string_view kCurrentColor = "currentColor";
// A side at or above this, after scaling, is out of range.
constexpr double kSideLimit = kMaxThumbnailSide + 1.0;

}  // namespace

std::string SubstituteCurrentColor(std::string_view source, std::string_view colour)
{
    std::string out;
    out.reserve(source.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = source.find(kCurrentColor, from);
        if (at == std::string_view::npos)
            break;
        out.append(source, from, at - from);
        out.append(colour);
        from = at + kCurrentColor.size();
    }
    out.append(source, from, std::string_view::npos);
    return out;
}

bool ThumbnailBitmapSize(double w, double h, int side, int& width, int& height)
{
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0 || side < 1 || side > kMaxThumbnailSide)
        return false;
    const double scale = side / std::max(w, h);
    const double sw = scale * w, sh = scale * h;
    if (!std::isfinite(scale) || !std::isfinite(sw) || !std::isfinite(sh) || sw < 0 || sh < 0 ||
        sw >= kSideLimit || sh >= kSideLimit)
        return false;
    width = std::max(1, static_cast<int>(sw));
    height = std::max(1, static_cast<int>(sh));
    return true;
}

ThumbnailResult RenderSvgThumbnail(std::string_view source, int side, std::string_view colour)
{
    ThumbnailResult result;
    if (side < 1 || side > kMaxThumbnailSide) {
        result.status = ThumbnailStatus::BadSize;
        return result;
    }
    if (source.empty()) {
        result.status = ThumbnailStatus::EmptySource;
        return result;
    }
    if (source.size() > kMaxThumbnailSourceBytes) {
        result.status = ThumbnailStatus::SourceTooLarge;
        return result;
    }
    std::unique_ptr<wxlunasvg::Document> document;
    {
        // The whole file as far as this program takes one: the work is
        // bounded by the process's time and memory caps, not by the editor's
        // limit on the documents it opens. The element and depth limits hold.
        const std::string text = SubstituteCurrentColor(source, colour);
        document = wxlunasvg::Document::loadFromDataWithin(text.data(), text.size(), kMaxThumbnailSourceBytes);
        if (!document && wxlunasvg::countSvgElements(text) > static_cast<std::size_t>(wxlunasvg::kMaxSvgElements)) {
            result.status = ThumbnailStatus::TooManyElements;
            return result;
        }
    }
    const wxlunasvg::SVGRootElement* root = document ? document->rootElement() : nullptr;
    if (root == nullptr) {
        result.status = ThumbnailStatus::NotSvg;
        return result;
    }
    int width = 0, height = 0;
    if (!ThumbnailBitmapSize(root->intrinsicWidth(), root->intrinsicHeight(), side, width, height)) {
        result.status = ThumbnailStatus::NoUsableSize;
        return result;
    }
    if (std::uint64_t(width) * std::uint64_t(height) > kMaxThumbnailPixels) {
        result.status = ThumbnailStatus::TooManyPixels;
        return result;
    }
    // Under the budget the export renders with: a stroke beyond it would be
    // left out, and the tile would show a picture without it (or nothing).
    const swgfx::StrokeBudgetScope strokes;
    const unsigned long failedBefore = swgfx::failedDrawCount();
    wxlunasvg::Bitmap bitmap = document->renderToBitmap(width, height, 0x00000000);
    if (strokes.exceeded()) {
        result.status = ThumbnailStatus::StrokeTooCostly;
        return result;
    }
    // A picture that lost a path is not the icon; an icon blank by design
    // loses none and keeps its transparent thumbnail.
    if (swgfx::failedDrawCount() != failedBefore) {
        result.status = ThumbnailStatus::PathTooComplex;
        return result;
    }
    if (!bitmap.valid() || bitmap.data() == nullptr || bitmap.width() != width || bitmap.height() != height ||
        bitmap.stride() != 4 * width) {
        result.status = ThumbnailStatus::RenderFailed;
        return result;
    }
    result.status = ThumbnailStatus::Rendered;
    result.bitmap = std::move(bitmap);
    return result;
}

const char* ThumbnailStatusText(ThumbnailStatus status)
{
    switch (status) {
    case ThumbnailStatus::Rendered:
        return "rendered";
    case ThumbnailStatus::BadSize:
        return "the size must be a whole number from 1 to 4096";
    case ThumbnailStatus::EmptySource:
        return "the file is empty";
    case ThumbnailStatus::SourceTooLarge:
        return "the file is larger than 64 MiB";
    case ThumbnailStatus::NotSvg:
        return "the file is not an SVG document this program can read";
    case ThumbnailStatus::TooManyElements:
        return "the SVG document has more than 20,000 elements";
    case ThumbnailStatus::NoUsableSize:
        return "the SVG document has no usable size";
    case ThumbnailStatus::TooManyPixels:
        return "the thumbnail would have more than 16,777,216 pixels";
    case ThumbnailStatus::RenderFailed:
        return "the SVG document could not be drawn";
    case ThumbnailStatus::PathTooComplex:
        return "the SVG document could not be drawn: a path is too complex for the rasteriser";
    case ThumbnailStatus::StrokeTooCostly:
        return "the SVG document could not be drawn: its strokes exceed the rendering budget (too many joins "
               "for their width)";
    }
    return "the SVG document could not be drawn";
}

}  // namespace swthumb
