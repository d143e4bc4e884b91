/*
 * Edits one element style in a tabbed dialog and hands the result back when Save accepts it.
 * Controls are filled from a working copy that stays as it was opened; each reading of them builds
 * a fresh candidate from that copy, lays the field values over it and has it validated. The
 * delayed preview, Save and the dialog's public candidate call share this one path, so they agree
 * on what is valid. Edits bubble up to the dialog as command events and restart a short one-shot
 * timer, which redraws the preview or shows the reason for a refusal. Gradient stops are the
 * exception to reading controls late: their list lives in the paint page, with a row of editor
 * fields bound to the selected stop. Those fields must be stored before the selection or order
 * changes, and loaded afterwards.
 */
#include "styles/ui/StyleEditorDialog.h"

#include "platform/ui/AccessibleToolBar.h"
#include "platform/ui/AccessibleWindow.h"

#include <algorithm>
#include <map>

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "styles/library/StylePreview.h"
#include "styles/ui/StyleEditorControls.h"
#include "svg/model/wxlunasvg.h"
#include "ui/DialogPlacement.h"
#include "ui/FocusRing.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/ListColumnWidth.h"
#include "ui/ShownNote.h"
#include "ui/SourceTextView.h"
#include "ui/SvgBitmaps.h"
#include "ui/WrappedLabel.h"

namespace swstylesui {

namespace {

// Each new edit restarts this wait, so a burst of typing ends in one render rather than one per
// key.
constexpr int kPreviewDelayMs = 120;
// These tables serve both BuildPaint, which makes a field for each name, and ReadPaint, which
// looks the fields up by the same names. A name added here therefore reaches both.
const char* const kLinearCoordinates[] = {"x1", "y1", "x2", "y2"};
const char* const kRadialCoordinates[] = {"cx", "cy", "r", "fx", "fy", "fr"};

// Decides whether the gradient panel is shown and whether gradient fields are read back, so a
// further gradient kind has to be added here as well as to the list of kinds in BuildPaint.
bool IsGradient(swstyles::PaintKind kind)
{
    return kind == swstyles::PaintKind::LinearGradient || kind == swstyles::PaintKind::RadialGradient;
}

}  // namespace

// Holds the controls and the editing state behind the dialog. The raw control pointers are not
// owned here: the windows belong to their wx parents, and this class never deletes them.
class StyleEditorDialog::Impl {
public:
    // One instance serves the fill and one the stroke. Event handlers keep a pointer to it, so an
    // instance must stay at its address while its controls live; both are plain members of Impl
    // for that reason.
    struct PaintPage {
        // The paint as it was opened. ReadPaint starts from it, so data that the chosen kind
        // doesn't edit is carried over unchanged.
        swstyles::Paint stored;
        // Either "fill" or "stroke". It starts the control names and also forms the opacity
        // property, as in "fill" giving "fill-opacity".
        wxString prefix;
        wxWindow* page = nullptr;
        qvThemedChoice* kindChoice = nullptr;
        // Runs parallel to the entries of kindChoice: the entry at position n stands for kinds[n].
        // Append to both or to neither.
        std::vector<swstyles::PaintKind> kinds;
        wxWindow* colourPanel = nullptr;
        wxTextCtrl* colourText = nullptr;
        wxWindow* gradientPanel = nullptr;
        StyleChoiceField units, spread;
        wxTextCtrl* interpolation = nullptr;
        wxTextCtrl* transform = nullptr;
        wxWindow* linearPanel = nullptr;
        wxWindow* radialPanel = nullptr;
        // Holds the linear and the radial fields together, ten in all. The names don't overlap, so
        // one map is enough, and the fields of the hidden panel stay available.
        std::map<std::string, wxTextCtrl*> coordinates;
        // The stops being edited. Row n of stopList shows stops[n], and each change of the
        // vector's order or length is followed by RefreshStopList to keep that true.
        std::vector<swstyles::PaintStop> stops;
        wxListCtrl* stopList = nullptr;
        wxTextCtrl* stopOffset = nullptr;
        wxTextCtrl* stopColour = nullptr;
        StyleNumericField* stopOpacity = nullptr;
        wxCheckBox* stopCurrentColour = nullptr;
        StyleColorButton* stopPick = nullptr;
        // Index of the stop whose values are in the editor fields, or -1 for none.
        // StoreSelectedStop writes to this index, so it must change together with the fields.
        int selected = -1;
        // True while code, not the user, is changing the list or the editor fields. The handlers
        // then leave the stops alone; otherwise half-loaded fields would be written back into a
        // stop.
        bool updating = false;
    };

    Impl(StyleEditorDialog& dialog, const swstyles::ElementStyle& style);
    // Destroying the timer first cancels a pending shot, so no preview can start while the other
    // members are being torn down.
    ~Impl() { m_timer.reset(); }

    // Writes `out` only on success. On failure `diagnostic` carries the reason and `out` keeps
    // what it held.
    bool BuildStyle(swstyles::ElementStyle& out, swstyles::Diagnostic& diagnostic) const;
    void ShowValidation(const wxString& text);
    void UpdatePreview();
    void SchedulePreview();
    void Save();
    // Any prefix other than "fill" selects the stroke page, so a misspelt prefix isn't reported.
    PaintPage* Page(const wxString& prefix) { return prefix == wxS("fill") ? &m_fill : &m_stroke; }
    void AddStop(PaintPage& page);
    void RemoveStop(PaintPage& page);
    void MoveStop(PaintPage& page, int delta);
    // The reason as told, before the label wraps it to the dialog's width.
    wxString Validation() const { return m_validationText; }

private:
    wxScrolledWindow* AddPage(const wxString& title, wxBoxSizer*& sizer);
    void GeneralPage();
    void StrokeGeometryPage();
    void BuildPaint(PaintPage& page, const wxString& prefix, const wxString& title, const swstyles::Paint& paint);
    swstyles::Paint ReadPaint(const PaintPage& page) const;
    void UpdatePaintKind(PaintPage& page);
    void StoreSelectedStop(PaintPage& page);
    void LoadStopEditor(PaintPage& page, int index);
    void RefreshStopList(PaintPage& page, int index);
    void OnPreviewPaint();
    void WrapHeader();
    std::string Property(const char* name) const { return m_working.Property(name); }
    StyleNumericField* AddNumeric(wxWindow* parent, const char* property, const wxString& name, double minimum,
                                  double maximum, double step, unsigned precision, bool percent);

