/*
 * Builds the layers list, the colour pane and the preview, and answers the window's questions
 * about the selected elements. The panels reach the window through a small adapter that forwards
 * to the host's callbacks, while the controller keeps plain pointers to the panels, null until the
 * matching Create method runs. The selection itself lives in the shared editor selection: the list
 * publishes it, and the queries here read it back. A selection change in the list comes in as an
 * event and goes out as a refresh of the selection info and a repaint of the canvas. Bounds are
 * remembered between calls until the selection or an element tree changes.
 */
#include "editor/controllers/panes/LayersController.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <utility>

#include <wx/window.h>

#include "commands/EditorSelection.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/Tool.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/panels/ColorPalettesPane.h"
#include "editor/panels/ColorPalettesPanel.h"
#include "editor/panels/ColorsPanel.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "editor/panels/PreviewDragFile.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/panels/SidePanelHost.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// The window as the side panels see it. The panels share it, so it keeps
// its own copy of the window's callbacks.
class WindowSidePanelHost : public SidePanelHost {
public:
    explicit WindowSidePanelHost(const LayersController::Host& host) : m_host(host) {}

    // Null both without a document and for a document that has no element model.
    wxlunasvg::Document* ActiveElementModel() override
    {
        qvSvgDocument* document = m_host.activeDocument();
        return document ? document->GetElementModel() : nullptr;
    }
    void SubmitCommand(std::unique_ptr<Command> command) override { m_host.submit(std::move(command)); }
    wxWindow* CanvasWindow() override { return m_host.canvas(); }
    wxWindow* ToolPaletteWindow() override { return m_host.toolPalette(); }
    int ActiveToolId() const override { return m_host.activeToolId(); }
    // Does nothing without a canvas or without a tool on it.
    void CancelActiveTool() override
    {
        if (SvgCanvas* canvas = m_host.canvas())
            if (Tool* tool = canvas->GetTool())
                tool->Cancel();
    }
    void RefreshSelectionSummary() override { m_host.refreshSelectionInfo(); }
    void RepaintCanvas() override { m_host.repaintCanvas(); }
    void ReturnFocusAfterPanelClick(wxWindow* panel) override { m_host.returnFocusAfterPanelClick(panel); }
    void ShowStylesPane() override
    {
        // The embedded styles are managed from the Styles menu's command
        // until the styles pane exists.
        wxCommandEvent show(wxEVT_MENU, kCommandShowEmbeddedStyles);
        // ProcessEvent runs the handlers before it returns, so the command has been dealt with
        // when the panel's call comes back.
        show.SetEventObject(m_host.window);
        m_host.window->GetEventHandler()->ProcessEvent(show);
    }
    bool HasEmbeddedStyleState() const override
    {
        const qvSvgDocument* document = m_host.activeDocument();
        return document && document->HasEmbeddedStyles();
    }
    bool IsDarkAppearance() const override { return m_host.darkAppearance; }
    // False tells the panel that there is no control bar and the colour went nowhere.
    bool ApplyPaintColour(int target, const wxColour& colour) override
    {
        ControlBar* bar = m_host.controlBar();
        if (!bar)
            return false;
        bar->ApplyPaintColour(target, colour);
        return true;
    }
    qvSvgDocument* ActiveSvgDocument() override { return m_host.activeDocument(); }

private:
    // A copy made when the panel is created: the callbacks still ask the window for live values,
    // but darkAppearance stays as it was at that moment.
    LayersController::Host m_host;
};

}  // namespace

LayersController::LayersController(Host host) : m_host(std::move(host)) {}

wxWindow* LayersController::CreateList()
{
    // Cleared before the list exists, so the new panel can't start with elements picked in an
    // earlier one.
    ClearSelection();
    m_list = new ElementListPanel(m_host.window, std::make_shared<WindowSidePanelHost>(m_host));
    if (SvgCanvas* canvas = m_host.canvas())
        canvas->TakeArrowKeysFrom(m_list);
    // Bound to a member of this controller, so the controller has to be there for as long as the
    // list can send the event.
    m_list->Bind(EVT_ELEMENT_LIST_SELECTION_CHANGED, &LayersController::OnSelectionChanged, this);
    return m_list;
}

