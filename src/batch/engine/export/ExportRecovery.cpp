/*
 * Finds the staging folders that dead export processes left in an output folder, undoes or
 * finishes what they had begun, and deletes them. A folder's name carries the process id that
 * owned it; once that process is gone, one FolderRecovery object handles the folder. It lists the
 * folder, reads its journal, and lets the journal's phase decide between plain deletion and
 * rolling destinations back by comparing file hashes. A refusal at any step keeps the folder and
 * becomes a warning diagnostic. ExportRunRecord leaves a small record of the output folder while a
 * run lives, so that RecoverRecordedExports can later find folders that no new export names.
 */
#include "batch/engine/export/ExportRecovery.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "batch/engine/export/ExportPaths.h"
#include "common/files/ProvenReplace.h"
#include "common/files/SourceFile.h"
#include "common/text/Sha256.h"
#include "platform/FileIo.h"
#include "platform/OwnerOnlyFiles.h"
#include "platform/ProcessIdentity.h"

namespace sw {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingPrefix = ".sw-export-";
constexpr const char* kRecoveryJournal = "recovery.txt";
// A journal holds one short line per output: far below this even for the
// largest job the planner admits.
constexpr std::uint64_t kJournalByteLimit = 64u * 1024 * 1024;
// Staged and former files are outputs, which the planner limits to what
// one job may hold in memory; recovery reads one at a time.
constexpr std::uint64_t kRecoveredFileByteLimit = 1024u * 1024 * 1024;

// ParseOutputLine guarantees that formerSha256 is empty exactly when existed is false, and that
// newSha256 is 64 lowercase hex digits. RollBack relies on both when it compares hashes as text.
struct JournalEntry {
    fs::path destination;
    bool existed = false;
    std::string formerSha256;
    std::string newSha256;
};

// After ParseJournal succeeds, phase is one of "staging", "committing", "completed" or
// "recovery-required". Run treats the first and third specially and rolls back for the other two.
struct Journal {
    std::string phase;
    std::map<std::size_t, JournalEntry> entries;  // the last line of each index
};

// The short code is used twice: bare as the cause and prefixed as the code, so
// "interrupted_export_found" gives "explorer.export.interrupted_export_found". The message is the
// English rendering of the same note that is stored beside it.
IconExplorerExportDiagnostic RecoveryFinding(const std::string& code, const std::string& severity, const TextNote& note,
                                             const fs::path& path)
{
    IconExplorerExportDiagnostic diagnostic;
    diagnostic.code = "explorer.export." + code;
    diagnostic.message = EnglishNote(note);
    diagnostic.note = note;
    diagnostic.path = path;
    diagnostic.phase = "recovery";
    diagnostic.cause = code;
    diagnostic.severity = severity;
    return diagnostic;
}

// ".sw-export-<pid>-<counter>" with both numbers in decimal.
bool ParseStagingName(std::string_view name, std::uint64_t& pid)
{
    if (name.substr(0, kStagingPrefix.size()) != kStagingPrefix)
        return false;
    name.remove_prefix(kStagingPrefix.size());
    const std::size_t dash = name.find('-');
    // Both numbers must be present: a dash at position 0 means no pid, and a dash as the last
    // character means no counter.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size())
        return false;
    // from_chars takes no sign or leading blank for an unsigned value and reports a number too
    // large for 64 bits, so such names fail here. The end pointer must reach the dash, or "41x2-7"
    // would pass as 41.
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    if (error != std::errc() || end != name.data() + dash)
        return false;
    // The counter is only checked, never converted, so its length does not matter. A second dash
    // fails here too.
    for (const char c : name.substr(dash + 1))
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Opens the name relative to a held folder and reads it whole into `bytes`. On failure `message`
// is set and `bytes` may hold a partial read, so it must not be used.
bool ReadAllIn(const swplatform::ScopedFileHandle& folder, const std::string& name, std::uint64_t limit,
               std::string& bytes, TextNote& message)
{
    bytes.clear();
    swplatform::ScopedFileHandle file;
    if (std::error_code error = swplatform::OpenForReadingIn(folder, name, file)) {
        message = TextNote(SW_TEXT("Cannot open {name}: {error}")).Value("name", name).Value("error", error.message());
        return false;
    }
    swplatform::FileIdentity identity;
    // The identity is asked of the open handle rather than of the name, so the file examined is
    // the one that is then read.
    if (std::error_code error = swplatform::QueryIdentity(file, identity); error || !identity.regular) {
        message = TextNote(SW_TEXT("{name} is not a regular file.")).Value("name", name);
        return false;
    }
    char buffer[65536];
    for (;;) {
        std::size_t got = 0;
        if (std::error_code error = swplatform::ReadSome(file, buffer, sizeof buffer, got)) {
            message =
                TextNote(SW_TEXT("Cannot read {name}: {error}")).Value("name", name).Value("error", error.message());
            return false;
        }
        // A read of zero bytes is the end of the file and the one way to succeed; short reads
        // simply go round again.
        if (got == 0)
            return true;
        // Tested before appending, so `bytes` never grows past the limit, even if the file grows
        // while it is read. A file of exactly `limit` bytes is still accepted.
        if (bytes.size() + got > limit) {
            message = TextNote(SW_TEXT("{name} exceeds its size limit.")).Value("name", name);
            return false;
        }
        bytes.append(buffer, got);
    }
}

// Only lowercase digits pass, because the hashes are later compared with computed ones as plain
// strings, where "AB" and "ab" would differ.
bool IsHex64(std::string_view text)
{
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// One output line: index, quoted destination, existed flag, former hash
// (empty when it did not exist), new hash, backed-up and committed flags.
// The flags are not read: a journal pushed in groups may lag behind the
// files, and the files themselves tell what happened.
bool ParseOutputLine(std::string_view line, std::size_t& index, JournalEntry& entry)
{
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return false;
    const auto [end, error] = std::from_chars(line.data(), line.data() + blank, index);
    if (error != std::errc() || end != line.data() + blank)
        return false;
    line.remove_prefix(blank + 1);
    if (line.empty() || line.front() != '"')
        return false;
    std::string path;
    std::size_t i = 1;
    for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\') {
            if (++i == line.size())
                return false;
        }
        path += line[i];
    }
    // Running off the end means the closing quote never came.
    if (i == line.size())
        return false;
    line.remove_prefix(i + 1);
    // " <existed> <former> <new> <backedUp> <committed>", former may be empty.
    std::string_view fields[5];
    for (std::string_view& field : fields) {
        if (line.empty() || line.front() != ' ')
            return false;
        line.remove_prefix(1);
        // An empty former hash shows as two blanks in a row: the first is removed as the
        // separator, the second is then found at position 0, the field becomes empty, and that
        // second blank stays to introduce the next field. For the last field there is no further
        // blank and the rest of the line is taken.
        const std::size_t next = line.find(' ');
        field = line.substr(0, next);
        line.remove_prefix(next == std::string_view::npos ? line.size() : next);
    }
    // Text left over means more than five fields, which is refused like a bad flag or hash.
    if (!line.empty() || (fields[0] != "0" && fields[0] != "1") || !IsHex64(fields[2]))
        return false;
    entry.existed = fields[0] == "1";
    // The flag and the former hash must agree: an existing destination needs a full hash, a
    // missing one needs an empty field.
    if (entry.existed ? !IsHex64(fields[1]) : !fields[1].empty())
        return false;
    entry.destination = fs::path(path);
    entry.formerSha256 = std::string(fields[1]);
    entry.newSha256 = std::string(fields[2]);
    return !path.empty();
}

// Reads three fixed header lines, then one output line for each row. Anything unexpected fails the
// whole journal, since acting on part of it could leave some destinations half rolled back.
bool ParseJournal(std::string_view text, Journal& journal, TextNote& message)
{
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        // A last line without its line feed may have been cut short, so it is not interpreted even
        // if it looks whole.
        if (feed == std::string_view::npos) {
            message = TextNote(SW_TEXT("The recovery journal ends inside a line."));
            return false;
        }
        const std::string_view line = text.substr(0, feed);
        text.remove_prefix(feed + 1);
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != "Shapewright export recovery v1") {
                message = TextNote(SW_TEXT("The recovery journal has an unknown format."));
                return false;
            }
        } else if (lineNumber == 2) {
            if (line.substr(0, 5) != "plan ") {
                message = TextNote(SW_TEXT("The recovery journal names no plan."));
                return false;
            }
        } else if (lineNumber == 3) {
            if (line.substr(0, 6) != "phase ") {
                message = TextNote(SW_TEXT("The recovery journal names no phase."));
                return false;
            }
            journal.phase = std::string(line.substr(6));
            if (journal.phase != "staging" && journal.phase != "committing" && journal.phase != "completed" &&
                journal.phase != "recovery-required") {
                message = TextNote(SW_TEXT("The recovery journal names an unknown phase."));
                return false;
            }
        } else {
            std::size_t index = 0;
            JournalEntry entry;
            if (!ParseOutputLine(line, index, entry)) {
                message = TextNote(SW_TEXT("Line {line} of the recovery journal cannot be read."))
                              .Value("line", std::to_string(lineNumber));
                return false;
            }
            // Assignment replaces an earlier line with the same index, so repeated lines for one
            // output leave the latest.
            journal.entries[index] = std::move(entry);
        }
    }
    // An empty text or one with only one or two lines leaves the loop without an error and is
    // caught here. Three lines with no outputs are valid and give nothing to roll back.
    if (lineNumber < 3) {
        message = TextNote(SW_TEXT("The recovery journal is incomplete."));
        return false;
    }
    return true;
}

