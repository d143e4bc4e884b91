/*
 * Collects a width, line cap, line join and color for strokes and returns them as batch options.
 * LoadApplyStrokesDialogSettings builds the starting values from the configuration store, with a
 * fallback for each unusable key, and the constructor puts them into the controls before
 * connecting these to the remembered settings. Color travels as a packed 32-bit number until the
 * constructor unpacks it; a special marker color stands for currentColor and becomes the check
 * box, which GetOptions turns back into the marker.
 */
#include "explorer/ui/ApplyStrokesDialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "ui/DialogFrame.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// Limits both the stored width and the number field, so a width accepted from the store also fits
// the field.
constexpr double kLargestStrokeWidth = 1024;

// Red 0x12, green 0x34, blue 0x56 and alpha 0xFF give 0xFF563412. The casts come before the shifts
// because an alpha of 128 or more, shifted by 24 as a signed int, would not fit.
std::uint32_t PackStrokeColour(const Colour& colour)
{
    return static_cast<std::uint32_t>(colour.Red()) | (static_cast<std::uint32_t>(colour.Green()) << 8) |
           (static_cast<std::uint32_t>(colour.Blue()) << 16) | (static_cast<std::uint32_t>(colour.Alpha()) << 24);
}

// The reverse of PackStrokeColour: each cast keeps the lowest eight bits of the shifted number.
Colour UnpackStrokeColour(std::uint32_t packed)
{
    return Colour(static_cast<unsigned char>(packed), static_cast<unsigned char>(packed >> 8),
                  static_cast<unsigned char>(packed >> 16), static_cast<unsigned char>(packed >> 24));
}

// Leaves index untouched when it returns false, so the caller can put its fallback there. Values
// outside 0 to 2 count as missing.
bool ReadStoredIndex(wxConfigBase* store, const wxString& key, std::int32_t& index)
{
    long value = 0;
    if (!store || !store->Read(key, &value) || value < 0 || value > 2)
        return false;
    index = static_cast<std::int32_t>(value);
    return true;
}

bool ReadHexColour(wxConfigBase* store, std::uint32_t& packed)
{
    wxString text;
    if (!store || !store->Read(wxS("Explorer/ApplyStrokes/ColorRgba"), &text))
        return false;
    const std::string ascii = text.utf8_string();
    if (ascii.empty())
        return false;
    std::uint32_t value = 0;
    // Reads bare hex digits such as "FF563412". A leading "#", "0x" or space, anything after the
    // digits, or a number beyond 32 bits makes the whole text unusable, and packed keeps its
    // value.
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, 16);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return false;
    packed = value;
    return true;
}

}  // namespace

IconExplorerApplyStrokesDialogSettings LoadApplyStrokesDialogSettings(wxConfigBase* store, int globalLineCap,
                                                                      int globalLineJoin, const Colour& globalStroke)
{
    IconExplorerApplyStrokesDialogSettings settings;
    double width = 0;
    // Infinity and not-a-number are refused along with widths outside 0 to 1024; the default of 2
    // then stays. Zero is accepted.
    if (store && store->Read(wxS("Explorer/ApplyStrokes/Width"), &width) && std::isfinite(width) && width >= 0 &&
        width <= kLargestStrokeWidth)
        settings.width = width;
    if (!ReadStoredIndex(store, wxS("Explorer/ApplyStrokes/LineCap"), settings.lineCap))
        settings.lineCap = std::clamp(globalLineCap, 0, 2);
    if (!ReadStoredIndex(store, wxS("Explorer/ApplyStrokes/LineJoin"), settings.lineJoin))
        settings.lineJoin = std::clamp(globalLineJoin, 0, 2);
    if (!ReadHexColour(store, settings.colorRgba)) {
        Colour colour = globalStroke;
        // A fully transparent default would give invisible strokes, so it becomes opaque black.
        // The currentColor marker has alpha 0 as well and must be let through, or the check box
        // would start cleared.
        if (!colour.IsOk() || (colour.Alpha() == 0 && colour != kCurrentColorMarker))
            colour = Colour(0, 0, 0, 255);
        settings.colorRgba = PackStrokeColour(colour);
    }
    return settings;
}

