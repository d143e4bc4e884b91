#include "platform/SamePath.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "platform/OwnerOnlyFiles.h"

namespace swplatform {

std::string ComparablePathForm(const std::string& path)
{
    if (path.empty())
        return {};
    std::filesystem::path p(path);
    if (path == "~" || path.starts_with("~/")) {
        const std::string home = GetEnvironmentText("HOME");
        if (home.empty())
            return {};
        p = std::filesystem::path(home) / path.substr(path.size() > 1 ? 2 : 1);
    }
    std::error_code ec;
    if (p.is_relative()) {
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (ec)
            return {};
        p = cwd / p;
    }
    // The existing part is resolved first, as the kernel would: ".." after a
    // link leaves the link's target, not the folder that holds the link.
    // Only the part that does not exist is cleaned up by its text.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(p, ec);
    if (ec)
        resolved = p;
    std::string out = resolved.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{.device = static_cast<std::uint64_t>(st.st_dev),
                        .inode = static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace swplatform
