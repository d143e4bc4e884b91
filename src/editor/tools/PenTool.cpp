/*
 * Draws paths click by click: a press adds an anchor, a drag after it pulls out handles, and a
 * press on the far end closes the path. `path` holds the subpath as recorded, while `previewPath`
 * is a copy that also carries the hovering anchor and is written to the element outside the
 * history. Two texts tie the tool to the document: `shownPathData` is what the element should read
 * now, `committedPathData` what the last recorded step left. The event handlers and Draw begin
 * with SyncWithDocument, which compares the element with `shownPathData` and then goes on, reloads
 * or stops drawing. RecordStep submits the undoable steps, and FinishPath and Cancel put the
 * committed text back over a preview.
 */
#include "editor/tools/PenTool.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/brush.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/pen.h>

#include "commands/AddElementCommand.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/PathPointCommands.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "common/settings/Settings.h"
#include "ui/InterfaceArtwork.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/tools/ToolCursors.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

float PenDistance(swgfx::Point a, float x, float y) { return std::hypot(a.x - x, a.y - y); }

// A new anchor at `p` on the end the path is drawn toward, with the control
// pair its neighbour's handle asks for.
void PenAddAnchor(EditablePath& path, swgfx::Point p, bool atStart)
{
    if (atStart)
        path.points.insert(path.points.begin(), PathPoint(p.x, p.y, PathPoint::kAnchor));
    else
        path.points.emplace_back(p.x, p.y, PathPoint::kAnchor);
    // The new anchor must already be in place, because CompleteControlPair looks at the points
    // next to that end.
    CompleteControlPair(path, atStart);
}

void SetPenCursor(SvgCanvas* canvas, const wxCursor& cursor)
{
    // A cursor that could not be made gives way to the stock pencil.
    canvas->SetCursor(cursor.IsOk() ? cursor : wxCursor(wxCURSOR_PENCIL));
}

// A selected path's open subpath whose first or last anchor lies within the
// tolerance of a point: where a press continues that path.
struct PenOpenEnd {
    wxlunasvg::SVGElement* element = nullptr;
    EditablePath loaded;  // the whole path of the element
    // Index among the element's subpaths, 0 when the path has a single piece.
    int subpath = 0;
    // Both flags can be true, when the two ends lie closer together than the tolerance allows to
    // tell apart.
    bool atStart = false;
    bool atEnd = false;
};

// `skipFar` leaves out, without reading their data, paths whose box (which
// holds every anchor) is farther than the tolerance: the hover asks on every
// motion, and a large selected path would be read each time.
bool PenFindOpenEnd(const std::vector<wxlunasvg::SVGElement*>& selected, swgfx::Point p, float tolerance,
                    PenOpenEnd& found, bool skipFar = false)
{
    // The first match wins, in the order of the selection and then of the subpaths; a nearer end
    // further on is not looked for.
    for (wxlunasvg::SVGElement* candidate : selected) {
        if (candidate->id() != wxlunasvg::ElementID::Path)
            continue;
        if (skipFar) {
            const wxlunasvg::Rect box = candidate->fillBoundingBox();
            // A box that is not valid proves nothing about distance, so such a path is read like a
            // near one.
            if (box.isValid() && (p.x < box.x - tolerance || p.x > box.x + box.w + tolerance ||
                                  p.y < box.y - tolerance || p.y > box.y + box.h + tolerance))
                continue;
        }
        EditablePath loaded;
        if (!loaded.LoadFromElement(wxlunasvg::Element(candidate)))
            continue;
        std::vector<EditablePath> pieces;
        // A path with fewer than two subpaths is treated as a list of one, so the loop below
        // serves both forms.
        if (loaded.subpaths.size() >= 2)
            pieces = loaded.subpaths;
        else
            pieces.push_back(loaded);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EditablePath& piece = pieces[i];
            // The pieces are copies, and firstAnchor and lastAnchor are pointers, so they are read
            // only after this copy has been relinked.
            piece.Relink(static_cast<int>(i), false);
            // A closed piece has no free end, and a piece with a single anchor has no segment to
            // continue. Callers rely on the latter: a path picked up here counts as having
            // segments.
            if (piece.closed || !piece.firstAnchor || piece.firstAnchor == piece.lastAnchor)
                continue;
            const bool atStart = PenDistance(p, piece.firstAnchor->x, piece.firstAnchor->y) < tolerance;
            const bool atEnd = PenDistance(p, piece.lastAnchor->x, piece.lastAnchor->y) < tolerance;
            if (!atStart && !atEnd)
                continue;
            found.element = candidate;
            // `loaded` is given away only on the way out; the pieces are separate copies and the
            // loop does not go on.
            found.loaded = std::move(loaded);
            found.subpath = static_cast<int>(i);
            found.atStart = atStart;
            found.atEnd = atEnd;
            return true;
        }
    }
    return false;
}

