/*
 * Keeps one current colour and shows it in a field and hue strip, in HEX, RGB or HSL text fields
 * and in a row of swatches, and sends paints to the host. Typed values, picker moves and the
 * document's selection all change m_state, from which the views are then refilled. m_workingColour
 * and m_workingHue trail behind: they take over the user's settled choices, not a running drag or
 * a followed selection, and they are what the configuration stores. A picker drag is bracketed by
 * a snapshot and a signature of the editing target, so it ends in one paint or a full restore.
 */
#include "editor/panels/ColorsPanel.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "commands/EditorSelection.h"
#include "editor/panels/ColorsValueEditorHost.h"
#include "editor/panels/EyedropperToolBarArt.h"
#include "editor/panels/SidePanelHost.h"
#include "platform/ui/AccessibleWindow.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/InterfacePalette.h"
#include "ui/PanelColours.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// Loading and saving build their keys from this prefix; it ends in a slash so that a key name can
// be appended directly.
const wxString kStateGroup = wxS("Persistent_Options/ColorPanel/V1/");

// The text stored for a mode. Loading recognises only RGB and HSL and otherwise keeps the HEX
// default, so these spellings must match the ones in LoadPersistentState.
const char* ModeKeyText(ColorValueMode mode)
{
    switch (mode) {
    case ColorValueMode::Rgb:
        return "RGB";
    case ColorValueMode::Hsl:
        return "HSL";
    case ColorValueMode::Hex:
        break;
    }
    return "HEX";
}

std::optional<ColorPanelRgb> ParseWx(const wxString& text) { return ParseHexRgb(text.utf8_string()); }

wxString ColourText(const Colour& paint)
{
    const wxColour colour(paint.Red(), paint.Green(), paint.Blue(), paint.Alpha());
    // Marker paints have alpha 0, so the CSS form with alpha keeps them
    // apart from the opaque colour of the same channels.
    return colour.GetAsString(wxC2S_NAME | wxC2S_CSS_SYNTAX);
}

}  // namespace

int RoundPanelNumber(double value) { return static_cast<int>(std::lround(value)); }

wxString FormatPanelHex(const ColorPanelRgb& rgb)
{
    // Seven characters of "#RRGGBB" and the closing zero fill this exactly.
    char text[8];
    FormatHexRgb(rgb, text);
    return wxString::FromAscii(text);
}

// The parts are joined in a fixed order and only ever compared as a whole, by CommitPickerDrag
// against the text BeginPickerDrag stored. Without a host both texts are empty and therefore
// equal, so a drag still commits its colour inside the panel.
std::string BuildEditingTargetSignature(SidePanelHost* host)
{
    if (!host)
        return {};
    qvSvgDocument* document = host->ActiveSvgDocument();
    wxlunasvg::Document* model = document ? document->GetElementModel() : nullptr;
    char head[64];
    std::snprintf(head, sizeof head, "%p/%p/", static_cast<const void*>(document), static_cast<const void*>(model));
    std::string signature = head;
    if (document) {
        signature += document->GetFilePath().utf8_string();
        signature += document->IsModified() ? "/1/" : "/0/";
        // Every edit of the document moves its stamp and every tree it is
        // given moves its generation: the content is named without
        // writing the whole icon out for each drag and sample.
        char stamps[64];
        // Two 64-bit numbers take up to 20 digits each; with two slashes and a pointer of 18
        // characters that makes 60, which fits the buffer with its closing zero.
        std::snprintf(stamps, sizeof stamps, "%" PRIu64 "/%" PRIu64 "/%p", document->GetEditStamp(),
                      document->GetDocumentGeneration(),
                      model ? static_cast<const void*>(model->rootElement()) : nullptr);
        signature += stamps;
    }
    // Serials are listed in selection order, so a selection of the same elements in another order
    // also counts as a moved target.
    signature += "\nselection:";
    for (const wxlunasvg::Element& element : GetSelectedElements())
        if (const wxlunasvg::SVGElement* raw = element.element()) {
            signature += std::to_string(raw->serial());
            signature += ',';
        }
    // The defaults belong to the target too: a new default fill, stroke or stroke width during a
    // drag makes its commit turn into a cancel.
    signature += "\ndefaults:";
    const swstyles::DrawingOptions& defaults = swstyles::CurrentDrawingOptions();
    signature += ColourText(defaults.fillColour).utf8_string();
    signature += '/';
    signature += ColourText(defaults.strokeColour).utf8_string();
    signature += '/';
    char number[32];
    std::snprintf(number, sizeof number, "%g", defaults.strokeWidth);
    signature += number;
    return signature;
}

