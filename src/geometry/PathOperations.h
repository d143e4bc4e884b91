// Geometric operations on the path data of one <path> element, each a fixed
// pipeline through the curve path and polygon graph of the geometry core.
// Unreadable path data, and a graph the sweep cannot build from it, raise
// std::runtime_error with "Failed to convert SVG path data to Livarot Path.".
//
// Offset and stroke outline work within a budget of polyline points,
// crossings met by the clean-up sweeps and bytes of path data written: what
// they cost grows with how the geometry crosses itself, not with the size of
// the text, so a short path could otherwise take minutes and gigabytes. Past
// the budget they raise PathOperationTooComplex and return nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include <wx/string.h>

namespace livarot {
class Path;
class Shape;
}  // namespace livarot

namespace sw {

// The budget of one offset or outline: points of each polyline and polygon
// graph on the way (commands of the path being outlined), crossings met by
// the clean-up sweeps, and bytes of path data written. Over every path of
// four real icon sets, offset by -1, 1 and 2 and outlined at width 2 plain
// and dashed, the most used was 3,482 points, 47,616 crossings (offsets that
// collapse rows of small circles into each other) and 13,988 bytes. A sweep
// costs microseconds and up to two kilobytes per crossing, and an offset
// graph crosses itself more the more points it has: these figures keep a
// refusal within a second and under 200 MB.
constexpr long long kMaxPathOperationPoints = 100000;
constexpr long long kMaxPathOperationCrossings = 100000;
constexpr std::size_t kMaxPathOperationOutputBytes = std::size_t(1) << 20;

// The refusal of an operation past its budget; the message names the
// operation and what ran out. what() is the English text; the editor shows
// Format() (an English text with %s for the limit, listed for the
// catalogue) in its own language, its translation given to Text().
class PathOperationTooComplex : public std::runtime_error {
public:
    PathOperationTooComplex(const char* format, long long limit);

    const char* Format() const { return m_format; }
    long long Limit() const { return m_limit; }
    // `format` (Format() or its translation) with the limit put in.
    wxString Text(const wxString& format) const;

private:
    const char* m_format;
    long long m_limit;
};

// What the last offset or outline on this thread used, refused or not.
struct PathOperationUse {
    long long points = 0;
    long long crossings = 0;
    std::size_t outputBytes = 0;
};
const PathOperationUse& LastPathOperationUse();

// Inset (negative distance) or outset, refit with curves.
wxString OffsetPathData(const wxString& pathData, double distance, double miterLimit);
std::string OffsetPathDataUtf8(const std::string& pathData, float distance);

wxString SimplifyPathData(const wxString& pathData, float tolerance);
std::string SimplifyPathDataUtf8(const std::string& pathData, float tolerance);

// The filled outline of the stroke. Cap and join texts are compared exactly
// ("round", "square"; "round", "bevel"); anything else is butt or miter.
std::string OutlineStroke(const std::string& pathData, float strokeWidth, const std::string& cap,
                          const std::string& join, const std::string& miterLimit);

// The same for a dashed stroke; a dash pattern that cannot be read or
// applied outlines the undashed stroke.
std::string OutlineStrokeToPathData(const std::string& pathData, float strokeWidth, const std::string& cap,
                                    const std::string& join, const std::string& miterLimit,
                                    const std::string& dashArray, const std::string& dashOffset);

// The path as a clean polygon graph under the non-zero rule: its stroke's
// area when strokeWidth > 0.001, else its filled area. Null when the path
// has no command, flattens to nothing or gives a graph the sweep cannot
// build. Only the path's polyline changes.
std::unique_ptr<livarot::Shape> ToShape(livarot::Path& path, float threshold, float strokeWidth, const std::string& cap,
                                        const std::string& join, const std::string& miterLimit);

// Drops points that add nothing (flat cubics, short or collinear segments)
// within the tolerance, subpath by subpath.
std::string TidyPathData(const std::string& pathData, float tolerance);

}  // namespace sw
