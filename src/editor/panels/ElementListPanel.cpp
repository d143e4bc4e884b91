/*
 * Lists an SVG tree as rows and ties selection, locks and thumbnails to element serials rather
 * than row numbers, so they survive a rebuild. Populate walks the tree into m_rows; while the list
 * is suspended its item count is zero though m_rows stays full, so code that asks about selection
 * checks both bounds. Selection calls pass through overrides that raise change counters, which let
 * ListSelectedRows reuse its last answer, and CollectSelection then publishes the result to the
 * shared EditorSelection. Large thumbnails are drawn by a worker thread from a copy of the tree
 * and return to the window's thread through a mailbox that outlives the panel.
 */
#include "editor/panels/ElementListPanel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include "commands/EditorSelection.h"
#include "commands/SimpleElementCommands.h"
#include "editor/panels/SidePanelHost.h"
#include "geometry/PathEditor.h"
#include "platform/ThreadPriority.h"
#include "platform/ui/AccessibleWindow.h"
#include "svg/document/ElementCopy.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "ui/SvgBitmaps.h"

namespace sw {

// Sent by NotifySelectionChanged. The int is the row and the string its label when exactly one
// element is published; the int is -1 for none or several.
wxDEFINE_EVENT(EVT_ELEMENT_LIST_SELECTION_CHANGED, wxCommandEvent);

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

// An exact comparison: "collapse" or a value with spaces around it does not count as hidden here.
bool IsHiddenText(const std::string& text) { return text == "hidden"; }

// An ellipse's radius in user units; NaN when it cannot be read.
float ResolvedRadius(const SVGElement* element, PropertyID id, wxlunasvg::LengthAxis axis)
{
    const std::string& text = element->getAttribute(id);
    // Negative lengths are let through the parser so that they come back as numbers; PlaceholderOf
    // turns them down itself with its test for zero or more.
    wxlunasvg::LengthValue length;
    if (text.empty() || !length.parse(text, wxlunasvg::NegativeLengthRule::Allow))
        return std::nanf("");
    return wxlunasvg::LengthResolver(element, wxlunasvg::Units::UserSpaceOnUse).resolve(length, axis);
}

wxString PlaceholderOf(const SVGElement* element)
{
    switch (element->id()) {
    case ElementID::Circle:
        return wxS("<circle>");
    case ElementID::Ellipse: {
        const float rx = ResolvedRadius(element, PropertyID::Rx, wxlunasvg::LengthAxis::Horizontal);
        const float ry = ResolvedRadius(element, PropertyID::Ry, wxlunasvg::LengthAxis::Vertical);
        // The resolved values are compared, not the attribute texts, so equal radii written in
        // different units still count as round. With rx and ry both 10 the row reads as a circle;
        // with ry missing its value is NaN, isfinite fails and the row reads as an ellipse.
        const bool round = std::isfinite(rx) && std::isfinite(ry) && rx >= 0 && ry >= 0 && rx == ry;
        return round ? wxS("<circle>") : wxS("<ellipse>");
    }
    case ElementID::G:
        return wxS("<group>");
    case ElementID::Line:
        return wxS("<line>");
    case ElementID::Path:
        // The selection's own answer, kept per element and revision.
        return IsCompoundPathElement(const_cast<SVGElement*>(element)) ? wxS("<compound path>") : wxS("<path>");
    case ElementID::Polygon:
        return wxS("<polygon>");
    case ElementID::Polyline:
        return wxS("<polyline>");
    case ElementID::Rect:
        return wxS("<rectangle>");
    case ElementID::Svg:
        return wxS("<svg_icon>");
    default:
        return wxS("<untitled>");
    }
}

// Drops the entries of serials no row has once there are more entries than
// rows; below that the stale ones cost less than the walk.
template <class Cache>
void KeepListedSerials(Cache& cache, const std::vector<ElementListRow>& rows)
{
    // With 100 rows, a cache of 80 entries is left alone even if 30 of them are stale. At 101
    // entries the walk runs, and afterwards the cache holds at most one entry per row.
    if (cache.size() <= rows.size())
        return;
    Cache kept;
    for (const ElementListRow& row : rows) {
        const auto found = cache.find(row.element->serial());
        if (found != cache.end())
            kept.emplace(found->first, std::move(found->second));
    }
    cache.swap(kept);
}

}  // namespace

// Also decides how deep the list goes: AddElementRows and IsSameOrDescendant do not descend into
// an element this turns down, so a kind missing here hides everything below it as well.
bool IsListedElementKind(const SVGElement* element)
{
    if (!element)
        return false;
    switch (element->id()) {
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::G:
    case ElementID::Line:
    case ElementID::Path:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Rect:
    case ElementID::Svg:
        return true;
    default:
        return false;
    }
}

// A nested svg element counts as a group, and so does the root. DeselectGroups is narrower and
// looks at G alone.
bool IsGroupElementKind(const SVGElement* element)
{
    return element && (element->id() == ElementID::G || element->id() == ElementID::Svg);
}

// The placeholder is made on demand and not written back to the row, so an empty label goes on
// meaning that the element has no usable id.
wxString ElementListRowText(const ElementListRow& row)
{
    if (!row.label.empty() || !row.element)
        return row.label;
    return PlaceholderOf(row.element);
}

// The picture is made in two halves because the worker may only do the first: the pixels can be
// computed on any thread that owns the tree, while the bitmap is made on the window's thread. An
// invalid bitmap comes back when there are no pixels.
wxBitmap RenderElementThumbnail(SVGElement* element, int n, bool dark)
{
    std::vector<unsigned char> pixels = RenderElementThumbnailPixels(element, n, dark);
    if (pixels.empty())
        return wxBitmap();
    wxImage square(n, n, false);
    std::copy(pixels.begin(), pixels.end(), square.GetData());
    return wxBitmap(square);
}

