/*
 * Builds and runs a dialog in which the user reviews the shared styles planned for an icon and
 * renames them. A name can be edited in the list row or in the field below it; both write to one
 * vector of names, whose index is the list row. After each change the names go through the
 * caller's check, which decides whether the accept button is enabled and what the validation line
 * says. Accepting runs the check once more and stores the names in the dialog before it closes.
 */
#include "styles/ui/CreateIconStylesDialog.h"

#include <algorithm>
#include <limits>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "svg/model/wxlunasvg.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfacePalette.h"
#include "ui/SvgBitmaps.h"
#include "ui/DialogPlacement.h"
#include "ui/WrappedLabel.h"

namespace swstylesui {

namespace {

// Means that no particular style is to blame. It is larger than any row count, so the range test
// in RefreshValidation leaves out the style number.
constexpr std::size_t kNoReviewIndex = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kReviewValidationChars = 240;

// The last argument becomes the window name, by which the control can be looked up; it is not
// shown.
wxStaticText* MakeDialogText(wxWindow* parent, const wxString& label, const wxString& automationName)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, automationName);
    text->SetForegroundColour(sw::ThemeTextColour());
    return text;
}

bool IsDarkReviewBackground()
{
    const wxColour& background = sw::ThemePanelBackgroundColour();
    // Weighted brightness from 0 to 1: a grey of 49 gives about 0.19 and counts as dark, one of
    // 250 gives about 0.98 and counts as light.
    const double luminance =
        (0.2126 * background.Red() + 0.7152 * background.Green() + 0.0722 * background.Blue()) / 255.0;
    return luminance < 0.5;
}

wxString ReviewUnbroken(wxString text)
{
    // Wrapping a label puts line breaks into its text. They have to go before the text is wrapped
    // again, or the breaks for the old width would remain.
    text.Replace(wxS("\n"), wxS(" "));
    return text;
}

}  // namespace

// Holds the controls and the state of the review. The controls belong to their parent windows, so
// the pointers here are only borrowed.
struct CreateIconStylesDialog::Impl {
    CreateIconStylesDialog& dialog;
    // Kept by reference: the caller's plan must stay alive as long as this object.
    const swsvgstyles::GenerateStylesPlan& plan;
    GeneratedNameCheck check;
    // One UTF-8 name for each style of the plan, in the same order as the list rows. This is the
    // state that gets checked; the controls only show it.
    std::vector<std::string> names;
    wxScrolledWindow* body = nullptr;
    wxStaticText* title = nullptr;
    wxStaticText* description = nullptr;
    wxStaticText* summary = nullptr;
    // Stays null when the plan has no notes, so it must be tested before use.
    wxStaticText* notesLabel = nullptr;
    wxStaticText* validation = nullptr;
    // The message without the line breaks of wrapping, from which each new wrapping starts.
    wxString validationText;
    wxListCtrl* list = nullptr;
    wxTextCtrl* nameField = nullptr;
    wxButton* accept = nullptr;
    // The row whose label is being edited in place, or -1 when there is none.
    long editingRow = -1;

    Impl(CreateIconStylesDialog& owner, const swsvgstyles::GenerateStylesPlan& given, GeneratedNameCheck nameCheck);
    wxBitmap MakeStylePreview(const std::string& svg) const;
    long SelectedRow() const
    {
        // A row beyond the names is reported as -1 too, so callers can use any other result as an
        // index without a further test.
        const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        return row >= 0 && static_cast<std::size_t>(row) < names.size() ? row : -1;
    }
    void SyncNameField();
    bool CollectNames(std::vector<std::string>& out, swsvgstyles::Diagnostic& diagnostic, std::size_t& failing);
    void RefreshValidation();
    void WrapTexts();
    void FitColumns();
};

