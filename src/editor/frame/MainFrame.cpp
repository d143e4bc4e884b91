#include "editor/frame/MainFrame.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/frame/StylesPanelInterface.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/aui/dockart.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/persist/toplevel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/wupdlock.h>

#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/Tool.h"
#include "editor/controllers/canvas/CanvasFocusController.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/controllers/window/ClipboardWatch.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/controllers/placement/ElementLibraryController.h"
#include "editor/controllers/documents/WindowRoadSeams.h"
#include "editor/controllers/explorer/ExplorerBatchController.h"
#include "editor/controllers/explorer/ExplorerMenuController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/explorer/ExplorerTransferController.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "editor/controllers/placement/TraceBitmapController.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/window/InteractionGuard.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/panes/LayoutSettings.h"
#include "editor/controllers/window/MainWindowTimer.h"
#include "editor/controllers/canvas/PathToolsController.h"
#include "editor/controllers/placement/PlaceFilesController.h"
#include "editor/controllers/dispatch/PreferencesController.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/controllers/selection/SelectionSummary.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/controllers/panes/ToolPaletteController.h"
#include "editor/controllers/dispatch/WindowCommandController.h"
#include "editor/controllers/canvas/WindowEditorHost.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/controllers/canvas/ZoomBoxController.h"
#include "editor/controllers/canvas/ZoomToolController.h"
#include "editor/frame/ActionBinding.h"
#include "editor/frame/ProgramVersion.h"
#include "platform/InterruptSignals.h"
#include "styles/embedded/ImportMapping.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/DialogFieldLabels.h"
#include "ui/DialogPlacement.h"
#include "ui/KeyboardReturn.h"
#include "ui/PopupMenuNames.h"
#include "ui/ClipboardFiles.h"
#include "ui/DeferredStatusBar.h"
#include "ui/DialogFrame.h"
#include "ui/FirstShow.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/InterfaceWindows.h"
#include "ui/QuorvelDockArtProvider.h"
#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvMessageBox.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sw {

namespace {

// The controls the keyboard stops at under `root`, in the order the window
// holds them: every shown, enabled window that takes the focus from the
// keyboard and holds none that does (a window that holds such controls,
// a pane or a book of pages, passes the focus on to them).
void CollectFocusStops(wxWindow& root, std::vector<wxWindow*>& stops)
{
    for (wxWindow* child : root.GetChildren()) {
        if (child == nullptr || child->IsTopLevel() || !child->IsShownOnScreen() || !child->IsEnabled())
            continue;
        const std::size_t inner = stops.size();
        CollectFocusStops(*child, stops);
        if (child->CanAcceptFocusFromKeyboard() && stops.size() == inner)
            stops.push_back(child);
    }
}

// The stop that holds `focus`: the focused window itself, else the
// innermost stop around it, else the first stop inside it (a composite
// control that reports itself focused while its field has the keys);
// `stops.size()` for none.
std::size_t StopHolding(const std::vector<wxWindow*>& stops, wxWindow* focus)
{
    std::size_t around = stops.size();
    std::size_t inside = stops.size();
    for (std::size_t i = 0; i < stops.size() && focus != nullptr; ++i) {
        if (stops[i] == focus)
            return i;
        if (stops[i]->IsDescendant(focus))
            around = i;
        else if (inside == stops.size() && focus->IsDescendant(stops[i]))
            inside = i;
    }
    return around != stops.size() ? around : inside;
}

// Whether the focus is on a stop of the window other than `canvas`.
bool IsOtherFocusStop(wxWindow& window, wxWindow* canvas)
{
    std::vector<wxWindow*> stops;
    CollectFocusStops(window, stops);
    const std::size_t at = StopHolding(stops, wxWindow::FindFocus());
    return at != stops.size() && stops[at] != canvas;
}

// Moves the focus to the next (or previous) stop of the window, round
// again after the last, from the stop that holds the focus now; false when
// the window has none.
bool MoveFocusInCycle(wxWindow& window, bool forward)
{
    std::vector<wxWindow*> stops;
    CollectFocusStops(window, stops);
    if (stops.empty())
        return false;
    const std::size_t count = stops.size();
    const std::size_t at = StopHolding(stops, wxWindow::FindFocus());
    // A stop whose window does not end up holding the focus (a frame that
    // gives it back to the field it came from, a bar whose focus the
    // toolkit gives to the window it sits on) is stepped over.
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t next = at == count ? (forward ? step - 1 : count - step)
                                             : (forward ? at + step : at + count - step) % count;
        stops[next]->SetFocus();
        const std::size_t now = StopHolding(stops, wxWindow::FindFocus());
        if (now == next)
            return true;
    }
    return true;
}

// The toolkit's window persistence, kept in the editor's settings file rather
// than the toolkit's global configuration object.
class FramePlacementManager : public wxPersistenceManager {
public:
    wxConfigBase* store = nullptr;
    wxConfigBase* GetConfig() const override { return store; }

    // The outer size the main window last had in its normal state. The
    // toolkit keeps the size without the manager's frame, and reports the
    // window at that inner size while it is being destroyed, which is when
    // it is saved; the window comes back at its outer size.
    void KeepOuterSize(wxTopLevelWindow& window)
    {
        window.Bind(wxEVT_SIZE, [this, &window](wxSizeEvent& event) {
            event.Skip();
            if (window.IsMaximized() || window.IsIconized() || window.IsFullScreen() || window.IsBeingDeleted())
                return;
            const wxSize frame = window.GetSize() - window.GetClientSize();
            if (frame.x > 0 || frame.y > 0)
                m_outer[&window] = window.GetSize();
        });
    }

    using wxPersistenceManager::SaveValue;
    bool SaveValue(const wxPersistentObject& who, const wxString& name, int value) override
    {
        if (who.GetKind() == wxS(wxPERSIST_TLW_KIND) && (name == wxS("w") || name == wxS("h"))) {
            const auto kept = m_outer.find(who.GetObject());
            if (kept != m_outer.end()) {
                value = name == wxS("w") ? kept->second.x : kept->second.y;
                // Both fields are saved once, width first.
                if (name == wxS("h"))
                    m_outer.erase(kept);
            }
        }
        return wxPersistenceManager::SaveValue(who, name, value);
    }

private:
    std::unordered_map<const void*, wxSize> m_outer;
};

FramePlacementManager& FramePlacementStore()
{
    static FramePlacementManager manager;
    static const bool installed = (wxPersistenceManager::Set(manager), true);
    (void)installed;
    return manager;
}

// The toolkit adds the window manager's frame to a window's size once the
// manager reports it, and the main window is shown without waiting for
// that: the first size it grows past is given again then, so that the
// frame counts inside it rather than on top of it.
// `beforeResize` runs just before the size is given again and returns what
// runs once the window has taken it.
void KeepFirstSizeThroughTheFrame(wxTopLevelWindow& window, const wxRect& wanted,
                                  std::function<std::function<void()>()> beforeResize)
{
    auto armed = std::make_shared<bool>(true);
    window.Bind(wxEVT_SIZE, [&window, armed, wanted, beforeResize](wxSizeEvent& event) {
        event.Skip();
        if (!*armed || window.IsMaximized() || window.IsFullScreen())
            return;
        const wxSize client = window.GetClientSize();
        const wxSize size = window.GetSize();
        // A window being realised is reported at a few pixels for a moment.
        if (client.x < 8 || client.y < 8 || size == wanted.GetSize())
            return;
        *armed = false;
        // Grown by about a frame: the manager's; any other size is one the
        // program or the user gave, and stays.
        const int wider = size.x - wanted.width;
        const int taller = size.y - wanted.height;
        if (wider < 0 || taller < 0 || wider > window.FromDIP(100) || taller > window.FromDIP(200))
            return;
        window.CallAfter([&window, wanted, beforeResize] {
            if (window.IsMaximized() || window.IsFullScreen())
                return;
            const std::function<void()> resized = beforeResize ? beforeResize() : std::function<void()>();
            window.SetSize(wanted.GetSize());
            if (resized)
                window.CallAfter(resized);
        });
    });
}

}  // namespace