// Recovers one staging folder. Use each object for a single Run call, because the listed names and
// the changed destinations accumulate. It keeps references to the output folder path, its open
// handle and the protected list, so all three must outlive it.
class FolderRecovery {
public:
    FolderRecovery(const fs::path& outputFolder, const swplatform::ScopedFileHandle& output, std::string name,
                   const std::vector<fs::path>& protectedFiles)
        : m_outputFolder(outputFolder), m_output(output), m_name(std::move(name)), m_path(outputFolder / m_name),
          m_protected(protectedFiles)
    {
    }

    const fs::path& Path() const { return m_path; }
    // The destinations changed after the dead run, kept as they were found,
    // each with the name its former file now has beside it.
    const std::vector<std::pair<fs::path, std::string>>& Changed() const { return m_changed; }

    // True when the folder is gone; otherwise `message` says why it stays.
    bool Run(TextNote& summary, TextNote& message)
    {
        if (std::error_code error = swplatform::OpenSubfolderIn(m_output, m_name, m_staging)) {
            message = TextNote(SW_TEXT("The staging folder cannot be opened: {error}")).Value("error", error.message());
            return false;
        }
        // Asked before the journal is read, because the journal's contents decide which
        // destinations are moved or removed.
        if (!swplatform::IsOwnerOnlyHandle(m_staging.Descriptor())) {
            message = TextNote(SW_TEXT("The staging folder is not private to this user."));
            return false;
        }
        if (!ListFolder(message))
            return false;
        Journal journal;
        // The result of ListFolder is used here, so the listing must come first. A folder without
        // a journal still goes through the check for ".original" files below.
        if (m_names.count(kRecoveryJournal) == 0) {
            // The journal is written before anything is staged and before any
            // destination moves: without it only staged files can be here.
            journal.phase = "staging";
        } else {
            std::string text;
            if (!ReadAllIn(m_staging, kRecoveryJournal, kJournalByteLimit, text, message) ||
                !ParseJournal(text, journal, message))
                return false;
        }
        std::size_t restored = 0;
        std::size_t removed = 0;
        if (journal.phase == "staging") {
            for (const std::string& name : m_names) {
                // ".original" has 9 characters, so "3.original" has 10 and is compared from
                // position 1. Such a file could be the only copy of someone's data, and going on
                // would delete it in RemoveEverything.
                if (name.size() > 9 && name.compare(name.size() - 9, 9, ".original") == 0) {
                    message = TextNote(SW_TEXT("The staging folder holds a former destination file although its run "
                                               "had not started committing."));
                    return false;
                }
            }
            summary = TextNote(SW_TEXT("nothing had been committed; its staged files were removed"));
        } else if (journal.phase == "completed") {
            // No destination is touched in this phase; the ".original" files go with the other
            // names in RemoveEverything.
            summary = TextNote(SW_TEXT("every output had been committed; its backups were removed"));
        } else {
            // Every destination is proven first, so that a refusal leaves the
            // folder and the destinations exactly as the dead run left them.
            for (const bool act : {false, true}) {
                // The outer loop runs twice: first with `act` false, which only checks, then with
                // `act` true, which moves files. Within each pass the outputs are undone from the
                // highest index down. If the second pass stops midway, a later run can repeat it:
                // a destination already put back has no ".original" left, and a new output already
                // removed is absent, so neither is touched again.
                for (auto entry = journal.entries.rbegin(); entry != journal.entries.rend(); ++entry) {
                    bool putBack = false;
                    bool takenAway = false;
                    if (!RollBack(entry->first, entry->second, act, putBack, takenAway, message))
                        return false;
                    // The checking pass never sets these flags, so an output is counted once
                    // although both passes come through here.
                    restored += putBack ? 1 : 0;
                    removed += takenAway ? 1 : 0;
                }
            }
            // An output that had no former file is removed, not restored:
            // the words say which happened to how many.
            const TextNote putBack =
                TextNote::PluralCount("{count} former file put back", "{count} former files put back", restored);
            const TextNote taken =
                TextNote::PluralCount("{count} new output removed", "{count} new outputs removed", removed);
            // With 2 restored and 1 removed the summary holds both parts; with only one kind it
            // holds that part alone. When both are zero, for example because the run died before
            // its first move, it says that no output had reached its place.
            if (restored != 0 && removed != 0)
                summary = TextNote(SW_TEXT("it was rolled back ({restored}, {removed})"))
                              .Part("restored", putBack)
                              .Part("removed", taken);
            else if (restored != 0 || removed != 0)
                summary = TextNote(SW_TEXT("it was rolled back ({done})")).Part("done", restored != 0 ? putBack : taken);
            else
                summary = TextNote(SW_TEXT("it was rolled back (no output had reached its place)"));
        }
        // Reached only when no step above refused, so the backups that are still needed have left
        // the folder by now. A failure here still counts as a failed recovery, although
        // destinations may already be back in place.
        return RemoveEverything(message);
    }

private:
    // Fills m_names, which later decides which outputs count as backed up and which files are
    // deleted. One unknown name refuses the whole folder, so nothing foreign is removed.
    bool ListFolder(TextNote& message)
    {
        // Names only: every later step reaches them through the held folder.
        std::error_code error;
        for (fs::directory_iterator it(m_path, error), end; !error && it != end; it.increment(error))
            m_names.insert(it->path().filename().string());
        // The loop ends both at the end of the folder and on an error; a partial listing must not
        // be used, as a missing ".original" would look like a destination that was never moved.
        if (error) {
            message = TextNote(SW_TEXT("The staging folder cannot be listed: {error}")).Value("error", error.message());
            return false;
        }
        for (const std::string& name : m_names) {
            if (name == kRecoveryJournal || name == std::string(kRecoveryJournal) + ".tmp")
                continue;
            // The split is at the first dot: "12.new" gives the digits "12" and the rest ".new",
            // while "12.new.bak" gives ".new.bak" and is refused. A name without a dot, or
            // starting with one, has no index and is refused too.
            const std::size_t dot = name.find('.');
            const std::string_view rest = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
            bool digits = dot != 0 && dot != std::string::npos;
            for (std::size_t i = 0; digits && i < dot; ++i)
                digits = name[i] >= '0' && name[i] <= '9';
            if (!digits || (rest != ".new" && rest != ".original")) {
                message = TextNote(SW_TEXT("The staging folder holds a file that no export writes: {name}"))
                              .Value("name", name);
                return false;
            }
            // The name alone is not enough: a folder or link called "5.new" also stops the
            // recovery.
            if (swplatform::QueryStatusIn(m_staging, name).type != swplatform::PathType::Regular) {
                message = TextNote(SW_TEXT("The staging folder holds something other than a regular file: {name}"))
                              .Value("name", name);
                return false;
            }
        }
        return true;
    }

