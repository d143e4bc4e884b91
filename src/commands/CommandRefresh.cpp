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
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (active)
        host.PopulateLayers(active->GetElementModel());
    if (!serials.empty()) {
        host.ClearLayerSelection();
        host.SelectElementIds(serials);
        host.CollectSelection();
        host.RefreshSelectionInfo();
        host.RepaintCanvas();
    }
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