// What a status field needs beside its text: the bar's margins on both
// sides and the edge it draws between fields.
constexpr int kStatusTextRoom = 12;

int StatusFieldWidth(int field)
{
    static const int widths[] = {-1, 150, 96};
    const int width = widths[field];
    return width < 0 ? width : ScaleForDpi(width);
}

MainFrame::MainFrame(const wxString& title, const MainFrameOptions& options)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1900, 1200), wxDEFAULT_FRAME_STYLE, wxS("frame")),
      m_options(options)
{
    {
        WorkspaceController::Host host;
        host.window = this;
        host.canvas = [this] { return m_canvas; };
        host.layOutPanes = [this](bool explorer) {
            // Before the first show the show handler lays the panes out.
            if (m_paneLayout->ApplyWorkspace(explorer, m_paneLayout->BeforeFocusMode()) && m_shownOnce)
                m_aui.Update();
        };
        host.followWorkspace = [this](bool explorer) {
            m_menus->ApplyWorkspace(explorer);
            m_controlBarController->SetWorkspace(explorer);
            m_dispatch->SetEditorCommandsDisabled(explorer);
            if (!explorer)
                m_explorerPreview->Clear();
            // The canvas size and the zoom box belong to the editor page.
            if (ZoomBoxController* zoomBox = m_tools ? m_tools->ZoomBox() : nullptr)
                if (zoomBox->Box())
                    zoomBox->Box()->Show(!explorer);
            UpdateStatusText();
        };
        host.suspendEditorPanes = [this](bool suspended) { m_layers->SetSuspended(suspended); };
        host.updateTitle = [this] { UpdateTitle(); };
        host.updateStatusText = [this] { UpdateStatusText(); };
        host.modalDialogShown = [] { return IsModalDialogShown(); };
        host.documentModified = [this] {
            const qvSvgDocument* document = ActiveDocument();
            return document && document->GetElementModel() && document->IsModified();
        };
        host.repaintCanvas = [this] { RepaintCanvas(); };
        host.firstFolder = m_options.explorerFolder;
        host.ensureExplorerFolder = [this] { return m_explorer && m_explorer->EnsureFolder(); };
        host.displayName = title;
        m_workspaces = std::make_unique<WorkspaceController>(std::move(host));
    }
    {
        // Made first, so that every controller may push values into the
        // bar; it is a window from Build on.
        ControlBarWindowParts parts;
        parts.selection = [this] { return m_layers->Selection(); };
        parts.selectionBounds = [this](double& left, double& top, double& right, double& bottom) {
            return m_layers->SelectionBounds(left, top, right, bottom);
        };
        parts.activeDocument = [this] { return ActiveDocument(); };
        parts.sourceCodeWindowOpen = [this] { return m_sourceWindow->Window() != nullptr; };
        parts.submit = [this](std::unique_ptr<Command> command) { m_tools->Submit(std::move(command)); };
        parts.repaintCanvas = [this] { RepaintCanvas(); };
        parts.updateStatusText = [this] { UpdateStatusText(); };
        parts.settingsStore = m_options.settingsStore;
        m_controlBarController = std::make_unique<ControlBarController>(std::move(parts));
    }
    {
        CommandDispatchController::Host host;
        host.window = this;
        host.process = [this](wxEvent& event) { return wxFrame::ProcessEvent(event); };
        host.rules = std::make_unique<ActionBinding>(*this);
        host.canvas = [this] { return m_canvas; };
        host.activeDocument = [this] { return ActiveDocument(); };
        host.explorerShown = [this] { return m_workspaces->IsExplorerShown(); };
        host.interactionBlocked = [this](bool includeMouseCapture) {
            return m_guard->IsBlocked(includeMouseCapture, nullptr);
        };
        host.documents = [this]() -> DocumentController& { return *m_documents; };
        host.tools = [this]() -> CanvasToolsController& { return *m_tools; };
        host.menus = [this]() -> WorkspaceMenus& { return *m_menus; };
        host.paneLayout = [this]() -> PaneLayoutController& { return *m_paneLayout; };
        host.focus = [this]() -> CanvasFocusController& { return *m_focus; };
        host.workspaces = [this]() -> WorkspaceController& { return *m_workspaces; };
        host.sourceWindow = [this]() -> SourceWindowController& { return *m_sourceWindow; };
        host.resized = [this] {
            if (m_tools) {
                if (ZoomBoxController* zoomBox = m_tools->ZoomBox())
                    zoomBox->Position();
                m_tools->Zoom().ScheduleAutoCenterAfterLayout();
            }
        };
        m_dispatch = std::make_unique<CommandDispatchController>(std::move(host));
    }
    m_explorerPreview = std::make_unique<ExplorerPreviewController>(
        ExplorerPreviewController::Sources{[this] { return m_workspaces->IsExplorerShown(); },
                                           [this]() -> wxlunasvg::Document* {
                                               qvSvgDocument* document = ActiveDocument();
                                               return document ? document->GetElementModel() : nullptr;
                                           },
                                           [this]() -> std::shared_ptr<swsvg::ModelCopy> {
                                               qvSvgDocument* document = ActiveDocument();
                                               if (!document || !document->GetElementModel())
                                                   return nullptr;
                                               return swsvg::BeginModelCopy(*document->GetElementModel());
                                           },
                                           // The canvas's judgement from what the icon
                                           // holds: the same on a busy machine.
                                           [this] { return m_canvas && m_canvas->PicturePredictedCostly(); },
                                           [this] {
                                               if (m_layers)
                                                   m_layers->RefreshPreview();
                                           }});
    m_toolPalette = std::make_unique<ToolPaletteController>(*this, m_aui, m_dispatch->Rules());
    m_focus = std::make_unique<CanvasFocusController>(CanvasFocusController::Host{
        this, [this]() -> wxWindow* { return m_canvas; }, [this] { return m_workspaces->IsExplorerShown(); },
        [this](bool includeMouseCapture) { return m_guard->IsBlocked(includeMouseCapture, nullptr); },
        [this] { return ActiveDocument(); },
        [this]() -> const wxWindow* { return m_sourceWindow ? m_sourceWindow->PlainWindow() : nullptr; }});
    {
        LayersController::Host host;
        host.window = this;
        host.activeDocument = [this] { return ActiveDocument(); };
        host.canvas = [this] { return m_canvas; };
        host.toolPalette = [this]() -> wxWindow* { return m_toolPalette->Palette(); };
        host.activeToolId = [this] { return m_tools->ActiveToolId(); };
        host.submit = [this](std::unique_ptr<Command> command) { m_tools->Submit(std::move(command)); };
        host.refreshSelectionInfo = [this] { RefreshSelectionInfo(); };
        host.repaintCanvas = [this] { RepaintCanvas(); };
        host.returnFocusAfterPanelClick = [this](wxWindow* panel) { m_focus->ReturnAfterPanelClick(panel); };
        host.controlBar = [this] { return m_controlBarController->Bar(); };
        host.darkAppearance = m_options.darkAppearance;
        m_layers = std::make_unique<LayersController>(std::move(host));
    }
    {
        CanvasToolsController::Host host;
        host.window = this;
        host.workspaceState = m_workspaces->State();
        host.layers = m_layers.get();
        host.canvas = [this] { return m_canvas; };
        host.activeDocument = [this] { return ActiveDocument(); };
        host.toolPalette = [this] { return m_toolPalette->Palette(); };
        host.pathTools = [this] { return m_pathTools.get(); };
        host.explorerShown = [this] { return m_workspaces->IsExplorerShown(); };
        host.documentOperationRunning = [this] { return m_documents->IsDocumentOperationRunning(); };
        host.menuReplacements = [this] { return m_menus->Replacements(); };
        host.canToggleWorkspacePanes = [this] { return m_focus->CanToggleWorkspacePanes(); };
        host.workspacePanesHidden = [this] { return m_paneLayout->IsFocusModeActive(); };
        host.hideWorkspacePanes = [this] { m_paneLayout->EnterFocusMode(); };
        host.restoreWorkspacePanes = [this] { m_paneLayout->LeaveFocusMode(); };
        host.stylesPane = [this] { return m_focus->StylesPane(); };
        host.refreshIconScopeControls = [this] {
            if (m_stylesPanel)
                m_stylesPanel->RefreshIconScopeControls();
        };
        host.iconHasEmbeddedStyles = [this] {
            const qvSvgDocument* document = ActiveDocument();
            return document && document->GetElementModel() && swsvgstyles::HasStyleSheet(*document);
        };
        host.refreshSelectionInfo = [this] { RefreshSelectionInfo(); };
        host.updateStatusText = [this] { UpdateStatusText(); };
        host.updateTitle = [this] { UpdateTitle(); };
        host.setStatusMessage = [this](const wxString& text) {
            if (GetStatusBar())
                SetStatusText(text, 0);
        };
        m_tools = std::make_unique<CanvasToolsController>(std::move(host));
    }
    m_sourceWindow = std::make_unique<SourceWindowController>(this, [this] { return ActiveDocument(); });
    m_guard = std::make_unique<InteractionGuard>(InteractionGuard::Host{
        this, [this] { return m_workspaces->State()->closed; }, [this] { return m_documents->IsAnyOperationRunning(); },
        [this] { return m_tools && m_tools->IsPenDrawing(); }});
    m_clipboardCommands = std::make_unique<ClipboardController>(ClipboardController::Host{
        [this] { return ActiveDocument(); }, [this] { return m_layers->Selection(); },
        [this] { return m_workspaces->IsExplorerShown(); }, [this] { return m_tools->CaptureEditorInsertionGuard(); },
        [this] { return m_tools->CanInsertIntoEditor(); },
        [this](std::unique_ptr<Command> command) { m_tools->Submit(std::move(command)); },
        [this] {
            RepaintCanvas();
            RefreshSelectionInfo();
            UpdateStatusText();
        },
        [] { return static_cast<SpriteInsertionTarget*>(nullptr); }, this});
    MakeDocumentController();
    m_paneLayout = std::make_unique<PaneLayoutController>(m_aui, m_options.settingsStore);
    m_aui.SetFlags(wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT);
    ShowWithoutWaitingForTheFrame(*this);
    // The scale every fixed size below is multiplied by.
    int screenPpi = options.screenPpi;
    if (screenPpi <= 0) {
        wxClientDC dc(this);
        screenPpi = dc.GetPPI().y > 0 ? dc.GetPPI().y : 96;
    }
    SetDisplayScaleFactor(screenPpi / 96.0);
    MakeDialogHeadingFont(this);
    // Every dialog and window from here on opens inside the work area of
    // its display.
    InstallWorkAreaPlacement();
    // Every dialog names its fields by the labels beside them.
    InstallDialogFieldLabels();
    // The keys never end nowhere when what held them goes away.
    InstallKeyboardReturn();
    // Every pop-up menu is named after the control that asked for it.
    InstallPopupMenuNames();
    m_paneLayout->NoteScreenPpi(screenPpi);
    m_aui.SetManagedWindow(this);
    m_aui.SetArtProvider(new QuorvelDockArtProvider);
    wxAuiDockArt* art = m_aui.GetArtProvider();
    art->SetMetric(wxAUI_DOCKART_CAPTION_SIZE, ScaleForDpi(24));
    art->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_NONE);
    art->SetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE, 0);
    art->SetMetric(wxAUI_DOCKART_SASH_SIZE, 3);
    ApplyInterfaceTheme();
    // Before any pane or bar is built: the control bar and the themed
    // switches take their strip colours from here when they are made.
    SetThemedPaneColoursSource([] { return ThemedPaneColours{LightPaneColour(), MutedTextColour()}; });
    m_menus = std::make_unique<WorkspaceMenus>(*this, m_options.settingsStore);
    m_menus->Build();
    m_menus->ApplyAccelerators(false);
    SetMinSize(wxSize(ScaleForDpi(600), ScaleForDpi(400)));
    {
        wxWindow* book = m_workspaces->BuildPages(*this, [this](wxWindow& editorPage) {
            auto* editorSizer = new wxBoxSizer(wxVERTICAL);
            m_canvas = new SvgCanvas(&editorPage);
            m_canvas->SetDarkAppearance(m_options.darkAppearance);
            m_canvas->SetWelcomeArtwork(
                RenderSvgToBitmap(SvgAppLogo, CanvasScaleForDpi(m_canvas, 150), CanvasScaleForDpi(m_canvas, 150), 0));
            m_canvas->Bind(wxEVT_PAINT, &MainFrame::OnCanvasFirstPaint, this);
            m_canvas->SetFreshPictureHandler([this] {
                if (m_layers)
                    m_layers->RefreshPreview();
            });
            editorSizer->Add(m_canvas, 1, wxEXPAND);
            editorPage.SetSizer(editorSizer);
        });
        m_aui.AddPane(book, wxAuiPaneInfo().Name(wxS("Canvas")).CenterPane());
        m_paneLayout->AddSidePanes(
            [this](const wxString& name) -> wxWindow* {
                if (name == wxS("Layers"))
                    return m_layers->CreateList();
                if (name == wxS("IconPreview"))
                    return m_layers->CreatePreview(
                        [this] { return m_explorerPreview->RenderBitmap(); },
                        [this](int width, int height) { return m_explorerPreview->RenderBitmapAtSize(width, height); });
                return m_layers->CreateColours([this](wxWindow* parent) -> wxWindow* {
                    const StylesPanelFactory& factory = InstalledStylesPanelFactory();
                    if (!factory)
                        return nullptr;
                    const StylesPanelParts parts = factory(parent, *this);
                    m_stylesPanel = parts.panel;
                    // A click in its gallery hands the keyboard back to the
                    // canvas, as one in the layers list does.
                    m_focus->SetStylesPane(parts.window);
                    return parts.window;
                });
            },
            // The colour field needs room to be pointed into.
            [this](wxWindow* panel) {
                return panel == m_layers->ColoursWindow() ? m_layers->ColoursUsableHeight() : 0;
            });
        m_paneLayout->SetDefaultLayout(m_aui.SavePerspective());
    }
    // The layout that "restore the interface" brings back includes the
    // palette.
    if (m_toolPalette->Build()) {
        m_paneLayout->SetDefaultLayout(m_aui.SavePerspective());
        m_aui.Update();
    }
    // The bar itself: its pane joins the layout, the canvas's focus
    // targets include it and it shows the selection's values at once.
    m_controlBarController->Build(this, m_canvas, m_aui);
    m_focus->SetPanes(m_controlBarController->BarWindow(), m_layers->ListWindow(), m_focus->StylesPane());
    m_controlBarController->Update();
    m_controlBarController->InstallColourMenu();
    // The document commands reach the window through this; the default host
    // takes over when the window goes.
    WindowEditorHostParts editorHost;
    editorHost.layers = m_layers.get();
    editorHost.activeDocument = [this] { return ActiveDocument(); };
    editorHost.canvas = [this] { return m_canvas; };
    editorHost.activeToolId = [this] { return m_tools->ActiveToolId(); };
    editorHost.updateStatusText = [this] { UpdateStatusText(); };
    editorHost.updateTitle = [this] { UpdateTitle(); };
    editorHost.refreshSelectionInfo = [this] { RefreshSelectionInfo(); };
    editorHost.updateControlBar = [this] { m_controlBarController->Update(); };
    editorHost.repaintCanvas = [this] { RepaintCanvas(); };
    editorHost.refreshSourceWindow = [this] { m_sourceWindow->Refresh(); };
    editorHost.penWorkingPathChanged = [this](const EditablePath* path) { m_pathTools->PenWorkingPathChanged(path); };
    InstallEditorHost(MakeWindowEditorHost(std::move(editorHost)));
    // Dialogs, message boxes, themed controls and helpers of the lower
    // layers find the window, its palette and its canvas's pop-up here.
    SetInterfaceMainWindow(this);
    SetCanvasInfoMessageSink([this](const wxString& text, CanvasMessageKind kind) {
        if (!m_canvas)
            return;
        m_canvas->SetInfoMessage(text, kind == CanvasMessageKind::Warning);
        m_canvas->UpdateInfoMessagePopup();
    });
    {
        wxStatusBar* status = CreateStatusBar(3);
        // The canvas size takes what its text needs at the largest sizes in
        // the interface language (German says "Zeichenfläche:"), and never
        // less than its usual width.
        const wxString widestSize = ComposeStatusTexts(true, 99999, 99999).canvasSize.value_or(wxString());
        const int sizeWidth =
            std::max(StatusFieldWidth(1), status->GetTextExtent(widestSize).x + ScaleForDpi(kStatusTextRoom));
        const int widths[] = {StatusFieldWidth(0), sizeWidth, StatusFieldWidth(2)};
        status->SetStatusWidths(3, widths);
        status->SetMinHeight(ScaleForDpi(24));
    }
    m_tools->BuildZoomBox(*GetStatusBar());
    ApplyInterfaceTheme();
    m_paneLayout->RestoreStored(m_layers->ColoursWindow() ? m_layers->ColoursUsableHeight() : 0);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown() && !m_shownOnce) {
            m_shownOnce = true;
            m_aui.Update();
            m_documents->RetryPendingViewport();
            m_focus->QueueAtRest();
        }
        event.Skip();
    });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        m_focus->QueueAtRest();
        event.Skip();
    });
    Bind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
    m_documents->Bind();
    BuildDocumentOperations();
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The canvas takes Tab for Focus Mode: F6 leaves it for the next
        // control of the window's Tab order, Shift+F6 for the one before,
        // so that the keyboard reaches every control in one round.
        if (event.GetKeyCode() == WXK_F6 && !event.ControlDown() && !event.AltDown() && m_canvas &&
            wxWindow::FindFocus() == m_canvas) {
            MoveFocusInCycle(*this, !event.ShiftDown());
            return;
        }
        // Tab toggles Focus Mode, Shift+Tab as well; Ctrl+Tab switches
        // workspaces and Alt+Tab belongs to the desktop.
        if (event.GetKeyCode() != WXK_TAB || event.ControlDown() || event.AltDown()) {
            event.Skip();
            return;
        }
        // Elsewhere on the editor's page Tab goes round every control in
        // one cycle, Shift+Tab the same way back, whichever pane or bar
        // holds them. A stop of its own inside the canvas's window (the tool
        // palette docked on it) is such a control, not the canvas.
        if (!m_focus->CanToggleWorkspacePanes() || IsOtherFocusStop(*this, m_canvas)) {
            // The Explorer's page goes round the same way, its tool bar
            // among the stops.
            if (!MoveFocusInCycle(*this, !event.ShiftDown()))
                event.Skip();
            return;
        }
        if (m_paneLayout->IsFocusModeActive())
            m_paneLayout->LeaveFocusMode();
        else
            m_paneLayout->EnterFocusMode();
    });
    m_tools->Attach();
    {
        PathToolsController::Host host;
        host.window = this;
        host.settingsStore = m_options.settingsStore;
        host.layers = m_layers.get();
        host.activeDocument = [this] { return ActiveDocument(); };
        host.canvas = [this] { return m_canvas; };
        host.history = [this]() -> CommandHistory& { return m_tools->History(); };
        host.controlBar = [this] { return m_controlBarController->Bar(); };
        host.activeToolId = [this] { return m_tools->ActiveToolId(); };
        host.explorerShown = [this] { return m_workspaces->IsExplorerShown(); };
        host.bridgeDispatchRunning = [this] { return m_dispatch->IsGuardedDispatchRunning(); };
        host.updateStatusText = [this] { UpdateStatusText(); };
        host.updateTitle = [this] { UpdateTitle(); };
        host.refreshSelectionInfo = [this] { RefreshSelectionInfo(); };
        host.setStatusMessage = [this](const wxString& text) {
            if (GetStatusBar())
                SetStatusText(text, 0);
        };
        m_pathTools = std::make_unique<PathToolsController>(std::move(host));
        m_pathTools->Bind();
    }
    m_dispatch->Bind();
    MakeIconMenuController();
    {
        ElementLibraryController::Host host;
        host.window = this;
        host.activeDocument = [this] { return ActiveDocument(); };
        host.canvas = [this] { return m_canvas; };
        host.toolPalette = [this] { return m_toolPalette->Palette(); };
        host.explorerMenusShown = [this] { return m_workspaces->IsExplorerShown(); };
        host.canInsert = [this] { return m_tools->CanInsertIntoEditor(); };
        host.captureInsertionGuard = [this] { return m_tools->CaptureEditorInsertionGuard(); };
        host.finishPenPath = [this] { m_pathTools->FinishPenPath(); };
        host.selection = [this] { return m_layers->Selection(); };
        host.selectionBounds = [this](double& left, double& top, double& right, double& bottom) {
            return m_layers->SelectionBounds(left, top, right, bottom);
        };
        host.submit = [this](std::unique_ptr<Command> command) { m_tools->Submit(std::move(command)); };
        host.runToolCommand = [this](int id) {
            wxCommandEvent command(wxEVT_MENU, id);
            command.SetEventObject(this);
            GetEventHandler()->ProcessEvent(command);
        };
        host.showFolderInExplorer = [this](const wxString& folder) {
            ShowFolderInExplorer(folder);
        };
        host.setStatusMessage = [this](const wxString& text) {
            if (GetStatusBar())
                SetStatusText(text, 0);
        };
        m_elementLibrary = std::make_unique<ElementLibraryController>(std::move(host));
        m_elementLibrary->Bind();
    }
    // Bound last, so its filter runs before the command table's handlers.
    m_explorerMenus = std::make_unique<ExplorerMenuController>(
        *this, m_workspaces->ExplorerPage(),
        ExplorerMenuController::Host{
            [this] { return ActiveDocument(); },
            [this] { return m_workspaces->IsExplorerShown() && !m_workspaces->State()->closed; }});

    {
        ExplorerController::Host host;
        host.window = this;
        host.page = m_workspaces->ExplorerPage();
        host.settings = m_options.settingsStore;
        host.explorerShown = [this] { return m_workspaces->IsExplorerShown(); };
        host.showExplorer = [this] { m_workspaces->SwitchToExplorer(); };
        host.showEditor = [this] { m_workspaces->SwitchToEditor(); };
        host.modalDialogShown = [] { return IsModalDialogShown(); };
        host.closing = [this] { return m_workspaces->State()->closed; };
        host.openDocument = [this](const wxString& path, const std::function<bool()>& stillValid) {
            return static_cast<int>(m_documents->OpenDocumentPathInteractively(
                path, stillValid, [this] { m_workspaces->ShowEditorIfDocumentOpen(); }, true));
        };
        host.activeDocumentPath = [this] {
            const qvSvgDocument* document = ActiveDocument();
            return document ? document->GetFilePath() : wxString();
        };
        host.activeDocumentModified = [this] {
            const qvSvgDocument* document = ActiveDocument();
            return document && document->IsModified();
        };
        host.documentFromExplorer = [this] { return m_documents->IsDocumentFromExplorer(); };
        host.documentBusy = [this] { return m_documents->IsAnyOperationRunning(); };
        host.showError = [](const wxString& message, const wxString& caption) {
            swsvg::CurrentDocumentServices().MessageBox(message, wxOK | wxICON_ERROR, caption, {});
        };
        host.setActivationBusy = [this](bool busy) { m_guard->SetExplorerActivation(busy); };
        host.setFolderRequest = [this](bool pending) { m_guard->SetExplorerFolderRequest(pending); };
        host.setMutationBusy = [this](bool busy) { m_guard->SetExplorerMutation(busy); };
        host.updateUi = [this] { UpdateWindowUI(wxUPDATE_UI_RECURSE); };
        host.setStatusNotice = [this](const wxString& text) { m_workspaces->UpdateExplorerStatusText(text); };
        host.resetStatus = [this] {
            if (!GetStatusBar())
                return;
            const qvSvgDocument* document = ActiveDocument();
            SetStatusText(ComposeStatusTexts(document != nullptr, document ? document->GetWidth() : 0,
                                             document ? document->GetHeight() : 0,
                                             m_menus && m_menus->FileHistory().GetCount() > 0)
                              .message,
                          0);
        };
        host.setFolderTitle = [this](const wxString& folder) { m_workspaces->SetFolder(folder); };
        host.newIconDocument = [this](const IconExplorerResolvedFolderMutationTarget& folder) {
            return m_documents->NewIconDocumentForExplorer(folder);
        };
        host.showWarning = [](const wxString& message, const wxString& caption) {
            swsvg::CurrentDocumentServices().MessageBox(message, wxOK | wxICON_WARNING, caption, {});
        };
        host.showRecoveryMessage = [this](const wxString& message, const wxString& caption, bool error) {
            // A start may be asking something else already (a recovery copy
            // to open): the message stands over that question, not under it.
            qvMessageBox(message, wxOK | (error ? wxICON_ERROR : wxICON_WARNING), caption, wxString(),
                         TopModalDialogOr(this));
        };
        host.startupFolder = m_options.explorerFolder;
        if (host.page)
            host.page->SetDarkTheme(m_options.darkAppearance);
        m_explorer = std::make_unique<ExplorerController>(std::move(host));
        m_explorer->Bind();
        m_explorer->LoadFolderHistory();
        m_explorerMenus->SetResolver(m_explorer->MakeEntryResolver());
        if (IconExplorerPage* page = m_workspaces->ExplorerPage())
            page->SetCurrentEntryChangedAction([this] { ShowExplorerPreview(); });
    }
    {
        ExplorerBatchController::Host host;
        host.window = this;
        host.settingsStore = m_options.settingsStore;
        host.explorer = [this] { return m_explorer.get(); };
        host.explorerShown = [this] { return m_workspaces->IsExplorerShown(); };
        host.closing = [this] { return m_workspaces->State()->closed; };
        host.modalDialogShown = [] { return IsModalDialogShown(); };
        host.activeDocument = [this] { return ActiveDocument(); };
        // A batch's lines are its outcomes, which a reader hears.
        host.setStatusText = [this](const wxString& text) { ShowOutcomeLine(*this, text); };
        host.canvasExists = [this] { return m_canvas != nullptr; };
        host.documentBusy = [this] { return m_documents->IsAnyOperationRunning(); };
        host.history = [this] { return &m_tools->History(); };
        m_explorerBatches = std::make_unique<ExplorerBatchController>(std::move(host));
        m_explorerBatches->Bind();
    }
    {
        // Bound after the editor's Copy, Paste and Duplicate: it takes them
        // while the Explorer is shown and passes them on otherwise.
        ExplorerTransferController::Host host;
        host.window = this;
        host.page = m_workspaces->ExplorerPage();
        host.explorer = m_explorer.get();
        host.documents = m_documents.get();
        host.explorerShown = [this] { return m_workspaces->IsExplorerShown(); };
        host.showEditor = [this] { m_workspaces->SwitchToEditor(); };
        host.interactionBlocked = [this] { return m_workspaces->State()->closed || m_documents->IsAnyOperationRunning(); };
        host.canvas = [this]() -> wxWindow* { return m_canvas; };
        host.history = [this]() -> CommandHistory& { return m_tools->History(); };
        host.showInserted = [this](const std::vector<std::uint32_t>& serials) {
            m_layers->SelectByOrdinals(std::vector<int>(serials.begin(), serials.end()), nullptr);
            RefreshSelectionInfo();
            RepaintCanvas();
            UpdateStatusText();
        };
        host.readClipboardFiles = [] { return ReadClipboardFilePaths(); };
        host.writeClipboardFiles = [](const std::vector<wxString>& paths, const wxString& text) {
            return WriteClipboardFilePaths(paths, text);
        };
        m_explorerTransfers = std::make_unique<ExplorerTransferController>(std::move(host));
        m_explorerTransfers->Bind();
    }

    // Position, size and maximised state come back from the last run;
    // without them the window takes most of the screen.
    bool restored = false;
    if (options.settingsStore) {
        FramePlacementStore().store = options.settingsStore;
        restored = wxPersistentRegisterAndRestore(this, wxS("frame"));
        FramePlacementStore().KeepOuterSize(*this);
    }
    // Frame included, and never past the work area: the restored place as
    // the first size of a fresh home.
    if (!IsMaximized() && !IsFullScreen()) {
        const wxPoint corner = restored ? GetPosition() : wxPoint(ScaleForDpi(30), ScaleForDpi(20));
        const int display = wxDisplay::GetFromPoint(corner);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
        wxRect first = GetRect();
        // The size kept is the outer one, as the window had it; the toolkit
        // reports a restored window at it plus a frame it assumes.
        long keptWidth = 0;
        long keptHeight = 0;
        if (restored && options.settingsStore &&
            options.settingsStore->Read(wxS("/Persistent_Options/Window/frame/w"), &keptWidth) &&
            options.settingsStore->Read(wxS("/Persistent_Options/Window/frame/h"), &keptHeight) && keptWidth > 0 &&
            keptHeight > 0)
            first.SetSize(wxSize(int(std::min(keptWidth, 100000L)), int(std::min(keptHeight, 100000L))));
        if (!restored) {
            const wxSize screen = wxGetDisplaySize();
            first = wxRect(corner, wxSize(screen.GetWidth() - ScaleForDpi(60), screen.GetHeight() - ScaleForDpi(80)));
        }
        const wxRect wanted = FitRectIntoWorkArea(first, wxRect(), area);
        SetSize(wanted);
        // An icon fitted to the larger first size is fitted again to the
        // room the frame leaves.
        KeepFirstSizeThroughTheFrame(*this, wanted, [this]() -> std::function<void()> {
            const bool fitted =
                m_canvas && m_canvas->HasDocument() && m_canvas->IsZoomFittedTo(m_canvas->GetClientSize());
            if (!fitted)
                return {};
            // Once the canvas has its new size (the manager's answer to the
            // new size comes later).
            const wxSize before = m_canvas->GetClientSize();
            return [this, before] {
                if (!m_canvas)
                    return;
                auto pending = std::make_shared<bool>(true);
                m_canvas->Bind(wxEVT_SIZE, [this, before, pending](wxSizeEvent& event) {
                    event.Skip();
                    if (!*pending || m_canvas->GetClientSize() == before)
                        return;
                    *pending = false;
                    CallAfter([this, before] {
                        if (!m_canvas || !m_canvas->HasDocument() || !m_canvas->IsZoomFittedTo(before))
                            return;
                        m_canvas->UpdateLayout(true);
                        m_canvas->Refresh(false);
                        UpdateStatusText();
                    });
                });
            };
        });
    }

    // One start-up command, run by the main loop once the window has shown
    // its first frame (OnIdleAfterFirstFrame); a new Explorer window opens
    // no document.
    if (!options.startInExplorer && !options.startupFile.empty()) {
        m_documents->SetPendingOpenPath(options.startupFile);
        m_startupCommand = kCommandOpen;
        // A large file is read and loaded while the window is built and
        // shows its first frame; the open takes that work over.
        m_documents->PrefetchOpen(options.startupFile);
    }
    UpdateStatusText();
    m_clipboardCommands->StartWatch();
    m_explorerTransfers->AttachClipboardWatch(&m_clipboardCommands->Watch());
    m_dispatch->SetPreferences(std::make_unique<PreferencesController>(PreferencesController::Host{
        this, [this] { m_controlBarController->SetWorkspace(m_workspaces->IsExplorerShown()); },
        [this] {
            if (m_canvas)
                m_canvas->Refresh(true);
        }}));
    if (options.startInExplorer)
        m_workspaces->SwitchToExplorer();
    m_documents->StartRecovery();
    m_documents->BindSaveAll();
    m_paneLayout->SetSourceWindow([this] { return m_sourceWindow->PlainWindow(); });
    m_sourceWindow->SetFocusModeQuery([this] { return m_paneLayout->IsFocusModeActive(); });
    m_paneLayout->SetFocusModeChanged([this] {
        m_controlBarController->Update();
        if (m_tools && m_tools->Zoom().IsAutoCenterOn())
            m_tools->Zoom().CenterCanvas(true);
    });
    {
        WindowCommandController::Host host;
        host.window = this;
        host.layout = m_paneLayout.get();
        host.store = m_options.settingsStore;
        host.programVersion = kProgramVersionMajor * 100 + kProgramVersionMinor;
        host.canvas = [this] { return m_canvas; };
        host.hasDocument = [this] { return ActiveDocument() != nullptr; };
        host.updateControlBar = [this] { m_controlBarController->Update(); };
        host.explorerShown = [this] { return m_workspaces->IsExplorerShown(); };
        host.documentOperationRunning = [this] { return m_documents->IsDocumentOperationRunning(); };
        host.confirmDiscardStyles = [this] { return !m_stylesPanel || m_stylesPanel->ConfirmDiscardPendingChanges(); };
        host.confirmWindowClose = [this] { return m_documents->ConfirmWindowClose(); };
        host.askToSave = [this] { return m_documents->AskToSave(); };
        host.closeAfterAnswer = [this] { m_documents->CloseWindowAfterAnswer(); };
        host.closing = [this] {
            // The Explorer's callbacks go and its threads stop before the
            // window does.
            if (m_explorer)
                m_explorer->Shutdown();
            detail::CentralWorkspaceTransitionState& state = *m_workspaces->State();
            IncrementTransitionCounter(state.transitionCounter);
            state.generation = 0;
            state.closed = true;
            if (m_sourceWindow->Window())
                m_sourceWindow->Toggle();
            if (wxConfigBase* store = m_options.settingsStore) {
                wxConfigPathChanger group(store, wxS("/RecentFiles/"));
                m_menus->FileHistory().Save(*store);
            }
        };
        host.showFolderInExplorer = [this](const wxString& folder) {
            ShowFolderInExplorer(folder);
        };
        host.ideCommandsBlocked = [this] {
            return m_workspaces->State()->closed || m_documents->IsDocumentOperationRunning() || IsModalDialogShown();
        };
        m_windowCommands = std::make_unique<WindowCommandController>(std::move(host));
    }
    MainWindowTimer::Steps steps;
    steps.explorerAutoScroll = [this] {
        // A page never shown has no drag to scroll.
        if (IconExplorerPage* page = m_workspaces->ExplorerPage())
            if (page->HasContent())
                page->Grid()->AutoScrollDuringDrag();
    };
    steps.explorerDragNavigation = [this] {
        if (m_explorerTransfers)
            m_explorerTransfers->TickExplorerDragNavigation();
    };
    steps.detachInlineSession = [this] { m_documents->ReleaseDetachedInlineSvgSessionOwner(); };
    steps.saveAllStep = [this] { m_documents->AdvanceDocumentWindowCoordinator(); };
    steps.checkDocumentsOnDisk = [this] { m_documents->CheckDocumentChangedOnDisk(); };
    steps.deferredViewport = [this] { m_documents->RetryPendingViewport(); };
    steps.autoSave = [this](std::int64_t nowMs) { m_documents->Recovery().AutoSaveTick(wxLongLong(nowMs)); };
    steps.infoTip = [this] {
        if (m_canvas)
            m_canvas->UpdateInfoMessagePopup();
    };
    steps.closing = [this] { return m_workspaces->State()->closed || m_windowCommands->IsClosing(); };
    m_timer = std::make_unique<MainWindowTimer>(*this, std::move(steps));
    Bind(wxEVT_IDLE, &MainFrame::OnIdleAfterFirstFrame, this);
    // The start-up icon is made without the New Icon dialog, before the
    // window is shown: its first frame draws it, laid out once.
    if (!options.startInExplorer && options.startupFile.empty() && options.newDocumentAtStartup)
        m_documents->NewDocumentInteractive(true);
}

