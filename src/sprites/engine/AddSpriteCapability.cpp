/*
 * Answers in advance whether one structural change to a sprite would be accepted, and records the
 * answer as JSON. Two cheap refusals come first; anything else is put to the source as a request,
 * and its decision is copied out.
 */
#include "sprites/engine/AddSpriteCapability.h"

#include <vector>

namespace swsprite {

void AddSpriteCapability(const SpriteCapabilityContext& context, const std::string& operation, StructureKind kind,
                         std::size_t target, bool publicIdProbe)
{
    nlohmann::json users = nlohmann::json::array();
    // Captures users by reference: the early refusals store an empty array, the last call the
    // filled one.
    const auto set = [&](bool allowed, const std::string& reason) {
        context.capabilities[operation] = {{"allowed", allowed}, {"reason", reason}, {"users", users}};
    };
    if (kind == StructureKind::Sort && context.entryCount < 2) {
        set(false, "At least two icons are required to sort the sprite.");
        return;
    }
    // The target is unsigned, so a step up from 0 wraps to a huge value and is refused here too.
    if (kind == StructureKind::Move && target >= context.entryCount) {
        set(false, "The icon is already at this end of the sprite.");
        return;
    }
    StructureRequest request;
    request.kind = static_cast<std::int32_t>(kind);
    request.index = context.selected.value_or(0);
    if (kind == StructureKind::Move)
        request.target = target;
    if (publicIdProbe)
        request.id = kPublicIdCapabilityProbe;
    const StructureQualification decision = context.source.QualifyStructureChange(request);
    const std::vector<Entry>& entries = context.source.Entries();
    for (const std::size_t user : decision.users)
        if (user < context.entryCount && user < entries.size())
            users.push_back(entries[user].id.utf8_string());
    set(decision.allowed, decision.reason.utf8_string());
}

}  // namespace swsprite