// Returns n * n * 3 bytes of red, green and blue, row by row, or nothing for a null element, an n
// below 1 or a failed rendering. The tree is changed for the length of the call, so no other
// thread may use it meanwhile; the worker therefore passes elements of its own copy.
std::vector<unsigned char> RenderElementThumbnailPixels(SVGElement* element, int n, bool dark)
{
    if (!element || n < 1)
        return {};
    // A hidden element (or one inside a hidden group) still shows what it
    // draws: the computed visibility of its subtree is lifted for this one
    // rendering and put back.
    std::vector<std::pair<SVGElement*, std::uint8_t>> lifted;
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* at = stack.back();
        stack.pop_back();
        // The old code is kept beside the element because the values other than 0 may differ from
        // one element to the next, and each has to get its own back.
        if (at->computedVisibility() != 0) {
            lifted.emplace_back(at, at->computedVisibility());
            at->setComputedVisibility(0);
        }
        for (SVGNode* node = at->firstChild(); node; node = node->nextSibling())
            if (node->isElement())
                stack.push_back(static_cast<SVGElement*>(node));
    }
    const int margin = ScaleForDpi(2);
    const int inner = std::max(1, n - 2 * margin);
    // Measured after the visibility has been lifted and before it is put back, so the box and the
    // rendering see the same state.
    const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
    // A vertical line has a box of width 0, and a broken box may hold NaN or infinity. Raising
    // both sides to at least 1 keeps the divisions below finite.
    const float bw = std::max(1.f, std::isfinite(box.w) ? box.w : 1.f);
    const float bh = std::max(1.f, std::isfinite(box.h) ? box.h : 1.f);
    // The smaller factor makes both sides fit. For n = 32 and a margin of 2, inner is 28; a box of
    // 100 x 50 gives min(28 / 50, 28 / 100) = 0.28, so the picture is 28 x 14 and sits at left 2,
    // top 9.
    const float k = std::min(inner / bh, inner / bw);
    // A long thin shape can round to nothing: a box of 1000 x 1 with inner 28 has a scale of
    // 0.028, and its height would become 0 without the lower limit of 1.
    const int tw = std::max(1, static_cast<int>(std::lround(bw * k)));
    const int th = std::max(1, static_cast<int>(std::lround(bh * k)));
    const unsigned char shade = dark ? 48 : 240;
    // The colour is packed as red, green, blue, alpha from the top byte down, so the dark shade 48
    // gives 0x303030FF. The rendered pixels read below have another order, with alpha on top.
    const std::uint32_t background = (std::uint32_t(shade) << 24) | (std::uint32_t(shade) << 16) |
                                     (std::uint32_t(shade) << 8) | 0xFFu;
    const wxlunasvg::Bitmap rendered = wxlunasvg::Element(element).renderToBitmap(tw, th, background);
    // Put back before the null check, so that both ways out leave the tree as it was found.
    for (const auto& [at, code] : lifted)
        at->setComputedVisibility(code);
    if (rendered.isNull())
        return {};
    // The background is opaque, so the rendered pixels are opaque and their
    // premultiplied red, green and blue are the straight ones.
    std::vector<unsigned char> square(std::size_t(n) * std::size_t(n) * 3u, shade);
    unsigned char* out = square.data();
    const int width = rendered.width();
    const int height = rendered.height();
    const int left = (n - width) / 2;
    const int top = (n - height) / 2;
    for (int y = 0; y < height; ++y) {
        // Rows and columns that fall outside the square are skipped, so the writes stay inside the
        // buffer whatever size the rendering came back with.
        if (top + y < 0 || top + y >= n)
            continue;
        // The stride counts bytes, so it is applied to the byte pointer before the cast to 32-bit
        // pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(rendered.data() + std::size_t(y) * rendered.stride());
        for (int x = 0; x < width; ++x) {
            if (left + x < 0 || left + x >= n)
                continue;
            const std::uint32_t argb = row[x];
            // Three bytes per pixel. With n = 32, left 2 and top 9, the first pixel lands at (9 *
            // 32 + 2) * 3 = 870.
            unsigned char* pixel = out + (std::size_t(top + y) * std::size_t(n) + std::size_t(left + x)) * 3u;
            pixel[0] = static_cast<unsigned char>(argb >> 16);
            pixel[1] = static_cast<unsigned char>(argb >> 8);
            pixel[2] = static_cast<unsigned char>(argb);
        }
    }
    return square;
}

// Finds the saved serials among the rows as they are now, which may have been rebuilt since the
// save. An element that is gone simply drops out, the rows come out in ascending order, and
// current stays -1 when its element is no longer listed.
void ElementListSavedSelection::ResolveRows(const std::vector<ElementListRow>& rows, std::vector<int>& selected,
                                            int& current) const
{
    selected.clear();
    current = -1;
    const std::unordered_set<int> wanted(serials.begin(), serials.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int serial = rows[i].element->serial();
        if (wanted.count(serial))
            selected.push_back(static_cast<int>(i));
        // A saved serial of -1 means there was no current row, and the last test keeps it from
        // matching anything.
        if (current < 0 && serial == currentSerial && currentSerial >= 0)
            current = static_cast<int>(i);
    }
}

// ---- rows -----------------------------------------------------------------

struct ElementListPanel::ThumbnailMailbox {
    // Held by the worker while it looks at the owner and queues its result, and by the panel's
    // destructor while it clears the owner, so the two cannot overlap.
    std::mutex mutex;
    // Null once the panel is gone. The worker and the queued result share the mailbox itself, so
    // this pointer can still be read after the panel's end.
    ElementListPanel* owner = nullptr;
};

// The panel shares ownership of the host, and m_host is a plain reference into it. The host is
// dereferenced here, so it must not be null.
ElementListPanel::ElementListPanel(wxWindow* parent, std::shared_ptr<SidePanelHost> host)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(250, -1), wxLB_MULTIPLE | wxLB_EXTENDED | wxBORDER_NONE,
                 wxS("wxVListBox")),
      m_hostHolder(std::move(host)), m_host(*m_hostHolder)
{
    // With this style the toolkit does not erase the background before painting, so the painting
    // has to cover the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Below the last row the list shows the rows' own background.
    SetBackgroundColour(Dark() ? wxColour(50, 50, 50) : wxColour(245, 245, 245));
    SetItemCount(0);
    MakeRowIcons();
    BindInput();
    MakeScreenReaderObject();
    m_thumbnailCatchUp.SetOwner(this);
    Bind(wxEVT_TIMER, &ElementListPanel::OnThumbnailCatchUp, this, m_thumbnailCatchUp.GetId());
}

ElementListPanel::~ElementListPanel()
{
    // A worker may still be drawing, since its thread is detached and nobody joins it. Once the
    // owner is null it finishes its work and drops the result.
    if (m_thumbnailMailbox) {
        std::lock_guard<std::mutex> lock(m_thumbnailMailbox->mutex);
        m_thumbnailMailbox->owner = nullptr;
    }
    UnwatchRenameClicks();
    // The toolkit requires that a window give up the mouse capture before it is destroyed.
    if (HasCapture())
        ReleaseMouse();
}

