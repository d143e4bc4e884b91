/*
 * Lets the user edit path points, handles, segments and whole elements with the mouse, and paints
 * the points over the canvas. A press tries corner widgets, then points, then element outlines;
 * what it hits sets flags that decide what motion and release do. The edited paths live in the
 * shared EditorSelection, so SyncEditedPaths has to bring them level with the selected elements
 * before they are hit or drawn. During a drag each motion runs a command from snapshots taken at
 * the press, and the release submits one command for the whole gesture. Cancel puts the snapshots
 * back.
 */
#include "editor/tools/DirectSelectionTool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <wx/brush.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/pen.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/MoveCommands.h"
#include "commands/PathPointCommands.h"
#include "common/settings/Settings.h"
#include "ui/InterfaceArtwork.h"
#include "editor/actions/EditorActions.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/OverlayRaster.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/tools/CornerRoundingSteps.h"
#include "editor/tools/ToolCursors.h"
#include "editor/tools/ToolSnapshots.h"
#include "geometry/HitTest.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;

// The last document position the hover converted, shared by every instance
// so that a key press can recompute the cursor without a motion.
swgfx::Point g_directLastHover;

// Rounds to one decimal, halves away from zero: 12.34 becomes 123.4, then 123, then 12.3.
float DirectRoundTenth(float v) { return std::round(v * 10.f) / 10.f; }

wxString DirectFixed(float value) { return wxString::FromUTF8(swsvg::FormatFixedNumber(value, 2)); }

wxColour DirectHelperColour()
{
    const SettingColour& c = CurrentSettings().drawingHelperDirectSelectColor;
    return wxColour(c.red, c.green, c.blue);
}

bool DirectPathEditable(const EditablePath& path) { return IsEditable(path); }

// Whether a click may pick the element: shown, not locked, and of a kind
// whose outline is tested.
bool DirectMayPick(const wxlunasvg::SVGElement* element)
{
    if (!element || !wxlunasvg::isBasicShapeKind(element->id()) || element->isDisplayNone() || element->isVisibilityHidden())
        return false;
    // The layers list is consulted only when the host has one, while the lock is asked of the host
    // in either case.
    const EditorHost& host = CurrentEditorHost();
    if (host.HasLayersList() && !IsElementEditable(wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element))))
        return false;
    return !host.IsElementLocked(element);
}

// The low 32 bits of a key hold the element's serial, so keys for different points and subpaths of
// one element give the same number here. PickElement and MarqueeRelease use this to find which
// element a key belongs to.
int KeySerial(PathPointKey key) { return static_cast<int>(static_cast<std::uint32_t>(key & 0xffffffff)); }

bool KeySelected(const std::vector<PathPointKey>& keys, PathPointKey key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The twin of a closed subpath's first or closing anchor, or null.
PathPoint* DirectTwin(PathPoint* point) { return point && point->path ? point->path->SeamTwin(point) : nullptr; }

// Stores the present position of a point and its handles as their origin, because a drag passes
// the whole offset since the press on each motion rather than the last step. Calling it again in
// mid-drag would count the distance already moved twice.
void BeginPointDrag(PathPoint* point)
{
    if (!point)
        return;
    for (PathPoint* p : {point, point->inHandle, point->outHandle}) {
        if (!p)
            continue;
        p->originX = p->x;
        p->originY = p->y;
    }
    // A handle can also move its anchor's other handle, so the origins of both the anchor and the
    // opposite handle are stored with it.
    if (point->IsControl()) {
        for (PathPoint* p : {point->anchor, point->oppositeHandle}) {
            if (!p)
                continue;
            p->originX = p->x;
            p->originY = p->y;
        }
    }
}

}  // namespace

// Gives the cursor for a hover state, with its hot spot. A value outside the table falls back to
// entry 0, the arrow.
const wxCursor& DirectSelectionCursor(DirectCursor which)
{
    struct Picture {
        const wxString* svg;
        int hotSpotX, hotSpotY;
    };
    // The enum value is used directly as the index, so these rows must stay in the order of
    // DirectCursor.
    static const Picture pictures[kDirectCursorCount] = {
        {&SvgCursorDirectArrow, 4, 2},       {&SvgCursorDirectPoint, 2, 2},      {&SvgCursorDirectAddPoint, 2, 1},
        {&SvgCursorDirectRemove, 2, 2},      {&SvgCursorDirectMakeSmooth, 2, 2}, {&SvgCursorDirectMakeCorner, 2, 2},
        {&SvgCursorDirectRoundCorner, 2, 2},
    };
    static wxCursor* cursors[kDirectCursorCount] = {};
    int index = static_cast<int>(which);
    if (index < 0 || index >= kDirectCursorCount)
        index = 0;
    const Picture& picture = pictures[index];
    return ToolCursorFromArtwork(cursors[index], *picture.svg, 22, picture.hotSpotX, picture.hotSpotY);
}

// Holds one prompt for the whole process, built on the first call. It is returned by reference so
// that SetSizePromptForTesting can replace it in place.
DirectSelectionTool::SizePrompt& DirectSizePromptHook()
{
    static DirectSelectionTool::SizePrompt prompt;
    return prompt;
}

// Builds the key under which a point is selected. A point linked to a path takes serial and
// subpath from that path; an unlinked one uses its own copies. Subpath numbers below 1 all become
// 0, so a path marked -1 and a first subpath marked 0 give equal keys. The key contains the
// point's index, so inserting or removing points can make older keys name other points.
PathPointKey KeyOfPoint(const PathPoint& point)
{
    const int serial = point.path ? point.path->elementSerial : point.elementSerial;
    const int subpath = point.path ? point.path->subpathIndex : point.subpathIndex;
    return MakePathPointKey(serial, point.index, subpath >= 1 ? subpath : 0);
}

void DirectSelectionTool::SetSizePromptForTesting(SizePrompt prompt) { DirectSizePromptHook() = std::move(prompt); }

DirectSelectionTool::DirectSelectionTool(SvgCanvas* owner) : Tool(owner) {}

DirectSelectionTool::~DirectSelectionTool() = default;

// Turns a reach of 8 screen units into document units, so that hitting feels the same at each
// zoom: 4 at zoom 2, 16 at zoom 0.5. The lower bound on the zoom prevents a division by zero.
float DirectSelectionTool::Tolerance() const { return 8.f / std::max(canvas->GetZoom(), 0.0001f); }

// Rounds a document coordinate or offset to whole units with grid snapping on, otherwise to
// tenths: 12.34 becomes 12 or 12.3. Preview and release both go through it, so the recorded move
// equals the one shown.
float DirectSelectionTool::R(float value) const
{
    return canvas->IsSnapToGrid() ? std::round(value) : DirectRoundTenth(value);
}

swgfx::Point DirectSelectionTool::PointerOf(const wxMouseEvent& event) const
{
    const swgfx::Point p = ExactDocumentPoint(event);
    return {DirectRoundTenth(p.x), DirectRoundTenth(p.y)};
}

