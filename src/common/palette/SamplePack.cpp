#include "common/palette/SamplePack.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "common/runtime/RuntimeFiles.h"
#include "platform/FileIo.h"

namespace sw {

namespace fs = std::filesystem;

namespace {

// Reads the pack in blocks; every Read either fills its buffer or fails.
class PackReader {
public:
    explicit PackReader(const swplatform::ScopedFileHandle& handle) : m_handle(handle) {}

    bool Read(char* out, std::size_t length)
    {
        while (length > 0) {
            if (m_pos == m_end) {
                std::size_t got = 0;
                if (swplatform::ReadSome(m_handle, m_buffer.data(), m_buffer.size(), got) || got == 0)
                    return false;
                m_pos = 0;
                m_end = got;
            }
            const std::size_t take = std::min(length, m_end - m_pos);
            std::memcpy(out, m_buffer.data() + m_pos, take);
            m_pos += take;
            out += take;
            length -= take;
        }
        return true;
    }

private:
    const swplatform::ScopedFileHandle& m_handle;
    std::array<char, 64 * 1024> m_buffer{};
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// True when the regular file `name` inside the folder holds exactly `data`.
// The read stops one byte past the entry's size, so a larger file costs no
// more than the entry.
bool HoldsExactly(const swplatform::ScopedFileHandle& folder, const std::string& name, const std::string& data)
{
    swplatform::ScopedFileHandle file;
    if (swplatform::OpenForReadingIn(folder, name, file))
        return false;
    std::string held(data.size() + 1, '\0');
    std::size_t total = 0;
    while (total < held.size()) {
        std::size_t got = 0;
        if (swplatform::ReadSome(file, held.data() + total, held.size() - total, got))
            return false;
        if (got == 0)
            break;
        total += got;
    }
    return total == data.size() && held.compare(0, total, data) == 0;
}

// Entries are written beside their targets under temporary names and moved
// into place together at the end, after one flush of the file system: every
// file is whole or absent after a crash without a flush per file.
//
// A file already at an entry's name is never replaced. Once unpacked, a
// sample icon is the person's: the pack may be unpacked again (a pack that
// could not be deleted, one an installation left again before the editor
// started) after they edited it, and whether its bytes are an older shipped
// version or their work cannot be told here. A file that holds the entry's
// bytes already needs nothing.
class PackWriter {
public:
    explicit PackWriter(swplatform::ScopedFileHandle& folder) : m_folder(folder) {}

    bool Write(const std::string& name, const std::string& data)
    {
        const swplatform::PathStatus status = swplatform::QueryStatusIn(m_folder, name);
        if (status.error ||
            (status.type != swplatform::PathType::NotFound && status.type != swplatform::PathType::Regular))
            return false;
        if (status.type == swplatform::PathType::Regular) {
            if (!HoldsExactly(m_folder, name, data))
                m_kept.push_back(name);
            return true;
        }
        if (m_suffix.empty()) {
            try {
                m_suffix = NewRuntimeInstanceId().substr(0, 16);
            } catch (const std::exception&) {
                return false;
            }
        }
        const std::string temporary =
            "." + name.substr(0, 200) + "." + m_suffix + "-" + std::to_string(m_written++) + ".part";
        swplatform::ScopedFileHandle out;
        if (swplatform::CreateExclusiveIn(m_folder, temporary, 0644, out))
            return false;
        std::size_t written = 0;
        bool ok = true;
        while (ok && written < data.size()) {
            std::size_t n = 0;
            ok = !swplatform::WriteSome(out, data.data() + written, data.size() - written, n) && n > 0;
            written += n;
        }
        ok = !out.Close() && ok;
        if (!ok) {
            swplatform::RemoveFileIn(m_folder, temporary);
            return false;
        }
        // A later entry of the same name takes the earlier one's place.
        const auto [at, added] = m_pendingByName.emplace(name, m_pending.size());
        if (added) {
            m_pending.push_back({temporary, name});
        } else {
            swplatform::RemoveFileIn(m_folder, m_pending[at->second].temporary);
            m_pending[at->second].temporary = temporary;
        }
        return true;
    }

    // Moves every written file to its name where nothing is there yet; false
    // when one of them could not be.
    bool Finish()
    {
        bool ok = m_pending.empty() || !swplatform::FlushFileSystemOf(m_folder);
        for (const Pending& p : m_pending) {
            // Without replacing: a file that appeared at the name meanwhile
            // (the person's, or one another editor unpacked at once) stays,
            // as does a link or a folder put there.
            const std::error_code moved =
                ok ? swplatform::RenameNoReplaceBetween(m_folder, p.temporary, m_folder, p.target)
                   : std::make_error_code(std::errc::operation_canceled);
            if (!moved)
                continue;
            swplatform::RemoveFileIn(m_folder, p.temporary);
            if (moved == std::errc::file_exists && swplatform::QueryStatusIn(m_folder, p.target).type ==
                                                       swplatform::PathType::Regular)
                m_kept.push_back(p.target);
            else
                ok = false;
        }
        if (!m_pending.empty() && swplatform::FlushToDisk(m_folder))
            ok = false;
        m_pending.clear();
        m_pendingByName.clear();
        return ok;
    }

    // Names whose files were left as they were found although the pack holds
    // other bytes for them.
    const std::vector<std::string>& Kept() const { return m_kept; }

    ~PackWriter() { Finish(); }

private:
    struct Pending {
        std::string temporary;
        std::string target;
    };
    swplatform::ScopedFileHandle& m_folder;
    std::vector<Pending> m_pending;
    std::unordered_map<std::string, std::size_t> m_pendingByName;
    std::vector<std::string> m_kept;
    std::string m_suffix;
    std::size_t m_written = 0;
};

std::uint32_t Le32(const unsigned char* b)
{
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

}  // namespace

namespace {

bool ExtractEntries(const std::string& packPath, PackWriter& writer)
{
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
    std::string data;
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
        data.resize(size);
        if (!reader.Read(data.data(), size))
            return false;
        consumed += size;
        if (!writer.Write(name, data))
            return false;
    }
}

bool Extract(const std::string& packPath, const std::string& targetFolder, std::vector<std::string>* kept)
{
    if (packPath.empty() || targetFolder.empty())
        return false;
    // The target folder must be a real folder reached without any link.
    swplatform::ScopedFileHandle folder;
    if (swplatform::OpenFolderWithoutLinks(targetFolder, folder))
        return false;
    PackWriter writer(folder);
    const bool read = ExtractEntries(packPath, writer);
    const bool placed = writer.Finish();
    if (kept)
        *kept = writer.Kept();
    return read && placed;
}

}  // namespace

bool ExtractPackFile(const std::string& packPath, const std::string& targetFolder, std::vector<std::string>* kept)
{
    if (kept)
        kept->clear();
    try {
        return Extract(packPath, targetFolder, kept);
    } catch (const std::bad_alloc&) {
        return false;  // the memory for an entry could not be had
    }
}

}  // namespace sw
