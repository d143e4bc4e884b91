// The MCP bridge's status record: the fields every writer and reader checks
// before trusting a record, and the base name of one bridge run's files.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace sw {

// Text of the `protocol` field that marks a bridge status record.
inline constexpr const char* kBridgeProtocolName = "shapewright-mcp-bridge";
inline constexpr int kBridgeSchemaVersion = 1;
// A record file (one line of compact JSON and "\n") never exceeds this.
inline constexpr std::size_t kBridgeRecordFileLimit = 16384;
// A record nests a few levels (its bind attempts and their probes); a file
// nesting deeper is no record and is not built as a value, since records
// are copied and written by recursive code.
inline constexpr std::size_t kBridgeRecordNestingLimit = 16;
inline constexpr std::size_t kBridgeErrorMessageLimit = 4096;

// True when the record has every required field with the right type and
// value. Never throws; the reason for a refusal is not reported.
bool ValidateBridgeStatusRecord(const nlohmann::json& record);

// "bridge-" + pid + "-" + instanceId. The fields are not checked (validate
// first); a missing field or one of another type throws nlohmann's error.
std::string BuildRuntimeRecordFileName(const nlohmann::json& record);

}  // namespace sw
