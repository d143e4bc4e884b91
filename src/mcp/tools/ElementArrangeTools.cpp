// The element arrangement tools: move, scale, rotate, reflect, matrix, the
// seven centre/align/distribute commands of the main window, group,
// ungroup, stacking order, delete, duplicate and the element name. Every
// change is a submitted command (one undo step, or part of the client's
// open transaction); the two tools that submit two commands fold them into
// a transaction of their own, which is rolled back when either fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "commands/EditorSelection.h"
#include "commands/GeometryEdits.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "commands/history/CommandHistory.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/ActionTable.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/ToolTargets.h"
#include "mcp/tools/ToolTransaction.h"
#include "mcp/tools/Utf8Text.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace swmcp {

namespace {

// Most handlers check plain arguments, resolve the targets, build a command and submit it to the
// frame's history, then refresh the frame and answer with a count or ordinals. Geometry tools work
// on the targets and their descendants and capture snapshots and boxes before the command is
// built; grouping, stacking, deletion and duplication pass the targets themselves. Element lists
// are moved into many of the commands, so counts are taken beforehand. The centre, align and
// distribute tools instead run an existing window command through InvokeActionOnTarget.
const nlohmann::json* ArrangeMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Transactions and submissions both get the history here, so a ToolTransaction encloses the
// commands submitted while it is open.
sw::CommandHistory& ArrangeHistory(ToolCall& call) { return call.frame->Tools().History(); }

// A required number member: false after -32602 `refusal` when absent or of
// another type.
bool ReadRequiredNumber(ToolCall& call, const char* key, const char* refusal, double& value)
{
    const nlohmann::json* member = ArrangeMember(call.arguments, key);
    if (!member || !member->is_number()) {
        call.Fail(kJsonRpcInvalidParams, refusal);
        return false;
    }
    // Written on success alone, so after a refusal the caller's value is unchanged.
    value = member->get<double>();
    return true;
}

// Targets are looked up in call.Document(), so callers run RequireDocument first. The failure is
// reported here and callers just return.
bool ResolveArrangeTargets(ToolCall& call, TargetList& targets)
{
    std::string message;
    if (!ResolveMcpTargets(call.arguments, call.Document(), targets, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

// Document, then the target list and, for the geometry tools, its
// expansion by every descendant.
bool ReadExpandedTargets(ToolCall& call, CommandTargets& elements)
{
    if (!call.RequireDocument())
        return false;
    TargetList targets;
    if (!ResolveArrangeTargets(call, targets))
        return false;
    // The count reported by the geometry tools is the size of this expanded list, not the number
    // of references the client sent. Elements are appended, so the caller passes an empty list.
    for (const wxlunasvg::Element& element : CollectSubtreeElements(targets))
        elements.push_back(element.element());
    return true;
}

// Turns position and size into edges: x 10 with width 30 becomes left 10 and right 40.
sw::GeometryBox ElementBox(wxlunasvg::SVGElement* element)
{
    const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
    return {box.x, box.y, box.x + box.w, box.y + box.h};
}

// Keeps the order of the targets, which commands that depend on order receive unchanged.
CommandTargets ElementsOf(const TargetList& targets)
{
    CommandTargets elements;
    elements.reserve(targets.size());
    for (const wxlunasvg::Element& element : targets)
        elements.push_back(element.element());
    return elements;
}

bool HasBasicShape(const CommandTargets& elements)
{
    for (const wxlunasvg::SVGElement* element : elements) {
        // Path is ruled out before isBasicShapeKind is asked, so a list of paths alone does not
        // lead to a conversion. One shape among many paths is enough to do so.
        if (element->elementId() != wxlunasvg::ElementID::Path && wxlunasvg::isBasicShapeKind(element->elementId()))
            return true;
    }
    return false;
}

struct OriginChoice {
    // Kept as the client's word. ReadOriginType checks just that it is a string, and an unknown
    // word is refused later by ResolveOrigin.
    std::string mode = "selectionCenter";
};

// `origin` before the document: absent or a string.
bool ReadOriginType(ToolCall& call, OriginChoice& origin)
{
    if (const nlohmann::json* member = ArrangeMember(call.arguments, "origin")) {
        if (!member->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "origin must be a string.");
            return false;
        }
        origin.mode = member->get<std::string>();
    }
    return true;
}

// The origin point for the mode; `unionBox` serves "selectionCenter".
bool ResolveOrigin(ToolCall& call, const OriginChoice& origin, const sw::GeometryBox& unionBox, float& ox, float& oy)
{
    if (origin.mode == "selectionCenter") {
        // The middle of the union box, not an average of the element centres: edges at 10 and 50
        // give 30 however the elements are spread between them.
        ox = (unionBox.left + unionBox.right) / 2.f;
        oy = (unionBox.top + unionBox.bottom) / 2.f;
        return true;
    }
    if (origin.mode == "canvasCenter") {
        const qvSvgDocument* document = call.Document();
        ox = static_cast<float>(document->GetWidth()) / 2.f;
        oy = static_cast<float>(document->GetHeight()) / 2.f;
        return true;
    }
    if (origin.mode != "point") {
        call.Fail(kJsonRpcInvalidParams, "Unsupported origin.");
        return false;
    }
    // originPoint is looked at in "point" mode alone, so the other modes ignore it even when it is
    // malformed.
    const nlohmann::json* point = ArrangeMember(call.arguments, "originPoint");
    if (!point || !point->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing originPoint.");
        return false;
    }
    const nlohmann::json* x = ArrangeMember(*point, "x");
    const nlohmann::json* y = ArrangeMember(*point, "y");
    if (!x || !y || !x->is_number() || !y->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "originPoint must include x and y.");
        return false;
    }
    ox = static_cast<float>(x->get<double>());
    oy = static_cast<float>(y->get<double>());
    return true;
}

void ElementMove(ToolCall& call)
{
    double dx = 0, dy = 0;
    if (!ReadRequiredNumber(call, "dx", "Missing dx.", dx) || !ReadRequiredNumber(call, "dy", "Missing dy.", dy))
        return;
    CommandTargets elements;
    if (!ReadExpandedTargets(call, elements))
        return;
    CommandSnapshots snapshots;
    std::vector<sw::GeometryBox> boxes;
    sw::GeometryBox unionBox;
    // The move uses just the snapshots. The boxes and the union are filled because the helper
    // produces them together.
    CaptureTargetSnapshots(elements, snapshots, boxes, unionBox);
    // Read before the list is moved into the command, after which its size can no longer be relied
    // on.
    const std::size_t count = elements.size();
    ArrangeHistory(call).Submit(MakeMoveCommand(std::move(elements), std::move(snapshots), static_cast<float>(dx),
                                                static_cast<float>(dy)));
    RefreshAfterDomChange(call.frame, call.Document());
    call.Succeed("Elements moved.", {{"count", count}});
}

void ElementScale(ToolCall& call)
{
    double sx = 0, sy = 0;
    OriginChoice origin;
    if (!ReadRequiredNumber(call, "sx", "Missing sx.", sx) || !ReadRequiredNumber(call, "sy", "Missing sy.", sy) ||
        !ReadOriginType(call, origin))
        return;
    CommandTargets elements;
    if (!ReadExpandedTargets(call, elements))
        return;
    CommandSnapshots snapshots;
    std::vector<sw::GeometryBox> boxes;
    sw::GeometryBox unionBox;
    CaptureTargetSnapshots(elements, snapshots, boxes, unionBox);
    const nlohmann::json* lock = ArrangeMember(call.arguments, "lockAspect");
    // The horizontal factor wins when the aspect is locked, yet sy must still be sent as a number.
    // A lockAspect that is not a boolean is ignored, not refused.
    if (lock && lock->is_boolean() && lock->get<bool>())
        sy = sx;
    float ox = 0, oy = 0;
    // Has to follow the capture, because "selectionCenter" is worked out from the union box.
    if (!ResolveOrigin(call, origin, unionBox, ox, oy))
        return;
    const float fx = static_cast<float>(sx);
    const float fy = static_cast<float>(sy);
    // Each edge keeps its distance from the origin times the factor. Edges 10 and 50 scaled by 2
    // about 30 become -10 and 70, so the width goes from 40 to 80. A negative factor swaps the
    // edges: with -1 they become 50 and 10.
    const sw::GeometryBox scaled{ox + fx * (unionBox.left - ox), oy + fy * (unionBox.top - oy),
                                 ox + fx * (unionBox.right - ox), oy + fy * (unionBox.bottom - oy)};
    const std::size_t count = elements.size();
    // The resize is described by the old and the new union box, and the boxes give the command
    // each element's place within the old one.
    ArrangeHistory(call).Submit(
        swmcp::MakeResizeCommand(std::move(elements), std::move(snapshots), std::move(boxes), unionBox, scaled, false));
    RefreshAfterDomChange(call.frame, call.Document());
    call.Succeed("Elements scaled.", {{"count", count}});
}

void ElementRotate(ToolCall& call)
{
    double angle = 0;
    OriginChoice origin;
    if (!ReadRequiredNumber(call, "angleDeg", "Missing angleDeg.", angle) || !ReadOriginType(call, origin))
        return;
    CommandTargets elements;
    if (!ReadExpandedTargets(call, elements))
        return;
    CommandSnapshots snapshots;
    std::vector<sw::GeometryBox> boxes;
    sw::GeometryBox unionBox;
    CaptureTargetSnapshots(elements, snapshots, boxes, unionBox);
    float ox = 0, oy = 0;
    if (!ResolveOrigin(call, origin, unionBox, ox, oy))
        return;
    const std::size_t count = elements.size();
    qvSvgDocument* document = call.Document();
    // The conversion branch passes the document model and not the snapshots or boxes captured
    // above, which serve the matrix branch.
    if (HasBasicShape(elements)) {
        // Shapes without a rotated form of their own become paths first;
        // the command converts and turns in one step.
        const std::int32_t mode = origin.mode == "selectionCenter" ? 0 : 2;
        ArrangeHistory(call).Submit(
            MakeRotateWithConvertCommand(document->GetElementModel(), std::move(elements), -angle, mode, ox, oy));
    } else {
        // SVG's y axis points down, so the sign is turned to make a positive angle run
        // counterclockwise on screen. For 90 degrees the cosine is 0 and the sine -1, and (1,0)
        // goes to (0,-1), which is up. The conversion branch negates the angle for the same
        // reason.
        const double phi = -angle * std::numbers::pi / 180.0;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        // The last two values are the shift that holds the origin still. For origin (10,0) and 90
        // degrees they are 10 and 10, and the matrix sends (10,0) back to (10,0).
        ArrangeHistory(call).Submit(MakeMatrixTransformCommand(
            std::move(elements), std::move(snapshots), std::move(boxes), cosPhi, sinPhi, -sinPhi, cosPhi,
            ox - ox * cosPhi + oy * sinPhi, oy - ox * sinPhi - oy * cosPhi));
    }
    RefreshAfterDomChange(call.frame, document);
    call.Succeed("Elements rotated.", {{"count", count}});
}

void ElementReflect(ToolCall& call)
{
    const nlohmann::json* axis = ArrangeMember(call.arguments, "axis");
    if (!axis || !axis->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing axis.");
        return;
    }
    CommandTargets elements;
    if (!ReadExpandedTargets(call, elements))
        return;
    // A reference into call.arguments, not a copy, so the arguments must stay unchanged until the
    // command has been built.
    const std::string& text = axis->get_ref<const std::string&>();
    // The command receives a single flag that is true for "vertical", so any other word has to be
    // refused here or it would pass as horizontal.
    if (text != "horizontal" && text != "vertical") {
        call.Fail(kJsonRpcInvalidParams, "Unsupported axis.");
        return;
    }
    CommandSnapshots snapshots;
    std::vector<sw::GeometryBox> boxes;
    sw::GeometryBox unionBox;
    CaptureTargetSnapshots(elements, snapshots, boxes, unionBox);
    const std::size_t count = elements.size();
    ArrangeHistory(call).Submit(
        MakeReflectCommand(std::move(elements), std::move(snapshots), std::move(boxes), text == "vertical"));
    RefreshAfterDomChange(call.frame, call.Document());
    call.Succeed("Elements reflected.", {{"count", count}});
}

void ElementMatrix(ToolCall& call)
{
    const nlohmann::json* matrix = ArrangeMember(call.arguments, "matrix");
    if (!matrix || !matrix->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing matrix.");
        return;
    }
    double m[6] = {};
    // The order fixes the slots of m and so the order in which the command gets them. They follow
    // SVG: x becomes a*x + c*y + e and y becomes b*x + d*y + f. With a and d 1, e 5 and the rest
    // 0, elements move 5 to the right.
    static constexpr const char* kNames[6] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) {
        // All six members are required; none falls back to its identity value.
        const nlohmann::json* member = ArrangeMember(*matrix, kNames[i]);
        if (!member || !member->is_number()) {
            call.Fail(kJsonRpcInvalidParams, std::string("matrix.") + kNames[i] + " must be a number.");
            return;
        }
        m[i] = member->get<double>();
    }
    CommandTargets working;
    if (!ReadExpandedTargets(call, working))
        return;
    qvSvgDocument* document = call.Document();
    // A conversion and the transform are one step; the scope rolls the
    // pair back when either throws, so no half-open transaction is left
    // for the user's next edits to fall into.
    ToolTransaction transaction(ArrangeHistory(call));
    if (HasBasicShape(working)) {
        if (!transaction.Begin("MCP element.matrix")) {
            call.Fail(kJsonRpcRefused, "Unable to start transaction.");
            return;
        }
        ArrangeHistory(call).Submit(MakeConvertToPathCommand(document->GetElementModel(), working));
        // The conversion puts paths in place of the shapes and leaves its results selected, so the
        // list is read again from the selection. The earlier pointers would aim the transform at
        // elements that have been replaced.
        working = ElementsOf(CopyCurrentSelection());
        // Returning here leaves the transaction uncommitted, so its scope takes the conversion
        // back.
        if (working.empty()) {
            call.Fail(kJsonRpcRefused, "No elements to transform.");
            return;
        }
    }
    CommandSnapshots snapshots;
    std::vector<sw::GeometryBox> boxes;
    sw::GeometryBox unionBox;
    // Captured after the conversion so that snapshots and boxes describe the paths about to be
    // transformed, not the shapes they came from.
    CaptureTargetSnapshots(working, snapshots, boxes, unionBox);
    const std::size_t count = working.size();
    ArrangeHistory(call).Submit(MakeMatrixTransformCommand(std::move(working), std::move(snapshots),
                                                           std::move(boxes), m[0], m[1], m[2], m[3], m[4], m[5]));
    // Begin is skipped when there is nothing to convert, so Commit must also succeed for a
    // transaction that never began.
    if (!transaction.Commit()) {
        call.Fail(kJsonRpcRefused, "Transaction commit failed.");
        return;
    }
    RefreshAfterDomChange(call.frame, document);
    call.Succeed("Elements transformed.", {{"count", count}});
}

// The centre, align and distribute tools: one command of the main window
// on the "target" (selected for the run) or the current selection.
void RunWindowCommand(ToolCall& call, int commandId, const char* done)
{
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    int count = 0;
    wxString errorText;
    std::string message;
    if (!InvokeActionOnTarget(call.frame, call.arguments, document, commandId, true, count, errorText, message)) {
        // The error code is chosen by comparing message text. These strings must match the ones
        // InvokeActionOnTarget writes; if one is reworded there, a refusal caused by the editor's
        // state is reported as invalid parameters instead.
        const bool state = message == "Selection required for this action." || message == "No target elements." ||
                           message == "Action not handled.";
        call.Fail(state ? kJsonRpcRefused : kJsonRpcInvalidParams, message);
        return;
    }
    call.Succeed(done, {{"ok", true}, {"count", count}});
}

void ElementGroup(ToolCall& call)
{
    if (!call.RequireDocument())
        return;
    TargetList targets;
    if (!ResolveArrangeTargets(call, targets))
        return;
    // Checked before the first target is read below, so front() has an element to return.
    if (targets.size() < 2) {
        call.Fail(kJsonRpcRefused, "Need at least two elements to group.");
        return;
    }
    const wxlunasvg::SVGElement* parent = targets.front().element()->parentElement();
    // The root element has no parent, and a group needs a place in the tree to be inserted.
    if (!parent) {
        call.Fail(kJsonRpcRefused, "Elements must have a parent.");
        return;
    }
    // Every target is compared with the first one's parent, so a selection that mixes nesting
    // levels is refused before the tree is touched.
    for (const wxlunasvg::Element& element : targets) {
        if (element.element()->parentElement() != parent) {
            call.Fail(kJsonRpcInvalidParams, "Elements must share the same parent.");
            return;
        }
    }
    const std::size_t count = targets.size();
    ArrangeHistory(call).Submit(MakeGroupCommand(call.Document()->GetElementModel(), ElementsOf(targets)));
    RefreshAfterDomChange(call.frame, call.Document());
    call.Succeed("Elements grouped.", {{"count", count}});
}

// Takes one element reference under "group" instead of a target list, so a call dissolves a single
// group.
void ElementUngroup(ToolCall& call)
{
    const nlohmann::json* reference = ArrangeMember(call.arguments, "group");
    if (!reference || !reference->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing group.");
        return;
    }
    wxlunasvg::Element group;
    std::string message;
    if (!ResolveElementReference(*reference, call.Document(), group, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    if (group.element()->elementId() != wxlunasvg::ElementID::G) {
        call.Fail(kJsonRpcInvalidParams, "Element is not a group.");
        return;
    }
    ArrangeHistory(call).Submit(MakeUngroupCommand(call.Document()->GetElementModel(), {group.element()}));
    RefreshAfterDomChange(call.frame, call.Document());
    call.Succeed("Group ungrouped.", {{"ordinal", group.uniqueId()}});
}

// kind runs from 1 to 4 in the order of kArrangeRows: top, up, down, bottom. The targets go in
// without their descendants, since a moved element carries its children along.
void ArrangeTargets(ToolCall& call, std::int32_t kind, const char* done)
{
    if (!call.RequireDocument())
        return;
    TargetList targets;
    if (!ResolveArrangeTargets(call, targets))
        return;
    const wxlunasvg::Element root = DocumentRootElement(call.Document());
    // 0 stands for a document without a root element.
    const std::int32_t rootSerial = root.isNull() ? 0 : root.uniqueId();
    const std::size_t count = targets.size();
    ArrangeHistory(call).Submit(
        MakeArrangeCommand(call.Document()->GetElementModel(), ElementsOf(targets), kind, rootSerial, false));
    RefreshAfterDomChange(call.frame, call.Document());
    call.Succeed(done, {{"count", count}});
}

void ElementDelete(ToolCall& call)
{
    if (!call.RequireDocument())
        return;
    TargetList targets;
    if (!ResolveArrangeTargets(call, targets))
        return;
    // The root cannot be detached: it is neither deleted nor reported.
    CommandTargets elements;
    // Filled before the command runs, while the targets are still in the tree. It lists what is
    // really deleted, so it can be shorter than the client's list.
    nlohmann::json ordinals = nlohmann::json::array();
    for (const wxlunasvg::Element& element : targets) {
        if (!element.element()->parentElement())
            continue;
        elements.push_back(element.element());
        ordinals.push_back(element.uniqueId());
    }
    // Reached when the root was the sole target. If the root came with other elements, it is
    // skipped and the others are deleted.
    if (elements.empty()) {
        call.Fail(kJsonRpcRefused, "No elements to delete.");
        return;
    }
    ArrangeHistory(call).Submit(MakeDeleteCommand(std::move(elements)));
    RefreshAfterDomChange(call.frame, call.Document());
    call.Succeed("Elements deleted.", {{"deletedOrdinals", std::move(ordinals)}});
}

void ElementDuplicate(ToolCall& call)
{
    if (!call.RequireDocument())
        return;
    // Both offsets are optional, and without them the copies lie exactly on top of the originals.
    // A member that is present must be a number, so null is refused.
    double offset[2] = {0, 0};
    static constexpr const char* kKeys[2] = {"dx", "dy"};
    for (int i = 0; i < 2; ++i) {
        if (const nlohmann::json* member = ArrangeMember(call.arguments, kKeys[i])) {
            if (!member->is_number()) {
                call.Fail(kJsonRpcInvalidParams, std::string(kKeys[i]) + " must be a number.");
                return;
            }
            offset[i] = member->get<double>();
        }
    }
    TargetList targets;
    if (!ResolveArrangeTargets(call, targets))
        return;
    ArrangeHistory(call).Submit(
        MakeDuplicateCommand(ElementsOf(targets), static_cast<float>(offset[0]), static_cast<float>(offset[1])));
    RefreshAfterDomChange(call.frame, call.Document());
    nlohmann::json created = nlohmann::json::array();
    // The command leaves the copies selected, and that is how their ordinals are found. This must
    // therefore run after the submission and before anything else changes the selection.
    for (const wxlunasvg::Element& element : sw::GetSelectedElements())
        created.push_back(element.uniqueId());
    // Read first because the array is moved into the reply, and braced values are evaluated from
    // left to right, so a size taken there would come after the move.
    const std::size_t count = created.size();
    call.Succeed("Elements duplicated.", {{"createdOrdinals", std::move(created)}, {"count", count}});
}

// Checks just the form of the reference, which needs no document, so it can run before
// RequireDocument.
bool ReadNamedElement(ToolCall& call)
{
    const nlohmann::json* reference = ArrangeMember(call.arguments, "element");
    if (!reference || !reference->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing element.");
        return false;
    }
    return true;
}

bool ResolveNamedElement(ToolCall& call, wxlunasvg::Element& element)
{
    std::string message;
    // The member is read without testing that it exists, so ReadNamedElement must have succeeded
    // first.
    if (!ResolveElementReference(call.arguments["element"], call.Document(), element, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

void ElementSetName(ToolCall& call)
{
    wxlunasvg::Element element;
    if (!ReadNamedElement(call))
        return;
    const nlohmann::json* name = ArrangeMember(call.arguments, "name");
    if (!name) {
        call.Fail(kJsonRpcInvalidParams, "Missing name.");
        return;
    }
    // Null and the empty string both clear the name; leaving the member out is an error, so a
    // forgotten name does not erase one.
    if (!name->is_string() && !name->is_null()) {
        call.Fail(kJsonRpcInvalidParams, "name must be a string or null.");
        return;
    }
    if (!call.RequireDocument() || !ResolveNamedElement(call, element))
        return;
    const std::string newName = name->is_null() ? std::string() : name->get<std::string>();
    const bool clearing = newName.empty();
    wxlunasvg::Document* model = call.Document()->GetElementModel();
    sw::ElementListPanel* list = call.frame->Layers().List();
    // A negative row means the layer list does not show the element. The name is then written
    // straight to the id attribute below.
    const int row = FindLayerRowByElementSerial(list, element.uniqueId());
    if (row >= 0) {
        // Copied before the rename, which takes both labels and changes the one in the list.
        const wxString oldName = list->Row(row).label;
        // Clearing is a rename and the removal of the id: one step.
        ToolTransaction transaction(ArrangeHistory(call));
        // Setting a name is one command and is a single undo step already, so a transaction is
        // opened for clearing alone.
        if (clearing && !transaction.Begin("MCP element.setName")) {
            call.Fail(kJsonRpcRefused, "Unable to start transaction.");
            return;
        }
        ArrangeHistory(call).Submit(MakeRenameCommand(model, element.element(), wxString::FromUTF8(newName), oldName));
        // The final true in the patch asks for the attribute to be removed, where an empty value
        // alone would leave an empty id behind.
        if (clearing)
            ArrangeHistory(call).Submit(MakePatchAttributesCommand(model, element.element(), {{"id", "", true}}));
        if (!transaction.Commit()) {
            call.Fail(kJsonRpcRefused, "Transaction commit failed.");
            return;
        }
    } else {
        // clearing doubles as the removal flag, so one command covers both setting and clearing.
        // No rename command runs on this branch, so the list is filled again from the model.
        ArrangeHistory(call).Submit(MakePatchAttributesCommand(model, element.element(), {{"id", newName, clearing}}));
        if (list)
            list->Populate(model);
    }
    RefreshAfterDomChange(call.frame, call.Document());
    call.Succeed("Element name updated.", {{"ordinal", element.uniqueId()}, {"name", newName}});
}

void ElementGetName(ToolCall& call)
{
    wxlunasvg::Element element;
    if (!ReadNamedElement(call) || !call.RequireDocument() || !ResolveNamedElement(call, element))
        return;
    // A missing id and an empty one both read as an empty name, which matches what ElementSetName
    // reports after clearing.
    const std::string name = element.hasAttribute("id") ? element.getAttribute("id") : std::string();
    call.Succeed("Element name retrieved.", {{"ordinal", element.uniqueId()}, {"name", name}});
}

}  // namespace

// Fills snapshots and boxes in step with elements, so the same index means the same element in all
// three. It must run before the edit, while attributes and boxes still show the old state. An
// empty list leaves both outputs empty and returns false.
bool CaptureTargetSnapshots(const CommandTargets& elements, CommandSnapshots& snapshots,
                            std::vector<sw::GeometryBox>& boxes, sw::GeometryBox& unionBox)
{
    snapshots.clear();
    boxes.clear();
    unionBox = {};
    snapshots.reserve(elements.size());
    boxes.reserve(elements.size());
    for (wxlunasvg::SVGElement* element : elements) {
        sw::ElementAttributeSnapshot snapshot;
        snapshot.Capture(element);
        snapshots.push_back(std::move(snapshot));
        const sw::GeometryBox box = ElementBox(element);
        // The first box starts the union. Starting from a zero box would draw in the point (0,0):
        // boxes from 10 to 20 and 30 to 40 would give 0 to 40 instead of 10 to 40.
        if (boxes.empty()) {
            unionBox = box;
        } else {
            unionBox.left = std::min(unionBox.left, box.left);
            unionBox.top = std::min(unionBox.top, box.top);
            unionBox.right = std::max(unionBox.right, box.right);
            unionBox.bottom = std::max(unionBox.bottom, box.bottom);
        }
        // Added after the union is updated, because an empty boxes list is what marks the first
        // element above.
        boxes.push_back(box);
    }
    return !elements.empty();
}

void AddElementArrangeTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"element_move", ElementMove});
    rows.push_back({"element_scale", ElementScale});
    rows.push_back({"element_rotate", ElementRotate});
    rows.push_back({"element_reflect", ElementReflect});
    rows.push_back({"element_matrix", ElementMatrix});
    struct WindowRow {
        const char* name;
        int command;
        const char* done;
    };
    // Holds the tools that differ just in command and success text; another one of this kind needs
    // a row here and no handler of its own.
    static constexpr WindowRow kWindowRows[] = {
        {"element_center", sw::kCommandCenterBoth, "Elements centered."},
        {"element_centerHorizontally", sw::kCommandCenterHorizontally, "Elements centered horizontally."},
        {"element_centerVertically", sw::kCommandCenterVertically, "Elements centered vertically."},
        {"element_alignHorizontalLeft", sw::kCommandAlignLeft, "Elements aligned left."},
        {"element_alignHorizontalCenter", sw::kCommandAlignHorizontalCenter,
         "Elements aligned horizontally to center."},
        {"element_alignVerticalCenter", sw::kCommandAlignVerticalCenter, "Elements aligned vertically to center."},
        {"element_distributeHorizontally", sw::kCommandDistributeHorizontally, "Elements distributed horizontally."},
    };
    for (const WindowRow& row : kWindowRows) {
        const int command = row.command;
        const char* done = row.done;
        // The id and the text pointer are captured by value, so the handler does not depend on the
        // loop variables. The text is a string literal and lives as long as the program.
        rows.push_back({row.name, [command, done](ToolCall& call) { RunWindowCommand(call, command, done); }});
    }
    rows.push_back({"element_group", ElementGroup});
    rows.push_back({"element_ungroup", ElementUngroup});
    static constexpr std::pair<const char*, const char*> kArrangeRows[] = {
        {"element_bringToTop", "Elements brought to top."},
        {"element_bringUp", "Elements brought up."},
        {"element_sendDown", "Elements sent down."},
        {"element_sendToBottom", "Elements sent to bottom."},
    };
    // Kinds count from 1 and the table from 0, so kind 3 takes kArrangeRows[2], element_sendDown.
    // Reordering the table would attach names to the wrong kinds.
    for (std::int32_t kind = 1; kind <= 4; ++kind) {
        const char* done = kArrangeRows[kind - 1].second;
        rows.push_back({kArrangeRows[kind - 1].first, [kind, done](ToolCall& call) { ArrangeTargets(call, kind, done); }});
    }
    rows.push_back({"element_delete", ElementDelete});
    rows.push_back({"element_duplicate", ElementDuplicate});
    rows.push_back({"element_setName", ElementSetName});
    rows.push_back({"element_getName", ElementGetName});
}

}  // namespace swmcp
