/*
 * Holds one process-wide slot for the service: the getter returns the installed object or a shared
 * fallback, and installing swaps owners.
 */
#include <memory>
#include <utility>

#include "editor/documents/DocumentRoadSeams.h"

namespace sw {

namespace {

std::unique_ptr<InlineSessionRoadService>& InstalledInlineSessionRoadService()
{
    static std::unique_ptr<InlineSessionRoadService> service;
    return service;
}

}  // namespace

const InlineSessionRoadService& CurrentInlineSessionRoadService()
{
    static const InlineSessionRoadService fallback;
    return InstalledInlineSessionRoadService() ? *InstalledInlineSessionRoadService() : fallback;
}

std::unique_ptr<InlineSessionRoadService>
InstallInlineSessionRoadService(std::unique_ptr<InlineSessionRoadService> service)
{
    // After the swap the parameter owns the previous service, null if there was none; installing
    // null brings the fallback back.
    std::swap(InstalledInlineSessionRoadService(), service);
    return service;
}

}  // namespace sw
