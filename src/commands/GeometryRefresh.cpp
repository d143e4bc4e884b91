/*
 * Drives the editor host after an edit so that its views match the active document. Except after a
 * canvas resize, the element index is updated first and the layers list filled from the model.
 * Without an active document those steps are skipped, while repainting and the status text still
 * run.
 */
#include "commands/GeometryRefresh.h"

#include "commands/EditorHost.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

// The element index first: the layers list is rebuilt from it.
qvSvgDocument* UpdateIndexBeforeGeometryRefresh(EditorHost& host)
{
    qvSvgDocument* document = host.ActiveDocument();
    if (document)
        document->UpdateAfterEdit();
    return document;
}

}  // namespace

void RefreshAfterGeometryEdit()
{
    EditorHost& host = CurrentEditorHost();
    if (qvSvgDocument* document = UpdateIndexBeforeGeometryRefresh(host))
        host.PopulateLayers(document->GetElementModel());
    host.RepaintCanvas();
    host.CollectSelection();
    host.UpdateStatusText();
}

void RefreshAfterResize()
{
    EditorHost& host = CurrentEditorHost();
    if (qvSvgDocument* document = UpdateIndexBeforeGeometryRefresh(host))
        host.PopulateLayers(document->GetElementModel());
    host.RepaintCanvas();
    host.CollectSelection();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

void RefreshAfterCanvasResize()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* document = host.ActiveDocument();
    if (document && document->GetElementModel()) {
        host.ZoomToFit();
        host.UpdateVirtualSize();
        // Halving in floating point keeps the fraction: a canvas of 25 by 10 is centred on 12.5,
        // 5.
        host.CenterOnPoint(document->GetWidth() * 0.5, document->GetHeight() * 0.5);
    }
    host.RepaintCanvas();
    host.UpdateStatusText();
}

void RefreshAfterArrange(const std::vector<std::uint32_t>& selectedSerials)
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* document = UpdateIndexBeforeGeometryRefresh(host);
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (document)
        host.PopulateLayers(document->GetElementModel());
    // Selecting has to follow the rebuilding of the list. The old selection is cleared first so
    // that the given serials are not added to it.
    host.ClearLayerSelection();
    host.SelectElementIds(selectedSerials);
    host.CollectSelection();
    // The summary is refreshed again because the earlier call ran before the new selection was
    // collected.
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    host.UpdateStatusText();
}

}  // namespace sw
