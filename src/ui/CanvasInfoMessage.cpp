#include "ui/CanvasInfoMessage.h"

#include "ui/InterfaceWindows.h"
#include "ui/LongPathPrefixes.h"

namespace sw {

void ShowCanvasInfoMessage(const wxString& text)
{
    const wxString message = StripLongPathPrefixes(text);
    if (const CanvasInfoMessageSink& sink = GetCanvasInfoMessageSink())
        sink(message);
}

}  // namespace sw
