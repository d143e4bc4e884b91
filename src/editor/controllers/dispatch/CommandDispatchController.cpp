#include "editor/controllers/dispatch/CommandDispatchController.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <utility>

#include "editor/actions/EditorActions.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/CanvasCommandFocus.h"
#include "editor/controllers/canvas/CanvasFocusController.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "editor/controllers/dispatch/PreferencesController.h"
#include "editor/controllers/window/RecentFilesPopup.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/controllers/window/WorkspaceMenus.h"
#include "editor/controllers/canvas/ZoomToolController.h"

namespace sw {

CommandDispatchController::CommandDispatchController(Host host)
    : m_host(std::move(host)), m_self(std::make_shared<CommandDispatchController*>(this))
{
}

CommandDispatchController::~CommandDispatchController() { *m_self = nullptr; }

void CommandDispatchController::SetPreferences(std::unique_ptr<PreferencesController> preferences)
{
    m_preferences = std::move(preferences);
}

bool CommandDispatchController::Refuse(wxEvent& event, const wxString& message)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_UPDATE_UI)
        static_cast<wxUpdateUIEvent&>(event).Enable(false);
    else if (type == wxEVT_MENU && m_host.window->GetStatusBar())
        m_host.window->SetStatusText(message, 0);
    return true;
}

void CommandDispatchController::ApplyRowRules(wxUpdateUIEvent& event)
{
    if (const EditorAction* action = FindAction(event.GetId()))
        ApplyActionRules(*action, event, *m_host.rules, action->kind != ActionKind::Normal);
}

bool CommandDispatchController::Filter(wxEvent& event)
{
    wxFrame& window = *m_host.window;
    const int id = event.GetId();
    const wxEventType type = event.GetEventType();
    const bool isMenu = type == wxEVT_MENU;
    wxUpdateUIEvent* update = type == wxEVT_UPDATE_UI ? static_cast<wxUpdateUIEvent*>(&event) : nullptr;

    // A menu item whose command nothing handles yet is shown disabled, not
    // enabled and silent, whatever its update rule would say.
    if (update && !HasMenuHandler(id)) {
        if (wxMenuBar* bar = window.GetMenuBar()) {
            const wxMenuItem* item = bar->FindItem(id);
            if (item && !item->IsSubMenu() && !item->IsSeparator()) {
                update->Enable(false);
                return true;
            }
        }
    }

    const EditorAction* action = FindAction(id);
    if (id == kCommandPreferences) {
        const bool allowed = !action->enable || action->enable(*m_host.rules, action->id);
        if (update) {
            update->Enable(allowed);
            return true;
        }
        if (!allowed)
            return Refuse(event, _("Finish shared-symbol editing before changing preferences."));
    }

    if (action && m_spriteRules && !m_host.explorerShown() && id != kCommandUndo && id != kCommandRedo) {
        const bool blocked =
            (action->Has(kActionNeedsManagedSprite) && !m_spriteRules->CanManageActiveEntry()) ||
            (action->Has(kActionSpriteRestricted) && m_spriteRules->IsActiveEntryReadOnly());
        if (blocked)
            return Refuse(event, _("This operation is not available for this sprite in the first test build."));
    }

    if (action && action->Has(kActionPane)) {
        if (update) {
            ApplyActionRules(*action, *update, *m_host.rules, true);
            return true;
        }
        if (m_host.paneLayout().IsExplorerLayoutActive())
            return true;
    }

    if (isMenu && action && action->Has(kActionLeavesFocusMode))
        m_host.paneLayout().LeaveFocusMode();

    if (m_editorCommandsDisabled && action && action->Has(kActionEditorOnly)) {
        if (update)
            update->Enable(false);
        return true;
    }

    // Accelerators and the bridge send commands without an update pass
    // first, so the busy state is checked here: an edit must not run while
    // a revert, reload or Save All replaces or writes the document.
    if (action && action->Has(kActionEditsDocument) && m_host.documents().IsDocumentOperationRunning()) {
        if (update)
            update->Enable(false);
        return true;
    }

    if (!isMenu || !action || !action->Has(kActionEditsDocument) || m_guardedDispatchDepth != 0)
        return m_host.process(event);

    wxWindow* focus = wxWindow::FindFocus();
    bool prepare = true;
    if (id == kCommandUndo || id == kCommandRedo) {
        // Undo in a text field is the field's own.
        for (wxWindow* at = focus; at; at = at->GetParent()) {
            if (IsTextEntryWindow(at)) {
                prepare = false;
                break;
            }
            if (at == &window || at->IsTopLevel())
                break;
        }
    }
    const CanvasCommandFocusTargets targets = m_host.focus().Targets();
    if (prepare && (m_host.explorerShown() || m_host.interactionBlocked(false) || !targets.IsFocusInCommandArea(focus) ||
                    !wxTheApp || !wxTheApp->IsActive() || !m_host.activeDocument()))
        prepare = false;
    const qvSvgDocument* document = m_host.activeDocument();
    wxWeakRef<wxFrame> alive(&window);
    const bool handled = m_host.process(event);
    if (handled && alive && prepare) {
        // The window owns this controller: while it lives, so does `this`.
        QueueCanvasCommandFocus(m_host.focus().Targets(), [alive, this, document] {
            return alive && m_host.canvas() && m_guardedDispatchDepth == 0 && !m_host.explorerShown() &&
                   !m_host.interactionBlocked(true) && m_host.activeDocument() == document;
        });
    }
    return handled;
}

