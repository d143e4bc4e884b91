/*
 * Builds a complete SVG document that holds one library element, scaled, placed and painted.
 * BuildPredefinedElementSvg picks the file, reads it through the sanitiser and tries two composers
 * in turn. A drawing that is a single path without url references is rewritten as a path whose
 * coordinates already carry the placement; what the first composer turns down is wrapped in a
 * transformed group that passes paint on by inheritance. Both take the source box from
 * ReadElementViewBox and the placement from ComputeTransform. Gradients are collected in a defs
 * string and written at the start of the document.
 */
#include "commands/library/ElementInsertion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "common/paint/GradientData.h"
#include "common/settings/Settings.h"
#include "common/text/TagScan.h"
#include "common/text/XmlText.h"
#include "geometry/LivarotPathData.h"
#include "graphics/Matrix.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

namespace fs = std::filesystem;
using swsvg::FormatCompactNumber;

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Changes ASCII letters only, byte for byte, so an offset found in the result is valid in the
// original text too. ExtractSvgInnerContent depends on that.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string NormalizeElementToken(const std::string& text)
{
    return Lower(Trim(text));
}

bool ContainsUrlReference(const std::string& value)
{
    return NormalizeElementToken(value).find("url(") != std::string::npos;
}

// The properties that mean something only together with a stroke; KeepsProperty drops them when
// the path's own stroke is replaced.
bool IsStrokeStyleProperty(const std::string& name)
{
    static const char* const kNames[] = {"stroke-width",     "stroke-linecap",    "stroke-linejoin",
                                         "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset",
                                         "stroke-opacity"};
    const std::string n = NormalizeElementToken(name);
    return std::any_of(std::begin(kNames), std::end(kNames), [&n](const char* k) { return n == k; });
}

std::string Escape(const std::string& value)
{
    std::string out;
    kXmlAttributeEscaper.Append(out, value);
    return out;
}

