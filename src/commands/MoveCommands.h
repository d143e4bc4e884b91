// Commands that translate elements without changing their size or shape:
// one offset for all (move), an edge or centre onto a reference (align), or
// centres evenly spaced (distribute). Every run starts from the before-states
// taken at construction, so a redo or a repeated preview gives the same
// attributes; undo puts the captured attribute texts back exactly.
#pragma once

#include <vector>

#include "commands/GeometryEdits.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// Writes the element's geometry as its before-state moved by (dx, dy); kinds
// other than the rewritten shapes are left alone. Throws SvgNumericError,
// writing nothing, when a coordinate would not be a finite float.
void OffsetElementFromSnapshot(wxlunasvg::SVGElement* element, ElementAttributeSnapshot before, float dx, float dy);

class MoveCommand : public sw::Command {
public:
    MoveCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before, float dx,
                float dy);
    // Captures the before-states of the targets itself.
    MoveCommand(std::vector<wxlunasvg::SVGElement*> targets, float dx, float dy);

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_before;
    float m_dx;
    float m_dy;
};

// The six reference values of an alignment.
struct AlignReference {
    float left = 0.f;
    float centerX = 0.f;
    float right = 0.f;
    float top = 0.f;
    float centerY = 0.f;
    float bottom = 0.f;
};

class AlignCommand : public sw::Command {
public:
    // Modes: 0 left edges, 1 horizontal centres, 2 right edges, 3 top edges,
    // 4 vertical centres, 5 bottom edges, 6 both centres; others move nothing.
    AlignCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                 std::vector<GeometryBox> boxes, AlignReference reference, int mode);

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_before;
    std::vector<GeometryBox> m_boxes;
    AlignReference m_reference;
    int m_mode;
};

class DistributeCommand : public sw::Command {
public:
    DistributeCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                      std::vector<GeometryBox> boxes, bool vertical);

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_before;
    std::vector<GeometryBox> m_boxes;
    bool m_vertical;
};

// The reference of Center on Largest: the box of largest area, then of
// largest extent sum, then the earliest. All zero without boxes.
AlignReference LargestBoxReference(const std::vector<GeometryBox>& boxes);
// The reference of the other align items: the box's edges and centres.
AlignReference BoxReference(const GeometryBox& box);

}  // namespace sw
