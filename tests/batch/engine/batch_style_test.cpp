// Apply Style as a modifying batch: the engine reads the saved library the
// choice was frozen from, plans each file by exact edits of its text, and
// refuses a library that changed since the choice was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchSelection.h"
#include "batch/engine/support/batch_engine_fixture.h"
#include "styles/library/LibraryStore.h"

namespace {

namespace fs = std::filesystem;
using namespace sw;
using Operation = IconExplorerBatchOperation;
using State = IconExplorerBatchItemState;

const std::string kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";

// Stores a one-style library in the scratch folder before each test and freezes a choice from it.
// The choice is filled once and not refreshed, so a test that alters the library file afterwards
// leaves m_choice describing the older file, which is what the refusal test relies on.
class BatchStyle : public sw::testing::BatchScratch {
protected:
    void SetUp() override
    {
        BatchScratch::SetUp();
        swstyles::StyleLibrary library{"lib", "Library", {}};
        swstyles::ElementStyle red;
        red.key = "red";
        red.name = "Red";
        red.fill.kind = swstyles::PaintKind::Solid;
        red.fill.color = "#FF0000";
        library.styles.push_back(red);
        swstyles::Diagnostic d;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an unfilled
        // m_stored.
        ASSERT_TRUE(swstyles::CreateLibrary(swstyles::StyleLibraryStore(m_root / "Styles"), library, m_stored, d))
            << d.message;
        // A path alone would not tell a replaced file from the one chosen, so the choice also
        // carries the file's identity, its write time and its full bytes as they were stored.
        m_choice.libraryIdentityValid = m_stored.baseline.trusted;
        m_choice.libraryVolumeSerial = m_stored.baseline.volumeSerial;
        m_choice.libraryFileIndex = m_stored.baseline.fileIndex;
        m_choice.libraryWriteTime = m_stored.baseline.lastWriteTime;
        m_choice.libraryText = m_stored.baseline.bytes;
        m_choice.libraryPath = wxString::FromUTF8(m_stored.path.string());
        m_choice.styleKey = "red";
    }

    // Reads the selection from disk at the time of the call, so the icons must be written before
    // it runs. Paths are passed on in the order given, which lets a test find a plan item by
    // index.
    IconExplorerBatchRequest Request(const std::vector<fs::path>& files)
    {
        std::vector<wxString> paths;
        for (const fs::path& file : files)
            paths.push_back(wxString::FromUTF8(file.string()));
        IconExplorerBatchRequest request;
        request.operation = Operation::ApplyStyle;
        request.options = m_choice;
        auto selection = ReadBatchSelection(engine, paths, {}, 3, 4, nullptr);
        // Not an ASSERT, as gtest's fatal checks need a function returning void. If the read
        // fails, the test is marked failed and the request goes on with its default selection.
        EXPECT_TRUE(selection);
        if (selection)
            request.selection = *selection;
        return request;
    }

    // Gives the library file a new write time and leaves its bytes and identity alone. The pause
    // keeps the new time apart from the stored one where file times are coarse.
    void Touch()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fs::last_write_time(m_stored.path, fs::file_time_type::clock::now());
    }

    swstyles::StoredLibrary m_stored;
    IconExplorerBatchStyleOptions m_choice;
    IconExplorerBatchEngine engine;  // the style library's snapshot by default
};

// Takes both successful ends, because a style run that went well may still carry findings.
bool Finished(IconExplorerBatchStatus status)
{
    return status == IconExplorerBatchStatus::completed ||
           status == IconExplorerBatchStatus::completed_with_diagnostics;
}

bool HasCode(const std::vector<IconExplorerBatchDiagnostic>& diagnostics, const std::string& code)
{
    for (const auto& diagnostic : diagnostics)
        if (diagnostic.code == code)
            return true;
    return false;
}

TEST_F(BatchStyle, PlansEachFileAndCommitsTheChangedOnes)
{
    // Three spellings of one colour: the name red, the short form #f00, which doubles each digit
    // to #ff0000, and the full form. They all equal the style's fill, so the file counts as
    // unchanged although its text varies.
    const std::string done = kHead + "<rect fill=\"red\" width=\"1\" height=\"1\"/><circle fill=\"#f00\" r=\"1\"/>"
                                     "<path fill=\"#FF0000\" d=\"M0 0H1\"/></svg>";
    const std::string blue = kHead + "<rect fill=\"blue\" width=\"1\" height=\"1\"/></svg>";
    Write("done.svg", done);
    Write("blue.svg", blue);
    const auto plan = engine.PlanModifyingBatch(Request({Path("blue.svg"), Path("done.svg")}));
    ASSERT_EQ(plan.status, IconExplorerBatchStatus::planned);
    ASSERT_EQ(plan.planItems.size(), 2u);
    EXPECT_EQ(plan.changedCount, 1u);
    EXPECT_EQ(plan.unchangedCount, 1u);
    // Index 1 is done.svg, the second file in the request.
    const auto& unchanged = plan.planItems[1];
    EXPECT_EQ(unchanged.state, State::unchanged);
    ASSERT_FALSE(unchanged.diagnostics.empty());
    EXPECT_EQ(unchanged.diagnostics[0].message, "Style targets: 3 artwork element(s).");
    EXPECT_EQ(unchanged.diagnostics[0].category, IconExplorerBatchDiagnosticCategory::information);

    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    // The target counts are findings of their own.
    EXPECT_TRUE(Finished(result.status)) << static_cast<int>(result.status);
    EXPECT_EQ(result.changedCount, 1u);
    EXPECT_EQ(Read("done.svg"), done);
    const std::string styled = Read("blue.svg");
    EXPECT_NE(styled, blue);
    EXPECT_NE(styled.find("#FF0000"), std::string::npos) << styled;
}

