// Capture of one shape's appearance, and of every distinct appearance of an
// icon, as saved styles.
#include "styles/library/StyleCapture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/text/TextNote.h"
#include "graphics/Geometry.h"
#include "graphics/Parsers.h"
#include "styles/library/AppearanceKey.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"

namespace swstyles {
namespace {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;

// Changes only A to Z, so the result does not depend on the locale and bytes of UTF-8 text pass
// through untouched.
std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsGradientKind(ElementID kind) { return kind == ElementID::LinearGradient || kind == ElementID::RadialGradient; }

// The colour parser over the whole text; hue forms are not offered to
// styles, whatever the drawing layer can read.
bool ParseWholeColor(std::string_view text, swgfx::Color& color)
{
    // The prefix test covers "hsl(" and "hsla(" in any letter case. Taking at most three
    // characters keeps short text such as "#f" within bounds.
    if (text.empty() || AsciiLower(text.substr(0, std::min<std::size_t>(3, text.size()))) == "hsl")
        return false;
    swgfx::Color parsed;
    const int consumed = swgfx::parseColor(parsed, text);
    // The parser reports how many characters it read. Anything short of the full length means
    // trailing text, so "red blue" is refused instead of being read as "red". `color` is written
    // only on success.
    if (consumed <= 0 || static_cast<std::size_t>(consumed) != text.size())
        return false;
    color = parsed;
    return true;
}

// Maps 0..1 to 0..255, rounding halves up: 0.5 gives 127.5 and so 128. The clamp keeps the result
// within two hex digits, which NormalizeCapturedColor's buffer relies on.
int Channel(float value) { return static_cast<int>(std::lround(std::clamp(value, 0.f, 1.f) * 255.0)); }

// A search for the last match limited to position 0 is a "starts with" test. The closing ')'
// checked here is what RgbaAlphaText later cuts off, so callers run this test first.
bool IsRgbaText(std::string_view text)
{
    return AsciiLower(text).rfind("rgba(", 0) == 0 && !text.empty() && text.back() == ')';
}

// The alpha text of "rgba(..., a)": between the last comma and the ')'.
bool RgbaAlphaText(std::string_view text, std::string& alpha)
{
    // Only the comma form has an alpha to find here; without a comma the caller gets false.
    const std::size_t comma = text.rfind(',');
    if (comma == std::string_view::npos)
        return false;
    // The 2 taken off stands for the comma and the ')'. In "rgba(1,2,3,0.5)" the size is 15 and
    // the last comma is at 10, so 15 - 10 - 2 = 3 characters, "0.5", remain.
    alpha = TrimWhitespace(text.substr(comma + 1, text.size() - comma - 2));
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Other characters count as 0 without an error, so callers pass only digits of text that the
    // colour parser has already accepted.
    return 0;
}

bool IsCaptureShape(const SVGElement* element) { return element && wxlunasvg::isBasicShapeKind(element->id()); }

SVGElement* ParentOf(const wxlunasvg::Element& element)
{
    return element.element() ? element.element()->parentElement() : nullptr;
}

const std::string kShapeOnly =
    SW_TEXT("Select exactly one drawable shape to capture a style; groups cannot be captured.");

}  // namespace

// Walks from the element towards the root and takes the first value that settles the property. Use
// it for properties that inherit by default, such as fill, stroke and color; ResolveOwnProperty
// serves the others.
std::string ResolveInheritedProperty(const StyleSourceContext& context, const wxlunasvg::Element& element,
                                     std::string_view property, const std::string& fallback)
{
    const bool isColor = property == "color";
    const SVGElement* root = context.document ? context.document->rootElement() : nullptr;
    for (const SVGElement* current = element.element(); current; current = current->parentElement()) {
        std::string value = OwnPropertyText(current, property);
        // On the root, the colour text as loaded replaces the live attribute even when it is
        // empty; an empty text then counts as no value at all.
        if (isColor && current == root && context.sourceRootColor)
            value = TrimWhitespace(*context.sourceRootColor);
        // For `color` itself, "currentColor" means the parent's colour, so the walk goes on. For
        // other properties it is a real value and is returned to the caller.
        if (value.empty() || value == "inherit" || value == "unset" || (isColor && value == "currentColor"))
            continue;
        // "initial" stops the walk: an ancestor's value must not show through it, so the fallback
        // is returned at once.
        return value == "initial" ? fallback : value;
    }
    return fallback;
}

// For properties that do not inherit by default, such as opacity and stop-color. Only an explicit
// "inherit" moves on to the parent: a shape without opacity in a group of opacity 0.5 gives the
// fallback, while one with opacity "inherit" gives 0.5.
std::string ResolveOwnProperty(const wxlunasvg::Element& element, std::string_view property,
                               const std::string& fallback)
{
    // "inherit" chains are bounded by the tree's own depth limit.
    for (const SVGElement* current = element.element(); current; current = current->parentElement()) {
        const std::string value = OwnPropertyText(current, property);
        if (value == "inherit")
            continue;
        if (value.empty() || value == "initial" || value == "unset")
            return fallback;
        return value;
    }
    return fallback;
}

// Brings a colour to one of three spellings: "#RRGGBB" when opaque, "#RRGGBBAA" otherwise, or
// "rgba(r,g,b,a)" when it was written with commas in that form. `normalized` is left alone on
// failure.
bool NormalizeCapturedColor(std::string_view input, std::string& normalized)
{
    const std::string text = TrimWhitespace(input);
    swgfx::Color color;
    if (!ParseWholeColor(text, color))
        return false;
    const int r = Channel(color.r);
    const int g = Channel(color.g);
    const int b = Channel(color.b);
    std::string alpha;
    // The alpha keeps its written text, because two hex digits would round it: 0.333 would become
    // 85/255. So "rgba(255, 0, 0, 0.333)" turns into "rgba(255,0,0,0.333)".
    if (IsRgbaText(text) && RgbaAlphaText(text, alpha)) {
        normalized = "rgba(" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," +
                     alpha + ")";
        return true;
    }
    // The longest text is "#RRGGBBAA", nine characters and the terminator.
    char buffer[16];
    const int a = Channel(color.a);
    if (a == 255)
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", r, g, b);
    else
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", r, g, b, a);
    normalized = buffer;
    return true;
}

// Gives the parts that ColorsEqual compares. The alpha is worked out from the text where possible,
// since the parsed colour holds it with less precision. On failure `channels` may already be
// written, so both outputs count only when the result is true.
bool SplitColorAlpha(std::string_view input, std::string& channels, double& alpha)
{
    const std::string text = TrimWhitespace(input);
    std::string normalized;
    swgfx::Color color;
    if (!NormalizeCapturedColor(text, normalized) || !ParseWholeColor(text, color))
        return false;
    channels = std::to_string(Channel(color.r)) + "," + std::to_string(Channel(color.g)) + "," +
               std::to_string(Channel(color.b));
    if (IsRgbaText(text)) {
        std::string alphaText;
        if (!RgbaAlphaText(text, alphaText))
            return false;
        // The percent sign has to go before the number is read, as the conversion must end exactly
        // at the end of the text. "50%" becomes 50 and then 0.5.
        const bool percent = !alphaText.empty() && alphaText.back() == '%';
        if (percent)
            alphaText.pop_back();
        double value = 0;
        const char* first = alphaText.data();
        const char* last = first + alphaText.size();
        const auto [end, error] = std::from_chars(first, last, value);
        // from_chars also reads "inf" and "nan", hence the finite test; comparing `end` with
        // `last` refuses leftovers such as "0.5x".
        if (alphaText.empty() || error != std::errc() || end != last || !std::isfinite(value))
            return false;
        alpha = std::clamp(percent ? value / 100.0 : value, 0.0, 1.0);
        return true;
    }
    // Five characters are "#RGBA", with one alpha digit out of 15; nine are "#RRGGBBAA", with two
    // out of 255. "#F00C" gives 12/15 and "#FF0000CC" gives 204/255, both 0.8, the same value that
    // "rgba(255,0,0,80%)" yields.
    if (text.size() == 5 && text[0] == '#')
        alpha = HexDigit(text[4]) / 15.0;
    else if (text.size() == 9 && text[0] == '#')
        alpha = (HexDigit(text[7]) * 16 + HexDigit(text[8])) / 255.0;
    else if (AsciiLower(text) == "transparent")
        alpha = 0;
    else
        alpha = color.a;
    return true;
}

bool ColorsEqual(std::string_view a, std::string_view b)
{
    // Equal text is equal without parsing, which covers two empty strings and two "currentColor"
    // values. Text that differs and cannot be parsed counts as unequal.
    if (a == b)
        return true;
    // What "currentColor" stands for is not known here, so it never matches an explicit colour.
    if (a == "currentColor" || b == "currentColor")
        return false;
    std::string channelsA;
    std::string channelsB;
    double alphaA = 0;
    double alphaB = 0;
    // The alphas are compared exactly, with no tolerance. This works across spellings because
    // SplitColorAlpha derives each alpha from its text.
    return SplitColorAlpha(a, channelsA, alphaA) && SplitColorAlpha(b, channelsB, alphaB) &&
           channelsA == channelsB && alphaA == alphaB;
}

// The chain runs from the gradient in use to the ones it references, so the nearest value wins.
// Each attribute is looked up separately: x1 may come from the first gradient and x2 from the one
// it refers to.
std::string FirstChainAttribute(const std::vector<wxlunasvg::Element>& chain, std::string_view attribute,
                                const std::string& fallback)
{
    for (const wxlunasvg::Element& gradient : chain) {
        std::string value = OwnPropertyText(gradient.element(), attribute);
        if (!value.empty())
            return value;
    }
    return fallback;
}

// Works in three stages: follow the href chain and check each link, settle the geometry from the
// chain, then read the stops. `paint` is assigned only at the end, so a refusal leaves it as it
// was.
bool ReadGradientPaint(const StyleSourceContext& context, const wxlunasvg::Element& gradient, Paint& paint,
                       Diagnostic& diagnostic, const std::string& shapeColor)
{
    const SVGElement* first = gradient.element();
    if (!first || !IsGradientKind(first->id()))
        return FailWith(diagnostic, "styles.unsupported_paint",
                        SW_TEXT("The paint resource is missing or is not a linear/radial gradient."));
    std::vector<wxlunasvg::Element> chain;
    wxlunasvg::Element next = gradient;
    while (next) {
        const SVGElement* current = next.element();
        if (!IsGradientKind(current->id()))
            return FailWith(diagnostic, "styles.unsupported_paint",
                            SW_TEXT("A paint reference is not a linear or radial gradient."));
        // Elements are compared by identity, so a gradient that leads back to itself ends here
        // rather than looping. The length is tested before the link is added: 64 links pass and a
        // 65th is refused.
        const bool seen = std::any_of(chain.begin(), chain.end(),
                                      [&](const wxlunasvg::Element& e) { return e.element() == current; });
        if (seen || chain.size() >= kMaxGradientChain)
            return FailWith(diagnostic, "styles.gradient_cycle",
                            SW_TEXT("The gradient reference chain is cyclic or too deep."));
        // Each link goes through the target check as a resource, with an empty lock predicate, so
        // a locked gradient does not stop the capture on that ground.
        if (!CheckStyleTarget(context, next, diagnostic, {}, StyleTargetMode::Resource))
            return false;
        chain.push_back(next);
        const std::string href = OwnPropertyText(current, "href");
        if (href.empty())
            break;
        // A bare "#" names no element and falls through to the refusal below, as does any
        // reference into another file.
        if (href.size() > 1 && href[0] == '#') {
            next = context.document ? context.document->getElementById(href.substr(1)) : wxlunasvg::Element();
            if (!next)
                return FailWith(diagnostic, "styles.missing_gradient", SW_TEXT("A referenced gradient is missing."));
            continue;
        }
        return FailWith(diagnostic, "styles.external_resource",
                        SW_TEXT("Styles cannot use external gradient references."));
    }

    Paint result;
    // The first gradient alone decides the kind. A linear gradient may refer to a radial one and
    // take over its stops and shared attributes.
    const bool linear = first->id() == ElementID::LinearGradient;
    result.kind = linear ? PaintKind::LinearGradient : PaintKind::RadialGradient;
    result.units = FirstChainAttribute(chain, "gradientUnits", "objectBoundingBox");
    result.spread = FirstChainAttribute(chain, "spreadMethod", "pad");
    result.transform = FirstChainAttribute(chain, "gradientTransform", "");
    result.interpolation = "sRGB";
    if (linear) {
        result.coordinates["x1"] = FirstChainAttribute(chain, "x1", "0%");
        result.coordinates["y1"] = FirstChainAttribute(chain, "y1", "0%");
        result.coordinates["x2"] = FirstChainAttribute(chain, "x2", "100%");
        result.coordinates["y2"] = FirstChainAttribute(chain, "y2", "0%");
    } else {
        const std::string cx = FirstChainAttribute(chain, "cx", "50%");
        const std::string cy = FirstChainAttribute(chain, "cy", "50%");
        result.coordinates["cx"] = cx;
        result.coordinates["cy"] = cy;
        result.coordinates["r"] = FirstChainAttribute(chain, "r", "50%");
        // The focal point defaults to the resolved centre, not to 50%, which is why cx and cy are
        // read first: with cx "30%" and no fx, fx becomes "30%".
        result.coordinates["fx"] = FirstChainAttribute(chain, "fx", cx);
        result.coordinates["fy"] = FirstChainAttribute(chain, "fy", cy);
    }

    // Stops are not merged along the chain. The first link that has any stop supplies the whole
    // list, and the loop ends after it.
    for (const wxlunasvg::Element& link : chain) {
        bool hasStops = false;
        for (const wxlunasvg::SVGNode* child : link.element()->children())
            if (child->isElement() && static_cast<const SVGElement*>(child)->id() == ElementID::Stop)
                hasStops = true;
        if (!hasStops)
            continue;
        for (wxlunasvg::SVGNode* child : link.element()->children()) {
            if (!child->isElement() || static_cast<SVGElement*>(child)->id() != ElementID::Stop)
                continue;
            const wxlunasvg::Element stop(static_cast<SVGElement*>(child));
            if (!CheckStyleTarget(context, stop, diagnostic, {}, StyleTargetMode::Resource))
                return false;
            PaintStop entry;
            entry.offset = stop.element()->getAttribute(wxlunasvg::PropertyID::Offset);
            if (entry.offset.empty())
                entry.offset = "0";
            entry.opacity = ResolveOwnProperty(stop, "stop-opacity", "1");
            const std::string color = ResolveOwnProperty(stop, "stop-color", "black");
            if (color == "currentColor") {
                // Here currentColor takes its colour from where the stop sits in the tree, not
                // from the shape that uses the gradient. The saved style has only the shape's
                // colour context, so the two must agree; both being empty counts as agreement.
                const std::string context_ = ResolveInheritedProperty(context, stop, "color", "");
                if (!ColorsEqual(context_, shapeColor))
                    return FailWith(
                        diagnostic, "styles.gradient_color_context",
                        SW_TEXT("The gradient uses its own currentColor context. Convert those stops to explicit "
                                "colors before capture."));
                entry.color = "currentColor";
            } else if (!NormalizeCapturedColor(color, entry.color)) {
                return FailWith(diagnostic, "styles.unsupported_stop",
                                SW_TEXT("A gradient stop color cannot be represented faithfully."));
            }
            result.stops.push_back(std::move(entry));
        }
        break;
    }
    if (result.stops.empty())
        return FailWith(diagnostic, "styles.empty_gradient", SW_TEXT("The gradient has no stops."));
    paint = std::move(result);
    return true;
}

// Sorts a paint value into none, currentColor, solid colour or local gradient. `shapeColor` is the
// shape's resolved colour text, passed on for gradient stops that use currentColor.
bool ReadPaint(const StyleSourceContext& context, std::string_view input, Paint& paint, Diagnostic& diagnostic,
               const std::string& shapeColor)
{
    const std::string text = TrimWhitespace(input);
    if (text == "none") {
        paint = Paint();
        paint.kind = PaintKind::None;
        return true;
    }
    if (text == "currentColor") {
        paint = Paint();
        paint.kind = PaintKind::CurrentColor;
        return true;
    }
    if (text.rfind("url(", 0) != 0) {
        Paint solid;
        solid.kind = PaintKind::Solid;
        if (!NormalizeCapturedColor(text, solid.color))
            return FailWith(diagnostic, "styles.unsupported_paint",
                            SW_TEXT("The paint is not a supported solid color or gradient."));
        paint = std::move(solid);
        return true;
    }
    // The reference must be the whole value, so "url(#a) red" with its fallback colour is refused.
    // This also turns away a bare "url(", so at least five characters are left for the cut below.
    if (text.back() != ')')
        return FailWith(diagnostic, "styles.unsupported_paint",
                        SW_TEXT("Paint fallbacks or malformed references are not supported by styles."));
    // Drops "url(" and the final ')': for "url(#a)" that is 7 - 5 = 2 characters from position 4,
    // "#a".
    std::string reference = TrimWhitespace(std::string_view(text).substr(4, text.size() - 5));
    // Quotes are removed only as a matching pair around at least one character; otherwise the
    // leading quote fails the '#' test below.
    if (reference.size() >= 3 && (reference.front() == '\'' || reference.front() == '"') &&
        reference.back() == reference.front())
        reference = reference.substr(1, reference.size() - 2);
    if (reference.size() < 2 || reference[0] != '#')
        return FailWith(diagnostic, "styles.external_resource",
                        SW_TEXT("Styles accept only local gradient references."));
    // Without a document this is an empty element, which ReadGradientPaint refuses as a missing
    // resource.
    const wxlunasvg::Element target =
        context.document ? context.document->getElementById(reference.substr(1)) : wxlunasvg::Element();
    return ReadGradientPaint(context, target, paint, diagnostic, shapeColor);
}

bool CaptureShapeStyle(const StyleSourceContext& context, const wxlunasvg::Element& element, ElementStyle& style,
                       Diagnostic& diagnostic, std::vector<std::string>* notes, const LockPredicate& isLocked)
{
    diagnostic = Diagnostic();
    if (notes)
        notes->clear();
    if (!IsCaptureShape(element.element()))
        return FailWith(diagnostic, "styles.capture_requires_shape", kShapeOnly);
    if (!CheckStyleTarget(context, element, diagnostic, isLocked, StyleTargetMode::Full))
        return false;

    // Everything is gathered in a local style, so the caller's `style` keeps its old content
    // whenever a later step fails.
    ElementStyle captured;
    captured.key = style.key.empty() ? GenerateStyleKey("style") : style.key;
    captured.name = style.name.empty() ? std::string("New Style") : style.name;
    // An empty text means that no colour was authored, and the colour context then keeps its
    // default. The unnormalized text goes on to ReadPaint, since ColorsEqual compares values
    // rather than spellings.
    const std::string colorText = ResolveInheritedProperty(context, element, "color", "");
    if (!colorText.empty()) {
        std::string normalized;
        if (!NormalizeCapturedColor(colorText, normalized))
            return FailWith(diagnostic, "styles.unsupported_color",
                            SW_TEXT("The authored color context is not a supported color."));
        captured.colorContext = normalized;
    }
    if (!ReadPaint(context, ResolveInheritedProperty(context, element, "fill", "black"), captured.fill, diagnostic,
                   colorText))
        return false;
    if (!ReadPaint(context, ResolveInheritedProperty(context, element, "stroke", "none"), captured.stroke, diagnostic,
                   colorText))
        return false;
    // A new ElementStyle already holds its property names with default values, and each default
    // serves as the fallback for its own lookup. Opacity is the exception: it does not inherit, so
    // an ancestor's value must not be copied into the shape.
    for (auto& [property, value] : captured.properties) {
        value = property == "opacity" ? ResolveOwnProperty(element, property, "1")
                                      : ResolveInheritedProperty(context, element, property, value);
    }
    std::vector<std::string> found;
    if (notes) {
        // Starts above the shape, whose own opacity is already in the style. One note is enough
        // however many ancestors are translucent, so the search stops at the first.
        for (SVGElement* ancestor = ParentOf(element); ancestor; ancestor = ancestor->parentElement()) {
            const std::string opacity = ResolveOwnProperty(wxlunasvg::Element(ancestor), "opacity", "1");
            if (opacity != "1" && opacity != "100%") {
                found.push_back(
                    SW_TEXT("Ancestor group opacity affects the preview but is not inherited into this style."));
                break;
            }
        }
    }
    // The last gate before the result is handed over; style and notes are both delivered only
    // after it.
    if (!ValidateElementStyle(captured, diagnostic))
        return false;
    style = std::move(captured);
    if (notes)
        *notes = std::move(found);
    return true;
}

bool CaptureElementStyle(const StyleSourceContext& context, const wxlunasvg::Element& element, ElementStyle& style,
                         Diagnostic& diagnostic, std::vector<std::string>* notes, const LockPredicate& isLocked)
{
    // Cleared here as well as in CaptureShapeStyle, because the source check below can return
    // before that function runs.
    diagnostic = Diagnostic();
    if (notes)
        notes->clear();
    if (!CheckUnmappedSource(context, diagnostic))
        return false;
    return CaptureShapeStyle(context, element, style, diagnostic, notes, isLocked);
}

// Walks the tree once into a list, checks the source findings against it, then captures each
// candidate and merges equal appearances. A shape that cannot be captured is listed as skipped; a
// limit or a document-wide finding fails the whole request and leaves `result` empty.
bool CaptureIconStyles(const StyleSourceContext& context, IconStyleCaptureResult& result, Diagnostic& diagnostic,
                       const LockPredicate& isLocked)
{
    result = IconStyleCaptureResult();
    diagnostic = Diagnostic();
    const SVGElement* root = context.document ? context.document->rootElement() : nullptr;
    if (!root)
        return FailWith(diagnostic, "styles.no_document", SW_TEXT("Open an icon first."));

    // `artwork` is true while the ancestors are just the root and plain groups, so shapes inside
    // definitions, masks or patterns are walked and counted but not captured.
    struct Walked {
        wxlunasvg::SVGNode* node;
        bool artwork;
    };
    std::vector<Walked> walked;
    // An explicit stack instead of recursion, so deep nesting does not use up the call stack.
    std::vector<Walked> stack{{const_cast<SVGElement*>(root), true}};
    const std::string nodeLimit = SW_TEXT("The icon exceeds the 10000-node style capture limit.");
    while (!stack.empty()) {
        if (walked.size() >= kMaxCaptureNodes)
            return FailWith(diagnostic, "styles.capture_node_limit", nodeLimit);
        const Walked current = stack.back();
        stack.pop_back();
        walked.push_back(current);
        if (!current.node->isElement())
            continue;
        const auto* element = static_cast<const SVGElement*>(current.node);
        // Counts visited, waiting and new nodes before the children are queued, so a huge element
        // is refused early. A root with 9999 children makes 10000 and passes; one more is refused.
        if (walked.size() + stack.size() + static_cast<std::size_t>(element->childCount()) > kMaxCaptureNodes)
            return FailWith(diagnostic, "styles.capture_node_limit", nodeLimit);
        const bool childArtwork = current.artwork && (element == root || element->id() == ElementID::G);
        std::vector<Walked> children;
        for (wxlunasvg::SVGNode* child : element->children())
            children.push_back({child, childArtwork});
        // The stack returns the last entry first, so pushing the children backwards yields
        // document order. The style numbers and the `nodeIndex` of skipped entries depend on it.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }

    if (context.unsupportedSources) {
        std::unordered_set<const SVGElement*> met;
        for (const Walked& entry : walked)
            if (entry.node->isElement())
                met.insert(static_cast<const SVGElement*>(entry.node));
        // A finding for an element that is no longer in the tree cannot be tied to any shape, so
        // the whole capture is refused. Elements are only compared by address here.
        for (const auto& [element, reason] : *context.unsupportedSources)
            if (!met.count(element))
                return FailWith(diagnostic, "styles.unmapped_source", FilledFinding(kUnmappedCaptureFinding, reason));
        // The root's finding stands for the whole document and also ends the capture. Findings on
        // other elements still in the tree do not stop it at this point.
        const auto rootEntry = context.unsupportedSources->find(root);
        if (rootEntry != context.unsupportedSources->end())
            return FailWith(diagnostic, "styles.unsupported_appearance", rootEntry->second);
    }

    IconStyleCaptureResult built;
    built.nodeCount = walked.size();
    // Holds positions in `built.styles` rather than pointers, which would go stale when the vector
    // grows.
    std::map<std::string, std::size_t> byKey;
    for (std::size_t index = 0; index < walked.size(); ++index) {
        const Walked& entry = walked[index];
        if (!entry.artwork || !entry.node->isElement() || entry.node == root)
            continue;
        auto* element = static_cast<SVGElement*>(entry.node);
        // Containers and resources are passed over silently. Any other element counts as a
        // candidate even if it is no basic shape; CaptureShapeStyle then refuses it and it shows
        // up among the skipped ones.
        switch (element->id()) {
        case ElementID::G:
        case ElementID::ClipPath:
        case ElementID::Defs:
        case ElementID::LinearGradient:
        case ElementID::Marker:
        case ElementID::Mask:
        case ElementID::Pattern:
        case ElementID::RadialGradient:
        case ElementID::Stop:
        case ElementID::Style:
        case ElementID::Symbol:
            continue;
        default:
            break;
        }
        ++built.candidateCount;
        // Based on the styles kept so far, so the numbers have no gaps: a number given to a
        // skipped or repeated shape is used again for the next candidate.
        const std::string ordinal = std::to_string(built.styles.size() + 1);
        ElementStyle style;
        style.key = "style-captured-" + ordinal;
        style.name = "Style " + ordinal;
        // A separate diagnostic per shape, so that one skipped shape does not leave an error in
        // the caller's diagnostic after a successful capture.
        Diagnostic own;
        std::vector<std::string> notes;
        if (!CaptureShapeStyle(context, wxlunasvg::Element(element), style, own, &notes, isLocked)) {
            built.skipped.push_back({index, element->getAttribute(wxlunasvg::PropertyID::Id), ElementTagName(element),
                                     own.code, own.message});
            continue;
        }
        std::string appearance;
        if (!MakeAppearanceKey(style, appearance, diagnostic))
            return false;
        const auto known = byKey.find(appearance);
        // The first shape with an appearance keeps its style, key and name. Later ones only raise
        // the use count and add notes that are not there yet.
        if (known != byKey.end()) {
            CapturedIconStyle& existing = built.styles[known->second];
            ++existing.useCount;
            for (std::string& note : notes)
                if (std::find(existing.notes.begin(), existing.notes.end(), note) == existing.notes.end())
                    existing.notes.push_back(std::move(note));
            continue;
        }
        // Tested after the lookup, so repeats of known styles are still counted once 1024 are
        // held; only a further distinct one fails.
        if (built.styles.size() >= kMaxCapturedIconStyles)
            return FailWith(diagnostic, "styles.capture_style_limit",
                            SW_TEXT("The icon contains more than 1024 distinct supported styles."));
        // The size before the insertion is the index the new style is about to get, so this line
        // must come before the push_back.
        byKey.emplace(appearance, built.styles.size());
        built.styles.push_back({std::move(style), 1, std::move(notes)});
    }
    result = std::move(built);
    return true;
}

}  // namespace swstyles
