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

namespace swsvg {
class ModelCopy;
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
        // A copy of the icon's tree begun (null when none can be made), for
        // a worker that takes it and draws a picture too costly for the
        // window's thread; without it every picture is drawn at once. Asked
        // once per picture the worker starts, never for one that waits
        // behind it.
        std::function<std::shared_ptr<swsvg::ModelCopy>()> iconCopy;
        // Whether the icon's pictures are too costly for the window's thread,
        // judged from what the icon holds; without it every picture is drawn
        // at once.
        std::function<bool()> iconCostly;
        // Called on the window's thread once a worker's picture is in.
        std::function<void()> pictureReady;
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
    // again while no element tree of the window's thread changed is the one drawn
    // before: every refresh of the main window asks for both. A picture of
    // an icon judged too costly (Sources::iconCostly) is made by a worker
    // while the last one stays (empty before the first), and pictureReady
    // tells when it is in.
    wxBitmap RenderBitmap() const;
    wxBitmap RenderBitmapAtSize(int width, int height) const;
    // Whether a worker is making a picture the pane will be told of.
    bool PictureInWorks() const { return m_workerBusy; }
    // Pictures drawn on the window's thread so far.
    std::uint64_t WindowPictureCount() const { return m_windowPictures; }

private:
    struct DrawnPicture {
        const wxlunasvg::Document* document = nullptr;
        int width = 0;
        int height = 0;
        bool darkBackground = false;
        // The window thread's change count the picture shows.
        std::uint64_t atChanges = 0;
        wxBitmap bitmap;
    };
    struct WorkerRequest {
        const wxlunasvg::Document* document = nullptr;
        int width = 0;
        int height = 0;
        bool darkBackground = false;
        std::uint64_t atChanges = 0;
    };
    struct WorkerMailbox;

    wxlunasvg::Document* PictureSource(int& width, int& height) const;
    wxBitmap CachedPicture(wxlunasvg::Document* document, int width, int height) const;
    void KeepPicture(DrawnPicture picture) const;
    bool RequestWorkerPicture(const wxlunasvg::Document* document, int width, int height, bool dark) const;
    bool StartWorker(WorkerRequest request) const;
    void OnWorkerPicture(const WorkerRequest& request, wxBitmap bitmap, bool copyStopped) const;

    Sources m_sources;
    ExplorerPreviewEntry m_entry;
    std::uint64_t m_revision = 0;
    std::uint64_t m_generation = 0;
    std::unique_ptr<wxlunasvg::Document> m_document;
    int m_width = 0;
    int m_height = 0;
    ExplorerPreviewState m_state = ExplorerPreviewState::None;
    // The last pictures drawn, each with the change count it shows; the
    // drawing itself (which sets and puts back the root's colour) does not
    // make a picture old.
    mutable std::vector<DrawnPicture> m_drawn;
    mutable std::uint64_t m_windowPictures = 0;
    mutable std::shared_ptr<WorkerMailbox> m_mailbox;
    mutable bool m_workerBusy = false;
    mutable std::optional<WorkerRequest> m_workerQueued;
    // What the running worker draws, so that asking again does not queue it twice.
    mutable WorkerRequest m_workerRunning;
    mutable std::optional<std::uint64_t> m_workerFailedAt;
};

// The preview pane's picture of `document` at a size: currentColor drawn in
// the colour that shows on the pane's background. Empty for no document or
// no size.
wxBitmap RenderPreviewPicture(wxlunasvg::Document* document, int width, int height);
// Shrinks a size to at most 256 pixels a side, keeping its shape.
void FitPreviewSize(int& width, int& height);

}  // namespace sw
