// What the control bar shows of the editor selection, worked out from the
// elements alone: the kind, the head element's paint and stroke, the dash
// shared by the selection and the fill rule of its compound paths. A single
// selected element also becomes the drawing options for new shapes.
#pragma once

#include <optional>
#include <vector>

#include <wx/string.h>

#include "common/paint/ColorText.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg
namespace swstyles {
struct DrawingOptions;
}

namespace sw {

struct SelectionSummary {
    wxString kind;
    // Paint and stroke fields, from the head element (the first selected
    // element that is neither a group nor the root); unset without one, when
    // the bar keeps what it showed.
    bool hasHead = false;
    Colour fill;
    Colour stroke;
    double strokeWidth = 1.0;
    int opacity = 100;
    int lineCap = 0;
    int lineJoin = 0;
    // Dash over every dashable element: the first one's texts, its preset
    // (0-5, 6 custom) or -1 when the elements differ.
    wxString dashArray;
    wxString dashOffset;
    int dashPreset = 0;
    bool dashEnabled = false;
    // 1 even-odd, 0 non-zero, -1 mixed or none; `fillRuleFromSelection`
    // when a compound path is selected.
    int fillRule = -1;
    bool fillRuleFromSelection = false;
};

// The kind label of one selected element ("Path", "Compound Path", "SVG").
wxString ElementKindLabel(wxlunasvg::SVGElement* element);

// The selected paths with two or more subpaths, groups and the root giving
// their element children; each once, in selection order.
std::vector<wxlunasvg::SVGElement*> CollectFillRuleTargets(const std::vector<wxlunasvg::SVGElement*>& selection);

// The summary of a selection in layers-list order. `options` gives the empty
// selection's values and, for a single element, takes its paint, stroke and
// dash; `document` resolves "url(#id)" paints.
SelectionSummary SummarizeSelection(const std::vector<wxlunasvg::SVGElement*>& selection,
                                    const wxlunasvg::Document* document, swstyles::DrawingOptions& options);

// The status bar's texts: field 0's message, and field 1's canvas size
// ("Canvas: 24x16 px") when a document of positive size is loaded, empty
// without a document, and unset (field 1 keeps its text) for a loaded
// document without a size. Without a document the message names Ctrl+R only
// when there are recent files for it to show.
struct StatusTexts {
    wxString message;
    std::optional<wxString> canvasSize;
};
StatusTexts ComposeStatusTexts(bool loaded, double width, double height, bool hasRecentFiles = true);

}  // namespace sw
