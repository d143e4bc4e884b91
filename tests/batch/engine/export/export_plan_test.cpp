/*
 * Tests how an export request becomes a plan or a refusal. The base fixture prepares three sample
 * sources, an output folder and a small valid request; a test alters that request, plans it and
 * inspects outputs, counts and the first diagnostic. Rendering, transforming and composing are
 * passed to the engine as callbacks, so a test can supply, fail or omit one of them. A derived
 * fixture adds filesystem grants and explicit destinations for the rules on where outputs may go.
 */
#include <filesystem>
#include <string>
#include <vector>


#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportFingerprint.h"
#include "batch/engine/export/ExportPaths.h"
#include "common/raster/ExportGate.h"
#include "support/export_scratch.h"

namespace sw {
namespace {

using Format = IconExplorerExportFormat;
using Outcome = IconExplorerExportOutcome;
namespace fs = std::filesystem;

// One text answers all the option rule breaches below, so the case name in a failure tells which
// rule was involved.
constexpr const char* kOptionRulesMessage =
    "Select SVG sources and valid PNG/ICO sizes, SVG versions, or one SVG transformation; do not mix output modes. "
    "Filename suffixes must be safe fragments or empty.";

// Stands in for the renderer. A version format gets its name appended as an SVG comment, which
// makes its output differ from the source and from other versions; other formats go through the
// real raster encoder with black as the colour. The path and the unnamed number are ignored.
bool EncodeForTest(const fs::path&, const std::string& bytes, Format format, const std::vector<std::int32_t>& sizes,
                   std::uint32_t, std::string& output, std::string& message)
{
    if (IsVersionFormat(format)) {
        output = bytes + "<!-- " + ExportFormatName(format) + " -->";
        return true;
    }
    return EncodeBatchRaster(bytes, sw::Colour(0, 0, 0), ExportFormatName(format), sizes, output, message);
}

class ExportPlanTest : public testing::ExportScratch {
protected:
    void SetUp() override
    {
        ExportScratch::SetUp();
        out = Folder("out");
        // Only a.svg is selected by default; b and c are there for tests that need more inputs.
        // The letter is passed on to vary the samples.
        for (const char* name : {"a.svg", "b.svg", "c.svg"})
            Write(std::string("in/") + name, testing::SampleSvg(name[0]));
        request.sources = {At("in/a.svg")};
        request.options.outputFolder = out;
        request.options.renderPreviews = false;
    }

    // Keeps the plan's order, so comparing the result also tests how outputs are sorted.
    std::vector<std::string> Names(const IconExplorerExportPlan& plan) const
    {
        std::vector<std::string> names;
        for (const auto& output : plan.outputs)
            names.push_back(output.path.filename().string());
        return names;
    }
    // An empty string for a plan without diagnostics lets the comparison fail normally instead of
    // reading the front of an empty vector.
    std::string FirstMessage(const IconExplorerExportPlan& plan) const
    {
        return plan.diagnostics.empty() ? std::string() : plan.diagnostics.front().message;
    }
    std::string FirstCode(const IconExplorerExportPlan& plan) const
    {
        return plan.diagnostics.empty() ? std::string() : plan.diagnostics.front().code;
    }

    fs::path out;
    IconExplorerExportRequest request;
    // Only the encoder is supplied. Tests that need a transform or a composer build an engine of
    // their own.
    IconExplorerBatchExport engine{EncodeForTest};
};

TEST_F(ExportPlanTest, DefaultOptionsPlanOnePngOf24)
{
    request.options.renderPreviews = true;
    const auto plan = engine.Plan(request);
    ASSERT_EQ(plan.outcome, Outcome::planned) << FirstMessage(plan);
    EXPECT_EQ(Names(plan), std::vector<std::string>{"a_24x24.png"});
    // Recomputing the fingerprint from the finished plan must give its id, so the id has to
    // describe the plan as returned.
    EXPECT_EQ(plan.id, ComputePlanFingerprint(plan));
    // A SHA-256 digest is 32 bytes, hence 64 hex digits.
    EXPECT_EQ(plan.outputs[0].sha256.size(), 64u);
    EXPECT_GT(plan.outputs[0].byteSize, 0u);
    // A PNG file starts with one non-text byte followed by these three letters, so the comparison
    // begins at index 1.
    EXPECT_EQ(plan.previewPng.substr(1, 3), "PNG");
    EXPECT_EQ(plan.ReplacementCount(), 0u);
}

TEST_F(ExportPlanTest, SuffixAndSizesAreSortedIntoNames)
{
    // A suffix that looks like a size is kept as plain text: size 16 gives a_16_16x16.png.
    request.options.suffix = "_16";
    request.options.pngSizes = {32, 16};
    request.options.icoSizes = {48, 16};
    const auto plan = engine.Plan(request);
    ASSERT_EQ(plan.outcome, Outcome::planned) << FirstMessage(plan);
    // PNG sizes 32 and 16 come out as two files in ascending order. ICO sizes 48 and 16 share one
    // file, which follows the PNGs and has no size in its name.
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"a_16_16x16.png", "a_16_32x32.png", "a_16.ico"}));
    EXPECT_EQ(plan.options.icoSizes, (std::vector<std::int32_t>{16, 48}));
}

