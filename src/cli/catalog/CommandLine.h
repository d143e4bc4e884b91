// The parsed command line of ShapewrightCli and the diagnostic record that
// every stage of the program reports with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/options/BatchOptionRecords.h"
#include "cli/catalog/ValueParsers.h"

namespace swcli {

// One result diagnostic. The exit code is the process exit code that the
// finding asks for when its severity is "error".
struct Diagnostic {
    std::string code;            // stable dotted code, "cli.missing_value"
    std::string message;         // one English sentence, UTF-8
    std::string severity;        // "error", "warning" or "info"
    std::filesystem::path path;  // empty when no single file is concerned
    std::int32_t exitCode = 0;
};

// The three input modes: explicit files, a folder, a file list.
struct InputSelection {
    std::vector<std::filesystem::path> inputs;  // --input in command-line order
    std::optional<std::filesystem::path> inputDirectory;
    std::optional<std::filesystem::path> filesFrom;
    bool recursive = false;
};

// The stroke change, handed on as one value; the operation runner copies the
// command line's ids into `ids` before it runs.
struct StrokeChangeOptions {
    std::optional<double> width;
    std::optional<std::string> cap;
    std::optional<std::string> join;
    std::optional<std::string> color;
    std::vector<std::string> ids;
};

inline constexpr std::uint32_t kOpaqueBlack = 0x000000FFu;

struct CommandLine {
    // "help", "version", "command-list", "command-describe" or an operation's
    // command words ("style apply").
    std::string command;
    std::string helpTopic;
    std::string describeTarget;
    InputSelection inputSelection;
    std::string format = "text";
    std::optional<std::filesystem::path> output;
    std::optional<std::filesystem::path> outputDir;
    std::optional<std::filesystem::path> report;
    bool overwrite = false;
    bool dryRun = false;
    std::string assetType;
    std::vector<std::int32_t> sizes;            // ascending
    std::uint32_t currentColor = kOpaqueBlack;  // 0xRRGGBBAA
    sw::SvgBatchOptimizeOptions optimize;
    std::string failOn = "error";
    std::optional<std::filesystem::path> styleLibrary;
    std::string styleKey;
    std::int32_t styleMode = 0;  // 0 complete, 1 fill, 2 stroke
    sw::IconExplorerBatchGeometryOptions geometry;
    std::vector<std::string> ids;
    std::string colorFrom;
    std::string colorTo;
    std::int32_t colorTarget = 0;  // 0 both, 1 fill, 2 stroke
    StrokeChangeOptions stroke;
    sw::IconExplorerBatchResizeOptions resize;
    std::vector<VersionEntry> versions;
    std::optional<std::filesystem::path> paletteLibrary;
    sw::IconExplorerBatchAutoGradientOptions autoGradient;
    std::string entryId;
    std::string newId;
    std::string entryName;
    std::string resourceId;
    bool allEntries = false;
    std::string resourceType = "gradient";
    std::optional<std::filesystem::path> svgFile;
    std::optional<std::filesystem::path> resourceFile;
    std::optional<std::int32_t> position;
};

}  // namespace swcli