StylesPanelInterface* MainFrame::StylesPanel()
{
    if (!m_stylesPanel && m_layers)
        m_layers->MakeStylesPage();
    return m_stylesPanel;
}

void MainFrame::OnCanvasFirstPaint(wxPaintEvent& event)
{
    // The canvas's own handler draws.
    event.Skip();
    m_canvas->Unbind(wxEVT_PAINT, &MainFrame::OnCanvasFirstPaint, this);
    m_firstFramePainted = true;
}

void MainFrame::OnIdleAfterFirstFrame(wxIdleEvent& event)
{
    event.Skip();
    // A window that shows the Explorer, or is not on screen, has no canvas
    // paint to wait for.
    if (!m_firstFramePainted && m_canvas && m_canvas->IsShownOnScreen())
        return;
    // The start-up command (the file named at start) waits for the first
    // frame and for what the person typed meanwhile: the toolkit hands over
    // the input that came before the idle round that runs it, so an Alt+F
    // pressed as the window appears opens the menu at once instead of after
    // a large icon's loading and first paint.
    if (m_startupCommand != 0) {
        wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, std::exchange(m_startupCommand, 0)));
        event.RequestMore();
        return;
    }
    // What the first frame queued (its paints' follow-ups, the start-up
    // command) runs first: the frame is done only then.
    if (wxTheApp && wxTheApp->HasPendingEvents() && ++m_firstFrameYields < 50) {
        event.RequestMore();
        return;
    }
    Unbind(wxEVT_IDLE, &MainFrame::OnIdleAfterFirstFrame, this);
    m_firstFrameDone = true;
    if (m_workspaces->State()->closed)
        return;
    // The Styles panel installs the starter libraries and reads the Styles
    // folder: done now, the window behaves from here on as if it had been
    // made with the window.
    StylesPanel();
    std::vector<std::function<void()>> work;
    work.swap(m_afterFirstFrame);
    for (const std::function<void()>& step : work)
        step();
}

