// The words of a failed Explorer file operation: one renamed or deleted
// icon, several deleted icons, a batch rename, a paste or a duplicate. Each
// text is the sentence of the result's code and, when the system gave an
// error, its own words after a blank line; a success has no text.
#pragma once

#include <system_error>

#include <wx/string.h>

#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "explorer/operations/ExplorerNameRules.h"

namespace sw {

// The system's words (UTF-8) after two line breaks; the message alone when
// the error is empty, the system's words alone when the message is.
wxString WithExplorerSystemText(const wxString& message, const std::error_code& error);

wxString ExplorerFileOperationFailureText(IconExplorerFileOperationStatus status, const std::error_code& error);
wxString ExplorerDeleteFailureText(const IconExplorerDeleteFilesResult& result);
wxString ExplorerBatchRenameFailureText(const IconExplorerBatchRenameResult& result);
wxString ExplorerCopyMoveFailureText(const IconExplorerCopyMoveResult& result);
// A copy, duplicate, move or Group in Folder refused before it started: the
// file (its control characters shown as escapes) and the rule its name, or
// its copy's name, breaks; empty when nothing was refused.
// `shown` false gives the English, as the bridge answers.
wxString ExplorerNameRefusalText(const IconExplorerNameRefusal& refusal, bool shown = true);

// A marked English text, translated when it is shown in a window.
wxString ExplorerText(const char* english, bool shown);

}  // namespace sw
