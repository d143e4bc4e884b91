// The bridge's read tools over one large icon, through the dispatcher as a
// client reaches them: dom_query (limit 1000), dom_getSubtree, the SVG text,
// a 1024-pixel preview, and the frame around app_ping (parse, guards, table,
// serialisation). Each figure is the fastest of several runs; the ping is
// the mean of many. The preview is timed beside rsvg-convert when present.
// Usage: mcp_tools_bench <folder> [runs [icon folder]]   (needs a display; use xvfb-run -a)
//        mcp_tools_bench --explorer <icon folder> [scratch folder]
// The second form copies up to 1,000 icons of the folder (flattened) into a
// scratch folder (kept when given), opens it in the Explorer and plans and
// applies Optimize SVG Files over every copy by `paths`, as a client does;
// beside it the engine plans the same files on its own (each plan the
// fastest of three), and the source
// fingerprint of the 1,000 paths is timed alone. Last line: "plan P s,
// apply A s, fingerprint F ms".
// Writes large-icon.svg, getsvg.svg and preview.png into the folder.
// Last line: "query Q ms, subtree S ms, getsvg G ms, preview R ms, dispatch D us,
// move M ms, duplicate U ms, style S ms" (over 1,000 ordinal targets; style is
// one style_setFill, whose colour alternates between runs so that every run
// writes, plus one gradient_apply, each one step; both also on stderr),
// then ", sprite I ms": sprite_inspect of a sprite of 1,000 icons, made of
// the icons of a third argument's folder when given.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/base64.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "app/SpriteRoad.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchSelection.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/dispatch/ToolDispatcher.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/ExplorerContext.h"
#include "platform/ProcessSpawn.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "support/BenchSupport.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/document/support/AnsweringServices.h"

using document_test_support::AnsweringServices;

namespace {

class ToolsBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// 20,000 elements: the root, 199 groups and 99 rectangles in each.
std::string LargeIcon()
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1024\" height=\"1024\" "
                      "viewBox=\"0 0 1024 1024\">\n";
    for (int g = 0; g < 199; ++g) {
        svg += "<g id=\"g" + std::to_string(g) + "\">";
        for (int r = 0; r < 99; ++r)
            svg += "<rect x=\"" + std::to_string((g * 5) % 1000) + "\" y=\"" + std::to_string(r * 10) +
                   "\" width=\"4\" height=\"8\" fill=\"#" + (r % 2 ? "369" : "c33") + "\"/>";
        svg += "</g>\n";
    }
    return svg + "</svg>\n";
}

