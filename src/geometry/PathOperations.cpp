#include "geometry/PathOperations.h"

#include "geometry/LivarotPathData.h"
#include "geometry/PathEditor.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/writer/ValueText.h"
#include <wx/translation.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace sw {

namespace {

constexpr const char* kConversionFailed = "Failed to convert SVG path data to Livarot Path.";

// Fill rules of the clean-up.
constexpr int kFillNonZero = 1;
constexpr int kFillPositive = 2;

thread_local PathOperationUse lastUse;

// The refusals of one operation, one for each part of its budget, each an
// English text with %s for the limit; wxTRANSLATE lists them for the
// editor's catalogue, the editor translates them where it shows them.
struct Refusals {
    const char* points;
    const char* crossings;
    const char* bytes;
};

constexpr Refusals kOffsetRefusal{
    wxTRANSLATE("The path is too complex to offset: the result needs more than %s points; the path is left unchanged."),
    wxTRANSLATE(
        "The path is too complex to offset: the result needs more than %s crossings; the path is left unchanged."),
    wxTRANSLATE("The path is too complex to offset: the result needs more than %s bytes of path data; the path is left "
                "unchanged.")};
constexpr Refusals kOutlineRefusal{
    wxTRANSLATE(
        "The stroke is too complex to outline: the result needs more than %s points; the path is left unchanged."),
    wxTRANSLATE(
        "The stroke is too complex to outline: the result needs more than %s crossings; the path is left unchanged."),
    wxTRANSLATE("The stroke is too complex to outline: the result needs more than %s bytes of path data; the path is "
                "left unchanged.")};
// Only an outline dashes its stroke.
constexpr const char* kOutlineDashesRefusal = wxTRANSLATE(
    "The stroke is too complex to outline: the result needs more than %s dashes; the path is left unchanged.");

// Charges one operation's work against the budget, raising the refusal as
// soon as one part of it runs out.
class Budget {
public:
    explicit Budget(const Refusals& refusals) : m_refusals(refusals) { lastUse = {}; }

    void Points(long long count)
    {
        lastUse.points = std::max(lastUse.points, count);
        if (count > kMaxPathOperationPoints)
            throw PathOperationTooComplex(m_refusals.points, kMaxPathOperationPoints);
    }

    // The clean-up of `input` into `result` under `rule`, its crossings
    // limited to what is left of the budget.
    void Build(livarot::Shape& result, livarot::Shape& input, int rule)
    {
        Points(input.PointCount());
        result.crossingLimit = kMaxPathOperationCrossings - lastUse.crossings;
        const int status = result.BuildFromGraph(&input, rule);
        lastUse.crossings += result.crossingsFound;
        if (status == livarot::kSweepOverBudget)
            throw PathOperationTooComplex(m_refusals.crossings, kMaxPathOperationCrossings);
        // A graph the sweep could not build (its contours do not close, or
        // its input is unusable) must not come back as a result that looks
        // like the answer.
        if (status != 0)
            throw std::runtime_error(kConversionFailed);
    }

    // The dashing gave up: more dashes than it makes, or pieces it cannot
    // walk along.
    [[noreturn]] void TooManyDashes() const
    {
        throw PathOperationTooComplex(kOutlineDashesRefusal, static_cast<long long>(swgfx::kMaxDashOutput));
    }

    std::string Output(std::string text)
    {
        lastUse.outputBytes = text.size();
        if (text.size() > kMaxPathOperationOutputBytes)
            throw PathOperationTooComplex(m_refusals.bytes, static_cast<long long>(kMaxPathOperationOutputBytes));
        return text;
    }

private:
    const Refusals& m_refusals;
};

// Length of the lines and cubic control polygons of every contour, moves not
// counted: at least as long as the path.
double ControlPolygonLength(const swgfx::Path& path)
{
    double length = 0.0;
    swgfx::Point current{0.f, 0.f};
    swgfx::Point start{0.f, 0.f};
    auto step = [&](swgfx::Point to) {
        length += std::hypot(double(to.x) - current.x, double(to.y) - current.y);
        current = to;
    };
    for (swgfx::PathIterator it(path); !it.done(); it.next()) {
        swgfx::Point p[3];
        switch (it.current(p)) {
        case swgfx::PathCommand::MoveTo:
            current = start = p[0];
            break;
        case swgfx::PathCommand::LineTo:
            step(p[0]);
            break;
        case swgfx::PathCommand::CubicTo:
            step(p[0]);
            step(p[1]);
            step(p[2]);
            break;
        case swgfx::PathCommand::Close:
            step(start);
            break;
        }
    }
    return length;
}

}  // namespace

