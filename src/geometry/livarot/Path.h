// Curve path of the geometry core: an owning list of drawing commands and the
// polyline that flattening fills. A Path lives inside one operation on the
// caller's thread; nothing here is shared between calls.
#pragma once

#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace livarot {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator-(Point a) { return {-a.x, -a.y}; }
inline Point operator*(double s, Point a) { return {s * a.x, s * a.y}; }
inline Point operator*(Point a, double s) { return {s * a.x, s * a.y}; }
inline Point operator/(Point a, double s) { return {a.x / s, a.y / s}; }
inline bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
inline double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
inline double LInfinity(Point a) { return std::max(a.x < 0 ? -a.x : a.x, a.y < 0 ? -a.y : a.y); }

// A flattening never produces more polyline points than this; work beyond it
// is cut short rather than exhausting memory on absurd thresholds.
constexpr int kMaxPolylinePoints = 1 << 20;

// Command kinds, stored in the low four bits of PathDescr::type.
enum PathDescrKind : int {
    kDescrMoveTo = 0,
    kDescrLineTo = 1,
    kDescrCubicTo = 2,
    kDescrArcTo = 4,
    kDescrClose = 5,
    kDescrForced = 7,
};

// Join and cap kinds of the stroke, outline and offset operations.
enum JoinKind : int { kJoinBevel = 0, kJoinRound = 1, kJoinMiter = 2 };
enum CapKind : int { kCapButt = 0, kCapSquare = 1, kCapRound = 2 };

struct PathDescr {
    int type;
    int polylineIndex = -1;
    double tStart = 0.0;
    double tEnd = 1.0;

    explicit PathDescr(int kind) : type(kind) {}
    virtual ~PathDescr() = default;
    int Kind() const { return type & 0xf; }
    virtual void WriteSvg(std::ostream& out, Point start) const;
    virtual std::unique_ptr<PathDescr> Clone() const = 0;
    virtual void Dump(std::ostream& out) const;

protected:
    PathDescr(const PathDescr&) = default;
    PathDescr& operator=(const PathDescr&) = default;
};

struct PathDescrMoveTo : PathDescr {
    Point p;
    explicit PathDescrMoveTo(Point pt) : PathDescr(kDescrMoveTo), p(pt) {}
    void WriteSvg(std::ostream& out, Point start) const override;
    std::unique_ptr<PathDescr> Clone() const override;
    void Dump(std::ostream& out) const override;
};

struct PathDescrLineTo : PathDescr {
    Point p;
    explicit PathDescrLineTo(Point pt) : PathDescr(kDescrLineTo), p(pt) {}
    void WriteSvg(std::ostream& out, Point start) const override;
    std::unique_ptr<PathDescr> Clone() const override;
    void Dump(std::ostream& out) const override;
};

// Hermite form: the Bezier controls are start + startTangent/3 and
// p - endTangent/3.
struct PathDescrCubicTo : PathDescr {
    Point p;
    Point startTangent;
    Point endTangent;
    PathDescrCubicTo(Point pt, Point st, Point et) : PathDescr(kDescrCubicTo), p(pt), startTangent(st), endTangent(et)
    {
    }
    void WriteSvg(std::ostream& out, Point start) const override;
    std::unique_ptr<PathDescr> Clone() const override;
    void Dump(std::ostream& out) const override;
};

// The SVG sweep flag is the negation of `clockwise`; `angle` is in degrees.
struct PathDescrArcTo : PathDescr {
    Point p;
    double rx;
    double ry;
    double angle;
    bool large;
    bool clockwise;
    PathDescrArcTo(Point pt, double rX, double rY, double ang, bool lrg, bool cw)
        : PathDescr(kDescrArcTo), p(pt), rx(rX), ry(rY), angle(ang), large(lrg), clockwise(cw)
    {
    }
    void WriteSvg(std::ostream& out, Point start) const override;
    std::unique_ptr<PathDescr> Clone() const override;
    void Dump(std::ostream& out) const override;
};

struct PathDescrClose : PathDescr {
    PathDescrClose() : PathDescr(kDescrClose) {}
    void WriteSvg(std::ostream& out, Point start) const override;
    std::unique_ptr<PathDescr> Clone() const override;
};

