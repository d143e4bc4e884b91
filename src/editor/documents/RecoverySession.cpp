#include "editor/documents/RecoverySession.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>

#include "editor/documents/SettledCopy.h"
#include "platform/FileIo.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

RecoverySession::RecoverySession(const std::filesystem::path& folder, std::uint64_t processId, std::int64_t)
    : m_writer(folder / AutoSaveFileName(processId))
{
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    // Look before taking this editor's own lock: a copy under this very
    // process id was left by an earlier process that had the same id.
    m_offered = FindRecoveryFile(folder, m_offeredLock);
    if (!m_offered.empty() && m_offered == m_writer.Path())
        m_ownLock = std::move(m_offeredLock);
    else
        m_ownLock.Acquire(folder / AutoSaveLockName(processId), true);
    // Killed editors leave their locks; the ones held here are kept.
    RemoveEndedAutoSaveLocks(folder);
    // Unknown until the window shows its first document.
    SettledCopies::Begin(this);
}

RecoverySession::~RecoverySession()
{
    SettledCopies::Forget(this);
    // Work that was never saved nor knowingly dropped keeps its copy for
    // the next start; so does a copy that was found but never answered.
    if (!m_keepOwnCopy)
        m_writer.Remove();
    DropRecoveredCopy();
    // The lock of an ended writer goes with this hold of it; whoever
    // offers the copy next makes it again.
    if (m_offeredLock.IsHeld())
        m_offeredLock.Release(true);
    m_ownLock.Release(true);
}

void RecoverySession::DropRecoveredCopy()
{
    if (!m_recoveredFrom.empty() && m_recoveredFrom != m_writer.Path())
        swplatform::RemoveFile(m_recoveredFrom);
    m_recoveredFrom.clear();
    m_recoveredDocument = nullptr;
    if (m_recoveredLock.IsHeld())
        m_recoveredLock.Release(true);
}

void RecoverySession::Save(const qvSvgDocument* document)
{
    // Until the question about a copy under this editor's own name is
    // answered, that copy is someone else's work.
    if (!m_offered.empty() && m_offered == m_writer.Path())
        return;
    const AutoSaveWriter::Result result = m_writer.Update(document);
    if (m_recoveredFrom.empty())
        return;
    const bool stillShown =
        document && document == m_recoveredDocument && document->GetDocumentGeneration() == m_recoveredGeneration;
    if (!stillShown || result == AutoSaveWriter::Result::Written || result == AutoSaveWriter::Result::Unchanged ||
        result == AutoSaveWriter::Result::Deleted)
        DropRecoveredCopy();
}

namespace {

// What a write may take beyond twice the last one (a loaded machine, a
// document grown since) and still be on disk within its interval.
constexpr std::int64_t kWriteMarginMs = 150;

}  // namespace

std::int64_t RecoverySession::WriteLeadMs(int intervalSeconds) const
{
    // At most half the interval, so that steady editing does not make it
    // write all the time.
    return std::min(2 * m_lastWriteMs + kWriteMarginMs, std::int64_t(intervalSeconds) * 1000 / 2);
}

void RecoverySession::FollowWritesElsewhere(const qvSvgDocument* document)
{
    if (!document)
        return;
    if (SettledCopies::HoldsOnDisk(this, *document)) {
        m_writer.NoteWrittenElsewhere(*document);
        m_shownEdits.clear();
        return;
    }
    // The copy holds the document as one of its shown edits left it: only
    // the edits shown after that one are out of date, and the interval
    // counts from the first of them.
    const std::optional<std::uint64_t> stamp = SettledCopies::WrittenEarlierStamp(this, *document);
    if (!stamp || m_staleSince < 0)
        return;
    while (!m_shownEdits.empty() && m_shownEdits.front().stamp <= *stamp)
        m_shownEdits.pop_front();
    if (!m_shownEdits.empty())
        m_staleSince = std::max(m_staleSince, m_shownEdits.front().startedMs);
}

