// The anchor-and-handle model of one <path> element, as the pen and
// direct-selection tools, the path commands and the MCP path tools edit it.
//
// Every segment is a straight line or one cubic; the text written back holds
// only M, L, C and z. References between points (and from points to their
// path) point into the owning path's `points` and are valid only until the
// list changes; `EditablePath::Relink` rebuilds them.
#pragma once

#include "graphics/Geometry.h"
#include "graphics/Path.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

namespace wxlunasvg {
class SVGElement;
class Element;
}  // namespace wxlunasvg

namespace sw {

class EditablePath;

// Names one point of the paths being edited: element serial in bits 0-31,
// point index plus 100000 x subpath index in bits 32-63. Negative names
// nothing.
using PathPointKey = std::int64_t;
inline constexpr int kPathPointKeySubpathStride = 100000;

struct PathPoint {
    static constexpr int kAnchor = 0;
    static constexpr int kControl = 1;

    float x = 0.f;
    float y = 0.f;
    float originX = 0.f;  // position when the current drag began
    float originY = 0.f;
    int kind = kAnchor;
    EditablePath* path = nullptr;
    PathPoint* inHandle = nullptr;        // anchor: handle just before it
    PathPoint* outHandle = nullptr;       // anchor: handle just after it
    PathPoint* anchor = nullptr;          // handle: its anchor
    PathPoint* oppositeHandle = nullptr;  // handle: the anchor's other handle
    int elementSerial = -1;
    int index = -1;
    int subpathIndex = 0;
    bool marked = false;
    bool isStart = false;
    bool isEnd = false;

    PathPoint() = default;
    PathPoint(float px, float py, int pointKind) : x(px), y(py), originX(px), originY(py), kind(pointKind) {}

    bool IsAnchor() const { return kind == kAnchor; }
    bool IsControl() const { return kind == kControl; }

    // True for a corner anchor, false for a smooth one (exact comparisons;
    // the collinearity test is not normalised by handle length).
    bool IsCorner() const;

    // Drags an anchor from its origin; the position is rounded to whole
    // units when the canvas snaps to the grid, else to one decimal. Existing
    // handles keep their offsets from the drag start.
    void MoveRounded(float dx, float dy, bool snapToGrid);

    // Drags a control handle from its origin (not rounded); with
    // keepCollinear the opposite handle turns to stay in line, at the
    // dragged length when mirror is set, else at its own starting length.
    void MoveHandle(float dx, float dy, bool keepCollinear, bool mirror);
};

// The nearest place on a path to a query point.
struct PathHit {
    float distance;
    float x = 0.f;
    float y = 0.f;
    bool onCurve = false;
    float control1X = 0.f;
    float control1Y = 0.f;
    float control2X = 0.f;
    float control2Y = 0.f;
    int segmentStart = -1;

    PathHit();
};

class EditablePath {
public:
    std::vector<PathPoint> points;
    wxlunasvg::SVGElement* element = nullptr;  // not owned
    wxString sourceData;
    bool closed = false;
    bool closingHasHandle = false;
    bool closingDuplicatesStart = false;
    PathPoint* firstAnchor = nullptr;
    int firstAnchorIndex = -1;
    PathPoint* lastAnchor = nullptr;
    int lastAnchorIndex = -1;
    std::vector<EditablePath> subpaths;
    bool isSubpath = false;
    int elementSerial = 0;
    int subpathIndex = 0;

    EditablePath() = default;
    // Copies link themselves so that every reference points into the copy.
    EditablePath(const EditablePath& other);
    EditablePath& operator=(const EditablePath& other);
    EditablePath(EditablePath&& other) noexcept;
    EditablePath& operator=(EditablePath&& other) noexcept;
    ~EditablePath() = default;

    // Reads the element's `d` into this path (several subpaths go into
    // `subpaths`). False without an element or a `d` attribute.
    bool LoadFromElement(const wxlunasvg::Element& element);

    wxString ToPathData() const;
    // The same as UTF-8 (no widening of long path data).
    std::string ToPathDataUtf8() const;

    // subpathIndex < 0 keeps the current one.
    void Relink(int newSubpathIndex, bool normalise);
    void Clear();
    int CountAnchors() const;
    PathPoint* SeamTwin(const PathPoint* point);
    int NeighbourAnchor(int index, bool forward) const;
    // The segment nearest to (x, y): cubics sampled at 51 even steps of t,
    // straight segments (and a closed path's closing line back to the first
    // anchor) by clamped projection; the first strictly nearest wins. The
    // index of the segment's start point (the last point for the closing
    // line), -1 without a segment.
    int FindNearestSegment(float x, float y, float& nearestX, float& nearestY) const;

    // Anchor editing. Except where noted the caller links the path again
    // before it uses any reference, index or flag.
    PathHit InsertAnchorAt(swgfx::Point query) const;
    bool MakeAnchorSmooth(const PathPoint* anchorPoint);
    bool MakeAnchorCorner(const PathPoint* anchorPoint);
    bool RemovePoint(const PathPoint* point);
    bool NormalizeEnds();
    // Links the path itself; `receiving` may get the part after the cut.
    bool CutSegment(int segmentStart, EditablePath& receiving);
    // Links the path itself.
    void RemoveRedundantPoints(float tolerance);

private:
    void NormaliseStraightCubics();
    int IndexOf(const PathPoint* point) const;
    int PreviousAnchorForEdit(int index) const;
    int NextAnchorForEdit(int index) const;
};

// Replaces the path's points with those read from `text`, starting at
// `start`; returns the current point after the last command.
swgfx::Point parseSVGPathData(EditablePath& path, const wxString& text, swgfx::Point start);

// The path data that LoadFromElement followed by ToPathDataUtf8 gives for an
// element with this `d`, made without the editor's linked points: loading
// rewrites every path this way, and a long path would otherwise hold its
// text twice in wide characters and each point at full size. With
// `settled`, true only where the same rewrite of the result would give the
// result again (false tells nothing). With `geometry` and `geometryBuilt`:
// where the result differs from `pathData`, the geometry
// swgfx::parsePathData gives for the result is built into `geometry`
// (emptied first) as the text is written, and `geometryBuilt` says so;
// false when it is not built (the result is `pathData` itself, or a text
// the parser would refuse); the path's content is then unspecified.
// Empty for data of several pieces, and for a close after a single anchor
// (a zero-length subpath, which a cap draws and the editor's points cannot
// hold): the caller keeps the data as it is.
std::string EditorPathDataUtf8(std::string_view pathData, bool* settled = nullptr, swgfx::Path* geometry = nullptr,
                               bool* geometryBuilt = nullptr);

// The text EditorPathDataUtf8 gives for the geometry's own path data (as
// PathToSvgData writes it), made straight from the geometry, where that
// text is also one the same rewrite gives back unchanged: one contour from
// its first move, lines and cubics, at most a close at its end, no cubic
// whose handles sit on its ends once written, and every number well within
// the magnitude whose text reads back as written. `geometry` then receives
// what swgfx::parsePathData reads from `text`. False for any other path
// (`text` and `geometry` are then unspecified): the caller writes the
// path data and rewrites it.
bool SettledEditorPathData(const swgfx::Path& path, std::string& text, swgfx::Path& geometry);

// The subpath texts of a path data text, cut before every M or m.
std::vector<wxString> SplitPathDataAtMoves(const wxString& text);

PathPointKey MakePathPointKey(int elementSerial, int index, int subpathIndex);
// True when the key names this point of one of the paths being edited.
bool PathPointKeyMatches(PathPointKey key, const PathPoint& point);

}  // namespace sw
