/*
 * Turns strokes into filled paths and rewrites path data, as edits that can be undone and redone.
 * Stroke outlines are built on the first execute; later runs hand the same elements back and forth
 * between the tree and the command's entries, so raw pointers and serials stay usable. A path data
 * rewrite has three stages: copy the input from the targets, compute from that copy alone, then
 * write. The result is kept beside its input and reused while the targets still give an equal one.
 */
#include "commands/OutlineCommands.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "commands/AttributeWrites.h"
#include "commands/CommandRefresh.h"
#include "commands/CopiedSubtrees.h"
#include "commands/EditorHost.h"
#include "commands/ElementTree.h"
#include "commands/GeometryRefresh.h"
#include "commands/TreeIndex.h"
#include "geometry/PathOperations.h"
#include "platform/WorkerPool.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// Writes at the specificity of program edits. An empty text sets an empty value here; it does not
// remove the attribute.
void WriteOutlineAttribute(SVGElement* element, PropertyID id, const std::string& text)
{
    element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
}

}  // namespace

OutlineStrokeCommand::OutlineStrokeCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : m_document(document), m_targets(std::move(targets))
{
    // The guard has to be given m_targets, because the parameter has already been moved from.
    GuardStructuralEditStyles(m_document, "outline", m_targets);
}

// Defined here because the entries own SVGNode objects, a type the header only forward declares.
OutlineStrokeCommand::~OutlineStrokeCommand() = default;

// The first run builds the outlines, and each run then puts them into the tree. A second call
// without an undo between does nothing, as the held outlines have already been handed over.
void OutlineStrokeCommand::execute()
{
    if (m_targets.empty() || m_applied)
        return;
    // The selection starts as the targets' serials; outlines are added and replaced targets taken
    // out below. A filled target 5 with outline 9 ends as 5, 9, an unfilled one as 9 alone.
    m_selection.clear();
    for (SVGElement* target : m_targets)
        if (target)
            m_selection.push_back(static_cast<std::uint32_t>(target->serial()));

    // A redo skips this block and inserts the same outline elements again.
    if (!m_built) {
        m_built = true;
        for (SVGElement* target : m_targets) {
            if (!target || !target->parentElement() || target->id() != ElementID::Path)
                continue;
            const std::string stroke = target->getAttribute(PropertyID::Stroke);
            const std::string strokeWidth = target->getAttribute(PropertyID::Stroke_Width);
            // A stroke width without a stroke still counts as stroked and is drawn black below;
            // with neither attribute there is nothing to outline.
            if (stroke == "none" || (stroke.empty() && strokeWidth.empty()))
                continue;
            // A missing width counts as 1, the initial value of stroke-width in SVG.
            const float width = strokeWidth.empty() ? 1.f : static_cast<float>(swsvg::AtofClassic(strokeWidth));
            const std::string data = OutlineStrokeToPathData(
                target->getAttribute(PropertyID::D), width, target->getAttribute(PropertyID::Stroke_Linecap),
                target->getAttribute(PropertyID::Stroke_Linejoin), target->getAttribute(PropertyID::Stroke_Miterlimit),
                target->getAttribute(PropertyID::Stroke_Dasharray),
                target->getAttribute(PropertyID::Stroke_Dashoffset));

            std::unique_ptr<SVGElement> made = SVGElement::create(target->document(), ElementID::Path);
            WriteOutlineAttribute(made.get(), PropertyID::D, data);
            // Under even-odd, a ring of two nested contours keeps its hole whichever way each
            // contour runs.
            WriteOutlineAttribute(made.get(), PropertyID::Fill_Rule, "evenodd");
            WriteOutlineAttribute(made.get(), PropertyID::Fill, stroke.empty() ? "#000000" : stroke);
            // The outline must land where the stroke was drawn, as
            // transparent as the stroke was.
            const std::string& transform = target->getAttribute(PropertyID::Transform);
            if (!transform.empty())
                WriteOutlineAttribute(made.get(), PropertyID::Transform, transform);
            const std::string& strokeOpacity = target->getAttribute(PropertyID::Stroke_Opacity);
            if (!strokeOpacity.empty())
                WriteOutlineAttribute(made.get(), PropertyID::Fill_Opacity, strokeOpacity);
            // The suffix keeps the ids apart while target and outline are both in the tree: "leaf"
            // gives "leaf-stroke".
            const std::string& id = target->getAttribute(PropertyID::Id);
            if (!id.empty())
                WriteOutlineAttribute(made.get(), PropertyID::Id, id + "-stroke");

            Outline entry;
            entry.target = target;
            // The raw pointer is taken before ownership moves, and still names the outline once
            // the tree owns it.
            entry.outline = made.get();
            entry.heldOutline = std::move(made);
            const std::string& fill = target->getAttribute(PropertyID::Fill);
            entry.replacesTarget = fill.empty() || fill == "none";
            // Saved before the apply step blanks both attributes, so that undo can bring them
            // back.
            entry.stroke = SaveAttribute(target, "stroke");
            entry.strokeWidth = SaveAttribute(target, "stroke-width");
            m_outlines.push_back(std::move(entry));
        }
    }

    for (Outline& entry : m_outlines) {
        SVGElement* parent = entry.target->parentElement();
        if (!parent || !entry.heldOutline)
            continue;
        // The outline goes in while the target is still in place, since the target marks the
        // position.
        parent->insertChildAfter(entry.target, std::move(entry.heldOutline));
        RegisterSubtreeIds(entry.outline);
        m_selection.push_back(static_cast<std::uint32_t>(entry.outline->serial()));
        if (entry.replacesTarget) {
            entry.targetParent = parent;
            // The anchor must be read before the target is detached, because afterwards it has no
            // siblings. The entry then owns the target, which keeps the raw pointers in m_targets
            // valid.
            entry.targetAnchor = PreviousElementSibling(entry.target);
            entry.heldTarget = DetachFromParent(entry.target);
            std::erase(m_selection, static_cast<std::uint32_t>(entry.target->serial()));
        } else {
            WriteOutlineAttribute(entry.target, PropertyID::Stroke, "");
            WriteOutlineAttribute(entry.target, PropertyID::Stroke_Width, "");
        }
    }
    m_applied = true;
    if (m_document)
        m_document->updateLayout();
}