bool RecoverySession::Tick(const qvSvgDocument* document, std::int64_t nowMs, int intervalSeconds)
{
    // Another document became the active one: its copy replaces the last.
    const std::uint64_t generation = document ? document->GetDocumentGeneration() : 0;
    const bool switched = document != m_lastDocument || generation != m_lastGeneration;
    m_lastDocument = document;
    m_lastGeneration = generation;
    if (switched)
        m_shownEdits.clear();
    // The copy written by the copies' own thread.
    FollowWritesElsewhere(document);
    if (!switched) {
        if (m_writer.IsCurrent(document)) {
            m_staleSince = -1;
            m_shownEdits.clear();
            return false;
        }
        if (m_staleSince < 0)
            m_staleSince = nowMs;
        // That thread writes it when it falls due, from the copy the window
        // showed last: this thread would only make the same text again,
        // and hold the window while it does.
        if (document && SettledCopies::WritesWhenDue(this, *document))
            return false;
        // The write starts early by what the last one took, with room for
        // a slower one.
        const std::int64_t intervalMs = std::int64_t(intervalSeconds) * 1000;
        if (nowMs - m_staleSince < intervalMs - WriteLeadMs(intervalSeconds))
            return false;
    }
    const bool writes = document && document->IsModified();
    const auto started = std::chrono::steady_clock::now();
    Save(document);
    if (writes)
        m_lastWriteMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    // A copy that could not be written is tried again an interval later.
    m_staleSince = m_writer.IsCurrent(document) ? -1 : nowMs;
    m_shownEdits.clear();
    return true;
}

void RecoverySession::NoteEdit(const qvSvgDocument* document, std::int64_t nowMs)
{
    // Another document is saved by the next step anyway.
    if (!document || document != m_lastDocument || document->GetDocumentGeneration() != m_lastGeneration)
        return;
    if (m_staleSince < 0 && !m_writer.IsCurrent(document))
        m_staleSince = nowMs;
    m_editStamp = document->GetEditStamp();
    m_editStartedMs = nowMs;
}

void RecoverySession::NoteShown(const qvSvgDocument* document, std::int64_t nowMs, int intervalSeconds)
{
    // Until the question about a copy under this editor's own name is
    // answered, that copy is someone else's work, and it stays as it is.
    if (!m_offered.empty() && m_offered == m_writer.Path()) {
        SettledCopies::Note(this, {}, nullptr, {}, true, {});
        return;
    }
    FollowWritesElsewhere(document);
    if (const std::int64_t took = SettledCopies::LastWriteMilliseconds(this); took >= 0)
        m_lastWriteMs = took;
    const bool onDisk = m_writer.IsCurrent(document);
    // Each edit shown while the copy is out of date, with when it began:
    // a copy written of an earlier one leaves the later ones their interval.
    const bool same = document && document == m_lastDocument && document->GetDocumentGeneration() == m_lastGeneration;
    if (onDisk || !same) {
        m_shownEdits.clear();
    } else if (m_shownEdits.empty() || m_shownEdits.back().stamp != document->GetEditStamp()) {
        const std::uint64_t stamp = document->GetEditStamp();
        m_shownEdits.push_back({stamp, stamp == m_editStamp ? m_editStartedMs : nowMs});
    }
    // Due as Tick would find it: an interval after the edit that made the
    // copy stale, early by the write's lead. Another document is written by
    // the next step at once; this is only in case that waits.
    const std::int64_t intervalMs = std::int64_t(intervalSeconds) * 1000;
    const std::int64_t lead = WriteLeadMs(intervalSeconds);
    const std::int64_t since = same && m_staleSince >= 0 ? m_staleSince : nowMs;
    const std::int64_t due = std::max<std::int64_t>(0, since + intervalMs - lead - nowMs);
    SettledCopies::Note(this, m_writer.Path(), document, m_recoveredFrom, onDisk, std::chrono::milliseconds(due));
}

std::filesystem::path RecoverySession::TakeOffer()
{
    std::filesystem::path copy;
    copy.swap(m_offered);
    return copy;
}

void RecoverySession::Unanswered(const std::filesystem::path& copy)
{
    // Still held: offered again by the menu command, and at the next start.
    m_offered = copy;
}

void RecoverySession::Recovered(const std::filesystem::path& copy, const qvSvgDocument* document)
{
    m_recoveredFrom = copy;
    if (copy != m_writer.Path())
        m_recoveredLock = std::move(m_offeredLock);
    m_recoveredDocument = document;
    m_recoveredGeneration = document ? document->GetDocumentGeneration() : 0;
}

void RecoverySession::Declined(const std::filesystem::path& copy)
{
    if (copy == m_writer.Path()) {
        m_writer.Remove();
        return;
    }
    swplatform::RemoveFile(copy);
    m_offeredLock.Release(true);
}

}  // namespace sw
