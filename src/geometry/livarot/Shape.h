// Directed polygon graph of the geometry core, with the sweep-line clean-up,
// boolean operations, offsets, strokes and the way back to curve paths.
// Coordinates are y-down; a clean polygon (shapeType 1) has its filled region
// on the left of every edge. Operations return 0 on success, 4 or 5 for a
// failed or unusable input, 6 (kSweepOverBudget) for a sweep that met too
// many crossings, and never throw on bad geometry.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "geometry/livarot/Path.h"

namespace livarot {

class SweepTreeList;
class SweepEventQueue;
struct SweepTree;

// A sweep refuses inputs beyond this many edges (or points) with result 5.
constexpr int kMaxShapeEdges = 1 << 22;
constexpr int kMaxShapePoints = 1 << 22;

// Result of a sweep that met more crossings than its shape's crossingLimit:
// the work grows with the crossings, not with the input, so a few thousand
// edges that all cross each other could otherwise take minutes and gigabytes.
constexpr int kSweepOverBudget = 6;
// The crossing limit a new shape starts with.
constexpr long long kMaxSweepCrossings = 1 << 22;

// Fill rules of the clean-up and kinds of the boolean operations.
enum FillRule : int { kFillEvenOdd = 0, kFillNonZero = 1, kFillPositive = 2 };
enum BooleanKind : int { kBoolUnion = 0, kBoolIntersection = 1, kBoolDifference = 2, kBoolExclusion = 3 };
// What BuildFromCover keeps of the area under many clean shapes: where one
// or more of them lie, where an odd number lie, or where all of them lie.
enum CoverRule : int { kCoverAny = 0, kCoverOdd = 1, kCoverAll = 2 };

// Nearest multiple of 1/512, ties to even.
double RoundToGrid(double v);

struct ShapePoint {
    double x = 0.0;
    double y = 0.0;
    int inDegree = 0;
    int outDegree = 0;
    int firstEdge = -1;
    int lastEdge = -1;
    int degreeBeforeCleanUp = -1;
    int TotalDegree() const { return inDegree + outDegree; }
};

struct ShapeEdge {
    double dx = 0.0;
    double dy = 0.0;
    int start = -1;
    int end = -1;
    int nextAtStart = -1;
    int prevAtStart = -1;
    int nextAtEnd = -1;
    int prevAtEnd = -1;
};

struct EdgeBackData {
    int pathId = -1;
    int piece = -1;
    double tStart = 0.0;
    double tEnd = 0.0;
};

struct EdgeGeometry {
    int weight = 1;
    double roundedDx = 0.0;
    double roundedDy = 0.0;
    double length2 = 0.0;
    double length = 0.0;
    double inverseLength2 = 0.0;
    double inverseLength = 0.0;
    double sine = 0.0;
    double cosine = 0.0;
};

struct PointSweepData {
    int sortIndex = 0;
    int newIndex = 0;
    int pending = 0;
    int nextAsking = -1;
    Shape* windingShape = nullptr;
    int windingEdge = -1;
    double roundedX = 0.0;
    double roundedY = 0.0;
};

struct EdgeSweepData {
    SweepTree* node = nullptr;
    int firstAsking = -1;
    int startResult = -1;
    int endResult = -1;
    int rowFirst = -1;
    int rowLast = -1;
    Shape* rowNextShape = nullptr;
    int rowNextEdge = -1;
    int current = -1;
    int advancedTo = -1;
    // The row (by its first point) in which a neighbour walk went through
    // this edge westwards or eastwards; a later walk that meets it stops.
    int walkedWest = -1;
    int walkedEast = -1;
};

struct EdgeWinding {
    int visited = 0;
    int nextEdge = -1;
    int prevEdge = -1;
    int leftWinding = 0;
    int rightWinding = 0;
};

struct SweepChange {
    int kind = 0;  // 0 edge begins, 1 edge ends, 2 crossing
    int point = -1;
    Shape* leftShape = nullptr;
    int leftEdge = -1;
    Shape* rightShape = nullptr;
    int rightEdge = -1;
    Shape* leftNeighbourShape = nullptr;
    int leftNeighbourEdge = -1;
    Shape* rightNeighbourShape = nullptr;
    int rightNeighbourEdge = -1;
};

// Output point indices where one side of a stroke segment begins or ends.
struct SidePair {
    int left = -1;
    int right = -1;
};

struct StrokeJoinPairs {
    SidePair endOfIncoming;
    SidePair startOfOutgoing;
};

struct OffsetJoinPoints {
    int q = -1;  // ends the offset of the incoming edge
    int r = -1;  // starts the offset of the outgoing edge
};

struct JoinBackData {
    int pathId = -1;
    int piece = 0;
    double t = 0.0;
};

struct CrossingResult {
    bool found = false;
    double x = 0.0;
    double y = 0.0;
};

class Shape {
public:
    Shape();
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    std::vector<EdgeBackData> edgeBackData;
    std::vector<SweepChange> changes;
    std::unique_ptr<SweepTreeList> sweepTree;
    std::unique_ptr<SweepEventQueue> sweepQueue;
    int pointCapacity = 0;
    int edgeCapacity = 0;
    int shapeType = 1;
    // Most crossings BuildFromGraph or Boolean may compute into this shape
    // before giving up with kSweepOverBudget; crossingsFound counts those of
    // the last sweep.
    long long crossingLimit = kMaxSweepCrossings;
    long long crossingsFound = 0;
    // When set (from any thread), a sweep into this shape gives up as one
    // over its budget does.
    const std::atomic<bool>* stop = nullptr;
    bool pointsChanged = false;
    bool edgesChanged = false;
    bool hasPointSweepData = false;
    bool roundedValid = false;
    bool hasEdgeGeometry = false;
    bool hasEdgeSweepData = false;
    bool hasEdgeWinding = false;
    bool hasBackData = false;
    std::vector<ShapePoint> points;
    std::vector<ShapeEdge> edges;
    std::vector<EdgeGeometry> edgeGeometry;
    std::vector<EdgeSweepData> edgeSweepData;
    std::vector<EdgeWinding> edgeWinding;
    std::vector<PointSweepData> pointSweepData;

