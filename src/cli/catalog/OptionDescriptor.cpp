/*
 * Builds the option descriptors that several operations have in common, each from literal texts
 * and a JSON schema fragment that OptionFromText parses on every call. The Make functions return
 * new values, while the Add functions append to the caller's list, so the order of the calls is
 * the order of the options. MakeInputOptions already ends with the whole of MakeCommonOptions; a
 * caller that adds the common group again would list those options twice. A fragment that is not
 * valid JSON throws when its builder runs, not at compile time.
 */
#include "cli/catalog/OptionDescriptor.h"

#include "cli/catalog/SchemaText.h"

namespace swcli {

OptionDescriptor MakeFormatOption()
{
    // The hint and the schema's enum spell the values separately, so a new format has to be added
    // to both.
    return OptionFromText(OptionId::Format, "--format", "text|json", "Result format (not the exported image format).",
                          R"({"type": "string", "enum": ["text", "json"], "default": "text"})");
}

OptionDescriptor MakeHelpOption()
{
    return OptionFromText(OptionId::Help, "--help", "", "Show command help without processing files.",
                          R"({"type": "boolean", "default": false})");
}

OptionList MakeCommonOptions()
{
    OptionList list;
    list.push_back(MakeFormatOption());
    list.push_back(OptionFromText(OptionId::Report, "--report", "path",
                                  "Write this report atomically; its parent directory must already exist.",
                                  R"({"type": "string", "minLength": 1})"));
    list.push_back(OptionFromText(OptionId::Overwrite, "--overwrite", "",
                                  "Authorize replacement of existing outputs/reports, never sources.",
                                  R"({"type": "boolean", "default": false})"));
    list.push_back(MakeHelpOption());
    return list;
}

OptionList MakeInputOptions()
{
    OptionList list;
    // A repeatable option has an array schema: the items describe one occurrence of the option,
    // and minItems and maxItems limit how often it may be given.
    list.push_back(OptionFromText(OptionId::Input, "--input", "path", "Input SVG; repeat for multiple explicit files.",
                                  R"({"type": "array", "items": {"type": "string", "minLength": 1}, "minItems": 1,
                              "maxItems": 4096})",
                                  true));
    list.push_back(OptionFromText(OptionId::InputDir, "--input-dir", "path", "Discover SVGs in this directory.",
                                  R"({"type": "string", "minLength": 1})"));
    list.push_back(OptionFromText(OptionId::FilesFrom, "--files-from", "path",
                                  "UTF-8 JSON path array, relative to the list file.",
                                  R"({"type": "string", "minLength": 1})"));
    list.push_back(OptionFromText(OptionId::Recursive, "--recursive", "",
                                  "Include subdirectories; requires --input-dir.",
                                  R"({"type": "boolean", "default": false})"));
    // The list returned by MakeCommonOptions lives until the loop ends, so its descriptors can be
    // moved out, which spares copying their JSON schemas.
    for (OptionDescriptor& option : MakeCommonOptions())
        list.push_back(std::move(option));
    return list;
}

// Appends without looking at what the list already holds, as the other Add functions do.
void AddOutputOptions(OptionList& list)
{
    list.push_back(OptionFromText(OptionId::Output, "--output", "path",
                                  "One output file; requires a single generated asset.",
                                  R"({"type": "string", "minLength": 1})"));
    list.push_back(OptionFromText(OptionId::OutputDir, "--output-dir", "path",
                                  "Destination root; retain directory-relative input structure.",
                                  R"({"type": "string", "minLength": 1})"));
    list.push_back(OptionFromText(OptionId::DryRun, "--dry-run", "",
                                  "Validate and plan only; an explicit report may be written.",
                                  R"({"type": "boolean", "default": false})"));
}

void AddLibraryOptions(OptionList& list, bool includeStyleKey)
{
    list.push_back(OptionFromText(OptionId::StyleLibrary, "--library", "path",
                                  "Explicit inert .qvstyle library; never imported or rewritten.",
                                  R"({"type": "string", "minLength": 1})"));
    // The pattern admits ASCII only, so the 96 characters of maxLength are also 96 bytes.
    if (includeStyleKey)
        list.push_back(OptionFromText(OptionId::StyleKey, "--style-key", "key",
                                      "Exact case-sensitive style key from style list, not its display name.",
                                      R"({"type": "string", "minLength": 1, "maxLength": 96,
                                  "pattern": "^[A-Za-z0-9_-]+$"})"));
}

void AddIdOption(OptionList& list)
{
    // maxLength counts characters, not bytes: 1024 two-byte letters satisfy it yet take 2048
    // bytes. The byte limits therefore stand in the item's description as well. The total is the
    // tighter limit for long IDs, since 32 of 1024 bytes already fill the 32768.
    list.push_back(
        OptionFromText(OptionId::Id, "--id", "exact-id",
                       "Select this exact decoded SVG ID; up to 256 unique IDs, 1024 UTF-8 bytes each and 32768 "
                       "bytes total. Groups select drawable descendants.",
                       R"({"type": "array",
                              "items": {"type": "string", "minLength": 1, "maxLength": 1024,
                                        "description": "At most 1024 UTF-8 bytes per ID; at most 32768 UTF-8 bytes across all IDs."},
                              "minItems": 1, "maxItems": 256, "uniqueItems": true})",
                       true));
}

void AddTargetOption(OptionList& list)
{
    // The default is written in both the description and the schema; the two must change together.
    list.push_back(OptionFromText(OptionId::Target, "--target", "fill|stroke|both",
                                  "Appearance channel to change (default both).",
                                  R"({"type": "string", "enum": ["fill", "stroke", "both"], "default": "both"})"));
}

void AddEntryNamingOptions(OptionList& list)
{
    // The schema names no default, because leaving the option out has its own meaning: the ID is
    // then allocated.
    list.push_back(OptionFromText(OptionId::NewId, "--new-id", "id",
                                  "Explicit new public SVG ID; omitted IDs are allocated deterministically.",
                                  R"({"type": "string", "minLength": 1, "maxLength": 1024})"));
    list.push_back(OptionFromText(OptionId::Name, "--name", "title", "Display title, separate from the public SVG ID.",
                                  R"({"type": "string", "minLength": 1, "maxLength": 1024})"));
}

// The name and description are kept as views, so the caller must pass literals or other text that
// outlives the descriptor.
OptionDescriptor MakeColorOption(OptionId id, std::string_view name, bool allowCurrentColor,
                                 std::string_view description)
{
    // Both patterns are anchored and want exactly six hex digits: "#1a2B3c" matches, "#123" does
    // not. The keyword matches in this exact case only.
    if (allowCurrentColor)
        return OptionFromText(id, name, "#RRGGBB|currentColor", description,
                              R"({"type": "string", "pattern": "^(#[0-9A-Fa-f]{6}|currentColor)$"})");
    return OptionFromText(id, name, "#RRGGBB", description, R"({"type": "string", "pattern": "^#[0-9A-Fa-f]{6}$"})");
}

}  // namespace swcli
