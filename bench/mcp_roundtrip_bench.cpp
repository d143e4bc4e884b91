// Times tool calls through ShapewrightMcp to a running editor, as an MCP
// client sees them: the built editor is started on a free port with a fresh
// runtime folder (run under xvfb-run -a), then one companion answers 1,000
// app_ping and 1,000 document_getInfo calls, each timed from the request's
// first byte to the reply's line feed; the same 1,000 pings go straight to
// the bridge as a peer would send them (a fresh connection each, as the
// companion makes); 100 companions are started at once with one call each;
// and a discovery reads a folder of 4,096 records (128 live). There is no
// peer program to compare with.
//
// Usage: mcp_roundtrip_bench [folder with Shapewright and ShapewrightMcp]
//        (default: beside this program)
// Last line: ping p50 A ms p99 B ms, getInfo p50 C ms p99 D ms, direct p50 E
// ms, 100 concurrent W ms, discovery 4096 F ms
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/runtime/BridgeDiscovery.h"
#include "platform/FileIo.h"
#include "platform/LoopbackTcp.h"
#include "platform/TcpClient.h"

// Runs the phases in a fixed order inside one scratch folder, with a shared status that makes the
// later phases skip once a round has failed. Child owns a spawned process and its pipes, and main
// drives companions by pairing Send with ReadLine, while DirectPing opens its own socket to the
// editor. Settings travel through the environment: main sets the port and folders before the first
// spawn, because Start hands environ to the new process. The editor is killed before TimeDiscovery
// points the runtime folder elsewhere and before the scratch folder is deleted.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 1000;
constexpr int kConcurrent = 100;

// There is no destructor, so a started process is reaped and its pipe ends closed through Finish.
// A copy would hold the same descriptors and pid, so objects should stay where they were started.
class Child {
public:
    // With piped false the child keeps this program's stdin and stdout and m_in and m_out stay -1,
    // so Send and ReadLine are for piped children.
    bool Start(const std::string& program, const std::vector<std::string>& arguments, bool piped)
    {
        int toChild[2] = {-1, -1};
        int fromChild[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (piped) {
            if (pipe(toChild) != 0 || pipe(fromChild) != 0)
                return false;
            posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
            posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
            // The child must not keep this program's ends: holding the write end of its own stdin,
            // it would never see end of input after CloseInput.
            posix_spawn_file_actions_addclose(&actions, toChild[1]);
            posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        }
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawn wants char* but does not change the strings; the pointers stay valid because
        // program and arguments outlive the call.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // posix_spawn returns an error number, with 0 for success, and takes the program as a path
        // without searching PATH.
        const int failed = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The child has its own copies by now. If this process kept fromChild[1] open, ReadLine
        // would block instead of seeing end of file when the child exits.
        if (piped) {
            close(toChild[0]);
            close(fromChild[1]);
            m_in = toChild[1];
            m_out = fromChild[0];
        }
        return failed == 0;
    }

    bool Send(const std::string& line)
    {
        const std::string text = line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            // A pipe may accept part of the text, so the loop goes on from the first unwritten
            // byte.
            const ssize_t wrote = write(m_in, text.data() + done, text.size() - done);
            if (wrote <= 0)
                return false;
            done += static_cast<std::size_t>(wrote);
        }
        return true;
    }

