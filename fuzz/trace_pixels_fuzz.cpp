// Bitmap tracing on any small image: the first bytes choose the size (1 to
// 48 a side), an alpha plane and a mask colour, the mode and the options;
// the rest are the pixels. Every trace either fails with nothing written or
// writes one document of the traced image's size, and never throws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "trace/TraceTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    const int width = 1 + data[0] % 48;
    const int height = 1 + data[1] % 48;
    const std::uint8_t flags = data[2];
    sw::TraceOptions options;
    options.mode = static_cast<sw::TraceMode>(flags % 3);
    options.invert = flags & 8;
    options.opticurve = flags & 16;
    options.reduceNoise = flags & 32;
    options.threshold = data[3] < 200 ? data[3] : -1;
    options.maxColors = data[4] % 20;
    options.turdsize = data[5] % 5;
    options.alphamax = (data[5] >> 4) / 8.0;
    const bool alphaPlane = flags & 64;
    const bool mask = flags & 128;

    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::vector<unsigned char> rgb(pixels * 3), alpha(pixels);
    // The pixels repeat the input, so that short inputs still fill flat
    // areas that the colour tracers take apart.
    const std::uint8_t* body = data + 6;
    const std::size_t bodySize = size - 6;
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = bodySize ? body[(4 * i + c) % bodySize] : 0;
        alpha[i] = bodySize ? body[(4 * i + 3) % bodySize] : 255;
    }
    sw::TracePixelView view;
    view.width = width;
    view.height = height;
    view.rgb = rgb.data();
    view.alpha = alphaPlane ? alpha.data() : nullptr;
    view.hasMask = mask;
    view.maskRed = rgb[0];
    view.maskGreen = rgb[1];
    view.maskBlue = rgb[2];

    std::string svg = "left over";
    int tracedWidth = -1, tracedHeight = -1;
    sw::TraceResult result;
    result.mode = sw::TraceMode::Auto;
    const bool traced = sw::TracePixels(view, svg, tracedWidth, tracedHeight, options, &result);
    if (!traced) {
        swfuzz::Require(svg.empty() && tracedWidth == 0 && tracedHeight == 0, "a failed trace writes nothing");
        swfuzz::Require(result.mode == sw::TraceMode::Auto, "a failed trace leaves the result's mode");
        return 0;
    }
    swfuzz::Require(tracedWidth == width && tracedHeight == height, "a trace reports the image's size");
    swfuzz::Require(result.mode == sw::TraceMode::Monochrome || result.mode == sw::TraceMode::Color,
                    "a trace reports the mode it used");
    swfuzz::Require(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", 0) == 0, "the text is an SVG root",
                    svg);
    swfuzz::Require(svg.size() >= 6 && svg.compare(svg.size() - 6, 6, "</svg>") == 0, "the text ends the root", svg);
    swfuzz::Require(svg.find('\n') == std::string::npos, "no line break", svg);
    return 0;
}
