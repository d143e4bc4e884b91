// Compound paths: several paths merged into the last one's data (in its own
// coordinates), and the subpaths of a path released into paths of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/ElementTree.h"
#include "commands/core/Command.h"

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

// The source's `d` in the target's coordinates (through both elements' own
// transforms); false for a singular target transform or unreadable data.
bool MapPathDataToElementSpace(const wxlunasvg::SVGElement* source, const wxlunasvg::SVGElement* target,
                               std::string& out);
// Drops any fill-rule from the style and writes the attribute: "evenodd" or
// "nonzero".
void SetFillRuleAttribute(wxlunasvg::SVGElement* element, const std::string& fillRule);

class MakeCompoundPathCommand : public sw::Command {
public:
    MakeCompoundPathCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets,
                            const std::string& fillRule);
    ~MakeCompoundPathCommand() override;
    bool IsPrepared() const { return m_prepared; }
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<std::string> m_mapped;
    std::string m_fillRule;
    bool m_prepared = false;
    std::string m_receiverData;
    bool m_receiverHadFillRule = false;
    std::string m_receiverFillRule;
    std::string m_receiverStyle;
    DetachedOperands m_held;
    ElementSerials m_selection;
};

// Each further subpath becomes a path with the target's attributes; a
// target with an id gives its pieces fresh ids (id-2, id-3, ... skipping
// ids in use) so that no two elements share one.
class ReleaseCompoundPathCommand : public sw::Command {
public:
    ReleaseCompoundPathCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
    ~ReleaseCompoundPathCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& SelectionSerials() const { return m_selection; }

private:
    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<std::string> m_before;
    std::vector<std::string> m_after;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_held;
    std::vector<wxlunasvg::SVGElement*> m_pieces;
    std::vector<wxlunasvg::SVGElement*> m_anchors;
    bool m_split = false;
    bool m_built = false;
    ElementSerials m_selection;
};

}  // namespace sw
