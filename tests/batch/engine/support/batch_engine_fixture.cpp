/*
 * Creates a uniquely named temporary folder before each test and removes it after, with byte-exact
 * helpers to write and read files in it. The helpers take names relative to m_root, so they depend
 * on SetUp having run.
 */
#include "batch_engine_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sw::testing {

void BatchScratch::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "batch_engine.XXXXXX").string();
    // The string is filled in place, so pattern holds the real folder name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
}

void BatchScratch::TearDown()
{
    std::error_code ignored;
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_root, ignored);
}

wxString BatchScratch::WxPath(const std::string& name) const { return wxString::FromUTF8(Path(name).string()); }

void BatchScratch::Write(const std::string& name, const std::string& bytes) const
{
    // Parent folders are not created here, so a name with a subfolder needs that folder to exist
    // already.
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string BatchScratch::Read(const std::string& name) const
{
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace sw::testing
