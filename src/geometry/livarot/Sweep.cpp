/*
 * Orders edges along a horizontal line that moves down the plane and predicts where neighbours
 * cross. Edges sit in SweepTreeList nodes, placed by InsertAtPoint or InsertBeside; QueueCrossing
 * tests a node against a neighbour and pushes any crossing into SweepEventQueue, which yields the
 * topmost first. Nodes and events refer to each other, and a pending count per point tracks the
 * queued events of edges ending there. Events therefore have to be dropped while a node still
 * holds the edge they were queued for, before it is exchanged, retargeted or released.
 */
#include "geometry/livarot/Sweep.h"

#include <cmath>

#include "geometry/livarot/Shape.h"

namespace livarot {

namespace {

// Points are taken to be numbered in sweep order, so the larger index is the lower end: an edge
// from 7 to 3 has its bottom at 7.
int BottomPoint(const Shape* shape, int edge)
{
    const ShapeEdge& e = shape->edges[edge];
    return std::max(e.start, e.end);
}

// The edge's rounded direction, turned to point down the sweep.
Point DownwardRounded(const Shape* shape, int edge)
{
    const ShapeEdge& e = shape->edges[edge];
    const EdgeGeometry& g = shape->edgeGeometry[edge];
    return e.start < e.end ? Point{g.roundedDx, g.roundedDy} : Point{-g.roundedDx, -g.roundedDy};
}

Point DownwardExact(const Shape* shape, int edge)
{
    const ShapeEdge& e = shape->edges[edge];
    return e.start < e.end ? Point{e.dx, e.dy} : Point{-e.dx, -e.dy};
}

Point Rounded(const Shape* shape, int point)
{
    const PointSweepData& d = shape->pointSweepData[point];
    return {d.roundedX, d.roundedY};
}

}  // namespace

// ---------------------------------------------------------------- event queue

SweepEventQueue::SweepEventQueue(int cap) : capacity(cap < 0 ? 0 : cap), heap(capacity), events(capacity)
{
    freeSlots.reserve(capacity);
    for (int i = capacity - 1; i >= 0; --i)
        freeSlots.push_back(i);
}

bool SweepEventQueue::Precedes(int a, int b) const
{
    const SweepEvent& ea = events[a];
    const SweepEvent& eb = events[b];
    if (ea.y != eb.y)
        return ea.y < eb.y;
    return ea.x < eb.x;
}

// Writes both directions of the link. Remove finds the heap position through heapSlot, so a stale
// value would make it take out another event.
void SweepEventQueue::PlaceInSlot(int slot, int event)
{
    heap[slot] = event;
    events[event].heapSlot = slot;
}

void SweepEventQueue::SiftUp(int slot)
{
    while (slot > 0) {
        int parent = (slot - 1) / 2;
        if (!Precedes(heap[slot], heap[parent]))
            break;
        int a = heap[slot];
        PlaceInSlot(slot, heap[parent]);
        PlaceInSlot(parent, a);
        slot = parent;
    }
}

void SweepEventQueue::SiftDown(int slot)
{
    for (;;) {
        int left = 2 * slot + 1;
        int right = left + 1;
        if (left >= count)
            break;
        int child = (right >= count || Precedes(heap[left], heap[right])) ? left : right;
        if (!Precedes(heap[child], heap[slot]))
            break;
        int a = heap[slot];
        PlaceInSlot(slot, heap[child]);
        PlaceInSlot(child, a);
        slot = child;
    }
}

// Both nodes must be non-null, and an earlier event of this pair must already be removed, since
// its index is overwritten here. Two edges ending in the same point raise that point's pending
// count by two.
int SweepEventQueue::Push(SweepTree* left, SweepTree* right, double x, double y)
{
    if (count >= capacity || freeSlots.empty())
        return -1;
    int n = freeSlots.back();
    freeSlots.pop_back();
    SweepEvent& event = events[n];
    event.left = left;
    event.right = right;
    event.x = x;
    event.y = y;
    PlaceInSlot(count, n);
    ++count;
    left->rightEvent = n;
    right->leftEvent = n;
    left->shape->pointSweepData[BottomPoint(left->shape, left->edge)].pending++;
    right->shape->pointSweepData[BottomPoint(right->shape, right->edge)].pending++;
    SiftUp(count - 1);
    return n;
}

bool SweepEventQueue::Peek(SweepTree*& left, SweepTree*& right, double& x, double& y) const
{
    if (count == 0)
        return false;
    const SweepEvent& event = events[heap[0]];
    left = event.left;
    right = event.right;
    x = event.x;
    y = event.y;
    return true;
}

bool SweepEventQueue::Pop(SweepTree*& left, SweepTree*& right, double& x, double& y)
{
    if (!Peek(left, right, x, y))
        return false;
    // Peek has copied the values out by now; Remove clears the event's node pointers.
    Remove(heap[0]);
    return true;
}

// Undoes Push at whatever heap position the event has. An index out of range or already freed is
// ignored. The pending points are found through the nodes' present edges, so this must run before
// those edges change.
void SweepEventQueue::Remove(int index)
{
    if (index < 0 || index >= capacity)
        return;
    SweepEvent& event = events[index];
    if (event.heapSlot < 0)
        return;
    if (event.left != nullptr) {
        event.left->shape->pointSweepData[BottomPoint(event.left->shape, event.left->edge)].pending--;
        event.left->rightEvent = -1;
    }
    if (event.right != nullptr) {
        event.right->shape->pointSweepData[BottomPoint(event.right->shape, event.right->edge)].pending--;
        event.right->leftEvent = -1;
    }
    event.left = event.right = nullptr;
    int slot = event.heapSlot;
    event.heapSlot = -1;
    freeSlots.push_back(index);
    --count;
    if (slot == count)
        return;
    // The last entry fills the hole and can come from another branch, so it may have to move
    // either way. With y values 1, 10, 2, 11, 12, 3, removing 11 puts 3 below 10, and it rises.
    PlaceInSlot(slot, heap[count]);
    int before = heap[slot];
    SiftUp(slot);
    if (heap[slot] == before)
        SiftDown(slot);
}

// ---------------------------------------------------------------- sweep line

SweepTreeList::SweepTreeList(int cap) : capacity(cap < 0 ? 0 : cap), nodes(capacity)
{
    // The node pool keeps this size, so SweepTree pointers held by events and neighbours stay
    // valid.
    freeSlots.reserve(capacity);
    for (int i = capacity - 1; i >= 0; --i)
        freeSlots.push_back(i);
}

SweepTree* SweepTreeList::AddNode(Shape* shape, int edge)
{
    if (freeSlots.empty())
        return nullptr;
    int slot = freeSlots.back();
    freeSlots.pop_back();
    SweepTree& node = nodes[slot];
    node = SweepTree{};
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    node.priority = seed;
    node.shape = shape;
    node.edge = edge;
    ++count;
    return &node;
}

// The slot is worked out from the pointer, so the node must come from this pool. Links and events
// are not touched here; they have to be gone already.
void SweepTreeList::Release(SweepTree* node)
{
    freeSlots.push_back(static_cast<int>(node - nodes.data()));
    node->shape = nullptr;
    node->edge = -1;
    --count;
}

// Lifts x above its parent, which must exist. The inner subtree passes to p, which keeps the
// in-order sequence, so prev and next stay correct.
void SweepTreeList::RotateUp(SweepTree* x)
{
    SweepTree* p = x->parent;
    SweepTree* g = p->parent;
    if (x == p->leftChild) {
        p->leftChild = x->rightChild;
        if (p->leftChild)
            p->leftChild->parent = p;
        x->rightChild = p;
    } else {
        p->rightChild = x->leftChild;
        if (p->rightChild)
            p->rightChild->parent = p;
        x->leftChild = p;
    }
    p->parent = x;
    x->parent = g;
    if (g == nullptr)
        root = x;
    else if (g->leftChild == p)
        g->leftChild = x;
    else
        g->rightChild = x;
}

void SweepTreeList::InsertBetween(SweepTree* node, SweepTree* left, SweepTree* right)
{
    node->prev = left;
    node->next = right;
    node->leftChild = node->rightChild = node->parent = nullptr;
    if (left)
        left->next = node;
    if (right)
        right->prev = node;
    node->onLine = true;
    if (root == nullptr) {
        root = node;
        return;
    }
    // Adjacent nodes: either the right one has no left child or the left one
    // has no right child, so the new leaf always has a free slot.
    if (right != nullptr && right->leftChild == nullptr) {
        right->leftChild = node;
        node->parent = right;
    } else if (left != nullptr) {
        left->rightChild = node;
        node->parent = left;
    }
    // The leaf climbs until its parent's priority is at least its own, which restores the treap's
    // heap order without changing the line order.
    while (node->parent != nullptr && node->parent->priority < node->priority)
        RotateUp(node);
}

void SweepTreeList::Unlink(SweepTree* node)
{
    if (!node->onLine)
        return;
    while (node->leftChild != nullptr && node->rightChild != nullptr) {
        // The child with the higher priority rises, so that it may stand above its sibling. The
        // node sinks until at most one child is left to replace it.
        RotateUp(node->leftChild->priority > node->rightChild->priority ? node->leftChild : node->rightChild);
    }
    SweepTree* child = node->leftChild ? node->leftChild : node->rightChild;
    if (child)
        child->parent = node->parent;
    if (node->parent == nullptr)
        root = child;
    else if (node->parent->leftChild == node)
        node->parent->leftChild = child;
    else
        node->parent->rightChild = child;
    if (node->prev)
        node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    node->prev = node->next = node->leftChild = node->rightChild = node->parent = nullptr;
    node->onLine = false;
}

void SweepTree::InsertAtPoint(SweepTreeList& list, SweepEventQueue& queue, Shape* outputShape, int pointIndex)
{
    if (list.root == nullptr) {
        list.InsertBetween(this, nullptr, nullptr);
        return;
    }
    const Point p = outputShape->PointAt(pointIndex);
    const Point e = DownwardRounded(shape, edge);
    SweepTree* left = nullptr;
    SweepTree* right = nullptr;
    for (SweepTree* n = list.root; n != nullptr;) {
        const Point d = DownwardRounded(n->shape, n->edge);
        const Point r = Rounded(n->shape, n->shape->edges[n->edge].start);
        // The sign tells on which side of n the point lies, negative being left. For n running
        // straight down from (0, 0), d is (0, 1), and p at (-2, 5) gives -2. Either end of n can
        // serve as base, since both lie on its line.
        double s = (p.x - r.x) * d.y - (p.y - r.y) * d.x;
        if (std::fabs(s) < 1e-6) {
            // The new edge starts on n: just below the point it lies right of
            // n when it turns clockwise from n's downward direction (y grows
            // downwards). Placing it on the wrong side would only be mended
            // by a crossing event at the point, one per misplaced pair.
            s = d.y * e.x - d.x * e.y;
            // Parallel edges: the new one goes right of n when both point the same way, left when
            // they are opposed. Zero remains when a direction has no length.
            if (s == 0)
                s = d.x * e.x + d.y * e.y;
            if (s == 0) {
                left = n;
                right = n->next;
                break;
            }
        }
        if (s < 0) {
            if (n->leftChild) {
                n = n->leftChild;
                continue;
            }
            left = n->prev;
            right = n;
        } else {
            if (n->rightChild) {
                n = n->rightChild;
                continue;
            }
            left = n;
            right = n->next;
        }
        break;
    }
    // These two stop being neighbours, so the crossing queued for the pair must go before the new
    // node separates them.
    if (left != nullptr && right != nullptr && left->rightEvent >= 0)
        queue.Remove(left->rightEvent);
    list.InsertBetween(this, left, right);
}

void SweepTree::InsertBeside(SweepTreeList& list, SweepEventQueue& queue, SweepTree* reference, int inputPointIndex)
{
    if (list.root == nullptr || reference == nullptr) {
        if (list.root == nullptr)
            list.InsertBetween(this, nullptr, nullptr);
        else
            InsertAtPoint(list, queue, shape, inputPointIndex);
        return;
    }
    const Point pointRounded = Rounded(shape, inputPointIndex);
    // Point indexes have a meaning only within one shape, so edges of another shape are matched by
    // rounded position.
    auto passes = [&](const SweepTree* n) {
        const ShapeEdge& e = n->shape->edges[n->edge];
        if (n->shape == shape)
            return e.start == inputPointIndex || e.end == inputPointIndex;
        return Rounded(n->shape, e.start) == pointRounded || Rounded(n->shape, e.end) == pointRounded;
    };
    const Point nDir = DownwardExact(shape, edge);
    const Point mDir = DownwardExact(reference->shape, reference->edge);
    double d = Cross(mDir, nDir);
    SweepTree* left = reference;
    SweepTree* right = reference->next;
    // A positive product places the new edge left of the one compared: reference (0, 1) and new
    // direction (-1, 1) give 1. The walk goes on only among edges through the same point, as
    // direction alone orders just those.
    if (d > 0) {
        while (left != nullptr && passes(left) && Cross(DownwardExact(left->shape, left->edge), nDir) > 0) {
            right = left;
            left = left->prev;
        }
    } else if (d < 0) {
        // Zero moves on here, while the leftward walk stops at it, so either walk leaves the new
        // edge right of a parallel one it meets.
        while (right != nullptr && passes(right) && Cross(DownwardExact(right->shape, right->edge), nDir) <= 0) {
            left = right;
            right = right->next;
        }
    }
    if (left != nullptr && right != nullptr && left->rightEvent >= 0)
        queue.Remove(left->rightEvent);
    list.InsertBetween(this, left, right);
}

void SweepTree::RemoveFromLine(SweepTreeList& list, SweepEventQueue& queue)
{
    // The order matters: removing events reads the node's shape and edge, which Release clears,
    // and Release also makes the slot available to AddNode again.
    DropEvents(queue);
    list.Unlink(this);
    list.Release(this);
}

// Keeps the node's place on the line. The event indexes are forgotten, not taken out of the queue,
// so DropEvents has to run first, while the old edge is still here.
void SweepTree::Retarget(Shape* newShape, int newEdge)
{
    shape = newShape;
    edge = newEdge;
    leftEvent = rightEvent = -1;
}

void SweepTree::DropEvent(SweepEventQueue& queue, int side)
{
    int event = side == 0 ? leftEvent : rightEvent;
    if (event >= 0)
        queue.Remove(event);
}

void SweepTree::DropEvents(SweepEventQueue& queue)
{
    DropEvent(queue, 0);
    DropEvent(queue, 1);
}

// Swaps the edges and leaves the nodes where they are, so tree links, priorities and list order
// need no repair. Event indexes stay with the nodes, so events of either node must be dropped
// beforehand. The last node on the line has no partner and is left alone.
void SweepTree::ExchangeWithRightNeighbour()
{
    SweepTree* other = next;
    if (other == nullptr)
        return;
    std::swap(shape, other->shape);
    std::swap(edge, other->edge);
    shape->edgeSweepData[edge].node = this;
    other->shape->edgeSweepData[other->edge].node = other;
}

// ---------------------------------------------------------------- predicates

CrossingResult Shape::TestCrossing(SweepTree* leftNode, SweepTree* rightNode, bool sameShapeSkip) const
{
    const CrossingResult found = FindCrossing(leftNode, rightNode, sameShapeSkip);
    if (!found.found)
        return found;
    // Two edges that meet only at a point where one of them ends need no
    // exchange: nothing of that one lies below the point. Stacks of
    // coincident contours would otherwise exchange every pair there.
    auto ends = [](const SweepTree* n, Point p) {
        const ShapeEdge& e = n->shape->edges[n->edge];
        const Point s = Rounded(n->shape, e.start), t = Rounded(n->shape, e.end);
        const bool startIsTop = e.start < e.end;
        const Point bottom = startIsTop ? t : s;
        return std::pair{s == p || t == p, bottom == p};
    };
    const Point p{found.x, found.y};
    const auto [leftHas, leftBottom] = ends(leftNode, p);
    const auto [rightHas, rightBottom] = ends(rightNode, p);
    // Edges from (0, 0) and (10, 0) that both end at (5, 5) are dropped here. Two edges that both
    // start at the point are kept, because their order below it still has to change.
    if (leftHas && rightHas && (leftBottom || rightBottom))
        return {};
    return found;
}

CrossingResult Shape::FindCrossing(SweepTree* leftNode, SweepTree* rightNode, bool sameShapeSkip) const
{
    CrossingResult none;
    const Shape* sa = leftNode->shape;
    const Shape* sb = rightNode->shape;
    const int a = leftNode->edge;
    const int b = rightNode->edge;
    const ShapeEdge& ea = sa->edges[a];
    const ShapeEdge& eb = sb->edges[b];
    const Point a0 = Rounded(sa, ea.start), a1 = Rounded(sa, ea.end);
    const Point b0 = Rounded(sb, eb.start), b1 = Rounded(sb, eb.end);
    const Point da = DownwardRounded(sa, a), db = DownwardRounded(sb, b);
    const bool aDown = ea.start < ea.end;
    const bool bDown = eb.start < eb.end;

    if (std::min(a0.x, a1.x) > std::max(b0.x, b1.x) || std::max(a0.x, a1.x) < std::min(b0.x, b1.x))
        return none;
    // Positive means the edges converge downwards: directions (1, 1) and (-1, 1) give 2, the other
    // way round -2. The negated test also turns away parallel edges and NaN.
    if (!(Cross(da, db) > 0))
        return none;
    if (sa == sb) {
        // Edges with a common bottom meet only there and have nothing below it to reorder.
        if (std::max(ea.start, ea.end) == std::max(eb.start, eb.end))
            return none;
        int topA = std::min(ea.start, ea.end);
        // With a common top and converging directions, the two stand in the wrong order from the
        // start, so the crossing is the top itself. Testing this before sameShapeSkip keeps the
        // flag from hiding it.
        if (topA == std::min(eb.start, eb.end)) {
            Point t = Rounded(sa, topA);
            return {true, t.x, t.y};
        }
        if (sameShapeSkip)
            return none;
    }
    // Each value tells on which side of the other edge's line an end lies; zero means the end is
    // on that line.
    const double sA0 = Cross(db, a0 - b0), sA1 = Cross(db, a1 - b0);
    const double sB0 = Cross(da, b0 - a0), sB1 = Cross(da, b1 - a0);
    auto straddle = [](double u, double v) { return (u < 0 && v > 0) || (u > 0 && v < 0); };
    auto at = [](bool ok, Point p) { return ok ? CrossingResult{true, p.x, p.y} : CrossingResult{}; };

    if (!straddle(sA0, sA1)) {
        // An end exactly on the other line counts only if it is this edge's top, and aDown means
        // that a0 is the top. Below a bottom there is nothing to exchange.
        if (sA0 == 0)
            return at(aDown, a0);
        if (sA1 == 0)
            return at(!aDown, a1);
        if (sA0 > 0 && sA1 > 0) {
            if (bDown)
                return none;
            return sA0 < sA1 ? at(aDown, a0) : at(!aDown, a1);
        }
        if (!bDown)
            return none;
        return sA1 >= sA0 ? at(!aDown, a1) : at(aDown, a0);
    }
    if (!straddle(sB0, sB1)) {
        if (sB0 == 0)
            return at(bDown, b0);
        if (sB1 == 0)
            return at(!bDown, b1);
        if (sB0 > 0 && sB1 > 0) {
            if (!aDown)
                return none;
            return sB0 < sB1 ? at(bDown, b0) : at(!bDown, b1);
        }
        if (aDown)
            return none;
        return sB1 >= sB0 ? at(!bDown, b1) : at(bDown, b0);
    }
    // Each edge's ends lie strictly on both sides of the other here, so neither divisor can be
    // zero. The ends are weighted by their side values: 2 and -6 put the point a quarter of the
    // way from the first end.
    Point p = std::fabs(sa->edgeGeometry[a].sine) > std::fabs(sb->edgeGeometry[b].sine)
                  ? (b1 * sB0 - b0 * sB1) / (sB0 - sB1)
                  : (a1 * sA0 - a0 * sA1) / (sA0 - sA1);
    return {true, p.x, p.y};
}

void Shape::QueueCrossing(SweepTree* node, int side, bool sameShapeSkip)
{
    SweepTree* neighbour = side == 0 ? node->prev : node->next;
    if (neighbour == nullptr || sweepQueue == nullptr)
        return;
    // The pair is put in line order, because TestCrossing and Push depend on which edge is the
    // left one.
    SweepTree* left = side == 0 ? neighbour : node;
    SweepTree* right = side == 0 ? node : neighbour;
    CrossingResult crossing = TestCrossing(left, right, sameShapeSkip);
    if (!crossing.found)
        return;
    // One event per pair of neighbours: a stale one would double-count the
    // pending points and could be processed twice.
    if (left->rightEvent >= 0)
        sweepQueue->Remove(left->rightEvent);
    if (right->leftEvent >= 0)
        sweepQueue->Remove(right->leftEvent);
    sweepQueue->Push(left, right, crossing.x, crossing.y);
}

bool Shape::PointNearEdge(const Shape* inputShape, int edge, Point position, int pointIndex) const
{
    const EdgeSweepData& sweep = inputShape->edgeSweepData[edge];
    if (pointIndex == sweep.startResult || pointIndex == sweep.endResult)
        return false;
    const EdgeGeometry& g = inputShape->edgeGeometry[edge];
    const Point r = Rounded(inputShape, inputShape->edges[edge].start);
    const double dx = g.roundedDx, dy = g.roundedDy;
    const double px = position.x - r.x, py = position.y - r.y;
    // Distance from the edge's line in steps of 1/512: an offset of 0.004 gives 2.048 and goes on,
    // 0.006 gives 3.072 and is refused. NaN is refused as well.
    double distance = (dx * py - dy * px) * g.inverseLength * 512.0;
    if (!(distance > -3 && distance < 3))
        return false;
    const double h = 0.501 / 512.0;
    // f tells the side of the line for the point moved by (u, v). The line cuts the square of just
    // over 1/512 around the point only if the corners of one diagonal fall on different sides.
    auto f = [&](double u, double v) { return dx * (py + v) - dy * (px + u); };
    auto straddle = [](double u, double v) { return (u < 0 && v > 0) || (u > 0 && v < 0); };
    if (!straddle(f(-h, -h), f(h, h)) && !straddle(f(h, -h), f(-h, h)))
        return false;
    // Both values carry the edge's length as a factor: on an edge of (4, 0), a point one unit
    // along gives 4 against 16. The strict bounds leave out the ends.
    double projection = dx * px + dy * py;
    return projection > 0 && projection < g.length2;
}

}  // namespace livarot