// The saved state is read before the controls exist, so that the first UpdateValueFields can fill
// them from it. That call makes the RGB and HSL pages only when the saved mode needs them.
ColorsPanel::ColorsPanel(wxWindow* parent, SidePanelHost* host)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              wxASCII_STR("panel")),
      m_host(host)
{
    SetBackgroundColour(ThemePanelBackgroundColour());
    LoadPersistentState();
    m_workingColour = m_state.current;
    m_workingHue = m_state.hue;
    BuildUI();
    UpdateValueFields();
    RefreshPickersAndSwatch();
}

// The rest of the class works through the raw m_host; m_ownedHost only holds the reference. The
// parameter keeps the host alive while the delegated constructor runs.
ColorsPanel::ColorsPanel(wxWindow* parent, std::shared_ptr<SidePanelHost> host) : ColorsPanel(parent, host.get())
{
    m_ownedHost = std::move(host);
}

// The pickers are child windows and outlive this body, while their callbacks capture this panel,
// so running drags are abandoned first. An unfinished drag is then rolled back before saving, as
// saving also writes the mode and the recent colours from m_state.
ColorsPanel::~ColorsPanel()
{
    for (PickerControl* picker : {m_field, m_hueStrip})
        if (picker)
            picker->AbandonDrag();
    if (m_dragSnapshot) {
        m_state = *m_dragSnapshot;
        m_dragSnapshot.reset();
    }
    SavePersistentState();
}

// Takes the field's own small minimum out of the sizer's total and puts 96 scaled pixels in its
// place. This adds up because the hue strip beside it has the same minimum height as the field, so
// the picker row counts that height once.
int ColorsPanel::UsableHeight() const
{
    constexpr int kUsableFieldHeight = 96;
    // From the sizer's minimum, not the best size: the pickers' best size is
    // whatever size they have now.
    return GetSizer()->GetMinSize().y - m_field->GetMinSize().y + ScaleForDpi(kUsableFieldHeight);
}

// Makes a colour current without losing the hue when the colour has none. Going from blue at hue
// 240 to #808080 leaves the hue at 240, so the strip's marker stays put and a later move in the
// field brings blue back.
void ColorsPanel::AdoptColour(const ColorPanelRgb& colour)
{
    m_state.current = colour;
    const ColorPanelHsv hsv = RgbToHsv(colour);
    if (hsv.saturation > 0 && hsv.value > 0)
        m_state.hue = hsv.hue;
}

// The hue comes from m_state and not from the conversion, since 8-bit channels cannot carry the
// hue of a grey or black.
ColorPanelHsv ColorsPanel::ShownHsv() const
{
    ColorPanelHsv hsv = RgbToHsv(m_state.current);
    hsv.hue = m_state.hue;
    return hsv;
}

wxWindow* ColorsPanel::AddChannelPage(const wxString& text, const wxString (&names)[3],
                                      std::vector<wxTextCtrl*>& editors, int height)
{
    auto* page = new wxPanel(m_valueBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                             wxASCII_STR("panel"));
    page->SetBackgroundColour(ThemePanelBackgroundColour());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            row->AddSpacer(ScaleForDpi(4));
        auto* host = new ColorsValueEditorHost(page);
        wxTextCtrl* editor = host->Editor();
        editor->SetName(names[i]);
        swplatform::SetAccessibleName(*editor, names[i].utf8_string());
        // Three characters are enough for the largest entries, 255 and 360.
        editor->SetMaxLength(3);
        // A minimum width of 0 with equal proportions lets the three fields share the row evenly,
        // however narrow it gets.
        host->SetMinSize(wxSize(0, height));
        host->SetMaxSize(wxSize(-1, height));
        row->Add(host, 1, wxEXPAND);
        editors.push_back(editor);
    }
    page->SetSizer(row);
    page->SetMinSize(wxSize(-1, height));
    page->SetMaxSize(wxSize(-1, height));
    m_valueBook->AddPage(page, text, false);
    return page;
}

