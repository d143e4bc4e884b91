/*
 * Tries the composed-note route before the catalogue, because a text with its parts already filled
 * in would not match a whole catalogue entry.
 */
#include "sprites/ui/SpriteEngineText.h"

#include <optional>

#include <wx/translation.h>

#include "common/text/TextNote.h"
#include "sprites/engine/SpriteText.h"
#include "ui/ShownNote.h"

namespace sw {

wxString SpriteEngineText(const wxString& text)
{
    if (text.empty())
        return text;
    if (const std::optional<sw::TextNote> note = swsprite::ComposedNote(text))
        return ShownNote(*note);
    return wxGetTranslation(text);
}

}  // namespace sw
