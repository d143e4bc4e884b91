// Every event reaching the main window passes the command filter here first:
// commands that must not run now are refused or disabled, and editing
// commands from the menu hand the keyboard focus back to the canvas.
#include "editor/frame/MainFrame.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/simplebook.h>
#include <wx/statusbr.h>

#include "common/settings/Settings.h"
#include "editor/actions/EditorActions.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/frame/ActionBinding.h"
#include "editor/frame/CanvasCommandFocus.h"
#include "editor/frame/TopLevelWindows.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

void MainFrame::SetCommandFocusPanes(wxWindow* controlBar, wxWindow* layersList, wxWindow* stylesPanel)
{
    m_controlBarPane = controlBar;
    m_layersListPane = layersList;
    m_stylesPane = stylesPanel;
}

bool MainFrame::IsInteractionBlocked(bool tolerateCapture) const
{
    if (IsModalDialogShown())
        return true;
    wxWindow* capture = wxWindow::GetCapture();
    return capture && !tolerateCapture;
}

void MainFrame::HideWorkspacePanes()
{
    if (m_focusModeActive)
        return;
    m_preFocusVisibility = CapturePaneVisibility();
    std::array<bool, 6> hidden = m_preFocusVisibility;
    // Every pane but the canvas.
    for (std::size_t i = 1; i < hidden.size(); ++i)
        hidden[i] = false;
    ApplyPaneVisibility(hidden);
    m_focusModeActive = true;
    m_aui.Update();
}

void MainFrame::RestoreWorkspacePanes()
{
    if (!m_focusModeActive)
        return;
    m_focusModeActive = false;
    std::array<bool, 6> visible = CapturePaneVisibility();
    for (std::size_t i = 1; i < visible.size(); ++i)
        visible[i] = m_preFocusVisibility[i];
    ApplyPaneVisibility(visible);
    m_aui.Update();
}

bool MainFrame::ProcessEvent(wxEvent& event)
{
    if (!event.IsCommandEvent())
        return wxFrame::ProcessEvent(event);
    const int id = event.GetId();
    const wxEventType type = event.GetEventType();
    const bool isMenu = type == wxEVT_MENU;
    wxUpdateUIEvent* update = type == wxEVT_UPDATE_UI ? static_cast<wxUpdateUIEvent*>(&event) : nullptr;
    auto refuse = [&](const wxString& message) {
        if (update)
            update->Enable(false);
        else if (isMenu && GetStatusBar())
            SetStatusText(message, 0);
        return true;
    };

    // A menu item whose command nothing handles yet is shown disabled, not
    // enabled and silent.
    if (update && !HasMenuHandler(id)) {
        if (wxMenuBar* bar = GetMenuBar()) {
            const wxMenuItem* item = bar->FindItem(id);
            if (item && !item->IsSubMenu() && !item->IsSeparator()) {
                update->Enable(false);
                return true;
            }
        }
    }

    const EditorAction* action = FindAction(id);
    if (id == kCommandPreferences) {
        const bool allowed = m_actions->Allows(*action);
        if (update) {
            update->Enable(allowed);
            return true;
        }
        if (!allowed)
            return refuse(_("Finish shared-symbol editing before changing preferences."));
    }

    if (action && m_spriteRules && !IsExplorerShown() && id != kCommandUndo && id != kCommandRedo) {
        const bool blocked =
            (action->Has(kActionNeedsManagedSprite) && !m_spriteRules->CanManageActiveEntry()) ||
            (action->Has(kActionSpriteRestricted) && m_spriteRules->IsActiveEntryReadOnly());
        if (blocked)
            return refuse(_("This operation is not available for this sprite in the first test build."));
    }

    if (action && action->Has(kActionPane)) {
        if (update) {
            m_actions->Apply(*action, *update, true);
            return true;
        }
        if (IsExplorerLayoutActive())
            return true;
    }

    if (m_focusModeActive && isMenu && action && action->Has(kActionLeavesFocusMode))
        RestoreWorkspacePanes();

    if (m_explorerCommandsDisabled && action && action->Has(kActionEditorOnly)) {
        if (update)
            update->Enable(false);
        return true;
    }

    if (!isMenu || !action || !action->Has(kActionEditsDocument) || m_guardedDispatchDepth != 0)
        return wxFrame::ProcessEvent(event);

    wxWindow* focus = wxWindow::FindFocus();
    bool prepare = true;
    if (id == kCommandUndo || id == kCommandRedo) {
        // Undo in a text field is the field's own.
        for (wxWindow* at = focus; at; at = at->GetParent()) {
            if (IsTextEntryWindow(at)) {
                prepare = false;
                break;
            }
            if (at == this || at->IsTopLevel())
                break;
        }
    }
    const CanvasCommandFocusTargets targets{this, m_canvas, m_controlBarPane.get(), m_layersListPane.get(),
                                            m_stylesPane.get()};
    if (prepare && (IsExplorerShown() || IsInteractionBlocked(true) || !targets.IsFocusInCommandArea(focus) ||
                    !wxTheApp || !wxTheApp->IsActive() || !ActiveDocument()))
        prepare = false;
    const qvSvgDocument* document = ActiveDocument();
    wxWeakRef<MainFrame> self(this);
    const bool handled = wxFrame::ProcessEvent(event);
    if (handled && self && prepare) {
        QueueCanvasCommandFocus(CanvasCommandFocusTargets{this, m_canvas, m_controlBarPane.get(),
                                                          m_layersListPane.get(), m_stylesPane.get()},
                                [self, document] {
                                    return self && self->m_canvas && self->m_guardedDispatchDepth == 0 &&
                                           !self->IsExplorerShown() && !self->IsInteractionBlocked(false) &&
                                           self->ActiveDocument() == document;
                                });
    }
    return handled;
}

bool MainFrame::HasMenuHandler(int id)
{
    // The commands OnCommand's own switch runs; it skips every other one.
    for (const int own : {int(kCommandNew), int(kCommandOpen), int(kCommandSave), int(kCommandSaveAs),
                          int(kCommandExit)})
        if (id == own)
            return true;
    // Every other handler is bound on the frame for its identifier or range.
    std::size_t cookie = 0;
    for (wxDynamicEventTableEntry* entry = GetFirstDynamicEntry(cookie); entry;
         entry = GetNextDynamicEntry(cookie)) {
        if (entry->m_eventType != wxEVT_MENU || entry->m_id == wxID_ANY)
            continue;
        const int last = entry->m_lastId == wxID_ANY ? entry->m_id : entry->m_lastId;
        if (id >= entry->m_id && id <= last)
            return true;
    }
    return false;
}

bool MainFrame::ProcessCommandEventSafely(MainFrame* frame, wxCommandEvent& event)
{
    if (!frame)
        return false;
    wxWeakRef<MainFrame> self(frame);
    ++frame->m_guardedDispatchDepth;
    struct Restore {
        wxWeakRef<MainFrame>& window;
        ~Restore()
        {
            if (window)
                --window->m_guardedDispatchDepth;
        }
    } restore{self};
    return frame->ProcessEvent(event);
}

void MainFrame::BringDocumentWindowForward()
{
    SwitchToEditorWorkspace();
    BringFrameToFront(this);
}

}  // namespace sw
