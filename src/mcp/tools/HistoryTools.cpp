// history_beginTransaction, history_commitTransaction,
// history_rollbackTransaction, history_undo, history_redo, action_list and
// action_invoke.
#include <string>
#include <vector>

#include <wx/event.h>

#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/dispatch/CommandDispatchController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/canvas/PathToolsController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/ActionTable.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/StateJson.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/ToolServices.h"
#include "mcp/tools/ToolTargets.h"
#include "mcp/tools/Utf8Text.h"

namespace swmcp {

namespace {

const nlohmann::json* ArgumentMember(const ToolCall& call, const char* key)
{
    if (!call.arguments.is_object())
        return nullptr;
    const auto it = call.arguments.find(key);
    return it == call.arguments.end() ? nullptr : &*it;
}

sw::CommandHistory& WindowHistory(ToolCall& call) { return call.frame->Tools().History(); }

void BeginClientTransaction(ToolCall& call)
{
    const nlohmann::json* label = ArgumentMember(call, "label");
    if (label && !label->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "label must be a string.");
        return;
    }
    if (!call.RequireDocument())
        return;
    sw::CommandHistory& history = WindowHistory(call);
    if (history.HasOpenTransaction()) {
        call.Fail(kJsonRpcRefused, "Transaction already active.");
        return;
    }
    const std::string id = MakeTransactionId();
    if (!history.BeginTransaction(id, label ? label->get<std::string>() : std::string())) {
        call.Fail(kJsonRpcRefused, "Unable to start transaction.");
        return;
    }
    call.Succeed("Transaction started.", {{"txId", id}});
}

ToolHandler CloseTransaction(bool commit)
{
    return [commit](ToolCall& call) {
        const nlohmann::json* id = ArgumentMember(call, "txId");
        if (!id || !id->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "Missing txId.");
            return;
        }
        sw::CommandHistory& history = WindowHistory(call);
        const std::string& name = id->get_ref<const std::string&>();
        const bool done = commit ? history.CommitTransaction(name) : history.RollbackTransaction(name);
        if (!done) {
            call.Fail(kJsonRpcRefused, commit ? "Transaction commit failed." : "Transaction rollback failed.");
            return;
        }
        call.frame->RefreshSelectionInfo();
        call.frame->RepaintCanvas();
        call.Succeed(commit ? "Transaction committed." : "Transaction rolled back.", MakeHistoryStateJson(history));
    };
}

ToolHandler MoveInHistory(bool undo)
{
    return [undo](ToolCall& call) {
        sw::SelectionEditController& edits = call.frame->PathTools().SelectionEdit();
        wxString message;
        if (!(undo ? edits.UndoFromMcp(&message) : edits.RedoFromMcp(&message))) {
            call.Fail(kJsonRpcRefused, ToUtf8String(message));
            return;
        }
        call.Succeed(undo ? "Undo completed." : "Redo completed.", MakeHistoryStateJson(WindowHistory(call)));
    };
}

void ListActions(ToolCall& call)
{
    const nlohmann::json* filter = ArgumentMember(call, "filter");
    if (filter && !filter->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "filter must be a string.");
        return;
    }
    const std::string lowered = filter ? ToLowerAscii(filter->get<std::string>()) : std::string();
    nlohmann::json actions = nlohmann::json::array();
    for (const McpActionEntry& entry : GetActionTable()) {
        const std::string label = GetMenuItemLabel(call.frame, entry.commandId, entry.defaultLabel);
        if (!lowered.empty() && ToLowerAscii(entry.actionId).find(lowered) == std::string::npos &&
            ToLowerAscii(label).find(lowered) == std::string::npos)
            continue;
        actions.push_back({{"actionId", entry.actionId},
                           {"label", label},
                           {"menuPath", entry.category},
                           {"requiresSelection", entry.requiresSelection}});
    }
    const std::size_t count = actions.size();
    call.Succeed("Actions listed.", {{"actions", std::move(actions)}, {"count", count}});
}


void InvokeAction(ToolCall& call)
{
    const nlohmann::json* actionId = ArgumentMember(call, "actionId");
    if (!actionId || !actionId->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing actionId.");
        return;
    }
    const nlohmann::json* targets = ArgumentMember(call, "targets");
    if (targets && !targets->is_array()) {
        call.Fail(kJsonRpcInvalidParams, "targets must be an array.");
        return;
    }
    const nlohmann::json* params = ArgumentMember(call, "params");
    if (params && !params->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "params must be an object.");
        return;
    }
    const nlohmann::json* keep = ArgumentMember(call, "keepSelection");
    if (keep && !keep->is_boolean()) {
        call.Fail(kJsonRpcInvalidParams, "keepSelection must be a boolean.");
        return;
    }
    const bool keepSelection = keep && keep->get<bool>();
    const McpActionEntry* entry = FindAction(actionId->get_ref<const std::string&>());
    if (!entry) {
        call.Fail(kJsonRpcInvalidParams, "Unknown actionId.");
        return;
    }
    if (params && !params->empty() && !entry->acceptsParameters) {
        call.Fail(kJsonRpcInvalidParams, "params not supported for this action.");
        return;
    }
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    sw::MainFrame& frame = *call.frame;
    const std::vector<int> recorded = SelectedOrdinals();
    if (targets) {
        TargetList resolved;
        std::string reason;
        if (!ResolveMcpTargets(call.arguments, document, resolved, reason)) {
            call.Fail(kJsonRpcInvalidParams, reason);
            return;
        }
        std::vector<int> ordinals;
        for (const wxlunasvg::Element& element : resolved)
            ordinals.push_back(element.uniqueId());
        wxString refusal;
        if (!frame.Layers().SelectByOrdinals(ordinals, &refusal)) {
            call.Fail(kJsonRpcRefused, ToUtf8String(refusal));
            return;
        }
    }
    auto restore = [&] {
        if (!keepSelection)
            RestoreActionSelection(frame, recorded);
    };
    if (entry->requiresSelection && sw::GetSelectedElements().empty()) {
        restore();
        call.Fail(kJsonRpcRefused, "Selection required for this action.");
        return;
    }
    bool handled = false;
    if (IsActionEnabled(frame, entry->commandId)) {
        wxCommandEvent event(wxEVT_MENU, entry->commandId);
        event.SetEventObject(&frame);
        handled = frame.CommandDispatch().ProcessSafely(event);
    }
    restore();
    if (!handled) {
        call.Fail(kJsonRpcRefused, "Action not handled.");
        return;
    }
    call.Succeed("Action invoked.", {{"actionId", entry->actionId}, {"handled", true}});
}

}  // namespace

void AddHistoryTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"history_beginTransaction", BeginClientTransaction});
    rows.push_back({"history_commitTransaction", CloseTransaction(true)});
    rows.push_back({"history_rollbackTransaction", CloseTransaction(false)});
    rows.push_back({"history_undo", MoveInHistory(true)});
    rows.push_back({"history_redo", MoveInHistory(false)});
    rows.push_back({"action_list", ListActions});
    rows.push_back({"action_invoke", InvokeAction});
}

}  // namespace swmcp
