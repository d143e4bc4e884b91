/*
 * Turns the target part of tool arguments into a list of elements without duplicates and answers
 * questions about such lists. ResolveMcpTargets clears the list, ResolveTargetMembers decides
 * between selection, single reference and reference list, and a TargetCollector gathers the
 * elements and drops repeats. The remaining functions work on lists that are already resolved,
 * compare ordinal sets, compute gradient end points or load one path for editing.
 */
#include "mcp/tools/ToolTargets.h"

#include <cmath>
#include <unordered_set>

#include "commands/EditorSelection.h"
#include "geometry/PathEditor.h"
#include "mcp/shapes/EditablePathExchange.h"
#include "mcp/tools/ElementReferences.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace swmcp {

namespace {

const char kTargetUsage[] =
    "Use a singular target with id or ordinal, or multiple elements, for example "
    "{\"target\":{\"elements\":[{\"ordinal\":4},{\"ordinal\":9}]}}, or {\"target\":{\"useSelection\":true}}. Only "
    "selection_set accepts top-level ordinals. Use current-document ordinals; query again after structural edits.";

// Writes directly into the caller's list through a reference, so it must not outlive that list.
// The lookup and the set of seen ids last for one resolution.
class TargetCollector {
public:
    TargetCollector(const qvSvgDocument* document, TargetList& targets)
        : m_document(document), m_targets(targets),
          m_lookup(document ? document->GetElementModel() : nullptr)
    {
    }
    void Add(const wxlunasvg::Element& element)
    {
        // The null test must come first, as the id is read right after it. The first occurrence
        // decides the position: references to 4, 9 and 4 leave 4 and 9.
        if (!element.isNull() && m_seen.insert(element.uniqueId()).second)
            m_targets.push_back(element);
    }
    void AddSelection()
    {
        for (const wxlunasvg::Element& element : sw::GetSelectedElements())
            Add(element);
    }
    bool AddReference(const nlohmann::json& reference, std::string& message)
    {
        wxlunasvg::Element element;
        if (!ResolveElementReference(reference, m_document, element, message, &m_lookup))
            return false;
        Add(element);
        return true;
    }
    // Each entry an object resolved as a reference.
    bool AddReferences(const nlohmann::json& list, const char* entriesMessage, std::string& message)
    {
        // Stops at the first bad entry, with the earlier ones already in the list, so callers must
        // ignore the list on failure.
        for (const nlohmann::json& entry : list) {
            if (!entry.is_object()) {
                message = entriesMessage;
                return false;
            }
            if (!AddReference(entry, message))
                return false;
        }
        return true;
    }

private:
    const qvSvgDocument* m_document;
    TargetList& m_targets;
    ElementLookup m_lookup;
    std::unordered_set<int> m_seen;
};

bool ResolveTargetMembers(const nlohmann::json& params, TargetCollector& collector, std::string& message)
{
    // Arguments without either key, or that are no object at all, mean the current selection.
    if (!params.is_object() || (!params.contains("target") && !params.contains("targets"))) {
        collector.AddSelection();
        return true;
    }
    const auto target = params.find("target");
    // "targets" is read only when "target" is absent; with both present it is ignored.
    if (target == params.end()) {
        const nlohmann::json& targets = params.at("targets");
        if (!targets.is_array()) {
            message = "targets must be an array.";
            return false;
        }
        return collector.AddReferences(targets, "targets entries must be objects.", message);
    }
    if (!target->is_object()) {
        message = "target must be an object.";
        return false;
    }
    bool useSelection = false;
    // The flag's type is checked even when another member decides the targets below.
    if (const auto flag = target->find("useSelection"); flag != target->end()) {
        if (!flag->is_boolean()) {
            message = "target.useSelection must be a boolean.";
            return false;
        }
        useSelection = flag->get<bool>();
    }
    // An ordinal or id wins over "elements", and both win over useSelection:
    // {"ordinal":4,"useSelection":true} gives element 4 alone.
    if (target->contains("ordinal") || target->contains("id"))
        return collector.AddReference(*target, message);
    if (const auto elements = target->find("elements"); elements != target->end()) {
        if (!elements->is_array()) {
            message = "target.elements must be an array.";
            return false;
        }
        return collector.AddReferences(*elements, "target.elements entries must be objects.", message);
    }
    // A flag of false with no other usable member falls through to the usage message.
    if (useSelection) {
        collector.AddSelection();
        return true;
    }
    message = std::string(target->contains("ordinals") ? "target.ordinals is not supported. " : "Invalid target. ") +
              kTargetUsage;
    return false;
}

bool IsKind(const wxlunasvg::Element& element, wxlunasvg::ElementID kind)
{
    return element.element() && element.element()->id() == kind;
}

}  // namespace

