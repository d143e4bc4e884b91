/*
 * Formats version pairs and compares a version text with a pair by reading up to two integers from
 * it and putting both sides on one major * 100 + minor scale.
 */
#include "editor/frame/ProgramVersion.h"

#include <string>

namespace sw {

wxString FormatVersion(int major, int minor) { return wxString::Format(wxS("%d.%02d"), major, minor); }

namespace {

// A leading optional sign and digits, as "%d" reads them; false when no digit
// follows.
bool ReadVersionInteger(const std::string& text, std::size_t& at, long long& value)
{
    std::size_t i = at;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digits = i;
    long long number = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Saturate instead of overflowing on an absurd version text.
        if (number < 1'000'000'000LL)
            number = number * 10 + (text[i] - '0');
        // Digits beyond the limit are still passed over, so that the position ends after the whole
        // number and a following dot is found.
        ++i;
    }
    // On failure the caller's position and value are left untouched.
    if (i == digits)
        return false;
    value = negative ? -number : number;
    at = i;
    return true;
}

}  // namespace

int CompareVersion(const wxString& text, int major, int minor)
{
    const std::string bytes = text.utf8_string();
    std::size_t at = 0;
    long long first = 0;
    if (!ReadVersionInteger(bytes, at, first))
        return 0;
    long long second = 0;
    if (at < bytes.size() && bytes[at] == '.') {
        ++at;
        if (!ReadVersionInteger(bytes, at, second))
            second = 0;
    }
    // "2.3" gives 203, below 230. A minor part over 99 carries into the major: "2.130" gives 330,
    // equal to 3.30.
    const long long left = first * 100 + second;
    const long long right = static_cast<long long>(major) * 100 + minor;
    return left < right ? -1 : (left > right ? 1 : 0);
}

}  // namespace sw
