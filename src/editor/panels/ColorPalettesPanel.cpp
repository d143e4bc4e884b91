/*
 * Shows the loaded colour palettes as a choice, a small tool bar and a scrolled grid of swatches,
 * and turns clicks, drags and menu commands into palette edits. The grid works in positions, the
 * palette in entries, and m_visible maps the first to the second; selection, hover and drag fields
 * hold positions, with -1 for none. A successful edit of entries ends in AfterEntriesChange, one
 * of the palette list in AfterListChange. BuildUi has to run before the panel can show anything.
 * Questions to the user go through one shared, replaceable set of functions.
 */
#include "editor/panels/ColorPalettesPanel.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <wx/aui/auibar.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/window.h>
#include <wx/textdlg.h>

#include "common/palette/PaletteCommands.h"
#include "common/palette/PaletteFiles.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/panels/SidePanelHost.h"
#include "platform/UserFolders.h"
#include "platform/ui/AccessibleToolBar.h"
#include "platform/ui/AccessibleWindow.h"
#include "svg/document/qvSvgDocument.h"
#include "styles/library/DrawingDefaults.h"
#include "ui/ColourTextButton.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfacePalette.h"
#include "ui/PanelColours.h"
#include "ui/QuorvelToolBarArtProvider.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvMessageBox.h"

namespace sw {

// The swatches on the accessibility bus: one list item each, named by its
// entry name and colour; its actions are a left and a right click.
class SwatchAnswers final : public swplatform::DescribedAnswers {
public:
    SwatchAnswers(ColorPalettesPanel& panel, wxScrolledWindow& area);
    void Describe(std::vector<swplatform::AccessibleItem>& items) override;
    bool Act(int child, int index) override;

private:
    ColorPalettesPanel& m_panel;
    wxScrolledWindow& m_area;
};

namespace {

// The line under the pane's header: drawn, never a stop of the keyboard.
class PaletteSeparator final : public wxWindow {
public:
    PaletteSeparator(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize)
        : wxWindow(parent, id, position, size)
    {
        // The toolkit's widget is made able to take the focus before the
        // window's own answer is asked: a screen reader would meet a
        // nameless focusable panel.
        SetCanFocus(false);
    }
    bool AcceptsFocus() const override { return false; }
};

// A pointing hand, white with a black outline, its finger tip at (9, 2) of 24.
const char* const kHandCursorSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
    "<path d=\"M10 3.5c1.1 0 2 .9 2 2V14l1-.2V12c0-1.1.9-2 2-2s2 .9 2 2v1.6l1 .1V13c0-1.1.9-2 2-2s2 .9 2 2v1.4"
    "l1 .2c1.1 0 2 .9 2 2V21c0 4.4-3.6 8-8 8h-2.5c-2.4 0-4.6-1.2-6-3.1L4.2 19.6c-.7-1-.4-2.3.6-2.9.9-.6 2.1-.4"
    " 2.8.4L8 18V5.5c0-1.1.9-2 2-2z\" fill=\"#FFFFFF\" stroke=\"#000000\" stroke-width=\"1.5\""
    " stroke-linejoin=\"round\"/></svg>";

// An invalid colour stays invalid instead of turning into black, and alpha is kept. FromWx does
// the same in the other direction.
wxColour ToWx(const sw::Colour& colour)
{
    return colour.IsOk() ? wxColour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()) : wxColour();
}

sw::Colour FromWx(const wxColour& colour)
{
    return colour.IsOk() ? sw::Colour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()) : sw::Colour();
}

wxString Wide(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// One set shared by all panels and built at the first call. SetPaletteDialogs changes it in place,
// so callers ask for it each time they need a dialog.
PaletteDialogs& InstalledDialogs()
{
    static PaletteDialogs dialogs{
        [](wxWindow* parent, const wxString& message, const wxString& caption, wxString& value) {
            wxTextEntryDialog dialog(parent, message, caption, value, wxOK | wxCANCEL | wxCENTRE);
            ApplyDialogButtonLayout(&dialog);
            CentreDialogOnParentDisplay(&dialog);
            // Cancelling leaves the caller's value as it was; only OK writes the new text.
            if (dialog.ShowModal() != wxID_OK)
                return false;
            value = dialog.GetValue();
            return true;
        },
        [](wxWindow* parent, const wxString& message, const wxString& caption, long style) {
            qvMessageBox(message, wxOK | style, caption, wxString(), parent);
        },
        [](wxWindow* parent, const wxString& message, const wxString& caption) {
            return qvMessageBox(message, wxYES_NO | wxICON_QUESTION, caption, wxString(), parent) == wxYES;
        },
        [](wxWindow* parent, wxColour& colour, const wxString& caption) { return ChooseColour(parent, colour, caption); },
        [](wxWindow* parent, bool save, const wxString& title, const wxString& name, const wxString& filter) {
            // Saving asks before it overwrites, and opening accepts existing files only. An empty
            // result means that the user cancelled.
            wxFileDialog dialog(parent, title, wxString(), name, filter,
                                save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
        },
    };
    return dialogs;
}

wxWindow* DialogParent(wxWindow* panel)
{
    wxWindow* top = wxGetTopLevelParent(panel);
    return top ? top : panel;
}

// Offers the current fill as the starting colour. A fill that is invalid or only a paint marker is
// no real colour, so opaque black is used then.
sw::Colour DefaultSwatchColour()
{
    const sw::Colour fill = swstyles::CurrentDrawingOptions().fillColour;
    return fill.IsOk() && !IsPaintMarker(fill) ? fill : sw::Colour(0, 0, 0, 255);
}

}  // namespace

void PreparePalettesFolder()
{
    const std::string data = swplatform::UserDataFolder();
    if (data.empty())
        return;
    const std::string folder = data + "/Color Palettes";
    // The result of creating the folder is not looked at, and a folder that already exists is no
    // error. Without a data folder the function has returned before this, and no palettes folder
    // is set.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    SetPalettesFolder(folder);
}

PaletteDialogs SetPaletteDialogs(PaletteDialogs dialogs)
{
    // A copy of the whole set, taken before any member is replaced. Passing it back to this
    // function restores the earlier functions, and a member left empty in the argument keeps the
    // one in force.
    PaletteDialogs previous = InstalledDialogs();
    PaletteDialogs& current = InstalledDialogs();
    if (dialogs.askText)
        current.askText = std::move(dialogs.askText);
    if (dialogs.tell)
        current.tell = std::move(dialogs.tell);
    if (dialogs.confirm)
        current.confirm = std::move(dialogs.confirm);
    if (dialogs.chooseColour)
        current.chooseColour = std::move(dialogs.chooseColour);
    if (dialogs.choosePath)
        current.choosePath = std::move(dialogs.choosePath);
    return previous;
}

ColorPalettesPanel::ColorPalettesPanel(wxWindow* parent, std::shared_ptr<SidePanelHost> host)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      m_host(std::move(host))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(ThemePanelBackgroundColour());
    // The grid's measures are scaled once here; painting, hit testing and the accessible
    // rectangles all read them from m_grid, so they agree.
    m_grid.swatch = ScaleForDpi(18);
    m_grid.gap = ScaleForDpi(3);
    m_grid.margin = ScaleForDpi(3);
    Bind(wxEVT_MENU, &ColorPalettesPanel::OnAddPalette, this, kAddPaletteItem);
    Bind(wxEVT_MENU, &ColorPalettesPanel::OnDeletePalette, this, kDeletePaletteItem);
    Bind(wxEVT_MENU, &ColorPalettesPanel::OnRenamePalette, this, kRenamePaletteItem);
    Bind(wxEVT_MENU, &ColorPalettesPanel::OnSortSwatches, this, kSortSwatchesItem);
    Bind(wxEVT_MENU, &ColorPalettesPanel::OnAddIconColors, this, kAddIconColorsItem);
    Bind(wxEVT_MENU, &ColorPalettesPanel::OnLoadPalette, this, kLoadPaletteItem);
    Bind(wxEVT_MENU, &ColorPalettesPanel::OnSavePalette, this, kSavePaletteItem);
    // The observer captures this panel, so the destructor has to remove it before the panel is
    // gone.
    SetPaletteListObserver([this] {
        RefreshPalettes();
        UpdateTools();
    });
}

