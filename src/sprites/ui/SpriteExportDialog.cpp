/*
 * Asks where and how to export a sprite's icons, and asks again before files are replaced; no file
 * is written here. The dialog's controls feed OnExport, which checks the folder and, for PNG, the
 * sizes, and stores the options just before it closes with OK. Read GetOptions after ShowModal has
 * returned wxID_OK, since until then it holds defaults. The position of an entry in the format and
 * scope choices is its meaning, so the order they are filled in matters.
 */
#include "sprites/ui/SpriteExportDialog.h"

#include <algorithm>
#include <string>

#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteEngineText.h"
#include "sprites/ui/SpriteToolBar.h"
#include "svg/document/DocumentServices.h"
#include "ui/ColourTextButton.h"
#include "ui/SvgBitmaps.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// The spaces widen the button, since its best size is measured from the label.
wxString PaddedLabel(const wxString& label) { return "  " + label + "  "; }

void ShowExportRefusal(const wxString& text)
{
    swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(text), wxOK | wxICON_INFORMATION,
                                                _("Export Sprite Icons"), {});
}

}  // namespace

// Collects into a local list, so sizes keeps its old content whenever the text is refused. One bad
// piece refuses the whole text rather than being dropped.
bool ParseSpriteExportSizes(const wxString& text, std::vector<std::int32_t>& sizes)
{
    std::vector<std::int32_t> read;
    // Working on UTF-8 bytes means a digit from another script shows up as bytes outside 0 to 9
    // and is refused below.
    const std::string bytes = text.utf8_string();
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Cuts at the next separator and steps past it. "24, 32" gives "24", then an empty piece
        // between comma and space, then "32"; the last piece has no separator after it and moves
        // at to the end, which stops the loop.
        const std::size_t end = bytes.find_first_of(",; \t\r\n", at);
        const std::string piece = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? bytes.size() : end + 1;
        // Empty pieces come from neighbouring or trailing separators and are not an error.
        if (piece.empty())
            continue;
        // This test has to precede the conversion: at most four digits, so up to 9999, can neither
        // overflow nor make stoi throw. A sign or a decimal point is refused here as well.
        if (piece.size() > 4 || !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const std::int32_t value = std::stoi(piece);
        // Duplicates are compared as numbers, not as typed, so "24,024" is refused.
        if (value < 1 || value > 2048 || std::find(read.begin(), read.end(), value) != read.end())
            return false;
        read.push_back(value);
        // Tested after the push, so 32 sizes pass and the 33rd is refused.
        if (read.size() > 32)
            return false;
    }
    // An empty text, or one of separators alone, gets this far without a size.
    if (read.empty())
        return false;
    std::sort(read.begin(), read.end());
    sizes = std::move(read);
    return true;
}

bool IsUsableExportFolder(const wxString& folder)
{
    // The absolute test matters because a relative path would be looked up from the process's
    // working directory and could exist there by chance.
    return !folder.empty() && wxFileName(folder).IsAbsolute() && wxFileName::DirExists(folder);
}

