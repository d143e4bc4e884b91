/*
 * Builds the command that installs the extension and runs it as a child process.
 * PrepareVSCodeInstall turns a chosen installation and package into an InstallCommand, which
 * InstallProcess::Start launches with its output redirected. From then on a 100 ms timer collects
 * output into one InstallProgress and passes it to the callback when something changed.
 * OnTerminate collects the rest, makes the last report and deletes the object, so the pointer
 * returned by Start must not be used after that report.
 */
#include "ide/ExtensionInstall.h"

#include <wx/stream.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/utils.h>

namespace swide {

namespace {

std::string LoweredVariableName(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Splits at slashes and drops empty parts: "/opt//code/" gives "opt" and "code". Dots and links
// are not resolved.
std::vector<std::string> Elements(const std::string& path)
{
    std::vector<std::string> elements;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = path.find('/', at);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > at)
            elements.push_back(path.substr(at, stop - at));
        at = stop + 1;
    }
    return elements;
}

// Paths as element lists: runs of "/" count as one.
bool SamePathText(const std::string& a, const std::string& b)
{
    // The element lists lose the leading slash, so it is compared separately; otherwise "opt/code"
    // would equal "/opt/code".
    return (a.empty() || a[0] == '/') == (b.empty() || b[0] == '/') && Elements(a) == Elements(b);
}

}  // namespace

bool PassesToInstaller(const std::string& name)
{
    const std::string lowered = LoweredVariableName(name);
    if (lowered == "path" || lowered == "node_options" || lowered == "node_path" || lowered == "ld_preload" ||
        lowered == "ld_library_path")
        return false;
    // Whole families are dropped by prefix, for example NODE_EXTRA_CA_CERTS through "node_".
    for (const char* prefix : {"node_", "vscode_", "electron_", "dyld_"})
        if (StartsWith(lowered, prefix))
            return false;
    return true;
}

bool PrepareVSCodeInstall(const VSCodeInstallation& installation, const VSCodeExtensionPackage& package,
                          bool elevated, const std::map<std::string, std::string>& inherited,
                          InstallCommand& command, Diagnostic& diagnostic)
{
    if (elevated) {
        SetDiagnostic(diagnostic, "ide.elevated",
                      _("Automatic Visual Studio Code extension installation is unavailable while Shapewright runs "
                        "as administrator/root. Restart normally, or install the VSIX from VS Code."));
        return false;
    }
    VSCodeInstallation fresh;
    // The stored installation may be out of date, so it is examined again from its root and the
    // command is built from the fresh result.
    if (!ValidateVSCodeInstallation(installation.root, fresh, diagnostic))
        return false;
    if (!SamePathText(fresh.executable, installation.executable) ||
        !SamePathText(fresh.cliScript, installation.cliScript)) {
        SetDiagnostic(diagnostic, "ide.changed", _("The VS Code installation changed. Select it again before installing."));
        return false;
    }
    if (fresh.portable) {
        SetDiagnostic(diagnostic, "ide.portable",
                      _("Portable VS Code data was detected. Install the package manually from that VS Code "
                        "instance so its data/profile scope is explicit."));
        return false;
    }
    const std::string& packagePath = package.packagePath;
    const std::size_t slash = packagePath.find_last_of('/');
    // Only an absolute path ending in the expected package name is accepted, so a package whose
    // path was never filled in stops here.
    if (packagePath.empty() || packagePath[0] != '/' || slash == std::string::npos ||
        packagePath.substr(slash + 1) != kVSCodePackageFileName) {
        SetDiagnostic(diagnostic, "ide.package_missing", _("The bundled VS Code package must be validated before installing."));
        return false;
    }
    InstallCommand built;
    built.arguments = {fresh.executable, fresh.cliScript, "--install-extension", packagePath};
    built.workingFolder = fresh.root;
    for (const auto& [name, value] : inherited)
        if (PassesToInstaller(name))
            built.environment[name] = value;
    // Set after the copy. The filter has already dropped inherited forms in any letter case, so a
    // variable such as "Path" cannot stand beside this PATH.
    built.environment["ELECTRON_RUN_AS_NODE"] = "1";
    // The system's own folders only: a PATH of the user's could put another
    // program in place of the ones VS Code's script starts.
    built.environment["PATH"] = kInstallPath;
    command = std::move(built);
    diagnostic = {};
    return true;
}

wxString DecodeInstallerOutput(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    // FromUTF8 gives an empty string for invalid input, and since bytes is not empty here, an
    // empty result means the bytes were not UTF-8. Latin-1 then accepts any byte: a lone E9
    // becomes é.
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!text.empty())
        return text;
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// Holds the state of one run. The process object is the timer's owner, so ticks arrive at the
// handler bound in Start.
struct InstallProcess::Impl {
    explicit Impl(InstallProcess& process) : owner(process), timer(&process) {}

