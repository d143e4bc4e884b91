/*
 * Supplies the common frame of the batch dialogs: header, warning rows, button row, first focus,
 * and the texts and colour helpers they share. BeginExplorerBatchDialog opens a dialog and returns
 * the sizers to fill, while IconExplorerBatchConfirmationDialog builds a complete one, from
 * heading to buttons to fitting. Distances travel in an ExplorerDialogSpacing already scaled to
 * pixels; parameters ending in Dip are scaled here. Labels get their font before they are wrapped,
 * since the font decides where lines break.
 */
#include "explorer/ui/BatchDialogFrame.h"

#include <algorithm>
#include <memory>

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "ui/DialogFrame.h"
#include "ui/SvgBitmaps.h"
#include "ui/ToolkitTheme.h"
#include "ui/WrappedLabel.h"

namespace sw {

// Drawn in black on a transparent ground. AddExplorerBatchHeader scales it to 80 by 80 and passes
// it through ThemeIconSvg unless the window stands on a light surface.
const char* const BatchIllustrationSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
    "<path d=\"M7 3h12l6 6v9\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>"
    "<path d=\"M19 3v6h6\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>"
    "<path d=\"M7 3v26h11\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>"
    "<path fill=\"#000\" fill-rule=\"evenodd\" d=\"M23.2 17h1.6l.4 2.1 1.4.6 1.8-1.2 1.1 1.1-1.2 1.8.6 1.4 2.1.4"
    "v1.6l-2.1.4-.6 1.4 1.2 1.8-1.1 1.1-1.8-1.2-1.4.6-.4 2.1h-1.6l-.4-2.1-1.4-.6-1.8 1.2-1.1-1.1 1.2-1.8-.6-1.4"
    "-2.1-.4v-1.6l2.1-.4.6-1.4-1.2-1.8 1.1-1.1 1.8 1.2 1.4-.6zM24 21.6a2.4 2.4 0 1 0 0 4.8a2.4 2.4 0 1 0 0-4.8z\"/>"
    "</svg>";

// Carries its own colours and is not themed. AddExplorerBatchWarningRow shows it at 40 by 40.
const char* const WarningIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">"
    "<defs><linearGradient id=\"tri\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
    "<stop offset=\"0\" stop-color=\"#FED66D\"/><stop offset=\"1\" stop-color=\"#FEC532\"/></linearGradient>"
    "<linearGradient id=\"mark\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
    "<stop offset=\"0\" stop-color=\"#54585E\"/><stop offset=\"1\" stop-color=\"#484B50\"/></linearGradient></defs>"
    "<path d=\"M24 4c1.2 0 2.2.6 2.8 1.7l18.6 33.6c1.2 2.2-.4 4.7-2.8 4.7H5.4c-2.4 0-4-2.5-2.8-4.7L21.2 5.7"
    "C21.8 4.6 22.8 4 24 4z\" fill=\"url(#tri)\"/>"
    "<path d=\"M21.6 16h4.8l-.9 14h-3zM24 33a2.7 2.7 0 1 1 0 5.4a2.7 2.7 0 1 1 0-5.4z\" fill=\"url(#mark)\"/>"
    "</svg>";

namespace {

// The width is in pixels, already scaled by the caller. Without wrapping, the text keeps exactly
// the line breaks it came with.
wxStaticText* AddFrameText(wxWindow* window, wxSizer* sizer, const ExplorerDialogSpacing& spacing,
                           const wxString& text, int width, bool wrap)
{
    auto* label = new wxStaticText(window, wxID_ANY, text, wxDefaultPosition, wxSize(width, -1), 0,
                                   wxS("staticText"));
    label->SetForegroundColour(DialogTextColour());
    if (wrap)
        WrapLabel(*label, width);
    sizer->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    return label;
}

}  // namespace

// Scales each distance once for the window's DPI. The results are pixels, so passing them through
// FromDIP again would enlarge them twice on a scaled display: 20 DIP is 30 pixels at 150%, and
// would become 45.
ExplorerDialogSpacing MakeExplorerDialogSpacing(const wxWindow* window)
{
    ExplorerDialogSpacing spacing;
    // Without a window there is no DPI to scale for, and the record keeps its initial values.
    if (!window)
        return spacing;
    spacing.headingGap = window->FromDIP(10);
    spacing.sideMargin = window->FromDIP(20);
    spacing.innerGap = window->FromDIP(10);
    spacing.sectionGap = window->FromDIP(20);
    spacing.actionGap = window->FromDIP(20);
    spacing.buttonBorder = window->FromDIP(5);
    spacing.bottomMargin = window->FromDIP(10);
    return spacing;
}

wxButton* AddExplorerDialogActionRow(wxDialog* dialog, wxSizer* sizer, const ExplorerDialogSpacing& spacing,
                                     const wxString& primaryLabel, bool showBack)
{
    sizer->AddSpacer(spacing.actionGap);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Takes up the spare width and so pushes the buttons to the far end of the row.
    row->AddStretchSpacer(1);
    if (showBack) {
        auto* back = new wxButton(dialog, wxID_BACKWARD, _("Back"));
        row->Add(back, 0, wxALL, spacing.buttonBorder);
        // The toolkit ends a modal loop only for its affirmative and escape
        // ids; Back is a third way out.
        back->Bind(wxEVT_BUTTON, [dialog](wxCommandEvent&) {
            // EndModal is valid only inside a modal loop. A dialog shown without one is hidden
            // instead, and no result is delivered.
            if (dialog->IsModal())
                dialog->EndModal(wxID_BACKWARD);
            else
                dialog->Hide();
        });
    }
    auto* primary = new wxButton(dialog, wxID_OK, primaryLabel);
    row->Add(primary, 0, wxALL, spacing.buttonBorder);
    row->Add(new wxButton(dialog, wxID_CANCEL, _("Cancel")), 0, wxALL, spacing.buttonBorder);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.bottomMargin);
    // Makes Enter press this button while no other button has the focus.
    primary->SetDefault();
    return primary;
}

