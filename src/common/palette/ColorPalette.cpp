#include "common/palette/ColorPalette.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "common/text/TextHelpers.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultPaletteFile = "_default.qvpal";
// A palette needs three levels (root, swatch, name); a little room is left
// for elements that readers skip.
constexpr std::size_t kMaxPaletteNestingDepth = 16;

// Reads a whole regular file of at most kMaxPaletteFileBytes.
std::optional<std::string> ReadSmallFile(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxPaletteFileBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data;
    data.resize(static_cast<std::size_t>(size) + 1);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (in.bad())
        return std::nullopt;
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > kMaxPaletteFileBytes)
        return std::nullopt; // grew while being read
    data.resize(got);
    return data;
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// A bounded big-endian reader: every read fails past the end of the data.
class AcoReader {
public:
    explicit AcoReader(const std::string& data) : data_(data) {}

    bool Read(std::uint16_t& out)
    {
        if (pos_ + 2 > data_.size())
            return false;
        out = static_cast<std::uint16_t>((static_cast<unsigned char>(data_[pos_]) << 8) |
                                         static_cast<unsigned char>(data_[pos_ + 1]));
        pos_ += 2;
        return true;
    }
    std::size_t Position() const { return pos_; }
    void Seek(std::size_t pos) { pos_ = std::min(pos, data_.size()); }
    std::size_t Remaining() const { return data_.size() - pos_; }

private:
    const std::string& data_;
    std::size_t pos_ = 0;
};

unsigned char TruncatedByte(double channel)
{
    const double scaled = channel * 255.0;
    if (!(scaled > 0))
        return 0;
    return static_cast<unsigned char>(std::min(scaled, 255.0));
}

bool AcoColour(std::uint16_t space, std::uint16_t w, std::uint16_t x, std::uint16_t y, std::uint16_t z,
               sw::Colour& out)
{
    switch (space) {
    case 0: // RGB: the high byte of each channel
        out = sw::Colour(static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(x >> 8),
                         static_cast<unsigned char>(y >> 8));
        return true;
    case 1: { // HSB
        double h = w / 65535.0;
        if (h >= 1.0)
            h = 0.0;
        const double s = x / 65535.0;
        const double v = y / 65535.0;
        const int i6 = static_cast<int>(h * 6.0);
        const double f = h * 6.0 - i6;
        const double p = v * (1 - s);
        const double q = v * (1 - s * f);
        const double t = v * (1 - s * (1 - f));
        double r = v, g = t, b = p;
        switch (i6) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
        }
        out = sw::Colour(TruncatedByte(r), TruncatedByte(g), TruncatedByte(b));
        return true;
    }
    case 2: { // CMYK, stored inverted
        auto ink = [](std::uint16_t value) { return std::clamp(1.0 - value / 65535.0, 0.0, 1.0); };
        const double c = ink(w), m = ink(x), yy = ink(y), k = ink(z);
        out = sw::Colour(TruncatedByte(1 - (c * (1 - k) + k)), TruncatedByte(1 - (m * (1 - k) + k)),
                         TruncatedByte(1 - (yy * (1 - k) + k)));
        return true;
    }
    case 8: { // grayscale, 0 white to 10000 black
        const unsigned char level = TruncatedByte(1 - w / 10000.0);
        out = sw::Colour(level, level, level);
        return true;
    }
    default:
        return false;
    }
}

std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units)
{
    wxString text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        text += wxUniChar(cp);
    }
    return Utf8(text);
}

bool HasExtension(const fs::path& path, const char* extension)
{
    return path.extension().string() == extension; // the file's own extension, letter case included
}

} // namespace

ColorPalette::ColorPalette(const std::string& paletteName) : name(paletteName) {}

