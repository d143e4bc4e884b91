#include "installer/engine/InstallSession.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

#include "common/files/DesktopFiles.h"
#include "common/text/DesktopEntry.h"
#include "common/text/Sha256.h"
#include "common/text/Utf8Validation.h"
#include "installer/engine/HomeFolders.h"
#include "installer/engine/InstallRegistration.h"
#include "installer/engine/PayloadArchive.h"
#include "installer/engine/QvzbResource.h"
#include "installer/engine/SampleIcons.h"
#include "installer/engine/Uninstallation.h"
#include "platform/FileIo.h"
#include "platform/InstallationPaths.h"
#include "platform/UserFolders.h"

namespace swinstall {

namespace {

namespace fs = std::filesystem;

constexpr char kLockName[] = "shapewright-thumbnailer.update-lock";

std::string SessionEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string AbsoluteOrFallback(const std::string& value, const std::string& fallback) {
    return !value.empty() && value.front() == '/' ? value : fallback;
}

void RemoveEmptyFolders(const std::vector<std::string>& folders) {
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        std::error_code ignored;
        fs::remove(*it, ignored);
    }
}

bool ReadWholeFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::error_code AcquireFolderLock(swplatform::HeldFileLock& lock, const fs::path& path) {
    // Another installer may be just finishing: a short series of attempts.
    const auto first = std::chrono::steady_clock::now();
    while (true) {
        const std::error_code error = lock.Acquire(path, true);
        if (!error || error != std::errc::operation_would_block ||
            std::chrono::steady_clock::now() - first >= std::chrono::milliseconds(1000)) {
            return error;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The folders the installation may create in the home folder, checked
// before the run so that the record names those it did create.
std::vector<std::string> CandidateFolders(const InstallPlaces& places) {
    std::vector<std::string> folders{places.home + "/.local", places.dataHome, places.configHome,
                                     places.home + "/.local/bin"};
    for (const char* sub : {"applications", "desktop-directories", "mime", "mime/packages", "icons",
                            "icons/hicolor", "icons/hicolor/scalable", "icons/hicolor/scalable/apps",
                            "thumbnailers", "Shapewright"}) {
        folders.push_back(places.dataHome + "/" + sub);
    }
    for (const char* sub : {"menus", "menus/applications-merged", "Shapewright"}) {
        folders.push_back(places.configHome + "/" + sub);
    }
    // The desktop folder of the shortcut.
    folders.push_back(DesktopFolder(places.home));
    return folders;
}

}  // namespace

InstallerNote FolderNote(const std::string& folder, const InstallerNote& details) {
    return InstallerNote(SW_INSTALLER_TEXT("the installation folder {folder} cannot be used: {details}"))
        .Value("folder", folder)
        .Part("details", details);
}

std::vector<std::string> InstallerWrittenFiles(const InstallPlaces& places, const std::string& installDir) {
    std::vector<std::string> files{places.dataDir + "/installation.json", places.configHome + "/mimeapps.list",
                                   places.configHome + "/Shapewright/Shapewright.conf"};
    if (!installDir.empty()) files.push_back(installDir + "/UnInstall");
    const std::string data = places.dataHome;
    for (const char* entry : {"/applications/shapewright.desktop", "/applications/quorvel-shapewright-help.desktop",
                              "/applications/quorvel-shapewright-uninstall.desktop",
                              "/desktop-directories/quorvel-software.directory", "/mime/packages/shapewright.xml",
                              "/icons/hicolor/scalable/apps/shapewright.svg"}) {
        files.push_back(data + entry);
    }
    files.push_back(places.configHome + "/menus/applications-merged/quorvel-software.menu");
    files.push_back(DesktopFolder(places.home) + "/quorvel-shapewright.desktop");
    return files;
}

bool PlacesFromEnvironment(InstallPlaces& places, std::string& error) {
    places.home = SessionEnvironment("HOME");
    if (places.home.empty() || places.home.front() != '/') {
        error = "HOME is not an absolute folder.";
        return false;
    }
    places.dataHome = swplatform::UserDataHome();
    places.configHome = AbsoluteOrFallback(SessionEnvironment("XDG_CONFIG_HOME"), places.home + "/.config");
    places.dataDir = places.dataHome + "/Shapewright";
    places.cacheHome = AbsoluteOrFallback(SessionEnvironment("XDG_CACHE_HOME"), places.home + "/.cache");
    return true;
}

std::string DesktopFolder(const std::string& home) {
    return AbsoluteOrFallback(SessionEnvironment("XDG_DESKTOP_DIR"), home + "/Desktop");
}

bool NormalizeInstallFolder(const std::string& text, std::string& folder) {
    if (text.empty() || text.front() != '/') return false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == 0x7f) return false;
    }
    std::string normal = fs::path(text).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    if (normal == "/") return false;
    folder = normal;
    return true;
}

bool MakeInstallFolder(const std::string& folder, std::vector<std::string>& made, InstallerNote& error) {
    return MakeFolderLevels(folder, made, error);
}

InstallSession::InstallSession(InstallPlaces places, EmbeddedPayload payload)
    : m_places(std::move(places)), m_payload(payload), m_spelling(m_places.home) {
    // Every folder with the home as HOME spells it.
    for (std::string* place : {&m_places.dataHome, &m_places.configHome, &m_places.installDir, &m_places.dataDir,
                               &m_places.cacheHome}) {
        *place = m_spelling.Respell(*place);
    }
}

InstallSession::~InstallSession() {
    if (m_locked) RollBack();
}

void InstallSession::SetInteraction(std::function<CopyAnswer(const std::string&, const InstallerNote&)> ask) {
    m_ask = std::move(ask);
}

void InstallSession::SetProgress(std::function<bool(std::size_t, std::size_t)> progress) {
    m_progress = std::move(progress);
}

void InstallSession::Tell(const InstallerNote& note) {
    m_notes.push_back(note);
    m_messages.push_back(EnglishNote(note));
}

const std::vector<std::string>& InstallSession::Skipped() const {
    static const std::vector<std::string> none;
    return m_copy ? m_copy->Failures() : none;
}

int InstallSession::Prepare() {
    // Everything a run shares with another (the data folder, the record,
    // the journals, the desktop entries) is this run's alone from here on.
    InstallerNote notLocked;
    if (!LockHome(m_homeLock, m_places.home, m_lockWaitMs, notLocked)) {
        Tell(notLocked);
        return kExitFailed;
    }
    // Names this run cannot use, before anything is written.
    if (!CheckPlaces()) {
        m_homeLock.Release(false);
        return kExitBadUse;
    }
    // What a killed uninstaller had begun goes first: its folders are no
    // longer the home's own when this run looks at them.
    UninstallOutcome finished;
    if (FinishInterruptedUninstall({m_places.home, m_places.dataHome, m_places.configHome, m_places.cacheHome},
                                   finished)) {
        Tell(InstallerNote(SW_INSTALLER_TEXT("an uninstallation that was interrupted was finished first.")));
        for (const InstallerNote& failure : finished.failures) {
            Tell(InstallerNote("  {failure}").Part("failure", failure));
        }
        if (!finished.keptPlan.empty()) Tell(InstallerNote("  {note}").Part("note", KeptPlanNote(finished.keptPlan)));
        if (finished.code != 0) {
            Tell(InstallerNote("nothing was installed."));
            m_homeLock.Release(false);
            return kExitFailed;
        }
    }
    m_candidates = CandidateFolders(m_places);
    m_existed.clear();
    for (const std::string& folder : m_candidates) {
        std::error_code ignored;
        m_existed.push_back(fs::is_directory(folder, ignored));
    }
    const std::string mimeapps = m_places.configHome + "/mimeapps.list";
    std::error_code mimeappsStatus;
    m_mimeappsExisted = fs::exists(mimeapps, mimeappsStatus);

    InstallerNote notOpened;
    if (!OpenJournal(notOpened)) {
        Tell(notOpened);
        return kExitFailed;
    }
    InstallerNote notMade;
    if (!MakeInstallFolder(m_places.installDir, m_madeFolders, notMade)) {
        RemoveEmptyFolders(m_madeFolders);
        m_madeFolders.clear();
        DropJournal();
        Tell(InstallerNote(SW_INSTALLER_TEXT("the installation folder cannot be made: {error}"))
                 .Part("error", notMade));
        return kExitBadUse;
    }
    // The level that could not be held and why; the headline about other
    // installers only where one holds the folder.
    InstallerNote notHeld;
    if (!m_guard.Hold(m_places.installDir, notHeld)) {
        Tell(FolderNote(m_places.installDir, notHeld));
        RemoveEmptyFolders(m_madeFolders);
        m_madeFolders.clear();
        DropJournal();
        return kExitFailed;
    }
    const fs::path lockPath = fs::path(m_places.installDir) / kLockName;
    if (const std::error_code locked = AcquireFolderLock(m_lock, lockPath)) {
        if (locked == std::errc::operation_would_block && m_interactive) {
            Tell(InstallerNote("{headline}\n\n{path}")
                     .Part("headline", InstallerNote(kFolderLockHeadline))
                     .Value("path", lockPath.string()));
        } else if (locked == std::errc::operation_would_block) {
            // No button to click in a quiet run.
            Tell(HeldLockNote(lockPath.string()));
        } else {
            Tell(FolderNote(m_places.installDir, InstallerNote("{path}: {error}")
                                                      .Value("path", lockPath.string())
                                                      .Part("error", ErrorNote(locked))));
        }
        m_guard.Release();
        RemoveEmptyFolders(m_madeFolders);
        m_madeFolders.clear();
        DropJournal();
        return kExitFailed;
    }
    m_locked = true;
    InstallTestPoint("locked");
    // What an earlier run that was killed left half-written beside the
    // files it replaces whole.
    RemoveStaleTemporaries(InstallerWrittenFiles(m_places, m_places.installDir));

    std::string previousText, error;
    const fs::path manifestPath = fs::path(m_places.dataDir) / "installation.json";
    // A record this installer cannot read is never replaced by one that
    // knows less: the installation it names could no longer be removed, and
    // what it kept aside of the person's would be lost.
    const bool unreadable = ReadWholeFile(manifestPath, previousText) && !ManifestFromJson(previousText, m_previous, error);
    // Written under another spelling of this home: the same names.
    RespellRecord(m_previous, m_spelling);
    if (unreadable) {
        Tell(InstallerNote("{error} ({path}); nothing was installed. Remove that installation with its own "
                           "uninstaller, or move the record away to install anew (what it names stays then).")
                 .Value("error", error)
                 .Value("path", manifestPath.string()));
        RollBack();
        return kExitFailed;
    }
    if (m_hasInherited) TakeOverInterruptedRun();
    // A repair mends an installation that is there; a folder that holds
    // none is not made one.
    if (m_repair && !HoldsRecordedInstallation()) {
        Tell(InstallerNote("{folder} holds no installation of Shapewright to repair; install it "
                                             "there without /r, or repair the folder it was installed in.")
                 .Value("folder", m_places.installDir));
        RollBack();
        return kExitBadUse;
    }
    return kExitInstalled;
}

void InstallSession::SetInteractive(bool interactive) {
    m_interactive = interactive;
    m_lockWaitMs = interactive ? 2000 : 30000;
}

bool InstallSession::CheckPlaces() {
    // Every folder goes into desktop entries and the record as UTF-8 text:
    // one that is not is refused here, before anything is written.
    for (const std::string& folder : {m_places.home, m_places.dataHome, m_places.configHome, m_places.cacheHome,
                                      m_places.installDir, m_places.dataDir, DesktopFolder(m_places.home)}) {
        std::string message, quoted;
        if (!sw::ValidateUtf8(folder, message) || !sw::QuoteDesktopExecArgument(folder + "/Shapewright", quoted)) {
            Tell(InstallerNote("the folder {folder} cannot be used: its name is not UTF-8 text or "
                                                 "holds a control character, which desktop entries cannot name")
                     .Value("folder", RecordText(folder)));
            return false;
        }
    }
    RegistrationInput input;
    input.dataHome = m_places.dataHome;
    input.configHome = m_places.configHome;
    input.binDir = m_places.home + "/.local/bin";
    InstallerNote refused;
    if (!CheckRegistrationNames(input, refused)) {
        Tell(refused);
        return false;
    }
    return true;
}

bool InstallSession::HoldsRecordedInstallation() const {
    if (m_hasInherited && m_inherited.installDir == m_places.installDir) return true;
    if (m_previous.installDir.empty()) return false;
    std::error_code error;
    if (m_previous.installDir == m_places.installDir) return fs::is_directory(m_places.installDir, error);
    return fs::equivalent(m_previous.installDir, m_places.installDir, error);
}

bool InstallSession::OpenJournal(InstallerNote& error) {
    const std::string inData = m_places.dataHome + "/" + kInstallJournalName;
    const std::string inHome = m_places.home + "/" + kInstallJournalName;
    std::string path;
    for (const std::string& candidate : {inData, inHome}) {
        if (ReadInstallJournal(candidate, m_inherited)) {
            path = candidate;
            m_hasInherited = true;
            RespellJournal(m_inherited, m_spelling);
            break;
        }
    }
    if (path.empty()) {
        std::error_code ignored;
        path = fs::is_directory(m_places.dataHome, ignored) ? inData : inHome;
    }
    // A write in place that a kill tore gets its old text back before
    // anything reads it.
    for (const UserFileEdit& write : m_inherited.inPlace) sw::RepairInPlaceWrite(write.path, write.before, write.afterSha256);
    if (!m_journal.Open(path, error)) return false;
    m_journal.InstallDir(m_places.installDir);
    // What the home lacked before the first of the runs: those folders and
    // the desktop's list of default programs are ours once made.
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        bool absentBefore = !m_existed[i];
        for (const std::string& absent : m_inherited.absent) {
            if (absent == m_candidates[i]) absentBefore = true;
        }
        m_existed[i] = !absentBefore;
        if (absentBefore) m_journal.Absent(m_candidates[i]);
    }
    const std::string mimeapps = m_places.configHome + "/mimeapps.list";
    for (const std::string& absent : m_inherited.absent) {
        if (absent == mimeapps) m_mimeappsExisted = false;
    }
    if (!m_mimeappsExisted) m_journal.Absent(mimeapps);
    // The programs make the cache folder as they run; the uninstaller takes
    // it away only if the home had none.
    std::error_code cacheStatus;
    m_cacheAbsent = !m_places.cacheHome.empty() && !fs::exists(m_places.cacheHome, cacheStatus);
    for (const std::string& absent : m_inherited.absent) m_cacheAbsent = m_cacheAbsent || absent == m_places.cacheHome;
    if (m_cacheAbsent) m_journal.Absent(m_places.cacheHome);
    ReadWholeFile(mimeapps, m_mimeappsAtStart);
    for (const auto& [path, text] : m_inherited.before) {
        if (path != mimeapps) continue;
        m_mimeappsBefore = text;
        m_hasMimeappsBefore = true;
    }
    for (const UserFileEdit& state : m_inherited.beforeStates) {
        if (state.path == mimeapps) m_mimeappsBeforeState = state;
    }
    if (m_mimeappsExisted && !m_hasMimeappsBefore && m_journal.Before(mimeapps, m_mimeappsAtStart)) {
        m_mimeappsBefore = m_mimeappsAtStart;
        m_hasMimeappsBefore = true;
        // Its mode and link as they were, for the uninstaller to put back.
        const PriorState name = CaptureState(mimeapps);
        const PriorState file = CaptureState(sw::DesktopFileWritten(mimeapps).string());
        m_mimeappsBeforeState.path = mimeapps;
        m_mimeappsBeforeState.hasMode = file.kind == PriorState::Kind::File;
        m_mimeappsBeforeState.mode = file.mode;
        m_mimeappsBeforeState.linkTarget = name.kind == PriorState::Kind::Link ? name.bytes : std::string();
        if (m_mimeappsBeforeState.hasMode) {
            m_journal.BeforeState(mimeapps, m_mimeappsBeforeState.mode, m_mimeappsBeforeState.linkTarget);
        }
    }
    // The database run of the registration writes this cache into the
    // user's own applications folder too.
    const std::string cache = m_places.dataHome + "/applications/mimeinfo.cache";
    std::error_code cacheError;
    bool cacheAbsent = !fs::exists(cache, cacheError);
    for (const std::string& absent : m_inherited.absent) cacheAbsent = cacheAbsent || absent == cache;
    if (cacheAbsent) {
        m_journal.Absent(cache);
        m_absentCaches.push_back(cache);
    }
    // So does the MIME database run into a MIME folder of the person's.
    for (std::size_t i = 0; i < kMimeDatabaseFileCount; ++i) {
        const std::string file = m_places.dataHome + "/mime/" + kMimeDatabaseFiles[i];
        std::error_code status;
        bool absent = fs::symlink_status(file, status).type() == fs::file_type::not_found;
        for (const std::string& a : m_inherited.absent) absent = absent || a == file;
        if (!absent) continue;
        m_journal.Absent(file);
        m_absentCaches.push_back(file);
    }
    // The levels of the installation folder that are about to be made.
    for (fs::path level(m_places.installDir); level != level.root_path(); level = level.parent_path()) {
        std::error_code status;
        if (fs::symlink_status(level, status).type() != fs::file_type::not_found) break;
        m_journal.Folder(level.string());
    }
    InstallTestPoint("journal");
    return true;
}

