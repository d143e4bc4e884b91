/*
 * Turns SVG text into PNG or ICO bytes. EncodeRaster validates the request and sorts the sizes,
 * then renders through RenderSvgPixelsAtSizes, which runs the gate first, or directly through
 * RenderAcceptedPixelsAtSizes when the text has already passed it. The accepted text becomes one
 * document, whose root receives the colour and a view box before currentColor paints are spread
 * down the tree; that document is then laid out and drawn again for each size. Each drawing is
 * lent to a callback: PNG encodes it at once, ICO keeps converted pixels until WriteIcoPixels
 * assembles them.
 */
#include "common/raster/ExportGate.h"

#include "common/raster/IcoFile.h"
#include "common/raster/PngEncoder.h"
#include "common/raster/RenderedPixels.h"
#include "common/text/TextNote.h"
#include "graphics/Canvas.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <cmath>
#include <exception>
#include <locale>
#include <sstream>

namespace sw {

namespace {

constexpr int kMaxBatchSizes = 32;
constexpr int kMaxBatchPngSide = 2048;
constexpr int kMaxBatchIcoSide = 256;

constexpr const char* kNoViewport = SW_TEXT("SVG has no valid renderable viewport.");

// Needs sorted input, since only neighbours are compared: 16, 32, 32 is caught, 32, 16, 32 would
// not be.
bool SizesAreDistinct(const std::vector<std::int32_t>& sorted)
{
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

bool IsOpaqueColour(const Colour& colour) { return colour.IsOk() && colour.Alpha() == 255; }

std::string TrimSpace(std::string_view s)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

std::string AsciiLower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Alpha is not written. A channel of 128 gives the digits 8 (128 >> 4) and 0 (128 & 15), so red
// 255, green 128, blue 0 becomes "#FF8000".
std::string HexColour(const Colour& colour)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (unsigned v : {unsigned(colour.Red()), unsigned(colour.Green()), unsigned(colour.Blue())}) {
        out.push_back(digits[v >> 4]);
        out.push_back(digits[v & 15]);
    }
    return out;
}

// The classic locale keeps the decimal point a point and adds no digit grouping; under a comma
// locale 24.5 could become "24,5", which a view box would read as two numbers.
std::string ClassicNumber(double value)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.precision(9);
    s << value;
    return s.str();
}

}  // namespace

// An element's own value wins and is passed on to its children. An absent, blank, "inherit" or
// "unset" value lets the inherited paint through, and that paint is written onto the element only
// if it mentions currentColor; other paints are left to ordinary inheritance.
std::string SubstituteCurrentColorOnElement(wxlunasvg::SVGElement* element, const std::string& property,
                                            const std::string& inherited)
{
    const wxlunasvg::PropertyID id = wxlunasvg::propertyIdFromName(property);
    if (!element || id == wxlunasvg::PropertyID::Unknown)
        return inherited;
    const bool has = element->hasAttribute(id);
    const std::string value = TrimSpace(element->getAttribute(id));
    if (has && !value.empty() && value != "inherit" && value != "unset")
        return value;
    // A search rather than an equality test, so a paint with a fallback such as "url(#a)
    // currentColor" is declared again too.
    if (inherited.find("currentColor") != std::string::npos)
        element->setAttribute(wxlunasvg::kSpecificityProgram, id, inherited);
    return inherited;
}

void SubstituteCurrentColor(wxlunasvg::SVGElement* element, const std::string& inheritedFill,
                            const std::string& inheritedStroke)
{
    // An explicit stack: the tree's depth is bounded by the model, but this
    // walk does not rely on it.
    struct Item {
        wxlunasvg::SVGElement* element;
        std::string fill;
        std::string stroke;
    };
    std::vector<Item> stack;
    if (element)
        stack.push_back({element, inheritedFill, inheritedStroke});
    while (!stack.empty()) {
        // Moved out before the pop, because the pushes below may reallocate the stack and would
        // invalidate a reference into it.
        Item item = std::move(stack.back());
        stack.pop_back();
        const std::string fill = SubstituteCurrentColorOnElement(item.element, "fill", item.fill);
        const std::string stroke = SubstituteCurrentColorOnElement(item.element, "stroke", item.stroke);
        std::vector<wxlunasvg::SVGElement*> children;
        for (wxlunasvg::SVGNode* child : item.element->children())
            if (child->isElement())
                children.push_back(static_cast<wxlunasvg::SVGElement*>(child));
        // Pushed in reverse so that the first child is popped first and the tree is visited in
        // document order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, fill, stroke});
    }
}

