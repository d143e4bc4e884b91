// The last geometric step of making one sprite icon standalone: every
// painted shape is rewritten into the root's user space with its effective
// presentation as its own attributes, nested viewports clip the geometry
// itself and become plain groups, strokes a scaled width cannot carry become
// filled outlines, and groups that carry nothing are dissolved. The text is
// edited by byte ranges, so everything not rewritten keeps its bytes.
//
// Callers may rely on:
// - The answer is changed, unchanged or unsupported; never failed.
// - Every refusal appends exactly one diagnostic (unsupported kind, code
//   "sprite_flatten_unsupported", the refusal's message, `path`), and
//   `output` then holds a copy of `input`.
// - Every pass is bounded: 20,000 path commands a shape and 200,000 in all,
//   1,000,000 ancestry steps, 200,000 units of outline and of clipping work,
//   16 MiB of generated geometry and of outlines.
// - No shared mutable state; any thread may call at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"

namespace swsprite {

sw::IconExplorerBatchItemState FlattenSpriteIconSvg(const wxString& path, std::string_view input, std::string& output,
                                                    std::vector<sw::IconExplorerBatchDiagnostic>& diagnostics);

}  // namespace swsprite
