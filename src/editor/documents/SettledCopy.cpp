#include "editor/documents/SettledCopy.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "editor/documents/AutoSave.h"
#include "platform/FileIo.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

using Clock = std::chrono::steady_clock;

// What the document was when copied: one copy per edit, and what a write
// of it leaves on disk.
struct DocumentKey {
    const qvSvgDocument* document = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t stamp = 0;
    bool marked = false;
    wxString path;
    wxString name;
    bool operator==(const DocumentKey&) const = default;
};

DocumentKey KeyOf(const qvSvgDocument& document)
{
    return DocumentKey{&document,
                       document.GetDocumentGeneration(),
                       document.GetEditStamp(),
                       document.IsMarkedModified(),
                       document.GetFilePath(),
                       document.GetFileName()};
}

struct SessionNote {
    SettledCopies::State state = SettledCopies::State::Unknown;
    std::filesystem::path copyPath;
    std::filesystem::path recoveredFrom;
    DocumentKey key;
    std::shared_ptr<const qvSvgDocument> copy;
    // When the copy falls due; none while the disk holds it.
    std::optional<Clock::time_point> due;
    // What the last write here left on disk, and how long it took.
    std::optional<DocumentKey> written;
    std::int64_t writeMs = -1;
};

struct Notes {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<const void*, SessionNote> sessions;
    bool ending = false;
    bool writerStarted = false;
    // The session whose copy the writer is making, while it makes it.
    const void* writing = nullptr;
    // Copies replaced by newer ones, freed on the writer's thread: a large
    // icon's copy takes a while to free, which the window need not wait for.
    std::vector<std::shared_ptr<const qvSvgDocument>> replaced;
    // Called on the writer's thread once a copy's text is made, before it
    // is written (tests put an edit there).
    std::function<void()> textMade;
};

// The same document in the same generation, whatever edits lie between.
bool SameDocument(const DocumentKey& a, const DocumentKey& b)
{
    return a.document == b.document && a.generation == b.generation && a.path == b.path && a.name == b.name;
}

// Never destroyed: the signal's thread and the writer may use it while the
// program ends.
Notes& TheNotes()
{
    static auto* notes = new Notes;
    return *notes;
}