TEST_F(ExportPlanTest, VersionsAreSortedByFormat)
{
    // The default PNG size has to go, because PNG output and versions are separate modes that may
    // not be mixed.
    request.options.pngSizes.clear();
    request.options.versions = {{Format::SvgDark, "-dark"}, {Format::SvgHot, "-hot"}};
    const auto plan = engine.Plan(request);
    ASSERT_EQ(plan.outcome, Outcome::planned) << FirstMessage(plan);
    // Requested as dark then hot, planned as hot then dark: the order comes from the format and
    // not from the request.
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"a-hot.svg", "a-dark.svg"}));
}

TEST_F(ExportPlanTest, OptionRulesRefuseMixedOrUnsafeRequests)
{
    // Each change breaks a request that is otherwise valid. The lambdas capture nothing, so a
    // plain function pointer is enough.
    struct Case {
        const char* name;
        void (*change)(IconExplorerExportRequest&);
    };
    const Case cases[] = {
        {"versions with suffix",
         [](IconExplorerExportRequest& r) {
             r.options.pngSizes.clear();
             r.options.versions = {{Format::SvgHot, "-hot"}};
             r.options.suffix = "_x";
         }},
        {"translucent current colour", [](IconExplorerExportRequest& r) { r.options.currentColor = 0x00000080; }},
        {"no sources", [](IconExplorerExportRequest& r) { r.sources.clear(); }},
        {"nothing to make", [](IconExplorerExportRequest& r) { r.options.pngSizes.clear(); }},
        {"size too large", [](IconExplorerExportRequest& r) { r.options.pngSizes = {4096}; }},
        {"size twice", [](IconExplorerExportRequest& r) { r.options.pngSizes = {16, 16}; }},
        {"unsafe suffix", [](IconExplorerExportRequest& r) { r.options.suffix = "/x"; }},
        {"png and geometry", [](IconExplorerExportRequest& r) { r.options.geometry = IconExplorerBatchGeometryOptions{}; }},
        {"destinations without grants",
         [](IconExplorerExportRequest& r) { r.options.destinations.push_back({}); }},
        {"standalone for files", [](IconExplorerExportRequest& r) { r.options.standaloneSvg = true; }},
        {"version twice",
         [](IconExplorerExportRequest& r) {
             // The suffixes differ, so the file names would not clash; repeating the format is
             // what gets refused.
             r.options.pngSizes.clear();
             r.options.versions = {{Format::SvgHot, "-a"}, {Format::SvgHot, "-b"}};
         }},
        {"saved style without the library service",
         [](IconExplorerExportRequest& r) {
             r.options.pngSizes.clear();
             r.options.style = IconExplorerBatchStyleOptions{};
         }},
    };
    for (const Case& c : cases) {
        // Works on a copy, so one case's breach cannot carry over into the next.
        IconExplorerExportRequest changed = request;
        c.change(changed);
        const auto plan = engine.Plan(changed);
        EXPECT_EQ(plan.outcome, Outcome::rejected) << c.name;
        // A rejected plan has no id.
        EXPECT_TRUE(plan.id.empty()) << c.name;
        EXPECT_EQ(FirstMessage(plan), kOptionRulesMessage) << c.name;
        EXPECT_EQ(FirstCode(plan), "explorer.export.invalid_options") << c.name;
    }
}

