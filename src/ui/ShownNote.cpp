#include "ui/ShownNote.h"

#include <wx/translation.h>

wxString ShownNote(const sw::TextNote& note) {
    return wxString::FromUTF8(sw::RenderNote(note, [](const std::string& text) {
        return wxGetTranslation(wxString::FromUTF8(text)).utf8_string();
    }));
}
