/*
 * Keeps the interface's shared state in one place: the main window, two replaceable hooks and the
 * palette colours. Setters overwrite the single stored value, and nothing here takes a lock.
 */
#include "common/ui/InterfaceWindows.h"

#include <wx/weakref.h>
#include <wx/window.h>

namespace sw {

namespace {
// Becomes null by itself when the window is destroyed, so readers get null rather than a dangling
// pointer.
wxWeakRef<wxWindow> g_interfaceMainWindow;

CanvasInfoMessageSink& CanvasInfoSinkSlot()
{
    // Built on first call, so it is ready even during another file's static initialisation.
    static CanvasInfoMessageSink sink;
    return sink;
}

DockCaptionFontSource& DockCaptionFontSlot()
{
    static DockCaptionFontSource source;
    return source;
}
}  // namespace

wxColour LightPaneColour(235, 235, 236);
wxColour LightWindowColour(244, 244, 245);
wxColour LightLineColour(244, 244, 245);
wxColour AccentColour(36, 130, 198);
wxColour MutedTextColour(90, 90, 90);
wxColour SashColour(220, 225, 230);

wxWindow* InterfaceMainWindow() { return g_interfaceMainWindow.get(); }

void SetInterfaceMainWindow(wxWindow* window) { g_interfaceMainWindow = window; }

void SetCanvasInfoMessageSink(CanvasInfoMessageSink sink) { CanvasInfoSinkSlot() = std::move(sink); }

// The reference is to the slot itself: a later set changes what a holder sees.
const CanvasInfoMessageSink& GetCanvasInfoMessageSink() { return CanvasInfoSinkSlot(); }

void SetDockCaptionFontSource(DockCaptionFontSource source) { DockCaptionFontSlot() = std::move(source); }

wxFont DockCaptionFont()
{
    if (const DockCaptionFontSource& source = DockCaptionFontSlot())
        return source();
    if (wxWindow* window = InterfaceMainWindow())
        return window->GetFont();
    // With neither source nor window the font is invalid; callers must check IsOk().
    return wxFont();
}

}  // namespace sw
