/*
 * Scans, checks and translates the short texts that describe numbers, colors and transforms.
 * MatchNumberAt finds how far a number reaches, ParseStyleNumber turns that span into a bounded
 * double, and the list, point, rgba and transform readers build on these two. Color functions
 * convert between the SVG and XAML byte orders, carrying an rgba alpha as separate text. The
 * parsers keep no shared state, and they assign their output arguments only once the whole text
 * has been accepted.
 */
#include "styles/library/StyleText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace swstyles {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The four whitespace bytes of SVG.
bool IsSvgSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The wider class of the rgba and transform grammars (adds VT and FF).
bool IsGrammarSpace(char c) { return IsSvgSpace(c) || c == '\v' || c == '\f'; }

// Expects a hex digit, since whatever is not 0-9 or a-f is treated as A-F. For example 'f' gives
// 15 and 'C' gives 12.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Leaves digits and '#' alone, so a whole color text can be passed through it.
char UpperHex(char c) { return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c; }

// Takes a value from 0 to 255 and writes the high half first: 200 is 12 and 8, giving "C8".
void AppendHexByte(std::string& out, int value)
{
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
}

// May return text.size(), so callers test the position before they read there.
std::size_t SkipGrammarSpace(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsGrammarSpace(text[pos]))
        ++pos;
    return pos;
}

}  // namespace

// Matches a prefix and ignores what follows it: "12.5px" gives 4 and "5." gives 2, while a lone
// "." gives 0.
std::size_t MatchNumberAt(std::string_view text, std::size_t pos)
{
    std::size_t i = pos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t intStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i > intStart) {
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && IsDigit(text[i]))
                ++i;
        }
    } else {
        // Without integer digits a number needs a point and at least one digit after it.
        if (i >= text.size() || text[i] != '.')
            return 0;
        ++i;
        const std::size_t fracStart = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i == fracStart)
            return 0;
    }
    // An exponent counts only when it is complete.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with a separate index, so "2e+" falls back to length 1 with the exponent
        // left unread.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const std::size_t expStart = j;
        while (j < text.size() && IsDigit(text[j]))
            ++j;
        if (j > expStart)
            i = j;
    }
    return i - pos;
}

bool ParseStyleNumber(std::string_view text, bool allowPercent, double& value)
{
    // The limit counts the percent sign too, as the test runs before the sign is removed.
    if (text.empty() || text.size() > 80)
        return false;
    bool percent = false;
    if (allowPercent && text.back() == '%') {
        text.remove_suffix(1);
        percent = true;
    }
    // A lone "%" is empty by now. Requiring a match of the whole text also shuts out "inf" and
    // "nan", which from_chars would accept.
    if (text.empty() || MatchNumberAt(text, 0) != text.size())
        return false;
    std::string_view digits = text;
    // from_chars takes a leading minus but no plus.
    if (digits.front() == '+')
        digits.remove_prefix(1);
    double parsed = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // The magnitude limit applies before a percentage is divided by 100.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(parsed) ||
        std::fabs(parsed) > 1e20)
        return false;
    // Zero is accepted only when the mantissa holds no digit from 1 to 9. The scan stops at the
    // exponent, so "0e5" passes, while a tiny number that was rounded to zero is refused.
    if (parsed == 0.0) {
        for (char c : text) {
            if (c == 'e' || c == 'E')
                break;
            if (c >= '1' && c <= '9')
                return false;
        }
    }
    // "50%" gives 0.5.
    value = percent ? parsed / 100.0 : parsed;
    return true;
}

bool ParseStyleNumber(std::string_view text, bool allowPercent)
{
    double ignored = 0.0;
    return ParseStyleNumber(text, allowPercent, ignored);
}

bool IsUnitInterval(std::string_view text)
{
    double value = 0.0;
    return ParseStyleNumber(text, true, value) && value >= 0.0 && value <= 1.0;
}

