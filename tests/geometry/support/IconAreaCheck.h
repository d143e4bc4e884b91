// An area measure of path operations that shares nothing with the sweep: the
// flattened polylines are cut into horizontal strips and each strip's covered
// width is summed exactly. The icon area test and the geometry benchmark
// check clean-ups and stroke outlines of real icon paths against it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace swtest {

// What one path gave: false when its data does not parse.
struct PathAreaCheck {
    bool parsed = false;
    bool cleanUpAgrees = true;
    bool outlineAgrees = true;
    double cleanUpArea = 0, cleanUpExpected = 0;
    double outlineArea = 0, outlineExpected = 0;
};

// The clean-up under the non-zero rule (flattened at 0.01) and the width-1
// outline with round joins and caps (flattened at 1, as the outline operation
// does), each against the strip measure of the same polylines, within 0.5 %
// or what rounding to the sweep's grid can move along the boundary.
PathAreaCheck CheckPathArea(const std::string& pathData);

// The area the paths cover together under the non-zero rule, by the strip
// measure of their polylines flattened at 0.01; null data counts nothing.
double NonZeroAreaOfPaths(const std::vector<std::string>& pathData);

// The `d` texts of the `path` elements of an SVG text.
std::vector<std::string> PathDataOf(const std::string& svg);

// The .svg files under a folder, sorted.
std::vector<std::filesystem::path> SvgFilesUnder(const std::filesystem::path& folder);

}  // namespace swtest
