#include "svg/document/DocumentGradients.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/paint/GradientData.h"
#include "common/text/TagScan.h"
#include "common/text/TextConversion.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/OutputSerialization.h"
#include "svg/model/Element.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgDomSerializer.h"

namespace swsvg {

using namespace wxlunasvg;

bool IsGradient(const SVGElement* e)
{
    return e->id() == ElementID::LinearGradient || e->id() == ElementID::RadialGradient;
}

namespace {

// Document order: an element, then its children first to last. Follows the
// sibling and parent links, so that a walk of a large icon allocates
// nothing (commands walk it for gradients on every paint edit).
template <class Visit>
void WalkDocumentOrder(SVGElement* root, Visit&& visit)
{
    SVGElement* e = root;
    while (e) {
        visit(e);
        if (SVGElement* child = e->firstChildElement()) {
            e = child;
            continue;
        }
        while (e && e != root && !e->nextSiblingElement())
            e = e->parentElement();
        e = e && e != root ? e->nextSiblingElement() : nullptr;
    }
}

// An element before its children, children from the last to the first.
std::vector<SVGElement*> CollectReversed(SVGElement* root, const std::function<bool(const SVGElement*)>& wanted)
{
    std::vector<SVGElement*> found;
    if (!root)
        return found;
    std::vector<SVGElement*> stack{root};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        if (wanted(e))
            found.push_back(e);
        for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
    return found;
}

bool IsInside(const SVGElement* e, const std::unordered_set<const SVGElement*>& removed)
{
    for (const SVGElement* p = e; p; p = p->parentElement())
        if (removed.count(p))
            return true;
    return false;
}

void RemoveElements(const std::vector<SVGElement*>& targets)
{
    std::unordered_set<const SVGElement*> removed;
    for (SVGElement* e : targets) {
        if (IsInside(e, removed))
            continue;
        SVGElement* parent = e->parentElement();
        if (!parent)
            continue;
        removed.insert(e);
        // Taking it out of its parent also drops its subtree's ids.
        parent->removeChild(e).reset();
    }
}

bool ReadUrlId(const std::string& text, std::size_t open, std::size_t& idStart, std::size_t& idEnd, std::size_t& close)
{
    return readUrlCall(text, open, idStart, idEnd, close);
}

// Replaces the ids of url() references equal to `oldId`; false when none.
bool RewriteUrlIds(std::string& text, const std::string& oldId, const std::string& newId)
{
    bool changed = false;
    std::size_t pos = 0;
    while ((pos = text.find("url(", pos)) != std::string::npos) {
        std::size_t idStart = 0, idEnd = 0, close = 0;
        if (ReadUrlId(text, pos + 4, idStart, idEnd, close)) {
            if (text.compare(idStart, idEnd - idStart, oldId) == 0 && idEnd - idStart == oldId.size()) {
                text.replace(idStart, idEnd - idStart, newId);
                changed = true;
                pos = idStart + newId.size();
                continue;
            }
            pos = close;
            continue;
        }
        pos += 4;
    }
    return changed;
}

// The id of a definition text: the gradient reader's, or, for a text it
// does not take (it reads only what it writes itself), the id attribute of
// the first start tag.
wxString DefinitionId(const wxString& definition)
{
    const std::string text = sw::ToUtf8(definition);
    sw::GradientData data;
    if (sw::ParseGradientData(text, data) && !data.id.empty())
        return sw::FromUtf8(data.id);
    const std::size_t open = text.find('<');
    if (open == std::string::npos)
        return wxString();
    const std::size_t close = sw::FindTagClose(text, open + 1);
    if (close == std::string::npos)
        return wxString();
    wxString id;
    try {
        ReadRootAttribute(std::string_view(text).substr(open, close + 1 - open), "id", id);
    } catch (const std::exception&) {
        id.clear();
    }
    return id;
}

const PropertyID kPaintReferenceProperties[] = {PropertyID::Fill, PropertyID::Stroke, PropertyID::Style};

// The written text of a gradient, kept from the last time it was written
// while nothing of it changed: every paint edit captures the definitions
// and installs them again, and on a large icon writing each gradient twice
// costs more than the edit. What the text is made of is the gradient's and
// its stops' attributes and its text children; serials are never reused
// and an attribute revision is never given twice, so an unchanged key
// means an unchanged text. Gradients holding anything but childless stops
// and text are written each time.
class GradientTextMemo {
public:
    const std::string& TextOf(const Document* document, SVGElement* gradient)
    {
        std::vector<std::uint64_t> key;
        if (!KeyOf(*gradient, key)) {
            m_uncached = SvgDomSerializer(document, Element(gradient), nullptr, false, 2);
            return m_uncached;
        }
        auto found = m_entries.find(gradient->serial());
        if (found != m_entries.end() && found->second.key == key)
            return found->second.text;
        // Bounded: a process that made many gradients starts over.
        constexpr std::size_t kMaxKept = 8192;
        if (found == m_entries.end() && m_entries.size() >= kMaxKept) {
            m_entries.clear();
            found = m_entries.end();
        }
        Entry& entry = found != m_entries.end() ? found->second : m_entries[gradient->serial()];
        entry.key = std::move(key);
        entry.text = SvgDomSerializer(document, Element(gradient), nullptr, false, 2);
        return entry.text;
    }

private:
    struct Entry {
        std::vector<std::uint64_t> key;
        std::string text;
    };

