// A text the sprite engine or session wrote, as a window shows it.
#pragma once

#include <wx/string.h>

namespace sw {

// In the interface language: a text the engine put together from parts is
// made again from its note, a fixed text the engine listed for the
// catalogue is looked up whole. Texts the editor made are already translated
// and read as they are; an empty text stays empty (looking it up gives the
// catalogue's header).
wxString SpriteEngineText(const wxString& text);

}  // namespace sw
