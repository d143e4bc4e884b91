// A whole SVG file placed into the open icon as one undo step: wrapped in a
// group named after the file, appended to the root and fitted into the
// canvas with a margin (or, for a badge, into the lower-right quarter).
// Content problems are reported through the placed flag and an error text,
// never thrown.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "commands/ElementHelpers.h"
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

    bool Placed() const { return placed_; }
    const wxString& ErrorText() const { return errorText_; }
    const ElementSerials& SelectionSerials() const { return selectionSerials_; }
    const std::vector<wxlunasvg::SVGElement*>& InsertedElements() const { return inserted_; }
    void SetSelectionOverride(ElementSerials serials) { selectionOverride_ = std::move(serials); }

private:
    bool BuildDetached();
    void Position();

    wxlunasvg::Document* document_;
    wxString name_;
    wxString text_;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> detached_;
    std::vector<wxlunasvg::SVGElement*> inserted_;
    ElementSerials selectionSerials_;
    bool badgeOverlay_;
    std::vector<wxString> targetGradients_;
    std::vector<wxString> insertedGradients_;
    std::vector<wxString> mergedGradients_;
    bool insertedHasGradients_ = false;
    bool documentHadGradients_ = false;
    bool keepContentAsIs_;
    bool centre_;
    bool wrapped_ = false;
    bool placed_ = false;
    bool positioned_ = false;
    wxString errorText_;
    ElementSerials selectionOverride_;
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
    wxlunasvg::Document* document_;
    std::vector<wxlunasvg::SVGElement*> elements_;
    std::vector<std::string> savedTransforms_;
    ElementSerials selectionSerials_;
    float tx_;
    float ty_;
};

}  // namespace sw
