/*
 * Parses pasted markup into a temporary document, adapts it to the receiving document and moves
 * the result in and out of the tree as an undoable command. The first execute() calls
 * BuildDetached, which converts circles, collects the definitions the artwork names, sorts out
 * gradients, drops definitions already present, hands down root properties and renames clashing
 * ids, in that order, since the steps build on each other. The finished copies wait in m_detached
 * and m_carried; execute() moves them into the tree and undo() detaches them back into the same
 * lists. A redo therefore reinserts the same nodes, with any fitting already applied, instead of
 * parsing again. Gradient definitions are swapped as whole lists: the merged one on execute, the
 * captured one on undo.
 */
#include "commands/PasteCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include <wx/log.h>

#include "commands/CommandRefresh.h"
#include "commands/CopiedSubtrees.h"
#include "commands/EditorHost.h"
#include "commands/ElementTree.h"
#include "commands/GeometryRewrite.h"
#include "commands/RenderedBounds.h"
#include "commands/SpritePasteQualification.h"
#include "commands/TreeIndex.h"
#include "common/paint/GradientData.h"
#include "common/paint/PaintColors.h"
#include "common/settings/Settings.h"
#include "common/text/NumberText.h"
#include "common/text/SvgMarkupText.h"
#include "common/text/TextConversion.h"
#include "styles/library/TextDefaults.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/normalize/ConvertCirclesToEllipses.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/SvgNumericError.h"
#include "svg/writer/ValueText.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

// Takes every gradient outside the kept elements out of the pasted tree and destroys it, so
// pointers a caller still holds to those gradients are dead afterwards. A kept element is skipped
// together with its subtree.
void RemovePastedGradients(wxlunasvg::Document* pasted, const std::set<const SVGElement*>& kept)
{
    std::vector<SVGElement*> gradients;
    std::vector<SVGElement*> stack{pasted->rootElement()};
    while (!stack.empty()) {
        SVGElement* element = stack.back();
        stack.pop_back();
        for (SVGNode* child = element->firstChild(); child; child = child->nextSibling()) {
            if (!child->isElement())
                continue;
            auto* e = static_cast<SVGElement*>(child);
            if (kept.count(e))
                continue;
            if (e->id() == ElementID::LinearGradient || e->id() == ElementID::RadialGradient)
                gradients.push_back(e);
            else
                stack.push_back(e);
        }
    }
    // Removal waits until the walk has ended, because destroying a node during it would take away
    // the nextSibling link the loop still needs.
    for (SVGElement* gradient : gradients)
        gradient->parentElement()->removeChild(gradient).reset();
}

// The text with every url(#id) and "#id" reference to a renamed id
// following it; false when nothing changed. Only a reference to an id the
// pasted elements themselves define is rewritten: one to an element of the
// document stays.
bool IsReferenceBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Edits the text in place. An href must be one "#id" as a whole, apart from blanks around it,
// while any other value may hold several url() calls mixed with other text. With a renamed to a-2,
// the href " #a " becomes " #a-2 ", blanks kept.
bool RewritePastedReferences(std::string& text, bool isHref, const std::map<std::string, std::string>& renamed)
{
    if (isHref) {
        std::size_t begin = 0, end = text.size();
        while (begin < end && IsReferenceBlank(text[begin]))
            ++begin;
        while (end > begin && IsReferenceBlank(text[end - 1]))
            --end;
        // A link that does not start with "#" points outside the pasted text, so it stays as
        // written.
        if (begin == end || text[begin] != '#')
            return false;
        const auto found = renamed.find(text.substr(begin + 1, end - begin - 1));
        if (found == renamed.end())
            return false;
        text.replace(begin + 1, end - begin - 1, found->second);
        return true;
    }
    bool changed = false;
    std::size_t pos = 0;
    // "url(" in any letter case, as the renderer reads it.
    const auto nextUrl = [&text](std::size_t from) {
        // The bound i + 4 <= size keeps the four character reads inside the text, and OR with 0x20
        // folds ASCII capitals to lower case.
        for (std::size_t i = from; i + 4 <= text.size(); ++i)
            if ((text[i] | 0x20) == 'u' && (text[i + 1] | 0x20) == 'r' && (text[i + 2] | 0x20) == 'l' &&
                text[i + 3] == '(')
                return i;
        return std::string::npos;
    };
    while ((pos = nextUrl(pos)) != std::string::npos) {
        std::size_t idStart = 0, idEnd = 0, close = 0;
        // A call that cannot be read as a reference is stepped over by its four opening
        // characters, so the search still reaches later calls in the same value.
        if (!wxlunasvg::readUrlCall(text, pos + 4, idStart, idEnd, close)) {
            pos += 4;
            continue;
        }
        const auto found = renamed.find(text.substr(idStart, idEnd - idStart));
        if (found == renamed.end()) {
            pos = close;
            continue;
        }
        text.replace(idStart, idEnd - idStart, found->second);
        changed = true;
        // The value of close was measured before the replacement, so the search resumes at the end
        // of the new id. For "url(#a)" with a renamed to a-2, idStart is 5 and the search goes on
        // from 8. The id just written is thus not looked up again, even if it is itself a key of
        // the map.
        pos = idStart + found->second.size();
    }
    return changed;
}

// Null is accepted and counts as no gradient.
bool IsGradientElement(const SVGElement* e)
{
    return e && (e->id() == ElementID::LinearGradient || e->id() == ElementID::RadialGradient);
}

// The ids an element's attributes name: url(#id) in any value (paint, clip,
// mask, filter, markers, the style attribute) and "#id" links.
void ForEachNamedId(const SVGElement* e, const std::function<void(const std::string&)>& found)
{
    // Looks at this element's own attributes, so callers walk the subtree themselves. An id named
    // by two attributes is reported twice; callers that care keep a set.
    for (const wxlunasvg::AttributeEntry& entry : e->attributes()) {
        // The search for "#" is a cheap filter that spares most values the full scan, and the id
        // attribute is skipped because it defines a name rather than refers to one.
        if (entry.id == PropertyID::Id || entry.value.find('#') == std::string::npos)
            continue;
        if (entry.id == PropertyID::Href) {
            std::string_view link = entry.value;
            while (!link.empty() && IsReferenceBlank(link.front()))
                link.remove_prefix(1);
            while (!link.empty() && IsReferenceBlank(link.back()))
                link.remove_suffix(1);
            // A lone "#" names no element and is not reported.
            if (link.size() > 1 && link.front() == '#')
                found(std::string(link.substr(1)));
            continue;
        }
        wxlunasvg::forEachUrlReference(entry.value, [&found](std::string_view id) { found(std::string(id)); });
    }
}