bool ColorPalette::LoadFromXml(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    filePath = path;
    editable = true;
    const std::optional<std::string> data = ReadSmallFile(path);
    if (!data)
        return false;
    // Our own writers never declare a DTD; refusing one keeps entity
    // expansion out of the reader.
    if (data->find("<!DOCTYPE") != std::string::npos || data->find("<!ENTITY") != std::string::npos)
        return false;
    if (!XmlNestingWithin(*data, kMaxPaletteNestingDepth))
        return false;
    wxLogNull quiet;
    wxMemoryInputStream stream(data->data(), data->size());
    wxXmlDocument doc;
    if (!doc.Load(stream) || doc.GetRoot() == nullptr)
        return false;
    const wxXmlNode* root = doc.GetRoot();
    if (root->GetName() != "QuorvelPalette")
        return false;
    for (const wxXmlNode* child = root->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& tag = child->GetName();
        if (tag == "Name") {
            name = Utf8(child->GetNodeContent());
        } else if (tag == "Swatch") {
            std::string swatchName;
            sw::Colour colour;
            for (const wxXmlNode* part = child->GetChildren(); part != nullptr; part = part->GetNext()) {
                if (part->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                if (part->GetName() == "Name") {
                    swatchName = Utf8(part->GetNodeContent());
                } else if (part->GetName() == "Color") {
                    colour = sw::Colour();
                    ParseColourString(Utf8(part->GetNodeContent()), colour);
                }
            }
            colors.push_back(colour);
            swatchNames.push_back(swatchName);
        } else if (tag == "Break") {
            colors.push_back(sw::Colour(0, 0, 0, 255));
            swatchNames.emplace_back();
        }
    }
    return true;
}

bool ColorPalette::LoadFromAco(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    filePath = path;
    editable = false;
    const std::optional<std::string> data = ReadSmallFile(path);
    if (!data)
        return false;
    name = fs::path(path).stem().string();

    AcoReader reader(*data);
    std::uint16_t version = 0;
    std::uint16_t count = 0;
    if (!reader.Read(version) || !reader.Read(count) || count == 0)
        return false;
    constexpr std::size_t kEntryBytes = 10;
    const std::size_t afterVersion1 = static_cast<std::size_t>(count) * kEntryBytes + 4;
    bool named = false;
    if (data->size() > afterVersion1) {
        reader.Seek(afterVersion1);
        std::uint16_t marker = 0;
        if (reader.Read(marker) && marker == 2) {
            if (!reader.Read(count) || count == 0)
                return false;
            named = true;
        } else {
            reader.Seek(4);
        }
    }
    if (!named) {
        if (version == 2)
            named = true;
        else if (version != 1)
            return false;
    }
    // Every entry needs at least its five numbers (and, named, the zero and
    // the length): a count the file cannot hold is refused before reading.
    const std::size_t minimumEntry = named ? kEntryBytes + 4 : kEntryBytes;
    if (static_cast<std::size_t>(count) * minimumEntry > reader.Remaining())
        return false;

    for (unsigned i = 1; i <= count; ++i) {
        std::uint16_t space = 0, w = 0, x = 0, y = 0, z = 0;
        if (!reader.Read(space) || !reader.Read(w) || !reader.Read(x) || !reader.Read(y) || !reader.Read(z))
            return false;
        sw::Colour colour;
        if (!AcoColour(space, w, x, y, z, colour))
            return false;
        std::string swatchName;
        if (named) {
            std::uint16_t zero = 0;
            std::uint16_t length = 0;
            if (!reader.Read(zero) || !reader.Read(length))
                return false;
            if (static_cast<std::size_t>(length) * 2 > reader.Remaining())
                return false;
            std::vector<std::uint16_t> units;
            bool ended = false;
            for (unsigned k = 0; k < length; ++k) {
                std::uint16_t unit = 0;
                reader.Read(unit);
                if (unit == 0)
                    ended = true;
                // Longer names are cut to the room a name has; the rest of
                // their units is read and dropped.
                if (!ended && units.size() < kAcoNameRoom - 1)
                    units.push_back(unit);
            }
            swatchName = Utf16ToUtf8(units);
        } else {
            swatchName = "Color " + std::to_string(i);
        }
        colors.push_back(colour);
        swatchNames.push_back(swatchName);
    }
    return true;
}

namespace {

std::string& PalettesFolder()
{
    static std::string folder;
    return folder;
}

} // namespace

void SetPalettesFolder(const std::string& folder)
{
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    PalettesFolder() = f;
}

const std::string& GetPalettesFolder()
{
    return PalettesFolder();
}

std::vector<ColorPalette>& LoadedColorPalettes()
{
    static std::vector<ColorPalette> palettes;
    return palettes;
}

void LoadColorPalettes()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    std::vector<ColorPalette>& palettes = LoadedColorPalettes();
    palettes.clear();
    const std::string folder = GetPalettesFolder();
    if (folder.empty())
        return;
    ColorPalette standard;
    if (standard.LoadFromXml(folder + "/" + kDefaultPaletteFile))
        palettes.push_back(std::move(standard));

    // A palettes folder with more files than this is not read further.
    constexpr std::size_t kMaxPaletteFiles = 10000;
    std::size_t seen = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (++seen > kMaxPaletteFiles)
            break;
        const fs::path& entry = it->path();
        const std::string fileName = entry.filename().string();
        if (fileName.empty() || fileName.front() == '.' || fileName.find('.') == std::string::npos ||
            fileName == kDefaultPaletteFile)
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string full = folder + "/" + fileName;
        ColorPalette palette;
        bool ok = false;
        if (HasExtension(entry, ".aco"))
            ok = palette.LoadFromAco(full);
        else if (HasExtension(entry, ".qvpal"))
            ok = palette.LoadFromXml(full);
        else
            continue;
        if (ok)
            palettes.push_back(std::move(palette));
    }
}
