#include "editor/controllers/help/WebRequestService.h"

namespace sw {

namespace {

std::unique_ptr<WebRequestService>& Installed()
{
    static std::unique_ptr<WebRequestService> service;
    return service;
}

}  // namespace

WebRequestService* CurrentWebRequestService() { return Installed().get(); }

std::unique_ptr<WebRequestService> InstallWebRequestService(std::unique_ptr<WebRequestService> service)
{
    Installed().swap(service);
    return service;
}

}  // namespace sw
