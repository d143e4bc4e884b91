// code_get and render_previewPng: the open icon as source text and as a
// PNG image, neither changing the document.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/base64.h>
#include <wx/image.h>

#include "common/raster/PngEncoder.h"
#include "common/raster/RenderedPixels.h"
#include "common/settings/Settings.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/OffThreadWork.h"
#include "mcp/tools/StateJson.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "svg/document/ExportColour.h"
#include "svg/document/DocumentXamlSource.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/XamlDocumentTexts.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace swmcp {

namespace {

// Takes one character at most, so a text that ends in two line feeds keeps the first.
void DropOneTrailingBreak(std::string& text)
{
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
}

// Every CR LF pair, then every remaining LF, removed.
std::string WithoutLineFeeds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test comes before the look ahead, so a CR at the very end is not read past. A
        // lone CR is kept and nothing is put in place of a break: "a", CR LF, "b", LF, "c" becomes
        // "abc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (text[i] != '\n')
            out.push_back(text[i]);
    }
    return out;
}

// The code of one format of code_get, from whichever document it is given.
std::string MakeCode(const qvSvgDocument& document, const std::string& name)
{
    // Expects one of the names CodeGet settles on, not the client's spelling. Whatever is not svg,
    // svg_minified or xaml falls into the Vue branch, so a new format needs its own branch before
    // that one.
    std::string code;
    if (name == "svg") {
        code = document.GetSvgTextUtf8();
        DropOneTrailingBreak(code);
    } else if (name == "svg_minified") {
        code = WithoutLineFeeds(ToUtf8String(document.GetCleanSvgText()));
    } else if (name == "xaml") {
        // A named object, so that the scope lasts until the XAML text has been made; an unnamed
        // temporary would end at its own semicolon.
        const swsvg::ExportColourScope colour(document);
        code = swsvg::GetXamlCanvasText(swsvg::DocumentXamlSource(document), nullptr, false,
                                        sw::CurrentSettings().decimalPrecisionMinify);
        DropOneTrailingBreak(code);
    } else {
        wxString component =
            document.GetElementModel()->rootElement() ? document.GetRootId() : document.GetFileName();
        // Reached when the root element has an empty id as well as when there is no root and no
        // file name. The file name is not tried for a root without an id.
        if (component.empty())
            component = "icon";
        // The breaks are taken out of the SVG before it is wrapped, so line breaks of the
        // component around it are not affected.
        const std::string svg = WithoutLineFeeds(ToUtf8String(document.GetCleanSvgText()));
        code = MakeVueComponentCode(wxString::FromUTF8(svg), component);
    }
    return code;
}

// Maps the accepted spellings to one name per format, which both selects the branch in MakeCode
// and is reported back: "svg-minified" is answered as "svg_minified".
void CodeGet(ToolCall& call)
{
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    const auto format = call.arguments.is_object() ? call.arguments.find("format") : call.arguments.end();
    // Tests for an object again before touching the iterator, since end() of a value that is no
    // object is only a placeholder here.
    if (!call.arguments.is_object() || format == call.arguments.end() || !format->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing format.");
        return;
    }
    const std::string asked = ToLowerAscii(format->get<std::string>());
    std::string name;
    if (asked == "svg")
        name = "svg";
    else if (asked == "svg_minified" || asked == "svg-minified" || asked == "svgminified")
        name = "svg_minified";
    else if (asked == "xaml")
        name = "xaml";
    else if (asked == "vue_ts" || asked == "vuets" || asked == "vue-ts")
        name = "vue_ts";
    else {
        call.Fail(kJsonRpcInvalidParams, "Unsupported format.");
        return;
    }
    // The text grows with the icon: it is made from a copy off the window's
    // thread, which only copies the tree.
    std::shared_ptr<qvSvgDocument> copy = CopyDocumentForWorker(*document);
    // Without a copy the text is made at once from the open document; the client gets the same
    // kind of answer, but the window waits for it.
    if (!copy) {
        call.Succeed("Code retrieved.", {{"format", name}, {"code", MakeCode(*document, name)}});
        return;
    }
    // Owned by both closures below: the work fills the string and the answer takes it. Neither
    // closure holds the open document.
    auto code = std::make_shared<std::string>();
    call.Defer(
        [copy = std::move(copy), code, name]() mutable {
            RunBeforeOffThreadToolWork();
            // The plain svg text is written without a layout pass; the other formats are made
            // after one on the copy.
            if (name != "svg")
                copy->GetElementModel()->updateLayout();
            *code = MakeCode(*copy, name);
            // Frees the copied tree as part of the work, instead of whenever the closure happens
            // to be destroyed.
            copy.reset();
        },
        [code, name](ToolCall& later) {
            // Moves the text out of the shared string, so this closure can answer only once.
            later.Succeed("Code retrieved.", {{"format", name}, {"code", std::move(*code)}});
        });
}

