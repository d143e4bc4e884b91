/*
 * Decides which docked panes show in the Editor and the Explorer by setting flags in the wxAUI
 * manager and saving or loading its perspective strings. Both the Explorer's layout and Focus Mode
 * can hide Editor panes, so separate visibility sets are kept: the Editor's actual state, that
 * state with Focus Mode undone, which is the one stored, and what Focus Mode found on entry. At
 * start, NoteScreenPpi has to run before RestoreStored, as it decides whether the stored layout is
 * loaded. Flags change nothing on screen until Update, so a layout can be saved with other panes
 * shown than the user sees.
 */
#include "editor/controllers/panes/PaneLayoutController.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include <wx/aui/framemanager.h>
#include <wx/config.h>
#include <wx/translation.h>
#include <wx/window.h>

#include "editor/controllers/panes/LayoutSettings.h"
#include "platform/ui/AccessibleToolBar.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

// The values index Visibility and PaneNames(), so both orders have to match; a pane inserted in
// only one of them would shift the flags of those after it.
enum WorkspacePane : int {
    kPaneCanvas,
    kPaneControlBar,
    kPaneToolBar,
    kPaneColorPalettes,
    kPaneIconPreview,
    kPaneLayers
};

// The side panes in their column, top to bottom, with the sizes the window
// first gives them (at the display scale) and whether the settings show them.
struct SidePane {
    // The name the pane has in the manager and in stored layouts, so it stays untranslated while
    // the caption follows the language.
    const char* name;
    wxString caption;
    wxSize best, minimum, floating;
    bool shown;
};

// The table is built anew on each call, so `shown` follows the current settings; RestoreStored
// relies on that to overrule a stored layout. With m at 230, Layers asks for 230 by 920 at best,
// floats at 230 by 460 and has a minimum of 230 by 230.
std::array<SidePane, 3> SidePanes()
{
    const int m = ScaleForDpi(230);
    const SidePaneSettings settings = CurrentSidePaneSettings();
    return {{{"ColorPalettes",
              _("Colors"),
              {m, ScaleForDpi(120)},
              {m, ScaleForDpi(120)},
              {m, ScaleForDpi(120)},
              settings.showColorPalettesPanel},
             {"IconPreview", _("Preview"), {m, m}, {m, m}, {m, m}, settings.showPreviewPanel},
             {"Layers", _("Layers"), {m, 4 * m}, {m, m}, {m, 2 * m}, settings.showLayersPanel}}};
}

}  // namespace

void PaneLayoutController::AddSidePanes(const std::function<wxWindow*(const wxString& name)>& makePanel,
                                        const std::function<int(wxWindow* panel)>& leastHeight)
{
    // Counts up in table order: Colors gets 0, Preview 1 and Layers 2.
    int position = 0;
    for (const SidePane& pane : SidePanes()) {
        const wxString name = wxString::FromUTF8(pane.name);
        wxWindow* panel = makePanel(name);
        wxSize best = pane.best, minimum = pane.minimum, floating = pane.floating;
        // A panel that needs more width than the column's usual one (its
        // tabs in a long language) widens it.
        if (const int least = panel ? panel->GetMinSize().x : -1; least > minimum.x) {
            // A panel needing 260 against the usual 230 gets 260 as its minimum, best and floating
            // width, so that neither of the other two falls below the minimum.
            minimum.x = least;
            best.x = std::max(best.x, least);
            floating.x = std::max(floating.x, least);
        }
        if (const int height = panel ? leastHeight(panel) : 0; height > 0) {
            best.y = std::max(best.y, height);
            floating.y = std::max(floating.y, height);
        }
        m_aui.AddPane(panel, wxAuiPaneInfo()
                                 .Name(name)
                                 .Caption(pane.caption)
                                 .Right()
                                 .Layer(1)
                                 .Row(0)
                                 .Position(position++)
                                 .BestSize(best)
                                 .MinSize(minimum)
                                 .FloatingSize(floating)
                                 .CloseButton(true)
                                 .MaximizeButton(false)
                                 .Resizable(true)
                                 .Show(pane.shown));
    }
    // The captions and close buttons the manager draws, for screen readers.
    swplatform::MakeAccessiblePaneCaptions(m_aui, [](const std::string& caption) {
        // The close button's name; %s is the pane's caption.
        return wxString::Format(_("Close %s"), wxString::FromUTF8(caption)).utf8_string();
    });
}

