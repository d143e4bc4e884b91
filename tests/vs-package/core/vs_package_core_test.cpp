#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vs-package/core/VsPackageCore.h"

using namespace swvs;

namespace {

// The defaults describe an IDE that has every service, one selected item, no monikers and a
// document that is not open, so a test sets only what it departs from. The overrides ignore their
// arguments: ItemMoniker gives the same answer for any item id and FindDocument for any path.
struct FakeHost : IdeHost {
    bool monitor = true;
    SolutionSelection selection{true, true, false, 7};
    std::optional<std::wstring> itemMoniker;
    std::optional<std::wstring> activeMoniker;
    bool table = true;
    RunningDocument document{RunningDocument::Lookup::NotOpen};
    bool shell = true;
    bool satellite = true;
    std::vector<std::pair<std::wstring, std::wstring>> shown;

    bool HasMonitorSelection() override { return monitor; }
    SolutionSelection CurrentSelection() override { return selection; }
    std::optional<std::wstring> ItemMoniker(std::uint32_t) override { return itemMoniker; }
    std::optional<std::wstring> ActiveDocumentMoniker() override { return activeMoniker; }
    bool HasRunningDocumentTable() override { return table; }
    RunningDocument FindDocument(const std::wstring&) override { return document; }
    bool ShowMessageBox(const std::wstring& caption, const std::wstring& text) override
    {
        // Only a box that could be shown is recorded, so `shown` holds what a user would have
        // seen, not what was attempted.
        if (shell)
            shown.emplace_back(caption, text);
        return shell;
    }
    bool LoadSatellite() override { return satellite; }
};

// Left empty, this is a machine with no registry entries, no environment variables and no files.
struct FakeLocator : EditorLocator {
    std::map<std::pair<RegistryRoot, RegistryView>, std::wstring> appPaths;
    std::map<std::wstring, std::wstring> environment;
    std::set<std::wstring> files;
    std::vector<std::wstring> looked;  // every registry candidate asked, in order

    std::optional<std::wstring> AppPath(RegistryRoot root, RegistryView view) override
    {
        // Recorded before the lookup, so candidates without an entry are listed too and the search
        // order can be checked even when nothing is found.
        looked.push_back(std::wstring(root == RegistryRoot::CurrentUser ? L"HKCU" : L"HKLM") +
                         (view == RegistryView::Native64 ? L"64" : L"32"));
        const auto found = appPaths.find({root, view});
        // The explicit optional gives both branches a common type; nullopt and a plain wstring
        // have none.
        return found == appPaths.end() ? std::nullopt : std::optional<std::wstring>(found->second);
    }
    std::optional<std::wstring> Environment(const std::wstring& name) override
    {
        const auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional<std::wstring>(found->second);
    }
    // An exact, case-sensitive match, unlike a Windows file system: a test must spell a path just
    // as the core will ask for it.
    bool IsFile(const std::wstring& path) override { return files.count(path) != 0; }
};

// A start is recorded even when `works` is false, so `started` counts attempts rather than
// successes.
struct FakeLauncher : ProcessLauncher {
    bool works = true;
    std::vector<std::pair<std::wstring, std::wstring>> started;
    bool Start(const std::wstring& application, const std::wstring& commandLine) override
    {
        started.emplace_back(application, commandLine);
        return works;
    }
};

// Binary mode keeps CR LF pairs as they are, which the line-end check on the pkgdef depends on. A
// file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(VsPackage, SvgPathsHaveTheLocalDriveForm)
{
    // The accepted rows show that either slash will do, that drive letter and extension may be in
    // either case, and that spaces are allowed. Most rejected rows break a single rule, such as a
    // second colon or a digit in place of the drive letter.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"C:/x/icon.SVG", true},
        {L"c:\\Users\\a b\\icon.svg", true},
        {L"C:\\a.svg", true},
        {L"\\\\srv\\s\\a.svg", false},  // a network share
        {L"\\\\?\\C:\\a.svg", false},   // the long-path prefix
        {L"C:x.svg", false},            // relative to the drive's current folder
        {L"C:\\icon.svg.bak", false},
        {L"C:\\iconsvg", false},
        {L"C:\\a:b.svg", false},
        {L"C:\\a?.svg", false},
        {L"C:\\\"a\".svg", false},
        {L"1:\\a.svg", false},
        {L"C:\\", false},
        {L"", false},
    };
    for (const auto& [path, valid] : cases)
        EXPECT_EQ(IsValidSvgPath(path), valid) << std::string(path, path + std::wcslen(path));
    // The length is given because a constructor taking only the pointer would stop at the NUL and
    // test "C:\a" instead. The ten characters are C, colon, backslash, a, NUL, b, dot, s, v, g.
    EXPECT_FALSE(IsValidSvgPath(std::wstring(L"C:\\a\0b.svg", 10))) << "a NUL inside";
}

