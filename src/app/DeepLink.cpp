/*
 * Takes an edit link from text to an open, unsaved document, with one download at a time kept in
 * the record behind Pending(). HandleURL parses the link, checks its address against the allowed
 * hosts and calls DownloadAndOpen. The transfer writes to a private temporary file and posts its
 * end to the main thread, where OnDeepLinkRequestState judges the outcome and queues
 * OpenDownloadedDeepLink. Both queued steps carry the download's id and do nothing once the record
 * holds a different one. Ending a download goes through FinishPending, which releases the transfer
 * before the file it writes to.
 */
#include "app/DeepLink.h"

#include <cinttypes>
#include <memory>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/weakref.h>

#include "app/HttpDownloads.h"
#include "app/MyApp.h"
#include "commands/EditorHost.h"
#include "common/runtime/RuntimeFiles.h"
#include "common/text/NumberText.h"
#include "editor/dialogs/ProgressDialogs.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/frame/MainFrame.h"
#include "platform/FileIo.h"
#include "platform/HttpTransfer.h"
#include "platform/OwnerOnlyFiles.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/DialogPlacement.h"

namespace sw {

namespace {

// The default, which reads the environment, is built on first use. Later changes to the
// environment have no effect here; only SetDeepLinkTrust replaces the value.
DeepLinkTrust& DeepLinkTrustSlot()
{
    static DeepLinkTrust trust = DefaultDeepLinkTrust();
    return trust;
}

// Folds A to Z only, so the result does not depend on the locale and other letters stay as they
// are. Schemes, actions and query keys are compared in this form.
wxString DeepLinkLowerAscii(const wxString& text)
{
    wxString lower = text;
    for (auto it = lower.begin(); it != lower.end(); ++it) {
        const wxUniChar c = *it;
        if (c >= 'A' && c <= 'Z')
            *it = wxUniChar(c.GetValue() - 'A' + 'a');
    }
    return lower;
}

// Percent escapes decoded as UTF-8 bytes; '+' stays '+'. A malformed escape
// is kept as written. Empty with `ok` false when the bytes are not UTF-8.
wxString DeepLinkPercentDecode(const std::string& text, bool& ok)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound lets an escape end on the last character: in "%41" of length 3, 0 + 2 < 3
        // holds and 4 * 16 + 1 = 65 gives "A". The cut-off "%4" fails the bound and is copied as
        // written.
        if (text[i] == '%' && i + 2 < text.size() && sw::HexDigitValue(text[i + 1]) >= 0 &&
            sw::HexDigitValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(sw::HexDigitValue(text[i + 1]) * 16 + sw::HexDigitValue(text[i + 2]));
            i += 2;
        } else
            bytes += text[i];
    }
    const wxString decoded = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 returns an empty string for invalid bytes, so an empty result is an error only when
    // there were bytes to decode. A key with an empty value is still well formed.
    ok = bytes.empty() || !decoded.empty();
    return decoded;
}

// The parts of a URI reference that a link check needs.
struct LinkParts {
    std::string scheme;
    std::string path;
    std::string query;
};

bool SplitDeepLink(const std::string& text, LinkParts& parts)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // A scheme must start with a letter; digits, '+', '-' and '.' are allowed from the second
        // character on.
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    parts.scheme = text.substr(0, colon);
    std::size_t at = colon + 1;
    // The first '#' ends the link, so a '#' that belongs to the download address has to arrive
    // escaped as %23.
    const std::size_t end = text.find('#', at);
    const std::string rest = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = 0;
    if (rest.compare(0, 2, "//") == 0) {
        const std::size_t authorityEnd = rest.find_first_of("/?", 2);
        at = authorityEnd == std::string::npos ? rest.size() : authorityEnd;
    }
    const std::size_t question = rest.find('?', at);
    parts.path = rest.substr(at, question == std::string::npos ? std::string::npos : question - at);
    parts.query = question == std::string::npos ? std::string() : rest.substr(question + 1);
    return true;
}

void ShowLinkMessage(const wxString& message, long icon)
{
    swsvg::CurrentDocumentServices().MessageBox(message, wxOK | icon, wxString(), {});
}

wxString BlockedMessage()
{
    return _("For security reasons, Shapewright only accepts HTTPS downloads from") + wxS(" ") +
           CurrentDeepLinkTrust().serviceHost + wxS(".");
}

