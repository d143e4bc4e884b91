// The availability rules, the command dispatch and the output runner of the
// Explorer's batches; the in-place runner is in ExplorerBatchInPlace.cpp.
#include "editor/controllers/explorer/ExplorerBatchController.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportRecovery.h"
#include "batch/options/ExportFormatNames.h"
#include "batch/transform/BadgeOverlay.h"
#include "batch/transform/IconColorTransform.h"
#include "batch/transform/PaintOperations.h"
#include "commands/history/CommandHistory.h"
#include "common/text/TextConversion.h"
#include "common/raster/ExportGate.h"
#include "editor/actions/ActionIds.h"
#include "editor/actions/ActionMenus.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/dialogs/BatchProgressDialog.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/IconExplorerController.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "explorer/ui/BitmapExportConfirmation.h"
#include "explorer/ui/BitmapExportDialog.h"
#include "explorer/ui/MakeVersionsDialog.h"
#include "explorer/ui/OutputConfirmations.h"
#include "explorer/ui/OverlayDialog.h"
#include "geometry/operations/GeometryOperations.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/DialogFieldLabels.h"

namespace sw {

namespace {

ExplorerApplyStyleDialogFactory& ApplyStyleFactory()
{
    static ExplorerApplyStyleDialogFactory factory;
    return factory;
}

constexpr int kExportProgressScale = 1000;
// The engines ask before every file or output, far more often than the eye
// needs; letting input in costs more than the work of a small icon.
constexpr std::chrono::milliseconds kProgressUpdateInterval{50};

bool IsSameFileText(const wxString& a, const wxString& b)
{
    if (a == b)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(WxToPathBytes(a)), std::filesystem::path(WxToPathBytes(b)),
                                       error) &&
           !error;
}

// One "[code] message" line per finding (with its path after it when
// asked), and every finding added to the output's list with the severity
// its category gives.
void ConvertServiceFindings(const std::vector<IconExplorerBatchDiagnostic>& findings, bool withPaths,
                            std::vector<IconExplorerExportDiagnostic>& into, std::string& message)
{
    for (const IconExplorerBatchDiagnostic& finding : findings) {
        IconExplorerExportDiagnostic converted;
        converted.code = finding.code;
        converted.message = finding.message;
        converted.path = std::filesystem::path(WxToPathBytes(finding.path));
        converted.phase = finding.phase.empty() ? std::string("transform") : finding.phase;
        converted.cause = finding.cause;
        converted.clipping = finding.clipping;
        converted.note = finding.note;
        converted.severity = finding.category == IconExplorerBatchDiagnosticCategory::review_warning ? "warning"
                             : finding.category == IconExplorerBatchDiagnosticCategory::information ? "information"
                                                                                                     : "error";
        into.push_back(std::move(converted));
        if (!message.empty())
            message += "\n";
        message += "[" + finding.code + "] " + finding.message;
        if (withPaths && !finding.path.empty())
            message += "\n" + ToUtf8(PathForDisplay(finding.path));
    }
}

IconExplorerBatchItemState KeptState(IconExplorerBatchItemState state)
{
    switch (state) {
    case IconExplorerBatchItemState::changed:
    case IconExplorerBatchItemState::unchanged:
    case IconExplorerBatchItemState::unsupported:
        return state;
    default:
        return IconExplorerBatchItemState::failed;
    }
}

// What the copies hook needs of the request, kept by value: the engine may
// call it after the caller's request is gone.
struct CopyTransforms {
    std::optional<IconExplorerBatchGeometryOptions> geometry;
    bool outline = false;
    std::optional<IconExplorerBatchAutoGradientOptions> autoGradient;
};

bool RenderExplorerExportOutput(const std::string& bytes, IconExplorerExportFormat format,
                                const std::vector<std::int32_t>& sizes, std::uint32_t currentColor,
                                std::string& output, std::string& message)
{
    const Colour colour(static_cast<unsigned char>(currentColor >> 24), static_cast<unsigned char>(currentColor >> 16),
                        static_cast<unsigned char>(currentColor >> 8), static_cast<unsigned char>(currentColor));
    switch (format) {
    case IconExplorerExportFormat::Png:
        return EncodeBatchRaster(bytes, colour, "png", sizes, output, message);
    case IconExplorerExportFormat::Ico:
        return EncodeBatchRaster(bytes, colour, "ico", sizes, output, message);
    case IconExplorerExportFormat::SvgHot:
        return MakeSvgIconVersion(bytes, 0, output, message);
    case IconExplorerExportFormat::SvgDisabled:
        return MakeSvgIconVersion(bytes, 1, output, message);
    case IconExplorerExportFormat::SvgDark:
        return MakeSvgIconVersion(bytes, 2, output, message);
    default:
        message = "Unsupported output format.";
        return false;
    }
}

bool TransformExplorerExportCopy(const CopyTransforms& transforms, const std::filesystem::path& source,
                                 const std::string& bytes, IconExplorerExportFormat format, std::string& output,
                                 std::string& message, IconExplorerExportTransformDetails& details)
{
    const wxString path = PathBytesToWx(source.string());
    std::vector<IconExplorerBatchDiagnostic> findings;
    IconExplorerBatchItemState state = IconExplorerBatchItemState::failed;
    if (format == IconExplorerExportFormat::SvgGeometry && transforms.geometry) {
        state = ApplyGeometryOperation(*transforms.geometry, path, bytes, output, findings);
    } else if (format == IconExplorerExportFormat::SvgOutline && transforms.outline) {
        const IconExplorerBatchOutlineOptions outline;
        state = ApplyPaintOperation(&outline, nullptr, path, bytes, output, findings);
    } else if (format == IconExplorerExportFormat::SvgAutoGradient && transforms.autoGradient) {
        state = ApplyPaintOperation(nullptr, &*transforms.autoGradient, path, bytes, output, findings);
    } else {
        message = "Unsupported output format.";
        details.state = IconExplorerBatchItemState::failed;
        return false;
    }
    details.state = KeptState(state);
    if (details.state == IconExplorerBatchItemState::unchanged)
        output = bytes;
    ConvertServiceFindings(findings, false, details.diagnostics, message);
    return details.state == IconExplorerBatchItemState::changed ||
           details.state == IconExplorerBatchItemState::unchanged;
}

bool ComposeExplorerOverlayCopy(const std::optional<IconExplorerBatchOverlayOptions>& overlay,
                                const std::filesystem::path& base, const std::string& baseBytes,
                                const std::filesystem::path& badge, const std::string& badgeBytes, std::string& output,
                                std::string& message, std::vector<IconExplorerExportDiagnostic>& diagnostics)
{
    if (!overlay) {
        message = "Unsupported output format.";
        return false;
    }
    BadgeOverlayOptions options;
    options.anchor = static_cast<std::uint32_t>(std::max(0, overlay->anchor));
    options.sizePercent = overlay->sizePercent;
    options.margin = overlay->margin;
    options.cutout = overlay->cutout;
    options.clearance = overlay->clearance;
    std::vector<IconExplorerBatchDiagnostic> findings;
    const IconExplorerBatchItemState state =
        ComposeBadgeOverlay(options, PathBytesToWx(base.string()), baseBytes, PathBytesToWx(badge.string()),
                            badgeBytes, output, findings);
    ConvertServiceFindings(findings, true, diagnostics, message);
    return state == IconExplorerBatchItemState::changed || state == IconExplorerBatchItemState::unchanged;
}

ExplorerOutputKind OutputKind(const IconExplorerExportRequest& request, bool versions)
{
    const IconExplorerExportOptions& options = request.options;
    if (options.geometry || options.outline || options.autoGradient || options.overlay || options.style)
        return ExplorerOutputKind::Copies;
    return versions ? ExplorerOutputKind::Versions : ExplorerOutputKind::Bitmaps;
}

}  // namespace

