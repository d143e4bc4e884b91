// The corner-rounding gestures of the direct-selection tool: the widget
// drag, its release, and the "Round Corner" dialog of a double-click.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

#include <wx/intl.h>
#include <wx/textdlg.h>

#include "commands/EditorSelection.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/tools/CornerRoundingSteps.h"
#include "editor/tools/DirectSelectionTool.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// Rounds path corners and resizes existing roundings, both from a widget drag and from a typed
// size. Both routes end in RoundSelectedCorners, which edits the edited paths in place and
// renumbers the selected point keys as points are inserted. A drag runs StartCornerDrag, then
// CornerDragStep for the moves, then CornerRelease; a step restores the copies taken at the press
// before it rounds, and the release submits what the last rounding left. The dialog route finds
// the corner under the pointer, asks for a radius, finds the corner again and submits at once.
int RoundingKeySerial(PathPointKey key) { return static_cast<int>(static_cast<std::uint32_t>(key & 0xffffffff)); }

// The upper 32 bits hold subpath * kPathPointKeySubpathStride + index, so the quotient is the
// subpath and the remainder the index. An index must therefore stay below the stride. The outputs
// come as subpath then index, while MakePathPointKey takes index before subpath.
void RoundingSplitKey(PathPointKey key, int& subpath, int& index)
{
    const std::int64_t upper = key >> 32;
    subpath = static_cast<int>(upper / kPathPointKeySubpathStride);
    index = static_cast<int>(upper % kPathPointKeySubpathStride);
}

}  // namespace

bool IsPathPointKeySelected(const std::vector<PathPointKey>& keys, const EditablePath& path, int index)
{
    if (index < 0 || index >= static_cast<int>(path.points.size()))
        return false;
    // Subpath numbers below 1 all become 0, here and wherever this code builds a key; a different
    // clamp in one place would make lookups miss.
    const int sub = path.subpathIndex >= 1 ? path.subpathIndex : 0;
    if (std::find(keys.begin(), keys.end(), MakePathPointKey(path.elementSerial, index, sub)) != keys.end())
        return true;
    if (path.closed && path.closingDuplicatesStart) {
        int other = -1;
        if (index == path.firstAnchorIndex)
            other = path.lastAnchorIndex;
        else if (index == path.lastAnchorIndex)
            other = path.firstAnchorIndex;
        // Still -1 when the point is neither end of the closed subpath, so there is no second key
        // to look for.
        if (other >= 0)
            return std::find(keys.begin(), keys.end(), MakePathPointKey(path.elementSerial, other, sub)) != keys.end();
    }
    return false;
}

// The rounded corner keeps its index and becomes the start anchor. With corner 4, selected indices
// 2, 4 and 6 become 2, 4 and 9, and 7 is added for the end anchor.
void ShiftPathPointKeysAfterRounding(std::vector<PathPointKey>& keys, int serial, int subpath, int corner)
{
    bool cornerSelected = false;
    for (PathPointKey& key : keys) {
        if (RoundingKeySerial(key) != serial)
            continue;
        int sub = 0, index = 0;
        RoundingSplitKey(key, sub, index);
        if (sub != subpath)
            continue;
        if (index == corner)
            cornerSelected = true;
        else if (index > corner)
            key = MakePathPointKey(serial, index + 3, subpath);
    }
    // Added after the loop, because growing the vector inside it would invalidate the iteration.
    if (cornerSelected)
        keys.push_back(MakePathPointKey(serial, corner + 3, subpath));
}

void NormalizeClosingPointKeys(std::vector<PathPointKey>& keys, const std::vector<EditablePath>& paths)
{
    for (const EditablePath& path : paths) {
        if (!path.closed || !path.closingDuplicatesStart || path.firstAnchorIndex < 0)
            continue;
        const int sub = path.subpathIndex >= 1 ? path.subpathIndex : 0;
        const PathPointKey twin = MakePathPointKey(path.elementSerial, path.lastAnchorIndex, sub);
        const PathPointKey first = MakePathPointKey(path.elementSerial, path.firstAnchorIndex, sub);
        std::replace(keys.begin(), keys.end(), twin, first);
    }
    // A linear search instead of a set keeps the keys in their order of selection.
    std::vector<PathPointKey> unique;
    for (PathPointKey key : keys)
        if (std::find(unique.begin(), unique.end(), key) == unique.end())
            unique.push_back(key);
    keys = std::move(unique);
}

