// The element tree: nodes, elements, their attributes and children.
//
// Callers may rely on:
// - Attributes are held per property id with a specificity; a stored value
//   is replaced only by a write of at least its specificity. The program's
//   own edits write at kSpecificityProgram.
// - Children are kept in document order; text nodes are children too.
// - Every node gets a process-wide serial at creation (copies get new ones).
// - After any edit, Document::updateLayout must run before anything is
//   measured by layout boxes or rendered.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "svg/model/Graphics.h"
#include "svg/model/Property.h"

namespace wxlunasvg {

class Document;
class SVGElement;
class SVGRootElement;
class SVGClipPathElement;
class SVGMaskElement;
class InheritedStyleState;
class InheritedPaint;
class PaintServerLookups;
class DrawContext;
class StyleRuleList;

// Element kinds; 1 stands for the style sheets' universal selector.
enum class ElementID : std::uint8_t {
    Unknown = 0,
    Star = 1,
    Circle = 2,
    ClipPath = 3,
    Defs = 4,
    Ellipse = 5,
    G = 6,
    Image = 7,
    Line = 8,
    LinearGradient = 9,
    Marker = 10,
    Mask = 11,
    Path = 12,
    Pattern = 13,
    Polygon = 14,
    Polyline = 15,
    RadialGradient = 16,
    Rect = 17,
    Stop = 18,
    Style = 19,
    Svg = 20,
    Symbol = 21,
    Text = 22,
    Tspan = 23,
    Use = 24,
    // Content the model does not edit, held as the markup it was read from
    // (Opaque_Markup) and written back as it stands; it never draws.
    Opaque = 25,
};

// Tag name to kind ("a" gives G); Unknown when not listed. Case-sensitive.
ElementID elementIdFromName(std::string_view name);
// The tag name the model writes for a kind ("g" for G); empty for others.
std::string_view elementNameFromId(ElementID id);
// The kinds that draw a geometry of their own: circle, ellipse, line, path,
// polygon, polyline and rect.
bool isBasicShapeKind(ElementID id);
// Definitions and containers that never draw where they stand (clip paths,
// gradients, markers, masks, patterns, stops, symbols, defs), and content
// held as markup.
bool isHiddenKind(ElementID id);

// Specificity levels of attribute writes.
constexpr int kSpecificityMarkup = 1;
constexpr int kSpecificityStyleSheet = 16;
constexpr int kSpecificityStyleAttribute = 256;
constexpr int kSpecificityImportant = 4096;
constexpr int kSpecificityProgram = 4096;

struct AttributeEntry {
    int specificity = 0;
    PropertyID id = PropertyID::Unknown;
    std::string value;

    bool operator==(const AttributeEntry& other) const
    {
        return id == other.id && specificity == other.specificity && value == other.value;
    }
    bool operator!=(const AttributeEntry& other) const { return !(*this == other); }
};

// Attributes in storage order: the newest is at the back, so the list as
// the model describes it (newest first) is read from back to front.
using AttributeList = std::vector<wxlunasvg::AttributeEntry>;

struct Size {
    float w = 0.f;
    float h = 0.f;
};

class SVGNode {
public:
    explicit SVGNode(Document* document);
    virtual ~SVGNode() = default;

    virtual bool isTextNode() const { return false; }
    virtual bool isElement() const { return false; }
    virtual bool isPaintElement() const { return false; }
    virtual bool isGraphicsElement() const { return false; }
    virtual bool isGeometryElement() const { return false; }
    virtual bool isTextPositioningElement() const { return false; }
    // An owned copy without a parent and with fresh serials.
    virtual std::unique_ptr<SVGNode> clone(bool deep) const = 0;

    Document* document() const { return m_document; }
    SVGRootElement* rootElement() const;
    SVGElement* parentElement() const { return m_parent; }
    void setParentElement(SVGElement* parent) { m_parent = parent; }
    int serial() const { return m_serial; }
    // Only the document's private serialization copies use this.
    void setSerial(int serial) { m_serial = serial; }

