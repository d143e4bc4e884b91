// The tools that work on the open sprite: sprite_inspect and sprite_select.
// Every call is typed member by member first, then must find a sprite, then
// (except a plain inventory) must name the session and revision the client
// last saw, so that no answer or change applies to a sprite that moved on.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <wx/window.h>

#include "batch/engine/export/ExportRecords.h"
#include "batch/options/ExportFormatNames.h"
#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/explorer/ExplorerTransferController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/ExplorerBatchReports.h"
#include "mcp/tools/ExplorerContext.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/SpriteContext.h"
#include "mcp/tools/SpriteInventory.h"
#include "mcp/tools/SpritePlans.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/export/SpriteExport.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

namespace {

// The category for calls whose arguments are wrong in themselves; it goes with
// kJsonRpcInvalidParams, while refusals caused by the document's state use kJsonRpcRefused and a
// category of their own.
constexpr const char* kInvalid = "sprite.invalid_arguments";

// The typing rules every sprite tool applies to its members, in the order
// the object keeps them; the first violation's sentence, or empty.
std::string CheckSpriteArgumentTypes(const std::string& tool, const nlohmann::json& params)
{
    // Worked out before the loop because preserve_aspect_ratio changes type with the action:
    // boolean for resize, text for set_entry_properties. The action's own type is tested first,
    // since get_ref throws on a value that is not a string.
    const bool resize = tool == "sprite_manage" && params.contains("action") && params.at("action").is_string() &&
                        params.at("action").get_ref<const std::string&>() == "resize";
    // Each special member ends in continue, so whatever reaches the bottom of the loop must be a
    // string. Unknown names are held to that rule too and are turned away later by the tool's own
    // list of allowed keys.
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
            std::int64_t number = 0;
            if (!JsonIntegerInRange(value, 1, 2048, number))
                return key + " must be an integer from 1 through 2048.";
            continue;
        }
        if (tool == "sprite_manage" && (key == "width" || key == "height")) {
            // The range test is written as a negated "inside", so a NaN, for which both
            // comparisons are false, is refused as well. Fractions such as 24.5 pass, unlike the
            // pixel sizes of an export.
            if (!value.is_number() || !(value.get<double>() >= 8 && value.get<double>() <= 1024))
                return key + " must be a finite number from 8 through 1024.";
            continue;
        }
        if (tool == "sprite_manage" && (key == "default_width" || key == "default_height")) {
            std::int64_t number = 0;
            if (!JsonIntegerInRange(value, 8, 1024, number))
                return key + " must be an integer from 8 through 1024.";
            continue;
        }
        if (tool == "sprite_export" && key == "sizes") {
            if (!value.is_array() || value.empty() || value.size() > 32)
                return "sizes must contain 1..32 unique integer pixel sizes.";
            // Duplicates are found by looking back through the sizes already accepted: in [16, 32,
            // 16] the third one matches the first and the whole list is refused. With at most 32
            // sizes the linear search is cheap.
            std::vector<std::int64_t> seen;
            for (const nlohmann::json& size : value) {
                std::int64_t number = 0;
                if (!JsonIntegerInRange(size, 1, 2048, number) ||
                    std::find(seen.begin(), seen.end(), number) != seen.end())
                    return "sizes must contain unique integer pixel sizes from 1 through 2048.";
                seen.push_back(number);
            }
            continue;
        }
        // The limit is 16 MiB, counted in UTF-8 bytes rather than characters. The type test must
        // come first, because get_ref throws on any other type.
        if (!value.is_string() || value.get_ref<const std::string&>().size() > 16777216u ||
            value.get_ref<const std::string&>().find('\0') != std::string::npos)
            return "Arguments must be bounded strings without NUL.";
    }
    return {};
}

std::string StringMember(const nlohmann::json& params, const char* key)
{
    // An absent member reads as empty text, so callers that must tell "absent" from "empty" ask
    // contains as well. A present member has to be a string, or get throws;
    // CheckSpriteArgumentTypes has to run before this is used.
    const auto it = params.find(key);
    return it == params.end() ? std::string() : it->get<std::string>();
}

// The one icon whose public id is exactly the member's text.
std::size_t FindUniqueSpriteEntry(const swsprite::Session& session, const nlohmann::json& params, const char* key)
{
    const std::string wanted = StringMember(params, key);
    // Empty text never matches, so an icon without an id cannot be picked by leaving the member
    // out.
    if (wanted.empty())
        return swsprite::kNoIndex;
    const wxString id = wxString::FromUTF8(wanted);
    std::size_t found = swsprite::kNoIndex;
    for (std::size_t i = 0; i < session.EntryCount(); ++i)
        if (session.Entries()[i].id == id) {
            // A second icon with the same id makes the answer ambiguous, so the search gives
            // kNoIndex, just as for no match. If icons 2 and 5 share an id, neither can be
            // addressed by it.
            if (found != swsprite::kNoIndex)
                return swsprite::kNoIndex;
            found = i;
        }
    return found;
}

