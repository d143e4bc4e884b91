// Notices at once when another editor window drops a Save All request or a
// result into the shared runtime folder, so that neither side has to wait
// for its next timed look: the receiving window takes the request as soon
// as it lands, and the requesting window's wait between two polls ends when
// an answer arrives. The exchange itself is unchanged; this only says when
// to look.
#pragma once

#include <functional>
#include <memory>
#include <string>

class wxEventLoopSource;

namespace swplatform {
class FolderWatch;
}

namespace sw {

class DocumentWindowWake {
public:
    DocumentWindowWake();
    ~DocumentWindowWake();
    DocumentWindowWake(const DocumentWindowWake&) = delete;
    DocumentWindowWake& operator=(const DocumentWindowWake&) = delete;

    // Watches `folder` through the active event loop; `onRequest` runs on
    // the interface thread when a request file appears there. False when
    // the folder cannot be watched (the timed looks still find everything).
    bool Start(const std::string& folder, std::function<void()> onRequest);
    void Stop();
    bool IsWatching() const;
    // Waits at most `timeoutMs`, less when something lands in the folder;
    // a request seen meanwhile is passed on as above.
    void WaitForChange(int timeoutMs);

private:
    class Handler;
    void OnReadable();

    std::unique_ptr<swplatform::FolderWatch> m_watch;
    std::unique_ptr<Handler> m_handler;
    wxEventLoopSource* m_source = nullptr;
    std::function<void()> m_onRequest;
    // Something landed since the last wait ended.
    bool m_changed = false;
};

}  // namespace sw