    int PointCount() const { return static_cast<int>(points.size()); }
    int EdgeCount() const { return static_cast<int>(edges.size()); }
    Point PointAt(int i) const { return {points[i].x, points[i].y}; }

    // Construction and editing.
    void ClearGraph(int pointCap, int edgeCap);
    void CopyGraph(const Shape* source);
    int AppendPoint(double x, double y);
    int AppendPoint(Point p) { return AppendPoint(p.x, p.y); }
    int AppendEdge(int start, int end);
    void RemoveEdge(int e);
    void LinkEdgeStart(int p, int e);
    void LinkEdgeEnd(int p, int e);
    void UnlinkEdgeStart(int e);
    void UnlinkEdgeEnd(int e);
    void Reverse(int e);
    void ExchangeEdges(int a, int b);
    void ExchangePoints(int a, int b);

    void SwitchBackData(bool on);
    void SwitchEdgeGeometry(bool on);
    void SwitchEdgeSweepData(bool on);
    void SwitchEdgeWinding(bool on);
    void SwitchPointSweepData(bool on);

    void PreparePointsForSweep();
    void PrepareEdgesForSweep();
    void SortPointsForSweep(int lo, int hi);
    void SortPointsByRoundedPosition();
    void SortIncidenceLists();

    int WindingAt(double x, double y) const;
    bool IsEulerian() const;
    // Whether every point coordinate is finite (a sweep refuses the rest).
    bool AllFinite() const;

    // Sweep-line operations.
    int BuildFromGraph(Shape* input, int rule);
    int Boolean(Shape* first, Shape* second, int kind);
    // One sweep over the edges of `count` clean shapes (shapeType 1, each
    // filled on the left of its edges), so that the winding number of a
    // point is the number of shapes over it; keeps what `rule` (CoverRule)
    // asks. A null or empty shape covers nothing. The shapes are left as
    // they were.
    int BuildFromCover(const Shape* const* shapes, int count, int rule);
    int Offset(Shape* source, double distance, int join, double miterLimit);

    // Back to curves.
    void ConvertToPath(Path* dest);
    void ConvertToPathNested(Path* dest, int pathCount, Path* const* paths, bool noForced);

    // Stroke geometry.
    SidePair AddStrokeCap(double w, int cap, Point point, Point direction);
    StrokeJoinPairs AddStrokeJoin(double w, int join, Point point, Point dirIn, Point dirOut, double miterLimit);
    void AddArc(int a, int b, Point startPosition, Point endPosition, Point startRadial, Point endRadial, Point center,
                double w);
    OffsetJoinPoints AddOutsideJoin(double d, int join, Point point, Point dirIn, Point dirOut, double miterLimit,
                                    const JoinBackData& backData, double lengthIn = 0, double lengthOut = 0);
    OffsetJoinPoints AddInsideJoin(double d, int join, Point point, Point dirIn, Point dirOut, double miterLimit,
                                   const JoinBackData& backData, double lengthIn = 0, double lengthOut = 0);

    // Sweep predicates (on the output shape).
    CrossingResult TestCrossing(SweepTree* leftNode, SweepTree* rightNode, bool sameShapeSkip) const;
    CrossingResult FindCrossing(SweepTree* leftNode, SweepTree* rightNode, bool sameShapeSkip) const;
    void QueueCrossing(SweepTree* node, int side, bool sameShapeSkip);
    bool PointNearEdge(const Shape* inputShape, int edge, Point position, int pointIndex) const;

    // Steps of the sweep, on the output shape.
    void RecordChange(int point, int rowStart, int kind, Shape* leftShape, int leftEdge, Shape* rightShape,
                      int rightEdge);
    int MergeRowPoints(int first, int end);
    void ExtendRowRanges(int rowEnd, int rowStart);
    void EmitRowEdges(int rowEnd, int rowStart, Shape* secondOperand, int kind);
    void AdvanceEdge(int rowEnd, int rowStart, Shape* shape, int edge, Shape* secondOperand, int kind);
    void EmitEdgePiece(Shape* shape, int edge, int target, bool forward, bool downward);
    void MergeDuplicateEdges();
    void ComputeWindings();

private:
    struct SweepRun;
    int RunSweep(Shape* const* operands, int operandCount, int kind, bool isBoolean);
    // BuildFromGraph, filling where the winding is at least `threshold`
    // under kFillPositive.
    int SweepGraph(Shape* input, int rule, int threshold);
    // Drops what a sweep that gave up had built, leaving an empty graph.
    void AbandonSweep(Shape* const* operands, int operandCount);
    void ResizePointArrays();
    void ResizeEdgeArrays();
    void WriteContour(Path* dest, int pathCount, Path* const* paths, int firstEdge, bool noForced);
    void PrepareConversion();
    void FinishConversion();
    int ChooseNextEdge(int p, int arrivedBy) const;
    void AddEdgeWithBackData(int a, int b, const JoinBackData& backData);
    void MergeEdgeInto(int e, int c, int& watchA, int& watchB);

    // Sweep-local state, alive only inside one call.
    Shape* rowHeadShape = nullptr;
    int rowHeadEdge = -1;
};

}  // namespace livarot
