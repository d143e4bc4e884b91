// Commands that turn elements about the centre of their union box (rotate)
// or map them through an affine matrix. Both bake the result into the
// elements' own geometry; circles, ellipses and rects stay axis-aligned, so
// only paths, lines, polygons and polylines turn exactly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/GeometryEdits.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// The axis-aligned box of the box's corners turned by `degrees` about
// (centerX, centerY); a positive angle turns clockwise on screen.
GeometryBox RotateBox(const GeometryBox& box, double centerX, double centerY, double degrees);
// The point list turned the same way, as "x,y" pairs one blank apart. The
// list is read in every SVG form (pairs with or without commas); an
// unreadable list comes back unchanged and an odd count of numbers throws
// std::runtime_error.
std::string RotatePointsText(const std::string& points, double centerX, double centerY, double degrees);

class RotateCommand : public sw::Command {
public:
    RotateCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                  std::vector<GeometryBox> boxes, double degrees);
    // Captures the before-states and measures the boxes itself.
    RotateCommand(std::vector<wxlunasvg::SVGElement*> targets, double degrees);

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_before;
    std::vector<GeometryBox> m_boxes;
    double m_degrees;
    GeometryBox m_rotationBox;
};

// Six coefficients: (x, y) maps to (a·x + c·y + e, b·x + d·y + f).
struct AffineCoefficients {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;
};

class MatrixTransformCommand : public sw::Command {
public:
    MatrixTransformCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                           std::vector<GeometryBox> boxes, double a, double b, double c, double d, double e, double f);
    // Captures the before-states and measures the boxes itself.
    MatrixTransformCommand(std::vector<wxlunasvg::SVGElement*> targets, AffineCoefficients matrix);

    void execute() override;
    void undo() override;
    void refresh() override;

    // The axis-aligned box of the box's corners mapped through the matrix.
    GeometryBox TransformBox(const GeometryBox& box) const;
    // The point list mapped through the matrix; read and written as
    // RotatePointsText does.
    std::string TransformPointsText(const std::string& points) const;

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_before;
    std::vector<GeometryBox> m_boxes;
    AffineCoefficients m_matrix;
    GeometryBox m_unionBox;
};

// The matrix transform of the MCP tools.
std::unique_ptr<MatrixTransformCommand> MakeMatrixTransformCommand(std::vector<wxlunasvg::SVGElement*> targets,
                                                                   std::vector<ElementAttributeSnapshot> before,
                                                                   std::vector<GeometryBox> boxes,
                                                                   AffineCoefficients matrix);

}  // namespace sw