void SetExplorerApplyStyleDialogFactory(ExplorerApplyStyleDialogFactory factory)
{
    ApplyStyleFactory() = std::move(factory);
}

const ExplorerApplyStyleDialogFactory& InstalledExplorerApplyStyleDialogFactory() { return ApplyStyleFactory(); }

std::optional<wxString> ActiveEditorDocumentPath(const qvSvgDocument* document)
{
    if (!document || !document->GetElementModel())
        return std::nullopt;
    const wxString path = document->GetFilePath();
    if (path.empty())
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(std::filesystem::path(WxToPathBytes(path)), error);
    if (error)
        return std::nullopt;
    return PathBytesToWx(canonical.string());
}

ExplorerBatchController::ExplorerBatchController(Host host) : m_host(std::move(host)) {}

ExplorerBatchController::~ExplorerBatchController() = default;

ExplorerController* ExplorerBatchController::Explorer() const
{
    return m_host.explorer ? m_host.explorer() : nullptr;
}

void ExplorerBatchController::Bind()
{
    wxFrame* window = m_host.window;
    for (const int id : BatchCommandIds()) {
        window->Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { RunCommand(id); }, id);
        window->Bind(wxEVT_UPDATE_UI, &ExplorerBatchController::OnUpdateBatchCommand, this, id);
    }
    window->Bind(wxEVT_UPDATE_UI, &ExplorerBatchController::OnUpdateBatchCommand, this, kCommandExplorerBatchMenu);
    window->Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) { event.Enable(CanCreateSpriteFromExplorerSelection()); },
        kCommandCreateSvgSprite);
}