void PaneLayoutController::RestoreStored(int coloursLeastHeight)
{
    // Has to come first: a perspective carries captions and visibility of its own, which the loop
    // below overwrites.
    LoadStored();
    // A layout stored before the colour pane had its usable height would
    // bring back a sliver of a colour field.
    if (wxAuiPaneInfo& colours = m_aui.GetPane(wxS("ColorPalettes")); colours.IsOk() && coloursLeastHeight > 0)
        colours.BestSize(wxSize(colours.best_size.x, std::max(colours.best_size.y, coloursLeastHeight)));
    for (const SidePane& pane : SidePanes()) {
        wxAuiPaneInfo& info = m_aui.GetPane(wxString::FromUTF8(pane.name));
        if (!info.IsOk())
            continue;
        info.Caption(pane.caption).Show(pane.shown);
        // A layout stored in another language keeps the least width of that
        // language's texts.
        if (const int least = info.window ? info.window->GetMinSize().x : -1; least > info.min_size.x)
            info.MinSize(wxSize(least, info.min_size.y));
    }
    // One Update lays out the loaded perspective together with the changes made here, since
    // LoadStored does not update.
    m_aui.Update();
}

const std::array<const char*, 6>& PaneLayoutController::PaneNames()
{
    // The canvas has to stay at index 0, because the Focus Mode loops start at 1 to leave it
    // alone.
    static const std::array<const char*, 6> names = {"Canvas",        "ControlBar",  "ToolBar",
                                                     "ColorPalettes", "IconPreview", "Layers"};
    return names;
}

// A pane that is missing or has no window counts as hidden.
PaneLayoutController::Visibility PaneLayoutController::Capture() const
{
    Visibility visible{};
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const wxAuiPaneInfo& pane = m_aui.GetPane(wxString::FromUTF8(PaneNames()[i]));
        visible[i] = pane.IsOk() && pane.window && pane.IsShown();
    }
    return visible;
}

// Sets flags only, which lets callers try out a visibility, save it and put the old one back
// without a flicker.
void PaneLayoutController::Apply(const Visibility& visible)
{
    for (std::size_t i = 0; i < visible.size(); ++i) {
        wxAuiPaneInfo& pane = m_aui.GetPane(wxString::FromUTF8(PaneNames()[i]));
        if (pane.IsOk())
            pane.Show(visible[i]);
    }
}

// An empty perspective is dropped, so it cannot replace a stored layout.
void PaneLayoutController::Store(const std::string& perspective)
{
    if (!perspective.empty())
        MainUiLayoutConfig(m_store).write(kMainLayoutKey, perspective);
}

void PaneLayoutController::NoteScreenPpi(int ppi)
{
    m_screenPpi = ppi;
    if (!m_store)
        return;
    // Read before the write below, or the two would always be equal. With nothing stored the value
    // read is 0, so a screen at 96 counts as changed and LoadStored leaves the panes as built.
    const long stored = m_store->ReadLong(wxS("UI/ScreenPPI"), 0);
    m_resolutionChanged = stored != ppi;
    m_store->Write(wxS("UI/ScreenPPI"), static_cast<long>(ppi));
}

void PaneLayoutController::SetDefaultLayout(const wxString& perspective)
{
    m_defaultLayout = perspective.utf8_string();
}

wxString PaneLayoutController::DefaultLayout() const { return wxString::FromUTF8(m_defaultLayout); }

void PaneLayoutController::LoadStored()
{
    if (m_resolutionChanged)
        return;
    const std::optional<std::string> saved = MainUiLayoutConfig(m_store).read(kMainLayoutKey);
    if (saved && !saved->empty())
        m_aui.LoadPerspective(wxString::FromUTF8(*saved), false);
}

