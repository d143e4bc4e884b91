/*
 * Lets the user choose a saved style, its targets and the output, and passes on a checked, fixed
 * set of options. RefreshLibraries fills the library list, LoadSelectedLibrary reads the chosen
 * library and fills the style list, and Validate then decides whether Preview Changes is enabled.
 * OnPreview reads the library again, compares it with the loaded one, verifies the options, stores
 * them in `frozen` and ends the dialog with OK. Options, ExportOptions and Summary throw while
 * `frozen` is empty. Most choices are stored as preferences as soon as they change, whether or not
 * the dialog is accepted.
 */
#include "styles/ui/DialogExplorerApplyStyle.h"

#include "platform/ui/AccessibleWindow.h"

#include <algorithm>
#include <stdexcept>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/engine/BatchPreferenceStore.h"
#include "explorer/ui/BatchSettings.h"
#include "styles/library/BatchStyleService.h"
#include "styles/library/LibraryStore.h"
#include "styles/library/StylePreview.h"
#include "styles/ui/ApplyStyleChecks.h"
#include "svg/model/wxlunasvg.h"
#include "ui/DialogFrame.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/LongPathPrefixes.h"
#include "ui/ShownNote.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"
#include "ui/WrappedLabel.h"
#include "ui/qvPathTextCtrl.h"

namespace swstylesui {

namespace {

constexpr std::size_t kMaxRememberedKeyChars = 96;
const char* const kFrozenRequired = "Style options are available only after a validated Preview.";

// An empty key passes, since all_of holds for no characters. That fits the constructor, which
// accepts an empty style key when it restores the selection.
bool IsRememberableStyleKey(const std::string& key)
{
    return key.size() <= kMaxRememberedKeyChars && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-';
           });
}


}  // namespace

// Holds the dialog's state and raw pointers to its controls. The controls belong to their parent
// windows and are not deleted here. `owner` is a reference, so the dialog must outlive this
// object.
struct DialogExplorerApplyStyle::Impl {
    DialogExplorerApplyStyle& owner;
    sw::BatchPreferenceStore preferences{"apply-style"};
    swstyles::StyleLibraryStore store;
    // The library as last read for display. OnPreview compares the file with this copy, so it must
    // stay what the user actually saw.
    std::optional<swstyles::StoredLibrary> loaded;
    // Filled only after OnPreview has verified the options. OnPreview, LoadSelectedLibrary and
    // showing the dialog all clear it, so options from an earlier round can't be returned by
    // mistake.
    std::optional<sw::IconExplorerBatchStyleOptions> frozen;
    // Runs parallel to the entries of libraryChoice: entry i has id libraryIds[i]. Whoever adds to
    // one must add to the other. styleKeys and styleChoice follow the same rule.
    std::vector<std::string> libraryIds;
    std::vector<std::string> styleKeys;
    // The controls that matter only for Create Copies. Validate enables and disables them
    // together.
    std::vector<wxWindow*> outputControls;
    // Selections are held by id and key, not by list position, so they survive a rebuilt list and
    // even a library or style that has disappeared.
    std::string selectedLibrary;
    std::string selectedStyle;
    // Blocks the preview until cleared. `status` is a mere notice: it is shown when nothing else
    // is wrong and blocks nothing.
    wxString libraryError;
    wxString status;

    wxScrolledWindow* content = nullptr;
    qvThemedChoice* libraryChoice = nullptr;
    qvThemedChoice* styleChoice = nullptr;
    qvThemedChoice* applyChoice = nullptr;
    qvThemedChoice* targetsChoice = nullptr;
    qvThemedChoice* outputChoice = nullptr;
    wxTextCtrl* idBox = nullptr;
    wxTextCtrl* suffixBox = nullptr;
    qvPathTextCtrl* folderBox = nullptr;
    wxStaticText* idLabel = nullptr;
    wxStaticText* message = nullptr;
    wxStaticText* warning = nullptr;
    wxCheckBox* replace = nullptr;
    wxButton* preview = nullptr;
    wxPanel* previewPanel = nullptr;
    wxBitmap previewBitmap;
    // Set once the constructor has built the controls and bound the handlers. Until then show
    // events are ignored.
    bool ready = false;
    bool warningShown = false;
    int gap = 8, sectionGap = 18, margin = 20, wrap = 500;

    Impl(DialogExplorerApplyStyle& dialog, const wxString& defaultFolder, const BatchHeaderFactory& header,
         const wxString& stylesFolder);
    wxStaticText* CreateLabel(wxWindow* parent, const wxString& text);
    qvThemedChoice* CreateChoice(wxWindow* parent, const wxString& name, const wxArrayString& items);
    void RefreshLibraries();
    void LoadSelectedLibrary();
    const swstyles::ElementStyle* FindSelectedStyle() const;
    void SaveStyleSelection();
    void UpdatePreview();
    void PaintPreview();
    bool ParseIds(std::vector<std::string>& ids, wxString& why) const;
    bool Validate();
    void OnPreview();
    void BrowseOutputFolder();
    void ReportPreferenceResult(bool ok);
    void FitToDisplay();
    void ClearStatus() { status.clear(); }
};

