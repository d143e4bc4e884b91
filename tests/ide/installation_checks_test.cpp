// The checks through which the IDE set-up reaches other programs' files,
// VS Code discovery on fixture installations and the bundled package check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ide/ExtensionPackage.h"
#include "ide/InstallationFiles.h"
#include "ide/VSCodeInstallation.h"
#include "ide/support/IdeFixtures.h"

namespace {

namespace fs = std::filesystem;
using ide_fixture::MakeInstallation;
using ide_fixture::ScratchFolder;
using ide_fixture::WriteFile;

// Tries the path and file helpers first, then the two validators that judge a VS Code folder and
// the bundled extension package. The helper tests use literal paths or small scratch trees. The
// Discovery and PackageCheck fixtures make a good tree with the shared builders, spoil it in one
// place and expect a given code or message. Their Refusal helpers fill a field of the output
// record with a marker before the call, which shows that a refusal did not overwrite it. Sizes are
// tried at the limit and one byte beyond it, so a changed comparison shows at once.
TEST(InstallationFiles, SafeAbsolutePaths)
{
    // The slash counts towards the limit: one byte plus kMaxSafePathBytes - 1 letters is exactly
    // the longest path allowed, and the case with one more letter must fail.
    const std::string longest = "/" + std::string(swide::kMaxSafePathBytes - 1, 'a');
    const struct {
        std::string path;
        bool safe;
    } cases[] = {
        {"/usr/share/code", true},
        {"/", true},
        {longest, true},
        {longest + "a", false},
        {"", false},
        {"relative/path", false},
        {"//server/share", false},
        {"/a\tb", false},
        {"/a\nb", false},
        {"/a\"b", false},
    };
    // The path is cut to 40 characters in the message because two cases are as long as the limit;
    // the size printed after it tells them apart.
    for (const auto& c : cases)
        EXPECT_EQ(swide::IsSafeAbsolutePath(c.path), c.safe) << c.path.substr(0, 40) << " (" << c.path.size() << ")";
}

// A plain prefix comparison would take /opt/AB/file for a file in /opt/A. A doubled slash makes no
// difference, the root counts as within itself, and case matters.
TEST(InstallationFiles, WithinRootComparesWholeElements)
{
    const struct {
        const char* path;
        const char* root;
        bool within;
    } cases[] = {
        {"/opt/A/file", "/opt/A", true},
        {"/opt/A", "/opt/A", true},
        {"/opt//A/file", "/opt/A", true},
        {"/opt/AB/file", "/opt/A", false},
        {"/opt", "/opt/A", false},
        {"/opt/a/file", "/opt/A", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swide::IsPathWithinRoot(c.path, c.root), c.within) << c.path << " in " << c.root;
}

TEST(InstallationFiles, ContainedFilesAndLimitedReads)
{
    ScratchFolder scratch("ide-files");
    const fs::path root = scratch.path() / "root";
    WriteFile(root / "inside.txt", "inside");
    WriteFile(scratch.path() / "outside.txt", "outside");
    // The link lies inside the root and its target outside, so a check of the given path alone
    // would let it through.
    fs::create_symlink(scratch.path() / "outside.txt", root / "escape.txt");
    fs::create_symlink(root / "inside.txt", root / "alias.txt");
    fs::create_directories(root / "folder");
    // The root is passed in canonical form, because the resolved file is compared with it and the
    // scratch folder may itself be reached through a link.
    std::string canonicalRoot = fs::canonical(root).string();

    std::string resolved = "untouched";
    EXPECT_TRUE(swide::ResolveContainedRegularFile((root / "alias.txt").string(), canonicalRoot, resolved));
    EXPECT_EQ(resolved, (fs::canonical(root) / "inside.txt").string()) << "links inside the root are followed";
    // The successful call above changed the text, so the marker is set again. It then stands
    // through three failures and is checked once after them.
    resolved = "untouched";
    EXPECT_FALSE(swide::ResolveContainedRegularFile((root / "escape.txt").string(), canonicalRoot, resolved));
    EXPECT_FALSE(swide::ResolveContainedRegularFile((root / "folder").string(), canonicalRoot, resolved));
    EXPECT_FALSE(swide::ResolveContainedRegularFile((root / "missing").string(), canonicalRoot, resolved));
    EXPECT_EQ(resolved, "untouched") << "failures leave the output alone";

    // The limit is inclusive: 4096 bytes are read with a limit of 4096 and refused with 4095. A
    // file that is too long is refused as a whole, not cut short.
    WriteFile(root / "limit.bin", std::string(4096, 'z'));
    WriteFile(root / "empty.bin", "");
    std::string content = "untouched";
    EXPECT_TRUE(swide::ReadWholeFileLimited((root / "limit.bin").string(), 4096, content));
    EXPECT_EQ(content.size(), 4096u);
    content = "untouched";
    EXPECT_FALSE(swide::ReadWholeFileLimited((root / "limit.bin").string(), 4095, content));
    EXPECT_EQ(content, "untouched");
    // An empty file is a success and not a failure. The output still holds the marker at this
    // point, so finding it empty proves that the call replaced it.
    EXPECT_TRUE(swide::ReadWholeFileLimited((root / "empty.bin").string(), 10, content));
    EXPECT_TRUE(content.empty());
    EXPECT_FALSE(swide::ReadWholeFileLimited((root / "folder").string(), 4096, content));
}

TEST(InstallationFiles, NativeProgramSignature)
{
    ScratchFolder scratch("ide-signature");
    // The four bytes 7F, E, L, F are enough, with or without more after them. The literal is split
    // after 7F because E is a hex digit. MZ opens Windows programs and does not count as native
    // here; its literal ends at the zero byte when it becomes a std::string, so three bytes are
    // written.
    const struct {
        std::string bytes;
        bool native;
    } cases[] = {
        {"\x7F" "ELF", true},
        {"\x7F" "ELF\x02\x01\x01", true},
        {"\x7F" "EL", false},
        {"MZ\x90\x00", false},
        {"", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case its own file. It is raised here, so the number printed on
        // failure starts at 1 for the first row.
        const fs::path file = scratch.path() / ("f" + std::to_string(n++));
        WriteFile(file, c.bytes);
        EXPECT_EQ(swide::HasNativeExecutableSignature(file.string()), c.native) << n;
    }
    EXPECT_FALSE(swide::HasNativeExecutableSignature((scratch.path() / "missing").string()));
}

// Gives each test one scratch folder in which several installations can lie side by side under
// their own names.
class Discovery : public ::testing::Test {
protected:
    ScratchFolder m_scratch{"ide-discovery"};
    fs::path Root(const char* name) const { return m_scratch.path() / name; }

    // Expects the folder to be turned down and hands back the diagnostic, so that callers compare
    // just the code and the message.
    swide::Diagnostic Refusal(const fs::path& folder)
    {
        swide::VSCodeInstallation installation;
        installation.root = "kept";
        swide::Diagnostic diagnostic;
        EXPECT_FALSE(swide::ValidateVSCodeInstallation(folder.string(), installation, diagnostic)) << folder;
        EXPECT_EQ(installation.root, "kept") << "a refusal leaves the record alone";
        return diagnostic;
    }
};

TEST_F(Discovery, ValidStableAndInsiders)
{
    MakeInstallation(Root("stable"), ide_fixture::StableOptions());
    MakeInstallation(Root("insiders"), ide_fixture::InsidersOptions());
    swide::VSCodeInstallation stable;
    // Filled beforehand, since success has to clear both the code and the message.
    swide::Diagnostic diagnostic{"stale", wxS("stale")};
    ASSERT_TRUE(swide::ValidateVSCodeInstallation(Root("stable").string(), stable, diagnostic))
        << diagnostic.message.utf8_string();
    EXPECT_TRUE(diagnostic.code.empty() && diagnostic.message.empty());
    // The record holds paths with links resolved, so the expected ones are built from the
    // canonical root and not from the path that was passed in.
    const fs::path root = fs::canonical(Root("stable"));
    EXPECT_EQ(stable.root, root.string());
    EXPECT_EQ(stable.executable, (root / "code").string());
    EXPECT_EQ(stable.cliScript, (root / "resources/app/out/cli.js").string());
    // The data folder's path is filled in even though nothing exists there yet; the portable flag
    // tells whether it does.
    EXPECT_EQ(stable.portableDataDirectory, (root / "data").string());
    EXPECT_FALSE(stable.insiders);
    EXPECT_FALSE(stable.portable);

    swide::VSCodeInstallation insiders;
    ASSERT_TRUE(swide::ValidateVSCodeInstallation(Root("insiders").string(), insiders, diagnostic));
    EXPECT_TRUE(insiders.insiders);
    EXPECT_EQ(insiders.executable, (fs::canonical(Root("insiders")) / "code-insiders").string());

    // Any entry named data makes it portable, a plain file too.
    WriteFile(Root("stable") / "data", "");
    // The same record is validated a second time, so its flag must be set afresh from the disk.
    ASSERT_TRUE(swide::ValidateVSCodeInstallation(Root("stable").string(), stable, diagnostic));
    EXPECT_TRUE(stable.portable);
}

TEST_F(Discovery, RefusalsNameTheirCause)
{
    const wxString layout =
        wxS("The VS Code command wrapper has a missing, unsupported or ambiguous layout. Use Install from VSIX manually.");
    const wxString unsupported = wxS("This installation is not Visual Studio Code Stable or Insiders.");
    // Each case builds its tree in a folder named after it, so the damage done for one does not
    // reach the next. The function gets the root and leaves it with the fault in place.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* code;
        wxString message;
    };
    // Several layout faults share one message, and so do a wrong and a missing application name.
    // Broken JSON is reported as ide.layout with a message of its own, while the other faults in
    // the metadata give ide.product.
    const Case cases[] = {
        {"both-wrappers",
         [](const fs::path& root) {
             auto options = ide_fixture::StableOptions();
             options.insidersWrapper = true;
             MakeInstallation(root, options);
         },
         "ide.layout", layout},
        {"no-wrapper",
         [](const fs::path& root) {
             auto options = ide_fixture::StableOptions();
             options.stableWrapper = false;
             MakeInstallation(root, options);
             // Removing a file that is not there is no error for fs::remove, so the wrapper is
             // gone whichever files the builder made.
             fs::remove(root / "bin/code");
         },
         "ide.layout", layout},
        {"script-links-out",
         [](const fs::path& root) {
             MakeInstallation(root, ide_fixture::StableOptions());
             const fs::path outside = root.parent_path() / "outside-cli.js";
             // The script is moved next to the root and a link takes its place. The expected path
             // still leads to a file, but to one outside the installation.
             fs::rename(root / "resources/app/out/cli.js", outside);
             fs::create_symlink(outside, root / "resources/app/out/cli.js");
         },
         "ide.layout", layout},
        {"product-missing",
         [](const fs::path& root) {
             MakeInstallation(root, ide_fixture::StableOptions());
             fs::remove(root / "resources/app/product.json");
         },
         "ide.product", wxS("VS Code product metadata is missing or outside the selected installation.")},
        {"product-too-large",
         [](const fs::path& root) {
             MakeInstallation(root, ide_fixture::StableOptions());
             std::string text = "{\"applicationName\":\"code\"}";
             // Blanks after the value keep the JSON valid, so the size is the one reason to
             // refuse: the text ends up one byte over the limit.
             text += std::string(swide::kProductMetadataLimit + 1 - text.size(), ' ');
             WriteFile(root / "resources/app/product.json", text);
         },
         "ide.product", wxS("VS Code product metadata cannot be read safely.")},
        {"application-name-case",
         [](const fs::path& root) {
             auto options = ide_fixture::StableOptions();
             options.applicationName = "Code";
             MakeInstallation(root, options);
         },
         "ide.product", unsupported},
        {"application-name-missing",
         [](const fs::path& root) {
             MakeInstallation(root, ide_fixture::StableOptions());
             WriteFile(root / "resources/app/product.json", "{\"nameShort\":\"Code\"}");
         },
         "ide.product", unsupported},
        {"product-syntax",
         [](const fs::path& root) {
             MakeInstallation(root, ide_fixture::StableOptions());
             // A parser that allows comments would skip to the line end, find the closing brace
             // and accept the name. The refusal shows that comments are not allowed.
             WriteFile(root / "resources/app/product.json", "{\"applicationName\":\"code\" // comment\n}");
         },
         "ide.layout", wxS("The selected VS Code installation could not be inspected safely.")},
        {"insiders-with-code",
         [](const fs::path& root) {
             auto options = ide_fixture::StableOptions();
             // The tree keeps the stable wrapper and executable, while the metadata names the
             // other channel. Both names are known by themselves; the mismatch between them is the
             // fault.
             options.applicationName = "code-insiders";
             MakeInstallation(root, options);
         },
         "ide.product", wxS("The VS Code executable and CLI channel do not match.")},
        {"not-native",
         [](const fs::path& root) {
             auto options = ide_fixture::StableOptions();
             options.nativeExecutable = false;
             MakeInstallation(root, options);
         },
         "ide.executable", wxS("The selected VS Code executable is not a recognized native application.")},
    };
    for (const Case& c : cases) {
        const fs::path root = Root(c.name);
        c.make(root);
        const swide::Diagnostic diagnostic = Refusal(root);
        EXPECT_EQ(diagnostic.code, c.code) << c.name;
        EXPECT_EQ(diagnostic.message, c.message) << c.name;
    }
    // The largest product metadata allowed is read.
    MakeInstallation(Root("product-at-limit"), ide_fixture::StableOptions());
    std::string text = "{\"applicationName\":\"code\"}";
    // Filled up to exactly the limit, the counterpart of the case above that is one byte longer.
    text += std::string(swide::kProductMetadataLimit - text.size(), ' ');
    WriteFile(Root("product-at-limit") / "resources/app/product.json", text);
    swide::VSCodeInstallation installation;
    swide::Diagnostic diagnostic;
    EXPECT_TRUE(swide::ValidateVSCodeInstallation(Root("product-at-limit").string(), installation, diagnostic))
        << diagnostic.message.utf8_string();
}

TEST_F(Discovery, RootsThatAreNoFolders)
{
    WriteFile(Root("a-file"), "x");
    // A relative path, one starting with //, a plain file and a missing folder get the same
    // answer, so the caller need not tell them apart.
    for (const std::string& folder : {std::string("relative/path"), std::string("//server/share"),
                                     Root("a-file").string(), Root("missing").string()}) {
        const swide::Diagnostic diagnostic = Refusal(folder);
        EXPECT_EQ(diagnostic.code, "ide.root") << folder;
        EXPECT_EQ(diagnostic.message, wxS("Choose the installed Visual Studio Code folder (the .app bundle on macOS)."));
    }
}

TEST_F(Discovery, CandidatesAreTheFixedPlacesThenThoseOnPath)
{
    MakeInstallation(Root("stable"), ide_fixture::StableOptions());
    MakeInstallation(Root("insiders"), ide_fixture::InsidersOptions());
    fs::create_directories(Root("path"));
    // The entries in the PATH folder are links to the wrappers, as a system-wide install leaves
    // them. The finder has to follow the link and go up from bin to reach the installation root.
    fs::create_symlink(Root("stable") / "bin/code", Root("path") / "code");
    fs::create_symlink(Root("insiders") / "bin/code-insiders", Root("path") / "code-insiders");
    // The relative entry and the folder that does not exist add no candidates and do not stop the
    // search; the third entry supplies both hits.
    const std::vector<std::string> candidates = swide::FindVSCodeInstallationCandidates(
        "relative:" + (m_scratch.path() / "empty").string() + ":" + Root("path").string());
    // The order is part of the result: four fixed places first, then the finds in PATH. The fixed
    // ones are listed without the test having created them, so being a candidate does not mean
    // that VS Code is there.
    const std::vector<std::string> expected = {
        "/usr/share/code",
        "/usr/share/code-insiders",
        "/snap/code/current/usr/share/code",
        "/snap/code-insiders/current/usr/share/code-insiders",
        fs::canonical(Root("stable")).string(),
        fs::canonical(Root("insiders")).string(),
    };
    EXPECT_EQ(candidates, expected);
    // An empty PATH adds nothing, which leaves the four fixed places.
    EXPECT_EQ(swide::FindVSCodeInstallationCandidates("").size(), 4u);
}

class PackageCheck : public ::testing::Test {
protected:
    ScratchFolder m_scratch{"ide-package"};

    // Writes the metadata and package into the same scratch folder on each call, so a case
    // replaces the files of the one before. The default bytes suit callers that change just the
    // metadata.
    swide::Diagnostic Refusal(const std::string& metadata, const std::string& bytes = ide_fixture::PackageBytes())
    {
        ide_fixture::MakePackage(m_scratch.path(), metadata, bytes);
        swide::VSCodeExtensionPackage package;
        package.version = "kept";
        swide::Diagnostic diagnostic;
        EXPECT_FALSE(swide::LoadVSCodeExtensionPackage(m_scratch.path().string(), package, diagnostic)) << metadata;
        EXPECT_EQ(package.version, "kept");
        return diagnostic;
    }
};

TEST_F(PackageCheck, AcceptsTheBundledPackage)
{
    ide_fixture::MakePackage(m_scratch.path());
    swide::VSCodeExtensionPackage package;
    swide::Diagnostic diagnostic;
    ASSERT_TRUE(swide::LoadVSCodeExtensionPackage(m_scratch.path().string(), package, diagnostic))
        << diagnostic.message.utf8_string();
    // The folder and the package path come back canonical, like the roots of installations.
    EXPECT_EQ(package.folder, fs::canonical(m_scratch.path()).string());
    EXPECT_EQ(package.packagePath, (fs::canonical(m_scratch.path()) / "shapewright-vscode.vsix").string());
    EXPECT_EQ(package.version, "1.4.0");
    EXPECT_EQ(package.vscodeEngine, "^1.90.0");
    EXPECT_EQ(package.packageSize, ide_fixture::PackageBytes().size());
}

TEST_F(PackageCheck, RefusalsNameTheirCause)
{
    const std::string bytes = ide_fixture::PackageBytes();
    const std::string good = ide_fixture::PackageMetadata(bytes);
    // Changes the first occurrence of a piece in the good metadata. The piece must be there:
    // otherwise find gives npos and replace throws std::out_of_range.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const wxString foreign = wxS("The bundled VS Code package metadata is invalid or belongs to another extension.");
    const wxString invalid = wxS("The bundled VS Code package metadata is invalid. No installation was started.");
    const wxString integrity =
        wxS("The bundled VS Code package failed its version, size or SHA-256 check. No installation was started.");
    std::string digest = sw::Sha256Hex(bytes);
    std::string upper = digest;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Metadata that does not parse as expected gives "invalid", including a schema version of the
    // wrong type. A wrong or absent version number, an id in other case and a size that is
    // negative or a fraction give the "belongs to another extension" text. Values of the right
    // form that fail a later check give the integrity text. The last two rows differ in kind: an
    // added byte changes size and digest, while a swapped last byte keeps the size, so the digest
    // alone can catch it.
    const struct {
        std::string metadata;
        std::string package;
        wxString message;
    } cases[] = {
        {good + std::string(swide::kPackageMetadataLimit + 1 - good.size(), ' '), bytes,
         wxS("The bundled VS Code package metadata could not be read safely.")},
        {"[1]", bytes, invalid},
        {"{\"schemaVersion\":1 /* c */}", bytes, invalid},
        {with("\"schemaVersion\":1", "\"schemaVersion\":\"1\""), bytes, invalid},
        {with("\"schemaVersion\":1", "\"schemaVersion\":2"), bytes, foreign},
        {with("\"schemaVersion\":1,", ""), bytes, foreign},
        {with("quorvel.shapewright-integration", "Quorvel.shapewright-integration"), bytes, foreign},
        {with("\"packageSize\":", "\"packageSize\":-"), bytes, foreign},
        {with("\"packageSize\":" + std::to_string(bytes.size()), "\"packageSize\":1.5"), bytes, foreign},
        {with("\"packageSize\":" + std::to_string(bytes.size()), "\"packageSize\":0"), bytes, integrity},
        {with("\"packageSize\":" + std::to_string(bytes.size()), "\"packageSize\":33554433"), bytes, integrity},
        {with("1.4.0", "1.4"), bytes, integrity},
        {with("1.4.0", "v1.4.0"), bytes, integrity},
        {with("1.4.0", "1.4.0-"), bytes, integrity},
        {with(digest, upper), bytes, integrity},
        {good, bytes + "!", integrity},
        {good, bytes.substr(0, bytes.size() - 1) + "?", integrity},
    };
    for (const auto& c : cases) {
        const swide::Diagnostic diagnostic = Refusal(c.metadata, c.package);
        EXPECT_EQ(diagnostic.message, c.message) << c.metadata.substr(0, 120);
    }
    // Extra members, a pre-release part, the metadata at its limit: accepted.
    std::string extended = with("1.4.0", "1.4.0-beta.2") ;
    // Position 1 lies just behind the opening brace, so the new member comes first and its comma
    // joins it to the rest. It goes in before the padding, because the padding is worked out from
    // the final length.
    extended.insert(1, "\"publisher\":\"Quorvel\",");
    // Brings the metadata to exactly its limit, one byte less than the first refused case above.
    extended += std::string(swide::kPackageMetadataLimit - extended.size(), ' ');
    ide_fixture::MakePackage(m_scratch.path(), extended, bytes);
    swide::VSCodeExtensionPackage package;
    swide::Diagnostic diagnostic;
    EXPECT_TRUE(swide::LoadVSCodeExtensionPackage(m_scratch.path().string(), package, diagnostic))
        << diagnostic.message.utf8_string();
    EXPECT_EQ(package.version, "1.4.0-beta.2");
}

TEST_F(PackageCheck, MissingFilesAndLinksOut)
{
    ScratchFolder other("ide-package-other");
    ide_fixture::MakePackage(other.path());
    // The metadata link leads to a good file in another folder, and the package beside it is a
    // real copy. The link out of the folder is therefore the only fault.
    fs::create_symlink(other.path() / "shapewright-vscode.json", m_scratch.path() / "shapewright-vscode.json");
    fs::copy_file(other.path() / "shapewright-vscode.vsix", m_scratch.path() / "shapewright-vscode.vsix");
    // A link that leaves the folder and a folder that does not exist are both reported as a
    // missing package.
    for (const fs::path& folder : {m_scratch.path(), m_scratch.path() / "missing"}) {
        swide::VSCodeExtensionPackage package;
        swide::Diagnostic diagnostic;
        EXPECT_FALSE(swide::LoadVSCodeExtensionPackage(folder.string(), package, diagnostic));
        EXPECT_EQ(diagnostic.code, "ide.package_missing") << folder;
    }
}

}  // namespace
