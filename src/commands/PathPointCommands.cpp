#include "commands/PathPointCommands.h"

#include <algorithm>

#include "commands/EditorHost.h"
#include "commands/GeometryRefresh.h"
#include "geometry/PathEditor.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

void WritePathPointData(SVGElement* element, const std::string& data)
{
    element->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::D, data);
}

std::string JoinedPathData(const std::vector<EditablePath>& paths, int serial)
{
    std::string data;
    for (const EditablePath& path : paths)
        if (path.elementSerial == serial)
            data += path.ToPathDataUtf8();
    return data;
}

bool ClosingPairCoincides(const EditablePath& path)
{
    return path.closed && path.firstAnchor && path.lastAnchor && path.firstAnchor != path.lastAnchor &&
           path.firstAnchor->x == path.lastAnchor->x && path.firstAnchor->y == path.lastAnchor->y;
}

void UpdateActiveLayout(const std::vector<SVGElement*>& targets)
{
    for (SVGElement* target : targets)
        if (target && target->document()) {
            target->document()->updateLayout();
            return;
        }
}

}  // namespace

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
    : targets_(std::move(targets)), beforeStates_(std::move(beforeStates)), editedPaths_(editedPaths)
{
}

ModifyPathCommand::~ModifyPathCommand() = default;

void ModifyPathCommand::execute()
{
    if (targets_.size() != beforeStates_.size())
        return;
    for (SVGElement* target : targets_)
        if (target)
            WritePathPointData(target, JoinedPathData(editedPaths_, target->serial()));
}

void ModifyPathCommand::undo()
{
    if (targets_.empty() || targets_.size() != beforeStates_.size())
        return;
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i])
            WritePathPointData(targets_[i], beforeStates_[i].d);
    EditorHost& host = CurrentEditorHost();
    host.ClearSelection();
    if (host.ActiveToolId() == kPenToolIdForPaths && targets_.front()) {
        EditablePath working;
        working.LoadFromElement(wxlunasvg::Element(targets_.front()));
        working.elementSerial = targets_.front()->serial();
        host.SetPenWorkingPath(&working);
    }
}

void ModifyPathCommand::refresh() { RefreshAfterResize(); }

RemovePathPointsCommand::RemovePathPointsCommand(std::vector<SVGElement*> targets,
                                                 std::vector<ElementAttributeSnapshot> beforeStates,
                                                 std::vector<EditablePath>& editedPaths,
                                                 std::vector<std::int64_t> pointKeys)
    : targets_(std::move(targets)), beforeStates_(std::move(beforeStates)), editedPaths_(editedPaths),
      pointKeys_(std::move(pointKeys))
{
}

RemovePathPointsCommand::~RemovePathPointsCommand() = default;

void RemovePathPointsCommand::execute()
{
    if (targets_.empty() || targets_.size() != beforeStates_.size())
        return;
    for (EditablePath& path : editedPaths_)
        for (PathPoint& point : path.points)
            point.marked = false;
    for (std::int64_t key : pointKeys_)
        for (EditablePath& path : editedPaths_)
            for (PathPoint& point : path.points)
                if (PathPointKeyMatches(key, point))
                    point.marked = true;
    for (EditablePath& path : editedPaths_)
        if (ClosingPairCoincides(path) && (path.firstAnchor->marked || path.lastAnchor->marked))
            path.firstAnchor->marked = path.lastAnchor->marked = true;

    removed_.clear();
    for (SVGElement* target : targets_) {
        if (!target)
            continue;
        bool any = false, all = true;
        for (const EditablePath& path : editedPaths_)
            if (path.elementSerial == target->serial()) {
                any = true;
                all = all && IsPathFullyMarked(&path);
            }
        if (any && all)
            removed_.push_back(target);
    }
    removedWhole_ = !removed_.empty();
    if (removedWhole_) {
        resultSerials_.clear();
        held_.clear();
        parents_.clear();
        previousSiblings_.clear();
        for (SVGElement* element : removed_) {
            SVGElement* previous = PreviousElementSibling(element);
            previousSiblings_.push_back(previous);
            if (previous)
                resultSerials_.push_back(static_cast<std::uint32_t>(previous->serial()));
            parents_.push_back(element->parentElement());
            held_.push_back(DetachFromParent(element));
            const int serial = element->serial();
            std::erase_if(editedPaths_, [serial](const EditablePath& path) { return path.elementSerial == serial; });
        }
    }

    for (std::size_t i = editedPaths_.size(); i-- > 0;) {
        EditablePath& path = editedPaths_[i];
        if (IsPathFullyMarked(&path)) {
            path.points.clear();
            path.closed = false;
            path.Relink(-1, true);
            continue;
        }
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
                point->marked = false;
                path.RemovePoint(point);
            } else if (ClosingPairCoincides(path) && point->x == path.firstAnchor->x &&
                       point->y == path.firstAnchor->y) {
                const bool done = path.CountAnchors() < 3 ? path.RemovePoint(point) : path.NormalizeEnds();
                if (!done)
                    point->marked = false;
            } else if (!path.RemovePoint(point)) {
                point->marked = false;
            }
            path.Relink(-1, true);
        }
    }
    std::erase_if(editedPaths_, [](const EditablePath& path) { return path.CountAnchors() <= 1; });
    for (SVGElement* target : targets_)
        if (target && std::find(removed_.begin(), removed_.end(), target) == removed_.end())
            WritePathPointData(target, JoinedPathData(editedPaths_, target->serial()));
    UpdateActiveLayout(targets_);
}

void RemovePathPointsCommand::undo()
{
    resultSerials_.clear();
    EditorHost& host = CurrentEditorHost();
    if (removedWhole_ && !held_.empty()) {
        for (std::size_t i = held_.size(); i-- > 0;) {
            if (!held_[i])
                continue;
            resultSerials_.push_back(static_cast<std::uint32_t>(removed_[i]->serial()));
            InsertAfterAnchor(parents_[i], previousSiblings_[i], std::move(held_[i]));
            RegisterSubtreeIds(removed_[i]);
        }
        held_.clear();
        previousSiblings_.clear();
        parents_.clear();
        host.ClearSelection();
    }
    if (targets_.size() != beforeStates_.size())
        return;
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i])
            WritePathPointData(targets_[i], beforeStates_[i].d);
    host.ClearSelection();
    host.SetSelectedPathPoints(pointKeys_);
    UpdateActiveLayout(targets_);
}

void RemovePathPointsCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    if (qvSvgDocument* active = host.ActiveDocument()) {
        active->UpdateAfterEdit();
        host.PopulateLayers(active->GetElementModel());
    }
    host.RepaintCanvas();
    host.SelectElementIds(resultSerials_);
    host.CollectSelection();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
