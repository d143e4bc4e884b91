#include "installer/engine/PayloadArchive.h"

#include <algorithm>
#include <memory>

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

namespace swinstall {

namespace {

bool IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == ".." || part == "." || (part.empty() && end != name.size())) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The modification time of the "universal time" extra field (0x5455), in
// whole seconds; the DOS time beside it counts only every second second.
bool ExtendedModificationTime(const char* extra, std::size_t size, std::int64_t& mtime) {
    std::size_t at = 0;
    while (at + 4 <= size) {
        const auto byte = [extra](std::size_t i) { return static_cast<unsigned char>(extra[i]); };
        const unsigned id = byte(at) | (byte(at + 1) << 8);
        const std::size_t length = byte(at + 2) | (byte(at + 3) << 8);
        if (at + 4 + length > size) return false;
        if (id == 0x5455 && length >= 5 && (byte(at + 4) & 1) != 0) {
            const std::uint32_t value = byte(at + 5) | (byte(at + 6) << 8) | (byte(at + 7) << 16) |
                                        (static_cast<std::uint32_t>(byte(at + 8)) << 24);
            mtime = static_cast<std::int32_t>(value);
            return true;
        }
        at += 4 + length;
    }
    return false;
}

// Deflate cannot expand data by more than about 1032 to 1 (a stored block
// of one repeated byte); a little room covers the stream's own frame.
constexpr wxFileOffset kMostInflation = 1032;
constexpr wxFileOffset kFrameRoom = 1024;
// The room an entry's bytes start with.
constexpr std::size_t kFirstRoom = std::size_t(1) << 20;

// An entry's recorded sizes set against the archive they come from: a
// compressed size beyond the archive, a stored entry whose two sizes
// differ or a size no deflate stream of that length can give is damage,
// found before anything is allocated for it.
bool SizesFitArchive(const wxZipEntry& entry, std::size_t archiveSize) {
    const wxFileOffset size = entry.GetSize();
    const wxFileOffset compressed = entry.GetCompressedSize();
    const auto length = static_cast<wxFileOffset>(archiveSize);
    if (compressed == wxInvalidOffset || size == wxInvalidOffset) return true;  // read as it comes
    if (compressed < 0 || size < 0 || compressed > length) return false;
    if (entry.GetMethod() == wxZIP_METHOD_STORE) return size == compressed;
    return size <= compressed * kMostInflation + kFrameRoom;
}

}  // namespace

PayloadReadResult ReadPayloadArchive(const void* data, std::size_t size) { return ReadPayloadEntries(data, size, {}); }

PayloadReadResult ReadPayloadEntries(const void* data, std::size_t size, const std::vector<std::string>& wanted) {
    PayloadReadResult result;
    // Damage is reported in the result, not through the toolkit's log.
    wxLogNull quiet;
    wxMemoryInputStream memory(data, size);
    wxZipInputStream zip(memory);
    if (!zip.IsOk()) {
        result.error = "the payload is not a zip archive";
        return result;
    }
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        const std::string name = entry->GetName(wxPATH_UNIX).utf8_string();
        if (entry->IsDir()) {
            continue;
        }
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) {
            continue;
        }
        if (!IsSafeEntryName(name)) {
            result.files.clear();
            result.error = "the payload entry \"" + name + "\" would leave its folder";
            return result;
        }
        if (!SizesFitArchive(*entry, size)) {
            result.files.clear();
            result.error = "the payload entry \"" + name + "\" is damaged: its recorded size does not fit the archive";
            return result;
        }
        PayloadFile file;
        file.name = name;
        const wxFileOffset expected = entry->GetSize();
        // The recorded size is only a claim: a few megabytes of deflate may
        // record a thousand times as much. Room is made for what has been
        // inflated, doubling as it comes, and never beyond the claim, so a
        // true entry is not copied more than a few times and a false one
        // costs what it holds.
        const auto roomFor = [expected](std::size_t wanted) {
            std::size_t room = std::max<std::size_t>(wanted, kFirstRoom);
            if (expected >= 0) room = std::min(room, static_cast<std::size_t>(expected) + 1);
            return std::max(room, wanted);
        };
        file.bytes.reserve(roomFor(0));
        char buffer[65536];
        while (true) {
            zip.Read(buffer, sizeof buffer);
            const std::size_t got = zip.LastRead();
            if (file.bytes.size() + got > file.bytes.capacity()) {
                file.bytes.reserve(roomFor(std::max(file.bytes.size() + got, 2 * file.bytes.capacity())));
            }
            file.bytes.append(buffer, got);
            if (got == 0 || zip.Eof()) break;
            if (expected >= 0 && static_cast<wxFileOffset>(file.bytes.size()) > expected) break;
        }
        if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR) {
            result.files.clear();
            result.error = "the payload entry \"" + name + "\" is damaged";
            return result;
        }
        if (expected >= 0 && static_cast<wxFileOffset>(file.bytes.size()) != expected) {
            result.files.clear();
            result.error = "the payload entry \"" + name + "\" is damaged: it is not as long as recorded";
            return result;
        }
        const int mode = entry->GetMode();
        file.mode = mode > 0 ? static_cast<std::uint32_t>(mode) & 0777u : 0644u;
        if (!ExtendedModificationTime(entry->GetLocalExtra(), entry->GetLocalExtraLen(), file.mtime) &&
            !ExtendedModificationTime(entry->GetExtra(), entry->GetExtraLen(), file.mtime)) {
            file.mtime = static_cast<std::int64_t>(entry->GetDateTime().GetTicks());
        }
        result.files.push_back(std::move(file));
    }
    if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR) {
        result.files.clear();
        result.error = "the payload archive is damaged";
    }
    return result;
}

}  // namespace swinstall
