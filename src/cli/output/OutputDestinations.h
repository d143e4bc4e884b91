// Where a job's files go: the --output or --output-dir destinations, checked
// and named before any work starts, and the --report destination, reserved
// with what was on disk there and held by its folder until the report is
// written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/engine/export/ExportRecords.h"
#include "cli/catalog/CommandLine.h"
#include "cli/inputs/ReadInputs.h"
#include "common/files/SourceFile.h"
#include "platform/FileIo.h"

namespace swcli {

inline constexpr std::size_t kMaxJobDestinations = 8192;
inline constexpr std::uint64_t kMaxReportBytes = 67108864;          // 64 MiB
inline constexpr std::uint64_t kMaxProtectedReadBytes = 16777216;   // 16 MiB
inline constexpr std::uint64_t kSourceTotalByteLimit = 134217728;   // 128 MiB
inline constexpr std::uint64_t kOutputByteLimit = 67108864;         // 64 MiB
inline constexpr std::uint64_t kOutputTotalByteLimit = 268435456;   // 256 MiB
inline constexpr const char* kDestinationProbeName = ".sw-cli-destination-check";

// Two paths of one job are the same destination when these keys are equal:
// the lexically normal absolute path, byte for byte (POSIX names differ by
// letter case). Aliases through hard links are caught by file identity.
std::string PathMatchKey(const std::filesystem::path& path);

// True for the command words of the operations whose outputs are made by
// the geometry-aware services and are preflighted on each input.
bool NeedsGeometryPreflight(const std::string& commandWords);

// Makes the path absolute and lexically normal, refuses a symbolic link on
// any existing component, then applies the export engine's safe-path rules
// (an existing last component must be a regular file).
bool RefuseRedirectedOutput(const std::filesystem::path& path, std::filesystem::path& normalised,
                            std::string& message);

// True when the path, reached without following any link, is a folder; its
// identity goes to the out values whenever it could be opened. `held`, when
// given, keeps the folder's descriptor.
bool ProbeOrdinaryDirectory(const std::filesystem::path& path, std::uint64_t& volumeSerial, std::uint64_t& fileIndex,
                            swplatform::ScopedFileHandle* held = nullptr);

// Fills the export request of a writing operation: output folder, limits,
// the operation's settings and one destination per generated asset. On
// failure one diagnostic is added and false returned.
bool ResolveOutputs(const CommandLine& line, const InputSet& inputs, sw::IconExplorerExportRequest& request,
                    nlohmann::json& envelope);

struct ReportReservation {
    std::filesystem::path path;
    sw::DiskBaseline baseline;
    std::uint64_t parentVolumeSerial = 0;
    std::uint64_t parentFileIndex = 0;
    bool existed = false;
    bool reserved = false;
    // The report's folder as it was probed: the report is staged and renamed
    // relative to it, so that a folder swapped for a link afterwards cannot
    // redirect the report.
    swplatform::ScopedFileHandle parent;
};

bool ReserveReport(const CommandLine& line, const InputSet& inputs,
                   const std::vector<sw::IconExplorerExportDestination>& destinations, ReportReservation& reservation,
                   nlohmann::json& envelope);

bool RevalidateReportReservation(const ReportReservation& reservation, const InputSet& inputs,
                                 const std::vector<sw::IconExplorerExportDestination>& destinations,
                                 std::string& message);

}  // namespace swcli
