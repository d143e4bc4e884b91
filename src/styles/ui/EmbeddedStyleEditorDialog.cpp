#include "styles/ui/EmbeddedStyleEditorDialog.h"

#include "platform/ui/AccessibleWindow.h"

#include <algorithm>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/translation.h>

#include "editor/controlbar/StrokeGlyphs.h"
#include "styles/embedded/RuleEditing.h"
#include "svg/model/wxlunasvg.h"
#include "ui/ColourTextButton.h"
#include "ui/InterfacePalette.h"
#include "ui/PaintSwatches.h"
#include "ui/ShownNote.h"
#include "ui/SourceTextView.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"
#include "ui/DialogPlacement.h"
#include "ui/WrappedLabel.h"

namespace swstylesui {

namespace {

constexpr int kEditorPreviewDelayMs = 150;
constexpr std::size_t kEditorValidationChars = 240;

bool IsLightEditorTheme()
{
    return sw::ThemePanelBackgroundColour().Red() >= 128;
}

struct CssRowSpec {
    int page;
    const char* label;
    const char* property;
    std::vector<std::string> offered;
    double step;
    bool percent;
    bool pick;
    bool lineCap;
    bool lineJoin;
};

const std::vector<CssRowSpec>& CssRows()
{
    static const std::vector<CssRowSpec> rows = {
        {0, wxTRANSLATE("Color context:"), "color", {"currentColor", "inherit", "#000000"}, 0, false, true, false, false},
        {0, wxTRANSLATE("Opacity:"), "opacity", {}, 10, true, false, false, false},
        {0, wxTRANSLATE("Fill rule:"), "fill-rule", {"nonzero", "evenodd", "inherit"}, 0, false, false, false, false},
        {1, wxTRANSLATE("Fill:"), "fill", {"none", "currentColor", "inherit", "#000000"}, 0, false, true, false, false},
        {1, wxTRANSLATE("Fill opacity:"), "fill-opacity", {}, 10, true, false, false, false},
        {2, wxTRANSLATE("Stroke:"), "stroke", {"none", "currentColor", "inherit", "#000000"}, 0, false, true, false, false},
        {2, wxTRANSLATE("Stroke opacity:"), "stroke-opacity", {}, 10, true, false, false, false},
        {3, wxTRANSLATE("Width (SVG units):"), "stroke-width", {}, 0.25, false, false, false, false},
        {3, wxTRANSLATE("Line cap:"), "stroke-linecap", {}, 0, false, false, true, false},
        {3, wxTRANSLATE("Line join:"), "stroke-linejoin", {}, 0, false, false, false, true},
        {3, wxTRANSLATE("Miter limit:"), "stroke-miterlimit", {}, 1, false, false, false, false},
        {3, wxTRANSLATE("Dash array:"), "stroke-dasharray", {"none", "inherit"}, 0, false, false, false, false},
        {3, wxTRANSLATE("Dash offset:"), "stroke-dashoffset", {}, 0.25, false, false, false, false},
    };
    return rows;
}

}  // namespace

struct SvgEmbeddedStyleEditorDialog::Impl {
    SvgEmbeddedStyleEditorDialog& dialog;
    swsvgstyles::Rule base;
    bool creating;
    EmbeddedStyleCheck check;
    ColourChooser chooser = sw::ChooseColour;

    wxAuiNotebook* notebook = nullptr;
    wxScrolledWindow* body = nullptr;
    wxStaticText* title = nullptr;
    wxStaticText* description = nullptr;
    wxStaticText* context = nullptr;
    wxString contextText;
    wxStaticText* validation = nullptr;
    wxString validationText;
    wxTextCtrl* className = nullptr;
    wxPanel* preview = nullptr;
    wxBitmap previewBitmap;
    wxButton* save = nullptr;
    std::unique_ptr<wxTimer> timer;
    std::vector<CssField> fields;
    bool ready = false;

    Impl(SvgEmbeddedStyleEditorDialog& owner, const swsvgstyles::Rule& rule, bool create, const wxString& line,
         EmbeddedStyleCheck given);