struct PathDescrForced : PathDescr {
    PathDescrForced() : PathDescr(kDescrForced) {}
    std::unique_ptr<PathDescr> Clone() const override;
};

// kind: 0 line point, 1 subpath start, 2 forced point.
struct PolylinePoint {
    int kind = 0;
    Point position;
    int piece = -1;
    double t = 0.0;
    bool closed = false;
    // The segment that ends here is a line too long for a tracked flattening
    // to cut finely; the refit keeps it as a line of its own.
    bool longLine = false;
};

class Shape;

// State of the outline join that must persist between the two walks of one
// subpath (and only within one outline build).
struct OutlineJoinState {
    Point previousVertex;
    bool toggle = true;
};

struct OutlineSideResult {
    Point endPosition;
    Point endDirection;
};

class Path {
public:
    static constexpr int kSubpathOpen = 2;

    int flags = 0;
    std::vector<std::unique_ptr<PathDescr>> commands;
    std::vector<PolylinePoint> points;
    bool backData = false;
    bool hasClose = false;

    Path() = default;
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;
    ~Path() = default;

    // Building. Each returns the index of the appended command or -1 when it
    // refuses (also for non-finite coordinates, which never enter a path).
    int MoveTo(Point p);
    int LineTo(Point p);
    int CubicTo(Point p, Point startTangent, Point endTangent);
    int ArcTo(Point p, double rx, double ry, double angle, bool large, bool clockwise);
    int Close();
    int AppendForced();
    void EndSubpath();
    void Clear();
    bool SubpathOpen() const { return (flags & kSubpathOpen) != 0; }

    // Polyline.
    void EnablePolylineBackData(bool on);
    void ClearPolyline();
    int AppendPolylinePoint(Point position, bool isMoveTo);
    int AppendPolylinePoint(Point position, int piece, double t, bool isMoveTo);
    int AppendForcedPolylinePoint();

    Point PreviousPoint(int i) const;

    // Writes every command as absolute SVG path data, each item followed by
    // one blank. The stream should come from InitPathTextStream.
    void WriteSvgData(std::ostream& out) const;
    void Dump(std::ostream& out) const;

    // Flattening and refit.
    void Flatten(double threshold);
    void FlattenTracked(double threshold);
    void FlattenSimple(double threshold);
    void Simplify(double tolerance);
    // Whether any flattened segment passes within `tolerance` of (x, y).
    // Flattens the path first (at 0.05), replacing its polyline.
    bool IsNearPoint(float x, float y, float tolerance);
    // The same test on the polyline as it stands, for a caller that
    // flattened the path itself.
    bool PolylineNearPoint(float x, float y, float tolerance) const;

    // Polygon graphs.
    // Into a fresh graph, open subpaths closed, not inverted.
    void FillShape(Shape* shape, int pathId) const;
    // `addToGraph` keeps what the shape already holds; `closeOpen` adds the
    // edge back to the start of every open subpath; `invert` runs every edge
    // the other way round.
    void FillShape(Shape* shape, int pathId, bool addToGraph, bool closeOpen, bool invert) const;
    void StrokeToShape(Shape* shape, bool closed, double w, int join, int cap, double miterLimit) const;
    void StrokeSubpath(int first, int count, Shape* shape, bool closed, double w, int join, int cap,
                       double miterLimit) const;

    // Outline of the stroke as curves; w is half the stroke width.
    void BuildStrokeOutline(Path* dest, double w, int join, int cap, double miterLimit);
    OutlineSideResult OutlineSide(Path* dest, int first, int count, double tolerance2, double w, int join,
                                  double miterLimit, bool skipMove, OutlineJoinState& state) const;
    static void OutlineVertexJoin(Path* dest, Point vertex, Point prevNormal, Point nextNormal, double w, int join,
                                  double miterLimit, int nextKind, OutlineJoinState& state);
    bool IsDegenerateCommand(int index, Point currentPoint) const;

private:
    int AppendCommand(std::unique_ptr<PathDescr> command);
    void FlattenWalk(double threshold, int mode);
    void SimplifyRun(int first, int count, double tolerance);
};

std::ostringstream InitPathTextStream();
std::ostream& WritePathNumber(std::ostream& out, double x);
// Trailing zeros of a fraction are dropped, and the point with them.
void TrimTrailingZeros(std::string& text);

}  // namespace livarot
