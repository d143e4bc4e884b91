#include "svg/model/Element.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "svg/model/GeometryElements.h"
#include "svg/model/LayoutState.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/RenderState.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

namespace {

// The only state of the element model shared between threads.
std::atomic<int> g_nextSerial{1};

struct ElementName {
    std::string_view name;
    ElementID id;
};

constexpr ElementName kElementNames[] = {
    {"a", ElementID::G},
    {"circle", ElementID::Circle},
    {"clipPath", ElementID::ClipPath},
    {"defs", ElementID::Defs},
    {"ellipse", ElementID::Ellipse},
    {"g", ElementID::G},
    {"image", ElementID::Image},
    {"line", ElementID::Line},
    {"linearGradient", ElementID::LinearGradient},
    {"marker", ElementID::Marker},
    {"mask", ElementID::Mask},
    {"path", ElementID::Path},
    {"pattern", ElementID::Pattern},
    {"polygon", ElementID::Polygon},
    {"polyline", ElementID::Polyline},
    {"radialGradient", ElementID::RadialGradient},
    {"rect", ElementID::Rect},
    {"stop", ElementID::Stop},
    {"style", ElementID::Style},
    {"svg", ElementID::Svg},
    {"symbol", ElementID::Symbol},
    {"text", ElementID::Text},
    {"tspan", ElementID::Tspan},
    {"use", ElementID::Use},
};

constexpr bool byElementName(const ElementName& a, const ElementName& b) { return a.name < b.name; }
static_assert(std::is_sorted(std::begin(kElementNames), std::end(kElementNames), byElementName));

const std::string& emptyString()
{
    static const std::string empty;
    return empty;
}

}  // namespace

ElementID elementIdFromName(std::string_view name)
{
    auto it = std::lower_bound(std::begin(kElementNames), std::end(kElementNames), name,
                               [](const ElementName& e, std::string_view n) { return e.name < n; });
    if (it != std::end(kElementNames) && it->name == name)
        return it->id;
    return ElementID::Unknown;
}

std::string_view elementNameFromId(ElementID id)
{
    if (id == ElementID::G)
        return "g";
    for (const ElementName& e : kElementNames)
        if (e.id == id)
            return e.name;
    return {};
}

int nodeDepth(const SVGNode* node)
{
    int depth = 0;
    for (const SVGElement* p = node ? node->parentElement() : nullptr; p; p = p->parentElement())
        ++depth;
    return depth;
}

SVGNode::SVGNode(Document* document)
    : m_document(document), m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed))
{
}

int SVGNode::peekNextSerial() { return g_nextSerial.load(std::memory_order_relaxed); }

void SVGNode::markSubtree(SVGNode* top, bool inTree)
{
    // Most links are of one new node: no stack for those.
    if (!top->isElement() || !static_cast<SVGElement*>(top)->firstChild()) {
        top->m_inTree = inTree;
        return;
    }
    std::vector<SVGNode*> pending{top};
    while (!pending.empty()) {
        SVGNode* n = pending.back();
        pending.pop_back();
        n->m_inTree = inTree;
        if (n->isElement())
            for (SVGNode* c = static_cast<SVGElement*>(n)->firstChild(); c; c = c->m_next)
                pending.push_back(c);
    }
}

SVGRootElement* SVGNode::rootElement() const { return m_document ? m_document->rootElement() : nullptr; }

SVGElement* SVGNode::previousSiblingElement() const
{
    for (SVGNode* n = m_prev; n; n = n->m_prev)
        if (n->isElement())
            return static_cast<SVGElement*>(n);
    return nullptr;
}

SVGElement* SVGNode::nextSiblingElement() const
{
    for (SVGNode* n = m_next; n; n = n->m_next)
        if (n->isElement())
            return static_cast<SVGElement*>(n);
    return nullptr;
}

std::unique_ptr<SVGNode> SVGTextNode::clone(bool) const { return std::make_unique<SVGTextNode>(document(), m_text); }

SVGElement::SVGElement(Document* document, ElementID id) : SVGNode(document), m_id(id) {}

