// The strip above the canvas. In the Editor it shows and edits the paint,
// stroke, dash, fill rule, position and size of the selection (or, with
// nothing selected, the drawing options) and holds the view tools; in the
// Explorer it holds the Explorer's toolbars. The owner pushes values in
// through the setters and then calls UpdateControls; the bar never reads the
// document. Main thread only.
#pragma once

#include <functional>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/panel.h>

#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "editor/actions/ActionIds.h"
#include "editor/actions/WindowIds.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedIndicators.h"
#include "ui/ThemedItemControls.h"
#include "editor/controlbar/ControlBarEvents.h"

class wxBitmapButton;
class wxStaticText;

namespace sw {

class SvgCanvas;
class ControlBar;

// What the bar asks of its owner. The defaults suit a bar on its own: no
// selection, no open icon, no code window, no palettes pane, no gradient
// editor and no automatic gradients.
class ControlBarHost {
public:
    virtual ~ControlBarHost() = default;
    // Whether the editor selection holds an element.
    virtual bool HasSelection() const { return false; }
    // The drawing-defaults style follows a changed drawing option ("fill",
    // "stroke-width", "stroke-dash", ...); by default the editor's drawing
    // defaults (swstyles::SyncDrawingDefaultsStyle).
    virtual void SyncDrawingDefaultsStyle(const wxString& property);
    virtual bool IsSourceCodeWindowOpen() const { return false; }
    // The distinct fill and stroke colours of the open icon, in its order.
    virtual std::vector<sw::Colour> IconColours() const { return {}; }
    // Edits `gradient` in the gradient editor under `caption`; true when it
    // was confirmed, with the result in `gradient`.
    virtual bool EditGradient(wxWindow* parent, GradientData& gradient, const wxString& caption);
    // The main window's automatic gradient for target 0 fill, 1 stroke or 2
    // both, with or without its settings dialog; by default nothing.
    virtual void ApplyAutoGradient(int /*target*/, bool /*withDialog*/) {}
    // A palette file changed: the palettes pane shows the palettes again.
    virtual void PalettesChanged() {}
};

// The fill and stroke swatches' colour menu and its commands (every
// ColourMenuId reaches OnCommand). Without one
// the swatches only note which paint they stand for.
class ControlBarColourMenu {
public:
    virtual ~ControlBarColourMenu() = default;
    virtual void Show(ControlBar& bar, wxWindow* button) = 0;
    virtual void OnCommand(ControlBar& bar, wxCommandEvent& event) = 0;
};


// A tool bar of the control bar. A change of its size lays its tools out and
// asks for its paint with the next frame, never painting at once.
class BarToolBar : public wxAuiToolBar {
public:
    BarToolBar(wxWindow* parent, long style);
    // How many size changes it has laid its tools out for.
    int SizeHandledCount() const { return m_sizeHandled; }

private:
    void OnBarSize(wxSizeEvent& event);
    int m_sizeHandled = 0;
};

class ControlBar : public wxPanel {
public:
    ControlBar(wxWindow* parent, wxWindowID id, SvgCanvas* canvas);
    ~ControlBar() override;

    // Neither is owned; null restores the default.
    void SetHost(ControlBarHost* host);
    ControlBarHost& Host() const { return *m_host; }
    void SetColourMenu(std::unique_ptr<ControlBarColourMenu> menu) { m_colourMenu = std::move(menu); }

    // Setters; none refreshes a control unless said.
    void SetSelectionText(const wxString& text) { m_selectionText = text; }
    void SetFillColour(const wxColour& colour) { m_fillColour = colour; }
    void SetStrokeColour(const wxColour& colour) { m_strokeColour = colour; }
    void SetStrokeWidth(double width) { m_strokeWidth = width; }
    void SetOpacity(int percent) { m_opacity = percent; }
    void SetLineCap(int cap) { m_lineCap = cap; }
    void SetLineJoin(int join) { m_lineJoin = join; }
    void SetDash(const wxString& dashArray, const wxString& dashOffset, int preset);
    void SetFillRule(int rule, bool applicable);
    // Writes the four fields at once; visibility waits for UpdateControls.
    void SetSelectionBounds(float left, float top, float right, float bottom);
    // x == -10000 clears the text.
    void SetCursorPosition(float x, float y);
    void UpdateControls();

