// The walk that applies one colour mode (the Hot, Disabled and Dark
// versions, desaturation, inversion, brightness and contrast, hue and
// saturation, levels, palette) to every own colour of a parsed icon. The
// editor's colour command and the source-preserving batch transformation
// both run it, so an icon recolours the same way on either road.
#pragma once

#include <functional>
#include <vector>

#include "common/paint/ColorText.h"
#include "svg/model/Property.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

struct IconColorAdjustmentResult {
    bool valid = false;
    bool changed = false;
    unsigned colorElements = 0;
    unsigned changes = 0;
};

// Called just before each attribute is written, so that a caller can keep
// the text it had.
using BeforeColourWrite =
    std::function<void(wxlunasvg::SVGElement& element, wxlunasvg::PropertyID id, const char* name)>;

// Applies the mode to every own fill, stroke, stop-color, flood-color and
// lighting-color of the document (and, in the Disabled mode, a half
// opacity on every element with a colour of its own that is otherwise
// opaque); an invalid mode or value changes nothing. With `skipNeutral`
// values that would change nothing leave the document untouched. A mask's
// content, and the gradients and patterns it paints with, are coverage, not
// paint: their colours and opacities stay as they are.
IconColorAdjustmentResult ApplyIconColorAdjustment(wxlunasvg::Document* document, int mode, double first,
                                                   double second, const std::vector<Colour>& palette,
                                                   const BeforeColourWrite& beforeWrite, bool skipNeutral);

}  // namespace sw
