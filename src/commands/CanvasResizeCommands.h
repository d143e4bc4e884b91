// Commands that change the icon's canvas size: alone (the artwork keeps its
// coordinates) or with the artwork scaled onto the new canvas.
#pragma once

#include <memory>
#include <vector>

#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

class ResizeCommand;

// The root's size attributes as stored, taken once before the first run and
// written back exactly by undo: a width of "24.5" comes back as "24.5", and
// an attribute that was missing is missing again.
struct CanvasSizeTexts {
    CapturedAttributeText width;
    CapturedAttributeText height;
    CapturedAttributeText viewBox;
};

class ResizeCanvasCommand : public sw::Command {
public:
    ResizeCanvasCommand(wxlunasvg::Document* document, float width, float height);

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
};

class ResizeIconCommand : public sw::Command {
public:
    // `elements` are scaled from the old canvas onto the new one, strokes
    // with them.
    ResizeIconCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> elements, float width,
                      float height);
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
    std::vector<wxlunasvg::SVGElement*> m_elements;
    std::unique_ptr<ResizeCommand> m_resize;
};

std::unique_ptr<ResizeCanvasCommand> MakeResizeCanvasCommand(wxlunasvg::Document* document, float width, float height);
std::unique_ptr<ResizeIconCommand> MakeResizeIconCommand(wxlunasvg::Document* document,
                                                         std::vector<wxlunasvg::SVGElement*> elements, float width,
                                                         float height);

}  // namespace sw
