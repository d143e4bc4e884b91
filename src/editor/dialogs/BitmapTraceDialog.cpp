/*
 * Runs a debounced pipeline from the parameter controls to the preview, with at most one trace
 * task at a time. A change goes to SchedulePreview, which raises the request generation, drops the
 * accepted SVG and keeps a timer running. Each tick calls PollPreview, which collects a finished
 * task, discards it if its generation is outdated and starts the next once the pause is over.
 * ApplyPreviewResult renders the SVG and enables Place only if that gave a picture. Controls and
 * members are used on the interface thread alone; the task works on its own copies and answers
 * through a future.
 */
#include "editor/dialogs/BitmapTraceDialog.h"

#include "platform/ui/AccessibleWindow.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/cursor.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "editor/dialogs/TracePreview.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/InterfaceFonts.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/PanelColours.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// A change waits this long for the next before a trace starts; the
// finished trace is looked for this often.
constexpr auto kTraceDebounce = std::chrono::milliseconds(100);
// With ticks at about 40, 80 and 120 ms, a single change is picked up at the third, the first one
// past the 100 ms pause.
constexpr int kTracePollMs = 40;
// This and the next limit are device-independent pixels; their users pass them through FromDIP.
constexpr int kMinPreviewSide = 128;
constexpr int kMaxPreviewSide = 400;

bool TraceDialogIsDark() { return EffectiveAppearance() == kAppearanceDark; }

wxImage ScaleIntoPreview(const wxImage& image, int fit)
{
    const int larger = std::max(image.GetWidth(), image.GetHeight());
    if (larger <= 0 || fit <= 0)
        return wxImage();
    const double scale = static_cast<double>(fit) / larger;
    const int width = std::max(1, static_cast<int>(std::lround(image.GetWidth() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(image.GetHeight() * scale)));
    // An enlarged picture keeps its pixels' hard edges, so the user sees
    // what the tracer sees.
    const wxImageResizeQuality quality = larger < fit ? wxIMAGE_QUALITY_NEAREST : wxIMAGE_QUALITY_HIGH;
    return image.Scale(width, height, quality);
}

}  // namespace

wxString PlaceTraceBitmapCaption() { return wxGetTranslation(wxString::FromUTF8(wxTRANSLATE("Place \xE2\x96\xBA Trace Bitmap"))); }