PathOperationTooComplex::PathOperationTooComplex(const char* format, long long limit)
    : std::runtime_error(std::string(wxString::Format(format, wxString(std::to_string(limit))).utf8_str())),
      m_format(format), m_limit(limit)
{
}

wxString PathOperationTooComplex::Text(const wxString& format) const
{
    return wxString::Format(format, wxString(std::to_string(m_limit)));
}

namespace {

std::unique_ptr<livarot::Path> ReadOrThrow(const std::string& pathData)
{
    std::unique_ptr<livarot::Path> path = PathFromSvgData(pathData);
    if (!path)
        throw std::runtime_error(kConversionFailed);
    return path;
}

std::string ToUtf8(const wxString& text) { return std::string(text.utf8_str()); }

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string_view TrimAscii(std::string_view s)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace

const PathOperationUse& LastPathOperationUse() { return lastUse; }

wxString OffsetPathData(const wxString& pathData, double distance, double miterLimit)
{
    Budget budget(kOffsetRefusal);
    std::unique_ptr<livarot::Path> source = ReadOrThrow(ToUtf8(pathData));
    source->Flatten(0.03);
    // A mitred join cut short adds up to four points for each point of the
    // input, and a dense input crosses itself all the more once offset: its
    // offset graph is charged before any sweep runs, so that it is refused
    // at once.
    budget.Points(4 * static_cast<long long>(source->points.size()));
    livarot::Shape a;
    livarot::Shape b;
    source->FillShape(&a, 0);
    source.reset();
    budget.Build(b, a, kFillNonZero);
    // An input without area leaves nothing to offset; the result is empty.
    a.Offset(&b, distance, livarot::kJoinMiter, miterLimit);
    budget.Build(b, a, kFillPositive);
    livarot::Path result;
    b.ConvertToPath(&result);
    result.FlattenTracked(0.1);
    budget.Points(static_cast<long long>(result.points.size()));
    result.Simplify(0.1);
    return FromUtf8(budget.Output(LivarotPathToSvgData(result)));
}

std::string OffsetPathDataUtf8(const std::string& pathData, float distance)
{
    return ToUtf8(OffsetPathData(FromUtf8(pathData), distance, 4.0));
}

wxString SimplifyPathData(const wxString& pathData, float tolerance)
{
    std::unique_ptr<livarot::Path> path = ReadOrThrow(ToUtf8(pathData));
    path->FlattenTracked(0.05);
    path->Simplify(tolerance);
    return FromUtf8(LivarotPathToSvgData(*path));
}

std::string SimplifyPathDataUtf8(const std::string& pathData, float tolerance)
{
    return ToUtf8(SimplifyPathData(FromUtf8(pathData), tolerance));
}

std::string OutlineStroke(const std::string& pathData, float strokeWidth, const std::string& cap,
                          const std::string& join, const std::string& miterLimit)
{
    std::unique_ptr<livarot::Path> source = ReadOrThrow(pathData);
    const int joinKind = join == "round"   ? livarot::kJoinRound
                         : join == "bevel" ? livarot::kJoinBevel
                                           : livarot::kJoinMiter;
    const int capKind = cap == "round" ? livarot::kCapRound : cap == "square" ? livarot::kCapSquare : livarot::kCapButt;
    const float miter = strokeWidth * std::max(4.0f, static_cast<float>(swsvg::AtofClassic(miterLimit)));

    Budget budget(kOutlineRefusal);
    budget.Points(static_cast<long long>(source->commands.size()));
    livarot::Path outline;
    source->BuildStrokeOutline(&outline, strokeWidth * 0.5, joinKind, capKind, miter);
    source.reset();
    budget.Points(static_cast<long long>(outline.commands.size()));
    outline.Flatten(1.0);
    budget.Points(static_cast<long long>(outline.points.size()));
    livarot::Shape a;
    livarot::Shape b;
    outline.FillShape(&a, 0);
    budget.Build(b, a, kFillPositive);
    livarot::Path result;
    livarot::Path* sources[] = {&outline};
    b.ConvertToPathNested(&result, 1, sources, false);
    return budget.Output(LivarotPathToSvgData(result));
}

std::string OutlineStrokeToPathData(const std::string& pathData, float strokeWidth, const std::string& cap,
                                    const std::string& join, const std::string& miterLimit,
                                    const std::string& dashArray, const std::string& dashOffset)
{
    std::vector<double> dashes;
    if (!swsvg::ParseDashArray(FromUtf8(dashArray), dashes) || dashes.empty())
        return OutlineStroke(pathData, strokeWidth, cap, join, miterLimit);
    // Without any gap the dashes join into the plain stroke; cutting it into
    // thousands of abutting pieces only makes the outline very slow.
    if (dashes.size() % 2 == 0) {
        double gaps = 0.0;
        for (std::size_t i = 1; i < dashes.size(); i += 2)
            gaps += dashes[i];
        if (!(gaps > 0.0))
            return OutlineStroke(pathData, strokeWidth, cap, join, miterLimit);
    }

    float offset = 0.f;
    {
        const swsvg::LeadingNumber n = swsvg::ReadLeadingNumber(TrimAscii(dashOffset));
        if (n.length > 0 && !n.outOfRange && std::isfinite(n.value))
            offset = static_cast<float>(n.value);
    }
    std::vector<float> lengths;
    lengths.reserve(dashes.size());
    for (double d : dashes)
        lengths.push_back(static_cast<float>(d));

    swgfx::Path parsed;
    if (!swgfx::parsePathData(parsed, pathData))
        return OutlineStroke(pathData, strokeWidth, cap, join, miterLimit);
    {
        // Each dash becomes a contour of its own, of two commands at least.
        // A pattern that cuts the path into more than the budget holds is
        // refused before any dash is made: past the dashing's own cap the
        // pattern would be dropped without a word.
        double period = 0.0;
        for (float l : lengths)
            period += l;
        const std::size_t dashesPerPeriod = lengths.size() % 2 ? lengths.size() : lengths.size() / 2;
        if (lengths.size() % 2)
            period *= 2.0;
        const double commands = 2.0 * dashesPerPeriod * ControlPolygonLength(parsed) / period;
        if (period > 0.0 && std::isfinite(commands))
            Budget(kOutlineRefusal).Points(static_cast<long long>(std::min(commands, 1e15)));
    }
    bool overBudget = false;
    swgfx::PathRef dashed = swgfx::PathRef::adopt(
        parsed.cloneDashed(offset, lengths.data(), static_cast<int>(lengths.size()), 0.1f, &overBudget));
    if (overBudget)
        Budget(kOutlineRefusal).TooManyDashes();
    if (!dashed)
        return OutlineStroke(pathData, strokeWidth, cap, join, miterLimit);
    // Each dash becomes a contour of its own: refused here, before its text
    // is written and read back, when there are too many to outline.
    Budget(kOutlineRefusal).Points(dashed->commandCount());
    const std::string dashedData = PathToSvgData(dashed.get());
    if (dashedData.empty())
        return std::string();
    return OutlineStroke(dashedData, strokeWidth, cap, join, miterLimit);
}

std::unique_ptr<livarot::Shape> ToShape(livarot::Path& path, float threshold, float strokeWidth, const std::string& cap,
                                        const std::string& join, const std::string& miterLimit)
{
    const std::string capLower = AsciiLower(cap);
    const std::string joinLower = AsciiLower(join);
    const float miter = miterLimit.empty() ? 5.0f : static_cast<float>(swsvg::AtofClassic(miterLimit));
    const int capKind = capLower == "round"    ? livarot::kCapRound
                        : capLower == "square" ? livarot::kCapSquare
                                               : livarot::kCapButt;
    const int joinKind = joinLower == "round"   ? livarot::kJoinRound
                         : joinLower == "bevel" ? livarot::kJoinBevel
                                                : livarot::kJoinMiter;

    if (path.commands.empty())
        return nullptr;
    path.FlattenSimple(threshold);
    if (path.points.empty())
        return nullptr;
    livarot::Shape a;
    auto b = std::make_unique<livarot::Shape>();
    if (strokeWidth > 0.001f)
        path.StrokeToShape(&a, path.hasClose, strokeWidth * 0.5, joinKind, capKind, miter);
    else
        path.FillShape(&a, -1);
    if (b->BuildFromGraph(&a, kFillNonZero) != 0)
        return nullptr;
    return b;
}

std::string TidyPathData(const std::string& pathData, float tolerance)
{
    if (pathData.empty())
        return pathData;
    const std::vector<wxString> pieces = SplitPathDataAtMoves(FromUtf8(pathData));
    if (pieces.empty())
        return pathData;
    wxString result;
    swgfx::Point current{0.f, 0.f};
    for (const wxString& piece : pieces) {
        EditablePath path;
        current = parseSVGPathData(path, piece, current);
        path.RemoveRedundantPoints(tolerance);
        result += path.ToPathData();
    }
    return ToUtf8(result);
}

}  // namespace sw
