// Point-level path edits as history steps: writing the edited point models
// back as `d`, and deleting selected points (whole paths when every anchor
// goes).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/ElementHelpers.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"

class EditablePath;

namespace wxlunasvg {
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

inline constexpr int kPenToolIdForPaths = 6003;

// Whether deleting the marked points would leave the path without anchors.
bool IsPathFullyMarked(const EditablePath* path);

class ModifyPathCommand : public Command {
public:
    ModifyPathCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> beforeStates,
                      const std::vector<EditablePath>& editedPaths);
    ~ModifyPathCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    std::vector<wxlunasvg::SVGElement*> targets_;
    std::vector<ElementAttributeSnapshot> beforeStates_;
    std::vector<EditablePath> editedPaths_;
};

class RemovePathPointsCommand : public Command {
public:
    // `editedPaths` is the editor selection's own list; the command edits it.
    RemovePathPointsCommand(std::vector<wxlunasvg::SVGElement*> targets,
                            std::vector<ElementAttributeSnapshot> beforeStates, std::vector<EditablePath>& editedPaths,
                            std::vector<std::int64_t> pointKeys);
    ~RemovePathPointsCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& ResultSerials() const { return resultSerials_; }

private:
    std::vector<wxlunasvg::SVGElement*> targets_;
    std::vector<ElementAttributeSnapshot> beforeStates_;
    std::vector<EditablePath>& editedPaths_;
    std::vector<std::int64_t> pointKeys_;
    bool removedWhole_ = false;
    std::vector<wxlunasvg::SVGElement*> removed_;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> held_;
    std::vector<wxlunasvg::SVGElement*> parents_;
    std::vector<wxlunasvg::SVGElement*> previousSiblings_;
    ElementSerials resultSerials_;
};

}  // namespace sw
