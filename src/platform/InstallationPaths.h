// What the IDE set-up reads of other programs' installations: the canonical
// form of a path, the native executable signature, whether this process runs
// with the administrator's rights, and an owner-only file written in one
// step. All report failure through their result and never throw.
#pragma once

#include <string>
#include <string_view>

namespace swplatform {

// The path with every link followed and "." and ".." resolved (realpath);
// false when any element is missing or cannot be read.
bool CanonicalPath(const std::string& path, std::string& canonical);

// The file begins with the signature of a native program here (0x7F "ELF");
// false when fewer than four bytes can be read.
bool HasNativeProgramSignature(const std::string& path);

// Running as root (real or effective user 0) counts as elevated.
bool IsProcessElevated();

// Writes the bytes to a new file of mode 0600 beside `path`, flushes it,
// renames it over `path` and flushes the folder, creating missing folders
// with mode 0700. A failure leaves an earlier file as it was and returns the
// errno value; 0 on success.
int WritePrivateFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace swplatform
