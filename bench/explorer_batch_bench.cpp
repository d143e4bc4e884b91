// The Explorer's batch runners against their engines alone, over up to
// 1,000 icons of a folder (copied to a scratch folder first, since Replace
// Colors rewrites them): Replace Colors (the colour scan, plan and commit)
// and Make PNG, ICO Bitmap Icons at 16 and 32 px (plan and apply), once
// through the main window's runners with every dialog answered by a hook,
// once through the engines directly on a fresh copy. Also the longest gap
// between two repaints of the progress window while the runner plans.
// Usage: explorer_batch_bench <folder> [output folder]   (needs a display)
// Last line: "files N, runner P s, engine E s".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include "support/BenchSupport.h"
#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchSelection.h"
#include "batch/engine/export/ExportEngine.h"
#include "batch/options/ExportFormatNames.h"
#include "common/raster/ExportGate.h"
#include "editor/controllers/explorer/ExplorerBatchController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/IconExplorerController.h"
#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/BitmapExportDialog.h"
#include "explorer/ui/ReplaceColorsDialog.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/support/AnsweringServices.h"
#include "ui/qvPathTextCtrl.h"

using document_test_support::AnsweringServices;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Longer lists are cut to their first 1,000 entries, and the shortened count is what the Explorer
// must list before the runs start and what the last line reports.
constexpr std::size_t kMostFiles = 1000;

class BatchBenchApp : public wxApp {
public:
    // Opens no window. main builds the frame itself once this has returned true, and moves events
    // along by yielding, since no main loop is entered.
    bool OnInit() override { return true; }
};

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Copies land side by side under their bare file names, whatever subfolder they came from, so of
// two sources with the same name the later one stays. Stops at the first failed copy; an empty
// list gives true.
bool CopyFiles(const std::vector<fs::path>& files, const fs::path& into)
{
    std::error_code error;
    // Clears what an earlier call left there. Errors of this step and the next are not looked at
    // here; a folder that could not be made shows up as a failed copy below.
    fs::remove_all(into, error);
    fs::create_directories(into, error);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!fs::copy_file(files[i], into / files[i].filename(), fs::copy_options::overwrite_existing, error))
            return false;
    return true;
}

// Runs a fixed number of rounds and returns whether or not the program has gone quiet; a caller
// that needs a certain state has to test for it, as SettleExplorer does.
void Pump(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        wxYield();
}

// Until the Explorer has listed the folder and drawn its thumbnails: the
// runs compare the batch work, not the page's background rendering.
bool SettleExplorer(sw::ExplorerController& explorer, std::size_t files)
{
    const auto start = Clock::now();
    // Reads the presentation afresh at each call. The model is tested for null before it is asked
    // about scanning, and the count must match exactly, so a half-listed folder does not pass even
    // while both queues are empty.
    const auto settled = [&] {
        const sw::IconExplorerPresentation& shown = explorer.Presentation();
        return explorer.Model() && !explorer.Model()->IsScanning() && shown.svgFileCount == files &&
               shown.gateQueuedCount == 0 && shown.renderQueueBytes == 0;
    };
    // Gives up after 60 seconds. The short sleep keeps the wait from taking a whole core away from
    // the background work it waits for.
    while (!settled() && Seconds(start) < 60) {
        Pump(1);
        wxMilliSleep(2);
    }
    // Twenty more rounds let late events and repaints through. As these can start new work, the
    // state is tested again for the result, not taken from the loop.
    Pump(20);
    return settled();
}

// The engines alone, as a caller without windows would run them.
double EngineReplaceColors(const fs::path& folder)
{
    // The clock starts before the folder is listed, so listing, reading the icons and finding
    // their colours all count towards the engine's time, as do the plan and the commit.
    const auto start = Clock::now();
    std::vector<wxString> paths;
    std::error_code error;
    for (const fs::path& file : sw_bench::SvgFilesBelow(folder, error))
        paths.push_back(wxString::FromUTF8(file.string()));
    sw::IconExplorerBatchEngine engine;
    std::vector<sw::IconExplorerBatchDiagnostic> findings;
    // An unreadable selection comes back empty, and the function then returns -1 in place of a
    // time.
    const std::optional<sw::IconExplorerBatchSelection> selection =
        sw::ReadBatchSelection(engine, paths, {}, 0, 0, &findings);
    if (!selection)
        return -1;
    const sw::IconExplorerReplaceColorInventory inventory =
        engine.DiscoverBatchColors(selection->items, {}, {}, sw::IconExplorerBatchColorTarget::Both);
    sw::IconExplorerBatchRequest request;
    request.operation = sw::IconExplorerBatchOperation::ReplaceColors;
    request.selection = *selection;
    sw::IconExplorerBatchReplaceColorsOptions options;
    // The colour the dialog offers first, as the runner's run takes it.
    if (!inventory.colors.empty()) {
        // For currentColor the source is marked by the flag and the colour is set to opaque black;
        // otherwise the first colour found is used as it is. With no colours found, both fields
        // keep their defaults.
        options.sourceIsCurrentColor = inventory.colors.front().isCurrentColor;
        options.sourceColor = inventory.colors.front().isCurrentColor ? sw::Colour(0, 0, 0, 255)
                                                                      : inventory.colors.front().color;
    }
    // Opaque red, the same colour the hook in main picks in the dialog, so both runs make the same
    // replacement.
    options.replacementColor = sw::Colour(255, 0, 0, 255);
    request.options = options;
    const sw::IconExplorerBatchPlan plan = engine.PlanModifyingBatch(request);
    sw::IconExplorerBatchContext context;
    // The commit takes the plan together with that plan's own id, so the two must come from the
    // same PlanModifyingBatch call.
    const sw::IconExplorerBatchCommitResult result = engine.CommitModifyingBatch(plan, plan.planId, context);
    // Goes to stderr, which leaves stdout to the result lines.
    std::fprintf(stderr, "explorer_batch_bench: engine alone changed %llu files\n",
                 static_cast<unsigned long long>(result.changedCount));
    return Seconds(start);
}