// Tries to set the focus three times: at once, after the first show and after the first
// activation, because the toolkit may move it at either of those moments. Both handlers skip their
// event so that other handling goes on.
void SetExplorerDialogFirstFocus(wxDialog* dialog, wxWindow* first)
{
    // The deferred calls may run after the control has been destroyed; the weak reference is null
    // by then, where a plain pointer would dangle.
    wxWeakRef<wxWindow> wanted(first);
    auto focus = [dialog, wanted] {
        // Decided at each attempt, not when this is set up: a control disabled in the meantime
        // gives way to Cancel. If Cancel is absent or disabled too, the focus stays where it is.
        wxWindow* target = wanted && wanted->IsEnabled() ? wanted.get() : dialog->FindWindow(wxID_CANCEL);
        if (target && target->IsEnabled())
            target->SetFocus();
    };
    focus();
    // One each: a later show or activation keeps whatever the person chose.
    auto shown = std::make_shared<bool>(false);
    // The flags sit behind shared pointers because a lambda's captures are constant in its body;
    // the pointer stays fixed while the value it points to can change.
    auto activated = std::make_shared<bool>(false);
    dialog->Bind(wxEVT_SHOW, [dialog, focus, shown](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || *shown)
            return;
        *shown = true;
        // Runs after the show event has been dealt with, so a focus set during that handling does
        // not win.
        dialog->CallAfter(focus);
    });
    dialog->Bind(wxEVT_ACTIVATE, [dialog, focus, activated](wxActivateEvent& event) {
        event.Skip();
        if (!event.GetActive() || *activated)
            return;
        *activated = true;
        dialog->CallAfter(focus);
    });
}

