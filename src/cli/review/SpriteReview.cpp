/*
 * Describes a parsed sprite for callers: which management operations it allows, and which
 * gradients and styles its entries share, both as JSON. A lookup turns a public ID into a position
 * in Entries(), and that position is what the capability query takes as its optional entry.
 * Everything here reads the sprite through const references, so a position found once stays good
 * only while the entries keep their order and number.
 */
#include <vector>

#include "cli/review/InputReview.h"
#include "sprites/engine/AddSpriteCapability.h"
#include "sprites/engine/SpriteSource.h"

namespace swcli {

// On success only index is written, on failure only message, so a caller must look at the return
// value before using either.
bool FindSpriteEntry(const swsprite::Source& sprite, const std::string& id, std::size_t& index,
                     std::string& message)
{
    // An empty ID skips the scan and takes the failure path, so it cannot match an entry whose own
    // ID is empty.
    if (!id.empty()) {
        const std::vector<swsprite::Entry>& entries = sprite.Entries();
        for (std::size_t at = 0; at < entries.size(); ++at) {
            // The UTF-8 bytes are compared without folding case, and the first match wins if an ID
            // occurs twice.
            if (entries[at].id.utf8_string() == id) {
                index = at;
                return true;
            }
        }
    }
    message = "No sprite entry has this exact case-sensitive public ID: " + id;
    return false;
}

nlohmann::json SpriteManagementCapabilities(const swsprite::Source& sprite, std::optional<std::size_t> entry)
{
    using Kind = swsprite::StructureKind;
    nlohmann::json capabilities = nlohmann::json::object();
    const std::size_t count = sprite.Entries().size();
    // The calls below reach the object that is returned only through this context.
    const swsprite::SpriteCapabilityContext context{sprite, count, entry, capabilities};
    swsprite::AddSpriteCapability(context, "add", Kind::Insert, swsprite::kNoIndex, false);
    swsprite::AddSpriteCapability(context, "sort", Kind::Sort, swsprite::kNoIndex, false);
    // A position at or past the end is treated like no entry: the result then has just the add and
    // sort capabilities.
    if (entry && *entry < count) {
        const std::size_t index = *entry;
        swsprite::AddSpriteCapability(context, "duplicate", Kind::Duplicate, swsprite::kNoIndex, false);
        swsprite::AddSpriteCapability(context, "rename", Kind::Rename, swsprite::kNoIndex, false);
        // Shares its kind with rename; the last argument is what tells the two requests apart.
        swsprite::AddSpriteCapability(context, "change_id", Kind::Rename, swsprite::kNoIndex, true);
        swsprite::AddSpriteCapability(context, "remove", Kind::Remove, swsprite::kNoIndex, false);
        // The first icon has nowhere to go on the left: a target at the
        // count is refused as being at the end already.
        swsprite::AddSpriteCapability(context, "move_left", Kind::Move, index == 0 ? count : index - 1, false);
        // For the last icon this target equals the count: with 3 entries, index 2 asks for 3, the
        // same target that move_left uses for index 0.
        swsprite::AddSpriteCapability(context, "move_right", Kind::Move, index + 1, false);
    }
    return capabilities;
}

nlohmann::json SpriteResources(const swsprite::Source& sprite)
{
    const std::vector<swsprite::Entry>& entries = sprite.Entries();
    // User positions outside the entry list are dropped instead of read, so entryIds can be
    // shorter than the list of users.
    const auto entryIds = [&entries](const std::vector<std::size_t>& users) {
        nlohmann::json ids = nlohmann::json::array();
        for (const std::size_t user : users)
            if (user < entries.size())
                ids.push_back(entries[user].id.utf8_string());
        return ids;
    };
    // Starts as an explicit array, so a sprite that shares nothing yields [] and not null.
    // Gradient rows come before style rows, and "kind" tells a reader whether to expect "xml" or
    // "declarations".
    nlohmann::json rows = nlohmann::json::array();
    for (const swsprite::SharedResource& gradient : sprite.SharedGradientUsers())
        rows.push_back({{"kind", "gradient"},
                        {"id", gradient.id.utf8_string()},
                        {"xml", gradient.markup.utf8_string()},
                        {"editable", gradient.editable},
                        {"reason", gradient.reason.utf8_string()},
                        {"entryIds", entryIds(gradient.users)}});
    for (const swsprite::SharedStyle& style : sprite.SharedStyleUsers())
        rows.push_back({{"kind", "style"},
                        {"id", style.className.utf8_string()},
                        {"declarations", style.declarations.utf8_string()},
                        {"editable", style.editable},
                        {"reason", style.reason.utf8_string()},
                        {"entryIds", entryIds(style.users)}});
    return rows;
}

}  // namespace swcli
