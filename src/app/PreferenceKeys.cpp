/*
 * Moves preference values between a Settings object and the "Options" group of a wx configuration
 * store. Loading overwrites a field only when its key holds a readable value, so the caller must
 * fill the Settings with defaults first. Two writers go the other way: one for exit, one for an
 * accepted Preferences sheet, and both call a shared helper for the keys they have in common.
 * Colours cross as one packed integer, so the packing and unpacking helpers must stay inverse to
 * each other.
 */
#include "app/PreferenceKeys.h"

#include <wx/confbase.h>

#include "app/AppSettings.h"
#include "app/languages/InterfaceLanguages.h"

namespace sw {

namespace {

// Booleans are stored as integers; any non-zero integer reads as true.
void PreferenceReadBool(wxConfigBase& store, const wxString& key, bool& value)
{
    // Read as text so that blanks around the number are tolerated. ToLong accepts only a whole
    // number: " 2 " gives true and "0" gives false, while "yes" or an empty entry fails the
    // conversion and leaves value as the caller set it.
    wxString text;
    long number = 0;
    if (store.Read(key, &text) && text.Trim().Trim(false).ToLong(&number))
        value = number != 0;
}

// There is no range check: whatever number is stored reaches the field, narrowed from long to int,
// so code that uses it must cope with values outside its expected modes.
void PreferenceReadInt(wxConfigBase& store, const wxString& key, int& value)
{
    long number = 0;
    if (store.Read(key, &number))
        value = static_cast<int>(number);
}

// red + green * 256 + blue * 65536; the top byte is ignored.
void PreferenceReadColour(wxConfigBase& store, const wxString& key, SettingColour& colour)
{
    long packed = 0;
    if (!store.Read(key, &packed))
        return;
    // Masking after each shift isolates one channel: 33023 gives red 255, green 128 and blue 0.
    // Alpha is not stored, so a loaded colour is fully opaque.
    colour = SettingColour{static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                           static_cast<std::uint8_t>((packed >> 16) & 0xFF), 255};
}

// Inverse of PreferenceReadColour: red 255, green 128, blue 0 becomes 255 + 32768 + 0 = 33023.
// Alpha is dropped, so a translucent colour would come back opaque.
long PackedPreferenceColour(const SettingColour& colour)
{
    return colour.red + colour.green * 256L + colour.blue * 65536L;
}

}  // namespace

// Besides reading the keys, this settles the interface language. Only the presence of the language
// key is tested here; when it exists, the language already in s stays, so that field must be
// filled before this call.
void LoadPreferenceKeys(wxConfigBase& store, Settings& s)
{
    PreferenceReadBool(store, wxS("Options/UseQuorvelColorPicker"), s.useQuorvelColorPicker);
    PreferenceReadBool(store, wxS("Options/UpdateAutoApplication"), s.updateAutoApplication);
    PreferenceReadBool(store, wxS("Options/ShowCursorMessage"), s.showCursorMessage);
    PreferenceReadBool(store, wxS("Options/ShowSelectionInformationInControlBar"),
                       s.showSelectionInformationInControlBar);
    PreferenceReadBool(store, wxS("Options/ShowCanvasHelpMessage"), s.showCanvasHelpMessage);
    PreferenceReadBool(store, wxS("Options/ShowCornerHandles"), s.showCornerHandles);
    PreferenceReadBool(store, wxS("Options/NewDrawingAsPath"), s.newDrawingAsPath);
    PreferenceReadBool(store, wxS("Options/DrawGridInBack"), s.drawGridInBack);
    PreferenceReadBool(store, wxS("Options/DrawCheckerBoard"), s.drawCheckerBoard);
    PreferenceReadInt(store, wxS("Options/SelectionHitTestMode"), s.selectionHitTestMode);
    PreferenceReadBool(store, wxS("Options/UseGPUAcceleration"), s.useGpuAcceleration);
    PreferenceReadColour(store, wxS("Options/DrawingHelperSelectColor"), s.drawingHelperSelectColor);
    PreferenceReadColour(store, wxS("Options/DrawingHelperDirectSelectColor"), s.drawingHelperDirectSelectColor);
    PreferenceReadBool(store, wxS("Options/SvgCodeResponsive"), s.svgCodeResponsive);
    PreferenceReadBool(store, wxS("Options/SvgEmbedStylesByDefault"), s.svgEmbedStylesByDefault);
    PreferenceReadBool(store, wxS("Options/SvgCodeAddGeneratorComment"), s.svgCodeAddGeneratorComment);
    PreferenceReadBool(store, wxS("Options/StrictSvgSyntaxWhenOpeningIcons"), s.strictSvgSyntaxWhenOpeningIcons);
    PreferenceReadBool(store, wxS("Options/DetectLegacySvgSprites"), s.detectLegacySvgSprites);
    PreferenceReadBool(store, wxS("Options/DisplayEmbeddedSvgStylesInfo"), s.displayEmbeddedSvgStylesInfo);
    // Without a stored choice the interface follows the desktop's language.
    if (!store.HasEntry(wxS("Options/ApplicationLanguage")))
        s.applicationLanguage = DefaultInterfaceLanguage();
}

namespace {

// The run of keys that the settings save and the Preferences command both
// write, in this order.
void WriteUpdateAndCanvasKeys(wxConfigBase& store, const Settings& s)
{
    // Booleans go to the store as 1 or 0, the form PreferenceReadBool parses. A key renamed here
    // must be renamed in LoadPreferenceKeys too, or the saved choice is silently ignored at the
    // next start.
    store.Write(wxS("Options/UpdateAutoApplication"), s.updateAutoApplication);
    store.Write(wxS("Options/ShowCursorMessage"), s.showCursorMessage);
    store.Write(wxS("Options/ShowSelectionInformationInControlBar"), s.showSelectionInformationInControlBar);
    store.Write(wxS("Options/ShowCanvasHelpMessage"), s.showCanvasHelpMessage);
    store.Write(wxS("Options/ShowCornerHandles"), s.showCornerHandles);
    store.Write(wxS("Options/NewDrawingAsPath"), s.newDrawingAsPath);
    store.Write(wxS("Options/DrawGridInBack"), s.drawGridInBack);
    store.Write(wxS("Options/DrawCheckerBoard"), s.drawCheckerBoard);
}

}  // namespace

// Leaves the interface language out, so a run in which nobody chose one does not by itself stop
// the editor from following the desktop's language. Nothing is flushed here: the values stay in
// the store object until it is flushed, which a wxFileConfig also does when destroyed.
void SavePreferenceKeys(wxConfigBase& store, const Settings& s)
{
    store.Write(wxS("Options/UseQuorvelColorPicker"), s.useQuorvelColorPicker);
    WriteUpdateAndCanvasKeys(store, s);
    store.Write(wxS("Options/SelectionHitTestMode"), static_cast<long>(s.selectionHitTestMode));
    store.Write(wxS("Options/UseGPUAcceleration"), s.useGpuAcceleration);
    store.Write(wxS("Options/DrawingHelperSelectColor"), PackedPreferenceColour(s.drawingHelperSelectColor));
    store.Write(wxS("Options/DrawingHelperDirectSelectColor"),
                PackedPreferenceColour(s.drawingHelperDirectSelectColor));
    store.Write(wxS("Options/SvgCodeResponsive"), s.svgCodeResponsive);
    store.Write(wxS("Options/SvgEmbedStylesByDefault"), s.svgEmbedStylesByDefault);
    store.Write(wxS("Options/SvgCodeAddGeneratorComment"), s.svgCodeAddGeneratorComment);
    store.Write(wxS("Options/StrictSvgSyntaxWhenOpeningIcons"), s.strictSvgSyntaxWhenOpeningIcons);
    store.Write(wxS("Options/DetectLegacySvgSprites"), s.detectLegacySvgSprites);
}

// Covers a different set from the exit save: the hit-test mode and the SVG code options are absent
// here, while the decimals, proxy, appearance and language keys are added.
void WritePreferencesCommandKeys(wxConfigBase& store, const Settings& s)
{
    // Only the stored number is clamped; s is const and keeps the interval it came with.
    store.Write(wxS("Options/AutoSaveIntervalSec"), static_cast<long>(ClampAutoSaveInterval(s.autoSaveIntervalSec)));
    WriteUpdateAndCanvasKeys(store, s);
    store.Write(wxS("Options/UseGPUAcceleration"), s.useGpuAcceleration);
    store.Write(wxS("Options/DecimalPrecision"), static_cast<long>(s.decimalPrecision));
    store.Write(wxS("Options/DecimalPrecisionMinify"), static_cast<long>(s.decimalPrecisionMinify));
    store.Write(wxS("Options/HelpTooltipsColorV2"), PackedPreferenceColour(s.helpTooltipsColor));
    store.Write(wxS("Options/DrawingHelperSelectColor"), PackedPreferenceColour(s.drawingHelperSelectColor));
    store.Write(wxS("Options/DrawingHelperDirectSelectColor"),
                PackedPreferenceColour(s.drawingHelperDirectSelectColor));
    store.Write(wxS("Options/ProxyWithAuthentication"), s.proxyWithAuthentication);
    store.Write(wxS("Options/ProxyAuthenticationUsername"), wxString::FromUTF8(s.proxyAuthenticationUsername));
    store.Write(wxS("Options/InterfaceColorRequestedMode"), static_cast<long>(s.interfaceColorRequestedMode));
    // Once this key exists, LoadPreferenceKeys no longer substitutes the desktop's language, even
    // if the value written equals that default.
    store.Write(wxS("Options/ApplicationLanguage"), s.applicationLanguage);
    store.Write(wxS("Options/NewDocumentAtStartup"), s.newDocumentAtStartup);
    store.Write(wxS("Options/UseQuorvelColorPicker"), s.useQuorvelColorPicker);
    // Pushes the accepted choices to disk at once, so they survive a run that ends before the exit
    // save.
    store.Flush();
}

}  // namespace sw
