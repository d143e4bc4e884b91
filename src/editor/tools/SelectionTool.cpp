/*
 * Turns left-button presses, drags and releases on the canvas into selection changes and into
 * resize, rotate and move steps. A press chooses the mode: a handle of the current selection box,
 * then a rotation zone, then the frontmost element hit, and failing all of these a marquee. Each
 * drag event runs a fresh command from the state captured at the press, directly and outside the
 * history; the release submits a command built from that same state. The captured elements, their
 * snapshots and, for resize and rotate, their boxes are parallel lists, so they must be refilled
 * together whenever the selection changes during a gesture.
 */
#include "editor/tools/SelectionTool.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <wx/brush.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/pen.h>

#include "commands/ConvertToPathCommands.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/MoveCommands.h"
#include "commands/ResizeCommands.h"
#include "commands/RotateCommands.h"
#include "commands/SimpleElementCommands.h"
#include "common/settings/Settings.h"
#include "ui/InterfaceArtwork.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/tools/ToolCursors.h"
#include "editor/tools/ToolSnapshots.h"
#include "geometry/HitTest.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;

constexpr float kMinimumBoxExtent = 1e-5f;

// std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Both roundings are
// plain functions because ScaledSelectionBox takes its rounding as a function pointer.
float SelectionRoundWhole(float v) { return std::round(v); }
float SelectionRoundTenth(float v) { return std::round(v * 10.f) / 10.f; }

// A press passes true and can take a whole group; the marquee passes false and collects just the
// shapes.
bool IsSelectionPickKind(ElementID id, bool allowGroup)
{
    return wxlunasvg::isBasicShapeKind(id) || (allowGroup && id == ElementID::G);
}

// The filter for both picking ways, run before the geometric hit test, so a hidden or locked
// element lets the press through to whatever lies beneath it.
bool MayBePicked(const wxlunasvg::SVGElement* element, bool allowGroup)
{
    if (!element || !IsSelectionPickKind(element->id(), allowGroup))
        return false;
    if (element->isDisplayNone() || element->isVisibilityHidden())
        return false;
    const EditorHost& host = CurrentEditorHost();
    if (host.IsElementLocked(element))
        return false;
    // A group holding a locked element is refused as a whole, since moving the group would carry
    // the locked element along.
    if ((element->id() == ElementID::G || element->id() == ElementID::Svg) && host.HasLockedDescendant(element))
        return false;
    return true;
}

// Read from the settings on each call, so a changed colour shows at the next paint.
wxColour SelectionHelperColour()
{
    const SettingColour& c = CurrentSettings().drawingHelperSelectColor;
    return wxColour(c.red, c.green, c.blue);
}

// The four numbers are left, top, right and bottom edges, not a position with a width and height.
GeometryBox ToGeometryBox(const std::array<float, 4>& box) { return {box[0], box[1], box[2], box[3]}; }

// Keeps the order, so box i still belongs to target i when a command receives both lists.
std::vector<GeometryBox> ToGeometryBoxes(const std::vector<std::array<float, 4>>& boxes)
{
    std::vector<GeometryBox> out;
    out.reserve(boxes.size());
    for (const auto& box : boxes)
        out.push_back(ToGeometryBox(box));
    return out;
}

wxString SelectionFixed(float value) { return wxString::FromUTF8(swsvg::FormatFixedNumber(value, 2)); }

// The press's element test: what the user sees, or the outline only, as the
// preference says at the time of the press.
bool SelectionPickHit(const wxlunasvg::SVGElement* element, swgfx::Point point, float tolerance)
{
    // Mode 1 tests the painted pixels; any other value falls through to the outline test.
    if (CurrentSettings().selectionHitTestMode == 1)
        return HitTestElementPixels(element, point, tolerance);
    return PointOnElementOutline(point, element, tolerance);
}

// Falls back to the stock arrow when the drawn cursor could not be made.
void SetSelectionCursor(SvgCanvas* canvas, const wxCursor& cursor)
{
    canvas->SetCursor(cursor.IsOk() ? cursor : wxCursor(wxCURSOR_ARROW));
}

}  // namespace

