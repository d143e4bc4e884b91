/*
 * Lets a person pick one color adjustment and its two values, and hands them back through
 * GetOptions once the dialog has closed with OK. A static table, indexed by the adjustment's
 * number, supplies the labels, ranges, help and preference keys, and ShowAdjustment loads a row of
 * it into the same two sliders and number fields. Edits pass through RememberValues, which puts
 * valid pairs into m_values and the settings store; a change of adjustment reads m_values back.
 * ConfirmOptions checks the typed text and closes the dialog only when it is usable.
 */
#include "explorer/ui/AdjustColorsDialog.h"

#include <algorithm>
#include <string>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "explorer/ui/BatchDialogFrame.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/DialogFrame.h"
#include "ui/ThemedItemControls.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

constexpr int kAdjustWrapDip = 500;
constexpr int kAdjustmentCount = 5;
// Levels is also the last adjustment that has values, so "<= kLevelsAdjustment" below means "has
// two fields". m_values has three entries for the same reason; an adjustment with values added
// after Levels would need all of these changed.
constexpr int kLevelsAdjustment = 2;

// A number field of about `dip` wide; never narrower than the toolkit's own
// field with its two step buttons, which it cannot lay out in less.
void SetAdjustSpinWidth(wxSpinCtrl* spin, int dip)
{
    spin->SetMinSize(wxSize(std::max(spin->FromDIP(dip), spin->GetBestSize().x), -1));
}

// The texts are marked for translation here and translated where they are used, since a static
// table is built before a language is chosen.
struct AdjustmentRow {
    const char* name;
    const char* key;
    const char* label1;
    const char* label2;
    int min1, max1, min2, max2;
    const char* help;
};

// The position of a row is the adjustment's number in the options, the choice list and m_values,
// so rows cannot be reordered alone. Desaturate and Invert have empty keys and zero ranges, which
// are not read because their fields are hidden.
const AdjustmentRow kAdjustmentRows[kAdjustmentCount] = {
    {wxTRANSLATE("Brightness / Contrast"), "brightness-contrast", wxTRANSLATE("Brightness (-100 to 100):"),
     wxTRANSLATE("Contrast (-100 to 100):"), -100, 100, -100, 100,
     wxTRANSLATE("Zero leaves brightness and contrast unchanged.")},
    {wxTRANSLATE("Hue / Saturation"), "hue-saturation", wxTRANSLATE("Hue (-180 to 180 degrees):"),
     wxTRANSLATE("Saturation (-100 to 100):"), -180, 180, -100, 100,
     wxTRANSLATE("Rotate hues and increase or decrease saturation. Zero leaves colors unchanged.")},
    {wxTRANSLATE("Levels"), "levels", wxTRANSLATE("Input shadow (0 to 255):"), wxTRANSLATE("Input highlight (0 to 255):"),
     0, 255, 0, 255,
     wxTRANSLATE("Map the input shadow and highlight to black and white. Shadow must be lower than highlight; 0 and "
                 "255 leave levels unchanged.")},
    {wxTRANSLATE("Desaturate"), "", "", "", 0, 0, 0, 0,
     wxTRANSLATE("Convert explicit colors to grayscale. This adjustment has no additional settings.")},
    {wxTRANSLATE("Invert"), "", "", "", 0, 0, 0, 0,
     wxTRANSLATE("Invert explicit RGB colors. This adjustment has no additional settings.")},
};

wxString FormatAdjustValue(long value) { return wxString::Format(wxS("%ld"), value); }

}  // namespace

wxString ColorAdjustmentLabel(int adjustment)
{
    if (adjustment < 0 || adjustment >= kAdjustmentCount)
        return wxString();
    return wxGetTranslation(kAdjustmentRows[adjustment].name);
}

std::string ColorAdjustmentPreferenceKey(int adjustment)
{
    if (adjustment < 0 || adjustment > kLevelsAdjustment)
        return std::string();
    return kAdjustmentRows[adjustment].key;
}

// Levels comes first because its two values depend on each other, which a range per value cannot
// express: 0 and 255 pass, 128 and 128 do not. The chain of comparisons also holds the shadow to
// 254 at most.
bool IsValidColorAdjustmentPair(int adjustment, long value1, long value2)
{
    if (adjustment == kLevelsAdjustment)
        return value1 >= 0 && value1 < value2 && value2 <= 255;
    if (adjustment < 0 || adjustment > kLevelsAdjustment)
        return false;
    const AdjustmentRow& row = kAdjustmentRows[adjustment];
    return value1 >= row.min1 && value1 <= row.max1 && value2 >= row.min2 && value2 <= row.max2;
}

