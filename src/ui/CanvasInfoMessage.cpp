/*
 * Strips long-path prefixes from a text and hands it to the current sink with its kind,
 * confirmation or warning; with no sink set the text is dropped.
 */
#include "ui/CanvasInfoMessage.h"

#include "ui/InterfaceWindows.h"
#include "ui/LongPathPrefixes.h"

namespace sw {

namespace {

void Show(const wxString& text, CanvasMessageKind kind)
{
    const wxString message = StripLongPathPrefixes(text);
    if (const CanvasInfoMessageSink& sink = GetCanvasInfoMessageSink())
        sink(message, kind);
}

}  // namespace

void ShowCanvasInfoMessage(const wxString& text) { Show(text, CanvasMessageKind::Confirmation); }

void ShowCanvasWarningMessage(const wxString& text) { Show(text, CanvasMessageKind::Warning); }

}  // namespace sw
