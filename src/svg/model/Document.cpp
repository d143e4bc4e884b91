#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "svg/model/Canvas.h"
#include "svg/model/LayoutState.h"
#include "svg/model/Parser.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/RenderState.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

// ---- Bitmap, Matrix, Box ----

Bitmap::Bitmap(int width, int height) : m_surface(swgfx::Surface::create(width, height)) {}

void Bitmap::clear(std::uint32_t rgba)
{
    if (m_surface.isNull())
        return;
    const swgfx::Color c{float((rgba >> 24) & 0xFF) / 255.f, float((rgba >> 16) & 0xFF) / 255.f,
                         float((rgba >> 8) & 0xFF) / 255.f, float(rgba & 0xFF) / 255.f};
    m_surface.clear(c);
}

Matrix::Matrix(const Transform& t) : a(t.a), b(t.b), c(t.c), d(t.d), e(t.e), f(t.f) {}

Transform Matrix::toTransform() const { return Transform(a, b, c, d, e, f); }

Box::Box(const Rect& r) : x(r.x), y(r.y), w(r.w), h(r.h) {}

// ---- handles ----

bool Node::isElement() const { return m_node && m_node->isElement(); }

Element Node::toElement() const { return isElement() ? Element(static_cast<SVGElement*>(m_node)) : Element(); }

Element Node::parentElement() const { return m_node ? Element(m_node->parentElement()) : Element(); }

int Node::uniqueId() const { return m_node->serial(); }

Element::Element(SVGElement* element) : Node(element) {}

SVGElement* Element::element() const { return static_cast<SVGElement*>(m_node); }

bool Element::hasAttribute(std::string_view name) const { return m_node && element()->hasAttribute(name); }

const std::string& Element::getAttribute(std::string_view name) const
{
    static const std::string empty;
    return m_node ? element()->getAttribute(name) : empty;
}

std::vector<Node> Element::children() const
{
    std::vector<Node> result;
    if (m_node == nullptr)
        return result;
    result.reserve(std::size_t(element()->childCount()));
    for (SVGNode* n : element()->children())
        result.emplace_back(n);
    return result;
}

Matrix Element::getGlobalMatrix() const
{
    if (m_node == nullptr)
        return Matrix();
    Transform t = element()->localTransform();
    for (const SVGElement* p = element()->parentElement(); p; p = p->parentElement())
        t = t.then(p->localTransform());
    return Matrix(t);
}

namespace {

void renderElementInto(const SVGElement* element, Bitmap& bitmap, const Transform& matrix)
{
    std::shared_ptr<Canvas> canvas = Canvas::create(bitmap.surface());
    DrawContext context(nullptr, nullptr, matrix, RenderMode::Painting, canvas);
    element->render(context);
    bitmap.surface().flush();
}

// A whole pixel count, or 0 (a size the bitmap refuses) when the value is
// not a usable number.
int pixelCount(float value)
{
    const double v = std::ceil(double(value));
    return (v >= 0 && v <= 1e9) ? int(v) : 0;
}

// Fills in a side <= 0 from the other and the aspect of w by h.
void deriveSize(int& width, int& height, float w, float h)
{
    if (width <= 0 && height <= 0) {
        width = pixelCount(w);
        height = pixelCount(h);
    } else if (width <= 0) {
        width = pixelCount(float(height) * w / h);
    } else if (height <= 0) {
        height = pixelCount(float(width) * h / w);
    }
}

}  // namespace

void Element::render(Bitmap& bitmap, const Matrix& matrix) const
{
    if (m_node == nullptr || bitmap.isNull())
        return;
    renderElementInto(element(), bitmap, matrix.toTransform());
}

