/*
 * Shows the styles captured from an icon as a checkable list and lets the user pick a destination
 * library, rename new styles and add the chosen ones. A change of destination loads that library
 * and rebuilds the rows, marking those whose appearance it already holds. Edits end in
 * UpdateSummary, which recounts, runs Validate and sets the buttons from the result. OnAddSelected
 * validates again, builds the enlarged library in memory, keeps it as the dialog's result and
 * closes. The state lives in Impl, to which the dialog class forwards, and nothing here writes to
 * the store.
 */
#include "styles/ui/StyleCaptureDialog.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/rawbmp.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "styles/library/StylePreview.h"
#include "styles/ui/StyleEditorControls.h"
#include "svg/model/wxlunasvg.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/ListColumnWidth.h"
#include "ui/ShownNote.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"
#include "ui/WrappedLabel.h"

namespace swstylesui {

namespace {

// Limits the characters of a message shown in the label; the tooltip and ValidationText() still
// give the full text.
constexpr std::size_t kValidationShownLength = 240;

}  // namespace

class StyleCaptureDialog::Impl {
public:
    // One captured style. Row i, list item i, image i and m_capture.styles[i] all belong together,
    // so the list must not be sorted and rows must not be inserted or removed on their own.
    struct Row {
        std::string name;
        std::string appearanceKey;
        // Set once the user types a name. Such a name survives a change of destination, while
        // other rows are numbered anew.
        bool userNamed = false;
        // The user's wish, kept even while the row is present and shown unchecked. Switching to a
        // library without this style therefore shows the earlier tick again.
        bool checked = true;
        // Index into m_loaded->library.styles, so it holds only for the library loaded when the
        // rows were last rebuilt.
        std::optional<std::size_t> match;
        bool present = false;
    };

    Impl(StyleCaptureDialog& dialog, const swstyles::IconStyleCaptureResult& capture,
         const swstyles::StyleLibraryStore& store, const std::vector<swstyles::LibrarySummary>& libraries,
         const std::string& activeId);

    void OnDestinationChanged();
    void RebuildRows();
    void UpdateDetails();
    void UpdateSummary();
    bool Validate(swstyles::Diagnostic& diagnostic) const;
    void SetAllChecked(bool checked);
    void OnAddSelected();
    void RewrapTexts();
    void ResizeColumns();
    wxBitmap MakeStyleSwatch(const swstyles::ElementStyle& style) const;
    wxStaticText* AddLabel(const wxString& text, const wxString& name = wxString());
    // "New library..." is appended after the libraries, so its index equals their number: with
    // three libraries they are 0 to 2 and it is 3.
    bool IsNewLibraryChosen() const { return m_destination->GetSelection() == static_cast<int>(m_libraries.size()); }
    std::size_t SelectedCount() const;
    std::size_t PresentCount() const;
    void ShowValidation(const wxString& text);

