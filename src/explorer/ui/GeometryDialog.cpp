/*
 * Builds one dialog for two batch jobs, centring or fitting and rotating or flipping, and turns
 * its controls into export options. The constructor flag fixes the list of action numbers, and the
 * same numbers index the labels, suffixes and summary here. The selected action decides which
 * number field is enabled, which default suffix is proposed and what is checked. Changes to the
 * controls lead to Validate, which refreshes the enabled state and the message. GetOptions and
 * BuildExportRequest read the controls afresh when called, so no separate copy of the options has
 * to be kept in step.
 */
#include "explorer/ui/GeometryDialog.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "explorer/ui/BatchDialogFrame.h"
#include "ui/DialogFrame.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvPathTextCtrl.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

constexpr int kGeometryWrapDip = 500;
constexpr int kGeometryHeaderWrapDip = 520;

}  // namespace

// The wrap width is given in DIP and converted through the dialog, so the lines break at the same
// apparent width on displays with different scaling.
wxStaticText* MakeGeometryPanelLabel(wxWindow* dialog, wxWindow* panel, const wxString& text)
{
    wxStaticText* label = MakeExplorerDialogLabel(panel, text);
    WrapLabel(*label, dialog->FromDIP(kGeometryWrapDip));
    return label;
}

// The action numbers are shared with GeometryDefaultSuffix, GeometrySummaryText, the constructor's
// m_actions lists and the tests in GetOptions and Validate. A renumbered or added action has to be
// carried through all of them. An unknown number gives an empty label.
wxString GeometryActionLabel(int action)
{
    // The degree sign is spelt in UTF-8 so that the text does not depend on
    // the locale the program runs in.
    switch (action) {
    case 0:
        return _("Center only");
    case 1:
        return _("Fit inside margins");
    case 2:
        // wxTRANSLATE only marks the literal for the catalogue; the lookup happens at run time on
        // the decoded string. The space after \xB0 also ends the hex escape, which would otherwise
        // take in following hex digits.
        return wxGetTranslation(wxString::FromUTF8(wxTRANSLATE("Rotate 90\xC2\xB0 left")));
    case 3:
        return wxGetTranslation(wxString::FromUTF8(wxTRANSLATE("Rotate 90\xC2\xB0 right")));
    case 4:
        return wxGetTranslation(wxString::FromUTF8(wxTRANSLATE("Rotate 180\xC2\xB0")));
    case 5:
        return _("Flip horizontally");
    case 6:
        return _("Flip vertically");
    case 7:
        return _("Custom angle (degrees)");
    default:
        return wxString();
    }
}

wxString GeometryDefaultSuffix(int action)
{
    // The position in this table is the action number, so entry 4 belongs to "Rotate 180". The
    // range check below must match the number of entries. The suffixes are not translated, so
    // output names do not depend on the interface language.
    static const char* const kSuffixes[] = {"-centered",     "-fit",        "-rotated-left", "-rotated-right",
                                            "-rotated-180",  "-flipped-h",  "-flipped-v",    "-rotated"};
    if (action < 0 || action > 7)
        return wxString();
    return wxString::FromAscii(kSuffixes[action]);
}

wxString FormatBatchDecimal(double value)
{
    char digits[64];
    // to_chars ignores the locale and uses a point as the decimal mark. Seventeen significant
    // digits are enough to read back the same double: 45 is written as "45", while 0.1 becomes
    // "0.10000000000000001". The buffer is larger than the longest such text, and the length is
    // passed on because to_chars writes no terminating zero.
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
    return wxString::FromAscii(digits, static_cast<std::size_t>(written.ptr - digits));
}

wxString GeometrySummaryText(const IconExplorerBatchGeometryOptions& options)
{
    wxString text = wxString::Format(_("Action: %s"), GeometryActionLabel(options.action));
    // The margin and the angle are mentioned only for the action that uses them, so a value left
    // in the options for another action does not show up in the summary.
    if (options.action == 1)
        text += wxString::Format(_("\nEqual margin: %s SVG units\nFit scales the artwork and strokes proportionally."),
                                 FormatBatchDecimal(options.margin));
    if (options.action == 7) {
        text += wxString::Format(_("\nAngle: %s degrees"), FormatBatchDecimal(options.angleDegrees));
        text += wxS("\n") + wxString(_("Positive angles rotate clockwise; negative angles rotate counterclockwise."));
    }
    text += wxS("\n") + wxString(_("Canvas dimensions and viewBox remain unchanged."));
    // A quarter turn exchanges the artwork's width and height, and a free angle can enlarge its
    // bounds. A half turn or a flip leaves both dimensions as they were, so those actions get no
    // warning.
    if (options.action == 2 || options.action == 3 || options.action == 7)
        text += wxS("\n") + wxString(_("Rotated artwork may extend beyond the canvas and be clipped. No automatic fit "
                                       "or dimension swap is applied."));
    return text;
}

