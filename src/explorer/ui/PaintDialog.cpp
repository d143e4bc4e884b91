/*
 * Serves two batch operations with one dialog, chosen by a flag at construction: applying an
 * automatic gradient or outlining strokes. The gradient controls are created in gradient mode
 * only, so code that both modes run has to test their pointers, while the output section exists in
 * both. Edits lead to Validate, which sets the message and the preview button; the request is then
 * built from the controls. The summary text works from the options alone and needs no dialog.
 */
#include "explorer/ui/PaintDialog.h"

#include <algorithm>
#include <cstdlib>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "ui/DialogFrame.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvPathTextCtrl.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

constexpr int kPaintWrapDip = 520;
// 360 is left out because it is the same direction as 0.
constexpr int kPaintAngleMax = 359;
// The force range, like the angle's, is also written out in the labels and messages below, so a
// new bound means changing those texts too.
constexpr int kPaintForceMin = 1;
constexpr int kPaintForceMax = 50;
// Gives the eight presets 0, 45, 90 and so on to 315. Validate divides by the same step to find a
// preset's index.
constexpr int kPaintPresetStep = 45;

// The dialog serves only to convert the width from DIP; the label itself is a child of the panel,
// so it scrolls with the other options.
wxStaticText* MakePaintPanelLabel(wxWindow* dialog, wxWindow* panel, const wxString& text)
{
    wxStaticText* label = MakeExplorerDialogLabel(panel, text);
    WrapLabel(*label, dialog->FromDIP(kPaintWrapDip));
    return label;
}

wxString FormatPaintInteger(long value) { return wxString::Format(wxS("%ld"), value); }

// The bounds are inclusive. When the text is a whole number outside them, the result is false but
// value already holds that number, so callers must look at the result before using it.
bool ParsePaintInteger(const wxTextCtrl* text, long minimum, long maximum, long& value)
{
    return ParseBatchWholeNumber(text->GetValue(), value) && value >= minimum && value <= maximum;
}

}  // namespace

// The target number is also the index in the drop-down list, which is filled by calling this for
// 0, 1 and 2. Any other number gives an empty string.
wxString PaintTargetLabel(int target)
{
    switch (target) {
    case 0:
        return _("Apply to Fill");
    case 1:
        return _("Apply to Stroke");
    case 2:
        return _("Apply to Both");
    default:
        return wxString();
    }
}

// Builds the text line by line from translated pieces. The two warnings appear only when the
// option they belong to is on.
wxString AutoGradientSummaryText(const IconExplorerBatchAutoGradientOptions& options)
{
    // This number only selects the singular or plural form; the angle printed is the original one.
    // The widening to long long comes first because the absolute value of -2147483648 does not fit
    // in 32 bits, and the cap keeps the result within unsigned. An angle of -1 counts as 1 and
    // reads "Angle: -1 degree".
    const unsigned degrees =
        static_cast<unsigned>(std::min(std::abs(static_cast<long long>(options.angle)), 1000000000ll));
    wxString text = wxString::Format(_("Apply to: %s\nGradient type: %s"), PaintTargetLabel(options.target),
                                     options.type == 1 ? _("Radial") : _("Linear"));
    text += wxS("\n") + wxString::Format(wxPLURAL("Angle: %d degree", "Angle: %d degrees", degrees), options.angle);
    text += wxS("\n") + wxString::Format(_("Force: %d"), options.force);
    text += wxS("\n");
    text += options.replaceExistingGradients ? _("Existing gradients: replace using their derived base colors")
                                             : _("Existing gradients: preserve");
    if (options.replaceExistingGradients)
        text += wxS("\n") + wxString(_("Original gradient shape and stop-opacity variation will be replaced."));
    text += wxS("\n");
    if (options.convertCurrentColor) {
        // The mask keeps the low 24 bits, so 0xFF336699 prints as #336699, always with six digits.
        text += wxString::Format(_("Convert currentColor using base color: #%06X"), options.currentColor & 0xFFFFFFu);
        text += wxS("\n") + wxString(_("This replaces theme-responsive currentColor paints with fixed-color gradient "
                                       "stops, even when an authored color property exists."));
    } else {
        text += _("currentColor: preserve symbolic paints");
    }
    text += wxS("\n") + wxString(_("Canvas dimensions and viewBox remain unchanged."));
    return text;
}