ColorPalettesPanel::~ColorPalettesPanel()
{
    SetPaletteListObserver({});
}

// Makes the controls apart from the constructor. Until it has run, m_choice, m_toolBar and m_area
// are unset, which is why the refresh methods test them.
void ColorPalettesPanel::BuildUi()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* header =
        new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    header->SetBackgroundColour(ThemePanelBackgroundColour());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(ScaleForDpi(4));
    m_choice = new qvThemedChoice(header, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(132), ScaleForDpi(22)),
                                  wxArrayString(), 0, wxDefaultValidator, wxS("choice"));
    ApplyThemedComboItemHeight(m_choice);
    m_choice->SetBackgroundColour(ThemePanelBackgroundColour());
    m_choice->SetForegroundColour(ThemeTextColour());
    // Both event types lead to the same handler, which reads the index from the control itself, so
    // either one is enough.
    m_choice->Bind(wxEVT_CHOICE, &ColorPalettesPanel::OnPaletteChoice, this);
    m_choice->Bind(wxEVT_COMBOBOX, &ColorPalettesPanel::OnPaletteChoice, this);
    row->Add(m_choice, 0, wxTOP | wxBOTTOM, ScaleForDpi(3));
    row->AddSpacer(ScaleForDpi(4));
    m_toolBar = new wxAuiToolBar(header, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(120), ScaleForDpi(22)),
                                 wxAUI_TB_HORIZONTAL | wxAUI_TB_PLAIN_BACKGROUND);
    m_toolBar->SetBackgroundColour(ThemePanelBackgroundColour());
    // The tool bar takes over the art provider and deletes it.
    m_toolBar->SetArtProvider(new QuorvelToolBarArtProvider);
    m_toolBar->SetToolPacking(0);
    m_toolBar->SetToolSeparation(0);
    const struct {
        int id;
        const wxString* svg;
        wxString shortHelp, longHelp;
    } tools[] = {
        {kNewSwatchTool, &SvgPanelNew, _("New Swatch"), _("Add a new swatch to the current palette")},
        {kDeleteSwatchTool, &SvgPanelDelete, _("Delete Swatch"), _("Delete the selected swatch")},
        {kPaletteMenuTool, &SvgPanelMenu, _("Palette Menu"), _("Palette options")},
    };
    for (const auto& tool : tools) {
        // Works on a copy, because the artwork string is shared and theming rewrites the text.
        wxString svg = *tool.svg;
        // The disabled look rewrites the root's opacity, which needs one.
        if (!svg.Contains(wxS("opacity=\"1\"")))
            svg.Replace(wxS("<svg "), wxS("<svg opacity=\"1\" "), false);
        ThemeIconSvg(svg);
        // Copied after theming, so the disabled picture starts from the themed colours.
        wxString disabled = svg;
        MakeDisabledIconSvg(disabled);
        m_toolBar->AddTool(tool.id, wxString(), MakeSvgBitmapBundle(svg, 20, 20), MakeSvgBitmapBundle(disabled, 20, 20),
                           wxITEM_NORMAL, tool.shortHelp, tool.longHelp, nullptr);
    }
    m_toolBar->Realize();
    swplatform::MakeAccessibleToolBar(*m_toolBar, _("Palette tools").utf8_string());
    m_toolBar->Bind(wxEVT_TOOL, &ColorPalettesPanel::OnNewSwatch, this, kNewSwatchTool);
    m_toolBar->Bind(wxEVT_TOOL, &ColorPalettesPanel::OnDeleteSwatch, this, kDeleteSwatchTool);
    // The tool sends a plain command event while OnPaletteMenu takes a tool bar event. That
    // handler does not read its argument, so an empty one will do.
    m_toolBar->Bind(wxEVT_TOOL, [this](wxCommandEvent&) {
        wxAuiToolBarEvent event;
        OnPaletteMenu(event);
    }, kPaletteMenuTool);
    // The negative border pulls the tool bar up a little in its row.
    row->Add(m_toolBar, 0, wxTOP, -ScaleForDpi(2));
    row->AddStretchSpacer();
    header->SetSizer(row);
    sizer->Add(header, 0, wxEXPAND);

    auto* separator = new PaletteSeparator(this, wxID_ANY);
    separator->SetBackgroundColour(ThemeSeparatorColour());
    // Equal minimum and maximum heights hold the line at one pixel, while -1 leaves its width to
    // the sizer.
    separator->SetMinSize(wxSize(-1, 1));
    separator->SetMaxSize(wxSize(-1, 1));
    sizer->Add(separator, 0, wxEXPAND);

    m_area = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, wxS("panel"));
    // OnSwatchPaint fills the background itself, and its buffered DC expects this style.
    m_area->SetBackgroundStyle(wxBG_STYLE_PAINT);
    swplatform::AttachAccessible(*m_area, std::make_unique<SwatchAnswers>(*this, *m_area));
    m_area->Bind(wxEVT_PAINT, &ColorPalettesPanel::OnSwatchPaint, this);
    m_area->Bind(wxEVT_SIZE, &ColorPalettesPanel::OnSwatchSize, this);
    m_area->Bind(wxEVT_MOTION, &ColorPalettesPanel::OnSwatchMotion, this);
    m_area->Bind(wxEVT_LEAVE_WINDOW, &ColorPalettesPanel::OnSwatchLeave, this);
    m_area->Bind(wxEVT_LEFT_DOWN, &ColorPalettesPanel::OnSwatchLeftDown, this);
    m_area->Bind(wxEVT_LEFT_UP, &ColorPalettesPanel::OnSwatchLeftUp, this);
    m_area->Bind(wxEVT_LEFT_DCLICK, &ColorPalettesPanel::OnSwatchDoubleClick, this);
    m_area->Bind(wxEVT_RIGHT_DOWN, &ColorPalettesPanel::OnSwatchRightDown, this);
    // If the system takes the capture away, no button release follows. The drag is then dropped
    // without moving or removing a swatch.
    m_area->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDragState(); });
    sizer->Add(m_area, 1, wxEXPAND);
    SetSizer(sizer);
}