void ColorsPanel::BuildUI()
{
    const int gap4 = ScaleForDpi(4);
    const int gap5 = ScaleForDpi(5);
    const int gap6 = ScaleForDpi(6);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    // Both pickers share these callbacks, so a drag in either one uses the same snapshot and
    // commit path; only the change callback differs.
    auto getHsv = [this] { return ShownHsv(); };
    auto onApply = [this](ColorPanelApplyChannel channel) { CommitPickerDrag(channel); };
    auto onBegin = [this] { BeginPickerDrag(); };
    auto onCancel = [this] { CancelPickerDrag(); };
    m_field = new PickerControl(
        this, PickerControl::Kind::ColorField, getHsv,
        [this](double saturation, double value) { OnFieldChange(saturation, value); }, onApply, onBegin, onCancel);
    m_hueStrip = new PickerControl(
        this, PickerControl::Kind::HueSpectrum, getHsv, [this](double hue, double) { OnHueChange(hue); }, onApply,
        onBegin, onCancel);
    m_field->SetMinSize(wxSize(ScaleForDpi(24), ScaleForDpi(4)));
    m_hueStrip->SetMinSize(wxSize(ScaleForDpi(18), ScaleForDpi(4)));
    m_hueStrip->SetMaxSize(wxSize(ScaleForDpi(18), -1));
    auto* pickerRow = new wxBoxSizer(wxHORIZONTAL);
    pickerRow->Add(m_field, 1, wxEXPAND);
    pickerRow->AddSpacer(gap5);
    pickerRow->Add(m_hueStrip, 0, wxEXPAND);
    // The picker row is the only one with a proportion, so it takes all the spare height; the
    // small minimum sizes let it shrink again.
    sizer->Add(pickerRow, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap5);
    sizer->AddSpacer(gap6);

    // The value row: mode choice and the book of HEX, RGB and HSL fields.
    const wxString modes[3] = {_("HEX"), _("RGB"), _("HSL")};
    m_modeChoice = new qvThemedChoice(this, wxDefaultSize, 3, modes);
    ApplyThemedComboItemHeight(m_modeChoice);
    int widest = 0;
    {
        wxClientDC dc(m_modeChoice);
        dc.SetFont(m_modeChoice->GetFont());
        for (const wxString& mode : modes)
            widest = std::max(widest, dc.GetTextExtent(mode).x);
    }
    // GTK's drop-down button is wider than a scroll bar: never narrower than
    // the choice needs to show its items whole.
    const wxSize best = m_modeChoice->GetBestSize();
    // The metric is -1 where the platform does not know it, which is why 12 is the floor. With a
    // widest text of 30 that gives 30 + 12 + 6 = 48, used only if the best width is smaller.
    const int choiceWidth =
        std::max(best.x, widest + std::max(12, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this)) + 6);
    const wxSize choiceSize(choiceWidth, best.y);
    m_modeChoice->SetMinSize(choiceSize);
    m_modeChoice->SetMaxSize(choiceSize);
    m_modeChoice->SetName(_("Color value mode"));
    m_modeChoice->SetToolTip(_("Choose HEX, RGB, or HSL value entry"));

    int fieldHeight = 0;
    {
        // A throwaway text control gives the native height of a field; the book and all its pages
        // are then fixed to it, so switching modes does not move the rows.
        auto* probe = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, wxASCII_STR("text"));
        fieldHeight = probe->GetBestSize().y;
        probe->Destroy();
    }
    m_valueBook = new wxSimplebook(this, wxID_ANY);
    m_valueBook->SetBackgroundColour(ThemePanelBackgroundColour());
    m_valueBook->SetMinSize(wxSize(-1, fieldHeight));
    m_valueBook->SetMaxSize(wxSize(-1, fieldHeight));
    auto* hexPage = new wxPanel(m_valueBook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxBORDER_NONE, wxASCII_STR("panel"));
    hexPage->SetBackgroundColour(ThemePanelBackgroundColour());
    auto* hexHost = new ColorsValueEditorHost(hexPage);
    m_hexEditor = hexHost->Editor();
    m_hexEditor->SetName(_("HEX color value"));
    swplatform::SetAccessibleName(*m_hexEditor, _("HEX color value").utf8_string());
    m_hexEditor->SetMaxLength(9);
    auto* hexRow = new wxBoxSizer(wxHORIZONTAL);
    hexRow->Add(hexHost, 1, wxEXPAND);
    hexPage->SetSizer(hexRow);
    hexPage->SetMinSize(wxSize(-1, fieldHeight));
    hexPage->SetMaxSize(wxSize(-1, fieldHeight));
    m_valueBook->AddPage(hexPage, _("HEX"), true);
    // The RGB and HSL pages come when they are first shown: each field is a
    // native text entry, which takes about a millisecond to make.
    m_fieldHeight = fieldHeight;

    auto* valueRow = new wxBoxSizer(wxHORIZONTAL);
    valueRow->Add(m_modeChoice, 0, wxALIGN_CENTER_VERTICAL);
    valueRow->AddSpacer(gap4);
    valueRow->Add(m_valueBook, 1, wxALIGN_CENTER_VERTICAL);
    valueRow->AddSpacer(gap4);
    // Has to run before the next line, because m_eyedropperBar is null until the bar is made.
    BuildEyedropperBar();
    valueRow->Add(m_eyedropperBar, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(valueRow, 0, wxEXPAND | wxLEFT | wxRIGHT, gap5);
    sizer->AddSpacer(gap6);

    // Recent and target rows, their labels the same width so they line up.
    auto* recentLabel = new wxStaticText(this, wxID_ANY, _("Recent:"), wxDefaultPosition, wxDefaultSize, 0,
                                         wxASCII_STR("staticText"));
    auto* selectLabel = new wxStaticText(this, wxID_ANY, _("Select:"), wxDefaultPosition, wxDefaultSize, 0,
                                         wxASCII_STR("staticText"));
    for (wxStaticText* label : {recentLabel, selectLabel})
        label->SetForegroundColour(ThemeTextColour());
    const int labelWidth = std::max(GetTextExtent(recentLabel->GetLabel()).x, GetTextExtent(selectLabel->GetLabel()).x);
    recentLabel->SetMinSize(wxSize(labelWidth, -1));
    selectLabel->SetMinSize(wxSize(labelWidth, -1));

    m_recent = new RecentControl(this, this);
    m_recent->SetMinSize(wxSize(-1, ScaleForDpi(17)));
    m_recent->SetMaxSize(wxSize(-1, ScaleForDpi(17)));
    auto* recentRow = new wxBoxSizer(wxHORIZONTAL);
    recentRow->Add(recentLabel, 0, wxALIGN_CENTER_VERTICAL);
    recentRow->AddSpacer(gap4);
    recentRow->Add(m_recent, 1, wxEXPAND);
    sizer->Add(recentRow, 0, wxEXPAND | wxLEFT | wxRIGHT, gap5);
    sizer->AddSpacer(gap6);

    auto* targetRow = new wxBoxSizer(wxHORIZONTAL);
    targetRow->Add(selectLabel, 0, wxALIGN_CENTER_VERTICAL);
    targetRow->AddSpacer(gap4);
    const wxSize swatch(ScaleForDpi(24), ScaleForDpi(24));
    // The loop number is both the swatch's Kind and its index in m_targets, so Target(kind) and
    // the refresh of m_targets[0] depend on this order. Only kind 0, the current colour,
    // stretches; the others stay square.
    for (int kind = 0; kind < 5; ++kind) {
        auto* target = new PaintTargetControl(this, this, static_cast<PaintTargetControl::Kind>(kind));
        target->SetMinSize(swatch);
        if (kind == 0) {
            targetRow->Add(target, 1, wxEXPAND);
        } else {
            target->SetMaxSize(swatch);
            targetRow->AddSpacer(gap4);
            targetRow->Add(target, 0);
        }
        m_targets.push_back(target);
    }
    sizer->Add(targetRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap5);
    SetSizer(sizer);

    // Wiring.
    m_modeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int selection = m_modeChoice->GetSelection();
        // Index 1 is RGB and 2 is HSL; everything else, including no selection, falls back to HEX.
        m_state.mode = selection == 1 ? ColorValueMode::Rgb
                                      : (selection == 2 ? ColorValueMode::Hsl : ColorValueMode::Hex);
        UpdateModeControls();
        UpdateValueFields();
        SavePersistentState();
    });
    Bind(wxEVT_CHAR_HOOK, &ColorsPanel::OnCharHook, this);
    m_hexEditor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CommitHexValue(); });
    m_hexEditor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // Leaving an untouched field commits nothing. If edited text cannot be parsed, the field
        // goes back to the current colour, whereas Enter leaves the bad text standing in its
        // invalid look.
        if (m_hexEditor->IsModified() && !CommitHexValue())
            UpdateValueFields();
        event.Skip();
    });
}