// The one link being downloaded or opened. Main thread only.
struct PendingDownload {
    std::uint64_t id = 0;
    // Non-null from the start of the transfer until its outcome has been judged or the download is
    // ended.
    std::unique_ptr<swplatform::HttpTransfer> transfer;
    std::shared_ptr<swplatform::ScopedFileHandle> file;
    // Stays set after the transfer and the file are released, until the document has been opened.
    // IsBusy relies on this to cover the gap between the two queued steps.
    std::filesystem::path temporaryPath;
    DeepLinkRequest request;
    // Weak references, because either window can be destroyed while the download runs; they then
    // read as null instead of dangling.
    wxWeakRef<wxWindow> frame;
    wxWeakRef<wxWindow> progress;
};

PendingDownload& Pending()
{
    static PendingDownload pending;
    return pending;
}

std::uint64_t g_nextDownloadId = 0;

void CloseProgressWindow()
{
    if (wxWindow* progress = Pending().progress.get())
        progress->Destroy();
    Pending().progress = nullptr;
}

// Ends the current download: the worker is stopped and joined, the file
// closed and, unless it is to be opened, removed.
void FinishPending(bool removeFile)
{
    PendingDownload& pending = Pending();
    CloseProgressWindow();
    // The transfer goes first: its worker writes through the file handle, so closing the file
    // earlier could pull it from under a running write. The file is closed before its removal for
    // the same kind of reason, as some platforms refuse to delete an open file.
    pending.transfer.reset();
    if (pending.file)
        pending.file->Close();
    pending.file.reset();
    if (removeFile && !pending.temporaryPath.empty())
        swplatform::RemoveFile(pending.temporaryPath);
    if (removeFile)
        pending.temporaryPath.clear();
}

void ClearDeepLinkPending() { CurrentApplicationState().request.hasDeepLink = false; }

// A private file nobody else can have prepared: created new (O_EXCL) with
// mode 0600 inside the owner-only runtime folder.
bool CreateDownloadFile(std::filesystem::path& path, std::shared_ptr<swplatform::ScopedFileHandle>& file)
{
    std::string folder;
    try {
        folder = GetRuntimeBaseDirectory();
        CreatePrivateRuntimeDirectory(folder);
    } catch (const std::exception&) {
        return false;
    }
    const unsigned long long now = static_cast<unsigned long long>(wxGetLocalTimeMillis().GetValue());
    // Tries up to 64 names. The attempt number is added to the time in milliseconds, so each try
    // gives a new name, and the process id keeps two running editors apart.
    return CreateFirstFreePrivateFile(
        64,
        [&folder, now](unsigned attempt) {
            char name[96];
            // The longest name fits the buffer: 12 characters of prefix, at most 20 digits, an
            // underscore, at most 20 digits and 4 of suffix make 57, plus the terminator.
            std::snprintf(name, sizeof name, "shapewright_%llu_%lu.svg", now + attempt,
                          static_cast<unsigned long>(swplatform::CurrentProcessId()));
            return std::filesystem::path(folder) / name;
        },
        path, file);
}

void OpenDownloadedDeepLink(std::uint64_t id)
{
    PendingDownload& pending = Pending();
    // A cancel sets the id to 0 and a newer download sets its own, so a call queued for an earlier
    // download stops here.
    if (pending.id != id)
        return;
    CloseProgressWindow();
    auto* frame = dynamic_cast<MainFrame*>(pending.frame.get());
    bool opened = false;
    // If the main window is gone by now, the result is Failed, which leads to the message below
    // and to the removal of the file.
    const InteractiveDocumentOpenResult result =
        frame ? frame->Documents().OpenDocumentPathInteractively(wxString::FromUTF8(pending.temporaryPath.string()), {},
                                                                 {}, false, false)
              : InteractiveDocumentOpenResult::Failed;
    if (result == InteractiveDocumentOpenResult::Opened || result == InteractiveDocumentOpenResult::AlreadyActive) {
        if (qvSvgDocument* document = frame->ActiveDocument()) {
            // A new, unsaved icon: the first save asks where it goes, never
            // into the private download folder.
            document->SetFilePath(wxString());
            document->SetFolder(wxString());
            document->SetDiskBaseline(DiskBaseline{});
            document->SetFileName(pending.request.name);
            document->NoteChange();
            CurrentEditorHost().ClearSelection();
            frame->RefreshSelectionInfo();
            frame->RepaintCanvas();
            CurrentEditorHost().PopulateLayers(document->GetElementModel());
            frame->UpdateTitle();
            frame->UpdateStatusText();
            // Saved for recovery only after the path is cleared and the name set, so the recovery
            // state describes the unsaved icon and not the temporary file, which is removed a few
            // lines below.
            frame->Documents().Recovery().DoAutoSave();
            opened = true;
        }
    }
    // Cancelled and refused opens were the user's or another open's doing.
    if (!opened && result == InteractiveDocumentOpenResult::Failed)
        ShowLinkMessage(_("The SVG file was downloaded but could not be opened."), wxICON_ERROR);
    ClearDeepLinkPending();
    FinishPending(true);
}