// Picks the path elements out of the canvas selection, keeping their order. Loading, revision
// tracking and path snapshots all start from this list, which keeps them about the same elements.
std::vector<wxlunasvg::SVGElement*> DirectSelectionTool::PathTargets() const
{
    std::vector<wxlunasvg::SVGElement*> out;
    for (wxlunasvg::SVGElement* element : CanvasSelectedElements())
        if (element && element->id() == ElementID::Path)
            out.push_back(element);
    return out;
}

// Maps an element's serial to the attribute revision its edited paths were last read from or
// written to. It is static because the edited paths are shared through EditorSelection, not held
// by one tool.
std::map<int, std::uint64_t> DirectSelectionTool::loadedData;
std::uint64_t DirectSelectionTool::pathsPublishedSeen = 0;
// The counters from here on grow as work is done: elements loaded, selected paths checked, points
// visited while painting and hovers that ran the hit tests. No branch in this code depends on
// them.
std::uint64_t DirectSelectionTool::pathReads = 0;
std::uint64_t DirectSelectionTool::pathChecks = 0;
std::uint64_t DirectSelectionTool::pointVisits = 0;
std::uint64_t DirectSelectionTool::hoverLooks = 0;
DirectSelectionTool::SyncStamp DirectSelectionTool::syncedAt;

// Collects the counts that move when the trees, the selected elements or the edited paths change.
// Two equal stamps mean that nothing was written between them, which lets SyncEditedPaths return
// early.
DirectSelectionTool::SyncStamp DirectSelectionTool::StampNow()
{
    const EditorSelection& selection = GetEditorSelection();
    return {swsvg::EditedModelChangeCount(), selection.ElementsRevision(), selection.PathsRevision(),
            selection.pathsPublished, true};
}

// Drops both records of what was read: without the map no selected path counts as unchanged, and
// without the stamp SyncEditedPaths has no earlier look to rely on. It is called after elements
// were changed behind the edited paths, as by a move or a restore.
void DirectSelectionTool::ForgetLoadedData()
{
    loadedData.clear();
    syncedAt = {};
}

std::vector<EditablePath>& DirectSelectionTool::LookedAtPaths()
{
    // The hit tests hand back points that may be written; a look only
    // reads them, and must not move the paths' change count (the points'
    // picture would be made again after every motion of the pointer).
    return const_cast<std::vector<EditablePath>&>(GetEditorSelection().ReadEditedPaths());
}


void DirectSelectionTool::SyncEditedPaths()
{
    // Nothing written since the last look, neither a tree of the window
    // nor the selection nor its paths: they still match, and the look
    // costs nothing however many paths are selected.
    if (StampNow() == syncedAt)
        return;
    SyncWithElements();
    // The stamp is taken after the sync because the sync itself writes the edited paths and moves
    // their count. One taken before would differ at the next call and force another pass.
    syncedAt = StampNow();
}

// First decides whether the edited paths still match the selected elements, and returns if they
// do. Otherwise it rebuilds the list in selection order, moving over the paths of unchanged
// elements and loading the rest. Pointers into the edited paths, such as draggedPoint, do not
// survive a rebuild.
void DirectSelectionTool::SyncWithElements()
{
    EditorSelection& selection = GetEditorSelection();
    const std::vector<wxlunasvg::SVGElement*> paths = PathTargets();
    pathChecks += paths.size();
    // Filled by the layers list since the last look: every path was read
    // from the data its element holds now, and none was moved since.
    const bool published = selection.pathsPublished != pathsPublishedSeen;
    // One flag for each selected path, set when its serial is known and its revision is the
    // recorded one. The flags are used again in the rebuild to choose between keeping and loading.
    std::vector<char> unchanged(paths.size(), 0);
    bool same = true;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto found = loadedData.find(paths[i]->serial());
        unchanged[i] = found != loadedData.end() && found->second == paths[i]->attributeRevision();
        same = same && unchanged[i];
    }
    // Comparing the sizes catches a path that was deselected: with three recorded and two still
    // selected, both remaining ones may be unchanged, yet the list holds one path too many. A
    // newly published list skips the revision test but still has to pass the element check below.
    same = (published || (same && paths.size() == loadedData.size()));
    if (same) {
        // Each edited path must belong to the element now in the tree under
        // its serial (another document, or an element put back by an undo,
        // may carry the same serial and text).
        std::unordered_set<const wxlunasvg::SVGElement*> current(paths.begin(), paths.end());
        std::unordered_set<int> present;
        for (const EditablePath& path : selection.ReadEditedPaths()) {
            if (!current.count(path.element)) {
                same = false;
                break;
            }
            present.insert(path.elementSerial);
        }
        // The loop proved that each edited path has a selected element; this proves the reverse.
        // With two elements selected but edited paths for only one of them, present holds 1
        // against 2 and the list is rebuilt.
        same = same && present.size() == paths.size();
    }
    if (same) {
        // The list was filled elsewhere and found good, so its revisions are recorded now;
        // otherwise the next sync would compare against old ones.
        if (published)
            RememberLoadedData();
        return;
    }
    // The paths of elements whose data is what they were read from (or last
    // moved to) are kept; only the others are read again.
    std::unordered_map<const wxlunasvg::SVGElement*, std::vector<EditablePath*>> kept;
    // Groups the parts by element, since a compound path has several. The pointers are taken
    // before the vector is moved: move construction hands over its storage, so they then point
    // into previous, which must live until the rebuild ends.
    for (EditablePath& path : selection.EditedPaths())
        if (path.element)
            kept[path.element].push_back(&path);
    std::vector<EditablePath> previous = std::move(selection.EditedPaths());
    selection.EditedPaths().clear();
    selection.EditedPaths().reserve(previous.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        wxlunasvg::SVGElement* element = paths[i];
        const auto known = kept.find(element);
        // Both conditions are needed. The revision is looked up by serial, while kept is keyed by
        // the element's address, so a new element object with an old serial and revision is loaded
        // afresh.
        if (unchanged[i] && known != kept.end()) {
            for (EditablePath* part : known->second)
                selection.EditedPaths().push_back(std::move(*part));
            kept.erase(known);
            continue;
        }
        EditablePath loaded;
        ++pathReads;
        // An element that fails to load simply gets no edited path. The count of present elements
        // then falls short of the selection, so a later sync that gets past the stamp tries it
        // again.
        if (!loaded.LoadFromElement(wxlunasvg::Element(element)))
            continue;
        const int serial = static_cast<int>(element->serial());
        // Each part names its element: whether it may be edited is asked of
        // the element itself, not of a layers list that may not show it.
        loaded.element = element;
        // A path without subpaths stays one edited path with index 0. A compound one is split,
        // each part carrying the shared serial and its own index: three subpaths give three
        // entries numbered 0, 1 and 2. MarqueeRelease numbers its candidates the same way, so keys
        // made there fit the paths loaded here.
        if (loaded.subpaths.empty()) {
            loaded.elementSerial = serial;
            loaded.Relink(0, false);
            selection.EditedPaths().push_back(std::move(loaded));
        } else {
            for (std::size_t j = 0; j < loaded.subpaths.size(); ++j) {
                EditablePath sub = loaded.subpaths[j];
                sub.element = element;
                sub.elementSerial = serial;
                sub.isSubpath = true;
                sub.Relink(static_cast<int>(j), false);
                selection.EditedPaths().push_back(std::move(sub));
            }
        }
    }
    RememberLoadedData();
}

