// Union, intersection, exclusion and difference of path elements: one
// receiver keeps its element and attributes and takes the combined outline
// as its `d`; the other paths leave the document until undo.
#pragma once

#include <cstdint>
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

class BooleanPathCommand : public sw::Command {
public:
    ~BooleanPathCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const std::vector<std::uint32_t>& SelectionSerials() const { return m_selection; }

protected:
    // kind: the geometry core's boolean kind. The receiver is the first
    // target, or the last one for a difference.
    BooleanPathCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets, int kind);

private:
    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_targets;
    int m_kind;
    std::string m_receiverData;
    DetachedOperands m_held;
    std::vector<std::uint32_t> m_selection;
};

class PathUnionCommand : public BooleanPathCommand {
public:
    PathUnionCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
};
class PathIntersectionCommand : public BooleanPathCommand {
public:
    PathIntersectionCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
};
class PathExclusionCommand : public BooleanPathCommand {
public:
    PathExclusionCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
};
// The last target minus each of the others.
class PathDifferenceCommand : public BooleanPathCommand {
public:
    PathDifferenceCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
};

}  // namespace sw
