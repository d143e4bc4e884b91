// Corners of the paths being edited: where the direct-selection tool shows
// its round widgets, how a widget drag becomes a radius, replacing a sharp
// corner by a circular fillet (one cubic tangent to both edges), collapsing
// fillets back into sharp corners, and the two hit tests over the edited
// paths (points and corner widgets).
//
// Angles: theta is the angle between the two unit edge directions seen from
// the corner. For a radius r the fillet touches each edge r / tan(theta/2)
// from the corner (the tangent length) and its centre lies on the bisector
// r / sin(theta/2) from the corner.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/PathEditor.h"
#include "graphics/Geometry.h"

namespace sw {

// The parameter among i/50 (i = 0..50) whose point of the cubic p0..p3 lies
// nearest to `point`; the smallest wins a tie.
float FindNearestCubicParameter(swgfx::Point p0, swgfx::Point p1, swgfx::Point p2, swgfx::Point p3, swgfx::Point point);

// The fillet of tangent length `tangent` at corner `apex` between the unit
// directions `dirIn` and `dirOut` (both pointing away from the apex): its
// tangent points on each edge and the two control points of the one cubic
// arc between them. False when the directions are degenerate (parallel,
// opposite or zero) so that no arc exists.
bool ComputeCornerFillet(swgfx::Point apex, swgfx::Point dirIn, swgfx::Point dirOut, float tangent,
                         swgfx::Point& startPoint, swgfx::Point& endPoint, swgfx::Point& control1,
                         swgfx::Point& control2);

struct CornerWidget {
    EditablePath* path = nullptr;
    int anchorIndex = -1;  // sharp corner: its anchor
    int filletStart = -1;  // rounded corner: the fillet's two anchors
    int filletEnd = -1;
    bool rounded = false;
    float cornerX = 0.f;  // the anchor, or where a fillet's two edges meet
    float cornerY = 0.f;
    float inDirX = 0.f;  // unit, from the corner back along the incoming edge
    float inDirY = 0.f;
    float outDirX = 0.f;  // unit, from the corner along the outgoing edge
    float outDirY = 0.f;
    float distance = 0.f;  // of the widget from the corner, along the bisector
    float widgetX = 0.f;
    float widgetY = 0.f;

    // The fillet a pointer position asks for: the pointer is projected on
    // the bisector (less the widget's own distance for a sharp corner) and
    // taken as the distance of the new fillet's centre. False for
    // non-finite input or a degenerate corner.
    bool RadiusForPointer(float pointerX, float pointerY, float& tangentLength, float& radius) const;
    // The angle between the two edge directions.
    double Angle() const;
};

// Measures the sharp corner at an anchor. In widget mode also places the
// widget (at most `distanceLimit` from the corner) and refuses very sharp
// corners (under 0.12 rad). False for handles, smooth anchors, open ends and
// the closing twin of a closed subpath (the seam is measured at its first
// anchor).
bool MeasureCorner(const EditablePath& path, int anchorIndex, float distanceLimit, CornerWidget& out, bool widgetMode);
// Recognises an existing fillet starting at anchor `start`: a cubic to
// start + 3 between two straight edges whose handles and tangent lengths
// agree within 8 %.
bool DetectRoundedCorner(const EditablePath& path, int start, CornerWidget& out);
// Every fillet and every sharp corner of the path at this zoom; `scale` is
// the display scale (widget sizes are screen pixels).
void CollectCornerWidgets(EditablePath& path, float zoom, std::vector<CornerWidget>& out, float scale = 1.f);
// Replaces the sharp corner at the anchor by a fillet of this tangent length
// (cut to 99 % of the shorter edge): the anchor moves to the fillet's start
// and a control, a control and the end anchor follow it. Links the path.
bool RoundCorner(EditablePath& path, int anchorIndex, float tangentLength);
// Turns the path's fillets among `widgets` back into sharp corners at their
// corner points. Keys naming this path's points are renumbered (a fillet's
// end anchor's key moves to the corner); other keys stay. Links the path.
bool CollapseRoundedCorners(EditablePath& path, const std::vector<CornerWidget>& widgets,
                            std::vector<PathPointKey>& selectedKeys);

// Round Corners of the Path menu: the sharp corner at an anchor as the two
// unit directions away from it (toward its handles, or its neighbouring
// anchors where a handle is missing or lies on it) and the room on the
// shorter side (the neighbouring anchor projected on that side's direction).
// False for a handle, a smooth anchor, an anchor without a neighbour on
// either side, or a side without direction or room.
bool MeasureEditablePathCorner(const EditablePath& path, int anchorIndex, swgfx::Point& corner,
                               swgfx::Point& previousDirection, swgfx::Point& nextDirection, float& room);
// Replaces the corner by a fillet whose tangent points lie `tangentDistance`
// from it, at most 99 % of the room: the anchor moves to the first tangent
// point (its handles by the same offsets as their tangent points), and a
// control, a control and an anchor at the second tangent point follow it.
// The caller links the path again. False when nothing was changed.
bool RoundEditablePathCorner(EditablePath& path, int anchorIndex, float tangentDistance);

// Decides which of the edited paths the hit tests consider; none means all.
using EditablePathFilter = std::function<bool(const EditablePath&)>;

// The widget nearest to the pointer and strictly nearer than `maxDistance`
// (document units) among all edited paths; false when none is, or while the
// corner widgets are switched off in the settings.
bool HitTestCornerWidget(std::vector<EditablePath>& paths, swgfx::Point pointer, float zoom, float maxDistance,
                         CornerWidget& out, const EditablePathFilter& editable = {}, float scale = 1.f);
// The point nearest to the pointer within `tolerance`, anchors preferred over
// handles; a handle lying on its anchor is never hit.
PathPoint* HitTestPathPoint(std::vector<EditablePath>& paths, swgfx::Point pointer, float tolerance,
                            const EditablePathFilter& editable = {});

}  // namespace sw
