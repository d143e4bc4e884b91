// Fixture VS Code installations and extension packages that the IDE set-up
// tests write into scratch folders. No real VS Code is ever installed or run:
// the fixture's executable is a copy of the system shell, so it is a native
// program, and its command-line script is a shell script that records what
// it was started with (arguments, environment, folder) and ends as the test
// asks.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/text/Sha256.h"

namespace ide_fixture {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch folder removed with everything in it when the test ends.
class ScratchFolder {
public:
    // `base` empty: $TMPDIR, else /tmp.
    explicit ScratchFolder(const std::string& name, const std::string& base = std::string())
    {
        const char* temporary = std::getenv("TMPDIR");
        const std::string folder = !base.empty() ? base : temporary && *temporary ? temporary : "/tmp";
        m_path = fs::path(folder) / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
        // An unprivileged child (the editor started with runuser) reads it.
        fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// What the fake installer does once started.
struct FakeBehaviour {
    int exitCode = 0;
    // Bytes of "x" printed to the standard output before the line below.
    int outputBytes = 0;
    std::string line = "Extension 'shapewright-vscode.vsix' was successfully installed.";
    // Seconds to wait before ending (a late installer).
    int delaySeconds = 0;
};

// The script run as VS Code's cli.js: records into <root>/record.txt.
inline std::string FakeCliScript(const FakeBehaviour& behaviour)
{
    std::string script = "#!/bin/sh\n"
                         "record=\"$(dirname \"$0\")/../../../record.txt\"\n"
                         "{\n"
                         "  echo \"pid=$$\"\n"
                         "  echo \"exe=$(readlink /proc/$$/exe)\"\n"
                         "  echo \"script=$0\"\n"
                         "  for a in \"$@\"; do echo \"arg=$a\"; done\n"
                         "  echo \"cwd=$(pwd)\"\n"
                         "  env | sed 's/^/env=/'\n"
                         "} > \"$record.part\"\n"
                         "mv \"$record.part\" \"$record\"\n";
    if (behaviour.outputBytes > 0)
        script += "head -c " + std::to_string(behaviour.outputBytes) + " /dev/zero | tr '\\0' x\n";
    script += "echo \"" + behaviour.line + "\"\n";
    if (behaviour.delaySeconds > 0)
        script += "sleep " + std::to_string(behaviour.delaySeconds) + "\n";
    script += "exit " + std::to_string(behaviour.exitCode) + "\n";
    return script;
}

struct InstallationOptions {
    bool insiders = false;
    // Which wrappers exist: both or none make the layout ambiguous.
    bool stableWrapper = true;
    bool insidersWrapper = false;
    std::string applicationName = "code";
    bool nativeExecutable = true;
    FakeBehaviour behaviour;
};

inline InstallationOptions StableOptions() { return {}; }

inline InstallationOptions InsidersOptions()
{
    InstallationOptions options;
    options.insiders = true;
    options.stableWrapper = false;
    options.insidersWrapper = true;
    options.applicationName = "code-insiders";
    return options;
}

// Writes an installation at `root`: bin/<wrapper>, the executable named after
// the wrapper, resources/app/out/cli.js and resources/app/product.json.
inline void MakeInstallation(const fs::path& root, const InstallationOptions& options)
{
    fs::create_directories(root / "bin");
    const std::string wrapper = "#!/usr/bin/env sh\nexit 1\n";
    if (options.stableWrapper)
        WriteFile(root / "bin/code", wrapper);
    if (options.insidersWrapper)
        WriteFile(root / "bin/code-insiders", wrapper);
    const std::string executable = options.insidersWrapper && !options.stableWrapper ? "code-insiders" : "code";
    if (options.nativeExecutable) {
        fs::copy_file("/bin/dash", root / executable, fs::copy_options::overwrite_existing);
    } else
        WriteFile(root / executable, "#!/bin/sh\nexit 0\n");
    fs::permissions(root / executable, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    WriteFile(root / "resources/app/out/cli.js", FakeCliScript(options.behaviour));
    WriteFile(root / "resources/app/product.json",
              "{\"nameShort\":\"Code\",\"applicationName\":\"" + options.applicationName + "\"}");
    // The fake writes its record at the root.
    fs::permissions(root, fs::perms::all);
}

// The metadata text for a package of these bytes.
inline std::string PackageMetadata(const std::string& packageBytes, const std::string& version = "1.4.0")
{
    return "{\"schemaVersion\":1,\"extensionId\":\"quorvel.shapewright-integration\","
           "\"packageFile\":\"shapewright-vscode.vsix\",\"packageSize\":" +
           std::to_string(packageBytes.size()) + ",\"version\":\"" + version +
           "\",\"vscodeEngine\":\"^1.90.0\",\"sha256\":\"" + sw::Sha256Hex(packageBytes) + "\"}";
}

inline const std::string& PackageBytes()
{
    static const std::string bytes = "PK\x03\x04 fixture extension package";
    return bytes;
}

// shapewright-vscode.json and shapewright-vscode.vsix in `folder`.
inline void MakePackage(const fs::path& folder, const std::string& metadata = PackageMetadata(PackageBytes()),
                        const std::string& bytes = PackageBytes())
{
    WriteFile(folder / "shapewright-vscode.vsix", bytes);
    WriteFile(folder / "shapewright-vscode.json", metadata);
}

}  // namespace ide_fixture
