// Freezing of copied gradients: a user-space gradient with percentage
// coordinates means something different in every viewport, so a copy moved
// into another viewport receives its coordinates as absolute numbers taken
// from where its source was declared.
#pragma once

#include <map>
#include <string>

#include <wx/string.h>

class wxXmlNode;

namespace swsprite {

using ElementsById = std::map<std::string, wxXmlNode*>;

// Freezes every gradient in the subtree whose id names a source element.
bool FreezeGradientCopies(wxXmlNode* root, const ElementsById& sources, wxString* error, bool* changed = nullptr);
// `changed` is set (never cleared) when a write changes the head.
bool FreezeGradientHead(const wxXmlNode* source, wxXmlNode* head, const ElementsById& sources, wxString* error,
                        bool* changed = nullptr);

}  // namespace swsprite
