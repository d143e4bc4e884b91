// Byte-range edits of a whole sprite, accepted only when the edited text
// still loads as the same sprite: the same number of icons, none of the
// editable ones protected by the change.
#pragma once

#include <string>

#include <wx/string.h>

#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteSource.h"

namespace swsprite {

inline constexpr std::size_t kPreviewBudgetBytes = 8388608;

// `sourceUtf8` is the loaded source's text as UTF-8. On refusal `output` is
// left as it was and `error` holds the message.
bool ApplyCheckedEdits(const Source& source, const std::string& sourceUtf8, const EditSet& edits, wxString& output,
                       wxString* error = nullptr);

}  // namespace swsprite