IconExplorerAdjustColorsDialog::IconExplorerAdjustColorsDialog(wxWindow* parent,
                                                               const IconExplorerBatchAdjustColorsOptions& options)
    : wxDialog(parent, wxID_ANY, _("Adjust Icon Colors"), wxDefaultPosition, wxDefaultSize, kResizableDialogStyle,
               wxS("dialog")),
      m_settings("adjust-colors")
{
    const ExplorerBatchDialogStart start = BeginExplorerBatchDialog(
        this,
        _("Apply one color adjustment to all selected SVG icons, using the same settings as the Icon > Colors menu. "
          "Review the before/after preview before modifying files. Geometry and symbolic currentColor paints remain "
          "unchanged."),
        kAdjustWrapDip);
    const ExplorerDialogSpacing& spacing = start.spacing;
    wxBoxSizer* sizer = start.sizer;
    wxBoxSizer* column = start.column;
    const auto row = [&start](wxWindow* window, int gap) { start.AddRow(window, gap); };
    row(MakeExplorerDialogLabel(this, _("&Adjustment:")), spacing.innerGap);
    wxArrayString names;
    for (int adjustment = 0; adjustment < kAdjustmentCount; ++adjustment)
        names.Add(ColorAdjustmentLabel(adjustment));
    m_choice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxSize(FromDIP(kAdjustWrapDip), -1), names, 0,
                                  wxDefaultValidator, wxS("Color adjustment"));
    // A number outside 1 to 4 selects the first entry, so 7 starts at Brightness / Contrast.
    m_choice->SetSelection(options.adjustment >= 1 && options.adjustment <= 4 ? options.adjustment : 0);
    row(m_choice, spacing.sectionGap);
    m_helpText = MakeExplorerDialogLabel(this, wxString());
    m_helpText->SetName(wxS("Adjustment help"));
    row(m_helpText, spacing.sectionGap);
    for (std::size_t i = 0; i < 2; ++i) {
        m_labels[i] = MakeExplorerDialogLabel(this, wxString());
        row(m_labels[i], spacing.innerGap);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        // The range here is a placeholder; ShowAdjustment sets the real one for each adjustment
        // that has values.
        m_sliders[i] = new wxSlider(this, wxID_ANY, 0, -100, 100, wxDefaultPosition, wxSize(FromDIP(360), -1),
                                    wxSL_HORIZONTAL);
        line->Add(m_sliders[i], 1, wxALIGN_CENTER_VERTICAL);
        m_spins[i] = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                    -100, 100, 0);
        SetAdjustSpinWidth(m_spins[i], 100);
        line->Add(m_spins[i], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, spacing.innerGap);
        column->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        column->AddSpacer(spacing.sectionGap);
    }
    m_resetButton = new wxButton(this, wxID_ANY, _("&Reset"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, wxS("Reset"));
    column->Add(m_resetButton, 0, wxALIGN_RIGHT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.innerGap);
    m_statusText = MakeExplorerDialogLabel(this, wxString());
    m_statusText->SetName(wxS("Adjust Icon Colors status"));
    row(m_statusText, 0);
    wxButton* preview = AddExplorerDialogActionRow(this, column, spacing, _("Preview Changes"), false);

    m_settings.Choice("adjustment", m_choice);
    // Takes over a stored pair only when it has exactly two whole numbers that are valid together.
    // Anything else leaves the defaults of m_values: a stored Levels pair of 200 and 100 is
    // dropped and 0 and 255 stay. This has to come before the first ShowAdjustment, which displays
    // these values.
    for (int adjustment = 0; adjustment <= kLevelsAdjustment; ++adjustment) {
        const std::vector<wxString> stored = m_settings.Store().GetStringList(ColorAdjustmentPreferenceKey(adjustment), {});
        long first = 0;
        long second = 0;
        if (stored.size() == 2 && ParseBatchWholeNumber(stored[0], first) && ParseBatchWholeNumber(stored[1], second) &&
            IsValidColorAdjustmentPair(adjustment, first, second))
            m_values[static_cast<std::size_t>(adjustment)] = {first, second};
    }
    // The sizer must be in place before ShowAdjustment, which ends by fitting the window to it.
    // The minimum size taken further down relies on that fit.
    SetSizer(sizer);
    // The adjustment is read back from the choice, not from the options, so the fields match
    // whatever is selected by now. Desaturate and Invert, 3 and 4, are brought down to index 2 to
    // stay inside m_values; the pair goes unused, as their fields are hidden.
    ShowAdjustment(SelectedAdjustment(), m_values[static_cast<std::size_t>(std::min(SelectedAdjustment(), 2))]);

    for (std::size_t i = 0; i < 2; ++i) {
        m_sliders[i]->Bind(wxEVT_SLIDER, [this, i](wxCommandEvent&) {
            // The number field is set first, because RememberValues reads the pair from the fields
            // and not from the sliders.
            m_spins[i]->SetValue(m_sliders[i]->GetValue());
            ShowStatus(wxString(), nullptr);
            RememberValues();
        });
        m_spins[i]->Bind(wxEVT_SPINCTRL, [this, i](wxSpinEvent& event) {
            event.Skip();
            m_sliders[i]->SetValue(m_spins[i]->GetValue());
            ShowStatus(wxString(), nullptr);
            RememberValues();
        });
        m_spins[i]->Bind(wxEVT_TEXT, [this, i](wxCommandEvent& event) {
            event.Skip();
            long value = 0;
            // While someone types, the slider follows only text that is already a whole number in
            // range. An empty field, a lone minus sign or 999 leaves it where it was, and no
            // message is shown until the button is pressed.
            if (ParseBatchWholeNumber(m_spins[i]->GetTextValue(), value) && value >= m_spins[i]->GetMin() &&
                value <= m_spins[i]->GetMax())
                m_sliders[i]->SetValue(static_cast<int>(value));
            RememberValues();
        });
        ExplorerBatchSettings::ProtectSpinEdits(m_spins[i]);
    }
    m_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        event.Skip();
        const int adjustment = SelectedAdjustment();
        // Nothing has to be saved for the adjustment being left, since valid edits were stored as
        // they were made. A pair that was invalid, such as a shadow of 200 with a highlight of
        // 100, is gone on return and the last valid one appears.
        ShowAdjustment(adjustment, m_values[static_cast<std::size_t>(std::min(adjustment, 2))]);
    });
    m_resetButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int adjustment = SelectedAdjustment();
        // The values that change nothing are 0 and 255 for Levels and 0 and 0 for the others.
        // ShowAdjustment does not store what it sets, hence the call to RememberValues after it.
        ShowAdjustment(adjustment, adjustment == kLevelsAdjustment ? std::pair<long, long>{0, 255}
                                                                   : std::pair<long, long>{0, 0});
        RememberValues();
    });
    m_press = std::make_unique<ExplorerSpinPress>(this, preview, std::vector<wxSpinCtrl*>{m_spins[0], m_spins[1]},
                                                  [this] { ConfirmOptions(); });

    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    m_choice->SetFocus();
}

