// Owner-only runtime files: private per-user folders and small records that
// the editor's processes exchange (bridge discovery records and logs,
// document-window records, inline editing sessions). Folder locations, file
// names and record formats belong to the callers.
//
// Failures throw std::runtime_error with the messages named below, or
// std::filesystem::filesystem_error naming the operation, errno and path.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace sw {

// The environment variable's value; empty when unset, empty or unreadable.
std::string GetEnvironmentString(const std::string& name);

// The base of the per-user runtime folders ($XDG_RUNTIME_DIR/shapewright,
// else ~/.cache/shapewright/runtime). Callers' own environment variables
// take precedence over it.
std::string GetRuntimeBaseDirectory();

// True when the path is an existing folder (wantDirectory) or regular file
// owned by the user, private to them, reached without a symbolic link.
bool IsPrivateOwnedPath(const std::string& path, bool wantDirectory);

// Throws "Runtime path contains a symbolic link." when an existing element of
// the path is a symbolic link.
void RejectReparsePoints(const std::string& path);

// Creates the folder private (0700), or accepts one that already is; throws
// "Runtime directory is not a private, owned directory." for an existing
// folder that is not, and "Cannot create private runtime directory.".
void CreatePrivateRuntimeDirectory(const std::string& path);

// Writes the whole file (0600) and flushes it; createNew fails on an existing
// file. Throws "Cannot write private runtime file." or "Runtime file write
// did not complete.".
void WritePrivateRuntimeFile(const std::string& path, std::string_view bytes, bool createNew);

// Limits of the callers' files.
inline constexpr std::uint64_t kMcpDiscoveryRecordLimit = 16384;
inline constexpr std::uint64_t kMcpRuntimeLogLimit = 65536;

// Reads a private file of at most limit bytes. Throws "Unsafe or oversized
// runtime file.", "Cannot read runtime file." or "Runtime file exceeds its
// limit.".
std::string ReadBoundedRuntimeFile(const std::string& path, std::uint64_t limit);

// 32 lowercase hexadecimal digits from the kernel's secure generator. Throws
// "Cannot obtain a secure MCP instance identity.".
std::string NewRuntimeInstanceId();

// One line for any failure of the functions above: a file-system error
// becomes "MCP runtime filesystem operation failed (code N)."; any other
// message comes back with every byte at or above 0x80 replaced by "?".
std::string FormatRuntimeFilesystemError(const std::exception& error);

// Callers that store the message keep at most this many bytes of it.
inline constexpr std::size_t kStoredRuntimeErrorLimit = 1024;

}  // namespace sw