TEST_F(BatchStyle, ALibraryTouchedAfterTheChoiceIsRefused)
{
    Write("blue.svg", kHead + "<rect fill=\"blue\" width=\"1\" height=\"1\"/></svg>");
    // Planning before the touch shows that the choice is still good, so the later refusal comes
    // from the new write time alone.
    const auto plan = engine.PlanModifyingBatch(Request({Path("blue.svg")}));
    ASSERT_EQ(plan.status, IconExplorerBatchStatus::planned);

    // Same bytes, new time: the file may have been replaced and written back.
    Touch();
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_FALSE(Finished(result.status));
    EXPECT_TRUE(HasCode(result.diagnostics, "batch.style.library_changed"));
    EXPECT_EQ(Read("blue.svg"), kHead + "<rect fill=\"blue\" width=\"1\" height=\"1\"/></svg>");

    // Planning again does not help: m_choice still holds the old write time, so the refusal now
    // comes at the plan.
    const auto again = engine.PlanModifyingBatch(Request({Path("blue.svg")}));
    EXPECT_NE(again.status, IconExplorerBatchStatus::planned);
    EXPECT_TRUE(HasCode(again.diagnostics, "batch.style.library_changed"));
}

TEST_F(BatchStyle, TheLibraryItselfCannotBeRestyled)
{
    Write("blue.svg", kHead + "<rect fill=\"blue\" width=\"1\" height=\"1\"/></svg>");
    // A second name of the library file is the library file.
    fs::create_hard_link(m_stored.path, Path("alias.svg"));
    // The alias has a path of its own but shares volume and file index with the library, so a
    // comparison of paths would miss it. One such file refuses the whole plan, blue.svg included.
    const auto plan = engine.PlanModifyingBatch(Request({Path("blue.svg"), Path("alias.svg")}));
    EXPECT_NE(plan.status, IconExplorerBatchStatus::planned);
    EXPECT_TRUE(HasCode(plan.diagnostics, "batch.style.library_alias"));
}

// Every changed file of a real icon set is well-formed XML to an outside
// parser, and applying the style again finds nothing to change.
TEST_F(BatchStyle, IconSetOutputIsWellFormedAndStable)
{
    const fs::path set = fs::path(SW_SOURCE_DIR) / ".cache/icons/lucide-static/node_modules/lucide-static/icons";
    if (!fs::is_directory(set))
        GTEST_SKIP() << "run scripts/fetch-icons.sh lucide-static first";
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(set))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            names.push_back(entry.path());
    // Directory order is unspecified; sorting makes each run pick the same icons.
    std::sort(names.begin(), names.end());
    // Every fifth icon keeps the test quick while reaching every kind of
    // shape the set uses.
    std::vector<fs::path> copies;
    // Takes indexes 0, 5, 10 and so on, so 12 names give 3 copies. The batch rewrites files in
    // place, hence the copies in the scratch folder.
    for (std::size_t i = 0; i < names.size(); i += 5) {
        const fs::path copy = Path(names[i].filename().string());
        fs::copy_file(names[i], copy);
        copies.push_back(copy);
    }
    ASSERT_FALSE(copies.empty());

    const auto plan = engine.PlanModifyingBatch(Request(copies));
    ASSERT_EQ(plan.status, IconExplorerBatchStatus::planned);
    EXPECT_GT(plan.changedCount, copies.size() / 2);
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    ASSERT_TRUE(Finished(result.status)) << static_cast<int>(result.status);
    EXPECT_EQ(result.changedCount, plan.changedCount);
    std::string list;
    for (const wxString& path : result.paths)
        list += " '" + path.utf8_string() + "'";
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(std::system(("xmllint --noout" + list + " 2>" + Path("xmllint.log").string()).c_str()), 0)
        << Read("xmllint.log");

    // Request reads the copies again, so this plan works on the committed text and not on the
    // earlier selection.
    const auto second = engine.PlanModifyingBatch(Request(copies));
    ASSERT_EQ(second.status, IconExplorerBatchStatus::planned);
    EXPECT_EQ(second.changedCount, 0u);
    for (const auto& item : second.planItems)
        EXPECT_NE(item.state, State::changed) << item.path.utf8_string();
}

}  // namespace
