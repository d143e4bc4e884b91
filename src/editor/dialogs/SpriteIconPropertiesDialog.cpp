/*
 * Edits the ID, name, description and aspect-ratio policy of one icon and shows its view box and
 * authored size as read-only text. The constructor keeps the starting ID, name and description,
 * and OnOk applies a limit only to those that differ from them, so existing values outside the
 * limits do not block other edits. The policy list runs beside m_choiceValues, which turns the
 * selected row back into attribute text. Nothing is copied out on acceptance: the getters read the
 * controls, so the opener calls them while the dialog still exists.
 */
#include "editor/dialogs/SpriteIconPropertiesDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/dialogs/DialogChecks.h"
#include "editor/dialogs/DialogRows.h"
#include "ui/DialogFrame.h"
#include "platform/ui/InterfaceDirection.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// The ID is limited in UTF-8 bytes, the other two by Utf16Length. The ID message speaks of
// characters, which comes to the same because an acceptable ID is pure ASCII. The messages in OnOk
// repeat all three numbers.
constexpr std::size_t kMaximumIdBytes = 256;
constexpr std::size_t kMaximumIconName = 512;
constexpr std::size_t kMaximumIconDescription = 2048;

// Compares plain ranges and not the locale's idea of a letter, so an accented letter such as é
// does not count.
bool IsAsciiLetter(wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Gives 2 * 3 * 3 = 18 values, with the horizontal part changing fastest: xMinYMin meet, xMidYMin
// meet, xMaxYMin meet, xMinYMid meet, and so on, with the nine slice values after the nine meet
// ones. The order is the order of the rows in the dialog's list.
std::vector<wxString> AlignmentPolicies()
{
    std::vector<wxString> policies;
    const wxString parts[] = {wxS("Min"), wxS("Mid"), wxS("Max")};
    for (const wxString suffix : {wxS("meet"), wxS("slice")})
        for (const wxString& vertical : parts)
            for (const wxString& horizontal : parts)
                policies.push_back(wxS("x") + horizontal + wxS("Y") + vertical + wxS(" ") + suffix);
    return policies;
}

bool IsAcceptableSvgId(const wxString& id)
{
    // The length test must come first: it turns away an empty ID before id[0] is read.
    const std::size_t bytes = id.utf8_string().size();
    if (bytes < 1 || bytes > kMaximumIdBytes)
        return false;
    // The first character is held to a stricter rule than the rest, so icon-1.a passes while 1icon
    // and -icon do not.
    if (!IsAsciiLetter(id[0]) && id[0] != '_')
        return false;
    return std::all_of(id.begin(), id.end(), [](wxUniChar c) {
        return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    });
}

// A shared symbol differs in two ways: the introduction explains what its edits affect, and the
// policy list is disabled. The remaining fields work the same for both kinds.
SpriteIconPropertiesDialog::SpriteIconPropertiesDialog(wxWindow* parent, const wxString& id, const wxString& name,
                                                       const wxString& description, const wxString& viewBox,
                                                       const wxString& widthText, const wxString& heightText,
                                                       const wxString& preserveAspectRatio, bool sharedSymbol)
    : wxDialog(parent, wxID_ANY, _("Icon Properties"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_startingId(id), m_startingName(name), m_startingDescription(description)
{
    const int margin = ScaleForDpi(18);
    const int gap = ScaleForDpi(12);
    const int wrap = ScaleForDpi(480);
    const bool dark = EffectiveAppearance() == kAppearanceDark;
    auto* main = new wxBoxSizer(wxVERTICAL);

    main->Add(MakeThemeLabel(this,
                             sharedSymbol
                                 ? _("Edit this shared symbol's metadata. Sprite references follow ID changes; "
                                     "its drawing and viewport stay unchanged.")
                                 : _("Edit this icon's metadata and aspect-ratio policy. Other icons and the "
                                     "sprite file name are unchanged."),
                             wrap),
              0, wxEXPAND | wxALL, margin);

    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    // Sets the window name here, replacing the generic one given when the control was made. Label
    // and control are added as a pair, which keeps the two-column grid aligned.
    auto addPropertyRow = [&](const wxString& label, wxWindow* control, const wxString& automationName) {
        control->SetName(automationName);
        grid->Add(MakeThemeLabel(this, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    const wxSize field(ScaleForDpi(300), ScaleForDpi(22));
    m_id = new wxQvTextCtrl(this, wxID_ANY, id, wxDefaultPosition, field);
    swplatform::ShowLeftToRight(*m_id);
    addPropertyRow(_("SVG ID:"), m_id, wxS("sprite.icon.properties.id"));
    m_name = new wxQvTextCtrl(this, wxID_ANY, name, wxDefaultPosition, field);
    addPropertyRow(_("Name:"), m_name, wxS("sprite.icon.properties.name"));
    m_description =
        new wxTextCtrl(this, wxID_ANY, description, wxDefaultPosition, wxSize(ScaleForDpi(300), ScaleForDpi(70)),
                       wxTE_MULTILINE, wxDefaultValidator, wxS("text"));
    m_description->SetForegroundColour(ThemeTextColour());
    m_description->SetBackgroundColour(dark ? wxColour(30, 30, 30) : wxColour(250, 250, 250));
    addPropertyRow(_("Description (optional):"), m_description, wxS("sprite.icon.properties.description"));
    // These controls are not kept in members, so their text is for reading and copying only and
    // never reaches a getter.
    auto readOnly = [&](const wxString& text) {
        auto* shown = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxSize(ScaleForDpi(300), -1),
                                     wxTE_READONLY, wxDefaultValidator, wxS("text"));
        shown->SetForegroundColour(ThemeTextColour());
        shown->SetBackgroundColour(ThemePanelBackgroundColour());
        swplatform::ShowLeftToRight(*shown);
        return shown;
    };
    addPropertyRow(_("ViewBox:"), readOnly(viewBox), wxS("sprite.icon.properties.viewBox"));
    addPropertyRow(_("SVG width (authored):"), readOnly(widthText), wxS("sprite.icon.properties.width"));
    addPropertyRow(_("SVG height (authored):"), readOnly(heightText), wxS("sprite.icon.properties.height"));

    // The row at index i stands for m_choiceValues[i], so each Add needs its push_back. The
    // default and none take 0 and 1, and the 18 policies take 2 to 19; row 2 is xMinYMin meet.
    wxArrayString items;
    items.Add(_("Default (xMidYMid meet)"));
    m_choiceValues.push_back(wxString());
    items.Add(wxS("none"));
    m_choiceValues.push_back(wxS("none"));
    for (const wxString& policy : AlignmentPolicies()) {
        items.Add(policy);
        m_choiceValues.push_back(policy);
    }
    // A value spelt in another way, such as xMidYMid without a suffix, gets a row of its own at
    // index 20, so accepting the dialog returns it as it was written. This also guarantees that
    // the search below finds a match; otherwise it would select an index past the last row.
    if (std::find(m_choiceValues.begin(), m_choiceValues.end(), preserveAspectRatio) == m_choiceValues.end()) {
        items.Add(wxString::Format(_("Keep current value: %s"), preserveAspectRatio));
        m_choiceValues.push_back(preserveAspectRatio);
    }
    m_choice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(300), -1), items, 0,
                                  wxDefaultValidator, wxS("choice"));
    ApplyThemedComboItemHeight(m_choice);
    const auto chosen = std::find(m_choiceValues.begin(), m_choiceValues.end(), preserveAspectRatio);
    m_choice->SetSelection(static_cast<int>(chosen - m_choiceValues.begin()));
    // Disabling comes after the selection, so for a shared symbol GetPreserveAspectRatio still
    // returns the value passed in.
    m_choice->Enable(!sharedSymbol);
    addPropertyRow(_("Preserve aspect ratio:"), m_choice, wxS("sprite.icon.properties.preserveAspectRatio"));
    main->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);

    main->Add(MakeThemeLabel(this,
                             _("Changing the SVG ID can break references in other files. Update those references "
                               "separately."),
                             wrap),
              0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);
    main->Add(MakeThemeLabel(this,
                             _("Use Resize Canvas or Resize Icon to change the logical size. This dialog preserves the "
                               "authored width and height."),
                             wrap),
              0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);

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

    // OnOk does not skip the event, so a refusal keeps the dialog open instead of letting the
    // standard OK handling close it.
    ok->Bind(wxEVT_BUTTON, &SpriteIconPropertiesDialog::OnOk, this);
    Bind(wxEVT_CHAR_HOOK, &SpriteIconPropertiesDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndDialog(wxID_CANCEL); });
    // Each showing puts the caret in the name, not in the ID field above it, and selects the text.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        m_name->SetFocusAndSelectAll();
    });
    SetSizerAndFit(main);
    SetMinSize(GetSize());
}