// Each mode has its own settings section, so values remembered for gradients do not turn up when
// outlining.
IconExplorerPaintDialog::IconExplorerPaintDialog(wxWindow* parent, bool autoGradientMode,
                                                 const wxString& initialOutputFolder,
                                                 const IconExplorerBatchAutoGradientOptions& options)
    : wxDialog(parent, wxID_ANY, autoGradientMode ? _("Apply Auto Gradient") : _("Outline Strokes"),
               wxDefaultPosition, wxDefaultSize, kResizableDialogStyle, wxS("dialog")),
      m_autoGradientMode(autoGradientMode),
      m_settings(autoGradientMode ? "auto-gradient" : "outline-strokes")
{
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    m_panel = MakeBatchOptionsPanel(this);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* column = AddExplorerBatchHeader(
        m_panel, panelSizer, spacing, GetTitle(),
        autoGradientMode ? AutoGradientBatchDescription() : OutlineStrokesBatchDescription(), kPaintWrapDip);
    column->AddSpacer(spacing.sectionGap);
    const auto add = [&](wxWindow* window, int gap) {
        column->Add(window, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        column->AddSpacer(gap);
    };
    // Also handed to the output section below, so its labels wrap at the same width as the rest.
    const auto label = [this](const wxString& text) { return MakePaintPanelLabel(this, m_panel, text); };
    const auto check = [this](const wxString& text, const wxString& name, bool value) {
        auto* box = new wxCheckBox(m_panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                   name);
        box->SetValue(value);
        box->SetForegroundColour(DialogTextColour());
        return box;
    };

    if (autoGradientMode) {
        add(label(_("Apply &to:")), spacing.innerGap);
        wxArrayString targets;
        for (int target = 0; target < 3; ++target)
            targets.Add(PaintTargetLabel(target));
        m_targetChoice = new qvThemedChoice(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, targets, 0,
                                            wxDefaultValidator, wxS("Apply to"));
        // A target other than 0, 1 or 2 is shown as 0, Fill; the type is treated the same way,
        // with anything but 1 meaning linear.
        m_targetChoice->SetSelection(options.target == 1 || options.target == 2 ? options.target : 0);
        add(m_targetChoice, spacing.sectionGap);
        add(label(_("Gradient t&ype:")), spacing.innerGap);
        wxArrayString types;
        types.Add(_("Linear"));
        types.Add(_("Radial"));
        m_gradientTypeChoice = new qvThemedChoice(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, types, 0,
                                                  wxDefaultValidator, wxS("Gradient type"));
        m_gradientTypeChoice->SetSelection(options.type == 1 ? 1 : 0);
        add(m_gradientTypeChoice, spacing.innerGap);

        auto* angleRow = new wxBoxSizer(wxHORIZONTAL);
        angleRow->Add(MakeExplorerDialogLabel(m_panel, _("&Angle (degrees):")), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing.innerGap);
        // The angle is shown as given, without limiting it to the range. An angle of 400 would
        // stand in the box and be reported by Validate.
        m_angleText = new wxTextCtrl(m_panel, wxID_ANY, FormatPaintInteger(options.angle), wxDefaultPosition,
                                     wxSize(FromDIP(80), -1), 0, wxDefaultValidator, wxS("Angle (degrees)"));
        angleRow->Add(m_angleText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing.innerGap);
        wxArrayString presets;
        // The entry at index i is i * 45. Validate depends on this order when it marks the preset
        // that matches the typed angle.
        for (int angle = 0; angle < 360; angle += kPaintPresetStep)
            presets.Add(FormatPaintInteger(angle));
        // Wide enough for "315" beside the drop-down button.
        m_anglePresetChoice = new qvThemedChoice(m_panel, wxID_ANY, wxDefaultPosition, wxSize(FromDIP(80), -1),
                                                 presets, 0, wxDefaultValidator, wxS("Angle presets"));
        angleRow->Add(m_anglePresetChoice, 0, wxALIGN_CENTER_VERTICAL);
        column->Add(angleRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        column->AddSpacer(spacing.innerGap);

        auto* forceRow = new wxBoxSizer(wxHORIZONTAL);
        forceRow->Add(MakeExplorerDialogLabel(m_panel, _("&Force (1-50):")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                      spacing.innerGap);
        m_forceText = new wxTextCtrl(m_panel, wxID_ANY, FormatPaintInteger(options.force), wxDefaultPosition,
                                     wxSize(FromDIP(80), -1), 0, wxDefaultValidator, wxS("Force"));
        forceRow->Add(m_forceText, 0, wxALIGN_CENTER_VERTICAL);
        column->Add(forceRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        column->AddSpacer(spacing.innerGap);

        add(label(_("Use an integer angle from 0 to 359. Angle also controls the radial gradient position. Force "
                    "adjusts lightness using the existing Auto Gradient color algorithm.")),
            spacing.sectionGap);
        m_replaceGradientsCheck =
            check(_("Replace existing &gradients"), wxS("Replace existing gradients"), options.replaceExistingGradients);
        add(m_replaceGradientsCheck, spacing.innerGap);
        add(label(_("Replacing existing gradients changes their original shape and stop-opacity variation. Each "
                    "supported gradient supplies its own base color.")),
            spacing.innerGap);
        m_convertCurrentColorCheck = check(_("Convert &currentColor using this base color"),
                                           wxS("Convert currentColor using this base color"),
                                           options.convertCurrentColor);
        add(m_convertCurrentColorCheck, spacing.innerGap);
        // Splits 0xRRGGBB into its parts: 0x336699 gives red 51, green 102 and blue 153.
        // GetOptions packs them back in the same order.
        const std::uint32_t base = options.currentColor;
        m_baseColorButton = new IconExplorerColorButton(
            m_panel, wxColour((base >> 16) & 0xFF, (base >> 8) & 0xFF, base & 0xFF, 255),
            _("Base color for currentColor"), {}, true);
        column->Add(m_baseColorButton, 0, wxLEFT | wxRIGHT, spacing.sideMargin);
        column->AddSpacer(spacing.innerGap);
        add(label(_("This replaces theme-responsive currentColor paints with fixed-color gradient stops, even when "
                    "an authored color property exists.")),
            spacing.sectionGap);
    }
    // The mode picks the default suffix, so the copies of the two operations get different names.
    m_output = AddExplorerBatchOutputSection(m_panel, column, spacing, label, initialOutputFolder,
                                             autoGradientMode ? wxS("-gradient") : wxS("-outlined"));
    m_errorText = label(wxString());
    m_errorText->SetName(wxS("Paint validation message"));
    add(m_errorText, spacing.innerGap);

    // Skips the event so that other handlers still see it, then checks the whole dialog again,
    // whichever field changed.
    const auto revalidate = [this](wxCommandEvent& event) {
        event.Skip();
        Validate();
    };
    m_output.outputChoice->Bind(wxEVT_CHOICE, revalidate);
    // Outside gradient mode the angle and force boxes do not exist, and the test in the loop
    // passes over them.
    for (wxTextCtrl* field : {m_angleText, m_forceText, static_cast<wxTextCtrl*>(m_output.folderText),
                              m_output.suffixText})
        if (field)
            field->Bind(wxEVT_TEXT, revalidate);
    if (m_convertCurrentColorCheck)
        m_convertCurrentColorCheck->Bind(wxEVT_CHECKBOX, revalidate);
    if (m_anglePresetChoice)
        m_anglePresetChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
            event.Skip();
            // The preset only writes its text into the angle box, which stays the one source of
            // the angle for Validate and GetOptions. SetValue raises a text event, so the new
            // angle is validated at once.
            if (m_anglePresetChoice->GetSelection() != wxNOT_FOUND)
                m_angleText->SetValue(m_anglePresetChoice->GetStringSelection());
        });
    m_output.browseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_output.ChooseOutputFolder(this); });

    // Must come before the settings and the first Validate, since validation sets the state of the
    // button returned here.
    m_previewButton =
        FinishBatchOptionsDialog(this, m_panel, panelSizer, parent, spacing, [this] { return Validate(); });

    m_settings.Choice("target", m_targetChoice);
    m_settings.Choice("gradient-type", m_gradientTypeChoice);
    // The limits are the ones Validate uses, so the range for remembered numbers and typed ones is
    // the same.
    m_settings.Number("angle", m_angleText, 0, kPaintAngleMax, true);
    m_settings.Number("force", m_forceText, kPaintForceMin, kPaintForceMax, true);
    if (m_replaceGradientsCheck)
        m_settings.Toggle("replace-gradients", m_replaceGradientsCheck);
    if (m_convertCurrentColorCheck)
        m_settings.Toggle("convert-current-color", m_convertCurrentColorCheck);
    if (m_baseColorButton)
        m_baseColorButton->Remember(m_settings, "base-color");
    m_output.BindOutputMode(m_settings);
    m_output.BindFolderSuffixAndReplace(m_settings);

    // Sets the state that depends on several controls: the base color button, the matching preset,
    // the message and the preview button. It comes after the settings so that it judges the values
    // the dialog opens with.
    Validate();
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    // The first control differs by mode: the target list for gradients, otherwise the output
    // choice.
    if (m_targetChoice)
        m_targetChoice->SetFocus();
    else
        m_output.outputChoice->SetFocus();
    // Moving the focus can scroll the panel, so it is put back to the top.
    m_panel->Scroll(0, 0);
}