// Neither branch calls Update, so the new layout shows only once the caller does.
bool PaneLayoutController::ApplyWorkspace(bool explorer, const Visibility* beforeFocusMode)
{
    if (explorer == m_explorerLayoutActive)
        return false;
    if (explorer) {
        const Visibility editor = Capture();
        // If Focus Mode hid Layers, `editor` has it off and `adjusted` has it on. The perspective
        // is saved with it on, so the next start does not inherit the hidden pane, while
        // m_editorVisibility keeps it off for the return to the Editor.
        Visibility adjusted = editor;
        if (beforeFocusMode)
            for (const int pane : {kPaneToolBar, kPaneControlBar, kPaneColorPalettes, kPaneIconPreview, kPaneLayers})
                adjusted[pane] = (*beforeFocusMode)[pane];
        Apply(adjusted);
        const std::string perspective = m_aui.SavePerspective().utf8_string();
        Apply(editor);
        m_editorVisibility = editor;
        m_focusAdjustedVisibility = adjusted;
        m_editorPerspective = perspective;
        m_explorerLayoutActive = true;
        Store(perspective);
        // Starting from the Editor's flags leaves the canvas as it was; the other five are set
        // outright.
        Visibility explorerVisibility = editor;
        explorerVisibility[kPaneControlBar] = true;
        for (const int pane : {kPaneToolBar, kPaneColorPalettes, kPaneIconPreview, kPaneLayers})
            explorerVisibility[pane] = false;
        Apply(explorerVisibility);
    } else {
        // The perspective restores sizes and positions, but also the adjusted visibility it was
        // saved with. Applying m_editorVisibility afterwards hides again what a Focus Mode still
        // in force had hidden.
        if (!m_editorPerspective.empty())
            m_aui.LoadPerspective(wxString::FromUTF8(m_editorPerspective), false);
        m_explorerLayoutActive = false;
        Apply(m_editorVisibility);
    }
    return true;
}

void PaneLayoutController::SaveEditorLayout()
{
    if (!m_explorerLayoutActive)
        return;
    // The manager holds the Explorer's flags now, so they are noted, the Editor's layout is loaded
    // in their place just long enough to be saved, and then they are put back. No Update runs in
    // between.
    const Visibility current = Capture();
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
    if (m_explorerLayoutActive)
        return;
    if (!m_focusModeActive) {
        Store(m_aui.SavePerspective().utf8_string());
        return;
    }
    // Focus Mode is no layout of its own: the panes it hid are stored as
    // shown, however the window ends, and the screen stays as it is.
    std::array<bool, 6> shown{};
    for (std::size_t i = 1; i < m_beforeFocusMode.size(); ++i) {
        wxAuiPaneInfo& pane = m_aui.GetPane(wxString::FromUTF8(PaneNames()[i]));
        if (!pane.IsOk())
            continue;
        // Noted per pane rather than assumed hidden, since ShowPane can show one during Focus
        // Mode. A missing pane is skipped here and in the loop that puts the flags back.
        shown[i] = pane.IsShown();
        pane.Show(m_beforeFocusMode[i]);
    }
    const std::string perspective = m_aui.SavePerspective().utf8_string();
    for (std::size_t i = 1; i < m_beforeFocusMode.size(); ++i)
        if (wxAuiPaneInfo& pane = m_aui.GetPane(wxString::FromUTF8(PaneNames()[i])); pane.IsOk())
            pane.Show(shown[i]);
    Store(perspective);
}

void PaneLayoutController::ForgetFocusMode()
{
    if (!m_focusModeActive)
        return;
    m_focusModeActive = false;
    m_beforeFocusMode = Visibility{};
    m_sourceWindowBeforeFocusMode = false;
    // Called after the state is cleared, so a callback asking IsFocusModeActive gets false. The
    // hidden panes and the source window are left untouched.
    NoteFocusModeChanged();
}

