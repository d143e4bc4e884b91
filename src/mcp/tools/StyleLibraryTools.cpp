// The saved style libraries through the bridge: styles_list, styles_manage,
// styles_capture and styles_apply. Library changes go straight to disk
// through the library store and are guarded by the revision the client last
// saw; only styles_apply changes the open icon, as one undo step.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/history/CommandHistory.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/StylesPanelInterface.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/ToolTargets.h"
#include "styles/library/ApplyStyle.h"
#include "styles/library/ElementStyle.h"
#include "styles/library/LibraryStore.h"
#include "styles/library/StyleCapture.h"
#include "styles/library/StylePropertiesJson.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace swmcp {

namespace {

// ReadStyleAppearance wants exactly these ten members in `appearance.properties` and compares the
// object's size with this array, so a name added here becomes mandatory in each update_style
// request.
constexpr const char* kAppearanceProperties[] = {
    "opacity",         "fill-opacity",     "stroke-opacity",    "fill-rule",        "stroke-width",
    "stroke-linecap",  "stroke-linejoin",  "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset",
};

// The arrays behind both initializer lists live as long as the object they initialise. That suits
// the static table below, but a row returned by value from a function would be left pointing at
// dead arrays.
struct ActionMembers {
    // Either a tool name or a styles_manage action; both kinds share one table and one lookup.
    const char* action;
    // Holds the required names too. The validator tests each argument against this list alone, so
    // a name given only in `required` would be demanded and then refused.
    std::initializer_list<const char*> accepted;
    std::initializer_list<const char*> required;
};

// The members of each request; `styles_manage` by its action.
const ActionMembers kStyleRequests[] = {
    {"styles_list", {"library_id", "style_key"}, {}},
    {"styles_capture",
     {"library_id", "expected_revision", "name", "style_key", "target"},
     {"library_id", "expected_revision", "name", "target"}},
    {"styles_apply",
     {"library_id", "style_key", "expected_revision", "mode", "target", "targets"},
     {"library_id", "style_key", "expected_revision"}},
    {"create_library", {"action", "name"}, {"action", "name"}},
    {"import_library", {"action", "path"}, {"action", "path"}},
    {"rename_library",
     {"action", "library_id", "expected_revision", "name"},
     {"action", "library_id", "expected_revision", "name"}},
    {"delete_library",
     {"action", "library_id", "expected_revision", "confirm"},
     {"action", "library_id", "expected_revision", "confirm"}},
    {"duplicate_style",
     {"action", "library_id", "expected_revision", "name", "style_key"},
     {"action", "library_id", "expected_revision", "name", "style_key"}},
    {"rename_style",
     {"action", "library_id", "expected_revision", "name", "style_key"},
     {"action", "library_id", "expected_revision", "name", "style_key"}},
    {"update_style",
     {"action", "library_id", "expected_revision", "style_key", "name", "appearance"},
     {"action", "library_id", "expected_revision", "style_key", "appearance"}},
    {"delete_style",
     {"action", "library_id", "expected_revision", "style_key", "confirm"},
     {"action", "library_id", "expected_revision", "style_key", "confirm"}},
    {"reorder_styles",
     {"action", "library_id", "expected_revision", "style_keys"},
     {"action", "library_id", "expected_revision", "style_keys"}},
    {"sort_styles", {"action", "library_id", "expected_revision"}, {"action", "library_id", "expected_revision"}},
    {"export_library",
     {"action", "library_id", "expected_revision", "path", "replace_existing"},
     {"action", "library_id", "expected_revision", "path"}},
};

// The result points into the static table, so it stays valid and is not owned by the caller. Null
// means that the name has no row.
const ActionMembers* FindRequest(std::string_view name)
{
    for (const ActionMembers& request : kStyleRequests)
        if (name == request.action)
            return &request;
    return nullptr;
}

// The string_view comparison looks at the characters; comparing the `const char*` values
// themselves would compare addresses.
bool Contains(std::initializer_list<const char*> names, std::string_view name)
{
    return std::any_of(names.begin(), names.end(), [name](const char* n) { return name == n; });
}

// Limits are in bytes, not characters, so text with multibyte UTF-8 characters reaches them
// sooner. The 256 covers the remaining plain strings, such as keys, revisions, `action` and
// `mode`.
std::size_t StringLimit(std::string_view name)
{
    if (name == "name")
        return 1024;
    if (name == "path")
        return 32768;
    return 256;
}

// A reference {"id": text} or {"ordinal": 0..2^31-1}, nothing else.
bool ValidateElementReference(const nlohmann::json& value, std::string& message)
{
    // The size test refuses {"id": "a", "ordinal": 3}, and the two `contains` tests refuse a lone
    // unknown member. Past this point exactly one of the two names is present, so `at("ordinal")`
    // below cannot throw.
    if (!value.is_object() || value.size() != 1 || (!value.contains("id") && !value.contains("ordinal"))) {
        message = "An element reference must contain exactly one id or ordinal.";
        return false;
    }
    if (const auto id = value.find("id"); id != value.end()) {
        if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
            message = "An element id must be a nonempty string.";
            return false;
        }
        return true;
    }
    std::int64_t ordinal = 0;
    if (!JsonIntegerInRange(value.at("ordinal"), 0, 2147483647, ordinal)) {
        message = "An element ordinal must be a nonnegative 32-bit integer.";
        return false;
    }
    return true;
}

