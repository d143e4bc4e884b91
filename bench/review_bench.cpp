// Times the batch review of a plan whose representative is one SVG file:
// reading and fingerprinting it, drawing its before and after previews, and
// building the whole review dialog (which does both again). Beside it,
// rsvg-convert draws the same file at the preview size, when it is present.
// Usage: review_bench [--dialogs] [svg file] [output folder]
//   Without a file, an icon of exactly the review's 8,388,608-byte limit is
//   generated. With an output folder, before.png and after.png are written.
//   With --dialogs, each of the nine batch option dialogs is also built and
//   shown over a 256-colour inventory, and the colour dialogs' scope is
//   switched, so that they list the inventory again.
//   Needs a display: use xvfb-run.
// Last line: "bytes B, read R ms, previews P ms, dialog D ms" and, with
// --dialogs, ", first show S ms, relist L ms" (the worst of the nine, and of
// the scope switches).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchSelection.h"
#include "common/files/SourceFile.h"
#include "explorer/ui/AdjustColorsDialog.h"
#include "explorer/ui/BatchReviewDialog.h"
#include "explorer/ui/CurrentColorDialog.h"
#include "explorer/ui/GeometryDialog.h"
#include "explorer/ui/MakeVersionsDialog.h"
#include "explorer/ui/OptimizeSvgDialog.h"
#include "explorer/ui/PaintDialog.h"
#include "explorer/ui/ReplaceColorsDialog.h"
#include "ui/ThemedItemControls.h"

extern char** environ;

namespace {

class ReviewBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Many filled shapes on a 24 unit canvas, padded with a comment to exactly
// `bytes`; under the element model's element limit.
std::string GenerateIcon(std::size_t bytes)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n";
    const std::string tail = "</svg>\n";
    int n = 0;
    while (n < 18000) {
        const int x = n % 20;
        const int y = (n / 20) % 20;
        std::string shape = "<path fill=\"#" + std::string(n % 2 ? "336699" : "cc3300") + "\" d=\"M" +
                            std::to_string(x) + " " + std::to_string(y);
        for (int k = 0; k < 40; ++k)
            shape += " l0.0" + std::to_string(k % 10) + " 0.0" + std::to_string((k + 3) % 10);
        shape += "z\"/>\n";
        if (text.size() + shape.size() + tail.size() + 16 > bytes)
            break;
        text += shape;
        ++n;
    }
    const std::size_t room = bytes - text.size() - tail.size();
    if (room >= 7)
        text += "<!--" + std::string(room - 7, ' ') + "-->\n";
    text += tail;
    text.resize(bytes, ' ');
    return text;
}

