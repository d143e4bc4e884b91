// The document road's half of crash recovery: a recovery copy opens as
// unsaved work named after its source. The copies themselves are the
// recovery controller's.
#include <wx/filename.h>

#include "common/files/SourceFile.h"
#include "common/text/TextFiles.h"
#include "editor/controllers/RecoveryController.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/frame/MainFrame.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

void MainFrame::DoAutoSave()
{
    if (m_recovery)
        m_recovery->DoAutoSave();
}

bool MainFrame::OpenRecoveryCopy(const wxString& path)
{
    // The copy goes through the open road like any file; the road knows it
    // for a recovery copy and loads it as this editor wrote it.
    const wxString source = ReadLeadingComment(path);
    m_recoveryOpenPath = path;
    const InteractiveDocumentOpenResult result = OpenDocumentPathInteractively(path, {}, {}, false, false);
    m_recoveryOpenPath.clear();
    qvSvgDocument* document = ActiveDocument();
    if (result != InteractiveDocumentOpenResult::Opened || !document)
        return false;
    // The work belongs to its source, not to the copy: the first save asks
    // where it goes, starting at the source's folder and name.
    const bool absoluteSource = source.StartsWith(wxS("/"));
    const wxFileName sourceName(source);
    document->SetFilePath(wxString());
    document->SetDiskBaseline(DiskBaseline{});
    document->SetFolder(absoluteSource ? sourceName.GetPath() : wxString());
    if (!sourceName.GetFullName().empty())
        document->SetFileName(sourceName.GetFullName());
    else
        document->SetFileName(TakeDefaultDocumentName());
    document->NoteChange();
    EnableNewDocumentDialog();
    UpdateTitle();
    return true;
}

}  // namespace sw
