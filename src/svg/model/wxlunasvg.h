// The element model's public face: bitmaps, matrices, boxes, handles over
// the element tree and the document that owns a parsed tree.
//
// There is no hidden layout step: after any edit of attributes or of the
// tree, call Document::updateLayout before rendering, asking for a layout box
// or reading the root's intrinsic size. Element::computeBoundingBox needs no
// layout.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Surface.h"

namespace wxlunasvg {

class SVGNode;
class SVGElement;
class SVGRootElement;
struct Rect;
class Transform;

// A pixel buffer: rows from the top, stride() bytes apart (width * 4), each
// pixel a native-endian 32-bit word of premultiplied alpha, red, green, blue
// (alpha in the high byte). Copies share the pixels; moving leaves the
// source null.
class Bitmap {
public:
    Bitmap() = default;
    // A transparent bitmap; null when the size is refused.
    Bitmap(int width, int height);
    explicit Bitmap(swgfx::Surface surface) : m_surface(std::move(surface)) {}

    Bitmap(const Bitmap&) = default;
    Bitmap& operator=(const Bitmap&) = default;
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    bool isNull() const { return m_surface.isNull(); }
    bool valid() const { return !isNull(); }
    int width() const { return m_surface ? m_surface.width() : 0; }
    int height() const { return m_surface ? m_surface.height() : 0; }
    int stride() const { return m_surface ? m_surface.stride() : 0; }
    std::uint8_t* data() const { return m_surface ? m_surface.data() : nullptr; }

    // Sets every pixel to the colour 0xRRGGBBAA (stored premultiplied).
    void clear(std::uint32_t rgba);

    const swgfx::Surface& surface() const { return m_surface; }

private:
    swgfx::Surface m_surface;
};

// Six floats: (x, y) -> (a*x + c*y + e, b*x + d*y + f).
class Matrix {
public:
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, e = 0.f, f = 0.f;

    Matrix() = default;
    Matrix(float a_, float b_, float c_, float d_, float e_, float f_) : a(a_), b(b_), c(c_), d(d_), e(e_), f(f_) {}
    explicit Matrix(const Transform& t);
    Transform toTransform() const;
};

// x, y, w, h; invalid when w or h is below 0.
class Box {
public:
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;

    Box() = default;
    Box(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    Box(const Rect& r);
    bool isValid() const { return w >= 0 && h >= 0; }
};

class Element;
class Document;
class TreeReferenceIndex;
enum class PropertyID : std::uint8_t;

// A light, non-owning handle over a node of the tree (possibly none).
class Node {
public:
    Node() = default;
    explicit Node(SVGNode* node) : m_node(node) {}

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool isElement() const;
    Element toElement() const;
    Element parentElement() const;
    // The node's process-wide serial; the handle must hold a node.
    int uniqueId() const;

    SVGNode* node() const { return m_node; }
    bool operator==(const Node& o) const { return m_node == o.m_node; }

protected:
    SVGNode* m_node = nullptr;
};

class Element : public Node {
public:
    Element() = default;
    explicit Element(SVGElement* element);

    bool hasAttribute(std::string_view name) const;
    // The stored text; empty for a null handle, an unknown name or a missing
    // attribute (hasAttribute tells "missing" and "empty" apart).
    const std::string& getAttribute(std::string_view name) const;
    std::vector<Node> children() const;
    // This element's transform followed by each ancestor's, up to the root.
    Matrix getGlobalMatrix() const;
    // Draws the element and its subtree; `matrix` maps the parent's
    // coordinates to bitmap pixels. Needs an up-to-date layout.
    void render(Bitmap& bitmap, const Matrix& matrix = Matrix()) const;
    // A new bitmap with the element alone scaled to fill it; a side <= 0 is
    // derived from the other and the element's aspect. Null when the element
    // has no area.
    Bitmap renderToBitmap(int width = 0, int height = 0, std::uint32_t backgroundColor = 0x00000000) const;
    // The box from the element's raw geometry attributes, in its parent's
    // coordinates; no layout needed. (0, 0, 0, 0) for a null handle.
    Box computeBoundingBox() const;

    SVGElement* element() const;
};

// Limits checked before work starts.
constexpr std::size_t kMaxSvgSourceBytes = std::size_t(16) * 1024 * 1024;
constexpr int kMaxSvgElements = 20000;
// Nesting depth of elements (the parser refuses deeper input; layout,
// rendering and every other recursive pass stay within it).
constexpr int kMaxSvgDepth = 256;
// Attribute text that the copies "use" elements stand for may hold
// together, in the element model's copies of one document and in each
// export that expands them itself: as much as the largest accepted source.
// Long path data copied many times would otherwise cost every later pass.
constexpr std::size_t kMaxUseCopyBytes = kMaxSvgSourceBytes;

// The number of elements a parse of `text` would build, counted the way the
// parser counts (elements it knows, none inside an element it skips), and
// without building any: one pass, no allocation, so a source far over
// kMaxSvgElements is told apart before any costlier reading of it. Text that
// does not parse gives the count up to where it stops making sense.
std::size_t countSvgElements(std::string_view text);

// One reading of a document's whole tree by a thread other than the one
// that edits it (a worker copying the tree while the window goes on). The
// editing thread opens it (Document::openTreeReading); every change of the
// tree on that thread first closes the readings open: one not begun yet
// never begins, and one under way is asked to stop and waited for, which
// costs the reader's current step, not the rest of its reading. So the
// reader sees the tree exactly as it stood when the reading was opened.
class TreeReading {
public:
    TreeReading() = default;
    TreeReading(const TreeReading&) = delete;
    TreeReading& operator=(const TreeReading&) = delete;

