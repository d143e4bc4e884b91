// The sprite engine's reading of artwork pasted into a sprite icon: the
// one-icon sprite the paste check builds is loaded as a sprite and its icon
// projected exactly as an icon of an open sprite would be.
#pragma once

#include <string>

#include "commands/SpritePasteQualification.h"

namespace swsprite {

class EnginePasteProbe : public sw::SpritePasteProbe {
public:
    bool ProjectSingleEntry(const std::string& spriteSource, std::string& projected, std::string& message) override;
};

}  // namespace swsprite
