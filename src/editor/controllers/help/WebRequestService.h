// What the main window needs of the program's web requests, which are built
// above it: a small text from a server, and whether a request is waiting for
// its answer (it waits in a nested event loop, so the window must not go
// meanwhile). The application installs the service at start-up; without one
// every request fails at once and none is ever running.
#pragma once

#include <memory>

#include <wx/string.h>

namespace sw {

class WebRequestService {
public:
    virtual ~WebRequestService() = default;
    // The body of https://host/path; empty when nothing could be fetched.
    virtual wxString GetText(const wxString& host, const wxString& path) = 0;
    enum class DownloadEnd { Done, Failed, Cancelled };
    // https://host/path into `target`, replaced only by a whole download;
    // with a title, in a progress window whose Cancel the user may press.
    virtual DownloadEnd Download(const wxString& host, const wxString& path, const wxString& target,
                                 const wxString& title, const wxString& message)
    {
        (void)host, (void)path, (void)target, (void)title, (void)message;
        return DownloadEnd::Failed;
    }
    virtual bool IsRequestRunning() const = 0;
};

// The installed service, or null.
WebRequestService* CurrentWebRequestService();
// Installs a service for the rest of the run (null removes it); returns the
// previous one.
std::unique_ptr<WebRequestService> InstallWebRequestService(std::unique_ptr<WebRequestService> service);

}  // namespace sw
