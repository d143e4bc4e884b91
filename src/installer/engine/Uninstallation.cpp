#include "installer/engine/Uninstallation.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/files/DesktopFiles.h"
#include "common/text/Sha256.h"
#include "installer/engine/HomeFolders.h"
#include "installer/engine/InstallJournal.h"
#include "installer/engine/InstallManifest.h"
#include "installer/engine/InstallRegistration.h"
#include "installer/engine/InstallSession.h"
#include "installer/engine/SampleIcons.h"
#include "platform/FileIo.h"
#include "platform/FileLock.h"
#include "platform/InstallationPaths.h"
#include "platform/OwnerOnlyFiles.h"
#include "platform/ProcessTimeout.h"
#include "platform/UserFolders.h"
#include "styles/library/ElementStyle.h"
#include "styles/library/LibraryFile.h"

namespace swinstall {

namespace {

namespace fs = std::filesystem;

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool ReadFileText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Files of the user's that the installation created but the user or the
// editor may have added to since: removed only while every line is ours.
// One that is gone already (a run killed after it removed it) is nothing
// to keep.
enum class Ownership { Ours, Theirs, Gone };
Ownership StillOnlyOurs(const fs::path& path) {
    std::error_code status;
    if (fs::symlink_status(path, status).type() == fs::file_type::not_found) return Ownership::Gone;
    const std::string name = path.filename().string();
    if (name != "Shapewright.conf" && name != "mimeapps.list") return Ownership::Ours;
    std::string text;
    if (!ReadFileText(path, text)) return Ownership::Theirs;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.front() == '[') continue;
        const bool ours = name == "Shapewright.conf" ? line.rfind("ApplicationLanguage=", 0) == 0
                                                     : line.find("shapewright.desktop") != std::string::npos;
        if (!ours) return Ownership::Theirs;
    }
    return Ownership::Ours;
}

// The lock files of editors of this installation in the data folder: one
// held is an editor that runs; one of an editor that ended is the
// product's and goes.
bool EditorRunning(const fs::path& dataDir, std::string& lockPath) {
    std::error_code error;
    std::vector<fs::path> ended;
    bool running = false;
    for (const auto& entry : fs::directory_iterator(dataDir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("AutoSave_", 0) != 0 || entry.path().extension() != ".lock") continue;
        if (swplatform::IsFileLockHeld(entry.path())) {
            running = true;
            lockPath = entry.path().string();
        } else {
            ended.push_back(entry.path());
        }
    }
    if (!running) {
        for (const fs::path& path : ended) {
            swplatform::HeldFileLock lock;
            if (!lock.Acquire(path, false)) lock.Release(true);
        }
    }
    return running;
}

// A path and the error that kept it: nothing in it to translate.
InstallerNote NamedFailure(const std::string& path, const std::string& error) {
    return InstallerNote("{path}: {error}").Value("path", path).Value("error", error);
}

