#include "editor/controllers/explorer/ExplorerPreviewController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/files/SourceFile.h"
#include "common/settings/Settings.h"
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

ExplorerPreviewController::ExplorerPreviewController() = default;
ExplorerPreviewController::ExplorerPreviewController(Sources sources) : m_sources(std::move(sources)) {}
ExplorerPreviewController::~ExplorerPreviewController() = default;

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

wxBitmap RenderPreviewPicture(wxlunasvg::Document* document, int width, int height)
{
    if (!document || width < 1 || height < 1)
        return wxBitmap();
    PreviewColourGuard guard(document, CurrentSettings().previewPanelDarkBackground);
    const wxlunasvg::Bitmap bitmap = document->renderToBitmap(width, height, 0x00000000);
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
    if (!document || width < 1 || height < 1)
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
    // Any edit of any tree moves the count; a new document at a freed
    // document's address comes with changes too.
    if (wxlunasvg::modelChangeCount() != m_drawnAtChanges)
        m_drawn.clear();
    const bool dark = CurrentSettings().previewPanelDarkBackground;
    for (const DrawnPicture& drawn : m_drawn)
        if (drawn.document == document && drawn.width == width && drawn.height == height &&
            drawn.darkBackground == dark)
            return drawn.bitmap;
    const wxBitmap bitmap = RenderPreviewPicture(document, width, height);
    // A picture at each of the two sizes the pane asks for, and a few more
    // while the zoom changes.
    constexpr std::size_t kKeptPictures = 4;
    if (m_drawn.size() >= kKeptPictures)
        m_drawn.erase(m_drawn.begin());
    m_drawn.push_back(DrawnPicture{document, width, height, dark, bitmap});
    m_drawnAtChanges = wxlunasvg::modelChangeCount();
    return bitmap;
}

}  // namespace sw
