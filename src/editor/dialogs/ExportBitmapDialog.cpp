/*
 * Lays out the export dialog and keeps its width, height and percent fields in step. An edit in
 * one field runs that field's handler, which computes the other two from the reference size and
 * ratio held in the public members; until these are positive, the other fields are left alone. The
 * width and height handlers also obey the aspect ratio box, while the percent handler does not ask
 * it. The colour buttons work apart from this: a click hands the button, its colour and the
 * replaceable chooser to PickFlatExportColour.
 */
#include "editor/dialogs/ExportBitmapDialog.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "editor/dialogs/DialogRows.h"
#include "editor/dialogs/FlatExportColours.h"
#include "ui/ColourTextButton.h"
#include "ui/DialogFrame.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// The dialog's button identifiers, in the order of the flat colours.
FlatExportColour FlatColourOfButton(int id)
{
    // Any id other than the first two comes out as Matte, so a caller has to make sure that the id
    // belongs to one of the three buttons.
    return id == kExportBackgroundButtonId     ? FlatExportColour::Background
           : id == kExportTransparencyButtonId ? FlatExportColour::Transparency
                                               : FlatExportColour::Matte;
}

// The order must match kFlatExportColours: the constructor builds its labels from that list and
// pairs label i with the button whose id is entry i here. A different order would put captions
// beside the wrong buttons.
constexpr int kFlatColourButtonIds[] = {kExportBackgroundButtonId, kExportTransparencyButtonId,
                                        kExportMatteButtonId};

wxColour HeadingColour()
{
    return EffectiveAppearance() == kAppearanceDark ? wxColour(255, 255, 255) : wxColour(20, 20, 20);
}

wxStaticText* MakeHeading(wxWindow* parent, const wxString& text)
{
    auto* heading = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    // Without a usable heading font the label keeps its default one.
    if (DialogHeadingFont().IsOk())
        heading->SetFont(DialogHeadingFont());
    heading->SetForegroundColour(HeadingColour());
    return heading;
}

}  // namespace

const std::vector<BitmapExportFormat>& BitmapExportFormats()
{
    // The texts are translated when the table is first built, so the interface language has to be
    // set before the first call; a later change of language does not reach them.
    static const std::vector<BitmapExportFormat> formats = {
        {_(" PNG - 32BPP RGB/Alpha Channel"), wxS("PNG"), _("PNG files (*.png)|*.png")},
        {_(" Windows BMP - 32BPP RGB/Alpha Channel"), wxS("BMP"), _("BMP files (*.bmp)|*.bmp")},
        {_(" Windows BMP - 24BPP Flat RGB Transparency"), wxS("BMP"), _("BMP files (*.bmp)|*.bmp")},
        {_(" GIF - 8BPP Flat Indexed Transparency"), wxS("GIF"), _("GIF files (*.gif)|*.gif")},
        {_(" JPEG - 24BPP Flat RGB"), wxS("JPEG"), _("JPEG files (*.jpg)|*.jpg")},
        {_(" PCX - 24BPP Flat RGB"), wxS("PCX"), _("PCX files (*.pcx)|*.pcx")},
        {_(" PNM - 24BPP Flat RGB"), wxS("PNM"), _("PNM files (*.pnm)|*.pnm")},
        {_(" TGA - 32BPP RGB/Alpha Channel"), wxS("TGA"), _("TGA files (*.tga)|*.tga")},
        {_(" TIFF - 32BPP RGB/Alpha Channel"), wxS("TIFF"), _("TIFF files (*.tiff)|*.tiff")},
        {_(" XPM - 24BPP Flat RGB"), wxS("XPM"), _("XPM files (*.xpm)|*.xpm")},
    };
    return formats;
}