// Lays out the illustration at the left and a column of texts beside it, and returns that column
// so that the caller's own rows continue under the subtitle, clear of the picture.
wxBoxSizer* AddExplorerBatchHeader(wxWindow* window, wxSizer* sizer, const ExplorerDialogSpacing& spacing,
                                   const wxString& operationName, const wxString& subtitle, int wrapWidthDip)
{
    sizer->AddSpacer(spacing.sectionGap);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 gives this row the spare height when the dialog is made taller.
    sizer->Add(row, 1, wxEXPAND);

    wxString artwork = wxString::FromUTF8(BatchIllustrationSvg);
    artwork.Replace(wxS("#E0E0E0"), wxS("#000000"));
    // The batch dialogs keep a light surface in both appearances: the dark
    // appearance's light strokes would all but vanish on it.
    if (!StandsOnLightSurface(*window))
        ThemeIconSvg(artwork);
    auto* illustration = new wxStaticBitmap(window, wxID_ANY, MakeSvgBitmapBundle(artwork, 80, 80),
                                            wxDefaultPosition, wxDefaultSize, 0, wxS("Batch options illustration"));
    row->Add(illustration, 0, wxLEFT, spacing.sideMargin);

    auto* column = new wxBoxSizer(wxVERTICAL);
    row->Add(column, 1, wxEXPAND);
    // The minimum is applied in DIP before scaling, so it holds equally at each display scale.
    const int wrap = window->FromDIP(std::max(wrapWidthDip, kMinimumHeaderWrapDip));

    const wxString title = wxString::Format(_("Batch Process: %s"), operationName);
    // For a top level window the label is its title bar text, so the dialog's title changes along
    // with the heading.
    if (wxWindow* top = wxGetTopLevelParent(window))
        top->SetLabel(title);
    auto* heading =
        new wxStaticText(window, wxID_ANY, title, wxDefaultPosition, wxSize(wrap, -1), 0, wxS("Batch options title"));
    wxFont font = window->GetFont();
    // SetFaceName fails when the font is not installed; the default family then stands in.
    if (!font.SetFaceName(wxS("Segoe UI")))
        font.SetFamily(wxFONTFAMILY_DEFAULT);
    // A width of 0 lets the toolkit choose the width that suits the height.
    font.SetPixelSize(wxSize(0, window->FromDIP(22)));
    font.SetNumericWeight(300);
    heading->SetFont(font);
    heading->SetForegroundColour(DialogTextColour());
    WrapLabel(*heading, wrap);
    // Until it is shown the toolkit measures the label in the dialog's own
    // font, shorter than the heading's: a dialog fitted then comes out a few
    // pixels short for each line of the heading, and squeezes its last row
    // when it is shown. The heading asks for its lines' height in its font.
    int height = 0;
    // The NUL escape character turns escaping off, so a backslash in the text stays literal. An
    // empty line is measured as a space, since empty text has no height: three lines of 30 pixels
    // ask for 90.
    for (const wxString& line : wxSplit(heading->GetLabelText(), '\n', '\0'))
        height += heading->GetTextExtent(line.empty() ? wxString(wxS(" ")) : line).y;
    heading->SetMinSize(wxSize(wrap, std::max(height, heading->GetBestSize().y)));
    column->Add(heading, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);

    // An empty subtitle leaves out its gap as well, so the heading is followed directly by the
    // caller's rows.
    if (!subtitle.empty()) {
        column->AddSpacer(spacing.innerGap);
        auto* line = new wxStaticText(window, wxID_ANY, subtitle, wxDefaultPosition, wxSize(wrap, -1), 0,
                                      wxS("staticText"));
        line->SetForegroundColour(DialogTextColour());
        WrapLabel(*line, wrap);
        column->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    }
    return column;
}

