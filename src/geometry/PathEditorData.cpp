// Reading path data into the editor's points and writing them back: the
// number reader, the path grammar, arcs as cubics and the compact writer.
#include "geometry/PathEditor.h"

#include "common/settings/Settings.h"
#include "common/text/PathDataLexer.h"
#include "geometry/PathPointPosition.h"
#include "graphics/Arc.h"
#include "graphics/Parsers.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <wx/log.h>

namespace sw {

namespace {

// A path command letter that draws (every one but a move and a close): a
// test made for each character of a path's text.
constexpr bool IsDrawingCommandLetter(unsigned c)
{
    // An ASCII letter and its other case differ only in this bit.
    const unsigned lower = c | 0x20u;
    return c < 128 && (lower == 'l' || lower == 'h' || lower == 'v' || lower == 'c' || lower == 's' || lower == 'q' ||
                       lower == 't' || lower == 'a');
}

using path_points::SamePosition;

// Longest number text the reader takes; real path data never comes close,
// and the cap keeps a run of digits from growing a buffer without bound.
constexpr std::size_t kMaxNumberChars = 512;

// Command letters are ASCII; anything else is data, whatever the locale.
bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The double nearest a decimal text (optional '-', digits with at most one
// point, optional exponent) the short way: with at most 15 significant
// digits and a power of ten up to 10^22 both factors are exact doubles, so
// the one product or quotient is the correctly rounded value, the value
// from_chars gives. False when the text needs the library (more digits, a
// larger power), with `out` untouched.
bool ReadDecimalQuickly(const char* p, const char* end, double& out)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMaxPower = 22;
    constexpr int kMaxSignificant = 15;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int significant = 0;
    int exponent = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '.') {
            if (point)
                return false;
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        if (point)
            --exponent;
        if (mantissa == 0 && c == '0')
            continue;
        if (++significant > kMaxSignificant)
            return false;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (p < end) {
        // The exponent: its letter, a sign, at most four digits.
        ++p;
        bool exponentNegative = false;
        if (p < end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        if (p == end || end - p > 4)
            return false;
        int written = 0;
        for (; p < end; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            written = written * 10 + (*p - '0');
        }
        exponent += exponentNegative ? -written : written;
    }
    double value = 0.0;
    if (mantissa != 0) {
        if (exponent > kMaxPower || exponent < -kMaxPower)
            return false;
        value = exponent >= 0 ? static_cast<double>(mantissa) * kPowers[exponent]
                              : static_cast<double>(mantissa) / kPowers[-exponent];
    }
    out = negative ? -value : value;
    return true;
}

// A number of UTF-8 path data where it stands, measured and read in one
// pass: the span the lexer would take (sign, digits with at most one point,
// an exponent only with digits) in `length`, and its value as
// ReadDecimalQuickly gives it for that span (a leading '+' left out), in
// `out`. False when the value needs the library; `length` is set then too.
bool ReadDecimalSpanQuickly(const char* const begin, const char* const end, std::size_t& length, double& out)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMaxPower = 22;
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    // Every digit goes into the mantissa, leading zeros adding nothing:
    // with at most 19 digits it cannot overflow, and it holds exactly the
    // significant digits, so it is below 10^15 exactly when they are at
    // most fifteen. A longer number is left to the library (which gives the
    // same correctly rounded value the quick reading would).
    constexpr int kMaxGathered = 19;
    constexpr std::uint64_t kSignificantBound = 1000000000000000ull;  // 10^15
    std::uint64_t mantissa = 0;
    int exponent = 0;
    int gathered = 0;
    const auto take = [&](char c) {
        if (++gathered <= kMaxGathered)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    };
    const char* const integerStart = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        take(*p);
    bool digits = p != integerStart;
    if (p < end && *p == '.') {
        const char* q = p + 1;
        const char* const fractionStart = q;
        for (; q < end && *q >= '0' && *q <= '9'; ++q)
            take(*q);
        // A point with no digit on either side is no number.
        if (q != fractionStart)
            digits = true;
        if (digits) {
            exponent = -static_cast<int>(q - fractionStart);
            p = q;
        }
    }
    if (!digits) {
        length = 0;
        return false;
    }
    bool quick = gathered <= kMaxGathered && mantissa < kSignificantBound;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool exponentNegative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            exponentNegative = *q == '-';
            ++q;
        }
        if (q < end && *q >= '0' && *q <= '9') {
            const char* const first = q;
            int written = 0;
            for (; q < end && *q >= '0' && *q <= '9'; ++q)
                if (q - first < 4)
                    written = written * 10 + (*q - '0');
            if (q - first > 4)
                quick = false;
            exponent += exponentNegative ? -written : written;
            p = q;
        }
    }
    length = static_cast<std::size_t>(p - begin);
    if (!quick)
        return false;
    double value = 0.0;
    if (mantissa != 0) {
        if (exponent > kMaxPower || exponent < -kMaxPower)
            return false;
        value = exponent >= 0 ? static_cast<double>(mantissa) * kPowers[exponent]
                              : static_cast<double>(mantissa) / kPowers[-exponent];
    }
    out = negative ? -value : value;
    return true;
}

