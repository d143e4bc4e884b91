/*
 * Merges several paths into the last one, and splits a path's subpaths into separate paths, both
 * as undoable steps. The merge maps the operands' data while the command is constructed, so data
 * that cannot be mapped leaves it unprepared and its execute does nothing. The split builds its
 * pieces on the first execute only; undo moves those elements into a held list and a later execute
 * puts the same objects back. Both commands record the old path data on every execute, rebuild the
 * selection serials on execute and undo, and use them in refresh.
 */
#include "commands/CompoundPathCommands.h"

#include <cctype>
#include <cmath>
#include <unordered_set>

#include "commands/CommandRefresh.h"
#include "commands/CopiedSubtrees.h"
#include "commands/EditorHost.h"
#include "commands/ElementTree.h"
#include "commands/PaintCommands.h"
#include "commands/TreeIndex.h"
#include "geometry/LivarotPathData.h"
#include "geometry/PathEditor.h"
#include "graphics/Matrix.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

swgfx::Matrix CompoundOwnTransform(const SVGElement* element)
{
    swgfx::Matrix m;
    if (element)
        swgfx::parseTransform(m, element->getAttribute(PropertyID::Transform));
    return m;
}

std::string CompoundLowerTrim(const std::string& text)
{
    // The casts to unsigned char below are required: the cctype functions are undefined for
    // negative char values, which UTF-8 bytes can be.
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string out = text.substr(begin, end - begin);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void WriteCompoundAttribute(SVGElement* element, PropertyID id, const std::string& text)
{
    element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
}

}  // namespace

bool MapPathDataToElementSpace(const SVGElement* source, const SVGElement* target, std::string& out)
{
    // The source text is stored first, so the two early successes return it exactly as written,
    // with no reparse or rounding. A null source or an empty `d` counts as success with empty
    // output.
    out = source ? source->getAttribute(PropertyID::D) : std::string();
    if (out.empty())
        return true;
    const swgfx::Matrix s = CompoundOwnTransform(source), t = CompoundOwnTransform(target);
    const double sv[6] = {s.a, s.b, s.c, s.d, s.e, s.f}, tv[6] = {t.a, t.b, t.c, t.d, t.e, t.f};
    bool same = true;
    // A NaN in either matrix fails this comparison, so it never passes for equal transforms and
    // goes on to the finiteness checks.
    for (int i = 0; i < 6; ++i)
        same = same && std::fabs(sv[i] - tv[i]) <= 0.000001;
    if (same)
        return true;
    // The target's transform has to be inverted, so its determinant must not vanish: scale(2)
    // gives 4 and passes, scale(1,0) gives 0 and is refused. The products are taken in double to
    // lose less than the float matrix fields would.
    const double det = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
    if (!std::isfinite(det) || std::fabs(det) <= 1e-12)
        return false;
    swgfx::Path path;
    if (!swgfx::parsePathData(path, out, swgfx::PathParseFailure::AddNothing))
        return false;
    // A to F are the inverse of the target's matrix. For a target moved by translate(10,0) the
    // determinant is 1 and E is -10: a point at x=30 is stored as 20, and the target's own
    // transform draws it at 30 again.
    const double A = t.d / det, B = -t.b / det, C = -t.c / det, D = t.a / det, E = (t.c * t.f - t.d * t.e) / det,
                 F = (t.b * t.e - t.a * t.f) / det;
    // The source's transform is applied first, then the inverse of the target's. Transforms of
    // ancestors play no part, so the outline stays in place when both elements share one parent.
    const double m[6] = {A * s.a + C * s.b, B * s.a + D * s.b,     A * s.c + C * s.d,
                         B * s.c + D * s.d, A * s.e + C * s.f + E, B * s.e + D * s.f + F};
    for (double v : m)
        if (!std::isfinite(v))
            return false;
    path.transform(swgfx::Matrix(static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2]),
                                 static_cast<float>(m[3]), static_cast<float>(m[4]), static_cast<float>(m[5])));
    out = PathToSvgData(&path);
    return true;
}

void SetFillRuleAttribute(SVGElement* element, const std::string& fillRule)
{
    // A fill-rule in the style would win over the attribute by the CSS cascade, so it is removed
    // before the attribute is written. Any value other than evenodd, after trimming and
    // lowercasing, becomes nonzero: " EvenOdd " gives evenodd, "inherit" gives nonzero.
    const std::string style = element->getAttribute(PropertyID::Style);
    WriteCompoundAttribute(element, PropertyID::Style,
                           style.empty() ? std::string() : RemoveStyleProperties(style, {"fill-rule"}));
    WriteCompoundAttribute(element, PropertyID::Fill_Rule,
                           CompoundLowerTrim(fillRule) == "evenodd" ? "evenodd" : "nonzero");
}

