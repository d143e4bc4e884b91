// One typed option of a ShapewrightCli operation, and the builders of the
// option groups that many operations share. The same descriptors drive the
// parser, the help rows, the describe output and the arguments schema, so an
// option is defined once and every surface agrees on it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace swcli {

// The parser dispatches on these and records repetitions by them. One name
// may carry two identifiers in different operations (--width, --type,
// --target, --angle, --library) because the values differ in type or sense.
enum class OptionId : std::int32_t {
    Help = 0,
    Format = 1,
    Report = 2,
    Overwrite = 3,
    Input = 4,
    InputDir = 5,
    FilesFrom = 6,
    Recursive = 7,
    Output = 8,
    OutputDir = 9,
    DryRun = 10,
    AssetType = 11,
    Sizes = 12,
    CurrentColor = 13,
    RoundCoordinates = 14,
    DecimalPlaces = 15,
    FailOn = 16,
    StyleLibrary = 17,
    StyleKey = 18,
    StyleMode = 19,
    Margin = 20,
    RotateAngle = 21,
    Axis = 22,
    Id = 23,
    From = 24,
    To = 25,
    Target = 26,
    StrokeWidth = 27,
    Cap = 28,
    Join = 29,
    Color = 30,
    ResizeWidth = 31,
    ResizeHeight = 32,
    Versions = 33,
    PaletteLibrary = 34,
    GradientTarget = 35,
    GradientType = 36,
    GradientAngle = 37,
    GradientForce = 38,
    ReplaceExistingGradients = 39,
    ConvertCurrentColor = 40,
    EntryId = 41,
    NewId = 42,
    Name = 43,
    SvgFile = 44,
    Position = 45,
    ResourceId = 46,
    ResourceFile = 47,
    ResourceType = 48,
    All = 49,
};

inline constexpr int kOptionIdCount = 50;

// The texts refer to literals that live as long as the program; the
// descriptor owns only its schema fragment. An empty valueHint marks a flag.
// The schema fragment describes the value only (no top-level description);
// the parser checks every value itself to the same limits.
struct OptionDescriptor {
    OptionId id = OptionId::Help;
    std::string_view name;
    std::string_view valueHint;
    std::string_view description;
    nlohmann::json schema = nlohmann::json::object();
    bool repeatable = false;

    bool TakesValue() const { return !valueHint.empty(); }
};

using OptionList = std::vector<OptionDescriptor>;

// Every call builds new descriptors; nothing is cached or shared.
OptionDescriptor MakeFormatOption();
OptionDescriptor MakeHelpOption();
// --format, --report, --overwrite, --help.
OptionList MakeCommonOptions();
// --input (repeatable), --input-dir, --files-from, --recursive, then the common group.
OptionList MakeInputOptions();
// Appends --output, --output-dir, --dry-run.
void AddOutputOptions(OptionList& list);
// Appends the style --library, then --style-key when asked for.
void AddLibraryOptions(OptionList& list, bool includeStyleKey);
void AddIdOption(OptionList& list);
void AddTargetOption(OptionList& list);
// Appends --new-id, then --name.
void AddEntryNamingOptions(OptionList& list);
OptionDescriptor MakeColorOption(OptionId id, std::string_view name, bool allowCurrentColor,
                                 std::string_view description);

}  // namespace swcli