// Looks the palette up by index on each call and returns null if there is none. The pointer leads
// into the shared list, so it must not be kept across a change of that list.
ColorPalette* ColorPalettesPanel::Selected() const
{
    std::vector<ColorPalette>& palettes = LoadedColorPalettes();
    if (m_selectedPalette < 0 || m_selectedPalette >= static_cast<int>(palettes.size()))
        return nullptr;
    return &palettes[static_cast<std::size_t>(m_selectedPalette)];
}

// Refills the choice from the loaded list and selects the remembered palette again by name. If the
// name is not found, the first palette is taken; if several have it, the last one wins, since the
// search does not stop at a match.
void ColorPalettesPanel::RefreshPalettes()
{
    if (!m_choice)
        return;
    m_choice->Clear();
    const std::vector<ColorPalette>& palettes = LoadedColorPalettes();
    if (palettes.empty()) {
        // The note is a choice entry but no palette, so the control is disabled and
        // m_selectedPalette stays -1.
        m_choice->Append(_("No palettes"));
        m_choice->SetSelection(0);
        m_choice->Disable();
        m_selectedPalette = -1;
        SetRememberedPaletteName(std::string());
        m_visible.clear();
        m_selectedSwatch = -1;
        m_hover = -1;
        if (m_area)
            m_area->UnsetToolTip();
        UpdateSwatchLayout();
        if (m_area)
            m_area->Refresh();
        UpdateTools();
        return;
    }
    m_choice->Enable();
    for (const ColorPalette& palette : palettes)
        m_choice->Append(Wide(palette.name));
    const std::string& remembered = CurrentSettings().selectedColorPalette;
    int target = 0;
    if (!remembered.empty())
        for (std::size_t i = 0; i < palettes.size(); ++i)
            if (palettes[i].name == remembered)
                target = static_cast<int>(i);
    // Called even if the index is the same as before, because the entries behind it may have
    // changed and the swatches must be rebuilt.
    SelectPalette(target);
}

// Makes a palette current and remembers its name. An index out of range, such as the control's -1
// for no choice, clears the selection and the remembered name instead.
void ColorPalettesPanel::SelectPalette(int index)
{
    const int count = static_cast<int>(LoadedColorPalettes().size());
    if (index < 0 || index >= count) {
        m_selectedPalette = -1;
        SetRememberedPaletteName(std::string());
        m_visible.clear();
        if (m_choice)
            m_choice->SetSelection(wxNOT_FOUND);
    } else {
        m_selectedPalette = index;
        if (m_choice && m_choice->GetSelection() != index)
            m_choice->SetSelection(index);
        SetRememberedPaletteName(LoadedColorPalettes()[static_cast<std::size_t>(index)].name);
    }
    if (m_area)
        m_area->UnsetToolTip();
    // Both are positions in the grid of the palette shown until now and mean nothing in the new
    // one.
    m_selectedSwatch = -1;
    m_hover = -1;
    RebuildVisibleSwatches();
    UpdateSwatchLayout();
    if (m_area)
        m_area->Refresh();
    UpdateTools();
}

void ColorPalettesPanel::ReloadPalettes()
{
    LoadColorPalettes();
    RefreshPalettes();
    UpdateTools();
}

// Only entries with a name that is not blank are shown, and a missing name counts as blank. Names
// "Red", "" and "Blue" give m_visible {0, 2}, so position 1 in the grid is entry 2 of the palette.
void ColorPalettesPanel::RebuildVisibleSwatches()
{
    m_visible.clear();
    const ColorPalette* palette = Selected();
    if (!palette)
        return;
    for (std::size_t i = 0; i < palette->colors.size(); ++i) {
        const std::string name = i < palette->swatchNames.size() ? palette->swatchNames[i] : std::string();
        if (!TrimPaletteText(name).empty())
            m_visible.push_back(static_cast<int>(i));
    }
    const int n = static_cast<int>(m_visible.size());
    // Keeps the selection within the grid: with 4 swatches left, a selection of 4 becomes 3, and
    // with none left it becomes -1.
    if (m_selectedSwatch >= n)
        m_selectedSwatch = n - 1;
}

// New Swatch needs an editable palette, and Delete Swatch a selected swatch as well. The menu
// stays enabled because adding and loading a palette work without a current one.
void ColorPalettesPanel::UpdateTools()
{
    if (!m_toolBar)
        return;
    const ColorPalette* palette = Selected();
    const bool editable = palette && palette->editable;
    m_toolBar->EnableTool(kNewSwatchTool, editable);
    m_toolBar->EnableTool(kDeleteSwatchTool,
                          editable && m_selectedSwatch >= 0 && m_selectedSwatch < static_cast<int>(m_visible.size()));
    m_toolBar->EnableTool(kPaletteMenuTool, true);
    m_toolBar->Refresh();
}

// The number of columns follows from the width, so the height must be worked out again after a
// resize as well as after a change in the number of swatches. Both sizes are kept at 1 or more.
void ColorPalettesPanel::UpdateSwatchLayout()
{
    if (!m_area)
        return;
    const wxSize client = m_area->GetClientSize();
    const int height = m_grid.VirtualHeight(static_cast<int>(m_visible.size()), client.x, client.y);
    m_area->SetScrollRate(0, ScaleForDpi(10));
    m_area->SetVirtualSize(std::max(1, client.x), std::max(1, height));
}

void ColorPalettesPanel::OnSwatchSize(wxSizeEvent& event)
{
    event.Skip();
    UpdateSwatchLayout();
}

