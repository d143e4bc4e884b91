// Checking the update server for a newer version: from the Help menu with
// its answers in message boxes, and automatically after start-up in silence.
// The version file holds "major;minor"; the program's own version is 2.30.
// The signed installer of the update is made for another platform, so an
// update that is found cannot be installed here: Download Update says so.
#pragma once

#include <functional>

#include <wx/string.h>

class wxConfigBase;
class wxFrame;

namespace sw {

// The two numbers of a version file: fields split at ";" (a backslash keeps
// the next character in its field), each read as a decimal integer after
// optional blanks and sign; a missing field or one without a number is 0.
struct UpdateVersion {
    int major = 0;
    int minor = 0;
    int Number() const { return major * 100 + minor; }
};
UpdateVersion ParseUpdateVersionFile(const wxString& text);

inline constexpr const char* kUpdateVersionPath = "/shapewright/updates/application_version.txt";
inline constexpr const char* kLastUpdateCheckKey = "Persistent_Options/LastUpdateCheck";

class UpdateCheckController {
public:
    struct Host {
        wxFrame* window = nullptr;
        // Where LastUpdateCheck is written; none skips it.
        wxConfigBase* store = nullptr;
        // The update server's host name.
        std::function<wxString()> updateHost;
        // A message box (message, caption, style) that tests can answer;
        // returns the button's id.
        std::function<int(const wxString&, const wxString&, long)> message;
        // The unsaved-changes question; false when cancelled.
        std::function<bool()> askToSave;
        // The running program's version as major * 100 + minor.
        int programVersion = 0;
        // Whether found updates are applied without asking; unset, the
        // preferences decide.
        std::function<bool()> autoApply;
    };

    explicit UpdateCheckController(Host host) : m_host(std::move(host)) {}
    void Bind();

    // Check For Updates, or the automatic check when its flag is set.
    void CheckForUpdates();
    // Download Update (posted by the check when the user wants the update).
    void DownloadUpdate();

    // The start-up tasks set this just before they post Check For Updates.
    static void SetAutomaticCheck(bool automatic);
    static bool IsAutomaticCheck();
    bool IsInstallRequested() const { return m_installRequested; }

private:
    Host m_host;
    bool m_installRequested = false;
};

}  // namespace sw