Bitmap Element::renderToBitmap(int width, int height, std::uint32_t backgroundColor) const
{
    if (m_node == nullptr)
        return Bitmap();
    const Rect b = element()->localTransform().transformRect(element()->paintBoundingBox());
    if (!(b.w > 0) || !(b.h > 0))
        return Bitmap();
    deriveSize(width, height, b.w, b.h);
    if (width < 1 || height < 1)
        return Bitmap();
    const float sx = float(width) / b.w;
    const float sy = float(height) / b.h;
    Bitmap bitmap(width, height);
    if (bitmap.isNull())
        return bitmap;
    // A new bitmap starts transparent black already; filling it again costs
    // a pass over every pixel.
    if (backgroundColor != 0)
        bitmap.clear(backgroundColor);
    render(bitmap, Matrix(sx, 0, 0, sy, -b.x * sx, -b.y * sy));
    return bitmap;
}

// ---- Document ----

Document::Document() = default;

Document::~Document()
{
    closeTreeReadings();
    noteNodeDetached();
}

bool TreeReading::begin()
{
    int expected = Open;
    return m_phase.compare_exchange_strong(expected, Reading, std::memory_order_acq_rel);
}

void TreeReading::end()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_phase.store(Closed, std::memory_order_release);
    m_ended.notify_all();
}

void TreeReading::askToStop()
{
    int expected = Open;
    if (m_phase.compare_exchange_strong(expected, Closed, std::memory_order_acq_rel) || expected == Closed)
        return;
    // Under way: the reader stops after the step it is in.
    m_stop.store(true, std::memory_order_release);
}

void TreeReading::close()
{
    askToStop();
    if (m_phase.load(std::memory_order_acquire) == Closed)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait(lock, [this] { return m_phase.load(std::memory_order_acquire) == Closed; });
}

std::shared_ptr<TreeReading> Document::openTreeReading()
{
    // Readings already over take no room.
    std::erase_if(m_treeReadings, [](const std::shared_ptr<TreeReading>& reading) { return reading.use_count() == 1; });
    auto reading = std::make_shared<TreeReading>();
    m_treeReadings.push_back(reading);
    return reading;
}

void Document::closeTreeReadingsNow()
{
    std::vector<std::shared_ptr<TreeReading>> readings;
    readings.swap(m_treeReadings);
    // Every reader is asked first, so that they stop side by side.
    for (const std::shared_ptr<TreeReading>& reading : readings)
        reading->askToStop();
    for (const std::shared_ptr<TreeReading>& reading : readings)
        reading->close();
}

void Document::setRootElement(std::unique_ptr<SVGRootElement> root)
{
    closeTreeReadings();
    if (ModelChangeObserver* observer = modelChangeObserver())
        observer->rootWillBeReplaced(*this);
    // The elements whose paint waits for a reader go with the old root.
    m_paintPending = false;
    m_paintedElements.clear();
    m_rootElement = std::move(root);
    m_references.reset();
    if (m_rootElement)
        SVGNode::markSubtree(m_rootElement.get(), true);
    noteNodeDetached();
    noteLayoutInvalid();
    noteModelChange();
}

void Document::setBaseFolder(std::string_view folder)
{
    closeTreeReadings();
    m_baseFolder.assign(folder);
    noteLayoutInvalid();
    noteModelChange();
}

std::unique_ptr<Document> Document::loadFromData(const char* data, std::size_t length, std::string_view baseFolder)
{
    if (data == nullptr || length > kMaxSvgSourceBytes)
        return nullptr;
    std::unique_ptr<Document> document(new Document());
    document->m_baseFolder.assign(baseFolder);
    if (!parseSvgText(document.get(), data, length) || !document->m_rootElement)
        return nullptr;
    document->updateLayout();
    return document;
}

std::unique_ptr<Document> Document::loadFromDataWithin(const char* data, std::size_t length, std::size_t maxLength)
{
    if (data == nullptr || length > maxLength)
        return nullptr;
    std::unique_ptr<Document> document(new Document());
    if (!parseSvgText(document.get(), data, length) || !document->m_rootElement)
        return nullptr;
    document->updateLayout();
    return document;
}

