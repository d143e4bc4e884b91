// The Styles submenu reaches the Styles panel; Analyze/Clean Up opens the
// window's one clean-up dialog.
#include <wx/event.h>

#include "commands/history/CommandHistory.h"
#include "commands/ui/AnalyzeCleanupSvgDialog.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

constexpr int kStylesPage = 2;

}  // namespace

// False without a document that has a model, and also when the host supplied no
// iconHasEmbeddedStyles callback. The document is tested first, so the callback is not run without
// one.
bool IconMenuController::IconHasEmbeddedStyles() const
{
    return DocumentWithModel() && m_host.iconHasEmbeddedStyles && m_host.iconHasEmbeddedStyles();
}

// The panel is asked of the host on each call and not kept here. Null means the host has no
// callback or the callback gave no panel, so callers test the result.
IconMenuStylesPanel* IconMenuController::StylesPanelForCommand() const
{
    return m_host.stylesPanel ? m_host.stylesPanel() : nullptr;
}

// The update handlers use this one. A null from madeStylesPanel is returned as it is, which
// disables the menu item; StylesPanelForCommand is the fallback only when the host set no
// madeStylesPanel callback.
IconMenuStylesPanel* IconMenuController::StylesPanelForUpdate() const
{
    return m_host.madeStylesPanel ? m_host.madeStylesPanel() : StylesPanelForCommand();
}

void IconMenuController::BringStylesTabForward() { ShowPalettesTab(kStylesPage); }

void IconMenuController::ShowStylesPane()
{
    // Both the pane and the panel must be there before the tab changes, so a missing one leaves
    // the current tab as it was.
    if (!(m_host.palettesPane && m_host.palettesPane()) || !(m_host.stylesPanel && m_host.stylesPanel()))
        return;
    BringStylesTabForward();
    // Bringing the pane forward may build or wake the panel: ask again.
    if (IconMenuStylesPanel* panel = m_host.stylesPanel())
        panel->ShowIconScope();
}

// Takes the same conditions as the update handler below. They are tested again here because a menu
// event can arrive without an update event having run first, so a change to one handler belongs in
// the other too.
void IconMenuController::OnElementAddStyleToLibrary(wxCommandEvent&)
{
    IconMenuStylesPanel* panel = StylesPanelForCommand();
    if (ExplorerActive() || (m_host.documentBusy && m_host.documentBusy()) || !panel ||
        !panel->CanCreateStyleFromSelection())
        return;
    BringStylesTabForward();
    panel->RunAction(IconMenuStylesPanel::NewStyleFromSelection);
}

void IconMenuController::OnUpdateElementAddStyleToLibrary(wxUpdateUIEvent& event)
{
    IconMenuStylesPanel* panel = StylesPanelForUpdate();
    event.Enable(!ExplorerActive() && !(m_host.documentBusy && m_host.documentBusy()) && panel &&
                 panel->CanCreateStyleFromSelection());
}

void IconMenuController::OnIconAddAllStylesToLibrary(wxCommandEvent&)
{
    IconMenuStylesPanel* panel = StylesPanelForCommand();
    if (ExplorerActive() || (m_host.documentBusy && m_host.documentBusy()) ||
        (m_host.modalDialogShown && m_host.modalDialogShown()) || !panel || !panel->CanAddAllStyles())
        return;
    BringStylesTabForward();
    // Asked a second time because bringing the tab forward runs panel code that can change the
    // answer; the action runs only if it still holds.
    if (!panel->CanAddAllStyles())
        return;
    panel->RunAction(IconMenuStylesPanel::AddAllStylesToLibrary);
}

// An absent documentBusy or modalDialogShown callback counts as "no", while an absent panel
// disables the item.
void IconMenuController::OnUpdateIconAddAllStylesToLibrary(wxUpdateUIEvent& event)
{
    IconMenuStylesPanel* panel = StylesPanelForUpdate();
    event.Enable(!ExplorerActive() && !(m_host.documentBusy && m_host.documentBusy()) &&
                 !(m_host.modalDialogShown && m_host.modalDialogShown()) && panel && panel->CanAddAllStyles());
}

// One command works in two directions. Whether the icon has embedded styles is read once at the
// start, and that single value picks both the check and the flow, so they can't disagree even if
// the tab change alters something in between.
void IconMenuController::OnIconEmbedStyles(wxCommandEvent&)
{
    const bool present = IconHasEmbeddedStyles();
    IconMenuStylesPanel* panel = StylesPanelForCommand();
    if (ExplorerActive() || Blocked(false) || !panel)
        return;
    // With styles present only CanRemoveEmbeddedStyles is asked, without them only CanEmbedStyles.
    if (present ? !panel->CanRemoveEmbeddedStyles(m_host.window) : !panel->CanEmbedStyles(m_host.window))
        return;
    BringStylesTabForward();
    // The panel's own Embed/Remove tool posts this command too, so the
    // flows are called directly: going back through the panel's command
    // would post it again.
    if (present)
        panel->RemoveEmbeddedStyles();
    else
        panel->EmbedStylesInIcon();
}

