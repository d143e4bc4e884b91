// What Resize Icon may scale and how it scales it. The qualification is the
// command line's resize qualification (its limits, numbers and geometry
// allow-list, which refuse by name), run over the icon's own text, so that
// the editor, the bridge, the Explorer's in-place batch and the command line
// admit the same icons and refuse the others in the same words. The mapping
// then carries every admitted thing that has a size along: shape geometry,
// the translations of transforms, stroke widths, dashes and user-space
// gradients.
#pragma once

#include <functional>
#include <string>

#include "common/text/TextNote.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

// The map from the icon's old user space (its viewBox, or its size) onto a
// new canvas of `width` by `height` whose viewBox starts at 0, 0.
struct IconCanvasMap {
    double sx = 1, sy = 1;
    double dx = 0, dy = 0;
};

// False, with nothing written, when the document has no usable canvas.
bool ReadIconCanvasMap(const wxlunasvg::Document* document, float width, float height, IconCanvasMap& map);

// True when the artwork of `document` can be mapped onto the new canvas
// exactly. On false, `message` says what is refused (for the allow-list's
// refusals, in the command line's words: "Unsupported SVG element:
// clipPath.") and `note` holds its translatable form where it names it.
bool QualifyIconResize(const wxlunasvg::Document* document, float width, float height, std::string& message,
                       TextNote* note = nullptr);

// Writes the mapped artwork of a qualified document. `keepsCircular` names
// the ellipses that stand for circles: they keep equal radii when the two
// factors differ. Throws swsvg::SvgNumericError, writing nothing, when a
// mapped number leaves the renderer's range.
void MapIconArtwork(wxlunasvg::Document* document, const IconCanvasMap& map,
                    const std::function<bool(const wxlunasvg::SVGElement*)>& keepsCircular);

}  // namespace sw