DialogExplorerApplyStyle::Impl::Impl(DialogExplorerApplyStyle& dialog, const wxString& defaultFolder,
                                     const BatchHeaderFactory& header, const wxString& stylesFolder)
    : owner(dialog),
      store(stylesFolder.empty() ? swstyles::GetStylesDirectory()
                                 : std::filesystem::path(stylesFolder.utf8_string()))
{
    owner.SetBackgroundColour(sw::DialogBackgroundColour());
    owner.SetForegroundColour(sw::DialogTextColour());
    gap = owner.FromDIP(8);
    sectionGap = owner.FromDIP(18);
    margin = owner.FromDIP(20);
    wrap = owner.FromDIP(500);

    // The stored pair is library id, then style key, in the order SaveStyleSelection writes them.
    // A pair of another length or with an unusable key is ignored, and RefreshLibraries then
    // starts with the first library.
    const std::vector<wxString> remembered = preferences.GetStringList("style-selection", {});
    if (remembered.size() == 2 && swstyles::IsSafeKey(remembered[0].utf8_string()) &&
        (remembered[1].empty() || swstyles::IsSafeKey(remembered[1].utf8_string()))) {
        selectedLibrary = remembered[0].utf8_string();
        selectedStyle = remembered[1].utf8_string();
    }

    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    content = new wxScrolledWindow(&owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    content->SetBackgroundColour(sw::DialogBackgroundColour());
    content->SetForegroundColour(sw::DialogTextColour());
    auto* contentSizer = new wxBoxSizer(wxVERTICAL);
    wxSizer* rows = header(content, contentSizer, _("Apply Style"),
                           _("Apply a saved style to the selected SVG icons, then review every result before "
                             "continuing. All artwork restyles every supported drawable; groups are not treated as "
                             "separate opacity layers. Geometry, canvas dimensions and unrelated SVG data remain "
                             "unchanged."),
                           500);
    // The header factory may return the sizer that the rows should go into. Without one they go
    // straight into the content sizer.
    if (!rows)
        rows = contentSizer;
    const auto add = [&](wxWindow* window, int after) {
        rows->Add(window, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);
        rows->AddSpacer(after);
    };
    rows->AddSpacer(sectionGap);

    // Row 2: library and style on the left, the preview on the right.
    auto* styleRow = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(CreateLabel(content, _("Style &library:")), 0, wxEXPAND);
    left->AddSpacer(gap);
    libraryChoice = CreateChoice(content, wxS("Style library"), {});
    left->Add(libraryChoice, 0, wxEXPAND);
    left->AddSpacer(gap);
    left->Add(CreateLabel(content, _("&Style:")), 0, wxEXPAND);
    left->AddSpacer(gap);
    styleChoice = CreateChoice(content, wxS("Style"), {});
    left->Add(styleChoice, 0, wxEXPAND);
    styleRow->Add(left, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    previewPanel = new wxPanel(content, wxID_ANY, wxDefaultPosition, owner.FromDIP(wxSize(72, 72)), wxNO_BORDER,
                               wxS("Selected style preview"));
    previewPanel->SetMinSize(owner.FromDIP(wxSize(72, 72)));
    // wxAutoBufferedPaintDC, used in PaintPreview, requires this background style.
    previewPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    swplatform::MakeAccessibleControl(*previewPanel, swplatform::AccessibleRole::Canvas,
                                      [] { return _("Selected style preview").utf8_string(); });
    right->Add(previewPanel, 0);
    right->AddSpacer(gap);
    auto* refresh = new wxButton(content, wxID_ANY, _("&Refresh"));
    right->Add(refresh, 0, wxALIGN_CENTER_HORIZONTAL);
    styleRow->Add(right, 0, wxLEFT, sectionGap);
    rows->Add(styleRow, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);
    rows->AddSpacer(sectionGap);

    // Row 3: Apply and Targets.
    auto* grid = new wxFlexGridSizer(2, gap, sectionGap);
    grid->AddGrowableCol(0, 1);
    grid->AddGrowableCol(1, 1);
    grid->Add(CreateLabel(content, _("&Apply:")), 0, wxEXPAND);
    grid->Add(CreateLabel(content, _("&Targets:")), 0, wxEXPAND);
    wxArrayString modes;
    modes.Add(_("Complete"));
    modes.Add(_("Fill only"));
    modes.Add(_("Stroke only"));
    applyChoice = CreateChoice(content, wxS("Style application mode"), modes);
    wxArrayString targets;
    targets.Add(_("All artwork"));
    targets.Add(_("Exact SVG IDs"));
    targetsChoice = CreateChoice(content, wxS("Style targets"), targets);
    grid->Add(applyChoice, 0, wxEXPAND);
    grid->Add(targetsChoice, 0, wxEXPAND);
    rows->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);
    rows->AddSpacer(gap);

    idLabel = CreateLabel(content, _("Exact SVG &IDs (one per line):"));
    add(idLabel, gap);
    idBox = new wxTextCtrl(content, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, owner.FromDIP(76)),
                           wxTE_MULTILINE, wxDefaultValidator, wxS("Exact SVG IDs, one per line"));
    add(idBox, gap);
    add(CreateLabel(content, _("Every requested ID must identify a unique drawable or group in every icon. Groups "
                               "include their drawable descendants. Missing or ambiguous IDs stop the batch; no "
                               "partial style is applied.")),
        sectionGap);
    add(CreateLabel(content, _("&Output:")), gap);
    wxArrayString outputs;
    outputs.Add(_("Modify Originals"));
    outputs.Add(_("Create Copies"));
    outputChoice = CreateChoice(content, wxS("Output"), outputs);
    add(outputChoice, sectionGap);
    wxStaticText* folderLabel = CreateLabel(content, _("Output &folder:"));
    add(folderLabel, gap);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    // A remembered folder counts only while it is an absolute path, otherwise the caller's default
    // takes its place. The suffix below is checked in the same way.
    wxString folder = preferences.GetString("output-folder", defaultFolder);
    if (!sw::IsAbsolutePathText(folder))
        folder = defaultFolder;
    folderBox = new qvPathTextCtrl(content, folder, wxS("Output folder"));
    auto* browse = new wxButton(content, wxID_ANY, _("&Browse..."));
    folderRow->Add(folderBox, 1, wxALIGN_CENTER_VERTICAL);
    folderRow->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    rows->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);
    rows->AddSpacer(gap);
    wxStaticText* suffixLabel = CreateLabel(content, _("Filename &suffix (optional):"));
    add(suffixLabel, gap);
    wxString suffix = preferences.GetString("suffix", wxS("-styled"));
    if (!sw::IsValidFileNameSuffix(suffix))
        suffix = wxS("-styled");
    suffixBox = new wxTextCtrl(content, wxID_ANY, suffix, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               wxS("Filename suffix"));
    add(suffixBox, gap);
    replace = new wxCheckBox(content, wxID_ANY, _("&Replace existing files"));
    replace->SetForegroundColour(sw::DialogTextColour());
    replace->SetValue(preferences.GetBool("replace-existing", false));
    add(replace, gap);
    message = CreateLabel(content, wxString());
    message->SetName(wxS("Apply Style validation message"));
    add(message, gap);
    warning = CreateLabel(content, wxString());
    add(warning, gap);
    // A control that applies only to copies must be listed here, or it stays enabled while
    // originals are being modified.
    outputControls = {folderLabel, folderBox, browse, suffixLabel, suffixBox, replace};

    // The number is the position in Complete, Fill only, Stroke only. It is stored, passed on as
    // options.mode and used as an index in Summary, so the three entries must keep this order. A
    // stored value outside 0 to 2 becomes Complete.
    const long mode = preferences.GetLong("apply-mode", 0);
    applyChoice->SetSelection(mode >= 0 && mode <= 2 ? static_cast<int>(mode) : 0);
    targetsChoice->SetSelection(preferences.GetBool("exact-id-targets", false) ? 1 : 0);
    // The stored values are put in before the handlers below are bound, so restoring them neither
    // saves them again nor runs Validate on a half-built dialog.
    idBox->ChangeValue(preferences.GetString("exact-ids", wxString()));
    outputChoice->SetSelection(preferences.GetBool("create-copies", false) ? 1 : 0);
    content->SetSizer(contentSizer);

    dialogSizer->Add(content, 1, wxEXPAND);
    dialogSizer->AddSpacer(owner.FromDIP(10));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    preview = new wxButton(&owner, wxID_OK, _("Preview Changes"));
    buttons->Add(preview, 0, wxALL, owner.FromDIP(5));
    buttons->Add(new wxButton(&owner, wxID_CANCEL, _("Cancel")), 0, wxALL, owner.FromDIP(5));
    dialogSizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);
    dialogSizer->AddSpacer(owner.FromDIP(10));
    owner.SetSizer(dialogSizer);

    const auto report = [this](bool ok) { ReportPreferenceResult(ok); };
    libraryChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int index = libraryChoice->GetSelection();
        if (index < 0 || static_cast<std::size_t>(index) >= libraryIds.size())
            return;
        // A key from the old library means nothing in the new one. Once cleared,
        // LoadSelectedLibrary takes the new library's first style. Choosing the same library again
        // keeps the style.
        if (libraryIds[static_cast<std::size_t>(index)] != selectedLibrary)
            selectedStyle.clear();
        selectedLibrary = libraryIds[static_cast<std::size_t>(index)];
        ClearStatus();
        // Loading comes before saving because it may fill in selectedStyle. The other way round,
        // an empty style key would be stored.
        LoadSelectedLibrary();
        SaveStyleSelection();
        Validate();
    });
    styleChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int index = styleChoice->GetSelection();
        if (index < 0 || static_cast<std::size_t>(index) >= styleKeys.size())
            return;
        selectedStyle = styleKeys[static_cast<std::size_t>(index)];
        ClearStatus();
        SaveStyleSelection();
        UpdatePreview();
        Validate();
    });
    applyChoice->Bind(wxEVT_CHOICE, [this, report](wxCommandEvent&) {
        report(preferences.SetLong("apply-mode", applyChoice->GetSelection()));
        ClearStatus();
        Validate();
    });
    targetsChoice->Bind(wxEVT_CHOICE, [this, report](wxCommandEvent&) {
        report(preferences.SetBool("exact-id-targets", targetsChoice->GetSelection() == 1));
        ClearStatus();
        Validate();
    });
    idBox->Bind(wxEVT_TEXT, [this, report](wxCommandEvent&) {
        // Only a list that parses, or an empty box, is stored. Half-typed, invalid text therefore
        // doesn't replace the last good list. The empty box needs its own test because ParseIds
        // refuses an empty list.
        std::vector<std::string> ids;
        wxString why;
        if (idBox->GetValue().empty() || ParseIds(ids, why))
            report(preferences.SetString("exact-ids", idBox->GetValue()));
        ClearStatus();
        Validate();
    });
    outputChoice->Bind(wxEVT_CHOICE, [this, report](wxCommandEvent&) {
        report(preferences.SetBool("create-copies", outputChoice->GetSelection() == 1));
        Validate();
    });
    folderBox->Bind(wxEVT_TEXT, [this, report](wxCommandEvent&) {
        // As long as the typed path isn't absolute, the stored folder stays as it was. Validate
        // still runs and shows the problem.
        if (sw::IsAbsolutePathText(folderBox->GetPath()))
            report(preferences.SetString("output-folder", folderBox->GetPath()));
        Validate();
    });
    suffixBox->Bind(wxEVT_TEXT, [this, report](wxCommandEvent&) {
        if (sw::IsValidFileNameSuffix(suffixBox->GetValue()))
            report(preferences.SetString("suffix", suffixBox->GetValue()));
        Validate();
    });
    // No Validate here: replacing files has no part in its checks.
    replace->Bind(wxEVT_CHECKBOX,
                  [this, report](wxCommandEvent&) { report(preferences.SetBool("replace-existing", replace->GetValue())); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseOutputFolder(); });
    refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ClearStatus();
        RefreshLibraries();
    });
    previewPanel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPreview(); });
    // The button has the id wxID_OK, but this handler doesn't skip the event, so the standard
    // closing on OK doesn't happen. Only OnPreview ends the dialog, after its checks.
    preview->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreview(); });
    owner.Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // Each time the dialog is shown, the earlier result is dropped and the libraries are read
        // again. Hiding must not do this: EndModal hides the dialog right after OnPreview has
        // filled `frozen`, and the caller still has to fetch it.
        if (event.IsShown() && ready) {
            frozen.reset();
            ClearStatus();
            RefreshLibraries();
        }
    });
    owner.SetEscapeId(wxID_CANCEL);
    preview->SetDefault();

    ready = true;
    // The reads above return a default rather than a result flag, so a failed read is found
    // through LastError. It is reported by the same warning as a failed save.
    const bool readOk = preferences.LastError().empty();
    RefreshLibraries();
    if (!readOk)
        ReportPreferenceResult(false);
    // Comes after RefreshLibraries, so the lists and messages already have their text when the
    // size is measured.
    FitToDisplay();
    libraryChoice->SetFocus();
    // Giving a child the focus can make a scrolled window scroll to it, so the move back to the
    // top comes last.
    content->Scroll(0, 0);
}