CreateIconStylesDialog::Impl::Impl(CreateIconStylesDialog& owner, const swsvgstyles::GenerateStylesPlan& given,
                                   GeneratedNameCheck nameCheck)
    : dialog(owner), plan(given), check(std::move(nameCheck))
{
    dialog.SetBackgroundColour(sw::ThemePanelBackgroundColour());
    dialog.SetForegroundColour(sw::ThemeTextColour());
    for (const swsvgstyles::GeneratedStyle& style : plan.styles)
        names.push_back(style.name);

    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    wxString art = sw::SvgStyleEmbed;
    sw::ThemeIconSvg(art);
    auto* illustration = new wxStaticBitmap(&dialog, wxID_ANY, sw::MakeSvgBitmapBundle(art, 56, 56));
    illustration->SetName(wxS("styles.create.illustration"));
    outer->Add(illustration, 0, wxALL, dialog.FromDIP(20));
    auto* column = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, dialog.FromDIP(20));

    body = new wxScrolledWindow(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE,
                                wxS("styles.create.body"));
    body->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    body->SetScrollRate(0, dialog.FromDIP(8));
    // A tiny minimum lets the sizer make the body smaller than its content, which then scrolls
    // instead of forcing the dialog to grow.
    body->SetMinSize(wxSize(1, 1));
    auto* bodySizer = new wxBoxSizer(wxVERTICAL);
    title = MakeDialogText(body, _("Embed Styles in Icon"), wxS("styles.create.title"));
    wxFont titleFont = dialog.GetFont();
    titleFont.SetFractionalPointSize(titleFont.GetFractionalPointSize() * 1.6);
    title->SetFont(titleFont);
    bodySizer->Add(title, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(10));
    description = MakeDialogText(body,
                                 _("Group matching appearances into shared styles inside this SVG. The icon's "
                                   "appearance will stay the same."),
                                 wxS("styles.create.description"));
    bodySizer->Add(description, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(12));
    const std::size_t elementTotal = static_cast<std::size_t>(plan.elementCount);
    const wxString elements = wxString::Format(wxPLURAL("%zu element", "%zu elements", elementTotal), elementTotal);
    const wxString styles =
        wxString::Format(wxPLURAL("%zu shared style", "%zu shared styles", plan.styles.size()), plan.styles.size());
    summary = MakeDialogText(body, wxString::Format(_("%s will use %s."), elements, styles),
                             wxS("styles.create.summary"));
    summary->SetFont(dialog.GetFont().Bold());
    bodySizer->Add(summary, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(8));

    list = new wxListCtrl(body, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS | wxBORDER_SIMPLE);
    list->SetName(wxS("styles.create.list"));
    list->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    list->SetForegroundColour(sw::ThemeTextColour());
    list->InsertColumn(0, _("Style name"), wxLIST_FORMAT_LEFT);
    list->InsertColumn(1, _("Elements"), wxLIST_FORMAT_RIGHT);
    list->SetMinSize(dialog.FromDIP(wxSize(220, 100)));
    // The size must match the bitmaps made by MakeStylePreview.
    auto* images = new wxImageList(32, 32, true);
    for (std::size_t i = 0; i < plan.styles.size(); ++i) {
        const int image = images->Add(MakeStylePreview(plan.styles[i].preview));
        // Rows are inserted in plan order and nothing here sorts them, which keeps the row number
        // usable as an index into `names`.
        const long row = static_cast<long>(i);
        list->InsertItem(row, wxString::FromUTF8(names[i]), image);
        list->SetItem(row, 1, wxString::Format(wxS("%llu"), static_cast<unsigned long long>(plan.styles[i].elementCount)));
    }
    // Assigning, unlike setting, gives the list ownership of the images, so they are not deleted
    // here.
    list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    bodySizer->Add(list, 1, wxEXPAND);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(MakeDialogText(body, _("Style name:"), wxS("styles.create.name-label")), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, dialog.FromDIP(8));
    nameField = new wxTextCtrl(body, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               wxS("styles.create.name"));
    nameField->SetToolTip(_("Class names are case-sensitive. Enter a unique name without spaces or a leading dot."));
    nameField->SetMinSize(wxSize(dialog.FromDIP(140), -1));
    nameRow->Add(nameField, 1, wxALIGN_CENTER_VERTICAL);
    bodySizer->Add(nameRow, 0, wxEXPAND | wxTOP, dialog.FromDIP(10));

    if (!plan.notes.empty()) {
        notesLabel = MakeDialogText(body, _("Review notes:"), wxS("styles.create.notes-label"));
        bodySizer->Add(notesLabel, 0, wxTOP | wxBOTTOM, dialog.FromDIP(8));
        wxString joined;
        // The break goes in front of every note but the first, so the text has no empty line at
        // its end.
        for (std::size_t i = 0; i < plan.notes.size(); ++i)
            joined += (i ? wxS("\n") : wxString()) + wxString::FromUTF8(plan.notes[i]);
        auto* notes = new wxTextCtrl(body, wxID_ANY, joined, wxDefaultPosition, wxSize(-1, dialog.FromDIP(66)),
                                     wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, wxS("styles.create.notes"));
        notes->SetBackgroundColour(sw::ThemePanelBackgroundColour());
        notes->SetForegroundColour(sw::ThemeTextColour());
        bodySizer->Add(notes, 0, wxEXPAND);
    }
    body->SetSizer(bodySizer);
    column->Add(body, 1, wxEXPAND);

    validation = MakeDialogText(&dialog, wxString(), wxS("styles.create.validation"));
    column->Add(validation, 0, wxEXPAND | wxTOP, dialog.FromDIP(8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    accept = new wxButton(&dialog, wxID_OK, _("Embed Styles"), wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, wxS("styles.create.accept"));
    accept->SetDefault();
    buttons->Add(accept, 0, wxRIGHT, dialog.FromDIP(10));
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("styles.create.cancel")));
    column->Add(buttons, 0, wxEXPAND | wxTOP, dialog.FromDIP(12));
    dialog.SetSizer(outer);

    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        SyncNameField();
    });
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { list->EditLabel(event.GetIndex()); });
    list->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [this](wxListEvent& event) {
        editingRow = event.GetIndex();
        // The in-place editor may not be available as a text control, so the colours are set only
        // when there is one.
        if (wxTextCtrl* editor = list->GetEditControl()) {
            editor->SetBackgroundColour(sw::ThemePanelBackgroundColour());
            editor->SetForegroundColour(sw::ThemeTextColour());
        }
        event.Skip();
    });
    list->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) {
        // Reset before the validation below, so that CollectNames reads the stored name and not an
        // editor that is about to close.
        editingRow = -1;
        const long row = event.GetIndex();
        // A cancelled edit leaves the stored name alone, but validation still runs, since it may
        // last have judged the abandoned text.
        if (!event.IsEditCancelled() && row >= 0 && static_cast<std::size_t>(row) < names.size()) {
            wxString name = event.GetLabel();
            name.Trim(true).Trim(false);
            names[static_cast<std::size_t>(row)] = name.utf8_string();
            // ChangeValue sends no text event, so the handler of the name field does not run and
            // write to the selected row.
            nameField->ChangeValue(name);
        }
        RefreshValidation();
        event.Skip();
    });
    // Every keystroke updates the stored name and the row label. The name is stored trimmed while
    // the field keeps what was typed, so the caret is not disturbed.
    nameField->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        const long row = SelectedRow();
        if (row < 0)
            return;
        wxString name = nameField->GetValue();
        name.Trim(true).Trim(false);
        names[static_cast<std::size_t>(row)] = name.utf8_string();
        list->SetItemText(row, name);
        RefreshValidation();
    });
    // Text events travel up to the parents, so the in-place editor is followed from here without
    // binding to a control that exists only during an edit. The source is compared because events
    // from other text controls can arrive as well.
    dialog.Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        if (editingRow >= 0 && list->GetEditControl() && event.GetEventObject() == list->GetEditControl())
            RefreshValidation();
    });
    // The event is not skipped, so the dialog's own handling of wxID_OK does not run and the
    // dialog closes this way only with names that passed the check.
    accept->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        std::vector<std::string> collected;
        swsvgstyles::Diagnostic diagnostic;
        std::size_t failing = kNoReviewIndex;
        if (CollectNames(collected, diagnostic, failing)) {
            // Stored before EndModal, so the names are there when the modal call returns.
            dialog.m_names = std::move(collected);
            dialog.EndModal(wxID_OK);
        } else {
            RefreshValidation();
        }
    });
    dialog.Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // The texts wrap to the body's new width, which the layout gives.
        dialog.Layout();
        WrapTexts();
        // Wrapping changes the heights of the texts, so the sizers must run again before the
        // columns and the scroll range are fitted to the result.
        dialog.Layout();
        FitColumns();
        body->FitInside();
    });

    if (list->GetItemCount() > 0)
        list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // Called directly as well, because an empty list sends no selection event; the field is then
    // disabled and the missing styles are reported at once.
    SyncNameField();
    RefreshValidation();

    // With notes the second size is 80 higher, which makes room for their label and box.
    const wxRect area = sw::SizeDialogForDisplay(dialog, wxSize(520, 380), wxSize(660, plan.notes.empty() ? 470 : 550));
    // The same order as in the size handler: the first layout gives the width for wrapping, the
    // second takes in the new heights.
    dialog.Layout();
    WrapTexts();
    dialog.Layout();
    FitColumns();
    body->FitInside();
    sw::CentreDialogInArea(dialog, area);
    list->SetFocus();
}