// Appends to what the caller already holds in values. Numbers are collected in a local vector
// first, so a refused text adds none of them.
bool ParseNumberList(std::string_view text, std::vector<double>& values)
{
    if (text.empty() || text.size() > 8192)
        return false;
    std::vector<double> read;
    std::size_t pos = 0;
    while (pos < text.size() && IsSvgSpace(text[pos]))
        ++pos;
    while (pos < text.size()) {
        // The match only finds where the number ends; ParseStyleNumber then applies the length and
        // magnitude limits to that piece.
        const std::size_t length = MatchNumberAt(text, pos);
        double value = 0.0;
        if (length == 0 || !ParseStyleNumber(text.substr(pos, length), false, value))
            return false;
        // Tested before the push, so 256 numbers fit and the next one refuses the text.
        if (read.size() == 256)
            return false;
        read.push_back(value);
        pos += length;
        const std::size_t afterNumber = pos;
        while (pos < text.size() && IsSvgSpace(text[pos]))
            ++pos;
        // Takes one comma at most. In "1,,2" the second comma is then read as a number and fails,
        // and a trailing comma is refused here.
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            while (pos < text.size() && IsSvgSpace(text[pos]))
                ++pos;
            if (pos == text.size())
                return false;
        } else if (pos == afterNumber && pos < text.size() && text[pos] != '+' && text[pos] != '-') {
            // Neither space nor comma was found and the next byte is no sign. "10-5" reads as 10
            // and -5, but "1.5.5" stops here after 1.5.
            return false;
        }
    }
    if (read.empty())
        return false;
    values.insert(values.end(), read.begin(), read.end());
    return true;
}

// Whitespace fails because each half must be a number from end to end. "50%,-3" gives "50%" and
// "-3".
bool ParsePoint(std::string_view text, std::string& x, std::string& y)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        return false;
    const std::string_view first = text.substr(0, comma);
    const std::string_view second = text.substr(comma + 1);
    if (!ParseStyleNumber(first, true) || !ParseStyleNumber(second, true))
        return false;
    x.assign(first);
    y.assign(second);
    return true;
}