// The value is written as it stands. Callers pass text from files or options through Escape first;
// numbers and fixed words need none.
void AppendAttribute(std::string& out, const std::string& name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

bool ParseElementSvgXml(const std::string& text, wxXmlDocument& document)
{
    if (!swsvg::ParseSvgForRewrite(text, document) || !document.GetRoot())
        return false;
    return document.GetRoot()->GetName().IsSameAs(wxS("svg"), false);
}

// The whole piece has to be a number, so "12px" fails. from_chars also reads "inf" and "nan",
// which isfinite turns away, and it ignores the locale, so the decimal separator is always a
// point.
bool ParseFiniteNumber(const std::string& piece, double& value)
{
    const char* first = piece.data();
    const char* last = first + piece.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && std::isfinite(value);
}

// Commas and white space separate alike, and runs of them count once: "0,0  24 24" gives 0, 0, 24,
// 24. One bad piece fails the whole list and leaves the numbers before it in `numbers`, so the
// result has to be checked before they are used.
bool ParseElementNumberList(std::string text, std::vector<double>& numbers)
{
    for (char& c : text)
        if (c == ',' || c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    numbers.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        // The last piece has no space after it; find then gives npos, and the minimum ends the
        // piece at the end of the text.
        const std::size_t end = std::min(text.find(' ', i), text.size());
        if (end > i) {
            double value = 0;
            const std::string piece = text.substr(i, end - i);
            // from_chars does not take a leading '+'.
            if (!ParseFiniteNumber(piece[0] == '+' ? piece.substr(1) : piece, value))
                return false;
            numbers.push_back(value);
        }
        i = end + 1;
    }
    return !numbers.empty();
}

// Reads the leading number and ignores the unit after it, without converting: "24px" and "24mm"
// both give 24. A percentage is refused because there is no outer size here to take it from.
bool ParseElementLength(const std::string& raw, double& value)
{
    const std::string text = Trim(raw);
    if (text.empty() || text.back() == '%')
        return false;
    std::size_t run = 0;
    while (run < text.size() && (std::isdigit(static_cast<unsigned char>(text[run])) || text[run] == '+' ||
                                 text[run] == '-' || text[run] == '.' || text[run] == 'E' || text[run] == 'e'))
        ++run;
    if (run == 0)
        return false;
    const std::string number = text.substr(0, run);
    return ParseFiniteNumber(number[0] == '+' ? number.substr(1) : number, value);
}

// A missing attribute reads as an empty string, the same as an empty one.
std::string Attribute(const wxXmlNode* node, const char* name)
{
    return node->GetAttribute(wxString::FromUTF8(name), wxString()).utf8_string();
}

// Whether a property of the analysed path is written again.
bool KeepsProperty(const SinglePathElement& element, const std::string& name)
{
    const std::string n = NormalizeElementToken(name);
    // A paint of currentColor gives way to the paint chosen for the insertion, which the composer
    // writes itself.
    if (n == "fill" && element.fillKind == ElementPaintKind::CurrentColor)
        return false;
    if (n == "stroke" && element.strokeKind == ElementPaintKind::CurrentColor)
        return false;
    // Without an explicit stroke the composer writes its own stroke attributes. Keeping the file's
    // stroke-width as well could put the same attribute on the tag twice, which is not well-formed
    // XML, or let a style declaration override the new value.
    if (IsStrokeStyleProperty(n) && element.strokeKind != ElementPaintKind::Explicit)
        return false;
    return true;
}

// Joins the kept declarations in their old order, so that of two with the same name the later one
// still wins. The text is not escaped yet.
std::string BuildPreservedStyle(const SinglePathElement& element)
{
    std::string style;
    for (const auto& [name, value] : element.styleDeclarations) {
        if (!KeepsProperty(element, name))
            continue;
        if (!style.empty())
            style += ';';
        style += name + ":" + value;
    }
    return style;
}

std::string BuildPreservedAttributes(const SinglePathElement& element)
{
    std::string out;
    for (const auto& [name, value] : element.attributes) {
        // The composer writes d and id anew, and style is rebuilt below from its kept
        // declarations.
        const std::string n = NormalizeElementToken(name);
        if (n == "d" || n == "id" || n == "transform" || n == "style")
            continue;
        // A style declaration overrides the attribute of the same name, so the attribute has no
        // effect: fill="red" with style="fill:blue" keeps only the blue.
        if ((n == "fill" && element.fillDeclaredInStyle) || (n == "stroke" && element.strokeDeclaredInStyle))
            continue;
        if (!KeepsProperty(element, name))
            continue;
        AppendAttribute(out, name, Escape(value));
    }
    const std::string style = BuildPreservedStyle(element);
    if (!style.empty())
        AppendAttribute(out, "style", Escape(style));
    return out;
}

// The marker colours are compared before IsOk and before the hex form, so that a marker is written
// as its keyword and not as a colour.
std::string PaintColourToSvg(const sw::Colour& colour, const std::string& fallback)
{
    if (colour == kCurrentColorMarker)
        return "currentColor";
    if (colour == kNoPaintColour)
        return "none";
    if (!colour.IsOk())
        return fallback;
    // Room for '#', six digits and the terminator: 255, 128, 0 gives "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
    return text;
}

// Takes the gradient by value because it may have to give it an id. The definition goes to `defs`
// and the reference to it is returned, so a caller has to write both into the same document. Fill
// and stroke pass different marker ids, so two gradients without an id do not collide.
std::string MakeElementGradientPaint(sw::GradientData gradient, const char* markerId, std::string& defs)
{
    if (gradient.id.empty())
        gradient.id = markerId;
    defs += gradient.ToSvg();
    return "url(#" + gradient.id + ")";
}

std::string ResolvePaint(const sw::Colour& colour, const sw::GradientData& gradient, const char* markerId,
                         std::string& defs)
{
    if (colour == kGradientMarker)
        return MakeElementGradientPaint(gradient, markerId, defs);
    // No paint becomes currentColor here, not "none". Each variant draws with one paint only, the
    // fill or the stroke, and without it the inserted element would be invisible.
    if (colour == kNoPaintColour)
        return "currentColor";
    return PaintColourToSvg(colour, "currentColor");
}

// `plain` is the look of an outline inserted while no stroke colour is set: round ends and joins,
// no dashes, whatever the options hold. Otherwise 2 selects a square cap or a bevel join, and any
// other value gives round.
std::string BuildElementStrokeAttributes(double width, bool plain, const swstyles::DrawingOptions& options,
                                         int decimals)
{
    std::string out;
    AppendAttribute(out, "stroke-width", FormatCompactNumber(width, decimals));
    AppendAttribute(out, "stroke-linecap", plain ? "round" : (options.lineCap == 2 ? "square" : "round"));
    AppendAttribute(out, "stroke-linejoin", plain ? "round" : (options.lineJoin == 2 ? "bevel" : "round"));
    if (!plain) {
        if (!options.dashArray.empty())
            AppendAttribute(out, "stroke-dasharray", Escape(options.dashArray));
        if (!options.dashOffset.empty())
            AppendAttribute(out, "stroke-dashoffset", Escape(options.dashOffset));
    }
    return out;
}

// Opens the document and leaves the svg element open; the caller appends the closing tag. `defs`
// is finished markup and goes in unescaped.
std::string SvgStart(const PredefinedElementPlacement& placement, const std::string& defs, int decimals)
{
    const double w = placement.documentWidth > 0 ? placement.documentWidth : 24;
    const double h = placement.documentHeight > 0 ? placement.documentHeight : 24;
    std::string out = "<svg";
    AppendAttribute(out, "xmlns", kSvgNamespace);
    AppendAttribute(out, "width", FormatCompactNumber(w, decimals));
    AppendAttribute(out, "height", FormatCompactNumber(h, decimals));
    AppendAttribute(out, "viewBox", "0 0 " + FormatCompactNumber(w, decimals) + " " + FormatCompactNumber(h, decimals));
    out += '>';
    if (!defs.empty())
        out += "<defs>" + defs + "</defs>";
    return out;
}

bool ReadElementFile(const std::string& path, std::string& text, std::string& message)
{
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) {
        message = _("The selected SVG file could not be found.").utf8_string();
        return false;
    }
    swsvg::PixelSize size;
    // An empty text is how a file that could not be loaded or sanitised shows itself. `size` is
    // filled by the call but not needed here.
    text = swsvg::LoadAndSanitizeSVG(wxString::FromUTF8(path), size).utf8_string();
    if (text.empty()) {
        message = _("The selected SVG file is invalid.").utf8_string();
        return false;
    }
    return true;
}

