/*
 * Presents a prepared batch plan for approval: the summary, warnings that depend on the operation,
 * a before and after picture of one changed file, and the findings for every file. The constructor
 * does nearly all the work and reads the plan only while it runs. It compares the source on disk
 * with the plan's fingerprint, renders both versions through MakeReviewPreviewBitmap and fills the
 * list from BuildReviewResultsText. Whether both pictures succeeded decides if the primary button
 * is enabled and which button gets the focus.
 */
#include "explorer/ui/BatchReviewDialog.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/mstream.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/engine/BatchSelection.h"
#include "common/files/SourceFile.h"
#include "common/raster/ui/ImageRender.h"
#include "common/text/TextConversion.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "svg/model/wxlunasvg.h"
#include "ui/DialogFrame.h"
#include "ui/LongPathPrefixes.h"
#include "ui/SvgBitmaps.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// In DIP, shared by the paragraphs, the path line and the results box. The panel's minimum width
// of 580 DIP has to hold this plus both side margins.
constexpr int kReviewWrapDip = 520;

// The switch has no default label, so a compiler can warn when a state is added without a word. A
// value outside the enumeration yields an empty string.
wxString ReviewStateWord(IconExplorerBatchItemState state)
{
    switch (state) {
    case IconExplorerBatchItemState::changed:
        return _("Changed");
    case IconExplorerBatchItemState::unchanged:
        return _("Unchanged");
    case IconExplorerBatchItemState::unsupported:
        return _("Unsupported");
    case IconExplorerBatchItemState::failed:
        return _("Failed");
    }
    return wxString();
}

// "%.2f" without the C library's locale: a German desktop still reads 25.00.
std::string FormatPercentTwoPlaces(double value)
{
    // Room enough for any percentage made from byte counts: even 2^64 times 100 has 22 digits
    // before the point. to_chars writes no terminating zero, so the string ends at the returned
    // pointer.
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    return std::string(digits, written.ptr);
}

// Renders a square of `side` pixels, or returns an invalid bitmap on failure. A valid preview
// colour takes the route through the batch raster encoder and a PNG in memory; otherwise the SVG
// library draws the document directly.
wxBitmap RenderReviewSvg(std::string_view svg, int side, const wxColour& previewColour)
{
    if (previewColour.IsOk()) {
        std::string png;
        std::string message;
        if (!EncodeBatchRaster(std::string(svg), previewColour, "png", {side}, png, message))
            return wxBitmap();
        // LoadFile cannot decode a PNG without this handler. It is added once, and wxImage then
        // owns it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // The stream reads from the buffer of `png` without copying it, so `png` has to stay alive
        // and unchanged until the image is loaded.
        wxMemoryInputStream stream(png.data(), png.size());
        wxImage image;
        if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk())
            return wxBitmap();
        return wxBitmap(image);
    }
    const std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(svg.data(), svg.size());
    if (!document)
        return wxBitmap();
    // A fully transparent background lets the checkerboard of the caller show through the empty
    // parts of the icon.
    const wxlunasvg::Bitmap rendered = document->renderToBitmap(side, side, 0x00000000);
    return BitmapFromSvgBitmap(rendered);
}

// Adds paragraphs of equal width and margins to one sizer. It keeps a reference to the spacing, so
// it must not outlive the object passed in; the labels belong to the panel.
class ReviewText {
public:
    ReviewText(wxWindow* panel, wxSizer* sizer, const ExplorerDialogSpacing& spacing)
        : m_panel(panel), m_sizer(sizer), m_spacing(spacing)
    {
    }
    wxStaticText* Add(const wxString& text, bool emphasised)
    {
        const int width = m_panel->FromDIP(kReviewWrapDip);
        auto* label =
            new wxStaticText(m_panel, wxID_ANY, text, wxDefaultPosition, wxSize(width, -1), 0, wxS("staticText"));
        label->SetForegroundColour(DialogTextColour());
        // The font has to be set before wrapping, because bold text is wider and would need other
        // line breaks.
        if (emphasised)
            label->SetFont(label->GetFont().Bold());
        WrapLabel(*label, width);
        m_sizer->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT, m_spacing.sideMargin);
        return label;
    }

private:
    wxWindow* m_panel;
    wxSizer* m_sizer;
    const ExplorerDialogSpacing& m_spacing;
};

}  // namespace

