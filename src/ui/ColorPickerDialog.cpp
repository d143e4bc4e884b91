/*
 * Lets the user choose a colour, in a dialog of this program or in the toolkit's own. The dialog
 * shows one colour as HSB, RGB, CMYK and HTML text, beside a hue bar, a saturation and brightness
 * box and a preview. An edit in any of them reaches UpdateFromHsv or UpdateFromRgb, which
 * recompute the other views and end in ShowColour, where the current colour is stored. m_updating
 * makes the handlers ignore events raised during such an update, and a source number tells it
 * which fields the user is editing.
 */
#include "ui/ColorPickerDialog.h"

#include "platform/ui/AccessibleWindow.h"
#include "platform/ui/InterfaceDirection.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/paint/PaintColors.h"
#include "common/settings/Settings.h"
#include "ui/ColourTextButton.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/qvMessageBox.h"

namespace sw {

namespace {

// Indices into m_fields. Each group (HSB, RGB, CMYK) must stay consecutive and in this order,
// because SetFieldValues and the loops of BindFieldHandlers count through them.
constexpr int kHue = 0, kSat = 1, kBri = 2, kRed = 3, kGreen = 4, kBlue = 5, kCyan = 6, kMagenta = 7, kYellow = 8,
              kBlack = 9;

// The ranges are spelled out so that only ASCII digits pass; HtmlDigits relies on that before the
// text is read as a base 16 number.
bool IsHexDigit(wxUniChar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Trimmed, one leading "#" removed; empty when the rest is not 3 or 6 hex digits.
wxString HtmlDigits(const wxString& text)
{
    wxString digits = text;
    digits.Trim(true).Trim(false);
    if (digits.StartsWith("#"))
        digits.Remove(0, 1);
    // An empty result is the sign of invalid text for all callers, which works because valid text
    // has at least 3 digits.
    if (digits.length() != 3 && digits.length() != 6)
        return wxString();
    for (wxUniChar c : digits)
        if (!IsHexDigit(c))
            return wxString();
    // The short form doubles each digit: "1af" becomes "11aaff". Callers therefore see 6 digits or
    // none.
    if (digits.length() == 3)
        digits = wxString::Format("%c%c%c%c%c%c", digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]);
    return digits;
}

wxColour LabelColour()
{
    return EffectiveAppearance() == kAppearanceDark ? wxColour(255, 255, 255) : wxColour(20, 20, 20);
}

wxStaticText* MakeLabel(wxWindow* parent, const wxString& text, int width, int height, bool heading)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition,
                                   wxSize(ScaleForDpi(width), ScaleForDpi(height)), 0, "staticText");
    label->SetForegroundColour(LabelColour());
    if (heading && DialogHeadingFont().IsOk())
        label->SetFont(DialogHeadingFont());
    return label;
}

RgbTriple RgbOf(const wxColour& colour) { return {colour.Red(), colour.Green(), colour.Blue()}; }

// Rounds to the nearest whole percent, so 0.498 becomes 50 rather than 49.
int RoundPercent(double fraction) { return static_cast<int>(std::lround(fraction * 100.0)); }

}  // namespace

bool IsValidHtmlColor(const wxString& text) { return !HtmlDigits(text).empty(); }

