// From an icon's projection to the document its workspace edits: the text
// the workspace loads, the style sheet a freshly loaded workspace gets back,
// and the rounding of long path data of editable icons.
//
// Callers may rely on:
// - every function leaves its input as it was when it fails;
// - a failure text may be empty where the step has no message of its own;
//   the caller then supplies its own.
// Everything runs on the user-interface thread.
#pragma once

#include <memory>

#include <wx/string.h>

class qvSvgDocument;

namespace swsprite {

// The text a workspace loads from an icon's projection. In standalone form
// the projection is first written as a standalone SVG; otherwise style
// elements that a clean-up of transformed content would lose are put back
// as the first children of the root. The root then gets an explicit width
// and height equal to its viewBox. `styleSheet` (when given) tells whether
// the standalone projection carried a style element.
bool PrepareWorkspaceText(wxString& text, wxString& failure, bool standalone, bool* styleSheet = nullptr);

// The root's width and height set to its viewBox size, written last.
bool SetExplicitCanvasSize(wxString& text, wxString& failure);

// For a workspace whose projection carried a style sheet and which loaded
// without one: an empty sheet for a blank icon, otherwise styles generated
// from the drawing, then reconciled. The steps run directly on the
// document, outside any history.
bool RestoreWorkspaceStyleSheet(qvSvgDocument& workspace, wxString& failure);

// Path data of two or more subpaths with more decimals than `precision` (or
// exponents) is written again at that precision, unless the rewrite would
// flatten a visible width or height. True when a path changed. A negative
// precision does nothing.
bool RoundWorkspacePathData(qvSvgDocument& workspace, int precision);
// The same at the decimal-precision setting.
bool RoundWorkspacePathData(qvSvgDocument& workspace);

// The projection prepared, cleaned and loaded under `path`, with its style
// sheet restored when it lost it. Null with the failure (possibly empty).
std::shared_ptr<qvSvgDocument> LoadWorkspaceDocument(const wxString& projection, const wxString& path, bool standalone,
                                                     wxString& failure);

}  // namespace swsprite