// Rebuilds the rows from the tree, then trims what is keyed by serial. Row numbers and the element
// pointers in the old rows mean nothing afterwards. The locks and caches are pruned against
// m_rows, so that has to come after AddElementRows.
void ElementListPanel::Populate(wxlunasvg::Document* document)
{
    // The last rows stay at hand while the new ones are made: most rebuilds
    // find the same element at the same row with the same attributes, and
    // take its label and visibility over instead of reading them again.
    m_previousRows.swap(m_rows);
    m_previousRowSources.swap(m_rowSources);
    m_rows.clear();
    m_rowSources.clear();
    m_rows.reserve(m_previousRows.size());
    m_rowSources.reserve(m_previousRows.size());
    m_placeholders.clear();
    SVGElement* root = document ? document->rootElement() : nullptr;
    // Without a root the list is emptied, but the locks, the pictures and the noted changes stay;
    // Clear is the call that drops those too.
    if (!root) {
        m_previousRows.clear();
        m_previousRowSources.clear();
        SetItemCount(0);
        Refresh();
        return;
    }
    // An edit the history did not name may have changed any picture.
    const std::uint64_t changes = swsvg::EditedModelChangeCount();
    // NoteChangedElements stores the change count along with the serials, so an edit it was told
    // of does not come in here and only the pictures concerned are retired. Otherwise all of them
    // move to m_oldThumbnails, where they stay at hand until a new drawing replaces them.
    if (changes != m_modelChangesSeen && m_changedSerials.empty()) {
        for (auto& [serial, bitmap] : m_thumbnails)
            m_oldThumbnails[serial] = std::move(bitmap);
        m_thumbnails.clear();
    }
    m_modelChangesSeen = changes;
    AddElementRows(root);
    // The labels were swapped out of these rows and their element pointers must not outlive the
    // next edit. Clearing keeps the capacity, so the two sets of buffers take turns without
    // allocating again.
    m_previousRows.clear();
    m_previousRowSources.clear();
    m_changedSerials.clear();
    PruneLocks();
    KeepListedSerials(m_thumbnails, m_rows);
    KeepListedSerials(m_oldThumbnails, m_rows);
    KeepListedSerials(m_textHeights, m_rows);
    // While suspended the rows are kept current but none is shown; SetSuspended(false) sets the
    // real count later.
    SetItemCount(m_savedSelection.suspended ? 0 : m_rows.size());
    Refresh();
}

void ElementListPanel::AddElementRows(SVGElement* root)
{
    // Depth first with an explicit stack: each entry is an element, its
    // depth, and whether an ancestor's picture changed (which changes its
    // own). Children are pushed in document order, so the last one pops
    // first and the frontmost element of each level comes first.
    struct Pending {
        SVGElement* element;
        int depth;
        bool dirty;
    };
    const bool anyChanged = !m_changedSerials.empty();
    std::vector<Pending> stack;
    stack.reserve(m_stackPeak);
    stack.push_back({root, 0, false});
    // Rows of the ancestors of the element being added, for marking them
    // when a descendant's picture changed.
    std::vector<int> chain;
    while (!stack.empty()) {
        const Pending at = stack.back();
        stack.pop_back();
        if (!IsListedElementKind(at.element))
            continue;
        // Entry i of chain is the row of the ancestor at depth i, so cutting it to the element's
        // depth leaves exactly its ancestors. After an element at depth 3, a next one at depth 1
        // cuts the chain back to the root's row alone.
        chain.resize(static_cast<std::size_t>(at.depth));
        // Filled in place and labels swapped in: the toolkit's strings have
        // no moves, and every copy would allocate.
        const std::size_t index = m_rows.size();
        // The reference holds for the rest of this pass because m_rows does not grow again before
        // the next one.
        ElementListRow& row = m_rows.emplace_back();
        row.element = at.element;
        row.depth = at.depth;
        const int serial = at.element->serial();
        RowSource source{serial, at.element->attributeRevision(), false};
        // The pointer alone is not enough, since a new element can be allocated at the address of
        // a deleted one; the serial tells them apart and the revision catches changed attributes.
        // Rows are compared by position, so after an insertion at row 5 the rows from there on are
        // read afresh.
        const bool unchanged = index < m_previousRows.size() && m_previousRows[index].element == at.element &&
                               m_previousRowSources[index].serial == serial &&
                               m_previousRowSources[index].attributeRevision == source.attributeRevision;
        if (unchanged) {
            row.label.swap(m_previousRows[index].label);
            source.hiddenAttribute = m_previousRowSources[index].hiddenAttribute;
        } else {
            // One pass over the attributes for both; the first of each counts.
            const std::string* id = nullptr;
            const std::string* visibility = nullptr;
            for (const wxlunasvg::AttributeEntry& entry : at.element->attributes()) {
                if (entry.id == PropertyID::Id && !id)
                    id = &entry.value;
                else if (entry.id == PropertyID::Visibility && !visibility)
                    visibility = &entry.value;
            }
            if (id && !id->empty()) {
                wxString label = wxString::FromUTF8(id->data(), id->size());
                row.label.swap(label);
            }
            source.hiddenAttribute = visibility && IsHiddenText(*visibility);
        }
        // Worked out again for unchanged rows too: the element's own attribute may be as before
        // while a group around it was hidden or shown.
        row.visible = !source.hiddenAttribute && !at.element->isVisibilityHidden();
        bool dirty = at.dirty;
        // A change spreads both ways. If A changes in a group G that holds A and B, the pictures
        // of A, of everything below A, of G and of the root are retired, while B keeps its own.
        if (anyChanged && (dirty || m_changedSerials.count(serial))) {
            dirty = true;
            RetireThumbnail(serial);
            for (const int ancestor : chain)
                RetireThumbnail(m_rows[static_cast<std::size_t>(ancestor)].element->serial());
        }
        // Pushed after the loop over the ancestors, so the element is not taken for its own
        // ancestor, and before its children are visited, which find it at the end of their chain.
        chain.push_back(static_cast<int>(index));
        m_rowSources.push_back(source);
        for (SVGNode* node = at.element->firstChild(); node; node = node->nextSibling())
            if (node->isElement())
                stack.push_back({static_cast<SVGElement*>(node), at.depth + 1, dirty});
        m_stackPeak = std::max(m_stackPeak, stack.size());
    }
}

// May be called several times for one serial in a rebuild, as a group is retired once for each
// changed descendant. Only the first call finds a picture, so the later ones cannot overwrite the
// old one with nothing.
void ElementListPanel::RetireThumbnail(int serial)
{
    const auto found = m_thumbnails.find(serial);
    if (found == m_thumbnails.end())
        return;
    m_oldThumbnails[serial] = std::move(found->second);
    m_thumbnails.erase(found);
}

