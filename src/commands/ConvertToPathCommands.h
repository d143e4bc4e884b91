// Basic shapes replaced in place by equivalent paths, as one undo step. The
// path takes the shape's place, paint, id and transform (and, in the active
// document, its class and preserved inline style); paths and groups among
// the targets stay as they are.
#pragma once

#include <memory>
#include <vector>

#include "commands/ElementHelpers.h"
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
    const ElementSerials& SelectionSerials() const { return selectionSerials_; }

private:
    void ConvertFirstTime();
    void Reapply();

    wxlunasvg::Document* document_;
    std::vector<wxlunasvg::SVGElement*> targets_;
    std::vector<wxlunasvg::SVGElement*> replacedShapes_;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> removedShapes_;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> removedPaths_;
    std::vector<wxlunasvg::SVGElement*> newPaths_;
    std::vector<wxlunasvg::SVGElement*> anchors_;
    ElementSerials selectionSerials_;
    // The targets left as they were (paths already), in the result too.
    std::vector<std::uint32_t> keptSerials_;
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

    const ElementSerials& ResultSerials() const { return resultSerials_; }

private:
    wxlunasvg::Document* document_;
    std::vector<wxlunasvg::SVGElement*> targets_;
    double degrees_;
    bool pivotGiven_;
    float pivotX_;
    float pivotY_;
    std::unique_ptr<ConvertToPathCommand> conversion_;
    std::unique_ptr<MatrixTransformCommand> rotation_;
    ElementSerials targetSerials_;
    ElementSerials resultSerials_;
};

}  // namespace sw
