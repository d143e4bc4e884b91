// Commands that change the icon's canvas size: alone (the artwork keeps its
// coordinates) or with the artwork scaled onto the new canvas.
#pragma once

#include <memory>
#include <vector>

#include "commands/core/ChangeSet.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "svg/document/qvSvgDocument.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

// The root's size attributes as stored, taken once before the first run and
// written back exactly by undo: a width of "24.5" comes back as "24.5", and
// an attribute that was missing is missing again.
struct CanvasSizeTexts {
    CapturedAttributeText width;
    CapturedAttributeText height;
    CapturedAttributeText viewBox;
};

// An open icon keeps its root's width and height texts in its
// qvSvgDocument (the element model's root has none after the open): with
// `owner` given, those texts decide whether the icon has an outer size and
// take the new one, written as whole pixels. Without it (a document read
// for a batch), the model's own root attributes do.
class ResizeCanvasCommand : public sw::Command {
public:
    ResizeCanvasCommand(wxlunasvg::Document* document, float width, float height, qvSvgDocument* owner = nullptr);

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    wxlunasvg::Document* m_document;
    float m_newWidth;
    float m_newHeight;
    float m_oldWidth = 0.f;
    float m_oldHeight = 0.f;
    bool m_rootHasWidth;
    bool m_captured = false;
    CanvasSizeTexts m_before;
    qvSvgDocument* m_owner;
    qvSvgDocument::RootTexts m_ownerBefore;
};

// Scales the whole artwork with the canvas: geometry, the translations of
// transforms, stroke widths and dashes, and user-space gradients. An icon
// holding what this cannot carry whole (clip paths, masks, patterns, uses,
// text, nested viewports, percentages and the rest the command line's resize
// refuses) is refused by the first run with swsvg::SvgNumericError, whose
// message names it as the command line does; nothing changes then.
class ResizeIconCommand : public sw::Command {
public:
    // `elements` are the caller's shapes; the style sheet guard judges them.
    ResizeIconCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> elements, float width,
                      float height, qvSvgDocument* owner = nullptr);
    ~ResizeIconCommand() override;

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    wxlunasvg::Document* m_document;
    float m_newWidth;
    float m_newHeight;
    float m_oldWidth = 0.f;
    float m_oldHeight = 0.f;
    bool m_rootHasWidth;
    bool m_captured = false;
    CanvasSizeTexts m_before;
    qvSvgDocument* m_owner;
    qvSvgDocument::RootTexts m_ownerBefore;
    std::vector<wxlunasvg::SVGElement*> m_elements;
    ChangeSet m_changes;
};

std::unique_ptr<ResizeCanvasCommand> MakeResizeCanvasCommand(wxlunasvg::Document* document, float width, float height,
                                                             qvSvgDocument* owner = nullptr);
std::unique_ptr<ResizeIconCommand> MakeResizeIconCommand(wxlunasvg::Document* document,
                                                         std::vector<wxlunasvg::SVGElement*> elements, float width,
                                                         float height, qvSvgDocument* owner = nullptr);

}  // namespace sw
