// The batch raster pipeline: a strict gate over SVG text that refuses
// external references and declarations, rendering at pixel sizes with the
// icon's currentColor painted in a chosen colour, and the entry point that
// turns SVG text into PNG and ICO files. None of it needs the GUI toolkit;
// the other sprite bitmap formats, which go through the toolkit's image
// handlers, are in common/raster/ui/ImageRender.h.
//
// Every text is UTF-8; messages are English sentences for the caller to show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/paint/ColorText.h"
#include "common/raster/RenderedPixels.h"

class wxXmlDocument;

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// Largest SVG text the gate reads, and the deepest element nesting it lets
// through to the XML parser (the element model's own bound).
constexpr std::size_t kMaxBatchExportSvgBytes = std::size_t(16) * 1024 * 1024;
constexpr int kMaxBatchExportSvgDepth = 256;

// Renders the text at one square size ("png", 1 to 2048) or at 1 to 32
// distinct square sizes of 1 to 256 as one ICO ("ico"). `colour` is what
// currentColor becomes and must be opaque. Clears `bytes` and `message`.
bool EncodeBatchRaster(const std::string& svgText, const Colour& colour, const std::string& format,
                       const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message);
// The same for the text the gate below accepted (its `accepted` result): the
// gate is not run again, and the bytes are those EncodeBatchRaster gives for
// the text the gate was given.
bool EncodeAcceptedBatchRaster(const std::string& accepted, const Colour& colour, const std::string& format,
                               const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message);

// The gate. `accepted` receives the text to render: the input without a
// leading byte order mark and without the standard SVG 1.1 document type
// declaration. `parseFailed`, when given, tells a text that is not SVG at all
// from one that was refused. `tree`, when given, receives the gate's parse
// of an accepted text (no whitespace nodes, at most kMaxBatchExportSvgDepth
// deep), so that a caller that walks the tree again need not parse again.
// `cancel`, when given, is asked between the gate's passes and while it
// parses and walks: once it answers true the gate stops and returns false
// with kBatchExportCheckCancelled (the caller asks it again to tell a
// cancelled check from a refusal).
bool CheckBatchExportSvgSafety(const std::string& svgText, std::string& accepted, std::string& message,
                               bool* parseFailed = nullptr, wxXmlDocument* tree = nullptr,
                               const std::function<bool()>* cancel = nullptr);
// The same gate, and for an accepted text `outline` receives what the render
// budget and the filter check read of its tree: every element, with only
// its id, href, xlink:href, filter and style attributes, and the text,
// CDATA, comments and instructions of style elements only. A description or
// data attribute of megabytes is then not copied into the tree.
bool CheckBatchExportSvgSafety(const std::string& svgText, std::string& accepted, std::string& message,
                               wxXmlDocument& outline, const std::function<bool()>* cancel);
inline constexpr const char* kBatchExportCheckCancelled = "The batch export check was cancelled.";

// Removes the standard SVG 1.1 document type declaration from the prolog;
// any other text is left as it is.
void ScanXmlPrologForExport(std::string& text);

// True when the text holds no backslash, comment opener, "@import" or url()
// reference other than a local fragment ("#id").
bool ScanCssImports(const std::string& text);

// Declares an ancestor's currentColor paint again on every descendant that
// inherits it, so that the colour set on the root reaches them.
void SubstituteCurrentColor(wxlunasvg::SVGElement* element, const std::string& inheritedFill,
                            const std::string& inheritedStroke);
// One property ("fill" or "stroke") of one element; gives the value its
// children inherit.
std::string SubstituteCurrentColorOnElement(wxlunasvg::SVGElement* element, const std::string& property,
                                            const std::string& inherited);

// Passes the gate, then renders the text once per (width, height) pair, in
// order, with currentColor painted in `colour`, and hands each rendering to
// `take` while it lives. False with `message` set when the gate refuses, the
// text has no viewport, a size cannot be rendered, or `take` answers false
// (it sets the message then).
using TakeRenderedPixels = std::function<bool(const RenderedPixels& pixels, std::string& message)>;
bool RenderSvgPixelsAtSizes(const std::string& svgText, const Colour& colour,
                            const std::vector<std::pair<int, int>>& sizes, const TakeRenderedPixels& take,
                            std::string& message);

}  // namespace sw