const wxCursor& SelectionArrowCursor()
{
    static wxCursor* cursor = nullptr;
    return ToolCursorFromArtwork(cursor, SvgCursorSelectionArrow, 22, 4, 2);
}

const wxCursor& SelectionRotationCursor()
{
    static wxCursor* cursor = nullptr;
    return ToolCursorFromArtwork(cursor, SvgCursorSelectionRotate, 22, 11, 11);
}

// Row by row from the top left, with the centre left out: 1 2 3 on the top edge, 4 and 5 at the
// sides, 6 7 8 on the bottom. A handle's number is its index here plus one. For x 10, y 20, w 100,
// h 40, handle 5 lies at (110, 40).
std::array<swgfx::Point, 8> SelectionHandlePoints(float x, float y, float w, float h)
{
    return {{{x, y},
             {x + w / 2, y},
             {x + w, y},
             {x, y + h / 2},
             {x + w, y + h / 2},
             {x, y + h},
             {x + w / 2, y + h},
             {x + w, y + h}}};
}

// Returns 1 to 8, or 0 for no handle. The first handle in range wins, not the nearest: on a box 10
// wide with radius 8, a press exactly on the top middle is 5 away from the corner and returns 1,
// not 2.
int HitSelectionHandle(float x, float y, float w, float h, swgfx::Point p, float radius)
{
    const auto points = SelectionHandlePoints(x, y, w, h);
    for (int i = 0; i < 8; ++i)
        if (std::hypot(p.x - points[i].x, p.y - points[i].y) < radius)
            return i + 1;
    return 0;
}

// Four circles set diagonally outside the corners. With offset and radius both 16 a centre is
// about 22.6 from its corner, so the circle begins about 6.6 outside it and overlaps the outer
// part of a handle of radius 8.
bool HitRotationZone(float x, float y, float w, float h, swgfx::Point p, float offset, float radius)
{
    const swgfx::Point centres[4] = {{x - offset, y - offset},
                                     {x + w + offset, y - offset},
                                     {x - offset, y + h + offset},
                                     {x + w + offset, y + h + offset}};
    for (const swgfx::Point& c : centres)
        if (std::hypot(p.x - c.x, p.y - c.y) < radius)
            return true;
    return false;
}

// Works out every edge from the box at the press, so repeated calls during a drag do not add up.
// Box {0, 0, 100, 50} with handle 8, dx 10 and dy 5 gives {0, 0, 110, 55}, and {-10, -5, 110, 55}
// when symmetric. Edges that do not move keep their unrounded values. An edge may be dragged past
// the opposite one; the result then has left greater than right, or top greater than bottom, and
// is not reordered.
std::array<float, 4> ScaledSelectionBox(const std::array<float, 4>& s, int handle, float dx, float dy, bool symmetric,
                                        float (*R)(float))
{
    float left = s[0], top = s[1], right = s[2], bottom = s[3];
    const float L = s[0], T = s[1], Rt = s[2], B = s[3];
    // A corner handle sets one horizontal and one vertical flag, a side handle just one, so
    // handles 2 and 7 leave the width alone and 4 and 5 the height.
    const bool movesLeft = handle == 1 || handle == 4 || handle == 6;
    const bool movesRight = handle == 3 || handle == 5 || handle == 8;
    const bool movesTop = handle == 1 || handle == 2 || handle == 3;
    const bool movesBottom = handle == 6 || handle == 7 || handle == 8;
    if (movesLeft) {
        left = R(L + dx);
        if (symmetric)
            right = R(Rt - dx);
    }
    if (movesRight) {
        right = R(Rt + dx);
        if (symmetric)
            left = R(L - dx);
    }
    if (movesTop) {
        top = R(T + dy);
        if (symmetric)
            bottom = R(B - dy);
    }
    if (movesBottom) {
        bottom = R(B + dy);
        if (symmetric)
            top = R(T - dy);
    }
    // Edges that coincide are parted by a tiny amount, by shifting the right or bottom one
    // whichever edge is being dragged. This also applies to a flat selection, such as a horizontal
    // line, whose height was zero before the drag.
    if (left == right)
        right = left + kMinimumBoxExtent;
    if (top == bottom)
        bottom = top + kMinimumBoxExtent;
    return {left, top, right, bottom};
}

