// Undo, Redo and Duplicate, the Icon menu's two web links, and Delete,
// Rename and Select All on the editor page.
#include <wx/confbase.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "commands/EditorSelection.h"
#include "commands/PathPointCommands.h"
#include "commands/SimpleElementCommands.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// The links' addresses are settings, so that a build for another site
// needs no change of code.
constexpr char kFindIconsKey[] = "Options/FindIconsAddress";
constexpr char kBuyIconsKey[] = "Options/BuyIconsAddress";
constexpr char kFindIconsDefault[] = "https://icons.quorvel.com/";
constexpr char kBuyIconsDefault[] = "https://www.quorvel.com/icons";

// The fallback goes in first, so the built-in address is what comes back when there is no store or
// the store has no entry for the key.
wxString ReadAddress(wxConfigBase* store, const char* key, const char* fallback)
{
    wxString address = wxString::FromUTF8(fallback);
    if (store)
        store->Read(wxString::FromUTF8(key), &address, address);
    return address;
}

}  // namespace

// Shared end of every undo and redo here, run after the host has moved its history. The layout is
// worked out first so that the views below show the restored elements at their restored places.
// The layers list is filled only while a document is open.
void SelectionEditController::AfterHistoryMove()
{
    qvSvgDocument* document = m_host.ActiveDocument();
    if (document && document->GetElementModel())
        document->GetElementModel()->updateLayout();
    m_host.RepaintCanvas();
    m_host.UpdateStatusText();
    if (m_host.ActiveDocument())
        m_host.PopulateLayers();
    m_host.RefreshSelectionInfo();
    m_host.UpdateTitle();
}

void SelectionEditController::OnEditUndo(wxCommandEvent&)
{
    qvSvgDocument* document = m_host.ActiveDocument();
    // Without an element tree nothing is undone and no view is refreshed. An empty history is not
    // tested here; that case is left to the host.
    if (!document || !document->GetElementModel())
        return;
    m_host.Undo();
    AfterHistoryMove();
}

void SelectionEditController::OnEditRedo(wxCommandEvent&)
{
    qvSvgDocument* document = m_host.ActiveDocument();
    if (!document || !document->GetElementModel())
        return;
    m_host.Redo();
    AfterHistoryMove();
}

bool SelectionEditController::IsUndoEnabled() const { return m_host.CanUndo(); }

bool SelectionEditController::IsRedoEnabled() const { return m_host.CanRedo(); }

// The bridge's entry asks CanUndo first, so its caller can tell an empty history from a step
// taken. message may be null, and it is left as it was on success.
bool SelectionEditController::UndoFromMcp(wxString* message)
{
    if (!m_host.CanUndo()) {
        if (message)
            *message = wxS("Nothing to undo.");
        return false;
    }
    m_host.Undo();
    AfterHistoryMove();
    return true;
}

// The redo side of UndoFromMcp, with the same contract for message and the same refresh after the
// step.
bool SelectionEditController::RedoFromMcp(wxString* message)
{
    if (!m_host.CanRedo()) {
        if (message)
            *message = wxS("Nothing to redo.");
        return false;
    }
    m_host.Redo();
    AfterHistoryMove();
    return true;
}

void SelectionEditController::OnEditDuplicate(wxCommandEvent& event)
{
    // On the Explorer page the command belongs to the Explorer's handlers.
    if (m_host.IsExplorerPageActive()) {
        // Skip lets the event travel on to further handlers; without it the command would end here
        // and the Explorer would not get it.
        event.Skip();
        return;
    }
    std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    if (selection.empty())
        return;
    m_host.Submit(std::make_unique<DuplicateCommand>(std::move(selection), 0.f, 0.f));
    m_host.RepaintCanvas();
    m_host.UpdateStatusText();
}

// The same two tests OnEditDuplicate makes, so the item is enabled just when the handler would
// submit something.
bool SelectionEditController::IsCopyEnabled() const
{
    return !m_host.IsExplorerPageActive() && !m_host.Selection().empty();
}