wxWindow* LayersController::CreateColours(std::function<wxWindow*(wxWindow* parent)> stylesPage)
{
    // The palettes folder is prepared before the pane is built.
    PreparePalettesFolder();
    m_colourPane =
        new ColorPalettesPane(m_host.window, std::make_shared<WindowSidePanelHost>(m_host), std::move(stylesPage));
    // The colours panel belongs to the pane; this pointer is a shortcut for SynchroniseColours and
    // ColoursUsableHeight.
    m_colours = m_colourPane->GetColorsPanel();
    return m_colourPane;
}

void LayersController::MakeStylesPage()
{
    if (m_colourPane)
        m_colourPane->EnsureStylesPage();
}

// The two bitmap sources are passed on as given. The document source is asked later, when the
// preview wants the text, so it reads whichever document is active then. It captures this
// controller, which must therefore outlive the preview's use of it.
wxWindow* LayersController::CreatePreview(std::function<wxBitmap()> pixels, std::function<wxBitmap(int, int)> atSize)
{
    PreviewSources sources;
    sources.pixels = std::move(pixels);
    sources.vector = std::move(atSize);
    sources.document = [this](std::string& fileName, std::string& text) {
        const qvSvgDocument* document = m_host.activeDocument();
        // False leaves both output strings untouched.
        if (!document || !document->GetElementModel())
            return false;
        fileName = document->GetFileName().utf8_string();
        text = PreviewDragText(*document);
        return true;
    };
    m_preview = new PixelPreviewPanel(m_host.window, std::move(sources));
    return m_preview;
}

wxWindow* LayersController::ListWindow() const { return m_list; }

wxWindow* LayersController::ColoursWindow() const { return m_colourPane; }

int LayersController::ColoursUsableHeight() const
{
    // The tab bar sits above the colour field.
    return m_colours ? m_colours->UsableHeight() + m_colours->FromDIP(24) : 0;
}

void LayersController::OnSelectionChanged(wxCommandEvent&)
{
    m_host.refreshSelectionInfo();
    m_host.repaintCanvas();
    m_host.refreshSelectionInfo();
}

// Selected entries without an element behind them are dropped, so callers can use each pointer
// without a null test. The pointers belong to the document and must not be kept after it goes.
std::vector<wxlunasvg::SVGElement*> LayersController::Selection() const
{
    std::vector<wxlunasvg::SVGElement*> elements;
    for (const wxlunasvg::Element& element : GetEditorSelection().SelectedElements())
        if (element.element())
            elements.push_back(element.element());
    return elements;
}

std::vector<std::uint32_t> LayersController::SelectionSerials() const
{
    std::vector<std::uint32_t> serials;
    for (const wxlunasvg::SVGElement* element : Selection())
        serials.push_back(static_cast<std::uint32_t>(element->serial()));
    return serials;
}

// Walks the rows one by one, so the cost grows with the list. Rows without an element are passed
// over, and without a list the answer is null.
wxlunasvg::SVGElement* LayersController::RowElementBySerial(std::uint32_t serial) const
{
    if (!m_list)
        return nullptr;
    for (int row = 0; row < m_list->RowCount(); ++row) {
        wxlunasvg::SVGElement* element = m_list->Row(row).element;
        if (element && element->serial() == static_cast<int>(serial))
            return element;
    }
    return nullptr;
}

// Called on each refresh, hence the remembered result. It is reused only when the same elements
// are selected in the same order and the thread's model change count has not moved; an edit to any
// element tree counted there forces a new computation.
bool LayersController::SelectionBounds(double& left, double& top, double& right, double& bottom) const
{
    std::vector<wxlunasvg::SVGElement*> selection = Selection();
    const std::uint64_t changes = wxlunasvg::threadModelChangeCount();
    KnownBounds& known = m_knownBounds;
    if (known.valid && known.atChanges == changes && known.selection == selection) {
        left = known.left, top = known.top, right = known.right, bottom = known.bottom;
        // An answer of "no bounds" is remembered too, with its zeros, so a selection without
        // usable boxes is not measured again.
        return known.any;
    }
    bool any = false;
    left = top = right = bottom = 0;
    for (wxlunasvg::SVGElement* element : selection) {
        const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
        // One infinite or NaN value would spoil the whole union, so such a box is left out and the
        // others still count.
        if (!box.isValid() || !std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.w) ||
            !std::isfinite(box.h))
            continue;
        // The first usable box sets the edges instead of being merged with the zeros, which would
        // otherwise stretch the union to the origin. Boxes at x 10 with width 5 and at x 30 with
        // width 20 give left 10 and right 50.
        if (!any) {
            left = box.x, top = box.y, right = box.x + box.w, bottom = box.y + box.h;
            any = true;
        } else {
            left = std::min<double>(left, box.x), top = std::min<double>(top, box.y);
            right = std::max<double>(right, box.x + box.w), bottom = std::max<double>(bottom, box.y + box.h);
        }
    }
    // The selection is moved into the record, so it can't be read after this line.
    known = KnownBounds{std::move(selection), changes, true, any, left, top, right, bottom};
    return any;
}

