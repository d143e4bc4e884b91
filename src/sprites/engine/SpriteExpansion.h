// Expansion of reusable shapes: every use below a root becomes a private
// copy of what it references, so a standalone copy of an icon draws the
// same picture with plain elements and no references into the sprite.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include <wx/string.h>

#include "sprites/engine/SpriteGradients.h"

class wxXmlNode;

namespace swsprite {

struct ProjectionStyles;

inline constexpr int kMaxUseDepth = 32;

// `scope` makes the generated ids unique per copied icon; `reserved` holds
// the ids in use and receives every id generated. Without `styles`, classes
// stay as they are. On failure the subtree may be partly expanded.
bool ExpandUses(wxXmlNode* root, const ElementsById& ids, std::set<std::string>& reserved, const std::string& scope,
                wxString* error, ProjectionStyles* styles = nullptr);

// The same with the ids in use split in two: `taken`, left as it is, and
// `generated`, which receives every id generated. An icon's copy is expanded
// against the sprite's ids without copying them, which per icon of a large
// sprite would cost as much as the sprite's whole id list.
bool ExpandUses(wxXmlNode* root, const ElementsById& ids, const std::set<std::string>& taken,
                std::set<std::string>& generated, const std::string& scope, wxString* error,
                ProjectionStyles* styles = nullptr);

// Whether every use below `root` expands, with the message ExpandUses would
// give and the same effect on `styles`: for a copy that is thrown away
// afterwards. Its ids are renamed only when `styles` holds rules (whose
// local copies may name them).
bool CheckUsesExpand(wxXmlNode* root, const ElementsById& ids, const std::set<std::string>& taken,
                     const std::string& scope, wxString* error, ProjectionStyles* styles);

// At least how many elements the document model counts in the text of
// `root` once every use below it is expanded, found without expanding
// anything: each id's copy is measured once, however many uses name it.
// Only elements the model reads are counted, and not what a projection
// drops or a use adds only at some positions, so the true count is never
// lower. Past `cap` the count stops (it gives cap + 1). Uses the expansion
// would refuse (missing, cyclic or nested too deep) count nothing.
std::size_t ExpandedModelElementsAtLeast(const wxXmlNode* root, const ElementsById& ids, std::size_t cap);

}  // namespace swsprite