// The sign is turned round because document y grows downward: a positive angle is clockwise on
// screen, and the label counts counterclockwise as positive. An angle of 30 reads -30.00 °.
wxString RotationLabel(float angle)
{
    return wxString::FromUTF8(swsvg::FormatFixedNumber(-angle, 2)) + wxS(" ") + wxString::FromUTF8("\xC2\xB0");
}

SelectionTool::~SelectionTool() = default;

// Whole units while snapping to the grid, tenths otherwise. MoveStep and the release both round
// through here, so the recorded move matches the last preview.
float SelectionTool::R(float value) const
{
    return canvas->IsSnapToGrid() ? SelectionRoundWhole(value) : SelectionRoundTenth(value);
}

// Replaces targets with the current selection and takes one snapshot per element in the same
// order. Call it after every change to the selection and before any preview, or the snapshots
// would hold previewed values. It does not fill elementBoxes; the callers that need them do that
// afterwards.
void SelectionTool::CaptureSnapshots()
{
    targets = CanvasSelectedElements();
    snapshots.clear();
    snapshots.reserve(targets.size());
    for (wxlunasvg::SVGElement* element : targets) {
        ElementAttributeSnapshot snapshot;
        snapshot.Capture(element);
        snapshots.push_back(std::move(snapshot));
    }
}

void SelectionTool::OnMouseDown(wxMouseEvent& event)
{
    qvSvgDocument* document = canvas->GetDocument();
    if (!canvas->HasDocument() || !document->GetElementModel())
        return;
    wxlunasvg::Document* model = document->GetElementModel();
    // The layout must be current before the selection box, the element boxes and the hit tests are
    // read below.
    model->updateLayout();
    // Everything left from the previous gesture is cleared here, because a plain click returns
    // early from OnMouseUp without resetting its flags.
    dragStarted = pressed = scaling = rotating = scaleStrokes = false;
    previewed = false;
    angle = 0.f;
    firstStepPending = true;
    marqueeActive = false;
    handle = 0;
    symmetric = event.AltDown();
    pressPoint = ExactDocumentPoint(event);
    const float zoom = canvas->GetZoom();
    CanvasHost& host = canvas->Host();

    float x = 0, y = 0, w = 0, h = 0;
    if (canvas->SelectionBox(x, y, w, h)) {
        // Dividing by the zoom keeps the reach at 8 pixels on screen: at zoom 2 it is 4 document
        // units.
        handle = HitSelectionHandle(x, y, w, h, pressPoint, 8.f / zoom);
        scaling = handle != 0;
        // Tried just when no handle was hit, so where the two areas overlap the handle wins.
        if (!scaling)
            rotating = HitRotationZone(x, y, w, h, pressPoint, CanvasScaleForDpi(canvas, 16) / zoom, 16.f / zoom);
        if (scaling || rotating) {
            // Extend first, then capture, so that the elements this adds get snapshots and boxes
            // too.
            ExtendCanvasSelectionWithDescendants();
            CaptureSnapshots();
            pressed = true;
            startBox = {x, y, x + w, y + h};
            // Filled in the order of targets, because the resize and rotate commands pair boxes
            // with elements by position.
            elementBoxes.clear();
            for (wxlunasvg::SVGElement* element : targets) {
                const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
                elementBoxes.push_back({box.x, box.y, box.x + box.w, box.y + box.h});
            }
            // Leaves before the element search: a press on a handle acts on the current selection
            // even if another element lies under the pointer.
            return;
        }
    }

    const std::vector<wxlunasvg::SVGElement*>& elements = document->GetElements();
    if (elements.empty())
        return;
    host.RefreshSelectionInfo();
    canvas->Refresh(false);
    const float tolerance = 8.f / zoom;
    // Later elements paint over earlier ones, so walking backwards finds the frontmost first; the
    // loop stops at the first hit.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        wxlunasvg::SVGElement* element = *it;
        if (!MayBePicked(element, true) || !SelectionPickHit(element, pressPoint, tolerance))
            continue;
        std::vector<wxlunasvg::SVGElement*> selection = CanvasSelectedElements();
        // A press on an element outside the selection replaces it, or adds to it with SHIFT. A
        // press on one already selected keeps the others, so that a drag moves them all together.
        if (!IsInsideCanvasSelection(element)) {
            firstStepPending = true;
            if (!event.ShiftDown())
                selection.clear();
            selection.push_back(element);
            ReplaceCanvasSelection(selection);
            host.RefreshSelectionInfo();
            canvas->Refresh(false);
            pressed = true;
            CaptureSnapshots();
        } else {
            ExtendCanvasSelectionWithDescendants();
            if (event.ShiftDown()) {
                // Read again because the extension above may have changed the selection since the
                // first copy.
                selection = CanvasSelectedElements();
                selection.erase(std::remove(selection.begin(), selection.end(), element), selection.end());
                ReplaceCanvasSelection(selection);
                host.RefreshSelectionInfo();
                canvas->Refresh(false);
            }
            // Captured after the SHIFT removal, so every snapshot belongs to
            // an element that is still selected.
            CaptureSnapshots();
            host.RefreshSelectionInfo();
            pressed = true;
            firstStepPending = true;
        }
        float bx = 0, by = 0, bw = 0, bh = 0;
        // Measured again since the press may have changed the selection; MoveStep shifts this box
        // to report the new bounds.
        canvas->SelectionBox(bx, by, bw, bh);
        startBox = {bx, by, bx + bw, by + bh};
        break;
    }
    // Nothing was hit, so a marquee starts. Without SHIFT the selection is emptied now; with SHIFT
    // it is kept for the marquee to add to or remove from.
    if (!pressed) {
        if (!event.ShiftDown()) {
            ReplaceCanvasSelection({});
            host.RefreshSelectionInfo();
        }
        marqueeActive = true;
        marqueeRect = {};
        firstStepPending = true;
        canvas->SetHelpMessage(_("Press SHIFT to add/remove from selection"));
    }
    canvas->Refresh(false);
}