void ExplorerBatchController::OnUpdateBatchCommand(wxUpdateUIEvent& event) { event.Enable(CanRunBatchCommand()); }

std::function<bool()> ExplorerBatchController::ProgressCheck(IconExplorerBatchProgressDialog& dialog,
                                                             std::function<int()> value) const
{
    struct State {
        std::chrono::steady_clock::time_point last;
        bool first = true;
        std::atomic<bool> cancelled{false};
    };
    auto state = std::make_shared<State>();
    return [this, &dialog, value = std::move(value), state] {
        // A render worker only reads the answer of the last update: the
        // window belongs to this thread.
        if (!wxThread::IsMain())
            return state->cancelled.load();
        const int done = value();
        const auto now = std::chrono::steady_clock::now();
        if (!state->first && now - state->last < kProgressUpdateInterval)
            return state->cancelled.load();
        state->first = false;
        state->last = now;
        if (m_interaction.progressShown)
            m_interaction.progressShown(dialog.GetMessageText()->GetLabel());
        if (!dialog.Update(done))
            state->cancelled = true;
        return state->cancelled.load();
    };
}

bool ExplorerBatchController::IsExplorerReadyForBatch() const
{
    if (!m_host.explorerShown || !m_host.explorerShown())
        return false;
    ExplorerController* explorer = Explorer();
    if (!explorer || !explorer->Model())
        return false;
    if (m_host.closing && m_host.closing())
        return false;
    if (m_host.modalDialogShown && m_host.modalDialogShown())
        return false;
    if (explorer->IsActivationRunning() || explorer->IsMutationRunning())
        return false;
    if (explorer->Model()->IsScanning())
        return false;
    return !explorer->Presentation().folderPath.empty();
}

bool ExplorerBatchController::CanRunBatchCommand() const
{
    return IsExplorerReadyForBatch() && Explorer()->Model()->SelectedFileTargetCount() != 0;
}

bool ExplorerBatchController::CanCreateSpriteFromExplorerSelection() const
{
    if (!IsExplorerReadyForBatch())
        return false;
    if (!m_host.canvasExists || !m_host.canvasExists())
        return false;
    if ((m_host.documentBusy && m_host.documentBusy()) || !m_host.window->IsShownOnScreen())
        return false;
    const CommandHistory* history = m_host.history ? m_host.history() : nullptr;
    if (history && history->HasOpenTransaction())
        return false;
    const std::size_t selected = Explorer()->Presentation().selectedIds.size();
    if (selected < 2 || selected > 1000)
        return false;
    return Explorer()->Model()->SelectedFileTargetCount() == selected;
}

void ExplorerBatchController::RunCommand(int id)
{
    switch (id) {
    case kCommandBatchBitmapIcons:
        RunExplorerOutputBatch(false);
        break;
    case kCommandBatchIconVersions:
        RunExplorerOutputBatch(true);
        break;
    case kCommandBatchBadgeOverlays:
        RunExplorerBadgeOverlays();
        break;
    default:
        RunExplorerBatch(id);
        break;
    }
}

int ExplorerBatchController::ShowModal(wxDialog& dialog) const
{
    LabelDialogFields(dialog);
    // A warning logged while the options are edited (a setting that could
    // not be saved) waits until the dialog closes: shown at once, its box
    // would take the keys typed into the dialog's fields.
    struct HeldLog {
        HeldLog() { wxLog::Suspend(); }
        ~HeldLog() { wxLog::Resume(); }
        HeldLog(const HeldLog&) = delete;
        HeldLog& operator=(const HeldLog&) = delete;
    } held;
    return m_interaction.showModal ? m_interaction.showModal(dialog) : dialog.ShowModal();
}

