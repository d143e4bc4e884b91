// Inserts the shape a drawing tool has just drawn, next to the selection and
// with the drawing paint (or, while a live drawing-defaults style exists,
// with that style); the same element object goes in and out on undo and
// redo, so its serial stays valid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "commands/ToolIds.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "svg/model/Element.h"

namespace swstyles {
class ElementStyle;
}

namespace sw {

// The drawing options a new element reads beyond its spec's paint texts.
struct DrawingContext {
    Colour fillColour{0, 0, 0, 0};
    Colour strokeColour{0, 0, 0, 255};
    GradientData fillGradient;
    GradientData strokeGradient;
    float strokeWidth = 1.f;
    int lineCap = 0;
    int lineJoin = 0;
    bool newDrawingAsPath = true;
};

class AddElementCommand : public sw::Command {
public:
    AddElementCommand(wxlunasvg::ElementID kind, const ElementAttributeSnapshot& spec, wxlunasvg::Document* document,
                      wxlunasvg::SVGElement* anchor, const DrawingContext& context = DrawingContext());
    ~AddElementCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    wxlunasvg::SVGElement* Element() const { return m_element; }
    std::uint32_t Serial() const { return m_serial; }
    bool Converted() const { return m_converted; }

private:
    wxlunasvg::ElementID m_kind;
    ElementAttributeSnapshot m_spec;
    std::vector<wxString> m_gradientSnapshot;
    GradientData m_fillGradient;
    GradientData m_strokeGradient;
    bool m_fillUsesGradient;
    bool m_strokeUsesGradient;
    bool m_gradientsCaptured = false;
    DrawingContext m_context;
    wxlunasvg::SVGElement* m_anchor;
    wxlunasvg::Document* m_document;
    std::unique_ptr<wxlunasvg::SVGElement> m_owned;
    wxlunasvg::SVGElement* m_element = nullptr;
    std::uint32_t m_serial = 0;
    bool m_converted = false;
    // The live style taken at construction, and the step that writes it into
    // the new element (made on the first execute, replayed after).
    std::shared_ptr<const swstyles::ElementStyle> m_liveStyle;
    bool m_isLine = false;
    std::unique_ptr<Command> m_styling;
};

}  // namespace sw
