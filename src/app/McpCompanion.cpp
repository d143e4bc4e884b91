/*
 * Launches one helper process per run and remembers its pid, which the later running check and the
 * stop both test against the system's process table. The state has no lock of its own.
 */
#include "app/McpCompanion.h"

#include <chrono>
#include <thread>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace sw {

namespace {

struct CompanionState {
    // Set only by a successful launch and never cleared: a failed start may be tried again, but
    // after a stop a new start just returns false.
    bool launched = false;
    long pid = 0;
};

CompanionState& Companion()
{
    static CompanionState state;
    return state;
}

// The pid > 0 test matters because signalling pid 0 addresses the caller's own process group, so
// "no companion" would look alive.
bool CompanionAlive(long pid) { return pid > 0 && wxProcess::Exists(static_cast<int>(pid)); }

}  // namespace

wxString McpSidecarPath()
{
    const wxFileName self(wxStandardPaths::Get().GetExecutablePath());
    return wxFileName(self.GetPath(), wxS("ShapewrightMcp")).GetFullPath();
}

bool StartMcpSidecar(const wxString& program, unsigned port)
{
    CompanionState& state = Companion();
    if (state.launched)
        return CompanionAlive(state.pid);
    if (!wxFileName::IsFileExecutable(program)) {
        wxLogWarning("MCP sidecar not found: %s", program);
        return false;
    }
    const wxString portText = wxString::Format(wxS("%u"), port);
    const wxString folder = wxFileName(program).GetPath();
    wxExecuteEnv environment;
    environment.cwd = folder;
    const wchar_t* argv[] = {program.wc_str(), L"--port", portText.wc_str(), nullptr};
    // As its own group leader, the companion misses a terminal's Ctrl+C meant for the editor's
    // group.
    const long pid =
        wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE | wxEXEC_MAKE_GROUP_LEADER, nullptr, &environment);
    if (pid <= 0) {
        wxLogWarning("Failed to launch MCP sidecar: %s", program);
        return false;
    }
    state.launched = true;
    state.pid = pid;
    return true;
}

bool IsMcpSidecarRunning() { return CompanionAlive(Companion().pid); }

void StopMcpSidecar()
{
    CompanionState& state = Companion();
    if (!CompanionAlive(state.pid)) {
        state.pid = 0;
        return;
    }
    wxKill(state.pid, wxSIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCompanionStopGraceMs);
    while (CompanionAlive(state.pid) && std::chrono::steady_clock::now() < deadline) {
        // An ended child still counts as existing until it is reaped, which the toolkit does while
        // handling events.
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (CompanionAlive(state.pid))
        wxKill(state.pid, wxSIGKILL);
    // Forgotten so that a later stop cannot signal an unrelated process that reuses the number.
    state.pid = 0;
}

}  // namespace sw
