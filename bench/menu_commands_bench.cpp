// How long each command of the Edit, Icon, Element and Path menus holds the
// window's thread on a large icon, everything selected.
//
//   menu_commands_bench [--paths N] [--only <label>] [--skip <label>]... [--bridge] [--answers]
//                       (needs a display; use xvfb-run)
//
// Writes an icon of N random closed paths (default 15,000; 69 straight
// segments each, as the selection response benchmark writes them), opens it
// in a main window and, for each command, selects everything, sends the
// command as its menu does (its dialog answered OK with what it proposes)
// and then its Undo (Paste of everything and Make Compound Path also their
// Redo, then Undo again). Paste of everything copies everything first. The time of a step runs until its event is handled and
// the events it queued are handled too; the window thread's own processor
// time over the same span is given beside it, which other work on a shared
// machine does not inflate. A command worked on a worker behind a progress
// window counts its wall time until its result is applied: the window
// answers meanwhile, and its processor time says what it was held. One line
// per command, then "N paths: over 1000 ms of the window thread's time: <labels or none>;
// worst W ms (<label>)".
//
// With --bridge, the bridge's path_booleanExclude and path_booleanUnion of
// every path instead, each called twice through its tool row: answered at
// once (its work and finish in a row on the window's thread, as a caller
// without a server does) and as the server answers it (the work on a
// thread of its own); the time of the second is the body's and the
// finish's, what the window is held for, the work's left out.
//
// With --answers, each line also gives the longest wait of an event posted
// to the window's thread from another thread every 10 ms while the step
// runs: the longest stretch in which a key or a click would not have been
// answered. The probes wake the window's idle handling, which adds to its
// processor time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/timer.h>

#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/PathToolsController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "mcp/tools/ToolCall.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/document/support/AnsweringServices.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "support/BenchSupport.h"
#include "support/WindowBench.h"

using document_test_support::AnsweringServices;

