// The editable path tools that read and write a path's anchors and handles:
// path_getEditable, path_setEditable, path_moveAnchor, path_moveHandle,
// path_insertAnchorAt, path_deleteAnchor, path_setAnchorType and
// path_roundCorner. A change is made on the editable model and written
// back as one ModifyPathCommand.
#include <cmath>
#include <string>
#include <vector>

#include "commands/history/CommandHistory.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/frame/MainFrame.h"
#include "geometry/CornerRounding.h"
#include "geometry/PathEditor.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/shapes/EditablePathExchange.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/shapes/ShapeGeometry.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/ToolTargets.h"
#include "mcp/tools/ToolTransaction.h"
#include "mcp/tools/Utf8Text.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/writer/ValueText.h"

namespace swmcp {

namespace {

// Each edit handler reads its arguments, loads the path into an AnchorTarget, changes the points
// of the loaded copy and passes the copy to SubmitPathEdit, so a request refused during these
// checks leaves the document as it was. A client names an anchor by subpath and anchor index, and
// LocateAnchor turns that into a position among the stored points, where control points sit
// between anchors. Points refer to their handles by pointer, so handlers that may add or remove
// points call Relink before submitting. Handlers return nothing: success and failure are both
// reported through the ToolCall.
const nlohmann::json* AnchorToolMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    // A key whose value is JSON null still gives a pointer, not nullptr, so callers test the type
    // as well as the presence. A null fillRule, for example, goes on to ReadFillRule instead of
    // counting as left out.
    return it == object.end() ? nullptr : &*it;
}

// The loaded path of one request and the place of the anchor it names.
struct AnchorTarget {
    wxlunasvg::Element element;
    std::vector<sw::EditablePath> paths;
    int subpath = 0;
    // The index as the client gave it. It is echoed in replies and is not a position in points.
    int anchor = 0;
    // Position in the subpath's points, or -1 until LocateAnchor has filled it. Control points are
    // stored there too, so it can be larger than the anchor index.
    int point = -1;
};

// The document is required first because the path reference is resolved against it. A bad
// reference has already been reported when this returns false, so callers just return.
bool ReadPathOnly(ToolCall& call, AnchorTarget& target)
{
    if (!call.RequireDocument())
        return false;
    std::string message;
    if (!ReadPathTarget(call.arguments, call.Document(), target.element, target.paths, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

// Document, path, subpathIndex and anchorIndex; the anchor's place is
// looked up by LocateAnchor after the tool's own checks.
bool ReadAnchorTarget(ToolCall& call, AnchorTarget& target)
{
    if (!ReadPathOnly(call, target))
        return false;
    std::string message;
    // The subpath index is checked against the number of loaded paths here, while the anchor index
    // is read without an upper limit. That limit depends on the points of the chosen subpath and
    // is tested by LocateAnchor.
    if (!ReadSubpathIndex(call.arguments, static_cast<int>(target.paths.size()), target.subpath, message) ||
        !ReadAnchorIndex(call.arguments, target.anchor, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

// Indexes paths with target.subpath unchecked, so ReadAnchorTarget must have succeeded first.
// Handlers that read target.point depend on this call in turn.
bool LocateAnchor(ToolCall& call, AnchorTarget& target)
{
    if (!AnchorIndexToPointIndex(target.paths[static_cast<std::size_t>(target.subpath)].points, target.anchor,
                                 target.point)) {
        call.Fail(kJsonRpcInvalidParams, "anchorIndex is out of range.");
        return false;
    }
    return true;
}

// Shared last step of the edits. It writes back the whole path list, not just the changed subpath,
// so target.paths must still hold the subpaths that were left alone.
void SubmitPathEdit(ToolCall& call, AnchorTarget& target)
{
    CommandSnapshots snapshots(1);
    // Taken before the submission, while the element still has its old attributes. The snapshot
    // list has one entry to match the one element given to the command.
    snapshots.front().Capture(target.element.element());
    call.frame->Tools().History().Submit(
        MakeModifyPathCommand({target.element.element()}, std::move(snapshots), target.paths));
    RefreshAfterDomChange(call.frame, call.Document());
}

// dx and dy are written together once both are known to be numbers, so a failed call leaves the
// caller's values untouched. Zero, negative and fractional offsets are accepted.
bool ReadOffset(ToolCall& call, double& dx, double& dy)
{
    const nlohmann::json* x = AnchorToolMember(call.arguments, "dx");
    if (!x || !x->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "Missing dx.");
        return false;
    }
    const nlohmann::json* y = AnchorToolMember(call.arguments, "dy");
    if (!y || !y->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "Missing dy.");
        return false;
    }
    dx = x->get<double>();
    dy = y->get<double>();
    return true;
}

// Marks the present position as the origin of a drag for the point and its handles. The move calls
// take an offset, not a position, so the handlers run this before each of them. A handle is null
// where that side of the anchor has none.
void BeginPointDrag(sw::PathPoint& point)
{
    point.originX = point.x;
    point.originY = point.y;
    for (sw::PathPoint* handle : {point.inHandle, point.outHandle}) {
        if (handle) {
            handle->originX = handle->x;
            handle->originY = handle->y;
        }
    }
}

void PathGetEditable(ToolCall& call)
{
    AnchorTarget target;
    if (!ReadPathOnly(call, target))
        return;
    std::vector<EditableSubpath> subpaths;
    ClassifyAnchors(target.paths, subpaths);
    // The fill rule belongs to the element as a whole, so it is read from there and not from the
    // subpaths.
    const std::string rule = ToUtf8String(swsvg::GetElementFillRule(target.element));
    call.Succeed("Editable path retrieved.",
                 {{"ordinal", target.element.uniqueId()}, {"editable", EditablePathToJson(subpaths, rule)}});
}

// Replaces the whole path with the client's model. The model, the fill rule and the rebuilt path
// are all checked before the first command is submitted.
void PathSetEditable(ToolCall& call)
{
    const nlohmann::json* editable = AnchorToolMember(call.arguments, "editable");
    if (!editable) {
        call.Fail(kJsonRpcInvalidParams, "Missing editable.");
        return;
    }
    AnchorTarget target;
    if (!ReadPathOnly(call, target))
        return;
    std::vector<EditableSubpath> subpaths;
    std::string message;
    if (!ReadEditablePath(*editable, subpaths, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    std::string rule;
    // fillRule is optional. Its presence decides three things below: whether a transaction is
    // opened, whether a second command is submitted and which rule the reply reports.
    const nlohmann::json* given = AnchorToolMember(*editable, "fillRule");
    if (given && !ReadFillRule(*given, rule, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    std::vector<sw::EditablePath> built;
    if (!BuildPathFromEditable(subpaths, target.element.uniqueId(), built, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    // The paths were built from the element's id alone, so each is bound to the element before it
    // takes the place of a loaded one.
    for (sw::EditablePath& path : built)
        path.element = target.element.element();
    target.paths = std::move(built);
    sw::CommandHistory& history = call.frame->Tools().History();
    ToolTransaction transaction(history);
    // With a fill rule there are two commands, which have to undo as one step. Without it the path
    // edit is a single command and needs no transaction.
    if (given && !transaction.Begin("MCP path.setEditable")) {
        call.Fail(kJsonRpcRefused, "Unable to start transaction.");
        return;
    }
    SubmitPathEdit(call, target);
    if (given)
        history.Submit(MakePatchAttributesCommand(call.Document()->GetElementModel(), target.element.element(),
                                                  MakeFillRulePatch(target.element, rule)));
    // This also runs when Begin was skipped, so Commit has to report success for a transaction
    // that was never begun.
    if (!transaction.Commit()) {
        call.Fail(kJsonRpcRefused, "Transaction commit failed.");
        return;
    }
    // SubmitPathEdit refreshed the frame before the fill rule was patched, so a second refresh is
    // needed to show the new rule.
    RefreshAfterDomChange(call.frame, call.Document());
    const std::string used = given ? rule : ToUtf8String(swsvg::GetElementFillRule(target.element));
    call.Succeed("Editable path updated.", {{"ordinal", target.element.uniqueId()}, {"fillRule", used}});
}

void PathMoveAnchor(ToolCall& call)
{
    double dx = 0, dy = 0;
    if (!ReadOffset(call, dx, dy))
        return;
    AnchorTarget target;
    if (!ReadAnchorTarget(call, target) || !LocateAnchor(call, target))
        return;
    sw::EditablePath& path = target.paths[static_cast<std::size_t>(target.subpath)];
    sw::PathPoint& anchor = path.points[static_cast<std::size_t>(target.point)];
    // Whole units: a bridge client's offsets land on the grid the way a
    // snapped drag does.
    BeginPointDrag(anchor);
    anchor.MoveRounded(static_cast<float>(dx), static_cast<float>(dy), true);
    // A closed subpath can store its start again at its end. Both copies must move by the same
    // offset or the seam would open. The test against the anchor itself prevents a double move:
    // with dx 10 the same point would end up 20 away.
    if (sw::PathPoint* twin = path.SeamTwin(&anchor); twin && twin != &anchor) {
        BeginPointDrag(*twin);
        twin->MoveRounded(static_cast<float>(dx), static_cast<float>(dy), true);
    }
    // Relink is not needed here, because coordinates changed but no point was added or removed.
    SubmitPathEdit(call, target);
    call.Succeed("Anchor moved.", {{"ordinal", target.element.uniqueId()},
                                   {"subpathIndex", target.subpath},
                                   {"anchorIndex", target.anchor}});
}

void PathMoveHandle(ToolCall& call)
{
    double dx = 0, dy = 0;
    if (!ReadOffset(call, dx, dy))
        return;
    const nlohmann::json* which = AnchorToolMember(call.arguments, "which");
    if (!which || !which->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing which.");
        return;
    }
    // An absent mode means "free". A mode of another type is refused at once, but an unknown word
    // is refused after the path and indices have been read, as is an unknown side.
    std::string mode = "free";
    if (const nlohmann::json* given = AnchorToolMember(call.arguments, "mode")) {
        if (!given->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "mode must be a string.");
            return;
        }
        mode = given->get<std::string>();
    }
    AnchorTarget target;
    if (!ReadAnchorTarget(call, target))
        return;
    const std::string side = which->get<std::string>();
    if (side != "in" && side != "out") {
        call.Fail(kJsonRpcInvalidParams, "which must be 'in' or 'out'.");
        return;
    }
    if (mode != "free" && mode != "mirror" && mode != "unlink") {
        call.Fail(kJsonRpcInvalidParams, "mode must be 'free', 'mirror', or 'unlink'.");
        return;
    }
    if (!LocateAnchor(call, target))
        return;
    sw::PathPoint& anchor = target.paths[static_cast<std::size_t>(target.subpath)].points[static_cast<std::size_t>(target.point)];
    // Null when the anchor has no handle on that side, for instance next to a straight segment.
    // The request is then refused and no handle is created.
    sw::PathPoint* handle = side == "in" ? anchor.inHandle : anchor.outHandle;
    if (!handle) {
        call.Fail(kJsonRpcRefused, "Handle not available.");
        return;
    }
    // Setting the origins through the anchor covers the opposite handle too, not just the one
    // named by the client.
    BeginPointDrag(anchor);
    // The two flags carry the mode: "free" passes true and false, "mirror" passes true and true,
    // "unlink" passes false and false.
    handle->MoveHandle(static_cast<float>(dx), static_cast<float>(dy), mode != "unlink", mode == "mirror");
    SubmitPathEdit(call, target);
    call.Succeed("Handle moved.", {{"ordinal", target.element.uniqueId()},
                                   {"subpathIndex", target.subpath},
                                   {"anchorIndex", target.anchor},
                                   {"which", side}});
}

void PathRoundCorner(ToolCall& call)
{
    const nlohmann::json* radius = AnchorToolMember(call.arguments, "radiusPx");
    if (!radius || !radius->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "Missing radiusPx.");
        return;
    }
    AnchorTarget target;
    if (!ReadAnchorTarget(call, target) || !LocateAnchor(call, target))
        return;
    sw::EditablePath& path = target.paths[static_cast<std::size_t>(target.subpath)];
    swgfx::Point corner, dirIn, dirOut;
    float room = 0.f;
    if (!sw::MeasureEditablePathCorner(path, target.point, corner, dirIn, dirOut, room)) {
        call.Fail(kJsonRpcRefused, "Corner rounding not available for this anchor.");
        return;
    }
    // acos is defined from -1 to 1, and rounding in the dot product can step just outside that
    // range, which would give NaN without the clamp.
    const float cosine = std::fmax(-1.f, std::fmin(1.f, dirIn.x * dirOut.x + dirIn.y * dirOut.y));
    // An arc of radius r touches the sides of a corner at r / tan(angle / 2) from its tip. At a
    // right angle the dot product is 0 and the tangent is 1, so radius 10 gives distance 10; at 60
    // degrees the tangent is about 0.577 and the distance about 17.3.
    const float half = std::tan(std::acos(cosine) / 2.f);
    // Two sides folded onto each other give a tangent near zero, and the division below would blow
    // up.
    if (std::fabs(half) <= 1e-6f) {
        call.Fail(kJsonRpcRefused, "Corner angle is too small.");
        return;
    }
    const float radiusPx = static_cast<float>(radius->get<double>());
    // A false result becomes a refusal before anything is submitted, so a corner that could not be
    // rounded leaves the document unchanged.
    if (!sw::RoundEditablePathCorner(path, target.point, radiusPx / half)) {
        call.Fail(kJsonRpcRefused, "Failed to round corner.");
        return;
    }
    path.Relink(-1, true);
    SubmitPathEdit(call, target);
    call.Succeed("Corner rounded.", {{"ordinal", target.element.uniqueId()},
                                     {"subpathIndex", target.subpath},
                                     {"anchorIndex", target.anchor},
                                     {"radiusPx", radiusPx}});
}

void PathDeleteAnchor(ToolCall& call)
{
    AnchorTarget target;
    if (!ReadAnchorTarget(call, target) || !LocateAnchor(call, target))
        return;
    sw::EditablePath& path = target.paths[static_cast<std::size_t>(target.subpath)];
    if (target.point >= static_cast<int>(path.points.size())) {
        call.Fail(kJsonRpcInvalidParams, "anchorIndex is out of range.");
        return;
    }
    // This reference and last both point into path.points, so neither may be used once the branch
    // below has removed points.
    const sw::PathPoint& anchor = path.points[static_cast<std::size_t>(target.point)];
    // The positions are compared exactly, and the last anchor must have an incoming handle,
    // meaning that the subpath closes with a curve. A subpath closed by a straight side goes to
    // RemovePoint instead.
    const sw::PathPoint* last = path.lastAnchor;
    // Deleting the start of a closed subpath that repeats it at its end
    // takes both copies away, so the closing curve keeps its shape.
    if (path.closed && last && last != &anchor && last->x == anchor.x && last->y == anchor.y && last->inHandle)
        path.NormalizeEnds();
    else
        path.RemovePoint(&anchor);
    path.Relink(-1, true);
    SubmitPathEdit(call, target);
    // anchorIndex is the index that was asked for. After the deletion it may name a different
    // anchor or none.
    call.Succeed("Anchor deleted.", {{"ordinal", target.element.uniqueId()},
                                     {"subpathIndex", target.subpath},
                                     {"anchorIndex", target.anchor}});
}

void PathSetAnchorType(ToolCall& call)
{
    const nlohmann::json* type = AnchorToolMember(call.arguments, "type");
    if (!type || !type->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing type.");
        return;
    }
    AnchorTarget target;
    if (!ReadAnchorTarget(call, target))
        return;
    const std::string kind = type->get<std::string>();
    if (kind != "corner" && kind != "smooth") {
        call.Fail(kJsonRpcInvalidParams, "type must be 'corner' or 'smooth'.");
        return;
    }
    if (!LocateAnchor(call, target))
        return;
    sw::EditablePath& path = target.paths[static_cast<std::size_t>(target.subpath)];
    // The pointer is not used after the conversion, which may change the points it refers to.
    const sw::PathPoint* anchor = &path.points[static_cast<std::size_t>(target.point)];
    const bool changed = kind == "smooth" ? path.MakeAnchorSmooth(anchor) : path.MakeAnchorCorner(anchor);
    if (!changed) {
        call.Fail(kJsonRpcRefused, "Failed to update anchor type.");
        return;
    }
    path.Relink(-1, true);
    SubmitPathEdit(call, target);
    call.Succeed("Anchor type updated.", {{"ordinal", target.element.uniqueId()},
                                          {"subpathIndex", target.subpath},
                                          {"anchorIndex", target.anchor},
                                          {"type", kind}});
}

void PathInsertAnchorAt(ToolCall& call)
{
    const nlohmann::json* given = AnchorToolMember(call.arguments, "point");
    if (!given) {
        call.Fail(kJsonRpcInvalidParams, "Missing point.");
        return;
    }
    ShapePoint point;
    std::string message;
    if (!ReadPoint(*given, point, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    AnchorTarget target;
    if (!ReadPathOnly(call, target))
        return;
    if (!ReadSubpathIndex(call.arguments, static_cast<int>(target.paths.size()), target.subpath, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    sw::EditablePath& path = target.paths[static_cast<std::size_t>(target.subpath)];
    float nearX = 0.f, nearY = 0.f;
    // s is the position in points of the point where the nearest segment starts, and nearX and
    // nearY receive the nearest place on that segment.
    const int s = path.FindNearestSegment(point.x, point.y, nearX, nearY);
    const int count = static_cast<int>(path.points.size());
    if (s < 0 || s >= count) {
        call.Fail(kJsonRpcRefused, "Unable to locate segment.");
        return;
    }
    auto at = [&](int i) -> sw::PathPoint& { return path.points[static_cast<std::size_t>(i)]; };
    // Returns a copy of the coordinates, so the values taken here stay good after the erase and
    // insert below, unlike a reference from at.
    auto pointOf = [&](int i) { return swgfx::Point{at(i).x, at(i).y}; };
    // A curve is stored as anchor, control, control, anchor. The bound on s + 3 comes first so
    // that the three lookups stay inside points.
    if (s + 3 < count && at(s + 1).IsControl() && at(s + 2).IsControl() && at(s + 3).IsAnchor()) {
        const swgfx::Point p0 = pointOf(s), p1 = pointOf(s + 1), p2 = pointOf(s + 2), p3 = pointOf(s + 3);
        const float t = sw::FindNearestCubicParameter(p0, p1, p2, p3, {nearX, nearY});
        // Splits the curve by repeated interpolation, which keeps its shape. For x values 0, 0,
        // 10, 10 and t 0.5, the q values are 0, 5, 10, the r values 2.5 and 7.5, and the new
        // anchor lies at 5.
        const swgfx::Point q0 = LerpPoint(p0, p1, t), q1 = LerpPoint(p1, p2, t), q2 = LerpPoint(p2, p3, t);
        const swgfx::Point r0 = LerpPoint(q0, q1, t), r1 = LerpPoint(q1, q2, t);
        const swgfx::Point split = LerpPoint(r0, r1, t);
        const std::vector<sw::PathPoint> pieces = {
            {q0.x, q0.y, sw::PathPoint::kControl}, {r0.x, r0.y, sw::PathPoint::kControl},
            {split.x, split.y, sw::PathPoint::kAnchor}, {r1.x, r1.y, sw::PathPoint::kControl},
            {q2.x, q2.y, sw::PathPoint::kControl}};
        // Removes the two old controls and keeps both end anchors. Five points then go into the
        // gap, so a curve of four points becomes two curves sharing seven.
        path.points.erase(path.points.begin() + s + 1, path.points.begin() + s + 3);
        path.points.insert(path.points.begin() + s + 1, pieces.begin(), pieces.end());
    } else {
        // Otherwise the segment can only be accepted as the closing line back to point 0, which an
        // open subpath does not have.
        const bool straight = s + 1 < count && at(s + 1).IsAnchor();
        if (!straight && !path.closed) {
            call.Fail(kJsonRpcRefused, "Unable to insert anchor at position.");
            return;
        }
        const swgfx::Point a = pointOf(s);
        const swgfx::Point b = straight ? pointOf(s + 1) : pointOf(0);
        const float vx = b.x - a.x, vy = b.y - a.y;
        const float length = vx * vx + vy * vy;
        // Projects the requested point onto the line; length holds the squared length, so no root
        // is needed. From (0,0) to (10,0), the point (4,3) gives 40 / 100 = 0.4 and lands at
        // (4,0). A line of zero length uses t 0 and avoids dividing by zero.
        float t = length > 0.f ? ((point.x - a.x) * vx + (point.y - a.y) * vy) / length : 0.f;
        t = std::fmax(0.f, std::fmin(1.f, t));
        const swgfx::Point placed = LerpPoint(a, b, t);
        // Placing the anchor directly after s keeps the drawing order. When s is the last point,
        // on the closing line, this appends it.
        path.points.insert(path.points.begin() + s + 1, sw::PathPoint(placed.x, placed.y, sw::PathPoint::kAnchor));
    }
    // The new points were built from coordinates and kind alone, so their handle links have to be
    // made before the path is submitted.
    path.Relink(-1, true);
    SubmitPathEdit(call, target);
    call.Succeed("Anchor inserted.", {{"ordinal", target.element.uniqueId()}, {"subpathIndex", target.subpath}});
}

}  // namespace

void AddEditablePathTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"path_getEditable", PathGetEditable});
    rows.push_back({"path_setEditable", PathSetEditable});
    rows.push_back({"path_moveAnchor", PathMoveAnchor});
    rows.push_back({"path_moveHandle", PathMoveHandle});
    rows.push_back({"path_insertAnchorAt", PathInsertAnchorAt});
    rows.push_back({"path_deleteAnchor", PathDeleteAnchor});
    rows.push_back({"path_setAnchorType", PathSetAnchorType});
    rows.push_back({"path_roundCorner", PathRoundCorner});
}

}  // namespace swmcp