// Reads the toolkit's wide text and UTF-8 alike: every character that
// matters is ASCII, and any other is data that stops the reading. The
// editor takes hand-written data leniently (runs of commas and blanks).
template <class Char> class PathDataReader {
public:
    // A view: the text is read in place, never copied.
    explicit PathDataReader(std::basic_string_view<Char> text) : m_text(text), m_lex(text, PathSyntax::Lenient) {}

    bool AtEnd() const { return m_lex.AtEnd(); }
    wchar_t Peek() const { return static_cast<wchar_t>(m_lex.Peek()); }
    void Advance() { m_lex.Advance(); }

    void SkipSeparators() { m_lex.SkipSeparators(); }

    // More groups follow when the next character is data, not a letter.
    bool MoreGroups()
    {
        SkipSeparators();
        return !AtEnd() && !IsLetter(Peek());
    }

    // A number whose value is finite in single precision. Separators after
    // it are skipped. On failure nothing past the separators before it is
    // consumed.
    bool ReadNumber(float& out)
    {
        SkipSeparators();
        const std::size_t start = m_lex.Position();
        if constexpr (std::is_same_v<Char, char>) {
            // UTF-8 is measured and read in one pass (path data of many
            // megabytes is read on every load).
            const std::string_view rest = m_text.substr(start);
            std::size_t length = 0;
            double value = 0.0;
            const bool quick = ReadDecimalSpanQuickly(rest.data(), rest.data() + rest.size(), length, value);
            const std::size_t sign = length > 0 && rest.front() == '+' ? 1 : 0;
            if (length == 0 || length - sign > kMaxNumberChars)
                return false;
            if (!quick) {
                const char* const begin = rest.data() + sign;
                auto [ptr, ec] = std::from_chars(begin, rest.data() + length, value);
                if (ec != std::errc() || ptr != rest.data() + length)
                    return false;
            }
            const float f = static_cast<float>(value);
            if (!std::isfinite(f))
                return false;
            m_lex.SetPosition(start + length);
            out = f;
            SkipSeparators();
            return true;
        }
        std::basic_string_view<Char> text = m_lex.ReadNumber();
        // The number reader does not take a leading '+'.
        if (!text.empty() && text.front() == Char('+'))
            text.remove_prefix(1);
        const std::size_t length = text.size();
        if (length == 0 || length > kMaxNumberChars) {
            m_lex.SetPosition(start);
            return false;
        }
        // Every character of the span is ASCII by now; UTF-8 is read where
        // it stands.
        const char* begin;
        char narrow[kMaxNumberChars];
        if constexpr (std::is_same_v<Char, char>) {
            begin = text.data();
        } else {
            for (std::size_t i = 0; i < length; ++i)
                narrow[i] = static_cast<char>(text[i]);
            begin = narrow;
        }
        double value = 0.0;
        if (!ReadDecimalQuickly(begin, begin + length, value)) {
            auto [ptr, ec] = std::from_chars(begin, begin + length, value);
            if (ec != std::errc() || ptr != begin + length) {
                m_lex.SetPosition(start);
                return false;
            }
        }
        const float f = static_cast<float>(value);
        if (!std::isfinite(f)) {
            m_lex.SetPosition(start);
            return false;
        }
        out = f;
        SkipSeparators();
        return true;
    }

    // An arc flag is one character in the path grammar, so "a1 1 0 00-.7.3"
    // holds two flags; anything else is read as a number, non-zero set.
    bool ReadFlag(float& out)
    {
        SkipSeparators();
        bool set = false;
        if (m_lex.ReadFlag(set)) {
            out = set ? 1.f : 0.f;
            SkipSeparators();
            return true;
        }
        return ReadNumber(out);
    }

private:
    std::basic_string_view<Char> m_text;
    BasicPathDataLexer<Char> m_lex;
};

// The editor's points as the load-time rewrite of path data needs them:
// position and kind only, a seventh of a PathPoint.
struct BarePathPoint {
    float x = 0.f;
    float y = 0.f;
    int kind = PathPoint::kAnchor;

    BarePathPoint(float px, float py, int pointKind) : x(px), y(py), kind(pointKind) {}
    bool IsAnchor() const { return kind == PathPoint::kAnchor; }
    bool IsControl() const { return kind == PathPoint::kControl; }
};

template <class Point> void AddPoint(std::vector<Point>& points, float x, float y, int kind)
{
    points.emplace_back(x, y, kind);
}

