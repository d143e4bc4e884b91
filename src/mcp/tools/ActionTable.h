// The editor actions the bridge offers by id ("element.alignLeft",
// "path.union", ...): a fixed table of 47 rows naming main-window menu
// commands, its exact lookup, the menu's current label of a command, and
// the run of a menu command on an optional "target" with the selection put
// back afterwards.
//
// Callers may rely on:
// - action ids match exactly (case, "." and "_" as written); this lookup by
//   text is apart from the editor's own sw::FindAction by command id;
// - InvokeActionOnTarget fails with exactly "Selection required for this
//   action.", "No target elements." or "Action not handled." (the tools
//   answer those with -32000) or another sentence (-32602);
// - a command the window would refuse (its enable rule is off, the
//   document is busy, no handler serves it) is "Action not handled.", never
//   reported as done;
// - the selection the client had is selected again on every path that
//   replaced it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/string.h>

class qvSvgDocument;

namespace sw {
class MainFrame;
}

namespace swmcp {

struct McpActionEntry {
    const char* actionId;
    int commandId;
    const char* defaultLabel;
    // Reported as "menuPath".
    const char* category;
    bool requiresSelection;
    // No action takes parameters.
    bool acceptsParameters;
};

const std::vector<McpActionEntry>& GetActionTable();
// The row of exactly this id; null for none.
const McpActionEntry* FindAction(std::string_view actionId);

// The selected elements' ordinals, in selection order.
std::vector<int> SelectedOrdinals();
// Puts a recorded selection back; elements a command removed have no row
// any more and are left out.
void RestoreActionSelection(sw::MainFrame& frame, const std::vector<int>& recorded);
// Whether the window would run the command now: its update pass says what
// the menu item would show (the row's enable rule, the busy document, the
// sprite rules, a missing handler). The menu event itself counts as handled
// even when the filter swallowed it, so it cannot tell.
bool IsActionEnabled(sw::MainFrame& frame, int commandId);

// The menu bar's label of the command without mnemonic and accelerator;
// `defaultLabel` (or "") without window, menu bar or item.
std::string GetMenuItemLabel(const sw::MainFrame* frame, int commandId, const char* defaultLabel);

// Runs the menu command `commandId` on the "target" of `params` (selected
// for the run only) or, without one, on the current selection. `targetCount`
// gets the number of elements acted on.
bool InvokeActionOnTarget(sw::MainFrame* frame, const nlohmann::json& params, const qvSvgDocument* document,
                          int commandId, bool requireSelection, int& targetCount, wxString& errorText,
                          std::string& message);

}  // namespace swmcp
