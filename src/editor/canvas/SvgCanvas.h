// The editor's drawing surface: a scrolled window that shows the document on
// a pasteboard at a zoom factor, with its background and pixel grid.
//
// Callers may rely on: only the visible part of the document is ever
// rendered or cached, so any zoom (up to the last zoom step on any icon) paints
// with bitmaps no larger than the client area; a repaint without a document
// change, zoom change or scroll renders nothing again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

class qvSvgDocument;

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

struct floatPoint {
    float x = 0.f;
    float y = 0.f;
};

// Integer rectangle in pixels.
struct CanvasPixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

CanvasPixelRect IntersectPixelRects(const CanvasPixelRect& a, const CanvasPixelRect& b);

// Grid spacing by document size and zoom: lines every `step` document units,
// major lines every `majorSpacing` units counted from the document's middle.
struct CanvasGridPlan {
    int step = 1;
    int majorSpacing = 8;
};
CanvasGridPlan PlanCanvasGrid(float docWidth, float docHeight, float zoom);
// Positions (in document units, 0 to the whole part of `extent`) of the
// major lines along one axis.
std::vector<int> MajorGridLines(float extent, const CanvasGridPlan& plan);

// The pasteboard colour: light (195, 195, 195), dark (46, 46, 46).
wxColour PasteboardColour(bool dark);

class SvgCanvas : public wxScrolledWindow {
public:
    explicit SvgCanvas(wxWindow* parent);
    ~SvgCanvas() override;

    // Installs a loaded document; refuses (and deletes) one without an
    // element model or without a finite, positive size.
    bool SetDocument(std::unique_ptr<qvSvgDocument>& document);
    // Replaces the shown document by one parsed from `text`; the same size
    // test as SetDocument.
    bool LoadSvgText(const wxString& text, const wxString& filePath);
    // Leaves an empty document behind: the welcome panel shows.
    void CloseDocument();
    bool HasDocument() const;
    qvSvgDocument* GetDocument() const { return m_document.get(); }
    std::shared_ptr<qvSvgDocument> GetDocumentShared() const { return m_document; }

    float GetZoom() const { return m_zoom; }
    float GetMargin() const { return m_margin; }
    void SetMargin(float margin) { m_margin = margin; }
    void SetZoom(float zoom, const floatPoint* anchor = nullptr);
    void ZoomToFit();
    void UpdateVirtualSize();
    wxSize ComputeVirtualSize() const;
    floatPoint GetViewCenter() const;
    void CenterOnPoint(const floatPoint& point);
    void UpdateLayout(bool fit);
    void InvalidateRenderCaches();
    floatPoint ClientToDocument(const wxPoint& client) const;

    void SetGridVisible(bool visible);
    bool IsGridVisible() const { return m_showGrid; }
    void SetDarkAppearance(bool dark);
    void SetCheckerboard(bool on) { m_checkerboard = on; }
    void SetGridInBack(bool on) { m_gridInBack = on; }
    // The document changed: the next paint renders it again.
    void DocumentChanged();

    // The elements Select All takes, in document order: every element but
    // the root; without `includeHidden` none whose display is none or whose
    // visibility is hidden and none of the resource kinds (defs, gradients,
    // stops, clip paths, masks, markers, patterns, symbols).
    std::vector<wxlunasvg::SVGElement*> SelectableElements(bool includeHidden) const;
    // Makes them the editor selection through the editor host.
    void SelectAll(bool includeHidden);

    // Paints what the window shows for the unscrolled area `visible` into
    // `dc`, whose origin is the area's top-left corner (the paint handler and
    // screenshots use it).
    void PaintArea(wxDC& dc, const CanvasPixelRect& visible);

    // Number of document renders so far (benchmarks and tests read it).
    std::uint64_t RenderCount() const { return m_renderCount; }
    // Pixels of the largest document render bitmap made so far.
    std::uint64_t LargestRenderPixels() const { return m_largestRender; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void InstallShown(std::shared_ptr<qvSvgDocument> document);
    float DocWidth() const;
    float DocHeight() const;
    void DrawBackground(wxDC& dc, const CanvasPixelRect& area);
    void DrawGrid(wxDC& dc, const CanvasPixelRect& area, unsigned char alpha);
    bool RenderVisibleDocument(const CanvasPixelRect& documentArea);
    void DrawWelcome(wxDC& dc, const CanvasPixelRect& visible);

    std::shared_ptr<qvSvgDocument> m_document;
    float m_zoom = 1.0f;
    float m_margin = 10.0f;
    bool m_showGrid = true;
    bool m_dark = false;
    bool m_checkerboard = true;
    bool m_gridInBack = false;
    std::uint64_t m_viewGeneration = 0;
    std::uint64_t m_contentGeneration = 0;

    // The rendered visible part of the document and what it was made for.
    struct RenderKey {
        const qvSvgDocument* document = nullptr;
        std::uint64_t content = 0;
        std::int32_t changeCount = 0;
        float zoom = 0.f;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const RenderKey&) const = default;
    };
    wxBitmap m_render;
    RenderKey m_renderKey;
    bool m_renderValid = false;
    std::uint64_t m_renderCount = 0;
    std::uint64_t m_largestRender = 0;
};

}  // namespace sw