bool RoundSelectedCorners(std::vector<EditablePath>& paths, std::vector<PathPointKey>& keys, const CornerWidget& hit,
                          float value, bool valueIsRadius)
{
    if (hit.rounded) {
        // Roundings are resized by collapsing them to their corners and
        // rounding those again: the edges are straight, so the corner and
        // both directions are exactly what the fillet was made from.
        const bool bothEnds = hit.path && IsPathPointKeySelected(keys, *hit.path, hit.filletStart) &&
                              IsPathPointKeySelected(keys, *hit.path, hit.filletEnd);
        // bothEnds is settled before this loop, because collapsing changes the points its indices
        // refer to.
        bool changed = false;
        for (EditablePath& path : paths) {
            if (!IsEditable(path))
                continue;
            // The chosen widgets are copies, so their corner positions and angles outlive the
            // collapse and can be used to round again.
            std::vector<CornerWidget> widgets, chosen;
            CollectCornerWidgets(path, 1.f, widgets);
            for (const CornerWidget& w : widgets) {
                if (!w.rounded)
                    continue;
                // Without both ends selected, just the hit rounding is taken. It is recognised by
                // the address of its path, so hit.path must point into `paths`.
                const bool take = bothEnds ? IsPathPointKeySelected(keys, path, w.filletStart) &&
                                                 IsPathPointKeySelected(keys, path, w.filletEnd)
                                           : (&path == hit.path && w.filletStart == hit.filletStart);
                if (take)
                    chosen.push_back(w);
            }
            if (chosen.empty() || !CollapseRoundedCorners(path, chosen, keys))
                continue;
            // The collapse alone counts as a change, even if no corner can be rounded again below.
            changed = true;
            // A size of 0 stops here and leaves sharp corners. So does a tangent length, since
            // roundings are resized by radius.
            if (!valueIsRadius || value <= 0.f)
                continue;
            std::vector<std::pair<int, float>> corners;
            for (const CornerWidget& w : chosen) {
                const double half = w.Angle() / 2.0;
                const double tanHalf = std::tan(half);
                // Written as a negated comparison so that NaN is skipped too. A skipped corner
                // stays sharp.
                if (!(tanHalf > 1e-6) || !std::isfinite(tanHalf))
                    continue;
                // Indices from before the collapse no longer hold, so the corner is found by its
                // exact coordinates; the first matching anchor is used.
                for (int i = 0; i < static_cast<int>(path.points.size()); ++i)
                    if (path.points[i].IsAnchor() && path.points[i].x == w.cornerX && path.points[i].y == w.cornerY) {
                        // Tangent length is radius / tan(angle / 2): radius 10 gives 10 at a right
                        // angle and about 17.3 at 60 degrees.
                        corners.emplace_back(i, static_cast<float>(value / tanHalf));
                        break;
                    }
            }
            // Highest index first, since a rounding moves later points up by three. Rounding
            // corner 2 before corner 5 would leave the latter at 8.
            std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            const int sub = path.subpathIndex >= 1 ? path.subpathIndex : 0;
            for (const auto& [index, tangent] : corners)
                if (RoundCorner(path, index, tangent))
                    ShiftPathPointKeysAfterRounding(keys, path.elementSerial, sub, index);
        }
        return changed;
    }

    // A sharp corner has nothing to collapse, so 0 changes nothing here, unlike for a rounding.
    if (value <= 0.f)
        return false;
    // This may rewrite the keys even when no corner gets rounded afterwards and the result is
    // false.
    NormalizeClosingPointKeys(keys, paths);
    std::map<EditablePath*, std::vector<int>> targets;
    for (PathPointKey key : keys) {
        // The lookup is not given `paths`, so the corners rounded are in whatever paths it finds;
        // both callers pass the selection's edited paths. Keys that lead to no anchor are passed
        // over.
        PathPoint* point = FindEditablePathPoint(key);
        if (!point || !point->IsAnchor() || !point->path)
            continue;
        EditablePath* path = point->path;
        int index = point->index;
        if (path->closingDuplicatesStart && index == path->lastAnchorIndex)
            index = path->firstAnchorIndex;
        targets[path].push_back(index);
    }
    // The hit corner stands in only when there are no keys at all. If just control points are
    // selected, nothing is rounded.
    if (keys.empty() && hit.anchorIndex >= 0 && hit.path) {
        int index = hit.anchorIndex;
        if (hit.path->closingDuplicatesStart && index == hit.path->lastAnchorIndex)
            index = hit.path->firstAnchorIndex;
        targets[hit.path].push_back(index);
    }
    bool changed = false;
    for (auto& [path, indices] : targets) {
        // Descending order keeps the remaining indices valid while points are inserted, and
        // removing repeats stops a corner from being rounded twice.
        std::sort(indices.begin(), indices.end(), std::greater<int>());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        const int sub = path->subpathIndex >= 1 ? path->subpathIndex : 0;
        for (int index : indices) {
            float tangent = value;
            // The radius is converted for each corner by its own angle: radius 10 at 120 degrees
            // gives a tangent of about 5.77. A corner that cannot be measured is skipped and the
            // others go on.
            if (valueIsRadius) {
                CornerWidget measured;
                if (!MeasureCorner(*path, index, FLT_MAX, measured, false))
                    continue;
                const double w = std::tan(measured.Angle() / 2.0);
                if (!std::isfinite(w) || w <= 1e-6)
                    continue;
                const double t = value / w;
                // A double beyond the float range must not reach the cast below, where the
                // conversion would be undefined.
                if (!std::isfinite(t) || t > FLT_MAX)
                    continue;
                tangent = static_cast<float>(t);
            }
            if (RoundCorner(*path, index, tangent)) {
                ShiftPathPointKeysAfterRounding(keys, path->elementSerial, sub, index);
                changed = true;
            }
        }
    }
    return changed;
}