MakeCompoundPathCommand::MakeCompoundPathCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets,
                                                 const std::string& fillRule)
    : m_document(document), m_targets(std::move(targets)),
      m_fillRule(CompoundLowerTrim(fillRule) == "evenodd" ? "evenodd" : "nonzero")
{
    GuardStructuralEditStyles(m_document, "compound", m_targets);
    if (m_targets.size() < 2)
        return;
    // The last target receives the merged data. Slot i of m_mapped belongs to m_targets[i]; a
    // target that is null or not a path leaves its slot empty and is passed over in execute by the
    // same test.
    const SVGElement* receiver = m_targets.back();
    m_mapped.resize(m_targets.size() - 1);
    for (std::size_t i = 0; i + 1 < m_targets.size(); ++i) {
        if (!m_targets[i] || m_targets[i]->id() != ElementID::Path)
            continue;
        // One operand that cannot be mapped stops the whole merge, because m_prepared then stays
        // false.
        if (!MapPathDataToElementSpace(m_targets[i], receiver, m_mapped[i]))
            return;
    }
    m_prepared = true;
}

MakeCompoundPathCommand::~MakeCompoundPathCommand() = default;

void MakeCompoundPathCommand::execute()
{
    if (!m_prepared || m_targets.size() < 2)
        return;
    // The receiver's state is recorded anew on every run, so undo after a redo returns to what
    // that redo found.
    m_held.clear();
    m_selection.clear();
    SVGElement* receiver = m_targets.back();
    m_receiverData = receiver->getAttribute(PropertyID::D);
    m_receiverHadFillRule = receiver->hasAttribute(PropertyID::Fill_Rule);
    m_receiverFillRule = receiver->getAttribute(PropertyID::Fill_Rule);
    m_receiverStyle = receiver->getAttribute(PropertyID::Style);
    m_selection.push_back(static_cast<std::uint32_t>(receiver->serial()));
    std::string combined = m_receiverData;
    for (std::size_t i = 0; i + 1 < m_targets.size(); ++i) {
        SVGElement* target = m_targets[i];
        if (!target || target->id() != ElementID::Path)
            continue;
        // The receiver's data comes first and the operands follow in target order. The space is
        // added only between two non-empty parts: "M0 0h5" and "M9 9h5" give "M0 0h5 M9 9h5",
        // while an empty receiver gets no leading space.
        if (!combined.empty() && !m_mapped[i].empty())
            combined += " ";
        combined += m_mapped[i];
        m_held.Detach(target);
    }
    WriteCompoundAttribute(receiver, PropertyID::D, combined);
    SetFillRuleAttribute(receiver, m_fillRule);
    if (m_document)
        m_document->updateLayout();
}

void MakeCompoundPathCommand::undo()
{
    if (m_targets.empty() || m_held.empty())
        return;
    m_selection.clear();
    SVGElement* receiver = m_targets.back();
    // The receiver never left the tree, so its current parent is the place the detached operands
    // go back to.
    SVGElement* parent = receiver->parentElement();
    WriteCompoundAttribute(receiver, PropertyID::D, m_receiverData);
    WriteCompoundAttribute(receiver, PropertyID::Style, m_receiverStyle);
    WriteCompoundAttribute(receiver, PropertyID::Fill_Rule, m_receiverHadFillRule ? m_receiverFillRule : std::string());
    m_selection.push_back(static_cast<std::uint32_t>(receiver->serial()));
    m_held.Restore(parent, m_selection);
    CurrentEditorHost().ClearSelection();
    if (m_document)
        m_document->updateLayout();
}

void MakeCompoundPathCommand::refresh() { RefreshAndSelect(m_selection); }

ReleaseCompoundPathCommand::ReleaseCompoundPathCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : m_document(document), m_targets(std::move(targets))
{
    GuardStructuralEditStyles(m_document, "release", m_targets);
}

ReleaseCompoundPathCommand::~ReleaseCompoundPathCommand() = default;

