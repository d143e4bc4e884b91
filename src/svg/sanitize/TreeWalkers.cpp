// The tree walkers of style inlining, the reference census and transform
// flattening, and the import identifiers with the removal of gradients that
// nothing refers to any more.
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "svg/model/Element.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

// Bytes outside ASCII fail, so a run of id characters ends at the first byte of a multi-byte UTF-8
// character.
bool IsIdCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == ':' || c == '-';
}

// Gradients must pass this before they become removal candidates: NoteIdOccurrences cuts ids at
// the same character set, so an id such as "a b" would never be found whole and would look
// unreferenced.
bool IsWholeIdText(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!IsIdCharacter(c))
            return false;
    }
    return true;
}

// Looks up each longest run of id characters behind a '#'; "#abc" therefore does not count as a
// reference to "ab". A null owner marks the candidate as live; otherwise the reference only counts
// if its owner turns out to be live.
void NoteIdOccurrences(IdReferenceScan& scan, const RemovalCandidates& candidates, std::string_view text,
                       const wxXmlNode* owner)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '#') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && IsIdCharacter(text[j]))
            ++j;
        // A '#' with no id character behind it names nothing; the scan moves one byte, so in "##a"
        // the second '#' is still tried.
        if (j == i + 1) {
            ++i;
            continue;
        }
        const auto found = candidates.find(std::string(text.substr(i + 1, j - i - 1)));
        if (found != candidates.end()) {
            if (owner)
                scan.dependencies[owner].insert(found->second);
            else
                scan.live.insert(found->second);
        }
        // The byte at j is not an id character and may itself be a '#', so "#a#b" yields both ids.
        i = j;
    }
}

}  // namespace

namespace {

bool IsUrlSpace(char c) { return sw::IsClassicSpace(c); }

// Wider than IsIdCharacter: inside url() only spaces, quotes and parentheses end the identifier,
// so non-ASCII ids are matched whole.
bool IsUrlIdCharacter(char c) { return !IsUrlSpace(c) && c != '\'' && c != '"' && c != '(' && c != ')'; }

}  // namespace

// At `at`, a reference url( [space] [quote] #id [same quote] [space] ) with
// "url" in any case; on success the identifier and the end of the match.
bool MatchUrlReference(std::string_view text, std::size_t at, std::string_view& id, std::size_t& end)
{
    // The length test comes first so that the four bytes can be read, and the test of the first
    // letter spares most offsets the lower-case conversion.
    if (at + 4 > text.size() || (text[at] != 'u' && text[at] != 'U') || LowerAscii(text.substr(at, 3)) != "url" ||
        text[at + 3] != '(')
        return false;
    std::size_t i = at + 4;
    while (i < text.size() && IsUrlSpace(text[i]))
        ++i;
    char quote = 0;
    if (i < text.size() && (text[i] == '\'' || text[i] == '"'))
        quote = text[i++];
    // Only references within the document match; "url(other.svg#a)" is refused here.
    if (i >= text.size() || text[i] != '#')
        return false;
    const std::size_t idStart = ++i;
    while (i < text.size() && IsUrlIdCharacter(text[i]))
        ++i;
    if (i == idStart)
        return false;
    // The view points into `text` and is set before the closing quote and parenthesis are checked,
    // so callers may use it only after a true result.
    id = text.substr(idStart, i - idStart);
    if (quote) {
        if (i >= text.size() || text[i] != quote)
            return false;
        ++i;
    }
    while (i < text.size() && IsUrlSpace(text[i]))
        ++i;
    if (i >= text.size() || text[i] != ')')
        return false;
    // One past the ')': for "url( '#a' )" the id is the byte at 7 and the end is 11.
    end = i + 1;
    return true;
}

// ---- Tree walkers ----

