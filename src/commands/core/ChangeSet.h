// What one run of a command changed in a document's element tree, recorded
// as it happened: every attribute write, text change, insertion and removal
// of a node, in order. Undo plays the record backward and redo forward, so
// the tree comes back exactly (the same serials, attribute texts, storage
// order and specificities) whatever the command did, and no command needs a
// copy of its own before-state.
//
// Callers may rely on:
// - Nodes are named by serial, never by a pointer kept from the run: a node
//   a command destroyed after removing it comes back as an exact copy with
//   the same serials, and later playbacks find it by serial.
// - Undo expects the tree as the run (or the last redo) left it, and redo
//   the tree as the last undo left it; the command history keeps that
//   order.
// - A run that replaced the document's root cannot be played back node by
//   node: IsPlayable() is then false and the caller keeps its own undo.
// - Recording hears this thread only; changes to other documents, and to
//   nodes outside the document's tree (built before insertion or kept after
//   removal), are not recorded: an insertion records the node as inserted
//   and a removal the node as removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wxlunasvg {
class Document;
class SVGElement;
enum class PropertyID : std::uint8_t;
}  // namespace wxlunasvg

namespace sw {

class ChangeSet {
public:
    ChangeSet();
    ~ChangeSet();
    ChangeSet(ChangeSet&&) noexcept;
    ChangeSet& operator=(ChangeSet&&) noexcept;

    // Starts hearing the changes to `document`'s tree made on this thread,
    // adding to what was recorded; a recording already installed (an outer
    // command's) hears them too. End stops; both pair up, newest first.
    void Begin(wxlunasvg::Document* document);
    void End();
    bool IsRecording() const;

    bool IsEmpty() const;
    bool IsPlayable() const;
    // For a caller that saw the run change what cannot be recorded (the
    // document's whole element model, say).
    void MarkUnplayable();
    std::size_t RecordCount() const;
    // Records handed to a thread of their own to be freed, since the
    // process began (see the destructor): a large step's record is not
    // freed by the thread that drops it.
    static std::uint64_t RecordsFreedApart();
    // Whether the record inserts or removes any node.
    bool ChangesStructure() const;
    // Whether it writes an id, or inserts or removes a subtree holding one.
    bool ChangesIds() const;
    // Right after the run ended or a playback: every id text the record
    // wrote (before and after) or that a subtree it inserted or removed
    // holds, sorted, no repeats. The id map entries a step can change.
    std::vector<std::string> ChangedIdTexts() const;
    // Whether it writes a fill or stroke attribute.
    bool ChangesFillOrStroke() const;
    // Bytes held by the records, the copies of removed nodes included.
    std::size_t ByteSize() const;

    void Undo();
    void Redo();
    // Right after Undo or Redo: the elements whose attributes or text it
    // wrote (not those it inserted or removed).
    std::vector<wxlunasvg::SVGElement*> PlayedElements() const;

    // Right after the run ended or a playback: the elements in the tree
    // whose children the record inserted or removed, and the tops of the
    // subtrees in the tree that it put there (after Undo, those the run
    // removed). What the index update after a step looks at.
    std::vector<wxlunasvg::SVGElement*> ChangedParents() const;
    std::vector<wxlunasvg::SVGElement*> PlacedTops(bool undone) const;

    // The serials of the elements the record names (changed attributes or
    // text, inserted or removed nodes and their parents), sorted, no
    // repeats; refresh updates only these.
    std::vector<std::uint32_t> ChangedSerials() const;
    // While recording: the elements of the document's tree that the run
    // changed or inserted (every element inside an inserted subtree) and the
    // parents of what it inserted or removed; empty once recording ended.
    // What the edit's normalisation and the source check look at, found
    // without a walk of the whole tree. `forNormalizing` leaves out elements
    // other than groups that only had paint written (fill, stroke, colour,
    // opacities), which the normalisation would leave as they are. The
    // inserted elements come first, each before its children; the others
    // follow by serial.
    std::vector<wxlunasvg::SVGElement*> EditedElements(bool forNormalizing = false) const;
    // While recording: the attribute writes on elements that had nothing
    // else changed (no text, no children inserted or removed, not inserted
    // themselves), by element and property, sorted by the element's serial
    // (the order of EditedElements), each element's in the order written.
    // An element listed here differs from what it was only in these
    // attributes.
    std::vector<std::pair<wxlunasvg::SVGElement*, wxlunasvg::PropertyID>> AttributeOnlyWrites() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace sw
