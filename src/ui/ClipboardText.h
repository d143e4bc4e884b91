// Text taken from the clipboard.
#pragma once

#include <wx/string.h>

namespace sw {

// Unicode or plain text from the clipboard; empty when there is none.
wxString GetClipboardText();

}  // namespace sw
