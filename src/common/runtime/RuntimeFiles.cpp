#include "common/runtime/RuntimeFiles.h"

#include <array>
#include <filesystem>
#include <stdexcept>

#include "common/text/TextNote.h"
#include "platform/FileIo.h"
#include "platform/OwnerOnlyFiles.h"
#include "platform/Random.h"

namespace sw {

std::string GetEnvironmentString(const std::string& name)
{
    if (name.empty() || name.find('=') != std::string::npos)
        return {};
    return swplatform::GetEnvironmentText(name.c_str());
}

std::string GetRuntimeBaseDirectory() { return swplatform::RuntimeBaseDirectory(); }

bool IsPrivateOwnedPath(const std::string& path, bool wantDirectory)
{
    return swplatform::IsPrivateOwnedPath(path, wantDirectory);
}

void RejectReparsePoints(const std::string& path) { swplatform::RejectSymbolicLinks(path); }

void CreatePrivateRuntimeDirectory(const std::string& path)
{
    // The runtime base is itself a private folder (downloads and the editors'
    // messages need it so) and the parent of the others: made private by
    // whichever of them comes first, not as the ordinary parent of another.
    // One that exists is left as it is.
    std::string base;
    try {
        base = GetRuntimeBaseDirectory();
    } catch (const std::exception&) {
        // No base is known: the path is created on its own.
    }
    const std::filesystem::path relative =
        base.empty() ? std::filesystem::path() : std::filesystem::path(path).lexically_normal().lexically_relative(base);
    if (!relative.empty() && *relative.begin() != ".." && relative != "." &&
        swplatform::QueryPathStatus(base, false).type == swplatform::PathType::NotFound)
        swplatform::CreatePrivateDirectory(base);
    swplatform::CreatePrivateDirectory(path);
}

void WritePrivateRuntimeFile(const std::string& path, std::string_view bytes, bool createNew)
{
    swplatform::WritePrivateFile(path, bytes, createNew);
}

std::string ReadBoundedRuntimeFile(const std::string& path, std::uint64_t limit)
{
    return swplatform::ReadBoundedPrivateFile(path, limit);
}

std::string NewRuntimeInstanceId()
{
    std::array<unsigned char, 16> bytes{};
    if (!swplatform::FillSecureRandom(bytes.data(), bytes.size()))
        throw std::runtime_error(SW_TEXT("Cannot obtain a secure MCP instance identity."));
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (const unsigned char b : bytes) {
        id.push_back(kDigits[b >> 4]);
        id.push_back(kDigits[b & 0x0F]);
    }
    return id;
}

std::string FormatRuntimeFilesystemError(const std::exception& error)
{
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
        return "MCP runtime filesystem operation failed (code " + std::to_string(fs->code().value()) + ").";
    std::string text = error.what();
    for (char& c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    }
    return text;
}

}  // namespace sw