// Puts back the text a user file had before the installation added to it,
// while it holds what the installation left; once the person changed it,
// each line the installation wrote is put back as it was (the person's own
// line where one was replaced), and the rest stays as they left it. The
// file gets its mode back, and a link of the person's at its name that
// something replaced with a copy is made again, the copy's text going where
// it leads. A file already holding its old text (a rerun after a kill) is
// left alone.
void TakeBackEdit(const UserFileEdit& edit, const KeepOldText& keepOldText, UninstallOutcome& outcome) {
    const fs::path name(edit.path);
    const swplatform::PathType type = swplatform::QueryPathStatus(name, false).type;
    if (type == swplatform::PathType::NotFound) return;
    std::string current;
    if (!sw::ReadDesktopFile(name, current)) return;
    // Replaced by a copy (a tool that rewrote the list): the link comes
    // back, when what it led to is still a file.
    fs::path relinkTo;
    if (!edit.linkTarget.empty() && type == swplatform::PathType::Regular) {
        const fs::path target = fs::path(edit.linkTarget).is_absolute() ? fs::path(edit.linkTarget)
                                                                         : name.parent_path() / edit.linkTarget;
        if (swplatform::QueryPathStatus(target, true).type == swplatform::PathType::Regular) relinkTo = target;
    }
    const bool whole = !edit.afterSha256.empty() && sw::Sha256Hex(current) == edit.afterSha256;
    const std::string restored = whole ? edit.before : sw::WithDesktopListLinesTakenBack(current, LinesOfEdit(edit));
    if (relinkTo.empty() && restored == current && !edit.hasMode) return;
    // Through a link of the person's to where it leads: the link stays.
    // The copy's text goes where the link led before the link replaces the
    // copy, so that a run killed between the two loses nothing.
    InstallerNote refused;
    const unsigned mode = edit.hasMode ? edit.mode : 0644;
    const std::string written = relinkTo.empty() ? edit.path : relinkTo.string();
    if (const int error =
            WriteThroughLink(written, restored, mode, "uninstall:edit-rename", refused, edit.hasMode, keepOldText)) {
        outcome.failures.push_back(refused.empty() ? NamedFailure(edit.path, swplatform::ErrorName(error)) : refused);
        return;
    }
    if (relinkTo.empty()) return;
    if (const int error = sw::ReplaceWithDesktopLink(edit.path, edit.linkTarget)) {
        outcome.failures.push_back(NamedFailure(edit.path, swplatform::ErrorName(error)));
    }
}

// The starter style libraries as shipped, read while they are still there:
// file name -> content.
std::map<std::string, std::string> ShippedStyleLibraries(const InstallManifest& record) {
    std::map<std::string, std::string> shipped;
    for (const auto& file : record.files) {
        const fs::path path(file.path);
        if (path.parent_path().filename() != "StyleLibraries" || path.extension() != ".qvstyle") continue;
        std::string text;
        if (ReadFileText(path, text) && sw::Sha256Hex(text) == file.sha256) shipped[path.filename().string()] = text;
    }
    return shipped;
}

// The library as the editor writes it: two texts of the same meaning give
// the same bytes.
bool LibraryMeaning(const std::string& text, std::string& meaning) {
    swstyles::StyleLibrary library;
    swstyles::Diagnostic diagnostic;
    return swstyles::ParseStyleLibrary(text, library, diagnostic) &&
           swstyles::WriteStyleLibrary(library, meaning, diagnostic);
}

// The editor's copies of the shipped starter libraries go with the product
// while they mean what was shipped (byte for byte, or as the editor wrote
// them again), and so does the lock it takes on the folder; a library the
// person made or changed stays, and the folder with it.
void RemoveStarterCopies(const fs::path& styles, const std::map<std::string, std::string>& shipped) {
    std::error_code ignored;
    for (const auto& [name, text] : shipped) {
        const fs::path copy = styles / name;
        std::string current;
        if (swplatform::QueryPathStatus(copy, false).type != swplatform::PathType::Regular ||
            !ReadFileText(copy, current)) {
            continue;
        }
        std::string shippedMeaning, copyMeaning;
        if (current == text ||
            (LibraryMeaning(text, shippedMeaning) && LibraryMeaning(current, copyMeaning) &&
             shippedMeaning == copyMeaning)) {
            fs::remove(copy, ignored);
        }
    }
    if (swplatform::QueryPathStatus(styles / ".styles.lock", false).type == swplatform::PathType::Regular) {
        fs::remove(styles / ".styles.lock", ignored);
    }
    fs::remove(styles, ignored);  // only an empty folder goes
}