    StyleCaptureDialog& m_dialog;
    swstyles::IconStyleCaptureResult m_capture;
    // Held by reference, unlike the capture and the summaries, which are copied. The store must
    // outlive the dialog because each change of destination reads from it.
    const swstyles::StyleLibraryStore& m_store;
    std::vector<swstyles::LibrarySummary> m_libraries;
    std::vector<Row> m_rows;
    // Empty both when a new library is chosen and when loading failed. IsNewLibraryChosen() tells
    // the two apart.
    std::optional<swstyles::StoredLibrary> m_loaded;
    // Starting point for a new library. Its id is generated once in the constructor, so switching
    // destinations back and forth does not change it.
    swstyles::StyleLibrary m_proposed;
    // What went wrong while loading the destination or building appearance keys. While its code is
    // set, Validate refuses, and only another change of destination clears it.
    swstyles::Diagnostic m_pending;
    qvThemedChoice* m_destination = nullptr;
    wxScrolledWindow* m_body = nullptr;
    wxTextCtrl* m_libraryName = nullptr;
    wxStaticText* m_libraryNameLabel = nullptr;
    wxStaticText* m_title = nullptr;
    wxStaticText* m_description = nullptr;
    wxStaticText* m_summary = nullptr;
    wxStaticText* m_validation = nullptr;
    // The full, unwrapped text. The label may hold a shortened copy with line breaks, so wrapping
    // and ValidationText() start from here.
    wxString m_validationText;
    wxString m_summaryText;
    wxTextCtrl* m_details = nullptr;
    wxListCtrl* m_list = nullptr;
    wxTextCtrl* m_styleName = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_selectAll = nullptr;
    wxButton* m_selectNone = nullptr;
    // True while code changes the controls, so that the check and name handlers do not take those
    // changes for the user's.
    bool m_updating = false;
};

wxStaticText* StyleCaptureDialog::Impl::AddLabel(const wxString& text, const wxString& name)
{
    auto* label = new wxStaticText(m_body, wxID_ANY, text);
    label->SetForegroundColour(sw::ThemeTextColour());
    if (!name.empty())
        label->SetName(name);
    return label;
}

StyleCaptureDialog::Impl::Impl(StyleCaptureDialog& dialog, const swstyles::IconStyleCaptureResult& capture,
                               const swstyles::StyleLibraryStore& store,
                               const std::vector<swstyles::LibrarySummary>& libraries, const std::string& activeId)
    : m_dialog(dialog), m_capture(capture), m_store(store), m_libraries(libraries)
{
    m_proposed.id = swstyles::GenerateStyleKey("library");
    m_proposed.name = _("Captured Styles").utf8_string();
    m_rows.resize(m_capture.styles.size());
    // Provisional names, needed because the list items are inserted before the first RebuildRows,
    // which numbers them against the destination's names.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].name = wxString::Format(_("Style %u"), static_cast<unsigned>(i + 1)).utf8_string();

    dialog.SetBackgroundColour(sw::ThemePanelBackgroundColour());
    dialog.SetForegroundColour(sw::ThemeTextColour());
    const auto dip = [&dialog](int value) { return dialog.FromDIP(value); };
    auto* root = new wxBoxSizer(wxHORIZONTAL);
    root->Add(new wxStaticBitmap(&dialog, wxID_ANY, sw::MakeSvgBitmapBundle(ThemedStyleBrushIconSvg(), 56, 56), wxDefaultPosition,
                                 wxDefaultSize, 0, wxS("staticBitmap")),
              0, wxALL, dip(20));
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Only this part scrolls. The validation text and the buttons are children of the dialog
    // itself, so they stay in view in a small window.
    m_body = new wxScrolledWindow(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE,
                                  wxS("capture.body"));
    m_body->SetScrollRate(0, dip(8));
    // A tiny minimum keeps the content's full height from becoming the dialog's minimum height;
    // what does not fit is reached by scrolling.
    m_body->SetMinSize(wxSize(1, 1));
    m_body->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    auto* body = new wxBoxSizer(wxVERTICAL);
    m_title = AddLabel(_("Add All Styles to Library"), wxS("capture.title"));
    wxFont titleFont = dialog.GetFont();
    titleFont.SetFractionalPointSize(titleFont.GetFractionalPointSize() * 1.6);
    m_title->SetFont(titleFont);
    body->Add(m_title, 0, wxEXPAND | wxBOTTOM, dip(10));
    m_description = AddLabel(_("Collect the distinct appearances in this icon. Choose the styles to add; styles with "
                               "identical properties already in the library are kept unchanged. Your icon will not be "
                               "modified."),
                             wxS("capture.description"));
    sw::WrapLabel(*m_description, dip(530));
    body->Add(m_description, 0, wxEXPAND | wxBOTTOM, dip(14));

    auto* destinationRow = new wxBoxSizer(wxHORIZONTAL);
    destinationRow->Add(AddLabel(_("Destination library:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, dip(10));
    m_destination = new qvThemedChoice(m_body, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                                       wxDefaultValidator, wxS("capture.destination"));
    sw::ApplyThemedComboItemHeight(m_destination);
    m_destination->SetForegroundColour(sw::ThemeTextColour());
    m_destination->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    m_destination->SetMinSize(wxSize(dip(160), -1));
    // Without libraries the only entry is "New library..." at index 0. Otherwise -1 means the
    // active id has not been found yet, and if it never is, the first library is selected.
    int preselect = m_libraries.empty() ? 0 : -1;
    for (std::size_t i = 0; i < m_libraries.size(); ++i) {
        m_destination->Append(wxString::FromUTF8(m_libraries[i].name));
        if (preselect < 0 && m_libraries[i].id == activeId)
            preselect = static_cast<int>(i);
    }
    m_destination->Append(_("New library..."));
    m_destination->SetSelection(preselect < 0 ? 0 : preselect);
    destinationRow->Add(m_destination, 1, wxALIGN_CENTER_VERTICAL);
    body->Add(destinationRow, 0, wxEXPAND | wxBOTTOM, dip(8));

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_libraryNameLabel = AddLabel(_("New library name:"));
    nameRow->Add(m_libraryNameLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, dip(10));
    m_libraryName = new wxTextCtrl(m_body, wxID_ANY, wxString::FromUTF8(m_proposed.name), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, wxS("capture.library-name"));
    nameRow->Add(m_libraryName, 1, wxALIGN_CENTER_VERTICAL);
    body->Add(nameRow, 0, wxEXPAND | wxBOTTOM, dip(8));

    m_summary = AddLabel(wxString(), wxS("capture.summary"));
    m_summary->SetFont(dialog.GetFont().Bold());
    body->Add(m_summary, 0, wxEXPAND | wxBOTTOM, dip(8));

    m_list = new wxListCtrl(m_body, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SIMPLE, wxDefaultValidator, wxS("capture.styles"));
    m_list->EnableCheckBoxes(true);
    m_list->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    m_list->SetTextColour(sw::ThemeTextColour());
    // The header's text follows the list's foreground, not its item colour.
    m_list->SetForegroundColour(sw::ThemeTextColour());
    // The header and three rows in view.
    m_list->SetMinSize(dialog.FromDIP(wxSize(250, 130)));
    m_list->SetHelpText(_("Check new styles to add them. Select a row to edit its name or read its diagnostics. "
                          "Already-present styles cannot be changed here."));
    m_list->AppendColumn(_("Style name"), wxLIST_FORMAT_LEFT);
    m_list->AppendColumn(_("Uses"), wxLIST_FORMAT_RIGHT);
    m_list->AppendColumn(_("Status"), wxLIST_FORMAT_LEFT);
    const int swatch = dip(32);
    auto* images = new wxImageList(swatch, swatch, false, static_cast<int>(m_rows.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        images->Add(MakeStyleSwatch(m_capture.styles[i].style));
    // AssignImageList hands ownership to the list control, so the image list must not be deleted
    // here.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    // The items are created once, before the handlers are bound. RebuildRows later changes their
    // texts and checks but never their number or order.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const long item = m_list->InsertItem(static_cast<long>(i), wxString::FromUTF8(m_rows[i].name), static_cast<int>(i));
        m_list->SetItem(item, 1, wxString::Format(wxS("%llu"), static_cast<unsigned long long>(m_capture.styles[i].useCount)));
    }
    body->Add(m_list, 1, wxEXPAND);

    auto* selectRow = new wxBoxSizer(wxHORIZONTAL);
    m_selectAll = new wxButton(m_body, wxID_ANY, _("Select All"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxS("capture.select-all"));
    m_selectNone = new wxButton(m_body, wxID_ANY, _("Select None"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("capture.select-none"));
    selectRow->Add(m_selectAll, 0, wxRIGHT, dip(8));
    selectRow->Add(m_selectNone, 0);
    body->Add(selectRow, 0, wxTOP | wxBOTTOM, dip(8));

    auto* styleNameRow = new wxBoxSizer(wxHORIZONTAL);
    styleNameRow->Add(AddLabel(_("Style name:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, dip(10));
    m_styleName = new wxTextCtrl(m_body, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, wxS("capture.style-name"));
    m_styleName->SetToolTip(_("Rename the selected new style. Existing library names are never overwritten."));
    styleNameRow->Add(m_styleName, 1, wxALIGN_CENTER_VERTICAL);
    body->Add(styleNameRow, 0, wxEXPAND | wxBOTTOM, dip(8));
    body->Add(AddLabel(_("Capture details:")), 0, wxBOTTOM, dip(4));
    m_details = new wxTextCtrl(m_body, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, dip(82)),
                               wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP, wxDefaultValidator,
                               wxS("capture.details"));
    m_details->SetMinSize(dialog.FromDIP(wxSize(80, 44)));
    m_details->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    m_details->SetForegroundColour(sw::ThemeTextColour());
    body->Add(m_details, 0, wxEXPAND);
    m_body->SetSizer(body);
    column->Add(m_body, 1, wxEXPAND);

    m_validation = new wxStaticText(&dialog, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                    wxS("capture.validation"));
    m_validation->SetForegroundColour(sw::ThemeTextColour());
    column->Add(m_validation, 0, wxEXPAND | wxTOP, dip(8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_add = new wxButton(&dialog, wxID_OK, _("Add Selected"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         wxS("capture.add"));
    m_add->SetDefault();
    buttons->Add(m_add, 0, wxRIGHT, dip(10));
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("capture.cancel")));
    column->Add(buttons, 0, wxEXPAND | wxTOP, dip(12));
    root->Add(column, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, dip(20));
    dialog.SetSizer(root);

    // The handlers are bound once the controls they use exist, since a handler may touch several
    // of them through UpdateSummary.
    m_destination->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDestinationChanged(); });
    m_libraryName->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateSummary(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateDetails(); });
    m_list->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& event) {
        if (m_updating)
            return;
        const long index = event.GetIndex();
        if (index < 0 || index >= static_cast<long>(m_rows.size()))
            return;
        Row& row = m_rows[static_cast<std::size_t>(index)];
        // A present style cannot be chosen, so the tick is taken back. CheckItem raises an event
        // of its own, which m_updating makes the unchecked handler ignore.
        if (row.present) {
            m_updating = true;
            m_list->CheckItem(index, false);
            m_updating = false;
        } else {
            row.checked = true;
        }
        UpdateSummary();
    });
    m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& event) {
        if (m_updating)
            return;
        const long index = event.GetIndex();
        // A present row keeps its checked wish, because its empty box does not come from the
        // user's choice.
        if (index >= 0 && index < static_cast<long>(m_rows.size()) && !m_rows[static_cast<std::size_t>(index)].present)
            m_rows[static_cast<std::size_t>(index)].checked = false;
        UpdateSummary();
    });
    m_selectAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetAllChecked(true); });
    m_selectNone->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetAllChecked(false); });
    m_styleName->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        // m_updating is also tested here because typing must change only the selected row, and not
        // when code fills the field.
        if (m_updating || selected < 0 || selected >= static_cast<long>(m_rows.size()))
            return;
        Row& row = m_rows[static_cast<std::size_t>(selected)];
        if (row.present)
            return;
        // The name is stored as typed, spaces included, so the field does not fight the user.
        // Validate and OnAddSelected trim it.
        row.name = m_styleName->GetValue().utf8_string();
        row.userNamed = true;
        m_list->SetItem(selected, 0, m_styleName->GetValue());
        UpdateSummary();
    });
    // The handler does not skip the event, so wxDialog's own handling of wxID_OK does not run. The
    // dialog closes with OK only when OnAddSelected succeeds.
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddSelected(); });
    // Two layouts are needed: the first gives the body its new width, and the second makes room
    // for texts whose height changed when they were wrapped to it. The columns come last because
    // they depend on the list's final width.
    dialog.Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // The texts wrap to the body's new width, which the layout gives.
        m_dialog.Layout();
        RewrapTexts();
        m_dialog.Layout();
        ResizeColumns();
    });
    // Fills the rows, details and summary for the preselected entry, since selecting it from code
    // raised no choice event.
    OnDestinationChanged();

    // The size is set before wrapping, as the wrap width comes from the body, and centring waits
    // until the layout is done.
    const wxRect area = sw::SizeDialogForDisplay(dialog, wxSize(620, 600), wxSize(800, 720));
    dialog.Layout();
    RewrapTexts();
    dialog.Layout();
    ResizeColumns();
    sw::CentreDialogInArea(dialog, area);
    m_list->SetFocus();
}

