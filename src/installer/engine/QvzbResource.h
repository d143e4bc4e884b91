// The packed form the installer carries its uninstaller in: "QVZB" (any
// letter case), the content's size as a 32-bit little-endian number, then
// one zlib stream holding exactly that many bytes.
#pragma once

#include <cstddef>
#include <string>

namespace swinstall {

// Checks and unpacks a block into `content`; false with `error` naming what
// is wrong (magic, size, damaged or longer stream).
bool DecodeQvzb(const void* data, std::size_t size, std::string& content, std::string& error);

// Unpacks a block and writes it to `path` (mode `mode`) through a temporary
// file beside it: a damaged block writes no file at all.
bool DecodeQvzbToFile(const void* data, std::size_t size, const std::string& path, unsigned mode,
                      std::string& error);

}  // namespace swinstall
