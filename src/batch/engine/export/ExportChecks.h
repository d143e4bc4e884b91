// The proofs an export run repeats between approval and commit: each planned
// file against its snapshot, the saved-style dependency, the captured caller
// context against the current one, unsaved Editor changes among the inputs,
// and the held output folders against their paths. A failed check appends
// its findings, leaves a reason in `message` and returns false.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "batch/engine/export/ExportPaths.h"
#include "batch/engine/export/ExportRecords.h"

namespace sw {

class BatchStyleSnapshot;

// The findings and the reason text of one apply run.
struct ExportCheckSink {
    std::vector<IconExplorerExportDiagnostic>& diagnostics;
    std::string& message;
    // When given, set to `message` in the form a window translates.
    TextNote* note = nullptr;
};

// `code` is the short code word of the finding ("source_changed",
// "overlay_changed", "output_changed", ...); it also picks the byte limit.
bool CheckPlannedFileUnchanged(const IconExplorerExportPlan& plan, const std::filesystem::path& path,
                               const IconExplorerExportFileSnapshot& planned, const std::string& code,
                               ExportCheckSink sink);
// The same check for `name` inside a held folder that the caller has just
// proved to be the folder `path` leads to: the usual cases (a file read
// unchanged, a planned absence still absent) cost one open instead of a
// walk from the root; anything else is judged again by path, so the
// findings are those of CheckPlannedFileUnchanged.
bool CheckPlannedFileUnchangedIn(const IconExplorerExportPlan& plan, const swplatform::ScopedFileHandle& folder,
                                 const std::string& name, const std::filesystem::path& path,
                                 const IconExplorerExportFileSnapshot& planned, const std::string& code,
                                 ExportCheckSink sink);
bool CheckPlannedSourceUnchanged(const IconExplorerExportPlan& plan, const IconExplorerExportInput& input,
                                 ExportCheckSink sink);
bool CheckSavedStyleDependency(const IconExplorerExportPlan& plan, const BatchStyleSnapshot* styles,
                               ExportCheckSink sink);

// True when the current context still matches the captured one; otherwise
// appends the context finding.
bool SameExportContext(const IconExplorerExportContext& captured, const IconExplorerExportContext& current,
                       bool frozen, std::vector<IconExplorerExportDiagnostic>& diagnostics);

bool ContextHasUnsavedSource(const IconExplorerExportContext& context,
                             const std::vector<IconExplorerExportInput>& inputs);
bool ContextHasUnsavedOverlay(const IconExplorerExportContext& context,
                              const std::vector<IconExplorerExportOverlay>& overlays);

// A frozen plan's recorded folder identities are checked again; in every
// plan, each held folder must still be what its path leads to, so that a
// folder renamed away or swapped for a link after it was taken is noticed
// before anything more is written by name.
bool VerifyRetainedDirectories(bool frozen, const std::vector<IconExplorerExportFolderIdentity>& identities,
                               const RetainedFolders& retained, std::string& message);

}  // namespace sw
