// The "Palettes" page of the colours pane: the palette list in a choice, the
// chosen palette's swatches as a grid, and the palette and swatch edits.
// Left click applies a swatch as fill, right click as stroke; every edit of
// a palette is written to its file at once or undone.
#pragma once

#include <functional>
#include <memory>

#include <wx/cursor.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "editor/panels/SwatchGrid.h"

class qvThemedChoice;
class wxAuiToolBar;
class wxAuiToolBarEvent;

namespace sw {

class ColorPalette;
class SidePanelHost;

// The panel's own tools and palette-menu items, handled on the panel; they are
// not commands of the main window (the one menu item that is carries an
// ActionId).
inline constexpr int kPaletteMenuTool = 10600;
inline constexpr int kAddPaletteItem = 10601;
inline constexpr int kDeletePaletteItem = 10602;
inline constexpr int kRenamePaletteItem = 10603;
inline constexpr int kSortSwatchesItem = 10604;
inline constexpr int kAddIconColorsItem = 10605;
inline constexpr int kLoadPaletteItem = 10606;
inline constexpr int kSavePaletteItem = 10607;
inline constexpr int kNewSwatchTool = 10608;
inline constexpr int kDeleteSwatchTool = 10609;

// Points the palette library at "Color Palettes" in the editor's data folder,
// creating it when missing.
void PreparePalettesFolder();

// The dialogs of the palette commands; tests script them.
struct PaletteDialogs {
    // A text entry dialog; false when not confirmed.
    std::function<bool(wxWindow* parent, const wxString& message, const wxString& caption, wxString& value)> askText;
    // A message box with OK; `style` carries the icon.
    std::function<void(wxWindow* parent, const wxString& message, const wxString& caption, long style)> tell;
    // A Yes/No question; true for Yes.
    std::function<bool(wxWindow* parent, const wxString& message, const wxString& caption)> confirm;
    std::function<bool(wxWindow* parent, wxColour& colour, const wxString& caption)> chooseColour;
    // A file dialog; empty when cancelled.
    std::function<wxString(wxWindow* parent, bool save, const wxString& title, const wxString& name,
                           const wxString& filter)>
        choosePath;
};
// Installs dialogs (an empty member keeps the current one); returns the
// previous set.
PaletteDialogs SetPaletteDialogs(PaletteDialogs dialogs);

class ColorPalettesPanel : public wxPanel {
public:
    ColorPalettesPanel(wxWindow* parent, std::shared_ptr<SidePanelHost> host);
    ~ColorPalettesPanel() override;

    void BuildUi();
    void RefreshPalettes();
    void UpdateTools();
    void ReloadPalettes();
    void SelectPalette(int index);
    void RebuildVisibleSwatches();
    void UpdateSwatchLayout();
    int HitTestSwatch(const wxPoint& point) const;
    wxString GetSwatchLabel(int position) const;
    wxColour GetSwatchColour(int position) const;
    bool MoveSwatch(int from, int to);
    bool RemoveSwatch(int position);
    // What a click on a swatch does: it becomes the selected one and its
    // colour goes to the fill (channel 0) or the stroke (1).
    void ApplySwatch(int position, int channel);

    int SelectedPalette() const { return m_selectedPalette; }
    int SelectedSwatch() const { return m_selectedSwatch; }
    const std::vector<int>& VisibleSwatches() const { return m_visible; }
    const SwatchGrid& Grid() const { return m_grid; }
    wxScrolledWindow* SwatchArea() const { return m_area; }
    qvThemedChoice* PaletteChoice() const { return m_choice; }
    wxAuiToolBar* ToolBar() const { return m_toolBar; }
    // The palette menu with its enabling, as OnPaletteMenu shows it.
    std::unique_ptr<wxMenu> BuildPaletteMenu() const;

    // The menu commands, reachable by their ids on the panel too.
    void OnAddPalette(wxCommandEvent& event);
    void OnDeletePalette(wxCommandEvent& event);
    void OnRenamePalette(wxCommandEvent& event);
    void OnSortSwatches(wxCommandEvent& event);
    void OnAddIconColors(wxCommandEvent& event);
    void OnLoadPalette(wxCommandEvent& event);
    void OnSavePalette(wxCommandEvent& event);
    void OnNewSwatch(wxCommandEvent& event);
    void OnDeleteSwatch(wxCommandEvent& event);

private:
    ColorPalette* Selected() const;
    bool IconHasColours() const;
    void Tell(const wxString& message, const wxString& caption, long icon);
    void AfterListChange();
    void AfterEntriesChange();
    const wxCursor& HandCursor();

    void OnPaletteChoice(wxCommandEvent& event);
    void OnPaletteMenu(wxAuiToolBarEvent& event);
    void OnSwatchPaint(wxPaintEvent& event);
    void OnSwatchSize(wxSizeEvent& event);
    void OnSwatchMotion(wxMouseEvent& event);
    void OnSwatchLeave(wxMouseEvent& event);
    void OnSwatchLeftDown(wxMouseEvent& event);
    void OnSwatchLeftUp(wxMouseEvent& event);
    void OnSwatchRightDown(wxMouseEvent& event);
    void OnSwatchDoubleClick(wxMouseEvent& event);
    void HoverAt(wxMouseEvent& event);
    void EndDragState();

    std::shared_ptr<SidePanelHost> m_host;
    qvThemedChoice* m_choice = nullptr;
    wxAuiToolBar* m_toolBar = nullptr;
    wxScrolledWindow* m_area = nullptr;
    SwatchGrid m_grid;
    int m_selectedPalette = -1;
    std::vector<int> m_visible;
    int m_hover = -1;
    int m_pressed = -1;
    int m_selectedSwatch = -1;
    int m_dragSource = -1;
    int m_dragTarget = -1;
    int m_drop = -1;
    bool m_dragging = false;
    wxPoint m_pressPoint;
    wxCursor m_handCursor;
};

}  // namespace sw
