// Inline SVG sessions as editor processes meet them under a window manager:
// the IDE's side is played by tests/ide/inline_session.py (a private session
// folder, the descriptor, an empty lifecycle file), the editors are the real
// program driven with xdotool, and the session's records are read from disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/support/Programs.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Checks that start programs (xdotool, xprop) are asked every 50 ms; those
// that only read a record or reap a child can be asked every 5.
constexpr std::chrono::milliseconds kProgramStep(50);
constexpr std::chrono::milliseconds kRecordStep(5);

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit,
               std::chrono::milliseconds step = kProgramStep)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// A program started from the test; killed when the test leaves it running.
class Child {
public:
    explicit Child(const std::vector<std::string>& words)
    {
        m_pid = swtest::SpawnProgram(words, {{1, "/dev/null", O_WRONLY}, {2, "/dev/null", O_WRONLY}});
    }
    ~Child() { Kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t Pid() const { return m_pid; }
    bool Ended()
    {
        int status = 0;
        if (!m_ended && m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_ended = true;
        return m_ended;
    }
    void Kill()
    {
        if (m_pid > 0 && !Ended()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_ended = true;
        }
    }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
};

// The standard output of a program run to its end.
std::string Output(const std::vector<std::string>& words)
{
    const fs::path out = fs::temp_directory_path() / ("sw-inline-out-" + std::to_string(::getpid()));
    // Errors of a window that went while it was asked about are no answer.
    const pid_t pid = swtest::SpawnProgram(words, {{1, out, O_WRONLY | O_CREAT | O_TRUNC}, {2, "/dev/null", O_WRONLY}},
                                           nullptr, true);
    if (pid < 0)
        return {};
    swtest::WaitExitStatus(pid);
    std::string text = ReadAll(out);
    fs::remove(out);
    return Trim(text);
}

class InlineSessionProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* program = std::getenv("SW_EDITOR_PROGRAM");
        m_program = program ? program : "";
        m_xdotool = swtest::FindProgram("xdotool");
        const std::string openbox = swtest::FindProgram("openbox");
        m_xprop = swtest::FindProgram("xprop");
        const std::string& xprop = m_xprop;
        if (m_program.empty() || !std::getenv("DISPLAY") || m_xdotool.empty() || openbox.empty() || xprop.empty() ||
            swtest::FindProgram("python3").empty())
            GTEST_SKIP() << "needs the editor program, the virtual display, openbox, xprop, xdotool and python3";
        // One folder a test: a parameterised test's name holds "/".
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_scratch = fs::temp_directory_path() / ("sw-inline-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch);
        // The editors started here say when they hold the keyboard and when
        // their start-up work (the update check's window among it) is over.
        m_trace = m_scratch / "editor.trace";
        ::setenv("SW_EDITOR_TRACE", m_trace.c_str(), 1);
        m_manager = std::make_unique<Child>(std::vector<std::string>{openbox, "--sm-disable"});
        ASSERT_TRUE(WaitUntil(
            [&] {
                return Output({xprop, "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
            },
            std::chrono::seconds(20)));
    }
    void TearDown() override
    {
        ::unsetenv("SW_EDITOR_TRACE");
        m_manager.reset();
        if (!m_scratch.empty())
            swtest::RemoveScratchTree(m_scratch);
    }

    // Fresh sessions prepared as the IDE does, one for each name, made by one
    // run of the IDE's script; their exchange files in the order of the names.
    std::vector<std::string> MakeSessions(const std::vector<std::string>& names, const std::string& host = "R&D")
    {
        std::vector<std::string> words{"python3", std::string(SW_SOURCE_DIR) + "/tests/ide/inline_session.py", "make"};
        for (const std::string& name : names)
            words.push_back((m_scratch / name).string());
        words.push_back("--host");
        words.push_back(host);
        // A real icon when the icon set has been fetched.
        const fs::path icons = fs::path(SW_SOURCE_DIR) / ".cache/icons/lucide-static/node_modules/lucide-static/icons";
        if (fs::is_directory(icons)) {
            words.push_back("--icon-set");
            words.push_back(icons.string());
        }
        std::vector<std::string> exchanges;
        std::stringstream lines(Output(words));
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty())
                exchanges.push_back(line);
        EXPECT_EQ(exchanges.size(), names.size()) << "the script made too few sessions";
        exchanges.resize(names.size());
        return exchanges;
    }
    std::string MakeSession(const std::string& name, const std::string& host = "R&D")
    {
        return MakeSessions({name}, host).front();
    }
    static std::string Record(const std::string& exchange, const char* name)
    {
        return ReadAll(fs::path(exchange).parent_path() / name);
    }
    static std::string State(const std::string& exchange) { return Record(exchange, "shapewright-inline-state.json"); }
    static bool StateIs(const std::string& exchange, const std::string& state, const std::string& reason)
    {
        const std::string text = State(exchange);
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        return record.is_object() && record.value("state", "") == state && record.value("reason", "") == reason;
    }
    std::string X(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> words{m_xdotool};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return Output(words);
    }
    // The visible windows of a process, one id a line.
    std::vector<std::string> WindowsOf(pid_t pid)
    {
        std::vector<std::string> windows;
        std::stringstream lines(X({"search", "--onlyvisible", "--pid", std::to_string(pid)}));
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty())
                windows.push_back(line);
        return windows;
    }
    // The first visible window of the process whose name holds `part`.
    std::string WindowNamed(pid_t pid, const std::string& part)
    {
        for (const std::string& window : WindowsOf(pid))
            if (X({"getwindowname", window}).find(part) != std::string::npos)
                return window;
        return {};
    }
    // A visible dialog of the process (the editor's message boxes are titled
    // with the program's name and carry their caption inside).
    std::string DialogOf(pid_t pid)
    {
        for (const std::string& window : WindowsOf(pid))
            if (Output({m_xprop, "-id", window, "_NET_WM_WINDOW_TYPE"}).find("_NET_WM_WINDOW_TYPE_DIALOG") !=
                std::string::npos)
                return window;
        return {};
    }
    // The trace's lines equal to `line`, and the last one that starts with
    // "keyboard=".
    int TraceLines(const std::string& line) const
    {
        std::ifstream in(m_trace);
        int count = 0;
        for (std::string text; std::getline(in, text);)
            count += text == line;
        return count;
    }
    bool EditorHoldsTheKeyboard() const
    {
        std::ifstream in(m_trace);
        std::string last;
        for (std::string text; std::getline(in, text);)
            if (text.starts_with("keyboard="))
                last = text;
        return last == "keyboard=taken";
    }
    // The one editor of the test so far gets the keys: once its start-up
    // work is over, the window activated and its toolkit holding the keyboard.
    ::testing::AssertionResult ActivateForKeys(const std::string& window)
    {
        if (!WaitUntil([&] { return TraceLines("startup=over") > 0; }, std::chrono::seconds(30), kRecordStep))
            return ::testing::AssertionFailure() << "the editor's start-up work did not end";
        X({"windowactivate", "--sync", window});
        if (!WaitUntil([&] { return Trim(X({"getwindowfocus"})) == window; }, std::chrono::seconds(10)))
            return ::testing::AssertionFailure() << "the window did not get the keyboard";
        if (!WaitUntil([&] { return EditorHoldsTheKeyboard(); }, std::chrono::seconds(10), kRecordStep))
            return ::testing::AssertionFailure() << "the editor's toolkit did not take the keyboard";
        return ::testing::AssertionSuccess();
    }
    void Shot(const std::string& name)
    {
        const char* shots = std::getenv("SW_GUI_SHOTS");
        if (shots != nullptr && *shots != '\0')
            Output({"import", "-window", "root", (fs::path(shots) / (name + ".png")).string()});
    }

    std::string m_program;
    std::string m_xdotool;
    std::string m_xprop;
    fs::path m_scratch;
    fs::path m_trace;
    std::unique_ptr<Child> m_manager;
};

const std::string kInlineTitle = "Inline SVG \xE2\x80\x94 R&D";

TEST_F(InlineSessionProcess, TheOwnerTitlesSavesAndReportsItsWindow)
{
    const std::string exchange = MakeSession("owner");
    ASSERT_FALSE(exchange.empty());
    Child editor({m_program, exchange});
    ASSERT_TRUE(WaitUntil([&] { return StateIs(exchange, "open", "attached"); }, std::chrono::seconds(30), kRecordStep))
        << State(exchange);

    // The owner record: this editor's, private, compact with one line feed.
    const fs::path owner = fs::path(exchange).parent_path() / "shapewright-inline-owner.json";
    struct stat st {};
    ASSERT_EQ(::stat(owner.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const std::string ownerText = Record(exchange, "shapewright-inline-owner.json");
    const nlohmann::json record = nlohmann::json::parse(ownerText);
    EXPECT_EQ(record.at("pid").get<long>(), static_cast<long>(editor.Pid()));
    EXPECT_EQ(ownerText, record.dump() + "\n");
    EXPECT_EQ(record.at("sessionId").get<std::string>(), fs::path(exchange).parent_path().filename().string());

    std::string window;
    ASSERT_TRUE(WaitUntil([&] { return !(window = WindowNamed(editor.Pid(), kInlineTitle)).empty(); },
                          std::chrono::seconds(20)))
        << "no window titled " << kInlineTitle;
    ASSERT_TRUE(ActivateForKeys(window));
    const std::size_t before = WindowsOf(editor.Pid()).size();
    X({"key", "--clearmodifiers", "alt+f"});
    EXPECT_TRUE(WaitUntil([&] { return WindowsOf(editor.Pid()).size() > before; }, std::chrono::seconds(10)))
        << "the File menu did not open";
    Shot("inline-file-menu");
    X({"key", "--clearmodifiers", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(editor.Pid()).size() == before; }, std::chrono::seconds(10)));

    // An edit saved with Ctrl+S replaces the exchange file in one step.
    const std::string original = ReadAll(exchange);
    struct stat was {};
    ASSERT_EQ(::stat(exchange.c_str(), &was), 0);
    X({"windowactivate", "--sync", window});
    // Select everything and delete it: an edit whatever the icon paints.
    X({"key", "--clearmodifiers", "ctrl+a"});
    X({"key", "--clearmodifiers", "Delete"});
    ASSERT_TRUE(
        WaitUntil([&] { return !WindowNamed(editor.Pid(), kInlineTitle + "*").empty(); }, std::chrono::seconds(10)))
        << "the edit did not mark the document modified";
    X({"key", "--clearmodifiers", "ctrl+s"});
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(exchange) != original; }, std::chrono::seconds(10), kRecordStep));
    struct stat now {};
    ASSERT_EQ(::stat(exchange.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, was.st_ino) << "saved in place instead of replaced";
    EXPECT_EQ(now.st_mode & 07777, 0600u);
    EXPECT_TRUE(StateIs(exchange, "open", "attached"));

    // The close box.
    X({"key", "--clearmodifiers", "alt+F4"});
    ASSERT_TRUE(WaitUntil([&] { return editor.Ended(); }, std::chrono::seconds(20), kRecordStep));
    EXPECT_TRUE(StateIs(exchange, "closed", "window_closed")) << State(exchange);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(exchange).parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"exchange.svg", "shapewright-inline-owner.json",
                                               "shapewright-inline-state.json", "shapewright-inline.json"}));
}

