#include "explorer/operations/ExplorerOperationJournal.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "common/files/ProvenReplace.h"
#include "common/text/Sha256.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "platform/FileIo.h"
#include "platform/ProcessIdentity.h"

namespace sw {

namespace {

constexpr std::string_view kJournalHeader = "shapewright-explorer-journal 1\n";
constexpr std::string_view kJournalInfix = "journal-";
constexpr std::size_t kMaxJournalBytes = 64u << 20;

std::atomic<std::uint64_t> g_journalCounter{0};

std::error_code JournalErrno(int value)
{
    return std::error_code(value, std::generic_category());
}

// Writes the whole text into a file just made, then flushes it to the disk
// and closes it; the first failure of the three.
std::error_code WriteFlushAndClose(swplatform::ScopedFileHandle& file, std::string_view text)
{
    std::error_code failure;
    std::size_t done = 0;
    while (!failure && done < text.size()) {
        std::size_t written = 0;
        failure = swplatform::WriteSome(file, text.data() + done, text.size() - done, written);
        if (!failure && written == 0)
            failure = JournalErrno(EIO);
        done += written;
    }
    if (!failure)
        failure = swplatform::FlushToDisk(file);
    if (std::error_code closed = file.Close(); !failure)
        failure = closed;
    return failure;
}

void AppendField(std::string& out, const std::string& field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

bool ReadNumber(std::string_view& text, std::uint64_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool ReadLiteral(std::string_view& text, std::string_view literal)
{
    if (text.substr(0, literal.size()) != literal)
        return false;
    text.remove_prefix(literal.size());
    return true;
}

bool ReadField(std::string_view& text, std::string& field)
{
    std::uint64_t length = 0;
    if (!ReadNumber(text, length) || !ReadLiteral(text, ":") || length > text.size())
        return false;
    field.assign(text.substr(0, length));
    text.remove_prefix(length);
    return true;
}

// A plain name of this folder: what the journal may name.
bool IsPlainName(const std::string& name, bool allowEmpty)
{
    if (name.empty())
        return allowEmpty;
    return name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// 64 lower-case hexadecimal digits, as a SHA-256 is written.
bool IsDigestText(const std::string& text)
{
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string JournalPrefix()
{
    return std::string(kExplorerTemporaryMark);
}

// The pid of a journal name ".shapewright-rename-<pid>-journal-<n>", or 0.
std::uint64_t JournalOwner(const std::string& name)
{
    const std::string prefix = JournalPrefix();
    if (name.rfind(prefix, 0) != 0)
        return 0;
    std::string_view rest(name);
    rest.remove_prefix(prefix.size());
    std::uint64_t pid = 0;
    if (!ReadNumber(rest, pid) || !ReadLiteral(rest, "-") || !ReadLiteral(rest, kJournalInfix))
        return 0;
    std::uint64_t n = 0;
    if (!ReadNumber(rest, n) || !rest.empty())
        return 0;
    return pid;
}

// The operation that wrote the journal can no longer be running: its process
// is gone, or the number now belongs to another program. This process runs
// one operation at a time, so its own journals are left over too.
bool OwnerIsGone(std::uint64_t pid)
{
    if (pid == swplatform::CurrentProcessId())
        return true;
    if (pid > static_cast<std::uint64_t>(INT32_MAX))
        return true;
    const int id = static_cast<int>(pid);
    if (!swplatform::IsProcessRunning(id))
        return true;
    const std::string theirs = swplatform::ProcessProgramPath(id);
    const std::string ours = swplatform::ProcessProgramPath(static_cast<int>(swplatform::CurrentProcessId()));
    return theirs.empty() || ours.empty() || theirs != ours;
}

bool ReadWholeFile(const swplatform::ScopedFileHandle& folder, const std::string& name, std::string& text)
{
    swplatform::ScopedFileHandle handle;
    if (swplatform::OpenForReadingIn(folder, name, handle))
        return false;
    swplatform::FileIdentity identity;
    if (swplatform::QueryIdentity(handle, identity) || !identity.regular || identity.size > kMaxJournalBytes)
        return false;
    text.clear();
    char buffer[1 << 14];
    for (;;) {
        std::size_t got = 0;
        if (swplatform::ReadSome(handle, buffer, sizeof buffer, got))
            return false;
        if (got == 0)
            return true;
        text.append(buffer, got);
        if (text.size() > kMaxJournalBytes)
            return false;
    }
}

bool IsAbsoluteFolderText(const std::string& path)
{
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos;
}

std::mutex g_reportsMutex;
std::vector<IconExplorerRecoveryReport> g_reports;
// The journals whose staying (kept, or waiting for their folder) this
// process has told: tried again, they are not told again.
std::set<std::string> g_toldStaying;

std::mutex g_observerMutex;
std::function<void(std::string_view)> g_stepObserver;

void Observe(std::string_view what)
{
    std::function<void(std::string_view)> observer;
    {
        const std::lock_guard<std::mutex> lock(g_observerMutex);
        observer = g_stepObserver;
    }
    if (observer)
        observer(what);
}

// Hands the reports to the window that tells them: a journal that stays is
// told once in this process, and told again only once it has ended.
void Publish(const std::vector<IconExplorerRecoveryReport>& reports)
{
    const std::lock_guard<std::mutex> lock(g_reportsMutex);
    for (const IconExplorerRecoveryReport& report : reports) {
        const bool staying = report.journalKept || report.outcome == IconExplorerRecoveryOutcome::Waiting;
        if (staying && !g_toldStaying.insert(report.journal).second)
            continue;
        if (!staying)
            g_toldStaying.erase(report.journal);
        g_reports.push_back(report);
    }
}

// Every process that recovers a journal holds the lock of its copy first,
// so that one replays it while another waits and then finds what the first
// left. Gone: nothing, or another file, is under the name now.
enum class JournalLock { Held, Gone };

JournalLock LockJournalCopy(const swplatform::ScopedFileHandle& folder, const std::string& name,
                            swplatform::ScopedFileHandle& lock)
{
    if (swplatform::OpenForReadingIn(folder, name, lock))
        return JournalLock::Gone;
    bool held = false;
    // A file system without these locks leaves the replay unguarded, as it
    // was before locks: better than never recovering.
    if (!swplatform::TryLockExclusive(lock, held) && !held) {
        Observe("waiting");
        (void)swplatform::LockExclusive(lock);
    }
    swplatform::FileIdentity mine;
    swplatform::FileIdentity there;
    if (swplatform::QueryIdentity(lock, mine) || swplatform::QueryIdentityIn(folder, name, there) ||
        mine.device != there.device || mine.inode != there.inode) {
        (void)lock.Close();
        return JournalLock::Gone;
    }
    return JournalLock::Held;
}

constexpr std::string_view kCommitSuffix = ".commit";
// A journal's new text while it is written, before it is renamed over the
// journal.
constexpr std::string_view kNextSuffix = ".next";

bool IsItem(const swplatform::ScopedFileHandle& folder, const std::string& name, const IconExplorerJournalItem& item)
{
    if (name.empty())
        return false;
    swplatform::FileIdentity identity;
    return !swplatform::QueryIdentityIn(folder, name, identity) && identity.device == item.device &&
           identity.inode == item.inode;
}

// The two files hold the same bytes.
bool SameBytesIn(const swplatform::ScopedFileHandle& folderA, const std::string& nameA,
                 const swplatform::ScopedFileHandle& folderB, const std::string& nameB)
{
    swplatform::ScopedFileHandle a;
    swplatform::ScopedFileHandle b;
    if (swplatform::OpenForReadingIn(folderA, nameA, a) || swplatform::OpenForReadingIn(folderB, nameB, b))
        return false;
    swplatform::FileIdentity ia;
    swplatform::FileIdentity ib;
    if (swplatform::QueryIdentity(a, ia) || swplatform::QueryIdentity(b, ib) || !ia.regular || !ib.regular ||
        ia.size != ib.size)
        return false;
    char bufferA[1 << 14];
    char bufferB[1 << 14];
    for (;;) {
        std::size_t gotA = 0;
        if (swplatform::ReadSome(a, bufferA, sizeof bufferA, gotA))
            return false;
        std::size_t gotB = 0;
        while (gotB < gotA) {
            std::size_t more = 0;
            if (swplatform::ReadSome(b, bufferB + gotB, gotA - gotB, more) || more == 0)
                return false;
            gotB += more;
        }
        if (gotA == 0) {
            std::size_t extra = 0;
            return !swplatform::ReadSome(b, bufferB, 1, extra) && extra == 0;
        }
        if (std::memcmp(bufferA, bufferB, gotA) != 0)
            return false;
    }
}

}  // namespace

namespace {

// One journal line: its keyword, the identity numbers if any, then the
// fields, each written so that the reader can take it back exactly.
void AppendRecord(std::string& text, const char* keyword, std::initializer_list<std::uint64_t> numbers,
                  std::initializer_list<const std::string*> fields)
{
    text += keyword;
    for (const std::uint64_t number : numbers) {
        text += ' ';
        text += std::to_string(number);
    }
    for (const std::string* field : fields) {
        text += ' ';
        AppendField(text, *field);
    }
    text += '\n';
}

}  // namespace

std::string EncodeExplorerJournal(const std::vector<IconExplorerJournalItem>& items, const IconExplorerJournalInfo& info)
{
    std::string text(kJournalHeader);
    if (!info.operation.empty())
        AppendRecord(text, "operation", {}, {&info.operation});
    if (!info.createdFolder.empty())
        AppendRecord(text, "folder", {info.createdDevice, info.createdInode}, {&info.createdFolder});
    if (!info.stagingFolder.empty())
        AppendRecord(text, "staging", {}, {&info.stagingFolder});
    if (!info.twinFolder.empty())
        AppendRecord(text, "twin", {}, {&info.homeFolder, &info.twinFolder});
    for (const IconExplorerJournalItem& item : items) {
        if (!item.backupName.empty() && !item.originalDigest.empty())
            AppendRecord(text, "swap", {item.device, item.inode},
                         {&item.originalName, &item.temporaryName, &item.backupName, &item.stagedDigest,
                          &item.originalDigest});
        else if (!item.backupName.empty())
            AppendRecord(text, "swap", {item.device, item.inode},
                         {&item.originalName, &item.temporaryName, &item.backupName, &item.stagedDigest});
        else if (item.stagedCopy && !item.destinationFolder.empty())
            AppendRecord(text, "copyto", {}, {&item.temporaryName, &item.destinationFolder, &item.destinationName});
        else if (item.stagedCopy)
            AppendRecord(text, "copy", {}, {&item.temporaryName, &item.destinationName});
        else if (item.movedSource)
            AppendRecord(text, "source", {item.device, item.inode},
                         {&item.originalName, &item.temporaryName, &item.destinationFolder, &item.destinationName});
        else if (!item.destinationFolder.empty())
            AppendRecord(text, "move", {item.device, item.inode},
                         {&item.originalName, &item.destinationFolder, &item.destinationName});
        else
            AppendRecord(text, "item", {item.device, item.inode},
                         {&item.originalName, &item.temporaryName, &item.destinationName});
    }
    text += "end\n";
    return text;
}

bool DecodeExplorerJournal(const std::string& text, std::vector<IconExplorerJournalItem>& items)
{
    IconExplorerJournalInfo info;
    return DecodeExplorerJournal(text, items, info);
}

bool DecodeExplorerJournal(const std::string& text, std::vector<IconExplorerJournalItem>& items,
                           IconExplorerJournalInfo& info)
{
    items.clear();
    info = {};
    std::string_view rest(text);
    if (!ReadLiteral(rest, kJournalHeader))
        return false;
    if (ReadLiteral(rest, "operation ")) {
        if (!ReadField(rest, info.operation) || !ReadLiteral(rest, "\n") ||
            info.operation.find('\n') != std::string::npos)
            return false;
    }
    if (ReadLiteral(rest, "folder ")) {
        if (!ReadNumber(rest, info.createdDevice) || !ReadLiteral(rest, " ") || !ReadNumber(rest, info.createdInode) ||
            !ReadLiteral(rest, " ") || !ReadField(rest, info.createdFolder) || !ReadLiteral(rest, "\n") ||
            !IsAbsoluteFolderText(info.createdFolder))
            return false;
    }
    if (ReadLiteral(rest, "staging ")) {
        if (!ReadField(rest, info.stagingFolder) || !ReadLiteral(rest, "\n") || !IsPlainName(info.stagingFolder, false))
            return false;
    }
    if (ReadLiteral(rest, "twin ")) {
        if (!ReadField(rest, info.homeFolder) || !ReadLiteral(rest, " ") || !ReadField(rest, info.twinFolder) ||
            !ReadLiteral(rest, "\n") || !IsAbsoluteFolderText(info.homeFolder) || !IsAbsoluteFolderText(info.twinFolder))
            return false;
    }
    while (!ReadLiteral(rest, "end\n")) {
        IconExplorerJournalItem item;
        if (ReadLiteral(rest, "swap ")) {
            if (!ReadNumber(rest, item.device) || !ReadLiteral(rest, " ") || !ReadNumber(rest, item.inode) ||
                !ReadLiteral(rest, " ") || !ReadField(rest, item.originalName) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.temporaryName) || !ReadLiteral(rest, " ") || !ReadField(rest, item.backupName) ||
                !ReadLiteral(rest, " ") || !ReadField(rest, item.stagedDigest))
                return false;
            // The old bytes' digest came later: a journal without it is read
            // as it was written.
            if (ReadLiteral(rest, " ") && (!ReadField(rest, item.originalDigest) || !IsDigestText(item.originalDigest)))
                return false;
            if (!ReadLiteral(rest, "\n"))
                return false;
            if (!IsPlainName(item.originalName, false) || !IsPlainName(item.temporaryName, false) ||
                !IsPlainName(item.backupName, false) || !IsDigestText(item.stagedDigest) ||
                item.temporaryName == item.originalName || item.backupName == item.originalName ||
                item.backupName == item.temporaryName)
                return false;
            items.push_back(std::move(item));
            continue;
        }
        if (ReadLiteral(rest, "copyto ")) {
            item.stagedCopy = true;
            if (!ReadField(rest, item.temporaryName) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.destinationFolder) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.destinationName) || !ReadLiteral(rest, "\n") ||
                !IsPlainName(item.temporaryName, false) || !IsAbsoluteFolderText(item.destinationFolder) ||
                !IsPlainName(item.destinationName, false))
                return false;
            items.push_back(std::move(item));
            continue;
        }
        if (ReadLiteral(rest, "source ")) {
            item.movedSource = true;
            if (!ReadNumber(rest, item.device) || !ReadLiteral(rest, " ") || !ReadNumber(rest, item.inode) ||
                !ReadLiteral(rest, " ") || !ReadField(rest, item.originalName) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.temporaryName) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.destinationFolder) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.destinationName) || !ReadLiteral(rest, "\n"))
                return false;
            if (!IsPlainName(item.originalName, false) || !IsPlainName(item.temporaryName, false) ||
                !IsAbsoluteFolderText(item.destinationFolder) || !IsPlainName(item.destinationName, false))
                return false;
            items.push_back(std::move(item));
            continue;
        }
        if (ReadLiteral(rest, "copy ")) {
            item.stagedCopy = true;
            if (!ReadField(rest, item.temporaryName) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.destinationName) || !ReadLiteral(rest, "\n") ||
                !IsPlainName(item.temporaryName, false) || !IsPlainName(item.destinationName, false))
                return false;
            items.push_back(std::move(item));
            continue;
        }
        if (ReadLiteral(rest, "move ")) {
            if (!ReadNumber(rest, item.device) || !ReadLiteral(rest, " ") || !ReadNumber(rest, item.inode) ||
                !ReadLiteral(rest, " ") || !ReadField(rest, item.originalName) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.destinationFolder) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.destinationName) || !ReadLiteral(rest, "\n"))
                return false;
            if (!IsPlainName(item.originalName, false) || !IsAbsoluteFolderText(item.destinationFolder) ||
                !IsPlainName(item.destinationName, false))
                return false;
            items.push_back(std::move(item));
            continue;
        }
        if (!ReadLiteral(rest, "item ") || !ReadNumber(rest, item.device) || !ReadLiteral(rest, " ") ||
            !ReadNumber(rest, item.inode) || !ReadLiteral(rest, " ") || !ReadField(rest, item.originalName) ||
            !ReadLiteral(rest, " ") || !ReadField(rest, item.temporaryName) || !ReadLiteral(rest, " ") ||
            !ReadField(rest, item.destinationName) || !ReadLiteral(rest, "\n"))
            return false;
        if (!IsPlainName(item.originalName, false) || !IsPlainName(item.temporaryName, false) ||
            !IsPlainName(item.destinationName, true))
            return false;
        items.push_back(std::move(item));
    }
    return rest.empty();
}

