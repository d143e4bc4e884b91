// Every event reaching the main window passes the command filter here first:
// commands that must not run now are refused or disabled, and editing
// commands from the menu hand the keyboard focus back to the canvas.
#include "editor/frame/MainFrame.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/simplebook.h>
#include <wx/statusbr.h>

#include <utility>
#include <vector>

#include "editor/actions/EditorActions.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/CanvasFocusController.h"
#include "editor/controllers/CanvasToolsController.h"
#include "editor/controllers/DocumentController.h"
#include "editor/controllers/InteractionGuard.h"
#include "editor/controllers/PaneLayoutController.h"
#include "editor/controllers/PathToolsController.h"
#include "editor/controllers/PreferencesController.h"
#include "editor/controllers/RecentFilesPopup.h"
#include "editor/controllers/SelectionEditController.h"
#include "editor/controllers/SourceWindowController.h"
#include "editor/controllers/TopLevelWindows.h"
#include "editor/controllers/WorkspaceController.h"
#include "editor/controllers/WorkspaceMenus.h"
#include "editor/controllers/ZoomBoxController.h"
#include "editor/controllers/ZoomToolController.h"
#include "editor/frame/ActionBinding.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/InterfaceWindows.h"

namespace sw {

bool MainFrame::IsInteractionBlocked(bool includeMouseCapture, const wxWindow* handler) const
{
    return m_guard->IsBlocked(includeMouseCapture, handler);
}

bool MainFrame::CanToggleWorkspacePanes() const
{
    const wxWindow* focus = wxWindow::FindFocus();
    if (!focus || !m_canvas || IsModalDialogShown())
        return false;
    bool inCanvas = false;
    const wxWindow* sourceWindow = m_sourceWindow->PlainWindow();
    for (const wxWindow* at = focus; at; at = at->GetParent()) {
        if (sourceWindow && at == sourceWindow)
            return false;
        if (at == m_canvas)
            inCanvas = true;
    }
    return inCanvas;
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
    // enabled and silent, whatever its update rule would say.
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
        if (m_paneLayout->IsExplorerLayoutActive())
            return true;
    }

    if (isMenu && action && action->Has(kActionLeavesFocusMode))
        m_paneLayout->LeaveFocusMode();

    if (m_explorerCommandsDisabled && action && action->Has(kActionEditorOnly)) {
        if (update)
            update->Enable(false);
        return true;
    }

