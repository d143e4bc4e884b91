// The readers under the colour operations: a byte-exact scan of start tags
// and their attribute ranges, the small CSS subset those operations accept
// (paint declarations, simple selectors, flat style sheets) under shared
// limits, and the colour and number texts they compare and write back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class wxXmlNode;

namespace sw {

struct SourceAttribute {
    std::string name;  // as written, prefix included
    std::size_t nameStart = 0;
    std::size_t attributeEnd = 0;  // just past the closing quote
    std::size_t valueStart = 0;    // just past the opening quote
    std::size_t valueEnd = 0;      // the closing quote
};

struct SourceStartTag {
    std::string name;
    std::size_t tagEnd = 0;  // the '>' or '/' that ends the attribute list
    std::vector<SourceAttribute> attributes;
};

struct PaintDeclaration {
    std::string name;   // trimmed, ASCII lower case
    std::string value;  // trimmed, as written
};

struct SimpleSelector {
    std::string typeName;  // empty for none or '*'
    std::vector<std::pair<char, std::string>> parts;  // '.' class, '#' id
    int specificity = 0;
};

struct PaintRule {
    SimpleSelector selector;
    std::vector<PaintDeclaration> declarations;
};

// Shared by every style sheet and style attribute of one run.
struct PaintCssBudget {
    std::uint64_t declarations = 0;
    std::uint64_t textBytes = 0;
    bool limitHit = false;
};

inline constexpr std::size_t kMaxPaintDeclarations = 32768;
inline constexpr std::uint64_t kMaxPaintCssText = 33554432;
inline constexpr std::size_t kMaxPaintRules = 4096;
inline constexpr std::size_t kMaxSelectorParts = 32;
// The refusal at any of the limits above.
extern const char* const kPaintCssLimitMessage;

// `parserText` arrives as a copy of `source`; an accepted SVG 1.1 document
// type is overwritten there by spaces, so offsets agree in both texts. A
// failure with a message is unsupported input, one without unreadable.
// `nesting`, when given, receives the deepest level of open elements (1 for
// a lone root), so that a caller can name a nesting refusal before the XML
// parser refuses the same text for its own depth bound.
bool PrescanSvgSource(std::string_view source, std::vector<SourceStartTag>& tags, std::string& parserText,
                      std::string& message, std::size_t* nesting = nullptr);

// The attribute list of one start tag from `pos` (just past the tag name)
// up to `limit`: names as written, quoted values as raw byte ranges. True at
// the '>' or '/' that ends the list, whose offset goes to `tagEnd`. The
// prescan counts a form feed as white space, the colour-mode mapping (which
// follows SVG white space) does not.
bool ScanTagAttributes(std::string_view source, std::size_t pos, std::size_t limit, bool formFeedIsSpace,
                       std::vector<SourceAttribute>& attributes, std::size_t& tagEnd);

bool StripCssComments(std::string& text);
bool ParsePaintDeclarations(std::string_view text, std::vector<PaintDeclaration>& declarations, std::string& message,
                            bool withOpacity, bool withStrokeStyle, PaintCssBudget* budget);
bool ParseSimpleSelector(std::string_view text, SimpleSelector& selector);
bool MatchesSimpleSelector(const SimpleSelector& selector, const wxXmlNode* element);
bool ParsePaintStyleSheet(std::string_view text, std::vector<PaintRule>& rules, std::string& message,
                          bool withOpacity, bool withStrokeStyle, PaintCssBudget* budget);

// One paint or colour text, classified.
struct PaintColor {
    bool isColor = false;
    bool isCurrentColor = false;
    int red = 0;
    int green = 0;
    int blue = 0;
    std::string hexAlpha;         // two digits as written, or empty
    std::string functionalAlpha;  // the fourth rgba component as written, or empty
};

// One whole text as a finite double in the classic locale; a zero whose
// mantissa holds a non-zero digit (an underflow) is refused.
bool ParseCssNumber(std::string_view text, double& out);
// True for a colour, currentColor or a known non-colour paint (none,
// url(...), context-fill, context-stroke).
bool ParsePaintColor(std::string_view text, PaintColor& out);
// The channels of `colour` written with the transparency of `alphaSource`
// exactly as it was written.
std::string FormatPaintColor(const PaintColor& alphaSource, const PaintColor& colour);
bool ParseOpacityValue(std::string_view text, double& out);
bool PaintColorAlpha(const PaintColor& colour, double& out);
// %.17g in the classic locale; empty on failure.
std::string FormatCssNumber(double value);

}  // namespace sw