// Builds the controls, binds the events and brings the controls in line with the format before
// measuring. The size is fixed last, when all texts have been wrapped.
SpriteExportDialog::SpriteExportDialog(wxWindow* parent, const wxString& currentId, std::size_t iconCount,
                                       const wxString& folder)
    : wxDialog(parent, wxID_ANY, _("Export Sprite Icons"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      m_iconCount(iconCount)
{
    const int margin = FromDIP(18);
    const int gap = FromDIP(12);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    wxString art = SpriteToolIconSvg(kSpriteExportIcons);
    // The colour is replaced in the SVG text before theming, so ThemeIconSvg works on black
    // artwork, and both steps must come before the bitmap is made.
    art.Replace("#E0E0E0", "#000000");
    ThemeIconSvg(art);
    auto* illustration = new wxStaticBitmap(this, wxID_ANY, MakeSvgBitmapBundle(art, 80, 80));
    illustration->SetName("sprite.export.illustration");
    outer->Add(illustration, 0, wxALL, margin);

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, _("Export Sprite Icons"));
    // The face where the desktop has it, else the dialog's own family.
    wxFont font = GetFont();
    // A failed SetFaceName may leave the font unusable, so it is fetched again from the dialog
    // before size and weight are set.
    if (!font.SetFaceName("Segoe UI") || !font.IsOk())
        font = GetFont();
    font.SetPixelSize(wxSize(0, 22));
    font.SetNumericWeight(300);
    heading->SetFont(font);
    // Wrapped after the font is set, because where lines break depends on the width of the glyphs.
    sw::WrapLabel(*heading, FromDIP(540));
    column->Add(heading, 0, wxBOTTOM, gap);
    auto* intro = new wxStaticText(this, wxID_ANY,
                                   _("Export separate files from this sprite. Exporting does not save or change the "
                                     "sprite."));
    sw::WrapLabel(*intro, FromDIP(540));
    column->Add(intro, 0, wxBOTTOM, gap);

    auto* grid = new wxFlexGridSizer(2, gap, gap);
    // Column 1 holds the fields, so extra width goes to them and not to the labels.
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Export folder:")), 0, wxALIGN_CENTER_VERTICAL);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(this, wxID_ANY, folder, wxDefaultPosition, wxSize(FromDIP(300), -1));
    m_folder->SetMaxLength(32767);
    m_folder->SetName("sprite.export.directory");
    folderRow->Add(m_folder, 1, wxEXPAND | wxRIGHT, FromDIP(6));
    auto* browse = new wxButton(this, wxID_ANY, _("Browse..."));
    browse->SetName("sprite.export.browse");
    folderRow->Add(browse);
    grid->Add(folderRow, 1, wxEXPAND);

    grid->Add(new wxStaticText(this, wxID_ANY, _("Format:")), 0, wxALIGN_CENTER_VERTICAL);
    m_format = new wxChoice(this, wxID_ANY);
    m_format->SetName("sprite.export.format");
    // SVG must stay at position 0 and PNG at 1: UpdateFormatControls and OnExport both test for 1.
    m_format->Append(_("SVG - one file per icon"));
    m_format->Append(_("PNG - one file per icon and size"));
    m_format->SetSelection(0);
    grid->Add(m_format, 1, wxEXPAND);

    grid->Add(new wxStaticText(this, wxID_ANY, _("Icons:")), 0, wxALIGN_CENTER_VERTICAL);
    m_scope = new wxChoice(this, wxID_ANY);
    m_scope->SetName("sprite.export.scope");
    // A long id would stretch the dialog. One of 80 characters shows its first 72 and three dots,
    // one of exactly 72 is shown whole; the tooltip below carries the full id.
    const wxString shownId = currentId.length() > 72 ? currentId.Left(72) + "..." : currentId;
    // Position 1, all icons, is what OnExport tests for; the current icon is position 0 and the
    // default.
    m_scope->Append(wxString::Format(_("Current icon (%s)"), shownId));
    m_scope->Append(wxString::Format(_("All icons (%zu)"), iconCount));
    m_scope->SetSelection(0);
    m_scope->SetToolTip(currentId);
    grid->Add(m_scope, 1, wxEXPAND);

    m_sizesLabel = new wxStaticText(this, wxID_ANY, _("PNG sizes (px):"));
    grid->Add(m_sizesLabel, 0, wxALIGN_CENTER_VERTICAL);
    // The preset goes through the same parser as typed text, so a new preset has to satisfy
    // ParseSpriteExportSizes.
    m_sizes = new wxTextCtrl(this, wxID_ANY, "24,32,48,64");
    m_sizes->SetMaxLength(256);
    m_sizes->SetName("sprite.export.sizes");
    grid->Add(m_sizes, 1, wxEXPAND);
    // The empty cell takes the label column, which puts the help text under its field.
    grid->AddSpacer(0);
    m_sizesHelp = new wxStaticText(this, wxID_ANY,
                                   _("Separate sizes with commas, for example 24,32,48,64. Use up to 32 different "
                                     "sizes from 1 to 2048 px."));
    sw::WrapLabel(*m_sizesHelp, FromDIP(420));
    grid->Add(m_sizesHelp);

    m_colourLabel = new wxStaticText(this, wxID_ANY, _("currentColor fallback:"));
    grid->Add(m_colourLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_colour = new QvPreferenceColorButton(this, *wxBLACK, _("currentColor fallback:"), {});
    m_colour->SetName("sprite.export.currentColor");
    grid->Add(m_colour);
    grid->AddSpacer(0);
    m_colourHelp =
        new wxStaticText(this, wxID_ANY, _("Used only where the SVG uses currentColor. PNG backgrounds remain transparent."));
    sw::WrapLabel(*m_colourHelp, FromDIP(420));
    grid->Add(m_colourHelp);
    column->Add(grid, 0, wxEXPAND | wxBOTTOM, gap);

    auto* note =
        new wxStaticText(this, wxID_ANY, _("Filenames are based on the icons' SVG IDs. PNG filenames include the size."));
    sw::WrapLabel(*note, FromDIP(540));
    column->Add(note, 0, wxBOTTOM, gap);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* accept = new wxButton(this, wxID_OK, PaddedLabel(_("Export")));
    accept->SetName("sprite.export.accept");
    accept->SetDefault();
    // A sprite without icons can still open the dialog, but Export is disabled; OnExport tests the
    // count again for calls that do not come from the button.
    accept->Enable(iconCount > 0);
    accept->SetMinSize(accept->GetBestSize());
    auto* cancel = new wxButton(this, wxID_CANCEL, PaddedLabel(_("Cancel")));
    cancel->SetName("sprite.export.cancel");
    cancel->SetMinSize(cancel->GetBestSize());
    buttons->Add(accept, 0, wxRIGHT, gap);
    buttons->Add(cancel);
    column->Add(buttons, 0, wxEXPAND);
    outer->Add(column, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, margin);
    SetSizer(outer);

    m_format->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateFormatControls(); });
    // The handler does not skip the event, so the dialog's built-in handling of wxID_OK does not
    // run and OnExport alone decides whether to close.
    accept->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxDirDialog chooser(this, _("Select Export Folder"), m_folder->GetValue(),
                            wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        // Cancelling the chooser leaves the typed folder as it was.
        if (chooser.ShowModal() == wxID_OK)
            m_folder->SetValue(chooser.GetPath());
    });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Skipping lets the dialog's own initialisation run as well.
        event.Skip();
        m_folder->SetFocus();
    });
    // The format starts as SVG, so this first call disables the PNG controls; no choice event has
    // been sent for the preset selection.
    UpdateFormatControls();
    Fit();
    // The fitted size becomes the minimum, so it has to be read after Fit; the user can enlarge
    // the dialog but not cut controls off.
    SetMinSize(GetSize());
    Centre();
}

