/*
 * Decides whether a command has one SVG file to act on and, when it runs, turns that file into an
 * editor start or a single message. OnQueryStatus judges the path's form alone, while OnExec
 * resolves the target afresh and then checks the file, its saved state, the editor and the start
 * in that order, stopping at the first failure. Nothing is kept between calls; the host, locator
 * and launcher supply the outside facts.
 */
#include "vs-package/core/VsPackageCore.h"

#include <cwctype>
#include <utility>

namespace swvs {

const wchar_t* const kMessageCaption = L"Quorvel Shapewright";
const wchar_t* const kSelectSavedSvgMessage = L"Select one saved SVG file to edit in Shapewright.";
const wchar_t* const kSaveFirstMessage = L"Save the SVG in Visual Studio before editing it in Shapewright.";
const wchar_t* const kInstallEditorMessage = L"Install Quorvel Shapewright and try again.";
const wchar_t* const kStartFailedMessage = L"Shapewright could not be started.";
const wchar_t* const kSatelliteFailureMessage = L"The product is not installed properly.  Please reinstall.";

namespace {

const wchar_t* const kEditorInProgramFolder = L"\\Quorvel\\Shapewright\\Shapewright.exe";
// Tried in this order. In a 32-bit process on 64-bit Windows ProgramFiles names the x86 folder, so
// ProgramW6432 is needed to reach the 64-bit one.
const wchar_t* const kProgramFolderVariables[] = {L"ProgramW6432", L"ProgramFiles", L"ProgramFiles(x86)",
                                                  L"LOCALAPPDATA"};

bool EndsWithIgnoringCase(const std::wstring& text, const std::wstring& ending)
{
    // Without this the unsigned subtraction below would wrap for a text shorter than the ending.
    if (text.size() < ending.size())
        return false;
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (std::towlower(text[text.size() - ending.size() + i]) != std::towlower(ending[i]))
            return false;
    return true;
}

// The text from the last '.' to the end equals `extension` ignoring case.
bool HasExtension(const std::wstring& path, const std::wstring& extension)
{
    const std::size_t dot = path.rfind(L'.');
    // The length test ties the match to the last dot: in "a.svg" the dot is at 1 and 5 - 1 equals
    // the 4 of ".svg", while "a.svg.bak" is judged by ".bak".
    return dot != std::wstring::npos && path.size() - dot == extension.size() &&
           EndsWithIgnoringCase(path, extension);
}

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool HasLocalDriveForm(const std::wstring& path)
{
    if (path.size() < 4 || !IsAsciiLetter(path[0]) || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/'))
        return false;
    // Starts past the drive's own colon, so a second one, as in "C:\a.svg:x", rejects the path.
    for (std::size_t i = 2; i < path.size(); ++i) {
        const wchar_t c = path[i];
        if (c == L'\0' || c == L':')
            return false;
        // Refusing quotes here lets MakeEditorCommandLine wrap a checked path without escaping.
        if (i >= 3 && (c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'?' || c == L'*'))
            return false;
    }
    return true;
}

bool IsValidSvgPath(const std::wstring& path) { return HasLocalDriveForm(path) && HasExtension(path, L".svg"); }

std::wstring GetTargetSvgPath(IdeHost* host, bool fromSolutionExplorer)
{
    if (host == nullptr || !host->HasMonitorSelection())
        return {};
    if (fromSolutionExplorer) {
        const SolutionSelection selection = host->CurrentSelection();
        // The three reserved ids are the highest values, so one comparison excludes selection,
        // root and nil.
        if (!selection.succeeded || !selection.hasHierarchy || selection.multipleItems ||
            selection.itemId >= kItemIdSelection)
            return {};
        return host->ItemMoniker(selection.itemId).value_or(std::wstring());
    }
    return host->ActiveDocumentMoniker().value_or(std::wstring());
}

bool IsDocumentSaved(IdeHost* host, const std::wstring& path)
{
    if (host == nullptr || !host->HasRunningDocumentTable())
        return false;
    const RunningDocument document = host->FindDocument(path);
    switch (document.lookup) {
    case RunningDocument::Lookup::NotOpen:
        return true;
    case RunningDocument::Lookup::Failed:
        return false;
    case RunningDocument::Lookup::Found:
        break;
    }
    // A found entry with neither cookie nor data counts as not open; one with a cookie but no data
    // falls to the next test and counts as unsaved.
    if (document.cookie == 0 && !document.hasDocumentData)
        return true;
    if (!document.hasDocumentData || !document.offersDirtyFlag)
        return false;
    return document.dirtyCallSucceeded && !document.dirty;
}

std::wstring FindEditorExecutable(EditorLocator& locator)
{
    const std::pair<RegistryRoot, RegistryView> candidates[] = {
        {RegistryRoot::CurrentUser, RegistryView::Native64},
        {RegistryRoot::CurrentUser, RegistryView::Wow32},
        {RegistryRoot::LocalMachine, RegistryView::Native64},
        {RegistryRoot::LocalMachine, RegistryView::Wow32},
    };
    for (const auto& [root, view] : candidates) {
        std::optional<std::wstring> text = locator.AppPath(root, view);
        if (!text)
            continue;
        std::wstring path = *text;
        // A quoted value of 12 characters such as "C:\E\x.exe" becomes the 10 inside; a bare pair
        // of quotes stays as it is and fails the form check below.
        if (path.size() > 2 && path.front() == L'"' && path.back() == L'"')
            path = path.substr(1, path.size() - 2);
        // An entry failing one of these tests does not end the search; the next view or root is
        // tried.
        if (HasLocalDriveForm(path) && HasExtension(path, L".exe") && locator.IsFile(path))
            return path;
    }
    for (const wchar_t* name : kProgramFolderVariables) {
        const std::optional<std::wstring> folder = locator.Environment(name);
        if (!folder || folder->empty())
            continue;
        const std::wstring path = *folder + kEditorInProgramFolder;
        if (HasLocalDriveForm(path) && locator.IsFile(path))
            return path;
    }
    return {};
}

std::wstring MakeEditorCommandLine(const std::wstring& editor, const std::wstring& file)
{
    // The quotes keep a path with spaces one argument.
    return L"\"" + editor + L"\" \"" + file + L"\"";
}

void ShowPackageMessage(IdeHost* host, const std::wstring& text)
{
    if (host != nullptr)
        host->ShowMessageBox(kMessageCaption, text);
}

std::uint32_t OnQueryStatus(IdeHost* host, std::uint32_t commandId)
{
    const std::wstring target = GetTargetSvgPath(host, commandId == kCmdEditProjectSvg);
    // Gives 0x3 for a well-formed SVG path and 0x21 otherwise, a null host included.
    return kCommandSupported | (IsValidSvgPath(target) ? kCommandEnabled : kCommandInvisible);
}

void OnExec(IdeHost* host, EditorLocator& locator, ProcessLauncher& launcher, std::uint32_t commandId)
{
    const std::wstring target = GetTargetSvgPath(host, commandId == kCmdEditProjectSvg);
    if (!IsValidSvgPath(target) || !locator.IsFile(target)) {
        ShowPackageMessage(host, kSelectSavedSvgMessage);
        return;
    }
    if (!IsDocumentSaved(host, target)) {
        ShowPackageMessage(host, kSaveFirstMessage);
        return;
    }
    const std::wstring editor = FindEditorExecutable(locator);
    if (editor.empty()) {
        ShowPackageMessage(host, kInstallEditorMessage);
        return;
    }
    if (!launcher.Start(editor, MakeEditorCommandLine(editor, target)))
        ShowPackageMessage(host, kStartFailedMessage);
}

bool OnSetSite(IdeHost* host, std::wstring& errorText)
{
    if (host != nullptr && host->LoadSatellite()) {
        errorText.clear();
        return true;
    }
    errorText = kSatelliteFailureMessage;
    return false;
}

}  // namespace swvs