// Builds the inventory first and lets each scope add its members to it, so a successful answer
// always carries the current context whatever was asked. A rejected call simply drops the
// half-built data.
void Inspect(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    const nlohmann::json& params = call.arguments;
    if (!HasOnlyAllowedKeys(params, {"scope", "expected_session", "expected_revision", "entry_id"})) {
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
        // The error text, not an empty list, tells a failed query from a sprite without shared
        // gradients; an empty list is a valid answer and yields an empty resources array.
        const std::vector<swsprite::SharedResource> gradients = session->SharedGradientUsers(&error);
        if (!error.empty()) {
            call.Reject(kJsonRpcRefused, "sprite.operation_failed", ToUtf8String(error));
            return;
        }
        // The resource_id given here is the text that update_shared_gradient later compares with,
        // so both sides must convert the id in the same way.
        for (const swsprite::SharedResource& gradient : gradients)
            resources.push_back({{"kind", "gradient"},
                                 {"resource_id", ToUtf8String(gradient.id)},
                                 {"xml", ToUtf8String(gradient.markup)},
                                 {"users", EntryIdsToJson(*session, gradient.users)},
                                 {"editable", gradient.editable},
                                 {"reason", ToUtf8String(gradient.reason)}});
        // The same error variable serves again; it is known to be empty here because a failed
        // gradient query has already returned.
        const std::vector<swsprite::SharedStyle> styles = session->SharedStyleUsers(&error);
        if (!error.empty()) {
            call.Reject(kJsonRpcRefused, "sprite.operation_failed", ToUtf8String(error));
            return;
        }
        // Styles are identified by their class name and carry declarations where gradients carry
        // xml, matching the member that update_shared_style expects back. Kind tells the two sorts
        // of row apart.
        for (const swsprite::SharedStyle& style : styles)
            resources.push_back({{"kind", "style"},
                                 {"resource_id", ToUtf8String(style.className)},
                                 {"declarations", ToUtf8String(style.declarations)},
                                 {"users", EntryIdsToJson(*session, style.users)},
                                 {"editable", style.editable},
                                 {"reason", ToUtf8String(style.reason)}});
        data["resources"] = std::move(resources);
    } else if (scope == "entry" || scope == "shared_symbol") {
        // Covers a missing entry_id and an empty one alike, so that neither is reported as an icon
        // that was not found.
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
        // The effective source is loaded into a separate Source, so building the answer works on
        // that and not on the session. The index was found in the session's entries and is used on
        // this one, which relies on both listing the icons in the same order.
        swsprite::Source pending;
        if (!error.empty() || text.empty() || pending.Load(text, &error) != swsprite::Source::LoadResult::Loaded) {
            call.Reject(kJsonRpcRefused, "sprite.protected_entry", ToUtf8String(error));
            return;
        }
        wxString svg;
        swsprite::SharedResource symbol;
        bool built = false;
        if (scope == "shared_symbol") {
            // Qualified before anything is built: a symbol that may not be edited is refused with
            // its reason, even though this call would only read it.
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
        // Tells the client which of the two drawings svg holds, since the same entry_id can be
        // asked for under either scope.
        data["source_scope"] = scope;
        swsprite::EntryProperties properties;
        // Properties are an extra: when they cannot be read, the member is left out and the call
        // still succeeds with the drawing. The viewBox array is in the order x, y, width, height.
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
        // For scope entry the symbol stays as it was constructed, so the scope is tested as well
        // as the id. The affected ids let a client see which icons a replacement of the symbol
        // would touch.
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

// Makes one icon the active one, without going through a plan. Everything is checked before the
// activation is requested, and the inventory is built after it so that the answer describes the
// new state.
void Select(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    const nlohmann::json& params = call.arguments;
    if (!HasOnlyAllowedKeys(params, {"expected_session", "expected_revision", "entry_id"}) ||
        StringMember(params, "entry_id").empty()) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "Select requires one exact entry_id and expected context.");
        return;
    }
    const std::size_t index = FindUniqueSpriteEntry(*session, params, "entry_id");
    if (index == swsprite::kNoIndex) {
        call.Reject(kJsonRpcRefused, "sprite.entry_not_found", "Use one exact, unique public SVG entry ID.");
        return;
    }
    // Another icon brings another workspace, so a transaction still open in the present one must
    // be finished first.
    if (call.frame->Tools().History().HasOpenTransaction()) {
        call.Reject(kJsonRpcRefused, "sprite.operation_failed",
                    "Finish the current transaction before selecting another icon.");
        return;
    }
    // The window shows the icon's own workspace; the session then names it
    // active.
    if (!session->RequestEntryActivation(index) || session->ActiveEntry() != index) {
        // Two conditions lead here: the request was turned down, or it was accepted but the
        // session still names another icon as active. Success is reported only for an activation
        // that can be observed.
        call.Reject(kJsonRpcRefused, "sprite.operation_failed", "The requested sprite entry could not be activated.");
        return;
    }
    call.Succeed("Sprite entry selected.", BuildSpriteInventoryJson(call.frame, session));
}

// One message for an unknown id, a used one and a plan of the other tool, so TakePlanForApply need
// not tell these cases apart.
constexpr const char* kPlanUnavailable =
    "Plan expired, was consumed, or belongs to another tool. Prepare a new plan.";

// The SVG code settings as the preferences hold them now.
swsprite::SvgCodeFormatOptions CurrentCodeFormat(swsprite::SpriteExportFormat format)
{
    const sw::Settings settings = sw::CurrentSettings();
    swsprite::SvgCodeFormatOptions options;
    // Negative precision means "do not round", which the next line records separately. So -1 gives
    // 0 places with unrounded set, 3 gives 3, and 7 is held at 5. The clamp also keeps a negative
    // number from turning into a huge unsigned one.
    options.decimalPlaces = static_cast<std::uint32_t>(std::clamp(settings.decimalPrecision, 0, 5));
    options.unrounded = settings.decimalPrecision < 0;
    options.writeGeneratorComment = settings.svgCodeAddGeneratorComment;
    options.indent = settings.svgCodeIndent;
    options.indentSpaces = static_cast<std::uint32_t>(settings.svgCodeIndentSpaces);
    // Set for minified output only. For other formats the field keeps its default, so changing the
    // minify precision between plan and apply does not make their plans stale.
    if (format == swsprite::SpriteExportFormat::SvgMinified)
        options.compactDecimalPlaces = static_cast<std::uint32_t>(settings.decimalPrecisionMinify);
    return options;
}

bool SameCodeFormat(const swsprite::SvgCodeFormatOptions& a, const swsprite::SvgCodeFormatOptions& b)
{
    // Must compare each field that CurrentCodeFormat fills. A setting added there but not here
    // could change between plan and apply without the plan being refused.
    return a.decimalPlaces == b.decimalPlaces && a.unrounded == b.unrounded &&
           a.writeGeneratorComment == b.writeGeneratorComment &&
           a.indent == b.indent && a.indentSpaces == b.indentSpaces &&
           a.compactDecimalPlaces == b.compactDecimalPlaces;
}

// The request's frozen source, editor file and identity, taken now; false
// with the session's reason.
bool FreezeSpriteSource(ToolCall& call, const std::shared_ptr<swsprite::Session>& session,
                        swsprite::SpriteExportRequest& request)
{
    // Used at planning and again at apply, where it replaces the source, the editor file and the
    // context of the stored request with those of the moment.
    std::string reason;
    request.source = session->EffectiveSource(reason);
    // Either a reason or an empty source counts as failure; the fixed sentence stands in when the
    // session gives no reason. The call is already rejected when false is returned, so callers
    // only need to leave.
    if (!reason.empty() || request.source.empty()) {
        call.Reject(kJsonRpcRefused, "sprite.operation_failed",
                    reason.empty() ? std::string("The sprite source is not available.") : reason);
        return false;
    }
    // Cleared first because at apply the request is a copy of the planned one. Without this, an
    // editor file recorded at planning would survive when there is none any more.
    request.editorDocument.reset();
    if (const std::optional<std::string> file = GetCurrentEditorFileReference(call.frame))
        request.editorDocument = std::filesystem::path(*file);
    // The same two identifiers the client must send as expected context, joined by a colon, so the
    // request names the exact state its source was taken from.
    request.context = MakeSpriteSessionId(session) + ":" + MakeSpriteRevision(*session);
    return true;
}

std::optional<swsprite::SpriteExportFormat> ExportFormatNamed(const std::string& name)
{
    // Looks through the numeric ids 0 to 14 and compares names exactly, so "SVG" does not match
    // "svg". A format with an id above 14 can only be found by name once this bound is raised.
    for (std::int32_t id = 0; id <= 14; ++id) {
        const auto format = static_cast<swsprite::SpriteExportFormat>(id);
        if (swsprite::SpriteExportFormatName(format) == name)
            return format;
    }
    return std::nullopt;
}

// Stores a prepared plan and answers it with the inventory; the cache may
// refuse it.
void StorePlanAndAnswer(ToolCall& call, const std::shared_ptr<swsprite::Session>& session, SpritePlan plan)
{
    // Copied before the plan is moved into the cache, because the answer shows the operation after
    // the plan has gone.
    nlohmann::json operation = plan.operationJson;
    std::string planId;
    // Instance sweeps expired plans before Store counts, so old plans do not take up room needed
    // by this one. On refusal planId stays empty and the prepared plan is dropped; the document
    // was not changed by preparing it.
    if (!SpritePlanCache::Instance().Store(std::move(plan), session, planId)) {
        call.Reject(kJsonRpcRefused, "sprite.plan_capacity",
                    "The sprite plan cache is full or this plan is too large. Apply a reviewed plan or wait for "
                    "expiry, then prepare a smaller export.");
        return;
    }
    // The plan's members are added to the inventory. Applied is false here and true in the answers
    // of the apply functions, so a client can tell the two steps apart by data alone.
    nlohmann::json data = BuildSpriteInventoryJson(call.frame, session);
    data["plan_id"] = planId;
    data["can_apply"] = true;
    data["applied"] = false;
    data["expires_in_seconds"] = kSpritePlanLifeSeconds;
    data["operation"] = std::move(operation);
    call.Succeed("Sprite plan prepared. No document change or output write; apply explicitly.", std::move(data));
}

// The path's extension, lower-cased, is the format's own one: the bridge
// takes ".jpg" for JPEG and ".tif" for TIFF only, as its clients are told.
bool HasExactExportSuffix(swsprite::SpriteExportFormat format, const std::filesystem::path& path)
{
    const std::optional<sw::IconExplorerExportFormat> kind = swsprite::SpriteExportFormatKind(format);
    const char* suffix = kind ? sw::ExportFormatExtension(*kind) : nullptr;
    std::string extension = path.extension().string();
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which bytes of a UTF-8 name can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The comparison includes the dot, so "/out/Icon.PNG" passes for a ".png" format and
    // "/out/icon.jpeg" fails where ".jpg" is the format's extension. A format without a kind or an
    // extension matches no path.
    return suffix && extension == suffix;
}

// Runs in three stages: arguments that contradict each other are refused, then the request is
// filled and handed to the exporter for planning, and last the result is described and stored.
// Nothing is stored unless the exporter reports the outcome planned.
void ExportPlan(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    const nlohmann::json& params = call.arguments;
    // Returns nothing, so "return refuse(...)" both rejects the call and leaves this function.
    auto refuse = [&call](const char* message) { call.Reject(kJsonRpcInvalidParams, kInvalid, message); };
    if (!HasOnlyAllowedKeys(params, {"mode", "expected_session", "expected_revision", "scope", "entry_id", "format", "sizes",
                              "width", "height", "path", "output_directory", "current_color", "replace_existing"}))
        return refuse("Unexpected sprite export argument.");
    const std::string scope = params.contains("scope") ? StringMember(params, "scope") : std::string("entry");
    if (scope != "entry" && scope != "all")
        return refuse("scope must be entry or all.");
    const std::string formatName = params.contains("format") ? StringMember(params, "format") : std::string("svg");
    const std::optional<swsprite::SpriteExportFormat> format = ExportFormatNamed(formatName);
    if (!format)
        return refuse("Unknown sprite export format.");
    const bool hasSizes = params.contains("sizes");
    const bool hasWidth = params.contains("width");
    // Width and height come as a pair, and the pair excludes sizes. Width alone, height alone, or
    // a pair together with sizes are all refused.
    if (hasWidth != params.contains("height") || (hasWidth && hasSizes))
        return refuse("Choose sizes or supply both width and height.");
    // The format decides which size members make sense: vector output takes none, a container
    // needs sizes, and other raster formats take sizes or an exact pair.
    const bool vector = swsprite::IsVectorSpriteExportFormat(*format);
    const bool container = *format == swsprite::SpriteExportFormat::Ico || *format == swsprite::SpriteExportFormat::Icns;
    if (vector && (hasSizes || hasWidth || params.contains("current_color")))
        return refuse("sizes, width, height and current_color apply only to raster output.");
    // Tested before the general raster rule, so a container with an exact width and height is told
    // to use sizes instead of being let through.
    if (container && !hasSizes)
        return refuse("ICO and ICNS export require square sizes.");
    if (!vector && !hasSizes && !hasWidth)
        return refuse("Raster export requires sizes or exact width and height.");
    std::vector<std::int32_t> sizes;
    // The conversions to 32 bits cannot lose anything, because CheckSpriteArgumentTypes has held
    // each size to 1 through 2048.
    if (hasSizes)
        for (const nlohmann::json& size : params.at("sizes"))
            sizes.push_back(size.get<std::int32_t>());
    // Containers have tighter limits than the general 2048. For example 512 is refused for ICO but
    // accepted for ICNS, while 48 is fine for ICO and refused for ICNS. For vector formats the
    // list is empty and the loop does nothing.
    for (const std::int32_t size : sizes) {
        if (*format == swsprite::SpriteExportFormat::Ico && size > 256)
            return refuse("ICO sizes must be from 1 through 256 pixels.");
        if (*format == swsprite::SpriteExportFormat::Icns && size != 16 && size != 32 && size != 64 && size != 128 &&
            size != 256 && size != 512 && size != 1024)
            return refuse("ICNS sizes must be one of 16, 32, 64, 128, 256, 512 or 1024 pixels.");
    }
    std::size_t entry = swsprite::kNoIndex;
    if (scope == "entry") {
        if (StringMember(params, "entry_id").empty())
            return refuse("Entry export requires one exact entry_id.");
        entry = FindUniqueSpriteEntry(*session, params, "entry_id");
        if (entry == swsprite::kNoIndex) {
            call.Reject(kJsonRpcRefused, "sprite.entry_not_found", "Use one exact, unique public SVG entry ID.");
            return;
        }
    } else if (params.contains("entry_id")) {
        // An entry_id beside scope all is refused rather than ignored, because the client may have
        // meant to export one icon only.
        return refuse("All-icons export cannot also select entry_id.");
    }
    const bool hasPath = params.contains("path");
    // Equality catches both wrong cases at once: two destinations (true and true) and none (false
    // and false).
    if (hasPath == params.contains("output_directory"))
        return refuse("Choose exactly one destination: path for one output, or output_directory.");
    if (scope == "all" && StringMember(params, "output_directory").empty())
        return refuse("All-icons export requires output_directory.");

    // The source is taken only after the checks that need no source, and before the destination
    // and colour are judged. A refusal after this point costs a copy of the source and nothing
    // else.
    swsprite::SpriteExportRequest request;
    if (!FreezeSpriteSource(call, session, request))
        return;
    request.allEntries = scope == "all";
    request.entryId = scope == "all" ? std::string() : StringMember(params, "entry_id");
    request.format = *format;
    // The preferences are stored with the request so that ExportApply can compare them with the
    // ones in force by then.
    request.codeFormat = CurrentCodeFormat(*format);
    request.sizes = sizes;
    // Zero stands for "no exact size given"; a given size is at least 1, so the two cannot be
    // confused.
    request.width = hasWidth ? params.at("width").get<std::uint32_t>() : 0;
    request.height = hasWidth ? params.at("height").get<std::uint32_t>() : 0;
    request.replaceExisting = params.value("replace_existing", false);
    if (params.contains("current_color")) {
        const std::string colour = StringMember(params, "current_color");
        // Length, hash sign and digits are all checked before the conversion, so stoul below gets
        // exactly six hexadecimal digits and has no reason to throw.
        if (colour.size() != 7 || colour[0] != '#' ||
            colour.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return refuse("current_color must be #RRGGBB.");
        // Shifts the colour up a byte and sets the lowest byte to full: "#FF8000" becomes
        // 0xFF8000, then 0xFF800000, then 0xFF8000FF.
        request.currentColor = (static_cast<std::uint32_t>(std::stoul(colour.substr(1), nullptr, 16)) << 8) | 0xFFu;
    }
    const std::string destination = StringMember(params, hasPath ? "path" : "output_directory");
    if (destination.empty())
        return refuse("The export destination cannot be empty.");
    const std::filesystem::path target(destination);
    // The text itself must begin with a slash, so a relative path is never resolved against the
    // process's working directory.
    if (destination[0] != '/')
        return refuse("Sprite export destinations must be absolute paths.");
    if (hasPath) {
        // Outside the containers each size is an output of its own: PNG with sizes [16, 32] needs
        // a directory, while ICO with the same sizes is one file and may name its path.
        if (scope == "all" || (!container && sizes.size() > 1))
            return refuse("Multiple sprite outputs require output_directory.");
        if (!HasExactExportSuffix(*format, target))
            return refuse("The exact output suffix must match the requested format.");
        request.outputFile = target;
        request.hasOutputFile = true;
        // The directory is set for a single file too, as the parent of that file, so the exporter
        // has one in both cases.
        request.outputDirectory = target.parent_path();
    } else {
        request.outputDirectory = target;
    }

    swsprite::SpriteExportPlan planned = swsprite::ExportSpriteEntries({}, request, {});
    // Anything but planned is a refusal. Only the first diagnostic is passed on, and a fixed
    // sentence is used when there is none or its message is empty.
    if (planned.plan.outcome != sw::IconExplorerExportOutcome::planned) {
        const sw::IconExplorerExportDiagnostic* first =
            planned.plan.diagnostics.empty() ? nullptr : &planned.plan.diagnostics.front();
        // The category is chosen by looking for the word "protected" in the diagnostic's code, not
        // in its message; every other failure is reported as a destination conflict.
        const bool protectedEntry = first && first->code.find("protected") != std::string::npos;
        call.Reject(kJsonRpcRefused, protectedEntry ? "sprite.protected_entry" : "sprite.destination_conflict",
                    first && !first->message.empty() ? first->message
                                                     : std::string("The sprite export could not be planned."));
        return;
    }

    // Builds the list a client reviews before applying: one row per output, with its size and
    // hash, and whether a file was found at the destination when the plan was made.
    nlohmann::json outputs = nlohmann::json::array();
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < planned.plan.outputs.size(); ++i) {
        const sw::IconExplorerExportOutput& output = planned.plan.outputs[i];
        std::string entryId;
        // Owners refer to outputs by position in the plan's list. If several entries name the same
        // output the last one is shown, and an output without an owner gets an empty entry_id.
        for (const swsprite::SpriteExportOutputEntry& owner : planned.outputEntries)
            if (owner.outputIndex == i)
                entryId = owner.entryId;
        outputs.push_back({{"entry_id", entryId},
                           {"path", PathToUtf8String(output.path)},
                           {"format", formatName},
                           {"sizes", output.sizes},
                           {"byte_size", output.byteSize},
                           {"sha256", output.sha256},
                           {"replaces_existing", output.destinationSnapshot.exists}});
        bytes += output.byteSize;
    }
    // Must be built before request and planned are moved into the plan below, since it reads from
    // both.
    nlohmann::json operation = {{"action", "export"},
                                {"scope", scope},
                                {"format", formatName},
                                {"sizes", sizes},
                                {"entry_ids", planned.entryIds},
                                {"replace_existing", request.replaceExisting},
                                {"outputs", std::move(outputs)},
                                {"bytes", bytes},
                                {"recovery", MakeExportDiagnosticJson(planned.recovery)}};
    // Left out for exports by sizes and for vector output, so a client is not shown the zeros that
    // mean "not given".
    if (hasWidth) {
        operation["width"] = request.width;
        operation["height"] = request.height;
    }
    if (scope == "entry")
        operation["entry_id"] = request.entryId;
    // Shows the destination exactly as the client wrote it; the resolved file paths are in
    // outputs.
    if (hasPath)
        operation["path"] = destination;
    else
        operation["output_directory"] = destination;

    SpritePlan plan;
    // The plan is bound to this session object, its id and its revision, and TakePlanForApply
    // later compares all three. The session is held weakly, so a waiting plan does not keep a
    // closed sprite alive.
    plan.session = session;
    plan.sessionId = MakeSpriteSessionId(session);
    plan.revision = MakeSpriteRevision(*session);
    plan.tool = "sprite_export";
    plan.operation = "export";
    plan.exportRequest = std::move(request);
    plan.exportPlan = std::move(planned);
    plan.operationJson = std::move(operation);
    StorePlanAndAnswer(call, session, std::move(plan));
}

// Apply steps shared by the planning tools: the plan found, still of this
// session and revision, and taken out of the cache.
std::optional<SpritePlan> TakePlanForApply(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    // Shared by both apply functions. An empty result means that the call has already been
    // rejected, so the caller returns at once.
    const nlohmann::json& params = call.arguments;
    // Arguments of the planning step are refused here, so a client cannot suppose that a changed
    // size or destination sent with apply has any effect on the plan.
    if (!HasOnlyAllowedKeys(params, {"mode", "expected_session", "expected_revision", "plan_id"}) ||
        StringMember(params, "plan_id").empty()) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "Apply accepts only mode, plan_id and expected context.");
        return std::nullopt;
    }
    SpritePlanCache& cache = SpritePlanCache::Instance();
    const std::string planId = StringMember(params, "plan_id");
    SpritePlan* plan = cache.Find(planId);
    // A plan of the other tool is refused but stays in the cache, so its own tool can still apply
    // it.
    if (!plan || plan->tool != call.name) {
        call.Reject(kJsonRpcRefused, "sprite.plan_unavailable", kPlanUnavailable);
        return std::nullopt;
    }
    // The caller's context was compared with the session before this; here the plan's own context
    // is compared. Both are needed, because a client may hold a fresh revision together with a
    // plan made under an older one.
    if (plan->session.lock() != session || plan->sessionId != MakeSpriteSessionId(session) ||
        plan->revision != MakeSpriteRevision(*session)) {
        // Erased at once so that it takes up no place among the eight. The pointer from Find is
        // dead after this line and must not be read again.
        cache.Erase(planId);
        call.Reject(kJsonRpcRefused, "sprite.stale_plan",
                    "The context changed after planning; nothing was changed. Prepare a new plan.");
        return std::nullopt;
    }
    // Taking removes the plan before it is carried out, so one plan is applied at most once. If a
    // later step fails, the client has to prepare another.
    return cache.Take(planId);
}

