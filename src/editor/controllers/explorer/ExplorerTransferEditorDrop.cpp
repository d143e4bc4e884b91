// SVG files dropped on the editor canvas become groups of the open document
// in one undo step (or open as documents when none is open). The drop is
// taken in two stages: the drop target only checks and posts, and the work
// runs from the event queue once the drag loop has ended, so that its
// questions and file reads never hold the drag source.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/weakref.h>

#include "commands/InsertSvgFileCommand.h"
#include "commands/SpriteDuplicate.h"
#include "commands/history/CommandHistory.h"
#include "common/runtime/EditorMessages.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/explorer/ExplorerTransferController.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/documents/SvgInsertion.h"
#include "platform/ProcessSpawn.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"

namespace sw {

namespace {

// Numbers the drops that reach the import stage; it is raised before use, so the first is 1. The
// number goes into the transaction name and into every file's id prefix, which keeps two drops of
// one run apart. A single file opened with no document returns earlier and uses no number.
std::uint64_t g_editorDrops = 0;

// Folds only A to Z and leaves the bytes of longer UTF-8 sequences alone, so "Icon" and "icon"
// collide while accented capitals and small letters stay distinct. No locale takes part.
std::string DropLowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Counts what a drop left out and names the first few.
class EditorDropSkippedItems {
public:
    // Items the drag source already rejected arrive as a bare number, so the total can exceed the
    // names listed: a start of 2 and one recorded file report 3 items and show one name.
    explicit EditorDropSkippedItems(std::uint64_t start) : m_count(start) {}
    void Record(const std::string& path)
    {
        ++m_count;
        // Only the first three usable names are kept, so that a large drop cannot make the message
        // box grow without limit; the count still includes the rest.
        if (m_names.size() < 3 && !path.empty())
            m_names.push_back(wxString::FromUTF8(std::filesystem::path(path).filename().string()));
    }
    // Silent when nothing was left out, so callers may call it at the end of any route. The flag
    // changes only the icon: a warning when part of the drop succeeded, an error when none did.
    void Report(bool somethingDone) const
    {
        if (m_count == 0)
            return;
        const unsigned long long count = m_count;
        // The plural form is chosen from a 32-bit number. Capping at a billion keeps the cast from
        // wrapping: 4294967297 would otherwise become 1 and select the singular. The printed
        // number is the full 64-bit count.
        wxString text = wxString::Format(
            wxPLURAL("%llu dropped item was skipped because it was unsupported, malformed, or changed.",
                     "%llu dropped items were skipped because they were unsupported, malformed, or changed.",
                     static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
            count);
        for (const wxString& name : m_names)
            text += wxS("\n") + name;
        swsvg::CurrentDocumentServices().MessageBox(text, wxOK | (somethingDone ? wxICON_WARNING : wxICON_ERROR),
                                                    _("Import SVG Files"), {});
    }

private:
    std::uint64_t m_count;
    std::vector<wxString> m_names;
};

// One file that passed every check and waits for insertion. The snapshot stays with it because the
// file is compared with the disk again after each question the user may have left open.
struct EditorDropPreparedItem {
    IconExplorerDragSourceSnapshot snapshot;
    std::string path;
    wxString groupId;
    wxString svg;
    bool unsavedElsewhere = false;
};

// Preparation reads files from disk, so edits held in another editor are absent from the import.
// One message covers the whole drop, and as it offers only OK it informs without stopping
// anything.
void WarnSavedVersionImport(const IconExplorerDragPayload& payload, const std::vector<EditorDropPreparedItem>& items)
{
    if (payload.savedVersionAcknowledged)
        return;
    const bool unsaved = std::any_of(items.begin(), items.end(), [](const EditorDropPreparedItem& item) {
        return QueryInstancesForDocument(item.path) == 2;
    });
    if (unsaved)
        swsvg::CurrentDocumentServices().MessageBox(
            _("The saved version of an open SVG will be imported. Unsaved Editor changes are not included."),
            wxOK | wxICON_WARNING, _("Import Saved SVG Files"), {});
}

}  // namespace

// Returns true when the work has been posted, not when it has succeeded. A second drop is refused
// while one is pending, and nothing here shows a window or reads a file.
bool ExplorerTransferController::DispatchEditorDrop(const IconExplorerDragPayload& payload)
{
    if (m_closed || !payload.IsValid() || !m_host.canvas || !m_host.canvas() || m_editorDropPending ||
        IsModalDialogShown())
        return false;
    m_editorDropPending = true;
    // The posted call runs only if its number is still the latest one, so a superseded call does
    // nothing.
    const std::uint64_t sequence = ++m_editorDropSequence;
    // This pointer is only compared with the active document later, never followed, since the
    // document may be closed before the event runs. PerformEditorDrop fetches its own.
    const qvSvgDocument* document = m_host.documents->ActiveDocument();
    // The posted lambda holds a plain this, so it needs separate proof that the controller still
    // exists.
    const std::weak_ptr<bool> alive = m_alive;
    wxWeakRef<wxFrame> window(m_host.window);
    window->CallAfter([this, alive, window, sequence, document, payload] {
        const std::shared_ptr<bool> live = alive.lock();
        // The order matters: the window and the alive flag are tested before the first member is
        // read, because the members are gone if the controller is.
        if (!window || !live || !*live || !m_editorDropPending || sequence != m_editorDropSequence)
            return;
        // Cleared before the remaining tests, so that a drop abandoned below does not block the
        // next one.
        m_editorDropPending = false;
        // The user moved on meanwhile (the Explorer in front, a dialog, another
        // document): the drop is dropped.
        if (IsModalDialogShown() || (m_host.interactionBlocked && m_host.interactionBlocked()) || !m_host.canvas() ||
            m_host.explorerShown())
            return;
        if (m_host.documents->ActiveDocument() != document)
            return;
        // Several files with no open document lead to a question about how to open them, so the
        // editor is brought forward first. A single file is opened without that question.
        if (!document && payload.items.size() > 1) {
            if (m_host.showEditor)
                m_host.showEditor();
            window->Raise();
            m_host.canvas()->SetFocus();
        }
        PerformEditorDrop(payload);
    });
    return true;
}

// One file with no open document is simply opened. Otherwise all files are read and prepared
// first, without touching a document, and are then either opened separately or inserted inside one
// transaction. The result is true if at least one file was opened or the import was committed.
bool ExplorerTransferController::PerformEditorDrop(const IconExplorerDragPayload& payload)
{
    if (!payload.IsValid() || payload.items.empty() || !m_host.canvas || !m_host.canvas())
        return false;
    EditorDropSkippedItems skipped(payload.unsupportedCount);
    qvSvgDocument* document = m_host.documents->ActiveDocument();
    wxWindow* parent = m_host.window;

    if (payload.items.size() == 1 && !document) {
        const IconExplorerDragItem& item = payload.items.front();
        if (!IsExplorerFileUnchanged(item.snapshot)) {
            skipped.Record(item.snapshot.path);
            skipped.Report(false);
            return false;
        }
        const IconExplorerDragSourceSnapshot snapshot = item.snapshot;
        // The check is handed on as a callback, so the opening code can repeat it after any
        // question of its own. The lambda owns a copy of the snapshot and does not depend on the
        // payload.
        const InteractiveDocumentOpenResult opened = m_host.documents->OpenDocumentPathInteractively(
            wxString::FromUTF8(snapshot.path), [snapshot] { return IsExplorerFileUnchanged(snapshot); });
        const bool success = static_cast<int>(opened) <= 2;
        if (!success)
            skipped.Record(snapshot.path);
        skipped.Report(success);
        return success;
    }

    const std::uint64_t dropNumber = ++g_editorDrops;
    // The same ids are kept twice: as written for the import preparation, and folded for choosing
    // group names. Both lists grow with each prepared file, so two dropped files with the same
    // name do not collide either.
    std::vector<wxString> ids;
    std::set<std::string> lowerIds;
    if (document && document->GetElementModel() && document->GetElementModel()->rootElement()) {
        std::set<std::string> present;
        CollectElementIds(document->GetElementModel()->rootElement(), present);
        for (const std::string& id : present) {
            ids.push_back(wxString::FromUTF8(id));
            lowerIds.insert(DropLowerAscii(id));
        }
    }
    std::vector<EditorDropPreparedItem> prepared;
    for (std::size_t i = 0; i < payload.items.size(); ++i) {
        const IconExplorerDragItem& item = payload.items[i];
        if (!IsExplorerFileUnchanged(item.snapshot)) {
            skipped.Record(item.snapshot.path);
            continue;
        }
        wxString message;
        bool cancelled = false;
        const wxString text = LoadSvgFileForInsertion(parent, wxString::FromUTF8(item.snapshot.path), true, &message,
                                                      cancelled);
        // Cancelling one file ends the whole drop without a report. Nothing has been inserted yet,
        // so there is nothing to undo.
        if (cancelled)
            return false;
        // The second comparison shows that the file did not change between the first check and the
        // end of the read, so the text belongs to the version that was dropped.
        if (text.empty() || !IsExplorerFileUnchanged(item.snapshot)) {
            skipped.Record(item.snapshot.path);
            continue;
        }
        wxString base = wxString::FromUTF8(std::filesystem::path(item.snapshot.path).stem().string());
        if (base.empty())
            base = _("Imported SVG");
        wxString group = base;
        // Numbers start at 2 and rise until the folded name is free: with "icon" and "icon 2"
        // present, a dropped Icon.svg becomes "Icon 3".
        for (unsigned number = 2; lowerIds.count(DropLowerAscii(group.utf8_string())); ++number)
            group = wxString::Format(wxS("%s %u"), base, number);
        swsvg::SvgEditorImportPreparation ready;
        // Built from the drop and the position in the payload, so the third file of drop 5 gets
        // "sw-dnd4-5-3". Skipped files leave gaps, which do no harm.
        const wxString prefix = wxString::Format(wxS("sw-dnd4-%llu-%llu"), static_cast<unsigned long long>(dropNumber),
                                                 static_cast<unsigned long long>(i + 1));
        if (!swsvg::PrepareSvgForEditorImport(text, prefix, group, ready, nullptr, ids)) {
            skipped.Record(item.snapshot.path);
            continue;
        }
        // The preparation may settle on another group name, so the name it reports is the one
        // reserved for the files that follow.
        const wxString finalGroup = ready.groupName.empty() ? group : ready.groupName;
        ids.push_back(finalGroup);
        lowerIds.insert(DropLowerAscii(finalGroup.utf8_string()));
        prepared.push_back({item.snapshot, item.snapshot.path, finalGroup, ready.svgText});
    }
    if (prepared.empty()) {
        skipped.Report(false);
        return false;
    }
    WarnSavedVersionImport(payload, prepared);
    CommandHistory& history = m_host.history();
    // A transaction that is already open belongs to other work; the drop gives up rather than mix
    // its commands into it.
    if (history.HasOpenTransaction())
        return false;

    // The message boxes may have stayed open for a long time, so every file is compared again. The
    // first difference stops the whole import, unlike separate opening, where a changed file is
    // skipped alone.
    const auto allUnchanged = [&]() {
        for (const EditorDropPreparedItem& item : prepared)
            if (!IsExplorerFileUnchanged(item.snapshot)) {
                skipped.Record(item.path);
                return false;
            }
        return true;
    };
    if (!document) {
        // The labels replace Yes, No and Cancel in that order: Yes imports everything into a new
        // document, No opens the files separately.
        const int answer = swsvg::CurrentDocumentServices().MessageBox(
            _("How would you like to open the dropped SVG files?"), wxYES_NO | wxCANCEL | wxICON_QUESTION,
            _("Open SVG Files"), {_("Create New Document and Import All"), _("Open Separate Windows"), _("Cancel")});
        if (answer == wxNO) {
            std::uint64_t opened = 0;
            for (std::size_t i = 0; i < prepared.size(); ++i) {
                const EditorDropPreparedItem& item = prepared[i];
                if (!IsExplorerFileUnchanged(item.snapshot)) {
                    skipped.Record(item.path);
                    continue;
                }
                bool done = false;
                // The first file takes this window. Each later one goes to an instance that
                // already has it open or, failing that, to a newly started editor.
                if (i == 0) {
                    const IconExplorerDragSourceSnapshot snapshot = item.snapshot;
                    done = static_cast<int>(m_host.documents->OpenDocumentPathInteractively(
                               wxString::FromUTF8(item.path),
                               [snapshot] { return IsExplorerFileUnchanged(snapshot); })) <= 2;
                } else if (ActivateInstanceWithDocument(item.path)) {
                    done = true;
                } else {
                    // One editor per file, started by argument vector.
                    std::string error;
                    // The path is an argument of its own, so spaces and quotes in it need no
                    // escaping.
                    const std::vector<std::string> argv = {swplatform::RunningProgramPath(), item.path};
                    done = m_host.spawn ? m_host.spawn(argv, &error) : swplatform::SpawnDetachedProgram(argv, &error);
                }
                if (done)
                    ++opened;
                else
                    skipped.Record(item.path);
            }
            skipped.Report(opened > 0);
            if (opened > 0)
                SetStatus(wxString::Format(wxPLURAL("%llu SVG file opened", "%llu SVG files opened",
                                                    static_cast<unsigned>(std::min<unsigned long long>(
                                                        static_cast<unsigned long long>(opened), 1000000000u))),
                                           static_cast<unsigned long long>(opened)));
            return opened > 0;
        }
        if (answer != wxYES)
            return false;
        // Tested before the new document is created, so that a changed file does not leave an
        // empty document behind.
        if (!allUnchanged()) {
            skipped.Report(false);
            return false;
        }
        wxString error;
        // The active document is fetched only after creation succeeded, and from here on the
        // pointer must not be null because the insert commands take its element model.
        if (!m_host.documents->CreateNewDocument(wxString(), 32, 32, false, &error) ||
            !(document = m_host.documents->ActiveDocument())) {
            swsvg::CurrentDocumentServices().MessageBox(
                error.empty() ? wxString(_("A document could not be created for the imported SVG files."))
                              : wxGetTranslation(error),
                wxOK | wxICON_ERROR, _("Import SVG Files"), {});
            return false;
        }
    } else if (!allUnchanged()) {
        skipped.Report(false);
        return false;
    }

    const std::string name = "editor-drop-" + std::to_string(dropNumber);
    if (!history.BeginTransaction(name, "Import SVG Files"))
        return false;
    // Every failure after the transaction begins leaves through here. The name is compared first,
    // since a failed commit may already have closed the transaction and another one must not be
    // rolled back. The empty list tells the host that nothing was inserted.
    const auto rollBack = [&] {
        if (history.HasOpenTransaction() && history.GetTransactionName() == name)
            history.RollbackTransaction(name);
        if (m_host.showInserted)
            m_host.showInserted({});
        swsvg::CurrentDocumentServices().MessageBox(_("The SVG import could not be completed. The document was restored."),
                                                    wxOK | wxICON_ERROR, _("Import SVG Files"), {});
        return false;
    };
    std::vector<std::uint32_t> serials;
    for (const EditorDropPreparedItem& item : prepared) {
        // Submit takes ownership, but the outcome is read from the command afterwards, so a plain
        // pointer is kept. This needs the history to still hold the command at that point.
        InsertSvgFileCommand* command = nullptr;
        try {
            // The preparation already wrapped the file in its named group:
            // the command places it as it is, rather than wrap it again.
            auto made = std::make_unique<InsertSvgFileCommand>(item.svg, item.groupId, false, document->GetElementModel(),
                                                               true, false);
            command = made.get();
            history.Submit(std::move(made));
        } catch (const std::exception&) {
            return rollBack();
        }
        // A command can run without throwing and still place nothing. That also undoes the files
        // inserted before it, so the drop is all or nothing.
        if (!command->Placed())
            return rollBack();
        // Serial numbers are collected instead of element pointers, so nothing handed to the host
        // after the commit points into the element model.
        for (const wxlunasvg::SVGElement* element : command->InsertedElements())
            serials.push_back(static_cast<std::uint32_t>(element->serial()));
    }
    if (!history.CommitTransaction(name))
        return rollBack();
    if (m_host.showInserted)
        m_host.showInserted(serials);
    const unsigned long long count = prepared.size();
    SetStatus(wxString::Format(wxPLURAL("%llu SVG file imported", "%llu SVG files imported",
                                        static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
                               count));
    // Files left out during preparation are reported only now, as a warning, because the others
    // did arrive.
    skipped.Report(true);
    return true;
}

}  // namespace sw