PathPoint PenControl(swgfx::Point p) { return PathPoint(p.x, p.y, PathPoint::kControl); }

// Looks strictly before `index` and gives -1 when no anchor is there, so passing the number of
// points searches from the last one.
int PenPreviousAnchor(const EditablePath& path, int index)
{
    for (int i = index - 1; i >= 0; --i)
        if (path.points[static_cast<std::size_t>(i)].IsAnchor())
            return i;
    return -1;
}

// Looks strictly after `index`, so -1 searches from the first point; the result is -1 when no
// anchor follows.
int PenNextAnchor(const EditablePath& path, int index)
{
    for (int i = index + 1; i < static_cast<int>(path.points.size()); ++i)
        if (path.points[static_cast<std::size_t>(i)].IsAnchor())
            return i;
    return -1;
}

int PenFirstAnchor(const EditablePath& path) { return PenNextAnchor(path, -1); }
int PenLastAnchor(const EditablePath& path) { return PenPreviousAnchor(path, static_cast<int>(path.points.size())); }

// An index outside the points answers false, which lets callers probe i - 1 or i + 1 at either end
// without a check of their own.
bool PenIsControlAt(const EditablePath& path, int index)
{
    return index >= 0 && index < static_cast<int>(path.points.size()) &&
           path.points[static_cast<std::size_t>(index)].IsControl();
}

void PenMovePoint(PathPoint& point, swgfx::Point p)
{
    // The origin moves along with the position, so the two agree after the move.
    point.x = point.originX = p.x;
    point.y = point.originY = p.y;
}

wxColour PenHelperColour()
{
    const SettingColour& c = CurrentSettings().drawingHelperDirectSelectColor;
    return wxColour(c.red, c.green, c.blue);
}

wxString PenPositionText(swgfx::Point p)
{
    return wxString::FromUTF8(swsvg::FormatFixedNumber(p.x, 2) + ", " + swsvg::FormatFixedNumber(p.y, 2));
}

// The path as the pen shows it: the segments, then the handles and anchors.
void DrawPenPath(wxGraphicsContext& gc, const EditablePath& path, float zoom)
{
    const auto& pts = path.points;
    const int count = static_cast<int>(pts.size());
    if (count == 0)
        return;
    wxGraphicsPath outline = gc.CreatePath();
    int start = PenFirstAnchor(path);
    if (start < 0)
        return;
    outline.MoveToPoint(pts[start].x * zoom, pts[start].y * zoom);
    int last = start;
    for (int next = PenNextAnchor(path, start); next >= 0; next = PenNextAnchor(path, next)) {
        // Two anchors three places apart have exactly two control points between them, as in
        // indices 0 and 3 with controls 1 and 2, and that makes a curve. With any other spacing
        // the segment is drawn straight.
        if (next - last == 3)
            outline.AddCurveToPoint(pts[last + 1].x * zoom, pts[last + 1].y * zoom, pts[last + 2].x * zoom,
                                    pts[last + 2].y * zoom, pts[next].x * zoom, pts[next].y * zoom);
        else
            outline.AddLineToPoint(pts[next].x * zoom, pts[next].y * zoom);
        last = next;
    }
    if (path.closed)
        outline.CloseSubpath();
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.StrokePath(outline);
    // Positions are multiplied by the zoom but this size is not, so the markers stay 6 units wide
    // however far the view is zoomed.
    const double half = 3.0;
    for (int i = 0; i < count; ++i) {
        const PathPoint& p = pts[static_cast<std::size_t>(i)];
        if (p.IsControl()) {
            // The handle's line runs to the anchor it belongs to.
            const int anchor =
                PenIsControlAt(path, i - 1) || i == 0 ? PenNextAnchor(path, i) : PenPreviousAnchor(path, i);
            // In anchor, c1, c2, anchor, c1 at index 1 joins the anchor before it and c2 at index
            // 2 the one after it. A control with no anchor on its side gets a marker but no line.
            if (anchor >= 0)
                gc.StrokeLine(p.x * zoom, p.y * zoom, pts[anchor].x * zoom, pts[anchor].y * zoom);
            gc.DrawEllipse(p.x * zoom - half, p.y * zoom - half, 2 * half, 2 * half);
        }
    }
    // Anchors are painted in a second pass, so their white squares cover the ends of the handle
    // lines.
    gc.SetBrush(wxBrush(*wxWHITE));
    for (const PathPoint& p : pts)
        if (p.IsAnchor())
            gc.DrawRectangle(p.x * zoom - half, p.y * zoom - half, 2 * half, 2 * half);
}

}  // namespace

