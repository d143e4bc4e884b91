/*
 * Maps each of the three flat export colours to its texts and its settings field through one
 * table, so reading, writing, naming and picking share the same code path. A pick reads the
 * current colour, runs the chooser on a local copy and, only on acceptance, stores it and then
 * updates the button's bitmap and spoken name. The button holds no colour of its own; the settings
 * remain the source.
 */
#include "editor/dialogs/FlatExportColours.h"

#include <string>

#include <wx/bmpbuttn.h>
#include <wx/intl.h>

#include "common/settings/Settings.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/PaintSwatches.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

constexpr int kSwatchWidth = 60;
constexpr int kSwatchHeight = 14;

struct FlatColourSpec {
    const char* label;
    const char* title;
    SettingColour Settings::*colour;
};

// The settings loader stores each as 0x00BBGGRR.
const FlatColourSpec& SpecOf(FlatExportColour which)
{
    // Indexed by the enumerator's value, so the rows must stay in the order of FlatExportColour:
    // Background, Transparency, Matte. wxTRANSLATE only marks the texts for extraction; the lookup
    // happens at each call, so the static table does not fix a language.
    static const FlatColourSpec specs[] = {
        {wxTRANSLATE("Flat RGB Background:"), wxTRANSLATE("Background Color for 24BPP Bitmaps"),
         &Settings::bitmap24BackgroundColour},
        {wxTRANSLATE("Flat RGB Transparency:"), wxTRANSLATE("Transparency Color for Flat 24BPP Bitmaps"),
         &Settings::bitmap24TransparencyColour},
        {wxTRANSLATE("Flat RGB Transparency Matt:"), wxTRANSLATE("Matt Transparency Color for Flat 24BPP Bitmaps"),
         &Settings::bitmap24MatteColour},
    };
    return specs[static_cast<int>(which)];
}

wxBitmap Swatch(const wxColour& colour)
{
    return MakeColorSwatchBitmap(colour, ScaleForDpi(kSwatchWidth), ScaleForDpi(kSwatchHeight));
}

// The button shows only its colour; a screen reader says which colour it
// is for and the colour itself.
void NameButton(wxBitmapButton& button, FlatExportColour which, const wxColour& colour)
{
    const std::string caption = swplatform::AccessibleNameFromLabel(FlatExportColourLabel(which).utf8_string());
    swplatform::SetAccessibleName(button, caption + ": " + colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string());
}

}  // namespace

wxString FlatExportColourLabel(FlatExportColour which) { return wxGetTranslation(SpecOf(which).label); }
wxString FlatExportColourTitle(FlatExportColour which) { return wxGetTranslation(SpecOf(which).title); }

wxColour GetFlatExportColour(FlatExportColour which)
{
    const SettingColour& colour = CurrentSettings().*SpecOf(which).colour;
    return wxColour(colour.red, colour.green, colour.blue);
}

void SetFlatExportColour(FlatExportColour which, const wxColour& colour)
{
    // The whole settings object is copied, changed in one field and handed back, which keeps the
    // other settings as they are. The stored alpha is 255 whatever alpha the given colour has.
    Settings settings = CurrentSettings();
    settings.*SpecOf(which).colour = SettingColour{colour.Red(), colour.Green(), colour.Blue(), 255};
    SetCurrentSettings(settings);
}

wxBitmapButton* MakeFlatExportColourButton(wxWindow* parent, int id, FlatExportColour which)
{
    auto* button = new wxBitmapButton(parent, id, Swatch(GetFlatExportColour(which)), wxDefaultPosition,
                                      wxSize(ScaleForDpi(80), ScaleForDpi(26)), 0, wxDefaultValidator, wxS("button"));
    NameButton(*button, which, GetFlatExportColour(which));
    return button;
}

bool PickFlatExportColour(wxWindow* parent, wxBitmapButton* button, FlatExportColour which,
                          const ColourChooser& chooser)
{
    if (!chooser)
        return false;
    wxColour colour = GetFlatExportColour(which);
    if (!chooser(parent, colour, FlatExportColourTitle(which)))
        return false;
    SetFlatExportColour(which, colour);
    // The button may be null; the colour is stored all the same. The name is renewed with the
    // bitmap because it contains the colour's value.
    if (button) {
        button->SetBitmap(Swatch(colour));
        NameButton(*button, which, colour);
        button->Refresh();
        // Update paints now instead of waiting for the next paint event.
        button->Update();
    }
    return true;
}

}  // namespace sw
