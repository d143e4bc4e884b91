// The editor windows as the document commands see them: the canvas with its
// active document, the layers list, the main window's refresh calls and the
// active tool. The commands own this interface; the main window implements
// it when it is built, tests install fakes, and the default host (no
// windows, no document) lets commands and the history run headless, as the
// batch engine and the command-line program run them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class qvSvgDocument;
class EditablePath;

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The document the canvas shows; null without a canvas or document.
    virtual qvSvgDocument* ActiveDocument() { return nullptr; }

    // Layers list. Rows follow the document tree; a locked row is never
    // selected by the calls below.
    virtual bool HasLayersList() const { return false; }
    virtual void PopulateLayers(wxlunasvg::Document* /*document*/) {}
    virtual void ClearLayerSelection() {}
    // Selects the row of the element with this serial; its row, or -1 when
    // the element is absent or locked.
    virtual int SelectElementId(std::uint32_t /*serial*/) { return -1; }
    virtual void SelectElementIds(const std::vector<std::uint32_t>& /*serials*/) {}
    // Copies the rows' selection into the editor selection; whether anything
    // is selected.
    virtual bool CollectSelection() { return false; }
    virtual bool IsElementLocked(const wxlunasvg::SVGElement* /*element*/) const { return false; }
    virtual bool HasLockedDescendant(const wxlunasvg::SVGElement* /*element*/) const { return false; }

    // Main window.
    virtual void RefreshSelectionInfo() {}
    virtual void UpdateStatusText() {}
    virtual void UpdateTitle() {}
    virtual void RefreshDocumentViews() {}
    virtual int ActiveToolId() const { return 0; }
    virtual void SetActiveToolId(int /*toolId*/) {}
    // Abandons the active tool's gesture in progress.
    virtual void CancelTool() {}

    // Canvas.
    virtual void RepaintCanvas() {}
    virtual void ZoomToFit() {}
    virtual void UpdateVirtualSize() {}
    virtual void CenterOnPoint(double /*x*/, double /*y*/) {}
    // Extra space kept around the document, in document units.
    virtual float CanvasMargin() const { return 0.0f; }
    virtual void SetCanvasMargin(float /*margin*/) {}
    // Empties the editor selection (elements, layer ids, edited paths and
    // selected path points).
    virtual void ClearSelection() {}
    // Adds every element below each selected element to the selection.
    virtual void ExtendSelectionWithDescendants() {}
    // Hands the pen tool a working path (null: an empty one, which ends a
    // drawing in progress).
    virtual void SetPenWorkingPath(const ::EditablePath* /*path*/) {}
    // Replaces the selected path points by these keys.
    virtual void SetSelectedPathPoints(const std::vector<std::int64_t>& /*keys*/) {}
};

// The installed host, or the default one.
EditorHost& CurrentEditorHost();
// Installs a host for the rest of the run (null restores the default); the
// previous host is returned to the caller.
std::unique_ptr<EditorHost> InstallEditorHost(std::unique_ptr<EditorHost> host);

}  // namespace sw