// Returning false is no error for the user: BuildPredefinedElementSvg then tries
// ComposeGroupedElementSvg with the same text. `out` is set only on success.
bool ComposeSinglePathElementSvg(const SwPredefinedElement& element, const std::string& text, ElementVariant variant,
                                 const PredefinedElementPlacement& placement, const swstyles::DrawingOptions& options,
                                 int decimals, std::string& out)
{
    SinglePathElement analysis;
    // A url reference points at a definition elsewhere in the source, and this composer copies
    // nothing but the path. The grouped form keeps the whole inner markup, definitions included.
    if (!ReadSinglePathElement(text, analysis) || analysis.hasUrlReference)
        return false;
    double x, y, w, h;
    if (!ReadElementViewBox(text, x, y, w, h))
        return false;
    const auto transform = placement.ComputeTransform(x, y, w, h, variant);

    std::string defs;
    const std::string fillPaint = ResolvePaint(options.fillColour, options.fillGradient, "SW_ELEMENT_FILL", defs);
    const std::string strokePaint =
        ResolvePaint(options.strokeColour, options.strokeGradient, "SW_ELEMENT_STROKE", defs);

    std::string extra;
    // The option is a percentage: 40 writes opacity="0.4", and 100 or more writes nothing. An
    // opacity the path declares itself, as attribute or in its style, is kept instead.
    if (options.opacity < 100) {
        const std::string opacity = FormatCompactNumber(std::clamp(options.opacity, 0, 100) / 100.0, decimals);
        if (!opacity.empty() && !analysis.HasProperty("opacity"))
            AppendAttribute(extra, "opacity", opacity);
    }

    // Data that fails part-way keeps the segments before the error, as a
    // renderer draws it; data with no geometry at all leaves the path empty.
    swgfx::Path path;
    swgfx::parsePathData(path, analysis.pathData);
    // Scale first, then move, because the offsets are already in document units: with scale 2 and
    // an offset of 10, x = 12 becomes 34. The other order would scale the offset as well. As the
    // result goes into the coordinates, the tag needs no transform and the stroke width below is
    // in document units.
    const float scale = static_cast<float>(transform.scale);
    path.transform(swgfx::Matrix::makeScale(scale, scale));
    path.transform(swgfx::Matrix::makeTranslate(static_cast<float>(transform.tx), static_cast<float>(transform.ty)));
    const std::string pathData = PathToSvgData(&path);

    // An outline without a stroke colour would not show, so it gets a plain currentColor stroke 2
    // units wide. A chosen stroke is at least 0.1 wide, so a width of zero does not make it
    // vanish.
    const bool plain = variant == ElementVariant::Line && options.strokeColour == kNoPaintColour;
    const double strokeWidth = plain ? 2.0 : std::max(placement.strokeWidth, 0.1);

    if (pathData.empty())
        return false;
    std::string tag = "<path";
    AppendAttribute(tag, "id", Escape(element.id));
    tag += BuildPreservedAttributes(analysis);
    // Only an explicit paint in the file survives; it was already written with the preserved
    // attributes. A missing paint or currentColor is filled in here, with "none" for the outline
    // variant so that its shapes stay open.
    if (analysis.fillKind != ElementPaintKind::Explicit)
        AppendAttribute(tag, "fill", variant == ElementVariant::Line ? "none" : Escape(fillPaint));
    // With an explicit stroke, its width, caps and dashes were preserved too, so nothing is added.
    if (analysis.strokeKind != ElementPaintKind::Explicit) {
        if (variant == ElementVariant::Line) {
            AppendAttribute(tag, "stroke", Escape(strokePaint));
            tag += BuildElementStrokeAttributes(strokeWidth, plain, options, decimals);
        } else {
            AppendAttribute(tag, "stroke", "none");
        }
    }
    tag += extra;
    AppendAttribute(tag, "d", Escape(pathData));
    tag += "/>";
    out = SvgStart(placement, defs, decimals) + tag + "</svg>";
    return true;
}