namespace {

constexpr const char* kStrokeBudgetExceeded =
    SW_TEXT("SVG strokes exceed the safe rendering budget at this size (too many joins for their width). Simplify "
            "the paths or export a smaller size; the source was not changed.");

// RenderSvgPixelsAtSizes on a text the gate accepted.
bool RenderAcceptedPixelsAtSizes(const std::string& accepted, const Colour& colour,
                                 const std::vector<std::pair<int, int>>& sizes, const TakeRenderedPixels& take,
                                 std::string& message)
{
    std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(accepted);
    wxlunasvg::SVGRootElement* root = document ? document->rootElement() : nullptr;
    if (!root) {
        message = kNoViewport;
        return false;
    }
    const double width = root->intrinsicWidth();
    const double height = root->intrinsicHeight();
    // Checked before anything is derived from the size: a NaN, infinite, zero or negative side
    // would give a meaningless view box and scale.
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
        message = kNoViewport;
        return false;
    }

    // A root that names a real colour keeps it, so currentColor then resolves to that colour and
    // not to the requested one. Lower-casing makes "currentColor" and "INHERIT" count as naming
    // none.
    const std::string rootColour = AsciiLower(TrimSpace(root->getAttribute("color")));
    if (!root->hasAttribute("color") || rootColour.empty() || rootColour == "inherit" || rootColour == "currentcolor" ||
        rootColour == "unset")
        root->setAttribute("color", HexColour(colour));
    // Must happen before the loop overwrites width and height. A 24 by 24 icon without a view box
    // gets "0 0 24 24", so a width of 48 scales the drawing by two; without it the shapes would
    // stay 24 units large in a bigger canvas.
    if (!root->hasAttribute("viewBox"))
        root->setAttribute("viewBox", "0 0 " + ClassicNumber(width) + " " + ClassicNumber(height));
    SubstituteCurrentColor(root, std::string(), std::string());

    for (const auto& [w, h] : sizes) {
        root->setAttribute("width", std::to_string(w));
        root->setAttribute("height", std::to_string(h));
        // The new width and height have to be laid out before the intrinsic size is read again
        // below.
        document->updateLayout();
        wxlunasvg::Bitmap bitmap(w, h);
        const float scaleX = root->intrinsicWidth();
        const float scaleY = root->intrinsicHeight();
        // The negated comparisons also reject NaN, which "scaleX <= 0" would let through into the
        // divisions below.
        if (bitmap.isNull() || bitmap.width() != w || bitmap.height() != h || !(scaleX > 0) || !(scaleY > 0)) {
            message = SW_TEXT("Unable to render the requested batch image size.");
            return false;
        }
        // Strokes that would cost the rasteriser minutes are refused, as the
        // render budget refuses other content it cannot draw in bounds.
        swgfx::StrokeBudgetScope strokes;
        // The count runs on across renders, so only a change during this render counts as a
        // failure of this picture.
        const unsigned long failedBefore = swgfx::failedDrawCount();
        // The scale is 1 when the laid-out size equals the request; otherwise it stretches the
        // result to fill the bitmap, so 32 pixels over a laid-out width of 16 gives 2.
        document->render(bitmap, wxlunasvg::Matrix(float(w) / scaleX, 0, 0, float(h) / scaleY, 0, 0));
        if (strokes.exceeded()) {
            message = kStrokeBudgetExceeded;
            return false;
        }
        // A picture that lost a path the rasteriser gave up on is not the
        // icon: it is refused rather than written without it.
        if (swgfx::failedDrawCount() != failedBefore) {
            message = SW_TEXT("A path of this icon is too complex to be rendered; no image was written.");
            return false;
        }
        bitmap.surface().flush();
        // Borrows the bitmap's memory, which is gone after this iteration, so the callback must
        // copy or encode what it wants to keep.
        const RenderedPixels pixels{bitmap.width(), bitmap.height(), bitmap.stride(), bitmap.data()};
        if (!take(pixels, message))
            return false;
    }
    return true;
}

