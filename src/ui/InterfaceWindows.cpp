#include "ui/InterfaceWindows.h"

#include <wx/weakref.h>
#include <wx/window.h>

namespace sw {

bool IsInsideWindow(const wxWindow* window, const wxWindow* container)
{
    for (const wxWindow* at = window; at; at = at->GetParent()) {
        if (at == container)
            return true;
        if (at->IsTopLevel())
            break;
    }
    return false;
}

namespace {
wxWeakRef<wxWindow> g_interfaceMainWindow;

CanvasInfoMessageSink& CanvasInfoSinkSlot()
{
    static CanvasInfoMessageSink sink;
    return sink;
}

DockCaptionFontSource& DockCaptionFontSlot()
{
    static DockCaptionFontSource source;
    return source;
}

ThemedPaneColoursSource& ThemedPaneColoursSlot()
{
    static ThemedPaneColoursSource source;
    return source;
}
}  // namespace

wxWindow* InterfaceMainWindow() { return g_interfaceMainWindow.get(); }

void SetInterfaceMainWindow(wxWindow* window) { g_interfaceMainWindow = window; }

void SetCanvasInfoMessageSink(CanvasInfoMessageSink sink) { CanvasInfoSinkSlot() = std::move(sink); }

const CanvasInfoMessageSink& GetCanvasInfoMessageSink() { return CanvasInfoSinkSlot(); }

void SetDockCaptionFontSource(DockCaptionFontSource source) { DockCaptionFontSlot() = std::move(source); }

wxFont DockCaptionFont()
{
    if (const DockCaptionFontSource& source = DockCaptionFontSlot())
        return source();
    if (wxWindow* window = InterfaceMainWindow())
        return window->GetFont();
    return wxFont();
}

void SetThemedPaneColoursSource(ThemedPaneColoursSource source) { ThemedPaneColoursSlot() = std::move(source); }

ThemedPaneColours CurrentThemedPaneColours()
{
    if (const ThemedPaneColoursSource& source = ThemedPaneColoursSlot())
        return source();
    return ThemedPaneColours();
}

}  // namespace sw
