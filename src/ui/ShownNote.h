// A note made below the windows, as a window shows it: its texts in the
// interface language, its values as they are.
#pragma once

#include <string>

#include <wx/string.h>

#include "common/text/TextNote.h"

wxString ShownNote(const sw::TextNote& note);

// A finding's message as a window shows it: its note where it has one,
// else its English text looked up whole (a text the catalogues do not hold
// shows as it is, an empty one stays empty).
wxString ShownMessage(const sw::TextNote& note, const std::string& english);