SVGElement::~SVGElement()
{
    // Deep trees are torn down with an explicit stack: each element handed
    // to `delete` has already lost its children, so no destructor recurses.
    std::vector<SVGNode*> pending;
    for (SVGNode* n = m_firstChild; n;) {
        SVGNode* next = n->m_next;
        pending.push_back(n);
        n = next;
    }
    m_firstChild = m_lastChild = nullptr;
    m_childCount = 0;
    // Delete in document order: reverse so that the back pops first child.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        SVGNode* n = pending.back();
        pending.pop_back();
        if (n->isElement()) {
            auto* e = static_cast<SVGElement*>(n);
            std::vector<SVGNode*> kids;
            for (SVGNode* c = e->m_firstChild; c; c = c->m_next)
                kids.push_back(c);
            e->m_firstChild = e->m_lastChild = nullptr;
            e->m_childCount = 0;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                pending.push_back(*it);
        }
        delete n;
    }
}

void SVGElement::addProperty(SVGProperty& property)
{
    property.setNextProperty(m_properties);
    m_properties = &property;
}

namespace {

std::atomic<std::uint64_t> g_modelChanges{0};
thread_local std::uint64_t t_modelChanges = 0;

}  // namespace

std::uint64_t modelChangeCount() { return g_modelChanges.load(std::memory_order_relaxed); }

std::uint64_t threadModelChangeCount() { return t_modelChanges; }

void noteModelChange()
{
    g_modelChanges.fetch_add(1, std::memory_order_relaxed);
    ++t_modelChanges;
}

namespace {

thread_local std::uint64_t t_nodeDetaches = 0;

}  // namespace

std::uint64_t nodeDetachCount() { return t_nodeDetaches; }

void noteNodeDetached() { ++t_nodeDetaches; }

namespace {

thread_local ModelChangeObserver* t_observer = nullptr;

// Tells the observer before and after one attribute write.
// Writes that copy an element's attributes as they stand (into a copy of
// it) leave its markup alone.
thread_local int t_copyingAttributes = 0;

struct AttributeCopy {
    AttributeCopy() { ++t_copyingAttributes; }
    ~AttributeCopy() { --t_copyingAttributes; }
    AttributeCopy(const AttributeCopy&) = delete;
    AttributeCopy& operator=(const AttributeCopy&) = delete;
};

// A text or image that the model draws but does not hold whole keeps the
// markup it was read from, written back in its place; once the element or
// a part of its text is changed, the markup no longer says what it is.
void dropHeldMarkup(SVGElement& element)
{
    if (t_copyingAttributes > 0)
        return;
    for (SVGElement* at = &element; at; at = at->parentElement()) {
        const ElementID kind = at->id();
        if (kind != ElementID::Text && kind != ElementID::Tspan && kind != ElementID::Image)
            return;
        if (kind != ElementID::Tspan && at->hasAttribute(PropertyID::Opaque_Markup)) {
            at->removeAttribute(PropertyID::Opaque_Markup);
            return;
        }
    }
}

// Before a node of a document's tree changes: no other thread reads the
// tree any more (Document::closeTreeReadings). A node outside the tree is
// read by none.
void closeReadingsOf(const SVGNode& node)
{
    if (node.isInDocumentTree())
        if (Document* document = node.document())
            document->closeTreeReadings();
}

class AttributeWrite {
public:
    AttributeWrite(SVGElement& element, PropertyID id) : m_element(element), m_id(id), m_observer(t_observer)
    {
        closeReadingsOf(element);
        if (id != PropertyID::Opaque_Markup)
            dropHeldMarkup(element);
        if (Document* document = element.document()) {
            if (isPaintOnlyProperty(id))
                document->notePaintChanged(&element);
            else
                document->noteNodeChanged(&element);
            if (element.isInDocumentTree() && TreeReferenceIndex::isIndexedProperty(id)) {
                m_indexed = document;
                document->noteReferencesWrite(element, id, false);
            }
        }
        if (m_observer)
            m_observer->attributeWillChange(m_element, m_id);
    }
    ~AttributeWrite()
    {
        if (m_indexed)
            m_indexed->noteReferencesWrite(m_element, m_id, true);
        if (m_observer)
            m_observer->attributeChanged(m_element, m_id);
    }
    AttributeWrite(const AttributeWrite&) = delete;
    AttributeWrite& operator=(const AttributeWrite&) = delete;

private:
    SVGElement& m_element;
    PropertyID m_id;
    ModelChangeObserver* m_observer;
    Document* m_indexed = nullptr;
};

}  // namespace

