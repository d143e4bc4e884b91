#include "mcp/dispatch/ToolDispatcher.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <wx/window.h>

#include "commands/history/CommandHistory.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/dispatch/CommandDispatchController.h"
#include "editor/controllers/window/InteractionGuard.h"
#include "editor/frame/MainFrame.h"
#include "mcp/dispatch/BridgeLog.h"
#include "mcp/protocol/BoundedJson.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/PathText.h"
#include "mcp/protocol/ParameterReaders.h"
#include "mcp/protocol/RequestReader.h"
#include "mcp/protocol/PreferenceTable.h"
#include "mcp/protocol/ToolArguments.h"
#include "mcp/protocol/ToolCatalogue.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/OffThreadWork.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

namespace {

const char* const kLifecycleMessage =
    "Shapewright is waiting for an interactive open, source repair, or dialog choice. Finish or cancel that "
    "operation, then retry the tool call.";
const char* const kSharedEditingMessage =
    "Finish shared-symbol editing in the editor before changing sprite context, preferences or history through "
    "automation. Save and export require a completed drawing gesture.";
const char* const kSpriteMessage =
    "This generic operation is not qualified for SVG sprites. Use the explicit-context sprite tools; "
    "document_save and document_saveAs save the complete sprite.";

bool InList(const std::vector<std::string>& list, const std::string& name)
{
    for (const std::string& entry : list)
        if (entry == name)
            return true;
    return false;
}

// The canvas's document, parsed content or not: the sprite guards look
// only for its session.
const qvSvgDocument* CanvasDocument(sw::MainFrame& frame)
{
    const sw::SvgCanvas* canvas = frame.GetCanvas();
    return canvas ? canvas->GetDocument() : nullptr;
}

bool IsSharedEditingActive(sw::MainFrame& frame)
{
    const sw::FrameSpriteRules* rules = frame.CommandDispatch().SpriteRules();
    return rules && rules->IsSharedEditingActive();
}

// A call's reply once its body (and finish) ran.
nlohmann::json ReplyOf(ToolCall& call)
{
    if (call.Failed())
        return std::move(call.reply);
    return MakeJsonRpcResult(call.id, {{"message", call.message}, {"data", std::move(call.data)}});
}

// The reply to the exception being handled.
nlohmann::json ReplyToException(const nlohmann::json& id)
{
    try {
        throw;
    } catch (const AmbiguousElementId& error) {
        return MakeAmbiguousIdRejection(id, error);
    } catch (const ArgumentRangeError& error) {
        return MakeJsonRpcError(id, kJsonRpcInvalidParams, error.what());
    } catch (const std::exception& error) {
        return MakeJsonRpcError(id, kJsonRpcRefused, error.what());
    } catch (...) {
        // Nothing outside the standard family is expected, but the line
        // still gets its one reply.
        return MakeJsonRpcError(id, kJsonRpcRefused, "The tool failed.");
    }
}

// A reply whose text would pass this many bytes is written off the window's
// thread: its writing grows with it.
constexpr std::size_t kReplyWrittenOnWindow = 64u * 1024u;

}  // namespace

bool IsAwaitingInteractiveChoice(sw::MainFrame& frame) { return frame.Guard().IsAwaitingChoice(); }

void AddBatchRefusalMembers(const std::string& name, const nlohmann::json& arguments, nlohmann::json& reply)
{
    static const std::vector<std::string> categories = {"stale_plan",
                                                        "invalid_arguments",
                                                        "invalid_path",
                                                        "invalid_selection",
                                                        "stale_selection",
                                                        "no_eligible_selection",
                                                        "no_active_explorer_folder",
                                                        "explorer_busy",
                                                        "current_editor_conflict"};
    if (name.rfind("explorer_batch_", 0) != 0 || !reply.is_object())
        return;
    const auto error = reply.find("error");
    if (error == reply.end() || !error->is_object())
        return;
    const auto data = error->find("data");
    if (data == error->end() || !data->is_object())
        return;
    const auto category = data->find("category");
    const std::string text = category != data->end() && category->is_string() ? category->get<std::string>() : "";
    if (!InList(categories, text))
        return;
    (*data)["can_apply"] = false;
    (*data)["no_op"] = false;
    if (IsStringArgument(arguments, "mode", "apply")) {
        (*data)["applied_summary"] = {{"committed_files", 0}, {"unrecovered_files", 0}};
        (*data)["committed_paths"] = nlohmann::json::array();
        (*data)["unrecovered_paths"] = nlohmann::json::array();
    }
}

