// Replaces the solid fill or stroke of each target by the automatic gradient
// of that target's own colour; targets of one colour share one definition,
// named "swAutoGrad" and the lowest free number.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/PaintCommands.h"

namespace sw {

// The lowest free "swAutoGrad%d" (1..9999) against every id of the document
// and the ids of the listed gradients; empty when none is free.
std::string NewAutoGradientId(const wxlunasvg::Document* document, const std::vector<wxString>& gradients);

// The element's effective fill (channel 0) or stroke (1) colour, as the
// paint lookup reads it from the element's own values.
bool ElementPaintColour(const wxlunasvg::SVGElement* element, int channel, Colour& out);

class AutoGradientCommand : public sw::Command {
public:
    // paint 1 is the stroke, anything else the fill; kind 1 radial.
    AutoGradientCommand(PaintTargets targets, PaintBeforeStates beforeStates, int paint, int kind, int angle,
                        int strength);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    PaintTargets m_targets;
    PaintBeforeStates m_beforeStates;
    std::vector<wxString> m_gradientSnapshot;
    bool m_captured = false;
    int m_paint;
    int m_kind;
    int m_angle;
    int m_strength;
};

}  // namespace sw
