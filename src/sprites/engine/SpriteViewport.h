// The mapping from an element's viewBox onto its viewport rectangle: the one
// place where the sprite engine does this arithmetic, so every caller agrees
// on it and on when it is finite.
#pragma once

class wxXmlNode;

namespace swsprite {

struct ViewportMapping {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double scaleX = 1;
    double scaleY = 1;
    double translateX = 0;
    double translateY = 0;
};

void ResetViewportMapping(ViewportMapping& mapping);
bool IsIdentityMapping(const ViewportMapping& mapping);
bool HasViewportScaling(const ViewportMapping& mapping);
// False when the element has no usable, finite viewport.
bool ResolveViewportMapping(const wxXmlNode* element, ViewportMapping& mapping);

}  // namespace swsprite
