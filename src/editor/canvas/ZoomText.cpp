#include "editor/canvas/ZoomText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "editor/canvas/ZoomSteps.h"

namespace sw {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

ZoomTextMeaning ParseZoomText(std::string_view typed)
{
    const std::string_view trimmed = TrimBlanks(typed);
    if (trimmed.empty())
        return {};
    // Lower case with "-" and "_" as blanks and every run of blanks as one.
    std::string words;
    words.reserve(trimmed.size());
    for (char c : trimmed) {
        if (c == '-' || c == '_' || IsBlank(c))
            c = ' ';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c == ' ' && !words.empty() && words.back() == ' ')
            continue;
        words.push_back(c);
    }
    if (words == "fit canvas")
        return {ZoomTextMeaning::Kind::FitCanvas, 0};
    if (words == "actual" || words == "1:1" || words == "100")
        return {ZoomTextMeaning::Kind::Factor, 1};

    // The number is read from the text as typed: "-5" is a negative zoom,
    // not "5" with a word separator in front.
    std::string number;
    number.reserve(trimmed.size());
    for (const char c : trimmed) {
        if (c == '%')
            continue;
        number.push_back(c == ',' ? '.' : c);
    }
    const std::string_view digits = TrimBlanks(number);
    if (digits.empty())
        return {};
    double value = 0;
    // from_chars reads without the locale, so "2.5" is 2.5 on every desktop;
    // "1e999" comes back out of range and is refused with the rest.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value) || value <= 0)
        return {};
    return {ZoomTextMeaning::Kind::Factor, value / 100.0};
}

wxString FormatZoomPercent(float zoom)
{
    return wxString::Format(wxS("%.0f%%"), std::round(static_cast<double>(zoom) * 100.0));
}

float ClampZoomFactor(float factor)
{
    if (!std::isfinite(factor))
        return 1.f;
    const auto& steps = ZoomSteps();
    return std::clamp(factor, steps.front(), steps.back());
}

}  // namespace sw
