// The readers that turn a tool's paint and style arguments into attribute
// patches, shared by the element, shape and style tools; the drawing
// options as paint text and as the defaults of new shapes; the routines
// that move the drawing options to a paint chosen through the bridge,
// resolve the style tools' targets and patch them as one step; and the
// refresh the tools run after changes whose commands do not refresh the
// views.
//
// Callers may rely on:
// - a reader reports its first failure as one English sentence; the caller
//   chooses the JSON-RPC code and discards any partial patch;
// - numbers are written locale-free at Options/DecimalPrecision, after a
//   conversion to single precision (0.5 gives ".5", 2.0 gives "2").
#pragma once

#include <cstdint>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/SimpleElementCommands.h"
#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "svg/model/wxlunasvg.h"

class qvSvgDocument;

namespace sw {
class CommandHistory;
class MainFrame;
}  // namespace sw

namespace wxlunasvg {
class SVGElement;
enum class ElementID : std::uint8_t;
}  // namespace wxlunasvg

namespace swmcp {

// Paint text of a JSON paint argument: null sets `isNull` and succeeds with
// no text; a string is taken unchanged; an object {"type": none |
// currentColor | solid (+ color) | gradient (+ id or ordinal)}.
bool ReadPaintArgument(const nlohmann::json& value, const qvSvgDocument* document, std::string& paint, bool& isNull,
                       std::string& message);

// A generic attribute value: null sets `isNull`; a string unchanged; a
// boolean "true"/"false"; a number compact at the decimal precision. False
// for an object or array.
bool ReadAttributeValue(const nlohmann::json& value, std::string& text, bool& isNull);

// The style object of the create tools, in member-name order, null members
// skipped. `allowMiterLimit` admits strokeMiterlimit (the style tools do;
// the element tools refuse it as unsupported).
bool ReadCreateStyleArguments(const nlohmann::json& style, const qvSvgDocument* document, bool allowMiterLimit,
                              std::vector<sw::AttributePatch>& patch, std::string& message);

// The attribute a style member writes ("strokeWidth" -> "stroke-width"),
// empty for a name outside the table.
std::string StyleMemberAttribute(const std::string& member, bool allowMiterLimit);

// The kinds the element tools create from a tag name, compared after
// lowering ASCII letters: path, rect, circle, ellipse, line, polygon,
// polyline, g and group (both a group), svg, defs, lineargradient,
// radialgradient, stop.
std::optional<wxlunasvg::ElementID> ParseElementKindName(const std::string& text);
// defs, g (and a), the two gradients and svg: the only kinds that take a
// new or moved child through the tools. False for none.
bool IsContainerElement(const wxlunasvg::SVGElement* element);

// The paint text of a drawing-option colour: the markers as "none",
// "currentColor" and "url(#id)" (a gradient without id: "none"); a colour
// as "#RRGGBB", with "AA" when not opaque; an invalid colour "none".
std::string PaintToText(const sw::Colour& colour, const sw::GradientData& gradient);
// The keywords of the drawing options' line cap (butt, round, square) and
// join (miter, round, bevel); a value outside 1 and 2 reads as 0.
std::string LineCapKeyword();
std::string LineJoinKeyword();
// Exact, case-sensitive matches of those keywords.
bool ParseLineCap(const std::string& text, int& value);
bool ParseLineJoin(const std::string& text, int& value);

// Appends the style a new shape takes from the drawing options: fill,
// stroke, stroke-width (only above 0), stroke-linecap, stroke-linejoin and
// opacity (only below 100 percent).
void MakeCreateStyle(std::vector<sw::AttributePatch>& patch);

// Makes the paint the fill (or stroke) drawing option: "none",
// "currentColor", a gradient of the document by "url(#id)", else colour
// text. Writes Options/GlobalFillColor and Options/GlobalFillGradient (or
// the stroke's) when a settings store is installed and shows the colour in
// the control bar. On failure the options, settings and bar stay as they
// were.
bool ResolvePaintForDocument(sw::MainFrame* frame, const std::string& paint, bool stroke,
                             const qvSvgDocument* document, std::string& message);

// The style tools' targets: without "target" and "targets", the editor
// selection (each element once, possibly none); otherwise the resolved
// references, which need a document.
bool ResolveStyleTargets(const nlohmann::json& params, const qvSvgDocument* document,
                         std::vector<wxlunasvg::Element>& targets, std::string& message);

// Writes the style object onto every target as attributes: one target is
// one patch command; two or more are one command holding a patch per
// target (laid out and refreshed once) inside the step "MCP style", unless
// a client transaction is open, which it joins. A failure (the style
// reader's, or a commit the history refuses) leaves the document as it was;
// a command that throws propagates after its transaction is rolled back.
bool ApplyStylePatch(sw::CommandHistory& history, qvSvgDocument* document,
                     const std::vector<wxlunasvg::Element>& targets, const nlohmann::json& style,
                     std::string& message);

// The drawing option's colour shown in the control bar (fill or stroke) and
// the bar redrawn; nothing without a bar.
void ShowPaintInControlBar(sw::MainFrame* frame, bool stroke, const sw::Colour& colour);

// Lays out the element tree again, repaints the canvas and asks the pixel
// preview for a new image. Nothing without a document.
void RefreshAfterDomChange(sw::MainFrame* frame, qvSvgDocument* document);

}  // namespace swmcp
