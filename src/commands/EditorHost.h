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

#include "common/text/TextNote.h"

class qvSvgDocument;

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

class EditablePath;
class SpriteEditingSession;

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

    // The elements (by serial) that a history step changed, inserted or
    // removed, and their parents: the views may update only those.
    virtual void NoteChangedElements(const std::vector<std::uint32_t>& /*serials*/) {}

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

    // Layers list rows, in list order: the element each row shows and
    // whether the row is selected.
    virtual int LayerRowCount() const { return 0; }
    virtual wxlunasvg::SVGElement* LayerRowElement(int /*row*/) const { return nullptr; }
    virtual bool IsLayerRowSelected(int /*row*/) const { return false; }
    // The selected rows in list order; a list that can walk its selection
    // answers in the time of the selection, not of the whole list.
    virtual std::vector<int> SelectedLayerRows() const
    {
        std::vector<int> rows;
        const int count = LayerRowCount();
        for (int row = 0; row < count; ++row)
            if (IsLayerRowSelected(row))
                rows.push_back(row);
        return rows;
    }
    // Locked, counting locked descendants of groups and the root.
    virtual bool IsLockedForEditing(const wxlunasvg::SVGElement* /*element*/) const { return false; }
    // Selects the rows of the listed elements that are not locked, then
    // collects the selection again.
    virtual void SelectElements(const std::vector<wxlunasvg::SVGElement*>& /*elements*/) {}
    // Selects the rows of these serials as the editor selection; false with
    // the reason when there is no layers list or a serial has no row. The
    // reason is English; `note`, when given, receives it as a window
    // translates it.
    virtual bool SelectElementsByOrdinals(const std::vector<std::uint32_t>& /*serials*/, std::string& error,
                                          TextNote* note = nullptr)
    {
        error = SW_TEXT("Element list panel not available.");
        if (note)
            *note = TextNote(error);
        return false;
    }
    virtual void UpdateControlBar() {}

    // Canvas view: zoom step and scroll position.
    virtual int CanvasZoom() const { return 0; }
    virtual void CanvasScrollPosition(int& x, int& y) const { x = y = 0; }

    // The sprite editing session the document belongs to; none for a plain
    // icon (and always none without the sprite workspace).
    // By default the session the document itself belongs to, when that
    // session edits sprite entries.
    virtual std::shared_ptr<SpriteEditingSession> SpriteSessionOf(const qvSvgDocument& document);
    // Stores the canvas zoom and scroll of the session's active entry when
    // the canvas shows that session.
    virtual void SaveSpriteEntryView(SpriteEditingSession& /*session*/) {}

    // Empties the editor selection (elements, layer ids, edited paths and
    // selected path points).
    virtual void ClearSelection() {}
    // Adds every element below each selected element to the selection.
    virtual void ExtendSelectionWithDescendants() {}
    // Offers a path to the pen tool, which continues it when it is drawing
    // the same element; null hands it an empty one, ending a drawing.
    virtual void SetPenWorkingPath(const EditablePath* /*path*/) {}
    // Replaces the selected path points by these keys.
    virtual void SetSelectedPathPoints(const std::vector<std::int64_t>& /*keys*/) {}

    // Colours of the palette selected in the main window, as RGBA values (red
    // in the low byte); empty when no palette is selected or it holds no
    // concrete colour.
    virtual std::vector<std::uint32_t> SelectedPaletteColours() { return {}; }
    // Brings the control bar in line with the selection.
    virtual void RefreshControlBar() {}
    // The main window's interface fonts; false leaves the caller's own font.
    // `kind` 0 is the 12-pixel interface font, 1 its bold form, 2 the bold
    // 15-pixel heading font. `fontDescription` is the toolkit's native font
    // description.
    virtual bool InterfaceFont(int /*kind*/, std::string& /*fontDescription*/) { return false; }
    // Shows a message box and returns the button chosen, as the toolkit's
    // wxYES, wxNO, wxOK or wxCANCEL values; `style` uses the toolkit's
    // message box flags. Tests script the answer.
    virtual int qvMessageBox(const std::string& /*message*/, const std::string& /*caption*/, long /*style*/)
    {
        return 0;
    }
};

// The installed host, or the default one.
EditorHost& CurrentEditorHost();
// Installs a host for the rest of the run (null restores the default); the
// previous host is returned to the caller.
std::unique_ptr<EditorHost> InstallEditorHost(std::unique_ptr<EditorHost> host);

}  // namespace sw