TEST(VsPackage, TargetsComeFromOneSelectedItemOrTheActiveDocument)
{
    FakeHost host;
    host.itemMoniker = L"C:\\p\\item.svg";
    host.activeMoniker = L"C:\\p\\active.svg";
    // The flag picks the source: true asks for the selected project item, false for the active
    // document. The two monikers differ so that a mix-up shows.
    EXPECT_EQ(GetTargetSvgPath(&host, true), L"C:\\p\\item.svg");
    EXPECT_EQ(GetTargetSvgPath(&host, false), L"C:\\p\\active.svg");
    // These ids do not name a single file item. The moniker is still set, so the empty result
    // comes from the id alone.
    for (const std::uint32_t item : {kItemIdSelection, kItemIdRoot, kItemIdNil}) {
        host.selection.itemId = item;
        EXPECT_EQ(GetTargetSvgPath(&host, true), L"") << item;
    }
    // The whole selection is assigned, which also puts the item id back to 7. The loop above left
    // it at kItemIdNil, which would give an empty result by itself and hide what the flags do.
    host.selection = {true, true, true, 7};  // two items selected
    EXPECT_EQ(GetTargetSvgPath(&host, true), L"");
    host.selection = {true, false, false, 7};
    EXPECT_EQ(GetTargetSvgPath(&host, true), L"");
    host.selection = {false, true, false, 7};
    EXPECT_EQ(GetTargetSvgPath(&host, true), L"");
    host.monitor = false;
    EXPECT_EQ(GetTargetSvgPath(&host, false), L"");
    EXPECT_EQ(GetTargetSvgPath(nullptr, false), L"");
}

TEST(VsPackage, OnlyAKnownCleanDocumentCountsAsSaved)
{
    using Lookup = RunningDocument::Lookup;
    struct Case {
        RunningDocument document;
        bool saved;
    };
    // A failed lookup counts as unsaved, while a lookup that found cookie 0 counts as saved, like
    // a document that is not open. The rows with cookie 5 count as saved only when each step
    // towards the dirty flag succeeds and the flag reads clean. Members left out of a row keep
    // their defaults.
    const Case cases[] = {
        {{Lookup::NotOpen}, true},
        {{Lookup::Failed}, false},
        {{Lookup::Found, 0, false}, true},
        {{Lookup::Found, 5, true, true, true, false}, true},
        {{Lookup::Found, 5, true, true, true, true}, false},   // dirty
        {{Lookup::Found, 5, true, true, false, false}, false},  // the flag cannot be read
        {{Lookup::Found, 5, true, false}, false},              // no dirty flag offered
        {{Lookup::Found, 5, false}, false},
    };
    FakeHost host;
    for (const Case& test : cases) {
        host.document = test.document;
        EXPECT_EQ(IsDocumentSaved(&host, L"C:\\a.svg"), test.saved)
            << int(test.document.lookup) << " cookie " << test.document.cookie;
    }
    host.table = false;
    EXPECT_FALSE(IsDocumentSaved(&host, L"C:\\a.svg"));
}