wxColour ParseHtmlColor(const wxString& text)
{
    const wxString digits = HtmlDigits(text);
    unsigned long v = 0;
    if (digits.empty() || !digits.ToULong(&v, 16))
        return wxColour();
    // The 6 digits hold red, green and blue from the top byte down: "3366CC" gives 51, 102, 204.
    // The colour is opaque.
    return wxColour((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 255);
}

wxString NormalizeHtmlColor(const wxString& text) { return HtmlDigits(text).Upper(); }

// Takes the black share out first, then expresses each ink as a part of what remains. For (200,
// 100, 50), k is 55/255, so the inks are 0, 50 and 75 percent and black is 22.
CmykQuad RgbToCmyk(const RgbTriple& rgb)
{
    const double r = rgb.red / 255.0, g = rgb.green / 255.0, b = rgb.blue / 255.0;
    const double k = 1.0 - std::max({r, g, b});
    // Pure black would divide by zero below, so it is answered here with black ink alone.
    if (k >= 1.0)
        return {0, 0, 0, 100};
    return {RoundPercent((1.0 - r - k) / (1.0 - k)), RoundPercent((1.0 - g - k) / (1.0 - k)),
            RoundPercent((1.0 - b - k) / (1.0 - k)), RoundPercent(k)};
}

// Reverses RgbToCmyk, but whole percents lose precision: 0, 50, 75, 22 comes back as (199, 99,
// 50), not the (200, 100, 50) it was made from. UpdateFromHsv leaves the CMYK fields alone while
// they are edited for this reason.
RgbTriple CmykToRgb(const CmykQuad& cmyk)
{
    const double k = cmyk.black / 100.0;
    const auto channel = [k](int x) {
        // The min keeps a floating-point sum slightly above 1 from giving a negative channel.
        return static_cast<int>(std::lround((1.0 - std::min(x / 100.0 * (1.0 - k) + k, 1.0)) * 255.0));
    };
    return {channel(cmyk.cyan), channel(cmyk.magenta), channel(cmyk.yellow)};
}

PreviewPanel::PreviewPanel(wxWindow* parent, ColorPickerDialog* dialog) : m_dialog(dialog)
{
    // Set before Create, so the window has this style from the start; the auto-buffered paint DC
    // in OnPaint requires it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(95), ScaleForDpi(80)), wxBORDER_SIMPLE, "panel");
    Bind(wxEVT_PAINT, &PreviewPanel::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &PreviewPanel::OnLeftUp, this);
    BindFocusMark(*this);
    // A press goes back to the start colour, as a click on its half does.
    swplatform::MakeAccessibleControl(
        *this, swplatform::AccessibleRole::PushButton,
        [this] {
            return wxString::Format(_("New color %s, start color %s"),
                                    AccessibleColourName(m_dialog->GetCurrentColour()),
                                    AccessibleColourName(m_dialog->GetInitialColour()))
                .utf8_string();
        },
        "restore start color",
        [this] { m_dialog->UpdateFromHsv(RgbToHsv(RgbOf(m_dialog->GetInitialColour())), 0); });
}

// Draws the current colour in the upper half and the start colour in the lower. OnLeftUp divides
// the height the same way, so the clickable half matches the painted one.
void PreviewPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(m_dialog->GetCurrentColour(), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, size.x, size.y / 2);
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(m_dialog->GetInitialColour(), wxBRUSHSTYLE_SOLID));
    // The lower half takes the odd pixel: a height of 79 is split into 39 and 40, leaving no
    // unpainted line.
    dc.DrawRectangle(0, size.y / 2, size.x, size.y - size.y / 2);
    DrawFocusMark(*this, dc);
}

void PreviewPanel::OnLeftUp(wxMouseEvent& event)
{
    // A click on the current colour has nothing to restore.
    if (event.GetY() < GetClientSize().y / 2)
        return;
    m_dialog->UpdateFromHsv(RgbToHsv(RgbOf(m_dialog->GetInitialColour())), 0);
}