void ExportApply(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    // The stored plan decides what is written, while the request is brought up to date from the
    // session just before writing. The sprite document is not changed by this path.
    std::optional<SpritePlan> plan = TakePlanForApply(call, session);
    if (!plan)
        return;
    // A copy, so that the fresh source and context go into it while the plan keeps what it was
    // made with.
    swsprite::SpriteExportRequest request = *plan->exportRequest;
    // Code preferences belong to the application, not to the sprite, so the session and revision
    // checks do not notice a change in them. They are compared here, before any output is written.
    if (!SameCodeFormat(request.codeFormat, CurrentCodeFormat(request.format))) {
        call.Reject(kJsonRpcRefused, "sprite.stale_context",
                    "SVG Code preferences changed after planning. Prepare a new export plan; nothing was written.");
        return;
    }
    if (!FreezeSpriteSource(call, session, request))
        return;
    // Gets the reviewed plan with its id and the refreshed request side by side, rather than
    // planning again, so the outputs are those the client was shown.
    const sw::IconExplorerExportApplyResult result =
        swsprite::ExportSpriteEntriesWithEngine({}, plan->exportPlan->plan, plan->exportPlan->plan.id, request, {});
    // Any outcome but completed is reported as an error, even if some files were already put in
    // place; the path lists below tell the client which ones.
    if (result.outcome != sw::IconExplorerExportOutcome::completed) {
        const std::string message = result.diagnostics.empty() || result.diagnostics.front().message.empty()
                                        ? std::string("Sprite export was not committed.")
                                        : result.diagnostics.front().message;
        nlohmann::json committed = nlohmann::json::array();
        nlohmann::json unrecovered = nlohmann::json::array();
        for (const std::filesystem::path& path : result.committedPaths)
            committed.push_back(PathToUtf8String(path));
        for (const std::filesystem::path& path : result.unrecoveredPaths)
            unrecovered.push_back(PathToUtf8String(path));
        call.Reject(kJsonRpcRefused, "sprite.destination_conflict", message);
        // Reject has built the error by now, and the details are added to its data. The contains
        // tests come first because operator[] on a mutable JSON object would create missing
        // members instead of reporting them.
        if (call.reply.contains("error") && call.reply["error"].contains("data")) {
            nlohmann::json& data = call.reply["error"]["data"];
            data["status"] = sw::ExportOutcomeName(result.outcome);
            data["recovery_folder"] = PathToUtf8String(result.recoveryFolder);
            data["committed_paths"] = std::move(committed);
            data["unrecovered_paths"] = std::move(unrecovered);
        }
        return;
    }
    nlohmann::json data = BuildSpriteInventoryJson(call.frame, session);
    data["applied"] = true;
    data["plan_id"] = StringMember(call.arguments, "plan_id");
    // The operation as it was reviewed at planning, not one rebuilt from the result.
    data["operation"] = plan->operationJson;
    call.Succeed("Sprite icons exported; the sprite document is unchanged.", std::move(data));
}

