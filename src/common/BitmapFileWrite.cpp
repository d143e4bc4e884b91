/*
 * Replaces a file in one step: the bytes go to a wxTempFile, which takes the target's place only
 * at Commit, so a failed write leaves the old file as it was. Checks on the path and on what
 * already stands there come first, and each failure sets `error` and returns false.
 */
#include "common/BitmapFileWrite.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

// Stands in for the document unit's atomic save until it is available:
// same contract (temporary file in the target's folder, flush, one rename).
bool WriteBitmapFileAtomically(const std::string& path, std::string_view bytes, std::string& error)
{
    error.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        error = "The save destination path is not valid.";
        return false;
    }
    const wxString target = wxString::FromUTF8(path.data(), path.size());
    if (target.empty()) {
        error = "The save destination path is not valid.";
        return false;
    }
    // Mutes wxWidgets' own log messages until return; callers learn of failures through `error`
    // alone.
    wxLogNull noLog;
    const wxFileName name(target);
    // Tests the link itself, not what it points to, so a dangling link is refused too. The later
    // checks follow links and would miss this.
    if (name.Exists(wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW)) {
        error = "The save destination is read-only or redirected.";
        return false;
    }
    if (name.Exists(wxFILE_EXISTS_ANY) && !name.Exists(wxFILE_EXISTS_REGULAR)) {
        error = "The save destination already exists or is not a regular file.";
        return false;
    }
    if (name.Exists(wxFILE_EXISTS_REGULAR) && !name.IsFileWritable()) {
        error = "The save destination is read-only or redirected.";
        return false;
    }
    wxTempFile temp;
    if (!temp.Open(target)) {
        error = "Unable to create a temporary file in the save destination folder.";
        return false;
    }
    if (!bytes.empty() && !temp.Write(bytes.data(), bytes.size())) {
        temp.Discard();
        error = "Unable to write the temporary file.";
        return false;
    }
    if (!temp.Flush() || !temp.Commit()) {
        temp.Discard();
        error = "Unable to replace the save destination.";
        return false;
    }
    return true;
}
