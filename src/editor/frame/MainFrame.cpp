#include "editor/frame/MainFrame.h"
#include "editor/controllers/TopLevelWindows.h"

#include <wx/app.h>
#include <wx/aui/dockart.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/persist/toplevel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "common/settings/Settings.h"
#include "ui/FirstShow.h"
#include "ui/InterfaceState.h"
#include "ui/InterfaceWindows.h"
#include "ui/SvgBitmaps.h"
#include "ui/qvMessageBox.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/Tool.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/panels/ColorPalettesPane.h"
#include "editor/panels/ColorsPanel.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "editor/panels/ElementListPanel.h"
#include "commands/history/CommandHistory.h"
#include "editor/controllers/ClipboardWatch.h"
#include "editor/controllers/DocumentController.h"
#include "editor/controllers/PreferencesController.h"
#include "editor/controllers/ZoomBoxController.h"
#include "editor/controllers/ZoomToolController.h"
#include "editor/controllers/ExplorerMenuController.h"
#include "editor/controllers/RecoveryController.h"
#include "editor/controllers/WorkspaceController.h"
#include "editor/controllers/SourceWindowController.h"
#include "editor/controllers/ToolPaletteController.h"
#include "editor/controllers/SelectionSummary.h"
#include "editor/frame/ActionBinding.h"
#include "editor/frame/ProgramVersion.h"
#include "editor/controllers/IconExplorerPage.h"
#include "ui/DialogFrame.h"
#include "ui/InterfacePalette.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sw {

namespace {

// The document commands reach the window through this; it lives as long as
// the window and is replaced by the default host when the window goes.
class MainFrameEditorHost : public EditorHost {
public:
    explicit MainFrameEditorHost(MainFrame* frame) : m_frame(frame) {}
    qvSvgDocument* ActiveDocument() override { return m_frame->ActiveDocument(); }
    void UpdateStatusText() override { m_frame->UpdateStatusText(); }
    void UpdateTitle() override { m_frame->UpdateTitle(); }

