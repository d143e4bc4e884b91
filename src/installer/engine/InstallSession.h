// One installation run, in the steps both the quiet run and the wizard take:
// make and hold the folder, copy the payload (on a worker in the wizard),
// then either keep it (desktop entries, record) or take it back.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/engine/HomeFolders.h"
#include "installer/engine/InstallCopy.h"
#include "installer/engine/InstallFolderGuard.h"
#include "installer/engine/InstallJournal.h"
#include "installer/engine/InstallManifest.h"
#include "installer/engine/InstallRegistration.h"
#include "installer/engine/InstallerText.h"
#include "platform/FileLock.h"

namespace swinstall {

// Exit codes of Install.
inline constexpr int kExitInstalled = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadUse = 2;

inline constexpr const char* kFolderLockHeadline =
    SW_INSTALLER_TEXT("Setup cannot protect the installation folder. Close other Shapewright installers, updaters or "
                      "uninstallers, then click Retry.");

// Bytes the program carries: the two zipped archives and the packed
// uninstaller.
struct EmbeddedPayload {
    const char* main = nullptr;
    std::size_t mainSize = 0;
    const char* data = nullptr;
    std::size_t dataSize = 0;
    const char* uninstaller = nullptr;
    std::size_t uninstallerSize = 0;
};

// The user's folders, all absolute without a final "/".
struct InstallPlaces {
    std::string home, dataHome, configHome, installDir, dataDir, cacheHome;
};

// Fills the places from HOME and the XDG variables; false with a message
// when HOME is not absolute.
bool PlacesFromEnvironment(InstallPlaces& places, std::string& error);

// The desktop folder for the shortcut: XDG_DESKTOP_DIR when absolute, else
// ~/Desktop.
std::string DesktopFolder(const std::string& home);

// An absolute folder without control characters or double quotes, in its
// lexical normal form without a final "/"; false for anything else.
bool NormalizeInstallFolder(const std::string& text, std::string& folder);

// Creates the missing levels of a folder; the made ones are appended. A
// level reached through a link the person made counts as a folder (see
// JudgeLevel).
bool MakeInstallFolder(const std::string& folder, std::vector<std::string>& made, InstallerNote& error);

// "the installation folder ... cannot be used: <details>".
InstallerNote FolderNote(const std::string& folder, const InstallerNote& details);

// The files the installer replaces whole, beside which a killed run may
// have left a temporary file.
std::vector<std::string> InstallerWrittenFiles(const InstallPlaces& places, const std::string& installDir);

struct FinishOptions {
    bool repair = false;
    bool registerThumbnailer = true;
    std::string desktopDir;  // empty: no desktop shortcut
    int languageCode = 177;
    // The person chose it (the wizard's list): written over the editor's.
    bool languageChosen = false;
    std::string thumbnailerProgram;  // tests; empty: the installed one
    int thumbnailerTimeoutMs = 30000;
};

class InstallSession {
public:
    InstallSession(InstallPlaces places, EmbeddedPayload payload);
    ~InstallSession();
    InstallSession(const InstallSession&) = delete;
    InstallSession& operator=(const InstallSession&) = delete;

    // Makes the installation folder, holds it and takes the folder lock.
    // kExitBadUse when the folder cannot be made, kExitFailed when it cannot
    // be held; the messages say why. Nothing stays behind on failure. An
    // uninstallation that was killed is finished first, before anything of
    // the home is looked at. The journal of a run that was killed is taken
    // over: its files and folders become this run's to record.
    int Prepare();

    // The wizard: a folder lock another program holds is told with the
    // headline about its Retry button, and another run in the home is
    // waited for only briefly. A quiet run waits longer and says to run
    // again.
    void SetInteractive(bool interactive);
    // A repair: refused unless the folder holds the recorded installation.
    void SetRepair(bool repair) { m_repair = repair; }
    void SetLockWait(int milliseconds) { m_lockWaitMs = milliseconds; }

