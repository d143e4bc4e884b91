/*
 * Turns the windows' identities and Save All requests into JSON records and back, and moves those
 * records through files in the user's runtime folder. Incoming data passes the header check first,
 * then the identity and time checks, so a parsed request already meets the format's bounds.
 * Outgoing records are serialized, measured, written to a temporary file and renamed over the
 * target. Names of request and result files are built from the requester's id and the token, so
 * both sides reach the same file from the same request. Failures travel as exceptions, except in
 * the process queries, which turn standard exceptions into false or an empty string.
 */
#include "common/runtime/DocumentWindowRecords.h"

#include <chrono>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "common/runtime/RuntimeFiles.h"
#include "common/text/TextNote.h"
#include "platform/FileIo.h"
#include "platform/OwnerOnlyFiles.h"
#include "platform/ProcessIdentity.h"

namespace sw {
namespace {

// The header quotes these messages word for word as part of its contract, so a changed text has to
// change there too.
constexpr const char* kInvalidIdentity = "Invalid document-window identity.";
constexpr const char* kInvalidProcess = "Invalid document-window process.";
constexpr const char* kIncompatible = "Incompatible document-window record.";
constexpr const char* kInvalidDeadline = "Invalid Save All deadline.";
constexpr const char* kInvalidDeadlineOrToken = "Invalid Save All deadline or token.";
constexpr const char* kNoRuntimeFolder =
    SW_TEXT("No per-user runtime folder is available for document-window coordination.");
constexpr const char* kNotAbsoluteLocal = SW_TEXT("Document-window runtime directory must be an absolute local path.");
constexpr const char* kUnsafeFile = "Unsafe document-window runtime file.";
constexpr const char* kCannotRead = "Cannot read document-window runtime file.";
constexpr const char* kUnsafeOrOversized = "Unsafe or oversized document-window runtime file.";
constexpr const char* kIncompleteRead = "Document-window runtime read did not complete.";
constexpr const char* kTooLarge = SW_TEXT("Document-window runtime record is too large.");
constexpr const char* kUnsafeExisting = SW_TEXT("Unsafe existing document-window runtime record.");
constexpr const char* kNoExecutable = SW_TEXT("The document-window executable is unavailable.");
constexpr const char* kUnknownExecutable = SW_TEXT("Cannot identify the document-window executable.");

// The limit counts bytes, not characters. An embedded zero byte is refused because a JSON string
// can carry one, while a C path call would stop reading at it.
bool IsBoundedText(const std::string& text, std::size_t limit)
{
    return !text.empty() && text.size() <= limit && text.find('\0') == std::string::npos;
}

// A member that is missing or not a string reads as empty, so that it fails
// the comparison that follows rather than the JSON library.
std::string TextMemberOrEmpty(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end())
        return {};
    // A value of another type gives a lone control byte rather than an empty string. It differs
    // from the protocol name and from the kind "request", so the comparison fails just as it does
    // for a missing member.
    return found->is_string() ? found->get<std::string>() : std::string("\x01");
}

// Fractions such as 5.0 are refused along with strings, since the JSON library counts them as
// floating point. The range is left to the caller: 18446744073709551615 comes back as -1.
std::int64_t TimeMember(const nlohmann::json& value, const char* name)
{
    const auto found = value.find(name);
    if (found == value.end() || !found->is_number_integer())
        throw std::runtime_error(kInvalidDeadline);
    // An unsigned value beyond the signed range wraps negative and then
    // fails the bounds that follow.
    if (found->is_number_unsigned())
        return static_cast<std::int64_t>(found->get<std::uint64_t>());
    return found->get<std::int64_t>();
}

}  // namespace