bool IsHexColor(std::string_view text)
{
    // The lengths are '#' plus 3, 4, 6 or 8 digits. Testing them first keeps text[0] in range for
    // an empty text.
    if ((text.size() != 4 && text.size() != 5 && text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!IsHexDigit(text[i]))
            return false;
    return true;
}

// The prefix must be lower case with no space before the parenthesis. For example "rgba(255, 128,
// 0, 0.5)" gives "#FF8000" and "0.5".
bool ParseRgbaColor(std::string_view text, std::string& hex, std::string& alpha)
{
    if (text.size() > 160 || text.substr(0, 5) != "rgba(")
        return false;
    std::size_t pos = 5;
    std::array<int, 3> channels{};
    for (int i = 0; i < 3; ++i) {
        pos = SkipGrammarSpace(text, pos);
        const std::size_t start = pos;
        // Reads up to four digits so that a fourth one is noticed and refused below. This also
        // keeps the value under 1000.
        while (pos < text.size() && IsDigit(text[pos]) && pos - start < 4)
            ++pos;
        if (pos == start || pos - start > 3)
            return false;
        int value = 0;
        for (std::size_t k = start; k < pos; ++k)
            value = value * 10 + (text[k] - '0');
        if (value > 255)
            return false;
        channels[static_cast<std::size_t>(i)] = value;
        pos = SkipGrammarSpace(text, pos);
        if (pos >= text.size() || text[pos] != ',')
            return false;
        ++pos;
    }
    pos = SkipGrammarSpace(text, pos);
    const std::size_t alphaStart = pos;
    // The alpha text is cut out by its delimiters first and checked as a number only after the
    // closing parenthesis is confirmed.
    while (pos < text.size() && !IsGrammarSpace(text[pos]) && text[pos] != ',' && text[pos] != ')')
        ++pos;
    if (pos == alphaStart)
        return false;
    const std::string_view alphaText = text.substr(alphaStart, pos - alphaStart);
    pos = SkipGrammarSpace(text, pos);
    // The parenthesis must be the last byte. The length test comes first and guards the read of
    // text[pos].
    if (pos + 1 != text.size() || text[pos] != ')')
        return false;
    double a = 0.0;
    if (!ParseStyleNumber(alphaText, false, a) || a < 0.0 || a > 1.0)
        return false;
    std::string out = "#";
    for (int c : channels)
        AppendHexByte(out, c);
    hex = std::move(out);
    alpha.assign(alphaText);
    return true;
}

bool IsSupportedColor(std::string_view text)
{
    std::string hex, alpha;
    return IsHexColor(text) || ParseRgbaColor(text, hex, alpha);
}

std::string NormalizeHexColor(std::string_view text)
{
    std::string out;
    if (text.size() == 4 || text.size() == 5) {
        out += text[0];
        for (std::size_t i = 1; i < text.size(); ++i) {
            out += UpperHex(text[i]);
            out += UpperHex(text[i]);
        }
        return out;
    }
    for (char c : text)
        out += UpperHex(c);
    return out;
}

// The alpha pair moves from the end to the front: "#1234" widens to "#11223344" and becomes
// "#44112233".
std::string ToXamlColor(std::string_view color)
{
    std::string hex, alpha;
    if (ParseRgbaColor(color, hex, alpha))
        return "#FF" + hex.substr(1);
    const std::string full = NormalizeHexColor(color);
    const std::string pair = full.size() == 9 ? full.substr(7, 2) : std::string("FF");
    return "#" + pair + full.substr(1, 6);
}

// Moves the alpha pair to the end, so "#80FF0000" becomes "#FF000080". An opaque color gets the
// short form without alpha.
bool FromXamlColor(std::string_view text, std::string& color)
{
    if (text.size() != 9 || text[0] != '#')
        return false;
    for (std::size_t i = 1; i < 9; ++i)
        if (!IsHexDigit(text[i]))
            return false;
    std::string out = "#";
    out.append(text.substr(3, 6));
    const std::string_view pair = text.substr(1, 2);
    if (pair != "FF" && pair != "ff")
        out.append(pair);
    color = std::move(out);
    return true;
}

void WriteColorAttributes(std::string& out, std::string_view color)
{
    out += " Color=\"";
    out += ToXamlColor(color);
    out += '"';
    std::string hex, alpha;
    // Two hex digits hold only 256 levels, so an rgba alpha such as 0.35 is written as its own
    // text to come back unchanged.
    if (ParseRgbaColor(color, hex, alpha)) {
        out += " qv:ColorAlpha=\"";
        out += alpha;
        out += '"';
    }
}

// A null alphaAttribute means that there was no companion attribute, and the color then comes from
// the Color text alone.
bool ReadColorAttributeTexts(std::string_view colorAttribute, const std::string* alphaAttribute, std::string& color)
{
    std::string svg;
    if (!FromXamlColor(colorAttribute, svg))
        return false;
    if (alphaAttribute == nullptr) {
        color = std::move(svg);
        return true;
    }
    double a = 0.0;
    // A companion alpha is accepted only beside an upper-case "FF" pair, which is what ToXamlColor
    // writes for rgba colors. Any other pair would give the color two alphas.
    if (colorAttribute.substr(1, 2) != "FF" || !ParseStyleNumber(*alphaAttribute, false, a) || a < 0.0 || a > 1.0)
        return false;
    std::string out = "rgba(";
    // Steps through the red, green and blue pairs at offsets 3, 5 and 7. "#FFFF8000" with alpha
    // "0.5" gives "rgba(255,128,0,0.5)".
    for (std::size_t i = 3; i < 9; i += 2) {
        out += std::to_string(HexValue(colorAttribute[i]) * 16 + HexValue(colorAttribute[i + 1]));
        out += ',';
    }
    out += *alphaAttribute;
    out += ')';
    color = std::move(out);
    return true;
}

namespace {

// An affine map in SVG order: x' = a*x + c*y + e and y' = b*x + d*y + f. The defaults form the
// identity, which each transform function then alters.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The product applies n first and m second, so the order of the arguments matters.
Matrix Multiply(const Matrix& m, const Matrix& n)
{
    Matrix r;
    r.a = m.a * n.a + m.c * n.b;
    r.b = m.b * n.a + m.d * n.b;
    r.c = m.a * n.c + m.c * n.d;
    r.d = m.b * n.c + m.d * n.d;
    r.e = m.a * n.e + m.c * n.f + m.e;
    r.f = m.b * n.e + m.d * n.f + m.f;
    return r;
}

// Finite, still finite in single precision, and not flushed to zero there.
bool SurvivesSinglePrecision(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return false;
    return v == 0.0 || static_cast<float>(v) != 0.0f;
}

// Checks the matrix, its determinant and its inverse, because a matrix can hold ordinary values
// and still have no usable inverse. scale(0) fails on the zero determinant.
bool IsUsableMatrix(const Matrix& m)
{
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f})
        if (!SurvivesSinglePrecision(v))
            return false;
    const double det = m.a * m.d - m.c * m.b;
    if (!std::isfinite(det) || det == 0.0)
        return false;
    const double reciprocal = 1.0 / det;
    if (!std::isfinite(reciprocal) || std::fabs(reciprocal) > std::numeric_limits<float>::max())
        return false;
    // The first four entries invert the linear part and the last two undo the translation.
    const double inverse[6] = {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.f - m.d * m.e) / det,
                               (m.b * m.e - m.a * m.f) / det};
    for (double v : inverse)
        if (!SurvivesSinglePrecision(v))
            return false;
    return true;
}

constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

// Reads one function per pass, multiplies it into the running matrix and checks the result at
// once. An empty text counts as no transform, but one made only of spaces is refused because no
// name is found.
bool IsSupportedTransform(std::string_view text)
{
    if (text.empty())
        return true;
    if (text.size() > 8192)
        return false;
    static const std::string_view names[] = {"matrix", "translate", "scale", "rotate", "skewX", "skewY"};
    Matrix running;
    std::size_t pos = 0;
    int count = 0;
    while (pos < text.size()) {
        std::size_t i = SkipGrammarSpace(text, pos);
        std::string_view name;
        // No name is a prefix of another, so the order of the candidates does not matter.
        for (std::string_view candidate : names)
            if (text.substr(i, candidate.size()) == candidate) {
                name = candidate;
                break;
            }
        if (name.empty())
            return false;
        i = SkipGrammarSpace(text, i + name.size());
        if (i >= text.size() || text[i] != '(')
            return false;
        const std::size_t argsStart = i + 1;
        std::size_t close = argsStart;
        // Stops at either parenthesis, so a nested '(' is refused.
        while (close < text.size() && text[close] != '(' && text[close] != ')')
            ++close;
        if (close >= text.size() || text[close] != ')')
            return false;
        // Consumes the separator now, so that trailing space ends the loop instead of starting
        // another function.
        pos = SkipGrammarSpace(text, close + 1);
        if (pos < text.size() && text[pos] == ',')
            pos = SkipGrammarSpace(text, pos + 1);
        if (++count > 64)
            return false;
        std::vector<double> v;
        // Success guarantees at least one value, which is why v[0] can be read below without a
        // test; "rotate()" fails here.
        if (!ParseNumberList(text.substr(argsStart, close - argsStart), v))
            return false;
        Matrix m;
        if (name == "matrix") {
            if (v.size() != 6)
                return false;
            m = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate") {
            if (v.size() > 2)
                return false;
            m.e = v[0];
            m.f = v.size() == 2 ? v[1] : 0.0;
        } else if (name == "scale") {
            if (v.size() > 2)
                return false;
            m.a = v[0];
            m.d = v.size() == 2 ? v[1] : v[0];
        } else if (name == "rotate") {
            if (v.size() != 1 && v.size() != 3)
                return false;
            const double cosA = std::cos(v[0] * kRadiansPerDegree);
            const double sinA = std::sin(v[0] * kRadiansPerDegree);
            m = {cosA, sinA, -sinA, cosA, 0.0, 0.0};
            if (v.size() == 3) {
                // Shifts the rotation so that the given center stays in place. For rotate(90 10 0)
                // the offsets are about 10 and -10, and the point (10, 0) maps to itself.
                m.e = v[1] - v[1] * cosA + sinA * v[2];
                m.f = v[2] - sinA * v[1] - v[2] * cosA;
            }
        } else {
            if (v.size() != 1)
                return false;
            const double t = std::tan(v[0] * kRadiansPerDegree);
            if (name == "skewX")
                m.c = t;
            else
                m.b = t;
        }
        // Checking after every function means a later one cannot rescue an earlier one:
        // "scale(1e-30) scale(1e30)" is refused at its first step.
        running = Multiply(running, m);
        if (!IsUsableMatrix(running))
            return false;
    }
    return text.back() != ',';
}

void AppendXmlAttribute(std::string& out, std::string_view name, std::string_view value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

// Works on single bytes. Multi-byte UTF-8 sequences contain none of these five characters and pass
// through unchanged.
std::string EscapeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace swstyles