// The order matters here: all rows must be in the sizer before SizePreviewSquares measures them,
// and all controls must exist before the closing SchedulePreview, which reads and disables some of
// them. That last call requests the first trace, so the dialog opens in its busy state.
BitmapTraceDialog::BitmapTraceDialog(wxWindow* parent, const wxImage& image, const std::string& previewColour,
                                     const wxString& defaultGroupId, wxConfigBase* settings)
    : wxDialog(parent, wxID_ANY, PlaceTraceBitmapCaption(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               wxS("trace.dialog")),
      m_image(image.Copy()),
      m_previewColour(previewColour),
      m_defaultGroupId(defaultGroupId),
      m_settings(settings),
      m_timer(this)
{
    wxFont font = GetFont();
    ApplyInterfaceFaceName(font);
    SetFont(font);
    SetBackgroundColour(ThemePanelBackgroundColour());
    SetForegroundColour(ThemeTextColour());

    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = FromDIP(12);
    const int small = FromDIP(6);

    auto* previews = new wxBoxSizer(wxHORIZONTAL);
    previews->Add(AddPreviewColumn(_("Original"), m_sourcePanel, nullptr), 1, wxEXPAND | wxRIGHT, gap);
    previews->Add(AddPreviewColumn(_("Preview"), m_previewPanel, &m_tracingText), 1, wxEXPAND);
    m_sourcePanel->SetName(wxS("trace.original"));
    m_previewPanel->SetName(wxS("trace.preview"));
    column->Add(previews, 0, wxEXPAND | wxBOTTOM, gap);

    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    modeRow->Add(MakeThemedStaticText(_("Trace mode")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    wxArrayString modes;
    modes.Add(_("Auto"));
    modes.Add(_("Monochrome"));
    modes.Add(_("Color"));
    // The themed choice sizes to its frame, not its items: wide enough for
    // the longest item.
    m_mode = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxSize(FromDIP(140), -1), modes, 0,
                                wxDefaultValidator, wxS("trace.mode"));
    ApplyThemedComboItemHeight(m_mode);
    m_mode->SetSelection(0);
    modeRow->Add(m_mode, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_coloursLabel = MakeThemedStaticText(_("Colors"));
    modeRow->Add(m_coloursLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, small);
    wxArrayString colours;
    // Entry 0 is automatic and entry n stands for n + 1 colours, so entry 1 is 2 and entry 15 is
    // 16. PollPreview turns the selection back by the same offset, so both must change together.
    colours.Add(_("Auto"));
    for (int count = 2; count <= 16; ++count)
        colours.Add(wxString::Format(wxS("%d"), count));
    m_colours = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxSize(FromDIP(80), -1), colours, 0,
                                   wxDefaultValidator, wxS("trace.colors"));
    ApplyThemedComboItemHeight(m_colours);
    m_colours->SetSelection(0);
    modeRow->Add(m_colours, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(modeRow, 0, wxEXPAND | wxBOTTOM, gap);

    auto makeCheck = [this](const wxString& label, const wxString& name, bool value) {
        auto* check =
            new wxCheckBox(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
        check->SetValue(value);
        check->SetForegroundColour(ThemeTextColour());
        return check;
    };
    m_reduceNoise = makeCheck(_("Reduce noise"), wxS("trace.reduceNoise"), true);
    column->Add(m_reduceNoise, 0, wxBOTTOM, gap);

    auto* thresholdRow = new wxBoxSizer(wxHORIZONTAL);
    m_automaticThreshold = makeCheck(_("Automatic threshold"), wxS("trace.automaticThreshold"), true);
    thresholdRow->Add(m_automaticThreshold, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_thresholdLabel = MakeThemedStaticText(_("Threshold"));
    thresholdRow->Add(m_thresholdLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, small);
    m_threshold = new wxQvSpinCtrlDouble(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(FromDIP(72), -1),
                                         wxSP_ARROW_KEYS, 0, 255, 128, 1, wxS("trace.threshold"));
    m_threshold->SetDigits(0);
    ApplyDialogFieldColours(m_threshold);
    thresholdRow->Add(m_threshold, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_invert = makeCheck(_("Invert"), wxS("trace.invert"), false);
    thresholdRow->Add(m_invert, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(thresholdRow, 0, wxEXPAND | wxBOTTOM, gap);

    auto* groupRow = new wxBoxSizer(wxHORIZONTAL);
    const bool grouping = m_settings ? m_settings->ReadBool(wxString::FromUTF8(kTraceCreateGroupKey), true) : true;
    m_group = makeCheck(_("Create Group"), wxS("trace.group"), grouping);
    groupRow->Add(m_group, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_groupName = new wxTextCtrl(this, wxID_ANY, m_defaultGroupId, wxDefaultPosition, wxSize(FromDIP(150), -1), 0,
                                 wxDefaultValidator, wxS("trace.groupName"));
    ApplyDialogFieldColours(m_groupName);
    m_groupName->Enable(grouping);
    groupRow->Add(m_groupName, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(groupRow, 0, wxEXPAND | wxBOTTOM, gap);

    m_status = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxS("trace.status"));
    m_status->SetForegroundColour(ThemeTextColour());
    // The line keeps its space while hidden, so the rows below don't jump when SetTracingBusy
    // hides and shows it.
    column->Add(m_status, 0, wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN | wxBOTTOM, gap);

    auto* buttons = new wxStdDialogButtonSizer();
    m_place = new wxButton(this, wxID_OK, wxS("  ") + _("Place") + wxS("  "), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, wxS("trace.place"));
    m_place->SetDefault();
    m_place->Disable();
    buttons->SetAffirmativeButton(m_place);
    auto* cancel = new wxButton(this, wxID_CANCEL, wxS("  ") + _("Cancel") + wxS("  "), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    buttons->SetCancelButton(cancel);
    buttons->Realize();
    column->Add(buttons, 0, wxEXPAND);

    outer->Add(column, 1, wxEXPAND | wxALL, FromDIP(16));
    SetSizer(outer);
    SizePreviewSquares();

    m_mode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // What the last trace resolved to no longer counts. With 2, Auto shows the colour controls
        // as enabled until the new result tells which mode was used.
        m_resolvedMode = 2;
        SchedulePreview();
    });
    m_colours->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SchedulePreview(); });
    for (wxCheckBox* check : {m_reduceNoise, m_automaticThreshold, m_invert})
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SchedulePreview(); });
    m_threshold->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent& event) {
        event.Skip();
        SchedulePreview();
    });
    // Typing is heard from the inner text field as well as through the spin event above. When one
    // change raises both within the pause, the second only moves the due time and a single trace
    // follows. Skip leaves the events to the control's own handling too.
    m_threshold->GetSpinCtrl()->GetTextCtrl()->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        SchedulePreview();
    });
    m_group->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_groupName->Enable(m_group->GetValue());
        // Kept at once: the choice outlives a cancelled dialog.
        if (m_settings) {
            m_settings->Write(wxString::FromUTF8(kTraceCreateGroupKey), m_group->GetValue());
            m_settings->Flush();
        }
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PollPreview(); }, m_timer.GetId());
    // The event is not skipped, so the dialog's standard handling of wxID_OK doesn't run and this
    // check alone decides whether the dialog ends as accepted.
    m_place->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!m_tracedSvg.empty())
            EndModal(wxID_OK);
    });
    // Read once for the dialog's life. The bitmaps, in contrast, are looked up at each paint, so
    // replacing one and refreshing its panel is enough to show it.
    const bool dark = TraceDialogIsDark();
    m_sourcePanel->Bind(wxEVT_PAINT, [this, dark](wxPaintEvent&) {
        PaintTracePreviewPanel(*m_sourcePanel, m_sourceBitmap, dark);
    });
    m_previewPanel->Bind(wxEVT_PAINT, [this, dark](wxPaintEvent&) {
        PaintTracePreviewPanel(*m_previewPanel, m_previewBitmap, dark);
    });
    swplatform::MakeAccessibleControl(*m_sourcePanel, swplatform::AccessibleRole::Canvas,
                                      [] { return _("Source image").utf8_string(); });
    swplatform::MakeAccessibleControl(*m_previewPanel, swplatform::AccessibleRole::Canvas,
                                      [] { return _("Traced preview").utf8_string(); });

    ApplyDialogButtonLayout(this);
    CentreDialogOnParentDisplay(this);
    m_mode->SetFocus();
    SchedulePreview();
}