// A row of the table below: an action's name and the arguments it accepts besides mode, action and
// the expected context, which ManagePlan allows for every action.
struct ManageAction {
    const char* name;
    std::initializer_list<const char*> members;
};

// The gate for sprite_manage: a name missing here is unknown, and a member missing from its row is
// refused. A new action needs a row here and a branch in ManagePlanner as well, because
// PrepareStructure treats a name it does not recognise as sort. Which members are required is
// decided in the planner.
const ManageAction kManageActions[] = {
    {"add", {"new_id", "name", "svg", "before_entry_id"}},
    {"duplicate", {"entry_id", "new_id", "name"}},
    {"rename", {"entry_id", "new_id", "name"}},
    {"remove", {"entry_id"}},
    {"move", {"entry_id", "before_entry_id"}},
    {"sort", {}},
    {"update_shared_gradient", {"resource_id", "gradient_xml"}},
    {"update_shared_style", {"resource_id", "declarations"}},
    {"insert_artwork", {"entry_id", "svg", "name"}},
    {"replace_artwork", {"entry_id", "svg"}},
    {"replace_shared_symbol", {"entry_id", "svg"}},
    {"resize", {"entry_id", "width", "height", "resize_artwork", "preserve_aspect_ratio"}},
    {"set_entry_properties", {"entry_id", "new_id", "name", "description", "width", "height", "preserve_aspect_ratio"}},
    {"set_sprite_properties", {"name", "description", "default_width", "default_height"}},
    {"undo", {}},
    {"redo", {}},
};