    void SetWorkspace(bool explorer);
    void SetIconNavigationAvailable(bool available);
    void UpdateSelectionInfoVisibility();
    // When the Editor controls need more width than the bar has, gives up
    // what matters least first (the pointer position, tool texts, field
    // labels) so the view toggles stay on the bar and no label is cut.
    void FitEditorControls();

    // Appliers: with nothing selected they write the drawing option, else
    // they send the matching event.
    void ApplyStrokeWidth(double width);
    void ApplyOpacity(int percent);
    void ApplyDash(const wxString& dashArray, const wxString& dashOffset, int cap, bool setCap);
    void ApplySelectionBounds(float x, float y, float width, float height);
    // Applies a paint to target 0 fill or 1 stroke (another target changes
    // only the recent lists): records it as recently used, then sets the
    // drawing option (nothing selected) or sends the colour event.
    void ApplyPaintColour(int target, const wxColour& colour);

    // Read access for the owner, the colour menu and tests.
    const wxString& GetSelectionText() const { return m_selectionText; }
    const wxColour& GetFillColour() const { return m_fillColour; }
    const wxColour& GetStrokeColour() const { return m_strokeColour; }
    double GetStrokeWidth() const { return m_strokeWidth; }
    int GetOpacity() const { return m_opacity; }
    int GetLineCap() const { return m_lineCap; }
    int GetLineJoin() const { return m_lineJoin; }
    const wxString& GetDashArray() const { return m_dashArray; }
    const wxString& GetDashOffset() const { return m_dashOffset; }
    int GetDashPreset() const { return m_dashPreset; }
    int GetFillRule() const { return m_fillRule; }
    bool IsFillRuleApplicable() const { return m_fillRuleApplicable; }
    bool AreBoundsShown() const { return m_boundsShown; }
    bool IsExplorerWorkspace() const { return m_workspace; }
    int GetPaintTarget() const { return m_paintTarget; }
    void SetPaintTarget(int target) { m_paintTarget = target; }
    // How often UpdateControls laid the bar out again.
    int GetBoundsLayoutCount() const { return m_boundsLayouts; }
    // The dash glyph index the dash button shows.
    int GetDashGlyphIndex() const { return m_dashGlyphShown; }

    qvToggleButton* GetWorkspaceSwitch() const { return m_workspaceSwitch; }
    wxAuiToolBar* GetIconNavigationBar() const { return m_iconNavigationBar; }
    wxPanel* GetEditorPanel() const { return m_editorPanel; }
    wxPanel* GetExplorerPanel() const { return m_explorerPanel; }
    wxStaticText* GetSelectionLabel() const { return m_selectionLabel; }
    wxStaticText* GetInfoLabel() const { return m_infoLabel; }
    wxBitmapButton* GetFillButton() const { return m_fillButton; }
    wxBitmapButton* GetStrokeButton() const { return m_strokeButton; }
    wxBitmapButton* GetDashButton() const { return m_dashButton; }
    wxBitmapButton* GetCapButton() const { return m_capButton; }
    wxBitmapButton* GetJoinButton() const { return m_joinButton; }
    wxQvSpinCtrlDouble* GetStrokeWidthSpin() const { return m_strokeWidthSpin; }
    wxQvSpinCtrlDouble* GetOpacitySpin() const { return m_opacitySpin; }
    // 0 x, 1 y, 2 width, 3 height.
    wxQvSpinCtrlDouble* GetBoundsSpin(int index) const { return m_boundsSpins[index]; }
    wxStaticText* GetBoundsLabel(int index) const { return m_boundsLabels[index]; }
    wxStaticText* GetFillRuleLabel() const { return m_fillRuleLabel; }
    qvThemedChoice* GetFillRuleChoice() const { return m_fillRuleChoice; }
    wxAuiToolBar* GetViewToolBar() const { return m_viewToolBar; }
    wxAuiToolBar* GetFeedbackToolBar() const { return m_feedbackToolBar; }