void ExplorerBatchController::Message(const wxString& message, long style, const wxString& caption) const
{
    if (m_interaction.message)
        m_interaction.message(message, style, caption);
    else
        swsvg::CurrentDocumentServices().MessageBox(message, style, caption, {});
}

void ExplorerBatchController::SetStatus(const wxString& text) const
{
    if (m_host.setStatusText)
        m_host.setStatusText(text);
}

bool ExplorerBatchController::PrepareOutputRequest(IconExplorerExportRequest& request,
                                                   std::vector<wxString>* selectedPaths) const
{
    if (!IsExplorerReadyForBatch())
        return false;
    ExplorerController* explorer = Explorer();
    IconExplorerController* model = explorer->Model();
    const std::vector<IconExplorerResolvedFileOperationTarget> targets = model->ResolveSelectedFileTargets();
    if (targets.empty() || !model->SelectionMatches(targets))
        return false;
    const IconExplorerPresentation& presentation = explorer->Presentation();
    request = IconExplorerExportRequest();
    for (const IconExplorerResolvedFileOperationTarget& target : targets) {
        request.sources.emplace_back(target.entry.id.path);
        if (selectedPaths)
            selectedPaths->push_back(PathBytesToWx(target.entry.id.path));
        const bool shown = std::any_of(presentation.entries.begin(), presentation.entries.end(),
                                       [&](const IconExplorerEntry& entry) { return entry.id == target.entry.id; });
        if (!shown)
            request.hiddenSelection.emplace_back(target.entry.id.path);
    }
    request.context.explorerGeneration = presentation.generation;
    request.context.explorerRevision = presentation.revision;
    const qvSvgDocument* document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (const std::optional<wxString> active = ActiveEditorDocumentPath(document)) {
        request.context.openEditorDocument = std::filesystem::path(WxToPathBytes(*active));
        if (document->IsModified())
            request.context.unsavedEditorDocument = request.context.openEditorDocument;
    }
    return true;
}

void ExplorerBatchController::RefreshSelecting(const std::vector<wxString>& paths) const
{
    ExplorerController* explorer = Explorer();
    if (!explorer || !explorer->Model())
        return;
    std::vector<std::string> keys;
    for (const wxString& path : paths) {
        std::error_code error;
        std::string key = MakeExplorerPathKey(WxToPathBytes(path), &error);
        if (!error && !key.empty())
            keys.push_back(std::move(key));
    }
    explorer->Model()->RefreshAndSelect(std::move(keys), false);
}

void ExplorerBatchController::RunExplorerOutputBatch(bool versions)
{
    IconExplorerExportRequest base;
    std::vector<wxString> selected;
    if (!PrepareOutputRequest(base, &selected))
        return;
    ExplorerController* explorer = Explorer();
    if (!explorer->BeginMutation())
        return;
    struct MutationEnd {
        ExplorerController* explorer;
        ~MutationEnd() { explorer->EndMutation(); }
    } end{explorer};
    const wxString title = versions ? _("Make Icon Versions") : _("Make PNG, ICO Bitmap Icons");
    const qvSvgDocument* document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (document && document->IsModified() && !document->GetFilePath().empty()) {
        const wxString open = document->GetFilePath();
        for (const wxString& path : selected)
            if (IsSameFileText(path, open)) {
                Message(versions ? _("A selected SVG has unsaved changes. Save it or exclude it before creating "
                                     "versions.")
                                 : _("A selected SVG has unsaved changes. Save it or exclude it before exporting."),
                        wxOK | wxICON_WARNING, title);
                return;
            }
    }
    const wxString folder = PathBytesToWx(explorer->Presentation().folderPath);
    std::unique_ptr<wxDialog> dialog;
    std::function<const IconExplorerExportRequest&()> settings;
    if (versions) {
        auto* made = new IconExplorerMakeVersionsDialog(
            m_host.window, folder, {IconExplorerExportVersion{IconExplorerExportFormat::SvgHot, "-hot"}});
        dialog.reset(made);
        settings = [made]() -> const IconExplorerExportRequest& { return made->GetRequest(); };
    } else {
        auto* made = new IconExplorerExportDialog(m_host.window, folder);
        dialog.reset(made);
        settings = [made]() -> const IconExplorerExportRequest& { return made->GetRequest(); };
    }
    while (ShowModal(*dialog) == wxID_OK) {
        IconExplorerExportRequest request = base;
        const IconExplorerExportOptions& chosen = settings().options;
        request.options.outputFolder = chosen.outputFolder;
        request.options.pngSizes = chosen.pngSizes;
        request.options.icoSizes = chosen.icoSizes;
        request.options.suffix = chosen.suffix;
        request.options.currentColor = chosen.currentColor;
        request.options.replaceExisting = chosen.replaceExisting;
        request.options.versions = chosen.versions;
        if (ExecuteExplorerBatchExport(request, versions, wxString(), wxString()) != wxID_BACKWARD)
            break;
    }
}

