#include "ui/ShownNote.h"

#include <wx/translation.h>

#include "common/text/TextConversion.h"

// A value may be a file's name in bytes that are not UTF-8; they are shown
// marked rather than emptying the whole text.
wxString ShownNote(const sw::TextNote& note) {
    return sw::FromUtf8Marked(sw::RenderNote(
        note, [](const std::string& text) { return wxGetTranslation(wxString::FromUTF8(text)).utf8_string(); }));
}

wxString ShownMessage(const sw::TextNote& note, const std::string& english) {
    if (!note.empty())
        return ShownNote(note);
    const wxString text = sw::FromUtf8Marked(english);
    return text.empty() ? text : wxGetTranslation(text);
}