// Wraps at `wrap`, which the constructor must have scaled before the first label is made.
wxStaticText* DialogExplorerApplyStyle::Impl::CreateLabel(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetForegroundColour(sw::DialogTextColour());
    sw::WrapLabel(*label, wrap);
    return label;
}

qvThemedChoice* DialogExplorerApplyStyle::Impl::CreateChoice(wxWindow* parent, const wxString& name,
                                                             const wxArrayString& items)
{
    auto* choice = new qvThemedChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, items, 0,
                                      wxDefaultValidator, name);
    sw::ApplyThemedComboItemHeight(choice);
    choice->SetForegroundColour(sw::DialogTextColour());
    choice->SetBackgroundColour(sw::DialogBackgroundColour());
    return choice;
}

// Rebuilds the list from disk while keeping the selected id. It leaves `status` alone, so a notice
// set just before the call is still shown by the Validate at the end.
void DialogExplorerApplyStyle::Impl::RefreshLibraries()
{
    libraryError.clear();
    libraryChoice->Clear();
    libraryIds.clear();
    std::vector<swstyles::LibrarySummary> libraries;
    swstyles::Diagnostic diagnostic;
    if (!swstyles::ListLibraries(store, libraries, diagnostic))
        libraryError = _("Style libraries could not be read.") + wxS("\n") +
                       ShownMessage(swstyles::FindingNote(diagnostic.message), diagnostic.message);
    for (const swstyles::LibrarySummary& library : libraries) {
        libraryChoice->Append(wxString::FromUTF8(library.name));
        libraryIds.push_back(library.id);
    }
    // The first library is taken only when nothing was selected. A selected library that is
    // missing is handled below and is not swapped for another.
    if (selectedLibrary.empty() && !libraryIds.empty())
        selectedLibrary = libraryIds.front();
    const auto found = std::find(libraryIds.begin(), libraryIds.end(), selectedLibrary);
    if (found != libraryIds.end()) {
        libraryChoice->SetSelection(static_cast<int>(found - libraryIds.begin()));
    } else if (!selectedLibrary.empty()) {
        // A missing library keeps an entry of its own, so the user sees what was lost. With ids a
        // and b listed and c selected, c is added as entry 2 in both the list and libraryIds. The
        // load below then reports why it can't be used.
        libraryChoice->Append(_("Saved style library is unavailable"));
        libraryIds.push_back(selectedLibrary);
        libraryChoice->SetSelection(static_cast<int>(libraryIds.size() - 1));
    }
    libraryChoice->Enable(!libraryIds.empty());
    // Must come before Validate, which judges the error text and the loaded library this call
    // sets.
    LoadSelectedLibrary();
    Validate();
}