std::unique_ptr<Document> Document::loadFromRewrittenData(const char* data, std::size_t length,
                                                          std::string_view baseFolder)
{
    if (data == nullptr || length > 2 * kMaxSvgSourceBytes)
        return nullptr;
    std::unique_ptr<Document> document(new Document());
    document->m_baseFolder.assign(baseFolder);
    if (!parseSvgText(document.get(), data, length) || !document->m_rootElement)
        return nullptr;
    document->updateLayout();
    return document;
}

std::unique_ptr<Document> Document::loadFromData(const std::string& data, std::string_view baseFolder)
{
    return loadFromData(data.data(), data.size(), baseFolder);
}

std::unique_ptr<Document> Document::loadFromData(const char* data)
{
    return data ? loadFromData(data, std::strlen(data)) : nullptr;
}

void Document::setCanvasSize(float width, float height, bool clearSize)
{
    if (!m_rootElement)
        return;
    const std::string w = std::to_string(std::lround(double(width)));
    const std::string h = std::to_string(std::lround(double(height)));
    if (clearSize) {
        m_rootElement->setAttribute(kSpecificityProgram, PropertyID::Width, "");
        m_rootElement->setAttribute(kSpecificityProgram, PropertyID::Height, "");
    } else {
        m_rootElement->setAttribute(kSpecificityProgram, PropertyID::Width, w + "px");
        m_rootElement->setAttribute(kSpecificityProgram, PropertyID::Height, h + "px");
    }
    m_rootElement->setAttribute(kSpecificityProgram, PropertyID::ViewBox, "0 0 " + w + " " + h);
}

Box Document::boundingBox() const
{
    if (!m_rootElement)
        return Box(Rect::invalid());
    const Rect box = m_rootElement->paintBoundingBox();
    if (box.isInvalid())
        return Box(Rect::invalid());
    return Box(m_rootElement->localTransform().transformRect(box));
}

