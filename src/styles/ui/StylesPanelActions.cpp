// Actions on single saved styles: capture from the selection, update,
// duplicate, rename, delete, sort, and applying a style to the selection or
// to the drawing defaults.
#include <algorithm>

#include "commands/history/CommandHistory.h"
#include "editor/frame/MainFrame.h"
#include "styles/library/DefaultsStyling.h"
#include "styles/library/DrawingDefaults.h"
#include "styles/library/StyleCapture.h"
#include "styles/ui/StylesPanel.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace swstylesui {

namespace {

// Gives a target only when the document has an element model and exactly one element is selected.
// Any other case gives an empty optional, which ApplySavedStyle passes on unchanged, so an empty
// selection and a multiple one are treated alike.
std::optional<swstyles::CaptureTarget> SelectionCaptureTarget(qvSvgDocument* document,
                                                              const std::vector<wxlunasvg::SVGElement*>& selection)
{
    if (!document || !document->GetElementModel() || selection.size() != 1)
        return std::nullopt;
    swstyles::CaptureTarget target;
    target.document = document->GetElementModel();
    target.element = selection.front();
    target.serial = static_cast<std::uint64_t>(selection.front()->serial());
    target.tagName = swstyles::ElementTagName(selection.front());
    return target;
}

}  // namespace

// With update set, the capture overwrites the selected style; otherwise it becomes a new style at
// the end of the library. Every question that can cancel comes before the library is copied and
// before m_selectedIndex changes, so backing out leaves both as they were.
void StylesPanel::CaptureStyleFromSelection(bool update)
{
    const swstyles::ElementStyle* selected = GetSelectedStyle();
    if (update && !selected)
        return;
    qvSvgDocument* document = OpenIcon();
    // Without an open icon or a frame the selection stays empty. The size test below therefore
    // also covers a null document, which is dereferenced further down without a test of its own.
    const std::vector<wxlunasvg::SVGElement*> selection =
        document && m_frame ? m_frame->Layers().Selection() : std::vector<wxlunasvg::SVGElement*>();
    if (selection.size() != 1) {
        Ask(_("Select exactly one drawable element to capture its appearance. Groups and multiple selections cannot "
              "be captured as one style."),
            wxOK | wxICON_INFORMATION, _("New Style from Selection"));
        return;
    }
    swstyles::ElementStyle style;
    // An update starts from a copy of the selected style, so it brings along the existing key and
    // name and no name is asked for. A new style gets a fresh key here and its name from the
    // prompt below.
    if (update)
        style = *selected;
    else
        style.key = swstyles::GenerateStyleKey("style");
    const swstyles::StyleSourceContext context = document->GetStyleSourceContext();
    swstyles::Diagnostic diagnostic;
    std::vector<std::string> notes;
    if (!swstyles::CheckUnmappedSource(context, diagnostic) ||
        !swstyles::CaptureShapeStyle(context, wxlunasvg::Element(selection.front()), style, diagnostic, &notes,
                                     LockTest())) {
        ReportDiagnostic(diagnostic);
        return;
    }
    if (update) {
        if (Ask(_("Replace the selected saved style with the selected element's appearance? Icons already using the "
                  "style will not change."),
                wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, _("Update Style from Selection")) != wxYES)
            return;
    } else if (!PromptForStyleName(_("New Style from Selection"), _("New Style"), style.name)) {
        return;
    }
    // The capture goes into a copy of the current library. When there is none, a library with a
    // generated id is started, so the first capture needs no library to exist.
    swstyles::StyleLibrary copy;
    if (const swstyles::StyleLibrary* current = CurrentLibrary()) {
        copy = *current;
    } else {
        copy.id = swstyles::GenerateStyleKey("library");
        copy.name = _("My Styles").utf8_string();
    }
    if (update) {
        copy.styles[static_cast<std::size_t>(m_selectedIndex)] = std::move(style);
    } else {
        copy.styles.push_back(std::move(style));
        // The selection moves to the new style before the commit: with three styles in the
        // library, the fourth is appended and index 3 is selected.
        m_selectedIndex = static_cast<int>(copy.styles.size()) - 1;
    }
    CommitLibrary(std::move(copy));
    // The notes gathered during the capture are held back until the style has been confirmed and
    // committed, and are then shown together, one to a line.
    if (!notes.empty()) {
        wxString text;
        for (const std::string& note : notes)
            text << wxString::FromUTF8(note) << wxS("\n");
        Ask(text, wxOK | wxICON_INFORMATION, _("Style Appearance"));
    }
}

void StylesPanel::DuplicateStyle()
{
    const swstyles::ElementStyle* selected = GetSelectedStyle();
    if (!selected)
        return;
    // Dereferenced without a test: a selected style is taken to imply a current library. The
    // rename, delete and edit actions rely on the same rule.
    swstyles::StyleLibrary copy = *CurrentLibrary();
    swstyles::ElementStyle style = *selected;
    // The duplicate needs a key of its own, because SortStylesByName finds the selected style
    // again by key and not by name.
    style.key = swstyles::GenerateStyleKey("style");
    if (!PromptForStyleName(_("Duplicate Style"), wxString::FromUTF8(selected->name) + _(" (copy)"), style.name))
        return;
    // The duplicate goes directly behind its original and becomes the selection: duplicating index
    // 2 inserts at index 3 and selects 3.
    copy.styles.insert(copy.styles.begin() + m_selectedIndex + 1, std::move(style));
    ++m_selectedIndex;
    CommitLibrary(std::move(copy));
}