// The copy's bytes; nullopt when they cannot be made.
std::optional<std::string> CopyBytes(const qvSvgDocument& copy)
{
    try {
        return BuildRecoveryCopy(copy);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The writer's thread: the settled copy that fell due, one at a time.
void WriteDueCopies()
{
    Notes& notes = TheNotes();
    std::unique_lock<std::mutex> lock(notes.mutex);
    for (;;) {
        if (!notes.replaced.empty()) {
            std::vector<std::shared_ptr<const qvSvgDocument>> freed;
            freed.swap(notes.replaced);
            lock.unlock();
            freed.clear();
            lock.lock();
            continue;
        }
        const void* owner = nullptr;
        Clock::time_point next = Clock::time_point::max();
        for (const auto& [who, note] : notes.sessions)
            if (note.state == SettledCopies::State::Settled && note.due && *note.due < next) {
                next = *note.due;
                owner = who;
            }
        if (notes.ending || !owner) {
            notes.changed.wait(lock);
            continue;
        }
        if (next > Clock::now()) {
            notes.changed.wait_until(lock, next);
            continue;
        }
        SessionNote& note = notes.sessions[owner];
        note.due.reset();
        const std::shared_ptr<const qvSvgDocument> copy = note.copy;
        const DocumentKey key = note.key;
        const std::filesystem::path path = note.copyPath;
        notes.writing = owner;
        lock.unlock();
        const Clock::time_point began = Clock::now();
        std::optional<std::string> bytes = CopyBytes(*copy);
        bool written = false;
        std::function<void()> textMade;
        {
            const std::lock_guard<std::mutex> again(notes.mutex);
            textMade = notes.textMade;
        }
        if (textMade)
            textMade();
        if (bytes) {
            const std::lock_guard<std::mutex> writing(RecoveryCopyWriteMutex());
            // Still work the session wants on disk: a save or another
            // document since the copy was taken leaves the file to the newer
            // note. A newer edit of the same document does not: this text
            // holds the edit that made the copy fall due, and is on time.
            bool wanted = false;
            {
                const std::lock_guard<std::mutex> again(notes.mutex);
                const auto found = notes.sessions.find(owner);
                wanted = !notes.ending && found != notes.sessions.end() &&
                         found->second.state == SettledCopies::State::Settled &&
                         SameDocument(found->second.key, key);
            }
            std::string error;
            written = wanted && WriteRecoveryCopy(path, *bytes, &error);
        }
        lock.lock();
        notes.writing = nullptr;
        if (const auto found = notes.sessions.find(owner); found != notes.sessions.end() && written) {
            // A newer edit keeps the due time its note gave: the session
            // moves it once it learns what is on disk.
            found->second.written = key;
            found->second.writeMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
        }
        notes.changed.notify_all();
        // A copy that could not be written is left to the window's own
        // timer, which tries again an interval later.
    }
}

}  // namespace

void SettledCopies::Begin(const void* owner)
{
    Notes& notes = TheNotes();
    const std::lock_guard<std::mutex> lock(notes.mutex);
    notes.sessions[owner] = SessionNote{};
}

void SettledCopies::Note(const void* owner, const std::filesystem::path& copyPath, const qvSvgDocument* document,
                         const std::filesystem::path& recoveredFrom, bool onDisk, std::chrono::milliseconds due)
{
    Notes& notes = TheNotes();
    std::shared_ptr<const qvSvgDocument> dropped;
    const bool settles = !copyPath.empty() && document && document->GetElementModel() && document->IsModified();
    const DocumentKey key = document ? KeyOf(*document) : DocumentKey{};
    bool copied = false;
    {
        std::unique_lock<std::mutex> lock(notes.mutex);
        if (notes.ending)
            return;
        SessionNote& note = notes.sessions[owner];
        note.copyPath = copyPath;
        note.recoveredFrom = recoveredFrom;
        if (!settles) {
            note.state = State::NothingUnsaved;
            note.key = key;
            note.due.reset();
            if (note.copy && notes.writerStarted) {
                notes.replaced.push_back(std::move(note.copy));
                note.copy.reset();
                notes.changed.notify_all();
            }
            dropped = std::move(note.copy);
            return;
        }
        copied = note.state == State::Settled && note.key == key;
        if (copied) {
            note.due = onDisk || note.written == key ? std::nullopt : std::optional(Clock::now() + due);
            notes.changed.notify_all();
            return;
        }
    }
    // Made outside the lock: the writer or the signal's thread may be
    // writing the last one.
    std::shared_ptr<const qvSvgDocument> copy = document->CopyForSaveText();
    bool start = false;
    {
        const std::lock_guard<std::mutex> lock(notes.mutex);
        if (notes.ending)
            return;
        SessionNote& note = notes.sessions[owner];
        note.state = copy ? State::Settled : State::Unknown;
        note.key = key;
        if (note.copy) {
            notes.replaced.push_back(std::move(note.copy));
            note.copy.reset();
        }
        note.copy = std::move(copy);
        note.due = note.state != State::Settled || onDisk ? std::nullopt : std::optional(Clock::now() + due);
        if (note.copy && !notes.writerStarted) {
            notes.writerStarted = true;
            start = true;
        }
        notes.changed.notify_all();
    }
    if (start) {
        try {
            // Lives as long as the process, like the copies it writes.
            std::thread(WriteDueCopies).detach();
        } catch (const std::system_error&) {
            // Without it the window's own timer writes every copy, and
            // replaced copies are freed here.
            const std::lock_guard<std::mutex> lock(notes.mutex);
            notes.writerStarted = false;
            for (std::shared_ptr<const qvSvgDocument>& old : notes.replaced)
                dropped = std::move(old);
            notes.replaced.clear();
        }
    }
}

bool SettledCopies::HoldsOnDisk(const void* owner, const qvSvgDocument& document)
{
    Notes& notes = TheNotes();
    const std::lock_guard<std::mutex> lock(notes.mutex);
    const auto found = notes.sessions.find(owner);
    return found != notes.sessions.end() && found->second.written == KeyOf(document);
}

void SettledCopies::SetTextMadeHookForTests(std::function<void()> hook)
{
    Notes& notes = TheNotes();
    const std::lock_guard<std::mutex> lock(notes.mutex);
    notes.textMade = std::move(hook);
}

std::optional<std::uint64_t> SettledCopies::WrittenEarlierStamp(const void* owner, const qvSvgDocument& document)
{
    Notes& notes = TheNotes();
    const std::lock_guard<std::mutex> lock(notes.mutex);
    const auto found = notes.sessions.find(owner);
    const DocumentKey key = KeyOf(document);
    if (found == notes.sessions.end() || !found->second.written || *found->second.written == key ||
        !SameDocument(*found->second.written, key))
        return std::nullopt;
    return found->second.written->stamp;
}

bool SettledCopies::WritesWhenDue(const void* owner, const qvSvgDocument& document)
{
    Notes& notes = TheNotes();
    const std::lock_guard<std::mutex> lock(notes.mutex);
    const auto found = notes.sessions.find(owner);
    if (!notes.writerStarted || notes.ending || found == notes.sessions.end())
        return false;
    const SessionNote& note = found->second;
    const DocumentKey key = KeyOf(document);
    return note.state == State::Settled && note.key == key && note.written != key &&
           (note.due || notes.writing == owner);
}

std::int64_t SettledCopies::LastWriteMilliseconds(const void* owner)
{
    Notes& notes = TheNotes();
    const std::lock_guard<std::mutex> lock(notes.mutex);
    const auto found = notes.sessions.find(owner);
    return found != notes.sessions.end() ? found->second.writeMs : -1;
}

void SettledCopies::Forget(const void* owner)
{
    Notes& notes = TheNotes();
    std::shared_ptr<const qvSvgDocument> dropped;
    std::unique_lock<std::mutex> lock(notes.mutex);
    const auto found = notes.sessions.find(owner);
    if (found == notes.sessions.end())
        return;
    dropped = std::move(found->second.copy);
    notes.sessions.erase(found);
    // A write of its copy that began stays the writer's until it ends: the
    // session then removes or keeps the file it left.
    notes.changed.wait(lock, [&notes, owner] { return notes.writing != owner; });
}

std::optional<SettledCopies::EndCopies> SettledCopies::PrepareEnd()
{
    Notes& notes = TheNotes();
    std::map<const void*, SessionNote> sessions;
    {
        const std::lock_guard<std::mutex> lock(notes.mutex);
        for (const auto& [owner, note] : notes.sessions)
            if (note.state == State::Unknown)
                return std::nullopt;
        notes.ending = true;
        sessions = notes.sessions;
    }
    EndCopies end;
    for (const auto& [owner, note] : sessions) {
        if (note.copyPath.empty())
            continue;
        if (note.state == State::Settled && note.written != note.key) {
            std::optional<std::string> bytes = CopyBytes(*note.copy);
            if (!bytes) {
                const std::lock_guard<std::mutex> lock(notes.mutex);
                notes.ending = false;
                notes.changed.notify_all();
                return std::nullopt;
            }
            end.copies.emplace_back(note.copyPath, std::move(*bytes));
        }
        if (note.state == State::NothingUnsaved)
            end.removed.push_back(note.copyPath);
        if (!note.recoveredFrom.empty() && note.recoveredFrom != note.copyPath)
            end.removed.push_back(note.recoveredFrom);
    }
    return end;
}

bool SettledCopies::WriteEnd(const EndCopies& end)
{
    const std::lock_guard<std::mutex> writing(RecoveryCopyWriteMutex());
    for (const auto& [path, bytes] : end.copies) {
        std::string error;
        if (!WriteRecoveryCopy(path, bytes, &error))
            return false;
    }
    for (const std::filesystem::path& path : end.removed)
        if (swplatform::QueryPathStatus(path, false).type != swplatform::PathType::NotFound)
            swplatform::RemoveFile(path);
    return true;
}

bool SettledCopies::WriteForEnd()
{
    const std::optional<EndCopies> end = PrepareEnd();
    return end && WriteEnd(*end);
}

}  // namespace sw