BitmapTraceDialog::~BitmapTraceDialog()
{
    m_timer.Stop();
    // Takes the wait cursor off while the child windows still exist.
    SetTracingBusy(false);
    // The future of std::async waits for its task here.
    m_pending = {};
}

wxStaticText* BitmapTraceDialog::MakeThemedStaticText(const wxString& text)
{
    auto* label = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    label->SetForegroundColour(ThemeTextColour());
    return label;
}

// Creates the panel and hands it back through `panel`. A null `tracing` leaves out the line
// beneath it; otherwise that line starts hidden but with its space reserved, so showing it doesn't
// move the controls below.
wxSizer* BitmapTraceDialog::AddPreviewColumn(const wxString& title, wxPanel*& panel, wxStaticText** tracing)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticText* heading = MakeThemedStaticText(title);
    wxFont bold = heading->GetFont();
    bold.MakeBold();
    heading->SetFont(bold);
    sizer->Add(heading, 0, wxBOTTOM, FromDIP(6));
    panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(kMinPreviewSide, kMinPreviewSide)),
                        wxBORDER_NONE | wxTAB_TRAVERSAL);
    // The paint handler covers the whole panel, so the system doesn't erase it first, which would
    // flicker.
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    sizer->Add(panel, 0, wxALIGN_CENTER_HORIZONTAL);
    if (tracing) {
        *tracing = MakeThemedStaticText(_("Tracing Preview..."));
        (*tracing)->SetName(wxS("trace.tracingStatus"));
        (*tracing)->Hide();
        sizer->Add(*tracing, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxRESERVE_SPACE_EVEN_IF_HIDDEN, FromDIP(6));
    }
    return sizer;
}

// Picks the largest equal squares with which the whole dialog still fits the display's usable
// area, within the two limits. It relies on the panels still having their minimum size when the
// sizer is measured: only then does subtracting one minimum square leave the height of everything
// else.
void BitmapTraceDialog::SizePreviewSquares()
{
    // The parent tells the display, because this dialog is not placed until later. If none is
    // found, the first display is used.
    const int displayIndex = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
    const wxRect area = wxDisplay(displayIndex == wxNOT_FOUND ? 0u : static_cast<unsigned>(displayIndex))
                            .GetClientArea();
    const int minimum = FromDIP(kMinPreviewSide);
    const int frame = GetSize().y - GetClientSize().y;
    const int fixedHeight = GetSizer()->GetMinSize().y - minimum + std::max(0, frame);
    // Unscaled, an area of 1366 x 728 and a fixed height of 400 give min(647, 304) = 304, which
    // lies within 128 to 400. The picture is then fitted into 304 - 16 = 288.
    int side = std::min((area.width - FromDIP(72)) / 2, area.height - fixedHeight - FromDIP(24));
    side = std::clamp(side, minimum, FromDIP(kMaxPreviewSide));
    m_sourcePanel->SetMinSize(wxSize(side, side));
    m_previewPanel->SetMinSize(wxSize(side, side));
    m_fitSize = side - FromDIP(16);
    const wxImage scaled = ScaleIntoPreview(m_image, m_fitSize);
    m_sourceBitmap = scaled.IsOk() ? wxBitmap(scaled) : wxBitmap();
    GetSizer()->SetSizeHints(this);
}

