// Attribute readers and shape outlines shared by the code exporters
// (VectorDrawable, SwiftUI): attribute text into plain numbers, colours and
// gradient descriptions, references between elements, and the basic shapes
// as SVG path data.
//
// Callers may rely on:
// - nothing here throws or changes the document; unreadable input falls back
//   to the stated default;
// - white space, where these readers trim, is exactly " \t\r\n";
// - geometry is single precision, computed in the order written;
// - gradient reference chains are finite: a chain that returns to an element
//   already in it, or that is longer than kMaxGradientChain, stops there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

// Longest chain of gradient references followed by CollectGradient.
constexpr int kMaxGradientChain = wxlunasvg::kMaxSvgDepth;

// An optional 8-bit ARGB colour; the channels mean nothing when !present.
struct ArgbColor {
    std::uint32_t A = 0;
    std::uint32_t R = 0;
    std::uint32_t G = 0;
    std::uint32_t B = 0;
    bool present = false;
};

struct GradientStopInfo {
    float offset = 0.f;
    std::uint32_t A = 0;
    std::uint32_t R = 0;
    std::uint32_t G = 0;
    std::uint32_t B = 0;
};

// A flat description of one gradient with what it inherits through href.
// The default state is the one callers must start CollectGradient from.
struct GradientInfo {
    bool isLinear = true;
    float x1 = 0.f, y1 = 0.f, x2 = 0.f, y2 = 0.f;
    float cx = 0.f, cy = 0.f, r = 0.f;
    std::vector<GradientStopInfo> stops;
    std::string spread = "clamp";  // "clamp", "repeat" or "mirror"
    bool userSpaceOnUse = false;
};

// Element lookups of the exporters. The element under a handle and the
// handle of an element; the raw text of the element's own attribute (null
// when it has none); an attribute read as a length, an absent one as 0.
wxlunasvg::SVGElement* RawElement(wxlunasvg::Element element);
// The element's own attribute text (not its children's): what an export
// copies when it expands a use, counted against wxlunasvg::kMaxUseCopyBytes.
std::size_t AttributeTextBytes(const wxlunasvg::SVGElement* element);
wxlunasvg::Element ElementHandle(const wxlunasvg::SVGElement* element);
const std::string* FindAttribute(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id);
float AttributeLength(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id);
// The text of an inherited property (fill, stroke and their widths, caps,
// joins, opacities, dashes, fill rule) as the element receives it: its own
// value, else the nearest ancestor's; "inherit" hands the question to the
// parent (an "inherit" no ancestor answers is given back as it stands).
// Null when neither the element nor an ancestor sets it. A
// currentColor in the result is resolved at the element, by
// CurrentColourText. Every code exporter reads a shape's paint through this.
const std::string* InheritedAttribute(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id);
// The colour text currentColor stands for at the element: the nearest
// `color` on it or its ancestors that is not itself currentColor or
// inherit, "#000" where there is none. Every exporter resolves currentColor
// through this, so that all of them agree.
std::string CurrentColourText(const wxlunasvg::SVGElement* element);

// Appends ` name="value"` with the value escaped; written even when empty.
// Whether an element is exported: every one without a selection, else the
// selected ones and those without a serial number.
bool Selected(const wxlunasvg::SVGElement* e, const std::vector<std::uint32_t>* selection);
void AppendXmlAttribute(std::string& out, std::string_view name, std::string_view value);

// A value as a XAML reader takes it as plain text: one whose first
// character (after white space) is "{" would be read as a markup extension
// (a binding, a static member, a resource), so it gets the escape "{}"
// before it, which the reader drops. Every value the XAML writers take from
// the icon is written through AppendXamlValue; only the references they
// make themselves ({StaticResource id}) are written as they are.
std::string XamlLiteralValue(std::string_view value);
void AppendXamlValue(std::string& out, std::string_view name, std::string_view value);

std::string TrimWhitespace(std::string_view text);

// Empty when the text can be written into XML or source code as it stands;
// otherwise what stops it, for an exporter's refusal: bytes that are not
// UTF-8, or a control character (tab, line feed and carriage return
// excepted) or non-character that XML cannot hold, named by its code point.
std::string DescribeUnwritableText(std::string_view text);

// A number with an optional trailing "px" (any case); `defaultValue` for
// anything else, "10pt" included.
float ParseLength(std::string_view text, float defaultValue);
// A number, "%" optional, divided by 100; 0 when unreadable.
float ParsePercentage(std::string_view text);
// Opacities and offsets: a number or a percentage, clamped to 0..1; the
// default (unclamped) for empty text.
float ParseUnitInterval(std::string_view text, float defaultValue);

// "none" (any case) is present and fully transparent; otherwise one whole
// CSS colour with nothing but white space after it.
ArgbColor ParseColor(std::string_view text);
// "#AARRGGBB" in upper-case digits; the presence flag is not looked at.
std::string ArgbColorToHex(const ArgbColor& color);

// The id of a whole-text url(#id) reference (no quotes), or empty.
std::string ExtractUrlId(std::string_view text);

// The element named by the element's href ("#id" or url(#id)), or null.
wxlunasvg::SVGElement* ResolveHref(const wxlunasvg::Document& document, const wxlunasvg::SVGElement* element);

// Fills `info` from the gradient and the chain it inherits from; false only
// for a null element. `info` must start in its default state.
bool CollectGradient(const wxlunasvg::Document& document, const wxlunasvg::SVGElement* element, GradientInfo& info);

// One coordinate of a gradient read under the units collected so far;
// absent when the element does not carry the attribute.
std::optional<float> ReadGradientCoordinate(const wxlunasvg::SVGElement* element, const GradientInfo& info,
                                            std::string_view name, float current);

std::string RectToPathData(float x, float y, float width, float height, float rx, float ry, int precision);
std::string CircleToPathData(float cx, float cy, float r, int precision);
std::string EllipseToPathData(float cx, float cy, float rx, float ry, int precision);
std::string LineToPathData(float x1, float y1, float x2, float y2, int precision);
// "M " and the points with each white-space run made one blank, " Z" when
// closed; minified when precision >= 1.
std::string PointsToPathData(std::string_view points, bool closed, int precision);

// Shared by the exporters: ASCII lower case.
std::string ToLowerAscii(std::string_view text);
// Every run of classic white space replaced by one blank; nothing trimmed.
std::string CollapseWhitespaceRuns(std::string_view text);

}  // namespace swsvg
