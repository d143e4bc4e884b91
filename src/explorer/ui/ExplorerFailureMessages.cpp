/*
 * Turns the result of a failed Explorer file operation into the text shown to the user. Each
 * function picks its sentence from the numeric status, and WithExplorerSystemText then adds the
 * system's own words where an error goes with it. Delete and batch rename word only the codes
 * whose outcome differs for many files and pass the rest to ExplorerFileOperationFailureText. Copy
 * and move has its own table, since the same numbers mean other things there, and a refused name
 * goes before its status. Nothing here keeps state or opens a window.
 */
#include "explorer/ui/ExplorerFailureMessages.h"

#include <cstdint>
#include <string>

#include <wx/translation.h>

#include "common/text/TextConversion.h"

namespace sw {

namespace {

// The switches below compare plain numbers, so renumbering the status values would change which
// sentence appears without any compile error.
int FailureCode(IconExplorerFileOperationStatus status) { return static_cast<int>(status); }

}  // namespace

wxString WithExplorerSystemText(const wxString& message, const std::error_code& error)
{
    // An error_code of value zero tests false. Asking it for its words would put a text such as
    // "Success" under a failure sentence.
    if (!error)
        return message;
    const std::string words = error.message();
    const wxString system = wxString::FromUTF8(words.data(), words.size());
    return message.empty() ? system : message + wxS("\n\n") + system;
}

wxString ExplorerFileOperationFailureText(IconExplorerFileOperationStatus status, const std::error_code& error)
{
    wxString text;
    switch (FailureCode(status)) {
    // Success returns before the system text is added, so an error left in the argument cannot
    // turn it into a message.
    case 0:
        return wxString();
    case 1:
        text = _("Enter one valid filename without a folder or path separators.");
        break;
    case 2:
        text = _("The filename must use the .svg extension.");
        break;
    case 3:
        text = _("A different file with that name already exists.");
        break;
    case 4:
        text = _("The file or folder changed before the operation could be completed. Refresh the folder and try "
                 "again.");
        break;
    case 5:
        text = _("The file operation could not be completed.");
        break;
    case 6:
        text = _("The rename failed and the original filename could not be restored. Refresh the folder to reconcile "
                 "its current state.");
        break;
    case 7:
        text = _("No eligible SVG files were selected.");
        break;
    case 8:
        text = _("The active Explorer folder is no longer available.");
        break;
    case 9:
        text = _("The staged SVG output could not be validated.");
        break;
    default:
        // A code this build does not know: the system's words alone.
        break;
    }
    // With an unknown code and no error both parts are empty, so the result is an empty string, as
    // it is for a success.
    return WithExplorerSystemText(text, error);
}

wxString ExplorerDeleteFailureText(const IconExplorerDeleteFilesResult& result)
{
    const int code = FailureCode(result.status);
    // Code 6 covers two outcomes here: some files are already gone, or none is but temporary names
    // were left behind. The deleted count tells them apart.
    if (code == 6) {
        // The sentence follows the number deleted, not the number asked for.
        if (result.deletedCount > 0) {
            // The casts match the %llu specifiers whatever the width of the counters. With 2
            // deleted of 5 items the text reads "2 of 5 selected icons were"; with 1 of 5 it takes
            // the singular form.
            const auto deleted = static_cast<unsigned long long>(result.deletedCount);
            const auto handled = static_cast<unsigned long long>(result.items.size());
            return WithExplorerSystemText(
                wxString::Format(wxPLURAL("%llu of %llu selected icon was permanently deleted before the operation "
                                          "failed. The Explorer will refresh to show the current folder state.",
                                          "%llu of %llu selected icons were permanently deleted before the operation "
                                          "failed. The Explorer will refresh to show the current folder state.",
                                          result.deletedCount),
                                 deleted, handled),
                result.error);
        }
        return WithExplorerSystemText(_("The selected icons could not be deleted, and one or more temporary filenames "
                                        "could not be restored. The Explorer will refresh to show the current folder "
                                        "state."),
                                      result.error);
    }
    // The general sentence for code 5 does not say whether files were lost, so a delete has its
    // own.
    if (code == 5)
        return WithExplorerSystemText(_("The selected icons could not be deleted. No files were deleted."),
                                      result.error);
    return ExplorerFileOperationFailureText(result.status, result.error);
}

wxString ExplorerBatchRenameFailureText(const IconExplorerBatchRenameResult& result)
{
    switch (FailureCode(result.status)) {
    case 1:
        // A refused base name is the user's to mend; the system has nothing
        // to add.
        return _("Enter a valid base name without Windows filename-reserved characters.");
    case 5:
        return WithExplorerSystemText(_("The batch rename could not be completed. No files were renamed."),
                                      result.error);
    case 6:
        return WithExplorerSystemText(_("The batch rename failed and one or more original filenames could not be "
                                        "restored. Refresh the folder to reconcile its current state."),
                                      result.error);
    // Success comes through here too and gets its empty text from the shared function.
    default:
        return ExplorerFileOperationFailureText(result.status, result.error);
    }
}

wxString ExplorerText(const char* english, bool shown)
{
    // The lookup happens at run time, so the English has to be marked with wxTRANSLATE where it is
    // written, or the tools that collect texts for translation do not find it.
    const wxString text = wxString::FromUTF8(english);
    return shown ? wxGetTranslation(text) : text;
}

wxString ExplorerNameRefusalText(const IconExplorerNameRefusal& refusal, bool shown)
{
    // The rule and the sentence around it take the same flag, so one cannot be looked up for
    // translation while the other stays English.
    const auto tr = [shown](const char* english) { return ExplorerText(english, shown); };
    if (!refusal.Refused())
        return wxString();
    // A line feed in a name would break the message's own lines.
    std::string name;
    const std::string bytes = ExplorerFileNameOf(refusal.path);
    for (const char c : bytes) {
        // Plain char may be signed. Without the cast, bytes from 0x80 up would be negative, pass
        // the test for less than 0x20 and be escaped, which would break every non-ASCII name.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            name += "\\n";
        else if (c == '\t')
            name += "\\t";
        else if (byte < 0x20 || byte == 0x7F) {
            // One hex digit for each half of the byte: 0x1B gives 1 and 11, written as \x1b.
            static const char digits[] = "0123456789abcdef";
            name += "\\x";
            name += digits[byte >> 4];
            name += digits[byte & 15];
        } else {
            name += c;
        }
    }
    wxString rule;
    switch (refusal.problem) {
    case IconExplorerSvgNameProblem::TooLong:
        rule = tr(wxTRANSLATE("a file name can have at most 255 bytes"));
        break;
    case IconExplorerSvgNameProblem::ControlCharacter:
        rule = tr(wxTRANSLATE("a file name cannot contain line breaks, tabs or other control characters"));
        break;
    case IconExplorerSvgNameProblem::ReservedCharacter:
        rule = tr(wxTRANSLATE("a file name cannot contain any of these characters: \\ / : * ? \" < > |"));
        break;
    case IconExplorerSvgNameProblem::TrailingDotOrSpace:
        rule = tr(wxTRANSLATE("a file name cannot end with a dot or space"));
        break;
    case IconExplorerSvgNameProblem::ReservedName:
        rule = tr(wxTRANSLATE("the name is reserved by Windows"));
        break;
    default:
        rule = tr(wxTRANSLATE("it is not a valid file name"));
        break;
    }
    // The message box does not wrap: a long name goes on lines of its own.
    constexpr std::size_t kNameLine = 64;
    // The cut into lines is made on the converted text, because cutting the bytes could split a
    // UTF-8 sequence.
    const wxString whole = FromUtf8Marked(name);
    wxString lines;
    // A name of 150 characters gives lines of 64, 64 and 22. One of exactly 64 stays on one line,
    // as the loop ends before a second pass.
    for (std::size_t at = 0; at < whole.length(); at += kNameLine)
        lines += (at == 0 ? wxString() : wxString(wxS("\n"))) + whole.Mid(at, kNameLine);
    // The two texts differ because the rule may be broken by the name the copy would get, not by
    // the file's own; only in the second case does renaming the file first help. The name is
    // passed as an argument, so a % in it is not read as a format specifier.
    if (refusal.copyName)
        return wxString::Format(
            tr(wxTRANSLATE("No copy of this file can be made beside it:\n%s\nThe copy's name would break a "
                           "rule: %s.\nNothing was copied.")),
            lines, rule);
    return wxString::Format(
        tr(wxTRANSLATE("This file cannot be copied or moved under its name:\n%s\nIts name breaks a rule: "
                       "%s.\nNothing was copied or moved; rename the file first.")),
        lines, rule);
}

wxString ExplorerCopyMoveFailureText(const IconExplorerCopyMoveResult& result)
{
    // A refusal is answered first, whatever the status says: its text names the file and the rule,
    // and carries no system words.
    if (result.plan.refusal.Refused())
        return ExplorerNameRefusalText(result.plan.refusal);
    wxString text;
    // These numbers do not follow the single-file table: 2 means there was no SVG file to work on,
    // not a wrong extension, so unhandled codes must not be passed to that function.
    switch (FailureCode(result.status)) {
    case 0:
        return wxString();
    case 1:
    case 5:
        text = _("The file operation could not be completed. No new files were kept.");
        break;
    case 2:
    case 7:
        text = _("No regular SVG files were available for this operation.");
        break;
    case 3:
        text = _("A destination filename changed before the operation could be completed. Refresh the folder and try "
                 "again.");
        break;
    case 4:
        text = _("One or more source files changed before the operation could be completed. Refresh the folder and "
                 "try again.");
        break;
    case 6: {
        // The number of files left behind picks the plural form, and their paths follow one to a
        // line. The system's words, if there are any, come after the last path.
        const std::uint64_t left = result.rollbackFailures.size();
        text = wxString::Format(wxPLURAL("The operation failed and %llu file could not be removed during recovery. "
                                         "Refresh the folder and inspect the reported path.",
                                         "The operation failed and %llu files could not be removed during recovery. "
                                         "Refresh the folder and inspect the reported paths.",
                                         left),
                                static_cast<unsigned long long>(left));
        for (const IconExplorerRollbackFailure& failure : result.rollbackFailures)
            text += wxS("\n") + FromUtf8Marked(failure.path);
        break;
    }
    case 8:
        text = _("The active Explorer folder is no longer available.");
        break;
    case 9:
        text = _("A staged SVG copy could not be validated. No new files were kept.");
        break;
    default:
        break;
    }
    return WithExplorerSystemText(text, result.error);
}

}  // namespace sw