void PaneLayoutController::EnterFocusMode()
{
    if (m_focusModeActive)
        return;
    // The early return above protects this: a second capture would record the panes as already
    // hidden, and leaving could not bring them back.
    m_beforeFocusMode = Capture();
    bool anyHidden = false;
    // Every pane but the canvas.
    for (std::size_t i = 1; i < m_beforeFocusMode.size(); ++i) {
        if (!m_beforeFocusMode[i])
            continue;
        m_aui.GetPane(wxString::FromUTF8(PaneNames()[i])).Hide();
        anyHidden = true;
    }
    if (anyHidden)
        m_aui.Update();
    // The source window is no pane of the manager, so it is hidden and remembered by itself.
    wxWindow* source = m_sourceWindow ? m_sourceWindow() : nullptr;
    m_sourceWindowBeforeFocusMode = source && source->IsShown();
    if (m_sourceWindowBeforeFocusMode)
        source->Hide();
    m_focusModeActive = true;
    NoteFocusModeChanged();
}

void PaneLayoutController::LeaveFocusMode()
{
    if (!m_focusModeActive)
        return;
    bool anyPane = false;
    for (std::size_t i = 1; i < m_beforeFocusMode.size(); ++i) {
        wxAuiPaneInfo& pane = m_aui.GetPane(wxString::FromUTF8(PaneNames()[i]));
        if (!pane.IsOk())
            continue;
        // A pane opened during Focus Mode but hidden before it is hidden again here.
        pane.Show(m_beforeFocusMode[i]);
        anyPane = true;
    }
    if (anyPane)
        m_aui.Update();
    // The window may have been closed meanwhile; only one still there comes
    // back.
    wxWindow* source = m_sourceWindow ? m_sourceWindow() : nullptr;
    if (m_sourceWindowBeforeFocusMode && source && !source->IsShown())
        source->Show();
    m_focusModeActive = false;
    m_beforeFocusMode = Visibility{};
    m_sourceWindowBeforeFocusMode = false;
    NoteFocusModeChanged();
}

void PaneLayoutController::LeaveFocusModeForClose()
{
    if (!m_explorerLayoutActive) {
        LeaveFocusMode();
        return;
    }
    if (!m_focusModeActive)
        return;
    // The set with Focus Mode undone becomes the Editor's state, so a later return to the Editor
    // would show what Focus Mode hid.
    m_editorVisibility = m_focusAdjustedVisibility;
    m_focusModeActive = false;
    m_beforeFocusMode = Visibility{};
    m_sourceWindowBeforeFocusMode = false;
    NoteFocusModeChanged();
    SaveEditorLayout();
}

void PaneLayoutController::NoteFocusModeChanged()
{
    if (m_focusModeChanged)
        m_focusModeChanged();
}

void PaneLayoutController::ShowPane(const wxString& name, bool show)
{
    wxAuiPaneInfo& pane = m_aui.GetPane(name);
    if (!pane.IsOk() || !pane.window)
        return;
    // One past the last index stands for a name outside the six, which then counts as no Editor
    // pane and is shown or hidden directly.
    std::size_t index = PaneNames().size();
    const std::string utf8 = name.utf8_string();
    for (std::size_t i = 0; i < PaneNames().size(); ++i)
        if (utf8 == PaneNames()[i])
            index = i;
    const bool editorPane = index == kPaneToolBar || index == kPaneColorPalettes || index == kPaneIconPreview ||
                            index == kPaneLayers;
    if (m_explorerLayoutActive && editorPane) {
        // Example: Layers is asked for under the Explorer during Focus Mode. The Focus Mode set
        // and the stored set get true, but m_editorVisibility stays false, so Layers is still
        // hidden on return to the Editor and appears when Focus Mode ends.
        if (m_focusModeActive)
            m_beforeFocusMode[index] = show;
        m_focusAdjustedVisibility[index] = show;
        if (!m_focusModeActive)
            m_editorVisibility[index] = show;
        pane.Hide();
        SaveEditorLayout();
        return;
    }
    pane.Show(show);
    m_aui.Update();
}

}  // namespace sw