// Elliptical arc from the current point to p2 as cubic segments.
template <class Point>
void ArcToCubics(std::vector<Point>& points, swgfx::Point& current, swgfx::Point p2, float rxIn, float ryIn,
                 float phiDeg, bool largeArc, bool sweep)
{
    const double x1 = current.x;
    const double y1 = current.y;
    const double x2 = p2.x;
    const double y2 = p2.y;
    double rx = std::fabs(static_cast<double>(rxIn));
    double ry = std::fabs(static_cast<double>(ryIn));
    if (x1 == x2 && y1 == y2)
        return;
    if (rx == 0.0 || ry == 0.0) {
        AddPoint(points, p2.x, p2.y, PathPoint::kAnchor);
        current = p2;
        return;
    }
    const swgfx::ArcCentre arc = swgfx::arcEndpointToCentre(
        x1, y1, x2, y2, rx, ry, static_cast<double>(phiDeg) * std::numbers::pi / 180.0, largeArc, sweep);
    rx = arc.rx;
    ry = arc.ry;
    const double cphi = arc.cosPhi, sphi = arc.sinPhi, cx = arc.cx, cy = arc.cy;
    const double ux = arc.ux, uy = arc.uy, vx = arc.vx, vy = arc.vy;
    const double theta1 = swgfx::vectorAngle(1.0, 0.0, ux, uy);
    double delta = swgfx::vectorAngle(ux, uy, vx, vy);
    if (sweep && delta < 0.0)
        delta += 2.0 * std::numbers::pi;
    else if (!sweep && delta > 0.0)
        delta -= 2.0 * std::numbers::pi;
    const int n = static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2.0)));
    if (n <= 0)
        return;
    const double step = delta / n;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    auto pointAt = [&](double t, double& ex, double& ey) {
        ex = cx + rx * cphi * std::cos(t) - ry * sphi * std::sin(t);
        ey = cy + rx * sphi * std::cos(t) + ry * cphi * std::sin(t);
    };
    auto derivativeAt = [&](double t, double& ex, double& ey) {
        ex = -rx * cphi * std::sin(t) - ry * sphi * std::cos(t);
        ey = -rx * sphi * std::sin(t) + ry * cphi * std::cos(t);
    };
    double sx = x1;
    double sy = y1;
    for (int i = 0; i < n; ++i) {
        const double ta = theta1 + i * step;
        const double tb = ta + step;
        double dax, day, ebx, eby, dbx, dby;
        derivativeAt(ta, dax, day);
        pointAt(tb, ebx, eby);
        derivativeAt(tb, dbx, dby);
        AddPoint(points, static_cast<float>(sx + k * dax), static_cast<float>(sy + k * day), PathPoint::kControl);
        AddPoint(points, static_cast<float>(ebx - k * dbx), static_cast<float>(eby - k * dby), PathPoint::kControl);
        AddPoint(points, static_cast<float>(ebx), static_cast<float>(eby), PathPoint::kAnchor);
        current = swgfx::Point{static_cast<float>(ebx), static_cast<float>(eby)};
        sx = ebx;
        sy = eby;
    }
}

// Turns each cubic whose handles sit on its ends into its end anchor (a
// line); a last one back onto the first anchor closes the path instead.
// Works in place: the kept points only ever move towards the front.
template <class Point> void NormaliseStraightCubicPoints(std::vector<Point>& points, bool& closed)
{
    const std::size_t count = points.size();
    std::size_t firstAnchorAt = count;
    for (std::size_t i = 0; i < count; ++i)
        if (points[i].IsAnchor()) {
            firstAnchorAt = i;
            break;
        }
    // Kept by value: its slot may be written over before the last test.
    const float firstX = firstAnchorAt < count ? points[firstAnchorAt].x : 0.f;
    const float firstY = firstAnchorAt < count ? points[firstAnchorAt].y : 0.f;
    std::size_t kept = 0;
    std::size_t i = 0;
    while (i < count) {
        if (kept != i)
            points[kept] = points[i];
        ++kept;
        const Point& p = points[i];
        if (p.IsControl()) {
            ++i;
            continue;
        }
        if (i + 3 < count && points[i + 1].IsControl() && points[i + 2].IsControl() && points[i + 3].IsAnchor() &&
            SamePosition(points[i + 1], p) && SamePosition(points[i + 2], points[i + 3])) {
            // A final straight cubic back onto the first anchor is the
            // closing segment written as a curve: close instead. One that
            // ends anywhere else keeps its end anchor as a line.
            if (i + 4 == count && firstAnchorAt < count && points[i + 3].x == firstX && points[i + 3].y == firstY &&
                i != firstAnchorAt) {
                closed = true;
                break;
            }
            // The end anchor is copied by the next round, which also tests
            // it as the start of another straight cubic.
            i += 3;
            continue;
        }
        ++i;
    }
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(kept), points.end());
}

}  // namespace

void EditablePath::NormaliseStraightCubics() { NormaliseStraightCubicPoints(points, closed); }

// ---------------------------------------------------------------------------
// Reading and writing path data

namespace {

// Where each piece of a path data text begins and how long it is: a move
// after the first character, or a drawing command right after a close (it
// begins at the closed piece's start, as a move would), starts a piece.
template <class Char>
std::vector<std::pair<std::size_t, std::size_t>> PathPieceRanges(std::basic_string_view<Char> text)
{
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    std::size_t start = 0;
    bool afterClose = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        const bool move = c == Char('M') || c == Char('m');
        // A zero character counts as drawing here, as it did when this
        // looked the character up in a C string of the letters.
        const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
        const bool draws = unit == 0 || IsDrawingCommandLetter(static_cast<unsigned>(unit));
        if ((move || (draws && afterClose)) && i > start) {
            pieces.emplace_back(start, i - start);
            start = i;
        }
        if (c == Char('Z') || c == Char('z'))
            afterClose = true;
        else if (move || draws)
            afterClose = false;
    }
    if (start < text.size())
        pieces.emplace_back(start, text.size() - start);
    return pieces;
}