void StylesPanel::RenameStyle()
{
    const swstyles::ElementStyle* selected = GetSelectedStyle();
    if (!selected)
        return;
    swstyles::StyleLibrary copy = *CurrentLibrary();
    // A reference into the copy, so the prompt writes the new name straight into the library about
    // to be committed. The key is left alone, and a cancelled prompt merely drops the copy.
    swstyles::ElementStyle& style = copy.styles[static_cast<std::size_t>(m_selectedIndex)];
    if (!PromptForStyleName(_("Rename Style"), wxString::FromUTF8(selected->name), style.name))
        return;
    CommitLibrary(std::move(copy));
}

void StylesPanel::DeleteStyle()
{
    const swstyles::ElementStyle* selected = GetSelectedStyle();
    if (!selected)
        return;
    if (Ask(wxString::Format(_("Delete style '%s' from this library? Existing icons will not change. Library edits "
                               "are not part of Editor Undo."),
                             wxString::FromUTF8(selected->name)),
            wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, _("Delete Style")) != wxYES)
        return;
    swstyles::StyleLibrary copy = *CurrentLibrary();
    copy.styles.erase(copy.styles.begin() + m_selectedIndex);
    // The index stays, and so names the style that followed the deleted one, unless the last was
    // deleted. Of three styles, deleting index 2 selects 1; deleting the only style gives -1,
    // which means no selection.
    m_selectedIndex = std::min(m_selectedIndex, static_cast<int>(copy.styles.size()) - 1);
    CommitLibrary(std::move(copy));
}

void StylesPanel::SortStylesByName()
{
    const swstyles::StyleLibrary* current = CurrentLibrary();
    if (!current)
        return;
    swstyles::StyleLibrary copy = *current;
    // Sorting moves the styles, so the selection is remembered by key and looked up again
    // afterwards.
    std::string selectedKey;
    if (const swstyles::ElementStyle* selected = GetSelectedStyle())
        selectedKey = selected->key;
    // Case is ignored and the sort is stable, so names differing only in case keep their order: b,
    // A, B becomes A, b, B.
    std::stable_sort(copy.styles.begin(), copy.styles.end(),
                     [](const swstyles::ElementStyle& a, const swstyles::ElementStyle& b) {
                         return wxString::FromUTF8(a.name).CmpNoCase(wxString::FromUTF8(b.name)) < 0;
                     });
    m_selectedIndex = -1;
    for (std::size_t i = 0; i < copy.styles.size(); ++i)
        if (!selectedKey.empty() && copy.styles[i].key == selectedKey)
            m_selectedIndex = static_cast<int>(i);
    CommitLibrary(std::move(copy));
}

// Applies to the selected elements when an icon is open and something is selected, otherwise to
// the defaults for new drawing. Only the first path submits a command to the history. In both, a
// failure is reported and the steps after it are skipped.
void StylesPanel::ApplySavedStyle(int mode)
{
    const swstyles::ElementStyle* selected = GetSelectedStyle();
    if (!selected)
        return;
    // Held by value, so the steps below do not depend on a pointer into the library.
    const swstyles::ElementStyle style = *selected;
    qvSvgDocument* document = OpenIcon();
    const std::vector<wxlunasvg::SVGElement*> selection =
        document && m_frame ? m_frame->Layers().Selection() : std::vector<wxlunasvg::SVGElement*>();
    swstyles::Diagnostic diagnostic;
    if (document && !selection.empty()) {
        std::unique_ptr<sw::Command> command;
        std::uint64_t targetCount = 0;
        // The refresh callback captures the frame pointer and not this, so it does not need the
        // panel. The frame is not null here, since a selection can only have come from it.
        sw::MainFrame* frame = m_frame;
        if (!document->PrepareApplyStyle(selection, style, static_cast<swstyles::ApplyMode>(mode), command,
                                         targetCount, diagnostic, [frame] { RefreshViewsAfterStyleEdit(frame); },
                                         LockTest())) {
            ReportDiagnostic(diagnostic);
            return;
        }
        // Preparing can succeed without producing a command; then nothing enters the history, but
        // the drawing defaults are still taken from the selection below.
        if (command)
            m_frame->Tools().History().Submit(std::move(command));
        swstyles::CaptureDrawingDefaultsFromSelection(std::nullopt);
        swstyles::CaptureDrawingDefaultsFromSelection(SelectionCaptureTarget(document, m_frame->Layers().Selection()));
        SetStatusText(wxString());
        return;
    }
    // The order matters: the defaults are synchronised first, then base is built as a copy of
    // their state before the style is applied. Copying into the drawing options and storing follow
    // only after a successful apply.
    swstyles::SyncDrawingDefaultsStyle();
    const swstyles::ElementStyle base = swstyles::BuildDrawingDefaultsStyle();
    if (!swstyles::ApplyStyleToDrawingDefaults(swstyles::EditorDrawingDefaults(), style,
                                               static_cast<std::uint32_t>(mode), base, diagnostic)) {
        ReportDiagnostic(diagnostic);
        return;
    }
    if (const auto live = swstyles::GetDrawingDefaultsStyle())
        swstyles::CopyStyleIntoDrawingOptions(*live);
    swstyles::StoreDrawingDefaultsStyle();
    swstyles::CaptureDrawingDefaultsFromSelection(std::nullopt);
    // This path also runs with no icon open or no frame, hence the test.
    if (m_frame)
        m_frame->RefreshSelectionInfo();
    SetStatusText(wxString());
}

}  // namespace swstylesui
