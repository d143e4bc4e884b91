/*
 * Lets windows of the same program and version find each other and pass Save All requests between
 * processes through JSON files in one private folder. Start sets the identity and folder and
 * publishes a window record; sending, polling, taking and answering fail until it succeeds. A
 * requester calls SendSaveAllRequest, repeats PollSaveAllResult and ends with
 * FinishSaveAllRequest; the receiver calls TakeIncomingRequest, which answers "accepted", and
 * later RespondToRequest with the outcome. Polling and taking also refresh the window record,
 * which the other side needs to see as live. Shutdown withdraws this window's files.
 */
#include "common/runtime/DocumentWindowCoordinator.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/runtime/RuntimeFiles.h"
#include "common/text/TextNote.h"
#include "platform/FileIo.h"

namespace sw {
namespace {

constexpr const char* kUnavailable = SW_TEXT("Document-window coordination is unavailable.");
constexpr const char* kUnsafeFolder = SW_TEXT("Unsafe document-window runtime directory.");
constexpr const char* kCannotValidate = SW_TEXT("Cannot validate the document-window process identity.");
constexpr const char* kFolderNotAbsoluteLocal =
    SW_TEXT("Document-window runtime directory must be an absolute local path.");
constexpr const char* kTooManyFiles = SW_TEXT("Too many document-window runtime files; discovery refused.");
constexpr const char* kTooManyWindows = SW_TEXT("Too many compatible Shapewright windows; discovery refused.");
constexpr const char* kTargetUnavailable = "The requested Shapewright window is unavailable or incompatible.";
constexpr const char* kTooManyPending = "Too many pending Save All requests.";
constexpr const char* kUnknownRequest = "Unknown Save All request.";
constexpr const char* kMismatched = "Mismatched Save All response.";
constexpr const char* kOversizedResponse = "Oversized Save All response.";
constexpr const char* kInvalidResult = "Invalid Save All result.";
// Once a request was accepted the other window may have saved already, so this text and
// kNoCompletion warn against a retry; kPeerGone and kNotAcceptedInTime cover requests with no
// acceptance on file.
constexpr const char* kPeerGoneAccepted =
    "The other window closed; its save outcome is unknown. Do not retry automatically.";
constexpr const char* kPeerGone = "The other Shapewright window is no longer available.";
constexpr const char* kNoCompletion =
    "The remote save did not report completion; its outcome is unknown. Do not retry automatically.";
constexpr const char* kNotAcceptedInTime = "The other Shapewright window did not accept the save request in time.";
constexpr const char* kTooManyRequestFiles = "Too many document-window runtime files; requests refused.";
constexpr const char* kTooManyRecent = "Too many recent Save All requests.";
constexpr const char* kRequesterGone = "Save All requester is unavailable or its request expired.";

std::string ErrorText(const std::exception& error)
{
    std::string text = FormatRuntimeFilesystemError(error);
    if (text.size() > kStoredCoordinationErrorLimit)
        text.resize(kStoredCoordinationErrorLimit);
    return text;
}

// Runs `work`; a failure becomes the error text and false.
template <class Work> bool Guarded(std::string& error, Work&& work)
{
    // error is left alone on success, so callers clear it first. Only std::exception is caught,
    // which covers the JSON, file-system and runtime errors thrown below.
    try {
        work();
        return true;
    } catch (const std::exception& failure) {
        error = ErrorText(failure);
        return false;
    }
}

nlohmann::json ReadRecord(const std::string& path)
{
    return nlohmann::json::parse(ReadDocumentWindowFile(path));
}

// The names in the folder, without reading any of them; each name once.
// Throws a file-system error when the folder cannot be listed; stops after
// `limit` + 1 names, so a caller sees that the limit was passed.
std::vector<std::string> ListFolder(const std::string& folder, std::size_t limit)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        throw std::filesystem::filesystem_error("directory_iterator", folder, error);
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        names.push_back(it->path().filename().string());
        if (names.size() > limit)
            break;
    }
    // An iterator that fails to advance becomes the end iterator, which leaves the loop before the
    // check inside it, so the error is tested once more here. Without this a listing cut short
    // would pass as complete.
    if (error)
        throw std::filesystem::filesystem_error("directory_iterator", folder, error);
    return names;
}

