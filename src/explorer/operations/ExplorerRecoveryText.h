// The one message that tells a person what the recovery of operations cut
// short did in a folder: what was finished, what was rolled back, what was
// left as it was and why, with the files named.
#pragma once

#include <string>
#include <vector>

#include "explorer/operations/ExplorerOperationJournal.h"

namespace sw {

// Empty when there is nothing to tell.
std::string FormatExplorerRecoveryMessage(const std::vector<IconExplorerRecoveryReport>& reports);

}  // namespace sw
