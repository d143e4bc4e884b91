// Edit Style and Add All Styles to Library: a dialog edits or collects, the
// panel commits what comes back.
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "styles/ui/StyleCaptureDialog.h"
#include "styles/ui/StyleEditorDialog.h"
#include "styles/ui/StylesPanel.h"
#include "svg/document/qvSvgDocument.h"

namespace swstylesui {

void StylesPanel::EditStyle()
{
    const swstyles::ElementStyle* selected = GetSelectedStyle();
    if (!selected)
        return;
    // The copy and the index are both taken before the dialog runs, so the edited style returns to
    // the slot it came from even if m_selectedIndex changes meanwhile.
    swstyles::StyleLibrary copy = *CurrentLibrary();
    const int index = m_selectedIndex;
    StyleEditorDialog dialog(m_frame ? static_cast<wxWindow*>(m_frame) : this, *selected);
    if (RunEditorDialog(dialog) != wxID_OK)
        return;
    copy.styles[static_cast<std::size_t>(index)] = dialog.GetStyle();
    CommitLibrary(std::move(copy));
}

void StylesPanel::AddAllStylesToLibrary()
{
    // Comes first because the loaded library may be replaced further down, before the commit.
    if (!CheckNoPendingChanges())
        return;
    qvSvgDocument* document = OpenIcon();
    if (sw::IsModalDialogShown() || !document || (m_frame && m_frame->Workspaces().IsExplorerShown()))
        return;
    swstyles::IconStyleCaptureResult capture;
    swstyles::Diagnostic diagnostic;
    if (!swstyles::CaptureIconStyles(document->GetStyleSourceContext(), capture, diagnostic, LockTest())) {
        ReportDiagnostic(diagnostic);
        return;
    }
    std::vector<swstyles::LibrarySummary> libraries;
    // A listing that fails only because some libraries were skipped is still good enough: the
    // dialog then offers those that were listed. Any other failure ends the command.
    if (!swstyles::ListLibraries(m_store, libraries, diagnostic) && diagnostic.code != "styles.skipped_libraries") {
        ReportDiagnostic(diagnostic);
        return;
    }
    const std::string active = m_loaded ? m_loaded->library.id : m_activeId;
    StyleCaptureDialog dialog(m_frame ? static_cast<wxWindow*>(m_frame) : this, capture, m_store, libraries, active);
    if (RunCaptureDialog(dialog) != wxID_OK)
        return;
    const StyleCaptureDialog::Result& result = dialog.GetResult();
    // Confirming the dialog without adding a style leaves the loaded library and the selection
    // untouched.
    if (result.addition.addedCount == 0)
        return;
    // A revision means the destination is already stored, so it is made the loaded library, with
    // that revision as its baseline, before the commit. Without one, m_loaded is cleared so that
    // the commit does not start from the library shown until now.
    if (result.destinationRevision) {
        swstyles::StoredLibrary destination;
        destination.library = result.destination;
        destination.baseline = *result.destinationRevision;
        destination.path = swstyles::ManagedLibraryPath(m_store.Folder(), result.destination.id);
        MakeLoaded(std::move(destination));
    } else {
        m_loaded.reset();
    }
    // The destination's size before the addition is the index of the first added style, as
    // additions go at the end: with five styles present, it is 5. This breaks if they are ever
    // inserted elsewhere.
    const int first = static_cast<int>(result.destination.styles.size());
    m_selectedIndex = first;
    if (!CommitLibrary(result.addition.library))
        return;
    // Reached only after a successful commit, as are the counts below.
    SelectGalleryItem(first, true);
    const auto added = static_cast<unsigned>(result.addition.addedCount);
    // Two counts from the dialog's result are summed. With 3 added, 1 present and 0 skipped, the
    // status reads "3 styles added; 1 already present; 0 sources skipped."
    const auto present = static_cast<unsigned>(result.addition.presentCount + result.presentRowCount);
    const auto skipped = static_cast<unsigned>(capture.skipped.size());
    // Translators: three counts, each already in its plural form: the styles
    // added, those already in the library, and the sources skipped.
    SetStatusText(wxString::Format(_("%s; %s; %s."),
                                   wxString::Format(wxPLURAL("%u style added", "%u styles added", added), added),
                                   wxString::Format(wxPLURAL("%u already present", "%u already present", present),
                                                    present),
                                   wxString::Format(wxPLURAL("%u source skipped", "%u sources skipped", skipped),
                                                    skipped)));
}

}  // namespace swstylesui