bool CommandDispatchController::ProcessSafely(wxEvent& event)
{
    wxWeakRef<wxFrame> alive(m_host.window);
    ++m_guardedDispatchDepth;
    struct Restore {
        wxWeakRef<wxFrame>& window;
        int& depth;
        ~Restore()
        {
            if (window)
                --depth;
        }
    } restore{alive, m_guardedDispatchDepth};
    // The window's own override, whose filter sees the depth raised.
    return static_cast<wxEvtHandler*>(m_host.window)->ProcessEvent(event);
}

bool CommandDispatchController::HasMenuHandler(int id) const
{
    if (FindCommandEntry(wxEVT_MENU, id))
        return true;
    // Handlers of features that bind their own commands when they are built.
    std::size_t cookie = 0;
    for (wxDynamicEventTableEntry* entry = m_host.window->GetFirstDynamicEntry(cookie); entry;
         entry = m_host.window->GetNextDynamicEntry(cookie)) {
        if (entry->m_eventType != wxEVT_MENU || entry->m_id == wxID_ANY)
            continue;
        const int last = entry->m_lastId == wxID_ANY ? entry->m_id : entry->m_lastId;
        if (id >= entry->m_id && id <= last)
            return true;
    }
    return false;
}

namespace {

// The ids whose items need a loaded document and nothing more. Save As and
// Close have the same rule, bound with the document road's own handlers.
constexpr std::pair<int, int> kNeedsDocumentRanges[] = {
    {kToolSelection, kToolLine},         {kToolZoom, kCommandCenterCanvas},
    {kCommandBrightnessContrast, kCommandInvert}, {kCommandAnalyzeCleanUp, kCommandBadgeShadow},
    {kCommandSetZoomLevel, kCommandSetZoomLevel},
};

}  // namespace