// Takes what the first composer refuses: several shapes, nested groups, shapes other than a path,
// url references. The paint sits on the wrapping group, so shapes that set their own fill or
// stroke keep it and the others inherit.
bool ComposeGroupedElementSvg(const SwPredefinedElement& element, const std::string& text, ElementVariant variant,
                              const PredefinedElementPlacement& placement, const swstyles::DrawingOptions& options,
                              int decimals, std::string& out)
{
    double x, y, w, h;
    if (!ReadElementViewBox(text, x, y, w, h))
        return false;
    // A root with nothing but blanks inside has nothing to insert; the caller then reports that
    // there is no vector geometry.
    const std::string inner = Trim(ExtractSvgInnerContent(text));
    if (inner.empty())
        return false;
    const auto transform = placement.ComputeTransform(x, y, w, h, variant);

    std::string defs;
    std::string paint;
    if (variant == ElementVariant::Line) {
        const std::string strokePaint =
            ResolvePaint(options.strokeColour, options.strokeGradient, "SW_ELEMENT_STROKE", defs);
        // The same rule for an outline without a stroke colour as in ComposeSinglePathElementSvg,
        // so both forms look alike.
        const bool plain = options.strokeColour == kNoPaintColour;
        AppendAttribute(paint, "fill", "none");
        AppendAttribute(paint, "stroke", Escape(strokePaint));
        paint += BuildElementStrokeAttributes(plain ? 2.0 : std::max(placement.strokeWidth, 0.1), plain, options,
                                              decimals);
    } else {
        const std::string fillPaint = ResolvePaint(options.fillColour, options.fillGradient, "SW_ELEMENT_FILL", defs);
        AppendAttribute(paint, "fill", Escape(fillPaint));
        AppendAttribute(paint, "stroke", "none");
    }
    std::string result = SvgStart(placement, defs, decimals);
    result += "<g";
    AppendAttribute(result, "id", Escape(element.id));
    // An SVG transform list applies its last entry to the points first, so this scales and then
    // moves, in the same order as the single path form.
    AppendAttribute(result, "transform",
                    "translate(" + FormatCompactNumber(transform.tx, decimals) + " " +
                        FormatCompactNumber(transform.ty, decimals) + ") scale(" +
                        FormatCompactNumber(transform.scale, decimals) + ")");
    result += paint + ">" + inner + "</g></svg>";

    swsvg::PixelSize size;
    const std::string sanitised = swsvg::SanitizeSvgText(wxString::FromUTF8(result), size).utf8_string();
    out = sanitised.empty() ? result : sanitised;
    return !out.empty();
}

}  // namespace

