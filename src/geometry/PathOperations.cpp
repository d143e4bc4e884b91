#include "geometry/PathOperations.h"

#include "geometry/LivarotPathData.h"
#include "geometry/PathEditor.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/writer/ValueText.h"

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

std::unique_ptr<livarot::Path> ReadOrThrow(const std::string& pathData)
{
    std::unique_ptr<livarot::Path> path = PathFromSvgData(pathData);
    if (!path)
        throw std::runtime_error(kConversionFailed);
    return path;
}

// A graph the sweep could not build (its contours do not close, or its input
// is unusable) must not come back as a result that looks like the answer.
void BuildOrThrow(livarot::Shape& result, livarot::Shape& input, int rule)
{
    if (result.BuildFromGraph(&input, rule) != 0)
        throw std::runtime_error(kConversionFailed);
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

wxString OffsetPathData(const wxString& pathData, double distance, double miterLimit)
{
    std::unique_ptr<livarot::Path> source = ReadOrThrow(ToUtf8(pathData));
    source->Flatten(0.03);
    livarot::Shape a;
    livarot::Shape b;
    source->FillShape(&a, 0);
    BuildOrThrow(b, a, kFillNonZero);
    // An input without area leaves nothing to offset; the result is empty.
    a.Offset(&b, distance, livarot::kJoinMiter, miterLimit);
    BuildOrThrow(b, a, kFillPositive);
    livarot::Path result;
    b.ConvertToPath(&result);
    result.FlattenTracked(0.1);
    result.Simplify(0.1);
    return FromUtf8(LivarotPathToSvgData(result));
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

    livarot::Path outline;
    source->BuildStrokeOutline(&outline, strokeWidth * 0.5, joinKind, capKind, miter);
    outline.Flatten(1.0);
    livarot::Shape a;
    livarot::Shape b;
    outline.FillShape(&a, 0);
    BuildOrThrow(b, a, kFillPositive);
    livarot::Path result;
    livarot::Path* sources[] = {&outline};
    b.ConvertToPathNested(&result, 1, sources, false);
    return LivarotPathToSvgData(result);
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
    swgfx::PathRef dashed =
        swgfx::PathRef::adopt(parsed.cloneDashed(offset, lengths.data(), static_cast<int>(lengths.size())));
    if (!dashed)
        return OutlineStroke(pathData, strokeWidth, cap, join, miterLimit);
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
