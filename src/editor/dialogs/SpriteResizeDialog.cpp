/*
 * Lets the user enter a new width and height for one sprite icon, each field moving the other
 * while the proportion is locked. The constructor builds the fields and records their texts, then
 * binds edits to SyncLinkedDimension, which clamps the value, writes the fields and updates the
 * stored sizes. ReadDimension turns a field's text back into a number for that path, for the
 * checkbox and for OK. Recorded texts and stored sizes must stay in step, so RecordTexts follows
 * each write to the fields. Stored sizes can move before OK is pressed, so they are a result only
 * once the dialog ends with wxID_OK.
 */
#include "editor/dialogs/SpriteResizeDialog.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "editor/dialogs/DialogChecks.h"
#include "editor/dialogs/DialogRows.h"
#include "ui/DialogFrame.h"
#include "ui/InterfacePalette.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedSpinField.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

constexpr double kSpriteMinimumSide = 8;
constexpr double kSpriteMaximumSide = 1024;
// The steepest proportion at which both sides can lie within the limits: 1,024 / 8 = 128. Change
// it together with the two limits.
constexpr double kSpriteMaximumRatio = 128;

// Shows `value` as the sprite engine writes numbers, whatever the field's
// digits would make of it.
void ShowDimension(wxQvSpinCtrlDouble* field, double value)
{
    // SetValue comes first because it lets the control format the text itself; ChangeValue then
    // replaces that text without raising wxEVT_TEXT. Seventeen significant digits are enough for a
    // double to read back as the same value.
    field->SetValue(value);
    field->GetSpinCtrl()->GetTextCtrl()->ChangeValue(FormatSignificant(value, 17));
}

}  // namespace

SpriteResizeDialog::SpriteResizeDialog(wxWindow* parent, const wxString& title, double width, double height,
                                       bool artwork)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // A zero, negative or non-finite size becomes 32, so the division for the ratio below has a
    // positive divisor.
    m_storedWidth = std::isfinite(width) && width > 0 ? width : 32;
    m_storedHeight = std::isfinite(height) && height > 0 ? height : 32;
    m_ratio = m_storedWidth / m_storedHeight;

    const int margin = ScaleForDpi(18);
    const int gap = ScaleForDpi(12);
    auto* main = new wxBoxSizer(wxVERTICAL);
    wxStaticText* introduction = MakeThemeLabel(
        this, artwork ? _("Resize this icon's artwork and strokes. Shared appearance becomes local when "
                          "needed; unsupported transforms are rejected without changes.")
                      : _("Change this icon's canvas extent without scaling its artwork. Artwork outside "
                          "the new canvas may be cropped."));
    sw::WrapLabel(*introduction, ScaleForDpi(430));
    main->Add(introduction, 0, wxEXPAND | wxALL, margin);

    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    auto addSpriteSizeRow = [&](const wxString& label, double value, const wxString& name) {
        grid->Add(MakeThemeLabel(this, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* box = new wxBoxSizer(wxHORIZONTAL);
        // The range widens to take in the size the icon already has: 2000 gives 8 to 2,000 and 5
        // gives 5 to 1,024. ReadDimension still holds newly typed numbers to 8 to 1,024.
        auto* field = new wxQvSpinCtrlDouble(
            this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(ScaleForDpi(160), ScaleForDpi(22)), wxSP_ARROW_KEYS,
            std::min(value, kSpriteMinimumSide), std::max(value, kSpriteMaximumSide), value, 1);
        field->SetName(name);
        field->SetDigits(12);
        ShowDimension(field, value);
        box->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        box->Add(MakeThemeLabel(this, _("px")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        grid->Add(box, 1, wxEXPAND);
        return field;
    };
    m_width = addSpriteSizeRow(_("Width:"), m_storedWidth, wxS("sprite.resize.width"));
    m_height = addSpriteSizeRow(_("Height:"), m_storedHeight, wxS("sprite.resize.height"));
    grid->AddSpacer(1);
    m_keep = new wxCheckBox(this, wxID_ANY, _("&Keep Aspect Ratio"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxS("check"));
    m_keep->SetName(wxS("sprite.resize.keepAspectRatio"));
    m_keep->SetForegroundColour(ThemeTextColour());
    m_keep->SetValue(true);
    grid->Add(m_keep, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok =
        new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    buttons->Add(ok, 0, wxRIGHT, gap);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("button")));
    main->Add(buttons, 0, wxEXPAND | wxALL, margin);
    PadDialogButtonLabels(this);
    ok->SetDefault();
    // Recorded before the handlers are bound, so the first edit is compared with the opening texts
    // and not with empty strings.
    RecordTexts();

    // The spin event counts as a commit and may clamp; the text event counts as typing and may
    // not. The flag is copied by an init-capture because a C++17 lambda cannot capture a
    // structured binding directly.
    for (auto [field, widthEdited] : {std::pair{m_width, true}, std::pair{m_height, false}}) {
        field->Bind(wxEVT_SPINCTRLDOUBLE, [this, widthEdited = widthEdited](wxSpinDoubleEvent& event) {
            event.Skip();
            SyncLinkedDimension(widthEdited);
        });
        field->Bind(wxEVT_TEXT, [this, widthEdited = widthEdited](wxCommandEvent& event) {
            event.Skip();
            SyncLinkedDimension(widthEdited, true);
        });
    }
    m_keep->Bind(wxEVT_CHECKBOX, &SpriteResizeDialog::OnKeepToggled, this);
    ok->Bind(wxEVT_BUTTON, &SpriteResizeDialog::OnOk, this);
    Bind(wxEVT_CHAR_HOOK, &SpriteResizeDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndDialog(wxID_CANCEL); });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        m_width->SetFocusAndSelectAll();
    });
    SetSizerAndFit(main);
    // Taken after the fit, so the resizable dialog cannot be made smaller than its laid-out
    // contents.
    SetMinSize(GetSize());
}

