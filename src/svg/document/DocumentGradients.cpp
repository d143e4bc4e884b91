#include "svg/document/DocumentGradients.h"

#include <algorithm>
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

// The id inside one url( ... ) starting at `open` (just past "url("), and
// where the call ends; false when it is not a local reference.
bool ReadUrlId(const std::string& text, std::size_t open, std::size_t& idStart, std::size_t& idEnd, std::size_t& close)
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

}  // namespace

std::vector<std::string> UrlReferenceIds(const std::string& text)
{
    std::vector<std::string> ids;
    std::size_t pos = 0;
    while ((pos = text.find("url(", pos)) != std::string::npos) {
        std::size_t idStart = 0, idEnd = 0, close = 0;
        if (ReadUrlId(text, pos + 4, idStart, idEnd, close)) {
            ids.push_back(text.substr(idStart, idEnd - idStart));
            pos = close;
        } else {
            pos += 4;
        }
    }
    return ids;
}

std::vector<wxString> CaptureGradientDefinitions(const Document* document)
{
    std::vector<wxString> list;
    if (!document || !document->rootElement())
        return list;
    WalkDocumentOrder(document->rootElement(), [&](SVGElement* e) {
        if (IsGradient(e))
            list.push_back(sw::FromUtf8(SvgDomSerializer(document, Element(e), nullptr, false, 2)));
    });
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
    std::vector<SVGElement*> gradients;
    std::vector<std::string> texts;
    WalkDocumentOrder(root, [&](SVGElement* e) {
        if (IsGradient(e)) {
            gradients.push_back(e);
            texts.push_back(SvgDomSerializer(document, Element(e), nullptr, false, 2));
        }
    });
    std::vector<bool> kept(gradients.size(), false);
    std::vector<std::string> added;
    for (const wxString& definition : definitions) {
        const std::string text = sw::ToUtf8(definition);
        bool matched = false;
        for (std::size_t i = 0; i < gradients.size() && !matched; ++i) {
            if (!kept[i] && texts[i] == text) {
                kept[i] = true;
                matched = true;
            }
        }
        if (!matched)
            added.push_back(text);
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
    std::unordered_set<std::string> painted;
    std::unordered_map<std::string, std::vector<std::string>> hrefs;
    WalkDocumentOrder(document->rootElement(), [&](SVGElement* e) {
        for (PropertyID property : kPaintReferenceProperties) {
            const std::string& text = e->getAttribute(property);
            if (text.empty())
                continue;
            for (std::string& ref : UrlReferenceIds(text))
                painted.insert(std::move(ref));
        }
        if (IsGradient(e)) {
            const std::string& href = e->getAttribute(PropertyID::Href);
            const std::string& own = e->getAttribute(PropertyID::Id);
            if (href.size() > 1 && href[0] == '#' && !own.empty())
                hrefs[own].push_back(href.substr(1));
        }
    });
    std::unordered_set<std::string> seen;
    std::vector<std::string> work(painted.begin(), painted.end());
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
    WalkDocumentOrder(document->rootElement(), [&](SVGElement* e) {
        if (IsGradient(e) && e->getAttribute(PropertyID::Id) == wanted)
            result = sw::FromUtf8(SvgDomSerializer(document, Element(e), nullptr, false, 2));
    });
    return result;
}

}  // namespace swsvg