    // The layers list owns the selection and the locks.
    bool HasLayersList() const override { return List() != nullptr; }
    void PopulateLayers(wxlunasvg::Document* document) override
    {
        if (ElementListPanel* list = List())
            list->Populate(document);
    }
    void ClearLayerSelection() override
    {
        if (ElementListPanel* list = List())
            list->DeselectAll();
    }
    int SelectElementId(std::uint32_t serial) override { return List() ? List()->SelectElementId(serial) : -1; }
    void SelectElementIds(const std::vector<std::uint32_t>& serials) override
    {
        if (ElementListPanel* list = List())
            list->SelectElementIds(serials);
    }
    bool CollectSelection() override { return List() && List()->CollectSelection(); }
    bool IsElementLocked(const wxlunasvg::SVGElement* element) const override
    {
        return List() && List()->IsElementLocked(element);
    }
    bool HasLockedDescendant(const wxlunasvg::SVGElement* element) const override
    {
        return List() && List()->HasLockedDescendant(element);
    }
    bool IsLockedForEditing(const wxlunasvg::SVGElement* element) const override
    {
        return List() && List()->IsLockedForEditing(element);
    }
    void NoteChangedElements(const std::vector<std::uint32_t>& serials) override
    {
        if (ElementListPanel* list = List())
            list->NoteChangedElements(serials);
    }
    int LayerRowCount() const override
    {
        const ElementListPanel* list = List();
        return list ? static_cast<int>(std::min<std::size_t>(list->GetItemCount(), list->RowCount())) : 0;
    }
    wxlunasvg::SVGElement* LayerRowElement(int row) const override
    {
        const ElementListPanel* list = List();
        return list && row >= 0 && row < list->RowCount() ? list->Row(row).element : nullptr;
    }
    bool IsLayerRowSelected(int row) const override
    {
        return row >= 0 && row < LayerRowCount() && List()->IsSelected(static_cast<std::size_t>(row));
    }
    void SelectElements(const std::vector<wxlunasvg::SVGElement*>& elements) override
    {
        if (ElementListPanel* list = List())
            list->SelectElements(elements);
    }
    bool SelectElementsByOrdinals(const std::vector<std::uint32_t>& serials, std::string& error) override
    {
        ElementListPanel* list = List();
        if (!list)
            return EditorHost::SelectElementsByOrdinals(serials, error);
        for (const std::uint32_t serial : serials) {
            bool found = false;
            for (int row = 0; row < list->RowCount() && !found; ++row)
                found = list->Row(row).element->serial() == static_cast<int>(serial);
            if (!found) {
                error = "Element " + std::to_string(serial) + " has no row in the layers list.";
                return false;
            }
        }
        list->DeselectAll();
        sw::ClearSelection();
        list->SelectElementIds(serials);
        list->NotifySelectionChanged();
        return true;
    }
    void ClearSelection() override
    {
        sw::ClearSelection();
        if (ElementListPanel* list = List())
            list->DeselectAll();
    }
    void SetSelectedPathPoints(const std::vector<std::int64_t>& keys) override
    {
        GetEditorSelection().selectedPointKeys.assign(keys.begin(), keys.end());
    }
    void CancelTool() override
    {
        if (SvgCanvas* canvas = m_frame->GetCanvas())
            if (Tool* tool = canvas->GetTool())
                tool->Cancel();
    }
    void RefreshSelectionInfo() override { m_frame->RefreshSelectionInfo(); }
    void UpdateControlBar() override { m_frame->UpdateControlBar(); }
    void RefreshControlBar() override { m_frame->UpdateControlBar(); }
    void RefreshDocumentViews() override
    {
        m_frame->RepaintCanvas();
        m_frame->SourceWindow().Refresh();
    }
    void RepaintCanvas() override { m_frame->RepaintCanvas(); }
    int ActiveToolId() const override { return m_frame->GetActiveToolId(); }
    void SetPenWorkingPath(const EditablePath* path) override { m_frame->PenWorkingPathChanged(path); }
    void ZoomToFit() override
    {
        m_frame->GetCanvas()->UpdateLayout(true);
        m_frame->RepaintCanvas();
    }
    void UpdateVirtualSize() override { m_frame->GetCanvas()->UpdateVirtualSize(); }
    void CenterOnPoint(double x, double y) override
    {
        m_frame->GetCanvas()->CenterOnPoint({static_cast<float>(x), static_cast<float>(y)});
    }
    float CanvasMargin() const override { return m_frame->GetCanvas()->GetMargin(); }
    void SetCanvasMargin(float margin) override { m_frame->GetCanvas()->SetMargin(margin); }
    int CanvasZoom() const override { return static_cast<int>(m_frame->GetCanvas()->GetZoom()); }
    void CanvasScrollPosition(int& x, int& y) const override { m_frame->GetCanvas()->GetViewStart(&x, &y); }
    // Through the installed document services, which tests script.
    int qvMessageBox(const std::string& message, const std::string& caption, long style) override
    {
        return swsvg::CurrentDocumentServices().MessageBox(wxString::FromUTF8(message), style,
                                                           wxString::FromUTF8(caption), {});
    }

private:
    ElementListPanel* List() const { return m_frame->GetLayersList(); }

    MainFrame* m_frame;
};

}  // namespace

namespace {

// The toolkit's window persistence, kept in the editor's settings file rather
// than the toolkit's global configuration object.
class FramePlacementManager : public wxPersistenceManager {
public:
    wxConfigBase* store = nullptr;
    wxConfigBase* GetConfig() const override { return store; }
};

FramePlacementManager& FramePlacementStore()
{
    static FramePlacementManager manager;
    static const bool installed = (wxPersistenceManager::Set(manager), true);
    (void)installed;
    return manager;
}

}  // namespace

int StatusFieldWidth(int field)
{
    static const int widths[] = {-1, 150, 96};
    const int width = widths[field];
    return width < 0 ? width : ScaleForDpi(width);
}

