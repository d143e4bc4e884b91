#include "commands/BooleanPathCommands.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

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

// The filled area of a path element in the receiver's coordinates under the
// element's own fill rule; null when the data gives no shape.
std::unique_ptr<livarot::Shape> BooleanShapeOf(const SVGElement* element, const BooleanAffine& map)
{
    std::unique_ptr<livarot::Path> path = PathFromSvgData(element->getAttribute(PropertyID::D));
    if (!path || path->commands.empty())
        return nullptr;
    path->FlattenSimple(kBooleanTolerance);
    if (path->points.empty())
        return nullptr;
    for (livarot::PolylinePoint& point : path->points) {
        const livarot::Point p = point.position;
        point.position = {map.a * p.x + map.c * p.y + map.e, map.b * p.x + map.d * p.y + map.f};
    }
    livarot::Shape graph;
    path->FillShape(&graph, -1);
    const bool evenOdd = element->getAttribute(PropertyID::Fill_Rule) == "evenodd";
    auto shape = std::make_unique<livarot::Shape>();
    if (shape->BuildFromGraph(&graph, evenOdd ? livarot::kFillEvenOdd : livarot::kFillNonZero) != 0)
        return nullptr;
    return shape;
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

}  // namespace

BooleanPathCommand::BooleanPathCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets, int kind)
    : m_document(document), m_targets(std::move(targets)), m_kind(kind)
{
    GuardStructuralEditStyles(m_document, BooleanEditName(m_kind), m_targets);
}

BooleanPathCommand::~BooleanPathCommand() = default;

void BooleanPathCommand::execute()
{
    if (m_targets.size() < 2)
        return;
    const bool difference = m_kind == livarot::kBoolDifference;
    SVGElement* receiver = difference ? m_targets.back() : m_targets.front();
    if (!receiver)
        ThrowNoBooleanShape();

    // Everything is computed before the tree changes, so a refusal leaves
    // the document as it was.
    const BooleanAffine receiverMap = BooleanGlobalAffine(receiver);
    std::unique_ptr<livarot::Shape> accumulated = BooleanShapeOf(receiver, BooleanAffine());
    if (!accumulated)
        ThrowNoBooleanShape();
    std::vector<SVGElement*> operands;
    // A union or an exclusion does not depend on the order of its operands:
    // they are joined two by two, then the results two by two, so that each
    // sweep meets shapes of like size and the whole costs about a sweep of
    // everything per halving; joining each operand to the growing result
    // would sweep that result once per operand.
    const bool anyOrder = m_kind == livarot::kBoolUnion || m_kind == livarot::kBoolExclusion;
    std::vector<std::unique_ptr<livarot::Shape>> pending;
    if (anyOrder)
        pending.push_back(std::move(accumulated));
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        SVGElement* operand = m_targets[i];
        if (operand == receiver || !operand || operand->id() != wxlunasvg::ElementID::Path)
            continue;
        std::unique_ptr<livarot::Shape> shape =
            BooleanShapeOf(operand, BooleanRelativeAffine(BooleanGlobalAffine(operand), receiverMap));
        if (!shape)
            ThrowNoBooleanShape();
        if (anyOrder) {
            pending.push_back(std::move(shape));
            operands.push_back(operand);
            continue;
        }
        const bool accumulatedEmpty = accumulated->edges.empty();
        if (accumulatedEmpty) {
            // Nothing left: a union or exclusion is the operand itself, an
            // intersection or difference stays empty.
            if (m_kind == livarot::kBoolUnion || m_kind == livarot::kBoolExclusion)
                accumulated = std::move(shape);
        } else if (!shape->edges.empty()) {
            auto result = std::make_unique<livarot::Shape>();
            result->Boolean(accumulated.get(), shape.get(), m_kind);
            accumulated = std::move(result);
        } else if (m_kind == livarot::kBoolIntersection) {
            accumulated = std::make_unique<livarot::Shape>();
        }
        operands.push_back(operand);
    }
    if (anyOrder) {
        // With one side empty the other is the union or the exclusion.
        const auto join = [this](std::unique_ptr<livarot::Shape> a, std::unique_ptr<livarot::Shape> b) {
            if (a->edges.empty())
                return b;
            if (b->edges.empty())
                return a;
            auto result = std::make_unique<livarot::Shape>();
            result->Boolean(a.get(), b.get(), m_kind);
            return result;
        };
        while (pending.size() > 1) {
            std::vector<std::unique_ptr<livarot::Shape>> joined;
            joined.reserve(pending.size() / 2 + 1);
            for (std::size_t i = 0; i + 1 < pending.size(); i += 2)
                joined.push_back(join(std::move(pending[i]), std::move(pending[i + 1])));
            if (pending.size() % 2 != 0)
                joined.push_back(std::move(pending.back()));
            pending = std::move(joined);
        }
        accumulated = std::move(pending.front());
    }
    // Operands that are not paths are left out; with none left there is no
    // operation, and the receiver must keep its own data (an undo would
    // have nothing to put back).
    if (operands.empty())
        throw std::runtime_error(wxTRANSLATE("The path operation needs at least two paths; the paths are unchanged."));
    if (accumulated->edges.empty())
        throw std::runtime_error(wxTRANSLATE("The path operation leaves nothing to draw; the paths are unchanged."));
    const std::string data = BooleanShapeToPathData(*accumulated);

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
    SVGElement* receiver = m_kind == livarot::kBoolDifference ? m_targets.back() : m_targets.front();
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