void SpriteExportDialog::UpdateFormatControls()
{
    const bool png = m_format->GetSelection() == 1;
    // The casts give the list one element type, since the members are pointers to different
    // classes. Disabled controls keep their content, so switching to SVG and back loses no typed
    // sizes.
    for (wxWindow* part : {static_cast<wxWindow*>(m_sizesLabel), static_cast<wxWindow*>(m_sizes),
                           static_cast<wxWindow*>(m_sizesHelp), static_cast<wxWindow*>(m_colourLabel),
                           static_cast<wxWindow*>(m_colour), static_cast<wxWindow*>(m_colourHelp)})
        part->Enable(png);
}

void SpriteExportDialog::OnExport()
{
    if (m_iconCount == 0)
        return;
    // Filled in locally and copied to m_options at the end, so a refusal leaves the stored options
    // untouched and the dialog open for a correction.
    SpriteExportOptions options;
    options.allIcons = m_scope->GetSelection() == 1;
    options.png = m_format->GetSelection() == 1;
    options.folder = m_folder->GetValue();
    if (!IsUsableExportFolder(options.folder)) {
        ShowExportRefusal(_("Choose an existing export folder using its full path."));
        m_folder->SetFocus();
        return;
    }
    // Sizes and colour are read for PNG alone. An unreadable sizes text therefore does not stop an
    // SVG export, which leaves sizes empty and the colour black.
    if (options.png) {
        if (!ParseSpriteExportSizes(m_sizes->GetValue(), options.sizes)) {
            ShowExportRefusal(_("Enter up to 32 different whole-number PNG sizes from 1 to 2048 px, separated by "
                                "commas."));
            m_sizes->SetFocus();
            m_sizes->SelectAll();
            return;
        }
        const wxColour& picked = m_colour->GetColour();
        // Alpha is set to 255, so the fallback is opaque whatever the button returns.
        options.currentColor = wxColour(picked.Red(), picked.Green(), picked.Blue(), 255);
    }
    m_options = options;
    EndModal(wxID_OK);
}

// Closing the window or pressing Escape counts as no, because anything but wxID_OK gives false.
// The dialog lives on the stack and deletes its child controls when it goes.
bool ConfirmSpriteExportReplacement(wxWindow* parent, const std::vector<wxString>& paths)
{
    wxDialog dialog(parent, wxID_ANY, _("Replace Exported Files"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog");
    const int margin = dialog.FromDIP(18);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The count is passed twice: once to choose the singular or plural form, once to fill in the
    // number.
    sizer->Add(new wxStaticText(&dialog, wxID_ANY,
                                wxString::Format(wxPLURAL("Replace %zu existing file?", "Replace %zu existing files?",
                                                          paths.size()),
                                                 paths.size())),
               0, wxLEFT | wxRIGHT | wxTOP, margin);
    auto* note = new wxStaticText(&dialog, wxID_ANY,
                                  _("Only the files listed below will be replaced with the exported copies."));
    sw::WrapLabel(*note, dialog.FromDIP(580));
    sizer->Add(note, 0, wxALL, margin);
    auto* list = new wxListBox(&dialog, wxID_ANY, wxDefaultPosition, dialog.FromDIP(wxSize(580, 200)), 0, nullptr,
                               wxLB_SINGLE | wxLB_HSCROLL);
    list->SetName("sprite.export.replacements");
    for (const wxString& path : paths)
        list->Append(path);
    sizer->Add(list, 1, wxLEFT | wxRIGHT | wxEXPAND, margin);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* replace = new wxButton(&dialog, wxID_OK, PaddedLabel(_("Replace")));
    replace->SetName("sprite.export.replace");
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, PaddedLabel(_("Cancel")));
    cancel->SetName("sprite.export.replace.cancel");
    // Cancel is the default button and gets the focus below, so pressing Enter straight away
    // replaces nothing.
    cancel->SetDefault();
    buttons->Add(replace, 0, wxRIGHT, dialog.FromDIP(12));
    buttons->Add(cancel);
    sizer->Add(buttons, 0, wxALL | wxEXPAND, margin);
    dialog.SetSizer(sizer);
    dialog.Fit();
    dialog.SetMinSize(dialog.GetSize());
    dialog.Centre();
    cancel->SetFocus();
    return dialog.ShowModal() == wxID_OK;
}

}  // namespace sw
