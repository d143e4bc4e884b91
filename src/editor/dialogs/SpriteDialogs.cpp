/*
 * Gathers and checks the values for a new sprite, a sprite's properties or a new icon in one
 * dialog, and confirms a file name beside a list of icons in a second one. In the first, ModeOf
 * picks the texts, the constructor builds the fields, and edits of either side pass through
 * SyncAspectRatio, which computes the other side from a stored reference size. OnOk is the only
 * way to accept: it checks the fields in turn and stores the numbers only when they all pass. The
 * second dialog has no checks and relies on the standard button handling.
 */
#include "editor/dialogs/SpriteDialogs.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/dialogs/DialogChecks.h"
#include "editor/dialogs/DialogHeader.h"
#include "editor/dialogs/DialogRows.h"
#include "ui/DialogFrame.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceFonts.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// The refusal messages in ModeOf and OnOk spell these limits out in words, so changing a number
// here means changing its message too.
constexpr int kMinimumSide = 8;
constexpr int kMaximumSide = 1024;
constexpr int kMaximumCount = 1000;
constexpr std::size_t kMaximumSpriteName = 128;
constexpr std::size_t kMaximumSpriteDescription = 2048;

// The texts that differ between the three modes. The prefix is put before each field's window
// name, so the same field has a different name in each mode.
struct SpriteDialogMode {
    wxString title;
    wxString prefix;
    // Points at a shared illustration string instead of copying it; the constructor dereferences
    // it without a null test, so each mode must set it.
    const wxString* illustration;
    wxString introduction;
    wxString widthLabel;
    wxString heightLabel;
    wxString spinTip;
    wxString closingNote;
    wxString okLabel;
    wxString nameRefusal;
};

// Called by the constructor for the layout and again by OnOk for the refusal text, so both must
// pass the same two flags.
SpriteDialogMode ModeOf(bool properties, bool newIcon)
{
    if (newIcon)
        return {_("New Icon"),
                wxS("sprite.newIcon."),
                &SvgIllustrationNewIcon,
                _("Add one icon to the current sprite. The initial size comes from the sprite's default icon "
                  "dimensions."),
                _("Icon width:"),
                _("Icon height:"),
                _("Set the canvas dimensions for this new icon. The sprite's default dimensions are unchanged."),
                _("Only this new icon uses these dimensions. Other icons and the sprite defaults are unchanged."),
                _("Create"),
                _("Enter an icon name containing 1 to 128 characters.")};
    const wxString spinTip = _("These dimensions are stored with the sprite and used for icons added later.");
    if (properties)
        return {_("Sprite Properties"),
                wxS("sprite.properties."),
                &SvgIllustrationOptions,
                _("Edit the sprite's name and description. Default dimensions apply only to icons added later; "
                  "existing icons are unchanged."),
                _("Default icon width:"),
                _("Default icon height:"),
                spinTip,
                _("The name is SVG metadata. Changing it does not rename the sprite file."),
                _("OK"),
                _("Keep a changed sprite name within 128 characters. Leave it empty to remove the title.")};
    return {_("New Sprite"),
            wxS("new.sprite."),
            &SvgIllustrationNewSprite,
            _("Create one SVG file containing several icons. Each icon starts with the dimensions below."),
            _("Icon width:"),
            _("Icon height:"),
            spinTip,
            _("Icons are named icon-1, icon-2, and so on. The first icon opens in the editor; save updates the "
              "entire sprite."),
            _("Create"),
            _("Enter a sprite name containing 1 to 128 characters.")};
}

