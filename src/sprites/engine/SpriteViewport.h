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
// Rewrites percentage geometry of the nested svg elements below `root` into
// numbers; what does not resolve stays as it was.
void ResolvePrivateViewportRectangles(wxXmlNode* root);
// Wraps the content in a group that carries the mapping, so the element maps
// identically and draws where it did.
void FlattenViewportMapping(wxXmlNode* element);
// The order matters: `second` may be the flattened form of `first`.
bool HaveSameViewport(const wxXmlNode* first, const wxXmlNode* second);
// Whether a use of a symbol establishes a direct, finite viewport; `probe`
// is a new svg element without attributes, owned by the caller, which
// receives the instance's viewport attributes.
bool ProbeSymbolInstanceViewport(const wxXmlNode* use, const wxXmlNode* symbol, const wxXmlNode* viewportElement,
                                 wxXmlNode* probe);

}  // namespace swsprite