bool ReadLoweredText(ToolCall& call, const char* key, const char* fallback, std::string& value)
{
    // A missing key or arguments that are no object give the fallback. Unknown words pass through,
    // and the caller compares the result with its own list.
    value = ToLowerAscii(call.arguments.is_object() ? call.arguments.value(key, std::string(fallback)) : fallback);
    return true;
}

// Straight RGB and alpha planes of a rendered bitmap.
bool ToStraight(const wxlunasvg::Bitmap& bitmap, sw::StraightPixels& pixels)
{
    if (bitmap.isNull())
        return false;
    // The view only borrows the bitmap's memory, so the bitmap must live until the conversion into
    // `pixels` is done.
    const sw::RenderedPixels view{bitmap.width(), bitmap.height(), bitmap.stride(), bitmap.data()};
    return sw::StraightFromRenderedPixels(view, pixels);
}

// The toolkit's high-quality resampling: box averaging when both sides
// shrink, bicubic otherwise.
bool Resample(sw::StraightPixels& pixels, int width, int height)
{
    // The `false` leaves the new image uncleared, since the copies below overwrite all of it. They
    // rely on planes of exactly width * height * 3 and width * height bytes.
    wxImage image(pixels.width, pixels.height, false);
    if (!image.IsOk())
        return false;
    std::memcpy(image.GetData(), pixels.rgb.data(), pixels.rgb.size());
    // Without an argument this allocates the alpha plane; before it GetAlpha would have no memory
    // to copy into.
    image.SetAlpha();
    std::memcpy(image.GetAlpha(), pixels.alpha.data(), pixels.alpha.size());
    image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
    // Checked before anything is written back, so a failed rescale leaves `pixels` with its old
    // size and content.
    if (!image.IsOk() || image.GetWidth() != width || image.GetHeight() != height || !image.HasAlpha())
        return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels.width = width;
    pixels.height = height;
    // Copied out because the image frees its own buffers when this function returns.
    pixels.rgb.assign(image.GetData(), image.GetData() + count * 3);
    pixels.alpha.assign(image.GetAlpha(), image.GetAlpha() + count);
    return true;
}

// Flattens onto an opaque colour; the alpha plane is dropped.
void Flatten(sw::StraightPixels& pixels, unsigned char grey)
{
    const std::size_t count = pixels.alpha.size();
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned a = pixels.alpha[i];
        for (int c = 0; c < 3; ++c) {
            unsigned char& channel = pixels.rgb[i * 3 + c];
            // A fully transparent pixel takes the background whatever colour it stored, and an
            // opaque one matches neither branch and stays. In between the two are weighted and
            // truncated: grey 240 under a channel of 100 with alpha 128 gives (240 * 127 + 100 *
            // 128) / 255 = 169.
            if (a == 0)
                channel = grey;
            else if (a != 255)
                channel = static_cast<unsigned char>((grey * (255u - a) + channel * a) / 255u);
        }
    }
    // The empty plane is also the signal for the encoding step, which then passes a null alpha
    // pointer.
    pixels.alpha.clear();
}

