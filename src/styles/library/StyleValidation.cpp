/*
 * Decides whether paints, styles and whole libraries are acceptable, and generates style keys.
 * ValidateStyleLibrary checks its own fields and then calls ValidateElementStyle for each style,
 * which in turn calls ValidatePaint for fill and stroke. The first failure ends the check, and
 * Refuse records its code and message in the diagnostic. Some messages are templates filled with a
 * value, and FindingNote works backwards from such a message to its template and value.
 */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>

#include "common/text/TextNote.h"
#include "common/text/Utf8Validation.h"
#include "platform/Random.h"
#include "styles/library/ElementStyle.h"
#include "styles/library/StyleCapture.h"
#include "styles/library/StyleText.h"

namespace swstyles {
namespace {

// A 64-bit value needs at most 16 hex digits, so the buffer has room for them and the terminator.
std::string Hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (value == word)
            return true;
    return false;
}

// Percentages are refused here, unlike in IsUnitInterval.
bool IsNumberAtLeast(const std::string& text, double minimum)
{
    double value = 0.0;
    return ParseStyleNumber(text, false, value) && value >= minimum;
}

// Zero lengths are allowed, but a single negative one refuses the list.
bool IsDashArray(const std::string& text)
{
    if (text == "none")
        return true;
    std::vector<double> values;
    if (!ParseNumberList(text, values))
        return false;
    for (double v : values)
        if (v < 0.0)
            return false;
    return true;
}

// Each accepted property needs a branch here. A name present in the default style without one
// would make ValidateElementStyle refuse every style.
bool IsValidProperty(const std::string& name, const std::string& value)
{
    if (name == "opacity" || name == "fill-opacity" || name == "stroke-opacity")
        return IsUnitInterval(value);
    if (name == "fill-rule")
        return IsOneOf(value, {"nonzero", "evenodd"});
    if (name == "stroke-width")
        return IsNumberAtLeast(value, 0.0);
    if (name == "stroke-linecap")
        return IsOneOf(value, {"butt", "round", "square"});
    if (name == "stroke-linejoin")
        return IsOneOf(value, {"miter", "round", "bevel"});
    if (name == "stroke-miterlimit")
        return IsNumberAtLeast(value, 1.0);
    if (name == "stroke-dasharray")
        return IsDashArray(value);
    if (name == "stroke-dashoffset")
        return ParseStyleNumber(value, false);
    return false;
}

// A default-constructed style supplies the set of required property names. It is built once, on
// first use.
const ElementStyle& DefaultStyle()
{
    static const ElementStyle style;
    return style;
}

}  // namespace

// Returns false so that a check can record its reason and fail in a single return statement.
bool Refuse(Diagnostic& diagnostic, std::string code, std::string message)
{
    diagnostic.code = std::move(code);
    diagnostic.message = std::move(message);
    return false;
}

std::string FilledFinding(const FieldText& finding, const std::string& value)
{
    return sw::EnglishNote(sw::TextNote(finding.text).Value(finding.field, value));
}

// Undoes FilledFinding by matching the fixed text before and after the marker. With a template
// "Missing {name}." the message "Missing opacity." gives "opacity". The template must contain its
// marker, since it is cut where the marker is found.
std::optional<std::string> FindingField(const FieldText& finding, const std::string& message)
{
    const std::string text = finding.text;
    const std::string marker = std::string("{") + finding.field + "}";
    const std::size_t at = text.find(marker);
    const std::string before = text.substr(0, at);
    const std::string after = text.substr(at + marker.size());
    // The length test comes first so that the prefix and the suffix cannot overlap in a short
    // message.
    if (message.size() < before.size() + after.size() || message.compare(0, before.size(), before) != 0 ||
        message.compare(message.size() - after.size(), after.size(), after) != 0)
        return std::nullopt;
    return message.substr(before.size(), message.size() - before.size() - after.size());
}

