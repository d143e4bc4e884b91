// Passes over written SVG text that put back, on nested viewports and on
// chained gradients, exactly the attributes the element model holds for the
// element with the same id. Both re-read the text as XML only when they have
// something to do; every failure throws SvgNumericError and no partial text
// is returned. The document itself is never changed.
#pragma once

#include <string>

#include <wx/string.h>

#include "svg/model/wxlunasvg.h"

namespace swsvg {

// Nested svg viewports. Strict (sprite documents, `lenient` false): every
// nested viewport must keep a unique id and come through; with `requireAll`
// none may be missing. Lenient (plain icons): only plain viewports directly
// under a root whose viewBox starts at 0 0 are touched, and any irregularity
// leaves the text unchanged.
wxString RestoreNestedViewports(const wxString& svgText, wxlunasvg::Element root, bool requireAll, bool lenient);
// The same over UTF-8 text, for callers that hold it so: no conversion.
std::string RestoreNestedViewportsUtf8(const std::string& svgText, wxlunasvg::Element root, bool requireAll,
                                       bool lenient);

enum GradientResourceMode { GradientResourcesFileText = 0, GradientResourcesClipboardText = 1 };

// Linear and radial gradients: in file text those of reference chains, in
// clipboard text every gradient with an id (ids must then be unique).
wxString RestoreGradientResources(const wxString& svgText, wxlunasvg::Element root, int mode);
std::string RestoreGradientResourcesUtf8(const std::string& svgText, wxlunasvg::Element root, int mode);

// A copy's text (the clipboard's): leaves out every definition (clip path,
// mask, marker, pattern, gradient, symbol) that nothing written references,
// directly or through another kept definition, by url(#id) in an attribute
// or a style sheet or by an href. The writer puts every definition of the
// document into a selection's text, so a copied shape would otherwise carry
// a clip path of a group it was taken out of, and each paste would add it
// once more. A defs element left empty goes too. The text is returned as it
// was when nothing goes; an unreadable text throws SvgNumericError.
std::string PruneUnreferencedResourcesUtf8(const std::string& svgText);

}  // namespace swsvg
