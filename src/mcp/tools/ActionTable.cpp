/*
 * Lets a client run editor menu commands by a textual id, either on the current selection or on
 * targets named in the request. The table ties each id to a command number, from which the menu
 * label can be looked up and the command invoked. An invocation records the selection, selects the
 * targets if given, asks the frame whether the command is enabled, dispatches it as a menu event
 * and then puts the recorded selection back. Commands work on the editor's shared selection, so
 * that order matters.
 */
#include "mcp/tools/ActionTable.h"

#include <wx/menu.h>

#include "commands/EditorSelection.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/dispatch/CommandDispatchController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/ToolTargets.h"
#include "mcp/tools/Utf8Text.h"

namespace swmcp {

namespace {


}  // namespace

// Keeps ids instead of elements, so the record can be compared with the layer list after a command
// has changed the document.
std::vector<int> SelectedOrdinals()
{
    std::vector<int> ordinals;
    for (const wxlunasvg::Element& element : sw::GetSelectedElements())
        if (!element.isNull())
            ordinals.push_back(element.uniqueId());
    return ordinals;
}

// The command may have removed elements that were selected before, as a delete does, so ordinals
// without a row in the layer list are dropped before selecting. If none is left, the layers are
// given an empty list. A refusal is ignored because the command has already run and its result
// should stand.
void RestoreActionSelection(sw::MainFrame& frame, const std::vector<int>& recorded)
{
    std::vector<int> listed;
    for (const int ordinal : recorded)
        if (FindLayerRowByElementSerial(frame.Layers().List(), ordinal) >= 0)
            listed.push_back(ordinal);
    wxString ignored;
    frame.Layers().SelectByOrdinals(listed, &ignored);
}

// Asks the same question wxWidgets puts to handlers when it refreshes a menu item. A handler
// answers by calling Enable on the event; if none does, GetSetEnabled stays false and the command
// counts as enabled. Only an explicit Enable(false) makes the result false.
bool IsActionEnabled(sw::MainFrame& frame, int commandId)
{
    wxUpdateUIEvent update(commandId);
    update.SetEventObject(&frame);
    frame.GetEventHandler()->ProcessEvent(update);
    return !update.GetSetEnabled() || update.GetEnabled();
}

const std::vector<McpActionEntry>& GetActionTable()
{
    using namespace sw;
    // Built on the first call and kept until the program ends, so the entry pointers that
    // FindAction hands out stay valid. The ids are what clients send, and changing the spelling of
    // one breaks its callers. Some have a dot after the group word and some an underscore, as in
    // "edit.cut" and "element_group".
    static const std::vector<McpActionEntry> table = {
        {"edit.duplicate", kCommandDuplicate, "Duplicate", "Edit", true, false},
        {"edit.delete", kCommandClear, "Delete", "Edit", true, false},
        {"edit.cut", kCommandCut, "Cut", "Edit", true, false},
        {"edit.paste", kCommandPaste, "Paste", "Edit", false, false},
        {"element_bringToTop", kCommandBringToTop, "Bring To Top", "Element", true, false},
        {"element_bringUp", kCommandBringUp, "Bring Up", "Element", true, false},
        {"element_sendDown", kCommandSendDown, "Send Down", "Element", true, false},
        {"element_sendToBottom", kCommandSendToBottom, "Send To Bottom", "Element", true, false},
        {"element_group", kCommandGroup, "Group", "Element", true, false},
        {"element_ungroup", kCommandUngroup, "Ungroup", "Element", true, false},
        {"element_center", kCommandCenterBoth, "Center", "Element", true, false},
        {"element_centerVertically", kCommandCenterVertically, "Center Vertically", "Element", true, false},
        {"element_centerHorizontally", kCommandCenterHorizontally, "Center Horizontally", "Element", true, false},
        {"element.alignLeft", kCommandAlignLeft, "Align Left", "Element", true, false},
        {"element.alignHCenter", kCommandAlignHorizontalCenter, "Align Horizontal Center", "Element", true, false},
        {"element.alignRight", kCommandAlignRight, "Align Right", "Element", true, false},
        {"element.alignTop", kCommandAlignTop, "Align Top", "Element", true, false},
        {"element.alignVCenter", kCommandAlignVerticalCenter, "Align Vertical Center", "Element", true, false},
        {"element.alignBottom", kCommandAlignBottom, "Align Bottom", "Element", true, false},
        {"element.distributeVertically", kCommandDistributeVertically, "Distribute Vertically", "Element", true,
         false},
        {"element_distributeHorizontally", kCommandDistributeHorizontally, "Distribute Horizontally", "Element", true,
         false},
        {"path_convertToPath", kCommandConvertToPath, "Convert To Path", "Path", true, false},
        {"path_makeCompound", kCommandMakeCompoundPath, "Make Compound Path", "Path", true, false},
        {"path_releaseCompound", kCommandReleaseCompoundPath, "Release Compound Path", "Path", true, false},
        {"path_outlineStroke", kCommandOutlineStroke, "Outline Stroke", "Path", true, false},
        {"path_simplify", kCommandSimplifyPath, "Simplify Path", "Path", true, false},
        {"path_offset", kCommandOffsetPath, "Offset Path", "Path", true, false},
        {"path.roundCorners", kCommandRoundCorners, "Round Corners", "Path", true, false},
        {"path.union", kCommandPathUnion, "Union", "Path", true, false},
        {"path.difference", kCommandPathSubtract, "Difference", "Path", true, false},
        {"path.intersection", kCommandPathIntersect, "Intersection", "Path", true, false},
        {"path.exclusion", kCommandPathExclude, "Exclusion", "Path", true, false},
        {"icon_resize", kCommandResizeIcon, "Resize Icon", "Icon", false, false},
        {"icon_resizeCanvas", kCommandResizeCanvas, "Resize Canvas", "Icon", false, false},
        {"icon.colorsBrightnessContrast", kCommandBrightnessContrast, "Brightness/Contrast", "Icon", false, false},
        {"icon.colorsHueSaturation", kCommandHueSaturation, "Hue/Saturation", "Icon", false, false},
        {"icon.colorsLevels", kCommandLevels, "Levels", "Icon", false, false},
        {"icon.colorsDesaturate", kCommandDesaturate, "Desaturate", "Icon", false, false},
        {"icon.colorsInvert", kCommandInvert, "Invert", "Icon", false, false},
        {"icon_addAllColorsToPalette", kCommandAddAllColorsToPalette, "Add All Colors To Palette", "Icon", false,
         false},
        {"icon_recolorWithPalette", kCommandRecolorWithPalette, "Recolor With Palette", "Icon", false, false},
        {"icon.makeHot", kCommandMakeHotVersion, "Make Hot", "Icon", false, false},
        {"icon.makeDisabled", kCommandMakeDisabledVersion, "Make Disabled", "Icon", false, false},
        {"icon.makeDark", kCommandMakeDarkThemeVersion, "Make Dark", "Icon", false, false},
        {"icon.addBadge", kCommandBadgeOverlay, "Add Badge", "Icon", false, false},
        {"icon.badgeCutout", kCommandBadgeCutout, "Badge Cutout", "Icon", false, false},
        {"icon.badgeShadow", kCommandBadgeShadow, "Badge Shadow", "Icon", false, false},
    };
    return table;
}

// The whole id must match, including case and separator: "edit.cut" is found, "edit_cut" and
// "Edit.Cut" give a null pointer, which the caller has to test. The scan returns the first match,
// so an id entered twice would hide the later row.
const McpActionEntry* FindAction(std::string_view actionId)
{
    for (const McpActionEntry& entry : GetActionTable())
        if (actionId == entry.actionId)
            return &entry;
    return nullptr;
}

std::string GetMenuItemLabel(const sw::MainFrame* frame, int commandId, const char* defaultLabel)
{
    // A null default becomes an empty string, since building a std::string from a null pointer is
    // undefined. This text is returned when there is no frame, no menu bar or no item with that
    // command.
    const std::string fallback = defaultLabel ? defaultLabel : "";
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    const wxMenuItem* item = bar ? bar->FindItem(commandId) : nullptr;
    if (!item)
        return fallback;
    // GetItemLabelText drops the mnemonic mark and the shortcut, so an item labelled
    // "&Cut\tCtrl+X" gives "Cut".
    return ToUtf8String(item->GetItemLabelText());
}

// Returns true only if the command was enabled and its event was handled. On failure, message and
// errorText hold the same sentence in two string types. The target count is set before the later
// checks, so it can be above zero although the call failed.
bool InvokeActionOnTarget(sw::MainFrame* frame, const nlohmann::json& params, const qvSvgDocument* document,
                          int commandId, bool requireSelection, int& targetCount, wxString& errorText,
                          std::string& message)
{
    targetCount = 0;
    // Always returns false, so an exit can set both texts and leave in one statement.
    auto fail = [&](std::string text) {
        message = std::move(text);
        errorText = wxString::FromUTF8(message);
        return false;
    };
    if (!frame)
        return fail("Action not handled.");
    // Has to be taken before the targets are selected, or the user's own selection could not be
    // put back.
    const std::vector<int> recorded = SelectedOrdinals();
    bool replaced = false;
    // The presence of the key decides, not its value: a "target" of null also goes to the resolver
    // and does not fall back to the current selection.
    if (params.is_object() && params.contains("target")) {
        TargetList targets;
        std::string reason;
        if (!ResolveMcpTargets(params, document, targets, reason))
            return fail(reason);
        targetCount = static_cast<int>(targets.size());
        std::vector<int> ordinals;
        ordinals.reserve(targets.size());
        for (const wxlunasvg::Element& element : targets)
            ordinals.push_back(element.uniqueId());
        wxString refusal;
        if (!frame->Layers().SelectByOrdinals(ordinals, &refusal))
            return fail(ToUtf8String(refusal));
        // Set only once the targets are really selected. From here on each way out calls restore;
        // an exit added below must do so too, or the client's targets would stay selected in the
        // editor.
        replaced = true;
    } else {
        targetCount = static_cast<int>(sw::GetSelectedElements().size());
    }
    // Does nothing when the request named no target, so a selection the command itself leaves
    // behind, such as a newly made group, is kept in that case.
    auto restore = [&] {
        if (replaced)
            RestoreActionSelection(*frame, recorded);
    };
    // Tested after the targets were selected, so they can meet the requirement even if nothing was
    // selected before the call.
    if (requireSelection && sw::GetSelectedElements().empty()) {
        restore();
        return fail("Selection required for this action.");
    }
    // Asked only now because update handlers may judge by the selection, which must already be the
    // one the command will work on. A disabled command gives the same sentence as an unhandled
    // one, so a client cannot tell them apart.
    if (!IsActionEnabled(*frame, commandId)) {
        restore();
        return fail("Action not handled.");
    }
    wxCommandEvent event(wxEVT_MENU, commandId);
    event.SetEventObject(frame);
    const bool handled = frame->CommandDispatch().ProcessSafely(event);
    // Runs before the result is tested, so the selection comes back whether or not the command was
    // handled.
    restore();
    if (!handled)
        return fail("Action not handled.");
    // Clears any text the caller's strings held from before, so both are empty on success.
    message.clear();
    errorText.clear();
    return true;
}

}  // namespace swmcp