// Draws the style's preview over a chequered ground, so transparent and partly transparent paint
// can be told from solid paint. If the preview cannot be built, parsed or rendered, the bare
// chequer is returned and the row still has an image at its index.
wxBitmap StyleCaptureDialog::Impl::MakeStyleSwatch(const swstyles::ElementStyle& style) const
{
    const int size = m_dialog.FromDIP(32);
    const int cell = std::max(1, m_dialog.FromDIP(4));
    const bool dark = sw::EffectiveAppearance() == sw::kAppearanceDark;
    wxImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // At 100% scaling the image is 32 pixels wide and a cell 4, which gives 8 by 8
            // squares. Pixel (5, 2) lies in cell (1, 0), whose sum is odd, so it takes the odd
            // grey.
            const bool odd = (x / cell + y / cell) % 2 == 1;
            const unsigned char grey = dark ? (odd ? 65 : 49) : (odd ? 225 : 250);
            image.SetRGB(x, y, grey, grey, grey);
        }
    wxBitmap swatch(image);
    std::string svg;
    swstyles::Diagnostic diagnostic;
    // The colour passed on follows the appearance, light on the dark chequer and dark on the light
    // one, so that it contrasts with the ground.
    if (swstyles::BuildPreviewSvg(style, svg, diagnostic, dark ? "#DDDDDD" : "#333333")) {
        if (auto document = wxlunasvg::Document::loadFromData(svg)) {
            // A fully transparent background lets the chequer show through wherever the preview
            // paints nothing.
            const wxlunasvg::Bitmap rendered = document->renderToBitmap(size, size, 0x00000000);
            if (rendered.valid()) {
                // The drawing context lives only in this block. Its end releases the bitmap, which
                // must not stay selected into a context when it is returned.
                wxMemoryDC dc(swatch);
                dc.DrawBitmap(sw::BitmapFromSvgBitmap(rendered), 0, 0, true);
            }
        }
    }
    return swatch;
}

