// What the code-built dialogs share: their window style, the plain OK and
// Cancel row, label colours, the deferred handling of Enter, Escape and the
// close box, the button-row helpers for dialogs built around the toolkit's
// standard buttons, and the window that parentless dialogs stand over.
#pragma once

#include <wx/colour.h>
#include <wx/defs.h>
#include <wx/string.h>
#include <wx/toplevel.h>

class wxCloseEvent;
class wxCursor;
class wxFont;
class wxDialog;
class wxKeyEvent;
class wxSizer;
class wxWindow;

namespace sw {

// Caption, system menu and close box, fixed size.
constexpr long kStandardDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
constexpr long kResizableDialogStyle = kStandardDialogStyle | wxRESIZE_BORDER;
// The three progress dialogs: no close box.
constexpr long kProgressDialogStyle = wxCAPTION | wxSYSTEM_MENU;

// Labels of the older parameter dialogs: light grey on dark, near-black on
// light, chosen from the appearance in force when the dialog is built.
wxColour DialogLabelColour();
// The colours the older dialogs give their fields, the same in both
// appearances; ApplyDialogFieldColours gives them so that a themed field
// still paints in the appearance settled at start-up.
wxColour DialogFieldBackground();
wxColour DialogFieldForeground();
// A framed field (number or text) takes the dialog colours on its outer
// window only: it paints its frame and text area in its own appearance
// colours, so a light dialog shows no dark field. A plain text field takes
// the framed text fields' colours of the settled appearance.
void ApplyDialogFieldColours(wxWindow* field);

// Adds the OK (5100) and Cancel (5101) row, translated and unpadded, to the
// bottom of `mainSizer`, aligned right.
void AddDialogButtonRow(wxDialog* dialog, wxSizer* mainSizer);

// The char-hook and close handlers of the older parameter dialogs. Return
// and keypad Enter end the dialog with 5100, Escape and the close box with
// 5101, each through a call queued on the dialog so the key or close event
// has finished first; the button with that identifier takes the focus before
// the dialog ends, so a field being edited commits what was typed. Without
// that button nothing happens. Other keys go on to the focused control.
void HandleDialogFrameKey(wxDialog* dialog, wxKeyEvent& event);
void HandleDialogFrameClose(wxDialog* dialog, wxCloseEvent& event);
// Queues the end of the dialog with the button identifier as described above.
void PostDialogFrameEnd(wxDialog* dialog, int buttonId);

// Enables or disables `control`. One that holds the focus when it is
// disabled (a Select None button that leaves nothing to clear) hands it to
// `heir` first: a window whose focus sits on a disabled control takes no
// key at all, Escape included, until Tab moves the focus.
void EnableHandingFocus(wxWindow* control, bool enable, wxWindow* heir);

// Gives the dialog's stock buttons the interface language's labels, then
// re-labels its OK and Cancel push buttons as two spaces, the trimmed label
// and two spaces, so repeated calls do not widen them further.
void PadDialogButtonLabels(wxWindow* dialog);
// Turns the dialog's own horizontal separator lines into empty space of the
// height their sizer borders gave them, pads the OK and Cancel labels and
// fits the dialog. Called once, after every control exists.
void ApplyDialogButtonLayout(wxDialog* dialog);

// The bold section-heading font of the dialogs, taken once from the main
// window's font while that window is built (the font itself is made on its
// first use); invalid before, so a heading made earlier keeps the default
// font. The same call takes the two fonts below it, all three from the main
// window's font in the interface face.
const wxFont& DialogHeadingFont();
void MakeDialogHeadingFont(const wxWindow* mainWindow);
// The batch dialogs' bold heading (15 pixels scaled, weight 700) and the
// plain interface text (12 pixels scaled); invalid before the main window.
const wxFont& SectionHeadingFont();
const wxFont& InterfaceTextFont();

// The batch and favourites dialogs' background and text: fixed colours, the
// same in both appearances.
wxColour DialogBackgroundColour();
wxColour DialogTextColour();

// What the progress windows paint with: their background, text and the bar's
// track, dark or light.
struct ProgressDialogColours {
    wxColour window;
    wxColour text;
    wxColour track;
};
ProgressDialogColours ProgressDialogPalette(bool dark);

// Sets the cursor on the window and, depth first in child order, on all of
// its descendants.
void ApplyCursorToWindowTree(const wxCursor& cursor, wxWindow* window);

// The window a parentless message box or picker stands over: the top-level
// window holding the main window's canvas, or none before the main window
// exists (or after it is gone).
wxWindow* DialogOwnerWindow();

}  // namespace sw
