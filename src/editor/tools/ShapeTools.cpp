/*
 * Turns a mouse drag into one rectangle, ellipse or line element. The press stores the start
 * point, each motion with the left button down constrains the pointer and keeps the result in
 * document units, and the draw methods paint it scaled by the zoom. The document is left alone
 * until the release, which fills a snapshot and submits one add command through the canvas host.
 * The dragging flag ties the steps together: the first motion whose constrained point differs from
 * the start sets it, and without it a release submits nothing and no outline is painted.
 */
#include "editor/tools/ShapeTools.h"

#include <cmath>

#include <wx/brush.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/pen.h>

#include "commands/AddElementCommand.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "common/settings/Settings.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

// Read from the settings on each call, so a changed colour shows at the next paint.
wxColour ShapeHelperColour()
{
    const SettingColour& c = CurrentSettings().drawingHelperSelectColor;
    return wxColour(c.red, c.green, c.blue);
}

float ShapeSignedMagnitude(float value, float magnitude) { return value < 0.f ? -magnitude : magnitude; }

}  // namespace

// With start (10, 10) and pointer (40, 30), SHIFT cuts both offsets to the shorter one, 20, and
// the box runs from 10 to 30 on both axes. ALT alone mirrors the offsets about the start: -20 to
// 40 across and -10 to 30 down. Together they give -10 to 30 on both axes.
ShapeDragBox ConstrainShapeBox(swgfx::Point start, swgfx::Point p, bool shift, bool alt)
{
    ShapeDragBox out;
    float dx = p.x - start.x;
    float dy = p.y - start.y;
    float x0, y0, x1, y1;
    if (alt) {
        if (shift) {
            const float m = std::min(std::fabs(dx), std::fabs(dy));
            dx = ShapeSignedMagnitude(dx, m);
            dy = ShapeSignedMagnitude(dy, m);
        }
        out.current = {start.x + dx, start.y + dy};
        // Under ALT the label follows the raw pointer, even when SHIFT has shortened the offsets;
        // without ALT it sits at the constrained corner.
        out.label = p;
        x0 = start.x - dx, y0 = start.y - dy, x1 = start.x + dx, y1 = start.y + dy;
    } else {
        if (shift) {
            const float w = std::min(std::fabs(dx), std::fabs(dy));
            p.x = p.x > start.x ? start.x + w : start.x - w;
            p.y = p.y > start.y ? start.y + w : start.y - w;
        }
        out.current = p;
        out.label = p;
        x0 = start.x, y0 = start.y, x1 = p.x, y1 = p.y;
    }
    // A drag up or to the left puts the second corner before the first. Sorting here keeps widths
    // and heights taken from the box from going negative.
    out.left = std::min(x0, x1), out.right = std::max(x0, x1);
    out.top = std::min(y0, y1), out.bottom = std::max(y0, y1);
    return out;
}

swgfx::Point ConstrainLineEnd(swgfx::Point start, swgfx::Point p, bool shift)
{
    if (!shift || (p.x == start.x && p.y == start.y))
        return p;
    const double dx = static_cast<double>(p.x) - start.x;
    const double dy = static_cast<double>(p.y) - start.y;
    const double step = M_PI / 4.0;
    // A pointer 10 right and 6 down lies at about 31 degrees, or 0.69 steps, which rounds to one
    // step; with length 10 the line then ends about 7.07 right and 7.07 down.
    const double a = std::round(std::atan2(dy, dx) / step) * step;
    const double length = std::max(std::fabs(dx), std::fabs(dy));
    return {static_cast<float>(start.x + length * std::cos(a)), static_cast<float>(start.y + length * std::sin(a))};
}

wxString ShapeSizeLabel(float width, float height)
{
    return wxString::FromUTF8(swsvg::FormatFixedNumber(width, 2) + " x " + swsvg::FormatFixedNumber(height, 2));
}

void ShapeToolBase::OnMouseDown(wxMouseEvent& event)
{
    start = SnappedDocumentPoint(event);
    canvas->Host().SetSelectionBounds(start.x, start.y, start.x, start.y);
    canvas->Host().UpdateControls();
}

void ShapeToolBase::OnKeyDown(wxKeyEvent& event)
{
    // Esc abandons the shape being drawn.
    if (event.GetEventType() == wxEVT_KEY_DOWN && event.GetKeyCode() == WXK_ESCAPE && dragging)
        Cancel();
}

// Nothing is submitted while a drag is under way, so there is no document state to put back here.
void ShapeToolBase::Cancel()
{
    dragging = false;
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    canvas->SetHelpMessage(wxString());
    canvas->Refresh(false);
}

void BoxShapeTool::OnMouseMove(wxMouseEvent& event)
{
    canvas->SetCursor(wxCursor(wxCURSOR_CROSS));
    if (!event.Dragging() || !event.LeftIsDown())
        return;
    const ShapeDragBox dragged =
        ConstrainShapeBox(start, SnappedDocumentPoint(event), event.ShiftDown(), event.AltDown());
    current = dragged.current;
    box[0] = dragged.left, box[1] = dragged.top, box[2] = dragged.right, box[3] = dragged.bottom;
    canvas->Host().SetSelectionBounds(box[0], box[1], box[2], box[3]);
    canvas->SetHelpMessage(
        _("Press SHIFT to lock square aspect ratio - ALT to draw symmetrically, keeping initial center."));
    canvas->SetCursorMessage(ShapeSizeLabel(box[2] - box[0], box[3] - box[1]), {dragged.label.x, dragged.label.y});
    if (dragging) {
        canvas->Refresh(false);
    } else if (current.x != start.x || current.y != start.y) {
        // Later motions leave the flag set, even when the pointer returns to the start. A SHIFT
        // drag exactly along one axis squares to zero size and so does not set it.
        dragging = true;
        canvas->Refresh(false);
    }
}

