// Commands that fit elements from one rectangle onto another (resize) or
// mirror them inside the union of their boxes (reflect). Both rewrite the
// elements' own geometry from the before-states; neither writes a transform.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "commands/GeometryEdits.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// The boxes with both corners mapped from one rectangle onto another, in
// double precision; corner order is kept, so a mirrored rectangle gives boxes
// whose left lies right of their right. An empty source extent translates.
std::vector<GeometryBox> MapBoxesBetweenRects(const std::vector<GeometryBox>& boxes, const GeometryBox& from,
                                              const GeometryBox& to);

class ResizeCommand : public sw::Command {
public:
    ResizeCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                  std::vector<GeometryBox> boxes, GeometryBox oldRect, GeometryBox newRect, bool scaleStrokes);
    // Captures the before-states and measures the boxes itself.
    ResizeCommand(std::vector<wxlunasvg::SVGElement*> targets, GeometryBox oldRect, GeometryBox newRect,
                  bool scaleStrokes);

    // Marks, parallel to the targets, the ellipses that stand for circles:
    // they keep equal radii, from the smaller side of their mapped box.
    void KeepCircular(std::vector<bool> circular) { m_circular = std::move(circular); }

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_before;
    std::vector<GeometryBox> m_boxes;
    GeometryBox m_oldRect;
    GeometryBox m_newRect;
    bool m_scaleStrokes;
    std::vector<bool> m_circular;
};

class ReflectCommand : public sw::Command {
public:
    // `boxes` is replaced by the boxes measured at every run. Vertical false
    // mirrors left to right, true top to bottom.
    ReflectCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                   std::vector<GeometryBox> boxes, bool vertical);

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_before;
    std::vector<GeometryBox> m_boxes;
    GeometryBox m_reflectionRect;
    GeometryBox m_mirroredRect;
    bool m_vertical;
};

// The resize of the MCP element tools.
std::unique_ptr<ResizeCommand> MakeResizeCommand(std::vector<wxlunasvg::SVGElement*> targets,
                                                 std::vector<ElementAttributeSnapshot> before,
                                                 std::vector<GeometryBox> boxes, GeometryBox oldRect,
                                                 GeometryBox newRect, bool scaleStrokes);

}  // namespace sw