// Reads selectedLibrary from the store and rebuilds the style list. It doesn't call Validate, so
// the caller has to do that afterwards. Any frozen options are dropped, because they belong to the
// earlier load.
void DialogExplorerApplyStyle::Impl::LoadSelectedLibrary()
{
    loaded.reset();
    styleChoice->Clear();
    styleKeys.clear();
    frozen.reset();
    if (!selectedLibrary.empty()) {
        swstyles::StoredLibrary stored;
        swstyles::Diagnostic diagnostic;
        if (swstyles::LoadLibrary(store, selectedLibrary, stored, diagnostic))
            loaded = std::move(stored);
        else
            libraryError = _("The selected style library is unavailable. Choose another library or restore it in "
                             "the Styles panel.") +
                           wxS("\n") + ShownMessage(swstyles::FindingNote(diagnostic.message), diagnostic.message);
    }
    if (loaded) {
        // A library that loads also clears an error left by the listing, so the user can go on
        // working with it.
        libraryError.clear();
        for (const swstyles::ElementStyle& style : loaded->library.styles) {
            styleChoice->Append(wxString::FromUTF8(style.name));
            styleKeys.push_back(style.key);
        }
        // Only an empty selection falls back to the first style. A key that no longer exists stays
        // selected and gets a placeholder entry below. FindSelectedStyle doesn't find it, so
        // Validate asks for another choice.
        if (selectedStyle.empty() && !styleKeys.empty())
            selectedStyle = styleKeys.front();
    }
    const auto found = std::find(styleKeys.begin(), styleKeys.end(), selectedStyle);
    if (found != styleKeys.end()) {
        styleChoice->SetSelection(static_cast<int>(found - styleKeys.begin()));
    } else if (!selectedStyle.empty()) {
        styleChoice->Append(_("Saved style is unavailable"));
        styleKeys.push_back(selectedStyle);
        styleChoice->SetSelection(static_cast<int>(styleKeys.size() - 1));
    }
    // With no library loaded, or an empty one, the list is disabled even if it holds the
    // placeholder.
    styleChoice->Enable(loaded && !loaded->library.styles.empty());
    UpdatePreview();
}