    // Asked for each file that cannot be created; without it such files are
    // skipped and listed.
    void SetInteraction(std::function<CopyAnswer(const std::string&, const InstallerNote&)> ask);
    // Told after each file (done, total), on the thread that copies; false
    // interrupts the copy (Aborted).
    void SetProgress(std::function<bool(std::size_t, std::size_t)> progress);

    // Copies both archives. Done, or the code that ended it; on anything
    // but Done the caller calls RollBack.
    ExtractionCode Copy();

    // Takes back everything this run wrote and releases the folder.
    void RollBack();

    // Keeps the copy: the uninstaller, the desktop entries and the record;
    // releases the folder. A step that fails fails the run: it is listed in
    // Messages() and everything of the run is taken back (kExitFailed).
    // Returns kExitFailed too when files were skipped at the person's
    // answer (the rest is kept then). A repair registers the thumbnailer
    // only when the record says the installation did, and records what it
    // registers.
    int Finish(const FinishOptions& options);

    // In English, as the quiet run writes them; the same as notes, which the
    // wizard shows translated.
    const std::vector<std::string>& Messages() const { return m_messages; }
    const std::vector<InstallerNote>& Notes() const { return m_notes; }
    const std::vector<std::string>& Skipped() const;
    // Sample icons left as the user changed them: the packs written leave
    // the shipped ones out.
    const std::vector<std::string>& KeptSampleIcons() const { return m_keptSamples; }
    const InstallPlaces& Places() const { return m_places; }
    // Finish kept the installation (possibly with files the person chose
    // to skip); false after a run that was taken back.
    bool Installed() const { return m_installed; }

private:
    bool OpenJournal(InstallerNote& error);
    bool CheckPlaces();
    bool HoldsRecordedInstallation() const;
    void DropJournal();
    void TakeOverInterruptedRun();
    void RecordMimeappsEdit(InstallManifest& record) const;
    void Tell(const InstallerNote& note);
    void Tell(const std::string& message) { Tell(InstallerNote(message)); }

    InstallPlaces m_places;
    EmbeddedPayload m_payload;
    HomeSpelling m_spelling;
    std::vector<std::string> m_candidates;
    std::vector<bool> m_existed;
    bool m_mimeappsExisted = false;
    // The desktop's list of default programs as this run found it, and as
    // the first of the runs found it (what the uninstaller puts back).
    std::string m_mimeappsAtStart;
    std::string m_mimeappsBefore;
    bool m_hasMimeappsBefore = false;
    // Its mode and link as the first of the runs found them.
    UserFileEdit m_mimeappsBeforeState;
    // Desktop caches that were not there before the first of the runs.
    std::vector<std::string> m_absentCaches;
    // The cache folder, when the home had none before the first of the runs.
    bool m_cacheAbsent = false;
    std::vector<ShippedSample> m_shippedSamples;
    std::vector<std::string> m_keptSamples;
    std::vector<std::string> m_madeFolders;
    InstallFolderGuard m_guard;
    swplatform::HeldFileLock m_lock;
    bool m_locked = false;
    swplatform::HeldFileLock m_homeLock;
    int m_lockWaitMs = 30000;
    bool m_interactive = false;
    bool m_repair = false;
    InstallManifest m_previous;
    // What an interrupted earlier run had begun, and this run's journal.
    InstallJournalRecord m_inherited;
    bool m_hasInherited = false;
    InstallJournal m_journal;
    std::unique_ptr<InstallCopy> m_copy;
    // What Finish did, for a run that fails there.
    std::optional<RegistrationResult::Prior> m_uninstallerPrior;
    RegistrationInput m_registrationInput;
    RegistrationResult m_registration;
    bool m_registered = false;
    bool m_installed = false;
    std::function<CopyAnswer(const std::string&, const InstallerNote&)> m_ask;
    std::function<bool(std::size_t, std::size_t)> m_progress;
    std::vector<std::string> m_messages;
    std::vector<InstallerNote> m_notes;
};

}  // namespace swinstall