const wxCursor& PenNibCursor()
{
    // The pointer starts null and lives across calls. SetPenCursor deals with a result that is not
    // usable.
    static wxCursor* cursor = nullptr;
    return ToolCursorFromArtwork(cursor, SvgCursorPenNib, 24, 5, 1);
}

const wxCursor& PenCloseCursor()
{
    static wxCursor* cursor = nullptr;
    return ToolCursorFromArtwork(cursor, SvgCursorPenClose, 24, 3, 0);
}

void InsertControlPoint(EditablePath& path, int index, swgfx::Point position)
{
    // The index is clamped, so one below 0 inserts at the front and one past the end appends. An
    // insertion can move the points in memory, so pointers such as firstAnchor need a Relink
    // before they are used again.
    index = std::clamp(index, 0, static_cast<int>(path.points.size()));
    path.points.insert(path.points.begin() + index, PenControl(position));
}

// Call this right after an anchor was added at the given end. A segment with one control point
// gets a second one, placed on the new anchor, since a curve needs two; a segment with none stays
// a line.
void CompleteControlPair(EditablePath& path, bool front)
{
    auto& pts = path.points;
    const int n = static_cast<int>(pts.size());
    if (front) {
        // With new anchor, control, old anchor at indices 0, 1, 2, the copy goes in at 1 and gives
        // new anchor, its control, control, old anchor.
        if (n >= 3 && pts[1].IsControl() && pts[2].IsAnchor())
            InsertControlPoint(path, 1, {pts[0].x, pts[0].y});
        return;
    }
    // The point before the new anchor is a control and the one before that is not, so the pair is
    // incomplete. With old anchor, control, new anchor (n = 3) the copy goes in at 2, between the
    // control and the new anchor.
    if (n >= 2 && pts[static_cast<std::size_t>(n - 2)].IsControl() && !PenIsControlAt(path, n - 3))
        InsertControlPoint(path, n - 1, {pts.back().x, pts.back().y});
}

// Sets the handles of the last anchor for a drag from `a` to `q`: `q` after the anchor and its
// mirror image before it. It runs on every drag step, so it moves the controls an earlier step
// made and inserts only those that are absent.
void SetHandlesAtEnd(EditablePath& path, swgfx::Point a, swgfx::Point q)
{
    int i = PenLastAnchor(path);
    if (i < 0)
        return;
    // The mirror image of q through a keeps the anchor smooth: a = (10, 10) and q = (14, 12) give
    // m = (6, 8).
    const swgfx::Point m{2 * a.x - q.x, 2 * a.y - q.y};
    const int j = PenPreviousAnchor(path, i);
    if (j >= 0) {
        // The segment was a line: the previous anchor gets a control on its own position. Two
        // adjacent anchors at 0 and 1 become anchor 0, control 1, anchor 2, hence the step of i.
        if (!PenIsControlAt(path, j + 1)) {
            InsertControlPoint(path, j + 1, {path.points[j].x, path.points[j].y});
            ++i;
        }
        // Two or more points between the anchors mean that the one before i is this anchor's own
        // control and can move. With just one, it belongs to the previous anchor, and m goes in
        // beside it.
        if (i - j - 1 >= 2 && PenIsControlAt(path, i - 1)) {
            PenMovePoint(path.points[static_cast<std::size_t>(i - 1)], m);
        } else {
            InsertControlPoint(path, i, m);
            ++i;
        }
    }
    // i has followed the insertions above, so i + 1 is the place right after the last anchor; the
    // trailing control there becomes the start of the next curve.
    if (PenIsControlAt(path, i + 1))
        PenMovePoint(path.points[static_cast<std::size_t>(i + 1)], q);
    else
        InsertControlPoint(path, i + 1, q);
}

