/*
 * Builds the dialog that installs the bundled VS Code extension and follows the installer until it
 * reports an end. Its state lives in the Impl record: the constructor fills in default services,
 * builds the controls, loads the package and looks for installations. Each change of target goes
 * through InspectTarget, which sets the status text, the details and the Install button. Install
 * starts the process, whose reports return through OnInstallProgress. The process pointer marks a
 * run in progress and decides whether the dialog may close. RunIdeInstallDialog shows the dialog
 * by itself and waits for a run that outlives its window.
 */
#include "ide/ui/DialogIdeIntegrations.h"

#include <algorithm>
#include <optional>
#include <string>

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "ide/InstallationFiles.h"
#include "ide/ui/IntegrationDialogFrame.h"
#include "platform/FileIo.h"
#include "platform/InstallationPaths.h"
#include "platform/ProcessSpawn.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedItemControls.h"
#include "ui/WrappedLabel.h"

namespace swide {

namespace {

const char* const kMoreInfoAddress = "https://www.quorvel.com/shapewright/help/vscode-extension.html";

// Gives the toggle button some room at its sides, as it is created with wxBU_EXACTFIT and would
// otherwise hug its text.
wxString Padded(const wxString& label) { return wxS("  ") + label + wxS("  "); }

// The choice's "Custom ... installation..." item without the dots that say
// a choice follows, as the name of the field the choice is made in.
std::string CustomInstallationName(const wxString& item)
{
    // "Custom VS Code installation..." loses its three dots one by one and becomes "Custom VS Code
    // installation". The single ellipsis character is tested too, since a translation may end with
    // it. The last Trim removes a space that stood before the dots.
    wxString name = item;
    name.Trim();
    while (name.EndsWith(wxS(".")) || name.EndsWith(wxString::FromUTF8("\u2026")))
        name.RemoveLast();
    return name.Trim().utf8_string();
}

// Default for the environment service. Names and values are turned into UTF-8; the map stays empty
// when the system's variables cannot be read.
std::map<std::string, std::string> ProcessEnvironment()
{
    std::map<std::string, std::string> result;
    wxEnvVariableHashMap variables;
    if (wxGetEnvMap(&variables))
        for (const auto& [name, value] : variables)
            result[name.utf8_string()] = value.utf8_string();
    return result;
}

// A path whose status cannot be read counts as no folder, so the button that depends on it stays
// disabled.
bool IsFolder(const std::string& path)
{
    const swplatform::PathStatus status = swplatform::QueryPathStatus(path, true);
    return !status.error && status.type == swplatform::PathType::Directory;
}

}  // namespace

// All state and handlers of the dialog. The handlers bound in the constructor hold a plain pointer
// to this record, so the record must outlive the dialog's child windows; the dialog's destructor
// sees to that order.
struct DialogIdeIntegrations::Impl {
    Impl(DialogIdeIntegrations& owner, bool automatic, const wxString& folder, IdeInstallServices given);
    ~Impl();

    wxStaticText* AddWrappedLabel(const wxString& text, const wxString& name, wxWindow* parent = nullptr);
    void SetWrappedLabel(wxStaticText* label, const wxString& text);
    void Relayout();
    void RefreshDetails();
    void ShowDetails(bool shown);
    void ApplyTargetSelection();
    void InspectTarget();
    void BrowseForRoot();
    void Install();
    void OnInstallProgress(const InstallProgress& report);
    void OnShown(wxShowEvent& event);
    // Asked anew at each use instead of being stored, so the status text, the button and Install
    // itself each go by the service's current answer.
    bool Elevated() const { return services.isElevated(); }
    void ApplyInstallRule();
    void SetRunningControls(bool enabled);
    void FocusCloseWhenLost();

