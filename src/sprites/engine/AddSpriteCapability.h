// The capability member that tells a caller whether one structural change of
// a loaded sprite would be accepted, and which icons it touches. The
// command-line program and the agent tools describe a sprite with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sprites/engine/SpriteSource.h"

namespace swsprite {

inline constexpr char kPublicIdCapabilityProbe[] = "sw-public-id-capability-probe";

struct SpriteCapabilityContext {
    const Source& source;
    std::size_t entryCount = 0;
    std::optional<std::size_t> selected;  // the entry the change concerns
    nlohmann::json& capabilities;         // the object being built
};

// Sets capabilities[operation] to {"allowed", "reason", "users"}: sort needs
// two icons, a move past either end is refused, and every other answer is
// the source's structure check. `users` holds the public ids of the icons
// the change would also affect.
void AddSpriteCapability(const SpriteCapabilityContext& context, const std::string& operation, StructureKind kind,
                         std::size_t target, bool publicIdProbe);

}  // namespace swsprite