wxString SpriteIconPropertiesDialog::GetSvgId() const
{
    wxString id = m_id->GetValue();
    // An untouched ID is returned exactly as it came, blanks included, so that it still counts as
    // unchanged. An edited one loses its outer blanks: starting from home, typing a blank before
    // and after it gives home again, which OnOk treats as no change.
    if (id != m_startingId)
        id.Trim(true).Trim(false);
    return id;
}

wxString SpriteIconPropertiesDialog::GetNameText() const { return m_name->GetValue(); }
wxString SpriteIconPropertiesDialog::GetDescriptionText() const { return m_description->GetValue(); }

wxString SpriteIconPropertiesDialog::GetPreserveAspectRatio() const
{
    const int selected = m_choice->GetSelection();
    // With no selection the index is -1, so the lower bound matters as much as the upper one.
    return selected >= 0 && selected < static_cast<int>(m_choiceValues.size()) ? m_choiceValues[selected] : wxString();
}

// Checks the ID, name and description in that order and stops at the first refusal, handing over
// the field concerned. The policy needs no check because it can only come from the list.
void SpriteIconPropertiesDialog::OnOk(wxCommandEvent&)
{
    const wxString id = GetSvgId();
    if (id != m_startingId && !IsAcceptableSvgId(id)) {
        RefuseDialogValue(
            *this,
            _("Use an SVG ID of up to 256 characters: start with a letter or underscore, then use letters, "
              "digits, underscores, hyphens or periods."),
            m_id);
        return;
    }
    const wxString name = GetNameText();
    // An empty name passes, as the message says; only a changed name over 512 is refused.
    if (name != m_startingName && Utf16Length(name) > kMaximumIconName) {
        RefuseDialogValue(
            *this, _("Keep a changed icon name within 512 characters. Leave it empty to remove the title."), m_name);
        return;
    }
    const wxString description = GetDescriptionText();
    if (description != m_startingDescription && Utf16Length(description) > kMaximumIconDescription) {
        RefuseDialogValue(*this, _("Keep the description within 2,048 characters."), m_description);
        return;
    }
    EndDialog(wxID_OK);
}

// Return is a line of the description; Ctrl+Return there, or Return
// anywhere else, checks and accepts.
void SpriteIconPropertiesDialog::OnKeyDown(wxKeyEvent& event)
{
    // The callback calls OnOk directly, so accepting from the keyboard meets the same checks as
    // the button. The event it builds carries nothing that OnOk reads.
    HandleCheckingDialogKey(*this, event, m_description, [this] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        OnOk(click);
    });
}

}  // namespace sw