// Draws the style over a checkerboard, so that transparent parts can be told from painted ones.
// Empty or unreadable SVG leaves the bare checkerboard, and a bitmap is returned in each case, so
// every row gets an image.
wxBitmap CreateIconStylesDialog::Impl::MakeStylePreview(const std::string& svg) const
{
    wxBitmap bitmap(32, 32, 24);
    {
        // The inner block ends the life of the device context before the bitmap is returned; a
        // bitmap should not be used elsewhere while it is selected into one.
        wxMemoryDC dc(bitmap);
        const bool dark = IsDarkReviewBackground();
        const wxColour even = dark ? wxColour(49, 49, 49) : wxColour(250, 250, 250);
        const wxColour odd = dark ? wxColour(65, 65, 65) : wxColour(225, 225, 225);
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (int y = 0; y < 32; y += 4)
            for (int x = 0; x < 32; x += 4) {
                // Squares are 4 pixels wide: the one at (4, 0) has the sum 1 and is odd, the one
                // at (4, 4) has the sum 2 and is even.
                dc.SetBrush(wxBrush(((x / 4 + y / 4) % 2 == 0) ? even : odd));
                dc.DrawRectangle(x, y, 4, 4);
            }
        if (!svg.empty())
            if (auto document = wxlunasvg::Document::loadFromData(svg)) {
                // Rendered on a fully transparent background, so the squares show through where
                // the style paints nothing.
                const wxlunasvg::Bitmap rendered = document->renderToBitmap(32, 32, 0x00000000);
                if (rendered.valid())
                    dc.DrawBitmap(sw::BitmapFromSvgBitmap(rendered), 0, 0, true);
            }
    }
    return bitmap;
}