void SelectionTool::UpdateHoverCursor(const wxPoint& windowPosition)
{
    const floatPoint exact = canvas->ClientToDocument(windowPosition);
    const swgfx::Point p{SelectionRoundTenth(exact.x), SelectionRoundTenth(exact.y)};
    float x = 0, y = 0, w = 0, h = 0;
    if (!canvas->SelectionBox(x, y, w, h)) {
        SetSelectionCursor(canvas, SelectionArrowCursor());
        return;
    }
    const float zoom = canvas->GetZoom();
    // Indexed by handle number minus one. Opposite handles share a cursor: 1 and 8 the falling
    // diagonal, 3 and 6 the rising one.
    static const wxStockCursor sizing[8] = {wxCURSOR_SIZENWSE, wxCURSOR_SIZENS,   wxCURSOR_SIZENESW, wxCURSOR_SIZEWE,
                                            wxCURSOR_SIZEWE,   wxCURSOR_SIZENESW, wxCURSOR_SIZENS,   wxCURSOR_SIZENWSE};
    const int hit = HitSelectionHandle(x, y, w, h, p, 8.f / zoom);
    // Where a handle and a rotation zone overlap the cursor shows rotation,
    // though a press there scales.
    if (HitRotationZone(x, y, w, h, p, CanvasScaleForDpi(canvas, 16) / zoom, 16.f / zoom))
        SetSelectionCursor(canvas, SelectionRotationCursor());
    else if (hit)
        canvas->SetCursor(wxCursor(sizing[hit - 1]));
    else
        SetSelectionCursor(canvas, SelectionArrowCursor());
}

