#include "editor/controllers/explorer/ExplorerPreviewController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

#include <wx/app.h>

#include "common/files/SourceFile.h"
#include "common/settings/Settings.h"
#include "platform/InterruptSignals.h"
#include "platform/ThreadPriority.h"
#include "svg/document/ElementCopy.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

// A preview reads at most this much of a file.
constexpr std::uint64_t kMaxExplorerPreviewBytes = 8u * 1024u * 1024u;

// currentColor must stay visible on the preview's background: the root's
// colour is white on a dark background and black on a light one while the
// picture is rendered, and comes back afterwards.
class PreviewColourGuard {
public:
    PreviewColourGuard(wxlunasvg::Document* document, bool darkBackground) : m_document(document)
    {
        m_root = document ? document->rootElement() : nullptr;
        if (!m_root)
            return;
        m_previous = m_root->getAttribute(wxlunasvg::PropertyID::Color);
        const char* wanted = darkBackground ? "#FFFFFF" : "#000000";
        if (m_previous != wanted) {
            m_root->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Color, wanted);
            m_changed = true;
            m_document->updateLayout();
        }
    }
    ~PreviewColourGuard()
    {
        if (!m_changed)
            return;
        m_root->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Color, m_previous);
        m_document->updateLayout();
    }
    PreviewColourGuard(const PreviewColourGuard&) = delete;
    PreviewColourGuard& operator=(const PreviewColourGuard&) = delete;

private:
    wxlunasvg::Document* m_document;
    wxlunasvg::SVGRootElement* m_root = nullptr;
    std::string m_previous;
    bool m_changed = false;
};

}  // namespace

// Where a worker leaves its picture: the controller, or null once it is gone.
struct ExplorerPreviewController::WorkerMailbox {
    std::mutex mutex;
    ExplorerPreviewController* owner = nullptr;
};

ExplorerPreviewController::ExplorerPreviewController() = default;
ExplorerPreviewController::ExplorerPreviewController(Sources sources) : m_sources(std::move(sources)) {}

ExplorerPreviewController::~ExplorerPreviewController()
{
    if (m_mailbox) {
        std::lock_guard<std::mutex> lock(m_mailbox->mutex);
        m_mailbox->owner = nullptr;
    }
}

bool ExplorerPreviewController::Load(const ExplorerPreviewModel& model, const ExplorerPreviewEntry& selection)
{
    const std::optional<ExplorerPreviewEntry> entry = model.FindEntry(selection);
    if (!entry || entry->key != selection.key || entry->name != selection.name) {
        Clear();
        return false;
    }
    m_entry = selection;
    m_drawn.clear();
    m_revision = model.Revision();
    m_generation = model.Generation();
    m_document.reset();
    m_width = m_height = 0;

    DiskBaseline snapshot;
    std::string error;
    std::unique_ptr<wxlunasvg::Document> document;
    // The element model refuses sources over its element and depth limits
    // before it builds them, so a hostile file fails quickly.
    if (ReadSourceFileSnapshot(std::filesystem::path(entry->path), snapshot, &error, kMaxExplorerPreviewBytes) &&
        !snapshot.bytes.empty() && snapshot.bytes.size() <= kMaxExplorerPreviewBytes)
        document = wxlunasvg::Document::loadFromData(snapshot.bytes.data(), snapshot.bytes.size());
    if (document) {
        const wxlunasvg::SVGRootElement* root = document->rootElement();
        const double width = root ? static_cast<double>(root->intrinsicWidth()) : 0.0;
        const double height = root ? static_cast<double>(root->intrinsicHeight()) : 0.0;
        if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) {
            m_width = std::max(1, static_cast<int>(std::lround(width)));
            m_height = std::max(1, static_cast<int>(std::lround(height)));
            m_document = std::move(document);
            m_state = ExplorerPreviewState::Shown;
            return true;
        }
    }
    m_document.reset();
    m_state = ExplorerPreviewState::Failed;
    return false;
}

void ExplorerPreviewController::Clear()
{
    m_drawn.clear();
    m_document.reset();
    m_entry = ExplorerPreviewEntry();
    m_revision = m_generation = 0;
    m_width = m_height = 0;
    m_state = ExplorerPreviewState::None;
}

