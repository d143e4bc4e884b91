/*
 * Keeps a copy of unsaved work on disk and finds copies left by editors that have ended.
 * AutoSaveWriter::Update compares a cheap key of the document with the key last written, and only
 * on a difference builds the text and passes it to WriteRecoveryCopy, which replaces the file
 * through a temporary one. Writing and removal share one process-wide mutex, which
 * WriteRecoveryCopy itself does not take: its caller must hold it. At the other end,
 * FindRecoveryFile treats a lock it can acquire as proof that the writer is gone.
 */
#include "editor/documents/AutoSave.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include <wx/log.h>

#include "common/files/SourceFile.h"
#include "platform/FileIo.h"
#include "platform/Random.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

// Largest existing copy compared byte for byte before a rewrite.
constexpr std::uint64_t kRecoveryCompareLimit = 64ull * 1024 * 1024;

// An XML comment may not hold "--": a path that does would end the header
// early and spoil the copy.
std::string HeaderCommentText(const wxString& source)
{
    std::string text = source.utf8_string();
    // The search resumes at the same position, not past the replacement, so runs of dashes are
    // split too: "a---b" becomes "a- --b" and then "a- - -b".
    std::size_t at = 0;
    while ((at = text.find("--", at)) != std::string::npos)
        text.replace(at, 2, "- -");
    // Line breaks in a file name become spaces, which keeps the header on one line.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

bool ParseAutoSaveNumber(const std::string& name, const char* suffix, std::uint64_t& number)
{
    static const std::string prefix = "AutoSave_";
    const std::string tail = suffix;
    // The strict length test guarantees at least one character between prefix and suffix. Because
    // the suffix must end the name, a leftover temporary such as "AutoSave_12.svg.tmp-..." is not
    // taken for a copy.
    if (name.size() <= prefix.size() + tail.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - tail.size();
    for (const char* p = first; p != last; ++p)
        if (*p < '0' || *p > '9')
            return false;
    // The digits were checked above, so what can still fail here is a number too large for 64
    // bits; zero is refused as well.
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last && number > 0;
}

}  // namespace

std::string BuildRecoveryCopy(const qvSvgDocument& document)
{
    std::string text = document.GetSvgTextForSaveUtf8();
    // Sprite text skips this check. For other documents it throws on bad output, before any file
    // has been touched.
    if (!document.GetSpriteSession())
        swsvg::RequireValidSvgOutputUtf8(text);
    // A document that was never saved has no path, so its display name stands in the header.
    const wxString source = document.GetFilePath().empty() ? document.GetFileName() : document.GetFilePath();
    std::string copy = "<!--" + HeaderCommentText(source) + "-->\n";
    if (document.IsMarkedModified()) {
        copy += swsvg::kRepairMarker;
        copy += '\n';
    }
    copy += text;
    return copy;
}

// Returns the header text as written, so a path that held "--" comes back with "- -" and may not
// name the real file. The bytes must start with the comment: leading white space or a byte order
// mark gives an empty result.
wxString RecoveryCopySourceName(const std::string& bytes)
{
    if (bytes.compare(0, 4, "<!--") != 0)
        return wxString();
    const std::size_t close = bytes.find("-->");
    if (close == std::string::npos)
        return wxString();
    return wxString::FromUTF8(bytes.data() + 4, close - 4);
}

bool WriteRecoveryCopy(const std::filesystem::path& destination, const std::string& bytes, std::string* error)
{
    auto fail = [error](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    // The status is asked without following links. Anything other than a regular file or a missing
    // one, such as a folder or a link, ends the write with the destination untouched.
    const swplatform::PathStatus status = swplatform::QueryPathStatus(destination, false);
    DiskBaseline existing;
    if (status.type == swplatform::PathType::Regular) {
        std::string readError;
        if (!ReadSourceFileSnapshot(destination, existing, &readError, kRecoveryCompareLimit))
            return fail("The recovery destination cannot be inspected.");
        if (existing.bytes == bytes) {
            if (error)
                error->clear();
            return true;
        }
    } else if (status.type != swplatform::PathType::NotFound || status.error) {
        return fail("The recovery destination cannot be inspected.");
    }

    // Eight random bytes give 16 hex digits; with ".tmp-" and the terminator the suffix takes 22
    // of the 32 characters.
    unsigned char random[8] = {};
    if (!swplatform::FillSecureRandom(random, sizeof random))
        return fail("No random name for the recovery copy's temporary file.");
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp-%02x%02x%02x%02x%02x%02x%02x%02x", random[0], random[1], random[2],
                  random[3], random[4], random[5], random[6], random[7]);
    std::filesystem::path temporary = destination;
    // Appending to the path, rather than joining with a separator, keeps the temporary in the
    // destination's folder and so on the same file system, which an atomic rename needs.
    temporary += suffix;
    swplatform::ScopedFileHandle handle;
    if (const std::error_code code = swplatform::CreateExclusive(temporary, 0600, handle))
        return fail("The recovery copy cannot be created (" + swplatform::ErrorName(code.value()) + ").");
    // Closes the handle before removing the file, then reports the failure. It serves only the
    // steps up to the flush; later ones clean up themselves because the handle is already closed.
    auto abandon = [&](const std::string& message) {
        handle.Close();
        swplatform::RemoveFile(temporary);
        return fail(message);
    };
    // One call may write only part of the data, so the loop continues from what was accepted. Zero
    // bytes without an error counts as failure, or the loop would never end.
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t written = 0;
        const std::error_code code = swplatform::WriteSome(handle, bytes.data() + done, bytes.size() - done, written);
        if (code || written == 0)
            return abandon("The recovery copy could not be written" +
                           (code ? " (" + swplatform::ErrorName(code.value()) + ")." : std::string(".")));
        done += written;
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the final
    // name on an incomplete file.
    if (const std::error_code code = swplatform::FlushToDisk(handle))
        return abandon("The recovery copy could not be flushed (" + swplatform::ErrorName(code.value()) + ").");
    if (const std::error_code code = handle.Close()) {
        swplatform::RemoveFile(temporary);
        return fail("The recovery copy could not be closed (" + swplatform::ErrorName(code.value()) + ").");
    }
    std::error_code renamed;
    if (existing.trusted) {
        // Someone else's rewrite since the read is kept, not overwritten.
        swplatform::FileIdentity now;
        // Device, file index and modification time must all match the earlier snapshot. A file
        // that was replaced or edited in between fails the test, and so does one that has
        // vanished.
        if (swplatform::QueryPathIdentity(destination, now) || now.device != existing.volumeSerial ||
            now.inode != existing.fileIndex || now.ModifiedTimeNs() != existing.lastWriteTime) {
            swplatform::RemoveFile(temporary);
            return fail("The recovery copy changed while it was being replaced.");
        }
        renamed = swplatform::RenameReplacing(temporary, destination);
    } else {
        // Nothing was there to compare with, so the rename must not replace: a file that appeared
        // since the first status query makes it fail.
        renamed = swplatform::RenameNoReplace(temporary, destination);
    }
    if (renamed) {
        swplatform::RemoveFile(temporary);
        return fail("The recovery copy could not be put in place (" + swplatform::ErrorName(renamed.value()) + ").");
    }
    // Asks for the rename itself to be made durable. The result is not examined, since the copy is
    // already in place by now.
    swplatform::SyncParentFolder(destination);
    if (error)
        error->clear();
    return true;
}

std::mutex& RecoveryCopyWriteMutex()
{
    // Never destroyed: a writing thread may hold it while the program ends.
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Values outside the range are not clamped to the nearest end: 9 and 601 both give 30.
int AutoSaveIntervalSeconds(int setting) { return setting >= 10 && setting <= 600 ? setting : 30; }

std::string AutoSaveFileName(std::uint64_t processId) { return "AutoSave_" + std::to_string(processId) + ".svg"; }

std::string AutoSaveLockName(std::uint64_t processId) { return "AutoSave_" + std::to_string(processId) + ".lock"; }

std::filesystem::path FindRecoveryFile(const std::filesystem::path& folder, swplatform::HeldFileLock& lock)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return {};
    for (const std::filesystem::directory_entry& entry : it) {
        std::error_code statusError;
        // The regular-file test follows links, hence the separate test that refuses a link to a
        // regular file.
        if (!entry.is_regular_file(statusError) || entry.is_symlink(statusError))
            continue;
        std::uint64_t number = 0;
        if (!ParseAutoSaveNumber(entry.path().filename().string(), ".svg", number))
            continue;
        // The writer holds this lock for as long as it runs.
        if (lock.Acquire(folder / AutoSaveLockName(number), true))
            continue;
        return entry.path();
    }
    return {};
}

void RemoveEndedAutoSaveLocks(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return;
    // Paths are gathered first and deleted afterwards, because whether a running directory
    // iteration notices changes to its folder is unspecified.
    std::vector<std::filesystem::path> locks;
    for (const std::filesystem::directory_entry& entry : it) {
        std::uint64_t number = 0;
        std::error_code statusError;
        if (ParseAutoSaveNumber(entry.path().filename().string(), ".lock", number) &&
            entry.is_regular_file(statusError) && !entry.is_symlink(statusError))
            locks.push_back(entry.path());
    }
    for (const std::filesystem::path& path : locks) {
        swplatform::HeldFileLock lock;
        if (!lock.Acquire(path, false))
            lock.Release(true);
    }
}

// The key covers everything that shapes the copy: path and name appear in its header, and the
// marked flag adds a line. The address alone would not do, since a new document can be allocated
// where an old one was.
AutoSaveWriter::Key AutoSaveWriter::KeyOf(const qvSvgDocument& document)
{
    return Key{&document,
               document.GetDocumentGeneration(),
               document.GetEditStamp(),
               document.GetFilePath(),
               document.GetFileName(),
               document.IsMarkedModified()};
}

bool AutoSaveWriter::IsCurrent(const qvSvgDocument* document) const
{
    if (!document || !document->GetElementModel())
        return true;
    // With nothing unsaved, a copy written earlier is out of date and waits for Update to delete
    // it.
    if (!document->IsModified())
        return !m_haveWritten;
    return m_haveWritten && KeyOf(*document) == m_written &&
           swplatform::QueryPathStatus(m_path, false).type == swplatform::PathType::Regular;
}

AutoSaveWriter::Result AutoSaveWriter::Update(const qvSvgDocument* document, std::string* error)
{
    if (error)
        error->clear();
    if (!document || !document->GetElementModel())
        return Result::Nothing;
    if (!document->IsModified()) {
        // Remove takes the write mutex itself, so it must be called before this method locks it;
        // std::mutex cannot be locked twice by one thread.
        Remove();
        return Result::Deleted;
    }
    const Key key = KeyOf(*document);
    // A matching key is not enough: if the file was deleted from outside, it is written again.
    if (m_haveWritten && key == m_written &&
        swplatform::QueryPathStatus(m_path, false).type == swplatform::PathType::Regular)
        return Result::Unchanged;
    std::string failure;
    try {
        // The text is built before the mutex is taken, so another writer does not wait for it.
        const std::string copy = BuildRecoveryCopy(*document);
        const std::lock_guard<std::mutex> writing(RecoveryCopyWriteMutex());
        if (WriteRecoveryCopy(m_path, copy, &failure)) {
            // The key is recorded only after success, so a failed write is tried again at the next
            // call.
            m_written = key;
            m_haveWritten = true;
            return Result::Written;
        }
    } catch (const std::exception& exception) {
        failure = exception.what();
    }
    wxLogDebug("Autosave skipped; existing recovery retained: %s", wxString::FromUTF8(failure));
    if (error)
        *error = failure;
    return Result::Failed;
}

// The document must not have changed since that other write: its present key is taken as written,
// and Update would then skip the newer edits.
void AutoSaveWriter::NoteWrittenElsewhere(const qvSvgDocument& document)
{
    m_written = KeyOf(document);
    m_haveWritten = true;
}

void AutoSaveWriter::Remove()
{
    const std::lock_guard<std::mutex> writing(RecoveryCopyWriteMutex());
    m_haveWritten = false;
    if (swplatform::QueryPathStatus(m_path, false).type != swplatform::PathType::NotFound)
        swplatform::RemoveFile(m_path);
}

}  // namespace sw