namespace {

// More changed nodes than this between two layouts: the whole tree is laid
// out again, which then costs less than finding what depends on them. A
// paste of a thousand shapes into a large icon stays below it: laying out
// what it added costs a small part of laying out the icon.
constexpr std::size_t kMaxTrackedLayoutChanges = 2048;

// The element whose subtree is laid out again when `element` changed: the
// element itself, or the text it is part of (a text lays its spans out as
// one run). Null when the change can reach elements outside that subtree:
// the root (sizes, viewport), and whatever lives in clip paths, masks,
// markers, patterns, symbols and style sheets, which other elements draw or
// measure through.
SVGElement* layoutTopFor(SVGElement* element, const SVGRootElement* root)
{
    if (element == root)
        return nullptr;
    SVGElement* top = element;
    for (SVGElement* a = element; a && a != root; a = a->parentElement()) {
        switch (a->id()) {
        case ElementID::Text:
            top = a;
            break;
        case ElementID::Circle:
        case ElementID::Defs:
        case ElementID::Ellipse:
        case ElementID::G:
        case ElementID::Image:
        case ElementID::Line:
        case ElementID::LinearGradient:
        case ElementID::Path:
        case ElementID::Polygon:
        case ElementID::Polyline:
        case ElementID::RadialGradient:
        case ElementID::Rect:
        case ElementID::Stop:
        case ElementID::Svg:
        case ElementID::Tspan:
        case ElementID::Use:
            break;
        default:
            return nullptr;
        }
    }
    return top;
}

// Lays out `element`'s subtree with the state its ancestors hand down, as a
// layout of the whole tree would.
void layOutSubtree(SVGElement* element)
{
    std::vector<const SVGElement*> ancestors;
    for (const SVGElement* a = element->parentElement(); a; a = a->parentElement())
        ancestors.push_back(a);
    std::deque<InheritedStyleState> states(1);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        states.emplace_back(&states.back(), *it);
    element->layout(states.back());
}

void forgetBoxesAbove(const SVGElement* element)
{
    for (const SVGElement* a = element->parentElement(); a; a = a->parentElement())
        a->invalidatePaintBox();
}

// The root's attributes that its descendants' layout can depend on: all but
// its size and viewBox, which reach them only through lengths resolved
// against the viewport (see Document::noteViewportLengthUsed).
std::string rootStyleText(const SVGRootElement& root)
{
    std::string text;
    for (const AttributeEntry& entry : root.attributes()) {
        switch (entry.id) {
        case PropertyID::Width:
        case PropertyID::Height:
        case PropertyID::ViewBox:
        case PropertyID::PreserveAspectRatio:
            continue;
        default:
            break;
        }
        text += std::to_string(static_cast<int>(entry.id));
        text += ':';
        text += std::to_string(entry.specificity);
        text += ':';
        text += std::to_string(entry.value.size());
        text += ':';
        text += entry.value;
    }
    return text;
}

// Lays out again what the changed nodes and the parents that lost children
// reach; false (nothing done) when that cannot be told apart from the rest.
// `rootAlone`: a change of the root reaches nothing below it (only its size
// or viewBox changed, and no layout resolved a length against them).
bool layOutChanged(SVGRootElement* root, const std::vector<SVGNode*>& changed, const std::vector<SVGNode*>& left,
                   bool rootAlone)
{
    // The root's size comes from its content when no viewBox states it.
    const Rect& viewBox = root->viewBox();
    if (!viewBox.isValid() || !(viewBox.w > 0) || !(viewBox.h > 0))
        return false;
    std::vector<SVGElement*> tops;
    std::vector<SVGElement*> shrunk;
    bool layRoot = false;
    for (SVGNode* node : changed) {
        SVGElement* element = node->isElement() ? static_cast<SVGElement*>(node) : node->parentElement();
        if (element == root && node == root && rootAlone) {
            layRoot = true;
            continue;
        }
        SVGElement* top = element ? layoutTopFor(element, root) : nullptr;
        if (!top)
            return false;
        tops.push_back(top);
    }
    for (SVGNode* node : left) {
        auto* parent = static_cast<SVGElement*>(node);
        if (parent == root) {
            shrunk.push_back(parent);
            continue;
        }
        SVGElement* top = layoutTopFor(parent, root);
        if (!top)
            return false;
        // A text lays its spans out as one run: one fewer changes the rest.
        if (top != parent || top->id() == ElementID::Text)
            tops.push_back(top);
        else
            shrunk.push_back(parent);
    }
    if (layRoot) {
        root->layOutAlone();
        root->invalidatePaintBox();
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    const std::unordered_set<const SVGElement*> listed(tops.begin(), tops.end());
    for (SVGElement* top : tops) {
        bool covered = false;
        for (const SVGElement* a = top->parentElement(); a && !covered; a = a->parentElement())
            covered = listed.count(a) != 0;
        if (covered)
            continue;
        layOutSubtree(top);
        forgetBoxesAbove(top);
    }
    for (SVGElement* parent : shrunk) {
        parent->invalidatePaintBox();
        forgetBoxesAbove(parent);
    }
    return true;
}

// More elements than this with paint written since the last layout: the
// paint of the whole tree is resolved again, which costs less than sorting
// out which of them lie inside others (a colour adjustment of the whole
// icon writes every element).
constexpr std::size_t kMaxTrackedPaintChanges = 4096;

// Asks for the memory a paint layout of `node` reads first (its links and
// attribute list) and for that of the node after it, so that the loads of
// the next elements overlap with the work on this one: a paint layout does
// little per element, and on a large icon most of its time went to waiting
// for each element's memory in turn.
void prefetchPaintReads(const SVGNode* node)
{
    if (!node)
        return;
    const char* bytes = reinterpret_cast<const char*>(node);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + 128);
}

void prefetchAttributes(const SVGNode* node)
{
    if (!node || !node->isElement())
        return;
    // The paint entries are often the last ones (an edit appends what the
    // source did not have): every line of the list, up to a few.
    const AttributeList& attributes = static_cast<const SVGElement*>(node)->attributes();
    const char* begin = reinterpret_cast<const char*>(attributes.data());
    const char* end = begin + std::min<std::size_t>(attributes.size() * sizeof(AttributeEntry), 8 * 64);
    for (const char* line = begin; line < end; line += 64)
        __builtin_prefetch(line);
}

// The element's paint values and those of its subtree resolved again from
// what its ancestors hand down, as a layout of the whole tree would resolve
// them; nothing else is laid out.
void layOutPaintSubtree(Document& document, SVGElement* top)
{
    // What the ancestors hand down; the root has none to read.
    InheritedPaint above;
    int depth = 1;
    if (top->parentElement()) {
        std::vector<const SVGElement*> ancestors;
        for (const SVGElement* a = top->parentElement(); a; a = a->parentElement())
            ancestors.push_back(a);
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
            above = InheritedPaint(above, **it);
        depth = int(ancestors.size()) + 1;
    }
    PaintServerLookups servers(top->rootElement());
    // The state depth a layout gives each element: one more than its
    // ancestors; children of an element at the depth bound are not laid
    // out (SVGElement::layoutChildren).
    struct Frame {
        SVGElement* element;
        InheritedPaint paint;
        int depth;
        SVGNode* next;
    };
    std::vector<Frame> frames;
    frames.reserve(16);
    auto enter = [&](SVGElement* element, const InheritedPaint& parent, int depth) {
        SVGNode* first = depth < kMaxSvgDepth ? element->firstChild() : nullptr;
        // What comes after this element is asked for before its own work:
        // its first child, or else the sibling after it, with the sibling
        // after that.
        SVGNode* after = first ? first : element->nextSibling();
        if (after) {
            prefetchAttributes(after);
            prefetchPaintReads(after->nextSibling());
        }
        frames.push_back({element, InheritedPaint(parent, *element), depth, first});
        const SVGElement* outer = document.noteLayingOut(element);
        element->layoutPaint(frames.back().paint, &servers);
        document.noteLayingOut(outer);
    };
    enter(top, above, depth);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        SVGNode* node = frame.next;
        if (!node) {
            frames.pop_back();
            continue;
        }
        frame.next = node->nextSibling();
        // The child's frame is made from `frame` before the list grows
        // (and `frame` may move).
        if (node->isElement())
            enter(static_cast<SVGElement*>(node), frame.paint, frame.depth + 1);
    }
}