IconExplorerApplyStrokesDialog::IconExplorerApplyStrokesDialog(wxWindow* parent,
                                                               const IconExplorerApplyStrokesDialogSettings& settings)
    : wxDialog(parent, wxID_ANY, _("Change Line Stroke"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle,
               wxS("dialog")),
      m_settings("apply-strokes")
{
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* grid = new wxFlexGridSizer(2, FromDIP(10), FromDIP(10));
    grid->AddGrowableCol(1, 1);
    const auto label = [&](const wxString& text) {
        grid->Add(MakeExplorerDialogLabel(this, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(_("Stroke &width:"));
    m_width = new wxSpinCtrlDouble(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 0, kLargestStrokeWidth, settings.width, 0.25,
                                   wxS("wxSpinCtrlDouble"));
    m_width->SetDigits(2);
    grid->Add(m_width, 0, wxEXPAND);
    label(_("Line &cap:"));
    const wxString caps[] = {_("Butt"), _("Round"), _("Square")};
    // The order of the entries is the meaning of the number: 0 is butt, 1 round and 2 square.
    // GetOptions returns the selection as it is, so the entries cannot be reordered alone; the
    // same holds for the joins below.
    m_cap = new qvThemedChoice(this, wxDefaultSize, 3, caps, wxS("choice"));
    m_cap->SetSelection(std::clamp(settings.lineCap, 0, 2));
    grid->Add(m_cap, 0, wxEXPAND);
    label(_("Line &join:"));
    const wxString joins[] = {_("Miter"), _("Round"), _("Bevel")};
    m_join = new qvThemedChoice(this, wxDefaultSize, 3, joins, wxS("choice"));
    m_join->SetSelection(std::clamp(settings.lineJoin, 0, 2));
    grid->Add(m_join, 0, wxEXPAND);
    label(_("Stroke &color:"));
    auto* colourColumn = new wxBoxSizer(wxVERTICAL);
    m_useCurrentColor = new wxCheckBox(this, wxID_ANY, _("&Use currentColor"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, wxS("check"));
    m_useCurrentColor->SetForegroundColour(DialogTextColour());
    colourColumn->Add(m_useCurrentColor, 0);
    colourColumn->AddSpacer(FromDIP(10));
    const Colour start = UnpackStrokeColour(settings.colorRgba);
    const bool marker = start == kCurrentColorMarker;
    // The button shows opaque colors, so a partly transparent start color loses its alpha here.
    // One with alpha 0, the marker included, shows as black, which is what the person gets on
    // clearing the check box unless a remembered color replaces it.
    const wxColour shown = start.Alpha() == 0 ? *wxBLACK : wxColour(start.Red(), start.Green(), start.Blue());
    m_colour = new IconExplorerColorButton(this, shown, _("Stroke color"), {}, true);
    colourColumn->Add(m_colour, 0);
    grid->Add(colourColumn, 0, wxEXPAND);
    m_useCurrentColor->SetValue(marker);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* column = AddExplorerBatchHeader(
        this, sizer, spacing, _("Change Line Stroke"),
        _("Change the width, line caps, joins and color of existing strokes in the selected SVG icons."), 500);
    column->AddSpacer(FromDIP(20));
    column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(20));
    AddExplorerDialogActionRow(this, column, spacing, _("OK"), false);

    // Connected after the controls have their starting values, so that remembered ones take
    // precedence over those from the store.
    m_settings.SpinDouble("width", m_width);
    m_settings.Choice("line-cap", m_cap);
    m_settings.Choice("line-join", m_join);
    m_settings.Toggle("current-color", m_useCurrentColor);
    m_colour->Remember(m_settings, "color");
    // Has to follow the Toggle call, which may change the check box. Setting a check box from code
    // raises no click event, so the handler below would not do this first update.
    m_colour->Enable(!m_useCurrentColor->GetValue());
    m_useCurrentColor->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        event.Skip();
        m_colour->Enable(!m_useCurrentColor->GetValue());
    });
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_CANCEL);
}

IconExplorerBatchStrokeOptions IconExplorerApplyStrokesDialog::GetOptions() const
{
    IconExplorerBatchStrokeOptions options;
    options.strokeWidth = static_cast<float>(m_width->GetValue());
    options.lineCap = m_cap->GetSelection();
    options.lineJoin = m_join->GetSelection();
    if (m_useCurrentColor->GetValue()) {
        options.color = kCurrentColorMarker;
    } else {
        const wxColour colour = m_colour->GetColour();
        // Alpha is set to 255, so a picked color is opaque and cannot equal the marker, even with
        // the same red, green and blue.
        options.color = Colour(colour.Red(), colour.Green(), colour.Blue(), 255);
    }
    return options;
}

}  // namespace sw
