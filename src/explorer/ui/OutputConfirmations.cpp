/*
 * Shows a prepared export plan and asks for consent before anything is written. The first dialog
 * serves both icon versions and transformed copies, and draws its previews once from the PNG data
 * the plan already carries. The overlay dialog instead asks the engine to validate and render
 * whichever output is selected in its list. In both, the confirm button depends on the preview
 * having succeeded, and the content sits in a scrolling panel so that the buttons stay reachable
 * on a small screen. Label text is gathered from that panel by a shared helper.
 */
#include "explorer/ui/OutputConfirmations.h"

#include <algorithm>
#include <array>
#include <string>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportRecords.h"
#include "common/text/TextConversion.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "explorer/ui/BitmapExportConfirmation.h"
#include "ui/DialogFrame.h"
#include "ui/LongPathPrefixes.h"
#include "ui/ShownNote.h"
#include "ui/ThemedItemControls.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// Sizes in device-independent pixels. The text width is shared by the labels, the path lists and
// the result boxes, which keeps them aligned in one column.
constexpr int kConfirmTextDip = 600;
constexpr int kPreviewSquareDip = 96;

// The %llu formats need exactly this type, while the width and type of size_t differ between
// platforms.
unsigned long long CountOf(std::size_t value) { return static_cast<unsigned long long>(value); }

// For display alone: the long path prefix is removed, so the result should not be used to open a
// file.
wxString PathText(const std::filesystem::path& path) { return StripLongPathPrefix(FromUtf8Marked(path.string())); }

// One line per output, in plan order. Whether a line is marked comes from the snapshot stored in
// the plan, not from a fresh look at the disk.
wxString PlannedPathsText(const IconExplorerExportPlan& plan)
{
    wxString text;
    for (const IconExplorerExportOutput& output : plan.outputs) {
        if (output.destinationSnapshot.exists)
            text += _("Replace: ");
        text += PathText(output.path) + wxS("\n");
    }
    return text;
}

// Formats other than the three SVG versions yield an empty caption.
wxString VersionKindName(IconExplorerExportFormat format)
{
    switch (format) {
    case IconExplorerExportFormat::SvgHot:
        return _("Hot");
    case IconExplorerExportFormat::SvgDisabled:
        return _("Disabled");
    case IconExplorerExportFormat::SvgDark:
        return _("Dark Theme");
    default:
        return wxString();
    }
}

// The default branch reports the failed state and also any value not named above, so an unknown
// state is never shown as a success.
wxString StateWord(IconExplorerBatchItemState state)
{
    switch (state) {
    case IconExplorerBatchItemState::changed:
        return _("Changed");
    case IconExplorerBatchItemState::unchanged:
        return _("Unchanged");
    case IconExplorerBatchItemState::unsupported:
        return _("Unsupported");
    default:
        return _("Failed");
    }
}

// Visits direct children and takes static texts, so the contents of text boxes, lists and nested
// windows are left out. The order is that in which the children were added. An empty label after
// the first text still adds its line break: "A", "" and "B" give "A", a blank line and "B".
wxString CollectLabels(const wxWindow* root)
{
    wxString text;
    for (const wxWindow* child : root->GetChildren()) {
        if (const auto* label = dynamic_cast<const wxStaticText*>(child)) {
            if (!text.empty())
                text += wxS("\n");
            text += label->GetLabel();
        }
    }
    return text;
}

// A horizontal scroll rate of 0 turns sideways scrolling off despite the style flag; vertical
// steps are 12 DIP. The overlay dialog later sets both directions.
wxScrolledWindow* MakeConfirmationPanel(wxWindow* dialog)
{
    auto* panel = new wxScrolledWindow(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL, wxS("panel"));
    panel->SetBackgroundColour(DialogBackgroundColour());
    panel->SetForegroundColour(DialogTextColour());
    panel->SetScrollRate(0, dialog->FromDIP(12));
    return panel;
}

}  // namespace

// Any one of these options makes it a copies plan; with none set the plan counts as icon versions.
// The first dialog takes its title, expected preview count, captions and button text from this
// answer.
bool IsCopiesPlan(const IconExplorerExportPlan& plan)
{
    const IconExplorerExportOptions& options = plan.options;
    return options.geometry || options.outline || options.autoGradient || options.overlay || options.style ||
           !options.fileTransform.empty();
}

