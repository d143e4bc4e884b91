/*
 * Gives numbers, colors, transforms and gradient coordinates one fixed spelling and joins them
 * into a text by which whole styles are compared. MakeAppearanceKey validates a copy of the style
 * before it calls the helpers, which matters because the number helper does not check its
 * characters. AddCapturedStyles maps these texts to library positions, appends the styles whose
 * text is not found, and hands over the merged copy only after it could also be written out.
 */
#include "styles/library/AppearanceKey.h"

#include <numeric>
#include <set>

#include "common/text/TextNote.h"
#include "styles/library/LibraryFile.h"
#include "styles/library/StyleText.h"

namespace swstyles {

// The length keeps neighbouring fields apart: "ab" then "c" gives "2:ab1:c", while "a" then "bc"
// gives "1:a2:bc".
void AppendKeyField(std::string& key, std::string_view text)
{
    key += std::to_string(text.size());
    key += ':';
    key += text;
}

// Collects all digits into one integer and keeps the scale in the exponent. "0.50" gives digits
// "050" and adjustment -2, then "5e-1"; "50%" starts at -2 and also ends as "5e-1". The text must
// already be a well-formed number.
std::string CanonicalDecimal(std::string_view text, bool allowPercent)
{
    const std::string original(text);
    long long adjustment = 0;
    if (allowPercent && !text.empty() && text.back() == '%') {
        text.remove_suffix(1);
        adjustment = -2;
    }
    std::string_view mantissa = text;
    std::string_view exponentText;
    const std::size_t e = text.find_first_of("eE");
    if (e != std::string_view::npos) {
        mantissa = text.substr(0, e);
        exponentText = text.substr(e + 1);
    }
    bool negative = false;
    if (!mantissa.empty() && (mantissa.front() == '-' || mantissa.front() == '+')) {
        negative = mantissa.front() == '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    const std::size_t point = mantissa.find('.');
    if (point != std::string_view::npos) {
        digits.append(mantissa.substr(0, point));
        digits.append(mantissa.substr(point + 1));
        adjustment -= static_cast<long long>(mantissa.size() - point - 1);
    } else {
        digits.append(mantissa);
    }
    // Sign and exponent are dropped for zero, so "-0.00" and "0e5" both become "0". Empty text
    // ends here as well.
    if (digits.find_first_not_of('0') == std::string::npos)
        return "0";
    bool exponentNegative = false;
    if (!exponentText.empty() && (exponentText.front() == '-' || exponentText.front() == '+')) {
        exponentNegative = exponentText.front() == '-';
        exponentText.remove_prefix(1);
    }
    long long exponentValue = 0;
    for (std::size_t i = 0; i < exponentText.size(); ++i) {
        // Tested before each further digit, so the value stays near ten million at most and cannot
        // overflow. "1e9999999" is still computed, while "1e99999999" keeps its own text, percent
        // sign included.
        if (exponentValue > 1000000)
            return "decimal:" + original;
        exponentValue = exponentValue * 10 + (exponentText[i] - '0');
    }
    long long exponent = adjustment + (exponentNegative ? -exponentValue : exponentValue);
    digits.erase(0, digits.find_first_not_of('0'));
    // Each dropped zero raises the exponent, so "1200" becomes "12e2". The return for zero above
    // guarantees that a nonzero digit remains.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
}

std::vector<std::string> CanonicalNumberList(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t length = MatchNumberAt(text, pos);
        // A byte that starts no number counts as a separator and is skipped, so "1,2" and "1 2"
        // give the same list.
        if (length == 0) {
            ++pos;
            continue;
        }
        out.push_back(CanonicalDecimal(text.substr(pos, length), false));
        pos += length;
    }
    return out;
}

std::string CanonicalColorKey(std::string_view color)
{
    if (color == "currentColor")
        return "currentColor";
    std::string hex, alpha;
    if (ParseRgbaColor(color, hex, alpha))
        return NormalizeHexColor(hex) + ":" + CanonicalDecimal(alpha, false);
    const std::string full = NormalizeHexColor(color);
    // Opaque unless the normalized text has nine characters, in which case the last two are the
    // alpha in hexadecimal.
    int byte = 255;
    if (full.size() == 9)
        byte = std::stoi(full.substr(7, 2), nullptr, 16);
    std::string alphaText;
    if (byte == 0) {
        alphaText = "0";
    } else if (byte == 255) {
        // The same text that CanonicalDecimal gives for "1", so an opaque hex color matches an
        // rgba color with alpha 1.
        alphaText = "1e0";
    } else {
        const int g = std::gcd(byte, 255);
        // Of the reduced denominators of 255, only 5 has a finite decimal. Byte 51 is 1/5, written
        // as "0.2" and so "2e-1", which matches an rgba alpha of 0.2. Byte 128 stays "128/255",
        // because a rounded decimal would not be exact.
        if (255 / g == 5)
            alphaText = CanonicalDecimal("0." + std::to_string(2 * byte / g), false);
        else
            alphaText = std::to_string(byte / g) + "/" + std::to_string(255 / g);
    }
    return full.substr(0, 7) + ":" + alphaText;
}

// Keeps the functions in their written order, since transforms do not commute, and skips the text
// between them. Both "translate(1, 2)" and "translate(1 2)" give the fields translate, 1e0, 2e0
// and end.
std::string CanonicalTransformKey(std::string_view transform)
{
    static const std::string_view names[] = {"matrix", "translate", "scale", "rotate", "skewX", "skewY"};
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::string key;
    std::size_t pos = 0;
    while (pos < transform.size()) {
        bool matched = false;
        for (std::string_view name : names) {
            if (transform.substr(pos, name.size()) != name)
                continue;
            std::size_t i = pos + name.size();
            while (i < transform.size() && isSpace(transform[i]))
                ++i;
            if (i >= transform.size() || transform[i] != '(')
                continue;
            std::size_t close = i + 1;
            while (close < transform.size() && transform[close] != '(' && transform[close] != ')')
                ++close;
            // An argument list that is unclosed or contains another parenthesis does not count as
            // a match, and the scan moves on by one byte.
            if (close >= transform.size() || transform[close] != ')')
                continue;
            AppendKeyField(key, name);
            for (const std::string& number : CanonicalNumberList(transform.substr(i + 1, close - i - 1)))
                AppendKeyField(key, number);
            // Closes an argument list of variable length, so its numbers cannot be taken for part
            // of what follows.
            AppendKeyField(key, "end");
            pos = close + 1;
            matched = true;
            break;
        }
        if (!matched)
            ++pos;
    }
    return key;
}

std::map<std::string, std::string> EffectiveGradientCoordinates(const Paint& paint)
{
    // A coordinate that is present wins, because emplace does not overwrite. A gradient that
    // spells out a default therefore equals one that omits it.
    std::map<std::string, std::string> c = paint.coordinates;
    if (paint.kind == PaintKind::LinearGradient) {
        c.emplace("x1", "0%");
        c.emplace("y1", "0%");
        c.emplace("x2", "100%");
        c.emplace("y2", "0%");
    } else {
        c.emplace("cx", "50%");
        c.emplace("cy", "50%");
        c.emplace("r", "50%");
        // The focus defaults to the centre, so cx and cy must be filled in first.
        c.emplace("fx", c.at("cx"));
        c.emplace("fy", c.at("cy"));
        c.emplace("fr", "0");
    }
    return c;
}

void AppendPaintKey(std::string& key, const Paint& paint)
{
    AppendKeyField(key, std::to_string(static_cast<int>(paint.kind)));
    if (paint.kind == PaintKind::Solid) {
        AppendKeyField(key, CanonicalColorKey(paint.color));
        return;
    }
    // The remaining kinds are fully described by the kind field.
    if (paint.kind != PaintKind::LinearGradient && paint.kind != PaintKind::RadialGradient)
        return;
    AppendKeyField(key, paint.units);
    AppendKeyField(key, paint.spread);
    AppendKeyField(key, paint.interpolation);
    AppendKeyField(key, CanonicalTransformKey(paint.transform));
    const bool userSpace = paint.units == "userSpaceOnUse";
    for (const auto& [name, value] : EffectiveGradientCoordinates(paint)) {
        AppendKeyField(key, name);
        std::string canonical = CanonicalDecimal(value, true);
        // In user space a percentage refers to the viewport, so "50%" and "0.5" are different
        // lengths and the sign is kept as "5e-1%". In the other units they mean the same. Zero
        // needs no sign.
        if (userSpace && !value.empty() && value.back() == '%' && canonical != "0")
            canonical += '%';
        AppendKeyField(key, canonical);
    }
    for (const PaintStop& stop : paint.stops) {
        AppendKeyField(key, CanonicalDecimal(stop.offset, true));
        AppendKeyField(key, CanonicalColorKey(stop.color));
        AppendKeyField(key, CanonicalDecimal(stop.opacity, true));
    }
}

bool MakeAppearanceKey(const ElementStyle& style, std::string& key, Diagnostic& diagnostic)
{
    ElementStyle copy = style;
    // Fixed values replace the key and name, so these two cannot make validation fail and do not
    // enter the result.
    copy.key = "appearance";
    copy.name = "Appearance";
    if (!ValidateElementStyle(copy, diagnostic))
        return false;
    std::string out = "appearance-v1:";
    AppendPaintKey(out, copy.fill);
    AppendPaintKey(out, copy.stroke);
    if (copy.colorContext) {
        AppendKeyField(out, "authored");
        AppendKeyField(out, CanonicalColorKey(*copy.colorContext));
    } else {
        // The marker keeps a style without a color context distinct from one that stores a color.
        AppendKeyField(out, "inherited");
    }
    for (const auto& [name, value] : copy.properties) {
        AppendKeyField(out, name);
        if (name == "stroke-dasharray") {
            if (value == "none")
                AppendKeyField(out, "none");
            else
                for (const std::string& number : CanonicalNumberList(value))
                    AppendKeyField(out, number);
            // Dash lists vary in length and need a closing field, as argument lists do.
            AppendKeyField(out, "end");
        } else if (name == "fill-rule" || name == "stroke-linecap" || name == "stroke-linejoin") {
            AppendKeyField(out, value);
        } else {
            AppendKeyField(out, CanonicalDecimal(value, true));
        }
    }
    key = std::move(out);
    return true;
}

bool AddCapturedStyles(const StyleLibrary& destination, const std::vector<ElementStyle>& selected,
                       AddCapturedStylesResult& result, Diagnostic& diagnostic)
{
    if (!ValidateStyleLibrary(destination, diagnostic))
        return false;
    if (selected.size() > kMaxStylesPerLibrary)
        return Refuse(diagnostic, "styles.capture_limit", SW_TEXT("Select at most 1024 captured styles at once."));
    AddCapturedStylesResult merged;
    merged.library = destination;
    std::map<std::string, std::uint64_t> positions;
    std::set<std::string> usedKeys;
    for (std::size_t i = 0; i < merged.library.styles.size(); ++i) {
        std::string key;
        if (!MakeAppearanceKey(merged.library.styles[i], key, diagnostic))
            return false;
        // If two library styles look the same, emplace keeps the first position, and later matches
        // point to that one.
        positions.emplace(std::move(key), i);
        usedKeys.insert(merged.library.styles[i].key);
    }
    std::uint64_t counter = 1;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        std::string key;
        if (!MakeAppearanceKey(selected[i], key, diagnostic))
            return false;
        // The map also holds styles added earlier in this loop. If two equal new styles are
        // selected, the first is added and the second is reported as present at the same position.
        const auto found = positions.find(key);
        if (found != positions.end()) {
            ++merged.presentCount;
            merged.outcomes.push_back({i, found->second, true});
            continue;
        }
        // Tested only when a style must be added, so a full library still accepts a selection it
        // already contains.
        if (merged.library.styles.size() >= kMaxStylesPerLibrary)
            return Refuse(diagnostic, "styles.library_limit",
                          SW_TEXT("The destination library cannot contain more than 1024 styles."));
        ElementStyle copy = selected[i];
        // A free key is kept. The counter runs on across the whole selection, so no generated name
        // is tried twice.
        while (usedKeys.count(copy.key) != 0)
            copy.key = "style-captured-" + std::to_string(counter++);
        if (!ValidateElementStyle(copy, diagnostic))
            return false;
        // The size before the append is the index the new style will have.
        const std::uint64_t position = merged.library.styles.size();
        positions.emplace(std::move(key), position);
        usedKeys.insert(copy.key);
        merged.library.styles.push_back(std::move(copy));
        ++merged.addedCount;
        merged.outcomes.push_back({i, position, false});
    }
    std::string text;
    // The text is discarded; the call only proves that the merged library can be written.
    if (!WriteStyleLibrary(merged.library, text, diagnostic))
        return false;
    result = std::move(merged);
    return true;
}

}  // namespace swstyles