bool IsAsciiText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// As parseSVGPathData, from a text of ASCII bytes read as they are.
swgfx::Point ReadAsciiPathPiece(EditablePath& path, std::string_view text, swgfx::Point start);

}  // namespace

bool EditablePath::LoadFromElement(const wxlunasvg::Element& handle)
{
    if (handle.isNull() || !handle.hasAttribute("d"))
        return false;
    const std::string& data = handle.getAttribute("d");
    // A move after the first character starts a second piece; most paths
    // have none and are not split.
    const bool moves = std::find_if(data.begin() + (data.empty() ? 0 : 1), data.end(),
                                    [](char c) { return c == 'M' || c == 'm'; }) != data.end();
    // The text up to a NUL, as its wide reading has it. Path data is ASCII
    // but for mistakes: ASCII bytes are their own characters and are read
    // in place, without a wide copy of a long text.
    const std::string_view bytes(data.c_str());
    if (IsAsciiText(bytes)) {
        const std::vector<std::pair<std::size_t, std::size_t>> ranges =
            moves ? PathPieceRanges(bytes) : std::vector<std::pair<std::size_t, std::size_t>>();
        if (ranges.size() < 2) {
            element = handle.element();
            ReadAsciiPathPiece(*this, bytes, swgfx::Point{0.f, 0.f});
            return true;
        }
        swgfx::Point current{0.f, 0.f};
        subpaths.reserve(subpaths.size() + ranges.size());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EditablePath piece;
            current = ReadAsciiPathPiece(piece, bytes.substr(ranges[i].first, ranges[i].second), current);
            piece.isSubpath = true;
            piece.element = handle.element();
            piece.Relink(static_cast<int>(i), true);
            subpaths.push_back(std::move(piece));
        }
        return true;
    }
    const wxString text = wxString::FromUTF8(data.c_str());
    const std::vector<wxString> pieces = moves ? SplitPathDataAtMoves(text) : std::vector<wxString>();
    if (pieces.size() < 2) {
        element = handle.element();
        parseSVGPathData(*this, text, swgfx::Point{0.f, 0.f});
        return true;
    }
    swgfx::Point current{0.f, 0.f};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EditablePath piece;
        current = parseSVGPathData(piece, pieces[i], current);
        piece.isSubpath = true;
        piece.element = handle.element();
        piece.Relink(static_cast<int>(i), true);
        subpaths.push_back(std::move(piece));
    }
    return true;
}

std::vector<wxString> SplitPathDataAtMoves(const wxString& text)
{
    std::vector<wxString> pieces;
    // Read in place: a long path's text is not copied once more.
    const std::wstring_view wide(text.wc_str(), text.length());
    for (const auto& [start, length] : PathPieceRanges(wide))
        pieces.emplace_back(wide.data() + start, length);
    return pieces;
}