    wxScrolledWindow* AddPage(const wxString& caption, wxFlexGridSizer*& grid);
    void AddField(wxScrolledWindow* content, wxFlexGridSizer* grid, const CssRowSpec& row);
    bool BuildRule(swsvgstyles::Rule& out, swsvgstyles::Diagnostic& diagnostic) const;
    void UpdatePreview();
    void OnPreviewPaint();
    void WrapHeader();
    void SchedulePreview();
    void Save();
    void ShowValidation(const wxString& message);
};

SvgEmbeddedStyleEditorDialog::Impl::Impl(SvgEmbeddedStyleEditorDialog& owner, const swsvgstyles::Rule& rule,
                                         bool create, const wxString& line, EmbeddedStyleCheck given)
    : dialog(owner), base(rule), creating(create), check(std::move(given)), contextText(line),
      timer(std::make_unique<wxTimer>(&owner))
{
    dialog.SetBackgroundColour(sw::ThemePanelBackgroundColour());
    dialog.SetForegroundColour(sw::ThemeTextColour());
    auto* root = new wxBoxSizer(wxHORIZONTAL);
    root->Add(new wxStaticBitmap(&dialog, wxID_ANY, sw::MakeSvgBitmapBundle(ThemedStyleBrushIconSvg(), 56, 56)), 0,
              wxALL, dialog.FromDIP(20));

    auto* column = new wxBoxSizer(wxVERTICAL);
    body = new wxScrolledWindow(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE,
                                wxS("embedded.edit.body"));
    body->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    body->SetScrollRate(0, dialog.FromDIP(8));
    body->SetMinSize(wxSize(0, 0));
    auto* bodySizer = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    title = MakeThemedLabel(body, creating ? _("New Icon Style") : _("Edit Icon Style"));
    title->SetName(wxS("embedded.edit.title"));
    wxFont titleFont = dialog.GetFont();
    titleFont.SetFractionalPointSize(titleFont.GetFractionalPointSize() * 1.6);
    title->SetFont(titleFont);
    texts->Add(title, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(10));
    description = MakeThemedLabel(body, _("Edit a linked style inside this icon. Only explicitly defined properties "
                                          "are saved; library styles and other icons are unchanged."));
    sw::WrapLabel(*description, dialog.FromDIP(340));
    texts->Add(description, 0, wxEXPAND);
    context = MakeThemedLabel(body, contextText);
    context->SetFont(dialog.GetFont().Bold());
    texts->Add(context, 0, wxEXPAND | wxTOP, dialog.FromDIP(8));
    header->Add(texts, 1, wxEXPAND | wxRIGHT, dialog.FromDIP(12));
    preview = new wxPanel(body, wxID_ANY, wxDefaultPosition, dialog.FromDIP(wxSize(112, 112)),
                          wxNO_BORDER | wxTAB_TRAVERSAL, wxS("embedded.edit.preview"));
    preview->SetMinSize(dialog.FromDIP(wxSize(112, 112)));
    preview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPreviewPaint(); });
    swplatform::MakeAccessibleControl(*preview, swplatform::AccessibleRole::Canvas,
                                      [] { return _("Style preview").utf8_string(); });
    header->Add(preview, 0);
    bodySizer->Add(header, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(12));

    auto* classRow = new wxBoxSizer(wxHORIZONTAL);
    classRow->Add(MakeThemedLabel(body, _("Class name:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, dialog.FromDIP(8));
    className = new wxTextCtrl(body, wxID_ANY, wxString::FromUTF8(base.className), wxDefaultPosition, wxDefaultSize,
                               creating ? 0 : wxTE_READONLY, wxDefaultValidator, wxS("embedded.edit.class-name"));
    className->SetToolTip(_("Class names are case-sensitive. Enter the name without a leading dot."));
    className->SetMinSize(wxSize(dialog.FromDIP(180), -1));
    classRow->Add(className, 0, wxALIGN_CENTER_VERTICAL);
    bodySizer->Add(classRow, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(12));

    notebook = new wxAuiNotebook(body, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP);
    notebook->SetName(wxS("embedded.edit.categories"));
    notebook->SetArtProvider(new qvCustomTabArt());
    notebook->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    notebook->SetForegroundColour(sw::ThemeTextColour());
    notebook->SetNormalFont(dialog.GetFont());
    notebook->SetSelectedFont(dialog.GetFont());
    notebook->SetMeasuringFont(dialog.GetFont());
    notebook->SetMinSize(dialog.FromDIP(wxSize(240, 80)));
    const wxString pageTitles[] = {_("General"), _("Fill"), _("Stroke"), _("Stroke geometry")};
    for (int page = 0; page < 4; ++page) {
        wxFlexGridSizer* grid = nullptr;
        wxScrolledWindow* content = AddPage(pageTitles[page], grid);
        for (const CssRowSpec& row : CssRows())
            if (row.page == page)
                AddField(content, grid, row);
        if (page == 2) {
            wxStaticText* note =
                MakeThemedLabel(content, _("Keep a local gradient by its SVG value, for example url(#gradient1). "
                                           "The preview shows the actual icon, not a generic sample."));
            sw::WrapLabel(*note, dialog.FromDIP(440));
            content->GetSizer()->Add(note, 0, wxEXPAND | wxALL, dialog.FromDIP(12));
        }
        content->FitInside();
    }
    notebook->SetSelection(0);
    notebook->SetMinSize(dialog.FromDIP(wxSize(240, 180)));
    bodySizer->Add(notebook, 1, wxEXPAND);
    body->SetSizer(bodySizer);
    column->Add(body, 1, wxEXPAND);

    validation = MakeThemedLabel(&dialog, wxString());
    validation->SetName(wxS("embedded.edit.validation"));
    column->Add(validation, 0, wxEXPAND | wxTOP, dialog.FromDIP(8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    save = new wxButton(&dialog, wxID_OK, creating ? _("Create Style") : _("Update Style"), wxDefaultPosition,
                        wxDefaultSize, 0, wxDefaultValidator, wxS("embedded.edit.save"));
    save->SetDefault();
    buttons->Add(save, 0, wxRIGHT, dialog.FromDIP(10));
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("embedded.edit.cancel")));
    column->Add(buttons, 0, wxEXPAND | wxTOP, dialog.FromDIP(12));
    root->Add(column, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, dialog.FromDIP(20));
    dialog.SetSizer(root);

    const wxRect area = sw::SizeDialogForDisplay(dialog, wxSize(600, 460), wxSize(760, 690));
    dialog.Layout();
    WrapHeader();
    dialog.Layout();
    body->FitInside();
    sw::CentreDialogInArea(dialog, area);

    dialog.Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        WrapHeader();
        body->FitInside();
    });
    const auto schedule = [this](wxCommandEvent& event) {
        event.Skip();
        SchedulePreview();
    };
    dialog.Bind(wxEVT_TEXT, schedule);
    dialog.Bind(wxEVT_CHOICE, schedule);
    dialog.Bind(wxEVT_COMBOBOX, schedule);
    dialog.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdatePreview(); }, timer->GetId());
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); });
    ready = true;
    UpdatePreview();
}

