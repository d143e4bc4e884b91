// A local HTTPS server for download tests: a certificate for 127.0.0.1 and
// localhost made with openssl, and https_test_server.py serving it (with a
// CONNECT proxy beside it). Header-only, so that the application's tests use
// it too.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/support/Programs.h"

namespace swtest {

// Owns a temporary folder and a child process. The constructor gives up at the first step that
// fails and leaves the ports at 0, and the destructor clears away whatever had been made by then.
class HttpsTestServer {
public:
    // Starts the server; Ready() is false when openssl or python3 is missing
    // or the server did not start.
    explicit HttpsTestServer(bool proxyRefuses = false)
    {
        char pattern[] = "/tmp/sw-https-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        m_dir = pattern;
        const std::string openssl = FindProgram("openssl");
        const std::string python = FindProgram("python3");
        if (openssl.empty() || python.empty())
            return;
        const std::filesystem::path errors = m_dir / "openssl.err";
        if (RunProgram(openssl,
                       {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                        "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", Key(), "-out", CaFile()},
                       errors) != 0)
            return;
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, through which it reports
        // its ports.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const std::string script = std::string(SW_SOURCE_DIR) + "/tests/platform/support/https_test_server.py";
        std::vector<std::string> words{python, script, CaFile(), Key(), ProxyLog().string()};
        if (proxyRefuses)
            words.push_back("--proxy-407");
        // Holds pointers into the strings of words, so words must not change from here until the
        // child has been spawned.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, python.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its copy of the write end; otherwise a child that dies without
        // printing would never give end of file, and fgets below would wait forever.
        close(pipeFds[1]);
        if (spawned != 0) {
            // The pid is unspecified after a failed spawn, so it is reset to keep the destructor
            // from signalling some other process.
            m_pid = -1;
            close(pipeFds[0]);
            return;
        }
        FILE* out = fdopen(pipeFds[0], "r");
        char line[128] = {};
        // Blocks until the server prints its line or exits, so the ports are known when the
        // constructor returns. "PORTS 40001 40002" sets m_port to 40001 and m_proxyPort to 40002;
        // without such a line both stay 0.
        if (out && std::fgets(line, sizeof line, out))
            std::sscanf(line, "PORTS %d %d", &m_port, &m_proxyPort);
        // Also closes the descriptor that fdopen took over.
        if (out)
            std::fclose(out);
    }
    ~HttpsTestServer()
    {
        // The test matters: kill with a pid of -1 would signal every process this user may signal.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            // Reaps the child and makes sure it has ended before its folder is removed.
            waitpid(m_pid, nullptr, 0);
        }
        std::error_code ignored;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ignored);
    }
    // A copy would stop the same process and delete the same folder a second time.
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    bool Ready() const { return m_port > 0 && m_proxyPort > 0; }
    // "https://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }
    // The same server under the name "localhost".
    std::string LocalhostUrl(const std::string& path) const
    {
        return "https://localhost:" + std::to_string(m_port) + path;
    }
    std::string ProxyAddress() const { return "http://127.0.0.1:" + std::to_string(m_proxyPort); }
    std::string CaFile() const { return (m_dir / "cert.pem").string(); }
    // The Proxy-Authorization values the proxy saw, "<none>" for none.
    std::vector<std::string> ProxyLogLines() const
    {
        // Read afresh on each call, oldest line first; if there is no log yet, the result is
        // empty.
        std::ifstream in(ProxyLog());
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

private:
    std::string Key() const { return (m_dir / "key.pem").string(); }
    std::filesystem::path ProxyLog() const { return m_dir / "proxy.log"; }

    std::filesystem::path m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
    int m_proxyPort = 0;
};

}  // namespace swtest
