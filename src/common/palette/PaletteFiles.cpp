/*
 * Builds the XML text of a palette and passes it to the shared atomic file writer, and supplies
 * the name, file name and colour helpers around that. Lookup by name, unique naming and the test
 * for the reserved default name share one case-blind comparison, so they agree on which names are
 * equal. The remembered palette lives in the settings as a name and becomes an index only by
 * searching the loaded list. One process-wide observer slot carries word of list changes.
 */
#include "common/palette/PaletteFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <wx/string.h>

#include "common/files/SourceFile.h"
#include "common/settings/Settings.h"
#include "common/text/XmlText.h"

namespace sw {

namespace {

// Names and colour texts keep a carriage return through a reader's
// line-end normalisation.
void AppendPaletteXmlText(std::string& out, const std::string& text)
{
    // Quotes are left alone because this text only goes between tags, never into an attribute
    // value.
    static constexpr XmlEscaper kPaletteTextEscaper{"&<>\r"};
    kPaletteTextEscaper.Append(out, text);
}

std::string LowerHexColour(const sw::Colour& colour)
{
    // Exactly "#", eight digits and the terminating null.
    char text[10];
    if (colour.Alpha() == 255)
        std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue(),
                      colour.Alpha());
    return text;
}

bool FileOrLinkExists(const std::string& path)
{
    // The link itself is queried, not its target, so a dangling link still counts as taken. The
    // error_code overload keeps a failed query from throwing.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::string TrimPaletteText(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // Some non-blank character exists here, so the second search cannot fail. For "  a b " first
    // is 2 and last is 4, giving 3 characters, "a b".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string ColorPaletteXml(const ColorPalette& palette)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorvelPalette>\n  <Name>";
    AppendPaletteXmlText(out, palette.name);
    out += "</Name>\n";
    // Names and colours are parallel lists; entries past the end of the shorter one are not
    // written.
    const std::size_t count = std::min(palette.swatchNames.size(), palette.colors.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = TrimPaletteText(palette.swatchNames[i]);
        // A break has no colour in the file, so the colour stored at its index is dropped.
        if (name.empty()) {
            out += "  <Break/>\n";
            continue;
        }
        const sw::Colour& colour = palette.colors[i];
        // A translucent swatch keeps its alpha as a fourth byte, which the
        // reader takes back; an invalid colour is written as black.
        const std::string colourText = colour.IsOk() ? LowerHexColour(colour) : "#000000";
        out += "  <Swatch>\n    <Name>";
        AppendPaletteXmlText(out, name);
        out += "</Name>\n    <Color>";
        AppendPaletteXmlText(out, colourText);
        out += "</Color>\n  </Swatch>\n";
    }
    out += "</QuorvelPalette>\n";
    return out;
}

bool SaveColorPaletteFile(const ColorPalette& palette, const std::string& path, std::string* error)
{
    if (path.empty()) {
        if (error)
            *error = "The palette has no file.";
        return false;
    }
    // No disk baseline and replacing allowed: an existing file is overwritten without a conflict
    // check.
    return SaveFileAtomically(std::filesystem::path(path), ColorPaletteXml(palette), nullptr, false, error);
}

bool PaletteNamesEqualIgnoringCase(const std::string& a, const std::string& b)
{
    // Comparing as wxString rather than bytes lets letters outside ASCII match in either case too.
    return wxString::FromUTF8(a).IsSameAs(wxString::FromUTF8(b), false);
}

int FindSelectedColorPaletteIndex()
{
    const std::string& wanted = CurrentSettings().selectedColorPalette;
    const std::vector<ColorPalette>& palettes = LoadedColorPalettes();
    for (std::size_t i = 0; i < palettes.size(); ++i)
        if (PaletteNamesEqualIgnoringCase(palettes[i].name, wanted))
            return static_cast<int>(i);
    return -1;
}

int FindPaletteByName(const std::string& name, const std::vector<ColorPalette>& palettes)
{
    for (std::size_t i = 0; i < palettes.size(); ++i)
        if (PaletteNamesEqualIgnoringCase(palettes[i].name, name))
            return static_cast<int>(i);
    return -1;
}

void SetRememberedPaletteName(const std::string& name)
{
    // This comparison is exact, so a change of letter case alone is still stored, while an
    // identical name causes no settings update.
    if (CurrentSettings().selectedColorPalette == name)
        return;
    // The settings are replaced as a whole, so the change is made on a full copy to keep the other
    // values.
    Settings settings = CurrentSettings();
    settings.selectedColorPalette = name;
    SetCurrentSettings(settings);
}

namespace {

std::function<void()>& PaletteListObserver()
{
    static std::function<void()> observer;
    return observer;
}

}  // namespace

void NotifyPaletteListChanged()
{
    // Calling an empty std::function would throw, and having no observer is a normal state.
    if (PaletteListObserver())
        PaletteListObserver()();
}

std::function<void()> SetPaletteListObserver(std::function<void()> observer)
{
    // The old observer is moved out before the slot is overwritten, so the caller can put it back
    // later.
    std::function<void()> previous = std::move(PaletteListObserver());
    PaletteListObserver() = std::move(observer);
    return previous;
}

std::string PaletteColourName(const sw::Colour& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
    return text;
}

std::string PaletteColourNameWithAlpha(const sw::Colour& colour)
{
    if (colour.Alpha() == 255)
        return PaletteColourName(colour);
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue(),
                  colour.Alpha());
    return text;
}

