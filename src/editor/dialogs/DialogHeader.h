// The header row the newer dialogs begin with: an illustration on the left
// and the dialog's title as a large light heading beside it, above the
// column that takes the dialog's own controls.
#pragma once

#include <wx/string.h>

class wxBoxSizer;
class wxDialog;

namespace sw {

// Builds the header from a copy of `illustration` (its #E0E0E0 drawn black,
// then recoloured for the dark appearance). Hands out the row that becomes
// the dialog's sizer through `row` and returns the text column into which
// the caller adds its controls. Window names start with `namePrefix`
// ("new.icon." gives "new.icon.illustration" and "new.icon.heading").
wxBoxSizer* AddDialogHeader(wxDialog* dialog, wxString illustration, const wxString& namePrefix, wxBoxSizer*& row);

}  // namespace sw
