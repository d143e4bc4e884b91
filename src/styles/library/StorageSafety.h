// The file-system steps under style-library storage: a path check that
// refuses relative paths, ".." and symbolic links on any prefix, creation of
// the Styles folder, the lock between running instances, a bounded read that
// notices a file changing under it, an existence test and the atomic write.
// Each refusal is one diagnostic naming the path or errno value; none of the
// steps clears the diagnostic first.
#pragma once

#include <filesystem>
#include <string>

#include "common/files/SourceFile.h"
#include "styles/library/ElementStyle.h"

namespace swplatform {
class HeldFileLock;
}

namespace swstyles {

// message + " (OS error " + the errno value in signed decimal + ")."
std::string AppendOsError(const std::string& message, int error);

bool CheckStoragePath(const std::filesystem::path& path, bool allowMissing, Diagnostic& diagnostic);
bool EnsureStylesFolder(const std::filesystem::path& folder, Diagnostic& diagnostic);
// Takes ".styles.lock" in the folder (flock, exclusive, without waiting),
// retrying every 10 ms for up to 500 ms while another instance holds it. The
// lock lasts as long as `lock` holds it.
bool LockStylesFolder(swplatform::HeldFileLock& lock, const std::filesystem::path& folder, Diagnostic& diagnostic);
// The whole regular file of at most 4 MiB, with its identity and write time.
bool ReadLibraryFile(const std::filesystem::path& path, sw::DiskBaseline& baseline, Diagnostic& diagnostic);
bool InspectDestination(const std::filesystem::path& path, bool& exists, Diagnostic& diagnostic);
// With `createNew` the destination must not exist; otherwise it must still
// match `baseline` before and after the temporary file is written.
bool WriteLibraryFile(const std::filesystem::path& path, const std::string& bytes, const sw::DiskBaseline* baseline,
                      bool createNew, Diagnostic& diagnostic);

}  // namespace swstyles