// Builds four columns and the swatch rows below them, then shows the start colour. The order at
// the end matters: UpdateFromRgb writes to the fields, both bars, the preview and the HTML box, so
// all of them must exist by then.
ColorPickerDialog::ColorPickerDialog(wxWindow* parent, const wxColour& colour, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    SetName("ColorPickerDialog");
    // The toolkit asserts when asked for the channels of an invalid colour.
    const RgbTriple start = colour.IsOk() ? RgbOf(colour) : RgbTriple{0, 0, 0};
    // Alpha is dropped here, so the dialog works on opaque colours throughout.
    m_initial = wxColour(start.red, start.green, start.blue, 255);
    m_current = m_initial;

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(5));
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* first = new wxBoxSizer(wxVERTICAL);
    first->Add(MakeLabel(this, _("Select Color"), 120, 16, true), 0, wxLEFT, ScaleForDpi(10));
    first->AddSpacer(ScaleForDpi(5));
    m_satVal = new SatValBox(this);
    first->Add(m_satVal, 0, wxLEFT, ScaleForDpi(10));
    columns->Add(first, 0, wxALL, ScaleForDpi(5));
    columns->AddSpacer(ScaleForDpi(10));

    auto* second = new wxBoxSizer(wxVERTICAL);
    // Equals the heading height of 16 plus the gap of 5 in the first column, so the hue bar starts
    // level with the saturation box. The fourth column does the same for its buttons.
    second->AddSpacer(ScaleForDpi(21));
    m_hueBar = new HueBar(this);
    second->Add(m_hueBar, 0);
    columns->Add(second, 0, wxALL, ScaleForDpi(5));
    columns->AddSpacer(ScaleForDpi(10));

    auto* third = new wxBoxSizer(wxVERTICAL);
    third->Add(MakeLabel(this, _("Preview"), 90, 16, true), 0);
    third->AddSpacer(ScaleForDpi(5));
    m_preview = new PreviewPanel(this, this);
    third->Add(m_preview, 0);
    third->AddSpacer(ScaleForDpi(10));
    const char* const letters[] = {"H:", "S:", "B:", "R:", "G:", "B:"};
    // What a screen reader says for each letter.
    const wxString spoken[] = {_("Hue"), _("Saturation"), _("Brightness"), _("Red"), _("Green"), _("Blue")};
    // Maxima and gaps run parallel to the letters and to the indices kHue to kBlue. Hue ends at
    // 359 because 360 would be the same angle as 0; the wider gap of 12 separates HSB from RGB.
    const int maxima[] = {359, 100, 100, 255, 255, 255};
    const int gaps[] = {5, 5, 12, 5, 5, 10};
    for (int i = 0; i < 6; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(ScaleForDpi(15));
        m_fields[i] = CreateChannelField(this, letters[i], spoken[i], maxima[i], row, wxTOP, ScaleForDpi(3));
        third->Add(row, 0, wxBOTTOM, ScaleForDpi(gaps[i]));
    }
    auto* htmlRow = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* htmlLabel = MakeLabel(this, "HTML:", 44, 16, false);
    htmlRow->Add(htmlLabel, 0, wxTOP, ScaleForDpi(7));
    m_html = new wxQvTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(ScaleForDpi(55), ScaleForDpi(22)),
                              0, wxDefaultValidator, "wxQvTextCtrl");
    swplatform::ShowLeftToRight(*m_html);
    htmlRow->Add(m_html, 0, wxTOP, ScaleForDpi(4));
    m_html->SetAccessibleLabel(*htmlLabel);
    third->Add(htmlRow, 0, wxBOTTOM, ScaleForDpi(10));
    columns->Add(third, 0, wxALL, ScaleForDpi(5));
    columns->AddSpacer(ScaleForDpi(10));

    auto* fourth = new wxBoxSizer(wxVERTICAL);
    fourth->AddSpacer(ScaleForDpi(21));
    fourth->Add(new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxSize(ScaleForDpi(90), ScaleForDpi(24)), 0,
                             wxDefaultValidator, "button"),
                0, wxRIGHT, ScaleForDpi(10));
    fourth->AddSpacer(ScaleForDpi(10));
    fourth->Add(new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition,
                             wxSize(ScaleForDpi(90), ScaleForDpi(24)), 0, wxDefaultValidator, "button"),
                0, wxBOTTOM, ScaleForDpi(10));
    fourth->AddSpacer(ScaleForDpi(108));
    const char* const inks[] = {"C:", "M:", "Y:", "K:"};
    const wxString inkNames[] = {_("Cyan"), _("Magenta"), _("Yellow"), _("Black")};
    for (int i = 0; i < 4; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // The loop counts from 0, while the ink fields start at kCyan in m_fields.
        m_fields[kCyan + i] = CreateChannelField(this, inks[i], inkNames[i], 100, row, wxLEFT | wxTOP, ScaleForDpi(3));
        fourth->Add(row, 0, wxBOTTOM, ScaleForDpi(5));
    }
    columns->Add(fourth, 0, wxALL, ScaleForDpi(5));
    columns->AddSpacer(ScaleForDpi(10));

    main->Add(columns, 0);
    main->AddSpacer(ScaleForDpi(2));
    main->Add(MakeLabel(this, _("Recently Used"), 120, 16, true), 0, wxLEFT, ScaleForDpi(15));
    main->AddSpacer(ScaleForDpi(5));
    AddRecentColorSwatches(main);
    main->AddSpacer(ScaleForDpi(15));
    SetSizerAndFit(main);

    Bind(wxEVT_CHAR_HOOK, &ColorPickerDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &ColorPickerDialog::OnCloseWindow, this);
    m_html->Bind(wxEVT_TEXT, &ColorPickerDialog::OnHtmlText, this);
    Bind(wxEVT_BUTTON, &ColorPickerDialog::OnOk, this, wxID_OK);
    // The fields are filled before BindFieldHandlers connects them, so the first values cannot
    // come back as edits. Source 0 means that no field group is being edited, so everything is
    // written.
    UpdateFromRgb(start, 0);
    BindFieldHandlers();
    m_html->SetFocusAndSelectAll();
}

