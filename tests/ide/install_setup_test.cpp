// Building the installer's command, remembering the editor's location for
// the extension, and the set-up switches.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "ide/ApplicationRegistration.h"
#include "ide/ExtensionInstall.h"
#include "ide/support/IdeFixtures.h"

namespace {

namespace fs = std::filesystem;
using ide_fixture::MakeInstallation;
using ide_fixture::ScratchFolder;

// Checks how an extension install is prepared and how the editor's own path is stored, without
// starting an installer. PrepareInstall builds an installation and a package on disk and sends
// both through the validators; its tests then look at the finished command, or spoil a record or
// the disk and look at the refusal. Registration hands a lambda to RegisterApplicationForVSCode in
// place of a file writer, so the JSON and the number of writes can be seen, while the real writer
// is tried under a changed XDG_CONFIG_HOME. The remaining tests give output bytes and switches
// straight to their readers.
class PrepareInstall : public ::testing::Test {
protected:
    // The records come from the real validators rather than being filled in by hand, so they match
    // the disk when a test begins. A failed ASSERT in SetUp keeps the test body from running on
    // empty records.
    void SetUp() override
    {
        MakeInstallation(m_scratch.path() / "code", ide_fixture::StableOptions());
        ide_fixture::MakePackage(m_scratch.path() / "Integrations");
        swide::Diagnostic diagnostic;
        ASSERT_TRUE(swide::ValidateVSCodeInstallation((m_scratch.path() / "code").string(), m_installation, diagnostic));
        ASSERT_TRUE(swide::LoadVSCodeExtensionPackage((m_scratch.path() / "Integrations").string(), m_package,
                                                      diagnostic));
    }

    // Runs a preparation that must fail and returns its diagnostic for the caller to check. The
    // command holds a marker beforehand, so a refusal that had already replaced the arguments
    // would show.
    swide::Diagnostic Refusal(const swide::VSCodeInstallation& installation, const swide::VSCodeExtensionPackage& package,
                              bool elevated = false)
    {
        swide::InstallCommand command;
        command.arguments = {"kept"};
        swide::Diagnostic diagnostic;
        EXPECT_FALSE(swide::PrepareVSCodeInstall(installation, package, elevated, {}, command, diagnostic));
        EXPECT_EQ(command.arguments, std::vector<std::string>{"kept"}) << "a refusal leaves the command alone";
        return diagnostic;
    }

