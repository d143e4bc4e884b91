// The tools' work that grows with the icon, the sprite or the reply (a
// render, a whole-document text, a listing) is made on a worker from a copy
// taken on the window's thread; the window only takes the copy and, once
// the work is done, hands the result to the reply.
#pragma once

#include <functional>
#include <memory>

class qvSvgDocument;

namespace swmcp {

struct ToolCall;

// Runs first in every such work, on the thread that does it. Tests hold it
// there to see that the window goes on meanwhile; empty otherwise.
std::function<void()>& BeforeOffThreadToolWork();
void RunBeforeOffThreadToolWork();

// A copy of the document a worker may read and lay out (the code exporters
// read the laid-out tree; the SVG writer does not need it); null where the
// text needs what only the window's thread has (a sprite, a style sheet),
// and the caller then makes it there.
std::shared_ptr<qvSvgDocument> CopyDocumentForWorker(const qvSvgDocument& document);

}  // namespace swmcp
