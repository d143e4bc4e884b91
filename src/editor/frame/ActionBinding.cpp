/*
 * Answers the action table's questions by asking the window's controllers at the moment of each
 * call. Nothing is cached, so an answer is only as current as the call. MainFrame creates this
 * binding before its tools, path tools and pane layout, which is why it keeps just the frame and
 * looks each controller up when asked. Most selection questions go through the path tools to the
 * selection edit controller.
 */
#include "editor/frame/ActionBinding.h"

#include <wx/event.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/panes/LayoutSettings.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/frame/MainFrame.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

int ActionBinding::ActiveToolId() const { return m_frame.Tools().ActiveToolId(); }

// Stricter than HasDocument: a document without an element model passes that test and fails this
// one.
bool ActionBinding::HasElementModel() const
{
    const qvSvgDocument* document = m_frame.ActiveDocument();
    return document && document->GetElementModel();
}

bool ActionBinding::HasDocument() const { return m_frame.ActiveDocument() != nullptr; }

bool ActionBinding::IsDocumentModified() const
{
    const qvSvgDocument* document = m_frame.ActiveDocument();
    return document && document->IsModified();
}

bool ActionBinding::IsGridShown() const { return m_frame.GetCanvas() && m_frame.GetCanvas()->IsGridVisible(); }

bool ActionBinding::IsSourceWindowShown() const { return m_frame.SourceWindow().Window() != nullptr; }

bool ActionBinding::CanConnectSelectedPoints() { return m_frame.PathTools().CanConnectSelectedPoints(); }

// With no sprite rules set, no shared editing can be active.
bool ActionBinding::IsSharedSpriteEditing() const
{
    const FrameSpriteRules* rules = m_frame.CommandDispatch().SpriteRules();
    return rules && rules->IsSharedEditingActive();
}

bool ActionBinding::IsExplorerLayoutActive() const { return m_frame.PaneLayout().IsExplorerLayoutActive(); }

// Focus mode is a live state of the pane layout; every other id is answered from the settings, not
// from the pane itself.
bool ActionBinding::IsPaneShown(int id) const
{
    return id == kCommandFocusMode ? m_frame.PaneLayout().IsFocusModeActive() : IsSidePaneShownBySettings(id);
}

bool ActionBinding::CanUndo() const { return m_frame.PathTools().SelectionEdit().IsUndoEnabled(); }

bool ActionBinding::CanRedo() const { return m_frame.PathTools().SelectionEdit().IsRedoEnabled(); }

bool ActionBinding::HasEditorSelection() const { return m_frame.PathTools().SelectionEdit().IsCopyEnabled(); }

// In the Explorer, Clear stands for deleting the selected icons. Ids other than Clear and Rename
// are answered false, as is everything when there is no Explorer.
bool ActionBinding::CanEditExplorerSelection(int id) const
{
    const ExplorerController* explorer = m_frame.FindExplorer();
    if (!explorer)
        return false;
    if (id == kCommandClear)
        return explorer->CanDeleteSelectedIcons();
    return id == kCommandRename && explorer->CanRenameSelection();
}

bool ActionBinding::HasFillRuleTargets() const { return m_frame.PathTools().SelectionEdit().IsFillRuleItemEnabled(); }

std::size_t ActionBinding::SelectedElementCount() const { return m_frame.PathTools().SelectionEdit().SelectionSize(); }

// Collects the full list of targets on each call just to see whether it is empty.
bool ActionBinding::CanUngroup() const { return !m_frame.PathTools().SelectionEdit().CollectUngroupTargets().empty(); }

bool ActionBinding::HasShapeSelected() const { return m_frame.PathTools().SelectionEdit().SelectionHoldsShape(); }

bool ActionBinding::CanCombinePaths() const { return m_frame.PathTools().SelectionEdit().CanCombinePaths(); }

bool ActionBinding::HasCompoundPathSelected() const
{
    return m_frame.PathTools().SelectionEdit().HasCompoundPathSelected();
}

bool ActionBinding::CanOutlineStroke() const { return m_frame.PathTools().SelectionEdit().CanOutlineStroke(); }

bool ActionBinding::CanSimplifyPaths() const { return m_frame.PathTools().SelectionEdit().CanSimplifyPaths(); }

bool ActionBinding::CanRoundCorners() const { return m_frame.PathTools().SelectionEdit().CanRoundCorners(); }

// The even-odd command asks about item 1; any other id falls to item 0, so pass only fill rule
// commands.
bool ActionBinding::IsFillRuleChecked(int id) const
{
    return m_frame.PathTools().SelectionEdit().IsFillRuleItemChecked(id == kCommandFillRuleEvenOdd ? 1 : 0);
}

}  // namespace sw
