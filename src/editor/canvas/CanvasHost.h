// What the canvas and its tools need from the main window, owned here so
// that the window (a later layer) can fill it in. The defaults are what a
// canvas without a main window does: no tool memory, no panes, no control
// bar, and commands run once without a history.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "commands/core/Command.h"
#include "editor/actions/ActionIds.h"

class wxMenu;
class wxWindow;

namespace sw {

struct DrawingContext;
struct DrawingPaintOptions;
struct floatPoint;
class SvgCanvas;

class CanvasHost {
public:
    virtual ~CanvasHost() = default;

    // The id of the main window's current tool (kToolSelection to kToolZoom).
    virtual int ActiveToolId() const { return kToolSelection; }
    // The canvas shows another document (or none): edits recorded against
    // the one that went must not be undone into it.
    virtual void DocumentReplaced() {}
    // Ends the zoom-area mode and goes back to the tool used before it.
    virtual void RestorePreviousTool() {}
    // Zoom clamped to the zoom steps, kept in place at the anchor (document
    // units).
    virtual void SetCanvasZoom(float /*zoom*/, const floatPoint& /*anchor*/) {}

    virtual bool CanToggleWorkspacePanes() const { return false; }
    virtual bool WorkspacePanesHidden() const { return false; }
    virtual void HideWorkspacePanes() {}
    virtual void RestoreWorkspacePanes() {}
    virtual bool IsExplorerPageActive() const { return false; }
    // Taken before a step that can let the document change (a dialog, a
    // deferred call); asked again before inserting. Empty when nothing may
    // be inserted now. Without a window: still the same document on the
    // canvas that took it.
    virtual std::function<bool()> CaptureInsertionGuard(SvgCanvas& canvas);
    // The view (canvas or layers list) that last had the user's attention.
    virtual void SetFocusedEditingView(wxWindow* /*view*/) {}

    // Next stroke line cap or join for the selection or the drawing default.
    virtual void CycleLineCap() {}
    virtual void CycleLineJoin() {}

    virtual void RefreshSelectionInfo() {}
    virtual void UpdateStatusText() {}
    virtual void QueueStylesAvailabilityRefresh() {}

    // Hands an edit to the command history, which runs and records it;
    // true when it ran, after which the command stays alive for the
    // caller to read. Without a history the command runs once and is kept.
    // Throws what the command threw.
    virtual bool Submit(std::unique_ptr<Command> command);
    // The number of recorded undo steps, and an undo of the newest one with
    // the window's refreshes. The pen tool takes back the path its first
    // click made only while its own steps are still the newest.
    virtual std::size_t UndoStepCount() const { return 0; }
    virtual void UndoNewestStep() {}

    // Control bar: the shape box while drawing, the pointer position, and a
    // refresh of its fields. (-10000, -10000) clears the position.
    virtual void SetSelectionBounds(float /*left*/, float /*top*/, float /*right*/, float /*bottom*/) {}
    virtual void SetCursorPosition(float /*x*/, float /*y*/) {}
    virtual void UpdateControls() {}

    // The drawing options new shapes take their paint from; by default the
    // editor's drawing options (paints, gradients, width, opacity, cap,
    // join, dashes).
    virtual void DrawingDefaults(DrawingPaintOptions& options, DrawingContext& context) const;
    // Appends the "&Styles" submenu to `menu`: the window's Styles commands,
    // with the embedded-style items while the icon has embedded styles;
    // without a window, an empty submenu.
    virtual void AppendStylesMenu(wxMenu* menu, bool hasEmbeddedStyles);
    // The icon's embedded style sheet is on or holds a style.
    virtual bool IconHasEmbeddedStyles() const { return false; }

private:
    std::vector<std::unique_ptr<Command>> m_unrecorded;
};

}  // namespace sw