std::error_code IconExplorerOperationJournal::WriteInto(const std::string& folder, const std::string& text,
                                                        bool replacing) const
{
    swplatform::ScopedFileHandle held;
    if (std::error_code opened = swplatform::OpenFolderPathWithoutLinks(folder, held))
        return opened;
    const std::string name = replacing ? m_name + std::string(kNextSuffix) : m_name;
    if (replacing)
        (void)swplatform::RemoveFileIn(held, name);  // a text of an earlier Replace that failed
    swplatform::ScopedFileHandle file;
    if (std::error_code created = swplatform::CreateExclusiveIn(held, name, 0600, file))
        return created;
    std::error_code failure = WriteFlushAndClose(file, text);
    if (!failure && replacing)
        failure = swplatform::RenameReplacingIn(held, name, m_name);
    if (!failure)
        failure = swplatform::SyncFolder(held);
    if (failure)
        (void)swplatform::RemoveFileIn(held, name);
    return failure;
}

namespace {

constexpr std::string_view kRecordHeader = "shapewright-explorer-operation 1\n";
constexpr std::string_view kRecordPrefix = "operation-";
constexpr std::string_view kRecordSuffix = ".run";
constexpr std::size_t kMaxRecordBytes = 64u << 10;

std::atomic<std::uint64_t> g_recordCounter{0};
std::mutex g_recordsMutex;
std::string g_recordsFolder;
// The records of this process's journals still under way: a start's
// recovery takes a record of its own process (a number used again since a
// reboot) as left over, but never one of these.
std::set<std::string> g_liveRecords;
// The names of this process's journals whose operation is still under way
// (each name carries the process and a counter of its own): a recovery in
// this process, run while such an operation waits on a progress window's
// events, leaves them alone.
std::set<std::string> g_liveJournals;

void SetJournalLive(const std::string& name, bool live)
{
    const std::lock_guard<std::mutex> lock(g_recordsMutex);
    if (live)
        g_liveJournals.insert(name);
    else
        g_liveJournals.erase(name);
}

bool JournalIsLive(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(g_recordsMutex);
    return g_liveJournals.count(name) != 0;
}

std::string RecordsFolder()
{
    const std::lock_guard<std::mutex> lock(g_recordsMutex);
    return g_recordsFolder;
}

// The pid of a record name "operation-<pid>-<n>.run", or 0.
std::uint64_t RecordOwner(const std::string& name)
{
    std::string_view rest(name);
    if (!ReadLiteral(rest, kRecordPrefix) || rest.size() <= kRecordSuffix.size() ||
        rest.substr(rest.size() - kRecordSuffix.size()) != kRecordSuffix)
        return 0;
    rest.remove_suffix(kRecordSuffix.size());
    std::uint64_t pid = 0;
    std::uint64_t n = 0;
    if (!ReadNumber(rest, pid) || !ReadLiteral(rest, "-") || !ReadNumber(rest, n) || !rest.empty())
        return 0;
    return pid;
}

// The operation's name comes last, so that a record written before it was
// kept still reads (without a name).
std::string EncodeRecord(const std::string& journal, const std::string& folder, const std::string& twin,
                         const std::string& operation)
{
    std::string text(kRecordHeader);
    AppendField(text, journal);
    text += ' ';
    AppendField(text, folder);
    text += ' ';
    AppendField(text, twin);
    if (!operation.empty()) {
        text += ' ';
        AppendField(text, operation);
    }
    text += "\nend\n";
    return text;
}

bool DecodeRecord(const std::string& text, std::string& journal, std::string& folder, std::string& twin,
                  std::string& operation)
{
    std::string_view rest(text);
    operation.clear();
    if (!ReadLiteral(rest, kRecordHeader) || !ReadField(rest, journal) || !ReadLiteral(rest, " ") ||
        !ReadField(rest, folder) || !ReadLiteral(rest, " ") || !ReadField(rest, twin))
        return false;
    if (ReadLiteral(rest, " ") && (!ReadField(rest, operation) || operation.empty()))
        return false;
    return ReadLiteral(rest, "\nend\n") && rest.empty() && JournalOwner(journal) != 0 && IsAbsoluteFolderText(folder) &&
           (twin.empty() || IsAbsoluteFolderText(twin));
}

// Writes the record of a journal about to be written; its name, or empty
// when this process keeps no records or it could not be written (the
// operation goes on: the opening of its folders still finds the journal).
std::string WriteRecord(const std::string& journal, const std::string& folder, const std::string& twin,
                        const std::string& operation)
{
    const std::string records = RecordsFolder();
    if (records.empty())
        return {};
    std::error_code error;
    std::filesystem::create_directories(records, error);
    swplatform::ScopedFileHandle held;
    if (swplatform::OpenFolderPathWithoutLinks(records, held))
        return {};
    const std::string name = std::string(kRecordPrefix) + std::to_string(swplatform::CurrentProcessId()) + "-" +
                             std::to_string(g_recordCounter.fetch_add(1, std::memory_order_relaxed) + 1) +
                             std::string(kRecordSuffix);
    const std::string text = EncodeRecord(journal, folder, twin, operation);
    swplatform::ScopedFileHandle file;
    if (swplatform::CreateExclusiveIn(held, name, 0600, file))
        return {};
    std::error_code failure = WriteFlushAndClose(file, text);
    if (!failure)
        failure = swplatform::SyncFolder(held);
    if (failure) {
        (void)swplatform::RemoveFileIn(held, name);
        return {};
    }
    const std::lock_guard<std::mutex> lock(g_recordsMutex);
    g_liveRecords.insert(records + "/" + name);
    return records + "/" + name;
}

// This process no longer works under the record; `remove` takes it away too.
void ReleaseRecord(std::string& record, bool remove)
{
    if (record.empty())
        return;
    if (remove)
        (void)swplatform::RemoveFile(record);
    const std::lock_guard<std::mutex> lock(g_recordsMutex);
    g_liveRecords.erase(record);
    record.clear();
}

bool RecordIsLive(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(g_recordsMutex);
    return g_liveRecords.count(path) != 0;
}

// A journal replayed through the opening of its folder (which may have moved
// since) ends its record too, or the record would wait for a folder that is
// gone for good.
void ForgetRecordsOf(const std::string& journal)
{
    const std::string records = RecordsFolder();
    swplatform::ScopedFileHandle held;
    if (records.empty() || swplatform::OpenFolderPathWithoutLinks(records, held))
        return;
    std::vector<std::string> names;
    std::error_code listError;
    for (std::filesystem::directory_iterator it(records, listError), end; !listError && it != end;
         it.increment(listError)) {
        const std::string name = it->path().filename().string();
        if (RecordOwner(name) != 0 && !RecordIsLive(records + "/" + name))
            names.push_back(name);
    }
    bool removed = false;
    for (const std::string& name : names) {
        std::string text;
        std::string named;
        std::string folder;
        std::string twin;
        std::string operation;
        if (ReadWholeFile(held, name, text) && text.size() <= kMaxRecordBytes &&
            DecodeRecord(text, named, folder, twin, operation) && named == journal)
            removed = !swplatform::RemoveFileIn(held, name) || removed;
    }
    if (removed)
        (void)swplatform::SyncFolder(held);
}

// The journal is still in the folder (a link is never followed to it).
bool JournalIn(const std::string& folder, const std::string& journal)
{
    swplatform::ScopedFileHandle held;
    swplatform::FileIdentity identity;
    return !folder.empty() && !swplatform::OpenFolderPathWithoutLinks(folder, held) &&
           !swplatform::QueryIdentityIn(held, journal, identity);
}

}  // namespace

