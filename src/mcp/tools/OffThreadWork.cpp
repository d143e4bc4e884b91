/*
 * Holds one process-wide hook, run before worker work if it is set, and wraps the document's own
 * save-text copy in shared ownership.
 */
#include "mcp/tools/OffThreadWork.h"

#include "svg/document/qvSvgDocument.h"

namespace swmcp {

std::function<void()>& BeforeOffThreadToolWork()
{
    static std::function<void()> hook;
    return hook;
}

void RunBeforeOffThreadToolWork()
{
    if (const std::function<void()>& hook = BeforeOffThreadToolWork())
        hook();
}

std::shared_ptr<qvSvgDocument> CopyDocumentForWorker(const qvSvgDocument& document)
{
    return std::shared_ptr<qvSvgDocument>(document.CopyForSaveText());
}

}  // namespace swmcp
