// The pictures of the control bar's dash, cap and join buttons and menus, and
// of its view tools: SVG texts, themed for the appearance in force.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/string.h>

namespace sw {

// The 48 x 24 stroke preview with the dash array and cap ("butt" for an
// empty cap; no dashes for an empty or "none" array), plus a small dashed
// mark above the line when asked. Empty when it cannot be built.
wxString BuildStrokePreviewSvg(const wxString& dashArray, const wxString& lineCap, bool customMark);

// Exactly "round" and "square" have their own glyphs; any other name is
// butt. Likewise "round" and "bevel" for joins, anything else miter.
wxString LineCapGlyphSvg(const wxString& capName);
wxString LineJoinGlyphSvg(const wxString& joinName);

// The SVG rendered separately at 32 x 18 times each bundle scale, so the
// wide button pictures stay sharp; empty for a text that does not render.
wxBitmapBundle MakeWideGlyphBundle(const wxString& svg);

// The view and navigation tool glyphs (24 x 24, fadeable).
wxString GridToolGlyphSvg();
wxString SnapToolGlyphSvg();
wxString PixelAlignToolGlyphSvg();
wxString CodeToolGlyphSvg();
wxString CenterToolGlyphSvg();
wxString SuggestToolGlyphSvg();
wxString PreviousIconGlyphSvg();
wxString NextIconGlyphSvg();

}  // namespace sw