void CreateIconStylesDialog::Impl::SyncNameField()
{
    const long row = SelectedRow();
    // Without a selected row there is no name to write to, so the field is emptied and disabled.
    nameField->Enable(row >= 0);
    // Set without a text event, as the handler would otherwise store the text again and validate
    // on each change of selection.
    nameField->ChangeValue(row >= 0 ? wxString::FromUTF8(names[static_cast<std::size_t>(row)]) : wxString());
}

bool CreateIconStylesDialog::Impl::CollectNames(std::vector<std::string>& out, swsvgstyles::Diagnostic& diagnostic,
                                                std::size_t& failing)
{
    // Works on a copy, so the text of an unfinished edit can be checked without being stored.
    // Cancelling that edit then needs nothing undone.
    std::vector<std::string> copy = names;
    if (editingRow >= 0 && static_cast<std::size_t>(editingRow) < copy.size())
        if (wxTextCtrl* editor = list->GetEditControl())
            copy[static_cast<std::size_t>(editingRow)] = editor->GetValue().utf8_string();
    failing = kNoReviewIndex;
    // Without styles or without a check function nothing can be accepted; calling an empty
    // function would throw.
    if (copy.empty() || !check) {
        diagnostic.Fail("svg.styles.generate.review",
                        _("No styles are available to create. Reopen this dialog from the icon.").utf8_string());
        return false;
    }
    if (!check(copy, diagnostic, &failing))
        return false;
    // `out` is written only after the check has passed and keeps its content otherwise.
    out = std::move(copy);
    diagnostic.Clear();
    return true;
}

