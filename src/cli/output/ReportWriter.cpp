/*
 * Saves a job's result as a report without ever leaving a half-written file under the report's
 * name. WriteReport serializes the envelope and passes the text to SaveReportInFolder, which fills
 * a temporary file in the same folder and renames it to the final name as its last deciding step.
 * The reservation made earlier is checked once before serializing and again just before that
 * rename, as is any existing report's content. A failed check or save ends in one place, where the
 * envelope is turned into a failure. The attempt counter and the test hook are shared by the whole
 * process and are atomic for that reason.
 */
#include "cli/output/ReportWriter.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "cli/result/ResultEnvelope.h"
#include "common/files/SourceFile.h"
#include "platform/FileIo.h"

namespace swcli {

namespace {

constexpr std::size_t kWriteChunk = 65536;
constexpr int kTemporaryAttempts = 100;
constexpr const char* kChangedBefore =
    "The source file changed or is unavailable. Save explicitly before opening another icon.";
constexpr const char* kChangedDuring =
    "The source file changed during saving. Save explicitly before opening another icon.";
constexpr const char* kNotRegular = "The save destination already exists or is not a regular file.";
constexpr const char* kDefaultFailure =
    "The explicit report could not be written. Asset outcomes are shown separately.";

// Feeds the temporary names: each attempt takes a new number, so two saves running in one process
// do not try the same name.
std::atomic<std::uint64_t> g_attempts{0};
std::atomic<ReportSaveHook> g_saveHook{nullptr};

// Returns false in every case, so a caller can set the message and leave in one statement.
bool FailSave(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

std::string WithErrno(const std::string& headline, const std::string& where, const std::error_code& code)
{
    return headline + " Save destination: '" + where + "'. (OS error " + std::to_string(code.value()) + ", " +
           swplatform::ErrorName(code.value()) + ").";
}

// Reads the report inside the held folder and compares it with the baseline.
bool StillMatches(const swplatform::ScopedFileHandle& folder, const std::string& name, const sw::DiskBaseline& baseline)
{
    swplatform::ScopedFileHandle file;
    if (swplatform::OpenForReadingIn(folder, name, file))
        return false;
    sw::DiskBaseline current;
    // The read limit is the baseline's own size, since a longer file could not match it anyway. An
    // empty baseline gives a limit of 1 rather than 0.
    const std::uint64_t limit = std::max<std::uint64_t>(baseline.bytes.size(), 1);
    return sw::ReadOpenedSourceFile(file.Descriptor(), current, nullptr, limit) && baseline.Matches(current);
}

// Removes the temporary file on every way out once it exists.
class TemporaryName {
public:
    // Keeps a reference to the folder, not a copy, so the folder handle must outlive this object.
    // Create it only after the file exists: the destructor removes whatever has this name.
    TemporaryName(const swplatform::ScopedFileHandle& folder, std::string name) : m_folder(folder), m_name(std::move(name)) {}
    ~TemporaryName()
    {
        if (!m_name.empty())
            (void)swplatform::RemoveFileIn(m_folder, m_name);
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    const std::string& Name() const { return m_name; }
    // An empty name tells the destructor that there is nothing left to remove.
    void Committed() { m_name.clear(); }

private:
    const swplatform::ScopedFileHandle& m_folder;
    std::string m_name;
};

}  // namespace

void SetReportSaveHookForTesting(ReportSaveHook hook) { g_saveHook.store(hook); }

std::string SerializeReport(const nlohmann::json& envelope)
{
    return envelope.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool SaveReportInFolder(const swplatform::ScopedFileHandle& folder, const std::string& name, const std::string& bytes,
                        const sw::DiskBaseline* baseline, std::string& error,
                        const std::function<void()>& beforeCommit)
{
    // The name is resolved relative to the held folder, so it must be a single component; a slash
    // would let it lead into another folder.
    if (!folder.IsOpen() || name.empty() || name.find('/') != std::string::npos)
        return FailSave(error, "Invalid save destination or policy.");
    // A null baseline means that no report existed at reservation time. With one, the file must
    // still hold the recorded content before any temporary file is made.
    if (baseline && (!baseline->trusted || !StillMatches(folder, name, *baseline)))
        return FailSave(error, kChangedBefore);

    const swplatform::PathStatus status = swplatform::QueryStatusIn(folder, name);
    if (status.error)
        return FailSave(error, WithErrno("The save destination cannot be inspected.", name, status.error));
    const bool exists = status.type != swplatform::PathType::NotFound;
    // Without a baseline, anything found under this name appeared after the reservation and is
    // refused, whatever its type.
    if (exists && (!baseline || status.type != swplatform::PathType::Regular))
        return FailSave(error, kNotRegular);
    swplatform::FileIdentity model;
    if (exists) {
        swplatform::ScopedFileHandle current;
        // A rename needs write permission on the folder, not on the file it replaces, so a
        // read-only report has to be detected here. Mode 0444 has no bit in common with 0222 and
        // is refused; 0644 leaves 0200 and passes. The identity read here also supplies the owner
        // and mode for the new file.
        if (swplatform::OpenForReadingIn(folder, name, current) || swplatform::QueryIdentity(current, model) ||
            (model.mode & 0222u) == 0)
            return FailSave(error, "The save destination is read-only or redirected.");
    }

    swplatform::ScopedFileHandle file;
    std::string temporary;
    // Only a name that is already taken leads to another try; other errors end the save at once.
    // Attempts 0 to 99 each try one name, and reaching 100 gives up.
    for (int attempt = 0;; ++attempt) {
        if (attempt == kTemporaryAttempts)
            return FailSave(error, "Unable to reserve a temporary save file.");
        temporary = sw::SaveTemporaryName(name, swplatform::CurrentProcessId(), g_attempts.fetch_add(1) + 1);
        const std::error_code created = swplatform::CreateExclusiveIn(folder, temporary, 0666, file);
        if (!created)
            break;
        if (created != std::errc::file_exists)
            return FailSave(error, WithErrno("Unable to create a temporary file in the save folder.", name, created));
    }
    TemporaryName guard(folder, temporary);

    // A write may accept fewer bytes than offered, so the position advances by what was really
    // written. With full writes, 150000 bytes go out as 65536, 65536 and 18928. Zero bytes written
    // counts as a failure, otherwise the loop would never end.
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t written = 0;
        const std::size_t chunk = std::min(kWriteChunk, bytes.size() - at);
        if (swplatform::WriteSome(file, bytes.data() + at, chunk, written) || written == 0)
            return FailSave(error, "Failed while writing the temporary save file.");
        at += written;
    }
    // The rename puts a new file in place of the old one, so owner and mode are carried over
    // first. This is best effort: a failure does not stop the save.
    if (exists)
        (void)swplatform::CopyOwnerAndMode(file, model);
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content. A failing close counts as a failed write too.
    if (swplatform::FlushToDisk(file) || file.Close())
        return FailSave(error, "Failed to finalize the temporary save file.");

    if (const ReportSaveHook hook = g_saveHook.load())
        hook(name);
    // May throw; the guard then removes the temporary file while the exception travels to the
    // caller.
    if (beforeCommit)
        beforeCommit();
    // Second comparison, placed as close to the rename as possible, because the report may have
    // been edited while the temporary file was being written.
    if (baseline && !StillMatches(folder, name, *baseline))
        return FailSave(error, kChangedDuring);

    // For a new report the rename refuses to replace, so a file created since the status query
    // makes the save fail instead of being overwritten.
    const std::error_code committed = exists
                                          ? swplatform::RenameReplacingIn(folder, temporary, name)
                                          : swplatform::RenameNoReplaceBetween(folder, temporary, folder, name);
    if (committed)
        return FailSave(error, "Failed to commit the saved file; the destination may be locked or already exist.");
    // From here on the temporary name no longer exists. The report is in place, so a failing
    // folder sync is not reported as a failed save.
    guard.Committed();
    (void)swplatform::SyncFolder(folder);
    error.clear();
    return true;
}

void WriteReport(const ReportReservation& reservation, const InputSet& inputs,
                 const std::vector<sw::IconExplorerExportDestination>& destinations, const ReportGate& gate,
                 nlohmann::json& envelope)
{
    if (!reservation.reserved)
        return;
    std::string error;
    bool written = false;
    try {
        if (gate && !gate(reservation)) {
            // Left unwritten on request; the default message says so.
        } else if (RevalidateReportReservation(reservation, inputs, destinations, error)) {
            // Set before serializing because the saved text must itself say true; it is put back
            // to false below if the save fails.
            envelope["report"]["written"] = true;
            const std::string text = SerializeReport(envelope);
            if (text.size() > kMaxReportBytes) {
                error = "The report exceeds the 64 MiB output limit.";
            } else {
                swplatform::FileIdentity held;
                // The open folder handle must still have the device and inode recorded at
                // reservation time, since the save works through this handle and not through the
                // path.
                if (swplatform::QueryIdentity(reservation.parent, held) ||
                    held.device != reservation.parentVolumeSerial || held.inode != reservation.parentFileIndex) {
                    error = "The report parent directory is unavailable or changed.";
                } else {
                    // The callback has no return value, so a failed check is thrown; the catch
                    // below turns its text into the diagnostic.
                    const auto verify = [&] {
                        std::string again;
                        if (!RevalidateReportReservation(reservation, inputs, destinations, again))
                            throw std::runtime_error(again);
                    };
                    written = SaveReportInFolder(reservation.parent, reservation.path.filename().native(), text,
                                                 reservation.existed ? &reservation.baseline : nullptr, error, verify);
                }
            }
        }
    } catch (const std::exception& failure) {
        error = failure.what();
        written = false;
    }
    if (written)
        return;
    // Reached by every failure and by a gate that answered false. In the latter case the error is
    // still empty, so the default message is used.
    envelope["report"]["written"] = false;
    AddDiagnosticCode(envelope, "cli.report.write_failed", error.empty() ? kDefaultFailure : error, 11,
                      reservation.path, "error");
    envelope["status"] = "failed";
}

}  // namespace swcli