// The filled m_rgbEditors marks the pages as made, so repeated calls are cheap and add no second
// set.
void ColorsPanel::EnsureChannelPages()
{
    if (!m_rgbEditors.empty() || !m_valueBook)
        return;
    const wxString rgbNames[3] = {_("Red 0 to 255"), _("Green 0 to 255"), _("Blue 0 to 255")};
    const wxString hslNames[3] = {_("Hue 0 to 359"), _("Saturation 0 to 100"), _("Lightness 0 to 100")};
    // RGB must be added before HSL: with HEX as page 0 the page numbers then equal the
    // ColorValueMode values, which UpdateModeControls uses as page indexes.
    AddChannelPage(_("RGB"), rgbNames, m_rgbEditors, m_fieldHeight);
    AddChannelPage(_("HSL"), hslNames, m_hslEditors, m_fieldHeight);
    for (bool hsl : {false, true})
        for (wxTextCtrl* editor : hsl ? m_hslEditors : m_rgbEditors) {
            // Each field commits its whole group, as one channel alone does not make a colour.
            editor->Bind(wxEVT_TEXT_ENTER, [this, hsl](wxCommandEvent&) { CommitChannelValues(hsl); });
            editor->Bind(wxEVT_KILL_FOCUS, [this, hsl, editor](wxFocusEvent& event) {
                if (editor->IsModified() && !CommitChannelValues(hsl))
                    UpdateValueFields();
                event.Skip();
            });
        }
    // Within UpdateValueFields the caller fills them next.
    if (!m_updatingFields)
        UpdateValueFields();
}

