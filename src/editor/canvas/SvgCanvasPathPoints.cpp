// The points of the selected paths as the point-editing tools show them: the
// outline, the anchors (filled when selected), the control handles with
// their arms, and the corner-rounding handles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/colour.h>
#include <wx/graphics.h>

#include "commands/EditorSelection.h"
#include "common/settings/Settings.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/OverlayRaster.h"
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

// Straight pieces along a curve, enough that none strays a pixel from it.
int CurvePieces(double length)
{
    return std::clamp(static_cast<int>(std::ceil(length / 4.0)), 1, 64);
}

// The outline of one (sub)path: anchors joined by lines, or by curves
// where control handles lie between them.
void AddOutline(OverlayRaster& raster, const EditablePath& path, double zoom, const wxColour& colour)
{
    const std::vector<PathPoint>& points = path.points;
    std::size_t i = 0;
    while (i < points.size() && !points[i].IsAnchor())
        ++i;
    if (i >= points.size())
        return;
    const double startX = points[i].x * zoom, startY = points[i].y * zoom;
    double x = startX, y = startY;
    const auto lineTo = [&](double nx, double ny) {
        raster.Line(x, y, nx, ny, colour);
        x = nx, y = ny;
    };
    while (i + 1 < points.size()) {
        const PathPoint& next = points[i + 1];
        if (next.IsAnchor()) {
            lineTo(next.x * zoom, next.y * zoom);
            i += 1;
        } else if (i + 3 < points.size() && points[i + 2].IsControl() && points[i + 3].IsAnchor()) {
            const double x0 = x, y0 = y, x1 = next.x * zoom, y1 = next.y * zoom;
            const double x2 = points[i + 2].x * zoom, y2 = points[i + 2].y * zoom;
            const double x3 = points[i + 3].x * zoom, y3 = points[i + 3].y * zoom;
            const int pieces = CurvePieces(std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1) +
                                           std::hypot(x3 - x2, y3 - y2));
            for (int k = 1; k <= pieces; ++k) {
                const double t = static_cast<double>(k) / pieces, u = 1 - t;
                lineTo(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                       u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
            }
            i += 3;
        } else if (i + 2 < points.size() && points[i + 2].IsAnchor()) {
            const double x0 = x, y0 = y, x1 = next.x * zoom, y1 = next.y * zoom;
            const double x2 = points[i + 2].x * zoom, y2 = points[i + 2].y * zoom;
            const int pieces = CurvePieces(std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1));
            for (int k = 1; k <= pieces; ++k) {
                const double t = static_cast<double>(k) / pieces, u = 1 - t;
                lineTo(u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2);
            }
            i += 2;
        } else {
            break;
        }
    }
    if (path.closed)
        lineTo(startX, startY);
}

struct PointMarkers {
    int handle = -1;
    int anchor = -1;
    int selectedAnchor = -1;
    int corner = -1;
};

void DrawPoints(OverlayRaster& raster, const PointMarkers& markers, EditablePath& path, double zoom,
                bool showHandles, const wxColour& colour, const std::unordered_set<PathPointKey>& selectedKeys,
                double scale, std::vector<CornerWidget>& widgets)
{
    const double margin = 8.0 * scale;
    if (showHandles) {
        for (const PathPoint& point : path.points) {
            if (!point.IsControl() || !point.anchor)
                continue;
            raster.Line(point.anchor->x * zoom, point.anchor->y * zoom, point.x * zoom, point.y * zoom, colour);
        }
        for (const PathPoint& point : path.points)
            if (point.IsControl())
                raster.Stamp(markers.handle, point.x * zoom, point.y * zoom);
    }
    for (const PathPoint& point : path.points) {
        if (!point.IsAnchor() || !raster.Covers(point.x * zoom, point.y * zoom, margin))
            continue;
        const PathPointKey key = MakePathPointKey(path.elementSerial, point.index, path.subpathIndex);
        raster.Stamp(selectedKeys.count(key) ? markers.selectedAnchor : markers.anchor, point.x * zoom,
                     point.y * zoom);
    }
    if (showHandles && CurrentSettings().showCornerHandles) {
        widgets.clear();
        CollectCornerWidgets(path, static_cast<float>(zoom), widgets, static_cast<float>(scale));
        for (const CornerWidget& widget : widgets)
            raster.Stamp(markers.corner, widget.widgetX * zoom, widget.widgetY * zoom);
    }
}

}  // namespace

