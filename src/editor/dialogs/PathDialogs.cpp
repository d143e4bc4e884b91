/*
 * Lays out two small dialogs with one number field each through a single builder. Each constructor
 * binds its key and close handlers, then describes its label, range and unit in a PathDialogSpec,
 * and BuildPathDialog returns the field that the caller later reads through GetValueField. The
 * remembered values live in a separate shared object that the dialogs themselves neither read nor
 * write.
 */
#include "editor/dialogs/PathDialogs.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "ui/DialogFrame.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "editor/dialogs/DialogRows.h"

namespace sw {

namespace {

// Widths are given unscaled, since BuildPathDialog applies the DPI scale; scaling them beforehand
// would do it twice. The texts are untranslated keys, looked up when the dialog is built.
struct PathDialogSpec {
    const char* label;
    int labelWidth;
    ValueFieldSpec field;
    const char* unit;
    int unitWidth;
};

// The column both dialogs share: a gap, the value row, the OK and Cancel row.
wxQvSpinCtrlDouble* BuildPathDialog(wxDialog* dialog, const PathDialogSpec& spec)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(ScaleForDpi(10));
    AddToDialogRow(
        row,
        MakeDialogLabel(dialog, wxGetTranslation(spec.label), wxSize(ScaleForDpi(spec.labelWidth), ScaleForDpi(16))),
        ScaleForDpi(5));
    // The spec is const, so a copy takes the common field size; any size set in the spec is
    // overridden.
    ValueFieldSpec field = spec.field;
    field.size = wxSize(ScaleForDpi(80), ScaleForDpi(22));
    wxQvSpinCtrlDouble* value = MakeDialogValueField(dialog, field);
    AddToDialogRow(row, value, ScaleForDpi(5));
    // An empty unit skips the translation lookup but still gets a label, which keeps the row's
    // layout.
    const wxString unit = *spec.unit ? wxGetTranslation(spec.unit) : wxString();
    AddToDialogRow(row, MakeDialogLabel(dialog, unit, wxSize(ScaleForDpi(spec.unitWidth), ScaleForDpi(16))),
                   ScaleForDpi(5));
    main->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(5));
    AddDialogButtonRow(dialog, main);
    dialog->SetSizerAndFit(main);
    value->SetFocusAndSelectAll();
    return value;
}

}  // namespace

PathDialogMemory& LastPathDialogValues()
{
    // Created on the first call and kept until the program ends. Callers get a reference, so what
    // they assign is seen by every later call.
    static PathDialogMemory memory;
    return memory;
}

SimplifyPathDialog::SimplifyPathDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Simplify Path"), wxDefaultPosition, wxSize(350, 180), wxDEFAULT_DIALOG_STYLE)
{
    Bind(wxEVT_CHAR_HOOK, &SimplifyPathDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &SimplifyPathDialog::OnCloseWindow, this);
    m_value = BuildPathDialog(
        this, {wxTRANSLATE("Threshold:"), 90, {wxS("0.05"), wxDefaultSize, 0.01, 3, 0.05, 0.01, 2}, "", 20});
}

void SimplifyPathDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void SimplifyPathDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

OffsetPathDialog::OffsetPathDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Offset Path"), wxDefaultPosition, wxSize(350, 180), wxDEFAULT_DIALOG_STYLE)
{
    Bind(wxEVT_CHAR_HOOK, &OffsetPathDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &OffsetPathDialog::OnCloseWindow, this);
    // The range runs from -20 to 20, so a negative distance is accepted. wxTRANSLATE only marks
    // the text for the catalogue.
    m_value = BuildPathDialog(
        this, {wxTRANSLATE("Offset:"), 80, {wxS("0.00"), wxDefaultSize, -20, 20, 0, 0.5, 2}, wxTRANSLATE(" px"), 30});
}

void OffsetPathDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void OffsetPathDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

}  // namespace sw