// Takes a point in window coordinates and adds the scroll offset before asking the grid. Gives -1
// when no palette is selected or it shows no swatches.
int ColorPalettesPanel::HitTestSwatch(const wxPoint& point) const
{
    if (!m_area || !Selected() || m_visible.empty())
        return -1;
    const wxPoint unscrolled = m_area->CalcUnscrolledPosition(point);
    return m_grid.HitTest(unscrolled.x, unscrolled.y, static_cast<int>(m_visible.size()), m_area->GetClientSize().x);
}

wxString ColorPalettesPanel::GetSwatchLabel(int position) const
{
    const ColorPalette* palette = Selected();
    if (!palette || position < 0 || position >= static_cast<int>(m_visible.size()))
        return wxString();
    // The position is turned into an entry before the palette is read; using it directly would
    // pick the wrong name as soon as an entry before it is hidden.
    const std::size_t entry = static_cast<std::size_t>(m_visible[static_cast<std::size_t>(position)]);
    const std::string name = entry < palette->swatchNames.size() ? TrimPaletteText(palette->swatchNames[entry]) : "";
    return name.empty() ? Wide(PaletteColourName(palette->colors[entry])) : Wide(name);
}

wxColour ColorPalettesPanel::GetSwatchColour(int position) const
{
    const ColorPalette* palette = Selected();
    if (!palette || position < 0 || position >= static_cast<int>(m_visible.size()))
        return wxColour();
    return ToWx(palette->colors[static_cast<std::size_t>(m_visible[static_cast<std::size_t>(position)])]);
}

void ColorPalettesPanel::OnPaletteChoice(wxCommandEvent&)
{
    // The control lists the palettes in the order of the loaded list, so its index is the
    // palette's index.
    SelectPalette(m_choice->GetSelection());
}

void ColorPalettesPanel::OnSwatchPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_area);
    // Shifts the origin by the scroll offset, so everything below is drawn in unscrolled
    // coordinates.
    m_area->DoPrepareDC(dc);
    const wxSize client = m_area->GetClientSize();
    // The unscrolled coordinate of the window's top left corner, used to centre the note in the
    // part that is visible.
    const wxPoint origin = m_area->CalcUnscrolledPosition(wxPoint(0, 0));
    dc.SetBackground(wxBrush(ThemePanelBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ThemePanelBackgroundColour()));
    const wxSize virtualSize = m_area->GetVirtualSize();
    // Fills whichever is larger, the window or the scrolled content, so no strip is left
    // unpainted.
    dc.DrawRectangle(0, 0, std::max(client.x, virtualSize.x), std::max(client.y, virtualSize.y));
    if (!Selected() || m_visible.empty()) {
        const wxString text = Selected() ? _("No swatches") : _("No palettes");
        dc.SetFont(GetFont());
        // A muted note, still readable on the pane.
        dc.SetTextForeground(ReadableTextColour(wxColour(128, 128, 128), ThemePanelBackgroundColour()));
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, origin.x + (client.x - extent.x) / 2, origin.y + (client.y - extent.y) / 2);
        return;
    }
    const int columns = m_grid.Columns(client.x);
    const wxPen border(ThemeBorderColour(), 1);
    const wxPen hover(ThemeTextColour(), ScaleForDpi(2));
    const wxPen selection(ThemeTextColour(), ScaleForDpi(3));
    const int s = m_grid.swatch;
    for (int p = 0; p < static_cast<int>(m_visible.size()); ++p) {
        int x, y;
        m_grid.CellOrigin(p, columns, x, y);
        dc.SetPen(border);
        dc.SetBrush(wxBrush(GetSwatchColour(p)));
        dc.DrawRectangle(x, y, s, s);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        if (p == m_hover) {
            dc.SetPen(hover);
            dc.DrawRectangle(x, y, s, s);
        }
        if (p == m_selectedSwatch) {
            // The selection frame is drawn inside the hover frame so that both can be seen. With
            // no scaling, a swatch of 18 gets a frame of 16 by 16, starting 1 further in.
            const int inset = ScaleForDpi(1);
            dc.SetPen(selection);
            dc.DrawRectangle(x + inset, y + inset, s - 2 * inset, s - 2 * inset);
        }
    }
    // The drag marks come after all swatches so that they lie on top.
    if (!m_dragging)
        return;
    const int n = static_cast<int>(m_visible.size());
    // The target is the cell under the pointer and m_drop the gap for the insertion. They are
    // tested separately, because between two cells there can be a gap but no target.
    if (m_dragSource >= 0 && m_dragTarget >= 0 && m_dragTarget < n) {
        wxColour colour = GetSwatchColour(m_dragSource);
        if (!colour.IsOk())
            colour = *wxBLACK;
        int x, y;
        m_grid.CellOrigin(m_dragTarget, columns, x, y);
        dc.SetPen(wxPen(ThemeTextColour(), ScaleForDpi(2), wxPENSTYLE_SHORT_DASH));
        // The dragged colour is drawn with an alpha of 120 out of 255, meant to let the swatch
        // below show through.
        dc.SetBrush(wxBrush(wxColour(colour.Red(), colour.Green(), colour.Blue(), 120)));
        dc.DrawRectangle(x, y, s, s);
    }
    int x1, y1, x2, y2;
    if (m_drop >= 0 && m_grid.InsertionMarker(m_drop, n, columns, x1, y1, x2, y2)) {
        dc.SetPen(wxPen(ThemeTextColour(), ScaleForDpi(1)));
        dc.DrawLine(x1, y1, x2, y2);
    }
}

// Makes the cursor at the first need and keeps it. The hot spot (9, 2) belongs to a size of 24, so
// all three numbers are scaled together.
const wxCursor& ColorPalettesPanel::HandCursor()
{
    if (!m_handCursor.IsOk())
        m_handCursor = HiDpiCursor(wxString::FromUTF8(kHandCursorSvg), ScaleForDpi(24), ScaleForDpi(9), ScaleForDpi(2));
    return m_handCursor;
}

void ColorPalettesPanel::HoverAt(wxMouseEvent& event)
{
    const int p = HitTestSwatch(event.GetPosition());
    m_area->SetCursor(p < 0 ? wxCursor(wxCURSOR_ARROW) : HandCursor());
    // The cursor is set on every motion, but the tool tip and the repaint are needed only when the
    // pointer reaches another cell.
    if (p == m_hover)
        return;
    m_hover = p;
    if (p < 0) {
        m_area->UnsetToolTip();
    } else {
        const wxString label = GetSwatchLabel(p);
        if (!label.empty())
            m_area->SetToolTip(label);
    }
    m_area->Refresh();
}

