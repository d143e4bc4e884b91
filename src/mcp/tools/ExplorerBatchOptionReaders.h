// The readers that turn the arguments of a planning call of the in-place
// Explorer batch tools into their option records. They see the arguments
// and what the editor contributes (its current palette, its drawing stroke
// colour) and nothing else, so each rule is checked without a window. A
// reader returns false with the tool's sentence in `message` and leaves
// the record unspecified; on success `message` is empty.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "batch/engine/export/ExportRecords.h"
#include "batch/options/BatchOptionRecords.h"

namespace sw {
class ColorPalette;
}

namespace swmcp {

// Absent: `out` is `fallback` and the read succeeds. Present: a JSON
// integer (no fraction or exponent) from `minimum` to `maximum`.
bool ReadBoundedIntegerArgument(const nlohmann::json& params, const std::string& name, std::int64_t fallback,
                                std::int64_t minimum, std::int64_t maximum, std::int64_t& out);

// `current` is the palette named by the editor's palette choice, or null.
bool ReadPaletteBatchOptions(const nlohmann::json& params, const sw::ColorPalette* current,
                             sw::IconExplorerBatchPaletteOptions& options, std::string& message);
bool ReadResizeBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchResizeOptions& options,
                            std::string& message);
// `drawingStroke` is the editor's drawing stroke colour, used for "current"
// (opaque black when it is invalid or fully transparent); `usedCurrent`
// tells the caller to check that colour again before the plan is applied.
bool ReadStrokeBatchOptions(const nlohmann::json& params, const sw::Colour& drawingStroke,
                            sw::IconExplorerBatchStrokeOptions& options, bool& usedCurrent, std::string& message);
bool ReadReplaceColorsBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchReplaceColorsOptions& options,
                                   std::string& message);
bool ReadAdjustColorsBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchAdjustColorsOptions& options,
                                  std::string& message);
bool ReadOptimizeBatchOptions(const nlohmann::json& params, sw::SvgBatchOptimizeOptions& options,
                              std::string& message);
bool ReadCurrentColorBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchCurrentColorOptions& options,
                                  std::string& message);

// The transforming tools: the option record, and with "copies" the output
// part of the export request and `copies` set.
bool ReadGeometryBatchOptions(const nlohmann::json& params, bool rotateFlip, sw::IconExplorerBatchGeometryOptions& options,
                              sw::IconExplorerExportRequest& request, bool& copies, std::string& message);
bool ReadExplorerPaintBatchOptions(const nlohmann::json& params, bool autoGradient, sw::IconExplorerBatchOptions& options,
                                   sw::IconExplorerExportRequest& request, bool& copies, std::string& message);
// The option record of a copies plan, rebuilt from its transformation:
// outline, else the gradient, else the geometry.
sw::IconExplorerBatchOptions OptionsFromExportTransform(const sw::IconExplorerExportOptions& options);

// The tools that make new files fill the output part of the export request.
bool ReadExportIconsBatchOptions(const nlohmann::json& params, sw::IconExplorerExportRequest& request,
                                 std::string& message);
bool ReadMakeIconVersionsOptions(const nlohmann::json& params, sw::IconExplorerExportRequest& request,
                                 std::string& message);
bool ReadOverlayBatchOptions(const nlohmann::json& params, sw::IconExplorerExportRequest& request,
                             std::string& message);

// The drawing stroke colour that "current" stands for.
sw::Colour CurrentStrokeColourOrBlack(const sw::Colour& drawingStroke);

}  // namespace swmcp
