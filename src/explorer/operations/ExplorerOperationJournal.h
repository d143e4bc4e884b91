// The record a multi-step file operation leaves in its folder while files sit
// under temporary names, so that a process killed between staging and commit
// loses nothing: the next operation in that folder (and the Explorer when it
// opens the folder) finds the journal of a process that is gone and puts
// every file it names back under its old name. Files are found by device and
// inode, never by name alone, so a file another process put at one of the
// names is never touched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sw {

struct IconExplorerJournalItem {
    std::string originalName;
    std::string temporaryName;
    std::string destinationName;  // empty when the file is to be deleted
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // A copy staged under temporaryName on its way to destinationName: it
    // has no old name, and is removed when its process died before the
    // commit (the source it was copied from is untouched).
    bool stagedCopy = false;
    // A file moved straight into another folder (absolute path) under
    // destinationName; it has no temporary name. For a staged copy: the
    // folder its temporary and destination names are in, when that is not
    // the journal's own.
    std::string destinationFolder = {};
    // The source of a move to another volume: once its copy (destinationName
    // in destinationFolder) is in place, it is removed by way of
    // temporaryName, and only while its bytes are those of the copy.
    bool movedSource = false;
    // A file rewritten in place (set when `backupName` is not empty): the
    // new bytes, whose SHA-256 is `stagedDigest`, are staged under
    // temporaryName and take originalName in one rename, while the old file
    // (the identity above) keeps the second name backupName until the swap
    // is over. The old file is known by its identity, the new one by its
    // bytes.
    std::string backupName = {};
    std::string stagedDigest = {};
    // The SHA-256 of the old file's bytes as the rewrite began (empty in a
    // journal that does not name it): an old file edited where it lies
    // keeps its identity, and only its bytes tell that it is no longer
    // what the batch read.
    std::string originalDigest = {};
};

// What the journal tells of the operation as a whole.
struct IconExplorerJournalInfo {
    // "rename", "delete", "copy", "group", "move", or "batch " followed by
    // the title of an in-place batch: for the message that tells what a
    // recovery did.
    std::string operation;
    // A folder the operation made (absolute path and identity): it goes again
    // when the operation is undone and it is empty.
    std::string createdFolder;
    std::uint64_t createdDevice = 0;
    std::uint64_t createdInode = 0;
    // The temporary name in the journal's folder that the new folder is
    // made under (before its identity is recorded) and renamed from.
    std::string stagingFolder = {};
    // Another folder (absolute path) holding the same journal under the same
    // name, so that the opening of either finishes or undoes the operation.
    std::string twinFolder = {};
    // Filled in by the reader: the folder whose names the records use, when
    // the journal was found in its twin.
    std::string homeFolder = {};
};

class IconExplorerOperationJournal {
public:
    IconExplorerOperationJournal() = default;
    ~IconExplorerOperationJournal();
    IconExplorerOperationJournal(const IconExplorerOperationJournal&) = delete;
    IconExplorerOperationJournal& operator=(const IconExplorerOperationJournal&) = delete;

    // Writes the journal exclusively into the folder (and its twin, when the
    // info names one) and flushes it with the folder, before the first file
    // moves. When this process keeps operation records, the record naming
    // the journal's folders is written first.
    std::error_code Begin(const std::string& folder, const std::vector<IconExplorerJournalItem>& items,
                          const IconExplorerJournalInfo& info = {});
    // Puts a new text in place of a begun journal's in one step (written
    // beside it, flushed, renamed over it), for an operation that learns
    // what it does as it goes. The twin stays the one Begin named.
    std::error_code Replace(const std::vector<IconExplorerJournalItem>& items, const IconExplorerJournalInfo& info);
    bool Active() const { return m_active; }
    const std::string& Folder() const { return m_folder; }
    // Records, before the first file takes its new name (or is removed),
    // that every file is staged and checked: from then on a recovery
    // finishes the operation instead of undoing it.
    std::error_code MarkCommit();
    // Removes it (and then its record) once every file is where the
    // operation leaves it.
    void Finish();
    // Leaves it, with its record, for the recovery (files remain under
    // temporary names). An operation keeps its journal only after its own
    // undo failed, so the commit mark goes: the recovery goes on undoing.
    void Keep();
    const std::string& Path() const { return m_path; }

private:
    std::error_code WriteInto(const std::string& folder, const std::string& text, bool replacing) const;

    std::string m_folder;
    std::string m_twin;
    std::string m_name;
    std::string m_path;
    std::string m_record;  // the record's name in the records folder, if written
    bool m_active = false;
    bool m_marked = false;
};

