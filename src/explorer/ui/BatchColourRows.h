// The rows the two colour dialogs of the in-place batches (Replace Colors
// and Convert to currentColor) build alike: the colour list beside a colour
// button with its hexadecimal text, the "Apply to" scope row with its
// rescan when the scope changes, and the box of files that failed to scan.
//
// Callers may rely on: each row is added to `column` with the dialog's side
// margins; the rescan touches no file and a cancelled one changes nothing.
#pragma once

#include <functional>

#include <wx/colour.h>
#include <wx/string.h>

#include "explorer/ui/BatchColourInventory.h"

class wxDialog;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;
class qvThemedBitmapComboBox;
class qvThemedChoice;

namespace sw {

struct ExplorerDialogSpacing;
class ExplorerBatchSettings;
class IconExplorerColorButton;

// Makes one label of a dialog's rows.
using ExplorerLabelMaker = std::function<wxStaticText*(const wxString&)>;

struct ExplorerColourPairRow {
    qvThemedBitmapComboBox* list = nullptr;
    IconExplorerColorButton* button = nullptr;
    // The button's colour as "#RRGGBB", kept up to date with it.
    wxStaticText* hexText = nullptr;
};

// Two columns: the labelled colour list (window name `listName`), and the
// labelled opaque colour button (caption `buttonCaption`) over its
// hexadecimal text; then the section gap.
ExplorerColourPairRow AddExplorerColourPairRow(wxWindow* dialog, wxSizer* column, const ExplorerDialogSpacing& spacing,
                                               const ExplorerLabelMaker& makeLabel, const wxString& listLabel,
                                               const wxString& listName, const wxString& buttonLabel,
                                               const wxString& buttonCaption, const wxColour& colour);

// "&Apply to:" over a choice named "Apply to" of the three scopes
// ("Fills and strokes", "Fills only", "Strokes only") showing `target`; then
// the section gap.
qvThemedChoice* AddExplorerColourScopeRow(wxWindow* dialog, wxSizer* column, const ExplorerDialogSpacing& spacing,
                                          const ExplorerLabelMaker& makeLabel, IconExplorerBatchColorTarget target);

// The scope choice changed: scans again for its target. A cancelled scan
// puts the choice back to `current` and does nothing more; otherwise
// `current` takes the target, `apply` receives the inventory, the scope is
// stored under "target" and the dialog is laid out and fitted again.
void ChangeExplorerColourScope(wxDialog* dialog, qvThemedChoice* choice, IconExplorerBatchColorTarget& current,
                               const ExplorerColorRescan& rescan, const ExplorerBatchSettings& settings,
                               const std::function<void(const IconExplorerReplaceColorInventory&)>& apply);

// The read-only box, `widthDip` wide, that lists the files that failed to
// scan (window name "Color scan diagnostics").
wxTextCtrl* AddExplorerColourScanDiagnostics(wxWindow* dialog, wxSizer* column, const ExplorerDialogSpacing& spacing,
                                             int widthDip);

}  // namespace sw
