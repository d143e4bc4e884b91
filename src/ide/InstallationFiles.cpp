/*
 * Decides whether a path in another program's installation may be used, and reads such a file up
 * to a size limit. ResolveContainedRegularFile joins the checks: it makes the candidate canonical
 * first and judges only that form. Outputs change only on success, and nothing is remembered
 * between calls.
 */
#include "ide/InstallationFiles.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <memory>
#include <vector>

#include "platform/FileIo.h"
#include "platform/InstallationPaths.h"

namespace swide {

namespace {

// A leading "/" becomes an element of its own, so "/a//b/" gives "/", "a", "b" and never equals
// the relative "a/b".
std::vector<std::string> PathElements(const std::string& path)
{
    std::vector<std::string> elements;
    std::size_t at = 0;
    if (!path.empty() && path[0] == '/')
        elements.emplace_back("/");
    while (at < path.size()) {
        while (at < path.size() && path[at] == '/')
            ++at;
        const std::size_t end = path.find('/', at);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > at)
            elements.push_back(path.substr(at, stop - at));
        at = stop;
    }
    return elements;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool IsSafeAbsolutePath(const std::string& path)
{
    if (path.empty() || path.size() > kMaxSafePathBytes)
        return false;
    if (path[0] != '/' || (path.size() > 1 && path[1] == '/'))
        return false;
    // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative and
    // be refused as a control character.
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"')
            return false;
    return true;
}

bool IsPathWithinRoot(const std::string& path, const std::string& root)
{
    const std::vector<std::string> pathElements = PathElements(path);
    const std::vector<std::string> rootElements = PathElements(root);
    if (rootElements.size() > pathElements.size())
        return false;
    // A path equal to the root counts as within it.
    for (std::size_t i = 0; i < rootElements.size(); ++i)
        if (rootElements[i] != pathElements[i])
            return false;
    return true;
}

bool ResolveContainedRegularFile(const std::string& candidate, const std::string& root, std::string& resolved)
{
    std::string canonical;
    // Containment is judged after links are followed, so a link inside the root that leads outside
    // fails. The root is compared as text and must already be canonical.
    if (!swplatform::CanonicalPath(candidate, canonical) || !IsSafeAbsolutePath(canonical) ||
        !IsPathWithinRoot(canonical, root))
        return false;
    const swplatform::PathStatus status = swplatform::QueryPathStatus(canonical, true);
    if (status.error || status.type != swplatform::PathType::Regular)
        return false;
    resolved = std::move(canonical);
    return true;
}

bool ReadWholeFileLimited(const std::string& path, std::uint64_t limit, std::string& content)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > limit)
        return false;
    const swplatform::PathStatus status = swplatform::QueryPathStatus(path, true);
    if (status.error || status.type != swplatform::PathType::Regular)
        return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A file that shrank since its size was taken gives a short count and fails.
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return false;
    // One byte more must meet the end: a file that grew is refused.
    char extra = 0;
    // fread returns 0 at the end and on an error alike; feof tells them apart.
    if (std::fread(&extra, 1, 1, file.get()) != 0 || !std::feof(file.get()))
        return false;
    content = std::move(bytes);
    return true;
}

bool HasNativeExecutableSignature(const std::string& path) { return swplatform::HasNativeProgramSignature(path); }

bool IsCurrentProcessElevated() { return swplatform::IsProcessElevated(); }

}  // namespace swide
