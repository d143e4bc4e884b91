// The whole-path tools: conversion to paths, stroke outlines, offset,
// simplification, compound paths and the four boolean operations. Each
// submits the landed commands; the geometry is theirs.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <wx/event.h>
#include <wx/weakref.h>

#include "commands/BooleanPathCommands.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/EditorSelection.h"
#include "commands/OutlineCommands.h"
#include "commands/history/CommandHistory.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/frame/MainFrame.h"
#include "geometry/PathEditor.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/ToolTargets.h"
#include "mcp/tools/ToolTransaction.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace swmcp {

namespace {

// Null means that the member is absent or that the value is no object. The pointer leads into the
// given object and is good only as long as that object is unchanged.
const nlohmann::json* PathToolMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Needs a call with a frame. The deferred steps below use it with the later call they are handed,
// after DocumentAsWorkedFor has checked that its frame is there.
sw::CommandHistory& PathHistory(ToolCall& call) { return call.frame->Tools().History(); }

// On false the call has already been failed, by RequireDocument or with the resolver's message,
// and the caller only has to return.
bool ResolvePathToolTargets(ToolCall& call, TargetList& targets)
{
    if (!call.RequireDocument())
        return false;
    std::string message;
    if (!ResolveMcpTargets(call.arguments, call.Document(), targets, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

// Covers from up to but not including to: (0, size - 1) leaves out the last target and (1, size)
// the first. It reads the elements themselves, so it has to run before a command that removes
// them.
nlohmann::json OrdinalsJson(const TargetList& targets, std::size_t from, std::size_t to)
{
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = from; i < to && i < targets.size(); ++i)
        list.push_back(targets[i].uniqueId());
    return list;
}

nlohmann::json SerialsJson(const std::vector<std::uint32_t>& serials)
{
    nlohmann::json list = nlohmann::json::array();
    for (std::uint32_t serial : serials)
        list.push_back(serial);
    return list;
}

// Keeps the order of the targets, which matters to the compound and boolean tools: the element
// that carries the result is picked by its place. The pointers are borrowed from the document.
CommandTargets PathToolElements(const TargetList& targets)
{
    CommandTargets elements;
    elements.reserve(targets.size());
    for (const wxlunasvg::Element& element : targets)
        elements.push_back(element.element());
    return elements;
}

// True means that the tool may go on, false that the call has been failed. The two checks below
// follow the same rule, so they can be chained with || in front of a return.
bool RefuseGroups(ToolCall& call, const TargetList& targets)
{
    if (HasGroupTarget(targets)) {
        call.Fail(kJsonRpcInvalidParams, "Groups are not supported.");
        return false;
    }
    return true;
}

bool RefuseNonPaths(ToolCall& call, const TargetList& targets)
{
    std::string message;
    if (!RequireAllPaths(targets, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

// Asked both before and after a conversion by the tools that merge several elements into one,
// since the conversion builds the target list anew.
bool RefuseMixedParents(ToolCall& call, const TargetList& targets)
{
    if (!TargetsShareParent(targets)) {
        call.Fail(kJsonRpcInvalidParams, "Elements must share the same parent.");
        return false;
    }
    return true;
}

void PathConvertToPath(ToolCall& call)
{
    TargetList targets;
    if (!ResolvePathToolTargets(call, targets))
        return;
    // Needed here because ConvertTargetsToPaths treats a list without basic shapes as a success
    // with nothing to do, and the reply would then claim a conversion.
    if (!HasBasicShapeTarget(targets)) {
        call.Fail(kJsonRpcRefused, "No basic elements to convert.");
        return;
    }
    std::vector<std::uint32_t> results;
    std::string message;
    if (!ConvertTargetsToPaths(call.Document(), PathHistory(call), targets, &results, message)) {
        // A target that cannot become a path leaves the document as it was;
        // the command put that in the log, and the reply says it by
        // converting nothing.
        results.clear();
    }
    RefreshAfterDomChange(call.frame, call.Document());
    const std::size_t count = results.size();
    call.Succeed("Elements converted to paths.", {{"ordinals", SerialsJson(results)}, {"count", count}});
}

// Up to three commands run in turn, each on what the one before left: basic shapes become paths,
// compound paths are released, and the strokes are outlined.
void PathOutlineStroke(ToolCall& call)
{
    TargetList targets;
    if (!ResolvePathToolTargets(call, targets) || !RefuseGroups(call, targets))
        return;
    qvSvgDocument* document = call.Document();
    // Taken before the first submit, so that the comparison at the end covers all the commands and
    // not just the last.
    const std::vector<std::uint32_t> before = CollectDocumentSerials(document);
    std::string message;
    if (!ConvertTargetsToPaths(document, PathHistory(call), targets, nullptr, message)) {
        call.Fail(kJsonRpcRefused, message);
        return;
    }
    // After the release the old target list no longer describes the document, so the targets are
    // read again from the current selection. That may be empty, which the next test catches before
    // the outline command is made.
    if (HasCompoundPathTarget(targets)) {
        PathHistory(call).Submit(MakeReleaseCompoundPathCommand(document->GetElementModel(), PathToolElements(targets)));
        targets = CopyCurrentSelection();
    }
    if (targets.empty()) {
        call.Fail(kJsonRpcRefused, "No elements to outline.");
        return;
    }
    PathHistory(call).Submit(MakeOutlineStrokeCommand(document->GetElementModel(), PathToolElements(targets)));
    RefreshAfterDomChange(call.frame, document);
    std::vector<std::uint32_t> created, deleted;
    // Elements present only afterwards count as created, those present only before as deleted:
    // from 1, 2, 3 to 1, 2, 7 gives created 7 and deleted 3. An element made by one step and
    // removed by a later one appears in neither.
    DiffOrdinalSets(before, CollectDocumentSerials(document), created, deleted);
    call.Succeed("Outline stroke completed.",
                 {{"createdOrdinals", SerialsJson(created)}, {"deletedOrdinals", SerialsJson(deleted)}});
}

void PathMakeCompound(ToolCall& call)
{
    if (!call.RequireDocument())
        return;
    // The drawing options give the default, 0 being "nonzero" and any other value "evenodd". An
    // explicit argument replaces it and is read before the targets, so a bad rule is refused while
    // the document is untouched.
    std::string rule = swstyles::CurrentDrawingOptions().fillRule == 0 ? "nonzero" : "evenodd";
    if (const nlohmann::json* given = PathToolMember(call.arguments, "fillRule")) {
        std::string message;
        if (!ReadFillRule(*given, rule, message)) {
            call.Fail(kJsonRpcInvalidParams, message);
            return;
        }
    }
    TargetList targets;
    if (!ResolvePathToolTargets(call, targets))
        return;
    if (targets.size() < 2) {
        call.Fail(kJsonRpcRefused, "Need at least two elements.");
        return;
    }
    if (!RefuseGroups(call, targets) || !RefuseMixedParents(call, targets))
        return;
    // Basic shapes need a conversion and then the compound command, which the transaction joins
    // into one undoable step. With paths alone there is one command, and no transaction is begun.
    sw::CommandHistory& history = PathHistory(call);
    ToolTransaction transaction(history);
    if (HasBasicShapeTarget(targets)) {
        // Asked before Begin, so that a transaction opened by someone else is neither joined nor
        // rolled back by this tool.
        if (history.HasOpenTransaction()) {
            call.Fail(kJsonRpcRefused, "Cannot convert basic elements while another transaction is active.");
            return;
        }
        if (!transaction.Begin("MCP path.makeCompound")) {
            call.Fail(kJsonRpcRefused, "Unable to start transaction.");
            return;
        }
    }
    // Every refusal from here on leaves through the scope, which rolls the
    // conversion back.
    qvSvgDocument* document = call.Document();
    std::string message;
    if (!ConvertTargetsToPaths(document, history, targets, nullptr, message)) {
        call.Fail(kJsonRpcRefused, message);
        return;
    }
    // Tested again because the conversion has refilled the targets. What is neither a basic shape
    // nor a path, such as text, is refused at this point.
    if (!RefuseNonPaths(call, targets) || !RefuseMixedParents(call, targets))
        return;
    // The last target carries the result and the others go: targets 4, 7, 9 give result 9 and
    // deleted 4, 7. Both are read before the submit, while the elements are still there to ask.
    const int result = targets.back().uniqueId();
    nlohmann::json deleted = OrdinalsJson(targets, 0, targets.size() - 1);
    history.Submit(MakeMakeCompoundPathCommand(document->GetElementModel(), PathToolElements(targets), rule));
    if (!transaction.Commit()) {
        call.Fail(kJsonRpcRefused, "Transaction commit failed.");
        return;
    }
    RefreshAfterDomChange(call.frame, document);
    call.Succeed("Compound path created.",
                 {{"resultOrdinal", result}, {"fillRule", rule}, {"deletedOrdinals", std::move(deleted)}});
}

// Basic shapes are not converted here; one compound path among the targets is enough to go on. The
// created and deleted elements are found by comparing the document's serials before and after.
void PathReleaseCompound(ToolCall& call)
{
    TargetList targets;
    if (!ResolvePathToolTargets(call, targets))
        return;
    if (!HasCompoundPathTarget(targets)) {
        call.Fail(kJsonRpcRefused, "No compound paths to release.");
        return;
    }
    qvSvgDocument* document = call.Document();
    const std::vector<std::uint32_t> before = CollectDocumentSerials(document);
    PathHistory(call).Submit(MakeReleaseCompoundPathCommand(document->GetElementModel(), PathToolElements(targets)));
    RefreshAfterDomChange(call.frame, document);
    std::vector<std::uint32_t> created, deleted;
    DiffOrdinalSets(before, CollectDocumentSerials(document), created, deleted);
    call.Succeed("Compound paths released.",
                 {{"createdOrdinals", SerialsJson(created)}, {"deletedOrdinals", SerialsJson(deleted)}});
}

// Kept as edges rather than as a corner and a size, so that the overlap of two boxes is simply the
// larger left and top with the smaller right and bottom.
struct DocumentBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The element's box in document coordinates: its own box with its
// transforms applied to the corners.
DocumentBox GlobalBox(const wxlunasvg::Element& element)
{
    // All four corners are needed, since a rotation can make any of them the outermost. A quarter
    // turn with a=0, b=1, c=-1, d=0 takes the box from (0,0) to (10,20) to x from -20 to 0 and y
    // from 0 to 10. For slanted transforms the result may be larger than the shape, so it can
    // overstate an overlap but not hide one.
    const wxlunasvg::Box box = element.computeBoundingBox();
    const wxlunasvg::Matrix m = element.getGlobalMatrix();
    const double xs[2] = {box.x, box.x + box.w};
    const double ys[2] = {box.y, box.y + box.h};
    DocumentBox out;
    bool first = true;
    for (double x : xs) {
        for (double y : ys) {
            const double gx = m.a * x + m.c * y + m.e;
            const double gy = m.b * x + m.d * y + m.f;
            if (first) {
                // The first corner sets all four edges. Starting from the zeros of the struct
                // would stretch a box lying at 50 to 60 back to the origin.
                out = {gx, gy, gx, gy};
                first = false;
            }
            out.left = std::min(out.left, gx);
            out.right = std::max(out.right, gx);
            out.top = std::min(out.top, gy);
            out.bottom = std::max(out.bottom, gy);
        }
    }
    return out;
}

// An intersection of areas whose boxes do not meet is empty whatever their
// shapes; found here, before anything is submitted or converted.
bool BoxesAllMeet(const TargetList& targets)
{
    // Needs at least one target; BooleanOnTargets has made sure of two. The common area shrinks
    // with each box: spans 0 to 10 and 5 to 15 leave 5 to 10, and a third of 12 to 20 then gives
    // left 12 and right 10, which fails.
    DocumentBox common = GlobalBox(targets.front());
    for (std::size_t i = 1; i < targets.size(); ++i) {
        const DocumentBox box = GlobalBox(targets[i]);
        common = {std::max(common.left, box.left), std::max(common.top, box.top), std::min(common.right, box.right),
                  std::min(common.bottom, box.bottom)};
        // Boxes that merely touch along an edge share no area and fail too, hence >= and not >.
        if (common.left >= common.right || common.top >= common.bottom)
            return false;
    }
    return true;
}

// The order matters: RunBoolean uses the value as an index into its list of success texts.
enum class BooleanKind { Union, Intersect, Exclude, Subtract };

// A boolean command made on the window's thread, applied there later.
struct BooleanCommandHolder {
    // Shared by the deferred steps through a pointer to this holder. Submitting moves the command
    // out; if the result is refused, the command goes away unsubmitted with the holder.
    CommandPtr command;
};

// The work of one combination: its input copy, the worker's result, and a
// stop flag the window's thread may set.
struct BooleanJob {
    // The worker reads the input and writes either data or error; the window's thread takes them
    // once the work is over. While it runs, the two threads meet only in the progress member,
    // whose stop flag is atomic.
    sw::BooleanInput input;
    sw::BooleanProgress progress;
    std::string data;
    std::exception_ptr error;
};

// Which document, and which state of it, a combination was worked for.
struct DocumentMark {
    // The pointers are compared and not followed, so a mark may outlive its document. Addresses
    // alone would not do, because a new document can be given an old one's address; the generation
    // and the edit stamp are compared as well.
    const qvSvgDocument* document = nullptr;
    const wxlunasvg::Document* model = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t editStamp = 0;
    bool operator==(const DocumentMark&) const = default;
};

DocumentMark MarkOf(const qvSvgDocument* document)
{
    // No document gives the default mark, which differs from that of any open document. Closing
    // the document therefore counts as a change.
    if (!document)
        return {};
    return {document, document->GetElementModel(), document->GetDocumentGeneration(), document->GetEditStamp()};
}

// The document a worked-apart call was for, as it was when the work began;
// null, the call failed with `changed`, for another document, an edit, undo
// or save of this one while the work ran (what was worked out belongs to
// what was there), a cancel, or what `same` refuses.
qvSvgDocument* DocumentAsWorkedFor(ToolCall& later, const DocumentMark& mark, const sw::BooleanProgress& progress,
                                   const std::function<bool(qvSvgDocument*)>& same, const char* changed)
{
    // The tests run from left to right and stop at the first that fails: no frame means no
    // document to ask for, and `same` is called only with a document whose mark still matches, so
    // it may look into the model.
    qvSvgDocument* now = later.frame ? later.Document() : nullptr;
    if (!now || !(MarkOf(now) == mark) || (same && !same(now)) ||
        progress.cancel.load(std::memory_order_relaxed)) {
        later.Fail(kJsonRpcRefused, changed);
        return nullptr;
    }
    return now;
}

// Stops a combination's or a rewrite's work as soon as the window finds its
// document changed, rather than letting it finish for nothing: the window's idle
// turns follow every edit, undo, save, close and open. The window going
// stops it too, so that the bridge's stop, which waits for its workers,
// does not wait for it.
class BooleanWatch {
public:
    // Takes shared ownership of the progress, so the flag it sets exists for as long as the watch
    // does. Bind and Unbind belong on the window's thread, and so does making and stopping a
    // watch.
    BooleanWatch(sw::MainFrame* frame, std::shared_ptr<sw::BooleanProgress> progress, DocumentMark mark)
        : m_frame(frame), m_progress(std::move(progress)), m_mark(mark)
    {
        if (m_frame) {
            m_frame->Bind(wxEVT_IDLE, &BooleanWatch::OnIdle, this);
            m_frame->Bind(wxEVT_DESTROY, &BooleanWatch::OnDestroy, this);
        }
    }
    // Unbinds also when the finishing step did not run, so that the window is not left calling a
    // watch that is gone.
    ~BooleanWatch() { Stop(); }
    BooleanWatch(const BooleanWatch&) = delete;
    BooleanWatch& operator=(const BooleanWatch&) = delete;

    void Stop()
    {
        // The weak reference is null once the window has been destroyed, and then there is nothing
        // to unbind from. Clearing it below makes a second call harmless: the finishing step calls
        // Stop and the destructor calls it again.
        if (m_frame) {
            m_frame->Unbind(wxEVT_IDLE, &BooleanWatch::OnIdle, this);
            m_frame->Unbind(wxEVT_DESTROY, &BooleanWatch::OnDestroy, this);
        }
        m_frame = nullptr;
    }

private:
    void OnIdle(wxIdleEvent& event)
    {
        // Lets the window's other idle handlers run as well.
        event.Skip();
        // A bare call is enough to reach the frame's current document, by the same route
        // DocumentAsWorkedFor takes. The flag is only a request to stop and publishes no other
        // data, so relaxed ordering suffices.
        ToolCall probe;
        probe.frame = m_frame.get();
        if (m_frame && !(MarkOf(probe.Document()) == m_mark))
            m_progress->cancel.store(true, std::memory_order_relaxed);
    }

    void OnDestroy(wxWindowDestroyEvent& event)
    {
        event.Skip();
        // The windows inside it tell theirs too.
        if (m_frame && event.GetEventObject() == m_frame.get())
            m_progress->cancel.store(true, std::memory_order_relaxed);
    }

    // Turns null by itself when the window is destroyed, where a plain pointer would dangle.
    wxWeakRef<sw::MainFrame> m_frame;
    std::shared_ptr<sw::BooleanProgress> m_progress;
    DocumentMark m_mark;
};

// Expects at least two targets, and their order has meaning: Subtract keeps the last one as the
// result, the other kinds keep the first. The checks, the conversion and the making of the command
// happen now; the geometry and the submit come later through Defer.
void RunBoolean(ToolCall& call, TargetList targets, BooleanKind kind)
{
    if (!RefuseGroups(call, targets) || !RefuseMixedParents(call, targets))
        return;
    if (kind == BooleanKind::Intersect && !BoxesAllMeet(targets)) {
        call.Fail(kJsonRpcRefused, "The paths do not overlap; nothing was changed.");
        return;
    }
    qvSvgDocument* document = call.Document();
    std::string message;
    // A conversion is submitted right here, ahead of the deferred work, so the copy given to the
    // worker already holds path data for every target.
    if (!ConvertTargetsToPaths(document, PathHistory(call), targets, nullptr, message)) {
        call.Fail(kJsonRpcRefused, message);
        return;
    }
    if (!RefuseNonPaths(call, targets) || !RefuseMixedParents(call, targets))
        return;
    const bool difference = kind == BooleanKind::Subtract;
    // For a subtraction the targets are cutter, base: the base is the result and the cutter is
    // deleted. A union of 3, 5, 8 gives result 3 and deleted 5, 8. Both are noted now for a reply
    // that is sent after the elements have gone.
    const int result = difference ? targets.back().uniqueId() : targets.front().uniqueId();
    nlohmann::json deleted = difference ? OrdinalsJson(targets, 0, targets.size() - 1) : OrdinalsJson(targets, 1, targets.size());
    wxlunasvg::Document* model = document->GetElementModel();
    CommandTargets elements = PathToolElements(targets);
    auto held = std::make_shared<BooleanCommandHolder>();
    switch (kind) {
    case BooleanKind::Union:
        held->command = MakePathUnionCommand(model, std::move(elements));
        break;
    case BooleanKind::Intersect:
        held->command = MakePathIntersectionCommand(model, std::move(elements));
        break;
    case BooleanKind::Exclude:
        held->command = MakePathExclusionCommand(model, std::move(elements));
        break;
    case BooleanKind::Subtract:
        held->command = MakePathDifferenceCommand(model, std::move(elements));
        break;
    }
    // The geometry is worked off the window's thread from a copy of the
    // paths; the reply comes once the result is applied, here, as one
    // undoable step.
    auto job = std::make_shared<BooleanJob>();
    // The cast relies on all four factories above returning a BooleanPathCommand. The job holds
    // its own input, so the worker need not touch the document while the user goes on with it.
    job->input = static_cast<sw::BooleanPathCommand&>(*held->command).Input();
    // Taken after the conversion. A mark from before it would differ from the document at once,
    // and the combination would be refused because of the tool's own edit.
    const DocumentMark mark = MarkOf(document);
    // Serials are never reused: a later document, even at the same address,
    // holds no element of this one's.
    const wxlunasvg::SVGElement* receiver = difference ? targets.back().element() : targets.front().element();
    // The serial is read while the element surely exists. Later the pointer is only compared with
    // what the serial finds, not followed.
    const int receiverSerial = receiver->serial();
    // The pointer shares ownership of the whole job while pointing at its progress member, so the
    // job cannot be freed under the watch.
    auto watch =
        std::make_shared<BooleanWatch>(call.frame, std::shared_ptr<sw::BooleanProgress>(job, &job->progress), mark);
    // The first function runs on a worker, the second on the window's thread with a call of its
    // own. Neither captures `call`, which need not exist by then; the hook is likewise fetched
    // now, before the worker starts.
    call.Defer(
        [job, hook = sw::SelectionEditController::CurrentBooleanWorkerHook()] {
            if (hook)
                hook();
            // An exception must not leave the worker, so it is kept in the job and thrown again in
            // the finishing step.
            try {
                job->data = sw::BooleanPathCommand::Compute(job->input, &job->progress);
            } catch (...) {
                job->error = std::current_exception();
            }
        },
        [job, held, watch, mark, receiver, receiverSerial, kind, result,
         deleted = std::move(deleted)](ToolCall& later) mutable {
            // Stopped before the submit, which changes the document and would otherwise look like
            // an edit from outside.
            watch->Stop();
            qvSvgDocument* now = DocumentAsWorkedFor(
                later, mark, job->progress,
                [&](qvSvgDocument* document) {
                    return sw::FindElementBySerial(document->GetElementModel(), receiverSerial) == receiver;
                },
                "The document changed while the paths were being combined; the combination was not applied.");
            if (!now)
                return;
            // Looked at only after the document was found unchanged: if the work was cancelled,
            // the client gets the text about the change and not an error the cancel may have
            // caused.
            if (job->error)
                std::rethrow_exception(job->error);
            // The result is handed over before the submit, so that the command has it when the
            // history applies it. Input and data are moved, which is fine because the job is not
            // used again.
            auto& boolean = static_cast<sw::BooleanPathCommand&>(*held->command);
            boolean.UseComputed(std::move(job->input), std::move(job->data));
            PathHistory(later).Submit(std::move(held->command));
            RefreshAfterDomChange(later.frame, now);
            // One text per BooleanKind, in the order of its enumerators; a new kind needs its text
            // at the same place.
            static constexpr const char* kDone[] = {"Paths united.", "Paths intersected.", "Paths excluded.",
                                                    "Paths subtracted."};
            later.Succeed(kDone[static_cast<int>(kind)],
                          {{"resultOrdinal", result}, {"deletedOrdinals", std::move(deleted)}});
        });
}

// Shared by union, intersection and exclusion, for which the first resolved target receives the
// result. Subtraction has its own entry because its two operands play different parts.
void BooleanOnTargets(ToolCall& call, BooleanKind kind)
{
    TargetList targets;
    if (!ResolvePathToolTargets(call, targets))
        return;
    if (targets.size() < 2) {
        call.Fail(kJsonRpcRefused, "Need at least two elements.");
        return;
    }
    RunBoolean(call, std::move(targets), kind);
}

// The arguments are checked for their form before the document is asked for, and the base is
// resolved before the cutter, so with two bad references the message is about the base.
void PathBooleanSubtract(ToolCall& call)
{
    const nlohmann::json* base = PathToolMember(call.arguments, "base");
    if (!base || !base->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing base.");
        return;
    }
    const nlohmann::json* cutter = PathToolMember(call.arguments, "cutter");
    if (!cutter || !cutter->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing cutter.");
        return;
    }
    if (!call.RequireDocument())
        return;
    wxlunasvg::Element baseElement, cutterElement;
    std::string message;
    if (!ResolveElementReference(*base, call.Document(), baseElement, message) ||
        !ResolveElementReference(*cutter, call.Document(), cutterElement, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    // Compares the resolved elements rather than the arguments, as two references written
    // differently can lead to the same element.
    if (baseElement == cutterElement) {
        call.Fail(kJsonRpcInvalidParams, "base and cutter must be different.");
        return;
    }
    // The base goes last because RunBoolean keeps the last target of a subtraction.
    RunBoolean(call, {cutterElement, baseElement}, BooleanKind::Subtract);
}

// Offset and simplify: a number argument, path targets, one rewrite. The
// new data is worked off the window's thread from a copy of the paths, as
// the Path menu's is; the reply comes once it is applied, here, as one
// undoable step.
void RewritePaths(ToolCall& call, const char* key, const char* missing, bool offset)
{
    // Any JSON number will do, whole or fractional. The member's name and the text for its absence
    // come from the tool's row.
    const nlohmann::json* amount = PathToolMember(call.arguments, key);
    if (!amount || !amount->is_number()) {
        call.Fail(kJsonRpcInvalidParams, missing);
        return;
    }
    TargetList targets;
    // Unlike the booleans, these tools convert nothing: a basic shape among the targets is
    // refused, and the document stays as it was.
    if (!ResolvePathToolTargets(call, targets) || !RefuseGroups(call, targets) || !RefuseNonPaths(call, targets))
        return;
    CommandTargets elements = PathToolElements(targets);
    CommandSnapshots snapshots;
    std::vector<sw::GeometryBox> boxes;
    sw::GeometryBox unionBox;
    CaptureTargetSnapshots(elements, snapshots, boxes, unionBox);
    const float value = static_cast<float>(amount->get<double>());
    // Counted before the elements are moved into the command, since the reply needs the number
    // afterwards.
    const std::size_t count = elements.size();
    auto held = std::make_shared<BooleanCommandHolder>();
    held->command = offset ? MakeOffsetPathCommand(std::move(elements), std::move(snapshots), value)
                           : MakeSimplifyPathCommand(std::move(elements), std::move(snapshots), value);
    // The counterpart of BooleanJob for rewrites, with a list of path data in place of a single
    // string. It reuses the progress type, so the same watch can stop it.
    struct RewriteJob {
        sw::PathDataRewriteCommand::Input input;
        sw::BooleanProgress progress;
        std::vector<std::string> rewritten;
        std::exception_ptr error;
    };
    auto job = std::make_shared<RewriteJob>();
    // Both factories have to return a PathDataRewriteCommand for this cast and for the one in the
    // finishing step. The worker gets a copy and leaves the command alone.
    job->input = static_cast<sw::PathDataRewriteCommand&>(*held->command).CopyInput();
    const DocumentMark mark = MarkOf(call.Document());
    auto watch =
        std::make_shared<BooleanWatch>(call.frame, std::shared_ptr<sw::BooleanProgress>(job, &job->progress), mark);
    call.Defer(
        [job, hook = sw::SelectionEditController::CurrentBooleanWorkerHook()] {
            if (hook)
                hook();
            try {
                job->rewritten =
                    sw::PathDataRewriteCommand::Compute(job->input, &job->progress.cancel, &job->progress.done);
            } catch (...) {
                job->error = std::current_exception();
            }
        },
        [job, held, watch, mark, offset, count](ToolCall& later) {
            watch->Stop();
            // The empty braces mean no extra test: there is no single receiving element to look
            // up, so the mark and the stop flag decide alone.
            qvSvgDocument* now = DocumentAsWorkedFor(
                later, mark, job->progress, {},
                offset ? "The document changed while the paths were being offset; the offset was not applied."
                       : "The document changed while the paths were being simplified; the simplification was not "
                         "applied.");
            if (!now)
                return;
            if (job->error)
                std::rethrow_exception(job->error);
            auto& rewrite = static_cast<sw::PathDataRewriteCommand&>(*held->command);
            // Given to the command before the submit, as in RunBoolean, so that the history
            // applies what the worker computed.
            rewrite.UseComputed(std::move(job->input), std::move(job->rewritten));
            PathHistory(later).Submit(std::move(held->command));
            RefreshAfterDomChange(later.frame, now);
            later.Succeed(offset ? "Paths offset." : "Paths simplified.", {{"count", count}});
        });
}

}  // namespace

// An empty list passes, so callers that need a target must ask for one themselves. The null test
// comes first because the kind is read through the element's pointer.
bool RequireAllPaths(const TargetList& targets, std::string& message)
{
    for (const wxlunasvg::Element& element : targets) {
        if (element.isNull() || element.element()->elementId() != wxlunasvg::ElementID::Path) {
            message = "All targets must be path elements.";
            return false;
        }
    }
    return true;
}

// Lists the serials of the root and all elements below it, parents before their children. No
// document, or one without a root, gives an empty list.
std::vector<std::uint32_t> CollectDocumentSerials(const qvSvgDocument* document)
{
    std::vector<std::uint32_t> serials;
    const wxlunasvg::Element root = document ? DocumentRootElement(document) : wxlunasvg::Element();
    if (root.isNull())
        return serials;
    // An explicit stack instead of recursion, so deeply nested groups do not use up the call
    // stack. For a root 1 with children 2 and 3, where 2 holds 4, the order is 1, 2, 4, 3.
    std::vector<const wxlunasvg::SVGElement*> pending{root.element()};
    while (!pending.empty()) {
        const wxlunasvg::SVGElement* element = pending.back();
        pending.pop_back();
        serials.push_back(static_cast<std::uint32_t>(wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)).uniqueId()));
        std::vector<const wxlunasvg::SVGElement*> children;
        // Only elements are followed; other child nodes, such as text, are passed over.
        for (wxlunasvg::SVGNode* child : element->children()) {
            if (child->isElement())
                children.push_back(static_cast<const wxlunasvg::SVGElement*>(child));
        }
        // Pushed in reverse so the first child is taken next: pre-order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return serials;
}

bool ConvertTargetsToPaths(qvSvgDocument* document, sw::CommandHistory& history, TargetList& targets,
                           std::vector<std::uint32_t>* resultOrdinals, std::string& message)
{
    wxlunasvg::Document* model = document ? document->GetElementModel() : nullptr;
    if (!model)
        return false;
    // Nothing is submitted in this case: the targets stay as given and resultOrdinals is not
    // written. Callers can therefore call this without testing for basic shapes first.
    if (!HasBasicShapeTarget(targets))
        return true;
    CommandPtr command = MakeConvertToPathCommand(model, PathToolElements(targets));
    // The history keeps the command alive after the submit; its result
    // list is read from there.
    const auto* conversion = static_cast<const sw::ConvertToPathCommand*>(command.get());
    history.Submit(std::move(command));
    // Copied out of the command at once, so that the rest does not depend on how long the history
    // keeps it.
    std::vector<std::uint32_t> serials(conversion->SelectionSerials().begin(), conversion->SelectionSerials().end());
    if (resultOrdinals)
        *resultOrdinals = serials;
    // The old entries may stand for shapes the conversion has replaced, so the list is rebuilt
    // from the serials. One that no longer leads to an element is left out, and if none is left
    // the conversion counts as failed.
    targets.clear();
    for (std::uint32_t serial : serials) {
        if (wxlunasvg::SVGElement* element = sw::FindElementBySerial(model, static_cast<int>(serial)))
            targets.push_back(wxlunasvg::Element(element));
    }
    if (targets.empty()) {
        message = "Conversion produced no elements.";
        return false;
    }
    return true;
}

// The small functions in the rows fix what tells two tools apart, so that offset and simplify
// share RewritePaths and three of the booleans share BooleanOnTargets. For RewritePaths the last
// argument is true for offset and false for simplify.
void AddPathOperationTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"path_convertToPath", PathConvertToPath});
    rows.push_back({"path_outlineStroke", PathOutlineStroke});
    rows.push_back({"path_offset", [](ToolCall& call) { RewritePaths(call, "offset", "Missing offset.", true); }});
    rows.push_back(
        {"path_simplify", [](ToolCall& call) { RewritePaths(call, "threshold", "Missing threshold.", false); }});
    rows.push_back({"path_makeCompound", PathMakeCompound});
    rows.push_back({"path_releaseCompound", PathReleaseCompound});
    rows.push_back({"path_booleanUnion", [](ToolCall& call) { BooleanOnTargets(call, BooleanKind::Union); }});
    rows.push_back({"path_booleanSubtract", PathBooleanSubtract});
    rows.push_back({"path_booleanIntersect", [](ToolCall& call) { BooleanOnTargets(call, BooleanKind::Intersect); }});
    rows.push_back({"path_booleanExclude", [](ToolCall& call) { BooleanOnTargets(call, BooleanKind::Exclude); }});
}

}  // namespace swmcp