bool BitmapTraceDialog::CreateGroup() const { return m_group->GetValue(); }

wxString BitmapTraceDialog::GroupName() const { return m_groupName->GetValue(); }

// The visibility of this line doubles as the busy flag; there is no separate member to keep in
// step with it.
bool BitmapTraceDialog::IsTracing() const { return m_tracingText->IsShown(); }

wxString BitmapTraceDialog::StatusText() const { return m_status->GetLabel(); }

// A task already running is not stopped; raising the generation is enough to have its result
// dropped. The SVG is cleared at once so that Place can't deliver a trace of older settings, while
// the old preview picture stays on show until the next result.
void BitmapTraceDialog::SchedulePreview()
{
    ++m_requestGeneration;
    m_due = std::chrono::steady_clock::now() + kTraceDebounce;
    m_tracedSvg.clear();
    m_place->Disable();
    SetTracingBusy(true);
    UpdateControlStates();
    // A running timer is left alone, since restarting it at every change would keep putting off
    // its next tick.
    if (!m_timer.IsRunning())
        m_timer.Start(kTracePollMs);
}

// Runs at each tick and never blocks. While a task is unfinished it returns at once, so a second
// one can't start beside it.
void BitmapTraceDialog::PollPreview()
{
    if (m_pending.valid()) {
        if (m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        BitmapTraceResult result;
        try {
            result = m_pending.get();
        } catch (const std::exception&) {
            // An exception thrown in the task comes out of get(). The default result, mode 2 with
            // no SVG, reports it as an ordinary failure.
            result = {};
        }
        m_pending = {};
        // If request 5 was traced and the user has since made request 6, the numbers differ: the
        // result is dropped, the timer goes on, and request 6 starts below or at a later tick,
        // when its pause is over.
        if (m_runningGeneration == m_requestGeneration) {
            m_timer.Stop();
            ApplyPreviewResult(result);
            return;
        }
        // A stale result: the parameters changed while it ran.
    }
    if (std::chrono::steady_clock::now() < m_due)
        return;
    TraceOptions options;
    const int mode = m_mode->GetSelection();
    // No selection at all also falls through to Auto.
    options.mode = mode == 1 ? TraceMode::Monochrome : mode == 2 ? TraceMode::Color : TraceMode::Auto;
    const int colours = m_colours->GetSelection();
    options.maxColors = colours <= 0 ? 0 : colours + 1;
    options.reduceNoise = m_reduceNoise->GetValue();
    // The field's range of 0 to 255 leaves -1 free to mean automatic. Values are read from
    // disabled controls as well.
    options.threshold = m_automaticThreshold->GetValue() ? -1 : static_cast<int>(std::lround(m_threshold->GetValue()));
    options.invert = m_invert->GetValue();
    options.turdsize = 2;
    options.alphamax = 0.0;
    options.opticurve = false;
    // Ties the coming result to the request whose settings were just read.
    m_runningGeneration = m_requestGeneration;
    try {
        ++m_tracesStarted;
        // The copy is made here, on the interface thread. wxImage shares its pixels through a
        // reference count that isn't meant for two threads, so the task must own separate data. It
        // captures nothing of the dialog itself.
        m_pending = std::async(std::launch::async, [image = m_image.Copy(), options] {
            TraceResult traced;
            TraceBitmapForPreview(traced, image, options, true);
            BitmapTraceResult result;
            // An empty SVG leaves the result at its defaults, which mean failure.
            if (!traced.svg.empty()) {
                result.mode = traced.mode == TraceMode::Color ? 1 : 0;
                result.svg = std::move(traced.svg);
            }
            return result;
        });
    } catch (const std::exception&) {
        // std::async throws when no thread can be started. No task is pending then, so polling
        // ends and the failure is shown; the next change of a parameter tries again.
        m_timer.Stop();
        ApplyPreviewResult({});
    }
}

// Success is judged by the picture, not by the text: the SVG must load, have a positive size and
// render to a valid bitmap before it is kept for placing. In all other cases the preview is
// emptied and the status line says so.
void BitmapTraceDialog::ApplyPreviewResult(const BitmapTraceResult& result)
{
    m_previewBitmap = wxBitmap();
    if (!result.svg.empty()) {
        std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(result.svg);
        wxlunasvg::SVGRootElement* root = document ? document->rootElement() : nullptr;
        if (root && root->intrinsicWidth() > 0 && root->intrinsicHeight() > 0) {
            // The colour is set only on the document loaded for the preview. m_tracedSvg later
            // receives the text as traced, without it. The layout must be updated after this
            // change and before rendering.
            root->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Color, m_previewColour);
            document->updateLayout();
            const double width = root->intrinsicWidth();
            const double height = root->intrinsicHeight();
            // With a fit size of 288, a 600 x 300 drawing has the scale 0.48 and becomes 288 x
            // 144. The size check above rules out a division by zero.
            const double scale = m_fitSize / std::max(width, height);
            const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
            const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
            m_previewBitmap = BitmapFromSvgBitmap(document->renderToBitmap(w, h, 0x00000000));
        }
    }
    if (m_previewBitmap.IsOk()) {
        m_tracedSvg = result.svg;
        // Must be set before UpdateControlStates below, which reads it for Auto. A failure leaves
        // the former value, so the controls keep their state.
        m_resolvedMode = result.mode;
        wxString word = result.mode == 1 ? _("Color") : _("Monochrome");
        // In Auto the line names both the choice and its outcome, the two words joined by an
        // arrow.
        if (m_mode->GetSelection() == 0)
            word = _("Auto") + wxString::FromUTF8(" \xE2\x86\x92 ") + word;
        m_status->SetLabel(word);
    } else {
        m_tracedSvg.clear();
        m_status->SetLabel(_("The bitmap could not be traced."));
    }
    m_place->Enable(m_previewBitmap.IsOk());
    SetTracingBusy(false);
    UpdateControlStates();
    Layout();
    m_previewPanel->Refresh();
}