void StyleCaptureDialog::Impl::OnDestinationChanged()
{
    // The old library and its error are dropped first, so a failed load cannot leave rows matched
    // against the previous destination.
    m_loaded.reset();
    m_pending = swstyles::Diagnostic{};
    const bool fresh = IsNewLibraryChosen();
    m_libraryNameLabel->Show(fresh);
    m_libraryName->Show(fresh);
    const int selection = m_destination->GetSelection();
    if (selection >= 0 && selection < static_cast<int>(m_libraries.size())) {
        swstyles::StoredLibrary stored;
        // The load gets m_pending for its diagnostic, which lets Validate later give the reason
        // for a failure instead of a general message.
        if (swstyles::LoadLibrary(m_store, m_libraries[static_cast<std::size_t>(selection)].id, stored, m_pending))
            m_loaded = std::move(stored);
    }
    RebuildRows();
    m_dialog.Layout();
    // Showing or hiding the name field changes the content's height, so the scroll range is worked
    // out again after the layout.
    m_body->FitInside();
}

// Matches each captured style against the loaded library by appearance key, names the rows the
// user has not named and refreshes the list. Names play no part in the match, so a style with the
// same look under another name counts as present. With no library loaded, no row is present.
void StyleCaptureDialog::Impl::RebuildRows()
{
    std::unordered_map<std::string, std::size_t> index;
    std::unordered_set<std::string> used;
    if (m_loaded) {
        const auto& styles = m_loaded->library.styles;
        for (std::size_t i = 0; i < styles.size(); ++i) {
            std::string key;
            swstyles::Diagnostic diagnostic;
            // The scan stops at the first library style without a key. The rows may then look
            // newer than they are, but the diagnostic is left for Validate to report.
            if (!swstyles::MakeAppearanceKey(styles[i], key, diagnostic)) {
                m_pending = diagnostic;
                break;
            }
            // emplace keeps the first entry for a key, so when two library styles look alike the
            // status names the earlier one.
            index.emplace(key, i);
            used.insert(styles[i].name);
        }
    }
    // Names typed by the user are reserved before numbering starts, wherever their rows stand.
    // They are trimmed as they will be on saving, so " Style 2 " also blocks "Style 2".
    for (const Row& row : m_rows)
        if (row.userNamed)
            used.insert(wxString::FromUTF8(row.name).Trim(true).Trim(false).utf8_string());
    m_list->Freeze();
    // CheckItem below raises check events. Unguarded, clearing a present row would reach the
    // handlers and recompute the summary for each row.
    m_updating = true;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        std::string key;
        swstyles::Diagnostic diagnostic;
        // A captured style without a key cannot be compared, so it is not marked present; its list
        // texts stay as they were and the diagnostic is kept.
        if (!swstyles::MakeAppearanceKey(m_capture.styles[i].style, key, diagnostic)) {
            row.present = false;
            row.match.reset();
            m_pending = diagnostic;
            continue;
        }
        row.appearanceKey = key;
        const auto found = index.find(key);
        row.match = found != index.end() ? std::optional<std::size_t>(found->second) : std::nullopt;
        row.present = row.match.has_value();
        if (!row.userNamed) {
            // Counting starts at the row's own number and moves up past taken names. If the
            // library holds "Style 1", row 0 becomes "Style 2", and row 1, which starts at 2,
            // becomes "Style 3".
            unsigned n = static_cast<unsigned>(i + 1);
            while (used.count(wxString::Format(_("Style %u"), n).utf8_string()))
                ++n;
            row.name = wxString::Format(_("Style %u"), n).utf8_string();
            used.insert(row.name);
        }
        const long item = static_cast<long>(i);
        m_list->SetItem(item, 0, wxString::FromUTF8(row.name));
        wxString status;
        if (row.present)
            status = wxString::Format(_("Already in library: %s"),
                                      wxString::FromUTF8(m_loaded->library.styles[*row.match].name));
        else if (!m_capture.styles[i].notes.empty())
            status = _("New style; see details");
        else
            status = _("New style");
        m_list->SetItem(item, 2, status);
        // A present row is shown unchecked whatever its checked field says; the field itself is
        // not changed.
        m_list->CheckItem(item, !row.present && row.checked);
    }
    m_list->Thaw();
    m_updating = false;
    // Only a list without a selection gets one, so a row the user was working on stays selected
    // when the destination changes.
    if (m_list->GetSelectedItemCount() == 0 && !m_rows.empty()) {
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // Called even when the selection stays the same: no selection event comes then, yet the row's
    // name and present state may have changed.
    UpdateDetails();
    UpdateSummary();
}