void ReleaseCompoundPathCommand::execute()
{
    if (m_targets.empty())
        return;
    m_selection.clear();
    m_pieces.clear();
    for (SVGElement* target : m_targets)
        if (target)
            m_selection.push_back(static_cast<std::uint32_t>(target->serial()));
    // One entry is kept per target, empty for those that are not paths, so that undo can use the
    // same index for both lists.
    m_before.clear();
    for (SVGElement* target : m_targets)
        m_before.push_back(target && target->id() == ElementID::Path ? target->getAttribute(PropertyID::D)
                                                                    : std::string());

    // Building happens once. Later runs reinsert the pieces that undo kept, so the elements and
    // their ids stay the same across undo and redo.
    if (!m_built) {
        m_built = true;
        std::unordered_set<std::string> usedIds = CollectDocumentIds(m_document);
        for (SVGElement* target : m_targets) {
            if (!target || !target->parentElement())
                continue;
            m_split = true;
            if (target->id() != ElementID::Path)
                continue;
            EditablePath loaded;
            // With a single subpath there is nothing to release, and the target is left as it is.
            if (!loaded.LoadFromElement(wxlunasvg::Element(target)) || loaded.subpaths.size() < 2)
                continue;
            const std::string id = target->getAttribute(PropertyID::Id);
            int counter = 2;
            // Subpath 0 stays in the target, so pieces start at 1. The id counter runs on across
            // pieces: for id "a" with three subpaths and "a-2" already in use, the pieces become
            // "a-3" and "a-4".
            for (std::size_t k = 1; k < loaded.subpaths.size(); ++k) {
                std::unique_ptr<SVGElement> piece = SVGElement::create(target->document(), target->id());
                if (!piece)
                    continue;
                // This copies the target's `d` and id as well, so both have to be overwritten
                // after it.
                piece->setAttributes(target->attributes());
                target->cloneChildren(piece.get());
                WriteCompoundAttribute(piece.get(), PropertyID::D, loaded.subpaths[k].ToPathDataUtf8());
                if (!id.empty()) {
                    std::string fresh;
                    do
                        fresh = id + "-" + std::to_string(counter++);
                    while (usedIds.count(fresh));
                    usedIds.insert(fresh);
                    WriteCompoundAttribute(piece.get(), PropertyID::Id, fresh);
                }
                SVGElement* placed = piece.get();
                // Each piece is placed after the target itself, not after the previous piece, so a
                // later subpath ends up nearer to the target. The redo loop inserts in the same
                // sequence and gets the same arrangement.
                target->parentElement()->insertChildAfter(target, std::move(piece));
                RegisterSubtreeIds(placed);
                m_pieces.push_back(placed);
                m_anchors.push_back(target);
                m_selection.push_back(static_cast<std::uint32_t>(placed->serial()));
            }
            WriteCompoundAttribute(target, PropertyID::D, loaded.subpaths[0].ToPathDataUtf8());
        }
    } else {
        for (std::size_t i = 0; i < m_held.size(); ++i) {
            // Undo fills m_held in the order of m_pieces, which is why index i also finds the
            // piece's anchor from the first run.
            SVGElement* anchor = m_anchors[i];
            if (!m_held[i] || !anchor->parentElement())
                continue;
            SVGElement* piece = static_cast<SVGElement*>(m_held[i].get());
            anchor->parentElement()->insertChildAfter(anchor, std::move(m_held[i]));
            RegisterSubtreeIds(piece);
            m_pieces.push_back(piece);
            m_selection.push_back(static_cast<std::uint32_t>(piece->serial()));
        }
        m_held.clear();
        // m_after can be shorter than m_targets, since undo stops recording at the first target
        // that is no longer in the tree.
        for (std::size_t i = 0; i < m_targets.size() && i < m_after.size(); ++i)
            if (m_targets[i] && m_targets[i]->id() == ElementID::Path)
                WriteCompoundAttribute(m_targets[i], PropertyID::D, m_after[i]);
    }
    if (m_document)
        m_document->updateLayout();
}

void ReleaseCompoundPathCommand::undo()
{
    // Pieces already held means this step is undone already.
    if (m_targets.empty() || !m_split || (m_pieces.empty() && !m_held.empty()))
        return;
    m_selection.clear();
    m_after.clear();
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        SVGElement* target = m_targets[i];
        if (!target || !target->parentElement())
            break;
        m_selection.push_back(static_cast<std::uint32_t>(target->serial()));
        // The split data has to be read before the next statement overwrites it; redo writes it
        // back from here.
        m_after.push_back(target->getAttribute(PropertyID::D));
        if (target->id() == ElementID::Path && i < m_before.size())
            WriteCompoundAttribute(target, PropertyID::D, m_before[i]);
    }
    m_held.clear();
    // Ownership of each piece passes from the tree to m_held, which keeps the element alive until
    // redo.
    for (SVGElement* piece : m_pieces)
        m_held.push_back(DetachFromParent(piece));
    m_pieces.clear();
    CurrentEditorHost().ClearSelection();
    if (m_document)
        m_document->updateLayout();
}

void ReleaseCompoundPathCommand::refresh() { RefreshAndSelect(m_selection); }

}  // namespace sw
