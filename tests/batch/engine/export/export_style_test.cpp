// Saved-style export jobs: the engine checks the choice against its library
// before reading a file and again before the plan gets its id, writes one
// styled copy per source, and refuses sources and outputs that are the
// library file itself.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/engine/export/ExportEngine.h"
#include "styles/library/LibraryStore.h"
#include "support/export_scratch.h"

namespace sw {
namespace {

using Outcome = IconExplorerExportOutcome;
namespace fs = std::filesystem;

// The fill is blue and #FF0000 appears nowhere in this text, so finding that red in an output
// proves the style was applied rather than the source copied.
const std::string kIcon = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                          "<rect width=\"10\" height=\"10\" fill=\"#0000FF\"/></svg>";

// Builds a real library file holding one solid red style, two identical icons and a request that
// plans cleanly. Each test starts from that valid request and changes what it needs, so a refusal
// comes from the change and not from the setup.
class ExportStyleTest : public testing::ExportScratch {
protected:
    void SetUp() override
    {
        // The base class creates m_root, which every At, Write and Folder call below is resolved
        // against, so it has to run first.
        ExportScratch::SetUp();
        swstyles::StyleLibrary library{"lib", "Library", {}};
        swstyles::ElementStyle red;
        red.key = "red";
        red.name = "Red";
        red.fill.kind = swstyles::PaintKind::Solid;
        red.fill.color = "#FF0000";
        library.styles.push_back(red);
        swstyles::Diagnostic d;
        ASSERT_TRUE(swstyles::CreateLibrary(swstyles::StyleLibraryStore(At("Styles")), library, m_stored, d))
            << d.message;
        // The choice repeats what CreateLibrary recorded in m_stored: the file's identity, write
        // time and exact bytes. It must therefore be filled after that call. This snapshot is what
        // lets a later edit of the library be told apart from the file that was chosen.
        IconExplorerBatchStyleOptions choice;
        choice.libraryIdentityValid = m_stored.baseline.trusted;
        choice.libraryVolumeSerial = m_stored.baseline.volumeSerial;
        choice.libraryFileIndex = m_stored.baseline.fileIndex;
        choice.libraryWriteTime = m_stored.baseline.lastWriteTime;
        choice.libraryText = m_stored.baseline.bytes;
        choice.libraryPath = wxString::FromUTF8(m_stored.path.string());
        choice.styleKey = "red";
        Write("in/a.svg", kIcon);
        Write("in/b.svg", kIcon);
        out = Folder("out");
        request.sources = {At("in/a.svg"), At("in/b.svg")};
        request.options.outputFolder = out;
        // With previews off and no bitmap sizes, the styled SVG is the one output per source,
        // which gives the two outputs the first test counts. A bitmap size beside a style would be
        // refused, as a case below shows.
        request.options.renderPreviews = false;
        request.options.pngSizes.clear();
        request.options.suffix = "_red";
        request.options.style = choice;
    }

    // Gives a failed assertion the reasons behind a refusal, one "code (message)" line per
    // diagnostic. An empty list gives an empty string.
    static std::string Codes(const IconExplorerExportPlan& plan)
    {
        std::string codes;
        for (const auto& d : plan.diagnostics)
            codes += d.code + " (" + d.message + ")\n";
        return codes;
    }

    swstyles::StoredLibrary m_stored;
    fs::path out;
    IconExplorerExportRequest request;
    const IconExplorerBatchExport engine;  // the style library's own service
};

TEST_F(ExportStyleTest, ASavedStyleJobWritesItsStyledCopies)
{
    const IconExplorerExportPlan plan = engine.Plan(request);
    ASSERT_EQ(plan.outcome, Outcome::planned) << Codes(plan);
    ASSERT_EQ(plan.outputs.size(), 2u);
    EXPECT_EQ(plan.outputs[0].format, IconExplorerExportFormat::SvgStyle);
    // The name is the source stem plus the suffix: "a" and "_red" give a_red.svg. Outputs keep the
    // order of the sources, so index 0 belongs to in/a.svg.
    EXPECT_EQ(plan.outputs[0].path, out / "a_red.svg");
    const IconExplorerExportApplyResult result = engine.Apply(plan, plan.id, request.context);
    ASSERT_EQ(result.outcome, Outcome::completed);
    for (const char* name : {"a_red.svg", "b_red.svg"}) {
        const std::string written = Read(out / name);
        EXPECT_NE(written.find("#FF0000"), std::string::npos) << written;
    }
    EXPECT_EQ(Read(At("in/a.svg")), kIcon);

    // Without a service the choice cannot be checked: the options are refused.
    IconExplorerBatchExport bare;
    // This is the same request that was planned successfully above, so the missing service is the
    // one difference that can cause the refusal.
    bare.SetStyleService(nullptr);
    const IconExplorerExportPlan refused = bare.Plan(request);
    EXPECT_EQ(refused.outcome, Outcome::rejected);
    ASSERT_FALSE(refused.diagnostics.empty());
    EXPECT_EQ(refused.diagnostics[0].code, "explorer.export.invalid_options");
}

TEST_F(ExportStyleTest, TheLibraryIsNeitherASourceNorAnOutputAndMustStayAsChosen)
{
    // One way to spoil the valid request. The code is compared as a prefix, and a null message
    // means the wording is not checked.
    struct StyleCase {
        const char* what;
        std::function<void()> arrange;
        const char* code;
        const char* message;
    };
    const std::string library = m_stored.path.string();
    const StyleCase cases[] = {
        {"the library among the sources", [&] { request.sources.push_back(m_stored.path); },
         "explorer.export.style_library_alias",
         "A selected SVG aliases the saved style library. Exclude it before applying the style."},
        {"an output that is the library",
         [&] {
             // The link takes the very name the first source's output would get, so writing that
             // output would reach the library. Replacing is switched on so that an existing file
             // at that name is not in itself a reason to refuse.
             fs::create_symlink(m_stored.path, out / "a_red.svg");
             request.options.replaceExisting = true;
         },
         "explorer.export.style_library_alias", "An output aliases the saved style library. Choose another output path."},
        {"a style mixed with bitmaps", [&] { request.options.pngSizes = {16}; }, "explorer.export.invalid_options",
         nullptr},
        // Last: rewriting the library moves its identity on for good.
        {"a library edited since the choice",
         [&] { Write(fs::relative(m_stored.path, m_root).string(), "changed"); }, "explorer.export.batch.style.",
         nullptr},
    };
    // The arrange steps capture this fixture and edit its request in place, so a copy is kept to
    // undo each case before the next one.
    const IconExplorerExportRequest original = request;
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.what);
        request = original;
        c.arrange();
        const IconExplorerExportPlan plan = engine.Plan(request);
        EXPECT_EQ(plan.outcome, Outcome::rejected);
        // Apply is given the plan's id, so a refused plan must not carry one.
        EXPECT_TRUE(plan.id.empty());
        ASSERT_FALSE(plan.diagnostics.empty());
        // Cutting the code to the expected length makes this a prefix test:
        // "explorer.export.batch.style." accepts any code below it, while a full code still has to
        // match from its start.
        EXPECT_EQ(plan.diagnostics.back().code.substr(0, std::string(c.code).size()), c.code) << Codes(plan);
        if (c.message) {
            EXPECT_EQ(plan.diagnostics.back().message, c.message);
        }
        // Removes the link and not the library it points to, so the last case still has a file to
        // rewrite. Where no such file exists, remove returns false and does not throw.
        fs::remove(out / "a_red.svg");
    }
}

}  // namespace
}  // namespace sw
