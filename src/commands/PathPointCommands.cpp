/*
 * Turns edits of path points into undoable changes of the d attribute: storing moved points,
 * deleting marked points, and connecting two open endpoints. The first two commands work on a list
 * of EditablePath entries tied to their element by serial and restore the saved d texts on undo.
 * Connecting goes through a plan instead: the preparation reads and checks both paths and stores
 * the old and new texts, and the apply and revert functions then switch between them after
 * checking that the tree still matches. Elements taken out of the tree stay owned by the command
 * or the plan, so raw pointers to them remain usable until undo puts them back.
 */
#include "commands/PathPointCommands.h"

#include <algorithm>

#include "commands/CopiedSubtrees.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/ElementTree.h"
#include "commands/GeometryRefresh.h"
#include "commands/TreeIndex.h"
#include "geometry/PathEditor.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

void WritePathPointData(SVGElement* element, const std::string& data)
{
    element->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::D, data);
}

// An element with several subpaths has one entry per subpath, so the texts of all entries with its
// serial are joined in list order. Without a matching entry the result is empty, and a caller then
// writes an empty d.
std::string JoinedPathData(const std::vector<EditablePath>& paths, int serial)
{
    std::string data;
    for (const EditablePath& path : paths)
        if (path.elementSerial == serial)
            data += path.ToPathDataUtf8();
    return data;
}

// True when a closed path stores its start twice, as two separate anchor objects at exactly equal
// coordinates. A path with a single anchor fails because first and last are then the same object.
bool ClosingPairCoincides(const EditablePath& path)
{
    return path.closed && path.firstAnchor && path.lastAnchor && path.firstAnchor != path.lastAnchor &&
           path.firstAnchor->x == path.lastAnchor->x && path.firstAnchor->y == path.lastAnchor->y;
}

// Lays out once, through the first target that has a document, on the premise that the targets
// share it.
void UpdateActiveLayout(const std::vector<SVGElement*>& targets)
{
    for (SVGElement* target : targets)
        if (target && target->document()) {
            target->document()->updateLayout();
            return;
        }
}

}  // namespace

// Control points do not count, and a coinciding closing pair counts as one anchor. A closed square
// stored as five anchors, with the fifth on the first, is fully marked once anchors 2, 3 and 4 and
// either 1 or 5 are marked. Null, empty or unlinked paths are never fully marked.
bool IsPathFullyMarked(const EditablePath* path)
{
    if (!path || path->points.empty() || !path->firstAnchor || !path->lastAnchor)
        return false;
    const bool closingPair = ClosingPairCoincides(*path);
    for (const PathPoint& point : path->points) {
        if (!point.IsAnchor())
            continue;
        if (closingPair && (&point == path->firstAnchor || &point == path->lastAnchor))
            continue;
        if (!point.marked)
            return false;
    }
    return !closingPair || path->firstAnchor->marked || path->lastAnchor->marked;
}

ModifyPathCommand::ModifyPathCommand(std::vector<SVGElement*> targets,
                                     std::vector<ElementAttributeSnapshot> beforeStates,
                                     const std::vector<EditablePath>& editedPaths)
    : m_targets(std::move(targets)), m_beforeStates(std::move(beforeStates)), m_editedPaths(editedPaths)
{
    // The serial identifies the path after an undo without relying on the pointer.
    // AfterRecordedUndo reads 0 as no path.
    if (!m_targets.empty() && m_targets.front())
        m_firstSerial = m_targets.front()->serial();
}

ModifyPathCommand::~ModifyPathCommand() = default;

// Writes the final text and not a difference, so running it again as a redo gives the same result.
// If targets and saved states differ in number nothing is written, since undo pairs them by index.
void ModifyPathCommand::execute()
{
    if (m_targets.size() != m_beforeStates.size())
        return;
    for (SVGElement* target : m_targets)
        if (target)
            WritePathPointData(target, JoinedPathData(m_editedPaths, target->serial()));
}

void ModifyPathCommand::undo()
{
    if (m_targets.empty() || m_targets.size() != m_beforeStates.size())
        return;
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i])
            WritePathPointData(m_targets[i], m_beforeStates[i].d);
    CurrentEditorHost().ClearSelection();
    AfterRecordedUndo();
}