bool HasJsonExtension(const std::string& name)
{
    return name.size() > 5 && name.ends_with(".json");
}

// A number outside the known values is reported as "failed", so the requester gets a word that
// PollSaveAllResult knows.
std::string StatusText(int status)
{
    switch (status) {
    case static_cast<int>(SaveAllStatus::Saved):
        return "saved";
    case static_cast<int>(SaveAllStatus::Unchanged):
        return "unchanged";
    case static_cast<int>(SaveAllStatus::Cancelled):
        return "cancelled";
    case static_cast<int>(SaveAllStatus::Busy):
        return "busy";
    default:
        return "failed";
    }
}

}  // namespace

// An empty clock falls back to the system wall clock. Timestamps are compared between processes,
// so a clock counted from each process's own start would not do.
DocumentWindowCoordinator::DocumentWindowCoordinator(DocumentWindowClock clock)
    : m_clock(clock ? std::move(clock) : DocumentWindowClock(&SystemWallClockMs))
{
}

DocumentWindowCoordinator::~DocumentWindowCoordinator() { Shutdown(); }

std::int64_t DocumentWindowCoordinator::Now() const { return m_clock(); }

std::string DocumentWindowCoordinator::PathOf(const std::string& name) const { return m_folder + "/" + name; }

std::string DocumentWindowCoordinator::WindowRecordPath(const DocumentWindowIdentity& identity) const
{
    return PathOf(WindowRecordStem(identity) + ".json");
}

std::string DocumentWindowCoordinator::RequestRecordPath(const SaveAllRequest& request) const
{
    return PathOf(RequestRecordName(request));
}

std::string DocumentWindowCoordinator::ResultRecordPath(const SaveAllRequest& request) const
{
    return PathOf(ResultRecordName(request));
}

void DocumentWindowCoordinator::CheckFolder() const
{
    RejectReparsePoints(m_folder);
    if (!IsPrivateOwnedPath(m_folder, true))
        throw std::runtime_error(kUnsafeFolder);
}

void DocumentWindowCoordinator::RequireAvailable() const
{
    if (!m_available)
        throw std::runtime_error(kUnavailable);
}

bool DocumentWindowCoordinator::Start(const std::string& programPath, const std::string& version, std::string& error)
{
    // A second Start first withdraws the files of the earlier identity, which could not be
    // recognised as this window's own once m_identity changes.
    Shutdown();
    error.clear();
    const bool started = Guarded(error, [&] {
        DocumentWindowIdentity identity;
        identity.pid = static_cast<std::int32_t>(swplatform::CurrentProcessId());
        // A fresh id per start tells this run from an earlier one that had the same pid.
        identity.instanceId = NewRuntimeInstanceId();
        identity.executable = CanonicalExecutablePath(programPath);
        identity.version = version;
        if (!identity.IsValid() || !identity.IsProcessAlive())
            throw std::runtime_error(kCannotValidate);
        const std::string folder = ResolveDocumentWindowRuntimeDirectory();
        if (!IsAbsoluteLocalRuntimePath(folder))
            throw std::runtime_error(kFolderNotAbsoluteLocal);
        // Both members are set before CheckFolder and RemoveExpiredRecords, which read them.
        m_identity = identity;
        m_folder = folder;
        // An existing folder is never re-secured: one that is open to others
        // may already hold their files.
        const swplatform::PathStatus status = swplatform::QueryPathStatus(folder, false);
        if (status.error)
            throw std::filesystem::filesystem_error("status", folder, status.error);
        if (status.type == swplatform::PathType::NotFound)
            CreatePrivateRuntimeDirectory(folder);
        CheckFolder();
        // Set before the first publish because PublishWindowRecord requires it; if cleaning or
        // publishing then fails, Shutdown below takes it back.
        m_available = true;
        RemoveExpiredRecords();
    });
    if (!started || !PublishWindowRecord(error)) {
        const std::string reason = error;
        Shutdown();
        error = reason;
        return false;
    }
    return true;
}

