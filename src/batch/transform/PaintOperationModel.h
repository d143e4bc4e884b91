// Two views of one SVG source that agree element for element: the XML tree
// with the byte range of every start tag, and the element model that knows
// how each shape renders. The paint operations, the badge cutout and the
// standalone flattening of a sprite icon edit painted shapes through it and
// write their changes back as byte-range edits, so that every other byte of
// the source stays as written.
//
// Callers may rely on:
// - After a successful extraction the rendered geometry and the geometry
//   indices have the same length and pair up position by position.
// - Matrices are the element model's: P composed with Q applies Q first.
// - A model is filled once; it is not reused for a second source.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

#include "svg/model/Graphics.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/ElementRecords.h"

namespace wxlunasvg {
class SVGElement;
class InheritedStyleState;
}  // namespace wxlunasvg

namespace sw {

struct TextNote;

constexpr std::size_t kMaxPaintSourceBytes = 16777216;
constexpr std::size_t kMaxPaintElements = 20000;
constexpr std::size_t kMaxGradientReferences = 256;
constexpr int kMaxStandaloneDepth = 256;

// A nested svg folded into a group; `transform` maps its viewport to the
// canvas.
struct NestedViewport {
    std::size_t index = 0;
    double x = 0, y = 0, width = 0, height = 0;
    bool clip = true;
    wxlunasvg::Transform transform;
    wxlunasvg::Transform inverse;
};

struct SourceEdit {
    std::size_t start = 0;  // inclusive
    std::size_t end = 0;    // exclusive
    std::string replacement;
};

struct PaintOperationModel {
    PaintOperationModel() = default;
    PaintOperationModel(const PaintOperationModel&) = delete;
    PaintOperationModel& operator=(const PaintOperationModel&) = delete;

    wxXmlDocument xml;
    std::vector<swsvg::SourceElementRecord> records;
    // Declared after the tree: the model's document goes first.
    std::unique_ptr<wxlunasvg::Document> document;
    std::vector<const wxlunasvg::SVGElement*> renderedGeometry;
    // Resolved ARGB fill and stroke of each rendered shape.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resolvedColours;
    std::vector<std::size_t> geometryIndices;
    std::set<std::string> ids;
    std::map<std::string, wxXmlNode*> gradientsById;
    std::vector<NestedViewport> nestedViewports;
    std::map<const wxXmlNode*, std::pair<double, double>> viewBoxSizes;
};

// Fills `model` from `source` or refuses it with `message` (possibly empty);
// sets `parseFailure` when the source is not well-formed and never clears
// it. `standalone` also folds nested viewports into groups. Exceptions from
// collecting rendered geometry pass through. `note`, when given, receives the
// message's translatable form where the message names what was refused, and
// stays empty otherwise.
bool ExtractPaintOperations(PaintOperationModel& model, std::string_view source, std::string& message,
                            bool& parseFailure, bool standalone, TextNote* note = nullptr);

// Applies non-overlapping edits, later starts first; among equal starts the
// edit given later ends up in front. Keeps the encoding declaration truthful.
std::string ApplySourceEdits(std::string_view source, std::vector<SourceEdit> edits);

// A new start tag for the record: its attributes but `style` and the given
// properties, then a style attribute (always written) that appends the
// properties, in byte order, to the existing declarations.
std::string RewriteStartTag(const swsvg::SourceElementRecord& record, const std::map<std::string, std::string>& properties);

// Every ancestor of record `index` is svg, g or defs.
bool HasStructuralAncestors(const std::vector<swsvg::SourceElementRecord>& records, std::size_t index);
// Renderer-finite coefficients and a single-precision determinant that is
// finite and not zero.
bool IsUsableMatrix(const wxlunasvg::Transform& m);

// Appends the shapes under `element` (entering only svg and g) with their
// resolved colours; throws std::runtime_error when a combined transform or
// a stroke box leaves the renderer's range.
void CollectRenderedGeometry(const wxlunasvg::SVGElement* element,
                             std::vector<const wxlunasvg::SVGElement*>& renderedGeometry,
                             std::vector<std::pair<std::uint32_t, std::uint32_t>>& resolvedColours,
                             const wxlunasvg::Transform& parentMatrix, const wxlunasvg::InheritedStyleState& parentState);

bool NestedViewportContainsPoint(const NestedViewport& viewport, const wxlunasvg::Point& point);
// "M x,y L x,y L x,y L x,y Z" without blanks: the viewport's corners on the
// canvas.
std::string NestedViewportClipPathData(const NestedViewport& viewport);

}  // namespace sw