// The gap comes below the control and is in pixels, so callers pass a scaled value, such as one
// from the spacing record.
void ExplorerBatchDialogStart::AddRow(wxWindow* window, int gap) const
{
    column->Add(window, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(gap);
}

// Sets the dialog's colours, makes its spacing and builds the header. The outer sizer is returned
// without being attached: the caller still has to set it on the dialog, once the rows are in.
ExplorerBatchDialogStart BeginExplorerBatchDialog(wxDialog* dialog, const wxString& subtitle, int wrapWidthDip)
{
    dialog->SetBackgroundColour(DialogBackgroundColour());
    dialog->SetForegroundColour(DialogTextColour());
    ExplorerBatchDialogStart start;
    start.spacing = MakeExplorerDialogSpacing(dialog);
    start.sizer = new wxBoxSizer(wxVERTICAL);
    // The dialog's title serves as the operation name and is replaced on the way: "Rotate" becomes
    // "Batch Process: Rotate". Calling this twice on one dialog would add the prefix twice.
    start.column =
        AddExplorerBatchHeader(dialog, start.sizer, start.spacing, dialog->GetTitle(), subtitle, wrapWidthDip);
    start.column->AddSpacer(start.spacing.sectionGap);
    return start;
}

// Changes a message inside a dialog that is already laid out, and lets the dialog grow or shrink
// with it. An empty message clears the text.
void ShowExplorerDialogMessage(wxDialog* dialog, wxStaticText* text, const wxString& message, int wrapDip,
                               wxWindow* focus)
{
    text->SetLabel(message);
    if (!message.empty())
        WrapLabel(*text, dialog->FromDIP(wrapDip));
    // The old minimum has to go first, or the dialog could not shrink. If a message raised the
    // height from 300 to 340 pixels and is then cleared, a minimum of 340 would hold it there.
    dialog->SetMinSize(wxDefaultSize);
    dialog->Fit();
    // The fitted size becomes the new minimum, so the user cannot make the dialog too small for
    // its rows.
    dialog->SetMinSize(dialog->GetSize());
    dialog->Layout();
    if (focus)
        focus->SetFocus();
}

wxStaticText* AddExplorerBatchReadyHeading(wxWindow* window, wxSizer* sizer, const ExplorerDialogSpacing& spacing,
                                           const wxString& operationName, int wrapWidthDip)
{
    sizer->AddSpacer(spacing.headingGap);
    const int width = window->FromDIP(wrapWidthDip);
    auto* heading = new wxStaticText(window, wxID_ANY, wxString::Format(_("Ready To Batch Process: %s"), operationName),
                                     wxDefaultPosition, wxSize(width, -1), 0, wxS("staticText"));
    wxFont font;
    // Without a valid section font the label's own is taken two points larger, for example 11
    // instead of 9. Either way the changes below apply to a copy, not to the shared font.
    if (SectionHeadingFont().IsOk()) {
        font = SectionHeadingFont();
    } else {
        font = heading->GetFont();
        font.SetPointSize(font.GetPointSize() + 2);
    }
    font.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(font);
    WrapLabel(*heading, width);
    heading->SetForegroundColour(DialogTextColour());
    sizer->Add(heading, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.sectionGap);
    return heading;
}

// Returns the text control so that the caller can change the message later. The new text then has
// to be wrapped again.
wxStaticText* AddExplorerBatchWarningRow(wxWindow* window, wxSizer* sizer, const ExplorerDialogSpacing& spacing,
                                         const wxString& message)
{
    sizer->AddSpacer(spacing.sectionGap);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    auto* icon = new wxStaticBitmap(window, wxID_ANY, MakeSvgBitmapBundle(wxString::FromUTF8(WarningIconSvg), 40, 40),
                                    wxDefaultPosition, wxDefaultSize, 0, wxS("staticBitmap"));
    row->Add(icon, 0, wxRIGHT, spacing.innerGap);
    // The icon's 40 DIP, the gap of 10 and these 400 come to 450, which fits in the 460 the
    // confirmation dialog gives its heading.
    const int width = window->FromDIP(400);
    auto* text =
        new wxStaticText(window, wxID_ANY, message, wxDefaultPosition, wxSize(width, -1), 0, wxS("staticText"));
    // Bold letters are wider, so this has to come before the wrapping.
    text->SetFont(text->GetFont().Bold());
    text->SetForegroundColour(DialogTextColour());
    WrapLabel(*text, width);
    row->Add(text, 1, wxEXPAND);
    return text;
}

void AddExplorerBatchModifyWarning(wxWindow* window, wxSizer* sizer, const ExplorerDialogSpacing& spacing)
{
    // The two sentences are translated separately and joined by an empty line, so each must make
    // sense by itself in every language.
    AddExplorerBatchWarningRow(
        window, sizer, spacing,
        _("This operation will modify the selected SVG files on disk and cannot be undone in Shapewright.") +
            wxS("\n\n") + _("Back up or commit your files before continuing."));
    sizer->AddSpacer(spacing.sectionGap);
    auto* question = MakeExplorerDialogLabel(window, _("Process these files now?"));
    sizer->Add(question, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
}

wxStaticText* MakeExplorerDialogLabel(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    label->SetForegroundColour(DialogTextColour());
    return label;
}

// Asks before files are changed. Shown modally, it has three results: wxID_OK for Process,
// wxID_CANCEL, and wxID_BACKWARD for a return to the options.
IconExplorerBatchConfirmationDialog::IconExplorerBatchConfirmationDialog(wxWindow* parent,
                                                                         const wxString& operationName,
                                                                         const wxString& summary)
    : wxDialog(parent, wxID_ANY, operationName, wxDefaultPosition, wxDefaultSize, kStandardDialogStyle)
{
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddExplorerBatchReadyHeading(this, sizer, spacing, operationName, 460);
    // Laid out by its own line breaks, not wrapped here.
    AddFrameText(this, sizer, spacing, summary, FromDIP(460), false);
    AddExplorerBatchModifyWarning(this, sizer, spacing);
    wxButton* process = AddExplorerDialogActionRow(this, sizer, spacing, _("Process"), true);
    // Fitting has to follow the last row, because it measures what the sizer holds at that moment;
    // the next line then keeps that size as the minimum.
    SetSizerAndFit(sizer);
    SetMinSize(GetSize());
    // Escape and the window's close button count as Cancel, not as Back.
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    // Process has the focus from the start, so Enter or Space confirms at once.
    SetExplorerDialogFirstFocus(this, process);
}

wxString ColourToHex(const wxColour& colour)
{
    // Each part is padded to two digits: (255, 128, 0) gives #FF8000. Alpha is dropped, so colours
    // that differ only in alpha give the same text.
    return wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
}

wxString ReplaceColorsScopeLabel(int scope)
{
    // The numbers are item indices of the scope choice and must agree with ColorTargetFromIndex. A
    // number outside 0 to 2 gives an empty label.
    switch (scope) {
    case 0:
        return _("Fills and strokes");
    case 1:
        return _("Fills only");
    case 2:
        return _("Strokes only");
    default:
        return wxString();
    }
}

// Translated at each call instead of being kept in a constant, so the text follows the language in
// use at that time. The other descriptions below work alike.
wxString GeometryBatchDescription()
{
    return _("Rotate or mirror the selected icons around the center of each existing canvas. Keep the canvas "
             "dimensions and viewBox unchanged. Rotated artwork may extend beyond the canvas and be clipped; no "
             "automatic fitting or dimension swap occurs.");
}

wxString AutoGradientBatchDescription()
{
    return _("Apply a light, base and dark gradient independently to each supported paint. Preserve existing "
             "gradients and symbolic currentColor unless you explicitly choose to replace them. Canvas dimensions "
             "remain unchanged.");
}

wxString OutlineStrokesBatchDescription()
{
    return _("Convert supported strokes into filled paths while preserving their widths, caps, joins, dashes, colors "
             "and opacity. Keep original fills and canvas dimensions. Unsupported files remain untouched; inspect the "
             "before/after preview.");
}

wxString OverlayBatchDescription()
{
    return _("Create one SVG copy for every selected base icon and overlay combination. Place each overlay above the "
             "base, optionally make a badge cutout, then review all results. Original base and overlay files remain "
             "unchanged.");
}

// Moves the colours to keep to the front and returns the new end; the caller erases the rest. Only
// neighbours are compared, so the list must be sorted first: red, red, blue, red becomes red,
// blue, red. Alpha is ignored.
std::vector<wxColour>::iterator RemoveAdjacentDuplicateColours(std::vector<wxColour>& colours)
{
    return std::unique(colours.begin(), colours.end(), [](const wxColour& a, const wxColour& b) {
        return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue();
    });
}

std::vector<IconExplorerReplaceColorEntry>::iterator RemoveAdjacentDuplicateInventoryColours(
    std::vector<IconExplorerReplaceColorEntry>& entries)
{
    return std::unique(entries.begin(), entries.end(),
                       [](const IconExplorerReplaceColorEntry& a, const IconExplorerReplaceColorEntry& b) {
                           // All currentColor entries count as one, whatever colour they carry,
                           // and such an entry never matches an ordinary colour, even when red,
                           // green and blue are the same.
                           if (a.isCurrentColor || b.isCurrentColor)
                               return a.isCurrentColor && b.isCurrentColor;
                           return a.color.Red() == b.color.Red() && a.color.Green() == b.color.Green() &&
                                  a.color.Blue() == b.color.Blue();
                       });
}

}  // namespace sw