bool SpriteResizeDialog::IsKeepAspectRatio() const { return m_keep->GetValue(); }

void SpriteResizeDialog::RecordTexts()
{
    m_recordedWidth = m_width->GetTextValue();
    m_recordedHeight = m_height->GetTextValue();
}

// The field's own rendering of a size it was given counts as that size, so
// an untouched size passes even outside 8–1,024; a typed one must lie within.
std::optional<double> SpriteResizeDialog::ReadDimension(const wxQvSpinCtrlDouble* field, const wxString& recorded,
                                                        double stored) const
{
    const wxString text = field->GetTextValue();
    if (text == recorded)
        return stored;
    const std::optional<double> number = ReadWholeDecimal(text);
    if (!number)
        return std::nullopt;
    // The field can also show the stored size cut to its 12 digits, for instance 33.333333333333
    // for 100 / 3. That text still gives back the full stored value, so no precision is lost by
    // reading it.
    if (*number == stored || ReadWholeDecimal(FormatFixed(stored, 12)) == number)
        return stored;
    if (*number < kSpriteMinimumSide || *number > kSpriteMaximumSide)
        return std::nullopt;
    return number;
}

void SpriteResizeDialog::SyncLinkedDimension(bool widthEdited, bool typing)
{
    // Writing the two fields below may raise their events again; m_adjusting stops those from
    // starting a second adjustment.
    if (m_adjusting || !m_keep->GetValue())
        return;
    wxQvSpinCtrlDouble* edited = widthEdited ? m_width : m_height;
    wxQvSpinCtrlDouble* dependent = widthEdited ? m_height : m_width;
    const double stored = widthEdited ? m_storedWidth : m_storedHeight;
    const std::optional<double> value = ReadDimension(edited, widthEdited ? m_recordedWidth : m_recordedHeight, stored);
    // Unreadable or out-of-range text leaves the other field alone, and so does a value equal to
    // the stored one.
    if (!value || *value == stored)
        return;
    // The edited side divided by r gives the other side. At 64 x 32 an edited width has r = 2 and
    // may run from 16 to 1,024, so the height stays within 8 to 512; an edited height has r = 0.5
    // and may run from 8 to 512.
    const double r = widthEdited ? m_ratio : 1 / m_ratio;
    const double low = std::max(kSpriteMinimumSide * r, kSpriteMinimumSide);
    const double high = std::min(kSpriteMaximumSide * r, kSpriteMaximumSide);
    // Past a proportion of 128 to 1 no pair of sides fits the limits, so the fields are left
    // unlinked and OnOk decides. std::clamp also requires low not to exceed high.
    if (!std::isfinite(r) || r <= 0 || low > high)
        return;
    const double clamped = std::clamp(*value, low, high);
    // At 64 x 32, a typed width of 12 is readable but below the lowest linked width of 16. It
    // stays as typed until a spin event or OnOk commits it, which then gives 16 x 8.
    if (typing && clamped != *value) {
        m_waitingSide = widthEdited;
        return;
    }
    m_waitingSide.reset();
    m_adjusting = true;
    // Clamped again because rounding in the division could land just outside a limit.
    const double follower = std::clamp(clamped / r, kSpriteMinimumSide, kSpriteMaximumSide);
    if (clamped != *value)
        ShowDimension(edited, clamped);
    ShowDimension(dependent, follower);
    (widthEdited ? m_storedWidth : m_storedHeight) = clamped;
    (widthEdited ? m_storedHeight : m_storedWidth) = follower;
    // Must follow both the field writes and the new stored sizes, so that each recorded text
    // stands for its stored number.
    RecordTexts();
    m_adjusting = false;
}

