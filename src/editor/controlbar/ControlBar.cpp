/*
 * Runs a horizontal bar that shows the paint, stroke, opacity, fill rule and bounds of the
 * selection, or the drawing defaults when nothing is selected. State flows in two directions:
 * setters store values that UpdateControls later draws, while user input goes through a handler to
 * an Apply method, which either writes the defaults or sends an event describing the change. Which
 * of the two happens rests on NothingSelected, answered by the host. Construction reads the
 * defaults first and then builds the controls, since the controls take their first values from the
 * members. Layout is a separate loop: FitEditorControls drops labels and spacing until the row
 * fits, and remembers the inputs it fitted so that later refreshes can skip the work.
 */
#include "editor/controlbar/ControlBar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "common/paint/PaintColors.h"
#include "common/settings/Settings.h"
#include "platform/ui/AccessibleToolBar.h"
#include "platform/ui/AccessibleWindow.h"
#include "platform/ui/InterfaceDirection.h"
#include "ui/InterfaceWindows.h"
#include "ui/SvgBitmaps.h"
#include "ui/PaintSwatches.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedSpinField.h"
#include "ui/InterfaceFonts.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controlbar/ColourMenu.h"
#include "ui/QuorvelToolBarArtProvider.h"
#include "editor/controlbar/StrokeDashCustomDialog.h"
#include "editor/controlbar/StrokeGlyphs.h"
#include "editor/dialogs/GradientEditorDialog.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/writer/ValueText.h"

namespace sw {

// Handlers added with Bind run ahead of a class's static event table, which is what lets OnBarSize
// take the place of the inherited handler.
BarToolBar::BarToolBar(wxWindow* parent, long style)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style)
{
    // Bound here, it is handled before the toolbar's own size handler, which
    // it stands in for.
    Bind(wxEVT_SIZE, &BarToolBar::OnBarSize, this);
}

// The event is not skipped, so the inherited size handler does not run as well. Whatever that
// handler must do for the layout has to be done here.
void BarToolBar::OnBarSize(wxSizeEvent& /*event*/)
{
    // As the toolbar's own handler lays the tools out, but without painting
    // at once: that paint would take every repaint pending in the window
    // with it (the panes' frames, the lists, the fields), once per toolbar
    // resized while the bar is fitted, and all of it again with the next
    // frame. Here the toolbar is painted once, with the next frame.
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    // The toolbar's longer side decides which axis counts. At 200 by 30 with an absolute minimum
    // width of 250 the bar is too small, while a minimum height of 40 would not matter.
    const bool tooSmall = (width >= height && m_absoluteMinSize.x > width) ||
                          (height > width && m_absoluteMinSize.y > height);
    for (std::size_t i = 0; i < m_items.GetCount(); ++i) {
        wxAuiToolBarItem& item = m_items.Item(i);
        wxSizerItem* sizerItem = item.GetSizerItem();
        // Tools with no proportion keep their place and size whatever the width, and so do entries
        // without a sizer item.
        if (!sizerItem || item.GetProportion() <= 0)
            continue;
        // Stretching tools give way first when the bar is too small.
        if (tooSmall && sizerItem->IsShown()) {
            // The proportion goes to zero along with the visibility, and the item itself still
            // holds the wanted value, from which the branch below restores it.
            sizerItem->Show(false);
            sizerItem->SetProportion(0);
        } else if (!tooSmall && !sizerItem->IsShown()) {
            sizerItem->Show(true);
            sizerItem->SetProportion(item.GetProportion());
        }
    }
    // Laying out comes after the loop, so that tools hidden or shown above are counted in the new
    // arrangement.
    if (m_sizer)
        m_sizer->SetDimension(0, 0, width, height);
    ++m_sizeHandled;
    // Marks the toolbar for a later paint without erasing its background first. An Update here
    // would bring back the immediate paint.
    Refresh(false);
    // The toolbar's idle handling follows a size change, as its own handler
    // has it.
    QueueEvent(new wxIdleEvent);
}

namespace {

// A swatch button shows only its paint: a screen reader hears what it is for
// and the paint it shows.
void NamePaintButton(wxWindow& button, const wxString& caption, const wxColour& colour)
{
    // The markers are tested before the hex text because they are valid colours themselves and
    // would otherwise be read out as ordinary hex values. A colour that is not OK counts as no
    // paint. The word currentColor stays untranslated, being a CSS keyword.
    wxString paint;
    if (!colour.IsOk() || IsNoPaintMarkerColour(colour))
        paint = _("none");
    else if (IsGradientMarkerColour(colour))
        paint = _("gradient");
    else if (IsCurrentColorMarkerColour(colour))
        paint = wxS("currentColor");
    else
        paint = colour.GetAsString(wxC2S_HTML_SYNTAX);
    swplatform::SetAccessibleName(button, (caption + wxS(": ") + paint).utf8_string());
}

// SetCursorPosition compares x with this value exactly, which works because -10000 has an exact
// float form. A caller has to pass this very number, not merely something far outside.
constexpr float kCursorOutside = -10000.f;

// Carries the "not OK" state across as well as the channels, so an unset option stays unset and
// does not turn into black. OptionColourOfToolkit is the reverse, and a valid colour comes back
// with the same four channels.
wxColour ToolkitColourOfOption(const sw::Colour& c)
{
    if (!c.IsOk())
        return wxColour();
    return wxColour(c.Red(), c.Green(), c.Blue(), c.Alpha());
}

// ApplyPaintColour compares the result with the gradient marker, so the channels, alpha included,
// must pass through unchanged.
sw::Colour OptionColourOfToolkit(const wxColour& c)
{
    if (!c.IsOk())
        return sw::Colour();
    return sw::Colour(c.Red(), c.Green(), c.Blue(), c.Alpha());
}

// Margins of the swatch and glyph buttons: none sideways, and vertically 1
// up to a content scale of 1, else the scale truncated.
void SetControlBarButtonMargins(wxBitmapButton* button)
{
    // A scale of 1.0 gives a margin of 1, 1.75 also gives 1 because the fraction is dropped, and
    // 2.5 gives 2.
    const double scale = button->GetContentScaleFactor();
    button->SetBitmapMargins(0, scale <= 1.0 ? 1 : static_cast<int>(scale));
}

int DashGlyphForPreset(int preset)
{
    if (preset == -1)
        return 7;
    if (preset >= 0 && preset <= 6)
        return preset;
    return 0;
}

// The text is taken by value because both helpers change it in place, and callers build the normal
// and the disabled picture from the same glyph. Theming comes first, so the disabled look is
// derived from the themed colours.
wxBitmapBundle ToolBundle(wxString svg, bool disabled)
{
    ThemeIconSvg(svg);
    if (disabled)
        MakeDisabledIconSvg(svg);
    return MakeSvgBitmapBundle(svg, 20, 20);
}

}  // namespace

// The ranges here include both ends, and several handlers subtract the first id to get an index.
// The ids of a range must therefore stay contiguous and in the order of the values they stand for.
void ControlBar::BindOwnEvents()
{
    // Bound before any other handler of the bar, so that those, bound
    // later, still see their events first.
    Bind(wxEVT_BUTTON, &ControlBar::OnFillButton, this, kControlBarFillButton);
    Bind(wxEVT_BUTTON, &ControlBar::OnStrokeButton, this, kControlBarStrokeButton);
    // Three separate id ranges lead to OnColourMenuCommand, which passes the event on to the
    // colour menu object. An entry with an id outside them would not reach it.
    Bind(wxEVT_MENU, &ControlBar::OnColourMenuCommand, this, kColourMenuFirstPaletteSwatch,
         kColourMenuLastPaletteSwatch);
    Bind(wxEVT_MENU, &ControlBar::OnColourMenuCommand, this, kColourMenuChoose, kColourMenuLastGradient);
    Bind(wxEVT_MENU, &ControlBar::OnColourMenuCommand, this, kColourMenuAutoGradientTarget,
         kColourMenuAutoGradientAdjust);
    Bind(wxEVT_SPINCTRLDOUBLE, &ControlBar::OnStrokeWidthSpin, this, kControlBarStrokeWidth);
    Bind(wxEVT_SPINCTRLDOUBLE, &ControlBar::OnOpacitySpin, this, kControlBarOpacity);
    Bind(wxEVT_BUTTON, &ControlBar::OnCapButton, this, kControlBarCapButton);
    Bind(wxEVT_MENU, &ControlBar::OnLineCapMenu, this, kLineCapMenuFirst, kLineCapMenuLast);
    Bind(wxEVT_BUTTON, &ControlBar::OnDashButton, this, kControlBarDashButton);
    Bind(wxEVT_MENU, &ControlBar::OnDashMenu, this, kDashMenuSolid, kDashMenuCustom);
    Bind(wxEVT_BUTTON, &ControlBar::OnJoinButton, this, kControlBarJoinButton);
    Bind(wxEVT_MENU, &ControlBar::OnLineJoinMenu, this, kLineJoinMenuFirst, kLineJoinMenuLast);
    Bind(wxEVT_CHOICE, &ControlBar::OnFillRuleChoice, this, kControlBarFillRule);
    // One handler serves the four fields, since a change to one of them sends the whole rectangle.
    // The ids from X to Height have to be neighbours for this range to cover them.
    Bind(wxEVT_SPINCTRLDOUBLE, &ControlBar::OnBoundsSpin, this, kControlBarX, kControlBarHeight);
    // The casts give the list a single element type, as the ids may come from different
    // enumerations. Tools that are not listed, such as the one that centres the canvas, are left
    // to climb the window chain under their own ids.
    for (const int tool : {int(kControlBarCodeTool), int(kControlBarGridTool), int(kControlBarSnapTool),
                           int(kCommandPixelAlign), int(kControlBarSuggestTool)})
        Bind(wxEVT_MENU, &ControlBar::ForwardViewTool, this, tool);
}