TEST_F(ExportPlanTest, ExistingDestinationNeedsReplacement)
{
    // Occupies the exact name that the default request would create.
    Write("out/a_24x24.png", "old");
    auto plan = engine.Plan(request);
    EXPECT_EQ(plan.outcome, Outcome::rejected);
    EXPECT_EQ(FirstCode(plan), "explorer.export.output_exists");
    request.options.replaceExisting = true;
    plan = engine.Plan(request);
    ASSERT_EQ(plan.outcome, Outcome::planned) << FirstMessage(plan);
    // Permission to replace turns the refusal into a plan, and the plan still reports that one
    // existing file is affected.
    EXPECT_EQ(plan.ReplacementCount(), 1u);
}

TEST_F(ExportPlanTest, DuplicatesByCaseAreCountedNotPlannedTwice)
{
    // POSIX names differ by case, so the same path given twice is the
    // duplicate here.
    request.sources = {At("in/a.svg"), At("in/a.svg"), At("in/b.svg")};
    const auto plan = engine.Plan(request);
    ASSERT_EQ(plan.outcome, Outcome::planned) << FirstMessage(plan);
    // The repeated a.svg is planned once, giving two inputs, while both counters still cover all
    // three requested entries.
    EXPECT_EQ(plan.inputs.size(), 2u);
    EXPECT_EQ(plan.requestedInputCount, 3u);
    EXPECT_EQ(plan.reviewedInputCount, 3u);
}

TEST_F(ExportPlanTest, SpritesAreRefused)
{
    Write("in/sprite.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\"><symbol id=\"a\" viewBox=\"0 0 4 4\"/></svg>");
    request.sources = {At("in/sprite.svg")};
    const auto plan = engine.Plan(request);
    EXPECT_EQ(FirstCode(plan), "explorer.export.sprite_unsupported");
    // A refused source still counts as reviewed.
    EXPECT_EQ(plan.reviewedInputCount, 1u);
}

TEST_F(ExportPlanTest, AFailingTransformStillPlansTheOtherInputs)
{
    // The transform is the third callback. The first two stay empty, since outlining gets by
    // without the renderer.
    const IconExplorerBatchExport transforming(
        {}, {},
        [](const fs::path& path, const std::string& bytes, Format, std::string& output, std::string& message,
           IconExplorerExportTransformDetails& details) {
            // The failure falls between two good inputs, so the output for c.svg proves that
            // planning went on past it.
            if (path.filename() == "b.svg") {
                message = "Cannot outline this one.";
                details.state = IconExplorerBatchItemState::failed;
                return false;
            }
            // The added space makes the result differ from the source bytes, in line with the
            // changed state reported next.
            output = bytes + " ";
            details.state = IconExplorerBatchItemState::changed;
            return true;
        });
    request.sources = {At("in/a.svg"), At("in/b.svg"), At("in/c.svg")};
    request.options.pngSizes.clear();
    request.options.outline = true;
    const auto plan = transforming.Plan(request);
    EXPECT_EQ(plan.outcome, Outcome::rejected);
    EXPECT_TRUE(plan.id.empty());
    // The good outputs remain listed although the plan as a whole is rejected and has no id.
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"a.svg", "c.svg"}));
    ASSERT_EQ(plan.diagnostics.size(), 1u);
    EXPECT_EQ(plan.diagnostics[0].message, "Cannot outline this one.");
    EXPECT_EQ(plan.diagnostics[0].cause, "transform_failed");
    // The failed input has a report too.
    EXPECT_EQ(plan.transformReports.size(), 3u);
    EXPECT_EQ(plan.reviewedInputCount, 3u);
}

TEST_F(ExportPlanTest, MissingRendererStopsPlanning)
{
    request.sources = {At("in/a.svg"), At("in/b.svg")};
    const auto plan = IconExplorerBatchExport().Plan(request);
    EXPECT_EQ(plan.outcome, Outcome::rejected);
    ASSERT_EQ(plan.diagnostics.size(), 1u);
    EXPECT_EQ(plan.diagnostics[0].message, "The rendering service is unavailable.");
    EXPECT_EQ(plan.diagnostics[0].cause, "service_failure");
    // Unlike a transform that fails for one input, a missing service ends planning at the first of
    // the two sources, with a single diagnostic.
    EXPECT_EQ(plan.reviewedInputCount, 1u);
}

