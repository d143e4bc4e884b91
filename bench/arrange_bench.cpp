// How long the window's thread is held by the arrange, transform and history
// commands on a large icon, everything selected.
//
//   arrange_bench [--paths N] [--runs R] [--only <label>]   (needs a display; use xvfb-run)
//
// Writes an icon of N random closed paths (default 15,000; 69 straight
// segments each, as the selection response benchmark writes them), opens it
// in a main window, selects everything and sends each command as its menu
// sends it: Align Horizontal Center and its Undo, Distribute Horizontally
// and Vertically, Reflect (its dialog answered at once), Send Down and its
// Undo, Duplicate and its Undo, Delete and its Undo, Desaturate, Resize
// Icon to 1024 and its Undo, Redo, and an auto-save tick right after an
// edit. The time of a command runs until its event is handled and the
// events it queued (the paint among them) are handled too; a full render on
// the canvas's worker is not waited for. Each figure is the median of R
// runs (default 3), each run undone before the next unless the command is
// itself an undo. One line per command, then the summary line
// "N paths, worst W ms (<label>), total T ms; processor X". Each command's
// line also gives the window thread's own processor time over the same
// span, which other work on a shared machine does not inflate.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/PathToolsController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/dialogs/ResizeDialogs.h"
#include "editor/dialogs/TransformDialogs.h"
#include "editor/frame/MainFrame.h"
#include "ui/ThemedEntries.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/document/support/AnsweringServices.h"
#include "support/BenchSupport.h"
#include "support/WindowBench.h"

using document_test_support::AnsweringServices;

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    int paths = 15000;
    int runs = 3;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--paths" && i + 1 < argc)
            paths = std::max(3, std::atoi(argv[++i]));
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else {
            std::fprintf(stderr, "usage: arrange_bench [--paths N] [--runs R] [--only <label>]\n");
            return 2;
        }
    }
    if (!sw_bench::StartWindowToolkit(argc, argv, "arrange_bench"))
        return 1;
    double worst = 0;
    double total = 0;
    std::string worstLabel;
    {
        swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("arrange_bench", wxYES));
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        auto* frame = new sw::MainFrame(wxS("arrange_bench"), options);
        if (!sw_bench::ShowWithIcon(*frame, "arrange_bench",
                                    sw_bench::RandomClosedPathsIcon(paths, 7, sw_bench::DrawOrder::XFirst))) {
            std::fprintf(stderr, "arrange_bench: the icon did not open\n");
            return 1;
        }
        frame->PathTools().SelectionEdit().SetDialogRunner([](wxDialog& dialog) {
            if (auto* reflect = dynamic_cast<sw::ReflectDialog*>(&dialog)) {
                reflect->GetHorizontalButton()->SetValue(true);
                reflect->GetVerticalButton()->SetValue(false);
            }
            return int(wxID_OK);
        });
        frame->IconMenu().SetDialogRunner([](wxDialog& dialog) {
            if (auto* square = dynamic_cast<sw::SquareSizeDialog*>(&dialog)) {
                square->GetWidthField()->SetValue(1024);
                square->GetHeightField()->SetValue(1024);
            }
            return int(wxID_OK);
        });
        auto command = [&](int id) { sw_bench::SendMenuCommand(*frame, id); };
        auto selectAll = [&] {
            frame->GetCanvas()->SelectAll(false);
            sw_bench::Settle();
        };
        sw_bench::StepTimer timer;
        struct Case {
            const char* label;
            int id;
            bool undoItself;  // the timed step is the undo of a step made before it
            bool redo;        // timed as the redo of the step, after its undo
        };
        const Case cases[] = {
            {"align horizontal center", sw::kCommandAlignHorizontalCenter, false, false},
            {"align's undo", sw::kCommandAlignHorizontalCenter, true, false},
            {"distribute horizontally", sw::kCommandDistributeHorizontally, false, false},
            {"distribute vertically", sw::kCommandDistributeVertically, false, false},
            {"distribute's undo", sw::kCommandDistributeHorizontally, true, false},
            {"reflect", sw::kCommandElementReflect, false, false},
            {"reflect's redo", sw::kCommandElementReflect, false, true},
            {"send down", sw::kCommandSendDown, false, false},
            {"send down's undo", sw::kCommandSendDown, true, false},
            {"duplicate", sw::kCommandDuplicate, false, false},
            {"duplicate's undo", sw::kCommandDuplicate, true, false},
            {"delete", sw::kCommandClear, false, false},
            {"delete's undo", sw::kCommandClear, true, false},
            {"desaturate", sw::kCommandDesaturate, false, false},
            {"resize icon to 1024", sw::kCommandResizeIcon, false, false},
            {"resize icon's undo", sw::kCommandResizeIcon, true, false},
        };
        for (const Case& c : cases) {
            if (!only.empty() && only != c.label)
                continue;
            std::vector<double> times;
            std::vector<double> cpu;
            for (int run = 0; run < runs; ++run) {
                selectAll();
                if (c.undoItself || c.redo) {
                    command(c.id);
                    sw_bench::Settle();
                    if (c.redo) {
                        command(sw::kCommandUndo);
                        sw_bench::Settle();
                    }
                    times.push_back(timer.Time([&] { command(c.redo ? sw::kCommandRedo : sw::kCommandUndo); }));
                    cpu.push_back(timer.lastCpuMs);
                    if (c.redo) {
                        command(sw::kCommandUndo);
                        sw_bench::Settle();
                    }
                } else {
                    times.push_back(timer.Time([&] { command(c.id); }));
                    cpu.push_back(timer.lastCpuMs);
                    command(sw::kCommandUndo);
                    sw_bench::Settle();
                }
            }
            const double ms = Median(times);
            std::printf("%s: %.0f ms (window thread %.0f ms)\n", c.label, ms, Median(cpu));
            std::fflush(stdout);
            total += ms;
            if (ms > worst) {
                worst = ms;
                worstLabel = c.label;
            }
        }
        if ((only.empty() || only == "auto-save tick after an edit") && frame->Documents().HasRecovery()) {
            std::vector<double> times;
            std::vector<double> cpu;
            for (int run = 0; run < runs; ++run) {
                selectAll();
                command(sw::kCommandDesaturate);
                sw_bench::Settle();
                times.push_back(timer.Time([&] { frame->Documents().Recovery().DoAutoSave(); }));
                cpu.push_back(timer.lastCpuMs);
                command(sw::kCommandUndo);
                sw_bench::Settle();
            }
            const double ms = Median(times);
            std::printf("auto-save tick after an edit: %.0f ms (window thread %.0f ms)\n", ms, Median(cpu));
            total += ms;
            if (ms > worst) {
                worst = ms;
                worstLabel = "auto-save tick after an edit";
            }
        }
        if (qvSvgDocument* document = frame->ActiveDocument())
            document->MarkSaved();
        frame->Destroy();
        wxYield();
    }
    std::printf("%d paths, worst %.0f ms (%s), total %.0f ms; processor %s\n", paths, worst, worstLabel.c_str(), total,
                sw_bench::ProcessorModel().c_str());
    wxEntryCleanup();
    return 0;
}
