// Finding running editors: the discovery records their bridges publish in
// the private runtime folder (see BridgeRuntime.h), read within fixed limits
// and kept only when well formed, named after their own content, private to
// this user and written by a process that still runs.
//
// Callers may rely on:
// - discovery creates, changes or deletes nothing in the folder;
// - a folder that is missing gives no records and no diagnostic;
// - a folder that is not private, or whose path holds a symbolic link,
//   refuses the whole discovery;
// - a bad record file (not private, a link, too large, not JSON, invalid,
//   copied under another name, its process ended) skips only that file and
//   is counted in the diagnostic;
// - records come ordered by file stem in byte order (the record of process
//   1234 before that of 987), never by port.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sw {

// Entries ending in ".json" looked at in one discovery; more refuse it.
inline constexpr std::size_t kMaxDiscoveryFiles = 4096;
// Live records kept; more refuse the discovery.
inline constexpr std::size_t kMaxLiveDiscoveryRecords = 128;

// The live records of the runtime folder, each exactly as read. Never
// throws: every refusal gives an empty list and its reason in `diagnostic`;
// skipped files give "Ignored N stale, malformed or unsafe MCP runtime
// records."; otherwise `diagnostic` is empty.
std::vector<nlohmann::json> DiscoverBridgeRecords(std::string& diagnostic);

// Deletes the records that editors which ended without stopping left in
// the runtime folder: well-formed records, named after themselves, whose
// process no longer runs. Files that hold no record are left alone. Called
// by an editor's bridge when it starts; the companion only skips such
// records. Returns how many went; never throws.
std::size_t ClearStaleBridgeRecords();

}  // namespace sw