ToolDispatcher::ToolDispatcher(FrameSource frame, ToolEnvironment environment)
    : m_frame(std::move(frame)), m_environment(std::move(environment)), m_replyBytesOnWindow(kReplyWrittenOnWindow)
{
    std::vector<ToolRow> built;
    AddAppTools(built);
    AddViewTools(built);
    AddDocumentTools(built);
    AddCodePreviewTools(built);
    AddTreeTools(built);
    AddHistoryTools(built);
    AddElementEditTools(built);
    AddElementArrangeTools(built);
    AddPathOperationTools(built);
    AddEditablePathTools(built);
    AddTraceTools(built);
    AddStyleLibraryTools(built);
    AddSpriteTools(built);
    AddPaletteTools(built);
    AddGradientTools(built);
    AddIconTools(built);
    AddExportTools(built);
    AddShapeTools(built);
    AddStyleTools(built);
    AddAutoGradientTools(built);
    AddExplorerTools(built);
    AddExplorerBatchTools(built);
    AddExplorerTransformBatchTools(built);
    AddExplorerExportBatchTools(built);
    AddExplorerFileTools(built);
    std::unordered_map<std::string, ToolHandler> handlers;
    for (ToolRow& row : built) {
        if (!IsCatalogueTool(row.name) || !handlers.emplace(row.name, std::move(row.handler)).second)
            throw std::logic_error("tool row outside the catalogue or given twice: " + row.name);
    }
    // One row per catalogue name, in catalogue order; a name without its
    // tool is a fault of the program, found at start.
    for (const std::string& name : GetToolCatalogue()) {
        const auto found = handlers.find(name);
        if (found == handlers.end())
            throw std::logic_error("catalogue tool without a row: " + name);
        m_index.emplace(name, m_rows.size());
        m_rows.push_back({name, std::move(found->second)});
    }
}

bool ToolDispatcher::ReplaceHandlerForTesting(const std::string& name, ToolHandler handler)
{
    const auto it = m_index.find(name);
    if (it == m_index.end())
        return false;
    m_rows[it->second].handler = std::move(handler);
    return true;
}

nlohmann::json ToolDispatcher::Dispatch(const nlohmann::json& id, const std::string& name, nlohmann::json& arguments,
                                        const PackedIntegerArray* packed, sw::MainFrame* frame,
                                        std::unique_ptr<ToolCall>* later)
{
    const auto row = m_index.find(name);
    if (row == m_index.end())
        return MakeJsonRpcError(id, kJsonRpcMethodNotFound, "Unknown method.");
    // Before the body: a member the tool's schema does not list is refused,
    // not ignored.
    if (const std::optional<std::string> unexpected = FindUnexpectedToolArgument(name, arguments))
        return MakeJsonRpcError(id, kJsonRpcInvalidParams, UnexpectedArgumentText(*unexpected));
    ToolCall call;
    call.id = id;
    call.name = name;
    // The arguments move in and out: a copy of a large value would cost
    // its size again.
    call.arguments = std::move(arguments);
    call.packed = packed;
    call.frame = frame;
    call.environment = &m_environment;
    m_rows[row->second].handler(call);
    if (call.Deferred() && !call.Failed()) {
        if (later) {
            // The request's packed list dies with the line.
            call.packed = nullptr;
            *later = std::make_unique<ToolCall>(std::move(call));
            return nullptr;
        }
        const std::function<void()> work = std::move(call.work);
        const std::function<void(ToolCall&)> finish = std::move(call.finish);
        call.work = nullptr;
        call.finish = nullptr;
        if (work)
            work();
        finish(call);
    }
    arguments = std::move(call.arguments);
    return ReplyOf(call);
}

nlohmann::json ToolDispatcher::FinishDeferred(ToolCall& call, const std::exception_ptr& failure)
{
    const BridgeLogScope log;
    try {
        if (failure)
            std::rethrow_exception(failure);
        call.frame = m_frame ? m_frame() : nullptr;
        if (!call.frame)
            return MakeJsonRpcError(call.id, kJsonRpcRefused, "The editor window closed before the call finished.");
        const std::function<void(ToolCall&)> finish = std::move(call.finish);
        call.finish = nullptr;
        finish(call);
        nlohmann::json reply = ReplyOf(call);
        AddBatchRefusalMembers(call.name, call.arguments, reply);
        // As for a reply given at once: a path the tool quotes is cut.
        CutQuotedPathArgumentsInReply(reply, call.arguments);
        return reply;
    } catch (...) {
        nlohmann::json reply = ReplyToException(call.id);
        CutQuotedPathArgumentsInReply(reply, call.arguments);
        return reply;
    }
}