// When outlining strokes there are no gradient controls to read, so the defaults are returned
// before any of them is touched.
IconExplorerBatchAutoGradientOptions IconExplorerPaintDialog::GetOptions() const
{
    IconExplorerBatchAutoGradientOptions options;
    if (!m_autoGradientMode)
        return options;
    const int target = m_targetChoice->GetSelection();
    // No selection is -1 and falls back to 0, as does the type below.
    options.target = target == 1 || target == 2 ? target : 0;
    options.type = m_gradientTypeChoice->GetSelection() == 1 ? 1 : 0;
    long value = 0;
    // Only the parsing is checked here; the range is Validate's task. Text that is not a whole
    // number leaves the default angle, and the force follows the same rule.
    if (ParseBatchWholeNumber(m_angleText->GetValue(), value))
        options.angle = static_cast<std::int32_t>(value);
    if (ParseBatchWholeNumber(m_forceText->GetValue(), value))
        options.force = static_cast<std::int32_t>(value);
    options.replaceExistingGradients = m_replaceGradientsCheck->GetValue();
    options.convertCurrentColor = m_convertCurrentColorCheck->GetValue();
    // With the conversion off, the color on the button is ignored and the default stays. With it
    // on, red 51, green 102 and blue 153 become 0x336699.
    if (options.convertCurrentColor) {
        const wxColour& base = m_baseColorButton->GetColour();
        options.currentColor = (static_cast<std::uint32_t>(base.Red()) << 16) |
                               (static_cast<std::uint32_t>(base.Green()) << 8) | base.Blue();
    }
    return options;
}

