// What a run is about to make, written down before it makes it: the folders
// and files the home did not have, each folder it creates and each file it
// writes. A run that is killed half-way leaves the journal behind; the next
// run reads it, finishes the work and records all of it, so that the
// uninstaller later takes away the first run's files and folders too. A run
// that ends (installed, or taken back) removes its journal.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "installer/engine/HomeFolders.h"
#include "installer/engine/InstallCopy.h"
#include "installer/engine/InstallManifest.h"

namespace swinstall {

struct InstallJournalRecord {
    // Folders and files that were not there before the first run.
    std::vector<std::string> absent;
    // Folders a run made (or was about to make), in the order made.
    std::vector<std::string> folders;
    // Files a run wrote (or was about to write) with the digest of what it
    // meant to write.
    std::vector<RecordedFile> files;
    // Files of the user's a run was about to add to, with their text before
    // the first run, and their mode and link then (hasMode false in
    // journals of earlier versions).
    std::vector<std::pair<std::string, std::string>> before;
    std::vector<UserFileEdit> beforeStates;
    // Lines a run was about to write into such a file, each with the line it
    // replaced.
    std::vector<std::pair<std::string, sw::DesktopListLine>> lines;
    // Files a run was about to write in place (a list of several names),
    // with their text before and the digest of the text to be written.
    std::vector<UserFileEdit> inPlace;
    // The installation folder of the run.
    std::string installDir;
    // Names a run was about to write, with the digest of what it meant to
    // write there, and what was at them before, the person's.
    std::vector<EntryState> entries;
    std::vector<PriorState> keptAside;
};

// The journal's name in a folder: a hidden file, so that it is found in the
// data home or, when there is none yet, in the home folder itself.
inline constexpr const char* kInstallJournalName = ".shapewright-install.journal";

// Reads a journal; a torn last line (the run was killed while writing it)
// and lines of no known form are passed over. False when there is none.
bool ReadInstallJournal(const std::string& path, InstallJournalRecord& record);

class InstallJournal {
public:
    InstallJournal() = default;
    InstallJournal(const InstallJournal&) = delete;
    InstallJournal& operator=(const InstallJournal&) = delete;

    // Opens for appending (creating it, private to the user); false with a
    // message when it cannot be written.
    bool Open(const std::string& path, InstallerNote& error);
    bool IsOpen() const { return m_out.is_open(); }
    const std::string& Path() const { return m_path; }

    void Absent(const std::string& path);
    void Folder(const std::string& path);
    void File(const RecordedFile& file);
    // False when the text cannot be held (it is no UTF-8).
    bool Before(const std::string& path, const std::string& text);
    // The mode and link of such a file before the first run.
    void BeforeState(const std::string& path, unsigned mode, const std::string& linkTarget);
    // A line about to be written into such a file.
    void ListLine(const std::string& path, const sw::DesktopListLine& line);
    // A file about to be written in place, its text now and the digest of
    // the text to be written: a torn write is repaired from it.
    void InPlace(const std::string& path, const std::string& before, const std::string& afterSha256);
    void InstallDir(const std::string& path);
    void Entry(const EntryState& entry);
    void KeptAside(const PriorState& prior);

    // Closes and deletes the journal.
    void Remove();

private:
    void Line(const std::string& text);

    std::string m_path;
    std::ofstream m_out;
};

// Every path of a record and of a journal with the home as HOME spells it
// now (HomeSpelling), so that names written under another spelling of the
// same home are compared as the names they are.
void RespellRecord(InstallManifest& record, const HomeSpelling& spelling);
void RespellJournal(InstallJournalRecord& journal, const HomeSpelling& spelling);

// The test hook of the interrupted installation: when SW_INSTALL_TEST_KILL_AT
// names this point, the process kills itself there, as a user or the
// system might, without any clean-up.
void InstallTestPoint(const std::string& point);

}  // namespace swinstall
