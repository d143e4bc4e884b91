// Sample icon packs (`.qvp`): the installer ships one per icon set and the
// application unpacks each into a folder of SVG files at start-up.
//
// Layout: the letters "QVPK", then entries of a name length byte (1-255), the
// name (single-byte text, a plain file name), a data size (32-bit
// little-endian, above 0) and the data; a name length byte of 0 ends the pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// Largest entry a pack may hold, and most entries it may hold.
inline constexpr std::uint32_t kMaxPackEntryBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxPackEntries = 100000;

// Writes every entry of the pack into the existing target folder and returns
// true when the end marker was reached. A file already at an entry's name is
// never replaced (an unpacked sample is the user's from then on, and the
// pack may come again after they edited it); `kept`, when given, receives
// the names of such files whose bytes differ from the pack's. Each file
// appears whole or not at all; files written before a failing entry stay,
// and the pack itself is left alone. A name with a folder part, "." or "..",
// an entry over kMaxPackEntryBytes, a target name that is a symbolic link or
// a folder, or a target folder reached through a link stops the extraction.
bool ExtractPackFile(const std::string& packPath, const std::string& targetFolder,
                     std::vector<std::string>* kept = nullptr);

}  // namespace sw