int main(int argc, char** argv)
{
    int paths = 15000;
    std::string only;
    std::vector<std::string> skip;
    bool bridge = false;
    bool answers = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--paths" && i + 1 < argc)
            paths = std::max(3, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--skip" && i + 1 < argc)
            skip.push_back(argv[++i]);
        else if (arg == "--bridge")
            bridge = true;
        else if (arg == "--answers")
            answers = true;
        else {
            std::fprintf(stderr,
                         "usage: menu_commands_bench [--paths N] [--only <label>] [--skip <label>]... [--bridge] "
                         "[--answers]\n");
            return 2;
        }
    }
    if (!sw_bench::StartWindowToolkit(argc, argv, "menu_commands_bench"))
        return 1;
    double worst = 0;
    std::string worstLabel, over;
    {
        swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("menu_commands_bench", wxYES));
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        auto* frame = new sw::MainFrame(wxS("menu_commands_bench"), options);
        if (!sw_bench::ShowWithIcon(*frame, "menu_commands_bench",
                                    sw_bench::RandomClosedPathsIcon(paths, 11, sw_bench::DrawOrder::YFirst))) {
            std::fprintf(stderr, "menu_commands_bench: the icon did not open\n");
            return 1;
        }
        const auto answerOk = [](wxDialog&) { return int(wxID_OK); };
        frame->PathTools().SelectionEdit().SetDialogRunner(answerOk);
        frame->IconMenu().SetDialogRunner(answerOk);
        frame->IconMenu().SetMessageSink([](const wxString& text, long, const wxString&) {
            std::fprintf(stderr, "menu_commands_bench: shown: %s\n", text.utf8_string().c_str());
        });
        // Any other modal dialog is answered OK as soon as it shows.
        wxTimer closer;
        closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_OK);
        });
        closer.Start(20);
        auto command = [&](int id) { sw_bench::SendMenuCommand(*frame, id); };
        auto selectAll = [&] {
            frame->GetCanvas()->SelectAll(false);
            sw_bench::Settle();
        };
        // The prober posts one event at a time and notes how long it waited
        // for the window's thread.
        std::atomic<bool> probing{false}, pending{false}, ending{false};
        std::atomic<long long> posted{0}, longest{0};
        const auto nanoseconds = [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
        std::thread prober;
        if (answers)
            prober = std::thread([&] {
                while (!ending.load()) {
                    if (probing.load() && !pending.exchange(true)) {
                        posted = nanoseconds();
                        wxTheApp->CallAfter([&] {
                            const long long waited = nanoseconds() - posted.load();
                            if (waited > longest.load())
                                longest = waited;
                            pending = false;
                        });
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
        double lastLongest = 0;
        sw_bench::StepTimer timer;
        auto timed = [&](const std::function<void()>& step) {
            longest = 0;
            probing = true;
            const double ms = timer.Time(step);
            // The answer still on its way counts as far as it waited.
            while (answers && pending.load())
                wxTheApp->ProcessPendingEvents();
            probing = false;
            lastLongest = static_cast<double>(longest.load()) / 1e6;
            return ms;
        };
        struct Case {
            const char* label;
            int id;
            // Its redo is timed after its undo (then undone again).
            bool redo = false;
        };
        const Case cases[] = {
            {"cut", sw::kCommandCut},
            {"copy", sw::kCommandCopy},
            {"copy minified", sw::kCommandCopyMinified},
            {"paste", sw::kCommandPaste},
            {"paste of everything", sw::kCommandPaste, true},
            {"duplicate", sw::kCommandDuplicate},
            {"select all", sw::kCommandSelectAll},
            {"delete", sw::kCommandClear},
            {"icon properties", sw::kCommandSvgProperties},
            {"responsive icon", sw::kCommandResponsiveIcon},
            {"resize icon", sw::kCommandResizeIcon},
            {"resize canvas", sw::kCommandResizeCanvas},
            {"fit to canvas", sw::kCommandFitToCanvas},
            {"brightness and contrast", sw::kCommandBrightnessContrast},
            {"hue and saturation", sw::kCommandHueSaturation},
            {"levels", sw::kCommandLevels},
            {"auto gradient", sw::kCommandAutoGradient},
            {"desaturate", sw::kCommandDesaturate},
            {"invert", sw::kCommandInvert},
            {"recolor with palette", sw::kCommandRecolorWithPalette},
            {"badge cutout", sw::kCommandBadgeCutout},
            {"badge shadow", sw::kCommandBadgeShadow},
            {"badge cutout of the top path", sw::kCommandBadgeCutout},
            {"badge shadow of the top path", sw::kCommandBadgeShadow},
            {"move", sw::kCommandElementMove},
            {"scale", sw::kCommandElementScale},
            {"rotate", sw::kCommandElementRotate},
            {"reflect", sw::kCommandElementReflect},
            {"matrix", sw::kCommandElementMatrix},
            {"center horizontally", sw::kCommandCenterHorizontally},
            {"center vertically", sw::kCommandCenterVertically},
            {"center both", sw::kCommandCenterBoth},
            {"center on largest", sw::kCommandCenterOnLargest},
            {"align left", sw::kCommandAlignLeft},
            {"align horizontal center", sw::kCommandAlignHorizontalCenter},
            {"align right", sw::kCommandAlignRight},
            {"align top", sw::kCommandAlignTop},
            {"align vertical center", sw::kCommandAlignVerticalCenter},
            {"align bottom", sw::kCommandAlignBottom},
            {"pixel align", sw::kCommandPixelAlign},
            {"distribute horizontally", sw::kCommandDistributeHorizontally},
            {"distribute vertically", sw::kCommandDistributeVertically},
            {"bring to top", sw::kCommandBringToTop},
            {"bring up", sw::kCommandBringUp},
            {"send down", sw::kCommandSendDown},
            {"send to bottom", sw::kCommandSendToBottom},
            {"group", sw::kCommandGroup},
            {"make compound path", sw::kCommandMakeCompoundPath, true},
            {"fill rule non-zero", sw::kCommandFillRuleNonZero},
            {"fill rule even-odd", sw::kCommandFillRuleEvenOdd},
            {"outline stroke", sw::kCommandOutlineStroke},
            {"simplify path", sw::kCommandSimplifyPath},
            {"offset path", sw::kCommandOffsetPath},
            {"union", sw::kCommandPathUnion},
            {"subtract", sw::kCommandPathSubtract},
            {"intersect", sw::kCommandPathIntersect},
            {"exclude", sw::kCommandPathExclude},
        };
        const auto report = [&](const std::string& label, double ms, double cpu) {
            if (answers)
                std::printf("%s: %.0f ms (window thread %.0f ms, longest wait %.0f ms)\n", label.c_str(), ms, cpu,
                            lastLongest);
            else
                std::printf("%s: %.0f ms (window thread %.0f ms)\n", label.c_str(), ms, cpu);
            std::fflush(stdout);
            if (cpu > 1000)
                over += (over.empty() ? "" : ", ") + label;
            if (cpu > worst) {
                worst = cpu;
                worstLabel = label;
            }
        };
        if (bridge) {
            std::vector<swmcp::ToolRow> rows;
            swmcp::AddPathOperationTools(rows);
            const auto run = [&](const std::string& tool, bool apart) {
                nlohmann::json targets = nlohmann::json::array();
                for (const wxlunasvg::SVGNode* child :
                     frame->ActiveDocument()->GetElementModel()->rootElement()->children())
                    if (child->isElement())
                        targets.push_back({{"ordinal", child->serial()}});
                swmcp::ToolCall call;
                call.id = 1;
                call.name = tool;
                call.arguments = {{"targets", std::move(targets)}};
                call.frame = frame;
                std::string outcome;
                const auto finish = [&] {
                    try {
                        call.finish(call);
                    } catch (const std::exception& error) {
                        outcome = error.what();
                    }
                };
                double ms = 0, cpu = 0;
                if (!apart) {
                    // All of it on the window's thread, in a row.
                    ms = timed([&] {
                        for (const swmcp::ToolRow& row : rows)
                            if (row.name == tool)
                                row.handler(call);
                        if (call.Deferred()) {
                            call.work();
                            finish();
                        }
                    });
                    cpu = timer.lastCpuMs;
                } else {
                    // The body, then the work on a thread of its own while
                    // the window waits in its loop, then the finish: the
                    // window's share is the body's and the finish's.
                    ms = timed([&] {
                        for (const swmcp::ToolRow& row : rows)
                            if (row.name == tool)
                                row.handler(call);
                    });
                    cpu = timer.lastCpuMs;
                    if (call.Deferred()) {
                        std::thread(call.work).join();
                        ms += timed(finish);
                        cpu += timer.lastCpuMs;
                    }
                }
                timer.lastCpuMs = cpu;
                if (outcome.empty())
                    outcome = call.Failed() ? call.reply.dump() : call.message;
                report(tool + (apart ? " worked apart" : " answered at once"), ms, timer.lastCpuMs);
                std::printf("  %s\n", outcome.c_str());
                if (frame->ActiveDocument()->GetChangeCount() != 0)
                    command(sw::kCommandUndo);
                sw_bench::Settle();
            };
            for (const std::string& tool : {std::string("path_booleanExclude"), std::string("path_booleanUnion")})
                for (const bool apart : {false, true})
                    if ((only.empty() || only == tool) && std::find(skip.begin(), skip.end(), tool) == skip.end())
                        run(tool, apart);
        }
        for (const Case& c : cases) {
            if (bridge)
                break;
            if ((!only.empty() && only != c.label) || std::find(skip.begin(), skip.end(), c.label) != skip.end())
                continue;
            selectAll();
            if (std::string(c.label).find("top path") != std::string::npos) {
                // A badge of one path over everything else.
                const std::vector<wxlunasvg::SVGElement*> all = frame->Layers().Selection();
                sw::ElementListPanel& list = *frame->Layers().List();
                list.DeselectAll();
                if (!all.empty())
                    list.SelectElementId(all.front()->serial());
                list.CollectSelection();
                frame->RefreshSelectionInfo();
                sw_bench::Settle();
            }
            if (std::string(c.label) == "paste of everything") {
                // What is pasted is everything, copied just before.
                command(sw::kCommandCopy);
                sw_bench::Settle();
            }
            const std::int32_t before = frame->ActiveDocument()->GetChangeCount();
            const double ms = timed([&] { command(c.id); });
            report(c.label, ms, timer.lastCpuMs);
            if (frame->ActiveDocument()->GetChangeCount() != before) {
                const double undo = timed([&] { command(sw::kCommandUndo); });
                report(std::string(c.label) + "'s undo", undo, timer.lastCpuMs);
                if (c.redo) {
                    const double redo = timed([&] { command(sw::kCommandRedo); });
                    report(std::string(c.label) + "'s redo", redo, timer.lastCpuMs);
                    command(sw::kCommandUndo);
                    sw_bench::Settle();
                }
            }
        }
        closer.Stop();
        ending = true;
        if (prober.joinable())
            prober.join();
        if (qvSvgDocument* document = frame->ActiveDocument())
            document->MarkSaved();
        frame->Destroy();
        wxYield();
    }
    std::printf("%d paths: over 1000 ms of the window thread's time: %s; worst %.0f ms (%s); processor %s\n", paths,
                over.empty() ? "none" : over.c_str(), worst, worstLabel.c_str(), sw_bench::ProcessorModel().c_str());
    wxEntryCleanup();
    return 0;
}