TEST_F(ExportPlanTest, OverlayCombinationsAreLimited)
{
    request.options.pngSizes.clear();
    request.options.overlay = IconExplorerBatchOverlayOptions{0, 40, 0, false, 3, false};
    // Each badge brings its own suffix, -b0 to -b2, which keeps the outputs of one base apart.
    for (int k = 0; k < 3; ++k)
        request.overlays.push_back({Write("badges/b" + std::to_string(k) + ".svg", testing::SampleSvg(k)),
                                    "-b" + std::to_string(k)});
    request.sources.clear();
    // With three badges, 3334 bases make 10002 combinations, just over the limit; 3333 would make
    // 9999. This engine has no composer, yet the first diagnostic is about the limit.
    for (int i = 0; i < 3334; ++i)
        request.sources.push_back(Write("many/i" + std::to_string(i) + ".svg", "<svg/>"));
    auto plan = engine.Plan(request);
    EXPECT_EQ(FirstMessage(plan), "At most 10000 base/overlay combinations can be created in one batch.");

    request.sources.resize(2);
    // The composer is the fourth callback. Joining both texts is enough here, as only the plan is
    // examined.
    const IconExplorerBatchExport composing(EncodeForTest, {}, {},
                                            [](const fs::path&, const std::string& base, const fs::path&,
                                               const std::string& badge, std::string& output, std::string&,
                                               std::vector<IconExplorerExportDiagnostic>&) {
                                                output = base + badge;
                                                return true;
                                            });
    plan = composing.Plan(request);
    ASSERT_EQ(plan.outcome, Outcome::planned) << FirstMessage(plan);
    // Two bases times three badges. The badges vary fastest, so index 1 is the first base with the
    // second badge.
    EXPECT_EQ(plan.outputs.size(), 6u);
    EXPECT_EQ(plan.outputs[1].path.filename(), "i0-b1.svg");
    EXPECT_EQ(plan.options.overlay->clearance, 0);
}

TEST_F(ExportPlanTest, PathsThroughLinksAndEditorDocumentsAreRefused)
{
    // The link leads to the valid output folder, so the refusal is about the link and not about
    // where it ends.
    fs::create_directory_symlink(out, At("outlink"));
    request.options.outputFolder = At("outlink");
    auto plan = engine.Plan(request);
    EXPECT_EQ(FirstMessage(plan), "Reparse-point paths are not supported.");

    request.options.outputFolder = out;
    // The test creates no file at this output path, so the match cannot depend on one being there.
    request.context.openEditorDocument = out / "a_24x24.png";
    plan = engine.Plan(request);
    EXPECT_EQ(FirstCode(plan), "explorer.export.open_editor_destination");

    // Cleared so that the refusal for the open document cannot hide the one expected next.
    request.context.openEditorDocument.reset();
    request.context.unsavedEditorDocument = At("in/a.svg");
    plan = engine.Plan(request);
    EXPECT_EQ(FirstCode(plan), "explorer.export.unsaved_source");
}

// Extends the valid request with a grant for its one input and a destination for its one output.
// Sources, grants, sizes and destinations must agree, so a test that changes one of them usually
// has to change the others.
class ExportGrantPlanTest : public ExportPlanTest {
protected:
    void SetUp() override
    {
        ExportPlanTest::SetUp();
        request.options.pngSizes = {32};
        request.context.grants = IconExplorerExportGrants{{At("in/a.svg")}, {}, {}};
        // Names source 0, the PNG format and size 32, matching the size list above. The upper-case
        // extension is deliberate input: it has to be accepted and kept.
        request.options.destinations = {{0, Format::Png, {32}, "icons/a.PNG"}};
        // The destination's parent must exist beforehand, because this request does not authorize
        // creating folders.
        Folder("out/icons");
    }
};

