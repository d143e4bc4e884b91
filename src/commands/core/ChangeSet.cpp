#include "commands/core/ChangeSet.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "svg/model/Element.h"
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
struct EntryState {
    bool present = false;
    std::size_t index = 0;
    AttributeEntry entry;
};

struct Record {
    RecordKind kind = RecordKind::Attribute;
    int serial = 0;
    // Insert and Remove: the parent and the sibling before the node (0 when
    // it is the first child).
    int parent = 0;
    int previous = 0;
    PropertyID id = PropertyID::Unknown;
    EntryState before;
    EntryState after;
    std::string textBefore;
    std::string textAfter;
    // The node while it is out of the tree: an inserted node after undo, a
    // removed one (its copy from the run) before undo.
    std::unique_ptr<SVGNode> held;
    // Insert and Remove: whether the subtree holds an element with an id.
    bool holdsIds = false;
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

EntryState ReadEntry(const SVGElement& element, PropertyID id)
{
    EntryState state;
    const wxlunasvg::AttributeList& list = element.attributes();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id) {
            state.present = true;
            state.index = i;
            state.entry = list[i];
            break;
        }
    }
    return state;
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

}  // namespace changerecord

using namespace changerecord;

struct ChangeSet::Impl final : wxlunasvg::ModelChangeObserver {
    wxlunasvg::Document* document = nullptr;
    ModelChangeObserver* previous = nullptr;
    bool recording = false;
    bool playable = true;
    std::vector<Record> records;
    // Attribute and text writes under way (each write is one will/changed
    // pair; a write inside another's parse is possible).
    std::vector<std::size_t> pending;
    std::vector<bool> pendingRecorded;
    // While recording: the nodes the records name that are in the tree now
    // (a removal takes its subtree out), and the inserted subtrees' tops.
    std::unordered_map<int, SVGNode*> live;
    std::vector<int> insertedTops;
    // Of those, the elements the run changed (not only named as a sibling)
    // and the ones among them the normalisation looks at.
    std::unordered_set<int> edited;
    std::unordered_set<int> normalized;

    void NoteEdited(SVGNode& node, bool normalize)
    {
        live[node.serial()] = &node;
        edited.insert(node.serial());
        if (normalize)
            normalized.insert(node.serial());
    }

    void ForgetSubtree(const SVGNode& top)
    {
        std::vector<const SVGNode*> stack{&top};
        while (!stack.empty()) {
            const SVGNode* node = stack.back();
            stack.pop_back();
            live.erase(node->serial());
            if (node->isElement())
                for (const SVGNode* c = static_cast<const SVGElement*>(node)->firstChild(); c; c = c->nextSibling())
                    stack.push_back(c);
        }
    }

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
            Record record;
            record.kind = RecordKind::Attribute;
            record.serial = element.serial();
            record.id = id;
            record.before = ReadEntry(element, id);
            NoteEdited(element, !IsPaintOnly(id) || element.id() == wxlunasvg::ElementID::G);
            pending.push_back(records.size());
            records.push_back(std::move(record));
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
                record.after = ReadEntry(element, id);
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
            live[node.serial()] = &node;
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
                live[previousNode->serial()] = previousNode;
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
                live[previousNode->serial()] = previousNode;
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