    // The three line-style menus as the buttons show them; the caller owns
    // the menu.
    wxMenu* BuildLineCapMenu() const;
    wxMenu* BuildLineJoinMenu() const;
    wxMenu* BuildDashMenu() const;

    // Handlers, public so that tests and the owner can drive them.
    void OnLineCapMenu(wxCommandEvent& event);
    void OnLineJoinMenu(wxCommandEvent& event);
    void OnDashMenu(wxCommandEvent& event);
    void OnFillRuleChoice(wxCommandEvent& event);

    // The Explorer toolbars, filled by the Explorer half; null until the
    // first switch to the Explorer.
    std::array<wxAuiToolBar*, 3> explorerToolBars{};
    int explorerFullWidth = 0;
    int explorerCompactWidth = 0;
    int explorerVariant = 0;

protected:
    // Runs the custom dash dialog; false when it was not confirmed. A seam
    // so that tests can answer it.
    virtual bool RunCustomDashDialog(wxString& pattern, wxString& offset, int& cap);

private:
    // Unties the labels the toolkit tied to the bar's controls.
    void UntieBarLabels();
    void OnFirstIdleShown(wxIdleEvent& event);
    void BuildControls();
    void AddEditorWindow(wxWindow* window, int border, int flags = wxALL);
    void MoveEditorWindowsToPanel();
    // Ways to fit a narrow window: closer controls with the bounds labels
    // only as wide as their text (before any label goes), and, once the
    // labels are gone, narrower bounds fields. False gives the full sizes
    // back.
    void UseTightSpacing(bool tight);
    void UseNarrowBoundsFields(bool narrow);
    void AddIconNavigationTool(int id, const wxString& glyph, const wxString& help);
    void SendEvent(wxCommandEvent& event);
    void ShowPopupBelow(wxWindow* button, wxMenu* menu);
    bool NothingSelected() const;
    void SetWorkspaceSwitchName();

    void OnWorkspaceSwitch(wxCommandEvent& event);
    void OnFillButton(wxCommandEvent& event);
    void OnStrokeButton(wxCommandEvent& event);
    void OnColourMenuCommand(wxCommandEvent& event);
    void OnCapButton(wxCommandEvent& event);
    void OnJoinButton(wxCommandEvent& event);
    void OnDashButton(wxCommandEvent& event);
    void OnStrokeWidthSpin(wxSpinDoubleEvent& event);
    void OnOpacitySpin(wxSpinDoubleEvent& event);
    void OnBoundsSpin(wxSpinDoubleEvent& event);
    void OnStrokeWidthEnter(wxCommandEvent& event);
    void OnOpacityEnter(wxCommandEvent& event);
    void OnBoundsEnter(wxCommandEvent& event);
    void ForwardViewTool(wxCommandEvent& event);

    // The Explorer half (its own file): builds the Explorer toolbars into
    // explorerPanel and picks the one that fits a width.
    void BuildExplorerHalf();
    void ChooseExplorerToolBar(int width);

    ControlBarHost m_defaultHost;
    ControlBarHost* m_host = &m_defaultHost;
    std::unique_ptr<ControlBarColourMenu> m_colourMenu;

