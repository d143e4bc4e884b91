// Times Save All over real editor windows, as a user meets it: ten editor
// programs (the built Shapewright beside this program) run on one display
// and one runtime folder, each on its own icon, and each icon is changed
// through that editor's automation bridge (its shape renamed). Ctrl+Alt+S goes to the first
// window through the display server, and the time runs from the key until
// the last of the ten files holds its changed text (the files are read over
// and over; this is a benchmark). Each run changes the icons again and asks
// again, in the same windows.
//
// Usage: saveall_windows_bench [runs] [windows]   (default 5 runs, 10 windows;
//        under xvfb-run -a: starts openbox when no window manager runs)
// Last line: "N windows, last file written M ms after the command (median
// of R runs; target 1000 ms: met|missed)"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "common/runtime/DocumentWindowRecords.h"
#include "platform/LoopbackTcp.h"
#include "platform/TcpClient.h"
#include "support/SpawnedPrograms.h"


namespace fs = std::filesystem;

namespace {

using sw_bench::Output;
using sw_bench::Program;
using sw_bench::WaitFor;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One JSON-RPC line to an editor's bridge; its reply line, empty on failure.
std::string BridgeCall(int port, const std::string& line)
{
    swplatform::TcpClient socket;
    int error = 0;
    if (socket.Connect("127.0.0.1", port, 1000, error) != swplatform::TcpClient::Step::None)
        return {};
    socket.SetReceiveTimeout(10000);
    const std::string text = line + "\n";
    if (socket.Send(text.data(), text.size(), error) != static_cast<ssize_t>(text.size()))
        return {};
    std::string reply;
    char block[4096];
    while (reply.find('\n') == std::string::npos) {
        const ssize_t got = socket.Receive(block, sizeof block, error);
        if (got <= 0)
            return {};
        reply.append(block, static_cast<std::size_t>(got));
    }
    return reply.substr(0, reply.find('\n'));
}

// The name of window `window`'s one shape in run `run` (-1: as written).
std::string ShapeName(int window, int run) { return "w" + std::to_string(window) + "r" + std::to_string(run); }

std::string IconText(int window)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
           "<rect id=\"" +
           ShapeName(window, -1) + "\" x=\"2\" y=\"2\" width=\"10\" height=\"10\" fill=\"#336699\"/></svg>";
}

std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

int FreePort(int after)
{
    for (int port = after + 1; port < 65535; ++port)
        if (swplatform::ProbeLoopbackBind(port).bound)
            return port;
    return 0;
}