void MainFrame::CallAfterFirstFrame(std::function<void()> work)
{
    if (m_firstFrameDone)
        work();
    else
        m_afterFirstFrame.push_back(std::move(work));
}

void MainFrame::RefreshEmbeddedStylesMenu()
{
    const qvSvgDocument* document = ActiveDocument();
    // A removed sheet leaves an empty style model behind: the icon has no sheet.
    m_menus->RefreshEmbeddedStyles(document && document->GetElementModel() && swsvgstyles::HasStyleSheet(*document));
}

void MainFrame::StoreLayoutsForEnd()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = wxDynamicCast(window, MainFrame))
            frame->m_paneLayout->StoreAtClose();
}

void MainFrame::KeepUnsavedWorkForEnd()
{
    if (m_documents && m_documents->HasRecovery() && !m_documents->IsCloseAccepted())
        m_documents->Recovery().KeepCopyOfUnsavedWork();
}

MainFrame::~MainFrame()
{
    m_timer.reset();
    if (m_explorerTransfers)
        m_explorerTransfers->Shutdown();
    // The Explorer's scan and thumbnail threads end before anything they
    // report to goes.
    if (m_explorer)
        m_explorer->Shutdown();
    // A bitmap export still rendering writes its file before the window
    // goes; its message goes with the window.
    m_documents->Exports().Shutdown();
    // The panel's window goes with the panes; nothing may reach it after.
    m_stylesPanel = nullptr;
    // Before the window goes: unsaved work whose close was never agreed to
    // keeps its auto-save copy.
    const bool closeAccepted = m_documents->IsCloseAccepted();
    if (!closeAccepted)
        m_documents->Recovery().KeepCopyOfUnsavedWork();
    detail::CentralWorkspaceTransitionState& workspaceState = *m_workspaces->State();
    workspaceState.closed = true;
    // Other windows stop seeing this one before anything else goes.
    m_documents->StopSaveAllCoordination();
    m_documents->CloseInlineSvgSessionOwner(closeAccepted ? "window_closed" : "owner_destroyed");
    m_clipboardCommands->Watch().Stop();
    // Workspace transitions still queued find their ticket stale.
    IncrementTransitionCounter(workspaceState.transitionCounter);
    workspaceState.generation = 0;
    m_explorerPreview->Clear();
    m_paneLayout->StoreAtClose();
    m_menus->Dispose();
    InstallEditorHost(nullptr);
    // The selected elements belong to this window's document.
    ClearSelection();
    SetCanvasInfoMessageSink(nullptr);
    SetThemedPaneColoursSource(nullptr);
    if (InterfaceMainWindow() == this)
        SetInterfaceMainWindow(nullptr);
    m_aui.UnInit();
}