void ModifyPathCommand::AfterRecordedUndo()
{
    // The pen draws on from the path as it now stands.
    EditorHost& host = CurrentEditorHost();
    // Only the pen keeps a working path that has to follow the undo; with any other tool there is
    // nothing to reload.
    if (m_firstSerial == 0 || host.ActiveToolId() != kPenToolId)
        return;
    qvSvgDocument* document = host.ActiveDocument();
    wxlunasvg::SVGElement* target =
        document ? FindElementBySerial(document->GetElementModel(), m_firstSerial) : nullptr;
    if (!target)
        return;
    EditablePath working;
    working.LoadFromElement(wxlunasvg::Element(target));
    // The serial is set after loading because JoinedPathData matches entries to elements by it.
    working.elementSerial = m_firstSerial;
    // The host receives the address of a local, which is valid only for the duration of this call.
    host.SetPenWorkingPath(&working);
}

void ModifyPathCommand::refresh() { RefreshAfterResize(); }

RemovePathPointsCommand::RemovePathPointsCommand(std::vector<SVGElement*> targets,
                                                 std::vector<ElementAttributeSnapshot> beforeStates,
                                                 std::vector<EditablePath>& editedPaths,
                                                 std::vector<std::int64_t> pointKeys)
    : m_targets(std::move(targets)), m_beforeStates(std::move(beforeStates)), m_editedPaths(editedPaths),
      m_pointKeys(std::move(pointKeys))
{
}

RemovePathPointsCommand::~RemovePathPointsCommand() = default;

// Works in stages: rebuild the marks from the stored keys, detach elements whose subpaths are all
// fully marked, delete single points from the rest, then write the remaining data. The order
// matters because whole elements must leave the list before points are removed from it.
void RemovePathPointsCommand::execute()
{
    if (m_targets.empty() || m_targets.size() != m_beforeStates.size())
        return;
    // The editor selection's own list waits to be read from the data once
    // the selection was published again (after an undo): a redo reads it
    // before looking up its keys.
    EditorSelection& editor = GetEditorSelection();
    if (&m_editedPaths == &editor.LoadedPaths())
        editor.EditedPaths();
    // Old marks are cleared first so that the stored keys alone decide what is deleted, whatever
    // was selected when a redo runs.
    for (EditablePath& path : m_editedPaths)
        for (PathPoint& point : path.points)
            point.marked = false;
    for (std::int64_t key : m_pointKeys)
        for (EditablePath& path : m_editedPaths)
            for (PathPoint& point : path.points)
                if (PathPointKeyMatches(key, point))
                    point.marked = true;
    // Marking either half of a closing pair marks both, as the user sees a single point there.
    for (EditablePath& path : m_editedPaths)
        if (ClosingPairCoincides(path) && (path.firstAnchor->marked || path.lastAnchor->marked))
            path.firstAnchor->marked = path.lastAnchor->marked = true;

    m_removed.clear();
    for (SVGElement* target : m_targets) {
        if (!target)
            continue;
        // Since all starts out true, any is needed to keep an element without an entry in the list
        // from being taken as fully marked.
        bool any = false, all = true;
        for (const EditablePath& path : m_editedPaths)
            if (path.elementSerial == target->serial()) {
                any = true;
                all = all && IsPathFullyMarked(&path);
            }
        if (any && all)
            m_removed.push_back(target);
    }
    m_removedWhole = !m_removed.empty();
    if (m_removedWhole) {
        m_resultSerials.clear();
        m_held.clear();
        m_parents.clear();
        m_previousSiblings.clear();
        for (SVGElement* element : m_removed) {
            // Parent and previous sibling have to be read before detaching. With siblings A, B, C
            // and B, C removed in that order, B records A, and C also records A because B is
            // already gone. Undo therefore runs backwards: C goes after A, then B after A, giving
            // A, B, C again.
            SVGElement* previous = PreviousElementSibling(element);
            m_previousSiblings.push_back(previous);
            if (previous)
                m_resultSerials.push_back(static_cast<std::uint32_t>(previous->serial()));
            m_parents.push_back(element->parentElement());
            // Ownership moves into m_held, which keeps the element alive for the serial read below
            // and for undo.
            m_held.push_back(DetachFromParent(element));
            const int serial = element->serial();
            std::erase_if(m_editedPaths, [serial](const EditablePath& path) { return path.elementSerial == serial; });
        }
    }

    for (std::size_t i = m_editedPaths.size(); i-- > 0;) {
        EditablePath& path = m_editedPaths[i];
        // Reached for a fully marked subpath whose element survives through another subpath. It is
        // emptied here and dropped by the anchor count check after the loop.
        if (IsPathFullyMarked(&path)) {
            path.points.clear();
            path.closed = false;
            path.Relink(-1, true);
            continue;
        }
        // The search starts over from the last point after each step, because a removal can move
        // the points and leave old pointers stale. A point that could not be removed loses its
        // mark, otherwise the search would find it again without end.
        for (;;) {
            PathPoint* point = nullptr;
            for (std::size_t k = path.points.size(); k-- > 0;)
                if (path.points[k].marked) {
                    point = &path.points[k];
                    break;
                }
            if (!point)
                break;
            if (point->kind == PathPoint::kControl) {
                // The mark is cleared before the call, since the pointer may no longer refer to
                // this point afterwards.
                point->marked = false;
                path.RemovePoint(point);
            } else if (ClosingPairCoincides(path) && point->x == path.firstAnchor->x &&
                       point->y == path.firstAnchor->y) {
                // The point sits on the doubled start of a closed path. With fewer than three
                // anchors little more than the pair is left and plain removal is used; with three
                // or more, NormalizeEnds has to settle the two ends together.
                const bool done = path.CountAnchors() < 3 ? path.RemovePoint(point) : path.NormalizeEnds();
                if (!done)
                    point->marked = false;
            } else if (!path.RemovePoint(point)) {
                point->marked = false;
            }
            path.Relink(-1, true);
        }
    }
    // One anchor draws no segment, so such a subpath is dropped. If two of three anchors were
    // deleted from an element's only subpath, the element stays in the tree with an empty d.
    std::erase_if(m_editedPaths, [](const EditablePath& path) { return path.CountAnchors() <= 1; });
    for (SVGElement* target : m_targets)
        if (target && std::find(m_removed.begin(), m_removed.end(), target) == m_removed.end())
            WritePathPointData(target, JoinedPathData(m_editedPaths, target->serial()));
    UpdateActiveLayout(m_targets);
}

