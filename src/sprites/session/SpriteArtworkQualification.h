// Whether an outside SVG drawing can become plain geometry of one sprite
// icon, and the drawing prepared for it: a standalone SVG whose root carries
// the destination viewBox, with the drawing already placed in the icon's
// coordinates (fitted into its canvas, or mapped onto a given destination
// viewBox) and its presentation written as attributes, so that its elements
// can move into another root as they are.
//
// Callers may rely on:
// - the prolog is scanned byte by byte before anything parses it: only an
//   XML declaration and the standard SVG 1.1 DOCTYPE pass; entities,
//   internal subsets, processing instructions and unfinished constructs are
//   refused;
// - the drawing is read by the sprite engine itself as the only icon of a
//   sprite and must come out editable, so that inserting it never turns the
//   icon protected;
// - on failure `prepared` is untouched and `error` holds one English
//   sentence; on success `error` is empty.
// User-interface thread only.
#pragma once

#include <array>
#include <optional>

#include <wx/string.h>

namespace swsprite {

bool QualifyArtworkForSprite(const wxString& artwork, double width, double height, wxString& prepared, wxString* error,
                             bool forceFit,
                             const std::optional<std::array<double, 4>>& destinationViewBox = std::nullopt);

}  // namespace swsprite
