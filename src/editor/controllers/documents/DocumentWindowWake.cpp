#include "editor/controllers/documents/DocumentWindowWake.h"

#include <utility>
#include <vector>

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/utils.h>

#include "platform/FolderWatch.h"

namespace sw {

namespace {

// The file name part of a child path.
std::string WakeLeafName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsRequestFileName(const std::string& path) { return WakeLeafName(path).starts_with("request-"); }

}  // namespace

class DocumentWindowWake::Handler : public wxEventLoopSourceHandler {
public:
    explicit Handler(DocumentWindowWake& wake) : m_wake(wake) {}
    void OnReadWaiting() override { m_wake.OnReadable(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    DocumentWindowWake& m_wake;
};

DocumentWindowWake::DocumentWindowWake() = default;

DocumentWindowWake::~DocumentWindowWake() { Stop(); }

bool DocumentWindowWake::Start(const std::string& folder, std::function<void()> onRequest)
{
    Stop();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    auto watch = std::make_unique<swplatform::FolderWatch>();
    if (!loop || watch->Open(folder))
        return false;
    auto handler = std::make_unique<Handler>(*this);
    m_source = loop->AddSourceForFD(watch->Descriptor(), handler.get(), wxEVENT_SOURCE_INPUT);
    if (!m_source)
        return false;
    m_watch = std::move(watch);
    m_handler = std::move(handler);
    m_onRequest = std::move(onRequest);
    return true;
}

void DocumentWindowWake::Stop()
{
    // The loop lets go of the descriptor before it is closed.
    delete m_source;
    m_source = nullptr;
    m_watch.reset();
    m_handler.reset();
    m_onRequest = nullptr;
}

bool DocumentWindowWake::IsWatching() const { return m_watch != nullptr; }

void DocumentWindowWake::WaitForChange(int timeoutMs)
{
    if (!m_watch) {
        wxMilliSleep(timeoutMs);
        return;
    }
    // The event loop may have read the change already (the caller lets
    // it run between two waits): that change counts too.
    if (!m_changed && m_watch->WaitReadable(timeoutMs))
        OnReadable();
    m_changed = false;
}

void DocumentWindowWake::OnReadable()
{
    if (!m_watch)
        return;
    std::vector<swplatform::FolderChange> changes;
    // Everything queued is read, so that the descriptor quietens; the
    // window's own records land here too and are passed over.
    const bool failed = static_cast<bool>(m_watch->Read(changes));
    m_changed = m_changed || failed || !changes.empty();
    bool request = failed;
    for (const swplatform::FolderChange& change : changes) {
        switch (change.kind) {
        case swplatform::FolderChange::Kind::Created:
        case swplatform::FolderChange::Kind::Modified:
            request = request || IsRequestFileName(change.path);
            break;
        case swplatform::FolderChange::Kind::Renamed:
            request = request || IsRequestFileName(change.newPath);
            break;
        case swplatform::FolderChange::Kind::Lost:
            request = true;
            break;
        case swplatform::FolderChange::Kind::Deleted:
            break;
        }
    }
    if (request && m_onRequest)
        m_onRequest();
}

}  // namespace sw
