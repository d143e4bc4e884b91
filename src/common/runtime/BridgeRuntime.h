// Where the automation bridge makes itself findable: the private runtime
// folder, the discovery record published there, the runtime log beside it,
// and the diagnostic bind probe whose result failed attempts carry.
//
// None of these throws to its caller: publishing reports through its result,
// removing swallows errors, and the log falls back to the error stream.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace sw {

// Longest log line kept (longer texts are cut) and the log's size: a line
// that would take it past the size starts the file over.
inline constexpr std::size_t kBridgeLogLineLimit = 4096;

// SHAPEWRIGHT_MCP_RUNTIME_DIR when set (it must be absolute), else the
// runtime base folder + "/mcp/bridge"; lexically normalised. Throws
// std::runtime_error "MCP runtime directory must be an absolute local path.".
std::string ResolveRuntimeDirectory();

// Writes "bridge-<pid>-<instanceId>.json" (0600) through a temporary file and
// a rename. The record must be valid and this process's; on false `error`
// holds the reason and no temporary file is left.
bool PublishBridgeRecord(const nlohmann::json& record, std::string& error);

// Deletes the record file when its content still names this process and the
// record's instance.
void RemoveBridgeRecord(const nlohmann::json& record);

// Appends one line (CR and LF made spaces, cut at kBridgeLogLineLimit) to
// "bridge-<pid>-<instanceId>.log".
void AppendBridgeLog(const nlohmann::json& record, const std::string& text);

// {stage, code, source "errno", message, succeeded} of binding a fresh
// socket to 127.0.0.1:port without listening.
nlohmann::json RunDiagnosticBindProbe(int port);

}  // namespace sw
