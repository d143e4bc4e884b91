// The panel's view of the Styles folder: reload, the library choice, the
// commit step every library change ends in, pending changes and the library
// commands.
#include <algorithm>

#include <wx/aui/auibar.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include "common/files/SourceFile.h"
#include "common/text/TextConversion.h"
#include "editor/actions/ActionIds.h"
#include "editor/frame/MainFrame.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/library/LibraryFile.h"
#include "styles/ui/StarterStyleLibraries.h"
#include "styles/ui/StylesPanel.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/LongPathPrefixes.h"
#include "ui/ShownNote.h"
#include "ui/ThemedItemControls.h"

namespace swstylesui {

namespace {

// The panel's own second read of a file the store refused to import: only a
// regular file, not a link, never more than the format's limit.
constexpr std::uint64_t kImportReadLimit = swstyles::kMaxLibraryBytes;

// The mark carries its own leading space, so it can be appended straight to a name: "Icons" is
// shown as "Icons *" while unsaved changes are held.
wxString PendingSuffix(bool pending)
{
    return pending ? wxS(" *") : wxString();
}

}  // namespace

// Unsaved edits win over the loaded file, so the gallery, the library choice and the rename
// command all work on what the user last changed. The pointer aims into m_pending or m_loaded and
// must not be kept across a reload, a commit or MakeLoaded. Null means that neither is present.
const swstyles::StyleLibrary* StylesPanel::CurrentLibrary() const
{
    if (m_pending)
        return &*m_pending;
    if (m_loaded)
        return &m_loaded->library;
    return nullptr;
}

// The index is checked against the current library on each call, because a library change can
// leave it past the end: index 4 in a library of three styles gives null, as does -1. The result
// has the same short lifetime as CurrentLibrary's.
const swstyles::ElementStyle* StylesPanel::GetSelectedStyle() const
{
    const swstyles::StyleLibrary* library = CurrentLibrary();
    if (!library || m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(library->styles.size()))
        return nullptr;
    return &library->styles[static_cast<std::size_t>(m_selectedIndex)];
}

// The id is kept in memory even without a configuration object, so ReloadLibraries can still fall
// back on it when nothing is loaded. Flush writes the choice out at once instead of leaving it to
// a later write.
void StylesPanel::RememberActiveId(const std::string& id)
{
    m_activeId = id;
    if (m_config) {
        m_config->Write(kActiveLibraryKey, wxString::FromUTF8(id));
        m_config->Flush();
    }
}

// Replaces the library and its baseline together, since the next save, delete or export passes
// that baseline to the store. Pending changes, the selection and the widgets are left alone, so
// callers handle those themselves. Callers move their record in, and so copy the id out first if
// they need it afterwards.
void StylesPanel::MakeLoaded(swstyles::StoredLibrary stored)
{
    m_loaded = std::move(stored);
}

// Lists the folder, then loads the library that was open before, or the remembered one, or the
// first in the list. The selected style is found again by key, as its index may have moved. With
// interactive set, problems open a message; otherwise they go to the status line.
void StylesPanel::ReloadLibraries(bool interactive)
{
    UpdateIconScopeAvailability();
    // Pending changes must not be replaced by what is on disk, and a held mouse button or capture
    // means the user is in the middle of a gesture on the current items. The busy flag also stops
    // a nested reload, so a command that runs under that flag has to clear it before calling here.
    if (m_pending || m_busy || m_pressedIndex >= 0 || wxWindow::GetCapture())
        return;
    m_busy = true;
    std::vector<swstyles::LibrarySummary> summaries;
    swstyles::Diagnostic diagnostic;
    sw::TextNote notice;
    // When listing fails, the summaries, the loaded library and the selection all stay as they
    // were, because nothing has been assigned to the members yet.
    if (!swstyles::ListLibraries(m_store, summaries, diagnostic, &notice)) {
        if (interactive)
            ReportDiagnostic(diagnostic);
        else
            SetStatusText(ShownMessage(swstyles::FindingNote(diagnostic.message), diagnostic.message));
        m_busy = false;
        return;
    }
    // A listing can succeed and still report skipped libraries. The notice is stored before the
    // refreshes below, since SetStatusText falls back on it when given an empty text; any other
    // outcome clears an earlier notice.
    m_libraryNotice = diagnostic.code == "styles.skipped_libraries" ? ShownMessage(notice, diagnostic.message)
                                                                    : wxString();
    // The key has to be copied now: the selected style lives inside m_loaded, which may be
    // replaced or reset below.
    std::string selectedKey;
    if (const swstyles::ElementStyle* selected = GetSelectedStyle())
        selectedKey = selected->key;
    const std::string target = m_loaded ? m_loaded->library.id : m_activeId;
    m_libraries = std::move(summaries);
    bool unchanged = false;
    bool loadFailed = false;
    swstyles::Diagnostic loadDiagnostic;
    if (m_libraries.empty()) {
        m_loaded.reset();
    } else {
        const auto found = std::find_if(m_libraries.begin(), m_libraries.end(),
                                        [&](const swstyles::LibrarySummary& summary) { return summary.id == target; });
        // If the wanted id has gone from the folder, the first entry takes its place. With
        // libraries A and B listed and C wanted, A is loaded. The list is known not to be empty
        // here.
        const std::string id = found != m_libraries.end() ? found->id : m_libraries.front().id;
        swstyles::StoredLibrary stored;
        if (swstyles::LoadLibrary(m_store, id, stored, loadDiagnostic)) {
            // Same id and same file bytes mean the gallery already shows this content, so its
            // previews, hover state and layout can be kept. The comparison must come before the
            // move, which empties stored.
            unchanged = m_loaded && m_loaded->library.id == stored.library.id &&
                        m_loaded->baseline.bytes == stored.baseline.bytes;
            if (!unchanged)
                MakeLoaded(std::move(stored));
        } else {
            // The library that could not be read is dropped instead of showing its old content
            // beside a new list. The list itself stays, so another library can still be chosen.
            m_loaded.reset();
            loadFailed = true;
        }
    }
    // Starts from no selection, so a style that is no longer in the library ends up unselected
    // instead of its old index pointing at a neighbour.
    m_selectedIndex = -1;
    if (m_loaded && !selectedKey.empty()) {
        const auto& styles = m_loaded->library.styles;
        for (std::size_t i = 0; i < styles.size(); ++i)
            if (styles[i].key == selectedKey)
                m_selectedIndex = static_cast<int>(i);
    }
    RefreshLibraryChoice();
    if (!unchanged)
        RefreshGallery();
    // Reported after the refreshes because both of them end up resetting the status text, which
    // would wipe the message.
    if (loadFailed) {
        if (interactive)
            ReportDiagnostic(loadDiagnostic);
        else
            SetStatusText(ShownMessage(swstyles::FindingNote(loadDiagnostic.message), loadDiagnostic.message));
    } else if (interactive && !m_libraryNotice.empty()) {
        Ask(m_libraryNotice, wxOK | wxICON_WARNING, _("Style Libraries"));
    }
    m_busy = false;
}

// Rebuilds the control from m_libraries in the same order, so an item's position doubles as the
// index SelectLibrary receives. It also resets the status text, so callers with a message to show
// must set it afterwards.
void StylesPanel::RefreshLibraryChoice()
{
    const swstyles::StyleLibrary* current = CurrentLibrary();
    const bool pending = m_pending.has_value();
    m_libraryChoice->Clear();
    int selection = wxNOT_FOUND;
    for (const swstyles::LibrarySummary& summary : m_libraries) {
        wxString text = wxString::FromUTF8(summary.name);
        if (current && summary.id == current->id) {
            // The name comes from the current library and not from the summary, so an unsaved
            // rename is visible here before the file has changed.
            text = wxString::FromUTF8(current->name) + PendingSuffix(pending);
            selection = static_cast<int>(m_libraryChoice->GetCount());
        }
        m_libraryChoice->Append(text);
    }
    // A library whose creation failed, or one imported just before the reload, has no summary yet.
    // It is added at the end: with two listed libraries it becomes item 2, an index that
    // SelectLibrary rejects as out of range.
    if (current && selection == wxNOT_FOUND) {
        selection = static_cast<int>(m_libraryChoice->GetCount());
        m_libraryChoice->Append(wxString::FromUTF8(current->name) + PendingSuffix(pending));
    }
    if (m_libraryChoice->GetCount() == 0) {
        m_libraryChoice->Append(_("No style libraries"));
        selection = 0;
    }
    m_libraryChoice->SetSelection(selection);
    // Switching is blocked while changes are pending, and there is nothing to pick when only the
    // placeholder text is present.
    m_libraryChoice->Enable(!m_libraries.empty() && !pending);
    m_libraryChoice->SetToolTip(current ? wxString::FromUTF8(current->name)
                                        : _("Create a library or save a style from one selected element"));
    SetStatusText(wxString());
}

void StylesPanel::SelectLibrary(int index)
{
    // Also covers the placeholder item: it is item 0 while m_libraries is empty, so choosing it
    // does nothing.
    if (index < 0 || index >= static_cast<int>(m_libraries.size()))
        return;
    if (!CheckNoPendingChanges()) {
        // The control already shows the item the user clicked. Rebuilding it puts the selection
        // back on the library that is really current; the failed load below needs the same step.
        RefreshLibraryChoice();
        return;
    }
    swstyles::StoredLibrary stored;
    swstyles::Diagnostic diagnostic;
    if (!swstyles::LoadLibrary(m_store, m_libraries[static_cast<std::size_t>(index)].id, stored, diagnostic)) {
        ReportDiagnostic(diagnostic);
        RefreshLibraryChoice();
        return;
    }
    // Copied before stored is moved away. The new library is loaded into a local first, so a
    // failure leaves the open one untouched.
    const std::string id = stored.library.id;
    MakeLoaded(std::move(stored));
    m_selectedIndex = -1;
    RememberActiveId(id);
    m_gallery->Scroll(0, 0);
    RefreshLibraryChoice();
    RefreshGallery();
}

// Needed whenever the current library's content is replaced: cached previews and the hover index
// belong to the old styles. The layout is recomputed before repainting, and the screen reader is
// told last, once the new items are in place.
void StylesPanel::RefreshGallery()
{
    m_previewCache.clear();
    m_hoverIndex = -1;
    m_gallery->UnsetToolTip();
    UpdateGalleryLayout();
    SetStatusText(wxString());
    m_gallery->Refresh(false);
    if (m_galleryScreenReader)
        m_galleryScreenReader->ChildrenChanged();
}

wxString StylesPanel::StatusText() const
{
    return m_statusText;
}

// An empty text means "return to the default", not "show nothing": the pending reminder comes
// first, then the notice about skipped libraries, and the label is hidden only if neither applies.
void StylesPanel::SetStatusText(const wxString& given)
{
    wxString text = given;
    if (text.empty())
        text = m_pending ? _("Changes not saved. Use Retry Save or Save Pending Changes as New Library.")
                         : m_libraryNotice;
    text = sw::StripLongPathPrefixes(text);
    m_statusText = text;
    m_statusLabel->SetLabel(text);
    m_statusLabel->SetToolTip(text);
    const bool show = !text.empty();
    // The parent is laid out again only when the label appears or disappears, not for each change
    // of text.
    if (m_statusLabel->IsShown() != show) {
        m_statusLabel->Show(show);
        m_statusLabel->GetParent()->Layout();
    }
    // The delete button follows the selection here, so code that changes the selection must also
    // pass through this method to keep the toolbar right. The toolbar may be absent.
    if (m_toolbar) {
        m_toolbar->EnableTool(ActionId(Action::DeleteStyle), GetSelectedStyle() != nullptr);
        m_toolbar->Refresh(false);
    }
}

// Takes the whole changed library by value and tries to store it. On success it becomes the loaded
// library with a fresh baseline; on failure it is kept in m_pending, while m_loaded still holds
// the last stored version. Callers set m_selectedIndex to suit the new content before calling.
bool StylesPanel::CommitLibrary(swstyles::StyleLibrary library)
{
    swstyles::StoredLibrary stored;
    swstyles::Diagnostic diagnostic;
    // The id decides between the two: an id equal to the loaded library's saves over that file,
    // checked against its baseline, and any other id creates a library. A caller that wants a
    // separate copy therefore only needs to give it a new id.
    const bool saved = m_loaded && m_loaded->library.id == library.id
                           ? swstyles::SaveLibrary(m_store, library, m_loaded->baseline, stored, diagnostic)
                           : swstyles::CreateLibrary(m_store, library, stored, diagnostic);
    if (saved) {
        // Must precede the refreshes, because CurrentLibrary prefers the pending copy and they
        // would otherwise still show the name with its mark.
        m_pending.reset();
        // Both the summary and the id are taken while stored is still whole; the move below
        // empties it.
        swstyles::LibrarySummary summary{stored.library.id, stored.library.name, stored.library.styles.size()};
        const std::string id = stored.library.id;
        MakeLoaded(std::move(stored));
        RememberActiveId(id);
        // The list is patched in place, without reading the folder again. A new library goes to
        // the end until the next reload brings the store's own order.
        auto found = std::find_if(m_libraries.begin(), m_libraries.end(),
                                  [&](const swstyles::LibrarySummary& entry) { return entry.id == id; });
        if (found != m_libraries.end())
            *found = summary;
        else
            m_libraries.push_back(summary);
        RefreshLibraryChoice();
        RefreshGallery();
        return true;
    }
    // From here on CurrentLibrary returns this copy, so the gallery shows the edits that failed to
    // save. m_loaded keeps its old baseline, which a retry under the same id passes to the store
    // again.
    m_pending = std::move(library);
    RefreshLibraryChoice();
    RefreshGallery();
    // The reason is the store's own finding, looked up whole.
    const sw::TextNote kept = sw::TextNote(wxTRANSLATE("{reason}\nThe last saved file was preserved. Your pending "
                                                       "changes remain in this panel; use Retry Save or Save Pending "
                                                       "Changes as New Library."))
                                  .Part("reason", sw::TextNote(diagnostic.message));
    // Replaced only after the note above has taken the store's reason from it. The diagnostic then
    // carries the full English text, and the note travels beside it for display.
    diagnostic.message = sw::EnglishNote(kept);
    ReportDiagnostic(diagnostic, kept);
    return false;
}

// The gate for commands that would replace the current library or need it to match its file. It
// explains the refusal itself, so callers just return.
bool StylesPanel::CheckNoPendingChanges()
{
    if (!m_pending)
        return true;
    Ask(_("Save the pending library changes first. Use Retry Save, or Save Pending Changes as New Library to keep "
          "both versions after a conflict."),
        wxOK | wxICON_INFORMATION, _("Styles"));
    return false;
}

// True means closing may go on. Nothing is discarded here; a Yes only permits it, and No is the
// default button so that a stray Enter keeps the changes.
bool StylesPanel::ConfirmCloseWithPendingChanges()
{
    if (!m_pending)
        return true;
    return Ask(_("Style library changes have not been saved. Close without saving these changes? Choose No to "
                 "return and use Retry Save or Save Pending Changes as New Library."),
               wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, _("Unsaved Style Library")) == wxYES;
}

// Writes to name only when it returns true, so callers may pass a field of the copy they are
// preparing. Surrounding blanks are removed: "  Blue " gives "Blue", and a name of blanks alone is
// refused with a message instead of asking again.
bool StylesPanel::PromptForStyleName(const wxString& caption, const wxString& defaultName, std::string& name)
{
    wxString text;
    if (!m_interaction.textEntry(m_frame ? static_cast<wxWindow*>(m_frame) : this, caption, defaultName, text))
        return false;
    text.Trim(true).Trim(false);
    if (text.empty()) {
        Ask(_("Please enter a name."), wxOK | wxICON_INFORMATION, caption);
        return false;
    }
    name = text.utf8_string();
    return true;
}

void StylesPanel::NewLibrary()
{
    if (!CheckNoPendingChanges())
        return;
    swstyles::StyleLibrary library;
    library.id = swstyles::GenerateStyleKey("library");
    if (!PromptForStyleName(_("New Style Library"), _("My Styles"), library.name))
        return;
    // Cleared only after the prompt, so cancelling keeps the selection. The fresh id leads
    // CommitLibrary to create a library and not to save over the loaded one.
    m_selectedIndex = -1;
    CommitLibrary(std::move(library));
}

// Works on pending changes too, as there is no pending check here: the copy then includes the
// unsaved edits, and the commit tries to store them together with the new name. The id stays the
// same, so the rename goes to the same library.
void StylesPanel::RenameLibrary()
{
    const swstyles::StyleLibrary* current = CurrentLibrary();
    if (!current)
        return;
    swstyles::StyleLibrary copy = *current;
    if (!PromptForStyleName(_("Rename Style Library"), wxString::FromUTF8(copy.name), copy.name))
        return;
    CommitLibrary(std::move(copy));
}

void StylesPanel::DeleteLibrary()
{
    // Only a library that exists in the store can be deleted, hence the test of m_loaded and not
    // of CurrentLibrary.
    if (!m_loaded || !CheckNoPendingChanges())
        return;
    if (Ask(_("Delete the selected style library? A recovery copy will be kept as .last-deleted.qvstyle; it replaces "
              "the previous recovery copy. Existing icons will not change."),
            wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, _("Delete Style Library")) != wxYES)
        return;
    swstyles::Diagnostic diagnostic;
    // The baseline goes along so that the store can tell which version of the file the user was
    // looking at. On failure the library stays loaded.
    if (!swstyles::DeleteLibrary(m_store, m_loaded->library.id, m_loaded->baseline, diagnostic)) {
        ReportDiagnostic(diagnostic);
        return;
    }
    m_loaded.reset();
    m_selectedIndex = -1;
    // The command runs with the busy flag set by ManageLibrary, and ReloadLibraries returns at
    // once while it is set. Without this the deleted library would stay in the list.
    m_busy = false;
    ReloadLibraries(true);
}

// Lets the store import the file first. Only if that fails is the file read a second time here, to
// see whether its id is already installed; in that case the user may take a copy under a new id.
// Any other failure is reported with the store's first diagnostic.
void StylesPanel::ImportLibrary()
{
    if (!CheckNoPendingChanges())
        return;
    const wxString path = m_interaction.chooseImportFile(m_frame ? static_cast<wxWindow*>(m_frame) : this);
    if (path.empty())
        return;
    const std::filesystem::path source(sw::WxToPathBytes(path));
    swstyles::StoredLibrary stored;
    swstyles::Diagnostic diagnostic;
    if (swstyles::ImportLibrary(m_store, source, stored, diagnostic)) {
        const std::string id = stored.library.id;
        // Loading and remembering the import first makes the reload below aim at it, since
        // ReloadLibraries looks for the id of m_loaded.
        MakeLoaded(std::move(stored));
        RememberActiveId(id);
        m_selectedIndex = -1;
        RefreshLibraryChoice();
        RefreshGallery();
        m_busy = false;
        ReloadLibraries(true);
        return;
    }
    // A FIFO or a device would block or never end: only a regular file that
    // is not a link is read again, and never past the format's limit.
    sw::DiskBaseline snapshot;
    swstyles::StyleLibrary parsed;
    swstyles::Diagnostic parseDiagnostic;
    // If this read or parse fails too, the store's own reason is the one shown; parseDiagnostic is
    // not reported.
    if (!sw::ReadSourceFileSnapshot(source, snapshot, nullptr, kImportReadLimit) ||
        !swstyles::ParseStyleLibrary(snapshot.bytes, parsed, parseDiagnostic)) {
        ReportDiagnostic(diagnostic);
        return;
    }
    const bool installed = std::any_of(m_libraries.begin(), m_libraries.end(),
                                       [&](const swstyles::LibrarySummary& entry) { return entry.id == parsed.id; });
    if (!installed) {
        ReportDiagnostic(diagnostic);
        return;
    }
    if (Ask(_("This library is already installed. Import an independent copy instead?"),
            wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, _("Import Style Library")) != wxYES)
        return;
    // A new id makes the copy independent and sends CommitLibrary down its create path. If that
    // save fails, the copy is held as pending like any other change.
    parsed.id = swstyles::GenerateStyleKey("library");
    if (!PromptForStyleName(_("Import Style Library"), wxString::FromUTF8(parsed.name) + _(" (copy)"), parsed.name))
        return;
    m_selectedIndex = -1;
    CommitLibrary(std::move(parsed));
}

void StylesPanel::ExportLibrary()
{
    // The export is made from the stored library, so unsaved edits have to be settled first;
    // otherwise the exported file would lack what the panel shows.
    if (!m_loaded || !CheckNoPendingChanges())
        return;
    const wxString path = m_interaction.chooseExportFile(
        m_frame ? static_cast<wxWindow*>(m_frame) : this,
        wxString::FromUTF8(swstyles::MakeExportFileName(m_loaded->library.name)));
    if (path.empty())
        return;
    swstyles::Diagnostic diagnostic;
    if (!swstyles::ExportLibrary(m_store, m_loaded->library.id, std::filesystem::path(sw::WxToPathBytes(path)), true,
                                 diagnostic, m_loaded->baseline))
        ReportDiagnostic(diagnostic);
}

void StylesPanel::RetrySave()
{
    if (!m_pending)
        return;
    // Passing the value makes a copy, so CommitLibrary can reset or reassign m_pending without
    // touching its own argument. If the save fails again, the same changes become pending once
    // more.
    CommitLibrary(*m_pending);
}

void StylesPanel::SavePendingAsNewLibrary()
{
    if (!m_pending)
        return;
    swstyles::StyleLibrary copy = *m_pending;
    // The changed id keeps the loaded library's file out of this save, which is what preserves
    // both versions after a conflict. Until CommitLibrary runs only the local copy is altered, so
    // cancelling the prompt leaves the pending changes as they were.
    copy.id = swstyles::GenerateStyleKey("library");
    if (!PromptForStyleName(_("Save Pending Changes as New Library"), wxString::FromUTF8(m_pending->name) + _(" (copy)"),
                            copy.name))
        return;
    CommitLibrary(std::move(copy));
}

void StylesPanel::OpenStylesFolder()
{
    const std::filesystem::path folder = m_store.Folder();
    std::error_code error;
    // The error_code overload returns false instead of throwing when the folder cannot be
    // examined, so a missing folder leads to the explanation at the end.
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
        const wxString path = sw::PathBytesToWx(folder.string());
        if (!m_interaction.openFolder(path))
            Ask(wxString::Format(_("Failed to open folder: %s"), sw::PathForDisplay(path)), wxOK | wxICON_ERROR, _("Open Styles Folder"));
        return;
    }
    Ask(_("The Styles folder is created when you first save or import a library."), wxOK | wxICON_INFORMATION,
        _("Open Styles Folder"));
}

