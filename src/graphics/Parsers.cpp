#include "graphics/Parsers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstring>

#include "common/text/NumberText.h"
#include "common/text/PathDataLexer.h"
#include "common/text/XmlText.h"

namespace swgfx {

namespace {

constexpr double kFloatMax = 3.4028234663852886e38;

using sw::IsXmlSpace;
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipWs(std::string_view& s)
{
    std::size_t i = 0;
    while (i < s.size() && IsXmlSpace(s[i]))
        ++i;
    s.remove_prefix(i);
}

// White space, at most one comma, white space.
void skipCommaWs(std::string_view& s)
{
    skipWs(s);
    if (!s.empty() && s.front() == ',') {
        s.remove_prefix(1);
        skipWs(s);
    }
}

// The powers of ten a number's digits usually need, each the double nearest
// the exact power (as the literal is, and as pow gives for every one of
// them): a table look-up instead of a call per number, the value unchanged.
constexpr int kFirstTabledPower = -32;
constexpr int kLastTabledPower = 22;
constexpr double kPowersOfTen[] = {1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22,
                                   1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11,
                                   1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,
                                   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,
                                   1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22};
static_assert(sizeof kPowersOfTen / sizeof kPowersOfTen[0] == kLastTabledPower - kFirstTabledPower + 1);

// Texts from this long on have their point lists reserved before reading.
constexpr std::size_t kReservedPathChars = 64 * 1024;
constexpr std::size_t kPathCharsPerPoint = 6;

// The float of mantissa x 10^exp10 (negated when `negative`): the double
// of the mantissa, scaled by one multiplication, rounded to a float; false
// outside the float range.
inline bool DecimalToFloat(std::uint64_t mantissa, int exp10, bool negative, float& out)
{
    double value = double(mantissa);
    if (mantissa != 0 && exp10 != 0) {
        if (exp10 > 400)
            value = HUGE_VAL;
        else if (exp10 < -400)
            value = 0;
        else if (exp10 >= kFirstTabledPower && exp10 <= kLastTabledPower)
            value *= kPowersOfTen[exp10 - kFirstTabledPower];
        else
            value *= std::pow(10.0, exp10);
    }
    if (negative)
        value = -value;
    if (!(std::fabs(value) <= kFloatMax))
        return false;
    out = float(value);
    return true;
}


// A plain decimal of at most 19 characters (a sign, digits, one point):
// every digit fits the mantissa. The digits of text[i, n) from `i` on;
// gives the number of digits read.
inline std::size_t GatherShortDecimal(std::string_view text, std::size_t& i, std::size_t n, std::uint64_t& mantissa,
                                      int& exp10)
{
    const std::size_t start = i;
    while (i < n && isDigit(text[i]))
        mantissa = mantissa * 10 + std::uint64_t(text[i++] - '0');
    std::size_t digits = i - start;
    if (i < n && text[i] == '.') {
        const std::size_t fraction = ++i;
        for (; i < n && isDigit(text[i]); ++i, --exp10)
            mantissa = mantissa * 10 + std::uint64_t(text[i] - '0');
        digits += i - fraction;
    }
    return digits;
}

// The value of the number text[0, n), whose extent parseNumber measured (or
// a lexer of the path grammar, which gives the same span).
bool ReadNumberSpan(std::string_view text, std::size_t n, float& out)
{
    std::size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    // Digits are gathered as an integer mantissa with a decimal exponent so
    // that the value is exact up to 19 digits and rounded once.
    std::uint64_t mantissa = 0;
    int exp10 = 0;
    if (n <= 19) {
        // No more than 19 digits: each one is taken, as below, without
        // counting them (most numbers of a path are this short).
        (void)GatherShortDecimal(text, i, n, mantissa, exp10);
    } else {
        int digits = 0;
        while (i < n && isDigit(text[i])) {
            if (digits < 19) {
                mantissa = mantissa * 10 + std::uint64_t(text[i] - '0');
                if (mantissa)
                    ++digits;
            } else {
                ++exp10;
            }
            ++i;
        }
        if (i < n && text[i] == '.') {
            ++i;
            while (i < n && isDigit(text[i])) {
                if (digits < 19) {
                    mantissa = mantissa * 10 + std::uint64_t(text[i] - '0');
                    if (mantissa)
                        ++digits;
                    --exp10;
                }
                ++i;
            }
        }
    }
    if (i < n) {
        // The exponent: its letter, a sign, digits (the span holds them).
        ++i;
        bool expNegative = false;
        if (text[i] == '+' || text[i] == '-') {
            expNegative = text[i] == '-';
            ++i;
        }
        int e = 0;
        for (; i < n; ++i) {
            if (e < 100000)
                e = e * 10 + (text[i] - '0');
        }
        exp10 += expNegative ? -e : e;
    }
    return DecimalToFloat(mantissa, exp10, negative, out);
}

// A number of path data where `pos` stands, measured and read in one pass
// for the usual short plain decimal (the value and the extent are those of
// the lexer's ReadNumber followed by ReadNumberSpan, which the rest still
// take): a path of many megabytes is mostly such numbers. `pos` moves past
// the number; false when none starts there or its value is out of range.
bool ReadPathNumber(sw::PathDataLexer& lex, float& out)
{
    const std::string_view text = lex.Text();
    const std::size_t from = lex.Position();
    const std::size_t n = text.size();
    std::size_t p = from;
    bool negative = false;
    if (p < n && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    int exp10 = 0;
    const std::size_t intStart = p;
    while (p < n && isDigit(text[p]))
        mantissa = mantissa * 10 + std::uint64_t(text[p++] - '0');
    bool digits = p != intStart;
    if (p < n && text[p] == '.') {
        std::size_t q = p + 1;
        const std::size_t fraction = q;
        for (; q < n && isDigit(text[q]); ++q)
            mantissa = mantissa * 10 + std::uint64_t(text[q] - '0');
        digits = digits || q != fraction;
        if (digits) {
            exp10 = -int(q - fraction);
            p = q;
        }
    }
    if (!digits)
        return false;
    // An exponent, or more digits than the mantissa holds: the general way.
    if (p - from > 19 || (p < n && (text[p] == 'e' || text[p] == 'E'))) {
        const std::string_view number = lex.ReadNumber();
        return !number.empty() && ReadNumberSpan(number, number.size(), out);
    }
    lex.SetPosition(p);
    return DecimalToFloat(mantissa, exp10, negative, out);
}

}  // namespace

bool readPlainDecimal(std::string_view text, float& out)
{
    const std::size_t n = text.size();
    if (n == 0 || n > 19)
        return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    std::uint64_t mantissa = 0;
    int exp10 = 0;
    const bool negative = i == 1;
    // All of it read, and a digit among it (not "-" or "." alone).
    if (GatherShortDecimal(text, i, n, mantissa, exp10) == 0 || i != n)
        return false;
    return DecimalToFloat(mantissa, exp10, negative, out);
}

bool plainDecimalValue(std::uint64_t digits, int fractionDigits, bool negative, float& out)
{
    return DecimalToFloat(digits, -fractionDigits, negative, out);
}

bool parseNumber(std::string_view& text, float& out)
{
    // A number's extent is the path grammar's, an exponent letter without
    // digits left out, whatever the number belongs to.
    const std::size_t n = sw::PathDataLexer::NumberLength(text, 0, sw::PathSyntax::Lenient);
    if (n == 0 || !ReadNumberSpan(text, n, out))
        return false;
    text.remove_prefix(n);
    return true;
}

bool parsePathData(Path& path, std::string_view s, PathParseFailure onFailure)
{
    const int startCommands = path.commandCount();
    auto fail = [&]() {
        if (onFailure == PathParseFailure::AddNothing)
            path.truncate(startCommands);
        return false;
    };
    sw::PathDataLexer lex(s, sw::PathSyntax::Strict);
    lex.SkipSpace();
    if (lex.AtEnd())
        return true;
    if (lex.Peek() != 'M' && lex.Peek() != 'm')
        return false;
    // A long text grows the lists by doubling many times, each step a copy
    // into fresh memory; a point takes at least a few characters, so room
    // for one per kPathCharsPerPoint is reserved at once (address space
    // only: the pages are touched as the points come).
    if (s.size() >= kReservedPathChars) {
        const std::size_t guess = std::min<std::size_t>(s.size() / kPathCharsPerPoint, INT_MAX / 2);
        path.reserve(path.commandCount() + int(guess), path.pointCount() + int(guess));
    }

    Point cur = path.currentPoint();
    if (path.empty())
        cur = {0, 0};
    Point start = cur;
    Point lastControl = cur;  // last cubic or quadratic control point
    char prev = 0;            // previous command (upper case means absolute)
    char cmd = 0;
    float a[7];

    // A number of the path: its text as the lexer found it, its value read
    // here in single precision.
    // The lexer's span of a number (strict) is the one parseNumber would
    // measure on it again: it is read as it stands.
    auto number = [&lex](float& out) { return ReadPathNumber(lex, out); };

    while (true) {
        lex.SkipSpace();
        if (lex.AtEnd())
            return true;
        const char c = lex.Peek();
        if (lex.ReadCommand(cmd)) {
            lex.SkipSpace();
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return fail();
        } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
            return fail();
        } else if (cmd == 'M') {
            cmd = 'L';
        } else if (cmd == 'm') {
            cmd = 'l';
        }
        const bool rel = cmd >= 'a';
        const float ox = rel ? cur.x : 0.f, oy = rel ? cur.y : 0.f;
        auto nums = [&](int count) {
            for (int k = 0; k < count; ++k) {
                if (k > 0)
                    lex.SkipSeparators();
                if (!number(a[k]))
                    return false;
            }
            lex.SkipSeparators();
            return true;
        };
        const char upper = char(rel ? cmd - 32 : cmd);
        switch (upper) {
        case 'M':
            if (!nums(2))
                return fail();
            cur = {ox + a[0], oy + a[1]};
            path.moveTo(cur.x, cur.y);
            start = cur;
            lastControl = cur;
            break;
        case 'L':
            if (!nums(2))
                return fail();
            cur = {ox + a[0], oy + a[1]};
            path.lineTo(cur.x, cur.y);
            lastControl = cur;
            break;
        case 'H':
            if (!nums(1))
                return fail();
            cur.x = ox + a[0];
            path.lineTo(cur.x, cur.y);
            lastControl = cur;
            break;
        case 'V':
            if (!nums(1))
                return fail();
            cur.y = oy + a[0];
            path.lineTo(cur.x, cur.y);
            lastControl = cur;
            break;
        case 'C':
            if (!nums(6))
                return fail();
            path.cubicTo(ox + a[0], oy + a[1], ox + a[2], oy + a[3], ox + a[4], oy + a[5]);
            lastControl = {ox + a[2], oy + a[3]};
            cur = {ox + a[4], oy + a[5]};
            break;
        case 'S': {
            if (!nums(4))
                return fail();
            Point c1 = cur;
            if (prev == 'C' || prev == 'S')
                c1 = {2 * cur.x - lastControl.x, 2 * cur.y - lastControl.y};
            path.cubicTo(c1.x, c1.y, ox + a[0], oy + a[1], ox + a[2], oy + a[3]);
            lastControl = {ox + a[0], oy + a[1]};
            cur = {ox + a[2], oy + a[3]};
            break;
        }
        case 'Q':
            if (!nums(4))
                return fail();
            path.quadTo(ox + a[0], oy + a[1], ox + a[2], oy + a[3]);
            lastControl = {ox + a[0], oy + a[1]};
            cur = {ox + a[2], oy + a[3]};
            break;
        case 'T': {
            if (!nums(2))
                return fail();
            Point c1 = cur;
            if (prev == 'Q' || prev == 'T')
                c1 = {2 * cur.x - lastControl.x, 2 * cur.y - lastControl.y};
            path.quadTo(c1.x, c1.y, ox + a[0], oy + a[1]);
            lastControl = c1;
            cur = {ox + a[0], oy + a[1]};
            break;
        }
        case 'A': {
            bool large = false, sweep = false;
            if (!number(a[0]))
                return fail();
            lex.SkipSeparators();
            if (!number(a[1]))
                return fail();
            lex.SkipSeparators();
            if (!number(a[2]))
                return fail();
            lex.SkipSeparators();
            if (!lex.ReadFlag(large))
                return fail();
            lex.SkipSeparators();
            if (!lex.ReadFlag(sweep))
                return fail();
            lex.SkipSeparators();
            if (!number(a[3]))
                return fail();
            lex.SkipSeparators();
            if (!number(a[4]))
                return fail();
            lex.SkipSeparators();
            const Point end{ox + a[3], oy + a[4]};
            path.arcTo(a[0], a[1], a[2], large, sweep, end.x, end.y);
            if (path.currentPoint().x != end.x || path.currentPoint().y != end.y) {
                // An arc to the current point adds nothing; keep the point.
            }
            cur = end;
            lastControl = cur;
            break;
        }
        case 'Z':
            path.close();
            cur = start;
            lastControl = cur;
            lex.SkipSeparators();
            break;
        default:
            return fail();
        }
        prev = upper;
    }
}

bool parseTransform(Matrix& out, std::string_view s)
{
    Matrix m;
    skipWs(s);
    while (!s.empty()) {
        static constexpr struct {
            const char* name;
            int minArgs;
            int maxArgs;
        } kinds[] = {{"matrix", 6, 6}, {"translate", 1, 2}, {"scale", 1, 2},
                     {"rotate", 1, 3}, {"skewX", 1, 1},     {"skewY", 1, 1}};
        int kind = -1;
        for (int k = 0; k < 6; ++k) {
            const std::size_t len = std::strlen(kinds[k].name);
            if (s.size() >= len && s.compare(0, len, kinds[k].name) == 0) {
                kind = k;
                s.remove_prefix(len);
                break;
            }
        }
        if (kind < 0) {
            out = Matrix();
            return false;
        }
        skipWs(s);
        if (s.empty() || s.front() != '(') {
            out = Matrix();
            return false;
        }
        s.remove_prefix(1);
        skipWs(s);
        float v[6];
        int count = 0;
        while (!s.empty() && s.front() != ')') {
            if (count == kinds[kind].maxArgs || !parseNumber(s, v[count])) {
                out = Matrix();
                return false;
            }
            ++count;
            skipCommaWs(s);
        }
        if (s.empty() || count < kinds[kind].minArgs || (kind == 3 && count == 2)) {
            out = Matrix();
            return false;
        }
        s.remove_prefix(1);  // ')'
        Matrix t;
        switch (kind) {
        case 0:
            t = Matrix(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        case 1:
            t = Matrix::makeTranslate(v[0], count > 1 ? v[1] : 0.f);
            break;
        case 2:
            t = Matrix::makeScale(v[0], count > 1 ? v[1] : v[0]);
            break;
        case 3: {
            const float rad = float(double(v[0]) * std::numbers::pi / 180.0);
            t = Matrix::makeRotate(rad);
            if (count == 3)
                t = Matrix::multiply(Matrix::multiply(Matrix::makeTranslate(-v[1], -v[2]), t),
                                     Matrix::makeTranslate(v[1], v[2]));
            break;
        }
        case 4:
            t = Matrix(1, 0, std::tan(float(double(v[0]) * std::numbers::pi / 180.0)), 1, 0, 0);
            break;
        case 5:
            t = Matrix(1, std::tan(float(double(v[0]) * std::numbers::pi / 180.0)), 0, 1, 0, 0);
            break;
        }
        m.transform(t);
        skipCommaWs(s);
    }
    out = m;
    return true;
}

namespace {

struct NamedColor {
    const char* name;
    std::uint32_t rgb;
};

// The CSS named colours, sorted by name (lower case).
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};


float clampFraction(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A number, optionally followed by "%"; percent tells which.
bool readComponent(std::string_view& s, float& v, bool& percent)
{
    if (!parseNumber(s, v))
        return false;
    percent = !s.empty() && s.front() == '%';
    if (percent)
        s.remove_prefix(1);
    return true;
}

// The keyword "none" for a missing component (the space form only), in any
// letter case: it counts as zero.
bool readNone(std::string_view& s, float& v)
{
    if (s.size() < 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (char(s[i] | 0x20) != "none"[i])
            return false;
    }
    if (s.size() > 4 && ((s[4] >= 'a' && s[4] <= 'z') || (s[4] >= 'A' && s[4] <= 'Z')))
        return false;
    s.remove_prefix(4);
    v = 0;
    return true;
}

// The angle unit after a hue, in any letter case, turning the hue into
// degrees; a plain number is degrees already. False for a unit that is no
// angle.
bool readHueUnit(std::string_view& s, float& hue)
{
    std::size_t length = 0;
    char unit[5] = {};
    while (length < s.size() && ((s[length] >= 'a' && s[length] <= 'z') || (s[length] >= 'A' && s[length] <= 'Z'))) {
        if (length < 4)
            unit[length] = char(s[length] | 0x20);
        ++length;
    }
    const std::string_view name(unit, std::min<std::size_t>(length, 4));
    if (length == 0 || (length == 3 && name == "deg")) {
    } else if (length == 4 && name == "grad") {
        hue *= 0.9f;
    } else if (length == 3 && name == "rad") {
        hue *= 57.29577951308232f;
    } else if (length == 4 && name == "turn") {
        hue *= 360.f;
    } else {
        return false;
    }
    s.remove_prefix(length);
    return true;
}

float hueToRgb(float t1, float t2, float h)
{
    if (h < 0)
        h += 6;
    if (h >= 6)
        h -= 6;
    if (h < 1)
        return (t2 - t1) * h + t1;
    if (h < 3)
        return t2;
    if (h < 4)
        return (t2 - t1) * (4 - h) + t1;
    return t1;
}

}  // namespace

int parseColor(Color& out, std::string_view text)
{
    std::string_view s = text;
    skipWs(s);
    Color c;
    if (!s.empty() && s.front() == '#') {
        s.remove_prefix(1);
        std::size_t n = 0;
        while (n < s.size() && sw::HexDigitValue(s[n]) >= 0)
            ++n;
        int v[8];
        for (std::size_t i = 0; i < n && i < 8; ++i)
            v[i] = sw::HexDigitValue(s[i]);
        if (n == 3 || n == 4) {
            c.r = float(v[0] * 17) / 255.f;
            c.g = float(v[1] * 17) / 255.f;
            c.b = float(v[2] * 17) / 255.f;
            c.a = n == 4 ? float(v[3] * 17) / 255.f : 1.f;
        } else if (n == 6 || n == 8) {
            c.r = float(v[0] * 16 + v[1]) / 255.f;
            c.g = float(v[2] * 16 + v[3]) / 255.f;
            c.b = float(v[4] * 16 + v[5]) / 255.f;
            c.a = n == 8 ? float(v[6] * 16 + v[7]) / 255.f : 1.f;
        } else {
            return 0;
        }
        s.remove_prefix(n);
    } else {
        char name[24];
        std::size_t len = 0;
        while (len < s.size() && len < sizeof(name) - 1 &&
               ((s[len] >= 'a' && s[len] <= 'z') || (s[len] >= 'A' && s[len] <= 'Z'))) {
            name[len] = char(s[len] | 0x20);
            ++len;
        }
        if (len == 0 || (len < s.size() && ((s[len] >= 'a' && s[len] <= 'z') || (s[len] >= 'A' && s[len] <= 'Z'))))
            return 0;
        name[len] = 0;
        s.remove_prefix(len);
        const std::string_view nm(name, len);
        if (nm == "rgb" || nm == "rgba" || nm == "hsl" || nm == "hsla") {
            const bool hsl = nm[0] == 'h';
            skipWs(s);
            if (s.empty() || s.front() != '(')
                return 0;
            s.remove_prefix(1);
            skipWs(s);
            float v[4] = {0, 0, 0, 1};
            bool pct[4] = {false, false, false, false};
            bool commas = false;
            bool none = false;
            for (int i = 0; i < 3; ++i) {
                if (i > 0) {
                    const std::size_t before = s.size();
                    skipWs(s);
                    const bool comma = !s.empty() && s.front() == ',';
                    if (comma) {
                        s.remove_prefix(1);
                        skipWs(s);
                    }
                    if (i == 1)
                        commas = comma;
                    else if (comma != commas)
                        return 0;
                    if (!comma && s.size() == before)
                        return 0;
                }
                if (readNone(s, v[i])) {
                    none = true;
                } else if (hsl && i == 0) {
                    if (!parseNumber(s, v[0]) || !readHueUnit(s, v[0]))
                        return 0;
                } else if (!readComponent(s, v[i], pct[i])) {
                    return 0;
                }
            }
            skipWs(s);
            if (!s.empty() && (s.front() == ',' || s.front() == '/')) {
                if ((s.front() == ',') != commas)
                    return 0;
                s.remove_prefix(1);
                skipWs(s);
                if (readNone(s, v[3]))
                    none = true;
                else if (!readComponent(s, v[3], pct[3]))
                    return 0;
                skipWs(s);
            }
            if (s.empty() || s.front() != ')')
                return 0;
            s.remove_prefix(1);
            // The comma form keeps the older rules: no "none", red, green and
            // blue all numbers or all percentages, saturation and lightness
            // percentages. The space form mixes them freely and takes a plain
            // saturation or lightness as a percentage.
            if (commas && (none || (!hsl && (pct[0] != pct[1] || pct[1] != pct[2]))))
                return 0;
            const float alpha = clampFraction(pct[3] ? v[3] / 100.f : v[3]);
            if (hsl) {
                if (commas && (!pct[1] || !pct[2]))
                    return 0;
                float h = std::fmod(v[0], 360.f);
                if (h < 0)
                    h += 360.f;
                h /= 60.f;
                const float sat = clampFraction(v[1] / 100.f), light = clampFraction(v[2] / 100.f);
                const float t2 = light <= 0.5f ? light * (sat + 1) : light + sat - light * sat;
                const float t1 = light * 2 - t2;
                c = {hueToRgb(t1, t2, h + 2), hueToRgb(t1, t2, h), hueToRgb(t1, t2, h - 2), alpha};
            } else {
                for (int i = 0; i < 3; ++i)
                    v[i] = clampFraction(pct[i] ? v[i] / 100.f : v[i] / 255.f);
                c = {v[0], v[1], v[2], alpha};
            }
        } else if (nm == "transparent") {
            c = {0, 0, 0, 0};
        } else {
            std::uint32_t rgb = 0;
            if (!lookupNamedColor(nm, rgb))
                return 0;
            c = {float((rgb >> 16) & 0xFF) / 255.f, float((rgb >> 8) & 0xFF) / 255.f, float(rgb & 0xFF) / 255.f, 1.f};
        }
    }
    skipWs(s);
    out = c;
    return int(text.size() - s.size());
}

bool lookupNamedColor(std::string_view name, std::uint32_t& rgb)
{
    const auto* first = std::begin(kNamedColors);
    const auto* last = std::end(kNamedColors);
    const auto* it = std::lower_bound(
        first, last, name, [](const NamedColor& e, std::string_view key) { return key.compare(e.name) > 0; });
    if (it == last || name != it->name)
        return false;
    rgb = it->rgb;
    return true;
}

}  // namespace swgfx
