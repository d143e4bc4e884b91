// The replace that every road to a person's file takes, with another program
// writing the target at the moment of each of its swaps, on a file system
// that swaps two names in one step and on one that cannot.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/files/ProvenReplace.h"
#include "common/text/Sha256.h"
#include "platform/FileIo.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProvenReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-proven-replace-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        swplatform::UseNameExchangeFallbackForTesting(false);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path m_root;
};

TEST_F(ProvenReplaceTest, WhatTheSwapTookIsReplacedOnlyWhenItIsThePlannedFile)
{
    enum class Writer { None, AtomicReplace, InPlace, Delete, AtomicReplaceAtBothSwaps };
    const struct {
        Writer writer;
        const char* what;
        ProvenReplaceOutcome outcome;
        const char* named;     // under the target's name at the end ("" for nothing)
        const char* replaced;  // under the replacement's name at the end ("" for nothing)
        const char* kept;      // in "icon (kept).svg" ("" for no such file)
    } cases[] = {
        {Writer::None, "no writer", ProvenReplaceOutcome::Replaced, "new", "old", ""},
        {Writer::AtomicReplace, "saved over by a new file", ProvenReplaceOutcome::TargetChanged, "theirs", "new", ""},
        {Writer::InPlace, "written where it lies", ProvenReplaceOutcome::TargetChanged, "theirs", "new", ""},
        {Writer::Delete, "removed", ProvenReplaceOutcome::TargetMissing, "", "new", ""},
        // Saved over again just as the swap puts their first save back: the
        // second one is kept in sight beside it.
        {Writer::AtomicReplaceAtBothSwaps, "saved over twice", ProvenReplaceOutcome::TargetChanged, "theirs", "",
         "theirs again"},
    };
    const fs::path target = m_root / "icon.svg";
    const fs::path replacement = m_root / ".icon.svg.stage";
    const fs::path kept = m_root / "icon (kept).svg";
    for (const bool fallback : {false, true}) {
        swplatform::UseNameExchangeFallbackForTesting(fallback);
        for (const auto& row : cases) {
            SCOPED_TRACE(::testing::Message() << row.what << (fallback ? ", no one-step swap" : ""));
            for (const auto& name : Names())
                fs::remove(m_root / name);
            WriteFile(target, "old");
            WriteFile(replacement, "new");
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
            swplatform::FileIdentity old;
            ASSERT_FALSE(swplatform::QueryPathIdentity(target, old));
            int swaps = 0;
            auto save = [&](const std::string& bytes) {
                WriteFile(m_root / "their-editor.tmp", bytes);
                fs::rename(m_root / "their-editor.tmp", target);
            };
            const NameExchange exchange = [&](const std::string& a, const std::string& b) {
                ++swaps;
                if (swaps == 1) {
                    switch (row.writer) {
                    case Writer::None:
                        break;
                    case Writer::AtomicReplace:
                    case Writer::AtomicReplaceAtBothSwaps:
                        save("theirs");
                        break;
                    case Writer::InPlace:
                        std::ofstream(target, std::ios::binary | std::ios::trunc) << "theirs";
                        break;
                    case Writer::Delete:
                        fs::remove(target);
                        break;
                    }
                } else if (row.writer == Writer::AtomicReplaceAtBothSwaps) {
                    save("theirs again");
                }
                return swplatform::ExchangeNames(m_root / a, m_root / b);
            };
            const ProvenReplaceResult result =
                ReplaceProvenFile(replacement, target, ExpectedFile{old.device, old.inode, Sha256Hex("old")}, exchange);
            EXPECT_EQ(result.outcome, row.outcome);
            EXPECT_EQ(fs::exists(target) ? ReadFile(target) : std::string(), row.named);
            EXPECT_EQ(fs::exists(replacement) ? ReadFile(replacement) : std::string(), row.replaced);
            EXPECT_EQ(fs::exists(kept) ? ReadFile(kept) : std::string(), row.kept);
            EXPECT_EQ(result.keptAs, fs::exists(kept) ? "icon (kept).svg" : "");
            if (row.outcome == ProvenReplaceOutcome::Replaced) {
                // The new file took the old one's permission bits.
                EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
            }
            // Nothing else was left beside them.
            for (const std::string& name : Names())
                EXPECT_TRUE(name == "icon.svg" || name == ".icon.svg.stage" || name == "icon (kept).svg") << name;
        }
    }
}

// The platform's swap of two names, in one step or through a third name:
// each name then leads to the other's file, and a missing name moves nothing.
TEST_F(ProvenReplaceTest, TwoNamesSwapTheirFilesOrNothingMoves)
{
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "no one-step swap" : "one step");
        swplatform::UseNameExchangeFallbackForTesting(fallback);
        for (const auto& name : Names())
            fs::remove(m_root / name);
        WriteFile(m_root / "a", "A");
        WriteFile(m_root / "b", "B");
        EXPECT_FALSE(swplatform::ExchangeNames(m_root / "a", m_root / "b"));
        EXPECT_EQ(ReadFile(m_root / "a"), "B");
        EXPECT_EQ(ReadFile(m_root / "b"), "A");
        EXPECT_EQ(swplatform::ExchangeNames(m_root / "a", m_root / "c"), std::errc::no_such_file_or_directory);
        EXPECT_EQ(swplatform::ExchangeNames(m_root / "c", m_root / "b"), std::errc::no_such_file_or_directory);
        EXPECT_EQ(ReadFile(m_root / "a"), "B");
        EXPECT_EQ(ReadFile(m_root / "b"), "A");
        EXPECT_EQ(Names(), (std::set<std::string>{"a", "b"}));
    }
}

// Removing a file a run wrote: whatever is under the name when the removal
// comes is moved aside and looked at there; only the run's own file goes.
TEST_F(ProvenReplaceTest, ARemovalTakesOnlyThePlannedFile)
{
    enum class Found { Planned, Theirs, Nothing, AsideTaken };
    const struct {
        Found found;
        const char* what;
        ProvenReplaceOutcome outcome;
        const char* named;  // under the name at the end ("" for nothing)
    } cases[] = {
        {Found::Planned, "the run's own file", ProvenReplaceOutcome::Replaced, ""},
        {Found::Theirs, "written since the check", ProvenReplaceOutcome::TargetChanged, "theirs"},
        {Found::Nothing, "removed since the check", ProvenReplaceOutcome::TargetMissing, ""},
        {Found::AsideTaken, "the aside name taken", ProvenReplaceOutcome::Failed, "ours"},
    };
    swplatform::ScopedFileHandle folder;
    ASSERT_FALSE(swplatform::OpenFolderPath(m_root, folder));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        for (const auto& name : Names())
            fs::remove(m_root / name);
        WriteFile(m_root / "out.png", row.found == Found::Theirs ? "theirs" : "ours");
        if (row.found == Found::Nothing)
            fs::remove(m_root / "out.png");
        if (row.found == Found::AsideTaken)
            WriteFile(m_root / ".aside", "other");
        const ProvenReplaceResult result =
            RemoveProvenFileIn(folder, "out.png", ExpectedFile{0, 0, Sha256Hex("ours")}, folder, ".aside");
        EXPECT_EQ(result.outcome, row.outcome);
        EXPECT_EQ(fs::exists(m_root / "out.png") ? ReadFile(m_root / "out.png") : std::string(), row.named);
        EXPECT_EQ(fs::exists(m_root / ".aside"), row.found == Found::AsideTaken);
        EXPECT_TRUE(result.keptAs.empty());
    }
}

}  // namespace
}  // namespace sw
