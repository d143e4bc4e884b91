// Services the automation tool bodies share (the neighbouring services of
// the tool implementations): transaction ids, the ordinals of a document,
// subtree descriptions, and the sprite formatters, which the sprite
// workspace fills in (SetSpriteFormatters) when it is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "svg/model/wxlunasvg.h"

class qvSvgDocument;

namespace swsvg {
class SpriteSession;
}

namespace swmcp {

// "tx-" and a number from a process-wide counter.
std::string MakeTransactionId();

// Every element's ordinal in depth-first pre-order, the root first; empty
// without a document.
std::vector<std::uint32_t> FindPathTargets(const qvSvgDocument* document);

// dom_getSubtree's descriptions (attributes and style, no bounds) down to
// `depth` levels below the element (children in "children"); false with
// "Subtree exceeds maxNodes limit." past `maxNodes` descriptions.
bool DescribeDomSubtree(const wxlunasvg::Element& element, int depth, std::size_t maxNodes, nlohmann::json& out,
                        std::string& message);

// How a sprite session is named to clients. Until the sprite tools install
// their own, the id is "sprite-" and a number that grows by one each time a
// different session is formatted, the revision the session's revision and
// edit counters, and the active entry id empty.
struct SpriteFormatters {
    std::function<std::string(const std::shared_ptr<swsvg::SpriteSession>&)> sessionId;
    std::function<std::string(const swsvg::SpriteSession&)> revision;
    std::function<std::string(const qvSvgDocument&, const swsvg::SpriteSession&)> activeEntryId;
};
void SetSpriteFormatters(SpriteFormatters formatters);
std::string FormatSpriteSessionId(const std::shared_ptr<swsvg::SpriteSession>& session);
std::string FormatSpriteRevision(const swsvg::SpriteSession& session);
std::string FormatSpriteActiveEntryId(const qvSvgDocument& document, const swsvg::SpriteSession& session);

}  // namespace swmcp