ModelChangeObserver* setModelChangeObserver(ModelChangeObserver* observer)
{
    ModelChangeObserver* previous = t_observer;
    t_observer = observer;
    return previous;
}

ModelChangeObserver* modelChangeObserver() { return t_observer; }

void SVGTextNode::setData(std::string_view text)
{
    closeReadingsOf(*this);
    ModelChangeObserver* observer = t_observer;
    if (observer)
        observer->textWillChange(*this);
    if (Document* owner = document())
        owner->noteNodeChanged(this);
    m_text.assign(text);
    noteModelChange();
    if (observer)
        observer->textChanged(*this);
}

void SVGElement::touchAttributes()
{
    m_attributeRevision = g_modelChanges.fetch_add(1, std::memory_order_relaxed) + 1;
    ++t_modelChanges;
}

void SVGElement::parseAttribute(PropertyID id, std::string_view value)
{
    closeReadingsOf(*this);
    touchAttributes();
    // No parsed property is a paint property (the paint is read from the
    // texts when laid out): a colour write of a whole icon asks no list.
    if (isPaintOnlyProperty(id))
        return;
    for (SVGProperty* p = m_properties; p; p = p->nextProperty()) {
        if (p->id() == id) {
            p->parse(value);
            return;
        }
    }
}

bool SVGElement::setAttribute(int specificity, PropertyID id, std::string_view value)
{
    const AttributeWrite write(*this, id);
    for (AttributeEntry& entry : m_attributes) {
        if (entry.id == id) {
            if (entry.specificity > specificity)
                return false;
            parseAttribute(id, value);
            entry.specificity = specificity;
            entry.value.assign(value);
            return true;
        }
    }
    parseAttribute(id, value);
    m_attributes.push_back(AttributeEntry{specificity, id, std::string(value)});
    return true;
}

bool SVGElement::takeAttribute(int specificity, PropertyID id, std::string&& value)
{
    const AttributeWrite write(*this, id);
    for (AttributeEntry& entry : m_attributes) {
        if (entry.id == id) {
            if (entry.specificity > specificity)
                return false;
            parseAttribute(id, value);
            entry.specificity = specificity;
            entry.value = std::move(value);
            return true;
        }
    }
    parseAttribute(id, value);
    m_attributes.push_back(AttributeEntry{specificity, id, std::move(value)});
    return true;
}

bool SVGElement::storeAttributeText(int specificity, PropertyID id, std::string_view value,
                                    const std::function<void()>& readValue)
{
    // The value is set inside the write: what observers read at its end is
    // the new text with its value.
    const AttributeWrite write(*this, id);
    touchAttributes();
    for (AttributeEntry& entry : m_attributes) {
        if (entry.id == id) {
            if (entry.specificity > specificity)
                return false;
            entry.specificity = specificity;
            entry.value.assign(value);
            readValue();
            return true;
        }
    }
    m_attributes.push_back(AttributeEntry{specificity, id, std::string(value)});
    readValue();
    return true;
}

bool SVGElement::removeAttribute(PropertyID id)
{
    auto it =
        std::find_if(m_attributes.begin(), m_attributes.end(), [id](const AttributeEntry& e) { return e.id == id; });
    if (it == m_attributes.end())
        return false;
    const AttributeWrite write(*this, id);
    touchAttributes();
    m_attributes.erase(it);
    for (SVGProperty* p = m_properties; p; p = p->nextProperty()) {
        if (p->id() == id) {
            p->reset();
            break;
        }
    }
    return true;
}

void SVGElement::restoreAttribute(PropertyID id, const AttributeEntry& entry, std::size_t index,
                                  const std::function<void()>& readValue)
{
    const AttributeWrite write(*this, id);
    touchAttributes();
    placeRestoredEntry(id, &entry, index);
    readValue();
}

