// Basic shapes replaced in place by equivalent paths, as one undo step. The
// path takes the shape's place, paint, id and transform (and, in the active
// document, its class and preserved inline style); paths and groups among
// the targets stay as they are.
#pragma once

#include <memory>
#include <vector>

#include "commands/ElementTree.h"
#include "commands/core/Command.h"

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

class ConvertToPathCommand : public sw::Command {
public:
    ConvertToPathCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
    ~ConvertToPathCommand() override;

    void execute() override;
    void undo() override;
    void refresh() override;

    // The converted elements after a run: the paths and groups among the
    // targets and the new paths, in target order.
    const ElementSerials& SelectionSerials() const { return m_selectionSerials; }

private:
    void ConvertFirstTime();
    void Reapply();

    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<wxlunasvg::SVGElement*> m_replacedShapes;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_removedShapes;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_removedPaths;
    std::vector<wxlunasvg::SVGElement*> m_newPaths;
    std::vector<wxlunasvg::SVGElement*> m_anchors;
    ElementSerials m_selectionSerials;
    // The targets left as they were (paths already), in the result too.
    std::vector<std::uint32_t> m_keptSerials;
};

class MatrixTransformCommand;

// One undo step that converts the targets to paths and then turns the
// resulting elements by an angle about a pivot (the centre of their union
// box when none is given). Redo reinserts the same converted paths.
class RotateWithConvertCommand : public sw::Command {
public:
    RotateWithConvertCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets, double degrees,
                             bool pivotGiven = false, float pivotX = 0.f, float pivotY = 0.f);
    ~RotateWithConvertCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& ResultSerials() const { return m_resultSerials; }

private:
    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_targets;
    double m_degrees;
    bool m_pivotGiven;
    float m_pivotX;
    float m_pivotY;
    std::unique_ptr<ConvertToPathCommand> m_conversion;
    std::unique_ptr<MatrixTransformCommand> m_rotation;
    ElementSerials m_targetSerials;
    ElementSerials m_resultSerials;
};

}  // namespace sw