namespace {

void SetValueEditorsValid(const std::vector<wxTextCtrl*>& editors, bool valid)
{
    const wxColour background = ValueEditorBackgroundColour(valid);
    for (wxTextCtrl* editor : editors) {
        // The host's frame shows its background around the text, so both
        // take the look.
        wxWindow* host = editor->GetParent();
        host->SetBackgroundColour(background);
        host->Refresh();
        editor->SetBackgroundColour(background);
        editor->SetForegroundColour(ThemeTextColour());
        editor->Refresh();
    }
}

}  // namespace

// Rewrites the value fields from m_state and clears their invalid look, so unfinished typing is
// lost. The flag stops re-entry through EnsureChannelPages and makes the commit methods return at
// once while fields are being filled.
void ColorsPanel::UpdateValueFields()
{
    if (m_updatingFields)
        return;
    m_updatingFields = true;
    if (m_state.mode != ColorValueMode::Hex)
        EnsureChannelPages();
    const ColorPanelRgb& c = m_state.current;
    m_hexEditor->ChangeValue(FormatPanelHex(c));
    const int channels[3] = {c.red, c.green, c.blue};
    // Before the RGB and HSL pages are made only the HEX field has a value.
    const int channelFields = m_rgbEditors.empty() ? 0 : 3;
    for (int i = 0; i < channelFields; ++i)
        m_rgbEditors[static_cast<std::size_t>(i)]->ChangeValue(wxString::Format("%d", channels[i]));
    // Lightness and saturation as the HSL model reads them.
    const double high = std::max({c.red, c.green, c.blue}) / 255.0;
    const double low = std::min({c.red, c.green, c.blue}) / 255.0;
    const double lightness = (high + low) / 2;
    const double delta = high - low;
    // For #336699 high is 0.6 and low 0.2, so lightness is 0.4, delta 0.4 and saturation 0.4 / (1
    // - 0.2) = 0.5, shown as 50 and 40. The divisor is zero only for black and white, where delta
    // is zero too and the division is skipped.
    const double saturation = delta <= 0 ? 0.0 : delta / (1 - std::fabs(2 * lightness - 1));
    // The remainder keeps the hue within 0 to 359: 359.6 rounds to 360 and is shown as 0.
    const int hslValues[3] = {RoundPanelNumber(m_state.hue) % 360,
                              std::clamp(RoundPanelNumber(saturation * 100), 0, 100),
                              std::clamp(RoundPanelNumber(lightness * 100), 0, 100)};
    for (int i = 0; i < channelFields; ++i)
        m_hslEditors[static_cast<std::size_t>(i)]->ChangeValue(wxString::Format("%d", hslValues[i]));
    // The focus handlers commit modified fields only. A refilled field must count as unmodified,
    // or tabbing through would commit the rounded HSL numbers and could shift the colour.
    for (wxTextCtrl* editor : {m_hexEditor})
        editor->DiscardEdits();
    for (auto* list : {&m_rgbEditors, &m_hslEditors})
        for (wxTextCtrl* editor : *list)
            editor->DiscardEdits();
    SetValueEditorsValid({m_hexEditor}, true);
    SetValueEditorsValid(m_rgbEditors, true);
    SetValueEditorsValid(m_hslEditors, true);
    UpdateModeControls();
    m_updatingFields = false;
}