void ExplorerBatchController::RunExplorerBadgeOverlays()
{
    IconExplorerExportRequest base;
    if (!PrepareOutputRequest(base))
        return;
    ExplorerController* explorer = Explorer();
    if (!explorer->BeginMutation())
        return;
    struct MutationEnd {
        ExplorerController* explorer;
        ~MutationEnd() { explorer->EndMutation(); }
    } end{explorer};
    IconExplorerBatchOverlayOptions defaults;
    defaults.anchor = 8;
    defaults.sizePercent = 40;
    defaults.margin = 0;
    defaults.cutout = false;
    defaults.clearance = 1;
    IconExplorerOverlayDialog dialog(m_host.window, PathBytesToWx(explorer->Presentation().folderPath), defaults, {});
    while (ShowModal(dialog) == wxID_OK) {
        IconExplorerExportRequest request = base;
        const IconExplorerExportRequest chosen = dialog.GetRequest();
        request.options.pngSizes.clear();
        request.options.overlay = chosen.options.overlay;
        request.options.outputFolder = chosen.options.outputFolder;
        request.options.replaceExisting = chosen.options.replaceExisting;
        request.overlays = dialog.GetOverlays();
        if (ExecuteExplorerBatchExport(request, false, _("Add Badge Overlays"), wxString()) != wxID_BACKWARD)
            break;
    }
}

