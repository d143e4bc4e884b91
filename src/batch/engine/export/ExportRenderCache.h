// Renders a block of outputs ahead on several workers, so that the serial
// steps of planning and applying (which keep their order, checks and
// findings) only pick up finished bytes. A result is used only for the very
// source bytes it was made from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "batch/engine/export/ExportEngine.h"

namespace sw {

class ExportRenderCache {
public:
    struct Job {
        std::size_t inputIndex = 0;
        const IconExplorerExportInput* input = nullptr;
        const std::string* bytes = nullptr;
        std::string sha256;  // of *bytes
        IconExplorerExportFormat format = IconExplorerExportFormat::Png;
        std::vector<std::int32_t> sizes;
    };

    // Whether the format goes to the render service (and so may be rendered
    // ahead): not a transformation, a pair or the source itself.
    static bool RendersAhead(IconExplorerExportFormat format);

    // Renders every job on up to `workers` threads and keeps the results.
    void Fill(const IconExplorerBatchExport& engine, std::vector<Job> jobs, std::uint32_t currentColor,
              unsigned workers);

    // Takes the result made for these source bytes, if there is one.
    bool Take(std::size_t inputIndex, IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
              const std::string& sha256, bool& ok, std::string& output, std::string& message, bool& serviceFailed);

    void Clear() { m_results.clear(); }

private:
    struct Result {
        std::string sha256;
        bool ok = false;
        bool serviceFailed = false;
        std::string output;
        std::string message;
    };
    using Key = std::tuple<std::size_t, std::int32_t, std::vector<std::int32_t>>;
    std::map<Key, Result> m_results;
};

}  // namespace sw