// Half away from zero, as the proportion's other side is rounded.
int RoundHalfAway(double value)
{
    // For example 66.67 becomes floor(67.17) = 67 and 2.5 becomes 3. Negative input is mirrored,
    // so -2.5 becomes -3.
    return static_cast<int>(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

}  // namespace

// The numbers are clamped before any field sees them: a width of 4 starts as 8 and 2000 as 1024.
// That also keeps both reference sides above zero for the divisions in SyncAspectRatio. The name
// and description are kept as given, so that OnOk can tell an untouched text from an edited one.
NewSpriteDialog::NewSpriteDialog(wxWindow* parent, const wxString& name, const wxString& description, int width,
                                 int height, int count, bool properties, bool newIcon)
    : m_widthValue(std::clamp(width, kMinimumSide, kMaximumSide)),
      m_heightValue(std::clamp(height, kMinimumSide, kMaximumSide)),
      m_countValue(newIcon ? 1 : std::clamp(count, 1, kMaximumCount)), m_properties(properties && !newIcon),
      m_newIcon(newIcon), m_initialName(name), m_initialDescription(description)
{
    const SpriteDialogMode mode = ModeOf(m_properties, m_newIcon);
    // The window is created here and not in the initialiser list because its title depends on the
    // mode.
    Create(parent, wxID_ANY, mode.title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    const int margin = ScaleForDpi(18);
    const int gap = ScaleForDpi(12);
    const bool dark = EffectiveAppearance() == kAppearanceDark;

    wxBoxSizer* row = nullptr;
    wxBoxSizer* column = AddDialogHeader(this, *mode.illustration, mode.prefix, row);
    wxStaticText* introduction = MakeThemeLabel(this, mode.introduction);
    sw::WrapLabel(*introduction, ScaleForDpi(420));
    column->Add(introduction, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, margin);

    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    grid->Add(MakeThemeLabel(this, _("Name:")), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxQvTextCtrl(this, wxID_ANY, name, wxDefaultPosition, ScaledDialogSize(280, 22), 0, wxDefaultValidator,
                              mode.prefix + wxS("name"));
    grid->Add(m_name, 1, wxEXPAND);

    m_description = new wxTextCtrl(this, wxID_ANY, description, wxDefaultPosition, ScaledDialogSize(280, 70),
                                   wxTE_MULTILINE, wxDefaultValidator, mode.prefix + wxS("description"));
    // New Icon still creates the description field but hides it and leaves it out of the grid.
    // OnOk, OnKeyDown and GetDescription can then use the pointer in every mode without a null
    // test.
    if (m_newIcon) {
        m_description->Hide();
    } else {
        m_description->SetForegroundColour(ThemeTextColour());
        m_description->SetBackgroundColour(dark ? wxColour(30, 30, 30) : wxColour(250, 250, 250));
        grid->Add(MakeThemeLabel(this, _("Description (optional):")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_description, 1, wxEXPAND);
    }

    // The maximum also selects the minimum: kMaximumCount gives 1, anything else gives 8. This
    // works only while the count and side limits differ; if both were 1000, the pixel fields would
    // start at 1.
    auto sizeRow = [&](const wxString& label, int value, const wxString& fieldName, const wxString& unit, int maximum) {
        grid->Add(MakeThemeLabel(this, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* sizes = new wxBoxSizer(wxHORIZONTAL);
        auto* field = new wxQvSpinCtrlDouble(
            this, wxID_ANY, wxString::Format("%d", value), wxDefaultPosition, ScaledDialogSize(80, 22), wxSP_ARROW_KEYS,
            maximum == kMaximumCount ? 1 : 8, maximum, value, 1, mode.prefix + fieldName);
        field->SetDigits(0);
        sizes->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        sizes->Add(MakeThemeLabel(this, unit), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        grid->Add(sizes, 1, wxEXPAND);
        return field;
    };
    m_width = sizeRow(mode.widthLabel, m_widthValue, wxS("width"), _("px"), kMaximumSide);
    m_height = sizeRow(mode.heightLabel, m_heightValue, wxS("height"), _("px"), kMaximumSide);
    m_width->SetToolTip(mode.spinTip);
    m_height->SetToolTip(mode.spinTip);

    // Fills the label cell, so that the checkbox lands in the second column under the fields.
    grid->AddSpacer(1);
    m_keepAspectRatio = new wxCheckBox(this, wxID_ANY, _("&Keep Aspect Ratio"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, mode.prefix + wxS("keepAspectRatio"));
    m_keepAspectRatio->SetValue(true);
    m_keepAspectRatio->SetForegroundColour(ThemeTextColour());
    grid->Add(m_keepAspectRatio, 0, wxALIGN_CENTER_VERTICAL);

    // Only New Sprite has this field. In the other modes m_count stays null, and OnOk takes that
    // as the sign to keep m_countValue.
    if (!m_properties && !m_newIcon)
        m_count = sizeRow(_("Initial icon count:"), m_countValue, wxS("count"), _("icons"), kMaximumCount);

    column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);
    wxStaticText* note = MakeThemeLabel(this, mode.closingNote);
    sw::WrapLabel(*note, ScaleForDpi(420));
    column->Add(note, 0, wxEXPAND | wxALL, margin);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, mode.okLabel);
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->Add(ok, 0, wxRIGHT, gap);
    buttons->Add(cancel, 0);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, margin);
    PadDialogButtonLabels(this);
    ok->SetDefault();

    // The spin event counts as a finished value, so one out of reach is corrected at once. The
    // text event below passes typing as true and leaves such a value alone. The handlers are bound
    // after the fields are built, so filling in the starting numbers does not run them.
    m_width->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent& event) {
        event.Skip();
        SyncAspectRatio(true);
    });
    m_width->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        SyncAspectRatio(true, true);
    });
    m_height->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent& event) {
        event.Skip();
        SyncAspectRatio(false);
    });
    m_height->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        SyncAspectRatio(false, true);
    });
    m_keepAspectRatio->Bind(wxEVT_CHECKBOX, &NewSpriteDialog::OnKeepAspectRatio, this);
    // OnOk does not skip the event, so the standard handling of wxID_OK never closes the dialog
    // and a refused value leaves it open.
    ok->Bind(wxEVT_BUTTON, &NewSpriteDialog::OnOk, this);
    Bind(wxEVT_CHAR_HOOK, &NewSpriteDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndDialog(wxID_CANCEL); });
    Bind(wxEVT_INIT_DIALOG, &NewSpriteDialog::OnInitDialog, this);

    SetSizerAndFit(row);
    // The border can be dragged, so the fitted size becomes the smallest one allowed and no row
    // can be cut off.
    SetMinSize(GetSize());
}

void NewSpriteDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    // The init event comes with each showing; the flag limits the focus and selection to the
    // first, so a dialog shown again keeps its caret.
    if (m_initialised)
        return;
    m_initialised = true;
    m_name->SetFocusAndSelectAll();
}

void NewSpriteDialog::OnKeyDown(wxKeyEvent& event)
{
    // The helper gets the multi-line field so that it can treat keys there differently. Accepting
    // by key runs the same OnOk as the button; the made-up event only satisfies the signature, as
    // OnOk reads nothing from it.
    HandleCheckingDialogKey(*this, event, m_description, [this] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        OnOk(click);
    });
}

// Ticking the box takes the two current numbers as the new proportion. From 32 by 32, unticking,
// entering 64 by 32 and ticking again gives 2:1, so a width of 100 then sets the height to 50. If
// either field is unreadable or out of range, the earlier reference stays.
void NewSpriteDialog::OnKeepAspectRatio(wxCommandEvent& event)
{
    event.Skip();
    if (!m_keepAspectRatio->GetValue())
        return;
    const std::optional<int> width = ReadSpinValue(m_width, kMinimumSide, kMaximumSide);
    const std::optional<int> height = ReadSpinValue(m_height, kMinimumSide, kMaximumSide);
    if (width && height) {
        m_widthValue = *width;
        m_heightValue = *height;
    }
}

// The reference is m_widthValue to m_heightValue, and it is not changed here, so rounding never
// builds up over several edits. With 48 by 32, a width of 100 gives 66.67, rounded to 67, and a
// following width of 96 still gives exactly 64.
void NewSpriteDialog::SyncAspectRatio(bool widthChanged, bool typing)
{
    if (m_updating || !m_keepAspectRatio || !m_keepAspectRatio->GetValue() || !m_width || !m_height)
        return;
    wxQvSpinCtrlDouble* changed = widthChanged ? m_width : m_height;
    wxQvSpinCtrlDouble* other = widthChanged ? m_height : m_width;
    const std::optional<int> typed = ReadSpinValue(changed, kMinimumSide, kMaximumSide);
    // An empty or unfinished number leaves the other side, and a side already waiting, as they
    // are.
    if (!typed)
        return;
    // The ratio is the changed side over the other one, so dividing by it below gives the follower
    // in both directions.
    const double ratio = widthChanged ? static_cast<double>(m_widthValue) / m_heightValue
                                      : static_cast<double>(m_heightValue) / m_widthValue;
    // Narrows the range to values whose follower also lies within 8 to 1024. With 64 by 32, a
    // width must be at least 8 * 2 = 16, and a height at most 1024 * 0.5 = 512. The 1e-9 absorbs
    // floating-point error: a product a hair above 24 would otherwise be raised to 25.
    const int low = std::max(kMinimumSide, static_cast<int>(std::ceil(kMinimumSide * ratio - 1e-9)));
    const int high = std::min(kMaximumSide, static_cast<int>(std::floor(kMaximumSide * ratio + 1e-9)));
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // has no defined result.
    const int value = std::clamp(*typed, low, std::max(low, high));
    // With 64 by 32, typing 10 as a width is below 16, so the side is only noted and both fields
    // stay untouched. Going on to 100 is within reach, clears the note and sets the height to 50.
    // OnOk settles a side that is still noted.
    if (typing && value != *typed) {
        m_waitingSide = widthChanged;
        return;
    }
    m_waitingSide.reset();
    const int follower = std::clamp(RoundHalfAway(value / ratio), kMinimumSide, kMaximumSide);
    // Setting a field can raise the events that lead back here, and the flag makes those calls
    // return at once. Without it the follower could rewrite the side being edited: at 48 by 32, a
    // width of 100 sets the height to 67, which would in turn set the width to 101.
    m_updating = true;
    if (value != *typed)
        changed->SetValue(value);
    other->SetValue(follower);
    m_updating = false;
}