bool ParseCurveSize(const wxString& text, float& value)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    double parsed = 0.0;
    // ToCDouble expects a point as decimal separator whatever the locale. The upper bound keeps
    // the cast to float in range, and on failure `value` is left untouched.
    if (trimmed.empty() || !trimmed.ToCDouble(&parsed) || !std::isfinite(parsed) || parsed < 0.0 ||
        parsed > 3.4028234663852886e38)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

void DirectSelectionTool::StartCornerDrag(const CornerWidget& hit)
{
    EditorSelection& selection = GetEditorSelection();
    corner = hit;
    // The position in the list is kept beside the pointer, because restoring the backup can move
    // the paths in memory. It stays -1 when the hit path is not in the list.
    cornerPathIndex = -1;
    for (std::size_t i = 0; i < selection.EditedPaths().size(); ++i)
        if (&selection.EditedPaths()[i] == hit.path)
            cornerPathIndex = static_cast<int>(i);
    pathsBackup = selection.EditedPaths();
    keysBackup = selection.selectedPointKeys;
    roundingCorner = true;
    // dragging stays false until the first CornerDragStep, so a press and release without movement
    // submits nothing.
    dragging = movingElements = draggingPoint = false;
    canvas->SetHelpMessage(_("Drag to round corner"));
}

void DirectSelectionTool::CornerDragStep(swgfx::Point pointer)
{
    dragging = true;
    if (!CanvasHasSelection())
        return;
    EditorSelection& selection = GetEditorSelection();
    // Every step starts again from the press.
    if (!pathsBackup.empty()) {
        // Starting from the press keeps roundings from piling up and lets the size shrink again as
        // the pointer returns.
        selection.EditedPaths() = pathsBackup;
        selection.selectedPointKeys = keysBackup;
        if (cornerPathIndex >= 0 && cornerPathIndex < static_cast<int>(selection.EditedPaths().size()))
            corner.path = &selection.EditedPaths()[cornerPathIndex];
    }
    float tangent = 0.f, radius = 0.f;
    if (!corner.RadiusForPointer(pointer.x, pointer.y, tangent, radius))
        return;
    // Back where the press was, nothing is asked for: the press itself is
    // rounded to tenths, so measuring it would round a corner by a hair.
    const bool atPress = pointer.x == pressPoint.x && pointer.y == pressPoint.y;
    if (atPress)
        radius = tangent = 0.f;
    canvas->SetCursorMessage(wxString::Format("%.2f px", radius), {pointer.x, pointer.y});
    bool changed = false;
    // A rounding is resized by radius, a sharp corner by tangent length. Selected sharp corners
    // thus share one tangent length, and their radii differ with their angles.
    if (!atPress)
        changed =
            corner.rounded
                ? RoundSelectedCorners(selection.EditedPaths(), selection.selectedPointKeys, corner, radius, true)
                : RoundSelectedCorners(selection.EditedPaths(), selection.selectedPointKeys, corner, tangent, false);
    // Kept for CornerRelease, which submits only if this is set.
    roundingChanged = changed;
    if (changed) {
        PreviewPathEdit();
        previewApplied = true;
        canvas->DocumentChanged();
        return;
    }
    // An earlier step was previewed but this one asks for nothing, so the elements get their
    // snapshot geometry back and the layout is updated.
    if (previewApplied) {
        const std::size_t count = std::min(targets.size(), snapshots.size());
        for (std::size_t i = 0; i < count; ++i)
            if (targets[i])
                snapshots[i].RestoreGeometry(targets[i]);
        if (qvSvgDocument* document = canvas->GetDocument(); document && document->GetElementModel())
            document->GetElementModel()->updateLayout();
        previewApplied = false;
        canvas->DocumentChanged();
    }
    // RoundSelectedCorners may have normalized the keys without rounding anything.
    selection.selectedPointKeys = keysBackup;
}

