// The appearance of one element as the style library exchanges it: two
// paints, a table of appearance properties and an optional colour context.
// A freshly made style or paint already holds the values a complete
// appearance needs, so code that builds one only overwrites what it knows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/Diagnostic.h"
#include "common/text/TextNote.h"

namespace swstyles {

using Diagnostic = sw::Diagnostic;

// The numbers are stored and exchanged, so they never change.
enum class PaintKind : int {
    None = 0,
    Solid = 1,
    CurrentColor = 2,
    LinearGradient = 3,
    RadialGradient = 4,
};

struct PaintStop {
    std::string offset;   // SVG offset text, a number or a percentage
    std::string color;    // SVG colour text, or exactly "currentColor"
    std::string opacity;  // SVG stop-opacity text

    friend bool operator==(const PaintStop&, const PaintStop&) = default;
};

class Paint {
public:
    Paint();

    PaintKind kind = PaintKind::None;
    std::string color;
    std::string units;
    std::string spread;
    std::string interpolation;
    std::string transform;
    // The authored gradient coordinates: "x1", "y1", "x2", "y2" for a linear
    // gradient, "cx", "cy", "r", "fx", "fy", "fr" for a radial one. An absent
    // one takes the SVG default.
    std::map<std::string, std::string> coordinates;
    std::vector<PaintStop> stops;

    friend bool operator==(const Paint&, const Paint&) = default;
};

class ElementStyle {
public:
    ElementStyle();

    std::string key;
    std::string name;
    Paint fill;
    Paint stroke;
    // Appearance property name -> text, as written in SVG.
    std::map<std::string, std::string> properties;
    // The colour that stands for currentColor, when the style carries one.
    std::optional<std::string> colorContext;

    friend bool operator==(const ElementStyle&, const ElementStyle&) = default;

    // The property's text, or empty text when the style lacks it.
    std::string Property(const std::string& property) const;
};


// A saved library: its order is the styles' order, which reading and
// writing keep.
struct StyleLibrary {
    std::string id;
    std::string name;
    std::vector<ElementStyle> styles;

    friend bool operator==(const StyleLibrary&, const StyleLibrary&) = default;
};

struct LibrarySummary {
    std::string id;
    std::string name;
    std::uint64_t styleCount = 0;
};

inline constexpr std::size_t kMaxStylesPerLibrary = 1024;
inline constexpr std::size_t kMaxGradientStops = 256;

// 1 to 96 bytes of A-Z a-z 0-9 _ - (style keys and library ids).
bool IsSafeKey(std::string_view text);
// 1 to 1,024 bytes of well-formed UTF-8, not only spaces, no control byte
// below 0x20, no U+FFFE or U+FFFF.
bool IsValidStyleName(std::string_view text);
// prefix-<monotonic ns>-<random 32 bits>-<process counter>, lower-case hex.
std::string GenerateStyleKey(std::string_view prefix);

// Fills the diagnostic on refusal without clearing it first.
bool ValidatePaint(const Paint& paint, Diagnostic& diagnostic);
// Both clear the diagnostic, then report the first failure.
bool ValidateElementStyle(const ElementStyle& style, Diagnostic& diagnostic);
bool ValidateStyleLibrary(const StyleLibrary& library, Diagnostic& diagnostic);

// Fills a diagnostic; always false so refusals can return it.
bool Refuse(Diagnostic& diagnostic, std::string code, std::string message);

// A refusal's text with one field ("{name}") for what it names: the message
// is made from it here, and a window reads the note back from the message.
struct FieldText {
    const char* text;
    const char* field;
};
inline constexpr FieldText kUnsupportedAttributeFinding{SW_TEXT("Unsupported or duplicate style attribute: {name}."),
                                                        "name"};
inline constexpr FieldText kUnsupportedBrushFinding{SW_TEXT("Unsupported brush object: {name}."), "name"};
inline constexpr FieldText kUnsupportedObjectFinding{SW_TEXT("Unsupported style object: {name}."), "name"};
inline constexpr FieldText kMissingPropertyFinding{SW_TEXT("Missing appearance property: {property}."), "property"};
inline constexpr FieldText kInvalidPropertyFinding{SW_TEXT("Invalid or unsupported appearance property: {property}."),
                                                   "property"};
inline constexpr FieldText kVanishedPathFinding{SW_TEXT("The style path no longer exists: {path}"), "path"};
inline constexpr FieldText kLinkedPathFinding{
    SW_TEXT("Style storage does not follow symbolic links or junctions: {path}"), "path"};

// The finding's English with `value` put into its field.
std::string FilledFinding(const FieldText& finding, const std::string& value);
// What was put into the finding's field to make `message`, or nothing when
// the message was not made from it.
std::optional<std::string> FindingField(const FieldText& finding, const std::string& message);
// A refusal of the style services that names an object, a property, a path,
// an element or a reason put in, as a note for a window to show in the
// interface language (read back from its English message); empty for any
// other message, which a window looks up whole.
sw::TextNote FindingNote(const std::string& message);

// The leading decimal number of the text read without the C locale (leading
// blanks skipped); 0 when the text does not start with one.
double ParseDecimalText(const std::string& text);
// ParseDecimalText over 100 when the text holds '%', else unchanged.
double ParseFractionText(const std::string& text);

}  // namespace swstyles