// Creates a label and a whole-number field from 0 to `maximum`, and adds both to `row`. The spoken
// name is separate because the visible letter is not enough: "B:" stands for both brightness and
// blue.
wxQvSpinCtrlDouble* ColorPickerDialog::CreateChannelField(wxWindow* parent, const wxString& label,
                                                          const wxString& spokenName, int maximum,
                                                          wxSizer* row, int labelFlags, int labelBorder)
{
    wxStaticText* text = MakeLabel(parent, label, 25, 16, false);
    row->Add(text, 0, labelFlags, labelBorder);
    auto* field = new wxQvSpinCtrlDouble(parent, wxID_ANY, wxString(), wxDefaultPosition,
                                         wxSize(ScaleForDpi(55), ScaleForDpi(22)), wxSP_ARROW_KEYS, 0, maximum, 0, 1,
                                         "wxQvSpinCtrlDouble");
    field->SetDigits(0);
    field->SetAccessibleLabel(*text, spokenName);
    row->Add(field, 0);
    return field;
}

void ColorPickerDialog::AddRecentColorSwatches(wxSizer* main)
{
    m_swatchRows = new wxBoxSizer(wxVERTICAL);
    const std::vector<Colour>& recent = RecentColours();
    // One identifier per entry; the list holds no more than the control
    // bar keeps.
    const int count = static_cast<int>(std::min(recent.size(), kMaxRecentColours));
    wxBoxSizer* row = nullptr;
    for (int i = 0; i < count; ++i) {
        // Starts a new row after every kRecentColoursPerRow swatches; the first entry always opens
        // one, so `row` is set before it is used.
        if (i % kRecentColoursPerRow == 0) {
            row = new wxBoxSizer(wxHORIZONTAL);
            m_swatchRows->Add(row, 0, i == 0 ? 0 : wxTOP, 2);
        }
        const Colour& entry = recent[static_cast<std::size_t>(i)];
        // An invalid entry still gets a swatch, in white, so that identifiers keep matching list
        // positions. OnRecentColor ignores a click on it.
        const wxColour shown = entry.IsOk() ? wxColour(entry.Red(), entry.Green(), entry.Blue()) : *wxWHITE;
        row->Add(new ColourSwatch(this, kFirstRecentColourId + i, shown), 0, wxRIGHT, 2);
    }
    main->Add(m_swatchRows, 0, wxLEFT, ScaleForDpi(15));
}

// Connects each group of fields to one handler, which reads the whole group again whichever field
// changed. The swatches share a handler through their identifier range.
void ColorPickerDialog::BindFieldHandlers()
{
    for (int i = kHue; i <= kBri; ++i)
        m_fields[i]->Bind(wxEVT_SPINCTRLDOUBLE, &ColorPickerDialog::OnHsbField, this);
    for (int i = kRed; i <= kBlue; ++i)
        m_fields[i]->Bind(wxEVT_SPINCTRLDOUBLE, &ColorPickerDialog::OnRgbField, this);
    for (int i = kCyan; i <= kBlack; ++i)
        m_fields[i]->Bind(wxEVT_SPINCTRLDOUBLE, &ColorPickerDialog::OnCmykField, this);
    Bind(wxEVT_SLIDER, &ColorPickerDialog::OnHueBar, this, m_hueBar->GetId());
    Bind(wxEVT_SLIDER, &ColorPickerDialog::OnSatValBox, this, m_satVal->GetId());
    Bind(wxEVT_BUTTON, &ColorPickerDialog::OnRecentColor, this, kFirstRecentColourId, kLastRecentColourId);
}

// Writes the values to consecutive fields from `first` on, so the list must follow the order of
// the index constants and must not run past kBlack.
void ColorPickerDialog::SetFieldValues(int first, std::initializer_list<int> values)
{
    int index = first;
    for (int value : values)
        m_fields[index++]->SetValue(value);
}

void ColorPickerDialog::ShowHtml()
{
    // ChangeValue, unlike SetValue, sends no text event, so OnHtmlText does not take this for
    // typing.
    m_html->ChangeValue(wxString::Format("%02x%02x%02x", m_current.Red(), m_current.Green(), m_current.Blue()).Upper());
}

