// What the editing commands ask of a whole tree on every paint and
// structure edit, kept up to date as the tree changes: which ids elements
// hold, which gradients are in the tree, and which ids the url() references
// of fill, stroke and style attributes name.
//
// Callers may rely on:
// - The answers are those of a walk of the document's tree as it stands
//   (every element below the root, copies under a "use" included), after
//   any sequence of attribute writes, insertions and removals.
// - The index is made by one walk when the document is first asked
//   (Document::referenceIndex), then follows each attribute write of an id,
//   fill, stroke or style and each subtree that enters or leaves the tree,
//   at a cost of what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace wxlunasvg {

class SVGElement;
enum class PropertyID : std::uint8_t;

// The id inside one url( ... ) whose text starts at `open` (just past
// "url("), and where the call ends (its ")"); false when it is not a local
// reference.
bool readUrlCall(std::string_view text, std::size_t open, std::size_t& idStart, std::size_t& idEnd,
                 std::size_t& close);
// Calls `found` with each id that a url() reference of the text names
// ("url(#id)", quoted or not, with blanks inside the parentheses), in order.
void forEachUrlReference(std::string_view text, const std::function<void(std::string_view)>& found);

// Counts by id text, looked up by any text (a view of an attribute's text
// finds its entry without a string made for the look-up).
struct IdTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using IdTextCounts = std::unordered_map<std::string, std::size_t, IdTextHash, std::equal_to<>>;

class TreeReferenceIndex {
public:
    // Element count by id text (none listed with 0).
    const IdTextCounts& idHolders() const { return m_ids; }
    // The linear and radial gradients in the tree, in no particular order.
    const std::unordered_set<SVGElement*>& gradients() const { return m_gradients; }
    // Reference count by the id that url() references in fill, stroke and
    // style name.
    const IdTextCounts& paintReferences() const { return m_paintReferences; }

    // The properties whose texts the index reads.
    static bool isIndexedProperty(PropertyID id);

    // Called by the tree: the element's contribution through one property
    // (`add` false before a write, true after it), and a whole element's.
    void noteProperty(const SVGElement& element, PropertyID id, bool add);
    void noteElement(SVGElement& element, bool add);

private:
    static void count(IdTextCounts& map, std::string_view key, bool add);

    IdTextCounts m_ids;
    std::unordered_set<SVGElement*> m_gradients;
    IdTextCounts m_paintReferences;
};

// The gradients of the index in document order (sorted by their places in
// the tree, without a walk of it).
std::vector<SVGElement*> gradientsInDocumentOrder(const TreeReferenceIndex& index);

}  // namespace wxlunasvg