int IconExplorerAdjustColorsDialog::SelectedAdjustment() const
{
    // A choice without a selection reports a negative index, which becomes 0, so callers may use
    // the result as an index into the table.
    return std::clamp(m_choice->GetSelection(), 0, kAdjustmentCount - 1);
}

IconExplorerBatchAdjustColorsOptions IconExplorerAdjustColorsDialog::GetOptions() const
{
    IconExplorerBatchAdjustColorsOptions options;
    options.adjustment = SelectedAdjustment();
    // The hidden fields of Desaturate and Invert still hold the numbers of the adjustment shown
    // before, so they must not be copied.
    if (options.adjustment <= kLevelsAdjustment) {
        options.value1 = m_spins[0]->GetValue();
        options.value2 = m_spins[1]->GetValue();
    }
    return options;
}

void IconExplorerAdjustColorsDialog::ShowAdjustment(int adjustment, std::pair<long, long> values)
{
    // Makes RememberValues return at once, so events raised while ranges and values are being set
    // cannot store a mix of the old and new adjustment.
    m_configuring = true;
    const bool known = adjustment >= 0 && adjustment < kAdjustmentCount;
    m_helpText->SetLabel(known ? wxGetTranslation(kAdjustmentRows[adjustment].help) : wxString());
    WrapLabel(*m_helpText, FromDIP(kAdjustWrapDip));
    const bool rows = known && adjustment <= kLevelsAdjustment;
    for (std::size_t i = 0; i < 2; ++i) {
        m_labels[i]->Show(rows);
        m_sliders[i]->Show(rows);
        m_spins[i]->Show(rows);
        if (!rows)
            continue;
        const AdjustmentRow& table = kAdjustmentRows[adjustment];
        const wxString label = wxGetTranslation(i == 0 ? table.label1 : table.label2);
        const int minimum = i == 0 ? table.min1 : table.min2;
        const int maximum = i == 0 ? table.max1 : table.max2;
        const int value = static_cast<int>(std::clamp(i == 0 ? values.first : values.second,
                                                      static_cast<long>(minimum), static_cast<long>(maximum)));
        m_labels[i]->SetLabel(label);
        m_sliders[i]->SetName(label);
        m_spins[i]->SetName(label);
        // The label above says what both change; a screen reader hears it
        // from each, as the label changes with the adjustment.
        const std::string spoken = swplatform::AccessibleNameFromLabel(label.utf8_string());
        swplatform::SetAccessibleName(*m_sliders[i], spoken);
        swplatform::SetAccessibleName(*m_spins[i], spoken);
        // The range goes before the value: coming from -100 to 100, a control would not accept the
        // 255 of a Levels highlight until its range has been widened.
        m_sliders[i]->SetRange(minimum, maximum);
        m_spins[i]->SetRange(minimum, maximum);
        m_sliders[i]->SetValue(value);
        m_spins[i]->SetValue(value);
    }
    // Called while m_configuring is still true, which makes ShowStatus refit the window even if
    // the message stays empty. The rows and the help text may have changed the height needed.
    ShowStatus(wxString(), nullptr);
    m_configuring = false;
}