// Wall time is used because different processes compare these values, and a steady clock's
// starting point is unspecified. It can jump when the system clock is set, so two calls need not
// give ascending times.
std::int64_t SystemWallClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Upper-case digits are refused, so an id has one spelling and can be compared byte for byte. Ids
// and tokens also become parts of file names, and this alphabet leaves no room for a slash or a
// dot.
bool IsDocumentWindowToken(std::string_view text)
{
    if (text.size() != kDocumentWindowIdLength)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool DocumentWindowIdentity::IsValid() const
{
    return pid > 0 && IsDocumentWindowToken(instanceId) && IsBoundedText(executable, kDocumentWindowExecutableLimit) &&
           IsBoundedText(version, kDocumentWindowVersionLimit);
}

bool DocumentWindowIdentity::Equals(const DocumentWindowIdentity& other) const
{
    // The version counts as well: the same process and id with another version is a different
    // identity.
    return pid == other.pid && instanceId == other.instanceId && executable == other.executable &&
           version == other.version;
}

// Compares the running program's canonical path with the stored one, so the executable field must
// already be canonical or a live window reads as dead. The instanceId plays no part: a later run
// of the same program under the same pid also passes, and its window record is needed to tell them
// apart.
bool DocumentWindowIdentity::IsProcessAlive() const
{
    try {
        if (pid <= 0 || !swplatform::IsProcessRunning(pid))
            return false;
        const std::string image = QueryProcessImagePath(pid);
        if (image.empty())
            return false;
        return CanonicalExecutablePath(image) == executable;
    } catch (const std::exception&) {
        // Reached, for example, when the program file can no longer be resolved; a process that
        // cannot be identified counts as not alive.
        return false;
    }
}

nlohmann::json DocumentWindowIdentityToJson(const DocumentWindowIdentity& identity)
{
    nlohmann::json value = nlohmann::json::object();
    // Stored as a signed number, whereas parsing the written text yields an unsigned one for the
    // same pid. The reader below accepts both forms for that reason.
    value["pid"] = static_cast<std::int64_t>(identity.pid);
    value["instanceId"] = identity.instanceId;
    value["executable"] = identity.executable;
    value["version"] = identity.version;
    return value;
}

DocumentWindowIdentity DocumentWindowIdentityFromJson(const nlohmann::json& value)
{
    if (!value.is_object())
        throw std::runtime_error(kInvalidIdentity);
    const auto pid = value.find("pid");
    if (pid == value.end() || !pid->is_number_integer())
        throw std::runtime_error(kInvalidIdentity);
    constexpr std::int64_t kLargestPid = std::numeric_limits<std::int32_t>::max();
    std::int64_t number = 0;
    if (pid->is_number_unsigned()) {
        const std::uint64_t raw = pid->get<std::uint64_t>();
        // A value too large for a pid becomes 0 before the cast, so it fails the range check below
        // instead of wrapping. For example, 4294967297 gives 0 and is refused, where a plain
        // narrowing to 32 bits would have made it pid 1.
        number = raw > static_cast<std::uint64_t>(kLargestPid) ? 0 : static_cast<std::int64_t>(raw);
    } else {
        number = pid->get<std::int64_t>();
    }
    if (number < 1 || number > kLargestPid)
        throw std::runtime_error(kInvalidProcess);
    DocumentWindowIdentity identity;
    identity.pid = static_cast<std::int32_t>(number);
    // A missing or mistyped member throws the JSON library's own error here; an empty, overlong or
    // malformed one gets through and is caught by the validity check afterwards.
    identity.instanceId = value.at("instanceId").get<std::string>();
    identity.executable = value.at("executable").get<std::string>();
    identity.version = value.at("version").get<std::string>();
    if (!identity.IsValid())
        throw std::runtime_error(kInvalidIdentity);
    return identity;
}

nlohmann::json MakeDocumentWindowRecord(const std::string& kind)
{
    nlohmann::json record = nlohmann::json::object();
    record["protocol"] = kDocumentWindowProtocol;
    record["schemaVersion"] = kDocumentWindowSchemaVersion;
    record["kind"] = kind;
    return record;
}

// Run this before reading other members, as they have a known meaning only under this protocol,
// schema and kind. Extra members are ignored.
void CheckDocumentWindowRecord(const nlohmann::json& value, const std::string& kind)
{
    if (!value.is_object() || TextMemberOrEmpty(value, "protocol") != kDocumentWindowProtocol)
        throw std::runtime_error(kIncompatible);
    const nlohmann::json& schema = value.at("schemaVersion");
    // The number 1 is accepted in either integer form, unsigned after parsing text or signed when
    // the record was built in memory. A floating-point 1.0 matches neither and is incompatible.
    const bool schemaMatches = (schema.is_number_unsigned() && schema.get<std::uint64_t>() == 1) ||
                               (schema.is_number_integer() && !schema.is_number_unsigned() &&
                                schema.get<std::int64_t>() == kDocumentWindowSchemaVersion);
    if (!schemaMatches || TextMemberOrEmpty(value, "kind") != kind)
        throw std::runtime_error(kIncompatible);
}

std::string WindowRecordStem(const DocumentWindowIdentity& identity)
{
    return "window-" + std::to_string(identity.pid) + "-" + identity.instanceId;
}

// Neither part is checked here. Both are 32 hexadecimal digits when the request came from
// SaveAllRequestFromJson; a request filled in by hand must keep to that as well.
std::string RequestRecordName(const SaveAllRequest& request)
{
    return "request-" + request.requester.instanceId + "-" + request.token + ".json";
}

// Uses the requester's id, not the target's, although the target answers: the requester can then
// work out the name from its own request.
std::string ResultRecordName(const SaveAllRequest& request)
{
    return "result-" + request.requester.instanceId + "-" + request.token + ".json";
}

nlohmann::json SaveAllRequestToJson(const SaveAllRequest& request)
{
    nlohmann::json record = MakeDocumentWindowRecord("request");
    record["token"] = request.token;
    record["requester"] = DocumentWindowIdentityToJson(request.requester);
    record["target"] = DocumentWindowIdentityToJson(request.target);
    record["createdAtMs"] = request.createdAtMs;
    record["expiresAtMs"] = request.expiresAtMs;
    record["resultDeadlineMs"] = request.resultDeadlineMs;
    return record;
}

// Checks the request against itself, not against the current time, so one that expired long ago
// still parses and the caller must compare the deadlines with its clock. With creation at
// 1,000,000, an expiry of 1,015,000 and a result deadline of 2,200,000 pass, the latter exactly at
// the 1,200,000 limit; 2,200,001 is refused.
SaveAllRequest SaveAllRequestFromJson(const nlohmann::json& value)
{
    CheckDocumentWindowRecord(value, "request");
    SaveAllRequest request;
    request.token = value.at("token").get<std::string>();
    request.requester = DocumentWindowIdentityFromJson(value.at("requester"));
    request.target = DocumentWindowIdentityFromJson(value.at("target"));
    request.createdAtMs = TimeMember(value, "createdAtMs");
    request.expiresAtMs = TimeMember(value, "expiresAtMs");
    request.resultDeadlineMs = TimeMember(value, "resultDeadlineMs");
    // Differences are taken only once the order is known, so none of them
    // can overflow.
    const bool valid = IsDocumentWindowToken(request.token) && request.createdAtMs >= 1 &&
                       request.createdAtMs < request.expiresAtMs &&
                       request.expiresAtMs - request.createdAtMs <= kSaveAllLongestAcceptMs &&
                       request.expiresAtMs < request.resultDeadlineMs &&
                       request.resultDeadlineMs - request.createdAtMs <= kSaveAllLongestResultMs;
    if (!valid)
        throw std::runtime_error(kInvalidDeadlineOrToken);
    return request;
}

// Text that is not valid UTF-8 makes dump() throw the library's error, so strings must be valid
// before they enter a record.
std::string SerializeDocumentWindowRecord(const nlohmann::json& record)
{
    // The library's objects keep their keys sorted; dump() without an indent
    // is compact and leaves non-ASCII characters as they are.
    return record.dump() + "\n";
}

std::string CutSaveAllDetail(const std::string& detail)
{
    if (detail.size() <= kSaveAllDetailLimit)
        return detail;
    // The byte at the cut is the first one dropped. While it is a continuation byte the character
    // began earlier, so the cut moves back to its lead byte. A three-byte character starting at
    // offset 4,095 is dropped whole, leaving 4,095 bytes.
    std::size_t cut = kSaveAllDetailLimit;
    while (cut > 0 && (static_cast<unsigned char>(detail[cut]) & 0xC0) == 0x80)
        --cut;
    return detail.substr(0, cut);
}

bool IsAbsoluteLocalRuntimePath(const std::string& path)
{
    return path.starts_with("/") && !path.starts_with("//");
}

std::string ResolveDocumentWindowRuntimeDirectory()
{
    std::string folder = GetEnvironmentString(kDocumentWindowsRuntimeVariable);
    // A variable set to nothing counts as unset and falls back to the per-user base.
    if (folder.empty()) {
        std::string base;
        try {
            base = GetRuntimeBaseDirectory();
        } catch (const std::exception&) {
            throw std::runtime_error(kNoRuntimeFolder);
        }
        if (base.empty())
            throw std::runtime_error(kNoRuntimeFolder);
        folder = base + "/" + kDocumentWindowsFolderName;
    }
    if (!IsAbsoluteLocalRuntimePath(folder))
        throw std::runtime_error(kNotAbsoluteLocal);
    // Works on the text alone: the folder need not exist and symbolic links stay unresolved.
    // "/run/a/../b/" becomes "/run/b/" and then "/run/b"; the length test keeps a bare "/" from
    // being emptied.
    std::string normal = std::filesystem::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

namespace {

// Bytes are handed over only for a completed read. An incomplete one leaves the switch and throws
// below, so a caller does not get part of a record.
std::string TakeReadBytes(swplatform::OwnerOnlyRead read)
{
    switch (read.status) {
    case swplatform::OwnerOnlyReadStatus::Read:
        return std::move(read.bytes);
    case swplatform::OwnerOnlyReadStatus::NotPrivate:
        throw std::runtime_error(kUnsafeFile);
    case swplatform::OwnerOnlyReadStatus::CannotOpen:
        throw std::runtime_error(kCannotRead);
    case swplatform::OwnerOnlyReadStatus::UnsafeOrOversized:
        throw std::runtime_error(kUnsafeOrOversized);
    case swplatform::OwnerOnlyReadStatus::Incomplete:
        break;
    }
    throw std::runtime_error(kIncompleteRead);
}

}  // namespace

std::string ReadDocumentWindowFile(const std::string& path)
{
    return TakeReadBytes(swplatform::ReadOwnerOnlyFile(path, kDocumentWindowRecordLimit));
}

struct DocumentWindowFolderReader::Folder {
    swplatform::ScopedFileHandle handle;
};

DocumentWindowFolderReader::DocumentWindowFolderReader(const std::string& folder) : m_folder(std::make_unique<Folder>())
{
    // A folder that cannot be opened leaves the handle closed; every read
    // then fails as a file that cannot be opened.
    (void)swplatform::OpenFolderWithoutLinks(folder, m_folder->handle);
}

// Defaulted here rather than in the header because unique_ptr can delete Folder only where its
// definition is visible.
DocumentWindowFolderReader::~DocumentWindowFolderReader() = default;

std::string DocumentWindowFolderReader::Read(const std::string& name) const
{
    return TakeReadBytes(
        swplatform::ReadOwnerOnlyFileAt(m_folder->handle.Descriptor(), name, kDocumentWindowRecordLimit));
}

// Size and target are checked before anything is written, so a refused record leaves the folder
// untouched. The limit includes the line feed: 16,383 bytes of JSON fit, 16,384 do not.
void PublishDocumentWindowRecord(const std::string& target, const nlohmann::json& record)
{
    const std::string text = SerializeDocumentWindowRecord(record);
    if (text.size() > kDocumentWindowRecordLimit)
        throw std::runtime_error(kTooLarge);
    const swplatform::PathStatus status = swplatform::QueryPathStatus(target, false);
    if (status.error)
        throw std::filesystem::filesystem_error("status", target, status.error);
    // An absent target is the normal first publish. Anything else there must be the user's own
    // private file, since the rename would replace it.
    if (status.type != swplatform::PathType::NotFound && !IsPrivateOwnedPath(target, false))
        throw std::runtime_error(kUnsafeExisting);
    // The temporary file sits in the target's own folder because a rename is atomic only within
    // one file system. The fresh id keeps simultaneous publishers from writing to the same file.
    const std::filesystem::path temporary =
        std::filesystem::path(target).parent_path() / ("publish-" + NewRuntimeInstanceId() + ".tmp");
    try {
        WritePrivateRuntimeFile(temporary.string(), text, true);
        // One attempt: POSIX replaces an open or locked file without
        // complaint, so a failure here will not go away by waiting.
        const std::error_code renamed = swplatform::RenameReplacing(temporary, target);
        if (renamed)
            throw std::runtime_error("Cannot publish document-window runtime record (error " +
                                     swplatform::ErrorName(renamed.value()) + ").");
    } catch (...) {
        (void)swplatform::RemoveFile(temporary);
        // The result of the removal is ignored so that the original error is the one the caller
        // sees.
        throw;
    }
}

bool IsOwnerOnlyHandle(int descriptor) { return swplatform::IsOwnerOnlyHandle(descriptor); }

// Empty means unknown, not ended: the query can fail for a process that is still running.
std::string QueryProcessImagePath(int pid)
{
    try {
        return swplatform::ProcessProgramPath(pid);
    } catch (const std::exception&) {
        return {};
    }
}

// Stored and queried paths both have to go through this before they are compared, or two spellings
// of one file would differ. The error number is dropped, so every failed resolution gives the same
// message.
std::string CanonicalExecutablePath(const std::string& path)
{
    if (path.empty())
        throw std::runtime_error(kNoExecutable);
    int error = 0;
    const std::string canonical = swplatform::CanonicalFilePath(path, error);
    if (canonical.empty() || !canonical.starts_with("/"))
        throw std::runtime_error(kUnknownExecutable);
    return canonical;
}

}  // namespace sw