std::size_t CountWindowRecords(const fs::path& folder)
{
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        count += name.starts_with("window-") && name.ends_with(".json");
    }
    return count;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int count = argc > 2 ? std::max(2, std::atoi(argv[2])) : 10;
    const fs::path editor = sw_bench::EditorBesideThisProgram("saveall_windows_bench");
    if (editor.empty())
        return 1;
    const fs::path scratch = fs::temp_directory_path() / ("sw-saveall-windows-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    for (const char* sub : {"home", "config", "data", "cache", "icons", "logs"})
        fs::create_directories(scratch / sub);
    fs::create_directories(scratch / "windows");
    fs::permissions(scratch / "windows", fs::perms::owner_all, fs::perm_options::replace);

    // A window manager decides focus as on a desktop; one that runs is used.
    Program manager;
    if (!sw_bench::EnsureWindowManager(manager, scratch / "logs" / "openbox")) {
        std::fprintf(stderr, "no window manager (openbox) could be started\n");
        return 1;
    }

    const std::vector<std::string> shared = {
        "HOME=" + (scratch / "home").string(),
        "XDG_CONFIG_HOME=" + (scratch / "config").string(),
        "XDG_DATA_HOME=" + (scratch / "data").string(),
        "XDG_CACHE_HOME=" + (scratch / "cache").string(),
        std::string(sw::kDocumentWindowsRuntimeVariable) + "=" + (scratch / "windows").string(),
    };
    std::vector<Program> windows(static_cast<std::size_t>(count));
    std::vector<fs::path> icons;
    std::vector<int> ports;
    int port = 42000 + static_cast<int>(::getpid() % 10000);
    for (int i = 0; i < count; ++i) {
        const fs::path icon = scratch / "icons" / ("icon-" + std::to_string(i) + ".svg");
        std::ofstream(icon) << IconText(i) << "\n";
        icons.push_back(icon);
        port = FreePort(port);
        ports.push_back(port);
        std::vector<std::string> environment = shared;
        environment.push_back("SHAPEWRIGHT_MCP_PORT=" + std::to_string(port));
        if (!windows[static_cast<std::size_t>(i)].Start({editor.string(), icon.string()}, environment,
                                                        scratch / "logs" / ("editor-" + std::to_string(i)))) {
            std::fprintf(stderr, "editor %d did not start\n", i);
            return 1;
        }
    }
    // Each takes part once its bridge answers and its window record is out.
    const std::string ping = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"app_ping\",\"params\":{}}";
    for (int i = 0; i < count; ++i)
        if (!WaitFor([&] { return !BridgeCall(ports[static_cast<std::size_t>(i)], ping).empty(); }, 120)) {
            std::fprintf(stderr, "editor %d's bridge never answered\n", i);
            return 1;
        }
    if (!WaitFor([&] { return CountWindowRecords(scratch / "windows") >= static_cast<std::size_t>(count); }, 60)) {
        std::fprintf(stderr, "not every editor joined the Save All coordination\n");
        return 1;
    }
    std::string first;
    if (!WaitFor(
            [&] {
                first = Output({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(windows[0].Pid())});
                first = first.substr(0, first.find('\n'));
                return !first.empty();
            },
            60)) {
        std::fprintf(stderr, "the first editor's window never showed\n");
        return 1;
    }

    std::vector<double> lasts;
    std::vector<double> lastPerWindow;
    for (int run = 0; run < runs; ++run) {
        std::vector<std::string> expected;
        for (int i = 0; i < count; ++i) {
            // The shape is renamed: an edit in the open icon, with its undo
            // step, as a user's would be.
            const std::string reply = BridgeCall(
                ports[static_cast<std::size_t>(i)],
                "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"element_setName\",\"params\":{\"element\":{\"id\":" +
                    JsonString(ShapeName(i, run - 1)) + "},\"name\":" + JsonString(ShapeName(i, run)) + "}}");
            if (reply.find("\"error\"") != std::string::npos || reply.empty()) {
                std::fprintf(stderr, "editor %d refused the change: %s\n", i, reply.c_str());
                return 1;
            }
            expected.push_back("id=\"" + ShapeName(i, run) + "\"");
        }
        // The first window takes the keyboard, then the key goes; the
        // toolkit reads the focus change before a key sent after it.
        Output({"xdotool", "windowactivate", "--sync", first});
        if (!WaitFor([&] { return Output({"xdotool", "getwindowfocus"}) == first; }, 20)) {
            std::fprintf(stderr, "the first editor's window never took the keyboard\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = Clock::now();
        Output({"xdotool", "key", "ctrl+alt+s"});
        std::vector<double> written(static_cast<std::size_t>(count), -1);
        int left = count;
        while (left > 0 && MsSince(start) < 60000) {
            for (int i = 0; i < count; ++i) {
                double& when = written[static_cast<std::size_t>(i)];
                if (when < 0 && ReadWhole(icons[static_cast<std::size_t>(i)]).find(expected[static_cast<std::size_t>(i)]) !=
                                    std::string::npos) {
                    when = MsSince(start);
                    --left;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (left > 0) {
            std::fprintf(stderr, "run %d: %d files were never written\n", run + 1, left);
            return 1;
        }
        std::vector<double> order = written;
        std::sort(order.begin(), order.end());
        std::printf("run %d: files written at", run + 1);
        for (const double when : order)
            std::printf(" %.0f", when);
        std::printf(" ms\n");
        std::fflush(stdout);
        lasts.push_back(order.back());
        // The requesting window finishes its run (the last answer read, the
        // request files removed) before the next one.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    windows.clear();
    fs::remove_all(scratch);
    const double median = Median(lasts);
    std::printf("%d windows, last file written %.0f ms after the command (median of %d runs; target 1000 ms: %s)\n",
                count, median, runs, median <= 1000 ? "met" : "missed");
    return 0;
}
