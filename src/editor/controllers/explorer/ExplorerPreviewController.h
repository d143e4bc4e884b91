// The Explorer's preview: the file the Explorer has selected, read with a
// size limit into an element model of its own, and the pictures the preview
// pane shows of it or of the icon on the canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include "explorer/ui/ExplorerPreviewEntry.h"

namespace wxlunasvg {
class Document;
}

namespace sw {

// The Explorer's list as the preview sees it: the entry matching a selection
// (same key and name) at the list's current revision.
class ExplorerPreviewModel {
public:
    virtual ~ExplorerPreviewModel() = default;
    virtual std::uint64_t Revision() const = 0;
    virtual std::uint64_t Generation() const = 0;
    virtual std::optional<ExplorerPreviewEntry> FindEntry(const ExplorerPreviewEntry& selection) const = 0;
};

enum class ExplorerPreviewState { None, Shown, Failed };

class ExplorerPreviewController {
public:
    // Where the pane's pictures come from when the Explorer's file is not
    // shown: the icon on the canvas (none without one).
    struct Sources {
        std::function<bool()> explorerInFront;
        std::function<wxlunasvg::Document*()> iconModel;
    };

    ExplorerPreviewController();
    explicit ExplorerPreviewController(Sources sources);
    ~ExplorerPreviewController();

    // Reads the selected entry when the list still holds it; false (and
    // State() Failed or None) when it cannot be shown.
    bool Load(const ExplorerPreviewModel& model, const ExplorerPreviewEntry& selection);
    void Clear();
    ExplorerPreviewState State() const { return m_state; }
    wxSize Size() const { return {m_width, m_height}; }
    // The loaded file's element model; null when none is shown.
    wxlunasvg::Document* Document() const { return m_document.get(); }

    // The preview pane's pictures: the Explorer's file while the Explorer is
    // in front, else the icon on the canvas; at most 256 pixels a side, or
    // exactly the size asked for; empty without either. A picture asked for
    // again while no element tree of the process changed is the one drawn
    // before: every refresh of the main window asks for both.
    wxBitmap RenderBitmap() const;
    wxBitmap RenderBitmapAtSize(int width, int height) const;

private:
    struct DrawnPicture {
        const wxlunasvg::Document* document = nullptr;
        int width = 0;
        int height = 0;
        bool darkBackground = false;
        wxBitmap bitmap;
    };

    wxlunasvg::Document* PictureSource(int& width, int& height) const;
    wxBitmap CachedPicture(wxlunasvg::Document* document, int width, int height) const;

    Sources m_sources;
    ExplorerPreviewEntry m_entry;
    std::uint64_t m_revision = 0;
    std::uint64_t m_generation = 0;
    std::unique_ptr<wxlunasvg::Document> m_document;
    int m_width = 0;
    int m_height = 0;
    ExplorerPreviewState m_state = ExplorerPreviewState::None;
    // Pictures drawn since the model change count last moved by anything but
    // the drawing itself (which sets and puts back the root's colour).
    mutable std::vector<DrawnPicture> m_drawn;
    mutable std::uint64_t m_drawnAtChanges = 0;
};

// The preview pane's picture of `document` at a size: currentColor drawn in
// the colour that shows on the pane's background. Empty for no document or
// no size.
wxBitmap RenderPreviewPicture(wxlunasvg::Document* document, int width, int height);
// Shrinks a size to at most 256 pixels a side, keeping its shape.
void FitPreviewSize(int& width, int& height);

}  // namespace sw