void InstallSession::DropJournal() {
    // A journal taken over stays for the next run, as found.
    if (!m_hasInherited) m_journal.Remove();
}

void InstallSession::TakeOverInterruptedRun() {
    std::map<std::string, bool> known;
    for (const auto& file : m_previous.files) known[file.path] = true;
    for (const RecordedFile& file : m_inherited.files) {
        // What the killed run left beside the file: a half-written new
        // content goes; a set-aside old content goes when the new one is in
        // place, else it goes back.
        const std::string fresh = file.path + kInstallNewSuffix;
        const std::string old = file.path + kInstallOldSuffix;
        std::error_code ignored;
        fs::remove(fresh, ignored);
        const bool present = fs::symlink_status(file.path, ignored).type() == fs::file_type::regular;
        if (fs::symlink_status(old, ignored).type() == fs::file_type::regular) {
            if (present) {
                fs::remove(old, ignored);
            } else {
                swplatform::RenameNoReplace(old, file.path);
            }
        }
        // A file it wrote is ours as it wrote it: replaced by this run, and
        // recorded if this run does not write it again.
        if (present && !known[file.path]) {
            m_previous.files.push_back(file);
            known[file.path] = true;
        }
    }
    // Names it wrote are ours, and what it kept aside of the person's is
    // put back by the uninstaller.
    for (const EntryState& entry : m_inherited.entries) {
        bool listed = false;
        for (const auto& e : m_previous.entryStates) listed = listed || e.path == entry.path;
        if (!listed) m_previous.entryStates.push_back(entry);
        if (std::find(m_previous.entries.begin(), m_previous.entries.end(), entry.path) == m_previous.entries.end()) {
            m_previous.entries.push_back(entry.path);
        }
    }
    for (const PriorState& prior : m_inherited.keptAside) {
        bool listed = false;
        for (const auto& p : m_previous.keptAside) listed = listed || p.path == prior.path;
        if (!listed) m_previous.keptAside.push_back(prior);
    }
    for (const std::string& folder : m_inherited.folders) {
        bool listed = false;
        for (const auto& f : m_previous.folders) listed = listed || f == folder;
        if (!listed) m_previous.folders.push_back(folder);
    }
}

