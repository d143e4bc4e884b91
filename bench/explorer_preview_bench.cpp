// The first Replace Colors preview of a few icons in a large Explorer
// folder right after an Explorer export of the whole folder, in the main
// window: the export (Make PNG at 16 px of every icon, written into the
// shown folder) leaves the page rescanning and drawing thumbnails; then a
// dozen icons are selected and Replace Colors runs to its review window
// (colour scan, plan and previews), which is closed unanswered. The same
// preview runs a second time once the page has settled. Every dialog ends
// through its own OK button, as a person presses it.
// With "versions" as the fourth argument the export is Make Icon Versions
// (its stored choices) into the shown folder instead, which adds SVG files
// the page lists and draws.
// With "cold" as the sixth argument the written data is synced and the
// page cache dropped (when this user may) right before the first preview,
// so that it reads every file from the disk.
// Usage: explorer_preview_bench <folder> [icons, default 2000] [selected, default 12] [png|versions]
//   [thumbnail size, default 128] [cold]
//   (needs a display)
// Also: the time of one update-interface pass of the main window (menus,
// tool bars, every command's enabled state) with the whole folder selected
// and with the few icons selected, and how many such passes ran while the
// export and the first preview ran.
// Last line: "files N, selected S, first preview F s, settled preview P s".
//
// Also: explorer_preview_bench --edits [paths, default 15000] [rounds, default 20]
// opens an icon of that many random closed paths in the main window and, per
// round, edits one path's fill and times on the window's thread what starts
// the two workers of a costly icon: the canvas's paint (its render worker)
// and the preview pane's picture (its worker), wall time and the window
// thread's own processor time; then a second edit right after (what the
// window waits for a worker that reads the tree meanwhile). Each round then
// waits, untimed, until both workers' pictures are in.
// Last line: "edits R at N paths: start both workers mean W ms (window thread
// C ms), max M ms; the next edit mean E ms, max X ms".
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include "support/BenchSupport.h"
#include "support/WindowBench.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/explorer/ExplorerPreviewController.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/explorer/ExplorerBatchController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/IconExplorerController.h"
#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/BatchReviewDialog.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/BitmapExportDialog.h"
#include "explorer/ui/MakeVersionsDialog.h"
#include "explorer/ui/ReplaceColorsDialog.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/support/AnsweringServices.h"
#include "ui/qvPathTextCtrl.h"

using document_test_support::AnsweringServices;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class PreviewBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Pump(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        wxYield();
}

// Listed (with `files` SVG files unless 0), and every thumbnail the page
// asked for drawn.
bool Settled(sw::ExplorerController& explorer, std::size_t files)
{
    const sw::IconExplorerPresentation& shown = explorer.Presentation();
    return explorer.Model() && !explorer.Model()->IsScanning() && (files == 0 || shown.svgFileCount == files) &&
           shown.gateQueuedCount == 0 && shown.renderQueueBytes == 0;
}

bool Settle(sw::ExplorerController& explorer, std::size_t files)
{
    const auto start = Clock::now();
    while (!Settled(explorer, files) && Seconds(start) < 120) {
        Pump(1);
        wxMilliSleep(2);
    }
    Pump(20);
    return Settled(explorer, files);
}

void SelectFirst(sw::ExplorerController& explorer, std::size_t count)
{
    std::vector<std::string> keys;
    for (const sw::IconExplorerEntry& entry : explorer.Presentation().entries)
        if (entry.kind == sw::IconExplorerEntryKind::SvgFile && keys.size() < count)
            keys.push_back(entry.id.key);
    explorer.Model()->SelectPaths(keys);
    Pump(5);
}

// Milliseconds of one update-interface pass of the window, over `rounds`.
double UpdatePassMilliseconds(wxWindow& window, int rounds)
{
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return Seconds(start) * 1000.0 / rounds;
}

