// The editor's two blocking HTTPS operations: a small text from a server
// (the update check's version file) and a file download with a progress
// window. Both run a transfer on a worker thread and keep the interface alive
// while they wait. Only HTTPS is used; a proxy from the environment gets the
// Basic credentials of the settings when proxy authentication is on (sent to
// the proxy only).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <wx/string.h>

#include "editor/controllers/help/WebRequestService.h"

class qvProgressDialog;

namespace swplatform {
class HttpTransfer;
class ScopedFileHandle;
}

namespace sw {

// Creates a new private file (O_EXCL, mode 0600) under the first candidate
// path, of up to `attempts` that `candidate` names by attempt number, that
// does not exist yet. An empty candidate, or any failure but an existing
// file, gives up.
bool CreateFirstFreePrivateFile(unsigned attempts, const std::function<std::filesystem::path(unsigned)>& candidate,
                                std::filesystem::path& path, std::shared_ptr<swplatform::ScopedFileHandle>& file);

// Application-wide: one transfer at a time.
struct TransferState {
    bool transferDone = false;
    // 1 text request, 2 file download.
    int transferKind = 0;
    wxString responseText;
    wxString downloadTarget;
    swplatform::HttpTransfer* activeDownload = nullptr;
    qvProgressDialog* downloadDialog = nullptr;
    // Set when the progress window's Cancel was pressed; tests set it too.
    bool downloadCancelRequested = false;
    // 0 success, 1 failure, 2 cancelled by the user.
    int lastTransferOutcome = 0;
};
TransferState& CurrentTransferState();

// Extra trusted certificate authorities for these requests (PEM file; empty:
// the system's only). For tests against a local server.
void SetTransferCaFile(const std::string& caFile);

// Largest text HttpGet accepts.
inline constexpr std::uint64_t kMaxHttpTextBytes = 16u * 1024u * 1024u;

// "Basic " + Base64 of "user:password" in UTF-8.
wxString MakeProxyAuthorizationValue();

// The body of https://host/path as text; empty when nothing could be fetched.
wxString HttpGet(const wxString& host, const wxString& path);

// Downloads https://host/path into a private file beside the target and
// moves it over the target only when it arrived whole; true when it did. A
// cancelled or failed download leaves an existing target as it was. An empty
// title shows no window (and cannot be cancelled).
bool DownloadToFileWithProgress(const wxString& host, const wxString& path, const wxString& target,
                                const wxString& title, const wxString& message);

// True while HttpGet or DownloadToFileWithProgress waits for its transfer.
bool IsHttpTransferRunning();

// The main window's web requests through HttpGet.
class HttpWebRequestService : public WebRequestService {
public:
    wxString GetText(const wxString& host, const wxString& path) override { return HttpGet(host, path); }
    DownloadEnd Download(const wxString& host, const wxString& path, const wxString& target, const wxString& title,
                         const wxString& message) override
    {
        if (DownloadToFileWithProgress(host, path, target, title, message))
            return DownloadEnd::Done;
        return CurrentTransferState().lastTransferOutcome == 2 ? DownloadEnd::Cancelled : DownloadEnd::Failed;
    }
    bool IsRequestRunning() const override { return IsHttpTransferRunning(); }
};

}  // namespace sw