// The members are filled from the drawing options before BuildControls runs, because the swatches,
// number fields and selection label are created with those values. The canvas may be null: each
// use in the bar tests it first.
ControlBar::ControlBar(wxWindow* parent, wxWindowID id, SvgCanvas* canvas)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxS("panel")), m_canvas(canvas)
{
    BindOwnEvents();
    const swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    m_fillColour = ToolkitColourOfOption(options.fillColour);
    m_strokeColour = ToolkitColourOfOption(options.strokeColour);
    m_strokeWidth = options.strokeWidth;
    m_lineCap = options.lineCap;
    m_lineJoin = options.lineJoin;
    m_dashArray = wxString::FromUTF8(options.dashArray);
    m_dashOffset = wxString::FromUTF8(options.dashOffset);
    // Matching needs the dash array, offset, stroke width and cap name together, so it has to
    // follow the assignments of all four.
    m_dashPreset = swsvg::MatchDashPreset(m_dashArray, m_dashOffset, m_strokeWidth, swsvg::LineCapName(m_lineCap));
    m_opacity = options.opacity;
    m_selectionText = _("No selection");
    SetBackgroundColour(CurrentThemedPaneColours().pane);
    BuildControls();
}

ControlBar::~ControlBar() = default;

// The host's default behaviour goes straight to the application's drawing defaults and gradient
// editor. A host that overrides these methods can redirect them without the bar noticing.
void ControlBarHost::SyncDrawingDefaultsStyle(const wxString& property)
{
    swstyles::SyncDrawingDefaultsStyle(property.utf8_string());
}

bool ControlBarHost::EditGradient(wxWindow* parent, GradientData& gradient, const wxString& caption)
{
    return sw::EditGradient(gradient, caption, parent);
}

// Null selects the built-in default host, so the rest of the bar can call m_host without testing
// it. Only the pointer is kept, so a host passed in must outlive its use here or be replaced by
// another call.
void ControlBar::SetHost(ControlBarHost* host) { m_host = host ? host : &m_defaultHost; }

// Adds to the bar's own sizer for the time being; MoveEditorWindowsToPanel later carries the item
// over to the Editor panel with its flags and border. The side flags are dropped when the border
// is zero, and the proportion of zero keeps a control at its own width.
void ControlBar::AddEditorWindow(wxWindow* window, int border, int flags)
{
    GetSizer()->Add(window, 0, wxALIGN_CENTER_VERTICAL | (border > 0 ? flags : 0), border);
}

