/*
 * Checks how the installer finds a VS Code installation, starts the installed editor with the
 * switches for its extension, and tells whether the payload carries the extension's package.
 * CheckVsCodeForUser gives a result that HandOffVsCodeExtension takes later, together with the
 * user at that time, and must judge anew. The installations are folders made by the fixtures, and
 * a shell script plays the editor and records its arguments.
 */
#include "installer/engine/VsCodeCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/datetime.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include "ide/support/IdeFixtures.h"

namespace {

namespace fs = std::filesystem;
using swinstall::VsCodeStatus;

// A verified user with the id 1000; the tests below vary one of the two values to get a refusal.
const swinstall::DesktopUser kUser{true, 1000};

class VsCodeCheckTest : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, so no test sees another's installations.
    ide_fixture::ScratchFolder m_scratch{"sw-vscode-check"};
    std::string Root(const char* name) { return (m_scratch.path() / name).string(); }
    std::string Stable() {
        ide_fixture::MakeInstallation(Root("stable"), ide_fixture::StableOptions());
        // The check reports roots with links resolved. Returning the canonical path keeps the
        // comparisons true where the temporary folder is itself reached through a link.
        return fs::canonical(Root("stable")).string();
    }
    std::string Insiders() {
        ide_fixture::MakeInstallation(Root("insiders"), ide_fixture::InsidersOptions());
        return fs::canonical(Root("insiders")).string();
    }
    std::string Portable() {
        ide_fixture::MakeInstallation(Root("portable"), ide_fixture::StableOptions());
        // The data folder is the only difference from the stable installation, and it is what
        // makes this one portable.
        fs::create_directories(Root("portable") + "/data");
        return fs::canonical(Root("portable")).string();
    }
};

TEST_F(VsCodeCheckTest, SearchPrefersStableThenInsidersThenPortable) {
    const std::string stable = Stable(), insiders = Insiders(), portable = Portable();
    const std::string missing = Root("missing");
    // The kind of installation decides, not its place in the list: stable wins even when it comes
    // last. A portable one is reported with its root when nothing else is found, but it is not
    // usable.
    const struct {
        std::vector<std::string> candidates;
        VsCodeStatus status;
        std::string root;
        bool usable;
    } cases[] = {
        {{insiders, stable}, VsCodeStatus::Found, stable, true},
        {{portable, insiders, stable}, VsCodeStatus::Found, stable, true},
        {{missing, portable, insiders}, VsCodeStatus::Found, insiders, true},
        {{missing, portable}, VsCodeStatus::PortableOnly, portable, false},
        {{missing}, VsCodeStatus::NotFound, "", false},
        {{}, VsCodeStatus::NotFound, "", false},
    };
    for (const auto& c : cases) {
        const auto result = swinstall::CheckVsCodeForUser(kUser, "", c.candidates);
        EXPECT_EQ(result.status, c.status) << c.root;
        EXPECT_EQ(result.installation.root, c.root);
        EXPECT_EQ(swinstall::IsVsCodeUsable(result), c.usable) << c.root;
    }
}

TEST_F(VsCodeCheckTest, GivenFolderIsJudgedAlone) {
    const std::string stable = Stable(), portable = Portable();
    // A folder given by the person replaces the search. The stable candidate is there to show that
    // it is not taken instead, either for a portable folder or for a missing one.
    auto result = swinstall::CheckVsCodeForUser(kUser, portable, {stable});
    EXPECT_EQ(result.status, VsCodeStatus::PortableOnly);
    EXPECT_TRUE(result.installation.portable);
    EXPECT_FALSE(swinstall::IsVsCodeUsable(result));
    result = swinstall::CheckVsCodeForUser(kUser, Root("missing"), {stable});
    EXPECT_EQ(result.status, VsCodeStatus::NotFound);
}

TEST_F(VsCodeCheckTest, UnverifiedUserChecksNothing) {
    const std::string stable = Stable();
    // The stable installation would be found for a verified user; here the answer must be that
    // nothing could be checked, which differs from NotFound, and no root is given.
    const auto result = swinstall::CheckVsCodeForUser({false, 0}, "", {stable});
    EXPECT_EQ(result.status, VsCodeStatus::CouldNotCheck);
    EXPECT_TRUE(result.installation.root.empty());
    EXPECT_FALSE(swinstall::IsVsCodeUsable(result));
    EXPECT_FALSE(swinstall::CurrentDesktopUser(false).verified);
}

TEST(VsCodeSwitches, RootPassedAsOneArgumentOrRefused) {
    // The folder holds a space and is still one element, with no quotes added.
    EXPECT_EQ(swinstall::VsCodeSwitches("/opt/VS Code"),
              (std::vector<std::string>{"--install-vscode-extension", "--vscode-root", "/opt/VS Code"}));
    // Refusal is an empty list: for an empty path, a relative one, and paths with control
    // characters such as a line break or an escape.
    for (const char* bad : {"", "relative/code", "/opt/co\nde", "/opt/\x1b[0m"}) {
        EXPECT_TRUE(swinstall::VsCodeSwitches(bad).empty()) << bad;
    }
}

