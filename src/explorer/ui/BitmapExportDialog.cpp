/*
 * Builds the export options dialog and turns its controls into a checked request. The constructor
 * lays out the controls, attaches them to the settings and then enables the size fields to match
 * the checkboxes as they stand by that point. The action button runs OnOk, which clears old
 * errors, starts a fresh request and checks formats, sizes, folder and suffix from top to bottom.
 * The first problem goes through ShowFieldError and leaves the dialog open; with none, the request
 * is completed and the dialog ends with wxID_OK.
 */
#include "explorer/ui/BitmapExportDialog.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/text/TextConversion.h"
#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "ui/DialogFrame.h"
#include "ui/qvPathTextCtrl.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// Wraps the introduction and also sets the width of the PNG sizes field, so changing it changes
// the width the dialog opens with.
constexpr int kExportWrapDip = 460;
// Lower bound for wrapping an error, used when the control it belongs to is narrower than this.
constexpr int kExportErrorWrapDip = 180;

// A fixed set, independent of the locale. Other Unicode spaces stay in the piece and then fail the
// digit test in ParseExportSizeList.
bool IsAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

wxCheckBox* MakeExportCheck(wxWindow* parent, const wxString& label, const wxString& name)
{
    auto* box = new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               name);
    box->SetForegroundColour(DialogTextColour());
    return box;
}

// These two fix the limit of their format, which gives m_settings.Text a check that takes the text
// alone.
bool IsValidPngSizeText(const wxString& text) { return IsValidSizeList(text, kLargestPngExportSize); }
bool IsValidIcoSizeText(const wxString& text) { return IsValidSizeList(text, kLargestIcoExportSize); }

}  // namespace

// Works on the UTF-8 bytes, one comma-separated piece at a time, and stops at the first bad piece.
// `sizes` is emptied at the start and again on failure, so a caller never sees half a list;
// `message` is written only on failure. "48, 16" gives 16 and 48.
bool ParseExportSizeList(const wxString& text, long largest, std::vector<std::int32_t>& sizes, wxString& message)
{
    sizes.clear();
    const std::string utf8 = text.utf8_string();
    // Only a truly empty text gets this message. A text of blanks goes on to the loop, where its
    // one piece trims to nothing and gets the general message.
    if (utf8.empty()) {
        message = _("Enter at least one size.");
        return false;
    }
    const wxString bad = wxString::Format(
        _("Enter 1 to 32 different whole sizes between 1 and %d, separated by commas."), static_cast<int>(largest));
    // Holds values rather than spellings, so "24, 024" is refused as a duplicate.
    std::set<std::int32_t> taken;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = utf8.find(',', start);
        // `start` may equal the length of the text, as after the comma in "16,". The piece is then
        // empty and the list is refused, so a trailing comma is an error.
        std::string_view piece(utf8.data() + start, (comma == std::string::npos ? utf8.size() : comma) - start);
        while (!piece.empty() && IsAsciiBlank(piece.front()))
            piece.remove_prefix(1);
        while (!piece.empty() && IsAsciiBlank(piece.back()))
            piece.remove_suffix(1);
        long value = 0;
        // from_chars by itself would accept a minus sign and would stop quietly at the "p" of
        // "24px". Demanding digits throughout rules out both, and the empty piece too.
        const bool digits = !piece.empty() && piece.find_first_not_of("0123456789") == std::string_view::npos;
        const auto [end, error] =
            digits ? std::from_chars(piece.data(), piece.data() + piece.size(), value, 10)
                   : std::from_chars_result{piece.data(), std::errc::invalid_argument};
        // The order matters: a number too big for long is caught by `error`, and the range is
        // tested before the cast to 32 bits, so the cast can't change the value. The count is
        // tested before adding, so a list at its limit refuses one more.
        if (!digits || error != std::errc() || end != piece.data() + piece.size() || value < 1 || value > largest ||
            taken.count(static_cast<std::int32_t>(value)) != 0 || sizes.size() >= kMaxBatchSizeListItems) {
            sizes.clear();
            message = bad;
            return false;
        }
        taken.insert(static_cast<std::int32_t>(value));
        sizes.push_back(static_cast<std::int32_t>(value));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::sort(sizes.begin(), sizes.end());
    return true;
}

