#include "svg/writer/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/text/NumberText.h"
#include "common/text/PathDataLexer.h"

namespace swsvg {

namespace {

// Fixed-point text is cut where a 64-byte buffer would end.
constexpr std::size_t kMaxFixedTextLength = 63;
// Beyond this many decimals a double's expansion is exact, so more digits
// change nothing in the first 63 characters.
constexpr int kMaxUsefulPrecision = 1100;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(text[i]) != prefix[i])
            return false;
    }
    return true;
}

// The infinity and not-a-number spellings that the standard string-to-float
// conversion accepts after an optional sign; 0 when none starts the text.
std::size_t MatchSpecialNumber(std::string_view text, float& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::string_view rest = text.substr(i);
    if (StartsWithNoCase(rest, "infinity")) {
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return i + 8;
    }
    if (StartsWithNoCase(rest, "inf")) {
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return i + 3;
    }
    if (StartsWithNoCase(rest, "nan")) {
        value = negative ? -std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::quiet_NaN();
        std::size_t end = i + 3;
        if (end < text.size() && text[end] == '(') {
            std::size_t j = end + 1;
            while (j < text.size() && (sw::IsDigit(text[j]) || text[j] == '_' ||
                                       (LowerAscii(text[j]) >= 'a' && LowerAscii(text[j]) <= 'z')))
                ++j;
            if (j < text.size() && text[j] == ')')
                end = j + 1;
        }
        return end;
    }
    return 0;
}

// Reads a whole number in the way of a classic-locale stream extraction: the
// text must hold one decimal number and nothing else. Too large fails; too
// small reads as zero.
bool ReadWholeNumber(std::string_view text, double& value)
{
    text = sw::TrimClassicSpace(text);
    const std::size_t length = sw::MatchDecimal(text);
    if (length == 0 || length != text.size())
        return false;
    double parsed = 0;
    const sw::NumberRead read = sw::ReadDecimal(text, parsed);
    if (read != sw::NumberRead::Ok && read != sw::NumberRead::Underflow)
        return false;
    value = parsed;
    return true;
}

std::string FormatGeneralSixDigits(double value)
{
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    return std::string(buffer.data(), result.ptr);
}

// Fixed-point text without trailing zeros, a bare point or the zero before
// the point, appended to `out`.
void AppendShortened(std::string& out, std::string_view text)
{
    if (text.size() > 1 && text.substr(0, 2) == "0.") {
        text.remove_prefix(1);
    } else if (text.size() > 2 && text.substr(0, 3) == "-0.") {
        out += '-';
        text.remove_prefix(2);
    }
    out.append(text);
}