ExtractionCode InstallSession::Copy() {
    std::map<std::string, std::string> digests;
    for (const auto& file : m_previous.files) digests[file.path] = file.sha256;
    m_copy = std::make_unique<InstallCopy>(digests);
    m_copy->SetJournal(&m_journal);

    const auto main = ReadPayloadArchive(m_payload.main, m_payload.mainSize);
    auto data = ReadPayloadArchive(m_payload.data, m_payload.dataSize);
    if (!main.error.empty() || !data.error.empty()) {
        Tell(main.error.empty() ? data.error : main.error);
        return ExtractionCode::Aborted;
    }
    // Sample icons the user changed since they were unpacked stay theirs:
    // the packs leave those out.
    std::map<std::string, std::string> shippedBefore;
    for (const ShippedSample& sample : m_previous.samples) shippedBefore[sample.path] = sample.sha256;
    const std::vector<std::string> roots = SampleIconRoots(m_places.home, m_places.configHome);
    m_shippedSamples.clear();
    m_keptSamples.clear();
    for (PayloadFile& file : data.files) {
        if (file.name.find('/') != std::string::npos || fs::path(file.name).extension() != ".qvp") continue;
        SampleFilterResult filtered = FilterSamplePack(file.bytes, file.name, roots, shippedBefore);
        m_shippedSamples.insert(m_shippedSamples.end(), filtered.shipped.begin(), filtered.shipped.end());
        m_keptSamples.insert(m_keptSamples.end(), filtered.kept.begin(), filtered.kept.end());
    }
    const std::size_t total = main.files.size() + data.files.size();
    std::size_t done = 0;
    if (m_ask) m_copy->SetInteraction(m_ask);
    m_copy->SetProgress([this, &done, total] {
        ++done;
        InstallTestPoint("file:" + std::to_string(done));
        return !m_progress || m_progress(done, total);
    });
    auto code = m_copy->Extract(main.files, m_places.installDir, PayloadKind::Main, {"Shapewright", "ShapewrightCli"});
    if (code == ExtractionCode::Done) code = m_copy->Extract(data.files, m_places.dataDir, PayloadKind::Data);
    InstallerNote swapped;
    if (code == ExtractionCode::Done && !m_guard.Verify(swapped)) {
        Tell(FolderNote(m_places.installDir, swapped));
        code = ExtractionCode::Aborted;
    }
    if (code != ExtractionCode::Done) {
        Tell("the copy failed (code " + std::to_string(static_cast<int>(code)) +
                             "); nothing of this run stays.");
        for (const std::string& failure : m_copy->Failures()) Tell("  " + failure);
    }
    return code;
}