TEST(VsPackage, TheEditorIsSoughtInTheRegistryThenTheProgramFolders)
{
    FakeLocator nothing;
    EXPECT_EQ(FindEditorExecutable(nothing), L"");
    // The current user comes before the local machine and, within each, the 64-bit view before the
    // 32-bit one. All four are asked because none has an entry.
    EXPECT_EQ(nothing.looked, (std::vector<std::wstring>{L"HKCU64", L"HKCU32", L"HKLM64", L"HKLM32"}));

    FakeLocator registry;
    // The first entry names a file that does not exist, so the search must go on. The quoted
    // HKLM64 entry then wins over the valid HKLM32 one that comes later. The file set holds the
    // path without quotes, so the quotes have to be gone before the file is looked up.
    registry.appPaths[{RegistryRoot::CurrentUser, RegistryView::Native64}] = L"C:\\missing\\Shapewright.exe";
    registry.appPaths[{RegistryRoot::LocalMachine, RegistryView::Native64}] = L"\"C:\\Program Files\\Q\\Shapewright.exe\"";
    registry.appPaths[{RegistryRoot::LocalMachine, RegistryView::Wow32}] = L"C:\\other\\Shapewright.exe";
    registry.files = {L"C:\\Program Files\\Q\\Shapewright.exe", L"C:\\other\\Shapewright.exe"};
    EXPECT_EQ(FindEditorExecutable(registry), L"C:\\Program Files\\Q\\Shapewright.exe") << "quotes removed";

    FakeLocator notAProgram;
    // The file exists, so it is the .bat extension that rules it out.
    notAProgram.appPaths[{RegistryRoot::CurrentUser, RegistryView::Native64}] = L"C:\\q\\Shapewright.bat";
    notAProgram.files = {L"C:\\q\\Shapewright.bat"};
    EXPECT_EQ(FindEditorExecutable(notAProgram), L"");

    FakeLocator folders;
    folders.environment = {{L"ProgramW6432", L"\\\\srv\\share"},
                           {L"ProgramFiles", L"C:\\Program Files"},
                           {L"LOCALAPPDATA", L"C:\\Users\\u\\AppData\\Local"}};
    folders.files = {L"C:\\Users\\u\\AppData\\Local\\Quorvel\\Shapewright\\Shapewright.exe"};
    EXPECT_EQ(FindEditorExecutable(folders), L"C:\\Users\\u\\AppData\\Local\\Quorvel\\Shapewright\\Shapewright.exe");
    // With a copy in both places the one under ProgramFiles is returned, so that folder ranks
    // above LOCALAPPDATA.
    folders.files.insert(L"C:\\Program Files\\Quorvel\\Shapewright\\Shapewright.exe");
    EXPECT_EQ(FindEditorExecutable(folders), L"C:\\Program Files\\Quorvel\\Shapewright\\Shapewright.exe");
}

TEST(VsPackage, CommandsShowForSvgTargetsAndStartTheEditorOrSayWhyNot)
{
    const std::wstring file = L"C:\\my icons\\a.svg";
    const std::wstring editor = L"C:\\Program Files\\Quorvel\\Shapewright\\Shapewright.exe";
    struct Case {
        const char* name;
        std::optional<std::wstring> target;
        bool fileThere;
        RunningDocument document;
        bool editorThere;
        bool starts;
        const wchar_t* message;  // null: none
    };
    using Lookup = RunningDocument::Lookup;
    // Each row after the first changes one input of the row that starts the editor, which ties
    // each message to one cause.
    const Case cases[] = {
        {"starts", file, true, {Lookup::NotOpen}, true, true, nullptr},
        {"no target", std::nullopt, true, {Lookup::NotOpen}, true, true, kSelectSavedSvgMessage},
        {"not svg", std::wstring(L"C:\\a.png"), true, {Lookup::NotOpen}, true, true, kSelectSavedSvgMessage},
        {"missing file", file, false, {Lookup::NotOpen}, true, true, kSelectSavedSvgMessage},
        {"unsaved", file, true, {Lookup::Found, 3, true, true, true, true}, true, true, kSaveFirstMessage},
        {"no editor", file, true, {Lookup::NotOpen}, false, true, kInstallEditorMessage},
        {"start fails", file, true, {Lookup::NotOpen}, true, false, kStartFailedMessage},
    };
    for (const Case& test : cases) {
        // New fakes for each row keep messages, files and starts from carrying over to the next.
        FakeHost host;
        host.activeMoniker = test.target;
        host.document = test.document;
        FakeLocator locator;
        if (test.fileThere)
            locator.files.insert(file);
        if (test.editorThere) {
            locator.environment[L"ProgramFiles"] = L"C:\\Program Files";
            locator.files.insert(editor);
        }
        FakeLauncher launcher;
        launcher.works = test.starts;
        // The tab command takes its target from the active document, which is why the rows fill
        // activeMoniker and leave itemMoniker unset.
        OnExec(&host, locator, launcher, kCmdEditTabSvg);
        if (test.message == nullptr) {
            EXPECT_TRUE(host.shown.empty()) << test.name;
            // An ASSERT, because the next lines index the first element.
            ASSERT_EQ(launcher.started.size(), 1u) << test.name;
            EXPECT_EQ(launcher.started[0].first, editor);
            // Both paths contain spaces and would be split into several arguments without the
            // quotes. The command line repeats the program as its first argument, although it is
            // also passed separately.
            EXPECT_EQ(launcher.started[0].second, L"\"" + editor + L"\" \"" + file + L"\"") << "both quoted";
        } else {
            ASSERT_EQ(host.shown.size(), 1u) << test.name;
            EXPECT_EQ(host.shown[0].first, kMessageCaption) << test.name;
            EXPECT_EQ(host.shown[0].second, test.message) << test.name;
        }
    }

    FakeHost host;
    host.activeMoniker = L"C:\\a.svg";
    host.itemMoniker = L"C:\\b.txt";
    // The two commands judge different targets on the same host: the active .svg enables one,
    // while the selected .txt hides the other. No locator is passed, so the status cannot depend
    // on the editor being installed.
    EXPECT_EQ(OnQueryStatus(&host, kCmdEditTabSvg), kCommandSupported | kCommandEnabled);
    EXPECT_EQ(OnQueryStatus(&host, kCmdEditProjectSvg), kCommandSupported | kCommandInvisible);
    host.shell = false;
    FakeLocator locator;
    FakeLauncher launcher;
    OnExec(&host, locator, launcher, kCmdEditTabSvg);  // no UI service: nothing shown, nothing started
    EXPECT_TRUE(host.shown.empty());
    EXPECT_TRUE(launcher.started.empty());
}

