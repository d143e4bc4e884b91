// The elements a tool acts on: "target" (one reference, {"elements": [...]}
// or {"useSelection": true}) wins over "targets" (an array of references);
// with neither, the editor selection. Each element is listed once, in the
// order of the request or the selection. Also the predicates the path tools
// refuse or treat specially by, the selection copy, the comparison of two
// ordinal lists and the angle rule of gradient_setAngle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geometry/PathEditor.h"
#include "commands/GeometryEdits.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "svg/model/wxlunasvg.h"

class qvSvgDocument;

namespace sw {
class CommandHistory;
}

namespace swmcp {

using TargetList = std::vector<wxlunasvg::Element>;

// First failure wins ("No target elements." for an empty result); an
// ambiguous id throws AmbiguousElementId. All references of one call share
// one index of the document.
bool ResolveMcpTargets(const nlohmann::json& params, const qvSvgDocument* document, TargetList& targets,
                       std::string& message);

// The roots and every element below them, each once (roots in list order,
// each subtree in pre-order).
TargetList CollectSubtreeElements(const TargetList& roots);
// A circle, ellipse, line, polygon, polyline or rect (not a path).
bool HasBasicShapeTarget(const TargetList& targets);
bool HasGroupTarget(const TargetList& targets);
// A path whose data holds two or more subpaths.
bool HasCompoundPathTarget(const TargetList& targets);
// True for an empty list or when every element has the same parent.
bool TargetsShareParent(const TargetList& targets);
TargetList CopyCurrentSelection();
// `created`: in `after`, not in `before` (after-order); `deleted`: in
// `before`, not in `after` (before-order).
void DiffOrdinalSets(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after,
                     std::vector<std::uint32_t>& created, std::vector<std::uint32_t>& deleted);
// Percentages of the gradient box: 0 degrees runs left to right at
// mid-height, 90 top to bottom.
void AngleToGradientVector(double angleDegrees, double& x1, double& y1, double& x2, double& y2);

// For each element in order its attribute snapshot and box, and the union
// of the boxes (the first box starts it); false only for an empty list.
bool CaptureTargetSnapshots(const std::vector<wxlunasvg::SVGElement*>& elements,
                            std::vector<sw::ElementAttributeSnapshot>& snapshots,
                            std::vector<sw::GeometryBox>& boxes, sw::GeometryBox& unionBox);

// True when every element is a path (an empty list included); otherwise
// "All targets must be path elements.".
bool RequireAllPaths(const TargetList& targets, std::string& message);
// The ordinals of the root and every element below it, pre-order; empty
// without a document.
std::vector<std::uint32_t> CollectDocumentSerials(const qvSvgDocument* document);
// Submits one conversion of the basic shapes among the targets (nothing
// without one) and replaces the list by the conversion's results, in target
// order. False without an element tree (no message) or with an empty result
// ("Conversion produced no elements.").
bool ConvertTargetsToPaths(qvSvgDocument* document, sw::CommandHistory& history, TargetList& targets,
                           std::vector<std::uint32_t>* resultOrdinals, std::string& message);

// The path tools' target: params {"path": reference} resolved against the
// document, a path element, loaded one EditablePath per subpath.
bool ReadPathTarget(const nlohmann::json& params, const qvSvgDocument* document, wxlunasvg::Element& element,
                    std::vector<sw::EditablePath>& paths, std::string& message);

}  // namespace swmcp