// Shows the selected row's name and notes, followed by the sources the capture skipped. The
// skipped sources belong to the whole icon, so they appear whichever row is selected and also when
// there is none.
void StyleCaptureDialog::Impl::UpdateDetails()
{
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const bool valid = selected >= 0 && selected < static_cast<long>(m_rows.size());
    m_updating = true;
    if (valid) {
        m_styleName->Enable(!m_rows[static_cast<std::size_t>(selected)].present);
        // ChangeValue raises no text event, unlike SetValue, so showing a name does not mark the
        // row as named by the user.
        m_styleName->ChangeValue(m_list->GetItemText(selected, 0));
    } else {
        m_styleName->Enable(false);
        m_styleName->ChangeValue(wxString());
    }
    m_updating = false;
    wxString text;
    if (valid) {
        if (m_rows[static_cast<std::size_t>(selected)].present)
            text << _("This appearance already exists. Its saved name and properties will be preserved.") << wxS("\n");
        for (const std::string& note : m_capture.styles[static_cast<std::size_t>(selected)].notes)
            text << wxString::FromUTF8(note) << wxS("\n");
    }
    if (!m_capture.skipped.empty()) {
        if (!text.empty())
            text << wxS("\n");
        text << _("Skipped sources:") << wxS("\n");
        for (const swstyles::SkippedCaptureSource& source : m_capture.skipped) {
            // A source with an id is shown as "#id". One without is shown by its element name and
            // node index, which tells apart several elements of the same name.
            const wxString label = !source.elementId.empty()
                                       ? wxS("#") + wxString::FromUTF8(source.elementId)
                                       : wxString::Format(_("%s (element %u)"), wxString::FromUTF8(source.elementName),
                                                          static_cast<unsigned>(source.nodeIndex));
            text << label << wxS(": ") << ShownMessage(swstyles::FindingNote(source.message), source.message)
                 << wxS(" [") << wxString::FromUTF8(source.code) << wxS("]\n");
        }
    }
    if (text.empty())
        text = _("No capture warnings for this style.");
    m_details->ChangeValue(text);
    // Goes back to the start, so a long text is read from its first line.
    m_details->SetInsertionPoint(0);
}

