// The readers that turn a tool's paint and style arguments into attribute
// patches, shared by the element, shape and style tools, and the refresh
// the tools run after changes whose commands do not refresh the views.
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

class qvSvgDocument;

namespace sw {
class MainFrame;
}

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

// Lays out the element tree again, repaints the canvas and asks the pixel
// preview for a new image. Nothing without a document.
void RefreshAfterDomChange(sw::MainFrame* frame, qvSvgDocument* document);

}  // namespace swmcp