// Puts removed elements back first, then restores the d of every non-null target, including those
// that only lost some points.
void RemovePathPointsCommand::undo()
{
    m_resultSerials.clear();
    EditorHost& host = CurrentEditorHost();
    if (m_removedWhole && !m_held.empty()) {
        // Runs in reverse order of removal, because a recorded sibling may itself depend on a
        // later removal being undone first.
        for (std::size_t i = m_held.size(); i-- > 0;) {
            if (!m_held[i])
                continue;
            // refresh selects these serials, so after an undo the restored elements are selected,
            // while after a removal it is their previous siblings.
            m_resultSerials.push_back(static_cast<std::uint32_t>(m_removed[i]->serial()));
            InsertAfterAnchor(m_parents[i], m_previousSiblings[i], std::move(m_held[i]));
            RegisterSubtreeIds(m_removed[i]);
        }
        m_held.clear();
        m_previousSiblings.clear();
        m_parents.clear();
        host.ClearSelection();
    }
    if (m_targets.size() != m_beforeStates.size())
        return;
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i])
            WritePathPointData(m_targets[i], m_beforeStates[i].d);
    host.ClearSelection();
    // The keys are set after the selection is cleared, so that the points the user had chosen are
    // selected again.
    host.SetSelectedPathPoints(m_pointKeys);
    UpdateActiveLayout(m_targets);
}

void RemovePathPointsCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    if (qvSvgDocument* active = host.ActiveDocument()) {
        active->UpdateAfterEdit();
        host.PopulateLayers(active->GetElementModel());
    }
    host.RepaintCanvas();
    host.SelectElementIds(m_resultSerials);
    host.CollectSelection();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw

#include <charconv>
#include <limits>
#include <stdexcept>

#include "graphics/Parsers.h"
#include "graphics/Path.h"