void SVGElement::placeRestoredEntry(PropertyID id, const AttributeEntry* entry, std::size_t index)
{
    auto it =
        std::find_if(m_attributes.begin(), m_attributes.end(), [id](const AttributeEntry& e) { return e.id == id; });
    const bool present = it != m_attributes.end();
    // Put back where it stands already (an undo of a value change): the
    // entry is assigned in its place, which is what taking it out and
    // inserting it there gives, without moving the entries after it.
    const std::size_t place = static_cast<std::size_t>(it - m_attributes.begin());
    if (present && entry && place == std::min(index, m_attributes.size() - 1)) {
        *it = *entry;
    } else {
        if (present)
            m_attributes.erase(it);
        if (entry)
            m_attributes.insert(m_attributes.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_attributes.size())),
                                *entry);
    }
}

void SVGElement::restoreAttribute(PropertyID id, const AttributeEntry* entry, std::size_t index)
{
    const AttributeWrite write(*this, id);
    touchAttributes();
    placeRestoredEntry(id, entry, index);
    if (!entry) {
        for (SVGProperty* p = m_properties; p; p = p->nextProperty()) {
            if (p->id() == id) {
                p->reset();
                break;
            }
        }
        return;
    }
    // The stored text is parsed as a fresh write would; a property that
    // finds the text unreadable keeps its initial value, as on load.
    for (SVGProperty* p = m_properties; p; p = p->nextProperty()) {
        if (p->id() == id) {
            p->reset();
            p->parse(entry->value);
            return;
        }
    }
}

bool SVGElement::setAttribute(std::string_view name, std::string_view value)
{
    const PropertyID id = propertyIdFromName(name);
    if (id == PropertyID::Unknown)
        return false;
    return setAttribute(kSpecificityProgram, id, value);
}

void SVGElement::setAttributes(const AttributeList& attributes)
{
    // The list reads newest first, which is the back of the storage.
    const AttributeCopy copying;
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
        setAttribute(it->specificity, it->id, it->value);
}