// What the installed programs generate for themselves as they run, none of
// it the user's: the What's New viewer's web storage in the data folder, the
// program's cache folder, and the palettes folder the editor makes while it
// is still empty. Icons, palettes, styles and recovery copies stay. The
// cache folder itself goes only when the installation found none there.
void RemoveGeneratedState(const InstallManifest& record, const UninstallPlaces& places,
                          const std::map<std::string, std::string>& shippedLibraries) {
    std::error_code ignored;
    const fs::path dataDir(record.dataDir);
    RemoveStarterCopies(dataDir / "Styles", shippedLibraries);
    for (const char* name : {"hsts-storage.sqlite", "mediakeys", "storage"}) {
        fs::remove_all(dataDir / name, ignored);
    }
    fs::remove(dataDir / "Color Palettes", ignored);  // only an empty folder goes
    if (!places.cacheHome.empty()) fs::remove_all(fs::path(places.cacheHome) / "Shapewright", ignored);
    // The editors' runtime records (ports, windows, bridge logs): in the
    // runtime folder, or under the home's cache folder without one.
    try {
        const fs::path runtime(swplatform::RuntimeBaseDirectory());
        fs::remove_all(runtime, ignored);
        if (runtime.filename() == "runtime") fs::remove(runtime.parent_path(), ignored);
    } catch (const std::exception&) {
        // Neither a runtime folder nor a home: there are no records.
    }
    for (auto it = record.laterFolders.rbegin(); it != record.laterFolders.rend(); ++it) {
        fs::remove(*it, ignored);  // only an empty folder goes
    }
}

// The plan of one uninstallation as its journal holds it.
struct UninstallPlan {
    InstallManifest record;
    // Empty media-type folders of the user's MIME folder before the
    // databases were run again: theirs, and they stay.
    std::set<std::string> emptyMimeFolders;
    bool thumbnailerDone = false;
    std::string journalPath;
    // Writes in place a kill may have torn.
    std::vector<UserFileEdit> inPlace;
};

std::string JournalLine(const nlohmann::json& entry) {
    return entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

class UninstallJournalWriter {
public:
    bool Open(const std::string& path) {
        m_out.open(path, std::ios::binary | std::ios::app);
        if (!m_out) return false;
        std::error_code ignored;
        fs::permissions(path, fs::perms(0600), ignored);
        return true;
    }
    // Out of the program's buffers at once: a kill after this keeps it.
    bool Line(const nlohmann::json& entry) {
        if (!m_out.is_open()) return false;
        m_out << JournalLine(entry);
        m_out.flush();
        return static_cast<bool>(m_out);
    }
    void Close() {
        if (m_out.is_open()) m_out.close();
    }

private:
    std::ofstream m_out;
};

std::vector<std::string> JournalCandidates(const UninstallPlaces& places) {
    std::vector<std::string> paths;
    if (!places.dataHome.empty()) paths.push_back(places.dataHome + "/" + kUninstallJournalName);
    if (!places.home.empty()) paths.push_back(places.home + "/" + kUninstallJournalName);
    return paths;
}

// Reads a journal a killed run left; a torn last line is passed over, and a
// journal without its plan (killed while writing it, before anything was
// removed) counts as none and goes.
bool ReadUninstallJournal(const UninstallPlaces& places, UninstallPlan& plan) {
    for (const std::string& path : JournalCandidates(places)) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        UninstallPlan read;
        bool planned = false;
        std::string line;
        while (std::getline(in, line)) {
            const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
            if (entry.is_array() && entry.size() == 4 && entry[0] == "in-place" && entry[1].is_string() &&
                entry[2].is_string() && entry[3].is_string()) {
                UserFileEdit write;
                if (FromRecordText(entry[1].get<std::string>(), write.path) &&
                    FromRecordText(entry[2].get<std::string>(), write.before)) {
                    write.afterSha256 = entry[3].get<std::string>();
                    read.inPlace.push_back(std::move(write));
                }
                continue;
            }
            if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_string()) continue;
            const std::string tag = entry[0].get<std::string>();
            const std::string value = entry[1].get<std::string>();
            std::string error;
            if (tag == "plan" && ManifestFromJson(value, read.record, error)) {
                planned = true;
            } else if (tag == "empty-mime-folder") {
                read.emptyMimeFolders.insert(value);
            } else if (tag == "done" && value == "thumbnailer") {
                read.thumbnailerDone = true;
            }
        }
        in.close();
        if (!planned) {
            swplatform::RemoveFile(path);
            continue;
        }
        read.journalPath = path;
        // Written under another spelling of this home: the same names.
        const HomeSpelling spelling(places.home);
        RespellRecord(read.record, spelling);
        std::set<std::string> folders;
        for (const std::string& folder : read.emptyMimeFolders) folders.insert(spelling.Respell(folder));
        read.emptyMimeFolders = folders;
        for (UserFileEdit& write : read.inPlace) write.path = spelling.Respell(write.path);
        plan = std::move(read);
        return true;
    }
    return false;
}

