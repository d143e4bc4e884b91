// Replacing a person's file with one made from what it held: the one step
// through which a save, a batch's swap and a recovery's replay put new bytes
// under a name that someone else may be writing meanwhile.
//
// The new file and the target swap names in one step, so that whatever is
// under the target's name at that moment (the file planned from, or one a
// person put there an instant before) is taken whole under the new file's
// old name, never unlinked. Then what was taken is looked at: only a file
// with the expected identity and bytes counts as replaced. Anything else is
// the person's: it goes back under its name, or, when that name holds
// another of theirs by then, to a visible name beside it.
//
// Callers may rely on:
// - no byte that was under the target's name is removed by this step;
// - after `Replaced`, the replaced file is under the replacement's old name,
//   proved to be the expected one, for the caller to keep or remove;
// - after `TargetChanged`, the new file is under its own name again (or was
//   replaced there by the person), and the target's name holds the person's
//   file unless `keptAs` names where it went;
// - the replacement takes the replaced file's owner (where allowed) and
//   permission bits before it becomes visible.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace swplatform {
class ScopedFileHandle;
}

namespace sw {

// The file a plan was made from: its identity (0 and 0: any) and the SHA-256
// of its bytes (empty: any).
struct ExpectedFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string sha256;
};

enum class ProvenReplaceOutcome {
    Replaced,
    TargetChanged,  // the target's name held something else: see keptAs
    TargetMissing,  // nothing under the target's name: nothing moved
    Failed,         // the swap could not be made: nothing moved
};

struct ProvenReplaceResult {
    ProvenReplaceOutcome outcome = ProvenReplaceOutcome::Failed;
    std::error_code error;
    // A visible name beside the target ("<stem> (kept)<extension>") holding
    // what the swap took from the person, when it could not go back under
    // the target's name; empty otherwise.
    std::string keptAs;
};

// The swap itself, for callers that count or interrupt its steps in tests;
// empty: the platform's one-step exchange. Names are plain names in the folder.
using NameExchange = std::function<std::error_code(const std::string& a, const std::string& b)>;

// `replacement` and `target` are plain names inside the held folder.
ProvenReplaceResult ReplaceProvenFileIn(const swplatform::ScopedFileHandle& folder, const std::string& replacement,
                                        const std::string& target, const ExpectedFile& expected,
                                        const NameExchange& exchange = {});

// The same for two paths in one folder (the folder is held for the call).
ProvenReplaceResult ReplaceProvenFile(const std::filesystem::path& replacement, const std::filesystem::path& target,
                                      const ExpectedFile& expected, const NameExchange& exchange = {});

// Removes the file under `name` only when it is the expected one. The file
// is first moved, whatever is under the name at that moment, to `asideName`
// in `asideFolder` (a hidden name of the caller's on the same file system,
// free), and looked at there: the expected file is removed (`Replaced`);
// anything else goes back under its name, or beside it (`keptAs`) when the
// name was filled again meanwhile (`TargetChanged`). `TargetMissing` when
// nothing is under the name, `Failed` when the move could not be made.
ProvenReplaceResult RemoveProvenFileIn(const swplatform::ScopedFileHandle& folder, const std::string& name,
                                       const ExpectedFile& expected, const swplatform::ScopedFileHandle& asideFolder,
                                       const std::string& asideName);

// Whether the file under `name` in the folder is the expected one: a regular
// file of its identity whose bytes have its digest.
bool IsExpectedFileIn(const swplatform::ScopedFileHandle& folder, const std::string& name,
                      const ExpectedFile& expected);

// The SHA-256 of a regular file's bytes (a final link is not followed);
// empty when it cannot be read whole.
std::string FileSha256In(const swplatform::ScopedFileHandle& folder, const std::string& name);

}  // namespace sw