    StyleEditorDialog& m_dialog;
    // Never modified after construction. Properties without a control here survive a save because
    // each candidate begins as a copy of this.
    swstyles::ElementStyle m_working;
    wxAuiNotebook* m_notebook = nullptr;
    wxStaticText* m_title = nullptr;
    wxStaticText* m_description = nullptr;
    wxStaticText* m_validation = nullptr;
    // Kept apart from the label because the label's own text may contain added line breaks.
    wxString m_validationText;
    wxPanel* m_preview = nullptr;
    // Invalid when the last candidate couldn't be built or rendered; painting then shows the bare
    // chequered ground.
    wxBitmap m_previewBitmap;
    wxTextCtrl* m_name = nullptr;
    wxCheckBox* m_authoredEnabled = nullptr;
    wxTextCtrl* m_authoredColour = nullptr;
    wxWindow* m_authoredPanel = nullptr;
    // The three maps tie a property name to the control that edits it. BuildStyle walks them, so a
    // control that is placed on a page but not entered here would be shown and never saved.
    std::map<std::string, wxTextCtrl*> m_textFields;
    std::map<std::string, StyleNumericField*> m_numericFields;
    std::map<std::string, StyleChoiceField> m_choiceFields;
    PaintPage m_fill, m_stroke;
    std::unique_ptr<wxTimer> m_timer;
    // Keeps SchedulePreview from starting the timer until the constructor has made every control
    // that a preview reads.
    bool m_ready = false;
};

// The order matters: the notebook must exist before the pages are added, the pages before the
// handlers are bound, and the whole dialog before the first preview reads the fields and reports
// into the validation label.
StyleEditorDialog::Impl::Impl(StyleEditorDialog& dialog, const swstyles::ElementStyle& style)
    : m_dialog(dialog), m_working(style), m_timer(std::make_unique<wxTimer>(&dialog))
{
    dialog.SetBackgroundColour(sw::ThemePanelBackgroundColour());
    dialog.SetForegroundColour(sw::ThemeTextColour());
    auto* root = new wxBoxSizer(wxHORIZONTAL);
    root->Add(new wxStaticBitmap(&dialog, wxID_ANY, sw::MakeSvgBitmapBundle(ThemedStyleBrushIconSvg(), 56, 56)), 0, wxALL,
              dialog.FromDIP(20));

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    m_title = new wxStaticText(&dialog, wxID_ANY, _("Edit Style"), wxDefaultPosition, wxDefaultSize, 0,
                               wxS("style.title"));
    wxFont titleFont = dialog.GetFont();
    titleFont.SetFractionalPointSize(titleFont.GetFractionalPointSize() * 1.6);
    m_title->SetFont(titleFont);
    texts->Add(m_title, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(10));
    m_description = new wxStaticText(&dialog, wxID_ANY,
                                     _("Edit the saved appearance without changing any icons that already use it. "
                                       "Changes are kept only when you choose Save."),
                                     wxDefaultPosition, wxDefaultSize, 0, wxS("style.description"));
    sw::WrapLabel(*m_description, dialog.FromDIP(300));
    texts->Add(m_description, 0, wxEXPAND);
    header->Add(texts, 1, wxEXPAND | wxRIGHT, dialog.FromDIP(16));
    m_preview = new wxPanel(&dialog, wxID_ANY, wxDefaultPosition, dialog.FromDIP(wxSize(96, 96)),
                            wxNO_BORDER | wxTAB_TRAVERSAL, wxS("style.preview"));
    m_preview->SetMinSize(dialog.FromDIP(wxSize(96, 96)));
    m_preview->SetToolTip(_("Preview only: currentColor uses the authored color, or a neutral fallback when none is "
                            "stored."));
    // wxAutoBufferedPaintDC requires this background style. It also stops wx from erasing the
    // panel first, which is fine because OnPreviewPaint covers the whole client area.
    m_preview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPreviewPaint(); });
    // The focus ring is part of what OnPreviewPaint draws, so gaining or losing focus has to
    // trigger a repaint.
    sw::RepaintWhenFocusMoves(*m_preview);
    swplatform::MakeAccessibleControl(*m_preview, swplatform::AccessibleRole::Canvas,
                                      [] { return _("Style preview").utf8_string(); });
    header->Add(m_preview, 0);
    column->Add(header, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(12));

    m_notebook = new wxAuiNotebook(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP);
    m_notebook->SetName(wxS("style.categories"));
    m_notebook->SetArtProvider(new qvCustomTabArt());
    const bool dark = sw::EffectiveAppearance() == sw::kAppearanceDark;
    m_notebook->SetBackgroundColour(dark ? wxColour(30, 30, 30) : wxColour(250, 250, 250));
    m_notebook->SetForegroundColour(sw::ThemeTextColour());
    m_notebook->SetNormalFont(dialog.GetFont());
    m_notebook->SetSelectedFont(dialog.GetFont().Bold());
    // The selected tab is bold, so widths are measured in bold too. Measuring in the normal face
    // would leave the selected caption too little room.
    m_notebook->SetMeasuringFont(dialog.GetFont().Bold());
    m_notebook->SetMinSize(dialog.FromDIP(wxSize(260, 180)));
    // The calls fix the tab order: General, Fill, Stroke, Stroke geometry. They also fill the maps
    // that BuildStyle reads.
    GeneralPage();
    BuildPaint(m_fill, wxS("fill"), _("Fill"), m_working.fill);
    BuildPaint(m_stroke, wxS("stroke"), _("Stroke"), m_working.stroke);
    StrokeGeometryPage();
    m_notebook->SetSelection(0);
    swplatform::MakeAccessibleNotebook(*m_notebook, _("Style categories").utf8_string());
    column->Add(m_notebook, 1, wxEXPAND);

    m_validation = new wxStaticText(&dialog, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                    wxS("style.validation"));
    m_validation->SetForegroundColour(sw::ThemeTextColour());
    column->Add(m_validation, 0, wxEXPAND | wxTOP, dialog.FromDIP(10));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* save = new wxButton(&dialog, wxID_OK, _("Save"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("style.save"));
    save->SetDefault();
    buttons->Add(save, 0, wxRIGHT, dialog.FromDIP(10));
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("style.cancel")));
    column->Add(buttons, 0, wxEXPAND | wxTOP, dialog.FromDIP(12));
    root->Add(column, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, dialog.FromDIP(20));
    dialog.SetSizer(root);

    // Wrapping needs the notebook's real width, which exists only after the dialog has been sized
    // and laid out. The second Layout then makes room for labels whose line count has changed, and
    // centring comes last.
    const wxRect area = sw::SizeDialogForDisplay(dialog, wxSize(500, 420), wxSize(616, 700));
    dialog.Layout();
    WrapHeader();
    dialog.Layout();
    sw::CentreDialogInArea(dialog, area);

    // Skip leaves the default size handling in place, which lays out the sizers. The preview is
    // scheduled rather than drawn, so dragging the border doesn't render at each step.
    dialog.Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        WrapHeader();
        SchedulePreview();
    });
    const auto schedule = [this](wxCommandEvent& event) {
        SchedulePreview();
        event.Skip();
    };
    // Command events travel up the window tree, so binding once on the dialog covers the fields on
    // all pages. It works only as long as handlers bound closer to a control call Skip.
    dialog.Bind(wxEVT_TEXT, schedule);
    dialog.Bind(wxEVT_CHOICE, schedule);
    dialog.Bind(wxEVT_COMBOBOX, schedule);
    dialog.Bind(wxEVT_CHECKBOX, schedule);
    // Bound by the timer's own id, so another timer owned by the dialog wouldn't trigger a
    // preview.
    dialog.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdatePreview(); }, m_timer->GetId());
    // This handler doesn't call Skip, so the stock handling of wxID_OK, which would close the
    // dialog, doesn't run. An invalid style can then keep the dialog open.
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); });
    // Skip passes the event on to the dialog's own checkbox handler, which schedules the preview;
    // without it the tick would change the style but not the picture.
    m_authoredEnabled->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_authoredPanel->Enable(m_authoredEnabled->GetValue());
        event.Skip();
    });
    // From here on edits may start the timer. The first preview is drawn directly, so the dialog
    // doesn't open with an empty picture for the length of the delay.
    m_ready = true;
    UpdatePreview();
    m_name->SetFocus();
    m_name->SelectAll();
}