// Works from the text and not the control's number, so input not yet taken over by the control is
// judged as it stands. For 8 to 1024, the values 7, 1025 and 12.5 all give nothing. The range test
// comes before the cast, so the conversion to int cannot overflow.
std::optional<int> NewSpriteDialog::ReadSpinValue(const wxQvSpinCtrlDouble* field, int minimum, int maximum)
{
    const std::optional<double> number = ReadWholeDecimal(field->GetTextValue());
    if (!number || *number != std::floor(*number) || *number < minimum || *number > maximum)
        return std::nullopt;
    return static_cast<int>(*number);
}

wxString NewSpriteDialog::GetName() const
{
    wxString name = m_name->GetValue();
    // Sprite Properties keeps the blanks so that an untouched name still equals m_initialName when
    // OnOk compares them.
    if (!m_properties)
        name.Trim(true).Trim(false);
    return name;
}

wxString NewSpriteDialog::GetDescription() const { return m_description->GetValue(); }

void NewSpriteDialog::OnOk(wxCommandEvent&)
{
    // Return straight after typing a side the proportion cannot reach
    // takes it as leaving the field would.
    if (m_waitingSide)
        SyncAspectRatio(*m_waitingSide);
    // The checks run from the top field down, and the first failure reports its field and returns
    // with nothing stored. The size and count getters return members and not field text, so they
    // give the accepted values only once this method has reached its end.
    const wxString name = GetName();
    const std::size_t nameLength = Utf16Length(name);
    // Sprite Properties accepts an empty name, and an untouched one of any length, so a long
    // existing title does not block other edits. The other modes need 1 to 128 after trimming, so
    // a name of three blanks has length 0 and is refused.
    const bool nameFits = m_properties ? nameLength <= kMaximumSpriteName || name == m_initialName
                                       : nameLength >= 1 && nameLength <= kMaximumSpriteName;
    if (!nameFits) {
        RefuseDialogValue(*this, ModeOf(m_properties, m_newIcon).nameRefusal, m_name);
        return;
    }
    const wxString description = GetDescription();
    // As with the name, Sprite Properties lets an unchanged description pass at any length.
    if (Utf16Length(description) > kMaximumSpriteDescription &&
        !(m_properties && description == m_initialDescription)) {
        RefuseDialogValue(*this, _("Keep the description within 2,048 characters."), m_description);
        return;
    }
    const std::optional<int> width = ReadSpinValue(m_width, kMinimumSide, kMaximumSide);
    if (!width) {
        RefuseDialogValue(*this, _("Enter an icon width from 8 to 1,024 pixels."), m_width);
        return;
    }
    const std::optional<int> height = ReadSpinValue(m_height, kMinimumSide, kMaximumSide);
    if (!height) {
        RefuseDialogValue(*this, _("Enter an icon height from 8 to 1,024 pixels."), m_height);
        return;
    }
    // Starts from the clamped constructor value, which stands where there is no count field.
    // Otherwise the condition below assigns the field's number and refuses when there is none.
    std::optional<int> count = m_countValue;
    if (m_count && !(count = ReadSpinValue(m_count, 1, kMaximumCount))) {
        RefuseDialogValue(*this, _("Enter an initial icon count from 1 to 1,000."), m_count);
        return;
    }
    m_widthValue = *width;
    m_heightValue = *height;
    m_countValue = *count;
    // Holds off SyncAspectRatio while both accepted numbers are written back.
    m_updating = true;
    m_width->SetValue(m_widthValue);
    m_height->SetValue(m_heightValue);
    if (m_count)
        m_count->SetValue(m_countValue);
    m_updating = false;
    // Shows the name as GetName returned it. ChangeValue, unlike SetValue, sends no text event.
    m_name->ChangeValue(name);
    EndDialog(wxID_OK);
}