// The order of creation matters in several places: labels come before the fields they name, glyphs
// before the buttons that show them, and the move into the Editor panel comes once the controls
// exist. The size handler is bound last, so the layouts done during construction queue no fit.
void ControlBar::BuildControls()
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(sizer, false);
    const wxFont& font = GetFont();
    auto tw = [&](const wxString& text) { return GetTextWidth(text, this, font); };
    const wxColour label = CurrentThemedPaneColours().text;
    // The labels, number fields and drop-downs keep their usual sizes, and
    // take what their text needs at the desktop's text size where that is
    // more: a number cut at its edge would read as another number.
    const auto fitLabel = [](wxWindow* window) {
        // The minimum is only ever raised. A label with a minimum of 53 by 20 and a best size of
        // 60 by 18 ends at 60 by 20.
        const wxSize was = window->GetMinSize(), need = window->GetBestSize();
        window->SetMinSize(wxSize(std::max(was.x, need.x), std::max(was.y, need.y)));
    };

    // Room is made for both words at once, since the switch shows the two side by side. At a scale
    // of 1, with words 30 and 40 wide, the width is 4 + 46 + 30 + 40 = 120.
    m_workspaceSwitch =
        new qvToggleButton(this, kCommandToggleWorkspace, _("Editor"), _("Explorer"),
                           wxSize(FromDIP(4) + ScaleForDpi(46) + tw(_("Editor")) + tw(_("Explorer")), ScaleForDpi(20)));
    m_workspaceSwitch->SetLabelIndent(FromDIP(4));
    // The switch works on this member through its address, and OnWorkspaceSwitch reads the user's
    // request from it. It is kept apart from m_workspace, which holds the workspace in force.
    m_workspaceSwitch->BindFlag(&m_switchValue);
    m_workspaceSwitch->SetOn(m_switchValue);
    m_workspaceSwitch->SetBackgroundColour(CurrentThemedPaneColours().pane);
    SetWorkspaceSwitchName();
    m_workspaceSwitch->SetHelpText(_("Switch between the Editor and Explorer workspaces"));
    m_workspaceSwitch->SetToolTip(_("Switch between the Editor and Explorer workspaces"));
    m_workspaceSwitch->Bind(wxEVT_BUTTON, &ControlBar::OnWorkspaceSwitch, this);
    sizer->Add(m_workspaceSwitch, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, ScaleForDpi(4));

    m_iconNavigationBar = new BarToolBar(this, wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_HORIZONTAL);
    m_iconNavigationBar->SetArtProvider(new QuorvelToolBarArtProvider);
    m_iconNavigationBar->SetLabel(_("Explorer icon navigation"));
    m_iconNavigationBar->SetName(wxS("Explorer icon navigation"));
    m_iconNavigationBar->SetHelpText(_("Explorer icon navigation"));
    AddIconNavigationTool(kCommandPreviousExplorerIcon, PreviousIconGlyphSvg(), _("Previous Icon in Explorer"));
    AddIconNavigationTool(kCommandNextExplorerIcon, NextIconGlyphSvg(), _("Next Icon in Explorer"));
    // Realize lays out the tools added so far, so it follows the AddTool calls; the accessibility
    // wrapper comes after it, when the tools are in place.
    m_iconNavigationBar->Realize();
    swplatform::MakeAccessibleToolBar(*m_iconNavigationBar, _("Explorer icon navigation").utf8_string());
    sizer->Add(m_iconNavigationBar, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, ScaleForDpi(4));
    // Stays hidden until SetIconNavigationAvailable reports that there is something to step
    // through.
    m_iconNavigationBar->Hide();

    auto* line = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(1, ScaleForDpi(24)), wxLI_VERTICAL,
                                  wxS("staticLine"));
    sizer->Add(line, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, ScaleForDpi(4));

    // Both panels have proportion 1 in the same sizer, and SetWorkspace shows one while hiding the
    // other. The visible one thus takes the whole width left by the fixed items.
    for (wxPanel** panel : {&m_editorPanel, &m_explorerPanel}) {
        *panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL,
                             wxS("panel"));
        (*panel)->SetBackgroundColour(CurrentThemedPaneColours().pane);
        (*panel)->SetSizer(new wxBoxSizer(wxHORIZONTAL));
        sizer->Add(*panel, 1, wxEXPAND);
    }

    // The Editor controls: created on the bar, then moved into editorPanel.
    int labelWidth = 0;
    // The label is made as wide as the widest of these texts and does not resize itself, so the
    // controls to its right stay put when the kind of selection changes.
    for (const wxString& text :
         {_("No Selection"), _("Multi-Selection"), wxGETTEXT_IN_CONTEXT("element", "Compound Path"),
          wxGETTEXT_IN_CONTEXT("element", "Group"), _("Path"), wxGETTEXT_IN_CONTEXT("element", "Ellipse"),
          _("Circle"), wxGETTEXT_IN_CONTEXT("element", "Rectangle"), wxGETTEXT_IN_CONTEXT("element", "Line"),
          _("Polygon"), _("Polyline"), _("SVG")})
        labelWidth = std::max(labelWidth, tw(text));
    m_selectionLabel =
        new wxStaticText(this, wxID_ANY, m_selectionText, wxDefaultPosition,
                         wxSize(labelWidth + ScaleForDpi(6), ScaleForDpi(16)), wxST_NO_AUTORESIZE, wxS("staticText"));
    m_selectionLabel->SetForegroundColour(label);
    // The fixed height of 16 units can be less than a line of text at a large desktop text size,
    // so the character height is the lower bound.
    m_selectionLabel->SetMinSize(
        wxSize(m_selectionLabel->GetMinSize().x, std::max(m_selectionLabel->GetMinSize().y, GetCharHeight())));
    m_selectionLabel->Show(CurrentSettings().showSelectionInformationInControlBar);
    AddEditorWindow(m_selectionLabel, ScaleForDpi(5));

    const wxSize swatchSize(ScaleForDpi(46), ScaleForDpi(24));
    // These record the paint each bitmap was drawn from, which UpdateControls compares with the
    // current one. They have to agree with the bitmaps made just below, or the first refresh could
    // leave an outdated swatch.
    m_fillShown = m_fillColour;
    m_strokeShown = m_strokeColour;
    m_fillButton = new wxBitmapButton(this, kControlBarFillButton, MakeFillSwatchBundle(m_fillColour, 32, 16),
                                      wxDefaultPosition, swatchSize, 0, wxDefaultValidator, wxS("button"));
    SetControlBarButtonMargins(m_fillButton);
    m_fillButton->SetToolTip(_("Fill Color"));
    NamePaintButton(*m_fillButton, _("Fill Color"), m_fillColour);
    AddEditorWindow(m_fillButton, ScaleForDpi(4));
    m_strokeButton = new wxBitmapButton(this, kControlBarStrokeButton, MakeStrokeSwatchBundle(m_strokeColour, 32, 16),
                                        wxDefaultPosition, swatchSize, 0, wxDefaultValidator, wxS("button"));
    SetControlBarButtonMargins(m_strokeButton);
    m_strokeButton->SetToolTip(_("Stroke Color"));
    NamePaintButton(*m_strokeButton, _("Stroke Color"), m_strokeColour);
    AddEditorWindow(m_strokeButton, ScaleForDpi(4));

    m_strokeLabel = new wxStaticText(this, wxID_ANY, _("Stroke:"), wxDefaultPosition,
                                     wxSize(tw(_("Stroke:")) + ScaleForDpi(10), ScaleForDpi(16)), wxALIGN_RIGHT);
    m_strokeLabel->SetForegroundColour(label);
    fitLabel(m_strokeLabel);
    AddEditorWindow(m_strokeLabel, 0);
    const long spinStyle = wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER;
    // The limits of 0 and 10 are only a start: UpdateControls raises the upper one when the
    // current stroke is wider. The arrows move by 0.25.
    m_strokeWidthSpin = new wxQvSpinCtrlDouble(this, kControlBarStrokeWidth, wxS("1"), wxDefaultPosition,
                                               wxSize(ScaleForDpi(53), ScaleForDpi(20)), spinStyle, 0, 10, 1, 0.25);
    m_strokeWidthSpin->SetValue(m_strokeWidth);
    m_strokeWidthSpin->SetDigits(2);
    m_strokeWidthSpin->FitToText();
    m_strokeWidthSpin->Bind(wxEVT_TEXT_ENTER, &ControlBar::OnStrokeWidthEnter, this);
    // The inner text control is the one that takes the focus, so the label is tied to it and not
    // to the composite field around it.
    swplatform::SetAccessibleLabel(*m_strokeWidthSpin->GetSpinCtrl()->GetTextCtrl(), *m_strokeLabel);
    AddEditorWindow(m_strokeWidthSpin, ScaleForDpi(5));

    // Dash glyphs 0..7 for the button, 0..6 again small for the menu. The
    // sample line is 4 units wide: dots need gaps wider than themselves
    // to read as dots (the dotted preset's gap is twice the width), and a
    // short dash must be longer than the line is wide to read as a dash.
    const struct {
        // The position in this table is the preset number that DashGlyphForPreset returns. An
        // empty cap name leaves the cap unstated, and the last entry alone carries the mark.
        wxString dash;
        const char* cap;
        bool mark;
    } dashGlyphs[] = {
        {wxString(), "", false},
        {swsvg::FormatDashArray({0.0, 8.0}), "round", false},
        {swsvg::FormatDashArray({6.0, 4.0}), "", false},
        {swsvg::FormatDashArray({10.0, 4.0}), "", false},
        {swsvg::FormatDashArray({16.0, 4.5}), "", false},
        {swsvg::FormatDashArray({4.0, 4.0}), "round", false},
        {wxS("4 2 1 2"), "", false},
        {wxS("3 2"), "round", true},
    };
    // Fifteen bundles come out of eight drawings: 0..7 are the wide ones for the button, and 8..14
    // are the small ones for the menu. Drawing 7 has no small form, so the condition also keeps
    // the second index from going past 14.
    for (int i = 0; i < 8; ++i) {
        const wxString svg = BuildStrokePreviewSvg(dashGlyphs[i].dash, wxString(dashGlyphs[i].cap), dashGlyphs[i].mark);
        m_dashGlyphs[i] = MakeWideGlyphBundle(svg);
        if (i < 7)
            m_dashGlyphs[8 + i] = MakeSvgBitmapBundle(svg, 32, 18);
    }
    const wxSize glyphButtonSize(ScaleForDpi(42), ScaleForDpi(24));
    // Starts on the plain line whatever the defaults say; UpdateControls puts in the glyph for
    // m_dashPreset. The cap and join buttons likewise start on a fixed glyph.
    m_dashButton = new wxBitmapButton(this, kControlBarDashButton, m_dashGlyphs[0], wxDefaultPosition, glyphButtonSize,
                                      0, wxDefaultValidator, wxS("button"));
    SetControlBarButtonMargins(m_dashButton);
    m_dashButton->SetToolTip(_("Stroke Dash Style"));
    swplatform::NameByToolTip(*m_dashButton);
    AddEditorWindow(m_dashButton, ScaleForDpi(4));

    // The order fixes the meaning of the cap numbers across the bar: 0 is butt, 1 round and 2
    // square. The menu ids, the glyph indexes and the value sent with the event follow it, so
    // reordering one means reordering them together.
    const char* capNames[] = {"butt", "round", "square"};
    // As with the caps, the position is the join number: 0 miter, 1 round, 2 bevel.
    const char* joinNames[] = {"miter", "round", "bevel"};
    for (int i = 0; i < 3; ++i) {
        wxString cap = LineCapGlyphSvg(wxString(capNames[i]));
        ThemeIconSvg(cap);
        m_capGlyphs[i] = MakeWideGlyphBundle(cap);
        // Slots 3..5 hold the small pictures for the menu, in the same order as the wide ones in
        // 0..2.
        m_capGlyphs[3 + i] = MakeSvgBitmapBundle(cap, 18, 18);
    }
    m_capButton = new wxBitmapButton(this, kControlBarCapButton, m_capGlyphs[1], wxDefaultPosition, glyphButtonSize, 0,
                                     wxDefaultValidator, wxS("button"));
    SetControlBarButtonMargins(m_capButton);
    m_capButton->SetToolTip(_("Line Cap (C)"));
    swplatform::NameByToolTip(*m_capButton);
    AddEditorWindow(m_capButton, ScaleForDpi(4));
    for (int i = 0; i < 3; ++i) {
        wxString join = LineJoinGlyphSvg(wxString(joinNames[i]));
        ThemeIconSvg(join);
        m_joinGlyphs[i] = MakeWideGlyphBundle(join);
        m_joinGlyphs[3 + i] = MakeSvgBitmapBundle(join, 18, 18);
    }
    m_joinButton = new wxBitmapButton(this, kControlBarJoinButton, m_joinGlyphs[1], wxDefaultPosition, glyphButtonSize,
                                      0, wxDefaultValidator, wxS("button"));
    SetControlBarButtonMargins(m_joinButton);
    m_joinButton->SetToolTip(_("Line Join (J)"));
    swplatform::NameByToolTip(*m_joinButton);
    AddEditorWindow(m_joinButton, ScaleForDpi(4));

    m_opacityLabel = new wxStaticText(this, wxID_ANY, _("Opacity:"), wxDefaultPosition,
                                      wxSize(tw(_("Opacity:")) + ScaleForDpi(10), ScaleForDpi(16)), wxALIGN_RIGHT);
    m_opacityLabel->SetForegroundColour(label);
    fitLabel(m_opacityLabel);
    AddEditorWindow(m_opacityLabel, 0);
    // Opacity is held as a percentage from 0 to 100 and moves in steps of 10; the handlers cut
    // typed fractions to whole percents.
    m_opacitySpin = new wxQvSpinCtrlDouble(this, kControlBarOpacity, wxS("100"), wxDefaultPosition,
                                           wxSize(ScaleForDpi(53), ScaleForDpi(20)), spinStyle, 0, 100, 100, 10);
    m_opacitySpin->SetValue(m_opacity);
    m_opacitySpin->SetIncrement(10);
    m_opacitySpin->FitToText();
    m_opacitySpin->Bind(wxEVT_TEXT_ENTER, &ControlBar::OnOpacityEnter, this);
    swplatform::SetAccessibleLabel(*m_opacitySpin->GetSpinCtrl()->GetTextCtrl(), *m_opacityLabel);
    AddEditorWindow(m_opacitySpin, ScaleForDpi(5));

    m_fillRuleLabel = new wxStaticText(this, wxID_ANY, _("Fill Rule:"), wxDefaultPosition,
                                       wxSize(tw(_("Fill Rule:")) + ScaleForDpi(8), ScaleForDpi(16)), wxALIGN_RIGHT);
    m_fillRuleLabel->SetForegroundColour(label);
    fitLabel(m_fillRuleLabel);
    // Both fill rule controls start hidden and appear once SetFillRule has declared the rule
    // applicable and UpdateControls has run.
    m_fillRuleLabel->Hide();
    AddEditorWindow(m_fillRuleLabel, 0);
    // The entry order is the value of m_fillRule: index 0 is nonzero and index 1 evenodd, which is
    // also how OnFillRuleChoice turns the index into the SVG keyword.
    wxArrayString rules;
    rules.Add(_("Non-Zero"));
    rules.Add(_("Even-Odd"));
    m_fillRuleChoice = new qvThemedChoice(this, kControlBarFillRule, wxDefaultPosition,
                                          wxSize(ScaleForDpi(82), ScaleForDpi(4) + ScaleForDpi(20)), rules);
    ApplyThemedComboItemHeight(m_fillRuleChoice);
    m_fillRuleChoice->SetSelection(0);
    fitLabel(m_fillRuleChoice);
    m_fillRuleChoice->SetToolTip(_("Fill Rule"));
    m_fillRuleChoice->Hide();
    AddEditorWindow(m_fillRuleChoice, ScaleForDpi(4));

    // The row order X, Y, width, height is the index order of m_boundsLabels and m_boundsSpins, on
    // which OnBoundsSpin and SetSelectionBounds rely.
    const struct {
        wxString text;
        int width;
        int id;
        double value;
    } bounds[] = {{_("X:"), 30, kControlBarX, m_posX},
                  {_("Y:"), 12, kControlBarY, m_posY},
                  {_("W:"), 16, kControlBarWidth, m_posWidth},
                  {_("H:"), 12, kControlBarHeight, m_posHeight}};
    for (int i = 0; i < 4; ++i) {
        // The fixed widths assume a narrow font; a label never gets less
        // than its text needs ("H:" would show as "I:").
        const int width = std::max(ScaleForDpi(bounds[i].width), tw(bounds[i].text) + ScaleForDpi(2));
        m_boundsLabelWidths[i] = width;
        m_boundsLabels[i] = new wxStaticText(this, wxID_ANY, bounds[i].text, wxDefaultPosition,
                                             wxSize(width, ScaleForDpi(16)), wxALIGN_RIGHT);
        m_boundsLabels[i]->SetForegroundColour(label);
        fitLabel(m_boundsLabels[i]);
        // Replaces the width noted above with the one fitLabel settled on, since
        // UseTightSpacing(false) returns to this number and must not cut a label that needed more
        // room.
        m_boundsLabelWidths[i] = m_boundsLabels[i]->GetMinSize().x;
        AddEditorWindow(m_boundsLabels[i], 0);
        m_boundsFieldWidth = ScaleForDpi(60);
        // Positions may be negative or lie beyond the drawing, hence the wide limits. The same
        // limits apply to the width and height fields.
        m_boundsSpins[i] =
            new wxQvSpinCtrlDouble(this, bounds[i].id, wxS("1"), wxDefaultPosition,
                                   wxSize(m_boundsFieldWidth, ScaleForDpi(20)), spinStyle, -1000, 11000, 0, 0.1);
        m_boundsSpins[i]->SetValue(bounds[i].value);
        m_boundsSpins[i]->SetDigits(2);
        m_boundsSpins[i]->FitToText();
        // One width is kept for the four fields, as they share their range, digits and starting
        // size. UseNarrowBoundsFields(false) puts it back on each of them.
        m_boundsFieldWidth = m_boundsSpins[i]->GetMinSize().x;
        m_boundsSpins[i]->Bind(wxEVT_TEXT_ENTER, &ControlBar::OnBoundsEnter, this);
        swplatform::SetAccessibleLabel(*m_boundsSpins[i]->GetSpinCtrl()->GetTextCtrl(), *m_boundsLabels[i]);
        AddEditorWindow(m_boundsSpins[i], ScaleForDpi(5));
    }
    // The spacer belongs to the bar's own sizer and stays there when the editor controls move out,
    // ending up between the panels and the feedback toolbar. The item is kept so that the fit can
    // shrink it to nothing.
    m_feedbackGap = sizer->AddSpacer(ScaleForDpi(10));

    m_infoLabel =
        new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(ScaleForDpi(70), ScaleForDpi(16)),
                         wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL);
    m_infoLabel->SetForegroundColour(label);
    m_infoLabel->SetMinSize(wxSize(m_infoLabel->GetMinSize().x, std::max(m_infoLabel->GetMinSize().y, GetCharHeight())));
    // Keeps a coordinate pair in the order x, y when the interface runs from right to left.
    swplatform::ShowLeftToRight(*m_infoLabel);
    AddEditorWindow(m_infoLabel, 0);

    m_viewToolBar = new BarToolBar(this, wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_HORIZONTAL | wxAUI_TB_TEXT);
    m_viewToolBar->SetArtProvider(new QuorvelToolBarArtProvider);
    m_viewToolBar->SetToolTextOrientation(wxAUI_TBTOOL_TEXT_RIGHT);
    // The rows appear in the toolbar from left to right in this order. A row gives a glyph once,
    // and the normal and disabled pictures are both made from it.
    const struct {
        int id;
        wxItemKind kind;
        wxString label, shortHelp, longHelp, glyph;
    } tools[] = {
        {kControlBarGridTool, wxITEM_CHECK, wxString(), _("Show Grid (G)"), _("Show/Hide the Editor Grid"),
         GridToolGlyphSvg()},
        {kControlBarSnapTool, wxITEM_CHECK, wxString(), _("Snap to Grid (Shift+Ctrl+R)"),
         _("Snap Mouse Editing to Grid"), SnapToolGlyphSvg()},
        {kCommandPixelAlign, wxITEM_NORMAL, wxString(), _("Pixel-Align Selection (X or Shift-Alt-P)"),
         _("Align selected artwork to the pixel grid"), PixelAlignToolGlyphSvg()},
        {wxID_SEPARATOR, wxITEM_SEPARATOR, {}, {}, {}, {}},
        {kControlBarCodeTool, wxITEM_CHECK, _("Code"), _("Show SVG Code (F3)"), _("Show/Hide the SVG Code Window"),
         CodeToolGlyphSvg()},
        {kCommandCenterCanvas, wxITEM_NORMAL, wxString(), _("Center Canvas (Alt-C)"), wxString(),
         CenterToolGlyphSvg()},
    };
    for (const auto& tool : tools) {
        // The separator row has no glyph or texts, so it must not reach the AddTool call below.
        if (tool.kind == wxITEM_SEPARATOR) {
            m_viewToolBar->AddSeparator();
            continue;
        }
        m_viewToolBar->AddTool(tool.id, tool.label, ToolBundle(tool.glyph, false), ToolBundle(tool.glyph, true),
                               tool.kind, tool.shortHelp, tool.longHelp, nullptr);
    }
    m_viewToolBar->Realize();
    swplatform::MakeAccessibleToolBar(*m_viewToolBar, _("View tools").utf8_string());
    AddEditorWindow(m_viewToolBar, ScaleForDpi(4));

    // The Explorer half is made on the first switch to the Explorer: a
    // start in the Editor never shows it.

    m_feedbackToolBar = new BarToolBar(this, static_cast<long>(wxBORDER_NONE) | wxAUI_TB_PLAIN_BACKGROUND |
                                                 wxAUI_TB_HORIZONTAL | wxAUI_TB_TEXT);
    m_feedbackToolBar->SetArtProvider(new QuorvelToolBarArtProvider);
    m_feedbackToolBar->SetToolTextOrientation(wxAUI_TBTOOL_TEXT_RIGHT);
    m_feedbackToolBar->AddTool(kControlBarSuggestTool, _("Suggest"), ToolBundle(SuggestToolGlyphSvg(), false),
                               ToolBundle(SuggestToolGlyphSvg(), true), wxITEM_NORMAL,
                               _("Suggest a Feature or Report a Bug"), wxString(), nullptr);
    m_feedbackToolBar->Realize();
    swplatform::MakeAccessibleToolBar(*m_feedbackToolBar, _("Feedback").utf8_string());
    sizer->Add(m_feedbackToolBar, 0, wxALIGN_CENTER_VERTICAL | wxALL, ScaleForDpi(4));

    // By now every window named in the move exists. The feedback toolbar is not one of them and
    // stays on the bar itself, visible in both workspaces.
    MoveEditorWindowsToPanel();
    m_explorerPanel->Hide();
    Layout();
    // The toolkit ties each label to the window made after it: the fill
    // button would be labelled by the selection's kind and the view tools
    // by an empty text. The bar's controls are labelled by the labels the
    // bar ties itself, and by none else, now and once they are realised.
    UntieBarLabels();
    // The untying above covers the windows as they are now; this handler repeats it once they have
    // been realised, and then removes itself.
    Bind(wxEVT_IDLE, &ControlBar::OnFirstIdleShown, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // A window being laid out sends a burst of these: one fit follows
        // the burst, and only when what the fit depends on has changed.
        if (m_fitQueued)
            return;
        // SetSelectionBounds sets the same flag before queueing a fit, so the two sources together
        // have no more than one pending. It is cleared at the start of the deferred call, which
        // lets a size change during the fit queue another.
        m_fitQueued = true;
        CallAfter([this] {
            m_fitQueued = false;
            if (!m_fitted || CurrentFitInputs() != m_fittedFor)
                FitEditorControls();
        });
    });
}