// The paint of the painted elements' subtrees (of the whole tree when
// `all`) resolved again; false, with nothing done, when a painted element
// lies where other elements draw it (clip paths, masks, markers, patterns,
// symbols: their boxes and pictures reach the elements that use them).
bool layOutPainted(Document& document, SVGRootElement* root, const std::vector<SVGElement*>& painted, bool all)
{
    if (all) {
        layOutPaintSubtree(document, root);
        return true;
    }
    if (painted.empty())
        return true;
    std::vector<SVGElement*> tops;
    tops.reserve(painted.size());
    for (SVGElement* element : painted) {
        if (element != root && !layoutTopFor(element, root))
            return false;
        tops.push_back(element);
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    const std::unordered_set<const SVGElement*> listed(tops.begin(), tops.end());
    for (SVGElement* top : tops) {
        bool covered = false;
        for (const SVGElement* a = top->parentElement(); a && !covered; a = a->parentElement())
            covered = listed.count(a) != 0;
        if (covered)
            continue;
        layOutPaintSubtree(document, top);
        forgetBoxesAbove(top);
    }
    return true;
}

}  // namespace

void Document::updateLayout()
{
    if (!m_rootElement)
        return;
    // Commands lay out after their edit and again when they refresh the
    // views; on a large icon each layout is a noticeable share of the step.
    const std::uint64_t changes = modelChangeCount();
    if (m_laidOut && changes == m_laidOutAt)
        return;
    // Paint left to a reader is part of what this layout resolves.
    m_paintPending = false;
    if (paintAloneChanged()) {
        // Only paint was written: the geometry stands, and the paint is
        // resolved by its first reader (resolvePendingPaint), which lays it
        // out exactly as this layout would have.
        m_paintPending = !m_paintedElements.empty() || m_paintedAll;
        m_laidOutAt = changes;
        return;
    }
    m_laysOut = true;
    m_layingOut = nullptr;
    try {
        const bool rootAlone = !m_viewportLengthsUsed && rootStyleText(*m_rootElement) == m_rootStyleText;
        // Paint first: what the changed nodes' layout gives then stands,
        // whatever their subtrees' paint already had.
        if (!m_laidOut || m_changedAll || !changedIdsStayLocal() ||
            !layOutPainted(*this, m_rootElement.get(), m_paintedElements, m_paintedAll) ||
            !layOutChanged(m_rootElement.get(), m_changedNodes, m_leftParents, rootAlone)) {
            m_laidOutIds.clear();
            m_idLookups.clear();
            m_idLookupsOverflowed = false;
            m_viewportLengthsUsed = false;
            const InheritedStyleState state;
            m_rootElement->layout(state);
        }
        m_rootStyleText = rootStyleText(*m_rootElement);
    } catch (...) {
        m_laysOut = false;
        m_viewportLengthsUsed = true;
        throw;
    }
    m_laysOut = false;
    m_laidOut = true;
    m_laidOutAt = changes;
    m_changedAll = false;
    m_changedIds.clear();
    m_changedNodes.clear();
    m_leftParents.clear();
    m_paintedElements.clear();
    m_paintedAll = false;
}

