// The points of the selected paths as the point-editing tools show them: the
// outline, the anchors (filled when selected), the control handles with
// their arms, and the corner-rounding handles.
#include <algorithm>
#include <cmath>

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include "commands/EditorSelection.h"
#include "common/settings/Settings.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "geometry/CornerRounding.h"
#include "geometry/PathEditor.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

bool ShowsPoints(wxlunasvg::SVGElement* element)
{
    if (!element)
        return false;
    switch (element->id()) {
    case wxlunasvg::ElementID::Circle:
    case wxlunasvg::ElementID::Ellipse:
    case wxlunasvg::ElementID::Line:
    case wxlunasvg::ElementID::Path:
    case wxlunasvg::ElementID::Polygon:
    case wxlunasvg::ElementID::Polyline:
    case wxlunasvg::ElementID::Rect:
        break;
    default:
        return false;
    }
    const wxlunasvg::Element view(element);
    return view.getAttribute("display") != "none" && view.getAttribute("visibility") != "hidden";
}

// The outline of one (sub)path: anchors joined by lines, or by curves
// where control handles lie between them.
void AddOutline(wxGraphicsPath& outline, const EditablePath& path, double zoom)
{
    const std::vector<PathPoint>& points = path.points;
    std::size_t i = 0;
    while (i < points.size() && !points[i].IsAnchor())
        ++i;
    if (i >= points.size())
        return;
    outline.MoveToPoint(points[i].x * zoom, points[i].y * zoom);
    while (i + 1 < points.size()) {
        const PathPoint& next = points[i + 1];
        if (next.IsAnchor()) {
            outline.AddLineToPoint(next.x * zoom, next.y * zoom);
            i += 1;
        } else if (i + 3 < points.size() && points[i + 2].IsControl() && points[i + 3].IsAnchor()) {
            outline.AddCurveToPoint(next.x * zoom, next.y * zoom, points[i + 2].x * zoom, points[i + 2].y * zoom,
                                    points[i + 3].x * zoom, points[i + 3].y * zoom);
            i += 3;
        } else if (i + 2 < points.size() && points[i + 2].IsAnchor()) {
            outline.AddQuadCurveToPoint(next.x * zoom, next.y * zoom, points[i + 2].x * zoom, points[i + 2].y * zoom);
            i += 2;
        } else {
            break;
        }
    }
    if (path.closed)
        outline.CloseSubpath();
}

void DrawPoints(wxGraphicsContext& gc, EditablePath& path, double zoom, bool showHandles, const wxColour& colour,
                const std::vector<PathPointKey>& selectedKeys, double scale)
{
    const double half = 3.5 * scale;
    const double radius = 3.0 * scale;
    if (showHandles) {
        gc.SetPen(wxPen(colour, 1));
        for (const PathPoint& point : path.points) {
            if (!point.IsControl() || !point.anchor)
                continue;
            gc.StrokeLine(point.anchor->x * zoom, point.anchor->y * zoom, point.x * zoom, point.y * zoom);
        }
        gc.SetBrush(wxBrush(colour));
        for (const PathPoint& point : path.points)
            if (point.IsControl())
                gc.DrawEllipse(point.x * zoom - radius, point.y * zoom - radius, 2 * radius, 2 * radius);
    }
    gc.SetPen(wxPen(colour, 1));
    for (const PathPoint& point : path.points) {
        if (!point.IsAnchor())
            continue;
        const PathPointKey key = MakePathPointKey(path.elementSerial, point.index, path.subpathIndex);
        const bool selected = std::find(selectedKeys.begin(), selectedKeys.end(), key) != selectedKeys.end();
        gc.SetBrush(selected ? wxBrush(colour) : *wxWHITE_BRUSH);
        gc.DrawRectangle(std::floor(point.x * zoom - half) + 0.5, std::floor(point.y * zoom - half) + 0.5, 2 * half,
                         2 * half);
    }
    if (showHandles && CurrentSettings().showCornerHandles) {
        std::vector<CornerWidget> widgets;
        CollectCornerWidgets(path, static_cast<float>(zoom), widgets, static_cast<float>(scale));
        gc.SetBrush(*wxTRANSPARENT_BRUSH);
        for (const CornerWidget& widget : widgets)
            gc.DrawEllipse(widget.widgetX * zoom - radius, widget.widgetY * zoom - radius, 2 * radius, 2 * radius);
    }
}

}  // namespace

void SvgCanvas::DrawSelectedPathPoints(wxGraphicsContext& gc, bool showHandles)
{
    const SettingColour& setting = CurrentSettings().drawingHelperDirectSelectColor;
    const wxColour colour(setting.red, setting.green, setting.blue);
    const double zoom = m_zoom;
    const double scale = std::max(1.0, GetContentScaleFactor());
    const std::vector<PathPointKey>& keys = GetEditorSelection().selectedPointKeys;
    for (wxlunasvg::SVGElement* element : CanvasSelectedElements()) {
        if (!ShowsPoints(element))
            continue;
        // Read from the document at every paint: a drag's preview is there.
        EditablePath loaded;
        if (!loaded.LoadFromElement(wxlunasvg::Element(element)))
            continue;
        const int serial = static_cast<int>(element->serial());
        std::vector<EditablePath> parts;
        if (loaded.subpaths.empty()) {
            loaded.elementSerial = serial;
            loaded.Relink(0, false);
            parts.push_back(std::move(loaded));
        } else {
            for (std::size_t i = 0; i < loaded.subpaths.size(); ++i) {
                EditablePath sub = loaded.subpaths[i];
                sub.elementSerial = serial;
                sub.isSubpath = true;
                sub.Relink(static_cast<int>(i), false);
                parts.push_back(std::move(sub));
            }
        }
        wxGraphicsPath outline = gc.CreatePath();
        for (const EditablePath& part : parts)
            AddOutline(outline, part, zoom);
        gc.SetPen(wxPen(colour, 1));
        gc.SetBrush(*wxTRANSPARENT_BRUSH);
        gc.StrokePath(outline);
        for (EditablePath& part : parts)
            DrawPoints(gc, part, zoom, showHandles, colour, keys, scale);
    }
}

}  // namespace sw