// Sets the hover cursor when no drag is running, then sends a left-button drag to the step for the
// mode the press chose. The offset is measured from the press point, not from the last event, so
// each step sees the whole distance.
void SelectionTool::OnMouseMove(wxMouseEvent& event)
{
    // Once a drag has begun the cursor stays as it was, even when the pointer leaves the handle.
    if (!dragStarted)
        UpdateHoverCursor(event.GetPosition());
    if (!pressed && !marqueeActive)
        return;
    // Read at each event, so ALT can be pressed or let go in the middle of a resize.
    symmetric = event.AltDown();
    if (!event.Dragging() || !event.LeftIsDown())
        return;
    dragStarted = true;
    const swgfx::Point pointer = ExactDocumentPoint(event);
    offset = {pointer.x - pressPoint.x, pointer.y - pressPoint.y};
    // A SHIFT press may have taken the last element out of the selection, leaving nothing to drag.
    if (!marqueeActive && targets.empty())
        return;
    if (scaling)
        ScaleStep(event, pointer);
    else if (rotating)
        RotateStep(event, pointer);
    else if (marqueeActive)
        marqueeRect = {std::min(pressPoint.x, pointer.x), std::min(pressPoint.y, pointer.y),
                       std::max(pressPoint.x, pointer.x), std::max(pressPoint.y, pointer.y)};
    else
        MoveStep(event, pointer);
    // The step has changed attributes, so the layout is brought up to date before the canvas is
    // told to show them.
    if (qvSvgDocument* document = canvas->GetDocument(); document && document->GetElementModel())
        document->GetElementModel()->updateLayout();
    canvas->DocumentChanged();
}

// Previews a resize: adjusts the offset for the aspect lock, derives the new box from the press
// box and applies it to the press snapshots. The release reuses newBox and scaleStrokes as they
// are left here.
void SelectionTool::ScaleStep(const wxMouseEvent& event, swgfx::Point pointer)
{
    scaleStrokes = event.ControlDown();
    double dx = offset.x, dy = offset.y;
    const double width = static_cast<double>(startBox[2]) - startBox[0];
    const double height = static_cast<double>(startBox[3]) - startBox[1];
    // The lock needs a finite box with a real width and height, as the ratio divides by the height
    // and is itself a divisor. Without one, SHIFT has no effect.
    if (event.ShiftDown() && std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) {
        const double ratio = width / height;
        double ndx = dx, ndy = dy;
        // The larger pointer movement leads and the other follows the ratio. For a 200 by 100 box
        // the ratio is 2, so dx 40 and dy 10 become 40 and 20. Side handles match neither branch
        // and stay unlocked.
        if (handle == 1 || handle == 8) {
            if (std::fabs(dx) > std::fabs(dy))
                ndy = dx / ratio;
            else
                ndx = dy * ratio;
        } else if (handle == 3 || handle == 6) {
            // On this diagonal growing means opposite signs: with ratio 2, handle 3 pulled right
            // by 40 must move the top edge by -20.
            if (std::fabs(dx) > std::fabs(dy))
                ndy = -dx / ratio;
            else
                ndx = -dy * ratio;
        }
        if (std::isfinite(ndx) && std::isfinite(ndy))
            dx = ndx, dy = ndy;
    }
    offset = {static_cast<float>(dx), static_cast<float>(dy)};
    newBox = ScaledSelectionBox(startBox, handle, offset.x, offset.y, symmetric,
                                canvas->IsSnapToGrid() ? SelectionRoundWhole : SelectionRoundTenth);
    ResizeCommand preview(targets, snapshots, ToGeometryBoxes(elementBoxes), ToGeometryBox(startBox),
                          ToGeometryBox(newBox), scaleStrokes);
    // Executed directly instead of being submitted, so the preview adds no undo step; previewed
    // then tells Cancel that there is something to put back.
    preview.execute();
    previewed = true;
    // Named after the moving edge: the first holds the x of a vertical edge, the second the y of a
    // horizontal one. A side handle fills one of them, a corner both.
    wxString vertical, horizontal;
    if (handle == 1 || handle == 4 || handle == 6)
        vertical = SelectionFixed(newBox[0]);
    if (handle == 3 || handle == 5 || handle == 8)
        vertical = SelectionFixed(newBox[2]);
    if (handle == 1 || handle == 2 || handle == 3)
        horizontal = SelectionFixed(newBox[1]);
    if (handle == 6 || handle == 7 || handle == 8)
        horizontal = SelectionFixed(newBox[3]);
    const wxString label = vertical.empty()     ? horizontal
                           : horizontal.empty() ? vertical
                                                : vertical + wxS(", ") + horizontal;
    canvas->SetCursorMessage(label, {pointer.x, pointer.y});
    canvas->Host().SetSelectionBounds(newBox[0], newBox[1], newBox[2], newBox[3]);
    canvas->SetHelpMessage(
        _("Press SHIFT to lock aspect ratio - ALT to resize symmetrically - CTRL to resize stroke width."));
}

