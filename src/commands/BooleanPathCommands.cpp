#include "commands/BooleanPathCommands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "commands/EditorHost.h"
#include "commands/CommandRefresh.h"
#include "commands/TreeIndex.h"
#include "geometry/LivarotPathData.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include <wx/translation.h>

namespace sw {

namespace {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

const char* BooleanEditName(int kind)
{
    switch (kind) {
    case livarot::kBoolIntersection:
        return "intersection";
    case livarot::kBoolDifference:
        return "difference";
    case livarot::kBoolExclusion:
        return "exclusion";
    default:
        return "union";
    }
}

constexpr double kBooleanTolerance = 0.05;

struct BooleanAffine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

BooleanAffine BooleanGlobalAffine(const SVGElement* element)
{
    const wxlunasvg::Matrix m = wxlunasvg::Element(const_cast<SVGElement*>(element)).getGlobalMatrix();
    return {m.a, m.b, m.c, m.d, m.e, m.f};
}

// The map from the operand's coordinates into the receiver's: the operand's
// own transforms, then back through the receiver's.
BooleanAffine BooleanRelativeAffine(const BooleanAffine& operand, const BooleanAffine& receiver)
{
    const double det = receiver.a * receiver.d - receiver.b * receiver.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return operand;
    const BooleanAffine inv{receiver.d / det,
                            -receiver.b / det,
                            -receiver.c / det,
                            receiver.a / det,
                            (receiver.c * receiver.f - receiver.d * receiver.e) / det,
                            (receiver.b * receiver.e - receiver.a * receiver.f) / det};
    return {inv.a * operand.a + inv.c * operand.b,         inv.b * operand.a + inv.d * operand.b,
            inv.a * operand.c + inv.c * operand.d,         inv.b * operand.c + inv.d * operand.d,
            inv.a * operand.e + inv.c * operand.f + inv.e, inv.b * operand.e + inv.d * operand.f + inv.f};
}

// An axis-aligned box; empty until a point is added.
struct BooleanBox {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();

