/*
 * Splits one in-place batch into one operation journal per folder: Begin groups the batch's files
 * by the folder of their target and begins a journal for each group, MarkSwapping puts the commit
 * mark on them, and Finish or KeepForRollback ends them. The journals of the running batch are
 * held in m_journals between these calls, in the order their folders first appeared.
 */
#include "editor/controllers/explorer/ExplorerBatchJournal.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "explorer/ui/BatchOutcomeTexts.h"

namespace sw {

namespace {

class FolderBatchJournal : public IconExplorerBatchJournal {
public:
    std::error_code Begin(IconExplorerBatchOperation operation,
                          const std::vector<IconExplorerBatchJournalFile>& files) override
    {
        // The files by folder, in the order their folders first appear.
        std::vector<std::pair<std::string, std::vector<IconExplorerJournalItem>>> folders;
        // Targets /a/x.svg, /b/y.svg and /a/z.svg give two groups: /a with x.svg and z.svg, then
        // /b with y.svg.
        for (const IconExplorerBatchJournalFile& file : files) {
            const std::filesystem::path target(BatchPathBytes(file.target));
            const std::filesystem::path stage(BatchPathBytes(file.stagePath));
            const std::filesystem::path backup(BatchPathBytes(file.backupPath));
            const std::string folder = target.parent_path().string();
            // An item keeps bare file names, so the stage and the backup must lie beside their
            // target. One file that breaks this, or a target without a folder part, refuses the
            // whole batch before a journal has begun.
            if (folder.empty() || stage.parent_path() != target.parent_path() ||
                backup.parent_path() != target.parent_path())
                return std::make_error_code(std::errc::invalid_argument);
            IconExplorerJournalItem item;
            item.originalName = target.filename().string();
            item.temporaryName = stage.filename().string();
            item.backupName = backup.filename().string();
            item.stagedDigest = file.plannedSha256;
            item.originalDigest = file.originalSha256;
            item.device = file.original.device;
            item.inode = file.original.inode;
            auto found = folders.begin();
            while (found != folders.end() && found->first != folder)
                ++found;
            if (found == folders.end())
                found = folders.insert(folders.end(), {folder, {}});
            found->second.push_back(std::move(item));
        }
        IconExplorerJournalInfo info;
        info.operation = "batch " + ExplorerBatchOperationTitle(static_cast<std::int32_t>(operation)).utf8_string();
        for (const auto& [folder, items] : folders) {
            auto journal = std::make_unique<IconExplorerOperationJournal>();
            if (std::error_code failure = journal->Begin(folder, items, info)) {
                // The journal that failed is not in m_journals yet, so this ends the ones begun
                // for the earlier folders.
                Finish();
                return failure;
            }
            m_journals.push_back(std::move(journal));
        }
        return {};
    }

    std::error_code MarkSwapping() override
    {
        // Stops at the first failure; the journals before it already carry their mark, and the
        // list is kept for the Finish or KeepForRollback that follows.
        for (const auto& journal : m_journals)
            if (std::error_code failure = journal->MarkCommit())
                return failure;
        return {};
    }

    void Finish() override
    {
        for (const auto& journal : m_journals)
            journal->Finish();
        m_journals.clear();
    }

    void KeepForRollback() override
    {
        for (const auto& journal : m_journals)
            journal->Keep();
        m_journals.clear();
    }

private:
    std::vector<std::unique_ptr<IconExplorerOperationJournal>> m_journals;
};

}  // namespace

std::unique_ptr<IconExplorerBatchJournal> MakeExplorerBatchJournal()
{
    return std::make_unique<FolderBatchJournal>();
}

}  // namespace sw