void MainFrame::ShowExplorerPreview()
{
    IconExplorerPage* page = m_workspaces->ExplorerPage();
    if (!page || !m_explorer || m_workspaces->State()->closed)
        return;
    const std::optional<ExplorerPreviewEntry> wanted = page->GetActivePreviewEntry();
    if (wanted)
        m_explorerPreview->Load(m_explorer->PreviewModel(), *wanted);
    else
        m_explorerPreview->Clear();
    m_layers->RefreshPreview();
}

void MainFrame::ShowFolderInExplorer(const wxString& folder)
{
    // The program's own folders are made on first use, as before.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder.utf8_string()), ignored);
    m_workspaces->SetFolder(folder);
    if (m_explorer)
        m_explorer->OpenFolder(folder.utf8_string(), ExplorerNavigationReason::Explicit, true);
    m_workspaces->SwitchToExplorer();
}

void MainFrame::ApplyInterfaceTheme()
{
    // The appearance is fixed for the run: a change in the preferences
    // applies at the next start.
    const int appearance = m_options.darkAppearance ? 2 : 1;
    SetInterfacePaletteForAppearance(appearance);
    if (wxAuiDockArt* art = m_aui.GetArtProvider()) {
        art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, appearance == 2 ? wxColour(20, 20, 20) : wxColour(255, 255, 255));
        art->SetColour(wxAUI_DOCKART_SASH_COLOUR, SashColour());
        art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, LightPaneColour());
        art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, LightPaneColour());
        art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, LightPaneColour());
        art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, AccentColour());
        art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, AccentColour());
    }
    if (wxStatusBar* status = GetStatusBar()) {
        status->SetBackgroundColour(LightWindowColour());
        status->SetForegroundColour(MutedTextColour());
        status->Refresh();
    }
    if (qvThemedComboBox* zoom = m_tools && m_tools->ZoomBox() ? m_tools->ZoomBox()->Box() : nullptr) {
        zoom->SetForegroundColour(MutedTextColour());
        zoom->SetBackgroundColour(LightWindowColour());
        zoom->Refresh();
    }
    if (IconExplorerPage* page = m_workspaces->ExplorerPage())
        page->SetDarkTheme(appearance == 2);
}