void ColorPalettesPanel::OnSwatchMotion(wxMouseEvent& event)
{
    event.Skip();
    // Holds only between a press on a swatch of an editable palette and its release; any other
    // motion is plain hovering.
    if (m_dragSource >= 0 && m_area->HasCapture()) {
        if (!m_dragging) {
            const wxPoint at = event.GetPosition();
            // A drag starts once the pointer is 3 away on one axis, before scaling, so a small
            // slip remains a click. After a press at (10, 10), the point (12, 11) is still a click
            // and (13, 10) starts the drag.
            if (std::abs(at.x - m_pressPoint.x) >= ScaleForDpi(3) || std::abs(at.y - m_pressPoint.y) >= ScaleForDpi(3)) {
                m_dragging = true;
                m_area->UnsetToolTip();
            }
        }
        if (m_dragging) {
            // The press set target and gap to the source itself. While they are still the same,
            // comparing them would show no change, so this forces the repaint that makes the drag
            // visible.
            const bool starting = m_dragTarget == m_dragSource && m_drop == m_dragSource;
            const int target = HitTestSwatch(event.GetPosition());
            m_area->SetCursor(target < 0 ? wxCursor(wxCURSOR_ARROW) : HandCursor());
            const wxPoint unscrolled = m_area->CalcUnscrolledPosition(event.GetPosition());
            const int drop = m_grid.DropPosition(unscrolled.x, unscrolled.y, static_cast<int>(m_visible.size()),
                                                 m_area->GetClientSize().x);
            // Repaints only if the marks have moved. The hover is cleared because the drag marks
            // replace it.
            if (starting || target != m_dragTarget || drop != m_drop) {
                m_dragTarget = target;
                m_drop = drop;
                m_hover = -1;
                m_area->Refresh();
            }
            return;
        }
    }
    HoverAt(event);
}

void ColorPalettesPanel::OnSwatchLeave(wxMouseEvent& event)
{
    event.Skip();
    // A drag goes on outside the area, where letting go removes the swatch, so its state must
    // survive leaving.
    if (m_dragging)
        return;
    m_hover = -1;
    m_area->UnsetToolTip();
    m_area->SetCursor(wxCursor(wxCURSOR_ARROW));
    m_area->Refresh();
}

// Selects the swatch under the pointer and, in an editable palette, prepares a drag. The colour is
// applied on release, when it is known whether this was a click or a drag.
void ColorPalettesPanel::OnSwatchLeftDown(wxMouseEvent& event)
{
    event.Skip();
    const int p = HitTestSwatch(event.GetPosition());
    m_pressed = p;
    // Cleared on every press, so in a read-only palette m_dragSource stays -1 and no drag can
    // start.
    m_dragSource = m_dragTarget = m_drop = -1;
    m_dragging = false;
    // True if a press on empty space has a selection to clear, or if another swatch was pressed.
    // Pressing the selected swatch again changes nothing.
    if ((p < 0 && m_selectedSwatch >= 0) || (p >= 0 && p != m_selectedSwatch)) {
        m_selectedSwatch = p;
        UpdateTools();
        m_area->Refresh();
    }
    const ColorPalette* palette = Selected();
    if (palette && palette->editable && p >= 0) {
        // The source goes into all three fields; OnSwatchMotion recognises the start of the drag
        // by this. The capture brings later motion and the release here even from outside the
        // area.
        m_dragSource = m_dragTarget = m_drop = p;
        m_pressPoint = event.GetPosition();
        if (!m_area->HasCapture())
            m_area->CaptureMouse();
    }
}

SwatchAnswers::SwatchAnswers(ColorPalettesPanel& panel, wxScrolledWindow& area)
    : DescribedAnswers(area), m_panel(panel), m_area(area)
{}

// Item 0 is the list itself and the swatches follow, so the swatch at position p is child p + 1.
// Act relies on this order.
void SwatchAnswers::Describe(std::vector<swplatform::AccessibleItem>& items)
{
    swplatform::AccessibleItem self;
    self.role = swplatform::AccessibleRole::List;
    self.name = _("Swatches").utf8_string();
    items.push_back(self);
    const SwatchGrid& grid = m_panel.Grid();
    const int width = m_area.GetClientSize().x;
    const int columns = grid.Columns(width);
    const int count = static_cast<int>(m_panel.VisibleSwatches().size());
    for (int p = 0; p < count; ++p) {
        swplatform::AccessibleItem item;
        item.role = swplatform::AccessibleRole::ListItem;
        const wxColour colour = m_panel.GetSwatchColour(p);
        item.name = wxString::Format(wxS("%s (%s)"), m_panel.GetSwatchLabel(p),
                                     colour.GetAsString(wxC2S_HTML_SYNTAX))
                        .utf8_string();
        // The order of the actions is the channel number that Act hands to ApplySwatch: 0 for
        // fill, 1 for stroke.
        item.actions = {wxTRANSLATE("apply to fill"), wxTRANSLATE("apply to stroke")};
        item.state.selectable = true;
        item.state.selected = p == m_panel.SelectedSwatch();
        int x = 0;
        int y = 0;
        grid.CellOrigin(p, columns, x, y);
        // CellOrigin gives unscrolled coordinates, so the scroll offset is taken off before the
        // rectangle is turned into a screen one.
        const wxPoint shown = m_area.CalcScrolledPosition(wxPoint(x, y));
        item.rect = ScreenRectOf(shown.x, shown.y, grid.swatch, grid.swatch);
        // A swatch counts as off screen only when no row of it shows. With a size of 18, a top of
        // -18 is off screen, while -17 still shows one row.
        item.state.offScreen = !m_area.IsShownOnScreen() || shown.y + grid.swatch <= 0 ||
                               shown.y >= m_area.GetClientSize().y;
        items.push_back(item);
    }
}

bool SwatchAnswers::Act(int child, int index)
{
    // Takes off the list item at the front: child 1 is position 0, and child 0, the list itself,
    // becomes -1 and is refused.
    const int position = child - 1;
    if (position < 0 || position >= static_cast<int>(m_panel.VisibleSwatches().size()) || index < 0 || index > 1)
        return false;
    m_panel.ApplySwatch(position, index);
    return true;
}

// Selects the swatch and gives its colour to the host, with channel 0 for fill and 1 for stroke.
// Without a host only the selection changes. Callers check the position first.
void ColorPalettesPanel::ApplySwatch(int position, int channel)
{
    if (position != m_selectedSwatch) {
        m_selectedSwatch = position;
        UpdateTools();
        m_area->Refresh();
    }
    if (m_host)
        m_host->ApplyPaintColour(channel, GetSwatchColour(position));
}

// Resets the fields only; it neither releases the mouse capture nor repaints. Handlers that still
// need the drag's source or gap copy them before calling this.
void ColorPalettesPanel::EndDragState()
{
    m_pressed = -1;
    m_dragSource = m_dragTarget = m_drop = -1;
    m_dragging = false;
}

