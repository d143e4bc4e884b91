// The docked "IconPreview" pane: the icon at its real pixel size, magnified
// as enlarged pixels ("Pixel") or re-rendered at the zoomed size ("Vector"),
// on a light or dark background; exported through the window's Export to
// Bitmap command or dragged out as an SVG file.
#pragma once

#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/panel.h>

class qvThemedChoice;
class qvToggleButton;
class wxAuiToolBar;
class wxScrolledWindow;

namespace sw {

inline constexpr int kPreviewModeSwitch = 1001;
inline constexpr int kPreviewBackgroundTool = 1002;
inline constexpr int kPreviewExportTool = 1003;

// The zoom steps of the choice and the context menu, in percent.
inline constexpr int kPreviewZoomSteps[] = {100, 150, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

// What the preview asks of the main window.
struct PreviewSources {
    // The icon at its own size (longest side at most 256); invalid when none.
    std::function<wxBitmap()> pixels;
    // The icon rendered at exactly (width, height); invalid when it cannot.
    std::function<wxBitmap(int width, int height)> vector;
    // The open document's file name and SVG text as it would be saved (and
    // indented as the settings say); false without a document.
    std::function<bool(std::string& fileName, std::string& text)> document;
};

// The zoom text's number with every "%" removed, held to 50..1000; text that
// is no number gives 100.
int ParsePreviewZoom(const wxString& text);

// The source scaled to the zoom: nearest pixels in Pixel mode, else the
// vector renderer's bitmap, else the source scaled smoothly.
wxBitmap ScalePreviewBitmap(const wxBitmap& source, int scalePercent, bool vectorMode,
                             const std::function<wxBitmap(int, int)>& vector);

class PixelPreviewPanel : public wxPanel {
public:
    PixelPreviewPanel(wxWindow* parent, PreviewSources sources);

    void UpdatePreview();
    void RenderPreview();
    void SetScalePercent(int percent);
    void SetDarkBackground(bool dark);
    void SetVectorMode(bool vector);
    void SetExplorerPreview(bool active, bool unavailable);

    int ScalePercent() const { return m_scalePercent; }
    bool VectorMode() const { return m_vectorMode; }
    bool DarkBackground() const { return m_background == m_dark; }
    const wxBitmap& PreviewBitmap() const { return m_previewBitmap; }
    wxScrolledWindow* Area() const { return m_area; }
    qvThemedChoice* ZoomChoice() const { return m_zoom; }
    qvToggleButton* ModeSwitch() const { return m_mode; }
    wxAuiToolBar* ToolBar() const { return m_toolBar; }
    bool HintShown() const { return m_hoverHint; }
    // The image's top-left corner in the area's virtual coordinates.
    wxPoint ImageOrigin() const;
    // The drag file, written now; empty when none can be.
    std::string PrepareDragFile();
    // Runs the drag of a prepared file; tests replace it.
    static std::function<void(wxWindow* source, const wxString& path)>& DragRunner();

private:
    void BuildUi();
    void FillZoomChoice();
    void SetAreaVirtualSize();
    void StartDragOut();
    void OnModeSwitch(wxCommandEvent& event);
    void OnBackgroundTool(wxCommandEvent& event);
    void OnExportTool(wxCommandEvent& event);
    void OnZoomChoice(wxCommandEvent& event);
    void OnAreaPaint(wxPaintEvent& event);
    void OnAreaSize(wxSizeEvent& event);
    void OnAreaMouseDown(wxMouseEvent& event);
    void OnAreaMouseUp(wxMouseEvent& event);
    void OnAreaMouseMove(wxMouseEvent& event);
    void OnAreaCaptureLost(wxMouseCaptureLostEvent& event);
    void OnAreaEnter(wxMouseEvent& event);
    void OnAreaLeave(wxMouseEvent& event);
    void OnViewContextMenu(wxContextMenuEvent& event);

    PreviewSources m_sources;
    qvToggleButton* m_mode = nullptr;
    qvThemedChoice* m_zoom = nullptr;
    wxAuiToolBar* m_toolBar = nullptr;
    wxScrolledWindow* m_area = nullptr;
    const wxColour m_light{240, 240, 240};
    const wxColour m_dark{20, 20, 20};
    wxColour m_background;
    int m_scalePercent = 100;
    bool m_vectorMode = true;
    bool m_modeFlag = true;  // the switch's bound flag
    bool m_explorerPreview = false;
    bool m_previewUnavailable = false;
    wxBitmap m_sourceBitmap;
    wxBitmap m_previewBitmap;
    bool m_dragArmed = false;
    wxPoint m_press;
    bool m_hoverHint = false;
    bool m_hintSuppressed = false;
};

}  // namespace sw
