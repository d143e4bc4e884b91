// Helpers of the main window that the command handlers around it share: a
// registration released once, transaction names, fill-rule changes, dialog
// colours, clipboard file lists, the crash-recovery copy writer and the
// update-information reply.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// At most one registration: the release action runs once, on Release or
// when the holder goes.
class ScopedRegistration {
public:
    ScopedRegistration() = default;
    ScopedRegistration(const ScopedRegistration&) = delete;
    ScopedRegistration& operator=(const ScopedRegistration&) = delete;
    ~ScopedRegistration() { Release(); }
    // True when already active (nothing is acquired twice) or when both
    // actions exist and `acquire` succeeds.
    bool Acquire(std::function<bool()> acquire, std::function<void()> release);
    void Release();
    bool IsActive() const { return m_active; }

private:
    std::function<void()> m_release;
    bool m_active = false;
};

// "ui.<name>.<n>" with a process-wide counter: the first "fillRule" is
// "ui.fillRule.1".
std::string MakeUiTransactionId(const std::string& name);

// The attribute changes that give an element the fill rule: ("style", the
// style without fill-rule declarations) when that differs, then ("fill-rule",
// "evenodd" or "nonzero").
std::vector<std::pair<std::string, std::string>> FillRuleStyleChanges(const std::string& style,
                                                                      const std::string& rule);
std::vector<std::pair<std::string, std::string>> FillRuleAttributeChanges(wxlunasvg::SVGElement* element,
                                                                          const std::string& rule);

struct DialogColours {
    wxColour window;
    wxColour text;
    wxColour button;
};
DialogColours ThemeDialogColours(bool dark);

// The clipboard's file list in its order; empty when it holds none.
std::vector<wxString> ReadClipboardFilePaths();
// Puts the files (and, for a single file, the optional text beside them) on
// the clipboard so they outlive the program; false for no files.
bool WriteClipboardFilePaths(const std::vector<wxString>& paths, const wxString& text = wxString());

// Writes the crash-recovery copy only when it would change: a missing file
// is created; an existing one is replaced atomically, guarded against a
// concurrent change, unless it already holds the bytes.
bool WriteRecoveryCopy(const std::filesystem::path& destination, const std::string& bytes, std::string& message);

struct UpdateInformation {
    wxString newestVersion;
    int newestMajor = 0;
    int newestMinor = 0;
    wxString text;
    wxString field4;
    wxString field5;
    wxString field6;
    int field6Major = 0;
    int field6Minor = 0;
};
// "/sw-update-info.php?version=2.30"
std::string UpdateInformationRequestPath();
// Reads "800|<major.minor>|text[|version|text|version]"; false for any other
// reply.
bool ParseUpdateInformation(const std::string& reply, UpdateInformation& info);
// Asks the update host through `get` (host, path) -> body, empty on failure.
bool QueryUpdateInformation(UpdateInformation& info,
                            const std::function<std::string(const std::string&, const std::string&)>& get);

}  // namespace sw
