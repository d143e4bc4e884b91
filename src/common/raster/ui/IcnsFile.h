// Apple icon (ICNS) files: the compact form whose elements are all PNG, and
// the full form that adds the classic run-length-encoded 24-bit images and
// 8-bit masks for 16, 32, 48 and 128 pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/image.h>

namespace sw {

// The compact element type of an image width ("icp4" for 16 ... "ic10" for
// 1024); none for widths without one.
std::optional<std::string> IcnsTypeForSize(int size);

// Builds a compact ICNS file, one PNG element per image in list order.
// `bytes` receives the file only on success and keeps its content otherwise.
bool WriteIcnsFile(const std::vector<wxImage>& images, std::string& bytes);

// One element of a full ICNS file while it is being built.
struct IcnsElement {
    std::int32_t kind = 0;  // index into the fixed element-type list
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 24;
    std::string data;            // PNG bytes or run-length-encoded planes
    std::int32_t maskDepth = 0;  // 8 while the element carries its alpha plane
    std::string mask;            // raw alpha plane, rows from the top
};

// The four-character type of an element kind ("h8mk", "icp4", ...).
std::string IcnsKindName(std::int32_t kind);

// The elements of a full ICNS file for the images, sorted in file order.
// False when an image of a supported width could not be encoded (its PNG
// failed, or its run-length planes could not be built); `message` says so.
bool BuildIcnsElements(const std::vector<wxImage>& images, std::vector<IcnsElement>& elements, std::string& message);

// The standard ICNS packet scheme for one plane of bytes.
std::string EncodeIcnsRle(const std::uint8_t* plane, std::size_t length);

// The whole full ICNS file in memory; false (with `message`) when no image
// has a supported width or an element could not be encoded.
bool EncodeIcnsFile(const std::vector<wxImage>& images, std::string& bytes, std::string& message);

// EncodeIcnsFile, then an atomic write to `path` (UTF-8). The target is
// untouched on every failure; `message`, when given, says what failed.
bool ExportIcnsFile(const std::vector<wxImage>& images, const std::string& path, std::string* message = nullptr);

}  // namespace sw