    SVGNode* previousSibling() const { return m_prev; }
    SVGNode* nextSibling() const { return m_next; }
    // Whether the node hangs in its document's tree, under the root the
    // document holds. Kept on every link and unlink of a subtree, so that a
    // change note needs no walk to the root; copies and removed nodes (which
    // keep their parent link) answer false.
    bool isInDocumentTree() const { return m_inTree; }
    SVGElement* previousSiblingElement() const;
    SVGElement* nextSiblingElement() const;

    SVGNode(const SVGNode&) = delete;
    SVGNode& operator=(const SVGNode&) = delete;

    // Serials handed out so far in this process (test aid).
    static int peekNextSerial();

private:
    friend class SVGElement;
    friend class Document;
    // Sets the flag on `top` and every node below it; no recursion.
    static void markSubtree(SVGNode* top, bool inTree);

    Document* m_document;
    SVGElement* m_parent = nullptr;
    SVGNode* m_prev = nullptr;
    SVGNode* m_next = nullptr;
    int m_serial;
    bool m_inTree = false;
};

class SVGTextNode final : public SVGNode {
public:
    SVGTextNode(Document* document, std::string_view text = {}) : SVGNode(document), m_text(text) {}
    bool isTextNode() const override { return true; }
    std::unique_ptr<wxlunasvg::SVGNode> clone(bool deep) const override;

    const std::string& data() const { return m_text; }
    void setData(std::string_view text);

private:
    std::string m_text;
};

// Iteration over the children of an element: for (SVGNode* n : e->children()).
class ChildRange {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SVGNode*;
        using difference_type = std::ptrdiff_t;
        using pointer = SVGNode**;
        using reference = SVGNode*;
        explicit iterator(SVGNode* n) : m_node(n) {}
        SVGNode* operator*() const { return m_node; }
        iterator& operator++()
        {
            m_node = m_node->nextSibling();
            return *this;
        }
        iterator operator++(int)
        {
            iterator t = *this;
            ++*this;
            return t;
        }
        bool operator==(const iterator& o) const { return m_node == o.m_node; }

    private:
        SVGNode* m_node;
    };
    explicit ChildRange(SVGNode* first) : m_first(first) {}
    iterator begin() const { return iterator(m_first); }
    iterator end() const { return iterator(nullptr); }

private:
    SVGNode* m_first;
};

class SVGElement : public SVGNode {
public:
    // A new element of the kind's class with its properties registered;
    // null for a kind outside Circle..Opaque.
    static std::unique_ptr<SVGElement> create(Document* document, ElementID id);

    SVGElement(Document* document, ElementID id);
    ~SVGElement() override;

    bool isElement() const override { return true; }
    std::unique_ptr<wxlunasvg::SVGNode> clone(bool deep) const override;

    ElementID id() const { return m_id; }
    ElementID elementId() const { return m_id; }

    // Attributes.
    // Stores and parses the text when `specificity` is at least the stored
    // one; false when refused.
    bool setAttribute(int specificity, PropertyID id, std::string_view value);
    // setAttribute that takes the text instead of copying it.
    bool takeAttribute(int specificity, PropertyID id, std::string&& value);
    // By name, at kSpecificityProgram; false for an unknown name.
    bool setAttribute(std::string_view name, std::string_view value);
    // Applies each entry in list order at its stored specificity.
    void setAttributes(const AttributeList& attributes);
    const AttributeEntry* findAttribute(PropertyID id) const;
    bool hasAttribute(PropertyID id) const { return findAttribute(id) != nullptr; }
    bool hasAttribute(std::string_view name) const;
    // The stored text, or a shared empty string.
    const std::string& getAttribute(PropertyID id) const;
    const std::string& getAttribute(std::string_view name) const;
    const AttributeList& attributes() const { return m_attributes; }
    // Changes with every write that could change the element's attributes
    // or the values parsed from them (each store, removal and parse), to a
    // value no element of the process had before, so that a caller can tell
    // an element it already looked at is unchanged.
    std::uint64_t attributeRevision() const { return m_attributeRevision; }
    // Takes the attribute off the element (whatever its specificity) and
    // gives the property the value it has without the attribute; false when
    // there was none.
    bool removeAttribute(PropertyID id);
    // Puts the entry of `id` back exactly: `entry` at `index` of the storage
    // order (clamped), or no entry when null; the property is parsed again.
    void restoreAttribute(PropertyID id, const AttributeEntry* entry, std::size_t index);
    // The same with the property's value given instead of read again from
    // the entry's text: `readValue` sets it (inside the write, so observers
    // see one change). Only for a value that this text was read into.
    void restoreAttribute(PropertyID id, const AttributeEntry& entry, std::size_t index,
                          const std::function<void()>& readValue);
    // Hands the text to the first registered property of that id.
    virtual void parseAttribute(PropertyID id, std::string_view value);

