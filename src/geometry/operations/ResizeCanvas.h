// Gives one SVG icon a whole-number canvas of 8 to 1024 units with the old
// canvas fitted proportionally and centred, by wrapping the root's artwork in
// a transform group and rewriting the root's width, height and viewBox in
// place; every other byte stays as written.
//
// Callers may rely on:
// - The output starts as a copy of the source and is replaced only when the
//   result is changed; every refusal is one diagnostic and nothing is thrown.
// - Requesting the size the icon already has returns unchanged, byte for
//   byte (with a clipping warning when the artwork already overruns).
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

// The root start tag of `source` (the record's range) with its width,
// height and viewBox set to the new size, each in its own quotes, and the
// missing ones appended before the closing ">" or "/>". Throws
// std::runtime_error for a start tag it cannot read.
std::string RewriteRootSize(std::string_view source, const swsvg::SourceElementRecord& root, double width,
                            double height);
using RootSizeRewriter = std::string (*)(std::string_view, const swsvg::SourceElementRecord&, double, double);

IconExplorerBatchItemState ResizeSvgCanvas(const IconExplorerBatchResizeOptions& options, const wxString& path,
                                           std::string_view source, std::string& output,
                                           std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                           RootSizeRewriter rewriter = RewriteRootSize);

// Appends unsupported_svg "resize_unsupported" and gives unsupported, or,
// with `parseFailure`, parse_failure "resize_parse_failure" and failed.
IconExplorerBatchItemState AddResizeDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               const wxString& path, const std::string& message, bool parseFailure,
                                               const TextNote& note = TextNote());

// True when no userSpaceOnUse gradient in the subtree depends on the size of
// the viewport (always when the size does not change).
bool CheckViewportRelativeGradients(const wxlunasvg::SVGElement* element, bool canvasSizeChanges);
// The attribute along the href chain (or `fallback`) is not a percentage,
// or is a percentage equal to zero.
bool HasNoViewportPercentage(const wxlunasvg::SVGElement* gradient, wxlunasvg::PropertyID attribute,
                             std::string_view fallback, GradientKind kind);

}  // namespace sw