    // On the reading thread, once: false when the tree changed since the
    // reading was opened (or the document is gone); the tree is not to be
    // read then.
    bool begin();
    // On the reading thread, between its steps: the editing thread waits to
    // change the tree, and the reader gives up (calls end) at once.
    bool stopAsked() const { return m_stop.load(std::memory_order_acquire); }
    // On the reading thread, once after a begin that succeeded: the tree is
    // not touched after this.
    void end();

    // On the editing thread: a reading not begun never begins, and one
    // under way is asked to stop.
    void askToStop();
    // On the editing thread: no reading of the tree runs from here on.
    void close();

private:
    enum Phase : int { Open, Reading, Closed };
    std::atomic<int> m_phase{Open};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_ended;
};

class Document {
public:
    // Parses SVG text into a new, laid-out document; null on failure (also
    // when the text is over kMaxSvgSourceBytes, holds more than
    // kMaxSvgElements elements or nests deeper than kMaxSvgDepth).
    // `baseFolder`, when not empty, is the folder that relative image file
    // references are resolved against; without it only "data:" images load.
    static std::unique_ptr<Document> loadFromData(const char* data, std::size_t length,
                                                  std::string_view baseFolder = {});
    static std::unique_ptr<Document> loadFromData(const std::string& data, std::string_view baseFolder = {});
    static std::unique_ptr<Document> loadFromData(const char* data);
    // The same for a text this program wrote from a source that passed
    // these limits (a normalised copy): what the rewriting added may take it
    // past kMaxSvgSourceBytes, up to twice that; the element and depth
    // limits hold as for any text.
    static std::unique_ptr<Document> loadFromRewrittenData(const char* data, std::size_t length,
                                                           std::string_view baseFolder = {});
    // The same as loadFromData for a caller that bounds its own work
    // otherwise (a process with time and memory caps): the text may be up
    // to `maxLength` bytes; the element and depth limits hold as for any
    // text.
    static std::unique_ptr<Document> loadFromDataWithin(const char* data, std::size_t length, std::size_t maxLength);

    virtual ~Document();

    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Writes width/height ("48px", or empty texts with clearSize) and the
    // viewBox "0 0 w h" at the program's specificity; call updateLayout next.
    void setCanvasSize(float width, float height, bool clearSize);
    Box boundingBox() const;
    // Lays the tree out again; does nothing when no element tree of the
    // process changed since the last layout (a layout of an unchanged tree
    // gives what it gave). When the tree told which of its nodes changed
    // since (noteNodeChanged), only the subtrees that depend on them are
    // laid out again, with what they inherit from their ancestors.
    void updateLayout();
    // Called by the tree itself: `node` of this document (in its tree or
    // not) changed its attributes, text or children, or is leaving the tree
    // (its subtree already counts as outside it, and it is still linked to
    // its parent); noteLayoutInvalid says that anything may have changed
    // (the id map, the root). Edits of nodes outside the tree are ignored,
    // at a cost that does not grow with the depth of the tree.
    void noteNodeChanged(SVGNode* node);
    // Called by the tree itself for an attribute write of a paint property
    // (isPaintOnlyProperty): the next layout resolves the paint of the
    // element's subtree again and leaves its geometry as it is.
    void notePaintChanged(SVGElement* element);
    // Called by every reader of laid-out paint (colours, opacities, boxes
    // that depend on whether a stroke is drawn, the pictures): a layout
    // whose edits since the last one wrote only paint leaves that paint to
    // the first reader, so that a step which recolours the whole icon does
    // not resolve it once for the step and again for its refresh.
    void resolvePendingPaint()
    {
        if (m_paintPending)
            resolvePaintNow();
    }
    // Called by the tree for a subtree about to leave it: the paint left to
    // a reader is resolved for that subtree alone (it costs what the
    // removal costs); the rest stays for the first reader.
    void resolvePendingPaintOf(SVGNode* node);
    void noteNodeLeaving(SVGNode* node);
    void noteLayoutInvalid();
    // Called by the root's id map: the element `id` names changed (the id
    // came, went or names another element). References by id are resolved
    // when laid out, so only an id some layout looked up since the last
    // whole layout makes the next one whole; no laid-out value depends on
    // the others.
    void noteIdChanged(std::string_view id);
    // Called by the root's id lookups: remembered while a layout runs, with
    // the element whose layout looked the id up. A change of the id then
    // lays out the whole tree again only when one of those elements is not
    // laid out again anyway. Gives the number the id is kept under until
    // the next whole layout (kNoIdNote outside a layout), for
    // noteIdLookedUpAgain.
    std::uint32_t noteIdLookedUp(std::string_view id) const;
    // The same note for an id whose number noteIdLookedUp gave in this
    // layout, without searching for the id again (a pass that resolves the
    // same paint server for many elements); nothing for kNoIdNote.
    void noteIdLookedUpAgain(std::uint32_t note) const;
    static constexpr std::uint32_t kNoIdNote = 0xFFFFFFFFu;
    // Called by an element's layout: the element whose layout looks ids up
    // from here on; gives the one before, which the caller puts back.
    const SVGElement* noteLayingOut(const SVGElement* element) const;
    // Called where a layout resolves a length against a viewport's size
    // (percentages): until the next whole layout, a change of the root's
    // size or viewBox lays out the whole tree again; otherwise only the
    // root's own part.
    void noteViewportLengthUsed() const;
    void render(Bitmap& bitmap, const Matrix& matrix = Matrix()) const;
    Bitmap renderToBitmap(int width = 0, int height = 0, std::uint32_t backgroundColor = 0x00000000) const;
    Element getElementById(std::string_view id) const;
    // The ids, gradients and paint references of the tree (see
    // ReferenceIndex.h): made by one walk on the first call, kept up to date
    // by the tree's changes from then on.
    const TreeReferenceIndex& referenceIndex() const;
    // Called by the tree for the index: before (`written` false) and after
    // an attribute write of an indexed property of an element in the tree,
    // and for a subtree that entered or is leaving the tree.
    void noteReferencesWrite(const SVGElement& element, PropertyID id, bool written);
    void noteSubtreeReferences(SVGNode* top, bool entered);

