// One batch operation on one loaded icon, without a history: recolour with a
// palette, resize, or change the line stroke. The editor's commands are built
// on the spot and run once; the caller writes the icon when it changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/options/BatchOptionRecords.h"
#include "common/paint/ColorText.h"
#include "common/text/TextNote.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

struct InPlaceTransformResult {
    bool applied = false;
    bool changed = false;
    std::int64_t count = 0;
    // Why the icon was refused, in the command line's words; empty when it
    // was not.
    std::string refusal;
    TextNote refusalNote;
};

// The stroke the element draws with through its ancestors' `stroke`
// attributes; empty for none.
std::string GetEffectiveStroke(const wxlunasvg::SVGElement* element);
// The drawable shapes below and including the element, parents first.
void CollectShapeElements(wxlunasvg::SVGElement* element, std::vector<wxlunasvg::SVGElement*>& out,
                          bool strokeRequired);
std::vector<Colour> GetPaintablePaletteColours(const std::vector<Colour>& colours);

InPlaceTransformResult ApplyPaletteInPlace(wxlunasvg::Document* document,
                                           const IconExplorerBatchPaletteOptions& options);
InPlaceTransformResult ResizeIconInPlace(wxlunasvg::Document* document, float width, float height);
InPlaceTransformResult ApplyStrokeOptionsInPlace(wxlunasvg::Document* document,
                                                 const IconExplorerBatchStrokeOptions& options);

}  // namespace sw
