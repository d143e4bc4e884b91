/*
 * Captures and applies pane visibility by index, and builds the Editor, Explorer and Focus Mode
 * layouts on that. Entering the Explorer keeps the Editor's layout aside as a perspective plus two
 * visibility sets, one as it stands and one with the panes hidden by Focus Mode put back; leaving
 * restores from these. Focus Mode calls Update on the manager itself, while the workspace switch
 * only changes the pane data.
 */
#include "editor/controllers/PaneLayoutController.h"

#include <cstddef>
#include <optional>

#include <wx/aui/framemanager.h>

#include "editor/controllers/LayoutSettings.h"

namespace sw {

namespace {

// The values index both Visibility and PaneNames(), so the orders must match: kPaneLayers is 5 and
// names[5] is "Layers".
enum WorkspacePane : int {
    kPaneCanvas,
    kPaneControlBar,
    kPaneToolBar,
    kPaneColorPalettes,
    kPaneIconPreview,
    kPaneLayers
};

}  // namespace

const std::array<const char*, 6>& PaneLayoutController::PaneNames()
{
    static const std::array<const char*, 6> names = {"Canvas",        "ControlBar",  "ToolBar",
                                                     "ColorPalettes", "IconPreview", "Layers"};
    return names;
}

PaneLayoutController::Visibility PaneLayoutController::Capture() const
{
    Visibility visible{};
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const wxAuiPaneInfo& pane = m_aui.GetPane(wxString::FromUTF8(PaneNames()[i]));
        // A name the manager does not know yields a pane that is not IsOk, so it counts as hidden.
        visible[i] = pane.IsOk() && pane.window && pane.IsShown();
    }
    return visible;
}

void PaneLayoutController::Apply(const Visibility& visible)
{
    for (std::size_t i = 0; i < visible.size(); ++i) {
        wxAuiPaneInfo& pane = m_aui.GetPane(wxString::FromUTF8(PaneNames()[i]));
        if (pane.IsOk())
            pane.Show(visible[i]);
    }
}

void PaneLayoutController::Store(const std::string& perspective)
{
    // An empty perspective never replaces a stored one.
    if (!perspective.empty())
        MainUiLayoutConfig(m_store).write(kMainLayoutKey, perspective);
}

void PaneLayoutController::LoadStored()
{
    const std::optional<std::string> saved = MainUiLayoutConfig(m_store).read(kMainLayoutKey);
    if (saved && !saved->empty())
        m_aui.LoadPerspective(wxString::FromUTF8(*saved), false);
}

bool PaneLayoutController::ApplyWorkspace(bool explorer, const Visibility* beforeFocusMode)
{
    if (explorer == m_explorerLayoutActive)
        return false;
    if (explorer) {
        const Visibility editor = Capture();
        Visibility adjusted = editor;
        if (beforeFocusMode)
            for (const int pane : {kPaneToolBar, kPaneControlBar, kPaneColorPalettes, kPaneIconPreview, kPaneLayers})
                adjusted[pane] = (*beforeFocusMode)[pane];
        // If Focus Mode hid Layers, editor[5] is false and adjusted[5] true: the saved perspective
        // shows Layers, while the pane itself goes back to hidden.
        Apply(adjusted);
        const std::string perspective = m_aui.SavePerspective().utf8_string();
        Apply(editor);
        m_editorVisibility = editor;
        m_focusAdjustedVisibility = adjusted;
        m_editorPerspective = perspective;
        m_explorerLayoutActive = true;
        Store(perspective);
        Visibility explorerVisibility = editor;
        explorerVisibility[kPaneControlBar] = true;
        for (const int pane : {kPaneToolBar, kPaneColorPalettes, kPaneIconPreview, kPaneLayers})
            explorerVisibility[pane] = false;
        Apply(explorerVisibility);
    } else {
        if (!m_editorPerspective.empty())
            m_aui.LoadPerspective(wxString::FromUTF8(m_editorPerspective), false);
        m_explorerLayoutActive = false;
        // Has to follow LoadPerspective, which sets visibility too and would otherwise show panes
        // that Focus Mode had hidden.
        Apply(m_editorVisibility);
    }
    return true;
}

void PaneLayoutController::SaveEditorLayout()
{
    if (!m_explorerLayoutActive)
        return;
    const Visibility current = Capture();
    // SavePerspective describes the manager's live state, so the Editor's layout is put in place,
    // saved, and the present visibility applied again.
    if (!m_editorPerspective.empty())
        m_aui.LoadPerspective(wxString::FromUTF8(m_editorPerspective), false);
    Apply(m_focusAdjustedVisibility);
    const std::string perspective = m_aui.SavePerspective().utf8_string();
    Apply(current);
    m_editorPerspective = perspective;
    Store(perspective);
}

void PaneLayoutController::StoreAtClose()
{
    if (!m_explorerLayoutActive)
        Store(m_aui.SavePerspective().utf8_string());
}

void PaneLayoutController::EnterFocusMode()
{
    if (m_focusModeActive)
        return;
    m_beforeFocusMode = Capture();
    Visibility hidden = m_beforeFocusMode;
    // Every pane but the canvas.
    for (std::size_t i = 1; i < hidden.size(); ++i)
        hidden[i] = false;
    Apply(hidden);
    m_focusModeActive = true;
    m_aui.Update();
}

void PaneLayoutController::LeaveFocusMode()
{
    if (!m_focusModeActive)
        return;
    m_focusModeActive = false;
    // Starts from the present state so that the canvas, index 0, keeps its own visibility.
    Visibility visible = Capture();
    for (std::size_t i = 1; i < visible.size(); ++i)
        visible[i] = m_beforeFocusMode[i];
    Apply(visible);
    m_aui.Update();
}

}  // namespace sw
