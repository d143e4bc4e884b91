// The docking layout of the main window's two workspaces: which of the six
// named panes show, the Editor's layout kept aside while the Explorer's is
// in force, and the Editor layout in the settings store.
#pragma once

#include <array>
#include <string>

class wxAuiManager;
class wxConfigBase;

namespace sw {

class PaneLayoutController {
public:
    // Canvas, ControlBar, ToolBar, ColorPalettes, IconPreview, Layers.
    using Visibility = std::array<bool, 6>;

    PaneLayoutController(wxAuiManager& aui, wxConfigBase* store) : m_aui(aui), m_store(store) {}

    // The six named panes in their fixed order.
    static const std::array<const char*, 6>& PaneNames();
    Visibility Capture() const;
    void Apply(const Visibility& visible);

    // Puts the stored Editor layout in place, when there is one.
    void LoadStored();
    // Enters or leaves the Explorer's layout: the Editor's is remembered
    // (and stored) on the way in and comes back on the way out. While Focus
    // Mode hides panes, `beforeFocusMode` gives what it hid, so that the
    // stored layout shows them. False when the layout was already in force.
    bool ApplyWorkspace(bool explorer, const Visibility* beforeFocusMode);
    bool IsExplorerLayoutActive() const { return m_explorerLayoutActive; }
    // Focus Mode: hiding remembers which of the tool, control, colour,
    // preview and layers panes were shown and leaves only the canvas;
    // restoring shows them again. Each is nothing when already so.
    void EnterFocusMode();
    void LeaveFocusMode();
    bool IsFocusModeActive() const { return m_focusModeActive; }
    // What Focus Mode hid, for ApplyWorkspace; null outside Focus Mode.
    const Visibility* BeforeFocusMode() const { return m_focusModeActive ? &m_beforeFocusMode : nullptr; }
    // While the Explorer layout is active: the Editor layout to the store.
    void SaveEditorLayout();
    // At the window's end: the Editor layout to the store, unless the
    // Explorer's is in force (the Editor's was stored on the way in).
    void StoreAtClose();

private:
    void Store(const std::string& perspective);

    wxAuiManager& m_aui;
    wxConfigBase* m_store;
    bool m_explorerLayoutActive = false;
    Visibility m_editorVisibility{};
    Visibility m_focusAdjustedVisibility{};
    std::string m_editorPerspective;
    bool m_focusModeActive = false;
    Visibility m_beforeFocusMode{};
};

}  // namespace sw
