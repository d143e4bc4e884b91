// The installer's payload: a zip archive (the build makes MAIN and DATA with
// `cmake -E tar --format=zip`) read from memory with the toolkit's zip reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swinstall {

struct PayloadFile {
    // Relative path with "/" separators; never absolute, never "..".
    std::string name;
    std::string bytes;
    // Permission bits from the archive (0644 when it records none).
    std::uint32_t mode = 0644;
    // Modification time in seconds since the epoch (UTC).
    std::int64_t mtime = 0;
};

struct PayloadReadResult {
    std::vector<PayloadFile> files;
    // Empty on success; otherwise names the entry or the damage.
    std::string error;
};

// Reads every file entry (folders are made as files need them). An entry
// whose name leaves the destination (absolute, "..", NUL, backslash) or a
// damaged stream refuses the whole archive.
PayloadReadResult ReadPayloadArchive(const void* data, std::size_t size);

// The same for the entries named in `wanted` only (paths with "/"); the
// others are passed over unread.
PayloadReadResult ReadPayloadEntries(const void* data, std::size_t size, const std::vector<std::string>& wanted);

}  // namespace swinstall