    // Compares in two ways: by path key, which works even when the destination does not exist, and
    // by device and inode, which also finds a protected file reached under another name, such as a
    // hard link.
    bool IsProtected(const fs::path& destination) const
    {
        const std::string key = PathKey(destination);
        swplatform::FileIdentity target;
        const bool exists = !swplatform::QueryPathIdentity(destination, target);
        for (const fs::path& file : m_protected) {
            if (PathKey(file) == key)
                return true;
            swplatform::FileIdentity other;
            if (exists && !swplatform::QueryPathIdentity(file, other) && other.device == target.device &&
                other.inode == target.inode)
                return true;
        }
        return false;
    }

    // Holds the whole file in memory while hashing it. `sha256` is left as it was when the read
    // fails.
    bool HashIn(const swplatform::ScopedFileHandle& folder, const std::string& name, std::string& sha256,
                TextNote& message) const
    {
        std::string bytes;
        if (!ReadAllIn(folder, name, kRecoveredFileByteLimit, bytes, message))
            return false;
        sha256 = Sha256Hex(bytes);
        return true;
    }

    // Puts one destination back as it was before the dead run touched it;
    // without `act` only proves that it can. `restored`: the destination has
    // its former file again; `removed`: a destination the dead run created is
    // gone again.
    bool RollBack(std::size_t index, const JournalEntry& entry, bool act, bool& restored, bool& removed,
                  TextNote& message)
    {
        // Normalising comes before the ancestor test, so that "/out/sub/../../x" is judged as "/x"
        // and not by its leading "/out".
        const fs::path destination = entry.destination.lexically_normal();
        if (!destination.is_absolute() || !IsStrictAncestor(m_outputFolder, destination)) {
            message = TextNote(SW_TEXT("The recovery journal names a destination outside the output folder: {path}"))
                          .Value("path", ToGenericUtf8(entry.destination));
            return false;
        }
        if (IsProtected(destination)) {
            message = TextNote(SW_TEXT("The recovery journal names a protected input: {path}"))
                          .Value("path", ToGenericUtf8(destination));
            return false;
        }
        const std::string original = std::to_string(index) + ".original";
        // The presence of the backup file decides, not the journal's flags. m_names is kept in
        // step with the moves below, so it still describes the folder in the second pass.
        const bool backedUp = m_names.count(original) != 0;
        swplatform::ScopedFileHandle parent;
        if (std::error_code error = swplatform::OpenFolderPathWithoutLinks(destination.parent_path(), parent)) {
            // A missing parent folder is fine only for an output that had no former file and no
            // backup. If something had been there before, a missing folder means it cannot be
            // accounted for, and the recovery refuses.
            if (!backedUp && !entry.existed && error == std::errc::no_such_file_or_directory)
                return true;  // never created: nothing of this output exists
            message = TextNote(SW_TEXT("The destination folder cannot be reached safely: {path}"))
                          .Value("path", ToGenericUtf8(destination.parent_path()));
            return false;
        }
        const std::string name = destination.filename().string();
        const swplatform::PathStatus status = swplatform::QueryStatusIn(parent, name);
        if (status.error) {
            message = TextNote(SW_TEXT("The destination cannot be examined: {path}")).Value("path", ToGenericUtf8(destination));
            return false;
        }
        // Stays empty for anything but a regular file. An empty text never equals a 64-digit hash,
        // so a folder or link at the destination counts as present but not as the new output.
        std::string current;
        if (status.type == swplatform::PathType::Regular && !HashIn(parent, name, current, message))
            return false;
        const bool present = status.type != swplatform::PathType::NotFound;
        const bool holdsNew = status.type == swplatform::PathType::Regular && current == entry.newSha256;
        // With a backup there are three cases. Nothing at the destination: the run died between
        // its two moves, and the backup goes straight back. The new bytes: they are removed first.
        // Anything else: it stays, and the backup goes beside it under another name.
        if (backedUp) {
            std::string former;
            // When `existed` is true, the failure came from HashIn, which has already set the
            // message; otherwise the contradiction itself has to be reported.
            if (!entry.existed || !HashIn(m_staging, original, former, message))
                return entry.existed ? false
                                     : Refuse(message, TextNote(SW_TEXT("A former file lies in the staging folder for "
                                                                        "a destination that did not exist: {path}"))
                                                           .Value("path", ToGenericUtf8(destination)));
            // A backup whose bytes differ from the recorded hash is not put back, and the refusal
            // keeps it in the staging folder.
            if (former != entry.formerSha256)
                return Refuse(message, TextNote(SW_TEXT("The former file of a destination no longer matches the "
                                                        "recovery journal: {path}"))
                                           .Value("path", ToGenericUtf8(destination)));
            // The checking pass ends here, as the steps below change files. A destination changed
            // by someone else is no reason to refuse, so it is not reported in this pass.
            if (!act)
                return true;
            // The new output goes only as the dead run's own bytes, proved
            // by what the removal takes: a write made since stays.
            bool theirs = present && !holdsNew;
            if (present && holdsNew) {
                // The staged file's own name, free once it was moved into place.
                const std::string aside = std::to_string(index) + ".new";
                const ProvenReplaceResult gone =
                    RemoveProvenFileIn(parent, name, ExpectedFile{0, 0, entry.newSha256}, m_staging, aside);
                // The bytes matched when they were hashed above, but they may have changed before
                // the removal. Such a file then takes the same path as one that already differed.
                theirs = gone.outcome == ProvenReplaceOutcome::TargetChanged;
                // Here the change has no kept name and an error came with it. Refusing makes Run
                // return before RemoveEverything, so whatever lies under the aside name is not
                // deleted.
                if (theirs && gone.keptAs.empty() && gone.error) {
                    m_names.insert(aside);
                    return Refuse(message, InterruptedOutputNotRemoved(destination, gone.error));
                }
                if (gone.outcome == ProvenReplaceOutcome::Failed)
                    return Refuse(message, InterruptedOutputNotRemoved(destination, gone.error));
                // The output has left its place but an error was reported, so a file may remain
                // under the aside name. Adding it to the list lets RemoveEverything delete it;
                // otherwise removing the folder could fail because it is not empty.
                if (gone.outcome == ProvenReplaceOutcome::Replaced && gone.error)
                    m_names.insert(aside);
            }
            if (theirs) {
                // Someone changed it after the dead run wrote it: their
                // change stays, and its former file takes a visible name
                // beside it rather than keep the staging folder for ever.
                std::error_code error;
                const std::string keptAs =
                    swplatform::MoveToFreeVisibleName(m_staging, original, parent, name, "before export", error);
                // An empty name means that the move failed. The refusal then leaves the staging
                // folder in place.
                if (keptAs.empty())
                    return Refuse(message, TextNote(SW_TEXT("Cannot put back the former file of {path}: {error}"))
                                               .Value("path", ToGenericUtf8(destination))
                                               .Value("error", error.message()));
                // The backup has left the staging folder, so its name must leave the list that
                // RemoveEverything deletes from.
                m_names.erase(original);
                (void)swplatform::SyncFolder(parent);
                m_changed.push_back({destination, keptAs});
                return true;
            }
            // The move must not replace anything, because a file may have appeared at the
            // destination since it was examined or emptied.
            if (std::error_code error = swplatform::RenameNoReplaceBetween(m_staging, original, parent, name))
                return Refuse(message, TextNote(SW_TEXT("Cannot put back the former file of {path}: {error}"))
                                           .Value("path", ToGenericUtf8(destination))
                                           .Value("error", error.message()));
            m_names.erase(original);
            (void)swplatform::SyncFolder(parent);
            restored = true;
            return true;
        }
        // Not moved aside: a destination that existed still holds its former
        // file; one that did not exist and now holds the new bytes was
        // created by the dead run.
        if (!entry.existed && holdsNew) {
            if (!act)
                return true;
            // The staged file's own name, free once it was moved into place.
            const std::string aside = std::to_string(index) + ".new";
            const ProvenReplaceResult gone =
                RemoveProvenFileIn(parent, name, ExpectedFile{0, 0, entry.newSha256}, m_staging, aside);
            if (gone.outcome == ProvenReplaceOutcome::TargetChanged) {
                // Written since the check: it stays, and is named as kept.
                if (gone.keptAs.empty() && gone.error) {
                    // As in the backed-up case, the refusal keeps the folder and what may lie in
                    // it under this name.
                    m_names.insert(aside);
                    return Refuse(message, InterruptedOutputNotRemoved(destination, gone.error));
                }
                m_changed.push_back({destination, gone.keptAs});
                return true;
            }
            if (gone.outcome == ProvenReplaceOutcome::Failed)
                return Refuse(message, InterruptedOutputNotRemoved(destination, gone.error));
            if (gone.error)
                m_names.insert(aside);
            (void)swplatform::SyncFolder(parent);
            removed = true;
        } else if (!entry.existed && present && act) {
            // A new output that holds something else now: someone wrote it
            // after the dead run. It stays, and is named as kept.
            m_changed.push_back({destination, std::string()});
        }
        return true;
    }