nlohmann::json Call(swmcp::ToolDispatcher& dispatcher, const std::string& method, const nlohmann::json& params)
{
    const nlohmann::json request = {{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", params}};
    nlohmann::json reply = dispatcher.Answer(request.dump());
    if (!reply.contains("result"))
        std::fprintf(stderr, "mcp_tools_bench: %s failed: %s\n", method.c_str(), reply.dump().substr(0, 300).c_str());
    return reply;
}

// The fastest run of a program given as an argument vector; negative when it
// cannot be started or fails.
double FastestProgramMs(int runs, const std::vector<std::string>& arguments)
{
    bool ok = true;
    const double ms = sw_bench::FastestMs(runs, [&] {
        const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(arguments);
        ok = ok && end.started && end.exitCode == 0;
    });
    return ok ? ms : -1;
}

using BenchClock = std::chrono::steady_clock;

double SecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

int RunExplorerBench(char** argv, const std::filesystem::path& source, std::filesystem::path scratch)
{
    namespace fs = std::filesystem;
    constexpr std::size_t kIconLimit = 1000;
    const bool keep = !scratch.empty();
    if (!keep) {
        std::string pattern = (fs::temp_directory_path() / "mcp_explorer_bench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        scratch = pattern;
    }
    fs::create_directories(scratch);
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (paths.size() == kIconLimit)
            break;
        if (!entry.is_regular_file() || entry.path().extension() != ".svg")
            continue;
        const fs::path copy = scratch / (std::to_string(paths.size()) + "-" + entry.path().filename().string());
        fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing);
        paths.push_back(copy.string());
    }
    if (paths.empty()) {
        std::fprintf(stderr, "mcp_tools_bench: no SVG files under %s\n", source.c_str());
        return 1;
    }
    int wxArgc = 1;
    wxApp::SetInstance(new ToolsBenchApp);
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "mcp_tools_bench: the toolkit did not start (is there a display?)\n");
        return 1;
    }
    swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("mcp_tools_bench", wxYES));
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    auto* frame = new sw::MainFrame(wxS("mcp_tools_bench"), options);
    frame->SetSize(1200, 800);
    frame->Show();
    for (int i = 0; i < 30; ++i)
        wxYield();
    swmcp::ToolDispatcher dispatcher([frame] { return frame; }, {});
    // Never started: it only holds the plan slots.
    swmcp::McpTcpServer server(&dispatcher);
    dispatcher.SetServer(&server);

    bool ok = Call(dispatcher, "explorer_open_folder", {{"path", scratch.string()}}).contains("result");
    const auto scanned = [&] {
        const nlohmann::json state = dispatcher.Answer(
            nlohmann::json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "explorer_get_state"}}.dump());
        const nlohmann::json data = state.value("result", nlohmann::json::object()).value("data", nlohmann::json::object());
        return data.value("active_folder", std::string()) == scratch.string() &&
               data["refresh"].value("state", std::string()) == "completed" &&
               !data["refresh"].value("in_progress", true);
    };
    const auto scanStart = BenchClock::now();
    while (ok && !scanned()) {
        wxYield();
        wxMilliSleep(2);
        ok = SecondsSince(scanStart) < 120;
    }

    // The engine on its own over the same files, as batch_bench plans them.
    std::vector<wxString> wide;
    for (const std::string& path : paths)
        wide.push_back(wxString::FromUTF8(path.c_str()));
    const sw::IconExplorerBatchEngine engine;
    bool enginePlanned = true;
    const double engineSeconds = sw_bench::FastestMs(3, [&] {
        const auto selection = sw::ReadBatchSelection(engine, wide, {}, 0, 0, nullptr);
        sw::IconExplorerBatchRequest request;
        request.operation = sw::IconExplorerBatchOperation::OptimizeSvgFiles;
        request.options = sw::SvgBatchOptimizeOptions{};
        if (selection)
            request.selection = *selection;
        enginePlanned = enginePlanned && selection &&
                        engine.PlanModifyingBatch(request).status == sw::IconExplorerBatchStatus::planned;
    }) / 1000.0;

    std::string fingerprint;
    std::string message;
    std::string failurePath;
    const double fingerprintMs = sw_bench::FastestMs(5, [&] {
        ok = ok && swmcp::MakeExplorerSourceFingerprint(frame->Explorer().Model(), paths, fingerprint, message,
                                                        failurePath);
    });

    swmcp::ExplorerSvgSelection resolved;
    const double resolveMs = sw_bench::FastestMs(3, [&] {
        ok = ok && swmcp::ResolveExplorerSvgSelection(frame, {{"paths", paths}}, true, resolved);
    });
    std::fprintf(stderr, "mcp_tools_bench: resolving the paths with their fingerprint %.1f ms\n", resolveMs);
    // Each plan call replaces the one before; the last is applied.
    nlohmann::json planned;
    const double planSeconds = sw_bench::FastestMs(3, [&] {
        planned = Call(dispatcher, "explorer_batch_optimize_svg_files", {{"mode", "plan"}, {"paths", paths}});
    }) / 1000.0;
    const nlohmann::json& plan = planned.value("result", nlohmann::json::object()).value("data", nlohmann::json::object());
    ok = ok && plan.value("status", std::string()) == "planned";
    const auto applyStart = BenchClock::now();
    const nlohmann::json applied = Call(dispatcher, "explorer_batch_optimize_svg_files",
                                        {{"mode", "apply"}, {"plan_id", plan.value("plan_id", std::string())}});
    const double applySeconds = SecondsSince(applyStart);
    const nlohmann::json& result =
        applied.value("result", nlohmann::json::object()).value("data", nlohmann::json::object());
    const std::string status = result.value("status", std::string());
    ok = ok && (status == "completed" || status == "completed_with_diagnostics");
    if (!ok || !enginePlanned) {
        std::fprintf(stderr, "mcp_tools_bench: the Explorer batch failed (%s)\n", message.c_str());
        return 1;
    }
    std::fprintf(stderr, "mcp_tools_bench: %zu icons, %llu changed; engine plan %.3f s, bridge plan/engine plan %.2f\n",
                 paths.size(),
                 static_cast<unsigned long long>(plan["summary"].value("changed", 0ull)), engineSeconds,
                 engineSeconds > 0 ? planSeconds / engineSeconds : 0.0);
    frame->Destroy();
    wxYield();
    if (!keep)
        fs::remove_all(scratch);
    std::printf("plan %.3f s, apply %.3f s, fingerprint %.1f ms\n", planSeconds, applySeconds, fingerprintMs);
    wxEntryCleanup();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--explorer")
        return RunExplorerBench(argv, argv[2], argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::path());
    if (argc < 2) {
        std::fprintf(stderr, "usage: mcp_tools_bench <folder> [runs] | --explorer <icon folder> [scratch]\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    int wxArgc = 1;
    wxApp::SetInstance(new ToolsBenchApp);
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "mcp_tools_bench: the toolkit did not start (is there a display?)\n");
        return 1;
    }
    const std::filesystem::path icon = folder / "large-icon.svg";
    std::ofstream(icon, std::ios::binary) << LargeIcon();

    swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("mcp_tools_bench", wxYES));
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    auto* frame = new sw::MainFrame(wxS("mcp_tools_bench"), options);
    frame->SetSize(1200, 800);
    // As the program does: sprites open as sessions, and the sprite
    // workspace shows them.
    sw::InstallSpriteServices();
    sw::InstallSpriteWorkspace(*frame);
    frame->Show();
    for (int i = 0; i < 30; ++i)
        wxYield();
    swmcp::ToolDispatcher dispatcher([frame] { return frame; }, {});
    bool ok = Call(dispatcher, "document_open", {{"path", icon.string()}, {"force", true}}).contains("result");
    const nlohmann::json root = Call(dispatcher, "dom_query", {{"query", {{"tagName", "svg"}, {"limit", 1}}}});
    ok = ok && root.contains("result");
    const int rootOrdinal = ok ? root["result"]["data"]["ordinals"][0].get<int>() : 0;

    std::size_t found = 0;
    nlohmann::json rectTargets = nlohmann::json::array();
    const double queryMs = sw_bench::FastestMs(runs, [&] {
        const nlohmann::json reply = Call(dispatcher, "dom_query", {{"query", {{"tagName", "rect"}, {"limit", 1000}}}});
        found = reply.contains("result") ? reply["result"]["data"]["count"].get<std::size_t>() : 0;
        rectTargets = nlohmann::json::array();
        if (reply.contains("result"))
            for (const nlohmann::json& ordinal : reply["result"]["data"]["ordinals"])
                rectTargets.push_back({{"ordinal", ordinal}});
    });
    std::size_t nodes = 0;
    const double subtreeMs = sw_bench::FastestMs(runs, [&] {
        const nlohmann::json reply =
            Call(dispatcher, "dom_getSubtree", {{"root", {{"ordinal", rootOrdinal}}}, {"maxDepth", 1}});
        nodes = reply.contains("result") ? reply["result"]["data"]["nodeCount"].get<std::size_t>() : 0;
    });
    std::string svg;
    const double getSvgMs = sw_bench::FastestMs(runs, [&] {
        const nlohmann::json reply = Call(dispatcher, "document_getSvg", nlohmann::json::object());
        svg = reply.contains("result") ? reply["result"]["data"]["svg"].get<std::string>() : std::string();
    });
    std::ofstream(folder / "getsvg.svg", std::ios::binary) << svg;
    std::string png;
    const double previewMs = sw_bench::FastestMs(runs, [&] {
        const nlohmann::json reply = Call(dispatcher, "render_previewPng", {{"sizePx", 1024}});
        png = reply.contains("result") ? reply["result"]["data"]["pngBase64"].get<std::string>() : std::string();
    });
    const wxMemoryBuffer decoded = wxBase64Decode(png.c_str());
    std::ofstream(folder / "preview.png", std::ios::binary)
        .write(static_cast<const char*>(decoded.GetData()), static_cast<std::streamsize>(decoded.GetDataLen()));
    constexpr int kPings = 20000;
    const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"app_ping"})";
    std::size_t bytes = 0;
    const double pingMs = sw_bench::FastestMs(runs, [&] {
        for (int i = 0; i < kPings; ++i)
            bytes += swmcp::SerializeReply(dispatcher.Answer(ping)).size();
    });
    const double peerMs = FastestProgramMs(
        runs, {"rsvg-convert", "-w", "1024", "-h", "1024", "-o", (folder / "peer.png").string(), icon.string()});
    // One step per request over the same 1,000 targets; the duplicates of
    // each run stay, so later runs work on a slightly larger icon.
    bool edited = rectTargets.size() == 1000;
    const double moveMs = sw_bench::FastestMs(runs, [&] {
        edited = Call(dispatcher, "element_move", {{"targets", rectTargets}, {"dx", 1}, {"dy", 1}}).contains("result") &&
                 edited;
    });
    const double duplicateMs = sw_bench::FastestMs(runs, [&] {
        edited = Call(dispatcher, "element_duplicate", {{"targets", rectTargets}, {"dx", 2}}).contains("result") &&
                 edited;
    });
    // gradient_apply paints the same 1,000 targets as one step, through the
    // gradient command that reuses an equal gradient and drops the unused.
    const nlohmann::json gradient = Call(dispatcher, "gradient_createLinear", {{"id", "bench-gradient"}});
    for (const double offset : {0.0, 1.0})
        Call(dispatcher, "gradient_addStop",
             {{"gradient", {{"id", "bench-gradient"}}},
              {"offset", offset},
              {"color", {{"r", offset > 0 ? 20 : 200}, {"g", 90}, {"b", offset > 0 ? 200 : 20}, {"a", 1}}}});
    bool painted = gradient.contains("result");
    const double gradientMs = sw_bench::FastestMs(runs, [&] {
        painted = Call(dispatcher, "gradient_apply",
                       {{"gradient", {{"id", "bench-gradient"}}}, {"channel", "fill"}, {"targets", rectTargets}})
                      .contains("result") &&
                  painted;
    });
    int styleRun = 0;
    bool styled = true;
    const double setFillMs = sw_bench::FastestMs(runs, [&] {
        const char* colour = styleRun++ % 2 == 0 ? "#1a2b3c" : "#3c2b1a";
        styled = Call(dispatcher, "style_setFill", {{"targets", rectTargets}, {"fill", colour}}).contains("result") &&
                 styled;
    });
    ok = ok && painted && styled && edited && found == 1000 && nodes == 200 && !svg.empty() && decoded.GetDataLen() > 0 && bytes > 0;

    // sprite_inspect of a sprite of 1,000 icons: the icons of the folder
    // given third (the icon set), else icons of our own.
    if (qvSvgDocument* document = frame->ActiveDocument())
        document->MarkSaved();
    std::vector<swsprite::StandaloneIconInput> icons;
    if (argc > 3) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[3]))
            if (entry.path().extension() == ".svg")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            if (icons.size() == 1000)
                break;
            std::ifstream in(file, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The set's root class names style nothing; a class the sprite
            // has no sheet for keeps an icon out of it.
            const std::size_t root = text.find("<svg");
            const std::size_t mark = root == std::string::npos ? root : text.find(" class=\"", root);
            if (mark != std::string::npos && mark < text.find('>', root))
                text.erase(mark, text.find('"', mark + 8) + 1 - mark);
            icons.push_back({wxString::FromUTF8(file.stem().string()), wxString::FromUTF8(text)});
        }
    }
    for (std::size_t i = icons.size(); i < 1000; ++i)
        icons.push_back({wxString::Format("icon-%zu", i),
                         wxString::Format(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
                                          R"(<path d="M%zu 2h10v%zu H2z" fill="#%06zx"/></svg>)",
                                          i % 12, 4 + i % 18, (i * 2654435761u) & 0xFFFFFFu)});
    wxString spriteText;
    std::size_t failedIcon = 0;
    const std::filesystem::path spritePath = folder / "sprite-1000.svg";
    wxString spriteError;
    if (!swsprite::Source::CreateFromIcons("bench", icons, spriteText, failedIcon, &spriteError)) {
        std::fprintf(stderr, "mcp_tools_bench: no sprite of the icons (icon %zu: %s)\n", failedIcon,
                     spriteError.utf8_string().c_str());
        ok = false;
    }
    std::ofstream(spritePath, std::ios::binary) << spriteText.utf8_string();
    ok = ok && Call(dispatcher, "document_open", {{"path", spritePath.string()}, {"force", true}}).contains("result");
    bool inspected = true;
    const double spriteMs = sw_bench::FastestMs(runs, [&] {
        inspected = Call(dispatcher, "sprite_inspect", nlohmann::json::object()).contains("result") && inspected;
    });
    ok = ok && inspected;
    if (qvSvgDocument* document = frame->ActiveDocument())
        document->MarkSaved();
    frame->Destroy();
    wxYield();
    if (!ok) {
        std::fprintf(stderr, "mcp_tools_bench: a tool failed (query %zu, subtree %zu)\n", found, nodes);
        return 1;
    }
    if (peerMs > 0)
        std::fprintf(stderr, "mcp_tools_bench: rsvg-convert 1024 px %.1f ms, preview/peer ratio %.2f\n", peerMs,
                     previewMs / peerMs);
    std::fprintf(stderr, "mcp_tools_bench: 20000 elements, %zu bytes of SVG, fastest of %d runs\n", svg.size(), runs);
    std::fprintf(stderr, "mcp_tools_bench: style_setFill %.1f ms, gradient_apply %.1f ms over 1000 targets\n",
                 setFillMs, gradientMs);
    std::printf("query %.1f ms, subtree %.1f ms, getsvg %.1f ms, preview %.1f ms, dispatch %.1f us, move %.1f ms, "
                "duplicate %.1f ms, style %.1f ms, sprite %.1f ms\n",
                queryMs, subtreeMs, getSvgMs, previewMs, pingMs * 1000.0 / kPings, moveMs, duplicateMs,
                setFillMs + gradientMs, spriteMs);
    wxEntryCleanup();
    return 0;
}
