// Who defines and who refers to every id of a loaded sprite, which elements
// use which class, and which icon encloses each element, with the verdict on
// whether the sprite's references can be managed (renamed, moved) safely.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

#include "sprites/engine/SpriteSource.h"

namespace swsprite {

struct ReferenceIndex {
    std::map<std::string, std::size_t> ids;
    std::map<std::string, std::vector<std::size_t>> references;
    std::map<std::string, std::vector<std::size_t>> classUsers;
    std::map<std::string, std::size_t> classSheets;
    std::vector<std::size_t> entryOfSpan;
    wxString message;  // empty when management is allowed
};

ReferenceIndex BuildReferenceIndex(const Source::Impl& model);
// Every reference to an id defined inside span `span` comes from inside it.
bool ReferencesStayInside(const Source::Impl& model, const ReferenceIndex& index, std::size_t span);

}  // namespace swsprite
