/*
 * Shows and edits the output size, scaling policy and metadata of an SVG root, and hands the
 * results back as attribute texts. The constructor fills the controls from the texts it is given
 * and keeps the opening width and height both as text and as the number the field shows. The size
 * getters go through SizeText, which compares the field with that opening number to choose between
 * the original text and a new whole number. The responsive box overrides both sizes, and
 * UpdateOutputSizeEnabled keeps the size fields in line with it. Nothing is written to a document
 * here; the opener reads the getters while the dialog still exists.
 */
#include "editor/dialogs/SvgDocumentPropertiesDialog.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/dialogs/DialogChecks.h"
#include "editor/dialogs/DialogRows.h"
#include "platform/ui/InterfaceDirection.h"
#include "ui/DialogFrame.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// The heading keeps the control's default font when no valid heading font is available. Its colour
// is picked once, from the appearance in force when the dialog is built.
void AddSectionHeading(wxWindow* dialog, wxSizer* main, const wxString& text)
{
    auto* heading = new wxStaticText(dialog, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    if (DialogHeadingFont().IsOk())
        heading->SetFont(DialogHeadingFont());
    heading->SetForegroundColour(EffectiveAppearance() == kAppearanceDark ? wxColour(255, 255, 255)
                                                                          : wxColour(20, 20, 20));
    main->Add(heading, 0, wxLEFT | wxRIGHT | wxTOP, ScaleForDpi(12));
    main->AddSpacer(ScaleForDpi(5));
}

// Two columns, label then control. Only the control column grows, so labels keep their natural
// width.
wxFlexGridSizer* MakeGrid()
{
    auto* grid = new wxFlexGridSizer(2, ScaleForDpi(8), ScaleForDpi(8));
    grid->AddGrowableCol(1);
    return grid;
}

// Fills exactly one grid row, so the two Add calls must stay paired and in this order. `control`
// must already be a child of `dialog`. The label is returned for callers that need to name it or
// disable it along with its field.
wxStaticText* AddLabelledRow(wxWindow* dialog, wxFlexGridSizer* grid, const wxString& label, wxWindow* control,
                             int controlFlags = wxEXPAND)
{
    auto* text = new wxStaticText(dialog, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    text->SetForegroundColour(DialogLabelColour());
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, controlFlags);
    return text;
}

// These are attribute values as well as item labels: GetPreserveAspectRatio returns the selected
// string itself. They must therefore stay untranslated and keep the exact spelling and single
// space of the SVG syntax.
const wxString kAspectKeywords[] = {wxS("none"),          wxS("xMinYMin meet"), wxS("xMidYMid meet"),
                                    wxS("xMaxYMax meet"), wxS("xMidYMin meet"), wxS("xMidYMax meet"),
                                    wxS("xMidYMid slice")};

}  // namespace

double ParsePixelLength(const wxString& text, int fallback)
{
    wxString rest = text;
    rest.Trim(true).Trim(false);
    // The suffix is tested on a lowered copy, and the two characters are then cut from the
    // original. The second trim removes a blank before the unit, so " 24.5 PX " becomes "24.5 PX",
    // then "24.5 ", then "24.5".
    if (rest.Lower().EndsWith(wxS("px"))) {
        rest.RemoveLast(2);
        rest.Trim(true).Trim(false);
    }
    if (rest.empty())
        return fallback;
    const std::optional<double> value = ReadWholeDecimal(rest);
    // Zero and negative numbers take the fallback too, as neither is a usable size for the field.
    return value && *value > 0 ? *value : fallback;
}