// Called after EngineReplaceColors on the same folder, so it draws the icons as that run left
// them.
double EngineBitmaps(const fs::path& folder, const fs::path& output)
{
    const auto start = Clock::now();
    std::error_code error;
    sw::IconExplorerExportRequest request;
    for (const fs::path& file : sw_bench::SvgFilesBelow(folder, error))
        request.sources.push_back(file);
    request.options.outputFolder = output;
    request.options.pngSizes = {16, 32};
    // Both bitmap runs write to one output folder, which may also hold files from before, so
    // existing names have to be replaceable.
    request.options.replaceExisting = true;
    sw::IconExplorerBatchExport engine([](const fs::path&, const std::string& bytes, sw::IconExplorerExportFormat format,
                                          const std::vector<std::int32_t>& sizes, std::uint32_t colour,
                                          std::string& out, std::string& message) {
        // The colour is packed with red in the top byte and alpha in the lowest; each cast keeps
        // the low eight bits. 0xFF000080 gives red 255, green 0, blue 0, alpha 128.
        const sw::Colour current(static_cast<unsigned char>(colour >> 24), static_cast<unsigned char>(colour >> 16),
                                 static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour));
        return sw::EncodeBatchRaster(bytes, current, sw::ExportFormatName(format), sizes, out, message);
    });
    // hardware_concurrency may return 0 when the number is not known; one worker is used then.
    const unsigned cores = std::thread::hardware_concurrency();
    engine.SetRenderWorkers(cores == 0 ? 1 : cores);
    const sw::IconExplorerExportPlan plan = engine.Plan(request);
    engine.Apply(plan, plan.id, request.context);
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means the run could not be set up.
    if (argc < 2) {
        std::fprintf(stderr, "usage: explorer_batch_bench <folder> [output folder]\n");
        return 2;
    }
    std::error_code error;
    std::vector<fs::path> files = sw_bench::SvgFilesBelow(argv[1], error);
    if (files.size() > kMostFiles)
        files.resize(kMostFiles);
    if (files.empty()) {
        std::fprintf(stderr, "explorer_batch_bench: no SVG files in %s\n", argv[1]);
        return 1;
    }
    // The process id keeps two runs at the same time out of each other's folders.
    const fs::path scratch = fs::temp_directory_path() / ("explorer_batch_bench." + std::to_string(::getpid()));
    const fs::path icons = scratch / "icons";
    // A folder named on the command line keeps its PNGs after the run; the default lies inside the
    // scratch folder and is removed with it.
    const fs::path output = argc > 2 ? fs::path(argv[2]) : scratch / "png";
    fs::create_directories(output, error);
    if (!CopyFiles(files, icons)) {
        std::fprintf(stderr, "explorer_batch_bench: the icons could not be copied\n");
        return 1;
    }

    // Must come before wxEntryStart, which would otherwise create an application object of its
    // own. The toolkit owns the object from here on.
    wxApp::SetInstance(new BatchBenchApp);
    // The toolkit is shown the program name alone, so it does not try to read the folder arguments
    // as its own options.
    int benchArgc = 1;
    if (!wxEntryStart(benchArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "explorer_batch_bench: the toolkit did not start (is there a display?)\n");
        return 1;
    }
    double runnerColours = 0;
    double engineColours = 0;
    double engineBitmaps = 0;
    double runnerBitmaps = 0;
    double longestGapMs = 0;
    {
        swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("explorer_batch_bench", wxOK));
        ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", (scratch / "settings").c_str(), 1);
        fs::create_directories(scratch / "settings", error);
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        options.explorerFolder = wxString::FromUTF8(icons.string());
        auto* frame = new sw::MainFrame(wxS("explorer_batch_bench"), options);
        frame->SetSize(1200, 800);
        frame->Show();
        frame->Workspaces().SwitchToExplorer();
        sw::ExplorerController& explorer = frame->Explorer();
        if (!SettleExplorer(explorer, files.size())) {
            std::fprintf(stderr, "explorer_batch_bench: the Explorer did not list the folder\n");
            return 1;
        }
        // The engines alone first, on a copy of their own, beside the same
        // window.
        CopyFiles(files, scratch / "engine");
        engineColours = EngineReplaceColors(scratch / "engine");
        engineBitmaps = EngineBitmaps(scratch / "engine", output);
        // Kept for both runs: the same request selects the icons again before the bitmaps are
        // made.
        sw::IconExplorerInteractionRequest all;
        all.kind = static_cast<std::uint8_t>(sw::IconExplorerInteractionKind::SelectAll);
        explorer.Model()->ApplyInteraction(all);
        Pump(5);

        // Every dialog ends through its own OK button, pressed once its
        // modal loop runs, so each checks and fills its result as for a
        // person; the Replace Colors dialog first takes red.
        sw::ExplorerBatchController& batches = frame->ExplorerBatches();
        Clock::time_point lastRepaint = Clock::now();
        sw::ExplorerBatchController::Interaction interaction;
        // The hooks hold references to locals of this block, so both batch runs have to finish
        // inside it.
        interaction.showModal = [&](wxDialog& dialog) {

            if (auto* replace = dynamic_cast<sw::IconExplorerReplaceColorsDialog*>(&dialog)) {
                replace->GetReplacementButton()->chooser = [](wxWindow*, wxColour& colour, const wxString&) {
                    colour = *wxRED;
                    return true;
                };
                replace->GetReplacementButton()->PickColour();
            }
            if (auto* bitmaps = dynamic_cast<sw::IconExplorerExportDialog*>(&dialog)) {
                // ChangeValue sets the text without sending a text event, unlike SetValue.
                bitmaps->GetPngSizes()->ChangeValue(wxS("16, 32"));
                bitmaps->GetFolderText()->ChangeValue(wxString::FromUTF8(output.string()));
                bitmaps->GetReplaceExistingCheck()->SetValue(true);
            }
            // Queued before ShowModal is entered, so the press is handled by the dialog's own
            // modal loop. Pressing here directly would come before the dialog is modal.
            dialog.CallAfter([&dialog] {
                if (auto* ok = wxDynamicCast(dialog.FindWindow(wxID_OK), wxButton)) {
                    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                    press.SetEventObject(ok);
                    ok->GetEventHandler()->ProcessEvent(press);
                }
                // Still modal means the OK button was missing or its handler kept the dialog open.
                // Cancelling lets ShowModal return, where the bench would otherwise wait for a
                // person.
                if (dialog.IsModal())
                    dialog.EndModal(wxID_CANCEL);
            });
            return dialog.ShowModal();
        };
        interaction.message = [](const wxString& message, long, const wxString&) {
            std::fprintf(stderr, "explorer_batch_bench: %s\n", message.utf8_string().c_str());
        };
        // The gaps between two updates of one progress window.
        wxString lastProgress;
        interaction.progressShown = [&](const wxString& message) {
            // A gap counts only between two updates with the same text. With "A" at 0 ms, "A" at
            // 40 ms and "B" at 900 ms, the longest gap is 40 ms; the 860 ms before the change of
            // text are left out.
            const auto now = Clock::now();

            if (message == lastProgress)
                longestGapMs =
                    std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - lastRepaint).count());
            lastProgress = message;
            lastRepaint = now;
        };
        batches.SetInteraction(interaction);
        auto start = Clock::now();
        batches.RunExplorerBatch(sw::kCommandBatchReplaceColors);
        runnerColours = Seconds(start);
        // The first run rewrote the icons, so the listing and thumbnails are given time to catch
        // up before the selection is made again and the second clock starts.
        SettleExplorer(explorer, files.size());
        explorer.Model()->ApplyInteraction(all);
        Pump(5);
        start = Clock::now();
        batches.RunExplorerOutputBatch(false);
        runnerBitmaps = Seconds(start);
        // Destroy on a top-level window puts the deletion off until events are handled; the rounds
        // after it let that happen before the toolkit is shut down.
        frame->Destroy();
        Pump(20);
    }
    wxEntryCleanup();

    // Takes the icons, the engines' copy, the settings and the default output folder with it,
    // after all the times have been taken.
    fs::remove_all(scratch, error);
    std::printf("replace colors: runner %.3f s, engine %.3f s\n", runnerColours, engineColours);
    std::printf("png 16, 32: runner %.3f s, engine %.3f s\n", runnerBitmaps, engineBitmaps);
    std::printf("longest gap between two updates of a progress window: %.0f ms\n", longestGapMs);
    // Each total adds the two jobs: runner times of 1.2 s for colours and 0.8 s for bitmaps print
    // as 2.000 s.
    std::printf("files %zu, runner %.3f s, engine %.3f s\n", files.size(), runnerColours + runnerBitmaps,
                engineColours + engineBitmaps);
    return 0;
}