// Looks in the attributes and in the style declarations, since either can set a property, ignoring
// case and surrounding blanks.
bool SinglePathElement::HasProperty(const std::string& name) const
{
    const std::string wanted = NormalizeElementToken(name);
    for (const auto& attribute : attributes)
        if (NormalizeElementToken(attribute.first) == wanted)
            return true;
    for (const auto& declaration : styleDeclarations)
        if (NormalizeElementToken(declaration.first) == wanted)
            return true;
    return false;
}

// Fits the source box into a square of side `size` around the centre and gives the scale and
// offset to apply, in that order. With size 48, a box of 0 0 24 24 and centre (100, 50) in a 200
// by 100 document, the scale is 2, the drawn size 48 by 48, and the offset (76, 26).
PredefinedElementPlacement::Transform PredefinedElementPlacement::ComputeTransform(double x, double y, double w,
                                                                                   double h,
                                                                                   ElementVariant variant) const
{
    const float s = size > 0 ? size : 24.f;
    const float W = documentWidth > 0 ? documentWidth : s;
    const float H = documentHeight > 0 ? documentHeight : s;
    // A box without area would divide by zero below, so it is replaced by 0 0 24 24.
    if (w <= 0 || h <= 0) {
        x = 0;
        y = 0;
        w = 24;
        h = 24;
    }
    Transform t;
    // The smaller ratio keeps the proportions and fits both sides: a 48 by 24 box at size 48 gets
    // min(1, 2) = 1. The lower bound keeps the scale above zero.
    t.scale = std::max(std::min(s / w, s / h), 0.0001);
    const float sw = static_cast<float>(t.scale * w);
    const float sh = static_cast<float>(t.scale * h);
    double left = centreX - sw / 2.0;
    double top = centreY - sh / 2.0;
    // Puts the edge of the box half a stroke width off a whole unit, so that a stroke running
    // along it covers whole pixels. With width 1, left 76.2 becomes round(75.7) + 0.5 = 76.5, and
    // the stroke covers 76 to 77. With `snap` the box itself sits on whole units.
    if (variant == ElementVariant::Line && !snap) {
        const double v = std::max(strokeWidth, 0.1) / 2;
        left = std::round(left - v) + v;
        top = std::round(top - v) + v;
    } else {
        left = std::round(left);
        top = std::round(top);
    }
    // Clamping comes after rounding, because rounding could push the box over the edge again.
    left = ClampElementOffset(static_cast<float>(left), sw, W, snap);
    top = ClampElementOffset(static_cast<float>(top), sh, H, snap);
    // The source box need not start at 0: its corner (x, y) has to land on (left, top). With x =
    // 4, scale 2 and left 76 the offset is 68, and 4 * 2 + 68 is 76 again.
    t.tx = left - x * t.scale;
    t.ty = top - y * t.scale;
    return t;
}