// Hands back two things: the scrolled body, which is the parent for the page's controls, and
// through `sizer` the vertical sizer they go into. Once the page is filled, the caller must have
// FitInside run, or the scroll range won't match the content.
wxScrolledWindow* StyleEditorDialog::Impl::AddPage(const wxString& title, wxBoxSizer*& sizer)
{
    auto* page = new StyleEditorPage(m_notebook);
    wxScrolledWindow* body = page->Body();
    body->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    body->SetForegroundColour(sw::ThemeTextColour());
    body->SetScrollRate(12, 12);
    // Lets the body become smaller than its content, so that a small dialog scrolls instead of
    // being forced wider or taller.
    body->SetMinSize(wxSize(0, 0));
    sizer = new wxBoxSizer(wxVERTICAL);
    body->SetSizer(sizer);
    m_notebook->AddPage(page, title + wxS("  "), false);
    return body;
}

// Creates a field holding the current value of `property` and registers it for BuildStyle. The map
// has one entry per property, so a second field for the same property would replace the first
// there and the first would no longer be read.
StyleNumericField* StyleEditorDialog::Impl::AddNumeric(wxWindow* parent, const char* property, const wxString& name,
                                                        double minimum, double maximum, double step,
                                                        unsigned precision, bool percent)
{
    auto* field = new StyleNumericField(parent, name, Property(property), minimum, maximum, step, precision, percent);
    m_numericFields[property] = field;
    return field;
}

void StyleEditorDialog::Impl::GeneralPage()
{
    wxBoxSizer* sizer = nullptr;
    wxScrolledWindow* body = AddPage(_("General"), sizer);
    wxFlexGridSizer* grid = AddStyleFieldGrid(body, sizer);
    m_name = MakeStyleTextField(body, wxS("style.name"), m_working.name);
    m_name->SetMinSize(wxSize(body->FromDIP(300), -1));
    AddStyleFieldRow(grid, body, _("Style name:"), m_name);
    AddStyleFieldRow(grid, body, _("Overall opacity (%):"),
                     AddNumeric(body, "opacity", wxS("style.opacity"), 0, 100, 10, 0, true));
    // A stored rule outside these two options is kept by the choice as an entry of its own, so
    // opening and saving doesn't turn it into "nonzero".
    StyleChoiceField rule = MakeStyleChoiceField(body, wxS("style.fillRule"), Property("fill-rule"),
                                                 {{"nonzero", _("Nonzero")}, {"evenodd", _("Even-odd")}});
    AddStyleFieldRow(grid, body, _("Fill rule:"), rule.control);
    m_choiceFields["fill-rule"] = rule;

    m_authoredEnabled = new wxCheckBox(body, wxID_ANY, _("Store an authored color context"), wxDefaultPosition,
                                       wxDefaultSize, 0, wxDefaultValidator, wxS("style.authoredColor.enabled"));
    m_authoredEnabled->SetForegroundColour(sw::ThemeTextColour());
    // The tick stands for whether the optional colour exists at all, not for its value. Clearing
    // it makes BuildStyle reset the optional.
    m_authoredEnabled->SetValue(m_working.colorContext.has_value());
    sizer->Add(m_authoredEnabled, 0, wxLEFT | wxRIGHT | wxTOP, body->FromDIP(12));
    // "#000000" merely fills the field when no colour is stored. BuildStyle reads the field only
    // while the box is ticked, so black isn't saved by accident.
    m_authoredPanel = MakeStyleColorField(body, wxS("style.authoredColor"), _("Authored color"),
                                          m_working.colorContext.value_or("#000000"), m_authoredColour);
    m_authoredColour->SetName(wxS("style.authoredColor"));
    m_authoredPanel->Enable(m_authoredEnabled->GetValue());
    sizer->Add(m_authoredPanel, 0, wxEXPAND | wxALL, body->FromDIP(12));
    wxStaticText* hint = MakeStyleLabel(body,
                                        _("When unchecked, currentColor stays symbolic and uses the target element's "
                                          "color context. Overall opacity, fill opacity, stroke opacity and color "
                                          "alpha remain independent."),
                                        false);
    sw::WrapLabel(*hint, body->FromDIP(430));
    sizer->Add(hint, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, body->FromDIP(12));
    // Derives the scroll range from the sizer's minimum size, so it has to follow the last control
    // added.
    body->FitInside();
}

void StyleEditorDialog::Impl::StrokeGeometryPage()
{
    wxBoxSizer* sizer = nullptr;
    wxScrolledWindow* body = AddPage(_("Stroke geometry"), sizer);
    wxFlexGridSizer* grid = AddStyleFieldGrid(body, sizer);
    // Widths start at 0 and the arrows move by 0.25. The large upper bound leaves practical values
    // unrestricted.
    AddStyleFieldRow(grid, body, _("Width (SVG units):"),
                     AddNumeric(body, "stroke-width", wxS("stroke.width"), 0, 1e20, 0.25, 2, false));
    StyleChoiceField cap = MakeStyleIconChoiceField(
        body, wxS("stroke.lineCap"), Property("stroke-linecap"),
        {{"butt", _("Butt")}, {"round", _("Round")}, {"square", _("Square")}}, StrokeIcons::Caps);
    AddStyleFieldRow(grid, body, _("Line cap:"), cap.control);
    m_choiceFields["stroke-linecap"] = cap;
    StyleChoiceField join = MakeStyleIconChoiceField(
        body, wxS("stroke.lineJoin"), Property("stroke-linejoin"),
        {{"miter", _("Miter")}, {"round", _("Round")}, {"bevel", _("Bevel")}}, StrokeIcons::Joins);
    AddStyleFieldRow(grid, body, _("Line join:"), join.control);
    m_choiceFields["stroke-linejoin"] = join;
    // The lower bound is 1 here, unlike the width, matching the limit named in the label.
    AddStyleFieldRow(grid, body, _("Miter limit (at least 1):"),
                     AddNumeric(body, "stroke-miterlimit", wxS("stroke.miterLimit"), 1, 1e20, 1, 2, false));
    // A plain text field, because the value may be the word "none" or a list of lengths. It goes
    // into the candidate as typed and is judged by the validation there.
    wxTextCtrl* dash = MakeStyleTextField(body, wxS("stroke.dashArray"), Property("stroke-dasharray"));
    dash->SetMinSize(wxSize(body->FromDIP(225), -1));
    AddStyleFieldRow(grid, body, _("Dash array:"), dash);
    m_textFields["stroke-dasharray"] = dash;
    // The only numeric field on this page that accepts negative values, since a dash pattern may
    // be shifted either way.
    AddStyleFieldRow(grid, body, _("Dash offset (SVG units):"),
                     AddNumeric(body, "stroke-dashoffset", wxS("stroke.dashOffset"), -1e20, 1e20, 0.25, 2, false));
    wxStaticText* hint = MakeStyleLabel(body,
                                        _("Use none for a solid line, or space/comma-separated nonnegative dash "
                                          "lengths. Width, dashes and dash offset use SVG units, not multiples of the "
                                          "stroke width."),
                                        false);
    sw::WrapLabel(*hint, body->FromDIP(430));
    sizer->Add(hint, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, body->FromDIP(12));
    body->FitInside();
}

