#include "ui/WrappedLabel.h"

#include <wx/arrstr.h>
#include <wx/control.h>
#include <wx/stattext.h>
#include <wx/window.h>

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
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            wrapped += '\n';
        wxString line;
        for (const wxString& word : wxSplit(paragraphs[p], ' ', '\0')) {
            if (line.empty()) {
                line = word;
                continue;
            }
            const wxString longer = line + ' ' + word;
            if (wide(longer)) {
                wrapped += line + '\n';
                line = word;
            } else {
                line = longer;
            }
        }
        wrapped += line;
    }
    return wrapped;
}

void WrapLabel(wxStaticText& label, int width) { label.SetLabel(WrappedText(label, label.GetLabel(), width)); }

}  // namespace sw