// The entry for panel commands. It ignores a command while another is running, as dialogs opened
// by a command can let further events in, and holds the busy flag for the whole of
// RunPanelCommand.
void StylesPanel::ManageLibrary(Action action)
{
    if (m_busy)
        return;
    if (action == Action::AddAllStylesToLibrary && !CanAddAllStyles())
        return;
    if (action == Action::EmbedOrRemoveStyles) {
        const qvSvgDocument* document = OpenIcon();
        // The document itself decides between embedding and removing, by the same test
        // BuildLibraryMenu uses for its label, so the entry does what it says.
        const bool remove = document && swsvgstyles::HasStyleSheet(*document);
        if ((remove ? CanRemoveEmbeddedStyles(nullptr) : CanEmbedStyles(nullptr)) && m_frame) {
            wxCommandEvent command(wxEVT_MENU, sw::kCommandEmbedStyles);
            // A window that does not route the command yet still gets the
            // flow the command would have run.
            if (!m_frame->GetEventHandler()->ProcessEvent(command)) {
                if (remove)
                    RemoveEmbeddedStyles();
                else
                    EmbedStylesInIcon();
            }
        }
        // Returns before the flag is set: this action goes through the frame's event handling, and
        // its availability tests expect an idle panel.
        return;
    }
    m_busy = true;
    RunPanelCommand(action);
    m_busy = false;
}

