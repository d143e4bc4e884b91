// The layers list and the panes beside it (colours with palettes and
// styles, the pixel preview): the panels, the window as
// they see it, and what the rest of the window asks of the list (its rows
// are the editor selection and its locks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/string.h>

class qvSvgDocument;
class wxCommandEvent;
class wxWindow;
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class ColorsPanel;
class ColorPalettesPane;
class PixelPreviewPanel;
class Command;
class ControlBar;
class ElementListPanel;
class SvgCanvas;

class LayersController {
public:
    struct Host {
        // Parent of the panels; the styles pane's command is sent to it.
        wxWindow* window = nullptr;
        std::function<qvSvgDocument*()> activeDocument;
        std::function<SvgCanvas*()> canvas;
        std::function<wxWindow*()> toolPalette;
        std::function<int()> activeToolId;
        // One undo step; the window's title follows.
        std::function<void(std::unique_ptr<Command>)> submit;
        std::function<void()> refreshSelectionInfo;
        std::function<void()> repaintCanvas;
        std::function<void(wxWindow*)> returnFocusAfterPanelClick;
        std::function<ControlBar*()> controlBar;
        bool darkAppearance = false;
    };

    explicit LayersController(Host host);
    LayersController(const LayersController&) = delete;
    LayersController& operator=(const LayersController&) = delete;

    // The "Layers" pane's list. The editor selection is the list's, so it
    // starts empty rather than with elements of a window that went before.
    wxWindow* CreateList();
    // The colour pane: Palettes, Colors and Styles, whose page the factory
    // makes (null: a placeholder page) when the page is first shown or
    // MakeStylesPage asks for it.
    wxWindow* CreateColours(std::function<wxWindow*(wxWindow* parent)> stylesPage);
    // Makes the Styles page now if the colour pane has not made it yet;
    // nothing without the pane.
    void MakeStylesPage();
    // The preview pane, fed with the icon at its own size and at a given
    // size; its drag-out file is the open document's text.
    wxWindow* CreatePreview(std::function<wxBitmap()> pixels, std::function<wxBitmap(int, int)> atSize);
    // Draws the preview pane again (its source changed).
    void RefreshPreview();
    ElementListPanel* List() const { return m_list; }
    ColorsPanel* Colours() const { return m_colours; }
    // The pixel preview pane; null before it is made.
    PixelPreviewPanel* Preview() const { return m_preview; }
    // The same panels as windows; null before they are made.
    wxWindow* ListWindow() const;
    wxWindow* ColoursWindow() const;
    // The colour field needs room to be pointed into: at least this tall
    // (0 without the pane).
    int ColoursUsableHeight() const;

    // The selected elements, which the list publishes, in its row order.
    std::vector<wxlunasvg::SVGElement*> Selection() const;
    // The element of the list's row with this serial; null when no row has it.
    wxlunasvg::SVGElement* RowElementBySerial(std::uint32_t serial) const;
    // The serials of the selected elements, in row order.
    std::vector<std::uint32_t> SelectionSerials() const;
    // The union of the selected elements' boxes; false (and zeros) when no
    // selected element has a finite box.
    bool SelectionBounds(double& left, double& top, double& right, double& bottom) const;
    // The colour pane shows the selection's colour; the preview follows
    // the icon.
    void SynchroniseColours();
    // Rows and locks name elements of the document that went.
    void Clear();
    // The list sleeps while the Explorer is in front.
    void SetSuspended(bool suspended);
    // The editor selection is read again from the list's rows.
    void CollectSelection();
    // Selects the elements with these serials; false with the reason in
    // `message` (selection untouched) when the list is missing or a serial
    // has no row.
    bool SelectByOrdinals(const std::vector<int>& ordinals, wxString* message);

private:
    void OnSelectionChanged(wxCommandEvent& event);

    // The last union of boxes, for the same selection while no element tree
    // changed: each refresh of the window asks for it, and a large
    // selection's boxes come from every element's geometry.
    struct KnownBounds {
        std::vector<wxlunasvg::SVGElement*> selection;
        std::uint64_t atChanges = 0;
        bool valid = false;
        bool any = false;
        double left = 0, top = 0, right = 0, bottom = 0;
    };

    Host m_host;
    mutable KnownBounds m_knownBounds;
    ElementListPanel* m_list = nullptr;
    ColorsPanel* m_colours = nullptr;
    ColorPalettesPane* m_colourPane = nullptr;
    PixelPreviewPanel* m_preview = nullptr;
};

}  // namespace sw