    // Children.
    SVGNode* firstChild() const { return m_firstChild; }
    SVGNode* lastChild() const { return m_lastChild; }
    int childCount() const { return m_childCount; }
    ChildRange children() const { return ChildRange(m_firstChild); }
    SVGElement* firstChildElement() const;
    // Insert after `reference`, or append when it is not a child.
    SVGNode* insertChildAfter(SVGNode* reference, std::unique_ptr<SVGNode> node);
    // Insert before `reference`, or prepend when it is not a child.
    SVGNode* insertChildBefore(SVGNode* reference, std::unique_ptr<SVGNode> node);
    SVGNode* appendChild(std::unique_ptr<SVGNode> node);
    // The removed child, or null when `node` is not a child. Elements of the
    // removed subtree leave the root's id map.
    std::unique_ptr<wxlunasvg::SVGNode> removeChild(SVGNode* node);
    // Appends deep copies of every child to `target`.
    void cloneChildren(SVGElement* target) const;

    // Layout and rendering.
    Size currentViewportSize() const;
    virtual Transform localTransform() const { return Transform(); }
    virtual Rect fillBoundingBox() const;
    virtual Rect strokeBoundingBox() const;
    virtual Rect paintBoundingBox() const;
    virtual void build();
    virtual void layoutElement(const InheritedStyleState& state);
    virtual void layout(const InheritedStyleState& state);
    // What layoutElement sets from the paint values (opacity, the resolved
    // fill and stroke, stop colour), nothing else: the layout after an edit
    // that wrote only paint properties. The paint box is forgotten (a stroke
    // that came or went changes it). Paint servers are looked up through
    // `servers` when given (the pass's own lookups).
    virtual void layoutPaint(const InheritedPaint& paint, PaintServerLookups* servers);
    virtual void render(const DrawContext& context) const;
    // Applies sorted style rules to this element and its descendants.
    void applyStyleRules(const StyleRuleList& rules);
    // The box of "d" when present and readable, else fillBoundingBox().
    Rect pathDataBoundingBox() const;

    float fontSize() const { return m_fontSize; }
    bool isDisplayNone() const { return m_display != 0; }
    bool isOverflowHidden() const { return m_overflow != 0; }
    bool isVisibilityHidden() const { return m_visibility != 0; }
    // The computed visibility of the last layout as its keyword code. A
    // picture of a hidden element (a layers-list thumbnail) sets it for one
    // rendering and puts the code back; no document change is recorded.
    std::uint8_t computedVisibility() const { return m_visibility; }
    void setComputedVisibility(std::uint8_t code) { m_visibility = code; }
    // Resolves the paint a layout left to its first reader
    // (Document::resolvePendingPaint); every reader of the laid-out paint
    // values of this element goes through it first.
    void resolvePendingPaint() const;
    float opacity() const
    {
        resolvePendingPaint();
        return m_opacity;
    }
    const SVGClipPathElement* clipper() const { return m_clipper; }
    const SVGMaskElement* masker() const { return m_masker; }
    // Kinds never drawn in place and left out of container boxes.
    bool isHiddenKind() const;
    // Forgets the cached box (a descendant was laid out again).
    void invalidatePaintBox() const { m_paintBox = Rect::invalid(); }