// Declares the edited paths to be level with the elements as they are now. After the tool's own
// writes this stops the next sync from taking the raised revisions for a foreign change and
// reloading the paths.
void DirectSelectionTool::RememberLoadedData()
{
    pathsPublishedSeen = GetEditorSelection().pathsPublished;
    // The map is rebuilt rather than added to, so that deselected paths drop out and its size can
    // be compared with the selection.
    loadedData.clear();
    for (wxlunasvg::SVGElement* element : PathTargets())
        loadedData[element->serial()] = element->attributeRevision();
}

// Fills two parallel lists: snapshots[i] holds the attributes of targets[i]. It must run before
// the first change of a gesture, as previews, the submitted command and a restore all use this
// state.
void DirectSelectionTool::CaptureSnapshots()
{
    targets = PathTargets();
    snapshots.clear();
    snapshots.reserve(targets.size());
    for (wxlunasvg::SVGElement* element : targets) {
        ElementAttributeSnapshot snapshot;
        snapshot.Capture(element);
        snapshots.push_back(std::move(snapshot));
    }
}

// Shows the edited paths in the document without recording anything. The command is executed
// directly and then dropped; the snapshots passed in are still those of the press, so any number
// of previews leaves the starting state intact.
void DirectSelectionTool::PreviewPathEdit()
{
    ModifyPathCommand preview(targets, snapshots, GetEditorSelection().EditedPaths());
    preview.execute();
    // The edited paths are what the document now holds: no reload, which
    // would leave the grabbed point behind.
    RememberLoadedData();
    if (qvSvgDocument* document = canvas->GetDocument(); document && document->GetElementModel())
        document->GetElementModel()->updateLayout();
}

// Records the present edited paths as one step, with the press snapshots as the state before it.
// CaptureSnapshots must have run before the edit; without targets nothing is submitted.
void DirectSelectionTool::SubmitPathEdit()
{
    if (targets.empty())
        return;
    EditorSelection& selection = GetEditorSelection();
    // The history's undo may clear the editor selection; the keys are ours.
    const std::vector<PathPointKey> keys = selection.selectedPointKeys;
    SubmitFromPress(*canvas, targets, snapshots,
                    std::make_unique<ModifyPathCommand>(targets, snapshots, selection.EditedPaths()));
    selection.selectedPointKeys = keys;
    if (qvSvgDocument* document = canvas->GetDocument(); document && document->GetElementModel()) {
        document->GetElementModel()->updateLayout();
        EditorHost& host = CurrentEditorHost();
        if (canvas->HasDocument())
            host.PopulateLayers(document->GetElementModel());
    }
    // The submitted state becomes the new starting point: its revisions count as read, and fresh
    // snapshots replace the old ones so that they no longer describe the document before this
    // edit.
    RememberLoadedData();
    CaptureSnapshots();
    canvas->DocumentChanged();
}

// Takes back a preview by writing the press snapshots to the elements. It needs targets, snapshots
// and keysBackup as the press left them, so Cancel clears its backups only afterwards.
void DirectSelectionTool::RestorePressState()
{
    // The flags are read and cleared first, so a second call does nothing. A gesture that
    // previewed nothing leaves the document and the paths alone.
    const bool changed = pointPreviewApplied || previewApplied;
    pointPreviewApplied = previewApplied = false;
    if (!changed)
        return;
    RestorePressSnapshots(*canvas, targets, snapshots);
    // The edited paths moved with the preview: read them again from the
    // restored document, and the point selection of the press with them.
    ForgetLoadedData();
    if (!keysBackup.empty())
        GetEditorSelection().selectedPointKeys = keysBackup;
    SyncEditedPaths();
    canvas->DocumentChanged();
}

// Starts a gesture. All state of the last one is reset before any hit test, since not every path
// through the release clears it. Corner widgets are tried before points, and points before
// outlines, because they can lie on top of one another; UpdateHoverCursor uses the same order, so
// the cursor announces what a press will do.
void DirectSelectionTool::OnMouseDown(wxMouseEvent& event)
{
    qvSvgDocument* document = canvas->GetDocument();
    if (!canvas->HasDocument() || !document || !document->GetElementModel())
        return;
    DeselectUneditableElements();
    dragging = movingElements = draggingPoint = roundingCorner = marqueeActive = false;
    selectionTouched = pressEdited = roundingChanged = previewApplied = dialogOpen = false;
    pointPreviewApplied = false;
    draggedPath = nullptr;
    draggedPoint = nullptr;
    cornerPathIndex = -1;
    pathsBackup.clear();
    keysBackup.clear();
    pressPoint = PointerOf(event);
    offset = {};
    // The paths are synced before the hit tests so that the points found are those the document
    // holds now.
    SyncEditedPaths();
    EditorSelection& selection = GetEditorSelection();
    keysBackup = selection.selectedPointKeys;

    if (CanvasHasSelection()) {
        // Taken before any branch below can change a path, as each of them may end in a submitted
        // command or a preview.
        CaptureSnapshots();
        CornerWidget hit;
        if (HitTestCornerWidget(selection.EditedPaths(), pressPoint, canvas->GetZoom(), Tolerance(), hit,
                                DirectPathEditable, static_cast<float>(CanvasScaleForDpi(canvas, 100)) / 100.f)) {
            StartCornerDrag(hit);
            return;
        }
        PathPoint* point = HitTestPathPoint(selection.EditedPaths(), pressPoint, Tolerance(), DirectPathEditable);
        if (point && point->path) {
            EditablePath* path = point->path;
            if (event.AltDown()) {
                const PathPoint* last = path->points.empty() ? nullptr : &path->points.back();
                if (path->closed && last && last->x == point->x && last->y == point->y && last->inHandle)
                    path->NormalizeEnds();
                else
                    path->RemovePoint(point);
                path->Relink(-1, true);
                // Point indexes shift when a point goes: after point 3 is removed, the old point 4
                // is number 3. Old keys would then select the wrong points.
                selection.selectedPointKeys.clear();
                // Marks the press as complete. Motion then starts no drag, and the release does
                // not treat it as a click on a segment.
                pressEdited = true;
                SubmitPathEdit();
                dragging = false;
                canvas->Refresh(false);
                return;
            }
            // Only anchors can be switched between corner and smooth; a handle pressed with S held
            // goes on to an ordinary drag.
            if (canvas->IsSKeyHeld() && point->IsAnchor()) {
                if (point->IsCorner())
                    path->MakeAnchorSmooth(point);
                else
                    path->MakeAnchorCorner(point);
                path->Relink(-1, true);
                pressEdited = true;
                SubmitPathEdit();
                dragging = false;
                canvas->Refresh(false);
                return;
            }
            draggedPath = path;
            const PathPointKey key = KeyOfPoint(*point);
            std::vector<PathPointKey>& keys = selection.selectedPointKeys;
            // Shift toggles the point in the selection. In both cases it still becomes the held
            // point below.
            if (event.ShiftDown()) {
                if (KeySelected(keys, key))
                    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
                else
                    keys.push_back(key);
            } else if (!KeySelected(keys, key)) {
                // A press on an unselected point replaces the selection. One on a point already
                // selected leaves it alone, so a group can be dragged by any of its members.
                keys = {key};
            }
            draggedPoint = point;
            BeginPointDrag(point);
            // The first and closing anchors of a closed subpath must move together or the seam
            // would open, so the twin's origin is stored as well.
            if (point->IsAnchor())
                BeginPointDrag(DirectTwin(point));
            movingElements = false;
            draggingPoint = true;
            selectionTouched = true;
            canvas->Refresh(false);
            canvas->SetHelpMessage(point->IsAnchor() ? _("Press SHIFT to lock moves - S+click to toggle corner/smooth")
                                                     : _("Press SHIFT to lock moves - ALT to move control points "
                                                         "symmetrically - CTRL to unlink control points"));
            return;
        }
    }
    PickElement(event);
}