// Expects to be called with m_busy set. Branches that reload the libraries have to clear it first,
// and ManageLibrary clears it at the end in any case.
void StylesPanel::RunPanelCommand(Action action)
{
    switch (action) {
    case Action::ShowLibraryMenu:
        if (wxAuiToolBarItem* tool = m_toolbar->FindTool(ActionId(Action::ShowLibraryMenu))) {
            const wxRect rect = m_toolbar->GetToolRect(tool->GetId());
            // Opens the menu on the button's lowest pixel row, at its left edge: a button at y 2
            // with height 24 gives y 25, converted from toolbar to screen coordinates.
            ShowLibraryMenu(false, m_toolbar->ClientToScreen(wxPoint(rect.x, rect.y + rect.height - 1)));
        }
        break;
    case Action::NewStyleFromSelection:
        CaptureStyleFromSelection(false);
        break;
    case Action::DeleteStyle:
        DeleteStyle();
        break;
    case Action::NewLibrary:
        NewLibrary();
        break;
    case Action::RenameLibrary:
        RenameLibrary();
        break;
    case Action::DeleteLibrary:
        DeleteLibrary();
        break;
    case Action::ImportLibrary:
        ImportLibrary();
        break;
    case Action::ExportLibrary:
        ExportLibrary();
        break;
    case Action::RefreshLibraries:
        // ReloadLibraries refuses to run while the flag that ManageLibrary has just set is still
        // up.
        m_busy = false;
        ReloadLibraries(true);
        break;
    case Action::OpenStylesFolder:
        OpenStylesFolder();
        break;
    case Action::UpdateStyleFromSelection:
        CaptureStyleFromSelection(true);
        break;
    case Action::DuplicateStyle:
        DuplicateStyle();
        break;
    case Action::RenameStyle:
        RenameStyle();
        break;
    case Action::SortStylesByName:
        SortStylesByName();
        break;
    case Action::ApplyComplete:
        ApplySavedStyle(0);
        break;
    case Action::ApplyFillOnly:
        ApplySavedStyle(1);
        break;
    case Action::ApplyStrokeOnly:
        ApplySavedStyle(2);
        break;
    case Action::RetrySave:
        RetrySave();
        break;
    case Action::SavePendingAsNewLibrary:
        SavePendingAsNewLibrary();
        break;
    case Action::EditStyle:
        EditStyle();
        break;
    case Action::AddAllStylesToLibrary:
        AddAllStylesToLibrary();
        break;
    case Action::EmbedOrRemoveStyles:
        // Handled before the busy flag: the embed flow is the window's.
        break;
    }
}