// Builds the controls for every paint kind at once, whatever the present kind is, and leaves it to
// UpdatePaintKind to show the fitting ones. Changing the kind thus never creates or destroys
// controls, and text typed for one kind is still there when the user returns to it.
void StyleEditorDialog::Impl::BuildPaint(PaintPage& page, const wxString& prefix, const wxString& title,
                                         const swstyles::Paint& paint)
{
    page.stored = paint;
    page.prefix = prefix;
    wxBoxSizer* sizer = nullptr;
    wxScrolledWindow* body = AddPage(title, sizer);
    page.page = body;
    const auto dip = [body](int value) { return body->FromDIP(value); };
    wxFlexGridSizer* grid = AddStyleFieldGrid(body, sizer);
    page.kindChoice = new qvThemedChoice(body, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                                         wxDefaultValidator, prefix + wxS(".kind"));
    sw::ApplyThemedComboItemHeight(page.kindChoice);
    page.kindChoice->SetForegroundColour(sw::ThemeTextColour());
    page.kindChoice->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    page.kindChoice->SetMinSize(wxSize(dip(180), -1));
    const std::pair<swstyles::PaintKind, wxString> kinds[] = {
        {swstyles::PaintKind::None, _("None")},
        {swstyles::PaintKind::Solid, _("Solid color (RGBA)")},
        {swstyles::PaintKind::CurrentColor, wxS("currentColor")},
        {swstyles::PaintKind::LinearGradient, _("Linear gradient")},
        {swstyles::PaintKind::RadialGradient, _("Radial gradient")},
    };
    // Finds the entry for the stored kind while the list is filled. For a linear gradient three
    // entries are already present when it matches, so the selection becomes 3.
    int selection = -1;
    for (const auto& [kind, label] : kinds) {
        if (kind == paint.kind)
            selection = static_cast<int>(page.kinds.size());
        page.kinds.push_back(kind);
        page.kindChoice->Append(label);
    }
    // A kind not in the table gets an entry of its own. The five known ones take 0 to 4, so it
    // lands at 5, and ReadPaint maps 5 back to the same kind. Without it, nothing would be
    // selected to stand for the stored paint.
    if (selection < 0) {
        selection = static_cast<int>(page.kinds.size());
        page.kinds.push_back(paint.kind);
        page.kindChoice->Append(_("Unsupported paint"));
    }
    page.kindChoice->SetSelection(selection);
    AddStyleFieldRow(grid, body, _("Paint:"), page.kindChoice);
    // The paint's opacity is a property of the element, not a part of the paint. It is therefore
    // entered in m_numericFields and written by BuildStyle, while ReadPaint doesn't touch it.
    const std::string opacityProperty = (prefix + wxS("-opacity")).utf8_string();
    auto* opacity = new StyleNumericField(body, prefix + wxS(".opacity"), Property(opacityProperty.c_str()), 0, 100,
                                          10, 0, true);
    m_numericFields[opacityProperty] = opacity;
    AddStyleFieldRow(grid, body, _("Paint opacity (%):"), opacity);

    // Filled from the stored colour even when another kind is active, so switching to a solid
    // colour begins with that text.
    page.colourPanel = MakeStyleColorField(body, prefix, prefix == wxS("fill") ? _("Fill color") : _("Stroke color"),
                                           paint.color, page.colourText);
    sizer->Add(page.colourPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, dip(12));

    auto* gradient = new wxPanel(body, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL);
    gradient->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    page.gradientPanel = gradient;
    auto* gradientSizer = new wxBoxSizer(wxVERTICAL);
    gradient->SetSizer(gradientSizer);
    sizer->Add(gradient, 0, wxEXPAND);
    wxFlexGridSizer* gradientGrid = AddStyleFieldGrid(gradient, gradientSizer);
    page.units = MakeStyleChoiceField(gradient, prefix + wxS(".gradient.units"), paint.units,
                                      {{"objectBoundingBox", _("Object bounding box (relative)")},
                                       {"userSpaceOnUse", _("User space (SVG units)")}});
    page.units.control->SetMinSize(wxSize(dip(240), -1));
    AddStyleFieldRow(gradientGrid, gradient, _("Gradient units:"), page.units.control);
    page.spread = MakeStyleChoiceField(gradient, prefix + wxS(".gradient.spread"), paint.spread,
                                       {{"pad", _("Pad")}, {"reflect", _("Reflect")}, {"repeat", _("Repeat")}});
    AddStyleFieldRow(gradientGrid, gradient, _("Spread:"), page.spread.control);
    page.interpolation = MakeStyleTextField(gradient, prefix + wxS(".gradient.interpolation"), paint.interpolation);
    // The user can't change this value, yet ReadPaint still copies it into the candidate, so
    // validation judges what was stored instead of a silent replacement.
    page.interpolation->SetEditable(false);
    page.interpolation->SetToolTip(_("Only sRGB interpolation is supported; other stored values cannot be saved."));
    AddStyleFieldRow(gradientGrid, gradient, _("Interpolation (read-only):"), page.interpolation);
    page.transform = MakeStyleTextField(gradient, prefix + wxS(".gradient.transform"), paint.transform);
    page.transform->SetMinSize(wxSize(dip(260), -1));
    AddStyleFieldRow(gradientGrid, gradient, _("SVG transform (optional):"), page.transform);
    wxStaticText* hint = MakeStyleLabel(gradient,
                                        _("Leave a coordinate empty to retain its SVG default. Enter a finite number "
                                          "or percentage. Radial focal radius (fr) supports only 0 or the default."),
                                        false);
    sw::WrapLabel(*hint, dip(430));
    gradientSizer->Add(hint, 0, wxEXPAND | wxLEFT | wxRIGHT, dip(12));
    // Generic because the two name tables are arrays of different length, four and six. A
    // coordinate the paint doesn't have gets an empty field, which is different from "0": empty
    // means that the SVG default applies, and ReadPaint keeps it absent.
    const auto coordinatePanel = [&](const auto& names) {
        auto* panel = new wxPanel(gradient, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL);
        panel->SetBackgroundColour(sw::ThemePanelBackgroundColour());
        auto* panelSizer = new wxBoxSizer(wxVERTICAL);
        auto* coordinateGrid = new wxFlexGridSizer(4, dip(9), dip(12));
        for (const char* name : names) {
            const auto found = paint.coordinates.find(name);
            wxTextCtrl* field = MakeStyleTextField(panel, prefix + wxS(".gradient.") + name,
                                                   found != paint.coordinates.end() ? found->second : std::string());
            field->SetMinSize(wxSize(dip(90), -1));
            AddStyleFieldRow(coordinateGrid, panel, wxString::FromUTF8(name) + wxS(":"), field);
            page.coordinates[name] = field;
        }
        panelSizer->Add(coordinateGrid, 0, wxALL, dip(12));
        panel->SetSizer(panelSizer);
        gradientSizer->Add(panel, 0, wxEXPAND);
        return panel;
    };
    // Both panels are made for both kinds of gradient. ReadPaint relies on this when it looks up
    // fields with at(), which throws for a missing name.
    page.linearPanel = coordinatePanel(kLinearCoordinates);
    page.radialPanel = coordinatePanel(kRadialCoordinates);
    gradientSizer->Add(MakeStyleLabel(gradient, _("Gradient stops"), true), 0, wxLEFT | wxRIGHT | wxTOP, dip(12));
    page.stopList = new wxListCtrl(gradient, wxID_ANY, wxDefaultPosition, gradient->FromDIP(wxSize(420, 110)),
                                   wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SIMPLE, wxDefaultValidator,
                                   prefix + wxS(".gradient.stops"));
    page.stopList->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    page.stopList->SetTextColour(sw::ThemeTextColour());
    // The header's text follows the list's foreground, not its item colour.
    page.stopList->SetForegroundColour(sw::ThemeTextColour());
    // The headings fit their columns in every interface language.
    page.stopList->AppendColumn(_("Offset"), wxLIST_FORMAT_LEFT,
                                std::max(dip(90), ListColumnWidth(*page.stopList, {_("Offset")})));
    page.stopList->AppendColumn(_("Color"), wxLIST_FORMAT_LEFT,
                                std::max(dip(160), ListColumnWidth(*page.stopList, {_("Color")})));
    page.stopList->AppendColumn(_("Opacity"), wxLIST_FORMAT_LEFT,
                                std::max(dip(80), ListColumnWidth(*page.stopList, {_("Opacity")})));
    gradientSizer->Add(page.stopList, 0, wxALL, dip(12));
    wxFlexGridSizer* offsetGrid = AddStyleFieldGrid(gradient, gradientSizer);
    // The initial texts of the stop editor are placeholders; RefreshStopList at the end of this
    // method loads the first stop or the disabled defaults.
    page.stopOffset = MakeStyleTextField(gradient, prefix + wxS(".stop.offset"), "0");
    AddStyleFieldRow(offsetGrid, gradient, _("Stop offset (0-1 or %):"), page.stopOffset);
    page.stopCurrentColour = new wxCheckBox(gradient, wxID_ANY, _("Use currentColor for this stop"), wxDefaultPosition,
                                            wxDefaultSize, 0, wxDefaultValidator, prefix + wxS(".stop.currentColor"));
    page.stopCurrentColour->SetForegroundColour(sw::ThemeTextColour());
    gradientSizer->Add(page.stopCurrentColour, 0, wxLEFT | wxRIGHT, dip(12));
    wxWindow* stopColourRow = MakeStyleColorField(gradient, prefix + wxS(".stop"), _("Gradient stop color"), "#000000",
                                                  page.stopColour, &page.stopPick);
    gradientSizer->Add(stopColourRow, 0, wxEXPAND | wxALL, dip(12));
    wxFlexGridSizer* opacityGrid = AddStyleFieldGrid(gradient, gradientSizer);
    page.stopOpacity = new StyleNumericField(gradient, prefix + wxS(".stop.opacity"), "1", 0, 100, 10, 0, true);
    AddStyleFieldRow(opacityGrid, gradient, _("Stop opacity (%):"), page.stopOpacity);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // The order here is tied to the handlers further down, which address the buttons as made[0] to
    // made[3]. Reordering the pairs without the handlers would swap their actions.
    const std::pair<const char*, wxString> buttons[] = {
        {"add", _("Add")}, {"remove", _("Remove")}, {"up", _("Up")}, {"down", _("Down")}};
    std::vector<wxButton*> made;
    for (const auto& [suffix, label] : buttons) {
        auto* button = new wxButton(gradient, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                    prefix + wxS(".stop.") + suffix);
        buttonRow->Add(button, 0, wxRIGHT, dip(6));
        made.push_back(button);
    }
    gradientSizer->Add(buttonRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, dip(12));
    wxStaticText* stopsHint = MakeStyleLabel(gradient,
                                             _("Stops are saved in this order. Offsets must not decrease. Duplicate "
                                               "offsets are allowed for a sharp transition."),
                                             false);
    sw::WrapLabel(*stopsHint, dip(430));
    gradientSizer->Add(stopsHint, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, dip(12));

    page.stops = paint.stops;
    // Gives a paint that isn't a gradient a black to white ramp to start from if the user switches
    // to one. A stored gradient without stops is left empty, so that the dialog doesn't invent
    // content for it. The ramp reaches the saved style only through ReadPaint's gradient branch.
    if (page.stops.empty() && !IsGradient(paint.kind))
        page.stops = {{"0", "#000000", "1"}, {"1", "#FFFFFF", "1"}};

    // The lambdas outlive this call, so they capture a pointer to the member page. Capturing
    // `page` by value would copy the structure, and edits would go to the copy.
    PaintPage* self = &page;
    page.kindChoice->Bind(wxEVT_CHOICE, [this, self](wxCommandEvent& event) {
        UpdatePaintKind(*self);
        event.Skip();
    });
    // The editor still shows the previous stop when this event arrives. Its values are stored
    // under the old index first, and only then are the fields loaded for the new row; the reverse
    // order would lose or misplace them. Selecting a row changes no style value, so no preview is
    // scheduled.
    page.stopList->Bind(wxEVT_LIST_ITEM_SELECTED, [this, self](wxListEvent& event) {
        if (self->updating)
            return;
        StoreSelectedStop(*self);
        LoadStopEditor(*self, static_cast<int>(event.GetIndex()));
    });
    // Shared by all four stop fields. It writes the editor into the stop at once and keeps the
    // colour field and its swatch button enabled only while the stop has its own colour. Skip lets
    // the event continue to the dialog, which schedules the preview.
    const auto stopEdited = [this, self](wxCommandEvent& event) {
        if (!self->updating) {
            StoreSelectedStop(*self);
            const bool own = !self->stopCurrentColour->GetValue();
            self->stopColour->Enable(own);
            self->stopPick->Enable(own);
        }
        event.Skip();
    };
    page.stopOffset->Bind(wxEVT_TEXT, stopEdited);
    page.stopColour->Bind(wxEVT_TEXT, stopEdited);
    page.stopOpacity->Text()->Bind(wxEVT_TEXT, stopEdited);
    page.stopCurrentColour->Bind(wxEVT_CHECKBOX, stopEdited);
    made[0]->Bind(wxEVT_BUTTON, [this, self](wxCommandEvent&) { AddStop(*self); });
    made[1]->Bind(wxEVT_BUTTON, [this, self](wxCommandEvent&) { RemoveStop(*self); });
    made[2]->Bind(wxEVT_BUTTON, [this, self](wxCommandEvent&) { MoveStop(*self, -1); });
    made[3]->Bind(wxEVT_BUTTON, [this, self](wxCommandEvent&) { MoveStop(*self, 1); });
    // Selects the first stop, or none for an empty list, and this also sets which editor fields
    // are enabled. UpdatePaintKind follows, because its FitInside should measure the finished
    // page.
    RefreshStopList(page, page.stops.empty() ? -1 : 0);
    UpdatePaintKind(page);
}

