// A private scratch folder for the export tests, removed afterwards, with
// small helpers to lay out files, folders and links in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sw::testing {

class ExportScratch : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path At(const std::string& relative) const { return m_root / relative; }
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::filesystem::path& path) const;
    std::filesystem::path Folder(const std::string& relative) const;

    std::filesystem::path m_root;
};

// A small icon the raster encoder accepts.
std::string SampleSvg(int variant = 0);

}  // namespace sw::testing
