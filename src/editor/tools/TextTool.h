// The text tool: a click asks for a face and a line of text ("Add
// Text") and pastes the text as one filled path per character, fitted to
// the canvas and centred on the click. No text element is ever written.
#pragma once

#include <functional>

#include "editor/canvas/Tool.h"

namespace sw {

class TextToolDialog;

class TextTool : public Tool {
public:
    using Tool::Tool;
    void OnMouseDown(wxMouseEvent& event) override;
    void OnMouseMove(wxMouseEvent& event) override;
    void OnMouseUp(wxMouseEvent&) override {}
    void Draw(wxGraphicsContext&) override {}
    void OnKeyDown(wxKeyEvent& event) override;
    int ToolId() const override { return kToolText; }

    // Runs the dialog modally; tests replace it to answer it themselves.
    static std::function<int(TextToolDialog&)>& DialogRunner();

private:
    void GiveFocusBack();
};

}  // namespace sw