// The id of content the model holds as markup (a filter, say): the id
// attribute of its start tag, or empty.
std::string HeldMarkupId(const SVGElement* e)
{
    if (e->id() != ElementID::Opaque)
        return {};
    const std::string& markup = e->getAttribute(PropertyID::Opaque_Markup);
    // The first ">" bounds the search to the start tag. When there is none, find gives npos, the
    // largest value, and min falls back to the length of the text.
    const std::size_t end = std::min(markup.find('>'), markup.size());
    // Tries each "id" in the start tag until one proves to be the attribute. In <filter id="f1">
    // the match is at 8, the opening quote at 11 and the closing one at 14, which gives "f1".
    for (std::size_t at = markup.find("id", 0); at != std::string::npos && at < end; at = markup.find("id", at + 2)) {
        // A blank must come before the name, so the tail of "grid" or of "xml:id" is not taken for
        // the id attribute.
        if (at == 0 || !IsReferenceBlank(markup[at - 1]))
            continue;
        std::size_t i = at + 2;
        while (i < end && IsReferenceBlank(markup[i]))
            ++i;
        if (i >= end || markup[i] != '=')
            continue;
        ++i;
        while (i < end && IsReferenceBlank(markup[i]))
            ++i;
        if (i >= end || (markup[i] != '"' && markup[i] != '\''))
            continue;
        const std::size_t close = markup.find(markup[i], i + 1);
        // A value whose closing quote is absent or lies beyond the tag's end yields no id.
        if (close == std::string::npos || close > end)
            return {};
        return markup.substr(i + 1, close - i - 1);
    }
    return {};
}