    // Registers a property object of this element (newest first).
    void addProperty(SVGProperty& property);

protected:
    // The text part of setAttribute: stores the text by the same rule and
    // lets `readValue` set the property instead of reading the text; false
    // when refused (the property then stays as it was).
    bool storeAttributeText(int specificity, PropertyID id, std::string_view value,
                            const std::function<void()>& readValue);
    // Building children and layout, with the depth bound of the tree.
    void buildChildren();
    void layoutChildren(const InheritedStyleState& state);
    void renderChildren(const DrawContext& context) const;

    float m_fontSize = 12.f;
    std::uint8_t m_display = 0;
    std::uint8_t m_overflow = 0;
    std::uint8_t m_visibility = 0;
    float m_opacity = 1.f;
    const SVGClipPathElement* m_clipper = nullptr;
    const SVGMaskElement* m_masker = nullptr;

private:
    void linkChild(SVGNode* node, SVGNode* before);
    void unlinkChild(SVGNode* node);

    ElementID m_id;
    AttributeList m_attributes;
    void touchAttributes();
    // The entry list part of restoreAttribute.
    void placeRestoredEntry(PropertyID id, const AttributeEntry* entry, std::size_t index);
    std::uint64_t m_attributeRevision = 0;
    SVGProperty* m_properties = nullptr;
    SVGNode* m_firstChild = nullptr;
    SVGNode* m_lastChild = nullptr;
    int m_childCount = 0;
    mutable Rect m_paintBox = Rect::invalid();
};

// Hears every change made to an element tree on this thread while it is
// installed: the commands record what a run changed through it, so that
// their undo can put back exactly what was there. Each call comes before the
// change (`will...`) or after it (`...Changed`, `...Inserted`); the observer
// itself decides which trees it cares about.
class ModelChangeObserver {
public:
    virtual ~ModelChangeObserver() = default;
    // Around any write that may add, replace or remove the entry of `id`,
    // refused writes included.
    virtual void attributeWillChange(SVGElement& element, PropertyID id) = 0;
    virtual void attributeChanged(SVGElement& element, PropertyID id) = 0;
    virtual void textWillChange(SVGTextNode& node) = 0;
    virtual void textChanged(SVGTextNode& node) = 0;
    // `node` is linked in `parent` already / still.
    virtual void childInserted(SVGElement& parent, SVGNode& node) = 0;
    virtual void childWillBeRemoved(SVGElement& parent, SVGNode& node) = 0;
    // The document's root is about to be replaced: what follows cannot be
    // played back node by node.
    virtual void rootWillBeReplaced(Document& document) = 0;
};

// Installs the observer of this thread (null for none); the previous one is
// returned so that the caller can put it back.
ModelChangeObserver* setModelChangeObserver(ModelChangeObserver* observer);
ModelChangeObserver* modelChangeObserver();

// A deep copy that keeps the serial of every node and the exact storage
// order and specificity of every attribute: what a removed subtree looked
// like, to be put back in its place.
std::unique_ptr<SVGNode> copyKeepingSerials(const SVGNode& node);

// A count that moves with every change to any element tree of the process:
// attributes and their parsed values, children, text, ids, roots. Equal
// counts mean no tree changed in between.
std::uint64_t modelChangeCount();
void noteModelChange();
// The same count for the trees of this thread alone: a worker reading its
// own copy of a document leaves the window thread's count where it was, so
// the window's views keep what they drew of trees that did not change.
std::uint64_t threadModelChangeCount();
// A count that moves whenever a node leaves an element tree of this thread
// (or a whole tree is replaced): while it stays, every node seen in a tree
// is still there, at the same address.
std::uint64_t nodeDetachCount();
void noteNodeDetached();

// Depth of `node` below the root (the root is 0; an element never inserted
// counts from its own top).
int nodeDepth(const SVGNode* node);

}  // namespace wxlunasvg