// Ends a press in one of three ways: without a drag the colour goes to the fill, a drop inside the
// area moves the swatch, and a drop outside removes it.
void ColorPalettesPanel::OnSwatchLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (m_area->HasCapture())
        m_area->ReleaseMouse();
    if (m_dragSource < 0 || !m_dragging) {
        // Copied because EndDragState sets it to -1. The swatch that was pressed counts, even if
        // the pointer slipped a little before the release.
        const int pressed = m_pressed;
        EndDragState();
        if (pressed >= 0 && pressed < static_cast<int>(m_visible.size()))
            ApplySwatch(pressed, 0);
        return;
    }
    // Uses the pointer's position at this moment, not the one carried by the event.
    const wxPoint at = m_area->ScreenToClient(wxGetMousePosition());
    const int source = m_dragSource;
    const int drop = m_drop;
    EndDragState();
    if (wxRect(m_area->GetClientSize()).Contains(at)) {
        // A gap of -1 means there is no place to insert, and the swatch stays where it was.
        if (drop >= 0)
            MoveSwatch(source, drop);
    } else {
        RemoveSwatch(source);
    }
    UpdateTools();
    m_hover = -1;
    m_area->Refresh();
}

void ColorPalettesPanel::OnSwatchRightDown(wxMouseEvent& event)
{
    event.Skip();
    const int p = HitTestSwatch(event.GetPosition());
    // A right click applies the colour to the stroke at once, on the press. On empty space it
    // clears the selection instead.
    if (p >= 0) {
        ApplySwatch(p, 1);
    } else if (m_selectedSwatch >= 0) {
        m_selectedSwatch = -1;
        UpdateTools();
        m_area->Refresh();
    }
}

void ColorPalettesPanel::Tell(const wxString& message, const wxString& caption, long icon)
{
    InstalledDialogs().tell(DialogParent(this), message, caption, icon);
}

// Moves the swatch at position `from` into the gap before position `to`, where the number of
// swatches stands for the end. Returns true only if the palette was changed; of the failures, only
// a failed write is reported to the user.
bool ColorPalettesPanel::MoveSwatch(int from, int to)
{
    ColorPalette* palette = Selected();
    const int n = static_cast<int>(m_visible.size());
    // The gaps on either side of a swatch leave it in place: for position 1 these are gaps 1 and
    // 2, and both are refused before any file is written.
    if (!palette || from < 0 || to < 0 || from >= n || to > n || from == to || from + 1 == to || !palette->editable)
        return false;
    const std::size_t entry = static_cast<std::size_t>(m_visible[static_cast<std::size_t>(from)]);
    // A drop at the end goes behind the last entry of the palette, hidden ones included. With
    // m_visible {0, 2} and 4 entries, gap 2 becomes entry 4, not 3.
    const std::size_t before = to < n ? static_cast<std::size_t>(m_visible[static_cast<std::size_t>(to)])
                                      : palette->colors.size();
    // Worked out from the positions as they are before the edit, but stored only once the edit has
    // succeeded, so a failure leaves the selection alone.
    const int selection = SelectionAfterMove(m_selectedSwatch, from, to);
    const PaletteEdit result = MoveSwatchEntry(*palette, entry, before);
    if (result == PaletteEdit::WriteFailed)
        Tell(_("Unable to save the palette file:\n") + Wide(palette->filePath), _("Move Swatch"), wxICON_ERROR);
    if (result != PaletteEdit::Done)
        return false;
    m_selectedSwatch = selection;
    AfterEntriesChange();
    return true;
}

// Removes the entry behind a position without asking first. Both the Delete Swatch tool and a drop
// outside the area end here.
bool ColorPalettesPanel::RemoveSwatch(int position)
{
    ColorPalette* palette = Selected();
    const int n = static_cast<int>(m_visible.size());
    if (!palette || position < 0 || position >= n || !palette->editable)
        return false;
    // Uses the number of swatches before the removal, and is kept aside until the edit is known to
    // have succeeded.
    const int selection = SelectionAfterRemove(m_selectedSwatch, position, n);
    const PaletteEdit result =
        RemoveSwatchEntry(*palette, static_cast<std::size_t>(m_visible[static_cast<std::size_t>(position)]));
    if (result == PaletteEdit::WriteFailed)
        Tell(_("Unable to save the palette file:\n") + Wide(palette->filePath), _("Remove Swatch"), wxICON_ERROR);
    if (result != PaletteEdit::Done)
        return false;
    m_selectedSwatch = selection;
    AfterEntriesChange();
    return true;
}

void ColorPalettesPanel::AfterEntriesChange()
{
    // Comes first because the layout and the tools depend on the number of visible swatches. It
    // may also lower a selection that has run past the end, so callers set m_selectedSwatch before
    // calling.
    RebuildVisibleSwatches();
    UpdateSwatchLayout();
    UpdateTools();
    if (m_area)
        m_area->Refresh();
}

// RefreshPalettes picks the palette by its remembered name, so callers commit that name first;
// otherwise the earlier palette would be looked for.
void ColorPalettesPanel::AfterListChange()
{
    RefreshPalettes();
    UpdateTools();
}

void ColorPalettesPanel::OnNewSwatch(wxCommandEvent&)
{
    ColorPalette* palette = Selected();
    if (!palette)
        return;
    if (!palette->editable) {
        Tell(_("This palette is read-only. Create a new palette to add swatches."), _("New Swatch"),
             wxICON_INFORMATION);
        return;
    }
    // Serves as the dialog's starting colour and receives the chosen one.
    wxColour colour = ToWx(DefaultSwatchColour());
    if (!InstalledDialogs().chooseColour(DialogParent(this), colour, _("Choose Swatch Color")))
        return;
    const wxString defaultName = Wide(PaletteColourName(FromWx(colour)));
    wxString value = defaultName;
    if (!InstalledDialogs().askText(DialogParent(this), _("Swatch name:"), _("New Swatch"), value))
        return;
    // Blanks around the name are cut. An answer that is then empty falls back to the suggested
    // colour name, because an entry with a blank name would not show in the grid.
    std::string name = TrimPaletteText(value.utf8_string());
    if (name.empty())
        name = defaultName.utf8_string();
    // The new entry goes to the end and has a name, so its position will be the present number of
    // visible swatches: with 5 shown, it becomes position 5.
    const int position = static_cast<int>(m_visible.size());
    const PaletteEdit result = AppendSwatch(*palette, FromWx(colour), name);
    if (result == PaletteEdit::WriteFailed)
        Tell(_("Unable to save the palette file:\n") + Wide(palette->filePath), _("New Swatch"), wxICON_ERROR);
    if (result != PaletteEdit::Done)
        return;
    m_selectedSwatch = position;
    AfterEntriesChange();
}

