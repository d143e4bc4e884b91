// Text forms of the values the editor writes into SVG attributes and reads
// back into its controls: numbers, dash arrays, line caps and joins, fill
// rules and opacity percentages.
//
// Every number is read and written without the C locale: a desktop set to a
// comma-decimal language still gets "0.5", never "0,5".
#pragma once

#include "graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

namespace wxlunasvg {
class Element;
}

namespace swsvg {

// The named dash styles of the stroke-dash menu, in menu order; the helpers
// below pass them as their int values.
enum class DashPreset : int {
    Solid = 0,
    Dotted = 1,
    ShortDash = 2,
    Dash = 3,
    LongDash = 4,
    RoundedDash = 5,
    Custom = 6,
};

// Attribute values of stroke-linecap and stroke-linejoin; 0 is the SVG
// default and is written as no attribute.
enum class LineCap { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin { Miter = 0, Round = 1, Bevel = 2 };

// Fixed notation with exactly `decimals` digits after the point (classic
// locale): 1.5 at 2 gives "1.50". Negative decimals are no rounding: the
// shortest fixed text that reads back to the same double (0.1 gives "0.1"),
// or, for a value a float holds exactly, to the same float (21.1f widened
// gives "21.1").
std::string FormatFixedNumber(double value, int decimals);

// The fixed text without trailing zeros, a trailing point, or the zero
// before the point: at 2 decimals 0.5 gives ".5", -0.5 gives "-.5", 100
// stays "100" and -0.001 gives "-0".
std::string FormatCompactNumber(double value, int decimals);
// The same text appended to `out`, without a string of its own per number.
void AppendCompactNumber(std::string& out, double value, int decimals);

// What a compact text holds as a plain decimal: all its digits as one whole
// number, how many of them follow the point, and its sign ("-.05" is 5, 2,
// negative). `known` is false where the text came from the general writer.
struct CompactDigits {
    std::uint64_t digits = 0;
    int fractionDigits = 0;
    bool negative = false;
    bool known = false;
};
// AppendCompactNumber that also tells the digits it wrote, so that a caller
// who needs the value a reader takes from the text need not read it back.
void AppendCompactNumber(std::string& out, double value, int decimals, CompactDigits& written);

// A canvas point rounded to whole units while the canvas snaps to the grid,
// else to one decimal (halves away from zero in both cases).
swgfx::Point RoundCanvasPoint(swgfx::Point point, bool snapToGrid);

// Reads a stroke-dasharray text. Empty text and "none" (any case) give the
// empty list. On failure the list is empty, `message` (when given) receives
// "Invalid dash pattern." and the result is false.
bool ParseDashArray(const wxString& text, std::vector<double>& out, wxString* message = nullptr);

// Entries in compact form at the decimal-precision setting, one blank apart.
wxString FormatDashArray(const std::vector<double>& dashes);

// The stroke-dasharray text of a preset at a stroke width; empty for Solid,
// Custom and unknown values.
wxString DashPresetDashArray(int preset, double strokeWidth);

// Classifies a dash array, dash offset, width and line cap as one of the
// presets; anything not recognised is Custom.
int MatchDashPreset(const wxString& dashArray, const wxString& dashOffset, double strokeWidth, const wxString& lineCap);

wxString LineCapName(int cap);
wxString LineJoinName(int join);

bool IsEvenOddRule(const wxString& text);
wxString FillRuleName(int rule);

// The fill rule in effect for an element, "evenodd" or "nonzero": for a
// drawn shape the one its last layout computed, for anything else the
// nearest `fill-rule` in a `style` or attribute up the tree.
wxString GetElementFillRule(const wxlunasvg::Element& element);

// The element's own attribute when it is not empty, else the value its own
// `style` attribute gives the property, else empty text. Nothing inherited.
wxString GetPresentationValue(const wxlunasvg::Element& element, const wxString& name);

// An opacity text ("0.5", "50", "40%") as a whole percentage 0..100;
// unreadable text gives 100.
int ParseOpacityPercent(std::string_view text);

// Locale-free replacement for reading a number the way the C library's
// atof/strtod do: skips leading white space and takes the longest number at
// the start (sign, digits, point, exponent, or inf/infinity/nan).
struct LeadingNumber {
    double value = 0.0;
    std::size_t length = 0;   // characters consumed including leading blanks; 0 when none
    bool outOfRange = false;  // overflow or underflow; value is then 0
};
LeadingNumber ReadLeadingNumber(std::string_view text);

// Like atof: the leading number, 0 when there is none or it is out of range.
double AtofClassic(std::string_view text);

// The whole text (no blanks around it) as one finite number.
bool ParseFiniteNumberText(std::string_view text, double& out);

}  // namespace swsvg
