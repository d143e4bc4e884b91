// Changes the stacking order of elements among their siblings, or moves them
// next to or into a reference element, optionally placing copies instead.
// The element objects themselves move; their attributes are never rewritten,
// so pointers and serials held elsewhere stay valid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/core/Command.h"

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

// Where ArrangeCommand puts each element.
enum ArrangeKind : int {
    kArrangeBringToTop = 1,      // last child of its parent
    kArrangeBringUp = 2,         // after its next element sibling
    kArrangeSendDown = 3,        // before its previous element sibling
    kArrangeSendToBottom = 4,    // first child of its parent
    kArrangeAfterReference = 5,  // after the reference (into it when it has no parent)
    kArrangeBeforeReference = 6,
    kArrangeIntoReference = 7,  // after the reference's last child
};

class ArrangeCommand : public sw::Command {
public:
    // `referenceSerial` names the reference element (the root for the
    // stacking kinds 1 to 4). With `copy`, copies made at the first run are
    // placed and the targets stay where they are.
    ArrangeCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets, int kind,
                   int referenceSerial, bool copy);
    ~ArrangeCommand() override;

    // Throws std::runtime_error, changing nothing, when an element would be
    // moved into its own subtree or before a reference without a parent.
    void execute() override;
    void undo() override;
    void refresh() override;

    // The elements selected after the last run: the moved elements or the
    // copies after execute, the targets after undo.
    const std::vector<std::uint32_t>& ResultSerials() const { return m_resultSerials; }

private:
    struct Placement {
        wxlunasvg::SVGElement* element;
        wxlunasvg::SVGElement* previousSibling;
        wxlunasvg::SVGElement* parent;
    };

    bool HandlesLastTargetFirst() const;
    void Place(std::unique_ptr<wxlunasvg::SVGNode> element, wxlunasvg::SVGElement* reference,
               wxlunasvg::SVGElement* nextSibling, wxlunasvg::SVGElement* previousSibling,
               wxlunasvg::SVGElement* parent);

    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_targets;
    int m_kind;
    int m_referenceSerial;
    bool m_copy;
    std::vector<Placement> m_placements;
    std::vector<std::uint32_t> m_resultSerials;
    // Copy mode, one slot per target: the copy while it is out of the tree,
    // and the copy the last run inserted.
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_heldCopies;
    std::vector<wxlunasvg::SVGElement*> m_insertedCopies;
    bool m_copiesMade = false;
};

std::unique_ptr<ArrangeCommand> MakeArrangeCommand(wxlunasvg::Document* document,
                                                   std::vector<wxlunasvg::SVGElement*> targets, int kind,
                                                   int referenceSerial, bool copy);

}  // namespace sw