UseTargets FindUseTargets(const wxXmlNode* node)
{
    // Ends up with two sets: `drawnAgain` holds each referenced element with all elements below
    // it, `holders` the element ancestors of those targets.
    UseTargets found;
    const wxXmlNode* root = node;
    // A reference may point anywhere in the document, so the search starts from the topmost
    // element, not from `node`.
    while (IsElement(root) && IsElement(root->GetParent()))
        root = root->GetParent();
    if (!IsElement(root))
        return found;
    // Both walks visit the elements in the same order: the references in
    // the order they are followed, and of two elements with one id the one
    // visited first is the target.
    const auto walk = [root](const auto& visit) {
        std::vector<const wxXmlNode*> stack{root};
        while (!stack.empty()) {
            const wxXmlNode* element = stack.back();
            stack.pop_back();
            visit(element);
            for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
                if (IsElement(child))
                    stack.push_back(child);
            }
        }
    };
    // A use element's name in any ASCII case, without a copy of each name.
    const auto isUse = [](const wxString& name) {
        // Compares the whole name, so a prefixed name does not count. Setting bit 0x20 maps 'U'
        // (0x55) to 'u' (0x75).
        if (name.length() != 3)
            return false;
        const wxChar* c = name.wx_str();
        return (c[0] | 0x20) == 'u' && (c[1] | 0x20) == 's' && (c[2] | 0x20) == 'e';
    };
    std::vector<std::string> named;
    walk([&named, &isUse](const wxXmlNode* element) {
        if (!isUse(element->GetName()))
            return;
        // The plain attribute wins; the prefixed one is read only when the first is missing or
        // blank.
        std::string reference = Trimmed(Attr(element, "href"));
        if (reference.empty())
            reference = Trimmed(Attr(element, "xlink:href"));
        // A lone "#" and references to other files name no element here.
        if (reference.size() > 1 && reference[0] == '#')
            named.push_back(reference.substr(1));
    });
    // Most drawings draw nothing again: their ids are not read at all.
    if (named.empty())
        return found;
    const std::unordered_set<std::string> wanted(named.begin(), named.end());
    std::unordered_map<std::string, const wxXmlNode*> ids;
    walk([&ids, &wanted](const wxXmlNode* element) {
        const std::string id = Trimmed(Attr(element, "id"));
        // Keeps the first element visited for an id, since emplace leaves an existing entry alone.
        if (!id.empty() && wanted.count(id))
            ids.emplace(id, element);
    });
    std::vector<const wxXmlNode*> stack;
    for (const std::string& id : named) {
        const auto target = ids.find(id);
        // A target already in `drawnAgain` lies in a subtree drawn through an earlier reference.
        // The ancestors it has inside that subtree are in the set too, and those above it were
        // made holders then, so nothing is left to add.
        if (target == ids.end() || found.drawnAgain.count(target->second))
            continue;
        for (const wxXmlNode* up = target->second->GetParent(); IsElement(up); up = up->GetParent())
            found.holders.insert(up);
        stack.assign(1, target->second);
        while (!stack.empty()) {
            const wxXmlNode* element = stack.back();
            stack.pop_back();
            // An element found here had its subtree walked for an earlier target, so it is not
            // entered again; this also keeps nested targets from being walked twice.
            if (!found.drawnAgain.insert(element).second)
                continue;
            for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
                if (IsElement(child))
                    stack.push_back(child);
            }
        }
    }
    return found;
}


// Only ever sets `found` to true, so the caller must start it at false. Covers `first`, its later
// siblings and everything below them.
void TreeHasStyleElement(bool& found, const wxXmlNode* first)
{
    for (const wxXmlNode* node = first; node; node = node->GetNext()) {
        if (!IsElement(node))
            continue;
        if (node->GetName() == wxS("style"))
            found = true;
        TreeHasStyleElement(found, node->GetChildren());
    }
}

