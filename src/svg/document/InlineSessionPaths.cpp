#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/FileIo.h"
#include "svg/document/DocumentServices.h"

namespace swsvg {

namespace {

// Deep enough for any real folder tree; a longer walk is a path built to
// make the check expensive.
constexpr std::size_t kMaxInlineAncestorFolders = 256;

bool IsInlineAbsoluteText(const std::string& text)
{
    return text.size() >= 1 && text[0] == '/' && text.rfind("//", 0) != 0;
}

// A plain regular file with one name, and its identity.
bool InlineSingleLinkedFile(const std::string& path, swplatform::FileIdentity& identity)
{
    if (swplatform::QueryPathIdentity(std::filesystem::path(path), identity))
        return false;
    return identity.regular && !identity.directory && identity.links == 1;
}

}  // namespace

bool HasPlainDirectoryAncestors(const std::string& path)
{
    try {
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (folder.empty())
            return true;
        for (std::size_t walked = 0; walked < kMaxInlineAncestorFolders; ++walked) {
            // The status of the folder itself: a link to a folder is a link.
            const swplatform::PathStatus status = swplatform::QueryPathStatus(folder, false);
            if (status.type != swplatform::PathType::Directory)
                return false;
            if (folder == folder.root_path() || !folder.has_relative_path())
                return true;
            std::filesystem::path parent = folder.parent_path();
            if (parent.empty() || parent == folder)
                return true;
            folder = std::move(parent);
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsSameInlineSession(const wxString& first, const wxString& second)
{
    try {
        if (first.empty() || second.empty())
            return false;
        if (first == second)
            return true;
        const std::string a = first.utf8_string();
        const std::string b = second.utf8_string();
        if (!IsInlineAbsoluteText(a) || !IsInlineAbsoluteText(b))
            return false;
        const std::string normalA = std::filesystem::path(a).lexically_normal().string();
        const std::string normalB = std::filesystem::path(b).lexically_normal().string();
        if (normalA != normalB)
            return false;
        if (!HasPlainDirectoryAncestors(normalA) || !HasPlainDirectoryAncestors(normalB))
            return false;
        // The spellings as the kernel resolves them must reach the file the
        // normal form names ("x/link/.." is not "x" on disk).
        swplatform::FileIdentity normal;
        swplatform::FileIdentity identityA;
        swplatform::FileIdentity identityB;
        if (!InlineSingleLinkedFile(normalA, normal) || !InlineSingleLinkedFile(a, identityA) ||
            !InlineSingleLinkedFile(b, identityB))
            return false;
        return identityA == normal && identityB == normal;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace swsvg
