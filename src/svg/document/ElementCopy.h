// Element subtrees copied from one document into another.
#pragma once

#include <cstdint>
#include <memory>

namespace wxlunasvg {
class Document;
class SVGElement;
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

// The element model's change count of this thread less what the copies
// above moved it by: building a copy changes no tree the window shows, so a
// view that keeps what it drew under this count draws again only after an
// edit, not after a worker's copy (which would ask for another copy, and
// so on).
std::uint64_t EditedModelChangeCount();

}  // namespace swsvg