// The element of a document an id names, markup-held content included.
SVGElement* FindPastedDefinition(const wxlunasvg::Document* pasted, const std::string& id)
{
    // The document's id lookup is tried first. The walk after it exists for markup-held content,
    // whose id sits inside a text. Pass a non-empty id: HeldMarkupId returns empty for ordinary
    // elements, so an empty id could match the root.
    if (SVGElement* found = pasted->getElementById(id).element())
        return found;
    for (std::vector<SVGElement*> stack{pasted->rootElement()}; !stack.empty();) {
        SVGElement* e = stack.back();
        stack.pop_back();
        if (HeldMarkupId(e) == id)
            return e;
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
    return nullptr;
}

// The climb starts at the element itself, so a member of the set counts as inside it.
bool IsInside(const SVGElement* e, const std::set<const SVGElement*>& tops)
{
    for (const SVGElement* p = e; p; p = p->parentElement())
        if (tops.count(p))
            return true;
    return false;
}

// Whether the editor's gradient value writes the gradient back as it draws:
// no href chain, units, transform, spread, focus or focal radius of its own, and the end
// points or circle it reads are the ones it writes.
bool GradientDataKeeps(const SVGElement* gradient, const wxString& text, const std::set<std::string>& linkedIds)
{
    // The presence of one of these attributes is enough to say no, whatever its value, even if
    // that value equals the default.
    for (PropertyID id : {PropertyID::Href, PropertyID::GradientTransform, PropertyID::Fx, PropertyID::Fy, PropertyID::Fr})
        if (gradient->hasAttribute(id))
            return false;
    // An absent units or spread attribute means the SVG default, objectBoundingBox and pad, so
    // empty passes like the spelled-out default.
    const std::string& units = gradient->getAttribute(PropertyID::GradientUnits);
    if (!units.empty() && units != "objectBoundingBox")
        return false;
    const std::string& spread = gradient->getAttribute(PropertyID::SpreadMethod);
    if (!spread.empty() && spread != "pad")
        return false;
    // Another gradient takes something from this one through its href, so it has to remain an
    // element that the link can find.
    if (linkedIds.count(gradient->getAttribute(PropertyID::Id)))
        return false;
    // The check is a round trip: the captured text is parsed, written by ToSvg and parsed again,
    // and the two values are compared.
    GradientData data, written;
    if (!ParseGradientData(text.utf8_string(), data) || !ParseGradientData(data.ToSvg(), written))
        return false;
    if (data.stops.empty() || written.stops.size() != data.stops.size())
        return false;
    const auto same = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    if (data.kind == 0) {
        // A linear gradient's colour at a point depends on the vector between
        // its end points and where along it the first one lies.
        const double vx = data.x2 - data.x1, vy = data.y2 - data.y1;
        const double wx = written.x2 - written.x1, wy = written.y2 - written.y1;
        // Equal vectors and equal projections of the first point on them give the same colour
        // everywhere, even when the end points differ. A line from (0, 0) to (1, 0) and one from
        // (0, 0.5) to (1, 0.5) both have vector (1, 0) and projection 0, so they count as the
        // same.
        return same(vx, wx) && same(vy, wy) && same(data.x1 * vx + data.y1 * vy, written.x1 * wx + written.y1 * wy);
    }
    return same(data.cx, written.cx) && same(data.cy, written.cy) && same(data.r, written.r);
}

// What the pasted text's root does to its artwork as a whole (an opacity,
// a filter, a clip or a mask) cannot be handed to each element: refused by
// name before anything changes.
void RefuseRootWholeEffects(const wxlunasvg::Document* pasted)
{
    // Throws for the first effect found. BuildDetached calls this before it touches the document's
    // gradients, so the exception leaves them as they were.
    const SVGElement* root = pasted->rootElement();
    static const std::pair<PropertyID, const char*> kWhole[] = {
        {PropertyID::Opacity, "opacity"},
        {PropertyID::Filter, "filter"},
        {PropertyID::Clip_Path, "clip-path"},
        {PropertyID::Mask, "mask"},
    };
    for (const auto& [id, name] : kWhole) {
        // A value that has no effect passes: empty, "none", or an opacity of 1 or more. An opacity
        // of "0.5" is refused.
        const std::string value(TrimClassicSpace(root->getAttribute(id)));
        if (value.empty() || value == "none" || (id == PropertyID::Opacity && swsvg::AtofClassic(value) >= 1.0))
            continue;
        throw swsvg::PreservationError(std::string("The pasted SVG root's ") + name +
                                       " cannot be kept by the pasted elements; nothing was pasted.");
    }
}

// A carried definition the document already holds under the same id, as
// the same markup, is not pasted again: the references keep naming the
// document's own (a copy pasted back into its document, say). One that names
// a definition which is pasted after all stays, and so goes under a fresh id
// with what it names.
void DropDefinitionsTheDocumentHolds(const wxlunasvg::Document* pasted, const wxlunasvg::Document* model,
                                     std::vector<SVGElement*>& carried)
{
    if (!model || !model->rootElement() || carried.empty())
        return;
    const int precision = sw::CurrentSettings().decimalPrecision;
    // The key for comparing definitions is the id attribute or, for content held as markup, the id
    // read from that markup.
    const auto idOf = [](const SVGElement* e) {
        const std::string& id = e->getAttribute(PropertyID::Id);
        return id.empty() ? HeldMarkupId(e) : id;
    };
    // Candidates for dropping. Both sides go through the serializer with the same settings, so
    // what is compared is the written text, not the node structure.
    std::set<const SVGElement*> equal;
    for (const SVGElement* e : carried) {
        const std::string id = idOf(e);
        const SVGElement* own = id.empty() ? nullptr : FindPastedDefinition(model, id);
        if (own && swsvg::SvgDomSerializer(pasted, wxlunasvg::Element(const_cast<SVGElement*>(e)), nullptr, false,
                                           precision) ==
                       swsvg::SvgDomSerializer(model, wxlunasvg::Element(const_cast<SVGElement*>(own)), nullptr, false,
                                               precision))
            equal.insert(e);
    }
    // Keep out of the drop any definition whose subtree names one that is
    // pasted, until nothing changes.
    for (bool changed = true; changed;) {
        // Repeats because keeping one definition can force another to be kept. Say A names B and C
        // names A, and only B differs from the document's: one pass takes A out of the set, and C
        // follows in the same or the next pass. The set only shrinks, so the loop ends.
        changed = false;
        std::set<std::string> pastedIds;
        for (const SVGElement* e : carried)
            if (!equal.count(e))
                pastedIds.insert(idOf(e));
        for (auto it = equal.begin(); it != equal.end();) {
            bool namesPasted = false;
            // The whole subtree of the definition is searched, since a reference may sit on a deep
            // child; the walk stops at the first one found.
            for (std::vector<const SVGElement*> stack{*it}; !stack.empty() && !namesPasted;) {
                const SVGElement* e = stack.back();
                stack.pop_back();
                ForEachNamedId(e, [&](const std::string& id) { namesPasted |= pastedIds.count(id) > 0; });
                for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
                    if (c->isElement())
                        stack.push_back(static_cast<SVGElement*>(c));
            }
            if (namesPasted) {
                it = equal.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    // Dropping affects the list alone. The node stays in the temporary document, is not copied,
    // and goes away with it.
    carried.erase(std::remove_if(carried.begin(), carried.end(), [&](SVGElement* e) { return equal.count(e) > 0; }),
                  carried.end());
}

// The inherited properties the pasted text's root gives its artwork (a
// colour that currentColor names, a fill, a stroke) are lost with the root:
// each top-level element takes them itself, unless it sets its own.
void PassRootPropertiesDown(wxlunasvg::Document* pasted, const std::vector<SVGElement*>& carried)
{
    // Only properties that CSS inherits belong here, because setting one on a top-level element
    // then reaches its descendants as the root's value did. Effects on the artwork as a whole are
    // handled by RefuseRootWholeEffects.
    static const PropertyID kInherited[] = {
        PropertyID::Color,
        PropertyID::Fill,
        PropertyID::Fill_Opacity,
        PropertyID::Fill_Rule,
        PropertyID::Clip_Rule,
        PropertyID::Stroke,
        PropertyID::Stroke_Width,
        PropertyID::Stroke_Opacity,
        PropertyID::Stroke_Linecap,
        PropertyID::Stroke_Linejoin,
        PropertyID::Stroke_Miterlimit,
        PropertyID::Stroke_Dasharray,
        PropertyID::Stroke_Dashoffset,
        PropertyID::Marker_Start,
        PropertyID::Marker_Mid,
        PropertyID::Marker_End,
        PropertyID::Visibility,
        PropertyID::Font_Family,
        PropertyID::Font_Size,
        PropertyID::Font_Style,
        PropertyID::Font_Weight,
        PropertyID::Text_Anchor,
        PropertyID::Direction,
        PropertyID::White_Space,
    };
    SVGElement* root = pasted->rootElement();
    for (PropertyID id : kInherited) {
        const wxlunasvg::AttributeEntry* given = root->findAttribute(id);
        // The root has no parent to inherit from, so "inherit" there gives nothing to pass on.
        if (!given || given->value.empty() || given->value == "inherit")
            continue;
        std::vector<SVGElement*> takers;
        for (SVGNode* node = root->firstChild(); node; node = node->nextSibling())
            if (node->isElement() && static_cast<SVGElement*>(node)->id() != ElementID::Defs)
                takers.push_back(static_cast<SVGElement*>(node));
        // Definitions whose content inherits from where they stand (a
        // pattern's, a marker's, a mask's, a gradient's stops) take them too;
        // what a use shows inherits from the use instead.
        for (SVGElement* e : carried)
            if (e->id() == ElementID::Pattern || e->id() == ElementID::Marker || e->id() == ElementID::Mask ||
                e->id() == ElementID::ClipPath || IsGradientElement(e))
                takers.push_back(e);
        for (SVGElement* e : takers) {
            const std::string& own = e->getAttribute(id);
            // With fill="red" on the root, a path without a fill takes red, a path with
            // fill="blue" stays blue, and a group takes red for those of its children that set
            // none.
            if (own.empty() || own == "inherit")
                e->setAttribute(wxlunasvg::kSpecificityProgram, id, given->value);
        }
    }
}

}  // namespace

// Follows references from the artwork through definitions to further definitions until no new id
// turns up. The result points into the pasted document, which keeps ownership. The parameter
// missing receives the first id that nothing in the paste defines, or is left empty.
std::vector<SVGElement*> CollectReachedDefinitions(wxlunasvg::Document* pasted, std::string& missing)
{
    std::vector<SVGElement*> reached;
    missing.clear();
    if (!pasted || !pasted->rootElement())
        return reached;
    // These elements are pasted in any case, so a definition found within them needs no separate
    // carrying. The queue starts with them and later takes in the definitions they reach.
    std::set<const SVGElement*> inserted;
    std::vector<const SVGElement*> queue;
    for (SVGNode* node = pasted->rootElement()->firstChild(); node; node = node->nextSibling())
        if (node->isElement() && static_cast<SVGElement*>(node)->id() != ElementID::Defs) {
            inserted.insert(static_cast<SVGElement*>(node));
            queue.push_back(static_cast<SVGElement*>(node));
        }
    std::set<const SVGElement*> carried;
    std::set<std::string> seen;
    // The queue grows inside the loop, so it is walked by index: a push_back may reallocate and
    // would invalidate iterators.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // Every element of the subtree names what it draws with.
        std::vector<const SVGElement*> stack{queue[i]};
        while (!stack.empty()) {
            const SVGElement* e = stack.back();
            stack.pop_back();
            ForEachNamedId(e, [&](const std::string& id) {
                // Each id is resolved once, which also ends reference cycles, such as two patterns
                // that name each other.
                if (!seen.insert(id).second)
                    return;
                SVGElement* target = FindPastedDefinition(pasted, id);
                if (!target) {
                    // An unresolved id does not stop the search. The caller decides whether the
                    // receiving document can supply it.
                    if (missing.empty())
                        missing = id;
                    return;
                }
                // These targets come along already or, for the root, cannot be carried as a
                // definition.
                if (target == pasted->rootElement() || IsInside(target, inserted) || IsInside(target, carried))
                    return;
                carried.insert(target);
                reached.push_back(target);
                queue.push_back(target);
            });
            for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
                if (c->isElement())
                    stack.push_back(static_cast<SVGElement*>(c));
        }
    }
    // A definition inside another one that is carried goes with it.
    std::vector<SVGElement*> tops;
    // The check during the search covers only a container found before its content. If a gradient
    // is reached first and the pattern that holds it later, both are in the list, and the gradient
    // is dropped here so that it is not copied twice.
    for (SVGElement* e : reached) {
        bool nested = false;
        for (const SVGElement* p = e->parentElement(); p && !nested; p = p->parentElement())
            nested = carried.count(p) > 0;
        if (!nested)
            tops.push_back(e);
    }
    return tops;
}

// Changes ids and references in the pasted document, before it is copied, and leaves the target
// alone. The result counts the ids whose references were redirected, not the elements that got a
// new id.
std::size_t GiveTakenPastedIdsFreshOnes(wxlunasvg::Document* pasted, const wxlunasvg::Document* target,
                                        const std::vector<SVGElement*>& carried)
{
    if (!pasted || !pasted->rootElement())
        return 0;
    // A null target, or one without a root, has no ids; then only duplicates within the paste are
    // renamed.
    const auto inTarget = [target](const std::string& id) {
        return target && target->rootElement() && target->getElementById(id).element() != nullptr;
    };
    // What the paste inserts: the root's children but its definitions
    // (gradients have their ids from the merge already).
    std::vector<SVGElement*> tops;
    for (SVGNode* node = pasted->rootElement()->firstChild(); node; node = node->nextSibling())
        if (node->isElement() && static_cast<SVGElement*>(node)->id() != ElementID::Defs)
            tops.push_back(static_cast<SVGElement*>(node));
    // The definitions the paste carries along are inserted too.
    tops.insert(tops.end(), carried.begin(), carried.end());
    std::vector<SVGElement*> inserted;
    for (SVGElement* top : tops) {
        std::vector<SVGElement*> stack{top};
        while (!stack.empty()) {
            SVGElement* e = stack.back();
            stack.pop_back();
            inserted.push_back(e);
            // What a use holds is its instance of the element it names,
            // not an element of the paste.
            if (e->id() == ElementID::Use)
                continue;
            for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
                if (c->isElement())
                    stack.push_back(static_cast<SVGElement*>(c));
        }
    }
    // The ids of the whole paste are gathered before the first renaming, so a fresh id cannot
    // collide with an element that comes later in the list.
    std::set<std::string> used;
    for (SVGElement* e : inserted)
        if (const std::string& id = e->getAttribute(PropertyID::Id); !id.empty())
            used.insert(id);
    const auto taken = [&](const std::string& id) {
        return used.count(id) > 0 || inTarget(id);
    };
    std::map<std::string, std::string> renamed;
    std::set<std::string> kept;
    // Suppose the document has "a" and the paste has "a" and "a-2". The pasted "a" cannot become
    // "a-2", which is in use, so it becomes "a-3" and references to "a" follow it, while "a-2"
    // keeps its id. With two pasted "b" and none in the document, the first stays "b", the second
    // becomes "b-2" and references stay with the first.
    for (SVGElement* e : inserted) {
        const std::string id = e->getAttribute(PropertyID::Id);
        if (id.empty())
            continue;
        // The first holder of an id the document does not have keeps it.
        if (!inTarget(id) && kept.insert(id).second)
            continue;
        std::string fresh;
        for (int n = 2;; ++n) {
            fresh = id + "-" + std::to_string(n);
            if (!taken(fresh))
                break;
        }
        // Reserved at once, so the next element with the same original id moves on to a higher
        // number.
        used.insert(fresh);
        // References inside the paste follow the first element renamed
        // from an id, the one they found before.
        if (!kept.count(id))
            renamed.emplace(id, fresh);
        e->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Id, fresh);
    }
    // The map can be empty although ids changed: renaming a later duplicate leaves references with
    // the first holder, so there is nothing to rewrite.
    if (renamed.empty())
        return 0;
    for (SVGElement* e : inserted) {
        // The list is copied because setAttribute changes the element's own list during the loop.
        const wxlunasvg::AttributeList attributes = e->attributes();
        for (const wxlunasvg::AttributeEntry& entry : attributes) {
            if (entry.id == PropertyID::Id || entry.value.find('#') == std::string::npos)
                continue;
            std::string text = entry.value;
            // The rewritten value goes back at the specificity it had, so its rank against other
            // declarations of the same property does not change.
            if (RewritePastedReferences(text, entry.id == PropertyID::Href, renamed))
                e->setAttribute(entry.specificity, entry.id, text);
        }
    }
    return renamed.size();
}

// Returns the complete list that is to replace the document's gradient definitions. On the way it
// redirects references in the pasted document to the ids the gradients end up with. Pasted texts
// that do not parse are left out.
std::vector<wxString> MergePastedGradients(wxlunasvg::Document* pasted, const std::vector<wxString>& targetGradients,
                                           const std::vector<wxString>& pastedGradients)
{
    std::vector<wxString> merged;
    // Without gradients in the document there is nothing to clash with, so the pasted ones keep
    // their ids and references need no change.
    if (targetGradients.empty()) {
        for (const wxString& text : pastedGradients) {
            GradientData data;
            if (ParseGradientData(text.utf8_string(), data))
                merged.push_back(wxString::FromUTF8(data.ToSvg()));
        }
        return merged;
    }
    // The document's own texts come first and unaltered, even those that do not parse.
    merged = targetGradients;
    std::vector<GradientData> targets;
    std::set<std::string> taken;
    for (const wxString& text : targetGradients) {
        GradientData data;
        if (ParseGradientData(text.utf8_string(), data)) {
            taken.insert(data.id);
            targets.push_back(std::move(data));
        } else {
            // An unparsable text gets a placeholder with an empty id. The test for a non-empty id
            // below keeps a pasted gradient from being matched to it, since there would be no id
            // to refer to.
            targets.emplace_back();
            targets.back().id.clear();
        }
    }
    for (const wxString& text : pastedGradients) {
        GradientData data;
        if (!ParseGradientData(text.utf8_string(), data))
            continue;
        const std::string oldId = data.id;
        // Pasted gradients are compared with the document's, not with each other. A match adds no
        // definition: references move to the existing id, or stay if the ids are the same already.
        auto equal = std::find_if(targets.begin(), targets.end(),
                                  [&](const GradientData& t) { return GradientsEqual(t, data); });
        if (equal != targets.end() && !equal->id.empty()) {
            if (!oldId.empty() && oldId != equal->id)
                swsvg::ReplaceGradientReferences(pasted, wxString::FromUTF8(oldId), wxString::FromUTF8(equal->id));
            continue;
        }
        // The search runs past 100 until an id is free, so two gradients
        // never share one.
        std::string id;
        // Takes the lowest free number: with SVGID_1_ and SVGID_3_ taken, the next gradient
        // becomes SVGID_2_. A new id is given even if the pasted gradient's own would be free.
        for (int n = 1;; ++n) {
            id = "SVGID_" + std::to_string(n) + "_";
            if (!taken.count(id))
                break;
        }
        taken.insert(id);
        data.id = id;
        if (!oldId.empty())
            swsvg::ReplaceGradientReferences(pasted, wxString::FromUTF8(oldId), wxString::FromUTF8(id));
        merged.push_back(wxString::FromUTF8(data.ToSvg()));
    }
    return merged;
}

// The copies are made for the target document but have no parent yet, and the caller owns them.
// Definition blocks are left out because what is needed from them travels in the carried list.
std::vector<std::unique_ptr<SVGNode>> CopyPastedTopLevel(const wxlunasvg::Document* pasted, wxlunasvg::Document* target,
                                                         const swsvg::CircleOriginSet& convertedCircles)
{
    std::vector<std::unique_ptr<SVGNode>> out;
    if (!pasted || !pasted->rootElement())
        return out;
    qvSvgDocument* active = ActiveDocumentFor(target);
    for (SVGNode* node = pasted->rootElement()->firstChild(); node; node = node->nextSibling()) {
        if (!node->isElement())
            continue;
        const auto* child = static_cast<const SVGElement*>(node);
        if (child->id() == ElementID::Defs)
            continue;
        std::unique_ptr<SVGElement> copy = swsvg::CopyElementIntoDocument(child, target);
        if (!copy)
            continue;
        // The set of converted circles refers to nodes of the temporary document, so the marks
        // have to pass to the copies while both trees exist.
        if (active)
            MarkClonedCircleOrigins(convertedCircles, active->GetCircleOrigins(), child, copy.get());
        out.push_back(std::move(copy));
    }
    return out;
}

// Replaces circles throughout the pasted tree and notes each resulting ellipse, so that its origin
// can be passed on later. A SvgNumericError from the conversion is left to the caller. Layout is
// renewed only if something was replaced.
void ConvertPastedCircles(wxlunasvg::Document* pasted, swsvg::CircleOriginSet& converted)
{
    swsvg::CircleConversionContext context;
    context.document = pasted;
    context.root = pasted->rootElement();
    context.onReplaced = [&converted](SVGElement*, SVGElement* ellipse) { converted.Insert(ellipse); };
    swsvg::ConvertCirclesToEllipses(context, pasted->rootElement());
    if (context.converted > 0)
        pasted->updateLayout();
}

// Stores the request and guards the stored text; parsing waits for the first execute(). An active
// sprite session turns resource mode on whatever the argument says, and BuildDetached tests for
// the session again because the command may run later.
PasteCommand::PasteCommand(const wxString& text, wxlunasvg::Document* document, SVGElement* target, bool fitToCanvas,
                           bool selectPaths, bool paintResourceMode)
    : m_document(document), m_target(target), m_text(sw::ToUtf8(text)), m_fitToCanvas(fitToCanvas),
      m_selectPaths(selectPaths), m_paintResourceMode(paintResourceMode)
{
    GuardPastedEmbeddedStyles(m_text);
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    if (active && active->GetSpriteSession())
        m_paintResourceMode = true;
}

PasteCommand::~PasteCommand() = default;

// Builds the nodes to insert, once per command as long as the paste yields at least one element.
// Returns false if the text does not load or a circle cannot be converted, and throws if the
// content cannot be kept faithfully. The definitions of the document are replaced here, on the
// first run, after the explicit refusals.
bool PasteCommand::BuildDetached(const std::string& wrappedText, float, float)
{
    std::string qualified;
    const std::string* wrapped = &wrappedText;
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    std::set<std::string> inventory;
    if (active && active->GetSpriteSession()) {
        // A sprite paste is qualified against the active document, so the command's document has
        // to be that same one.
        if (active->GetElementModel() != m_document)
            throw swsvg::PreservationError("The sprite insertion context is no longer active.");
        qualified = sw::ToUtf8(QualifySpritePaste(sw::FromUtf8(wrappedText), *active, inventory));
        wrapped = &qualified;
        m_paintResourceMode = true;
    }
    if (!m_paintResourceMode) {
        // Captured before anything is merged, because this list is what undo() puts back.
        m_targetGradients = swsvg::CaptureGradientDefinitions(active ? active->GetElementModel() : m_document);
        m_documentHadGradients = !m_targetGradients.empty();
    }
    std::unique_ptr<wxlunasvg::Document> pasted = wxlunasvg::Document::loadFromData(*wrapped);
    if (!pasted || !pasted->rootElement())
        return false;
    // Conversion comes before definitions are collected: it replaces elements, and pointers
    // gathered earlier could refer to circles that are gone.
    swsvg::CircleOriginSet converted;
    try {
        ConvertPastedCircles(pasted.get(), converted);
    } catch (const swsvg::SvgNumericError& error) {
        // A numeric failure counts as a rejected paste: it is logged for debugging and execute()
        // then returns without inserting.
        wxLogDebug("SVG paste rejected: %s", error.what());
        return false;
    }

    RefuseRootWholeEffects(pasted.get());
    wxlunasvg::Document* model = active ? active->GetElementModel() : m_document;
    // Every definition a pasted element draws with comes along (gradients
    // and their href chains, filters, clip paths and masks with what their
    // uses name, patterns, markers, symbols): an element left pointing at
    // nothing draws something else.
    std::string missing;
    std::vector<SVGElement*> reached = CollectReachedDefinitions(pasted.get(), missing);
    // The reported id is acceptable when the receiving document has an element with it, because
    // the reference then resolves there after the paste.
    if (!missing.empty() && !(model && model->getElementById(missing).element()))
        throw swsvg::PreservationError("The pasted content refers to \"#" + missing +
                                       "\", which it does not define; nothing was pasted.");
    if (m_paintResourceMode) {
        // The drawing resources take the gradients over (and out of the
        // pasted text); the rest is carried here.
        reached.erase(std::remove_if(reached.begin(), reached.end(), IsGradientElement), reached.end());
        swstyles::Diagnostic refused;
        // Fills m_paintResources, which execute() and undo() run alongside the insertion. A
        // refusal arrives as a diagnostic and is turned into an exception here.
        if (!swstyles::PrepareDrawingResources(*(active ? active->GetElementModel() : m_document), *pasted,
                                               m_paintResources, refused, inventory))
            throw std::runtime_error(refused.message);
    }
    // Content held as markup keeps the id it was written with: one the
    // document already uses (for other markup) cannot be given to it.
    for (const SVGElement* definition : reached)
        if (const std::string held = HeldMarkupId(definition); !held.empty() && model)
            if (const SVGElement* own = FindPastedDefinition(model, held);
                own &&
                own->getAttribute(PropertyID::Opaque_Markup) != definition->getAttribute(PropertyID::Opaque_Markup))
                throw swsvg::PreservationError("The pasted content needs its definition \"#" + held +
                                               "\", whose id the document already uses; nothing was pasted.");
    std::vector<SVGElement*> carried;
    if (!m_paintResourceMode) {
        // Gradients the editor's gradient value writes back as they draw
        // merge into the document's definitions; any other goes as it is.
        std::set<std::string> linkedIds;
        std::vector<SVGElement*> gradients;
        // Collects the ids that gradients name through href, which GradientDataKeeps needs to
        // recognise a gradient that others build on.
        for (SVGElement* e : swstyles::ListDocumentElements(*pasted)) {
            if (!IsGradientElement(e))
                continue;
            const std::string& href = e->getAttribute(PropertyID::Href);
            if (href.size() > 1 && href[0] == '#')
                linkedIds.insert(href.substr(1));
        }
        std::vector<wxString> texts = swsvg::CaptureGradientDefinitions(pasted.get());
        // In document order, as the captured texts are.
        for (std::vector<SVGElement*> stack{pasted->rootElement()}; !stack.empty();) {
            SVGElement* e = stack.back();
            stack.pop_back();
            if (IsGradientElement(e))
                gradients.push_back(e);
            for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
                if (c->isElement())
                    stack.push_back(static_cast<SVGElement*>(c));
        }
        std::set<const SVGElement*> kept;
        for (SVGElement* e : reached)
            if (!IsGradientElement(e))
                carried.push_back(e);
        // Text i is taken to describe gradient i, which can hold only if the lists are equally
        // long. If they are not, all captured texts go to the merge and no gradient is carried as
        // an element.
        if (gradients.size() == texts.size()) {
            std::vector<wxString> merged;
            for (std::size_t i = 0; i < gradients.size(); ++i) {
                // There are three outcomes: a gradient that survives the round trip is merged as
                // text, another that the artwork reaches is carried as an element, and one that is
                // neither is removed with the rest.
                if (GradientDataKeeps(gradients[i], texts[i], linkedIds)) {
                    merged.push_back(texts[i]);
                } else if (std::find(reached.begin(), reached.end(), gradients[i]) != reached.end()) {
                    carried.push_back(gradients[i]);
                    kept.insert(gradients[i]);
                }
            }
            texts = std::move(merged);
        }
        m_pastedGradients = std::move(texts);
        m_pastedHasGradients = !m_pastedGradients.empty();
        if (m_pastedHasGradients) {
            m_mergedGradients = MergePastedGradients(pasted.get(), m_targetGradients, m_pastedGradients);
            swsvg::ReplaceGradientDefinitions(model, m_mergedGradients);
            // The pasted gradients now live in the document's definitions
            // (under the ids the merge gave them); a copy left among the
            // pasted elements would be a second gradient of an old id.
            RemovePastedGradients(pasted.get(), kept);
        } else {
            // Needed even with nothing to merge, since an unkept gradient standing directly under
            // the root would otherwise be copied as artwork.
            RemovePastedGradients(pasted.get(), kept);
        }
        UnregisterDefinitionIds(pasted.get());
    } else {
        // In resource mode only definitions still attached to the pasted tree are carried; the
        // gradients were filtered out of the list above.
        for (SVGElement* e : reached)
            if (e->parentElement())
                carried.push_back(e);
    }
    // Has to come before the next two steps: the comparison looks definitions up by id and by
    // written text, and handing properties down or renaming would make equal ones differ.
    DropDefinitionsTheDocumentHolds(pasted.get(), model, carried);
    PassRootPropertiesDown(pasted.get(), carried);
    // A pasted element keeps its id unless the document already has it (a
    // second paste of the same copy): then it gets a fresh one.
    GiveTakenPastedIdsFreshOnes(pasted.get(), model, carried);
    // The temporary document is destroyed when this method returns, so everything kept from it is
    // copied into nodes of m_document first.
    m_detached = CopyPastedTopLevel(pasted.get(), m_document, converted);
    m_carried.clear();
    for (const SVGElement* definition : carried)
        if (std::unique_ptr<SVGElement> copy = swsvg::CopyElementIntoDocument(definition, m_document))
            m_carried.push_back(std::move(copy));
    return true;
}

// The carried definitions go into the document's first definitions at the
// root, made when there is none.
void PasteCommand::PlaceCarriedDefinitions()
{
    // Ownership moves from m_carried to the tree, while m_placedCarried keeps plain pointers so
    // that RemoveCarriedDefinitions can find the nodes again.
    m_placedCarried.clear();
    if (m_carried.empty())
        return;
    SVGElement* root = m_document->rootElement();
    SVGElement* defs = nullptr;
    for (SVGNode* node = root->firstChild(); node && !defs; node = node->nextSibling())
        if (node->isElement() && static_cast<SVGElement*>(node)->id() == ElementID::Defs)
            defs = static_cast<SVGElement*>(node);
    if (!defs) {
        // After an undo m_madeDefs holds the element made earlier, so a redo puts the same one
        // back instead of creating another.
        if (!m_madeDefs)
            m_madeDefs = SVGElement::create(m_document, ElementID::Defs);
        // The new block becomes the first child, ahead of the existing content; an empty root has
        // no child to insert before and takes it by append.
        SVGNode* first = root->firstChild();
        defs = static_cast<SVGElement*>(first ? root->insertChildBefore(first, std::move(m_madeDefs))
                                              : root->appendChild(std::move(m_madeDefs)));
        // Set only when the block was added here. That is how undo tells it from a block the
        // document had, which must stay.
        m_placedDefs = defs;
    }
    for (auto& node : m_carried)
        if (node) {
            auto* placed = static_cast<SVGElement*>(defs->appendChild(std::move(node)));
            RegisterSubtreeIds(placed);
            m_placedCarried.push_back(placed);
        }
    m_carried.clear();
}

void PasteCommand::RemoveCarriedDefinitions()
{
    // Going backwards and inserting at the front restores the order: with A and B placed, B is
    // detached first, then A is put before it. The next execute() then places them as before.
    for (auto it = m_placedCarried.rbegin(); it != m_placedCarried.rend(); ++it)
        m_carried.insert(m_carried.begin(), DetachFromParent(*it));
    m_placedCarried.clear();
    // The block goes after its contents, so it is kept empty for a redo. The release and cast hand
    // the one owning pointer over to m_madeDefs.
    if (m_placedDefs) {
        m_madeDefs.reset(static_cast<SVGElement*>(DetachFromParent(m_placedDefs).release()));
        m_placedDefs = nullptr;
    }
}

// Serves first run and redo alike. Definitions go in before the artwork that names them, and
// exceptions from BuildDetached or Fit pass through to the caller.
void PasteCommand::execute()
{
    if (!m_document)
        return;
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    // 24 by 24 is the canvas size when no document is active. An active document without a root
    // gives 0 by 0 instead.
    float canvasWidth = 24.f, canvasHeight = 24.f;
    if (active) {
        wxlunasvg::Document* model = active->GetElementModel();
        const auto* root = model ? model->rootElement() : nullptr;
        canvasWidth = root ? root->intrinsicWidth() : 0.f;
        canvasHeight = root ? root->intrinsicHeight() : 0.f;
    }
    const std::string wrapped = WrapFragmentInSvgUtf8(m_text, canvasWidth, canvasHeight);
    if (wrapped.empty())
        return;
    // True on the first run. After an undo the list holds the detached nodes again, so the parsing
    // and merging are skipped.
    const bool empty =
        std::none_of(m_detached.begin(), m_detached.end(), [](const auto& node) { return node != nullptr; });
    if (empty) {
        if (!BuildDetached(wrapped, canvasWidth, canvasHeight))
            return;
    } else if (m_pastedHasGradients) {
        // On a redo the merged list from the first run is written again, because undo() put the
        // earlier definitions back.
        swsvg::ReplaceGradientDefinitions(active ? active->GetElementModel() : m_document, m_mergedGradients);
    }
    if (m_paintResources)
        m_paintResources->execute();
    SVGElement* root = m_document->rootElement();
    if (!root)
        return;
    PlaceCarriedDefinitions();

    m_inserted.clear();
    m_selectionSerials.clear();
    // A group or svg target receives the paste as its last children. For another target the paste
    // follows it as siblings, and without a usable target it goes to the end of the root.
    const bool container = m_target && (m_target->id() == ElementID::G || m_target->id() == ElementID::Svg);
    if (m_target && !container && m_target->parentElement()) {
        SVGElement* parent = m_target->parentElement();
        // Each node is inserted directly after the target, so the loop runs backwards to keep the
        // order. With target T and nodes A and B, B gives T B, then A gives T A B. Inserting at
        // the front of m_inserted keeps that list in the same order.
        for (std::size_t i = m_detached.size(); i-- > 0;)
            if (m_detached[i])
                m_inserted.insert(m_inserted.begin(),
                                 static_cast<SVGElement*>(parent->insertChildAfter(m_target, std::move(m_detached[i]))));
    } else {
        SVGElement* parent = container ? m_target : root;
        for (auto& node : m_detached)
            if (node)
                m_inserted.push_back(static_cast<SVGElement*>(parent->appendChild(std::move(node))));
    }
    // Ids are registered once the nodes are in the tree, and the serials are what refresh() later
    // selects.
    for (SVGElement* element : m_inserted) {
        RegisterSubtreeIds(element);
        m_selectionSerials.push_back(static_cast<std::uint32_t>(element->serial()));
    }
    if (m_selectPaths) {
        ElementSerials paths;
        for (SVGElement* element : m_inserted) {
            std::vector<SVGElement*> stack{element};
            while (!stack.empty()) {
                SVGElement* e = stack.back();
                stack.pop_back();
                if (e->id() == ElementID::Path)
                    paths.push_back(static_cast<std::uint32_t>(e->serial()));
                // Children are pushed last to first so that they come off the stack in document
                // order, which is the order of the selected paths.
                for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
                    if (c->isElement())
                        stack.push_back(static_cast<SVGElement*>(c));
            }
        }
        // If the paste contains no path, the selection stays with the inserted top-level elements.
        if (!paths.empty())
            m_selectionSerials = std::move(paths);
    }
    // Fit measures rendered bounds, so layout has to be up to date before it runs.
    m_document->updateLayout();
    // Fitting rewrites the geometry of the nodes, and these survive an undo. Without the flag a
    // redo would scale them a second time.
    if (m_fitToCanvas && !m_fitted)
        Fit(canvasWidth, canvasHeight);
}

// Scales and moves the inserted elements together by one common fit, so their arrangement relative
// to each other is kept.
void PasteCommand::Fit(float canvasWidth, float canvasHeight)
{
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    for (SVGElement* element : m_inserted) {
        const RenderedBounds b = ComputeRenderedBounds(element);
        // An element without a box takes no part in the union.
        if (!b.valid || b.width < 0 || b.height < 0)
            continue;
        // The first valid box seeds the union. Starting from the zeros would pull the origin in:
        // boxes spanning 10 to 20 and 30 to 40 must give 10 to 40, not 0 to 40.
        if (!any) {
            left = b.x, top = b.y, right = b.x + b.width, bottom = b.y + b.height;
            any = true;
        } else {
            left = std::min(left, b.x), top = std::min(top, b.y);
            right = std::max(right, b.x + b.width), bottom = std::max(bottom, b.y + b.height);
        }
    }
    // With no measurable box the flag stays unset, so a later redo tries again.
    if (!any)
        return;
    const CanvasFit fit =
        FitRectIntoCanvas(left, top, double(right) - left, double(bottom) - top, canvasWidth, canvasHeight, false);
    if (!fit.ok)
        throw swsvg::SvgNumericError("The pasted elements cannot be placed within finite canvas bounds.");
    // The paste fits as it stands, so the geometry keeps its written form and the case counts as
    // done.
    if (fit.scale == 1.f && fit.offsetX == 0.f && fit.offsetY == 0.f) {
        m_fitted = true;
        return;
    }
    GeometryRewriteOptions options;
    options.scaleStroke = true;
    options.sizesOnlyWhenScaled = true;
    options.resolveUnits = true;
    for (SVGElement* element : m_inserted)
        ScaleAndOffsetGeometry(element, fit.scale, fit.offsetX, fit.offsetY, options);
    m_document->updateLayout();
    EditorHost& host = CurrentEditorHost();
    if (qvSvgDocument* active = host.ActiveDocument())
        active->UpdateAfterEdit();
    host.RepaintCanvas();
    // Set last, after the rewrite has gone through for all inserted elements.
    m_fitted = true;
}

// Takes the nodes out but keeps them for a redo, then restores the definitions that execute()
// replaced.
void PasteCommand::undo()
{
    if (!m_document)
        return;
    // Insertion left null pointers behind in this list. They are cleared so that the detached
    // nodes return in their original order and nothing else is in it.
    m_detached.clear();
    for (SVGElement* element : m_inserted)
        m_detached.push_back(DetachFromParent(element));
    RemoveCarriedDefinitions();
    // If no gradients were merged, the definitions were not replaced, so there is nothing to put
    // back.
    if (m_pastedHasGradients) {
        qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
        swsvg::ReplaceGradientDefinitions(active ? active->GetElementModel() : m_document, m_targetGradients);
    }
    if (m_paintResources)
        m_paintResources->undo();
    m_inserted.clear();
    // The selection may still name elements that have just left the tree. The target, if there is
    // one, becomes the new selection.
    CurrentEditorHost().ClearSelection();
    m_selectionSerials.clear();
    if (m_target)
        m_selectionSerials.push_back(static_cast<std::uint32_t>(m_target->serial()));
    m_document->updateLayout();
}

// Selects whatever the last execute() or undo() left in the list: the pasted elements or paths, or
// the target.
void PasteCommand::refresh() { RefreshAndSelect(m_selectionSerials); }

}  // namespace sw