    SvgCanvas* m_canvas = nullptr;
    qvToggleButton* m_workspaceSwitch = nullptr;
    wxAuiToolBar* m_iconNavigationBar = nullptr;
    bool m_iconNavigationAvailable = false;
    wxPanel* m_editorPanel = nullptr;
    wxPanel* m_explorerPanel = nullptr;
    bool m_workspace = false;
    bool m_switchValue = false;
    wxString m_selectionText;
    wxStaticText* m_selectionLabel = nullptr;
    wxColour m_fillColour;
    wxBitmapButton* m_fillButton = nullptr;
    wxColour m_strokeColour;
    wxBitmapButton* m_strokeButton = nullptr;
    wxStaticText* m_strokeLabel = nullptr;
    double m_strokeWidth = 1.0;
    wxQvSpinCtrlDouble* m_strokeWidthSpin = nullptr;
    // x, y, width, height.
    std::array<wxStaticText*, 4> m_boundsLabels{};
    std::array<wxQvSpinCtrlDouble*, 4> m_boundsSpins{};
    double m_posX = 0, m_posY = 0, m_posWidth = 0, m_posHeight = 0;
    bool m_boundsShown = true;
    bool m_fitting = false;
    // What the last fit of the Editor controls measured. A refresh that
    // changes none of it keeps that fit: fitting shows every control again,
    // realises tool bars and lays the bar out several times, and the window
    // refreshes the bar on every selection change.
    struct FitInputs {
        int width = 0;
        wxString selectionText;
        wxString infoText;
        bool fillRuleShown = false;
        bool boundsShown = false;
        bool selectionInformation = false;
        // The most characters a bounds field shows.
        std::size_t boundsDigits = 0;
        bool operator==(const FitInputs&) const = default;
    };
    FitInputs CurrentFitInputs() const;
    FitInputs m_fittedFor;
    bool m_fitted = false;
    // A fit after size changes is queued.
    bool m_fitQueued = false;
    // What UpdateSelectionInfoVisibility last asked for.
    bool m_visibilityApplied = false;
    bool m_selectionLabelWanted = false;
    bool m_fillRuleWanted = false;
    // The full sizes the tight and narrow forms give back: the gap of each
    // Editor control, the bounds labels' and fields' widths, and the gap
    // between the Editor controls and the feedback tool.
    std::vector<int> m_editorGaps;
    std::array<int, 4> m_boundsLabelWidths{};
    int m_boundsFieldWidth = 0;
    wxSizerItem* m_feedbackGap = nullptr;
    wxStaticText* m_infoLabel = nullptr;
    int m_lineCap = 0;
    wxBitmapButton* m_capButton = nullptr;
    std::array<wxBitmapBundle, 6> m_capGlyphs;
    int m_lineJoin = 0;
    wxBitmapButton* m_joinButton = nullptr;
    std::array<wxBitmapBundle, 6> m_joinGlyphs;
    wxString m_dashArray;
    wxString m_dashOffset;
    int m_dashPreset = 0;
    wxBitmapButton* m_dashButton = nullptr;
    std::array<wxBitmapBundle, 15> m_dashGlyphs;
    wxStaticText* m_opacityLabel = nullptr;
    int m_opacity = 100;
    wxQvSpinCtrlDouble* m_opacitySpin = nullptr;
    wxStaticText* m_fillRuleLabel = nullptr;
    qvThemedChoice* m_fillRuleChoice = nullptr;
    int m_fillRule = 0;
    bool m_fillRuleApplicable = false;
    wxAuiToolBar* m_feedbackToolBar = nullptr;
    wxAuiToolBar* m_viewToolBar = nullptr;
    int m_paintTarget = 0;
    // The paints the swatch images were last drawn for.
    wxColour m_fillShown;
    wxColour m_strokeShown;
    int m_boundsLayouts = 0;
    int m_dashGlyphShown = 0;

    // The bar's own buttons, fields and menus.
    void BindOwnEvents();
};

// True for a valid colour that is none of the three paint markers.
bool IsConcreteColour(const wxColour& colour);

// The paint as the colour events carry it: "#RRGGBB", or "#RRGGBBAA" below
// full alpha (so the markers read #00000000, #01000100, #01020000).
wxString ControlBarPaintText(const wxColour& colour);

// The pointer position text: x and y with one decimal, ", " between.
wxString CursorPositionText(float x, float y);

}  // namespace sw
