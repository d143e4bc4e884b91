// The default tool: picks elements by click, SHIFT-click and marquee,
// and moves, scales (eight handles) and rotates (four zones outside the
// corners) the selection as one box. Every drag step is previewed by running
// a command from the state captured at the press; the release submits one
// command built from the same state, so a gesture is one undo step. Cancel
// puts the captured state back, so a gesture cut short (a lost capture, a
// tool switch) leaves no unrecorded edit behind.
#pragma once

#include <array>
#include <vector>

#include <wx/cursor.h>
#include <wx/gdicmn.h>

#include "commands/core/ElementAttributeSnapshot.h"
#include "editor/canvas/Tool.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class SelectionTool : public Tool {
public:
    explicit SelectionTool(SvgCanvas* owner) : Tool(owner) {}
    ~SelectionTool() override;

    void OnMouseDown(wxMouseEvent& event) override;
    void OnMouseMove(wxMouseEvent& event) override;
    void OnMouseUp(wxMouseEvent& event) override;
    void Draw(wxGraphicsContext& gc) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void Cancel() override;
    int ToolId() const override { return kToolSelection; }

    void CaptureSnapshots();
    void UpdateHoverCursor(const wxPoint& windowPosition);

    // State read by tests.
    bool IsMarqueeActive() const { return marqueeActive; }
    bool IsScaling() const { return scaling; }
    bool IsRotating() const { return rotating; }
    int Handle() const { return handle; }
    float Angle() const { return angle; }
    const std::array<float, 4>& MarqueeRect() const { return marqueeRect; }

private:
    void ScaleStep(const wxMouseEvent& event, swgfx::Point pointer);
    void RotateStep(const wxMouseEvent& event, swgfx::Point pointer);
    void MoveStep(const wxMouseEvent& event, swgfx::Point pointer);
    void MarqueeRelease(const wxMouseEvent& event);
    void RestorePressState();
    float R(float value) const;

    bool dragStarted = false;
    bool pressed = false;
    bool scaling = false;
    bool rotating = false;
    bool scaleStrokes = false;
    bool symmetric = false;
    bool firstStepPending = false;
    bool marqueeActive = false;
    int handle = 0;
    swgfx::Point pressPoint;
    swgfx::Point offset;
    float angle = 0.f;
    std::array<float, 4> startBox{};
    std::array<float, 4> newBox{};
    std::array<float, 4> marqueeRect{};
    std::vector<wxlunasvg::SVGElement*> targets;
    std::vector<ElementAttributeSnapshot> snapshots;
    std::vector<std::array<float, 4>> elementBoxes;
    // A preview has changed the document since the press.
    bool previewed = false;
};

// The eight handle positions of a box (x, y, width, height), in handle order
// 1 to 8.
std::array<swgfx::Point, 8> SelectionHandlePoints(float x, float y, float width, float height);
// 1 to 8 for the first handle within `radius` of the point, else 0.
int HitSelectionHandle(float x, float y, float width, float height, swgfx::Point point, float radius);
// Whether the point lies in one of the four rotation zones: circles of
// `radius` centred `offset` outside each corner, diagonally.
bool HitRotationZone(float x, float y, float width, float height, swgfx::Point point, float offset, float radius);
// The scaled box for a handle drag: startBox (left, top, right, bottom),
// offset, ALT about the centre, rounding by `round`.
std::array<float, 4> ScaledSelectionBox(const std::array<float, 4>& startBox, int handle, float dx, float dy,
                                        bool symmetric, float (*round)(float));
// The rotation label: "-90.00 °" for 90.
wxString RotationLabel(float angle);

// The tool's two cursors, drawn from the built-in pictures at 22 pixels
// (scaled for the display) with the hot spots (4, 2) and (11, 11). The same
// object is returned each time, so callers can tell which one a window
// shows; a cursor that could not be made is not valid (the tool then shows
// the stock arrow).
const wxCursor& SelectionArrowCursor();
const wxCursor& SelectionRotationCursor();

}  // namespace sw