// Counts the rows that would be added. The test for present matters because such a row may still
// have checked set from another destination.
std::size_t StyleCaptureDialog::Impl::SelectedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return !row.present && row.checked; }));
}

std::size_t StyleCaptureDialog::Impl::PresentCount() const
{
    return static_cast<std::size_t>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return row.present; }));
}

// Checks in a fixed order and reports only the first problem: stored errors, the destination, the
// new library's name, the style names, an empty selection, then the size limit. It changes no
// state of the dialog, so UpdateSummary can run it after each edit and OnAddSelected again before
// adding.
bool StyleCaptureDialog::Impl::Validate(swstyles::Diagnostic& diagnostic) const
{
    diagnostic = swstyles::Diagnostic{};
    if (!m_pending.code.empty()) {
        diagnostic = m_pending;
        return false;
    }
    const bool fresh = IsNewLibraryChosen();
    // Reached when loading left no library but also no diagnostic code.
    if (!fresh && !m_loaded)
        return swstyles::Refuse(diagnostic, "style.capture_destination",
                                wxTRANSLATE("Choose an available destination library."));
    if (fresh && !swstyles::IsValidStyleName(wxString(m_libraryName->GetValue()).Trim(true).Trim(false).utf8_string()))
        return swstyles::Refuse(diagnostic, "style.capture_library_name",
                                wxTRANSLATE("Enter a valid new library name (1 to 1024 UTF-8 bytes)."));
    // Only rows that would be added need a valid name; an unchecked row may have an empty one.
    for (const Row& row : m_rows)
        if (!row.present && row.checked &&
            !swstyles::IsValidStyleName(wxString::FromUTF8(row.name).Trim(true).Trim(false).utf8_string()))
            return swstyles::Refuse(
                diagnostic, "style.capture_name",
                wxTRANSLATE("Enter a valid name for every selected new style (1 to 1024 UTF-8 bytes)."));
    const std::size_t selected = SelectedCount();
    // The three cases share a code but differ in message. The test for no rows comes first,
    // because with none the present count, 0, would equal the row count and the wrong reason would
    // be given.
    if (selected == 0) {
        if (m_rows.empty())
            return swstyles::Refuse(diagnostic, "style.capture_empty",
                                    wxTRANSLATE("No supported styles were found. See the capture details."));
        if (PresentCount() == m_rows.size())
            return swstyles::Refuse(
                diagnostic, "style.capture_empty",
                wxTRANSLATE("All captured styles already exist in this library. Nothing needs to be added."));
        return swstyles::Refuse(diagnostic, "style.capture_empty",
                                wxTRANSLATE("Select at least one new style to add."));
    }
    // A new library starts with no styles, so only an existing one adds to the count. With the
    // message's limit of 1024, 1020 saved styles and 5 selected make 1025 and are refused, while 4
    // selected still fit.
    const std::size_t existing = m_loaded && !fresh ? m_loaded->library.styles.size() : 0;
    if (selected + existing > swstyles::kMaxStylesPerLibrary)
        return swstyles::Refuse(diagnostic, "style.capture_limit",
                                wxTRANSLATE("The destination would exceed 1024 styles. Select fewer styles or choose "
                                            "another library."));
    return true;
}

