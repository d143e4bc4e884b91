#include "batch/engine/export/ExportRenderCache.h"

#include <atomic>
#include <thread>

namespace sw {

bool ExportRenderCache::RendersAhead(IconExplorerExportFormat format)
{
    return !IsTransformFormat(format) && format != IconExplorerExportFormat::SvgOverlay &&
           format != IconExplorerExportFormat::SvgStandalone;
}

void ExportRenderCache::Fill(const IconExplorerBatchExport& engine, std::vector<Job> jobs, std::uint32_t currentColor,
                             unsigned workers)
{
    std::vector<Result> results(jobs.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            Result& result = results[i];
            result.sha256 = jobs[i].sha256;
            result.ok = engine.RenderOrTransform(*jobs[i].input, *jobs[i].bytes, jobs[i].format, jobs[i].sizes,
                                                 currentColor, result.output, result.message, nullptr,
                                                 &result.serviceFailed);
        }
    };
    std::vector<std::thread> threads;
    const std::size_t extra = std::min<std::size_t>(workers > 0 ? workers - 1 : 0, jobs.size());
    for (std::size_t t = 0; t < extra; ++t) {
        try {
            threads.emplace_back(work);
        } catch (...) {
            break;  // no more threads to be had: the rest runs here
        }
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Key key{jobs[i].inputIndex, static_cast<std::int32_t>(jobs[i].format), jobs[i].sizes};
        m_results[std::move(key)] = std::move(results[i]);
    }
}

bool ExportRenderCache::Take(std::size_t inputIndex, IconExplorerExportFormat format,
                             const std::vector<std::int32_t>& sizes, const std::string& sha256, bool& ok,
                             std::string& output, std::string& message, bool& serviceFailed)
{
    const auto found = m_results.find(Key{inputIndex, static_cast<std::int32_t>(format), sizes});
    if (found == m_results.end())
        return false;
    Result result = std::move(found->second);
    m_results.erase(found);
    if (result.sha256 != sha256)
        return false;
    ok = result.ok;
    output = std::move(result.output);
    message = std::move(result.message);
    serviceFailed = result.serviceFailed;
    return true;
}

}  // namespace sw