TEST(VsPackage, AMissingSatelliteStopsTheSiteWithItsText)
{
    FakeHost host;
    std::wstring error;
    EXPECT_TRUE(OnSetSite(&host, error));
    EXPECT_TRUE(error.empty());
    host.satellite = false;
    EXPECT_FALSE(OnSetSite(&host, error));
    // Compared character for character, including the two spaces between the sentences.
    EXPECT_EQ(error, L"The product is not installed properly.  Please reinstall.");
}

TEST(VsPackage, PackageTextsSayWhatTheRegistrationAndCommandTableNeed)
{
    const std::string folder = std::string(SW_SOURCE_DIR) + "/src/vs-package/package/";
    const std::string pkgdef = ReadText(folder + "ShapewrightExtension.pkgdef");
    const std::string key = "[$RootKey$\\Packages\\{99daff2e-dfe4-437f-b1aa-9e2fd5237cd6}]";
    // The whole file must match, in this order and with these blank lines, so a new version number
    // or key has to be changed here as well. Within quoted values the file itself doubles the
    // backslash, hence four in the literal; section names have single ones.
    const std::vector<std::string> expected = {
        key,
        "@=\"ShapewrightExtension Package\"",
        "\"InprocServer32\"=\"$PackageFolder$\\\\ShapewrightExtension.dll\"",
        "\"CompanyName\"=\"Quorvel\"",
        "\"ProductName\"=\"Shapewright Editor\"",
        "\"ProductVersion\"=\"2.30.1\"",
        "",
        "[$RootKey$\\Packages\\{99daff2e-dfe4-437f-b1aa-9e2fd5237cd6}\\SatelliteDll]",
        "\"DllName\"=\"ShapewrightExtensionUI.dll\"",
        "\"Path\"=\"$PackageFolder$\"",
        "",
        "[$RootKey$\\Menus]",
        "\"{99daff2e-dfe4-437f-b1aa-9e2fd5237cd6}\"=\", 1000, 6\"",
    };
    std::vector<std::string> lines;
    std::istringstream in(pkgdef);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the LF, so a blank line ending in CR LF arrives as a lone CR. A
        // line that is really empty therefore had a bare LF, and it must be caught before back()
        // is called on it.
        ASSERT_FALSE(line.empty()) << "lines end in CR LF";
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        lines.push_back(line);
    }
    EXPECT_EQ(lines, expected);
    for (const char* file : {"ShapewrightExtension.vsct", "source.extension.vsixmanifest"}) {
        // With --noout xmllint only parses, so this checks that the files are well-formed, not
        // that they follow a schema. A missing xmllint also gives a non-zero status and fails the
        // test.
        const std::string command = "xmllint --noout '" + folder + file + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << file;
    }
    const std::string table = ReadText(folder + "ShapewrightExtension.vsct");
    // Plain substring searches: each text must occur somewhere in the table with exactly this
    // spelling and case, wherever it stands.
    for (const char* needed : {"{2E709752-9848-4BCD-A49F-DAD648936461}", "value=\"0x0100\"", "value=\"0x0101\"",
                               "IDM_VS_CTXT_EZDOCWINTAB", "IDM_VS_CTXT_ITEMNODE", "Edit in Shapewright",
                               "DynamicVisibility", "DefaultInvisible", "{7AD64509-23BE-4DF8-97AB-4CBE8DF64661}",
                               "{5D58AA78-0673-4405-B26A-F6DF95889A37}"})
        EXPECT_NE(table.find(needed), std::string::npos) << needed;
}
