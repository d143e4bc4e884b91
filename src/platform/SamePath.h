// The file-system side of deciding whether two paths name the same file:
// absolute and lexically normal forms, links resolved for the part of the
// path that exists, and file identity. Names compare byte for byte; nothing
// is case-folded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileIo.h"

namespace swplatform {

// The path made absolute against the working folder ("~" and "~/..." at the
// start name the home folder), the longest existing leading part replaced by
// its real path (links followed, "." and ".." taken as the file system takes
// them), and redundant separators, "." and ".." removed lexically from the
// rest. No trailing separator except for "/". Empty when the path is empty or
// cannot be made absolute.
std::string ComparablePathForm(const std::string& path);

// The identity of what the path names (links followed), when it exists.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

}  // namespace swplatform