// Draws the icon over a checkerboard so that transparent areas can be recognised. Any failure,
// exceptions included, ends in an invalid bitmap, so callers test IsOk. Without a window the sizes
// are taken as plain pixels.
wxBitmap MakeReviewPreviewBitmap(const wxWindow* window, std::string_view svg, const wxColour& previewColour)
{
    try {
        const int side = window ? window->FromDIP(112) : 112;
        const wxBitmap rendered = RenderReviewSvg(svg, side, previewColour);
        if (!rendered.IsOk())
            return wxBitmap();
        // At least one pixel, since a cell of zero would keep the loops below from ever reaching
        // `side`.
        const int cell = std::max(1, window ? window->FromDIP(8) : 8);
        wxBitmap composite(side, side);
        {
            // The inner block destroys the DC, which releases the bitmap, before the composite is
            // returned.
            wxMemoryDC dc(composite);
            dc.SetPen(*wxTRANSPARENT_PEN);
            const wxBrush light(wxColour(255, 255, 255));
            const wxBrush dark(wxColour(220, 220, 220));
            // With side 112 and cell 8 this draws 14 by 14 squares, starting light at the top
            // left. If the side is no multiple of the cell, the last squares run over the edge and
            // are clipped.
            for (int y = 0; y * cell < side; ++y)
                for (int x = 0; x * cell < side; ++x) {
                    dc.SetBrush((x + y) % 2 == 0 ? light : dark);
                    dc.DrawRectangle(x * cell, y * cell, cell, cell);
                }
            dc.DrawBitmap(rendered, 0, 0, true);
        }
        return composite;
    } catch (...) {
        return wxBitmap();
    }
}

// Writes one line per item, then its sizes if measured, then its findings indented by two spaces.
// Findings about the plan as a whole follow without indentation. Paths keep any long path prefix
// here; the dialog strips them from the finished text.
wxString BuildReviewResultsText(const IconExplorerBatchPlan& plan)
{
    wxString text;
    for (const IconExplorerBatchPlanItem& item : plan.planItems) {
        text << ReviewStateWord(item.state) << wxS(": ") << item.path << wxS("\n");
        if (item.byteMetrics) {
            const IconExplorerBatchByteMetrics& bytes = *item.byteMetrics;
            // An empty original counts as 0 percent instead of dividing by zero. The conversion to
            // double comes before the multiplication, so large sizes cannot overflow an integer.
            // With 372 original and 93 saved bytes the result is 25.00.
            const double percent = bytes.originalBytes == 0 ? 0.0
                                                            : static_cast<double>(bytes.savedBytes) * 100.0 /
                                                                  static_cast<double>(bytes.originalBytes);
            // Translators: three sizes such as "372 bytes", each already in its
            // plural form: the original, the planned and the saved; then the
            // percentage saved.
            text << wxString::Format(_("  Original: %s; planned: %s; saved: %s (%s%%)\n"),
                                     FormatByteCount(bytes.originalBytes), FormatByteCount(bytes.plannedBytes),
                                     FormatByteCount(bytes.savedBytes),
                                     wxString::FromUTF8(FormatPercentTwoPlaces(percent)));
        }
        for (const IconExplorerBatchDiagnostic& diagnostic : item.diagnostics)
            text << wxS("  [") << wxString::FromUTF8(diagnostic.code) << wxS("] ")
                 << ShownDiagnosticMessage(diagnostic) << wxS("\n");
    }
    for (const IconExplorerBatchDiagnostic& diagnostic : plan.diagnostics) {
        text << wxS("[") << wxString::FromUTF8(diagnostic.code) << wxS("] ") << ShownDiagnosticMessage(diagnostic)
             << wxS("\n");
        // A plan finding names its file on a line of its own, because no item line stands above
        // it; one without a path leaves that line out.
        if (!diagnostic.path.empty())
            text << diagnostic.path << wxS("\n");
    }
    return text;
}