namespace {

// Where `element` sits below the root: the index among its parent's element
// children at each level, from the root down. The same walk finds the same
// element in a copy of the tree.
std::vector<int> ElementChildPath(const SVGElement* element)
{
    // Only elements are counted, not text between them. The third element child of the root's
    // first element child gives {0, 2}; the root gives an empty path.
    std::vector<int> path;
    for (const SVGElement* at = element; at->parentElement(); at = at->parentElement()) {
        int index = 0;
        for (const SVGNode* before = at->previousSibling(); before; before = before->previousSibling())
            if (before->isElement())
                ++index;
        path.push_back(index);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The reverse of ElementChildPath. An empty path gives the root itself; a step with no such child
// gives null, which carries through the remaining steps.
SVGElement* ElementAtChildPath(SVGElement* root, const std::vector<int>& path)
{
    SVGElement* at = root;
    for (const int index : path) {
        int seen = 0;
        SVGElement* next = nullptr;
        for (SVGNode* child = at ? at->firstChild() : nullptr; child && !next; child = child->nextSibling())
            if (child->isElement() && seen++ == index)
                next = static_cast<SVGElement*>(child);
        at = next;
    }
    return at;
}

}  // namespace

void ElementListPanel::OnThumbnailCatchUp(wxTimerEvent&)
{
    // Drawn while the keys rest, by a worker: one drawing of each large
    // picture, not one per key, and none on the window's thread.
    if (m_largeThumbnailsDue.empty() || m_rows.empty())
        return;
    // One worker at a time. The serials due are left in place and the timer is started again, so
    // they are taken up once the worker has reported back.
    if (m_thumbnailWorkerBusy) {
        m_thumbnailCatchUp.StartOnce(kLargeThumbnailRestMilliseconds);
        return;
    }
    // AddElementRows adds the root first, so the first row leads to the document. If that element
    // is no longer the document's root, the rows are out of date and nothing is drawn from them.
    SVGElement* root = m_rows.front().element;
    wxlunasvg::Document* model = root ? root->document() : nullptr;
    if (!model || model->rootElement() != root)
        return;
    // Each element goes to the worker as a serial and a path, not a pointer: the copy has its own
    // elements, and the live ones may be deleted while the worker runs.
    std::vector<std::pair<int, std::vector<int>>> wanted;
    for (const ElementListRow& row : m_rows)
        if (m_largeThumbnailsDue.count(row.element->serial()))
            wanted.emplace_back(row.element->serial(), ElementChildPath(row.element));
    m_largeThumbnailsDue.clear();
    if (wanted.empty())
        return;
    // The worker copies the tree as it stands now; an edit before it is
    // done stops the copy, and the rows ask again.
    std::shared_ptr<swsvg::ModelCopy> copy = swsvg::BeginModelCopy(*model);
    // Made at the first use and shared by all later workers of this panel.
    if (!m_thumbnailMailbox) {
        m_thumbnailMailbox = std::make_shared<ThumbnailMailbox>();
        m_thumbnailMailbox->owner = this;
    }
    m_thumbnailWorkerBusy = true;
    // The change count, size and theme are read here, on the window's thread, and travel with the
    // job. OnLargeThumbnailsDrawn compares them with the values of that moment to see whether the
    // pictures still fit.
    const std::uint64_t atChanges = swsvg::EditedModelChangeCount();
    const int size = ThumbnailPixels();
    const bool dark = Dark();
    std::thread([mailbox = m_thumbnailMailbox, copy = std::move(copy), wanted = std::move(wanted), atChanges, size,
                 dark]() mutable {
        // Below the window's thread: the list's pictures can come a little
        // later, the next key cannot (an edit waits only for the node the
        // copy is at).
        (void)swplatform::LowerCurrentThreadPriority();
        std::unique_ptr<wxlunasvg::Document> tree = copy->Take();
        copy.reset();
        // No copy: the pictures are of no state the rows show, and they ask again.
        const std::uint64_t shownAt = tree ? atChanges : ~std::uint64_t(0);
        // An element whose path leads nowhere in the copy is left out, so this can hold fewer
        // pictures than were wanted.
        std::vector<DrawnThumbnail> drawn;
        if (tree) {
            // Drawing measures the bounding boxes, so the copy is laid out once before the first
            // picture.
            tree->updateLayout();
            for (const auto& [serial, path] : wanted)
                if (SVGElement* element = ElementAtChildPath(tree->rootElement(), path))
                    drawn.push_back({serial, RenderElementThumbnailPixels(element, size, dark)});
            // The copy is freed on the worker before the lock is taken, so that the window's
            // thread never waits for a large tree to be destroyed.
            tree.reset();
        }
        // The lock covers both the look at the owner and the queuing. The result is queued on the
        // application rather than the panel, because the panel may be destroyed before it is
        // delivered.
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        if (mailbox->owner && wxTheApp)
            wxTheApp->CallAfter([mailbox, shownAt, size, dark, drawn = std::move(drawn)]() mutable {
                // Read without the lock: this runs on the window's thread, the same one that
                // clears the owner in the destructor.
                if (ElementListPanel* owner = mailbox->owner)
                    owner->OnLargeThumbnailsDrawn(shownAt, size, dark, std::move(drawn));
            });
    }).detach();
}

void ElementListPanel::OnLargeThumbnailsDrawn(std::uint64_t atChanges, int size, bool dark,
                                              std::vector<DrawnThumbnail> drawn)
{
    // Reset before the early return below; a flag left standing would keep every later worker from
    // starting.
    m_thumbnailWorkerBusy = false;
    // The trees changed since the copy: the rows ask again when drawn.
    if (atChanges != swsvg::EditedModelChangeCount() || dark != Dark() || size != ThumbnailPixels()) {
        Refresh(false);
        return;
    }
    for (DrawnThumbnail& picture : drawn) {
        wxBitmap bitmap;
        // A failed drawing has no pixels. With size 32 a good one has 32 * 32 * 3 = 3072 bytes. An
        // invalid bitmap is stored for a failed one too, so the serial has an entry either way and
        // its old picture goes.
        if (picture.pixels.size() == std::size_t(size) * std::size_t(size) * 3u) {
            wxImage square(size, size, false);
            std::copy(picture.pixels.begin(), picture.pixels.end(), square.GetData());
            bitmap = wxBitmap(square);
        }
        m_thumbnails[picture.serial] = bitmap;
        m_oldThumbnails.erase(picture.serial);
    }
    Refresh(false);
}

// Needs the new rows, as it finds the root through the first of them. With no rows there is
// nothing to walk and every lock is dropped.
void ElementListPanel::PruneLocks()
{
    if (m_lockedIds.empty())
        return;
    // Only serials that left the document go: the unlisted descendants of a
    // locked group (a text and its spans) keep their locks, so the group
    // stays fully locked after the next rebuild.
    std::unordered_set<int> present;
    SVGElement* root = m_rows.empty() ? nullptr : m_rows.front().element;
    std::vector<SVGElement*> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        SVGElement* at = stack.back();
        stack.pop_back();
        // Only locked serials are remembered, not every element's.
        if (m_lockedIds.count(at->serial()))
            present.insert(at->serial());
        for (SVGNode* node = at->firstChild(); node; node = node->nextSibling())
            if (node->isElement())
                stack.push_back(static_cast<SVGElement*>(node));
    }
    // The set found is part of m_lockedIds, so equal sizes mean that nothing left the document and
    // the swap can be skipped.
    if (present.size() != m_lockedIds.size())
        m_lockedIds.swap(present);
}

// Forgets everything kept by serial, locks included. The selection is emptied first, while the
// item count still matches the rows. The suspended flag is left as it is.
void ElementListPanel::Clear()
{
    SetSelection(wxNOT_FOUND);
    m_savedSelection.serials.clear();
    m_savedSelection.currentSerial = -1;
    m_rows.clear();
    m_rowSources.clear();
    m_lockedIds.clear();
    m_thumbnails.clear();
    m_oldThumbnails.clear();
    m_placeholders.clear();
    m_textHeights.clear();
    m_changedSerials.clear();
    SetItemCount(0);
    Refresh();
}

// To be called after the edit and before the next Populate, which uses the serials up. An empty
// list still marks the edit as seen, so that Populate then keeps all the pictures.
void ElementListPanel::NoteChangedElements(const std::vector<std::uint32_t>& serials)
{
    for (const std::uint32_t serial : serials)
        m_changedSerials.insert(static_cast<int>(serial));
    m_modelChangesSeen = swsvg::EditedModelChangeCount();
}

// Suspending saves the selection and the current row by serial and shows no rows; resuming looks
// them up in the rows of that moment, since Populate may have run in between. A call that changes
// nothing returns at once, so a second suspend cannot overwrite the saved selection with an empty
// one.
void ElementListPanel::SetSuspended(bool suspend)
{
    if (m_savedSelection.suspended == suspend)
        return;
    if (suspend) {
        m_savedSelection.serials.clear();
        std::vector<int> serials;
        // Asked for before SetItemCount(0), after which no row counts as shown and the answer
        // would be empty.
        GetSelectedElementIds(serials);
        m_savedSelection.serials = std::move(serials);
        int current = -1;
        for (std::size_t i = 0; i < m_rows.size() && i < GetItemCount() && current < 0; ++i)
            if (IsCurrent(i))
                current = static_cast<int>(i);
        m_savedSelection.currentSerial = current >= 0 && current < RowCount() ? Row(current).element->serial() : -1;
        m_savedSelection.suspended = true;
        EndRename();
        const int groupRow = m_dropGroupRow;
        ResetDrag();
        if (groupRow >= 0 && groupRow < RowCount())
            RefreshRow(static_cast<std::size_t>(groupRow));
        if (HasCapture())
            ReleaseMouse();
        SetItemCount(0);
        Disable();
    } else {
        std::vector<int> selected;
        int current = -1;
        m_savedSelection.ResolveRows(m_rows, selected, current);
        m_savedSelection.suspended = false;
        // The count comes back before any row is made current or selected, because the list box
        // accepts only rows below its count.
        SetItemCount(m_rows.size());
        Enable();
        if (current >= 0)
            DoSetCurrent(current);
        // Restores only the list's own selection: neither CollectSelection nor
        // NotifySelectionChanged is called here, so the published selection is not touched.
        for (const int row : selected)
            Select(static_cast<std::size_t>(row), true);
        m_savedSelection.serials.clear();
        m_savedSelection.currentSerial = -1;
    }
    Refresh();
}

// ---- locks ----------------------------------------------------------------

bool ElementListPanel::IsElementLocked(const SVGElement* element) const
{
    return element && !m_lockedIds.empty() && m_lockedIds.count(element->serial()) > 0;
}

// Looks strictly below the element; its own lock does not count. Unlisted descendants are looked
// at as well.
bool ElementListPanel::HasLockedDescendant(const SVGElement* element) const
{
    if (!element || m_lockedIds.empty())
        return false;
    std::vector<const SVGElement*> stack{element};
    while (!stack.empty()) {
        const SVGElement* at = stack.back();
        stack.pop_back();
        for (SVGNode* node = at->firstChild(); node; node = node->nextSibling()) {
            if (!node->isElement())
                continue;
            const auto* child = static_cast<const SVGElement*>(node);
            if (IsElementLocked(child))
                return true;
            stack.push_back(child);
        }
    }
    return false;
}

// A group with A locked and B unlocked is not fully locked, even if its own serial is in the set.
// An element without element children answers by its own serial alone.
bool ElementListPanel::IsFullyLocked(const SVGElement* element) const
{
    if (!element || m_lockedIds.empty())
        return false;
    // Every leaf below must be locked; a parent's own serial does not count
    // once it has element children.
    std::vector<const SVGElement*> stack{element};
    while (!stack.empty()) {
        const SVGElement* at = stack.back();
        stack.pop_back();
        bool hasChildren = false;
        for (SVGNode* node = at->firstChild(); node; node = node->nextSibling()) {
            if (!node->isElement())
                continue;
            hasChildren = true;
            stack.push_back(static_cast<const SVGElement*>(node));
        }
        if (!hasChildren && !IsElementLocked(at))
            return false;
    }
    return true;
}

// Stricter than IsFullyLocked: one locked descendant is enough to keep a group from being edited,
// because changing the group would change that descendant too. The selecting code uses this test
// to pass over rows.
bool ElementListPanel::IsLockedForEditing(const SVGElement* element) const
{
    if (IsGroupElementKind(element))
        return IsElementLocked(element) || HasLockedDescendant(element);
    return IsElementLocked(element);
}

// Walks the whole subtree, elements without a row included, and collects every serial it touched,
// whether or not its lock changed. The element must not be null.
void ElementListPanel::SetElementLockedRecursive(SVGElement* element, bool locked, std::unordered_set<int>& affected)
{
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* at = stack.back();
        stack.pop_back();
        affected.insert(at->serial());
        if (locked)
            m_lockedIds.insert(at->serial());
        else
            m_lockedIds.erase(at->serial());
        for (SVGNode* node = at->firstChild(); node; node = node->nextSibling())
            if (node->isElement())
                stack.push_back(static_cast<SVGElement*>(node));
    }
}

