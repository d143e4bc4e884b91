// The main window's side of the source code window (F3); the window and
// its texts belong to SourceWindowController.
#include "editor/actions/ActionIds.h"
#include "editor/controllers/SourceWindowController.h"
#include "editor/frame/MainFrame.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

wxString MainFrame::GetSourceCodeText(SourceCodeFormat format) const { return m_sourceWindow->Text(format); }

void MainFrame::OnViewSvgCode(wxCommandEvent& /*event*/) { m_sourceWindow->Toggle(); }

SourceCodeDialog* MainFrame::GetSourceCodeWindow() const { return m_sourceWindow->Window(); }

void MainFrame::NoteDocumentSaved()
{
    if (qvSvgDocument* document = ActiveDocument())
        NoteRecentFile(document->GetFilePath());
    UpdateTitle();
    m_sourceWindow->NoteSaved();
}

void MainFrame::RefreshSourceCodeWindow() { m_sourceWindow->Refresh(); }

}  // namespace sw