bool DocumentWindowCoordinator::PublishWindowRecord(std::string& error)
{
    error.clear();
    return Guarded(error, [&] {
        RequireAvailable();
        CheckFolder();
        nlohmann::json record = MakeDocumentWindowRecord("window");
        record["participant"] = DocumentWindowIdentityToJson(m_identity);
        record["expiresAtMs"] = Now() + kWindowRecordLifetimeMs;
        PublishDocumentWindowRecord(WindowRecordPath(m_identity), record);
        // Reached only after a successful publish, so a failed one does not postpone the next
        // refresh.
        m_lastPublishMs = Now();
    });
}

bool DocumentWindowCoordinator::RefreshWhenDue(std::string& error)
{
    if (Now() - m_lastPublishMs <= kWindowRecordRefreshMs)
        return true;
    return PublishWindowRecord(error);
}

// Windows of another executable or version are treated as strangers: they are not listed, not
// asked, not answered, and their files are not cleaned up.
bool DocumentWindowCoordinator::IsSameProgram(const DocumentWindowIdentity& identity) const
{
    return identity.IsValid() && identity.executable == m_identity.executable && identity.version == m_identity.version;
}

// A window counts as live when its process runs and its own record confirms the identity. The pid
// alone would not do, since the system can give it to a new process after the window ends. Any
// failure to read or check the record means not live.
bool DocumentWindowCoordinator::IsLiveWindow(const DocumentWindowIdentity& identity, bool allowExpired) const
{
    try {
        if (!IsSameProgram(identity) || !identity.IsProcessAlive())
            return false;
        const nlohmann::json record = ReadRecord(WindowRecordPath(identity));
        CheckDocumentWindowRecord(record, "window");
        if (!DocumentWindowIdentityFromJson(record.at("participant")).Equals(identity))
            return false;
        const nlohmann::json& expires = record.at("expiresAtMs");
        if (!expires.is_number_integer())
            return false;
        const std::int64_t expiresAtMs = expires.get<std::int64_t>();
        const std::int64_t now = Now();
        // An expiry too far ahead is refused, so a wrong clock cannot keep a record fresh for
        // long. If the lead were 60000 and now 1000000, an expiry of 1060000 passes and 1060001
        // does not; at now equal to the expiry the record has run out. allowExpired waives just
        // that last test, for a window that is busy with an accepted save and may not refresh its
        // record.
        return expiresAtMs > 0 && expiresAtMs <= now + kWindowRecordClockLeadMs && (allowExpired || now < expiresAtMs);
    } catch (const std::exception&) {
        return false;
    }
}

void DocumentWindowCoordinator::DiscoverWindows(std::vector<DocumentWindowIdentity>& windows, std::string& error)
{
    windows.clear();
    error.clear();
    const bool ok = Guarded(error, [&] {
        RequireAvailable();
        CheckFolder();
        // Old files go first so that they do not use up the entry limit, and the own record is
        // renewed before listing. This window passes the same tests as the others and therefore
        // appears in the list too.
        RemoveExpiredRecords();
        std::string published;
        if (!PublishWindowRecord(published))
            throw std::runtime_error(published);
        const std::vector<std::string> names = ListFolder(m_folder, kDiscoveryEntryLimit);
        if (names.size() > kDiscoveryEntryLimit)
            throw std::runtime_error(kTooManyFiles);
        const DocumentWindowFolderReader reader(m_folder);
        for (const std::string& name : names) {
            if (name.starts_with("window-") && HasJsonExtension(name)) {
                try {
                    const nlohmann::json record = nlohmann::json::parse(reader.Read(name));
                    CheckDocumentWindowRecord(record, "window");
                    const DocumentWindowIdentity participant =
                        DocumentWindowIdentityFromJson(record.at("participant"));
                    // The name must be the one the content would give, so a copied record under
                    // another name cannot list a window twice. The live check then reads the
                    // record again through its own path.
                    if (name == WindowRecordStem(participant) + ".json" && IsSameProgram(participant) &&
                        IsLiveWindow(participant, false))
                        windows.push_back(participant);
                } catch (const std::exception&) {
                    // One unreadable or foreign record is passed over.
                }
            }
            // Stands outside the inner try so that the error ends discovery rather than being
            // passed over as one bad record. Exactly kDiscoveryWindowLimit windows are still
            // accepted.
            if (windows.size() > kDiscoveryWindowLimit)
                throw std::runtime_error(kTooManyWindows);
        }
        std::sort(windows.begin(), windows.end(), [](const DocumentWindowIdentity& a, const DocumentWindowIdentity& b) {
            return a.pid != b.pid ? a.pid < b.pid : a.instanceId < b.instanceId;
        });
    });
    if (!ok)
        windows.clear();
}