void LayersController::SynchroniseColours()
{
    if (m_colours) {
        qvSvgDocument* document = m_host.activeDocument();
        // Without a document the panel is still called, with a null model and an empty selection,
        // so that it doesn't go on with the previous document's elements.
        m_colours->SynchronizeSelectionColor(document ? document->GetElementModel() : nullptr,
                                             document ? GetSelectedElements() : std::vector<wxlunasvg::Element>());
    }
    // While the canvas waits for a worker's picture of a costly change, the
    // preview (drawn on the window's thread) waits with it, and is drawn
    // once that picture is in: not once for every key of a burst of edits.
    const SvgCanvas* canvas = m_host.canvas ? m_host.canvas() : nullptr;
    if (m_preview && !(canvas && canvas->RenderStale()))
        m_preview->UpdatePreview();
}

void LayersController::RefreshPreview()
{
    if (m_preview)
        m_preview->UpdatePreview();
}

void LayersController::Clear()
{
    if (m_list)
        m_list->Clear();
    // The rows go with the document they listed, and so does its picture:
    // the preview shows what is open now, or nothing.
    RefreshPreview();
}

void LayersController::SetSuspended(bool suspended)
{
    if (m_list)
        m_list->SetSuspended(suspended);
}

void LayersController::CollectSelection()
{
    if (m_list)
        m_list->CollectSelection();
}

// All serials are checked before anything is changed, so a refused call leaves the selection as it
// was. An empty list of ordinals passes the check and clears the selection.
bool LayersController::SelectByOrdinals(const std::vector<int>& ordinals, wxString* message)
{
    auto fail = [message](const wxString& text) {
        if (message)
            *message = text;
        return false;
    };
    if (!m_list)
        return fail(wxS("Element list panel not available."));
    // A set of the listed serials makes each lookup cheap, where a walk over the rows for every
    // ordinal would be slow on long lists.
    std::unordered_set<int> listed;
    for (int row = 0; row < m_list->RowCount(); ++row)
        if (const wxlunasvg::SVGElement* element = m_list->Row(row).element)
            listed.insert(static_cast<int>(element->serial()));
    // The refusal names the first few missing ordinals and how many more
    // there are: a list can hold millions, and its echo would be as long.
    constexpr std::size_t kNamed = 8;
    wxString missing;
    std::size_t missingCount = 0;
    for (const int ordinal : ordinals) {
        if (listed.count(ordinal))
            continue;
        // Counting goes on past the eighth while naming stops. With 11 missing, eight are named
        // and the text ends in " and 3 more". An ordinal given twice is counted twice.
        if (++missingCount > kNamed)
            continue;
        if (!missing.empty())
            missing += wxS(", ");
        missing += wxString::Format(wxS("%d"), ordinal);
    }
    if (missingCount > kNamed)
        missing += wxString::Format(wxS(" and %zu more"), missingCount - kNamed);
    if (missingCount > 0)
        return fail(wxS("Ordinal(s) not found: ") + missing);
    ClearSelection();
    std::vector<std::uint32_t> serials;
    serials.reserve(ordinals.size());
    for (const int ordinal : ordinals)
        serials.push_back(static_cast<std::uint32_t>(ordinal));
    // Selecting rows adds to the rows already selected; an empty list then
    // publishes the empty selection.
    m_list->DeselectAll();
    // The order matters: the old rows are deselected first, then the new ones are selected, and
    // only then is the selection info refreshed from the result.
    m_list->SelectElementIds(std::move(serials));
    m_host.refreshSelectionInfo();
    if (SvgCanvas* canvas = m_host.canvas())
        canvas->Refresh();
    return true;
}

}  // namespace sw