void SetExplorerOperationRecordsFolder(const std::string& folder)
{
    const std::lock_guard<std::mutex> lock(g_recordsMutex);
    g_recordsFolder = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

std::string ExplorerOperationRecordsFolder()
{
    return RecordsFolder();
}

IconExplorerOperationJournal::~IconExplorerOperationJournal()
{
    if (m_active)
        SetJournalLive(m_name, false);
    // A journal left active stays on disk with its record, for the recovery.
    ReleaseRecord(m_record, false);
}

std::error_code IconExplorerOperationJournal::Begin(const std::string& folder,
                                                    const std::vector<IconExplorerJournalItem>& items,
                                                    const IconExplorerJournalInfo& given)
{
    m_name = JournalPrefix() + std::to_string(swplatform::CurrentProcessId()) + "-" + std::string(kJournalInfix) +
             std::to_string(g_journalCounter.fetch_add(1, std::memory_order_relaxed) + 1);
    IconExplorerJournalInfo info = given;
    if (!info.twinFolder.empty())
        info.homeFolder = folder;
    const std::string text = EncodeExplorerJournal(items, info);
    // The record comes before the journal: a kill between the two leaves a
    // record that names no journal, which the next start only removes.
    ReleaseRecord(m_record, false);
    m_record = WriteRecord(m_name, folder, info.twinFolder, info.operation);
    if (std::error_code failure = WriteInto(folder, text, false)) {
        ReleaseRecord(m_record, true);
        return failure;
    }
    // The twin is written once the journal is whole at home: a twin cut
    // short by a kill is only litter that its recovery removes.
    if (!info.twinFolder.empty()) {
        if (std::error_code failure = WriteInto(info.twinFolder, text, false)) {
            swplatform::ScopedFileHandle held;
            if (!swplatform::OpenFolderPathWithoutLinks(folder, held) && !swplatform::RemoveFileIn(held, m_name))
                (void)swplatform::SyncFolder(held);
            ReleaseRecord(m_record, !JournalIn(folder, m_name));
            return failure;
        }
    }
    m_folder = folder;
    m_twin = info.twinFolder;
    m_path = (folder.back() == '/' ? folder : folder + "/") + m_name;
    m_active = true;
    SetJournalLive(m_name, true);
    m_marked = false;
    return {};
}

std::error_code IconExplorerOperationJournal::Replace(const std::vector<IconExplorerJournalItem>& items,
                                                      const IconExplorerJournalInfo& given)
{
    if (!m_active)
        return JournalErrno(EINVAL);
    IconExplorerJournalInfo info = given;
    info.twinFolder = m_twin;
    info.homeFolder = m_twin.empty() ? std::string() : m_folder;
    const std::string text = EncodeExplorerJournal(items, info);
    if (std::error_code failure = WriteInto(m_folder, text, true))
        return failure;
    if (!m_twin.empty())
        return WriteInto(m_twin, text, true);
    return {};
}

std::error_code IconExplorerOperationJournal::MarkCommit()
{
    if (!m_active)
        return {};
    // A mark in either folder decides for both: the recovery of either
    // looks for it in both.
    for (const std::string* folder : {&m_folder, &m_twin}) {
        if (folder->empty())
            continue;
        swplatform::ScopedFileHandle held;
        if (std::error_code opened = swplatform::OpenFolderPathWithoutLinks(*folder, held))
            return opened;
        swplatform::ScopedFileHandle file;
        if (std::error_code created =
                swplatform::CreateExclusiveIn(held, m_name + std::string(kCommitSuffix), 0600, file))
            return created;
        std::error_code failure = swplatform::FlushToDisk(file);
        if (std::error_code closed = file.Close(); !failure)
            failure = closed;
        if (!failure)
            failure = swplatform::SyncFolder(held);
        if (failure) {
            (void)swplatform::RemoveFileIn(held, m_name + std::string(kCommitSuffix));
            return failure;
        }
        m_marked = true;
    }
    return {};
}

void IconExplorerOperationJournal::Finish()
{
    if (!m_active)
        return;
    m_active = false;
    SetJournalLive(m_name, false);
    bool cleared = true;
    for (const std::string* folder : {&m_twin, &m_folder}) {
        if (folder->empty())
            continue;
        swplatform::ScopedFileHandle held;
        if (swplatform::OpenFolderPathWithoutLinks(*folder, held)) {
            cleared = false;
            continue;
        }
        // The journal goes first: a commit mark without its journal is only
        // litter, a journal without its mark would undo a finished operation.
        if (!swplatform::RemoveFileIn(held, m_name)) {
            if (m_marked)
                (void)swplatform::RemoveFileIn(held, m_name + std::string(kCommitSuffix));
            (void)swplatform::SyncFolder(held);
        } else if (JournalIn(*folder, m_name)) {
            cleared = false;
        }
    }
    // The record goes once no journal is left for it to point to.
    ReleaseRecord(m_record, cleared);
}

void IconExplorerOperationJournal::Keep()
{
    if (!m_active)
        return;
    m_active = false;
    SetJournalLive(m_name, false);
    ReleaseRecord(m_record, false);
    if (!m_marked)
        return;
    for (const std::string* folder : {&m_folder, &m_twin}) {
        swplatform::ScopedFileHandle held;
        if (!folder->empty() && !swplatform::OpenFolderPathWithoutLinks(*folder, held) &&
            !swplatform::RemoveFileIn(held, m_name + std::string(kCommitSuffix)))
            (void)swplatform::SyncFolder(held);
    }
}

namespace {

std::string ErrorText(std::error_code error)
{
    return error ? error.message() : std::string("unknown error");
}

// The SHA-256 of a regular file in the folder (a link is not followed);
// empty when it is not there or cannot be read whole.
std::string DigestIn(const swplatform::ScopedFileHandle& folder, const std::string& name)
{
    std::string bytes;
    if (name.empty() || !ReadWholeFile(folder, name, bytes))
        return {};
    return Sha256Hex(bytes);
}

// A name the recovery gives the old bytes of an icon changed by someone:
// "<stem> (before batch)<extension>" or a numbered one of the same kind.
bool IsBeforeBatchName(const std::string& given, const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return given.rfind(stem + " (before batch", 0) == 0;
}

// How one file of a rewrite in place was found. The swap gives the old file
// its second name before the new one takes its name in one rename, so the
// name is never empty while the batch runs: a name with nothing under it
// was emptied by someone else.
enum class SwapFound {
    Old,      // its old file in place, holding the old bytes
    New,      // the batch's new bytes in place
    Changed,  // something else: changed, replaced or removed by someone else
};

SwapFound FindSwap(const swplatform::ScopedFileHandle& held, const IconExplorerJournalItem& item)
{
    const std::string& name = item.originalName;
    const std::string digest = DigestIn(held, name);
    if (!digest.empty() && digest == item.stagedDigest)
        return SwapFound::New;
    if (IsItem(held, name, item) && (item.originalDigest.empty() || digest == item.originalDigest))
        return SwapFound::Old;
    return SwapFound::Changed;
}

// Files rewritten in place. A file someone changed since (its name holds
// neither its old file nor the batch's bytes) keeps that change whatever
// happens to the others: its old file, when the batch still had it under
// the second name, takes a visible name beside it, and the report says
// which. Every other file ends the same way: finished when the commit was
// marked and each of them can be (its new bytes in place or staged beside
// its untouched old file), else put back from its second name. The staged
// files and second names of the run go. Returns whether the files were
// finished.
bool ReplaySwaps(const swplatform::ScopedFileHandle& held, const std::vector<IconExplorerJournalItem>& items,
                 bool committing, IconExplorerRecoveryResult& result, IconExplorerRecoveryReport& report,
                 const std::function<void(const std::string&, const std::string&, std::error_code)>& problem)
{
    auto holdsNew = [&](const std::string& name, const IconExplorerJournalItem& item) {
        return DigestIn(held, name) == item.stagedDigest;
    };
    // The folder's visible files, listed on first need: where an icon
    // someone renamed went, or where an earlier pass of the recovery (cut
    // short itself) put the old bytes, found by identity and by digest.
    std::vector<std::pair<std::string, swplatform::FileIdentity>> visible;
    std::map<std::string, std::string> digests;
    bool listed = false;
    auto list = [&] {
        if (listed)
            return;
        listed = true;
        std::error_code listError;
        for (std::filesystem::directory_iterator it(report.folder, listError), end; !listError && it != end;
             it.increment(listError)) {
            const std::string entry = it->path().filename().string();
            swplatform::FileIdentity identity;
            if (!entry.empty() && entry.front() != '.' && !swplatform::QueryIdentityIn(held, entry, identity) &&
                identity.regular)
                visible.push_back({entry, identity});
        }
    };
    auto digestOf = [&](const std::string& entry) -> const std::string& {
        auto known = digests.find(entry);
        if (known == digests.end())
            known = digests.emplace(entry, DigestIn(held, entry)).first;
        return known->second;
    };
    // A visible name other than the icon's own holding its old file with
    // its old bytes.
    auto findOld = [&](const IconExplorerJournalItem& item) {
        list();
        for (const auto& [entry, identity] : visible)
            if (entry != item.originalName && identity.device == item.device && identity.inode == item.inode &&
                (item.originalDigest.empty() || digestOf(entry) == item.originalDigest))
                return entry;
        return std::string();
    };
    // A visible name other than the icon's own holding the batch's bytes.
    auto findNew = [&](const IconExplorerJournalItem& item) {
        list();
        for (const auto& [entry, identity] : visible)
            if (entry != item.originalName && digestOf(entry) == item.stagedDigest)
                return entry;
        return std::string();
    };
    // What a batch's swap leaves under the staged name when it is killed
    // between its steps: a second name of the old file (the swap took it and
    // had yet to drop that name), or, once the swaps have begun, a file
    // someone wrote an instant before the swap took it and had yet to give
    // back. The first goes back to being the second name alone; the second
    // goes back under its name (the batch's file leaving it) or, when its
    // name holds something else by now, beside it. Each file is then found
    // as a swap that was made or one that was not.
    for (const IconExplorerJournalItem& item : items) {
        if (item.backupName.empty())
            continue;
        const std::string& name = item.originalName;
        if (IsItem(held, item.temporaryName, item)) {
            Observe("step");
            const std::error_code moved =
                IsItem(held, item.backupName, item)
                    ? swplatform::RemoveFileIn(held, item.temporaryName)
                    : swplatform::RenameNoReplaceBetween(held, item.temporaryName, held, item.backupName);
            if (moved)
                problem(name,
                        "its content from before the batch stays under " + item.temporaryName + " (" +
                            ErrorText(moved) + ")",
                        moved);
            continue;
        }
        if (!committing || swplatform::QueryStatusIn(held, item.temporaryName).type != swplatform::PathType::Regular ||
            holdsNew(item.temporaryName, item))
            continue;
        Observe("step");
        std::error_code moved;
        if (holdsNew(name, item)) {
            moved = swplatform::ExchangeNamesIn(held, item.temporaryName, name);
        } else {
            const std::string kept =
                swplatform::MoveToFreeVisibleName(held, item.temporaryName, held, name, "kept", moved);
            if (!kept.empty())
                report.kept.push_back(
                    {name, "written to while the batch was cut short; what was written is in " + kept});
        }
        if (moved)
            problem(name,
                    "what was written to it while the batch was cut short stays under " + item.temporaryName + " (" +
                        ErrorText(moved) + ")",
                    moved);
    }
    // A file someone changed while the recovery ran, found as its own step
    // came: what they left stays under its name (or beside it, `keptAs`),
    // the old file under the second name takes a visible name of its own
    // unless it is the very file under the name, and the batch's staged
    // copy goes.
    auto keepTheirs = [&](const IconExplorerJournalItem& item, const std::string& when, const std::string& keptAs) {
        const std::string& name = item.originalName;
        std::string oldAt;
        std::error_code error;
        if (IsItem(held, item.backupName, item)) {
            Observe("step");
            if (IsItem(held, name, item))
                error = swplatform::RemoveFileIn(held, item.backupName);
            else
                oldAt = swplatform::MoveToFreeVisibleName(held, item.backupName, held, name, "before batch", error);
        } else if (holdsNew(item.backupName, item)) {
            Observe("step");
            error = swplatform::RemoveFileIn(held, item.backupName);
        }
        if (error)
            problem(name,
                    "its content from before the batch stays under " + item.backupName + " (" + ErrorText(error) + ")",
                    error);
        if (holdsNew(item.temporaryName, item)) {
            Observe("step");
            if (std::error_code removed = swplatform::RemoveFileIn(held, item.temporaryName))
                problem(name, "its staged copy " + item.temporaryName + " stays (" + ErrorText(removed) + ")", removed);
        }
        std::string reason = when + (keptAs.empty() ? std::string(", kept as it is") : ", kept as " + keptAs);
        if (!oldAt.empty())
            reason += "; its content from before the batch is in " + oldAt;
        report.kept.push_back({name, reason});
    };
    auto oldIn = [&](const std::string& name, const IconExplorerJournalItem& item) {
        return IsItem(held, name, item) && (item.originalDigest.empty() || DigestIn(held, name) == item.originalDigest);
    };

    std::vector<SwapFound> found;
    found.reserve(items.size());
    bool finishing = committing;
    for (const IconExplorerJournalItem& item : items) {
        found.push_back(item.backupName.empty() ? SwapFound::Changed : FindSwap(held, item));
        if (finishing && found.back() == SwapFound::Old)
            finishing = holdsNew(item.temporaryName, item);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const IconExplorerJournalItem& item = items[i];
        if (item.backupName.empty())
            continue;
        const std::string& name = item.originalName;
        const std::size_t finishedBefore = report.finished.size();
        const std::size_t restoredBefore = report.restored.size();
        if (found[i] == SwapFound::Changed) {
            // The second name is the old file: a visible name of its own
            // keeps it unless the change was made in that very file.
            std::string keptAs;
            // The old file renamed by someone, still whole under its new
            // name: the second name is only a spare one.
            std::string renamedOld;
            if (IsItem(held, item.backupName, item)) {
                std::error_code error;
                if (!IsItem(held, name, item))
                    renamedOld = findOld(item);
                Observe("step");
                if (IsItem(held, name, item) || !renamedOld.empty()) {
                    error = swplatform::RemoveFileIn(held, item.backupName);
                } else {
                    keptAs =
                        swplatform::MoveToFreeVisibleName(held, item.backupName, held, name, "before batch", error);
                }
                if (error) {
                    problem(name, "it was changed after the batch stopped; its content from before the batch stays "
                                  "under " + item.backupName + " (" + ErrorText(error) + ")",
                            error);
                    continue;
                }
            }
            const bool present = swplatform::QueryStatusIn(held, name).type != swplatform::PathType::NotFound;
            // Where each of its contents is now: the old bytes under the
            // name just given, or under one found by identity and digest;
            // the new bytes, for a name emptied, under the name they went to.
            const std::string oldAt = !keptAs.empty() ? keptAs : !renamedOld.empty() ? renamedOld : findOld(item);
            const std::string newAt = present ? std::string() : findNew(item);
            std::string reason;
            bool oldTold = false;
            if (present) {
                reason = "changed after the batch stopped, kept as it is";
            } else if (!newAt.empty()) {
                reason = "renamed to " + newAt + " after the batch stopped, with the batch's new content";
            } else if (!oldAt.empty() && keptAs.empty() && !IsBeforeBatchName(oldAt, name)) {
                reason = "renamed to " + oldAt + " after the batch stopped, with its content from before the batch";
                oldTold = true;
            } else {
                reason = "removed after the batch stopped, not made again";
            }
            if (!oldTold)
                reason += oldAt.empty() ? std::string("; no copy of its content from before the batch was left")
                                        : "; its content from before the batch is in " + oldAt;
            report.kept.push_back({name, reason});
        } else if (finishing) {
            if (found[i] == SwapFound::Old) {
                // The staged file takes the name only while the name holds
                // the old file with its old bytes, proved by what the swap
                // takes.
                Observe("step");
                const ProvenReplaceResult swap = ReplaceProvenFileIn(
                    held, item.temporaryName, name, ExpectedFile{item.device, item.inode, item.originalDigest});
                if (swap.outcome == ProvenReplaceOutcome::Failed) {
                    problem(name,
                            "it keeps its content from before the batch; the new content stays under " +
                                item.temporaryName + " (" + ErrorText(swap.error) + ")",
                            swap.error);
                    continue;
                }
                if (swap.outcome != ProvenReplaceOutcome::Replaced) {
                    keepTheirs(item,
                               swap.outcome == ProvenReplaceOutcome::TargetMissing
                                   ? "removed while the batch was being finished, not made again"
                                   : "changed while the batch was being finished",
                               swap.keptAs);
                    continue;
                }
                // The staged name holds the old file now, proved to be it.
                Observe("step");
                if (std::error_code removed = swplatform::RemoveFileIn(held, item.temporaryName))
                    problem(name,
                            "its content from before the batch stays under " + item.temporaryName + " (" +
                                ErrorText(removed) + ")",
                            removed);
                ++result.filesFinished;
            } else if (!holdsNew(name, item)) {
                keepTheirs(item, "changed while the batch was being finished", {});
                continue;
            }
            report.finished.push_back(name);
        } else if (found[i] != SwapFound::Old) {
            if (!IsItem(held, item.backupName, item)) {
                problem(name, "neither it nor " + item.backupName + " holds its content from before the batch", {});
                continue;
            }
            swplatform::FileIdentity present;
            if (std::error_code looked = swplatform::QueryIdentityIn(held, name, present)) {
                keepTheirs(item, "removed while the batch was being put back, not made again", {});
                continue;
            }
            // The old file takes the name back only while the name holds the
            // batch's bytes, proved by what the swap takes.
            Observe("step");
            const ProvenReplaceResult swap = ReplaceProvenFileIn(
                held, item.backupName, name, ExpectedFile{present.device, present.inode, item.stagedDigest});
            if (swap.outcome == ProvenReplaceOutcome::Failed) {
                problem(name,
                        "its content from before the batch stays under " + item.backupName + " (" +
                            ErrorText(swap.error) + ")",
                        swap.error);
                continue;
            }
            if (swap.outcome != ProvenReplaceOutcome::Replaced) {
                keepTheirs(item,
                           swap.outcome == ProvenReplaceOutcome::TargetMissing
                               ? "removed while the batch was being put back, not made again"
                               : "changed while the batch was being put back",
                           swap.keptAs);
                continue;
            }
            // The second name holds the batch's file now, proved to be it.
            Observe("step");
            if (std::error_code removed = swplatform::RemoveFileIn(held, item.backupName))
                problem(name,
                        "the batch's new content stays under " + item.backupName + " (" + ErrorText(removed) + ")",
                        removed);
            ++result.filesRestored;
            report.restored.push_back(name);
        } else if (!oldIn(name, item)) {
            keepTheirs(item, "changed while the batch was being put back", {});
            continue;
        } else {
            report.restored.push_back(name);
        }
        // What is left of the run beside the file: the second name of its
        // old file (once the name holds what the recovery leaves there: the
        // new file when finishing, the old one when putting back, or a
        // change of someone else's) and the staged new bytes.
        const bool oldInPlace = IsItem(held, name, item);
        if (found[i] != SwapFound::Changed && IsItem(held, item.backupName, item) && oldInPlace != finishing) {
            Observe("step");
            // The old file no longer under its name goes only while it holds
            // the bytes the batch was made from: anything else was written
            // into it while it was hidden, and is given a visible name.
            std::error_code removed;
            if (oldInPlace || oldIn(item.backupName, item)) {
                removed = swplatform::RemoveFileIn(held, item.backupName);
            } else {
                const std::string kept =
                    swplatform::MoveToFreeVisibleName(held, item.backupName, held, name, "kept", removed);
                if (!kept.empty())
                    report.kept.push_back({name, "its file from before the batch was written to while the batch "
                                                 "was cut short; what it holds is in " +
                                                     kept});
            }
            if (removed)
                problem(name, "its second name " + item.backupName + " stays (" + ErrorText(removed) + ")", removed);
        } else if (found[i] != SwapFound::Changed && !IsItem(held, item.backupName, item) &&
                   holdsNew(item.backupName, item)) {
            // A putting back cut short between its swap and the removal of
            // what the swap took left the batch's own file under the second
            // name.
            Observe("step");
            if (std::error_code removed = swplatform::RemoveFileIn(held, item.backupName))
                problem(name, "its second name " + item.backupName + " stays (" + ErrorText(removed) + ")", removed);
        }
        // Putting back, or beside a change of someone else's, whatever lies
        // under the staged name goes: the run may have died while writing
        // it, and a staged file never holds anything but what the batch
        // made.
        const bool staged = finishing && found[i] != SwapFound::Changed
                                ? holdsNew(item.temporaryName, item)
                                : swplatform::QueryStatusIn(held, item.temporaryName).type ==
                                      swplatform::PathType::Regular;
        if (staged) {
            Observe("step");
            if (std::error_code removed = swplatform::RemoveFileIn(held, item.temporaryName))
                problem(name, "its staged copy " + item.temporaryName + " stays (" + ErrorText(removed) + ")",
                        removed);
            else if (!finishing || found[i] == SwapFound::Changed)
                ++result.stagedCopiesRemoved;
        }
        // The file is told as holding what the recovery left only while it
        // still does once the recovery is done with it: a write made
        // meanwhile is the person's, and is told as theirs.
        const bool toldFinished = report.finished.size() > finishedBefore;
        const bool toldRestored = report.restored.size() > restoredBefore;
        if ((toldFinished && !holdsNew(name, item)) || (toldRestored && !oldIn(name, item))) {
            (toldFinished ? report.finished : report.restored).pop_back();
            const bool present = swplatform::QueryStatusIn(held, name).type != swplatform::PathType::NotFound;
            report.kept.push_back(
                {name, present ? "changed while the batch was being " +
                                     std::string(toldFinished ? "finished" : "put back") + ", kept as it is"
                               : "removed while the batch was being " +
                                     std::string(toldFinished ? "finished" : "put back") + ", not made again"});
        }
    }
    return finishing;
}

// Whether a file of a rewrite in place is still under a name of the run.
bool SwapPending(const swplatform::ScopedFileHandle& held, const IconExplorerJournalItem& item)
{
    return IsItem(held, item.backupName, item) ||
           swplatform::QueryStatusIn(held, item.temporaryName).type == swplatform::PathType::Regular;
}

// Replays one journal whose text was read whole into the report.
// `held` is the folder the records name; `foundIn` the one the journal was
// found in (the same, or its twin), `twin` the other copy's folder if any.
void ReplayJournal(const swplatform::ScopedFileHandle& held, const swplatform::ScopedFileHandle& foundIn,
                   const swplatform::ScopedFileHandle* twin, const std::string& journal,
                   const std::vector<IconExplorerJournalItem>& items, const IconExplorerJournalInfo& info,
                   bool committing, IconExplorerRecoveryResult& result, IconExplorerRecoveryReport& report)
{
    // A step that failed also gives the result its error; a file that is
    // simply not where the journal says is told, with nothing done to it.
    auto problem = [&](const std::string& name, const std::string& reason, std::error_code error) {
        report.problems.push_back({name, reason});
        if (error && !result.error)
            result.error = error;
    };
    // The other folders that moves went to, each held once.
    std::map<std::string, std::unique_ptr<swplatform::ScopedFileHandle>> others;
    auto other = [&](const std::string& path) -> const swplatform::ScopedFileHandle* {
        auto found = others.find(path);
        if (found == others.end()) {
            auto handle = std::make_unique<swplatform::ScopedFileHandle>();
            if (swplatform::OpenFolderPathWithoutLinks(path, *handle))
                handle.reset();
            found = others.emplace(path, std::move(handle)).first;
        }
        return found->second.get();
    };
    const std::string ownTemporary = JournalPrefix() + std::to_string(JournalOwner(journal)) + "-";
    // The folder a staged copy's names are in.
    auto copyFolder = [&](const IconExplorerJournalItem& item) -> const swplatform::ScopedFileHandle* {
        return item.destinationFolder.empty() ? &held : other(item.destinationFolder);
    };
    auto isOwnStagedCopy = [&](const IconExplorerJournalItem& item) {
        const swplatform::ScopedFileHandle* in = copyFolder(item);
        return in && item.temporaryName.rfind(ownTemporary, 0) == 0 &&
               swplatform::QueryStatusIn(*in, item.temporaryName).type == swplatform::PathType::Regular;
    };
    // Gives a file under a hidden name the name it is to have. When someone
    // took that name meanwhile, theirs stays and this file takes a free
    // visible name beside it (`Elsewhere`), which the report tells: a
    // recovery leaves no file hidden for a name it can never have.
    enum class Given { AsWanted, Elsewhere, Failed };
    auto give = [&](const swplatform::ScopedFileHandle& from, const std::string& fromName,
                    const swplatform::ScopedFileHandle& to, const std::string& wanted, const std::string& told,
                    std::error_code& error) {
        error = swplatform::RenameNoReplaceBetween(from, fromName, to, wanted);
        if (!error)
            return Given::AsWanted;
        if (error != std::errc::file_exists)
            return Given::Failed;
        const std::string given = swplatform::MoveToFreeVisibleName(from, fromName, to, wanted, "recovered", error);
        if (given.empty())
            return Given::Failed;
        report.kept.push_back({told, wanted + " was taken meanwhile and was left as it is; the file is now " + given});
        return Given::Elsewhere;
    };
    // A moved source staged for removal goes back under its name.
    auto unstageSource = [&](const IconExplorerJournalItem& item) {
        if (!IsItem(held, item.temporaryName, item))
            return true;
        std::error_code moved;
        const Given given = give(held, item.temporaryName, held, item.originalName, item.originalName, moved);
        if (given == Given::Failed) {
            problem(item.originalName, "it stays under " + item.temporaryName + " (" + ErrorText(moved) + ")", moved);
            return false;
        }
        ++result.filesRestored;
        return given == Given::AsWanted;
    };

    bool swaps = false;
    for (const IconExplorerJournalItem& item : items)
        swaps = swaps || !item.backupName.empty();
    if (swaps)
        committing = ReplaySwaps(held, items, committing, result, report, problem);
    if (swaps) {
        // A journal of rewrites in place holds nothing else.
    } else if (committing) {
        // Every file was staged and checked before the mark: the operation
        // is carried to its end.
        for (const IconExplorerJournalItem& item : items) {
            if (item.stagedCopy) {
                const swplatform::ScopedFileHandle* in = copyFolder(item);
                if (!isOwnStagedCopy(item)) {
                    if (in && swplatform::QueryStatusIn(*in, item.destinationName).type == swplatform::PathType::Regular)
                        report.finished.push_back(item.destinationName);
                    else
                        problem(item.destinationName, "the copy was found neither staged nor in place", {});
                    continue;
                }
                std::error_code moved;
                const Given given = give(*in, item.temporaryName, *in, item.destinationName, item.destinationName, moved);
                if (given == Given::Failed) {
                    problem(item.destinationName,
                            "the checked copy stays under " + item.temporaryName + " (" + ErrorText(moved) + ")", moved);
                    continue;
                }
                if (given == Given::AsWanted)
                    report.finished.push_back(item.destinationName);
                ++result.filesFinished;
                continue;
            }
            if (item.movedSource) {
                // Its copy is in place (the copies come first): the source
                // goes once it is proved to hold the copy's bytes. Without
                // its copy it stays, under its own name.
                const swplatform::ScopedFileHandle* copyIn = other(item.destinationFolder);
                const bool copied = copyIn && swplatform::QueryStatusIn(*copyIn, item.destinationName).type ==
                                                  swplatform::PathType::Regular;
                // A finished file is told once, by its copy's record.
                if (!IsItem(held, item.temporaryName, item) && !IsItem(held, item.originalName, item)) {
                    if (!copied)
                        problem(item.originalName, "it was found neither here nor in " + item.destinationFolder, {});
                    continue;
                }
                if (!copied) {
                    if (unstageSource(item))
                        report.restored.push_back(item.originalName);
                    continue;
                }
                if (IsItem(held, item.originalName, item)) {
                    if (std::error_code staged =
                            swplatform::RenameNoReplaceBetween(held, item.originalName, held, item.temporaryName)) {
                        problem(item.originalName,
                                "it and its copy in " + item.destinationFolder + " were both kept (" +
                                    ErrorText(staged) + ")",
                                staged);
                        continue;
                    }
                }
                if (!IsItem(held, item.temporaryName, item) ||
                    !SameBytesIn(held, item.temporaryName, *copyIn, item.destinationName)) {
                    if (unstageSource(item))
                        problem(item.originalName,
                                "its copy in " + item.destinationFolder + " does not hold its bytes; both were kept",
                                {});
                    continue;
                }
                if (std::error_code removed = swplatform::RemoveFileIn(held, item.temporaryName)) {
                    if (unstageSource(item))
                        problem(item.originalName,
                                "it and its copy in " + item.destinationFolder + " were both kept (" +
                                    ErrorText(removed) + ")",
                                removed);
                    continue;
                }
                continue;
            }
            if (!item.destinationFolder.empty())
                continue;  // moves are never marked
            if (item.destinationName.empty()) {
                // Deleting: what is still staged goes.
                if (IsItem(held, item.temporaryName, item)) {
                    if (std::error_code removed = swplatform::RemoveFileIn(held, item.temporaryName)) {
                        problem(item.originalName, "it stays under " + item.temporaryName + " (" +
                                                       ErrorText(removed) + ")",
                                removed);
                        continue;
                    }
                    ++result.filesFinished;
                } else if (IsItem(held, item.originalName, item)) {
                    problem(item.originalName, "it was under its old name again and was kept", {});
                    continue;
                }
                report.finished.push_back(item.originalName);
                continue;
            }
            if (IsItem(held, item.destinationName, item)) {
                report.finished.push_back(item.destinationName);
                continue;
            }
            if (IsItem(held, item.temporaryName, item)) {
                std::error_code moved;
                const Given given =
                    give(held, item.temporaryName, held, item.destinationName, item.originalName, moved);
                if (given == Given::Failed) {
                    problem(item.originalName, "it stays under " + item.temporaryName + ": " + item.destinationName +
                                                   " could not be given (" + ErrorText(moved) + ")",
                            moved);
                    continue;
                }
                if (given == Given::AsWanted)
                    report.finished.push_back(item.destinationName);
                ++result.filesFinished;
                continue;
            }
            if (IsItem(held, item.originalName, item)) {
                problem(item.originalName, "it was under its old name again and was kept", {});
                continue;
            }
            problem(item.originalName, "it was not found under its old, temporary or new name", {});
        }
    } else {
        // Staged copies of a copy that never committed go; copies already
        // under their destination names are whole (each was verified before
        // its commit) and stay. Only a regular file under a temporary name
        // of the journal's own process is taken away.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (!it->stagedCopy || !isOwnStagedCopy(*it))
                continue;
            if (std::error_code removed = swplatform::RemoveFileIn(*copyFolder(*it), it->temporaryName)) {
                problem(it->destinationName, "its unfinished copy stays under " + it->temporaryName + " (" +
                                                 ErrorText(removed) + ")",
                        removed);
            } else {
                ++result.stagedCopiesRemoved;
                report.removed.push_back(it->destinationName);
            }
        }
        // Sources of a move to another volume are never removed before the
        // commit; one staged for removal goes back.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (!it->movedSource)
                continue;
            if (!unstageSource(*it))
                continue;
            if (IsItem(held, it->originalName, *it))
                report.restored.push_back(it->originalName);
            else
                problem(it->originalName, "it was not found under its name", {});
        }
        // Files moved into another folder come back, newest first.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->stagedCopy || it->movedSource || it->destinationFolder.empty())
                continue;
            if (IsItem(held, it->originalName, *it)) {
                report.restored.push_back(it->originalName);
                continue;
            }
            const swplatform::ScopedFileHandle* target = other(it->destinationFolder);
            if (!target || !IsItem(*target, it->destinationName, *it)) {
                problem(it->originalName, "it was found neither here nor in " + it->destinationFolder, {});
                continue;
            }
            if (std::error_code moved =
                    swplatform::RenameNoReplaceBetween(*target, it->destinationName, held, it->originalName)) {
                problem(it->originalName,
                        "it stays in " + it->destinationFolder + " (" + ErrorText(moved) + ")", moved);
                continue;
            }
            report.restored.push_back(it->originalName);
            ++result.filesRestored;
        }
        // Newest first, as the operation itself undoes: files already under
        // their new names go back to their temporary names, then every
        // staged file goes back to its old name.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (!it->stagedCopy && it->destinationFolder.empty() && IsItem(held, it->destinationName, *it) &&
                !IsItem(held, it->originalName, *it) && !IsItem(held, it->temporaryName, *it)) {
                if (std::error_code moved =
                        swplatform::RenameNoReplaceBetween(held, it->destinationName, held, it->temporaryName))
                    problem(it->originalName,
                            "it stays under " + it->destinationName + " (" + ErrorText(moved) + ")", moved);
            }
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->stagedCopy || !it->destinationFolder.empty())
                continue;
            if (IsItem(held, it->temporaryName, *it)) {
                std::error_code moved;
                const Given given = give(held, it->temporaryName, held, it->originalName, it->originalName, moved);
                if (given == Given::Failed) {
                    problem(it->originalName, "it stays under " + it->temporaryName + " (" + ErrorText(moved) + ")",
                            moved);
                } else {
                    ++result.filesRestored;
                    if (given == Given::AsWanted)
                        report.restored.push_back(it->originalName);
                }
            } else if (IsItem(held, it->originalName, *it)) {
                report.restored.push_back(it->originalName);
            } else if (it->destinationName.empty()) {
                // Deleting: the operation had removed it before it stopped.
                report.finished.push_back(it->originalName);
            } else if (!IsItem(held, it->destinationName, *it)) {
                problem(it->originalName, "it was not found under its old, temporary or new name", {});
            }
        }
        // A folder still under its staging name is the operation's own (the
        // name carries its process): it goes when it is empty.
        if (!info.stagingFolder.empty() &&
            swplatform::QueryStatusIn(held, info.stagingFolder).type == swplatform::PathType::Directory) {
            if (std::error_code removed = swplatform::RemoveFolderIn(held, info.stagingFolder))
                problem(info.stagingFolder, "the folder was kept (" + ErrorText(removed) + ")", removed);
            else
                report.removed.push_back(info.createdFolder.empty() ? info.stagingFolder : info.createdFolder);
        }
        // The folder the operation made goes when it is empty again; one
        // whose identity was never recorded was not made under its name yet.
        if (!info.createdFolder.empty() && (info.createdDevice != 0 || info.createdInode != 0)) {
            const std::filesystem::path made(info.createdFolder);
            swplatform::ScopedFileHandle parent;
            swplatform::FileIdentity identity;
            const std::string name = made.filename().string();
            if (swplatform::OpenFolderPathWithoutLinks(made.parent_path(), parent) ||
                swplatform::QueryIdentityIn(parent, name, identity)) {
                // Gone already: nothing to take away.
            } else if (identity.device != info.createdDevice || identity.inode != info.createdInode) {
                problem(info.createdFolder, "the folder there is not the one the operation made and was kept", {});
            } else if (std::error_code removed = swplatform::RemoveFolderIn(parent, name)) {
                problem(info.createdFolder, "the folder was kept (" + ErrorText(removed) + ")", removed);
            } else {
                report.removed.push_back(info.createdFolder);
                (void)swplatform::SyncFolder(parent);
            }
        }
    }
    for (auto& [path, handle] : others)
        if (handle)
            (void)swplatform::SyncFolder(*handle);
    if (std::error_code synced = swplatform::SyncFolder(held))
        problem(journal, "the folder could not be flushed (" + ErrorText(synced) + ")", synced);
    report.outcome = !report.problems.empty() ? IconExplorerRecoveryOutcome::Left
                     : committing              ? IconExplorerRecoveryOutcome::Finished
                                               : IconExplorerRecoveryOutcome::RolledBack;
    // The journal stays while a file of it is still under a temporary name:
    // a later recovery may yet put it right. Otherwise every file has a
    // name a person sees, and the journal goes.
    bool pending = false;
    for (const IconExplorerJournalItem& item : items)
        if (!item.backupName.empty() ? SwapPending(held, item)
            : item.stagedCopy        ? isOwnStagedCopy(item)
                            : (item.movedSource || item.destinationFolder.empty()) &&
                                  IsItem(held, item.temporaryName, item))
            pending = true;
    if (pending) {
        report.journalKept = true;
        return;
    }
    Observe("step");
    if (std::error_code removed = swplatform::RemoveFileIn(foundIn, journal)) {
        problem(journal, "the journal could not be removed (" + ErrorText(removed) + ")", removed);
        report.journalKept = true;
        report.outcome = IconExplorerRecoveryOutcome::Left;
        return;
    }
    (void)swplatform::RemoveFileIn(foundIn, journal + std::string(kCommitSuffix));
    if (twin) {
        (void)swplatform::RemoveFileIn(*twin, journal);
        (void)swplatform::RemoveFileIn(*twin, journal + std::string(kCommitSuffix));
        (void)swplatform::SyncFolder(*twin);
    }
    ++result.journalsReplayed;
    (void)swplatform::SyncFolder(foundIn);
    ForgetRecordsOf(journal);
}

}  // namespace