// Milliseconds rsvg-convert takes to draw the file at the size; negative
// when it cannot run.
double TimePeer(const std::string& file, int side)
{
    const std::string size = std::to_string(side);
    const std::string png =
        (std::filesystem::temp_directory_path() / ("review_bench-" + std::to_string(getpid()) + ".png")).string();
    std::vector<std::string> words = {"rsvg-convert", "-w", size, "-h", size, "-o", png, file};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const double ms = MillisecondsSince(start);
    std::filesystem::remove(png);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// 256 distinct colours and currentColor, as a scan of a large set finds.
// Each scope finds colours of its own (`scope` 0 to 2), so that a relist
// draws swatches it has not drawn before.
sw::IconExplorerReplaceColorInventory WideInventory(int scope)
{
    sw::IconExplorerReplaceColorInventory inventory;
    inventory.status = sw::IconExplorerBatchStatus::completed;
    for (int i = 0; i < 256; ++i)
        inventory.colors.push_back(
            {sw::Colour(static_cast<unsigned char>((i * 37) % 256), static_cast<unsigned char>(i),
                        static_cast<unsigned char>(scope * 85)),
             false});
    inventory.colors.push_back({sw::Colour(1, 0, 1, 0), true});
    return inventory;
}

// Milliseconds from construction until the dialog is shown and painted.
template <class Make> double TimeFirstShow(Make make)
{
    const auto start = Clock::now();
    std::unique_ptr<wxDialog> dialog = make();
    dialog->Show();
    dialog->Update();
    const double ms = MillisecondsSince(start);
    dialog->Hide();
    return ms;
}

// Picks each scope of the choice in turn as the user would; the worst
// milliseconds a pick took, the rescan and the new list included.
double WorstRelist(qvThemedChoice* choice)
{
    double worst = 0;
    for (int round = 0; round < 6; ++round) {
        const int item = (round + 1) % 3;
        const auto start = Clock::now();
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(item);
        choice->ProcessWindowEvent(event);
        wxWindow* dialog = wxGetTopLevelParent(choice);
        dialog->Update();
        worst = std::max(worst, MillisecondsSince(start));
    }
    return worst;
}

struct DialogFigures {
    double firstShow = 0;
    double relist = 0;
};

DialogFigures TimeOptionDialogs(wxWindow* owner)
{
    const sw::IconExplorerReplaceColorInventory byScope[3] = {WideInventory(0), WideInventory(1), WideInventory(2)};
    const sw::IconExplorerReplaceColorInventory& inventory = byScope[0];
    const sw::ExplorerColorRescan rescan = [&byScope](sw::IconExplorerBatchColorTarget target, wxWindow*) {
        return byScope[static_cast<int>(target)];
    };
    DialogFigures figures;
    const auto note = [&figures](double ms) { figures.firstShow = std::max(figures.firstShow, ms); };
    note(TimeFirstShow([&] {
        return std::make_unique<sw::IconExplorerReplaceColorsDialog>(owner, sw::IconExplorerBatchReplaceColorsOptions(),
                                                                     false, inventory, rescan);
    }));
    note(TimeFirstShow([&] {
        return std::make_unique<sw::IconExplorerCurrentColorDialog>(owner, sw::IconExplorerBatchCurrentColorOptions(),
                                                                    false, wxColour(0, 0, 0), inventory, rescan);
    }));
    for (const bool centre : {true, false})
        note(TimeFirstShow([&] {
            return std::make_unique<sw::IconExplorerGeometryDialog>(
                owner, centre, wxS("/tmp"), sw::IconExplorerBatchGeometryOptions{centre ? 0 : 3, 0, 0});
        }));
    for (const bool gradient : {true, false})
        note(TimeFirstShow([&] {
            return std::make_unique<sw::IconExplorerPaintDialog>(owner, gradient, wxS("/tmp"),
                                                                 sw::IconExplorerBatchAutoGradientOptions());
        }));
    note(TimeFirstShow(
        [&] { return std::make_unique<sw::IconExplorerOptimizeSvgDialog>(owner, sw::SvgBatchOptimizeOptions()); }));
    note(TimeFirstShow([&] {
        return std::make_unique<sw::IconExplorerMakeVersionsDialog>(
            owner, wxS("/tmp"),
            std::vector<sw::IconExplorerExportVersion>{{sw::IconExplorerExportFormat::SvgHot, "-hot"}});
    }));
    note(TimeFirstShow([&] {
        return std::make_unique<sw::IconExplorerAdjustColorsDialog>(owner, sw::IconExplorerBatchAdjustColorsOptions());
    }));

    sw::IconExplorerReplaceColorsDialog replace(owner, {}, false, inventory, rescan);
    replace.Show();
    figures.relist = WorstRelist(replace.GetScopeChoice());
    replace.Hide();
    sw::IconExplorerCurrentColorDialog convert(owner, {}, false, wxColour(0, 0, 0), inventory, rescan);
    convert.Show();
    figures.relist = std::max(figures.relist, WorstRelist(convert.GetTargetChoice()));
    convert.Hide();
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new ReviewBenchApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "review_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();

    bool dialogs = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--dialogs")
            dialogs = true;
        else
            positional.push_back(argv[i]);
    }
    // The option dialogs remember their values; keep this run's to itself.
    std::filesystem::path settings;
    if (dialogs) {
        settings = std::filesystem::temp_directory_path() / ("review_bench-settings-" + std::to_string(getpid()));
        std::filesystem::create_directories(settings);
        ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", settings.c_str(), 1);
    }
    std::string file = positional.size() > 0 ? positional[0] : std::string();
    const std::string output = positional.size() > 1 ? positional[1] : std::string();
    std::filesystem::path scratch;
    if (file.empty()) {
        scratch = std::filesystem::temp_directory_path() / ("review_bench-" + std::to_string(getpid()) + ".svg");
        std::ofstream(scratch, std::ios::binary) << GenerateIcon(sw::kReviewPreviewByteLimit);
        file = scratch.string();
    }

    auto start = Clock::now();
    sw::DiskBaseline snapshot;
    std::string error;
    if (!sw::ReadSourceFileSnapshot(std::filesystem::path(file), snapshot, &error, sw::kReviewPreviewByteLimit)) {
        std::fprintf(stderr, "review_bench: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    const std::string fingerprint = sw::Fnv128Hex(snapshot.bytes);
    const double readMs = MillisecondsSince(start);

    // What a colour batch would write: the same shapes in another colour.
    std::string planned = snapshot.bytes;
    for (std::size_t at = planned.find("#336699"); at != std::string::npos; at = planned.find("#336699", at + 7))
        planned.replace(at, 7, "#00aa55");

    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, wxS("review_bench"));
    start = Clock::now();
    const wxBitmap before = sw::MakeReviewPreviewBitmap(owner, snapshot.bytes, wxColour(0, 0, 0));
    const wxBitmap after = sw::MakeReviewPreviewBitmap(owner, planned, wxColour(0, 0, 0));
    const double previewMs = MillisecondsSince(start);
    if (!before.IsOk() || !after.IsOk()) {
        std::fprintf(stderr, "review_bench: a preview could not be drawn\n");
        return 1;
    }
    if (!output.empty()) {
        before.ConvertToImage().SaveFile(wxString::FromUTF8(output + "/before.png"), wxBITMAP_TYPE_PNG);
        after.ConvertToImage().SaveFile(wxString::FromUTF8(output + "/after.png"), wxBITMAP_TYPE_PNG);
    }

    sw::IconExplorerBatchPlan plan;
    plan.status = sw::IconExplorerBatchStatus::planned;
    plan.operation = sw::IconExplorerBatchOperation::ApplyAutoGradient;
    plan.changedCount = 1;
    sw::IconExplorerBatchPlanItem item;
    item.path = wxString::FromUTF8(file);
    item.fingerprint = fingerprint;
    item.output = planned;
    item.state = sw::IconExplorerBatchItemState::changed;
    plan.planItems.push_back(item);

    start = Clock::now();
    bool previewOk = false;
    {
        sw::IconExplorerReplaceColorsReviewDialog dialog(owner, plan, wxS("Benchmark"), wxS("Apply Auto Gradient"),
                                                         wxS("Confirm Apply Auto Gradient"),
                                                         wxS("Apply Auto Gradient"), wxColour(0, 0, 0));
        dialog.Show();
        dialog.Update();
        previewOk = dialog.IsPreviewOk();
    }
    const double dialogMs = MillisecondsSince(start);
    DialogFigures figures;
    if (dialogs) {
        figures = TimeOptionDialogs(owner);
        std::error_code ignored;
        std::filesystem::remove_all(settings, ignored);
    }
    owner->Destroy();

    const double peerMs = TimePeer(file, 112);
    if (peerMs >= 0)
        std::printf("rsvg-convert %.1f ms for one preview; ours %.1f ms each (ratio %.2f)\n", peerMs, previewMs / 2,
                    previewMs / 2 / peerMs);
    if (!scratch.empty())
        std::filesystem::remove(scratch);
    if (!previewOk) {
        std::fprintf(stderr, "review_bench: the dialog did not show the preview\n");
        return 1;
    }
    std::printf("bytes %zu, read %.1f ms, previews %.1f ms, dialog %.1f ms", snapshot.bytes.size(), readMs, previewMs,
                dialogMs);
    if (dialogs)
        std::printf(", first show %.1f ms, relist %.1f ms", figures.firstShow, figures.relist);
    std::printf("\n");
    wxEntryCleanup();
    return 0;
}