// Shows the panels that belong to the selected kind. None, currentColor and an unsupported paint
// show neither the colour nor the gradient panel. Hidden controls keep their contents.
void StyleEditorDialog::Impl::UpdatePaintKind(PaintPage& page)
{
    const int selection = page.kindChoice->GetSelection();
    // Without a usable selection the stored kind decides, which is the same fallback that
    // ReadPaint uses, so the visible fields and the ones read back agree.
    const swstyles::PaintKind kind =
        selection >= 0 && selection < static_cast<int>(page.kinds.size()) ? page.kinds[static_cast<std::size_t>(selection)]
                                                                          : page.stored.kind;
    page.colourPanel->Show(kind == swstyles::PaintKind::Solid);
    page.gradientPanel->Show(IsGradient(kind));
    page.linearPanel->Show(kind == swstyles::PaintKind::LinearGradient);
    page.radialPanel->Show(kind == swstyles::PaintKind::RadialGradient);
    // Works from the inside out: the gradient panel arranges its visible children, the page
    // arranges the panels, and FitInside then adapts the scroll range to the new height.
    page.gradientPanel->Layout();
    page.page->Layout();
    // BuildPaint sets this pointer to the scrolled body that AddPage returns, which makes the cast
    // valid; any other window here would break it.
    static_cast<wxScrolledWindow*>(page.page)->FitInside();
}

