// The points of the selected paths as the point-editing tools show them: the
// outline, the anchors (filled when selected), the control handles with
// their arms, and the corner-rounding handles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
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
#include "svg/document/ElementCopy.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

// The markers of the points' picture, named by what they mark.
struct CanvasPointMarkers {
    int handle = -1;
    int anchor = -1;
    int selectedAnchor = -1;
    int corner = -1;
};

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

void DrawPoints(OverlayRaster& raster, const CanvasPointMarkers& markers, EditablePath& path, double zoom,
                bool showHandles, bool cornerHandles, const wxColour& colour, const std::unordered_set<PathPointKey>& selectedKeys,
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
    if (showHandles && cornerHandles) {
        widgets.clear();
        CollectCornerWidgets(path, static_cast<float>(zoom), widgets, static_cast<float>(scale));
        for (const CornerWidget& widget : widgets)
            raster.Stamp(markers.corner, widget.widgetX * zoom, widget.widgetY * zoom);
    }
}

// Whether anything of a part can show in the area: its outline, arms,
// anchors and handles lie within the box of its points, grown by a marker;
// its corner widgets lie within the corners' reach, which the part's own
// size bounds. A part far from the view costs one look at its points.
bool PartMeetsArea(const OverlayRaster& raster, const EditablePath& path, double zoom, double scale)
{
    if (path.points.empty())
        return false;
    double left = path.points.front().x, right = left, top = path.points.front().y, bottom = top;
    for (const PathPoint& point : path.points) {
        left = std::min<double>(left, point.x), right = std::max<double>(right, point.x);
        top = std::min<double>(top, point.y), bottom = std::max<double>(bottom, point.y);
    }
    left *= zoom, right *= zoom, top *= zoom, bottom *= zoom;
    const double reach = 2.0 * std::max(right - left, bottom - top);
    // Points that are not finite are never drawn; the part is looked at.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
        return true;
    return raster.Meets(left, top, right, bottom, 16.0 * scale + reach);
}

}  // namespace

// The loaded points of each selected path, kept while its path data stays
// the same: reading a path's data again at every paint costs what the
// whole selection's text costs. The picture of the points is made over as
// many paints as it needs and kept while nothing it shows changes.
struct SvgCanvas::PathPointsCache {
    struct Entry {
        std::string data;
        std::vector<EditablePath> parts;
    };
    std::unordered_map<std::uint32_t, Entry> entries;
    OverlayProgress picture;
    CanvasPointMarkers markers;
    // The serials drawn into the picture under way: what is not among them
    // once it is finished is no longer selected.
    std::unordered_set<std::uint32_t> drawn;
    // Within the path under way (picture.next): its parts whose outlines,
    // then whose points, are in the picture, and which parts can show. A
    // path of many parts is drawn over several paints too.
    std::size_t partsDone = 0;
    bool outlinesDone = false;
    std::vector<char> partMeets;

    void StartPath()
    {
        partsDone = 0;
        outlinesDone = false;
        partMeets.clear();
    }
};

std::size_t SvgCanvas::PointsPictureItemsForTesting() const
{
    return m_pathPointsCache ? m_pathPointsCache->picture.Asked() : 0;
}

