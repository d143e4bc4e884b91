// The frame every Explorer batch dialog is built from, so that all of them
// share margins, header, warning and button row: the spacing, the header
// with its illustration and "Batch Process: %s" title, the Ready heading,
// the warning rows, the Back / primary / Cancel row; the plain confirmation
// shown before an in-place batch modifies files; and the small texts and
// helpers the batch dialogs and the batch runner share.
//
// Callers may rely on: every text these builders create is coloured
// DialogTextColour(); lengths are DIP converted with the window's own
// conversion; nothing here touches files or the batch engine.
#pragma once

#include <vector>

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/string.h>

#include "batch/engine/BatchEngine.h"

class wxBoxSizer;
class wxButton;
class wxSizer;
class wxStaticText;
class wxWindow;

namespace sw {

// Pixel lengths of one dialog, from design values in DIP.
struct ExplorerDialogSpacing {
    int headingGap = 10;
    int sideMargin = 20;
    int innerGap = 10;
    int sectionGap = 20;
    int actionGap = 20;
    int buttonBorder = 5;
    int bottomMargin = 10;
};
ExplorerDialogSpacing MakeExplorerDialogSpacing(const wxWindow* window);

// The smallest wrap width a header takes, in DIP.
constexpr int kMinimumHeaderWrapDip = 360;

// The built-in artwork of the frame: a page with a folded corner and a
// gear (32 x 32, black), and a warning triangle (48 x 48).
extern const char* const BatchIllustrationSvg;
extern const char* const WarningIconSvg;

// Appends the spacer, the right-aligned row of "Back" (with Back shown,
// wxID_BACKWARD, ending the modal loop with that id), the primary button
// (wxID_OK, the given translated label, the default button) and "Cancel"
// (wxID_CANCEL), and the bottom spacer. Returns the primary button.
wxButton* AddExplorerDialogActionRow(wxDialog* dialog, wxSizer* sizer, const ExplorerDialogSpacing& spacing,
                                     const wxString& primaryLabel, bool showBack);
// Gives the dialog's keyboard focus to `first` now and again once the
// dialog is first shown and first activated (the toolkit and the window
// manager each move it to the first button as the window appears), so that
// Enter presses the button the focus is on from the start. When `first` is
// disabled by then, Cancel takes the focus instead.
void SetExplorerDialogFirstFocus(wxDialog* dialog, wxWindow* first);
// The start every batch dialog makes: its colours and spacing, its own
// sizer, and the header (its title and `subtitle`, wrapped at least at
// `wrapWidthDip`) followed by the section gap.
struct ExplorerBatchDialogStart {
    ExplorerDialogSpacing spacing;
    // The dialog's sizer, for SetSizerAndFit once the rows are in.
    wxBoxSizer* sizer = nullptr;
    // The header's text column, which takes the rows.
    wxBoxSizer* column = nullptr;

    // One row of the column: `window` between the side margins, then `gap`.
    void AddRow(wxWindow* window, int gap) const;
};
ExplorerBatchDialogStart BeginExplorerBatchDialog(wxDialog* dialog, const wxString& subtitle, int wrapWidthDip);
// Appends the header: the illustration and a column with the light title
// "Batch Process: %s" (also the window title of the dialog holding
// `window`) and, when not empty, the subtitle. The wrap width (DIP) is at
// least kMinimumHeaderWrapDip. Returns the text column for further rows.
wxBoxSizer* AddExplorerBatchHeader(wxWindow* window, wxSizer* sizer, const ExplorerDialogSpacing& spacing,
                                   const wxString& operationName, const wxString& subtitle, int wrapWidthDip);
// "Ready To Batch Process: %s" in the section heading font (the text's own
// font two points larger without one), bold.
wxStaticText* AddExplorerBatchReadyHeading(wxWindow* window, wxSizer* sizer, const ExplorerDialogSpacing& spacing,
                                           const wxString& operationName, int wrapWidthDip);
// The warning triangle beside a bold message 400 DIP wide.
wxStaticText* AddExplorerBatchWarningRow(wxWindow* window, wxSizer* sizer, const ExplorerDialogSpacing& spacing,
                                         const wxString& message);
// The warning that files will be modified and cannot be undone, then
// "Process these files now?".
void AddExplorerBatchModifyWarning(wxWindow* window, wxSizer* sizer, const ExplorerDialogSpacing& spacing);

// Shows a message of a batch dialog's check in `text` (empty: none),
// wrapped at `wrapDip`; the dialog fits it, may shrink again, and keeps the
// new size as its least; then `focus`, when given, takes the focus.
void ShowExplorerDialogMessage(wxDialog* dialog, wxStaticText* text, const wxString& message, int wrapDip,
                               wxWindow* focus);

// A static text named "staticText" in DialogTextColour(), not wrapped.
wxStaticText* MakeExplorerDialogLabel(wxWindow* parent, const wxString& text);

// The confirmation before an in-place batch (Apply Palette, Resize Icons,
// Change Line Stroke) modifies files. ShowModal gives wxID_OK ("Process"),
// wxID_BACKWARD ("Back": the caller reopens its options) or wxID_CANCEL
// (Cancel, Escape, the close box).
class IconExplorerBatchConfirmationDialog : public wxDialog {
public:
    IconExplorerBatchConfirmationDialog(wxWindow* parent, const wxString& operationName, const wxString& summary);
};

// "#RRGGBB" in upper-case hexadecimal; alpha is ignored.
wxString ColourToHex(const wxColour& colour);
// 0 "Fills and strokes", 1 "Fills only", 2 "Strokes only", else empty.
wxString ReplaceColorsScopeLabel(int scope);

// The descriptions the batch option dialogs show above their options.
wxString GeometryBatchDescription();
wxString AutoGradientBatchDescription();
wxString OutlineStrokesBatchDescription();
wxString OverlayBatchDescription();

// Sorted lists only: keeps the first of every run of equal neighbours and
// returns the new end; the caller erases the rest. Colours are equal when
// red, green and blue agree (alpha is not compared); inventory entries are
// equal when both are currentColor, or neither is and their colours are.
std::vector<wxColour>::iterator RemoveAdjacentDuplicateColours(std::vector<wxColour>& colours);
std::vector<IconExplorerReplaceColorEntry>::iterator RemoveAdjacentDuplicateInventoryColours(
    std::vector<IconExplorerReplaceColorEntry>& entries);

}  // namespace sw