// Builds everything in one pass. The panel, the column and later the preview row must exist before
// AddText and AddPreviewColumn are called, since both write into these members.
IconExplorerMakeVersionsConfirmationDialog::IconExplorerMakeVersionsConfirmationDialog(
    wxWindow* parent, const IconExplorerExportPlan& plan, const wxString& title, const wxString& details)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, kResizableDialogStyle, wxS("dialog"))
{
    const bool copies = IsCopiesPlan(plan);
    SetTitle(copies ? wxString::Format(_("Confirm %s"), title) : _("Confirm Make Icon Versions"));
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    // Copies need one representative result, versions one per requested kind: Hot plus Dark Theme
    // expects two previews, and a plan holding just one leaves the confirm button disabled.
    // AddPreviewColumn can still clear the flag afterwards, but nothing sets it again.
    const std::size_t expected = copies ? 1 : plan.options.versions.size();
    m_previewReady = !plan.inputs.empty() && plan.outputPreviews.size() == expected;

    m_panel = MakeConfirmationPanel(this);
    m_column = new wxBoxSizer(wxVERTICAL);
    AddExplorerBatchReadyHeading(m_panel, m_column, spacing, copies ? title : _("Make Icon Versions"),
                                 kConfirmTextDip);
    if (copies) {
        if (!details.empty())
            AddText(details);
        m_column->AddSpacer(spacing.innerGap);
        AddText(_("Output: Create Copies"));
        m_column->AddSpacer(spacing.innerGap);
    }
    // Hidden inputs are part of the selected total, not an addition to it: five inputs of which
    // two are hidden read as 5 selected, 2 hidden.
    const auto hidden = static_cast<std::size_t>(
        std::count_if(plan.inputs.begin(), plan.inputs.end(), [](const auto& input) { return input.hidden; }));
    // Translators: %s is "N hidden", the selected icons the filter hides.
    AddText(wxString::Format(_("Selected: %llu (%s)\nOutput files: %llu\nExisting files to replace: %llu"),
                             CountOf(plan.inputs.size()), FormatHiddenCount(hidden), CountOf(plan.outputs.size()),
                             CountOf(plan.ReplacementCount())));
    if (!plan.transformReports.empty()) {
        // The numeric value of the state is the array index, so the enum must keep the order of
        // the labels below: changed, unchanged, unsupported, failed. The limit of 3 counts any
        // higher value as failed instead of writing past the array.
        std::array<std::size_t, 4> states{};
        for (const IconExplorerExportTransformReport& report : plan.transformReports)
            ++states[std::min<std::size_t>(static_cast<std::size_t>(report.state), 3)];
        m_column->AddSpacer(spacing.innerGap);
        AddText(wxString::Format(_("Changed: %llu\nUnchanged: %llu\nUnsupported: %llu\nFailed: %llu"),
                                 CountOf(states[0]), CountOf(states[1]), CountOf(states[2]), CountOf(states[3])));
        AddText(_("An unchanged result is copied byte-for-byte. If any selected file is unsupported or fails, no "
                  "copies are created."));
    }
    m_column->AddSpacer(spacing.sectionGap);
    if (!plan.inputs.empty()) {
        const wxString first = PathText(plan.inputs.front().path);
        // The fixed width with an ellipsis in the middle keeps a long path from widening the panel
        // while its start and file name stay readable; the tooltip holds it in full.
        auto* label = new wxStaticText(m_panel, wxID_ANY, first, wxDefaultPosition,
                                       wxSize(FromDIP(kConfirmTextDip), -1), wxST_ELLIPSIZE_MIDDLE,
                                       wxS("staticText"));
        label->SetForegroundColour(DialogTextColour());
        label->SetToolTip(first);
        m_column->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        m_column->AddSpacer(spacing.innerGap);
    }
    m_previewRow = new wxBoxSizer(wxHORIZONTAL);
    if (copies) {
        AddPreviewColumn(_("Before"), plan.previewPng);
        if (!plan.outputPreviews.empty())
            AddPreviewColumn(_("After"), plan.outputPreviews.front());
    } else {
        AddPreviewColumn(_("Original"), plan.previewPng);
        // Version and preview are matched by position. Stopping at the shorter list keeps a plan
        // with missing previews from being read out of range.
        for (std::size_t i = 0; i < plan.options.versions.size() && i < plan.outputPreviews.size(); ++i)
            AddPreviewColumn(VersionKindName(plan.options.versions[i].format), plan.outputPreviews[i]);
    }
    m_column->Add(m_previewRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    m_column->AddSpacer(spacing.sectionGap);
    // Tested after the columns are built, because a PNG that cannot be decoded clears the flag
    // there.
    if (!m_previewReady) {
        AddText(_("The representative preview could not be created. Cancel and prepare a new plan."));
        m_column->AddSpacer(spacing.innerGap);
    }
    AddText(_("Planned output paths (existing files marked Replace):"));
    m_column->AddSpacer(spacing.innerGap);
    // Wrapping is off so that each path keeps to one line and long ones are reached by scrolling
    // sideways.
    m_paths = new wxTextCtrl(m_panel, wxID_ANY, PlannedPathsText(plan), wxDefaultPosition,
                             FromDIP(wxSize(kConfirmTextDip, 150)),
                             wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP, wxDefaultValidator,
                             wxS("text"));
    m_paths->SetLabel(_("Planned output paths"));
    m_column->Add(m_paths, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    if (!plan.transformReports.empty()) {
        m_column->AddSpacer(spacing.sectionGap);
        AddText(_("File results and diagnostics:"));
        m_column->AddSpacer(spacing.innerGap);
        wxString results;
        for (const IconExplorerExportTransformReport& report : plan.transformReports) {
            // A report whose index lies outside the inputs gets no state line, yet its diagnostics
            // are still listed.
            if (report.inputIndex < plan.inputs.size())
                results += StateWord(report.state) + wxS(": ") +
                           FromUtf8Marked(plan.inputs[report.inputIndex].path.string()) + wxS("\n");
            for (const IconExplorerExportDiagnostic& diagnostic : report.diagnostics)
                results += wxS("  [") + wxString::FromUTF8(diagnostic.code) + wxS("] ") +
                           ShownDiagnosticMessage(diagnostic) + wxS("\n");
        }
        // Prefixes are stripped from the finished text in one go, which also covers paths quoted
        // inside the diagnostic messages.
        m_results = new wxTextCtrl(m_panel, wxID_ANY, StripLongPathPrefixes(results), wxDefaultPosition,
                                   FromDIP(wxSize(kConfirmTextDip, 130)),
                                   wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP, wxDefaultValidator,
                                   wxS("text"));
        m_results->SetLabel(_("File results and diagnostics"));
        m_column->Add(m_results, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    }
    m_column->AddSpacer(spacing.innerGap);
    m_panel->SetSizer(m_column);
    // The parent tells which screen is meant, as this dialog has not been placed yet. If no
    // display is found, the first one is used.
    const int index = wxDisplay::GetFromWindow(parent ? parent : this);
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    // Leaves 240 DIP of the work area for what lies outside the panel, but grants the panel at
    // least 160. At 100% scale a work height of 1040 allows 800: content of 700 is shown whole,
    // content of 1200 is cut to 800 and scrolls. A height of 360 would leave 120, so 160 applies.
    const int tallest = std::max(FromDIP(160), work.height - FromDIP(240));
    m_panel->SetMinSize(wxSize(FromDIP(640), std::min(m_column->GetMinSize().GetHeight(), tallest)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    // A child of the dialog and not of the panel, so it stays in view while the panel scrolls and
    // is not part of GetContentText.
    auto* note = new wxStaticText(
        this, wxID_ANY,
        copies ? _("Source SVGs remain unchanged. Created SVG copies are not part of Editor Undo.\nIf copy creation "
                   "fails, existing outputs are restored where possible; any recovery files will be reported.")
               : _("Source SVGs remain unchanged. Created SVG versions are not part of Editor Undo.\nIf version "
                   "creation fails, existing outputs are restored where possible; any recovery files will be "
                   "reported."),
        wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    note->SetForegroundColour(DialogTextColour());
    WrapLabel(*note, FromDIP(kConfirmTextDip));
    sizer->Add(note, 0, wxTOP | wxLEFT | wxRIGHT, spacing.sideMargin);
    m_confirm = AddExplorerDialogActionRow(this, sizer, spacing, copies ? _("Create Copies") : _("Make Icon Versions"),
                                           true);
    m_confirm->Enable(m_previewReady);
    SetSizerAndFit(sizer);
    SetMinSize(GetSize());
    // Recomputes the scrollable area from the panel's sizer now that the panel has its real size.
    m_panel->FitInside();
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    SetExplorerDialogFirstFocus(this, m_confirm);
    // Giving focus to a child can move a scrolled window, so the jump to the top is postponed with
    // CallAfter until the pending show handling is done. The flag limits it to the first show; a
    // later one keeps the user's scroll position.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || m_firstShowDone)
            return;
        m_firstShowDone = true;
        CallAfter([this] { m_panel->Scroll(0, 0); });
    });
}

wxStaticText* IconExplorerMakeVersionsConfirmationDialog::AddText(const wxString& text)
{
    auto* label = new wxStaticText(m_panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    label->SetForegroundColour(DialogTextColour());
    WrapLabel(*label, FromDIP(kConfirmTextDip));
    m_column->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(20));
    return label;
}

// Adds one captioned picture to the preview row, each with an equal share of the width. If the PNG
// does not decode, the caption stays without a picture and m_previewReady is cleared, which in the
// end disables the confirm button. The caption is recorded in either case.
void IconExplorerMakeVersionsConfirmationDialog::AddPreviewColumn(const wxString& caption, const std::string& png)
{
    m_captions.Add(caption);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(m_panel, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0,
                                   wxS("staticText"));
    label->SetForegroundColour(DialogTextColour());
    column->Add(label, 0, wxALIGN_CENTER_HORIZONTAL);
    column->AddSpacer(FromDIP(10));
    bool decoded = false;
    const wxBitmap bitmap = MakeCheckerboardPreview(this, png, kPreviewSquareDip, &decoded);
    if (decoded)
        column->Add(new wxStaticBitmap(m_panel, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, 0, caption), 0,
                    wxALIGN_CENTER_HORIZONTAL);
    else
        m_previewReady = false;
    m_previewRow->Add(column, 1, wxEXPAND);
}

// Leaves out the planned paths and file results, which sit in text controls.
wxString IconExplorerMakeVersionsConfirmationDialog::GetContentText() const { return CollectLabels(m_panel); }

// The plan and the engine are kept as members because ShowSelectedOutput uses them again on each
// selection, long after construction.
IconExplorerOverlayConfirmationDialog::IconExplorerOverlayConfirmationDialog(wxWindow* parent,
                                                                             const IconExplorerExportPlan& plan,
                                                                             const IconExplorerBatchExport& engine)
    : wxDialog(parent, wxID_ANY, _("Confirm Add Badge Overlays"), wxDefaultPosition, wxDefaultSize,
               kResizableDialogStyle, wxS("dialog")),
      m_plan(plan),
      m_engine(engine)
{
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    m_panel = MakeConfirmationPanel(this);
    m_column = new wxBoxSizer(wxVERTICAL);
    AddExplorerBatchReadyHeading(m_panel, m_column, spacing, _("Add Badge Overlays"), kConfirmTextDip);
    const auto hidden = static_cast<std::size_t>(
        std::count_if(plan.inputs.begin(), plan.inputs.end(), [](const auto& input) { return input.hidden; }));
    // Translators: %s is "N hidden", the base icons the filter hides.
    AddText(wxString::Format(
        _("Base icons: %llu (%s)\nOverlays: %llu\nOutput files: %llu\nExisting files to replace: %llu"),
        CountOf(plan.inputs.size()), FormatHiddenCount(hidden), CountOf(plan.overlays.size()), CountOf(plan.outputs.size()),
        CountOf(plan.ReplacementCount())));
    if (const std::optional<IconExplorerBatchOverlayOptions>& options = plan.options.overlay) {
        m_column->AddSpacer(spacing.innerGap);
        // "%g" through the classic locale: a German desktop must not print
        // a decimal comma in an SVG unit.
        const auto number = [](double value) { return wxString::FromCDouble(value); };
        // The doubled percent sign prints a single one: a size of 12.5 reads as "12.5%" in any
        // locale.
        wxString text = wxString::Format(_("Position: %s\nOverlay size: %s%%\nEdge margin: %s SVG units\nBadge "
                                           "cutout: %s"),
                                         OverlayAnchorName(options->anchor), number(options->sizePercent),
                                         number(options->margin), options->cutout ? _("Enabled") : _("Disabled"));
        AddText(text);
        if (options->cutout)
            AddText(wxString::Format(_("Cutout clearance: %s SVG units"), number(options->clearance)));
    }
    m_column->AddSpacer(spacing.sectionGap);
    AddText(_("Select an output path to preview its base and composed icon. Existing files are marked Replace."));
    m_column->AddSpacer(spacing.innerGap);
    m_list = new qvThemedListBox(m_panel, wxID_ANY, FromDIP(wxSize(kConfirmTextDip, 145)), wxHSCROLL,
                                 wxS("Planned output paths"));
    // Rows are appended in plan order and must stay so, because ShowSelectedOutput uses the row
    // number directly as the index into the outputs.
    for (const IconExplorerExportOutput& output : plan.outputs)
        m_list->Append((output.destinationSnapshot.exists ? _("Replace: ") : wxString()) + PathText(output.path));
    m_column->Add(m_list, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    m_column->AddSpacer(spacing.sectionGap);
    // Chooses the height of the box below once for the whole life of the dialog. One output with
    // diagnostics is enough for the taller box, since selecting another row changes the text but
    // not the size.
    const bool anyFindings =
        !plan.diagnostics.empty() || std::any_of(plan.outputs.begin(), plan.outputs.end(),
                                                 [](const auto& output) { return !output.diagnostics.empty(); });
    m_pair = new wxTextCtrl(m_panel, wxID_ANY, wxString(), wxDefaultPosition,
                            FromDIP(wxSize(kConfirmTextDip, anyFindings ? 112 : 58)),
                            wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP, wxDefaultValidator,
                            wxS("text"));
    m_pair->SetLabel(_("Selected base and overlay"));
    m_column->Add(m_pair, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    m_column->AddSpacer(spacing.innerGap);
    auto* previews = new wxBoxSizer(wxHORIZONTAL);
    // Both pictures start with a placeholder and a fixed square, so the panel is measured with its
    // full preview row before any output has been rendered.
    const wxBitmap empty = MakeCheckerboardPreview(this, std::string(), kPreviewSquareDip);
    // Looping over the addresses of the two members lets one body create both pictures; comparing
    // the address tells which caption and name belong to it.
    for (wxStaticBitmap** image : {&m_before, &m_after}) {
        const wxString caption = image == &m_before ? _("Before") : _("After");
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* label = new wxStaticText(m_panel, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0,
                                       wxS("staticText"));
        label->SetForegroundColour(DialogTextColour());
        column->Add(label, 0, wxALIGN_CENTER_HORIZONTAL);
        column->AddSpacer(spacing.innerGap);
        *image = new wxStaticBitmap(m_panel, wxID_ANY, empty, wxDefaultPosition,
                                    FromDIP(wxSize(kPreviewSquareDip, kPreviewSquareDip)), 0,
                                    image == &m_before ? wxS("Before") : wxS("After"));
        column->Add(*image, 0, wxALIGN_CENTER_HORIZONTAL);
        previews->Add(column, 1, wxEXPAND);
    }
    m_column->Add(previews, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    m_column->AddSpacer(spacing.innerGap);
    // Empty while previews succeed; ShowSelectedOutput writes the failure text here.
    m_note = AddText(wxString());
    m_column->AddSpacer(spacing.innerGap);
    // Bold before the text goes in, so the wrapping measures the bold face.
    wxStaticText* closing = AddText(wxString());
    closing->SetFont(closing->GetFont().Bold());
    closing->SetLabel(_("Source base and overlay SVGs remain unchanged. Created SVG copies are not part of Editor "
                        "Undo.\nIf copy creation fails, existing outputs are restored where possible; any recovery "
                        "files will be reported."));
    WrapLabel(*closing, FromDIP(kConfirmTextDip));
    m_column->AddSpacer(spacing.sectionGap);
    m_panel->SetSizer(m_column);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    m_confirm = AddExplorerDialogActionRow(this, sizer, spacing, _("Add Badge Overlays"), true);
    // Stays disabled until a selected output has been validated, so a plan without outputs cannot
    // be confirmed.
    m_confirm->Disable();
    SetSizer(sizer);
    // The overlay dialog's fitting: the panel scrolls rather than pushing
    // the buttons off a small screen.
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    m_panel->SetScrollRate(FromDIP(12), FromDIP(12));
    const wxSize content = m_column->GetMinSize();
    // Each side is the smaller of what the content needs and what the screen allows, the latter
    // never below 180 by 100 DIP. At 100% scale on a 1920 by 1040 work area, content of 640 by
    // 1000 asks for 660 by 1012; the limits are 1870 and 870, so the panel becomes 660 by 870 and
    // scrolls vertically.
    m_panel->SetMinSize(wxSize(std::min(std::max(FromDIP(180), work.width - FromDIP(50)), content.GetWidth() + FromDIP(20)),
                               std::min(std::max(FromDIP(100), work.height - FromDIP(90) - FromDIP(80)),
                                        content.GetHeight() + FromDIP(12))));
    Fit();
    SetMinSize(GetSize());
    m_panel->FitInside();
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelectedOutput(); });
    // The first row is shown by a direct call, without relying on SetSelection to send the list
    // event.
    if (!plan.outputs.empty()) {
        m_list->SetSelection(0);
        ShowSelectedOutput();
    }
    m_list->SetFocus();
    // Comes after SetFocus, which may have scrolled the panel to bring the list into view.
    m_panel->Scroll(0, 0);
}

// Returns the label so that callers can change it later. Whoever sets a new text must wrap it
// again, as is done for the note and the closing text.
wxStaticText* IconExplorerOverlayConfirmationDialog::AddText(const wxString& text)
{
    auto* label = new wxStaticText(m_panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    label->SetForegroundColour(DialogTextColour());
    WrapLabel(*label, FromDIP(kConfirmTextDip));
    m_column->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(20));
    return label;
}

// Refreshes paths, diagnostics, pictures and note for the selected row. Disabling the button first
// means that an early return leaves the dialog unconfirmable. The button then follows the latest
// selection: moving from a good row to a failing one disables it again.
void IconExplorerOverlayConfirmationDialog::ShowSelectedOutput()
{
    m_confirm->Disable();
    const int selected = m_list->GetSelection();
    // No selection is reported as a negative number, which has to be caught before the cast to an
    // unsigned index.
    if (selected < 0 || static_cast<std::size_t>(selected) >= m_plan.outputs.size())
        return;
    const IconExplorerExportOutput& output = m_plan.outputs[static_cast<std::size_t>(selected)];
    wxString pair;
    // The overlay index is optional and is tested before it is dereferenced. If either index does
    // not fit the plan, the path pair is skipped and the diagnostics are still shown.
    if (output.inputIndex < m_plan.inputs.size() && output.overlayIndex && *output.overlayIndex < m_plan.overlays.size())
        pair = wxString::Format(_("Base: %s\nOverlay: %s"),
                                FromUtf8Marked(m_plan.inputs[output.inputIndex].path.string()),
                                FromUtf8Marked(m_plan.overlays[*output.overlayIndex].path.string()));
    for (const IconExplorerExportDiagnostic& diagnostic : output.diagnostics) {
        pair += wxS("\n[") + wxString::FromUTF8(diagnostic.code) + wxS("] ") + ShownDiagnosticMessage(diagnostic);
        if (!diagnostic.path.empty())
            pair += wxS("\n") + FromUtf8Marked(diagnostic.path.string());
    }
    // ChangeValue replaces the text without sending a text event, unlike SetValue.
    m_pair->ChangeValue(StripLongPathPrefixes(pair));
    std::string before;
    std::string after;
    std::string message;
    TextNote failure;
    bool ok = false;
    {
        // The braces end the busy cursor as soon as the engine returns, before the controls are
        // updated. The call blocks the dialog meanwhile.
        wxBusyCursor busy;
        ok = m_engine.ValidatePreview(m_plan, static_cast<std::size_t>(selected), before, after, message, &failure);
    }
    // On failure both pictures are replaced as well, so those of the previously selected output do
    // not remain beside the new paths.
    m_before->SetBitmap(MakeCheckerboardPreview(this, ok ? before : std::string(), kPreviewSquareDip));
    m_after->SetBitmap(MakeCheckerboardPreview(this, ok ? after : std::string(), kPreviewSquareDip));
    m_note->SetLabel(ok ? wxString()
                        : _("The representative preview could not be created. Cancel and prepare a new plan.") +
                              wxS("\n") + StripLongPathPrefixes(ShownNote(failure)));
    WrapLabel(*m_note, FromDIP(kConfirmTextDip));
    m_confirm->Enable(ok);
    // The note may have gained or lost lines, so the panel is laid out again and its scroll range
    // recomputed; the dialog keeps its size.
    m_panel->Layout();
    m_panel->FitInside();
}

// Here the closing text about unchanged sources is included, as it lives in the panel. The output
// list and the box with the selected pair are not.
wxString IconExplorerOverlayConfirmationDialog::GetContentText() const { return CollectLabels(m_panel); }

}  // namespace sw