// Copies the editor fields into the selected stop and refreshes its row in the list. It does
// nothing without a valid selection, so callers needn't check first.
void StyleEditorDialog::Impl::StoreSelectedStop(PaintPage& page)
{
    if (page.selected < 0 || page.selected >= static_cast<int>(page.stops.size()))
        return;
    swstyles::PaintStop& stop = page.stops[static_cast<std::size_t>(page.selected)];
    stop.offset = page.stopOffset->GetValue().utf8_string();
    // The tick and the colour text share one stored string. While the box is ticked, the text in
    // the disabled colour field is ignored.
    stop.color = page.stopCurrentColour->GetValue() ? std::string("currentColor")
                                                    : page.stopColour->GetValue().utf8_string();
    // Returns the text as loaded if the field wasn't touched, so a stop's opacity isn't rewritten
    // merely because the stop was selected.
    stop.opacity = page.stopOpacity->GetValueText();
    const long row = page.selected;
    page.stopList->SetItem(row, 0, wxString::FromUTF8(stop.offset));
    page.stopList->SetItem(row, 1, wxString::FromUTF8(stop.color));
    page.stopList->SetItem(row, 2, wxString::FromUTF8(stop.opacity));
}

// Makes `index` the selected stop and fills the editor from it. An index outside the list, such as
// -1, is accepted: the fields then show default values and are disabled.
void StyleEditorDialog::Impl::LoadStopEditor(PaintPage& page, int index)
{
    // Changing the fields from code may raise the same events as typing. At this point `selected`
    // is already the new index while the fields are still partly old, so a store now would mix two
    // stops.
    page.updating = true;
    page.selected = index;
    const bool valid = index >= 0 && index < static_cast<int>(page.stops.size());
    const swstyles::PaintStop stop = valid ? page.stops[static_cast<std::size_t>(index)]
                                           : swstyles::PaintStop{"0", "#000000", "1"};
    const bool current = stop.color == "currentColor";
    page.stopOffset->ChangeValue(wxString::FromUTF8(stop.offset));
    page.stopOpacity->LoadValue(stop.opacity);
    page.stopCurrentColour->SetValue(current);
    // A stop using currentColor has no colour of its own to show, so the field gets black, which
    // becomes its colour if the box is unticked. ChangeValue sends no text event, and the swatch
    // is therefore refreshed explicitly.
    page.stopColour->ChangeValue(current ? wxString(wxS("#000000")) : wxString::FromUTF8(stop.color));
    page.stopPick->RefreshSwatch();
    page.stopOffset->Enable(valid);
    page.stopOpacity->Enable(valid);
    page.stopCurrentColour->Enable(valid);
    page.stopColour->Enable(valid && !current);
    page.stopPick->Enable(valid && !current);
    page.updating = false;
}

// Rebuilds the rows from the stops and then selects `index`. Call it after each change of order or
// length. Unsaved editor text must be stored beforehand, because LoadStopEditor at the end
// overwrites the fields.
void StyleEditorDialog::Impl::RefreshStopList(PaintPage& page, int index)
{
    // SetItemState below raises a selection event. Were it handled, it would store the old editor
    // text under an index that may by now belong to another stop.
    page.updating = true;
    page.stopList->Freeze();
    page.stopList->DeleteAllItems();
    for (std::size_t i = 0; i < page.stops.size(); ++i) {
        const long row = page.stopList->InsertItem(static_cast<long>(i), wxString::FromUTF8(page.stops[i].offset));
        page.stopList->SetItem(row, 1, wxString::FromUTF8(page.stops[i].color));
        page.stopList->SetItem(row, 2, wxString::FromUTF8(page.stops[i].opacity));
    }
    if (index >= 0 && index < static_cast<int>(page.stops.size())) {
        page.stopList->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                    wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        page.stopList->EnsureVisible(index);
    }
    page.stopList->Thaw();
    page.updating = false;
    // Runs after the flag is cleared, since it sets and clears the flag itself. It is also what
    // brings `selected` up to date, because the selection event was ignored.
    LoadStopEditor(page, index);
}

