// Text taken from the clipboard.
#pragma once

#include <wx/string.h>

namespace sw {

// Unicode or plain text from the clipboard; empty when there is none.
wxString GetClipboardText();

// Puts `text` on the clipboard and keeps it on offer after the program ends;
// true when the clipboard took it. `written` says the text is this
// program's own writing of its document (see GetWrittenClipboardText).
bool PutClipboardText(const wxString& text, bool written);

// While the clipboard still holds the text this process put there as its
// own writing, true with that text in `text`, read from memory: no round
// trip through the display server and no conversion of a large copy. The
// clipboard lets go of the text (and this answers false) as soon as anything
// else, here or in another program, takes the clipboard.
bool GetWrittenClipboardText(wxString& text);

}  // namespace sw
