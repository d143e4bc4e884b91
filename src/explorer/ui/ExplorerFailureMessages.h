// The words of a failed Explorer file operation: one renamed or deleted
// icon, several deleted icons, a batch rename, a paste or a duplicate. Each
// text is the sentence of the result's code and, when the system gave an
// error, its own words after a blank line; a success has no text.
#pragma once

#include <system_error>

#include <wx/string.h>

#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerFileSteps.h"

namespace sw {

// The system's words (UTF-8) after two line breaks; the message alone when
// the error is empty, the system's words alone when the message is.
wxString WithExplorerSystemText(const wxString& message, const std::error_code& error);

wxString ExplorerFileOperationFailureText(IconExplorerFileOperationStatus status, const std::error_code& error);
wxString ExplorerDeleteFailureText(const IconExplorerDeleteFilesResult& result);
wxString ExplorerBatchRenameFailureText(const IconExplorerBatchRenameResult& result);
wxString ExplorerCopyMoveFailureText(const IconExplorerCopyMoveResult& result);

}  // namespace sw