// Inserts a copy of the selected stop right behind it and selects the copy. The copy has the same
// offset, so the rule that offsets must not decrease still holds at that place.
void StyleEditorDialog::Impl::AddStop(PaintPage& page)
{
    // Comes first so that the copy below takes over what is in the editor now.
    StoreSelectedStop(page);
    if (page.stops.size() >= swstyles::kMaxGradientStops) {
        // Returning without scheduling a preview leaves the message standing; the next successful
        // preview clears it.
        ShowValidation(_("A gradient supports at most 256 stops."));
        return;
    }
    const bool selected = page.selected >= 0 && page.selected < static_cast<int>(page.stops.size());
    // With stop 0 of two selected, the position is 1 and stop 0 is copied. With no selection the
    // position is the end and the last stop is copied; an empty list gets the default black stop
    // at offset 0.
    const std::size_t position = selected ? static_cast<std::size_t>(page.selected) + 1 : page.stops.size();
    const swstyles::PaintStop stop = position > 0 ? page.stops[position - 1] : swstyles::PaintStop{"0", "#000000", "1"};
    page.stops.insert(page.stops.begin() + static_cast<std::ptrdiff_t>(position), stop);
    RefreshStopList(page, static_cast<int>(position));
    SchedulePreview();
}

void StyleEditorDialog::Impl::RemoveStop(PaintPage& page)
{
    if (page.selected < 0 || page.selected >= static_cast<int>(page.stops.size()))
        return;
    // The editor doesn't let the list become empty by removal, so a gradient that has stops keeps
    // at least one.
    if (page.stops.size() <= 1) {
        ShowValidation(_("Keep at least one gradient stop."));
        return;
    }
    page.stops.erase(page.stops.begin() + page.selected);
    // The selection stays at the same position, which now holds the following stop. If the last
    // was removed it moves back: removing index 2 of three leaves two stops, and min(2, 1) selects
    // 1. The editor isn't stored first, since its stop is gone.
    RefreshStopList(page, std::min(page.selected, static_cast<int>(page.stops.size()) - 1));
    SchedulePreview();
}

// Swaps the selected stop with its neighbour, -1 being up and 1 down, and the selection follows
// the stop. A move past either end does nothing. The offsets travel with the stops, so a swap can
// put them in decreasing order, which is then left to validation.
void StyleEditorDialog::Impl::MoveStop(PaintPage& page, int delta)
{
    StoreSelectedStop(page);
    const int target = page.selected + delta;
    if (page.selected < 0 || target < 0 || target >= static_cast<int>(page.stops.size()))
        return;
    std::swap(page.stops[static_cast<std::size_t>(page.selected)], page.stops[static_cast<std::size_t>(target)]);
    RefreshStopList(page, target);
    SchedulePreview();
}

// Reads one page back into a paint without changing the page. Fields of kinds that aren't selected
// are left at their stored values, so choosing None, for example, doesn't discard the stored
// colour.
swstyles::Paint StyleEditorDialog::Impl::ReadPaint(const PaintPage& page) const
{
    swstyles::Paint paint = page.stored;
    const int selection = page.kindChoice->GetSelection();
    if (selection >= 0 && selection < static_cast<int>(page.kinds.size()))
        paint.kind = page.kinds[static_cast<std::size_t>(selection)];
    if (paint.kind == swstyles::PaintKind::Solid)
        paint.color = page.colourText->GetValue().utf8_string();
    if (IsGradient(paint.kind)) {
        paint.units = page.units.Value();
        paint.spread = page.spread.Value();
        paint.interpolation = page.interpolation->GetValue().utf8_string();
        paint.transform = page.transform->GetValue().utf8_string();
        // Going from linear to radial must not leave x1 to y2 in the paint. If the kind is
        // unchanged the map is kept, so a stored coordinate without a field here survives, and
        // only names from the matching table are updated.
        if (paint.kind != page.stored.kind)
            paint.coordinates.clear();
        const bool linear = paint.kind == swstyles::PaintKind::LinearGradient;
        const auto apply = [&](const auto& names) {
            for (const char* name : names) {
                const std::string text = page.coordinates.at(name)->GetValue().utf8_string();
                // An empty field removes the entry instead of storing an empty text, which keeps
                // the SVG default in force.
                if (text.empty())
                    paint.coordinates.erase(name);
                else
                    paint.coordinates[name] = text;
            }
        };
        if (linear)
            apply(kLinearCoordinates);
        else
            apply(kRadialCoordinates);
        paint.stops = page.stops;
        // This method is const and can't call StoreSelectedStop, so it lays the editor fields over
        // its own copy of the stops. The candidate thus reflects the fields even if they haven't
        // been stored yet.
        if (page.selected >= 0 && page.selected < static_cast<int>(paint.stops.size())) {
            swstyles::PaintStop& stop = paint.stops[static_cast<std::size_t>(page.selected)];
            stop.offset = page.stopOffset->GetValue().utf8_string();
            stop.color = page.stopCurrentColour->GetValue() ? std::string("currentColor")
                                                            : page.stopColour->GetValue().utf8_string();
            stop.opacity = page.stopOpacity->GetValueText();
        }
    }
    return paint;
}

// Collects all controls into one candidate. It can be called at any time once the constructor has
// finished; it changes neither the controls nor the working copy.
bool StyleEditorDialog::Impl::BuildStyle(swstyles::ElementStyle& out, swstyles::Diagnostic& diagnostic) const
{
    swstyles::ElementStyle candidate = m_working;
    candidate.name = m_name->GetValue().utf8_string();
    // Writes an entry for each registered control, so properties that were absent from the style
    // may be present in the candidate with whatever text their control returns.
    for (const auto& [property, field] : m_textFields)
        candidate.properties[property] = field->GetValue().utf8_string();
    for (const auto& [property, field] : m_numericFields)
        candidate.properties[property] = field->GetValueText();
    for (const auto& [property, field] : m_choiceFields)
        candidate.properties[property] = field.Value();
    if (m_authoredEnabled->GetValue())
        candidate.colorContext = m_authoredColour->GetValue().utf8_string();
    else
        candidate.colorContext.reset();
    candidate.fill = ReadPaint(m_fill);
    candidate.stroke = ReadPaint(m_stroke);
    // The whole candidate is checked at once, after both paints are in, and is moved out only when
    // it passes.
    if (!swstyles::ValidateElementStyle(candidate, diagnostic))
        return false;
    out = std::move(candidate);
    return true;
}

// Shows `text`, or clears the message when it is empty. The full text also becomes the tooltip and
// is kept unwrapped for Validation().
void StyleEditorDialog::Impl::ShowValidation(const wxString& text)
{
    m_validationText = text;
    m_validation->SetLabel(text);
    if (!text.empty())
        sw::WrapLabel(*m_validation, std::max(120, m_notebook->GetSize().x));
    m_validation->SetToolTip(text);
    if (text.empty())
        m_validation->UnsetToolTip();
    // The label may have gained or lost lines, so the controls around it have to be placed again.
    m_dialog.Layout();
}

void StyleEditorDialog::Impl::SchedulePreview()
{
    // StartOnce on a running timer starts the wait again, so the preview comes after the last edit
    // of a series.
    if (m_ready)
        m_timer->StartOnce(kPreviewDelayMs);
}

