/*
 * Runs a list of child commands as one undo step and restores the layer selection around it.
 * m_executedCount splits the children: those before it have run, those from it on have not.
 * execute() moves the count forward to the end and undo() moves it back to zero, so either can
 * pick up from a partly run state. refresh() reads the same count to choose which selection
 * snapshot to show.
 */
#include "commands/MacroCommand.h"

#include <utility>

#include "commands/EditorHost.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

std::vector<std::uint32_t> CaptureLayerSelection()
{
    EditorHost& host = CurrentEditorHost();
    std::vector<std::uint32_t> serials;
    for (const int row : host.SelectedLayerRows()) {
        // A row with no element is skipped, so the result can be shorter than the row list.
        if (const wxlunasvg::SVGElement* element = host.LayerRowElement(row))
            serials.push_back(static_cast<std::uint32_t>(element->serial()));
    }
    return serials;
}

void RestoreLayerSelection(const std::vector<std::uint32_t>& serials)
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* document = host.ActiveDocument();
    if (document)
        document->UpdateAfterEdit();
    // The views are told once, of the tree and the selection both restored.
    host.PopulateLayers(document ? document->GetElementModel() : nullptr);
    host.ClearLayerSelection();
    host.SelectElementIds(std::vector<std::uint32_t>(serials));
    host.CollectSelection();
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    host.UpdateStatusText();
}

// The count starts at the number of children, so a first execute() runs nothing; only children
// that were undone run again. It is read from m_children after the move, which relies on
// m_children being declared before it.
MacroCommand::MacroCommand(std::vector<std::unique_ptr<Command>> children)
    : m_children(std::move(children)), m_executedCount(m_children.size())
{
}

MacroCommand::MacroCommand(std::vector<std::unique_ptr<Command>> children, std::vector<std::uint32_t> selectionBefore,
                           std::vector<std::uint32_t> selectionAfter)
    : m_children(std::move(children)), m_executedCount(m_children.size()), m_restoresSelection(true),
      m_selectionBefore(std::move(selectionBefore)), m_selectionAfter(std::move(selectionAfter))
{
}

// Call this only while every earlier child counts as executed. With two children both undone,
// adding a third would give a count of 1, which marks the first child as run instead of the new
// one.
void MacroCommand::AddExecuted(std::unique_ptr<Command> child)
{
    m_children.push_back(std::move(child));
    ++m_executedCount;
}

namespace {

// A nested macro with its own snapshots puts its selection back at once, before the next sibling
// runs or is undone. Other children are not refreshed between steps.
void RefreshIfRestoringMacro(Command& child)
{
    auto* macro = dynamic_cast<MacroCommand*>(&child);
    if (macro && macro->RestoresSelection())
        macro->refresh();
}

}  // namespace

void MacroCommand::execute()
{
    while (m_executedCount < m_children.size()) {
        // Counted before it runs: a child that throws part-way is undone
        // with the others.
        ++m_executedCount;
        Command& child = *m_children[m_executedCount - 1];
        child.execute();
        RefreshIfRestoringMacro(child);
    }
}

void MacroCommand::undo()
{
    while (m_executedCount > 0) {
        Command& child = *m_children[m_executedCount - 1];
        child.undo();
        // Lowered only after the child's undo returns, so a child whose undo throws still counts
        // as executed. It also comes before the nested refresh.
        --m_executedCount;
        RefreshIfRestoringMacro(child);
    }
}

void MacroCommand::refresh()
{
    if (m_restoresSelection) {
        // A partly executed macro already counts as "after"; the earlier selection returns only
        // once every child is undone.
        RestoreLayerSelection(m_executedCount > 0 ? m_selectionAfter : m_selectionBefore);
        return;
    }
    // Without snapshots, the last child's refresh stands for the whole step, after an undo as
    // well.
    if (!m_children.empty())
        m_children.back()->refresh();
}

}  // namespace sw