void StyleCaptureDialog::Impl::ShowValidation(const wxString& text)
{
    m_validationText = text;
    m_validation->SetLabel(text.Left(kValidationShownLength));
    m_validation->SetToolTip(text);
}

// Recounts the rows, validates and brings the buttons and texts into line. Call it after changing
// a row's checked, present or name value, since nothing else enables Add again.
void StyleCaptureDialog::Impl::UpdateSummary()
{
    const auto rows = static_cast<unsigned>(m_rows.size());
    const auto selected = static_cast<unsigned>(SelectedCount());
    const auto present = static_cast<unsigned>(PresentCount());
    const auto skipped = static_cast<unsigned>(m_capture.skipped.size());
    // Translators: four counts of styles, each already in its plural form:
    // those found, those selected, those already in the library, and the
    // sources skipped.
    m_summaryText = wxString::Format(
        _("%s; %s; %s; %s."), wxString::Format(wxPLURAL("%u distinct style", "%u distinct styles", rows), rows),
        wxString::Format(wxPLURAL("%u selected", "%u selected", selected), selected),
        wxString::Format(wxPLURAL("%u already present", "%u already present", present), present),
        wxString::Format(wxPLURAL("%u source skipped", "%u sources skipped", skipped), skipped));
    m_summary->SetLabel(m_summaryText);
    swstyles::Diagnostic diagnostic;
    const bool ok = Validate(diagnostic);
    // A button pressed to its own end (Select None with nothing left to
    // clear) gives the focus to the list, where the keys still work.
    sw::EnableHandingFocus(m_add, ok, m_list);
    // Select All stays enabled while a row is not yet present, even if such rows are all checked.
    // With no rows, 0 < 0 is false and it is disabled.
    sw::EnableHandingFocus(m_selectAll, PresentCount() < m_rows.size(), m_list);
    sw::EnableHandingFocus(m_selectNone, SelectedCount() > 0, m_list);
    ShowValidation(ok ? _("Only the selected new styles will be saved. Library changes are not part of Editor Undo.")
                      : ShownMessage(swstyles::FindingNote(diagnostic.message), diagnostic.message));
    // Wrapping may change the height of the summary and the message, so layout and scroll range
    // follow it in this order.
    RewrapTexts();
    m_dialog.Layout();
    m_body->FitInside();
}

void StyleCaptureDialog::Impl::SetAllChecked(bool checked)
{
    // The fields are set directly below, so the check events are ignored and the summary is
    // computed once at the end, not after each row.
    m_updating = true;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].present)
            continue;
        m_rows[i].checked = checked;
        m_list->CheckItem(static_cast<long>(i), checked);
    }
    m_updating = false;
    UpdateSummary();
}

// Builds the result from the checked rows. The dialog closes only if all steps succeed; on a
// failure it stays open, and the partly filled local result is discarded without reaching
// m_result.
void StyleCaptureDialog::Impl::OnAddSelected()
{
    swstyles::Diagnostic diagnostic;
    Result result;
    // Validated again, so the outcome does not rest on the Add button having been disabled in
    // time; AddSelected() also comes here without a click.
    bool ok = Validate(diagnostic);
    if (ok) {
        if (IsNewLibraryChosen()) {
            result.destination = m_proposed;
            result.destination.name = wxString(m_libraryName->GetValue()).Trim(true).Trim(false).utf8_string();
        } else if (m_loaded) {
            result.destination = m_loaded->library;
            // The baseline that came with the loaded library travels with the result. For a new
            // library destinationRevision keeps its default.
            result.destinationRevision = m_loaded->baseline;
        } else {
            ok = swstyles::Refuse(diagnostic, "style.capture_destination",
                                  wxTRANSLATE("Choose an available destination library."));
        }
    }
    if (ok) {
        std::vector<swstyles::ElementStyle> selected;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].present || !m_rows[i].checked)
                continue;
            // The style is copied before it is renamed, so m_capture keeps its content and a
            // failed attempt can be repeated.
            swstyles::ElementStyle style = m_capture.styles[i].style;
            style.name = wxString::FromUTF8(m_rows[i].name).Trim(true).Trim(false).utf8_string();
            selected.push_back(std::move(style));
        }
        ok = swstyles::AddCapturedStyles(result.destination, selected, result.addition, diagnostic);
        // Adding can succeed and still add nothing. That is treated as a refusal, so the dialog
        // does not close with OK on an unchanged library.
        if (ok && result.addition.addedCount == 0)
            ok = swstyles::Refuse(
                diagnostic, "style.capture_empty",
                wxTRANSLATE("All captured styles already exist in this library. Nothing needs to be added."));
    }
    if (ok) {
        result.presentRowCount = PresentCount();
        // The result must be in place before EndModal, because the caller continues once the modal
        // loop ends.
        m_dialog.m_result = std::move(result);
        m_dialog.EndModal(wxID_OK);
        return;
    }
    // The same attempt would fail again, so Add is disabled until the next UpdateSummary finds the
    // input valid. Focus moves to the list.
    sw::EnableHandingFocus(m_add, false, m_list);
    ShowValidation(ShownMessage(swstyles::FindingNote(diagnostic.message), diagnostic.message));
    // The failure is appended with its code, so the notes already shown remain. The next
    // UpdateDetails replaces the text and removes it.
    m_details->AppendText(wxS("\n") + ShownMessage(swstyles::FindingNote(diagnostic.message), diagnostic.message) +
                          wxS(" [") + wxString::FromUTF8(diagnostic.code) + wxS("]"));
    RewrapTexts();
    m_dialog.Layout();
}

