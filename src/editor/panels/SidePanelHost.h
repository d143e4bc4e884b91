// The main window as the side panels see it. The panels own this interface;
// the main window implements it, tests give a fake. Everything here runs on
// the main thread.
#pragma once

#include <memory>
#include <vector>

class wxWindow;
class wxColour;
class qvSvgDocument;

namespace wxlunasvg {
class Document;
}

namespace sw {

class Command;

class SidePanelHost {
public:
    virtual ~SidePanelHost() = default;

    // The element model of the icon being edited; null when none is.
    virtual wxlunasvg::Document* ActiveElementModel() = 0;
    // Runs the command through the command history (one undo step). A
    // refused or failing command changes nothing; its exception (a
    // preservation refusal, for one) reaches the caller.
    virtual void SubmitCommand(std::unique_ptr<Command> command) = 0;

    // The canvas window, which takes the arrow keys the panels forward;
    // null without a canvas.
    virtual wxWindow* CanvasWindow() = 0;
    // The tool palette window, or null.
    virtual wxWindow* ToolPaletteWindow() = 0;
    // The main window's tool id (an ActionId, kToolDirectSelection for the
    // direct-selection tool).
    virtual int ActiveToolId() const = 0;
    // The canvas's current tool abandons its gesture in progress.
    virtual void CancelActiveTool() = 0;

    // The selection summary (control bar, colours), refreshed after the
    // editor selection changed.
    virtual void RefreshSelectionSummary() = 0;
    virtual void RepaintCanvas() = 0;
    // After a click in a panel, the keyboard focus later goes back to the
    // canvas.
    virtual void ReturnFocusAfterPanelClick(wxWindow* panel) = 0;
    // The pane of the icon's embedded styles.
    virtual void ShowStylesPane() = 0;
    // The open icon has embedded-style state (its elements' classes then
    // mean something to the user).
    virtual bool HasEmbeddedStyleState() const = 0;
    virtual bool IsDarkAppearance() const = 0;

    // The colours panel's reach into the window. Paint target 0 is the fill,
    // 1 the stroke; the control bar turns the colour into one undoable
    // command over the selection, or into the drawing default when nothing
    // is selected. False when there is no control bar to take it.
    virtual bool ApplyPaintColour(int /*target*/, const wxColour& /*colour*/) { return false; }
    // The document shown in the canvas, or null.
    virtual qvSvgDocument* ActiveSvgDocument() { return nullptr; }
};

}  // namespace sw
