// What the editor's watch of an open file compares: the file at the
// document's path against the document's disk baseline, and whether two
// outcomes of that comparison describe the same disk state (so that the
// user is asked about each state once).
#pragma once

#include <filesystem>

#include "common/files/SourceFile.h"

namespace sw {

// The status numbers of a comparison, as the watch stores them.
using DiskChangeStatus = DiskState;

// Reads the file at `path` as a snapshot (at most kDiskCheckByteLimit bytes)
// and compares it with `baseline`. The result's snapshot is trusted exactly
// when a fresh snapshot was read; an untrusted baseline gives
// DiskState::Undetermined whatever is on disk.
DiskStateCheck CompareWithDisk(const std::filesystem::path& path, const DiskBaseline& baseline);

// Both untrusted, or both trusted with the same identity, write time and
// bytes: the baseline a watch tracks did not change.
bool IsSameBaseline(const DiskBaseline& a, const DiskBaseline& b);

// The same status and message, and either no fresh snapshot in both or two
// snapshots with the same identity, write time and bytes.
bool IsSameDiskState(const DiskStateCheck& a, const DiskStateCheck& b);

}  // namespace sw
