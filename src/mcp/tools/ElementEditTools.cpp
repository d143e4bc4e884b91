// The element tree editing tools: dom_createElement, dom_deleteElement,
// dom_setAttributes, dom_setStyle, dom_reparent and dom_reorder. Each
// accepted call submits exactly one command, so it is one undo step or
// joins the client's open transaction; every refusal comes before the
// command is built, so a refused call changes nothing.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "mcp/tools/ToolCall.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace swmcp {

namespace {

// Returns null both for an absent key and for a non-object, so handlers can treat either as not
// given. A member that is present with a JSON null still yields a pointer, so "parent": null meets
// the "must be an object" refusal instead of counting as omitted. The pointer refers into the
// caller's JSON.
const nlohmann::json* EditMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Indexes are ints in the commands; a JSON integer past that range is
// clamped, which keeps its meaning (before everything / past the end).
int EditIndexValue(const nlohmann::json& value)
{
    // The comparison is made in 64 bits, before the cast: 3000000000 becomes 2147483647 here,
    // while a plain narrowing could turn it negative. Callers check is_number_integer first.
    const std::int64_t v = JsonIntegerValue(value);
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

sw::CommandHistory& EditHistory(ToolCall& call) { return call.frame->Tools().History(); }

// Skips text nodes, so the count is also the index just past the last element child, in the same
// units as ElementChildPosition.
int CountElementChildren(const wxlunasvg::SVGElement* element)
{
    int count = 0;
    for (wxlunasvg::SVGNode* child : element->children())
        count += child->isElement() ? 1 : 0;
    return count;
}

// Position among element siblings only: for the children text, a, text, b the position of b is 1.
// An element that is not a child of parent yields the number of element children.
int ElementChildPosition(const wxlunasvg::SVGElement* parent, const wxlunasvg::SVGElement* element)
{
    int position = 0;
    for (wxlunasvg::SVGNode* child : parent->children()) {
        if (child == element)
            return position;
        position += child->isElement() ? 1 : 0;
    }
    return position;
}

// Gradients are containers because they hold their stops. The rule looks at the parent's kind
// alone.
bool IsContainerKind(wxlunasvg::ElementID kind)
{
    using wxlunasvg::ElementID;
    return kind == ElementID::Defs || kind == ElementID::G || kind == ElementID::LinearGradient ||
           kind == ElementID::RadialGradient || kind == ElementID::Svg;
}

// A reference member resolved against the document: -32602 with the
// resolver's message on failure.
bool ResolveEditReference(ToolCall& call, const nlohmann::json& reference, wxlunasvg::Element& element,
                          ElementLookup* lookup = nullptr)
{
    // On false the call already carries its failure, so the handler must return at once. An id
    // shared by several elements does not come back as false: the resolver throws
    // AmbiguousElementId, which passes through here and through the handlers, and that too happens
    // before a command exists.
    std::string message;
    if (!ResolveElementReference(reference, call.Document(), element, message, lookup)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

// Checks all arguments first, then settles the place: a named parent wins, then an explicit index,
// then the current selection, and last the end of the root. The new element's ordinal is read back
// from the selection once the command has run.
void DomCreateElement(ToolCall& call)
{
    const nlohmann::json* tag = EditMember(call.arguments, "tagName");
    if (!tag || !tag->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing tagName.");
        return;
    }
    const auto kind = ParseElementKindName(tag->get<std::string>());
    if (!kind) {
        call.Fail(kJsonRpcInvalidParams, "Unsupported tagName.");
        return;
    }
    // Asked for only after tagName is accepted, so a bad tag is reported as such even with no
    // document open.
    qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    wxlunasvg::Document* model = document->GetElementModel();
    wxlunasvg::Element parent;
    // Without this member parent stays null, and the placement code below reads that as "no parent
    // named".
    if (const nlohmann::json* given = EditMember(call.arguments, "parent")) {
        if (!given->is_object()) {
            call.Fail(kJsonRpcInvalidParams, "Parent must be an object.");
            return;
        }
        if (!ResolveEditReference(call, *given, parent))
            return;
        if (!IsContainerElement(parent.element())) {
            call.Fail(kJsonRpcInvalidParams, "Parent is not a container element.");
            return;
        }
    }
    const nlohmann::json* insertIndex = EditMember(call.arguments, "insertIndex");
    if (insertIndex && !insertIndex->is_number_integer()) {
        call.Fail(kJsonRpcInvalidParams, "insertIndex must be an integer.");
        return;
    }
    // Collects attributes and style together so that both travel in the create command and are
    // undone with it. A null attribute adds no entry, since a new element has nothing to clear:
    // {"x": 5, "fill": null} leaves an entry for x alone.
    std::vector<sw::AttributePatch> patch;
    if (const nlohmann::json* attributes = EditMember(call.arguments, "attributes")) {
        if (!attributes->is_object()) {
            call.Fail(kJsonRpcInvalidParams, "attributes must be an object.");
            return;
        }
        for (const auto& [name, value] : attributes->items()) {
            std::string text;
            bool isNull = false;
            if (!ReadAttributeValue(value, text, isNull)) {
                call.Fail(kJsonRpcInvalidParams, "Invalid attribute value.");
                return;
            }
            if (!isNull)
                patch.push_back({name, text, false});
        }
    }
    if (const nlohmann::json* style = EditMember(call.arguments, "style")) {
        std::string message;
        if (!ReadCreateStyleArguments(*style, document, false, patch, message)) {
            call.Fail(kJsonRpcInvalidParams, message);
            return;
        }
    }

    bool indexSet = false;
    int index = 0;
    // An explicit index switches off the selection rule even when no parent is named; parent then
    // stays null.
    if (insertIndex) {
        index = EditIndexValue(*insertIndex);
        indexSet = true;
    } else if (parent.isNull()) {
        // Only the first selected element guides placement. A selected container receives the new
        // element as its last child; another element gets it as the next sibling, so a rect at
        // position 1 gives index 2 in the rect's parent. With no usable selection indexSet stays
        // false and the code below appends.
        const std::vector<wxlunasvg::Element>& selection = sw::GetSelectedElements();
        if (!selection.empty() && !selection.front().isNull()) {
            wxlunasvg::SVGElement* first = selection.front().element();
            if (IsContainerElement(first)) {
                parent = selection.front();
                index = CountElementChildren(first);
                indexSet = true;
            } else if (wxlunasvg::SVGElement* above = first->parentElement()) {
                parent = wxlunasvg::Element(above);
                index = ElementChildPosition(above, first) + 1;
                indexSet = true;
            }
        }
    }
    if (!indexSet) {
        // Append case. For an unnamed parent the root is used only to count the children; parent
        // itself stays null, and without a root the index is 0.
        const wxlunasvg::Element home = parent.isNull() ? DocumentRootElement(document) : parent;
        index = home.isNull() ? 0 : CountElementChildren(home.element());
    }
    // -1 tells the command that no parent was chosen.
    const std::int64_t parentSerial = parent.isNull() ? -1 : parent.uniqueId();
    EditHistory(call).Submit(
        MakeDomCreateElementCommand(model, static_cast<std::uint8_t>(*kind), parentSerial, index, patch));
    // Must follow Submit, because the ordinal is taken from the selection as the command leaves
    // it. Unless exactly one non-null element is selected, 0 is reported.
    const std::vector<wxlunasvg::Element>& selected = sw::GetSelectedElements();
    const int created = selected.size() == 1 && !selected.front().isNull() ? selected.front().uniqueId() : 0;
    call.Succeed("Element created.", {{"createdOrdinal", created}});
}

// Uses the selection only when targets is absent. An empty targets array is not a request for the
// selection; it ends in the "No elements to delete." refusal.
void DomDeleteElement(ToolCall& call)
{
    qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    std::vector<wxlunasvg::Element> listed;
    if (const nlohmann::json* targets = EditMember(call.arguments, "targets")) {
        if (!targets->is_array()) {
            call.Fail(kJsonRpcInvalidParams, "targets must be an array.");
            return;
        }
        // One lookup serves every entry, so the tree is indexed once per kind of reference instead
        // of being walked for each target. Its stored pointers stay valid here because nothing
        // changes the tree before Submit.
        ElementLookup lookup(document->GetElementModel());
        for (const nlohmann::json& entry : *targets) {
            if (!entry.is_object()) {
                call.Fail(kJsonRpcInvalidParams, "targets entries must be objects.");
                return;
            }
            wxlunasvg::Element element;
            if (!ResolveEditReference(call, entry, element, &lookup))
                return;
            listed.push_back(element);
        }
    } else {
        listed = sw::GetSelectedElements();
    }
    // Each element once; the root cannot be detached, so it is neither
    // deleted nor reported as deleted.
    CommandTargets elements;
    // Filled in step with elements and before the deletion, so the reply names exactly the
    // elements handed to the command.
    nlohmann::json ordinals = nlohmann::json::array();
    std::unordered_set<const wxlunasvg::SVGElement*> seen;
    for (const wxlunasvg::Element& element : listed) {
        // The order of the tests matters: the null test guards the parent access, and the insert
        // comes last so that only accepted elements are recorded. If {"ordinal": 5} and {"id":
        // "a"} name the same element, the second insert fails and it is listed once.
        if (element.isNull() || !element.element()->parentElement() || !seen.insert(element.element()).second)
            continue;
        elements.push_back(element.element());
        ordinals.push_back(element.uniqueId());
    }
    // Reached with well-formed arguments too, such as an empty selection or the root alone, hence
    // the refused code and not the invalid-parameters one.
    if (elements.empty()) {
        call.Fail(kJsonRpcRefused, "No elements to delete.");
        return;
    }
    EditHistory(call).Submit(MakeDeleteCommand(std::move(elements)));
    call.Succeed("Elements deleted.", {{"deletedOrdinals", std::move(ordinals)}});
}

// The target and patch members both attribute tools share.
bool ReadTargetAndPatch(ToolCall& call, wxlunasvg::Element& target, const nlohmann::json*& patch)
{
    // The shape of both members is checked before the target is looked up, so a malformed patch is
    // reported even when the target does not exist. On success patch points into call.arguments.
    const nlohmann::json* reference = EditMember(call.arguments, "target");
    if (!reference || !reference->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing target.");
        return false;
    }
    patch = EditMember(call.arguments, "patch");
    if (!patch || !patch->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing patch.");
        return false;
    }
    // Also stands in for a document check: the resolver fails with "No document loaded." when
    // there is none, so callers may use call.Document() after a true result.
    return ResolveEditReference(call, *reference, target);
}

// Builds the whole patch before submitting, so one invalid value refuses every member of the call.
void DomSetAttributes(ToolCall& call)
{
    wxlunasvg::Element target;
    const nlohmann::json* members = nullptr;
    if (!ReadTargetAndPatch(call, target, members))
        return;
    std::vector<sw::AttributePatch> patch;
    for (const auto& [name, value] : members->items()) {
        std::string text;
        bool isNull = false;
        if (!ReadAttributeValue(value, text, isNull)) {
            call.Fail(kJsonRpcInvalidParams, "Invalid attribute value.");
            return;
        }
        // "label" is another name for id. If both are given the patch holds two id entries,
        // label's last, because nlohmann::json iterates its keys in sorted order. Unlike in
        // creation, a null member is kept and passed on with its flag set.
        patch.push_back({name == "label" ? std::string("id") : name, text, isNull});
    }
    EditHistory(call).Submit(
        MakePatchAttributesCommand(call.Document()->GetElementModel(), target.element(), std::move(patch)));
    call.Succeed("Attributes updated.", {{"ordinal", target.uniqueId()}});
}

// Works like DomSetAttributes, but translates each member name to its attribute first and gives
// fill rules and paints their own readers.
void DomSetStyle(ToolCall& call)
{
    wxlunasvg::Element target;
    const nlohmann::json* members = nullptr;
    if (!ReadTargetAndPatch(call, target, members))
        return;
    std::vector<sw::AttributePatch> patch;
    for (const auto& [name, value] : members->items()) {
        // An empty name marks a member that is not a supported style property.
        const std::string attribute = StyleMemberAttribute(name, false);
        if (attribute.empty()) {
            call.Fail(kJsonRpcInvalidParams, "Unsupported style property.");
            return;
        }
        std::string text;
        std::string message;
        bool isNull = false;
        // Handled apart because one member may need two attribute changes: inline CSS overrides
        // the fill-rule attribute, so a declaration in style has to be removed as well. Null
        // selects "nonzero" explicitly and does not clear the attribute.
        if (name == "fillRule") {
            std::string rule = "nonzero";
            if (!value.is_null() && !ReadFillRule(value, rule, message)) {
                call.Fail(kJsonRpcInvalidParams, message);
                return;
            }
            // Works from the target's present style attribute, since nothing in this patch has
            // been applied yet.
            for (sw::AttributePatch& entry : MakeFillRulePatch(target, rule))
                patch.push_back(std::move(entry));
            continue;
        }
        // Paints are read with the document at hand; the other properties go through the same
        // reader as plain attributes.
        if (name == "fill" || name == "stroke") {
            if (!ReadPaintArgument(value, call.Document(), text, isNull, message)) {
                call.Fail(kJsonRpcInvalidParams, message);
                return;
            }
        } else if (!ReadAttributeValue(value, text, isNull)) {
            call.Fail(kJsonRpcInvalidParams, "Invalid style value.");
            return;
        }
        patch.push_back({attribute, text, isNull});
    }
    EditHistory(call).Submit(
        MakePatchAttributesCommand(call.Document()->GetElementModel(), target.element(), std::move(patch)));
    call.Succeed("Style updated.", {{"ordinal", target.uniqueId()}});
}

// True for root itself as well as for its descendants, so a single call also catches an element
// being moved into itself.
bool SubtreeHolds(const wxlunasvg::SVGElement* root, const wxlunasvg::SVGElement* wanted)
{
    // An explicit stack: the walk covers every kind, at any depth the
    // model allows.
    std::vector<const wxlunasvg::SVGElement*> pending{root};
    while (!pending.empty()) {
        const wxlunasvg::SVGElement* element = pending.back();
        pending.pop_back();
        if (element == wanted)
            return true;
        // Text nodes must be skipped before the cast, which is valid for elements only. The order
        // of visits does not matter, as only membership is asked.
        for (wxlunasvg::SVGNode* child : element->children()) {
            if (child->isElement())
                pending.push_back(static_cast<const wxlunasvg::SVGElement*>(child));
        }
    }
    return false;
}

// Resolves both ends, proves the move keeps the tree free of cycles, and only then submits.
void DomReparent(ToolCall& call)
{
    const nlohmann::json* reference = EditMember(call.arguments, "target");
    if (!reference || !reference->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing target.");
        return;
    }
    const nlohmann::json* parentReference = EditMember(call.arguments, "newParent");
    if (!parentReference || !parentReference->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing newParent.");
        return;
    }
    wxlunasvg::Element target;
    wxlunasvg::Element parent;
    // The short circuit stops at the first failure, so the call is failed once, with the target's
    // message ahead of the parent's.
    if (!ResolveEditReference(call, *reference, target) || !ResolveEditReference(call, *parentReference, parent))
        return;
    if (!IsContainerElement(parent.element())) {
        call.Fail(kJsonRpcInvalidParams, "newParent is not a container element.");
        return;
    }
    // Without this test a group could become a child of its own content and drop out of the tree.
    // It also keeps the root in place, since every possible parent lies in the root's subtree.
    if (SubtreeHolds(target.element(), parent.element())) {
        call.Fail(kJsonRpcInvalidParams, "Cannot reparent into a descendant.");
        return;
    }
    // Passed on unchanged when the client gives no insertIndex.
    int index = -1;
    if (const nlohmann::json* given = EditMember(call.arguments, "insertIndex")) {
        if (!given->is_number_integer()) {
            call.Fail(kJsonRpcInvalidParams, "insertIndex must be an integer.");
            return;
        }
        index = EditIndexValue(*given);
    }
    EditHistory(call).Submit(
        MakeDomReparentCommand(call.Document()->GetElementModel(), target.element(), parent.uniqueId(), index));
    call.Succeed("Element reparented.", {{"ordinal", target.uniqueId()}, {"parentOrdinal", parent.uniqueId()}});
}

// A reorder is a reparent into the parent the element already has, so it shares the command of
// DomReparent and needs no container or cycle test.
void DomReorder(ToolCall& call)
{
    const nlohmann::json* reference = EditMember(call.arguments, "target");
    if (!reference || !reference->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing target.");
        return;
    }
    const nlohmann::json* newIndex = EditMember(call.arguments, "newIndex");
    if (!newIndex || !newIndex->is_number_integer()) {
        call.Fail(kJsonRpcInvalidParams, "Missing newIndex.");
        return;
    }
    wxlunasvg::Element target;
    if (!ResolveEditReference(call, *reference, target))
        return;
    // Null for the root, which has no siblings to be ordered among.
    wxlunasvg::SVGElement* parent = target.element()->parentElement();
    if (!parent) {
        call.Fail(kJsonRpcInvalidParams, "Element has no parent.");
        return;
    }
    const wxlunasvg::Element parentElement(parent);
    EditHistory(call).Submit(MakeDomReparentCommand(call.Document()->GetElementModel(), target.element(),
                                                    parentElement.uniqueId(), EditIndexValue(*newIndex)));
    call.Succeed("Element reordered.", {{"ordinal", target.uniqueId()}, {"parentOrdinal", parentElement.uniqueId()}});
}

}  // namespace

// Ignores ASCII case by lowering the input only, so a name in the table must itself be lower case
// or it can never match: "linearGradient" is lowered to "lineargradient" and finds its row.
// "group" is accepted as a second name for g. A name without a row gives nullopt, which
// DomCreateElement refuses.
std::optional<wxlunasvg::ElementID> ParseElementKindName(const std::string& text)
{
    using wxlunasvg::ElementID;
    struct KindRow {
        const char* name;
        ElementID kind;
    };
    static constexpr KindRow kCreatable[] = {
        {"path", ElementID::Path},           {"rect", ElementID::Rect},
        {"circle", ElementID::Circle},       {"ellipse", ElementID::Ellipse},
        {"line", ElementID::Line},           {"polygon", ElementID::Polygon},
        {"polyline", ElementID::Polyline},   {"g", ElementID::G},
        {"group", ElementID::G},             {"svg", ElementID::Svg},
        {"defs", ElementID::Defs},           {"lineargradient", ElementID::LinearGradient},
        {"radialgradient", ElementID::RadialGradient}, {"stop", ElementID::Stop},
    };
    const std::string lowered = ToLowerAscii(text);
    for (const KindRow& row : kCreatable) {
        if (lowered == row.name)
            return row.kind;
    }
    return std::nullopt;
}

// Accepts null and answers false for it, so callers need no test of their own.
bool IsContainerElement(const wxlunasvg::SVGElement* element)
{
    return element && IsContainerKind(element->elementId());
}

// Binds each tool name to its handler. Rows are appended, so those already in the vector are kept.
void AddElementEditTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"dom_createElement", DomCreateElement});
    rows.push_back({"dom_deleteElement", DomDeleteElement});
    rows.push_back({"dom_setAttributes", DomSetAttributes});
    rows.push_back({"dom_setStyle", DomSetStyle});
    rows.push_back({"dom_reparent", DomReparent});
    rows.push_back({"dom_reorder", DomReorder});
}

}  // namespace swmcp
