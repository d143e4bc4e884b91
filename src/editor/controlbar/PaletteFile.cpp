#include "editor/controlbar/PaletteFile.h"

#include <algorithm>
#include <filesystem>
#include <wx/intl.h>

#include "common/files/SourceFile.h"
#include "common/text/XmlText.h"
#include "editor/controlbar/ColourMenu.h"

namespace sw {

namespace {

// Names and colour texts keep a carriage return through a reader's
// line-end normalisation.
void AppendPaletteXmlText(std::string& out, const std::string& text)
{
    static constexpr XmlEscaper kPaletteTextEscaper{"&<>\r"};
    kPaletteTextEscaper.Append(out, text);
}

std::string TrimPaletteName(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string ColorPaletteXml(const ColorPalette& palette)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorvelPalette>\n  <Name>";
    AppendPaletteXmlText(out, palette.name);
    out += "</Name>\n";
    const std::size_t count = std::min(palette.swatchNames.size(), palette.colors.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = TrimPaletteName(palette.swatchNames[i]);
        if (name.empty()) {
            out += "  <Break/>\n";
            continue;
        }
        const sw::Colour& colour = palette.colors[i];
        std::string colourText = colour.IsOk() ? ColourHtmlText(colour).Lower().ToStdString() : "#000000";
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
    return SaveFileAtomically(std::filesystem::path(path), ColorPaletteXml(palette), nullptr, false, error);
}

bool AddColourToPaletteFile(ColorPalette& palette, const sw::Colour& colour, std::string* error)
{
    const std::vector<sw::Colour> colours = palette.colors;
    const std::vector<std::string> names = palette.swatchNames;
    palette.colors.push_back(colour);
    palette.swatchNames.push_back(ColourHtmlText(colour).Upper().ToStdString());
    if (SaveColorPaletteFile(palette, palette.filePath, error))
        return true;
    palette.colors = colours;
    palette.swatchNames = names;
    return false;
}

wxString PaletteSaveFailureMessage(const std::string& path)
{
    return _("Unable to save the palette file:\n") + wxString::FromUTF8(path);
}

}  // namespace sw