// The icon list is for display only: nothing here reads it back. OK has no handler of its own, so
// the standard dialog handling closes the window with whatever name was typed.
ExplorerCreateSpriteDialog::ExplorerCreateSpriteDialog(wxWindow* parent, const wxString& fileName,
                                                       const std::vector<std::pair<wxString, wxString>>& icons)
    : wxDialog(parent, wxID_ANY, _("Create Sprite"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int margin = FromDIP(18);
    const int gap = FromDIP(12);
    wxBoxSizer* row = nullptr;
    wxBoxSizer* column = AddDialogHeader(this, SvgIllustrationNewSprite, wxS("explorer.createSprite."), row);

    auto* file = new wxBoxSizer(wxHORIZONTAL);
    file->Add(MakeThemeLabel(this, _("Filename")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_fileName = new wxQvTextCtrl(this, wxID_ANY, fileName, wxDefaultPosition, FromDIP(wxSize(300, 22)), 0,
                                  wxDefaultValidator, wxS("explorer.createSprite.filename"));
    file->Add(m_fileName, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(file, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, margin);

    m_icons = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(440, 220)),
                             wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, wxS("listCtrl"));
    m_icons->SetName(wxS("explorer.createSprite.icons"));
    m_icons->SetForegroundColour(ThemeTextColour());
    m_icons->SetBackgroundColour(ThemePanelBackgroundColour());
    m_icons->AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, 300);
    const wxString sizeHeading = _("Size (px)");
    m_icons->AppendColumn(sizeHeading, wxLIST_FORMAT_LEFT);
    // The size column fits its widest text plus 24, with a floor of 104. If the heading measures
    // 60 and the longest size 95, the width becomes 119; with no icons only the heading and the
    // floor count.
    int sizeWidth = std::max(104, GetTextWidth(sizeHeading, m_icons, m_icons->GetFont()) + 24);
    for (const auto& [name, size] : icons) {
        const long item = m_icons->InsertItem(m_icons->GetItemCount(), name);
        m_icons->SetItem(item, 1, size);
        sizeWidth = std::max(sizeWidth, GetTextWidth(size, m_icons, m_icons->GetFont()) + 24);
    }
    m_icons->SetColumnWidth(1, sizeWidth);
    // The name column takes what the size column leaves, but at least 180. A client width of 440
    // with a margin of 18 and a size column of 104 leaves 318; at 280 the remainder is 158, so 180
    // is used and the list scrolls sideways. The margin is captured by value because this runs
    // after the constructor has returned.
    m_icons->Bind(wxEVT_SIZE, [this, margin](wxSizeEvent& event) {
        event.Skip();
        const int nameWidth = m_icons->GetClientSize().x - margin - m_icons->GetColumnWidth(1);
        m_icons->SetColumnWidth(0, std::max(180, nameWidth));
    });
    column->Add(m_icons, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, margin);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* create = new wxButton(this, wxID_OK, _("Create Sprite"));
    buttons->AddButton(create);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    // Realize places the buttons in the platform's order, so it must follow the last AddButton.
    buttons->Realize();
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, margin);
    PadDialogButtonLabels(this);
    create->SetDefault();
    SetEscapeId(wxID_CANCEL);

    // Every showing selects the name again: the opener shows the dialog
    // anew after refusing a name.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        m_fileName->SetFocusAndSelectAll();
    });
    SetSizerAndFit(row);
    SetMinSize(GetSize());
}

wxString ExplorerCreateSpriteDialog::GetFileName() const { return m_fileName->GetValue(); }

}  // namespace sw
