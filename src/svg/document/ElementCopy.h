// Element subtrees copied from one document into another.
#pragma once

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

}  // namespace swsvg