    // Always returns false, so a caller can set the message and leave in one statement.
    static bool Refuse(TextNote& message, TextNote text)
    {
        message = std::move(text);
        return false;
    }

    static TextNote InterruptedOutputNotRemoved(const fs::path& destination, const std::error_code& error)
    {
        return TextNote(SW_TEXT("Cannot remove the interrupted output {path}: {error}"))
            .Value("path", ToGenericUtf8(destination))
            .Value("error", error.message());
    }

    bool RemoveEverything(TextNote& message)
    {
        // The set is sorted and digits come before letters, so "0.new" and "10.original" go before
        // "recovery.txt". If the deletion is interrupted, the journal is still there while
        // numbered files remain, and the next run can tell what they are. Without it, a leftover
        // ".original" of a completed run would be refused.
        for (const std::string& name : m_names) {
            // A file that is already gone is no error, since a listed aside name need not exist.
            if (std::error_code error = swplatform::RemoveFileIn(m_staging, name);
                error && error != std::errc::no_such_file_or_directory)
                return Refuse(message, TextNote(SW_TEXT("Cannot remove {name} from the staging folder: {error}"))
                                           .Value("name", name)
                                           .Value("error", error.message()));
        }
        // The held handle is given up before the folder itself is removed through its parent, so
        // nothing after this may use m_staging.
        m_staging = swplatform::ScopedFileHandle();
        if (std::error_code error = swplatform::RemoveFolderIn(m_output, m_name))
            return Refuse(message,
                          TextNote(SW_TEXT("Cannot remove the staging folder: {error}")).Value("error", error.message()));
        (void)swplatform::SyncFolder(m_output);
        return true;
    }

