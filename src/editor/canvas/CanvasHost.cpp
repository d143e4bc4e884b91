/*
 * Runs the canvas when no main window overrides the host. Edits execute at once and are kept in a
 * list, and new shapes copy the shared drawing options after these are synchronised. The insertion
 * guard is taken before a deferred step and asked again after it.
 */
#include "editor/canvas/CanvasHost.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "editor/canvas/SvgCanvas.h"
#include "svg/document/qvSvgDocument.h"

#include "commands/AddElementCommand.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "styles/library/DrawingDefaults.h"

namespace sw {

namespace {

unsigned CanvasArgb(const Colour& colour)
{
    // Alpha is widened to unsigned first, since 255 shifted by 24 overflows a signed int; opaque
    // red becomes 0xFFFF0000.
    return (static_cast<unsigned>(colour.Alpha()) << 24) | (static_cast<unsigned>(colour.Red()) << 16) |
           (static_cast<unsigned>(colour.Green()) << 8) | colour.Blue();
}

}  // namespace

bool CanvasHost::Submit(std::unique_ptr<Command> command)
{
    // Run before storing: a command that throws is destroyed with the argument and never kept.
    command->execute();
    m_unrecorded.push_back(std::move(command));
    return true;
}

void CanvasHost::DrawingDefaults(DrawingPaintOptions& options, DrawingContext& context) const
{
    // A new element takes the defaults: the live style first catches up
    // with any option changed since.
    swstyles::SyncDrawingDefaultsStyle();
    const swstyles::DrawingOptions& drawing = swstyles::CurrentDrawingOptions();
    options.fillColor = CanvasArgb(drawing.fillColour);
    options.strokeColor = CanvasArgb(drawing.strokeColour);
    options.strokeWidth = drawing.strokeWidth;
    options.opacityPercent = drawing.opacity;
    options.lineCap = drawing.lineCap;
    options.lineJoin = drawing.lineJoin;
    options.dashArray = drawing.dashArray;
    options.dashOffset = drawing.dashOffset;
    context.fillColour = drawing.fillColour;
    context.strokeColour = drawing.strokeColour;
    context.fillGradient = drawing.fillGradient;
    context.strokeGradient = drawing.strokeGradient;
    context.strokeWidth = static_cast<float>(drawing.strokeWidth);
    context.lineCap = drawing.lineCap;
    context.lineJoin = drawing.lineJoin;
}

std::function<bool()> CanvasHost::CaptureInsertionGuard(SvgCanvas& canvas)
{
    const qvSvgDocument* document = canvas.GetDocument();
    if (!document || !document->GetElementModel())
        return {};
    // The weak reference turns null with the canvas, so the guard may outlive it and then answers
    // false; the document pointer is only compared, never followed.
    wxWeakRef<SvgCanvas> view(&canvas);
    return [view, document] { return view && view->GetDocument() == document; };
}

void CanvasHost::AppendStylesMenu(wxMenu* menu, bool)
{
    if (menu)
        menu->AppendSubMenu(new wxMenu, _("&Styles"));
}

}  // namespace sw
