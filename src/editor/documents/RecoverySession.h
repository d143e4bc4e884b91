// One editor's part in crash recovery, without a window: its own recovery
// copy and lock, the copy another editor left behind that it may offer, and
// the copy the shown work was recovered from. The main window's recovery
// controller asks the question and runs the timer; this decides what is
// written, kept and deleted.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>

#include "editor/documents/AutoSave.h"
#include "platform/FileLock.h"

class qvSvgDocument;

namespace sw {

class RecoverySession {
public:
    // Looks for a copy to offer in `folder` before taking the lock of this
    // editor's own copy there. `nowMs` is the time the session starts.
    RecoverySession(const std::filesystem::path& folder, std::uint64_t processId, std::int64_t nowMs);
    // A normal end leaves no copy behind, unless KeepOwnCopy was called.
    ~RecoverySession();
    RecoverySession(const RecoverySession&) = delete;
    RecoverySession& operator=(const RecoverySession&) = delete;

    const std::filesystem::path& OwnCopy() const { return m_writer.Path(); }
    // The copy found at start-up while it is not yet answered; empty otherwise.
    const std::filesystem::path& Offered() const { return m_offered; }

    // Writes, refreshes or deletes the own copy for the shown document, and
    // drops the recovered copy once its work is safe or no longer shown.
    void Save(const qvSvgDocument* document);
    // The timer's step: saves when another document is shown, or when the
    // copy has been out of date for the interval (counted from the first
    // step that found it so, that is from the edit, less a lead of twice
    // what the last write took and a margin, so that the copy is on disk
    // within the interval of the edit however long the edit and the write
    // take), unless the copies' own thread has that copy to write when it
    // falls due; true when it saved.
    bool Tick(const qvSvgDocument* document, std::int64_t nowMs, int intervalSeconds);
    // The window shows an edit of the document at `nowMs` (the clock of
    // Tick), before the work the edit gives the window: when that edit made
    // the copy out of date, the interval counts from now, however long the
    // window then stays too busy for a timer step.
    void NoteEdit(const qvSvgDocument* document, std::int64_t nowMs);
    // The window shows `document` as an edit (or an opening, a switch, a
    // save) left it at `nowMs` (the clock of Tick): a copy of it is what
    // another thread writes when the copy falls due (the rule of Tick) or a
    // signal ends the editor while the window's thread is still busy.
    void NoteShown(const qvSvgDocument* document, std::int64_t nowMs, int intervalSeconds);
    // The own copy stays on disk when the session ends.
    void KeepOwnCopy() { m_keepOwnCopy = true; }

    // The offer is answered: the copy to open on Yes (empty when there was
    // none). After Yes, Recovered follows when it opened; Unanswered when
    // the question ended without Yes or No.
    std::filesystem::path TakeOffer();
    // The question ended without an answer (its window closed, a signal):
    // the copy is offered again, and stays on disk.
    void Unanswered(const std::filesystem::path& copy);
    // The copy's work is shown as `document`.
    void Recovered(const std::filesystem::path& copy, const qvSvgDocument* document);
    // No: the copy is deleted.
    void Declined(const std::filesystem::path& copy);

private:
    void DropRecoveredCopy();
    // How long before it falls due a copy's write starts.
    std::int64_t WriteLeadMs(int intervalSeconds) const;
    // Takes in what the copies' own thread wrote of the document.
    void FollowWritesElsewhere(const qvSvgDocument* document);

    AutoSaveWriter m_writer;
    bool m_keepOwnCopy = false;
    swplatform::HeldFileLock m_ownLock;
    // The copy found at start-up, its lock held while it is offered.
    std::filesystem::path m_offered;
    swplatform::HeldFileLock m_offeredLock;
    // The copy the shown work came from, deleted once that work is safe in
    // this editor's own copy, saved, or no longer shown.
    std::filesystem::path m_recoveredFrom;
    swplatform::HeldFileLock m_recoveredLock;
    const qvSvgDocument* m_recoveredDocument = nullptr;
    std::uint64_t m_recoveredGeneration = 0;

    // When a step first found the copy behind the shown document (-1: it
    // is not), and how long the last write took; before any write was
    // timed, about what the largest icon's write takes, so that the first
    // copy is not late by its own write either.
    std::int64_t m_staleSince = -1;
    // The edits shown since the copy was last current (their document's
    // edit stamp and when the input that made each began), and the last
    // edit noted.
    struct ShownEdit {
        std::uint64_t stamp = 0;
        std::int64_t startedMs = 0;
    };
    std::deque<ShownEdit> m_shownEdits;
    std::uint64_t m_editStamp = 0;
    std::int64_t m_editStartedMs = 0;
    std::int64_t m_lastWriteMs = 1000;
    const qvSvgDocument* m_lastDocument = nullptr;
    std::uint64_t m_lastGeneration = 0;
};

}  // namespace sw