// Ticking the box takes the sizes now in the fields as the new proportion: 100 and 50 give a ratio
// of 2. If either field cannot be read, the earlier sizes and ratio stay.
void SpriteResizeDialog::OnKeepToggled(wxCommandEvent& event)
{
    event.Skip();
    if (!m_keep->GetValue())
        return;
    const std::optional<double> width = ReadDimension(m_width, m_recordedWidth, m_storedWidth);
    const std::optional<double> height = ReadDimension(m_height, m_recordedHeight, m_storedHeight);
    if (!width || !height)
        return;
    m_storedWidth = *width;
    m_storedHeight = *height;
    m_ratio = m_storedWidth / m_storedHeight;
    RecordTexts();
}

void SpriteResizeDialog::OnOk(wxCommandEvent&)
{
    // Return straight after typing a side the proportion cannot reach
    // takes it as leaving the field would.
    if (m_waitingSide)
        SyncLinkedDimension(*m_waitingSide);
    const std::optional<double> width = ReadDimension(m_width, m_recordedWidth, m_storedWidth);
    const std::optional<double> height = ReadDimension(m_height, m_recordedHeight, m_storedHeight);
    if (!width || !height) {
        RefuseDialogValue(*this, _("Enter finite dimensions from 8 to 1,024 pixels."), nullptr);
        return;
    }
    // Linked edits have already updated the stored sizes, so they count as unchanged here. With
    // the box ticked, a difference remains only where SyncLinkedDimension declined to act, as with
    // a 2000 x 10 icon, whose ratio of 200 is beyond the limit.
    const bool unchanged = *width == m_storedWidth && *height == m_storedHeight;
    const bool ratioFits =
        std::isfinite(m_ratio) && m_ratio >= 1 / kSpriteMaximumRatio && m_ratio <= kSpriteMaximumRatio;
    if (m_keep->GetValue() && !unchanged && !ratioFits) {
        RefuseDialogValue(
            *this, _("Turn off Keep Aspect Ratio to choose new dimensions from 8 to 1,024 pixels for this icon."),
            nullptr);
        return;
    }
    m_storedWidth = *width;
    m_storedHeight = *height;
    EndDialog(wxID_OK);
}

void SpriteResizeDialog::OnKeyDown(wxKeyEvent& event)
{
    // Accepting by key is given OnOk itself, so it runs the same checks as the button; OnOk does
    // not use the event it receives.
    HandleCheckingDialogKey(*this, event, nullptr, [this] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        OnOk(click);
    });
}

}  // namespace sw
