// Removes one element (a gradient stop, say) from its parent. The element,
// its parent and the element before it are named by serial, never by a
// pointer kept between runs: undo finds the parent again and puts the
// element back after the same sibling, or first when it had none. Submitted
// through the history, undo and redo play the recorded change set instead.
#pragma once

#include <cstdint>
#include <memory>

#include "commands/core/Command.h"

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

class RemoveDomElementCommand : public sw::Command {
public:
    // Reads the element's serial only; nothing is changed until execute.
    RemoveDomElementCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element);
    ~RemoveDomElementCommand() override;
    // Nothing without a document, an element in the tree or a parent.
    void execute() override;
    // Nothing without a removed element or when its parent is gone.
    void undo() override;
    void refresh() override;

private:
    wxlunasvg::Document* m_document;
    int m_serial = -1;
    int m_parentSerial = -1;
    // -1: the element was its parent's first element child.
    int m_previousSerial = -1;
    std::unique_ptr<wxlunasvg::SVGNode> m_removed;
};

}  // namespace sw
