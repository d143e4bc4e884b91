// The action table: one row for every command of the main window, with the
// name tests and the bridge call it by, the label and accelerator its menu
// item shows, and the rules that enable and check it. Menus, the window's
// accelerator table, the tool palette and the canvas's single keys are all
// built from these rows, so a command is described once.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "editor/actions/ActionIds.h"

class wxEvtHandler;
class wxUpdateUIEvent;

namespace sw {

enum class ActionKind { Normal, Check, Radio };

// The sets of commands the window's event filter treats specially.
enum ActionTrait : unsigned {
    // Changes the document: refused for read-only sprite entries, and the
    // keyboard goes back to the canvas after it ran from a menu.
    kActionEditsDocument = 1u << 0,
    // Belongs to the Editor: off while the Explorer turns editor commands off.
    kActionEditorOnly = 1u << 1,
    // Refused while the active sprite entry is read-only.
    kActionSpriteRestricted = 1u << 2,
    // Refused while the active sprite entry may not be managed.
    kActionNeedsManagedSprite = 1u << 3,
    // Shows or hides panes: answered by the filter, dropped while the
    // Explorer's pane layout is in force.
    kActionPane = 1u << 4,
    // Brings the panes Focus Mode hid back first.
    kActionLeavesFocusMode = 1u << 5,
    // The accelerator is appended after the label is translated, not
    // translated with it.
    kActionAcceleratorApart = 1u << 6,
    // The canvas key works with any modifier held (the numeric keypad);
    // other canvas keys only without one.
    kActionCanvasKeyAnyModifiers = 1u << 7,
    // The label is the Open command's, without mnemonic, accelerator and
    // ellipsis.
    kActionLabelOfOpen = 1u << 8,
};

// What the enable and check rules read of the window.
class ActionState {
public:
    virtual ~ActionState() = default;
    virtual int ActiveToolId() const = 0;
    virtual bool HasElementModel() const = 0;
    // A document is open; it has changes not yet saved.
    virtual bool HasDocument() const = 0;
    virtual bool IsDocumentModified() const = 0;
    virtual bool IsGridShown() const = 0;
    virtual bool IsSourceWindowShown() const = 0;
    virtual bool CanConnectSelectedPoints() = 0;
    virtual bool IsSharedSpriteEditing() const = 0;
    virtual bool IsExplorerLayoutActive() const = 0;
    // The Preview, Colors and Layers panes by their command, and Focus Mode.
    virtual bool IsPaneShown(int id) const = 0;
    // The history has a step to undo, to redo.
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    // The Editor is shown with elements selected.
    virtual bool HasEditorSelection() const = 0;
    // The Explorer page is shown and its selection is what the Edit menu's
    // command `id` (Delete, Rename) may act on.
    virtual bool CanEditExplorerSelection(int /*id*/) const { return false; }
    // The selection holds compound paths; all of them have the rule of the
    // Fill Rule item `id`.
    virtual bool HasFillRuleTargets() const = 0;
    // Ungroup has groups to dissolve; a basic shape is selected; two or more
    // elements without a group; a compound path is selected.
    virtual bool CanUngroup() const = 0;
    virtual bool HasShapeSelected() const = 0;
    virtual bool CanCombinePaths() const = 0;
    virtual bool HasCompoundPathSelected() const = 0;
    // Outline Stroke, Simplify and Offset, Round Corners may run.
    virtual bool CanOutlineStroke() const = 0;
    virtual bool CanSimplifyPaths() const = 0;
    virtual bool CanRoundCorners() const = 0;
    // How many elements the editor selection holds.
    virtual std::size_t SelectedElementCount() const = 0;
    virtual bool IsFillRuleChecked(int id) const = 0;
};

using ActionRule = bool (*)(ActionState& state, int id);

// A key as the toolkit's accelerator table holds it.
struct ActionKey {
    int flags = 0;
    int keyCode = 0;
    bool IsSet() const { return keyCode != 0; }
};

struct EditorAction {
    ActionId id;
    // Stable dotted name ("edit.undo").
    const char* name;
    // The menu label before the tab, untranslated; for commands without a
    // menu item the palette's label or a short description.
    const char* label = "";
    // As the menu label writes it after the tab ("Ctrl-Z"); empty for none.
    const char* accelerator = "";
    const char* help = "";
    ActionKind kind = ActionKind::Normal;
    unsigned traits = 0;
    // A key the window's own accelerator table sends this command for.
    ActionKey frameKey = {};
    // The canvas's single key for this command; 0 for none.
    int canvasKey = 0;
    // Null rules leave the item as it is (enabled, unchecked).
    ActionRule enable = nullptr;
    ActionRule check = nullptr;

    bool Has(ActionTrait trait) const { return (traits & trait) != 0; }
};

// Every row, in id order.
const std::vector<EditorAction>& EditorActions();
// The row of an id or a name; null for none.
const EditorAction* FindAction(int id);
const EditorAction* FindActionByName(std::string_view name);
bool ActionHas(int id, ActionTrait trait);

// The arrow keys, main and keypad, that nudge the selection wherever the
// editor takes them (canvas, layers list).
bool IsNudgeArrowKey(int keyCode);

// The menu text of a row: label and accelerator as the row gives them, or
// `label` and `accelerator` in their place when given ("" drops the
// accelerator). Translated.
wxString ActionMenuText(const EditorAction& action, const char* label = nullptr, const char* accelerator = nullptr);

// Sets the enabled state and, for an item that can show one, the check mark
// the row's rules give.
void ApplyActionRules(const EditorAction& action, wxUpdateUIEvent& event, ActionState& state, bool checkable);
// The palette's check tools follow their check rules, whatever was clicked.
void BindPaletteRules(wxEvtHandler& palette, ActionState& state);

// The command a key on the canvas sends; 0 for none.
int CanvasKeyCommand(int keyCode, bool withModifiers);

// The order of the window's accelerator table: each command with its key,
// and whether the Editor alone carries it.
struct FrameAcceleratorSlot {
    ActionId id;
    bool editorOnly;
};
const std::vector<FrameAcceleratorSlot>& FrameAcceleratorSlots();
// Menu keys the window's table carries again in the Editor: GTK drops the
// accelerator of a disabled menu item, so a refused command would vanish
// without the status message that says why.
const std::vector<ActionId>& RefusedCommandKeys();

// The tool palette, top to bottom; id -1 marks a separator. Labels and
// tooltips untranslated.
struct PaletteSlot {
    int id;
    const char* label;
    const char* tooltip;
    bool check;
};
const std::vector<PaletteSlot>& ToolPaletteSlots();

}  // namespace sw