    const fs::path& m_outputFolder;
    const swplatform::ScopedFileHandle& m_output;
    // Declared before m_path, because members are initialised in declaration order and m_path is
    // built from m_name after the constructor argument was moved away.
    const std::string m_name;
    const fs::path m_path;
    const std::vector<fs::path>& m_protected;
    swplatform::ScopedFileHandle m_staging;
    // The names still to be deleted from the staging folder; changed whenever RollBack moves a
    // file out or may have left one in.
    std::set<std::string> m_names;
    std::vector<std::pair<fs::path, std::string>> m_changed;
};

}  // namespace

// Handles the leftover folders one by one, so a refusal for one does not stop the others. With
// `reportOnly` they are named as retained and nothing on disk changes. An output folder that does
// not exist gives an empty result.
IconExplorerExportRecoveryResult RecoverInterruptedExports(const fs::path& outputFolder,
                                                           const std::vector<fs::path>& protectedFiles,
                                                           bool reportOnly)
{
    IconExplorerExportRecoveryResult result;
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(outputFolder, error);
    if (error || swplatform::QueryPathStatus(folder, false).type != swplatform::PathType::Directory)
        return result;
    std::vector<std::string> found;
    // The names are collected before any is recovered, so that no folder is removed while the
    // directory is being iterated.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::uint64_t pid = 0;
        // Folders of this process and of processes still running are in use and are skipped. The
        // range test stands before the cast, as a pid such as 3000000000 does not fit in an int.
        if (!ParseStagingName(name, pid) || pid == swplatform::CurrentProcessId() ||
            pid > static_cast<std::uint64_t>(INT32_MAX) || swplatform::IsProcessRunning(static_cast<int>(pid)))
            continue;
        if (swplatform::QueryPathStatus(it->path(), false).type == swplatform::PathType::Directory)
            found.push_back(name);
    }
    if (found.empty())
        return result;
    if (reportOnly) {
        for (const std::string& name : found) {
            result.retained.push_back(folder / name);
            result.diagnostics.push_back(
                RecoveryFinding("interrupted_export_found", "warning",
                                TextNote(SW_TEXT("An interrupted export into {folder} left its "
                                                 "staging folder; a run that writes into that "
                                                 "folder recovers it."))
                                    .Value("folder", ToGenericUtf8(folder)),
                                folder / name));
        }
        return result;
    }
    // Held across the whole loop below: each FolderRecovery keeps a reference to it and reaches
    // its staging folder through it.
    swplatform::ScopedFileHandle output;
    if (std::error_code opened = swplatform::OpenFolderPathWithoutLinks(folder, output)) {
        for (const std::string& name : found) {
            result.retained.push_back(folder / name);
            result.diagnostics.push_back(
                RecoveryFinding("interrupted_export_retained", "warning",
                                TextNote(SW_TEXT("The staging folder of an interrupted export was "
                                                 "kept: the output folder cannot be held safely "
                                                 "({error})."))
                                    .Value("error", opened.message()),
                                folder / name));
        }
        return result;
    }
    for (const std::string& name : found) {
        FolderRecovery recovery(folder, output, name, protectedFiles);
        TextNote summary;
        TextNote message;
        if (recovery.Run(summary, message)) {
            result.cleared.push_back(recovery.Path());
            result.diagnostics.push_back(
                RecoveryFinding("interrupted_export_recovered", "warning",
                                TextNote(SW_TEXT("An interrupted export into {folder} left its "
                                                 "staging folder: {summary}, and the staging "
                                                 "folder was removed."))
                                    .Value("folder", ToGenericUtf8(folder))
                                    .Part("summary", summary),
                                recovery.Path()));
            // A destination that was kept gets its own warning. An empty name selects the text for
            // an output without a former file.
            for (const auto& [destination, keptAs] : recovery.Changed())
                result.diagnostics.push_back(RecoveryFinding(
                    "interrupted_export_changed_kept", "warning",
                    keptAs.empty()
                        ? TextNote(SW_TEXT("{path} was changed after the interrupted export and was kept as it is; "
                                           "it had no former file."))
                              .Value("path", ToGenericUtf8(destination))
                        : TextNote(SW_TEXT("{path} was changed after the interrupted export and was kept as it is; "
                                           "its former file is now {name} beside it."))
                              .Value("path", ToGenericUtf8(destination))
                              .Value("name", keptAs),
                    destination));
        } else {
            result.retained.push_back(recovery.Path());
            result.diagnostics.push_back(
                RecoveryFinding("interrupted_export_retained", "warning",
                                TextNote(SW_TEXT("The staging folder of an interrupted export was "
                                                 "kept as it was: {reason} Inspect its recovery.txt "
                                                 "and original files."))
                                    .Part("reason", message),
                                recovery.Path()));
        }
    }
    return result;
}

