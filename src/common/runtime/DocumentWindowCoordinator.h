// One editor window's membership in the group of running editor windows of
// the same user, program file and version, and the Save All exchange between
// them. The windows share nothing but an owner-only folder of JSON records
// (DocumentWindowRecords.h): each writes only its own records, by an atomic
// replace, and removes only its own or those of ended processes; there are
// no lock files.
//
// Every operation runs on the caller's main thread. Operations that report
// an error clear their error text first and, on failure, set it to one line
// of at most 1,024 bytes; no exception leaves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/runtime/DocumentWindowRecords.h"

namespace sw {

// The final outcome of one window's save.
enum class SaveAllStatus : int { Saved = 0, Unchanged = 1, Cancelled = 2, Failed = 3, Busy = 4 };

struct SaveAllOutcome {
    SaveAllStatus status = SaveAllStatus::Failed;
    std::string detail;
};

// One poll on the requesting side.
enum class SaveAllPollState : int {
    Pending = 0,      // keep waiting
    Completed = 1,    // the outcome holds the final status
    NotAccepted = 2,  // the target did not take the request in time: it did not save for it
    PeerGone = 3,     // the target is gone or no longer valid
    Unconfirmed = 4,  // an error, an invalid answer, or no final answer by the deadline
};

// Timing and limits of the coordination.
inline constexpr std::int64_t kWindowRecordLifetimeMs = 300000;
inline constexpr std::int64_t kWindowRecordRefreshMs = 10000;
inline constexpr std::int64_t kWindowRecordClockLeadMs = 302000;
inline constexpr std::int64_t kDeadRecordGraceMs = 2000;
inline constexpr std::size_t kDiscoveryEntryLimit = 4096;
inline constexpr std::size_t kDiscoveryWindowLimit = 128;
inline constexpr std::size_t kCleanupEntryLimit = 4096;
inline constexpr std::size_t kCleanupRemovalLimit = 256;
inline constexpr std::int64_t kSaveAllAcceptMs = 15000;
inline constexpr std::int64_t kSaveAllResultMs = 1200000;
inline constexpr std::int64_t kSaveAllClockSkewMs = 2000;
inline constexpr std::size_t kPendingRequestLimit = 128;
inline constexpr std::size_t kRecentIncomingLimit = 256;
inline constexpr std::size_t kIncomingScanEntryLimit = 4096;
inline constexpr std::size_t kStoredCoordinationErrorLimit = 1024;

class DocumentWindowCoordinator {
public:
    // An unavailable coordinator; `clock` gives the wall-clock milliseconds
    // (none: the system clock).
    explicit DocumentWindowCoordinator(DocumentWindowClock clock = {});
    // Shuts down: the window's own records leave the folder.
    ~DocumentWindowCoordinator();
    DocumentWindowCoordinator(const DocumentWindowCoordinator&) = delete;
    DocumentWindowCoordinator& operator=(const DocumentWindowCoordinator&) = delete;

    // Takes part under a fresh identity: this process, `programPath` made
    // canonical, `version`. Creates the folder (0700), cleans up after ended
    // windows and publishes the window record. Every start begins with a
    // shut-down.
    bool Start(const std::string& programPath, const std::string& version, std::string& error);
    bool PublishWindowRecord(std::string& error);
    // The live compatible windows, this one normally among them, sorted by
    // pid and instanceId; empty on failure.
    void DiscoverWindows(std::vector<DocumentWindowIdentity>& windows, std::string& error);
    bool IsSameProgram(const DocumentWindowIdentity& identity) const;
    // The identity's process runs this program and its window record, under
    // its canonical name, names it with an expiry at most 302,000 ms ahead
    // (and still ahead unless `allowExpired`). Never throws.
    bool IsLiveWindow(const DocumentWindowIdentity& identity, bool allowExpired) const;
    // Removes records of this program and version whose process has ended,
    // 2,000 ms after their expiry or deadline. Throws only when the folder
    // is unsafe or cannot be listed.
    void RemoveExpiredRecords();
    // Removes the file when it is a record of this window. Never throws.
    void RemoveOwnRecord(const std::string& path);
    // Removes this window's records and forgets everything. Never throws.
    void Shutdown();

    bool IsAvailable() const { return m_available; }
    const DocumentWindowIdentity& Identity() const { return m_identity; }
    const std::string& RuntimeDirectory() const { return m_folder; }
    std::string WindowRecordPath(const DocumentWindowIdentity& identity) const;
    std::string RequestRecordPath(const SaveAllRequest& request) const;
    std::string ResultRecordPath(const SaveAllRequest& request) const;

    // --- requesting side ---
    // The token of a request published to a live compatible target; empty
    // on failure.
    std::string SendSaveAllRequest(const DocumentWindowIdentity& target, std::string& error);
    SaveAllPollState PollSaveAllResult(const std::string& token, SaveAllOutcome& outcome, std::string& error);
    // The caller is done with the token: its request and result files go and
    // it is no longer pending.
    void FinishSaveAllRequest(const std::string& token);
    bool IsRequestPending(const std::string& token) const { return m_pending.contains(token); }

    // --- receiving side ---
    // True when a new request for this window was found, fully checked and
    // acknowledged with an "accepted" result; one per call, in name order.
    bool TakeIncomingRequest(SaveAllRequest& request, std::string& error);
    bool IsRequestForThisWindow(const SaveAllRequest& request) const;
    // Publishes the final result: 0 "saved", 1 "unchanged", 2 "cancelled",
    // 4 "busy", anything else "failed".
    bool RespondToRequest(const SaveAllRequest& request, int status, const std::string& detail, std::string& error);
    // Writes a result record and remembers its path until the deadline.
    // Throws what the publish throws.
    void PublishResult(const SaveAllRequest& request, const std::string& status, const std::string& detail);

private:
    std::int64_t Now() const;
    // Throws "Unsafe document-window runtime directory." (or the link
    // message) unless the folder is a private folder of the user.
    void CheckFolder() const;
    void RequireAvailable() const;
    // Refreshes the own window record when more than 10,000 ms passed.
    bool RefreshWhenDue(std::string& error);
    bool RequestFileMatches(const SaveAllRequest& request) const;
    std::string PathOf(const std::string& name) const;

    DocumentWindowClock m_clock;
    bool m_available = false;
    std::string m_folder;
    DocumentWindowIdentity m_identity;
    std::int64_t m_lastPublishMs = 0;
    std::map<std::string, SaveAllRequest> m_pending;
    std::map<std::string, std::int64_t> m_recentIncoming;
    std::set<std::string> m_answered;
    std::map<std::string, std::int64_t> m_publishedResults;
};

}  // namespace sw