// The order matters here: the controls are created first, then their handlers are bound, then the
// remembered settings are attached, and only then is the suffix flag settled and the first check
// run.
IconExplorerGeometryDialog::IconExplorerGeometryDialog(wxWindow* parent, bool centreAndFit,
                                                       const wxString& initialOutputFolder,
                                                       const IconExplorerBatchGeometryOptions& options)
    : wxDialog(parent, wxID_ANY, centreAndFit ? _("Center and Fit") : _("Rotate / Flip"), wxDefaultPosition,
               wxDefaultSize, kResizableDialogStyle, wxS("dialog")),
      m_centreAndFit(centreAndFit),
      m_actions(centreAndFit ? std::vector<int>{0, 1} : std::vector<int>{2, 3, 4, 5, 6, 7}),
      m_settings(centreAndFit ? "center-fit" : "rotate-flip")
{
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    m_panel = MakeBatchOptionsPanel(this);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    const wxString subtitle =
        centreAndFit ? _("Center the selected icons on their existing canvas, or fit the complete artwork inside "
                         "equal margins. Fit scales artwork and strokes together. Bounds include supported fills and "
                         "strokes; conservative stroke bounds can leave extra space. This is geometric, not optical, "
                         "centering.")
                     : GeometryBatchDescription();
    wxBoxSizer* column =
        AddExplorerBatchHeader(m_panel, panelSizer, spacing, GetTitle(), subtitle, kGeometryHeaderWrapDip);
    column->AddSpacer(spacing.sectionGap);
    const auto add = [&](wxWindow* window, int gap) {
        column->Add(window, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        column->AddSpacer(gap);
    };
    const auto label = [this](const wxString& text) { return MakeGeometryPanelLabel(this, m_panel, text); };

    add(label(_("&Action:")), spacing.innerGap);
    wxArrayString items;
    for (int action : m_actions)
        items.Add(GeometryActionLabel(action));
    m_actionChoice = new qvThemedChoice(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, items, 0,
                                        wxDefaultValidator, wxS("Action"));
    // The start item is a position in m_actions, not an action number. In the rotate list, action
    // 4 is item 2. If the requested action belongs to the other list, the first item is used for
    // centring and item 1, "Rotate 90° right", for rotating.
    int initialItem = centreAndFit ? 0 : 1;
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (m_actions[i] == options.action)
            initialItem = static_cast<int>(i);
    m_actionChoice->SetSelection(initialItem);
    add(m_actionChoice, spacing.sectionGap);

    // Just one of the two number fields is created, depending on the dialog's mode. Code that
    // handles both has to test the pointers.
    if (centreAndFit) {
        m_marginLabel = label(_("Equal &margin (SVG units):"));
        add(m_marginLabel, spacing.innerGap);
        m_marginText = new wxTextCtrl(m_panel, wxID_ANY, FormatBatchDecimal(options.margin), wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, wxS("Equal margin (SVG units)"));
        add(m_marginText, spacing.innerGap);
        add(label(_("Use a nonnegative margin that leaves room inside each canvas. One SVG unit equals one pixel in "
                    "a conventional 24-by-24 SVG.")),
            spacing.sectionGap);
    } else {
        m_angleLabel = label(_("Angle (&degrees):"));
        add(m_angleLabel, spacing.innerGap);
        // An angle passed in is used only together with action 7; the field otherwise starts at
        // 45.
        m_angleText = new wxTextCtrl(m_panel, wxID_ANY, FormatBatchDecimal(options.action == 7 ? options.angleDegrees : 45),
                                     wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("Angle (degrees)"));
        add(m_angleText, spacing.innerGap);
        add(label(_("Positive angles rotate clockwise; negative angles rotate counterclockwise.")),
            spacing.sectionGap);
    }
    m_output = AddExplorerBatchOutputSection(m_panel, column, spacing, label, initialOutputFolder,
                                             GeometryDefaultSuffix(m_actions[static_cast<std::size_t>(initialItem)]));
    m_errorText = label(wxString());
    m_errorText->SetName(wxS("Geometry validation message"));
    add(m_errorText, spacing.innerGap);

    // Skip lets the event travel on, so other handlers of the same control still receive it. The
    // handlers below do this for the same reason.
    m_actionChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        event.Skip();
        OnActionChanged();
    });
    m_output.outputChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        event.Skip();
        Validate();
    });
    // Any text event counts as an edit by the user, including one caused by SetValue. Code that
    // fills in the suffix must therefore use ChangeValue, which sends no event, or reset the flag
    // afterwards.
    m_output.suffixText->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        m_suffixEdited = true;
        Validate();
    });
    // The cast gives the list a single element type. One of the two number fields does not exist
    // in either mode, hence the null test.
    for (wxTextCtrl* field : {m_marginText, m_angleText, static_cast<wxTextCtrl*>(m_output.folderText)})
        if (field)
            field->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
                event.Skip();
                Validate();
            });
    m_output.browseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_output.ChooseOutputFolder(this); });

    m_previewButton =
        FinishBatchOptionsDialog(this, m_panel, panelSizer, parent, spacing, [this] { return Validate(); });

    m_settings.Choice("action", m_actionChoice);
    std::string stored;
    // The store is asked only whether a suffix was saved; the text read is not used further here.
    // Without one, the default is taken from the action selected at this point, after the action
    // setting has been attached.
    const bool suffixStored = m_settings.Store().ReadValue("suffix", stored);
    if (!suffixStored)
        m_output.suffixText->ChangeValue(DefaultSuffix());
    m_settings.Number("margin", m_marginText, 0, std::numeric_limits<double>::max(), false);
    // For a double, numeric_limits::min() is the smallest positive normal value, so the lower
    // bound is written as the negated maximum to admit negative angles.
    m_settings.Number("angle", m_angleText, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                      false);
    m_output.BindOutputMode(m_settings);
    m_output.BindFolderSuffixAndReplace(m_settings);
    // Set last, because a text event during the setup above could already have changed the flag. A
    // saved suffix counts as edited, so later action changes leave it alone; a default one keeps
    // following the action.
    m_suffixEdited = suffixStored;

    Validate();
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    m_actionChoice->SetFocus();
    // Giving a child the focus can scroll the panel to it, so the panel is moved back to the top
    // afterwards to show the heading first.
    m_panel->Scroll(0, 0);
}

