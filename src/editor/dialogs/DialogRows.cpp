/*
 * Small factories for the labels, number fields and sizers' entries that make up a dialog row. New
 * windows are children of `parent`, which destroys them, so callers only have to place them. The
 * label and field factories take sizes as they are; ScaledDialogSize prepares such sizes from
 * layout lengths.
 */
#include "editor/dialogs/DialogRows.h"

#include <wx/sizer.h>

#include <algorithm>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "ui/DialogFrame.h"
#include "ui/InterfacePalette.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/WrappedLabel.h"

namespace sw {

wxStaticText* MakeDialogLabel(wxWindow* parent, const wxString& text, const wxSize& size, bool coloured)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, size, 0);
    if (coloured)
        label->SetForegroundColour(DialogLabelColour());
    const wxSize best = label->GetBestSize();
    // A size of 90 by 16 for a text that needs 104 by 18 gives a minimum of 104 by 18. A side
    // given as -1 stays -1, which leaves it to wxWidgets.
    label->SetMinSize(wxSize(size.x < 0 ? -1 : std::max(size.x, best.x), size.y < 0 ? -1 : std::max(size.y, best.y)));
    return label;
}

wxQvSpinCtrlDouble* MakeDialogValueField(wxWindow* parent, const ValueFieldSpec& spec)
{
    auto* field =
        new wxQvSpinCtrlDouble(parent, wxID_ANY, spec.text, wxDefaultPosition, spec.size, wxSP_ARROW_KEYS, spec.minimum,
                               spec.maximum, spec.initial, spec.increment, wxS("wxQvSpinCtrlDouble"));
    field->SetDigits(spec.digits);
    ApplyDialogFieldColours(field);
    return field;
}

wxSize ScaledDialogSize(int width, int height) { return wxSize(ScaleForDpi(width), ScaleForDpi(height)); }

wxStaticText* MakeThemeLabel(wxWindow* parent, const wxString& text, int wrap)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    label->SetForegroundColour(ThemeTextColour());
    // Zero and negative widths, the default -1 among them, leave the text unwrapped.
    if (wrap > 0)
        sw::WrapLabel(*label, wrap);
    return label;
}

void AddToDialogRow(wxSizer* row, wxWindow* window, int border)
{
    row->Add(window, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
}

}  // namespace sw
