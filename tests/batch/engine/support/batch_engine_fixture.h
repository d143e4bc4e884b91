// A scratch folder per test and small helpers to write and read its files.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

namespace sw::testing {

class BatchScratch : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Path(const std::string& name) const { return m_root / name; }
    wxString WxPath(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

    std::filesystem::path m_root;
};

// A small icon every operation of the default transform can work on.
inline constexpr const char* kPlainIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M2 2 L20 2 L20 20 Z\" fill=\"#ff0000\" stroke=\"#000000\" stroke-width=\"2\"/></svg>";

}  // namespace sw::testing