    DialogIdeIntegrations& dialog;
    IdeInstallServices services;
    wxScrolledWindow* body = nullptr;
    wxPanel* detailsPanel = nullptr;
    qvThemedChoice* targetChoice = nullptr;
    wxTextCtrl* rootText = nullptr;
    wxTextCtrl* outputText = nullptr;
    wxButton* browseButton = nullptr;
    wxButton* installButton = nullptr;
    wxButton* closeButton = nullptr;
    wxButton* showPackageButton = nullptr;
    wxButton* detailsToggle = nullptr;
    wxStaticText* titleLabel = nullptr;
    wxStaticText* introLabel = nullptr;
    wxStaticText* packageLabel = nullptr;
    wxStaticText* statusLabel = nullptr;
    wxStaticText* packageDetailsLabel = nullptr;
    // Each label with its full, unwrapped text. Relayout wraps from this text, so a label changed
    // by SetLabel alone would fall back to the old words at the next resize.
    std::vector<std::pair<wxStaticText*, wxString>> wrappedLabels;
    // Index 0 holds the Stable installation and 1 the Insiders one, matching the first two items
    // of the target choice.
    std::optional<VSCodeInstallation> discovered[2];
    // Describes the current target only while targetOk is true: a failed validation leaves the
    // record of the former target in place, so test targetOk before using it.
    VSCodeInstallation selected;
    VSCodeExtensionPackage package;
    // Set from a successful start until Succeeded or Failed arrives. A timeout does not clear it,
    // because the installer is still running then. It is not deleted here.
    InstallProcess* process = nullptr;
    bool packageOk = false;
    bool targetOk = false;
    // Has a meaning only while process is set: it lets the dialog close although the installer has
    // not ended, and becomes true on a timeout.
    bool closeAllowed = false;
    // True while the code itself fills the folder field, so that the text handler does not inspect
    // the target halfway through a change; the code that sets it calls InspectTarget once at the
    // end.
    bool suppressTextEvents = false;
    bool detailsShown = false;
    bool relayoutActive = false;
    bool autoInstall = false;
    bool autoInstallStarted = false;
    // This text and the four after it are the parts of the details box, joined by RefreshDetails.
    // Changing one shows nothing until RefreshDetails runs.
    wxString packageProblem;
    wxString targetProblem;
    wxString registrationProblem;
    wxString statusDetail;
    wxString installerOutput;
    std::string packageFolder;
};

DialogIdeIntegrations::Impl::Impl(DialogIdeIntegrations& owner, bool automatic, const wxString& folder,
                                  IdeInstallServices given)
    : dialog(owner), services(std::move(given)), autoInstall(automatic)
{
    // Only services left empty get the real implementation, so a caller may replace any single
    // one. This must come before the first use of Elevated, the candidates or the package folder
    // below.
    if (!services.isElevated)
        services.isElevated = [] { return IsCurrentProcessElevated(); };
    if (!services.environment)
        services.environment = ProcessEnvironment;
    if (!services.executablePath)
        services.executablePath = [] { return swplatform::RunningProgramPath(); };
    if (!services.writer)
        services.writer = WriteApplicationPathJson;
    if (!services.candidates)
        services.candidates = [] { return FindVSCodeInstallationCandidates(); };
    packageFolder = services.packageFolder.empty() ? GetIntegrationsFolder().utf8_string() : services.packageFolder;

    const IntegrationColours colours = IntegrationDialogColours();
    const IntegrationPage page = BuildIntegrationPage(&dialog, sw::SvgVsCodeLogo);
    body = page.body;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    titleLabel = AddWrappedLabel(_("Visual Studio Code Extension"), wxS("ide.title"));
    wxFont titleFont = dialog.GetFont();
    // Five points above the dialog's font but at least 14: a 9 point font gives 14, a 12 point
    // font 17, and an 8 point font is raised from 13 to 14.
    titleFont.SetFractionalPointSize(std::max(titleFont.GetFractionalPointSize() + 5.0, 14.0));
    titleLabel->SetFont(titleFont);
    sizer->Add(titleLabel, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(10));
    introLabel = AddWrappedLabel(_("Edit SVG icons visually from VS Code. Open SVG files, follow SVG references, or "
                                   "edit inline SVG with Shapewright."),
                                 wxS("ide.intro"));
    sizer->Add(introLabel, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(14));
    sizer->Add(AddWrappedLabel(_("Install for:"), wxS("ide.target-label")), 0, wxBOTTOM, dialog.FromDIP(4));
    // The order is fixed by the code that reads the selection: 0 and 1 index the discovered
    // installations and 2 is the custom folder.
    const wxString choices[] = {_("Visual Studio Code (Stable)"), _("Visual Studio Code (Insiders)"),
                                _("Custom VS Code installation...")};
    targetChoice = new qvThemedChoice(body, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxArrayString(3, choices), 0, wxDefaultValidator, wxS("ide.target"));
    targetChoice->SetBackgroundColour(colours.background);
    targetChoice->SetForegroundColour(colours.text);
    sizer->Add(targetChoice, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(8));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    rootText = new wxTextCtrl(body, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("ide.root"));
    rootText->SetToolTip(_("Installation folder containing VS Code, or its .app bundle on macOS. This is not your "
                           "project folder."));
    row->Add(rootText, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, dialog.FromDIP(8));
    // No label of its own beside it: the field is the choice it serves.
    swplatform::SetAccessibleName(*rootText, CustomInstallationName(choices[2]));
    browseButton = new wxButton(body, wxID_ANY, _("Browse..."), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("ide.browse"));
    row->Add(browseButton, 0);
    sizer->Add(row, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(10));
    packageLabel = AddWrappedLabel(wxString(), wxS("ide.package"));
    sizer->Add(packageLabel, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(4));
    sizer->Add(AddWrappedLabel(_("Installs for your VS Code Default profile."), wxS("ide.scope")), 0,
               wxEXPAND | wxBOTTOM, dialog.FromDIP(12));
    statusLabel = AddWrappedLabel(wxString(), wxS("ide.status"));
    sizer->Add(statusLabel, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(10));
    detailsToggle = new wxButton(body, wxID_ANY, Padded(_("Show Details")), wxDefaultPosition, wxDefaultSize,
                                 wxBU_EXACTFIT, wxDefaultValidator, wxS("ide.details-toggle"));
    sizer->Add(detailsToggle, 0, wxBOTTOM, dialog.FromDIP(4));
    detailsPanel = new wxPanel(body, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                               wxS("ide.details"));
    detailsPanel->SetBackgroundColour(colours.background);
    detailsPanel->SetForegroundColour(colours.text);
    auto* details = new wxBoxSizer(wxVERTICAL);
    packageDetailsLabel = AddWrappedLabel(wxString(), wxS("ide.package-details"), detailsPanel);
    details->Add(packageDetailsLabel, 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(8));
    details->Add(AddWrappedLabel(_("Only the current user's VS Code Default profile is configured. Other profiles "
                                   "and remote environments are not changed."),
                                 wxS("ide.scope-details"), detailsPanel),
                 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(8));
    details->Add(AddWrappedLabel(_("Manual installation: in VS Code, open Extensions, choose the ... menu, then "
                                   "Install from VSIX... and select shapewright-vscode.vsix. Use VS Code's profile "
                                   "selector first if you need another profile."),
                                 wxS("ide.manual"), detailsPanel),
                 0, wxEXPAND | wxBOTTOM, dialog.FromDIP(8));
    showPackageButton = new wxButton(detailsPanel, wxID_ANY, _("Show Package Folder"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, wxS("ide.show-package"));
    details->Add(showPackageButton, 0, wxBOTTOM, dialog.FromDIP(10));
    outputText = new wxTextCtrl(detailsPanel, wxID_ANY, wxString(), wxDefaultPosition, dialog.FromDIP(wxSize(180, 110)),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL, wxDefaultValidator,
                                wxS("ide.output"));
    outputText->SetMinSize(dialog.FromDIP(wxSize(100, 90)));
    outputText->SetBackgroundColour(colours.background);
    outputText->SetForegroundColour(colours.text);
    details->Add(outputText, 0, wxEXPAND);
    detailsPanel->SetSizer(details);
    sizer->Add(detailsPanel, 0, wxEXPAND | wxTOP, dialog.FromDIP(4));
    body->SetSizer(sizer);
    // Matches detailsShown, which starts as false; the toggle button derives its next action from
    // that flag.
    detailsPanel->Hide();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The link and the buttons are children of the dialog and not of the scrolled body, so they
    // stay in view while the text scrolls.
    auto* moreInfo = new wxHyperlinkCtrl(&dialog, wxID_ANY, _("More Info..."), kMoreInfoAddress, wxDefaultPosition,
                                         wxDefaultSize, wxHL_DEFAULT_STYLE, wxS("ide.more-info"));
    moreInfo->SetBackgroundColour(colours.background);
    if (sw::EffectiveAppearance() == sw::kAppearanceDark) {
        moreInfo->SetNormalColour(wxColour(84, 147, 239));
        moreInfo->SetVisitedColour(wxColour(84, 147, 239));
        moreInfo->SetHoverColour(wxColour(130, 184, 255));
    }
    buttons->Add(moreInfo, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, dialog.FromDIP(12));
    buttons->AddStretchSpacer(1);
    installButton = new wxButton(&dialog, wxID_ANY, _("Install / Update"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, wxS("ide.install"));
    buttons->Add(installButton, 0, wxRIGHT, dialog.FromDIP(10));
    // The wxID_CANCEL identifier makes Escape press this button, so Escape obeys the same rule as
    // a click while the installer runs. As the default button it also takes Enter, which therefore
    // does not start an installation by accident.
    closeButton = new wxButton(&dialog, wxID_CANCEL, _("Close"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxS("ide.close"));
    closeButton->SetDefault();
    buttons->Add(closeButton, 0);
    page.column->Add(buttons, 0, wxEXPAND | wxTOP, dialog.FromDIP(12));

    // Loaded once here to show the version and to settle packageOk. Install reads the package
    // again before using it.
    Diagnostic packageDiagnostic;
    packageOk = LoadVSCodeExtensionPackage(packageFolder, package, packageDiagnostic);
    if (packageOk) {
        SetWrappedLabel(packageLabel,
                        wxString::Format(_("Extension version: %s"), wxString::FromUTF8(package.version)));
        SetWrappedLabel(packageDetailsLabel,
                        wxString::Format(_("Requires VS Code: %s"), wxString::FromUTF8(package.vscodeEngine)));
    } else if (!VSCodePackageIncluded(packageFolder)) {
        // Nothing to reinstall: this installation never held one.
        packageProblem = wxGetTranslation(kVSCodePackageNotIncludedText);
    } else
        packageProblem = FormatIdeDiagnostic(packageDiagnostic);
    showPackageButton->Enable(IsFolder(packageFolder));

    // The first valid candidate of each channel wins, so the order of the list is the order of
    // preference. With two Stable folders and one Insiders folder, slot 0 keeps the first Stable
    // one and slot 1 the Insiders one. Diagnostics are dropped, since a usual place without VS
    // Code is no error worth showing.
    for (const std::string& candidate : services.candidates()) {
        VSCodeInstallation found;
        Diagnostic ignored;
        if (!ValidateVSCodeInstallation(candidate, found, ignored))
            continue;
        std::optional<VSCodeInstallation>& slot = discovered[found.insiders ? 1 : 0];
        if (!slot)
            slot = found;
    }
    // A folder given by the caller goes before anything discovered and is shown as the custom
    // choice, even if it turns out to be invalid. ChangeValue sends no text event; the inspection
    // follows from ApplyTargetSelection at the end of the constructor.
    if (!folder.empty()) {
        targetChoice->SetSelection(2);
        rootText->ChangeValue(folder);
    } else
        targetChoice->SetSelection(discovered[0] ? 0 : discovered[1] ? 1 : 2);

    targetChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyTargetSelection(); });
    // Typing is inspected at each change, so the status and the Install button follow the text.
    // While an installer runs the target must stay as it was started.
    rootText->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!suppressTextEvents && process == nullptr)
            InspectTarget();
    });
    browseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseForRoot(); });
    installButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Install(); });
    // Ignored while the installer runs and closing is not yet allowed. EndModal is valid only for
    // a dialog shown with ShowModal; one shown with Show has to be closed.
    closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (process != nullptr && !closeAllowed)
            return;
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
        else
            dialog.Close();
    });
    detailsToggle->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowDetails(!detailsShown); });
    showPackageButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // On failure the path goes into the details, which are opened, so that the user can still
        // reach the folder by hand.
        if (wxLaunchDefaultApplication(wxString::FromUTF8(packageFolder)))
            return;
        SetWrappedLabel(statusLabel, _("The package folder could not be opened. Its location is in Details."));
        statusDetail = wxString::FromUTF8(packageFolder);
        RefreshDetails();
        ShowDetails(true);
    });
    // Covers the window's own close button with the same rule as the Close button. A close that
    // cannot be vetoed goes through even during a run; the destructor then detaches the callback.
    dialog.Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (process != nullptr && !closeAllowed && event.CanVeto()) {
            event.Veto();
            return;
        }
        event.Skip();
    });
    dialog.Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Relayout();
        event.Skip();
    });
    dialog.Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        OnShown(event);
        event.Skip();
    });
    // Must come last: it fills the folder field, inspects the target, wraps the labels and sets
    // the Install button, and for that needs all controls and packageOk.
    ApplyTargetSelection();
}

