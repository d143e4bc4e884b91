/*
 * Lists the records of running bridges and removes those left by ended ones. Both tasks open the
 * runtime folder through the same checks, then read each file relative to that open folder and
 * sort it into live, stale or unusable. Discovery keeps the live records and counts the others,
 * and it turns any exception into an empty list with a diagnostic. Cleanup deletes only the stale
 * ones and keeps quiet about errors. The process test comes last, since it needs a process number
 * from a record that has already been validated.
 */
#include "common/runtime/BridgeDiscovery.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/runtime/BridgeRuntime.h"
#include "common/runtime/BridgeStatusRecord.h"
#include "common/runtime/RuntimeFiles.h"
#include "common/text/JsonNesting.h"
#include "platform/FileIo.h"
#include "platform/FolderListing.h"
#include "platform/OwnerOnlyFiles.h"
#include "platform/ProcessIdentity.h"

namespace sw {

namespace {

constexpr const char* kUnsafeDiscoveryFolder = "MCP runtime directory is unsafe.";
constexpr const char* kNoDiscoveryBase = "No runtime folder is available for MCP discovery.";

[[noreturn]] void ThrowDiscoveryFilesystemError(const char* operation, const std::string& path, std::error_code error)
{
    throw std::filesystem::filesystem_error(operation, path, error);
}

bool IsDiscoveryRecordName(const std::string& name)
{
    // Only the last extension counts: "a.json.tmp" is passed over, and so is "a.JSON", because the
    // case must match.
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot, std::string::npos, ".json") == 0;
}

enum class RecordState { Live, Stale, Unusable };

// One record file, read through the held folder: Stale for a well-formed
// record, named after itself, whose process no longer runs; Unusable for
// anything else that makes the file unusable. Never throws.
RecordState ReadRecordAt(const swplatform::ScopedFileHandle& folder, const std::string& name, nlohmann::json& record)
{
    try {
        // The name is looked up in the folder that is already open, so replacing the folder's path
        // meanwhile cannot redirect the read.
        const swplatform::OwnerOnlyRead read =
            swplatform::ReadOwnerOnlyFileAt(folder.Descriptor(), name, kBridgeRecordFileLimit);
        if (read.status != swplatform::OwnerOnlyReadStatus::Read)
            return RecordState::Unusable;
        // Nesting is measured on the raw text, before the parser builds any values from it.
        if (JsonNestsDeeperThan(read.bytes, kBridgeRecordNestingLimit))
            return RecordState::Unusable;
        // With exceptions turned off, malformed text gives a discarded value, which the next check
        // catches.
        record = nlohmann::json::parse(read.bytes, nullptr, false);
        if (record.is_discarded() || !ValidateBridgeStatusRecord(record))
            return RecordState::Unusable;
        // Comes after validation because the expected name is built from the record's own fields.
        // A copy under another name is unusable, not stale, so cleanup leaves it in place.
        if (name != BuildRuntimeRecordFileName(record) + ".json")
            return RecordState::Unusable;
        return swplatform::IsProcessRunning(static_cast<int>(record.at("pid").get<std::int64_t>()))
                   ? RecordState::Live
                   : RecordState::Stale;
    } catch (...) {
        return RecordState::Unusable;
    }
}

bool ReadLiveRecord(const swplatform::ScopedFileHandle& folder, const std::string& name, nlohmann::json& record)
{
    return ReadRecordAt(folder, name, record) == RecordState::Live;
}

// Opens the runtime folder for reading its records; false when it does not
// exist. Throws for a folder that cannot be trusted.
bool OpenRecordFolder(swplatform::ScopedFileHandle& folder, std::string& path)
{
    // Without the variable the folder lies below the runtime base; a system
    // that has none cannot hold records.
    if (GetEnvironmentString("SHAPEWRIGHT_MCP_RUNTIME_DIR").empty()) {
        // Called only to see whether it throws; the result is dropped and any failure becomes one
        // fixed message.
        try {
            (void)GetRuntimeBaseDirectory();
        } catch (...) {
            throw std::runtime_error(kNoDiscoveryBase);
        }
    }
    path = ResolveRuntimeDirectory();
    RejectReparsePoints(path);
    std::error_code error;
    // Looks at the entry itself without following a link. A missing path, or one with a plain file
    // where a parent folder should be, counts as no folder and gives false below, not an error.
    const auto status = std::filesystem::symlink_status(path, error);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        ThrowDiscoveryFilesystemError("exists", path, error);
    if (!std::filesystem::exists(status))
        return false;

    // Opening can still fail after the checks above, since the folder may change in between. Links
    // and refused access get their own messages; other errors carry the path and system code.
    if (const std::error_code opened = swplatform::OpenFolderPathWithoutLinks(path, folder)) {
        if (opened == std::errc::too_many_symbolic_link_levels)
            throw std::runtime_error("Runtime path contains a symbolic link.");
        if (opened == std::errc::not_a_directory || opened == std::errc::permission_denied)
            throw std::runtime_error(kUnsafeDiscoveryFolder);
        ThrowDiscoveryFilesystemError("directory_iterator", path, opened);
    }
    // Checked on the descriptor that is listed, so the folder cannot be
    // swapped between the check and the reads.
    if (!swplatform::IsOwnerOnlyHandle(folder.Descriptor()))
        throw std::runtime_error(kUnsafeDiscoveryFolder);
    return true;
}

std::vector<nlohmann::json> ListLiveRecords(std::size_t& ignored)
{
    swplatform::ScopedFileHandle folder;
    std::string path;
    if (!OpenRecordFolder(folder, path))
        return {};
    swplatform::FolderListing listing;
    if (const std::error_code listed = listing.Open(folder))
        ThrowDiscoveryFilesystemError("directory_iterator", path, listed);
    std::vector<std::pair<std::string, nlohmann::json>> records;
    std::size_t files = 0;
    std::string name;
    swplatform::PathType type = swplatform::PathType::NotFound;
    for (;;) {
        std::error_code advance;
        if (!listing.Next(name, type, advance)) {
            if (advance)
                ThrowDiscoveryFilesystemError("directory_iterator", path, advance);
            break;
        }
        // Files with other endings are neither read nor counted, so they use up no part of the
        // limit and never show in the diagnostic.
        if (!IsDiscoveryRecordName(name))
            continue;
        // Counted before the file is read, so bad records use up the limit too: 4096 names pass
        // and the next one refuses the whole discovery.
        if (++files > kMaxDiscoveryFiles)
            throw std::runtime_error("Too many MCP runtime files; discovery refused.");
        nlohmann::json record;
        if (!ReadLiveRecord(folder, name, record)) {
            ++ignored;
            continue;
        }
        // Cuts the five characters of ".json", which the name filter has guaranteed, leaving the
        // stem as the sort key.
        records.emplace_back(name.substr(0, name.size() - 5), std::move(record));
        if (records.size() > kMaxLiveDiscoveryRecords)
            throw std::runtime_error("Too many live MCP runtime records; discovery refused.");
    }
    // The file name equals the stem plus ".json", so ordering by name is
    // ordering by stem.
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<nlohmann::json> live;
    live.reserve(records.size());
    for (auto& entry : records)
        live.push_back(std::move(entry.second));
    return live;
}

}  // namespace