void SetHandlesAtStart(EditablePath& path, swgfx::Point a, swgfx::Point q)
{
    // Indices are counted from the first anchor, not from 0, since a control point can stand
    // before it.
    const int f = PenFirstAnchor(path);
    if (f < 0)
        return;
    const swgfx::Point m{2 * a.x - q.x, 2 * a.y - q.y};
    int i = PenNextAnchor(path, f);
    if (i >= 0) {
        if (i == f + 1 || !PenIsControlAt(path, i - 1)) {
            InsertControlPoint(path, i, m);
            // The insertion pushed the neighbouring anchor one place on, and the test below needs
            // its present index.
            ++i;
        } else {
            PenMovePoint(path.points[static_cast<std::size_t>(i - 1)], m);
        }
        if (i == f + 2 && PenIsControlAt(path, f + 1)) {
            // The only control point after f is the mirrored one of i.
            InsertControlPoint(path, f + 1, q);
            return;
        }
    }
    if (PenIsControlAt(path, f + 1))
        PenMovePoint(path.points[static_cast<std::size_t>(f + 1)], q);
    else
        InsertControlPoint(path, f + 1, q);
}

PenTool::PenTool(SvgCanvas* owner) : Tool(owner) {}

// The reach in document units that matches 8 units on screen: 4 at zoom 2, 16 at zoom 0.5. A zoom
// of zero or less would make the division meaningless, so 8 is used as it is.
float PenTool::Tolerance() const
{
    const float zoom = canvas->GetZoom();
    return zoom > 0.f ? 8.f / zoom : 8.f;
}

std::string PenTool::ElementPathData() const
{
    // An element without the attribute and no element at all both read as empty text.
    return element && element->hasAttribute("d") ? element->getAttribute("d") : std::string();
}

bool PenTool::ElementStillInDocument() const
{
    // The stored document is compared with the canvas's before it is used, since it may have been
    // replaced since the last event.
    if (!document || canvas->GetDocument() != document || !element || !document->GetElementModel())
        return false;
    // The element is looked up by its serial and only the pointers are compared, so a stored
    // pointer whose element was deleted is not followed.
    return FindElementBySerial(document->GetElementModel(), elementSerial) == element;
}

// Beyond being in the document, the element must be the whole selection; a second selected element
// is enough to stop the drawing.
bool PenTool::ElementIsCurrent() const
{
    if (!ElementStillInDocument())
        return false;
    // Reached only once the element is known to exist, which makes reading its serial below valid.
    const std::vector<wxlunasvg::SVGElement*> selected = CanvasSelectedElements();
    return selected.size() == 1 && selected.front() == element && element->serial() == elementSerial;
}

void PenTool::SyncWithDocument()
{
    if (!drawing)
        return;
    if (ElementIsCurrent()) {
        const std::string data = ElementPathData();
        // The element still shows what this tool last wrote or read, preview included, so nothing
        // else has touched it.
        if (data == shownPathData)
            return;
        // An undo, a redo or another edit changed the path: go on from it.
        EditablePath fresh;
        if (fresh.LoadFromElement(wxlunasvg::Element(element)) &&
            StartExtendingPath(fresh, subpathIndex, elementSerial)) {
            shownPathData = committedPathData = data;
            // The handles being dragged belonged to the replaced points, so the drag ends here and
            // the release records nothing.
            handlesArmed = handlesDragged = false;
            hasSegments = path.CountAnchors() > 1;
            if (path.closed)
                drawing = false;
        } else {
            drawing = false;
        }
        return;
    }
    // The selection moved away while a preview was showing. The committed text goes back only if
    // the element still reads as the preview, so another edit is not overwritten.
    if (ElementStillInDocument() && ElementPathData() == shownPathData)
        RestoreCommittedPathData();
    drawing = handlesArmed = handlesDragged = false;
}

void PenTool::RestoreCommittedPathData()
{
    // Empty committed text means that nothing was recorded, and writing it would wipe the
    // element's path.
    if (!ElementStillInDocument() || committedPathData.empty())
        return;
    // Written straight to the element, not submitted: the history already ends in this state, so
    // no step is added.
    element->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, committedPathData);
    shownPathData = committedPathData;
    document->GetElementModel()->updateLayout();
    EditorHost& host = CurrentEditorHost();
    host.CollectSelection();
    host.RefreshDocumentViews();
    canvas->Refresh(false);
}

