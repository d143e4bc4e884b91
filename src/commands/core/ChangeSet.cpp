#include "commands/core/ChangeSet.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "commands/core/KeySort.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

// Named rather than anonymous: the recording class of the header holds these.
namespace changerecord {

using wxlunasvg::AttributeEntry;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;
using wxlunasvg::SVGTextNode;

enum class RecordKind : std::uint8_t { Attribute, Text, Insert, Remove };

// One attribute entry as it stood: absent, or the entry at its place in the
// storage order.
// The members are ordered so that no padding comes between them: a history
// holds tens of thousands of records.
struct EntryState {
    AttributeEntry entry;
    std::uint32_t index = 0;
    bool present = false;
    // The "d" of a path: the geometry its text was read into (shared, not
    // copied), so that undo and redo put it back without reading the text.
    bool geometryKept = false;
    bool geometryParsed = false;
    wxlunasvg::Path geometry;
};

struct Record {
    int serial = 0;
    // Insert and Remove: the parent and the sibling before the node (0 when
    // it is the first child).
    int parent = 0;
    int previous = 0;
    RecordKind kind = RecordKind::Attribute;
    PropertyID id = PropertyID::Unknown;
    // Insert and Remove: whether the subtree holds an element with an id.
    bool holdsIds = false;
    EntryState before;
    EntryState after;
    std::string textBefore;
    std::string textAfter;
    // The node while it is out of the tree: an inserted node after undo, a
    // removed one (its copy from the run) before undo.
    std::unique_ptr<SVGNode> held;
};

bool HoldsIds(const SVGNode& top)
{
    std::vector<const SVGNode*> stack{&top};
    while (!stack.empty()) {
        const SVGNode* node = stack.back();
        stack.pop_back();
        if (!node->isElement())
            continue;
        const auto* element = static_cast<const SVGElement*>(node);
        if (!element->getAttribute(PropertyID::Id).empty())
            return true;
        for (const SVGNode* c = element->firstChild(); c; c = c->nextSibling())
            stack.push_back(c);
    }
    return false;
}

// Writes that change how an element is painted and nothing else: the
// normalisation after an edit (path data, radii, group attributes pushed
// down) has nothing to do for them on anything but a group.
bool IsPaintOnly(PropertyID id)
{
    switch (id) {
    case PropertyID::Color:
    case PropertyID::Fill:
    case PropertyID::Fill_Opacity:
    case PropertyID::Opacity:
    case PropertyID::Stop_Color:
    case PropertyID::Stop_Opacity:
    case PropertyID::Stroke:
    case PropertyID::Stroke_Opacity:
        return true;
    default:
        return false;
    }
}

// Into a state that was absent (a new record's): written in place, as a
// run over a whole icon reads tens of thousands of them.
void ReadEntry(const SVGElement& element, PropertyID id, EntryState& state)
{
    const wxlunasvg::AttributeList& list = element.attributes();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id) {
            state.present = true;
            state.index = static_cast<std::uint32_t>(i);
            state.entry = list[i];
            if (id == PropertyID::D && element.id() == wxlunasvg::ElementID::Path) {
                const auto& path = static_cast<const wxlunasvg::SVGPathElement&>(element);
                state.geometryKept = true;
                state.geometryParsed = path.pathDataParsed();
                state.geometry = path.pathData();
            }
            break;
        }
    }
}

bool SameEntry(const EntryState& a, const EntryState& b)
{
    if (a.present != b.present)
        return false;
    return !a.present || (a.index == b.index && a.entry.specificity == b.entry.specificity &&
                          a.entry.value == b.entry.value);
}

const std::string& IdOf(const SVGElement& element) { return element.getAttribute(PropertyID::Id); }