    // The nodes the records name, found by serial in the tree as it stands.
    class Locator {
    public:
        // `known`, when set, holds every node the records name that is in
        // the tree (see `whereabouts`); otherwise the tree is searched.
        Locator(const std::vector<Record>& records, wxlunasvg::Document* document,
                const std::unordered_map<int, SVGNode*>* known)
        {
            for (const Record& record : records) {
                m_wanted.insert(record.serial);
                if (record.kind == RecordKind::Insert || record.kind == RecordKind::Remove) {
                    m_wanted.insert(record.parent);
                    if (record.previous != 0)
                        m_wanted.insert(record.previous);
                }
            }
            if (known)
                m_found = *known;
            else if (document && document->rootElement())
                Add(document->rootElement());
        }
        bool Wanted(int serial) const { return m_wanted.count(serial) != 0; }
        const std::unordered_map<int, SVGNode*>& Found() const { return m_found; }
        // Notes the nodes of a subtree that entered the tree.
        void Add(SVGNode* top)
        {
            std::vector<SVGNode*> stack{top};
            while (!stack.empty()) {
                SVGNode* node = stack.back();
                stack.pop_back();
                if (m_wanted.count(node->serial()) != 0)
                    m_found[node->serial()] = node;
                if (node->isElement())
                    for (SVGNode* c = static_cast<SVGElement*>(node)->firstChild(); c; c = c->nextSibling())
                        stack.push_back(c);
            }
        }
        SVGNode* Find(int serial) const
        {
            const auto it = m_found.find(serial);
            return it == m_found.end() ? nullptr : it->second;
        }
        SVGElement* FindElement(int serial) const
        {
            SVGNode* node = Find(serial);
            return node && node->isElement() ? static_cast<SVGElement*>(node) : nullptr;
        }

    private:
        std::unordered_set<int> m_wanted;
        std::unordered_map<int, SVGNode*> m_found;
    };