void MainFrame::MakeDocumentController()
{
    DocumentController::Host host;
    host.window = this;
    host.settingsStore = m_options.settingsStore;
    host.canvas = [this] { return m_canvas; };
    host.history = [this]() -> CommandHistory& { return m_tools->History(); };
    host.sourceWindow = m_sourceWindow.get();
    host.version = FormatVersion(kProgramVersionMajor, kProgramVersionMinor).utf8_string();
    host.defaultDocWidth = m_options.defaultDocWidth;
    host.defaultDocHeight = m_options.defaultDocHeight;
    host.syncWorkspacePage = [this] { m_workspaces->SyncPage(); };
    host.layout = [this] {
        // A tool bar whose size the layout changes paints itself at once,
        // and with it the whole window (a large icon's canvas and layers
        // among it) in the middle of the open: frozen, the window paints
        // what changed in its next frame, after the input that came.
        wxWindowUpdateLocker frozen(this);
        m_workspaces->LayOut();
    };
    host.updateTitle = [this] { UpdateTitle(); };
    host.updateStatusText = [this] { UpdateStatusText(); };
    host.updateControlBar = [this] { m_controlBarController->Update(); };
    host.repaintCanvas = [this] { RepaintCanvas(); };
    host.refreshSelectionInfo = [this] { RefreshSelectionInfo(); };
    host.clearLayers = [this] { m_layers->Clear(); };
    host.noteRecentFile = [this](const wxString& path) { m_menus->NoteRecentFile(path); };
    host.noteSavedFile = [this](const wxString& path) {
        if (m_explorer)
            m_explorer->NoteSavedFile(path.utf8_string());
    };
    host.showEditorIfDocumentOpen = [this] { m_workspaces->ShowEditorIfDocumentOpen(); };
    host.switchToEditor = [this] { m_workspaces->SwitchToEditor(); };
    host.interactionBlocked = [this](bool includeMouseCapture) {
        return m_guard->IsBlocked(includeMouseCapture, nullptr);
    };
    host.contextTargetIsOpenDocument = [this] { return m_explorerMenus->IsContextTargetTheOpenDocument(); };
    host.shownOnce = [this] { return m_shownOnce; };
    host.saveEditorLayout = [this] { m_paneLayout->SaveEditorLayout(); };
    host.reportError = [](const wxString& message, const wxString& caption) {
        swsvg::CurrentDocumentServices().MessageBox(message, wxOK | wxICON_ERROR, caption, {});
    };
    host.windowActive = [this] {
        const wxWindow* at = wxWindow::FindFocus();
        while (at && at != this && !at->IsTopLevel())
            at = at->GetParent();
        return at == this;
    };
    host.explorerPageActive = [this] { return m_workspaces->IsExplorerShown(); };
    host.updateWindowUi = [this] { UpdateWindowUI(wxUPDATE_UI_RECURSE); };
    host.documentLeft = [this] {
        if (m_iconMenu)
            m_iconMenu->OnDocumentLeft();
    };
    m_documents = std::make_unique<DocumentController>(m_workspaces->State(), std::move(host));
    // The Icon menu's controller comes later; the pane is asked for only
    // once the window runs.
    m_documents->SetDocumentRoadSeams(std::make_shared<WindowRoadSeams>(
        this,
        [this] {
            if (m_iconMenu)
                m_iconMenu->ShowStylesPane();
        },
        [this](const wxString&, bool, bool navigation) {
            // While the window goes its controllers go one by one: a document
            // closed on the way must not reach one already gone.
            if (m_workspaces->State()->closed)
                return;
            // The Explorer reads the open file and its state from the window.
            if (m_explorer)
                m_explorer->SyncOpenDocument();
            if (m_controlBarController)
                m_controlBarController->SetIconNavigationAvailable(navigation);
        }));
}