// Wraps the four long texts to the body's width. Each label first gets its unbroken text back, so
// a dialog made wider does not keep breaks meant for a narrower one.
void StyleCaptureDialog::Impl::RewrapTexts()
{
    if (!m_description || !m_summary || !m_validation)
        return;
    // The lower bound keeps the width usable while the body has no real size yet: a client width
    // of 1 would otherwise give -3.
    const int width = std::max(180, m_body->GetClientSize().x - 4);
    m_title->SetLabel(_("Add All Styles to Library"));
    sw::WrapLabel(*m_title, width);
    m_description->SetLabel(_("Collect the distinct appearances in this icon. Choose the styles to add; styles with "
                              "identical properties already in the library are kept unchanged. Your icon will not be "
                              "modified."));
    sw::WrapLabel(*m_description, width);
    wxString validation = m_validationText.Left(kValidationShownLength);
    // Line breaks inside a message become spaces, so the only breaks in the label come from
    // wrapping.
    validation.Replace(wxS("\n"), wxS(" "));
    m_validation->SetLabel(validation);
    sw::WrapLabel(*m_validation, width);
    wxString summary = m_summaryText;
    summary.Replace(wxS("\n"), wxS(" "));
    m_summary->SetLabel(summary);
    sw::WrapLabel(*m_summary, width);
}

// Shares the list's width among the three columns, giving name and status about half each of what
// the count leaves.
void StyleCaptureDialog::Impl::ResizeColumns()
{
    if (!m_list)
        return;
    const int available = std::max(250, m_list->GetClientSize().x - 4);
    // The count's column as wide as its heading in the interface language.
    const int uses = std::max(48, ListColumnWidth(*m_list, {_("Uses")}));
    // With 496 pixels available and 48 for the count, name and status get 224 each. At the minimum
    // of 250, half would be 101, so the name takes 120 and the status the remaining 82.
    const int name = std::max(120, (available - uses) / 2);
    m_list->SetColumnWidth(0, name);
    m_list->SetColumnWidth(1, uses);
    m_list->SetColumnWidth(2, std::max(80, available - name - uses));
}

StyleCaptureDialog::StyleCaptureDialog(wxWindow* parent, const swstyles::IconStyleCaptureResult& capture,
                                       const swstyles::StyleLibraryStore& store,
                                       const std::vector<swstyles::LibrarySummary>& libraries,
                                       const std::string& activeLibraryId)
    : wxDialog(parent, wxID_ANY, _("Add All Styles to Library"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("dialog"))
{
    // Impl's constructor already runs the whole update chain, while m_impl is still null. Code
    // reached from there must use Impl's own members and not the dialog's accessors, which go
    // through m_impl.
    m_impl = std::make_unique<Impl>(*this, capture, store, libraries, activeLibraryId);
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
StyleCaptureDialog::~StyleCaptureDialog() = default;

wxListCtrl* StyleCaptureDialog::StyleList() const
{
    return m_impl->m_list;
}

wxString StyleCaptureDialog::ValidationText() const
{
    return m_impl->m_validationText;
}

wxString StyleCaptureDialog::SummaryText() const
{
    return m_impl->m_summaryText;
}

std::vector<std::string> StyleCaptureDialog::RowNames() const
{
    std::vector<std::string> names;
    // Names come in row order and as typed, without the trimming done on adding, and present rows
    // are included.
    for (const Impl::Row& row : m_impl->m_rows)
        names.push_back(row.name);
    return names;
}

void StyleCaptureDialog::SelectDestination(int index)
{
    // SetSelection raises no choice event, so the handler is called directly; otherwise the rows
    // would still describe the previous destination.
    m_impl->m_destination->SetSelection(index);
    m_impl->OnDestinationChanged();
}

void StyleCaptureDialog::SetAllChecked(bool checked)
{
    m_impl->SetAllChecked(checked);
}

void StyleCaptureDialog::AddSelected()
{
    m_impl->OnAddSelected();
}

}  // namespace swstylesui
