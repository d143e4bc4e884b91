// The selection and element tree tools: selection_get, selection_selectAll,
// selection_set, dom_getElement, dom_findById, dom_getSubtree, dom_getDefs
// and dom_query. None changes the document.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "commands/EditorSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/ParameterReaders.h"
#include "mcp/protocol/RequestReader.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/StateJson.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace swmcp {

namespace {

// Answers read requests on the element tree and reads or replaces the editor selection, each
// handler validating its JSON arguments, acting, and sending one reply through the ToolCall.
// Elements go out as ordinals or as DescribeDomElement objects, so a client can take ordinals from
// a query and use them in selection_set. FindMember is the shared way into optional arguments, and
// the two subtree tools share DescribeFlatSubtree, which sends the failure reply itself. The
// selection is editor state outside this code: the selection tools change it through the canvas or
// the layers controller and then read it back for the reply.
inline constexpr std::int64_t kDefaultSubtreeDepth = 4;
inline constexpr std::int64_t kDefaultSubtreeNodes = 200;
inline constexpr std::int64_t kDefsSubtreeDepth = 10;
inline constexpr std::int64_t kMaxQueryLimit = 1000;

// Returns a pointer into the given object, valid only while that object lives, or null when the
// key is absent or the value isn't an object. A member that is present but JSON null comes back as
// a non-null pointer, so the callers' type checks refuse it instead of using the default.
const nlohmann::json* FindMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Pre-order descriptions down to maxDepth, failing as a whole past
// maxNodes. The recursion is bounded by the element model's nesting limit.
bool CollectSubtree(const wxlunasvg::Element& element, std::int64_t depth, std::int64_t maxDepth, std::int64_t maxNodes,
                    nlohmann::json& nodes)
{
    if (depth > maxDepth)
        return true;
    // Tested before the push, so a subtree of exactly maxNodes elements passes: with maxNodes 3,
    // three elements succeed and the fourth fails the call. Elements below maxDepth are not
    // visited and don't count.
    if (static_cast<std::int64_t>(nodes.size()) >= maxNodes)
        return false;
    nodes.push_back(DescribeDomElement(element, true, true, false));
    // Stops before the children are walked; with maxDepth 0 the root alone is described.
    if (depth == maxDepth)
        return true;
    for (wxlunasvg::SVGNode* child : element.element()->children()) {
        // Text and other non-element nodes are skipped, which also makes the cast below valid;
        // they use up neither depth nor node count.
        if (!child->isElement())
            continue;
        // A failure has to travel up through each level at once, or siblings would go on being
        // visited after the limit was hit.
        if (!CollectSubtree(wxlunasvg::Element(static_cast<wxlunasvg::SVGElement*>(child)), depth + 1, maxDepth,
                            maxNodes, nodes))
            return false;
    }
    return true;
}

bool DescribeFlatSubtree(ToolCall& call, const wxlunasvg::Element& root, std::int64_t maxDepth, std::int64_t maxNodes,
                         nlohmann::json& out)
{
    nlohmann::json nodes = nlohmann::json::array();
    // Capping the depth at the model's own limit keeps a huge client value, such as 1000000, from
    // setting the bound of the recursion.
    if (!CollectSubtree(root, 0, std::min<std::int64_t>(maxDepth, wxlunasvg::kMaxSvgDepth), maxNodes, nodes)) {
        call.Fail(kJsonRpcRefused, "Subtree exceeds maxNodes limit.");
        return false;
    }
    // Members of a braced list are evaluated left to right, so nodeCount is read before nodes is
    // moved from. Putting the nodes entry first would report the size of a moved-from array.
    out = {{"rootOrdinal", root.uniqueId()}, {"nodeCount", nodes.size()}, {"nodes", std::move(nodes)}};
    return true;
}

void SelectionGet(ToolCall& call) { call.Succeed("Selection retrieved.", MakeSelectionJson()); }

// Hidden elements are included unless the client sends includeHidden false. The count in the reply
// is read from the selection after the change, so it is the number really selected.
void SelectionSelectAll(ToolCall& call)
{
    if (!call.RequireDocument())
        return;
    bool includeHidden = true;
    if (const nlohmann::json* flag = FindMember(call.arguments, "includeHidden")) {
        if (!flag->is_boolean()) {
            call.Fail(kJsonRpcInvalidParams, "includeHidden must be a boolean.");
            return;
        }
        includeHidden = flag->get<bool>();
    }
    sw::SvgCanvas* canvas = call.frame->GetCanvas();
    if (!canvas) {
        call.Fail(kJsonRpcRefused, "Canvas not available.");
        return;
    }
    canvas->SelectAll(includeHidden);
    call.Succeed("Selection updated.", {{"ok", true}, {"count", sw::GetSelectedElements().size()}});
}

void SelectionSet(ToolCall& call)
{
    // Takes the list from the packed form when the bridge's reader has already unpacked it, and
    // otherwise from the JSON arguments further down. Both routes answer alike: a wrong type gets
    // a reply, a value out of range throws ArgumentRangeError, and a refusal by SelectByOrdinals
    // carries its own text. A change to one route needs the same change in the other.
    if (call.packed && call.packed->member == "ordinals") {
        // A long list, read by the bridge's reader up to its first entry
        // that is refused.
        if (call.packed->fault == PackedIntegerArray::Fault::NotInteger) {
            call.Fail(kJsonRpcInvalidParams, "Ordinal must be integer.");
            return;
        }
        if (call.packed->fault == PackedIntegerArray::Fault::OutOfRange)
            throw ArgumentRangeError("ordinals");
        wxString error;
        if (!call.frame->Layers().SelectByOrdinals(call.packed->values, &error)) {
            call.Fail(kJsonRpcRefused, ToUtf8String(error));
            return;
        }
        call.Succeed("Selection updated.", MakeSelectionJson());
        return;
    }
    const nlohmann::json* list = FindMember(call.arguments, "ordinals");
    if (!list || !list->is_array()) {
        call.Fail(kJsonRpcInvalidParams, "Missing ordinals array.");
        return;
    }
    std::vector<int> ordinals;
    ordinals.reserve(list->size());
    // The whole list is converted before the selection is touched, so a bad entry leaves the old
    // selection in place. The first bad entry decides the outcome: [1, 3000000000, "a"] throws for
    // the second entry, which is above 2147483647, and the string is not reached.
    for (const nlohmann::json& entry : *list) {
        // A number written as 5.0 is parsed as a float and is refused, even though its value is
        // whole.
        if (!entry.is_number_integer()) {
            call.Fail(kJsonRpcInvalidParams, "Ordinal must be integer.");
            return;
        }
        const std::int64_t value = JsonIntegerValue(entry);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            throw ArgumentRangeError("ordinals");
        ordinals.push_back(static_cast<int>(value));
    }
    wxString error;
    if (!call.frame->Layers().SelectByOrdinals(ordinals, &error)) {
        call.Fail(kJsonRpcRefused, ToUtf8String(error));
        return;
    }
    call.Succeed("Selection updated.", MakeSelectionJson());
}

void DomGetElement(ToolCall& call)
{
    wxlunasvg::Element element;
    std::string message;
    // The arguments object itself is the reference here, whereas dom_getSubtree expects one nested
    // under root. A failure to resolve goes out as invalid parameters with the resolver's own
    // message.
    if (!ResolveElementReference(call.arguments, call.Document(), element, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    call.Succeed("Element retrieved.", DescribeDomElement(element, true, true, true));
}

void DomFindById(ToolCall& call)
{
    const nlohmann::json* id = FindMember(call.arguments, "id");
    if (!id || !id->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing id.");
        return;
    }
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    const wxlunasvg::Element root = DocumentRootElement(document);
    const std::string& text = id->get_ref<const std::string&>();
    // Empty text goes to the plain lookup and other text to the unique one. An id that isn't found
    // is refused as a failed request, not as an invalid parameter, since the argument itself was
    // well formed.
    const wxlunasvg::Element found = text.empty() ? FindElementById(root, text) : FindElementByIdUnique(root, text);
    if (found.isNull()) {
        call.Fail(kJsonRpcRefused, "Element id not found.");
        return;
    }
    call.Succeed("Element found.", {{"ordinal", found.uniqueId()}});
}

void DomGetSubtree(ToolCall& call)
{
    const nlohmann::json* root = FindMember(call.arguments, "root");
    if (!root || !root->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing root object.");
        return;
    }
    const nlohmann::json* depth = FindMember(call.arguments, "maxDepth");
    const nlohmann::json* nodes = FindMember(call.arguments, "maxNodes");
    if (depth && !depth->is_number_integer()) {
        call.Fail(kJsonRpcInvalidParams, "maxDepth must be an integer.");
        return;
    }
    if (nodes && !nodes->is_number_integer()) {
        call.Fail(kJsonRpcInvalidParams, "maxNodes must be an integer.");
        return;
    }
    // Absent limits give 4 levels below the root and at most 200 nodes. The values are checked
    // after this, so a maxDepth of 0 is valid and a maxNodes of 0 is not.
    const std::int64_t maxDepth = depth ? JsonIntegerValue(*depth) : kDefaultSubtreeDepth;
    const std::int64_t maxNodes = nodes ? JsonIntegerValue(*nodes) : kDefaultSubtreeNodes;
    if (maxDepth < 0) {
        call.Fail(kJsonRpcInvalidParams, "maxDepth must be >= 0.");
        return;
    }
    if (maxNodes < 1) {
        call.Fail(kJsonRpcInvalidParams, "maxNodes must be > 0.");
        return;
    }
    wxlunasvg::Element element;
    std::string message;
    if (!ResolveElementReference(*root, call.Document(), element, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    nlohmann::json data;
    // No else branch: DescribeFlatSubtree has already replied when it returns false, and a second
    // reply must not follow.
    if (DescribeFlatSubtree(call, element, maxDepth, maxNodes, data))
        call.Succeed("Subtree retrieved.", std::move(data));
}

void DomGetDefs(ToolCall& call)
{
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    const wxlunasvg::Element defs = FindFirstElementOfKind(DocumentRootElement(document), wxlunasvg::ElementID::Defs);
    // A document without defs is a normal answer, success with a null member, so clients have to
    // test the value and not the status.
    if (defs.isNull()) {
        call.Succeed("Defs not found.", {{"defs", nullptr}});
        return;
    }
    nlohmann::json subtree;
    // The limits are fixed at 10 levels and 200 nodes. A larger defs fails as a whole;
    // dom_getSubtree, given the defs element as its root, accepts a higher maxNodes.
    if (DescribeFlatSubtree(call, defs, kDefsSubtreeDepth, kDefaultSubtreeNodes, subtree))
        call.Succeed("Defs subtree retrieved.", {{"defs", std::move(subtree)}});
}

// The optional string member `key` of `object`; false (after the reply) for
// another type.
bool ReadOptionalText(ToolCall& call, const nlohmann::json& object, const char* key, const std::string& refusal,
                      const std::string*& value)
{
    // Null stands for an absent member, which keeps it apart from an empty string the client did
    // send. Otherwise the pointer refers to text inside the request's JSON, so it must not outlive
    // that object.
    value = nullptr;
    const nlohmann::json* member = FindMember(object, key);
    if (!member)
        return true;
    if (!member->is_string()) {
        call.Fail(kJsonRpcInvalidParams, refusal);
        return false;
    }
    value = &member->get_ref<const std::string&>();
    return true;
}

// Lists the ordinals of elements that pass every filter given. The filters are optional, so an
// empty query object returns the first 100 elements. All arguments are checked before the document
// is asked for.
void DomQuery(ToolCall& call)
{
    const nlohmann::json* query = FindMember(call.arguments, "query");
    if (!query || !query->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing query object.");
        return;
    }
    std::int64_t limit = 100;
    if (const nlohmann::json* given = FindMember(*query, "limit")) {
        if (!given->is_number_integer()) {
            call.Fail(kJsonRpcInvalidParams, "limit must be an integer.");
            return;
        }
        limit = JsonIntegerValue(*given);
        if (limit < 1 || limit > kMaxQueryLimit) {
            call.Fail(kJsonRpcInvalidParams, "limit must be between 1 and 1000.");
            return;
        }
    }
    const std::string* tagName = nullptr;
    const std::string* id = nullptr;
    if (!ReadOptionalText(call, *query, "tagName", "tagName must be a string.", tagName) ||
        !ReadOptionalText(call, *query, "id", "id must be a string.", id))
        return;
    const nlohmann::json* attribute = FindMember(*query, "attribute");
    const std::string* attributeName = nullptr;
    const std::string* equals = nullptr;
    const std::string* contains = nullptr;
    if (attribute) {
        if (!attribute->is_object()) {
            call.Fail(kJsonRpcInvalidParams, "attribute must be an object.");
            return;
        }
        const nlohmann::json* name = FindMember(*attribute, "name");
        if (!name || !name->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "attribute.name must be a string.");
            return;
        }
        // With a name alone the filter asks just for a non-empty value; equals and contains narrow
        // it further.
        attributeName = &name->get_ref<const std::string&>();
        if (!ReadOptionalText(call, *attribute, "equals", "attribute.equals must be a string.", equals) ||
            !ReadOptionalText(call, *attribute, "contains", "attribute.contains must be a string.", contains))
            return;
    }
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    // Lowered once here and compared with the lowered kind name, so "RECT" finds rect. Ids and
    // attribute values are compared exactly, case included.
    const std::string loweredTag = tagName ? ToLowerAscii(*tagName) : std::string();
    std::vector<wxlunasvg::Element> elements;
    std::unordered_set<int> seen;
    // Indexes the whole tree before filtering, so a small limit shortens the reply and the filter
    // loop but not this walk.
    IndexDomSubtree(DocumentRootElement(document), elements, seen);
    nlohmann::json ordinals = nlohmann::json::array();
    for (const wxlunasvg::Element& element : elements) {
        // Checked before the filters, so the loop ends as soon as the limit is reached. A count
        // equal to the limit therefore doesn't tell whether further elements match.
        if (static_cast<std::int64_t>(ordinals.size()) >= limit)
            break;
        if (tagName && ToLowerAscii(ElementKindName(element)) != loweredTag)
            continue;
        if (id && element.getAttribute("id") != *id)
            continue;
        if (attributeName) {
            const std::string& value = element.getAttribute(*attributeName);
            // An empty value fails first, so equals with an empty string matches nothing. When
            // both tests are given both must hold: for fill="darkred", contains "red" passes, but
            // adding equals "red" rejects the element.
            if (value.empty() || (equals && value != *equals) ||
                (contains && value.find(*contains) == std::string::npos))
                continue;
        }
        ordinals.push_back(element.uniqueId());
    }
    // Taken before ordinals is moved into the reply, since the moved-from array no longer has the
    // right size.
    const std::size_t count = ordinals.size();
    call.Succeed("Query completed.", {{"ordinals", std::move(ordinals)}, {"count", count}});
}

}  // namespace

// Ties each public tool name to its handler. The handlers have internal linkage, so one without a
// row here can't be called from outside.
void AddTreeTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"selection_get", SelectionGet});
    rows.push_back({"selection_selectAll", SelectionSelectAll});
    rows.push_back({"selection_set", SelectionSet});
    rows.push_back({"dom_getElement", DomGetElement});
    rows.push_back({"dom_findById", DomFindById});
    rows.push_back({"dom_getSubtree", DomGetSubtree});
    rows.push_back({"dom_getDefs", DomGetDefs});
    rows.push_back({"dom_query", DomQuery});
}

}  // namespace swmcp
