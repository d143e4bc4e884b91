// Fill and stroke paints: solid colours (with the reserved colours for no
// paint and currentColor) and gradients, keeping the document's gradient
// definitions in step: a run prunes gradients nothing refers to any more,
// undo puts back the definitions captured before the first run.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <wx/string.h>

#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

using PaintTargets = std::vector<wxlunasvg::SVGElement*>;
using PaintBeforeStates = std::vector<ElementAttributeSnapshot>;

// "none" for transparent black, "currentColor" for the marker, "#RRGGBB"
// (upper case) or "#RRGGBBAA" below full alpha; empty for an invalid colour.
std::string PaintTextOfColour(const Colour& colour);

// Every non-empty id of the document's tree.
std::unordered_set<std::string> CollectDocumentIds(const wxlunasvg::Document* document);

// The lowest free "SVGID_n_": free of the ids of the listed gradients and of
// every id in the document, so a new gradient never takes an element's id.
// Counting goes on past 100 rather than failing.
std::string NewGradientId(const wxlunasvg::Document* document, const std::vector<wxString>& gradients);

// The document the targets live in, else the active one.
wxlunasvg::Document* PaintDocumentOf(const PaintTargets& targets);

// Writes at program specificity (a higher one keeps its value); the empty
// text clears the attribute from the written SVG.
void WritePaintAttribute(wxlunasvg::SVGElement* element, std::string_view name, std::string_view text);
// Puts a captured text back: empty means the element had no such attribute.
void RestorePaintAttribute(wxlunasvg::SVGElement* element, std::string_view name, const std::string& text);
// The style text without the named properties (compared in lower case) and
// without pieces that have no colon; pieces trimmed and joined by ";".
std::string RemoveStyleProperties(std::string_view style, const std::vector<std::string>& lowerNames);

bool IsGroupElement(const wxlunasvg::SVGElement* element);

// Element index, layers list, canvas, selection summary, status bar.
void RefreshAfterPaintEdit();

class SetFillColorCommand : public sw::Command {
public:
    SetFillColorCommand(PaintTargets targets, PaintBeforeStates beforeStates, Colour colour);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    PaintTargets m_targets;
    PaintBeforeStates m_beforeStates;
    std::vector<wxString> m_gradientSnapshot;
    Colour m_colour;
};

class SetStrokeColorCommand : public sw::Command {
public:
    SetStrokeColorCommand(PaintTargets targets, PaintBeforeStates beforeStates, Colour colour);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    PaintTargets m_targets;
    PaintBeforeStates m_beforeStates;
    Colour m_colour;
};

// Shared by the fill and stroke gradient commands.
class PaintGradientCommand : public sw::Command {
public:
    void execute() override;
    void undo() override;
    void refresh() override;

    const GradientData& Gradient() const { return m_gradient; }

protected:
    PaintGradientCommand(PaintTargets targets, PaintBeforeStates beforeStates, GradientData gradient, bool stroke);

private:
    PaintTargets m_targets;
    PaintBeforeStates m_beforeStates;
    std::vector<wxString> m_gradientSnapshot;
    GradientData m_gradient;
    bool m_stroke;
};

class SetFillGradientCommand : public PaintGradientCommand {
public:
    SetFillGradientCommand(PaintTargets targets, PaintBeforeStates beforeStates, GradientData gradient)
        : PaintGradientCommand(std::move(targets), std::move(beforeStates), std::move(gradient), false)
    {
    }
};

class SetStrokeGradientCommand : public PaintGradientCommand {
public:
    SetStrokeGradientCommand(PaintTargets targets, PaintBeforeStates beforeStates, GradientData gradient)
        : PaintGradientCommand(std::move(targets), std::move(beforeStates), std::move(gradient), true)
    {
    }
};

}  // namespace sw
