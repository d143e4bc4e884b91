// Element subtrees copied from one document into another.
#pragma once

#include <cstdint>
#include <memory>

namespace wxlunasvg {
class Document;
class SVGElement;
class TreeReading;
}  // namespace wxlunasvg

namespace swsvg {

// A deep copy of the element whose every node belongs to `target`, with
// fresh serials; not in any tree. Null for a null source.
std::unique_ptr<wxlunasvg::SVGElement> CopyElementIntoDocument(const wxlunasvg::SVGElement* source,
                                                               wxlunasvg::Document* target);

// A document of its own holding a copy of the whole tree of `source` (its
// root's attributes, every element and text, the base folder), for a worker
// that draws it while the window goes on editing the source: its cost
// follows the nodes copied, where writing the text out and reading it back
// costs several times that. Not laid out: the worker does that on its own
// thread. Null without a root.
std::unique_ptr<wxlunasvg::Document> CopyDocumentModel(const wxlunasvg::Document& source);

// A copy of a document's whole tree made by a worker rather than by the
// window's thread, of the tree exactly as it stood when the copy was begun:
// the window's thread goes on meanwhile, and its first change of the tree
// stops a copy not done yet (see wxlunasvg::TreeReading), so the copy never
// reads a tree being changed and the window never waits for more than the
// node the copy is at.
class ModelCopy {
public:
    ModelCopy(const wxlunasvg::Document& source, std::shared_ptr<wxlunasvg::TreeReading> reading);
    ~ModelCopy();
    ModelCopy(const ModelCopy&) = delete;
    ModelCopy& operator=(const ModelCopy&) = delete;

    // On the worker's thread, once: the copy (as CopyDocumentModel gives
    // it), or null when the tree changed or its document went before the
    // copy was done (Stopped() then) or when it has no root.
    std::unique_ptr<wxlunasvg::Document> Take();
    bool Stopped() const { return m_stopped; }

private:
    const wxlunasvg::Document* m_source;
    std::shared_ptr<wxlunasvg::TreeReading> m_reading;
    bool m_taken = false;
    bool m_stopped = false;
};

// On the thread that edits `source`: a copy for a worker to Take. Costs
// nothing that grows with the tree.
std::shared_ptr<ModelCopy> BeginModelCopy(wxlunasvg::Document& source);

// The copies of a whole tree (CopyDocumentModel, ModelCopy::Take) begun on
// the calling thread so far: a test's way to tell which thread copied.
std::uint64_t WholeModelCopiesOnThisThread();

// The element model's change count of this thread less what the copies
// above moved it by: building a copy changes no tree the window shows, so a
// view that keeps what it drew under this count draws again only after an
// edit, not after a worker's copy (which would ask for another copy, and
// so on).
std::uint64_t EditedModelChangeCount();

}  // namespace swsvg