bool Document::paintAloneChanged() const
{
    if (!m_laidOut || m_changedAll || !m_changedNodes.empty() || !m_leftParents.empty() || !m_changedIds.empty())
        return false;
    if (rootStyleText(*m_rootElement) != m_rootStyleText)
        return false;
    // A root without a usable viewBox takes its size from its content: its
    // layouts are whole ones.
    const Rect& viewBox = m_rootElement->viewBox();
    if (!viewBox.isValid() || !(viewBox.w > 0) || !(viewBox.h > 0))
        return false;
    if (m_paintedAll)
        return true;
    // Paint inside what other elements draw (clip paths, masks, markers,
    // patterns, symbols) is laid out with the whole tree.
    for (SVGElement* element : m_paintedElements)
        if (element != m_rootElement.get() && !layoutTopFor(element, m_rootElement.get()))
            return false;
    return true;
}

void Document::resolvePaintNow()
{
    m_paintPending = false;
    if (!m_rootElement)
        return;
    m_laysOut = true;
    m_layingOut = nullptr;
    try {
        // paintAloneChanged made sure that none of the elements lies where a
        // paint-only layout cannot reach.
        layOutPainted(*this, m_rootElement.get(), m_paintedElements, m_paintedAll);
    } catch (...) {
        m_laysOut = false;
        m_viewportLengthsUsed = true;
        noteLayoutInvalid();
        throw;
    }
    m_laysOut = false;
    m_paintedElements.clear();
    m_paintedAll = false;
}

void Document::resolvePendingPaintOf(SVGNode* node)
{
    // The subtree's paint comes from its own attributes and its ancestors'
    // alone: resolved from them now, it is what the pending pass would give
    // it, and the elements around it keep theirs until that pass.
    if (!m_paintPending || !node || !node->isElement() || !node->isInDocumentTree())
        return;
    layOutPaintSubtree(*this, static_cast<SVGElement*>(node));
}

void Document::noteNodeChanged(SVGNode* node)
{
    // Nodes outside the tree first, without touching the lists: copies made
    // elsewhere (on other threads too) may still name this document. The
    // flag lives in the node, so nothing of this document is read for them.
    if (!node || !node->isInDocumentTree())
        return;
    if (m_changedAll || (!m_changedNodes.empty() && m_changedNodes.back() == node))
        return;
    if (m_changedNodes.size() + m_leftParents.size() >= kMaxTrackedLayoutChanges) {
        noteLayoutInvalid();
        return;
    }
    m_changedNodes.push_back(node);
}