bool PenTool::StartExtendingPath(const EditablePath& source, int index, int serial)
{
    std::vector<EditablePath> list;
    if (source.subpaths.size() >= 2)
        list = source.subpaths;
    else
        list.push_back(source);
    // The check comes before any member is written, so a failed call leaves the tool's state as it
    // was.
    if (index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(index)].points.empty())
        return false;
    subpaths = list;
    subpathIndex = index;
    elementSerial = serial;
    document = canvas->GetDocument();
    element =
        document && document->GetElementModel() ? FindElementBySerial(document->GetElementModel(), serial) : nullptr;
    path = subpaths[static_cast<std::size_t>(index)];
    // From here on `path` is one piece only; its siblings live in `subpaths` and are joined in
    // again by BuildSubpaths.
    path.subpaths.clear();
    path.elementSerial = serial;
    path.Relink(index, false);
    previewPath = path;
    previewPath.Relink(index, false);
    return true;
}

// Gives the element's full list of pieces with the drawn one exchanged: with three subpaths and
// index 1, pieces 0 and 2 stay and 1 becomes `replacement`. A path started by the pen has an empty
// list, and the replacement is all there is.
std::vector<EditablePath> PenTool::BuildSubpaths(const EditablePath& replacement) const
{
    std::vector<EditablePath> list = subpaths;
    if (list.empty())
        list.push_back(replacement);
    else if (subpathIndex >= 0 && subpathIndex < static_cast<int>(list.size()))
        list[static_cast<std::size_t>(subpathIndex)] = replacement;
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].subpaths.clear();
        list[i].elementSerial = elementSerial;
        list[i].Relink(static_cast<int>(i), false);
    }
    return list;
}

std::string PenTool::BuildPathData(const EditablePath& replacement) const
{
    std::string data;
    for (const EditablePath& piece : BuildSubpaths(replacement))
        data += piece.ToPathDataUtf8();
    return data;
}

// Call this after a submitted step. It counts the steps made while the path is a lone anchor, and
// notes the history's length so that FinishPath can tell whether they are still the newest.
void PenTool::NoteOwnStep()
{
    if (!hasSegments)
        ++ownStepsWithoutSegments;
    stepCountAfterOwnStep = canvas->Host().UndoStepCount();
}

void PenTool::RecordStep(std::string startData)
{
    // (By value: callers pass the committed data, which changes below.)
    ElementAttributeSnapshot before;
    before.Capture(element);
    // The capture took the element with its preview, so its path data is replaced by the text the
    // step starts from; otherwise undo would bring back the preview.
    before.d = startData;
    path.elementSerial = elementSerial;
    std::vector<EditablePath> pieces = BuildSubpaths(path);
    const std::string data = BuildPathData(path);
    // Set ahead of the submission, so a sync that comes after the command has written this text
    // does not take it for a foreign edit.
    shownPathData = committedPathData = data;
    // The history records what the step's run changes, so the run must
    // start from the data before the preview: the element shows the
    // preview now, and goes back outside the record.
    element->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, startData);
    canvas->Host().Submit(std::make_unique<ModifyPathCommand>(std::vector<wxlunasvg::SVGElement*>{element},
                                                              std::vector<ElementAttributeSnapshot>{before}, pieces));
    NoteOwnStep();
}

void PenTool::ShowPreview()
{
    if (!ElementIsCurrent())
        return;
    ElementAttributeSnapshot before;
    before.Capture(element);
    std::vector<EditablePath> pieces = BuildSubpaths(previewPath);
    shownPathData = BuildPathData(previewPath);
    ModifyPathCommand preview({element}, {before}, pieces);
    // The command is run directly and not submitted, so a preview leaves no undo step however many
    // motions there are.
    preview.execute();
    document->GetElementModel()->updateLayout();
    canvas->Refresh(false);
}