    void PutAttribute(SVGElement& element, PropertyID id, const EntryState& state)
    {
        wxlunasvg::SVGRootElement* root = document->rootElement();
        if (id == PropertyID::Id && root) {
            const std::string old = IdOf(element);
            if (!old.empty() && root->findElementById(old) == &element)
                root->removeElementById(old, &element);
        }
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

    // Between playbacks: the nodes the records name that are in the tree,
    // by serial, as the run or the last playback left them. Trusted only
    // while no node left any tree since (the tree is then the one the
    // record left, at the same addresses); else the tree is searched.
    std::unordered_map<int, SVGNode*> whereabouts;
    std::uint64_t whereaboutsAt = 0;
    bool whereaboutsKnown = false;

    void KeepWhereabouts(const std::unordered_map<int, SVGNode*>& found)
    {
        whereabouts.clear();
        for (const auto& [serial, node] : found)
            if (InTree(*node))
                whereabouts.emplace(serial, node);
        whereaboutsAt = wxlunasvg::nodeDetachCount();
        whereaboutsKnown = true;
    }

    // At the end of the run: what it named and what it inserted.
    void KeepRunWhereabouts()
    {
        Locator nodes(records, nullptr, &live);
        std::unordered_map<int, SVGNode*> found;
        for (const auto& [serial, node] : live)
            if (nodes.Wanted(serial))
                found.emplace(serial, node);
        for (int serial : insertedTops) {
            const auto top = live.find(serial);
            if (top == live.end())
                continue;
            std::vector<SVGNode*> stack{top->second};
            while (!stack.empty()) {
                SVGNode* node = stack.back();
                stack.pop_back();
                if (nodes.Wanted(node->serial()))
                    found[node->serial()] = node;
                if (node->isElement())
                    for (SVGNode* c = static_cast<SVGElement*>(node)->firstChild(); c; c = c->nextSibling())
                        stack.push_back(c);
            }
        }
        KeepWhereabouts(found);
    }

    void Play(bool backward)
    {
        played.clear();
        if (records.empty())
            return;
        const bool known = whereaboutsKnown && whereaboutsAt == wxlunasvg::nodeDetachCount();
        whereaboutsKnown = false;
        Locator nodes(records, document, known ? &whereabouts : nullptr);
        const std::size_t count = records.size();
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
        KeepWhereabouts(nodes.Found());
    }
};

ChangeSet::ChangeSet() : m_impl(std::make_unique<Impl>()) {}

ChangeSet::~ChangeSet()
{
    if (m_impl && m_impl->recording)
        End();
}

ChangeSet::ChangeSet(ChangeSet&&) noexcept = default;
ChangeSet& ChangeSet::operator=(ChangeSet&&) noexcept = default;

void ChangeSet::Begin(wxlunasvg::Document* document)
{
    if (m_impl->recording)
        return;
    m_impl->document = document;
    m_impl->recording = true;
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
    m_impl->live.clear();
    m_impl->insertedTops.clear();
    m_impl->edited.clear();
    m_impl->normalized.clear();
}

bool ChangeSet::IsRecording() const { return m_impl->recording; }

bool ChangeSet::IsEmpty() const { return m_impl->records.empty(); }

bool ChangeSet::IsPlayable() const { return m_impl->playable; }

void ChangeSet::MarkUnplayable() { m_impl->playable = false; }

std::size_t ChangeSet::RecordCount() const { return m_impl->records.size(); }

bool ChangeSet::ChangesIds() const
{
    return std::any_of(m_impl->records.begin(), m_impl->records.end(), [](const Record& record) {
        return record.kind == RecordKind::Attribute ? record.id == PropertyID::Id
                                                    : record.kind != RecordKind::Text && record.holdsIds;
    });
}

bool ChangeSet::ChangesFillOrStroke() const
{
    return std::any_of(m_impl->records.begin(), m_impl->records.end(), [](const Record& record) {
        return record.kind == RecordKind::Attribute &&
               (record.id == PropertyID::Fill || record.id == PropertyID::Stroke);
    });
}

bool ChangeSet::ChangesStructure() const
{
    return std::any_of(m_impl->records.begin(), m_impl->records.end(), [](const Record& record) {
        return record.kind == RecordKind::Insert || record.kind == RecordKind::Remove;
    });
}

std::size_t ChangeSet::ByteSize() const
{
    std::size_t bytes = sizeof(Impl) + m_impl->records.capacity() * sizeof(Record);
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
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    return elements;
}

std::vector<SVGElement*> ChangeSet::ChangedParents() const
{
    std::vector<SVGElement*> parents;
    for (const Record& record : m_impl->records) {
        if (record.kind != RecordKind::Insert && record.kind != RecordKind::Remove)
            continue;
        const auto found = m_impl->whereabouts.find(record.parent);
        if (found != m_impl->whereabouts.end() && found->second->isElement())
            parents.push_back(static_cast<SVGElement*>(found->second));
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    return parents;
}

std::vector<SVGElement*> ChangeSet::PlacedTops(bool undone) const
{
    std::vector<SVGElement*> tops;
    std::unordered_set<const SVGNode*> seen;
    for (const Record& record : m_impl->records) {
        if (record.kind != (undone ? RecordKind::Remove : RecordKind::Insert))
            continue;
        const auto found = m_impl->whereabouts.find(record.serial);
        if (found != m_impl->whereabouts.end() && found->second->isElement() && seen.insert(found->second).second)
            tops.push_back(static_cast<SVGElement*>(found->second));
    }
    return tops;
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
    std::sort(serials.begin(), serials.end());
    serials.erase(std::unique(serials.begin(), serials.end()), serials.end());
    return serials;
}

std::vector<SVGElement*> ChangeSet::EditedElements(bool forNormalizing) const
{
    std::vector<SVGElement*> edited;
    const Impl& impl = *m_impl;
    if (!impl.recording || !impl.document || !impl.document->rootElement())
        return edited;
    std::unordered_set<const SVGNode*> seen;
    auto add = [&](SVGNode* node) {
        if (node && node->isElement() && seen.insert(node).second && impl.InTree(*node))
            edited.push_back(static_cast<SVGElement*>(node));
    };
    // Inserted subtrees whole, each element before its children.
    for (int serial : impl.insertedTops) {
        const auto found = impl.live.find(serial);
        if (found == impl.live.end() || !found->second->isElement() || !impl.InTree(*found->second))
            continue;
        std::vector<SVGNode*> stack{found->second};
        while (!stack.empty()) {
            SVGNode* node = stack.back();
            stack.pop_back();
            if (!node->isElement() || !seen.insert(node).second)
                continue;
            edited.push_back(static_cast<SVGElement*>(node));
            auto* element = static_cast<SVGElement*>(node);
            for (SVGNode* c = element->lastChild(); c; c = c->previousSibling())
                stack.push_back(c);
        }
    }
    for (int serial : forNormalizing ? impl.normalized : impl.edited) {
        const auto found = impl.live.find(serial);
        if (found != impl.live.end())
            add(found->second);
    }
    return edited;
}

}  // namespace sw
