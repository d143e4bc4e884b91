#include "svg/document/ElementCopy.h"

#include <string>
#include <utility>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace {

thread_local std::uint64_t t_copyChanges = 0;
thread_local std::uint64_t t_wholeCopies = 0;

// Asked between the nodes of a copy: whether to give it up.
using StopAsked = bool (*)(const void* context);

bool NeverStop(const void*) { return false; }

// The attributes of `from` on `into` (both of one kind), in their storage
// order. A path's data is not read again: the copy takes a copy of the
// geometry already read, which on a large icon is most of what reading its
// text would cost.
void CopyAttributes(const SVGElement* from, SVGElement* into)
{
    if (from->id() != wxlunasvg::ElementID::Path || !from->findAttribute(wxlunasvg::PropertyID::D)) {
        into->setAttributes(from->attributes());
        return;
    }
    const auto* source = static_cast<const wxlunasvg::SVGPathElement*>(from);
    auto* path = static_cast<wxlunasvg::SVGPathElement*>(into);
    // The list reads newest first, as setAttributes reads it; a path holds
    // no markup that writes would drop.
    const wxlunasvg::AttributeList& entries = from->attributes();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->id != wxlunasvg::PropertyID::D) {
            into->setAttribute(it->specificity, it->id, it->value);
            continue;
        }
        wxlunasvg::Path geometry;
        if (const swgfx::Path* points = source->pathData().data())
            *geometry.detach() = *points;
        path->setPathData(it->specificity, it->value, std::move(geometry), source->pathDataParsed());
    }
}

// The children of `source`, copied below `copy` (whose nodes belong to
// `target`), all the way down; false when `stop` said to give up.
bool CopyChildrenInto(const SVGElement* source, SVGElement* copy, wxlunasvg::Document* target,
                      StopAsked stop = NeverStop, const void* context = nullptr)
{
    std::vector<std::pair<const SVGElement*, SVGElement*>> work{{source, copy}};
    while (!work.empty()) {
        auto [from, into] = work.back();
        work.pop_back();
        for (SVGNode* child = from->firstChild(); child; child = child->nextSibling()) {
            if (stop(context))
                return false;
            if (child->isTextNode()) {
                into->appendChild(std::make_unique<wxlunasvg::SVGTextNode>(
                    target, static_cast<const wxlunasvg::SVGTextNode*>(child)->data()));
                continue;
            }
            if (!child->isElement())
                continue;
            const auto* element = static_cast<const SVGElement*>(child);
            std::unique_ptr<SVGElement> made = SVGElement::create(target, element->id());
            if (!made)
                continue;
            CopyAttributes(element, made.get());
            SVGNode* placed = into->appendChild(std::move(made));
            work.emplace_back(element, static_cast<SVGElement*>(placed));
        }
    }
    return true;
}

// While it stands, what this thread changes in trees is a copy's making,
// no edit (EditedModelChangeCount).
struct CountedAsCopy {
    std::uint64_t before = wxlunasvg::threadModelChangeCount();
    CountedAsCopy() = default;
    CountedAsCopy(const CountedAsCopy&) = delete;
    CountedAsCopy& operator=(const CountedAsCopy&) = delete;
    ~CountedAsCopy() { t_copyChanges += wxlunasvg::threadModelChangeCount() - before; }
};

// A copy of a whole tree on its way: the source is read while it is built
// (Read), not after it is finished (Finish), so that a reading of the tree
// ends before the copy is laid out or, when given up, freed.
struct WholeCopy {
    std::unique_ptr<wxlunasvg::Document> document;
    std::unique_ptr<wxlunasvg::SVGRootElement> root;
    std::string baseFolder;

    // False when the source has no root or `stop` said to give up.
    bool Read(const wxlunasvg::Document& source, StopAsked stop, const void* context)
    {
        const wxlunasvg::SVGRootElement* sourceRoot = source.rootElement();
        if (!sourceRoot)
            return false;
        const CountedAsCopy counted;
        document = wxlunasvg::Document::loadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        if (!document)
            return false;
        ++t_wholeCopies;
        baseFolder = source.baseFolder();
        root = std::make_unique<wxlunasvg::SVGRootElement>(document.get());
        root->setAttributes(sourceRoot->attributes());
        return CopyChildrenInto(sourceRoot, root.get(), document.get(), stop, context);
    }

    std::unique_ptr<wxlunasvg::Document> Finish()
    {
        const CountedAsCopy counted;
        wxlunasvg::SVGRootElement* placed = root.get();
        document->setRootElement(std::move(root));
        // The ids as a parse of the same tree registers them: the first
        // holder of each, so that references resolve as they do in the
        // source.
        placed->rebuildIdMap();
        document->setBaseFolder(baseFolder);
        return std::move(document);
    }
};

}  // namespace

std::unique_ptr<SVGElement> CopyElementIntoDocument(const SVGElement* source, wxlunasvg::Document* target)
{
    if (!source)
        return nullptr;
    std::unique_ptr<SVGElement> copy = SVGElement::create(target, source->id());
    if (!copy)
        return nullptr;
    CopyAttributes(source, copy.get());
    CopyChildrenInto(source, copy.get(), target);
    return copy;
}

std::unique_ptr<wxlunasvg::Document> CopyDocumentModel(const wxlunasvg::Document& source)
{
    WholeCopy copy;
    if (!copy.Read(source, NeverStop, nullptr))
        return nullptr;
    return copy.Finish();
}

ModelCopy::ModelCopy(const wxlunasvg::Document& source, std::shared_ptr<wxlunasvg::TreeReading> reading)
    : m_source(&source), m_reading(std::move(reading))
{
}

ModelCopy::~ModelCopy() = default;

std::unique_ptr<wxlunasvg::Document> ModelCopy::Take()
{
    if (m_taken || !m_reading)
        return nullptr;
    m_taken = true;
    // The tree changed before the worker came to it: the source is not
    // touched (it may be gone).
    if (!m_reading->begin()) {
        m_stopped = true;
        return nullptr;
    }
    const auto stopAsked = [](const void* reading) {
        return static_cast<const wxlunasvg::TreeReading*>(reading)->stopAsked();
    };
    WholeCopy copy;
    const bool read = copy.Read(*m_source, stopAsked, m_reading.get());
    // A copy read to its end shows the tree as it was begun, even if the
    // window waits to change it now.
    if (!read && m_reading->stopAsked())
        m_stopped = true;
    // The window waits for no more than the reading: the copy is finished,
    // or what was built of it freed, after.
    m_reading->end();
    m_reading.reset();
    return read ? copy.Finish() : nullptr;
}

std::shared_ptr<ModelCopy> BeginModelCopy(wxlunasvg::Document& source)
{
    return std::make_shared<ModelCopy>(source, source.openTreeReading());
}

std::uint64_t WholeModelCopiesOnThisThread() { return t_wholeCopies; }

std::uint64_t EditedModelChangeCount() { return wxlunasvg::threadModelChangeCount() - t_copyChanges; }

}  // namespace swsvg