const std::vector<CommandDispatchController::CommandEntry>& CommandDispatchController::CommandTable()
{
    static const std::vector<CommandEntry> table = [] {
        using D = CommandDispatchController;
        using Menu = wxCommandEvent;
        using Update = wxUpdateUIEvent;
        const wxEventType menu = wxEVT_MENU;
        const wxEventType update = wxEVT_UPDATE_UI;
        auto command = [menu](int first, int last, void (*handler)(D&, Menu&)) {
            return CommandEntry{menu, first, last, handler, nullptr};
        };
        auto updater = [update](int first, int last, void (*handler)(D&, Update&)) {
            return CommandEntry{update, first, last, nullptr, handler};
        };
        // The enable and check rules of the command's row in the action
        // table.
        static void (*const rowRules)(D&, Update&) = [](D& d, Update& e) { d.ApplyRowRules(e); };
        std::vector<CommandEntry> rows = {
            CommandEntry{wxEVT_SIZE, wxID_ANY, wxID_ANY, nullptr, nullptr,
                         [](D& d, wxSizeEvent& e) {
                             // The zoom box follows its field and the canvas is
                             // centred again once the layout settled (Auto
                             // Center Canvas).
                             d.m_host.resized();
                             e.Skip();
                         }},
            // File.
            command(kCommandNew, kCommandNew,
                    [](D& d, Menu&) {
                        // On the Explorer page a new icon belongs to the shown
                        // folder: the Explorer's New Icon.
                        if (d.m_host.explorerShown && d.m_host.explorerShown()) {
                            wxCommandEvent newIcon(wxEVT_MENU, kCommandExplorerNewIcon);
                            d.m_host.process(newIcon);
                            return;
                        }
                        d.m_host.documents().NewDocumentInteractive();
                    }),
            command(kCommandOpen, kCommandOpen, [](D& d, Menu&) { d.m_host.documents().OnFileOpen(); }),
            command(kCommandShowRecents, kCommandShowRecents,
                    [](D& d, Menu&) {
                        // The recent files as a pop-up in the middle of the canvas,
                        // on the Welcome screen too, which offers it; on the
                        // Explorer page the key refreshes the folder instead.
                        SvgCanvas* canvas = d.m_host.canvas();
                        if (canvas && !(d.m_host.explorerShown && d.m_host.explorerShown()))
                            ShowRecentFilesPopup(*d.m_host.window, *canvas,
                                                 d.m_host.menus().FileHistory());
                    }),
            command(kCommandSave, kCommandSave, [](D& d, Menu&) { d.m_host.documents().OnFileSave(); }),
            command(kCommandSaveAs, kCommandSaveAs, [](D& d, Menu&) { d.m_host.documents().SaveDocumentAs(); }),
            command(kCommandClose, kCommandClose, [](D& d, Menu&) { d.m_host.documents().OnFileClose(); }),
            command(kCommandRecentFileFirst, kCommandRecentFileLast,
                    [](D& d, Menu& e) {
                        const wxString path = d.m_host.menus().RecentFile(e.GetId());
                        if (!path.empty())
                            d.m_host.documents().OpenDocumentPathInteractively(path, {}, {}, false, true);
                    }),
            // A close that cannot be vetoed; the close request still asks
            // about unsaved work and may keep the window.
            command(kCommandExit, kCommandExit, [](D& d, Menu&) { d.m_host.window->Close(true); }),
            // Edit.
            command(kCommandPreferences, kCommandPreferences, [](D& d, Menu&) { d.m_preferences->Show(); }),
            // Element.
            command(kCommandPixelAlign, kCommandPixelAlign,
                    [](D& d, Menu& e) { d.m_host.tools().OnPixelAlignCommand(e); }),
            // Tools and zoom.
            command(kToolSelection, kToolText, [](D& d, Menu& e) { d.m_host.tools().OnToolCommand(e); }),
            command(kToolZoom, kToolZoom, [](D& d, Menu&) { d.m_host.tools().Zoom().ActivateZoomTool(); }),
            command(kCommandZoomIn, kCommandZoomIn, [](D& d, Menu&) { d.m_host.tools().Zoom().StepZoom(+1); }),
            command(kCommandZoomOut, kCommandZoomOut, [](D& d, Menu&) { d.m_host.tools().Zoom().StepZoom(-1); }),
            command(kCommandCenterCanvas, kCommandCenterCanvas,
                    [](D& d, Menu&) { d.m_host.tools().Zoom().CenterCanvas(true); }),
            command(kCommandAutoCenter, kCommandAutoCenter,
                    [](D& d, Menu&) { d.m_host.tools().Zoom().ToggleAutoCenter(); }),
            command(kCommandSetZoomLevel, kCommandSetZoomLevel,
                    [](D& d, Menu&) { d.m_host.tools().Zoom().ShowZoomLevelDialog(); }),
            // View.
            command(kCommandShowEditor, kCommandToggleWorkspace,
                    [](D& d, Menu& e) { d.m_host.workspaces().OnCommand(e); }),
            command(kCommandSourceCode, kCommandSourceCode, [](D& d, Menu&) { d.m_host.sourceWindow().Toggle(); }),

            updater(kCommandSave, kCommandSave,
                    [](D& d, Update& e) {
                        d.m_host.documents().UpdateSaveMenuLabel(e);
                        rowRules(d, e);
                    }),
            updater(kToolText, kToolText,
                    [](D& d, Update& e) {
                        rowRules(d, e);
                        e.Enable(d.m_host.tools().CanInsertIntoEditor());
                    }),
            // The web links need nothing: always enabled.
            updater(kCommandFindIcons, kCommandBuyIcons, [](D&, Update&) {}),
            updater(kCommandAutoCenter, kCommandAutoCenter,
                    [](D& d, Update& e) {
                        e.Enable(true);
                        e.Check(d.m_host.tools().Zoom().IsAutoCenterOn());
                    }),
            updater(kCommandElementLibrary, kCommandAddFromLibrary,
                    [](D& d, Update& e) {
                        e.Enable(!d.m_editorCommandsDisabled && d.m_host.tools().CanInsertIntoEditor());
                    }),
        };
        for (const auto& [first, last] : kNeedsDocumentRanges)
            rows.push_back(updater(first, last, [](D& d, Update& e) {
                // Enabled exactly while the canvas holds a loaded document;
                // a tool's check mark still follows the tool in use.
                rowRules(d, e);
                e.Enable(d.m_host.activeDocument() != nullptr);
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

const CommandDispatchController::CommandEntry* CommandDispatchController::FindCommandEntry(wxEventType kind, int id)
{
    for (const CommandEntry& entry : CommandTable())
        if (entry.kind == kind && (entry.first == wxID_ANY || (id >= entry.first && id <= entry.last)))
            return &entry;
    return nullptr;
}

void CommandDispatchController::Bind()
{
    // The handlers stay bound to the window after this controller is gone
    // (its teardown still sends size events): then they let the event pass.
    const std::shared_ptr<CommandDispatchController*> self = m_self;
    wxFrame& window = *m_host.window;
    for (const CommandEntry& entry : CommandTable()) {
        if (entry.command) {
            auto* handler = entry.command;
            window.Bind(
                wxEVT_MENU,
                [self, handler](wxCommandEvent& event) {
                    if (*self)
                        handler(**self, event);
                    else
                        event.Skip();
                },
                entry.first, entry.last);
        } else if (entry.update) {
            auto* handler = entry.update;
            window.Bind(
                wxEVT_UPDATE_UI,
                [self, handler](wxUpdateUIEvent& event) {
                    if (*self)
                        handler(**self, event);
                    else
                        event.Skip();
                },
                entry.first, entry.last);
        } else if (entry.size) {
            auto* handler = entry.size;
            window.Bind(wxEVT_SIZE, [self, handler](wxSizeEvent& event) {
                if (*self)
                    handler(**self, event);
                else
                    event.Skip();
            });
        }
    }
}

}  // namespace sw