TEST_F(InlineSessionProcess, ASecondEditorIsRefusedOnceTheOwnerLetGo)
{
    const std::string exchange = MakeSession("refused");
    Child first({m_program, exchange});
    ASSERT_TRUE(
        WaitUntil([&] { return StateIs(exchange, "open", "attached"); }, std::chrono::seconds(30), kRecordStep));
    std::string window;
    ASSERT_TRUE(WaitUntil([&] { return !(window = WindowNamed(first.Pid(), kInlineTitle)).empty(); },
                          std::chrono::seconds(20)));
    // Another document in the owner's window lets the session go.
    ASSERT_TRUE(ActivateForKeys(window));
    X({"key", "--clearmodifiers", "ctrl+n"});
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (StateIs(exchange, "closed", "document_detached"))
                return true;
            // The New Icon dialog takes its proposal.
            if (!WindowNamed(first.Pid(), "New").empty())
                X({"key", "--clearmodifiers", "Return"});
            return false;
        },
        std::chrono::seconds(20)))
        << State(exchange);
    const std::string owner = Record(exchange, "shapewright-inline-owner.json");
    const std::string state = State(exchange);
    const std::string original = ReadAll(exchange);

    Child second({m_program, exchange});
    std::string warning;
    const bool warned =
        WaitUntil([&] { return !(warning = DialogOf(second.Pid())).empty(); }, std::chrono::seconds(30));
    Shot("inline-session-refused");
    ASSERT_TRUE(warned) << "the second editor showed no warning";
    EXPECT_TRUE(WindowNamed(second.Pid(), kInlineTitle).empty()) << "the refused editor shows the icon";
    EXPECT_EQ(Record(exchange, "shapewright-inline-owner.json"), owner);
    EXPECT_EQ(State(exchange), state);
    EXPECT_EQ(ReadAll(exchange), original);
}

