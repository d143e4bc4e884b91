// The record a multi-step file operation leaves in its folder while files sit
// under temporary names, so that a process killed between staging and commit
// loses nothing: the next operation in that folder (and the Explorer when it
// opens the folder) finds the journal of a process that is gone and puts
// every file it names back under its old name. Files are found by device and
// inode, never by name alone, so a file another process put at one of the
// names is never touched.
#pragma once

#include <cstdint>
#include <string>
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
};

class IconExplorerOperationJournal {
public:
    IconExplorerOperationJournal() = default;
    ~IconExplorerOperationJournal() = default;
    IconExplorerOperationJournal(const IconExplorerOperationJournal&) = delete;
    IconExplorerOperationJournal& operator=(const IconExplorerOperationJournal&) = delete;

    // Writes the journal exclusively into the folder and flushes it with the
    // folder, before the first file moves.
    std::error_code Begin(const std::string& folder, const std::vector<IconExplorerJournalItem>& items);
    // Removes it once every file is where the operation leaves it.
    void Finish();
    // Leaves it for the recovery (files remain under temporary names).
    void Keep() { m_active = false; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_name;
    std::string m_path;
    bool m_active = false;
};

struct IconExplorerRecoveryResult {
    std::uint64_t journalsReplayed = 0;
    std::uint64_t filesRestored = 0;
    std::uint64_t stagedCopiesRemoved = 0;
    // The first problem; a journal that could not be replayed whole stays.
    std::error_code error;
};

// Replays the journals of processes that are gone (and this process's own,
// left by an operation whose undo failed) in the folder.
IconExplorerRecoveryResult RecoverExplorerFolderOperations(const std::string& folder);

// Journal text: exposed for its reader's tests.
std::string EncodeExplorerJournal(const std::vector<IconExplorerJournalItem>& items);
bool DecodeExplorerJournal(const std::string& text, std::vector<IconExplorerJournalItem>& items);

}  // namespace sw