void CreateIconStylesDialog::Impl::RefreshValidation()
{
    std::vector<std::string> collected;
    swsvgstyles::Diagnostic diagnostic;
    std::size_t failing = kNoReviewIndex;
    const bool ok = CollectNames(collected, diagnostic, failing);
    accept->Enable(ok);
    wxString message = ok ? wxString() : wxString::FromUTF8(diagnostic.message);
    // The index counts from 0 and the message from 1, so a failure at index 2 reads "Style 3:
    // ...". When the check names no style, the message stands without a number.
    if (!ok && failing < static_cast<std::size_t>(list->GetItemCount()))
        message = wxString::Format(_("Style %zu: %s"), failing + 1, message);
    // A message of 300 characters shows its first 240 in the line and all of them in the tooltip.
    validationText = message.Left(kReviewValidationChars);
    validation->SetLabel(validationText);
    validation->SetToolTip(message);
    // The message may need a different number of lines than the last one, so it is wrapped and the
    // dialog laid out again.
    WrapTexts();
    dialog.Layout();
}

void CreateIconStylesDialog::Impl::WrapTexts()
{
    // The body's client width less a margin, so the texts do not touch its edge: 400 gives 388 at
    // standard scaling. The lower limit keeps the width usable before the first layout or in a
    // very narrow window.
    const int width = std::max(dialog.FromDIP(80), body->GetClientSize().x - dialog.FromDIP(12));
    for (wxStaticText* text : {title, description, summary}) {
        text->SetLabel(ReviewUnbroken(text->GetLabel()));
        sw::WrapLabel(*text, width);
    }
    if (notesLabel) {
        notesLabel->SetLabel(_("Review notes:"));
        sw::WrapLabel(*notesLabel, width);
    }
    // Starts from the stored message, so repeated wrapping does not build up line breaks.
    validation->SetLabel(ReviewUnbroken(validationText));
    sw::WrapLabel(*validation, width);
}

void CreateIconStylesDialog::Impl::FitColumns()
{
    // The count column fits its translated heading but is at least 80 wide.
    const int elements = std::max(list->GetTextExtent(_("Elements")).x + 24, 80);
    list->SetColumnWidth(1, elements);
    // The name column takes what is left: with a client width of 500 and a count column of 80 it
    // gets 412. The 8 held back keep the columns narrower than the list, and below 100 the name
    // column stops shrinking.
    list->SetColumnWidth(0, std::max(list->GetClientSize().x - elements - 8, 100));
}

CreateIconStylesDialog::CreateIconStylesDialog(wxWindow* parent, const swsvgstyles::GenerateStylesPlan& plan,
                                               GeneratedNameCheck check)
    : wxDialog(parent, wxID_ANY, _("Embed Styles in Icon"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    // Made in the body because the base dialog must exist before controls can be created as its
    // children. The plan is passed on by reference and not copied here.
    m_impl = std::make_unique<Impl>(*this, plan, std::move(check));
}

// Defined here, where Impl is complete, because deleting it through its smart pointer needs the
// full type.
CreateIconStylesDialog::~CreateIconStylesDialog() = default;

// The control remains owned by the dialog's windows, so the pointer returned here, like those of
// the getters below, must not be deleted or kept after the dialog is gone.
wxListCtrl* CreateIconStylesDialog::List() const
{
    return m_impl->list;
}

wxTextCtrl* CreateIconStylesDialog::NameField() const
{
    return m_impl->nameField;
}

wxStaticText* CreateIconStylesDialog::ValidationLine() const
{
    return m_impl->validation;
}

wxStaticText* CreateIconStylesDialog::Summary() const
{
    return m_impl->summary;
}

}  // namespace swstylesui
