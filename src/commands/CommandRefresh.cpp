#include "commands/CommandRefresh.h"

#include "commands/EditorHost.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

qvSvgDocument* ActiveDocumentFor(const wxlunasvg::Document* document)
{
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    if (active && document && active->GetElementModel() == document)
        return active;
    return nullptr;
}

void RefreshAndSelect(const ElementSerials& serials, bool updateDocument)
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    if (active && updateDocument)
        active->UpdateAfterEdit();
    // The selection info is shown once, for the selection it ends on: over
    // a large selection each showing measures every selected element.
    if (serials.empty())
        host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (active)
        host.PopulateLayers(active->GetElementModel());
    if (!serials.empty()) {
        host.ClearLayerSelection();
        host.SelectElementIds(serials);
        host.CollectSelection();
    }
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
