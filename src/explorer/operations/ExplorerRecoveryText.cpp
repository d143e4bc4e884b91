/*
 * Turns recovery reports into text for a person, one paragraph a report. A paragraph opens with a
 * sentence made from the operation, its folders and the outcome. A waiting report then gets its
 * reasons and the place of its record and ends there; the others go on to their finished,
 * restored, removed, kept and problem lists, with empty lists left out. The helpers just build
 * strings and share no state, so the loop alone sets the order of what is told.
 */
#include "explorer/operations/ExplorerRecoveryText.h"

#include <cstddef>
#include <string_view>

namespace sw {

namespace {

// SomeNames stops at this many names and counts the rest. kProblemsShown limits the kept and
// problem lists in the same way, but not the problems of a waiting report, which are printed in
// full.
constexpr std::size_t kNamesShown = 5;
constexpr std::size_t kProblemsShown = 20;

// An in-place batch names itself "batch " and its title.
constexpr std::string_view kBatchPrefix = "batch ";

// The name must be longer than the prefix, so a bare "batch " without a title is no batch and ends
// up as "A file operation".
bool IsBatch(const std::string& operation)
{
    return operation.size() > kBatchPrefix.size() && operation.compare(0, kBatchPrefix.size(), kBatchPrefix) == 0;
}

// Matches whole names, case included. "batch Resize" gives "The batch Resize", and an unknown or
// empty name takes the general noun, so the sentence has a subject in any case.
std::string RecoveredOperationNoun(const std::string& operation)
{
    if (operation == "rename")
        return "A rename";
    if (operation == "delete")
        return "A delete";
    if (operation == "copy")
        return "A copy";
    if (operation == "group")
        return "A Group in Folder";
    if (operation == "move")
        return "A move";
    if (IsBatch(operation))
        return "The batch " + operation.substr(kBatchPrefix.size());
    return "A file operation";
}

std::string CountOfFiles(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

// "a.svg, b.svg, c.svg and 12 more"
std::string SomeNames(const std::vector<std::string>& names)
{
    std::string text;
    const std::size_t shown = names.size() < kNamesShown ? names.size() : kNamesShown;
    for (std::size_t i = 0; i < shown; ++i) {
        // The last separator is " and " just when the list is complete: three names give "a, b and
        // c". With eight, commas stand between the five shown and the count closes the list: "a,
        // b, c, d, e and 3 more".
        if (i != 0)
            text += i + 1 == shown && shown == names.size() ? " and " : ", ";
        text += names[i];
    }
    if (shown < names.size())
        text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

}  // namespace

std::string FormatExplorerRecoveryMessage(const std::vector<IconExplorerRecoveryReport>& reports)
{
    std::string text;
    for (const IconExplorerRecoveryReport& report : reports) {
        // A report adds at least its full stop, so text is empty here for the first report alone
        // and the blank line falls between paragraphs.
        if (!text.empty())
            text += "\n\n";
        const std::string noun = RecoveredOperationNoun(report.operation);
        // "from A into B" needs both folders; with one missing, the single folder is used instead.
        // If that is empty too, nothing is added and the sentence still reads.
        const std::string where = !report.fromFolder.empty() && !report.intoFolder.empty()
                                      ? " from " + report.fromFolder + " into " + report.intoFolder
                                  : report.folder.empty() ? std::string()
                                                          : " in " + report.folder;
        switch (report.outcome) {
        case IconExplorerRecoveryOutcome::Finished:
            text += noun + where + " was cut short and has been finished";
            break;
        case IconExplorerRecoveryOutcome::RolledBack:
            text += noun + where + " was cut short and has been rolled back";
            break;
        case IconExplorerRecoveryOutcome::Left:
            text += noun + where + " was cut short and could not be recovered whole";
            break;
        case IconExplorerRecoveryOutcome::Waiting:
            text += noun + where + " was cut short and waits for its folder";
            break;
        }
        text += ".";
        if (report.outcome == IconExplorerRecoveryOutcome::Waiting) {
            for (const IconExplorerRecoveryProblem& problem : report.problems)
                text += "\n" + problem.name + ": " + problem.reason + ".";
            // Without a separate record the journal is named, and the advice about a moved folder
            // is left out.
            if (report.record.empty()) {
                text += "\nIts files stay as the operation left them. Its record " + report.journal +
                        " was kept, and each start looks for the folder again until it can be reached.";
            } else {
                // The journal lies in the folder that cannot be reached; what
                // stays where the person can find it is the record.
                text += "\nIts files stay as the operation left them. Its record " + report.record +
                        " was kept, and each start looks for the folder again until it can be reached. If the "
                        "folder was moved, opening it at its new place in the Icon Explorer finishes "
                        "the operation there or rolls it back.";
            }
            continue;
        }
        if (IsBatch(report.operation)) {
            // The files keep their names: what a person needs is which
            // content each holds now.
            if (!report.finished.empty())
                text += "\nWith the batch's new content, " + CountOfFiles(report.finished.size()) + ": " +
                        SomeNames(report.finished) + ".";
            if (!report.restored.empty())
                text += "\nWith " + std::string(report.restored.size() == 1 ? "its" : "their") +
                        " content from before the batch, " + CountOfFiles(report.restored.size()) + ": " +
                        SomeNames(report.restored) + ".";
        } else if (!report.finished.empty())
            text += "\nDone as the operation asked, " + CountOfFiles(report.finished.size()) + ": " +
                    SomeNames(report.finished) + ".";
        // Tested apart from the chain above, since a report may carry both finished and restored
        // files and then needs both lines. The batch test keeps a batch's restored files from
        // being told twice.
        if (!report.restored.empty() && !IsBatch(report.operation))
            text += "\nBack under " + std::string(report.restored.size() == 1 ? "its old name" : "their old names") +
                    ", " + CountOfFiles(report.restored.size()) + ": " + SomeNames(report.restored) + ".";
        if (!report.removed.empty())
            text += "\nTaken away again (unfinished copies or the new folder): " + SomeNames(report.removed) + ".";
        if (!report.kept.empty()) {
            text += "\nChanged by someone else while it was cut short, and kept as they left it:";
            for (std::size_t i = 0; i < report.kept.size() && i < kProblemsShown; ++i)
                text += "\n  " + report.kept[i].name + ": " + report.kept[i].reason + ".";
            // With 23 kept files, 20 lines are followed by "and 3 more."
            if (report.kept.size() > kProblemsShown)
                text += "\n  and " + std::to_string(report.kept.size() - kProblemsShown) + " more.";
        }
        if (!report.problems.empty()) {
            text += "\nLeft as they are, since the step could not be proved or done:";
            for (std::size_t i = 0; i < report.problems.size() && i < kProblemsShown; ++i)
                text += "\n  " + report.problems[i].name + ": " + report.problems[i].reason + ".";
            if (report.problems.size() > kProblemsShown)
                text += "\n  and " + std::to_string(report.problems.size() - kProblemsShown) + " more.";
            if (report.journalKept)
                text += "\nIts record " + report.journal + " was kept, so that the next opening of the folder tries "
                        "again.";
        }
    }
    return text;
}

}  // namespace sw
