/*
 * Holds the process's one replaceable sprite service and hands out a default-built fallback while
 * none is installed.
 */
#include <memory>
#include <utility>

#include "editor/documents/DocumentRoadSeams.h"

namespace sw {

namespace {

std::unique_ptr<SpriteRoadService>& InstalledSpriteRoadService()
{
    static std::unique_ptr<SpriteRoadService> service;
    return service;
}

}  // namespace

const SpriteRoadService& CurrentSpriteRoadService()
{
    static const SpriteRoadService fallback;
    return InstalledSpriteRoadService() ? *InstalledSpriteRoadService() : fallback;
}

// The swap gives the caller the service that was installed before, so passing it back later
// restores it; null brings the fallback back.
std::unique_ptr<SpriteRoadService> InstallSpriteRoadService(std::unique_ptr<SpriteRoadService> service)
{
    std::swap(InstalledSpriteRoadService(), service);
    return service;
}

}  // namespace sw