qvSvgDocument* MainFrame::ActiveDocument() const
{
    return m_canvas && m_canvas->HasDocument() ? m_canvas->GetDocument() : nullptr;
}

void MainFrame::OnActivate(wxActivateEvent& event)
{
    if (event.GetActive()) {
        m_focus->QueueAtRest();
        // The open document is compared with the disk at the next check.
        if (m_documents)
            m_documents->RequestDiskCheck();
        // Style libraries changed meanwhile are read again, quietly.
        if (m_stylesPanel && m_workspaces && !m_workspaces->State()->closed && !IsModalDialogShown())
            m_stylesPanel->ReloadLibraries(false);
        // The clipboard's pasteable icons are probed by the transfer
        // controller's own handler of this event, which runs the window's
        // update handlers when they changed.
    }
    event.Skip();
}

wxStatusBar* MainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    auto* bar = new DeferredStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

void MainFrame::UpdateStatusText()
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    // These texts follow the document: they show with the next paint, beside
    // the canvas's, rather than each drawing the bar at once.
    auto* deferred = dynamic_cast<DeferredStatusBar*>(bar);
    const auto show = [bar, deferred](const wxString& text, int field) {
        if (deferred)
            deferred->SetStatusTextAtNextPaint(text, field);
        else
            bar->SetStatusText(text, field);
    };
    const qvSvgDocument* document = ActiveDocument();
    const StatusTexts texts = ComposeStatusTexts(document != nullptr, document ? document->GetWidth() : 0,
                                                 document ? document->GetHeight() : 0,
                                                 m_menus && m_menus->FileHistory().GetCount() > 0);
    // The zoom shows in the zoom box, which covers the third field.
    show(wxString(), 2);
    if (ZoomBoxController* zoomBox = m_tools ? m_tools->ZoomBox() : nullptr)
        zoomBox->Update();
    // The Explorer page shows neither the canvas size nor the zoom.
    if (m_workspaces && m_workspaces->IsExplorerShown()) {
        show(wxString(), 1);
        return;
    }
    if (texts.canvasSize)
        show(*texts.canvasSize, 1);
    show(texts.message, 0);
}

