// Centre, fit, rotate and flip the whole artwork of one SVG icon on its
// unchanged canvas by inserting, as text, a group carrying one matrix around
// each run of the root's drawable children. Every other byte of the file
// (declarations, comments, formatting, metadata, attribute order) stays as
// written.
//
// Callers may rely on:
// - The output starts as a copy of the source and holds the transformed text
//   only when the result is changed; nothing is thrown.
// - Invalid options are refused before the source is read.
// - The 16 MiB and 20,000-element limits are checked before any parse.
// - A result that paints outside the canvas is still returned, with a
//   review_warning "geometry_canvas_clipping" beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"
#include "batch/options/BatchOptionRecords.h"
#include "geometry/operations/PaintBounds.h"
#include "svg/validation/ElementRecords.h"

namespace sw {

// The action values of IconExplorerBatchGeometryOptions.
enum class GeometryAction : std::int32_t {
    center = 0,
    fit = 1,
    rotate_left = 2,
    rotate_right = 3,
    rotate_180 = 4,
    flip_horizontal = 5,
    flip_vertical = 6,
    rotate_custom = 7,
};

struct GeometryTextEdit {
    std::size_t offset = 0;  // into the source text
    std::string text;        // inserted there
};

IconExplorerBatchItemState ApplyGeometryOperation(const IconExplorerBatchGeometryOptions& options, const wxString& path,
                                                  std::string_view source, std::string& output,
                                                  std::vector<IconExplorerBatchDiagnostic>& diagnostics);

// Appends unsupported_svg "geometry_unsupported" and gives unsupported, or,
// with `parseFailure`, parse_failure "geometry_parse_failure" and failed.
IconExplorerBatchItemState AddGeometryDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                 const wxString& path, const std::string& message, bool parseFailure,
                                                 const TextNote& note = TextNote());

// Rotation by `degrees` (clockwise) about (cx, cy); multiples of 90 are
// exact. Throws std::runtime_error when the angle reduces to no rotation or
// the result is not finite.
GeometryTransform CustomRotationMatrix(double degrees, double cx, double cy);

// "matrix(a b c d e f)" with FormatGeometryNumber.
std::string FormatTransformMatrix(const GeometryTransform& m);

// The insertions, in ascending offset order, that wrap each maximal run of
// the root's g and basic-shape children in <g transform="..."> and </g>.
std::vector<GeometryTextEdit> BuildTransformWrapperEdits(const std::vector<swsvg::SourceElementRecord>& records,
                                                         const GeometryTransform& m);

// The source with the insertions applied, offsets referring to the source.
std::string ApplyTextEdits(std::string_view source, const std::vector<GeometryTextEdit>& edits);

}  // namespace sw
