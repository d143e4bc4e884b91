// The main window's command filter and command table: every command event
// passes the filter before a handler sees it (refused, disabled, or handed
// the keyboard focus back to the canvas afterwards), and the table binds the
// window's own menu, update and size handlers.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>

#include "editor/actions/EditorActions.h"

class qvSvgDocument;
class wxFrame;

namespace sw {

class CanvasFocusController;
class CanvasToolsController;
class DocumentController;
class PaneLayoutController;
class PreferencesController;
class SourceWindowController;
class SvgCanvas;
class WorkspaceController;
class WorkspaceMenus;

// What the window needs to know about a sprite being edited. The sprite
// workspace installs it; a window without one treats no document as a
// sprite.
class FrameSpriteRules {
public:
    virtual ~FrameSpriteRules() = default;
    virtual bool IsSharedEditingActive() const = 0;
    // Protected, or in shared-symbol editing.
    virtual bool IsActiveEntryReadOnly() const = 0;
    virtual bool CanManageActiveEntry() const = 0;
};

class CommandDispatchController {
public:
    // The window's parts the filter and the handlers reach. The getters are
    // asked only when an event arrives, so parts made later are found.
    struct Host {
        wxFrame* window = nullptr;
        // The window's own event processing, after the filter.
        std::function<bool(wxEvent&)> process;
        // The enable and check rules' answers about the window's state.
        std::unique_ptr<ActionState> rules;
        std::function<SvgCanvas*()> canvas;
        std::function<qvSvgDocument*()> activeDocument;
        std::function<bool()> explorerShown;
        std::function<bool(bool includeMouseCapture)> interactionBlocked;
        std::function<DocumentController&()> documents;
        std::function<CanvasToolsController&()> tools;
        std::function<WorkspaceMenus&()> menus;
        std::function<PaneLayoutController&()> paneLayout;
        std::function<CanvasFocusController&()> focus;
        std::function<WorkspaceController&()> workspaces;
        std::function<SourceWindowController&()> sourceWindow;
        // The window changed size.
        std::function<void()> resized;
    };

    explicit CommandDispatchController(Host host);
    ~CommandDispatchController();
    CommandDispatchController(const CommandDispatchController&) = delete;
    CommandDispatchController& operator=(const CommandDispatchController&) = delete;

    // The filter, for a command event reaching the window; it hands what it
    // lets through to the window's own processing.
    bool Filter(wxEvent& event);
    // Sends `event` to the window as a script or the bridge does: no focus
    // is handed back afterwards, even for an editing command.
    bool ProcessSafely(wxEvent& event);
    // True while such a command runs.
    bool IsGuardedDispatchRunning() const { return m_guardedDispatchDepth != 0; }

    // Binds every row of the table to the window.
    void Bind();
    // True when a handler runs the menu command `id`; the menu items of
    // the others are disabled.
    bool HasMenuHandler(int id) const;

    ActionState& Rules() { return *m_host.rules; }
    void SetSpriteRules(std::shared_ptr<FrameSpriteRules> rules) { m_spriteRules = std::move(rules); }
    const FrameSpriteRules* SpriteRules() const { return m_spriteRules.get(); }
    // The Preferences sheet the Edit menu's command shows.
    void SetPreferences(std::unique_ptr<PreferencesController> preferences);
    // In the Explorer the editor's commands are off.
    void SetEditorCommandsDisabled(bool disabled) { m_editorCommandsDisabled = disabled; }

    // One row of the command table: the event kind, the id or id range it
    // serves, and the handler of that kind.
    struct CommandEntry {
        wxEventType kind;
        int first;
        int last;
        void (*command)(CommandDispatchController& dispatch, wxCommandEvent& event);
        void (*update)(CommandDispatchController& dispatch, wxUpdateUIEvent& event);
        void (*size)(CommandDispatchController& dispatch, wxSizeEvent& event) = nullptr;
    };
    // Made once, before any window; no id appears twice for one kind.
    static const std::vector<CommandEntry>& CommandTable();
    // The row serving `id` for `kind`; null when the table has none.
    static const CommandEntry* FindCommandEntry(wxEventType kind, int id);

private:
    bool Refuse(wxEvent& event, const wxString& message);
    void ApplyRowRules(wxUpdateUIEvent& event);

    Host m_host;
    // What the bound handlers reach this controller through; cleared when it
    // goes.
    std::shared_ptr<CommandDispatchController*> m_self;
    int m_guardedDispatchDepth = 0;
    std::shared_ptr<FrameSpriteRules> m_spriteRules;
    bool m_editorCommandsDisabled = false;
    std::unique_ptr<PreferencesController> m_preferences;
};

}  // namespace sw