// Builds, renders and shows the current style. Each way out refreshes the panel, so the picture
// and the message always belong to the same attempt.
void StyleEditorDialog::Impl::UpdatePreview()
{
    // Dropped before anything can fail, so that an invalid style never leaves the picture of an
    // earlier valid one on screen.
    m_previewBitmap = wxBitmap();
    swstyles::ElementStyle candidate;
    swstyles::Diagnostic diagnostic;
    std::string svg;
    // The second step runs only if the first succeeded, so `diagnostic` describes the step that
    // failed. "#808080" is passed along for the preview and isn't written to the style.
    if (!BuildStyle(candidate, diagnostic) || !swstyles::BuildPreviewSvg(candidate, svg, diagnostic, "#808080")) {
        ShowValidation(_("The style is not valid yet:") + wxS("\n") +
                       ShownMessage(swstyles::FindingNote(diagnostic.message), diagnostic.message));
        m_preview->Refresh(false);
        return;
    }
    // Clears the old message before rendering. Doing so afterwards would wipe out the rendering
    // failure reported below.
    ShowValidation(wxString());
    const wxSize client = m_preview->GetClientSize();
    // Leaves a margin around a square picture: a client area of 96 by 96 gives a side of 88. The
    // lower bound of 1 covers a panel with no usable area.
    const int side = std::max(1, std::min(client.x, client.y) - 8);
    if (auto document = wxlunasvg::Document::loadFromData(svg)) {
        // The all-zero background is fully transparent, so the chequered ground shows through
        // wherever the style is translucent.
        const wxlunasvg::Bitmap rendered = document->renderToBitmap(side, side, 0x00000000);
        if (rendered.valid())
            m_previewBitmap = sw::BitmapFromSvgBitmap(rendered);
    }
    if (!m_previewBitmap.IsOk())
        ShowValidation(_("The preview could not be rendered. The style values have not been changed."));
    m_preview->Refresh(false);
}

// Draws in layers: the chequered ground, the picture if there is one, and the focus ring on top.
void StyleEditorDialog::Impl::OnPreviewPaint()
{
    wxAutoBufferedPaintDC dc(m_preview);
    const wxSize client = m_preview->GetClientSize();
    // At least one pixel, because both loops advance by this amount and would never end with 0.
    const int cell = std::max(1, m_preview->FromDIP(8));
    const bool light = sw::ThemePanelBackgroundColour().Red() >= 128;
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int y = 0; y < client.y; y += cell) {
        for (int x = 0; x < client.x; x += cell) {
            // Neighbouring cells differ by one in the sum of column and row, so the shades
            // alternate: with cells of 8, the point (8, 0) gives 1 and (8, 8) gives 2.
            const bool even = (x / cell + y / cell) % 2 == 0;
            const int grey = light ? (even ? 245 : 225) : (even ? 45 : 60);
            dc.SetBrush(wxBrush(wxColour(grey, grey, grey)));
            dc.DrawRectangle(x, y, cell, cell);
        }
    }
    if (m_previewBitmap.IsOk())
        dc.DrawBitmap(m_previewBitmap, (client.x - m_previewBitmap.GetWidth()) / 2,
                      (client.y - m_previewBitmap.GetHeight()) / 2, true);
    if (sw::HoldsKeyboardFocus(*m_preview)) {
        // The ring is given one of the two greys drawn above for the current theme as the ground
        // it stands on.
        const int ground = light ? 225 : 60;
        sw::DrawFocusRing(*m_preview, dc, wxRect(client), wxColour(ground, ground, ground));
    }
}

void StyleEditorDialog::Impl::WrapHeader()
{
    if (!m_notebook || !m_description)
        return;
    // For a notebook 500 wide this gives 388. At 200 the subtraction would leave 88, so the outer
    // limit makes it 120.
    const int width = std::max(120, std::max(120, m_notebook->GetSize().x) - 112);
    // The full texts are set again before wrapping, so each wrap starts from unbroken text and not
    // from the line breaks of the previous width.
    m_title->SetLabel(_("Edit Style"));
    m_description->SetLabel(_("Edit the saved appearance without changing any icons that already use it. Changes are "
                              "kept only when you choose Save."));
    sw::WrapLabel(*m_title, width);
    sw::WrapLabel(*m_description, width);
}

// Builds the candidate afresh instead of trusting the last preview, which may lag behind by the
// timer's delay. If validation refuses, the dialog stays open with the reason and m_saved is
// unchanged.
void StyleEditorDialog::Impl::Save()
{
    swstyles::ElementStyle candidate;
    swstyles::Diagnostic diagnostic;
    if (!BuildStyle(candidate, diagnostic)) {
        ShowValidation(_("The style could not be saved:") + wxS("\n") +
                       ShownMessage(swstyles::FindingNote(diagnostic.message), diagnostic.message));
        return;
    }
    // Stored before the modal loop ends, so the result is in place when the caller gets wxID_OK.
    m_dialog.m_saved = std::move(candidate);
    m_dialog.EndModal(wxID_OK);
}

// m_saved starts as the style passed in, so it holds that style until Save succeeds. Impl is
// created in the body because its controls need the finished dialog window as their parent.
StyleEditorDialog::StyleEditorDialog(wxWindow* parent, const swstyles::ElementStyle& style)
    : wxDialog(parent, wxID_ANY, _("Edit Style"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("dialog")),
      m_saved(style)
{
    m_impl = std::make_unique<Impl>(*this, style);
}

// Defined here because destroying m_impl needs the complete type Impl, which exists only in this
// source file.
StyleEditorDialog::~StyleEditorDialog() = default;

wxString StyleEditorDialog::ValidationText() const
{
    return m_impl->Validation();
}

// Gives the style as the controls stand now, without closing the dialog or touching m_saved.
// `style` is changed only if this returns true.
bool StyleEditorDialog::BuildCandidate(swstyles::ElementStyle& style, swstyles::Diagnostic& diagnostic) const
{
    return m_impl->BuildStyle(style, diagnostic);
}

// Acts like the page's Add button: "fill" addresses the fill, anything else the stroke. The same
// holds for the two calls that follow.
void StyleEditorDialog::AddStop(const wxString& prefix)
{
    m_impl->AddStop(*m_impl->Page(prefix));
}

void StyleEditorDialog::RemoveStop(const wxString& prefix)
{
    m_impl->RemoveStop(*m_impl->Page(prefix));
}

void StyleEditorDialog::MoveStop(const wxString& prefix, int delta)
{
    m_impl->MoveStop(*m_impl->Page(prefix), delta);
}

// Refreshes picture and message at once. A timer already running isn't stopped, so its preview
// still follows.
void StyleEditorDialog::UpdatePreviewNow()
{
    m_impl->UpdatePreview();
}

void StyleEditorDialog::Save()
{
    m_impl->Save();
}

}  // namespace swstylesui
