/*
 * Removes from a sample pack the icons that would overwrite files the user has changed. The pack
 * is parsed into entries, and each entry's digest is compared with the file at its place under
 * every existing root and with the digest recorded there by an earlier installation. The result
 * lists what is shipped and what is kept, and the pack is rebuilt in place only if something was
 * kept.
 */
#include "installer/engine/SampleIcons.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/text/Sha256.h"

namespace swinstall {

namespace {

namespace fs = std::filesystem;

// Reads the whole file unchanged. An empty file succeeds with empty text; false means that it
// could not be opened or that reading broke off.
bool ReadSampleFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

struct PackEntry {
    std::string name;
    std::string bytes;
};

// The pack's entries: "QVPK", then per entry a name length (1-255), the
// name, a 32-bit little-endian size above 0 and the bytes; a length of 0
// ends it. False for anything else.
bool ReadPack(const std::string& pack, std::vector<PackEntry>& entries) {
    if (pack.compare(0, 4, "QVPK") != 0) return false;
    std::size_t at = 4;
    while (at < pack.size()) {
        const std::size_t length = static_cast<unsigned char>(pack[at++]);
        if (length == 0) return true;
        // Covers the name and the four size bytes together, so the reads below stay inside the
        // pack. Since at never passes the end, the subtraction cannot wrap.
        if (pack.size() - at < length + 4) return false;
        PackEntry entry;
        entry.name = pack.substr(at, length);
        at += length;
        std::uint32_t size = 0;
        // Goes from the highest byte down to the lowest: 2C 01 00 00 gives 300.
        for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(pack[at + i]);
        at += 4;
        if (size == 0 || pack.size() - at < size) return false;
        // The name becomes the last part of a path under each root, so separators and dot names,
        // which would lead elsewhere, refuse the pack.
        if (entry.name.find_first_of("/\\:") != std::string::npos || entry.name == "." || entry.name == "..") {
            return false;
        }
        entry.bytes = pack.substr(at, size);
        at += size;
        entries.push_back(std::move(entry));
    }
    return false;
}

// Expects entries as ReadPack accepts them: the name length must fit one byte and must not be 0,
// which would read as the end mark.
std::string WritePack(const std::vector<PackEntry>& entries) {
    std::string pack = "QVPK";
    for (const PackEntry& entry : entries) {
        pack += static_cast<char>(entry.name.size());
        pack += entry.name;
        const auto size = static_cast<std::uint32_t>(entry.bytes.size());
        for (int i = 0; i < 4; ++i) pack += static_cast<char>((size >> (8 * i)) & 0xff);
        pack += entry.bytes;
    }
    pack += '\0';
    return pack;
}

}  // namespace

std::vector<std::string> SampleIconRoots(const std::string& home, const std::string& configHome) {
    std::vector<std::string> roots;
    std::string text;
    if (ReadSampleFile(fs::path(configHome) / "user-dirs.dirs", text)) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        const std::size_t at = text.find(key);
        // A missing key and a missing closing quote both leave npos here, so one test below covers
        // them.
        const std::size_t end = at == std::string::npos ? at : text.find('"', at + key.size());
        if (end != std::string::npos) {
            std::string value = text.substr(at + key.size(), end - at - key.size());
            // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs". A value that is still not
            // absolute is dropped, and the two fixed folders remain.
            if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
            if (!value.empty() && value.front() == '/') roots.push_back(value);
        }
    }
    roots.push_back(home + "/Documents");
    roots.push_back(home);
    for (std::string& root : roots) root += "/Shapewright Icons";
    return roots;
}

std::string SamplePackFolderName(const std::string& packFileName) {
    std::string name = fs::path(packFileName).stem().string();
    for (char& c : name) {
        if (c == '-') c = ' ';
    }
    return "Quorvel " + name;
}

SampleFilterResult FilterSamplePack(std::string& pack, const std::string& packFileName,
                                    const std::vector<std::string>& roots,
                                    const std::map<std::string, std::string>& shippedBefore) {
    SampleFilterResult result;
    std::vector<PackEntry> entries;
    // An unreadable pack returns an empty result, with nothing listed as shipped or kept.
    if (!ReadPack(pack, entries)) return result;
    const std::string folder = SamplePackFolderName(packFileName);
    std::vector<PackEntry> written;
    for (PackEntry& entry : entries) {
        const std::string digest = sw::Sha256Hex(entry.bytes);
        bool theirs = false;
        for (const std::string& root : roots) {
            const std::string path = root + "/" + folder + "/" + entry.name;
            // Recorded before any file is looked at, so the list also covers roots that do not
            // exist and icons that are kept.
            result.shipped.push_back({path, digest});
            std::error_code ignored;
            if (!fs::is_directory(root, ignored)) continue;
            // The link itself is examined, not its target, so a symbolic link does not count as a
            // regular file and is kept.
            const auto type = fs::symlink_status(path, ignored).type();
            if (type == fs::file_type::not_found) continue;
            std::string current;
            const std::string held = type == fs::file_type::regular && ReadSampleFile(path, current)
                                         ? sw::Sha256Hex(current)
                                         : std::string();
            const auto before = shippedBefore.find(path);
            // If digest A was shipped before and B is shipped now, a file holding A or B may be
            // replaced, while one holding C is kept. An empty digest stands for something that is
            // not a regular file or cannot be read, and that is kept too.
            if (held != digest && (before == shippedBefore.end() || held.empty() || before->second != held)) {
                result.kept.push_back(path);
                theirs = true;
            }
        }
        // One changed file under any root takes the icon out altogether, because the same pack
        // serves all roots.
        if (!theirs) written.push_back(std::move(entry));
    }
    // With nothing kept, the pack's bytes stay exactly as they came. With every icon kept, only
    // the magic and the end mark remain.
    if (!result.kept.empty()) pack = WritePack(written);
    return result;
}

}  // namespace swinstall