void OnDeepLinkRequestState(std::uint64_t id)
{
    PendingDownload& pending = Pending();
    // The id rules out a replaced download. The null test covers one that was already ended, since
    // FinishPending resets the transfer but leaves the id in place.
    if (pending.id != id || !pending.transfer || !pending.transfer->IsDone())
        return;
    const swplatform::HttpOutcome outcome = pending.transfer->Outcome();
    wxString message;
    switch (outcome.end) {
    case swplatform::HttpEnd::Completed:
        // Completed means only that the exchange ran to its end: an error page such as a 404 also
        // arrives this way, so the status must be from 200 to 299 and the body must not be empty.
        if (outcome.status < 200 || outcome.status > 299)
            message = _("Download failed (HTTP error).");
        else if (outcome.received == 0)
            message = _("Empty response from server.");
        break;
    // A server or proxy asking for credentials: nobody will answer, so the
    // download ends here instead of keeping the progress window up.
    case swplatform::HttpEnd::AuthenticationRequired:
        message = _("Download failed (HTTP error).");
        break;
    case swplatform::HttpEnd::Failed:
        message = _("Network request failed (connection or TLS error).");
        break;
    case swplatform::HttpEnd::TooLarge:
        message = _("The SVG is too large to open directly.");
        break;
    case swplatform::HttpEnd::WriteFailed:
        message = _("Write error while saving the SVG.");
        break;
    // A redirect away from the allowed hosts.
    case swplatform::HttpEnd::Blocked:
        wxLogDebug("Shapewright: blocked URL (not HTTPS or not allowed host): %s", outcome.url);
        message = BlockedMessage();
        break;
    case swplatform::HttpEnd::Cancelled:
        FinishPending(true);
        return;
    }
    // The download is ended before the message is shown, so the progress window is gone and the
    // temporary file removed by the time the user reads it.
    if (!message.empty()) {
        FinishPending(true);
        ClearDeepLinkPending();
        ShowLinkMessage(message, wxICON_ERROR);
        return;
    }
    // Close reports an error as a true value. It is checked because a failed write may surface
    // only when the file is closed, and a truncated SVG must not be opened.
    if (pending.file && pending.file->Close()) {
        FinishPending(true);
        ClearDeepLinkPending();
        ShowLinkMessage(_("Write error while saving the SVG."), wxICON_ERROR);
        return;
    }
    // Only the transfer and the handle are released; the path stays for the opening step, which
    // runs as a separate event after this handler has returned.
    pending.transfer.reset();
    pending.file.reset();
    wxTheApp->CallAfter([id] { OpenDownloadedDeepLink(id); });
}

}  // namespace

DeepLinkTrust DefaultDeepLinkTrust()
{
    DeepLinkTrust trust;
    trust.allowedHosts = {"quorvelicons.com", "cdn.quorvelicons.com"};
    trust.serviceHost = wxS("quorvelicons.com");
    trust.serviceDisplayName = wxS("Quorvel Icons");
    // Acceptance checks run the editor against a local HTTPS server: they
    // name it and its certificate through the environment.
    std::string testHost = swplatform::GetEnvironmentText("SHAPEWRIGHT_TEST_DOWNLOAD_HOST");
    if (!testHost.empty()) {
        // IsAllowedDownloadUrl compares hosts byte for byte, so an upper-case letter in the list
        // would never match a lower-case host.
        for (char& c : testHost)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        trust.allowedHosts.push_back(testHost);
    }
    trust.caFile = swplatform::GetEnvironmentText("SHAPEWRIGHT_TEST_CA_FILE");
    return trust;
}