// Prepares one management action into the plan; false after the refusal.
class ManagePlanner {
public:
    // Keeps references only, so the planner must not outlive the call, the session pointer or the
    // plan; ManagePlan uses it as a temporary within one statement. The plan is filled in place.
    ManagePlanner(ToolCall& call, const std::shared_ptr<swsprite::Session>& session, SpritePlan& plan)
        : m_call(call), m_params(call.arguments), m_session(session), m_plan(plan)
    {
    }

    // Sends the action to its branch, from the ones that need no icon to those that do. The
    // session's prepare calls give back a before and an after state, which Finish puts in the plan
    // for ManageApply to submit. False means that the rejection has been written.
    bool Prepare(const std::string& action)
    {
        std::shared_ptr<swsprite::Session::StructureState> before, after;
        wxString error;
        bool ok = true;
        // These two only check that the history has a step to take. They leave before and after
        // null, and the step itself is taken by ManageApply, which recognises them by the
        // operation's name.
        if (action == "undo" || action == "redo") {
            sw::CommandHistory& history = m_call.frame->Tools().History();
            if (action == "undo" ? !history.CanUndo() : !history.CanRedo())
                return Failed("There is no matching history operation.");
            return true;
        }
        if (action == "set_sprite_properties") {
            if (!Has("name") && !Has("description") && !Has("default_width") && !Has("default_height"))
                return Invalid("set_sprite_properties requires at least one property.");
            // Starts from the present properties and overwrites only what was sent, so a call with
            // just a name keeps the description and the default size.
            swsprite::SpriteProperties properties = m_session->GetSpriteInfo(&error);
            if (Has("name"))
                properties.name = Text("name");
            if (Has("description"))
                properties.description = Text("description");
            if (Has("default_width"))
                properties.defaultWidth = m_params.at("default_width").get<std::int32_t>();
            if (Has("default_height"))
                properties.defaultHeight = m_params.at("default_height").get<std::int32_t>();
            ok = m_session->SetSpriteProperties(properties, before, after, &error);
            return Finish(ok, before, after, error);
        }
        if (action == "update_shared_gradient" || action == "update_shared_style")
            return PrepareShared(action == "update_shared_gradient");

        // Stays kNoIndex for add and sort, which work on no existing icon. All other actions that
        // get this far must name one.
        std::size_t index = swsprite::kNoIndex;
        if (action != "add" && action != "sort") {
            if (StringMember(m_params, "entry_id").empty())
                return Invalid("This action requires entry_id.");
            index = FindUniqueSpriteEntry(*m_session, m_params, "entry_id");
            if (index == swsprite::kNoIndex)
                return Refused("sprite.entry_not_found", "Use one exact, unique public SVG entry ID.");
        }
        if (action == "insert_artwork" || action == "replace_artwork" || action == "replace_shared_symbol") {
            // An empty or missing drawing is refused here, before the session is asked, for all
            // three artwork actions.
            if (StringMember(m_params, "svg").empty())
                return Invalid("This action requires a complete standalone SVG in svg.");
            const wxString svg = Text("svg");
            if (action == "replace_shared_symbol") {
                // The symbol is qualified before it is replaced, for two reasons: a protected one
                // is refused with its own reason, and its users are listed in the plan so the
                // client sees that more icons than the named one will change.
                const swsprite::SharedResource symbol = m_session->QualifySharedSymbol(index, &error);
                if (!symbol.editable)
                    return Refused("sprite.protected_entry", ToUtf8String(error.empty() ? symbol.reason : error));
                m_plan.operationJson["affected_entry_ids"] = EntryIdsToJson(*m_session, symbol.users);
                ok = m_session->ReplaceSharedSymbolArtwork(index, svg, before, after, &error);
            } else if (action == "replace_artwork") {
                ok = m_session->ReplaceEntryArtwork(index, svg, before, after, &error);
            } else {
                std::vector<std::int32_t> serials;
                ok = m_session->InsertArtwork(index, {{svg, Text("name"), false, true}}, before, after, serials, &error);
                // Serials of the inserted elements are kept only when the target is the active
                // icon; ManageApply then hands them to the history with the transaction. For any
                // other icon the list stays empty and nothing is passed on.
                if (ok && index == m_session->ActiveEntry())
                    m_plan.insertedSerials = serials;
            }
            return Finish(ok, before, after, error);
        }
        if (action == "resize") {
            if (!Has("width") || !Has("height"))
                return Invalid("resize requires width and height.");
            swsprite::ResizeOptions options;
            options.width = m_params.at("width").get<double>();
            options.height = m_params.at("height").get<double>();
            options.resizeArtwork = m_params.value("resize_artwork", true);
            options.preserveAspectRatio = m_params.value("preserve_aspect_ratio", true);
            // Written back with the defaults filled in. A client that left both members out still
            // sees true for each in the plan, so what it reviews is what will be done.
            m_plan.operationJson["resize_artwork"] = options.resizeArtwork;
            m_plan.operationJson["preserve_aspect_ratio"] = options.preserveAspectRatio;
            ok = m_session->ResizeEntries(index, options, before, after, &error);
            return Finish(ok, before, after, error);
        }
        if (action == "set_entry_properties") {
            // Absent means "keep the id" and is fine; present but empty would ask for an icon
            // without an id and is refused.
            if (Has("new_id") && StringMember(m_params, "new_id").empty())
                return Invalid("new_id cannot be empty.");
            // Each member is set only when it was sent, so the session can tell a property to
            // change from one to leave alone.
            swsprite::EntryPropertyChanges changes;
            if (Has("new_id"))
                changes.id = Text("new_id");
            if (Has("name"))
                changes.name = Text("name");
            if (Has("description"))
                changes.description = Text("description");
            if (Has("preserve_aspect_ratio"))
                changes.preserveAspectRatio = Text("preserve_aspect_ratio");
            if (Has("width"))
                changes.width = m_params.at("width").get<double>();
            if (Has("height"))
                changes.height = m_params.at("height").get<double>();
            if (!changes.id && !changes.name && !changes.description && !changes.preserveAspectRatio &&
                !changes.width && !changes.height)
                return Invalid("set_entry_properties requires at least one property.");
            // A new id can affect icons that refer to the old one. The rename is put to the
            // session as a question here, only to learn its users for the plan; the change itself
            // is prepared by SetEntryProperties below.
            if (changes.id) {
                swsprite::StructureRequest rename;
                rename.kind = static_cast<std::int32_t>(swsprite::StructureKind::Rename);
                rename.index = index;
                rename.id = *changes.id;
                const swsprite::StructureQualification answer = m_session->QualifyPendingManagement(rename, &error);
                if (!error.empty())
                    return Failed(ToUtf8String(error));
                m_plan.operationJson["affected_entry_ids"] = EntryIdsToJson(*m_session, answer.users);
            }
            ok = m_session->SetEntryProperties(index, changes, before, after, &error);
            return Finish(ok, before, after, error);
        }
        // Only add, duplicate, rename, remove, move and sort arrive here; every other name in the
        // table has returned above.
        return PrepareStructure(action, index);
    }

private:
    bool Has(const char* key) const { return m_params.contains(key); }
    // Text from the arguments is UTF-8, and the session's wxString calls need it converted; an
    // absent member gives an empty string.
    wxString Text(const char* key) const { return wxString::FromUTF8(StringMember(m_params, key)); }