// The pointer leads into `loaded` and is valid only until the next load, so it must not be kept.
// Null means that no library is loaded or that the key isn't in it.
const swstyles::ElementStyle* DialogExplorerApplyStyle::Impl::FindSelectedStyle() const
{
    if (!loaded)
        return nullptr;
    for (const swstyles::ElementStyle& style : loaded->library.styles)
        if (style.key == selectedStyle)
            return &style;
    return nullptr;
}

// An id or key that can't be stored leaves the previously saved pair in place. The order, library
// and then style, is the one the constructor reads.
void DialogExplorerApplyStyle::Impl::SaveStyleSelection()
{
    if (!swstyles::IsSafeKey(selectedLibrary) || !IsRememberableStyleKey(selectedStyle))
        return;
    ReportPreferenceResult(preferences.SetStringList(
        "style-selection", {wxString::FromUTF8(selectedLibrary), wxString::FromUTF8(selectedStyle)}));
}

void DialogExplorerApplyStyle::Impl::UpdatePreview()
{
    // Cleared first, so a style that can't be built or rendered shows an empty checkerboard and
    // not the previous style's picture.
    previewBitmap = wxBitmap();
    if (const swstyles::ElementStyle* style = FindSelectedStyle()) {
        std::string svg;
        swstyles::Diagnostic diagnostic;
        // The dialog keeps its light surface in either appearance, and so
        // does the sample: a dark style stays readable on it.
        if (swstyles::BuildPreviewSvg(*style, svg, diagnostic, "#333333"))
            if (auto document = wxlunasvg::Document::loadFromData(svg)) {
                // The panel is 72 units wide and the picture 68, which leaves 2 on each side for
                // the frame.
                const int side = std::max(1, owner.FromDIP(68));
                const wxlunasvg::Bitmap rendered = document->renderToBitmap(side, side, 0);
                if (rendered.valid())
                    previewBitmap = sw::BitmapFromSvgBitmap(rendered);
            }
        previewPanel->SetToolTip(wxString::FromUTF8(style->name));
    } else {
        previewPanel->UnsetToolTip();
    }
    // No background erase is needed: PaintPreview covers the whole panel.
    previewPanel->Refresh(false);
}