ExportBitmapDialog::ExportBitmapDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Export To Bitmap"), wxDefaultPosition, wxSize(400, 250), wxDEFAULT_DIALOG_STYLE,
               wxS("dialog")),
      chooser(ChooseColour)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(20));

    auto* formatRow = new wxBoxSizer(wxHORIZONTAL);
    formatRow->AddSpacer(ScaleForDpi(20));
    formatRow->Add(MakeDialogLabel(this, _("File Format:"), ScaledDialogSize(80, 16)), 0,
                   wxALL | wxALIGN_CENTER_VERTICAL, ScaleForDpi(2));
    wxArrayString labels;
    // Added in table order, so that the selected item's index is also an index into
    // BitmapExportFormats().
    for (const BitmapExportFormat& format : BitmapExportFormats())
        labels.Add(format.label);
    m_format = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, ScaledDialogSize(280, 23), labels, 0,
                                  wxDefaultValidator, wxS("choice"));
    ApplyThemedComboItemHeight(m_format);
    // At least its usual width, and as wide as its longest format reads in
    // the interface language.
    m_format->SetMinSize(wxSize(std::max(ScaledDialogSize(280, 23).x, m_format->GetBestSize().x), -1));
    formatRow->Add(m_format, 0, wxALL | wxALIGN_CENTER_VERTICAL, ScaleForDpi(2));
    formatRow->Add(MakeDialogLabel(this, wxString(), ScaledDialogSize(15, 16)), 0, wxALL | wxALIGN_CENTER_VERTICAL,
                   ScaleForDpi(5));
    main->Add(formatRow, 0, wxEXPAND | wxLEFT, ScaleForDpi(5));
    main->AddSpacer(ScaleForDpi(20));

    main->Add(MakeHeading(this, _("Image Size")), 0, wxLEFT, ScaleForDpi(27));
    auto* sizeBlock = new wxBoxSizer(wxHORIZONTAL);
    auto* fields = new wxBoxSizer(wxVERTICAL);
    // Adds a complete row to `fields` and returns its number field, which the caller keeps in a
    // member for the handlers and getters.
    auto fieldRow = [&](const wxString& label, const ValueFieldSpec& spec, const wxString& unit) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(ScaleForDpi(10));
        row->Add(MakeDialogLabel(this, label, ScaledDialogSize(80, 16)), 0, wxLEFT | wxALIGN_CENTER_VERTICAL,
                 ScaleForDpi(14));
        wxQvSpinCtrlDouble* field = MakeDialogValueField(this, spec);
        // Every value of its range whole at the desktop's text size.
        field->FitToText();
        row->Add(field, 0, wxALL | wxALIGN_CENTER_VERTICAL, ScaleForDpi(3));
        row->Add(MakeDialogLabel(this, unit, ScaledDialogSize(20, 16)), 0, wxLEFT | wxALIGN_CENTER_VERTICAL,
                 ScaleForDpi(5));
        fields->Add(row, 0, wxEXPAND | wxALL, ScaleForDpi(2));
        return field;
    };
    const wxSize fieldSize = ScaledDialogSize(80, 22);
    m_width = fieldRow(_("Width:"), {wxS("100"), fieldSize, 4, 4096, 100, 1, 0}, _("px"));
    m_height = fieldRow(_("Height:"), {wxS("100"), fieldSize, 4, 4096, 100, 1, 0}, _("px"));
    // Percent carries two decimals and steps by 10, while the two pixel fields show whole numbers
    // and step by 1.
    m_percent = fieldRow(_("Percent:"), {wxS("100.00"), fieldSize, 1, 10000, 100, 10, 2}, wxS("%"));
    sizeBlock->Add(fields, 1, wxEXPAND | wxALL, ScaleForDpi(5));

    auto* options = new wxBoxSizer(wxVERTICAL);
    options->AddSpacer(ScaleForDpi(15));
    auto* checkRow = new wxBoxSizer(wxHORIZONTAL);
    checkRow->AddSpacer(ScaleForDpi(10));
    m_keepAspectRatio = new wxCheckBox(this, wxID_ANY, _("&Keep Aspect Ratio"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, wxS("check"));
    m_keepAspectRatio->SetValue(true);
    checkRow->Add(m_keepAspectRatio, 0, wxALL, ScaleForDpi(2));
    checkRow->AddSpacer(ScaleForDpi(10));
    options->Add(checkRow, 0, wxEXPAND | wxALL, ScaleForDpi(5));
    sizeBlock->Add(options, 1, wxEXPAND | wxALL, ScaleForDpi(5));
    main->Add(sizeBlock, 0, wxEXPAND | wxALL, ScaleForDpi(5));
    main->AddSpacer(ScaleForDpi(10));

    main->Add(MakeHeading(this, _("Colors")), 0, wxLEFT, ScaleForDpi(27));
    main->AddSpacer(ScaleForDpi(10));
    // A label that outgrows its width on this desktop's font widens all
    // three, so the buttons stay in one column.
    std::vector<wxStaticText*> colourLabels;
    int labelWidth = 0;
    // All labels are measured before any is placed, because the widest sets the minimum for the
    // others. With minimum widths of 165, 190 and 170, all three end up at 190.
    for (FlatExportColour which : kFlatExportColours) {
        colourLabels.push_back(MakeDialogLabel(this, FlatExportColourLabel(which), ScaledDialogSize(165, 16)));
        labelWidth = std::max(labelWidth, colourLabels.back()->GetMinSize().x);
    }
    for (std::size_t i = 0; i < std::size(kFlatColourButtonIds); ++i) {
        const int id = kFlatColourButtonIds[i];
        if (i > 0)
            main->AddSpacer(ScaleForDpi(6));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // Only the width is evened out; each label keeps its own minimum height.
        colourLabels[i]->SetMinSize(wxSize(labelWidth, colourLabels[i]->GetMinSize().y));
        row->Add(colourLabels[i], 0, wxLEFT | wxALIGN_CENTER_VERTICAL, ScaleForDpi(35));
        wxBitmapButton* button = MakeFlatExportColourButton(this, id, FlatColourOfButton(id));
        row->Add(button, 0, wxLEFT, ScaleForDpi(2));
        row->AddSpacer(ScaleForDpi(5));
        main->Add(row, 1, wxEXPAND);
        (id == kExportBackgroundButtonId     ? m_background
         : id == kExportTransparencyButtonId ? m_transparency
                                             : m_matte) = button;
        button->Bind(wxEVT_BUTTON, &ExportBitmapDialog::OnColourButton, this);
    }
    main->AddSpacer(ScaleForDpi(15));
    AddDialogButtonRow(this, main);

    Bind(wxEVT_CHAR_HOOK, &ExportBitmapDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &ExportBitmapDialog::OnCloseWindow, this);
    // Each field has its own handler, which tells the edited value from the two to be derived.
    // They are bound after all three fields exist, since each handler writes to the other two.
    m_width->Bind(wxEVT_SPINCTRLDOUBLE, &ExportBitmapDialog::OnWidthChanged, this);
    m_height->Bind(wxEVT_SPINCTRLDOUBLE, &ExportBitmapDialog::OnHeightChanged, this);
    m_percent->Bind(wxEVT_SPINCTRLDOUBLE, &ExportBitmapDialog::OnPercentChanged, this);
    // The opener sets the values after construction, which replaces the
    // selected text; the selection is made again as the dialog appears.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Lets the standard wxWidgets handling of this event, which transfers data to the
        // controls, still run.
        event.Skip();
        m_width->SetFocusAndSelectAll();
    });
    // Comes after the minimum sizes of the choice, fields and labels are settled, since the fit is
    // computed from them. The 400 by 250 given to the base class is only a starting size.
    SetSizerAndFit(main);
    m_width->SetFocusAndSelectAll();
}