void SvgCanvas::DrawSelectedPathPoints(wxGraphicsContext& gc, bool showHandles)
{
    const SettingColour& setting = CurrentSettings().drawingHelperDirectSelectColor;
    const wxColour colour(setting.red, setting.green, setting.blue);
    const double zoom = m_zoom;
    const double scale = std::max(1.0, GetContentScaleFactor());
    const bool cornerHandles = CurrentSettings().showCornerHandles;
    const std::vector<PathPointKey>& keyList = GetEditorSelection().selectedPointKeys;
    // Everything the picture is made from, by counts: any edit of any tree
    // on this thread moves the model's (a drag's preview included), any
    // write of the selected elements the selection's. A paint that finds
    // them as they were draws the picture it has without a look at the
    // selection.
    std::uint64_t key = MixOverlayKey(reinterpret_cast<std::uintptr_t>(m_document.get()),
                                      swsvg::EditedModelChangeCount());
    key = MixOverlayKey(key, std::hash<double>()(zoom));
    key = MixOverlayKey(key, std::hash<double>()(scale));
    key = MixOverlayKey(key, (showHandles ? 1u : 0u) | (cornerHandles ? 2u : 0u) | (m_cullPointParts ? 4u : 0u));
    key = MixOverlayKey(key, static_cast<std::uint64_t>(colour.GetRGB()));
    key = MixOverlayKey(key, GetEditorSelection().ElementsRevision());
    for (const PathPointKey point : keyList)
        key = MixOverlayKey(key, std::hash<PathPointKey>()(point));
    if (!m_pathPointsCache)
        m_pathPointsCache = std::make_shared<PathPointsCache>();
    PathPointsCache& cache = *m_pathPointsCache;
    OverlayProgress& picture = cache.picture;
    if (!picture.Continue(key, m_overlayArea.x, m_overlayArea.y, m_overlayArea.width, m_overlayArea.height)) {
        OverlayRaster& raster = picture.Raster();
        cache.markers.handle = raster.AddMarker(MakeCircleMarker(3.0 * scale, 1.0, colour, colour));
        cache.markers.anchor = raster.AddMarker(MakeSquareMarker(static_cast<int>(7 * scale) + 1, colour, *wxWHITE));
        cache.markers.selectedAnchor =
            raster.AddMarker(MakeSquareMarker(static_cast<int>(7 * scale) + 1, colour, colour));
        cache.markers.corner = raster.AddMarker(MakeCircleMarker(3.0 * scale, 1.0, colour, wxTransparentColour));
        cache.drawn.clear();
        cache.StartPath();
    }
    OverlayRaster& raster = picture.Raster();
    if (!picture.finished) {
        const std::vector<wxlunasvg::SVGElement*> selected = CanvasSelectedElements();
        const std::unordered_set<PathPointKey> keys(keyList.begin(), keyList.end());
        // The point tool reads every selected path at this paint, after the
        // points are drawn: reading them first, once, lets the points take
        // what it read instead of reading a large path's text twice.
        GetEditorSelection().ReadEditedPaths();
        std::vector<CornerWidget> widgets;
        // The outlines first, then the points over them; parts that cannot
        // show in the area are left out. A path of many parts stops between
        // parts once the paint's time is up and goes on at the next paint
        // (at least one run of parts per paint, so the picture always grows);
        // true once the whole path is in the picture.
        constexpr std::size_t kPartsBetweenLooks = 64;
        std::size_t partsThisPaint = 0;
        const auto timeUp = [&] {
            return partsThisPaint > 0 && partsThisPaint % kPartsBetweenLooks == 0 && !OverlayTimeLeft();
        };
        const auto drawParts = [&](std::vector<EditablePath>& parts) {
            if (cache.partMeets.size() != parts.size()) {
                cache.partMeets.assign(parts.size(), 0);
                for (std::size_t i = 0; i < parts.size(); ++i)
                    cache.partMeets[i] = !m_cullPointParts || PartMeetsArea(raster, parts[i], zoom, scale) ? 1 : 0;
            }
            if (!cache.outlinesDone) {
                for (; cache.partsDone < parts.size(); ++cache.partsDone, ++partsThisPaint) {
                    if (timeUp())
                        return false;
                    if (cache.partMeets[cache.partsDone])
                        AddOutline(raster, parts[cache.partsDone], zoom, colour);
                }
                cache.outlinesDone = true;
                cache.partsDone = 0;
            }
            for (; cache.partsDone < parts.size(); ++cache.partsDone, ++partsThisPaint) {
                if (timeUp())
                    return false;
                if (cache.partMeets[cache.partsDone])
                    DrawPoints(raster, cache.markers, parts[cache.partsDone], zoom, showHandles, cornerHandles, colour,
                               keys, scale, widgets);
            }
            cache.StartPath();
            return true;
        };
        // A path goes on from where the last paint left it; the next path
        // starts only while the paint has time left.
        while (picture.next < selected.size() && (partsThisPaint == 0 || OverlayTimeLeft())) {
            wxlunasvg::SVGElement* element = selected[picture.next];
            if (!ShowsPoints(element)) {
                ++picture.next;
                continue;
            }
            const auto serial = static_cast<std::uint32_t>(element->serial());
            const wxlunasvg::Element view(element);
            // Read from the document: a drag's preview is there.
            const std::string& data = view.getAttribute("d");
            cache.drawn.insert(serial);
            // The point tools read the selected paths already: their parts
            // are taken as they are.
            std::vector<EditablePath>* parts = ReadPathParts(element, data);
            if (parts) {
                cache.entries.erase(serial);
                if (!drawParts(*parts))
                    break;
                ++picture.next;
                continue;
            }
            auto found = cache.entries.find(serial);
            if (found == cache.entries.end() || found->second.data != data) {
                EditablePath loaded;
                if (!loaded.LoadFromElement(view)) {
                    if (found != cache.entries.end())
                        cache.entries.erase(found);
                    cache.StartPath();
                    ++picture.next;
                    continue;
                }
                PathPointsCache::Entry entry;
                entry.data = data;
                if (loaded.subpaths.empty()) {
                    loaded.elementSerial = static_cast<int>(serial);
                    loaded.Relink(0, false);
                    entry.parts.push_back(std::move(loaded));
                } else {
                    for (std::size_t i = 0; i < loaded.subpaths.size(); ++i) {
                        EditablePath sub = std::move(loaded.subpaths[i]);
                        sub.elementSerial = static_cast<int>(serial);
                        sub.isSubpath = true;
                        sub.Relink(static_cast<int>(i), false);
                        entry.parts.push_back(std::move(sub));
                    }
                }
                found = cache.entries.insert_or_assign(serial, std::move(entry)).first;
            }
            if (!drawParts(found->second.parts))
                break;
            ++picture.next;
        }
        if (picture.next >= selected.size()) {
            picture.finished = true;
            for (auto it = cache.entries.begin(); it != cache.entries.end();)
                it = cache.drawn.count(it->first) ? std::next(it) : cache.entries.erase(it);
            cache.drawn.clear();
        } else {
            ContinueOverlayLater();
        }
    }
    raster.DrawTo(gc);
}

}  // namespace sw