// Deletes leftovers of processes that ended without cleaning up. A record goes only when its
// content and name agree, the windows it names are of this program and version, its deadline
// passed more than kDeadRecordGraceMs ago and the process that matters is dead.
void DocumentWindowCoordinator::RemoveExpiredRecords()
{
    CheckFolder();
    const std::int64_t now = Now();
    std::error_code error;
    std::filesystem::directory_iterator it(m_folder, error);
    if (error)
        throw std::filesystem::filesystem_error("directory_iterator", m_folder, error);
    const DocumentWindowFolderReader reader(m_folder);
    std::size_t examined = 0;
    std::size_t removed = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            throw std::filesystem::filesystem_error("directory_iterator", m_folder, error);
        if (++examined > kCleanupEntryLimit || removed >= kCleanupRemovalLimit)
            return;
        const std::string name = it->path().filename().string();
        if (!HasJsonExtension(name))
            continue;
        try {
            const std::string path = PathOf(name);
            const nlohmann::json record = nlohmann::json::parse(reader.Read(name));
            if (!record.is_object())
                continue;
            const auto kindMember = record.find("kind");
            const std::string kind =
                kindMember != record.end() && kindMember->is_string() ? kindMember->get<std::string>() : std::string();
            bool remove = false;
            if (kind == "window") {
                CheckDocumentWindowRecord(record, "window");
                const DocumentWindowIdentity participant = DocumentWindowIdentityFromJson(record.at("participant"));
                const nlohmann::json& expires = record.at("expiresAtMs");
                if (!expires.is_number_integer() || !IsSameProgram(participant) ||
                    name != WindowRecordStem(participant) + ".json")
                    continue;
                const std::int64_t expiresAtMs = expires.get<std::int64_t>();
                // With a grace of 60000, say, and now at 1000000, an expiry of 940000 is kept and
                // 939999 may go, provided the process is dead. A live process keeps its record
                // however old it is.
                remove = expiresAtMs > 0 && expiresAtMs < now - kDeadRecordGraceMs && !participant.IsProcessAlive();
            } else if (kind == "request" || kind == "result") {
                if (kind == "result")
                    CheckDocumentWindowRecord(record, "result");
                const SaveAllRequest request =
                    SaveAllRequestFromJson(kind == "result" ? record.at("request") : record);
                if (!IsSameProgram(request.requester) || !IsSameProgram(request.target))
                    continue;
                if (name != (kind == "request" ? RequestRecordName(request) : ResultRecordName(request)))
                    continue;
                const std::int64_t deadline = kind == "request" ? request.expiresAtMs : request.resultDeadlineMs;
                // A request is waited on until expiresAtMs, a result until resultDeadlineMs. Only
                // the requester's life counts, as it is the one that reads the answer; a living
                // one removes both files itself in FinishSaveAllRequest or Shutdown.
                remove = deadline < now - kDeadRecordGraceMs && !request.requester.IsProcessAlive();
            }
            if (remove && !swplatform::RemoveFile(path))
                ++removed;
        } catch (const std::exception&) {
            // Not ours to judge: left in place.
        }
    }
}

void DocumentWindowCoordinator::RemoveOwnRecord(const std::string& path)
{
    try {
        CheckFolder();
        if (std::filesystem::path(path).parent_path().string() != m_folder || !IsPrivateOwnedPath(path, false))
            return;
        const nlohmann::json record = ReadRecord(path);
        if (!record.is_object())
            return;
        const auto kindMember = record.find("kind");
        const std::string kind =
            kindMember != record.end() && kindMember->is_string() ? kindMember->get<std::string>() : std::string();
        bool ours = false;
        if (kind == "window") {
            ours = DocumentWindowIdentityFromJson(record.at("participant")).Equals(m_identity);
        } else if (kind == "request") {
            ours = DocumentWindowIdentityFromJson(record.at("requester")).Equals(m_identity);
        } else if (kind == "result") {
            // Either end may delete a result: the target wrote it, and the requester clears it
            // away in FinishSaveAllRequest.
            const nlohmann::json& request = record.at("request");
            ours = DocumentWindowIdentityFromJson(request.at("requester")).Equals(m_identity) ||
                   DocumentWindowIdentityFromJson(request.at("target")).Equals(m_identity);
        }
        if (ours)
            (void)swplatform::RemoveFile(path);
    } catch (const std::exception&) {
        // Left in place; the clean-up of another window takes it once this
        // process has ended.
    }
}