// The serial is in the low 32 bits of a point key, so a key of 0x0000000300000007 belongs to
// serial 7. The points of all the element's subpaths go together.
void ElementListPanel::RemovePointsOfSerial(int serial)
{
    std::vector<PathPointKey>& keys = GetEditorSelection().selectedPointKeys;
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [serial](PathPointKey key) {
                                  return static_cast<int>(static_cast<std::uint32_t>(key & 0xFFFFFFFFu)) == serial;
                              }),
               keys.end());
}

// A group toggles on being fully locked, so a partly locked one is locked completely by the first
// call and unlocked by the second. The points of the affected rows are dropped in both directions.
void ElementListPanel::ToggleLock(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    SVGElement* element = Row(row).element;
    const bool current = IsGroupElementKind(element) ? IsFullyLocked(element) : IsElementLocked(element);
    const bool lock = !current;
    std::unordered_set<int> affected;
    SetElementLockedRecursive(element, lock, affected);
    bool unselected = false;
    // Zero while the list is suspended, which keeps IsSelected from being asked about rows the
    // list box does not hold.
    const int shown = static_cast<int>(GetItemCount());
    for (int i = 0; i < RowCount(); ++i) {
        const int serial = Row(i).element->serial();
        if (!affected.count(serial))
            continue;
        if (lock && i < shown && IsSelected(static_cast<std::size_t>(i))) {
            Select(static_cast<std::size_t>(i), false);
            unselected = true;
        }
        RemovePointsOfSerial(serial);
    }
    // A selected group around the toggled row is not in the affected set. It is unselected in here
    // instead, as it now has a locked descendant.
    CollectSelection();
    if (unselected)
        NotifySelectionChanged();
    else
        Refresh();
    m_host.RefreshSelectionSummary();
    m_host.RepaintCanvas();
    m_host.RefreshSelectionSummary();
}