// The list gives the order of the controls from left to right in the panel. The handlers stay
// bound to the bar and still work after the move, since command events climb from the panel to its
// parent.
void ControlBar::MoveEditorWindowsToPanel()
{
    wxWindow* const windows[] = {
        m_selectionLabel,  m_fillButton,     m_strokeButton,    m_strokeLabel,    m_strokeWidthSpin, m_dashButton,
        m_capButton,       m_joinButton,     m_opacityLabel,    m_opacitySpin,    m_fillRuleLabel,   m_fillRuleChoice,
        m_boundsLabels[0], m_boundsSpins[0], m_boundsLabels[1], m_boundsSpins[1], m_boundsLabels[2], m_boundsSpins[2],
        m_boundsLabels[3], m_boundsSpins[3], m_infoLabel,       m_viewToolBar};
    wxSizer* from = GetSizer();
    wxSizer* to = m_editorPanel->GetSizer();
    for (wxWindow* window : windows) {
        wxSizerItem* item = from->GetItem(window);
        if (!item)
            continue;
        // The values are copied out first because Detach destroys the sizer item that holds them.
        const int proportion = item->GetProportion();
        const int flags = item->GetFlag();
        const int border = item->GetBorder();
        // A window may belong to one sizer at a time, so it leaves the old one before the new one
        // takes it.
        from->Detach(window);
        window->Reparent(m_editorPanel);
        to->Add(window, proportion, flags, border);
    }
    // Remembers the full border of each item in sizer order. UseTightSpacing pairs borders with
    // items by position, so later insertions in the middle of the panel would shift the pairs.
    for (const wxSizerItem* item : to->GetChildren())
        m_editorGaps.push_back(item->GetBorder());
}