nlohmann::json ToolDispatcher::Answer(const std::string& line)
{
    ReadRequest request = ReadRequestLine(line);
    return Answer(request);
}

namespace {

// Tools whose own checks refuse a path holding NUL, in their own words and
// order: the code export, the Explorer batches, the sprite and style
// library tools and the bitmap trace.
bool ChecksNulInPathsItself(const std::string& tool)
{
    const auto startsWith = [&](std::string_view prefix) { return tool.compare(0, prefix.size(), prefix) == 0; };
    return tool == "export" || tool == "document_placeTraceBitmap" || startsWith("explorer_batch_") ||
           startsWith("sprite_") || startsWith("styles_");
}

}  // namespace

nlohmann::json ToolDispatcher::Answer(ReadRequest& parsed) { return Answer(parsed, nullptr); }

nlohmann::json ToolDispatcher::Answer(ReadRequest& parsed, std::unique_ptr<ToolCall>* later)
{
    // Nothing a call logs may open a window that waits for a person.
    const BridgeLogScope log;
    // The line was measured before anything was built from it: the copies
    // of `id` and `params`, every tool's reading and the reply's writing
    // recurse as deep as the value nests.
    if (parsed.status == BoundedJsonStatus::TooDeep) {
        const RequestEnvelope& envelope = parsed.envelope;
        return MakeJsonRpcError(envelope.isObject && envelope.hasId ? envelope.id : nlohmann::json(),
                                kJsonRpcInvalidRequest, NestingLimitMessage());
    }
    if (parsed.status == BoundedJsonStatus::NotJson)
        return MakeJsonRpcError(nullptr, parsed.deep ? kJsonRpcParseError : kJsonRpcRefused, parsed.error);
    nlohmann::json id;
    std::string name;
    nlohmann::json arguments = nlohmann::json::object();
    try {
        nlohmann::json request = std::move(parsed.request);
        // An id is a string, a number or null: an array or object id is
        // never built, so nothing of it can be echoed.
        if (!request.is_object() || parsed.idNotScalar)
            return MakeJsonRpcError(nullptr, kJsonRpcInvalidRequest, "Invalid request object.");
        if (const auto it = request.find("id"); it != request.end())
            id = *it;
        if (parsed.methodTooLong)
            return MakeJsonRpcError(id, kJsonRpcMethodNotFound, "Unknown method.");
        name = request.value("method", std::string());
        if (name.empty())
            return MakeJsonRpcError(id, kJsonRpcInvalidRequest, "Missing method.");
        name = CanonicalizeMethodName(std::move(name));
        sw::MainFrame* frame = m_frame ? m_frame() : nullptr;
        if (!frame)
            return MakeJsonRpcError(id, kJsonRpcRefused, "Main application is not ready.");
        if (!IsLifecycleGuardExempt(name) && IsAwaitingInteractiveChoice(*frame))
            return MakeJsonRpcRejection(id, kJsonRpcRefused, "lifecycle_guard", kLifecycleMessage);
        if (const auto it = request.find("params"); it != request.end())
            arguments = std::move(*it);
        // A path a reply wrote escaped (its name is not UTF-8) names its
        // file again in whichever tool takes it.
        UnescapePathArguments(arguments);
        // A path holding a NUL is refused before anything is opened: the
        // system would take the bytes before it for the name. The tools
        // that refuse it in words of their own do so in their turn.
        if (!ChecksNulInPathsItself(name)) {
            if (const std::string member = FindPathArgumentWithNul(arguments); !member.empty())
                return MakeJsonRpcError(id, kJsonRpcInvalidParams, member + " contains NUL.");
        }
        if (!parsed.oversizedMember.empty())
            return MakeJsonRpcError(id, kJsonRpcInvalidParams,
                                    OversizedArgumentText(parsed.oversizedMember, parsed.oversizedValues));
        const qvSvgDocument* document = CanvasDocument(*frame);
        if (document && document->GetSpriteSession()) {
            if (IsSharedEditingActive(*frame)) {
                const bool listed = InList(GetSharedEditingAllowedTools(), name);
                const bool needsQuiet = name == "document_save" || name == "document_saveAs" || name == "sprite_export";
                const bool busy = frame->Tools().History().HasOpenTransaction() || wxWindow::GetCapture();
                if (!listed || (needsQuiet && busy))
                    return MakeJsonRpcRejection(id, kJsonRpcRefused, "sprite.shared_editing", kSharedEditingMessage);
            }
            const bool qualified = IsSpriteQualifiedTool(name) &&
                                   (name != "prefs_set" || (AreSpriteSafePrefsKeys(arguments) &&
                                                            !frame->Tools().History().HasOpenTransaction()));
            if (!qualified)
                return MakeJsonRpcRejection(id, kJsonRpcRefused, "sprite.operation_not_available", kSpriteMessage);
        }
        nlohmann::json reply = Dispatch(id, name, arguments, parsed.packed ? &*parsed.packed : nullptr, frame, later);
        if (later && *later)
            return reply;
        AddBatchRefusalMembers(name, arguments, reply);
        CutQuotedPathArgumentsInReply(reply, arguments);
        return reply;
    } catch (...) {
        nlohmann::json reply = ReplyToException(id);
        CutQuotedPathArgumentsInReply(reply, arguments);
        return reply;
    }
}