    // For arguments that are wrong whatever the sprite holds. Like Refused and Failed it returns
    // false, so a branch can reject and leave in one statement.
    bool Invalid(const std::string& message)
    {
        m_call.Reject(kJsonRpcInvalidParams, kInvalid, message);
        return false;
    }
    // For a sound request that the sprite's present state does not permit; the category tells a
    // client what sort of obstacle it met.
    bool Refused(const char* category, const std::string& message)
    {
        m_call.Reject(kJsonRpcRefused, category, message);
        return false;
    }
    bool Failed(const std::string& message) { return Refused("sprite.operation_failed", message); }

    // The common end of the branches. Success with both states null is allowed and means that the
    // operation would change nothing; ManagePlan then marks the plan with no_change.
    bool Finish(bool ok, const std::shared_ptr<const sw::SpriteStructureState>& before,
                const std::shared_ptr<const sw::SpriteStructureState>& after, const wxString& error)
    {
        if (!ok)
            return Failed(error.empty() ? std::string("The sprite operation could not be prepared.")
                                        : ToUtf8String(error));
        m_plan.before = before;
        m_plan.after = after;
        return true;
    }

    // Gradients and styles follow the same steps with different session calls. The argument that
    // carries the definition differs as well, and its name is put into the refusal so that the
    // client learns which one is missing.
    bool PrepareShared(bool gradient)
    {
        const char* definitionKey = gradient ? "gradient_xml" : "declarations";
        if (StringMember(m_params, "resource_id").empty() || StringMember(m_params, definitionKey).empty())
            return Invalid(std::string("Shared editing requires resource_id and ") + definitionKey + ".");
        const std::string resource = StringMember(m_params, "resource_id");
        wxString error;
        // Collected before the edit is prepared, from the resource as it stands. An unknown id
        // leaves the list empty and is not refused here; the edit call below decides about it.
        std::vector<std::size_t> users;
        if (gradient) {
            for (const swsprite::SharedResource& shared : m_session->SharedGradientUsers(&error))
                if (ToUtf8String(shared.id) == resource)
                    users = shared.users;
        } else {
            for (const swsprite::SharedStyle& shared : m_session->SharedStyleUsers(&error))
                if (ToUtf8String(shared.className) == resource)
                    users = shared.users;
        }
        // Covers whichever of the two queries ran. It must come before the edit, or a failed query
        // would show up as a resource without users.
        if (!error.empty())
            return Failed(ToUtf8String(error));
        std::shared_ptr<const sw::SpriteStructureState> before, after;
        std::string message;
        const std::string definition = StringMember(m_params, definitionKey);
        const bool ok = gradient ? m_session->EditSharedGradient(resource, definition, before, after, message)
                                 : m_session->EditSharedStyle(resource, definition, before, after, message);
        if (!ok)
            return Failed(message.empty() ? std::string("The shared resource could not be changed.") : message);
        // Stored directly rather than through Finish, because the edit calls report their message
        // as std::string and not as wxString.
        m_plan.before = before;
        m_plan.after = after;
        m_plan.operationJson["affected_entry_ids"] = EntryIdsToJson(*m_session, users);
        return true;
    }

    // Turns the action into one StructureRequest, asks the session whether it is permitted, and
    // only then has it prepared. The index is kNoIndex for add and sort.
    bool PrepareStructure(const std::string& action, std::size_t index)
    {
        if ((action == "add" || action == "duplicate") && StringMember(m_params, "new_id").empty())
            return Invalid("add and duplicate require an explicit new_id.");
        // One of the two is enough; a rename with neither would have nothing to do.
        if (action == "rename" && StringMember(m_params, "new_id").empty() && StringMember(m_params, "name").empty())
            return Invalid("Rename requires new_id or name.");
        // The last arm catches every remaining name. Only sort can reach it, because ManagePlan
        // admits just the names in the table and Prepare has dealt with the others.
        const swsprite::StructureKind kind = action == "add"         ? swsprite::StructureKind::Insert
                                             : action == "duplicate" ? swsprite::StructureKind::Duplicate
                                             : action == "rename"    ? swsprite::StructureKind::Rename
                                             : action == "remove"    ? swsprite::StructureKind::Remove
                                             : action == "move"      ? swsprite::StructureKind::Move
                                                                     : swsprite::StructureKind::Sort;
        swsprite::StructureRequest request;
        request.kind = static_cast<std::int32_t>(kind);
        // For add and sort the request keeps its own default index instead of being given
        // kNoIndex.
        if (index != swsprite::kNoIndex)
            request.index = index;
        request.id = Text("new_id");
        request.name = Text("name");
        if (action == "add")
            request.markup = Text("svg");
        if (Has("before_entry_id")) {
            // A before_entry_id that is present but empty, unknown or ambiguous is refused, not
            // taken as "at the end"; to get the default place the member has to be left out.
            const std::size_t before = FindUniqueSpriteEntry(*m_session, m_params, "before_entry_id");
            if (before == swsprite::kNoIndex)
                return Refused("sprite.entry_not_found", "before_entry_id must identify one exact entry.");
            // Taking an icon out shifts the later ones down by one. Moving icon 1 before icon 4
            // therefore targets 3, while moving icon 3 before icon 1 targets 1. An added icon
            // removes nothing and uses the position unchanged.
            request.target = kind == swsprite::StructureKind::Move && index < before ? before - 1 : before;
        } else if (kind == swsprite::StructureKind::Move) {
            // A move without before_entry_id goes to the end: with five icons the last position is
            // 4.
            request.target = m_session->EntryCount() - 1;
        }
        wxString error;
        const swsprite::StructureQualification answer = m_session->QualifyPendingManagement(request, &error);
        if (!answer.allowed) {
            // The returned false is not used at once, because the users that stand in the way are
            // added to the error first. A client refused a removal can then see which icons are
            // concerned.
            Failed(ToUtf8String(!error.empty() ? error : answer.reason));
            if (m_call.reply.contains("error") && m_call.reply["error"].contains("data"))
                m_call.reply["error"]["data"]["users"] = EntryIdsToJson(*m_session, answer.users);
            return false;
        }
        // Listed only when the id changes; a rename that gives just a new name is shown without
        // affected icons.
        if (action == "rename" && !StringMember(m_params, "new_id").empty())
            m_plan.operationJson["affected_entry_ids"] = EntryIdsToJson(*m_session, answer.users);
        std::shared_ptr<swsprite::Session::StructureState> before, after;
        const bool ok = m_session->ManageEntries(request, before, after, &error);
        return Finish(ok, before, after, error);
    }

    // References to the caller's objects, valid for as long as the statement in ManagePlan that
    // creates the planner.
    ToolCall& m_call;
    const nlohmann::json& m_params;
    const std::shared_ptr<swsprite::Session>& m_session;
    SpritePlan& m_plan;
};