const DeepLinkTrust& CurrentDeepLinkTrust() { return DeepLinkTrustSlot(); }

void SetDeepLinkTrust(DeepLinkTrust trust) { DeepLinkTrustSlot() = std::move(trust); }

// Replaces characters that file names cannot hold on some platforms: "a/b:c" becomes "a-b_c". The
// name later becomes the document's file name, so a text that is empty after trimming turns into
// "icon".
wxString SanitizeDeepLinkName(const wxString& text)
{
    wxString name;
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case ':':
        case '*':
        case '?':
            name += wxS('_');
            break;
        case '"':
            name += wxS('\'');
            break;
        case '<':
            name += wxS('(');
            break;
        case '>':
            name += wxS(')');
            break;
        case '|':
        case '/':
        case '\\':
            name += wxS('-');
            break;
        default:
            name += c;
        }
    }
    name.Trim(true).Trim(false);
    return name.empty() ? wxString(wxS("icon")) : name;
}

// Writes to `request` only on success. Key names are matched without regard to ASCII case, unknown
// keys are ignored, and when a key is repeated the last value wins.
bool ParseDeepLink(const wxString& link, DeepLinkRequest& request)
{
    LinkParts parts;
    if (!SplitDeepLink(link.utf8_string(), parts) || DeepLinkLowerAscii(wxString::FromUTF8(parts.scheme)) != wxS("shapewright"))
        return false;
    std::string action = parts.path;
    // One leading slash is removed, so "/open" and "open" are equal, and an empty action is
    // accepted as well.
    if (!action.empty() && action[0] == '/')
        action.erase(0, 1);
    if (!action.empty() && DeepLinkLowerAscii(wxString::FromUTF8(action)) != wxS("open"))
        return false;
    if (parts.query.empty())
        return false;
    wxString name;
    wxString url;
    std::size_t start = 0;
    // `end` is the query's size for the last piece, so `start` then becomes size + 1 and the loop
    // stops. The <= lets a trailing '&' yield one empty piece, which has no '=' and is skipped.
    while (start <= parts.query.size()) {
        std::size_t end = parts.query.find('&', start);
        if (end == std::string::npos)
            end = parts.query.size();
        const std::string piece = parts.query.substr(start, end - start);
        start = end + 1;
        // Only the first '=' separates key and value, and the split happens before decoding. An
        // address may therefore contain further '=' signs, but each '&' in it must be written as
        // %26.
        const std::size_t equals = piece.find('=');
        if (equals == std::string::npos)
            continue;
        const wxString key = DeepLinkLowerAscii(wxString::FromUTF8(piece.substr(0, equals)));
        bool ok = true;
        const wxString value = DeepLinkPercentDecode(piece.substr(equals + 1), ok);
        if (!ok)
            return false;
        if (key == wxS("name"))
            name = value;
        else if (key == wxS("url"))
            url = value;
    }
    if (url.empty())
        return false;
    request.name = SanitizeDeepLinkName(name);
    request.url = url;
    return true;
}

bool IsAllowedDownloadUrl(const wxString& address)
{
    std::string scheme;
    std::string host;
    if (!swplatform::ParseHttpAddress(address.utf8_string(), scheme, host) || scheme != "https")
        return false;
    for (const std::string& allowed : CurrentDeepLinkTrust().allowedHosts) {
        if (host == allowed)
            return true;
        // Accepts subdomains, with the dot required at the boundary. For the allowed host "b.c",
        // "a.b.c" passes because 5 > 4 and index 5 - 3 - 1 = 1 is '.', "a-b.c" fails on the '-'
        // there, and ".b.c" fails because 4 > 4 is false.
        if (host.size() > allowed.size() + 1 &&
            host.compare(host.size() - allowed.size(), allowed.size(), allowed) == 0 &&
            host[host.size() - allowed.size() - 1] == '.')
            return true;
    }
    return false;
}