void IconMenuController::OnUpdateIconEmbedStyles(wxUpdateUIEvent& event)
{
    const bool present = IconHasEmbeddedStyles();
    // The label is set even when the item ends up disabled, so it names the direction that
    // OnIconEmbedStyles would take for this icon.
    event.SetText(present ? _("Remove Embedded Styles...") : _("Embed Styles in Icon..."));
    IconMenuStylesPanel* panel = StylesPanelForUpdate();
    event.Enable(!ExplorerActive() && !Blocked(true) && panel &&
                 (present ? panel->CanRemoveEmbeddedStyles(m_host.window) : panel->CanEmbedStyles(m_host.window)));
}

// The one place that says when each Styles submenu command may run. OnIconStylesCommand and
// OnUpdateIconStylesCommand both use it, so an enabled item and an accepted command follow the
// same rule. A null panel or an id without a case gives false, so a new command needs a case here
// as well as in the handler's switch.
bool IconMenuController::StylesCommandPrecondition(int id, IconMenuStylesPanel* panel) const
{
    if (!panel)
        return false;
    switch (id) {
    case kCommandShowStyleLibraries:
        return !(m_host.modalDialogShown && m_host.modalDialogShown()) && !Blocked(true) &&
               panel->CanManageLibraries();
    case kCommandNewStyleLibrary:
    case kCommandImportStyleLibrary:
        return panel->CanManageLibraries();
    // Export needs a loaded library on top of the right to manage libraries; New and Import don't,
    // so they work while no library is loaded.
    case kCommandExportStyleLibrary:
        return panel->CanManageLibraries() && panel->HasLoadedLibrary();
    // Both commands act on styles already in the icon, so an icon without embedded styles refuses
    // them, New included.
    case kCommandShowEmbeddedStyles:
    case kCommandNewEmbeddedStyle:
        return !ExplorerActive() && IconHasEmbeddedStyles() && panel->CanRemoveEmbeddedStyles(m_host.window);
    default:
        return false;
    }
}

void IconMenuController::OnIconStylesCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    IconMenuStylesPanel* panel = StylesPanelForCommand();
    // The range test relies on kCommandShowEmbeddedStyles being the lowest and
    // kCommandExportStyleLibrary the highest id of the submenu.
    if (!panel || Blocked(false) || id < kCommandShowEmbeddedStyles || id > kCommandExportStyleLibrary)
        return;
    if (!StylesCommandPrecondition(id, panel))
        return;
    BringStylesTabForward();
    // Bringing the pane forward may build or wake the panel: ask again.
    if (!StylesCommandPrecondition(id, panel) || Blocked(false))
        return;
    switch (id) {
    case kCommandShowEmbeddedStyles:
        panel->ShowIconScope();
        break;
    case kCommandNewEmbeddedStyle:
        // The panel is switched to the icon's scope before the new style is made there.
        panel->ShowIconScope();
        panel->NewIconStyle();
        break;
    case kCommandShowStyleLibraries:
        panel->ShowLibrariesScope();
        break;
    case kCommandNewStyleLibrary:
        panel->RunAction(IconMenuStylesPanel::NewLibrary);
        break;
    case kCommandImportStyleLibrary:
        panel->RunAction(IconMenuStylesPanel::ImportLibrary);
        break;
    case kCommandExportStyleLibrary:
        panel->RunAction(IconMenuStylesPanel::ExportLibrary);
        break;
    default:
        break;
    }
}

void IconMenuController::OnUpdateIconStylesCommand(wxUpdateUIEvent& event)
{
    IconMenuStylesPanel* panel = StylesPanelForUpdate();
    if (!panel || Blocked(true)) {
        event.Enable(false);
        return;
    }
    event.Enable(StylesCommandPrecondition(event.GetId(), panel));
}

// Makes the dialog on first use and returns the same one afterwards. The command history is handed
// over only at that first creation. With a sprite on the canvas the answer is null even if the
// dialog already exists.
AnalyzeCleanupSvgDialog* IconMenuController::GetAnalyzeCleanupDialog()
{
    if (m_host.spriteOnCanvas && m_host.spriteOnCanvas())
        return nullptr;
    if (!m_cleanupDialog && m_host.window)
        m_cleanupDialog = new AnalyzeCleanupSvgDialog(m_host.window, m_host.history());
    return m_cleanupDialog;
}

// The dialog object is kept for the next document and only told to forget this one; nothing
// happens if it was never made.
void IconMenuController::OnDocumentLeft()
{
    if (m_cleanupDialog)
        m_cleanupDialog->Forget();
}

void IconMenuController::OnIconAnalyzeCleanUp(wxCommandEvent&)
{
    if (!DocumentWithModel())
        return;
    AnalyzeCleanupSvgDialog* dialog = GetAnalyzeCleanupDialog();
    if (!dialog)
        return;
    // The analysis runs anew on every command, also when the dialog is already open. The list and
    // the details are filled from it before the dialog is shown and raised.
    dialog->Analyze();
    dialog->FillIssueList();
    dialog->UpdateDetails();
    dialog->Show();
    dialog->Raise();
}

}  // namespace sw
