// The drag-to-draw tools: rectangle, ellipse and line. Each completed drag
// creates one element through one command; a press without a drag away from
// its point creates nothing.
#pragma once

#include <wx/string.h>

#include "editor/canvas/Tool.h"
#include "graphics/Geometry.h"

namespace sw {

// Press handling and cancelling shared by the three shape tools.
class ShapeToolBase : public Tool {
public:
    using Tool::Tool;
    void OnMouseDown(wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void Cancel() override;

    bool IsDragging() const { return dragging; }
    swgfx::Point Start() const { return start; }

protected:
    // Submits the element and tidies the canvas after a completed drag.
    void FinishShape();

    bool dragging = false;
    swgfx::Point start;
};

// The box a rectangle or ellipse drag gives from `start` to `pointer`: SHIFT
// squares it, ALT draws it about `start`. Also gives the constrained corner.
struct ShapeDragBox {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    swgfx::Point current;
    // Where the size label sits.
    swgfx::Point label;
};
ShapeDragBox ConstrainShapeBox(swgfx::Point start, swgfx::Point pointer, bool shift, bool alt);
// The end of a line drag: SHIFT turns it to the nearest multiple of 45
// degrees with the longer of the two offsets as its length.
swgfx::Point ConstrainLineEnd(swgfx::Point start, swgfx::Point pointer, bool shift);
// "12.00 x 8.50".
wxString ShapeSizeLabel(float width, float height);

// Rectangle and ellipse: the same drag, a different element.
class BoxShapeTool : public ShapeToolBase {
public:
    BoxShapeTool(SvgCanvas* owner, bool ellipse) : ShapeToolBase(owner), m_ellipse(ellipse) {}
    void OnMouseMove(wxMouseEvent& event) override;
    void OnMouseUp(wxMouseEvent& event) override;
    void Draw(wxGraphicsContext& gc) override;
    int ToolId() const override { return m_ellipse ? kToolEllipse : kToolRectangle; }

    swgfx::Point Current() const { return current; }
    // Left, top, right, bottom.
    const float* Box() const { return box; }

private:
    bool m_ellipse;
    swgfx::Point current;
    float box[4] = {0.f, 0.f, 0.f, 0.f};
};

class RectangleTool : public BoxShapeTool {
public:
    explicit RectangleTool(SvgCanvas* owner) : BoxShapeTool(owner, false) {}
};

class EllipseTool : public BoxShapeTool {
public:
    explicit EllipseTool(SvgCanvas* owner) : BoxShapeTool(owner, true) {}
};

class LineTool : public ShapeToolBase {
public:
    using ShapeToolBase::ShapeToolBase;
    void OnMouseMove(wxMouseEvent& event) override;
    void OnMouseUp(wxMouseEvent& event) override;
    void Draw(wxGraphicsContext& gc) override;
    int ToolId() const override { return kToolLine; }

    swgfx::Point End() const { return end; }

private:
    swgfx::Point end;
};

}  // namespace sw