    // Moves what the child has written so far, at most 4096 bytes a stream.
    bool ReadAvailableOutput()
    {
        std::string bytes;
        for (wxInputStream* stream : {owner.GetInputStream(), owner.GetErrorStream()}) {
            if (stream == nullptr)
                continue;
            for (int round = 0; round < 4096; ++round) {
                // Reading one byte at a time, and only when one is ready, keeps the interface
                // thread from waiting on a quiet child.
                if (!stream->CanRead())
                    break;
                char byte = 0;
                stream->Read(&byte, 1);
                if (stream->LastRead() != 1)
                    break;
                // The limit counts both streams together. Bytes beyond it are still read and
                // dropped, because a full pipe would block the child. With both streams busy a
                // call keeps up to 8192 bytes, so 32768 are reached after four calls.
                if (kept >= kInstallOutputLimit) {
                    progress.truncated = true;
                    continue;
                }
                bytes.push_back(byte);
                ++kept;
            }
        }
        // Dropped bytes do not count as new output, so ticks past the limit cause no further
        // output reports.
        if (bytes.empty())
            return false;
        progress.output += DecodeInstallerOutput(bytes);
        return true;
    }

    void Report()
    {
        if (callback)
            callback(progress);
    }

    void OnTick()
    {
        const bool kept = ReadAvailableOutput();
        // The timeout is reported once, as the state is no longer Running afterwards. The child is
        // not stopped: output is still collected, and OnTerminate later replaces TimedOut with the
        // real outcome.
        if (progress.state == InstallState::Running && std::chrono::steady_clock::now() - start > timeout) {
            progress.state = InstallState::TimedOut;
            Report();
        } else if (kept)
            Report();
    }

    InstallProcess& owner;
    wxTimer timer;
    Callback callback;
    InstallProgress progress;
    // A steady clock keeps changes to the system time from shortening or stretching the timeout.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::uint64_t kept = 0;
    std::chrono::nanoseconds timeout = kInstallTimeout;
};

// Redirect() has to precede wxExecute, as it is what makes wxWidgets create the pipes behind the
// input and error streams.
InstallProcess::InstallProcess() : wxProcess(nullptr, wxID_ANY) { Redirect(); }

InstallProcess::~InstallProcess() = default;

InstallProcess* InstallProcess::Start(const InstallCommand& command, Callback callback, Diagnostic& diagnostic,
                                      std::chrono::nanoseconds timeout)
{
    auto* process = new InstallProcess;
    // The record must exist before the launch, since both the timer handler and OnTerminate use it
    // unchecked.
    process->m_impl = std::make_unique<Impl>(*process);
    Impl& impl = *process->m_impl;
    impl.callback = std::move(callback);
    impl.timeout = timeout;
    process->Bind(wxEVT_TIMER, [process](wxTimerEvent&) { process->m_impl->OnTick(); });

    wxExecuteEnv environment;
    environment.cwd = wxString::FromUTF8(command.workingFolder);
    for (const auto& [name, value] : command.environment)
        environment.env[wxString::FromUTF8(name)] = wxString::FromUTF8(value);
    // argv holds pointers into these strings, so words must stay alive and unchanged until
    // wxExecute returns. The list ends with a null pointer, as wxExecute expects.
    std::vector<std::string> words = command.arguments;
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);
    const long pid = command.arguments.empty()
                         ? 0
                         : wxExecute(argv.data(), wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE, process,
                                     command.environment.empty() && command.workingFolder.empty() ? nullptr
                                                                                                    : &environment);
    if (pid <= 0) {
        // wxExecute has already deleted nothing it was handed: the object
        // and its record go here, and the callback is never called.
        impl.callback = nullptr;
        delete process;
        SetDiagnostic(diagnostic, "ide.launch", _("VS Code could not be started. No successful installation was reported."));
        return nullptr;
    }
    // Closes the child's standard input, so a prompt meets end of file instead of waiting for an
    // answer.
    process->CloseOutput();
    impl.timer.Start(100, wxTIMER_CONTINUOUS);
    diagnostic = {};
    return process;
}

// For a receiver that goes away before the child ends. The timer keeps draining the pipes, and the
// object still deletes itself in OnTerminate.
void InstallProcess::ClearCallback()
{
    if (m_impl)
        m_impl->callback = nullptr;
}

void InstallProcess::OnTerminate(int, int status)
{
    Impl& impl = *m_impl;
    impl.timer.Stop();
    // Output can remain in the pipes after the child has ended, so it is drained before the final
    // report, up to 4096 bytes per stream each time round.
    while (impl.ReadAvailableOutput()) {
    }
    impl.progress.exitCode = status;
    impl.progress.state = status == 0 ? InstallState::Succeeded : InstallState::Failed;
    // Moved out first, so the final report runs from a local copy and the record no longer holds a
    // callback.
    Callback callback = std::move(impl.callback);
    impl.callback = nullptr;
    if (callback)
        callback(impl.progress);
    // Start creates the object with new and the constructor is private, so this matches every
    // instance. Nothing may touch a member after it.
    delete this;
}

}  // namespace swide