void DocumentWindowCoordinator::Shutdown()
{
    // Files are removed while m_folder and m_identity are still set, since RemoveOwnRecord
    // compares against both; the members are reset afterwards. A second call finds m_available
    // false and touches no files.
    if (m_available) {
        for (const auto& [token, request] : m_pending) {
            RemoveOwnRecord(RequestRecordPath(request));
            RemoveOwnRecord(ResultRecordPath(request));
        }
        RemoveOwnRecord(WindowRecordPath(m_identity));
        for (const auto& [path, deadline] : m_publishedResults)
            RemoveOwnRecord(path);
    }
    m_available = false;
    m_folder.clear();
    m_identity = DocumentWindowIdentity{};
    m_lastPublishMs = 0;
    m_pending.clear();
    m_recentIncoming.clear();
    m_answered.clear();
    m_publishedResults.clear();
}

// ---- requesting side --------------------------------------------------------

std::string DocumentWindowCoordinator::SendSaveAllRequest(const DocumentWindowIdentity& target, std::string& error)
{
    error.clear();
    std::string token;
    Guarded(error, [&] {
        RequireAvailable();
        CheckFolder();
        if (!IsSameProgram(target) || !IsLiveWindow(target, false))
            throw std::runtime_error(kTargetUnavailable);
        if (m_pending.size() >= kPendingRequestLimit)
            throw std::runtime_error(kTooManyPending);
        SaveAllRequest request;
        request.token = NewRuntimeInstanceId();
        request.requester = m_identity;
        request.target = target;
        request.createdAtMs = Now();
        // Both deadlines count from createdAtMs: the target has kSaveAllAcceptMs to accept and
        // kSaveAllResultMs in all to finish, the time before acceptance included.
        request.expiresAtMs = request.createdAtMs + kSaveAllAcceptMs;
        request.resultDeadlineMs = request.createdAtMs + kSaveAllResultMs;
        PublishDocumentWindowRecord(RequestRecordPath(request), SaveAllRequestToJson(request));
        // Stored only after the file is out, so a failed publish leaves nothing pending; token is
        // set last, which makes an empty return value the sign of failure.
        m_pending.emplace(request.token, request);
        token = request.token;
    });
    return token;
}