bool Listed(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

const PriorState* KeptAsideAt(const InstallManifest& record, const std::string& path) {
    for (const PriorState& prior : record.keptAside) {
        if (prior.path == path) return &prior;
    }
    return nullptr;
}

// The record, with what later installations that were killed before they
// could record their work had begun: taken away with the rest.
bool LoadRecord(const UninstallPlaces& places, InstallManifest& record, UninstallOutcome& outcome) {
    const fs::path recordPath = fs::path(places.dataHome) / "Shapewright" / "installation.json";
    std::string text, error;
    const bool recorded = ReadFileText(recordPath, text);
    if (recorded && !ManifestFromJson(text, record, error)) {
        outcome.notes.push_back(error + " (" + recordPath.string() + ").");
        return false;
    }
    const HomeSpelling spelling(places.home);
    RespellRecord(record, spelling);
    bool journalled = false;
    for (const fs::path& folder : {fs::path(places.dataHome), fs::path(places.home)}) {
        InstallJournalRecord journal;
        const std::string path = (folder / kInstallJournalName).string();
        if (folder.empty() || !ReadInstallJournal(path, journal)) continue;
        journalled = true;
        RespellJournal(journal, spelling);
        // A first installation killed before it wrote its record: its
        // journal is all there is of it, and it is taken back from that.
        if (!recorded) {
            if (record.installDir.empty()) record.installDir = journal.installDir;
            record.dataDir = places.dataHome + "/Shapewright";
            std::error_code ignored;
            record.thumbnailerRegistered = record.thumbnailerRegistered ||
                                           (!journal.installDir.empty() &&
                                            fs::exists(journal.installDir + "/shapewright-thumbnailer", ignored));
        }
        for (const auto& entry : journal.entries) {
            if (!Listed(record.entries, entry.path)) record.entries.push_back(entry.path);
            bool known = false;
            for (const auto& state : record.entryStates) known = known || state.path == entry.path;
            if (!known) record.entryStates.push_back(entry);
        }
        for (const auto& prior : journal.keptAside) {
            if (!KeptAsideAt(record, prior.path)) record.keptAside.push_back(prior);
        }
        if (!journal.installDir.empty() && !Listed(record.entries, journal.installDir + "/UnInstall")) {
            record.entries.push_back(journal.installDir + "/UnInstall");
        }
        for (const auto& file : journal.files) record.files.push_back(file);
        for (const auto& folders : {journal.folders, journal.absent}) {
            record.folders.insert(record.folders.end(), folders.begin(), folders.end());
        }
        for (const std::string& absent : journal.absent) {
            if (fs::path(absent).filename() == "mimeinfo.cache" || IsMimeDatabaseFile(absent)) {
                record.caches.push_back(absent);
            }
        }
        // A run killed before it recorded its edit: its lines come out.
        for (const auto& [path, before] : journal.before) {
            UserFileEdit* known = nullptr;
            for (auto& edit : record.edits) {
                if (edit.path == path) known = &edit;
            }
            if (!known) {
                record.edits.push_back({path, before, ""});
                known = &record.edits.back();
                for (const UserFileEdit& state : journal.beforeStates) {
                    if (state.path != path) continue;
                    known->hasMode = state.hasMode;
                    known->mode = state.mode;
                    known->linkTarget = state.linkTarget;
                }
            }
            std::vector<sw::DesktopListLine> lines = LinesOfEdit(*known);
            for (const auto& [linePath, line] : journal.lines) {
                if (linePath == path) MergeListLines(lines, {line});
            }
            known->lines = lines;
        }
    }
    if (!recorded && !journalled) {
        outcome.notes.push_back("no installation record at " + recordPath.string() + ".");
        return false;
    }
    std::stable_sort(record.folders.begin(), record.folders.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    return true;
}

// Writes the plan down before anything is removed. The journal goes where
// no step removes it: the data home unless the installation made it.
bool WritePlan(const UninstallPlaces& places, UninstallPlan& plan, UninstallJournalWriter& journal,
               UninstallOutcome& outcome) {
    std::error_code ignored;
    const bool dataHomeStays = !places.dataHome.empty() && !Listed(plan.record.folders, places.dataHome) &&
                               fs::is_directory(places.dataHome, ignored);
    plan.journalPath = (dataHomeStays ? places.dataHome : places.home) + "/" + kUninstallJournalName;
    for (const auto& entry : fs::directory_iterator(fs::path(places.dataHome) / "mime", ignored)) {
        std::error_code status;
        if (entry.path().filename() != "packages" && entry.is_directory(status) && fs::is_empty(entry.path(), status)) {
            plan.emptyMimeFolders.insert(entry.path().string());
        }
    }
    bool written = journal.Open(plan.journalPath);
    for (const std::string& folder : plan.emptyMimeFolders) {
        written = written && journal.Line(nlohmann::json::array({"empty-mime-folder", folder}));
    }
    // The plan last: a journal without it is one of a run that removed
    // nothing yet.
    written = written && journal.Line(nlohmann::json::array({"plan", ManifestToJson(plan.record)}));
    if (!written) {
        journal.Close();
        swplatform::RemoveFile(plan.journalPath);
        outcome.failures.push_back(
            InstallerNote(SW_INSTALLER_TEXT("the uninstallation journal {path} cannot be written; nothing was removed"))
                .Value("path", plan.journalPath));
        return false;
    }
    InstallTestPoint("uninstall:journal");
    return true;
}

// Takes the lock of the installation folder (the one the installer and the
// thumbnailer's updates hold); false with the failure told. A rerun after
// the installation folder went has nothing left to lock.
bool LockInstallFolder(const InstallManifest& record, swplatform::HeldFileLock& lock,
                       std::vector<InstallerNote>& failures) {
    std::error_code ignored;
    if (record.installDir.empty() || !fs::is_directory(record.installDir, ignored)) return true;
    const fs::path lockPath = fs::path(record.installDir) / "shapewright-thumbnailer.update-lock";
    const std::error_code locked = lock.Acquire(lockPath, true);
    if (!locked) return true;
    failures.push_back(locked == std::errc::operation_would_block
                           ? HeldLockNote(lockPath.string())
                           : FolderNote(record.installDir, InstallerNote("{path}: {error}")
                                                               .Value("path", lockPath.string())
                                                               .Part("error", ErrorNote(locked))));
    return false;
}

// An editor of the installation that runs keeps the uninstallation from
// starting: it would write its settings and storage again as it closes.
bool RefuseWhileEditorRuns(const InstallManifest& record, std::vector<InstallerNote>& failures) {
    std::string lockPath;
    if (record.dataDir.empty() || !EditorRunning(record.dataDir, lockPath)) return false;
    failures.push_back(InstallerNote("Shapewright is running (it holds {path}); close it, then run "
                                                       "the uninstaller again. Nothing was removed.")
                           .Value("path", lockPath));
    return true;
}

bool SameState(const PriorState& a, const PriorState& b) {
    return a.kind == b.kind && a.bytes == b.bytes && (a.kind != PriorState::Kind::File || a.mode == b.mode);
}

void PutBack(const PriorState& prior, UninstallOutcome& outcome) {
    if (const int error = RestoreState(prior)) {
        outcome.failures.push_back(NamedFailure(prior.path, swplatform::ErrorName(error)));
    }
}

void CarryOut(const UninstallPlaces& places, UninstallPlan& plan, UninstallJournalWriter& journal,
              swplatform::HeldFileLock& lock, UninstallOutcome& outcome) {
    InstallManifest& record = plan.record;
    std::vector<InstallerNote>& failures = outcome.failures;
    std::error_code ignored;
    // What an earlier run that was killed left half-written beside the
    // files it replaces whole.
    {
        InstallPlaces written;
        written.home = places.home;
        written.dataHome = places.dataHome;
        written.configHome = places.configHome;
        written.dataDir = record.dataDir;
        std::vector<std::string> files = InstallerWrittenFiles(written, record.installDir);
        for (const auto& edit : record.edits) files.push_back(edit.path);
        RemoveStaleTemporaries(files);
    }
    // Both are in the plan now.
    fs::remove(fs::path(places.dataHome) / "Shapewright" / "installation.json", ignored);
    for (const fs::path& folder : {fs::path(places.dataHome), fs::path(places.home)}) {
        if (!folder.empty()) fs::remove(folder / kInstallJournalName, ignored);
    }
    for (const auto& file : record.files) {
        for (const char* suffix : {kInstallNewSuffix, kInstallOldSuffix}) fs::remove(file.path + suffix, ignored);
    }
    if (record.thumbnailerRegistered && !plan.thumbnailerDone) {
        const auto end = swplatform::RunProgramWithTimeout(
            {record.installDir + "/shapewright-thumbnailer", "--unregister"}, 30000, 5000,
            ChildPlaces(record.installDir, places.dataHome, places.configHome, places.cacheHome));
        if (!end.started || end.timedOut || end.exitCode != 0) {
            failures.push_back(
                end.error.empty()
                    ? InstallerNote(SW_INSTALLER_TEXT("the SVG thumbnailer could not be unregistered"))
                    : InstallerNote(SW_INSTALLER_TEXT("the SVG thumbnailer could not be unregistered: {error}"))
                          .Value("error", end.error));
        } else {
            journal.Line(nlohmann::json::array({"done", "thumbnailer"}));
            InstallTestPoint("uninstall:thumbnailer");
        }
    }
    const std::map<std::string, std::string> shippedLibraries = ShippedStyleLibraries(record);
    std::size_t count = 0;
    for (const auto& file : record.files) {
        std::string current;
        std::error_code status;
        if (fs::symlink_status(file.path, status).type() != fs::file_type::regular) continue;
        if (!ReadFileText(file.path, current) || sw::Sha256Hex(current) != file.sha256) {
            outcome.notes.push_back(file.path + " was changed and stays.");
            outcome.stays.push_back({file.path, UninstallStay::Changed});
            continue;
        }
        if (std::error_code removed = swplatform::RemoveFile(file.path)) {
            failures.push_back(NamedFailure(file.path, swplatform::ErrorName(removed.value())));
        }
        InstallTestPoint("uninstall:file:" + std::to_string(++count));
    }
    // The uninstaller itself goes last of the entries, after the person's
    // files are back, so that it can be run again for as long as anything
    // else of the suite is there, or anything failed.
    const std::string self = record.installDir + "/UnInstall";
    const auto takeEntry = [&](const std::string& entry) {
        const PriorState* aside = KeptAsideAt(record, entry);
        const Ownership ownership = StillOnlyOurs(entry);
        if (ownership == Ownership::Gone) {
            // Removed by a run that was killed, or never written.
            if (aside) PutBack(*aside, outcome);
            return;
        }
        // A run killed before it wrote there left the person's as it was.
        if (aside && SameState(CaptureState(entry), *aside)) return;
        if (ownership == Ownership::Theirs) {
            outcome.notes.push_back(entry + " holds settings of yours and stays.");
            outcome.stays.push_back({entry, UninstallStay::Settings});
            return;
        }
        std::string digest;
        for (const EntryState& state : record.entryStates) {
            if (state.path == entry) digest = state.digest;
        }
        if (!digest.empty() && EntryDigest(entry) != digest) {
            outcome.notes.push_back(entry + " was changed after it was installed and stays.");
            outcome.stays.push_back({entry, UninstallStay::Changed});
            return;
        }
        std::error_code removed;
        fs::remove(entry, removed);
        if (removed) {
            failures.push_back(NamedFailure(entry, swplatform::ErrorName(removed.value())));
        } else if (aside) {
            PutBack(*aside, outcome);
        }
    };
    for (const auto& entry : record.entries) {
        if (entry != self) takeEntry(entry);
    }
    // What the person had at a name no entry lists (the thumbnailer's).
    for (const PriorState& prior : record.keptAside) {
        if (!Listed(record.entries, prior.path) &&
            fs::symlink_status(prior.path, ignored).type() == fs::file_type::not_found) {
            PutBack(prior, outcome);
        }
    }
    // A list of several names is written in place, its text now journalled
    // first.
    const KeepOldText keep = [&journal](const std::string& file, const std::string& before, const std::string& after) {
        return journal.Line(nlohmann::json::array({"in-place", RecordText(file), RecordText(before), sw::Sha256Hex(after)}));
    };
    for (const auto& edit : record.edits) TakeBackEdit(edit, keep, outcome);
    InstallTestPoint("uninstall:edits");
    // Something failed: the uninstaller stays to be run again.
    if (failures.empty() && Listed(record.entries, self)) {
        InstallTestPoint("uninstall:entries");
        takeEntry(self);
    }
    InstallTestPoint("uninstall:self");
    lock.Release(true);
    RemoveGeneratedState(record, places, shippedLibraries);
    RefreshDesktopDatabases(places.dataHome,
                            ChildPlaces(record.installDir, places.dataHome, places.configHome, places.cacheHome),
                            failures);
    InstallTestPoint("uninstall:databases");
    // Run again above for the user's own entries; one the home did not
    // have before goes again.
    for (const auto& cache : record.caches) fs::remove(cache, ignored);
    // The MIME database run leaves the media-type folders it made for our
    // types behind, empty, in a MIME folder of the user's own; one that was
    // empty before is the user's.
    for (const auto& entry : fs::directory_iterator(fs::path(places.dataHome) / "mime", ignored)) {
        if (entry.path().filename() != "packages" && entry.is_directory(ignored) &&
            fs::is_empty(entry.path(), ignored) && plan.emptyMimeFolders.count(entry.path().string()) == 0) {
            fs::remove(entry.path(), ignored);
        }
    }
    for (auto it = record.folders.rbegin(); it != record.folders.rend(); ++it) RemoveFolderOfOurs(*it);
    InstallTestPoint("uninstall:folders");
    for (const std::string& folder : SampleIconRoots(places.home, places.configHome)) {
        if (fs::is_directory(folder, ignored)) {
            outcome.stays.push_back({folder, UninstallStay::SampleIcons});
            break;
        }
    }
    if (fs::is_directory(record.dataDir, ignored)) {
        outcome.stays.push_back({record.dataDir, UninstallStay::DataFolder});
    }
    journal.Close();
    // What failed stays planned: a later run (this uninstaller run again,
    // or the next installation) carries it out.
    if (failures.empty()) {
        swplatform::RemoveFile(plan.journalPath);
    } else {
        outcome.keptPlan = plan.journalPath;
    }
    outcome.code = failures.empty() ? 0 : 1;
}

}  // namespace

UninstallPlaces UninstallPlacesFromEnvironment() {
    UninstallPlaces places;
    places.home = EnvironmentValue("HOME");
    places.dataHome = swplatform::UserDataHome();
    const std::string config = EnvironmentValue("XDG_CONFIG_HOME");
    places.configHome = !config.empty() && config.front() == '/' ? config : places.home + "/.config";
    const std::string cache = EnvironmentValue("XDG_CACHE_HOME");
    places.cacheHome = !cache.empty() && cache.front() == '/' ? cache
                       : places.home.empty()                  ? std::string()
                                                              : places.home + "/.cache";
    return places;
}

namespace {

// The folders with the home as HOME spells it.
UninstallPlaces Respelled(const UninstallPlaces& given) {
    UninstallPlaces places = given;
    const HomeSpelling spelling(places.home);
    for (std::string* place : {&places.dataHome, &places.configHome, &places.cacheHome}) *place = spelling.Respell(*place);
    return places;
}

}  // namespace

InstallerNote KeptPlanNote(const std::string& journal) {
    return InstallerNote("what could not be done is kept in {journal}; once the cause is gone, run the "
                         "uninstaller again (or the installer, which finishes it first).")
        .Value("journal", journal);
}

bool FinishInterruptedUninstall(const UninstallPlaces& given, UninstallOutcome& outcome) {
    const UninstallPlaces places = Respelled(given);
    UninstallPlan plan;
    if (!ReadUninstallJournal(places, plan)) return false;
    // The plan stays for a later run when this one cannot carry it out.
    swplatform::HeldFileLock lock;
    if (RefuseWhileEditorRuns(plan.record, outcome.failures) ||
        !LockInstallFolder(plan.record, lock, outcome.failures)) {
        outcome.code = 1;
        outcome.removedNothing = true;
        return true;
    }
    // A write in place that the kill tore gets its old text back first.
    for (const UserFileEdit& write : plan.inPlace) sw::RepairInPlaceWrite(write.path, write.before, write.afterSha256);
    UninstallJournalWriter journal;
    journal.Open(plan.journalPath);
    CarryOut(places, plan, journal, lock, outcome);
    return true;
}

UninstallOutcome RunUninstall(const UninstallPlaces& given, int lockWaitMs) {
    const UninstallPlaces places = Respelled(given);
    UninstallOutcome outcome;
    if (places.dataHome.empty()) {
        outcome.notes.push_back("no per-user data folder is known.");
        outcome.code = 2;
        return outcome;
    }
    // No installer or other uninstaller changes the home meanwhile.
    swplatform::HeldFileLock homeLock;
    InstallerNote notLocked;
    if (!places.home.empty() && !LockHome(homeLock, places.home, lockWaitMs, notLocked)) {
        outcome.failures.push_back(notLocked);
        outcome.code = 1;
        outcome.removedNothing = true;
        return outcome;
    }
    if (FinishInterruptedUninstall(places, outcome)) return outcome;
    UninstallPlan plan;
    if (!LoadRecord(places, plan.record, outcome)) {
        // Temporary files of an earlier run go even where no record is
        // left (a run killed as it renamed its record).
        InstallPlaces written;
        written.home = places.home;
        written.dataHome = places.dataHome;
        written.configHome = places.configHome;
        written.dataDir = places.dataHome + "/Shapewright";
        RemoveStaleTemporaries(InstallerWrittenFiles(written, ""));
        outcome.code = 2;
        return outcome;
    }
    swplatform::HeldFileLock lock;
    if (RefuseWhileEditorRuns(plan.record, outcome.failures) ||
        !LockInstallFolder(plan.record, lock, outcome.failures)) {
        outcome.code = 1;
        outcome.removedNothing = true;
        return outcome;
    }
    UninstallJournalWriter journal;
    if (!WritePlan(places, plan, journal, outcome)) {
        outcome.code = 1;
        return outcome;
    }
    CarryOut(places, plan, journal, lock, outcome);
    return outcome;
}

}  // namespace swinstall
