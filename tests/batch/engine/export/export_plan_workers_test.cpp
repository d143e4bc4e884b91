// Planning on several workers must give what one worker gives: the same
// findings in the same order, the same plan text and the same id, whatever
// goes wrong in the job and wherever in it.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportFingerprint.h"
#include "batch/engine/export/ExportPaths.h"
#include "common/text/Sha256.h"
#include "support/export_scratch.h"

namespace sw {
namespace {

using Format = IconExplorerExportFormat;
using Outcome = IconExplorerExportOutcome;
namespace fs = std::filesystem;

// The cases below pick inputs by number, the highest being protectedPaths[100], so with fewer than
// 101 inputs they would index past the end of the request's lists.
constexpr int kInputs = 120;  // 360 outputs: more than one piece of the plan text

// A cheap stand-in for the raster service: it refuses sources marked broken,
// so such inputs give findings while planning goes on.
bool FakeRender(const fs::path&, const std::string& bytes, Format format, const std::vector<std::int32_t>& sizes,
                std::uint32_t, std::string& output, std::string& message)
{
    // The check reads the source bytes, not the path, so a test breaks an input by writing the
    // word "broken" into its file.
    if (bytes.find("broken") != std::string::npos) {
        message = "The source cannot be rendered.";
        return false;
    }
    // The result depends on bytes, format and sizes alone, so it cannot vary with the worker that
    // renders it. Source S as png at size 16 gives S followed by "png:16".
    output = bytes + ExportFormatName(format);
    for (const std::int32_t size : sizes)
        output += ":" + std::to_string(size);
    return true;
}

std::string Svg(int i)
{
    // Widths run from 1 to 20 and then repeat: neighbouring inputs differ, while Svg(0) and
    // Svg(20) are the same bytes.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect width=\"" + std::to_string(i % 20 + 1) +
           "\" height=\"4\"/></svg>";
}

std::string Codes(const IconExplorerExportPlan& plan)
{
    // One line per finding, in list order, so comparing two of these strings checks the number and
    // the order of findings as well as their codes and file names.
    std::string codes;
    for (const IconExplorerExportDiagnostic& d : plan.diagnostics)
        codes += d.code + " " + d.path.filename().string() + "\n";
    return codes;
}

// Plan texts run to thousands of lines: a failure shows the first line
// that differs, not both texts.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    // Stops at the first differing character, or at the end of the shorter text when one is the
    // beginning of the other.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    // Searching from one before the difference keeps a newline that itself differs from being
    // taken for the start of the line. For "x\nab" and "x\nac" the difference is at 3, the newline
    // at 1, and the lines shown are "ab" and "ac".
    const std::size_t line = a.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = line == std::string::npos ? 0 : line + 1;
    // If no newline follows, find gives npos and substr cuts the huge count down to what is left.
    return "first difference:\n  " + a.substr(from, a.find('\n', at) - from) + "\n  " +
           b.substr(from, b.find('\n', at) - from);
}

class ExportPlanWorkersTest : public testing::ExportScratch {
protected:
    // Builds a request that plans without findings; the tests then spoil one or two things in it.
    void SetUp() override
    {
        ExportScratch::SetUp();
        // SetUp also runs by hand between cases. Without a new request, its lists would grow by
        // another set of entries and options changed by the last case would stay.
        request = IconExplorerExportRequest{};
        out = Folder("out");
        Folder("out/icons");
        request.options.outputFolder = out;
        request.options.renderPreviews = false;
        request.options.pngSizes = {16, 32, 48};
        // The grants must exist before the loop below reaches into them.
        request.context.grants = IconExplorerExportGrants{};
        for (int i = 0; i < kInputs; ++i) {
            const fs::path source = Write("in/i" + std::to_string(i) + ".svg", Svg(i));
            request.sources.push_back(source);
            request.context.grants->inputs.push_back(source);
            request.context.grants->protectedPaths.push_back(source);
            // Destinations go in input by input, three in a row, in the order of pngSizes.
            // DestinationOf multiplies by three on the strength of this: input 70 starts at index
            // 210, with its 16 pixel file.
            for (const std::int32_t size : request.options.pngSizes)
                request.options.destinations.push_back(
                    {static_cast<std::size_t>(i), Format::Png, {size}, DestinationName(i, size)});
        }
    }

    static fs::path DestinationName(int input, std::int32_t size)
    {
        // The path is relative to the output folder: input 60 at size 32 gives icons/i60-32.png.
        // Tests that touch the file itself must put out/ in front.
        return fs::path("icons") / ("i" + std::to_string(input) + "-" + std::to_string(size) + ".png");
    }
    // The first destination of an input, as the request lists it.
    IconExplorerExportDestination& DestinationOf(int input) { return request.options.destinations[input * 3]; }