void InstallSession::RollBack() {
    if (m_registered) {
        std::vector<std::string> failures;
        UndoRegistration(m_registrationInput, m_registration, failures);
        for (const std::string& failure : failures) Tell("  " + failure);
        m_registered = false;
    }
    if (m_uninstallerPrior) {
        if (const int error = RestoreState(*m_uninstallerPrior)) {
            Tell("  " + m_uninstallerPrior->path + ": " + swplatform::ErrorName(error));
        }
        m_uninstallerPrior.reset();
    }
    if (m_copy) m_copy->RollBack();
    m_copy.reset();
    // Caches the databases made where the home had none.
    std::error_code ignored;
    for (const std::string& cache : m_absentCaches) fs::remove(cache, ignored);
    if (m_locked) m_lock.Release(true);
    m_locked = false;
    m_guard.Release();
    RemoveEmptyFolders(m_madeFolders);
    m_madeFolders.clear();
    // The folders of the home this run found missing go again, innermost
    // first, once only generated caches are in them.
    std::vector<std::string> absent;
    for (std::size_t i = 0; i < m_candidates.size() && i < m_existed.size(); ++i) {
        if (!m_existed[i]) absent.push_back(m_candidates[i]);
    }
    std::stable_sort(absent.begin(), absent.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& folder : absent) RemoveFolderOfOurs(folder);
    DropJournal();
    m_homeLock.Release(false);
}

