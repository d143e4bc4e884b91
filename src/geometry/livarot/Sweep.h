// Structures of the downward sweep: crossing events in a heap over a fixed
// pool, and the sweep line as a balanced tree threaded by an in-order list.
// Both pools are sized once per sweep; nothing is allocated per event.
#pragma once

#include <cstdint>
#include <vector>

namespace livarot {

class Shape;
struct SweepTree;
class SweepTreeList;

struct SweepEvent {
    SweepTree* left = nullptr;
    SweepTree* right = nullptr;
    double x = 0.0;
    double y = 0.0;
    int heapSlot = -1;
};

class SweepEventQueue {
public:
    explicit SweepEventQueue(int capacity);
    virtual ~SweepEventQueue() = default;

    // Returns the event's pool index, or -1 when the pool is full.
    int Push(SweepTree* left, SweepTree* right, double x, double y);
    bool Peek(SweepTree*& left, SweepTree*& right, double& x, double& y) const;
    bool Pop(SweepTree*& left, SweepTree*& right, double& x, double& y);
    void Remove(int event);

    int Count() const { return count; }
    int Capacity() const { return capacity; }
    const SweepEvent& Event(int index) const { return events[index]; }

private:
    bool Precedes(int a, int b) const;
    void PlaceInSlot(int slot, int event);
    void SiftUp(int slot);
    void SiftDown(int slot);

    int count = 0;
    int capacity = 0;
    std::vector<int> heap;
    std::vector<SweepEvent> events;
    std::vector<int> freeSlots;
};

// One edge on the sweep line. The tree is a treap whose priorities come from
// a fixed sequence, so the same input always builds the same tree.
struct SweepTree {
    SweepTree* prev = nullptr;
    SweepTree* next = nullptr;
    SweepTree* leftChild = nullptr;
    SweepTree* rightChild = nullptr;
    SweepTree* parent = nullptr;
    std::uint32_t priority = 0;
    bool onLine = false;

    int leftEvent = -1;
    int rightEvent = -1;
    Shape* shape = nullptr;
    int edge = -1;

    void InsertAtPoint(SweepTreeList& list, SweepEventQueue& queue, Shape* outputShape, int pointIndex);
    void InsertBeside(SweepTreeList& list, SweepEventQueue& queue, SweepTree* reference, int inputPointIndex);
    void RemoveFromLine(SweepTreeList& list, SweepEventQueue& queue);
    void Retarget(Shape* newShape, int newEdge);
    void DropEvent(SweepEventQueue& queue, int side);
    void DropEvents(SweepEventQueue& queue);
    void ExchangeWithRightNeighbour();
};

class SweepTreeList {
public:
    explicit SweepTreeList(int capacity);
    virtual ~SweepTreeList() = default;

    // Takes a node from the pool (not yet on the line); null when full.
    SweepTree* AddNode(Shape* shape, int edge);
    void Release(SweepTree* node);

    // Places `node` between `left` and `right` (adjacent on the line, either
    // may be null for the ends) and rebalances.
    void InsertBetween(SweepTree* node, SweepTree* left, SweepTree* right);
    void Unlink(SweepTree* node);

    int Count() const { return count; }
    SweepTree* root = nullptr;

private:
    void RotateUp(SweepTree* node);

    int count = 0;
    int capacity = 0;
    std::uint32_t seed = 0x9e3779b9u;
    std::vector<SweepTree> nodes;
    std::vector<int> freeSlots;
};

}  // namespace livarot