IconExplorerRecoveryResult RecoverExplorerFolderOperations(const std::string& folder)
{
    IconExplorerRecoveryResult result;
    swplatform::ScopedFileHandle held;
    if (std::error_code opened = swplatform::OpenFolderPathWithoutLinks(folder, held)) {
        result.error = opened;
        return result;
    }
    std::vector<std::string> journals;
    std::vector<std::string> marks;
    std::vector<std::string> nexts;
    std::error_code listError;
    for (std::filesystem::directory_iterator it(folder, listError), end; !listError && it != end;
         it.increment(listError)) {
        const std::string name = it->path().filename().string();
        const std::uint64_t owner = JournalOwner(name);
        if (owner != 0 && OwnerIsGone(owner) && !JournalIsLive(name))
            journals.push_back(name);
        if (name.size() > kCommitSuffix.size() &&
            name.compare(name.size() - kCommitSuffix.size(), kCommitSuffix.size(), kCommitSuffix) == 0) {
            const std::string markOf = name.substr(0, name.size() - kCommitSuffix.size());
            const std::uint64_t markOwner = JournalOwner(markOf);
            if (markOwner != 0 && OwnerIsGone(markOwner))
                marks.push_back(markOf);
        }
        if (name.size() > kNextSuffix.size() &&
            name.compare(name.size() - kNextSuffix.size(), kNextSuffix.size(), kNextSuffix) == 0) {
            const std::string nextOf = name.substr(0, name.size() - kNextSuffix.size());
            const std::uint64_t nextOwner = JournalOwner(nextOf);
            if (nextOwner != 0 && OwnerIsGone(nextOwner) && !JournalIsLive(nextOf))
                nexts.push_back(name);
        }
    }
    if (listError) {
        result.error = listError;
        return result;
    }
    for (const std::string& journal : journals) {
        std::string text;
        std::vector<IconExplorerJournalItem> items;
        IconExplorerJournalInfo info;
        IconExplorerRecoveryReport report;
        report.folder = folder;
        report.journal = journal;
        // One process replays a journal: its copies are locked, the home
        // folder's first, then the twin's, by every recovery alike. One that
        // finds the journal gone once it holds the lock has nothing to do
        // and nothing to tell: the other process did it.
        swplatform::ScopedFileHandle homeLock;
        swplatform::ScopedFileHandle foundLock;
        swplatform::ScopedFileHandle twinLock;
        {
            std::string first;
            std::vector<IconExplorerJournalItem> firstItems;
            IconExplorerJournalInfo firstInfo;
            if (!ReadWholeFile(held, journal, first) || !DecodeExplorerJournal(first, firstItems, firstInfo))
                firstInfo = {};
            bool atHome = true;
            swplatform::ScopedFileHandle home;
            if (!firstInfo.twinFolder.empty() && !swplatform::OpenFolderPathWithoutLinks(firstInfo.homeFolder, home)) {
                swplatform::FileIdentity here;
                swplatform::FileIdentity homeIdentity;
                atHome = !swplatform::QueryIdentity(home, homeIdentity) && !swplatform::QueryIdentity(held, here) &&
                         homeIdentity.device == here.device && homeIdentity.inode == here.inode;
                if (!atHome)
                    (void)LockJournalCopy(home, journal, homeLock);
            }
            if (LockJournalCopy(held, journal, foundLock) != JournalLock::Held)
                continue;
            swplatform::ScopedFileHandle twin;
            if (!firstInfo.twinFolder.empty() && atHome &&
                !swplatform::OpenFolderPathWithoutLinks(firstInfo.twinFolder, twin))
                (void)LockJournalCopy(twin, journal, twinLock);
        }
        const bool read = ReadWholeFile(held, journal, text);
        if (!read || !DecodeExplorerJournal(text, items, info)) {
            // A journal cut short was being written when its process died:
            // no file had moved yet, since moves begin once it is flushed.
            const bool cutShort = read && (text.size() < 4 || text.compare(text.size() - 4, 4, "end\n") != 0);
            if (cutShort && !swplatform::RemoveFileIn(held, journal)) {
                (void)swplatform::SyncFolder(held);
                continue;
            }
            if (!result.error)
                result.error = JournalErrno(EINVAL);
            report.outcome = IconExplorerRecoveryOutcome::Left;
            // A whole text that no reader of ours understands will never be
            // replayed: it takes a visible name, for a person to look at,
            // rather than be tried and told again at every opening.
            std::error_code moved;
            const std::string shown =
                read ? swplatform::MoveToFreeVisibleName(held, journal, held, journal, "unreadable record", moved)
                     : std::string();
            if (!shown.empty()) {
                (void)swplatform::SyncFolder(held);
                report.problems.push_back({journal, "the record of the operation could not be read; its files were "
                                                    "left as they are, and the record is now " + shown});
            } else {
                report.journalKept = true;
                report.problems.push_back({journal, "the record of the operation could not be read; its files were "
                                                    "left as they are"});
            }
            result.reports.push_back(std::move(report));
            continue;
        }
        report.operation = info.operation;
        // A journal with a twin names the files of its home folder; found in
        // the twin, the replay works there and clears both.
        swplatform::ScopedFileHandle home;
        swplatform::ScopedFileHandle twin;
        const swplatform::ScopedFileHandle* recordsIn = &held;
        const swplatform::ScopedFileHandle* twinIn = nullptr;
        if (!info.twinFolder.empty()) {
            // A copy's journal is at home where the copies are; a move's
            // where its files were.
            const bool copying = info.operation == "copy";
            report.fromFolder = copying ? info.twinFolder : info.homeFolder;
            report.intoFolder = copying ? info.homeFolder : info.twinFolder;
            swplatform::FileIdentity here;
            swplatform::FileIdentity homeIdentity;
            const bool atHome = !swplatform::OpenFolderPathWithoutLinks(info.homeFolder, home) &&
                                !swplatform::QueryIdentity(home, homeIdentity) &&
                                !swplatform::QueryIdentity(held, here) && homeIdentity.device == here.device &&
                                homeIdentity.inode == here.inode;
            if (atHome) {
                if (!swplatform::OpenFolderPathWithoutLinks(info.twinFolder, twin))
                    twinIn = &twin;
            } else if (home.IsOpen()) {
                recordsIn = &home;
                twinIn = &home;
            } else {
                report.outcome = IconExplorerRecoveryOutcome::Left;
                report.journalKept = true;
                report.problems.push_back({info.homeFolder, "the folder the files came from could not be opened; its "
                                                            "files were left as they are"});
                result.reports.push_back(std::move(report));
                continue;
            }
        }
        auto marked = [&](const swplatform::ScopedFileHandle* in) {
            swplatform::FileIdentity markIdentity;
            return in && !swplatform::QueryIdentityIn(*in, journal + std::string(kCommitSuffix), markIdentity) &&
                   markIdentity.regular;
        };
        const bool committing = marked(&held) || marked(twinIn);
        ReplayJournal(*recordsIn, held, twinIn, journal, items, info, committing, result, report);
        result.reports.push_back(std::move(report));
    }
    for (const std::string& next : nexts)
        (void)swplatform::RemoveFileIn(held, next);
    // A mark whose journal is gone is what an operation left when it died
    // between removing the two.
    for (const std::string& mark : marks) {
        swplatform::FileIdentity identity;
        if (swplatform::QueryIdentityIn(held, mark, identity))
            (void)swplatform::RemoveFileIn(held, mark + std::string(kCommitSuffix));
    }
    Publish(result.reports);
    return result;
}