void InstallSession::RecordMimeappsEdit(InstallManifest& record) const {
    if (!m_hasMimeappsBefore) return;
    const std::string mimeapps = m_places.configHome + "/mimeapps.list";
    std::string after;
    if (!ReadWholeFile(mimeapps, after)) return;
    // The lines a killed run was about to write, then this run's.
    std::vector<sw::DesktopListLine> written;
    for (const auto& [path, line] : m_inherited.lines) {
        if (path == mimeapps) MergeListLines(written, {line});
    }
    MergeListLines(written, m_registration.listLines);
    for (UserFileEdit& edit : record.edits) {
        if (edit.path != mimeapps) continue;
        // Still as the last run left it: what this run leaves is ours too.
        // Changed by the user since: their text is theirs, and the
        // uninstaller takes out only our lines.
        if (sw::Sha256Hex(m_mimeappsAtStart) == edit.afterSha256) edit.afterSha256 = sw::Sha256Hex(after);
        std::vector<sw::DesktopListLine> lines = LinesOfEdit(edit);
        MergeListLines(lines, written);
        edit.lines = lines;
        return;
    }
    if (after == m_mimeappsBefore) return;
    UserFileEdit edit{mimeapps, m_mimeappsBefore, sw::Sha256Hex(after)};
    edit.lines = LinesOfEdit(edit);
    MergeListLines(edit.lines, written);
    edit.hasMode = m_mimeappsBeforeState.hasMode;
    edit.mode = m_mimeappsBeforeState.mode;
    edit.linkTarget = m_mimeappsBeforeState.linkTarget;
    record.edits.push_back(edit);
}

