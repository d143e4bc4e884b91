#include "ui/ShownNote.h"

#include <cstdint>

#include <wx/translation.h>

#include "common/text/TextConversion.h"

// A value may be a file's name in bytes that are not UTF-8; they are shown
// marked rather than emptying the whole text.
wxString ShownNote(const sw::TextNote& note) {
    return sw::FromUtf8Marked(sw::RenderNote(
        note, [](const std::string& text) { return wxGetTranslation(wxString::FromUTF8(text)).utf8_string(); },
        [](const std::string& one, const std::string& many, std::uint64_t count) {
            // A count past what the lookup takes keeps its last six digits,
            // which every language's choice of form reads.
            const auto chosen = static_cast<unsigned>(count > 0xffffffffu ? 1000000 + count % 1000000 : count);
            return wxGetTranslation(wxString::FromUTF8(one), wxString::FromUTF8(many), chosen).utf8_string();
        }));
}

wxString ShownMessage(const sw::TextNote& note, const std::string& english) {
    if (!note.empty())
        return ShownNote(note);
    const wxString text = sw::FromUtf8Marked(english);
    return text.empty() ? text : wxGetTranslation(text);
}
