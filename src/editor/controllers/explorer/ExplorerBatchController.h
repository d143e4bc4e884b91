// The Explorer's batch commands on the main window: the fifteen commands of
// the Batch Processing menu, the rule that enables them (and the Batch
// Processing tool and Create Sprite), and the two runners behind them. An
// output batch (bitmaps, icon versions, badge overlays, copies) asks for its
// options, plans new files behind a progress window, confirms and writes
// them; an in-place batch plans changes to the selected SVG files, shows the
// plan for review and commits it. Both run as one modal sequence under the
// Explorer's mutation mark, rescan the folder keeping the selection, and
// report in the status bar and a message or results window.
//
// Callers may rely on: a runner that finds the Explorer busy, the selection
// gone or changed, or the mutation refused ends without a word; the mutation
// ends on every way out; Back in a confirmation shows the same options
// dialog with what the user left in it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

#include "batch/engine/export/ExportRecords.h"
#include "batch/options/BatchOptionRecords.h"

class IconExplorerBatchProgressDialog;
class qvSvgDocument;
class wxConfigBase;
class wxDialog;
class wxFrame;
class wxUpdateUIEvent;
class wxWindow;

namespace sw {

class CommandHistory;
class ExplorerController;

// The Apply Style options dialog, which lives above this library: the
// application installs a factory at start-up; without one Apply Style ends
// at once.
class ExplorerApplyStyleDialog {
public:
    virtual ~ExplorerApplyStyleDialog() = default;
    virtual wxDialog& Window() = 0;
    // After wxID_OK only.
    virtual IconExplorerBatchStyleOptions Options() const = 0;
    virtual void ExportOptions(IconExplorerExportOptions& options) const = 0;
    virtual wxString Summary() const = 0;
    virtual bool CreatesCopies() const = 0;
};
using ExplorerApplyStyleDialogFactory =
    std::function<std::unique_ptr<ExplorerApplyStyleDialog>(wxWindow* parent, const wxString& currentFolder)>;
void SetExplorerApplyStyleDialogFactory(ExplorerApplyStyleDialogFactory factory);
const ExplorerApplyStyleDialogFactory& InstalledExplorerApplyStyleDialogFactory();

// The canonical path of the file the document was loaded from; none for a
// missing document, one never saved, or a file that is gone.
std::optional<wxString> ActiveEditorDocumentPath(const qvSvgDocument* document);

class ExplorerBatchController {
public:
    struct Host {
        wxFrame* window = nullptr;
        // The application's settings; null without one.
        wxConfigBase* settingsStore = nullptr;
        std::function<ExplorerController*()> explorer;
        std::function<bool()> explorerShown;
        std::function<bool()> closing;
        std::function<bool()> modalDialogShown;
        std::function<qvSvgDocument*()> activeDocument;
        std::function<void(const wxString&)> setStatusText;
        // Create Sprite's further conditions.
        std::function<bool()> canvasExists;
        std::function<bool()> documentBusy;
        std::function<CommandHistory*()> history;
    };
    // How the runners ask the user; tests and the benchmark answer instead.
    struct Interaction {
        // Shows a dialog modally; empty: ShowModal.
        std::function<int(wxDialog& dialog)> showModal;
        // Empty: the document services' message box.
        std::function<void(const wxString& message, long style, const wxString& caption)> message;
        // Told each time a progress window is brought up to date.
        std::function<void(const wxString& progressMessage)> progressShown;
    };

    explicit ExplorerBatchController(Host host);
    ~ExplorerBatchController();
    ExplorerBatchController(const ExplorerBatchController&) = delete;
    ExplorerBatchController& operator=(const ExplorerBatchController&) = delete;

    // Binds the fifteen commands, their enable rule, the Batch Processing
    // tool's rule and Create Sprite's rule on the window.
    void Bind();
    void SetInteraction(Interaction interaction) { m_interaction = std::move(interaction); }

    // Explorer shown, controller there, window not closing, no modal dialog,
    // no Explorer open or mutation, no scan, a folder shown.
    bool IsExplorerReadyForBatch() const;
    bool CanRunBatchCommand() const;
    bool CanCreateSpriteFromExplorerSelection() const;

    void RunCommand(int id);
    void RunExplorerOutputBatch(bool versions);
    void RunExplorerBadgeOverlays();
    void RunExplorerBatch(int id);
    // wxID_OK after a completed apply, wxID_BACKWARD for Back, wxID_CANCEL
    // otherwise (or the confirmation's own answer).
    int ExecuteExplorerBatchExport(const IconExplorerExportRequest& request, bool versions, const wxString& title,
                                   const wxString& description);

private:
    struct InPlaceRun;
    enum class Branch { Plan, End, Again };

    void OnUpdateBatchCommand(wxUpdateUIEvent& event);
    // The engines' cancel check over a progress window; `value` gives the
    // position to show at each call.
    std::function<bool()> ProgressCheck(IconExplorerBatchProgressDialog& dialog, std::function<int()> value) const;
    int ShowModal(wxDialog& dialog) const;
    void Message(const wxString& message, long style, const wxString& caption) const;
    void SetStatus(const wxString& text) const;
    ExplorerController* Explorer() const;
    // The request every output batch starts from; false when the run may
    // not start.
    bool PrepareOutputRequest(IconExplorerExportRequest& request,
                              std::vector<wxString>* selectedPaths = nullptr) const;
    void RefreshSelecting(const std::vector<wxString>& paths) const;
    Branch RunBranch(InPlaceRun& run);
    Branch ModifyOrCopy(InPlaceRun& run, bool copies, IconExplorerExportRequest copyRequest);
    void PlanAndCommit(InPlaceRun& run, bool& again);

    Host m_host;
    Interaction m_interaction;
};

}  // namespace sw