// Previews a rotation by the angle the pointer has swept around the middle of the press box. On
// the first drag event it may also convert shapes to paths, which replaces targets, snapshots and
// boxes before the first preview uses them.
void SelectionTool::RotateStep(const wxMouseEvent& event, swgfx::Point pointer)
{
    // Done at the first movement, not at the press, so that merely clicking in a rotation zone
    // converts nothing.
    if (firstStepPending) {
        bool anyShape = false;
        // Paths and groups need no conversion; one other shape among the targets is enough to
        // convert.
        for (const wxlunasvg::SVGElement* element : targets)
            anyShape = anyShape || (element && element->id() != ElementID::Path && element->id() != ElementID::G &&
                                    IsSelectionPickKind(element->id(), false));
        qvSvgDocument* document = canvas->GetDocument();
        if (anyShape && document && document->GetElementModel()) {
            // The shapes become paths first, as a step of their own, so that
            // they can turn exactly.
            auto convert = std::make_unique<ConvertToPathCommand>(document->GetElementModel(), targets);
            // Kept because Submit takes ownership. It is read just after Submit reports success,
            // and relies on the accepted command staying alive.
            ConvertToPathCommand* conversion = convert.get();
            if (canvas->Host().Submit(std::move(convert))) {
                // The new paths are looked up by serial rather than through the old pointers in
                // targets, which CaptureSnapshots replaces below.
                std::vector<wxlunasvg::SVGElement*> converted;
                for (const std::uint32_t serial : conversion->SelectionSerials())
                    if (wxlunasvg::SVGElement* element =
                            FindElementBySerial(document->GetElementModel(), static_cast<int>(serial)))
                        converted.push_back(element);
                ReplaceCanvasSelection(converted);
            }
            document->GetElementModel()->updateLayout();
            // From here the snapshots describe the converted paths, so undoing the rotation
            // returns to the paths and the conversion is undone separately.
            CaptureSnapshots();
            elementBoxes.clear();
            for (wxlunasvg::SVGElement* element : targets) {
                const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
                elementBoxes.push_back({box.x, box.y, box.x + box.w, box.y + box.h});
            }
        }
        firstStepPending = false;
    }
    // This centre serves to measure the pointer's angle; the command gets the element boxes
    // instead. startBox is not measured again after a conversion, so the angle's origin holds
    // still through the drag.
    const float cx = static_cast<float>(startBox[0] + (static_cast<double>(startBox[2]) - startBox[0]) * 0.5);
    const float cy = static_cast<float>(startBox[1] + (static_cast<double>(startBox[3]) - startBox[1]) * 0.5);
    // Brings atan2's range of -180 to 180 into 0 to 360, so -90 becomes 270.
    const auto degrees = [](double radians) {
        double value = radians * (180.0 / 3.1415927);
        return value < 0 ? value + 360.0 : value;
    };
    const double a0 = degrees(std::atan2(pressPoint.y - cy, pressPoint.x - cx));
    const double a1 = degrees(std::atan2(pointer.y - cy, pointer.x - cx));
    angle = static_cast<float>(a1 - a0);
    // Snaps the swept angle, not the final orientation: 37 becomes 30 and 38 becomes 45.
    if (event.ShiftDown())
        angle = 15.f * std::round(angle / 15.f);
    RotateCommand preview(targets, snapshots, ToGeometryBoxes(elementBoxes), angle);
    preview.execute();
    previewed = true;
    // The difference of two angles can reach almost a full turn either way. A press at 350 and a
    // pointer at 10 give -340, which becomes 20 here. A full turn changes nothing in the result,
    // so doing this after the preview is fine, and the release records the short angle.
    if (angle > 180.f)
        angle -= 360.f;
    if (angle < -180.f)
        angle += 360.f;
    canvas->SetCursorMessage(RotationLabel(angle), {pointer.x, pointer.y});
    // The frame stays hidden while the elements turn; both the release and Cancel show it again.
    canvas->SetShowSelectionFrame(false);
    canvas->SetHelpMessage(wxGetTranslation(wxString::FromUTF8(wxTRANSLATE("Press SHIFT to snap angle to 15\xC2\xB0 steps."))));
}

