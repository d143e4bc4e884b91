/*
 * Fetches a text or a file over HTTPS while the calling thread keeps handling interface events.
 * Both operations build their options the same way, hand a sink to a transfer that runs on a
 * worker, poll it in a shared wait loop and then collect the outcome with Wait. The text request
 * gathers the body in memory; the file download writes to a hidden partial file that is renamed
 * over the target at the end. Progress, cancel requests and results pass through one
 * application-wide state record.
 */
#include "app/HttpDownloads.h"

#include <filesystem>
#include <memory>

#include <wx/app.h>
#include <wx/utils.h>

#include "app/ProxyPassword.h"
#include "common/settings/Settings.h"
#include "editor/dialogs/ProgressDialogs.h"
#include "platform/FileIo.h"
#include "platform/HttpTransfer.h"
#include "platform/Random.h"
#include "svg/document/DocumentServices.h"
#include "ui/DialogPlacement.h"
#include "ui/ThemedIndicators.h"

namespace sw {

namespace {

// Read afresh for each transfer's options, so a change affects only transfers started after it.
std::string& TransferCaFile()
{
    static std::string caFile;
    return caFile;
}

swplatform::HttpOptions TransferOptions(const wxString& host, const wxString& path)
{
    swplatform::HttpOptions options;
    // Nothing is put between host and path, so the path must bring its own leading slash.
    options.url = "https://" + host.utf8_string() + path.utf8_string();
    options.caFile = TransferCaFile();
    if (CurrentSettings().proxyWithAuthentication)
        options.proxyHeaders.push_back("Proxy-Authorization: " + MakeProxyAuthorizationValue().utf8_string());
    return options;
}

// True while a top-level window is open and not being torn down.
bool AnyWindowStaysOpen()
{
    // A closed window can linger in the toolkit's list until its deferred deletion, so such
    // windows must not count as open.
    for (wxWindow* window : wxTopLevelWindows)
        if (!window->IsBeingDeleted() && !(wxTheApp && wxTheApp->IsScheduledForDestruction(window)))
            return true;
    return false;
}

// Keeps the interface alive until the worker is done, one batch of events at
// a time; `step` runs between batches and may stop the wait early. When the
// program ends meanwhile (its last window went, as on SIGTERM), the transfer
// is cancelled: nobody is left to take its answer.
template <typename Step> void WaitForHttpTransfer(swplatform::HttpTransfer& transfer, Step step)
{
    while (!transfer.IsDone()) {
        // The argument makes a nested call return quietly when a yield is already in progress,
        // instead of raising an assertion.
        if (wxTheApp)
            wxTheApp->Yield(true);
        if (wxTheApp && !AnyWindowStaysOpen()) {
            // The caller still has to call Wait, which collects the outcome of the cancelled
            // transfer.
            transfer.Cancel();
            return;
        }
        if (!step())
            return;
        wxMilliSleep(10);
    }
}

// A private file beside the target, so that the final rename stays on one
// file system and never needs a copy.
bool CreateFileBeside(const std::filesystem::path& target, std::filesystem::path& path,
                      std::shared_ptr<swplatform::ScopedFileHandle>& file)
{
    // Each attempt draws fresh random bytes, so a name already taken leads to a different one,
    // eight times at most.
    return CreateFirstFreePrivateFile(
        8,
        [&target](unsigned) {
            unsigned char random[6] = {};
            // Without random bytes the empty path ends the search at once.
            if (!swplatform::FillSecureRandom(random, sizeof random))
                return std::filesystem::path();
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".download-%02x%02x%02x%02x%02x%02x", random[0], random[1],
                          random[2], random[3], random[4], random[5]);
            // For a target icon.svg the name is .icon.svg.download- followed by twelve hex digits,
            // in the same folder.
            return target.parent_path() / ("." + target.filename().string() + suffix);
        },
        path, file);
}

}  // namespace

bool CreateFirstFreePrivateFile(unsigned attempts, const std::function<std::filesystem::path(unsigned)>& candidate,
                                std::filesystem::path& path, std::shared_ptr<swplatform::ScopedFileHandle>& file)
{
    for (unsigned attempt = 0; attempt < attempts; ++attempt) {
        const std::filesystem::path name = candidate(attempt);
        if (name.empty())
            return false;
        auto handle = std::make_shared<swplatform::ScopedFileHandle>();
        // Creation and the check for an existing file are one step, so no other process can slip a
        // file in between. The outputs are set only on success.
        const std::error_code error = swplatform::CreateExclusive(name, 0600, *handle);
        if (!error) {
            path = name;
            file = std::move(handle);
            return true;
        }
        // Only a taken name is worth another try; an error such as a missing folder would meet the
        // next candidate too.
        if (error != std::errc::file_exists)
            return false;
    }
    return false;
}

// Needs no lock here: the worker's sinks touch only their own body or file, and the waiting thread
// does the updates.
TransferState& CurrentTransferState()
{
    static TransferState state;
    return state;
}

void SetTransferCaFile(const std::string& caFile) { TransferCaFile() = caFile; }

// The same user name selects the stored password and goes into the header value, so the two always
// belong together.
wxString MakeProxyAuthorizationValue()
{
    const std::string& user = CurrentSettings().proxyAuthenticationUsername;
    return wxString::FromUTF8(swplatform::BasicAuthorizationValue(user, ProxyPassword(user)));
}

namespace {

// A count, not a flag: an event handled during a wait could start a second transfer, and its end
// must not mark the outer one as finished.
int g_runningTransfers = 0;

// Counts a waiting transfer for as long as it lives.
struct RunningTransfer {
    RunningTransfer() { ++g_runningTransfers; }
    ~RunningTransfer() { --g_runningTransfers; }
    // A copy would be subtracted at its end without ever having been added.
    RunningTransfer(const RunningTransfer&) = delete;
    RunningTransfer& operator=(const RunningTransfer&) = delete;
};

}  // namespace