// Twenty rounds of the race, dealt out as four tests of five so that no one
// test holds a shard for long.
class InlineSessionRace : public InlineSessionProcess, public ::testing::WithParamInterface<int> {};

TEST_P(InlineSessionRace, OfTwoEditorsStartedTogetherExactlyOneClaims)
{
    constexpr int kRounds = 5;
    const int first = GetParam() * kRounds;
    std::vector<std::string> names;
    for (int round = first; round < first + kRounds; ++round)
        names.push_back("race-" + std::to_string(round));
    const std::vector<std::string> exchanges = MakeSessions(names);
    for (int round = first; round < first + kRounds; ++round) {
        const std::string& exchange = exchanges[static_cast<std::size_t>(round - first)];
        ASSERT_FALSE(exchange.empty()) << "round " << round;
        Child a({m_program, exchange});
        Child b({m_program, exchange});
        ASSERT_TRUE(
            WaitUntil([&] { return StateIs(exchange, "open", "attached"); }, std::chrono::seconds(30), kRecordStep))
            << "round " << round;
        const nlohmann::json owner =
            nlohmann::json::parse(Record(exchange, "shapewright-inline-owner.json"), nullptr, false);
        ASSERT_TRUE(owner.is_object()) << "round " << round;
        const long pid = owner.value("pid", 0L);
        ASSERT_TRUE(pid == a.Pid() || pid == b.Pid()) << "round " << round;
        Child& loser = pid == a.Pid() ? b : a;
        // The other one was refused with the warning, or found the owner
        // showing the file and brought it forward (ending, or keeping its
        // own empty window when its window was already up); it never shows
        // the icon.
        const std::string ownerPid = std::to_string(pid);
        const bool settled = WaitUntil(
            [&] {
                return loser.Ended() || !DialogOf(loser.Pid()).empty() ||
                       (!WindowsOf(loser.Pid()).empty() && X({"getactivewindow", "getwindowpid"}) == ownerPid);
            },
            std::chrono::seconds(30));
        if (!settled) {
            std::string names;
            for (const std::string& window : WindowsOf(loser.Pid()))
                names += " [" + X({"getwindowname", window}) + "]";
            Shot("inline-race-round-" + std::to_string(round));
            ADD_FAILURE() << "round " << round << ": the other editor neither ended nor warned; its windows:" << names
                          << "; state " << State(exchange);
        }
        if (!loser.Ended()) {
            EXPECT_TRUE(WindowNamed(loser.Pid(), kInlineTitle).empty()) << "round " << round;
        }
        EXPECT_EQ(nlohmann::json::parse(State(exchange)).value("pid", 0L), pid) << "round " << round;
        EXPECT_EQ(nlohmann::json::parse(Record(exchange, "shapewright-inline-owner.json")).value("pid", 0L), pid)
            << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Rounds, InlineSessionRace, ::testing::Range(0, 4));

}  // namespace