// Builds a fresh menu from the present state and hands ownership to the caller. Commands that need
// a stored library or would replace the current one are disabled while changes are pending, but
// editing, renaming and sorting stay available because they work on the pending copy.
std::unique_ptr<wxMenu> StylesPanel::BuildLibraryMenu(bool withApply)
{
    auto menu = std::make_unique<wxMenu>();
    const bool selected = GetSelectedStyle() != nullptr;
    const bool current = CurrentLibrary() != nullptr;
    const bool pending = m_pending.has_value();
    const auto add = [&](Action action, const wxString& label, bool enabled, const wxString& help = wxString()) {
        wxMenuItem* item = menu->Append(ActionId(action), label, help);
        item->Enable(enabled);
    };
    if (withApply) {
        add(Action::ApplyComplete, _("Apply Complete Appearance"), selected,
            _("Apply fill, stroke, opacity, fill rule and supported appearance properties"));
        add(Action::ApplyFillOnly, _("Apply Fill Only"), selected,
            _("Apply fill paint, fill opacity and fill rule; leave stroke and element opacity unchanged"));
        add(Action::ApplyStrokeOnly, _("Apply Stroke Only"), selected,
            _("Apply stroke paint, stroke opacity, width, dashes, caps and joins; leave fill and element opacity "
              "unchanged"));
        menu->AppendSeparator();
    }
    // Entries that test availability answer as if the panel were idle.
    const bool wasBusy = m_busy;
    // The menu can be built from inside a running command, ShowLibraryMenu, when the flag is up.
    // It is lowered just for these tests and then restored, so the entries are not greyed out for
    // that reason alone.
    m_busy = false;
    const bool canAddAll = CanAddAllStyles();
    const qvSvgDocument* document = OpenIcon();
    const bool remove = document && swsvgstyles::HasStyleSheet(*document);
    const bool canEmbed = remove ? CanRemoveEmbeddedStyles(nullptr) : CanEmbedStyles(nullptr);
    m_busy = wasBusy;
    add(Action::NewStyleFromSelection, _("New Style from Selection..."), true);
    add(Action::AddAllStylesToLibrary, _("Add All Styles to Library..."), canAddAll);
    add(Action::EditStyle, _("Edit Style..."), selected);
    add(Action::UpdateStyleFromSelection, _("Update Style from Selection..."), selected);
    add(Action::DuplicateStyle, _("Duplicate Style..."), selected);
    add(Action::RenameStyle, _("Rename Style..."), selected);
    add(Action::DeleteStyle, _("Delete Style..."), selected);
    add(Action::SortStylesByName, _("Sort Styles by Name"), current);
    menu->AppendSeparator();
    if (remove)
        add(Action::EmbedOrRemoveStyles, _("Remove Embedded Styles..."), canEmbed,
            _("Remove shared styles while preserving this icon's appearance"));
    else
        add(Action::EmbedOrRemoveStyles, _("Embed Styles in Icon..."), canEmbed,
            _("Embed shared styles from this icon's appearance"));
    menu->AppendSeparator();
    add(Action::NewLibrary, _("New Library..."), !pending);
    add(Action::RenameLibrary, _("Rename Library..."), current);
    // Tests m_loaded and not current: a library that exists only as pending changes has no file to
    // delete or export.
    add(Action::DeleteLibrary, _("Delete Library..."), m_loaded && !pending);
    add(Action::ImportLibrary, _("Import Library..."), !pending);
    add(Action::ExportLibrary, _("Export Library..."), m_loaded && !pending);
    add(Action::RefreshLibraries, _("Refresh Libraries"), !pending);
    add(Action::OpenStylesFolder, _("Open Styles Folder"), true);
    if (pending) {
        menu->AppendSeparator();
        add(Action::RetrySave, _("Retry Save"), true);
        add(Action::SavePendingAsNewLibrary, _("Save Pending Changes as New Library..."), true);
    }
    return menu;
}

void StylesPanel::ShowLibraryMenu(bool withApply, const wxPoint& screenPosition)
{
    // PopupMenu does not take ownership, so this pointer has to outlive the call; it frees the
    // menu after the popup has closed.
    std::unique_ptr<wxMenu> menu = BuildLibraryMenu(withApply);
    const bool wasBusy = m_busy;
    // A chosen command arrives while PopupMenu is still running. If the menu was opened through
    // ManageLibrary the flag is up, and the choice would be ignored as a second command. The
    // earlier value is put back once the menu closes.
    m_busy = false;
    PopupMenu(menu.get(), ScreenToClient(screenPosition));
    m_busy = wasBusy;
}

}  // namespace swstylesui