    static bool KeyOf(const SVGElement& gradient, std::vector<std::uint64_t>& key)
    {
        key.push_back(gradient.attributeRevision());
        for (const SVGNode* child = gradient.firstChild(); child; child = child->nextSibling()) {
            key.push_back(static_cast<std::uint32_t>(child->serial()));
            if (child->isTextNode()) {
                key.push_back(std::hash<std::string>{}(static_cast<const SVGTextNode*>(child)->data()));
                continue;
            }
            if (!child->isElement())
                return false;
            const auto* stop = static_cast<const SVGElement*>(child);
            if (stop->id() != ElementID::Stop || stop->firstChild())
                return false;
            key.push_back(stop->attributeRevision());
        }
        return true;
    }

    std::unordered_map<int, Entry> m_entries;
    std::string m_uncached;
};

// One per thread: batch workers each edit their own documents.
GradientTextMemo& GradientTexts()
{
    thread_local GradientTextMemo memo;
    return memo;
}

}  // namespace

std::vector<std::string> UrlReferenceIds(const std::string& text)
{
    std::vector<std::string> ids;
    forEachUrlReference(text, [&](std::string_view id) { ids.emplace_back(id); });
    return ids;
}

std::vector<wxString> CaptureGradientDefinitions(const Document* document)
{
    std::vector<wxString> list;
    if (!document || !document->rootElement())
        return list;
    GradientTextMemo& texts = GradientTexts();
    for (SVGElement* e : gradientsInDocumentOrder(document->referenceIndex()))
        list.push_back(sw::FromUtf8(texts.TextOf(document, e)));
    return list;
}

bool ReplaceGradientDefinitions(Document* document, const std::vector<wxString>& definitions)
{
    if (!document || !document->rootElement())
        return false;
    SVGRootElement* root = document->rootElement();
    // A gradient whose text is in the list stays the element it is, where it
    // is (in defs or not): commands and their records refer to it. Only what
    // left the list goes and only what is new is made.
    // Each listed text keeps the first gradient in document order of that
    // text that no earlier listed text kept.
    std::vector<SVGElement*> gradients;
    std::unordered_map<std::string, std::vector<std::size_t>> byText;
    GradientTextMemo& memo = GradientTexts();
    for (SVGElement* e : gradientsInDocumentOrder(document->referenceIndex())) {
        byText[memo.TextOf(document, e)].push_back(gradients.size());
        gradients.push_back(e);
    }
    for (auto& [text, holders] : byText)
        std::reverse(holders.begin(), holders.end());
    std::vector<bool> kept(gradients.size(), false);
    std::vector<std::string> added;
    for (const wxString& definition : definitions) {
        std::string text = sw::ToUtf8(definition);
        const auto found = byText.find(text);
        if (found != byText.end() && !found->second.empty()) {
            kept[found->second.back()] = true;
            found->second.pop_back();
        } else {
            added.push_back(std::move(text));
        }
    }
    std::vector<SVGElement*> dropped;
    for (std::size_t i = gradients.size(); i-- > 0;)
        if (!kept[i])
            dropped.push_back(gradients[i]);
    RemoveElements(dropped);

    SVGElement* defs = nullptr;
    for (SVGNode* c = root->firstChild(); c; c = c->nextSibling())
        if (c->isElement() && static_cast<SVGElement*>(c)->id() == ElementID::Defs) {
            defs = static_cast<SVGElement*>(c);
            break;
        }
    if (definitions.empty()) {
        if (defs && defs->childCount() == 0)
            root->removeChild(defs).reset();
        return true;
    }
    bool result = true;
    for (const std::string& definition : added) {
        const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + definition + "</svg>";
        std::unique_ptr<Document> separate = Document::loadFromData(text);
        if (!separate || !separate->rootElement()) {
            result = false;
            continue;
        }
        SVGElement* first = separate->rootElement()->firstChildElement();
        if (!first) {
            result = false;
            continue;
        }
        std::unique_ptr<SVGElement> copy = CopyElementIntoDocument(first, document);
        if (!copy) {
            result = false;
            continue;
        }
        if (!defs) {
            std::unique_ptr<SVGElement> made = SVGElement::create(document, ElementID::Defs);
            if (!made)
                return false;
            defs = static_cast<SVGElement*>(root->insertChildBefore(root->firstChild(), std::move(made)));
        }
        SVGElement* installed = static_cast<SVGElement*>(defs->appendChild(std::move(copy)));
        const std::string& id = installed->getAttribute(PropertyID::Id);
        if (!id.empty()) {
            if (SVGElement* holder = root->findElementById(id))
                root->removeElementById(id, holder);
            root->addElementById(id, installed);
        }
    }
    return result;
}

namespace {

// Every id a paint reference reaches, directly or through any chain of
// gradient hrefs; one walk over the document, so that asking about many
// gradients costs no more than asking about one.
std::unordered_set<std::string> ReachableFromPaint(const Document* document)
{
    const TreeReferenceIndex& index = document->referenceIndex();
    std::unordered_map<std::string, std::vector<std::string>> hrefs;
    for (const SVGElement* e : index.gradients()) {
        const std::string& href = e->getAttribute(PropertyID::Href);
        const std::string& own = e->getAttribute(PropertyID::Id);
        if (href.size() > 1 && href[0] == '#' && !own.empty())
            hrefs[own].push_back(href.substr(1));
    }
    std::unordered_set<std::string> seen;
    std::vector<std::string> work;
    work.reserve(index.paintReferences().size());
    for (const auto& [id, count] : index.paintReferences())
        work.push_back(id);
    while (!work.empty()) {
        std::string current = std::move(work.back());
        work.pop_back();
        if (seen.count(current))
            continue;
        auto it = hrefs.find(current);
        if (it != hrefs.end())
            for (const std::string& next : it->second)
                work.push_back(next);
        seen.insert(std::move(current));
    }
    return seen;
}

}  // namespace

std::vector<wxString> PruneGradientDefinitions(Document* document, const std::vector<wxString>& definitions,
                                               const wxString& newDefinition)
{
    std::vector<wxString> kept;
    if (document && document->rootElement()) {
        const std::unordered_set<std::string> reachable = ReachableFromPaint(document);
        for (const wxString& definition : definitions) {
            const std::string id = sw::ToUtf8(DefinitionId(definition));
            if (!id.empty() &&
                (reachable.count(id) != 0 || swsvg::CurrentDocumentServices().IsIdReferencedByStyles(document, id)))
                kept.push_back(definition);
        }
    }
    if (!newDefinition.empty())
        kept.push_back(newDefinition);
    ReplaceGradientDefinitions(document, kept);
    return kept;
}

void RemoveDefsAndGradients(Document* document)
{
    if (!document || !document->rootElement())
        return;
    SVGRootElement* root = document->rootElement();
    RemoveElements(CollectReversed(root, [](const SVGElement* e) { return e->id() == ElementID::Defs; }));
    RemoveElements(CollectReversed(root, IsGradient));
}

bool isGradientReferenced(const Document* document, const wxString& id)
{
    if (!document || !document->rootElement() || id.empty())
        return false;
    const std::string wanted = sw::ToUtf8(id);
    if (swsvg::CurrentDocumentServices().IsIdReferencedByStyles(document, wanted))
        return true;
    return ReachableFromPaint(document).count(wanted) != 0;
}

void ReplaceGradientReferences(Document* document, wxString oldId, wxString newId)
{
    if (!document || !document->rootElement() || oldId.empty())
        return;
    const std::string from = sw::ToUtf8(oldId);
    const std::string to = sw::ToUtf8(newId);
    // Only gradients can name the id when no paint reference does.
    const TreeReferenceIndex& index = document->referenceIndex();
    if (index.paintReferences().count(from) == 0) {
        for (SVGElement* e : gradientsInDocumentOrder(index)) {
            const std::string& href = e->getAttribute(PropertyID::Href);
            if (href.size() == from.size() + 1 && href[0] == '#' && href.compare(1, from.size(), from) == 0)
                e->setAttribute(kSpecificityProgram, PropertyID::Href, "#" + to);
        }
        return;
    }
    WalkDocumentOrder(document->rootElement(), [&](SVGElement* e) {
        for (PropertyID property : kPaintReferenceProperties) {
            const AttributeEntry* entry = e->findAttribute(property);
            if (!entry || entry->value.empty())
                continue;
            std::string text = entry->value;
            if (RewriteUrlIds(text, from, to))
                e->setAttribute(kSpecificityProgram, property, text);
        }
        if (IsGradient(e)) {
            const std::string& href = e->getAttribute(PropertyID::Href);
            if (href.size() == from.size() + 1 && href[0] == '#' && href.compare(1, from.size(), from) == 0)
                e->setAttribute(kSpecificityProgram, PropertyID::Href, "#" + to);
        }
    });
}

wxString& FindGradientSvgById(const Document* document, const wxString& id, wxString& result)
{
    if (!document || !document->rootElement())
        return result;
    const std::string wanted = sw::ToUtf8(id);
    GradientTextMemo& memo = GradientTexts();
    for (SVGElement* e : gradientsInDocumentOrder(document->referenceIndex()))
        if (e->getAttribute(PropertyID::Id) == wanted)
            result = sw::FromUtf8(memo.TextOf(document, e));
    return result;
}

}  // namespace swsvg