bool ResolveMcpTargets(const nlohmann::json& params, const qvSvgDocument* document, TargetList& targets,
                       std::string& message)
{
    targets.clear();
    TargetCollector collector(document, targets);
    if (!ResolveTargetMembers(params, collector, message))
        return false;
    // An empty selection or an empty array resolves without error above, so emptiness is refused
    // here for every form of target.
    if (targets.empty()) {
        message = "No target elements.";
        return false;
    }
    return true;
}

TargetList CollectSubtreeElements(const TargetList& roots)
{
    TargetList all;
    // One set serves all roots, so that a root lying inside another root's subtree does not bring
    // its elements in twice.
    std::unordered_set<int> seen;
    for (const wxlunasvg::Element& root : roots)
        IndexDomSubtree(root, all, seen);
    return all;
}

bool HasBasicShapeTarget(const TargetList& targets)
{
    for (const wxlunasvg::Element& element : targets) {
        const wxlunasvg::SVGElement* model = element.element();
        // Paths are ruled out explicitly, whatever isBasicShapeKind says of them.
        if (model && model->id() != wxlunasvg::ElementID::Path && wxlunasvg::isBasicShapeKind(model->id()))
            return true;
    }
    return false;
}

bool HasGroupTarget(const TargetList& targets)
{
    for (const wxlunasvg::Element& element : targets)
        if (IsKind(element, wxlunasvg::ElementID::G))
            return true;
    return false;
}

bool HasCompoundPathTarget(const TargetList& targets)
{
    for (const wxlunasvg::Element& element : targets) {
        if (!IsKind(element, wxlunasvg::ElementID::Path))
            continue;
        // The path has to be loaded to count its subpaths; one that fails to load counts as not
        // compound, and the search ends at the first path with two or more.
        sw::EditablePath path;
        if (path.LoadFromElement(element) && path.subpaths.size() >= 2)
            return true;
    }
    return false;
}

bool TargetsShareParent(const TargetList& targets)
{
    // -1 means that no parent has been seen yet. An empty list therefore gives true, while an
    // element without a parent element, such as the root, gives false.
    int parentSerial = -1;
    for (const wxlunasvg::Element& element : targets) {
        const wxlunasvg::SVGElement* model = element.element();
        const wxlunasvg::SVGElement* parent = model ? model->parentElement() : nullptr;
        if (!parent)
            return false;
        if (parentSerial >= 0 && parent->serial() != parentSerial)
            return false;
        parentSerial = parent->serial();
    }
    return true;
}

// Returned by value, so later changes to the selection leave the caller's list as it was.
TargetList CopyCurrentSelection() { return sw::GetSelectedElements(); }

void DiffOrdinalSets(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after,
                     std::vector<std::uint32_t>& created, std::vector<std::uint32_t>& deleted)
{
    // The outputs are cleared before the inputs are read, so they must be different vectors from
    // before and after. Input order is kept: before 1, 2, 3 and after 2, 3, 5, 4 give created 5, 4
    // and deleted 1.
    created.clear();
    deleted.clear();
    const std::unordered_set<std::uint32_t> beforeSet(before.begin(), before.end());
    const std::unordered_set<std::uint32_t> afterSet(after.begin(), after.end());
    for (const std::uint32_t ordinal : after)
        if (!beforeSet.count(ordinal))
            created.push_back(ordinal);
    for (const std::uint32_t ordinal : before)
        if (!afterSet.count(ordinal))
            deleted.push_back(ordinal);
}

void AngleToGradientVector(double angleDegrees, double& x1, double& y1, double& x2, double& y2)
{
    // The end points lie opposite each other on a circle of radius 50 around (50, 50). An angle of
    // 0 runs from (0, 50) to (100, 50), and 90 from (50, 0) to (50, 100), apart from rounding.
    const double r = angleDegrees * 3.141592653589793 / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    x1 = 50.0 - 50.0 * c;
    y1 = 50.0 - 50.0 * s;
    x2 = 50.0 + 50.0 * c;
    y2 = 50.0 + 50.0 * s;
}

bool ReadPathTarget(const nlohmann::json& params, const qvSvgDocument* document, wxlunasvg::Element& element,
                    std::vector<sw::EditablePath>& paths, std::string& message)
{
    const auto path = params.is_object() ? params.find("path") : params.end();
    if (!params.is_object() || path == params.end() || !path->is_object()) {
        message = "Missing path object.";
        return false;
    }
    wxlunasvg::Element found;
    if (!ResolveElementReference(*path, document, found, message))
        return false;
    if (!IsKind(found, wxlunasvg::ElementID::Path)) {
        message = "Target element is not a path.";
        return false;
    }
    // Set only once the element is known to be a path, but before its subpaths load, so a failed
    // load still leaves it changed; rely on the result instead.
    element = found;
    return LoadEditableSubpaths(found, paths, message);
}

}  // namespace swmcp
