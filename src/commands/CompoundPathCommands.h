// Compound paths: several paths merged into the last one's data (in its own
// coordinates), and the subpaths of a path released into paths of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/ElementHelpers.h"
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
    bool IsPrepared() const { return prepared_; }
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    wxlunasvg::Document* document_;
    std::vector<wxlunasvg::SVGElement*> targets_;
    std::vector<std::string> mapped_;
    std::string fillRule_;
    bool prepared_ = false;
    std::string receiverData_;
    bool receiverHadFillRule_ = false;
    std::string receiverFillRule_;
    std::string receiverStyle_;
    DetachedOperands held_;
    ElementSerials selection_;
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

    const ElementSerials& SelectionSerials() const { return selection_; }

private:
    wxlunasvg::Document* document_;
    std::vector<wxlunasvg::SVGElement*> targets_;
    std::vector<std::string> before_;
    std::vector<std::string> after_;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> held_;
    std::vector<wxlunasvg::SVGElement*> pieces_;
    std::vector<wxlunasvg::SVGElement*> anchors_;
    bool split_ = false;
    bool built_ = false;
    ElementSerials selection_;
};

}  // namespace sw
