// Checking the update server for a newer version: from the Help menu with
// its answers in message boxes, and automatically after start-up in silence.
// The version file holds "major;minor"; the program's own version is 2.30.
// Download Update fetches the installer (one program holding its payload)
// and its detached signature into the data folder, and starts the installer
// only once the signature proves it was made by the key the editor carries.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "platform/FileSignature.h"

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
// The installer's path on the update server; its signature is at the same
// path with ".sig" after it.
inline constexpr const char* kUpdateInstallerPathKey = "Options/UpdateInstallerPath";
inline constexpr const char* kDefaultUpdateInstallerPath = "/shapewright/updates/update_linux_x64";
// In the data folder: the download, and the copy that is started.
inline constexpr const char* kUpdateDownloadName = "update";
inline constexpr const char* kUpdateStartedName = "update-2";

// The public half of the key that signs the editor's updates, as 64
// hexadecimal digits: the setting, or the key the editor carries (the
// signing half never enters the tree: the release step reads it from
// outside). A setting that is no whole key matches no signature.
inline constexpr const char* kUpdatePublicKeySettingKey = "Options/UpdatePublicKey";
inline constexpr const char* kUpdatePublicKeyHex = "c326bc7da35dfa799cd122686e68d1416894c690f72ce146d13118ad70174679";

// Where an update is handed over: the key its signature must match, and the
// start of the installer (without waiting for it). The application's own
// starts the program detached; tests put one of their own in its place.
class UpdateHandOver {
public:
    virtual ~UpdateHandOver() = default;
    virtual swplatform::SignaturePublicKey TrustedKey() const;
    virtual bool Start(const std::vector<std::string>& argv, std::string& error);
};
UpdateHandOver& CurrentUpdateHandOver();
// Null puts the application's own back; returns the previous one.
std::unique_ptr<UpdateHandOver> InstallUpdateHandOver(std::unique_ptr<UpdateHandOver> handOver);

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
        // The folder the update is downloaded to; unset, the editor's data
        // folder.
        std::function<std::string()> dataFolder;
        // Asked once the installer has started, as the user's Close would;
        // unset, the window is closed.
        std::function<void()> closeWindow;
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