void ColorPalettesPanel::OnDeleteSwatch(wxCommandEvent&)
{
    if (m_selectedSwatch >= 0)
        RemoveSwatch(m_selectedSwatch);
    UpdateTools();
}

// Renames the swatch under the pointer. The first click of the pair has already been handled as a
// click, so its colour has gone to the fill before the dialog opens.
void ColorPalettesPanel::OnSwatchDoubleClick(wxMouseEvent& event)
{
    if (m_area->HasCapture())
        m_area->ReleaseMouse();
    // Clears m_pressed too, so the button release that follows a double click does not apply the
    // colour again.
    EndDragState();
    const int p = HitTestSwatch(event.GetPosition());
    ColorPalette* palette = Selected();
    if (p < 0 || !palette)
        return;
    if (!palette->editable) {
        Tell(_("This palette is read-only. Create a new palette to rename swatches."), _("Rename Swatch"),
             wxICON_INFORMATION);
        return;
    }
    const std::size_t entry = static_cast<std::size_t>(m_visible[static_cast<std::size_t>(p)]);
    // The name as stored, blanks included, whereas the dialog shows the trimmed label. Accepting
    // "Red" for a stored " Red " is therefore a change and gets written; only an exact match is
    // skipped.
    const std::string stored = entry < palette->swatchNames.size() ? palette->swatchNames[entry] : std::string();
    wxString value = GetSwatchLabel(p);
    if (!InstalledDialogs().askText(DialogParent(this), _("Swatch name:"), _("Rename Swatch"), value))
        return;
    const std::string name = TrimPaletteText(value.utf8_string());
    if (name.empty()) {
        Tell(_("Please enter a swatch name."), _("Rename Swatch"), wxICON_WARNING);
        return;
    }
    if (name == stored)
        return;
    const PaletteEdit result = RenameSwatchEntry(*palette, entry, name);
    if (result == PaletteEdit::WriteFailed)
        Tell(_("Unable to save the palette file:\n") + Wide(palette->filePath), _("Rename Swatch"), wxICON_ERROR);
    if (result != PaletteEdit::Done)
        return;
    m_selectedSwatch = p;
    AfterEntriesChange();
}

// Needs a host, an open document with an element model, and at least one used colour.
// OnAddIconColors relies on this test before it uses m_host.
bool ColorPalettesPanel::IconHasColours() const
{
    qvSvgDocument* document = m_host ? m_host->ActiveSvgDocument() : nullptr;
    return document && document->GetElementModel() && !document->GetUsedColors().empty();
}

// Builds a new menu each time, so the enabled items match the palette and the document of that
// moment. The caller owns the result.
std::unique_ptr<wxMenu> ColorPalettesPanel::BuildPaletteMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kAddPaletteItem, _("Add Palette"));
    menu->Append(kDeletePaletteItem, _("Delete Palette"));
    menu->Append(kRenamePaletteItem, _("Rename Palette"));
    menu->AppendSeparator();
    menu->Append(kSortSwatchesItem, _("Sort Swatches"));
    menu->Append(kAddIconColorsItem, _("Add Icon Colors"));
    menu->AppendSeparator();
    // The window's own command: its event travels up to the main window, whose
    // handler and enabling rule recolour the icon.
    menu->Append(kCommandRecolorWithPalette, _("Recolor Icon"));
    menu->AppendSeparator();
    menu->Append(kLoadPaletteItem, _("Load Palette..."));
    menu->Append(kSavePaletteItem, _("Save Palette..."));

    const ColorPalette* p = Selected();
    // A palette without a file cannot be deleted, renamed, sorted or given icon colours, but a
    // copy of it can still be saved.
    const bool hasFile = p && !p->filePath.empty();
    const bool editable = p && p->editable && hasFile;
    qvSvgDocument* document = m_host ? m_host->ActiveSvgDocument() : nullptr;
    const bool iconOpen = document && document->GetElementModel();
    bool hasNamed = false;
    if (p)
        for (const std::string& name : p->swatchNames)
            hasNamed = hasNamed || !TrimPaletteText(name).empty();
    // Deleting does not require an editable palette, only a file that is not a default one;
    // renaming requires both.
    menu->Enable(kDeletePaletteItem, hasFile && !IsDefaultPaletteFile(p->filePath));
    menu->Enable(kRenamePaletteItem, editable && !IsDefaultPaletteFile(p->filePath));
    menu->Enable(kSortSwatchesItem, editable && hasNamed);
    menu->Enable(kAddIconColorsItem, editable && IconHasColours());
    menu->Enable(kCommandRecolorWithPalette, p && iconOpen);
    menu->Enable(kSavePaletteItem, p != nullptr);
    return menu;
}

void ColorPalettesPanel::OnPaletteMenu(wxAuiToolBarEvent&)
{
    if (!m_toolBar)
        return;
    std::unique_ptr<wxMenu> menu = BuildPaletteMenu();
    const wxRect rect = m_toolBar->GetToolRect(kPaletteMenuTool);
    // The tool's rectangle is relative to the tool bar, while PopupMenu wants panel coordinates,
    // so the point goes through the screen. The menu opens one pixel above the tool's lower edge.
    const wxPoint at = ScreenToClient(m_toolBar->ClientToScreen(wxPoint(rect.x, rect.y + rect.height - 1)));
    // Returns once the menu is closed, so the menu lives long enough. Its commands reach the
    // handlers bound in the constructor.
    PopupMenu(menu.get(), at);
}

void ColorPalettesPanel::OnAddPalette(wxCommandEvent&)
{
    wxString value = _("New Palette");
    if (!InstalledDialogs().askText(DialogParent(this), _("Palette name:"), _("New Palette"), value))
        return;
    PaletteStore store = EditorPaletteStore();
    switch (AddPalette(store, value.utf8_string())) {
    case PaletteEdit::Done:
        // The order matters: the refresh that follows selects the palette by the remembered name.
        CommitRememberedPaletteName(store);
        AfterListChange();
        break;
    case PaletteEdit::EmptyName:
        Tell(_("Please enter a palette name."), _("New Palette"), wxICON_WARNING);
        break;
    default:
        Tell(_("Unable to create the palette file."), _("New Palette"), wxICON_ERROR);
        break;
    }
}

