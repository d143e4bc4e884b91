// The two services the export engine calls to make each output from a frozen
// input copy: the render hook (PNG, ICO and the Hot, Disabled and Dark
// versions) and the transform hook (optimised and transformed SVG copies).
// They hold only references to the job's records, touch no file, and the
// render hook may be called from several engine workers at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/engine/export/ExportEngine.h"
#include "cli/catalog/CommandLine.h"
#include "common/paint/ColorText.h"

namespace swstyles {
class ElementStyle;
}

namespace swcli {

struct CopyHookContext {
    const CommandLine& line;
    const std::function<bool()>& cancelRequested;
    // Raised when a hook saw the cancellation; read by the commit phase.
    std::atomic<bool>& cancelled;
    // The --svg-file or --resource-file bytes of a sprite edit, or null.
    const std::string* auxiliary = nullptr;
    // The style that style apply puts on each copy, or null.
    const swstyles::ElementStyle* style = nullptr;
    // The colours of the palette that palette apply matches against.
    const std::vector<sw::Colour>* palette = nullptr;
};

bool RenderCopies(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                  sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                  std::uint32_t currentColor, std::string& output, std::string& message);

bool TransformCopies(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                     sw::IconExplorerExportFormat format, std::string& output, std::string& message,
                     sw::IconExplorerExportTransformDetails& details);

}  // namespace swcli