    // Plans the fixture's current request on a new engine, so runs with different worker counts
    // share no engine state.
    IconExplorerExportPlan PlanOn(unsigned workers, const std::function<void()>& duringPlanning = {})
    {
        IconExplorerExportHooks hooks;
        // An empty function counts as false, and then no progress hook is set. The hook holds
        // duringPlanning by reference, which works because the engine lives no longer than this
        // call.
        if (duringPlanning) {
            // Once the last input is planned: every worker is past them all.
            hooks.progress = [&](const std::string&, std::uint64_t done, std::uint64_t total) {
                if (done == total)
                    duringPlanning();
            };
        }
        IconExplorerBatchExport engine(FakeRender, hooks);
        engine.SetRenderWorkers(workers);
        return engine.Plan(request);
    }

    fs::path out;
    IconExplorerExportRequest request;
};

TEST_F(ExportPlanWorkersTest, SeveralWorkersPlanExactlyAsOne)
{
    struct Case {
        const char* name;
        // Runs after SetUp has rebuilt the request and the files, so it can change either.
        std::function<void()> arrange;
        Outcome outcome;
        // Code of the first finding, or an empty string when the plan must have none.
        const char* firstCode;
        bool rewriteDuringPlanning = false;
    };
    const Case cases[] = {
        {"clean", [] {}, Outcome::planned, ""},
        {"broken sources among clean ones",
         [this] {
             // Inputs 40 and 41 are neighbours, while 3 and 97 lie far from them and from each
             // other.
             for (const int i : {3, 40, 41, 97})
                 Write("in/i" + std::to_string(i) + ".svg", "<svg><!-- broken --></svg>");
         },
         Outcome::rejected, "explorer.export.render_failed"},
        {"missing source",
         [this] { fs::remove(At("in/i77.svg")); }, Outcome::rejected,
         "explorer.export.invalid_path"},
        {"existing destination after broken sources",
         [this] {
             // Two kinds of trouble at once: the render failure of input 5 must head the list
             // although a destination of input 60 already exists.
             Write("in/i5.svg", "<svg><!-- broken --></svg>");
             Write("out/icons/i60-32.png", "old");
         },
         Outcome::rejected, "explorer.export.render_failed"},
        {"existing destination replaced",
         [this] {
             // The same old file as in the case before, but with replacing allowed its mere
             // existence no longer rejects the plan.
             Write("out/icons/i60-32.png", "old");
             request.options.replaceExisting = true;
         },
         Outcome::planned, ""},
        {"existing destination aliasing an input",
         [this] {
             // The hard link makes the destination a second name for the file of input 3, which
             // the paths alone do not show. Replacing is switched on so that the rejection comes
             // from the shared file, not from the existing name.
             fs::create_hard_link(At("in/i3.svg"), At("out/icons/i60-32.png"));
             request.options.replaceExisting = true;
         },
         Outcome::rejected, "explorer.export.output_collision"},
        {"destination through a link",
         [this] {
             // The link leads to out/icons, a real folder inside the output folder, and the
             // destination is still refused for the route it takes.
             fs::create_directory_symlink(At("out/icons"), At("out/linked"));
             DestinationOf(70).path = "linked/i70-16.png";
         },
         Outcome::rejected, "explorer.export.invalid_path"},
        {"two bad destinations: the first one is reported",
         [this] {
             // Input 90 is spoiled first here but sits at index 270 of the list, after input 30 at
             // index 90. The code expected first belongs to the earlier index, not to the change
             // made first.
             DestinationOf(90).path = "missing/i90-16.png";
             DestinationOf(30).path = "icons/i30-16.jpg";
         },
         Outcome::rejected, "explorer.export.invalid_options"},
        {"protected input through a link",
         [this] {
             // The link ends at the same file as before, and the sources keep their direct paths;
             // the protected path alone goes through it.
             fs::create_directory_symlink(At("in"), At("inlink"));
             request.context.grants->protectedPaths[100] = At("inlink/i100.svg");
         },
         Outcome::rejected, "explorer.export.invalid_path"},
        {"granted input changed",
         [this] { request.context.grants->inputs[50] = At("in/i51.svg"); },
         Outcome::rejected, "explorer.export.invalid_path"},
        {"name collision",
         [this] { DestinationOf(80).path = DestinationName(10, 16); }, Outcome::rejected,
         "explorer.export.output_collision"},
        {"input rewritten during planning", [] {}, Outcome::rejected,
         "explorer.export.source_changed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once for the whole test. Repeating the pair gives
        // this case new files and a new request; it must come before arrange, whose changes SetUp
        // would wipe out.
        TearDown();
        SetUp();
        c.arrange();
        // The rewritten input gets its bytes and time back after each plan,
        // so every plan starts from the same files.
        const fs::path rewritten = At("in/i2.svg");
        // This throws if the file is missing, and restore writes Svg(2) into it, so a case's
        // arrange step must neither remove nor change in/i2.svg.
        const fs::file_time_type written = fs::last_write_time(rewritten);
        std::function<void()> duringPlanning;
        // Svg(7) has width 8 and Svg(2) width 3, so the rewritten file keeps its length and its
        // size cannot give the change away.
        if (c.rewriteDuringPlanning)
            duringPlanning = [this] { Write("in/i2.svg", Svg(7)); };
        // The time is set after the write, since writing would move it again.
        const auto restore = [&] {
            Write("in/i2.svg", Svg(2));
            fs::last_write_time(rewritten, written);
        };
        const IconExplorerExportPlan one = PlanOn(1, duringPlanning);
        restore();
        // The plan of one worker is held against the table first; after that it is the yardstick
        // for the larger worker counts.
        EXPECT_EQ(one.outcome, c.outcome) << Codes(one);
        // Calling front on an empty list is undefined, so a plan without findings is turned into
        // an empty string, which matches the "" in the table.
        EXPECT_EQ(one.diagnostics.empty() ? std::string() : one.diagnostics.front().code, c.firstCode);
        for (const unsigned workers : {2u, 8u}) {
            const IconExplorerExportPlan several = PlanOn(workers, duringPlanning);
            restore();
            EXPECT_EQ(several.outcome, one.outcome) << workers;
            EXPECT_EQ(Codes(several), Codes(one)) << workers;
            const std::string text = WritePlanText(several);
            const std::string expected = WritePlanText(one);
            EXPECT_TRUE(text == expected) << workers << " workers, " << FirstDifference(text, expected);
            EXPECT_EQ(several.id, one.id) << workers;
        }
    }
}

TEST_F(ExportPlanWorkersTest, ReplacedDestinationsMustNotBeAnInput)
{
    request.options.replaceExisting = true;
    // This file is protected but is not a source, unlike the inputs, which SetUp puts in both
    // lists. That is what tells the two collision messages apart.
    const fs::path extra = Write("in/extra.svg", Svg(1));
    request.context.grants->protectedPaths.push_back(extra);
    for (int i = 0; i < kInputs; ++i)
        Write(DestinationName(i, 16).string().insert(0, "out/"), "old");
    struct Case {
        const char* name;
        fs::path aliased;  // the file the destination of input 90 becomes
        // Expected message; an empty one marks the case that must be planned.
        const char* message;
    };
    const Case cases[] = {
        {"another file", {}, ""},
        {"an input", At("in/i7.svg"), "The destination aliases a selected source file."},
        {"its own input", At("in/i90.svg"), "The destination aliases a selected source file."},
        {"a protected file", extra, "The destination aliases a protected filesystem input."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path destination = out / DestinationName(90, 16);
        // The case before may have left a link under this name, and create_hard_link fails if the
        // name is taken.
        fs::remove(destination);
        if (c.aliased.empty())
            Write(DestinationName(90, 16).string().insert(0, "out/"), "old");
        else
            fs::create_hard_link(c.aliased, destination);
        const IconExplorerExportPlan plan = PlanOn(4);
        if (!*c.message) {
            EXPECT_EQ(plan.outcome, Outcome::planned) << Codes(plan);
            // Just the 16 pixel files exist beforehand, so 120 of the 360 outputs count as
            // replacements.
            EXPECT_EQ(plan.ReplacementCount(), std::size_t(kInputs));
            continue;
        }
        // The other 119 replaced files must add no finding. The check stops the case here on
        // failure because the lines below read the first entry.
        ASSERT_EQ(plan.diagnostics.size(), 1u) << Codes(plan);
        EXPECT_EQ(plan.diagnostics[0].code, "explorer.export.output_collision");
        EXPECT_EQ(plan.diagnostics[0].message, c.message);
        // The finding names the destination, not the source it aliases.
        EXPECT_EQ(plan.diagnostics[0].path, destination);
    }
}

TEST_F(ExportPlanWorkersTest, RenderFailuresAreAllReportedInInputOrder)
{
    // The files are broken out of order, so the expected order cannot come from the order of these
    // writes.
    for (const int i : {97, 3, 41})
        Write("in/i" + std::to_string(i) + ".svg", "<svg><!-- broken --></svg>");
    const IconExplorerExportPlan plan = PlanOn(8);
    std::vector<std::string> failed;
    // Adjacent findings for one file are folded into one name. A file that turns up again later is
    // added again, so mixed results such as i3, i41, i3 would fail.
    for (const IconExplorerExportDiagnostic& d : plan.diagnostics)
        if (failed.empty() || failed.back() != d.path.filename().string())
            failed.push_back(d.path.filename().string());
    EXPECT_EQ(failed, (std::vector<std::string>{"i3.svg", "i41.svg", "i97.svg"})) << Codes(plan);
}

TEST_F(ExportPlanWorkersTest, PlanTextWrittenInPiecesIsTheSameText)
{
    const IconExplorerExportPlan plan = PlanOn(4);
    ASSERT_EQ(plan.outcome, Outcome::planned) << Codes(plan);
    ASSERT_EQ(plan.outputs.size(), std::size_t(kInputs) * 3);
    const std::string text = WritePlanText(plan);
    // The id stored by the planner must be what the fingerprint gives when computed again from the
    // finished plan.
    EXPECT_EQ(plan.id, ComputePlanFingerprint(plan));
    for (const unsigned workers : {2u, 3u, 16u}) {
        const std::string pieces = WritePlanText(plan, nullptr, workers);
        EXPECT_TRUE(pieces == text) << workers << " workers, " << FirstDifference(pieces, text);
        EXPECT_EQ(ComputePlanFingerprint(plan, nullptr, workers), plan.id) << workers;
    }

    // Memory sources are hashed inside the text, on the workers too (enough
    // of them to be cut into pieces).
    IconExplorerExportPlan memory = plan;
    // The index is the size before the push, so input 120 copies input 0 and input 699 copies
    // input 99.
    while (memory.inputs.size() < 700)
        memory.inputs.push_back(plan.inputs[memory.inputs.size() % plan.inputs.size()]);
    // Gives memory bytes to inputs 0, 7, 14 and so on up to 693, a hundred in all, mixed in among
    // the file sources.
    for (std::size_t i = 0; i < memory.inputs.size(); i += 7)
        memory.inputs[i].memoryBytes = Svg(static_cast<int>(i));
    const std::string memoryText = WritePlanText(memory);
    const std::string memoryPieces = WritePlanText(memory, nullptr, 4);
    EXPECT_TRUE(memoryPieces == memoryText) << FirstDifference(memoryPieces, memoryText);
    EXPECT_NE(memoryText.find(Sha256Hex(Svg(7))), std::string::npos);
}

TEST_F(ExportPlanWorkersTest, GrantedInputsMatchAlikeOnWorkers)
{
    // The request's own list stays as it is; the cases change a copy of it.
    const std::vector<fs::path>& inputs = request.context.grants->inputs;
    fs::create_directory_symlink(At("in"), At("inlink"));
    struct Case {
        const char* name;
        std::function<void(std::vector<fs::path>&)> change;
        bool matches;
    };
    const Case cases[] = {
        {"same", [](std::vector<fs::path>&) {}, true},
        {"one fewer", [](std::vector<fs::path>& g) { g.pop_back(); }, false},
        {"relative", [](std::vector<fs::path>& g) { g[20] = "in/i20.svg"; }, false},
        {"through a link", [this](std::vector<fs::path>& g) { g[30] = At("inlink/i30.svg"); }, false},
        {"missing", [this](std::vector<fs::path>& g) { g[40] = At("in/none.svg"); }, false},
        {"another file", [this](std::vector<fs::path>& g) { g[60] = At("in/i61.svg"); }, false},
        {"two wrong: the first counts",
         [this](std::vector<fs::path>& g) {
             // Index 90 is spoiled before index 10, so the order of these two lines cannot stand
             // in for the order of the list.
             g[90] = At("in/none.svg");
             g[10] = At("inlink/i10.svg");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fs::path> granted = inputs;
        c.change(granted);
        std::string serialMessage;
        // The serial answer, message included, is the reference for the worker runs. The last
        // argument refuses missing files.
        const bool serial = MatchesGrantedInputs(inputs, granted, serialMessage, false);
        EXPECT_EQ(serial, c.matches) << serialMessage;
        for (const unsigned workers : {1u, 4u}) {
            std::string message;
            EXPECT_EQ(MatchesGrantedInputs(inputs, granted, message, false, workers), serial) << workers;
            EXPECT_EQ(message, serialMessage) << workers;
        }
    }
}

}  // namespace
}  // namespace sw