// Works from the stored full values and not from the current ones, so repeated calls with either
// argument do not add up, and passing false restores the original spacing exactly.
void ControlBar::UseTightSpacing(bool tight)
{
    const wxSizerItemList& items = m_editorPanel->GetSizer()->GetChildren();
    std::size_t index = 0;
    for (wxSizerItem* item : items) {
        if (index < m_editorGaps.size()) {
            const int full = m_editorGaps[index++];
            // Borders are capped at 2 units and not set to 2: at a scale of 1 a gap of 5 becomes
            // 2, while a gap of 0 stays 0 and keeps a label close to its field.
            item->SetBorder(tight ? std::min(full, ScaleForDpi(2)) : full);
        }
    }
    if (m_feedbackGap)
        m_feedbackGap->AssignSpacer(tight ? 0 : ScaleForDpi(10), 0);
    for (int i = 0; i < 4; ++i) {
        wxStaticText* label = m_boundsLabels[i];
        // The tight width is measured anew from the text, with 2 units to spare so that the
        // letters are not cut.
        const int width = tight ? label->GetTextExtent(label->GetLabel()).x + ScaleForDpi(2) : m_boundsLabelWidths[i];
        label->SetMinSize(wxSize(width, label->GetMinSize().y));
    }
}

// Only the minimum sizes change here; the caller has to lay out the panel afterwards.
// FitEditorControls uses this as its last resort.
void ControlBar::UseNarrowBoundsFields(bool narrow)
{
    // As narrow as the stroke width field, which shows the same kind of
    // value, but never narrower than the number the field shows needs (a
    // wider number fits the bar again).
    for (wxQvSpinCtrlDouble* field : m_boundsSpins) {
        // With a stroke field 53 wide, a value that needs 48 gives 53 and one that needs 64 gives
        // 64. The result is worked out per field, so the four may differ.
        const int width =
            narrow ? std::max(m_strokeWidthSpin->GetMinSize().x, field->WidthForShownText()) : m_boundsFieldWidth;
        field->SetMinSize(wxSize(width, field->GetMinSize().y));
    }
}

// The tool starts disabled and has to be enabled from elsewhere once there is an icon to go to.
// The caller must realise the toolbar after adding its tools.
void ControlBar::AddIconNavigationTool(int id, const wxString& glyph, const wxString& help)
{
    m_iconNavigationBar->AddTool(id, wxString(), ToolBundle(glyph, false), ToolBundle(glyph, true), wxITEM_NORMAL, help,
                                 help, nullptr);
    m_iconNavigationBar->EnableTool(id, false);
}

// --- state and refresh ------------------------------------------------------

void ControlBar::SetDash(const wxString& dashArray, const wxString& dashOffset, int preset)
{
    // Stores the values and leaves the drawing to the next UpdateControls. The preset is taken as
    // given and not matched against the pattern, unlike in ApplyDash.
    m_dashArray = dashArray;
    m_dashOffset = dashOffset;
    m_dashPreset = preset;
}

void ControlBar::SetFillRule(int rule, bool applicable)
{
    // A rule other than 0 or 1 is kept as it is, and UpdateControls then shows the choice with no
    // entry selected. Visibility follows the second value and not the rule.
    m_fillRule = rule;
    m_fillRuleApplicable = applicable;
}

// Takes edges and stores a size, the reverse of ApplySelectionBounds: a left of 10.5 and a right
// of 30 give a width of 19.5. The subtraction is done in double, so no further float rounding is
// added.
void ControlBar::SetSelectionBounds(float left, float top, float right, float bottom)
{
    m_posX = left;
    m_posY = top;
    m_posWidth = static_cast<double>(right) - left;
    m_posHeight = static_cast<double>(bottom) - top;
    const double values[] = {m_posX, m_posY, m_posWidth, m_posHeight};
    // Shown with the next frame, as the canvas is: painting the fields at
    // once would paint everything else pending in the window with them,
    // the canvas's overlays included, once more per drag step.
    for (int i = 0; i < 4; ++i) {
        m_boundsSpins[i]->SetValue(values[i]);
        m_boundsSpins[i]->Refresh();
    }
    // A number with more digits than the fit measured fits the bar again.
    if (m_fitted && !m_fitQueued && CurrentFitInputs() != m_fittedFor) {
        // Deferred and not done at once, so a run of drag steps leads to one fit. The condition is
        // tested again in the deferred call because another path may have fitted the bar
        // meanwhile.
        m_fitQueued = true;
        CallAfter([this] {
            m_fitQueued = false;
            if (!m_fitted || CurrentFitInputs() != m_fittedFor)
                FitEditorControls();
        });
    }
}

// The number text uses a point as its decimal mark in any locale, so the comma can only be the
// separator. 12.34 and 5 give "12.3, 5.0".
wxString CursorPositionText(float x, float y)
{
    return wxString::FromCDouble(x, 1) + wxS(", ") + wxString::FromCDouble(y, 1);
}

// Only x is compared with the outside marker; y is ignored in that case and the label becomes
// empty.
void ControlBar::SetCursorPosition(float x, float y)
{
    m_infoLabel->SetLabel(x == kCursorOutside ? wxString() : CursorPositionText(x, y));
}

// Brings the controls into line with the stored state and the host, and fits the bar if that
// changed what the fit depends on. It sends none of the bar's own change events, so setters can be
// followed by a call to it without starting an edit.
void ControlBar::UpdateControls()
{
    // A toolbar resized by the layout below paints itself at once, and
    // that paint takes the window's other pending repaints with it: the
    // canvas would be painted here and again with the next frame. Held
    // frozen meanwhile, it is painted once, with the next frame.
    std::optional<wxWindowUpdateLocker> canvasPaintsWithNextFrame;
    if (m_canvas && m_canvas->IsShownOnScreen())
        canvasPaintsWithNextFrame.emplace(m_canvas);
    m_selectionLabel->SetLabel(m_selectionText);
    UpdateSelectionInfoVisibility();
    // Any other value clears the choice, so it does not name a rule that the selection does not
    // have.
    if (m_fillRule == 0 || m_fillRule == 1)
        m_fillRuleChoice->SetSelection(m_fillRule);
    else
        m_fillRuleChoice->SetSelection(wxNOT_FOUND);

    // A swatch is drawn again only when its paint changed; the gradient
    // marker always is, since the gradient option behind it may have.
    if (m_fillColour != m_fillShown || IsGradientMarkerColour(m_fillColour)) {
        m_fillButton->SetBitmap(MakeFillSwatchBundle(m_fillColour, 32, 16));
        m_fillShown = m_fillColour;
    }
    m_fillButton->Refresh();
    if (m_strokeColour != m_strokeShown || IsGradientMarkerColour(m_strokeColour)) {
        m_strokeButton->SetBitmap(MakeStrokeSwatchBundle(m_strokeColour, 32, 16));
        m_strokeShown = m_strokeColour;
    }
    m_strokeButton->Refresh();
    NamePaintButton(*m_fillButton, _("Fill Color"), m_fillColour);
    NamePaintButton(*m_strokeButton, _("Stroke Color"), m_strokeColour);

    // The member itself becomes 0, not just the displayed number, so later dash matching and event
    // handling see that width too.
    if (IsNoPaintMarkerColour(m_strokeColour))
        m_strokeWidth = 0;
    // The range is set before the value, since a number above the limit would not fit the field. A
    // width of 25 makes the range 0 to 25, and a width of 3 brings it back to 0 to 10.
    m_strokeWidthSpin->SetRange(0, std::max(m_strokeWidth, 10.0));
    m_strokeWidthSpin->SetValue(m_strokeWidth);

    m_dashGlyphShown = DashGlyphForPreset(m_dashPreset);
    m_dashButton->SetBitmap(m_dashGlyphs[m_dashGlyphShown]);
    m_dashButton->Refresh();

    // The check marks are read back from the canvas and the host on every refresh, so they show
    // the real state even when it was changed by a menu or a key. Without a canvas the grid and
    // snap tools show as off.
    m_viewToolBar->ToggleTool(kControlBarSnapTool, m_canvas && m_canvas->IsSnapToGrid());
    m_viewToolBar->ToggleTool(kControlBarGridTool, m_canvas && m_canvas->IsGridVisible());
    m_viewToolBar->ToggleTool(kControlBarCodeTool, m_host->IsSourceCodeWindowOpen());
    m_viewToolBar->EnableTool(kCommandPixelAlign, m_host->HasSelection());
    m_viewToolBar->Refresh();

    m_opacitySpin->SetValue(m_opacity);

    // A cap or join outside 0..2 leaves the previous picture on the button and avoids indexing
    // past the wide glyphs.
    if (m_lineCap >= 0 && m_lineCap <= 2)
        m_capButton->SetBitmap(m_capGlyphs[m_lineCap]);
    m_capButton->Refresh();
    if (m_lineJoin >= 0 && m_lineJoin <= 2)
        m_joinButton->SetBitmap(m_joinGlyphs[m_lineJoin]);
    m_joinButton->Refresh();

    m_boundsSpins[0]->SetValue(m_posX);
    m_boundsSpins[1]->SetValue(m_posY);
    m_boundsSpins[3]->SetValue(m_posHeight);
    m_boundsSpins[2]->SetValue(m_posWidth);

    // Four zeros are the sign for "no bounds". A horizontal line at the origin, with a width of 10
    // and a height of 0, still counts as having bounds.
    const bool noBounds = m_posX == 0 && m_posY == 0 && m_posWidth == 0 && m_posHeight == 0;
    // The two flags are opposites when the display is right, so equality means it is out of date.
    // With bounds hidden and none to show they are false and true, and the layout is left alone.
    if (noBounds == m_boundsShown) {
        m_boundsShown = !noBounds;
        for (int i = 0; i < 4; ++i) {
            m_boundsLabels[i]->Show(m_boundsShown);
            m_boundsSpins[i]->Show(m_boundsShown);
        }
        ++m_boundsLayouts;
        m_editorPanel->Layout();
        Layout();
        Refresh();
    }
    // Comes last, as the texts, digits and visible fields set above are what the fit measures.
    if (!m_fitted || CurrentFitInputs() != m_fittedFor)
        FitEditorControls();
}