// Keeps an extent inside 0 to `total`: with 24 in 100, 90 becomes 76 and -5 becomes 0. Something
// larger than the total cannot fit and keeps its position; the early return also keeps the limit
// from going negative, which std::clamp does not allow.
float ClampElementOffset(float value, float extent, float total, bool snap)
{
    if (total <= 0 || extent <= 0 || extent > total)
        return value;
    float limit = total - extent;
    // A fractional limit would undo the rounding of the caller: 100.5 - 24 is 76.5, so the
    // furthest whole position is 76.
    if (snap)
        limit = std::floor(limit);
    return std::clamp(value, 0.f, limit);
}

// Splits at semicolons and then at the first colon, so later colons stay in the value. Pieces
// without a name or a value are dropped: "fill:red;;stroke:" gives fill alone. Duplicates are kept
// in order.
std::vector<std::pair<std::string, std::string>> ParseStyleDeclarations(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> declarations;
    std::size_t i = 0;
    // The last piece ends at text.size(), which sets i one past it and ends the loop; an empty
    // text goes round once and adds nothing.
    while (i <= text.size()) {
        const std::size_t end = std::min(text.find(';', i), text.size());
        const std::string piece = text.substr(i, end - i);
        const std::size_t colon = piece.find(':');
        if (colon != std::string::npos) {
            std::string name = Trim(piece.substr(0, colon));
            std::string value = Trim(piece.substr(colon + 1));
            if (!name.empty() && !value.empty())
                declarations.emplace_back(std::move(name), std::move(value));
        }
        i = end + 1;
    }
    return declarations;
}

// Everything that is neither empty nor currentColor counts as explicit, "none" included, so a
// shape the file leaves unfilled on purpose is not painted over.
ElementPaintKind ClassifyElementPaint(const std::string& value)
{
    const std::string v = NormalizeElementToken(value);
    if (v.empty())
        return ElementPaintKind::Unset;
    if (v == "currentcolor")
        return ElementPaintKind::CurrentColor;
    return ElementPaintKind::Explicit;
}

// Tries the viewBox, then width and height from a corner at 0, then 24 by 24. A text that is not
// an SVG document is the only failure, and the four values are then left as they were.
bool ReadElementViewBox(const std::string& text, double& x, double& y, double& w, double& h)
{
    wxXmlDocument document;
    if (!ParseElementSvgXml(text, document))
        return false;
    const wxXmlNode* root = document.GetRoot();
    std::vector<double> numbers;
    // A viewBox with a wrong count of numbers or without area is passed over as if it were
    // missing.
    if (ParseElementNumberList(Attribute(root, "viewBox"), numbers) && numbers.size() == 4 && numbers[2] > 0 &&
        numbers[3] > 0) {
        x = numbers[0];
        y = numbers[1];
        w = numbers[2];
        h = numbers[3];
        return true;
    }
    x = y = 0;
    double width = 0, height = 0;
    // Both lengths have to be usable: width="32px" height="16" gives 32 by 16, but a width alone
    // gives 24 by 24.
    if (ParseElementLength(Attribute(root, "width"), width) && ParseElementLength(Attribute(root, "height"), height) &&
        width > 0 && height > 0) {
        w = width;
        h = height;
    } else {
        w = h = 24;
    }
    return true;
}