// Afterwards an image has neither href, whatever its value, while other elements keep references
// that are empty or start with '#'.
void StripExternalHrefs(wxXmlNode* first)
{
    for (wxXmlNode* node = first; node; node = node->GetNext()) {
        if (!IsElement(node))
            continue;
        for (const char* name : {"href", "xlink:href"}) {
            wxString value;
            if (!node->GetAttribute(name, &value))
                continue;
            // Trimmed before the test, so " #a" still counts as a reference within the document.
            const std::string trimmed = Trimmed(Utf8(value));
            if (node->GetName() == "image" || (!trimmed.empty() && trimmed[0] != '#'))
                DeleteAllAttributes(node, name);
        }
        StripExternalHrefs(node->GetChildren());
    }
}

// Walks both trees in step and appends matching pairs, parent before children. On false the pairs
// found so far stay in `pairs`, so the caller must discard them.
bool PairRenderedElements(RenderedPairs& pairs, wxXmlNode* xml, const wxlunasvg::SVGElement* rendered)
{
    if (!rendered || !IsElement(xml))
        return false;
    // Elements pair by their identifier, not just by position; a difference ends the whole pairing
    // instead of shifting later elements onto wrong partners.
    if (wxlunasvg::elementIdFromName(NameOf(xml)) != rendered->id())
        return false;
    pairs.emplace_back(xml, rendered);
    const wxlunasvg::SVGNode* cursor = rendered->firstChild();
    for (wxXmlNode* child = xml->GetChildren(); child; child = child->GetNext()) {
        // An unknown element is passed over with its whole subtree, so nothing below it gets a
        // pair.
        if (!IsElement(child) || wxlunasvg::elementIdFromName(NameOf(child)) == wxlunasvg::ElementID::Unknown)
            continue;
        // The model holds what it does not know as markup; the source
        // tree's unknown elements are passed over above.
        while (cursor && (!cursor->isElement() || static_cast<const wxlunasvg::SVGElement*>(cursor)->id() ==
                                                      wxlunasvg::ElementID::Opaque))
            cursor = cursor->nextSibling();
        // A known source element without a rendered partner means the trees differ.
        if (!cursor)
            return false;
        if (!PairRenderedElements(pairs, child, static_cast<const wxlunasvg::SVGElement*>(cursor)))
            return false;
        // Steps past the partner just used; otherwise the next source child would be compared with
        // it again.
        cursor = cursor->nextSibling();
    }
    return true;
}

// Tests the children only: a style element passed as `parent` would itself stay.
void RemoveStyleElements(wxXmlNode* parent)
{
    if (!parent)
        return;
    wxXmlNode* child = parent->GetChildren();
    while (child) {
        // Read before the removal, because the child may be deleted below.
        wxXmlNode* next = child->GetNext();
        if (IsElement(child) && child->GetName() == "style") {
            // RemoveChild only unlinks the node; the delete then frees it together with its text.
            parent->RemoveChild(child);
            delete child;
        } else {
            RemoveStyleElements(child);
        }
        child = next;
    }
}