void PenTool::OnMouseDown(wxMouseEvent& event)
{
    if (!canvas->GetDocument())
        return;
    // Comes first because an undo or a selection change since the last event may have ended or
    // replaced the drawn path, which decides what this press means.
    SyncWithDocument();
    const swgfx::Point p = SnappedDocumentPoint(event);
    pressPoint = p;
    handlesArmed = handlesDragged = pressRecorded = false;
    const float tolerance = Tolerance();

    if (drawing) {
        if (!ElementIsCurrent())
            return;
        // The far end is the one not being extended, and a press on it closes the path. While the
        // path has one anchor that anchor is also the far end, so `hasSegments` keeps a second
        // press there from closing it.
        const PathPoint* far = extendAtStart ? path.lastAnchor : path.firstAnchor;
        if (far && PenDistance(p, far->x, far->y) < tolerance && hasSegments) {
            // Copied out before points are added below, since adding can move the points that far
            // and k refer to.
            const swgfx::Point g{far->x, far->y};
            const PathPoint* k = path.lastAnchor;
            if (k && k->inHandle) {
                // The closing control mirrors far's outgoing handle through far, so the curve
                // passes smoothly: far at (0, 0) with a handle at (5, 2) gives (-5, -2). Without
                // such a handle it sits on the last anchor.
                const swgfx::Point c = far->outHandle
                                           ? swgfx::Point{2 * g.x - far->outHandle->x, 2 * g.y - far->outHandle->y}
                                           : swgfx::Point{k->x, k->y};
                path.points.push_back(PenControl(c));
                path.points.emplace_back(g.x, g.y, PathPoint::kAnchor);
                InsertControlPoint(path, 0, g);
            }
            path.closed = true;
            path.Relink(-1, false);
            drawing = false;
            canvas->SetCursorMessage(wxString(), {0.f, 0.f});
        } else {
            // Set before RecordStep, so this step is not counted among those of a lone anchor that
            // FinishPath takes back.
            hasSegments = true;
            PenAddAnchor(path, p, extendAtStart);
            path.Relink(-1, false);
        }
        // The step starts from the committed text and not from the element's, which holds the
        // hover preview.
        RecordStep(committedPathData);
        previewPath = path;
        previewPath.Relink(subpathIndex, false);
        document->GetElementModel()->updateLayout();
        canvas->Refresh(false);
        if (drawing) {
            handlesArmed = true;
            // Taken after RecordStep, so it includes the new anchor. A press with a drag therefore
            // makes two undo steps, first the anchor and then its handles.
            pathDataBeforeDrag = committedPathData;
            pressRecorded = true;
        }
        return;
    }
    if (TryContinueExistingPath(p))
        return;
    StartNewPath(p);
}

bool PenTool::TryContinueExistingPath(swgfx::Point p)
{
    PenOpenEnd end;
    // The far check is left off here: a press is rare enough to read the selected paths in full.
    if (!PenFindOpenEnd(CanvasSelectedElements(), p, Tolerance(), end))
        return false;
    if (!StartExtendingPath(end.loaded, end.subpath, end.element->serial()))
        return false;
    // When both ends are within reach the last one wins, and the path grows at its end.
    extendAtStart = end.atStart && !end.atEnd;
    // The element's own text is kept, not one rebuilt from the points, because the sync compares
    // with exactly that text.
    shownPathData = committedPathData = ElementPathData();
    ReplaceCanvasSelection({end.element});
    // The selection was just narrowed to this element; if that did not take hold, the tool stays
    // idle and the press goes on to start a new path.
    if (!ElementIsCurrent())
        return false;
    document->GetElementModel()->updateLayout();
    drawing = true;
    // True for any path found here, as pieces with a single anchor are passed over. This press
    // adds no anchor and arms no handles; it only picks the end up.
    hasSegments = true;
    ownStepsWithoutSegments = 0;
    canvas->Host().RefreshSelectionInfo();
    canvas->Refresh(false);
    return true;
}

