// A document's gradients for the editing commands, the clean-up and the
// writer: definitions as a list of SVG texts (capture, install, prune,
// strip), references (test and rename), and one gradient's text by id. None
// throws. Texts are UTF-8 throughout.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

namespace wxlunasvg {
class Document;
class SVGElement;
}

namespace swsvg {

// A linear or radial gradient element.
bool IsGradient(const wxlunasvg::SVGElement* element);

std::vector<wxString> CaptureGradientDefinitions(const wxlunasvg::Document* document);
// Makes the document's gradients those of the list (texts as
// CaptureGradientDefinitions writes them): a gradient whose text is listed
// stays where it is, untouched; the others are removed; listed texts that no
// gradient has are installed, in order, in the first root-level defs (made
// when missing). An empty list also takes an empty first defs away. False
// when a text gave no element.
bool ReplaceGradientDefinitions(wxlunasvg::Document* document, const std::vector<wxString>& definitions);
// Keeps the captured definitions that are still referenced (directly, or
// through the href chain of a referenced gradient), adds `newDefinition`
// when not empty, installs the list and returns it.
std::vector<wxString> PruneGradientDefinitions(wxlunasvg::Document* document, const std::vector<wxString>& definitions,
                                               const wxString& newDefinition);
void RemoveDefsAndGradients(wxlunasvg::Document* document);

// True when a fill, stroke or style refers to the id through url() in any of
// its forms (quoted or not, with blanks or a fallback), when the embedded
// style sheet does, or when a gradient so referenced names it through its
// href chain.
bool isGradientReferenced(const wxlunasvg::Document* document, const wxString& id);
// Rewrites every url() reference to the old id in fill, stroke and style of
// every element, and every gradient href "#old", to the new id.
void ReplaceGradientReferences(wxlunasvg::Document* document, wxString oldId, wxString newId);
// The text of the last gradient with the id in document order; `result` is
// left alone when none has it.
wxString& FindGradientSvgById(const wxlunasvg::Document* document, const wxString& id, wxString& result);

// The ids that url() references in the text name, in order (for tests and
// the reference rewrite).
std::vector<std::string> UrlReferenceIds(const std::string& text);

}  // namespace swsvg
