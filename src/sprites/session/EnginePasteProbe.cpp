/*
 * Accepts the text only if it loads as a sprite of exactly one entry, then returns the source
 * built for entry 0.
 */
#include "sprites/session/EnginePasteProbe.h"

#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"

namespace swsprite {

bool EnginePasteProbe::ProjectSingleEntry(const std::string& spriteSource, std::string& projected,
                                          std::string& message)
{
    message.clear();
    Source source;
    wxString error;
    if (source.Load(sw::FromUtf8(spriteSource), &error) != Source::LoadResult::Loaded) {
        message = sw::ToUtf8(error);
        return false;
    }
    // An empty sprite is refused here too, so entry 0 below exists.
    if (source.Entries().size() != 1) {
        message = wxTRANSLATE("The inserted SVG must form exactly one sprite icon.");
        return false;
    }
    wxString text;
    if (!source.BuildEntrySource(0, text, &error)) {
        message = sw::ToUtf8(error);
        return false;
    }
    // The output is written only on success; a failure leaves it as the caller passed it.
    projected = sw::ToUtf8(text);
    return true;
}

}  // namespace swsprite