// Handles a press that hit no widget and no point. An outline hit selects, deselects or grabs an
// element; otherwise a marquee starts.
void DirectSelectionTool::PickElement(const wxMouseEvent& event)
{
    qvSvgDocument* document = canvas->GetDocument();
    const std::vector<wxlunasvg::SVGElement*>& elements = document->GetElements();
    EditorSelection& selection = GetEditorSelection();
    CanvasHost& host = canvas->Host();
    if (!elements.empty()) {
        host.RefreshSelectionInfo();
        canvas->Refresh(false);
        // SVG paints later elements over earlier ones, so walking backwards finds the topmost
        // outline first. The loop ends at the first hit.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            wxlunasvg::SVGElement* element = *it;
            if (!DirectMayPick(element) || !PointOnElementOutline(pressPoint, element, Tolerance()))
                continue;
            std::vector<wxlunasvg::SVGElement*> current = CanvasSelectedElements();
            const bool selected = std::find(current.begin(), current.end(), element) != current.end();
            if (!selected) {
                movingElements = selectionTouched = true;
                if (!event.ShiftDown()) {
                    current.clear();
                    selection.selectedPointKeys.clear();
                }
                current.push_back(element);
                ReplaceCanvasSelection(current);
                host.RefreshSelectionInfo();
                SyncEditedPaths();
                CaptureSnapshots();
            } else if (event.ShiftDown()) {
                // Shift on a selected element removes it. movingElements stays false, so the code
                // below starts a marquee, and with Shift held it leaves the rest of the selection
                // alone.
                current.erase(std::remove(current.begin(), current.end(), element), current.end());
                ReplaceCanvasSelection(current);
                auto& keys = selection.selectedPointKeys;
                // The point keys of the removed element go with it, matched by serial; keys of
                // other elements stay.
                keys.erase(std::remove_if(keys.begin(), keys.end(),
                                          [&](PathPointKey k) { return KeySerial(k) == int(element->serial()); }),
                           keys.end());
                host.RefreshSelectionInfo();
                SyncEditedPaths();
                CaptureSnapshots();
                selectionTouched = true;
            } else {
                // selectionTouched stays false here, unlike in the other two cases. That is how
                // the release knows that a press without a drag on an already selected outline is
                // a SegmentClick.
                CaptureSnapshots();
                movingElements = true;
                host.RefreshSelectionInfo();
            }
            float x = 0, y = 0, w = 0, h = 0;
            canvas->SelectionBox(x, y, w, h);
            // Stored as left, top, right and bottom, so a move can shift the box by adding the
            // offset to each side.
            startBox = {x, y, x + w, y + h};
            break;
        }
    }
    if (movingElements) {
        // A move takes every selected element, not only the paths.
        targets = CanvasSelectedElements();
        snapshots.clear();
        for (wxlunasvg::SVGElement* element : targets) {
            ElementAttributeSnapshot snapshot;
            snapshot.Capture(element);
            snapshots.push_back(std::move(snapshot));
        }
    } else {
        // A press on empty canvas clears the selection at once, before it is known whether a
        // marquee will be drawn. With Shift the selection stays, for the marquee to add to or take
        // from.
        if (!event.ShiftDown()) {
            ReplaceCanvasSelection({});
            selection.selectedPointKeys.clear();
            host.RefreshSelectionInfo();
            SyncEditedPaths();
        }
        marqueeActive = true;
        marqueeRect = {};
        canvas->SetHelpMessage(_("Press SHIFT to add/remove from selection"));
    }
    canvas->Refresh(false);
}

// Chooses the cursor for what lies under the pointer. A window position of (0, 0) stands for no
// new position: key handlers pass it, and the last converted point is used again.
void DirectSelectionTool::UpdateHoverCursor(const wxPoint& windowPosition, bool altDown, bool sDown)
{
    if (windowPosition != wxPoint(0, 0)) {
        const floatPoint p = canvas->ClientToDocument(windowPosition);
        g_directLastHover = {DirectRoundTenth(p.x), DirectRoundTenth(p.y)};
    }
    // A key (an arrow, a zoom key) asks again with the pointer where it
    // was: while nothing the answer follows from was written, it stands,
    // without a pass over every point of the selection.
    const EditorSelection& selection = GetEditorSelection();
    // Every input the choice below depends on has to be in this record. One left out would let an
    // outdated cursor stand after that input changed.
    const HoverLook look{g_directLastHover.x,
                         g_directLastHover.y,
                         canvas->GetZoom(),
                         altDown,
                         sDown,
                         CurrentSettings().showCornerHandles,
                         reinterpret_cast<std::uintptr_t>(canvas->GetDocument()),
                         swsvg::EditedModelChangeCount(),
                         selection.ElementsRevision(),
                         selection.PathsRevision(),
                         true};
    if (look == hoverLooked) {
        // The cursor is set again even when the answer stands, with the system arrow in place of a
        // picture that could not be made.
        const wxCursor& shown = DirectSelectionCursor(hoverCursor);
        canvas->SetCursor(shown.IsOk() ? shown : wxCursor(wxCURSOR_ARROW));
        return;
    }
    DirectCursor cursor = DirectCursor::Arrow;
    if (CanvasHasSelection()) {
        ++hoverLooks;
        const swgfx::Point p = g_directLastHover;
        CornerWidget hit;
        std::vector<EditablePath>& paths = LookedAtPaths();
        if (HitTestCornerWidget(paths, p, canvas->GetZoom(), Tolerance(), hit, DirectPathEditable)) {
            cursor = DirectCursor::RoundCorner;
        } else if (const PathPoint* point = HitTestPathPoint(paths, p, Tolerance(), DirectPathEditable)) {
            // Alt wins over S, as it does in OnMouseDown. S matters only over an anchor, and the
            // cursor shows what the click would turn it into.
            if (altDown)
                cursor = DirectCursor::Remove;
            else if (sDown && point->IsAnchor())
                cursor = point->IsCorner() ? DirectCursor::MakeSmooth : DirectCursor::MakeCorner;
            else
                cursor = DirectCursor::Point;
        } else if (FindEditablePathAt(paths, p, Tolerance(), DirectPathEditable)) {
            cursor = altDown ? DirectCursor::Remove : DirectCursor::AddPoint;
        }
    }
    const wxCursor& shown = DirectSelectionCursor(cursor);
    canvas->SetCursor(shown.IsOk() ? shown : wxCursor(wxCURSOR_ARROW));
    // Making the cursor may read its picture into a tree of this thread:
    // the counts are taken after it.
    hoverLooked = look;
    hoverLooked.model = swsvg::EditedModelChangeCount();
    hoverCursor = cursor;
}