// Accepts a drawing whose root has one drawn child, a path with data, and leaves `out` untouched
// otherwise. A path inside a group does not qualify: the group is the child that counts.
bool ReadSinglePathElement(const std::string& text, SinglePathElement& out)
{
    wxXmlDocument document;
    if (!ParseElementSvgXml(text, document))
        return false;
    const wxXmlNode* candidate = nullptr;
    int counted = 0;
    for (const wxXmlNode* child = document.GetRoot()->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const std::string name = Lower(child->GetName().utf8_string());
        // These children draw nothing themselves and do not count against the single path.
        if (name == "defs" || name == "title" || name == "desc" || name == "metadata" || name == "style")
            continue;
        ++counted;
        if (name == "path" && child->HasAttribute(wxS("d")))
            candidate = child;
    }
    // The count is needed as well as the candidate: a path next to a circle sets the candidate but
    // counts two, and the circle would be lost.
    if (counted != 1 || !candidate)
        return false;
    SinglePathElement element;
    element.pathData = Trim(Attribute(candidate, "d"));
    if (element.pathData.empty())
        return false;
    for (const wxXmlAttribute* a = candidate->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = a->GetName().utf8_string();
        const std::string value = a->GetValue().utf8_string();
        element.attributes.emplace_back(name, value);
        const std::string n = NormalizeElementToken(name);
        // The style is only split here. Its declarations are judged after the loop, one by one,
        // url references included.
        if (n == "style") {
            element.styleDeclarations = ParseStyleDeclarations(value);
            continue;
        }
        if (n == "fill")
            element.fillKind = ClassifyElementPaint(value);
        else if (n == "stroke")
            element.strokeKind = ClassifyElementPaint(value);
        if (ContainsUrlReference(value))
            element.hasUrlReference = true;
    }
    // Runs after the attributes so that the style decides the paint kind wherever it stood in the
    // tag: fill="currentColor" with style="fill:red" ends as explicit.
    for (const auto& [name, value] : element.styleDeclarations) {
        if (ContainsUrlReference(value))
            element.hasUrlReference = true;
        const std::string n = NormalizeElementToken(name);
        if (n == "fill") {
            element.fillDeclaredInStyle = true;
            element.fillKind = ClassifyElementPaint(value);
        } else if (n == "stroke") {
            element.strokeDeclaredInStyle = true;
            element.strokeKind = ClassifyElementPaint(value);
        }
    }
    out = std::move(element);
    return true;
}

// Cuts the markup between the root's tags from the text itself, so it is carried over byte for
// byte and not written anew from a parsed tree. A root without a closing tag, such as a
// self-closed one, gives an empty string.
std::string ExtractSvgInnerContent(const std::string& text)
{
    const std::string lower = Lower(text);
    const std::size_t open = lower.find("<svg");
    if (open == std::string::npos)
        return {};
    const std::size_t i = FindTagClose(text, open + 1);
    if (i == std::string_view::npos)
        return {};
    // Searched from the end, so the closing tag of a nested svg is not taken for the root's.
    const std::size_t close = lower.rfind("</svg");
    // A closing tag found before the end of the opening one would make the length below wrap
    // around.
    if (close == std::string::npos || close < i + 1)
        return {};
    return text.substr(i + 1, close - i - 1);
}

// Takes the drawing options and the decimal precision in force at the time of the call; the other
// overload gets them from its caller.
bool BuildPredefinedElementSvg(const SwPredefinedElement& element, int variant,
                               const PredefinedElementPlacement& placement, std::string& svg, std::string& error)
{
    return BuildPredefinedElementSvg(element, variant, placement, swstyles::CurrentDrawingOptions(),
                                     CurrentSettings().decimalPrecision, svg, error);
}

bool BuildPredefinedElementSvg(const SwPredefinedElement& element, int variant,
                               const PredefinedElementPlacement& placement, const swstyles::DrawingOptions& options,
                               int decimals, std::string& svg, std::string& error)
{
    svg.clear();
    // 1 asks for the outline; any other number gives the filled variant.
    const ElementVariant kind = variant == 1 ? ElementVariant::Line : ElementVariant::Filled;
    // An element without a line file uses its filled file for the outline too. `kind` stays Line,
    // so that shape is drawn with a stroke and no fill.
    const std::string& path =
        kind == ElementVariant::Line && element.hasLineVariant && !element.linePath.empty() ? element.linePath
                                                                                            : element.filledPath;
    std::string text;
    std::string message;
    if (!ReadElementFile(path, text, message)) {
        error = message.empty() ? _("The selected SVG file is invalid.").utf8_string() : message;
        return false;
    }
    // The order matters: the grouped form would accept a single path as well, so the stricter
    // composer has to be asked first.
    if (ComposeSinglePathElementSvg(element, text, kind, placement, options, decimals, svg) ||
        ComposeGroupedElementSvg(element, text, kind, placement, options, decimals, svg))
        return true;
    svg.clear();
    error = _("The selected element does not contain vector geometry.").utf8_string();
    return false;
}

}  // namespace sw
