// The tools that work on the open sprite: sprite_inspect and sprite_select.
// Every call is typed member by member first, then must find a sprite, then
// (except a plain inventory) must name the session and revision the client
// last saw, so that no answer or change applies to a sprite that moved on.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "commands/history/CommandHistory.h"
#include "editor/controllers/CanvasToolsController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/SpriteInventory.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

namespace {

constexpr const char* kInvalid = "sprite.invalid_arguments";

bool IsIntegerIn(const nlohmann::json& value, std::int64_t minimum, std::int64_t maximum)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() >= static_cast<std::uint64_t>(std::max<std::int64_t>(minimum, 0)) &&
               value.get<std::uint64_t>() <= static_cast<std::uint64_t>(maximum);
    return value.is_number_integer() && value.get<std::int64_t>() >= minimum && value.get<std::int64_t>() <= maximum;
}

// The typing rules every sprite tool applies to its members, in the order
// the object keeps them; the first violation's sentence, or empty.
std::string CheckSpriteArgumentTypes(const std::string& tool, const nlohmann::json& params)
{
    const bool resize = tool == "sprite_manage" && params.contains("action") && params.at("action").is_string() &&
                        params.at("action").get_ref<const std::string&>() == "resize";
    for (auto it = params.begin(); it != params.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = *it;
        if ((tool == "sprite_export" && key == "replace_existing") ||
            (tool == "sprite_manage" && key == "resize_artwork") || (resize && key == "preserve_aspect_ratio")) {
            if (!value.is_boolean())
                return key + " must be boolean.";
            continue;
        }
        if (tool == "sprite_export" && (key == "width" || key == "height")) {
            if (!IsIntegerIn(value, 1, 2048))
                return key + " must be an integer from 1 through 2048.";
            continue;
        }
        if (tool == "sprite_manage" && (key == "width" || key == "height")) {
            if (!value.is_number() || !(value.get<double>() >= 8 && value.get<double>() <= 1024))
                return key + " must be a finite number from 8 through 1024.";
            continue;
        }
        if (tool == "sprite_manage" && (key == "default_width" || key == "default_height")) {
            if (!IsIntegerIn(value, 8, 1024))
                return key + " must be an integer from 8 through 1024.";
            continue;
        }
        if (tool == "sprite_export" && key == "sizes") {
            if (!value.is_array() || value.empty() || value.size() > 32)
                return "sizes must contain 1..32 unique integer pixel sizes.";
            std::vector<std::int64_t> seen;
            for (const nlohmann::json& size : value) {
                const std::int64_t number = IsIntegerIn(size, 1, 2048) ? size.get<std::int64_t>() : 0;
                if (number == 0 || std::find(seen.begin(), seen.end(), number) != seen.end())
                    return "sizes must contain unique integer pixel sizes from 1 through 2048.";
                seen.push_back(number);
            }
            continue;
        }
        if (!value.is_string() || value.get_ref<const std::string&>().size() > 16777216u ||
            value.get_ref<const std::string&>().find('\0') != std::string::npos)
            return "Arguments must be bounded strings without NUL.";
    }
    return {};
}

std::string StringMember(const nlohmann::json& params, const char* key)
{
    const auto it = params.find(key);
    return it == params.end() ? std::string() : it->get<std::string>();
}

// The one icon whose public id is exactly the member's text.
std::size_t FindUniqueSpriteEntry(const swsprite::Session& session, const nlohmann::json& params, const char* key)
{
    const std::string wanted = StringMember(params, key);
    if (wanted.empty())
        return swsprite::kNoIndex;
    const wxString id = wxString::FromUTF8(wanted);
    std::size_t found = swsprite::kNoIndex;
    for (std::size_t i = 0; i < session.EntryCount(); ++i)
        if (session.Entries()[i].id == id) {
            if (found != swsprite::kNoIndex)
                return swsprite::kNoIndex;
            found = i;
        }
    return found;
}

bool OnlyMembers(const nlohmann::json& params, std::initializer_list<const char*> allowed)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        if (std::none_of(allowed.begin(), allowed.end(), [&it](const char* name) { return it.key() == name; }))
            return false;
    return true;
}

