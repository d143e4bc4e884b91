// The read-only review of one input: the bounded source check with line and
// column findings, the sprite probe, the raster safety gate, the render
// budget and, for inspect, the authored-attribute inspection. The review
// collects what it finds; the operation runner adds it to the result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/string.h>

#include "cli/catalog/CommandLine.h"
#include "cli/inputs/InputPaths.h"

class wxXmlNode;

namespace swsprite {
class Source;
}

namespace swcli {

// One finding of a review, in the order it was found.
struct ReviewNote {
    Diagnostic diagnostic;
    std::int32_t line = 0;
    std::int32_t column = 0;
    // A warning that --fail-on warning turns into exit code 1.
    bool failsOnWarning = false;
};

struct SourceCheckResult {
    std::string utf8;  // the checked text with a UTF-8 declaration; set only on success
    std::vector<ReviewNote> notes;
    bool truncated = false;  // more findings existed than were kept
};

inline constexpr std::size_t kMaxSourceFindings = 100;

// The note of an input whose check an interrupt ended: the source checks'
// own "svg.source.cancelled" finding, exit code 8.
ReviewNote CancelledSourceNote(const std::filesystem::path& path);

// Decodes the bytes and runs the shared source checks (semantic ones on
// request); every finding becomes a note against `path`. True when the
// source passed; a source with warnings only passes.
bool CheckSource(const std::string& content, const std::filesystem::path& path, bool semanticChecks,
                 const std::function<bool()>& cancelRequested, SourceCheckResult& result);

// The path and point data a geometry or colour transformation will parse:
// 256 KiB per "d" or "points" value and 2 MiB in all, outside metadata.
// False with `diagnostic` filled (its path left empty for the caller); the
// code's prefix comes from the command words.
bool GeometrySourcePreflight(const std::string& utf8, Diagnostic& diagnostic, const std::string& commandWords);

// Stylesheet work, unbounded intermediate surfaces and the expansion of
// local references, on the text the safety gate accepted. False with the
// reason in `message`.
bool RenderBudget(const std::string& renderCopy, std::string& message);
// The same on a tree already parsed from that text.
bool RenderBudget(const wxXmlNode* root, std::string& message);

// The "dimensions", "elements", "paints", "usesCurrentColor" and
// "inspectionScope" members of an inspected input; nothing when the text
// does not load.
void Inspect(const std::string& text, nlohmann::json& item);
// The same on the root of a tree already parsed from that text.
void Inspect(const wxXmlNode* root, nlohmann::json& item);

// The "type", "inspectionScope", "entryCount" and "entries" members of an
// input that loaded as a symbol sprite.
void AddSpriteInventory(const swsprite::Source& sprite, nlohmann::json& item);

// The index of the first icon whose public id equals `id` byte for byte;
// false with the message when none does (an empty id never matches).
bool FindSpriteEntry(const swsprite::Source& sprite, const std::string& id, std::size_t& index,
                     std::string& message);

// One member per structural change the sprite (and, with an entry, that
// icon) would accept: "add" and "sort", and for an entry also "duplicate",
// "rename", "change_id", "remove", "move_left" and "move_right".
nlohmann::json SpriteManagementCapabilities(const swsprite::Source& sprite, std::optional<std::size_t> entry);

// The shared gradients, then the shared class styles, each with the public
// ids of the icons that use it.
nlohmann::json SpriteResources(const swsprite::Source& sprite);

// What the review of one operation's input needs of its command line.
struct ReviewRequest {
    std::string words;
    bool geometryPreflight = false;  // the operation's services parse path data
    std::string entryId;             // --entry-id of a sprite command
};

struct InputReview {
    nlohmann::json item;  // the entry of "inputs"
    std::vector<ReviewNote> notes;
    bool truncated = false;
    bool valid = false;
    // Set for an input of export or make-versions that passed every check
    // the render hook would make again on the same bytes (the source check,
    // and the raster gate with the render budget, or the geometry
    // preflight), so that the hook need not check bytes equal to the
    // input's once more. For export, `provenText` is the text the gate
    // accepted, which the renderer takes without gating it again.
    bool proven = false;
    std::string provenText;
};

// The review of `inspect` (`check` false) or `check` (`check` true).
InputReview ReviewInput(const InputFile& input, bool check, const std::function<bool()>& cancelRequested);
// The review of the operation named by its command words: `check` runs the
// semantic checks; a writing operation refuses sprites, `make-versions`
// preflights the geometry, and `export` and `check` fail on the raster gate
// and budget where `inspect` only warns and adds the inspection block.
InputReview ReviewInput(const InputFile& input, const std::string& commandWords,
                        const std::function<bool()>& cancelRequested);
// The same for any operation: a sprite command reviews the sprite's
// structure (capabilities, the selected icon, its shared resources) and
// refuses the kind of input it cannot take.
InputReview ReviewInput(const InputFile& input, const ReviewRequest& request,
                        const std::function<bool()>& cancelRequested);

// The reviews of all `inputs`, made on `workers` threads (0: one per core;
// never more than there are inputs). Entry i is input i's review, the same
// as ReviewInput gives on one thread. Workers take inputs in order and poll
// `cancelRequested` (which must bear calls from several threads) before each
// one; an input not started because the run was cancelled has no entry, and
// neither has any input after it, so the result is always a prefix.
std::vector<InputReview> ReviewInputs(const std::vector<InputFile>& inputs, const ReviewRequest& request,
                                      const std::function<bool()>& cancelRequested, unsigned workers = 0);

}  // namespace swcli
