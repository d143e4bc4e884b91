// How an open sprite is named to automation clients: the session id, the
// revision token that changes with every state of the session, and the
// inventory every sprite tool answers with (its icons, what may be managed
// and why not).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sw {
class MainFrame;
}

namespace swsprite {
class Session;
struct SpriteInfo;
}

class qvSvgDocument;

namespace swmcp {

// "sprite-<pid>-<steady clock ns>-<sequence>": kept while the same session
// is asked about; another session takes the one remembered slot, so coming
// back later gives the first a new id.
std::string MakeSpriteSessionId(const std::shared_ptr<swsprite::Session>& session);
// "<changes>:<content state>:<structure restores>:<active icon's serial>".
std::string MakeSpriteRevision(const swsprite::Session& session);
// The public id of the active icon; empty when none is active.
std::string ActiveSpriteEntryId(const swsprite::Session& session);

// The sprite session of the document, or null for a plain icon.
std::shared_ptr<swsprite::Session> SpriteSessionOf(const qvSvgDocument* document);

// Installs the three above as the bridge's sprite formatters.
void InstallSpriteFormatters();

// Public ids of the given icons in that order; indices outside the sprite
// are skipped.
nlohmann::json EntryIdsToJson(const swsprite::Session& session, const std::vector<std::size_t>& indices);
nlohmann::json SpritePropertiesToJson(const swsprite::SpriteInfo& info);
// The inventory; `frame` tells whether a transaction is open.
nlohmann::json BuildSpriteInventoryJson(sw::MainFrame* frame, const std::shared_ptr<swsprite::Session>& session);

}  // namespace swmcp
