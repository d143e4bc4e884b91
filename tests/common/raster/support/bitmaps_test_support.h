// Shared pieces of the bitmap output tests: a private temporary folder, the
// outside readers that check produced files, and small test images.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/image.h>

namespace bitmaps_test {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sw-bitmaps-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            path_ = made;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline bool HasTool(const std::string& name)
{
    const std::string command = "command -v " + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The first entry of a JPEG file's first quantisation table, or -1. The
// encoder scales the standard luminance table's 16 by (200 - 2q) / 100 for a
// quality q of 50 and above: 3 at 90, 8 at the library's default of 75.
inline int FirstJpegQuantStep(const std::string& jpeg)
{
    const std::size_t marker = jpeg.find("\xFF\xDB");
    if (marker == std::string::npos || jpeg.size() <= marker + 5)
        return -1;
    return static_cast<unsigned char>(jpeg[marker + 5]);
}

// Runs a fixed command line built from paths the test made itself; gives its
// standard output, or nullopt-like empty text with `ok` false on failure.
inline std::string RunTool(const TempDir& dir, const std::string& command, bool& ok)
{
    const std::string outPath = dir.file("tool-output.txt");
    const std::string full = command + " >'" + outPath + "' 2>&1";
    ok = std::system(full.c_str()) == 0;
    return ReadBytes(outPath);
}

// A square-ish image whose colours and alpha vary across it, with a fully
// transparent first pixel and an opaque last pixel.
inline wxImage MakeTestImage(int width, int height)
{
    wxImage image(width, height, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            rgb[i * 3] = static_cast<unsigned char>((x * 255) / std::max(1, width - 1));
            rgb[i * 3 + 1] = static_cast<unsigned char>((y * 255) / std::max(1, height - 1));
            rgb[i * 3 + 2] = static_cast<unsigned char>((x + y) * 7);
            alpha[i] = static_cast<unsigned char>(((x + 2 * y) * 13) % 256);
        }
    }
    alpha[0] = 0;
    rgb[0] = rgb[1] = rgb[2] = 0;
    alpha[std::size_t(width) * std::size_t(height) - 1] = 255;
    return image;
}

inline std::uint32_t Le32(const std::string& b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

inline std::uint32_t Le16(const std::string& b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

inline std::uint32_t Be32(const std::string& b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

}  // namespace bitmaps_test
