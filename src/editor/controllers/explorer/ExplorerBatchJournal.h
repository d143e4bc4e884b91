// The in-place batches' journal, kept on the Explorer's operation journal:
// one journal in each folder of the changed files, each with its record in
// the editor's data folder, so that the next start (and the opening of the
// folder) finishes or rolls back a batch that was killed, as it does a file
// operation that was killed, and tells which.
#pragma once

#include <memory>

namespace sw {

class IconExplorerBatchJournal;

std::unique_ptr<IconExplorerBatchJournal> MakeExplorerBatchJournal();

}  // namespace sw