bool IsHttpTransferRunning() { return g_runningTransfers > 0; }

wxString HttpGet(const wxString& host, const wxString& path)
{
    const RunningTransfer running;
    TransferState& state = CurrentTransferState();
    state.transferDone = false;
    state.transferKind = 1;
    swplatform::HttpOptions options = TransferOptions(host, path);
    options.maxBodyBytes = kMaxHttpTextBytes;
    auto body = std::make_shared<std::string>();
    // The sink shares ownership of the body, which is read only after Wait has returned.
    swplatform::HttpTransfer transfer(std::move(options), [body](const char* data, std::size_t size) {
        body->append(data, size);
        return true;
    });
    WaitForHttpTransfer(transfer, [] { return true; });
    const swplatform::HttpOutcome outcome = transfer.Wait();
    state.transferDone = true;
    // Cleared first, so that a failed request cannot hand back the previous answer.
    state.responseText.clear();
    if (outcome.end == swplatform::HttpEnd::Completed && outcome.status >= 200 && outcome.status <= 299) {
        state.responseText = wxString::FromUTF8(body->data(), body->size());
        // Conversion from UTF-8 yields an empty string for invalid input; the bytes are then taken
        // one by one as characters, so the text is not lost.
        if (state.responseText.empty() && !body->empty())
            state.responseText = wxString::From8BitData(body->data(), body->size());
    }
    // An empty body counts as a failure even when the server answered 200.
    state.lastTransferOutcome = state.responseText.empty() ? 1 : 0;
    return state.responseText;
}

bool DownloadToFileWithProgress(const wxString& host, const wxString& path, const wxString& target,
                                const wxString& title, const wxString& message)
{
    const RunningTransfer running;
    TransferState& state = CurrentTransferState();
    state.transferDone = false;
    state.transferKind = 2;
    state.downloadTarget = target;
    const std::filesystem::path targetPath(target.utf8_string());
    std::filesystem::path partial;
    std::shared_ptr<swplatform::ScopedFileHandle> file;
    if (!CreateFileBeside(targetPath, partial, file)) {
        state.lastTransferOutcome = 1;
        return false;
    }
    auto sink = [file](const char* data, std::size_t size) {
        while (size > 0) {
            std::size_t written = 0;
            // A write may take only part of the data: of 10 bytes with 4 written, the loop goes on
            // with 6. Zero progress counts as failure, or the loop would never end.
            if (swplatform::WriteSome(*file, data, size, written) || written == 0)
                return false;
            data += written;
            size -= written;
        }
        return true;
    };
    auto transfer = std::make_unique<swplatform::HttpTransfer>(TransferOptions(host, path), std::move(sink));
    // Borrowed pointer, valid only until it is reset after Wait.
    state.activeDownload = transfer.get();
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!title.empty()) {
        state.downloadDialog = new qvProgressDialog(title, message, 100, parent);
        CentreDialogOnParentDisplay(state.downloadDialog);
        state.downloadDialog->Show();
    }
    // Drops a request left from an earlier download, which would otherwise raise the question at
    // once.
    state.downloadCancelRequested = false;
    bool cancelled = false;
    WaitForHttpTransfer(*transfer, [&] {
        if (qvProgressDialog* dialog = state.downloadDialog) {
            std::uint64_t received = 0, expected = 0;
            transfer->Progress(received, expected);
            qvProgressBar* bar = dialog->GetProgressBar();
            bar->SetValue(DownloadProgressPercent(received, expected));
            bar->Update();
            if (dialog->IsCancelRequested())
                state.downloadCancelRequested = true;
        }
        if (!state.downloadCancelRequested)
            return true;
        // The transfer is not paused while the question is open. A Yes discards the download even
        // if it has completed meanwhile.
        const int answer = swsvg::CurrentDocumentServices().MessageBox(_("Do you really want to cancel download?"),
                                                                       wxYES_NO | wxICON_WARNING, wxString(), {});
        // Left set, the flag would bring the question back on the next round after a No.
        state.downloadCancelRequested = false;
        if (answer == wxYES) {
            cancelled = true;
            return false;
        }
        // Going on: the next Cancel asks again.
        if (state.downloadDialog)
            state.downloadDialog->ClearCancelRequest();
        return true;
    });
    // Cancelling also stops the worker, so that nothing more is written.
    if (cancelled)
        transfer->Cancel();
    // Must come before the file is closed, because the worker's sink writes to it until the
    // transfer ends.
    const swplatform::HttpOutcome outcome = transfer->Wait();
    state.activeDownload = nullptr;
    if (state.downloadDialog) {
        state.downloadDialog->Destroy();
        state.downloadDialog = nullptr;
    }
    state.transferDone = true;
    // Closing can report a write error that was delayed until then, so its result helps decide
    // whether the file is whole.
    const std::error_code closed = file->Close();
    const bool arrived = !cancelled && !closed && outcome.end == swplatform::HttpEnd::Completed &&
                         outcome.status >= 200 && outcome.status <= 299;
    // The old target is replaced only by a download that arrived whole.
    if (arrived && !swplatform::RenameReplacing(partial, targetPath)) {
        // Writes the folder entry through to disk, so that the rename outlasts a crash.
        swplatform::SyncParentFolder(targetPath);
        state.lastTransferOutcome = 0;
        return true;
    }
    // Also reached when the rename fails, which is reported as a failure, not as a cancellation.
    swplatform::RemoveFile(partial);
    state.lastTransferOutcome = cancelled ? 2 : 1;
    return false;
}

}  // namespace sw
