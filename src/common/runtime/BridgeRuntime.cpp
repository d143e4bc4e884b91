/*
 * Turns a bridge's status record into files that other processes can find, and keeps a log next to
 * them. PublishBridgeRecord, RemoveBridgeRecord and AppendBridgeLog all start with IsOwnRecord and
 * derive their paths from ResolveRuntimeDirectory plus the record's pid and instanceId, so the
 * same record must be passed to all three to reach one set of files. The two writers create the
 * folder when needed, while removal only looks. The bind probe stands apart and touches no file.
 */
#include "common/runtime/BridgeRuntime.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "common/runtime/BridgeStatusRecord.h"
#include "common/runtime/RuntimeFiles.h"
#include "platform/FileIo.h"
#include "platform/LoopbackTcp.h"

namespace sw {

namespace {

// Invalid UTF-8 in a string becomes the replacement character; the default handler would throw and
// the record could not be published.
std::string CompactRecord(const nlohmann::json& record)
{
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Validation comes first because it proves that pid is an integer from 1 to 2147483647, so the
// at() and get() after it cannot throw.
bool IsOwnRecord(const nlohmann::json& record)
{
    return ValidateBridgeStatusRecord(record) &&
           record.at("pid").get<std::int64_t>() == static_cast<std::int64_t>(swplatform::CurrentProcessId());
}

std::string PreparedRuntimeDirectory()
{
    const std::string folder = ResolveRuntimeDirectory();
    // Runs before the folder is created, so a path refused here gets nothing created under it.
    RejectReparsePoints(folder);
    CreatePrivateRuntimeDirectory(folder);
    return folder;
}

bool PathExists(const std::string& path)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link at the path counts as existing and
    // still meets the ownership check in PublishBridgeRecord.
    const auto status = std::filesystem::symlink_status(path, error);
    if (error && error != std::errc::no_such_file_or_directory)
        throw std::filesystem::filesystem_error("exists", path, error);
    return std::filesystem::exists(status);
}

std::mutex& BridgeLogMutex()
{
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::string ResolveRuntimeDirectory()
{
    std::string folder = GetEnvironmentString("SHAPEWRIGHT_MCP_RUNTIME_DIR");
    if (folder.empty())
        folder = GetRuntimeBaseDirectory() + "/mcp/bridge";
    // "//" is refused too: the platform may give it a meaning of its own.
    if (folder.front() != '/' || (folder.size() > 1 && folder[1] == '/'))
        throw std::runtime_error("MCP runtime directory must be an absolute local path.");
    // For example, "/run//a/../b/" normalises to "/run/b/" and the loop then strips the slash,
    // giving "/run/b". A lone "/" stays, since the loop needs more than one character.
    std::string normal = std::filesystem::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

bool PublishBridgeRecord(const nlohmann::json& record, std::string& error)
{
    error.clear();
    std::string temporary;
    try {
        if (!IsOwnRecord(record))
            throw std::runtime_error("Invalid or foreign MCP runtime record.");
        const std::string folder = PreparedRuntimeDirectory();
        const std::string stem = folder + "/" + BuildRuntimeRecordFileName(record);
        const std::string target = stem + ".json";
        if (PathExists(target) && !IsPrivateOwnedPath(target, false))
            throw std::runtime_error("Unsafe existing MCP runtime record.");
        // The temporary file sits in the target's folder, so the rename stays within one file
        // system and readers see the old record or the new one whole. The name is set before
        // writing, so the clean-up below also catches a partly written file.
        temporary = stem + ".tmp-" + NewRuntimeInstanceId();
        const std::string content = CompactRecord(record) + "\n";
        if (content.size() > kBridgeRecordFileLimit)
            throw std::runtime_error("MCP runtime record is too large.");
        WritePrivateRuntimeFile(temporary, content, true);
        std::error_code renameError;
        std::filesystem::rename(temporary, target, renameError);
        if (renameError)
            throw std::runtime_error("Cannot atomically publish MCP runtime record.");
        return true;
    } catch (const std::exception& failure) {
        error = FormatRuntimeFilesystemError(failure);
    } catch (...) {
        error = "Cannot atomically publish MCP runtime record.";
    }
    if (!temporary.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    return false;
}

void RemoveBridgeRecord(const nlohmann::json& record)
{
    try {
        if (!IsOwnRecord(record))
            return;
        const std::string folder = ResolveRuntimeDirectory();
        RejectReparsePoints(folder);
        if (!IsPrivateOwnedPath(folder, true))
            return;
        const std::string target = folder + "/" + BuildRuntimeRecordFileName(record) + ".json";
        const nlohmann::json stored =
            nlohmann::json::parse(ReadBoundedRuntimeFile(target, kBridgeRecordFileLimit), nullptr, false);
        if (!stored.is_object())
            return;
        const auto instance = stored.find("instanceId");
        const auto pid = stored.find("pid");
        // 0 stands for a missing or non-integer pid and cannot match, as IsOwnRecord has already
        // shown this process's id to be at least 1.
        const std::int64_t storedPid = pid != stored.end() && pid->is_number_integer() ? pid->get<std::int64_t>() : 0;
        if (instance == stored.end() || *instance != record.at("instanceId") ||
            storedPid != static_cast<std::int64_t>(swplatform::CurrentProcessId()))
            return;
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
    } catch (...) {
    }
}

void AppendBridgeLog(const nlohmann::json& record, const std::string& text)
{
    // Appending means reading the whole file and writing it back, so without the lock two threads
    // could each write back a copy lacking the other's line.
    std::lock_guard<std::mutex> hold(BridgeLogMutex());
    std::string line = text.substr(0, kBridgeLogLineLimit);
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    try {
        if (!IsOwnRecord(record))
            throw std::runtime_error("Invalid MCP log owner.");
        const std::string path = PreparedRuntimeDirectory() + "/" + BuildRuntimeRecordFileName(record) + ".log";
        std::string bytes;
        if (PathExists(path))
            bytes = ReadBoundedRuntimeFile(path, kMcpRuntimeLogLimit);
        // The extra 1 is the newline: a full line of 4096 bytes needs 4097, so it fits while the
        // file holds at most the limit minus 4097 bytes.
        if (bytes.size() + line.size() + 1 > kMcpRuntimeLogLimit)
            bytes.clear();
        bytes += line;
        bytes += '\n';
        WritePrivateRuntimeFile(path, bytes, false);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Shapewright MCP runtime log unavailable: %s; %s\n",
                     FormatRuntimeFilesystemError(failure).c_str(), line.c_str());
    } catch (...) {
        std::fprintf(stderr, "Shapewright MCP runtime log unavailable; %s\n", line.c_str());
    }
}

nlohmann::json RunDiagnosticBindProbe(int port)
{
    const swplatform::LoopbackBindProbe probe = swplatform::ProbeLoopbackBind(port);
    std::string message;
    if (probe.error != 0)
        message = swplatform::ErrnoText(probe.error);
    else if (probe.bound)
        message = "The diagnostic bind succeeded; the socket was closed without listening.";
    else
        message = "The diagnostic bind failed without a native error code.";
    // Stage is "socket" or "bind" here, so this object would not pass as a record's bindError,
    // which needs "bind/listen".
    return nlohmann::json{
        {"stage", probe.socketCreated ? "bind" : "socket"},
        {"code", probe.error},
        {"source", "errno"},
        {"message", message},
        {"succeeded", probe.bound},
    };
}

}  // namespace sw