// `owner` is the candidate gradient whose subtree is being read, or null outside of one. It
// decides whether a reference makes its target live at once or only depends on that gradient.
void CollectIdUsage(IdReferenceScan& scan, const RemovalCandidates& candidates, const wxXmlNode* first,
                    const wxXmlNode* owner)
{
    for (const wxXmlNode* node = first; node; node = node->GetNext()) {
        // Text, comments and other non-element nodes are searched as well, so an id mentioned
        // there keeps its gradient.
        if (!IsElement(node)) {
            if (const std::optional<std::string_view> held = HeldXmlText(node))
                NoteIdReferencesUtf8(scan, candidates, *held, owner);
            else
                NoteIdReferences(scan, candidates, node->GetContent(), owner);
            CollectIdUsage(scan, candidates, node->GetChildren(), owner);
            continue;
        }
        const std::string id = Attr(node, "id");
        const wxXmlNode* own = owner;
        if (!id.empty()) {
            // Counts ids on every element, not just on gradients, so that the caller can notice a
            // candidate whose id is not unique.
            ++scan.idCounts[id];
            const auto found = candidates.find(id);
            // Compares the node as well as the id: another element with the same id must not take
            // over as owner, or its references would not count as live.
            if (found != candidates.end() && found->second == node)
                own = node;
        }
        // Any style element gives up the removal as a whole; RemoveUnreferencedGradients then
        // deletes nothing.
        if (node->GetName() == "style")
            scan.abort = true;
        for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
            NoteIdReferences(scan, candidates, attribute->GetValue(), own);
            const wxString name = attribute->GetName();
            // These attributes list bare ids without a '#', so each field gets one before the
            // common search: "a b" is looked up as "#a" and "#b".
            if (name == "aria-labelledby" || name == "aria-describedby") {
                const std::string ids = Utf8(attribute->GetValue());
                for (std::string_view field : SplitFields(ids, IsXmlSpace))
                    NoteIdReferences(scan, candidates, Wide("#" + std::string(field)), own);
            }
        }
        CollectIdUsage(scan, candidates, node->GetChildren(), own);
    }
}

// Records every id as used, but offers a gradient only if all elements on the path from the
// starting level down to it are of the accepted kinds.
void CollectIdsAndGradients(ImportIdSet& used, std::map<std::string, wxXmlNode*>& gradients, wxXmlNode* first,
                            bool allowed)
{
    for (wxXmlNode* node = first; node; node = node->GetNext()) {
        if (!IsElement(node))
            continue;
        const wxString name = node->GetName();
        const bool gradient = name == wxS("linearGradient") || name == wxS("radialGradient");
        // Passed on as `allowed`, so one other element on the way bars everything below it, even a
        // group further down.
        const bool own =
            allowed && (name == wxS("svg") || name == wxS("g") || name == wxS("defs") || gradient || name == wxS("stop"));
        const std::string id = Attr(node, "id");
        if (!id.empty()) {
            used.insert(id);
            // If two eligible gradients share an id, the later one in document order replaces the
            // earlier.
            if (own && gradient)
                gradients[id] = node;
        }
        CollectIdsAndGradients(used, gradients, node->GetChildren(), own);
    }
}

namespace {

// `last`: the copy appended last (null before the first), so that each copy
// is put behind it at once; the toolkit's AddChild walks the whole list of
// children, which made copying thousands of shapes quadratic.
void CopyTransformedShapesBelow(ImportIdGenerator& ids, wxXmlNode* measurementRoot, wxXmlNode*& last,
                                std::vector<MeasuredShape>& measured, wxXmlNode* first)
{
    // Only these attributes reach the copy. The transform and all styling stay behind, so the copy
    // has the shape's geometry in its own coordinates.
    static const char* const kGeometryAttributes[] = {"d",     "points", "x",  "y",  "x1", "y1", "x2", "y2",
                                                      "width", "height", "cx", "cy", "r",  "rx", "ry"};
    for (wxXmlNode* node = first; node; node = node->GetNext()) {
        if (!IsElement(node))
            continue;
        const std::string name = LowerNameOf(node);
        const bool shape = IsGeometryElementName(Wide(name));
        // Other elements, such as defs, are skipped with their subtrees, so shapes inside them are
        // not copied.
        if (name != "svg" && name != "g" && !shape)
            continue;
        if (shape && node->HasAttribute("transform")) {
            const std::string id = MakeImportId(ids);
            auto copy = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, Wide(name));
            copy->AddAttribute("id", Wide(id));
            for (const char* attribute : kGeometryAttributes) {
                wxString value;
                if (node->GetAttribute(attribute, &value))
                    copy->AddAttribute(attribute, value);
            }
            // From here the measurement tree owns the copy.
            wxXmlNode* added = copy.release();
            if (last)
                measurementRoot->InsertChildAfter(added, last);
            else
                measurementRoot->AddChild(added);
            // `last` is a reference shared by all levels of the recursion, so a copy made further
            // down is also the one the next copy goes behind.
            last = added;
            // Links the source node to its copy by the fresh id, which is how a measurement finds
            // its way back.
            measured.push_back(MeasuredShape{node, id});
        }
        CopyTransformedShapesBelow(ids, measurementRoot, last, measured, node->GetChildren());
    }
}

}  // namespace

