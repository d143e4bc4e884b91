// Times ShapewrightMcp as an MCP client sees it: the program is spawned on
// two pipes, then answers initialize, 200 full tools/list requests and 1,000
// pings, each timed from the request's first byte written to the reply's
// line feed read. There is no peer program to compare with.
//
// Usage: mcp_bench [path/to/ShapewrightMcp]   (default: beside this program)
// Last line: start S ms, list p50 L ms p99 M ms, ping p50 P us p99 Q us
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

// Drives a child program over two pipes in strict lockstep: one request line goes out, one reply
// line is read back, and only then is the next sent. Replies are taken in order and not matched by
// id, so a reply left unread would shift every later sample by one. The samples gather in two
// vectors, and the figures are printed only after the child has ended with code 0.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kListRounds = 200;
constexpr int kPingRounds = 1000;

// Owns the child process and this side's two pipe ends. Start comes first, then Send and ReadLine
// in turn, and Finish once at the end.
class Companion {
public:
    bool Start(const std::string& program)
    {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        // The child must not keep the writing end of its own input, or it would never see end of
        // file when Finish closes m_in.
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
        // posix_spawn returns an error number instead of setting errno, and it does not search
        // PATH, so the program must be given as a path.
        const int failed = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        // With this copy left open, a read after the child's exit would block instead of returning
        // 0.
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        return failed == 0;
    }

    bool Send(const std::string& line)
    {
        const std::string text = line + "\n";
        std::size_t done = 0;
        // A pipe may take only part of the text, so the rest is written from where the last write
        // stopped.
        while (done < text.size()) {
            const ssize_t wrote = write(m_in, text.data() + done, text.size() - done);
            if (wrote <= 0)
                return false;
            done += static_cast<std::size_t>(wrote);
        }
        return true;
    }

    // Bytes past the line feed stay in m_buffer for the next call: after one read of "A\nB\n", the
    // first call gives A and sets m_pos to 2, and the second gives B without reading. False means
    // end of file or a read error.
    bool ReadLine(std::string& line)
    {
        line.clear();
        for (;;) {
            const auto feed = std::find(m_buffer.begin() + static_cast<long>(m_pos), m_buffer.end(), '\n');
            if (feed != m_buffer.end()) {
                line.assign(m_buffer.begin() + static_cast<long>(m_pos), feed);
                m_pos = static_cast<std::size_t>(feed - m_buffer.begin()) + 1;
                return true;
            }
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(m_pos));
            m_pos = 0;
            char chunk[65536];
            const ssize_t got = read(m_out, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            m_buffer.insert(m_buffer.end(), chunk, chunk + got);
        }
    }

    // Closing the input tells the child that no more requests come; waitpid then blocks until it
    // exits. A child ended by a signal gives -1.
    int Finish()
    {
        close(m_in);
        close(m_out);
        int status = 0;
        waitpid(m_pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = 0;
    // Named from the child's side: this process writes to m_in and reads from m_out.
    int m_in = -1;
    int m_out = -1;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
};

// Sorts its own copy, which must not be empty. With 200 values, 0.99 picks index 198, the second
// largest; the min keeps a fraction of 1 in range.
double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
    return values[index];
}

double Since(Clock::time_point start, double unit)
{
    return std::chrono::duration<double>(Clock::now() - start).count() * unit;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 1 ? argv[1]
                                          : (std::filesystem::canonical("/proc/self/exe").parent_path() /
                                             "ShapewrightMcp").string();
    Companion companion;
    const Clock::time_point started = Clock::now();
    if (!companion.Start(program)) {
        std::fprintf(stderr, "mcp_bench: cannot start %s\n", program.c_str());
        return 1;
    }
    std::string reply;
    if (!companion.Send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"mcp_bench","version":"1"}}})") ||
        !companion.ReadLine(reply)) {
        std::fprintf(stderr, "mcp_bench: no answer to initialize\n");
        return 1;
    }
    // Covers the spawn as well as the first reply.
    const double startMs = Since(started, 1e3);
    // A notification gets no reply, so nothing is read here.
    companion.Send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");

    std::vector<double> list;
    for (int i = 0; i < kListRounds; ++i) {
        const Clock::time_point sent = Clock::now();
        companion.Send("{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(i + 1) + ",\"method\":\"tools/list\"}");
        if (!companion.ReadLine(reply))
            return 1;
        // The sample is taken before the reply is parsed, which keeps the JSON work out of the
        // timing.
        list.push_back(Since(sent, 1e3));
        if (i == 0 && nlohmann::json::parse(reply)["result"]["tools"].size() != 175) {
            std::fprintf(stderr, "mcp_bench: tools/list did not give the 175 tools\n");
            return 1;
        }
    }
    std::vector<double> ping;
    for (int i = 0; i < kPingRounds; ++i) {
        const Clock::time_point sent = Clock::now();
        companion.Send("{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(10000 + i) + ",\"method\":\"ping\"}");
        if (!companion.ReadLine(reply))
            return 1;
        ping.push_back(Since(sent, 1e6));
    }
    const int code = companion.Finish();
    if (code != 0) {
        std::fprintf(stderr, "mcp_bench: the companion exited with %d\n", code);
        return 1;
    }
    std::printf("start %.1f ms, list p50 %.2f ms p99 %.2f ms, ping p50 %.0f us p99 %.0f us\n", startMs,
                Percentile(list, 0.50), Percentile(list, 0.99), Percentile(ping, 0.50), Percentile(ping, 0.99));
    return 0;
}