    // Opens a reading of the whole tree for another thread (see
    // TreeReading); on the thread that edits the document.
    std::shared_ptr<TreeReading> openTreeReading();
    // Called by every change of the tree (an attribute, a text, a child
    // link of a node in it, the root, the base folder) before it is made,
    // and by the destructor: closes the readings open. Costs nothing when
    // none is.
    void closeTreeReadings()
    {
        if (!m_treeReadings.empty())
            closeTreeReadingsNow();
    }

    SVGRootElement* rootElement() const { return m_rootElement.get(); }
    const std::string& baseFolder() const { return m_baseFolder; }
    void setBaseFolder(std::string_view folder);

    // For the parser only: installs the root it made.
    void setRootElement(std::unique_ptr<SVGRootElement> root);

private:
    Document();
    void closeTreeReadingsNow();

    std::unique_ptr<SVGRootElement> m_rootElement;
    mutable std::unique_ptr<TreeReferenceIndex> m_references;
    std::string m_baseFolder;
    std::vector<std::shared_ptr<TreeReading>> m_treeReadings;
    bool m_laidOut = false;
    std::uint64_t m_laidOutAt = 0;  // the model change count the last layout began at
    // What changed since the last layout: the nodes whose subtrees are laid
    // out again, the parents that lost a child (only their boxes change), or
    // everything.
    std::vector<SVGNode*> m_changedNodes;
    std::vector<SVGNode*> m_leftParents;
    bool m_changedAll = true;
    // Elements that had only paint properties written since the last
    // layout, or (m_paintedAll) too many to list: the whole tree's paint.
    std::vector<SVGElement*> m_paintedElements;
    bool m_paintedAll = false;
    // The painted elements above are the last layout's: it left their paint
    // to the first reader (resolvePendingPaint).
    bool m_paintPending = false;
    void resolvePaintNow();
    // Whether the edits since the last layout wrote only paint that a
    // paint-only layout resolves (layOutPainted), nothing else.
    bool paintAloneChanged() const;
    // The ids the layouts since the last whole one looked up, found or not
    // (each with a number), and each lookup as that number and the serial
    // of the element that made it, in one list (lookups overflowed: too
    // many to keep).
    mutable std::map<std::string, std::uint32_t, std::less<>> m_laidOutIds;
    mutable std::vector<std::pair<std::uint32_t, int>> m_idLookups;
    mutable bool m_idLookupsOverflowed = false;
    static constexpr int kNoLooker = -1;
    // Looked-up ids that changed since the last layout.
    std::set<std::string, std::less<>> m_changedIds;
    mutable const SVGElement* m_layingOut = nullptr;
    bool changedIdsStayLocal() const;
    mutable bool m_laysOut = false;
    mutable bool m_viewportLengthsUsed = true;
    // The root's attributes other than its size and viewBox at the last
    // layout, as one text.
    std::string m_rootStyleText;
};

}  // namespace wxlunasvg