std::uint32_t PaletteColourKey(const sw::Colour& colour)
{
    // Each channel is widened before its shift, since 255 shifted by 24 does not fit a signed int.
    // Alpha is the top byte, so sorting by key orders by alpha first, then blue, green and red.
    // Opaque red gives 0xFF0000FF.
    return static_cast<std::uint32_t>(colour.Red()) | static_cast<std::uint32_t>(colour.Green()) << 8 |
           static_cast<std::uint32_t>(colour.Blue()) << 16 | static_cast<std::uint32_t>(colour.Alpha()) << 24;
}

PaletteHsv ColourToHsv(const sw::Colour& colour)
{
    const double r = colour.Red() / 255.0;
    const double g = colour.Green() / 255.0;
    const double b = colour.Blue() / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    PaletteHsv hsv;
    hsv.value = max;
    // Greys and black take the zero branch, which also avoids dividing by zero.
    hsv.saturation = (max == min || max == 0) ? 0 : delta / max;
    if (max != min) {
        double hue;
        // Exact comparison works because max is a copy of one of the three. (255, 128, 0) gives a
        // hue of about 30.
        if (max == r)
            hue = 60 * ((g - b) / delta);
        else if (max == g)
            hue = 60 * ((b - r) / delta + 2);
        else
            hue = 60 * ((r - g) / delta + 4);
        // Only the red case can go negative: (255, 0, 128) gives about -30, which becomes about
        // 330.
        if (hue < 0)
            hue += 360;
        if (hue >= 360)
            hue -= 360;
        hsv.hue = hue;
    }
    return hsv;
}

std::string SanitizePaletteFileName(const std::string& name)
{
    std::string base = TrimPaletteText(name);
    // Going byte by byte cannot split a UTF-8 character, whose bytes beyond ASCII are all 0x80 or
    // above.
    for (char& c : base)
        if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            c = '_';
    // Tested after the replacement, so "/default", which has just become "_default", is caught as
    // well.
    if (base.empty() || PaletteNamesEqualIgnoringCase(base, "_default"))
        return "Palette";
    return base;
}

std::string MakeUniquePaletteFileName(const std::string& name, const std::string& folder)
{
    const std::string base = SanitizePaletteFileName(name);
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    std::string candidate = prefix + base + ".qvpal";
    // Nothing is created here, so repeated calls return the same path until something exists
    // there.
    for (int n = 2; FileOrLinkExists(candidate); ++n)
        candidate = prefix + base + "_" + std::to_string(n) + ".qvpal";
    return candidate;
}

std::string MakeUniquePaletteName(const std::string& name, const std::vector<ColorPalette>& palettes)
{
    const auto taken = [&palettes](const std::string& candidate) {
        return std::any_of(palettes.begin(), palettes.end(), [&candidate](const ColorPalette& palette) {
            return PaletteNamesEqualIgnoringCase(palette.name, candidate);
        });
    };
    if (!taken(name))
        return name;
    // Ends because the list is finite. The suffix is added to the name as given, so a taken "Warm
    // (2)" becomes "Warm (2) (2)".
    for (int n = 2;; ++n) {
        std::string candidate = name + " (" + std::to_string(n) + ")";
        if (!taken(candidate))
            return candidate;
    }
}

bool IsDefaultPaletteFile(const std::string& path)
{
    // Only the last path component counts, so such a file is recognised in any folder.
    return PaletteNamesEqualIgnoringCase(std::filesystem::path(path).filename().string(), "_default.qvpal");
}

}  // namespace sw