void DirectSelectionTool::CornerRelease()
{
    if (dragging && roundingChanged) {
        SubmitPathEdit();
        canvas->Refresh(false);
    }
    previewApplied = false;
    roundingCorner = false;
    dragging = false;
    pathsBackup.clear();
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
}

// Returns true once a corner widget is hit, even if the prompt is cancelled or the entry is
// unusable; false means there was nothing here to act on.
bool DirectSelectionTool::ShowRoundCornerDialog(const wxMouseEvent& event)
{
    qvSvgDocument* document = canvas->GetDocument();
    if (!canvas->HasDocument() || !document || !document->GetElementModel())
        return false;
    // Deselecting and syncing come before the hit test, which works on the edited paths.
    DeselectUneditableElements();
    if (!CanvasHasSelection())
        return false;
    SyncEditedPaths();
    EditorSelection& selection = GetEditorSelection();
    const swgfx::Point position = PointerOf(event);
    CornerWidget hit;
    const float scale = static_cast<float>(CanvasScaleForDpi(canvas, 100)) / 100.f;
    if (!HitTestCornerWidget(selection.EditedPaths(), position, canvas->GetZoom(), Tolerance(), hit, {}, scale))
        return false;
    // A rounding drag of the first click that is still previewed goes first.
    RestorePressState();
    dialogOpen = true;
    roundingCorner = dragging = false;
    pathsBackup.clear();
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    canvas->SetHelpMessage(wxString());

    // For a rounding, the offered radius is distance * sin(angle / 2): a distance of 14.14 at a
    // right angle gives 10.00. A sharp corner is offered 0.00.
    float initial = 0.f;
    if (hit.rounded) {
        const double s = std::sin(hit.Angle() / 2.0);
        if (s > 1e-6)
            initial = static_cast<float>(hit.distance * s);
    }
    const wxString initialText = wxString::Format("%.2f", initial);
    wxString entered;
    bool ok = false;
    if (DirectSizePromptHook())
        ok = DirectSizePromptHook()(initialText, entered);
    else {
        wxTextEntryDialog dialog(wxGetTopLevelParent(canvas), _("Curve size in pixels:"), _("Round Corner"),
                                 initialText, wxOK | wxCANCEL | wxCENTRE);
        ok = dialog.ShowModal() == wxID_OK;
        entered = dialog.GetValue();
    }
    // Events can run while the dialog is open, so the paths are synced and the corner is
    // hit-tested again at the old position instead of relying on the earlier hit.path.
    if (ok) {
        DeselectUneditableElements();
        SyncEditedPaths();
        float value = 0.f;
        if (HitTestCornerWidget(selection.EditedPaths(), position, canvas->GetZoom(), Tolerance(), hit, {}, scale) &&
            ParseCurveSize(entered, value)) {
            // Captured before the rounding alters the edited paths.
            CaptureSnapshots();
            if (RoundSelectedCorners(selection.EditedPaths(), selection.selectedPointKeys, hit, value, true)) {
                SubmitPathEdit();
                canvas->Refresh(false);
            }
        }
        // The gesture flags are cleared again, so no drag continues from before or during the
        // prompt.
        dragging = movingElements = draggingPoint = roundingCorner = false;
        canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    }
    return true;
}

}  // namespace sw