// Brings the choice and the book in line with m_state.mode. EnsureChannelPages may call
// UpdateValueFields, which calls this again; that ends there because the pages exist by then.
// ChangeSelection switches the page without sending page events.
void ColorsPanel::UpdateModeControls()
{
    int page = static_cast<int>(m_state.mode);
    if (page < 0 || page > 2)
        page = 0;
    if (m_modeChoice->GetSelection() != page)
        m_modeChoice->SetSelection(page);
    if (page != 0)
        EnsureChannelPages();
    if (m_valueBook->GetSelection() != page)
        m_valueBook->ChangeSelection(static_cast<std::size_t>(page));
}

void ColorsPanel::RefreshPickersAndSwatch()
{
    for (PickerControl* picker : {m_field, m_hueStrip}) {
        picker->UpdateAccessibleLabel();
        picker->Refresh();
    }
    m_targets[0]->UpdateTexts();
    m_targets[0]->Refresh();
}

void ColorsPanel::RefreshColorViews()
{
    UpdateValueFields();
    RefreshPickersAndSwatch();
    m_recent->Refresh();
}

// Typing only changes the panel's colour; no paint is sent to the host. On text that does not
// parse, the colour stays, the field takes its invalid look and the result is false, so that the
// caller can decide whether to restore it.
bool ColorsPanel::CommitHexValue()
{
    if (m_updatingFields)
        return true;
    const std::optional<ColorPanelRgb> colour = ParseWx(m_hexEditor->GetValue());
    SetValueEditorsValid({m_hexEditor}, colour.has_value());
    if (!colour)
        return false;
    AdoptColour(*colour);
    m_workingColour = m_state.current;
    m_workingHue = m_state.hue;
    UpdateValueFields();
    RefreshPickersAndSwatch();
    SavePersistentState();
    return true;
}

bool ColorsPanel::CommitChannelValues(bool hsl)
{
    if (m_updatingFields)
        return true;
    const std::vector<wxTextCtrl*>& editors = hsl ? m_hslEditors : m_rgbEditors;
    std::array<unsigned long, 3> values{};
    bool ok = true;
    for (std::size_t i = 0; i < 3; ++i) {
        long value = 0;
        const wxString text = editors[i]->GetValue();
        // Negative entries fail as the huge unsigned numbers they become.
        if (!text.ToLong(&value, 10))
            ok = false;
        values[i] = static_cast<unsigned long>(value);
    }
    // The limits are inclusive, so a hue of 360 is accepted and turned into 0 below, although the
    // field itself shows at most 359.
    const unsigned long limits[3] = {hsl ? 360ul : 255ul, hsl ? 100ul : 255ul, hsl ? 100ul : 255ul};
    for (std::size_t i = 0; i < 3 && ok; ++i)
        if (values[i] > limits[i])
            ok = false;
    SetValueEditorsValid(editors, ok);
    if (!ok)
        return false;
    // The typed hue is stored directly, since AdoptColour would drop it for a grey. Entering 200,
    // 50, 100 gives white: the fields are then refilled as 200, 0, 100, with the hue kept for the
    // next change.
    if (hsl) {
        const double hue = values[0] == 360 ? 0.0 : static_cast<double>(values[0]);
        m_state.hue = NormalizeHue(hue);
        m_state.current = HslToRgb(m_state.hue, values[1] / 100.0, values[2] / 100.0);
    } else {
        AdoptColour(ColorPanelRgb{static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                                  static_cast<std::uint8_t>(values[2])});
    }
    m_workingColour = m_state.current;
    m_workingHue = m_state.hue;
    UpdateValueFields();
    RefreshPickersAndSwatch();
    SavePersistentState();
    return true;
}