TEST_F(ExportGrantPlanTest, DestinationsMustStayInsideTheGrantedFolder)
{
    auto plan = engine.Plan(request);
    ASSERT_EQ(plan.outcome, Outcome::planned) << FirstMessage(plan);
    // A relative destination is resolved below the output folder.
    EXPECT_EQ(plan.outputs[0].path, out / "icons/a.PNG");

    struct Case {
        fs::path path;
        Format format;
        const char* message;
    };
    // Two refusals overlap for the path with two dots: it would also leave the folder, but the
    // unsafe component is what gets reported.
    const Case cases[] = {
        {At("elsewhere/a.png"), Format::Png, "An explicit destination escapes the granted output directory."},
        {"../a.png", Format::Png, "The path contains an unsafe filename component."},
        {"/", Format::Png, "An explicit destination escapes the granted output directory."},
        {"icons/a.jpg", Format::Png, "An explicit destination extension does not match its output format."},
        {"missing/a.png", Format::Png,
         "A destination parent does not exist and directory creation was not authorized."},
        {"icons/a.bmp", Format::Bmp, "An explicit destination has an unsupported format or size list."},
    };
    // Created so that the first case is refused for lying outside the output folder and not for a
    // missing parent.
    Folder("elsewhere");
    for (const Case& c : cases) {
        IconExplorerExportRequest changed = request;
        changed.options.destinations[0].path = c.path;
        changed.options.destinations[0].format = c.format;
        plan = engine.Plan(changed);
        EXPECT_EQ(FirstMessage(plan), c.message) << c.path;
    }

    IconExplorerExportRequest unmatched = request;
    // Both sizes are requested and both have a destination, which leaves the shared path as the
    // only conflict.
    unmatched.options.pngSizes = {32, 48};
    unmatched.options.destinations.push_back({0, Format::Png, {48}, "icons/a.PNG"});
    plan = engine.Plan(unmatched);
    EXPECT_EQ(FirstCode(plan), "explorer.export.output_collision");
    unmatched.options.destinations.back().path = "icons/b.png";
    // The new name removes the collision, but nothing in the request produces size 64, so this
    // entry has no artifact to go with.
    unmatched.options.destinations.push_back({0, Format::Png, {64}, "icons/c.png"});
    plan = engine.Plan(unmatched);
    EXPECT_EQ(FirstMessage(plan), "The explicit destination list contains unmatched or duplicate artifacts.");

    IconExplorerExportRequest changedGrant = request;
    // The source is still a.svg while the grant now names b.svg, a file that exists but was not
    // selected.
    changedGrant.context.grants->inputs = {At("in/b.svg")};
    plan = engine.Plan(changedGrant);
    EXPECT_EQ(FirstMessage(plan), "A granted filesystem input path changed or became unavailable.");
}

TEST_F(ExportGrantPlanTest, MemorySourcesRecordTheirFolders)
{
    request.sources.clear();
    // File sources and their grants are emptied together, so the two lists stay in step.
    request.context.grants->inputs.clear();
    request.context.sourceContextKey = "sprite:1";
    request.memorySources = {{"a.svg", testing::SampleSvg()}};
    request.options.standaloneSvg = true;
    request.options.pngSizes.clear();
    // An SVG destination takes an empty size list.
    request.options.destinations = {{0, Format::SvgStandalone, {}, "icons/a.svg"}};
    auto plan = engine.Plan(request);
    ASSERT_EQ(plan.outcome, Outcome::planned) << FirstMessage(plan);
    EXPECT_FALSE(plan.folderIdentities.empty());
    // The last recorded folder is the destination's own parent, below the output folder.
    EXPECT_EQ(plan.folderIdentities.back().path, out / "icons");
    ASSERT_TRUE(plan.inputs[0].memoryBytes);

    // The bytes are unchanged and there is only one source, so the name is what breaks the rule.
    request.memorySources[0].name = "A b.svg";
    plan = engine.Plan(request);
    EXPECT_EQ(FirstMessage(plan), "Memory sources require unique portable .svg basenames and nonempty frozen bytes.");
}

TEST_F(ExportPlanTest, CancellingStopsWithACancelledPlan)
{
    request.sources = {At("in/a.svg"), At("in/b.svg")};
    // The callback answers false three times and true from the fourth poll on, so planning is
    // already under way when it is told to stop.
    int polls = 0;
    const auto plan = engine.Plan(request, [&] { return ++polls > 3; });
    EXPECT_EQ(plan.outcome, Outcome::cancelled);
    EXPECT_TRUE(plan.id.empty());
    // Looks at the last diagnostic, which allows for others recorded before the cancellation.
    EXPECT_EQ(plan.diagnostics.back().code, "explorer.export.cancelled");
}

}  // namespace
}  // namespace sw
