// The few checks through which the IDE set-up reaches files of other
// programs (a VS Code installation) and the packages shipped beside the
// editor. None of these files is trusted: a folder may hold links that lead
// elsewhere, and a file may grow while it is read.
//
// Paths are UTF-8 text. Callers may rely on:
// - IsSafeAbsolutePath: 1 to 16,384 bytes, begins with one "/" (never "//"),
//   no byte below 0x20 and no '"'.
// - IsPathWithinRoot: element by element and exact (no case folding, no
//   normalisation); "/a/bc" is not within "/a/b".
// - ResolveContainedRegularFile: the canonical form (links followed) passes
//   IsSafeAbsolutePath, lies within the canonical root and is a regular
//   file; the output is written only on success.
// - ReadWholeFileLimited: the size is compared with the limit before any
//   byte is read; a file that grew during the read fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace swide {

inline constexpr std::size_t kMaxSafePathBytes = 16384;

bool IsSafeAbsolutePath(const std::string& path);
bool IsPathWithinRoot(const std::string& path, const std::string& root);
bool ResolveContainedRegularFile(const std::string& candidate, const std::string& root, std::string& resolved);
bool ReadWholeFileLimited(const std::string& path, std::uint64_t limit, std::string& content);
// A native program of this platform (ELF); four bytes must be readable.
bool HasNativeExecutableSignature(const std::string& path);
// Running as root; the set-up refuses to install for another user's
// profile.
bool IsCurrentProcessElevated();

}  // namespace swide