bool BitmapTraceDialog::IsColourModeShown() const
{
    const int mode = m_mode->GetSelection();
    if (mode == 2)
        return true;
    if (mode == 1)
        return false;
    // In Auto only a result of 0, monochrome, counts as not colour. Both 1 and the still unknown 2
    // answer true.
    return m_resolvedMode != 0;
}

// Colour mode opens the colour count and the noise reduction, monochrome the threshold boxes and
// Invert. The threshold number also needs Automatic threshold to be off. In Auto this depends on
// the last result, so it runs after each result as well as after each change.
void BitmapTraceDialog::UpdateControlStates()
{
    const bool colour = IsColourModeShown();
    const bool thresholdEditable = !colour && !m_automaticThreshold->GetValue();
    const bool dark = TraceDialogIsDark();
    const wxColour dimmed = MixColours(ThemeTextColour(), GetBackgroundColour(), dark ? 40 : 30);
    // Static labels are never disabled, only recoloured. The comparison avoids repainting those
    // whose colour stays the same.
    auto tint = [](wxWindow* label, const wxColour& colour) {
        if (label->GetForegroundColour() != colour) {
            label->SetForegroundColour(colour);
            label->Refresh();
        }
    };
    tint(m_coloursLabel, colour ? ThemeTextColour() : dimmed);
    m_colours->Enable(colour);
    // A check box given its own text colour keeps it when disabled: the
    // dimmed colour shows the state.
    auto enableCheck = [&](wxCheckBox* check, bool enable) {
        check->Enable(enable);
        tint(check, enable ? ThemeTextColour() : dimmed);
    };
    enableCheck(m_reduceNoise, colour);
    enableCheck(m_automaticThreshold, !colour);
    enableCheck(m_invert, !colour);
    tint(m_thresholdLabel, thresholdEditable ? ThemeTextColour() : dimmed);
    m_threshold->Enable(thresholdEditable);
}

// Does nothing when the state is already right, so a burst of changes doesn't set the cursor on
// the whole window tree again each time. The tracing line and the status line take turns: one is
// shown while the other is hidden.
void BitmapTraceDialog::SetTracingBusy(bool busy)
{
    if (!m_tracingText || busy == m_tracingText->IsShown())
        return;
    m_tracingText->Show(busy);
    m_status->Show(!busy);
    ApplyCursorToWindowTree(busy ? wxCursor(wxCURSOR_WAIT) : wxNullCursor, this);
}

}  // namespace sw