// Checks the action and its arguments against the table, binds an empty plan to the present
// context, lets ManagePlanner fill it, and stores it. The document is changed only later, by
// ManageApply.
void ManagePlan(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    const nlohmann::json& params = call.arguments;
    const std::string action = StringMember(params, "action");
    if (action.empty()) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "action is required.");
        return;
    }
    const ManageAction* found = nullptr;
    for (const ManageAction& candidate : kManageActions)
        if (action == candidate.name)
            found = &candidate;
    if (!found) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "Unknown sprite management action.");
        return;
    }
    // Refuses members that belong to another action, such as a width sent with rename, instead of
    // passing over them in silence.
    for (auto it = params.begin(); it != params.end(); ++it) {
        const std::string& key = it.key();
        const bool common = key == "mode" || key == "action" || key == "expected_session" || key == "expected_revision";
        if (!common && std::none_of(found->members.begin(), found->members.end(),
                                    [&key](const char* member) { return key == member; })) {
            call.Reject(kJsonRpcInvalidParams, kInvalid, "Unexpected argument for this management action.");
            return;
        }
    }
    // Context is recorded before the preparation, so the plan carries the session id and revision
    // that its states were prepared from.
    SpritePlan plan;
    plan.session = session;
    plan.sessionId = MakeSpriteSessionId(session);
    plan.revision = MakeSpriteRevision(*session);
    plan.tool = "sprite_manage";
    plan.operation = action;
    // What the plan answers shows the request without its context and without
    // the artwork and definitions it carries.
    plan.operationJson = params;
    // Erasing a key that is not there does nothing, so one list serves every action. Removing the
    // drawings also keeps them out of the operation text whose size the cache limits.
    for (const char* hidden : {"expected_session", "expected_revision", "mode", "svg", "gradient_xml", "declarations"})
        plan.operationJson.erase(hidden);
    if (!ManagePlanner(call, session, plan).Prepare(action))
        return;
    // Undo and redo also leave both states null, yet they do have an effect, so they are excepted.
    // A plan marked here can still be applied and then reports changed as false.
    if (!plan.before && !plan.after && action != "undo" && action != "redo")
        plan.operationJson["no_change"] = true;
    StorePlanAndAnswer(call, session, std::move(plan));
}

// Carries out a plan once. The plan's content selects one of three paths: a step in the history,
// the submission of prepared states, or nothing at all for a plan without states.
void ManageApply(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    std::optional<SpritePlan> plan = TakePlanForApply(call, session);
    if (!plan)
        return;
    sw::MainFrame* frame = call.frame;
    sw::CommandHistory& history = frame->Tools().History();
    bool changed = false;
    // Tested before the states, since these plans have none and would otherwise pass for plans
    // that change nothing.
    if (plan->operation == "undo" || plan->operation == "redo") {
        if (plan->operation == "undo")
            history.Undo();
        else
            history.Redo();
        frame->UpdateTitle();
        frame->RepaintCanvas();
        frame->RefreshSelectionInfo();
        changed = true;
    } else if (plan->before || plan->after) {
        std::string error;
        std::optional<std::vector<std::uint32_t>> inserted;
        // The serials go to the history as unsigned numbers. With none recorded the optional stays
        // unset, which is different from passing an empty list.
        if (!plan->insertedSerials.empty())
            inserted = std::vector<std::uint32_t>(plan->insertedSerials.begin(), plan->insertedSerials.end());
        // Submits the states prepared at planning instead of computing them again, so what is
        // applied is what was reviewed. On failure the plan has already been taken from the cache
        // and cannot be tried again.
        if (!history.SubmitPreparedSpriteTransaction(session, plan->before, plan->after, error, std::nullopt, inserted)) {
            call.Reject(kJsonRpcRefused, "sprite.operation_failed",
                        error.empty() ? std::string("The prepared sprite transaction is no longer available.") : error);
            return;
        }
        // Done only after a successful submission, so the title, the canvas and the selection
        // details follow the document.
        frame->UpdateTitle();
        frame->RepaintCanvas();
        frame->RefreshSelectionInfo();
        changed = true;
    }
    // Built after the change, so it describes the sprite as it now is and gives the client the
    // context for its next call.
    nlohmann::json data = BuildSpriteInventoryJson(frame, session);
    data["applied"] = true;
    data["plan_id"] = StringMember(call.arguments, "plan_id");
    data["operation"] = plan->operationJson;
    data["changed"] = changed;
    call.Succeed(changed ? "Sprite operation applied; save the whole document explicitly."
                         : "The reviewed sprite operation made no change.",
                 std::move(data));
}

// The start of the planning tools: no open transaction, a known mode.
void RunPlanningTool(ToolCall& call, const std::shared_ptr<swsprite::Session>& session)
{
    // Holds for planning as well as for applying: a plan made in the middle of a transaction would
    // be based on a state that is not settled.
    if (call.frame->Tools().History().HasOpenTransaction()) {
        call.Reject(kJsonRpcRefused, "sprite.operation_failed",
                    "Finish the current transaction before a sprite operation.");
        return;
    }
    // A missing mode means plan, the choice that changes nothing; an empty string is present and
    // is refused below.
    const std::string mode = call.arguments.contains("mode") ? StringMember(call.arguments, "mode") : "plan";
    if (mode != "plan" && mode != "apply") {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "mode must be plan or apply.");
        return;
    }
    // Called for its sweep alone, so expired plans are dropped even if this call is refused before
    // it gets to the cache.
    SpritePlanCache::Instance();
    // HandleSpriteRequest sends only sprite_manage and sprite_export here, so anything that is not
    // the first is the second.
    const bool manage = call.name == "sprite_manage";
    if (mode == "plan")
        manage ? ManagePlan(call, session) : ExportPlan(call, session);
    else
        manage ? ManageApply(call, session) : ExportApply(call, session);
}

// The window's part of sprite_create once the sprite is assembled.
std::function<void(ToolCall&)> FinishCreateSprite(std::shared_ptr<sw::SpriteJob> job)
{
    // The closure owns a share of the job, as does the one that builds it, so the job lives until
    // both are gone. It runs after CreateSprite has returned and therefore captures nothing from
    // that function's frame.
    return [job = std::move(job)](ToolCall& call) {
        // A gesture may have begun while the sprite was assembled.
        if (call.frame->Tools().History().HasOpenTransaction() || wxWindow::GetCapture()) {
            call.Reject(kJsonRpcRefused, "lifecycle_guard", "Finish the current editor gesture before creating a sprite.");
            return;
        }
        wxString failure;
        // The outcome is judged by the return value; the failure text is only for the message and
        // may be empty.
        if (!call.frame->ExplorerTransfers().FinishSpriteFromMcp(*job, &failure)) {
            call.Reject(kJsonRpcRefused, "sprite.create_failed",
                        failure.empty() ? std::string("The sprite could not be created.") : ToUtf8String(failure));
            return;
        }
        // Looked up again from the call's document, because the sprite just created should be the
        // open one now. If no sprite session is found there, the call is refused rather than
        // answered with an inventory of something else.
        const std::shared_ptr<swsprite::Session> session = SpriteSessionOf(call.Document());
        if (!session) {
            call.Reject(kJsonRpcRefused, "sprite.create_failed", "The new sprite is not open in the editor.");
            return;
        }
        call.Succeed("SVG sprite created.", BuildSpriteInventoryJson(call.frame, session));
    };
}