// The loaded points of each selected path, kept while its path data stays
// the same: reading a path's data again at every paint costs what the
// whole selection's text costs.
struct SvgCanvas::PathPointsCache {
    struct Entry {
        std::string data;
        std::vector<EditablePath> parts;
    };
    std::unordered_map<std::uint32_t, Entry> entries;
};

void SvgCanvas::DrawSelectedPathPoints(wxGraphicsContext& gc, bool showHandles)
{
    const SettingColour& setting = CurrentSettings().drawingHelperDirectSelectColor;
    const wxColour colour(setting.red, setting.green, setting.blue);
    const double zoom = m_zoom;
    const double scale = std::max(1.0, GetContentScaleFactor());
    const std::vector<PathPointKey>& keyList = GetEditorSelection().selectedPointKeys;
    const std::unordered_set<PathPointKey> keys(keyList.begin(), keyList.end());
    OverlayRaster raster(m_overlayArea.x, m_overlayArea.y, m_overlayArea.width, m_overlayArea.height);
    PointMarkers markers;
    markers.handle = raster.AddMarker(MakeCircleMarker(3.0 * scale, 1.0, colour, colour));
    markers.anchor = raster.AddMarker(MakeSquareMarker(static_cast<int>(7 * scale) + 1, colour, *wxWHITE));
    markers.selectedAnchor = raster.AddMarker(MakeSquareMarker(static_cast<int>(7 * scale) + 1, colour, colour));
    markers.corner = raster.AddMarker(MakeCircleMarker(3.0 * scale, 1.0, colour, wxTransparentColour));
    if (!m_pathPointsCache)
        m_pathPointsCache = std::make_shared<PathPointsCache>();
    PathPointsCache kept;
    std::vector<CornerWidget> widgets;
    for (wxlunasvg::SVGElement* element : CanvasSelectedElements()) {
        if (!ShowsPoints(element))
            continue;
        const auto serial = static_cast<std::uint32_t>(element->serial());
        const wxlunasvg::Element view(element);
        // Read from the document at every paint: a drag's preview is there.
        const std::string& data = view.getAttribute("d");
        auto found = m_pathPointsCache->entries.find(serial);
        PathPointsCache::Entry entry;
        if (found != m_pathPointsCache->entries.end() && found->second.data == data) {
            entry = std::move(found->second);
        } else {
            EditablePath loaded;
            if (!loaded.LoadFromElement(view))
                continue;
            entry.data = data;
            if (loaded.subpaths.empty()) {
                loaded.elementSerial = static_cast<int>(serial);
                loaded.Relink(0, false);
                entry.parts.push_back(std::move(loaded));
            } else {
                for (std::size_t i = 0; i < loaded.subpaths.size(); ++i) {
                    EditablePath sub = loaded.subpaths[i];
                    sub.elementSerial = static_cast<int>(serial);
                    sub.isSubpath = true;
                    sub.Relink(static_cast<int>(i), false);
                    entry.parts.push_back(std::move(sub));
                }
            }
        }
        for (const EditablePath& part : entry.parts)
            AddOutline(raster, part, zoom, colour);
        for (EditablePath& part : entry.parts)
            DrawPoints(raster, markers, part, zoom, showHandles, colour, keys, scale, widgets);
        kept.entries.emplace(serial, std::move(entry));
    }
    m_pathPointsCache->entries = std::move(kept.entries);
    raster.DrawTo(gc);
}

}  // namespace sw
