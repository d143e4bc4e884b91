// What the preview pane shows: the Explorer's previewed file while the
// Explorer is in front, else the icon on the canvas; and the selection's
// compound paths.
#include "editor/frame/MainFrame.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "common/settings/Settings.h"
#include "ui/SvgBitmaps.h"
#include "editor/canvas/SvgCanvas.h"
#include "geometry/PathEditor.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

// Picks the document to draw and reports its size in whole pixels. The caller must not delete the
// result, which belongs to the Explorer preview or the active document.
wxlunasvg::Document* MainFrame::PreviewSource(int& width, int& height) const
{
    // Cleared first, so each null return leaves 0 by 0.
    width = height = 0;
    if (IsExplorerShown() && m_explorerPreview->Document()) {
        width = m_explorerPreview->Size().GetWidth();
        height = m_explorerPreview->Size().GetHeight();
        return m_explorerPreview->Document();
    }
    qvSvgDocument* document = ActiveDocument();
    wxlunasvg::Document* model = document ? document->GetElementModel() : nullptr;
    if (!model || !model->rootElement())
        return nullptr;
    const double w = model->rootElement()->intrinsicWidth();
    const double h = model->rootElement()->intrinsicHeight();
    // Converting an infinite or NaN size to int is undefined, so it is refused before the casts.
    if (!std::isfinite(w) || !std::isfinite(h))
        return nullptr;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    // Sizes are cut down, 24.9 to 24, unless that leaves a side below 1; then both are rounded. So
    // 10.7 by 0.6 becomes 11 by 1, and a side of 0.3 is raised to 1 below.
    if (width < 1 || height < 1) {
        width = static_cast<int>(std::lround(w));
        height = static_cast<int>(std::lround(h));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    return model;
}

wxBitmap MainFrame::RenderPreviewBitmap()
{
    int width = 0, height = 0;
    wxlunasvg::Document* document = PreviewSource(width, height);
    if (!document || width < 1 || height < 1)
        return wxBitmap();
    FitPreviewSize(width, height);
    return RenderPreviewPicture(document, width, height);
}

wxBitmap MainFrame::RenderPreviewBitmapAtSize(int width, int height)
{
    // The source's own size is required by the call but ignored; the caller's size is used as
    // given.
    int sourceWidth = 0, sourceHeight = 0;
    return RenderPreviewPicture(PreviewSource(sourceWidth, sourceHeight), width, height);
}

std::vector<wxlunasvg::SVGElement*> MainFrame::CollectSelectedCompoundPaths() const
{
    std::vector<wxlunasvg::SVGElement*> paths;
    // A path selected both directly and through its group is listed once.
    std::unordered_set<const wxlunasvg::SVGElement*> seen;
    // An explicit stack: the element model bounds nesting, but the walk does
    // not rely on that.
    const std::vector<wxlunasvg::SVGElement*> selection = GetSelection();
    // Reversed because the stack is popped from the back: a selection of A, B is stored as B, A
    // and visited A first.
    std::vector<wxlunasvg::SVGElement*> pending(selection.rbegin(), selection.rend());
    while (!pending.empty()) {
        wxlunasvg::SVGElement* element = pending.back();
        pending.pop_back();
        if (!element || !seen.insert(element).second)
            continue;
        const wxlunasvg::ElementID kind = element->id();
        // Only groups and svg elements are entered; paths inside other containers are not
        // collected.
        if (kind == wxlunasvg::ElementID::G || kind == wxlunasvg::ElementID::Svg) {
            std::vector<wxlunasvg::SVGElement*> children;
            for (wxlunasvg::SVGNode* node : element->children())
                if (node->isElement())
                    children.push_back(static_cast<wxlunasvg::SVGElement*>(node));
            // Reversed again, so children come out in document order and before the rest of the
            // selection.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        } else if (kind == wxlunasvg::ElementID::Path) {
            EditablePath path;
            // More than one subpath makes a path compound; one that fails to load is passed over.
            if (path.LoadFromElement(wxlunasvg::Element(element)) && path.subpaths.size() > 1)
                paths.push_back(element);
        }
    }
    return paths;
}

}  // namespace sw
