// Keeps the look of a gradient fill when the shape it fills changes its
// bounding box: the badge cutout bites into shapes, and the standalone
// flattening of a sprite icon moves artwork into a new coordinate system.
// A fill that names a gradient in object bounding box units gets a private
// user-space copy pinned to the shape's old box; in standalone mode
// user-space gradients are copied as well, so that an extra placement
// matrix can be applied to them.
//
// Callers may rely on:
// - Every call that names a gradient makes its own copy with a fresh id
//   ("sw-cutout-gradient-" and the run's counter) that is added to the
//   model's ids, so no later id of the run repeats it or a source id.
// - A throwing call leaves the definitions text as it was; the counter and
//   the model's ids may have advanced, and the caller abandons its run.
// - Errors are std::runtime_error with a fixed English sentence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "svg/model/Graphics.h"

class wxXmlNode;

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

struct PaintOperationModel;

// Definitions text plus one copy may hold this much in standalone mode.
constexpr std::size_t kMaxStandaloneGradientBytes = 16777216;

// The fill text to write for `element`: unchanged unless it is "url(...)"
// naming a gradient that must be pinned; otherwise "url(#new-id)" with the
// copy appended to `definitions`. `extra`, when given, is applied after the
// copy's own matrix.
std::string RewriteCutoutGradients(PaintOperationModel& model, std::string_view fill,
                                   const wxlunasvg::SVGElement* element, std::string& definitions,
                                   std::uint64_t& counter, bool standalone,
                                   const wxlunasvg::Transform* extra = nullptr);

// The attribute as written on `gradient` or, when absent, on the gradients
// its href chain names (cycle-safe); `fallback` when none has it.
std::string CutoutGradientAttribute(const wxXmlNode* gradient, const PaintOperationModel& model, std::string_view name,
                                    std::string_view fallback);

// A deep copy of the element written as XML text without the declaration;
// throws "Could not preserve gradient metadata." when it cannot be saved.
std::string SerializeElementFragment(const wxXmlNode* element);

}  // namespace sw