void PenTool::StartNewPath(swgfx::Point p)
{
    qvSvgDocument* shown = canvas->GetDocument();
    if (!shown->GetElementModel() || !shown->GetElementModel()->rootElement())
        return;
    path.Clear();
    previewPath.Clear();
    subpaths.clear();
    subpathIndex = 0;
    elementSerial = -1;
    path.points.emplace_back(p.x, p.y, PathPoint::kAnchor);
    CompleteControlPair(path, false);
    path.Relink(0, false);
    hasSegments = false;

    ElementAttributeSnapshot spec;
    DrawingPaintOptions options;
    DrawingContext context;
    canvas->Host().DrawingDefaults(options, context);
    spec.ApplyDrawingDefaults(options);
    spec.d = path.ToPathDataUtf8();
    context.newDrawingAsPath = true;
    const std::vector<wxlunasvg::SVGElement*> selected = CanvasSelectedElements();
    auto command = std::make_unique<AddElementCommand>(wxlunasvg::ElementID::Path, spec, shown->GetElementModel(),
                                                       selected.empty() ? nullptr : selected.front(), context);
    // Taken before the move, after which `command` no longer holds the object.
    AddElementCommand* added = command.get();
    if (!canvas->Host().Submit(std::move(command)))
        return;
    // The history refreshes the layers list, which selects the new element;
    // without a list the canvas selection is set here.
    wxlunasvg::SVGElement* created = added->Element();
    if (created && created->parentElement() && CanvasSelectedElements().size() != 1)
        ReplaceCanvasSelection({created});
    const std::vector<wxlunasvg::SVGElement*> now = CanvasSelectedElements();
    // Drawing goes on only if the new element is the sole selection, which ElementIsCurrent
    // demands at every later event.
    if (now.size() != 1 || now.front() != created)
        return;
    element = created;
    elementSerial = element->serial();
    path.elementSerial = elementSerial;
    document = shown;
    shownPathData = committedPathData = ElementPathData();
    document->GetElementModel()->updateLayout();
    canvas->Refresh(false);
    previewPath = path;
    previewPath.Relink(0, false);
    drawing = true;
    extendAtStart = false;
    handlesArmed = true;
    pathDataBeforeDrag = committedPathData;
    pressRecorded = true;
    ownStepsWithoutSegments = 0;
    // The count goes from 0 to 1 here. A drag of this first anchor adds a second step, and both
    // are taken back if the path ends without a segment.
    NoteOwnStep();
}

void PenTool::OnMouseMove(wxMouseEvent& event)
{
    SyncWithDocument();
    const swgfx::Point p = SnappedDocumentPoint(event);
    const float tolerance = Tolerance();
    const wxCursor& penCursor = PenNibCursor();
    const wxCursor& closeCursor = PenCloseCursor();
    if (event.Dragging() && event.LeftIsDown() && drawing && handlesArmed) {
        SetPenCursor(canvas, penCursor);
        // Worked out from the press point and the present pointer on each motion, so the handles
        // follow the pointer without adding up earlier steps.
        if (extendAtStart)
            SetHandlesAtStart(path, pressPoint, p);
        else
            SetHandlesAtEnd(path, pressPoint, p);
        path.Relink(-1, false);
        previewPath = path;
        previewPath.Relink(subpathIndex, false);
        ShowPreview();
        handlesDragged = true;
        return;
    }
    if (drawing) {
        const PathPoint* far = extendAtStart ? path.lastAnchor : path.firstAnchor;
        // At the far end of a lone anchor neither branch applies, and the cursor and message stay
        // as they were.
        if (!far || PenDistance(p, far->x, far->y) >= tolerance) {
            SetPenCursor(canvas, penCursor);
            canvas->SetCursorMessage(PenPositionText(p), {p.x, p.y});
        } else if (hasSegments) {
            SetPenCursor(canvas, closeCursor);
            canvas->SetCursorMessage(_("Close path"), {p.x, p.y});
        }
        if (ElementIsCurrent()) {
            // The hovering anchor goes into a fresh copy on each motion; `path` keeps only what
            // was pressed.
            previewPath = path;
            PenAddAnchor(previewPath, p, extendAtStart);
            previewPath.Relink(subpathIndex, false);
            ShowPreview();
        }
        return;
    }
    // Idle: a press on the free end of a selected open path continues it.
    PenOpenEnd end;
    const std::vector<wxlunasvg::SVGElement*> selected = CanvasSelectedElements();
    SetPenCursor(canvas,
                 !selected.empty() && PenFindOpenEnd(selected, p, tolerance, end, true) ? closeCursor : penCursor);
}

void PenTool::OnMouseUp(wxMouseEvent&)
{
    SyncWithDocument();
    // Needs a drag that moved and a press that was recorded. A sync that reloaded the path has
    // cleared `handlesDragged`, so handles pulled on the old points are not recorded.
    if (handlesDragged && pressRecorded && ElementIsCurrent()) {
        // A drag that ends with the same data as it began adds no empty step.
        if (BuildPathData(path) != pathDataBeforeDrag) {
            RecordStep(pathDataBeforeDrag);
            document->GetElementModel()->updateLayout();
            canvas->Refresh(false);
        }
    }
    handlesArmed = handlesDragged = pressRecorded = false;
}