    // Accelerators and the bridge send commands without an update pass
    // first, so the busy state is checked here: an edit must not run while
    // a revert, reload or Save All replaces or writes the document.
    if (action && action->Has(kActionEditsDocument) && m_documents->IsDocumentOperationRunning()) {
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
    const CanvasCommandFocusTargets targets = m_focus->Targets();
    if (prepare && (IsExplorerShown() || IsInteractionBlocked(false) || !targets.IsFocusInCommandArea(focus) ||
                    !wxTheApp || !wxTheApp->IsActive() || !ActiveDocument()))
        prepare = false;
    const qvSvgDocument* document = ActiveDocument();
    wxWeakRef<MainFrame> self(this);
    const bool handled = wxFrame::ProcessEvent(event);
    if (handled && self && prepare) {
        QueueCanvasCommandFocus(m_focus->Targets(),
                                [self, document] {
                                    return self && self->m_canvas && self->m_guardedDispatchDepth == 0 &&
                                           !self->IsExplorerShown() && !self->IsInteractionBlocked(true) &&
                                           self->ActiveDocument() == document;
                                });
    }
    return handled;
}

bool MainFrame::HasMenuHandler(int id)
{
    if (FindCommandEntry(wxEVT_MENU, id))
        return true;
    // Handlers of features that bind their own commands when they are built.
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

namespace {

using Entry = MainFrame::CommandEntry;

// The ids whose items need a loaded document and nothing more. Save As and
// Close have the same rule, bound with the document road's own handlers.
constexpr std::pair<int, int> kNeedsDocumentRanges[] = {
    {kToolSelection, kToolLine},         {kToolZoom, kCommandCenterCanvas},
    {kCommandBrightnessContrast, kCommandInvert}, {kCommandAnalyzeCleanUp, kCommandBadgeShadow},
    {kCommandSetZoomLevel, kCommandSetZoomLevel},
};

}  // namespace

const std::vector<MainFrame::CommandEntry>& MainFrame::CommandTable()
{
    static const std::vector<CommandEntry> table = [] {
        using Menu = wxCommandEvent;
        using Update = wxUpdateUIEvent;
        const wxEventType menu = wxEVT_MENU;
        const wxEventType update = wxEVT_UPDATE_UI;
        auto command = [menu](int first, int last, void (*handler)(MainFrame&, Menu&)) {
            return CommandEntry{menu, first, last, handler, nullptr};
        };
        auto updater = [update](int first, int last, void (*handler)(MainFrame&, Update&)) {
            return CommandEntry{update, first, last, nullptr, handler};
        };
        // The enable and check rules of the command's row in the action
        // table.
        static void (*const rowRules)(MainFrame&, Update&) = [](MainFrame& f, Update& e) {
            if (const EditorAction* action = FindAction(e.GetId()))
                f.m_actions->Apply(*action, e, action->kind != ActionKind::Normal);
        };
        std::vector<CommandEntry> rows = {
            CommandEntry{wxEVT_SIZE, wxID_ANY, wxID_ANY, nullptr, nullptr,
                         [](MainFrame& f, wxSizeEvent& e) {
                             // The zoom box follows its field and the canvas is
                             // centred again once the layout settled (Auto
                             // Center Canvas).
                             if (f.m_zoomBox)
                                 f.m_zoomBox->Position();
                             if (f.m_tools)
                                 f.m_tools->Zoom().ScheduleAutoCenterAfterLayout();
                             e.Skip();
                         }},
            // File.
            command(kCommandNew, kCommandNew, [](MainFrame& f, Menu&) { f.m_documents->NewDocumentInteractive(); }),
            command(kCommandOpen, kCommandOpen, [](MainFrame& f, Menu&) { f.m_documents->OnFileOpen(); }),
            command(kCommandShowRecents, kCommandShowRecents,
                    [](MainFrame& f, Menu&) {
                        // The recent files as a pop-up in the middle of the canvas.
                        if (f.m_canvas && f.ActiveDocument())
                            ShowRecentFilesPopup(f, *f.m_canvas, f.m_menus->FileHistory());
                    }),
            command(kCommandSave, kCommandSave, [](MainFrame& f, Menu&) { f.m_documents->OnFileSave(); }),
            command(kCommandSaveAs, kCommandSaveAs, [](MainFrame& f, Menu&) { f.m_documents->SaveDocumentAs(); }),
            command(kCommandClose, kCommandClose, [](MainFrame& f, Menu&) { f.m_documents->OnFileClose(); }),
            command(kCommandRecentFileFirst, kCommandRecentFileLast,
                    [](MainFrame& f, Menu& e) {
                        const wxString path = f.m_menus->RecentFile(e.GetId());
                        if (!path.empty())
                            f.m_documents->OpenDocumentPathInteractively(path, {}, {}, false, true);
                    }),
            // A close that cannot be vetoed; the close request still asks
            // about unsaved work and may keep the window.
            command(kCommandExit, kCommandExit, [](MainFrame& f, Menu&) { f.Close(true); }),
            // Edit.
            command(kCommandPreferences, kCommandPreferences, [](MainFrame& f, Menu&) { f.m_preferences->Show(); }),
            // Element.
            command(kCommandPixelAlign, kCommandPixelAlign,
                    [](MainFrame& f, Menu& e) { f.m_tools->OnPixelAlignCommand(e); }),
            // Tools and zoom.
            command(kToolSelection, kToolText, [](MainFrame& f, Menu& e) { f.m_tools->OnToolCommand(e); }),
            command(kToolZoom, kToolZoom, [](MainFrame& f, Menu&) { f.m_tools->Zoom().ActivateZoomTool(); }),
            command(kCommandZoomIn, kCommandZoomIn, [](MainFrame& f, Menu&) { f.m_tools->Zoom().StepZoom(+1); }),
            command(kCommandZoomOut, kCommandZoomOut, [](MainFrame& f, Menu&) { f.m_tools->Zoom().StepZoom(-1); }),
            command(kCommandCenterCanvas, kCommandCenterCanvas,
                    [](MainFrame& f, Menu&) { f.m_tools->Zoom().CenterCanvas(true); }),
            command(kCommandAutoCenter, kCommandAutoCenter,
                    [](MainFrame& f, Menu&) { f.m_tools->Zoom().ToggleAutoCenter(); }),
            command(kCommandSetZoomLevel, kCommandSetZoomLevel,
                    [](MainFrame& f, Menu&) { f.m_tools->Zoom().ShowZoomLevelDialog(); }),
            // View.
            command(kCommandShowEditor, kCommandToggleWorkspace,
                    [](MainFrame& f, Menu& e) { f.m_workspaces->OnCommand(e); }),
            command(kCommandSourceCode, kCommandSourceCode, [](MainFrame& f, Menu&) { f.m_sourceWindow->Toggle(); }),

            updater(kCommandSave, kCommandSave,
                    [](MainFrame& f, Update& e) {
                        f.m_documents->UpdateSaveMenuLabel(e);
                        rowRules(f, e);
                    }),
            updater(kToolText, kToolText,
                    [](MainFrame& f, Update& e) {
                        rowRules(f, e);
                        e.Enable(f.m_tools->CanInsertIntoEditor());
                    }),
            // The web links need nothing: always enabled.
            updater(kCommandFindIcons, kCommandBuyIcons, [](MainFrame&, Update&) {}),
            updater(kCommandAutoCenter, kCommandAutoCenter,
                    [](MainFrame& f, Update& e) {
                        e.Enable(true);
                        e.Check(f.m_tools->Zoom().IsAutoCenterOn());
                    }),
            updater(kCommandElementLibrary, kCommandAddFromLibrary,
                    [](MainFrame& f, Update& e) {
                        e.Enable(!f.m_explorerCommandsDisabled && f.m_tools->CanInsertIntoEditor());
                    }),
        };
        for (const auto& [first, last] : kNeedsDocumentRanges)
            rows.push_back(updater(first, last, [](MainFrame& f, Update& e) {
                // Enabled exactly while the canvas holds a loaded document;
                // a tool's check mark still follows the tool in use.
                rowRules(f, e);
                e.Enable(f.ActiveDocument() != nullptr);
            }));
        // Every other ruled command of the action table; the filter answers
        // the panes and Preferences before any handler sees them.
        for (const EditorAction& action : EditorActions()) {
            if ((!action.enable && !action.check) || action.Has(kActionPane) || action.id == kCommandPreferences)
                continue;
            bool covered = false;
            for (const CommandEntry& row : rows)
                covered = covered || (row.kind == update && action.id >= row.first && action.id <= row.last);
            if (!covered)
                rows.push_back(updater(action.id, action.id, rowRules));
        }
        return rows;
    }();
    return table;
}

const MainFrame::CommandEntry* MainFrame::FindCommandEntry(wxEventType kind, int id)
{
    for (const CommandEntry& entry : CommandTable())
        if (entry.kind == kind && (entry.first == wxID_ANY || (id >= entry.first && id <= entry.last)))
            return &entry;
    return nullptr;
}

void MainFrame::BindCommandTable()
{
    for (const CommandEntry& entry : CommandTable()) {
        if (entry.command) {
            auto* handler = entry.command;
            Bind(wxEVT_MENU, [this, handler](wxCommandEvent& event) { handler(*this, event); }, entry.first,
                 entry.last);
        } else if (entry.update) {
            auto* handler = entry.update;
            Bind(wxEVT_UPDATE_UI, [this, handler](wxUpdateUIEvent& event) { handler(*this, event); }, entry.first,
                 entry.last);
        } else if (entry.size) {
            auto* handler = entry.size;
            Bind(wxEVT_SIZE, [this, handler](wxSizeEvent& event) { handler(*this, event); });
        }
    }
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
    m_workspaces->SwitchToEditor();
    BringFrameToFront(this);
}

}  // namespace sw