// Tries the source findings first, then these templates in order, and the first match wins. An
// empty note means that the message fits none of them.
sw::TextNote FindingNote(const std::string& message)
{
    if (sw::TextNote source = SourceFindingNote(message); !source.empty())
        return source;
    for (const FieldText* finding :
         {&kUnsupportedAttributeFinding, &kUnsupportedBrushFinding, &kUnsupportedObjectFinding,
          &kMissingPropertyFinding, &kInvalidPropertyFinding, &kVanishedPathFinding, &kLinkedPathFinding})
        if (const std::optional<std::string> value = FindingField(*finding, message))
            return sw::TextNote(finding->text).Value(finding->field, *value);
    return sw::TextNote();
}

// Compares against ASCII ranges directly, so the result does not depend on the locale.
bool IsSafeKey(std::string_view text)
{
    if (text.empty() || text.size() > 96)
        return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool IsValidStyleName(std::string_view text)
{
    if (text.empty() || text.size() > 1024)
        return false;
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return false;
    // Without the cast, bytes of multi-byte characters would be negative where char is signed and
    // would be taken for control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    // These are the UTF-8 forms of U+FFFE and U+FFFF, which XML 1.0 does not allow in a document.
    if (text.find("\xEF\xBF\xBE") != std::string_view::npos || text.find("\xEF\xBF\xBF") != std::string_view::npos)
        return false;
    std::string message;
    return sw::ValidateUtf8(text, message);
}

std::string GenerateStyleKey(std::string_view prefix)
{
    static std::atomic<std::uint64_t> counter{0};
    // A prefix of at most 23 bytes keeps the key within the limit of IsSafeKey: 23 + 16 + 8 + 16
    // characters and three hyphens make 66 of the 96 allowed. An unsuitable prefix is replaced,
    // not reported.
    const std::string head = IsSafeKey(prefix) && prefix.size() <= 23 ? std::string(prefix) : std::string("style");
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto nanoseconds = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    std::uint32_t random = 0;
    if (!swplatform::FillSecureRandom(&random, sizeof random))
        random = 0;  // the counter alone keeps keys of this process apart
    // The atomic increment gives concurrent calls different serials, starting at 1.
    const std::uint64_t serial = counter.fetch_add(1) + 1;
    return head + "-" + Hex(nanoseconds) + "-" + Hex(random) + "-" + Hex(serial);
}

// Writes to the diagnostic only on refusal and does not clear it first; ValidateElementStyle does
// that before calling.
bool ValidatePaint(const Paint& paint, Diagnostic& diagnostic)
{
    switch (paint.kind) {
    case PaintKind::None:
    case PaintKind::CurrentColor:
        return true;
    case PaintKind::Solid:
        if (!IsSupportedColor(paint.color))
            return Refuse(diagnostic, "styles.color", SW_TEXT("A solid paint must be an SVG hexadecimal RGBA color."));
        return true;
    case PaintKind::LinearGradient:
    case PaintKind::RadialGradient:
        break;
    default:
        return Refuse(diagnostic, "styles.paint", SW_TEXT("Unsupported paint kind."));
    }
    const bool linear = paint.kind == PaintKind::LinearGradient;
    if (!IsOneOf(paint.units, {"objectBoundingBox", "userSpaceOnUse"}) ||
        !IsOneOf(paint.spread, {"pad", "reflect", "repeat"}) || paint.interpolation != "sRGB" ||
        !IsSupportedTransform(paint.transform))
        return Refuse(diagnostic, "styles.gradient",
                      SW_TEXT("Unsupported gradient mapping, spread, interpolation or transform."));
    // Only coordinates that are present are checked, so leaving some out is accepted. Negative
    // values are refused for the two radii alone.
    for (const auto& [name, value] : paint.coordinates) {
        const bool known = linear ? IsOneOf(name, {"x1", "y1", "x2", "y2"})
                                  : IsOneOf(name, {"cx", "cy", "r", "fx", "fy", "fr"});
        double number = 0.0;
        if (!known || !ParseStyleNumber(value, true, number) || ((name == "r" || name == "fr") && number < 0.0))
            return Refuse(diagnostic, "styles.gradient_coordinate",
                          SW_TEXT("Invalid or unsupported SVG gradient coordinate."));
        // Compares the parsed number, so "0", "0.0" and "0%" all pass.
        if (name == "fr" && number != 0.0)
            return Refuse(diagnostic, "styles.gradient_unsupported",
                          SW_TEXT("Nonzero radial focal radius cannot be rendered faithfully by this version."));
    }
    if (paint.stops.empty() || paint.stops.size() > kMaxGradientStops)
        return Refuse(diagnostic, "styles.gradient_stops", SW_TEXT("A gradient requires 1 to 256 stops."));
    // Starting at 0 refuses a negative first offset. Equal neighbors are allowed: "0.5" then "50%"
    // passes, "0.5" then "0.4" does not.
    double previous = 0.0;
    for (const PaintStop& stop : paint.stops) {
        double offset = 0.0;
        const bool ok = ParseStyleNumber(stop.offset, true, offset) && offset >= previous && offset <= 1.0 &&
                        (stop.color == "currentColor" || IsSupportedColor(stop.color)) && IsUnitInterval(stop.opacity);
        if (!ok)
            return Refuse(
                diagnostic, "styles.gradient_stop",
                SW_TEXT("Gradient stops must have ordered offsets between 0 and 1, supported colors and finite "
                        "opacity."));
        previous = offset;
    }
    return true;
}

bool ValidateElementStyle(const ElementStyle& style, Diagnostic& diagnostic)
{
    diagnostic = Diagnostic{};
    if (!IsSafeKey(style.key) || !IsValidStyleName(style.name))
        return Refuse(diagnostic, "styles.identity",
                      SW_TEXT("A style requires a safe stable key and a nonempty name of at most 1024 UTF-8 bytes."));
    if (!ValidatePaint(style.fill, diagnostic) || !ValidatePaint(style.stroke, diagnostic))
        return false;
    if (style.colorContext && !IsSupportedColor(*style.colorContext))
        return Refuse(diagnostic, "styles.color", SW_TEXT("Authored color context must be a hexadecimal SVG color."));
    const auto& required = DefaultStyle().properties;
    // Equal sizes together with finding every required name below prove that the style has no
    // extra property, so no second loop is needed.
    if (style.properties.size() != required.size())
        return Refuse(diagnostic, "styles.properties",
                      SW_TEXT("A complete style must contain exactly the supported appearance properties."));
    for (const auto& entry : required) {
        const auto found = style.properties.find(entry.first);
        if (found == style.properties.end())
            return Refuse(diagnostic, "styles.properties", FilledFinding(kMissingPropertyFinding, entry.first));
        if (!IsValidProperty(entry.first, found->second))
            return Refuse(diagnostic, "styles.property", FilledFinding(kInvalidPropertyFinding, entry.first));
    }
    return true;
}

bool ValidateStyleLibrary(const StyleLibrary& library, Diagnostic& diagnostic)
{
    diagnostic = Diagnostic{};
    if (!IsSafeKey(library.id) || !IsValidStyleName(library.name) || library.styles.size() > kMaxStylesPerLibrary)
        return Refuse(diagnostic, "styles.library",
                      SW_TEXT("A library requires a safe ID, a nonempty name and at most 1024 styles."));
    // The views point into the library's own key strings, which stay unchanged during the check.
    std::set<std::string_view> keys;
    for (const ElementStyle& style : library.styles) {
        // Runs before the style's own check, so a repeated key is reported even when that style
        // has other problems.
        if (!keys.insert(style.key).second)
            return Refuse(diagnostic, "styles.duplicate_key", SW_TEXT("Each style key must be unique in its library."));
        if (!ValidateElementStyle(style, diagnostic))
            return false;
    }
    return true;
}

}  // namespace swstyles