enum class IconExplorerRecoveryOutcome : std::uint32_t {
    Finished = 0,    // the operation had begun its commit and was completed
    RolledBack = 1,  // every file is back under its old name
    Left = 2,        // a step could not be proved or done: see `problems`
    // The folder that holds the journal cannot be reached now (moved away,
    // its volume not mounted): nothing was done, and the record stays so
    // that a later start looks again.
    Waiting = 3,
};

struct IconExplorerRecoveryProblem {
    std::string name;  // the file (or folder) concerned, as the journal names it
    std::string reason;
};

// One journal replayed (or kept).
struct IconExplorerRecoveryReport {
    std::string folder;
    std::string journal;
    std::string operation;  // as IconExplorerJournalInfo::operation
    // For an operation between two folders (its journal has a twin): where
    // its files came from and went to, whichever of the two was opened.
    std::string fromFolder = {};
    std::string intoFolder = {};
    IconExplorerRecoveryOutcome outcome = IconExplorerRecoveryOutcome::RolledBack;
    std::vector<std::string> finished;  // names that now have their new name (or were removed as asked)
    std::vector<std::string> restored;  // old names the files are back under
    std::vector<std::string> removed;   // staged copies and made folders taken away
    // Files changed by someone else while the operation was cut short (or
    // whose name was taken meanwhile): each stays as that person left it,
    // and what the operation had of it went to a name of its own, which
    // `reason` tells.
    std::vector<IconExplorerRecoveryProblem> kept;
    std::vector<IconExplorerRecoveryProblem> problems;
    bool journalKept = false;
    // For a journal whose folder cannot be reached: the record that stays
    // for it in the editor's data folder (absolute path).
    std::string record = {};
};

struct IconExplorerRecoveryResult {
    std::uint64_t journalsReplayed = 0;
    std::uint64_t filesRestored = 0;
    std::uint64_t stagedCopiesRemoved = 0;
    std::uint64_t filesFinished = 0;
    std::vector<IconExplorerRecoveryReport> reports;
    // The first problem; a journal that could not be replayed whole stays.
    std::error_code error;
};

// Replays the journals of processes that are gone (and this process's own,
// left by an operation whose undo failed) in the folder. A journal whose
// operation had marked its commit is finished; any other is undone. Files
// rewritten in place are finished only when every one of them can be (its
// new bytes in place or staged beside its untouched old file); otherwise
// every one is put back, so that they all end the same way. A file that
// someone changed meanwhile is no part of that choice: it keeps their
// change, the old file it replaced goes to a visible name beside it, and
// the report's `kept` names both. A file whose name was taken meanwhile
// takes a free visible name beside it. A step that fails (a file not where
// the journal says, a move refused) leaves the files as they are and is
// named in the report; the journal stays only while a file of it is still
// under a hidden name.
IconExplorerRecoveryResult RecoverExplorerFolderOperations(const std::string& folder);

// Every recovery's report since the last call, oldest first: the window that
// shows what was recovered takes them, whichever operation ran the recovery.
// A journal that stays (a step that cannot be done, a folder that cannot be
// reached) is told once in a process, however often it is tried again.
std::vector<IconExplorerRecoveryReport> TakeExplorerRecoveryReports();

// Where this process keeps a record of each journal it writes, for as long
// as the journal is there: the editor's data folder, so that its next start
// finds an operation that was killed wherever its files lie (a folder the
// person may never open again). Empty (the default): no records, and the
// journals alone are found by the opening of their folders.
void SetExplorerOperationRecordsFolder(const std::string& folder);
std::string ExplorerOperationRecordsFolder();

// Replays, through RecoverExplorerFolderOperations, the folders named by
// every record in `recordsFolder` whose process has ended; its reports go to
// TakeExplorerRecoveryReports as every recovery's do. A record goes once
// every folder it names can be reached and none holds its journal any more
// (the commit mark a kill left beside a removed journal goes with it); one
// whose journal was kept (a step that could not be done) stays, so that the
// next start tries again, and one whose folder cannot be reached stays and
// is told as waiting. Records of this process's operations under way are
// left alone.
IconExplorerRecoveryResult RecoverRecordedExplorerOperations(const std::string& recordsFolder);

// For tests: called with "step" before each change a recovery makes to the
// files of a rewrite in place and before it removes a journal, and with
// "waiting" when it waits for another process that is recovering the same
// journal. Empty (the default): nothing is called.
void SetExplorerRecoveryStepObserver(std::function<void(std::string_view)> observer);

// Journal text: exposed for its reader's tests.
std::string EncodeExplorerJournal(const std::vector<IconExplorerJournalItem>& items,
                                  const IconExplorerJournalInfo& info = {});
bool DecodeExplorerJournal(const std::string& text, std::vector<IconExplorerJournalItem>& items);
bool DecodeExplorerJournal(const std::string& text, std::vector<IconExplorerJournalItem>& items,
                           IconExplorerJournalInfo& info);

}  // namespace sw