// sprite_create: a new sprite from icon files, a legacy sheet or the
// Explorer's selection, opened in the editor.
void CreateSprite(ToolCall& call)
{
    // Does its own typing and does not go through HandleSpriteRequest, since it needs neither an
    // open sprite nor an expected context. The order is arguments first, then the gesture check,
    // then reading the inputs, and last the deferred assembly.
    const nlohmann::json& params = call.arguments;
    auto refuse = [&call](const std::string& message) { call.Reject(kJsonRpcInvalidParams, kInvalid, message); };
    if (!HasOnlyAllowedKeys(params, {"paths", "legacy_path", "tile_width", "tile_height", "name", "output_path",
                                     "use_explorer_selection", "force"}))
        return refuse("Use the documented sprite_create arguments.");
    // Has to come before the calls to params.value below, which throw when a member is present
    // with another type.
    for (const char* key : {"use_explorer_selection", "force"})
        if (params.contains(key) && !params.at(key).is_boolean())
            return refuse(std::string(key) + " must be boolean.");
    const bool useSelection = params.value("use_explorer_selection", false);
    // Counts the sources that were named. Paths together with legacy_path give 2 and are refused,
    // as is a call with none, which gives 0.
    const int sources = int(params.contains("legacy_path")) + int(params.contains("paths")) + int(useSelection);
    // A use_explorer_selection that is present but false is refused even beside valid paths; the
    // member is either true or left out.
    if (sources != 1 || (params.contains("use_explorer_selection") && !useSelection))
        return refuse("Choose exactly one source: paths, legacy_path, or use_explorer_selection: true.");
    std::string legacy, name, output, message;
    // Stops at the first member that fails, so message belongs to that one. The strings stay empty
    // for members that are absent.
    if (!ReadOptionalBoundedString(params, "legacy_path", legacy, 32767, message) ||
        !ReadOptionalBoundedString(params, "name", name, 512, message) ||
        !ReadOptionalBoundedString(params, "output_path", output, 32767, message))
        return refuse(message);
    std::int32_t tile[2] = {0, 0};
    const char* tileKeys[] = {"tile_width", "tile_height"};
    for (int i = 0; i < 2; ++i) {
        // Tile sizes go with a legacy sheet and with nothing else: with legacy_path both are
        // required, without it both are forbidden and stay 0.
        if (!params.contains("legacy_path")) {
            if (params.contains(tileKeys[i]))
                return refuse("Tile dimensions require legacy_path.");
            continue;
        }
        const auto it = params.find(tileKeys[i]);
        std::int64_t size = 0;
        if (it == params.end() || !JsonIntegerInRange(*it, 1, 100000000, size))
            return refuse(std::string(tileKeys[i]) + " must be an integer from 1 to 100000000.");
        // The limit of 100000000 lies well below the largest 32-bit integer, so the narrowing
        // keeps the value.
        tile[i] = static_cast<std::int32_t>(size);
    }
    std::vector<std::string> paths;
    if (const auto it = params.find("paths"); it != params.end()) {
        // At least two files are needed and at most 1000 are taken. The count is checked before
        // the entries, so an overlong list is not walked.
        if (!it->is_array() || it->size() < 2 || it->size() > 1000)
            return refuse("paths must contain 2 to 1000 SVG file paths.");
        for (const nlohmann::json& entry : *it) {
            if (!entry.is_string())
                return refuse("paths entry must be a string.");
            const std::string& text = entry.get_ref<const std::string&>();
            // The limit counts bytes, and a NUL is refused because it would end the path early
            // wherever the text is used as a C string.
            if (text.empty() || text.size() > 32767 || text.find('\0') != std::string::npos)
                return refuse("paths entry must be bounded and contain no NUL characters.");
            paths.push_back(text);
        }
    }
    // An open transaction or a captured mouse means that a gesture is under way. The check runs
    // now, before any input is read, and again in FinishCreateSprite.
    if (call.frame->Tools().History().HasOpenTransaction() || wxWindow::GetCapture()) {
        call.Reject(kJsonRpcRefused, "lifecycle_guard", "Finish the current editor gesture before creating a sprite.");
        return;
    }
    wxString failure;
    // The inputs are read here; their assembly, which for a deep tree of
    // uses takes seconds, runs off the window's thread, and the save and
    // the opening come back to it.
    const std::shared_ptr<sw::SpriteJob> job = call.frame->ExplorerTransfers().PrepareSpriteFromMcp(
        paths, legacy, tile[0], tile[1], wxString::FromUTF8(name), output, useSelection, params.value("force", false),
        &failure);
    if (!job) {
        call.Reject(kJsonRpcRefused, "sprite.create_failed",
                    failure.empty() ? std::string("The sprite could not be created.") : ToUtf8String(failure));
        return;
    }
    // Both closures hold the job by shared pointer, so it outlives this function. The first one
    // touches only the job, because it does not run on the window's thread; everything that needs
    // the frame is left to the second.
    call.Defer([job] { sw::BuildSpriteJob(*job); }, FinishCreateSprite(job));
}

// The common entrance of the four tools that need an open sprite. Its checks go from cheap to
// specific, and the tools behind it rely on them: members have the right type, a session exists,
// and the context matches.
void HandleSpriteRequest(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    // Must be first, because the checks that follow walk the arguments by key.
    if (!params.is_object()) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, "Arguments must be an object.");
        return;
    }
    // Everything after this reads text through StringMember, which throws on a member that is not
    // a string, so the types are settled before any use.
    if (const std::string wrong = CheckSpriteArgumentTypes(call.name, params); !wrong.empty()) {
        call.Reject(kJsonRpcInvalidParams, kInvalid, wrong);
        return;
    }
    // The shared pointer keeps the session alive for the whole call, and the tools receive it by
    // reference.
    const std::shared_ptr<swsprite::Session> session = SpriteSessionOf(call.Document());
    if (!session) {
        call.Reject(kJsonRpcRefused, "sprite.no_document", "Open an SVG sprite document first.");
        return;
    }
    // Only a plain inventory may come without context, because that is where a client first learns
    // the session and revision. An empty scope does not count as inventory.
    const bool inventory =
        call.name == "sprite_inspect" && (!params.contains("scope") || StringMember(params, "scope") == "inventory");
    // If an inventory call names either of the two, both are required and compared, so half a
    // context is refused and not ignored.
    if (!inventory || params.contains("expected_session") || params.contains("expected_revision")) {
        const std::string expectedSession = StringMember(params, "expected_session");
        const std::string expectedRevision = StringMember(params, "expected_revision");
        if (expectedSession.empty() || expectedRevision.empty()) {
            call.Reject(kJsonRpcInvalidParams, kInvalid,
                        "expected_session and expected_revision are required; inspect inventory first.");
            return;
        }
        // Both must match exactly. The session id catches another sprite having been opened, the
        // revision a change within the same one.
        if (MakeSpriteSessionId(session) != expectedSession || MakeSpriteRevision(*session) != expectedRevision) {
            call.Reject(kJsonRpcRefused, "sprite.stale_context",
                        "The sprite document or editing context changed. Inspect again; nothing was changed.");
            return;
        }
    }
    // Reached only with a matching context or a plain inventory. The names tested here must be the
    // ones registered in AddSpriteTools, or the call ends in the last branch.
    if (call.name == "sprite_inspect")
        Inspect(call, session);
    else if (call.name == "sprite_select")
        Select(call, session);
    else if (call.name == "sprite_export" || call.name == "sprite_manage")
        RunPlanningTool(call, session);
    else
        call.Reject(kJsonRpcInvalidParams, kInvalid, "Unknown sprite operation.");
}

}  // namespace

void AddSpriteTools(std::vector<ToolRow>& rows)
{
    InstallSpriteFormatters();
    // Creation has a handler of its own, since it may run with no sprite open. The other four
    // share HandleSpriteRequest, which tells them apart by the name of the call.
    rows.push_back({"sprite_create", CreateSprite});
    rows.push_back({"sprite_inspect", HandleSpriteRequest});
    rows.push_back({"sprite_select", HandleSpriteRequest});
    rows.push_back({"sprite_manage", HandleSpriteRequest});
    rows.push_back({"sprite_export", HandleSpriteRequest});
}

}  // namespace swmcp
