// The recovery copy as of the last edit the window finished, for the times
// the window's thread cannot write it: while it is still busy with the next
// edit, the model it edits cannot be read, and the copy would wait for the
// edit to end. So each edit the window shows leaves here a copy of the
// document made for its text (or the word that nothing is unsaved), and a
// thread of this module writes the recovery copy from it when it falls due,
// and the end a signal asks for writes it at once: the work as it stood
// after that edit, never torn and never older.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class qvSvgDocument;

namespace sw {

class SettledCopies {
public:
    // What one recovery session's copy should hold.
    enum class State { Unknown, NothingUnsaved, Settled };

    // A session starts: Unknown until its first note.
    static void Begin(const void* owner);
    // On the window's thread, for the session that owns `copyPath`: the
    // document as an edit, an opening or a save left it (null: nothing
    // shown). A copy of it for its text is kept; for a document whose text
    // needs the window, Unknown is kept instead. With an empty `copyPath` the
    // session's files stay as they are. `recoveredFrom` is another editor's
    // copy that the session drops at its end (empty for none). `onDisk`:
    // the recovery copy already holds the document as it stands; otherwise
    // it is written here `due` from now unless the session's own write or a
    // newer note comes first. A write whose text was made before a newer
    // edit of the same document still goes to disk (it holds the edit that
    // made it due); the newer note keeps its own due time.
    static void Note(const void* owner, const std::filesystem::path& copyPath, const qvSvgDocument* document,
                     const std::filesystem::path& recoveredFrom, bool onDisk, std::chrono::milliseconds due);
    // Whether a write here left the recovery copy holding the document as
    // it stands.
    static bool HoldsOnDisk(const void* owner, const qvSvgDocument& document);
    // When a write here left the recovery copy holding the same document as
    // it was before its latest edits: the edit stamp of what it holds.
    // Nullopt otherwise.
    static std::optional<std::uint64_t> WrittenEarlierStamp(const void* owner, const qvSvgDocument& document);
    // Whether this module's thread has the document as it stands to write
    // when it falls due (or is writing it): the window's thread then leaves
    // the write to it.
    static bool WritesWhenDue(const void* owner, const qvSvgDocument& document);
    // How long the last write here took for the session, text and file (-1
    // before the first): copies fall due earlier by that much.
    static std::int64_t LastWriteMilliseconds(const void* owner);
    // The session ends: nothing more is written for it, and a write of its
    // copy under way has ended.
    static void Forget(const void* owner);

    // What the end writes: each settled copy's bytes, made before any file
    // changes, and what goes.
    struct EndCopies {
        std::vector<std::pair<std::filesystem::path, std::string>> copies;
        std::vector<std::filesystem::path> removed;
    };
    // On any thread, at the end: when every session is known, the bytes of
    // each settled copy as the last shown edit left it, the copy of a
    // session with nothing unsaved and the recovered copies the sessions
    // would drop to remove (a session noted with no copy path keeps its
    // files); nullopt when one session is unknown or a text cannot be made
    // (the window's thread must then keep the work itself). From then on
    // nothing more is noted or written here, unless it answered nullopt.
    static std::optional<EndCopies> PrepareEnd();
    // Called on this module's thread after each copy's text is made and
    // before the file is written; empty for none. For tests.
    static void SetTextMadeHookForTests(std::function<void()> hook);

    // Writes and removes what PrepareEnd gave; false when a write failed.
    static bool WriteEnd(const EndCopies& end);
    // PrepareEnd then WriteEnd.
    static bool WriteForEnd();
};

}  // namespace sw