// Controls are created in the order they appear, which is also the order the Tab key follows. Each
// caption comes just before its field, so that the caption's access key leads to that field.
IconExplorerExportDialog::IconExplorerExportDialog(wxWindow* parent, const wxString& initialOutputFolder)
    : wxDialog(parent, wxID_ANY, _("Make PNG, ICO Bitmap Icons"), wxDefaultPosition, wxDefaultSize,
               kResizableDialogStyle, wxS("dialog")),
      m_settings("bitmap-export")
{
    const ExplorerBatchDialogStart start = BeginExplorerBatchDialog(
        this,
        _("This batch feature produces PNG and ICO raster image icons from the selected SVG icons."), kExportWrapDip);
    const ExplorerDialogSpacing& spacing = start.spacing;
    wxBoxSizer* sizer = start.sizer;
    wxBoxSizer* column = start.column;
    const auto add = [&start](wxWindow* window, int gap) { start.AddRow(window, gap); };
    // The index given here is the one OnOk uses to report a problem, so the two must agree, and
    // m_errors must have room for it. The labels start empty.
    const auto errorLabel = [&](std::size_t index, const wxString& name) {
        m_errors[index] = MakeExplorerDialogLabel(this, wxString());
        m_errors[index]->SetName(name);
        return m_errors[index];
    };

    m_png = MakeExportCheck(this, _("Export &PNG images"), wxS("Export PNG images"));
    m_png->SetValue(true);
    add(m_png, spacing.innerGap);
    add(MakeExplorerDialogLabel(this, _("PNG &sizes (1-2048 px, separated by commas):")), spacing.buttonBorder);
    m_pngSizes = new wxTextCtrl(this, wxID_ANY, wxS("24"), wxDefaultPosition, wxSize(FromDIP(kExportWrapDip), -1), 0,
                                wxDefaultValidator, wxS("PNG sizes"));
    add(m_pngSizes, spacing.buttonBorder);
    add(errorLabel(0, wxS("PNG sizes error")), spacing.innerGap);

    m_ico = MakeExportCheck(this, _("Export &ICO files (32-bit transparency)"), wxS("Export ICO files"));
    add(m_ico, spacing.innerGap);
    add(MakeExplorerDialogLabel(this, _("ICO si&zes (1-256 px, separated by commas):")), spacing.buttonBorder);
    m_icoSizes = new wxTextCtrl(this, wxID_ANY, wxS("16, 24, 32, 48, 256"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("ICO sizes"));
    add(m_icoSizes, spacing.buttonBorder);
    add(errorLabel(1, wxS("ICO sizes error")), spacing.innerGap);

    add(MakeExplorerDialogLabel(this, _("&Output folder:")), spacing.buttonBorder);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new qvPathTextCtrl(this, initialOutputFolder, wxS("Output folder"));
    folderRow->Add(m_folder, 1, wxEXPAND);
    auto* browse = new wxButton(this, wxID_ANY, _("&Browse..."), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("Browse"));
    folderRow->Add(browse, 0, wxLEFT, spacing.innerGap);
    // `add` takes a window, not a sizer, so this row and the suffix and colour pair further down
    // set their side margins and the gap below by hand.
    column->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.buttonBorder);
    add(errorLabel(2, wxS("Output folder error")), spacing.innerGap);

    // Two halves of equal share. The suffix error sits inside the left half, so it has much less
    // width than the other errors.
    auto* pair = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(MakeExplorerDialogLabel(this, _("Filename su&ffix (optional):")), 0, wxBOTTOM, spacing.buttonBorder);
    m_suffix = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("Filename suffix"));
    left->Add(m_suffix, 0, wxEXPAND | wxBOTTOM, spacing.buttonBorder);
    left->Add(errorLabel(3, wxS("Filename suffix error")), 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(MakeExplorerDialogLabel(this, _("&currentColor fallback:")), 0, wxBOTTOM, spacing.buttonBorder);
    m_colour = new IconExplorerColorButton(this, *wxBLACK, _("currentColor fallback"), {}, true);
    right->Add(m_colour, 0);
    pair->Add(left, 1, wxEXPAND | wxRIGHT, spacing.innerGap);
    pair->Add(right, 1, wxEXPAND);
    column->Add(pair, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.innerGap);

    m_replace = MakeExportCheck(this, _("&Replace existing files"), wxS("Replace existing files"));
    add(m_replace, 0);
    wxButton* ok = AddExplorerDialogActionRow(this, column, spacing, _("Preview Export"), false);

    SetSizerAndFit(sizer);
    // The fitted size becomes the smallest the user can drag to. ShowFieldError has to lift this
    // limit before it fits the dialog again.
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);

    // The strings are the names the values are kept under; renaming one loses touch with what was
    // stored under the old name.
    m_settings.Toggle("png-enabled", m_png);
    m_settings.Toggle("ico-enabled", m_ico);
    m_settings.Text("png-sizes", m_pngSizes, IsValidPngSizeText);
    m_settings.Text("ico-sizes", m_icoSizes, IsValidIcoSizeText);
    m_settings.Text("output-folder", m_folder, IsAbsolutePathText);
    m_settings.Text("suffix", m_suffix, IsValidFileNameSuffix);
    m_settings.Toggle("replace-existing", m_replace);
    m_colour->Remember(m_settings, "current-color");
    // Comes after the settings are attached, so that the fields match the checkboxes as they are
    // now, not as they were created.
    EnableSizeFields();

    m_png->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        // wxWidgets calls the handler bound last first. Without Skip, handlers bound to this
        // checkbox earlier would not see the click.
        event.Skip();
        EnableSizeFields();
    });
    m_ico->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        event.Skip();
        EnableSizeFields();
    });
    BindExplorerFolderBrowse(browse, this, m_folder, chooser);
    // The event is not skipped, so a press closes the dialog only if OnOk gets as far as EndModal.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });

    Centre(wxBOTH);
    m_pngSizes->SetFocus();
    m_pngSizes->SelectAll();
}