// Collects whatever can change the room needed or available, to be compared with the copy saved by
// the last fit. A new control whose width can vary needs an entry here, or the bar will not refit
// for it. The pointer tests allow a call before the controls exist.
ControlBar::FitInputs ControlBar::CurrentFitInputs() const
{
    FitInputs inputs;
    inputs.width = GetClientSize().x;
    inputs.selectionText = m_selectionLabel ? m_selectionLabel->GetLabel() : wxString();
    inputs.infoText = m_infoLabel ? m_infoLabel->GetLabel() : wxString();
    inputs.fillRuleShown = m_fillRuleChoice && m_fillRuleChoice->IsShown();
    inputs.boundsShown = m_boundsShown;
    inputs.selectionInformation = CurrentSettings().showSelectionInformationInControlBar;
    // Only the longest text of the four fields counts: lengths 5, 4, 7 and 6 give 7. A shorter
    // field that gains a digit without passing it causes no new fit.
    for (const wxQvSpinCtrlDouble* field : m_boundsSpins)
        if (field)
            inputs.boundsDigits = std::max(inputs.boundsDigits, field->GetTextValue().length());
    return inputs;
}

// The markers are ordinary valid colours as far as the toolkit knows, so IsOk alone would let them
// through.
bool IsConcreteColour(const wxColour& colour)
{
    if (!colour.IsOk())
        return false;
    return !IsNoPaintMarkerColour(colour) && !IsCurrentColorMarkerColour(colour) && !IsGradientMarkerColour(colour);
}

