// Recovery copies of unsaved work: each editor keeps one file,
// "AutoSave_<pid>.svg" in the per-user data folder, guarded by a lock file
// "AutoSave_<pid>.lock" that the editor holds for its whole life. Another
// editor offers a copy only when nobody holds its lock: the kernel drops a
// lock when its holder ends, so a crashed editor's copy is found even if its
// process id was reused since.
//
// Copy layout (UTF-8): "<!--" + save path (or file name) + "-->\n", the
// repaired-source marker line when the document needs an explicit save, then
// the document's save text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include <wx/string.h>

#include "platform/FileLock.h"

class qvSvgDocument;

namespace sw {

// The recovery copy's bytes. Throws SvgNumericError when the text is not a
// valid SVG document (sprite sources excepted).
std::string BuildRecoveryCopy(const qvSvgDocument& document);

// The path named in a copy's header comment; empty when there is none.
wxString RecoveryCopySourceName(const std::string& bytes);

// Writes the copy atomically beside the destination (a private temporary
// file, then a rename). A destination that already holds exactly these bytes
// is left alone. A destination that changed while it was replaced is left as
// the other writer made it, and the write fails.
bool WriteRecoveryCopy(const std::filesystem::path& destination, const std::string& bytes, std::string* error);

// Held by every write and removal of a recovery copy in this process: the
// window's thread and the thread that writes copies when the window is
// busy never replace one file at once, and a copy removed for a saved
// document is not put back by a write that began before.
std::mutex& RecoveryCopyWriteMutex();

// Auto-save interval in seconds for the setting: 10 to 600, else 30.
int AutoSaveIntervalSeconds(int setting);

// "AutoSave_<pid>.svg" and "AutoSave_<pid>.lock" of a process id.
std::string AutoSaveFileName(std::uint64_t processId);
std::string AutoSaveLockName(std::uint64_t processId);

// The first copy in the folder whose writer no longer runs: its lock is
// taken into `lock` (so that no other starting editor offers it too) and its
// path returned; empty when there is none. Names that do not carry a
// positive base-10 number are never offered.
std::filesystem::path FindRecoveryFile(const std::filesystem::path& folder, swplatform::HeldFileLock& lock);

// Deletes every "AutoSave_<n>.lock" in the folder that nobody holds: its
// editor has ended, and a copy it left gets a new lock when it is offered.
// Each is deleted while locked here, so a held lock file is never taken away.
void RemoveEndedAutoSaveLocks(const std::filesystem::path& folder);

// One editor's recovery copy.
class AutoSaveWriter {
public:
    enum class Result { Nothing, Unchanged, Written, Deleted, Failed };

    explicit AutoSaveWriter(std::filesystem::path path) : m_path(std::move(path)) {}
    const std::filesystem::path& Path() const { return m_path; }

    // Writes, refreshes or deletes the copy for the document (null: nothing
    // shown, nothing done). A document unchanged since the last copy written
    // here costs no text at all. Never throws; a failure keeps the copy on
    // disk and gives the reason in `error`.
    Result Update(const qvSvgDocument* document, std::string* error = nullptr);
    // Deletes the copy (ignoring failures) and forgets what it held.
    void Remove();
    // Whether Update would leave the copy as it is: it holds the document as
    // it stands (or there is none, for a document with nothing unsaved).
    // Costs no text, so a timer may ask it often.
    bool IsCurrent(const qvSvgDocument* document) const;
    // The copy on disk was written elsewhere with the document as it stands.
    void NoteWrittenElsewhere(const qvSvgDocument& document);

private:
    struct Key;
    static Key KeyOf(const qvSvgDocument& document);
    struct Key {
        const qvSvgDocument* document = nullptr;
        std::uint64_t generation = 0;
        std::uint64_t stamp = 0;
        wxString path;
        wxString name;
        bool marked = false;
        bool operator==(const Key&) const = default;
    };

    std::filesystem::path m_path;
    Key m_written;
    bool m_haveWritten = false;
};

}  // namespace sw