void ColorsPanel::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_TAB || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    const wxWindow* focused = FindFocus();
    for (const std::vector<wxTextCtrl*>* group : {&m_rgbEditors, &m_hslEditors}) {
        const auto found = std::find(group->begin(), group->end(), focused);
        if (found == group->end())
            continue;
        // From the middle field Tab goes to index 2 and Shift+Tab to 0. From the first field
        // Shift+Tab gives -1, which leaves the loop and passes the key on, so focus can leave the
        // group in the usual way.
        const int target = static_cast<int>(found - group->begin()) + (event.ShiftDown() ? -1 : 1);
        if (target >= 0 && target < 3) {
            (*group)[static_cast<std::size_t>(target)]->SetFocus();
            return;
        }
        break;
    }
    event.Skip();
}

void ColorsPanel::LoadPersistentState()
{
    // False means that no configuration is created on demand; without one the panel simply runs on
    // its defaults.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    wxString text;
    if (config->Read(kStateGroup + wxS("WorkingColor"), &text))
        if (const std::optional<ColorPanelRgb> colour = ParseWx(text))
            AdoptColour(*colour);
    double hue = 0;
    // Read after the colour, because AdoptColour sets a hue of its own. A stored #808080 with a
    // last hue of 210 thus comes back with 210; a value that is not finite or lies outside 0 to
    // below 360 is ignored.
    if (config->Read(kStateGroup + wxS("LastHue"), &hue) && std::isfinite(hue) && hue >= 0 && hue < 360)
        m_state.hue = NormalizeHue(hue);
    if (config->Read(kStateGroup + wxS("Mode"), &text)) {
        if (text == wxS("RGB"))
            m_state.mode = ColorValueMode::Rgb;
        else if (text == wxS("HSL"))
            m_state.mode = ColorValueMode::Hsl;
    }
    long count = config->ReadLong(kStateGroup + wxS("RecentCount"), 0);
    // The stored count is not relied on: it is limited to 0 to 24, and missing, unreadable or
    // repeated entries are skipped without leaving a gap.
    count = std::clamp(count, 0L, static_cast<long>(kMaxRecentColours));
    for (long n = 1; n <= count && m_state.recent.size() < kMaxRecentColours; ++n) {
        if (!config->Read(kStateGroup + wxString::Format("Recent/%ld", n), &text))
            continue;
        const std::optional<ColorPanelRgb> colour = ParseWx(text);
        if (colour && std::find(m_state.recent.begin(), m_state.recent.end(), *colour) == m_state.recent.end())
            m_state.recent.push_back(*colour);
    }
}

// Writes the working colour and not m_state.current, so a colour merely followed from the
// selection is not remembered. Entries left from a longer list stay in the configuration, but
// RecentCount keeps loading from reaching them.
void ColorsPanel::SavePersistentState() const
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    config->Write(kStateGroup + wxS("WorkingColor"), FormatPanelHex(m_workingColour));
    config->Write(kStateGroup + wxS("LastHue"), m_workingHue);
    config->Write(kStateGroup + wxS("Mode"), wxString::FromAscii(ModeKeyText(m_state.mode)));
    config->Write(kStateGroup + wxS("RecentCount"), static_cast<long>(m_state.recent.size()));
    for (std::size_t i = 0; i < m_state.recent.size(); ++i)
        config->Write(kStateGroup + wxString::Format("Recent/%zu", i + 1), FormatPanelHex(m_state.recent[i]));
}

// --- following the selection and applying ---------------------------------

void ColorsPanel::SynchronizeSelectionColor(const wxlunasvg::Document* document,
                                            const std::vector<wxlunasvg::Element>& selection)
{
    // Nothing is recorded here, so the first call after the drag or pick still compares the
    // selection with the old key.
    if (m_eyedropperRunning || m_dragSnapshot)
        return;
    SelectionColourSummary summary =
        SummarizeSelectionColour(document, selection, ReadPresentationProperty, ParsePanelColour);
    // An unchanged summary leaves the panel alone; otherwise each repeated call would overwrite a
    // colour the user has since chosen in the panel.
    if (m_selectionKey && *m_selectionKey == summary)
        return;
    // Stored even when it holds no single colour: the panel keeps its colour then, and returning
    // to the earlier selection counts as a change again.
    m_selectionKey = std::move(summary);
    if (!m_selectionKey->colour)
        return;
    // An equal colour is not adopted again, as that would replace the exact hue with one worked
    // out from the 8-bit channels.
    if (!(*m_selectionKey->colour == m_state.current))
        AdoptColour(*m_selectionKey->colour);
    UpdateValueFields();
    RefreshPickersAndSwatch();
    ++m_syncRepaints;
}