void Document::notePaintChanged(SVGElement* element)
{
    // As noteNodeChanged: nodes outside the tree are not this document's
    // to track.
    if (!element || !element->isInDocumentTree())
        return;
    if (m_changedAll || m_paintedAll || (!m_paintedElements.empty() && m_paintedElements.back() == element))
        return;
    if (m_paintedElements.size() >= kMaxTrackedPaintChanges) {
        m_paintedAll = true;
        m_paintedElements.clear();
        m_paintedElements.shrink_to_fit();
        return;
    }
    m_paintedElements.push_back(element);
}

void Document::noteNodeLeaving(SVGNode* node)
{
    if (!node || !node->parentElement() || node->isInDocumentTree() || !node->parentElement()->isInDocumentTree() ||
        m_changedAll)
        return;
    // What was noted inside the leaving subtree is not laid out: it may be
    // gone by the next layout. Everything noted was in the tree when noted,
    // and the leaving subtree alone has left it since.
    auto inside = [](const SVGNode* noted) { return !noted->isInDocumentTree(); };
    m_changedNodes.erase(std::remove_if(m_changedNodes.begin(), m_changedNodes.end(), inside), m_changedNodes.end());
    m_leftParents.erase(std::remove_if(m_leftParents.begin(), m_leftParents.end(), inside), m_leftParents.end());
    m_paintedElements.erase(std::remove_if(m_paintedElements.begin(), m_paintedElements.end(), inside),
                            m_paintedElements.end());
    if (m_changedNodes.size() + m_leftParents.size() >= kMaxTrackedLayoutChanges) {
        noteLayoutInvalid();
        return;
    }
    if (m_leftParents.empty() || m_leftParents.back() != node->parentElement())
        m_leftParents.push_back(node->parentElement());
}

void Document::noteIdChanged(std::string_view id)
{
    if (!m_changedAll && m_laidOutIds.find(id) != m_laidOutIds.end() && m_changedIds.find(id) == m_changedIds.end())
        m_changedIds.emplace(id);
}

void Document::noteViewportLengthUsed() const
{
    if (m_laysOut)
        m_viewportLengthsUsed = true;
}

std::uint32_t Document::noteIdLookedUp(std::string_view id) const
{
    if (!m_laysOut)
        return kNoIdNote;
    auto it = m_laidOutIds.find(id);
    if (it == m_laidOutIds.end())
        it = m_laidOutIds.emplace(std::string(id), static_cast<std::uint32_t>(m_laidOutIds.size())).first;
    noteIdLookedUpAgain(it->second);
    return it->second;
}

void Document::noteIdLookedUpAgain(std::uint32_t note) const
{
    if (!m_laysOut || note == kNoIdNote || m_idLookupsOverflowed)
        return;
    // Beyond this many lookups, laying the whole tree out again when a
    // looked-up id changes costs less than keeping track of them.
    constexpr std::size_t kMaxIdLookups = std::size_t(1) << 16;
    if (m_idLookups.size() >= kMaxIdLookups) {
        m_idLookupsOverflowed = true;
        m_idLookups.clear();
        m_idLookups.shrink_to_fit();
        return;
    }
    // A lookup outside any element's layout names no element that is laid
    // out again: a change of its id lays out the whole tree.
    const std::pair<std::uint32_t, int> lookup{note, m_layingOut ? m_layingOut->serial() : kNoLooker};
    if (m_idLookups.empty() || m_idLookups.back() != lookup)
        m_idLookups.push_back(lookup);
}

const SVGElement* Document::noteLayingOut(const SVGElement* element) const
{
    const SVGElement* before = m_layingOut;
    m_layingOut = element;
    return before;
}