    ScratchFolder m_scratch{"ide-prepare"};
    // Tests change copies of these two records, so the validated originals serve for the following
    // cases too.
    swide::VSCodeInstallation m_installation;
    swide::VSCodeExtensionPackage m_package;
};

TEST_F(PrepareInstall, CommandRunsTheExecutableWithTheScriptInAFilteredEnvironment)
{
    // Names are matched without regard to case: Path, node_path and Electron_Run_As_Node go just
    // like their upper-case forms. The NODE_ prefix includes the underscore, so NODEPATH stays. Of
    // the fourteen entries, HOME, NODEPATH and LANG survive.
    const std::map<std::string, std::string> inherited = {
        {"HOME", "/home/user"},     {"Path", "/evil"},          {"PATH", "/home/user/bin"},
        {"NODE_OPTIONS", "--x"},    {"node_path", "/n"},        {"NODE_EXTRA", "1"},
        {"VSCODE_PID", "7"},        {"Electron_Run_As_Node", "0"}, {"ELECTRON_NO_ATTACH", "1"},
        {"LD_PRELOAD", "/evil.so"}, {"LD_LIBRARY_PATH", "/l"},  {"DYLD_INSERT", "1"},
        {"NODEPATH", "kept"},       {"LANG", "de_DE.UTF-8"},
    };
    swide::InstallCommand command;
    // Filled beforehand, so the check after the call proves that success clears an old diagnostic.
    swide::Diagnostic diagnostic{"stale", wxS("stale")};
    ASSERT_TRUE(swide::PrepareVSCodeInstall(m_installation, m_package, false, inherited, command, diagnostic));
    EXPECT_TRUE(diagnostic.code.empty());
    // The executable gets the CLI script as its first argument, which works because
    // ELECTRON_RUN_AS_NODE makes an Electron program behave as plain Node.
    const std::vector<std::string> arguments = {m_installation.executable, m_installation.cliScript,
                                                "--install-extension", m_package.packagePath};
    EXPECT_EQ(command.arguments, arguments);
    EXPECT_EQ(command.workingFolder, m_installation.root);
    // PATH is set to fixed system folders instead of being cleaned, and ELECTRON_RUN_AS_NODE
    // becomes 1 although a variant of it came in as 0. The maps are compared whole, so one
    // variable too many also fails.
    const std::map<std::string, std::string> environment = {
        {"HOME", "/home/user"},
        {"NODEPATH", "kept"},
        {"LANG", "de_DE.UTF-8"},
        {"ELECTRON_RUN_AS_NODE", "1"},
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
    };
    EXPECT_EQ(command.environment, environment);
}

TEST_F(PrepareInstall, Refusals)
{
    // Elevated comes first, even when the installation has gone.
    swide::VSCodeInstallation gone = m_installation;
    gone.root = (m_scratch.path() / "gone").string();
    // This call has two faults and the elevated flag must win; the next line drops the flag, and
    // the missing root comes to light.
    EXPECT_EQ(Refusal(gone, m_package, true).code, "ide.elevated");
    EXPECT_EQ(Refusal(gone, m_package).code, "ide.root");

    swide::VSCodeInstallation changed = m_installation;
    // The folder on disk is untouched. The record no longer agrees with it, and that alone must
    // stop the install.
    changed.executable += "-old";
    const swide::Diagnostic diagnostic = Refusal(changed, m_package);
    EXPECT_EQ(diagnostic.code, "ide.changed");
    EXPECT_EQ(diagnostic.message, wxS("The VS Code installation changed. Select it again before installing."));

    // The record was validated before this file existed, so the refusal has to come from looking
    // at the disk again, not from the record.
    ide_fixture::WriteFile(m_scratch.path() / "code/data", "");
    EXPECT_EQ(Refusal(m_installation, m_package).code, "ide.portable");
    // Removed so that the package path is the one fault left in the loop below.
    fs::remove(m_scratch.path() / "code/data");

    // An empty path, a relative one and one whose file name differs in case stand for records that
    // did not come from the package validator.
    for (const std::string& path : {std::string(), std::string("relative/shapewright-vscode.vsix"),
                                   (m_scratch.path() / "Integrations/Shapewright-VSCode.vsix").string()}) {
        swide::VSCodeExtensionPackage package = m_package;
        package.packagePath = path;
        const swide::Diagnostic refused = Refusal(m_installation, package);
        EXPECT_EQ(refused.code, "ide.package_missing") << path;
        EXPECT_EQ(refused.message, wxS("The bundled VS Code package must be validated before installing."));
    }
}

TEST(InstallerOutput, InvalidUtf8ReadsAsLatin1)
{
    EXPECT_EQ(swide::DecodeInstallerOutput("caf\xC3\xA9"), wxString::FromUTF8("caf\xC3\xA9"));
    // E9 alone is not valid UTF-8. As Latin-1 it is U+00E9, which is C3 A9 in UTF-8, so this line
    // and the one above expect the same text.
    EXPECT_EQ(swide::DecodeInstallerOutput("caf\xE9"), wxString::FromUTF8("caf\xC3\xA9"));
    // These are the first two bytes of a three-byte sequence. Read as Latin-1 they become U+00E2
    // and U+0082, two characters instead of an error or a lost tail.
    EXPECT_EQ(swide::DecodeInstallerOutput("\xE2\x82"), wxString::FromUTF8("\xC3\xA2\xC2\x82"));
}

class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The literal is split after BC, because the c of cher is a hex digit and would be read
        // into the escape.
        m_program = m_scratch.path() / "B\xC3\xBC" "cher" / "Shapewright";
        fs::create_directories(m_program.parent_path());
        // A copy of the system shell gives a genuine native program under the expected name;
        // copy_file throws where /bin/dash does not exist.
        fs::copy_file("/bin/dash", m_program);
    }

    // Runs a registration with a writer that counts its calls and, if asked, keeps the JSON. The
    // counter goes back to zero on each run, so it tells about the latest call alone.
    swide::Diagnostic Register(const std::string& path, bool elevated, std::string* written = nullptr)
    {
        swide::Diagnostic diagnostic;
        m_calls = 0;
        swide::RegisterApplicationForVSCode(path, elevated,
                                            [&](const std::string& json, swide::Diagnostic&) {
                                                ++m_calls;
                                                if (written)
                                                    *written = json;
                                                return true;
                                            },
                                            diagnostic);
        return diagnostic;
    }

    ScratchFolder m_scratch{"ide-register"};
    fs::path m_program;
    int m_calls = 0;
};