bool ColorsPanel::SendPaint(int target, const wxColour& colour)
{
    return m_host && m_host->ApplyPaintColour(target, colour);
}

// Paints with the given colour but does not make it the current one. The recent list changes only
// if the host accepted the paint.
void ColorsPanel::ApplyColor(const ColorPanelRgb& colour, ColorPanelApplyChannel channel)
{
    if (!m_host)
        return;
    m_workingColour = m_state.current;
    m_workingHue = m_state.hue;
    if (!SendPaint(channel == ColorPanelApplyChannel::Stroke ? 1 : 0,
                   wxColour(colour.red, colour.green, colour.blue, 255)))
        return;
    auto& recent = m_state.recent;
    // Removing the colour before inserting it in front keeps the list free of repeats: applying C
    // to A, B, C gives C, A, B. Beyond 24 the oldest falls off.
    recent.erase(std::remove(recent.begin(), recent.end(), colour), recent.end());
    recent.insert(recent.begin(), colour);
    if (recent.size() > kMaxRecentColours)
        recent.resize(kMaxRecentColours);
    RefreshColorViews();
    SavePersistentState();
}

// Leaves the current colour and the recent list as they are, since a keyword's marker paint is not
// a colour to pick again.
void ColorsPanel::ApplySpecialPaint(const wxColour& colour, ColorPanelApplyChannel channel)
{
    SendPaint(channel == ColorPanelApplyChannel::Stroke ? 1 : 0, colour);
    SavePersistentState();
}

void ColorsPanel::BeginPickerDrag()
{
    m_dragSnapshot = m_state;
    m_dragSignature = BuildEditingTargetSignature(m_host);
}

// Uses the held hue, so dragging through the grey edge of the field and back returns to the same
// hue.
void ColorsPanel::OnFieldChange(double saturation, double value)
{
    m_state.hue = NormalizeHue(m_state.hue);
    m_state.current = HsvToRgb(m_state.hue, saturation, value);
    AfterPickerChange();
}

// Saturation and brightness come from the current colour. On a grey the colour therefore stays the
// same and only the held hue moves, ready for the next change in the field.
void ColorsPanel::OnHueChange(double hue)
{
    const ColorPanelHsv hsv = RgbToHsv(m_state.current);
    m_state.hue = NormalizeHue(hue);
    m_state.current = HsvToRgb(m_state.hue, hsv.saturation, hsv.value);
    AfterPickerChange();
}

void ColorsPanel::AfterPickerChange()
{
    // During a drag the working colour waits for the commit, so a cancel has nothing to undo
    // there; a change outside a drag counts as settled at once.
    if (!m_dragSnapshot) {
        m_workingColour = m_state.current;
        m_workingHue = m_state.hue;
    }
    UpdateValueFields();
    RefreshPickersAndSwatch();
}

void ColorsPanel::CommitPickerDrag(ColorPanelApplyChannel channel)
{
    if (!m_dragSnapshot)
        return;
    // If the document, selection or defaults changed since the drag began, the colour would land
    // on something the user did not aim at, so the drag is undone instead.
    if (BuildEditingTargetSignature(m_host) != m_dragSignature) {
        CancelPickerDrag();
        return;
    }
    // Cleared before the paint is sent, because a selection sync is ignored for as long as the
    // snapshot exists.
    m_dragSnapshot.reset();
    m_dragSignature.clear();
    m_workingColour = m_state.current;
    m_workingHue = m_state.hue;
    const ColorPanelRgb& c = m_state.current;
    SendPaint(channel == ColorPanelApplyChannel::Stroke ? 1 : 0, wxColour(c.red, c.green, c.blue, 255));
    SavePersistentState();
}

void ColorsPanel::CancelPickerDrag()
{
    if (!m_dragSnapshot)
        return;
    // The snapshot holds the whole state, so the mode and recent colours return with the colour
    // and hue; refilling the fields then also resets the mode choice.
    m_state = *m_dragSnapshot;
    m_dragSnapshot.reset();
    m_dragSignature.clear();
    UpdateValueFields();
    RefreshPickersAndSwatch();
}

}  // namespace sw