// Only submits a command and leaves the row as it is; the row's visible flag is worked out in
// Populate.
void ElementListPanel::ToggleVisibility(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    wxlunasvg::Document* model = m_host.ActiveElementModel();
    if (!model)
        return;
    const ElementListRow& target = Row(row);
    const bool hidden = IsHiddenText(target.element->getAttribute(PropertyID::Visibility));
    // An element whose own attribute says hidden is asked to show, and so is one without the
    // attribute that a hidden group keeps from view. Only an element that is visible now is asked
    // to hide.
    const bool show = hidden || !target.visible;
    m_host.SubmitCommand(std::make_unique<ChangeVisibilityCommand>(model, target.element, show));
}

// ---- selecting ------------------------------------------------------------

void ElementListPanel::SelectRowsWhere(const std::function<bool(const ElementListRow&)>& wanted)
{
    // Adds to what is selected and unselects nothing it was not asked for, except locked rows
    // dropped by CollectSelection. Locked rows are passed over, and no event is sent.
    const std::size_t shown = GetItemCount();
    const bool noneBefore = GetSelectedCount() == 0;
    bool first = true;
    // Neighbouring rows are selected as one range: the list box then draws
    // them once rather than row by row.
    std::size_t runStart = 0, runEnd = 0;
    const auto selectRun = [&] {
        if (runEnd == runStart)
            return;
        // The list box's own methods are called below, past the overrides in this class, so the
        // rows and the change are noted by hand.
        for (std::size_t i = runStart; i < runEnd; ++i)
            NoteSelectedRow(i);
        ++m_selectionChanges;
        if (runEnd - runStart == 1)
            wxVListBox::Select(runStart, true);
        else
            wxVListBox::SelectRange(runStart, runEnd - 1);
    };
    for (std::size_t i = 0; i < shown && i < m_rows.size(); ++i) {
        const ElementListRow& row = m_rows[i];
        if (!wanted(row) || IsLockedForEditing(row.element))
            continue;
        // With nothing selected before, the first row goes through SetSelection, which also makes
        // it the current row and the start of a later Shift selection. If rows 2, 3, 4 and 7 are
        // wanted, 2 goes this way, 3 to 4 become one range and 7 is selected singly.
        if (noneBefore && first) {
            SetSelection(static_cast<int>(i));
            // An empty run that begins at the next row, so that a neighbour directly below extends
            // it instead of starting another.
            runStart = runEnd = i + 1;
        } else if (i == runEnd) {
            ++runEnd;
        } else {
            selectRun();
            runStart = i;
            runEnd = i + 1;
        }
        first = false;
    }
    // The last run has no following row to end it, so it is selected here.
    selectRun();
    CollectSelection();
}

void ElementListPanel::SelectElements(const std::vector<SVGElement*>& elements)
{
    std::unordered_set<int> serials;
    for (const SVGElement* element : elements)
        if (element)
            serials.insert(element->serial());
    SelectRowsWhere([&](const ElementListRow& row) { return serials.count(row.element->serial()) > 0; });
}

void ElementListPanel::SelectElementIds(std::vector<std::uint32_t> serials)
{
    std::unordered_set<int> wanted;
    for (const std::uint32_t serial : serials)
        wanted.insert(static_cast<int>(serial));
    SelectRowsWhere([&](const ElementListRow& row) { return wanted.count(row.element->serial()) > 0; });
}

void ElementListPanel::SelectAllExceptIds(std::vector<std::uint32_t> serials)
{
    std::unordered_set<int> skipped;
    for (const std::uint32_t serial : serials)
        skipped.insert(static_cast<int>(serial));
    SelectRowsWhere([&](const ElementListRow& row) { return skipped.count(row.element->serial()) == 0; });
}

// Adds one row to the selection and returns its number, or -1 when the serial has no shown row or
// its element is locked. Publishes the selection but sends no event.
int ElementListPanel::SelectElementId(std::uint32_t serial)
{
    const std::size_t shown = GetItemCount();
    for (std::size_t i = 0; i < shown && i < m_rows.size(); ++i) {
        if (m_rows[i].element->serial() != static_cast<int>(serial))
            continue;
        if (IsLockedForEditing(m_rows[i].element))
            return -1;
        if (GetSelectedCount() == 0)
            SetSelection(static_cast<int>(i));
        else
            Select(i, true);
        CollectSelection();
        return static_cast<int>(i);
    }
    return -1;
}

// Publishes the shortened selection without an event; a serial with no shown row changes nothing.
void ElementListPanel::DeselectElementId(std::uint32_t serial)
{
    const std::size_t shown = GetItemCount();
    for (std::size_t i = 0; i < shown && i < m_rows.size(); ++i) {
        if (m_rows[i].element->serial() != static_cast<int>(serial))
            continue;
        Select(i, false);
        CollectSelection();
        return;
    }
}

// Leaves nested svg rows selected, as only G is tested. The event goes out once, after all the
// groups are unselected, and not at all when there were none.
void ElementListPanel::DeselectGroups()
{
    bool any = false;
    const std::size_t shown = GetItemCount();
    for (std::size_t i = 0; i < shown && i < m_rows.size(); ++i)
        if (m_rows[i].element->id() == ElementID::G && IsSelected(i)) {
            Select(i, false);
            any = true;
        }
    if (any)
        NotifySelectionChanged();
}

// ---- publishing -----------------------------------------------------------