TEST_F(Registration, StoresOneAsciiJsonString)
{
    // Registering through this link puts "link" into the given path; the stored text must name the
    // real folder instead.
    fs::create_symlink(m_program.parent_path(), m_scratch.path() / "link");
    std::string json;
    const swide::Diagnostic diagnostic = Register((m_scratch.path() / "link/Shapewright").string(), false, &json);
    EXPECT_TRUE(diagnostic.code.empty()) << diagnostic.message.utf8_string();
    const std::string canonical = fs::canonical(m_program).string();
    std::string expected = "\"";
    for (const char c : canonical)
        expected += c;
    // The letter B and the two UTF-8 bytes of U+00FC are three bytes, replaced by B and a
    // six-character escape. The rest of the path is copied unchanged, so it has to be free of
    // other characters that JSON would escape.
    const std::size_t at = expected.find("B\xC3\xBC");
    expected.replace(at, 3, "B\\u00fc");
    expected += "\"";
    EXPECT_EQ(json, expected) << "links resolved, other characters as \\u escapes";
    // The cast matters: where char is signed, a byte such as C3 is negative and would pass the
    // comparison.
    for (const char c : json)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
}

TEST_F(Registration, Refusals)
{
    fs::copy_file("/bin/dash", m_program.parent_path() / "Shapewright-2");
    // Differs from the expected name in case and is a script rather than a native program.
    ide_fixture::WriteFile(m_program.parent_path() / "shapewright", "#!/bin/sh\n");
    // Paths that are empty, relative or begin with // are turned down as not local; absolute ones
    // that lead to a wrong or missing file are turned down as not verified. The elevated case uses
    // the good path, so the flag is its sole fault.
    const struct {
        std::string path;
        bool elevated;
        const char* code;
        wxString message;
    } cases[] = {
        {m_program.string(), true, "ide.application_elevated",
         wxS("Restart Shapewright normally to remember its location for Visual Studio Code.")},
        {"", false, "ide.application_path", wxS("The Shapewright location must be a local application file.")},
        {"relative/Shapewright", false, "ide.application_path",
         wxS("The Shapewright location must be a local application file.")},
        {"//server/share/Shapewright", false, "ide.application_path",
         wxS("The Shapewright location must be a local application file.")},
        {(m_program.parent_path() / "Shapewright-2").string(), false, "ide.application_path",
         wxS("The Shapewright application location could not be verified.")},
        {(m_program.parent_path() / "shapewright").string(), false, "ide.application_path",
         wxS("The Shapewright application location could not be verified.")},
        {(m_program.parent_path() / "missing").string(), false, "ide.application_path",
         wxS("The Shapewright application location could not be verified.")},
    };
    for (const auto& c : cases) {
        const swide::Diagnostic diagnostic = Register(c.path, c.elevated);
        EXPECT_EQ(diagnostic.code, c.code) << c.path;
        EXPECT_EQ(diagnostic.message, c.message) << c.path;
        EXPECT_EQ(m_calls, 0) << "nothing is written: " << c.path;
    }
    // A writer that fails without a code of its own.
    swide::Diagnostic diagnostic;
    // The callback leaves the diagnostic empty, so the registration must supply the general code
    // itself.
    EXPECT_FALSE(swide::RegisterApplicationForVSCode(
        m_program.string(), false, [](const std::string&, swide::Diagnostic&) { return false; }, diagnostic));
    EXPECT_EQ(diagnostic.code, "ide.application_registration");
}

