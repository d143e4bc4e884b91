/*
 * Keeps a process-wide list of paths that callers add to and deletes those files in one pass,
 * after which the list starts empty again.
 */
#include "common/files/TemporaryFiles.h"

#include <filesystem>
#include <system_error>

namespace sw {

namespace {

std::vector<std::string>& Files()
{
    static std::vector<std::string> files;
    return files;
}

}  // namespace

void RegisterTemporaryFile(const std::string& path)
{
    Files().push_back(path);
}

const std::vector<std::string>& RegisteredTemporaryFiles()
{
    return Files();
}

void DeleteTemporaryFiles()
{
    for (const std::string& path : Files()) {
        // With an error code, a failed removal does not throw and the loop goes on.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    Files().clear();
}

}  // namespace sw
