// The indexes of a loaded sprite, shared by the operations of the sprite
// engine. Everything here is read-only once Load has installed it, but for
// the toolkit form of the text, made once on demand.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <wx/xml/xml.h>

#include "sprites/engine/SpriteReferenceIndex.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"

namespace swsprite {

struct EntryPlacement {
    EntryKind kind = EntryKind::Symbol;
    std::size_t span = 0;
    std::size_t ownerSpan = 0;
    wxString viewBox;
    wxString preserveAspectRatio;
    bool mappedCss = false;
};

struct SpriteStyleSheet {
    std::size_t span = 0;
    std::vector<swsvgstyles::Rule> rules;
    bool local = false;
};

struct Source::Impl {
    // Built from sourceBytes on the first call of Source::Text: the engine
    // reads only the bytes, and a copy of a large text as toolkit text costs
    // a good share of its load.
    mutable wxString sourceText;
    mutable std::once_flag sourceTextBuilt;
    std::string sourceBytes;
    wxXmlDocument document;
    std::vector<XmlSpan> spans;
    std::vector<Entry> entries;
    std::vector<std::size_t> entrySpans;
    std::vector<EntryPlacement> placements;
    std::vector<std::tuple<std::uint64_t, std::uint64_t, std::size_t>> entryRanges;
    std::vector<std::size_t> topLevelSpans;
    std::vector<std::size_t> topLevelDefinitionSpans;
    std::set<std::string> ids;
    std::map<std::string, wxXmlNode*> elementsById;
    bool canonicalAtlas = false;
    std::vector<std::size_t> stackSheetSpans;
    bool definitionLibrary = false;
    EntryKind newLayerKind = EntryKind::DefsGroupLayer;
    wxString stackReason;
    std::map<std::string, std::size_t> sharedGradientCandidates;
    std::map<std::string, std::set<std::string>> sharedGradients;
    std::vector<std::set<std::string>> entrySharedGradients;
    std::map<std::string, std::vector<std::size_t>> gradientUsers;
    std::set<std::string> hostGradients;
    std::vector<SpriteStyleSheet> styleSheets;
    std::map<std::string, std::pair<std::size_t, std::size_t>> classRules;
    std::set<std::string> localClasses;
    std::map<std::string, std::vector<std::size_t>> classUsers;
    std::set<std::string> hostClasses;
    std::set<std::string> classNames;

    // Recorded by the whole-sprite pass for the entry rules.
    std::map<std::string, std::size_t> idSpans;  // outside descriptive content
    std::map<std::string, std::vector<std::size_t>> referrers;
    std::map<std::string, std::string> gradientTargets;
    std::set<std::string> cyclicGradients;
    std::unordered_map<const wxXmlNode*, std::size_t> spanOfNode;

    // Built by view qualification for sprites that hold views, otherwise on
    // the first structure decision.
    mutable ReferenceIndex referenceIndex;
    mutable bool referenceIndexBuilt = false;
    mutable std::map<std::tuple<std::int32_t, std::size_t, std::size_t>, StructureQualification>
        structureDecisionCache;
    mutable std::map<std::size_t, SharedResource> sharedSymbolCache;
};

}  // namespace swsprite