void ShapeToolBase::FinishShape()
{
    canvas->SetCursorMessage(wxString(), {0.f, 0.f});
    canvas->Refresh();
    canvas->Host().UpdateStatusText();
}

namespace {

void SubmitNewShape(SvgCanvas* canvas, wxlunasvg::ElementID kind, ElementAttributeSnapshot& spec, bool line)
{
    qvSvgDocument* document = canvas->GetDocument();
    if (!document || !document->GetElementModel())
        return;
    DrawingPaintOptions options;
    DrawingContext context;
    canvas->Host().DrawingDefaults(options, context);
    spec.ApplyDrawingDefaults(options);
    // Cleared after the defaults are applied, so that they cannot give the line a fill.
    if (line)
        spec.fill.clear();
    // The first selected element, or null when nothing is selected, goes to the command as its
    // anchor.
    const std::vector<wxlunasvg::SVGElement*> selected = CanvasSelectedElements();
    wxlunasvg::SVGElement* anchor = selected.empty() ? nullptr : selected.front();
    canvas->Host().Submit(
        std::make_unique<AddElementCommand>(kind, spec, document->GetElementModel(), anchor, context));
}

}  // namespace

void BoxShapeTool::OnMouseUp(wxMouseEvent&)
{
    canvas->SetHelpMessage(wxString());
    if (!dragging)
        return;
    // Cleared before the submit, so a repaint during it draws no preview outline.
    dragging = false;
    ElementAttributeSnapshot spec;
    if (m_ellipse) {
        // A box from 10 to 30 across gives centre 20 and radius 10.
        const double width = static_cast<double>(box[2]) - box[0];
        const double height = static_cast<double>(box[3]) - box[1];
        spec.cx = static_cast<float>(box[0] + width / 2);
        spec.cy = static_cast<float>(box[1] + height / 2);
        spec.rx = static_cast<float>(width / 2);
        spec.ry = static_cast<float>(height / 2);
    } else {
        spec.x = box[0];
        spec.y = box[1];
        spec.width = box[2] - box[0];
        spec.height = box[3] - box[1];
    }
    SubmitNewShape(canvas, m_ellipse ? wxlunasvg::ElementID::Ellipse : wxlunasvg::ElementID::Rect, spec, false);
    FinishShape();
}

void BoxShapeTool::Draw(wxGraphicsContext& gc)
{
    if (!dragging)
        return;
    const float zoom = canvas->GetZoom();
    gc.SetPen(wxPen(ShapeHelperColour(), 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Only the box is scaled; the pen keeps its width of 1 at every zoom.
    const double x = box[0] * zoom, y = box[1] * zoom, w = (box[2] - box[0]) * zoom, h = (box[3] - box[1]) * zoom;
    if (m_ellipse)
        gc.DrawEllipse(x, y, w, h);
    else
        gc.DrawRectangle(x, y, w, h);
}

void LineTool::OnMouseMove(wxMouseEvent& event)
{
    canvas->SetCursor(wxCursor(wxCURSOR_CROSS));
    if (!event.Dragging() || !event.LeftIsDown())
        return;
    end = ConstrainLineEnd(start, SnappedDocumentPoint(event), event.ShiftDown());
    // The bounds and the label need sorted values, while start and end themselves keep the
    // direction in which the line was drawn.
    const float left = std::min(start.x, end.x), right = std::max(start.x, end.x);
    const float top = std::min(start.y, end.y), bottom = std::max(start.y, end.y);
    canvas->Host().SetSelectionBounds(left, top, right, bottom);
    canvas->SetCursorMessage(ShapeSizeLabel(right - left, bottom - top), {end.x, end.y});
    if (dragging) {
        canvas->Refresh(false);
    } else if (end.x != start.x || end.y != start.y) {
        dragging = true;
        canvas->Refresh(false);
    }
}

void LineTool::OnMouseUp(wxMouseEvent& event)
{
    if (!dragging)
        return;
    // The line ends where the button went up, not at the last motion.
    end = ConstrainLineEnd(start, SnappedDocumentPoint(event), event.ShiftDown());
    dragging = false;
    ElementAttributeSnapshot spec;
    spec.x1 = start.x, spec.y1 = start.y, spec.x2 = end.x, spec.y2 = end.y;
    SubmitNewShape(canvas, wxlunasvg::ElementID::Line, spec, true);
    FinishShape();
}

void LineTool::Draw(wxGraphicsContext& gc)
{
    if (!dragging)
        return;
    const float zoom = canvas->GetZoom();
    gc.SetPen(wxPen(ShapeHelperColour(), 1));
    gc.StrokeLine(start.x * zoom, start.y * zoom, end.x * zoom, end.y * zoom);
}

}  // namespace sw