// Fills the caller's request in place and returns that same object, not a copy. The output section
// goes in first, then either the gradient options or the outline flag according to the mode, never
// both.
IconExplorerExportRequest& IconExplorerPaintDialog::BuildExportRequest(IconExplorerExportRequest& request) const
{
    m_output.FillRequest(request);
    if (m_autoGradientMode)
        request.options.autoGradient = GetOptions();
    else
        request.options.outline = true;
    return request;
}

bool IconExplorerPaintDialog::Validate()
{
    m_output.EnableCopyControls();
    // The base color matters only while currentColor is converted, so its button follows that
    // checkbox.
    if (m_baseColorButton)
        m_baseColorButton->Enable(m_convertCurrentColorCheck->GetValue());
    wxString message;
    if (m_autoGradientMode) {
        long angle = 0;
        long force = 0;
        if (!ParsePaintInteger(m_angleText, 0, kPaintAngleMax, angle))
            message = _("Enter an integer angle from 0 to 359 degrees.");
        else if (!ParsePaintInteger(m_forceText, kPaintForceMin, kPaintForceMax, force))
            message = _("Enter an integer force from 1 to 50.");
        // 90 marks index 2, while 100 is no multiple of 45 and clears the preset. The test for an
        // empty message must come first: 360 is a multiple of 45 too, but would give index 8 where
        // the last entry is 7. A bad force therefore clears the preset as well, even if the angle
        // is fine.
        const bool preset = message.empty() && angle % kPaintPresetStep == 0;
        m_anglePresetChoice->SetSelection(preset ? static_cast<int>(angle / kPaintPresetStep) : wxNOT_FOUND);
    }
    // The output section is asked only when the gradient fields pass, so their problems are shown
    // first.
    if (message.empty())
        message = m_output.CheckCopies();
    m_errorMessage = message;
    // Returns the verdict that the preview button's callback uses, after showing the message on
    // the panel.
    return ShowBatchOptionsMessage(m_panel, m_errorText, m_previewButton, message, kPaintWrapDip);
}

}  // namespace sw
