// Ties the action table's enable and check rules to the main window: it
// answers the rules' questions from the window's state; the command table
// applies them.
#pragma once

#include "editor/actions/EditorActions.h"


namespace sw {

class MainFrame;

class ActionBinding : public ActionState {
public:
    explicit ActionBinding(MainFrame& frame) : m_frame(frame) {}

    int ActiveToolId() const override;
    bool HasElementModel() const override;
    bool HasDocument() const override;
    bool IsDocumentModified() const override;
    bool IsGridShown() const override;
    bool IsSourceWindowShown() const override;
    bool CanConnectSelectedPoints() override;
    bool IsSharedSpriteEditing() const override;
    bool IsExplorerLayoutActive() const override;
    bool IsPaneShown(int id) const override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    bool HasEditorSelection() const override;
    bool CanEditExplorerSelection(int id) const override;
    bool HasFillRuleTargets() const override;
    std::size_t SelectedElementCount() const override;
    bool CanUngroup() const override;
    bool HasShapeSelected() const override;
    bool CanCombinePaths() const override;
    bool HasCompoundPathSelected() const override;
    bool CanOutlineStroke() const override;
    bool CanSimplifyPaths() const override;
    bool CanRoundCorners() const override;
    bool IsFillRuleChecked(int id) const override;

private:
    MainFrame& m_frame;
};

}  // namespace sw