    // Bytes after the line feed stay in m_buffer for the next call: with "ab\ncd" buffered it
    // returns "ab" and keeps "cd". False means end of file or a read error before a full line.
    bool ReadLine(std::string& line)
    {
        for (;;) {
            const std::size_t feed = m_buffer.find('\n');
            if (feed != std::string::npos) {
                line = m_buffer.substr(0, feed);
                m_buffer.erase(0, feed + 1);
                return true;
            }
            char chunk[65536];
            const ssize_t got = read(m_out, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    void CloseInput()
    {
        if (m_in >= 0)
            close(m_in);
        // The -1 makes a second call do nothing, which matters because Finish calls this again
        // after an early close.
        m_in = -1;
    }

    // Both pipe ends are closed before the wait, so a child reading its input sees the end of it.
    // Without kill, waitpid blocks until the child exits on its own.
    void Finish(bool kill)
    {
        CloseInput();
        if (m_out >= 0)
            close(m_out);
        m_out = -1;
        // A pid of 0 must not get through: kill would then signal this program's whole process
        // group.
        if (m_pid > 0) {
            // The parameter hides the system call of the same name, hence the :: below.
            if (kill)
                ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = 0;
    }

    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

// Takes a copy, so the caller's order survives sorting. For 1,000 values, 0.50 picks index 500 and
// 0.99 picks index 990; the min keeps a fraction of 1.0 on the last element. The values must not
// be empty, which main checks before printing.
double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
    return values[index];
}

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The name is inserted without JSON escaping, so it must hold no quotes or backslashes. Send adds
// the line feed.
std::string ToolCall(int id, const char* name)
{
    return "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"method\":\"tools/call\",\"params\":{\"name\":\"" +
           name + "\",\"arguments\":{}}}";
}

// The search starts at a port derived from the pid, so runs side by side tend to start apart: pid
// 12345 begins at 52345. Returns 0 when no port up to 65534 can be bound.
int FreePort()
{
    for (int port = 40000 + static_cast<int>(getpid() % 20000); port < 65535; ++port) {
        if (swplatform::ProbeLoopbackBind(port).bound)
            return port;
    }
    return 0;
}

bool DirectPing(int port, int id)
{
    swplatform::TcpClient socket;
    int error = 0;
    if (socket.Connect("127.0.0.1", port, 1000, error) != swplatform::TcpClient::Step::None)
        return false;
    socket.SetReceiveTimeout(5000);
    // The bridge takes the tool name as the method itself, unlike the tools/call wrapper that
    // ToolCall builds for the companion.
    const std::string line = "{\"id\":" + std::to_string(id) + ",\"jsonrpc\":\"2.0\",\"method\":\"app_ping\",\"params\":{}}\n";
    if (socket.Send(line.data(), line.size(), error) != static_cast<ssize_t>(line.size()))
        return false;
    std::string reply;
    char block[4096];
    // A reply may arrive in several blocks. Its content is not examined; a line feed is enough to
    // count as an answer.
    while (reply.find('\n') == std::string::npos) {
        const ssize_t got = socket.Receive(block, sizeof block, error);
        if (got <= 0)
            return false;
        reply.append(block, static_cast<std::size_t>(got));
    }
    return true;
}

double TimeDiscovery(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0700);
    const auto own = static_cast<std::int64_t>(swplatform::CurrentProcessId());
    for (int i = 0; i < 4096; ++i) {
        char id[33];
        // 32 hex digits and the terminator fill the 33 bytes. The id keeps file names distinct
        // although pids repeat: records 128 and 728 share pid 2147483128.
        std::snprintf(id, sizeof id, "%032x", i);
        // 128 live records of this process; the rest name a process that
        // cannot exist.
        const std::int64_t pid = i < 128 ? own : 2147483000 + (i % 600);
        nlohmann::json record{{"schemaVersion", 1}, {"protocol", "shapewright-mcp-bridge"}, {"pid", pid},
                              {"instanceId", id}, {"requestedPort", 61337}, {"actualPort", 61337},
                              {"state", "listening-configured"}, {"version", "2.30"}, {"bindError", nullptr}};
        const std::string path = folder + "/bridge-" + std::to_string(pid) + "-" + id + ".json";
        std::ofstream(path) << record.dump() << '\n';
        chmod(path.c_str(), 0600);
    }
    // Set after the records are written and before the clock starts, so creating the files is not
    // part of the figure. It replaces the folder the editor and companions were given.
    setenv("SHAPEWRIGHT_MCP_RUNTIME_DIR", folder.c_str(), 1);
    std::string diagnostic;
    const Clock::time_point start = Clock::now();
    const auto live = sw::DiscoverBridgeRecords(diagnostic);
    const double ms = MsSince(start);
    // A wrong count is reported on stderr, but the time is still returned and the exit status does
    // not change.
    if (live.size() != 128)
        std::fprintf(stderr, "mcp_roundtrip_bench: discovery found %zu records (%s)\n", live.size(), diagnostic.c_str());
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path programs =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string editorProgram = (programs / "Shapewright").string();
    const std::string companionProgram = (programs / "ShapewrightMcp").string();
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/sw-mcp-roundtrip-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string scratch = pattern;
    const std::string runtime = scratch + "/bridge";
    // A fresh profile for the editor.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const std::string folder = scratch + "/" + name;
        std::filesystem::create_directories(folder);
        setenv(name, folder.c_str(), 1);
    }
    const int port = FreePort();
    setenv("SHAPEWRIGHT_MCP_PORT", std::to_string(port).c_str(), 1);
    setenv("SHAPEWRIGHT_MCP_RUNTIME_DIR", runtime.c_str(), 1);

    Child editor;
    if (!editor.Start(editorProgram, {}, false)) {
        std::fprintf(stderr, "mcp_roundtrip_bench: cannot start %s\n", editorProgram.c_str());
        return 1;
    }
    // Stays 1 unless the companion starts, which also skips the direct and concurrent phases.
    int status = 1;
    Child companion;
    std::string reply;
    // The editor is up once its bridge answers a peer.
    const Clock::time_point waiting = Clock::now();
    while (!DirectPing(port, 0)) {
        if (MsSince(waiting) > 60000) {
            std::fprintf(stderr, "mcp_roundtrip_bench: the editor's bridge did not answer\n");
            editor.Finish(true);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a poll interval
    }
    std::vector<double> ping;
    std::vector<double> info;
    std::vector<double> direct;
    double concurrentMs = 0;
    if (companion.Start(companionProgram, {}, true)) {
        status = 0;
        for (int i = 0; i < kRounds && status == 0; ++i) {
            const Clock::time_point sent = Clock::now();
            if (!companion.Send(ToolCall(i + 1, "app_ping")) || !companion.ReadLine(reply))
                status = 1;
            ping.push_back(MsSince(sent));
            // The first reply alone is parsed, outside the timed span. A result without isError
            // counts as failed, since the default is true.
            if (i == 0 && nlohmann::json::parse(reply)["result"].value("isError", true)) {
                std::fprintf(stderr, "mcp_roundtrip_bench: app_ping failed: %s\n", reply.c_str());
                status = 1;
            }
        }
        for (int i = 0; i < kRounds && status == 0; ++i) {
            const Clock::time_point sent = Clock::now();
            // Ids from 5000 to 5999 do not overlap the pings' 1 to 1000 on the same companion.
            if (!companion.Send(ToolCall(5000 + i, "document_getInfo")) || !companion.ReadLine(reply))
                status = 1;
            info.push_back(MsSince(sent));
        }
        companion.Finish(false);
    }
    for (int i = 0; i < kRounds && status == 0; ++i) {
        const Clock::time_point sent = Clock::now();
        if (!DirectPing(port, i + 1))
            status = 1;
        direct.push_back(MsSince(sent));
    }
    if (status == 0) {
        // Sized once and never grown, so no Child is copied while it holds descriptors.
        std::vector<Child> many(kConcurrent);
        const Clock::time_point start = Clock::now();
        for (Child& child : many) {
            if (!child.Start(companionProgram, {}, true) || !child.Send(ToolCall(1, "app_ping")))
                status = 1;
            // Closed before the next spawn: a later companion would otherwise inherit this write
            // end and hold off the end of input here.
            child.CloseInput();
        }
        int answered = 0;
        for (Child& child : many) {
            if (child.ReadLine(reply) && !nlohmann::json::parse(reply)["result"].value("isError", true))
                ++answered;
        }
        // The clock stops once the replies are read, so waiting for the companions to exit is not
        // counted.
        concurrentMs = MsSince(start);
        for (Child& child : many)
            child.Finish(false);
        if (answered != kConcurrent) {
            std::fprintf(stderr, "mcp_roundtrip_bench: %d of %d concurrent calls answered\n", answered, kConcurrent);
            status = 1;
        }
    }
    editor.Finish(true);
    const double discoveryMs = TimeDiscovery(scratch + "/many");
    std::filesystem::remove_all(scratch);
    if (status != 0 || ping.empty() || info.empty() || direct.empty())
        return 1;
    std::printf("ping p50 %.2f ms p99 %.2f ms, getInfo p50 %.2f ms p99 %.2f ms, direct p50 %.2f ms, %d concurrent "
                "%.0f ms, discovery 4096 %.1f ms\n",
                Percentile(ping, 0.50), Percentile(ping, 0.99), Percentile(info, 0.50), Percentile(info, 0.99),
                Percentile(direct, 0.50), kConcurrent, concurrentMs, discoveryMs);
    return 0;
}