// Gathers the sources, the hidden selection and the overlay files of the request as paths that a
// rollback must not touch. Without an output folder there is nowhere to look, and the result is
// empty.
IconExplorerExportRecoveryResult RecoverBeforeExportPlan(const IconExplorerExportRequest& request, bool reportOnly)
{
    if (request.options.outputFolder.empty())
        return {};
    std::vector<fs::path> untouchable = request.sources;
    untouchable.insert(untouchable.end(), request.hiddenSelection.begin(), request.hiddenSelection.end());
    for (const IconExplorerExportOverlayInput& overlay : request.overlays)
        untouchable.push_back(overlay.path);
    return RecoverInterruptedExports(request.options.outputFolder, untouchable, reportOnly);
}

namespace {

constexpr std::string_view kRunRecordPrefix = "export-";
constexpr std::string_view kRunRecordSuffix = ".run";
// Shared by all records of this process, so that two exports running at once get different names.
std::atomic<std::uint64_t> g_runRecordCounter{0};

// "export-<pid>-<counter>.run"
bool ParseRunRecordName(std::string_view name, std::uint64_t& pid)
{
    if (name.size() <= kRunRecordPrefix.size() + kRunRecordSuffix.size() ||
        name.substr(0, kRunRecordPrefix.size()) != kRunRecordPrefix ||
        name.substr(name.size() - kRunRecordSuffix.size()) != kRunRecordSuffix)
        return false;
    name.remove_prefix(kRunRecordPrefix.size());
    name.remove_suffix(kRunRecordSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0)
        return false;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    return error == std::errc() && end == name.data() + dash && pid > 0;
}

}  // namespace

