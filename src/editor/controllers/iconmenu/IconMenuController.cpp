/*
 * Connects the Icon menu's command ids to this controller's handlers and holds the small helpers
 * those handlers share. Bind registers member functions on the host window, so a menu event goes
 * from wxWidgets to a handler, which fetches the document and the layers list afresh through the
 * Host callbacks. Dialogs and message boxes pass through RunDialog and ShowMessage, where an
 * installed replacement answers instead of the real window. The helpers turn an empty callback
 * into null or false, so handlers test one result rather than two.
 */
#include "editor/controllers/iconmenu/IconMenuController.h"

#include <utility>

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/window.h>

#include "commands/core/Command.h"
#include "commands/history/CommandHistory.h"
#include "commands/ui/AnalyzeCleanupSvgDialog.h"
#include "editor/actions/ActionIds.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/panels/ElementListPanel.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "ui/DialogPlacement.h"
#include "ui/qvMessageBox.h"

namespace sw {

// Takes over the callbacks but binds nothing: no command arrives until Bind is called. The
// handlers call `submit` and `history` without testing them first, so a host has to set both.
IconMenuController::IconMenuController(Host host) : m_host(std::move(host)) {}

// Does not delete m_cleanupDialog: that dialog is a child of the window, and wxWidgets destroys
// children with their parent.
IconMenuController::~IconMenuController() = default;

// The window keeps `this` as the receiver of each binding, so the controller has to live as long
// as the window can still deliver these events.
void IconMenuController::Bind()
{
    wxWindow* window = m_host.window;
    if (!window)
        return;
    using Menu = wxCommandEvent;
    using Update = wxUpdateUIEvent;
    // Both ends of the id range are included, so a single command passes the same id twice.
    auto command = [&](int first, int last, void (IconMenuController::*handler)(Menu&)) {
        window->Bind(wxEVT_MENU, handler, this, first, last);
    };
    auto update = [&](int first, int last, void (IconMenuController::*handler)(Update&)) {
        window->Bind(wxEVT_UPDATE_UI, handler, this, first, last);
    };
    command(kCommandResizeIcon, kCommandResizeIcon, &IconMenuController::OnIconResize);
    command(kCommandResizeCanvas, kCommandResizeCanvas, &IconMenuController::OnIconResizeCanvas);
    command(kCommandResponsiveIcon, kCommandResponsiveIcon, &IconMenuController::OnIconResponsive);
    command(kCommandSvgProperties, kCommandSvgProperties, &IconMenuController::OnIconProperties);
    command(kCommandFitToCanvas, kCommandFitToCanvas, &IconMenuController::OnIconFitToCanvas);
    // One rule for both sizes: the range runs from the first id to the second, so the two ids must
    // stay in this order, and an id placed between them would get this rule too.
    update(kCommandResizeIcon, kCommandResizeCanvas, &IconMenuController::OnUpdateIconResize);
    update(kCommandResponsiveIcon, kCommandResponsiveIcon, &IconMenuController::OnUpdateIconResponsive);
    update(kCommandSvgProperties, kCommandSvgProperties, &IconMenuController::OnUpdateIconProperties);
    update(kCommandFitToCanvas, kCommandFitToCanvas, &IconMenuController::OnUpdateIconFitToCanvas);

    // The adjustments, the variants and Auto Gradient; their enabling is
    // the window's loaded-document rule.
    command(kCommandBrightnessContrast, kCommandInvert, &IconMenuController::OnIconColourAdjustment);
    // The variants share the adjustments' handler, so that handler has to tell the commands apart
    // by the event's id.
    command(kCommandMakeHotVersion, kCommandMakeDarkThemeVersion, &IconMenuController::OnIconColourAdjustment);
    command(kCommandAutoGradientFill, kCommandAutoGradientBoth, &IconMenuController::OnIconAutoGradient);
    command(kCommandAddAllColorsToPalette, kCommandAddAllColorsToPalette,
            &IconMenuController::OnIconAddAllColorsToPalette);
    command(kCommandRecolorWithPalette, kCommandRecolorWithPalette, &IconMenuController::OnIconRecolorWithPalette);
    update(kCommandAddAllColorsToPalette, kCommandAddAllColorsToPalette,
           &IconMenuController::OnUpdateIconAddAllColorsToPalette);
    update(kCommandRecolorWithPalette, kCommandRecolorWithPalette,
           &IconMenuController::OnUpdateIconRecolorWithPalette);

    command(kCommandAddStyleToLibrary, kCommandAddStyleToLibrary, &IconMenuController::OnElementAddStyleToLibrary);
    command(kCommandAddAllStylesToLibrary, kCommandAddAllStylesToLibrary,
            &IconMenuController::OnIconAddAllStylesToLibrary);
    command(kCommandEmbedStyles, kCommandEmbedStyles, &IconMenuController::OnIconEmbedStyles);
    // Command and enable rule are bound over the same range; a change to one end must be made in
    // both calls, or a command loses its rule.
    command(kCommandShowEmbeddedStyles, kCommandExportStyleLibrary, &IconMenuController::OnIconStylesCommand);
    update(kCommandAddStyleToLibrary, kCommandAddStyleToLibrary,
           &IconMenuController::OnUpdateElementAddStyleToLibrary);
    update(kCommandAddAllStylesToLibrary, kCommandAddAllStylesToLibrary,
           &IconMenuController::OnUpdateIconAddAllStylesToLibrary);
    update(kCommandEmbedStyles, kCommandEmbedStyles, &IconMenuController::OnUpdateIconEmbedStyles);
    update(kCommandShowEmbeddedStyles, kCommandExportStyleLibrary, &IconMenuController::OnUpdateIconStylesCommand);
    command(kCommandAnalyzeCleanUp, kCommandAnalyzeCleanUp, &IconMenuController::OnIconAnalyzeCleanUp);

    command(kCommandBadgeOverlay, kCommandBadgeOverlay, &IconMenuController::OnIconPlaceBadgeOverlay);
    command(kCommandBadgeCutout, kCommandBadgeCutout, &IconMenuController::OnIconBadgeOverlayCutout);
    command(kCommandBadgeShadow, kCommandBadgeShadow, &IconMenuController::OnIconBadgeOverlayShadow);
}

void IconMenuController::ApplyAutoGradientFromBar(int target, bool withDialog)
{
    if (!ExplorerActive() && !Blocked(false))
        ApplyAutoGradient(target, withDialog);
}

// Gives null for no callback, no document and a document without an element model alike, so a
// non-null result has a model to work on. Handlers call it again after a dialog to learn whether
// the same document is still there.
qvSvgDocument* IconMenuController::DocumentWithModel() const
{
    qvSvgDocument* document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    return document && document->GetElementModel() ? document : nullptr;
}

ElementListPanel* IconMenuController::List() const { return m_host.layersList ? m_host.layersList() : nullptr; }

// The argument has no effect, so Blocked(false) in a command and Blocked(true) in an enable rule
// give the same answer. Without a callback nothing counts as blocked.
bool IconMenuController::Blocked(bool /*updateForm*/) const
{
    // Both forms count the mouse capture: the commands come from user input
    // or the bridge's menu dispatch, never from periodic work.
    return m_host.interactionBlocked && m_host.interactionBlocked(true);
}

bool IconMenuController::ExplorerActive() const { return m_host.explorerPageActive && m_host.explorerPageActive(); }

// ShowModal runs an event loop of its own, so the document can change before this returns; callers
// compare document and model again before they edit. The result is the dialog's return code, with
// wxID_OK as the go-ahead.
int IconMenuController::RunDialog(wxDialog& dialog)
{
    CentreDialogOnParentDisplay(&dialog);
    return m_runDialog ? m_runDialog(dialog) : dialog.ShowModal();
}

void IconMenuController::ShowMessage(const wxString& message, long style, const wxString& caption)
{
    if (m_showMessage) {
        m_showMessage(message, style, caption);
        return;
    }
    qvMessageBox(message, style, caption, wxString(), m_host.window);
}

// The pointers belong to the model and are good only while its elements exist, so the list is
// built anew for each operation. Rows of svg, g, path and rect give path and rect; without a
// layers list the result is empty.
std::vector<wxlunasvg::SVGElement*> IconMenuController::ListedShapes() const
{
    std::vector<wxlunasvg::SVGElement*> shapes;
    ElementListPanel* list = List();
    if (!list)
        return shapes;
    shapes.reserve(static_cast<std::size_t>(list->RowCount()));
    for (int row = 0; row < list->RowCount(); ++row) {
        wxlunasvg::SVGElement* element = list->Row(row).element;
        if (element && !IsGroupElementKind(element))
            shapes.push_back(element);
    }
    return shapes;
}

}  // namespace sw