// Opaque red gives #FF0000 and red with an alpha of 128 gives #FF000080, with alpha last. Marker
// colours are not treated specially, so they are written out by their channels like any other.
wxString ControlBarPaintText(const wxColour& colour)
{
    if (colour.Alpha() == 255)
        return wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
    return wxString::Format(wxS("#%02X%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

// --- workspaces ---------------------------------------------------------------

void ControlBar::SetWorkspaceSwitchName()
{
    // Names the workspace in force, so it has to be called again whenever m_workspace changes.
    m_workspaceSwitch->SetSpokenName(wxString::Format(_("Editor and Explorer workspace switch: %s selected"),
                                                      m_workspace ? _("Explorer") : _("Editor")));
}

// Treats the click as a request. The switch is first put back to the current workspace, and the
// actual change happens if a handler of the command calls SetWorkspace; when none does, the switch
// still shows the truth.
void ControlBar::OnWorkspaceSwitch(wxCommandEvent& /*event*/)
{
    const bool requested = m_switchValue;
    // The reset has to come before the event is processed, because SetWorkspace may run inside
    // that call and would otherwise have its new value overwritten.
    m_switchValue = m_workspace;
    m_workspaceSwitch->SetOn(m_workspace);
    m_workspaceSwitch->Refresh(false);
    wxCommandEvent toggle(wxEVT_MENU, kCommandToggleWorkspace);
    toggle.SetEventObject(this);
    // 1 asks for the Explorer and 0 for the Editor, so the receiver knows the wanted side and need
    // not toggle.
    toggle.SetInt(requested ? 1 : 0);
    GetEventHandler()->ProcessEvent(toggle);
}

// The new value is stored before anything else, as the visibility helpers called further down read
// m_workspace. The switch and its spoken name are updated even when the workspace stays the same.
void ControlBar::SetWorkspace(bool explorer)
{
    const bool previous = m_workspace;
    m_workspace = explorer;
    if (m_workspaceSwitch) {
        m_switchValue = explorer;
        m_workspaceSwitch->SetOn(explorer);
        SetWorkspaceSwitchName();
        m_workspaceSwitch->Refresh(false);
    }
    // The Explorer controls must exist before their panel is shown and laid out below.
    if (explorer)
        BuildExplorerHalf();
    if (previous != explorer && m_editorPanel && m_explorerPanel) {
        // Frozen while one panel goes and the other comes, so that no state with both or neither
        // is painted.
        Freeze();
        m_editorPanel->Show(!explorer);
        m_explorerPanel->Show(explorer);
        Layout();
        Thaw();
    }
    // The availability has not changed, but the toolbar's visibility also depends on the
    // workspace, so it is worked out again with the stored value.
    SetIconNavigationAvailable(m_iconNavigationAvailable);
    UpdateSelectionInfoVisibility();
    if (explorer && explorerToolBars[0]) {
        // Runs after the layout above, so the panel has its new width when the variant is chosen.
        // The clamp keeps the variant within the three toolbars.
        ChooseExplorerToolBar(m_explorerPanel ? m_explorerPanel->GetClientSize().GetWidth() : 0);
        if (wxAuiToolBar* shown = explorerToolBars[std::clamp(explorerVariant, 0, 2)])
            shown->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }
}

void ControlBar::SetIconNavigationAvailable(bool available)
{
    m_iconNavigationAvailable = available;
    if (!m_iconNavigationBar)
        return;
    // The navigation toolbar is for moving between Explorer icons while the Editor is in front, so
    // it is hidden in the Explorer even when available. The flag is stored regardless and takes
    // effect on the way back.
    const bool show = available && !m_workspace;
    if (m_iconNavigationBar->IsShown() != show) {
        m_iconNavigationBar->Show(show);
        Layout();
    }
}

void ControlBar::UpdateSelectionInfoVisibility()
{
    // Set only when a window really changes its visibility, since the layout and fit at the end
    // are costly and this method runs on every refresh.
    bool changed = false;
    const bool editor = !m_workspace;
    const bool showLabel = CurrentSettings().showSelectionInformationInControlBar && editor;
    const bool showRule = m_fillRuleApplicable && editor;
    // Only a change of what is wanted is applied: the fit below hides the
    // selection text and the rule's label where the bar is too narrow, and
    // showing them again on every refresh made each refresh fit the bar
    // anew.
    const bool labelWantedChanged = !m_visibilityApplied || showLabel != m_selectionLabelWanted;
    const bool ruleWantedChanged = !m_visibilityApplied || showRule != m_fillRuleWanted;
    // The wanted values are remembered whether or not a window had to change. The first call
    // counts as a change, since there is nothing earlier to compare with.
    m_visibilityApplied = true;
    m_selectionLabelWanted = showLabel;
    m_fillRuleWanted = showRule;
    if (labelWantedChanged && m_selectionLabel && m_selectionLabel->IsShown() != showLabel) {
        m_selectionLabel->Show(showLabel);
        changed = true;
    }
    for (wxWindow* window : {static_cast<wxWindow*>(m_fillRuleLabel), static_cast<wxWindow*>(m_fillRuleChoice)}) {
        if (ruleWantedChanged && window && window->IsShown() != showRule) {
            window->Show(showRule);
            changed = true;
        }
    }
    // Enabling is applied on each call, apart from visibility: a label hidden by the fit can come
    // back later and must then have the right state.
    if (m_fillRuleLabel)
        m_fillRuleLabel->Enable(showRule);
    if (m_fillRuleChoice)
        m_fillRuleChoice->Enable(showRule);
    if (changed) {
        m_editorPanel->Layout();
        Layout();
        FitEditorControls();
    }
}

namespace {

// An unchanged label returns early, as realising a toolbar lays out all its tools. An empty text
// leaves just the glyph. The best size is dropped at the end because the sizer would otherwise go
// on using the old width.
void ShowToolText(wxAuiToolBar* bar, int id, const wxString& label)
{
    if (bar->GetToolLabel(id) == label)
        return;
    bar->SetToolLabel(id, label);
    bar->Realize();
    bar->InvalidateBestSize();
}

}  // namespace

// Starts from the full layout and takes things away one by one until the row fits, so a bar that
// has grown wider regains what it lost. An early return leaves m_fitted as it was, and a later
// refresh or size change can try again. A client width of 1 or less means the bar has no real size
// yet.
void ControlBar::FitEditorControls()
{
    if (m_fitting || m_workspace || !GetSizer() || !m_editorPanel || GetClientSize().x <= 1)
        return;
    // Layout and visibility changes below can lead back here; the flag stops such a nested call
    // from starting a second fit.
    m_fitting = true;
    // What the last fit took away comes back first.
    m_infoLabel->Show();
    ShowToolText(m_feedbackToolBar, kControlBarSuggestTool, _("Suggest"));
    ShowToolText(m_viewToolBar, kControlBarCodeTool, _("Code"));
    m_strokeLabel->Show();
    m_opacityLabel->Show();
    // The label follows its drop-down, which the fit never hides, so it does not reappear where
    // the fill rule does not apply.
    m_fillRuleLabel->Show(m_fillRuleChoice->IsShown());
    m_selectionLabel->Show(CurrentSettings().showSelectionInformationInControlBar);
    UseTightSpacing(false);
    UseNarrowBoundsFields(false);
    const auto tooWide = [this] {
        // The panel caches its best size, and a stale value would hide the effect of the step just
        // taken.
        m_editorPanel->InvalidateBestSize();
        return GetSizer()->CalcMin().x > GetClientSize().x;
    };
    // The order is the priority: what comes first is given up first. The cursor position goes
    // before the captions of the tools, then the spacing and the field labels, and the bounds
    // fields are narrowed last. Each step adds to the earlier ones.
    const std::function<void()> steps[] = {
        [this] { m_infoLabel->Hide(); },
        [this] { ShowToolText(m_feedbackToolBar, kControlBarSuggestTool, wxString()); },
        [this] { ShowToolText(m_viewToolBar, kControlBarCodeTool, wxString()); },
        [this] { UseTightSpacing(true); },
        [this] { m_fillRuleLabel->Hide(); },
        [this] { m_opacityLabel->Hide(); },
        [this] { m_strokeLabel->Hide(); },
        [this] { m_selectionLabel->Hide(); },
        [this] { UseNarrowBoundsFields(true); },
    };
    // The width is tested before each step, so a bar that fits at once loses nothing. With 900
    // available, a need of 950 that falls to 880 after the first step stops there. After the last
    // step the result is taken as it is.
    for (const auto& step : steps) {
        if (!tooWide())
            break;
        step();
    }
    m_editorPanel->InvalidateBestSize();
    m_editorPanel->Layout();
    Layout();
    // Recorded after the steps, which is sound because none of them alters an input: hiding a
    // label keeps its text, and narrowing a field keeps its digits. Otherwise the next refresh
    // would see a difference and fit again.
    m_fittedFor = CurrentFitInputs();
    m_fitted = true;
    m_fitting = false;
}

// --- sending ------------------------------------------------------------------

bool ControlBar::NothingSelected() const { return !m_host->HasSelection(); }

// Gives the event the bar's id, so a parent can bind by that id whichever control started the
// change. Processing is synchronous: the handlers have finished when this returns, and the event
// can live on the caller's stack.
void ControlBar::SendEvent(wxCommandEvent& event)
{
    event.SetId(GetId());
    event.SetEventObject(nullptr);
    GetEventHandler()->ProcessEvent(event);
}

// Target 0 is the fill and 1 the stroke. Any other number only adds to the recent list and
// refreshes the bar, without changing a paint.
void ControlBar::ApplyPaintColour(int target, const wxColour& colour)
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    const sw::Colour paint = OptionColourOfToolkit(colour);
    // A gradient reaches this method as the marker colour alone, with the gradient itself in the
    // options. It must be stored there before the call, or the recent list receives the previous
    // one.
    if (paint == sw::kGradientMarker)
        AddRecentGradient(target == 0 ? options.fillGradient : options.strokeGradient);
    else
        AddRecentColour(RecentColours(), paint);
    if (target == 0 || target == 1) {
        const bool stroke = target == 1;
        (stroke ? m_strokeColour : m_fillColour) = colour;
        // The options and the event are alternatives: with a selection the drawing defaults keep
        // their colour, and only the receiver of the event changes anything.
        if (NothingSelected()) {
            (stroke ? options.strokeColour : options.fillColour) = paint;
            m_host->SyncDrawingDefaultsStyle(stroke ? wxS("stroke") : wxS("fill"));
        } else {
            wxCommandEvent event(stroke ? EVT_CONTROLBAR_STROKE_COLOUR : EVT_CONTROLBAR_FILL_COLOUR);
            event.SetString(ControlBarPaintText(colour));
            SendEvent(event);
        }
    }
    UpdateControls();
}

void ControlBar::ApplyStrokeWidth(double width)
{
    m_strokeWidth = width;
    if (NothingSelected()) {
        swstyles::CurrentDrawingOptions().strokeWidth = width;
        m_host->SyncDrawingDefaultsStyle(wxS("stroke-width"));
        return;
    }
    wxCommandEvent event(EVT_CONTROLBAR_STROKE_WIDTH);
    // The width travels as whole thousandths in a long, so 1.25 is sent as 1250 and 0.1239 as 123,
    // the rest being cut off. A receiver has to divide by 1000.
    event.SetExtraLong(static_cast<long>(std::trunc(width * 1000.0)));
    event.SetInt(0);
    SendEvent(event);
}

// The percentage goes out unscaled, so 50 means half. Like ApplyStrokeWidth, this does not refresh
// the bar, as the field that supplied the number already shows it.
void ControlBar::ApplyOpacity(int percent)
{
    m_opacity = percent;
    if (NothingSelected()) {
        swstyles::CurrentDrawingOptions().opacity = percent;
        m_host->SyncDrawingDefaultsStyle(wxS("opacity"));
        return;
    }
    wxCommandEvent event(EVT_CONTROLBAR_OPACITY);
    event.SetInt(percent);
    SendEvent(event);
}

// Sets the pattern and, only when setCap is true, the cap with it. Both ways out end in
// UpdateControls, so the dash and cap buttons change together.
void ControlBar::ApplyDash(const wxString& dashArray, const wxString& dashOffset, int cap, bool setCap)
{
    m_dashArray = dashArray;
    m_dashOffset = dashOffset;
    if (setCap)
        m_lineCap = cap;
    // Has to follow the cap assignment: dotted and rounded patterns are told apart with the cap's
    // help, and the old cap could give the wrong preset.
    m_dashPreset = swsvg::MatchDashPreset(m_dashArray, m_dashOffset, m_strokeWidth, swsvg::LineCapName(m_lineCap));
    if (NothingSelected()) {
        swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
        options.dashArray = m_dashArray.utf8_string();
        options.dashOffset = m_dashOffset.utf8_string();
        if (setCap)
            options.lineCap = cap;
        m_host->SyncDrawingDefaultsStyle(wxS("stroke-dash"));
    } else {
        StrokeDashEvent event(EVT_CONTROLBAR_STROKE_DASH);
        event.dashArray = dashArray;
        event.dashOffset = dashOffset;
        event.lineCap = cap;
        // The cap number is sent in either case, so a receiver must look at this flag before using
        // it.
        event.setLineCap = setCap;
        SendEvent(event);
    }
    UpdateControls();
}

// Stores a position and size but sends edges, so x 10 with a width of 20 gives left 10 and right
// 30. There is no branch for an empty selection, as bounds have no drawing default to write to.
void ControlBar::ApplySelectionBounds(float x, float y, float width, float height)
{
    m_posX = x;
    m_posY = y;
    m_posWidth = width;
    m_posHeight = height;
    PosSizeEvent event(EVT_CONTROLBAR_POS_SIZE);
    event.left = x;
    event.top = y;
    event.right = x + width;
    event.bottom = y + height;
    SendEvent(event);
}

// --- handlers -----------------------------------------------------------------

void ControlBar::OnFillButton(wxCommandEvent& /*event*/)
{
    // Set before the menu opens, because the menu's entries act on the bar's paint target and
    // nothing in their ids says whether fill or stroke was meant. Without a menu object the click
    // only changes the target.
    m_paintTarget = 0;
    if (m_colourMenu)
        m_colourMenu->Show(*this, m_fillButton);
}

void ControlBar::OnStrokeButton(wxCommandEvent& /*event*/)
{
    m_paintTarget = 1;
    if (m_colourMenu)
        m_colourMenu->Show(*this, m_strokeButton);
}

void ControlBar::OnColourMenuCommand(wxCommandEvent& event)
{
    if (m_colourMenu)
        m_colourMenu->OnCommand(*this, event);
}

// Takes over the menu and deletes it. That is possible right after PopupMenu because the call
// returns once the menu has closed.
void ControlBar::ShowPopupBelow(wxWindow* button, wxMenu* menu)
{
    // The button's position is relative to the Editor panel while the popup wants the bar's
    // coordinates, so it goes through the screen. Taking 1 off the height lets the menu overlap
    // the button's last pixel row: a top of 5 and a height of 24 give 28.
    const wxPoint at = button->GetParent()->ClientToScreen(button->GetPosition());
    const wxPoint local = ScreenToClient(wxPoint(at.x, at.y + button->GetSize().GetHeight() - 1));
    PopupMenu(menu, local);
    delete menu;
}

// The caller owns the result, which in this class means handing it to ShowPopupBelow. Entry i has
// the id kLineCapMenuFirst + i, from which OnLineCapMenu recovers the cap number.
wxMenu* ControlBar::BuildLineCapMenu() const
{
    auto* menu = new wxMenu;
    const wxString labels[] = {_("&Butt Line Cap"), _("&Round Line Cap"), _("&Square Line Cap")};
    for (int i = 0; i < 3; ++i)
        AppendBitmapMenuItem(menu, kLineCapMenuFirst + i, labels[i], m_capGlyphs[3 + i]);
    return menu;
}

// Label, id offset and glyph share one index, so the three orders must match the join numbers.
wxMenu* ControlBar::BuildLineJoinMenu() const
{
    auto* menu = new wxMenu;
    const wxString labels[] = {_("&Miter Line Join"), _("&Round Line Join"), _("&Bevel Line Join")};
    for (int i = 0; i < 3; ++i)
        AppendBitmapMenuItem(menu, kLineJoinMenuFirst + i, labels[i], m_joinGlyphs[3 + i]);
    return menu;
}

// Entry i stands for dash preset i, with the small glyphs starting at slot 8. The custom entry
// uses slot 14, the last small one, whose pattern of mixed lengths belongs to none of the six
// entries above it.
wxMenu* ControlBar::BuildDashMenu() const
{
    auto* menu = new wxMenu;
    const wxString labels[] = {_("&Solid"), _("&Dotted"),    _("&Short Dash"),
                               _("&Dash"),  _("&Long Dash"), _("&Rounded Dash")};
    for (int i = 0; i < 6; ++i)
        AppendBitmapMenuItem(menu, kDashMenuSolid + i, labels[i], m_dashGlyphs[8 + i]);
    menu->AppendSeparator();
    AppendBitmapMenuItem(menu, kDashMenuCustom, _("&Custom Dash..."), m_dashGlyphs[14]);
    return menu;
}

void ControlBar::OnCapButton(wxCommandEvent& /*event*/) { ShowPopupBelow(m_capButton, BuildLineCapMenu()); }

void ControlBar::OnJoinButton(wxCommandEvent& /*event*/) { ShowPopupBelow(m_joinButton, BuildLineJoinMenu()); }

void ControlBar::OnDashButton(wxCommandEvent& /*event*/) { ShowPopupBelow(m_dashButton, BuildDashMenu()); }

void ControlBar::OnLineCapMenu(wxCommandEvent& event)
{
    // The id offset is the cap number: the third entry gives 2, square. The bound id range keeps
    // the result within 0..2.
    m_lineCap = event.GetId() - kLineCapMenuFirst;
    if (NothingSelected()) {
        swstyles::CurrentDrawingOptions().lineCap = m_lineCap;
        m_host->SyncDrawingDefaultsStyle(wxS("stroke-linecap"));
    } else {
        wxCommandEvent send(EVT_CONTROLBAR_LINECAP);
        send.SetInt(m_lineCap);
        SendEvent(send);
    }
    UpdateControls();
}

void ControlBar::OnLineJoinMenu(wxCommandEvent& event)
{
    // Worked out as for the caps, so the join number also stays within 0..2, and the glyph lookup
    // in UpdateControls accepts it.
    m_lineJoin = event.GetId() - kLineJoinMenuFirst;
    if (NothingSelected()) {
        swstyles::CurrentDrawingOptions().lineJoin = m_lineJoin;
        m_host->SyncDrawingDefaultsStyle(wxS("stroke-linejoin"));
    } else {
        wxCommandEvent send(EVT_CONTROLBAR_LINEJOIN);
        send.SetInt(m_lineJoin);
        SendEvent(send);
    }
    UpdateControls();
}

// Opens with the bar's current dash and cap. On anything but OK the three outputs are left
// untouched, so the caller can simply return.
bool ControlBar::RunCustomDashDialog(wxString& pattern, wxString& offset, int& cap)
{
    StrokeDashCustomDialog dialog(this, m_dashArray, m_dashOffset, m_lineCap);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    pattern = dialog.GetPattern();
    offset = dialog.GetOffset();
    cap = dialog.GetCap();
    return true;
}

// Gathers a pattern, offset and cap for the chosen entry and hands them to ApplyDash. The solid
// entry matches neither branch, so it goes on with an empty pattern and the cap left as it is.
void ControlBar::OnDashMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    int cap = m_lineCap;
    bool setCap = false;
    wxString dash;
    wxString offset;
    if (id > kDashMenuSolid && id < kDashMenuCustom) {
        // The offset from the solid id is the preset number, and the lengths are computed for the
        // present stroke width. The dotted entry gives preset 1 and also sets the round cap below.
        dash = swsvg::DashPresetDashArray(id - kDashMenuSolid, m_strokeWidth);
        // Presets 1 and 5 get the round cap: a dot is a dash of little or no length that the cap
        // fills out. The other presets keep the cap that was in use.
        if (id == kDashMenuSolid + 1 || id == kDashMenuSolid + 5) {
            cap = 1;
            setCap = true;
        }
    } else if (id == kDashMenuCustom) {
        if (!RunCustomDashDialog(dash, offset, cap))
            return;
        // An empty pattern means a solid line, where an offset has no effect, and the cap chosen
        // in the dialog is then not applied either.
        if (dash.empty())
            offset.clear();
        setCap = !dash.empty();
    }
    ApplyDash(dash, offset, cap, setCap);
}

// Sent as an event whether or not something is selected, since this bar keeps no default for the
// fill rule. The guard ignores choices while the control does not apply or the Explorer is in
// front.
void ControlBar::OnFillRuleChoice(wxCommandEvent& event)
{
    if (!m_fillRuleApplicable || m_workspace)
        return;
    int value = event.GetInt();
    // An event without a usable index falls back on the control's own selection. If that is not 0
    // or 1 either, nothing is stored or sent.
    if (value != 0 && value != 1) {
        value = m_fillRuleChoice->GetSelection();
        if (value != 0 && value != 1)
            return;
    }
    m_fillRule = value;
    wxCommandEvent send(EVT_CONTROLBAR_FILL_RULE);
    send.SetInt(value);
    send.SetString(value == 1 ? wxS("evenodd") : wxS("nonzero"));
    SendEvent(send);
    UpdateControls();
}

void ControlBar::OnStrokeWidthSpin(wxSpinDoubleEvent& /*event*/) { ApplyStrokeWidth(m_strokeWidthSpin->GetValue()); }

void ControlBar::OnOpacitySpin(wxSpinDoubleEvent& /*event*/)
{
    // The fraction is cut and not rounded, so 45.9 becomes 45.
    ApplyOpacity(static_cast<int>(std::trunc(m_opacitySpin->GetValue())));
}

void ControlBar::OnBoundsSpin(wxSpinDoubleEvent& /*event*/)
{
    // The four values go out together, in the order x, y, width, height, even though the user
    // changed just one. The others are read from their fields and not from the members.
    ApplySelectionBounds(
        static_cast<float>(m_boundsSpins[0]->GetValue()), static_cast<float>(m_boundsSpins[1]->GetValue()),
        static_cast<float>(m_boundsSpins[2]->GetValue()), static_cast<float>(m_boundsSpins[3]->GetValue()));
}

void ControlBar::OnStrokeWidthEnter(wxCommandEvent& /*event*/)
{
    // Enter confirms the typed number at once: its value event reaches the
    // selection now, not when the field happens to lose the focus.
    const bool nothingSelected = NothingSelected();
    // The selection state is read before this call because committing can raise the value event,
    // whose handlers may change the selection.
    m_strokeWidthSpin->GetSpinCtrl()->CommitText();
    // Applied directly as well when nothing is selected, so Enter stores the shown number as the
    // default even if it did not change. With a selection this is left to the value event, which
    // avoids a second edit.
    if (nothingSelected)
        ApplyStrokeWidth(m_strokeWidthSpin->GetValue());
    // Hands the keyboard back to the canvas, so the next key works there and not in the field.
    if (m_canvas)
        m_canvas->SetFocus();
}

void ControlBar::OnOpacityEnter(wxCommandEvent& /*event*/)
{
    const bool nothingSelected = NothingSelected();
    // Follows the same order as the stroke width: read the selection state, commit, then apply for
    // the defaults, again with the fraction cut.
    m_opacitySpin->GetSpinCtrl()->CommitText();
    if (nothingSelected)
        ApplyOpacity(static_cast<int>(std::trunc(m_opacitySpin->GetValue())));
    if (m_canvas)
        m_canvas->SetFocus();
}

void ControlBar::OnBoundsEnter(wxCommandEvent& event)
{
    // Skipping lets the field's own handling of Enter go on. Nothing is applied here, so a new
    // value reaches the selection through OnBoundsSpin.
    event.Skip();
    if (m_canvas)
        m_canvas->SetFocus();
}

// Translates the bar's own tool ids into the application's commands, so the toolbar and the menus
// end in the same place. The pixel alignment tool already carries a command id and passes through
// the default case unchanged.
void ControlBar::ForwardViewTool(wxCommandEvent& event)
{
    int command = event.GetId();
    switch (command) {
    case kControlBarCodeTool:
        command = kCommandSourceCode;
        break;
    case kControlBarGridTool:
        command = kCommandGrid;
        break;
    case kControlBarSnapTool:
        command = kCommandSnapToGrid;
        break;
    case kControlBarSuggestTool:
        command = kCommandSuggestFeatures;
        break;
    default:
        break;
    }
    // A fresh event is sent straight to the top-level window. Processing it on the bar instead
    // would bring the pixel alignment command back to this handler, since its id is bound here.
    // The tool's check state is not passed on; UpdateControls reads it back.
    wxCommandEvent forward(wxEVT_MENU, command);
    if (wxWindow* top = wxGetTopLevelParent(this))
        top->GetEventHandler()->ProcessEvent(forward);
}

// The toolkit ties the labels as it realises the windows, which is when
// the bar first shows.
void ControlBar::OnFirstIdleShown(wxIdleEvent& event)
{
    // Idle events serve other handlers too, so this one lets them through both while waiting and
    // when it acts.
    event.Skip();
    if (!IsShownOnScreen())
        return;
    // Once the bar has been on screen the work is done, and unbinding spares a visibility test on
    // each later idle event.
    Unbind(wxEVT_IDLE, &ControlBar::OnFirstIdleShown, this);
    UntieBarLabels();
}

// Walks the window tree level by level, so the inner text controls of the number fields and the
// contents of both panels are reached as well as the direct children.
void ControlBar::UntieBarLabels()
{
    std::vector<wxWindow*> level(GetChildren().begin(), GetChildren().end());
    while (!level.empty()) {
        std::vector<wxWindow*> next;
        for (wxWindow* window : level) {
            // The static texts are left out as they are the labels and not the labelled controls;
            // their children, if there are any, are still visited.
            if (dynamic_cast<wxStaticText*>(window) == nullptr)
                swplatform::UntieToolkitLabels(*window);
            next.insert(next.end(), window->GetChildren().begin(), window->GetChildren().end());
        }
        // The loop ends with the first level that has no children, when the swap leaves an empty
        // list.
        level.swap(next);
    }
}

}  // namespace sw
