// Process-wide interface values that the main window fills in while it is
// built and that helpers of this layer read: the main window itself, its
// canvas's information pop-up, the dock art's caption font, and the two
// palette colours the themed switch paints with.
#pragma once

#include <functional>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

class wxWindow;

namespace sw {

// The main window, or null before it exists and after it is gone.
// Whether `window` is `container` or lies inside it within one top-level
// window (a child dialog is not inside its parent).
bool IsInsideWindow(const wxWindow* window, const wxWindow* container);

wxWindow* InterfaceMainWindow();
void SetInterfaceMainWindow(wxWindow* window);

// Shows a message in the canvas's information pop-up, as a confirmation (a
// tick) or as a warning that something did not go as asked. The main window
// installs one once it has a canvas; until then messages go nowhere.
enum class CanvasMessageKind { Confirmation, Warning };
using CanvasInfoMessageSink = std::function<void(const wxString&, CanvasMessageKind)>;
void SetCanvasInfoMessageSink(CanvasInfoMessageSink sink);
const CanvasInfoMessageSink& GetCanvasInfoMessageSink();

// The caption font of the main window's dock art; the main window installs
// it with its dock art. Without one the main window's own font stands in.
using DockCaptionFontSource = std::function<wxFont()>;
void SetDockCaptionFontSource(DockCaptionFontSource source);
wxFont DockCaptionFont();

// Theme colours 1 (pane background) and 5 (muted text) of the interface
// palette, which the main window owns and sets for the effective appearance;
// the palette's start-up values until it installs its source.
struct ThemedPaneColours {
    wxColour pane{235, 235, 236};
    wxColour text{90, 90, 90};
};
using ThemedPaneColoursSource = std::function<ThemedPaneColours()>;
void SetThemedPaneColoursSource(ThemedPaneColoursSource source);
ThemedPaneColours CurrentThemedPaneColours();

}  // namespace sw
