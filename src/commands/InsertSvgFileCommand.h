// A whole SVG file placed into the open icon as one undo step: wrapped in a
// group named after the file, appended to the root and fitted into the
// canvas with a margin (or, for a badge, into the lower-right quarter).
// Content problems are reported through the placed flag and an error text,
// never thrown.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "commands/ElementTree.h"
#include "commands/core/Command.h"

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

class InsertSvgFileCommand : public sw::Command {
public:
    // Throws swsvg::PreservationError for text with a style sheet.
    InsertSvgFileCommand(const wxString& text, const wxString& name, bool badgeOverlay, wxlunasvg::Document* document,
                         bool keepContentAsIs = false, bool centre = false);
    ~InsertSvgFileCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    bool Placed() const { return m_placed; }
    const wxString& ErrorText() const { return m_errorText; }
    const ElementSerials& SelectionSerials() const { return m_selectionSerials; }
    const std::vector<wxlunasvg::SVGElement*>& InsertedElements() const { return m_inserted; }
    void SetSelectionOverride(ElementSerials serials) { m_selectionOverride = std::move(serials); }

private:
    bool BuildDetached();
    void Position();

    wxlunasvg::Document* m_document;
    wxString m_name;
    wxString m_text;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_detached;
    std::vector<wxlunasvg::SVGElement*> m_inserted;
    ElementSerials m_selectionSerials;
    bool m_badgeOverlay;
    std::vector<wxString> m_targetGradients;
    std::vector<wxString> m_insertedGradients;
    std::vector<wxString> m_mergedGradients;
    bool m_insertedHasGradients = false;
    bool m_documentHadGradients = false;
    bool m_keepContentAsIs;
    bool m_centre;
    bool m_wrapped = false;
    bool m_placed = false;
    bool m_positioned = false;
    wxString m_errorText;
    ElementSerials m_selectionOverride;
};

// Moves placed elements by one translation put in front of each element's
// own transform; undo gives each its earlier transform text back.
class PositionImportedSvgCommand : public sw::Command {
public:
    PositionImportedSvgCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> elements,
                               ElementSerials selectionSerials, float tx, float ty);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_elements;
    std::vector<std::string> m_savedTransforms;
    ElementSerials m_selectionSerials;
    float m_tx;
    float m_ty;
};

}  // namespace sw
