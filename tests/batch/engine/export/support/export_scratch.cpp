/*
 * Gives each test its own uniquely named folder under the system's temporary directory and deletes
 * it afterwards. SetUp stores the folder's real path in m_root, and the helpers resolve their
 * relative names against it, so they work only once SetUp has run. Files are written and read in
 * binary, so comparisons see the exact bytes.
 */
#include "export_scratch.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace sw::testing {

void ExportScratch::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-export-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp replaces the six X characters in place and expects a terminated C string, hence the
    // writable copy with its own null.
    buffer.push_back('\0');
    ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
    // The checks refuse any link on the way, so the scratch path must be the
    // real one even where the temporary folder is reached through a link.
    m_root = std::filesystem::canonical(buffer.data());
}

void ExportScratch::TearDown()
{
    // Cleanup errors are swallowed rather than thrown. Owner rights are restored first, because a
    // folder a test made read-only could not be emptied.
    std::error_code ignored;
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_root, ignored);
}

std::filesystem::path ExportScratch::Write(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path path = At(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return path;
}

std::string ExportScratch::Read(const std::filesystem::path& path) const
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path ExportScratch::Folder(const std::string& relative) const
{
    const std::filesystem::path path = At(relative);
    std::filesystem::create_directories(path);
    return path;
}

std::string SampleSvg(int variant)
{
    // The variant changes the path's width, so different variants give different bytes: 0 draws
    // "h10" and 3 draws "h13".
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M2 2h" +
           std::to_string(10 + variant) + "v10H2z\" fill=\"currentColor\"/></svg>";
}

}  // namespace sw::testing
