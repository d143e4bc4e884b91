/*
 * Undoable command that replaces the active document's whole SVG text. Both execute and undo go
 * through LoadText, one with the cleaned text and the other with the earlier one, and a text that
 * cannot be loaded ends in a PreservationError. After either, refresh brings the layers list and
 * canvas in line with the reloaded elements.
 */
#include "commands/cleanup/ReplaceDocumentSvgCommand.h"

#include <utility>

#include "commands/CleanupAnalysis.h"
#include "commands/EditorHost.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

ReplaceDocumentSvgCommand::ReplaceDocumentSvgCommand(wxString beforeText, wxString afterText)
    : m_before(std::move(beforeText)), m_after(std::move(afterText))
{
}

void ReplaceDocumentSvgCommand::LoadText(const wxString& text)
{
    if (IsSpriteDocumentActive())
        throw swsvg::PreservationError(
            "Analyze/Clean Up is not available for SVG sprite documents in this test build.");
    qvSvgDocument* document = CurrentEditorHost().ActiveDocument();
    if (!document)
        throw swsvg::PreservationError("No SVG document is open.");
    // Try the text on a scratch document first: a text that does not load
    // must fail the command without touching the open icon, so nothing is
    // recorded as done.
    qvSvgDocument trial;
    if (!trial.LoadFromData(text, wxString(), false))
        throw swsvg::PreservationError("The cleaned SVG text could not be loaded.");
    // Path, modified flag and change count are read before the load and written back after it, so
    // the swap does not alter them.
    const wxString path = document->GetFilePath();
    const bool modified = document->IsModified();
    const auto changes = document->GetChangeCount();
    if (!document->LoadFromData(text, path, false))
        throw swsvg::PreservationError("The cleaned SVG text could not be loaded.");
    document->SetFilePath(path);
    document->SetModified(modified);
    document->SetChangeCount(changes);
}

void ReplaceDocumentSvgCommand::execute() { LoadText(m_after); }

void ReplaceDocumentSvgCommand::undo() { LoadText(m_before); }

void ReplaceDocumentSvgCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    // The layer rows refer to elements, and the load has replaced those. Fixes look their serials
    // up through the rows, so the list has to be filled from the new model.
    if (qvSvgDocument* document = host.ActiveDocument())
        host.PopulateLayers(document->GetElementModel());
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