MainFrame::MainFrame(const wxString& title, const MainFrameOptions& options)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1900, 1200), wxDEFAULT_FRAME_STYLE, wxS("frame")),
      m_options(options), m_displayName(title),
      m_workspaceState(std::make_shared<detail::CentralWorkspaceTransitionState>())
{
    m_actions = std::make_unique<ActionBinding>(*this);
    m_explorerPreview = std::make_unique<ExplorerPreviewController>(ExplorerPreviewController::Sources{
        [this] { return IsExplorerShown(); },
        [this]() -> wxlunasvg::Document* {
            qvSvgDocument* document = ActiveDocument();
            return document ? document->GetElementModel() : nullptr;
        }});
    m_toolPalette = std::make_unique<ToolPaletteController>(*this, m_aui, *m_actions);
    m_sourceWindow = std::make_unique<SourceWindowController>(this, [this] { return ActiveDocument(); });
    MakeDocumentController();
    m_aui.SetFlags(wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT);
    ShowWithoutWaitingForTheFrame(*this);
    // The scale every fixed size below is multiplied by.
    m_screenPpi = options.screenPpi;
    if (m_screenPpi <= 0) {
        wxClientDC dc(this);
        m_screenPpi = dc.GetPPI().y > 0 ? dc.GetPPI().y : 96;
    }
    SetDisplayScaleFactor(m_screenPpi / 96.0);
    MakeDialogHeadingFont(this);
    if (wxConfigBase* store = options.settingsStore) {
        const long stored = store->ReadLong(wxS("UI/ScreenPPI"), 0);
        m_resolutionChanged = stored != m_screenPpi;
        store->Write(wxS("UI/ScreenPPI"), static_cast<long>(m_screenPpi));
    }
    m_aui.SetManagedWindow(this);
    m_paneLayout = std::make_unique<PaneLayoutController>(m_aui, m_options.settingsStore);
    wxAuiDockArt* art = m_aui.GetArtProvider();
    art->SetMetric(wxAUI_DOCKART_CAPTION_SIZE, ScaleForDpi(24));
    art->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_NONE);
    art->SetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE, 0);
    art->SetMetric(wxAUI_DOCKART_SASH_SIZE, 3);
    ApplyInterfaceThemeColours();
    m_menus = std::make_unique<WorkspaceMenus>(*this, m_options.settingsStore);
    m_menus->Build();
    m_menus->ApplyAccelerators(false);
    SetMinSize(wxSize(ScaleForDpi(600), ScaleForDpi(400)));
    BuildPanes();
    BuildToolPalette();
    BuildControlBar();
    InstallControlBarColourMenu();
    InstallEditorHost(std::make_unique<MainFrameEditorHost>(this));
    // Dialogs, message boxes, themed controls and helpers of the lower
    // layers find the window, its palette and its canvas's pop-up here.
    SetInterfaceMainWindow(this);
    SetThemedPaneColoursSource([] { return ThemedPaneColours{LightPaneColour(), MutedTextColour()}; });
    SetCanvasInfoMessageSink([this](const wxString& text) {
        if (!m_canvas)
            return;
        m_canvas->SetInfoMessage(text);
        m_canvas->UpdateInfoMessagePopup();
    });
    WorkspaceController::Host workspaceHost;
    workspaceHost.window = this;
    workspaceHost.explorerPage = m_explorerPage;
    workspaceHost.canvas = [this] { return m_canvas; };
    workspaceHost.syncPage = [this] { SyncWorkspacePage(); };
    workspaceHost.updateTitle = [this] { UpdateTitle(); };
    workspaceHost.explorerShown = [this] { return IsExplorerShown(); };
    workspaceHost.modalDialogShown = [] { return IsModalDialogShown(); };
    workspaceHost.firstFolder = m_options.explorerFolder;
    m_workspaces = std::make_unique<WorkspaceController>(m_workspaceState, std::move(workspaceHost));
    BuildStatusBar();
    m_zoomBox = std::make_unique<ZoomBoxController>(
        *GetStatusBar(),
        ZoomBoxController::Host{[this] { return m_canvas; },
                                [this](const wxString& text) { return m_zoomTools->ApplyZoomText(text); },
                                [this](const wxString& text) { SetStatusText(text, 0); }});
    ApplyInterfaceThemeColours();
    RestoreLayout();
    Bind(wxEVT_SHOW, &MainFrame::OnFirstShow, this);
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        QueueCanvasFocusAtRest();
        event.Skip();
    });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (event.GetActive())
            QueueCanvasFocusAtRest();
        event.Skip();
    });
    m_documents->Bind();
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnCharHook, this);
    BindToolsEvents();
    BindPathToolsEvents();
    BindCommandTable();
    // Bound last, so its filter runs before the command table's handlers.
    m_explorerMenus = std::make_unique<ExplorerMenuController>(
        *this, GetExplorerPage(),
        ExplorerMenuController::Host{
            [this] { return ActiveDocument(); },
            [this] { return IsExplorerShown() && m_workspaceState && !m_workspaceState->closed; }});

    // Position, size and maximised state come back from the last run;
    // without them the window takes most of the screen.
    bool restored = false;
    if (options.settingsStore) {
        FramePlacementStore().store = options.settingsStore;
        restored = wxPersistentRegisterAndRestore(this, wxS("frame"));
    }
    if (!restored) {
        const wxSize screen = wxGetDisplaySize();
        SetSize(ScaleForDpi(30), ScaleForDpi(20), screen.GetWidth() - ScaleForDpi(60),
                screen.GetHeight() - ScaleForDpi(80));
    }

    // One start-up command, run by the main loop once the window exists; a
    // new Explorer window opens no document.
    int startup = 0;
    if (options.startInExplorer) {
        startup = 0;
    } else if (!options.startupFile.empty()) {
        m_documents->SetPendingOpenPath(options.startupFile);
        startup = kCommandOpen;
    } else if (options.newDocumentAtStartup) {
        startup = kCommandNew;
    }
    if (startup != 0) {
        wxCommandEvent event(wxEVT_MENU, startup);
        wxQueueEvent(GetEventHandler(), event.Clone());
    }
    UpdateStatusText();
    m_clipboard = std::make_unique<ClipboardWatch>(*this);
    m_preferences = std::make_unique<PreferencesController>(PreferencesController::Host{
        this,
        [this] {
            if (m_controlBar)
                m_controlBar->SetWorkspace(IsExplorerShown());
        },
        [this] {
            if (m_canvas)
                m_canvas->Refresh(true);
        }});
    if (options.startInExplorer)
        SwitchToExplorerWorkspace();
    m_recovery = std::make_unique<RecoveryController>(
        *this, RecoveryController::Host{[this] { return ActiveDocument(); },
                                        [this](const wxString& path) { return m_documents->OpenRecoveryCopy(path); }});
    m_documents->BindSaveAll();
}

