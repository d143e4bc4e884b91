#include "editor/dialogs/DialogChecks.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/text/NumberText.h"

namespace sw {

std::size_t Utf16Length(const wxString& text)
{
    std::size_t units = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        units += static_cast<wxUint32>(*it) > 0xFFFF ? 2 : 1;
    return units;
}

std::optional<double> ReadWholeDecimal(const wxString& text)
{
    const std::string bytes = text.utf8_string();
    const std::string_view number = TrimClassicSpace(bytes);
    if (number.empty() || MatchDecimal(number) != number.size())
        return std::nullopt;
    double value = 0;
    const NumberRead read = ReadDecimal(number, value);
    if ((read != NumberRead::Ok && read != NumberRead::Underflow) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {
wxString Chars(double value, std::chars_format format, int precision)
{
    char buffer[400];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return written.ec == std::errc() ? wxString::FromAscii(buffer, written.ptr - buffer) : wxString();
}
}  // namespace

wxString FormatSignificant(double value, int significant)
{
    return Chars(value, std::chars_format::general, significant);
}

wxString FormatFixed(double value, int decimals) { return Chars(value, std::chars_format::fixed, decimals); }

}  // namespace sw