// An empty `title` falls back to the operation name, which the heading shows in either case. An
// invalid `previewColour` makes both pictures render without a substituted colour.
IconExplorerReplaceColorsReviewDialog::IconExplorerReplaceColorsReviewDialog(
    wxWindow* parent, const IconExplorerBatchPlan& plan, const wxString& summary, const wxString& operationName,
    const wxString& title, const wxString& primaryLabel, const wxColour& previewColour)
    : wxDialog(parent, wxID_ANY, title.empty() ? operationName : title, wxDefaultPosition, wxDefaultSize,
               kResizableDialogStyle)
{
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    m_panel = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL,
                                   wxS("panel"));
    m_panel->SetBackgroundColour(DialogBackgroundColour());
    m_panel->SetForegroundColour(DialogTextColour());
    m_panel->SetScrollRate(0, FromDIP(12));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    ReviewText text(m_panel, sizer, spacing);

    AddExplorerBatchReadyHeading(m_panel, sizer, spacing, operationName, kReviewWrapDip);
    text.Add(summary, false);

    const int operation = static_cast<int>(plan.operation);
    if (plan.operation == IconExplorerBatchOperation::OptimizeSvgFiles) {
        // get_if gives null when the plan holds options of another kind, so the warning is then
        // left out and nothing is thrown.
        const auto* optimize = std::get_if<SvgBatchOptimizeOptions>(&plan.options);
        if (optimize && optimize->roundPathCoordinates) {
            m_roundingWarning = true;
            sizer->AddSpacer(spacing.innerGap);
            text.Add(_("Rounding can change the shape or appearance of an icon. Inspect the before/after preview "
                       "before continuing."),
                     true);
        }
    }
    if (plan.operation == IconExplorerBatchOperation::ConvertToCurrentColor) {
        sizer->AddSpacer(spacing.innerGap);
        text.Add(wxString::Format(_("Preview color: %s (preview only)"), ColourToHex(previewColour)), false);
        // The note hangs on this exact diagnostic code. One such finding on any item is enough,
        // and the search stops there.
        const bool fixed = std::any_of(plan.planItems.begin(), plan.planItems.end(), [](const auto& item) {
            return std::any_of(item.diagnostics.begin(), item.diagnostics.end(), [](const auto& diagnostic) {
                return diagnostic.code == "batch.current_color.fixed_color";
            });
        });
        if (fixed) {
            m_fixedColourNote = true;
            sizer->AddSpacer(spacing.innerGap);
            text.Add(_("Some converted paints use an authored color property. That property is preserved and can "
                       "override the preview color or prevent inheritance from an outside theme. Review the affected "
                       "files below."),
                     true);
        }
    }

    const bool hasWrites = plan.changedCount > 0;
    if (hasWrites) {
        // Stands for every way the preview can fail, such as an unreadable, empty or oversized
        // source or a failed rendering. A fingerprint mismatch is the one case that replaces it.
        wxString message = _("The representative preview could not be created. Cancel and prepare a new plan.");
        wxBitmap before;
        wxBitmap after;
        // The first changed item in plan order stands for the whole batch. If there is none
        // despite a positive count, the default message appears and the primary button stays
        // disabled.
        const auto representative =
            std::find_if(plan.planItems.begin(), plan.planItems.end(),
                         [](const auto& item) { return item.state == IconExplorerBatchItemState::changed; });
        if (representative != plan.planItems.end()) {
            // Read without following a link and without blocking: a FIFO or
            // a device put under the planned name must not hang the window.
            DiskBaseline snapshot;
            std::string error;
            // The planned output is measured first, so an oversized one costs no disk access. The
            // same limit is passed to the read of the source, and an empty source counts as
            // unreadable.
            const bool read = representative->output.size() <= kReviewPreviewByteLimit &&
                              ReadSourceFileSnapshot(std::filesystem::path(WxToPathBytes(representative->path)),
                                                     snapshot, &error, kReviewPreviewByteLimit) &&
                              !snapshot.bytes.empty();
            if (read) {
                // The fingerprint was taken when the plan was made. A mismatch means that the file
                // now holds other bytes, so "Before" would not show what the plan was built from.
                if (Fnv128Hex(snapshot.bytes) == representative->fingerprint) {
                    before = MakeReviewPreviewBitmap(this, snapshot.bytes, previewColour);
                    after = MakeReviewPreviewBitmap(this, representative->output, previewColour);
                    // One picture alone allows no comparison, so both have to be valid.
                    m_previewOk = before.IsOk() && after.IsOk();
                } else {
                    message = _("The preview source changed after planning. Cancel and prepare a new plan.");
                }
            }
            sizer->AddSpacer(spacing.sectionGap);
            const wxString shown = StripLongPathPrefix(representative->path);
            // The shortened middle keeps the start of the path and the file name visible, and the
            // tooltip holds the full path. The prefix is removed for display only; the read above
            // used the planned path as it stands.
            m_representative = new wxStaticText(m_panel, wxID_ANY, shown, wxDefaultPosition,
                                                wxSize(FromDIP(kReviewWrapDip), -1), wxST_ELLIPSIZE_MIDDLE,
                                                wxS("staticText"));
            m_representative->SetForegroundColour(DialogTextColour());
            m_representative->SetToolTip(shown);
            sizer->Add(m_representative, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        }
        sizer->AddSpacer(spacing.innerGap);
        if (m_previewOk) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            // The entries point at the two local bitmaps, which live until the end of the
            // enclosing block and so outlast the loop. Each column gets proportion 1, so both take
            // equal widths.
            const std::pair<wxString, const wxBitmap*> columns[] = {{_("Before"), &before}, {_("After"), &after}};
            for (const auto& [label, bitmap] : columns) {
                auto* column = new wxBoxSizer(wxVERTICAL);
                auto* heading = new wxStaticText(m_panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                                                 wxALIGN_CENTRE_HORIZONTAL, wxS("staticText"));
                heading->SetForegroundColour(DialogTextColour());
                column->Add(heading, 0, wxALIGN_CENTER_HORIZONTAL);
                column->AddSpacer(spacing.innerGap);
                column->Add(new wxStaticBitmap(m_panel, wxID_ANY, *bitmap, wxDefaultPosition, wxDefaultSize, 0, label),
                            0, wxALIGN_CENTER_HORIZONTAL);
                row->Add(column, 1, wxEXPAND);
            }
            sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        } else {
            m_previewMessage = message;
            text.Add(message, true);
        }
    } else {
        sizer->AddSpacer(spacing.sectionGap);
        text.Add(_("No files would change. Source files have not been modified."), false);
    }

    sizer->AddSpacer(spacing.sectionGap);
    text.Add(_("File results and diagnostics:"), false);
    sizer->AddSpacer(spacing.innerGap);
    // The range compares the numeric values of the enumeration, so inserting or reordering
    // operations changes which of them get the tall box. A tall box starts at 160 DIP instead of
    // 110 and also takes the spare height.
    const bool tall = operation >= 5 && operation <= 11;
    m_results = new wxTextCtrl(m_panel, wxID_ANY, StripLongPathPrefixes(BuildReviewResultsText(plan)),
                               wxDefaultPosition, wxSize(FromDIP(kReviewWrapDip), FromDIP(tall ? 160 : 110)),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL, wxDefaultValidator,
                               wxS("File results and diagnostics"));
    sizer->Add(m_results, tall ? 1 : 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.innerGap);

    m_panel->SetSizer(sizer);
    // Measured after all rows are in the sizer; a row added later would be missing from the
    // height.
    const int contentHeight = sizer->GetMinSize().y;
    int displayIndex = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    // wxNOT_FOUND is negative and would become a huge index in the cast below, so the first
    // display stands in for it.
    if (displayIndex == wxNOT_FOUND)
        displayIndex = 0;
    const int workHeight = wxDisplay(static_cast<unsigned>(displayIndex)).GetClientArea().GetHeight();
    // The panel takes its content's height but leaves 300 DIP of the display for the rest of the
    // dialog, and never plans with less than 160 DIP. At 100% scaling and a work height of 1040,
    // content of 900 is cut to 740 and scrolls, while content of 500 stays at 500. At a work
    // height of 400 the limit is 160, not 100.
    const int panelHeight = std::min(contentHeight, std::max(FromDIP(160), workHeight - FromDIP(300)));
    m_panel->SetMinSize(wxSize(FromDIP(580), panelHeight));
    mainSizer->Add(m_panel, 1, wxEXPAND);

    if (hasWrites) {
        AddExplorerBatchModifyWarning(this, mainSizer, spacing);
        m_primary = AddExplorerDialogActionRow(this, mainSizer, spacing, primaryLabel, true);
        m_primary->Enable(m_previewOk);
        // A disabled button cannot take the focus, so Cancel gets it when the preview failed. The
        // lookup by id has to follow the call that creates the action row.
        m_focusTarget = m_previewOk ? static_cast<wxWindow*>(m_primary) : FindWindow(wxID_CANCEL);
    } else {
        m_primary = AddExplorerDialogActionRow(this, mainSizer, spacing, primaryLabel, true);
        // With nothing to write there is nothing to confirm, so the button stays visible but
        // disabled and the focus goes to the button with the backward id.
        m_primary->Disable();
        m_focusTarget = FindWindow(wxID_BACKWARD);
    }

    SetSizerAndFit(mainSizer);
    SetMinSize(GetSize());
    // Sets the scrollable area from the content once the panel has its real size. Without it the
    // scrollbar would not match the rows.
    m_panel->FitInside();
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    SetExplorerDialogFirstFocus(this, m_focusTarget.get());
    m_panel->Scroll(0, 0);

    // Showing the window scrolls the panel to the focused button.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // Later show events are ignored, so hiding and showing the dialog again keeps the position
        // the user scrolled to.
        if (!event.IsShown() || m_firstShowDone)
            return;
        m_firstShowDone = true;
        // Deferred until the current event has been handled, because scrolling at once would be
        // undone by the focus change that follows.
        CallAfter([this] { m_panel->Scroll(0, 0); });
    });
}

// Joins the static texts that are direct children of the panel, one after another in order of
// creation. The cast skips the pictures and the results box, and the rows outside the panel, such
// as the action row, are not visited.
wxString IconExplorerReplaceColorsReviewDialog::GetContentText() const
{
    wxString all;
    for (wxWindow* child : m_panel->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            all << label->GetLabel() << wxS("\n");
    return all;
}

}  // namespace sw
