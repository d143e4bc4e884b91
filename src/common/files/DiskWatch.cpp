/*
 * Compares an open document's disk baseline with the file now at its path, and tells whether two
 * baselines or two check results describe the same state, by identity, write time and bytes.
 */
#include "common/files/DiskWatch.h"

namespace sw {

DiskStateCheck CompareWithDisk(const std::filesystem::path& path, const DiskBaseline& baseline)
{
    return CheckDiskState(path, baseline);
}

namespace {

bool SameContent(const DiskBaseline& a, const DiskBaseline& b)
{
    return a.volumeSerial == b.volumeSerial && a.fileIndex == b.fileIndex && a.lastWriteTime == b.lastWriteTime &&
           a.bytes == b.bytes;
}

}  // namespace

bool IsSameBaseline(const DiskBaseline& a, const DiskBaseline& b)
{
    if (a.trusted != b.trusted)
        return false;
    // Two untrusted baselines count as equal whatever their fields hold.
    return !a.trusted || SameContent(a, b);
}

bool IsSameDiskState(const DiskStateCheck& a, const DiskStateCheck& b)
{
    if (a.state != b.state || a.message != b.message || a.snapshot.trusted != b.snapshot.trusted)
        return false;
    return !a.snapshot.trusted || SameContent(a.snapshot, b.snapshot);
}

}  // namespace sw
