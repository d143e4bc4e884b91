/*
 * Builds the badge overlay dialog, keeps its list of overlay files and turns the controls into an
 * export request. The overlay vector is the real state: the list rows, the suffix box and the
 * preview are views of it, tied together by the index of the selected row. Changes to the set of
 * files go through a rebuild of the list, which selects the first row, shows it and validates.
 * Typing in a box validates directly, and validation alone decides the error text and the confirm
 * button. The constructor must create the controls before it restores settings, and bind the
 * handlers before it first fills the list.
 */
#include "explorer/ui/OverlayDialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/engine/BatchSelection.h"
#include "common/files/SourceFile.h"
#include "common/raster/ExportGate.h"
#include "common/text/TextConversion.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "explorer/ui/BitmapExportConfirmation.h"
#include "explorer/ui/GeometryDialog.h"
#include "ui/DialogFrame.h"
#include "ui/LongPathPrefixes.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvPathTextCtrl.h"
#include "ui/WrappedLabel.h"
#include "ui/ListColumnWidth.h"

namespace sw {

namespace {

// Widths are in DIP and go through FromDIP before they reach a control. The hints, the error text
// and the overlay list share this width, so the column has one right edge.
constexpr int kOverlayWrapDip = 500;
constexpr int kOverlayPreviewDip = 64;
// The raster is asked for in plain pixels, while the bitmap control above is sized in DIP; the two
// are separate units that happen to share a number.
constexpr int kOverlayPreviewPixels = 64;

bool ReadOverlayNumber(const wxString& text, double& value) { return ParseBatchDecimal(text, value); }

// Accepts sizes above 0 up to and including 100: "0" fails, "0.5" and "100" pass, "100.5" fails.
// Both Validate and the remembered setting use this test, so a change here affects what is
// accepted from either.
bool IsOverlaySize(const wxString& text)
{
    double value = 0;
    return ReadOverlayNumber(text, value) && std::isfinite(value) && value > 0 && value <= 100;
}

// Unlike the size, zero is a valid answer here, and there is no upper bound. It serves the margin
// and the cutout clearance.
bool IsNonNegativeNumber(const wxString& text)
{
    double value = 0;
    return ReadOverlayNumber(text, value) && std::isfinite(value) && value >= 0;
}

wxStaticText* MakeOverlayLabel(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    label->SetForegroundColour(DialogTextColour());
    return label;
}

wxCheckBox* MakeOverlayCheck(wxWindow* parent, const wxString& label, const wxString& name)
{
    auto* box = new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               name);
    box->SetForegroundColour(DialogTextColour());
    return box;
}

// The default for overlayChooser. On cancel it returns false and leaves the caller's vector
// untouched; on OK it replaces the vector's content instead of appending to it.
bool ChooseOverlayFilesWithToolkit(wxWindow* parent, const wxString& folder, std::vector<wxString>& chosen)
{
    wxFileDialog dialog(parent, _("Choose overlay SVG files"), folder, wxString(), _("SVG files (*.svg)|*.svg"),
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxArrayString paths;
    dialog.GetPaths(paths);
    chosen.assign(paths.begin(), paths.end());
    return true;
}

// Keeps the buttons on screen: the panel scrolls when the list or the
// screen would push them off it.
void FitOverlayDialogToDisplay(wxDialog* dialog, wxScrolledWindow* panel, wxSizer* dialogSizer, wxSizer* panelSizer)
{
    // A window that lies on no display gives wxNOT_FOUND, and the first display is then used for
    // the measurements.
    const int index = wxDisplay::GetFromWindow(dialog);
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    panel->SetScrollRate(dialog->FromDIP(12), dialog->FromDIP(12));
    // With the panel's minimum at zero, the dialog sizer's minimum below measures only what
    // surrounds the panel, such as the button row. Without this the panel's own height would be
    // counted against the room left for it.
    panel->SetMinSize(wxSize(0, 0));
    const int dialogMin = dialogSizer->GetMinSize().GetHeight();
    const wxSize content = panelSizer->GetMinSize();
    // The panel gets the smaller of its content and the room on the screen, with a floor for tiny
    // displays. At 100% scale, a work area 768 high with 60 for the buttons leaves 768 - 90 - 60 =
    // 618; content of 700 asks for 712, so the panel becomes 618 high and scrolls. Content of 400
    // would get 412 and need no scrolling.
    const int width = std::min(std::max(dialog->FromDIP(180), work.width - dialog->FromDIP(50)),
                               content.GetWidth() + dialog->FromDIP(20));
    const int height = std::min(std::max(dialog->FromDIP(100), work.height - dialog->FromDIP(90) - dialogMin),
                                content.GetHeight() + dialog->FromDIP(12));
    panel->SetMinSize(wxSize(width, height));
    // An earlier minimum could keep Fit from shrinking the dialog, so it is cleared first. The
    // fitted size then becomes the new minimum, and the user can only enlarge the window.
    dialog->SetMinSize(wxDefaultSize);
    dialog->Fit();
    dialog->SetMinSize(dialog->GetSize());
    panel->FitInside();
    dialog->SetEscapeId(wxID_CANCEL);
    dialog->Centre(wxBOTH);
    wxPoint at = dialog->GetPosition();
    const wxSize size = dialog->GetSize();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A dialog 900 wide on a work area 800 wide starting at 0 would give an upper bound
    // of -100; the max makes it 0, so the left edge stays visible.
    at.x = std::clamp(at.x, work.x, std::max(work.x, work.x + work.width - size.GetWidth()));
    at.y = std::clamp(at.y, work.y, std::max(work.y, work.y + work.height - size.GetHeight()));
    dialog->Move(at);
}

}  // namespace

// An empty string is the only failure signal: an unreadable file, a file without bytes and an SVG
// that does not render all look the same to the caller, and the encoder's message is dropped.
std::string RenderOverlayPreview(const wxString& path)
{
    // A path of the list may name a FIFO or a device: the snapshot read
    // opens without blocking and refuses anything but a regular file.
    DiskBaseline snapshot;
    if (!ReadSourceFileSnapshot(std::filesystem::path(WxToPathBytes(path)), snapshot, nullptr,
                                kOverlayPreviewByteLimit) ||
        snapshot.bytes.empty())
        return std::string();
    std::string png;
    std::string message;
    if (!EncodeBatchRaster(snapshot.bytes, Colour(0, 0, 0, 255), "png", {kOverlayPreviewPixels}, png, message))
        return std::string();
    return png;
}

// The options and overlays passed in are the starting values. A usable remembered overlay list
// replaces the passed one as a whole further down; the two are not merged.
IconExplorerOverlayDialog::IconExplorerOverlayDialog(wxWindow* parent, const wxString& initialOutputFolder,
                                                     const IconExplorerBatchOverlayOptions& options,
                                                     const std::vector<IconExplorerExportOverlayInput>& overlays)
    : wxDialog(parent, wxID_ANY, _("Add Badge Overlays"), wxDefaultPosition, wxDefaultSize, kResizableDialogStyle,
               wxS("dialog")),
      m_settings("overlay"),
      m_overlays(overlays)
{
    // Assigned here because the function is local to this source file and cannot be named in the
    // header. The Add handler reads the member at each click, so a replacement set after
    // construction takes effect.
    overlayChooser = ChooseOverlayFilesWithToolkit;
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    m_panel = MakeBatchOptionsPanel(this);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* column =
        AddExplorerBatchHeader(m_panel, panelSizer, spacing, GetTitle(), OverlayBatchDescription(), kOverlayWrapDip);
    column->AddSpacer(spacing.sectionGap);
    // Puts a control across the full column width and adds the gap below it, so the order of the
    // calls is the order on screen.
    const auto add = [&](wxWindow* window, int gap) {
        column->Add(window, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        column->AddSpacer(gap);
    };

    add(MakeOverlayLabel(m_panel, _("&Overlay SVG files:")), spacing.buttonBorder);
    m_list = new wxListCtrl(m_panel, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(kOverlayWrapDip, 112)),
                            wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, wxS("Overlay SVG files"));
    // The suffix's column as wide as its heading in the interface language,
    // the file's column taking the rest of the list's width up to its own.
    const int suffixWidth = std::max(FromDIP(140), ListColumnWidth(*m_list, {_("Filename suffix")}));
    // At 100% scale with the suffix column at 140, the file column gets min(340, 500 - 140 - 8) =
    // 340. A translated heading that needs 200 leaves 292 instead. The floor of 120 on insertion
    // keeps paths readable when a very long heading takes nearly everything.
    const int fileWidth = std::min(FromDIP(340), FromDIP(kOverlayWrapDip) - suffixWidth - FromDIP(8));
    m_list->InsertColumn(0, _("Overlay file"), wxLIST_FORMAT_LEFT, std::max(fileWidth, FromDIP(120)));
    m_list->InsertColumn(1, _("Filename suffix"), wxLIST_FORMAT_LEFT, suffixWidth);
    add(m_list, spacing.innerGap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_add = new wxButton(m_panel, wxID_ANY, _("&Add overlays..."), wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, wxS("Add overlays"));
    m_remove = new wxButton(m_panel, wxID_ANY, _("&Remove overlay"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxS("Remove overlay"));
    buttons->Add(m_add, 0, wxRIGHT, spacing.buttonBorder);
    buttons->Add(m_remove, 0);
    column->Add(buttons, 0, wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.sectionGap);

    auto* selectedRow = new wxBoxSizer(wxHORIZONTAL);
    auto* selectedColumn = new wxBoxSizer(wxVERTICAL);
    selectedColumn->Add(MakeOverlayLabel(m_panel, _("Selected overlay filename &suffix (optional):")), 0,
                        wxBOTTOM, spacing.buttonBorder);
    m_suffix = new wxTextCtrl(m_panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("Selected overlay filename suffix"));
    selectedColumn->Add(m_suffix, 0, wxEXPAND | wxBOTTOM, spacing.buttonBorder);
    // Starts empty; ShowSelectedOverlay fills it when the selected file gives no preview.
    m_previewNote = MakeOverlayLabel(m_panel, wxString());
    m_previewNote->SetName(wxS("Selected overlay preview note"));
    selectedColumn->Add(m_previewNote, 0, wxEXPAND);
    selectedRow->Add(selectedColumn, 1, wxEXPAND | wxRIGHT, spacing.sideMargin);
    // An empty PNG stands for no overlay yet. The control has its full size from the start, so the
    // row keeps its room while the constructor measures the dialog.
    m_preview = new wxStaticBitmap(m_panel, wxID_ANY, MakeCheckerboardPreview(this, std::string(), kOverlayPreviewDip),
                                   wxDefaultPosition, FromDIP(wxSize(kOverlayPreviewDip, kOverlayPreviewDip)), 0,
                                   wxS("Selected overlay preview"));
    selectedRow->Add(m_preview, 0);
    column->Add(selectedRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.sectionGap);

    add(MakeOverlayLabel(m_panel, _("&Position:")), spacing.buttonBorder);
    wxArrayString anchors;
    // Entries are added in anchor order, so the index of a choice is the anchor's number.
    // GetRequest relies on this and reads the selection as the anchor without a lookup.
    for (int anchor = 0; anchor <= 8; ++anchor)
        anchors.Add(OverlayAnchorName(anchor));
    m_position = new qvThemedChoice(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, anchors, 0,
                                    wxDefaultValidator, wxS("Overlay position"));
    add(m_position, spacing.innerGap);

    auto* grid = new wxFlexGridSizer(2, spacing.buttonBorder, spacing.sectionGap);
    grid->AddGrowableCol(0, 1);
    grid->AddGrowableCol(1, 1);
    grid->Add(MakeOverlayLabel(m_panel, _("Overlay si&ze (%):")), 0);
    grid->Add(MakeOverlayLabel(m_panel, _("Edge &margin (SVG units):")), 0);
    m_size = new wxTextCtrl(m_panel, wxID_ANY, FormatBatchDecimal(options.sizePercent), wxDefaultPosition,
                            wxDefaultSize, 0, wxDefaultValidator, wxS("Overlay size (%)"));
    m_margin = new wxTextCtrl(m_panel, wxID_ANY, FormatBatchDecimal(options.margin), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, wxS("Edge margin (SVG units)"));
    grid->Add(m_size, 0, wxEXPAND);
    grid->Add(m_margin, 0, wxEXPAND);
    column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.buttonBorder);
    auto* hint = MakeOverlayLabel(m_panel, _("Fit the overlay proportionally inside this percentage of the shorter "
                                             "canvas side. Bounds include supported strokes and may leave extra "
                                             "space."));
    WrapLabel(*hint, FromDIP(kOverlayWrapDip));
    add(hint, spacing.innerGap);
    m_cutout = MakeOverlayCheck(m_panel, _("Make badge &cutout"), wxS("Make badge cutout"));
    m_cutout->SetValue(options.cutout);
    add(m_cutout, spacing.buttonBorder);
    auto* clearanceRow = new wxBoxSizer(wxHORIZONTAL);
    m_clearanceLabel = MakeOverlayLabel(m_panel, _("Cutout c&learance (SVG units):"));
    clearanceRow->Add(m_clearanceLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing.innerGap);
    m_clearance = new wxTextCtrl(m_panel, wxID_ANY, FormatBatchDecimal(options.clearance), wxDefaultPosition,
                                 wxSize(FromDIP(100), -1), 0, wxDefaultValidator, wxS("Cutout clearance (SVG units)"));
    clearanceRow->Add(m_clearance, 0);
    column->Add(clearanceRow, 0, wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.sectionGap);

    add(MakeOverlayLabel(m_panel, _("Output &folder:")), spacing.buttonBorder);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new qvPathTextCtrl(m_panel, initialOutputFolder, wxS("Output folder"));
    folderRow->Add(m_folder, 1, wxEXPAND);
    auto* browse = new wxButton(m_panel, wxID_ANY, _("&Browse..."), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("Browse"));
    folderRow->Add(browse, 0, wxLEFT, spacing.innerGap);
    column->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.innerGap);
    m_replace = MakeOverlayCheck(m_panel, _("Replace e&xisting files"), wxS("Replace existing files"));
    add(m_replace, spacing.innerGap);
    // Empty until Validate writes the first problem into it.
    m_error = MakeOverlayLabel(m_panel, wxString());
    m_error->SetName(wxS("Add Badge Overlays error"));
    add(m_error, spacing.innerGap);
    m_panel->SetSizer(panelSizer);
    dialogSizer->Add(m_panel, 1, wxEXPAND);
    m_ok = AddExplorerDialogActionRow(this, dialogSizer, spacing, _("Preview Changes"), false);
    SetSizer(dialogSizer);

    // An anchor outside 0 to 8 falls back to 8, the last entry, so the choice starts with a
    // selection.
    m_position->SetSelection(options.anchor >= 0 && options.anchor <= 8 ? options.anchor : 8);
    // Registered after the controls hold the caller's options. The text boxes hand over the same
    // tests that Validate applies, so the rules for remembered and typed values stay in one place.
    m_settings.Choice("position", m_position);
    m_settings.Text("size-percent", m_size, IsOverlaySize);
    m_settings.Text("margin", m_margin, IsNonNegativeNumber);
    m_settings.Text("clearance", m_clearance, IsNonNegativeNumber);
    m_settings.Toggle("cutout", m_cutout);
    m_settings.Text("output-folder", m_folder, IsAbsolutePathText);
    m_settings.Toggle("replace-existing", m_replace);
    {
        // The store holds one flat list: path, suffix, path, suffix. It is taken whole or not at
        // all: an odd count, more than 2 * 128 = 256 strings, a relative path or a bad suffix
        // rejects everything. An empty or rejected list leaves the caller's overlays in place.
        const std::vector<wxString> stored = m_settings.Store().GetStringList("overlays", {});
        bool usable = !stored.empty() && stored.size() % 2 == 0 && stored.size() <= 2 * kMaxRememberedOverlays;
        for (std::size_t i = 0; usable && i < stored.size(); i += 2)
            usable = IsAbsolutePathText(stored[i]) && IsValidFileNameSuffix(stored[i + 1]);
        if (usable) {
            m_overlays.clear();
            for (std::size_t i = 0; i < stored.size(); i += 2)
                m_overlays.push_back({std::filesystem::path(WxToPathBytes(stored[i])), stored[i + 1].utf8_string()});
        }
    }

    // The row index equals the index in m_overlays, because RefreshOverlayList inserts the rows in
    // vector order.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        m_selected = static_cast<int>(event.GetIndex());
        ShowSelectedOverlay();
    });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        std::vector<wxString> chosen;
        if (overlayChooser && overlayChooser(this, m_folder->GetPath(), chosen))
            AddOverlayPaths(chosen);
    });
    // The bounds test guards the erase against having no selection, where m_selected is -1. The
    // refresh afterwards moves the selection to the first remaining overlay rather than to a
    // neighbour of the removed one.
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_overlays.size())
            m_overlays.erase(m_overlays.begin() + m_selected);
        RememberOverlays();
        RefreshOverlayList();
    });
    // Writes each keystroke through to the selected overlay and its row. A suffix that is invalid
    // for the moment still goes into the vector, where Validate reports it, but RememberOverlays
    // declines to store it.
    m_suffix->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_overlays.size()) {
            m_overlays[static_cast<std::size_t>(m_selected)].suffix = m_suffix->GetValue().utf8_string();
            m_list->SetItem(m_selected, 1, m_suffix->GetValue());
            RememberOverlays();
        }
        Validate();
    });
    // The folder box is cast to its base class so that the braced list has a single element type.
    for (wxTextCtrl* field : {static_cast<wxTextCtrl*>(m_size), m_margin, m_clearance,
                              static_cast<wxTextCtrl*>(m_folder)})
        field->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            // Skipping lets any further handlers of the same text event run as well.
            event.Skip();
            Validate();
        });
    m_cutout->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        event.Skip();
        Validate();
    });
    // The folder box changes only when the chooser returns true, so a declined choice keeps the
    // typed text.
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxString chosen;
        if (chooser && chooser(this, m_folder->GetPath(), chosen))
            m_folder->SetValue(chosen);
    });
    // Checked again at the click, so the dialog cannot end with wxID_OK on values that fail,
    // however the button's enabled state came about.
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Validate())
            EndModal(wxID_OK);
    });

    // Runs once the handlers are bound, so that selecting the first row reaches them. It also
    // validates, which puts the note and error text in place before the next call measures the
    // content.
    RefreshOverlayList();
    FitOverlayDialogToDisplay(this, m_panel, dialogSizer, panelSizer);
    m_add->SetFocus();
    // Giving a child the focus can scroll the panel to it; this returns the view to the heading.
    m_panel->Scroll(0, 0);
}