// Paints a checkerboard, the sample and a frame, in that order, so transparent parts of the style
// show the squares through. At 72 units and 8 per cell that makes 9 by 9 cells.
void DialogExplorerApplyStyle::Impl::PaintPreview()
{
    wxAutoBufferedPaintDC dc(previewPanel);
    const wxSize size = previewPanel->GetClientSize();
    const int cell = std::max(1, owner.FromDIP(8));
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int y = 0, row = 0; y < size.y; y += cell, ++row)
        for (int x = 0, column = 0; x < size.x; x += cell, ++column) {
            // Cells whose row and column add up to an even number are the darker ones: (0,0) gets
            // 218, (0,1) gets 245.
            const int grey = (row + column) % 2 == 0 ? 218 : 245;
            dc.SetBrush(wxBrush(wxColour(grey, grey, grey)));
            dc.DrawRectangle(x, y, cell, cell);
        }
    // Centred by the bitmap's real size, with its transparency respected so the squares stay
    // visible.
    if (previewBitmap.IsOk())
        dc.DrawBitmap(previewBitmap, (size.x - previewBitmap.GetWidth()) / 2, (size.y - previewBitmap.GetHeight()) / 2,
                      true);
    const int border = 155;
    dc.SetPen(wxPen(wxColour(border, border, border), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
}

bool DialogExplorerApplyStyle::Impl::ParseIds(std::vector<std::string>& ids, wxString& why) const
{
    if (!ParseExactIds(idBox->GetValue(), ids, why))
        return false;
    // An empty list is refused because empty exactIds mean All artwork later on, as Summary shows.
    // Without this check, choosing exact IDs and typing none would read as everything.
    if (ids.empty()) {
        why = _("Enter at least one exact SVG ID, or choose All artwork.");
        return false;
    }
    return true;
}

// Sets which controls are enabled, shows the first problem found and allows the preview only if
// there is none. The order goes from library to style, IDs, folder and suffix, so the user is told
// about the cause before its consequences. Handlers that change anything checked here must call
// it.
bool DialogExplorerApplyStyle::Impl::Validate()
{
    const bool copies = outputChoice->GetSelection() == 1;
    const bool exact = targetsChoice->GetSelection() == 1;
    for (wxWindow* control : outputControls)
        control->Enable(copies);
    idLabel->Enable(exact);
    idBox->Enable(exact);
    wxString text = libraryError;
    if (text.empty() && selectedLibrary.empty())
        text = _("No saved style libraries are available. Create or import a library in the Styles panel, then "
                 "return here and click Refresh.");
    if (text.empty() && !FindSelectedStyle())
        text = _("The selected style is unavailable. Choose a saved style, or add one in the Styles panel and click "
                 "Refresh.");
    // The IDs are checked only while they are in use, so bad text left in the disabled box doesn't
    // block All artwork. The folder and suffix are likewise checked only for copies.
    if (text.empty() && exact) {
        std::vector<std::string> ids;
        ParseIds(ids, text);
    }
    if (text.empty() && copies) {
        if (!sw::IsAbsolutePathText(folderBox->GetPath()))
            text = _("Choose an absolute output folder.");
        else if (!sw::IsValidFileNameSuffix(suffixBox->GetValue()))
            text = _("The suffix must be a valid filename fragment, not a path.");
    }
    // The notice in `status` appears only when there is no problem to report, and it doesn't
    // disable the button below.
    message->SetLabel(sw::StripLongPathPrefixes(text.empty() ? status : text));
    sw::WrapLabel(*message, wrap);
    preview->Enable(text.empty());
    // The message may now take more or fewer lines, so the rows are laid out again and the scroll
    // range is recomputed.
    content->Layout();
    content->FitInside();
    return text.empty();
}

// Runs the last checks and closes the dialog only if all of them pass. Each failure leaves
// `frozen` empty and the dialog open, with the reason in the message line.
void DialogExplorerApplyStyle::Impl::OnPreview()
{
    frozen.reset();
    if (!Validate())
        return;
    // Validate looked only at the copy in memory. Reading the file again shows whether it was
    // changed or removed since.
    swstyles::StoredLibrary reloaded;
    swstyles::Diagnostic diagnostic;
    if (!swstyles::LoadLibrary(store, selectedLibrary, reloaded, diagnostic)) {
        libraryError = _("The selected style library could not be reloaded. Restore it or choose another saved "
                         "library.") +
                       wxS("\n") + ShownMessage(swstyles::FindingNote(diagnostic.message), diagnostic.message);
        Validate();
        return;
    }
    // A different path or baseline means the user has looked at an outdated style. The refresh
    // loads the new content into `loaded`, so a second click compares against that and can
    // succeed.
    if (!loaded || loaded->path != reloaded.path || !loaded->baseline.Matches(reloaded.baseline)) {
        // Set before the refresh, because the Validate inside it displays the text. If the refresh
        // itself finds a problem, that is shown instead.
        status = _("This style library changed in another window or instance. Review the refreshed style, then click "
                   "Preview Changes again.");
        RefreshLibraries();
        return;
    }
    sw::IconExplorerBatchStyleOptions options;
    // The library's identity, time and bytes come from the read just made, so the options describe
    // exactly the file that was compared.
    options.libraryIdentityValid = reloaded.baseline.trusted;
    options.libraryVolumeSerial = reloaded.baseline.volumeSerial;
    options.libraryFileIndex = reloaded.baseline.fileIndex;
    options.libraryWriteTime = reloaded.baseline.lastWriteTime;
    options.libraryText = reloaded.baseline.bytes;
    options.libraryPath = wxString::FromUTF8(reloaded.path.string());
    options.styleKey = selectedStyle;
    options.mode = applyChoice->GetSelection();
    // For All artwork exactIds stay empty, which is how Summary recognises that choice.
    if (targetsChoice->GetSelection() == 1) {
        wxString why;
        if (!ParseIds(options.exactIds, why)) {
            Validate();
            return;
        }
    }
    const swstyles::LibraryBatchStyleSnapshot snapshot;
    std::string code, verifyMessage;
    // Verify runs only on options that pass IsValid. If IsValid already fails, verifyMessage is
    // empty and the general notice below stands alone.
    if (snapshot.IsValid(options) && snapshot.Verify(options, code, verifyMessage)) {
        // Must be stored before EndModal: once the dialog has closed, the caller can read the
        // options only from here.
        frozen = std::move(options);
        owner.EndModal(wxID_OK);
        return;
    }
    status = _("The saved style could not be validated. Refresh the libraries and review your selection.");
    if (!verifyMessage.empty())
        status += wxS("\n") + ShownMessage({}, verifyMessage);
    Validate();
}

void DialogExplorerApplyStyle::Impl::BrowseOutputFolder()
{
    wxDirDialog chooser(&owner, _("Choose output folder"), folderBox->GetPath());
    if (chooser.ShowModal() == wxID_OK)
        folderBox->SetValue(chooser.GetPath());
}

// Shows the warning at the first failure and keeps it. Later failures change nothing, and a later
// success doesn't remove it. Saving preferences is a convenience, so a failure never blocks the
// preview.
void DialogExplorerApplyStyle::Impl::ReportPreferenceResult(bool ok)
{
    if (ok || warningShown)
        return;
    warningShown = true;
    warning->SetLabel(_("Batch settings could not be saved. You can still preview and run this operation."));
    sw::WrapLabel(*warning, wrap);
    warning->SetToolTip(sw::StripLongPathPrefixes(ShownNote(preferences.LastErrorNote())));
    content->Layout();
}

// Sizes the dialog to its content as far as the display allows, lets the rest scroll and keeps the
// window within the display's work area.
void DialogExplorerApplyStyle::Impl::FitToDisplay()
{
    // A window that isn't on any display gives wxNOT_FOUND; the first display is used then.
    int index = wxDisplay::GetFromWindow(&owner);
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const int widthLimit = std::max(1, area.width - owner.FromDIP(36));
    const int heightLimit = std::max(1, area.height - owner.FromDIP(48));
    content->SetScrollRate(owner.FromDIP(12), owner.FromDIP(12));
    // With the content's minimum at zero, dialogMin below measures only the button row and the
    // spacers around it.
    content->SetMinSize(wxSize(0, 0));
    const wxSize contentMin = content->GetSizer()->GetMinSize();
    const int dialogMin = owner.GetSizer()->GetMinSize().y;
    // The content gets its full height or what the display leaves, whichever is less. At 96 DPI
    // with a work area 1040 high, heightLimit is 992. With a dialogMin of 50, the cap is 992 - 40
    // - 50 = 902, so content 600 high gets 612 and content 1200 high gets 902 and scrolls.
    content->SetMinSize(
        wxSize(std::min(widthLimit, contentMin.x + owner.FromDIP(24)),
               std::min(std::max(1, heightLimit - owner.FromDIP(40) - dialogMin), contentMin.y + owner.FromDIP(12))));
    owner.Fit();
    const wxSize size(std::min(owner.GetSize().x, widthLimit), std::min(owner.GetSize().y, heightLimit));
    owner.SetSize(size);
    // The minimum never exceeds the size just set. On a display that allows a width of only 450,
    // the minimum is 450 and not 480.
    owner.SetMinSize(wxSize(std::min(owner.FromDIP(480), size.x), std::min(owner.FromDIP(360), size.y)));
    content->FitInside();
    owner.CentreOnParent();
    const wxPoint at = owner.GetPosition();
    // Centring on a parent near the edge can push the dialog off the display. With a work area
    // from 0 to 1919 and a width of 600, a left edge of 1700 is moved back to 1319. The outer max
    // gives the top left corner priority.
    owner.Move(std::max(area.x, std::min(at.x, area.GetRight() - size.x)),
               std::max(area.y, std::min(at.y, area.GetBottom() - size.y)));
}

DialogExplorerApplyStyle::DialogExplorerApplyStyle(wxWindow* parent, const wxString& defaultOutputFolder,
                                                   BatchHeaderFactory header, const wxString& stylesFolder)
    : wxDialog(parent, wxID_ANY, _("Apply Style"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Checked before Impl is built, because its constructor calls the factory without testing it.
    if (!header)
        throw std::invalid_argument("Apply Style needs the shared batch header factory.");
    m_impl = std::make_unique<Impl>(*this, defaultOutputFolder, header, stylesFolder);
}

// Defined here, where Impl is a complete type, as deleting it requires.
DialogExplorerApplyStyle::~DialogExplorerApplyStyle() = default;

// The reference leads into the dialog. It ends with the dialog, or earlier when the dialog is
// shown again and `frozen` is cleared, so a caller that needs the options longer must copy them.
const sw::IconExplorerBatchStyleOptions& DialogExplorerApplyStyle::Options() const
{
    if (!m_impl->frozen)
        throw std::logic_error(kFrozenRequired);
    return *m_impl->frozen;
}

// Reads the control directly and, unlike Options, works before anything is frozen.
bool DialogExplorerApplyStyle::CreatesCopies() const
{
    return m_impl->outputChoice->GetSelection() == 1;
}

void DialogExplorerApplyStyle::ExportOptions(sw::IconExplorerExportOptions& options) const
{
    if (!m_impl->frozen)
        throw std::logic_error(kFrozenRequired);
    // Starts from defaults, so nothing the caller had in `options` survives, and then empties both
    // size lists so that no PNG or ICO sizes are requested.
    options = sw::IconExplorerExportOptions();
    options.pngSizes.clear();
    options.icoSizes.clear();
    options.style = *m_impl->frozen;
    // The folder, suffix and replace flag come from the controls, not from `frozen`. They are
    // filled in even when originals are to be modified, so the caller has to ask CreatesCopies
    // whether they apply.
    options.outputFolder = std::filesystem::path(m_impl->folderBox->GetPath().utf8_string());
    options.suffix = m_impl->suffixBox->GetValue().utf8_string();
    options.replaceExisting = m_impl->replace->GetValue();
}

wxString DialogExplorerApplyStyle::Summary() const
{
    if (!m_impl->frozen)
        throw std::logic_error(kFrozenRequired);
    const sw::IconExplorerBatchStyleOptions& frozen = *m_impl->frozen;
    // The key serves as the style's name until the loaded library supplies the real one.
    wxString libraryName, styleName = wxString::FromUTF8(frozen.styleKey);
    if (m_impl->loaded) {
        libraryName = wxString::FromUTF8(m_impl->loaded->library.name);
        for (const swstyles::ElementStyle& style : m_impl->loaded->library.styles)
            if (style.key == frozen.styleKey)
                styleName = wxString::FromUTF8(style.name);
    }
    const wxString modes[] = {_("Complete"), _("Fill only"), _("Stroke only")};
    // The clamp keeps the index within the three names even if the frozen mode is outside 0 to 2,
    // for instance -1 when nothing was selected.
    wxString text = wxString::Format(_("Style library: %s\nStyle: %s\nApply: %s"), libraryName, styleName,
                                     modes[std::clamp(frozen.mode, 0, 2)]);
    text += wxS("\n");
    // The plural form is chosen by an unsigned number, so the count is capped at 1000000000 before
    // the cast, where a larger size could wrap to a wrong form. The number shown is the full
    // count.
    if (frozen.exactIds.empty())
        text += _("Targets: All artwork");
    else
        text += wxString::Format(wxPLURAL("Targets: %llu exact SVG ID (including drawable descendants of groups)",
                                          "Targets: %llu exact SVG IDs (including drawable descendants of groups)",
                                          static_cast<unsigned>(std::min<std::size_t>(frozen.exactIds.size(), 1000000000u))),
                                 static_cast<unsigned long long>(frozen.exactIds.size()));
    // The folder and suffix are mentioned only when copies are made, since they have no effect on
    // originals.
    if (CreatesCopies())
        text += wxString::Format(_("\nOutput folder: %s\nFilename suffix: %s"), m_impl->folderBox->GetValue(),
                                 m_impl->suffixBox->GetValue());
    return text;
}

}  // namespace swstylesui