bool ElementListPanel::CollectSelection(std::vector<int>& layerIds, std::vector<wxlunasvg::Element>& elements)
{
    // The vector comes in with the elements published last time, and they are looked at before it
    // is cleared: if one of them can no longer be edited, the tool working on it is cancelled
    // first.
    const bool direct = m_host.ActiveToolId() == kDirectSelectionToolId;
    if (direct)
        for (const wxlunasvg::Element& element : elements)
            if (!IsElementEditable(element)) {
                m_host.CancelActiveTool();
                break;
            }
    layerIds.clear();
    elements.clear();
    bool published = false;
    const std::size_t shown = std::min(GetItemCount(), m_rows.size());
    if (GetSelectedCount() == 0)
        return false;
    // Unselecting a locked row below must not disturb the walk over the
    // selection, so the selected rows are listed first.
    std::vector<int> selectedRows;
    ListSelectedRows(selectedRows, shown);
    for (const int i : selectedRows) {
        SVGElement* element = m_rows[static_cast<std::size_t>(i)].element;
        // Unselected in the list as well, so that list and published selection agree. In the
        // direct case below the row stays selected in the list and is only left out of what is
        // published.
        if (IsLockedForEditing(element)) {
            Select(static_cast<std::size_t>(i), false);
            RemovePointsOfSerial(element->serial());
            continue;
        }
        const wxlunasvg::Element handle(element);
        if (direct && !IsElementEditable(handle)) {
            RemovePointsOfSerial(element->serial());
            continue;
        }
        // The two vectors grow together: entry i of one is the row of entry i of the other.
        layerIds.push_back(i);
        elements.push_back(handle);
        published = true;
    }
    return published;
}

// Publishes into the shared EditorSelection and is true when at least one element was published.
// The counter goes up at every call, even when the same elements are published again.
bool ElementListPanel::CollectSelection()
{
    EditorSelection& selection = GetEditorSelection();
    const bool published = CollectSelection(selection.selectedLayerRows, selection.WriteSelectedElements());
    // The points are read from the published elements when a point tool
    // first asks for them.
    selection.PublishPaths();
    ++selection.pathsPublished;
    return published;
}

// The selection is published before the event goes out, so handlers can read it from
// EditorSelection. They run inside ProcessEvent, before this returns.
void ElementListPanel::NotifySelectionChanged()
{
    CollectSelection();
    Refresh();
    const EditorSelection& selection = GetEditorSelection();
    wxCommandEvent event(EVT_ELEMENT_LIST_SELECTION_CHANGED, GetId());
    event.SetEventObject(this);
    if (selection.selectedLayerRows.size() == 1) {
        const int row = selection.selectedLayerRows.front();
        event.SetInt(row);
        // The bare label, which is empty for an element without an id; the placeholder text is not
        // sent.
        event.SetString(Row(row).label);
    } else {
        event.SetInt(-1);
    }
    GetEventHandler()->ProcessEvent(event);
}

// Const for its callers, yet it updates the remembered rows and the counters they were read at.
// The remembered rows are kept ascending and without duplicates, which the binary search below
// depends on.
void ElementListPanel::ListSelectedRows(std::vector<int>& rows, std::size_t shown) const
{
    // The list box answers "is this row selected" by searching every
    // selected row, so asking each row of a large icon costs rows times
    // selected rows. The rows found last time and the rows selected since
    // are asked first; only rows the list box selected by itself (a Shift
    // click, a key) are looked for further, outward from where the
    // selection last changed, until as many rows are found as are selected.
    const std::size_t wanted = GetSelectedCount();
    std::vector<int>& found = m_lastSelectedRows;
    // Nothing was changed, shown or noted since the last call, so the last answer still holds and
    // the list box is not asked about any row.
    if (m_listedAtChange == m_selectionChanges && m_listedShown == shown && m_listedCount == wanted &&
        m_selectionHints.empty()) {
        rows = found;
        return;
    }
    m_listedAtChange = m_selectionChanges;
    m_listedShown = shown;
    m_listedCount = wanted;
    // When nothing was unselected since the last listing, the remembered rows must still be
    // selected, and the costly question is saved for each of them.
    const bool onlyAdded = m_listedAtUnselecting == m_unselectingChanges;
    m_listedAtUnselecting = m_unselectingChanges;
    if (!m_selectionHints.empty()) {
        found.insert(found.end(), m_selectionHints.begin(), m_selectionHints.end());
        m_selectionHints.clear();
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](int row) {
                                   return row < 0 || static_cast<std::size_t>(row) >= shown ||
                                          (!onlyAdded && !IsSelected(static_cast<std::size_t>(row)));
                               }),
                found.end());
    // More rows than the list box holds selected: some went without a
    // call that says so, and each is asked after all.
    if (onlyAdded && found.size() > wanted)
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](int row) { return !IsSelected(static_cast<std::size_t>(row)); }),
                    found.end());
    // Some selected rows are still unknown. The test for shown also keeps shown - 1 below from
    // wrapping round at zero.
    if (found.size() < wanted && shown > 0) {
        // Only this many entries at the front are sorted; the rows taken below are added behind
        // them. The walk comes to each row once, so those need no check against one another.
        const std::size_t known = found.size();
        const auto origin = static_cast<std::ptrdiff_t>(std::min<std::size_t>(
            static_cast<std::size_t>(std::max(m_selectionOrigin, 0)), shown - 1));
        auto take = [&](std::ptrdiff_t row) {
            if (IsSelected(static_cast<std::size_t>(row)) &&
                !std::binary_search(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(known), int(row)))
                found.push_back(static_cast<int>(row));
        };
        take(origin);
        // With the origin at 10 and 14 rows shown, the rows are asked in the order 10, 9, 11, 8,
        // 12, 7, 13, and then upward only. The walk stops once enough are found, or past both ends
        // if the list box counts more than can be found.
        for (std::ptrdiff_t step = 1; found.size() < wanted; ++step) {
            const bool above = origin - step >= 0;
            const bool below = origin + step < static_cast<std::ptrdiff_t>(shown);
            if (!above && !below)
                break;
            if (above)
                take(origin - step);
            if (below && found.size() < wanted)
                take(origin + step);
        }
        std::sort(found.begin(), found.end());
    }
    rows = found;
}

// Keeps the row as a hint for ListSelectedRows and as the place its outward search starts from. A
// hint is only a candidate; it may be noted before the list box has been told.
void ElementListPanel::NoteSelectedRow(std::size_t row)
{
    ++m_selectionChanges;
    m_selectionOrigin = static_cast<int>(row);
    m_selectionHints.push_back(static_cast<int>(row));
    // Selecting the same rows again and again must not grow the notes
    // without end.
    if (m_selectionHints.size() > 2 * m_rows.size() + 64) {
        // With 100 rows this happens past 264 notes and leaves at most one note per row.
        std::sort(m_selectionHints.begin(), m_selectionHints.end());
        m_selectionHints.erase(std::unique(m_selectionHints.begin(), m_selectionHints.end()), m_selectionHints.end());
    }
}

