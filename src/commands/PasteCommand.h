// SVG text put into the open icon as one undo step: a bare fragment is
// wrapped in an svg root the size of the canvas, gradients merge into the
// document's definitions (an equal one is reused, a new one gets a free
// "SVGID_n_" id), circles arrive as ellipses that are written back as
// circles, and the top-level elements go after the target, into the target
// group or to the end of the root, optionally shrunk to fit the canvas.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/ElementTree.h"
#include "commands/core/Command.h"

namespace swsvg {
class CircleOriginSet;
}

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

// The gradient texts the document ends with when the pasted gradients join
// `targetGradients`: an equal gradient with an id is reused, any other takes
// the lowest free "SVGID_n_" id; references in the pasted document follow.
// Without target gradients the pasted ones keep their ids.
// Gives every element the paste inserts whose id the target document
// already holds (or an earlier pasted element took) a fresh id "<id>-N",
// and points the references inside the paste (url(#id), "#id" links) at
// the renamed elements; references to the document's own elements stay.
// Returns how many ids were renamed.
// `carried` are the definitions the paste takes along (see
// CollectReachedDefinitions): they and their subtrees count as inserted.
std::size_t GiveTakenPastedIdsFreshOnes(wxlunasvg::Document* pasted, const wxlunasvg::Document* target,
                                        const std::vector<wxlunasvg::SVGElement*>& carried = {});

// The definitions outside the pasted elements that they reach through
// url(#id) and "#id" references, followed on through what those
// definitions reach in turn (an href chain, a clip path's use, a pattern's
// content); tops only, in the order met. `missing` receives the first id
// named that the pasted text does not define, or stays empty.
std::vector<wxlunasvg::SVGElement*> CollectReachedDefinitions(wxlunasvg::Document* pasted, std::string& missing);

std::vector<wxString> MergePastedGradients(wxlunasvg::Document* pasted, const std::vector<wxString>& targetGradients,
                                           const std::vector<wxString>& pastedGradients);

// Copies of the pasted root's element children other than defs, owned by
// `target`; copies of elements that were circles are recorded in the
// active document when it edits `target`.
std::vector<std::unique_ptr<wxlunasvg::SVGNode>> CopyPastedTopLevel(const wxlunasvg::Document* pasted,
                                                                    wxlunasvg::Document* target,
                                                                    const swsvg::CircleOriginSet& convertedCircles);

// Replaces the circles of the parsed `pasted` document by ellipses, records
// the ellipses that were circles in `converted` and lays the document out
// again when anything changed. Throws swsvg::SvgNumericError for a circle
// radius that is not finite; the document may then be partly converted.
void ConvertPastedCircles(wxlunasvg::Document* pasted, swsvg::CircleOriginSet& converted);

class PasteCommand : public sw::Command {
public:
    // Throws swsvg::PreservationError for text with a style sheet.
    PasteCommand(const wxString& text, wxlunasvg::Document* document, wxlunasvg::SVGElement* target, bool fitToCanvas,
                 bool selectPaths, bool paintResourceMode = false);
    ~PasteCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& SelectionSerials() const { return m_selectionSerials; }
    const std::vector<wxlunasvg::SVGElement*>& InsertedElements() const { return m_inserted; }

private:
    bool BuildDetached(const std::string& wrapped, float canvasWidth, float canvasHeight);
    void PlaceCarriedDefinitions();
    void RemoveCarriedDefinitions();
    void Fit(float canvasWidth, float canvasHeight);

    wxlunasvg::Document* m_document;
    wxlunasvg::SVGElement* m_target;
    // As UTF-8: read once, and held by the history at a quarter of the size.
    std::string m_text;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_detached;
    std::vector<wxlunasvg::SVGElement*> m_inserted;
    // Definitions the pasted elements draw with, while out of the document
    // and once placed; the definitions element made to hold them.
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_carried;
    std::vector<wxlunasvg::SVGElement*> m_placedCarried;
    std::unique_ptr<wxlunasvg::SVGElement> m_madeDefs;
    wxlunasvg::SVGElement* m_placedDefs = nullptr;
    ElementSerials m_selectionSerials;
    std::vector<wxString> m_targetGradients;
    std::vector<wxString> m_pastedGradients;
    std::vector<wxString> m_mergedGradients;
    bool m_pastedHasGradients = false;
    bool m_documentHadGradients = false;
    bool m_fitToCanvas;
    bool m_selectPaths;
    bool m_fitted = false;
    bool m_paintResourceMode;
    std::unique_ptr<Command> m_paintResources;
};

}  // namespace sw