// Carries on whatever the press began: a corner drag, a marquee, or a drag of points or elements.
// While nothing is being dragged it also updates the cursor and the help text.
void DirectSelectionTool::OnMouseMove(wxMouseEvent& event)
{
    if ((dialogOpen && event.LeftIsDown()) || DeselectUneditableElements())
        return;
    swgfx::Point pointer = PointerOf(event);
    offset = {pointer.x - pressPoint.x, pointer.y - pressPoint.y};
    if (!dragging)
        UpdateHoverCursor(event.GetPosition(), event.AltDown(), canvas->IsSKeyHeld());
    if (roundingCorner && event.Dragging() && event.LeftIsDown()) {
        CornerDragStep(pointer);
        canvas->Refresh(false);
        return;
    }
    if (pressEdited)
        return;
    if (marqueeActive) {
        if (event.Dragging() && event.LeftIsDown()) {
            // The corners are sorted, so dragging up or left still gives left <= right and top <=
            // bottom. Pressing at (50, 40) and moving to (20, 60) gives 20, 40, 50, 60.
            marqueeRect = {std::min(pressPoint.x, pointer.x), std::min(pressPoint.y, pointer.y),
                           std::max(pressPoint.x, pointer.x), std::max(pressPoint.y, pointer.y)};
            canvas->Refresh(false);
        }
        return;
    }
    EditorSelection& selection = GetEditorSelection();
    if (!dragging && !draggedPoint && CanvasHasSelection()) {
        CornerWidget hit;
        std::vector<EditablePath>& paths = LookedAtPaths();
        if (HitTestCornerWidget(paths, pointer, canvas->GetZoom(), Tolerance(), hit, DirectPathEditable))
            canvas->SetHelpMessage(_("Drag to round corner"));
        else if (HitTestPathPoint(paths, pointer, Tolerance(), DirectPathEditable))
            canvas->SetHelpMessage(_("Press SHIFT to add/remove from selection - ALT+Click to remove point - "
                                     "S+Click to smooth/angle point"));
        else if (FindEditablePathAt(paths, pointer, Tolerance(), DirectPathEditable))
            canvas->SetHelpMessage(
                _("Click to add point - ALT+Click to remove curve/segment - Click+Drag to move selection"));
        else
            canvas->SetHelpMessage(wxString());
    }
    if (!(draggingPoint || movingElements) || !event.Dragging() || !event.LeftIsDown())
        return;
    // Set by the first motion with the button down; a press that never gets here is handled as a
    // click by OnMouseUp.
    dragging = true;
    if (!CanvasHasSelection())
        return;
    if (event.ShiftDown()) {
        // The pointer is turned to the nearest multiple of 45 degrees around this point, keeping
        // its distance. For a handle the centre is its anchor, so the handle itself lies at a
        // locked angle. Example: 10 right and 3 down is about 16.7 degrees, which rounds to 0, so
        // the pointer ends about 10.44 to the right.
        swgfx::Point reference = pressPoint;
        if (draggingPoint && draggedPoint && draggedPoint->IsControl() && draggedPoint->anchor)
            reference = {draggedPoint->anchor->x, draggedPoint->anchor->y};
        const double dx = double(pointer.x) - reference.x, dy = double(pointer.y) - reference.y;
        // Without any distance there is no direction to lock, so the pointer stays where it is.
        if (dx != 0.0 || dy != 0.0) {
            const double distance = std::hypot(dx, dy);
            const double degrees = std::atan2(dy, dx) * 57.29577951308232;
            const double snapped = std::round(degrees / 45.0) * 45.0 * 0.017453292519943295;
            pointer = {static_cast<float>(reference.x + std::cos(snapped) * distance),
                       static_cast<float>(reference.y + std::sin(snapped) * distance)};
        }
    }
    if (draggingPoint) {
        pointer = {R(pointer.x), R(pointer.y)};
        // The offset is worked out again because Shift and rounding have changed the pointer. With
        // the grid on, a press at 10.3 and a pointer at 14.6 give 15 - 10.3 = 4.7.
        offset = {pointer.x - pressPoint.x, pointer.y - pressPoint.y};
        const bool snap = canvas->IsSnapToGrid();
        if (draggedPoint->IsControl()) {
            // The two flags are true and false without a modifier, both false with Ctrl alone, and
            // both true with Alt, whether or not Ctrl is held too.
            draggedPoint->MoveHandle(offset.x, offset.y, event.AltDown() || !event.ControlDown(), event.AltDown());
        } else if (selection.selectedPointKeys.size() <= 1) {
            // With at most one key the held point itself moves, even if a Shift press has just
            // removed its key.
            draggedPoint->MoveRounded(offset.x, offset.y, snap);
            if (PathPoint* twin = DirectTwin(draggedPoint))
                twin->MoveRounded(offset.x, offset.y, snap);
        } else {
            // Every selected point moves from where it was at the press.
            if (!pointPreviewApplied)
                for (PathPointKey key : selection.selectedPointKeys) {
                    // Origins are stored for the whole group at the first motion only, while
                    // pointPreviewApplied is still false. Later motions measure from the same
                    // origins, so the offsets do not add up.
                    BeginPointDrag(FindEditablePathPoint(key));
                    BeginPointDrag(DirectTwin(FindEditablePathPoint(key)));
                }
            for (PathPointKey key : selection.selectedPointKeys) {
                PathPoint* p = FindEditablePathPoint(key);
                if (!p)
                    continue;
                p->MoveRounded(offset.x, offset.y, snap);
                // A twin that is selected gets its own turn in this loop; one that is not is
                // carried along here to keep the seam closed.
                if (PathPoint* twin = DirectTwin(p);
                    twin && !KeySelected(selection.selectedPointKeys, KeyOfPoint(*twin)))
                    twin->MoveRounded(offset.x, offset.y, snap);
            }
        }
        if (draggedPoint->x != -10000.f && draggedPoint->y != -10000.f)
            canvas->SetCursorMessage(DirectFixed(draggedPoint->x) + wxS(", ") + DirectFixed(draggedPoint->y),
                                     {pointer.x, pointer.y});
        PreviewPathEdit();
        // From now on the document differs from its press state, which tells RestorePressState
        // that there is something to take back.
        pointPreviewApplied = true;
    } else {
        const float rdx = R(offset.x), rdy = R(offset.y);
        // A new command is built for each motion from the press snapshots and the full offset, so
        // rounding errors do not pile up over a long drag.
        MoveCommand preview(targets, snapshots, rdx, rdy);
        preview.execute();
        pointPreviewApplied = true;
        // The bounds come from the box at the press plus the rounded offset: sides at 10 and 40
        // moved by 5.5 become 15.5 and 45.5.
        canvas->Host().SetSelectionBounds(startBox[0] + rdx, startBox[1] + rdy, startBox[2] + rdx, startBox[3] + rdy);
        canvas->SetCursorMessage(wxS("(") + (rdx >= 0.f ? wxS("+") : wxString()) + DirectFixed(rdx) + wxS(", ") +
                                     DirectFixed(rdy) + wxS(")"),
                                 {pointer.x, pointer.y});
    }
    if (qvSvgDocument* document = canvas->GetDocument(); document && document->GetElementModel())
        document->GetElementModel()->updateLayout();
    canvas->DocumentChanged();
}

