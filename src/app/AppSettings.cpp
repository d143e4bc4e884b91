/*
 * Moves application settings, drawing options and recent gradients between a wxConfigBase store
 * and plain structs. Small typed readers turn missing or unreadable entries into a fallback, and
 * the load functions then bring many of the numbers into range before they reach the structs. The
 * save functions write the same key names in forms the readers take back: colours as packed
 * numbers, lists as a count with entries numbered from 1. The store is the only state shared
 * between calls, so a key or format changed on one side must change on the other.
 */
#include "app/AppSettings.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include <wx/colour.h>
#include <wx/confbase.h>

#include "app/PreferenceKeys.h"
#include "common/paint/GradientData.h"

namespace sw {

namespace {

long AppSettingsReadLong(wxConfigBase& store, const wxString& key, long fallback)
{
    long value = fallback;
    // A failed read may leave a partly parsed number in value, so the fallback is returned
    // explicitly instead of relying on the starting value.
    if (!store.Read(key, &value))
        return fallback;
    return value;
}

// Accepts numbers as well as words, since the toolkit stores a bool as 1 or 0 while a file edited
// by hand may say true. Any nonzero number counts as true, so "2" and "-1" are both true; a word
// other than true or false, in any letter case, gives the fallback.
bool AppSettingsReadBool(wxConfigBase& store, const wxString& key, bool fallback)
{
    wxString text;
    if (!store.Read(key, &text))
        return fallback;
    text.Trim().Trim(false);
    long number = 0;
    if (text.ToLong(&number))
        return number != 0;
    if (text.IsSameAs(wxS("true"), false))
        return true;
    if (text.IsSameAs(wxS("false"), false))
        return false;
    return fallback;
}

// The toolkit's double conversion follows the process locale; the store's
// numbers are always written and read with a full stop.
double AppSettingsReadDouble(wxConfigBase& store, const wxString& key, double fallback)
{
    wxString text;
    if (!store.Read(key, &text))
        return fallback;
    const std::string utf8 = text.Trim().Trim(false).utf8_string();
    double value = 0;
    const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
    // The whole text must be a number: "1.5" passes, while "1,5" stops at the comma, leaves end
    // short of the text's end and gives the fallback. An empty text fails with an error code.
    if (error != std::errc() || end != utf8.data() + utf8.size())
        return fallback;
    return value;
}

wxString AppSettingsFormatDouble(double value)
{
    char buffer[64];
    // Without a precision argument, to_chars writes the shortest text that reads back as exactly
    // the same double, which fits well within 64 characters. It adds no terminating null, so the
    // length is taken from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return wxString::FromUTF8(buffer, result.ptr - buffer);
}

// Clamps while the value is still a long, so a huge stored number lands on the nearest bound
// instead of wrapping when narrowed to int.
int ClampRange(long value, int low, int high) { return static_cast<int>(std::clamp<long>(value, low, high)); }

wxString ColourText(const std::optional<SettingColour>& colour)
{
    // An empty slot becomes an empty text, which LoadSettings reads back as an empty slot.
    if (!colour)
        return wxString();
    return wxColour(colour->red, colour->green, colour->blue, colour->alpha).GetAsString(wxC2S_CSS_SYNTAX);
}

// An opaque colour kept as one number 0x00BBGGRR; a text that is not such a
// number keeps the default.
void ReadRgbNumber(wxConfigBase& store, const wxString& key, SettingColour& colour)
{
    wxString text;
    long long packed = -1;
    // packed starts at -1 and the tests run left to right, so colour is assigned only after a
    // successful read, a full parse and the range check. For example 33023, which is 0x0080FF,
    // gives red 255, green 128 and blue 0.
    if (store.Read(key, &text) && text.Trim().Trim(false).ToLongLong(&packed) && packed >= 0 && packed <= 0xFFFFFF)
        colour =
            SettingColour{static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                          static_cast<std::uint8_t>((packed >> 16) & 0xFF), 255};
}

// The inverse of ReadRgbNumber. Alpha is dropped here and comes back as 255 on reading, so this
// form suits opaque colours only.
long RgbNumber(const SettingColour& colour) { return colour.red + colour.green * 256L + colour.blue * 65536L; }

}  // namespace

// An interval outside 10 to 600 becomes 30 rather than the nearest bound: 5 and 700 both give 30.
int ClampAutoSaveInterval(long seconds) { return seconds >= 10 && seconds <= 600 ? static_cast<int>(seconds) : 30; }

int NormaliseGradientAngle(long degrees)
{
    // The remainder keeps the sign of degrees, so negative angles need one more turn: -90 stays
    // -90 here and becomes 270 below, while 450 gives 90 and 360 gives 0.
    long angle = degrees % 360;
    if (angle < 0)
        angle += 360;
    return static_cast<int>(angle);
}

// Most fields get a fixed default when their key is absent. The number-packed colours, the user
// name and the palette name instead keep what s already holds, so the caller should pass a
// Settings that carries its defaults. foundPlainPassword may be null.
void LoadSettings(wxConfigBase& store, Settings& s, std::optional<wxString>* foundPlainPassword)
{
    s.newDocumentAtStartup = AppSettingsReadBool(store, wxS("Options/NewDocumentAtStartup"), true);
    s.autoSaveIntervalSec = ClampAutoSaveInterval(AppSettingsReadLong(store, wxS("Options/AutoSaveIntervalSec"), 30));
    // Out-of-range precision or indentation would reach the writer's number
    // format and the indenter unchecked; the editors offer exactly these ranges.
    // A negative precision is kept (as -1): it turns the sprite session's
    // rounding off, and the writers read it as no decimals of their own.
    s.decimalPrecision = ClampRange(AppSettingsReadLong(store, wxS("Options/DecimalPrecision"), 2), -1, 5);
    // Unlike the normal precision, this one has no negative setting; its lowest value is 0.
    s.decimalPrecisionMinify = ClampRange(AppSettingsReadLong(store, wxS("Options/DecimalPrecisionMinify"), 1), 0, 5);
    s.svgCodeIndent = AppSettingsReadBool(store, wxS("Options/SvgCodeIndent"), true);
    s.svgCodeIndentSpaces = ClampRange(AppSettingsReadLong(store, wxS("Options/SvgCodeIndentSpaces"), 2), 1, 8);
    s.defaultDocWidth = static_cast<int>(AppSettingsReadLong(store, wxS("Options/DefaultDocWidth"), 32));
    s.defaultDocHeight = static_cast<int>(AppSettingsReadLong(store, wxS("Options/DefaultDocHeight"), 32));

    const auto unsignedAbove = [](long value, unsigned long limit) {
        // One comparison rejects both ends, because a negative long becomes a very large unsigned
        // number. With limit 2, the values 0 to 2 pass, while 3 and -1 are both above it.
        return static_cast<unsigned long>(value) > limit;
    };
    const long target = AppSettingsReadLong(store, wxS("Options/AutoGradientTarget"), 0);
    s.autoGradientTarget = unsignedAbove(target, 2) ? 0 : static_cast<int>(target);
    const long type = AppSettingsReadLong(store, wxS("Options/AutoGradientType"), 0);
    s.autoGradientType = unsignedAbove(type, 1) ? 0 : static_cast<int>(type);
    // An angle is periodic, so it wraps into 0 to 359 instead of being clamped.
    s.autoGradientAngle = NormaliseGradientAngle(AppSettingsReadLong(store, wxS("Options/AutoGradientAngle"), 90));
    s.autoGradientForce = ClampRange(AppSettingsReadLong(store, wxS("Options/AutoGradientForce"), 15), 1, 50);

    ReadRgbNumber(store, wxS("Options/HelpTooltipsColorV2"), s.helpTooltipsColor);
    ReadRgbNumber(store, wxS("Options/Image/JpgBackgroundColor"), s.bitmap24BackgroundColour);
    ReadRgbNumber(store, wxS("Options/Image/Bmp24bppTransparencyColor"), s.bitmap24TransparencyColour);
    ReadRgbNumber(store, wxS("Options/Image/Bmp24bppMatteColor"), s.bitmap24MatteColour);

    // Cleared first so that loading into a used Settings replaces the list instead of appending to
    // it.
    s.recentColors.clear();
    // The stored count is not taken on trust: a negative one reads nothing and a huge one stops at
    // kMaxRecentColors.
    const long count = std::clamp<long>(AppSettingsReadLong(store, wxS("Persistent_Options/RecentColors/Count"), 0), 0,
                                        kMaxRecentColors);
    for (long i = 1; i <= count; ++i) {
        wxString text;
        // A fresh colour starts out invalid and stays so when the entry is missing or empty, which
        // is what the IsOk test below relies on.
        wxColour colour;
        if (store.Read(wxString::Format(wxS("Persistent_Options/RecentColors/Color%ld"), i), &text) && !text.empty())
            colour.Set(text);
        // An unreadable entry still takes up a slot, so later colours keep their positions: three
        // entries with an empty second one load as colour, empty, colour.
        if (colour.IsOk())
            s.recentColors.push_back(SettingColour{colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()});
        else
            s.recentColors.push_back(std::nullopt);
    }

    s.proxyWithAuthentication = AppSettingsReadBool(store, wxS("Options/ProxyWithAuthentication"), false);
    wxString userName;
    if (store.Read(wxS("Options/ProxyAuthenticationUsername"), &userName))
        s.proxyAuthenticationUsername = userName.utf8_string();
    // The store is a plain file: a password found there (written by hand or
    // by an older version) is handed to the caller for the secret store and
    // removed from the file, never kept or written back.
    wxString password;
    if (store.Read(wxS("Options/ProxyAuthenticationPassword"), &password)) {
        if (foundPlainPassword && !password.empty())
            *foundPlainPassword = password;
        // The entry is deleted even when it is empty or the caller passed no place for it. The
        // flush that follows writes the removal out at once instead of waiting for the next
        // SaveSettings.
        store.DeleteEntry(wxS("Options/ProxyAuthenticationPassword"));
        store.Flush();
    }

    const long background = AppSettingsReadLong(store, wxS("UI/IconExplorerThumbnailBackground"), 3);
    s.thumbnailBackground = unsignedAbove(background, 3) ? 3 : static_cast<int>(background);
    const long size = AppSettingsReadLong(store, wxS("UI/IconExplorerThumbnailSize"), 128);
    // Only these five sizes are accepted, and anything else becomes 128; a stored 100 is not
    // rounded to 96.
    s.thumbnailSize = (size == 64 || size == 96 || size == 128 || size == 192 || size == 256) ? size : 128;
    s.previewPanelDarkBackground = AppSettingsReadBool(store, wxS("UI/PreviewPanelDarkBackground"), false);
    s.previewPanelScalePercent = static_cast<int>(AppSettingsReadLong(store, wxS("UI/PreviewPanelScalePercent"), 100));
    s.previewPanelPixelMode = AppSettingsReadBool(store, wxS("UI/PreviewPanelPixelMode"), true);
    s.showPreviewPanel = AppSettingsReadBool(store, wxS("UI/ShowPreviewPanel"), true);
    s.showLayersPanel = AppSettingsReadBool(store, wxS("UI/ShowLayersPanel"), true);
    s.showColorPalettesPanel = AppSettingsReadBool(store, wxS("UI/ShowColorPalettesPanel"), true);
    s.autoCenterCanvas = AppSettingsReadBool(store, wxS("UI/AutoCenterCanvas"), false);
    wxString paletteName;
    if (store.Read(wxS("UI/SelectedColorPalette"), &paletteName))
        s.selectedColorPalette = paletteName.utf8_string();

    s.applicationLanguage = AppSettingsReadLong(store, wxS("Options/ApplicationLanguage"), 1);
    s.interfaceColorRequestedMode =
        static_cast<int>(AppSettingsReadLong(store, wxS("Options/InterfaceColorRequestedMode"), 0));
    LoadPreferenceKeys(store, s);
}

void SaveSettings(wxConfigBase& store, const Settings& s)
{
    store.Write(wxS("Options/NewDocumentAtStartup"), s.newDocumentAtStartup);
    // The interval is checked again on the way out, since the field may have changed since
    // loading. The other ranges are applied only by LoadSettings.
    store.Write(wxS("Options/AutoSaveIntervalSec"), static_cast<long>(ClampAutoSaveInterval(s.autoSaveIntervalSec)));
    store.Write(wxS("Options/DecimalPrecision"), static_cast<long>(s.decimalPrecision));
    store.Write(wxS("Options/DecimalPrecisionMinify"), static_cast<long>(s.decimalPrecisionMinify));
    store.Write(wxS("Options/SvgCodeIndent"), s.svgCodeIndent);
    store.Write(wxS("Options/SvgCodeIndentSpaces"), static_cast<long>(s.svgCodeIndentSpaces));
    store.Write(wxS("Options/DefaultDocWidth"), static_cast<long>(s.defaultDocWidth));
    store.Write(wxS("Options/DefaultDocHeight"), static_cast<long>(s.defaultDocHeight));
    store.Write(wxS("Options/HelpTooltipsColorV2"), RgbNumber(s.helpTooltipsColor));
    store.Write(wxS("Options/Image/JpgBackgroundColor"), RgbNumber(s.bitmap24BackgroundColour));
    store.Write(wxS("Options/Image/Bmp24bppTransparencyColor"), RgbNumber(s.bitmap24TransparencyColour));
    store.Write(wxS("Options/Image/Bmp24bppMatteColor"), RgbNumber(s.bitmap24MatteColour));
    store.Write(wxS("Options/ProxyWithAuthentication"), s.proxyWithAuthentication);
    store.Write(wxS("Options/ProxyAuthenticationUsername"), wxString::FromUTF8(s.proxyAuthenticationUsername));
    store.Write(wxS("Options/AutoGradientTarget"), static_cast<long>(s.autoGradientTarget));
    store.Write(wxS("Options/AutoGradientType"), static_cast<long>(s.autoGradientType));
    store.Write(wxS("Options/AutoGradientAngle"), static_cast<long>(s.autoGradientAngle));
    store.Write(wxS("Options/AutoGradientForce"), static_cast<long>(s.autoGradientForce));
    // Entries past the new count are not deleted. After a list shrinks from five to three, Color4
    // and Color5 stay in the store, but the reader stops at the count.
    store.Write(wxS("Persistent_Options/RecentColors/Count"), static_cast<long>(s.recentColors.size()));
    for (std::size_t i = 0; i < s.recentColors.size(); ++i)
        store.Write(wxString::Format(wxS("Persistent_Options/RecentColors/Color%zu"), i + 1),
                    ColourText(s.recentColors[i]));
    store.Write(wxS("UI/ShowPreviewPanel"), s.showPreviewPanel);
    store.Write(wxS("UI/PreviewPanelDarkBackground"), s.previewPanelDarkBackground);
    store.Write(wxS("UI/IconExplorerThumbnailBackground"), static_cast<long>(s.thumbnailBackground));
    store.Write(wxS("UI/IconExplorerThumbnailSize"), static_cast<long>(s.thumbnailSize));
    store.Write(wxS("UI/PreviewPanelScalePercent"), static_cast<long>(s.previewPanelScalePercent));
    store.Write(wxS("UI/PreviewPanelPixelMode"), s.previewPanelPixelMode);
    store.Write(wxS("UI/ShowLayersPanel"), s.showLayersPanel);
    store.Write(wxS("UI/ShowColorPalettesPanel"), s.showColorPalettesPanel);
    store.Write(wxS("UI/AutoCenterCanvas"), s.autoCenterCanvas);
    store.Write(wxS("UI/SelectedColorPalette"), wxString::FromUTF8(s.selectedColorPalette));
    SavePreferenceKeys(store, s);
    // A single flush at the end covers the writes above and those SavePreferenceKeys made to this
    // store.
    store.Flush();
}

// A colour with alpha is kept as one number, red in the low byte and alpha
// in the top one, so that the paint markers (alpha 0) survive.
namespace {

// On failure out is left untouched. LoadDrawingOptions ignores the result and so keeps the colour
// it was given.
bool AppSettingsReadPackedColour(wxConfigBase& store, const wxString& key, Colour& out)
{
    wxString text;
    long long packed = 0;
    if (!store.Read(key, &text) || !text.Trim().Trim(false).ToLongLong(&packed))
        return false;
    // Keeping the low 32 bits makes the signed and unsigned spellings of a colour equal:
    // 4278190335 and -16776961 are both 0xFF0000FF, an opaque red. The negative form arises where
    // long has 32 bits.
    const auto bits = static_cast<std::uint32_t>(packed);
    out = Colour(static_cast<unsigned char>(bits & 0xFF), static_cast<unsigned char>((bits >> 8) & 0xFF),
                 static_cast<unsigned char>((bits >> 16) & 0xFF), static_cast<unsigned char>(bits >> 24));
    return true;
}

long AppSettingsPackedColour(const Colour& colour)
{
    // Each channel is widened to an unsigned 32-bit value before shifting, because an alpha of 128
    // or more shifted by 24 would not fit a signed int.
    return static_cast<long>(
        static_cast<std::uint32_t>(colour.Red()) | (static_cast<std::uint32_t>(colour.Green()) << 8) |
        (static_cast<std::uint32_t>(colour.Blue()) << 16) | (static_cast<std::uint32_t>(colour.Alpha()) << 24));
}

void AppSettingsReadGradient(wxConfigBase& store, const wxString& key, GradientData& gradient)
{
    wxString text;
    if (store.Read(key, &text))
        ParseGradientData(text.utf8_string(), gradient);  // an unreadable text keeps the default
}

}  // namespace

// Colours, gradients and the fill rule keep the values passed in when the store has no usable
// entry, whereas width, cap and join are reset to 1.0, 0 and 0.
void LoadDrawingOptions(wxConfigBase& store, swstyles::DrawingOptions& options)
{
    AppSettingsReadPackedColour(store, wxS("Options/GlobalFillColor"), options.fillColour);
    AppSettingsReadPackedColour(store, wxS("Options/GlobalStrokeColor"), options.strokeColour);
    AppSettingsReadGradient(store, wxS("Options/GlobalFillGradient"), options.fillGradient);
    AppSettingsReadGradient(store, wxS("Options/GlobalStrokeGradient"), options.strokeGradient);
    options.strokeWidth = AppSettingsReadDouble(store, wxS("Options/GlobalStrokeWidth"), 1.0);
    options.lineCap = static_cast<int>(AppSettingsReadLong(store, wxS("Options/GlobalLineCap"), 0));
    options.lineJoin = static_cast<int>(AppSettingsReadLong(store, wxS("Options/GlobalLineJoin"), 0));
    // The dash pattern is not read: every run starts without one.
    options.dashArray.clear();
    options.dashOffset.clear();
    wxString rule;
    // The rule is matched without regard to case or surrounding spaces; any other word leaves
    // options.fillRule as it was.
    if (store.Read(wxS("Options/DefaultCompoundFillRule"), &rule)) {
        rule.Trim().Trim(false);
        if (rule.IsSameAs(wxS("evenodd"), false))
            options.fillRule = 1;
        else if (rule.IsSameAs(wxS("nonzero"), false))
            options.fillRule = 0;
    }
}

// Does not flush, so the writes depend on a later flush of the same store, such as the one that
// ends SaveSettings.
void SaveDrawingOptions(wxConfigBase& store, const swstyles::DrawingOptions& options, bool liveStyleExists)
{
    // The live style describes the defaults better than the options can;
    // the stored options stay as the last run without one left them.
    if (liveStyleExists)
        return;
    store.Write(wxS("Options/GlobalFillColor"), AppSettingsPackedColour(options.fillColour));
    store.Write(wxS("Options/GlobalStrokeColor"), AppSettingsPackedColour(options.strokeColour));
    // Gradients are stored as the SVG text that ParseGradientData reads back on loading.
    store.Write(wxS("Options/GlobalFillGradient"), wxString::FromUTF8(options.fillGradient.ToSvg()));
    store.Write(wxS("Options/GlobalStrokeGradient"), wxString::FromUTF8(options.strokeGradient.ToSvg()));
    store.Write(wxS("Options/GlobalStrokeWidth"), AppSettingsFormatDouble(options.strokeWidth));
    // Empty texts overwrite any dash pattern still in the store, in line with LoadDrawingOptions,
    // which starts without one.
    store.Write(wxS("Options/GlobalStrokeDashArray"), wxString());
    store.Write(wxS("Options/GlobalStrokeDashOffset"), wxString());
    store.Write(wxS("Options/GlobalLineCap"), static_cast<long>(options.lineCap));
    store.Write(wxS("Options/GlobalLineJoin"), static_cast<long>(options.lineJoin));
    store.Write(wxS("Options/DefaultCompoundFillRule"), options.fillRule == 1 ? wxS("evenodd") : wxS("nonzero"));
}

// Unlike the recent colours, an entry that is missing or cannot be parsed is skipped and the later
// ones move up: with a count of 3 and an unreadable second entry, two gradients are loaded.
void LoadRecentGradients(wxConfigBase& store, std::vector<GradientData>& gradients)
{
    gradients.clear();
    const long count = std::clamp<long>(AppSettingsReadLong(store, wxS("Persistent_Options/RecentGradients/Count"), 0),
                                        0, kMaxRecentColors);
    for (long i = 1; i <= count; ++i) {
        wxString text;
        GradientData gradient;
        if (store.Read(wxString::Format(wxS("Persistent_Options/RecentGradients/Gradient%ld"), i), &text) &&
            ParseGradientData(text.utf8_string(), gradient))
            gradients.push_back(gradient);
    }
}

void SaveRecentGradients(wxConfigBase& store, const std::vector<GradientData>& gradients)
{
    store.Write(wxS("Persistent_Options/RecentGradients/Count"), static_cast<long>(gradients.size()));
    // Numbering starts at 1 to match the loop in LoadRecentGradients.
    for (std::size_t i = 0; i < gradients.size(); ++i)
        store.Write(wxString::Format(wxS("Persistent_Options/RecentGradients/Gradient%zu"), i + 1),
                    wxString::FromUTF8(gradients[i].ToSvg()));
}

}  // namespace sw
