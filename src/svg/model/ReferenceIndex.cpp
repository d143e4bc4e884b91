/*
 * Keeps counts of the ids in a tree and of the ids named by url(#...) in fill, stroke and style
 * texts, together with the set of gradient elements. Elements and properties are added and taken
 * out through the same code with a flag, so the counts stay right only if a removal sees the same
 * text as the addition did. The url scanner can also be used without the index. Because the
 * gradient set says nothing about position, a separate function sorts it into document order by
 * each gradient's path from the root.
 */
#include "svg/model/ReferenceIndex.h"

#include <algorithm>
#include <unordered_map>

#include "svg/model/Element.h"
#include "svg/model/Property.h"

namespace wxlunasvg {

// Reads the inside of a url( call, with `open` just behind the parenthesis. In `url( "#a" )` open
// is 4, and the call gives idStart 7, idEnd 8 and close 10. The id may be quoted, but it must
// start with "#" and must not be empty. The output positions may already be written when the call
// fails, so they count only after a true result.
bool readUrlCall(std::string_view text, std::size_t open, std::size_t& idStart, std::size_t& idEnd,
                 std::size_t& close)
{
    std::size_t i = open;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    char quote = 0;
    if (i < text.size() && (text[i] == '"' || text[i] == '\''))
        quote = text[i++];
    if (i >= text.size() || text[i] != '#')
        return false;
    idStart = ++i;
    while (i < text.size() && text[i] != ')' && !isSpace(text[i]) && text[i] != quote && text[i] != '"' &&
           text[i] != '\'')
        ++i;
    idEnd = i;
    // A quoted id must end at the same kind of quote that opened it; a space inside the quotes
    // makes the call fail.
    if (quote) {
        if (i >= text.size() || text[i] != quote)
            return false;
        ++i;
    }
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i >= text.size() || text[i] != ')')
        return false;
    close = i;
    return idEnd > idStart;
}

// Calls `found` once for each occurrence, so an id named twice is reported twice. The id passed is
// a view into `text` and is valid only as long as that text is.
void forEachUrlReference(std::string_view text, const std::function<void(std::string_view)>& found)
{
    std::size_t pos = 0;
    while ((pos = text.find("url(", pos)) != std::string_view::npos) {
        std::size_t idStart = 0, idEnd = 0, close = 0;
        if (readUrlCall(text, pos + 4, idStart, idEnd, close)) {
            found(text.substr(idStart, idEnd - idStart));
            pos = close;
        } else {
            // After an unreadable call the search resumes right behind its "url(", so a readable
            // call further on is still found.
            pos += 4;
        }
    }
}

// These are the same four ids that noteElement walks through; the two lists have to change
// together.
bool TreeReferenceIndex::isIndexedProperty(PropertyID id)
{
    return id == PropertyID::Id || id == PropertyID::Fill || id == PropertyID::Stroke || id == PropertyID::Style;
}

// Counts instead of just remembering the key, because several elements can carry the same text:
// added twice and removed once, a key stays with count 1. It is erased at 0, so a key in the map
// has at least one user.
void TreeReferenceIndex::count(IdTextCounts& map, std::string_view key, bool add)
{
    if (add) {
        auto found = map.find(key);
        if (found == map.end())
            map.emplace(std::string(key), 1);
        else
            ++found->second;
        return;
    }
    auto found = map.find(key);
    // Taking out a key that isn't there does nothing.
    if (found == map.end())
        return;
    if (--found->second == 0)
        map.erase(found);
}

// Reads the element's current text, so a change needs two calls: one with add false before the
// text is replaced, and one with add true afterwards.
void TreeReferenceIndex::noteProperty(const SVGElement& element, PropertyID id, bool add)
{
    const std::string& text = element.getAttribute(id);
    if (text.empty())
        return;
    if (id == PropertyID::Id) {
        count(m_ids, text, add);
        return;
    }
    if (text.find("url(") == std::string::npos)
        return;
    forEachUrlReference(text, [&](std::string_view referenced) { count(m_paintReferences, referenced, add); });
}

// Covers this one element and not its children. The gradient set holds plain pointers, so an
// element must be taken out before it is destroyed.
void TreeReferenceIndex::noteElement(SVGElement& element, bool add)
{
    for (PropertyID id : {PropertyID::Id, PropertyID::Fill, PropertyID::Stroke, PropertyID::Style})
        noteProperty(element, id, add);
    if (element.id() == ElementID::LinearGradient || element.id() == ElementID::RadialGradient) {
        if (add)
            m_gradients.insert(&element);
        else
            m_gradients.erase(&element);
    }
}

std::vector<SVGElement*> gradientsInDocumentOrder(const TreeReferenceIndex& index)
{
    // Each gradient's place: the number of earlier siblings of it and of
    // each ancestor, from the root down. Gradients sit in a few definition
    // lists, so the places of their ancestors are counted once each.
    std::unordered_map<const SVGNode*, std::size_t> places;
    // With siblings A, B, C, D and C asked for first, the walk back reaches A and assigns 0, 1 and
    // 2. Asking for D later stops at C and gives 3. The places belong to this one call, so later
    // changes to the tree can't make them stale.
    auto placeOf = [&](const SVGNode* node) {
        if (const auto found = places.find(node); found != places.end())
            return found->second;
        // Back to the nearest sibling with a place (or the first child);
        // every sibling passed gets its place too.
        std::vector<const SVGNode*> passed{node};
        std::size_t place = 0;
        for (const SVGNode* before = node->previousSibling(); before; before = before->previousSibling()) {
            if (const auto known = places.find(before); known != places.end()) {
                place = known->second + 1;
                break;
            }
            passed.push_back(before);
        }
        // The siblings were collected from right to left, so going through them in reverse numbers
        // them from left to right.
        for (auto it = passed.rbegin(); it != passed.rend(); ++it)
            places.emplace(*it, place++);
        return places.find(node)->second;
    };
    std::vector<std::pair<std::vector<std::size_t>, SVGElement*>> keyed;
    keyed.reserve(index.gradients().size());
    for (SVGElement* gradient : index.gradients()) {
        std::vector<std::size_t> key;
        // The walk stops at the node without a parent, which adds no number. The second child of
        // the root's first child collects 1, then 0, and the reversal makes it 0, 1, so that the
        // outermost level is compared first.
        for (const SVGNode* n = gradient; n->parentElement(); n = n->parentElement())
            key.push_back(placeOf(n));
        std::reverse(key.begin(), key.end());
        keyed.emplace_back(std::move(key), gradient);
    }
    // A prefix (an ancestor's place) sorts before what lies inside it, as
    // document order puts an element before its children.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SVGElement*> ordered;
    ordered.reserve(keyed.size());
    for (auto& [key, gradient] : keyed)
        ordered.push_back(gradient);
    return ordered;
}

}  // namespace wxlunasvg