// A disabled field keeps its text, and OnOk ignores the list of an unchecked format, so a bad list
// there doesn't block the export.
void IconExplorerExportDialog::EnableSizeFields()
{
    m_pngSizes->Enable(m_png->GetValue());
    m_icoSizes->Enable(m_ico->GetValue());
}

// Shows the message, makes room for it and moves the focus to the control at fault. The result is
// false on every call; OnOk ignores it and returns by itself.
bool IconExplorerExportDialog::ShowFieldError(wxStaticText* label, wxWindow* control, const wxString& message)
{
    label->SetLabel(message);
    // Both widths are in pixels. At 100% scaling a field 150 wide still wraps its error at 180,
    // while one 300 wide wraps it at 300.
    WrapLabel(*label, std::max(FromDIP(kExportErrorWrapDip), control->GetSize().GetWidth()));
    // The old minimum is dropped before Fit and the new size becomes the minimum afterwards, so
    // the dialog can't be shrunk to hide the message.
    SetMinSize(wxDefaultSize);
    Fit();
    SetMinSize(GetSize());
    Layout();
    control->SetFocus();
    return false;
}

void IconExplorerExportDialog::OnOk()
{
    // All labels are cleared first, otherwise an error already put right would stay beside a new
    // one.
    for (wxStaticText* label : m_errors)
        label->SetLabel(wxString());
    // Replaced at every press, even one that then fails, and filled step by step. Callers should
    // read GetRequest only after ShowModal has returned wxID_OK.
    m_request = IconExplorerExportRequest();
    // Leaves the PNG list empty when PNG is unchecked, whatever a new request starts with.
    m_request.options.pngSizes.clear();
    if (!m_png->GetValue() && !m_ico->GetValue()) {
        ShowFieldError(m_errors[0], m_png, _("Select PNG, ICO, or both."));
        return;
    }
    wxString message;
    if (m_png->GetValue() &&
        !ParseExportSizeList(m_pngSizes->GetValue(), kLargestPngExportSize, m_request.options.pngSizes, message)) {
        ShowFieldError(m_errors[0], m_pngSizes, message);
        return;
    }
    if (m_ico->GetValue() &&
        !ParseExportSizeList(m_icoSizes->GetValue(), kLargestIcoExportSize, m_request.options.icoSizes, message)) {
        ShowFieldError(m_errors[1], m_icoSizes, message);
        return;
    }
    const wxString folder = m_folder->GetPath();
    if (!IsAbsolutePathText(folder)) {
        ShowFieldError(m_errors[2], m_folder, _("Choose an absolute output folder."));
        return;
    }
    const wxString suffix = m_suffix->GetValue();
    if (!IsValidFileNameSuffix(suffix)) {
        ShowFieldError(m_errors[3], m_suffix, _("The suffix must be a valid filename fragment, not a path."));
        return;
    }
    m_request.options.outputFolder = std::filesystem::path(WxToPathBytes(folder));
    m_request.options.suffix = suffix.utf8_string();
    const wxColour colour = m_colour->GetColour();
    // Packs red, green, blue and alpha from the highest byte down, with alpha fixed at opaque:
    // 255, 128, 0 gives 0xFF8000FF. The casts come before the shifts because a red of 128 or more
    // shifted by 24 doesn't fit a signed int.
    m_request.options.currentColor = (static_cast<std::uint32_t>(colour.Red()) << 24) |
                                     (static_cast<std::uint32_t>(colour.Green()) << 16) |
                                     (static_cast<std::uint32_t>(colour.Blue()) << 8) | 0xFFu;
    m_request.options.replaceExisting = m_replace->GetValue();
    EndModal(wxID_OK);
}

}  // namespace sw