std::vector<nlohmann::json> DiscoverBridgeRecords(std::string& diagnostic)
{
    diagnostic.clear();
    std::size_t ignored = 0;
    try {
        std::vector<nlohmann::json> live = ListLiveRecords(ignored);
        // A missing folder leaves the count at zero and so gives no diagnostic. When the listing
        // throws, the count is dropped and the handlers below report the reason instead.
        if (ignored != 0)
            diagnostic = "Ignored " + std::to_string(ignored) + " stale, malformed or unsafe MCP runtime records.";
        return live;
    } catch (const std::exception& failure) {
        diagnostic = FormatRuntimeFilesystemError(failure);
    } catch (...) {
        diagnostic = "MCP runtime discovery failed.";
    }
    return {};
}

std::size_t ClearStaleBridgeRecords()
{
    // Declared outside the try block, so files removed before an exception are still reported.
    std::size_t removed = 0;
    try {
        swplatform::ScopedFileHandle folder;
        std::string path;
        if (!OpenRecordFolder(folder, path))
            return 0;
        swplatform::FolderListing listing;
        if (listing.Open(folder))
            return 0;
        // Names are gathered first and deleted after the loop, so the folder is not changed while
        // it is being listed.
        std::vector<std::string> stale;
        std::size_t files = 0;
        std::string name;
        swplatform::PathType type = swplatform::PathType::NotFound;
        std::error_code advance;
        while (listing.Next(name, type, advance)) {
            if (!IsDiscoveryRecordName(name))
                continue;
            // Unlike discovery, reaching the limit only ends the search; the stale files found so
            // far are still deleted.
            if (++files > kMaxDiscoveryFiles)
                break;
            nlohmann::json record;
            if (ReadRecordAt(folder, name, record) == RecordState::Stale)
                stale.push_back(name);
        }
        for (const std::string& entry : stale) {
            // An empty error code means success, so a file that could not be removed is left out
            // of the count and the loop goes on.
            if (!swplatform::RemoveFileIn(folder, entry))
                ++removed;
        }
    } catch (...) {
    }
    return removed;
}

}  // namespace sw
