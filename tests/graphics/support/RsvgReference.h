// Reference pictures from librsvg, drawn the way `rsvg-convert -w W -h H
// <file>` draws them (same natural size, same stretch to the asked size,
// same PNG writer), but inside the calling process: starting rsvg-convert
// costs tens of milliseconds of dynamic linking, which dominated tests that
// draw thousands of references. The picture and the PNG bytes are those
// rsvg-convert gives (graphics/tools/rsvg_batch --self-check holds them to
// it). Header only, so that only the programs that draw references link
// librsvg.
#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace swtest {

struct RsvgPicture {
    int width = 0;
    int height = 0;
    // Premultiplied ARGB, native byte order, row after row (cairo's ARGB32).
    std::vector<std::uint32_t> pixels;
};

// rsvg-convert's -a (keep the aspect ratio: the picture takes the largest
// size of the document's shape within width x height) and -b (a background
// colour, 0xRRGGBB, painted first).
struct RsvgOptions {
    bool keepAspectRatio = false;
    bool hasBackground = false;
    std::uint32_t background = 0xFFFFFF;
};

namespace rsvg_detail {

struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleRelease>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// The document's size before scaling, as rsvg-convert takes it: width and
// height in pixels at 96 dpi; where they are missing or relative, the
// viewBox's size (a percentage does not scale it); else the size of what the
// document draws, not moved to the origin.
inline bool NaturalSize(RsvgHandle* handle, double& width, double& height)
{
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height))
        return width > 0 && height > 0;
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    if (hasViewBox) {
        width = viewBox.width;
        height = viewBox.height;
        return width > 0 && height > 0;
    }
    RsvgRectangle ink{}, logical{};
    const RsvgRectangle unit{0, 0, 1, 1};
    if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &unit, &ink, &logical, nullptr))
        return false;
    width = ink.width;
    height = ink.height;
    return width > 0 && height > 0;
}

}  // namespace rsvg_detail

// Draws `svgPath` at width x height pixels. False, with librsvg's message in
// `error`, where rsvg-convert would refuse the file (it does not parse, or
// it has no size to scale).
inline bool RenderLikeRsvgConvert(const std::string& svgPath, int width, int height, RsvgPicture& picture,
                                  std::string& error, const RsvgOptions& options = {})
{
    picture = {};
    GError* failure = nullptr;
    rsvg_detail::HandlePtr handle(rsvg_handle_new_from_file(svgPath.c_str(), &failure));
    if (!handle) {
        error = failure ? failure->message : "cannot be read";
        if (failure)
            g_error_free(failure);
        return false;
    }
    rsvg_handle_set_dpi(handle.get(), 96);
    double naturalWidth = 0, naturalHeight = 0;
    if (!rsvg_detail::NaturalSize(handle.get(), naturalWidth, naturalHeight)) {
        error = "the document has no size";
        return false;
    }
    double scaleX = width / naturalWidth, scaleY = height / naturalHeight;
    if (options.keepAspectRatio) {
        scaleX = scaleY = std::min(scaleX, scaleY);
        width = static_cast<int>(std::ceil(naturalWidth * scaleX));
        height = static_cast<int>(std::ceil(naturalHeight * scaleY));
    }
    rsvg_detail::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "no surface of that size";
        return false;
    }
    cairo_t* cr = cairo_create(surface.get());
    if (options.hasBackground) {
        cairo_set_source_rgb(cr, ((options.background >> 16) & 255) / 255.0, ((options.background >> 8) & 255) / 255.0,
                             (options.background & 255) / 255.0);
        cairo_paint(cr);
    }
    cairo_scale(cr, scaleX, scaleY);
    const RsvgRectangle viewport{0, 0, naturalWidth, naturalHeight};
    const bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &failure);
    cairo_destroy(cr);
    if (!drawn) {
        error = failure ? failure->message : "cannot be drawn";
        if (failure)
            g_error_free(failure);
        return false;
    }
    cairo_surface_flush(surface.get());
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y)
        std::memcpy(&picture.pixels[static_cast<std::size_t>(y) * width], data + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    return true;
}

// Writes the picture as rsvg-convert writes its PNG (cairo's writer).
inline bool WriteRsvgPicturePng(const RsvgPicture& picture, const std::string& pngPath, std::string& error)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, picture.width);
    std::vector<unsigned char> rows(static_cast<std::size_t>(stride) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(rows.data() + static_cast<std::size_t>(y) * stride,
                    &picture.pixels[static_cast<std::size_t>(y) * picture.width],
                    static_cast<std::size_t>(picture.width) * 4);
    rsvg_detail::SurfacePtr surface(cairo_image_surface_create_for_data(rows.data(), CAIRO_FORMAT_ARGB32, picture.width,
                                                           picture.height, stride));
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), pngPath.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace swtest
