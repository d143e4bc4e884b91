// Wrapping a label's text to a width, measured the way the label draws it.
// The toolkit's own wrapping adds up the widths of single characters, which
// for a script whose letters join (Arabic, Persian) or combine (Hindi)
// differ from the width of the shaped line: such a line comes out wider than
// the width asked for, and the label cuts or re-wraps it. Here every line is
// measured whole, in the label's font, shaping and direction included.
#pragma once

#include <wx/string.h>

class wxStaticText;
class wxWindow;

namespace sw {

// The text broken into lines no wider than `width` pixels in the window's
// font, where its language lets a line end (at spaces; between the
// characters of Japanese and Chinese, by common/text/LineBreaks.h); a word
// wider than that stands alone on its line. Line breaks already in the text
// stay, and so does a paragraph that fits; a negative width leaves the text
// as it is.
wxString WrappedText(const wxWindow& window, const wxString& text, int width);

// Re-labels the label with its text wrapped to `width` pixels.
void WrapLabel(wxStaticText& label, int width);

}  // namespace sw