// Ends the gesture, with the corner and marquee cases leaving early. A real drag is submitted as
// one step; a press that neither moved, touched the selection nor edited anything becomes a
// SegmentClick.
void DirectSelectionTool::OnMouseUp(wxMouseEvent& event)
{
    if (dialogOpen) {
        dialogOpen = dragging = roundingCorner = false;
        canvas->SetCursorMessage(wxString(), {0.f, 0.f});
        return;
    }
    if (DeselectUneditableElements())
        return;
    canvas->SetHelpMessage(wxString());
    if (roundingCorner) {
        CornerRelease();
        return;
    }
    if (marqueeActive) {
        MarqueeRelease(event);
        return;
    }
    if ((movingElements || draggingPoint) && dragging) {
        if (CanvasHasSelection()) {
            if (draggingPoint) {
                SubmitPathEdit();
            } else {
                SubmitFromPress(*canvas, targets, snapshots,
                                std::make_unique<MoveCommand>(targets, snapshots, R(offset.x), R(offset.y)));
                // Moving elements changes their data but not the edited paths, which still hold
                // the old positions. They are forgotten and read again.
                ForgetLoadedData();
                SyncEditedPaths();
            }
        }
        // The preview is now recorded, so a later Cancel must not put the press snapshots back
        // over it.
        pointPreviewApplied = false;
        dragging = movingElements = draggingPoint = false;
        canvas->SetCursorMessage(wxString(), {0.f, 0.f});
        canvas->Host().UpdateStatusText();
        canvas->DocumentChanged();
        canvas->Host().RefreshSelectionInfo();
    } else if (!selectionTouched && !pressEdited) {
        SegmentClick(event);
    }
    pressEdited = false;
    draggingPoint = false;
    draggedPoint = nullptr;
    draggedPath = nullptr;
}