SvgDocumentPropertiesDialog::SvgDocumentPropertiesDialog(wxWindow* parent, int canvasWidth, int canvasHeight,
                                                         const wxString& widthText, const wxString& heightText,
                                                         const wxString& viewBox, const wxString& id,
                                                         const wxString& title, const wxString& description,
                                                         const wxString& preserveAspectRatio, bool responsive)
    : wxDialog(parent, wxID_ANY, _("SVG Properties"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle),
      m_startingWidth(widthText),
      m_startingHeight(heightText)
{
    SetBackgroundColour(ThemePanelBackgroundColour());
    auto* main = new wxBoxSizer(wxVERTICAL);
    const int side = ScaleForDpi(18);

    AddSectionHeading(this, main, _("Editor Canvas"));
    wxFlexGridSizer* canvas = MakeGrid();
    auto valueText = [&](const wxString& text) {
        auto* value = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
        value->SetForegroundColour(DialogLabelColour());
        return value;
    };
    AddLabelledRow(this, canvas, _("Canvas:"), valueText(wxString::Format(_("%d x %d px"), canvasWidth, canvasHeight)));
    wxStaticText* viewBoxText = valueText(viewBox);
    // A viewBox is a fixed sequence of numbers, so it is shown left to right whatever the
    // direction of the interface.
    swplatform::ShowLeftToRight(*viewBoxText);
    AddLabelledRow(this, canvas, _("ViewBox:"), viewBoxText);
    main->Add(canvas, 0, wxEXPAND | wxLEFT | wxRIGHT, side);
    main->AddSpacer(ScaleForDpi(8));

    AddSectionHeading(this, main, _("Output Size"));
    m_responsive = new wxCheckBox(this, wxID_ANY, _("Responsive Icon (for use with CSS)"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, wxS("check"));
    m_responsive->SetName(wxS("svg.properties.responsive"));
    m_responsive->SetValue(responsive);
    m_responsive->SetForegroundColour(DialogLabelColour());
    m_responsive->SetToolTip(
        _("Omit SVG width and height while keeping the viewBox, so CSS can control the displayed size."));
    main->Add(m_responsive, 0, wxLEFT | wxRIGHT | wxBOTTOM, side);

    wxFlexGridSizer* output = MakeGrid();
    // Creates one size field and its label and stores them through the reference parameters, so
    // the same steps serve width and height. `fallback` is the canvas side, shown when the text is
    // not a plain pixel length.
    auto addOutputSizeRow = [&](const wxString& label, const wxString& name, const wxString& text, int fallback,
                                wxStaticText*& labelWindow, wxQvSpinCtrlDouble*& field, double& initial) {
        field = new wxQvSpinCtrlDouble(this, wxID_ANY, wxString(), wxDefaultPosition, ScaledDialogSize(80, 22),
                                       wxSP_ARROW_KEYS, 0, 100, 0, 1, wxS("wxQvSpinCtrlDouble"));
        field->SetName(name);
        // The control is created with a range of 0 to 100, so the real range has to be set before
        // the value; otherwise a size such as 512 could be held to 100.
        field->SetRange(1, 65535);
        field->SetDigits(0);
        field->SetIncrement(1);
        field->SetValue(ParsePixelLength(text, fallback));
        ApplyDialogFieldColours(field);
        labelWindow = AddLabelledRow(this, output, label, field, wxEXPAND);
        labelWindow->SetName(name + wxS(".label"));
        // Read back from the field and not taken from the parsed number, because the field may
        // limit or round what it is given. With "24.5px" and no decimals shown, comparing against
        // 24.5 could make an untouched field look edited.
        initial = field->GetValue();
    };
    addOutputSizeRow(_("SVG width:"), wxS("svg.properties.width"), widthText, canvasWidth, m_widthLabel, m_widthField,
                     m_initialWidth);
    addOutputSizeRow(_("SVG height:"), wxS("svg.properties.height"), heightText, canvasHeight, m_heightLabel,
                     m_heightField, m_initialHeight);
    main->Add(output, 0, wxLEFT | wxRIGHT, side);
    main->AddSpacer(ScaleForDpi(8));

    auto* hint = new wxStaticText(
        this, wxID_ANY, _("Uncheck to set an output size. Unchanged dimensions keep their original values and units."),
        wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    hint->SetName(wxS("svg.properties.size.hint"));
    sw::WrapLabel(*hint, ScaleForDpi(330));
    hint->SetForegroundColour(EffectiveAppearance() == kAppearanceDark ? wxColour(170, 170, 170)
                                                                       : wxColour(80, 80, 80));
    main->Add(hint, 0, wxEXPAND | wxLEFT | wxRIGHT, side);
    main->AddSpacer(ScaleForDpi(8));

    AddSectionHeading(this, main, _("Rendering"));
    wxFlexGridSizer* rendering = MakeGrid();
    wxArrayString items;
    // Item 0 is a translated label, not an attribute value. Its position matters:
    // GetPreserveAspectRatio treats index 0 as no attribute.
    items.Add(_("Default (xMidYMid meet)"));
    for (const wxString& keyword : kAspectKeywords)
        items.Add(keyword);
    m_aspectChoice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(220), -1), items, 0,
                                        wxDefaultValidator, wxS("choice"));
    m_aspectChoice->SetName(wxS("svg.properties.aspect.ratio"));
    ApplyThemedComboItemHeight(m_aspectChoice);
    // Never narrower than its longest item ("Default (xMidYMid meet)" runs
    // longer in translation).
    m_aspectChoice->SetMinSize(wxSize(std::max(ScaleForDpi(220), m_aspectChoice->GetBestSize().x), -1));
    wxString policy = preserveAspectRatio;
    policy.Trim(true).Trim(false);
    int selected = 0;
    // Starts at 1 so that the default label is never matched as a value, and stops at the first
    // match because `selected` is then no longer 0. For example, " xMidYMid slice " is trimmed and
    // selects item 7, while an empty policy leaves item 0.
    for (int i = 1; i < static_cast<int>(items.size()) && selected == 0; ++i)
        if (items[i] == policy)
            selected = i;
    m_aspectChoice->SetSelection(selected);
    AddLabelledRow(this, rendering, _("Preserve aspect ratio:"), m_aspectChoice);
    main->Add(rendering, 0, wxEXPAND | wxLEFT | wxRIGHT, side);
    main->AddSpacer(ScaleForDpi(8));

    AddSectionHeading(this, main, _("Metadata"));
    wxFlexGridSizer* metadata = MakeGrid();
    m_idField = new wxQvTextCtrl(this, wxID_ANY, id, wxDefaultPosition, ScaledDialogSize(220, 22));
    swplatform::ShowLeftToRight(*m_idField);
    m_idField->SetName(wxS("svg.properties.id"));
    m_titleField = new wxQvTextCtrl(this, wxID_ANY, title, wxDefaultPosition, ScaledDialogSize(220, 22));
    m_titleField->SetName(wxS("svg.properties.title"));
    m_descriptionField = new wxTextCtrl(this, wxID_ANY, description, wxDefaultPosition, ScaledDialogSize(220, 54),
                                        wxTE_MULTILINE, wxDefaultValidator, wxS("text"));
    m_descriptionField->SetName(wxS("svg.properties.description"));
    // The casts give the list one element type; the three pointers have different classes, from
    // which the list's type could not be deduced.
    for (wxWindow* field : {static_cast<wxWindow*>(m_idField), static_cast<wxWindow*>(m_titleField),
                            static_cast<wxWindow*>(m_descriptionField)})
        ApplyDialogFieldColours(field);
    AddLabelledRow(this, metadata, _("SVG ID:"), m_idField);
    AddLabelledRow(this, metadata, _("Title:"), m_titleField);
    AddLabelledRow(this, metadata, _("Description:"), m_descriptionField);
    main->Add(metadata, 0, wxEXPAND | wxLEFT | wxRIGHT, side);
    main->AddSpacer(ScaleForDpi(20));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("button")),
                 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("button")),
                 0, wxALL, 5);
    main->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(7));

    m_responsive->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        event.Skip();
        UpdateOutputSizeEnabled();
    });
    // The checkbox value was set before its handler was bound, so the opening state of the size
    // fields has to be applied by hand.
    UpdateOutputSizeEnabled();
    Bind(wxEVT_CHAR_HOOK, &SvgDocumentPropertiesDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &SvgDocumentPropertiesDialog::OnCloseWindow, this);
    SetSizerAndFit(main);
    // The size fields are disabled while the box is ticked and could not take the focus, so it
    // goes to the box instead.
    if (responsive)
        m_responsive->SetFocus();
    else
        m_widthField->SetFocusAndSelectAll();
}