    void Add(double x, double y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool Empty() const { return !(x0 <= x1 && y0 <= y1); }
    // Whether the boxes come within `margin` of each other: areas whose boxes
    // stay further apart than the sweep's rounding can move a point cannot
    // meet.
    bool Meets(const BooleanBox& other, double margin) const
    {
        if (Empty() || other.Empty())
            return false;
        return x0 <= other.x1 + margin && other.x0 <= x1 + margin && y0 <= other.y1 + margin &&
               other.y0 <= y1 + margin;
    }
};

// A few steps of the sweep's 1/512 grid.
constexpr double kBoxMargin = 4.0 / 512.0;

BooleanBox BoxOf(const livarot::Shape& shape)
{
    BooleanBox box;
    for (const livarot::ShapePoint& point : shape.points)
        box.Add(point.x, point.y);
    return box;
}

// A copied path flattened into the receiver's coordinates, before the sweep
// that cleans it up under its fill rule; its area lies inside `box`.
struct FlatOperand {
    std::unique_ptr<livarot::Path> path;
    bool evenOdd = false;
    BooleanBox box;
};

// Null when the data gives no outline.
std::optional<FlatOperand> FlattenOperand(const BooleanOperandCopy& copy)
{
    FlatOperand flat;
    flat.path = PathFromSvgData(copy.data);
    if (!flat.path || flat.path->commands.empty())
        return std::nullopt;
    flat.path->FlattenSimple(kBooleanTolerance);
    if (flat.path->points.empty())
        return std::nullopt;
    for (livarot::PolylinePoint& point : flat.path->points) {
        const livarot::Point p = point.position;
        point.position = {copy.a * p.x + copy.c * p.y + copy.e, copy.b * p.x + copy.d * p.y + copy.f};
        flat.box.Add(point.position.x, point.position.y);
    }
    flat.evenOdd = copy.evenOdd;
    return flat;
}

// The filled area of a flattened path under the path's own fill rule; null
// when the sweep cannot make it. The flattened path is spent.
std::unique_ptr<livarot::Shape> CleanShapeOf(FlatOperand& flat)
{
    livarot::Shape graph;
    flat.path->FillShape(&graph, -1);
    flat.path.reset();
    auto shape = std::make_unique<livarot::Shape>();
    if (shape->BuildFromGraph(&graph, flat.evenOdd ? livarot::kFillEvenOdd : livarot::kFillNonZero) != 0)
        return nullptr;
    return shape;
}

// Indices of the boxes in the order of a curve that fills the plane (each
// box's centre on a Z-order curve over all of them): neighbours in the order
// lie near each other, so shapes joined in this order overlap and merge
// early instead of carrying both outlines up the joins.
std::vector<std::size_t> SpatialOrder(const std::vector<FlatOperand>& flats)
{
    BooleanBox all;
    for (const FlatOperand& flat : flats) {
        all.Add(flat.box.x0, flat.box.y0);
        all.Add(flat.box.x1, flat.box.y1);
    }
    const double width = std::max(all.x1 - all.x0, 1e-9);
    const double height = std::max(all.y1 - all.y0, 1e-9);
    const auto spread = [](std::uint32_t v) {
        std::uint64_t x = v;
        x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
        x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
        x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
        x = (x | (x << 2)) & 0x3333333333333333ull;
        x = (x | (x << 1)) & 0x5555555555555555ull;
        return x;
    };
    std::vector<std::pair<std::uint64_t, std::size_t>> keyed;
    keyed.reserve(flats.size());
    for (std::size_t i = 0; i < flats.size(); ++i) {
        const BooleanBox& box = flats[i].box;
        const double cx = std::clamp(((box.x0 + box.x1) / 2 - all.x0) / width, 0.0, 1.0);
        const double cy = std::clamp(((box.y0 + box.y1) / 2 - all.y0) / height, 0.0, 1.0);
        const auto qx = static_cast<std::uint32_t>(cx * 65535.0);
        const auto qy = static_cast<std::uint32_t>(cy * 65535.0);
        keyed.emplace_back(spread(qx) | (spread(qy) << 1), i);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::size_t> order;
    order.reserve(keyed.size());
    for (const auto& [key, index] : keyed)
        order.push_back(index);
    return order;
}

BooleanOperandCopy CopyOfPath(const SVGElement* element, const BooleanAffine& map)
{
    BooleanOperandCopy copy;
    copy.data = element->getAttribute(PropertyID::D);
    copy.evenOdd = element->getAttribute(PropertyID::Fill_Rule) == "evenodd";
    copy.a = map.a;
    copy.b = map.b;
    copy.c = map.c;
    copy.d = map.d;
    copy.e = map.e;
    copy.f = map.f;
    return copy;
}

std::string BooleanShapeToPathData(livarot::Shape& shape)
{
    livarot::Path path;
    shape.ConvertToPath(&path);
    path.FlattenTracked(kBooleanTolerance);
    path.Simplify(kBooleanTolerance);
    std::ostringstream out = livarot::InitPathTextStream();
    path.WriteSvgData(out);
    return TidyPathData(out.str(), 0.0001f);
}

[[noreturn]] void ThrowNoBooleanShape() { throw std::runtime_error("Failed to Livarot Path to Livarot Shape."); }

[[noreturn]] void ThrowTooManyEdges()
{
    throw PathOperationTooComplex(
        wxTRANSLATE("The paths are too complex to combine: they have more than %s edges; the paths are unchanged."),
        livarot::kMaxShapeEdges);
}

void CountStep(BooleanProgress* progress)
{
    if (!progress)
        return;
    progress->done.fetch_add(1, std::memory_order_relaxed);
    if (progress->cancel.load(std::memory_order_relaxed))
        throw BooleanCancelled();
}

// The union of shapes joined two by two, then the results two by two: each
// sweep meets shapes of like size, and as overlapping parts merge the
// results shrink, so the whole costs about one sweep of everything per
// halving. One sweep over all of them would meet every crossing of every
// pair.
std::unique_ptr<livarot::Shape> UnionOf(std::vector<std::unique_ptr<livarot::Shape>> pending,
                                        BooleanProgress* progress, int& status)
{
    const auto join = [&](std::unique_ptr<livarot::Shape> a, std::unique_ptr<livarot::Shape> b) {
        if (a->edges.empty())
            return b;
        if (b->edges.empty())
            return a;
        auto result = std::make_unique<livarot::Shape>();
        result->stop = progress ? &progress->cancel : nullptr;
        const int joined = result->Boolean(a.get(), b.get(), livarot::kBoolUnion);
        if (joined != 0 && status == 0)
            status = joined;
        CountStep(progress);
        return result;
    };
    while (pending.size() > 1 && status == 0) {
        std::vector<std::unique_ptr<livarot::Shape>> joined;
        joined.reserve(pending.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < pending.size() && status == 0; i += 2)
            joined.push_back(join(std::move(pending[i]), std::move(pending[i + 1])));
        if (pending.size() % 2 != 0)
            joined.push_back(std::move(pending.back()));
        pending = std::move(joined);
    }
    return std::move(pending.front());
}

}  // namespace

BooleanPathCommand::BooleanPathCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets, int kind)
    : m_document(document), m_targets(std::move(targets)), m_kind(kind)
{
    GuardStructuralEditStyles(m_document, BooleanEditName(m_kind), m_targets);
}

BooleanPathCommand::~BooleanPathCommand() = default;

SVGElement* BooleanPathCommand::Receiver() const
{
    return m_kind == livarot::kBoolDifference ? m_targets.back() : m_targets.front();
}

std::vector<SVGElement*> BooleanPathCommand::PathOperands(const SVGElement* receiver) const
{
    std::vector<SVGElement*> operands;
    for (SVGElement* operand : m_targets)
        if (operand != receiver && operand && operand->id() == wxlunasvg::ElementID::Path)
            operands.push_back(operand);
    return operands;
}

BooleanInput BooleanPathCommand::Input() const
{
    BooleanInput input;
    input.kind = m_kind;
    if (m_targets.empty())
        return input;
    const SVGElement* receiver = Receiver();
    if (!receiver)
        ThrowNoBooleanShape();
    const BooleanAffine receiverMap = BooleanGlobalAffine(receiver);
    input.paths.push_back(CopyOfPath(receiver, BooleanAffine()));
    for (const SVGElement* operand : PathOperands(receiver))
        input.paths.push_back(
            CopyOfPath(operand, BooleanRelativeAffine(BooleanGlobalAffine(operand), receiverMap)));
    return input;
}

std::string BooleanPathCommand::Compute(const BooleanInput& input, BooleanProgress* progress)
{
    if (input.paths.empty())
        ThrowNoBooleanShape();
    const int kind = input.kind;
    const std::size_t count = input.paths.size();
    if (progress) {
        // A shape for each path, then up to one sweep for each operand.
        progress->total.store(static_cast<int>(2 * count), std::memory_order_relaxed);
        progress->done.store(0, std::memory_order_relaxed);
    }
    // Every path is read and flattened first, so that one without an
    // outline refuses the whole; the sweeps that clean them up come after,
    // and only for the paths the result can depend on.
    std::vector<FlatOperand> flats;
    flats.reserve(count);
    for (const BooleanOperandCopy& copy : input.paths) {
        std::optional<FlatOperand> flat = FlattenOperand(copy);
        if (!flat)
            ThrowNoBooleanShape();
        flats.push_back(std::move(*flat));
        if (progress && progress->cancel.load(std::memory_order_relaxed))
            throw BooleanCancelled();
    }
    const auto clean = [&](std::size_t i) {
        std::unique_ptr<livarot::Shape> shape = CleanShapeOf(flats[i]);
        if (!shape)
            ThrowNoBooleanShape();
        CountStep(progress);
        return shape;
    };

    // A difference whose operands all lie clear of the receiver changes
    // nothing of it: the receiver keeps its own data, which draws as it did
    // under its own fill rule, instead of a rewrite of its outline.
    if (kind == livarot::kBoolDifference && count >= 2 &&
        std::none_of(flats.begin() + 1, flats.end(),
                     [&](const FlatOperand& operand) { return operand.box.Meets(flats.front().box, kBoxMargin); }))
        return input.paths.front().data;

    std::vector<std::unique_ptr<livarot::Shape>> shapes;
    if (kind == livarot::kBoolExclusion) {
        shapes.reserve(count);
        long long edges = 0;
        for (std::size_t i = 0; i < count; ++i) {
            shapes.push_back(clean(i));
            // The exclusion sweeps every edge at once: past what a sweep
            // takes it is refused before the rest of the shapes are made.
            edges += shapes.back()->EdgeCount();
            if (edges > livarot::kMaxShapeEdges)
                ThrowTooManyEdges();
        }
    } else if (kind == livarot::kBoolUnion) {
        shapes.reserve(count);
        for (const std::size_t i : SpatialOrder(flats))
            shapes.push_back(clean(i));
    }
    // Operands that are not paths are left out; with none left there is no
    // operation, and the receiver must keep its own data (an undo would
    // have nothing to put back).
    if (count < 2)
        throw std::runtime_error(wxTRANSLATE("The path operation needs at least two paths; the paths are unchanged."));

    std::unique_ptr<livarot::Shape> result;
    int status = 0;
    const std::atomic<bool>* stop = progress ? &progress->cancel : nullptr;
    if (kind == livarot::kBoolExclusion) {
        // Each path is now its own clean shape under its own fill rule, with
        // winding 1 inside, so one sweep over all their edges counts how
        // many lie over each point and the exclusion keeps the odd counts.
        // Every piece of every edge bounds the result, so joining them two
        // by two would carry the whole of it through every round.
        std::vector<const livarot::Shape*> all;
        all.reserve(count);
        for (const auto& shape : shapes)
            all.push_back(shape.get());
        result = std::make_unique<livarot::Shape>();
        result->stop = stop;
        status = result->BuildFromCover(all.data(), static_cast<int>(all.size()), livarot::kCoverOdd);
    } else if (kind == livarot::kBoolUnion) {
        result = UnionOf(std::move(shapes), progress, status);
    } else {
        // An intersection or a difference only shrinks the receiver, so each
        // operand is met by what is left of it, and an operand whose box
        // stays clear of what is left changes nothing of a difference and
        // empties an intersection: neither needs its own shape made.
        const bool intersection = kind == livarot::kBoolIntersection;
        result = clean(0);
        BooleanBox box = BoxOf(*result);
        for (std::size_t i = 1; i < count && status == 0; ++i) {
            if (result->edges.empty())
                break;
            if (!flats[i].box.Meets(box, kBoxMargin)) {
                if (intersection)
                    result = std::make_unique<livarot::Shape>();
                CountStep(progress);
                continue;
            }
            std::unique_ptr<livarot::Shape> shape = clean(i);
            if (!shape->edges.empty()) {
                auto next = std::make_unique<livarot::Shape>();
                next->stop = stop;
                status = next->Boolean(result.get(), shape.get(), kind);
                result = std::move(next);
                box = BoxOf(*result);
            } else if (intersection) {
                result = std::make_unique<livarot::Shape>();
            }
            CountStep(progress);
        }
    }
    if (progress && progress->cancel.load(std::memory_order_relaxed))
        throw BooleanCancelled();
    if (status == livarot::kSweepOverBudget)
        throw PathOperationTooComplex(
            wxTRANSLATE("The paths are too complex to combine: the result needs more than %s crossings; the paths are unchanged."),
            livarot::kMaxSweepCrossings);
    if (status != 0)
        ThrowNoBooleanShape();
    if (result->edges.empty())
        throw std::runtime_error(wxTRANSLATE("The path operation leaves nothing to draw; the paths are unchanged."));
    return BooleanShapeToPathData(*result);
}

void BooleanPathCommand::UseComputed(BooleanInput input, std::string data)
{
    m_computedFor = std::move(input);
    m_computed = std::move(data);
}

void BooleanPathCommand::execute()
{
    if (m_targets.size() < 2)
        return;
    SVGElement* receiver = Receiver();
    if (!receiver)
        ThrowNoBooleanShape();

    // Everything is computed before the tree changes, so a refusal leaves
    // the document as it was.
    // A redo, or a result worked out elsewhere, finds the same input and
    // keeps its result.
    BooleanInput input = Input();
    if (!m_computedFor || !(*m_computedFor == input)) {
        std::string computed = Compute(input);
        UseComputed(std::move(input), std::move(computed));
    }
    const std::string& data = m_computed;
    const std::vector<SVGElement*> operands = PathOperands(receiver);

    m_held.clear();
    m_selection.clear();
    m_selection.push_back(static_cast<std::uint32_t>(receiver->serial()));
    m_receiverData = receiver->getAttribute(PropertyID::D);
    for (SVGElement* operand : operands)
        m_held.Detach(operand);
    receiver->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::D, data);
    if (m_document)
        m_document->updateLayout();
}

void BooleanPathCommand::undo()
{
    if (m_targets.empty() || m_held.empty())
        return;
    m_selection.clear();
    SVGElement* receiver = Receiver();
    SVGElement* parent = receiver->parentElement();
    receiver->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::D, m_receiverData);
    m_selection.push_back(static_cast<std::uint32_t>(receiver->serial()));
    m_held.Restore(parent, m_selection);
    CurrentEditorHost().ClearSelection();
    if (m_document)
        m_document->updateLayout();
}

void BooleanPathCommand::refresh() { RefreshAndSelect(m_selection); }

PathUnionCommand::PathUnionCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : BooleanPathCommand(document, std::move(targets), livarot::kBoolUnion)
{
}
PathIntersectionCommand::PathIntersectionCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : BooleanPathCommand(document, std::move(targets), livarot::kBoolIntersection)
{
}
PathExclusionCommand::PathExclusionCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : BooleanPathCommand(document, std::move(targets), livarot::kBoolExclusion)
{
}
PathDifferenceCommand::PathDifferenceCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : BooleanPathCommand(document, std::move(targets), livarot::kBoolDifference)
{
}

}  // namespace sw
