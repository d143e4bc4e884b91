// Moves the attributes of groups down to their children, so that every shape
// states its own paint and the editor's per-shape commands see it.
#pragma once

namespace wxlunasvg {
class SVGElement;
}

namespace swsvg {

// Children first. For every g element, each attribute other than id and
// opacity is set, with the group's specificity, on every element child that
// has no entry of that property, and then taken off the group. A group's
// transform is composed with each child's own (group first). What does not
// inherit and cannot be moved without changing the drawing (class, style,
// display, clip-path, mask, and the transform of a group that keeps a clip
// or mask or has a child that cannot take a transform) stays on the group.
void PushGroupAttributesDown(wxlunasvg::SVGElement* element);

}  // namespace swsvg