namespace {

wxlunasvg::Bitmap RenderPreviewPixels(wxlunasvg::Document* document, int width, int height, bool darkBackground)
{
    PreviewColourGuard guard(document, darkBackground);
    return document->renderToBitmap(width, height, 0x00000000);
}

}  // namespace

wxBitmap RenderPreviewPicture(wxlunasvg::Document* document, int width, int height)
{
    if (!document || width < 1 || height < 1)
        return wxBitmap();
    const wxlunasvg::Bitmap bitmap =
        RenderPreviewPixels(document, width, height, CurrentSettings().previewPanelDarkBackground);
    return bitmap.valid() ? BitmapFromSvgBitmap(bitmap) : wxBitmap();
}

void FitPreviewSize(int& width, int& height)
{
    constexpr int kLargestPreview = 256;
    if (width > kLargestPreview || height > kLargestPreview) {
        const double scale = std::min(double(kLargestPreview) / width, double(kLargestPreview) / height);
        width = std::max(1, static_cast<int>(std::lround(width * scale)));
        height = std::max(1, static_cast<int>(std::lround(height * scale)));
    }
}

wxlunasvg::Document* ExplorerPreviewController::PictureSource(int& width, int& height) const
{
    width = height = 0;
    if (m_sources.explorerInFront && m_sources.explorerInFront() && m_document) {
        width = m_width;
        height = m_height;
        return m_document.get();
    }
    wxlunasvg::Document* model = m_sources.iconModel ? m_sources.iconModel() : nullptr;
    if (!model || !model->rootElement())
        return nullptr;
    const double w = model->rootElement()->intrinsicWidth();
    const double h = model->rootElement()->intrinsicHeight();
    if (!std::isfinite(w) || !std::isfinite(h))
        return nullptr;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    if (width < 1 || height < 1) {
        width = static_cast<int>(std::lround(w));
        height = static_cast<int>(std::lround(h));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    return model;
}

wxBitmap ExplorerPreviewController::RenderBitmap() const
{
    int width = 0, height = 0;
    wxlunasvg::Document* document = PictureSource(width, height);
    if (!document) {
        // Nothing shown: the pictures kept are of a document that may be
        // freed, and another one made at its address is not to show them.
        m_drawn.clear();
        return wxBitmap();
    }
    if (width < 1 || height < 1)
        return wxBitmap();
    FitPreviewSize(width, height);
    return CachedPicture(document, width, height);
}

wxBitmap ExplorerPreviewController::RenderBitmapAtSize(int width, int height) const
{
    int sourceWidth = 0, sourceHeight = 0;
    return CachedPicture(PictureSource(sourceWidth, sourceHeight), width, height);
}

wxBitmap ExplorerPreviewController::CachedPicture(wxlunasvg::Document* document, int width, int height) const
{
    if (!document || width < 1 || height < 1)
        return wxBitmap();
    // Any edit of a tree of the window's thread moves the count; a new
    // document at a freed document's address comes with changes too.
    const std::uint64_t changes = swsvg::EditedModelChangeCount();
    const bool dark = CurrentSettings().previewPanelDarkBackground;
    const DrawnPicture* last = nullptr;
    for (const DrawnPicture& drawn : m_drawn)
        if (drawn.document == document && drawn.width == width && drawn.height == height &&
            drawn.darkBackground == dark) {
            if (drawn.atChanges == changes)
                return drawn.bitmap;
            last = &drawn;
        }
    // The icon's picture is made by a worker when drawing it here would keep
    // the keys waiting; the last one stands in until it is in.
    const bool icon = document != m_document.get();
    // Judged from what the icon holds (the canvas's judgement), not from how
    // long the last picture took on a machine that may be busy meanwhile.
    const bool costly = m_sources.iconCostly && m_sources.iconCostly();
    if (icon && costly && m_workerFailedAt != changes && RequestWorkerPicture(document, width, height, dark))
        return last ? last->bitmap : wxBitmap();
    ++m_windowPictures;
    const wxBitmap bitmap = RenderPreviewPicture(document, width, height);
    // The drawing set and put back the root's colour, which moved the count:
    // the picture shows the tree as it is after that.
    KeepPicture(DrawnPicture{document, width, height, dark, swsvg::EditedModelChangeCount(), bitmap});
    return bitmap;
}

void ExplorerPreviewController::KeepPicture(DrawnPicture picture) const
{
    for (DrawnPicture& drawn : m_drawn)
        if (drawn.document == picture.document && drawn.width == picture.width && drawn.height == picture.height &&
            drawn.darkBackground == picture.darkBackground) {
            drawn = std::move(picture);
            return;
        }
    // A picture at each of the two sizes the pane asks for, and a few more
    // while the zoom changes.
    constexpr std::size_t kKeptPictures = 4;
    if (m_drawn.size() >= kKeptPictures)
        m_drawn.erase(m_drawn.begin());
    m_drawn.push_back(std::move(picture));
}

bool ExplorerPreviewController::RequestWorkerPicture(const wxlunasvg::Document* document, int width, int height,
                                                     bool dark) const
{
    if (!m_sources.iconCopy)
        return false;
    const std::uint64_t changes = swsvg::EditedModelChangeCount();
    const auto same = [&](const WorkerRequest& request) {
        return request.document == document && request.width == width && request.height == height &&
               request.darkBackground == dark && request.atChanges == changes;
    };
    if ((m_workerBusy && same(m_workerRunning)) || (m_workerQueued && same(*m_workerQueued)))
        return true;
    WorkerRequest request{document, width, height, dark, changes};
    // One picture waits at most, holding no copy: the newest takes the
    // place of the one before, and its copy is made when it starts.
    if (m_workerBusy) {
        m_workerQueued = request;
        return true;
    }
    return StartWorker(request);
}

bool ExplorerPreviewController::StartWorker(WorkerRequest request) const
{
    // A picture of a tree no longer shown is not made.
    if (!m_sources.iconModel || m_sources.iconModel() != request.document)
        return false;
    std::shared_ptr<swsvg::ModelCopy> copy = m_sources.iconCopy();
    if (!copy)
        return false;
    // The copy shows the tree as it is now.
    request.atChanges = swsvg::EditedModelChangeCount();
    if (!m_mailbox) {
        m_mailbox = std::make_shared<WorkerMailbox>();
        m_mailbox->owner = const_cast<ExplorerPreviewController*>(this);
    }
    m_workerBusy = true;
    m_workerRunning = request;
    std::thread([mailbox = m_mailbox, request, copy = std::move(copy)]() mutable {
        // The worker's own copy of the icon, made here (an edit of the
        // window waits only for the node it is at): it is laid out and its
        // colour set for the picture here, and nothing the window reads is
        // touched.
        (void)swplatform::LowerCurrentThreadPriority();
        std::unique_ptr<wxlunasvg::Document> model = copy->Take();
        const bool copyStopped = copy->Stopped();
        copy.reset();
        wxlunasvg::Bitmap pixels;
        if (model) {
            model->updateLayout();
            pixels = RenderPreviewPixels(model.get(), request.width, request.height, request.darkBackground);
            model.reset();
        }
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        if (mailbox->owner && wxTheApp)
            wxTheApp->CallAfter([mailbox, request, pixels, copyStopped]() {
                if (ExplorerPreviewController* owner = mailbox->owner)
                    owner->OnWorkerPicture(request, pixels.valid() ? BitmapFromSvgBitmap(pixels) : wxBitmap(),
                                           copyStopped);
            });
    }).detach();
    return true;
}

void ExplorerPreviewController::OnWorkerPicture(const WorkerRequest& request, wxBitmap bitmap,
                                                bool copyStopped) const
{
    m_workerBusy = false;
    // The program is ending: no next picture, and none is shown.
    if (swplatform::InterruptSignalled())
        return;
    if (m_workerQueued) {
        WorkerRequest next = std::move(*m_workerQueued);
        m_workerQueued.reset();
        StartWorker(std::move(next));
    } else if (copyStopped) {
        // The tree changed while the worker copied it and no newer picture
        // was asked for: this one is made of the tree as it is now.
        StartWorker(request);
    }
    // Not a failure: the picture was not drawn, and another comes.
    if (copyStopped)
        return;
    if (!bitmap.IsOk()) {
        // The worker could not read or draw the text: the window's thread
        // draws this state of the icon itself when next asked.
        m_workerFailedAt = request.atChanges;
    } else {
        int width = 0, height = 0;
        if (PictureSource(width, height) != request.document)
            return;
        KeepPicture(DrawnPicture{request.document, request.width, request.height, request.darkBackground,
                                 request.atChanges, bitmap});
    }
    if (m_sources.pictureReady)
        m_sources.pictureReady();
}

}  // namespace sw