// Previews a move by the rounded distance from the press. Distances are rounded, not positions:
// with grid snap an element at 10.3 dragged by 4.8 ends at 15.3.
void SelectionTool::MoveStep(const wxMouseEvent& event, swgfx::Point pointer)
{
    // ALT counts at the first drag event alone, since the flag is cleared straight after;
    // otherwise every event would add another set of copies. The duplication is submitted as a
    // step of its own, before the move.
    if (firstStepPending && event.AltDown()) {
        // The copies stay where the originals were; the originals move.
        canvas->Host().Submit(std::make_unique<DuplicateCommand>(targets, 0.f, 0.f));
    }
    firstStepPending = false;
    const float rdx = R(offset.x), rdy = R(offset.y);
    MoveCommand preview(targets, snapshots, rdx, rdy);
    preview.execute();
    previewed = true;
    canvas->Host().SetSelectionBounds(startBox[0] + rdx, startBox[1] + rdy, startBox[2] + rdx, startBox[3] + rdy);
    const wxString label = wxS("(") + (rdx >= 0.f ? wxS("+") : wxString()) + SelectionFixed(rdx) + wxS(", ") +
                           SelectionFixed(rdy) + wxS(")");
    canvas->SetCursorMessage(label, {pointer.x, pointer.y});
    canvas->SetHelpMessage(_("Press ALT to duplicate elements."));
}

// Merges the elements the marquee touches into the selection. With SHIFT held at the release each
// one is toggled: with A and B selected, a marquee over B and C leaves A and C. Without it
// elements are only added, and the selection is already empty if the press was also made without
// SHIFT.
void SelectionTool::MarqueeRelease(const wxMouseEvent& event)
{
    qvSvgDocument* document = canvas->GetDocument();
    if (document && !document->GetElements().empty()) {
        canvas->Host().RefreshSelectionInfo();
        canvas->Refresh(false);
        const HitRect rect{marqueeRect[0], marqueeRect[1], marqueeRect[2], marqueeRect[3]};
        std::vector<wxlunasvg::SVGElement*> selection = CanvasSelectedElements();
        // Looked up by element, not searched: a marquee over a large icon
        // with everything selected meets every element.
        std::unordered_set<const wxlunasvg::SVGElement*> chosen(selection.begin(), selection.end());
        std::unordered_set<const wxlunasvg::SVGElement*> dropped;
        const std::vector<wxlunasvg::SVGElement*>& elements = document->GetElements();
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            wxlunasvg::SVGElement* element = *it;
            if (!MayBePicked(element, false) || !ElementIntersectsRect(rect, element))
                continue;
            if (event.ShiftDown() && chosen.count(element)) {
                chosen.erase(element);
                dropped.insert(element);
            } else if (!chosen.count(element)) {
                chosen.insert(element);
                selection.push_back(element);
            }
        }
        // Removed in one pass after the loop, which keeps the order of the rest and avoids
        // searching the list for each dropped element.
        if (!dropped.empty())
            selection.erase(std::remove_if(selection.begin(), selection.end(),
                                           [&](const wxlunasvg::SVGElement* e) { return dropped.count(e) > 0; }),
                            selection.end());
        ReplaceCanvasSelection(selection);
        canvas->Host().RefreshSelectionInfo();
        canvas->Refresh(false);
        // Makes targets and snapshots match the new selection.
        CaptureSnapshots();
    }
    marqueeActive = false;
    marqueeRect = {};
    canvas->Refresh(false);
}

