#include "common/palette/SamplePack.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "common/runtime/RuntimeFiles.h"
#include "platform/FileIo.h"

namespace fs = std::filesystem;

namespace {

// Reads the pack in blocks; every Read either fills its buffer or fails.
class PackReader {
public:
    explicit PackReader(const swplatform::ScopedFileHandle& handle) : handle_(handle) {}

    bool Read(char* out, std::size_t length)
    {
        while (length > 0) {
            if (pos_ == end_) {
                std::size_t got = 0;
                if (swplatform::ReadSome(handle_, buffer_.data(), buffer_.size(), got) || got == 0)
                    return false;
                pos_ = 0;
                end_ = got;
            }
            const std::size_t take = std::min(length, end_ - pos_);
            std::memcpy(out, buffer_.data() + pos_, take);
            pos_ += take;
            out += take;
            length -= take;
        }
        return true;
    }

private:
    const swplatform::ScopedFileHandle& handle_;
    std::array<char, 64 * 1024> buffer_{};
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// Writes the data beside the target under a temporary name, then moves it
// into place, so a failure never leaves a half-written file.
bool WriteEntry(const fs::path& folder, const std::string& name, const std::string& data)
{
    const fs::path target = folder / name;
    const swplatform::PathStatus status = swplatform::QueryPathStatus(target, false);
    if (status.error || (status.type != swplatform::PathType::NotFound && status.type != swplatform::PathType::Regular))
        return false;
    std::string suffix;
    try {
        suffix = NewRuntimeInstanceId().substr(0, 16);
    } catch (const std::exception&) {
        return false;
    }
    const fs::path temporary = folder / ("." + name.substr(0, 200) + "." + suffix + ".part");
    swplatform::ScopedFileHandle out;
    if (swplatform::CreateExclusive(temporary, 0644, out))
        return false;
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < data.size()) {
        std::size_t n = 0;
        ok = !swplatform::WriteSome(out, data.data() + written, data.size() - written, n) && n > 0;
        written += n;
    }
    ok = ok && !swplatform::FlushToDisk(out);
    ok = !out.Close() && ok;
    ok = ok && !swplatform::RenameReplacing(temporary, target);
    if (!ok) {
        swplatform::RemoveFile(temporary);
        return false;
    }
    swplatform::SyncParentFolder(target);
    return true;
}

std::uint32_t Le32(const unsigned char* b)
{
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

} // namespace

namespace {

bool Extract(const std::string& packPath, const std::string& targetFolder)
{
    if (packPath.empty() || targetFolder.empty())
        return false;
    // The target folder must be a real folder, not a link to one elsewhere.
    if (swplatform::QueryPathStatus(targetFolder, false).type != swplatform::PathType::Directory)
        return false;
    swplatform::ScopedFileHandle pack;
    if (swplatform::OpenForReading(packPath, pack))
        return false;
    swplatform::FileIdentity identity;
    if (swplatform::QueryIdentity(pack, identity) || !identity.regular)
        return false;
    PackReader reader(pack);
    char magic[4];
    if (!reader.Read(magic, 4) || std::memcmp(magic, "QVPK", 4) != 0)
        return false;
    std::uint64_t consumed = 4;
    for (std::size_t entries = 0;; ++entries) {
        unsigned char length = 0;
        if (!reader.Read(reinterpret_cast<char*>(&length), 1))
            return false;
        if (length == 0)
            return true;
        if (entries >= kMaxPackEntries)
            return false;
        std::string name(length, '\0');
        if (!reader.Read(name.data(), length) || !IsPlainFileName(name))
            return false;
        unsigned char sizeBytes[4];
        if (!reader.Read(reinterpret_cast<char*>(sizeBytes), 4))
            return false;
        const std::uint32_t size = Le32(sizeBytes);
        consumed += 1u + length + 4u;
        // The size is checked against the cap and the bytes the pack still
        // holds before any memory is taken for it.
        if (size == 0 || size > kMaxPackEntryBytes || consumed + size > identity.size)
            return false;
        std::string data(size, '\0');
        if (!reader.Read(data.data(), size))
            return false;
        consumed += size;
        if (!WriteEntry(targetFolder, name, data))
            return false;
    }
}

} // namespace

bool ExtractPackFile(const std::string& packPath, const std::string& targetFolder)
{
    try {
        return Extract(packPath, targetFolder);
    } catch (const std::bad_alloc&) {
        return false; // the memory for an entry could not be had
    }
}