// True means the link was passed on to the download, not that a document was opened: the rest
// happens in later events. Without a main window it returns false with no message.
bool HandleURL(const wxString& link)
{
    auto* frame = wxTheApp ? dynamic_cast<MainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    if (!frame)
        return false;
    DeepLinkRequest request;
    if (!ParseDeepLink(link, request)) {
        wxLogDebug("Shapewright: invalid deep link: %s", link);
        ClearDeepLinkPending();
        ShowLinkMessage(_("The edit link is invalid or incomplete."), wxICON_WARNING);
        return false;
    }
    // The address check reads the address with the HTTP library: without it
    // the link would look blocked, so say what is missing instead.
    std::string unavailable;
    if (!swplatform::HttpsAvailable(unavailable)) {
        ClearDeepLinkPending();
        ShowLinkMessage(_("Network request failed (connection or TLS error).") + wxS("\n\n") +
                            wxString::FromUTF8(unavailable),
                        wxICON_ERROR);
        return false;
    }
    if (!IsAllowedDownloadUrl(request.url)) {
        wxLogDebug("Shapewright: blocked URL (not HTTPS or not allowed host): %s", request.url);
        ClearDeepLinkPending();
        ShowLinkMessage(BlockedMessage(), wxICON_ERROR);
        return false;
    }
    DeepLink::DownloadAndOpen(request, frame);
    return true;
}

namespace DeepLink {

void DownloadAndOpen(const DeepLinkRequest& request, MainFrame* frame)
{
    // A newer link replaces one still downloading.
    FinishPending(true);
    PendingDownload& pending = Pending();
    std::filesystem::path path;
    std::shared_ptr<swplatform::ScopedFileHandle> file;
    if (!CreateDownloadFile(path, file)) {
        ShowLinkMessage(_("Cannot write the downloaded SVG to a temporary file."), wxICON_ERROR);
        return;
    }
    // Incremented before use, so ids start at 1 and 0 can stand for no download.
    const std::uint64_t id = ++g_nextDownloadId;
    pending.id = id;
    pending.request = request;
    pending.temporaryPath = path;
    pending.file = file;
    pending.frame = frame;

    swplatform::HttpOptions options;
    options.url = request.url.utf8_string();
    options.caFile = CurrentDeepLinkTrust().caFile;
    options.maxBodyBytes = kMaxDeepLinkBytes;
    // Every redirect target must be an allowed host too.
    options.allowAddress = [](const std::string& url) { return IsAllowedDownloadUrl(wxString::FromUTF8(url)); };
    // The sink holds its own share of the handle, so the file object lives as long as the transfer
    // can call it. WriteSome may take only part of the data: if 4 of 10 bytes are written, the
    // loop goes on with the other 6. Zero bytes without an error counts as failure, or the loop
    // would never end.
    auto sink = [file](const char* data, std::size_t size) {
        while (size > 0) {
            std::size_t written = 0;
            if (swplatform::WriteSome(*file, data, size, written) || written == 0)
                return false;
            data += written;
            size -= written;
        }
        return true;
    };
    // Only the id is captured, not the record. Posting through CallAfter moves the work to the
    // main thread, and the handler cannot run before this function returns, so it finds
    // `pending.transfer` already assigned even if the transfer ends at once.
    auto onEnd = [id] {
        if (wxTheApp)
            wxTheApp->CallAfter([id] { OnDeepLinkRequestState(id); });
    };

    auto* progress = new DownloadProgressDialog(frame, CurrentDeepLinkTrust().serviceDisplayName);
    CentreDialogOnParentDisplay(progress);
    progress->Show();
    pending.progress = progress;
    frame->SetStatusText(_("Downloading SVG from") + wxS(" ") + CurrentDeepLinkTrust().serviceHost + wxS("\u2026"), 0);
    // Created last, once the id, file, path and windows are in the record, because the callbacks
    // depend on them.
    pending.transfer =
        std::make_unique<swplatform::HttpTransfer>(std::move(options), std::move(sink), std::move(onEnd));
}

// The path test keeps this true after the transfer has been released but the file still waits to
// be opened.
bool IsBusy() { return Pending().transfer != nullptr || !Pending().temporaryPath.empty(); }

void CancelPending()
{
    FinishPending(true);
    // Ids in use start at 1, so 0 makes steps that are already queued return without doing
    // anything.
    Pending().id = 0;
}

}  // namespace DeepLink

}  // namespace sw
