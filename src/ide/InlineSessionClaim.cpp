/*
 * Makes this process the owner of an inline session and later reports the state of its window
 * through a file in the session folder. ClaimInlineSession takes a snapshot, writes an owner
 * record, takes a second snapshot and hands out an InlineSessionClaim only if nothing else
 * changed. The claim keeps that record, and PublishLifecycle compares it with the disk before
 * replacing the lifecycle file. A lifecycle file must exist, and be empty, before a claim can
 * succeed. InlineSessionRoad translates the results for the document side.
 */
#include "ide/InlineSessionClaim.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <utility>

#include <wx/intl.h>

#include "common/runtime/RuntimeFiles.h"
#include "platform/FileIo.h"
#include "svg/document/qvSvgDocument.h"

namespace swide {

namespace {

const char* const kOwnerProtocol = "shapewright-inline-owner";
const char* const kLifecycleProtocol = "shapewright-inline-lifecycle";

// These texts travel only as exception messages. The handlers below drop them and report a
// diagnostic code with its own translated message.
const char* const kRecordSize = "Invalid inline owner record size.";
const char* const kRecordNesting = "Nested inline owner record.";
const char* const kRecordDuplicate = "Duplicate inline owner keys.";
const char* const kRecordFields = "Unexpected inline owner keys or field types.";
const char* const kBadNonce = "Invalid inline state nonce.";
const char* const kMismatchedContext = "Mismatched exchange context.";
const char* const kRendezvousNotEmpty = "Unclaimed inline rendezvous is not empty.";
const char* const kBadProcessId = "Invalid inline process identity.";
const char* const kChangedAfterClaim = "Inline session changed after its claim.";
const char* const kOwnerChanged = "Inline owner identity changed.";
const char* const kTerminalState = "Inline owner state is already terminal or malformed.";
const char* const kLifecycleIdentity = "Inline lifecycle identity changed.";
const char* const kLifecycleOversized = "Inline lifecycle state is oversized.";
const char* const kRendezvousChanged = "Inline lifecycle rendezvous changed.";
const char* const kCannotPublish = "Cannot publish inline lifecycle state.";

// The largest signed 32-bit value; a record with a greater pid is refused on reading, so
// ClaimInlineSession does not write one.
constexpr std::int64_t kMaxProcessId = 2147483647;

// An overload of the shared function that picks the message from the code. Any code other than the
// first three gets the last message, so a new code needs its own branch.
void SetDiagnostic(Diagnostic& diagnostic, const char* code)
{
    diagnostic.code = code;
    // Made a string so that the comparisons below look at the characters, not at addresses.
    const std::string which(code);
    if (which == kOwnerBusyCode)
        diagnostic.message = _("This inline SVG session already has a native owner. Return to its existing "
                               "Shapewright window, or start a fresh inline edit in VS Code.");
    else if (which == kOwnerUnavailableCode)
        diagnostic.message = _("Inline SVG window tracking is unavailable. The icon can still be edited normally; "
                               "keep the result for manual recovery in VS Code.");
    else if (which == kOwnerChangedCode)
        diagnostic.message = _("The inline SVG session changed while opening. Nothing was loaded. Reopen the "
                               "inline SVG from VS Code to start a fresh session.");
    else
        diagnostic.message = _("The inline SVG window state could not be reported. The saved SVG is retained; "
                               "VS Code may require manual recovery.");
}

// The strict reader wants exactly these names. A member added to the owner record must be added
// here too, or the claim will fail when it reads its own record back.
const std::set<std::string>& OwnerMembers()
{
    static const std::set<std::string> members{"ownerId", "pid", "protocol", "schemaVersion", "sessionId"};
    return members;
}

// The owner members plus "reason" and "state". PublishLifecycle relies on this being the only
// difference when it turns a lifecycle record back into an owner record.
const std::set<std::string>& LifecycleMembers()
{
    static const std::set<std::string> members{"ownerId",       "pid",       "protocol", "reason",
                                               "schemaVersion", "sessionId", "state"};
    return members;
}

bool IsRecordUuid(const nlohmann::json& value)
{
    return value.is_string() && IsUuidV4Text(value.get_ref<const std::string&>());
}

// Both bounds must be zero or more, because they are cast to unsigned for the first comparison.
// Fractions and booleans are refused even when their value would fit.
bool IsRecordInteger(const nlohmann::json& value, std::int64_t low, std::int64_t high)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() >= static_cast<std::uint64_t>(low) &&
               value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
    if (value.is_number_integer())
        return value.get<std::int64_t>() >= low && value.get<std::int64_t>() <= high;
    return false;
}

// The owner and lifecycle records as the rules read them; what `protocol`,
// `state` and `reason` hold is the caller's to judge.
nlohmann::json ReadOwnerRecord(const std::string& text, const std::set<std::string>& members)
{
    // An empty text is an error here, so a lifecycle file that may still be empty has to be tested
    // before this is called.
    if (text.empty() || text.size() > kSmallSessionFileLimit)
        throw std::runtime_error(kRecordSize);
    nlohmann::json record = ReadStrictJsonObject(text, members, {kRecordNesting, kRecordDuplicate}, kRecordFields);
    if (!IsRecordInteger(record.at("schemaVersion"), 1, 1) || !IsRecordInteger(record.at("pid"), 1, kMaxProcessId) ||
        !IsRecordUuid(record.at("sessionId")) || !IsRecordUuid(record.at("ownerId")) ||
        !record.at("protocol").is_string())
        throw std::runtime_error(kRecordFields);
    // Only lifecycle records have these two, so the loop finds nothing in an owner record.
    for (const char* name : {"state", "reason"}) {
        if (record.contains(name) && !record.at(name).is_string())
            throw std::runtime_error(kRecordFields);
    }
    return record;
}

// Compact, members in byte order (the library's object keeps them sorted),
// one line feed.
std::string RecordText(const nlohmann::json& record) { return record.dump() + "\n"; }

std::string SessionFolder(const InlineSvgContext& context)
{
    return std::filesystem::path(context.exchangeFile.utf8_string()).parent_path().string();
}

std::string FolderEntry(const std::string& folder, const char* name)
{
    return (std::filesystem::path(folder) / name).string();
}

// Two untrusted baselines never count as the same, even with equal bytes. A rewrite with identical
// content also differs, through its write time or file index.
bool SameBaseline(const sw::DiskBaseline& a, const sw::DiskBaseline& b)
{
    return a.trusted && b.trusted && a.volumeSerial == b.volumeSerial && a.fileIndex == b.fileIndex &&
           a.lastWriteTime == b.lastWriteTime && a.bytes == b.bytes;
}

// Writes the whole text to a new private file inside the held folder and
// flushes it.
void WriteHeldTemporary(const swplatform::ScopedFileHandle& folder, const std::string& name, const std::string& text)
{
    swplatform::ScopedFileHandle file;
    // Creation fails if the name exists, so no other file is overwritten; mode 0600 gives access
    // to the owner alone.
    if (swplatform::CreateExclusiveIn(folder, name, 0600, file))
        throw std::runtime_error(kCannotPublish);
    std::size_t done = 0;
    while (done < text.size()) {
        std::size_t written = 0;
        // A write of zero bytes without an error counts as failure, since the loop would otherwise
        // never end.
        if (swplatform::WriteSome(file, text.data() + done, text.size() - done, written) || written == 0)
            throw std::runtime_error(kCannotPublish);
        done += written;
    }
    // The flush comes before the caller's rename, so that the final name does not point to content
    // that has not reached the disk. An error on closing counts as well.
    if (swplatform::FlushToDisk(file) || file.Close())
        throw std::runtime_error(kCannotPublish);
}

// One hook for the whole process, made on first use and empty until SetBeforeClaimHookForTesting
// fills it.
std::function<void()>& BeforeClaimHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

// Shapes 32 random hexadecimal digits into the form that IsUuidV4Text accepts, and throws if the
// count is different.
std::string NewUuidV4Text()
{
    std::string digits = sw::NewRuntimeInstanceId();
    if (digits.size() != 32)
        throw std::runtime_error(kBadNonce);
    // Without the dashes, the version digit is at index 12 and the variant digit at 16.
    digits[12] = '4';
    const char variant = digits[16];
    // The remainder keeps two bits of the old digit: "c" is 12 and gives "8", "7" leaves 3 and
    // gives "b". The arithmetic expects lower-case letters.
    const int value = variant >= 'a' ? variant - 'a' + 10 : variant - '0';
    digits[16] = "89ab"[value % 4];
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" + digits.substr(16, 4) +
           "-" + digits.substr(20);
}

std::string MakeInlineStateTempName()
{
    const std::string digits = sw::NewRuntimeInstanceId();
    if (digits.size() != 32)
        throw std::runtime_error(kBadNonce);
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuv";
    // The 32 digits carry 128 bits, written five to a character: 25 full characters and one for
    // the rest, so the name always has 28 characters with its prefix.
    std::string name = "t-";
    unsigned buffer = 0;
    int bits = 0;
    for (char c : digits) {
        int value = 0;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else
            throw std::runtime_error(kBadNonce);
        // Each digit adds four bits, and a character is taken once five are waiting. For "f0" the
        // buffer is 0xF0 with eight bits; shifting by three gives 30, the letter "u", and three
        // bits stay for the next round. Older bits that run off the top have already been written.
        buffer = (buffer << 4) | static_cast<unsigned>(value);
        bits += 4;
        if (bits >= 5) {
            bits -= 5;
            name += alphabet[(buffer >> bits) & 31u];
        }
    }
    // 128 bits leave three: the last character holds them and two zero bits.
    name += alphabet[(buffer << (5 - bits)) & 31u];
    return name;
}

InlineSessionClaim::InlineSessionClaim(InlineSvgContext context, nlohmann::json ownerRecord)
    : m_context(std::move(context)), m_ownerRecord(std::move(ownerRecord))
{
}

// A closed claim matches nothing, and neither does a document without a binding.
bool InlineSessionClaim::Matches(const std::optional<InlineSvgContext>& binding) const
{
    return binding && !closed && binding->sessionId == m_context.sessionId &&
           IsSameInlineSession(m_context.exchangeFile, binding->exchangeFile);
}

// Gives callers the message alone; the text is empty after a success because the diagnostic is
// cleared then.
bool InlineSessionClaim::PublishLifecycle(bool closedState, const std::string& reason, wxString& error)
{
    Diagnostic diagnostic;
    const bool published = PublishLifecycle(closedState, reason, diagnostic);
    error = diagnostic.message;
    return published;
}

bool InlineSessionClaim::PublishLifecycle(bool closedState, const std::string& reason, Diagnostic& diagnostic)
{
    const std::string folder = SessionFolder(m_context);
    std::string temporary;
    // Declared outside the try block, like the name above, so that the handler can still remove
    // the temporary file through the held folder.
    swplatform::ScopedFileHandle held;
    try {
        const InlineSessionSnapshot snapshot = SnapshotInlineSession(m_context);
        const std::string ownerPath = FolderEntry(folder, kOwnerFileName);
        // The whole records are compared, so another owner id, process or session on disk stops
        // the report.
        if (ReadOwnerRecord(ReadPrivateSessionFile(ownerPath, kSmallSessionFileLimit).bytes, OwnerMembers()) !=
            m_ownerRecord)
            throw std::runtime_error(kOwnerChanged);
        // An empty file means that nothing has been reported yet. Otherwise only a record with
        // "open" and "attached" may be replaced, which makes "closed", or "open" with any other
        // reason, final.
        if (!snapshot.lifecycle.bytes.empty()) {
            nlohmann::json present = ReadOwnerRecord(snapshot.lifecycle.bytes, LifecycleMembers());
            if (present.at("protocol") != kLifecycleProtocol || present.at("state") != "open" ||
                present.at("reason") != "attached")
                throw std::runtime_error(kTerminalState);
            // Undoes what a report adds to the owner record, so that one comparison covers all the
            // remaining members.
            present.erase("state");
            present.erase("reason");
            present["protocol"] = kOwnerProtocol;
            if (present != m_ownerRecord)
                throw std::runtime_error(kLifecycleIdentity);
        }
        // A copy, as the kept owner record must stay unchanged for the comparisons of later
        // reports.
        nlohmann::json record = m_ownerRecord;
        record["protocol"] = kLifecycleProtocol;
        record["state"] = closedState ? "closed" : "open";
        record["reason"] = reason;
        const std::string text = RecordText(record);
        if (text.size() > kSmallSessionFileLimit)
            throw std::runtime_error(kLifecycleOversized);

        // The folder is held from here on: the temporary file, the rename
        // and the flush all act on the folder that was checked.
        swplatform::FileIdentity heldIdentity;
        // Opening by path could reach a folder put there after the snapshot, so the identity of
        // the opened folder is compared with the one recorded.
        if (swplatform::OpenFolderPathWithoutLinks(std::filesystem::path(folder), held) ||
            swplatform::QueryIdentity(held, heldIdentity) ||
            !(FolderIdentity{heldIdentity.device, heldIdentity.inode} == snapshot.folderIdentity))
            throw std::runtime_error(kRendezvousChanged);
        const std::string name = MakeInlineStateTempName();
        // Set before the file is created, so that a write that fails halfway is cleaned up too.
        temporary = name;
        WriteHeldTemporary(held, name, text);

        const std::string lifecyclePath = FolderEntry(folder, kLifecycleFileName);
        // The same facts are checked once more after the slower writing and just before the
        // rename, which shortens the time in which a change could go unnoticed. The exchange file
        // is not compared, so a saved SVG does not stop a report.
        if (!(CheckPrivateSessionDirectory(folder) == snapshot.folderIdentity) ||
            !SameBaseline(ReadPrivateSessionFile(lifecyclePath, kSmallSessionFileLimit), snapshot.lifecycle) ||
            ReadOwnerRecord(ReadPrivateSessionFile(ownerPath, kSmallSessionFileLimit).bytes, OwnerMembers()) !=
                m_ownerRecord)
            throw std::runtime_error(kRendezvousChanged);

        if (swplatform::RenameReplacingIn(held, name, kLifecycleFileName))
            throw std::runtime_error(kCannotPublish);
        // The temporary name is gone after the rename, and an empty name tells the handler that
        // there is nothing to remove.
        temporary.clear();
        // The rename is in place; a failed flush only risks it on power loss.
        (void)swplatform::SyncFolder(held);
        diagnostic = {};
        return true;
    } catch (const std::exception&) {
        // The file is removed through the held folder, not by path, so the right folder is used
        // even if its path has changed. The result is ignored because the report has failed
        // already.
        if (!temporary.empty() && held.IsOpen())
            (void)swplatform::RemoveFileIn(held, temporary);
        SetDiagnostic(diagnostic, kOwnerPublishCode);
        return false;
    }
}

// True means that no owner stands in the way, which includes every path that is not an exchange
// path; the diagnostic is then left as it was. A failed check is answered with false, not taken as
// free.
bool RejectOwnedInlineSession(const wxString& path, Diagnostic& diagnostic)
{
    try {
        const std::string file = path.utf8_string();
        if (IsInlineExchangePathIgnoringCase(file) &&
            InlineEntryExists(FolderEntry(std::filesystem::path(file).parent_path().string(), kOwnerFileName))) {
            SetDiagnostic(diagnostic, kOwnerBusyCode);
            return false;
        }
        return true;
    } catch (const std::exception&) {
        SetDiagnostic(diagnostic, kOwnerChangedCode);
        return false;
    }
}

InlineClaimResult ClaimInlineSession(const wxString& path, const std::optional<InlineSvgContext>& binding,
                                     std::unique_ptr<InlineSessionClaim>& holder, Diagnostic& diagnostic,
                                     const sw::DiskBaseline* baseline, const std::function<void()>& afterWrite,
                                     const std::function<void()>& beforeClaim)
{
    // Cleared first, so that Claimed and NoSession come back without a message.
    diagnostic = {};
    std::string file;
    std::string folder;
    try {
        file = path.utf8_string();
        if (!IsInlineExchangePathIgnoringCase(file))
            return InlineClaimResult::NoSession;
        folder = std::filesystem::path(file).parent_path().string();
    } catch (const std::exception&) {
        SetDiagnostic(diagnostic, kOwnerUnavailableCode);
        return InlineClaimResult::Unavailable;
    }
    const std::string ownerPath = FolderEntry(folder, kOwnerFileName);
    // Asked before anything else about the session, so an owned one is answered as busy even when
    // its other files are missing or the document has no binding.
    if (InlineEntryExists(ownerPath)) {
        SetDiagnostic(diagnostic, kOwnerBusyCode);
        return InlineClaimResult::Refused;
    }
    // Without a lifecycle file there is no session to claim. The owner record is looked up again
    // because it may have appeared since the test above.
    if (!InlineEntryExists(FolderEntry(folder, kLifecycleFileName)))
        return RejectOwnedInlineSession(path, diagnostic) ? InlineClaimResult::NoSession : InlineClaimResult::Refused;
    // The folder looks like a session, but the document was not bound to it. Editing can go on
    // without window tracking, unless an owner has turned up meanwhile.
    if (!binding) {
        if (!RejectOwnedInlineSession(path, diagnostic))
            return InlineClaimResult::Refused;
        SetDiagnostic(diagnostic, kOwnerUnavailableCode);
        return InlineClaimResult::Unavailable;
    }

    // Tells the handler which side of the write an exception came from: before it, the session is
    // busy or tracking is unavailable; after it, the session counts as changed.
    bool ownerWritten = false;
    try {
        if (beforeClaim)
            beforeClaim();
        // The binding was made when the document was loaded, so it must still mean the file that
        // is being claimed.
        if (!IsSameInlineSession(binding->exchangeFile, path))
            throw std::runtime_error(kMismatchedContext);
        const InlineSessionSnapshot first = SnapshotInlineSession(*binding);
        // Content here means that some window has already reported its state, so the session
        // cannot be claimed anew.
        if (!first.lifecycle.bytes.empty())
            throw std::runtime_error(kRendezvousNotEmpty);
        // Compares the file on disk with the one the document was loaded from. Without a trusted
        // baseline the test is skipped. This is the one Changed result that comes before any
        // record is written.
        if (baseline && baseline->trusted && !SameBaseline(first.exchange, *baseline)) {
            SetDiagnostic(diagnostic, kOwnerChangedCode);
            return InlineClaimResult::Changed;
        }
        const std::uint64_t pid = swplatform::CurrentProcessId();
        if (pid < 1 || pid > static_cast<std::uint64_t>(kMaxProcessId))
            throw std::runtime_error(kBadProcessId);
        nlohmann::json owner = nlohmann::json::object();
        owner["ownerId"] = NewUuidV4Text();
        owner["pid"] = pid;
        owner["protocol"] = kOwnerProtocol;
        owner["schemaVersion"] = 1;
        owner["sessionId"] = binding->sessionId;
        // Built before the record is written, so that running out of memory here leaves no owner
        // record behind.
        auto claim = std::make_unique<InlineSessionClaim>(*binding, owner);

        try {
            sw::WritePrivateRuntimeFile(ownerPath, RecordText(owner), true);
        } catch (const std::exception&) {
            // A failed write with a record now present means that someone else owns the session.
            // With none present, the exception goes on to the outer handler, which finds
            // ownerWritten still false.
            if (InlineEntryExists(ownerPath)) {
                // Another editor won the race for the record.
                SetDiagnostic(diagnostic, kOwnerBusyCode);
                return InlineClaimResult::Refused;
            }
            throw;
        }
        ownerWritten = true;
        if (afterWrite)
            afterWrite();

        // Files may have changed between the first snapshot and the write, so the folder and its
        // three files are compared again now that the record is in place.
        const InlineSessionSnapshot second = SnapshotInlineSession(*binding);
        if (!(second.folderIdentity == first.folderIdentity) || !second.exchange.Matches(first.exchange) ||
            !second.descriptor.Matches(first.descriptor) || !second.lifecycle.Matches(first.lifecycle))
            throw std::runtime_error(kChangedAfterClaim);
        // Reading the record back shows that it is this claim's own. The schema version was stored
        // as a signed number and is parsed as an unsigned one, but the library compares the two by
        // value.
        if (ReadOwnerRecord(ReadPrivateSessionFile(ownerPath, kSmallSessionFileLimit).bytes, OwnerMembers()) != owner)
            throw std::runtime_error(kChangedAfterClaim);
        // The caller's holder is set only here, so every other result leaves it untouched.
        holder = std::move(claim);
        return InlineClaimResult::Claimed;
    } catch (const std::exception&) {
        // The owner record is not removed on this path, so a later claim on the same folder is
        // refused as busy and editing starts again from a fresh session.
        if (ownerWritten) {
            SetDiagnostic(diagnostic, kOwnerChangedCode);
            return InlineClaimResult::Changed;
        }
        if (!RejectOwnedInlineSession(path, diagnostic))
            return InlineClaimResult::Refused;
        SetDiagnostic(diagnostic, kOwnerUnavailableCode);
        return InlineClaimResult::Unavailable;
    }
}

sw::InlineClaimResult InlineSessionRoad::ClaimInlineSession(const qvSvgDocument& document) const
{
    std::unique_ptr<InlineSessionClaim> holder;
    Diagnostic diagnostic;
    const sw::DiskBaseline& opened = document.GetDiskBaseline();
    // The "swide::" is needed because the member function of the same name hides the free one. An
    // untrusted baseline is passed as null, which skips the comparison with the loaded file.
    const InlineClaimResult result =
        swide::ClaimInlineSession(document.GetFilePath(), document.GetInlineEditBinding(), holder, diagnostic,
                                  opened.trusted ? &opened : nullptr, {}, BeforeClaimHook());
    sw::InlineClaimResult answer;
    answer.message = diagnostic.message;
    // Only Claimed hands over a claim. Refused becomes Busy, Changed becomes Stale and NoSession
    // becomes NotInline; the message was copied above for all of them.
    switch (result) {
    case InlineClaimResult::Claimed:
        answer.outcome = sw::InlineClaimOutcome::Claimed;
        answer.claim = std::move(holder);
        break;
    case InlineClaimResult::Refused:
        answer.outcome = sw::InlineClaimOutcome::Busy;
        break;
    case InlineClaimResult::Unavailable:
        answer.outcome = sw::InlineClaimOutcome::Unavailable;
        break;
    case InlineClaimResult::Changed:
        answer.outcome = sw::InlineClaimOutcome::Stale;
        break;
    case InlineClaimResult::NoSession:
        answer.outcome = sw::InlineClaimOutcome::NotInline;
        break;
    }
    return answer;
}

// The hook stays set for every later claim in the process until it is replaced; an empty function
// removes it.
void InlineSessionRoad::SetBeforeClaimHookForTesting(std::function<void()> hook)
{
    BeforeClaimHook() = std::move(hook);
}

bool InlineSessionRoad::RejectOwnedInlineSession(const wxString& path, wxString& message) const
{
    Diagnostic diagnostic;
    // The caller's message is written only on refusal and keeps its old text otherwise.
    if (swide::RejectOwnedInlineSession(path, diagnostic))
        return true;
    message = diagnostic.message;
    return false;
}

}  // namespace swide