// `gated`: the text is the gate's accepted text, and the gate is not run
// again.
bool EncodeRaster(const std::string& svgText, bool gated, const Colour& colour, const std::string& format,
                  const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message)
{
    bytes.clear();
    message.clear();
    try {
        // "png" with two sizes is neither format here and ends in the same refusal as an unknown
        // one.
        const bool png = format == "png" && sizes.size() == 1;
        const bool ico = format == "ico";
        std::vector<std::int32_t> sorted = sizes;
        // Sorting puts the smallest and largest at the ends for the range check, brings duplicates
        // together, and makes the ICO's images ascend in size whatever order the caller gave.
        std::sort(sorted.begin(), sorted.end());
        const int largest = png ? kMaxBatchPngSide : kMaxBatchIcoSide;
        // The empty test must precede front() and back(), which are undefined on an empty vector.
        if ((!png && !ico) || sorted.empty() || sorted.size() > std::size_t(kMaxBatchSizes) || sorted.front() < 1 ||
            sorted.back() > largest || !SizesAreDistinct(sorted) || !IsOpaqueColour(colour)) {
            message = SW_TEXT("Invalid batch raster format, sizes or currentColor.");
            return false;
        }
        std::vector<std::pair<int, int>> pairs;
        for (std::int32_t s : sorted)
            pairs.emplace_back(s, s);
        if (png) {
            // One image: encoded straight from the rendered pixels, without
            // the separate colour and alpha planes an ICO needs.
            bool encoded = false;
            // Answers true even when encoding fails, leaving the failure in `encoded`, so that the
            // caller below can tell it from a render failure, whose message is already set.
            const auto encode = [&](const RenderedPixels& rendered, std::string&) {
                encoded = EncodePngRendered(rendered, bytes);
                return true;
            };
            if (gated ? !RenderAcceptedPixelsAtSizes(svgText, colour, pairs, encode, message)
                      : !RenderSvgPixelsAtSizes(svgText, colour, pairs, encode, message)) {
                bytes.clear();
                return false;
            }
            if (!encoded) {
                bytes.clear();
                message = SW_TEXT("Unable to encode batch PNG image.");
                return false;
            }
            return true;
        }
        std::vector<StraightPixels> images;
        images.reserve(pairs.size());
        const auto keep = [&images](const RenderedPixels& rendered, std::string& failure) {
            StraightPixels straight;
            if (!StraightFromRenderedPixels(rendered, straight)) {
                failure = SW_TEXT("Unable to allocate batch image pixels.");
                return false;
            }
            images.push_back(std::move(straight));
            return true;
        };
        if (gated ? !RenderAcceptedPixelsAtSizes(svgText, colour, pairs, keep, message)
                  : !RenderSvgPixelsAtSizes(svgText, colour, pairs, keep, message))
            return false;
        // The views point into the pixel planes held by `images`, so that vector must stay alive
        // and unchanged until WriteIcoPixels returns.
        std::vector<PngPixels> views;
        views.reserve(images.size());
        for (const StraightPixels& image : images)
            views.push_back(image.View());
        return WriteIcoPixels(views, bytes, message);
    } catch (const std::exception&) {
        // A throw may come after part of the output was written, so the bytes are dropped to keep
        // a false result free of data.
        bytes.clear();
        message = SW_TEXT("Unable to allocate, parse or encode batch raster images.");
        return false;
    }
}

}  // namespace

bool RenderSvgPixelsAtSizes(const std::string& svgText, const Colour& colour,
                            const std::vector<std::pair<int, int>>& sizes, const TakeRenderedPixels& take,
                            std::string& message)
{
    std::string accepted;
    if (!CheckBatchExportSvgSafety(svgText, accepted, message))
        return false;
    return RenderAcceptedPixelsAtSizes(accepted, colour, sizes, take, message);
}

bool EncodeBatchRaster(const std::string& svgText, const Colour& colour, const std::string& format,
                       const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message)
{
    // The gate runs inside the render step, so a bad format, size or colour is reported before the
    // text is looked at.
    return EncodeRaster(svgText, false, colour, format, sizes, bytes, message);
}

bool EncodeAcceptedBatchRaster(const std::string& accepted, const Colour& colour, const std::string& format,
                               const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message)
{
    return EncodeRaster(accepted, true, colour, format, sizes, bytes, message);
}

}  // namespace sw