// `sizeMessage` covers a value that is not an array or has a wrong length. A bad entry keeps the
// message written by ValidateElementReference, and the loop stops at the first one.
bool ValidateElementReferenceList(const nlohmann::json& value, const char* sizeMessage, std::string& message)
{
    if (!value.is_array() || value.empty() || value.size() > 4096) {
        message = sizeMessage;
        return false;
    }
    for (const nlohmann::json& entry : value)
        if (!ValidateElementReference(entry, message))
            return false;
    return true;
}

// The argument rules of the four tools, first failure first.
bool ValidateStylesArguments(const std::string& tool, const nlohmann::json& params, std::string& message)
{
    if (!params.is_object()) {
        message = "Arguments must be an object.";
        return false;
    }
    std::string requestName = tool;
    if (tool == "styles_manage") {
        const auto action = params.find("action");
        if (action == params.end() || !action->is_string()) {
            message = "A styles_manage action is required.";
            return false;
        }
        // From here the action name stands in for the tool name, so each action gets its own row
        // of permitted members.
        requestName = action->get<std::string>();
        const ActionMembers* found = FindRequest(requestName);
        // The table also holds the tool names, so a lookup alone would let an action such as
        // "styles_apply" through as a styles_manage request. The prefix test keeps the two kinds
        // of row apart.
        if (!found || requestName.rfind("styles_", 0) == 0) {
            message = "Unknown styles_manage action.";
            return false;
        }
    }
    // The lookup is dereferenced directly: a styles_manage action was found just above, and the
    // other three registered tools have rows of their own. A further tool sent to this handler
    // needs a row first.
    const ActionMembers& request = *FindRequest(requestName);
    std::vector<std::string> required(request.required.begin(), request.required.end());
    // Sorting makes the reported name independent of the order in the table. styles_apply with no
    // arguments names expected_revision first, although its row starts with library_id.
    std::sort(required.begin(), required.end());
    for (const std::string& name : required)
        if (!params.contains(name)) {
            message = "Missing " + name + ".";
            return false;
        }
    // nlohmann's objects keep their members in ascending byte order.
    for (auto it = params.begin(); it != params.end(); ++it) {
        const std::string& name = it.key();
        // Refuses unknown members by name before looking at their type, so a misspelt optional
        // argument is reported instead of silently ignored.
        if (!Contains(request.accepted, name)) {
            message = "Unexpected argument: " + name + ".";
            return false;
        }
        if (name == "confirm" || name == "replace_existing") {
            if (!it->is_boolean()) {
                message = name + " must be a boolean.";
                return false;
            }
            continue;
        }
        // These hold arrays or objects, so the string test does not fit them. `target`, `targets`
        // and `style_keys` are checked further down, and `appearance` only when EditLibrary reads
        // it.
        if (name == "target" || name == "targets" || name == "style_keys" || name == "appearance")
            continue;
        // `is_string` has to come first because `get_ref` throws on another type. Once the loop
        // ends, the plain text members are known to be strings, and the later `get_ref` calls and
        // Text rely on that.
        const bool bounded = it->is_string() && !it->get_ref<const std::string&>().empty() &&
                             it->get_ref<const std::string&>().size() <= StringLimit(name) &&
                             it->get_ref<const std::string&>().find('\0') == std::string::npos;
        if (!bounded) {
            message = name + " must be a bounded nonempty string without NUL.";
            return false;
        }
    }
    // Runs after the loop above because `get_ref` needs both members to be strings already.
    for (const char* key : {"library_id", "style_key"})
        if (params.contains(key) && !swstyles::IsSafeKey(params.at(key).get_ref<const std::string&>())) {
            message = std::string(key) + " is not a valid stable key.";
            return false;
        }
    // Without library_id the request would go to ListLibraries, which never looks at style_key, so
    // the key would be dropped without a word.
    if (tool == "styles_list" && params.contains("style_key") && !params.contains("library_id")) {
        message = "style_key requires library_id.";
        return false;
    }
    // The table makes `confirm` required for delete_library and delete_style, and this test makes
    // its value true. Both are needed: one catches a missing flag, the other confirm:false.
    if (params.contains("confirm") && !params.at("confirm").get<bool>()) {
        message = "Deletion requires confirm:true.";
        return false;
    }
    // A missing mode is allowed; Apply then uses "complete".
    if (const auto mode = params.find("mode"); mode != params.end()) {
        const std::string& text = mode->get_ref<const std::string&>();
        if (text != "complete" && text != "fill" && text != "stroke") {
            message = "mode must be complete, fill or stroke.";
            return false;
        }
    }
    if (const auto keys = params.find("style_keys"); keys != params.end()) {
        // An empty array passes here. EditLibrary compares the count with the library, so it is
        // accepted only when the library has no styles.
        if (!keys->is_array() || keys->size() > 1024) {
            message = "style_keys must be a bounded array.";
            return false;
        }
        std::set<std::string> seen;
        // `insert(...).second` is false for a repeated key, so ["a", "a"] is refused. The reorder
        // step counts on this uniqueness to know that no style is lost or doubled.
        for (const nlohmann::json& key : *keys)
            if (!key.is_string() || !swstyles::IsSafeKey(key.get_ref<const std::string&>()) ||
                !seen.insert(key.get<std::string>()).second) {
                message = "style_keys must contain unique stable keys.";
                return false;
            }
    }
    const auto target = params.find("target");
    const auto targets = params.find("targets");
    // Having neither is not refused here: styles_apply may omit both, and the choice is then left
    // to ResolveMcpTargets.
    if (target != params.end() && targets != params.end()) {
        message = "Use target or targets, not both.";
        return false;
    }
    if (targets != params.end() &&
        !ValidateElementReferenceList(*targets, "targets must contain 1 to 4096 element references.", message))
        return false;
    if (target != params.end()) {
        // Capture reads one element, so it takes only the plain id or ordinal form; `elements` and
        // `useSelection` are refused as invalid references.
        if (tool == "styles_capture")
            return ValidateElementReference(*target, message);
        // One member at most, so selectors cannot be combined: {"useSelection": true, "id": "a"}
        // stops here.
        if (!target->is_object() || target->size() != 1) {
            message = "target must contain a single selector.";
            return false;
        }
        if (const auto elements = target->find("elements"); elements != target->end())
            return ValidateElementReferenceList(*elements, "targets must contain 1 to 4096 element references.",
                                                message);
        // useSelection:false would select nothing in particular, so only true is accepted.
        if (const auto selection = target->find("useSelection"); selection != target->end()) {
            if (!selection->is_boolean() || !selection->get<bool>()) {
                message = "target.useSelection must be true.";
                return false;
            }
            return true;
        }
        return ValidateElementReference(*target, message);
    }
    return true;
}