namespace {

// Reads path data into anchors and cubic handles (every curve becomes a
// cubic from the current point); returns the current point after the last
// command. `closed` is set by a close command.
template <class Char, class Point>
swgfx::Point ReadPathPoints(std::basic_string_view<Char> text, swgfx::Point start, std::vector<Point>& pts,
                            bool& closed)
{
    pts.clear();
    PathDataReader<Char> reader(text);
    swgfx::Point current = start;
    swgfx::Point subpathStart{0.f, 0.f};
    swgfx::Point previousControl{0.f, 0.f};
    swgfx::Point previousQuad{0.f, 0.f};
    wchar_t command = 0;
    bool cubicFlag = false;
    bool quadFlag = false;
    constexpr float kTwoThirds = 0.6666667f;

    auto readPair = [&reader](float& a, float& b) { return reader.ReadNumber(a) && reader.ReadNumber(b); };
    bool numberError = false;

    // A piece that starts with a drawing command follows a close: it starts
    // where the closed subpath did, which the caller passes as `start`.
    reader.SkipSeparators();
    if (!reader.AtEnd() && IsLetter(reader.Peek())) {
        const wchar_t first = reader.Peek();
        if (first != L'M' && first != L'm' && first != L'Z' && first != L'z') {
            AddPoint(pts, start.x, start.y, PathPoint::kAnchor);
            subpathStart = start;
        }
    }

    for (;;) {
        reader.SkipSeparators();
        if (reader.AtEnd())
            break;
        bool implicit = false;
        if (IsLetter(reader.Peek())) {
            command = reader.Peek();
            reader.Advance();
        } else {
            if (!command) {
                wxLogWarning("No command found at beginning of path data.");
                break;
            }
            implicit = true;
        }
        reader.SkipSeparators();
        const bool relative = command >= L'a' && command <= L'z';
        const wchar_t upper = relative ? static_cast<wchar_t>(command - L'a' + L'A') : command;
        if (upper != L'Q' && upper != L'T')
            quadFlag = false;
        bool stop = false;
        auto offset = [&](float x, float y) {
            return relative ? swgfx::Point{current.x + x, current.y + y} : swgfx::Point{x, y};
        };
        auto badNumber = [&] {
            numberError = true;
            stop = true;
        };
        // Every curve is kept as a cubic from the current point.
        auto addCubic = [&](swgfx::Point c1, swgfx::Point c2, swgfx::Point end) {
            AddPoint(pts, c1.x, c1.y, PathPoint::kControl);
            AddPoint(pts, c2.x, c2.y, PathPoint::kControl);
            AddPoint(pts, end.x, end.y, PathPoint::kAnchor);
            current = end;
        };

        switch (upper) {
        case L'Z':
            // A close takes no numbers; data after it without a letter
            // would repeat it for ever.
            if (implicit) {
                wxLogWarning("Unexpected data after close command in path data.");
                stop = true;
                break;
            }
            current = subpathStart;
            closed = true;
            break;
        case L'M':
        case L'L': {
            // The pairs after a move's first one are lines.
            bool startsSubpath = upper == L'M';
            do {
                float x, y;
                if (!readPair(x, y)) {
                    badNumber();
                    break;
                }
                current = offset(x, y);
                AddPoint(pts, current.x, current.y, PathPoint::kAnchor);
                if (startsSubpath)
                    subpathStart = current;
                startsSubpath = false;
            } while (reader.MoreGroups());
            break;
        }
        case L'H':
        case L'V':
            do {
                float v;
                if (!reader.ReadNumber(v)) {
                    badNumber();
                    break;
                }
                if (upper == L'H')
                    current.x = relative ? current.x + v : v;
                else
                    current.y = relative ? current.y + v : v;
                AddPoint(pts, current.x, current.y, PathPoint::kAnchor);
            } while (reader.MoreGroups());
            break;
        case L'C':
            do {
                float x1, y1, x2, y2, x, y;
                if (!readPair(x1, y1) || !readPair(x2, y2) || !readPair(x, y)) {
                    badNumber();
                    break;
                }
                const swgfx::Point c2 = offset(x2, y2);
                addCubic(offset(x1, y1), c2, offset(x, y));
                previousControl = c2;
                cubicFlag = true;
            } while (reader.MoreGroups());
            break;
        case L'S':
            do {
                float x2, y2, x, y;
                if (!readPair(x2, y2) || !readPair(x, y)) {
                    badNumber();
                    break;
                }
                swgfx::Point c1 = current;
                if (cubicFlag)
                    c1 = swgfx::Point{2.f * current.x - previousControl.x, 2.f * current.y - previousControl.y};
                const swgfx::Point c2 = offset(x2, y2);
                addCubic(c1, c2, offset(x, y));
                previousControl = c2;
                cubicFlag = true;
            } while (reader.MoreGroups());
            break;
        case L'Q':
        case L'T':
            do {
                swgfx::Point q;
                swgfx::Point end;
                if (upper == L'Q') {
                    float x1, y1, x, y;
                    if (!readPair(x1, y1) || !readPair(x, y)) {
                        badNumber();
                        break;
                    }
                    q = offset(x1, y1);
                    end = offset(x, y);
                } else {
                    float x, y;
                    if (!readPair(x, y)) {
                        badNumber();
                        break;
                    }
                    q = quadFlag ? swgfx::Point{2.f * current.x - previousQuad.x, 2.f * current.y - previousQuad.y}
                                 : current;
                    end = offset(x, y);
                }
                addCubic(swgfx::Point{current.x + kTwoThirds * (q.x - current.x),
                                      current.y + kTwoThirds * (q.y - current.y)},
                         swgfx::Point{end.x + kTwoThirds * (q.x - end.x), end.y + kTwoThirds * (q.y - end.y)}, end);
                previousQuad = q;
                quadFlag = true;
            } while (reader.MoreGroups());
            break;
        case L'A':
            do {
                float rx, ry, rotation, large, sweep, x, y;
                if (!readPair(rx, ry) || !reader.ReadNumber(rotation) || !reader.ReadFlag(large) ||
                    !reader.ReadFlag(sweep) || !readPair(x, y)) {
                    badNumber();
                    break;
                }
                ArcToCubics(pts, current, offset(x, y), rx, ry, rotation, large != 0.f, sweep != 0.f);
            } while (reader.MoreGroups());
            break;
        default:
            wxLogWarning("Unsupported SVG path command: %c", command);
            stop = true;
            break;
        }
        cubicFlag = upper == L'C' || upper == L'S';
        quadFlag = upper == L'Q' || upper == L'T';
        if (numberError) {
            // Reading on with a made-up 0 would invent geometry; the groups
            // read so far are kept, as for an unsupported command.
            wxLogWarning("Missing or invalid number in path data.");
        }
        if (stop)
            break;
    }
    return current;
}

// The largest magnitude whose compact text, read back as the path reader
// does (to a double, then a float), writes the same digits again. Below 2^k
// the float read back lies within 2^(k-25) of the written decimal, plus the
// double's much smaller error; kept under a quarter of the last decimal's
// unit, the writer's rounding (whose error is far smaller again) cannot
// reach the next digit. Half of 2^k, so that the written decimal and the
// float read from it stay below 2^k.
double RereadSafeMagnitude(int decimals)
{
    // Unrounded text reads back to the very number it was written from.
    if (decimals < 0)
        return std::numeric_limits<double>::infinity();
    const double unit = std::pow(10.0, -std::clamp(decimals, 0, 17));
    const int k = static_cast<int>(std::floor(std::log2(0.25 * unit))) + 25;
    return std::ldexp(1.0, k - 1);
}

// The geometry that the path parser (swgfx::parsePathData) gives for the
// text WritePathPoints writes, built beside the text instead of reading the
// text again. Nothing is built while the text is the same as `source` so
// far: a rewrite that gives its source back needs no new geometry, and the
// text before the first difference is given to the parser once it shows.
struct WrittenPathGeometry {
    std::string_view source;
    swgfx::Path* path = nullptr;  // an empty path to build into
    bool built = false;           // out: `path` holds the parser's geometry of the text
};

// The path data the editor writes for its points. With `settled`, also
// whether reading the text back and writing it again would give the same
// text: it is read back as what it says (an M, then lines and cubics, and a
// close), and it writes the same again when every number reads back as a
// float that writes the same digits (see RereadSafeMagnitude) and no cubic
// of it is straight once read (its handles written on its ends: the
// normalisation would turn it into a line or a close). Numbers read back
// compare equal exactly when their texts do, but for "0" and "-0".
template <class Point>
std::string WritePathPoints(const std::vector<Point>& points, bool closed, std::size_t expectedSize = 0,
                            bool* settled = nullptr, WrittenPathGeometry* geometry = nullptr)
{
    const int decimals = sw::CurrentSettings().decimalPrecision;
    const double safe = settled ? RereadSafeMagnitude(decimals) : 0.0;
    bool stays = true;
    struct Span {
        std::size_t at = 0;
        std::size_t size = 0;
        swsvg::CompactDigits written;
    };
    auto put = [decimals, safe, &stays](std::string& out, float v) {
        Span span{out.size(), 0, {}};
        swsvg::AppendCompactNumber(out, static_cast<double>(v), decimals, span.written);
        if (!(std::fabs(v) <= safe))
            stays = false;
        span.size = out.size() - span.at;
        return span;
    };
    std::string out;
    auto sameNumber = [&out](Span a, Span b) {
        const std::string_view x(out.data() + a.at, a.size);
        const std::string_view y(out.data() + b.at, b.size);
        const auto zero = [](std::string_view t) { return t == "0" || t == "-0"; };
        return x == y || (zero(x) && zero(y));
    };
    // The geometry: `matching` while the text is its source so far,
    // `building` once it differs and the parser took the text before.
    bool matching = geometry != nullptr;
    bool building = false;
    if (geometry)
        geometry->built = false;
    auto leaveSource = [&](std::size_t commandAt) {
        matching = false;
        building = swgfx::parsePathData(*geometry->path, std::string_view(out.data(), commandAt));
    };
    auto stillSource = [&](std::size_t commandAt) {
        const std::size_t size = out.size() - commandAt;
        return commandAt + size <= geometry->source.size() &&
               std::memcmp(geometry->source.data() + commandAt, out.data() + commandAt, size) == 0;
    };
    // The parser's coordinates: each number read, plus the origin of an
    // absolute command (which makes a written -0 a 0). A number whose digits
    // the writer told is not read back from the text.
    auto readCommand = [&](const Span* spans, int count, float* values) {
        for (int k = 0; k < count && building; ++k) {
            float v = 0.f;
            const swsvg::CompactDigits& written = spans[k].written;
            // (A number the quick reading does not take stops the building.)
            const bool read =
                written.known
                    ? swgfx::plainDecimalValue(written.digits, written.fractionDigits, written.negative, v)
                    : swgfx::readPlainDecimal(std::string_view(out.data() + spans[k].at, spans[k].size), v);
            if (read)
                values[k] = 0.f + v;
            else
                building = false;
        }
        return building;
    };
    // The caller's guess saves regrowing a text of many megabytes.
    out.reserve(expectedSize);
    bool wroteAnchor = false;
    Span anchorX, anchorY;
    const std::size_t count = points.size();
    std::size_t i = 0;
    while (i < count) {
        const Point& p = points[i];
        const std::size_t commandAt = out.size();
        if (p.IsAnchor()) {
            const bool move = !wroteAnchor;
            out += move ? 'M' : 'L';
            anchorX = put(out, p.x);
            out += ',';
            anchorY = put(out, p.y);
            wroteAnchor = true;
            ++i;
            if (matching && !stillSource(commandAt))
                leaveSource(commandAt);
            float at[2];
            const Span spans[2] = {anchorX, anchorY};
            if (building && readCommand(spans, 2, at)) {
                if (move)
                    geometry->path->moveTo(at[0], at[1]);
                else
                    geometry->path->lineTo(at[0], at[1]);
            }
        } else if (i + 2 < count && points[i + 1].IsControl() && points[i + 2].IsAnchor()) {
            // Read back, a text that starts with a curve gains an anchor at
            // the origin (and the parser refuses it: no geometry is built).
            if (!wroteAnchor) {
                stays = false;
                matching = false;
                building = false;
            }
            out += 'C';
            Span numbers[6];
            numbers[0] = put(out, p.x);
            int n = 1;
            for (const float v : {p.y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y}) {
                out += ',';
                numbers[n++] = put(out, v);
            }
            if (stays && sameNumber(numbers[0], anchorX) && sameNumber(numbers[1], anchorY) &&
                sameNumber(numbers[2], numbers[4]) && sameNumber(numbers[3], numbers[5]))
                stays = false;
            anchorX = numbers[4];
            anchorY = numbers[5];
            wroteAnchor = true;
            i += 3;
            if (matching && !stillSource(commandAt))
                leaveSource(commandAt);
            float c[6];
            if (building && readCommand(numbers, 6, c))
                geometry->path->cubicTo(c[0], c[1], c[2], c[3], c[4], c[5]);
        } else {
            ++i;
        }
    }
    if (closed && !out.empty()) {
        const std::size_t commandAt = out.size();
        out += 'z';
        if (matching && !stillSource(commandAt))
            leaveSource(commandAt);
        if (building)
            geometry->path->close();
    }
    if (matching && out.size() != geometry->source.size() && !out.empty())
        leaveSource(out.size());
    if (geometry)
        geometry->built = building;
    if (settled)
        *settled = stays && !out.empty();
    return out;
}

// The number of pieces LoadFromElement reads the data as: SplitPathDataAtMoves
// over UTF-8, counting instead of copying.
std::size_t CountPathPieces(std::string_view text)
{
    // Most paths have one move, at the start (memchr passes over a path of
    // many megabytes a word at a time).
    if (text.size() <= 1 || (std::memchr(text.data() + 1, 'M', text.size() - 1) == nullptr &&
                             std::memchr(text.data() + 1, 'm', text.size() - 1) == nullptr))
        return 1;
    std::size_t pieces = 0;
    std::size_t start = 0;
    bool afterClose = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool move = c == 'M' || c == 'm';
        const bool draws = IsDrawingCommandLetter(c);
        if ((move || (draws && afterClose)) && i > start) {
            ++pieces;
            start = i;
        }
        if (c == 'Z' || c == 'z')
            afterClose = true;
        else if (move || draws)
            afterClose = false;
    }
    if (start < text.size())
        ++pieces;
    return pieces;
}

}  // namespace