// Shows a colour given as HSB. The triple is displayed as received, not derived again from RGB, so
// a grey or black keeps the hue the user had chosen. Source 1 leaves the HSB fields untouched and
// source 3 the CMYK fields; 0 writes them all.
void ColorPickerDialog::UpdateFromHsv(const HsbTriple& hsb, int source)
{
    m_updating = true;
    const RgbTriple rgb = HsvToRgb(hsb);
    if (source != 1)
        SetFieldValues(kHue, {hsb.hue, hsb.saturation, hsb.brightness});
    SetFieldValues(kRed, {rgb.red, rgb.green, rgb.blue});
    if (source != 3) {
        const CmykQuad cmyk = RgbToCmyk(rgb);
        SetFieldValues(kCyan, {cmyk.cyan, cmyk.magenta, cmyk.yellow, cmyk.black});
    }
    ShowColour(rgb, hsb, true);
    m_updating = false;
}

// Shows a colour given as RGB, with HSB and CMYK derived from it. Source 2 leaves the RGB fields
// as they are, and source 4 the HTML box.
void ColorPickerDialog::UpdateFromRgb(const RgbTriple& rgb, int source)
{
    m_updating = true;
    const HsbTriple hsb = RgbToHsv(rgb);
    SetFieldValues(kHue, {hsb.hue, hsb.saturation, hsb.brightness});
    if (source != 2)
        SetFieldValues(kRed, {rgb.red, rgb.green, rgb.blue});
    const CmykQuad cmyk = RgbToCmyk(rgb);
    SetFieldValues(kCyan, {cmyk.cyan, cmyk.magenta, cmyk.yellow, cmyk.black});
    // Rewriting the HTML box during typing would turn "1af" into "11AAFF" before the user could
    // add a fourth digit.
    ShowColour(rgb, hsb, source != 4);
    m_updating = false;
}

// Last step of both updates: stores the current colour and repaints the preview and the two bars.
// OnHueBar and OnSatValBox later read the bars' values back, so these must be set even when the
// change came from elsewhere.
void ColorPickerDialog::ShowColour(const RgbTriple& rgb, const HsbTriple& hsb, bool html)
{
    m_current = wxColour(std::clamp(rgb.red, 0, 255), std::clamp(rgb.green, 0, 255), std::clamp(rgb.blue, 0, 255), 255);
    m_preview->Refresh();
    if (html)
        ShowHtml();
    // Both controls get the same limited hue, so the box shows shades of the hue marked on the
    // bar.
    const int hue = std::clamp(hsb.hue, 0, 359);
    m_hueBar->hue = hue;
    m_hueBar->Refresh();
    m_satVal->hue = hue;
    m_satVal->saturation = hsb.saturation;
    m_satVal->value = hsb.brightness;
    m_satVal->Refresh();
}

// Gate for closing with OK or Enter. Valid text is only rewritten in its normal form, since
// OnHtmlText has already applied it as a colour; invalid text brings a message and returns the
// focus to the box.
bool ColorPickerDialog::ConfirmHtml()
{
    if (IsValidHtmlColor(m_html->GetValue())) {
        m_html->ChangeValue(NormalizeHtmlColor(m_html->GetValue()));
        return true;
    }
    qvMessageBox(_("Please enter a valid HTML color:\n#RGB or #RRGGBB (hex digits only)."), wxOK | wxICON_EXCLAMATION);
    m_html->SetFocus();
    return false;
}

// The hook sees keys before the focused control does. Enter therefore confirms even when the focus
// is in a field, and is swallowed when the HTML text is refused, which keeps the dialog open.
void ColorPickerDialog::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (ConfirmHtml())
            PostDialogFrameEnd(this, wxID_OK);
        return;
    case WXK_ESCAPE:
        PostDialogFrameEnd(this, wxID_CANCEL);
        return;
    default:
        event.Skip();
    }
}

void ColorPickerDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

void ColorPickerDialog::OnOk(wxCommandEvent& event)
{
    // Skip passes the click on to the dialog's standard handling, which ends it with wxID_OK.
    // Without it the dialog stays open.
    if (ConfirmHtml())
        event.Skip();
}

