#include "common/text/DesktopEntry.h"

#include <utility>

#include "common/text/Utf8Validation.h"

namespace sw {

namespace {

bool IsDesktopEntryUtf8(const std::string& text)
{
    std::string message;
    return !text.empty() && ValidateUtf8(text, message);
}

// The program's icon: a rounded tile with a pen-drawn curve.
constexpr char kShapewrightIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">\n"
    "  <rect x=\"3\" y=\"3\" width=\"42\" height=\"42\" rx=\"9\" fill=\"#2f6fdf\"/>\n"
    "  <path d=\"M12 34 C16 14 30 14 36 30\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"4\" "
    "stroke-linecap=\"round\"/>\n"
    "  <circle cx=\"12\" cy=\"34\" r=\"3.5\" fill=\"#ffd54a\"/>\n"
    "  <circle cx=\"36\" cy=\"30\" r=\"3.5\" fill=\"#ffd54a\"/>\n"
    "</svg>\n";

}  // namespace

const char* ShapewrightIconSvg()
{
    return kShapewrightIconSvg;
}

bool QuoteDesktopExecArgument(const std::string& path, std::string& quoted)
{
    if (!IsDesktopEntryUtf8(path))
        return false;
    // Quoted only when a reserved character asks for it: launchers that split
    // the line at blanks without reading quotes then still find the program.
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    bool needsQuotes = false;
    std::string inner;
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
        needsQuotes = needsQuotes || reserved.find(c) != std::string::npos;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            inner += '\\';
        inner += c;
        if (c == '%')
            inner += '%';
    }
    if (!needsQuotes) {
        quoted = inner;
        return true;
    }
    // The value of the key is a string: its own escape rule comes first when
    // it is read, so every backslash of the quoted form is doubled.
    std::string result(1, '"');
    result.reserve(inner.size() * 2 + 2);
    for (const char c : inner) {
        if (c == '\\')
            result += '\\';
        result += c;
    }
    result += '"';
    quoted = std::move(result);
    return true;
}

std::string BuildSchemeDesktopEntry(const std::string& quotedProgram, const std::string& iconPath)
{
    std::string iconValue;
    for (const char c : iconPath) {
        if (c == '\\')
            iconValue += '\\';
        iconValue += c;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quorvel Shapewright\n"
           "Comment=Opens shapewright links in the icon editor\n"
           "Exec=" +
           quotedProgram +
           " %u\n"
           "Icon=" +
           iconValue +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=x-scheme-handler/shapewright;\n";
}

std::string DesktopEntryExecProgram(std::string_view entry)
{
    std::size_t at = 0;
    while (at < entry.size()) {
        std::size_t end = entry.find('\n', at);
        if (end == std::string_view::npos)
            end = entry.size();
        const std::string_view line = entry.substr(at, end - at);
        if (line.substr(0, 5) == "Exec=") {
            const std::string_view value = line.substr(5);
            if (!value.empty() && value.front() == '"') {
                // Up to the closing quote: the value is read as a string
                // first (a doubled backslash is one), then as the quoted
                // argument, where a backslash escapes the next character.
                bool escaped = false;
                for (std::size_t i = 1; i < value.size(); ++i) {
                    char c = value[i];
                    if (c == '\\' && i + 1 < value.size()) {
                        c = value[i + 1] == '\\' ? '\\' : value[i + 1];
                        ++i;
                    }
                    if (escaped) {
                        escaped = false;
                        continue;
                    }
                    if (c == '\\')
                        escaped = true;
                    else if (c == '"')
                        return std::string(value.substr(0, i + 1));
                }
                return std::string(value);
            }
            return std::string(value.substr(0, value.find(' ')));
        }
        at = end + 1;
    }
    return {};
}

}  // namespace sw