// Whether the elements that looked up a changed id are all laid out again
// by the partial layout of the changed nodes.
bool Document::changedIdsStayLocal() const
{
    if (m_changedIds.empty())
        return true;
    if (m_idLookupsOverflowed)
        return false;
    std::vector<std::uint32_t> changed;
    for (const std::string& id : m_changedIds)
        if (const auto it = m_laidOutIds.find(id); it != m_laidOutIds.end())
            changed.push_back(it->second);
    std::sort(changed.begin(), changed.end());
    std::vector<int> relaid;
    relaid.reserve(m_changedNodes.size());
    for (const SVGNode* node : m_changedNodes) {
        const SVGNode* element = node->isElement() ? node : node->parentElement();
        if (element)
            relaid.push_back(element->serial());
    }
    std::sort(relaid.begin(), relaid.end());
    for (const auto& [id, serial] : m_idLookups)
        if (std::binary_search(changed.begin(), changed.end(), id) &&
            (serial == kNoLooker || !std::binary_search(relaid.begin(), relaid.end(), serial)))
            return false;
    return true;
}

void Document::noteLayoutInvalid()
{
    // What the last layout left to a reader is resolved now: the lists it
    // needs are cleared below, and readers before the next layout see the
    // paint of the last one.
    if (m_paintPending && !m_changedAll)
        resolvePaintNow();
    m_paintPending = false;
    m_changedIds.clear();
    m_changedAll = true;
    m_changedNodes.clear();
    m_leftParents.clear();
    m_paintedElements.clear();
    m_paintedAll = false;
}

void Document::render(Bitmap& bitmap, const Matrix& matrix) const
{
    if (bitmap.isNull() || !m_rootElement)
        return;
    renderElementInto(m_rootElement.get(), bitmap, matrix.toTransform());
}

Bitmap Document::renderToBitmap(int width, int height, std::uint32_t backgroundColor) const
{
    if (!m_rootElement)
        return Bitmap();
    const float w = m_rootElement->intrinsicWidth();
    const float h = m_rootElement->intrinsicHeight();
    if (w == 0 || h == 0)
        return Bitmap();
    deriveSize(width, height, w, h);
    if (width < 1 || height < 1)
        return Bitmap();
    Bitmap bitmap(width, height);
    if (bitmap.isNull())
        return bitmap;
    // A new bitmap starts transparent black already; filling it again costs
    // a pass over every pixel.
    if (backgroundColor != 0)
        bitmap.clear(backgroundColor);
    render(bitmap, Matrix(float(width) / w, 0, 0, float(height) / h, 0, 0));
    return bitmap;
}

const TreeReferenceIndex& Document::referenceIndex() const
{
    if (!m_references) {
        auto index = std::make_unique<TreeReferenceIndex>();
        std::vector<SVGElement*> stack;
        if (m_rootElement)
            stack.push_back(m_rootElement.get());
        while (!stack.empty()) {
            SVGElement* element = stack.back();
            stack.pop_back();
            index->noteElement(*element, true);
            for (SVGNode* c = element->lastChild(); c; c = c->previousSibling())
                if (c->isElement())
                    stack.push_back(static_cast<SVGElement*>(c));
        }
        m_references = std::move(index);
    }
    return *m_references;
}

void Document::noteReferencesWrite(const SVGElement& element, PropertyID id, bool written)
{
    if (m_references)
        m_references->noteProperty(element, id, written);
}

void Document::noteSubtreeReferences(SVGNode* top, bool entered)
{
    if (!m_references || !top || !top->isElement())
        return;
    std::vector<SVGElement*> stack{static_cast<SVGElement*>(top)};
    while (!stack.empty()) {
        SVGElement* element = stack.back();
        stack.pop_back();
        m_references->noteElement(*element, entered);
        for (SVGNode* c = element->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

Element Document::getElementById(std::string_view id) const
{
    if (!m_rootElement)
        return Element();
    return Element(m_rootElement->findElementById(id));
}

}  // namespace wxlunasvg