// Labels are switched with their fields so that a row looks disabled as a whole. The field values
// are left alone, so unticking the box brings back the numbers shown before.
void SvgDocumentPropertiesDialog::UpdateOutputSizeEnabled()
{
    const bool enable = !m_responsive->GetValue();
    for (wxWindow* window : {static_cast<wxWindow*>(m_widthLabel), static_cast<wxWindow*>(m_widthField),
                             static_cast<wxWindow*>(m_heightLabel), static_cast<wxWindow*>(m_heightField)})
        window->Enable(enable);
}

// The order of the tests matters: responsive wins over any number in the field. With an opening
// text of "10em" and a canvas 32 wide, the field shows 32; left at 32 it returns "10em", and
// changed to 48 it returns "48". Going back to 32 after an edit returns "10em" again, since only
// the values are compared.
wxString SvgDocumentPropertiesDialog::SizeText(const wxQvSpinCtrlDouble* field, double initial,
                                               const wxString& starting) const
{
    if (m_responsive->GetValue())
        return wxString();
    if (field->GetValue() == initial)
        return starting;
    // No unit is written, and the format leaves no decimal point that could vary with the locale.
    return wxString::Format("%.0f", field->GetValue());
}

wxString SvgDocumentPropertiesDialog::GetSvgWidthText() const
{
    return SizeText(m_widthField, m_initialWidth, m_startingWidth);
}

wxString SvgDocumentPropertiesDialog::GetSvgHeightText() const
{
    return SizeText(m_heightField, m_initialHeight, m_startingHeight);
}

bool SvgDocumentPropertiesDialog::IsResponsive() const { return m_responsive->GetValue(); }
wxString SvgDocumentPropertiesDialog::GetSvgId() const { return m_idField->GetValue(); }
wxString SvgDocumentPropertiesDialog::GetTitleText() const { return m_titleField->GetValue(); }
wxString SvgDocumentPropertiesDialog::GetDescriptionText() const { return m_descriptionField->GetValue(); }

wxString SvgDocumentPropertiesDialog::GetPreserveAspectRatio() const
{
    // Testing for more than 0 covers both the default item and the -1 of a choice with no
    // selection.
    return m_aspectChoice->GetSelection() > 0 ? m_aspectChoice->GetStringSelection() : wxString();
}

// Return in the description is a line of the description; Ctrl+Return
// there, or Return anywhere else, accepts.
void SvgDocumentPropertiesDialog::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.ControlDown() &&
        FindFocus() == m_descriptionField) {
        // A key caught by wxEVT_CHAR_HOOK goes no further unless it is skipped; skipping lets the
        // description field receive Return and insert the line.
        event.Skip();
        return;
    }
    HandleDialogFrameKey(this, event);
}

void SvgDocumentPropertiesDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

}  // namespace sw