// One step of waiting, to be repeated by the caller. Pending means ask again; Completed fills
// outcome. Whatever the answer, a known request stays in m_pending until FinishSaveAllRequest or
// Shutdown.
SaveAllPollState DocumentWindowCoordinator::PollSaveAllResult(const std::string& token, SaveAllOutcome& outcome,
                                                              std::string& error)
{
    error.clear();
    if (!Guarded(error, [&] {
            RequireAvailable();
            CheckFolder();
        }))
        return SaveAllPollState::Unconfirmed;
    // The target accepts and answers only a requester whose window record is live, so waiting must
    // keep that record fresh.
    if (!RefreshWhenDue(error))
        return SaveAllPollState::Unconfirmed;
    const auto found = m_pending.find(token);
    if (found == m_pending.end()) {
        error = kUnknownRequest;
        return SaveAllPollState::Unconfirmed;
    }
    const SaveAllRequest& request = found->second;
    bool accepted = false;
    bool completed = false;
    const bool read = Guarded(error, [&] {
        const std::string path = ResultRecordPath(request);
        const swplatform::PathStatus status = swplatform::QueryPathStatus(path, false);
        if (status.error)
            throw std::filesystem::filesystem_error("status", path, status.error);
        if (status.type == swplatform::PathType::NotFound)
            return;
        const nlohmann::json record = ReadRecord(path);
        CheckDocumentWindowRecord(record, "result");
        // Comparing the whole request, not just the token, refuses an answer written for other
        // deadlines or another window.
        if (record.at("request") != SaveAllRequestToJson(request))
            throw std::runtime_error(kMismatched);
        const std::string statusText = record.at("status").get<std::string>();
        static const std::pair<const char*, SaveAllStatus> kFinal[] = {
            {"saved", SaveAllStatus::Saved},   {"unchanged", SaveAllStatus::Unchanged},
            {"cancelled", SaveAllStatus::Cancelled}, {"failed", SaveAllStatus::Failed},
            {"busy", SaveAllStatus::Busy}};
        if (statusText == "accepted") {
            accepted = true;
            return;
        }
        for (const auto& [text, value] : kFinal) {
            if (statusText == text) {
                std::string detail = record.at("detail").get<std::string>();
                if (detail.size() > kSaveAllDetailLimit)
                    throw std::runtime_error(kOversizedResponse);
                outcome.status = value;
                outcome.detail = std::move(detail);
                completed = true;
                return;
            }
        }
        throw std::runtime_error(kInvalidResult);
    });
    if (!read)
        return SaveAllPollState::Unconfirmed;
    // Tested before the target's life, so an answer still counts when the window closed right
    // after writing it.
    if (completed)
        return SaveAllPollState::Completed;
    // Before acceptance an expired window record means gone; afterwards a running process is
    // enough, as long as its record is still there.
    if (!IsLiveWindow(request.target, accepted)) {
        error = accepted ? kPeerGoneAccepted : kPeerGone;
        return SaveAllPollState::PeerGone;
    }
    // For a request created at 1000 with, say, 5000 to accept and 60000 for the result, an
    // unanswered one is Pending up to 6000 and NotAccepted from 6001; an accepted one is Pending
    // up to 61000 and Unconfirmed after that.
    const std::int64_t deadline = accepted ? request.resultDeadlineMs : request.expiresAtMs;
    if (Now() <= deadline)
        return SaveAllPollState::Pending;
    error = accepted ? kNoCompletion : kNotAcceptedInTime;
    return accepted ? SaveAllPollState::Unconfirmed : SaveAllPollState::NotAccepted;
}

// An unknown token is ignored, so finishing twice changes nothing. Removing the request file also
// leaves a late RespondToRequest nothing to match.
void DocumentWindowCoordinator::FinishSaveAllRequest(const std::string& token)
{
    const auto found = m_pending.find(token);
    if (found == m_pending.end())
        return;
    RemoveOwnRecord(RequestRecordPath(found->second));
    RemoveOwnRecord(ResultRecordPath(found->second));
    m_pending.erase(found);
}

// ---- receiving side ---------------------------------------------------------

bool DocumentWindowCoordinator::RequestFileMatches(const SaveAllRequest& request) const
{
    return ReadRecord(RequestRecordPath(request)) == SaveAllRequestToJson(request);
}

