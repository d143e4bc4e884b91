// The folders of a person's home as the installer meets them: what counts as
// a folder on the way to one it makes or uses, making the missing levels,
// taking back a folder it made, and its own temporary files beside the
// files it replaces whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "installer/engine/InstallerText.h"
#include "platform/FileLock.h"

namespace swinstall {

class InstallJournal;

enum class LevelKind { Missing, Folder, Refused };

// What is at one level of a path. A folder is a folder; so is a symbolic
// link the person (or the system) made to a folder that is theirs (or the
// system's) and that nobody else can change: dotfiles kept through links,
// a home reached through one. Anything else is refused with `why` naming the
// level and what is wrong (a loop, a missing target, a file, another user's
// folder or one others may write to).
LevelKind JudgeLevel(const std::filesystem::path& level, InstallerNote& why);

// Creates the missing levels of `folder` (each told to the journal before it
// is made, when one is given) and appends the ones made, outermost first.
// Every link on the way is judged, the ones above the levels made too.
// False with `error` when a level is refused or cannot be made; the levels
// made so far stay listed for the caller to take back.
bool MakeFolderLevels(const std::filesystem::path& folder, std::vector<std::string>& made, InstallerNote& error,
                      InstallJournal* journal = nullptr);

// Removes a folder the installation made once nothing but what the desktop's
// tools generate in it is left (a desktop or MIME cache). A link is never
// removed: the person made it.
void RemoveFolderOfOurs(const std::filesystem::path& folder);

// Replaces `path` whole: the bytes go to "<path>.tmp-<16 hex digits>" beside
// it, flushed, then renamed over it with `mode`. `point` names the test
// point just before the rename. 0 or the errno value; a failure leaves the
// old file as it was.
int ReplaceFileWhole(const std::string& path, std::string_view bytes, unsigned mode, const std::string& point);

// True for a name the installer's whole-file writes leave beside `base` when
// they are killed: "<base>.tmp-" and 16 hexadecimal digits (or the digits of
// a process id), or "<base>.install-new".
bool IsTemporaryName(const std::string& name, const std::string& base);

// Removes every temporary file an earlier run left beside each of `files`.
void RemoveStaleTemporaries(const std::vector<std::string>& files);

// The files the shared MIME database tool writes at the top of a MIME
// folder (mime.cache, globs2, ...): generated, never the person's own.
bool IsMimeDatabaseFile(const std::string& path);
extern const char* const kMimeDatabaseFiles[];
extern const std::size_t kMimeDatabaseFileCount;

// One home however HOME is spelled. A path whose leading folders are the
// home folder under another spelling (a link on the way to it, as where
// /home leads to /var/home) is written with HOME as spelled, the rest as it
// was; every other path stays as it is. So a record and a journal written
// under one spelling match the names a run under the other computes.
class HomeSpelling {
public:
    explicit HomeSpelling(std::string home);
    std::string Respell(const std::string& path) const;
    void RespellAll(std::vector<std::string>& paths) const;

private:
    bool IsHome(const std::string& folder) const;

    std::string m_home;
    std::filesystem::path m_canonical;
    mutable std::map<std::string, bool> m_known;
};

// One run at a time in a home: Install and UnInstall hold the lock on the
// home folder itself (nothing is written there for it) from before they
// read a journal or record until they end, so that the data folder, the
// record, the journals and the desktop entries, which every run shares,
// are never changed by two at once. Waits up to `waitMs` for a run that
// holds it; false with `why` naming that run (its process and program).
bool LockHome(swplatform::HeldFileLock& lock, const std::string& home, int waitMs, InstallerNote& why);

// The note for a lock file another program holds, for a run without a
// Retry button: it names the holder and says to run again once it ended.
InstallerNote HeldLockNote(const std::string& path);

}  // namespace swinstall