void ColorPalettesPanel::OnDeletePalette(wxCommandEvent&)
{
    const ColorPalette* palette = Selected();
    if (!palette)
        return;
    // The menu disables the command in these cases too, but the handler checks for itself and
    // tells the user why nothing happens.
    if (palette->filePath.empty() || IsDefaultPaletteFile(palette->filePath)) {
        Tell(_("The selected palette cannot be deleted."), _("Delete Palette"), wxICON_WARNING);
        return;
    }
    if (!InstalledDialogs().confirm(DialogParent(this), _("Do you want to delete the selected palette?"),
                                    _("Delete Palette")))
        return;
    // Copied before the deletion, as the failure message needs the path and the palette pointer is
    // not used after DeletePalette.
    const wxString path = Wide(palette->filePath);
    PaletteStore store = EditorPaletteStore();
    if (DeletePalette(store, m_selectedPalette) != PaletteEdit::Done) {
        Tell(_("Unable to delete the palette file:\n") + path, _("Delete Palette"), wxICON_ERROR);
        return;
    }
    CommitRememberedPaletteName(store);
    AfterListChange();
}

// Asks for a new name, starting from the present one, and gives each kind of failure its own
// message. A result without a case of its own changes nothing on screen and is not reported.
void ColorPalettesPanel::OnRenamePalette(wxCommandEvent&)
{
    const ColorPalette* palette = Selected();
    if (!palette)
        return;
    const wxString caption = _("Rename Palette");
    if (!palette->editable || palette->filePath.empty() || IsDefaultPaletteFile(palette->filePath)) {
        Tell(_("The selected palette cannot be renamed."), caption, wxICON_WARNING);
        return;
    }
    wxString value = Wide(palette->name);
    if (!InstalledDialogs().askText(DialogParent(this), _("Palette name:"), caption, value))
        return;
    PaletteStore store = EditorPaletteStore();
    switch (RenamePalette(store, m_selectedPalette, value.utf8_string())) {
    case PaletteEdit::Done:
        CommitRememberedPaletteName(store);
        AfterListChange();
        break;
    case PaletteEdit::EmptyName:
        Tell(_("Please enter a palette name."), caption, wxICON_WARNING);
        break;
    case PaletteEdit::NameTaken:
        Tell(_("A palette with this name already exists."), caption, wxICON_WARNING);
        break;
    case PaletteEdit::FileExists:
        Tell(_("A palette file with this name already exists."), caption, wxICON_WARNING);
        break;
    case PaletteEdit::RenameFailed:
        Tell(_("Unable to rename the palette file."), caption, wxICON_ERROR);
        break;
    case PaletteEdit::WriteFailed:
        Tell(_("Unable to save the palette file."), caption, wxICON_ERROR);
        break;
    default:
        break;
    }
}

void ColorPalettesPanel::OnSortSwatches(wxCommandEvent&)
{
    ColorPalette* palette = Selected();
    if (!palette)
        return;
    if (!palette->editable || palette->filePath.empty()) {
        Tell(_("The selected palette cannot be sorted."), _("Sort Swatches"), wxICON_WARNING);
        return;
    }
    // The entry behind the selected position, or -1 if nothing is selected. Sorting gets its
    // address and can follow the entry, so the selection stays with the colour and not with the
    // place.
    int entry = m_selectedSwatch >= 0 && m_selectedSwatch < static_cast<int>(m_visible.size())
                    ? m_visible[static_cast<std::size_t>(m_selectedSwatch)]
                    : -1;
    const PaletteEdit result = SortPaletteSwatches(*palette, &entry);
    if (result == PaletteEdit::WriteFailed)
        Tell(_("Unable to save the palette file:\n") + Wide(palette->filePath), _("Sort Swatches"), wxICON_ERROR);
    if (result != PaletteEdit::Done)
        return;
    // The search below compares entries, so m_visible must first describe the sorted palette.
    RebuildVisibleSwatches();
    const auto found = std::find(m_visible.begin(), m_visible.end(), entry);
    // Turns the entry back into a position: with m_visible {0, 2, 3}, entry 2 is position 1. An
    // entry that is not shown leaves nothing selected.
    m_selectedSwatch = entry >= 0 && found != m_visible.end() ? static_cast<int>(found - m_visible.begin()) : -1;
    AfterEntriesChange();
}

void ColorPalettesPanel::OnAddIconColors(wxCommandEvent&)
{
    ColorPalette* palette = Selected();
    // Returns without a message, as the menu item is disabled under the same conditions.
    if (!palette || !palette->editable || palette->filePath.empty() || !IconHasColours())
        return;
    const PaletteEdit result = AddIconColoursToPalette(*palette, m_host->ActiveSvgDocument()->GetUsedColors());
    if (result == PaletteEdit::WriteFailed)
        Tell(_("Unable to save the palette file:\n") + Wide(palette->filePath), _("Add Icon Colors"), wxICON_ERROR);
    // Results other than Done and WriteFailed pass without a message and leave the grid as it is.
    if (result == PaletteEdit::Done)
        AfterEntriesChange();
}

// Imports a palette file into the editor's list. A file that cannot be read has its own message;
// the other failures share one.
void ColorPalettesPanel::OnLoadPalette(wxCommandEvent&)
{
    const wxString path = InstalledDialogs().choosePath(
        this, false, _("Load Palette"), wxString(),
        _("Palette files (*.qvpal;*.aco)|*.qvpal;*.aco|Quorvel Palette (*.qvpal)|*.qvpal|Adobe Palette "
          "(*.aco)|*.aco|All files (*.*)|*.*"));
    if (path.empty())
        return;
    PaletteStore store = EditorPaletteStore();
    switch (ImportPaletteFile(store, path.utf8_string())) {
    case PaletteEdit::Done:
        CommitRememberedPaletteName(store);
        AfterListChange();
        break;
    case PaletteEdit::ReadFailed:
        Tell(_("Unable to load the selected palette file."), _("Load Palette"), wxICON_ERROR);
        break;
    default:
        Tell(_("Unable to import the palette file."), _("Load Palette"), wxICON_ERROR);
        break;
    }
}

// Writes a copy of the selected palette to a chosen path. The list, the selection and the
// remembered name stay as they are, so this works for a read-only palette too.
void ColorPalettesPanel::OnSavePalette(wxCommandEvent&)
{
    const ColorPalette* palette = Selected();
    if (!palette)
        return;
    // The palette's name may hold characters that a file name cannot, so the suggested name is
    // cleaned first.
    const wxString path =
        InstalledDialogs().choosePath(this, true, _("Save Palette"), Wide(SanitizePaletteFileName(palette->name)) + ".qvpal",
                                      _("Quorvel Palette (*.qvpal)|*.qvpal|All files (*.*)|*.*"));
    if (path.empty())
        return;
    if (SavePaletteCopy(*palette, path.utf8_string()) != PaletteEdit::Done)
        Tell(_("Unable to save the palette file."), _("Save Palette"), wxICON_ERROR);
}

}  // namespace sw
