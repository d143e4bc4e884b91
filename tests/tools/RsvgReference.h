// Reference pictures from librsvg, drawn the way `rsvg-convert -w W -h H
// <file>` draws them (same natural size, same stretch to the asked size,
// same PNG writer), but inside the calling process: starting rsvg-convert
// costs tens of milliseconds of dynamic linking, which dominated tests that
// draw thousands of references. The picture and the PNG bytes are those
// rsvg-convert gives (tools/rsvg_batch's self-check holds them to it).
#pragma once

#include <cstdint>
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

// Draws `svgPath` at width x height pixels. False, with librsvg's message in
// `error`, where rsvg-convert would refuse the file (it does not parse, or
// it has no size to scale).
bool RenderLikeRsvgConvert(const std::string& svgPath, int width, int height, RsvgPicture& picture,
                           std::string& error, const RsvgOptions& options = {});

// Writes the picture as rsvg-convert writes its PNG (cairo's writer).
bool WriteRsvgPicturePng(const RsvgPicture& picture, const std::string& pngPath, std::string& error);

}  // namespace swtest