swgfx::Point parseSVGPathData(EditablePath& path, const wxString& text, swgfx::Point start)
{
    // About a point per eight characters ("L12.5,3.25 " is eleven): the list
    // of a long path grows once or twice rather than at every doubling, and
    // gives back what it did not use before the points are linked.
    path.points.reserve(text.length() / 8 + 4);
    const swgfx::Point current =
        ReadPathPoints(std::wstring_view(text.wc_str(), text.length()), start, path.points, path.closed);
    path.points.shrink_to_fit();
    path.sourceData = text;
    path.Relink(-1, true);
    return current;
}

namespace {

swgfx::Point ReadAsciiPathPiece(EditablePath& path, std::string_view text, swgfx::Point start)
{
    path.points.reserve(text.size() / 8 + 4);
    const swgfx::Point current = ReadPathPoints(text, start, path.points, path.closed);
    path.points.shrink_to_fit();
    path.sourceData = wxString::FromAscii(text.data(), text.size());
    path.Relink(-1, true);
    return current;
}

}  // namespace

std::string EditorPathDataUtf8(std::string_view pathData, bool* settled, swgfx::Path* geometry, bool* geometryBuilt)
{
    if (settled)
        *settled = false;
    if (geometryBuilt)
        *geometryBuilt = false;
    // Several pieces load as subpaths, and the whole path then writes
    // nothing of its own.
    if (CountPathPieces(pathData) >= 2)
        return std::string();
    std::vector<BarePathPoint> points;
    // Room for a point per few characters at once: a text of many megabytes
    // would otherwise regrow the list into fresh memory again and again.
    points.reserve(pathData.size() / 4 + 4);
    bool closed = false;
    (void)ReadPathPoints(pathData, swgfx::Point{0.f, 0.f}, points, closed);
    NormaliseStraightCubicPoints(points, closed);
    // As Relink: a close needs two anchors. A close after one anchor is a
    // zero-length subpath, which a round or square cap draws as a dot; the
    // editor's form cannot hold it, so it writes nothing and the source
    // data stays.
    if (std::count_if(points.begin(), points.end(), [](const BarePathPoint& p) { return p.IsAnchor(); }) < 2) {
        if (closed)
            return std::string();
        closed = false;
    }
    WrittenPathGeometry written;
    if (geometry && geometryBuilt) {
        written.source = pathData;
        written.path = geometry;
        geometry->reset();
        // A command per point at most, and a point each, plus the close.
        geometry->reserve(static_cast<int>(points.size()) + 1, static_cast<int>(points.size()) + 1);
    }
    // The rewrite is about as long as the source: commas for spaces, the
    // same numbers.
    std::string text = WritePathPoints(points, closed, pathData.size() + pathData.size() / 8, settled,
                                       written.path ? &written : nullptr);
    if (written.path)
        *geometryBuilt = written.built;
    return text;
}