// Writes the output folder's path into a new record file. Any failure leaves m_path empty and the
// export simply runs without a record, as nothing is thrown or reported from these checks.
ExportRunRecord::ExportRunRecord(const fs::path& recordsFolder, const fs::path& outputFolder)
{
    std::error_code error;
    if (recordsFolder.empty() || outputFolder.empty())
        return;
    // The error is not looked at here: if the folder could not be made, creating the file in it
    // fails next.
    fs::create_directories(recordsFolder, error);
    const fs::path path = recordsFolder / (std::string(kRunRecordPrefix) + std::to_string(swplatform::CurrentProcessId()) +
                                           "-" + std::to_string(g_runRecordCounter.fetch_add(1) + 1) +
                                           std::string(kRunRecordSuffix));
    swplatform::ScopedFileHandle file;
    if (swplatform::CreateExclusive(path, 0600, file))
        return;
    // Stored as an absolute path, because the process that reads it may have another working
    // directory and skips text that does not start with a slash.
    const std::string text = fs::absolute(outputFolder, error).string();
    std::size_t done = 0;
    while (done < text.size()) {
        std::size_t written = 0;
        // A write may take only part of the text, so the loop goes on from `done`. Zero bytes
        // without an error also ends it, which prevents an endless loop.
        if (swplatform::WriteSome(file, text.data() + done, text.size() - done, written) || written == 0)
            break;
        done += written;
    }
    // Short text, a failed flush and a failed close are treated alike: the file is removed, so
    // that a cut-off path is never read as another folder.
    if (done != text.size() || swplatform::FlushToDisk(file) || file.Close()) {
        swplatform::RemoveFile(path);
        return;
    }
    swplatform::SyncParentFolder(path);
    // Set last, so the destructor removes only a record that was written completely.
    m_path = path;
}

