// Installing the VS Code extension through VS Code's own command-line
// installer, in a child process the interface watches without waiting.
//
// The wrapper script is not run: the native executable is started with the
// command-line script as its first argument, ELECTRON_RUN_AS_NODE=1, in the
// installation's root and with a filtered copy of the editor's environment
// whose PATH is the system's plain one. Success is the exit code 0 alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/process.h>
#include <wx/string.h>

#include "ide/ExtensionPackage.h"
#include "ide/IdeDiagnostic.h"
#include "ide/VSCodeInstallation.h"

namespace swide {

inline constexpr const char* kInstallPath = "/usr/local/bin:/usr/bin:/bin";
inline constexpr std::size_t kInstallOutputLimit = 32768;
inline constexpr std::chrono::seconds kInstallTimeout{120};

struct InstallCommand {
    std::vector<std::string> arguments;
    std::string workingFolder;
    // When not empty, the child's whole environment.
    std::map<std::string, std::string> environment;
};

enum class InstallState : std::int32_t { Running = 0, Succeeded = 1, Failed = 2, TimedOut = 3 };

struct InstallProgress {
    InstallState state = InstallState::Running;
    std::int32_t exitCode = -1;
    wxString output;
    bool truncated = false;
};

// Whether an inherited variable reaches the installer: PATH and the
// variables that change how node, VS Code, Electron or the dynamic loader
// behave do not (names compared with ASCII letters lowered).
bool PassesToInstaller(const std::string& name);

// Checks the installation again (it must still name the same executable and
// script, and not be portable) and the package path, then builds the
// command. On failure the command is left alone.
bool PrepareVSCodeInstall(const VSCodeInstallation& installation, const VSCodeExtensionPackage& package,
                          bool elevated, const std::map<std::string, std::string>& inherited,
                          InstallCommand& command, Diagnostic& diagnostic);

// Output bytes as text: strict UTF-8, else Latin-1.
wxString DecodeInstallerOutput(const std::string& bytes);

class InstallProcess : public wxProcess {
public:
    using Callback = std::function<void(const InstallProgress&)>;

    // Starts the command; null (and the callback never called) when the
    // child cannot be started. The object owns itself and is deleted after
    // its final report, once the child has ended.
    static InstallProcess* Start(const InstallCommand& command, Callback callback, Diagnostic& diagnostic,
                                 std::chrono::nanoseconds timeout = kInstallTimeout);

    // Later reports go nowhere; the child runs on.
    void ClearCallback();

    void OnTerminate(int pid, int status) override;
    ~InstallProcess() override;

private:
    InstallProcess();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace swide