void OutlineStrokeCommand::undo()
{
    if (m_targets.empty() || !m_applied)
        return;
    // Runs backwards because an anchor can be an earlier entry's outline. With unfilled neighbours
    // A and B, outline a replaces A, and B's anchor is then a; B must return before a is detached.
    for (auto it = m_outlines.rbegin(); it != m_outlines.rend(); ++it) {
        Outline& entry = *it;
        if (entry.heldTarget) {
            InsertAfterAnchor(entry.targetParent, entry.targetAnchor, std::move(entry.heldTarget));
            RegisterSubtreeIds(entry.target);
        } else if (!entry.replacesTarget) {
            RestoreAttribute(entry.target, "stroke", entry.stroke);
            RestoreAttribute(entry.target, "stroke-width", entry.strokeWidth);
        }
        // An entry that execute passed over still holds its outline, which has no parent, so there
        // is nothing to detach.
        if (entry.outline->parentElement())
            entry.heldOutline = DetachFromParent(entry.outline);
    }
    m_selection.clear();
    for (SVGElement* target : m_targets)
        if (target && target->parentElement())
            m_selection.push_back(static_cast<std::uint32_t>(target->serial()));
    m_applied = false;
    CurrentEditorHost().ClearSelection();
    if (m_document)
        m_document->updateLayout();
}

void OutlineStrokeCommand::refresh() { RefreshAndSelect(m_selection); }

PathDataRewriteCommand::PathDataRewriteCommand(std::vector<SVGElement*> targets,
                                               std::vector<ElementAttributeSnapshot> snapshots, float value,
                                               bool offset)
    : m_targets(std::move(targets)), m_snapshots(std::move(snapshots)), m_value(value), m_offset(offset)
{
}

// The targets a rewrite acts on: paths still in the tree.
static bool RewritesTarget(const SVGElement* target)
{
    return target && target->parentElement() && target->id() == ElementID::Path;
}

// Targets that are not rewritten leave an empty string, so index i means the same target in the
// input, the result and m_targets.
PathDataRewriteCommand::Input PathDataRewriteCommand::CopyInput() const
{
    Input input;
    input.value = m_value;
    input.offset = m_offset;
    input.data.reserve(m_targets.size());
    for (const SVGElement* target : m_targets)
        input.data.push_back(RewritesTarget(target) ? target->getAttribute(PropertyID::D) : std::string());
    return input;
}

