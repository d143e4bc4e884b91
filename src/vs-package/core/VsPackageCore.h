// What the Visual Studio package decides, apart from the shell that hosts
// it: which file a command acts on, whether it is saved, where the editor
// is, what command line starts it and which message the user sees. The
// package's shell fills the three interfaces from Visual Studio's services,
// the registry and process creation; tests fill them with fakes.
//
// The path rules are those of the package's only host, Visual Studio on
// Windows: a local-drive path ("C:\..." or "C:/..."), no network or
// long-path forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace swvs {

// The commands of the package's command set.
constexpr std::uint32_t kCmdEditTabSvg = 0x0100;      // the document tab's menu: the active document
constexpr std::uint32_t kCmdEditProjectSvg = 0x0101;  // Solution Explorer's item menu: the selected item

// Item ids of a hierarchy that name no single item.
constexpr std::uint32_t kItemIdSelection = 0xFFFFFFFD;
constexpr std::uint32_t kItemIdRoot = 0xFFFFFFFE;
constexpr std::uint32_t kItemIdNil = 0xFFFFFFFF;

// Command state bits as Visual Studio reads them.
constexpr std::uint32_t kCommandSupported = 0x1;
constexpr std::uint32_t kCommandEnabled = 0x2;
constexpr std::uint32_t kCommandInvisible = 0x20;

extern const wchar_t* const kMessageCaption;           // "Quorvel Shapewright"
extern const wchar_t* const kSelectSavedSvgMessage;    // no usable target
extern const wchar_t* const kSaveFirstMessage;         // unsaved in Visual Studio
extern const wchar_t* const kInstallEditorMessage;     // no editor found
extern const wchar_t* const kStartFailedMessage;       // the process could not be made
extern const wchar_t* const kSatelliteFailureMessage;  // the UI library would not load

// The current selection of Solution Explorer as the monitor-selection
// service gives it.
struct SolutionSelection {
    bool succeeded = false;
    bool hasHierarchy = false;
    bool multipleItems = false;  // a multi-selection object came back
    std::uint32_t itemId = kItemIdNil;
};

// The running document table's answer for one path.
struct RunningDocument {
    enum class Lookup { NotOpen, Failed, Found };
    Lookup lookup = Lookup::Failed;
    std::uint32_t cookie = 0;
    bool hasDocumentData = false;
    // The document data answers for its dirty flag: set when the data exists
    // and offers the flag; the call's success and its answer.
    bool offersDirtyFlag = false;
    bool dirtyCallSucceeded = false;
    bool dirty = true;
};

// Visual Studio as the package sees it through its site.
class IdeHost {
public:
    virtual ~IdeHost() = default;
    virtual bool HasMonitorSelection() = 0;
    virtual SolutionSelection CurrentSelection() = 0;
    // The document moniker of an item of the selected hierarchy; nothing
    // when the hierarchy is no project, the call fails or gives no text.
    virtual std::optional<std::wstring> ItemMoniker(std::uint32_t itemId) = 0;
    // The moniker of the active document's frame; nothing when any step
    // fails or gives no text.
    virtual std::optional<std::wstring> ActiveDocumentMoniker() = 0;
    virtual bool HasRunningDocumentTable() = 0;
    virtual RunningDocument FindDocument(const std::wstring& path) = 0;
    // An OK box with the warning symbol; false when the shell's UI service
    // cannot be had (then nothing is shown).
    virtual bool ShowMessageBox(const std::wstring& caption, const std::wstring& text) = 0;
    // Loads the package's UI satellite library through the shell.
    virtual bool LoadSatellite() = 0;
};

enum class RegistryRoot { CurrentUser, LocalMachine };
enum class RegistryView { Native64, Wow32 };

// The registry, the environment and the file system, for finding the editor.
class EditorLocator {
public:
    virtual ~EditorLocator() = default;
    // The default value of the editor's App Paths key, environment
    // references expanded; nothing when the key or value cannot be read.
    virtual std::optional<std::wstring> AppPath(RegistryRoot root, RegistryView view) = 0;
    // An environment variable; nothing when missing, empty or too long.
    virtual std::optional<std::wstring> Environment(const std::wstring& name) = 0;
    // True when the path names an existing file that is not a directory.
    virtual bool IsFile(const std::wstring& path) = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts `application` with `commandLine`, detached; true when the
    // process was made.
    virtual bool Start(const std::wstring& application, const std::wstring& commandLine) = 0;
};

// The file a command acts on, or empty.
std::wstring GetTargetSvgPath(IdeHost* host, bool fromSolutionExplorer);
// A local-drive path ending in ".svg" in any letter case.
bool IsValidSvgPath(const std::wstring& path);
// The local-drive form alone (rules 1 to 6), whatever the extension.
bool HasLocalDriveForm(const std::wstring& path);
// True when Visual Studio holds no unsaved changes for the file.
bool IsDocumentSaved(IdeHost* host, const std::wstring& path);
// The installed editor's path, or empty.
std::wstring FindEditorExecutable(EditorLocator& locator);
// The editor's command line for one file: both paths quoted, as they are.
std::wstring MakeEditorCommandLine(const std::wstring& editor, const std::wstring& file);
void ShowPackageMessage(IdeHost* host, const std::wstring& text);

// The state of a command: supported, and enabled or hidden.
std::uint32_t OnQueryStatus(IdeHost* host, std::uint32_t commandId);
// Runs a command; problems reach the user as messages only.
void OnExec(IdeHost* host, EditorLocator& locator, ProcessLauncher& launcher, std::uint32_t commandId);
// The package's site was set: false, with the error text, when the UI
// satellite cannot be loaded.
bool OnSetSite(IdeHost* host, std::wstring& errorText);

}  // namespace swvs
