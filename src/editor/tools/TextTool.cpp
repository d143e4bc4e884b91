#include "editor/tools/TextTool.h"

#include <memory>

#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/weakref.h>

#include "commands/PasteCommand.h"
#include "commands/TextOutlineSvg.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/dialogs/TextToolDialog.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

std::function<int(TextToolDialog&)>& TextTool::DialogRunner()
{
    static std::function<int(TextToolDialog&)> runner = [](TextToolDialog& dialog) { return dialog.ShowModal(); };
    return runner;
}

void TextTool::OnMouseMove(wxMouseEvent&) { canvas->SetCursor(wxCursor(wxCURSOR_IBEAM)); }

void TextTool::OnKeyDown(wxKeyEvent& event) { event.Skip(); }

void TextTool::GiveFocusBack()
{
    if (canvas->IsEnabled())
        canvas->SetFocus();
}

void TextTool::OnMouseDown(wxMouseEvent& event)
{
    if (!event.LeftDown() || !canvas->GetDocument() || canvas->Host().IsExplorerPageActive())
        return;
    wxWindow* parent = wxGetTopLevelParent(canvas);
    wxWeakRef<wxWindow> parentRef(parent);
    wxWeakRef<SvgCanvas> canvasRef(canvas);
    // The insertion goes ahead only while the window's gate still lets it
    // into the same document.
    const std::function<bool()> insertion = canvas->Host().CaptureInsertionGuard(*canvas);
    if (!insertion)
        return;
    auto guard = [&] { return parentRef && canvasRef && insertion(); };
    const swgfx::Point p = SnappedDocumentPoint(event);
    if (canvas->HasCapture())
        canvas->ReleaseMouse();

    wxString face;
    wxString text;
    int answer = wxID_CANCEL;
    {
        TextToolDialog dialog(parent);
        answer = DialogRunner()(dialog);
        face = dialog.GetFontFace();
        text = dialog.GetText();
    }
    if (!guard())
        return;
    if (answer != wxID_OK) {
        GiveFocusBack();
        return;
    }
    const wxString cleaned = CleanTextToolEntry(text);
    if (cleaned.empty()) {
        GiveFocusBack();
        return;
    }
    TextToolMemory& memory = RememberedTextToolEntries();
    memory.fontFace = face;
    memory.text = cleaned;

    wxlunasvg::Document* model = canvas->GetDocument()->GetElementModel();
    const float width = model && model->rootElement() ? canvas->GetDocument()->GetWidth() : 0.f;
    const float height = model && model->rootElement() ? canvas->GetDocument()->GetHeight() : 0.f;
    const std::vector<wxlunasvg::SVGElement*> selected = CanvasSelectedElements();
    wxlunasvg::SVGElement* reference = selected.empty() ? nullptr : selected.front();
    wxString svg;
    bool exact = false;
    // Placed around the click as far as the canvas lets the whole text show.
    if (!model ||
        !TextToOutlineSvg(face, cleaned, p.x, p.y, width, height, svg, true, model, reference, &exact, true)) {
        GiveFocusBack();
        return;
    }
    // Text painted with the live style carries gradients of its own, which
    // the exact paste moves into the icon under fresh ids.
    canvas->Host().Submit(std::make_unique<PasteCommand>(svg, model, reference, false, true, exact));
    if (!guard())
        return;
    // Switching to the selection tool deletes this tool: nothing of it is
    // touched afterwards, only the canvas through its weak reference.
    SvgCanvas* const view = canvas;
    view->PostCommand(kToolSelection);
    if (guard() && canvasRef->IsEnabled())
        canvasRef->SetFocus();
}

}  // namespace sw
