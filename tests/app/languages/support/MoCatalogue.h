// Writes small gettext catalogues (.mo files) for the language tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace language_test {

// A little-endian .mo file holding `translations` (original -> translated),
// without a hash table.
inline void WriteMoCatalogue(const std::filesystem::path& path, const std::map<std::string, std::string>& translations)
{
    std::filesystem::create_directories(path.parent_path());
    const std::uint32_t count = static_cast<std::uint32_t>(translations.size());
    // The header is seven 32-bit words, 28 bytes, and each table entry takes 8: a length and a
    // file offset. With 2 translations the second table starts at 44 and the text at 60.
    const std::uint32_t originals = 28;
    const std::uint32_t targets = originals + count * 8;
    std::uint32_t text = targets + count * 8;
    std::vector<std::uint32_t> header{0x950412de, 0, count, originals, targets, 0, text};
    std::vector<std::uint32_t> originalTable, targetTable;
    std::string strings;
    // The map's sorted order becomes the order of this table, which matters because readers
    // without a hash table find an original by binary search.
    for (const auto& [from, to] : translations) {
        originalTable.push_back(static_cast<std::uint32_t>(from.size()));
        originalTable.push_back(text + static_cast<std::uint32_t>(strings.size()));
        strings += from;
        // The length stored above leaves out this NUL, but the next string's offset counts it.
        strings.push_back('\0');
    }
    // Walking the same map again keeps entry i of this table paired with entry i of the originals;
    // the offsets run on behind their text.
    for (const auto& [from, to] : translations) {
        targetTable.push_back(static_cast<std::uint32_t>(to.size()));
        targetTable.push_back(text + static_cast<std::uint32_t>(strings.size()));
        strings += to;
        strings.push_back('\0');
    }
    std::ofstream out(path, std::ios::binary);
    const auto put = [&out](const std::vector<std::uint32_t>& words) {
        for (const std::uint32_t word : words) {
            const char bytes[4] = {static_cast<char>(word & 0xFF), static_cast<char>((word >> 8) & 0xFF),
                                   static_cast<char>((word >> 16) & 0xFF), static_cast<char>(word >> 24)};
            out.write(bytes, 4);
        }
    };
    put(header);
    put(originalTable);
    put(targetTable);
    out.write(strings.data(), static_cast<std::streamsize>(strings.size()));
}

// The catalogue header entry gettext readers expect, then the entries.
inline std::map<std::string, std::string> CatalogueEntries(std::map<std::string, std::string> entries)
{
    // Replaces whatever the caller had under this key. The map is taken by value, so the caller's
    // own stays unchanged.
    entries[""] = "Content-Type: text/plain; charset=UTF-8\n";
    return entries;
}

}  // namespace language_test