void IconExplorerAdjustColorsDialog::RememberValues()
{
    const int adjustment = SelectedAdjustment();
    if (m_configuring || adjustment > kLevelsAdjustment)
        return;
    long first = 0;
    long second = 0;
    // Reads the text, not GetValue, so a half-typed entry is not taken for a number. An invalid
    // pair is skipped without a message and the last valid one stays remembered.
    if (!ParseBatchWholeNumber(m_spins[0]->GetTextValue(), first) ||
        !ParseBatchWholeNumber(m_spins[1]->GetTextValue(), second) ||
        !IsValidColorAdjustmentPair(adjustment, first, second))
        return;
    m_values[static_cast<std::size_t>(adjustment)] = {first, second};
    // Stored as two decimal strings, such as "-20" and "35", the form the constructor reads back.
    // m_values is already updated, so switching adjustments works whatever the store returns.
    m_settings.Check(m_settings.Store().SetStringList(ColorAdjustmentPreferenceKey(adjustment),
                                                      {FormatAdjustValue(first), FormatAdjustValue(second)}));
}

void IconExplorerAdjustColorsDialog::Refit()
{
    // The old minimum is lifted first, as it would keep the window from shrinking when the two
    // rows disappear. Layout is called as well, because a fit that leaves the size the same brings
    // no size event to arrange the controls.
    SetMinSize(wxDefaultSize);
    Fit();
    SetMinSize(GetSize());
    Layout();
}

void IconExplorerAdjustColorsDialog::ShowStatus(const wxString& message, wxWindow* focus)
{
    const bool changed = message != m_statusMessage;
    m_statusMessage = message;
    m_statusText->SetLabel(message);
    if (!message.empty())
        WrapLabel(*m_statusText, FromDIP(kAdjustWrapDip));
    // Slider moves pass an empty message again and again; refitting only on a change keeps the
    // window from being resized at each of them.
    if (changed || m_configuring)
        Refit();
    if (focus)
        focus->SetFocus();
}

void IconExplorerAdjustColorsDialog::ConfirmOptions()
{
    const int adjustment = SelectedAdjustment();
    if (adjustment <= kLevelsAdjustment) {
        for (wxSpinCtrl* spin : m_spins) {
            long value = 0;
            // Both fields are checked in order, so the first bad one gets the message and the
            // focus.
            if (!ParseBatchWholeNumber(m_press->TextOf(spin), value) || value < spin->GetMin() ||
                value > spin->GetMax()) {
                ShowStatus(_("Enter a whole number within the displayed range."), spin);
                return;
            }
            // Writes the parsed number back, so that the Levels comparison below and GetOptions,
            // which use GetValue, see what was typed.
            spin->SetValue(static_cast<int>(value));
        }
        // The range of each value is already proved here and just their order is left. Equal
        // values are refused too.
        if (adjustment == kLevelsAdjustment && m_spins[0]->GetValue() >= m_spins[1]->GetValue()) {
            ShowStatus(_("Input shadow must be lower than input highlight."), m_spins[0]);
            return;
        }
    }
    EndModal(wxID_OK);
}

}  // namespace sw
