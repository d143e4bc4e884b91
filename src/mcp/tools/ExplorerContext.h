// What the Explorer tools share: a tool's SVG selection (explicit `paths` or
// the Explorer's own selection) turned into checked file targets of the open
// folder, the fingerprint that ties a plan made from explicit paths to those
// exact files, and the apply-time contexts the batch engine compares with
// what a plan recorded.
//
// Callers may rely on:
// - a failed resolution leaves the target list empty and names a category
//   and a message; the caller chooses the error code;
// - explicit targets come back sorted by canonical key, whatever the order
//   of `paths`; the fingerprint is therefore independent of that order too;
// - a fingerprint changes when the folder is replaced or any listed file's
//   identity, size or time changes, and survives rescans otherwise;
// - the context makers never fail: a failure is carried in the context.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/export/ExportRecords.h"
#include "explorer/model/IconExplorerController.h"

namespace sw {
class ColorPalette;
class Colour;
class MainFrame;
struct IconExplorerBatchPlan;
struct IconExplorerExportPlan;
}  // namespace sw

namespace swmcp {

struct ExplorerSvgSelection {
    std::vector<sw::IconExplorerResolvedFileOperationTarget> targets;
    bool usedExplorerSelection = false;
    std::string category;
    std::string message;
    // {phase, path, active_folder}; filled whenever the resolution runs.
    nlohmann::json details = nlohmann::json::object();
    // Made only when asked for and only for explicit paths.
    std::string fingerprint;
};

bool ResolveExplorerSvgSelection(sw::MainFrame* frame, const nlohmann::json& params, bool wantFingerprint,
                                 ExplorerSvgSelection& out);

// The fingerprint of explicit inputs of the open folder: false with the
// refusal in `message` and the path it names (or "") in `failurePath`.
bool MakeExplorerSourceFingerprint(sw::IconExplorerController* model, const std::vector<std::string>& paths,
                                   std::string& fingerprint, std::string& message, std::string& failurePath);

// The hashed document for resolved records, sorted here by canonical key;
// false with the path of the second of two targets with one key. Exposed
// for the record tests.
bool MakeExplorerFingerprintDocument(const sw::IconExplorerResolvedFolderMutationTarget& folder,
                                     std::vector<sw::IconExplorerResolvedFileOperationTarget> targets,
                                     nlohmann::json& document, std::string& duplicatePath);
// SHA-256 (lowercase hex) of the compact, key-sorted serialisation.
std::string HashExplorerFingerprintDocument(const nlohmann::json& document);

// The editor's loaded file resolved as the Explorer resolves paths; none
// without a canvas, a document or a file name, or when it does not resolve.
std::optional<std::string> GetCurrentEditorFileReference(sw::MainFrame* frame);
// The editor part of an output batch's context: the open file, the same file
// again when it has unsaved changes, the Explorer's generation and revision.
void CaptureEditorContextForExport(sw::MainFrame* frame, sw::IconExplorerExportContext& context);

sw::IconExplorerBatchContext MakeExplorerBatchContext(sw::MainFrame* frame, const sw::IconExplorerBatchPlan& plan);
sw::IconExplorerExportContext MakeExplorerExportContext(sw::MainFrame* frame, const sw::IconExplorerExportPlan& plan);

// Whether what an in-place plan took from the editor still holds: a palette
// plan needs the current palette under the same name with the same usable
// colours; a strokes plan that took the drawing stroke colour ("current")
// needs that colour unchanged; every other plan holds.
bool BatchSettingsStillHold(const sw::IconExplorerBatchPlan& plan, bool strokeUsesCurrentColour,
                            const sw::ColorPalette* currentPalette, const sw::Colour& drawingStroke);

// Rescans the open folder after a batch wrote the given files; only while
// the caller holds the Explorer mutation. False with the reason.
bool RefreshExplorerChangedPathsFromMcp(sw::MainFrame* frame, const std::vector<std::string>& paths,
                                        std::string& error);
// The warning a result gains when that refresh failed; the in-place
// batches name the category of the failure too.
void AddExplorerRefreshWarning(nlohmann::json& data, const std::string& message, bool inPlace);

}  // namespace swmcp