void Inspect(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    const nlohmann::json& params = call.arguments;
    if (!OnlyMembers(params, {"scope", "expected_session", "expected_revision", "entry_id"})) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "Unexpected inspect argument.");
        return;
    }
    nlohmann::json data = BuildSpriteInventoryJson(call.frame, session);
    const std::string scope = params.contains("scope") ? StringMember(params, "scope") : std::string("inventory");
    const bool hasEntry = params.contains("entry_id");
    if (scope == "inventory") {
        if (hasEntry) {
            call.Reject(kJsonRpcInvalidParams, kInvalid, "entry_id requires scope:entry or scope:shared_symbol.");
            return;
        }
    } else if (scope == "resources") {
        if (hasEntry) {
            call.Reject(kJsonRpcInvalidParams, kInvalid, "Resources inspect has no entry_id.");
            return;
        }
        nlohmann::json resources = nlohmann::json::array();
        wxString error;
        const std::vector<swsprite::SharedResource> gradients = session->SharedGradientUsers(&error);
        if (!error.empty()) {
            call.Reject(kJsonRpcRefused, "sprite.operation_failed", ToUtf8String(error));
            return;
        }
        for (const swsprite::SharedResource& gradient : gradients)
            resources.push_back({{"kind", "gradient"},
                                 {"resource_id", ToUtf8String(gradient.id)},
                                 {"xml", ToUtf8String(gradient.markup)},
                                 {"users", EntryIdsToJson(*session, gradient.users)},
                                 {"editable", gradient.editable},
                                 {"reason", ToUtf8String(gradient.reason)}});
        const std::vector<swsprite::SharedStyle> styles = session->SharedStyleUsers(&error);
        if (!error.empty()) {
            call.Reject(kJsonRpcRefused, "sprite.operation_failed", ToUtf8String(error));
            return;
        }
        for (const swsprite::SharedStyle& style : styles)
            resources.push_back({{"kind", "style"},
                                 {"resource_id", ToUtf8String(style.className)},
                                 {"declarations", ToUtf8String(style.declarations)},
                                 {"users", EntryIdsToJson(*session, style.users)},
                                 {"editable", style.editable},
                                 {"reason", ToUtf8String(style.reason)}});
        data["resources"] = std::move(resources);
    } else if (scope == "entry" || scope == "shared_symbol") {
        if (StringMember(params, "entry_id").empty()) {
            call.Reject(kJsonRpcInvalidParams, kInvalid, "entry_id is required.");
            return;
        }
        const std::size_t index = FindUniqueSpriteEntry(*session, params, "entry_id");
        if (index == swsprite::kNoIndex) {
            call.Reject(kJsonRpcRefused, "sprite.entry_not_found", "Use one exact, unique public SVG entry ID.");
            return;
        }
        wxString error;
        const wxString text = session->EffectiveSource(&error);
        swsprite::Source pending;
        if (!error.empty() || text.empty() || pending.Load(text, &error) != swsprite::Source::LoadResult::Loaded) {
            call.Reject(kJsonRpcRefused, "sprite.protected_entry", ToUtf8String(error));
            return;
        }
        wxString svg;
        swsprite::SharedResource symbol;
        bool built = false;
        if (scope == "shared_symbol") {
            symbol = pending.QualifySharedSymbol(index);
            if (!symbol.editable) {
                call.Reject(kJsonRpcRefused, "sprite.protected_entry", ToUtf8String(symbol.reason));
                return;
            }
            // The shared symbol's own drawing, as every icon that uses it shows it.
            built = pending.BuildExportSource(index, svg, &error);
        } else {
            built = pending.BuildEntrySource(index, svg, &error);
        }
        if (!built) {
            call.Reject(kJsonRpcRefused, "sprite.protected_entry", ToUtf8String(error));
            return;
        }
        data["entry_id"] = StringMember(params, "entry_id");
        data["svg"] = ToUtf8String(svg);
        data["source_scope"] = scope;
        swsprite::EntryProperties properties;
        if (pending.GetEntryProperties(index, properties, nullptr))
            data["entry_properties"] = {{"entry_id", ToUtf8String(properties.id)},
                                        {"name", ToUtf8String(properties.name)},
                                        {"description", ToUtf8String(properties.description)},
                                        {"preserve_aspect_ratio", ToUtf8String(properties.preserveAspectRatio)},
                                        {"x", properties.viewBox[0]},
                                        {"y", properties.viewBox[1]},
                                        {"width", properties.viewBox[2]},
                                        {"height", properties.viewBox[3]},
                                        {"has_view_box", properties.hasViewBox},
                                        {"editable", properties.editable},
                                        {"reason", ToUtf8String(properties.reason)}};
        if (scope == "shared_symbol" && !symbol.id.empty())
            data["shared_symbol"] = {{"symbol_id", ToUtf8String(symbol.id)},
                                     {"name", ToUtf8String(symbol.markup)},
                                     {"affected_entry_ids", EntryIdsToJson(*session, symbol.users)},
                                     {"editable", symbol.editable},
                                     {"reason", ToUtf8String(symbol.reason)}};
    } else {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "scope must be inventory, entry, shared_symbol or resources.");
        return;
    }
    call.Succeed("Sprite inspected.", std::move(data));
}