wxBitmapButton* ExportBitmapDialog::GetColourButton(int id) const
{
    switch (id) {
    case kExportBackgroundButtonId:
        return m_background;
    case kExportTransparencyButtonId:
        return m_transparency;
    case kExportMatteButtonId:
        return m_matte;
    default:
        // Null marks an id that belongs to none of the colour buttons; OnColourButton then does
        // nothing.
        return nullptr;
    }
}

void ExportBitmapDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void ExportBitmapDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

// A document with a zero side has no finite ratio: its fields move alone.
bool ExportBitmapDialog::Linked() const
{
    // The tests against 0 keep the handlers from dividing by zero and also refuse NaN, but an
    // infinity would pass them, which is why isfinite is asked as well.
    return std::isfinite(referenceWidth) && std::isfinite(referenceHeight) && std::isfinite(aspectRatio) &&
           referenceWidth > 0 && referenceHeight > 0 && aspectRatio > 0;
}

// The fields' SetValue raises no event, so one edit never cascades.
void ExportBitmapDialog::OnWidthChanged(wxSpinDoubleEvent& event)
{
    // Skipped before the early return, so that the event goes on to other handlers whether or not
    // the fields are linked.
    event.Skip();
    if (!m_keepAspectRatio->GetValue() || !Linked())
        return;
    const double width = m_width->GetValue();
    // For a document of 200 by 100 the ratio is 2: a width of 300 gives a height of 300 / 2 = 150
    // and a percentage of 300 / 200 * 100 = 150. The percentage comes from the edited width and
    // not from the new height, so rounding in the height field cannot affect it.
    m_height->SetValue(width / aspectRatio);
    m_percent->SetValue(static_cast<float>(width / referenceWidth * 100.0));
}

void ExportBitmapDialog::OnHeightChanged(wxSpinDoubleEvent& event)
{
    event.Skip();
    if (!m_keepAspectRatio->GetValue() || !Linked())
        return;
    const double height = m_height->GetValue();
    // The mirror of the width case: at 200 by 100, a height of 50 gives a width of 2 * 50 = 100
    // and a percentage of 50 / 100 * 100 = 50.
    m_width->SetValue(aspectRatio * height);
    m_percent->SetValue(static_cast<float>(height / referenceHeight * 100.0));
}

void ExportBitmapDialog::OnPercentChanged(wxSpinDoubleEvent& event)
{
    event.Skip();
    // The aspect ratio box is not consulted, because one percentage scales both sides by the same
    // factor.
    if (!Linked())
        return;
    const double percent = m_percent->GetValue();
    // Both sides start from the reference size and not from what the fields hold. At 200 by 100,
    // 25 percent gives 50 by 25, and going back to 100 percent gives 200 by 100 again, with no
    // rounding carried over from step to step.
    m_width->SetValue(referenceWidth * percent / 100.0);
    m_height->SetValue(referenceHeight * percent / 100.0);
}

void ExportBitmapDialog::OnColourButton(wxCommandEvent& event)
{
    // The lookup filters out foreign ids, which FlatColourOfButton would take for Matte. `chooser`
    // is read at the time of the click, so one assigned after construction takes effect.
    if (wxBitmapButton* button = GetColourButton(event.GetId()))
        PickFlatExportColour(this, button, FlatColourOfButton(event.GetId()), chooser);
}

}  // namespace sw