// Registers the ids of a subtree put back in the tree (removal took them
// out of the root's map).
void RegisterIds(wxlunasvg::SVGRootElement* root, SVGNode* node)
{
    if (!root || !node->isElement())
        return;
    // Mostly a shape of its own (an undo that puts back thousands of paths
    // would build a list for each otherwise).
    if (auto* leaf = static_cast<SVGElement*>(node); !leaf->firstChild()) {
        const std::string& id = IdOf(*leaf);
        if (!id.empty() && !root->findElementById(id))
            root->addElementById(id, leaf);
        return;
    }
    std::vector<SVGElement*> stack{static_cast<SVGElement*>(node)};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        const std::string& id = IdOf(*e);
        if (!id.empty() && !root->findElementById(id))
            root->addElementById(id, e);
        // Below a use is the model's own copy of its target: its ids are the
        // target's and must not take the target's place in the map.
        if (e->id() == wxlunasvg::ElementID::Use)
            continue;
        for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

// The records of one run in the order they happened. Held in blocks that
// never move once filled: a run that writes every element of a large icon
// appends tens of thousands of records, which a single growing array would
// copy over and over.
class RecordList {
public:
    static constexpr std::size_t kBlock = 256;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Record& operator[](std::size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
    const Record& operator[](std::size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
    Record& back() { return (*this)[m_size - 1]; }
    void push_back(Record&& record)
    {
        // A block grows as any array up to its size (most runs record a
        // few writes); later blocks start at full size.
        if (m_size == m_blocks.size() * kBlock) {
            m_blocks.emplace_back();
            if (m_blocks.size() > 1)
                m_blocks.back().reserve(kBlock);
        }
        m_blocks[m_size / kBlock].push_back(std::move(record));
        ++m_size;
    }
    // A new record in place, without a move of its texts.
    Record& emplace_back()
    {
        if (m_size == m_blocks.size() * kBlock) {
            m_blocks.emplace_back();
            if (m_blocks.size() > 1)
                m_blocks.back().reserve(kBlock);
        }
        ++m_size;
        return m_blocks[(m_size - 1) / kBlock].emplace_back();
    }
    // Everything, leaving this list empty.
    RecordList Take()
    {
        RecordList taken;
        taken.m_blocks.swap(m_blocks);
        taken.m_size = m_size;
        m_size = 0;
        return taken;
    }
    void pop_back()
    {
        --m_size;
        m_blocks[m_size / kBlock].pop_back();
        if (m_blocks.back().empty())
            m_blocks.pop_back();
    }
    std::size_t ByteSize() const
    {
        std::size_t bytes = m_blocks.capacity() * sizeof(std::vector<Record>);
        for (const std::vector<Record>& block : m_blocks)
            bytes += block.capacity() * sizeof(Record);
        return bytes;
    }

    template <class Self, class Ref>
    class Iterator {
    public:
        Iterator(Self* list, std::size_t i) : m_list(list), m_i(i) {}
        Ref operator*() const { return (*m_list)[m_i]; }
        Iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_i != other.m_i; }

    private:
        Self* m_list;
        std::size_t m_i;
    };
    using const_iterator = Iterator<const RecordList, const Record&>;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }

private:
    std::vector<std::vector<Record>> m_blocks;
    std::size_t m_size = 0;
};

// A record of a step over a whole large icon holds tens of thousands of
// texts, geometries and node copies; freeing them is a walk through all of
// that memory. From this many records on they are freed on a thread of
// their own, so that dropping a step (a new edit after undo, closing the
// document) costs the window's thread what it keeps, not what it lets go.
// The records name nodes by serial and own what they hold: nothing else
// points into them, and the geometry they share counts its holders
// atomically.
constexpr std::size_t kRecordsFreedApart = 512;
std::atomic<std::uint64_t> g_recordsFreedApart{0};

void FreeApart(RecordList&& records)
{
    g_recordsFreedApart.fetch_add(records.size(), std::memory_order_relaxed);
    try {
        std::thread([doomed = std::move(records)]() mutable { doomed = RecordList(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: freed here, as before.
    }
}

template <class Container, class Predicate>
bool AnyRecord(const Container& records, Predicate predicate)
{
    for (const Record& record : records)
        if (predicate(record))
            return true;
    return false;
}

// Nodes by serial, sorted: built once per playback and looked up by binary
// search, without a hash table's allocation per entry.
using NodesBySerial = std::vector<std::pair<int, SVGNode*>>;

SVGNode* FindBySerial(const NodesBySerial& nodes, int serial)
{
    const auto it = std::lower_bound(nodes.begin(), nodes.end(), serial,
                                     [](const std::pair<int, SVGNode*>& entry, int s) { return entry.first < s; });
    return it != nodes.end() && it->first == serial ? it->second : nullptr;
}

// Look-ups in one sorted list, mostly of ascending serials (records and
// notes follow the order a run met the nodes, which is mostly the order of
// their serials, and a playback backward meets them in the reverse): the
// neighbours of the last one found are tried before a search.
class SerialLookup {
public:
    explicit SerialLookup(const NodesBySerial* nodes = nullptr) : m_nodes(nodes) {}
    SVGNode* Find(int serial)
    {
        const NodesBySerial& nodes = *m_nodes;
        const std::size_t size = nodes.size();
        std::size_t at = m_hint + 1;
        if ((at < size && nodes[at].first == serial) || ((at = m_hint) < size && nodes[at].first == serial) ||
            ((at = m_hint - 1) < size && nodes[at].first == serial)) {
            m_hint = at;
            return nodes[at].second;
        }
        const auto it = std::lower_bound(nodes.begin(), nodes.end(), serial,
                                         [](const std::pair<int, SVGNode*>& entry, int s) { return entry.first < s; });
        if (it == nodes.end() || it->first != serial)
            return nullptr;
        m_hint = static_cast<std::size_t>(it - nodes.begin());
        return it->second;
    }

private:
    const NodesBySerial* m_nodes;
    std::size_t m_hint = 0;
};

// Sorts by serial; of entries with one serial the last added stays.
void SortKeepingLast(NodesBySerial& nodes)
{
    // A run over a whole icon meets its nodes in document order, which is
    // mostly the order of their serials: sorted already, it is left so.
    const auto bySerial = [](const std::pair<int, SVGNode*>& a, const std::pair<int, SVGNode*>& b) {
        return a.first < b.first;
    };
    if (!std::is_sorted(nodes.begin(), nodes.end(), bySerial))
        SortByIntegerKey(nodes, [](const std::pair<int, SVGNode*>& entry) { return SerialKey(entry.first); });
    // Kept in place: the last of each serial moves down over the others.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (i + 1 == nodes.size() || nodes[i + 1].first != nodes[i].first)
            nodes[kept++] = nodes[i];
    nodes.resize(kept);
}

}  // namespace changerecord

using namespace changerecord;

struct ChangeSet::Impl final : wxlunasvg::ModelChangeObserver {
    wxlunasvg::Document* document = nullptr;
    ModelChangeObserver* previous = nullptr;
    bool recording = false;
    // The process's count of nodes leaving a tree when the run began. Every
    // node a run notes is in the tree when noted; while the count stays,
    // none has left it since, so no note needs the walk to the root again.
    std::uint64_t detachesAtBegin = 0;
    bool playable = true;
    RecordList records;
    // Attribute and text writes under way (each write is one will/changed
    // pair; a write inside another's parse is possible).
    std::vector<std::size_t> pending;
    std::vector<bool> pendingRecorded;

    // While recording, in the order met: the nodes the records name (an
    // element the run changed, `edited`, and of those the ones the
    // normalisation looks at), and the tops of inserted subtrees. A removal
    // takes its subtree out: what was noted inside it before is stale from
    // there on (`removedAt`, the count of notes at the last removal).
    struct Note {
        int serial = 0;
        bool edited = false;
        bool normalize = false;
        // Known when noted: asking the node later is a trip to its memory.
        bool element = false;
        SVGNode* node = nullptr;
    };
    std::vector<Note> notes;
    std::unordered_map<int, std::size_t> removedAt;
    std::vector<int> insertedTops;

    void NoteEdited(SVGElement& element, bool normalize)
    {
        notes.push_back({element.serial(), true, normalize, true, &element});
    }
    void NoteEdited(SVGNode& node, bool normalize)
    {
        notes.push_back({node.serial(), true, normalize, node.isElement(), &node});
    }
    void NoteLive(SVGNode& node) { notes.push_back({node.serial(), false, false, node.isElement(), &node}); }

    void ForgetSubtree(const SVGNode& top)
    {
        std::vector<const SVGNode*> stack{&top};
        while (!stack.empty()) {
            const SVGNode* node = stack.back();
            stack.pop_back();
            removedAt[node->serial()] = notes.size();
            if (node->isElement())
                for (const SVGNode* c = static_cast<const SVGElement*>(node)->firstChild(); c; c = c->nextSibling())
                    stack.push_back(c);
        }
    }

    // The notes read back: the nodes the run named that are still where it
    // left them, and the serials it changed. Kept until more is recorded.
    struct Resolved {
        std::size_t notesAt = static_cast<std::size_t>(-1);
        std::size_t recordsAt = 0;
        NodesBySerial live;
        // Serials of edited and normalised nodes that are elements.
        std::vector<int> edited;
        std::vector<int> normalized;
    };
    mutable Resolved resolved;

    const Resolved& Resolve() const
    {
        if (resolved.notesAt == notes.size() && resolved.recordsAt == records.size())
            return resolved;
        resolved.live.clear();
        resolved.edited.clear();
        resolved.normalized.clear();
        resolved.live.reserve(notes.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const Note& note = notes[i];
            if (!removedAt.empty()) {
                const auto removed = removedAt.find(note.serial);
                if (removed != removedAt.end() && i < removed->second)
                    continue;
            }
            resolved.live.emplace_back(note.serial, note.node);
            if (note.edited && note.element)
                resolved.edited.push_back(note.serial);
            if (note.normalize && note.element)
                resolved.normalized.push_back(note.serial);
        }
        SortKeepingLast(resolved.live);
        for (std::vector<int>* serials : {&resolved.edited, &resolved.normalized}) {
            SortByIntegerKey(*serials, SerialKey);
            serials->erase(std::unique(serials->begin(), serials->end()), serials->end());
        }
        resolved.notesAt = notes.size();
        resolved.recordsAt = records.size();
        return resolved;
    }

    std::vector<SVGElement*> InsertedElements(const Resolved& run, std::vector<const SVGNode*>& sorted) const;

    bool NothingLeftTreeSinceBegin() const { return wxlunasvg::nodeDetachCount() == detachesAtBegin; }

    bool InTree(const SVGNode& node) const
    {
        if (!document)
            return false;
        // A removed node keeps its parent link: a link counts only where the
        // parent really holds the node.
        const SVGNode* top = &node;
        while (const SVGElement* parent = top->parentElement()) {
            if (!top->previousSibling() && parent->firstChild() != top)
                return false;
            top = parent;
        }
        return top == document->rootElement();
    }

    void attributeWillChange(SVGElement& element, PropertyID id) override
    {
        const bool recorded = InTree(element);
        pendingRecorded.push_back(recorded);
        if (recorded) {
            NoteEdited(element, !IsPaintOnly(id) || element.id() == wxlunasvg::ElementID::G);
            pending.push_back(records.size());
            Record& record = records.emplace_back();
            record.kind = RecordKind::Attribute;
            record.serial = element.serial();
            record.id = id;
            ReadEntry(element, id, record.before);
        }
        if (previous)
            previous->attributeWillChange(element, id);
    }

    void attributeChanged(SVGElement& element, PropertyID id) override
    {
        if (!pendingRecorded.empty()) {
            const bool recorded = pendingRecorded.back();
            pendingRecorded.pop_back();
            if (recorded && !pending.empty()) {
                const std::size_t index = pending.back();
                pending.pop_back();
                Record& record = records[index];
                ReadEntry(element, id, record.after);
                // A refused or same-value write changed nothing.
                if (SameEntry(record.before, record.after) && index + 1 == records.size())
                    records.pop_back();
            }
        }
        if (previous)
            previous->attributeChanged(element, id);
    }

    void textWillChange(SVGTextNode& node) override
    {
        const bool recorded = InTree(node);
        pendingRecorded.push_back(recorded);
        if (recorded) {
            Record record;
            record.kind = RecordKind::Text;
            record.serial = node.serial();
            record.textBefore = node.data();
            NoteEdited(*node.parentElement(), true);
            NoteLive(node);
            pending.push_back(records.size());
            records.push_back(std::move(record));
        }
        if (previous)
            previous->textWillChange(node);
    }

    void textChanged(SVGTextNode& node) override
    {
        if (!pendingRecorded.empty()) {
            const bool recorded = pendingRecorded.back();
            pendingRecorded.pop_back();
            if (recorded && !pending.empty()) {
                records[pending.back()].textAfter = node.data();
                pending.pop_back();
            }
        }
        if (previous)
            previous->textChanged(node);
    }

    void childInserted(SVGElement& parent, SVGNode& node) override
    {
        if (InTree(parent)) {
            Record record;
            record.kind = RecordKind::Insert;
            record.serial = node.serial();
            record.parent = parent.serial();
            record.previous = node.previousSibling() ? node.previousSibling()->serial() : 0;
            record.holdsIds = HoldsIds(node);
            records.push_back(std::move(record));
            NoteEdited(parent, true);
            NoteEdited(node, true);
            if (SVGNode* previousNode = node.previousSibling())
                NoteLive(*previousNode);
            insertedTops.push_back(node.serial());
        }
        if (previous)
            previous->childInserted(parent, node);
    }

    void childWillBeRemoved(SVGElement& parent, SVGNode& node) override
    {
        if (InTree(parent)) {
            Record record;
            record.kind = RecordKind::Remove;
            record.serial = node.serial();
            record.parent = parent.serial();
            record.previous = node.previousSibling() ? node.previousSibling()->serial() : 0;
            // The caller owns the node once it is out and may destroy it.
            record.held = wxlunasvg::copyKeepingSerials(node);
            if (!record.held)
                playable = false;
            record.holdsIds = HoldsIds(node);
            records.push_back(std::move(record));
            ForgetSubtree(node);
            NoteEdited(parent, true);
            if (SVGNode* previousNode = node.previousSibling())
                NoteLive(*previousNode);
        }
        if (previous)
            previous->childWillBeRemoved(parent, node);
    }

    void rootWillBeReplaced(wxlunasvg::Document& replaced) override
    {
        if (&replaced == document)
            playable = false;
        if (previous)
            previous->rootWillBeReplaced(replaced);
    }

    // The serials the records name, sorted.
    static std::vector<int> WantedSerials(const RecordList& records)
    {
        std::vector<int> wanted;
        wanted.reserve(records.size() + 8);
        for (const Record& record : records) {
            wanted.push_back(record.serial);
            if (record.kind == RecordKind::Insert || record.kind == RecordKind::Remove) {
                wanted.push_back(record.parent);
                if (record.previous != 0)
                    wanted.push_back(record.previous);
            }
        }
        // Records of a run over a whole icon come in document order, mostly
        // the order of their serials.
        SortByIntegerKey(wanted, SerialKey);
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        return wanted;
    }

    // The nodes the records name, found by serial in the tree as it stands.
    class Locator {
    public:
        // `known`, when set, holds every node the records name that is in
        // the tree (see `whereabouts`); otherwise the tree is searched.
        Locator(const RecordList& records, wxlunasvg::Document* document, const NodesBySerial* known)
            : m_records(records)
        {
            if (known) {
                m_base = known;
            } else {
                if (document && document->rootElement())
                    Walk(document->rootElement(), m_searched);
                SortKeepingLast(m_searched);
                m_base = &m_searched;
            }
            m_lookup = SerialLookup(m_base);
        }
        // The look-up may point into the locator's own list.
        Locator(const Locator&) = delete;
        Locator& operator=(const Locator&) = delete;
        bool Wanted(int serial) const
        {
            // Listed when a walk first asks: a playback that only writes
            // attributes of known nodes never does.
            if (!m_wantedListed) {
                m_wanted = WantedSerials(m_records);
                m_wantedListed = true;
            }
            return std::binary_search(m_wanted.begin(), m_wanted.end(), serial);
        }
        // Whether no subtree entered the tree through this playback.
        bool NothingAdded() const { return m_added.empty(); }
        // What was found, later additions first.
        NodesBySerial Found() const
        {
            NodesBySerial found = *m_base;
            found.insert(found.end(), m_added.begin(), m_added.end());
            SortKeepingLast(found);
            return found;
        }
        // Notes the nodes of a subtree that entered the tree.
        void Add(SVGNode* top)
        {
            // Straight into the list: an undo that puts back thousands of
            // removed paths would build a list for each otherwise.
            const std::size_t from = m_added.size();
            Walk(top, m_added);
            for (std::size_t i = from; i < m_added.size(); ++i)
                m_addedIndex[m_added[i].first] = m_added[i].second;
        }
        SVGNode* Find(int serial) const
        {
            if (!m_addedIndex.empty()) {
                const auto it = m_addedIndex.find(serial);
                if (it != m_addedIndex.end())
                    return it->second;
            }
            return m_lookup.Find(serial);
        }
        SVGElement* FindElement(int serial) const
        {
            SVGNode* node = Find(serial);
            return node && node->isElement() ? static_cast<SVGElement*>(node) : nullptr;
        }

    private:
        void Walk(SVGNode* top, NodesBySerial& into) const
        {
            std::vector<SVGNode*> stack{top};
            while (!stack.empty()) {
                SVGNode* node = stack.back();
                stack.pop_back();
                if (Wanted(node->serial()))
                    into.emplace_back(node->serial(), node);
                if (node->isElement())
                    for (SVGNode* c = static_cast<SVGElement*>(node)->firstChild(); c; c = c->nextSibling())
                        stack.push_back(c);
            }
        }

        const RecordList& m_records;
        mutable std::vector<int> m_wanted;
        mutable bool m_wantedListed = false;
        const NodesBySerial* m_base = nullptr;
        NodesBySerial m_searched;
        NodesBySerial m_added;
        std::unordered_map<int, SVGNode*> m_addedIndex;
        mutable SerialLookup m_lookup;
    };

    void PutAttribute(SVGElement& element, PropertyID id, const EntryState& state)
    {
        wxlunasvg::SVGRootElement* root = document->rootElement();
        if (id == PropertyID::Id && root) {
            const std::string old = IdOf(element);
            if (!old.empty() && root->findElementById(old) == &element)
                root->removeElementById(old, &element);
        }
        if (state.present && state.geometryKept && element.id() == wxlunasvg::ElementID::Path)
            static_cast<wxlunasvg::SVGPathElement&>(element).restorePathData(state.entry, state.index, state.geometry,
                                                                             state.geometryParsed);
        else
            element.restoreAttribute(id, state.present ? &state.entry : nullptr, state.index);
        if (id == PropertyID::Id && root && state.present && !state.entry.value.empty() &&
            !root->findElementById(state.entry.value))
            root->addElementById(state.entry.value, &element);
    }

    // Takes the node out of its parent and keeps it in the record.
    void TakeOut(Record& record, Locator& nodes)
    {
        SVGNode* node = nodes.Find(record.serial);
        SVGElement* parent = node ? node->parentElement() : nullptr;
        if (!parent)
            throw std::logic_error("change set: a node to take out is not in the tree");
        record.held = parent->removeChild(node);
    }

    // Puts the kept node back after its recorded previous sibling.
    void PutBack(Record& record, Locator& nodes)
    {
        SVGElement* parent = nodes.FindElement(record.parent);
        if (!parent || !record.held)
            throw std::logic_error("change set: a node's place is not in the tree");
        SVGNode* placed = nullptr;
        if (record.previous == 0) {
            placed = parent->insertChildBefore(parent->firstChild(), std::move(record.held));
        } else {
            SVGNode* before = nodes.Find(record.previous);
            if (!before || before->parentElement() != parent)
                throw std::logic_error("change set: a node's sibling is not in place");
            placed = parent->insertChildAfter(before, std::move(record.held));
        }
        nodes.Add(placed);
        RegisterIds(document->rootElement(), placed);
    }

    // The elements whose attributes or text the last playback wrote.
    std::vector<SVGElement*> played;

    // What kinds of change the records hold, read in one pass and kept
    // once recording ended (the records stay as they are from there on).
    struct Summary {
        bool structure = false;
        bool ids = false;
        bool fillOrStroke = false;
    };
    mutable std::optional<Summary> summary;
    const Summary& Summarize() const;

    // Between playbacks: the nodes the records name that are in the tree,
    // by serial, as the run or the last playback left them. Trusted only
    // while no node left any tree since (the tree is then the one the
    // record left, at the same addresses); else the tree is searched.
    NodesBySerial whereabouts;
    std::uint64_t whereaboutsAt = 0;
    bool whereaboutsKnown = false;

    // `allInTree`: every node of `found` is known to be in the tree.
    void KeepWhereabouts(NodesBySerial found, bool allInTree = false)
    {
        if (!allInTree)
            found.erase(
                std::remove_if(found.begin(), found.end(),
                               [this](const std::pair<int, SVGNode*>& entry) { return !InTree(*entry.second); }),
                found.end());
        whereabouts = std::move(found);
        whereaboutsAt = wxlunasvg::nodeDetachCount();
        whereaboutsKnown = true;
    }

    // At the end of the run: what it named and what it inserted.
    void KeepRunWhereabouts()
    {
        // A run that only wrote attributes named only the nodes it noted
        // (the notes of a write it took back as changing nothing stay too,
        // which a look-up by a record's serial never meets).
        if (!AnyRecord(records, [](const Record& record) { return record.kind != RecordKind::Attribute; }) &&
            insertedTops.empty()) {
            const Resolved& run = Resolve();
            KeepWhereabouts(run.live, NothingLeftTreeSinceBegin());
            return;
        }
        const std::vector<int> wanted = WantedSerials(records);
        auto isWanted = [&wanted](int serial) { return std::binary_search(wanted.begin(), wanted.end(), serial); };
        const Resolved& run = Resolve();
        NodesBySerial found;
        found.reserve(std::min(run.live.size(), wanted.size()));
        // Both lists are sorted by serial: one pass through the two.
        {
            auto want = wanted.begin();
            for (const auto& [serial, node] : run.live) {
                while (want != wanted.end() && *want < serial)
                    ++want;
                if (want == wanted.end())
                    break;
                if (*want == serial)
                    found.emplace_back(serial, node);
            }
        }
        for (int serial : insertedTops) {
            SVGNode* top = FindBySerial(run.live, serial);
            if (!top)
                continue;
            std::vector<SVGNode*> stack{top};
            while (!stack.empty()) {
                SVGNode* node = stack.back();
                stack.pop_back();
                if (isWanted(node->serial()))
                    found.emplace_back(node->serial(), node);
                if (node->isElement())
                    for (SVGNode* c = static_cast<SVGElement*>(node)->firstChild(); c; c = c->nextSibling())
                        stack.push_back(c);
            }
        }
        SortKeepingLast(found);
        // The run's notes were all made in the tree: while nothing left a
        // tree since it began, they all still are.
        KeepWhereabouts(std::move(found), NothingLeftTreeSinceBegin());
    }

    void Play(bool backward)
    {
        played.clear();
        if (records.empty())
            return;
        const std::uint64_t detachesBefore = wxlunasvg::nodeDetachCount();
        const bool known = whereaboutsKnown && whereaboutsAt == detachesBefore;
        whereaboutsKnown = false;
        Locator nodes(records, document, known ? &whereabouts : nullptr);
        const std::size_t count = records.size();
        played.reserve(count);
        for (std::size_t step = 0; step < count; ++step) {
            Record& record = records[backward ? count - 1 - step : step];
            switch (record.kind) {
            case RecordKind::Attribute: {
                SVGElement* element = nodes.FindElement(record.serial);
                if (!element)
                    throw std::logic_error("change set: an edited element is not in the tree");
                PutAttribute(*element, record.id, backward ? record.before : record.after);
                played.push_back(element);
                break;
            }
            case RecordKind::Text: {
                SVGNode* node = nodes.Find(record.serial);
                if (!node || !node->isTextNode())
                    throw std::logic_error("change set: an edited text is not in the tree");
                static_cast<SVGTextNode*>(node)->setData(backward ? record.textBefore : record.textAfter);
                if (node->parentElement())
                    played.push_back(node->parentElement());
                break;
            }
            case RecordKind::Insert:
                if (backward)
                    TakeOut(record, nodes);
                else
                    PutBack(record, nodes);
                break;
            case RecordKind::Remove:
                if (backward)
                    PutBack(record, nodes);
                else
                    TakeOut(record, nodes);
                break;
            }
        }
        // A playback that only wrote attributes and texts leaves every node
        // where it was: the nodes known before are all still in the tree.
        if (known && nodes.NothingAdded() && wxlunasvg::nodeDetachCount() == detachesBefore) {
            whereaboutsKnown = true;
            return;
        }
        KeepWhereabouts(nodes.Found());
    }
};

ChangeSet::ChangeSet() : m_impl(std::make_unique<Impl>()) {}

ChangeSet::~ChangeSet()
{
    if (!m_impl)
        return;
    if (m_impl->recording)
        End();
    if (m_impl->records.size() >= kRecordsFreedApart)
        FreeApart(m_impl->records.Take());
}

std::uint64_t ChangeSet::RecordsFreedApart() { return g_recordsFreedApart.load(std::memory_order_relaxed); }

ChangeSet::ChangeSet(ChangeSet&&) noexcept = default;
ChangeSet& ChangeSet::operator=(ChangeSet&&) noexcept = default;

void ChangeSet::Begin(wxlunasvg::Document* document)
{
    if (m_impl->recording)
        return;
    m_impl->document = document;
    m_impl->recording = true;
    m_impl->summary.reset();
    m_impl->detachesAtBegin = wxlunasvg::nodeDetachCount();
    m_impl->previous = wxlunasvg::setModelChangeObserver(m_impl.get());
}

void ChangeSet::End()
{
    if (!m_impl->recording)
        return;
    wxlunasvg::setModelChangeObserver(m_impl->previous);
    m_impl->previous = nullptr;
    m_impl->recording = false;
    if (m_impl->playable)
        m_impl->KeepRunWhereabouts();
    m_impl->pending.clear();
    m_impl->pendingRecorded.clear();
    m_impl->notes = {};
    m_impl->removedAt = {};
    m_impl->insertedTops.clear();
    m_impl->resolved = {};
}

bool ChangeSet::IsRecording() const { return m_impl->recording; }

bool ChangeSet::IsEmpty() const { return m_impl->records.empty(); }

bool ChangeSet::IsPlayable() const { return m_impl->playable; }

void ChangeSet::MarkUnplayable() { m_impl->playable = false; }

std::size_t ChangeSet::RecordCount() const { return m_impl->records.size(); }

const ChangeSet::Impl::Summary& ChangeSet::Impl::Summarize() const
{
    if (summary && !recording)
        return *summary;
    Summary found;
    for (const Record& record : records) {
        switch (record.kind) {
        case RecordKind::Attribute:
            found.ids = found.ids || record.id == PropertyID::Id;
            found.fillOrStroke = found.fillOrStroke || record.id == PropertyID::Fill || record.id == PropertyID::Stroke;
            break;
        case RecordKind::Text:
            break;
        case RecordKind::Insert:
        case RecordKind::Remove:
            found.structure = true;
            found.ids = found.ids || record.holdsIds;
            break;
        }
    }
    summary = found;
    return *summary;
}

bool ChangeSet::ChangesIds() const { return m_impl->Summarize().ids; }

std::vector<std::string> ChangeSet::ChangedIdTexts() const
{
    std::vector<std::string> ids;
    for (const Record& record : m_impl->records) {
        if (record.kind == RecordKind::Attribute) {
            if (record.id != PropertyID::Id)
                continue;
            for (const EntryState* state : {&record.before, &record.after})
                if (state->present && !state->entry.value.empty())
                    ids.push_back(state->entry.value);
            continue;
        }
        if (record.kind == RecordKind::Text || !record.holdsIds)
            continue;
        // The subtree is out of the tree (held) or in it where the record
        // left it.
        const SVGNode* top = record.held ? record.held.get() : FindBySerial(m_impl->whereabouts, record.serial);
        if (!top)
            continue;
        std::vector<const SVGNode*> stack{top};
        while (!stack.empty()) {
            const SVGNode* node = stack.back();
            stack.pop_back();
            if (!node->isElement())
                continue;
            const auto* element = static_cast<const SVGElement*>(node);
            if (const std::string& id = IdOf(*element); !id.empty())
                ids.push_back(id);
            for (const SVGNode* c = element->firstChild(); c; c = c->nextSibling())
                stack.push_back(c);
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool ChangeSet::ChangesFillOrStroke() const { return m_impl->Summarize().fillOrStroke; }

bool ChangeSet::ChangesStructure() const { return m_impl->Summarize().structure; }

std::size_t ChangeSet::ByteSize() const
{
    std::size_t bytes = sizeof(Impl) + m_impl->records.ByteSize();
    for (const Record& record : m_impl->records) {
        bytes += record.before.entry.value.capacity() + record.after.entry.value.capacity() +
                 record.textBefore.capacity() + record.textAfter.capacity();
        if (record.held) {
            std::vector<const SVGNode*> stack{record.held.get()};
            while (!stack.empty()) {
                const SVGNode* node = stack.back();
                stack.pop_back();
                if (node->isElement()) {
                    const auto* e = static_cast<const SVGElement*>(node);
                    bytes += sizeof(SVGElement);
                    for (const AttributeEntry& entry : e->attributes())
                        bytes += sizeof(AttributeEntry) + entry.value.capacity();
                    for (const SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                        stack.push_back(c);
                } else {
                    bytes += sizeof(SVGTextNode) + static_cast<const SVGTextNode*>(node)->data().capacity();
                }
            }
        }
    }
    return bytes;
}

void ChangeSet::Undo()
{
    if (!m_impl->recording && m_impl->playable)
        m_impl->Play(true);
}

void ChangeSet::Redo()
{
    if (!m_impl->recording && m_impl->playable)
        m_impl->Play(false);
}

std::vector<SVGElement*> ChangeSet::PlayedElements() const
{
    std::vector<SVGElement*> elements = m_impl->played;
    SortByIntegerKey(elements, AddressKey);
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    return elements;
}

std::vector<SVGElement*> ChangeSet::ChangedParents() const
{
    std::vector<SVGElement*> parents;
    for (const Record& record : m_impl->records) {
        if (record.kind != RecordKind::Insert && record.kind != RecordKind::Remove)
            continue;
        SVGNode* found = FindBySerial(m_impl->whereabouts, record.parent);
        if (found && found->isElement())
            parents.push_back(static_cast<SVGElement*>(found));
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    return parents;
}

std::vector<SVGElement*> ChangeSet::PlacedTops(bool undone) const
{
    std::vector<SVGElement*> tops;
    for (const Record& record : m_impl->records) {
        if (record.kind != (undone ? RecordKind::Remove : RecordKind::Insert))
            continue;
        SVGNode* found = FindBySerial(m_impl->whereabouts, record.serial);
        if (found && found->isElement())
            tops.push_back(static_cast<SVGElement*>(found));
    }
    // A node placed twice (moved within the run) is listed once, where it
    // came first; mostly there is none, which a sorted copy tells without
    // a hash table of every top.
    std::vector<SVGElement*> sorted = tops;
    SortByIntegerKey(sorted, AddressKey);
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        return tops;
    std::unordered_set<const SVGNode*> seen;
    std::vector<SVGElement*> unique;
    for (SVGElement* top : tops)
        if (seen.insert(top).second)
            unique.push_back(top);
    return unique;
}

std::vector<std::uint32_t> ChangeSet::ChangedSerials() const
{
    std::vector<std::uint32_t> serials;
    serials.reserve(m_impl->records.size() * 2);
    for (const Record& record : m_impl->records) {
        serials.push_back(static_cast<std::uint32_t>(record.serial));
        if (record.parent != 0)
            serials.push_back(static_cast<std::uint32_t>(record.parent));
    }
    // A run over a whole icon writes its elements in document order, mostly
    // the order of their serials.
    SortByIntegerKey(serials, [](std::uint32_t serial) { return std::uint64_t(serial); });
    serials.erase(std::unique(serials.begin(), serials.end()), serials.end());
    return serials;
}

// The elements of inserted subtrees that are in the tree, each before its
// children, sorted copy beside for lookups.
std::vector<SVGElement*> ChangeSet::Impl::InsertedElements(const Resolved& run,
                                                           std::vector<const SVGNode*>& sorted) const
{
    std::vector<SVGElement*> inserted;
    sorted.clear();
    for (int serial : insertedTops) {
        SVGNode* top = FindBySerial(run.live, serial);
        if (!top || !top->isElement() || !InTree(*top))
            continue;
        std::vector<SVGNode*> stack{top};
        while (!stack.empty()) {
            SVGNode* node = stack.back();
            stack.pop_back();
            if (!node->isElement())
                continue;
            inserted.push_back(static_cast<SVGElement*>(node));
            auto* element = static_cast<SVGElement*>(node);
            for (SVGNode* c = element->lastChild(); c; c = c->previousSibling())
                stack.push_back(c);
        }
    }
    // A subtree inserted twice (moved within the run) is listed once.
    if (insertedTops.size() > 1) {
        std::vector<SVGElement*> unique;
        std::unordered_set<const SVGNode*> seen;
        for (SVGElement* element : inserted)
            if (seen.insert(element).second)
                unique.push_back(element);
        inserted.swap(unique);
    }
    sorted.assign(inserted.begin(), inserted.end());
    std::sort(sorted.begin(), sorted.end());
    return inserted;
}

std::vector<SVGElement*> ChangeSet::EditedElements(bool forNormalizing) const
{
    std::vector<SVGElement*> edited;
    const Impl& impl = *m_impl;
    if (!impl.recording || !impl.document || !impl.document->rootElement())
        return edited;
    const Impl::Resolved& run = impl.Resolve();
    std::vector<const SVGNode*> inserted;
    edited = impl.InsertedElements(run, inserted);
    SerialLookup live(&run.live);
    const bool allInTree = impl.NothingLeftTreeSinceBegin();
    const std::vector<int>& serials = forNormalizing ? run.normalized : run.edited;
    edited.reserve(edited.size() + serials.size());
    for (int serial : serials) {
        // The serials are of elements (one serial names one kind of node).
        SVGNode* node = live.Find(serial);
        if (node && (inserted.empty() || !std::binary_search(inserted.begin(), inserted.end(), node)) &&
            (allInTree || impl.InTree(*node)))
            edited.push_back(static_cast<SVGElement*>(node));
    }
    // One serial names one node: the rest, in the order of the sorted
    // serials, holds no repeats.
    return edited;
}

std::vector<std::pair<SVGElement*, PropertyID>> ChangeSet::AttributeOnlyWrites() const
{
    std::vector<std::pair<SVGElement*, PropertyID>> writes;
    const Impl& impl = *m_impl;
    if (!impl.recording || !impl.document || !impl.document->rootElement())
        return writes;
    const Impl::Resolved& run = impl.Resolve();
    std::vector<const SVGNode*> inserted;
    (void)impl.InsertedElements(run, inserted);
    // Serials changed otherwise than by an attribute write: parents of what
    // was inserted or removed, what was inserted, elements whose text
    // changed.
    std::vector<int> other;
    for (const Record& record : impl.records) {
        switch (record.kind) {
        case RecordKind::Attribute:
            break;
        case RecordKind::Text:
            if (SVGNode* text = FindBySerial(run.live, record.serial); text && text->parentElement())
                other.push_back(text->parentElement()->serial());
            else
                return {};
            break;
        case RecordKind::Insert:
        case RecordKind::Remove:
            other.push_back(record.serial);
            other.push_back(record.parent);
            break;
        }
    }
    std::sort(other.begin(), other.end());
    struct Write {
        int serial;
        PropertyID id;
        SVGElement* element;
    };
    std::vector<Write> found;
    found.reserve(impl.records.size());
    SerialLookup live(&run.live);
    for (const Record& record : impl.records) {
        if (record.kind != RecordKind::Attribute ||
            (!other.empty() && std::binary_search(other.begin(), other.end(), record.serial)))
            continue;
        // An attribute record is of an element, noted as one.
        SVGNode* node = live.Find(record.serial);
        if (!node || (!inserted.empty() && std::binary_search(inserted.begin(), inserted.end(), node)))
            continue;
        found.push_back({record.serial, record.id, static_cast<SVGElement*>(node)});
    }
    // By serial; the writes of one element stay in the order written.
    SortByIntegerKey(found, [](const Write& write) { return SerialKey(write.serial); });
    writes.reserve(found.size());
    for (const Write& write : found)
        writes.emplace_back(write.element, write.id);
    return writes;
}

}  // namespace sw
