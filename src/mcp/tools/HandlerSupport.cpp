#include "common/text/NumberText.h"
#include "common/text/TextConversion.h"
#include "mcp/tools/HandlerSupport.h"

#include <cmath>
#include <limits>

#include <wx/image.h>
#include <wx/window.h>

#include "batch/engine/export/ExportRecords.h"
#include "batch/transform/IconColorTransform.h"
#include "commands/history/CommandHistory.h"
#include "common/files/SourceFile.h"
#include "common/paint/ColorText.h"
#include "common/raster/ExportGate.h"
#include "common/settings/Settings.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "graphics/ImageDecoder.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/ToolServices.h"
#include "mcp/tools/Utf8Text.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/writer/ValueText.h"

namespace swmcp {

namespace {

const char* const kOverlayAnchorNames[] = {"top_left", "top",    "top_right",   "left",        "center",
                                           "right",    "bottom_left", "bottom", "bottom_right"};


}  // namespace

void ToolReply::Fail(std::int32_t code, const std::string& message) { reply = MakeJsonRpcError(id, code, message); }

bool ReadExplorerListFlag(const nlohmann::json& arguments, const std::string& key, bool fallback, bool& error)
{
    if (!arguments.is_object())
        return fallback;
    const auto it = arguments.find(key);
    if (it == arguments.end())
        return fallback;
    if (!it->is_boolean()) {
        error = true;
        return fallback;
    }
    return it->get<bool>();
}

bool IsHexDigits(std::string_view text)
{
    for (const char c : text)
        if (sw::HexDigitValue(c) < 0)
            return false;
    return true;
}

std::int64_t JsonIntegerValue(const nlohmann::json& value)
{
    if (value.is_number_unsigned()) {
        const std::uint64_t big = value.get<std::uint64_t>();
        return big > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(big);
    }
    return value.get<std::int64_t>();
}

bool JsonIntegerInRange(const nlohmann::json& value, std::int64_t minimum, std::int64_t maximum, std::int64_t& out)
{
    if (!value.is_number_integer())
        return false;
    const std::int64_t number = JsonIntegerValue(value);
    if (number < minimum || number > maximum)
        return false;
    out = number;
    return true;
}

bool ReadColorField(const nlohmann::json& arguments, const std::string& key, sw::Colour& colour)
{
    if (!arguments.is_object())
        return false;
    const auto it = arguments.find(key);
    if (it == arguments.end() || !it->is_string())
        return false;
    const std::string& text = it->get_ref<const std::string&>();
    if (text.size() != 7 || text[0] != '#' || !IsHexDigits(std::string_view(text).substr(1)))
        return false;
    auto channel = [&text](int at) {
        return static_cast<unsigned char>(sw::HexDigitValue(text[at]) * 16 + sw::HexDigitValue(text[at + 1]));
    };
    colour = sw::Colour(channel(1), channel(3), channel(5), 255);
    return colour.IsOk();
}

bool ReadNumberField(const nlohmann::json& arguments, const std::string& key, ToolReply& reply,
                     std::vector<sw::AttributePatch>& patch)
{
    if (!arguments.is_object())
        return true;
    const auto it = arguments.find(key);
    if (it == arguments.end())
        return true;
    if (!it->is_number()) {
        reply.Fail(kJsonRpcInvalidParams, key + " must be a number.");
        return false;
    }
    patch.push_back(
        {key, swsvg::FormatCompactNumber(it->get<double>(), sw::CurrentSettings().decimalPrecision), false});
    return true;
}

bool ReadMatrixComponent(const nlohmann::json& matrix, const std::string& name, double& value, ToolReply& reply)
{
    const auto it = matrix.is_object() ? matrix.find(name) : matrix.end();
    if (!matrix.is_object() || it == matrix.end() || !it->is_number()) {
        reply.Fail(kJsonRpcInvalidParams, "matrix." + name + " must be a number.");
        return false;
    }
    value = it->get<double>();
    return true;
}

bool BeginMatrixTransaction(MatrixTransaction& transaction, ToolReply& reply)
{
    if (transaction.history && transaction.history->HasOpenTransaction())
        return true;
    if (transaction.history) {
        transaction.transactionId = MakeTransactionId();
        if (transaction.history->BeginTransaction(transaction.transactionId, "MCP element.matrix")) {
            transaction.openedHere = true;
            return true;
        }
    }
    reply.Fail(kJsonRpcRefused, "Unable to start transaction.");
    return false;
}

std::int32_t RoundBitmapSize(const std::string& mode, double value)
{
    if (std::isnan(value))
        return 0;
    double rounded = mode == "floor" ? std::floor(value) : mode == "ceil" ? std::ceil(value) : std::round(value);
    constexpr double low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    if (rounded < low)
        rounded = low;
    if (rounded > high)
        rounded = high;
    return static_cast<std::int32_t>(rounded);
}

std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

swgfx::Point LerpPoint(swgfx::Point a, swgfx::Point b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

nlohmann::json MakeOverlayPlanSummaryJson(const std::string& toolName, const sw::IconExplorerExportPlan& plan)
{
    nlohmann::json summary;
    summary["operation"] = toolName;
    summary["plan_id"] = plan.id;
    summary["source_count"] = plan.inputs.size();
    summary["overlay_count"] = plan.overlays.size();
    summary["output_count"] = plan.outputs.size();
    summary["hidden_selected"] = plan.HiddenSelectedCount();
    summary["replacement_count"] = plan.ReplacementCount();
    if (const auto& overlay = plan.options.overlay) {
        const bool known = overlay->anchor >= 0 && overlay->anchor < 9;
        summary["options"] = {
            {"anchor", known ? kOverlayAnchorNames[overlay->anchor] : ""},
            {"size_percent", overlay->sizePercent},
            {"margin", overlay->margin},
            {"cutout", overlay->cutout},
            {"clearance", overlay->clearance},
            {"output_folder", PathToUtf8String(plan.options.outputFolder)},
            {"overwrite", plan.options.replaceExisting},
        };
    }
    nlohmann::json sources = nlohmann::json::array();
    for (const sw::IconExplorerExportInput& input : plan.inputs)
        sources.push_back({{"path", PathToUtf8String(input.path)}, {"sha256", input.snapshot.sha256}});
    summary["sources"] = std::move(sources);
    nlohmann::json overlays = nlohmann::json::array();
    for (const sw::IconExplorerExportOverlay& overlay : plan.overlays)
        overlays.push_back({{"path", PathToUtf8String(overlay.path)},
                            {"suffix", overlay.suffix},
                            {"sha256", overlay.snapshot.sha256}});
    summary["overlays"] = std::move(overlays);
    return summary;
}

bool RenderExplorerExportImage(const std::filesystem::path& /*source*/, const std::string& svgUtf8,
                               std::int32_t format, const std::vector<std::int32_t>& sizes, std::uint32_t colour,
                               std::string& bytes, std::string& error)
{
    bytes.clear();
    error.clear();
    const sw::Colour current(static_cast<unsigned char>(colour >> 24), static_cast<unsigned char>(colour >> 16),
                             static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour));
    switch (format) {
    case 0:
    case 1:
        return sw::EncodeBatchRaster(svgUtf8, current, format == 0 ? "png" : "ico", sizes, bytes, error);
    case 2:
    case 3:
    case 4:
        return sw::MakeSvgIconVersion(svgUtf8, static_cast<unsigned>(format - 2), bytes, error);
    default:
        error = "Unsupported export format.";
        return false;
    }
}

bool IsStyleTargetLocked(const sw::MainFrame* frame, const wxlunasvg::SVGElement* element)
{
    const sw::ElementListPanel* list = frame ? const_cast<sw::MainFrame*>(frame)->Layers().List() : nullptr;
    if (!list || !element)
        return false;
    const bool container = element->id() == wxlunasvg::ElementID::G || !element->parentElement();
    if (list->IsElementLocked(element))
        return true;
    return container && list->HasLockedDescendant(element);
}

void RefreshAfterStyleChange(sw::MainFrame* frame, qvSvgDocument* document)
{
    if (document && frame) {
        if (wxlunasvg::Document* model = document->GetElementModel())
            model->updateLayout();
        if (sw::SvgCanvas* canvas = frame->GetCanvas()) {
            canvas->Refresh(true);
            canvas->Update();
        }
        if (sw::PixelPreviewPanel* preview = frame->Layers().Preview())
            preview->UpdatePreview();
    } else if (document) {
        if (wxlunasvg::Document* model = document->GetElementModel())
            model->updateLayout();
    }
    if (frame) {
        frame->RefreshSelectionInfo();
        frame->UpdateStatusText();
    }
}

bool InsertTracedSvg(sw::MainFrame* frame, const std::string& svgUtf8, const std::filesystem::path& source)
{
    if (!frame)
        return false;
    return frame->InsertTracedBitmap(svgUtf8, sw::PathBytesToWx(source.native()), false);
}

bool TraceInsertGate(sw::MainFrame* frame, bool wrappedAllows, const std::function<bool()>& spriteContextHolds)
{
    if (!wrappedAllows || !frame)
        return false;
    if (frame->Tools().History().HasOpenTransaction() || wxWindow::GetCapture())
        return false;
    return !spriteContextHolds || spriteContextHolds();
}

bool LoadBitmapForTracing(const std::filesystem::path& path, wxImage& image)
{
    sw::DiskBaseline file;
    if (!sw::ReadSourceFileSnapshot(path, file, nullptr, swgfx::kMaxImageBytes))
        return false;
    const swgfx::Surface surface =
        swgfx::decodeImage(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());
    if (!surface)
        return false;
    const int width = surface.width();
    const int height = surface.height();
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    surface.copyToRgba(rgba.data(), width * 4);
    wxImage made(width, height, false);
    made.InitAlpha();
    unsigned char* rgb = made.GetData();
    unsigned char* alpha = made.GetAlpha();
    for (std::size_t at = 0, count = std::size_t(width) * std::size_t(height); at < count; ++at) {
        rgb[at * 3] = rgba[at * 4];
        rgb[at * 3 + 1] = rgba[at * 4 + 1];
        rgb[at * 3 + 2] = rgba[at * 4 + 2];
        alpha[at] = rgba[at * 4 + 3];
    }
    image = made;
    return true;
}

}  // namespace swmcp
