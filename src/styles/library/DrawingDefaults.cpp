/*
 * Converts the drawing options into an element style and back, and keeps a live style in step with
 * them. Option edits flow through Sync, which compares a fingerprint of the options with the
 * stored one and hands a freshly built style to the services for merging. Selections flow through
 * CaptureFromSelection, which takes a shape's style or, for other elements, writes the live style
 * back into the options. Store records the current options as the baseline that later edits are
 * measured against. The free functions at the end forward to one shared instance.
 */
#include "styles/library/DrawingDefaults.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>
#include <numbers>
#include <sstream>

#include "common/text/TextNote.h"

namespace swstyles {

namespace {

constexpr const char* kDrawingDefaultsKey = "drawing-defaults";
constexpr const char* kDrawingDefaultsName = "Drawing defaults";

bool IsHexDigitForStyle(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The caller checks the digits first, since std::stoi throws on text that does not start with a
// number.
int HexPairForStyle(const std::string& text, std::size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16); }

// Truncates to an integer and keeps the low eight bits, for every finite
// value (a plain cast of a huge value would be undefined).
unsigned char LowByteOfTruncated(double value)
{
    // Infinity and NaN have no remainder to keep, and casting the NaN that fmod gives for them
    // would be undefined.
    if (!std::isfinite(value))
        return 0;
    double rest = std::fmod(std::trunc(value), 256.0);
    // fmod keeps the sign of its first argument, so -1 leaves -1 here and becomes 255, the low
    // byte of -1 in two's complement; 300 leaves 44.
    if (rest < 0)
        rest += 256.0;
    return static_cast<unsigned char>(rest);
}

unsigned PackedColourForFingerprint(const sw::Colour& c)
{
    // Red takes the lowest byte and alpha the highest, so (255, 128, 0, 255) packs to 0xFF0080FF.
    // Each channel is widened to unsigned before the shift, because an alpha of 128 or more would
    // otherwise reach the sign bit of an int.
    return static_cast<unsigned>(c.Red()) | (static_cast<unsigned>(c.Green()) << 8) |
           (static_cast<unsigned>(c.Blue()) << 16) | (static_cast<unsigned>(c.Alpha()) << 24);
}

// Doubles as "%.17g" would write them, without the C locale.
void AppendFingerprintNumber(std::string& out, double value)
{
    char text[32];
    // Seventeen significant digits tell any two different finite doubles apart, so even the
    // smallest change of a width or an angle changes the fingerprint. to_chars writes no
    // terminator, hence the append up to the end pointer.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr;
    out.append(text, end);
}

// Callers cast int and unsigned values to long long, because a plain int would convert equally
// well to either overload and the call would be ambiguous.
void AppendFingerprintNumber(std::string& out, long long value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

// Writes the angle and the radial values whatever the kind, so a change to a value the current
// kind does not use still counts as a change. Each stop adds three fields: offset, opacity and
// packed colour.
void AppendGradientToFingerprint(std::string& out, const sw::GradientData& g)
{
    out += ':';
    AppendFingerprintNumber(out, static_cast<long long>(g.kind));
    for (double v : {g.angle, g.cx, g.cy, g.r}) {
        out += ':';
        AppendFingerprintNumber(out, v);
    }
    for (const sw::GradientStop& stop : g.stops) {
        out += ':';
        AppendFingerprintNumber(out, stop.offset);
        out += ':';
        AppendFingerprintNumber(out, stop.opacity);
        out += ':';
        AppendFingerprintNumber(out, static_cast<long long>(PackedColourForFingerprint(stop.colour)));
    }
}

// Any other number falls back to butt. CopyStyleIntoOptions maps the names back to the same
// numbers, so both mappings must change together; the same holds for JoinName.
const char* CapName(int cap) { return cap == 1 ? "round" : cap == 2 ? "square" : "butt"; }

const char* JoinName(int join) { return join == 1 ? "round" : join == 2 ? "bevel" : "miter"; }

// The comparison is case-sensitive. These tags have their style captured; CaptureFromSelection
// sends any other tag down the path that restores the options from the live style.
bool IsCapturableShapeTag(const std::string& tag)
{
    return tag == "circle" || tag == "ellipse" || tag == "line" || tag == "path" || tag == "polygon" ||
           tag == "polyline" || tag == "rect";
}

// Stands in when no services are set, so callers hold a reference they can call without a null
// check. The base class has no state, so one shared instance is enough.
StyleLibraryServices& RefusingStyleLibrary()
{
    static StyleLibraryServices services;
    return services;
}

}  // namespace

DrawingOptions& CurrentDrawingOptions()
{
    static DrawingOptions options;
    return options;
}

std::optional<std::string> StyleLibraryServices::MakeCaptureSignature(const CaptureTarget&) { return std::nullopt; }

bool StyleLibraryServices::CaptureElementStyle(const CaptureTarget&, ElementStyle&, sw::Diagnostic& diagnostic)
{
    diagnostic.code = "styles.unavailable";
    diagnostic.message = SW_TEXT("Style libraries are not available.");
    return false;
}

bool StyleLibraryServices::ApplyStyleToDrawingDefaults(DrawingDefaults&, const ElementStyle&, int, const ElementStyle&,
                                                       sw::Diagnostic& diagnostic)
{
    diagnostic.code = "styles.unavailable";
    diagnostic.message = SW_TEXT("Style libraries are not available.");
    return false;
}

void StyleLibraryServices::MergeIntoDrawingDefaultsStyle(DrawingDefaults&, const ElementStyle&, const std::string&) {}

// Compares the built style with the stored one, not with the live one, to find what the user
// changed. For example, options cannot hold a miter limit, so built and stored both say 4 and a
// live value of 8 survives.
ElementStyle MergeOptionChange(const ElementStyle& live, const ElementStyle& built, const ElementStyle& stored,
                               const std::string& changedProperty)
{
    ElementStyle merged = live;
    // A named property is taken even when its value equals the stored one, so choosing the same
    // fill again still replaces a live fill that had come to differ from the options.
    if (changedProperty == "fill" || built.fill != stored.fill)
        merged.fill = built.fill;
    if (changedProperty == "stroke" || built.stroke != stored.stroke)
        merged.stroke = built.stroke;
    for (const auto& [property, text] : built.properties) {
        const auto before = stored.properties.find(property);
        // The one name "stroke-dash" stands for both the dash array and the dash offset, which
        // therefore move into the live style together.
        const bool named =
            changedProperty == property || (changedProperty == "stroke-dash" && property.rfind("stroke-dash", 0) == 0);
        if (named || before == stored.properties.end() || before->second != text)
            merged.properties[property] = text;
    }
    if (built.colorContext != stored.colorContext)
        merged.colorContext = built.colorContext;
    return merged;
}

std::string FormatStyleNumber(double value, int precision)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a point; a user locale with a decimal comma would
    // produce style text that the parsers here cut short.
    out.imbue(std::locale::classic());
    if (precision < 0) {
        // Without the fixed flag, precision counts significant digits, so 0.1 is written as
        // 0.10000000000000001 and reads back as the same double.
        out.precision(17);
    } else {
        out.setf(std::ios::fixed, std::ios::floatfield);
        out.precision(precision);
    }
    out << value;
    return out.str();
}

std::string FormatColourRgbaHex(const sw::Colour& colour)
{
    char text[16];
    // The nine characters and the terminator fit the buffer. Alpha is written even when opaque, so
    // white gives #FFFFFFFF.
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
    return text;
}

sw::Colour ColourFromStyleText(const std::string& text)
{
    if (!text.empty() && text[0] == '#') {
        std::string hex = text;
        // Short forms are widened by doubling each digit, so #1af becomes #11aaff and #1af8
        // becomes #11aaff88; after that just two lengths are left to accept.
        if (hex.size() == 4 || hex.size() == 5) {
            std::string doubled = "#";
            for (std::size_t i = 1; i < hex.size(); ++i)
                doubled.append(2, hex[i]);
            hex = doubled;
        }
        if (hex.size() != 7 && hex.size() != 9)
            return {};
        // The digits are checked before any pair is converted, so bad text gives an invalid colour
        // instead of an exception.
        for (std::size_t i = 1; i < hex.size(); ++i)
            if (!IsHexDigitForStyle(hex[i]))
                return {};
        const int alpha = hex.size() == 9 ? HexPairForStyle(hex, 7) : 255;
        return sw::Colour(static_cast<unsigned char>(HexPairForStyle(hex, 1)),
                          static_cast<unsigned char>(HexPairForStyle(hex, 3)),
                          static_cast<unsigned char>(HexPairForStyle(hex, 5)), static_cast<unsigned char>(alpha));
    }
    // Reading starts after the parenthesis, if there is one, and commas become blanks so that the
    // stream can skip them as white space.
    const std::size_t open = text.find('(');
    std::string numbers = open == std::string::npos ? text : text.substr(open + 1);
    for (char& c : numbers)
        if (c == ',')
            c = ' ';
    std::istringstream in(numbers);
    in.imbue(std::locale::classic());
    // Channels that are not read keep these values, so "rgb(10, 20, 30)" stops at the closing
    // parenthesis and stays opaque.
    double values[4] = {0.0, 0.0, 0.0, 1.0};
    for (double& v : values) {
        double read = 0.0;
        if (!(in >> read))
            break;
        v = read;
    }
    double alpha = std::round(values[3] * 255.0);
    // The negated test also catches NaN, which fails every comparison. Alpha is clamped, unlike
    // the colour channels, which wrap: in "rgba(300, 0, 0, 0.5)" red becomes 44 and alpha 128.
    if (!(alpha >= 0.0))
        alpha = 0.0;
    if (alpha > 255.0)
        alpha = 255.0;
    return sw::Colour(LowByteOfTruncated(values[0]), LowByteOfTruncated(values[1]), LowByteOfTruncated(values[2]),
                      static_cast<unsigned char>(alpha));
}

Paint BuildDrawingOptionPaint(const sw::Colour& colour, const sw::GradientData& gradient)
{
    Paint paint;
    // The markers are themselves colour values, so they must be tested before the solid case,
    // which would write them out as ordinary hex colours.
    if (colour == sw::kNoPaintColour) {
        paint.kind = PaintKind::None;
        return paint;
    }
    if (colour == sw::kCurrentColorMarker) {
        paint.kind = PaintKind::CurrentColor;
        return paint;
    }
    if (colour != sw::kGradientMarker) {
        paint.kind = PaintKind::Solid;
        paint.color = FormatColourRgbaHex(colour);
        return paint;
    }
    paint.coordinates.clear();
    if (gradient.kind != 0) {
        paint.kind = PaintKind::RadialGradient;
        paint.coordinates["cx"] = FormatStyleNumber(gradient.cx, 2) + "%";
        paint.coordinates["cy"] = FormatStyleNumber(gradient.cy, 2) + "%";
        paint.coordinates["r"] = FormatStyleNumber(gradient.r, 2) + "%";
    } else {
        paint.kind = PaintKind::LinearGradient;
        // The gradient line runs through the centre of the box, 50 percent to each side. Angle 0
        // gives (0, 50) to (100, 50), and angle 90 gives (50, 0) to (50, 100).
        const double a = gradient.angle * std::numbers::pi / 180.0;
        paint.coordinates["x1"] = FormatStyleNumber(50.0 - 50.0 * std::cos(a), 2) + "%";
        paint.coordinates["y1"] = FormatStyleNumber(50.0 - 50.0 * std::sin(a), 2) + "%";
        paint.coordinates["x2"] = FormatStyleNumber(50.0 + 50.0 * std::cos(a), 2) + "%";
        paint.coordinates["y2"] = FormatStyleNumber(50.0 + 50.0 * std::sin(a), 2) + "%";
    }
    for (const sw::GradientStop& stop : gradient.stops) {
        PaintStop out;
        // Offsets are rounded to hundredths before formatting, so 0.3333 is stored as 0.33 and
        // does not come back exactly.
        out.offset = FormatStyleNumber(std::round(stop.offset * 100.0) / 100.0, -1);
        // The stop's own alpha is dropped here, because its transparency is carried by the
        // separate opacity.
        out.color = FormatColourRgbaHex(sw::Colour(stop.colour.Red(), stop.colour.Green(), stop.colour.Blue(), 255));
        out.opacity = stop.opacity == 1.0 ? std::string("1") : FormatStyleNumber(stop.opacity, 2);
        paint.stops.push_back(out);
    }
    return paint;
}

// Gives percent for either notation: "50%" and "0.5" both return 50. The fallback is in percent
// too and is used when the coordinate is missing, while text that is present but unreadable gives
// 0.
double ReadPaintPercentAttribute(const Paint& paint, const std::string& attribute, double fallback)
{
    const auto found = paint.coordinates.find(attribute);
    if (found == paint.coordinates.end())
        return fallback;
    const double value = ParseDecimalText(found->second);
    return found->second.find('%') != std::string::npos ? value : value * 100.0;
}

// The kinds that return early leave the gradient data untouched, so the last gradient is still
// there when the option turns back to one. A gradient kind likewise leaves the values of the other
// kind alone.
void ApplyPaintToDrawingOption(const Paint& paint, sw::Colour& colour, sw::GradientData& gradient)
{
    switch (paint.kind) {
    case PaintKind::None:
        colour = sw::kNoPaintColour;
        return;
    case PaintKind::CurrentColor:
        colour = sw::kCurrentColorMarker;
        return;
    case PaintKind::Solid: {
        // An unreadable colour text keeps the option as it was.
        const sw::Colour read = ColourFromStyleText(paint.color);
        if (read.IsOk())
            colour = read;
        return;
    }
    case PaintKind::LinearGradient:
    case PaintKind::RadialGradient:
        break;
    default:
        return;
    }
    colour = sw::kGradientMarker;
    if (paint.kind == PaintKind::LinearGradient) {
        gradient.kind = 0;
        const double x1 = ReadPaintPercentAttribute(paint, "x1", 0.0);
        const double y1 = ReadPaintPercentAttribute(paint, "y1", 0.0);
        const double x2 = ReadPaintPercentAttribute(paint, "x2", 100.0);
        const double y2 = ReadPaintPercentAttribute(paint, "y2", 0.0);
        // atan2 answers from -180 to 180 degrees, so an angle of 270 written by
        // BuildDrawingOptionPaint comes back as -90, which is the same direction. With no
        // coordinates at all the defaults give angle 0.
        gradient.angle = std::atan2(y2 - y1, x2 - x1) * 180.0 / std::numbers::pi;
    } else {
        gradient.kind = 1;
        gradient.cx = ReadPaintPercentAttribute(paint, "cx", 50.0);
        gradient.cy = ReadPaintPercentAttribute(paint, "cy", 50.0);
        gradient.r = ReadPaintPercentAttribute(paint, "r", 50.0);
    }
    gradient.stops.clear();
    for (const PaintStop& in : paint.stops) {
        sw::GradientStop stop;
        stop.offset = ParseFractionText(in.offset);
        stop.opacity = ParseFractionText(in.opacity);
        // The option's stops hold concrete colours, so a stop that follows the current colour
        // becomes mid grey and loses that link.
        if (in.color == "currentColor") {
            stop.colour = sw::Colour(128, 128, 128, 255);
        } else {
            const sw::Colour read = ColourFromStyleText(in.color);
            if (read.IsOk())
                stop.colour = read;  // an unreadable stop colour stays opaque black
        }
        gradient.stops.push_back(stop);
    }
}

// Keeps a reference and a plain pointer and owns neither, so the options and the services must
// outlive this object or, for the services, be replaced first.
DrawingDefaults::DrawingDefaults(DrawingOptions& options, StyleLibraryServices* services)
    : m_options(options), m_services(services)
{
}

void DrawingDefaults::SetServices(StyleLibraryServices* services) { m_services = services; }

// Starts from the defaults of the ElementStyle constructor, so properties without an option, such
// as fill-opacity and stroke-miterlimit, are present with constant values. MergeOptionChange
// relies on this to see them as unchanged.
ElementStyle DrawingDefaults::BuildStyle() const
{
    ElementStyle style;
    style.key = kDrawingDefaultsKey;
    style.name = kDrawingDefaultsName;
    style.fill = BuildDrawingOptionPaint(m_options.fillColour, m_options.fillGradient);
    style.stroke = BuildDrawingOptionPaint(m_options.strokeColour, m_options.strokeGradient);
    style.properties["stroke-width"] = FormatStyleNumber(m_options.strokeWidth, -1);
    // The option is a whole percentage, so the divisor must be a double; integer division would
    // turn everything from 1 to 99 into 0.
    style.properties["opacity"] = FormatStyleNumber(m_options.opacity / 100.0, -1);
    style.properties["stroke-linecap"] = CapName(m_options.lineCap);
    style.properties["stroke-linejoin"] = JoinName(m_options.lineJoin);
    style.properties["stroke-dasharray"] = m_options.dashArray.empty() ? std::string("none") : m_options.dashArray;
    style.properties["stroke-dashoffset"] = m_options.dashOffset.empty() ? std::string("0") : m_options.dashOffset;
    style.properties["fill-rule"] = m_options.fillRule == 1 ? "evenodd" : "nonzero";
    return style;
}

// Covers every field of the options, and a field added there must be added here as well, or Sync
// would miss an edit made without a property name. Both gradients are included even when the
// colours do not use them.
std::string DrawingDefaults::Fingerprint() const
{
    std::string out;
    out.reserve(128);
    AppendFingerprintNumber(out, static_cast<long long>(PackedColourForFingerprint(m_options.fillColour)));
    out += ':';
    AppendFingerprintNumber(out, static_cast<long long>(PackedColourForFingerprint(m_options.strokeColour)));
    out += ':';
    AppendFingerprintNumber(out, m_options.strokeWidth);
    for (int v : {m_options.opacity, m_options.lineCap, m_options.lineJoin}) {
        out += ':';
        AppendFingerprintNumber(out, static_cast<long long>(v));
    }
    out += ':';
    out += m_options.dashArray;
    out += ':';
    out += m_options.dashOffset;
    out += ':';
    AppendFingerprintNumber(out, static_cast<long long>(m_options.fillRule));
    AppendGradientToFingerprint(out, m_options.fillGradient);
    AppendGradientToFingerprint(out, m_options.strokeGradient);
    return out;
}

// Style and fingerprint must describe the same options, so they are replaced together.
void DrawingDefaults::Store()
{
    m_stored = BuildStyle();
    m_storedFingerprint = Fingerprint();
}

void DrawingDefaults::Sync(const std::optional<std::string>& changedProperty)
{
    if (!m_live)
        return;
    std::string fingerprint = Fingerprint();
    // An unnamed call with an equal fingerprint ends here, before a style is built. A named change
    // goes on regardless, because it may have to override a live value even though the options did
    // not move.
    if (!changedProperty && fingerprint == m_storedFingerprint)
        return;
    ElementStyle built = BuildStyle();
    StyleLibraryServices& services = m_services ? *m_services : RefusingStyleLibrary();
    // The merge runs before the stored style is replaced, since it may need the old one to tell
    // which properties changed.
    services.MergeIntoDrawingDefaultsStyle(*this, built, changedProperty.value_or(std::string()));
    m_stored = std::move(built);
    m_storedFingerprint = std::move(fingerprint);
}

// Syncs first, so option edits that nobody announced are in the returned style. The result is null
// when there is no live style.
std::shared_ptr<const ElementStyle> DrawingDefaults::Get()
{
    Sync();
    return m_live;
}

// The stored style stays but has no effect, because Sync returns early without a live style.
// Capture does too, so it resumes after a new style has been installed.
void DrawingDefaults::Reset()
{
    m_live.reset();
    m_storedFingerprint.clear();
    m_capturedDocument = nullptr;
    m_capturedElement = nullptr;
    m_capturedSerial = 0;
    m_capturedSignature.clear();
}

// Swaps the pointer and leaves the old style to its remaining holders. The stored style and
// fingerprint are not touched, so a caller outside Sync follows this with Store.
void DrawingDefaults::InstallLiveStyle(ElementStyle style)
{
    m_live = std::make_shared<const ElementStyle>(std::move(style));
}

void DrawingDefaults::CaptureFromSelection(const std::optional<CaptureTarget>& target)
{
    if (!m_live)
        return;
    // Forgetting the addresses makes the next selection of the same shape a fresh capture, since a
    // null element never matches a target that gets past the next check.
    if (!target) {
        m_capturedDocument = nullptr;
        m_capturedElement = nullptr;
        return;
    }
    // An empty entry changes nothing, not even the memory of the last captured shape.
    if (target->tagName.empty() || !target->element)
        return;
    StyleLibraryServices& services = m_services ? *m_services : RefusingStyleLibrary();
    if (IsCapturableShapeTag(target->tagName)) {
        std::optional<std::string> signature = services.MakeCaptureSignature(*target);
        if (!signature) {
            Reset();
            return;
        }
        // Addresses alone would not show that a shape was edited in place, so the serial and the
        // signature must match as well before the capture is skipped.
        if (m_capturedDocument == target->document && m_capturedElement == target->element &&
            m_capturedSerial == target->serial && m_capturedSignature == *signature)
            return;
        ElementStyle captured;
        captured.key = kDrawingDefaultsKey;
        captured.name = kDrawingDefaultsName;
        sw::Diagnostic diagnostic;
        // Applying runs only after a successful capture. Either failure drops the live style, and
        // the diagnostic is not passed on.
        if (!services.CaptureElementStyle(*target, captured, diagnostic) ||
            !services.ApplyStyleToDrawingDefaults(*this, captured, 0, captured, diagnostic)) {
            Reset();
            return;
        }
        // Without this baseline the next Sync would take the difference from the old options for a
        // user edit and merge it over the captured style.
        Store();
        m_capturedDocument = target->document;
        m_capturedElement = target->element;
        m_capturedSerial = target->serial;
        m_capturedSignature = std::move(*signature);
        return;
    }
    // Other elements give no style of their own, so the live style is written over the options,
    // including edits not yet synced. Store then makes the result the baseline.
    const std::shared_ptr<const ElementStyle> live = m_live;
    CopyStyleIntoOptions(*live);
    Store();
    m_capturedDocument = nullptr;
    m_capturedElement = nullptr;
}

// Changes the options alone. The caller has to call Store afterwards if the next Sync should not
// treat the new values as edits.
void DrawingDefaults::CopyStyleIntoOptions(const ElementStyle& style)
{
    ApplyPaintToDrawingOption(style.fill, m_options.fillColour, m_options.fillGradient);
    ApplyPaintToDrawingOption(style.stroke, m_options.strokeColour, m_options.strokeGradient);
    // A property the style lacks leaves its option as it was.
    const auto has = [&](const char* property) { return style.properties.count(property) != 0; };
    if (has("stroke-width"))
        m_options.strokeWidth = ParseDecimalText(style.Property("stroke-width"));
    // Rounding is needed because the product can fall just short: 0.29 * 100 is slightly below 29
    // in binary and would be cut to 28.
    if (has("opacity"))
        m_options.opacity = static_cast<int>(std::round(ParseFractionText(style.Property("opacity")) * 100.0));
    if (has("stroke-linecap")) {
        const std::string cap = style.Property("stroke-linecap");
        m_options.lineCap = cap == "round" ? 1 : cap == "square" ? 2 : 0;
    }
    if (has("stroke-linejoin")) {
        const std::string join = style.Property("stroke-linejoin");
        m_options.lineJoin = join == "round" ? 1 : join == "bevel" ? 2 : 0;
    }
    if (has("stroke-dasharray")) {
        const std::string dash = style.Property("stroke-dasharray");
        // Reverses BuildStyle, where an empty dash array is written as "none".
        m_options.dashArray = dash == "none" ? std::string() : dash;
    }
    if (has("stroke-dashoffset"))
        m_options.dashOffset = style.Property("stroke-dashoffset");
    if (has("fill-rule"))
        m_options.fillRule = style.Property("fill-rule") == "evenodd" ? 1 : 0;
}

// The options are constructed while this object is being initialised, so they are destroyed after
// it and the reference stays valid.
DrawingDefaults& EditorDrawingDefaults()
{
    static DrawingDefaults defaults(CurrentDrawingOptions());
    return defaults;
}

// The pointer is not owned. Passing null returns to the refusing services, which must happen
// before the set object is destroyed.
void SetStyleLibraryServices(StyleLibraryServices* services) { EditorDrawingDefaults().SetServices(services); }

ElementStyle BuildDrawingDefaultsStyle() { return EditorDrawingDefaults().BuildStyle(); }

std::string DrawingDefaultsFingerprint() { return EditorDrawingDefaults().Fingerprint(); }

void StoreDrawingDefaultsStyle() { EditorDrawingDefaults().Store(); }

void SyncDrawingDefaultsStyle(const std::optional<std::string>& changedProperty)
{
    EditorDrawingDefaults().Sync(changedProperty);
}

std::shared_ptr<const ElementStyle> GetDrawingDefaultsStyle() { return EditorDrawingDefaults().Get(); }

void ResetDrawingDefaultsStyle() { EditorDrawingDefaults().Reset(); }

void CaptureDrawingDefaultsFromSelection(const std::optional<CaptureTarget>& target)
{
    EditorDrawingDefaults().CaptureFromSelection(target);
}

void CopyStyleIntoDrawingOptions(const ElementStyle& style) { EditorDrawingDefaults().CopyStyleIntoOptions(style); }

}  // namespace swstyles
