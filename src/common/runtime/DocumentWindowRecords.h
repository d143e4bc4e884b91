// The records through which the running editor windows of one user take part
// in Save All: where their owner-only folder is, who a window is, the three
// record kinds (window, request, result) with their common header and file
// names, the checks every reader applies, the bounded owner-only read, the
// atomic publish and the test that a window's process still runs the same
// program file. Nothing here keeps state between calls.
//
// Callers may rely on:
// - a record is published whole or not at all: readers see the old file or
//   the new one, never a part, and a failed publish leaves no temporary file
//   behind when it can be removed;
// - a file is read only when it is a regular file of the user's own, private
//   to them, reached without a symbolic link and at most 16,384 bytes, all
//   checked before a byte is read;
// - every failure is an exception whose message is one of those named below,
//   a file-system error, or the JSON library's own error for a missing or
//   mistyped member; IsOwnerOnlyHandle, QueryProcessImagePath and
//   DocumentWindowIdentity::IsProcessAlive never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sw {

// Milliseconds since 1970-01-01 00:00 UTC. Records carry such times and are
// compared against the reader's own clock; tests give a clock of their own.
using DocumentWindowClock = std::function<std::int64_t()>;
std::int64_t SystemWallClockMs();

inline constexpr const char* kDocumentWindowsRuntimeVariable = "SHAPEWRIGHT_DOCUMENT_WINDOWS_RUNTIME_DIR";
inline constexpr const char* kDocumentWindowsFolderName = "document-windows-v1";
inline constexpr const char* kDocumentWindowProtocol = "shapewright-document-windows";
inline constexpr std::int64_t kDocumentWindowSchemaVersion = 1;

// Limits of the records; the record limit counts the final line feed.
inline constexpr std::size_t kDocumentWindowRecordLimit = 16384;
inline constexpr std::size_t kSaveAllDetailLimit = 4096;
inline constexpr std::size_t kDocumentWindowExecutableLimit = 8192;
inline constexpr std::size_t kDocumentWindowVersionLimit = 64;
inline constexpr std::size_t kDocumentWindowIdLength = 32;
// A reader's bounds on the times of a request, from its creation.
inline constexpr std::int64_t kSaveAllLongestAcceptMs = 60000;
inline constexpr std::int64_t kSaveAllLongestResultMs = 1200000;

// One participating window; a plain value.
struct DocumentWindowIdentity {
    std::int32_t pid = 0;
    // 32 lowercase hexadecimal digits, new at every start of a coordinator.
    std::string instanceId;
    // The canonical absolute path of the program file, 1 to 8,192 bytes.
    std::string executable;
    // "major.minor", 1 to 64 bytes.
    std::string version;

    bool IsValid() const;
    // Every field equal, strings byte for byte.
    bool Equals(const DocumentWindowIdentity& other) const;
    // The process runs and its program file is, canonically and byte for
    // byte, `executable`: a process id reused by another program, a zombie
    // or a program file replaced since its start is not alive.
    bool IsProcessAlive() const;
};

struct SaveAllRequest {
    std::string token;
    DocumentWindowIdentity requester;
    DocumentWindowIdentity target;
    std::int64_t createdAtMs = 0;
    // The target must accept by then, and report by resultDeadlineMs.
    std::int64_t expiresAtMs = 0;
    std::int64_t resultDeadlineMs = 0;
};

// True for exactly 32 characters, each a digit or a lower-case a to f.
bool IsDocumentWindowToken(std::string_view text);

nlohmann::json DocumentWindowIdentityToJson(const DocumentWindowIdentity& identity);
// Throws "Invalid document-window identity." (not an object, a pid that is
// no integer, or an identity that is not valid), "Invalid document-window
// process." (a pid outside 1 to 2,147,483,647) or the JSON library's error.
DocumentWindowIdentity DocumentWindowIdentityFromJson(const nlohmann::json& value);

// The common header: protocol, schemaVersion and kind.
nlohmann::json MakeDocumentWindowRecord(const std::string& kind);
// Throws "Incompatible document-window record." unless the value is an
// object with this protocol, schemaVersion 1 and the kind; a missing
// schemaVersion throws the JSON library's error.
void CheckDocumentWindowRecord(const nlohmann::json& value, const std::string& kind);

// "window-" + pid + "-" + instanceId.
std::string WindowRecordStem(const DocumentWindowIdentity& identity);
std::string RequestRecordName(const SaveAllRequest& request);
std::string ResultRecordName(const SaveAllRequest& request);

nlohmann::json SaveAllRequestToJson(const SaveAllRequest& request);
// Throws "Invalid Save All deadline." for a time that is missing or not an
// integer, "Invalid Save All deadline or token." for a token or times out of
// their bounds, and the identity and header errors above.
SaveAllRequest SaveAllRequestFromJson(const nlohmann::json& value);

// The record as written: compact, keys ascending, UTF-8 unescaped, one line
// feed at the end.
std::string SerializeDocumentWindowRecord(const nlohmann::json& record);
// At most the first 4,096 bytes, cut where no UTF-8 character is broken.
std::string CutSaveAllDetail(const std::string& detail);

// The folder: SHAPEWRIGHT_DOCUMENT_WINDOWS_RUNTIME_DIR, else the per-user
// runtime base + "/document-windows-v1", lexically normal. Throws "No
// per-user runtime folder is available for document-window coordination."
// or "Document-window runtime directory must be an absolute local path."
// (relative, or starting with "//").
std::string ResolveDocumentWindowRuntimeDirectory();
bool IsAbsoluteLocalRuntimePath(const std::string& path);

// The bytes of a private runtime file. Throws "Unsafe document-window
// runtime file.", "Cannot read document-window runtime file.", "Unsafe or
// oversized document-window runtime file." or "Document-window runtime read
// did not complete.".
std::string ReadDocumentWindowFile(const std::string& path);

// Reads the records of one folder by name through the folder held open, for
// passes over many files: the same checks and messages as
// ReadDocumentWindowFile, with the walk to the folder made once.
class DocumentWindowFolderReader {
public:
    explicit DocumentWindowFolderReader(const std::string& folder);
    ~DocumentWindowFolderReader();
    DocumentWindowFolderReader(const DocumentWindowFolderReader&) = delete;
    DocumentWindowFolderReader& operator=(const DocumentWindowFolderReader&) = delete;
    std::string Read(const std::string& name) const;

private:
    struct Folder;
    std::unique_ptr<Folder> m_folder;
};

// Writes the record beside `target` under a fresh "publish-<id>.tmp" name and
// renames it over `target` in one step. Throws "Document-window runtime
// record is too large.", "Unsafe existing document-window runtime record."
// (something other than a private file of ours is at `target`), "Cannot
// publish document-window runtime record (error ENAME).", the writer's
// errors, or a file-system error when the target's status cannot be read.
void PublishDocumentWindowRecord(const std::string& target, const nlohmann::json& record);

// See swplatform::IsOwnerOnlyHandle: the user's own, nothing for group or
// others, no extended ACL. Never throws.
bool IsOwnerOnlyHandle(int descriptor);
// The program file of a process, empty when it cannot be read. Never throws.
std::string QueryProcessImagePath(int pid);
// Throws "The document-window executable is unavailable." for an empty path
// and "Cannot identify the document-window executable." when it cannot be
// resolved.
std::string CanonicalExecutablePath(const std::string& path);

}  // namespace sw