// Threads draw indices from one counter and write to their own slots, so the results need no lock.
// They are read after the helpers have been joined.
std::vector<std::string> PathDataRewriteCommand::Compute(const Input& input, const std::atomic<bool>* cancel,
                                                         std::atomic<int>* done)
{
    const std::size_t count = input.data.size();
    std::vector<std::string> rewritten(count);
    // Each path is worked apart from the others, so they are dealt out one
    // at a time to the process's helper threads and this one. A refusal is
    // the one of the first path that refuses, as one walk in order would
    // give it; no path after it is started.
    std::vector<std::exception_ptr> refusals(count);
    std::atomic<std::size_t> next{0};
    // Holds the lowest refused index; count means no refusal.
    std::atomic<std::size_t> firstRefused{count};
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    const auto work = [&] {
        for (;;) {
            if (cancelled())
                return;
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            // Indices are handed out in rising order, so those below a refusal have already been
            // taken and run to their end. That makes the lowest refusal certain once the threads
            // are joined.
            if (i >= count || i > firstRefused.load(std::memory_order_relaxed))
                return;
            try {
                const std::string& data = input.data[i];
                if (!data.empty())
                    rewritten[i] =
                        input.offset ? OffsetPathDataUtf8(data, input.value) : SimplifyPathDataUtf8(data, input.value);
            } catch (...) {
                refusals[i] = std::current_exception();
                std::size_t first = firstRefused.load(std::memory_order_relaxed);
                // Lowers the mark and never raises it. If path 5 refuses and then path 2, it goes
                // to 5 and then 2; in the other order it stays at 2. A failed exchange reloads
                // first.
                while (i < first && !firstRefused.compare_exchange_weak(first, i, std::memory_order_relaxed)) {
                }
            }
            // Empty and refused paths are counted too.
            if (done)
                done->fetch_add(1, std::memory_order_relaxed);
        }
    };
    {
        swplatform::PooledThreads helpers;
        // One thread for each eight paths, this one included: 15 paths start no helper, 16 at most
        // one, and 40 on four processors three. If a helper cannot start, the remaining threads
        // still empty the counter.
        const std::size_t threads = std::min<std::size_t>(swplatform::UsableProcessorCount(), count / 8);
        for (std::size_t k = 1; k < threads; ++k)
            if (!helpers.Start(work))
                break;
        work();
        helpers.JoinAll();
    }
    // Cancelling outranks a refusal, and also discards a result that was complete when the flag
    // was set.
    if (cancelled())
        throw std::runtime_error("The path operation was cancelled.");
    if (const std::size_t first = firstRefused.load(); first < count)
        std::rethrow_exception(refusals[first]);
    return rewritten;
}

// The result needs one entry per input path, because execute indexes it by target.
void PathDataRewriteCommand::UseComputed(Input input, std::vector<std::string> rewritten)
{
    m_computedFor = std::move(input);
    m_computed = std::move(rewritten);
}

// Does nothing when targets and snapshots do not pair up, since undo could not restore them.
void PathDataRewriteCommand::execute()
{
    if (m_targets.size() != m_snapshots.size())
        return;
    // Everything is worked out before the first write, so that a refusal
    // leaves every path as it was; a redo, or a result worked out
    // elsewhere, finds the same input and keeps its result.
    Input input = CopyInput();
    // Equality covers the data, the value and the kind of rewrite, so a result for another
    // distance is not reused.
    if (!m_computedFor || !(*m_computedFor == input)) {
        std::vector<std::string> rewritten = Compute(input);
        UseComputed(std::move(input), std::move(rewritten));
    }
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        if (!m_computed[i].empty() && RewritesTarget(m_targets[i]))
            WriteOutlineAttribute(m_targets[i], PropertyID::D, m_computed[i]);
}

// Writes the captured data to path targets whether or not they have a parent, and keeps the
// computed result for a redo.
void PathDataRewriteCommand::undo()
{
    if (m_targets.size() != m_snapshots.size())
        return;
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i] && m_targets[i]->id() == ElementID::Path)
            WriteOutlineAttribute(m_targets[i], PropertyID::D, m_snapshots[i].d);
}

void PathDataRewriteCommand::refresh() { RefreshAfterGeometryEdit(); }

}  // namespace sw