// No rounding: the shortest fixed-point text that reads back to the same
// value (no exponent, which not every reader of path data takes apart).
template <typename Number>
void AppendShortestNumber(std::string& out, Number value)
{
    if (!std::isfinite(value)) {
        AppendShortened(out, std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
        return;
    }
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    AppendShortened(out, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// Appends FormatTrimmedNumber's text to `out` without a temporary string.
void AppendTrimmedNumber(std::string& out, float value, int precision)
{
    if (precision < 0) {
        AppendShortestNumber(out, value);
        return;
    }
    const int p = std::clamp(precision, 0, kMaxUsefulPrecision);
    // The integer part of a float has at most 39 digits.
    char small[128];
    std::string large;
    char* first = small;
    char* last = small + sizeof small;
    if (p > 80) {
        large.resize(static_cast<std::size_t>(p) + 64);
        first = large.data();
        last = first + large.size();
    }
    const auto result = std::to_chars(first, last, static_cast<double>(value), std::chars_format::fixed, p);
    std::string_view text(first, static_cast<std::size_t>(result.ptr - first));
    if (text.size() > kMaxFixedTextLength)
        text = text.substr(0, kMaxFixedTextLength);

    if (p > 0 && text.find('.') != std::string_view::npos) {
        while (!text.empty() && text.back() == '0')
            text.remove_suffix(1);
        if (!text.empty() && text.back() == '.')
            text.remove_suffix(1);
    }
    if (text.size() > 1 && text.substr(0, 2) == "0.") {
        text.remove_prefix(1);
    } else if (text.size() > 2 && text.substr(0, 3) == "-0.") {
        out += '-';
        text.remove_prefix(2);
    }
    out.append(text);
}

// Appends ReformatNumberText's result.
void AppendReformattedNumber(std::string& out, std::string_view text, int precision)
{
    if (text.empty())
        return;
    std::string_view rest = text;
    while (!rest.empty() && sw::IsClassicSpace(rest.front()))
        rest.remove_prefix(1);
    if (precision < 0) {
        // No rounding: the number as the text gives it, to the last digit a
        // double holds, in its shortest form.
        const std::size_t length = sw::MatchDecimal(rest);
        double exact = 0;
        if (length == 0 || sw::ReadDecimal(rest.substr(0, length), exact) != sw::NumberRead::Ok)
            out.append(text);
        else
            AppendShortestNumber(out, exact);
        return;
    }
    float value = 0;
    const std::size_t length = sw::MatchDecimal(rest);
    if (length > 0) {
        if (sw::ReadDecimal(rest.substr(0, length), value) != sw::NumberRead::Ok) {
            out.append(text);
            return;
        }
    } else if (MatchSpecialNumber(rest, value) == 0) {
        out.append(text);
        return;
    }
    AppendTrimmedNumber(out, value, precision);
}

}  // namespace

std::string FormatTrimmedNumber(float value, int precision)
{
    std::string text;
    AppendTrimmedNumber(text, value, precision);
    return text;
}

std::string ReformatNumberText(std::string_view text, int precision)
{
    std::string result;
    AppendReformattedNumber(result, text, precision);
    return result;
}

std::string NormalizeNumberAttribute(std::string_view text, bool minify, int precision)
{
    const std::string_view trimmed = sw::TrimClassicSpace(text);
    if (trimmed.empty())
        return std::string();
    std::string_view number = trimmed;
    const bool percent = number.back() == '%';
    if (percent)
        number = sw::TrimClassicSpace(number.substr(0, number.size() - 1));

    double value = 0;
    if (number.empty() || !TryParseSvgNumber(number, value))
        return std::string(trimmed);

    std::string result;
    if (minify && precision < 0)
        AppendShortestNumber(result, value);
    else
        result = minify ? FormatTrimmedNumber(static_cast<float>(value), precision) : FormatGeneralSixDigits(value);
    if (percent)
        result += '%';
    return result;
}

bool TryParseSvgNumber(std::string_view text, double& value)
{
    std::string copy;
    copy.reserve(text.size());
    for (char c : text) {
        if (c != '\0')
            copy += c;
    }
    std::string_view view = sw::TrimClassicSpace(copy);
    if (view.empty())
        return false;
    if (view.size() > 1 && (view.front() == '"' || view.front() == '\'') && view.back() == view.front()) {
        view = sw::TrimClassicSpace(view.substr(1, view.size() - 2));
        if (view.empty())
            return false;
    }
    if (ReadWholeNumber(view, value))
        return true;
    if (view.find(',') != std::string_view::npos && view.find('.') == std::string_view::npos) {
        std::string swapped(view);
        std::replace(swapped.begin(), swapped.end(), ',', '.');
        return ReadWholeNumber(swapped, value);
    }
    return false;
}

std::string ShortenHexColor(std::string_view text)
{
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#')
        return std::string(text);
    std::string lower(text);
    for (char& c : lower)
        c = LowerAscii(c);
    for (std::size_t i = 1; i + 1 < lower.size(); i += 2) {
        if (lower[i] != lower[i + 1])
            return lower;
    }
    std::string shortened = "#";
    for (std::size_t i = 1; i < lower.size(); i += 2)
        shortened += lower[i];
    return shortened;
}

}  // namespace swsvg

namespace wxlunasvg {

std::string minifyPathData(std::string_view pathData, int precision)
{
    // Commas and runs of white space become single blanks, trimmed at both
    // ends.
    std::string spaced;
    spaced.reserve(pathData.size());
    bool pendingBlank = false;
    for (char c : pathData) {
        if (c == ',' || sw::IsClassicSpace(c)) {
            pendingBlank = true;
            continue;
        }
        if (pendingBlank && !spaced.empty())
            spaced += ' ';
        pendingBlank = false;
        spaced += c;
    }

    // A blank is dropped after a command letter and before a sign. Blanks are
    // single here, so a blank's neighbours are never blanks.
    std::string joined;
    joined.reserve(spaced.size());
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        const char c = spaced[i];
        if (c == ' ') {
            const bool afterCommand = i > 0 && sw::IsPathCommand(spaced[i - 1]);
            const bool beforeSign = i + 1 < spaced.size() && (spaced[i + 1] == '+' || spaced[i + 1] == '-');
            if (afterCommand || beforeSign)
                continue;
        }
        joined += c;
    }

    // Every number, an optional minus with digits and a fraction or with
    // digits alone, is rewritten. A sign-less "+" and an exponent's letter are
    // not part of a number, so they stay where they are.
    std::string out;
    out.reserve(joined.size());
    const std::size_t n = joined.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = joined[i];
        if (c == '-' || c == '.' || sw::IsDigit(c)) {
            std::size_t j = i + (c == '-' ? 1 : 0);
            std::size_t k = j;
            while (k < n && sw::IsDigit(joined[k]))
                ++k;
            std::size_t end = 0;
            if (k + 1 < n && joined[k] == '.' && sw::IsDigit(joined[k + 1])) {
                end = k + 1;
                while (end < n && sw::IsDigit(joined[end]))
                    ++end;
            } else if (k > j) {
                end = k;
            }
            if (end > 0) {
                swsvg::AppendReformattedNumber(out, std::string_view(joined).substr(i, end - i), precision);
                i = end;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace wxlunasvg