class HandOffTest : public VsCodeCheckTest {
protected:
    // Both paths are built from the base class's scratch folder, which exists by then because base
    // classes are constructed first.
    fs::path m_install = m_scratch.path() / "install";
    fs::path m_record = m_scratch.path() / "editor-args.txt";
    void MakeEditor() {
        // The script writes its arguments one per line to a .part file and then renames it. A
        // reader that sees the final name therefore sees the whole list.
        ide_fixture::WriteFile(m_install / "Shapewright",
                               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + m_record.string() +
                                   ".part\"\nmv \"" + m_record.string() + ".part\" \"" + m_record.string() + "\"\n");
        fs::permissions(m_install / "Shapewright", fs::perms::owner_all);
    }
    std::string WaitForRecord() {
        // The editor starts detached; its record appears whole (renamed).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every 20 ms and gives up after 20 seconds, so an editor that never starts fails
        // the test instead of hanging it.
        while (!fs::exists(m_record) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ide_fixture::ReadFile(m_record);
    }
};

TEST_F(HandOffTest, StartsTheEditorWithTheSwitchesForAStillUsableInstallation) {
    const std::string stable = Stable();
    MakeEditor();
    const auto page = swinstall::CheckVsCodeForUser(kUser, "", {stable});
    ASSERT_TRUE(swinstall::IsVsCodeUsable(page));
    // An empty text means success; the refusals return a message instead.
    EXPECT_EQ(swinstall::HandOffVsCodeExtension(m_install.string(), kUser, page, {}), "");
    EXPECT_EQ(WaitForRecord(), "--install-vscode-extension\n--vscode-root\n" + stable + "\n");
}

TEST_F(HandOffTest, RefusesAGoneInstallationOrAnUnverifiedEditor) {
    const std::string stable = Stable();
    // Taken while the installation still exists, since the later steps need a result that was good
    // on the page. Each step then sets up one reason to refuse.
    const auto page = swinstall::CheckVsCodeForUser(kUser, "", {stable});
    // No editor yet.
    EXPECT_EQ(swinstall::HandOffVsCodeExtension(m_install.string(), kUser, page, {}),
              swinstall::kEditorUnverifiedMessage);
    // An editor that is a link to another program.
    fs::create_directories(m_install);
    fs::create_symlink("/bin/true", m_install / "Shapewright");
    EXPECT_EQ(swinstall::HandOffVsCodeExtension(m_install.string(), kUser, page, {}),
              swinstall::kEditorUnverifiedMessage);
    // The link has to go before MakeEditor, so that the script becomes a file of its own at that
    // path.
    fs::remove(m_install / "Shapewright");
    MakeEditor();
    // Another user at the end than on the page.
    EXPECT_EQ(swinstall::HandOffVsCodeExtension(m_install.string(), {true, 1001}, page, {}),
              swinstall::kVsCodeGoneMessage);
    // The page's result still names the folder, so only a new look at the disk can notice that it
    // is gone.
    fs::remove_all(stable);
    EXPECT_EQ(swinstall::HandOffVsCodeExtension(m_install.string(), kUser, page, {}), swinstall::kVsCodeGoneMessage);
    // The record appears only if the script ran, so its absence shows that no refusal started the
    // editor.
    EXPECT_FALSE(fs::exists(m_record));
}

// The wizard offers the extension only when the payload carries a package
// that passes the editor's own check.
TEST(VsCodePackage, ThePayloadCarriesAValidPackageOrNone) {
    // Builds a zip in memory from names and contents, with a fixed time so that the entries do not
    // depend on the clock.
    const auto zip = [](const std::vector<std::pair<std::string, std::string>>& entries) {
        wxMemoryOutputStream memory;
        {
            wxZipOutputStream out(memory);
            for (const auto& [name, bytes] : entries) {
                out.PutNextEntry(wxString::FromUTF8(name), wxDateTime(static_cast<time_t>(1700000000)));
                out.Write(bytes.data(), bytes.size());
            }
            // Close writes the zip's directory at the end of the archive; the bytes may be copied
            // only after that.
            out.Close();
        }
        std::string bytes(memory.GetSize(), '\0');
        memory.CopyTo(bytes.data(), bytes.size());
        return bytes;
    };
    const std::string program = "Shapewright";
    const std::string json = "Integrations/shapewright-vscode.json";
    const std::string vsix = "Integrations/shapewright-vscode.vsix";
    // Describes the package bytes as they are. The row with another digest adds one character to
    // the package, so the two no longer agree.
    const std::string metadata = ide_fixture::PackageMetadata(ide_fixture::PackageBytes());
    const struct {
        const char* what;
        std::string archive;
        bool carries;
    } cases[] = {
        {"the package", zip({{program, "editor"}, {json, metadata}, {vsix, ide_fixture::PackageBytes()}}), true},
        {"no package", zip({{program, "editor"}}), false},
        {"metadata alone", zip({{program, "editor"}, {json, metadata}}), false},
        {"another digest", zip({{json, metadata}, {vsix, ide_fixture::PackageBytes() + "!"}}), false},
        {"not an archive", "not a zip", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swinstall::PayloadCarriesVsCodePackage(c.archive.data(), c.archive.size()), c.carries) << c.what;
    }
}

}  // namespace