void Select(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    const nlohmann::json& params = call.arguments;
    if (!OnlyMembers(params, {"expected_session", "expected_revision", "entry_id"}) ||
        StringMember(params, "entry_id").empty()) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "Select requires one exact entry_id and expected context.");
        return;
    }
    const std::size_t index = FindUniqueSpriteEntry(*session, params, "entry_id");
    if (index == swsprite::kNoIndex) {
        call.Reject(kJsonRpcRefused, "sprite.entry_not_found", "Use one exact, unique public SVG entry ID.");
        return;
    }
    if (call.frame->Tools().History().HasOpenTransaction()) {
        call.Reject(kJsonRpcRefused, "sprite.operation_failed",
                    "Finish the current transaction before selecting another icon.");
        return;
    }
    // The window shows the icon's own workspace; the session then names it
    // active.
    if (!session->RequestEntryActivation(index) || session->ActiveEntry() != index) {
        call.Reject(kJsonRpcRefused, "sprite.operation_failed", "The requested sprite entry could not be activated.");
        return;
    }
    call.Succeed("Sprite entry selected.", BuildSpriteInventoryJson(call.frame, session));
}

void HandleSpriteRequest(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    if (!params.is_object()) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "Arguments must be an object.");
        return;
    }
    if (const std::string wrong = CheckSpriteArgumentTypes(call.name, params); !wrong.empty()) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, wrong);
        return;
    }
    const std::shared_ptr<swsprite::Session> session = SpriteSessionOf(call.Document());
    if (!session) {
        call.Reject(kJsonRpcRefused, "sprite.no_document", "Open an SVG sprite document first.");
        return;
    }
    const bool inventory =
        call.name == "sprite_inspect" && (!params.contains("scope") || StringMember(params, "scope") == "inventory");
    if (!inventory || params.contains("expected_session") || params.contains("expected_revision")) {
        const std::string expectedSession = StringMember(params, "expected_session");
        const std::string expectedRevision = StringMember(params, "expected_revision");
        if (expectedSession.empty() || expectedRevision.empty()) {
            call.Reject(kJsonRpcInvalidParams, kInvalid,
                        "expected_session and expected_revision are required; inspect inventory first.");
            return;
        }
        if (MakeSpriteSessionId(session) != expectedSession || MakeSpriteRevision(*session) != expectedRevision) {
            call.Reject(kJsonRpcRefused, "sprite.stale_context",
                        "The sprite document or editing context changed. Inspect again; nothing was changed.");
            return;
        }
    }
    if (call.name == "sprite_inspect")
        Inspect(call, session);
    else if (call.name == "sprite_select")
        Select(call, session);
    else
        call.Reject(kJsonRpcInvalidParams, kInvalid, "Unknown sprite operation.");
}

}  // namespace

void AddSpriteTools(std::vector<ToolRow>& rows)
{
    InstallSpriteFormatters();
    rows.push_back({"sprite_inspect", HandleSpriteRequest});
    rows.push_back({"sprite_select", HandleSpriteRequest});
}

}  // namespace swmcp