// A string of 1 (or 0 with `emptyAllowed`) to `maximum` bytes without NUL.
bool ReadBoundedString(const nlohmann::json& value, std::size_t maximum, bool emptyAllowed, const std::string& name,
                       std::string& out, std::string& message)
{
    if (!value.is_string()) {
        message = name + " must be a string.";
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    // The length is in bytes, and `out` is written only after this test passes. A caller's earlier
    // value therefore survives a failure.
    if ((text.empty() && !emptyAllowed) || text.size() > maximum || text.find('\0') != std::string::npos) {
        message = name + " must be bounded and contain no NUL characters.";
        return false;
    }
    out = text;
    return true;
}

// Equal size plus the presence of each listed name leaves no room for an extra member, so no
// second loop over the object is needed. This holds only while `names` has no duplicates. Callers
// also rely on it to make their later `at` calls certain to find the member.
bool RequireExactFields(const nlohmann::json& object, std::initializer_list<const char*> names,
                        const std::string& name, std::string& message)
{
    if (!object.is_object() || object.size() != names.size()) {
        message = name + " must contain exactly the documented fields.";
        return false;
    }
    for (const char* member : names)
        if (!object.contains(member)) {
            message = name + " is missing " + member + ".";
            return false;
        }
    return true;
}

// Reads `kind` first, since it decides which other members must be present: none for "none" and
// "currentColor", `color` for "solid", `gradient` for the two gradients. On failure `paint` may be
// partly filled, so the caller has to discard it.
bool ReadStylePaint(const nlohmann::json& value, swstyles::Paint& paint, const std::string& name,
                    std::string& message)
{
    // update_style passes in a copy of the stored style. Without this reset, changing a gradient
    // to a solid colour would leave the old stops, coordinates and transform in the paint.
    paint = swstyles::Paint();
    paint.kind = swstyles::PaintKind::None;
    paint.color = "#000000";
    paint.units = "objectBoundingBox";
    paint.spread = "pad";
    paint.interpolation = "sRGB";
    paint.transform.clear();
    paint.coordinates.clear();
    paint.stops.clear();
    if (!value.is_object() || !value.contains("kind")) {
        message = name + " requires a paint kind.";
        return false;
    }
    std::string kind;
    if (!ReadBoundedString(value.at("kind"), 32, false, name + ".kind", kind, message))
        return false;
    if (kind == "none" || kind == "currentColor") {
        if (!RequireExactFields(value, {"kind"}, name, message))
            return false;
        paint.kind = kind == "none" ? swstyles::PaintKind::None : swstyles::PaintKind::CurrentColor;
        return true;
    }
    if (kind == "solid") {
        paint.kind = swstyles::PaintKind::Solid;
        // The field test must run before `at("color")`, which throws if the member is absent; `&&`
        // gives that order.
        return RequireExactFields(value, {"kind", "color"}, name, message) &&
               ReadBoundedString(value.at("color"), 160, false, name + ".color", paint.color, message);
    }
    if (kind != "linearGradient" && kind != "radialGradient") {
        message = name + " has an unsupported paint kind.";
        return false;
    }
    const bool linear = kind == "linearGradient";
    paint.kind = linear ? swstyles::PaintKind::LinearGradient : swstyles::PaintKind::RadialGradient;
    if (!RequireExactFields(value, {"kind", "gradient"}, name, message))
        return false;
    const nlohmann::json& gradient = value.at("gradient");
    const std::string at = name + ".gradient";
    // The chain stops at the first failure, so the `at` calls run only once all six members are
    // known to exist. `transform` is the one text here that may be empty.
    if (!RequireExactFields(gradient, {"units", "spread", "interpolation", "transform", "coordinates", "stops"}, at,
                            message) ||
        !ReadBoundedString(gradient.at("units"), 32, false, at + ".units", paint.units, message) ||
        !ReadBoundedString(gradient.at("spread"), 32, false, at + ".spread", paint.spread, message) ||
        !ReadBoundedString(gradient.at("interpolation"), 32, false, at + ".interpolation", paint.interpolation,
                           message) ||
        !ReadBoundedString(gradient.at("transform"), 8192, true, at + ".transform", paint.transform, message))
        return false;
    const std::initializer_list<const char*> supported =
        linear ? std::initializer_list<const char*>{"x1", "y1", "x2", "y2"}
               : std::initializer_list<const char*>{"cx", "cy", "r", "fx", "fy", "fr"};
    const nlohmann::json& coordinates = gradient.at("coordinates");
    // Coordinates are optional: an empty object passes, and so does one naming only some of them.
    // Those left out get no entry in `paint.coordinates`.
    if (!coordinates.is_object() || coordinates.size() > supported.size()) {
        message = at + ".coordinates must contain supported coordinates only.";
        return false;
    }
    for (auto it = coordinates.begin(); it != coordinates.end(); ++it) {
        if (!Contains(supported, it.key())) {
            message = at + ".coordinates contains an unsupported coordinate.";
            return false;
        }
        std::string text;
        if (!ReadBoundedString(*it, 80, false, at + ".coordinates." + it.key(), text, message))
            return false;
        paint.coordinates[it.key()] = text;
    }
    const nlohmann::json& stops = gradient.at("stops");
    // The message spells the limit out as a number, so it has to be kept in step with
    // kMaxGradientStops.
    if (!stops.is_array() || stops.empty() || stops.size() > swstyles::kMaxGradientStops) {
        message = at + ".stops requires 1 to 256 stops.";
        return false;
    }
    for (const nlohmann::json& entry : stops) {
        // The three starting values never reach the paint: each is overwritten by its read below,
        // or the function returns first. Stops are appended in the order given, without sorting by
        // offset.
        swstyles::PaintStop stop{"0", "#000000", "1"};
        if (!RequireExactFields(entry, {"offset", "color", "opacity"}, at + ".stop", message) ||
            !ReadBoundedString(entry.at("offset"), 80, false, at + ".stop.offset", stop.offset, message) ||
            !ReadBoundedString(entry.at("color"), 160, false, at + ".stop.color", stop.color, message) ||
            !ReadBoundedString(entry.at("opacity"), 80, false, at + ".stop.opacity", stop.opacity, message))
            return false;
        paint.stops.push_back(std::move(stop));
    }
    return true;
}

// Fills the paints, properties and colour context of `style` but leaves its key and name alone. It
// writes as it goes, so a bad stroke is noticed after the fill has been replaced; callers must
// pass a scratch copy and drop it on failure.
bool ReadStyleAppearance(const nlohmann::json& appearance, swstyles::ElementStyle& style, std::string& message)
{
    if (!RequireExactFields(appearance, {"fill", "stroke", "properties", "authoredColor"}, "appearance", message) ||
        !ReadStylePaint(appearance.at("fill"), style.fill, "appearance.fill", message) ||
        !ReadStylePaint(appearance.at("stroke"), style.stroke, "appearance.stroke", message))
        return false;
    const nlohmann::json& properties = appearance.at("properties");
    // With the count equal to the list, finding each listed name below also proves that there is
    // no unknown one.
    if (!properties.is_object() || properties.size() != std::size(kAppearanceProperties)) {
        message = "appearance.properties requires every supported appearance property exactly once.";
        return false;
    }
    // Collected apart and moved into the style only when all ten have been read, so the map is
    // replaced whole and keeps no old entries.
    std::map<std::string, std::string> read;
    for (const char* property : kAppearanceProperties) {
        const auto it = properties.find(property);
        if (it == properties.end()) {
            message = std::string("Missing appearance property: ") + property + ".";
            return false;
        }
        // A dash array is a list of any length, so it gets far more room than the single values.
        const std::size_t limit = std::string_view(property) == "stroke-dasharray" ? 8192 : 80;
        if (!ReadBoundedString(*it, limit, false, std::string("appearance.properties.") + property, read[property],
                               message))
            return false;
    }
    style.properties = std::move(read);
    const nlohmann::json& authored = appearance.at("authoredColor");
    // An explicit null clears the stored colour. Leaving the member out is a different case and
    // has already been refused by RequireExactFields.
    if (authored.is_null()) {
        style.colorContext.reset();
        return true;
    }
    std::string colour;
    if (!ReadBoundedString(authored, 160, false, "appearance.authoredColor", colour, message))
        return false;
    style.colorContext = colour;
    return true;
}

// The revision comes from the stored baseline and is the text a client sends back as
// expected_revision. Styles are listed by key and name only; Inspect adds the full properties of
// one.
nlohmann::json StyleLibraryToJson(const swstyles::StoredLibrary& stored)
{
    nlohmann::json styles = nlohmann::json::array();
    for (const swstyles::ElementStyle& style : stored.library.styles)
        styles.push_back({{"style_key", style.key}, {"name", style.name}});
    // `styleCount` is taken from the stored library because the local array has been moved from by
    // then.
    return {{"library_id", stored.library.id},
            {"name", stored.library.name},
            {"revision", swstyles::FormatLibraryRevision(stored.baseline)},
            {"styles", std::move(styles)},
            {"styleCount", stored.library.styles.size()}};
}

// Serves a single call. Run validates, opens the store and settles the action; LoadNamedLibrary
// then fills m_library and m_styleIndex, which the handlers after it read without checking again.
// Each path ends in one answer, through Reject or Succeed, so a helper that returns false has
// already refused and its caller must simply return. Edits are made on copies, and m_library stays
// as it was loaded.
class StylesRequest {
public:
    explicit StylesRequest(ToolCall& call) : m_call(call), m_params(call.arguments) {}

    void Run()
    {
        std::string message;
        // Must come before everything else: the handlers read members with calls that throw on a
        // wrong type or a missing name.
        if (!ValidateStylesArguments(m_call.name, m_params, message)) {
            m_call.Reject(kJsonRpcInvalidParams, "styles.invalid_arguments", message);
            return;
        }
        const std::filesystem::path folder = swstyles::GetStylesDirectory();
        if (folder.empty()) {
            m_call.Reject(kJsonRpcRefused, "styles.storage_unavailable",
                          "The native Styles directory is not initialized.");
            return;
        }
        m_store = swstyles::StyleLibraryStore(folder);
        // For styles_manage this is the action, otherwise the tool name, giving the same names as
        // in kStyleRequests.
        m_action = m_call.name == "styles_manage" ? m_params.at("action").get<std::string>() : m_call.name;
        // styles_list has two forms. With a library_id it goes on to LoadNamedLibrary and ends in
        // Inspect.
        if (m_action == "styles_list" && !m_params.contains("library_id"))
            return ListLibraries();
        // Creating and importing name no existing library, so both must branch off before
        // LoadNamedLibrary, which needs a library_id.
        if (m_action == "create_library")
            return CreateLibrary();
        if (m_action == "import_library")
            return ImportLibrary();
        if (!LoadNamedLibrary())
            return;
        if (m_action == "styles_list")
            return Inspect();
        if (m_action == "styles_apply")
            return Apply();
        if (m_action == "styles_capture")
            return Capture();
        if (m_action == "delete_library")
            return DeleteLibrary();
        if (m_action == "export_library")
            return ExportLibrary();
        // The seven actions left all change a loaded library in memory and save it once.
        EditLibrary();
    }

private:
    // Passes on the code and message set by the library functions. It returns void so that a
    // handler can write `return Failure(...)` and leave in one statement.
    void Failure(const swstyles::Diagnostic& diagnostic)
    {
        m_call.Reject(kJsonRpcRefused, diagnostic.code, diagnostic.message);
    }

    // Brings an existing styles panel up to date before answering. The test is on the tool name,
    // so every successful styles_manage action reloads it, export_library included, while
    // styles_list does not. With no frame or no panel made yet, there is nothing to reload.
    void Success(const char* message, nlohmann::json data)
    {
        if (m_call.name == "styles_manage" || m_call.name == "styles_capture")
            if (m_call.frame)
                if (sw::StylesPanelInterface* panel = m_call.frame->MadeStylesPanel())
                    panel->ReloadLibraries(false);
        m_call.Succeed(message, std::move(data));
    }

    // An absent member reads as an empty string, so callers that must tell the two apart test
    // `contains` first. Use it only for members already validated as strings; `get` throws on
    // others.
    std::string Text(const char* key) const
    {
        const auto it = m_params.find(key);
        return it == m_params.end() ? std::string() : it->get<std::string>();
    }

    void ListLibraries()
    {
        std::vector<swstyles::LibrarySummary> libraries;
        swstyles::Diagnostic diagnostic;
        if (!swstyles::ListLibraries(m_store, libraries, diagnostic))
            return Failure(diagnostic);
        nlohmann::json list = nlohmann::json::array();
        for (const swstyles::LibrarySummary& summary : libraries)
            list.push_back({{"library_id", summary.id}, {"name", summary.name}, {"styleCount", summary.styleCount}});
        nlohmann::json warnings = nlohmann::json::array();
        // A diagnostic can be filled in although the listing succeeded; it then goes out as a
        // warning beside the libraries.
        if (!diagnostic.code.empty())
            warnings.push_back({{"code", diagnostic.code}, {"message", diagnostic.message}});
        // Taken before `list` is moved into the answer, since its size can no longer be relied on
        // afterwards.
        const std::size_t count = list.size();
        Success("Style libraries listed.", {{"libraries", std::move(list)}, {"count", count}, {"warnings", warnings}});
    }

    void CreateLibrary()
    {
        swstyles::StyleLibrary library;
        // The id is generated here and not taken from the client, who learns it from the answer
        // together with the first revision.
        library.id = swstyles::GenerateStyleKey("library");
        library.name = Text("name");
        swstyles::StoredLibrary stored;
        swstyles::Diagnostic diagnostic;
        if (!swstyles::CreateLibrary(m_store, library, stored, diagnostic))
            return Failure(diagnostic);
        Success("Style library created and saved.", StyleLibraryToJson(stored));
    }

    void ImportLibrary()
    {
        const std::filesystem::path source(Text("path"));
        // A relative path would be resolved against the working directory of the process, so the
        // file read would depend on how the program was started.
        if (!source.is_absolute()) {
            m_call.Reject(kJsonRpcInvalidParams, "styles.invalid_path", "Import requires an absolute .qvstyle path.");
            return;
        }
        swstyles::StoredLibrary stored;
        swstyles::Diagnostic diagnostic;
        if (!swstyles::ImportLibrary(m_store, source, stored, diagnostic))
            return Failure(diagnostic);
        Success("Style library imported; the source was not modified.", StyleLibraryToJson(stored));
    }

    bool LoadNamedLibrary()
    {
        swstyles::Diagnostic diagnostic;
        if (!swstyles::LoadLibrary(m_store, Text("library_id"), m_library, diagnostic)) {
            Failure(diagnostic);
            return false;
        }
        // Inspecting is exempt because it takes no expected_revision and is the way to obtain one.
        // For the rest, a mismatch stops the request before any handler runs. The handlers that
        // write also hand the same baseline to the store.
        if (m_action != "styles_list" &&
            Text("expected_revision") != swstyles::FormatLibraryRevision(m_library.baseline)) {
            m_call.Reject(kJsonRpcRefused, "styles.stale_revision",
                          "The style library changed. List it again and review the latest revision before retrying.");
            return false;
        }
        // Turns the key into an index once. Handlers whose style_key is required can then index
        // `styles` directly, and kNone afterwards means only that no key was given.
        if (m_params.contains("style_key")) {
            const std::string key = Text("style_key");
            for (std::size_t i = 0; i < m_library.library.styles.size(); ++i)
                if (m_library.library.styles[i].key == key)
                    m_styleIndex = i;
            if (m_styleIndex == kNone) {
                m_call.Reject(kJsonRpcInvalidParams, "styles.style_not_found",
                              "The requested style_key does not exist in this library.");
                return false;
            }
        }
        return true;
    }

    void Inspect()
    {
        nlohmann::json data = StyleLibraryToJson(m_library);
        if (m_styleIndex != kNone)
            data["style"] = swstyles::StylePropertiesJson(m_library.library.styles[m_styleIndex]);
        Success("Style library inspected.", std::move(data));
    }

    // The open icon and the elements the request names; false after the
    // refusal.
    bool ResolveTargets(qvSvgDocument*& document, std::vector<wxlunasvg::SVGElement*>& elements)
    {
        // Set through the reference so that the caller works on the very document the elements
        // were resolved in.
        document = m_call.Document();
        if (!document || !document->GetElementModel()) {
            m_call.Reject(kJsonRpcRefused, "styles.no_document", "No document loaded.");
            return false;
        }
        TargetList targets;
        std::string message;
        if (!ResolveMcpTargets(m_params, document, targets, message)) {
            m_call.Reject(kJsonRpcInvalidParams, "styles.invalid_target", message);
            return false;
        }
        // Targets without an element are dropped, so `elements` may be shorter than the target
        // list or even empty.
        for (const wxlunasvg::Element& target : targets)
            if (target.element())
                elements.push_back(target.element());
        return true;
    }

    // The lambda copies the frame pointer and does not capture `this`, so it does not depend on
    // this short-lived request object. The frame itself must still exist whenever it is called.
    swstyles::LockPredicate LockTest() const
    {
        sw::MainFrame* frame = m_call.frame;
        return [frame](const wxlunasvg::Element& element) { return IsStyleTargetLocked(frame, element.element()); };
    }

    // Changes the document through one command and leaves the library alone, which is why it
    // answers with `Succeed` directly and skips the panel reload in Success.
    void Apply()
    {
        qvSvgDocument* document = nullptr;
        std::vector<wxlunasvg::SVGElement*> elements;
        if (!ResolveTargets(document, elements))
            return;
        const std::string modeText = m_params.contains("mode") ? Text("mode") : std::string("complete");
        // Validation has already refused other words, so the last branch stands for "complete"
        // alone.
        const auto mode = modeText == "fill"     ? swstyles::ApplyMode::Fill
                          : modeText == "stroke" ? swstyles::ApplyMode::Stroke
                                                 : swstyles::ApplyMode::Complete;
        std::unique_ptr<sw::Command> command;
        std::uint64_t targetCount = 0;
        swstyles::Diagnostic diagnostic;
        sw::MainFrame* frame = m_call.frame;
        // The index is valid here because styles_apply requires style_key and LoadNamedLibrary
        // refuses an unknown one. The refresh callback captures both pointers by value, so it
        // holds no reference to locals that end with this call.
        if (!document->PrepareApplyStyle(elements, m_library.library.styles[m_styleIndex], mode, command, targetCount,
                                         diagnostic, [frame, document] { RefreshAfterStyleChange(frame, document); },
                                         LockTest()))
            return Failure(diagnostic);
        // Read before the move below, which may leave `command` null. A null command after success
        // means no undo step: the client gets changed:false and nothing is submitted.
        const bool changed = command != nullptr;
        if (command)
            frame->Tools().History().Submit(std::move(command));
        m_call.Succeed("Style applied; library and geometry unchanged.",
                       {{"library_id", m_library.library.id},
                        {"style_key", Text("style_key")},
                        {"revision", swstyles::FormatLibraryRevision(m_library.baseline)},
                        {"mode", modeText},
                        {"targetCount", targetCount},
                        {"changed", changed}});
    }

    // Reads one element into a style and saves the library. With a style_key the new style takes
    // over that key and position; without one it is appended under a generated key.
    void Capture()
    {
        qvSvgDocument* document = nullptr;
        std::vector<wxlunasvg::SVGElement*> elements;
        if (!ResolveTargets(document, elements))
            return;
        // Counted after targets without an element were dropped, so a reference that yields none
        // is refused here with a count of 0.
        if (elements.size() != 1) {
            m_call.Reject(kJsonRpcInvalidParams, "styles.single_source_required",
                          "Capture requires exactly one drawable source.");
            return;
        }
        swstyles::ElementStyle style;
        style.key = m_params.contains("style_key") ? Text("style_key") : swstyles::GenerateStyleKey("style");
        style.name = Text("name");
        std::vector<std::string> notes;
        swstyles::Diagnostic diagnostic;
        if (!document->CaptureElementStyle(wxlunasvg::Element(elements.front()), style, diagnostic, &notes,
                                           LockTest()))
            return Failure(diagnostic);
        swstyles::StyleLibrary library = m_library.library;
        // With three styles and a key that matches index 1, the library still has three and only
        // the middle one changes. With no key it has four, the new one last.
        if (m_styleIndex != kNone)
            library.styles[m_styleIndex] = style;
        else
            library.styles.push_back(style);
        swstyles::StoredLibrary saved;
        // `saved` and not the local copy feeds the answer, so the client receives the revision to
        // use in its next request.
        if (!swstyles::SaveLibrary(m_store, library, m_library.baseline, saved, diagnostic))
            return Failure(diagnostic);
        nlohmann::json data = StyleLibraryToJson(saved);
        data["style_key"] = style.key;
        // Notes from a successful capture are passed on as warnings; they do not stop the save.
        data["warnings"] = notes;
        Success("Style captured and saved; document unchanged.", std::move(data));
    }

    void DeleteLibrary()
    {
        swstyles::Diagnostic diagnostic;
        // `confirm` has been checked by now. The loaded baseline goes along so that the deletion
        // refers to the revision the client named.
        if (!swstyles::DeleteLibrary(m_store, m_library.library.id, m_library.baseline, diagnostic))
            return Failure(diagnostic);
        Success("Library deleted with a bounded recovery backup; not Editor Undo.",
                {{"library_id", m_library.library.id}, {"deleted", true}});
    }

    void ExportLibrary()
    {
        const std::string path = Text("path");
        if (!std::filesystem::path(path).is_absolute()) {
            m_call.Reject(kJsonRpcInvalidParams, "styles.invalid_path", "Export requires an absolute .qvstyle path.");
            return;
        }
        // Without the flag an export does not ask to replace a file. A value of another type was
        // refused during validation, so `value` cannot throw on it.
        const bool replace = m_params.value("replace_existing", false);
        swstyles::Diagnostic diagnostic;
        if (!swstyles::ExportLibrary(m_store, m_library.library.id, std::filesystem::path(path), replace, diagnostic,
                                     m_library.baseline))
            return Failure(diagnostic);
        Success("Style library exported; not Editor Undo.", {{"library_id", m_library.library.id}, {"path", path}});
    }

    // Each branch alters only the copy, and the single SaveLibrary at the end writes it. A return
    // before that point leaves the disk as it was. The save runs even if the action changed
    // nothing, such as sorting a list already in order.
    void EditLibrary()
    {
        swstyles::StyleLibrary library = m_library.library;
        // A reference into `library`, so assigning or sorting `styles` changes what is saved.
        std::vector<swstyles::ElementStyle>& styles = library.styles;
        // Set only by duplicate_style and update_style; it stays empty for the others, and the
        // answer then has no style_key.
        std::string reportedKey;
        if (m_action == "rename_library") {
            library.name = Text("name");
        } else if (m_action == "duplicate_style") {
            // The duplicate keeps all but key and name and goes to the end of the list, not next
            // to its source. It needs a fresh key because keys are how requests find a style.
            swstyles::ElementStyle copy = styles[m_styleIndex];
            copy.key = swstyles::GenerateStyleKey("style");
            copy.name = Text("name");
            reportedKey = copy.key;
            styles.push_back(std::move(copy));
        } else if (m_action == "rename_style") {
            styles[m_styleIndex].name = Text("name");
        } else if (m_action == "update_style") {
            // A scratch copy is essential, as ReadStyleAppearance may fail halfway. The slot is
            // overwritten only after reading and validation have both succeeded, and the key stays
            // the same.
            swstyles::ElementStyle copy = styles[m_styleIndex];
            if (m_params.contains("name"))
                copy.name = Text("name");
            std::string message;
            if (!ReadStyleAppearance(m_params.at("appearance"), copy, message)) {
                m_call.Reject(kJsonRpcInvalidParams, "styles.invalid_arguments", message);
                return;
            }
            swstyles::Diagnostic diagnostic;
            // The reader checks form and length only; an offset, for instance, is still unparsed
            // text. The complete style therefore goes through ValidateElementStyle before it is
            // put in place.
            if (!swstyles::ValidateElementStyle(copy, diagnostic))
                return Failure(diagnostic);
            reportedKey = copy.key;
            styles[m_styleIndex] = std::move(copy);
        } else if (m_action == "delete_style") {
            styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(m_styleIndex));
        } else if (m_action == "sort_styles") {
            // Names are compared byte by byte, so "Zebra" sorts before "apple". Styles with equal
            // names keep their present order because the sort is stable.
            std::stable_sort(styles.begin(), styles.end(),
                             [](const swstyles::ElementStyle& a, const swstyles::ElementStyle& b) {
                                 return a.name < b.name;
                             });
        } else if (m_action == "reorder_styles") {
            const nlohmann::json& keys = m_params.at("style_keys");
            // Equal counts, unique keys and a match for each key together make the request a full
            // reordering. With three styles, two keys fail here, while three keys with one unknown
            // fail in the loop below.
            if (keys.size() != styles.size()) {
                m_call.Reject(kJsonRpcInvalidParams, "styles.invalid_order",
                              "style_keys must contain every library style exactly once.");
                return;
            }
            std::vector<swstyles::ElementStyle> ordered;
            for (const nlohmann::json& key : keys) {
                const auto found = std::find_if(styles.begin(), styles.end(), [&key](const swstyles::ElementStyle& s) {
                    return s.key == key.get_ref<const std::string&>();
                });
                if (found == styles.end()) {
                    m_call.Reject(kJsonRpcInvalidParams, "styles.invalid_order",
                                  "style_keys contains an unknown style key.");
                    return;
                }
                // Copied and not moved, so that `styles` stays intact for the searches of the
                // remaining keys.
                ordered.push_back(*found);
            }
            styles = std::move(ordered);
        }
        swstyles::StoredLibrary saved;
        swstyles::Diagnostic diagnostic;
        if (!swstyles::SaveLibrary(m_store, library, m_library.baseline, saved, diagnostic))
            return Failure(diagnostic);
        nlohmann::json data = StyleLibraryToJson(saved);
        if (!reportedKey.empty())
            data["style_key"] = reportedKey;
        Success("Style library saved; not Editor Undo.", std::move(data));
    }

    // The largest size_t value, which no index into the styles can reach.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    ToolCall& m_call;
    // Refers to the arguments inside the ToolCall, so the call must outlive this object.
    const nlohmann::json& m_params;
    swstyles::StyleLibraryStore m_store;
    std::string m_action;
    // The library as loaded, with its baseline; empty for actions that branch off before
    // LoadNamedLibrary.
    swstyles::StoredLibrary m_library;
    std::size_t m_styleIndex = kNone;
};

// A new object for each call, so no library, index or action carries over from an earlier request.
void HandleStylesRequest(ToolCall& call) { StylesRequest(call).Run(); }

}  // namespace

// The four tools share one handler, which tells them apart by the name in the call. Apart from
// styles_manage, whose actions have their own rows, each name here must match a row in
// kStyleRequests.
void AddStyleLibraryTools(std::vector<ToolRow>& rows)
{
    for (const char* name : {"styles_list", "styles_manage", "styles_capture", "styles_apply"})
        rows.push_back({name, HandleStylesRequest});
}

}  // namespace swmcp