// Takes at most one request per call. False with an empty error means nothing is waiting; false
// with a text means the step failed.
bool DocumentWindowCoordinator::TakeIncomingRequest(SaveAllRequest& request, std::string& error)
{
    error.clear();
    std::vector<std::string> candidates;
    if (!Guarded(error, [&] {
            RequireAvailable();
            CheckFolder();
        }))
        return false;
    if (!RefreshWhenDue(error))
        return false;
    const std::int64_t now = Now();
    // Tokens are remembered until their result deadline passes. m_answered is cleared through the
    // same entry, before it is erased, so the two stay in step.
    for (auto it = m_recentIncoming.begin(); it != m_recentIncoming.end();) {
        if (it->second < now) {
            m_answered.erase(it->first);
            it = m_recentIncoming.erase(it);
        } else {
            ++it;
        }
    }
    // Results stay on file until the deadline up to which the requester may still read them.
    for (auto it = m_publishedResults.begin(); it != m_publishedResults.end();) {
        if (it->second < now) {
            RemoveOwnRecord(it->first);
            it = m_publishedResults.erase(it);
        } else {
            ++it;
        }
    }
    if (!Guarded(error, [&] {
            const std::vector<std::string> names = ListFolder(m_folder, kIncomingScanEntryLimit);
            if (names.size() > kIncomingScanEntryLimit)
                throw std::runtime_error(kTooManyRequestFiles);
            for (const std::string& name : names)
                if (name.starts_with("request-") && HasJsonExtension(name))
                    candidates.push_back(name);
            std::sort(candidates.begin(), candidates.end());
        }))
        return false;
    const DocumentWindowFolderReader reader(m_folder);
    for (const std::string& name : candidates) {
        // A request already taken is known by the token in its name; only a
        // file whose name is the canonical one is ever taken, so this skips
        // nothing that could pass, and keeps the timer's step short.
        const std::size_t tokenAt = name.size() - 5 - kDocumentWindowIdLength;
        // The name is "request-" (8), an id, "-", the token and ".json" (5); with ids of 32 digits
        // that is 78 characters and the token starts at 41. For a shorter name tokenAt may wrap
        // round, which is why the length is compared before substr uses it.
        if (name.size() == 8 + kDocumentWindowIdLength + 1 + kDocumentWindowIdLength + 5 &&
            m_recentIncoming.contains(name.substr(tokenAt, kDocumentWindowIdLength)))
            continue;
        SaveAllRequest candidate;
        try {
            const std::string bytes = reader.Read(name);
            // Only a request that names this window can pass; the writers
            // never escape hex digits, so a file without the own instanceId
            // in its text is passed over before it is parsed.
            if (bytes.find(m_identity.instanceId) == std::string::npos)
                continue;
            candidate = SaveAllRequestFromJson(nlohmann::json::parse(bytes));
        } catch (const std::exception&) {
            continue;
        }
        if (name != RequestRecordName(candidate) || m_recentIncoming.contains(candidate.token) ||
            !IsRequestForThisWindow(candidate))
            continue;
        if (m_recentIncoming.size() >= kRecentIncomingLimit) {
            error = kTooManyRecent;
            return false;
        }
        // Remembered before the acceptance is published, so a request whose publish fails is not
        // picked up again at the next call.
        m_recentIncoming.emplace(candidate.token, candidate.resultDeadlineMs);
        if (!Guarded(error, [&] { PublishResult(candidate, "accepted", std::string()); }))
            return false;
        request = candidate;
        return true;
    }
    return false;
}

bool DocumentWindowCoordinator::IsRequestForThisWindow(const SaveAllRequest& request) const
{
    try {
        if (!m_available || !request.target.Equals(m_identity) || !IsSameProgram(request.requester))
            return false;
        const std::int64_t now = Now();
        // A creation time slightly ahead is tolerated, up to kSaveAllClockSkewMs. At exactly
        // expiresAtMs the request is refused here, while the requester's poll still counts that
        // millisecond as Pending.
        if (request.createdAtMs > now + kSaveAllClockSkewMs || now >= request.expiresAtMs)
            return false;
        if (!IsLiveWindow(request.requester, false))
            return false;
        CheckFolder();
        return RequestFileMatches(request);
    } catch (const std::exception&) {
        return false;
    }
}

bool DocumentWindowCoordinator::RespondToRequest(const SaveAllRequest& request, int status,
                                                 const std::string& detail, std::string& error)
{
    error.clear();
    return Guarded(error, [&] {
        RequireAvailable();
        CheckFolder();
        // Only a token that was taken here and not yet answered qualifies, which allows one final
        // answer per request.
        const bool known = m_recentIncoming.contains(request.token) && !m_answered.contains(request.token);
        // Everything is tested again because the save may have taken long: the requester can have
        // closed, given up and removed its file, or the deadline can have passed.
        if (!request.target.Equals(m_identity) || !known || !IsLiveWindow(request.requester, false) ||
            Now() > request.resultDeadlineMs || !RequestFileMatches(request))
            throw std::runtime_error(kRequesterGone);
        PublishResult(request, StatusText(status), detail);
        // Marked only after publishing, so a failed write can be tried again.
        m_answered.insert(request.token);
    });
}

// Throws on failure, so callers wrap it in Guarded. "accepted" and the final word share one path,
// so m_publishedResults keeps a single entry per request.
void DocumentWindowCoordinator::PublishResult(const SaveAllRequest& request, const std::string& status,
                                              const std::string& detail)
{
    nlohmann::json record = MakeDocumentWindowRecord("result");
    record["request"] = SaveAllRequestToJson(request);
    record["status"] = status;
    record["detail"] = CutSaveAllDetail(detail);
    const std::string path = ResultRecordPath(request);
    PublishDocumentWindowRecord(path, record);
    m_publishedResults[path] = request.resultDeadlineMs;
}

}  // namespace sw