// Selecting raises m_selectionChanges twice, once here and once in NoteSelectedRow, which does no
// harm as the counters are only compared for equality. Unselecting leaves the notes alone; the
// raised second counter makes ListSelectedRows ask about each remembered row.
bool ElementListPanel::Select(size_t item, bool select)
{
    ++m_selectionChanges;
    if (!select)
        ++m_unselectingChanges;
    if (select)
        NoteSelectedRow(item);
    return wxVListBox::Select(item, select);
}

// The rows are not noted one by one; ListSelectedRows finds them by its outward search when the
// count shows that some are missing.
bool ElementListPanel::SelectRange(size_t from, size_t to)
{
    ++m_selectionChanges;
    return wxVListBox::SelectRange(from, to);
}

bool ElementListPanel::SelectAll()
{
    ++m_selectionChanges;
    return wxVListBox::SelectAll();
}

// Counted as unselecting whichever way the row goes, since the direction is not looked at here.
void ElementListPanel::Toggle(size_t item)
{
    ++m_selectionChanges;
    ++m_unselectingChanges;
    wxVListBox::Toggle(item);
}

// A smaller count can take rows out of the selection, so it is treated like an unselecting.
void ElementListPanel::SetItemCount(size_t count)
{
    ++m_selectionChanges;
    ++m_unselectingChanges;
    wxVListBox::SetItemCount(count);
}

// A click or a key changes the selection inside the list box without passing through the overrides
// above. Every event that comes by is therefore taken as a possible change, which costs no more
// than a fresh check at the next listing.
bool ElementListPanel::TryBefore(wxEvent& event)
{
    ++m_selectionChanges;
    ++m_unselectingChanges;
    return wxVListBox::TryBefore(event);
}

// A row of zero or more is noted like one passed to Select. With wxNOT_FOUND the remembered rows
// are emptied together with the list box, so they stay right without being asked.
void ElementListPanel::SetSelection(int selection)
{
    ++m_selectionChanges;
    // With several rows selectable, a row adds to the selection; none
    // empties it.
    if (selection >= 0) {
        NoteSelectedRow(static_cast<std::size_t>(selection));
    } else {
        m_lastSelectedRows.clear();
        m_selectionHints.clear();
        // Nothing is known selected, and nothing is: what is noted from
        // here on is selected until something unselects.
        m_listedAtUnselecting = m_unselectingChanges;
    }
    wxVListBox::SetSelection(selection);
}

bool ElementListPanel::DeselectAll()
{
    ++m_selectionChanges;
    // An empty list of remembered rows is exact after this call, so the unselecting counter is
    // recorded as seen rather than raised.
    m_lastSelectedRows.clear();
    m_selectionHints.clear();
    m_listedAtUnselecting = m_unselectingChanges;
    return wxVListBox::DeselectAll();
}

void ElementListPanel::GetSelectedRows(std::vector<int>& rows) const
{
    ListSelectedRows(rows, std::min(GetItemCount(), m_rows.size()));
}

void ElementListPanel::GetSelectedElementIds(std::vector<int>& serials) const
{
    // Replaces what the vector held. While the list is suspended no row is shown and the result is
    // empty.
    serials.clear();
    std::vector<int> rows;
    ListSelectedRows(rows, std::min(GetItemCount(), m_rows.size()));
    for (const int row : rows)
        serials.push_back(m_rows[static_cast<std::size_t>(row)].element->serial());
}

// ---- queries --------------------------------------------------------------

void ElementListPanel::CollectElements(std::vector<SVGElement*>& elements, bool includeGroups) const
{
    // Appends to the vector without clearing it, and goes by m_rows, so it gives the same elements
    // while the list is suspended.
    for (const ElementListRow& row : m_rows)
        if (includeGroups || !IsGroupElementKind(row.element))
            elements.push_back(row.element);
}

// True when b is a itself or lies below it. The search goes down from a through listed kinds only,
// so an element inside an unlisted one is not found. A null a or b gives false.
bool ElementListPanel::IsSameOrDescendant(const wxlunasvg::Document*, const SVGElement* a, const SVGElement* b)
{
    if (!b)
        return false;
    std::vector<const SVGElement*> stack{a};
    while (!stack.empty()) {
        const SVGElement* at = stack.back();
        stack.pop_back();
        if (!IsListedElementKind(at))
            continue;
        if (at->serial() == b->serial())
            return true;
        for (SVGNode* node = at->firstChild(); node; node = node->nextSibling())
            if (node->isElement())
                stack.push_back(static_cast<const SVGElement*>(node));
    }
    return false;
}

// Goes through all the rows, selected or not, and changes only the keys of the selected points; it
// sends no event and repaints nothing. Points exactly on an edge of the rectangle count as inside.
void ElementListPanel::SelectPathPointsInRect(float left, float top, float right, float bottom, bool toggle)
{
    std::vector<PathPointKey>& keys = GetEditorSelection().selectedPointKeys;
    if (!toggle)
        keys.clear();
    auto take = [&](PathPointKey key) {
        if (!toggle) {
            keys.push_back(key);
            return;
        }
        // When toggling, a key that is already there is taken out and a missing one is added, so
        // the same rectangle applied twice restores the same set of points.
        const auto end = std::remove(keys.begin(), keys.end(), key);
        if (end != keys.end())
            keys.erase(end, keys.end());
        else
            keys.push_back(key);
    };
    auto scan = [&](const EditablePath& path, int serial, int subpath) {
        const std::size_t count = path.points.size();
        for (std::size_t i = 0; i < count; ++i) {
            const PathPoint& point = path.points[i];
            if (!point.IsAnchor())
                continue;
            // A closed path can end on an anchor that repeats its start. With anchors 0 to 4 where
            // 4 lies on 0, only 0 to 3 can be taken, so one visible point does not yield two keys.
            // A path with a single anchor keeps it, as its first and last are the same.
            if (path.closed && path.closingDuplicatesStart && static_cast<int>(i) == path.lastAnchorIndex &&
                path.lastAnchorIndex != path.firstAnchorIndex)
                continue;
            if (point.x < left || point.x > right || point.y < top || point.y > bottom)
                continue;
            take(MakePathPointKey(serial, static_cast<int>(i), subpath));
        }
    };
    for (const ElementListRow& row : m_rows) {
        if (!IsElementEditable(wxlunasvg::Element(row.element)))
            continue;
        EditablePath path;
        if (!path.LoadFromElement(wxlunasvg::Element(row.element)))
            continue;
        // A path with fewer than two subpaths is scanned as a whole under subpath number 0.
        // Otherwise each subpath is scanned by itself, and the point numbers in the keys start
        // again at 0 in each.
        if (path.subpaths.size() < 2) {
            scan(path, row.element->serial(), 0);
            continue;
        }
        for (std::size_t j = 0; j < path.subpaths.size(); ++j)
            scan(path.subpaths[j], row.element->serial(), static_cast<int>(j));
    }
}

}  // namespace sw