// Each path is compared with the growing list, so a file that appears twice in one call is added
// once. The list is saved and rebuilt even if nothing was new, which moves the selection back to
// the first row.
void IconExplorerOverlayDialog::AddOverlayPaths(const std::vector<wxString>& paths)
{
    for (const wxString& path : paths) {
        const bool listed = std::any_of(m_overlays.begin(), m_overlays.end(), [&](const auto& overlay) {
            return IsSameBatchFile(PathBytesToWx(overlay.path.string()), path);
        });
        if (listed)
            continue;
        const std::filesystem::path file(WxToPathBytes(path));
        // Only the last extension is dropped: "check.svg" gets the suffix "-check", and
        // "new.badge.svg" gets "-new.badge".
        m_overlays.push_back({file, "-" + file.stem().string()});
    }
    RememberOverlays();
    RefreshOverlayList();
}

// Rebuilds the rows from m_overlays and must follow every change to the set of files, since rows
// and vector are matched by index alone.
void IconExplorerOverlayDialog::RefreshOverlayList()
{
    // After an insertion or removal the old index may name another overlay or none, so it is
    // dropped before the rows go.
    m_selected = -1;
    m_list->DeleteAllItems();
    for (std::size_t i = 0; i < m_overlays.size(); ++i) {
        // Only the shown text loses its long path prefix; the vector keeps the full path for
        // reading, comparing and saving.
        const long row = m_list->InsertItem(static_cast<long>(i),
                                            StripLongPathPrefix(FromUtf8Marked(m_overlays[i].path.string())));
        m_list->SetItem(row, 1, wxString::FromUTF8(m_overlays[i].suffix));
    }
    if (!m_overlays.empty()) {
        m_selected = 0;
        // Selecting the row raises the selection event, which shows it.
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // Needed for an empty list, where no selection event comes: it clears the suffix and preview
    // and disables Remove.
    ShowSelectedOverlay();
}

// Brings the suffix box, the Remove button, the preview and the note in line with m_selected. The
// overlay file is read and rendered anew on each call, so a file changed on disk shows its current
// content when selected again.
void IconExplorerOverlayDialog::ShowSelectedOverlay()
{
    const bool valid = m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_overlays.size();
    // Removing the last overlay disables Remove under the focus: the list
    // takes it.
    sw::EnableHandingFocus(m_suffix, valid, m_list);
    sw::EnableHandingFocus(m_remove, valid, m_list);
    // ChangeValue raises no text event. With SetValue, merely selecting a row would run the suffix
    // handler and save the list again.
    m_suffix->ChangeValue(valid ? wxString::FromUTF8(m_overlays[static_cast<std::size_t>(m_selected)].suffix)
                                : wxString());
    std::string png;
    wxString note;
    if (valid) {
        png = RenderOverlayPreview(PathBytesToWx(m_overlays[static_cast<std::size_t>(m_selected)].path.string()));
        // A missing preview is only a note, not an error: Validate does not look at it, and the
        // button can still be enabled.
        if (png.empty())
            note = _("Preview unavailable. The SVG will be validated when preparing the plan.");
    }
    m_preview->SetBitmap(MakeCheckerboardPreview(this, png, kOverlayPreviewDip));
    m_previewNote->SetLabel(note);
    // Narrower than the other texts, because the preview bitmap stands beside it.
    WrapLabel(*m_previewNote, FromDIP(400));
    Validate();
}

// Reports one problem at a time, in the order of the chain below. It also sets the enabled state
// of the clearance controls, so it has to run whenever the cutout box changes.
bool IconExplorerOverlayDialog::Validate()
{
    m_clearance->Enable(m_cutout->GetValue());
    m_clearanceLabel->Enable(m_cutout->GetValue());
    wxString message;
    // The clearance counts only while the cutout is on: "abc" in that box blocks nothing once the
    // cutout is switched off. The suffixes come last and are looked at only when all the fields
    // pass.
    if (m_overlays.empty())
        message = _("Add at least one overlay SVG file.");
    else if (!IsOverlaySize(m_size->GetValue()))
        message = _("Enter an overlay size greater than 0 and no greater than 100 percent.");
    else if (!IsNonNegativeNumber(m_margin->GetValue()))
        message = _("Enter a finite, nonnegative margin in SVG units.");
    else if (m_cutout->GetValue() && !IsNonNegativeNumber(m_clearance->GetValue()))
        message = _("Enter a finite, nonnegative cutout clearance in SVG units.");
    else if (!IsAbsolutePathText(m_folder->GetPath()))
        message = _("Choose an absolute output folder.");
    else
        for (const IconExplorerExportOverlayInput& overlay : m_overlays)
            if (!IsValidFileNameSuffix(wxString::FromUTF8(overlay.suffix))) {
                // Any overlay in the list can cause this, not just the selected one, so the
                // message may concern a row other than the one being edited.
                message = _("The suffix must be a valid filename fragment, not a path.");
                break;
            }
    m_error->SetLabel(message);
    WrapLabel(*m_error, FromDIP(kOverlayWrapDip));
    m_ok->Enable(message.empty());
    // A message that appears, vanishes or wraps to another line changes the content's height, so
    // the layout and the scroll range are worked out again.
    m_panel->Layout();
    m_panel->FitInside();
    return message.empty();
}

// Stores all overlays or none. With more than 128 entries, one relative path or one bad suffix, it
// returns before writing, and the list stored earlier stays as it was. The limits match those the
// constructor applies when reading, so what is written can be read back.
void IconExplorerOverlayDialog::RememberOverlays()
{
    if (m_overlays.size() > kMaxRememberedOverlays)
        return;
    std::vector<wxString> texts;
    for (const IconExplorerExportOverlayInput& overlay : m_overlays) {
        const wxString path = PathBytesToWx(overlay.path.string());
        const wxString suffix = wxString::FromUTF8(overlay.suffix);
        if (!IsAbsolutePathText(path) || !IsValidFileNameSuffix(suffix))
            return;
        texts.push_back(path);
        texts.push_back(suffix);
    }
    m_settings.Check(m_settings.Store().SetStringList("overlays", texts));
}

// Reads the controls as they stand and does not validate. After wxID_OK the size, margin and
// folder have passed Validate; called earlier, unreadable numbers give the fallbacks below.
IconExplorerExportRequest IconExplorerOverlayDialog::GetRequest() const
{
    IconExplorerExportRequest request;
    // Emptied so that the request asks for no PNG sizes, whatever a new request starts with.
    request.options.pngSizes.clear();
    IconExplorerBatchOverlayOptions overlay;
    // No selection is -1 and becomes anchor 0.
    overlay.anchor = std::max(0, m_position->GetSelection());
    double value = 0;
    overlay.sizePercent = ReadOverlayNumber(m_size->GetValue(), value) ? value : 40;
    overlay.margin = ReadOverlayNumber(m_margin->GetValue(), value) ? value : 0;
    overlay.cutout = m_cutout->GetValue();
    // The condition covers both tests, as && binds tighter than the conditional operator. With the
    // cutout off the clearance is 1, even if the disabled box still says "3".
    overlay.clearance = overlay.cutout && ReadOverlayNumber(m_clearance->GetValue(), value) ? value : 1;
    request.options.overlay = overlay;
    request.options.outputFolder = std::filesystem::path(WxToPathBytes(m_folder->GetPath()));
    request.options.replaceExisting = m_replace->GetValue();
    return request;
}

}  // namespace sw