int InstallSession::Finish(const FinishOptions& options) {
    InstallTestPoint("copied");
    const std::string installDir = m_places.installDir;
    bool failed = false;

    // The uninstaller, unpacked beside the suite (replacing an older one,
    // which a run that fails puts back).
    const std::string uninstaller = installDir + "/UnInstall";
    m_uninstallerPrior = CaptureState(uninstaller);
    std::string unpackError;
    const bool uninstallerWritten =
        DecodeQvzbToFile(m_payload.uninstaller, m_payload.uninstallerSize, uninstaller, 0755, unpackError);
    if (!uninstallerWritten) {
        Tell("the uninstaller was not written: " + unpackError);
        failed = true;
    }
    InstallTestPoint("uninstaller");

    RegistrationInput input;
    input.installDir = installDir;
    input.dataHome = m_places.dataHome;
    input.configHome = m_places.configHome;
    input.cacheHome = m_places.cacheHome;
    input.binDir = m_places.home + "/.local/bin";
    // A repair puts back what the installation registered, nothing the user
    // declined.
    input.registerThumbnailer = options.repair ? m_previous.thumbnailerRegistered : options.registerThumbnailer;
    input.languageCode = options.languageCode;
    input.languageChosen = options.languageChosen;
    input.thumbnailerProgram = options.thumbnailerProgram;
    input.thumbnailerTimeoutMs = options.thumbnailerTimeoutMs;
    if (!options.repair) input.desktopDir = options.desktopDir;
    input.known = m_previous.entryStates;
    for (const std::string& entry : m_previous.entries) {
        bool listed = false;
        for (const auto& state : input.known) listed = listed || state.path == entry;
        // A record of an earlier version: the entry is ours as it is.
        if (!listed) input.known.push_back({entry, ""});
    }
    input.keptAside = m_previous.keptAside;
    input.journal = &m_journal;
    m_registrationInput = input;
    m_registration = RegisterInstallation(input);
    m_registered = true;
    const RegistrationResult& registration = m_registration;
    std::vector<std::string> registrationEntries = registration.entries;
    for (const std::string& failure : registration.failures) Tell(failure);
    for (const InstallerNote& note : registration.notes) Tell(note);
    failed = failed || !registration.failures.empty();
    InstallTestPoint("registered");

    if (!failed) {
        InstallManifest record;
        record.installDir = installDir;
        record.dataDir = m_places.dataDir;
        record.files = m_copy->Written();
        // Files of the last run that this one did not write again (a data
        // file kept as the user changed it is no longer ours).
        for (const auto& file : m_previous.files) {
            bool rewritten = false;
            for (const auto& written : record.files) rewritten = rewritten || written.path == file.path;
            bool kept = false;
            for (const auto& path : m_copy->Kept()) kept = kept || path == file.path;
            if (!rewritten && !kept) record.files.push_back(file);
        }
        // A name of ours the person changed since is theirs now.
        for (const std::string& changed : registration.changed) {
            Tell(InstallerNote("{path} was changed since it was installed; it stays as it is and "
                                                 "is yours now.")
                     .Value("path", changed));
        }
        auto isChanged = [&registration](const std::string& path) {
            return std::find(registration.changed.begin(), registration.changed.end(), path) !=
                   registration.changed.end();
        };
        for (const std::string& entry : m_previous.entries) {
            if (!isChanged(entry)) record.entries.push_back(entry);
        }
        for (const EntryState& state : m_previous.entryStates) {
            if (!isChanged(state.path)) record.entryStates.push_back(state);
        }
        for (const EntryState& state : registration.entryStates) {
            bool replaced = false;
            for (EntryState& known : record.entryStates) {
                if (known.path == state.path) {
                    known.digest = state.digest;
                    replaced = true;
                }
            }
            if (!replaced) record.entryStates.push_back(state);
        }
        for (const PriorState& prior : m_previous.keptAside) {
            if (!isChanged(prior.path)) record.keptAside.push_back(prior);
        }
        for (const PriorState& prior : registration.keptAside) {
            bool listed = false;
            for (const auto& p : record.keptAside) listed = listed || p.path == prior.path;
            if (!listed) record.keptAside.push_back(prior);
        }
        if (uninstallerWritten) registrationEntries.insert(registrationEntries.begin(), uninstaller);
        for (const std::string& entry : registrationEntries) {
            bool known = false;
            for (const auto& e : record.entries) known = known || e == entry;
            if (!known) record.entries.push_back(entry);
        }
        std::error_code listStatus;
        if (!m_mimeappsExisted && fs::exists(m_places.configHome + "/mimeapps.list", listStatus)) {
            record.entries.push_back(m_places.configHome + "/mimeapps.list");
        }
        record.edits = m_previous.edits;
        RecordMimeappsEdit(record);
        record.caches = m_previous.caches;
        for (const std::string& cache : m_absentCaches) {
            const bool known = std::find(record.caches.begin(), record.caches.end(), cache) != record.caches.end();
            std::error_code cacheStatus;
            if (!known && fs::exists(cache, cacheStatus)) record.caches.push_back(cache);
        }
        record.folders = m_previous.folders;
        auto addFolder = [&record](const std::string& folder) {
            for (const auto& f : record.folders) {
                if (f == folder) return;
            }
            record.folders.push_back(folder);
        };
        for (std::size_t i = 0; i < m_candidates.size(); ++i) {
            std::error_code ignored;
            if (!m_existed[i] && fs::is_directory(m_candidates[i], ignored)) addFolder(m_candidates[i]);
        }
        for (const auto& folder : m_madeFolders) addFolder(folder);
        for (const auto& folder : m_copy->CreatedFolders()) addFolder(folder);
        for (const auto& folder : registration.folders) addFolder(folder);
        // Outermost first: the uninstaller removes them from the end.
        std::stable_sort(record.folders.begin(), record.folders.end(),
                         [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        record.thumbnailerRegistered = registration.thumbnailerRegistered || m_previous.thumbnailerRegistered;
        record.samples = m_shippedSamples;
        for (const ShippedSample& sample : m_previous.samples) {
            bool shipped = false;
            for (const ShippedSample& now : m_shippedSamples) shipped = shipped || now.path == sample.path;
            if (!shipped) record.samples.push_back(sample);
        }
        record.laterFolders = m_previous.laterFolders;
        if (m_cacheAbsent && std::find(record.laterFolders.begin(), record.laterFolders.end(), m_places.cacheHome) ==
                                 record.laterFolders.end()) {
            record.laterFolders.push_back(m_places.cacheHome);
        }
        const fs::path manifestPath = fs::path(m_places.dataDir) / "installation.json";
        if (const int written = ReplaceFileWhole(manifestPath.string(), ManifestToJson(record), 0600, "record:rename")) {
            Tell("the installation record " + manifestPath.string() +
                                 " cannot be written: " + swplatform::ErrorName(written));
            failed = true;
        } else {
            InstallTestPoint("recorded");
            // All of it is in the record now.
            m_journal.Remove();
        }
    }
    if (failed) {
        // Whole or not at all: the run is taken back as a cancelled one is.
        Tell("the installation failed; nothing of this run stays.");
        RollBack();
        return kExitFailed;
    }
    m_copy->Commit();
    m_installed = true;
    m_registered = false;
    m_uninstallerPrior.reset();
    m_guard.Release();
    m_lock.Release(true);
    m_locked = false;
    m_madeFolders.clear();
    m_homeLock.Release(false);

    for (const std::string& kept : m_keptSamples) {
        Tell("the sample icon " + kept +
                             " is no longer as shipped and stays as it is; the shipped one was left out.");
    }
    if (!m_copy->Failures().empty()) {
        Tell("these files could not be written:");
        for (const std::string& failure : m_copy->Failures()) Tell("  " + failure);
        return kExitFailed;
    }
    return kExitInstalled;
}

}  // namespace swinstall
