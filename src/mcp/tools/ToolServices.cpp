/*
 * Produces transaction and sprite ids, element ordinals and JSON descriptions of element trees.
 * The id counters are process-wide statics, so numbering starts again with each run. One static
 * set of sprite callbacks is shared by the three sprite formatting functions, each of which uses
 * its installed callback or else a built-in fallback.
 */
#include "mcp/tools/ToolServices.h"

#include <atomic>

#include "mcp/tools/ElementReferences.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace swmcp {

namespace {

SpriteFormatters& InstalledSpriteFormatters()
{
    static SpriteFormatters formatters;
    return formatters;
}

std::string NumberedSessionId(const std::shared_ptr<swsvg::SpriteSession>& session)
{
    // One remembered session: formatting it again gives the same id, a
    // different one the next number.
    static std::weak_ptr<swsvg::SpriteSession> remembered;
    static std::string rememberedId;
    static std::uint64_t counter = 0;
    // No session gives an empty id and uses up no number.
    if (!session)
        return {};
    // The weak reference does not keep the session alive. Only the latest session is remembered,
    // so formatting A, B and A again gives sprite-1, sprite-2 and sprite-3.
    if (remembered.lock() != session || rememberedId.empty()) {
        remembered = session;
        rememberedId = "sprite-" + std::to_string(++counter);
    }
    return rememberedId;
}

bool DescribeSubtreeLevel(const wxlunasvg::Element& element, int depth, std::size_t maxNodes, std::size_t& used,
                          nlohmann::json& out)
{
    // The count is shared by all levels and siblings and taken before describing: with maxNodes 3,
    // the fourth element ends the whole walk.
    if (++used > maxNodes)
        return false;
    out = DescribeDomElement(element, true, true, false);
    // At the depth limit "children" is left out, whereas a childless element above the limit gets
    // an empty array.
    if (depth <= 0)
        return true;
    nlohmann::json children = nlohmann::json::array();
    for (wxlunasvg::SVGNode* child : element.element()->children()) {
        if (!child->isElement())
            continue;
        nlohmann::json description;
        if (!DescribeSubtreeLevel(wxlunasvg::Element(static_cast<wxlunasvg::SVGElement*>(child)), depth - 1, maxNodes,
                                  used, description))
            return false;
        children.push_back(std::move(description));
    }
    out["children"] = std::move(children);
    return true;
}

}  // namespace

std::string MakeTransactionId()
{
    // Atomic, so calls on different threads get different numbers; the first id is tx-1.
    static std::atomic<std::uint64_t> counter{0};
    return "tx-" + std::to_string(++counter);
}

std::vector<std::uint32_t> FindPathTargets(const qvSvgDocument* document)
{
    std::vector<std::uint32_t> ordinals;
    const wxlunasvg::Element root = DocumentRootElement(document);
    if (root.isNull())
        return ordinals;
    std::vector<wxlunasvg::Element> list;
    std::unordered_set<int> seen;
    IndexDomSubtree(root, list, seen);
    ordinals.reserve(list.size());
    for (const wxlunasvg::Element& element : list)
        ordinals.push_back(static_cast<std::uint32_t>(element.uniqueId()));
    return ordinals;
}

bool DescribeDomSubtree(const wxlunasvg::Element& element, int depth, std::size_t maxNodes, nlohmann::json& out,
                        std::string& message)
{
    // A null element is a success with JSON null as its description.
    if (element.isNull()) {
        out = nullptr;
        return true;
    }
    // Depth is bounded by the element model's nesting limit, so the
    // recursion is too.
    std::size_t used = 0;
    // A depth of 0 or less describes the element alone. On failure out may already hold a partial
    // description, so use it only when the result is true.
    if (!DescribeSubtreeLevel(element, std::min(depth, wxlunasvg::kMaxSvgDepth), maxNodes, used, out)) {
        message = "Subtree exceeds maxNodes limit.";
        return false;
    }
    return true;
}

// Replaces all three callbacks at once; one left empty goes back to its fallback.
void SetSpriteFormatters(SpriteFormatters formatters) { InstalledSpriteFormatters() = std::move(formatters); }

std::string FormatSpriteSessionId(const std::shared_ptr<swsvg::SpriteSession>& session)
{
    const SpriteFormatters& installed = InstalledSpriteFormatters();
    return installed.sessionId ? installed.sessionId(session) : NumberedSessionId(session);
}

std::string FormatSpriteRevision(const swsvg::SpriteSession& session)
{
    const SpriteFormatters& installed = InstalledSpriteFormatters();
    if (installed.revision)
        return installed.revision(session);
    // Revision 4 with edit counter 7 gives "4:7:0:0".
    return std::to_string(session.currentRevision) + ":" + std::to_string(session.editCounter) + ":0:0";
}

std::string FormatSpriteActiveEntryId(const qvSvgDocument& document, const swsvg::SpriteSession& session)
{
    const SpriteFormatters& installed = InstalledSpriteFormatters();
    return installed.activeEntryId ? installed.activeEntryId(document, session) : std::string();
}

}  // namespace swmcp
