// The Icon menu's controller and what it reaches of the window.
#include "editor/frame/MainFrame.h"

#include <wx/aui/framemanager.h>

#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/window/InteractionGuard.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "editor/controllers/canvas/PathToolsController.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/StylesPanelInterface.h"
#include "styles/embedded/ImportMapping.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

// The window's Styles panel, when one is installed, as the Icon menu's
// commands reach it.
class StylesPanelBridge : public IconMenuStylesPanel {
public:
    // The bridge refers to the panel without owning it, so it is usable just as long as that panel
    // lives. Panel() hands the address back so that MakeIconMenuController can tell when a
    // different panel needs a new bridge.
    explicit StylesPanelBridge(StylesPanelInterface& panel) : m_panel(panel) {}
    bool CanCreateStyleFromSelection() const override { return m_panel.CanCreateStyleFromSelection(); }
    bool CanAddAllStyles() const override { return m_panel.CanAddAllStyles(); }
    bool CanEmbedStyles(wxWindow* handler) const override { return m_panel.CanEmbedStyles(handler); }
    bool CanRemoveEmbeddedStyles(wxWindow* handler) const override { return m_panel.CanRemoveEmbeddedStyles(handler); }
    bool CanManageLibraries() const override { return m_panel.CanManageLibraries(); }
    bool HasLoadedLibrary() const override { return m_panel.HasLoadedLibrary(); }
    void ShowIconScope() override { m_panel.ShowIconScope(); }
    void ShowLibrariesScope() override { m_panel.ShowLibrariesScope(); }
    // The interface carries the action as a plain int. The cast checks no range, so the caller
    // must pass the value of a StylesPanelAction.
    void ManageLibrary(int action) override { m_panel.ManageLibrary(static_cast<StylesPanelAction>(action)); }
    void RunAction(int action) override { m_panel.RunAction(static_cast<StylesPanelAction>(action)); }
    void EmbedStylesInIcon() override { m_panel.EmbedStylesInIcon(); }
    void RemoveEmbeddedStyles() override { m_panel.RemoveEmbeddedStyles(); }
    void NewIconStyle() override { m_panel.NewIconStyle(); }
    StylesPanelInterface& Panel() const { return m_panel; }

private:
    StylesPanelInterface& m_panel;
};

}  // namespace

// The host is a set of callbacks that look up the window's members when they are called, so the
// document, selection and panes they return are the current ones. m_controlBarController is the
// exception: its handler is set in this call, so it must exist beforehand.
void MainFrame::MakeIconMenuController()
{
    IconMenuController::Host host;
    host.activeDocument = [this] { return ActiveDocument(); };
    host.window = this;
    host.layersList = [this] { return m_layers->List(); };
    host.selection = [this] { return m_layers->Selection(); };
    host.palettesPane = [this] { return m_layers->ColoursWindow(); };
    // The return type is spelled out because a lambda would otherwise deduce a value and not hand
    // back the window's own history.
    host.history = [this]() -> CommandHistory& { return m_tools->History(); };
    host.submit = [this](std::unique_ptr<Command> command) { m_tools->Submit(std::move(command)); };
    // Nothing is caught here or in workApart, so an exception from the boolean work travels on to
    // the controller.
    host.combineApart = [this](BooleanPathCommand& command, const wxString& caption) {
        m_pathTools->SelectionEdit().CombineApartOrThrow(command, caption);
    };
    host.workApart = [this](const wxString& caption, std::function<void(BooleanProgress&)> compute) {
        m_pathTools->SelectionEdit().WorkApartOrThrow(caption, std::move(compute));
    };
    host.interactionBlocked = [this](bool includeMouseCapture) {
        return m_guard->IsBlocked(includeMouseCapture, this);
    };
    host.explorerPageActive = [this] { return m_workspaces->IsExplorerShown(); };
    host.documentBusy = [this] { return m_documents->IsAnyOperationRunning(); };
    host.modalDialogShown = [] { return IsModalDialogShown(); };
    // The bridge follows the panel, which is made after the controller.
    auto bridge = std::make_shared<std::unique_ptr<StylesPanelBridge>>();
    // This lambda is copied into both stylesPanel and madeStylesPanel. The shared holder makes the
    // copies work on one bridge, so both callbacks return the same object for the same panel. A
    // null panel drops the bridge, so no reference to a former panel is kept.
    const auto bridged = [bridge](StylesPanelInterface* panel) -> IconMenuStylesPanel* {
        if (!panel) {
            bridge->reset();
            return nullptr;
        }
        // The empty holder is tested first, since Panel() can't be asked of a bridge that isn't
        // there. The pointer returned below stays valid until a later call passes null or another
        // panel.
        if (!*bridge || &(*bridge)->Panel() != panel)
            *bridge = std::make_unique<StylesPanelBridge>(*panel);
        return bridge->get();
    };
    host.stylesPanel = [this, bridged] { return bridged(StylesPanel()); };
    // The enable rules run with the start-up's first menu update too, which
    // must not make the panel before the first frame is done; after it they
    // may.
    host.madeStylesPanel = [this, bridged] { return bridged(m_firstFrameDone ? StylesPanel() : MadeStylesPanel()); };
    host.showPaneByName = [this](const wxString& name, bool show) { PaneLayout().ShowPane(name, show); };
    host.paneShown = [this](const wxString& name) {
        // GetPane answers an unknown name with an invalid pane info instead of failing, so IsOk is
        // what turns a wrong name into "not shown".
        const wxAuiPaneInfo& pane = m_aui.GetPane(name);
        return pane.IsOk() && pane.window && pane.IsShown();
    };
    host.controlBar = [this] { return m_controlBarController->Bar(); };
    host.repaintCanvas = [this] { RepaintCanvas(); };
    host.refreshSelectionInfo = [this] { RefreshSelectionInfo(); };
    host.updateStatusText = [this] { UpdateStatusText(); };
    host.finishPenPath = [this] { m_pathTools->FinishPenPath(); };
    host.spriteOnCanvas = [this] {
        const qvSvgDocument* document = ActiveDocument();
        return document && document->GetSpriteSession() != nullptr;
    };
    // The order of the tests matters: HasStyleSheet takes the document by reference, so the null
    // check has to come before it. A document without an element model counts as having no
    // embedded styles.
    host.iconHasEmbeddedStyles = [this] {
        const qvSvgDocument* document = ActiveDocument();
        return document && document->GetElementModel() && swsvgstyles::HasStyleSheet(*document);
    };
    // The host is moved away here, so a callback assigned after this line would not reach the
    // controller.
    m_iconMenu = std::make_unique<IconMenuController>(std::move(host));
    m_iconMenu->Bind();
    // The control bar's gradient entries run this window's Auto Gradient.
    m_controlBarController->SetAutoGradientHandler(
        [this](int target, bool withDialog) { m_iconMenu->ApplyAutoGradientFromBar(target, withDialog); });
}

}  // namespace sw
