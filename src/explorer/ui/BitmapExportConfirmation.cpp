/*
 * Shows what a bitmap export would write before it runs: counts and sizes, a preview picture, and
 * a list of the output paths. The free functions turn the plan into texts and a bitmap, and the
 * dialog's constructor lays them out from top to bottom. Everything shown comes from the plan as
 * it was made; the code here does not look at the disk again, so a destination that changes later
 * is not reflected.
 */
#include "explorer/ui/BitmapExportConfirmation.h"

#include <algorithm>

#include <wx/brush.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/pen.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/engine/export/ExportRecords.h"
#include "common/text/TextConversion.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "ui/DialogFrame.h"
#include "ui/LongPathPrefixes.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// In DIPs: the wrap width of the heading and the note and the initial width of the path box, which
// keeps the three aligned.
constexpr int kConfirmWrapDip = 600;
constexpr int kPreviewDip = 96;

}  // namespace

// The colour line drops the lowest byte of currentColor and prints the other three: 0x336699FF
// appears as #336699.
wxString FormatExportPlanSummary(const IconExplorerExportPlan& plan)
{
    // Translators: %s after the selected count is "N hidden", the selected
    // icons the filter hides.
    return wxString::Format(_("Selected: %llu (%s)\nOutput files: %llu\nExisting files to replace: "
                              "%llu\nPNG sizes: %s\nICO sizes: %s\ncurrentColor: #%06X"),
                            static_cast<unsigned long long>(plan.inputs.size()),
                            FormatHiddenCount(plan.HiddenSelectedCount()),
                            static_cast<unsigned long long>(plan.outputs.size()),
                            static_cast<unsigned long long>(plan.ReplacementCount()),
                            FormatSizeList(plan.options.pngSizes), FormatSizeList(plan.options.icoSizes),
                            static_cast<unsigned>(plan.options.currentColor >> 8));
}

wxString FormatPlannedOutputPaths(const IconExplorerExportPlan& plan)
{
    wxString text;
    for (const IconExplorerExportOutput& output : plan.outputs) {
        // The mark relies on the snapshot stored in the plan, not on a fresh check of the file.
        if (output.destinationSnapshot.exists)
            text += _("Replace: ");
        text += StripLongPathPrefix(FromUtf8Marked(output.path.native())) + wxS("\n");
    }
    return text;
}

// Returns a bitmap in every case: with empty or unreadable PNG data it holds only the
// checkerboard. `decoded`, which may be null, tells the two apart.
wxBitmap MakeCheckerboardPreview(const wxWindow* window, const std::string& png, int sizeDip, bool* decoded)
{
    wxImage image;
    if (!png.empty()) {
        // LoadFile needs a registered PNG handler. The lookup avoids adding a second one; wxImage
        // takes ownership of the new handler.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxMemoryInputStream stream(png.data(), png.size());
        // Keeps wxWidgets from showing its own message when the data does not decode; the caller
        // learns it through `decoded`.
        wxLogNull quiet;
        if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
            image = wxImage();
    }
    if (decoded)
        *decoded = image.IsOk();
    // At least one pixel: a cell of 0 would keep the loops below from ending.
    const int side = std::max(1, window->FromDIP(sizeDip));
    const int cell = std::max(1, window->FromDIP(8));
    wxBitmap bitmap(side, side, 24);
    wxMemoryDC dc(bitmap);
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxBrush grey(wxColour(220, 220, 220));
    // At 100% scale a 96 DIP preview has 96 / 8 = 12 cells a side. When the side is no multiple of
    // the cell, the last row and column are cut off at the bitmap's edge.
    for (int row = 0; row * cell < side; ++row)
        for (int column = 0; column * cell < side; ++column) {
            dc.SetBrush((row + column) % 2 == 1 ? grey : *wxWHITE_BRUSH);
            dc.DrawRectangle(column * cell, row * cell, cell, cell);
        }
    if (image.IsOk()) {
        // Gives an image without alpha an alpha channel, made from its mask if it has one and
        // opaque otherwise, so that both kinds are drawn in the same way.
        if (!image.HasAlpha())
            image.InitAlpha();
        dc.DrawBitmap(wxBitmap(image.Scale(side, side, wxIMAGE_QUALITY_HIGH)), 0, 0, true);
    }
    // A bitmap must be released from the memory DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

IconExplorerExportConfirmationDialog::IconExplorerExportConfirmationDialog(wxWindow* parent,
                                                                           const IconExplorerExportPlan& plan)
    : wxDialog(parent, wxID_ANY, _("Confirm Make Bitmap Icons"), wxDefaultPosition, wxDefaultSize,
               kResizableDialogStyle, wxS("dialog"))
{
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddExplorerBatchReadyHeading(this, sizer, spacing, _("Make Bitmap Icons"), kConfirmWrapDip);

    auto* summaryRow = new wxBoxSizer(wxHORIZONTAL);
    m_summary = MakeExplorerDialogLabel(this, FormatExportPlanSummary(plan));
    m_summary->SetName(wxS("Export summary"));
    summaryRow->Add(m_summary, 1, wxEXPAND);
    bool decoded = false;
    const wxBitmap preview = MakeCheckerboardPreview(this, plan.previewPng, kPreviewDip, &decoded);
    // A bare checkerboard would look like an empty icon, so without a decoded picture no preview
    // control is created and the summary takes the whole row.
    if (decoded) {
        m_preview = new wxStaticBitmap(this, wxID_ANY, preview, wxDefaultPosition, wxDefaultSize, 0,
                                       wxS("Representative bitmap preview"));
        // The preview stands for the first input, so its path is the tooltip.
        if (!plan.inputs.empty())
            m_preview->SetToolTip(StripLongPathPrefix(FromUtf8Marked(plan.inputs.front().path.native())));
        summaryRow->Add(m_preview, 0, wxLEFT, spacing.sideMargin);
    }
    sizer->Add(summaryRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.sectionGap);

    sizer->Add(MakeExplorerDialogLabel(this, _("Planned output paths (existing files marked Replace):")), 0,
               wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.buttonBorder);
    m_paths = new wxTextCtrl(this, wxID_ANY, FormatPlannedOutputPaths(plan), wxDefaultPosition,
                             FromDIP(wxSize(kConfirmWrapDip, 180)), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL,
                             wxDefaultValidator, wxS("Planned output paths"));
    // The only item added here with a vertical proportion, so the path list takes the extra height
    // when the dialog grows.
    sizer->Add(m_paths, 1, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.innerGap);
    auto* note = MakeExplorerDialogLabel(
        this, _("Source SVGs remain unchanged. Created bitmap files are not part of Editor Undo.\nIf bitmap creation "
                "fails, existing outputs are restored where possible; any recovery files will be reported."));
    // Wrapped before the sizer is fitted, since the label's width and height go into the dialog's
    // size.
    WrapLabel(*note, FromDIP(kConfirmWrapDip));
    sizer->Add(note, 0, wxLEFT | wxRIGHT, spacing.sideMargin);
    wxButton* make = AddExplorerDialogActionRow(this, sizer, spacing, _("Make Bitmap Icons"), true);

    SetSizerAndFit(sizer);
    // Must follow the fit: the fitted size becomes the smallest the user can choose.
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    SetExplorerDialogFirstFocus(this, make);
}

}  // namespace sw