wxScrolledWindow* SvgEmbeddedStyleEditorDialog::Impl::AddPage(const wxString& caption, wxFlexGridSizer*& grid)
{
    auto* page = new CssPage(notebook);
    wxScrolledWindow* content = page->Content();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticText* hint = MakeThemedLabel(content, _("Not declared leaves this property to the SVG cascade. It is "
                                                    "different from inherit, none or a default value."));
    sw::WrapLabel(*hint, dialog.FromDIP(440));
    sizer->Add(hint, 0, wxEXPAND | wxALL, dialog.FromDIP(12));
    grid = new wxFlexGridSizer(3, dialog.FromDIP(10), dialog.FromDIP(8));
    sizer->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, dialog.FromDIP(12));
    content->SetSizer(sizer);
    notebook->AddPage(page, caption + wxS("  "), false);
    return content;
}

void SvgEmbeddedStyleEditorDialog::Impl::AddField(wxScrolledWindow* content, wxFlexGridSizer* grid,
                                                  const CssRowSpec& row)
{
    const wxString name = wxS("embedded.edit.") + wxString::FromUTF8(row.property);
    const std::optional<std::string> declared = swsvgstyles::EffectiveDeclarationValue(base, row.property);
    CssField field;
    field.property = row.property;
    grid->Add(MakeThemedLabel(content, wxGetTranslation(row.label)), 0, wxALIGN_CENTER_VERTICAL);

    field.state = new qvThemedChoice(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                                     wxDefaultValidator, wxS("choice"));
    sw::ApplyThemedComboItemHeight(field.state);
    field.state->SetName(name + wxS(".state"));
    field.state->Append(_("Not declared"));
    field.state->Append(_("Defined"));
    field.state->SetSelection(declared ? 1 : 0);
    field.state->InvalidateBestSize();
    field.state->SetMinSize(wxSize(std::max(dialog.FromDIP(108), field.state->GetBestSize().x), -1));
    grid->Add(field.state, 0, wxALIGN_CENTER_VERTICAL);

    field.valuePanel =
        new wxPanel(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    field.valuePanel->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    auto* valueSizer = new wxBoxSizer(wxHORIZONTAL);
    if (row.step > 0) {
        auto* number = new CssNumber(field.valuePanel, name, row.step, row.percent);
        field.text = number->Text();
        valueSizer->Add(number, 0, wxALIGN_CENTER_VERTICAL);
    } else if (row.lineCap || row.lineJoin) {
        field.glyphs = new CssIconChoice(field.valuePanel, name);
        field.glyphs->SetBackgroundColour(sw::ThemePanelBackgroundColour());
        field.glyphs->SetForegroundColour(sw::ThemeTextColour());
        field.glyphs->SetMinSize(wxSize(dialog.FromDIP(120), -1));
        const std::vector<std::pair<std::string, wxString>> entries =
            row.lineCap ? std::vector<std::pair<std::string, wxString>>{{"butt", _("Butt")},
                                                                        {"round", _("Round")},
                                                                        {"square", _("Square")}}
                        : std::vector<std::pair<std::string, wxString>>{{"miter", _("Miter")},
                                                                        {"round", _("Round")},
                                                                        {"bevel", _("Bevel")}};
        for (const auto& [value, label] : entries) {
            wxString svg = row.lineCap ? sw::LineCapGlyphSvg(wxString::FromUTF8(value))
                                       : sw::LineJoinGlyphSvg(wxString::FromUTF8(value));
            sw::ThemeIconSvg(svg);
            field.glyphs->Append(label, sw::MakeSvgBitmapBundle(svg, 20, 20));
            field.glyphValues.push_back(value);
        }
        field.glyphs->Append(_("inherit"), wxBitmapBundle());
        field.glyphValues.push_back("inherit");
        const std::string current = declared ? *declared : field.glyphValues.front();
        const auto found = std::find(field.glyphValues.begin(), field.glyphValues.end(), current);
        if (found == field.glyphValues.end()) {
            field.glyphs->Append(wxString::FromUTF8(current), wxBitmapBundle());
            field.glyphValues.push_back(current);
            field.glyphs->SetSelection(static_cast<int>(field.glyphValues.size() - 1));
        } else {
            field.glyphs->SetSelection(static_cast<int>(found - field.glyphValues.begin()));
        }
        valueSizer->Add(field.glyphs, 0, wxALIGN_CENTER_VERTICAL);
    } else if (row.offered.empty()) {
        field.text = new wxTextCtrl(field.valuePanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, wxS("text"));
        field.text->SetName(name);
        field.text->SetMinSize(wxSize(dialog.FromDIP(120), -1));
        valueSizer->Add(field.text, 0, wxALIGN_CENTER_VERTICAL);
    } else {
        wxArrayString items;
        for (const std::string& value : row.offered)
            items.Add(wxString::FromUTF8(value));
        field.list = new wxComboBox(field.valuePanel, wxID_ANY, wxString(), wxDefaultPosition,
                                    wxSize(dialog.FromDIP(row.pick ? 140 : 120), -1), items, wxCB_DROPDOWN,
                                    wxDefaultValidator, wxS("comboBox"));
        field.list->SetName(name);
        valueSizer->Add(field.list, 0, wxALIGN_CENTER_VERTICAL);
    }
    if (field.text)
        field.text->ChangeValue(declared ? wxString::FromUTF8(*declared) : wxString());
    if (field.list)
        field.list->ChangeValue(declared ? wxString::FromUTF8(*declared) : wxString());
    if (row.pick) {
        field.pick = new wxBitmapButton(field.valuePanel, wxID_ANY, sw::MakeColorSwatchBundle(*wxBLACK, 40, 14),
                                        wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
        field.pick->SetName(name + wxS(".pick"));
        field.pick->SetMinSize(dialog.FromDIP(wxSize(60, 26)));
        field.pick->SetBitmapMargins(0, 0);
        field.pick->SetToolTip(_("Choose a solid RGB color. Existing alpha is preserved."));
        valueSizer->Add(field.pick, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, dialog.FromDIP(6));
        wxBitmapButton* button = field.pick;
        wxTextCtrl* text = field.text;
        wxComboBox* list = field.list;
        button->Bind(wxEVT_SIZE, [button, text, list](wxSizeEvent& event) {
            event.Skip();
            RefreshColorSwatch(button, text, list);
        });
        wxWindow* editor = list ? static_cast<wxWindow*>(list) : static_cast<wxWindow*>(text);
        editor->Bind(wxEVT_TEXT, [button, text, list](wxCommandEvent& event) {
            event.Skip();
            RefreshColorSwatch(button, text, list);
        });
        button->Bind(wxEVT_BUTTON, [this, button, text, list](wxCommandEvent&) {
            PickFieldColor(&dialog, text, list, button, chooser);
        });
    }
    field.valuePanel->SetSizer(valueSizer);
    field.valuePanel->Enable(declared.has_value());
    wxPanel* valuePanel = field.valuePanel;
    qvThemedChoice* state = field.state;
    state->Bind(wxEVT_CHOICE, [this, valuePanel, state](wxCommandEvent&) {
        valuePanel->Enable(state->GetSelection() == 1);
        SchedulePreview();
    });
    grid->Add(field.valuePanel, 0, wxALIGN_CENTER_VERTICAL);
    fields.push_back(std::move(field));
}

bool SvgEmbeddedStyleEditorDialog::Impl::BuildRule(swsvgstyles::Rule& out,
                                                   swsvgstyles::Diagnostic& diagnostic) const
{
    if (!base.editable) {
        diagnostic.Fail("styles.embedded.source_managed", base.sourceManagedReason);
        return false;
    }
    swsvgstyles::Rule candidate = base;
    if (creating) {
        wxString name = className->GetValue();
        name.Trim(true).Trim(false);
        candidate.className = name.utf8_string();
    }
    if (!swsvgstyles::IsValidClassName(candidate.className)) {
        diagnostic.Fail("styles.embedded.class_name",
                        _("Use a valid class name without spaces or a leading dot.").utf8_string());
        return false;
    }
    for (const CssField& field : fields) {
        const std::optional<std::string> before = swsvgstyles::EffectiveDeclarationValue(base, field.property);
        const std::optional<std::string> after = field.Value();
        if (before == after)
            continue;
        if (!swsvgstyles::SetRuleProperty(candidate, field.property, after, diagnostic))
            return false;
    }
    if (!swsvgstyles::ValidateRules({candidate}, diagnostic))
        return false;
    out = std::move(candidate);
    diagnostic.Clear();
    return true;
}

void SvgEmbeddedStyleEditorDialog::Impl::ShowValidation(const wxString& whole)
{
    validationText = whole.Left(kEditorValidationChars);
    validation->SetLabel(validationText);
    validation->SetToolTip(whole);
}

void SvgEmbeddedStyleEditorDialog::Impl::UpdatePreview()
{
    previewBitmap = wxBitmap();
    swsvgstyles::Rule candidate;
    swsvgstyles::Diagnostic diagnostic;
    std::string svg;
    bool accepted = BuildRule(candidate, diagnostic);
    if (accepted && check)
        accepted = check(candidate, svg, diagnostic);
    if (accepted && !svg.empty()) {
        const wxSize client = preview->GetClientSize();
        const int side = std::max(1, std::min(client.x, client.y) - preview->FromDIP(8));
        if (auto document = wxlunasvg::Document::loadFromData(svg)) {
            const wxlunasvg::Bitmap rendered = document->renderToBitmap(side, side, 0x00000000);
            if (rendered.valid())
                previewBitmap = sw::BitmapFromSvgBitmap(rendered);
        }
    }
    ShowValidation(accepted ? wxString() : ShownMessage(diagnostic.note, diagnostic.message));
    save->Enable(accepted);
    WrapHeader();
    dialog.Layout();
    body->FitInside();
    preview->Refresh(false);
}

void SvgEmbeddedStyleEditorDialog::Impl::OnPreviewPaint()
{
    wxAutoBufferedPaintDC dc(preview);
    const wxSize client = preview->GetClientSize();
    const int cell = std::max(1, preview->FromDIP(8));
    const bool light = IsLightEditorTheme();
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int y = 0; y < client.y; y += cell)
        for (int x = 0; x < client.x; x += cell) {
            const bool even = (y / cell + x / cell) % 2 == 0;
            const int grey = light ? (even ? 245 : 225) : (even ? 45 : 60);
            dc.SetBrush(wxBrush(wxColour(grey, grey, grey)));
            dc.DrawRectangle(x, y, cell, cell);
        }
    if (previewBitmap.IsOk())
        dc.DrawBitmap(previewBitmap, (client.x - previewBitmap.GetWidth()) / 2,
                      (client.y - previewBitmap.GetHeight()) / 2, true);
}

void SvgEmbeddedStyleEditorDialog::Impl::WrapHeader()
{
    if (!notebook)
        return;
    const int notebookWidth = notebook->GetSize().x;
    const int width = std::max(dialog.FromDIP(140), notebookWidth - dialog.FromDIP(124));
    title->SetLabel(creating ? _("New Icon Style") : _("Edit Icon Style"));
    sw::WrapLabel(*title, width);
    description->SetLabel(_("Edit a linked style inside this icon. Only explicitly defined properties are saved; "
                            "library styles and other icons are unchanged."));
    sw::WrapLabel(*description, width);
    wxString line = contextText;
    line.Replace(wxS("\n"), wxS(" "));
    context->SetLabel(line);
    sw::WrapLabel(*context, width);
    wxString message = validationText;
    message.Replace(wxS("\n"), wxS(" "));
    validation->SetLabel(message);
    sw::WrapLabel(*validation, std::max(dialog.FromDIP(140), notebookWidth));
}

void SvgEmbeddedStyleEditorDialog::Impl::SchedulePreview()
{
    if (!ready)
        return;
    save->Disable();
    timer->StartOnce(kEditorPreviewDelayMs);
}

void SvgEmbeddedStyleEditorDialog::Impl::Save()
{
    swsvgstyles::Rule candidate;
    swsvgstyles::Diagnostic diagnostic;
    if (!BuildRule(candidate, diagnostic)) {
        UpdatePreview();
        return;
    }
    std::string unused;
    if (check && !check(candidate, unused, diagnostic)) {
        ShowValidation(ShownMessage(diagnostic.note, diagnostic.message));
        WrapHeader();
        dialog.Layout();
        return;
    }
    dialog.m_result = std::move(candidate);
    dialog.EndModal(wxID_OK);
}

SvgEmbeddedStyleEditorDialog::SvgEmbeddedStyleEditorDialog(wxWindow* parent, const swsvgstyles::Rule& rule,
                                                           bool creating, const wxString& contextLine,
                                                           EmbeddedStyleCheck check)
    : wxDialog(parent, wxID_ANY, creating ? _("New Icon Style") : _("Edit Icon Style"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("dialog")),
      m_result(rule)
{
    m_impl = std::make_unique<Impl>(*this, rule, creating, contextLine, std::move(check));
}

SvgEmbeddedStyleEditorDialog::~SvgEmbeddedStyleEditorDialog()
{
    if (m_impl)
        m_impl->timer->Stop();
}

void SvgEmbeddedStyleEditorDialog::SetColourChooser(ColourChooser chooser)
{
    m_impl->chooser = std::move(chooser);
}

const std::vector<CssField>& SvgEmbeddedStyleEditorDialog::Fields() const
{
    return m_impl->fields;
}

void SvgEmbeddedStyleEditorDialog::FlushPreview()
{
    if (m_impl->timer->IsRunning()) {
        m_impl->timer->Stop();
        m_impl->UpdatePreview();
    }
}

bool SvgEmbeddedStyleEditorDialog::IsPreviewPending() const
{
    return m_impl->timer->IsRunning();
}

const wxBitmap& SvgEmbeddedStyleEditorDialog::PreviewBitmap() const
{
    return m_impl->previewBitmap;
}

}  // namespace swstylesui
