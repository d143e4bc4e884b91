// The modifying batch engine: every file it touches, every SVG check and
// every per-file transform goes through eight callbacks, so that callers can
// point it at other storage or other transforms. A callback the caller leaves
// empty is filled with the default that works on the real file system and
// the program's own SVG services.
//
// Callers may rely on: after construction no callback is empty; the engine
// keeps no state besides its callbacks, so one engine serves any number of
// selections, plans and commits, on the caller's thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"
#include "batch/options/BatchOptionRecords.h"
#include "common/paint/ColorText.h"

namespace sw {

struct IconExplorerBatchSelectionItem;
struct IconExplorerReplaceColorInventory;
struct IconExplorerBatchRequest;
struct IconExplorerBatchPlan;
struct IconExplorerBatchContext;
struct IconExplorerBatchCommitResult;
class BatchStyleSnapshot;

struct IconExplorerReplaceColorEntry {
    Colour color{0, 0, 0, 255};
    bool isCurrentColor = false;
};

// The colour inventory of one file: the colours found (a currentColor entry
// flagged), findings appended. Callers may point discovery at another
// collector; the default asks the colour service.
using BatchColorCollector = std::function<IconExplorerBatchItemState(
    const wxString& path, std::string_view bytes, std::vector<IconExplorerReplaceColorEntry>& colors,
    std::vector<IconExplorerBatchDiagnostic>& diagnostics, IconExplorerBatchColorTarget target)>;

IconExplorerBatchItemState DefaultBatchColorCollector(const wxString& path, std::string_view bytes,
                                                          std::vector<IconExplorerReplaceColorEntry>& colors,
                                                          std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                          IconExplorerBatchColorTarget target);


// The largest file the default reader accepts; anything bigger is no icon.
constexpr std::size_t kBatchReadByteLimit = 16u * 1024 * 1024;
// The default writer's largest single write.
constexpr std::size_t kBatchWriteChunk = 1024u * 1024;

struct IconExplorerBatchHooks {
    std::function<bool(const wxString& path, std::string& bytes, std::error_code& error)> readFile;
    std::function<bool(const wxString& path, const std::string& bytes, std::error_code& error)> writeFile;
    std::function<bool(const wxString& source, const wxString& destination, std::error_code& error)> replaceFile;
    std::function<bool(const wxString& path, std::error_code& error)> removeFile;
    std::function<bool(const wxString& path, std::error_code& error)> queryFile;
    std::function<bool(std::string_view svg)> canRender;
    std::function<bool(std::string_view svg)> canParse;
    std::function<IconExplorerBatchItemState(IconExplorerBatchOperation operation,
                                             const IconExplorerBatchOptions& options, const wxString& path,
                                             std::string_view input, std::string& output,
                                             std::vector<IconExplorerBatchDiagnostic>& diagnostics)>
        transform;
    // The commit keeps each original under a second name while the new file
    // replaces it in one rename, so that at every moment, a crash included,
    // the target holds its old or its new bytes.
    // A second name for a file; fails when the new name is taken.
    std::function<bool(const wxString& source, const wxString& newName, std::error_code& error)> linkFile;
    // Swaps the files two names in one folder lead to, in one step, so that
    // the swap takes whatever is under the target's name at that moment and
    // the commit can look at what it took (see common/files/ProvenReplace.h).
    std::function<bool(const wxString& a, const wxString& b, std::error_code& error)> exchangeFiles;
};

// The document open in the editor, which no modifying batch may touch.
struct IconExplorerBatchEditorDocument {
    wxString path;
    bool isOpen = false;
};

class IconExplorerBatchEngine {
public:
    // Without a colour collector, colour discovery asks the colour service.
    // Without a style snapshot, Apply Style reads the style library's
    // managed libraries.
    explicit IconExplorerBatchEngine(IconExplorerBatchHooks hooks = {}, BatchColorCollector colors = {},
                                     std::shared_ptr<const BatchStyleSnapshot> styles = {});

    const IconExplorerBatchHooks& Hooks() const { return m_hooks; }

    // canRender for the operations whose output the element model must
    // draw (palette, resize, strokes, colour adjustment), canParse for the
    // rest.
    bool ValidateBatchOutput(IconExplorerBatchOperation operation, std::string_view svg) const;

    // The colours the selected icons use, for the colour dialogs to offer.
    IconExplorerReplaceColorInventory DiscoverBatchColors(const std::vector<IconExplorerBatchSelectionItem>& items,
                                                          const IconExplorerBatchEditorDocument& editorDocument,
                                                          const std::function<bool()>& isCancelled,
                                                          IconExplorerBatchColorTarget target) const;

    // Runs the whole job on paper: reads every selected file, proves it
    // unchanged since the snapshot, transforms it into memory and validates
    // the result. Service exceptions are caught and reported in the plan.
    IconExplorerBatchPlan PlanModifyingBatch(const IconExplorerBatchRequest& request,
                                             const std::function<bool()>& isCancelled = {}) const;

    // Writes an approved, untouched plan over its files: every changed file
    // ends with its planned bytes, or the files are put back and whatever
    // could not be is listed with the backup that holds its old bytes.
    IconExplorerBatchCommitResult CommitModifyingBatch(const IconExplorerBatchPlan& plan, const std::string& approvedId,
                                                       const IconExplorerBatchContext& context,
                                                       const std::function<bool()>& isCancelled = {}) const;

private:
    IconExplorerBatchHooks m_hooks;
    BatchColorCollector m_colors;
    std::shared_ptr<const BatchStyleSnapshot> m_styles;
};

// The default callbacks, one by one, for callers that wrap them.
bool DefaultBatchReadFile(const wxString& path, std::string& bytes, std::error_code& error);
bool DefaultBatchWriteFile(const wxString& path, const std::string& bytes, std::error_code& error);
bool DefaultBatchReplaceFile(const wxString& source, const wxString& destination, std::error_code& error);
bool DefaultBatchRemoveFile(const wxString& path, std::error_code& error);
bool DefaultBatchQueryFile(const wxString& path, std::error_code& error);
bool DefaultBatchLinkFile(const wxString& source, const wxString& newName, std::error_code& error);
bool DefaultBatchExchangeFiles(const wxString& a, const wxString& b, std::error_code& error);
bool DefaultBatchCanRender(std::string_view svg);
bool DefaultBatchCanParse(std::string_view svg);
// Throws std::invalid_argument when the options do not hold the alternative
// the operation requires: a caller that gets this wrong has broken the
// engine's contract, and no file may be planned from it.
IconExplorerBatchItemState DefaultBatchTransform(IconExplorerBatchOperation operation,
                                                 const IconExplorerBatchOptions& options, const wxString& path,
                                                 std::string_view input, std::string& output,
                                                 std::vector<IconExplorerBatchDiagnostic>& diagnostics);

// wxString paths as the file system's bytes.
std::string BatchPathBytes(const wxString& path);
wxString BatchPathFromBytes(const std::string& bytes);

}  // namespace sw