void MainFrame::RefreshSelectionInfo()
{
    // The program is ending: the window goes before it would show these.
    if (swplatform::InterruptSignalled())
        return;
    RefreshEmbeddedStylesMenu();
    m_controlBarController->Update();
    m_layers->SynchroniseColours();
    if (m_stylesPanel)
        m_stylesPanel->RefreshIconScope();
}

void MainFrame::UpdateTitle()
{
    m_documents->ReleaseDetachedInlineSvgSessionOwner();
    qvSvgDocument* document = ActiveDocument();
    const wxString name = document ? document->GetDisplayTitle() : wxString();
    const bool modified = document && document->IsModified();
    SetTitle(m_workspaces->WindowTitle(name, modified));
    m_documents->RefreshExplorerDocumentMarker();
    // An edit is shown here, before the work it gives the window: its
    // auto-save interval starts now, not once the window is free again.
    if (modified && m_documents->HasRecovery())
        m_documents->Recovery().NoteEdit(wxLongLong(MainWindowTimer::SteadyMilliseconds()));
    if (m_documents->HasRecovery())
        m_documents->Recovery().NoteShown();
}

void MainFrame::RepaintCanvas()
{
    if (m_canvas)
        m_canvas->DocumentChanged();
    UpdateStatusText();
    RefreshEmbeddedStylesMenu();
    if (m_stylesPanel)
        m_stylesPanel->RefreshIconScope();
}

int GuiDocumentServices::MessageBox(const wxString& message, long style, const wxString& caption,
                                    const std::vector<wxString>& labels)
{
    return AskWithMessageBox(message, style, caption, labels);
}

wxString GuiDocumentServices::ChooseSavePath(const wxString& message, const wxString& folder, const wxString& fileName)
{
    return wxFileSelector(message, folder, fileName, wxS("svg"), _("SVG files (*.svg)|*.svg"),
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

int GuiDocumentServices::MessageBoxWithCheck(const wxString& message, long style, const wxString& caption,
                                             const std::vector<wxString>& labels, const wxString& checkLabel,
                                             bool& checked)
{
    auto label = [&labels](size_t index) { return index < labels.size() ? labels[index] : wxString(); };
    int defaultButton = wxID_NONE;
    if ((style & wxNO_DEFAULT) && (style & wxNO))
        defaultButton = wxID_NO;
    else if ((style & wxCANCEL_DEFAULT) && (style & wxCANCEL))
        defaultButton = wxID_CANCEL;
    checked = false;
    return qvMessageBox(message, style | qvMB_DONT_SHOW_AGAIN, caption, wxString(), nullptr, &checked, label(0),
                        label(1), label(2), checkLabel, defaultButton);
}

wxString GuiDocumentServices::ChooseOpenPath(const wxString& message, const wxString& folder)
{
    return wxFileSelector(message, folder, wxString(), wxS("svg"), _("SVG files (*.svg)|*.svg"),
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

}  // namespace sw