// Handles a plain click on the outline of a selected path: it adds an anchor where the press was,
// or with Alt cuts the segment out. A press on an existing point is left alone.
void DirectSelectionTool::SegmentClick(const wxMouseEvent& event)
{
    EditorSelection& selection = GetEditorSelection();
    std::vector<EditablePath>& paths = selection.EditedPaths();
    if (HitTestPathPoint(paths, pressPoint, Tolerance(), DirectPathEditable))
        return;
    const EditablePath* found = FindEditablePathAt(paths, pressPoint, Tolerance(), DirectPathEditable);
    if (!found)
        return;
    EditablePath* path = const_cast<EditablePath*>(found);
    // Only the segment's start index and the distance are taken from the result; the new points
    // are put in by the code below.
    const PathHit seg = path->InsertAnchorAt(pressPoint);
    const int c = seg.segmentStart;
    // Written as a negated comparison so that a distance that is not a number is refused too.
    if (!(seg.distance < Tolerance()) || c < 0)
        return;
    CaptureSnapshots();
    if (event.AltDown()) {
        EditablePath tail;
        tail.element = path->element;
        tail.elementSerial = path->elementSerial;
        if (!path->CutSegment(c, tail))
            return;
        // Cutting can leave a second piece, which joins the same element as another subpath. Its
        // index is the number of parts already there: with parts 0 and 1 it becomes 2.
        if (!tail.points.empty()) {
            int subpaths = 0;
            for (const EditablePath& p : paths)
                subpaths += p.elementSerial == path->elementSerial ? 1 : 0;
            tail.isSubpath = true;
            tail.Relink(subpaths, true);
            // Adding to the vector may move its storage, so path must not be used after this line.
            paths.push_back(std::move(tail));
        }
        selection.selectedPointKeys.clear();
        SubmitPathEdit();
        canvas->Refresh(false);
        return;
    }
    const int n = static_cast<int>(path->points.size());
    std::vector<PathPoint>& pts = path->points;
    int newIndex = -1;
    auto lerp = [](swgfx::Point a, swgfx::Point b, float t) {
        return swgfx::Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    // Two handles between two anchors make a cubic curve, which is split without changing its
    // shape.
    if (c + 3 < n && pts[c + 1].IsControl() && pts[c + 2].IsControl() && pts[c + 3].IsAnchor()) {
        const swgfx::Point p0{pts[c].x, pts[c].y}, c1{pts[c + 1].x, pts[c + 1].y}, c2{pts[c + 2].x, pts[c + 2].y},
            p3{pts[c + 3].x, pts[c + 3].y};
        const float t = FindNearestCubicParameter(p0, c1, c2, p3, pressPoint);
        // De Casteljau's construction: repeated interpolation at t gives the handles of both
        // halves and the point m between them. For (0,0), (0,4), (8,4), (8,0) at t = 0.5, a is
        // (0,2), b (4,4), cc (8,2), d (2,3), e (6,3) and m (4,3).
        const swgfx::Point a = lerp(p0, c1, t), b = lerp(c1, c2, t), cc = lerp(c2, p3, t);
        const swgfx::Point d = lerp(a, b, t), e = lerp(b, cc, t), m = lerp(d, e, t);
        const PathPoint five[5] = {{a.x, a.y, PathPoint::kControl},
                                   {d.x, d.y, PathPoint::kControl},
                                   {m.x, m.y, PathPoint::kAnchor},
                                   {e.x, e.y, PathPoint::kControl},
                                   {cc.x, cc.y, PathPoint::kControl}};
        // The two old handles make way for four handles around the new anchor, a net gain of three
        // points. With c = 0 they take places 1 to 5, and the anchor lands at 3.
        pts.erase(pts.begin() + c + 1, pts.begin() + c + 3);
        pts.insert(pts.begin() + c + 1, std::begin(five), std::end(five));
        newIndex = c + 3;
    } else {
        swgfx::Point q;
        bool straight = false;
        if (c + 1 < n && pts[c + 1].IsAnchor()) {
            q = {pts[c + 1].x, pts[c + 1].y};
            // A closed path can end at its last anchor without storing the line back to the first.
            // The click then falls on that unstored segment, whose far end is the first anchor.
            straight = true;
        } else if (path->closed && c == path->lastAnchorIndex && c == n - 1 && path->firstAnchorIndex >= 0) {
            q = {pts[path->firstAnchorIndex].x, pts[path->firstAnchorIndex].y};
            straight = true;
        }
        if (!straight)
            return;
        const swgfx::Point pc{pts[c].x, pts[c].y};
        const double vx = double(q.x) - pc.x, vy = double(q.y) - pc.y;
        const double len2 = vx * vx + vy * vy;
        // Projects the press onto the line and keeps the result on the segment. From (0,0) to
        // (10,0) a press at (4,1) gives 40 / 100 = 0.4, so the anchor lands at (4,0). Two ends at
        // the same place give 0 instead of a division by zero.
        const double t =
            len2 == 0.0 ? 0.0 : std::clamp(((pressPoint.x - pc.x) * vx + (pressPoint.y - pc.y) * vy) / len2, 0.0, 1.0);
        const swgfx::Point m = lerp(pc, q, static_cast<float>(t));
        pts.insert(pts.begin() + c + 1, PathPoint(m.x, m.y, PathPoint::kAnchor));
        newIndex = c + 1;
    }
    // The inserts have shifted indexes and may have moved the points in memory, so the links are
    // renewed before a key is made from the new anchor.
    path->Relink(-1, true);
    if (newIndex >= static_cast<int>(path->points.size()))
        return;
    selection.selectedPointKeys = {KeyOfPoint(path->points[newIndex])};
    SubmitPathEdit();
    canvas->Refresh(false);
}

// Selects the anchors inside the marquee and makes their elements the canvas selection. A marquee
// without width and height, as after a plain click, changes nothing.
void DirectSelectionTool::MarqueeRelease(const wxMouseEvent& event)
{
    qvSvgDocument* document = canvas->GetDocument();
    EditorSelection& selection = GetEditorSelection();
    const float left = marqueeRect[0], top = marqueeRect[1], right = marqueeRect[2], bottom = marqueeRect[3];
    if (document && (right > left || bottom > top)) {
        // Points of every editable path in the document are candidates; the
        // elements owning selected points become the selection.
        std::vector<EditablePath> candidates;
        for (wxlunasvg::SVGElement* element : document->GetElements()) {
            if (!element || element->id() != ElementID::Path || !DirectMayPick(element))
                continue;
            // The data is read from the document because the edited paths cover only selected
            // elements, while a marquee may reach any path that can be picked. These copies serve
            // the search alone and are dropped afterwards.
            EditablePath loaded;
            if (!loaded.LoadFromElement(wxlunasvg::Element(element)))
                continue;
            const int serial = static_cast<int>(element->serial());
            if (loaded.subpaths.empty()) {
                loaded.elementSerial = serial;
                loaded.Relink(0, false);
                candidates.push_back(std::move(loaded));
            } else {
                for (std::size_t i = 0; i < loaded.subpaths.size(); ++i) {
                    EditablePath sub = loaded.subpaths[i];
                    sub.elementSerial = serial;
                    sub.Relink(static_cast<int>(i), false);
                    candidates.push_back(std::move(sub));
                }
            }
        }
        // With Shift the search starts from the present keys and toggles each anchor inside: keys
        // A and B with a marquee over B and C end as A and C. Without it, only the enclosed
        // anchors remain.
        std::vector<PathPointKey> keys = event.ShiftDown() ? selection.selectedPointKeys : std::vector<PathPointKey>{};
        for (const EditablePath& path : candidates)
            for (const PathPoint& p : path.points) {
                // Handles are left out, and an anchor lying exactly on the border counts as
                // inside.
                if (!p.IsAnchor() || p.x < left || p.x > right || p.y < top || p.y > bottom)
                    continue;
                const PathPointKey key = KeyOfPoint(p);
                const auto found = std::find(keys.begin(), keys.end(), key);
                if (event.ShiftDown() && found != keys.end())
                    keys.erase(found);
                else if (found == keys.end())
                    keys.push_back(key);
            }
        // Built from all keys, not just the newly enclosed ones, so with Shift an element stays
        // selected while at least one of its points does. The owners come out in document order.
        std::vector<wxlunasvg::SVGElement*> owners;
        for (wxlunasvg::SVGElement* element : document->GetElements())
            if (element && std::any_of(keys.begin(), keys.end(),
                                       [&](PathPointKey k) { return KeySerial(k) == int(element->serial()); }))
                owners.push_back(element);
        ReplaceCanvasSelection(owners);
        selection.selectedPointKeys = keys;
        canvas->Host().RefreshSelectionInfo();
        SyncEditedPaths();
        CaptureSnapshots();
    }
    marqueeActive = false;
    marqueeRect = {};
    canvas->Refresh(false);
}

// Paints the points, handles and corner widgets of the edited paths, then the marquee. The marks
// go into a raster that can be filled over several paints and is drawn again while its key holds.
void DirectSelectionTool::Draw(wxGraphicsContext& gc)
{
    const float zoom = canvas->GetZoom();
    const wxColour colour = DirectHelperColour();
    EditorSelection& selection = GetEditorSelection();
    if (CanvasHasSelection()) {
        // During a point or corner drag the paths are not synced: a rebuild would replace the
        // points that the drag still refers to.
        if (!draggingPoint && !roundingCorner)
            SyncEditedPaths();
        // Every point is written into one picture of the visible area and
        // drawn at once: a selection of thousands of paths costs a pass
        // over its points, not a drawing call for each. The picture is kept
        // while what it shows stays; a large one is made over several
        // paints. What it shows is told by counts, not by its points: the
        // edited paths' change count (every write of a path or point moves
        // it), the window's tree changes (whether a path may be edited
        // follows its element and its ancestors), the chosen points and the
        // view. A paint that finds them all as they were looks at no point.
        const bool widgets = CurrentSettings().showCornerHandles;
        const float widgetScale = static_cast<float>(CanvasScaleForDpi(canvas, 100)) / 100.f;
        std::uint64_t key = MixOverlayKey(std::hash<float>()(zoom), std::hash<float>()(widgetScale));
        // The widget switch sits in bit 32, above the bits of the colour value, so the two cannot
        // be mistaken for each other.
        key = MixOverlayKey(key, static_cast<std::uint64_t>(colour.GetRGB()) | (widgets ? 1ULL << 32 : 0));
        key = MixOverlayKey(key, reinterpret_cast<std::uintptr_t>(canvas->GetDocument()));
        key = MixOverlayKey(key, swsvg::EditedModelChangeCount());
        key = MixOverlayKey(key, selection.PathsRevision());
        for (const PathPointKey chosen : selection.selectedPointKeys)
            key = MixOverlayKey(key, static_cast<std::uint64_t>(chosen));
        // A point drag moves the point it holds before it asks for the
        // paths again: where that point is now is part of what is shown.
        if (draggingPoint && draggedPoint)
            key = MixOverlayKey(key, std::hash<float>()(draggedPoint->x) ^ (std::hash<float>()(draggedPoint->y) << 1));
        const CanvasPixelRect area = canvas->OverlayArea();
        if (!picture)
            picture = std::make_unique<OverlayProgress>();
        // When Continue returns false the markers are added to the raster and their numbers kept
        // in a member, so a later paint that carries on with the same picture can still stamp with
        // them.
        if (!picture->Continue(key, area.x, area.y, area.width, area.height)) {
            OverlayRaster& raster = picture->Raster();
            pictureMarkers[0] = raster.AddMarker(MakeCircleMarker(3.0, 0.0, colour, colour));
            pictureMarkers[1] = raster.AddMarker(MakeCircleMarker(3.0, 2.0, colour, *wxWHITE));
            pictureMarkers[2] = raster.AddMarker(MakeCircleMarker(5.0, 2.0, colour, colour));
            pictureMarkers[3] = raster.AddMarker(StackMarkers(MakeCircleMarker(3.0, 1.0, colour, *wxWHITE),
                                                              MakeCircleMarker(1.2, 1.0, colour, colour)));
        }
        OverlayRaster& raster = picture->Raster();
        // The names follow the order in which the markers were added: handle, plain anchor, chosen
        // anchor, corner widget.
        const auto [handleMarker, anchorMarker, chosenMarker, cornerMarker] = pictureMarkers;
        // Points slightly outside the visible area are still stamped, because part of their marker
        // can reach into it.
        const double margin = 8.0;
        std::vector<EditablePath>& paths = LookedAtPaths();
        if (!picture->finished) {
            std::unordered_set<PathPointKey> selectedKeys(selection.selectedPointKeys.begin(),
                                                          selection.selectedPointKeys.end());
            std::vector<CornerWidget> cornerWidgets;
            // At least one path per paint, so that the picture always grows.
            for (bool first = true; picture->next < paths.size() && (first || canvas->OverlayTimeLeft());
                 first = false) {
                // The position is advanced in the picture itself, so the next paint goes on with
                // the following path. It moves before the editable test, and a skipped path is
                // therefore not visited again.
                EditablePath& path = paths[picture->next++];
                if (!IsEditable(path))
                    continue;
                const int count = static_cast<int>(path.points.size());
                pointVisits += static_cast<std::uint64_t>(count);
                for (int i = 0; i < count; ++i) {
                    const PathPoint& p = path.points[i];
                    if (!p.IsControl())
                        continue;
                    // A handle belongs to the anchor next to it in the list. In the order anchor,
                    // handle, handle, anchor, point 1 is joined to 0 and point 2 to 3, with no
                    // line between the two handles.
                    for (int j : {i - 1, i + 1}) {
                        if (j < 0 || j >= count || !path.points[j].IsAnchor())
                            continue;
                        raster.Line(path.points[j].x * zoom, path.points[j].y * zoom, p.x * zoom, p.y * zoom,
                                    colour);
                    }
                }
                // Stamped after the lines so that markers cover them, and from last to first so
                // that, where points coincide, the one with the lower index ends up on top.
                for (int i = count - 1; i >= 0; --i) {
                    const PathPoint& p = path.points[i];
                    const double x = p.x * zoom, y = p.y * zoom;
                    if (!raster.Covers(x, y, margin))
                        continue;
                    if (p.IsControl())
                        raster.Stamp(handleMarker, x, y);
                    else
                        raster.Stamp(selectedKeys.count(KeyOfPoint(p)) != 0 ? chosenMarker : anchorMarker, x, y);
                }
                if (widgets) {
                    cornerWidgets.clear();
                    CollectCornerWidgets(path, zoom, cornerWidgets, widgetScale);
                    for (const CornerWidget& w : cornerWidgets)
                        raster.Stamp(cornerMarker, w.widgetX * zoom, w.widgetY * zoom);
                }
            }
            if (picture->next >= paths.size())
                picture->finished = true;
            else
                canvas->ContinueOverlayLater();
        }
        // Drawn even when unfinished, so a large selection appears bit by bit;
        // ContinueOverlayLater has asked for the rest.
        raster.DrawTo(gc);
    }
    if (!marqueeActive)
        return;
    const double x = marqueeRect[0] * zoom, y = marqueeRect[1] * zoom;
    const double w = (marqueeRect[2] - marqueeRect[0]) * zoom, h = (marqueeRect[3] - marqueeRect[1]) * zoom;
    if (w == 0 && h == 0)
        return;
    gc.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(x, y, w, h);
    // A second outline one pixel further in makes the dotted border look two pixels wide.
    gc.DrawRectangle(x + 1, y + 1, w - 2, h - 2);
}

// Escape breaks off a running gesture. Any other key may change what a click would do, so the
// cursor is worked out again, at once or after a shortcut has run.
void DirectSelectionTool::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetEventType() == wxEVT_KEY_DOWN && event.GetKeyCode() == WXK_ESCAPE &&
        (dragging || roundingCorner || marqueeActive || draggingPoint || movingElements)) {
        Cancel();
        return;
    }
    DeselectUneditableElements();
    // While a point is held nothing is synced, since that could rebuild the paths under
    // draggedPoint.
    if (draggedPoint)
        return;
    const int key = event.GetKeyCode();
    // Ctrl pressed by itself and the arrow keys are left out: neither waits for a command to
    // change the paths first.
    if (event.ControlDown() && key != WXK_CONTROL && !IsNudgeArrowKey(key)) {
        // A shortcut (Ctrl+Z) runs its command after this call: the cursor
        // is found from the paths as that command leaves them, rather than
        // from thousands of paths read just before it changes them all.
        if (hoverUpdatePending)
            return;
        // One queued update is enough for a burst of shortcuts; the flag is cleared when it runs.
        hoverUpdatePending = true;
        // The tool may be destroyed before the queued call runs. The weak pointer has then
        // expired, and the call returns without touching any member.
        const std::weak_ptr<bool> living = alive;
        const bool altDown = event.AltDown();
        canvas->CallAfter([this, living, altDown] {
            if (living.expired())
                return;
            hoverUpdatePending = false;
            // A press may have grabbed a point in the meantime, and a sync would then pull the
            // paths from under it.
            if (draggedPoint)
                return;
            if (CanvasHasSelection())
                SyncEditedPaths();
            UpdateHoverCursor(wxPoint(0, 0), altDown, canvas->IsSKeyHeld());
        });
        return;
    }
    // The canvas moves the selected points on an arrow key right after
    // this call; they must be what the document holds now (an undo or
    // another tool may have changed it since the last paint).
    if (CanvasHasSelection())
        SyncEditedPaths();
    UpdateHoverCursor(wxPoint(0, 0), event.AltDown(), canvas->IsSKeyHeld());
}

void DirectSelectionTool::Cancel()
{
    // A gesture cut short must not leave its preview behind: nothing
    // recorded it, so undo could never take it back.
    RestorePressState();
    dragging = movingElements = draggingPoint = roundingCorner = marqueeActive = false;
    draggedPath = nullptr;
    draggedPoint = nullptr;
    corner = CornerWidget{};
    cornerPathIndex = -1;
    pathsBackup.clear();
    keysBackup.clear();
    // The button may still be down after Escape. This makes further motion and the coming release
    // do nothing, until the release or the next press clears it.
    pressEdited = true;
    marqueeRect = {};
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    canvas->SetHelpMessage(wxString());
    canvas->Refresh(false);
}

}  // namespace sw
