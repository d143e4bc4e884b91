// What the IDE set-up dialogs share: the folder of the packages shipped
// beside the editor, how a diagnostic is written, the frame (logo at the
// left, a vertically scrolling body and the column that holds it), the size
// and place on the display, and the colours, which are the same whether or
// not a main window exists.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "ide/IdeDiagnostic.h"

class wxDialog;
class wxScrolledWindow;
class wxSizer;
class wxWindow;

namespace swide {

struct IntegrationPage {
    wxSizer* column = nullptr;
    wxScrolledWindow* body = nullptr;
};

struct IntegrationColours {
    wxColour background;
    wxColour line;
    wxColour text;
};

// "Integrations" beside the running program; not checked to exist.
wxString GetIntegrationsFolder();
// "code: message", the message alone without a code, empty for none.
wxString FormatIdeDiagnostic(const Diagnostic& diagnostic);
// The colours of the appearance settled at start-up (dark 2, else light).
IntegrationColours IntegrationDialogColours();
// Gives the dialog the colours and, when the dialog has no valid font of its
// own choosing, the system's GUI font.
void ApplyIntegrationDialogTheme(wxDialog* dialog);
IntegrationPage BuildIntegrationPage(wxDialog* dialog, const wxString& logoSvg);
// At most 700 x 470 DIP and 28 DIP less than the work area of the parent's
// display (the pointer's without a parent), centred and kept inside it.
void FitIntegrationDialogToDisplay(wxDialog* dialog, wxWindow* parent);
// The same for a given work area; the display's in the function above.
void FitIntegrationDialogToArea(wxDialog* dialog, wxWindow* parent, const wxRect& area);

}  // namespace swide