// Translates the selected item into an action number through m_actions. With no selection, the
// list's first action is returned, so callers always get an action that belongs to this dialog's
// mode.
int IconExplorerGeometryDialog::SelectedAction() const
{
    const int item = m_actionChoice->GetSelection();
    if (item < 0 || static_cast<std::size_t>(item) >= m_actions.size())
        return m_actions.front();
    return m_actions[static_cast<std::size_t>(item)];
}

// A number is taken over only if its action is selected and its text parses; otherwise the field
// keeps the default from IconExplorerBatchGeometryOptions. Bad text is not reported here, that is
// Validate's part.
IconExplorerBatchGeometryOptions IconExplorerGeometryDialog::GetOptions() const
{
    IconExplorerBatchGeometryOptions options;
    options.action = SelectedAction();
    double value = 0;
    if (options.action == 1 && m_marginText && ParseBatchDecimal(m_marginText->GetValue(), value))
        options.margin = value;
    if (options.action == 7 && m_angleText && ParseBatchDecimal(m_angleText->GetValue(), value))
        options.angleDegrees = value;
    return options;
}

// Fills the caller's object and returns the same reference, not a copy. The geometry is written
// after FillRequest, so it is this dialog's choice that ends up in the request.
IconExplorerExportRequest& IconExplorerGeometryDialog::BuildExportRequest(IconExplorerExportRequest& request) const
{
    m_output.FillRequest(request);
    request.options.geometry = GetOptions();
    return request;
}

wxString IconExplorerGeometryDialog::DefaultSuffix() const { return GeometryDefaultSuffix(SelectedAction()); }

void IconExplorerGeometryDialog::OnActionChanged()
{
    if (!m_suffixEdited) {
        m_output.suffixText->SetValue(DefaultSuffix());
        // SetValue sends a text event, and the handler bound in the constructor marks the suffix
        // as edited. The flag is cleared again so that the next action change can still replace
        // the default, for example "-rotated-left" by "-flipped-h".
        m_suffixEdited = false;
    }
    Validate();
}

// Updates the enabled state as well as checking the input, so it must run after each change of the
// action. The message is kept in m_errorMessage and also passed on for display; the result of that
// call is returned to the caller.
bool IconExplorerGeometryDialog::Validate()
{
    const int action = SelectedAction();
    if (m_marginText) {
        m_marginText->Enable(action == 1);
        m_marginLabel->Enable(action == 1);
    }
    if (m_angleText) {
        m_angleText->Enable(action == 7);
        m_angleLabel->Enable(action == 7);
    }
    m_output.EnableCopyControls();
    wxString message;
    double value = 0;
    // Action 1 exists only in the centring list and action 7 only in the rotating list, so the
    // field used here has been created. The sign is looked at only after the text has parsed,
    // since `value` means nothing before that.
    if (action == 1 && !(ParseBatchDecimal(m_marginText->GetValue(), value) && value >= 0))
        message = _("Enter a finite, nonnegative margin in SVG units.");
    if (action == 7 && !ParseBatchDecimal(m_angleText->GetValue(), value))
        message = _("Enter a finite signed angle in degrees.");
    // The output settings are checked only when the number is acceptable, so one message is shown
    // at a time and the number's comes first.
    if (message.empty())
        message = m_output.CheckCopies();
    m_errorMessage = message;
    return ShowBatchOptionsMessage(m_panel, m_errorText, m_previewButton, message, kGeometryWrapDip);
}

}  // namespace sw