IconExplorerPage* MainFrame::GetExplorerPage() const
{
    // BuildPanes makes the page; the member keeps the plain panel type so
    // that the window's other files need not know the page.
    return static_cast<IconExplorerPage*>(m_explorerPage);
}

void MainFrame::RefreshEmbeddedStylesMenu()
{
    const qvSvgDocument* document = ActiveDocument();
    m_menus->RefreshEmbeddedStyles(document && document->GetElementModel() && document->HasEmbeddedStyles());
}

MainFrame::~MainFrame()
{
    // Before the window goes: unsaved work whose close was never agreed to
    // keeps its auto-save copy.
    const bool closeAccepted = m_documents->IsCloseAccepted();
    if (m_recovery && !closeAccepted)
        m_recovery->KeepCopyOfUnsavedWork();
    m_workspaceState->closed = true;
    // Other windows stop seeing this one before anything else goes.
    m_documents->StopSaveAllCoordination();
    m_documents->CloseInlineSvgSessionOwner(closeAccepted ? "window_closed" : "owner_destroyed");
    m_clipboard->Stop();
    TearDownWorkspaces();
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

void MainFrame::ApplyInterfaceThemeColours()
{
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
}

void MainFrame::BuildStatusBar()
{
    wxStatusBar* status = CreateStatusBar(3);
    const int widths[] = {StatusFieldWidth(0), StatusFieldWidth(1), StatusFieldWidth(2)};
    status->SetStatusWidths(3, widths);
    status->SetMinHeight(ScaleForDpi(24));
}

void MainFrame::BuildPanes()
{
    m_book = new wxSimplebook(this);
    auto* editorPage =
        new wxPanel(m_book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    auto* editorSizer = new wxBoxSizer(wxVERTICAL);
    m_canvas = new SvgCanvas(editorPage);
    m_canvas->SetDarkAppearance(m_options.darkAppearance);
    editorSizer->Add(m_canvas, 1, wxEXPAND);
    editorPage->SetSizer(editorSizer);
    m_book->AddPage(editorPage, wxString(), true);
    // The Icon Explorer's browser comes with the Explorer; until then its page
    // says what it is.
    m_explorerPage = new IconExplorerPage(m_book, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxTAB_TRAVERSAL | wxNO_BORDER, wxS("explorerPage"));
    m_explorerPage->SetBackgroundColour(LightWindowColour());
    auto* explorerSizer = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(m_explorerPage, wxID_ANY, _("Icon Explorer"));
    label->SetForegroundColour(MutedTextColour());
    explorerSizer->AddStretchSpacer();
    explorerSizer->Add(label, 0, wxALIGN_CENTER);
    explorerSizer->AddStretchSpacer();
    m_explorerPage->SetSizer(explorerSizer);
    m_book->AddPage(m_explorerPage, wxString(), false);
    m_aui.AddPane(m_book, wxAuiPaneInfo().Name(wxS("Canvas")).CenterPane());

    const int m = ScaleForDpi(230);
    const Settings& settings = CurrentSettings();
    const struct {
        const char* name;
        wxString caption;
        int position;
        wxSize best, minimum, floating;
        bool shown;
    } panes[] = {
        {"ColorPalettes",
         _("Colors"),
         0,
         {m, ScaleForDpi(120)},
         {m, ScaleForDpi(120)},
         {m, ScaleForDpi(120)},
         settings.showColorPalettesPanel},
        {"IconPreview", _("Preview"), 1, {m, m}, {m, m}, {m, m}, settings.showPreviewPanel},
        {"Layers", _("Layers"), 2, {m, 4 * m}, {m, m}, {m, 2 * m}, settings.showLayersPanel},
    };
    for (const auto& pane : panes) {
        wxWindow* panel = nullptr;
        if (std::string_view(pane.name) == "Layers") {
            panel = CreateLayersList();
        } else if (std::string_view(pane.name) == "ColorPalettes") {
            panel = CreateColorsPanel();
        } else if (std::string_view(pane.name) == "IconPreview") {
            panel = CreatePreviewPanel();
        } else {
            panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, pane.best);
            panel->SetBackgroundColour(LightPaneColour());
        }
        wxSize best = pane.best, minimum = pane.minimum, floating = pane.floating;
        if (panel == m_palettesPane) {
            // The colour field needs room to be pointed into.
            const int height = m_colorsPanel->UsableHeight() + ScaleForDpi(24);
            best.y = std::max(best.y, height);
            floating.y = std::max(floating.y, height);
        }
        m_aui.AddPane(panel, wxAuiPaneInfo()
                                 .Name(wxString::FromUTF8(pane.name))
                                 .Caption(pane.caption)
                                 .Right()
                                 .Layer(1)
                                 .Row(0)
                                 .Position(pane.position)
                                 .BestSize(best)
                                 .MinSize(minimum)
                                 .FloatingSize(floating)
                                 .CloseButton(true)
                                 .MaximizeButton(false)
                                 .Resizable(true)
                                 .Show(pane.shown));
    }
    m_defaultLayout = m_aui.SavePerspective();
}

void MainFrame::RestoreLayout()
{
    // A layout saved at another screen resolution would bring back pane
    // sizes made for other pixels.
    if (!m_resolutionChanged)
        m_paneLayout->LoadStored();
    // A layout stored before the colour pane had its usable height would
    // bring back a sliver of a colour field.
    if (wxAuiPaneInfo& colours = m_aui.GetPane(wxS("ColorPalettes")); colours.IsOk() && m_colorsPanel) {
        const int height = m_colorsPanel->UsableHeight();
        colours.BestSize(wxSize(colours.best_size.x, std::max(colours.best_size.y, height)));
    }
    // The settings decide what is shown, whatever the layout says.
    const Settings& settings = CurrentSettings();
    const struct {
        const char* name;
        wxString caption;
        bool shown;
    } panes[] = {{"ColorPalettes", _("Colors"), settings.showColorPalettesPanel},
                 {"IconPreview", _("Preview"), settings.showPreviewPanel},
                 {"Layers", _("Layers"), settings.showLayersPanel}};
    for (const auto& pane : panes) {
        wxAuiPaneInfo& info = m_aui.GetPane(wxString::FromUTF8(pane.name));
        if (info.IsOk())
            info.Caption(pane.caption).Show(pane.shown);
    }
    m_aui.Update();
}

void MainFrame::OnFirstShow(wxShowEvent& event)
{
    if (event.IsShown() && !m_shownOnce) {
        m_shownOnce = true;
        m_aui.Update();
        m_documents->RetryPendingViewport();
        QueueCanvasFocusAtRest();
    }
    event.Skip();
}

void MainFrame::MakeDocumentController()
{
    DocumentController::Host host;
    host.window = this;
    host.canvas = [this] { return m_canvas; };
    host.history = [this]() -> CommandHistory& { return GetCommandHistory(); };
    host.sourceWindow = m_sourceWindow.get();
    host.recovery = [this] { return m_recovery.get(); };
    host.version = FormatVersion(kProgramVersionMajor, kProgramVersionMinor).utf8_string();
    host.defaultDocWidth = m_options.defaultDocWidth;
    host.defaultDocHeight = m_options.defaultDocHeight;
    host.syncWorkspacePage = [this] { SyncWorkspacePage(); };
    host.layout = [this] {
        if (m_book)
            m_book->Layout();
        Layout();
    };
    host.updateTitle = [this] { UpdateTitle(); };
    host.updateStatusText = [this] { UpdateStatusText(); };
    host.updateControlBar = [this] { UpdateControlBar(); };
    host.repaintCanvas = [this] { RepaintCanvas(); };
    host.refreshSelectionInfo = [this] { RefreshSelectionInfo(); };
    host.clearLayers = [this] {
        if (m_layersList)
            m_layersList->Clear();
    };
    host.noteRecentFile = [this](const wxString& path) { NoteRecentFile(path); };
    host.showEditorIfDocumentOpen = [this] { ShowEditorIfDocumentOpen(); };
    host.switchToEditor = [this] { SwitchToEditorWorkspace(); };
    host.interactionBlocked = [this](bool tolerateCapture) { return IsInteractionBlocked(tolerateCapture); };
    host.contextTargetIsOpenDocument = [this] { return m_explorerMenus->IsContextTargetTheOpenDocument(); };
    host.shownOnce = [this] { return m_shownOnce; };
    host.saveEditorLayout = [this] { m_paneLayout->SaveEditorLayout(); };
    host.reportError = [this](const wxString& message, const wxString& caption) { ReportError(message, caption); };
    m_documents = std::make_unique<DocumentController>(m_workspaceState, std::move(host));
}

bool MainFrame::NewDocument() { return m_documents->NewDocumentInteractive(); }

bool MainFrame::OpenDocument(const wxString& path) { return m_documents->OpenDocument(path); }

bool MainFrame::SaveDocument() { return m_documents->SaveDocument(); }

bool MainFrame::SaveDocumentAs() { return m_documents->SaveDocumentAs(); }

swsvg::InteractiveDocumentOpenResult MainFrame::OpenDocumentPathInteractively(const wxString& path,
                                                                       const std::function<bool()>& callerGuard,
                                                                       const std::function<void()>& beforeQuestion,
                                                                       bool fromExplorer, bool detectLegacySprites)
{
    return m_documents->OpenDocumentPathInteractively(path, callerGuard, beforeQuestion, fromExplorer,
                                                      detectLegacySprites);
}

SourceCodeDialog* MainFrame::GetSourceCodeWindow() const { return m_sourceWindow->Window(); }

qvThemedComboBox* MainFrame::GetZoomChoice() const { return m_zoomBox ? m_zoomBox->Box() : nullptr; }

void MainFrame::DoAutoSave()
{
    if (m_recovery)
        m_recovery->DoAutoSave();
}

qvSvgDocument* MainFrame::ActiveDocument() const
{
    return m_canvas && m_canvas->HasDocument() ? m_canvas->GetDocument() : nullptr;
}

void MainFrame::ReportError(const wxString& message, const wxString& caption)
{
    swsvg::CurrentDocumentServices().MessageBox(message, wxOK | wxICON_ERROR, caption, {});
}

void MainFrame::UpdateStatusText()
{
    if (!GetStatusBar())
        return;
    const qvSvgDocument* document = ActiveDocument();
    const StatusTexts texts = ComposeStatusTexts(document != nullptr, document ? document->GetWidth() : 0,
                                                 document ? document->GetHeight() : 0);
    // The zoom shows in the zoom box, which covers the third field.
    SetStatusText(wxString(), 2);
    if (m_zoomBox)
        m_zoomBox->Update();
    if (texts.canvasSize)
        SetStatusText(*texts.canvasSize, 1);
    SetStatusText(texts.message, 0);
}

bool MainFrame::SelectionBounds(double& left, double& top, double& right, double& bottom) const
{
    bool any = false;
    left = top = right = bottom = 0;
    for (wxlunasvg::SVGElement* element : GetSelection()) {
        const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
        if (!box.isValid() || !std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.w) ||
            !std::isfinite(box.h))
            continue;
        if (!any) {
            left = box.x, top = box.y, right = box.x + box.w, bottom = box.y + box.h;
            any = true;
        } else {
            left = std::min<double>(left, box.x), top = std::min<double>(top, box.y);
            right = std::max<double>(right, box.x + box.w), bottom = std::max<double>(bottom, box.y + box.h);
        }
    }
    return any;
}

void MainFrame::RefreshSelectionInfo()
{
    RefreshEmbeddedStylesMenu();
    UpdateControlBar();
    if (m_colorsPanel) {
        qvSvgDocument* document = ActiveDocument();
        m_colorsPanel->SynchronizeSelectionColor(document ? document->GetElementModel() : nullptr,
                                                 document ? GetSelectedElements()
                                                          : std::vector<wxlunasvg::Element>());
    }
    if (m_previewPanel)
        m_previewPanel->UpdatePreview();
}

void MainFrame::UpdateTitle()
{
    m_documents->ReleaseDetachedInlineSvgSessionOwner();
    qvSvgDocument* document = ActiveDocument();
    const wxString name = document ? document->GetDisplayTitle() : wxString();
    const bool modified = document && document->IsModified();
    SetTitle(ComposeWindowTitle(*m_workspaceState, m_displayName, name, modified,
                                m_workspaces ? m_workspaces->FolderTitle() : wxString(), _("Folder \"%s\"")));
    m_documents->RefreshExplorerDocumentMarker();
}

void MainFrame::RepaintCanvas()
{
    if (m_canvas)
        m_canvas->DocumentChanged();
    UpdateStatusText();
    RefreshEmbeddedStylesMenu();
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