int ExplorerBatchController::ExecuteExplorerBatchExport(const IconExplorerExportRequest& request, bool versions,
                                                        const wxString& title, const wxString& description)
{
    const ExplorerOutputKind kind = OutputKind(request, versions);
    const wxString caption = kind == ExplorerOutputKind::Copies     ? title
                             : kind == ExplorerOutputKind::Versions ? _("Make Icon Versions")
                                                                    : _("Make PNG, ICO Bitmap Icons");
    // Thousandths, written by the engine's progress hook (possibly from a
    // render worker) and read by the cancel check on this thread.
    auto progress = std::make_shared<std::atomic<int>>(0);
    IconExplorerExportHooks hooks;
    hooks.progress = [progress](const std::string&, std::uint64_t done, std::uint64_t total) {
        if (total == 0) {
            progress->store(0);
            return;
        }
        const double share = static_cast<double>(done) * kExportProgressScale / static_cast<double>(total);
        progress->store(static_cast<int>(std::min<double>(share, kExportProgressScale)));
    };
    CopyTransforms transforms{request.options.geometry, request.options.outline, request.options.autoGradient};
    const std::optional<IconExplorerBatchOverlayOptions> overlay = request.options.overlay;
    IconExplorerBatchExport engine(
        [](const std::filesystem::path&, const std::string& bytes, IconExplorerExportFormat format,
           const std::vector<std::int32_t>& sizes, std::uint32_t colour, std::string& output, std::string& message) {
            return RenderExplorerExportOutput(bytes, format, sizes, colour, output, message);
        },
        hooks,
        [transforms](const std::filesystem::path& source, const std::string& bytes, IconExplorerExportFormat format,
                     std::string& output, std::string& message, IconExplorerExportTransformDetails& details) {
            return TransformExplorerExportCopy(transforms, source, bytes, format, output, message, details);
        },
        [overlay](const std::filesystem::path& base, const std::string& baseBytes, const std::filesystem::path& badge,
                  const std::string& badgeBytes, std::string& output, std::string& message,
                  std::vector<IconExplorerExportDiagnostic>& diagnostics) {
            return ComposeExplorerOverlayCopy(overlay, base, baseBytes, badge, badgeBytes, output, message,
                                              diagnostics);
        });
    const unsigned cores = std::thread::hardware_concurrency();
    engine.SetRenderWorkers(cores == 0 ? 1 : cores);

    // An export into this folder that was killed before it could roll back
    // left its staging folder there: it is put right before the plan looks
    // at the destinations, and what was found is told with the outcome.
    const IconExplorerExportRecoveryResult recovered = RecoverBeforeExportPlan(request, false);
    const wxString recoveryText = FormatExportDiagnostics(true, recovered.diagnostics);
    const auto withRecovery = [&recoveryText](const wxString& text) {
        return recoveryText.empty() ? text : text + wxS("\n\n") + recoveryText;
    };
    // A batch that ends without a result window still tells the recovery.
    const auto tellRecovery = [&] {
        if (!recoveryText.empty())
            Message(recoveryText, wxOK | wxICON_INFORMATION, caption);
    };

    IconExplorerExportPlan plan;
    {
        IconExplorerBatchProgressDialog wait(caption, OutputPlanningMessage(kind), kExportProgressScale,
                                             m_host.window);
        plan = engine.Plan(request, ProgressCheck(wait, [progress] { return progress->load(); }));
    }
    const bool codes = kind == ExplorerOutputKind::Copies;
    if (plan.outcome == IconExplorerExportOutcome::cancelled) {
        SetStatus(StatusBarLine(OutputPlanCancelledText(kind)));
        tellRecovery();
        return wxID_CANCEL;
    }
    if (plan.outcome != IconExplorerExportOutcome::planned) {
        Message(withRecovery(OutputPlanFailedText(kind) + wxS("\n\n") + FormatExportDiagnostics(codes, plan.diagnostics)),
                wxOK | wxICON_ERROR, caption);
        return wxID_CANCEL;
    }
    int answer = wxID_CANCEL;
    if (request.options.overlay) {
        IconExplorerOverlayConfirmationDialog confirmation(m_host.window, plan, engine);
        answer = ShowModal(confirmation);
    } else if (kind == ExplorerOutputKind::Bitmaps) {
        IconExplorerExportConfirmationDialog confirmation(m_host.window, plan);
        answer = ShowModal(confirmation);
    } else {
        IconExplorerMakeVersionsConfirmationDialog confirmation(m_host.window, plan, title, description);
        answer = ShowModal(confirmation);
    }
    if (answer != wxID_OK) {
        tellRecovery();
        return answer;
    }

    progress->store(0);
    IconExplorerExportContext context;
    const qvSvgDocument* document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (const std::optional<wxString> active = ActiveEditorDocumentPath(document)) {
        context.openEditorDocument = std::filesystem::path(WxToPathBytes(*active));
        if (document->IsModified())
            context.unsavedEditorDocument = context.openEditorDocument;
    }
    if (ExplorerController* explorer = Explorer()) {
        context.explorerGeneration = explorer->Presentation().generation;
        context.explorerRevision = explorer->Presentation().revision;
    }
    IconExplorerExportApplyResult result;
    {
        // Kept for as long as the run may change the output folder: a kill
        // leaves it for the next start's recovery.
        const ExportRunRecord record(ExplorerExportRecordsFolder(), request.options.outputFolder);
        IconExplorerBatchProgressDialog wait(caption, OutputApplyingMessage(kind), kExportProgressScale,
                                             m_host.window);
        result = engine.Apply(plan, plan.id, context, ProgressCheck(wait, [progress] { return progress->load(); }));
    }
    const bool completed = result.outcome == IconExplorerExportOutcome::completed;
    if (kind != ExplorerOutputKind::Bitmaps &&
        (completed ||
         (kind == ExplorerOutputKind::Copies && result.outcome == IconExplorerExportOutcome::failed_with_recovery))) {
        std::vector<wxString> inputs;
        for (const IconExplorerExportInput& input : plan.inputs)
            inputs.push_back(PathBytesToWx(input.path.string()));
        RefreshSelecting(inputs);
    }
    if (completed) {
        const wxString text = OutputCompletedText(kind, result.committedOutputs.size());
        SetStatus(StatusBarLine(text));
        Message(withRecovery(text), wxOK | wxICON_INFORMATION, caption);
        return wxID_OK;
    }
    const auto outcome = static_cast<std::int32_t>(result.outcome);
    wxString text = OutputFailureText(kind, outcome);
    const wxString details = FormatExportDiagnostics(codes, result.diagnostics);
    if (!details.empty())
        text += wxS("\n\n") + details;
    if (!result.recoveryFolder.empty())
        text += wxS("\n\n") + _("Recovery folder:") + wxS("\n") + PathForDisplay(PathBytesToWx(result.recoveryFolder.string()));
    Message(withRecovery(text), wxOK | (outcome == 3 ? wxICON_INFORMATION : wxICON_ERROR), caption);
    return wxID_CANCEL;
}

}  // namespace sw
