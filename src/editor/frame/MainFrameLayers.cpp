// The layers list in the main window: the window's side of the list (the
// side panel host), the pane that holds it, and its selection event.
#include <memory>

#include <wx/aui/auibar.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/Tool.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ColorPalettesPane.h"
#include "editor/panels/ColorPalettesPanel.h"
#include "editor/panels/ColorsPanel.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "editor/panels/PreviewDragFile.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/frame/StylesPanelInterface.h"
#include "editor/panels/SidePanelHost.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

// Adapts the main window to the interface the side panels talk to. It keeps no state besides the
// frame reference, so the layers list and the palettes pane can hold separate instances and still
// see the same window. The frame must outlive them.
class MainFrameSidePanelHost : public SidePanelHost {
public:
    explicit MainFrameSidePanelHost(MainFrame& frame) : m_frame(frame) {}

    wxlunasvg::Document* ActiveElementModel() override
    {
        qvSvgDocument* document = m_frame.ActiveDocument();
        return document ? document->GetElementModel() : nullptr;
    }
    // The command goes into the history first, so the title is updated from the state the command
    // leaves behind.
    void SubmitCommand(std::unique_ptr<Command> command) override
    {
        m_frame.GetCommandHistory().Submit(std::move(command));
        m_frame.UpdateTitle();
    }
    wxWindow* CanvasWindow() override { return m_frame.GetCanvas(); }
    wxWindow* ToolPaletteWindow() override { return m_frame.GetToolPalette(); }
    int ActiveToolId() const override { return m_frame.GetActiveToolId(); }
    // The canvas and its tool may both be absent; then there is nothing to cancel and the call
    // does nothing.
    void CancelActiveTool() override
    {
        if (SvgCanvas* canvas = m_frame.GetCanvas())
            if (Tool* tool = canvas->GetTool())
                tool->Cancel();
    }
    void RefreshSelectionSummary() override { m_frame.RefreshSelectionInfo(); }
    void RepaintCanvas() override { m_frame.RepaintCanvas(); }
    void ReturnFocusAfterPanelClick(wxWindow* panel) override { m_frame.ReturnCanvasFocusAfterPanelClick(panel); }
    void ShowStylesPane() override
    {
        // The embedded styles are managed from the Styles menu's command
        // until the styles pane exists.
        wxCommandEvent show(wxEVT_MENU, kCommandShowEmbeddedStyles);
        // The event names the frame as its source and is processed before ShowStylesPane returns.
        // It takes the same route as a menu choice, even while the Styles menu has no item with
        // this id.
        show.SetEventObject(&m_frame);
        m_frame.GetEventHandler()->ProcessEvent(show);
    }
    bool HasEmbeddedStyleState() const override
    {
        const qvSvgDocument* document = m_frame.ActiveDocument();
        return document && document->HasEmbeddedStyles();
    }
    bool IsDarkAppearance() const override { return m_frame.IsDarkAppearance(); }
    // The result says whether there was a control bar to take the colour, not whether an element
    // changed.
    bool ApplyPaintColour(int target, const wxColour& colour) override
    {
        ControlBar* bar = m_frame.GetControlBar();
        if (!bar)
            return false;
        bar->ApplyPaintColour(target, colour);
        return true;
    }
    qvSvgDocument* ActiveSvgDocument() override { return m_frame.ActiveDocument(); }

private:
    MainFrame& m_frame;
};

}  // namespace

ElementListPanel* MainFrame::CreateLayersList()
{
    // The editor selection is the list's: a new list starts with none, not
    // with elements of a window that went before.
    ClearSelection();
    // The frame becomes the parent window and destroys the list with its other children, so
    // m_layersList is a plain pointer that must not be deleted.
    m_layersList = new ElementListPanel(this, std::make_shared<MainFrameSidePanelHost>(*this));
    m_layersList->Bind(EVT_ELEMENT_LIST_SELECTION_CHANGED, &MainFrame::OnElementListSelectionChanged, this);
    return m_layersList;
}

wxWindow* MainFrame::CreateColorsPanel()
{
    // The folder is prepared before the pane is constructed, so the pane finds it in place.
    PreparePalettesFolder();
    // The last argument is a callback with which the pane makes the Styles panel under a parent it
    // supplies. Until it runs with a factory installed, m_stylesPanel keeps its previous value.
    m_palettesPane = new ColorPalettesPane(this, std::make_shared<MainFrameSidePanelHost>(*this),
                                           [this](wxWindow* parent) -> wxWindow* {
                                               const StylesPanelFactory& factory = InstalledStylesPanelFactory();
                                               // Without an installed factory the pane gets null
                                               // and m_stylesPanel is left alone.
                                               if (!factory)
                                                   return nullptr;
                                               // The factory returns two views of one panel: the
                                               // frame keeps the interface for its commands, and
                                               // the pane receives the window to lay out.
                                               const StylesPanelParts parts = factory(parent, *this);
                                               m_stylesPanel = parts.panel;
                                               return parts.window;
                                           });
    m_colorsPanel = m_palettesPane->GetColorsPanel();
    return m_palettesPane;
}

wxWindow* MainFrame::CreatePreviewPanel()
{
    // The callbacks read m_explorerPreview and the active document when the panel asks for them,
    // not now. m_explorerPreview may therefore be set after this call, but it has to be set before
    // the first request for a bitmap.
    PreviewSources sources;
    sources.pixels = [this] { return m_explorerPreview->RenderBitmap(); };
    sources.vector = [this](int width, int height) { return m_explorerPreview->RenderBitmapAtSize(width, height); };
    sources.document = [this](std::string& fileName, std::string& text) {
        const qvSvgDocument* document = ActiveDocument();
        // On false, fileName and text are left untouched, so the caller has to test the result
        // before it uses them.
        if (!document || !document->GetElementModel())
            return false;
        fileName = document->GetFileName().utf8_string();
        text = PreviewDragText(*document);
        return true;
    };
    m_previewPanel = new PixelPreviewPanel(this, std::move(sources));
    return m_previewPanel;
}

void MainFrame::OnElementListSelectionChanged(wxCommandEvent&)
{
    RefreshSelectionInfo();
    RepaintCanvas();
    RefreshSelectionInfo();
}

// Returns the elements in selection order and skips entries whose handle is empty: three entries,
// one of them empty, give two pointers. The pointers are not owned and hold just as long as the
// document keeps those elements.
std::vector<wxlunasvg::SVGElement*> MainFrame::GetSelection() const
{
    std::vector<wxlunasvg::SVGElement*> elements;
    for (const wxlunasvg::Element& element : GetEditorSelection().selectedElements)
        if (element.element())
            elements.push_back(element.element());
    return elements;
}

}  // namespace sw