DialogIdeIntegrations::Impl::~Impl()
{
    // The installer runs on; its late reports must find nobody.
    if (process != nullptr)
        process->ClearCallback();
}

// Creates a label and enters it for wrapping. Without a parent it goes into the scrolled body,
// which must exist by then.
wxStaticText* DialogIdeIntegrations::Impl::AddWrappedLabel(const wxString& text, const wxString& name,
                                                          wxWindow* parent)
{
    auto* label = new wxStaticText(parent ? parent : body, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
    label->SetForegroundColour(IntegrationDialogColours().text);
    wrappedLabels.emplace_back(label, text);
    return label;
}

void DialogIdeIntegrations::Impl::SetWrappedLabel(wxStaticText* label, const wxString& text)
{
    // The stored text has to change together with the label, or the next Relayout would bring the
    // old text back. The new text is shown unwrapped until Relayout or ShowDetails runs, so
    // callers end with one of them.
    for (auto& [window, full] : wrappedLabels)
        if (window == label)
            full = text;
    label->SetLabel(text);
}

void DialogIdeIntegrations::Impl::Relayout()
{
    // Layout calls in here may resize the dialog, whose size handler calls Relayout again; the
    // flag cuts that recursion off.
    if (relayoutActive || body == nullptr)
        return;
    relayoutActive = true;
    // The texts wrap to the body's width as the layout gives it now.
    dialog.Layout();
    // Leaves 18 units free beside the text and does not go below 120. At normal scale a body 400
    // wide wraps at 382, while one 100 wide wraps at 120 and not at 82.
    const int width = std::max(dialog.FromDIP(120), body->GetClientSize().GetWidth() - dialog.FromDIP(18));
    for (auto& [label, full] : wrappedLabels) {
        // The full text is restored first, as breaks made for a narrower window would otherwise
        // remain after the window grows.
        label->SetLabel(full);
        sw::WrapLabel(*label, width);
    }
    detailsPanel->Layout();
    body->Layout();
    // A new virtual size may move the view (the panel shown or hidden): the
    // children are placed again for the position the view took, or they stay
    // where the old one put them, drawn over the texts above them.
    body->FitInside();
    body->Layout();
    dialog.Layout();
    body->Refresh();
    relayoutActive = false;
}

void DialogIdeIntegrations::Impl::RefreshDetails()
{
    wxString text;
    // Empty parts are skipped and the others are parted by a blank line. With only a target
    // problem and a status detail set, the box shows these two in that order.
    for (const wxString* part : {&packageProblem, &targetProblem, &registrationProblem, &statusDetail, &installerOutput}) {
        if (part->empty())
            continue;
        if (!text.empty())
            text += wxS("\n\n");
        text += *part;
    }
    if (text.empty())
        text = _("No installation has been started.");
    // Setting the same text again would reset the scroll position and selection of someone
    // reading, and progress reports may repeat an unchanged output.
    if (outputText->GetValue() != text)
        outputText->ChangeValue(text);
}

// Does the relayout itself, so callers that have just set a label need no further call.
void DialogIdeIntegrations::Impl::ShowDetails(bool shown)
{
    detailsShown = shown;
    detailsPanel->Show(shown);
    detailsToggle->SetLabel(Padded(shown ? _("Hide Details") : _("Show Details")));
    Relayout();
}

void DialogIdeIntegrations::Impl::ApplyTargetSelection()
{
    const int index = targetChoice->GetSelection();
    suppressTextEvents = true;
    // The field can be edited only for the custom item. Stable and Insiders show the discovered
    // root, or nothing if none was found; switching to custom keeps the text as a starting point.
    rootText->SetEditable(index == 2);
    if (index == 0 || index == 1)
        rootText->ChangeValue(discovered[index] ? wxString::FromUTF8(discovered[index]->root) : wxString());
    suppressTextEvents = false;
    InspectTarget();
}

// The one place that decides whether Install is available. Call it after any change to packageOk,
// targetOk, selected or process; Install tests the same conditions again.
void DialogIdeIntegrations::Impl::ApplyInstallRule()
{
    installButton->Enable(packageOk && targetOk && !Elevated() && !selected.portable && process == nullptr);
}

// Judges the text in the folder field and rebuilds everything that depends on it: selected,
// targetOk, both problem texts, the status and the Install button.
void DialogIdeIntegrations::Impl::InspectTarget()
{
    const wxString text = rootText->GetValue();
    Diagnostic diagnostic;
    if (!text.empty())
        targetOk = ValidateVSCodeInstallation(text.utf8_string(), selected, diagnostic);
    else
        targetOk = false;
    targetProblem = FormatIdeDiagnostic(diagnostic);
    // The registration result and the installer output belong to an earlier attempt and would
    // mislead beside a new target.
    registrationProblem.clear();
    installerOutput.clear();
    const bool elevated = Elevated();
    wxString status;
    statusDetail.clear();
    // The first matching case wins, so the order matters. Package problems come first because no
    // choice of folder can solve them. For a portable installation in an elevated process, the
    // advice to restart as a regular user is shown before the portable one.
    if (!packageOk && !VSCodePackageIncluded(packageFolder))
        status = wxGetTranslation(kVSCodePackageNotIncludedText);
    else if (!packageOk)
        status = _("The extension package is missing or damaged. Reinstall the complete Shapewright package, then try "
                   "again.");
    else if (targetOk && elevated) {
        status = _("Restart Shapewright as your regular user to install the extension.");
        statusDetail = _("Automatic installation is disabled while Shapewright runs as administrator/root. Restart "
                         "normally, or use Install from VSIX in VS Code.");
    } else if (targetOk && selected.portable) {
        status = _("This portable VS Code needs a manual installation. More Info explains how.");
        statusDetail = _("Portable VS Code data was detected. Use Install from VSIX in that instance; automatic "
                         "installation is disabled to preserve its scope.") +
                       wxS("\n") + wxString::FromUTF8(selected.portableDataDirectory);
    } else if (targetOk) {
        status = _("Ready to install the extension in VS Code.");
        statusDetail = _("VS Code decides whether the bundled version can be installed. No forced downgrade is "
                         "requested.");
    } else if (!text.empty())
        status = _("This VS Code installation could not be used. Choose another folder, or see Details.");
    else
        status = _("VS Code was not found. Click Browse to choose its installation folder, or install the extension "
                   "later.");
    SetWrappedLabel(statusLabel, status);
    RefreshDetails();
    Relayout();
    // Comes after validation, because the rule reads both targetOk and the portable flag of the
    // selected installation.
    ApplyInstallRule();
}

void DialogIdeIntegrations::Impl::BrowseForRoot()
{
    wxDirDialog picker(&dialog, _("Select the VS Code installation folder"), rootText->GetValue(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // Cancelling leaves the choice, the field and the status as they were.
    if (picker.ShowModal() != wxID_OK)
        return;
    // SetSelection sends no choice event, so ApplyTargetSelection does not run; the field is made
    // editable and inspected here instead.
    targetChoice->SetSelection(2);
    suppressTextEvents = true;
    rootText->SetEditable(true);
    rootText->ChangeValue(picker.GetPath());
    suppressTextEvents = false;
    InspectTarget();
}

// Switches Install and Close along with the target controls. When enabling, follow it with
// ApplyInstallRule, since it turns Install on without testing any condition.
void DialogIdeIntegrations::Impl::SetRunningControls(bool enabled)
{
    targetChoice->Enable(enabled);
    rootText->Enable(enabled);
    browseButton->Enable(enabled);
    installButton->Enable(enabled);
    closeButton->Enable(enabled);
}

// The focused control may have been disabled while the installer ran; the
// keyboard then reached nothing in the dialog, not even Escape.
void DialogIdeIntegrations::Impl::FocusCloseWhenLost()
{
    // Focus on an enabled control of this dialog is left alone. Otherwise it goes to Close, but
    // only if that is enabled, so enable the button before calling this.
    wxWindow* focus = wxWindow::FindFocus();
    if ((focus == nullptr || wxGetTopLevelParent(focus) != &dialog || !focus->IsEnabled()) && closeButton->IsEnabled())
        closeButton->SetFocus();
}

void DialogIdeIntegrations::Impl::Install()
{
    // Tested again although the button follows the same rule, since the elevation service may
    // answer differently by now and the automatic start calls this without a click.
    if (process != nullptr || !packageOk || !targetOk || Elevated() || selected.portable)
        return;
    // The files may have changed since the dialog was opened, so the command is built from a fresh
    // reading and not from the package loaded by the constructor.
    VSCodeExtensionPackage fresh;
    Diagnostic diagnostic;
    if (!LoadVSCodeExtensionPackage(packageFolder, fresh, diagnostic)) {
        // Nothing sets this back to true in the same dialog, so Install stays disabled from here
        // on, whatever target is chosen.
        packageOk = false;
        installButton->Disable();
        packageProblem = FormatIdeDiagnostic(diagnostic);
        statusDetail.clear();
        SetWrappedLabel(statusLabel, _("The extension package could not be used. See Details or More Info."));
        RefreshDetails();
        ShowDetails(true);
        return;
    }
    InstallCommand command;
    // Nothing has been started or registered at this point. The button stays enabled, so the user
    // can try again.
    if (!PrepareVSCodeInstall(selected, fresh, Elevated(), services.environment(), command, diagnostic)) {
        statusDetail = FormatIdeDiagnostic(diagnostic);
        SetWrappedLabel(statusLabel, _("Installation could not be started. See Details or More Info."));
        RefreshDetails();
        ShowDetails(true);
        return;
    }
    // A failed registration does not stop the installation. Its problem is kept for the details
    // and selects the closing message in OnInstallProgress.
    registrationProblem.clear();
    Diagnostic registration;
    if (!RegisterApplicationForVSCode(services.executablePath(), Elevated(), services.writer, registration))
        registrationProblem = FormatIdeDiagnostic(registration);
    // The callback holds a weak reference because a report may come after the dialog is gone. The
    // record is tested as well: the dialog's destructor frees it before the base class clears weak
    // references.
    wxWeakRef<wxDialog> alive(&dialog);
    auto callback = [alive](const InstallProgress& report) {
        if (auto* owner = static_cast<DialogIdeIntegrations*>(alive.get()); owner && owner->m_impl)
            owner->m_impl->OnInstallProgress(report);
    };
    process = InstallProcess::Start(command, std::move(callback), diagnostic, services.timeout);
    // Controls are locked only after a successful start. If the start fails they were never
    // disabled, and the user can correct the target or try again.
    if (process != nullptr) {
        closeAllowed = false;
        SetRunningControls(false);
        installerOutput.clear();
        SetWrappedLabel(statusLabel, _("Installing the extension in VS Code..."));
        statusDetail = _("Waiting for VS Code to report its exit status. Closing becomes available when it finishes, "
                         "or if completion cannot be confirmed.");
        RefreshDetails();
        Relayout();
    } else {
        statusDetail = FormatIdeDiagnostic(diagnostic);
        SetWrappedLabel(statusLabel, _("VS Code could not be started. See Details or More Info."));
        RefreshDetails();
        ShowDetails(true);
    }
}

void DialogIdeIntegrations::Impl::OnInstallProgress(const InstallProgress& report)
{
    // The output of a report replaces the earlier text and is not appended to it.
    installerOutput = report.output;
    if (report.truncated)
        installerOutput += wxS("\n") + wxString(_("[Installer output truncated]"));
    switch (report.state) {
    case InstallState::Running:
        RefreshDetails();
        break;
    // Only closing is unlocked. The process pointer stays set, so the target controls and Install
    // remain disabled, IsInstallRunning stays true and a later final report is still handled.
    case InstallState::TimedOut:
        closeAllowed = true;
        closeButton->Enable();
        FocusCloseWhenLost();
        statusDetail = _("No completion was reported within two minutes. The result is unknown; the installer was not "
                         "killed or rolled back. You may close this dialog and check VS Code manually.");
        SetWrappedLabel(statusLabel, _("VS Code has not confirmed completion. You may close this window; installation "
                                       "will continue in the background."));
        RefreshDetails();
        ShowDetails(true);
        break;
    case InstallState::Succeeded:
    case InstallState::Failed:
        // The order matters: ApplyInstallRule needs the process pointer cleared and must follow
        // SetRunningControls, which enables Install unconditionally. The focus is checked last,
        // when the final state of each button is known.
        process = nullptr;
        closeAllowed = false;
        SetRunningControls(true);
        ApplyInstallRule();
        FocusCloseWhenLost();
        if (report.state == InstallState::Succeeded) {
            SetWrappedLabel(statusLabel,
                            registrationProblem.empty()
                                ? _("VS Code finished successfully. Reload VS Code so the extension can find "
                                    "Shapewright automatically.")
                                : _("VS Code finished successfully. Reload VS Code, then use the extension's Setup "
                                    "command if Shapewright is not found."));
            statusDetail = _("VS Code completed the command successfully (exit code 0). Check its Extensions view for "
                             "the installed version.");
            RefreshDetails();
            // With a registration problem the details are opened so that it is seen; ShowDetails
            // wraps the new status text itself, while the other branch has to ask for it.
            if (!registrationProblem.empty())
                ShowDetails(true);
            else
                Relayout();
        } else {
            statusDetail = wxString::Format(_("VS Code reported an installation failure (exit code %d). Use Install "
                                              "from VSIX manually if needed."),
                                            static_cast<int>(report.exitCode));
            SetWrappedLabel(statusLabel, _("VS Code could not install the extension. See Details or More Info."));
            RefreshDetails();
            ShowDetails(true);
        }
        break;
    }
}

void DialogIdeIntegrations::Impl::OnShown(wxShowEvent& event)
{
    // Show events also come when the dialog is hidden, and may come more than once. The automatic
    // installation starts at the first showing and is not repeated after that.
    if (!event.IsShown() || !autoInstall || autoInstallStarted)
        return;
    autoInstallStarted = true;
    // Install is put off until the show event has been handled and the window is up. By then the
    // dialog may be closed or destroyed, hence the weak reference and the tests. The enabled state
    // of the button stands for the whole install rule, so an unsuitable target just leaves the
    // dialog open with its status.
    wxWeakRef<wxDialog> alive(&dialog);
    dialog.CallAfter([alive] {
        auto* owner = static_cast<DialogIdeIntegrations*>(alive.get());
        if (owner && owner->IsShown() && owner->m_impl && owner->m_impl->installButton->IsEnabled())
            owner->m_impl->Install();
    });
}

DialogIdeIntegrations::DialogIdeIntegrations(wxWindow* parent, bool autoInstall, const wxString& folder,
                                             IdeInstallServices services)
    : wxDialog(parent, wxID_ANY, _("Install Visual Studio Code Extension"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("dialog"))
{
    if (parent == nullptr)
        ApplyIntegrationDialogTheme(this);
    // The controls must exist before the dialog is fitted to the display in the next step, since
    // its size depends on them.
    m_impl = std::make_unique<Impl>(*this, autoInstall, folder, std::move(services));
    FitIntegrationDialogToDisplay(this, parent);
}

DialogIdeIntegrations::~DialogIdeIntegrations()
{
    // The handlers reach the record: none may run once it is gone.
    SetEvtHandlerEnabled(false);
    // Left to the base class, the children would be destroyed after the record, and an event sent
    // meanwhile would reach freed memory. Freeing the record last also detaches the installer's
    // callback in its destructor.
    DestroyChildren();
    m_impl.reset();
}

// Still true after a timeout; it turns false when Succeeded or Failed has been handled.
bool DialogIdeIntegrations::IsInstallRunning() const { return m_impl && m_impl->process != nullptr; }

// Runs the dialog without a parent and with automatic installation, and returns only when no
// installer is left running. ShowModal can return during a run, for instance after a timeout, when
// closing is allowed.
void RunIdeInstallDialog(const wxString& folder, IdeInstallServices services)
{
    auto* dialog = new DialogIdeIntegrations(nullptr, true, folder, std::move(services));
    dialog->ShowModal();
    if (dialog->IsInstallRunning()) {
        // The dialog stays alive so the final report still reaches it; the
        // wait has no limit of its own, as the installer is never killed.
        wxEventLoop loop;
        // The modal loop has ended, so a loop of its own must deliver the installer's reports. The
        // activator makes it the current loop and restores the former one at the end of the block.
        wxEventLoopActivator activate(&loop);
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!dialog->IsInstallRunning())
                loop.Exit(0);
        });
        // The final report changes only the dialog's state and cannot end this loop, so the state
        // is polled: a report handled 250 ms after the start is noticed at the tick near 300 ms.
        timer.Start(100, wxTIMER_CONTINUOUS);
        loop.Run();
        timer.Stop();
    }
    // Must follow the wait, as destroying the dialog earlier would detach the callback and the end
    // of the run would go unnoticed.
    dialog->Destroy();
}

}  // namespace swide