IconExplorerRecoveryResult RecoverRecordedExplorerOperations(const std::string& recordsFolder)
{
    IconExplorerRecoveryResult result;
    swplatform::ScopedFileHandle held;
    if (recordsFolder.empty() || swplatform::OpenFolderPathWithoutLinks(recordsFolder, held))
        return result;
    std::vector<std::string> records;
    std::error_code listError;
    for (std::filesystem::directory_iterator it(recordsFolder, listError), end; !listError && it != end;
         it.increment(listError)) {
        const std::string name = it->path().filename().string();
        const std::uint64_t owner = RecordOwner(name);
        if (owner == 0)
            continue;
        // A record of this process is left over unless its operation runs.
        const bool gone = owner == swplatform::CurrentProcessId() ? !RecordIsLive(it->path().string())
                                                                  : OwnerIsGone(owner);
        if (gone)
            records.push_back(name);
    }
    std::set<std::string> replayed;
    for (const std::string& record : records) {
        std::string text;
        std::string journal;
        std::string folder;
        std::string twin;
        std::string operation;
        // A record that cannot be read names nothing to trust (one cut short
        // by a kill was written before its journal); its journal, if any, is
        // still found by the opening of its folder.
        if (!ReadWholeFile(held, record, text) || text.size() > kMaxRecordBytes ||
            !DecodeRecord(text, journal, folder, twin, operation)) {
            (void)swplatform::RemoveFileIn(held, record);
            continue;
        }
        // A folder that cannot be reached (moved away, its volume not
        // mounted) may still hold the journal: its record stays until the
        // folder is reached, and each start names it.
        std::string unreachable;
        std::error_code why;
        for (const std::string* where : {&folder, &twin}) {
            if (where->empty())
                continue;
            swplatform::ScopedFileHandle in;
            if (std::error_code opened = swplatform::OpenFolderPathWithoutLinks(*where, in)) {
                if (unreachable.empty()) {
                    unreachable = *where;
                    why = opened;
                }
                continue;
            }
            // A folder is replayed once a pass: that replay took every
            // journal in it.
            if (!JournalIn(*where, journal) || !replayed.insert(*where).second)
                continue;
            IconExplorerRecoveryResult one = RecoverExplorerFolderOperations(*where);
            result.journalsReplayed += one.journalsReplayed;
            result.filesRestored += one.filesRestored;
            result.stagedCopiesRemoved += one.stagedCopiesRemoved;
            result.filesFinished += one.filesFinished;
            result.reports.insert(result.reports.end(), one.reports.begin(), one.reports.end());
            if (!result.error)
                result.error = one.error;
        }
        if (JournalIn(folder, journal) || JournalIn(twin, journal))
            continue;
        if (!unreachable.empty()) {
            IconExplorerRecoveryReport report;
            report.folder = unreachable;
            report.journal = journal;
            report.operation = operation;
            report.record = (std::filesystem::path(recordsFolder) / record).string();
            report.outcome = IconExplorerRecoveryOutcome::Waiting;
            report.journalKept = true;
            report.problems.push_back({unreachable, "the folder cannot be reached (" + ErrorText(why) + ")"});
            result.reports.push_back(report);
            Publish({report});
            continue;
        }
        // The journal is gone from every folder: a commit mark that a kill
        // left between the two removals goes now, then the record.
        for (const std::string* where : {&folder, &twin}) {
            swplatform::ScopedFileHandle in;
            if (!where->empty() && !swplatform::OpenFolderPathWithoutLinks(*where, in) &&
                !swplatform::RemoveFileIn(in, journal + std::string(kCommitSuffix)))
                (void)swplatform::SyncFolder(in);
        }
        (void)swplatform::RemoveFileIn(held, record);
    }
    (void)swplatform::SyncFolder(held);
    return result;
}

void SetExplorerRecoveryStepObserver(std::function<void(std::string_view)> observer)
{
    const std::lock_guard<std::mutex> lock(g_observerMutex);
    g_stepObserver = std::move(observer);
}

std::vector<IconExplorerRecoveryReport> TakeExplorerRecoveryReports()
{
    const std::lock_guard<std::mutex> lock(g_reportsMutex);
    std::vector<IconExplorerRecoveryReport> taken;
    taken.swap(g_reports);
    return taken;
}

}  // namespace sw
