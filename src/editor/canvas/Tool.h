// The interface of every canvas tool. The canvas owns exactly one tool and
// routes to it: a left press (after taking the mouse capture), every motion
// except a held-button motion whose press began elsewhere, the release of a
// press it saw, every key-down before its own shortcuts (and key-ups while
// something is selected), painting after the document, and Cancel when the
// capture is lost or the tool is abandoned.
//
// Callers may rely on: a tool that previews an edit on the document restores
// the state of the press in Cancel, so a gesture cut short leaves no edit
// that the history does not know about.
#pragma once

#include "editor/actions/ActionIds.h"

#include "graphics/Geometry.h"

class wxGraphicsContext;
class wxKeyEvent;
class wxMouseEvent;

namespace sw {

class SvgCanvas;

class Tool {
public:
    explicit Tool(SvgCanvas* owner) : canvas(owner) {}
    virtual ~Tool() = default;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    virtual void OnMouseDown(wxMouseEvent& event) = 0;
    virtual void OnMouseMove(wxMouseEvent& event) = 0;
    virtual void OnMouseUp(wxMouseEvent& event) = 0;
    // The context is translated so that document point (0, 0) is at the
    // origin; one document unit is `zoom` pixels (no scale is applied).
    virtual void Draw(wxGraphicsContext& gc) = 0;
    virtual void OnKeyDown(wxKeyEvent& event) = 0;
    virtual void Cancel() {}
    // A double click with a document open; false lets the canvas treat it
    // as a second press.
    virtual bool OnDoubleClick(wxMouseEvent& /*event*/) { return false; }
    // A drawing in progress that the Ctrl key's temporary tool switch must
    // not cut short (the pen's path).
    virtual bool IsDrawing() const { return false; }

    // The tool id the main window knows this tool by.
    virtual int ToolId() const = 0;

    // The event's position in document units, rounded as canvas points are:
    // whole units while the canvas snaps to the grid, else tenths.
    swgfx::Point SnappedDocumentPoint(const wxMouseEvent& event) const;
    // The same without rounding.
    swgfx::Point ExactDocumentPoint(const wxMouseEvent& event) const;

protected:
    SvgCanvas* canvas;
};

}  // namespace sw
