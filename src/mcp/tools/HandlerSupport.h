// Small routines the tool bodies share while they read arguments and run
// their work: readers that store their own JSON-RPC error in the request's
// reply and stop, colour and number parsing, the transaction element_matrix
// opens, the geometry of anchor insertion, the summary of a badge-overlay
// plan, and the callbacks the export, trace and style tools hand to the
// engines they drive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/SimpleElementCommands.h"
#include "graphics/Geometry.h"

class qvSvgDocument;
class wxImage;

namespace sw {
class Colour;
class CommandHistory;
class MainFrame;
struct IconExplorerExportPlan;
}  // namespace sw

namespace wxlunasvg {
class SVGElement;
}

namespace swmcp {

// The reply of the running request: a routine that fails stores a complete
// error envelope here and returns false, and the tool stops.
struct ToolReply {
    nlohmann::json id;
    nlohmann::json reply;
    void Fail(std::int32_t code, const std::string& message);
};

// A JSON integer as 64 bits; an unsigned one past that range saturates,
// which keeps it outside every range the tools accept.
std::int64_t JsonIntegerValue(const nlohmann::json& value);
// A JSON integer (no fraction or exponent) from `minimum` to `maximum`,
// stored in `out`; anything else is false.
bool JsonIntegerInRange(const nlohmann::json& value, std::int64_t minimum, std::int64_t maximum, std::int64_t& out);

// The boolean under `key`, `fallback` when absent (or `arguments` is no
// object); another type sets `error` and gives the fallback.
bool ReadExplorerListFlag(const nlohmann::json& arguments, const std::string& key, bool fallback, bool& error);
// "#" and six hexadecimal digits (either case) exactly: the opaque colour.
bool ReadColorField(const nlohmann::json& arguments, const std::string& key, sw::Colour& colour);
bool IsHexDigits(std::string_view text);
// Absent: true, nothing added. A number: appended as (key, compact text at
// the decimal precision). Another type: replies -32602 "<key> must be a
// number.".
bool ReadNumberField(const nlohmann::json& arguments, const std::string& key, ToolReply& reply,
                     std::vector<sw::AttributePatch>& patch);
// The component as a number, else -32602 "matrix.<name> must be a number.".
bool ReadMatrixComponent(const nlohmann::json& matrix, const std::string& name, double& value, ToolReply& reply);

struct MatrixTransaction {
    sw::CommandHistory* history = nullptr;
    std::string transactionId;
    bool openedHere = false;
};
// True at once when a transaction is open; otherwise opens one named by
// MakeTransactionId with the label "MCP element.matrix", or replies -32000
// "Unable to start transaction.".
bool BeginMatrixTransaction(MatrixTransaction& transaction, ToolReply& reply);

// "floor", "ceil", otherwise nearest with halves away from zero; values
// past the 32-bit range give its ends, a NaN 0.
std::int32_t RoundBitmapSize(const std::string& mode, double value);
std::string ToLowerAscii(std::string text);
swgfx::Point LerpPoint(swgfx::Point a, swgfx::Point b, float t);

// {operation, plan_id, source_count, overlay_count, output_count,
// hidden_selected, replacement_count, options (with overlay options),
// sources [{path, sha256}], overlays [{path, suffix, sha256}]}.
nlohmann::json MakeOverlayPlanSummaryJson(const std::string& toolName, const sw::IconExplorerExportPlan& plan);

// The export engine's render callback: PNG or ICO through the batch raster
// encoder (currentColor as 0xRRGGBBAA), or an SVG icon version.
bool RenderExplorerExportImage(const std::filesystem::path& source, const std::string& svgUtf8, std::int32_t format,
                               const std::vector<std::int32_t>& sizes, std::uint32_t colour, std::string& bytes,
                               std::string& error);

// The bitmap at `path` (a regular file) through the graphics layer's
// decoder, PNG, JPEG, GIF or BMP: its header is read before any pixel, so an
// image past the decoder's pixel cap costs nothing. Straight colours with an
// alpha plane; false, `image` untouched, for anything else.
bool LoadBitmapForTracing(const std::filesystem::path& path, wxImage& image);

// The style tools' lock test: a group or the root is locked when it or any
// descendant is; false without a window or layers list.
bool IsStyleTargetLocked(const sw::MainFrame* frame, const wxlunasvg::SVGElement* element);
// Lays the document out again, repaints the canvas and the preview, and
// refreshes the selection information and status text.
void RefreshAfterStyleChange(sw::MainFrame* frame, qvSvgDocument* document);
// Places traced SVG text into the open icon as one undo step.
bool InsertTracedSvg(sw::MainFrame* frame, const std::string& svgUtf8, const std::filesystem::path& source);
// The trace tool's insert gate around the wrapped gate's answer: it holds
// only with no open transaction, no window holding the mouse capture, and,
// when the request named a sprite context, that context still holding.
bool TraceInsertGate(sw::MainFrame* frame, bool wrappedAllows, const std::function<bool()>& spriteContextHolds);

}  // namespace swmcp
