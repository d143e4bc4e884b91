/*
 * Turns a mouse event's client position into document units through the canvas; the snapped form
 * rounds the exact one, so both share one conversion.
 */
#include "editor/canvas/Tool.h"

#include <wx/event.h>

#include "editor/canvas/SvgCanvas.h"
#include "svg/writer/ValueText.h"

namespace sw {

swgfx::Point Tool::ExactDocumentPoint(const wxMouseEvent& event) const
{
    const floatPoint p = canvas->ClientToDocument(event.GetPosition());
    return {p.x, p.y};
}

swgfx::Point Tool::SnappedDocumentPoint(const wxMouseEvent& event) const
{
    return swsvg::RoundCanvasPoint(ExactDocumentPoint(event), canvas->IsSnapToGrid());
}

}  // namespace sw