// Runs when the export ends normally or by an exception that unwinds the stack. A process that is
// killed never gets here, and the record it leaves is what RecoverRecordedExports looks for.
ExportRunRecord::~ExportRunRecord()
{
    if (!m_path.empty())
        swplatform::RemoveFile(m_path);
}

// Goes through the records of dead processes and recovers the output folder each one names. The
// records are listed first and removed later, so the iteration does not run over a changing
// folder.
IconExplorerExportRecoveryResult RecoverRecordedExports(const fs::path& recordsFolder)
{
    IconExplorerExportRecoveryResult result;
    std::error_code error;
    std::vector<fs::path> records;
    for (fs::directory_iterator it(recordsFolder, error), end; !error && it != end; it.increment(error)) {
        std::uint64_t pid = 0;
        if (!ParseRunRecordName(it->path().filename().string(), pid) || pid == swplatform::CurrentProcessId() ||
            (pid <= static_cast<std::uint64_t>(INT32_MAX) && swplatform::IsProcessRunning(static_cast<int>(pid))))
            continue;
        records.push_back(it->path());
    }
    for (const fs::path& record : records) {
        DiskBaseline read;
        std::string readError;
        std::string folder;
        // At most 64 KiB is read, and only from a regular file. If that fails, `folder` stays
        // empty, the recovery is skipped and the record is removed below.
        if (swplatform::QueryPathStatus(record, false).type == swplatform::PathType::Regular &&
            ReadSourceFileSnapshot(record, read, &readError, 64 * 1024))
            folder = read.bytes;
        if (!folder.empty() && folder.front() == '/') {
            // An output folder that cannot be reached (moved away, its volume
            // not mounted) may hold the run's staging folder: the record
            // stays, and each start names the folder until it is reached.
            swplatform::ScopedFileHandle reached;
            if (std::error_code opened = swplatform::OpenFolderPathWithoutLinks(folder, reached)) {
                result.retained.push_back(folder);
                result.diagnostics.push_back(
                    RecoveryFinding("interrupted_export_retained", "warning",
                                    TextNote(SW_TEXT("The staging folder of an interrupted export was "
                                                     "kept: the output folder cannot be held safely "
                                                     "({error})."))
                                        .Value("error", opened.message()),
                                    folder));
                continue;
            }
            // The record holds only the output folder, so there are no protected inputs to pass
            // on. Staging folders of other dead runs in the same place are recovered too, and a
            // second record for that folder then finds nothing left of them.
            IconExplorerExportRecoveryResult one = RecoverInterruptedExports(folder, {}, false);
            result.diagnostics.insert(result.diagnostics.end(), one.diagnostics.begin(), one.diagnostics.end());
            result.cleared.insert(result.cleared.end(), one.cleared.begin(), one.cleared.end());
            result.retained.insert(result.retained.end(), one.retained.begin(), one.retained.end());
        }
        // Reached once the folder could be opened, even if a staging folder there was retained.
        // RecoverInterruptedExports needs no record, so a later export into the same folder finds
        // it again.
        swplatform::RemoveFile(record);
    }
    return result;
}

}  // namespace sw
