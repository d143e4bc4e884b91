/*
 * Wraps text greedily: a paragraph that is too wide is cut into pieces where a line may end, and
 * pieces are joined until the next one would overflow. WrapLabel feeds a label's own text through
 * this, so breaks from an earlier call count as paragraph ends in the next.
 */
#include "ui/WrappedLabel.h"

#include <string>

#include <wx/arrstr.h>
#include <wx/control.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include "common/text/LineBreaks.h"

namespace sw {

wxString WrappedText(const wxWindow& window, const wxString& text, int width)
{
    if (width < 0)
        return text;
    // A mnemonic's ampersand is not drawn.
    const auto wide = [&](const wxString& line) {
        return window.GetTextExtent(wxControl::RemoveMnemonics(line)).x > width;
    };
    wxString wrapped;
    // The '\0' turns off wxSplit's escape character, a backslash by default, so backslashes in the
    // text survive.
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            wrapped += '\n';
        if (!wide(paragraphs[p])) {
            wrapped += paragraphs[p];
            continue;
        }
        // Cut where the language lets a line end: at spaces, and between
        // the characters of a text written without them (Japanese, Chinese).
        std::u32string points;
        for (wxString::const_iterator at = paragraphs[p].begin(); at != paragraphs[p].end(); ++at)
            points += static_cast<char32_t>((*at).GetValue());
        const BrokenText broken = BreakIntoLinePieces(points, 0);
        wxString line;
        for (const std::u32string& piece : broken.pieces) {
            wxString part;
            for (const char32_t c : piece)
                part += wxUniChar(static_cast<wxUint32>(c));
            wxString longer = line + part;
            // Trailing space is trimmed from a copy before measuring, since it will not count at a
            // line's end; the line itself keeps it in case more text follows. An empty line takes
            // its piece however wide, which avoids blank lines.
            if (!line.empty() && wide(wxString(longer).Trim(true))) {
                wrapped += line.Trim(true) + '\n';
                line = part;
            } else {
                line = longer;
            }
        }
        wrapped += line.Trim(true);
    }
    return wrapped;
}

void WrapLabel(wxStaticText& label, int width) { label.SetLabel(WrappedText(label, label.GetLabel(), width)); }

}  // namespace sw