// The --edits run (see the top).
int RunEditStarts(int argc, char** argv)
{
    const int paths = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
    int toolkitArgc = 1;
    if (!sw_bench::StartWindowToolkit(toolkitArgc, argv, "explorer_preview_bench"))
        return 1;
    double startSum = 0, startCpuSum = 0, startMax = 0, nextSum = 0, nextMax = 0;
    {
        swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("explorer_preview_bench", wxOK));
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        auto* frame = new sw::MainFrame(wxS("explorer_preview_bench"), options);
        if (!sw_bench::ShowWithIcon(*frame, "explorer_preview_bench",
                                    sw_bench::RandomClosedPathsIcon(paths, 11, sw_bench::DrawOrder::YFirst))) {
            std::fprintf(stderr, "explorer_preview_bench: the icon did not open\n");
            return 1;
        }
        sw::SvgCanvas* canvas = frame->GetCanvas();
        sw::ExplorerPreviewController& preview = frame->ExplorerPreview();
        wxlunasvg::Document* model = frame->ActiveDocument()->GetElementModel();
        std::vector<wxlunasvg::SVGElement*> shapes;
        for (wxlunasvg::SVGNode* node = model->rootElement()->firstChild(); node; node = node->nextSibling())
            if (node->isElement())
                shapes.push_back(static_cast<wxlunasvg::SVGElement*>(node));
        const wxSize client = canvas->GetClientSize();
        wxBitmap target(client.x, client.y, 24);
        int viewX = 0, viewY = 0;
        canvas->GetViewStart(&viewX, &viewY);
        const auto paint = [&] {
            wxMemoryDC dc(target);
            canvas->PaintArea(dc, {viewX, viewY, client.x, client.y});
            dc.SelectObject(wxNullBitmap);
        };
        const auto settle = [&] {
            const auto since = Clock::now();
            while ((canvas->FullRenderPending() || canvas->RenderStale() || preview.PictureInWorks()) &&
                   Seconds(since) < 120) {
                sw_bench::Settle();
                paint();
                (void)preview.RenderBitmap();
                wxMilliSleep(1);
            }
        };
        paint();
        (void)preview.RenderBitmap();
        settle();
        std::fprintf(stderr, "explorer_preview_bench: %d paths, costly %d\n", paths,
                     canvas->PicturePredictedCostly() ? 1 : 0);
        {
            // What one whole copy of the tree costs the thread that makes it.
            const double cpuStart = sw_bench::ThreadCpuMilliseconds();
            const auto start = Clock::now();
            std::unique_ptr<wxlunasvg::Document> copy = swsvg::CopyDocumentModel(*model);
            std::fprintf(stderr, "explorer_preview_bench: one copy of the tree: %.2f ms (thread %.2f ms)\n",
                         Seconds(start) * 1000.0, sw_bench::ThreadCpuMilliseconds() - cpuStart);
        }
        char colour[16];
        for (int round = 0; round < rounds; ++round) {
            wxlunasvg::SVGElement* shape = shapes[static_cast<std::size_t>(round) % shapes.size()];
            std::snprintf(colour, sizeof colour, "#%02x20%02x", (round * 37) & 0xFF, (round * 91) & 0xFF);
            shape->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, colour);
            canvas->DocumentChanged();
            const double cpuStart = sw_bench::ThreadCpuMilliseconds();
            const auto start = Clock::now();
            paint();
            (void)preview.RenderBitmap();
            const double startMs = Seconds(start) * 1000.0;
            const double cpuMs = sw_bench::ThreadCpuMilliseconds() - cpuStart;
            // The window edits again while the workers have just started.
            const auto next = Clock::now();
            shape->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Stroke, colour);
            const double nextMs = Seconds(next) * 1000.0;
            canvas->DocumentChanged();
            settle();
            std::fprintf(stderr, "explorer_preview_bench: round %d: start %.2f ms (window thread %.2f ms), next edit %.3f ms\n",
                         round, startMs, cpuMs, nextMs);
            startSum += startMs;
            startCpuSum += cpuMs;
            startMax = std::max(startMax, startMs);
            nextSum += nextMs;
            nextMax = std::max(nextMax, nextMs);
        }
        frame->Destroy();
        Pump(20);
    }
    wxEntryCleanup();
    std::printf("edits %d at %d paths: start both workers mean %.2f ms (window thread %.2f ms), max %.2f ms; "
                "the next edit mean %.3f ms, max %.3f ms\n",
                rounds, paths, startSum / rounds, startCpuSum / rounds, startMax, nextSum / rounds, nextMax);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--edits")
        return RunEditStarts(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: explorer_preview_bench <folder> [icons] [selected]\n");
        return 2;
    }
    const std::size_t wanted = argc > 2 ? static_cast<std::size_t>(std::atol(argv[2])) : 2000;
    const std::size_t selected = argc > 3 ? static_cast<std::size_t>(std::atol(argv[3])) : 12;
    const bool versions = argc > 4 && std::string(argv[4]) == "versions";
    const int thumbnails = argc > 5 ? std::atoi(argv[5]) : 128;
    const bool cold = argc > 6 && std::string(argv[6]) == "cold";
    std::error_code error;
    std::vector<fs::path> files = sw_bench::SvgFilesBelow(argv[1], error);
    std::sort(files.begin(), files.end());
    if (files.size() > wanted)
        files.resize(wanted);
    if (files.empty()) {
        std::fprintf(stderr, "explorer_preview_bench: no SVG files in %s\n", argv[1]);
        return 1;
    }
    const fs::path scratch = fs::temp_directory_path() / ("explorer_preview_bench." + std::to_string(::getpid()));
    const fs::path icons = scratch / "icons";
    fs::create_directories(icons, error);
    for (const fs::path& file : files)
        fs::copy_file(file, icons / file.filename(), fs::copy_options::overwrite_existing, error);

    wxApp::SetInstance(new PreviewBenchApp);
    int benchArgc = 1;
    if (!wxEntryStart(benchArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "explorer_preview_bench: the toolkit did not start (is there a display?)\n");
        return 1;
    }
    double exportSeconds = 0;
    double firstPreview = 0;
    double settledPreview = 0;
    {
        swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("explorer_preview_bench", wxOK));
        ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", (scratch / "settings").c_str(), 1);
        fs::create_directories(scratch / "settings", error);
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        options.explorerFolder = wxString::FromUTF8(icons.string());
        auto* frame = new sw::MainFrame(wxS("explorer_preview_bench"), options);
        frame->SetSize(1600, 1000);
        frame->Show();
        frame->Workspaces().SwitchToExplorer();
        frame->Workspaces().ExplorerPage()->SelectThumbnailSize(thumbnails);
        sw::ExplorerController& explorer = frame->Explorer();
        if (!Settle(explorer, files.size())) {
            std::fprintf(stderr, "explorer_preview_bench: the Explorer did not list the folder\n");
            return 1;
        }
        sw::ExplorerBatchController& batches = frame->ExplorerBatches();
        Clock::time_point previewStart;
        double previewShown = -1;
        sw::ExplorerBatchController::Interaction interaction;
        interaction.showModal = [&](wxDialog& dialog) {
            if (dynamic_cast<sw::IconExplorerReplaceColorsReviewDialog*>(&dialog)) {
                // The preview is on screen once it has painted: that is what
                // the person waited for.
                dialog.Bind(wxEVT_PAINT, [&dialog, &previewShown, &previewStart](wxPaintEvent& event) {
                    event.Skip();
                    if (previewShown >= 0)
                        return;
                    previewShown = Seconds(previewStart);
                    dialog.CallAfter([&dialog] {
                        if (dialog.IsModal())
                            dialog.EndModal(wxID_CANCEL);
                    });
                });
                return dialog.ShowModal();
            }
            if (auto* replace = dynamic_cast<sw::IconExplorerReplaceColorsDialog*>(&dialog)) {
                std::fprintf(stderr, "explorer_preview_bench: %.3f s: the Replace Colors dialog\n",
                             Seconds(previewStart));
                replace->GetReplacementButton()->chooser = [](wxWindow*, wxColour& colour, const wxString&) {
                    colour = *wxRED;
                    return true;
                };
                replace->GetReplacementButton()->PickColour();
            }
            if (auto* made = dynamic_cast<sw::IconExplorerMakeVersionsDialog*>(&dialog)) {
                made->GetFolderText()->ChangeValue(wxString::FromUTF8(icons.string()));
                made->GetReplaceExistingCheck()->SetValue(true);
            }
            if (auto* bitmaps = dynamic_cast<sw::IconExplorerExportDialog*>(&dialog)) {
                bitmaps->GetPngSizes()->ChangeValue(wxS("16"));
                bitmaps->GetFolderText()->ChangeValue(wxString::FromUTF8(icons.string()));
                bitmaps->GetReplaceExistingCheck()->SetValue(true);
            }
            // A person presses OK once the window is there to press.
            dialog.Bind(wxEVT_PAINT, [&dialog](wxPaintEvent& event) {
                event.Skip();
                if (dialog.GetClientData() == &dialog)
                    return;
                dialog.SetClientData(&dialog);
                dialog.CallAfter([&dialog] {
                if (auto* ok = wxDynamicCast(dialog.FindWindow(wxID_OK), wxButton)) {
                    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                    press.SetEventObject(ok);
                    ok->GetEventHandler()->ProcessEvent(press);
                }
                if (dialog.IsModal())
                    dialog.EndModal(wxID_CANCEL);
                });
            });
            return dialog.ShowModal();
        };
        // Where the time of a preview goes: when each window first shows.
        interaction.progressShown = [&](const wxString& message) {
            static wxString last;
            if (message != last)
                std::fprintf(stderr, "explorer_preview_bench: %.3f s: %s\n", Seconds(previewStart),
                             message.utf8_string().c_str());
            last = message;
        };
        interaction.message = [](const wxString& message, long, const wxString&) {
            std::fprintf(stderr, "explorer_preview_bench: %s\n", message.utf8_string().c_str());
        };
        batches.SetInteraction(interaction);
        // Every update-interface pass asks whether Replace Colors may run.
        std::uint64_t updatePasses = 0;
        frame->Bind(
            wxEVT_UPDATE_UI,
            [&updatePasses](wxUpdateUIEvent& event) {
                ++updatePasses;
                event.Skip();
            },
            sw::kCommandBatchReplaceColors);

        sw::IconExplorerInteractionRequest all;
        all.kind = static_cast<std::uint8_t>(sw::IconExplorerInteractionKind::SelectAll);
        explorer.Model()->ApplyInteraction(all);
        Pump(5);
        const double allSelectedPass = UpdatePassMilliseconds(*frame, 10);
        std::fprintf(stderr, "explorer_preview_bench: one update-interface pass with %zu selected: %.2f ms (%llu of 10 counted)\n",
                     explorer.Presentation().selectedIds.size(), allSelectedPass,
                     static_cast<unsigned long long>(updatePasses));
        updatePasses = 0;
        auto start = Clock::now();
        batches.RunExplorerOutputBatch(versions);
        exportSeconds = Seconds(start);
        std::fprintf(stderr, "explorer_preview_bench: update-interface passes while the export ran: %llu\n",
                     static_cast<unsigned long long>(updatePasses));
        // The rescan the export started lists the new files first, as it
        // has by the time a person has closed the export's message; the
        // page's thumbnails are still being drawn.
        start = Clock::now();
        while (explorer.Model()->IsScanning() && Seconds(start) < 60) {
            Pump(1);
            wxMilliSleep(1);
        }
        {
            const sw::IconExplorerPresentation& shown = explorer.Presentation();
            std::fprintf(stderr,
                         "explorer_preview_bench: after the export: scanning %d, gate %llu, render queue %llu bytes\n",
                         explorer.Model()->IsScanning() ? 1 : 0,
                         static_cast<unsigned long long>(shown.gateQueuedCount),
                         static_cast<unsigned long long>(shown.renderQueueBytes));
        }

        std::fprintf(stderr, "explorer_preview_bench: one update-interface pass with %zu selected after the export: %.2f ms\n",
                     explorer.Presentation().selectedIds.size(), UpdatePassMilliseconds(*frame, 10));
        SelectFirst(explorer, selected);
        if (cold) {
            const auto dropStart = Clock::now();
            ::sync();
            bool dropped = false;
            if (std::FILE* drop = std::fopen("/proc/sys/vm/drop_caches", "w")) {
                const bool written = std::fputs("3", drop) >= 0;
                dropped = std::fclose(drop) == 0 && written;
            }
            std::fprintf(stderr, "explorer_preview_bench: synced%s in %.3f s\n",
                         dropped ? " and dropped the page cache" : " (the page cache could not be dropped)",
                         Seconds(dropStart));
        }
        std::fprintf(stderr, "explorer_preview_bench: one update-interface pass with %zu selected: %.2f ms\n",
                     explorer.Presentation().selectedIds.size(), UpdatePassMilliseconds(*frame, 10));
        updatePasses = 0;
        const std::uint64_t renderedBefore = explorer.Presentation().thumbnailsRendered;
        previewStart = Clock::now();
        batches.RunExplorerBatch(sw::kCommandBatchReplaceColors);
        firstPreview = previewShown;
        std::fprintf(stderr, "explorer_preview_bench: update-interface passes while the first preview ran: %llu\n",
                     static_cast<unsigned long long>(updatePasses));
        std::fprintf(stderr, "explorer_preview_bench: thumbnails drawn while the first preview ran: %llu\n",
                     static_cast<unsigned long long>(explorer.Presentation().thumbnailsRendered - renderedBefore));

        Settle(explorer, 0);
        SelectFirst(explorer, selected);
        previewShown = -1;
        previewStart = Clock::now();
        batches.RunExplorerBatch(sw::kCommandBatchReplaceColors);
        settledPreview = previewShown;
        frame->Destroy();
        Pump(20);
    }
    wxEntryCleanup();
    fs::remove_all(scratch, error);
    std::printf("export of %zu icons: %.3f s\n", files.size(), exportSeconds);
    std::printf("files %zu, selected %zu, first preview %.3f s, settled preview %.3f s\n", files.size(), selected,
                firstPreview, settledPreview);
    return firstPreview < 0 || settledPreview < 0 ? 1 : 0;
}
