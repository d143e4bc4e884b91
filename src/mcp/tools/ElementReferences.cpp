/*
 * Turns the ordinal or id by which a client names an element into a live element, describes
 * elements as JSON, and prepares fill-rule changes. A reference is resolved either by walking the
 * tree or through an ElementLookup, which indexes the tree on first use and keeps raw pointers, so
 * it must not be used after the tree changes. An id with several matches is never settled by
 * picking one: AmbiguousElementId is thrown with a limited list of candidates, and
 * MakeAmbiguousIdRejection turns it into the error reply. The tree searches here share one
 * pre-order walk, so "first" means first in document order.
 */
#include "mcp/tools/ElementReferences.h"

#include <utility>

#include "commands/EditorSelection.h"
#include "editor/panels/ElementListPanel.h"
#include "mcp/protocol/JsonRpc.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/ValueText.h"

namespace swmcp {

using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace {

// The attributes a description lists, in this order.
constexpr const char* kDescribedAttributes[] = {
    "id", "class", "d", "x", "y", "width", "height", "cx", "cy", "fx", "fy", "r", "rx", "ry",
    "x1", "y1", "x2", "y2", "points", "viewBox", "transform", "href", "xlink:href", "gradientUnits",
    "gradientTransform", "spreadMethod", "offset", "stop-color", "stop-opacity", "fill", "fill-opacity",
    "fill-rule", "stroke", "stroke-width", "stroke-opacity", "stroke-linecap", "stroke-linejoin",
    "stroke-miterlimit", "opacity", "display", "visibility", "style",
};

// Pairs of attribute name and JSON key. The fill rule is absent because DescribeElementStyle works
// it out separately.
constexpr std::pair<const char*, const char*> kStyleSummaryKeys[] = {
    {"fill", "fill"},
    {"stroke", "stroke"},
    {"opacity", "opacity"},
    {"stroke-width", "strokeWidth"},
    {"fill-opacity", "fillOpacity"},
    {"stroke-opacity", "strokeOpacity"},
};

// Visits `top` and every element below it in depth-first pre-order, text
// nodes skipped, without recursion; `visit` returns false to stop.
template <class Visit>
void WalkElementsPreOrder(SVGElement* top, Visit&& visit)
{
    if (!top)
        return;
    // Holds raw pointers to elements still to be visited, so a visitor must not remove elements
    // from the tree.
    std::vector<SVGElement*> pending{top};
    std::vector<SVGElement*> children;
    while (!pending.empty()) {
        SVGElement* element = pending.back();
        pending.pop_back();
        if (!visit(element))
            return;
        children.clear();
        for (SVGNode* child : element->children())
            if (child->isElement())
                children.push_back(static_cast<SVGElement*>(child));
        // Pushed in reverse because the stack is read from its back: for children a, b, c the
        // order pushed is c, b, a, so a and its whole subtree come before b. The searches for a
        // first match depend on this.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// The count keeps rising after the list of ordinals is full, which is how a shortened list is
// recognised later.
void NoteIdMatch(IdMatches& matches, SVGElement* element)
{
    // Must be tested before the increment, as a count of zero is what marks the first match.
    if (matches.count == 0)
        matches.first = wxlunasvg::Element(element);
    ++matches.count;
    if (matches.ordinals.size() < kMaxIdCandidates)
        matches.ordinals.push_back(element->serial());
}

// Compares characters directly, so the result does not depend on the locale and bytes above 127
// are handled, which isspace does not promise for a plain char.
bool IsReferenceBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Gives " EvenOdd " as "evenodd". Only A to Z are lowered, so UTF-8 sequences stay intact; blank
// text gives an empty string.
std::string TrimmedLowerText(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsReferenceBlank(text[begin]))
        ++begin;
    while (end > begin && IsReferenceBlank(text[end - 1]))
        --end;
    std::string out(text.substr(begin, end - begin));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Returns a view into the argument, which must outlive it, and keeps the case, as style values
// such as url(#Id) are case-sensitive.
std::string_view TrimmedReferenceText(std::string_view text)
{
    while (!text.empty() && IsReferenceBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsReferenceBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// The message is built from id before id is moved into m_id, because a base class is initialised
// ahead of the members.
AmbiguousElementId::AmbiguousElementId(std::string id, std::uint64_t count, std::vector<std::int32_t> ordinals)
    : std::runtime_error("SVG id '" + id +
                         "' matches multiple elements. Use dom_query with query.id, inspect the matches, then retry "
                         "with an explicit ordinal from the current document."),
      m_id(std::move(id)), m_count(count), m_ordinals(std::move(ordinals))
{
}

nlohmann::json MakeAmbiguousIdRejection(const nlohmann::json& requestId, const AmbiguousElementId& error)
{
    nlohmann::json reply = MakeJsonRpcRejection(requestId, kJsonRpcInvalidParams, "ambiguous_element_id", error.what());
    // A reference into reply, so the fields set through it are part of the returned object.
    nlohmann::json& data = reply["error"]["data"];
    data["id"] = error.Id();
    data["matchCount"] = error.MatchCount();
    data["candidateOrdinals"] = error.Ordinals();
    // True when more elements matched than were listed; matchCount still gives the full number.
    data["candidatesTruncated"] = error.MatchCount() > error.Ordinals().size();
    return reply;
}

wxlunasvg::Element ElementLookup::BySerial(int serial)
{
    // Set before the walk and even without a document, so the index is built at most once and a
    // miss never starts a second walk.
    if (!m_serialsBuilt) {
        m_serialsBuilt = true;
        if (m_document)
            WalkElementsPreOrder(m_document->rootElement(), [this](SVGElement* element) {
                m_serials.emplace(element->serial(), element);
                return true;
            });
    }
    const auto it = m_serials.find(serial);
    return it == m_serials.end() ? wxlunasvg::Element() : wxlunasvg::Element(it->second);
}

// The result belongs to the lookup and is null when no element has the id.
const IdMatches* ElementLookup::ById(const std::string& id)
{
    if (!m_idsBuilt) {
        m_idsBuilt = true;
        if (m_document)
            WalkElementsPreOrder(m_document->rootElement(), [this](SVGElement* element) {
                // Every element is entered, including those whose id is empty, which is one reason
                // ResolveElementReference refuses an empty id before asking.
                NoteIdMatch(m_ids[element->getAttribute(wxlunasvg::PropertyID::Id)], element);
                return true;
            });
    }
    const auto it = m_ids.find(id);
    return it == m_ids.end() ? nullptr : &it->second;
}

// Gives the SVG spelling, such as "linearGradient"; ParseElementKindName ignores case, so these
// names can be sent back to create an element. "unknown" covers null and unlisted kinds and is not
// accepted there.
std::string ElementKindName(const wxlunasvg::Element& element)
{
    using wxlunasvg::ElementID;
    const SVGElement* model = element.element();
    if (!model)
        return "unknown";
    switch (model->id()) {
    case ElementID::Circle: return "circle";
    case ElementID::Defs: return "defs";
    case ElementID::Ellipse: return "ellipse";
    case ElementID::G: return "g";
    case ElementID::Line: return "line";
    case ElementID::LinearGradient: return "linearGradient";
    case ElementID::Path: return "path";
    case ElementID::Polygon: return "polygon";
    case ElementID::Polyline: return "polyline";
    case ElementID::RadialGradient: return "radialGradient";
    case ElementID::Rect: return "rect";
    case ElementID::Stop: return "stop";
    case ElementID::Svg: return "svg";
    default: return "unknown";
    }
}

// An attribute with empty text is left out, so the client cannot tell it from one that is not set.
nlohmann::json DescribeElementAttributes(const wxlunasvg::Element& element)
{
    nlohmann::json attributes = nlohmann::json::object();
    for (const char* name : kDescribedAttributes) {
        const std::string& text = element.getAttribute(name);
        if (!text.empty())
            attributes[name] = text;
    }
    return attributes;
}

nlohmann::json DescribeElementStyle(const wxlunasvg::Element& element)
{
    nlohmann::json style = nlohmann::json::object();
    for (const auto& [attribute, key] : kStyleSummaryKeys) {
        const std::string& text = element.getAttribute(attribute);
        if (!text.empty())
            style[key] = text;
    }
    // For a path the fill rule is reported even if no fill-rule attribute is present, unlike the
    // keys above, which appear only when set.
    const SVGElement* model = element.element();
    if (model && model->id() == wxlunasvg::ElementID::Path)
        style["fillRule"] = swsvg::GetElementFillRule(element).utf8_string();
    return style;
}

// A null element gives JSON null, not an empty object.
nlohmann::json DescribeDomElement(const wxlunasvg::Element& element, bool includeAttributes, bool includeStyle,
                                  bool includeBounds)
{
    SVGElement* model = element.element();
    if (!model)
        return nullptr;
    nlohmann::json description;
    // The ordinal is the element's serial, the same number ResolveElementReference accepts as
    // "ordinal".
    description["ordinal"] = static_cast<std::uint32_t>(model->serial());
    description["tagName"] = ElementKindName(element);
    const std::string& id = model->getAttribute(wxlunasvg::PropertyID::Id);
    description["id"] = id.empty() ? nlohmann::json() : nlohmann::json(id);
    const SVGElement* parent = model->parentElement();
    description["parentOrdinal"] =
        parent ? nlohmann::json(static_cast<std::uint32_t>(parent->serial())) : nlohmann::json();
    // Text nodes are skipped as in CountElementChildren, so a place in this list is an index in
    // the edit tools' terms: in [7, 9, 12] element 9 has index 1.
    nlohmann::json children = nlohmann::json::array();
    for (SVGNode* child : model->children())
        if (child->isElement())
            children.push_back(static_cast<std::uint32_t>(child->serial()));
    description["childOrdinals"] = std::move(children);
    if (includeAttributes)
        description["attributes"] = DescribeElementAttributes(element);
    if (includeStyle)
        description["style"] = DescribeElementStyle(element);
    // For other kinds the bounds key is missing, not zero.
    if (includeBounds && wxlunasvg::isBasicShapeKind(model->id())) {
        const wxlunasvg::Box box = element.computeBoundingBox();
        description["bounds"] = {{"x", static_cast<double>(box.x)},
                                 {"y", static_cast<double>(box.y)},
                                 {"width", static_cast<double>(box.w)},
                                 {"height", static_cast<double>(box.h)}};
    }
    return description;
}

// Stops at the first match and ignores later duplicates; FindElementByIdUnique is the strict form.
wxlunasvg::Element FindElementById(const wxlunasvg::Element& element, const std::string& id)
{
    wxlunasvg::Element found;
    WalkElementsPreOrder(element.element(), [&](SVGElement* candidate) {
        if (candidate->getAttribute(wxlunasvg::PropertyID::Id) != id)
            return true;
        found = wxlunasvg::Element(candidate);
        return false;
    });
    return found;
}

// Adds to matches without clearing it, so the caller passes a fresh one. The walk never stops
// early because the full count is wanted.
void CollectIdMatches(const wxlunasvg::Element& element, const std::string& id, IdMatches& matches)
{
    WalkElementsPreOrder(element.element(), [&](SVGElement* candidate) {
        if (candidate->getAttribute(wxlunasvg::PropertyID::Id) == id)
            NoteIdMatch(matches, candidate);
        return true;
    });
}

wxlunasvg::Element FindElementByIdUnique(const wxlunasvg::Element& root, const std::string& id)
{
    IdMatches matches;
    CollectIdMatches(root, id, matches);
    // No match is not an error: first is then still a null element, and that is returned.
    if (matches.count >= 2)
        throw AmbiguousElementId(id, matches.count, std::move(matches.ordinals));
    return matches.first;
}

// The search includes the starting element, which is returned if it has the wanted kind.
wxlunasvg::Element FindFirstElementOfKind(const wxlunasvg::Element& element, wxlunasvg::ElementID kind)
{
    wxlunasvg::Element found;
    WalkElementsPreOrder(element.element(), [&](SVGElement* candidate) {
        if (candidate->id() != kind)
            return true;
        found = wxlunasvg::Element(candidate);
        return false;
    });
    return found;
}

// Gives -1 both without a list and when no row shows the element. Rows may carry no element, so
// the pointer is tested before its serial is read.
int FindLayerRowByElementSerial(const sw::ElementListPanel* list, int ordinal)
{
    if (!list)
        return -1;
    for (int row = 0; row < list->RowCount(); ++row) {
        const SVGElement* element = list->Row(row).element;
        if (element && element->serial() == ordinal)
            return row;
    }
    return -1;
}

wxlunasvg::Element DocumentRootElement(const qvSvgDocument* document)
{
    const wxlunasvg::Document* model = document ? document->GetElementModel() : nullptr;
    return model && model->rootElement() ? wxlunasvg::Element(model->rootElement()) : wxlunasvg::Element();
}

// Sets element only on success and message only when it returns false; a duplicate id throws
// instead.
bool ResolveElementReference(const nlohmann::json& reference, const qvSvgDocument* document,
                             wxlunasvg::Element& element, std::string& message, ElementLookup* lookup)
{
    const wxlunasvg::Element root = DocumentRootElement(document);
    if (root.isNull()) {
        message = "No document loaded.";
        return false;
    }
    if (!reference.is_object()) {
        message = "Missing element reference (ordinal or id).";
        return false;
    }
    // An ordinal takes precedence, and a bad one does not fall back to the id: {"ordinal": 99,
    // "id": "a"} fails if there is no element 99.
    if (const auto ordinal = reference.find("ordinal"); ordinal != reference.end()) {
        if (!ordinal->is_number_integer()) {
            message = "Ordinal must be an integer.";
            return false;
        }
        // Serials are positive 32-bit values: anything outside names none.
        const bool fits = ordinal->is_number_unsigned()
                              ? ordinal->get<std::uint64_t>() <= 0x7fffffffu
                              : ordinal->get<std::int64_t>() >= 0 && ordinal->get<std::int64_t>() <= 0x7fffffff;
        wxlunasvg::Element found;
        // The range test comes before the narrowing, since 4294967297 cut to 32 bits would be 1
        // and could name an unrelated element. Signed and unsigned values are tested in their own
        // types because an unsigned number beyond the signed range could read as negative.
        if (fits) {
            const int serial = static_cast<int>(ordinal->get<std::int64_t>());
            found = lookup ? lookup->BySerial(serial)
                           : wxlunasvg::Element(sw::FindElementBySerial(document->GetElementModel(), serial));
        }
        if (found.isNull()) {
            message = "Element ordinal not found.";
            return false;
        }
        element = found;
        return true;
    }
    if (const auto id = reference.find("id"); id != reference.end()) {
        if (!id->is_string()) {
            message = "Id must be a string.";
            return false;
        }
        const std::string& text = id->get_ref<const std::string&>();
        if (text.empty()) {
            message = "Id must be non-empty.";
            return false;
        }
        IdMatches own;
        // Without a lookup this points at own, which the walk fills just below; with one, own
        // stays unused.
        const IdMatches* matches = lookup ? lookup->ById(text) : &own;
        if (!lookup)
            CollectIdMatches(root, text, own);
        // Thrown and not returned as a message so that the reply can carry the candidates.
        if (matches && matches->count >= 2)
            throw AmbiguousElementId(text, matches->count, matches->ordinals);
        // A miss has two forms: null from the lookup, or a zero count from the walk.
        if (!matches || matches->count == 0) {
            message = "Element id not found.";
            return false;
        }
        element = matches->first;
        return true;
    }
    message = "Missing element reference (ordinal or id).";
    return false;
}

void IndexDomSubtree(const wxlunasvg::Element& element, std::vector<wxlunasvg::Element>& list,
                     std::unordered_set<int>& seen)
{
    WalkElementsPreOrder(element.element(), [&](SVGElement* candidate) {
        // The caller's seen set may span several calls, so for a group and then its child the
        // child is listed once, in its place under the group. Elements already seen are still
        // walked through, so new ones below them are found.
        if (seen.insert(candidate->serial()).second)
            list.emplace_back(candidate);
        return true;
    });
}

// Leaves rule untouched on failure and stores the trimmed, lower-case form on success.
bool ReadFillRule(const nlohmann::json& value, std::string& rule, std::string& message)
{
    if (!value.is_string()) {
        message = "fillRule must be a string.";
        return false;
    }
    std::string text = TrimmedLowerText(value.get_ref<const std::string&>());
    if (text != "nonzero" && text != "evenodd") {
        message = "fillRule must be nonzero or evenodd.";
        return false;
    }
    rule = std::move(text);
    return true;
}

// Returns one or two entries. Inline CSS wins over the fill-rule attribute, so a declaration in
// style is taken out: "fill:red; fill-rule:evenodd; stroke:blue" becomes "fill:red;stroke:blue",
// and the rule itself goes into the attribute.
std::vector<sw::AttributePatch> MakeFillRulePatch(const wxlunasvg::Element& element, const std::string& rule)
{
    // Whatever is not evenodd counts as nonzero, so this step cannot fail.
    const std::string normalised = TrimmedLowerText(rule) == "evenodd" ? "evenodd" : "nonzero";
    const std::string& style = element.getAttribute("style");
    std::vector<sw::AttributePatch> patch;
    if (!style.empty()) {
        std::string rebuilt;
        std::string_view rest = style;
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            const std::string_view piece = TrimmedReferenceText(rest.substr(0, end));
            // The last piece has no semicolon after it; emptying rest there ends the loop.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const std::size_t colon = piece.find(':');
            if (piece.empty() || colon == std::string_view::npos)
                continue;
            if (TrimmedLowerText(piece.substr(0, colon)) == "fill-rule")
                continue;
            if (!rebuilt.empty())
                rebuilt += ';';
            rebuilt += piece;
        }
        // Compares text, not meaning, so a change in spacing or a dropped final semicolon also
        // produces a style entry.
        if (rebuilt != style)
            patch.push_back({"style", rebuilt, false});
    }
    patch.push_back({"fill-rule", normalised, false});
    return patch;
}

}  // namespace swmcp
