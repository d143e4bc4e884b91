// A badge placed onto an icon can stand free of the artwork under it: every
// visibly filled shape of the base loses the badge's silhouette, grown by a
// clearance, from its filled area. Cut shapes keep their identity, other
// attributes and children; gradients tied to a shape's old box are pinned
// so that they keep their look. Everything not rewritten stays byte for byte
// as written, because the changes are spliced into the source text.
//
// The sprite flattening reuses the geometry routines below (mapping a path,
// filling it into a bounded sweep-line shape, writing one back, and the
// dashed-ellipse qualification).
//
// Callers may rely on:
// - ApplyBadgeCutout never throws; every refusal is one diagnostic with the
//   code "overlay_cutout_unsupported" and the out text is the base text.
// - The routines documented to throw raise std::runtime_error with a fixed
//   English sentence.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"
#include "svg/model/Graphics.h"
#include "svg/validation/ElementRecords.h"

class wxXmlNode;

namespace livarot {
class Path;
class Shape;
}  // namespace livarot

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

constexpr double kMaxCutoutClearance = 1000000;
constexpr int kMaxCutoutPathCommands = 2000;
constexpr int kMaxCutoutPathCubics = 64;
constexpr double kMaxCutoutRange = 1000000;
constexpr std::size_t kMaxCutoutFlattenedPoints = 2000;
constexpr int kMaxCutoutShapeSize = 4000;
constexpr std::size_t kMaxCutoutTextCommands = 20000;
constexpr double kCutoutTolerance = 0.01;

// `overlay` is a complete SVG with the base's viewBox holding only the
// badge, already placed on the base canvas. Answers changed, unchanged
// (nothing differs from the base), unsupported or failed (the outline run's
// own refusal).
IconExplorerBatchItemState ApplyBadgeCutout(const wxString& basePath, std::string_view base, std::string_view overlay,
                                            double clearance, std::string& out,
                                            std::vector<IconExplorerBatchDiagnostic>& diagnostics);

// Appends the unsupported diagnostic of a cutout run; answers unsupported.
// A message made of parts comes as its note, which the window translates.
IconExplorerBatchItemState AddCutoutDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               const wxString& basePath, std::string message);
IconExplorerBatchItemState AddCutoutDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                               const wxString& basePath, const TextNote& note);

// A circle or ellipse whose visible stroke is dashed.
bool IsDashedStrokedEllipse(const swsvg::SourceElementRecord& record);
// The path of a dashed ellipse restarted at its rightmost point, where the
// dash pattern of an ellipse begins; the element's own path for anything
// else; null for an element without a path.
wxlunasvg::Path QualifyDashedEllipse(const swsvg::SourceElementRecord& record, const wxlunasvg::SVGElement* element);

// Every point mapped in single precision; null for null.
wxlunasvg::Path TransformCutoutPath(const wxlunasvg::Path& path, const wxlunasvg::Transform& m);

// Every point mapped through the inverse of `m`, computed in double
// precision; throws the transform range message for a singular matrix or a
// point that leaves single precision.
wxlunasvg::Path InverseTransformCutoutPath(const wxlunasvg::Path& path, const wxlunasvg::Transform& m);

// Fills `shape` with the path under the fill rule `node` inherits; the
// returned flattened path carries the back data a boolean result is rebuilt
// from, tagged with `sourcePath`.
std::unique_ptr<livarot::Path> IntersectCutout(const wxlunasvg::Path& path, const wxXmlNode* node,
                                               livarot::Shape& shape, int sourcePath);

void CheckCutoutIntersectionBudget(const livarot::Shape& shape);

// Path data with 12 significant digits, every item followed by a blank.
std::string CutoutPathToSvg(const livarot::Path& path);

// The text that replaces the whole element: a path with the new geometry,
// or an empty group when nothing is left, keeping every attribute but the
// geometry and paint ones, and the element's content.
std::string BuildCutElementText(const swsvg::SourceElementRecord& record, std::string_view source,
                                std::string_view pathData, std::string_view fill);

}  // namespace sw