wxString SelectionEditController::FindIconsAddress() const
{
    return ReadAddress(m_host.SettingsStore(), kFindIconsKey, kFindIconsDefault);
}

wxString SelectionEditController::BuyIconsAddress() const
{
    return ReadAddress(m_host.SettingsStore(), kBuyIconsKey, kBuyIconsDefault);
}

void SelectionEditController::OnIconFindIcons(wxCommandEvent&)
{
    // An opener set by SetWebAddressOpener takes the whole job, and the host is not called then.
    if (m_openWebAddress)
        m_openWebAddress(FindIconsAddress());
    else
        m_host.OpenWebAddress(FindIconsAddress());
}

void SelectionEditController::OnIconBuyIcons(wxCommandEvent&)
{
    if (m_openWebAddress)
        m_openWebAddress(BuyIconsAddress());
    else
        m_host.OpenWebAddress(BuyIconsAddress());
}

// Delete has two meanings. With the Direct Selection tool in use and points selected, it removes
// those points from their paths; in every other case it deletes the selected elements whole.
void SelectionEditController::OnEditClear(wxCommandEvent& event)
{
    if (m_host.IsExplorerPageActive()) {
        event.Skip();
        return;
    }
    if (m_host.Selection().empty())
        return;
    DeselectUneditableElements();
    // Read again because the call above may have changed the selection. With nothing left there is
    // no command, so no empty step enters the history.
    std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    if (selection.empty())
        return;
    EditorSelection& editor = GetEditorSelection();
    if (m_host.ActiveToolId() == kToolDirectSelection && !editor.selectedPointKeys.empty()) {
        // before[i] must describe selection[i], and the states have to be captured ahead of
        // Submit, while the elements are still unchanged.
        std::vector<ElementAttributeSnapshot> before(selection.size());
        for (std::size_t i = 0; i < selection.size(); ++i)
            before[i].Capture(selection[i]);
        std::vector<std::int64_t> keys(editor.selectedPointKeys.begin(), editor.selectedPointKeys.end());
        m_host.Submit(std::make_unique<RemovePathPointsCommand>(std::move(selection), std::move(before),
                                                                editor.EditedPaths(), std::move(keys)));
        // The keys name points that the command has just removed, so they must not stay selected
        // for the next Delete. If Submit throws, this is not reached and the point selection
        // stays.
        GetEditorSelection().selectedPointKeys.clear();
        if (qvSvgDocument* document = m_host.ActiveDocument(); document && document->GetElementModel())
            document->GetElementModel()->updateLayout();
        m_host.RepaintCanvas();
        m_host.PopulateLayers();
        m_host.UpdateStatusText();
        return;
    }
    m_host.Submit(std::make_unique<DeleteCommand>(std::move(selection)));
    m_host.RepaintCanvas();
    m_host.RefreshSelectionInfo();
    m_host.UpdateStatusText();
}

bool SelectionEditController::IsClearEnabled() const
{
    return !m_host.IsExplorerPageActive() && !m_host.Selection().empty();
}

// Submits no command itself: it only opens the in-place editor in the layers list.
void SelectionEditController::OnEditRename(wxCommandEvent& event)
{
    if (m_host.IsExplorerPageActive()) {
        event.Skip();
        return;
    }
    if (m_host.Selection().empty())
        return;
    m_host.BeginLayerRename();
}

bool SelectionEditController::IsRenameEnabled() const
{
    return !m_host.IsExplorerPageActive() && !m_host.Selection().empty();
}

void SelectionEditController::OnEditSelectAll(wxCommandEvent& event)
{
    if (m_host.IsExplorerPageActive()) {
        event.Skip();
        return;
    }
    // In a text field Ctrl+A takes the field's text, as it does anywhere
    // else.
    if (auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) {
        field->SelectAll();
        return;
    }
    if (!m_host.ActiveDocument())
        return;
    m_host.SelectAllElements();
}

}  // namespace sw