namespace {

// Whether the reply's text outgrows `budget`, as a walk that stops once it
// does: it costs the window no more than the bound however large the reply.
bool ReplyOutgrows(const nlohmann::json& reply, std::size_t budget)
{
    // A member's quotes, colon and comma, or a number's digits.
    constexpr std::size_t kMemberCost = 8;
    std::vector<const nlohmann::json*> pending{&reply};
    std::size_t spent = 0;
    while (!pending.empty()) {
        const nlohmann::json* value = pending.back();
        pending.pop_back();
        spent += kMemberCost;
        if (value->is_string()) {
            spent += value->get_ref<const nlohmann::json::string_t&>().size();
        } else if (value->is_binary()) {
            spent += value->get_binary().size();
        } else if (value->is_object()) {
            for (auto it = value->begin(); it != value->end() && spent <= budget; ++it) {
                spent += it.key().size() + kMemberCost;
                pending.push_back(&*it);
            }
        } else if (value->is_array()) {
            for (auto it = value->begin(); it != value->end() && spent <= budget; ++it) {
                spent += kMemberCost;
                pending.push_back(&*it);
            }
        }
        if (spent > budget)
            return true;
    }
    return false;
}

}  // namespace

void ToolDispatcher::SendReply(McpTcpServer& server, wxSocketBase* client, const McpTcpServer::HeldTurn* held,
                               nlohmann::json reply, std::string idText)
{
    if (!ReplyOutgrows(reply, m_replyBytesOnWindow)) {
        ReplyPieces pieces = SplitReplyAroundId(reply, std::move(idText));
        if (held)
            server.AnswerHeldTurn(*held, std::move(pieces));
        else
            server.QueueResponse(client, std::move(pieces));
        return;
    }
    const McpTcpServer::HeldTurn turn = held ? *held : server.HoldTurn(client);
    if (!turn.client) {
        server.QueueResponse(client, SplitReplyAroundId(reply, std::move(idText)));
        return;
    }
    auto text = std::make_shared<nlohmann::json>(std::move(reply));
    auto pieces = std::make_shared<ReplyPieces>();
    server.RunOffThread(
        [text, pieces, idText = std::move(idText)]() mutable {
            RunBeforeOffThreadToolWork();
            *pieces = SplitReplyAroundId(*text, std::move(idText));
            // The reply's values are freed here too.
            *text = nullptr;
        },
        [&server, turn, pieces] {
            if (pieces->head.empty())
                pieces->head = SerializeReply(MakeJsonRpcError(nullptr, kJsonRpcRefused, "The reply could not be written."));
            server.AnswerHeldTurn(turn, std::move(*pieces));
        });
}

void ToolDispatcher::HandleRequest(McpTcpServer& server, wxSocketBase* client, ReadRequest& request)
{
    std::unique_ptr<ToolCall> later;
    nlohmann::json reply = Answer(request, &later);
    if (!later) {
        SendReply(server, client, nullptr, std::move(reply), std::move(request.idText));
        return;
    }
    // The client's turn stays held until the reply is queued; a client
    // that went meanwhile finds its reply dropped by the server.
    const McpTcpServer::HeldTurn turn = server.HoldTurn(client);
    const std::shared_ptr<ToolCall> call(std::move(later));
    const auto failure = std::make_shared<std::exception_ptr>();
    std::function<void()> work = std::move(call->work);
    call->work = nullptr;
    server.RunOffThread(
        [work = std::move(work), failure] {
            const BridgeLogScope log;
            try {
                if (work)
                    work();
            } catch (...) {
                *failure = std::current_exception();
            }
        },
        [this, &server, client, call, failure, turn, idText = std::move(request.idText)]() mutable {
            SendReply(server, client, &turn, FinishDeferred(*call, *failure), std::move(idText));
        });
}

}  // namespace swmcp