bool SettledEditorPathData(const swgfx::Path& path, std::string& text, swgfx::Path& geometry)
{
    text.clear();
    geometry.reset();
    const std::span<const swgfx::PathCommand> commands = path.commands();
    const std::span<const swgfx::Point> points = path.points();
    if (commands.size() < 2 || commands.front() != swgfx::PathCommand::MoveTo)
        return false;
    const int decimals = sw::CurrentSettings().decimalPrecision;
    // Half the magnitude whose text reads back to digits written the same:
    // the value read from a number's text then stays within it too.
    const double safe = RereadSafeMagnitude(decimals) * 0.5;
    struct Written {
        std::size_t at = 0;
        std::size_t size = 0;
        swsvg::CompactDigits digits;
    };
    bool fits = true;
    auto put = [&](float v) {
        if (!(std::fabs(v) <= safe))
            fits = false;
        Written w{text.size(), 0, {}};
        swsvg::AppendCompactNumber(text, static_cast<double>(v), decimals, w.digits);
        w.size = text.size() - w.at;
        return w;
    };
    // What the path parser reads from a written number (with the origin of
    // an absolute command added, as it does).
    auto read = [&](const Written& w, float& out) {
        float v = 0.f;
        const bool ok = w.digits.known
                            ? swgfx::plainDecimalValue(w.digits.digits, w.digits.fractionDigits, w.digits.negative, v)
                            : swgfx::readPlainDecimal(std::string_view(text.data() + w.at, w.size), v);
        out = 0.f + v;
        return ok;
    };
    auto same = [&](const Written& a, const Written& b) {
        const std::string_view x(text.data() + a.at, a.size);
        const std::string_view y(text.data() + b.at, b.size);
        const auto zero = [](std::string_view t) { return t == "0" || t == "-0"; };
        return x == y || (zero(x) && zero(y));
    };
    text.reserve(points.size() * 16 + commands.size() + 1);
    geometry.reserve(static_cast<int>(commands.size()), static_cast<int>(points.size()));
    Written anchorX, anchorY;
    std::size_t at = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const swgfx::PathCommand kind = commands[i];
        if (kind == swgfx::PathCommand::MoveTo || kind == swgfx::PathCommand::LineTo) {
            // One contour only: a second move is a second piece.
            if (kind == swgfx::PathCommand::MoveTo && i != 0)
                return false;
            text += kind == swgfx::PathCommand::MoveTo ? 'M' : 'L';
            anchorX = put(points[at].x);
            text += ',';
            anchorY = put(points[at].y);
            float x = 0.f, y = 0.f;
            if (!read(anchorX, x) || !read(anchorY, y))
                return false;
            if (kind == swgfx::PathCommand::MoveTo)
                geometry.moveTo(x, y);
            else
                geometry.lineTo(x, y);
            at += 1;
        } else if (kind == swgfx::PathCommand::CubicTo) {
            text += 'C';
            Written numbers[6];
            for (int k = 0; k < 6; ++k) {
                if (k > 0)
                    text += ',';
                const swgfx::Point& p = points[at + static_cast<std::size_t>(k / 2)];
                numbers[k] = put(k % 2 == 0 ? p.x : p.y);
            }
            // A cubic whose handles sit on its ends becomes a line (or a
            // close) once read: that is the long way's work.
            if (same(numbers[0], anchorX) && same(numbers[1], anchorY) && same(numbers[2], numbers[4]) &&
                same(numbers[3], numbers[5]))
                return false;
            float c[6];
            for (int k = 0; k < 6; ++k)
                if (!read(numbers[k], c[k]))
                    return false;
            geometry.cubicTo(c[0], c[1], c[2], c[3], c[4], c[5]);
            anchorX = numbers[4];
            anchorY = numbers[5];
            at += 3;
        } else {
            // A close ends the piece: anything after it starts another.
            if (i + 1 != commands.size())
                return false;
            // (A close right after the move closes nothing once read.)
            if (i == 1)
                return false;
            text += 'z';
            geometry.close();
            at += 1;
        }
        if (!fits)
            return false;
    }
    return true;
}

wxString EditablePath::ToPathData() const { return wxString::FromUTF8(ToPathDataUtf8().c_str()); }

std::string EditablePath::ToPathDataUtf8() const { return WritePathPoints(points, closed); }

}  // namespace sw