// The measurement root must not be null and may already have children. Their end is looked up once
// here, and each copy then goes in without another walk.
void CopyTransformedShapeGeometry(ImportIdGenerator& ids, wxXmlNode* measurementRoot,
                                  std::vector<MeasuredShape>& measured, wxXmlNode* first)
{
    wxXmlNode* last = measurementRoot->GetChildren();
    while (last && last->GetNext())
        last = last->GetNext();
    CopyTransformedShapesBelow(ids, measurementRoot, last, measured, first);
}

// Gives every id in the sibling list and below a fresh name and fills `renamed` from old to new.
// It must finish before RemapSubtreeReferences runs, because a reference may come before the
// element it names.
bool RenameSubtreeIds(ImportIdGenerator& ids, std::map<std::string, std::string>& renamed, wxXmlNode* first)
{
    for (wxXmlNode* node = first; node; node = node->GetNext()) {
        if (!IsElement(node))
            continue;
        const std::string id = Attr(node, "id");
        if (!id.empty()) {
            const std::string fresh = MakeImportId(ids);
            // A second element with the same old id makes references ambiguous. Elements before it
            // already carry new ids, so after false the subtree is half renamed and not fit for
            // use.
            if (renamed.count(id))
                return false;
            renamed[id] = fresh;
            SetNodeAttribute(node, "id", Wide(fresh));
        }
        if (!RenameSubtreeIds(ids, renamed, node->GetChildren()))
            return false;
    }
    return true;
}

// Rewrites attribute values only, both whole href values and url() references inside any
// attribute; ids missing from the map stay as they are.
void RemapSubtreeReferences(const std::map<std::string, std::string>& renamed, wxXmlNode* first)
{
    for (wxXmlNode* node = first; node; node = node->GetNext()) {
        if (!IsElement(node))
            continue;
        for (wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
            std::string value = Utf8(attribute->GetValue());
            const wxString name = attribute->GetName();
            bool changed = false;
            if (name == "href" || name == "xlink:href") {
                const std::string trimmed = Trimmed(value);
                if (!trimmed.empty() && trimmed[0] == '#') {
                    const auto found = renamed.find(trimmed.substr(1));
                    if (found != renamed.end()) {
                        // Replaces the whole value, surrounding spaces included. The url() scan
                        // below then finds nothing in it and the final append carries it over.
                        value = "#" + found->second;
                        changed = true;
                    }
                }
            }
            std::string rewritten;
            std::size_t copied = 0;
            // Copies in pieces: `copied` is the end of the text already taken over. With only b
            // renamed to sw-import-2, "url(#a) url('#b')" skips the match at 0, then at 8 appends
            // "url(#a) " and "url(#sw-import-2)" and sets `copied` to 17.
            for (std::size_t at = 0; at < value.size(); ++at) {
                std::string_view id;
                std::size_t end = 0;
                if (!MatchUrlReference(value, at, id, end))
                    continue;
                const auto found = renamed.find(std::string(id));
                if (found != renamed.end()) {
                    rewritten.append(value, copied, at - copied);
                    rewritten += "url(#" + found->second + ")";
                    copied = end;
                    changed = true;
                }
                // The loop's own increment then lands on `end`, the first byte behind the match.
                at = end - 1;
            }
            // An unchanged value is never written back, so `rewritten` may stay empty in that
            // case.
            if (changed) {
                rewritten.append(value, copied, std::string::npos);
                attribute->SetValue(Wide(rewritten));
            }
        }
        RemapSubtreeReferences(renamed, node->GetChildren());
    }
}

