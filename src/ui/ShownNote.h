// A note made below the windows, as a window shows it: its texts in the
// interface language, its values as they are.
#pragma once

#include <wx/string.h>

#include "common/text/TextNote.h"

wxString ShownNote(const sw::TextNote& note);