TEST_F(Registration, FileWriterIsOwnerOnlyAndReplacesAtomically)
{
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because setenv may invalidate the text that getenv returned. Later the
    // pointer serves just to tell set from unset.
    const std::string previous = before ? before : "";
    ::setenv("XDG_CONFIG_HOME", (m_scratch.path() / "config").c_str(), 1);
    const fs::path file = m_scratch.path() / "config/Shapewright/Integrations/VisualStudioCode/ApplicationPathJson";
    EXPECT_EQ(swide::ApplicationPathJsonFile(), file.string());
    swide::Diagnostic diagnostic;
    EXPECT_TRUE(swide::WriteApplicationPathJson("\"/opt/old/Shapewright\"", diagnostic));
    // The first write creates the file; this one has to replace a file that exists.
    EXPECT_TRUE(swide::WriteApplicationPathJson("\"/opt/new/Shapewright\"", diagnostic));
    EXPECT_EQ(ide_fixture::ReadFile(file), "\"/opt/new/Shapewright\"");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left";

    // A file where the folder should be: the errno is named.
    ::setenv("XDG_CONFIG_HOME", (m_scratch.path() / "blocked").c_str(), 1);
    // A plain file now stands where the writer needs a directory, which the system reports as
    // ENOTDIR.
    ide_fixture::WriteFile(m_scratch.path() / "blocked/Shapewright", "");
    EXPECT_FALSE(swide::WriteApplicationPathJson("\"/x\"", diagnostic));
    EXPECT_EQ(diagnostic.code, "ide.application_registration");
    EXPECT_NE(diagnostic.message.Find(wxS("ENOTDIR")), wxNOT_FOUND) << diagnostic.message.utf8_string();
    // The environment belongs to the whole process, so the old state is put back. A variable that
    // was unset must not return as an empty one.
    if (before)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(IdeSwitches, OnlyTheExactFormsAreAccepted)
{
    // The root switch may be left out, but when given it needs an absolute path after it and has
    // to follow the install switch.
    const struct {
        std::vector<wxString> arguments;
        bool accepted;
        wxString folder;
    } cases[] = {
        {{wxS("--install-vscode-extension")}, true, wxString()},
        {{wxS("--install-vscode-extension"), wxS("--vscode-root"), wxS("/opt/VS Code")}, true, wxS("/opt/VS Code")},
        {{wxS("--install-vscode-extension"), wxS("--vscode-root"), wxS("/")}, true, wxS("/")},
        {{wxS("--install-vscode-extension"), wxS("--vscode-root")}, false, wxString()},
        {{wxS("--INSTALL-VSCODE-EXTENSION")}, false, wxString()},
        {{wxS("--install-vscode-extension"), wxS("--vscode-root"), wxS("relative/path")}, false, wxString()},
        {{wxS("--install-vscode-extension"), wxS("--vscode-root"), wxS("//server/share")}, false, wxString()},
        {{wxS("--install-vscode-extension"), wxS("--vscode-root"), wxS("/opt/\"code\"")}, false, wxString()},
        {{wxS("--vscode-root"), wxS("/opt/code"), wxS("--install-vscode-extension")}, false, wxString()},
        {{}, false, wxString()},
    };
    for (const auto& c : cases) {
        // Filled beforehand, because a refused call and one without a root must both leave the
        // folder empty.
        wxString folder = wxS("stale");
        // Calling back() on an empty vector is undefined, hence the separate branch for the case
        // without arguments.
        EXPECT_EQ(swide::ReadIdeInstallSwitches(c.arguments, &folder), c.accepted)
            << (c.arguments.empty() ? std::string() : c.arguments.back().utf8_string());
        EXPECT_EQ(folder, c.folder);
    }
}

}  // namespace
