/*
 * Builds the rows the colour dialogs share and carries out a change of scope. The row makers
 * create controls as children of the dialog, append them to the caller's column and hand back
 * plain pointers, which the dialog's window tree owns. ChangeExplorerColourScope scans first; only
 * a scan that was not cancelled updates the current target, reaches the dialog through its
 * callback and is stored.
 */
#include "explorer/ui/BatchColourRows.h"

#include <memory>

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/BatchSettings.h"
#include "platform/ui/InterfaceDirection.h"
#include "ui/ThemedItemControls.h"

namespace sw {

ExplorerColourPairRow AddExplorerColourPairRow(wxWindow* dialog, wxSizer* column, const ExplorerDialogSpacing& spacing,
                                               const ExplorerLabelMaker& makeLabel, const wxString& listLabel,
                                               const wxString& listName, const wxString& buttonLabel,
                                               const wxString& buttonCaption, const wxColour& colour)
{
    ExplorerColourPairRow pair;
    // Both columns enter this sizer with proportion 1 and so share the row's width.
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(makeLabel(listLabel), 0, wxEXPAND);
    left->AddSpacer(spacing.innerGap);
    pair.list = new qvThemedBitmapComboBox(dialog, wxString(), listName);
    left->Add(pair.list, 0, wxEXPAND);
    columns->Add(left, 1, wxEXPAND);
    columns->AddSpacer(spacing.sectionGap);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(makeLabel(buttonLabel), 0, wxEXPAND);
    right->AddSpacer(spacing.innerGap);
    // The text comes after the button, which may report a colour before it.
    auto hexText = std::make_shared<wxStaticText*>(nullptr);
    // The callback and this function share one pointer slot, which outlives the function because
    // the button keeps the callback. While the slot is null a reported colour is passed over; once
    // the label is in it, each report rewrites the text.
    pair.button = new IconExplorerColorButton(
        dialog, colour, buttonCaption,
        [hexText](const wxColour& chosen) {
            if (*hexText)
                (*hexText)->SetLabel(ColourToHex(chosen));
        },
        true);
    right->Add(pair.button, 0, wxEXPAND);
    right->AddSpacer(spacing.innerGap);
    pair.hexText = MakeExplorerDialogLabel(dialog, ColourToHex(colour));
    swplatform::ShowLeftToRight(*pair.hexText);
    *hexText = pair.hexText;
    right->Add(pair.hexText, 0, wxALIGN_CENTER_HORIZONTAL);
    columns->Add(right, 1, wxEXPAND);
    column->Add(columns, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.sectionGap);
    return pair;
}

qvThemedChoice* AddExplorerColourScopeRow(wxWindow* dialog, wxSizer* column, const ExplorerDialogSpacing& spacing,
                                          const ExplorerLabelMaker& makeLabel, IconExplorerBatchColorTarget target)
{
    column->Add(makeLabel(_("&Apply to:")), 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.innerGap);
    wxArrayString scopes;
    // The labels must stand in the order ColorTargetFromIndex reads: item 1 is fills, item 2 is
    // strokes.
    for (int scope = 0; scope < 3; ++scope)
        scopes.Add(ReplaceColorsScopeLabel(scope));
    auto* choice = new qvThemedChoice(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, scopes, 0, wxDefaultValidator,
                                      wxS("Apply to"));
    // Uses the target's number as the item index, so the enumeration and the list must stay in
    // step.
    choice->SetSelection(static_cast<int>(target));
    column->Add(choice, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.sectionGap);
    return choice;
}

void ChangeExplorerColourScope(wxDialog* dialog, qvThemedChoice* choice, IconExplorerBatchColorTarget& current,
                               const ExplorerColorRescan& rescan, const ExplorerBatchSettings& settings,
                               const std::function<void(const IconExplorerReplaceColorInventory&)>& apply)
{
    // An index other than 1 or 2, such as the negative one for no selection, counts as both.
    const IconExplorerBatchColorTarget target = ColorTargetFromIndex(choice->GetSelection());
    const IconExplorerReplaceColorInventory inventory =
        rescan ? rescan(target, dialog) : IconExplorerReplaceColorInventory();
    if (inventory.status == IconExplorerBatchStatus::cancelled) {
        // The choice already shows the new item when this runs, so it has to be put back by hand
        // to match the colours still listed.
        choice->SetSelection(static_cast<int>(current));
        return;
    }
    // Set before the callback runs, so that code called from there already reads the new target.
    current = target;
    apply(inventory);
    settings.Check(settings.Store().SetLong("target", choice->GetSelection()));
    // The callback may have changed what the rows hold, so the dialog is measured only after it.
    dialog->Layout();
    dialog->Fit();
}

wxTextCtrl* AddExplorerColourScanDiagnostics(wxWindow* dialog, wxSizer* column, const ExplorerDialogSpacing& spacing,
                                             int widthDip)
{
    // Lines are not wrapped: a long path stays on one line and is reached by scrolling sideways.
    auto* text = new wxTextCtrl(dialog, wxID_ANY, wxString(), wxDefaultPosition, dialog->FromDIP(wxSize(widthDip, 85)),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL, wxDefaultValidator,
                                wxS("Color scan diagnostics"));
    column->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing.sideMargin);
    return text;
}

}  // namespace sw
