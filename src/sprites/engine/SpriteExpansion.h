// Expansion of reusable shapes: every use below a root becomes a private
// copy of what it references, so a standalone copy of an icon draws the
// same picture with plain elements and no references into the sprite.
#pragma once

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

}  // namespace swsprite
