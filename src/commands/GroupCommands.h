// Wrapping sibling elements into a new group, and dissolving groups into
// their parents. Both move the element objects themselves, so serials,
// selections and references stay valid across undo and redo.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/AttributeWrites.h"
#include "commands/ElementTree.h"
#include "commands/core/Command.h"
#include "svg/model/Property.h"

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

class GroupCommand : public sw::Command {
public:
    // The targets share one parent (callers check). Inside the group they
    // keep the order their parent painted them in, whatever order they are
    // listed in; a target listed twice is grouped once.
    GroupCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
    ~GroupCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& SelectionSerials() const { return m_selectionSerials; }
    wxlunasvg::SVGElement* Group() const { return m_group; }

private:
    bool TargetsLive() const;

    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_targets;
    wxlunasvg::SVGElement* m_group = nullptr;
    std::unique_ptr<wxlunasvg::SVGNode> m_ownedGroup;
    std::vector<wxlunasvg::SVGElement*> m_previousSiblings;
    wxlunasvg::SVGElement* m_parent = nullptr;
    ElementSerials m_selectionSerials;
};

// Dissolves the outermost rendered groups among the given elements. What
// the group gave its children goes to them: its transform is put in front
// of each child's own, its inherited presentation attributes go to the
// children that lack them. A group whose opacity, clip path, mask or
// hidden display cannot move to its children without changing the drawing
// is refused at construction.
class UngroupCommand : public sw::Command {
public:
    // Throws std::invalid_argument, std::runtime_error (locked or not
    // movable) or swsvg::PreservationError; no command exists then.
    UngroupCommand(wxlunasvg::Document* document, const std::vector<wxlunasvg::SVGElement*>* elements,
                   const std::vector<wxlunasvg::SVGElement*>* restoreSelection = nullptr);
    ~UngroupCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& SelectionSerials() const { return m_selectionSerials; }

private:
    struct ChildChange {
        wxlunasvg::SVGElement* child;
        std::vector<std::pair<wxlunasvg::PropertyID, SavedAttribute>> before;
    };
    struct Record {
        wxlunasvg::SVGElement* group;
        wxlunasvg::SVGElement* parent;
        wxlunasvg::SVGNode* nextSibling;
        std::vector<wxlunasvg::SVGNode*> children;
        std::unique_ptr<wxlunasvg::SVGNode> detached;
        std::string id;
        bool idRegistered = false;
        std::vector<ChildChange> changes;
    };
    void CheckBeforeApply() const;
    void CheckBeforeRevert() const;

    wxlunasvg::Document* m_document;
    std::vector<Record> m_records;
    ElementSerials m_childSerials;
    bool m_applied = false;
    // The tree's node detach count when the records were taken from it.
    std::uint64_t m_detachesAtPrepare = 0;
    ElementSerials m_beforeSerials;
    ElementSerials m_selectionSerials;
};

}  // namespace sw