void PenTool::Draw(wxGraphicsContext& gc)
{
    // An undo or a new selection can reach the tool by a repaint with no mouse event, so the state
    // is checked here too.
    SyncWithDocument();
    if (!drawing)
        return;
    gc.SetPen(wxPen(PenHelperColour(), 1));
    const EditablePath& shown = !previewPath.points.empty() ? previewPath : path;
    DrawPenPath(gc, shown, canvas->GetZoom());
}

void PenTool::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetEventType() == wxEVT_KEY_DOWN && event.GetKeyCode() == WXK_ESCAPE) {
        // Escape is consumed even when nothing is being drawn; other keys are passed on.
        FinishPath();
        return;
    }
    event.Skip();
}

void PenTool::FinishPath()
{
    SyncWithDocument();
    if (!drawing)
        return;
    // Cleared before the undos below, which can call ResyncAfterUndo. While drawing, that lowers
    // `ownStepsWithoutSegments`, and a loop over 2 steps would stop after the first.
    drawing = handlesArmed = handlesDragged = pressRecorded = false;
    if (hasSegments) {
        RestoreCommittedPathData();
    } else {
        // The path has only its first anchor: take back the steps that made
        // it, at once and only while they are the newest, so that no other
        // edit is undone in their place.
        RestoreCommittedPathData();
        CanvasHost& host = canvas->Host();
        if (ownStepsWithoutSegments > 0 && host.UndoStepCount() == stepCountAfterOwnStep)
            for (int i = 0; i < ownStepsWithoutSegments; ++i)
                host.UndoNewestStep();
        ownStepsWithoutSegments = 0;
    }
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    canvas->Refresh(false);
}

// Drops the preview and forgets the path, but takes back no recorded step, unlike FinishPath with
// a lone anchor.
void PenTool::Cancel()
{
    SyncWithDocument();
    if (drawing)
        RestoreCommittedPathData();
    // Follows the restore, which still needs the document, the element and the committed text that
    // are cleared below.
    drawing = extendAtStart = hasSegments = handlesArmed = handlesDragged = pressRecorded = false;
    path.Clear();
    previewPath.Clear();
    subpaths.clear();
    elementSerial = -1;
    subpathIndex = 0;
    document = nullptr;
    element = nullptr;
    committedPathData.clear();
    shownPathData.clear();
    pathDataBeforeDrag.clear();
    ownStepsWithoutSegments = 0;
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    canvas->SetHelpMessage(wxString());
    canvas->Refresh(false);
}

void PenTool::ResyncAfterUndo(const EditablePath& restored)
{
    if (drawing) {
        const wxlunasvg::SVGElement* restoredElement = restored.element;
        // A path with several pieces may carry its element on the pieces and not on the whole.
        if (!restoredElement && restored.subpaths.size() >= 2)
            restoredElement = restored.subpaths.front().element;
        // Drawing goes on only if the undo concerned this very element, by pointer and by serial,
        // and the drawn subpath still exists in the restored data.
        if (restoredElement && restoredElement == element && restored.elementSerial == elementSerial &&
            ElementStillInDocument() && StartExtendingPath(restored, subpathIndex, elementSerial)) {
            shownPathData = committedPathData = ElementPathData();
            handlesArmed = handlesDragged = false;
            hasSegments = path.CountAnchors() > 1;
            if (ownStepsWithoutSegments > 0)
                --ownStepsWithoutSegments;
            // Called from inside the undo, before the history takes the step
            // off its list.
            const std::size_t steps = canvas->Host().UndoStepCount();
            // One less than the list shows: with 5 steps listed during the undo, 4 are left when
            // it ends, and FinishPath compares with that number.
            stepCountAfterOwnStep = steps > 0 ? steps - 1 : 0;
            // The undo emptied the selection; the path being drawn stays the
            // one the next click extends.
            ReplaceCanvasSelection({element});
            if (path.closed)
                drawing = false;
        } else {
            if (ElementStillInDocument() && ElementPathData() == shownPathData)
                RestoreCommittedPathData();
            drawing = handlesArmed = handlesDragged = false;
        }
    }
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    canvas->Refresh(false);
}

}  // namespace sw