void ColorPickerDialog::OnHtmlText(wxCommandEvent&)
{
    if (m_updating)
        return;
    wxString text = m_html->GetValue();
    text.Trim(true).Trim(false);
    // Unfinished text is ignored and the last colour stays. Typing "1AF2B3" shows 11AAFF after
    // three digits, keeps it through four and five, and changes again at six.
    if (!IsValidHtmlColor(text))
        return;
    const wxColour colour = ParseHtmlColor(text);
    if (colour.IsOk())
        UpdateFromRgb(RgbOf(colour), 4);
}

void ColorPickerDialog::OnHsbField(wxSpinDoubleEvent&)
{
    if (m_updating)
        return;
    // Source 1 protects the HSB fields from being written while one is edited.
    UpdateFromHsv({static_cast<int>(m_fields[kHue]->GetValue()), static_cast<int>(m_fields[kSat]->GetValue()),
                   static_cast<int>(m_fields[kBri]->GetValue())},
                  1);
}

void ColorPickerDialog::OnRgbField(wxSpinDoubleEvent&)
{
    if (m_updating)
        return;
    UpdateFromRgb({static_cast<int>(m_fields[kRed]->GetValue()), static_cast<int>(m_fields[kGreen]->GetValue()),
                   static_cast<int>(m_fields[kBlue]->GetValue())},
                  2);
}

void ColorPickerDialog::OnCmykField(wxSpinDoubleEvent&)
{
    if (m_updating)
        return;
    const CmykQuad cmyk{static_cast<int>(m_fields[kCyan]->GetValue()), static_cast<int>(m_fields[kMagenta]->GetValue()),
                        static_cast<int>(m_fields[kYellow]->GetValue()), static_cast<int>(m_fields[kBlack]->GetValue())};
    // Source 3 keeps the typed percentages, which the way through RGB and HSB could change by
    // rounding.
    UpdateFromHsv(RgbToHsv(CmykToRgb(cmyk)), 3);
}

void ColorPickerDialog::OnHueBar(wxCommandEvent& event)
{
    if (m_updating)
        return;
    // Saturation and brightness come from the box, which ShowColour keeps current, so moving the
    // bar changes the hue alone.
    UpdateFromHsv({event.GetInt(), m_satVal->saturation, m_satVal->value}, 0);
}

void ColorPickerDialog::OnSatValBox(wxCommandEvent& event)
{
    if (m_updating)
        return;
    // The box packs both values into one integer, saturation in the second byte and brightness in
    // the lowest: 50 and 75 arrive as 50 * 256 + 75 = 12875.
    const int payload = event.GetInt();
    UpdateFromHsv({m_hueBar->hue, (payload >> 8) & 0xFF, payload & 0xFF}, 0);
}

void ColorPickerDialog::OnRecentColor(wxCommandEvent& event)
{
    if (m_updating)
        return;
    const int index = event.GetId() - kFirstRecentColourId;
    const std::vector<Colour>& recent = RecentColours();
    // The identifier range is fixed while the list may be shorter, so the index is checked against
    // the list as it is now.
    if (index < 0 || static_cast<std::size_t>(index) >= recent.size())
        return;
    const Colour& entry = recent[static_cast<std::size_t>(index)];
    if (!entry.IsOk())
        return;
    UpdateFromHsv(RgbToHsv({entry.Red(), entry.Green(), entry.Blue()}), 0);
}

// `colour` is both the start colour and the result; it is written only when the user confirms, so
// on false the caller still has its old value. The setting decides which dialog appears.
bool ChooseColour(wxWindow* parent, wxColour& colour, const wxString& caption)
{
    const wxString title = caption.empty() ? _("Choose color") : caption;
    if (!parent)
        parent = DialogOwnerWindow();
    if (CurrentSettings().useQuorvelColorPicker) {
        ColorPickerDialog dialog(parent, colour, title);
        CentreDialogOnParentDisplay(&dialog);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        colour = dialog.GetCurrentColour();
        return true;
    }
    wxColourData data;
    data.SetChooseFull(true);
    // An invalid start colour becomes black, the same fallback ColorPickerDialog uses.
    data.SetColour(colour.IsOk() ? colour : *wxBLACK);
    wxColourDialog dialog(parent, &data);
    dialog.SetTitle(title);
    CentreDialogOnParentDisplay(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    colour = dialog.GetColourData().GetColour();
    return true;
}

}  // namespace sw