// Checks all arguments and sizes first, then copies the tree, and leaves rendering, resampling,
// flattening and encoding to the deferred work. A refused request therefore costs no copy.
void RenderPreviewPng(ToolCall& call)
{
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    std::string mode;
    std::string background;
    ReadLoweredText(call, "mode", "vector", mode);
    if (mode != "vector" && mode != "pixel") {
        call.Fail(kJsonRpcInvalidParams, "Invalid mode.");
        return;
    }
    ReadLoweredText(call, "background", "transparent", background);
    if (background != "transparent" && background != "light" && background != "dark") {
        call.Fail(kJsonRpcInvalidParams, "Invalid background.");
        return;
    }
    const double scale = call.arguments.is_object() ? call.arguments.value("scale", 1.0) : 1.0;
    // Only the lower bound is checked here; a scale that is too large is caught by the limit on
    // the output side.
    if (!(scale >= 0.01)) {
        call.Fail(kJsonRpcInvalidParams, "Scale out of range.");
        return;
    }
    // A given sizePx replaces this factor further down, yet `scale` has been checked by then, so a
    // bad scale is refused even when it would not be used.
    double factor = scale;
    const auto size = call.arguments.is_object() ? call.arguments.find("sizePx") : call.arguments.end();
    const bool sized = call.arguments.is_object() && size != call.arguments.end();
    if (sized && !size->is_number_integer()) {
        call.Fail(kJsonRpcInvalidParams, "Invalid sizePx.");
        return;
    }
    // A signed value below 1 and a huge unsigned one both end here or at the
    // size limit below.
    const double sizePx = sized ? (size->is_number_unsigned() ? static_cast<double>(size->get<std::uint64_t>())
                                                              : static_cast<double>(size->get<std::int64_t>()))
                                : 0.0;
    if (sized && sizePx < 1) {
        call.Fail(kJsonRpcInvalidParams, "sizePx out of range.");
        return;
    }
    int w = 0;
    int h = 0;
    document->GetPixelSize(w, h);
    if (w < 1 || h < 1) {
        call.Fail(kJsonRpcRefused, "Invalid document size.");
        return;
    }
    // sizePx is the length of the longer side, and the other follows in proportion: a 24 x 48
    // document with sizePx 96 gets the factor 2 and becomes 48 x 96.
    if (sized)
        factor = sizePx / std::max(w, h);
    // The lower bound of 1 keeps thin documents renderable: 100 x 1 at scale 0.1 would round to 10
    // x 0 and becomes 10 x 1.
    const double outW = std::max(1.0, std::round(w * factor));
    const double outH = std::max(1.0, std::round(h * factor));
    // Neither `scale` nor `sizePx` has a natural ceiling, so one call could
    // ask for a bitmap of any size: the output (and, in pixel mode, the
    // rendering at document size) stays within this side.
    if (!(outW <= kMaxPreviewSide && outH <= kMaxPreviewSide) ||
        (mode == "pixel" && (w > kMaxPreviewSide || h > kMaxPreviewSide))) {
        call.Fail(kJsonRpcInvalidParams, "Preview size must be at most 4096 pixels per side.");
        return;
    }
    // The limit was tested on the doubles, so these casts only see values from 1 to 4096.
    const int width = static_cast<int>(outW);
    const int height = static_cast<int>(outH);
    // The render, the resampling and the encoding grow with the icon and
    // the size: they run off the window's thread, on a copy of the tree
    // (its root keeps the colour the canvas draws currentColor in).
    auto model = std::shared_ptr<wxlunasvg::Document>(swsvg::CopyDocumentModel(*document->GetElementModel()));
    // Unlike code_get there is no fallback to the open document: without a copy the call is
    // refused.
    if (!model) {
        call.Fail(kJsonRpcRefused, "Render failed.");
        return;
    }
    // Carries the outcome from the work to the answer. A non-empty `failure` means that the other
    // members were not filled.
    struct Preview {
        std::string failure;
        int width = 0;
        int height = 0;
        std::string base64;
    };
    auto preview = std::make_shared<Preview>();
    // Vector mode draws straight at the output size, while pixel mode draws at document size and
    // is resampled afterwards. For a 24 x 24 icon at scale 4 the first renders 96 x 96, the second
    // 24 x 24 and then enlarges it.
    const int renderWidth = mode == "vector" ? width : w;
    const int renderHeight = mode == "vector" ? height : h;
    // Also gets a value for "transparent", where `flatten` is false and it goes unused.
    const unsigned char grey = background == "dark" ? 20 : 240;
    const bool flatten = background != "transparent";
    call.Defer(
        [model = std::move(model), preview, renderWidth, renderHeight, width, height, flatten, grey]() mutable {
            RunBeforeOffThreadToolWork();
            model->updateLayout();
            const wxlunasvg::Bitmap bitmap = model->renderToBitmap(renderWidth, renderHeight);
            // A large copy is freed here, not on the window's thread.
            model.reset();
            sw::StraightPixels pixels;
            // The order matters: ToStraight fills `pixels`, whose size is then compared, and
            // Resample runs only when it differs from the requested one.
            if (!ToStraight(bitmap, pixels) ||
                ((pixels.width != width || pixels.height != height) && !Resample(pixels, width, height))) {
                preview->failure = "Render failed.";
                return;
            }
            if (flatten)
                Flatten(pixels, grey);
            std::string png;
            // Points into `pixels`, which must stay unchanged until the encoder has returned.
            const sw::PngPixels view{pixels.rgb.data(), pixels.alpha.empty() ? nullptr : pixels.alpha.data(),
                                     pixels.width, pixels.height};
            if (!sw::EncodePngPixels(view, png) || png.empty()) {
                preview->failure = "PNG encoding failed.";
                return;
            }
            preview->width = pixels.width;
            preview->height = pixels.height;
            preview->base64 = std::string(wxBase64Encode(png.data(), png.size()).ToAscii());
        },
        [preview, mode, background](ToolCall& later) {
            // The work cannot answer the call itself, so its failures are kept as text and
            // reported from here.
            if (!preview->failure.empty()) {
                later.Fail(kJsonRpcRefused, preview->failure);
                return;
            }
            later.Succeed("Preview rendered.", {{"width", preview->width},
                                                {"height", preview->height},
                                                {"mode", mode},
                                                {"background", background},
                                                {"pngBase64", std::move(preview->base64)}});
        });
}

}  // namespace

void AddCodePreviewTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"code_get", CodeGet});
    rows.push_back({"render_previewPng", RenderPreviewPng});
}

}  // namespace swmcp
