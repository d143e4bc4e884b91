// The one colour that represents an element's fill or stroke (a gradient
// paint is represented by its middle stop or the mean of its stops), and the
// lists of recently used colours and gradients.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"

namespace sw {

// What the paint lookup needs of one element of a document. The document
// model implements it over its element handle; no element is a null pointer.
class PaintElementSource {
public:
    virtual ~PaintElementSource() = default;
    // The element's tag name ("rect", "g", ...).
    virtual std::string TagName() const = 0;
    // The element's own value of a presentation property, from its style
    // attribute or its presentation attribute; empty when absent.
    virtual std::string PresentationValue(const std::string& property) const = 0;
    // The SVG text of the document's element with this id, with its subtree;
    // empty when no element carries it.
    virtual std::string ElementSvgById(const std::string& id) const = 0;
};

inline constexpr int kFillChannel = 0;
inline constexpr int kStrokeChannel = 1;

// The gradient's representative colour: the stop nearest to offset 0.5 when
// it lies within 0.05 of it, else the mean of all stops.
bool ResolveGradientPaintColor(std::string_view gradientSvg, sw::Colour& out);

// The effective colour of the element's fill (channel 0) or stroke (1). Only
// shapes and text have one; nothing is inherited from ancestors. A missing
// fill is opaque black; a missing stroke, "none" and an unresolved reference
// give false.
bool GetElementPaintColor(const PaintElementSource* element, int channel, sw::Colour& out);

// Two gradients are equal when kind, angle, cx, cy and r agree (within
// 0.000001), and stop by stop the offsets and opacities agree within
// 0.000001 and the colours are identical.
bool GradientsEqual(const GradientData& a, const GradientData& b);

// Most recent first, at most kMaxRecentGradients entries. Interface thread.
inline constexpr std::size_t kMaxRecentGradients = 20;
std::vector<GradientData>& RecentGradients();

// Moves the gradient (or an equal one) to the front of the recent list.
void AddRecentGradient(const GradientData& gradient);

// The recently applied colours, newest first, at most kMaxRecentColours.
// An entry read from the settings that is not a colour stays as an invalid
// colour; the colour picker shows it but does not offer it. Interface thread.
inline constexpr std::size_t kMaxRecentColours = 44;
std::vector<sw::Colour>& RecentColours();
// Moves the colour to the front of the list, dropping the oldest beyond
// kMaxRecentColours. Black, white and the paint markers are never added.
void AddRecentColour(std::vector<sw::Colour>& list, const sw::Colour& colour);

}  // namespace sw
