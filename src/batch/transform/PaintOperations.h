// Outline Strokes and Apply Auto Gradient on the text of one SVG file: the
// source is edited in place, so every byte not changed stays as written, and
// the result is checked by the same model as the input before it is handed
// back. Nothing throws; every problem becomes a diagnostic and an outcome,
// and on every outcome but changed the output equals the input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"
#include "batch/options/BatchOptionRecords.h"

namespace wxlunasvg {
class SVGElement;
}

class wxXmlNode;

namespace sw {

class Colour;
struct PaintOperationModel;

// A new gradient definition before it has an id: its element name and the
// text after the name through its stops.
struct AutoGradientElement {
    std::string name;
    std::string body;
};

enum class PaintChannel { Fill, Stroke };

// Exactly one of the two options is given.
IconExplorerBatchItemState ApplyPaintOperation(const IconExplorerBatchOutlineOptions* outline,
                                               const IconExplorerBatchAutoGradientOptions* autoGradient,
                                               const wxString& path, std::string_view input, std::string& output,
                                               std::vector<IconExplorerBatchDiagnostic>& diagnostics);

// The colour an existing local gradient stands for: its stop nearest the
// middle, or the mean of its stops; follows references of stopless
// gradients and refuses cycles.
bool LocalGradientBaseColor(const PaintOperationModel& model, const std::string& id, sw::Colour& colour,
                            double& opacity);

// Throws std::runtime_error when the shape's box cannot carry a gradient.
AutoGradientElement BuildAutoGradientElement(const IconExplorerBatchAutoGradientOptions& options,
                                             const sw::Colour& base, double opacity,
                                             const wxlunasvg::SVGElement* element, const wxXmlNode* node,
                                             PaintChannel channel);
std::string FormatGradientElement(const AutoGradientElement& element, std::string_view id);

}  // namespace sw