// Ends a drag by recording it. A press without movement returns early, as its selection change was
// already made in OnMouseDown.
void SelectionTool::OnMouseUp(wxMouseEvent& event)
{
    canvas->SetHelpMessage(wxString());
    if (!pressed && !marqueeActive)
        return;
    if (!dragStarted)
        return;
    if (!marqueeActive && targets.empty())
        return;
    dragStarted = false;
    pressed = false;
    CanvasHost& host = canvas->Host();
    // Each command runs from the press's snapshots, so the document ends as
    // the last preview left it; the run starts from the press, so the
    // history's record, and undo, return to it.
    if (scaling) {
        SubmitFromPress(*canvas, targets, snapshots,
                        std::make_unique<ResizeCommand>(targets, snapshots, ToGeometryBoxes(elementBoxes),
                                                        ToGeometryBox(startBox), ToGeometryBox(newBox), scaleStrokes));
    } else if (rotating) {
        SubmitFromPress(*canvas, targets, snapshots,
                        std::make_unique<RotateCommand>(targets, snapshots, ToGeometryBoxes(elementBoxes), angle));
        // Cleared after the command has taken its value.
        angle = 0.f;
    } else if (marqueeActive) {
        MarqueeRelease(event);
    } else {
        SubmitFromPress(*canvas, targets, snapshots,
                        std::make_unique<MoveCommand>(targets, snapshots, R(offset.x), R(offset.y)));
    }
    // The result is now recorded, so a later Cancel must not put the press state back over it.
    previewed = false;
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    canvas->SetShowSelectionFrame(true);
    host.UpdateStatusText();
    canvas->DocumentChanged();
    // The bar's X, Y, W and H show where the selection went.
    host.RefreshSelectionInfo();
}

void SelectionTool::Draw(wxGraphicsContext& gc)
{
    if (!marqueeActive)
        return;
    const float zoom = canvas->GetZoom();
    // The marquee is kept in document units and scaled here, so the pen stays one pixel wide at
    // any zoom.
    const double x = marqueeRect[0] * zoom, y = marqueeRect[1] * zoom;
    const double w = (marqueeRect[2] - marqueeRect[0]) * zoom, h = (marqueeRect[3] - marqueeRect[1]) * zoom;
    // Skips a marquee that has not been dragged yet; one that is flat in a single direction is
    // still drawn.
    if (w == 0 && h == 0)
        return;
    gc.SetPen(wxPen(SelectionHelperColour(), 1, wxPENSTYLE_DOT));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(x, y, w, h);
    gc.DrawRectangle(x + 1, y + 1, w - 2, h - 2);
}

void SelectionTool::OnKeyDown(wxKeyEvent& event)
{
    // Esc abandons a drag in progress; the release that follows finds
    // nothing pressed and records nothing.
    if (event.GetEventType() == wxEVT_KEY_DOWN && event.GetKeyCode() == WXK_ESCAPE && (pressed || marqueeActive))
        Cancel();
}

// Does nothing unless a preview has run since the press. The flag is cleared first, so a second
// call restores nothing.
void SelectionTool::RestorePressState()
{
    if (!previewed)
        return;
    previewed = false;
    RestorePressSnapshots(*canvas, targets, snapshots);
    canvas->DocumentChanged();
}

void SelectionTool::Cancel()
{
    // A drag cut short must not leave its preview in the document: nothing
    // recorded it, so undo could never take it back.
    RestorePressState();
    dragStarted = pressed = scaling = rotating = false;
    marqueeActive = false;
    handle = 0;
    canvas->SetShowSelectionFrame(true);
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    canvas->SetHelpMessage(wxString());
    canvas->Refresh(false);
}

}  // namespace sw