const AttributeEntry* SVGElement::findAttribute(PropertyID id) const
{
    for (const AttributeEntry& entry : m_attributes)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

bool SVGElement::hasAttribute(std::string_view name) const
{
    const PropertyID id = propertyIdFromName(name);
    return id != PropertyID::Unknown && hasAttribute(id);
}

const std::string& SVGElement::getAttribute(PropertyID id) const
{
    const AttributeEntry* entry = findAttribute(id);
    return entry ? entry->value : emptyString();
}

const std::string& SVGElement::getAttribute(std::string_view name) const
{
    const PropertyID id = propertyIdFromName(name);
    if (id == PropertyID::Unknown)
        return emptyString();
    return getAttribute(id);
}

SVGElement* SVGElement::firstChildElement() const
{
    for (SVGNode* n = m_firstChild; n; n = n->nextSibling())
        if (n->isElement())
            return static_cast<SVGElement*>(n);
    return nullptr;
}

void SVGElement::linkChild(SVGNode* node, SVGNode* before)
{
    closeReadingsOf(*this);
    noteModelChange();
    node->m_parent = this;
    node->m_next = before;
    node->m_prev = before ? before->m_prev : m_lastChild;
    if (node->m_prev)
        node->m_prev->m_next = node;
    else
        m_firstChild = node;
    if (before)
        before->m_prev = node;
    else
        m_lastChild = node;
    ++m_childCount;
    const bool entering = m_inTree && !node->m_inTree;
    if (node->m_inTree != m_inTree)
        markSubtree(node, m_inTree);
    if (Document* owner = document()) {
        owner->noteNodeChanged(node);
        if (entering)
            owner->noteSubtreeReferences(node, true);
    }
    if (t_observer)
        t_observer->childInserted(*this, *node);
}

void SVGElement::unlinkChild(SVGNode* node)
{
    closeReadingsOf(*this);
    if (t_observer)
        t_observer->childWillBeRemoved(*this, *node);
    // The subtree counts as outside the tree before the document hears of
    // it, so that the document can tell what was noted inside it without
    // walking up from each noted node.
    if (node->m_inTree) {
        // Paint left to its first reader is resolved for the subtree while it
        // is still in the tree: outside it nothing resolves it any more.
        if (Document* owner = document())
            owner->resolvePendingPaintOf(node);
        markSubtree(node, false);
        if (Document* owner = document()) {
            owner->noteNodeLeaving(node);
            owner->noteSubtreeReferences(node, false);
        }
    }
    ++t_nodeDetaches;
    noteModelChange();
    if (node->m_prev)
        node->m_prev->m_next = node->m_next;
    else
        m_firstChild = node->m_next;
    if (node->m_next)
        node->m_next->m_prev = node->m_prev;
    else
        m_lastChild = node->m_prev;
    node->m_prev = node->m_next = nullptr;
    --m_childCount;
}

namespace {

bool isChildOf(const SVGElement* parent, const SVGNode* node)
{
    return node && node->parentElement() == parent && (node->previousSibling() || parent->firstChild() == node);
}

}  // namespace

SVGNode* SVGElement::insertChildAfter(SVGNode* reference, std::unique_ptr<SVGNode> node)
{
    if (!node)
        return nullptr;
    SVGNode* raw = node.release();
    if (isChildOf(this, reference))
        linkChild(raw, reference->nextSibling());
    else
        linkChild(raw, nullptr);
    return raw;
}

SVGNode* SVGElement::insertChildBefore(SVGNode* reference, std::unique_ptr<SVGNode> node)
{
    if (!node)
        return nullptr;
    SVGNode* raw = node.release();
    if (isChildOf(this, reference))
        linkChild(raw, reference);
    else
        linkChild(raw, m_firstChild);
    return raw;
}

SVGNode* SVGElement::appendChild(std::unique_ptr<SVGNode> node)
{
    if (!node)
        return nullptr;
    SVGNode* raw = node.release();
    linkChild(raw, nullptr);
    return raw;
}

std::unique_ptr<SVGNode> SVGElement::removeChild(SVGNode* node)
{
    if (!isChildOf(this, node))
        return nullptr;
    unlinkChild(node);
    // A removed element must not stay reachable through the id map: the
    // caller may destroy it at any time. An element left in the tree under
    // the same id takes the entry over, as it would on a fresh parse.
    if (SVGRootElement* root = rootElement(); root && node->isElement() && node != root) {
        std::vector<std::string> released;
        std::vector<const SVGElement*> stack{static_cast<const SVGElement*>(node)};
        while (!stack.empty()) {
            const SVGElement* e = stack.back();
            stack.pop_back();
            if (const AttributeEntry* id = e->findAttribute(PropertyID::Id)) {
                if (root->findElementById(id->value) == e) {
                    root->removeElementById(id->value, e);
                    released.push_back(id->value);
                }
            }
            for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                if (c->isElement())
                    stack.push_back(static_cast<const SVGElement*>(c));
        }
        // The walk over the whole tree is needed only where two elements
        // ever shared an id; without it removing many definitions from a
        // large icon costs one document walk each.
        if (!released.empty() && root->hadDuplicateIds()) {
            std::sort(released.begin(), released.end());
            std::vector<SVGElement*> walk{root};
            while (!walk.empty()) {
                SVGElement* e = walk.back();
                walk.pop_back();
                if (const AttributeEntry* id = e->findAttribute(PropertyID::Id)) {
                    if (std::binary_search(released.begin(), released.end(), id->value))
                        root->addElementById(id->value, e);
                }
                for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
                    if (c->isElement())
                        walk.push_back(static_cast<SVGElement*>(c));
            }
        }
    }
    return std::unique_ptr<SVGNode>(node);
}

std::unique_ptr<SVGNode> SVGElement::clone(bool deep) const
{
    std::unique_ptr<SVGElement> copy = SVGElement::create(document(), m_id);
    if (!copy)
        return nullptr;
    copy->setAttributes(m_attributes);
    if (deep)
        cloneChildren(copy.get());
    return copy;
}

namespace {

std::unique_ptr<SVGNode> copyOneKeepingSerial(const SVGNode& node)
{
    std::unique_ptr<SVGNode> copy;
    if (node.isElement()) {
        const auto& element = static_cast<const SVGElement&>(node);
        std::unique_ptr<SVGElement> made = SVGElement::create(element.document(), element.id());
        if (!made)
            return nullptr;
        // Storage order, oldest first: each write appends.
        const AttributeCopy copying;
        for (const AttributeEntry& entry : element.attributes()) {
            // A path keeps the geometry its stored text reads as (kept in
            // step with every write): the copy shares it rather than reading
            // the text again, which for a copy of a large icon is most of
            // the copy's cost.
            if (entry.id == PropertyID::D && element.id() == ElementID::Path) {
                const auto* from = dynamic_cast<const SVGPathElement*>(&element);
                auto* to = dynamic_cast<SVGPathElement*>(made.get());
                if (from && to) {
                    to->setPathData(entry.specificity, entry.value, from->pathData(), from->pathDataParsed());
                    continue;
                }
            }
            made->setAttribute(entry.specificity, entry.id, entry.value);
        }
        copy = std::move(made);
    } else {
        copy = node.clone(false);
    }
    if (copy)
        copy->setSerial(node.serial());
    return copy;
}

}  // namespace

std::unique_ptr<SVGNode> copyKeepingSerials(const SVGNode& node)
{
    // No observer hears the copy being built: it is not part of any tree.
    ModelChangeObserver* observer = setModelChangeObserver(nullptr);
    std::unique_ptr<SVGNode> top = copyOneKeepingSerial(node);
    if (top && node.isElement()) {
        std::vector<std::pair<const SVGElement*, SVGElement*>> work{
            {static_cast<const SVGElement*>(&node), static_cast<SVGElement*>(top.get())}};
        while (!work.empty()) {
            auto [source, dest] = work.back();
            work.pop_back();
            for (SVGNode* child = source->firstChild(); child; child = child->nextSibling()) {
                std::unique_ptr<SVGNode> copy = copyOneKeepingSerial(*child);
                if (!copy)
                    continue;
                SVGNode* inserted = dest->appendChild(std::move(copy));
                if (child->isElement())
                    work.emplace_back(static_cast<const SVGElement*>(child), static_cast<SVGElement*>(inserted));
            }
        }
    }
    setModelChangeObserver(observer);
    return top;
}

void SVGElement::cloneChildren(SVGElement* target) const
{
    // Iterative so that copying a deep subtree does not recurse.
    std::vector<std::pair<const SVGElement*, SVGElement*>> work{{this, target}};
    while (!work.empty()) {
        auto [source, dest] = work.back();
        work.pop_back();
        for (SVGNode* child = source->firstChild(); child; child = child->nextSibling()) {
            std::unique_ptr<SVGNode> copy = child->clone(false);
            if (!copy)
                continue;
            SVGNode* inserted = dest->appendChild(std::move(copy));
            if (child->isElement())
                work.emplace_back(static_cast<const SVGElement*>(child), static_cast<SVGElement*>(inserted));
        }
    }
}

bool isBasicShapeKind(ElementID id)
{
    switch (id) {
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::Line:
    case ElementID::Path:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Rect:
        return true;
    default:
        return false;
    }
}

bool isHiddenKind(ElementID id)
{
    switch (id) {
    case ElementID::ClipPath:
    case ElementID::Defs:
    case ElementID::LinearGradient:
    case ElementID::Marker:
    case ElementID::Mask:
    case ElementID::Pattern:
    case ElementID::RadialGradient:
    case ElementID::Stop:
    case ElementID::Symbol:
    case ElementID::Opaque:
        return true;
    default:
        return false;
    }
}

bool SVGElement::isHiddenKind() const { return wxlunasvg::isHiddenKind(m_id); }

namespace {

// Container boxes recurse through the tree; trees edited after loading can
// be deeper than the parser allows, so the walk stops at the depth bound.
thread_local int t_boxDepth = 0;

struct BoxDepthGuard {
    BoxDepthGuard() { ++t_boxDepth; }
    ~BoxDepthGuard() { --t_boxDepth; }
    bool tooDeep() const { return t_boxDepth > kMaxSvgDepth; }
};

}  // namespace

namespace {

// Union of the children's boxes of one kind, each in its parent's space; the
// empty box when no child has one.
Rect mergeChildBoxes(const SVGElement* element, Rect (SVGElement::*childBox)() const)
{
    BoxDepthGuard guard;
    if (guard.tooDeep())
        return Rect::invalid();
    Rect box = Rect::invalid();
    for (SVGNode* n = element->firstChild(); n; n = n->nextSibling()) {
        if (!n->isElement())
            continue;
        auto* child = static_cast<const SVGElement*>(n);
        if (child->isDisplayNone() || child->isHiddenKind())
            continue;
        const Rect b = (child->*childBox)();
        if (b.isValid())
            box.merge(child->localTransform().transformRect(b));
    }
    return box.isValid() ? box : Rect::empty();
}

}  // namespace

Rect SVGElement::fillBoundingBox() const { return mergeChildBoxes(this, &SVGElement::fillBoundingBox); }

Rect SVGElement::strokeBoundingBox() const { return mergeChildBoxes(this, &SVGElement::strokeBoundingBox); }

Size SVGElement::currentViewportSize() const
{
    // Up the ancestors to the nearest svg element, without recursion.
    const SVGElement* element = this;
    const SVGElement* parent = parentElement();
    while (parent && parent->id() != ElementID::Svg) {
        element = parent;
        parent = parent->parentElement();
    }
    if (parent == nullptr) {
        if (element->id() == ElementID::Svg) {
            const Rect& vb = static_cast<const SVGSVGElement*>(element)->viewBox();
            if (vb.isValid())
                return Size{vb.w, vb.h};
        }
        return Size{300.f, 150.f};
    }
    auto* svg = static_cast<const SVGSVGElement*>(parent);
    const Rect& vb = svg->viewBox();
    if (vb.isValid())
        return Size{vb.w, vb.h};
    LengthResolver r(svg, Units::UserSpaceOnUse);
    return Size{r.resolve(svg->width(), LengthAxis::Horizontal), r.resolve(svg->height(), LengthAxis::Vertical)};
}

void SVGElement::build() { buildChildren(); }

void SVGElement::buildChildren()
{
    for (SVGNode* n = m_firstChild; n; n = n->nextSibling())
        if (n->isElement())
            static_cast<SVGElement*>(n)->build();
}

void SVGElement::layoutElement(const InheritedStyleState& state)
{
    m_fontSize = state.fontSize();
    m_display = state.display();
    m_overflow = state.overflow();
    m_visibility = state.visibility();
    SVGElement::layoutPaint(state.paint(), nullptr);
    m_clipper = nullptr;
    m_masker = nullptr;
    if (SVGRootElement* root = rootElement()) {
        if (!state.clipPath().empty()) {
            SVGElement* e = root->findElementById(state.clipPath());
            if (e && e->id() == ElementID::ClipPath)
                m_clipper = static_cast<const SVGClipPathElement*>(e);
        }
        if (!state.mask().empty()) {
            SVGElement* e = root->findElementById(state.mask());
            if (e && e->id() == ElementID::Mask)
                m_masker = static_cast<const SVGMaskElement*>(e);
        }
    }
}

void SVGElement::resolvePendingPaint() const
{
    // Copies outside the tree may name the document from other threads;
    // their paint is their own layout's.
    if (isInDocumentTree())
        if (Document* owner = document())
            owner->resolvePendingPaint();
}

void SVGElement::layoutPaint(const InheritedPaint& paint, PaintServerLookups*)
{
    m_opacity = paint.opacity();
    m_paintBox = Rect::invalid();
}

void SVGElement::layout(const InheritedStyleState& parentState)
{
    // Ids looked up from here on are this element's (its children's own
    // layouts name themselves and put this one back).
    const SVGElement* outer = m_document ? m_document->noteLayingOut(this) : nullptr;
    InheritedStyleState state(&parentState, this);
    layoutElement(state);
    layoutChildren(state);
    if (m_document)
        m_document->noteLayingOut(outer);
}

void SVGElement::layoutChildren(const InheritedStyleState& state)
{
    // Trees edited after loading may be deeper than the parser allows; what
    // lies below the bound keeps stale values and is not drawn.
    if (state.depth() >= kMaxSvgDepth)
        return;
    for (SVGNode* n = m_firstChild; n; n = n->nextSibling())
        if (n->isElement())
            static_cast<SVGElement*>(n)->layout(state);
}

void SVGElement::render(const DrawContext&) const {}

void SVGElement::renderChildren(const DrawContext& context) const
{
    for (SVGNode* n = m_firstChild; n && !context.exhausted(); n = n->nextSibling())
        if (n->isElement())
            static_cast<const SVGElement*>(n)->render(context);
}

}  // namespace wxlunasvg
