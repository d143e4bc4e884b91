// The docking layout of the main window's two workspaces: which of the six
// named panes show, the Editor's layout kept aside while the Explorer's is
// in force, and the Editor layout in the settings store.
#pragma once

#include <array>
#include <functional>
#include <string>

class wxAuiManager;
class wxConfigBase;
class wxString;
class wxWindow;

namespace sw {

class PaneLayoutController {
public:
    // Canvas, ControlBar, ToolBar, ColorPalettes, IconPreview, Layers.
    using Visibility = std::array<bool, 6>;

    PaneLayoutController(wxAuiManager& aui, wxConfigBase* store) : m_aui(aui), m_store(store) {}

    wxAuiManager& Manager() { return m_aui; }
    // The six named panes in their fixed order.
    static const std::array<const char*, 6>& PaneNames();
    Visibility Capture() const;
    void Apply(const Visibility& visible);

    // The screen's vertical pixels per inch, noted in the settings store; a
    // layout stored at another resolution is not brought back (its pane
    // sizes were made for other pixels).
    void NoteScreenPpi(int ppi);
    int ScreenPpi() const { return m_screenPpi; }
    // Puts the stored Editor layout in place, when there is one and it was
    // stored at this screen resolution.
    void LoadStored();
    // Docks the side panes (ColorPalettes, IconPreview, Layers) in one
    // column on the right, shown as the settings say, each window made by
    // `makePanel` from its name. `leastHeight` gives the height below which
    // a pane's window is of no use (0: any); its pane is never smaller.
    void AddSidePanes(const std::function<wxWindow*(const wxString& name)>& makePanel,
                      const std::function<int(wxWindow* panel)>& leastHeight);
    // At start: the stored layout, then the side panes' captions and what
    // the settings show, whatever the layout says; the colour pane keeps at
    // least `coloursLeastHeight` (0: any).
    void RestoreStored(int coloursLeastHeight);
    // The layout "restore the interface" brings back: the panes as the
    // window first built them.
    void SetDefaultLayout(const wxString& perspective);
    wxString DefaultLayout() const;
    // Enters or leaves the Explorer's layout: the Editor's is remembered
    // (and stored) on the way in and comes back on the way out. While Focus
    // Mode hides panes, `beforeFocusMode` gives what it hid, so that the
    // stored layout shows them. False when the layout was already in force.
    bool ApplyWorkspace(bool explorer, const Visibility* beforeFocusMode);
    bool IsExplorerLayoutActive() const { return m_explorerLayoutActive; }
    // Focus Mode: hiding remembers which of the tool, control, colour,
    // preview and layers panes and the source code window were shown and
    // leaves only the canvas; restoring shows exactly those again. Each is
    // nothing when already so.
    void EnterFocusMode();
    void LeaveFocusMode();
    // Closing the window: Focus Mode ends. Under the Explorer's layout only
    // the remembered Editor states change (they become what Focus Mode hid)
    // and the Editor layout is stored; the Explorer's panes stay as they are.
    void LeaveFocusModeForClose();
    // The source code window Focus Mode hides with the panes (null: none).
    void SetSourceWindow(std::function<wxWindow*()> window) { m_sourceWindow = std::move(window); }
    // Called after Focus Mode was entered or left (the control bar and the
    // canvas's centring follow it).
    void SetFocusModeChanged(std::function<void()> changed) { m_focusModeChanged = std::move(changed); }
    // Shows or hides one named pane; an unknown name does nothing. Under the
    // Explorer's layout an Editor pane stays hidden: the wish is kept for the
    // Editor's return (and for the end of Focus Mode) and stored.
    void ShowPane(const wxString& name, bool show);
    bool IsFocusModeActive() const { return m_focusModeActive; }
    // What Focus Mode hid, for ApplyWorkspace; null outside Focus Mode.
    const Visibility* BeforeFocusMode() const { return m_focusModeActive ? &m_beforeFocusMode : nullptr; }
    // While the Explorer layout is active: the Editor layout to the store.
    void SaveEditorLayout();
    // At the window's end: the Editor layout to the store, unless the
    // Explorer's is in force (the Editor's was stored on the way in). In
    // Focus Mode the layout stored shows the panes Focus Mode hid.
    void StoreAtClose();
    // Focus Mode ends without bringing back what it hid (the layout that
    // takes its place decides what shows).
    void ForgetFocusMode();

private:
    void Store(const std::string& perspective);

    wxAuiManager& m_aui;
    wxConfigBase* m_store;
    int m_screenPpi = 96;
    bool m_resolutionChanged = false;
    std::string m_defaultLayout;
    bool m_explorerLayoutActive = false;
    Visibility m_editorVisibility{};
    Visibility m_focusAdjustedVisibility{};
    std::string m_editorPerspective;
    void NoteFocusModeChanged();

    bool m_focusModeActive = false;
    Visibility m_beforeFocusMode{};
    bool m_sourceWindowBeforeFocusMode = false;
    std::function<wxWindow*()> m_sourceWindow;
    std::function<void()> m_focusModeChanged;
};

}  // namespace sw