// ---- Import identifiers and unreferenced gradients ----

std::string MakeImportId(ImportIdGenerator& ids)
{
    for (;;) {
        ++ids.counter;
        char number[32];
        std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(ids.counter));
        std::string id = std::string("sw-import-") + number;
        // The insertion tests and reserves the id in one step, so later calls cannot return it
        // again.
        if (ids.used.insert(id).second)
            return id;
    }
}

void NoteIdReferences(IdReferenceScan& scan, const RemovalCandidates& candidates, const wxString& text,
                      const wxXmlNode* owner)
{
    NoteIdReferencesUtf8(scan, candidates, Utf8(text), owner);
}

void NoteIdReferencesUtf8(IdReferenceScan& scan, const RemovalCandidates& candidates, std::string_view utf8,
                          const wxXmlNode* owner)
{
    // An escape can spell an id in a way the plain search misses: "#gr%61d" means "#grad". Any
    // text with a '#' and one of these characters stops the removal, even where the '%' is just a
    // percentage.
    if (utf8.find('#') != std::string::npos &&
        (utf8.find('\\') != std::string::npos || utf8.find('%') != std::string::npos))
        scan.abort = true;
    NoteIdOccurrences(scan, candidates, utf8, owner);
}

// Deletes the consumed gradients that nothing live refers to. `consumed` must hold no null
// pointers, and afterwards it still contains the addresses of the deleted nodes, so the caller
// must not follow them.
void RemoveUnreferencedGradients(wxXmlNode* root, const std::unordered_set<wxXmlNode*>& consumed)
{
    if (!root || consumed.empty())
        return;
    RemovalCandidates candidates;
    for (wxXmlNode* gradient : consumed) {
        const wxXmlNode* parent = gradient->GetParent();
        // Candidates sit directly in a defs element and contain no other candidate, so deleting
        // one never frees another.
        if (!IsElement(parent) || parent->GetName() != "defs")
            continue;
        const std::string id = Attr(gradient, "id");
        if (!IsWholeIdText(id))
            continue;
        bool plainStops = true;
        for (const wxXmlNode* child = gradient->GetChildren(); child && plainStops; child = child->GetNext()) {
            if (!IsElement(child))
                continue;
            // A stop with an id or with children could be referred to or hold something itself, so
            // its gradient is kept.
            plainStops = child->GetName() == "stop" && !child->HasAttribute("id") && !child->GetChildren();
        }
        if (plainStops)
            candidates[id] = gradient;
    }
    if (candidates.empty())
        return;
    IdReferenceScan scan;
    CollectIdUsage(scan, candidates, root, nullptr);
    if (scan.abort)
        return;
    for (const auto& [id, element] : candidates) {
        const auto count = scan.idCounts.find(id);
        // A repeated id leaves open which element a reference means, and a missing one was not
        // reached from `root`; both keep the gradient.
        if (count == scan.idCounts.end() || count->second != 1)
            scan.live.insert(element);
    }
    // Spreads liveness along the dependencies: if a shape uses A and A refers to B, both stay. Two
    // gradients that refer only to each other are never reached and both go.
    std::vector<const wxXmlNode*> stack(scan.live.begin(), scan.live.end());
    while (!stack.empty()) {
        const wxXmlNode* element = stack.back();
        stack.pop_back();
        const auto found = scan.dependencies.find(element);
        if (found == scan.dependencies.end())
            continue;
        for (const wxXmlNode* dependency : found->second) {
            // Only newly live elements are pushed, which ends the loop even when references form a
            // circle.
            if (scan.live.insert(dependency).second)
                stack.push_back(dependency);
        }
    }
    for (const auto& [id, element] : candidates) {
        if (scan.live.count(element))
            continue;
        element->GetParent()->RemoveChild(element);
        delete element;
    }
}

}  // namespace swsvg