namespace sw {

namespace {

// Marks input that cannot be joined. PrepareEndpointConnection catches it as a std::exception and
// keeps its text as the reason for refusal.
struct JoinRefusal : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Flattens the path into contours of nodes, with a curve stored as two control nodes and its end
// anchor. "M0,0 L10,0 C10,5 5,10 0,10" gives one contour of five nodes, of which the third and
// fourth are controls. Missing or unparsable data is refused, not read as empty.
std::vector<JoinContour> ReadJoinContours(const SVGElement* element)
{
    const std::string data = element ? element->getAttribute(PropertyID::D) : std::string();
    swgfx::Path path;
    if (data.empty() || !swgfx::parsePathData(path, data, swgfx::PathParseFailure::AddNothing))
        throw JoinRefusal("A selected path has invalid path data.");
    std::vector<JoinContour> contours;
    const auto points = path.points();
    std::size_t p = 0;
    auto add = [&](bool control) {
        const swgfx::Point pt = points[p++];
        if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
            throw JoinRefusal("A selected path has nonfinite coordinates.");
        contours.back().nodes.push_back({pt.x, pt.y, control});
    };
    for (swgfx::PathCommand command : path.commands()) {
        if (command == swgfx::PathCommand::MoveTo) {
            contours.emplace_back();
            add(false);
            continue;
        }
        if (contours.empty())
            throw JoinRefusal("A selected path has no starting anchor.");
        if (command == swgfx::PathCommand::Close) {
            contours.back().closed = true;
            // Skipping the point keeps p in step with the commands; otherwise the next contour
            // would start from the wrong point.
            ++p;  // the close repeats the start point
            continue;
        }
        // SVG allows drawing on after a close without a new move, but a contour here has one
        // closed flag for all its nodes and cannot express that.
        if (contours.back().closed)
            throw JoinRefusal("Continue a closed contour with a new SVG move command before connecting it.");
        if (command == swgfx::PathCommand::LineTo) {
            add(false);
        } else {
            add(true);
            add(true);
            add(false);
        }
    }
    return contours;
}

// Both outer nodes must be anchors, so a join never connects to a curve control. A contour of one
// node passes; closing a contour on itself checks the size separately.
bool IsOpenEndpointContour(const JoinContour& contour)
{
    return !contour.closed && !contour.nodes.empty() && !contour.nodes.front().control && !contour.nodes.back().control;
}

// Without a precision argument, to_chars writes the shortest text that reads back as the same
// float, independent of locale, so 0.1f becomes "0.1".
void AppendShortestFloat(std::string& text, float value)
{
    if (!std::isfinite(value))
        throw std::runtime_error("A path coordinate cannot be serialized.");
    if (value == 0.f)
        value = 0.f;  // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        throw std::runtime_error("A path coordinate cannot be serialized.");
    text.append(buffer, result.ptr);
}

// Climbs to the topmost ancestor and compares it with the root. A detached element or subtree ends
// at its own top and fails.
bool InDocumentTree(const SVGElement* element, const wxlunasvg::Document* document)
{
    if (!element || !document || !document->rootElement())
        return false;
    const SVGElement* e = element;
    while (e->parentElement())
        e = e->parentElement();
    return e == document->rootElement() && (element == document->rootElement() || element->parentElement() != nullptr);
}

// Refuses values a float cannot hold: 1e39 is above the maximum of about 3.4e38, and 1e-50 would
// turn into 0. A true zero passes.
bool JoinFloatSafe(double value)
{
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max() &&
           !(value != 0.0 && static_cast<float>(value) == 0.f);
}

}  // namespace

// Appends or prepends the other contour so that the two chosen ends become neighbours, reversing
// it when both are starts or both are ends. For A B and C D, end to start gives A B C D, end to
// end A B D C, start to start D C A B, and start to end C D A B. No node is merged, so a straight
// line bridges the gap. Reversal keeps curves intact because their two controls stay between the
// same anchors.
void JoinContour::Attach(const JoinContour& other, bool atStart, bool otherAtStart)
{
    std::vector<JoinNode> copy = other.nodes;
    if (atStart == otherAtStart)
        std::reverse(copy.begin(), copy.end());
    if (atStart)
        nodes.insert(nodes.begin(), copy.begin(), copy.end());
    else
        nodes.insert(nodes.end(), copy.begin(), copy.end());
    closed = false;
}

// Writes absolute commands only: the nodes 0,0 and 10,0 of a closed contour become "M0,0L10,0z".
// Empty contours are skipped.
std::string WriteJoinContours(const std::vector<JoinContour>& contours)
{
    std::string text;
    auto pair = [&](const JoinNode& node) {
        AppendShortestFloat(text, node.x);
        text += ",";
        AppendShortestFloat(text, node.y);
    };
    for (const JoinContour& contour : contours) {
        if (contour.nodes.empty())
            continue;
        if (!text.empty())
            text += " ";
        text += "M";
        pair(contour.nodes.front());
        for (std::size_t i = 1; i < contour.nodes.size();) {
            const JoinNode& node = contour.nodes[i];
            if (!node.control) {
                text += "L";
                pair(node);
                ++i;
                continue;
            }
            // A curve needs two controls followed by an anchor. The size test comes first so that
            // the later tests never read past the last node.
            if (i + 2 >= contour.nodes.size() + 0 || !contour.nodes[i + 1].control || contour.nodes[i + 2].control)
                throw JoinRefusal("A path has an unmatched curve control.");
            text += "C";
            pair(node);
            text += ",";
            pair(contour.nodes[i + 1]);
            text += ",";
            pair(contour.nodes[i + 2]);
            i += 3;
        }
        if (contour.closed)
            text += "z";
    }
    return text;
}

// Works out the whole join without changing any path data or the tree. A refusal is not thrown to
// the caller: the plan comes back with prepared false and the reason in failure.
std::unique_ptr<EndpointConnection> PrepareEndpointConnection(wxlunasvg::Document* document,
                                                              const EndpointConnectionRequest& request)
{
    auto plan = std::make_unique<EndpointConnection>();
    plan->document = document;
    try {
        SVGElement* destination = request.first.element;
        SVGElement* source = request.second.element;
        for (SVGElement* e : {destination, source})
            if (!InDocumentTree(e, document) || e->id() != wxlunasvg::ElementID::Path)
                throw JoinRefusal("A selected path no longer belongs to the document.");
        plan->destination = destination;
        plan->targets = {destination};
        plan->destinationSerial = destination->serial();
        if (!destination->parentElement())
            throw JoinRefusal("The destination path has no owning parent.");
        const bool sameElement = destination == source;
        // Detaching the source would otherwise take a nested destination out with it, or remove a
        // path from inside the one being edited.
        if (!sameElement && (IsSameOrDescendant(destination, source) || IsSameOrDescendant(source, destination)))
            throw JoinRefusal("An enclosing path cannot be joined to its descendant.");

        std::vector<JoinContour> contours = ReadJoinContours(destination);
        const int di = request.first.subpathIndex;
        if (di < 0 || di >= static_cast<int>(contours.size()))
            throw JoinRefusal("A selected subpath no longer exists.");
        if (!IsOpenEndpointContour(contours[di]))
            throw JoinRefusal("Select endpoints of open paths.");

        if (sameElement) {
            const int si = request.second.subpathIndex;
            if (si < 0 || si >= static_cast<int>(contours.size()))
                throw JoinRefusal("A selected subpath no longer exists.");
            if (!IsOpenEndpointContour(contours[si]))
                throw JoinRefusal("Select endpoints of open paths.");
            if (si == di) {
                if (request.first.atStart == request.second.atStart || contours[di].nodes.size() < 2)
                    throw JoinRefusal("Select two distinct endpoints.");
                // Closing needs only the flag: the writer's "z" draws the line between the two
                // ends.
                contours[di].closed = true;
            } else {
                // Attach comes before the erase because erasing a lower index shifts the others;
                // di is not used again afterwards.
                contours[di].Attach(contours[si], request.first.atStart, request.second.atStart);
                contours.erase(contours.begin() + si);
            }
        } else {
            plan->targets.push_back(source);
            std::vector<JoinContour> sourceContours = ReadJoinContours(source);
            const int si = request.second.subpathIndex;
            if (si < 0 || si >= static_cast<int>(sourceContours.size()))
                throw JoinRefusal("A selected subpath no longer exists.");
            if (!IsOpenEndpointContour(sourceContours[si]))
                throw JoinRefusal("Select endpoints of open paths.");
            // The global matrices below depend on the layout, so it is brought up to date first.
            if (document)
                document->updateLayout();
            const wxlunasvg::Matrix P = wxlunasvg::Element(destination).getGlobalMatrix();
            const wxlunasvg::Matrix Q = wxlunasvg::Element(source).getGlobalMatrix();
            const double det = static_cast<double>(P.d) * P.a - static_cast<double>(P.c) * P.b;
            if (det == 0.0 || !std::isfinite(det))
                throw JoinRefusal("The selected path transforms cannot be preserved.");
            // This is the inverse of P times Q, which takes source coordinates to destination
            // coordinates so the points stay in place on the canvas. With P scaling by 2 and Q
            // moving x by 10, det is 4, m[0] is 0.5 and m[4] is 5. A source x of 4 becomes 7, and
            // both paths put it at 14.
            const double m[6] = {(double(Q.a) * P.d - double(Q.b) * P.c) / det,
                                 (double(Q.b) * P.a - double(Q.a) * P.b) / det,
                                 (double(Q.c) * P.d - double(Q.d) * P.c) / det,
                                 (double(Q.d) * P.a - double(Q.c) * P.b) / det,
                                 (double(P.d) * (double(Q.e) - P.e) - double(P.c) * (double(Q.f) - P.f)) / det,
                                 (double(P.a) * (double(Q.f) - P.f) - double(P.b) * (double(Q.e) - P.e)) / det};
            for (double v : m)
                if (!JoinFloatSafe(v))
                    throw JoinRefusal("The selected path transforms cannot be preserved.");
            // Every source contour is converted, not only the joined one, because they all move
            // into the destination.
            for (JoinContour& contour : sourceContours)
                for (JoinNode& node : contour.nodes) {
                    const double x = m[0] * node.x + m[2] * node.y + m[4];
                    const double y = m[1] * node.x + m[3] * node.y + m[5];
                    if (!JoinFloatSafe(x) || !JoinFloatSafe(y))
                        throw JoinRefusal("The selected path transforms cannot be preserved.");
                    node.x = static_cast<float>(x);
                    node.y = static_cast<float>(y);
                }
            contours[di].Attach(sourceContours[si], request.first.atStart, request.second.atStart);
            // The source element will be removed, so its other subpaths are carried over to keep
            // them drawn.
            for (std::size_t k = 0; k < sourceContours.size(); ++k)
                if (static_cast<int>(k) != si)
                    contours.push_back(sourceContours[k]);
            if (!source->parentElement())
                throw JoinRefusal("The source path has no owning parent.");
            plan->source = source;
            plan->sourceParent = source->parentElement();
            // Read now for two uses: applying checks that the position is unchanged, and reverting
            // inserts the source after this sibling.
            plan->sourceAnchor = PreviousElementSibling(source);
            plan->sourceSerial = source->serial();
            plan->sourcePathData = source->getAttribute(PropertyID::D);
        }
        plan->joinedPathData = WriteJoinContours(contours);
        if (!destination->hasAttribute(PropertyID::D))
            throw JoinRefusal("The destination has no authored path data.");
        plan->destinationPathData = destination->getAttribute(PropertyID::D);
        plan->prepared = true;
    } catch (const std::exception& error) {
        // A coordinate without a text refuses the join like any other
        // reason instead of escaping from the command's construction.
        plan->failure = error.what();
        plan->prepared = false;
        plan->source = nullptr;
    }
    return plan;
}

// All checks come before the first write, so a plan that no longer fits throws and leaves the
// document as it was. Applying an already applied plan does nothing.
void ApplyEndpointConnection(EndpointConnection& plan)
{
    if (!plan.prepared)
        throw std::logic_error("An invalid endpoint connection cannot be executed.");
    if (plan.applied)
        return;
    if (!InDocumentTree(plan.destination, plan.document) ||
        plan.destination->getAttribute(PropertyID::D) != plan.destinationPathData)
        throw std::logic_error("The prepared destination path has changed.");
    if (plan.source && (plan.removedSource || plan.source->parentElement() != plan.sourceParent ||
                        !InDocumentTree(plan.source, plan.document) ||
                        plan.source->getAttribute(PropertyID::D) != plan.sourcePathData))
        throw std::logic_error("The prepared source path has changed.");
    if (plan.source && PreviousElementSibling(plan.source) != plan.sourceAnchor)
        throw std::logic_error("The source path's original sibling position has changed.");
    WritePathPointData(plan.destination, plan.joinedPathData);
    if (plan.source) {
        // The plan takes ownership of the source, which keeps plan.source valid while it is out of
        // the tree.
        plan.removedSource = DetachFromParent(plan.source);
        RegisterSubtreeIds(plan.destination);
    }
    plan.applied = true;
    if (plan.document)
        plan.document->updateLayout();
}

// The mirror of applying, also with its checks first: the destination must still hold the joined
// text, and the source's old parent and sibling must still be in their places. A plan that is not
// applied is left alone.
void RevertEndpointConnection(EndpointConnection& plan)
{
    if (!plan.applied)
        return;
    if (!InDocumentTree(plan.destination, plan.document) ||
        plan.destination->getAttribute(PropertyID::D) != plan.joinedPathData)
        throw std::logic_error("The connected destination changed before Undo.");
    if (plan.source) {
        if (!plan.removedSource || !InDocumentTree(plan.sourceParent, plan.document) ||
            (plan.sourceAnchor && plan.sourceAnchor->parentElement() != plan.sourceParent))
            throw std::logic_error("The source path's original parent or Undo position changed.");
        InsertAfterAnchor(plan.sourceParent, plan.sourceAnchor, std::move(plan.removedSource));
        RegisterSubtreeIds(plan.source);
    }
    WritePathPointData(plan.destination, plan.destinationPathData);
    plan.applied = false;
    if (plan.document)
        plan.document->updateLayout();
}

ConnectPathPointsCommand::ConnectPathPointsCommand(wxlunasvg::Document* document,
                                                   const EndpointConnectionRequest& request,
                                                   ElementSerials selectionBefore, std::vector<std::int64_t> pointKeys)
    : m_document(document), m_selectionBefore(std::move(selectionBefore)), m_pointKeys(std::move(pointKeys))
{
    // Without a document there is no plan, and execute then throws just as it does for a refused
    // one.
    if (!m_document)
        return;
    m_plan = PrepareEndpointConnection(m_document, request);
    if (!m_plan->prepared)
        return;
    // Joining two paths removes one of them; closing one path removes none.
    if (m_plan->source)
        GuardStructuralEditStyles(m_document, "compound", m_plan->targets);
    m_selectionAfter = m_selectionBefore;
    // The source leaves the selection and the destination joins it if absent. With 7 as
    // destination and 9 as source, a selection of 7, 9 or of 9 alone becomes 7.
    if (m_plan->sourceSerial >= 0)
        std::erase(m_selectionAfter, static_cast<std::uint32_t>(m_plan->sourceSerial));
    const auto destination = static_cast<std::uint32_t>(m_plan->destinationSerial);
    if (std::find(m_selectionAfter.begin(), m_selectionAfter.end(), destination) == m_selectionAfter.end())
        m_selectionAfter.push_back(destination);
}

ConnectPathPointsCommand::~ConnectPathPointsCommand() = default;

void ConnectPathPointsCommand::execute()
{
    if (!m_plan || !m_plan->prepared)
        throw std::logic_error("An invalid path connection cannot be executed.");
    ApplyEndpointConnection(*m_plan);
}

void ConnectPathPointsCommand::undo()
{
    if (m_plan)
        RevertEndpointConnection(*m_plan);
}

void ConnectPathPointsCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    // Another document may be active by now, and its layers and selection must not be touched.
    if (!m_plan || !active || active->GetElementModel() != m_document)
        return;
    host.CancelTool();
    host.SetSelectedPathPoints({});
    host.ClearSelection();
    active->UpdateAfterEdit();
    host.PopulateLayers(m_document);
    host.ClearLayerSelection();
    // The same refresh serves execute, undo and redo; the applied flag tells which selection fits
    // the current state.
    host.SelectElementIds(m_plan->applied ? m_selectionAfter : m_selectionBefore);
    host.CollectSelection();
    // The keys describe points of the unjoined paths, so they are selected again only after an
    // undo.
    if (!m_plan->applied)
        host.SetSelectedPathPoints(m_pointKeys);
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    host.UpdateStatusText();
}

}  // namespace sw
